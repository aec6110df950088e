/*
 * Checks how a language name becomes a list position, a loader and finally the texts in the
 * catalogue. Expected tables written out here are compared with the program's name list and loader
 * table, and a shared set of misspelt names must be refused by the lookup and lead to English. The
 * selection tests work on one global catalogue, so they overwrite its slots with a foreign text
 * before each load; a slot the load missed then shows up.
 */
#include "ui_texts/english_texts.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"

#include "tests/ui_texts/slot_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The offered languages, in the order the lists show them.
const std::vector<std::string_view> k_expected_names = {
    "Afrikaans", "Albanian", "Arabic", "Bulgarian", "Chinese (Simplified)", "Chinese (Traditional)",
    "Croatian", "Czech", "Danish", "Dutch", "English", "Estonian", "Finnish", "French", "German", "Greek",
    "Hungarian", "Indonesian", "Italian", "Korean", "Latvian", "Lithuanian", "Malaysian", "Norwegian",
    "Polish", "Portuguese", "Romana", "Russian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai",
    "Turkish", "Ukrainian", "Vietnamese",
};

// These are checked at compile time, so a name inserted ahead of English or Romana stops the build
// instead of silently shifting the positions.
static_assert(std::string_view(g_language_names[10]) == "English");
static_assert(std::string_view(g_language_names[26]) == "Romana");
// 36 fields of 50 bytes make 1800, so a change to the number of fields or to their width alone
// stops the build.
static_assert(sizeof g_language_names == 36 * 50);

TEST(ui_texts_language_names, are_the_offered_languages_in_order_each_nul_padded)
{
    // Must hold before the loop, which indexes the expected names by the program's own count and
    // would otherwise run past a shorter list.
    ASSERT_EQ(k_expected_names.size(), k_language_count);
    for (std::size_t i = 0; i < k_language_count; ++i) {
        const char* field = g_language_names[i];
        const std::string_view name = k_expected_names[i];
        EXPECT_EQ(std::string_view(field), name) << "index " << i;
        // Starts at the terminator itself: for "Thai" the first byte checked is 4, and leftover
        // bytes behind the NUL fail too, which the comparison above cannot see.
        for (std::size_t b = name.size(); b < k_language_name_size; ++b)
            ASSERT_EQ(field[b], '\0') << "index " << i << " byte " << b;
    }
}

TEST(ui_texts_language_names, never_offer_hindi_or_the_bare_chinese_name)
{
    // Each field is compared whole, up to its first NUL, so "Chinese (Simplified)" does not count
    // as "Chinese".
    for (const auto& field : g_language_names) {
        EXPECT_NE(std::string_view(field), "Hindi");
        EXPECT_NE(std::string_view(field), "Chinese");
    }
}

// ---- language_index ----

