// What the user's edits of the grids decide: the check of one edited cell, the truth cells'
// toggles, the rows written from drawn shapes and the pieces that belong to a parts row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/column_settings.h"
#include "tests/core/geometry_test_shapes.h"
#include "tests/windows/grids/rows/drawn_contours.h"
#include "tests/windows/grids/rows/memory_table.h"
#include "ui_texts/language.h"
#include "windows/grids/rows/grid_edit.h"

namespace {

// The column numbers come from the program's defaults, so the cases name columns by field and
// follow a change of the default order.
t_column_settings default_columns()
{
    t_column_settings columns;
    set_default_columns(columns);
    return columns;
}

// Filled during static initialisation, which runs in order of definition within a file. The
// drawn-shape columns further down are copied from k_parts and must stay below it.
const t_part_columns k_parts = default_columns().parts_columns;
const t_stock_columns k_stock = default_columns().stock_columns;

enum class t_grid { parts, stock };

// One typed text for one column of one grid. The precision is the lower limit for lengths and
// widths, and valid is the answer expected from the check.
struct t_edit_case {
    const char* name;
    t_grid grid;
    int column;
    const char* typed;
    double precision;
    bool valid;
};

class edit_check : public testing::TestWithParam<t_edit_case> {};

}  // namespace

TEST_P(edit_check, takes_or_refuses_the_typed_text)
{
    const t_edit_case& c = GetParam();
    // The two grids number their columns independently, so a column is only meaningful together
    // with the grid's own set of columns and its own check.
    const bool valid = c.grid == t_grid::parts ? part_edit_is_valid(k_parts, c.column, c.typed, c.precision)
                                               : stock_edit_is_valid(k_stock, c.column, c.typed, c.precision);
    EXPECT_EQ(valid, c.valid);
}

