// The clipboard text of grid cells: what Copy puts out of a selection and where Paste puts
// lines and TAB-separated pieces.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/windows/grids/rows/memory_table.h"
#include "windows/grids/rows/grid_clipboard.h"

namespace {

// One selection and the text it gives. The pairs are row and column; they go into a set, so their
// order here has no effect on the result.
struct t_copy_case {
    const char* name;
    std::vector<std::pair<int, int>> selected;
    const char* expected;
};

class copy_selection : public testing::TestWithParam<t_copy_case> {};

}  // namespace

TEST_P(copy_selection, joins_cells_by_tab_and_rows_by_line_feed)
{
    // Row 1 holds text but is selected in only one of the cases. In "two_rows" it must add neither
    // its text nor a blank line between A and C.
    t_memory_table table(3, 4);
    table.set_cell(0, 1, "A");
    table.set_cell(0, 3, "B");
    table.set_cell(2, 2, "C");
    table.set_cell(1, 0, "not selected");
    const std::set<std::pair<int, int>> selected(GetParam().selected.begin(), GetParam().selected.end());
    // The selection is passed as a question about each cell, so it need not be a rectangle. In row
    // 0 with columns 1 and 3 selected, column 2 adds no TAB: the text is "A\tB", not "A\t\tB".
    const std::string text =
        selected_cells_text(table, [&](int row, int column) { return selected.count({row, column}) != 0; });
    EXPECT_EQ(text, GetParam().expected);
}

// A selected empty cell still counts as a piece: columns 1 to 3 of row 0 give "A\t\tB". Once there
// is text, a selected row without any still gets its line, so rows 0, 1 and 2 give "A\n\nC".
INSTANTIATE_TEST_SUITE_P(
    cases, copy_selection,
    testing::Values(t_copy_case{"two_rows", {{0, 1}, {0, 3}, {2, 2}}, "A\tB\nC"},
                    // The text is still empty when row 2 is reached: no line feed before C.
                    t_copy_case{"empty_first_cell", {{0, 2}, {2, 2}}, "C"},
                    t_copy_case{"empty_cell_between", {{0, 1}, {0, 2}, {0, 3}}, "A\t\tB"},
                    t_copy_case{"empty_cell_on_a_later_row", {{0, 1}, {1, 1}, {2, 2}}, "A\n\nC"},
                    t_copy_case{"nothing_selected", {}, ""}),
    [](const testing::TestParamInfo<t_copy_case>& info) { return info.param.name; });

// The Color cell shows a part's colour as its background and holds no text: a copy carries
// the colours of the copied Color cells beside the text, one entry per line of the text.
namespace {

constexpr int k_colour = 2;

// The piece in an expected colour is the position among the copied pieces of its line, counted
// from 0, not the grid column. With columns 1 and 2 copied, the Color cell in column 2 is piece 1.
// An entry left at its defaults stands for a line without a Color cell.
struct t_copied_colours_case {
    const char* name;
    std::vector<std::pair<int, int>> selected;
    const char* text;
    std::vector<t_line_colour> colours;
};

class copied_colours : public testing::TestWithParam<t_copied_colours_case> {};

}  // namespace

TEST_P(copied_colours, follow_the_lines_of_the_text)
{
    // Rows 0 and 2 hold parts; row 1 is empty but for its colour.
    t_memory_table table(3, 4);
    for (int row : {0, 2}) {
        table.set_cell(row, 0, "L" + std::to_string(row));
        table.set_cell(row, 1, "W" + std::to_string(row));
        table.set_cell(row, 3, "1");
    }
    // Rows 0, 1 and 2 get 0x10, 0x20 and 0x30, so each expected colour names the row it came from.
    for (int row = 0; row < 3; ++row)
        table.set_background(row, k_colour, 0x000010 * (row + 1));
    const std::set<std::pair<int, int>> selected(GetParam().selected.begin(), GetParam().selected.end());
    const auto is_selected = [&](int row, int column) { return selected.count({row, column}) != 0; };
    EXPECT_EQ(selected_cells_text(table, is_selected), GetParam().text);
    const std::vector<t_line_colour> colours = selected_cells_colours(table, is_selected, k_colour);
    EXPECT_EQ(colours, GetParam().colours);
    // The colours must survive being written as text and read back, including the entries for
    // lines without a colour.
    EXPECT_EQ(line_colours_of(line_colours_text(colours)), colours) << "through the clipboard's record";
    EXPECT_TRUE(selected_cells_colours(table, is_selected, -1).empty()) << "a grid without a Color column";
}

