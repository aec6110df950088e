// The records of Korean, Latvian, Lithuanian, Malaysian, Norwegian, Polish, Portuguese, Romanian
// and Russian, checked by the conformance test, and the facts of these languages that the shared
// record has no field for: which slots are the fullest, where Latin letters and digits may stand
// in the Korean and Russian texts, and the name that selects Romanian.
#include "tests/ui_texts/translations/conformance.h"

#include "tests/ui_texts/slot_table.h"
#include "tests/ui_texts/translations/character_sets.h"
#include "ui_texts/english_texts.h"
#include "ui_texts/language.h"
#include "ui_texts/translations/korean_texts.h"
#include "ui_texts/translations/latvian_texts.h"
#include "ui_texts/translations/lithuanian_texts.h"
#include "ui_texts/translations/malaysian_texts.h"
#include "ui_texts/translations/norwegian_texts.h"
#include "ui_texts/translations/polish_texts.h"
#include "ui_texts/translations/portuguese_texts.h"
#include "ui_texts/translations/romanian_texts.h"
#include "ui_texts/translations/russian_texts.h"
#include "ui_texts/ui_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace translations_3_test {

// The slots most tables of these languages lack.
const std::vector<std::string_view> k_lacking_from_most_tables = {
    "txt_resolution",          "txt_utilization",         "txt_more_than_one_shape_detected",
    "txt_optimizing_please_wait", "txt_set_origin_and_axes", "txt_centering",
    "txt_starting_corner",     "txt_consider_all_layers", "txt_max_distance_between_segments",
    "txt_starting_direction",  "txt_cuts_may_overlap",
};

// Romanian writes four of them.
const std::vector<std::string_view> k_lacking_from_romanian = {
    "txt_resolution",          "txt_set_origin_and_axes",           "txt_starting_corner",
    "txt_consider_all_layers", "txt_max_distance_between_segments", "txt_starting_direction",
    "txt_cuts_may_overlap",
};

// Takes a fresh copy of the eleven shared names and appends the extra ones, so the constant stays
// as it is for the next caller. An empty argument gives back just the eleven; Latvian and
// Norwegian pass txt_printing and get twelve.
std::vector<std::string_view> lacking_plus(std::vector<std::string_view> further)
{
    std::vector<std::string_view> names = k_lacking_from_most_tables;
    names.insert(names.end(), further.begin(), further.end());
    return names;
}

// A record from the rows that keep the English text and the further texts quoted byte for byte
// (glossary words, texts that carry a file type, a parameter name or a digit).
t_language_conformance record(std::string_view name, t_ui_texts_loader loader, std::vector<std::string_view> lacking,
                              std::vector<t_quoted_text> english, std::vector<t_quoted_text> further_quoted,
                              std::vector<t_stated_size> sizes, bool (*allowed)(char32_t))
{
    // The slot names are gathered before english is moved from below; after the move the loop
    // could find no rows left and the record would claim no English texts. The gathered views
    // point at the string literals of the table, not into the vector, so the move does not disturb
    // them.
    std::vector<std::string_view> english_slots;
    for (const t_quoted_text& row : english)
        english_slots.push_back(row.slot);
    // English rows serve twice: their slot names go into the list of texts kept in English, and
    // the rows themselves are quoted along with the further ones. Portuguese, for example, has 7
    // English rows and 9 further ones, which makes 16 quoted rows and 7 English slot names.
    std::vector<t_quoted_text> quoted = std::move(english);
    quoted.insert(quoted.end(), further_quoted.begin(), further_quoted.end());
    // The braces fill the fields by position, so the order here must follow the order of
    // declaration: name, loader, lacking slots, English slots, quoted texts, sizes, predicate.
    return {name, loader, std::move(lacking), std::move(english_slots), std::move(quoted), std::move(sizes), allowed};
}

// Korean and Russian texts borrow ASCII letters only where their tables say; which texts may
// hold them is checked apart, below.
bool korean_text_character(char32_t c)
{
    // U+AC00 to U+D7A3 are the precomposed Hangul syllables; a syllable spelled out in separate
    // jamo falls outside the range and is refused. Of the digits only 0 and 2 pass, so a new
    // Korean text with another digit, a hyphen or a bracket needs this list extended.
    return (c >= 0xAC00 && c <= 0xD7A3) || is_among(c, U" 02!,.:?") || is_ascii_letter(c);
}