// Quantities are tested on both sides of the 32-bit limit: 2147483647 passes and 2147483648 fails.
// 4294967297 is 2^32 + 1, which would wrap to a valid-looking 1 if it were cut to 32 bits before
// the check. A length of 0.9999995 passes at precision 1 because it is only 0.0000005 short, while
// 0.5 does not. Infinity and not-a-number are refused as prices, although the standard number
// parsers read both words.
INSTANTIATE_TEST_SUITE_P(
    cases, edit_check,
    testing::Values(
        t_edit_case{"quantity_text", t_grid::parts, k_parts.quantity, "abc", 0.0, false},
        // The edit check takes a sign and leading blanks; validation refuses them later.
        t_edit_case{"quantity_with_sign", t_grid::parts, k_parts.quantity, "+2", 0.0, true},
        t_edit_case{"quantity_leading_blank", t_grid::parts, k_parts.quantity, " 3", 0.0, true},
        t_edit_case{"quantity_zero", t_grid::parts, k_parts.quantity, "0", 0.0, false},
        t_edit_case{"quantity_decimal", t_grid::parts, k_parts.quantity, "1.5", 0.0, false},
        t_edit_case{"quantity_beyond_32_bits", t_grid::parts, k_parts.quantity, "4294967297", 0.0, false},
        t_edit_case{"quantity_beyond_int32", t_grid::parts, k_parts.quantity, "2147483648", 0.0, false},
        t_edit_case{"quantity_largest_int32", t_grid::parts, k_parts.quantity, "2147483647", 0.0, true},
        t_edit_case{"quantity_cleared", t_grid::parts, k_parts.quantity, "", 0.0, true},
        t_edit_case{"quantity_blank", t_grid::parts, k_parts.quantity, "  ", 0.0, true},
        t_edit_case{"length_zero_with_precision_zero", t_grid::parts, k_parts.length, "0", 0.0, true},
        t_edit_case{"length_below_precision", t_grid::parts, k_parts.length, "0.5", 1.0, false},
        t_edit_case{"length_at_precision", t_grid::parts, k_parts.length, "1", 1.0, true},
        t_edit_case{"length_within_tolerance", t_grid::parts, k_parts.length, "0.9999995", 1.0, true},
        t_edit_case{"width_fraction", t_grid::parts, k_parts.width, "1 1/2", 1.0, true},
        t_edit_case{"width_fraction_below", t_grid::parts, k_parts.width, "1/2", 1.0, false},
        t_edit_case{"width_negative", t_grid::parts, k_parts.width, "-5", 0.0, false},
        t_edit_case{"width_text", t_grid::parts, k_parts.width, "12x", 0.0, false},
        t_edit_case{"width_zero_denominator", t_grid::parts, k_parts.width, "1/0", 0.0, false},
        // The rectangle a row stands for reaches no farther than the largest coordinate a file holds.
        t_edit_case{"length_at_the_largest_coordinate", t_grid::parts, k_parts.length, "1e15", 0.0, true},
        t_edit_case{"length_beyond_the_largest_coordinate", t_grid::parts, k_parts.length, "2e15", 0.0, false},
        t_edit_case{"width_of_1e300", t_grid::parts, k_parts.width, "1e300", 0.0, false},
        t_edit_case{"stock_width_beyond_the_largest_coordinate", t_grid::stock, k_stock.width, "1000000000000001", 0.0,
                    false},
        t_edit_case{"material_any_text", t_grid::parts, k_parts.material, "abc", 0.0, true},
        t_edit_case{"stock_length_text", t_grid::stock, k_stock.length, "abc", 0.0, false},
        t_edit_case{"stock_quantity_zero", t_grid::stock, k_stock.quantity, "0", 0.0, false},
        t_edit_case{"price_decimal", t_grid::stock, k_stock.price, "2.5", 0.0, true},
        t_edit_case{"price_zero", t_grid::stock, k_stock.price, "0", 0.0, true},
        t_edit_case{"price_negative", t_grid::stock, k_stock.price, "-1", 0.0, false},
        t_edit_case{"price_text", t_grid::stock, k_stock.price, "abc", 0.0, false},
        t_edit_case{"price_infinite", t_grid::stock, k_stock.price, "inf", 0.0, false},
        t_edit_case{"price_not_a_number", t_grid::stock, k_stock.price, "nan", 0.0, false},
        t_edit_case{"priority_zero", t_grid::stock, k_stock.priority, "0", 0.0, true},
        t_edit_case{"priority_negative", t_grid::stock, k_stock.priority, "-1", 0.0, false},
        t_edit_case{"priority_decimal", t_grid::stock, k_stock.priority, "2.5", 0.0, false},
        t_edit_case{"priority_beyond_32_bits", t_grid::stock, k_stock.priority, "4294967297", 0.0, false},
        t_edit_case{"stock_label_any_text", t_grid::stock, k_stock.label, "-1", 0.0, true}),
    [](const testing::TestParamInfo<t_edit_case>& info) { return info.param.name; });

// The blank and TAB after the typed text are trimmed from the message. The language is set first
// because the wording depends on it.
TEST(edit_check, message_has_no_blank_after_the_colon)
{
    set_language("English");
    EXPECT_EQ(invalid_edit_message("abc \t"), "Invalid number:abc");
}

// The last argument is the text the cell held before the edit. Even a single blank counts as an
// old size, but an empty cell does not, so filling in a size for the first time keeps the shape.
TEST(edit_check, a_new_size_drops_the_shape_only_over_an_old_size)
{
    EXPECT_TRUE(edit_drops_shape(k_parts.length, k_parts.width, k_parts.length, "100"));
    EXPECT_TRUE(edit_drops_shape(k_parts.length, k_parts.width, k_parts.width, " "));
    EXPECT_FALSE(edit_drops_shape(k_parts.length, k_parts.width, k_parts.length, ""));
    EXPECT_FALSE(edit_drops_shape(k_parts.length, k_parts.width, k_parts.quantity, "100"));
    // All three column numbers are -1 here. Comparing them alone would find a match, so a missing
    // column has to be ruled out as well.
    EXPECT_FALSE(edit_drops_shape(-1, -1, -1, "100")) << "no such columns";
}

