// The arithmetic of a grid printout: scale and margin, rows to pages, content rows, and the
// shrinking of a page that is too wide or too tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "windows/grids/rows/grid_print_layout.h"

namespace {

// Pins down the numbers behind a printed grid, without a printer or a window. The geometry tests
// derive scale, margin and header height from page size and resolution. A table of row heights,
// already in printed pixels, then goes through one parameterised body that compares the pages with
// the listed ones and checks rules common to the cases. The last tests look for the final row
// worth printing, in cells served by callbacks, and fit an oversized table to its page. The tests
// share no state and can run in any order.
struct t_page_case {
    const char* name;
    std::vector<int> heights;  // printed row heights
    int header;
    // Limit for the header and the rows together, since the sum checked against it starts at the
    // header height.
    int usable;
    std::vector<std::pair<int, int>> pages;  // first and last row of each page
};

class pages_of_rows : public testing::TestWithParam<t_page_case> {};

std::vector<int> repeated(int count, int height)
{
    // Parentheses pick the count-and-value constructor; braces would ask for a list of two
    // heights.
    return std::vector<int>(static_cast<std::size_t>(count), height);
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b)
{
    // Taking the first list by value keeps the inserted range separate from the list that grows,
    // even if a caller passes the same vector twice.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(print_geometry, a_600_dpi_page_from_a_96_dpi_screen)
{
    // Scale is 600 / 96 = 6.25, the margin a hundredth of the page height (3000 / 100 = 30), the
    // usable height 3000 - 2 × 30 = 2940 and the header 20 × 6.25 = 125.
    const t_print_geometry g = print_geometry(2100, 3000, 600, 96, 20);
    EXPECT_FLOAT_EQ(g.scale, 6.25F);
    EXPECT_EQ(g.margin, 30);
    EXPECT_EQ(g.usable_height, 2940);
    EXPECT_EQ(g.header_height, 125);
    EXPECT_EQ(printed_size(20, g.scale), 125) << "a 20-pixel row prints 125 pixels high";
    EXPECT_EQ(printed_size(0, g.scale), 0) << "a hidden row takes no room";
    EXPECT_EQ(printed_size(3, 2.5F), 7) << "truncated, not rounded";
}

TEST(print_geometry, an_unknown_screen_resolution_prints_at_screen_size)
{
    EXPECT_FLOAT_EQ(print_geometry(800, 1000, 300, 0, 20).scale, 1.0F);
    // 1050 / 100 = 10.5 becomes 10; the width of 800 would have given 8.
    EXPECT_EQ(print_geometry(800, 1050, 300, 0, 20).margin, 10) << "the margin is truncated";
}

TEST_P(pages_of_rows, divide_in_order_without_gaps_or_repeats)
{
    const t_page_case& c = GetParam();
    const std::vector<t_print_page> pages = divide_rows_into_pages(c.heights, c.header, c.usable);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same p.
    ASSERT_EQ(pages.size(), c.pages.size());
    int next = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].first_row, c.pages[p].first) << "page " << p + 1;
        EXPECT_EQ(pages[p].last_row, c.pages[p].second) << "page " << p + 1;
        EXPECT_EQ(pages[p].first_row, next) << "every row once, in order";
        next = pages[p].last_row + 1;
        // The header is counted on every page, not just the first: rows 88 to 99 of the first case
        // end at 125 + 12 × 125 = 1625.
        int bottom = c.header;
        for (int r = pages[p].first_row; r <= pages[p].last_row; ++r)
            bottom += c.heights[static_cast<std::size_t>(r)];
        EXPECT_EQ(pages[p].bottom, bottom);
        // Only a row alone on its page (rows of height 0 aside) may overfill it.
        const bool alone = bottom - c.heights[static_cast<std::size_t>(pages[p].last_row)] == c.header;
        EXPECT_TRUE(bottom <= c.usable || alone);
    }
    // Catches rows dropped after the last page; with no rows and no pages both sides are 0.
    EXPECT_EQ(next, static_cast<int>(c.heights.size()));
}

