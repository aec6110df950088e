#include "project/parts_csv.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale.h>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "project/row_xml.h"
#include "project_test_support.h"
#include "ui_texts/language.h"

namespace {

using namespace project_test;

// Splits one exported line into its cells the way a spreadsheet does: ';' separates, a
// cell in '"' may hold ';' and line breaks, '""' is one '"'.
std::vector<std::string> spreadsheet_cells(const std::string& text)
{
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            cells.push_back(cell);
            cell.clear();
        } else if (c == '\n') {
            break;
        } else {
            cell += c;
        }
    }
    return cells;
}

class parts_csv : public ::testing::Test {
protected:
    t_temp_dir folder;
    std::string name = folder.file("parts.csv");

    t_parts_list import(const std::string& text)
    {
        write_file(name, text);
        t_parts_list list;
        list.unchanged = 0;
        EXPECT_TRUE(import_parts_text(list, name));
        EXPECT_EQ(list.unchanged, 0) << "the import leaves the flag alone";
        return list;
    }
};

// ---- export ----

TEST_F(parts_csv, exports_nine_fields_each_followed_by_a_separator)
{
    t_parts_list list;
    t_part_row plain;
    plain.length = d(500);
    plain.width = d(300);
    plain.quantity = 2;
    list.items.push_back(plain);

    t_part_row full;
    full.length = t_mixed_number{3, 8, 12.0};
    full.width = d(12.5);
    full.quantity = 1;
    full.material = w("MDF");
    full.rotation_step = 22.5;
    full.allow_mirror = 1;
    full.label = w("Door");
    full.customer = w("Ünal");
    full.color = 0x0000FF;
    list.items.push_back(full);

    ASSERT_TRUE(export_parts_csv(list, name));
    EXPECT_EQ(read_file(name), "500;300;2;;" + user_text("0.000000") + ";0;;;16777215;\n" +
                                   "12 3/8;" + user_text("12.5") + ";1;MDF;" + user_text("22.500000") +
                                   ";1;Door;Ünal;255;\n");
}

TEST_F(parts_csv, texts_with_separators_or_line_breaks_cannot_shift_the_columns)
{
    t_parts_list list;
    t_part_row row;
    row.length = d(500);
    row.width = d(300);
    row.material = w("MDF;18");
    row.label = w("two\nlines");
    row.customer = w("say \"hi\"");
    list.items.push_back(row);
    row.material = w("0;5");
    row.label = w("a\r\nb");
    row.customer = w("plain");
    list.items.push_back(row);

    ASSERT_TRUE(export_parts_csv(list, name));
    const std::string text = read_file(name);
    EXPECT_NE(text.find("\"MDF;18\""), std::string::npos);
    EXPECT_NE(text.find("\"say \"\"hi\"\"\""), std::string::npos);

    // Split the file into records the way a spreadsheet does and check each has nine cells.
    std::vector<std::vector<std::string>> records;
    std::string rest = text;
    while (!rest.empty()) {
        bool quoted = false;
        size_t end = 0;
        for (; end < rest.size(); ++end) {
            if (rest[end] == '"')
                quoted = !quoted;
            else if (rest[end] == '\n' && !quoted)
                break;
        }
        records.push_back(spreadsheet_cells(rest.substr(0, end + 1)));
        rest.erase(0, end + 1);
    }
    ASSERT_EQ(records.size(), 2u);
    for (const std::vector<std::string>& cells : records)
        EXPECT_EQ(cells.size(), 9u);
    EXPECT_EQ(records[0][3], "MDF;18");
    EXPECT_EQ(records[0][6], "two\nlines");
    EXPECT_EQ(records[0][7], "say \"hi\"");
    EXPECT_EQ(records[1][3], "0;5");
    EXPECT_EQ(records[1][6], "a\r\nb");
    EXPECT_EQ(records[1][7], "plain");
}

