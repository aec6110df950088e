// The tables of the statistics window built from the manager's results, and their CSV bytes.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/support/nesting_validator.h"
#include "ui_texts/language.h"
#include "windows/statistics/tables/statistics_tables.h"

namespace {

// Builds the statistics tables from an optimization manager and compares their cells, row labels,
// row shapes and CSV text with exact expected values. Small helpers make numbers, part rows and
// print options. Most tests fill the manager by hand, build the tables from it and read one grid;
// the CSV tests pass the same tables on to the text writer or the file export. The language must
// be set before building, since titles, headers and labels are compared in English. The last tests
// load example projects, run the optimizer and check the totals against the geometry of the placed
// pieces.
t_mixed_number whole(double value)
{
    t_mixed_number number;
    number.whole = value;
    return number;
}

// The constructor takes the fraction first and the whole part last; this helper puts them in
// reading order, so mixed(12, 1, 2) is 12 1/2.
t_mixed_number mixed(double whole_part, int64_t numerator, int64_t denominator)
{
    return t_mixed_number(numerator, denominator, whole_part);
}

// Sets only the four fields most tests need. A row left like this prints rotation as 0 and
// mirroring, label, customer and color as empty cells.
t_part_row part(double length, double width, int quantity, const char* material)
{
    t_part_row row;
    row.length = whole(length);
    row.width = whole(width);
    row.quantity = quantity;
    row.material = t_wide_string::from_utf8(material);
    return row;
}

// The enumerator's numeric value is the table's index in the array. The result is a reference into
// the tables, so they must outlive it.
const t_statistics_grid& grid(const t_statistics_tables& tables, t_statistics_table table)
{
    return tables[static_cast<std::size_t>(table)];
}

// Clears every table flag before setting the chosen one, so the CSV holds a single block whatever
// the defaults are. Callers can switch on further tables afterwards.
t_statistics_print_options only(bool t_statistics_print_options::*flag, bool title)
{
    t_statistics_print_options options;
    options.utilized_parts = options.utilized_stock = options.garbage_waste = options.reused_waste =
        options.materials = options.cuts = options.misc = false;
    options.*flag = true;
    options.title = title;
    return options;
}

// The language is set once for the suite, while each test gets a fresh manager, so results never
// carry over from one test to the next.
class StatisticsTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { set_language("English"); }
    t_optimization_manager manager;
};

TEST_F(StatisticsTables, PageTitlesInEnglish)
{
    const auto titles = statistics_page_titles();
    const std::array<std::string, k_statistics_table_count> expected = {
        "Utilized parts", "Utilized sheets", "Cuts (Rectangular)", "Reused waste (Rectangular)",
        "Disposed scrap (Rectangular)", "Statistics for each type of material", "Other statistics"};
    EXPECT_EQ(titles, expected);
}

TEST_F(StatisticsTables, CutsCellListsEveryCutInOrder)
{
    t_rectangular_sheet_result sheet;
    // A sheet without cuts gives an empty text, not a pair of empty brackets.
    EXPECT_EQ(format_sheet_cuts_text(sheet), "");
    t_cut_record first;
    first.top = {whole(0), whole(500)};
    first.bottom = {whole(1000), whole(500)};
    // The thickness is set to show that it stays out of the text: each cut is written only as top
    // x, top y, bottom x and bottom y, joined by # signs.
    first.thickness = whole(4);
    t_cut_record second;
    second.top = {whole(500), whole(0)};
    second.bottom = {whole(500), whole(500)};
    sheet.cuts = {first, second};
    sheet.board.length = whole(1000);
    sheet.board.width = whole(500);
    sheet.board.material = t_wide_string::from_utf8("Oak");
    sheet.quantity = 3;
    EXPECT_EQ(format_sheet_cuts_text(sheet), "(0#500#1000#500)(500#0#500#500)");

    manager.rectangular_results = {sheet};
    const auto tables = build_statistics_tables(manager);
    // The three equal sheets make one row with quantity 3, and their cuts are listed once, not
    // three times.
    const std::vector<std::vector<std::string>> expected = {
        {"1000", "500", "3", "Oak", "", "(0#500#1000#500)(500#0#500#500)"}};
    EXPECT_EQ(grid(tables, t_statistics_table::cuts).cells, expected);
}

