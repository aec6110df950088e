// The records of Finnish, French, German, Greek, Hindi, Hungarian, Indonesian and Italian,
// checked by the conformance test, and the facts of these languages that the shared record has
// no field for: which slot is the fullest, where Latin letters and digits may stand in the Greek
// and Hindi texts, and how those two scripts end a question or a sentence.
#include "tests/ui_texts/translations/conformance.h"

#include "tests/ui_texts/slot_table.h"
#include "tests/ui_texts/translations/character_sets.h"
#include "ui_texts/english_texts.h"
#include "ui_texts/language.h"
#include "ui_texts/translations/finnish_texts.h"
#include "ui_texts/translations/french_texts.h"
#include "ui_texts/translations/german_texts.h"
#include "ui_texts/translations/greek_texts.h"
#include "ui_texts/translations/hindi_texts.h"
#include "ui_texts/translations/hungarian_texts.h"
#include "ui_texts/translations/indonesian_texts.h"
#include "ui_texts/translations/italian_texts.h"
#include "ui_texts/ui_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace translations_2_test {

// The slots no table of these languages has.
const std::vector<std::string_view> k_lacking_from_every_table = {
    "txt_resolution",          "txt_utilization",         "txt_more_than_one_shape_detected",
    "txt_optimizing_please_wait", "txt_set_origin_and_axes", "txt_centering",
    "txt_starting_corner",     "txt_consider_all_layers", "txt_max_distance_between_segments",
    "txt_starting_direction",  "txt_cuts_may_overlap",
};

// Takes the shared list by copy and appends the language's own gaps, so one language's additions
// never reach another's record. An empty argument, as in most calls, yields the shared list as it
// stands; for Finnish the result ends with "txt_printing".
std::vector<std::string_view> lacking_plus(std::vector<std::string_view> further)
{
    std::vector<std::string_view> names = k_lacking_from_every_table;
    names.insert(names.end(), further.begin(), further.end());
    return names;
}

// A language's rows that keep the English text, as the record's two lists need them.
struct t_english_rows {
    std::vector<std::string_view> slots;
    std::vector<t_quoted_text> quoted;
};

// Derives the slot list from the quoted rows, so a row is written once and the two lists cannot
// disagree. For Italian, the row {"txt_no", "No"} puts "txt_no" in slots and the whole pair in
// quoted.
t_english_rows english_rows(std::vector<t_quoted_text> rows)
{
    t_english_rows result;
    for (const t_quoted_text& row : rows)
        result.slots.push_back(row.slot);
    // The move has to follow the loop, which still reads rows; moving first would leave slots
    // empty.
    result.quoted = std::move(rows);
    return result;
}

// Takes the character rule as a plain function pointer, so a lambda passed here must not capture
// anything. The English rows arrive as one argument and are split here into the record's two
// separate lists.
t_language_conformance record(std::string_view name, t_ui_texts_loader loader, std::vector<std::string_view> lacking,
                              const t_english_rows& english, std::vector<t_stated_size> sizes,
                              bool (*allowed)(char32_t))
{
    return {name, loader, std::move(lacking), english.slots, english.quoted, std::move(sizes), allowed};
}

// Greek and Hindi texts borrow these ASCII letters only where the language table says; which
// texts may hold them is checked apart, below.
bool greek_text_character(char32_t c)
{
    // The digit 2 is the only digit let through, and every ASCII letter passes whatever the slot.
    // This rule sees one character at a time and cannot know which text it belongs to, so
    // t_script_borrowing_test does the narrowing by slot.
    return is_greek(c) || is_among(c, U" 2!,-.:;?") || is_ascii_letter(c);
}

bool hindi_text_character(char32_t c)
{
    // The full stop is left out of the signs on purpose of the rule: the Hindi entry of
    // script_cases() lists it among the signs that must not appear. A sign added here may have to
    // be reconciled with that entry.
    return is_devanagari(c) || is_among(c, U" !?:,2") || is_ascii_letter(c);
}

