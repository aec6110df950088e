// The check of Start that refuses a row whose outline cannot be cut as drawn (a hole beside it or
// across its edge, an outline of no area), on rows as the parts toolbar's Open and the stock
// import read them from a file: the readers take such a file as it is (a project or a list an
// earlier release wrote must open), and Start refuses the row, naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/message_sink.h"
#include "project/record_files.h"
#include "settings/column_settings.h"
#include "tests/windows/grids/rows/memory_table.h"
#include "ui_texts/language.h"
#include "windows/grids/rows/grid_rows.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string demo() { return read_text(fs::path(VELMORA_EXAMPLES_DIR) / "true_shape_demo.xml"); }

// `text` with the first `from` after the first `after` replaced by `to`.
std::string replaced(std::string text, const std::string& after, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from, text.find(after));
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string circle_hole(double x, double y, double r)
{
    std::ostringstream text;
    text << "<hole><circle><center_x>" << x << "</center_x><center_y>" << y << "</center_y><radius>" << r
         << "</radius></circle></hole>";
    return text.str();
}

// The Flange (parts row 1, a disc of radius 60 round (60, 60) with five holes) with one more.
std::string flange_with_hole(double x, double y, double r)
{
    return replaced(demo(), "<parts>", "</holes>", circle_hole(x, y, r) + "</holes>");
}
std::string flange_hole_beside() { return flange_with_hole(150, 62, 10); }
std::string flange_hole_across() { return flange_with_hole(120, 62, 10); }

// The Flange's outline replaced by a polygon of the given vertices, its holes kept.
std::string flange_outline(const std::vector<std::pair<double, double>>& points)
{
    std::ostringstream polygon;
    polygon << "<polygon>";
    for (const auto& [x, y] : points)
        polygon << "<vertex><x>" << x << "</x><y>" << y << "</y></vertex>";
    polygon << "</polygon>";
    std::string text = demo();
    const size_t begin = text.find("<circle>", text.find("<parts>"));
    const size_t end = text.find("</circle>", begin) + std::string("</circle>").size();
    text.replace(begin, end - begin, polygon.str());
    return text;
}
std::string flange_of_three_vertices_on_a_line() { return flange_outline({{0, 0}, {60, 60}, {120, 120}}); }
std::string flange_of_a_unit_square() { return flange_outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }
std::string flange_of_three_vertices_on_a_level_line() { return flange_outline({{0, 0}, {60, 0}, {120, 0}}); }
// The Flange's disc of another radius, its holes kept.
std::string flange_of_radius(const std::string& radius)
{
    return replaced(demo(), "<parts>", "<radius>60.000000</radius>", "<radius>" + radius + "</radius>");
}
std::string flange_of_radius_0() { return flange_of_radius("0"); }
std::string flange_of_radius_1e_7() { return flange_of_radius("0.0000001"); }
// The sheet (stock row 1, 1000 x 600, a hole of 60 round (500, 300)) with its hole beside it.
std::string sheet_hole_beside()
{
    return replaced(demo(), "<stock>", "<center_x>500.000000</center_x>", "<center_x>1100.000000</center_x>");
}
std::string sheet_hole_across()
{
    return replaced(demo(), "<stock>", "<center_x>500.000000</center_x>", "<center_x>980.000000</center_x>");
}

struct t_outline_case {
    const char* name;
    std::string (*project)();
    bool stock;           // the stock grid's row, else the parts grid's
    const char* message;  // null: Start takes both grids
};

void PrintTo(const t_outline_case& c, std::ostream* out) { *out << c.name; }

// Tables of rows read from a file, the messages of their checks and a folder for the file.
class outline_checks : public testing::Test {
protected:
    static void SetUpTestSuite() { set_language("English"); }

    outline_checks() : sink_([this](const t_message& m) { messages_.push_back(m); }) {}

    fs::path file(const std::string& name)
    {
        if (folder_.empty()) {
            folder_ = fs::temp_directory_path() / ("velmora_outlines_" + std::to_string(std::random_device{}()));
            fs::create_directories(folder_);
        }
        return folder_ / name;
    }
    ~outline_checks() override
    {
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }

    // The project's rows as the parts toolbar's Open and the stock import put them in the grids.
    void load_rows(const std::string& project, t_memory_table& parts_table, t_memory_table& stock_table)
    {
        const fs::path path = file("project.xml");
        {
            std::ofstream out(path, std::ios::binary);
            out << project;
        }
        t_parts_list parts;
        t_stock_list stock;
        t_refused_value refused;
        ASSERT_TRUE(import_parts_file(parts, path.string(), &refused)) << refused_value_place(refused);
        ASSERT_TRUE(load_stock_file(stock, path.string(), &refused)) << refused_value_place(refused);
        load_parts_rows(parts_table, pc_, parts);
        load_stock_rows(stock_table, sc_, stock);
    }