TEST_F(parts_csv, export_failures_are_reported)
{
    t_parts_list list;
    list.items.resize(1);
    EXPECT_FALSE(export_parts_csv(list, folder.file("missing_folder/parts.csv")));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(export_parts_csv(list, "/dev/full")) << "a full disk must not be reported as saved";
    }
}

// ---- import ----

struct t_import_case {
    const char* name;
    std::function<std::string()> text;
    size_t rows;
    std::function<void(const t_parts_list&)> check;
};

class parts_text_import : public parts_csv, public ::testing::WithParamInterface<t_import_case> {};

TEST_P(parts_text_import, reads_fifteen_columns_per_line)
{
    const t_import_case& c = GetParam();
    const t_parts_list list = import(c.text());
    ASSERT_EQ(list.count(), static_cast<int32_t>(c.rows));
    if (c.check)
        c.check(list);
}

const char* k_full_line = "500;300;2;MDF;1;A;B1;B2;B3;B4;1;1;1;1;Smith";

INSTANTIATE_TEST_SUITE_P(
    cases, parts_text_import,
    ::testing::Values(
        t_import_case{"full_line", [] { return std::string(k_full_line) + "\n"; }, 1,
                      [](const t_parts_list& l) {
                          const t_part_row& r = l.items[0];
                          EXPECT_TRUE(same_fields(r.length, d(500)));
                          EXPECT_TRUE(same_fields(r.width, d(300)));
                          EXPECT_EQ(r.quantity, 2);
                          EXPECT_EQ(r.material, w("MDF"));
                          EXPECT_EQ(r.allow_rotation, 1);
                          EXPECT_EQ(r.label, w("A"));
                          EXPECT_EQ(r.edge_band.top_name, w("B1"));
                          EXPECT_EQ(r.edge_band.left_name, w("B2"));
                          EXPECT_EQ(r.edge_band.bottom_name, w("B3"));
                          EXPECT_EQ(r.edge_band.right_name, w("B4"));
                          EXPECT_TRUE(same_fields(r.grinding.top_thick, d(1)));
                          EXPECT_TRUE(same_fields(r.grinding.right_thick, d(1)));
                          EXPECT_EQ(r.customer, w("Smith"));
                          EXPECT_EQ(r.id, -1);
                          EXPECT_EQ(r.color, 0xFFFFFFu);
                          EXPECT_EQ(r.use_it, 1);
                      }},
        t_import_case{"crlf_line_ends", [] { return std::string(k_full_line) + "\r\n" + k_full_line + "\r\n"; }, 2,
                      [](const t_parts_list& l) {
                          EXPECT_EQ(l.items[0].customer, w("Smith"));
                          EXPECT_EQ(l.items[1].customer, w("Smith"));
                      }},
        t_import_case{"last_field_without_line_end_is_lost", [] { return std::string(k_full_line); }, 1,
                      [](const t_parts_list& l) {
                          EXPECT_TRUE(l.items[0].customer.is_empty());
                          EXPECT_TRUE(same_fields(l.items[0].grinding.right_thick, d(1)));
                      }},
        t_import_case{"empty_file", [] { return std::string(); }, 0, nullptr},
        t_import_case{"short_lines_are_skipped", [] { return std::string("1;2\n\n;;\n1;2;3"); }, 1,
                      [](const t_parts_list& l) {
                          EXPECT_TRUE(same_fields(l.items[0].length, d(1)));
                          EXPECT_TRUE(same_fields(l.items[0].width, d(2)));
                      }},
        t_import_case{"short_crlf_line_counts_its_line_end_once", [] { return std::string("1;2\r\n"); }, 0, nullptr},
        t_import_case{"line_without_fields_still_makes_a_row", [] { return std::string("hello"); }, 1,
                      [](const t_parts_list& l) { EXPECT_TRUE(same_fields(l.items[0].length, d(0))); }},
        // The quantity a whole number (one that is none is refused: a_quantity_that_is_no_whole_number_...).
        t_import_case{"rotation_flag_prefixes_and_whole_quantities",
                      [] { return std::string("1;1;3;M;2;\n1;1; 0 ;M;-1;\n1;1;+7;M;0;\n1;1;4;M;;\n"); }, 4,
                      [](const t_parts_list& l) {
                          EXPECT_EQ(l.items[0].quantity, 3);
                          EXPECT_EQ(l.items[0].allow_rotation, 1);
                          EXPECT_EQ(l.items[1].quantity, 0);
                          EXPECT_EQ(l.items[1].allow_rotation, 0);
                          EXPECT_EQ(l.items[2].quantity, 7);
                          EXPECT_EQ(l.items[2].allow_rotation, 0);
                          EXPECT_EQ(l.items[3].allow_rotation, 0);
                      }},
        // As the grid shows it: a row left "not stated" would put the rectangular engine's whole
        // list under grain rules, where rows written 0 turn as well.
        t_import_case{"rows_not_given_a_rotation_may_not_turn", [] { return std::string("500;300;2;\n"); }, 1,
                      [](const t_parts_list& l) { EXPECT_EQ(l.items[0].allow_rotation, 0); }},
        t_import_case{"fractions_and_locale_decimals",
                      [] { return "12 3/8;" + user_text("2.5") + ";1;M;0;L;;;;;1 1/2;;;" + user_text("0.25") + ";C;\n"; },
                      1,
                      [](const t_parts_list& l) {
                          const t_part_row& r = l.items[0];
                          EXPECT_TRUE(same_fields(r.length, t_mixed_number{3, 8, 12.0}));
                          EXPECT_TRUE(same_fields(r.width, d(2.5)));
                          EXPECT_TRUE(same_fields(r.grinding.top_thick, t_mixed_number{1, 2, 1.0}));
                          EXPECT_TRUE(same_fields(r.grinding.left_thick, d(0)));
                          EXPECT_TRUE(same_fields(r.grinding.right_thick, d(0.25)));
                          EXPECT_EQ(r.customer, w("C"));
                      }},
        t_import_case{"later_columns_are_ignored",
                      [] { return std::string(k_full_line) + ";extra;more;\n"; }, 1,
                      [](const t_parts_list& l) { EXPECT_EQ(l.items[0].customer, w("Smith")); }},
        t_import_case{"quotes_are_not_interpreted", [] { return std::string("1;1;1;\"a;b\";0;\n"); }, 1,
                      [](const t_parts_list& l) {
                          EXPECT_EQ(l.items[0].material, w("\"a"));
                          EXPECT_EQ(l.items[0].allow_rotation, 0) << "b\" is no number: may not turn";
                          EXPECT_EQ(l.items[0].label, w("0")) << "the 0 lands in the label's column";
                      }},
        t_import_case{"a_long_line_is_read_in_pieces",
                      [] { return "1;2;3;" + std::string(12000 - 7, 'x') + "\n"; }, 2,
                      [](const t_parts_list& l) {
                          EXPECT_TRUE(same_fields(l.items[0].length, d(1)));
                          EXPECT_EQ(l.items[0].quantity, 3);
                          EXPECT_TRUE(l.items[0].material.is_empty()) << "the cut field is not stored";
                          EXPECT_EQ(l.items[1].length.to_double(), 0) << "the rest is a row of its own";
                      }},
        t_import_case{"a_line_of_exactly_one_piece", [] { return "1;2;3;" + std::string(9999 - 6, 'x') + "\n"; }, 1,
                      nullptr},
        t_import_case{"bad_utf8_and_nul_bytes",
                      [] { return std::string("1;2;3;\xc3\x28;0;la\0bel;\n", 19) + "4;5;6;M;0;L;\n"; }, 2,
                      [](const t_parts_list& l) {
                          EXPECT_FALSE(l.items[0].material.is_empty());
                          EXPECT_TRUE(l.items[0].label.is_empty()) << "the text ends at the NUL";
                          EXPECT_EQ(l.items[1].quantity, 6);
                      }},
        t_import_case{"export_layout_does_not_read_back_as_the_same_rows",
                      [] { return "500;300;2;MDF;" + user_text("90.000000") + ";1;Door;Smith;255;\n"; }, 1,
                      [](const t_parts_list& l) {
                          const t_part_row& r = l.items[0];
                          EXPECT_EQ(r.allow_rotation, 1) << "the rotation step lands in the rotation flag";
                          EXPECT_EQ(r.label, w("1"));
                          EXPECT_EQ(r.edge_band.top_name, w("Door"));
                          EXPECT_EQ(r.edge_band.left_name, w("Smith"));
                          EXPECT_EQ(r.edge_band.bottom_name, w("255"));
                          EXPECT_EQ(r.allow_mirror, 0);
                      }}),
    [](const ::testing::TestParamInfo<t_import_case>& info) { return std::string(info.param.name); });