INSTANTIATE_TEST_SUITE_P(
    cases, copied_colours,
    testing::Values(
        t_copied_colours_case{"whole_rows",
                              {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}},
                              "L0\tW0\t\t1\nL2\tW2\t\t1",
                              {{.piece = 2, .colour = 0x10}, {.piece = 2, .colour = 0x30}}},
        t_copied_colours_case{"sizes_only", {{0, 0}, {0, 1}, {2, 1}}, "L0\tW0\nW2", {{}, {}}},
        t_copied_colours_case{"an_empty_row_between",
                              {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}},
                              "W0\t\n\t\nW2",
                              {{.piece = 1, .colour = 0x10}, {.piece = 1, .colour = 0x20}, {}}},
        // Row 1 adds nothing to the still empty text: row 2's cells fill the first line, and
        // row 1's colour goes with none.
        t_copied_colours_case{"an_empty_first_line", {{1, 2}, {2, 0}}, "L2", {{}}},
        t_copied_colours_case{"nothing_selected", {}, "", {}}),
    [](const testing::TestParamInfo<t_copied_colours_case>& info) { return info.param.name; });

// A record not of the program's form, or of other lines than the pasted text's, colours
// nothing.
TEST(copied_colours, a_record_of_other_lines_or_form_colours_nothing)
{
    // A line of the record is either empty or a piece and a colour parted by one blank, and each
    // line ends with a line feed. The cases break this by a missing colour, a sign, a third
    // number, a leading blank or no final line feed; 16777216 is one above the largest colour,
    // 0xFFFFFF. One bad line empties the whole result.
    for (const char* record :
         {"x\n", "1\n", "1 \n", "-1 5\n", "1 16777216\n", "1 -5\n", "1 5 6\n", " 1 5\n", "1 5"})
        EXPECT_TRUE(line_colours_of(record).empty()) << '"' << record << '"';
    EXPECT_EQ(line_colours_of("\n2 255\n").size(), 2u);

    const t_pasted_part_columns columns{.length = 0, .width = 1, .colour = k_colour};
    t_memory_table table(2, 4);
    table.set_background(0, k_colour, 0x10);
    // The text is one line and the record has two, so none of its colours is used. The Color cell
    // does not keep its old 0x10 either but turns white.
    paste_text_into_cells(table, 0, 0, "5\t6\t", -1, columns, line_colours_of("\n2 255\n"));
    EXPECT_EQ(table.background(0, k_colour), 0xFFFFFF) << "two lines of colours for one of text";
    // Pasting starts at column 1, so piece 2 would land in column 3, which is not the Color
    // column. The same record pasted from column 0 below puts piece 2 in column 2, and 255 is
    // taken.
    paste_text_into_cells(table, 1, 1, "5\t6\t", -1, columns, line_colours_of("2 255\n"));
    EXPECT_EQ(table.background(1, k_colour), 0xFFFFFF) << "pasted a column off, the colour lands in none";
    paste_text_into_cells(table, 0, 0, "5\t6\t", -1, columns, line_colours_of("2 255\n"));
    EXPECT_EQ(table.background(0, k_colour), 255);
}