// One part row and the ten cells it must give, in column order from shape to color. The row number
// is not among them.
struct t_cell_case {
    const char* name;
    t_part_row row;
    std::vector<std::string> cells;
};

// A parameterized test needs a fixture based on TestWithParam, so this one sets the language
// itself and the test makes its own manager.
class PartCells : public ::testing::TestWithParam<t_cell_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_P(PartCells, WritesEveryColumn)
{
    t_optimization_manager manager;
    manager.used_parts_rectangular.items = {GetParam().row};
    const auto tables = build_statistics_tables(manager);
    const auto& parts = grid(tables, t_statistics_table::utilized_parts);
    ASSERT_EQ(parts.cells.size(), 1u);
    EXPECT_EQ(parts.cells[0], GetParam().cells);
    // The row number is kept in row_labels, apart from the cells, and counts from 1.
    EXPECT_EQ(parts.row_labels, std::vector<std::string>{"1"});
}

// Fills the optional fields. The label contains the CSV separator on purpose, so the same row also
// serves the quoting checks. The color is set, yet its cell is expected to be empty.
t_part_row decorated_part()
{
    t_part_row row = part(1000, 500, 2, "Steel");
    row.rotation_step = 90;
    row.allow_mirror = 1;
    row.label = t_wide_string::from_utf8("A;B");
    row.color = 0x0000FF;
    return row;
}