// A row of a negative size, which a project load refuses, is refused as the file opens, naming
// its row, its field and the text; the list stays as it was. Sizes the parser reads from the
// start of a field ("500 mm"), or as 0 ("abc"), are taken as the project load takes them.
TEST_F(parts_csv, a_negative_size_is_refused_naming_its_row)
{
    const struct {
        const char* text;
        const char* place;
    } cases[] = {
        {"400;300;1;\n-3;200;2;\n", "parts row 2: length -3"},
        {"400;-0.5 mm;1;\n", "parts row 1: width -0.5 mm"},
        {"400;300;1;\n500;200;1;\n600;200;1;\n1;-1 1/2;1;\n", "parts row 4: width -1 1/2"},
    };
    for (const auto& c : cases) {
        write_file(name, c.text);
        t_parts_list list;
        list.items.resize(2);
        t_refused_value refused;
        EXPECT_FALSE(import_parts_text(list, name, &refused)) << c.text;
        EXPECT_EQ(list.count(), 2) << c.text;
        EXPECT_EQ(refused_value_place(refused), c.place);
    }
    write_file(name, "500 mm;abc;1;\n");
    t_parts_list list;
    t_refused_value refused{"parts", 1, "length", "x"};
    ASSERT_TRUE(import_parts_text(list, name, &refused));
    EXPECT_FALSE(refused);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.items[0].length.to_double(), 500.0);
    EXPECT_EQ(list.items[0].width.to_double(), 0.0);
}