    const t_part_columns pc_ = [] {
        t_column_settings columns;
        set_default_columns(columns);
        return columns.parts_columns;
    }();
    const t_stock_columns sc_ = [] {
        t_column_settings columns;
        set_default_columns(columns);
        return columns.stock_columns;
    }();
    std::vector<t_message> messages_;
    t_scoped_message_sink sink_;
    fs::path folder_;
};

class start_refuses_outlines : public outline_checks, public testing::WithParamInterface<t_outline_case> {};

TEST_P(start_refuses_outlines, naming_the_row)
{
    const t_outline_case& c = GetParam();
    t_memory_table parts_table{50, 11};
    t_memory_table stock_table{50, 9};
    ASSERT_NO_FATAL_FAILURE(load_rows(c.project(), parts_table, stock_table));
    // The sizes pass: the rows are refused for their outlines alone.
    ASSERT_TRUE(validate_parts_rows(parts_table, pc_, 0));
    ASSERT_TRUE(validate_stock_rows(stock_table, sc_, 0));
    ASSERT_TRUE(messages_.empty());

    const bool parts_taken = validate_parts_outlines(parts_table, pc_);
    const bool stock_taken = validate_stock_outlines(stock_table, sc_);
    if (c.message == nullptr) {
        EXPECT_TRUE(parts_taken && stock_taken);
        EXPECT_TRUE(messages_.empty()) << messages_.front().text;
        return;
    }
    EXPECT_EQ(parts_taken, c.stock);
    EXPECT_EQ(stock_taken, !c.stock);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].caption, "Message");
    EXPECT_EQ(messages_[0].text, c.message);
    const t_memory_table& refused_table = c.stock ? stock_table : parts_table;
    EXPECT_EQ(refused_table.selected(), std::make_pair(0, c.stock ? sc_.shape : pc_.shape)) << "its Shape cell";
}