// Judges one code point without knowing its slot, so a Latin letter passes here wherever it
// stands; the borrowing test further down ties Latin letters and digits to slots.
bool russian_text_character(char32_t c)
{
    // U+0410 to U+044F runs from А to я without a gap, but ё lies outside it at U+0451 and has to
    // be named. Capital Ё (U+0401) is not accepted, nor is the Ukrainian і (U+0456).
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0451 || is_ascii_letter(c) || is_among(c, U" .,:;!?-()02");
}

// Builds one record per language, each with its own predicate for the characters its table may
// use. The stated sizes are UTF-8 bytes without the closing NUL: СКЛАД has five letters of two
// bytes each and is stated as 10. The Romanian row is named "Romana", the name that set_language
// takes for that table, while the cases further down use "Romanian" as a mere label.
std::vector<t_language_conformance> records()
{
    // A row that changes its lacking list here must change it in the later instantiations as well,
    // because the fullness, half-full and borrowing cases pass their own copies of these lists.
    return {
        record("Korean", load_ui_texts_korean, lacking_plus({}), {{"txt_stop", "Stop"}}, {},
               {{"txt_cannot_connect_to_internet", 96}, {"txt_not_all_pieces_optimized", 258}, {"txt_info", 6}},
               korean_text_character),
        record("Latvian", load_ui_texts_latvian, lacking_plus({"txt_printing"}), {{"txt_stop", "Stop"}}, {},
               {{"txt_not_all_pieces_optimized", 411}, {"txt_info", 12}, {"txt_horizontal", 12}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"āēģīķļņšūžĀĻ"); }),
        record("Lithuanian", load_ui_texts_lithuanian, lacking_plus({}), {{"txt_stop", "Stop"}}, {},
               {{"txt_info", 11}, {"txt_horizontal", 12}, {"txt_not_all_pieces_optimized", 195}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"ąčęėįšųūžĮ"); }),
        record("Malaysian", load_ui_texts_malaysian, lacking_plus({}),
               {{"txt_cuts", "Cuts"},
                {"txt_label", "Label"},
                {"txt_circle", "Circle"},
                {"txt_edit", "Edit"},
                {"txt_pieces_caps", "PIECES"},
                {"txt_stop", "Stop"},
                {"txt_import", "Import"}},
               {},
               {{"txt_as_it_is", 17}, {"txt_allow_part_in_part", 26}, {"txt_not_all_pieces_optimized", 215}, {"txt_info", 4}},
               [](char32_t c) { return is_ascii_text(c); }),
        record("Norwegian", load_ui_texts_norwegian, lacking_plus({"txt_printing"}),
               {{"txt_cuts", "Cuts"},
                {"txt_color", "Color"},
                {"txt_polygon", "Polygon"},
                {"txt_info", "Info"},
                {"txt_center", "Center"},
                {"txt_radius", "Radius"},
                {"txt_stop", "Stop"},
                {"txt_type", "Type"},
                {"txt_mirror", "Mirror"},
                {"txt_interface", "Interface"}},
               {}, {{"txt_not_all_pieces_optimized", 414}, {"txt_horizontal", 9}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"åøæÅ"); }),
        record("Polish", load_ui_texts_polish, lacking_plus({}), {{"txt_stop", "Stop"}}, {},
               {{"txt_info", 10},
                {"txt_cannot_connect_to_internet", 92},
                {"txt_not_all_pieces_optimized", 260},
                {"txt_as_it_is", 13},
                {"txt_horizontal", 7},
                {"txt_vertical", 7}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"ąćęłńóśźż"); }),
        record("Portuguese", load_ui_texts_portuguese, lacking_plus({}),
               {{"txt_circle", "Circle"},
                {"txt_material", "Material"},
                {"txt_center", "Center"},
                {"txt_stop", "Stop"},
                {"txt_shape", "Shape"},
                {"txt_interface", "Interface"},
                {"txt_vertical", "Vertical"}},
               {{"txt_pieces", "Pedaços"},
                {"txt_pieces_caps", "PEÇAS"},
                {"txt_stock_caps", "ARMAZÉM"},
                {"txt_sheet", "Folha"},
                {"txt_waste", "Sucatear"},
                {"txt_cuts", "Cortes"},
                {"txt_optimization", "Otimização"},
                {"txt_polygon_not_closed",
                 "O polígono não está fechado! Tente aumentar o parâmetro Distância de ligação DXF."},
                {"txt_two_panels", "2 painéis"}},
               {{"txt_info", 13}},
               [](char32_t c) {
                   // Punctuation is listed one by one here, so brackets, quotes and apostrophes
                   // are refused although they are ASCII. The capitals with marks are needed by
                   // the texts in upper case, such as the Ç of PEÇAS and the É of ARMAZÉM.
                   return is_ascii_letter(c) || is_ascii_digit(c) || is_among(c, U" .,:;!?-áàâãçéêíóõúÁÂÇÉ");
               }),
        record("Romana", load_ui_texts_romanian, k_lacking_from_romanian,
               {{"txt_material", "Material"},
                {"txt_info", "Info"},
                {"txt_stop", "Stop"},
                {"txt_interior", "Interior"},
                {"txt_export", "Export"},
                {"txt_text", "Text"},
                {"txt_rectangular", "Rectangular"},
                {"txt_vertical", "Vertical"}},
               {{"txt_pieces", "Piese"},
                {"txt_pieces_caps", "PIESE"},
                {"txt_stock_caps", "MAGAZIE"},
                {"txt_sheet", "Foaie"},
                {"txt_waste", "Resturi"},
                {"txt_cuts", "Tăieturi"},
                {"txt_optimization", "Optimizare"},
                {"txt_polygon_not_closed", "Poligon deschis. Incercați să creșteți distanța de legare a DXF."},
                {"txt_two_panels", "2 panouri"}},
               {{"txt_more_than_one_shape_detected", 99}},
               [](char32_t c) {
                   // The list holds both the t with comma below and the cedilla t, which look
                   // alike but are separate code points. The predicate cannot tell in which slot a
                   // character stands, so it lets the cedilla t through everywhere; the test on
                   // the width caption narrows that to a single place.
                   return is_ascii_letter(c) || is_ascii_digit(c) || is_among(c, U" .,:;!?-ăâîșțÎȘţ");
               }),
        record("Russian", load_ui_texts_russian, lacking_plus({}),
               {{"txt_title", "Title"}, {"txt_current_version", "Current version"}, {"txt_stop", "Stop"}, {"txt_shape", "Shape"}},
               {{"txt_pieces", "детали"},
                {"txt_pieces_caps", "ЗАКАЗ"},
                {"txt_stock_caps", "СКЛАД"},
                {"txt_sheet", "Лист"},
                {"txt_waste", "Остаток"},
                {"txt_cuts", "Список резов"},
                {"txt_material", "Материалы"},
                {"txt_optimization", "Оптимизация"},
                {"txt_polygon_not_closed", "Полигон не закрыт! Попробуйте увеличить параметр DXF linking distance."},
                {"txt_two_panels", "2 панели"},
                {"txt_value_greater_than_zero", "Значение должно быть больше 0"}},
               {{"txt_info", 20}, {"txt_vertical", 22}, {"txt_horizontal", 26}, {"txt_stock_caps", 10}},
               russian_text_character),
    };
}