namespace {

constexpr int k_use_it = 3;

// The row and column are the cursor cell where pasting starts, -1 meaning that there is none. Only
// the listed cells are compared afterwards.
struct t_paste_case {
    const char* name;
    int row;
    int column;
    const char* text;
    int rows_after;
    // Expected cells: row, column, text.
    std::vector<std::tuple<int, int, std::string>> cells;
};

class paste_text : public testing::TestWithParam<t_paste_case> {};

}  // namespace

TEST_P(paste_text, fills_rows_from_the_cursor)
{
    const t_paste_case& c = GetParam();
    t_memory_table table(3, 4);
    // Each row starts with "old" in column 2 and a mark in the last column, so a cell the paste
    // leaves alone can be told from one it empties.
    for (int row = 0; row < 3; ++row) {
        table.set_cell(row, 2, "old");
        table.set_cell(row, k_use_it, "1");
    }
    paste_text_into_cells(table, c.row, c.column, c.text, k_use_it);
    EXPECT_EQ(table.row_count(), c.rows_after);
    for (const auto& [row, column, text] : c.cells)
        EXPECT_EQ(table.cell(row, column), text) << row << "," << column;
}

// Pasting from row 2 of 3 with three lines fills rows 2, 3 and 4, hence five rows after. An empty
// piece between two TABs empties its cell, while a TAB at the end of a line starts no further
// piece, so "old" stays. With four columns, a paste at column 2 has room for two pieces and drops
// the rest.
INSTANTIATE_TEST_SUITE_P(
    cases, paste_text,
    testing::Values(
        // Three lines at the last row: two rows appended, each in use.
        t_paste_case{"appends_rows_in_use", 2, 0, "a\tb\nc\td\ne\tf", 5,
                     {{2, 0, "a"}, {2, 1, "b"}, {2, 2, "old"}, {3, 0, "c"}, {4, 1, "f"}, {3, k_use_it, "1"},
                      {4, k_use_it, "1"}, {4, 2, ""}}},
        t_paste_case{"crlf_keeps_the_cr", 0, 0, "x\r\ny", 3, {{0, 0, "x\r"}, {1, 0, "y"}}},
        t_paste_case{"cr_alone_ends_lines", 0, 0, "x\ry", 3, {{0, 0, "x"}, {1, 0, "y"}}},
        t_paste_case{"empty_lines_use_no_row", 1, 0, "a\n\n\nb\n", 3, {{1, 0, "a"}, {2, 0, "b"}}},
        t_paste_case{"empty_piece_empties_its_cell", 0, 1, "a\t\tb", 3, {{0, 1, "a"}, {0, 2, ""}, {0, 3, "b"}}},
        t_paste_case{"trailing_tab_adds_no_cell", 0, 1, "a\t", 3, {{0, 1, "a"}, {0, 2, "old"}}},
        t_paste_case{"pieces_beyond_the_last_column_dropped", 0, 2, "a\tb\tc\td", 3, {{0, 2, "a"}, {0, 3, "b"}}},
        t_paste_case{"no_cursor_cell", -1, -1, "a\tb", 3, {{0, 0, ""}, {0, 2, "old"}}}),
    [](const testing::TestParamInfo<t_paste_case>& info) { return info.param.name; });

// The -1 says that the table has no column to mark, so an appended row holds just the pasted piece
// and its other cell stays empty.
TEST(paste_text, rows_appended_without_a_marked_column_stay_empty)
{
    t_memory_table table(1, 2);
    paste_text_into_cells(table, 0, 1, "a\nb", -1);
    ASSERT_EQ(table.row_count(), 2);
    EXPECT_EQ(table.cell(1, 0), "");
    EXPECT_EQ(table.cell(1, 1), "b");
}

// The rows already there carry no mark at first, so a mark in row 1 could only come from touching
// more than the appended row.
TEST(append_marked_row, marks_only_the_new_row)
{
    t_memory_table table(2, 4);
    append_marked_row(table, k_use_it);
    ASSERT_EQ(table.row_count(), 3);
    EXPECT_EQ(table.cell(2, k_use_it), "1");
    EXPECT_EQ(table.cell(1, k_use_it), "");
}