// Hidden rows stay with the page before the next visible row that fits: 100 + 3 × 300 = 1000 fills
// page one, so row 3 opens the second, which ends at 100 + 300 + 0 + 300 = 700.
INSTANTIATE_TEST_SUITE_P(
    cases, pages_of_rows,
    testing::Values(
        // 125 + 22 × 125 = 2875 fits 2940; a 23rd row would not.
        t_page_case{"hundred_rows_of_125", repeated(100, 125), 125, 2940,
                    {{0, 21}, {22, 43}, {44, 65}, {66, 87}, {88, 99}}},
        t_page_case{"a_row_that_ends_exactly_at_the_usable_height", repeated(3, 100), 100, 300, {{0, 1}, {2, 2}}},
        t_page_case{"a_row_taller_than_the_page_prints_alone",
                    joined(joined(repeated(2, 100), {5000}), repeated(2, 100)), 100, 1000,
                    {{0, 1}, {2, 2}, {3, 4}}},
        t_page_case{"a_tall_first_row", joined({5000}, repeated(1, 100)), 100, 1000, {{0, 0}, {1, 1}}},
        t_page_case{"hidden_rows_take_no_room", joined(joined(repeated(4, 300), repeated(5, 0)), repeated(1, 300)),
                    100, 1000, {{0, 2}, {3, 9}}},
        t_page_case{"rows_of_height_0_before_a_tall_row", joined(repeated(2, 0), {5000}), 100, 1000, {{0, 2}}},
        t_page_case{"no_rows_no_pages", {}, 100, 1000, {}}),
    [](const testing::TestParamInfo<t_page_case>& info) { return info.param.name; });

namespace {

// A grid in memory: texts by (row, column), check-box columns.
t_print_cells cells_of(int rows, int columns, std::map<std::pair<int, int>, std::string> texts,
                       std::vector<int> check_box_columns = {})
{
    t_print_cells cells;
    cells.rows = rows;
    cells.columns = columns;
    // Captured by copy, since the callback outlives this function's parameters.
    cells.is_check_box = [check_box_columns](int, int column) {
        return std::find(check_box_columns.begin(), check_box_columns.end(), column) != check_box_columns.end();
    };
    cells.value = [texts = std::move(texts)](int row, int column) {
        const auto found = texts.find({row, column});
        // A missing entry reads as an empty cell, so a case lists only its filled cells.
        return found == texts.end() ? std::string() : found->second;
    };
    return cells;
}

}  // namespace

TEST(last_content_row, trailing_empty_blank_and_check_box_only_rows_do_not_count)
{
    EXPECT_EQ(last_content_row(cells_of(50, 4, {{{0, 1}, "120"}, {{3, 0}, "a"}})), 3);
    EXPECT_EQ(last_content_row(cells_of(50, 4, {{{0, 1}, "120"}, {{7, 2}, "  \t\n"}})), 0) << "white space only";
    // Row 9 has text only in check-box column 3, so the answer falls back to row 2.
    EXPECT_EQ(last_content_row(cells_of(50, 4, {{{2, 1}, "120"}, {{9, 3}, "1"}}, {3})), 2) << "a ticked check box";
    EXPECT_EQ(last_content_row(cells_of(50, 4, {{{2, 3}, "1"}}, {3})), -1);
    EXPECT_EQ(last_content_row(cells_of(50, 4, {})), -1);
    EXPECT_EQ(last_content_row(cells_of(0, 0, {})), -1);
    EXPECT_EQ(last_content_row(cells_of(5, 2, {{{4, 1}, " x "}})), 4) << "the last row of the grid";
}

// The width is given before scaling, the height as already printed: 400 × 2 = 800 and 900 both fit
// in 980.
TEST(fitted_print_scale, keeps_the_scale_while_the_table_fits_and_shrinks_in_proportion_otherwise)
{
    // Page 1000 × 1000, margin 10: room 980 both ways.
    EXPECT_FLOAT_EQ(fitted_print_scale(2.0F, 400, 900, 1000, 1000, 10.0F), 2.0F);
    EXPECT_FLOAT_EQ(fitted_print_scale(2.0F, 980, 900, 1000, 1000, 10.0F), 1.0F) << "twice as wide: half";
    EXPECT_FLOAT_EQ(fitted_print_scale(2.0F, 400, 1960, 1000, 1000, 10.0F), 1.0F) << "twice as tall: half";
    // Width needs 980 × 2 / 980 = 2, height 3920 / 980 = 4, so the scale is 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(fitted_print_scale(2.0F, 980, 3920, 1000, 1000, 10.0F), 0.5F) << "the larger factor wins";
    EXPECT_FLOAT_EQ(fitted_print_scale(2.0F, 490, 980, 1000, 1000, 10.0F), 2.0F) << "exactly filled still fits";
}