// A quantity field that is no whole number would be read as a count the file does not say (0,
// which drops the row; "1e999" one piece): the file is refused naming the row, as a project
// load names it. One below 0 asks for no piece, and is taken as 0 and named.
TEST_F(parts_csv, a_quantity_that_is_no_whole_number_is_refused_naming_its_row)
{
    const struct {
        const char* text;
        const char* place;  // of the value refused, or of the value taken when the file opens
        bool opens;
        int32_t quantity;   // the second row's, of a file that opens
    } cases[] = {
        {"400;300;1;\n500;200;abc;\n", "parts row 2: quantity abc", false, 0},
        {"400;300;1;\n500;200;nan;\n", "parts row 2: quantity nan", false, 0},
        {"400;300;1;\n500;200;inf;\n", "parts row 2: quantity inf", false, 0},
        {"400;300;1;\n500;200;;oak;\n", "parts row 2: quantity ", false, 0},
        {"400;300;1;\n500;200;1e999;\n", "parts row 2: quantity 1e999", false, 0},
        {"400;300;1;\n500;200;3.7;\n", "parts row 2: quantity 3.7", false, 0},
        {"400;300;1;\n500;200;-3;\n", "parts row 2: quantity -3", true, 0},
        {"400;300;1;\n500;200;2147483648;\n", "parts row 2: quantity 2147483648", true, 2147483647},
    };
    for (const auto& c : cases) {
        write_file(name, c.text);
        t_parts_list list;
        list.items.resize(5);
        t_refused_value refused;
        std::vector<t_clamped_value> taken{{"earlier", "x"}};
        EXPECT_EQ(import_parts_text(list, name, &refused, &taken), c.opens) << c.text;
        if (!c.opens) {
            EXPECT_EQ(list.count(), 5) << c.text;
            EXPECT_EQ(refused_value_place(refused), c.place);
            continue;
        }
        EXPECT_FALSE(refused) << c.text;
        ASSERT_EQ(list.count(), 2) << c.text;
        EXPECT_EQ(list.items[1].quantity, c.quantity) << c.text;
        ASSERT_EQ(taken.size(), 1U) << c.text;
        EXPECT_EQ(clamped_value_place(taken[0]), c.place);
        EXPECT_EQ(taken[0].taken, c.quantity);
    }
}