TEST(truth_cells, use_it_toggles_text_and_row_colour)
{
    t_memory_table table(1, 11);
    // Empty and "0" read as false; "1", "1 " and even "x" read as true. Switching off writes an
    // empty text, not "0", and turns the row grey, while switching on writes "1" and restores the
    // normal colour.
    const struct {
        const char* before;
        const char* after;
        t_row_colour colour;
    } steps[] = {{"1", "", t_row_colour::grey},
                 {"", "1", t_row_colour::normal},
                 {"0", "1", t_row_colour::normal},
                 {"1 ", "", t_row_colour::grey},
                 {"x", "", t_row_colour::grey}};
    for (const auto& step : steps) {
        table.set_cell(0, k_parts.use_it, step.before);
        toggle_use_it_row(table, 0, k_parts.use_it);
        EXPECT_EQ(table.cell(0, k_parts.use_it), step.after) << step.before;
        EXPECT_EQ(table.colour(0), step.colour) << step.before;
    }
    table.set_cell(0, k_parts.mirroring, "");
    // The return value is the new state: the empty cell becomes "1" and gives true, and the second
    // call empties it again and gives false.
    EXPECT_TRUE(toggle_truth_cell(table, 0, k_parts.mirroring));
    EXPECT_EQ(table.cell(0, k_parts.mirroring), "1");
    EXPECT_FALSE(toggle_truth_cell(table, 0, k_parts.mirroring));
    EXPECT_EQ(table.cell(0, k_parts.mirroring), "");
}

namespace {

const t_drawn_shape_columns k_drawn{k_parts.length, k_parts.width, k_parts.quantity, k_parts.use_it};

}  // namespace

// Two outlines drawn for row 5 of 6 rows: row 5 and a new row 6 in use.
TEST(drawn_shapes, two_outlines_fill_the_row_and_a_new_one)
{
    // The second rectangle starts at x = 200, beyond the right edge of the first at x = 100.
    // Neither contains the other, so both count as outer contours and become two parts.
    t_contour_set contours =
        contours_of({rectangle_shape(0, 0, 100, 50), rectangle_shape(200, 0, 123.456789, 40)});
    ASSERT_EQ(contours.count_outer_contours(), 2);
    t_memory_table table(6, 11);
    // These cells are filled beforehand to show what the drawing replaces: the old length 1 gives
    // way to 100, while the quantity 7 and the material stay.
    table.set_cell(5, k_parts.quantity, "7");
    table.set_cell(5, k_parts.material, "oak");
    table.set_cell(5, k_parts.length, "1");
    // The first part goes to row 5, the last one, and the second needs a row 6 that does not exist
    // yet, so one is appended. Having no quantity of its own, it gets 1 and is marked as in use.
    write_drawn_parts(table, k_drawn, 5, take_drawn_parts(contours), false);
    ASSERT_EQ(table.row_count(), 7);
    EXPECT_EQ(table.cell(5, k_parts.length), "100");
    EXPECT_EQ(table.cell(5, k_parts.width), "50");
    EXPECT_EQ(table.cell(5, k_parts.quantity), "7") << "a quantity stays";
    EXPECT_EQ(table.cell(5, k_parts.material), "oak");
    EXPECT_EQ(table.cell(6, k_parts.length), "123.457") << "%g: six significant digits";
    EXPECT_EQ(table.cell(6, k_parts.width), "40");
    EXPECT_EQ(table.cell(6, k_parts.quantity), "1");
    EXPECT_EQ(table.cell(6, k_parts.use_it), "1");
    // Asserted so that the shape of row 6 is not read through a null pointer below.
    ASSERT_NE(table.shape(5), nullptr);
    ASSERT_NE(table.shape(6), nullptr);
    EXPECT_EQ(table.shape(6)->hole_count(), 0u);
}