std::vector<t_language_conformance> records()
{
    return {
        record("Finnish", load_ui_texts_finnish, lacking_plus({"txt_printing"}),
               english_rows({{"txt_polygon", "Polygon"}, {"txt_pieces", "Pieces"}, {"txt_stop", "Stop"}}),
               {{"txt_vertical", 10}, {"txt_horizontal", 10}, {"txt_not_all_pieces_optimized", 214}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"äö"); }),
        record("French", load_ui_texts_french, lacking_plus({}),
               english_rows({{"txt_rectangle", "Rectangle"},
                             {"txt_info", "Info"},
                             {"txt_direction", "Direction"},
                             {"txt_rotation", "Rotation"},
                             {"txt_stop", "Stop"},
                             {"txt_interface", "Interface"},
                             {"txt_horizontal", "Horizontal"},
                             {"txt_image", "Image"}}),
               {{"txt_cannot_connect_to_internet", 98}, {"txt_horizontal", 10}, {"txt_not_all_pieces_optimized", 245}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"àçèéêÈÉ"); }),
        record("German", load_ui_texts_german, lacking_plus({}),
               english_rows({{"txt_polygon", "Polygon"},
                             {"txt_material", "Material"},
                             {"txt_error", "Error"},
                             {"txt_rotation", "Rotation"},
                             {"txt_radius", "Radius"},
                             {"txt_stop", "Stop"},
                             {"txt_text", "Text"}}),
               {{"txt_cannot_connect_to_internet", 112}, {"txt_horizontal", 11}, {"txt_not_all_pieces_optimized", 209}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"äöüÄÜß"); }),
        record("Greek", load_ui_texts_greek, lacking_plus({}),
               english_rows({{"txt_circle", "Circle"},
                             {"txt_mirroring", "Mirroring"},
                             {"txt_current_version", "Current version"},
                             {"txt_stop", "Stop"}}),
               {{"txt_info", 22}, {"txt_rotated", 28}, {"txt_not_all_pieces_optimized", 443}}, greek_text_character),
        record("Hindi", load_ui_texts_hindi, lacking_plus({}), english_rows({{"txt_stop", "Stop"}}),
               {{"txt_info", 21}}, hindi_text_character),
        record("Hungarian", load_ui_texts_hungarian, lacking_plus({}),
               english_rows({{"txt_info", "Info"}, {"txt_stop", "Stop"}, {"txt_import", "Import"}, {"txt_export", "Export"}}),
               {{"txt_vertical", 12}, {"txt_horizontal", 11}, {"txt_not_all_pieces_optimized", 237}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"áéíóöőúüűÁÉÖÚ"); }),
        record("Indonesian", load_ui_texts_indonesian, lacking_plus({}),
               english_rows({{"txt_label", "Label"},
                             {"txt_edit", "Edit"},
                             {"txt_mirroring", "Mirroring"},
                             {"txt_radius", "Radius"},
                             {"txt_stop", "Stop"}}),
               {{"txt_allow_part_in_part", 30}}, [](char32_t c) { return is_ascii_text(c); }),
        record("Italian", load_ui_texts_italian, lacking_plus({}), english_rows({{"txt_no", "No"}}), {{"txt_info", 12}},
               [](char32_t c) { return is_ascii_text(c) || is_among(c, U"àèì"); }),
    };
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so everything
// else is dropped: "Finnish" passes unchanged, while a name with a space would lose it. Names must
// stay non-empty and distinct after this, as GoogleTest refuses empty or duplicate ones. The cast
// is needed because std::isalnum is undefined for negative char values.
std::string test_name(std::string_view language)
{
    std::string name;
    for (char c : language)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
}

}  // namespace translations_2_test

// Stands outside the namespace because the suite itself is named without one, and GoogleTest wants
// an instantiation in the namespace of its suite. The prefix keeps these tests apart from other
// instantiations of the same suite.
INSTANTIATE_TEST_SUITE_P(translations_2, t_language_conformance_test, testing::ValuesIn(translations_2_test::records()),
                         [](const testing::TestParamInfo<t_language_conformance>& info) {
                             return translations_2_test::test_name(info.param.name);
                         });

// ---- the fullest slots ----
//
// Each table names the slot its texts fill most, as the share of the slot's bytes that the text
// and its NUL take: a text longer than its language allows shows here even while it still fits.