// Turns a language name into the last part of a test name. GoogleTest takes only letters, digits
// and underscores there, and the names within one instantiation must differ, so two languages must
// not become equal once their other characters are dropped.
std::string test_name(std::string_view language)
{
    std::string name;
    // The cast matters because std::isalnum is undefined for negative values other than EOF, which
    // a byte of a UTF-8 letter can be where char is signed.
    for (char c : language)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
}

}  // namespace translations_3_test

// Runs the shared conformance suite once for each record of this group. The prefix translations_3
// keeps these instances apart from those that other test files make of the same suite.
INSTANTIATE_TEST_SUITE_P(translations_3, t_language_conformance_test, testing::ValuesIn(translations_3_test::records()),
                         [](const testing::TestParamInfo<t_language_conformance>& info) {
                             return translations_3_test::test_name(info.param.name);
                         });

namespace translations_3_test {

// Every slot a table writes, with the share of the slot its text and NUL take.
struct t_fill {
    // The name from the slot table, by which the tests look a slot up and report it.
    std::string_view slot;
    std::size_t used;  // text and NUL
    // The size of the slot in bytes, the measure that used is held against.
    std::size_t capacity;
};

// Loads a table and measures the slots it writes. The slots are shared by the whole program, so
// English goes in first: what the language does not write then holds English and not the remains
// of an earlier test. Those lacking slots are left out, as their length says nothing about the
// translation. The result keeps the order of the slot rows.
std::vector<t_fill> fills_after(t_ui_texts_loader loader, const std::vector<std::string_view>& lacking)
{
    load_ui_texts_english();
    loader();
    std::vector<t_fill> fills;
    // One byte is added for the NUL, because it has to fit in the slot too: a Latvian text of 411
    // bytes counts as 412 used.
    for (const t_slot_row& row : k_slot_rows)
        if (std::ranges::find(lacking, row.name) == lacking.end())
            fills.push_back({row.name, slot_text(row).size() + 1, row.capacity});
    return fills;
}

// a is strictly fuller than b
bool fuller(const t_fill& a, const t_fill& b) { return a.used * b.capacity > b.used * a.capacity; }

// ---- the fullest slots ----
//
// Each table names the slot its texts fill most, and some the one after it: a text longer than
// its language allows shows here even while it still fits its slot.

struct t_fullness_case {
    // Only a label for test names and failure output; the table is chosen by the loader, so the
    // name need not be one that set_language knows.
    std::string_view language;
    t_ui_texts_loader loader;
    // Slots the table does not write; naming one of them in fullest_first would fail the test,
    // since it never reaches the measured list.
    std::vector<std::string_view> lacking;
    std::vector<std::string_view> fullest_first;  // each strictly fuller than every slot after it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be shown as a dump of the bytes of the struct.
void PrintTo(const t_fullness_case& c, std::ostream* out) { *out << c.language; }

class t_fullest_written_slot_test : public testing::TestWithParam<t_fullness_case> {};

// Checks the ranking from the top down. Each named slot is taken out of the list and must be
// strictly fuller than everything left, so a second name is compared with all slots but the first.
// For Polish, txt_info must beat every written slot, and txt_cannot_connect_to_internet every one
// except txt_info. Slots after the last name have no order among themselves.
TEST_P(t_fullest_written_slot_test, no_other_text_fills_its_slot_as_much)
{
    const t_fullness_case& c = GetParam();
    std::vector<t_fill> remaining = fills_after(c.loader, c.lacking);
    for (std::string_view slot : c.fullest_first) {
        const auto found = std::ranges::find(remaining, slot, &t_fill::slot);
        // Has to be an ASSERT, which leaves the test at once: going on would dereference and erase
        // the end iterator.
        ASSERT_NE(found, remaining.end()) << slot << " is not a written slot";
        // A copy, not a reference, because erasing moves the later elements down and the old place
        // would then hold another slot or none.
        const t_fill ranked = *found;
        remaining.erase(found);
        // The shares are compared by cross-multiplication, with no division and no rounding. With
        // 12 of 20 bytes against 6 of 10, both products are 120, neither slot is fuller, and the
        // tie fails the check. EXPECT keeps the loop going, so one run reports all the rivals.
        for (const t_fill& other : remaining)
            EXPECT_TRUE(fuller(ranked, other))
                << other.slot << ": text and NUL take " << other.used << " of its " << other.capacity
                << " bytes, as full as or fuller than " << ranked.slot << " (" << ranked.used << " of "
                << ranked.capacity << ")";
    }
}

// The rank goes by share of the slot, not by length. Lithuanian puts txt_info first with 11 bytes
// and a NUL, 12 in all, although its txt_not_all_pieces_optimized takes 196. When a translation
// changes, the names here may need a new order even if its text still fits. Russian has no case
// here; its fullness is checked by the half-full test below.
INSTANTIATE_TEST_SUITE_P(
    translations_3, t_fullest_written_slot_test,
    testing::Values(
        t_fullness_case{"Korean", load_ui_texts_korean, lacking_plus({}), {"txt_cannot_connect_to_internet"}},
        t_fullness_case{"Latvian", load_ui_texts_latvian, lacking_plus({"txt_printing"}),
                        {"txt_not_all_pieces_optimized", "txt_info"}},
        t_fullness_case{"Lithuanian", load_ui_texts_lithuanian, lacking_plus({}), {"txt_info", "txt_horizontal"}},
        t_fullness_case{"Malaysian", load_ui_texts_malaysian, lacking_plus({}), {"txt_as_it_is", "txt_allow_part_in_part"}},
        t_fullness_case{"Norwegian", load_ui_texts_norwegian, lacking_plus({"txt_printing"}),
                        {"txt_not_all_pieces_optimized", "txt_horizontal"}},
        t_fullness_case{"Polish", load_ui_texts_polish, lacking_plus({}), {"txt_info", "txt_cannot_connect_to_internet"}},
        t_fullness_case{"Portuguese", load_ui_texts_portuguese, lacking_plus({}), {"txt_info"}},
        t_fullness_case{"Romanian", load_ui_texts_romanian, k_lacking_from_romanian, {"txt_more_than_one_shape_detected"}}),
    [](const testing::TestParamInfo<t_fullness_case>& info) { return test_name(info.param.language); });

// ---- at most half full ----
//
// Portuguese, Romanian and Russian keep every text within half of its slot, but for the rows
// their tables name as tight.

struct t_half_case {
    // A label for test names and output, as in the fullness cases.
    std::string_view language;
    t_ui_texts_loader loader;
    std::vector<std::string_view> lacking;
    std::vector<std::string_view> tight;  // more than half full, all of them
};

// Prints the language in place of raw bytes when a case fails; it has to share the namespace of
// its type to be found.
void PrintTo(const t_half_case& c, std::ostream* out) { *out << c.language; }

class t_half_fill_test : public testing::TestWithParam<t_half_case> {};

// The check works in both directions: a text over half of its slot must be listed as tight, and a
// listed one that has shrunk to half or less fails as well, so the list cannot go stale.
TEST_P(t_half_fill_test, only_the_tight_rows_take_more_than_half_of_their_slots)
{
    const t_half_case& c = GetParam();
    for (const t_fill& fill : fills_after(c.loader, c.lacking)) {
        const bool tight = std::ranges::find(c.tight, fill.slot) != c.tight.end();
        // Exactly half does not count as tight: 20 of 40 gives 40 > 40, which is false. The
        // Russian txt_info has 20 bytes and a NUL, 21 used, so it is tight only while its slot has
        // at most 41 bytes; txt_stock_caps, with 11 used and not listed, needs a slot of at least
        // 22.
        EXPECT_EQ(2 * fill.used > fill.capacity, tight)
            << fill.slot << ": text and NUL take " << fill.used << " of " << fill.capacity << " bytes";
    }
}

// An empty last list means that no written text may pass half of its slot. A Portuguese or
// Romanian text that grows beyond it fails until it is shortened or its slot is listed.
INSTANTIATE_TEST_SUITE_P(
    translations_3, t_half_fill_test,
    testing::Values(t_half_case{"Portuguese", load_ui_texts_portuguese, lacking_plus({}), {}},
                    t_half_case{"Romanian", load_ui_texts_romanian, k_lacking_from_romanian, {}},
                    t_half_case{"Russian", load_ui_texts_russian, lacking_plus({}),
                                {"txt_info", "txt_vertical", "txt_horizontal"}}),
    [](const testing::TestParamInfo<t_half_case>& info) { return test_name(info.param.language); });

// ---- where the Korean and Russian texts borrow from ASCII ----

struct t_borrowing_case {
    std::string_view language;
    t_ui_texts_loader loader;
    std::vector<std::string_view> lacking;
    // For these slots the search for Latin letters is skipped altogether, so what they really say
    // must be pinned elsewhere, by a quoted row or a test of its own.
    std::vector<std::string_view> latin_texts;      // slots that may hold Latin letters anywhere
    std::vector<std::string_view> latin_prefixes;   // words one of which may begin any other text
    // Kept apart from latin_texts because the two permissions are independent: txt_stop may hold
    // letters but no digit, txt_two_panels a digit but no letters.
    std::vector<std::string_view> digit_texts;      // slots that may hold a digit
};

// Names the case by its language in the output, found through the namespace of the type.
void PrintTo(const t_borrowing_case& c, std::ostream* out) { *out << c.language; }

class t_ascii_borrowing_test : public testing::TestWithParam<t_borrowing_case> {};

// Adds the place to what the character predicates allow. Those accept an ASCII letter in any
// Korean or Russian text; here every written slot is searched, and a letter or digit passes only
// if the case lists the slot or, for letters, if it belongs to an allowed opening word.
TEST_P(t_ascii_borrowing_test, latin_letters_and_digits_stand_only_where_the_table_uses_them)
{
    const t_borrowing_case& c = GetParam();
    load_ui_texts_english();
    c.loader();
    for (const t_slot_row& row : k_slot_rows) {
        // A slot the table does not write still holds the English text loaded first, whose Latin
        // letters would fail the search.
        if (std::ranges::find(c.lacking, row.name) != c.lacking.end())
            continue;
        const auto listed = [&](const std::vector<std::string_view>& slots) {
            return std::ranges::find(slots, row.name) != slots.end();
        };
        // Only a view of the slot: cutting a prefix from it shortens the view and leaves the slot
        // whole, which is why the messages below read slot_text again to show the full text.
        std::string_view text = slot_text(row);
        if (!listed(c.latin_texts)) {
            // Only the start of the text is excused. "Min. " followed by Russian words loses
            // "Min." and passes, while the same abbreviation in the middle of a text is reported.
            for (std::string_view prefix : c.latin_prefixes)
                if (text.starts_with(prefix))
                    text.remove_prefix(prefix.size());
            // Works on bytes without decoding: each byte of a Hangul or Cyrillic letter in UTF-8
            // is 0x80 or higher, and in the "C" locale std::isalpha is true only for ASCII
            // letters. The cast keeps such bytes from reaching it as negative values.
            EXPECT_TRUE(std::ranges::none_of(text, [](char b) { return std::isalpha(static_cast<unsigned char>(b)); }))
                << row.name << ": Latin letters in \"" << slot_text(row) << "\"";
        }
        // The search uses the shortened view, but no digit is lost by that, since the prefixes in
        // use, "Min." and "Max.", contain none.
        if (!listed(c.digit_texts)) {
            EXPECT_TRUE(std::ranges::none_of(text, [](char b) { return b >= '0' && b <= '9'; }))
                << row.name << ": a digit in \"" << slot_text(row) << "\"";
        }
    }
}

// Korean has no opening words, so its Latin letters are confined to two slots. Russian lists its
// four English rows and the text that quotes the DXF parameter. Both allow a digit in the same two
// slots, for the 2 of the panels and the 0 of the lower limit.
INSTANTIATE_TEST_SUITE_P(
    translations_3, t_ascii_borrowing_test,
    testing::Values(
        t_borrowing_case{"Korean", load_ui_texts_korean, lacking_plus({}), {"txt_stop", "txt_polygon_not_closed"}, {},
                         {"txt_two_panels", "txt_value_greater_than_zero"}},
        t_borrowing_case{"Russian",
                         load_ui_texts_russian,
                         lacking_plus({}),
                         {"txt_title", "txt_current_version", "txt_stop", "txt_shape", "txt_polygon_not_closed"},
                         {"Min.", "Max."},
                         {"txt_two_panels", "txt_value_greater_than_zero"}}),
    [](const testing::TestParamInfo<t_borrowing_case>& info) { return test_name(info.param.language); });

// The Korean text names the file type in Latin letters, and the Russian size limits begin with
// the Latin abbreviations.
TEST(translations_3, latin_words_stand_where_the_tables_put_them)
{
    // The test loads each table itself because the slots keep whatever the previous test left in
    // them.
    load_ui_texts_english();
    load_ui_texts_korean();
    EXPECT_NE(ui_text_utf8(txt_polygon_not_closed).find("DXF"), std::string_view::npos);
    // Finding DXF and counting exactly three letters together prove that DXF is the only Latin
    // word in the text. The borrowing test cannot show this, as it exempts the whole slot.
    EXPECT_EQ(std::ranges::count_if(ui_text_utf8(txt_polygon_not_closed),
                                    [](char b) { return std::isalpha(static_cast<unsigned char>(b)); }),
              3);
    // English is not loaded again: the three slots read below are not among those Russian lacks,
    // so its loader overwrites the Korean texts in them.
    load_ui_texts_russian();
    // The borrowing test merely permits the abbreviation; here it is required, together with the
    // space after it.
    EXPECT_TRUE(ui_text_utf8(txt_minimal_break_size).starts_with("Min. "));
    EXPECT_TRUE(ui_text_utf8(txt_minimal_useful_size).starts_with("Min. "));
    EXPECT_TRUE(ui_text_utf8(txt_maximal_cut_length).starts_with("Max. "));
}

// The cedilla t (U+0163) stands once in the Romanian table, in the width caption; every other
// s and t takes the comma below.
TEST(translations_3, romanian_writes_the_cedilla_t_only_in_the_width_caption)
{
    load_ui_texts_english();
    load_ui_texts_romanian();
    // The two UTF-8 bytes of U+0163, written as escapes so that the letter cannot be confused in
    // the source with the t with comma below, which looks nearly the same.
    const std::string_view cedilla_t = "\xC5\xA3";
    // Goes through the slots that Romanian lacks as well; they hold English, where the count must
    // be 0 too.
    for (const t_slot_row& row : k_slot_rows) {
        std::size_t count = 0;
        // The search resumes one byte after the last match. That byte is 0xA3, which cannot begin
        // another match, so no occurrence is counted twice or missed.
        for (std::size_t at = slot_text(row).find(cedilla_t); at != std::string_view::npos;
             at = slot_text(row).find(cedilla_t, at + 1))
            ++count;
        // The width caption must hold the letter exactly once: replacing it by the comma form
        // fails just as a second cedilla does.
        EXPECT_EQ(count, row.name == "txt_width" ? 1u : 0u) << row.name << ": \"" << slot_text(row) << "\"";
    }
}

// ---- the name that selects Romanian ----

struct t_selection_case {
    // The text handed to set_language, tried exactly as spelled.
    std::string_view name;
    t_ui_texts_loader loader;  // the table the name selects
};

// Shows the tried name in failure output.
void PrintTo(const t_selection_case& c, std::ostream* out) { *out << c.name; }

class t_romanian_selection_test : public testing::TestWithParam<t_selection_case> {};

// Only the exact name "Romana" selects the Romanian table; the English name of the language
// and the name in other letter case are unknown names and select English.
TEST_P(t_romanian_selection_test, the_name_selects_its_table)
{
    // The selected catalogue is compared as a whole with one made by calling the expected loader
    // directly, both times from the same starting state.
    const t_selection_case& c = GetParam();
    load_ui_texts_english();
    // Russian is put in first so that a call that does nothing is noticed: the slots would keep
    // Russian texts, which match neither the Romanian nor the English table.
    load_ui_texts_russian();
    // set_language takes a C string, and a string_view does not promise a closing NUL, so the name
    // is copied into a std::string that lives through the call.
    const std::string name(c.name);
    set_language(name.c_str());
    // Holds strings of its own, since the loaders below overwrite the slots.
    const std::vector<std::string> selected = catalogue_bytes();

    // Repeats the same two loads, so that a slot the expected loader does not write has the same
    // content on both sides and cannot cause a false difference.
    load_ui_texts_english();
    load_ui_texts_russian();
    c.loader();
    EXPECT_EQ(selected, catalogue_bytes()) << "\"" << c.name << "\" selects another table";
}

// One exact name and three near misses that must all end in English. The test names Romana, romana
// and ROMANA differ only in letter case, which is enough, as GoogleTest compares them exactly.
INSTANTIATE_TEST_SUITE_P(translations_3, t_romanian_selection_test,
                         testing::Values(t_selection_case{"Romana", load_ui_texts_romanian},
                                         t_selection_case{"Romanian", load_ui_texts_english},
                                         t_selection_case{"romana", load_ui_texts_english},
                                         t_selection_case{"ROMANA", load_ui_texts_english}),
                         [](const testing::TestParamInfo<t_selection_case>& info) {
                             return test_name(info.param.name);
                         });

// Checks the switch on texts a reader can recognise, where the test above only compares whole
// catalogues.
TEST(translations_3, romana_shows_the_romanian_texts_and_romanian_shows_english)
{
    load_ui_texts_english();
    set_language("Romana");
    EXPECT_EQ(ui_text_utf8(txt_cuts), "Tăieturi");
    EXPECT_EQ(ui_text_utf8(txt_centering), "Centrare");
    // Romanian has no text for this slot, so English must show through, while txt_centering, which
    // most of the other tables lack, is translated.
    EXPECT_EQ(ui_text_utf8(txt_resolution), "Resolution");
    // Nothing is reloaded in between, so the unknown name itself has to replace the Romanian
    // texts; a selection that left the slots alone would still show "Tăieturi".
    set_language("Romanian");
    EXPECT_EQ(ui_text_utf8(txt_cuts), "Cuts");
    EXPECT_EQ(ui_text_utf8(txt_centering), "Centering");
}

}  // namespace translations_3_test