// This test program run again with only `filter`, under LC_ALL=de_DE.UTF-8 (a comma for the
// decimal point): its exit status, or -1 when it could not be run.
int run_again_in_german(const std::string& filter)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        setenv("VELMORA_RUN_IN_GERMAN", "1", 1);
        const std::string argument = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "/proc/self/exe", argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool german_installed()
{
    const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (german == static_cast<locale_t>(0))
        return false;
    freelocale(german);
    return true;
}

// A quantity is a whole number in the user's own notation: "12,0" in German is 12, as "12.0" is
// in English, and reads back so from the project it is saved in; a fraction, or no number, is
// refused as before. Run in the test's locale and again in German (a comma locale).
TEST_F(parts_csv, a_whole_quantity_written_with_decimals_is_that_number_in_the_users_locale)
{
    const bool comma = user_decimal_point() == ",";
    if (!comma && std::getenv("VELMORA_RUN_IN_GERMAN") == nullptr && german_installed()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        EXPECT_EQ(run_again_in_german(std::string(info->test_suite_name()) + "." + info->name()), 0)
            << "the same test in a comma locale";
    }
    const struct {
        std::string text;  // the quantity field
        bool opens;
        int32_t quantity;  // of a file that opens
        bool named;        // taken otherwise than written
    } cases[] = {
        {"6", true, 6, false},
        {user_text("6.0"), true, 6, false},
        {" " + user_text("6.000") + " ", true, 6, false},
        {"+5", true, 5, false},
        {"1e3", true, 1000, false},
        {user_text("1.5e1"), true, 15, false},
        {user_text("0.0"), true, 0, false},
        {user_text("-0.0"), true, 0, false},
        {"2147483648", true, 2147483647, true},
        {user_text("12.5"), false, 0, false},
        {"1e400", false, 0, false},
        {"nan", false, 0, false},
        {"inf", false, 0, false},
        {"abc", false, 0, false},
        // The other separator is no decimal point of the user's: "12.000" is twelve thousand to
        // a German, and "12,0" no number to an English reader.
        {comma ? "12.000" : "12,0", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("quantity \"" + c.text + "\"");
        write_file(name, "400;300;1;\n500;200;" + c.text + ";\n");
        t_parts_list list;
        t_refused_value refused;
        std::vector<t_clamped_value> taken;
        ASSERT_EQ(import_parts_text(list, name, &refused, &taken), c.opens) << refused_value_place(refused);
        if (!c.opens) {
            EXPECT_EQ(refused_value_place(refused), "parts row 2: quantity " + c.text);
            continue;
        }
        ASSERT_EQ(list.count(), 2);
        EXPECT_EQ(list.items[1].quantity, c.quantity);
        EXPECT_EQ(taken.size(), c.named ? 1U : 0U);

        pugi::xml_document saved;
        write_parts_xml(list, saved.append_child("parts"));
        t_parts_list again;
        std::vector<t_clamped_value> taken_again;
        read_parts_xml(again, saved.child("parts"), &taken_again);
        ASSERT_EQ(again.count(), 2);
        EXPECT_EQ(again.items[1].quantity, c.quantity);
        EXPECT_TRUE(taken_again.empty());
    }
}

// The rotation column: a number whose whole part is above 0 may turn, any other number may not,
// as the column has always read the numbers it is given (an exported rotation step of 22.5 among
// them, written with a point or with the user's comma, as the export wrote it in either locale);
// an empty field may not turn, as it never did. A word as spreadsheets write a flag ("TRUE", "no"
// in any letter case) reads as it says. Any other text (a hexadecimal, "abc") may not turn, as
// files always read it, and is named with its row. No row is left "not stated". Run in the test's
// locale and again in German.
TEST_F(parts_csv, a_rotation_is_a_number_or_named_with_its_row)
{
    const bool comma = user_decimal_point() == ",";
    if (!comma && std::getenv("VELMORA_RUN_IN_GERMAN") == nullptr && german_installed()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        EXPECT_EQ(run_again_in_german(std::string(info->test_suite_name()) + "." + info->name()), 0)
            << "the same test in a comma locale";
    }
    set_language("English");
    const struct {
        std::string text;  // the rotation field
        int allow_rotation;
        bool named;
    } cases[] = {
        {"1", 1, false},
        {"0", 0, false},
        {"", 0, false},
        {" 1 ", 1, false},
        {"2", 1, false},
        {"300", 1, false},
        {user_text("6.0"), 1, false},
        {"1E3", 1, false},
        {"+1", 1, false},
        {"-1", 0, false},
        {user_text("22.500000"), 1, false},
        {user_text("90.000000"), 1, false},
        {user_text("0.5"), 0, false},
        {user_text("0.000000"), 0, false},
        // Either separator: a step exported in the other locale reads by its whole part.
        {"22.5", 1, false},
        {"22,5", 1, false},
        {"90.000000", 1, false},
        {"90,000000", 1, false},
        {"0.999999", 0, false},
        {"0,999999", 0, false},
        {"TRUE", 1, false},
        {"true", 1, false},
        {"True", 1, false},
        {"yes", 1, false},
        {"YES", 1, false},
        {"on", 1, false},
        {"FALSE", 0, false},
        {"false", 0, false},
        {"no", 0, false},
        {"No", 0, false},
        {"off", 0, false},
        {" TRUE ", 1, false},
        {"0x10", 0, true},
        {"abc", 0, true},
        {"nan", 0, true},
        {"inf", 0, true},
        {"1 pcs", 0, true},
        {"truey", 0, true},
        {"++1", 0, true},
        {"1.5.0", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rotation \"" + c.text + "\"");
        write_file(name, "400;300;1;M;1;\n500;200;2;M;" + c.text + ";L;\n");
        t_parts_list list;
        t_refused_value refused;
        std::vector<t_clamped_value> taken;
        ASSERT_TRUE(import_parts_text(list, name, &refused, &taken)) << refused_value_place(refused);
        ASSERT_EQ(list.count(), 2);
        EXPECT_EQ(list.items[0].allow_rotation, 1);
        EXPECT_EQ(list.items[1].allow_rotation, c.allow_rotation);
        EXPECT_EQ(list.items[1].label, w("L"));
        if (!c.named) {
            EXPECT_TRUE(taken.empty()) << clamped_value_line(taken.front());
            continue;
        }
        ASSERT_EQ(taken.size(), 1U);
        EXPECT_EQ(clamped_value_line(taken[0]),
                  "Invalid number: PIECES| row 2| allow_rotation: " + c.text + "; The default value is used");
    }
}

TEST_F(parts_csv, import_replaces_the_rows_and_a_missing_file_changes_nothing)
{
    t_parts_list list;
    list.items.resize(3);
    list.items[0].label = w("kept");
    EXPECT_FALSE(import_parts_text(list, folder.file("missing.csv")));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.items[0].label, w("kept"));

    write_file(name, std::string(k_full_line) + "\n");
    EXPECT_TRUE(import_parts_text(list, name));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.items[0].label, w("A"));
}

}  // namespace