namespace translations_2_test {

// One step of a ranking that the test works through from the top, taking the slots of each rank
// out before it looks at the next. Each rank needs at least one slot, since the first one serves
// as the measure for the others.
struct t_fullness_rank {
    std::vector<std::string_view> slots;  // equally full, fuller than every slot ranked after them
    // The limit is exclusive. The default is larger than any real capacity, so a rank that gives
    // no limit is compared with all the slots left.
    std::size_t among_slots_below = std::numeric_limits<std::size_t>::max();  // compared only with smaller slots
};

struct t_fullness_case {
    std::string_view language;
    t_ui_texts_loader loader;
    std::vector<std::string_view> lacking;
    // The order matters: with the two German ranks swapped, "txt_horizontal" would be compared
    // with the fuller "txt_cannot_connect_to_internet" and the test would fail.
    std::vector<t_fullness_rank> ranks;  // fullest first
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// type. Failure messages then show the language instead of the raw bytes of the struct.
void PrintTo(const t_fullness_case& c, std::ostream* out) { *out << c.language; }

std::vector<t_fullness_case> fullness_cases()
{
    // The lacking lists repeat those in records() and have to change with them. Finnish puts two
    // slots in a single rank because they tie, whereas German and Hungarian use two ranks because
    // one slot is strictly fuller. The second French rank is held only against slots of fewer than
    // 112 bytes.
    return {
        {"Finnish", load_ui_texts_finnish, lacking_plus({"txt_printing"}), {{{"txt_vertical", "txt_horizontal"}}}},
        {"French", load_ui_texts_french, lacking_plus({}),
         {{{"txt_cannot_connect_to_internet"}}, {{"txt_horizontal"}, 112}}},
        {"German", load_ui_texts_german, lacking_plus({}), {{{"txt_cannot_connect_to_internet"}}, {{"txt_horizontal"}}}},
        {"Greek", load_ui_texts_greek, lacking_plus({}), {{{"txt_info"}}, {{"txt_rotated"}}}},
        {"Hindi", load_ui_texts_hindi, lacking_plus({}), {{{"txt_info"}}}},
        {"Hungarian", load_ui_texts_hungarian, lacking_plus({}), {{{"txt_vertical"}}, {{"txt_horizontal"}}}},
        {"Indonesian", load_ui_texts_indonesian, lacking_plus({}), {{{"txt_allow_part_in_part"}}}},
        {"Italian", load_ui_texts_italian, lacking_plus({}), {{{"txt_info"}}}},
    };
}

struct t_fill {
    std::string_view slot;
    std::size_t used;      // text and NUL
    std::size_t capacity;
};

// a is strictly fuller than b
bool fuller(const t_fill& a, const t_fill& b)
{
    // Compares used / capacity by cross-multiplying, which avoids the rounding of a division. For
    // 11 of 12 against 22 of 25 the products are 11 * 25 = 275 and 22 * 12 = 264, so the first is
    // fuller.
    return a.used * b.capacity > b.used * a.capacity;
}

bool same_fill(const t_fill& a, const t_fill& b)
{
    // Exact in integers, so slots of different sizes can tie: 11 of 12 and 22 of 24 both give 264.
    return a.used * b.capacity == b.used * a.capacity;
}

class t_fullest_slot_test : public testing::TestWithParam<t_fullness_case> {};

TEST_P(t_fullest_slot_test, no_other_text_fills_its_slot_as_much)
{
    const t_fullness_case& c = GetParam();
    // The texts live in storage that all tests share. Loading English before the language gives
    // every case the same starting point, whichever language ran before it.
    load_ui_texts_english();
    c.loader();
    // Holds the fill of each written slot not yet ranked. Lacking slots stay out, because their
    // text does not come from this language's table and would distort the ranking.
    std::vector<t_fill> remaining;
    for (const t_slot_row& row : k_slot_rows)
        if (std::ranges::find(c.lacking, row.name) == c.lacking.end())
            remaining.push_back({row.name, slot_text(row).size() + 1, row.capacity});

    for (const t_fullness_rank& rank : c.ranks) {
        std::vector<t_fill> ranked;
        for (std::string_view slot : rank.slots) {
            const auto found = std::ranges::find(remaining, slot, &t_fill::slot);
            // Must stop the test rather than just report, since the iterator is dereferenced next.
            // It catches a misspelled slot, one listed as lacking, and one named twice, because
            // the first mention has already removed it.
            ASSERT_NE(found, remaining.end()) << slot << " is not a written slot";
            // Copied before the erase, which invalidates the iterator.
            ranked.push_back(*found);
            remaining.erase(found);
        }
        // Comparing with the first slot is enough: equal shares are exact, so slots that match it
        // also match each other. The first slot compared with itself passes trivially.
        for (const t_fill& fill : ranked)
            EXPECT_TRUE(same_fill(fill, ranked.front()))
                << fill.slot << " (" << fill.used << " of " << fill.capacity << ") is not as full as "
                << ranked.front().slot << " (" << ranked.front().used << " of " << ranked.front().capacity << ")";
        for (const t_fill& other : remaining) {
            // A skipped slot stays in the list, so a later rank without this limit would still be
            // compared with it.
            if (other.capacity >= rank.among_slots_below)
                continue;
            // A tie fails too, so a slot that becomes equally full must be added to the rank.
            // Checking only the first ranked slot suffices, as the loop above holds the others to
            // the same share.
            EXPECT_TRUE(fuller(ranked.front(), other))
                << other.slot << ": text and NUL take " << other.used << " of its " << other.capacity
                << " bytes, as full as or fuller than " << ranked.front().slot << " (" << ranked.front().used
                << " of " << ranked.front().capacity << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(translations_2, t_fullest_slot_test, testing::ValuesIn(fullness_cases()),
                         [](const testing::TestParamInfo<t_fullness_case>& info) {
                             return test_name(info.param.language);
                         });

// ---- where the Greek and Hindi texts borrow from ASCII ----

struct t_script_case {
    std::string_view language;
    t_ui_texts_loader loader;
    std::vector<std::string_view> lacking;
    std::vector<std::string_view> latin_texts;  // slots that may hold Latin letters
    // Only its first occurrence in a text is excused; a second one counts as stray Latin letters.
    std::string_view embedded_latin;            // the only Latin word any other text may hold
    std::vector<std::string_view> digit_texts;  // slots that may hold a digit
    std::string_view replaced_signs;            // ASCII signs the script writes with its own
    std::vector<std::string_view> questions;    // slots that end with `question_end`
    // Compared with the last byte of the text, so it can only be an ASCII sign. Greek questions
    // end with the semicolon, Hindi ones with the ordinary question mark.
    char question_end;
};

void PrintTo(const t_script_case& c, std::ostream* out) { *out << c.language; }

std::vector<t_script_case> script_cases()
{
    // The Latin texts are the same slots that records() lists as keeping their English text, four
    // for Greek and one for Hindi. Translating one of them means changing both places.
    return {
        {"Greek",
         load_ui_texts_greek,
         lacking_plus({}),
         {"txt_circle", "txt_mirroring", "txt_current_version", "txt_stop"},
         "DXF",
         {"txt_two_panels"},
         "",
         {"txt_parts_changed_save_them", "txt_delete_the_data_question", "txt_save_the_parts_question"},
         ';'},
        {"Hindi",
         load_ui_texts_hindi,
         lacking_plus({}),
         {"txt_stop"},
         "DXF",
         {"txt_two_panels"},
         ".",
         {"txt_parts_changed_save_them", "txt_delete_the_data_question", "txt_save_the_parts_question"},
         '?'},
    };
}

class t_script_borrowing_test : public testing::TestWithParam<t_script_case> {};

TEST_P(t_script_borrowing_test, latin_letters_digits_and_ascii_signs_stand_only_where_the_script_uses_them)
{
    const t_script_case& c = GetParam();
    load_ui_texts_english();
    c.loader();
    bool embedded_seen = false;
    for (const t_slot_row& row : k_slot_rows) {
        if (std::ranges::find(c.lacking, row.name) != c.lacking.end())
            continue;
        // A copy, because the embedded word is cut out below; the slot keeps its text and the
        // failure messages can still quote it whole.
        std::string text(slot_text(row));
        const auto listed = [&](const std::vector<std::string_view>& slots) {
            return std::ranges::find(slots, row.name) != slots.end();
        };
        // A slot listed here skips the search as well, so an embedded word inside it does not
        // count towards embedded_seen.
        if (!listed(c.latin_texts)) {
            if (const std::size_t at = text.find(c.embedded_latin); at != std::string::npos) {
                embedded_seen = true;
                text.erase(at, c.embedded_latin.size());
            }
            EXPECT_TRUE(std::ranges::none_of(text, [](char b) { return std::isalpha(static_cast<unsigned char>(b)); }))
                << row.name << ": Latin letters in \"" << slot_text(row) << "\"";
        }
        if (!listed(c.digit_texts)) {
            // Checking bytes is enough in UTF-8, where every byte of a multi-byte character is
            // 0x80 or above and cannot be mistaken for a digit. Digits of the script's own are
            // therefore not reported.
            EXPECT_TRUE(std::ranges::none_of(text, [](char b) { return b >= '0' && b <= '9'; }))
                << row.name << ": a digit in \"" << slot_text(row) << "\"";
        }
        // Unlike letters and digits, these signs have no list of exempt slots: the check covers
        // every written text.
        EXPECT_EQ(text.find_first_of(c.replaced_signs), std::string::npos)
            << row.name << ": an ASCII sign of \"" << c.replaced_signs << "\" in \"" << slot_text(row) << "\"";
        if (listed(c.questions)) {
            // Needs a non-empty text, also after the embedded word has been cut out, since back()
            // is undefined on an empty string.
            EXPECT_EQ(text.back(), c.question_end) << row.name << ": \"" << slot_text(row) << "\"";
        }
    }
    // Can only be judged after all slots have been read. It keeps the exception honest: once no
    // text outside the Latin list holds the word, the test fails and the allowance has to go.
    EXPECT_TRUE(embedded_seen) << c.embedded_latin << " appears in no text";
}

INSTANTIATE_TEST_SUITE_P(translations_2, t_script_borrowing_test, testing::ValuesIn(script_cases()),
                         [](const testing::TestParamInfo<t_script_case>& info) {
                             return test_name(info.param.language);
                         });

}  // namespace translations_2_test