TEST(drawn_shapes, one_outline_with_two_holes_is_one_part)
{
    // The square from 10 to 20 and the circle of radius 5 around (60, 25) both lie within the 100
    // by 50 rectangle, so they are its holes. Only the outer contour makes a part: the row count
    // stays 6 and the length is 100.
    t_contour_set contours = contours_of(
        {rectangle_shape(0, 0, 100, 50), rectangle_shape(10, 10, 10, 10), circle_shape(60, 25, 5)});
    EXPECT_EQ(contours.count_outer_contours(), 1);
    t_memory_table table(6, 11);
    write_drawn_parts(table, k_drawn, 5, take_drawn_parts(contours), false);
    EXPECT_EQ(table.row_count(), 6);
    ASSERT_NE(table.shape(5), nullptr);
    EXPECT_EQ(table.shape(5)->hole_count(), 2u);
    EXPECT_EQ(table.cell(5, k_parts.length), "100");
}

TEST(drawn_shapes, a_circle_gives_its_diameter)
{
    // The size is that of the shape's bounding box, so a radius of 12.5 gives 25 for both length
    // and width.
    t_contour_set contours = contours_of({circle_shape(0, 0, 12.5)});
    t_memory_table table(1, 11);
    write_drawn_parts(table, k_drawn, 0, take_drawn_parts(contours), false);
    EXPECT_EQ(table.cell(0, k_parts.length), "25");
    EXPECT_EQ(table.cell(0, k_parts.width), "25");
}

// Pieces carry the index of their part among the filled rows, not the row number.
TEST(placed_part_colours, follow_the_rows_index_among_filled_rows)
{
    // Rows 0, 2 and 4 have both sizes and become parts 0, 1 and 2. Row 1 is empty, row 3 lacks a
    // width and row 9 is beyond the table's five rows, so each of these gives -1.
    t_memory_table table(5, 11);
    for (const int row : {0, 2, 4}) {
        table.set_cell(row, k_parts.length, "10");
        table.set_cell(row, k_parts.width, "10");
    }
    table.set_cell(3, k_parts.length, "10");  // no width: no part
    EXPECT_EQ(part_index_of_row(table, k_parts, 0), 0);
    EXPECT_EQ(part_index_of_row(table, k_parts, 2), 1);
    EXPECT_EQ(part_index_of_row(table, k_parts, 4), 2);
    EXPECT_EQ(part_index_of_row(table, k_parts, 1), -1);
    EXPECT_EQ(part_index_of_row(table, k_parts, 3), -1);
    EXPECT_EQ(part_index_of_row(table, k_parts, 9), -1);

    t_nested_sheet_list nested(1);
    nested[0].pieces.resize(3);
    nested[0].pieces[0].index = 0;
    nested[0].pieces[1].index = 1;
    nested[0].pieces[2].index = 2;
    // These pieces name their part in row_index, the nested ones in index. Both hold the part's
    // position among the filled rows and are compared with the same number.
    t_rectangular_sheet_list rectangular(1);
    rectangular[0].pieces.resize(2);
    rectangular[0].pieces[0].row_index = 1;
    rectangular[0].pieces[1].row_index = 2;
    // Row 2 is part 1, so the pieces numbered 1 turn 0x0000FF in both lists and the others stay
    // white.
    recolour_placed_parts(nested, rectangular, part_index_of_row(table, k_parts, 2), 0x0000FF);
    EXPECT_EQ(nested[0].pieces[0].color, 0xFFFFFF);
    EXPECT_EQ(nested[0].pieces[1].color, 0x0000FF);
    EXPECT_EQ(nested[0].pieces[2].color, 0xFFFFFF) << "the row number 2 is not the part index";
    EXPECT_EQ(rectangular[0].pieces[0].color, 0x0000FF);
    EXPECT_EQ(rectangular[0].pieces[1].color, 0xFFFFFF);
    // A row that is no part passes its -1 straight on, so the recolouring has to accept it and
    // leave the pieces as they are.
    recolour_placed_parts(nested, rectangular, -1, 0);
    EXPECT_EQ(nested[0].pieces[0].color, 0xFFFFFF) << "no part, no piece";
}