t_part_row fractional_part()
{
    // The width 0 is only a placeholder, replaced on the next line. The length holds 12.5 in its
    // whole part and prints as a decimal, while the width has a real fraction and prints as 12
    // 1/2.
    t_part_row row = part(12.5, 0, 1, "Oak");
    row.width = mixed(12, 1, 2);
    row.rotation_step = 22.5;
    return row;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PartCells,
    ::testing::Values(
        t_cell_case{"decimal_and_fraction", fractional_part(), {"", "12.5", "12 1/2", "1", "Oak", "22.5", "", "", "", ""}},
        t_cell_case{"rotation_mirror_label", decorated_part(), {"", "1000", "500", "2", "Steel", "90", "1", "A;B", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two tables use opposite orders: parts list true-shape rows first, materials list rectangular
// summaries first. Row numbers run on across both part lists.
TEST_F(StatisticsTables, TrueShapeRowsComeBeforeRectangularOnes)
{
    manager.used_parts_true_shape.items = {part(1, 1, 1, "TS1"), part(2, 2, 1, "TS2")};
    manager.used_parts_rectangular.items = {part(3, 3, 1, "R1"), part(4, 4, 1, "R2"), part(5, 5, 1, "R3")};
    t_material_summary rect;
    rect.material = t_wide_string::from_utf8("R");
    t_material_summary shaped;
    shaped.material = t_wide_string::from_utf8("T");
    manager.true_shape_material_summaries = {shaped};
    manager.rectangular_material_summaries = {rect};
    const auto tables = build_statistics_tables(manager);
    const auto& parts = grid(tables, t_statistics_table::utilized_parts);
    ASSERT_EQ(parts.cells.size(), 5u);
    // Each row has its own material name, so column 4 alone shows where the row came from.
    const char* order[] = {"TS1", "TS2", "R1", "R2", "R3"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(parts.cells[i][4], order[i]) << i;
    EXPECT_EQ(parts.row_labels, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    const auto& materials = grid(tables, t_statistics_table::materials);
    ASSERT_EQ(materials.cells.size(), 2u);
    EXPECT_EQ(materials.cells[0][0], "R");
    EXPECT_EQ(materials.cells[1][0], "T");
}

// The shape pointers must line up with the table rows, one for each, with null where nothing is
// drawn. They point into the manager's own rows, so they are good only while those lists stay
// unchanged.
TEST_F(StatisticsTables, ShapeCellsDrawTheRowsShapesInRowOrder)
{
    t_part_row shaped = part(1, 1, 1, "TS");
    shaped.shape.emplace();
    shaped.shape->main_shape->circle.emplace();
    t_part_row emptied = part(2, 2, 1, "TS");
    emptied.shape.emplace();
    emptied.shape->clear();  // a shape record without a main shape draws nothing
    t_part_row plain = part(3, 3, 1, "R");
    // The expected order is the true-shape list, then the rectangular one: drawn, empty, empty,
    // drawn. Having a shape depends on the row itself and not on the list it is in, as the last
    // row shows.
    manager.used_parts_true_shape.items = {shaped, emptied};
    manager.used_parts_rectangular.items = {plain, shaped};
    const auto shapes = statistics_row_shapes(manager, t_statistics_table::utilized_parts);
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[0], &*manager.used_parts_true_shape.items[0].shape);
    EXPECT_EQ(shapes[1], nullptr);
    EXPECT_EQ(shapes[2], nullptr);
    EXPECT_EQ(shapes[3], &*manager.used_parts_rectangular.items[1].shape);
    const auto tables = build_statistics_tables(manager);
    // The grid carries the same answer as flags, so both sources must agree row by row.
    EXPECT_EQ(grid(tables, t_statistics_table::utilized_parts).row_has_shape, (std::vector<bool>{true, false, false, true}));

    t_stock_row sheet;
    sheet.shape.emplace();
    manager.used_stock_rectangular.items = {sheet};
    const auto sheet_shapes = statistics_row_shapes(manager, t_statistics_table::utilized_sheets);
    ASSERT_EQ(sheet_shapes.size(), 1u);
    EXPECT_EQ(sheet_shapes[0], &*manager.used_stock_rectangular.items[0].shape);
    // A table whose rows have no shapes gives an empty list rather than a list of nulls.
    EXPECT_TRUE(statistics_row_shapes(manager, t_statistics_table::cuts).empty());
}

TEST_F(StatisticsTables, NoResultsLeaveListsEmptyAndOtherStatisticsAtZero)
{
    const auto tables = build_statistics_tables(manager);
    // The bound stops one short of the end because the last table, the other statistics, has its
    // eight rows even without results.
    for (std::size_t i = 0; i + 1 < k_statistics_table_count; ++i)
        EXPECT_TRUE(tables[i].cells.empty()) << i;
    const auto& other = grid(tables, t_statistics_table::other_statistics);
    const std::vector<std::vector<std::string>> expected = {{"0"}, {"0"}, {"0"}, {"0"}, {"0"}, {"0"}, {"0"}, {"0s"}};
    EXPECT_EQ(other.cells, expected);
    EXPECT_EQ(other.row_labels[7], "Running time");
}

// Each total adds the rectangular and the true-shape summary. Used area is 1 1/2 + 1/4 = 1 3/4,
// reused waste 5 + 2 1/2 = 7 1/2, and scrap 1/8 + 1 1/8 = 1 1/4 with the fraction reduced. Times
// add up as well: 1.25 + 10 gives 11.25s.
TEST_F(StatisticsTables, TotalsSumBothMaterialLists)
{
    t_material_summary a;
    a.material = t_wide_string::from_utf8("A");
    a.used = mixed(1, 1, 2);
    a.reusable_waste = whole(5);
    a.scrap = mixed(0, 1, 8);
    a.stock_total = whole(10);
    a.cut_length = whole(7);
    a.value = 2000000;
    a.pieces = 3;
    // The copy keeps the stock total, cut length and pieces of the first summary, so those totals
    // are simply doubled: 20, 14 and 6.
    t_material_summary b = a;
    b.material = t_wide_string::from_utf8("B");
    b.used = mixed(0, 1, 4);
    b.reusable_waste = mixed(2, 1, 2);
    b.scrap = mixed(1, 1, 8);
    b.value = 500000;
    manager.rectangular_material_summaries = {a};
    manager.true_shape_material_summaries = {b};
    // Bars appear in no table, so in no total either.
    t_material_summary bar = a;
    // The amounts are large enough that a bar counted by mistake would change the totals plainly.
    bar.reusable_waste = whole(1000);
    bar.scrap = whole(100);
    manager.linear_material_summaries = {bar};
    manager.rectangular_seconds = 1.25;
    manager.true_shape_seconds = 10;
    const auto tables = build_statistics_tables(manager);
    // Prices appear in the short general number form, so 2000000 becomes 2e+06 and the sum of
    // 2500000 becomes 2.5e+06.
    EXPECT_EQ(grid(tables, t_statistics_table::materials).cells[0][6], "2e+06");
    const std::vector<std::vector<std::string>> expected = {{"1 3/4"}, {"7 1/2"},     {"1 1/4"}, {"20"},
                                                            {"14"},    {"2.5e+06"}, {"6"},     {"11.25s"}};
    EXPECT_EQ(grid(tables, t_statistics_table::other_statistics).cells, expected);
}

// A true-shape area carries every digit of its arithmetic; the tables show areas and lengths
// with the run's number of decimals (3 unless the parameters say otherwise).
TEST_F(StatisticsTables, AreasAndLengthsShowTheRunsNumberOfDecimals)
{
    t_material_summary shaped;
    shaped.material = t_wide_string::from_utf8("T");
    // The values show that digits are rounded and not cut off: with three decimals 316462.495643
    // becomes 316462.496 and two thirds becomes 0.667. With one decimal they become 316462.5 and
    // 0.7.
    shaped.used = whole(316462.495643);
    shaped.reusable_waste = whole(0.1234567);
    shaped.scrap = whole(2.0 / 3.0);
    shaped.stock_total = whole(1000000.0 / 3.0);
    shaped.cut_length = whole(1234.56789);
    manager.true_shape_material_summaries = {shaped};
    struct t_case {
        int32_t digits;
        std::vector<std::string> materials;
        std::vector<std::vector<std::string>> other;
    };
    const t_case cases[] = {
        {3,
         {"T", "316462.496", "0.123", "0.667", "333333.333", "1234.568"},
         {{"316462.496"}, {"0.123"}, {"0.667"}, {"333333.333"}, {"1234.568"}}},
        {1,
         {"T", "316462.5", "0.1", "0.7", "333333.3", "1234.6"},
         {{"316462.5"}, {"0.1"}, {"0.7"}, {"333333.3"}, {"1234.6"}}},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.digits);
        // The setting belongs to the rectangular parameters, yet it also governs these true-shape
        // figures. It is read while the tables are built, so they are built anew for each case.
        manager.technical_parameters.rectangular.max_digits_after_comma = c.digits;
        const auto tables = build_statistics_tables(manager);
        const auto& row = grid(tables, t_statistics_table::materials).cells.at(0);
        // Only the material name and the five areas and lengths are compared; the price and the
        // number of parts after them do not belong to this check.
        EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 6), c.materials);
        const auto& other = grid(tables, t_statistics_table::other_statistics).cells;
        EXPECT_EQ((std::vector<std::vector<std::string>>{other.at(0), other.at(1), other.at(2), other.at(3), other.at(4)}),
                  c.other);
    }
}

TEST_F(StatisticsTables, RunningTimeFollowsTheNumericLocale)
{
    // The name is copied into a string because setlocale returns a pointer to storage that a later
    // call may overwrite.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Systems spell the locale's name differently, so both forms are tried. A failed call leaves
    // the locale unchanged, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    manager.rectangular_seconds = 1.25;
    manager.true_shape_seconds = 10;
    const auto tables = build_statistics_tables(manager);
    // The locale belongs to the whole process and is put back before the check, so neither a
    // failure here nor a later test runs with decimal commas. The cell already holds its finished
    // text.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(grid(tables, t_statistics_table::other_statistics).cells[7][0], "11,25s");
}

// ---- CSV ----

class StatisticsCsv : public StatisticsTables {
protected:
    // Gives every CSV test one part row whose label needs quoting; a test that wants empty tables
    // has to clear it.
    void SetUp() override { manager.used_parts_rectangular.items = {decorated_part()}; }
};

// Every field is followed by a semicolon, the last one included, and lines end with a carriage
// return and a line feed. The # column heads the row numbers.
const std::string k_parts_header = "#;Shape;Length;Width;Quantity;Material;Rotation;Mirroring;Label;Customer;Color;\r\n";

TEST_F(StatisticsCsv, UtilizedPartsBlockIsExact)
{
    const auto tables = build_statistics_tables(manager);
    // The text starts with the UTF-8 byte order mark. Then come the title line, the header, the
    // rows and an empty line that closes the block. The empty shape, customer and color cells
    // still write their semicolons.
    const std::string expected = "\xEF\xBB\xBF" "Utilized parts\r\n" + k_parts_header +
                                 "1;;1000;500;2;Steel;90;1;\"A;B\";;;\r\n\r\n";
    EXPECT_EQ(statistics_csv_text(tables, only(&t_statistics_print_options::utilized_parts, true), {}), expected);
    // Without the title option only the title line goes; the mark, the header and the closing
    // empty line remain.
    EXPECT_EQ(statistics_csv_text(tables, only(&t_statistics_print_options::utilized_parts, false), {}),
              "\xEF\xBB\xBF" + k_parts_header + "1;;1000;500;2;Steel;90;1;\"A;B\";;;\r\n\r\n");
}

struct t_field_case {
    const char* name;
    const char* label;
    const char* field;
};

class CsvFields : public ::testing::TestWithParam<t_field_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

// Only the label varies, and the rest of the line is fixed, so a wrongly quoted field shows up as
// a difference in the whole text.
TEST_P(CsvFields, QuotesOnlyWhatWouldBreakTheLine)
{
    t_optimization_manager manager;
    t_part_row row = part(1, 2, 1, "M");
    row.label = t_wide_string::from_utf8(GetParam().label);
    manager.used_parts_rectangular.items = {row};
    const auto tables = build_statistics_tables(manager);
    const std::string csv = statistics_csv_text(tables, only(&t_statistics_print_options::utilized_parts, false), {});
    EXPECT_EQ(csv, "\xEF\xBB\xBF" + k_parts_header + "1;;1;2;1;M;0;;" + GetParam().field + ";;;\r\n\r\n");
}

// A semicolon, a quote or a line feed puts the field in quotes; blanks inside it do not. Quotes
// within the field are doubled, a lone line feed becomes a carriage return and line feed, and
// trailing blanks are dropped, so "x  " is written as x.
INSTANTIATE_TEST_SUITE_P(Cells, CsvFields,
                         ::testing::Values(t_field_case{"plain", "12 1/2", "12 1/2"},
                                           t_field_case{"semicolon", "0;5", "\"0;5\""},
                                           t_field_case{"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
                                           t_field_case{"line_feed", "a\nb", "\"a\r\nb\""},
                                           t_field_case{"trailing_blanks", "x  ", "x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatisticsCsv, HiddenColumnLeavesHeaderAndRows)
{
    const auto tables = build_statistics_tables(manager);
    t_statistics_visible_columns visible;
    // The first index is the table, here utilized parts, and the ten flags follow its columns. The
    // second flag hides Length, so both the heading and the value 1000 vanish. The row number has
    // no flag and stays.
    visible[0] = {true, false, true, true, true, true, true, true, true, true};
    EXPECT_EQ(statistics_csv_text(tables, only(&t_statistics_print_options::utilized_parts, false), visible),
              "\xEF\xBB\xBF#;Shape;Width;Quantity;Material;Rotation;Mirroring;Label;Customer;Color;\r\n"
              "1;;500;2;Steel;90;1;\"A;B\";;;\r\n\r\n");
}

TEST_F(StatisticsCsv, BlocksFollowTheirOrderAndOtherStatisticsEndsTheFile)
{
    // Without rows the scrap and material blocks still write their title, header and closing empty
    // line.
    manager.used_parts_rectangular.items.clear();
    // The tables are switched on in another order than they are written, which shows that the
    // file's order does not follow the caller.
    t_statistics_print_options options = only(&t_statistics_print_options::misc, true);
    options.materials = true;
    options.garbage_waste = true;
    const auto tables = build_statistics_tables(manager);
    // The byte order mark stands in a literal of its own because a hex escape takes in every hex
    // digit after it: the D of Disposed would otherwise become part of the last escape. Unlike the
    // other blocks, the final one has no empty line after it.
    const std::string expected =
        "\xEF\xBB\xBF"
        "Disposed scrap\r\n#;Length;Width;Quantity;Material;\r\n\r\n"
        "Material\r\n#;Material;Total used area;Reused waste;Disposed scrap;Area of utilized sheets;"
        "The length of the cut;Price;Number of utilized parts;\r\n\r\n"
        "Other statistics\r\n#;Value;\r\nTotal used area;0;\r\nAll reused waste;0;\r\nAll discarded scrap;0;\r\n"
        "Area of utilized sheets;0;\r\nThe length of the cut;0;\r\nPrice;0;\r\nNumber of utilized parts;0;\r\n"
        "Running time;0s;\r\n";
    EXPECT_EQ(statistics_csv_text(tables, options, {}), expected);
}

// Reads in binary mode so that line endings arrive unchanged and can be compared byte for byte. A
// file that cannot be opened gives an empty string.
std::string read_all(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(StatisticsCsv, ExportReplacesTheFileOnlyWhenWritable)
{
    // The process id keeps test runs at the same time out of each other's folder, and anything
    // left under the same name is removed first.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velmora_statistics_csv_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto tables = build_statistics_tables(manager);
    const auto options = only(&t_statistics_print_options::utilized_parts, true);
    const auto path = folder / "Statistics.csv";
    {
        // The inner block closes the stream, so the old content is on disk before the export
        // replaces it.
        std::ofstream old(path, std::ios::binary);
        old << "old";
    }
    ASSERT_TRUE(export_statistics_csv(tables, options, {}, path.string()));
    EXPECT_EQ(read_all(path), statistics_csv_text(tables, options, {}));

    // A folder that does not exist cannot take the file, whatever the user's rights.
    EXPECT_FALSE(export_statistics_csv(tables, options, {}, (folder / "missing" / "Statistics.csv").string()));
    // A failed export must not create the missing folder, and the file written earlier must keep
    // its content.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(read_all(path), statistics_csv_text(tables, options, {}));

    const auto locked = folder / "locked";
    std::filesystem::create_directories(locked);
    ::chmod(locked.c_str(), 0500);
    // Mode 0500 lets the owner list and enter the folder but not write to it. Some users, such as
    // root, can write regardless; the refusal cannot be tested for them, so the folder is cleaned
    // up and the test skipped.
    if (::access(locked.c_str(), W_OK) == 0) {
        ::chmod(locked.c_str(), 0700);
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    EXPECT_FALSE(export_statistics_csv(tables, options, {}, (locked / "Statistics.csv").string()));
    ::chmod(locked.c_str(), 0700);
    // Not even a partial or temporary file may remain after the refused export.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    std::filesystem::remove_all(folder);
}

}  // namespace

// ---- a real run ----

namespace {

// An example project to run, and whether its result must contain rectangular offcuts.
struct t_run_case {
    const char* name;
    const char* file;
    bool offcuts;  // the run leaves rectangular offcuts
};

void PrintTo(const t_run_case& c, std::ostream* out) { *out << c.name; }

class StatisticsOfARun : public ::testing::TestWithParam<t_run_case> {};

// What the results cover, worked out from their geometry rather than from the summaries: the
// placed rectangles' sides, and for a true-shape sheet its covered share (the engine's placed
// area over the area pieces can take) times the exact area of its outline less its holes;
// each sheet counted as often as it is cut. Also the pieces placed.
struct t_placed_totals {
    double area = 0.0;
    long long pieces = 0;
    double reused_waste = 0.0;  // offcuts of the rectangular sheets at least the useful size both ways
    double scrap = 0.0;         // the smaller ones
};

// The signed area depends on the direction in which the outline is drawn, so the sign is dropped
// before areas are added or subtracted.
double exact_area(const t_shape& shape) { return std::fabs(layout_shape_signed_area(layout_shape_from(shape))); }

// Walks the rectangular and the true-shape sheets separately, since the first store sides to
// multiply and the second only a covered share. Every amount is multiplied by the sheet's
// quantity.
t_placed_totals placed_totals(const t_optimization_manager& manager)
{
    t_placed_totals totals;
    for (const t_rectangular_sheet_result& sheet : manager.rectangular_results) {
        // The count is widened before the multiplication, so the product is worked out as a signed
        // 64-bit number.
        totals.pieces += static_cast<long long>(sheet.pieces.size()) * sheet.quantity;
        for (const t_placed_part& part : sheet.pieces)
            totals.area += part.length.to_double() * part.width.to_double() * sheet.quantity;
        const double useful = manager.technical_parameters.rectangular.minimal_useful_size.to_double();
        // An offcut is scrap as soon as one side is below the useful size; a side exactly equal to
        // it still counts as useful. With a useful size of 100, an offcut of 100 by 300 adds 30000
        // to reused waste, while one of 99 by 300 adds 29700 to scrap.
        for (const t_waste_record& waste : sheet.wastes) {
            const double dx = waste.bottom.x.to_double() - waste.top.x.to_double();
            const double dy = waste.bottom.y.to_double() - waste.top.y.to_double();
            (dx < useful || dy < useful ? totals.scrap : totals.reused_waste) += dx * dy * sheet.quantity;
        }
    }
    for (const t_nested_sheet& sheet : manager.true_shape_results) {
        totals.pieces += static_cast<long long>(sheet.num_pieces()) * sheet.quantity;
        // Holes cannot take pieces, so the share applies to what is left of the outline. A share
        // of 0.8 on a free area of 1000, cut twice, adds 1600.
        double free_area = exact_area(sheet.main_shape);
        for (const t_hole& hole : sheet.holes)
            free_area -= exact_area(hole.shape);
        totals.area += sheet.area_covered * free_area * sheet.quantity;
    }
    return totals;
}

TEST_P(StatisticsOfARun, UtilizedPartsCountThePiecesPlacedAndUsedAreaIsTheCoveredArea)
{
    set_language("English");
    t_optimization_manager manager;
    t_bar_result_list bars;
    const auto path = std::filesystem::path(VELMORA_EXAMPLES_DIR) / GetParam().file;
    // The project fills the manager directly, except for the bar results, which go to a local list
    // that is not used again. A return value of 1 means the project was loaded.
    ASSERT_EQ(load_project(path.string(), manager.parts, true, manager.stock, true, manager.technical_parameters,
                           true, manager.rectangular_results, true, bars, manager.true_shape_results, true, nullptr,
                           false),
              1);
    // The lowest level keeps the run short; the totals must agree at any level.
    manager.technical_parameters.true_shape.optimization_level = 1;
    ASSERT_EQ(run_optimization(manager, nullptr).code, 0);
    const auto tables = build_statistics_tables(manager);
    const auto& parts = tables[static_cast<std::size_t>(t_statistics_table::utilized_parts)];
    ASSERT_FALSE(parts.cells.empty());
    // Column 3 is the quantity. Equal parts may share a row, so the quantities are summed instead
    // of counting the rows.
    long long quantities = 0;
    for (const auto& row : parts.cells)
        quantities += std::stoll(row[3]);
    const t_placed_totals placed = placed_totals(manager);
    // Without this check a run that placed nothing could pass with zero on both sides.
    ASSERT_GT(placed.pieces, 0);
    EXPECT_EQ(quantities, placed.pieces);
    const auto& other = tables[static_cast<std::size_t>(t_statistics_table::other_statistics)];
    EXPECT_EQ(other.cells[6][0], std::to_string(quantities));

    t_mixed_number used;
    // The cell is text and may hold a fraction or a decimal, so it is parsed back into a number;
    // if that fails, the message shows the cell.
    ASSERT_TRUE(parse_mixed_number(used, other.cells[0][0])) << other.cells[0][0];
    // The text keeps six decimals at most; the areas run to some hundred thousands.
    EXPECT_NEAR(used.to_double(), placed.area, 1e-6 * placed.area) << other.cells[0][0];

    // All reused waste and All discarded scrap: the offcuts the sheets leave, sorted by the
    // minimal useful size (true-shape sheets keep no offcuts).
    t_mixed_number reused, scrap;
    ASSERT_TRUE(parse_mixed_number(reused, other.cells[1][0])) << other.cells[1][0];
    ASSERT_TRUE(parse_mixed_number(scrap, other.cells[2][0])) << other.cells[2][0];
    // The added 1 keeps the tolerance above zero when no waste is expected; for larger sums the
    // tolerance grows with the amount.
    EXPECT_NEAR(reused.to_double(), placed.reused_waste, 1e-6 * (1.0 + placed.reused_waste)) << other.cells[1][0];
    EXPECT_NEAR(scrap.to_double(), placed.scrap, 1e-6 * (1.0 + placed.scrap)) << other.cells[2][0];
    // Checks the example itself: the case marked with offcuts must really produce some, or the two
    // waste comparisons would only compare zeros. The other cases must leave none.
    EXPECT_EQ(GetParam().offcuts, placed.reused_waste + placed.scrap > 0.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, StatisticsOfARun,
                         ::testing::Values(t_run_case{"rectangular_demo", "rectangular_demo.xml", true},
                                           t_run_case{"sample", "sample_project.xml", false},
                                           t_run_case{"true_shape_demo", "true_shape_demo.xml", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