struct t_index_case {
    const char* name;   // printable case name
    const char* text;   // what the caller passes
    int32_t expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print a failing
// case. Null is handled apart because streaming a null char pointer is undefined, and so that it
// reads differently from an empty text.
void PrintTo(const t_index_case& c, std::ostream* out)
{
    if (c.text)
        *out << '"' << c.text << '"';
    else
        *out << "(null)";
    *out << " -> " << c.expected;
}

class ui_texts_language_index_cases : public testing::TestWithParam<t_index_case> {};

TEST_P(ui_texts_language_index_cases, finds_the_listed_position)
{
    EXPECT_EQ(language_index(GetParam().text), GetParam().expected);
}

// The case name is kept apart from the text because GoogleTest accepts only letters, digits and
// underscores in it and needs it to be unique, while the texts include blanks, an empty string and
// null. Bare "Chinese" gives 4 although the list has no such field; with a trailing blank it gives
// -1, so the alias needs an exact match as well.
INSTANTIATE_TEST_SUITE_P(
    named, ui_texts_language_index_cases,
    testing::Values(t_index_case{"English", "English", 10}, t_index_case{"Romana", "Romana", 26},
                    t_index_case{"first", "Afrikaans", 0}, t_index_case{"last", "Vietnamese", 35},
                    t_index_case{"chinese_simplified", "Chinese (Simplified)", 4},
                    t_index_case{"chinese_traditional", "Chinese (Traditional)", 5},
                    t_index_case{"bare_chinese_is_simplified", "Chinese", 4},
                    t_index_case{"hindi_is_not_listed", "Hindi", -1},
                    t_index_case{"romanian_in_full", "Romanian", -1},
                    t_index_case{"lower_case", "english", -1}, t_index_case{"upper_case", "ENGLISH", -1},
                    t_index_case{"empty", "", -1}, t_index_case{"null", nullptr, -1},
                    t_index_case{"trailing_blank", "English ", -1}, t_index_case{"leading_blank", " English", -1},
                    t_index_case{"prefix", "Engl", -1}, t_index_case{"longer", "Englishman", -1},
                    t_index_case{"chinese_with_blank", "Chinese ", -1},
                    t_index_case{"chinese_other_case", "Chinese (simplified)", -1},
                    t_index_case{"bare_chinese_other_case", "chinese", -1},
                    t_index_case{"unknown", "Klingon", -1}),
    [](const testing::TestParamInfo<t_index_case>& info) { return std::string(info.param.name); });

TEST(ui_texts_language_index, finds_every_offered_name_at_its_own_position)
{
    for (std::size_t i = 0; i < k_expected_names.size(); ++i) {
        const std::string name(k_expected_names[i]);
        EXPECT_EQ(language_index(name.c_str()), static_cast<int32_t>(i)) << name;
    }
}

// ---- the names set_language knows ----

struct t_loader_row {
    std::string_view name;
    // Position in the offered list, or -1. It differs from the row number once "Chinese" has taken
    // row 4: "English" is in row 11 with list index 10.
    int32_t list_index;
};

// In the order set_language compares them; "Chinese" and "Hindi" are known but not offered.
const std::vector<t_loader_row> k_expected_loader_rows = {
    {"Afrikaans", 0},   {"Albanian", 1},   {"Arabic", 2},      {"Bulgarian", 3},
    {"Chinese", -1},    {"Chinese (Simplified)", 4},           {"Chinese (Traditional)", 5},
    {"Croatian", 6},    {"Czech", 7},      {"Danish", 8},      {"Dutch", 9},
    {"English", 10},    {"Estonian", 11},  {"Finnish", 12},    {"French", 13},
    {"German", 14},     {"Greek", 15},     {"Hungarian", 16},  {"Indonesian", 17},
    {"Italian", 18},    {"Korean", 19},    {"Latvian", 20},    {"Lithuanian", 21},
    {"Malaysian", 22},  {"Norwegian", 23}, {"Polish", 24},     {"Portuguese", 25},
    {"Romana", 26},     {"Russian", 27},   {"Slovak", 28},     {"Slovenian", 29},
    {"Spanish", 30},    {"Swedish", 31},   {"Thai", 32},       {"Turkish", 33},
    {"Ukrainian", 34},  {"Vietnamese", 35}, {"Hindi", -1},
};

// Names that must fall back to the English loader.
const std::vector<const char*> k_fallback_names = {
    "", nullptr, "english", "ENGLISH", "Romanian", "Chinese (simplified)", "chinese", "German ", " German",
    "Germ", "Hindi\n", "Klingon",
};

TEST(ui_texts_language_loaders, know_every_language_in_order_with_its_list_position)
{
    // Stops on a different length, since the loop reads both tables with the same index.
    ASSERT_EQ(g_language_loaders.size(), k_expected_loader_rows.size());
    for (std::size_t i = 0; i < k_expected_loader_rows.size(); ++i) {
        const t_language_entry& entry = g_language_loaders[i];
        EXPECT_EQ(entry.name, k_expected_loader_rows[i].name) << "row " << i;
        EXPECT_EQ(entry.list_index, k_expected_loader_rows[i].list_index) << entry.name;
        EXPECT_NE(entry.loader, nullptr) << entry.name;
    }
}

TEST(ui_texts_language_loaders, find_each_name_whole_and_case_sensitively)
{
    for (const t_loader_row& row : k_expected_loader_rows) {
        const std::string name(row.name);
        const t_language_entry* entry = find_language_entry(name.c_str());
        // An assertion that ends the test, because the entry is dereferenced next.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->name, row.name);
    }
    for (const char* name : k_fallback_names)
        EXPECT_EQ(find_language_entry(name), nullptr) << (name ? name : "(null)");
}

TEST(ui_texts_language_loaders, bare_chinese_loads_the_simplified_texts)
{
    const t_language_entry* bare = find_language_entry("Chinese");
    const t_language_entry* simplified = find_language_entry("Chinese (Simplified)");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(simplified, nullptr);
    // Compares the function pointers: two separate rows must share one loader, so the texts need
    // not be loaded here.
    EXPECT_EQ(bare->loader, simplified->loader);
}

TEST(ui_texts_language_loaders, english_is_the_english_loader)
{
    const t_language_entry* english = find_language_entry("English");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->loader, &load_ui_texts_english);
}