INSTANTIATE_TEST_SUITE_P(
    table, start_refuses_outlines,
    testing::Values(
        t_outline_case{"demo", demo, false, nullptr},
        t_outline_case{"flange_hole_beside", flange_hole_beside, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": A hole lies outside the shape or across its "
                       "edge: 6/6"},
        t_outline_case{"flange_hole_across", flange_hole_across, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": A hole lies outside the shape or across its "
                       "edge: 6/6"},
        t_outline_case{"flange_of_three_vertices_on_a_line", flange_of_three_vertices_on_a_line, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        t_outline_case{"flange_of_a_unit_square_beside_its_holes", flange_of_a_unit_square, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": A hole lies outside the shape or across its "
                       "edge: 1/5"},
        // One bound for a shape and its row: a disc as wide as the largest coordinate is taken,
        // one a rounding wider (its Length shown as "1e+15" all the same) is named by its outline.
        t_outline_case{"flange_as_wide_as_the_bound", [] { return flange_of_radius("5e14"); }, false, nullptr},
        t_outline_case{"flange_a_rounding_wider", [] { return flange_of_radius("500000000000000.0625"); }, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape reaches past the largest coordinate "
                       "(1e+15): 1000000000000000.1 x 1000000000000000.1"},
        t_outline_case{"sheet_hole_beside", sheet_hole_beside, true,
                       "Invalid number: STOCK| Shape: row 1 \"Sheet 1000 x 600\": A hole lies outside the shape or "
                       "across its edge: 1/1"},
        t_outline_case{"sheet_hole_across", sheet_hole_across, true,
                       "Invalid number: STOCK| Shape: row 1 \"Sheet 1000 x 600\": A hole lies outside the shape or "
                       "across its edge: 1/1"}),
    [](const testing::TestParamInfo<t_outline_case>& info) { return std::string(info.param.name); });

// A row whose outline has no extent the grid takes (a disc of radius 0 is 0 long, one of 1e-7 is
// 2e-07; three vertices on a level line are 0 wide): the size check meets the row first, and
// names it and its outline as the batch does, not an invalid Length or Width.
class start_refuses_rows_without_extent : public start_refuses_outlines {};

TEST_P(start_refuses_rows_without_extent, naming_the_row_and_its_outline)
{
    const t_outline_case& c = GetParam();
    const fs::path path = file("project.xml");
    {
        std::ofstream out(path, std::ios::binary);
        out << c.project();
    }
    t_parts_list parts;
    t_refused_value refused;
    ASSERT_TRUE(import_parts_file(parts, path.string(), &refused)) << refused_value_place(refused);
    t_memory_table parts_table{50, 11};
    load_parts_rows(parts_table, pc_, parts);
    EXPECT_FALSE(validate_parts_rows(parts_table, pc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].caption, "Message");
    EXPECT_EQ(messages_[0].text, c.message);
    EXPECT_EQ(parts_table.selected(), std::make_pair(0, pc_.shape)) << "its Shape cell";
}

INSTANTIATE_TEST_SUITE_P(
    table, start_refuses_rows_without_extent,
    testing::Values(
        t_outline_case{"flange_of_radius_0", flange_of_radius_0, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        t_outline_case{"flange_of_radius_1e_7", flange_of_radius_1e_7, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        t_outline_case{"flange_of_three_vertices_on_a_level_line", flange_of_three_vertices_on_a_level_line, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        // The disc the circle dialog took at the coordinate bound: its row shows Length and Width
        // 2e+15, which nobody typed; the row and its outline are named, not the Length.
        t_outline_case{"flange_of_radius_1e15", [] { return flange_of_radius("1e15"); }, false,
                       "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape reaches past the largest coordinate "
                       "(1e+15): 2e+15 x 2e+15"}),
    [](const testing::TestParamInfo<t_outline_case>& info) { return std::string(info.param.name); });

// A size typed into a row without an outline is still refused as a size: the Length of 0, its
// cell selected, before a row below whose outline encloses nothing.
TEST_F(start_refuses_outlines, a_typed_size_of_0_is_named_as_the_size)
{
    const fs::path path = file("project.xml");
    {
        std::ofstream out(path, std::ios::binary);
        out << flange_of_radius_0();
    }
    t_parts_list parts;
    t_refused_value refused;
    ASSERT_TRUE(import_parts_file(parts, path.string(), &refused)) << refused_value_place(refused);
    t_memory_table parts_table{50, 11};
    load_parts_rows(parts_table, pc_, parts);
    const int typed_row = parts.count();  // the first row below the file's
    ASSERT_GT(parts_table.row_count(), typed_row);
    ASSERT_EQ(parts_table.shape(typed_row), nullptr);
    parts_table.set_cell(typed_row, pc_.length, "0");
    parts_table.set_cell(typed_row, pc_.width, "10");
    parts_table.set_cell(typed_row, pc_.quantity, "1");
    // Start meets the typed row after the Flange: the Flange's outline speaks first.
    EXPECT_FALSE(validate_parts_rows(parts_table, pc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area");
    // With the Flange's outline gone, its row is a rectangle of its sizes (0 long): a size again.
    parts_table.set_shape(0, nullptr);
    messages_.clear();
    EXPECT_FALSE(validate_parts_rows(parts_table, pc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number: PIECES| Length: 0");
    EXPECT_EQ(parts_table.selected(), std::make_pair(0, pc_.length));
    parts_table.set_cell(0, pc_.length, "120");
    parts_table.set_cell(0, pc_.width, "120");
    messages_.clear();
    EXPECT_FALSE(validate_parts_rows(parts_table, pc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number: PIECES| Length: 0");
    EXPECT_EQ(parts_table.selected(), std::make_pair(typed_row, pc_.length)) << "the typed row's Length";
}

// The row faults in the window's language: each has its text in the catalogue, as the shape
// bound has, so a German window names a refused row in German (Start and the stock auto-save
// alike), where it named it in English words.
struct t_worded_fault_case {
    const char* name;
    std::string (*project)();
    bool stock;                 // a stock row, refused by validate_stock_outlines; else a parts row
                                // refused by validate_parts_rows (its sizes, then its outline)
    const char* german;
};

void PrintTo(const t_worded_fault_case& c, std::ostream* out) { *out << c.name; }

class start_words_the_fault : public outline_checks, public testing::WithParamInterface<t_worded_fault_case> {
protected:
    void TearDown() override { set_language("English"); }
};

TEST_P(start_words_the_fault, in_the_language_of_the_window)
{
    const t_worded_fault_case& c = GetParam();
    t_memory_table parts_table{50, 11};
    t_memory_table stock_table{50, 9};
    ASSERT_NO_FATAL_FAILURE(load_rows(c.project(), parts_table, stock_table));
    set_language("English");
    set_language("German");
    EXPECT_FALSE(c.stock ? validate_stock_outlines(stock_table, sc_) : validate_parts_rows(parts_table, pc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, c.german);
}

INSTANTIATE_TEST_SUITE_P(
    table, start_words_the_fault,
    testing::Values(
        t_worded_fault_case{"hole_outside", sheet_hole_beside, true,
                            "Ungültige Zahl: LAGER| Form: Zeile 1 \"Sheet 1000 x 600\": Ein Loch liegt außerhalb "
                            "der Form oder über ihrem Rand: 1/1"},
        t_worded_fault_case{"no_area", flange_of_radius_0, false,
                            "Ungültige Zahl: TEILE| Form: Zeile 1 \"Flange\": Die Form umschließt keine Fläche"},
        t_worded_fault_case{"past_the_bound", [] { return flange_of_radius("1e15"); }, false,
                            "Ungültige Zahl: TEILE| Form: Zeile 1 \"Flange\": Die Form reicht über die größte "
                            "Koordinate hinaus (1e+15): 2e+15 x 2e+15"}),
    [](const testing::TestParamInfo<t_worded_fault_case>& info) { return std::string(info.param.name); });

}  // namespace