// ---- set_language and apply_language on the catalogue ----

void expect_all_english(const std::string& context)
{
    // Uses non-fatal checks, so one run reports all slots that differ, each with the name that was
    // being loaded.
    for (const t_slot_row& row : k_slot_rows)
        EXPECT_EQ(slot_text(row), row.english) << context << ": " << row.name;
}

std::string printable(const char* name)
{
    if (!name)
        return "(null)";
    // Parentheses matter here: with braces, 1 and the quote would be taken as two characters of
    // the string.
    std::string quoted(1, '"');
    quoted.append(name).push_back('"');
    return quoted;
}

TEST(ui_texts_language_selection, an_unknown_or_misspelt_name_loads_english)
{
    for (const char* name : k_fallback_names) {
        fill_every_slot(k_foreign_fill);
        set_language(name);
        expect_all_english(printable(name));
    }
}

TEST(ui_texts_language_selection, a_known_name_runs_the_loader_of_its_entry)
{
    for (const t_language_entry& entry : g_language_loaders) {
        const std::string name(entry.name);
        fill_every_slot(k_foreign_fill);
        set_language(name.c_str());
        const std::vector<std::string> selected = catalogue_bytes();
        // The second fill gives both loads the same start. Without it, a slot written only by the
        // first load would keep its text and hide a difference between the two; slots that neither
        // load writes hold the fill in both snapshots and compare equal.
        fill_every_slot(k_foreign_fill);
        entry.loader();
        EXPECT_EQ(selected, catalogue_bytes()) << name;
    }
}

// Asks only that the fill is gone from the slots, not which text replaced it, so it holds for
// known and unknown names alike. The fill is searched for anywhere in a slot, so a text that
// merely contains it fails too.
TEST(ui_texts_language_selection, applying_a_language_leaves_no_text_of_the_previous_one)
{
    std::vector<const char*> names = k_fallback_names;
    for (const t_language_entry& entry : g_language_loaders)
        names.push_back(entry.name.data());  // every entry name is a NUL-terminated literal
    for (const char* name : names) {
        fill_every_slot(k_foreign_fill);  // the previous language, with a text in every slot
        apply_language(name);
        for (const t_slot_row& row : k_slot_rows)
            EXPECT_EQ(slot_text(row).find(k_foreign_fill), std::string_view::npos)
                << printable(name) << ": " << row.name;
    }
}

// ---- the list of toolkit strings ----

TEST(ui_texts_language_choices, hold_the_offered_names_in_order_as_utf16)
{
    // The choices are read only after this call, so the test does not depend on another one having
    // built them.
    build_language_list();
    for (std::size_t i = 0; i < k_language_count; ++i)
        EXPECT_EQ(g_language_choices[i], utf8_to_utf16(k_expected_names[i])) << "index " << i;
    // A plain literal checks the result without utf8_to_utf16, which produces the expected side in
    // the loop above.
    EXPECT_EQ(g_language_choices[10], u"English");
    EXPECT_EQ(std::ranges::find(g_language_choices, u"Hindi"), g_language_choices.end());

    // Indices 4 and 35 would show names appended or shifted by the repeated run; 35 is the last
    // position.
    build_language_list();  // a second run changes nothing
    EXPECT_EQ(g_language_choices[4], u"Chinese (Simplified)");
    EXPECT_EQ(g_language_choices[35], u"Vietnamese");
}

}  // namespace
