// The polygon dialog's vertex table without the toolkit: polygons into rows and rows back into
// polygons (arcs included, the last row's edge running to the first vertex), OK's check, the
// tick cells, the number-pair files and the column widths the layout keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/windows/dialogs/state/numeric_locale_guard.h"
#include "ui_texts/language.h"
#include "core/value_bounds.h"
#include "windows/dialogs/state/vertex_table.h"

namespace {

// Builds a row from literals. The cells left out stay empty, and an empty is_arc cell means a
// straight edge, so row("0", "0") is a plain vertex.
t_vertex_row row(const char* x, const char* y, const char* is_arc = "", const char* clockwise = "",
                 const char* center_x = "", const char* center_y = "")
{
    return t_vertex_row{x, y, is_arc, clockwise, center_x, center_y};
}

// ---- polygon -> rows -> polygon ----

TEST(vertex_rows_of_a_polygon, absent_or_empty_polygon_gives_one_empty_row)
{
    // A null pointer and a polygon without vertices give the same table, one row of six empty
    // cells rather than no row.
    const std::vector<t_vertex_row> one_empty = {t_vertex_row{}};
    EXPECT_EQ(polygon_to_vertex_rows(nullptr), one_empty);
    const t_polygon empty;
    EXPECT_EQ(polygon_to_vertex_rows(&empty), one_empty);
}

// A square whose left edge bulges outwards as a clockwise arc about (-50, 50).
t_polygon square_with_arc()
{
    // Edge i runs from vertex i to vertex i + 1, and the last one back to vertex 0, so edge 3 is
    // the left side from (0, 100) to (0, 0). Its centre is 50 away from both ends in x and in y, a
    // radius of about 70.71. The angles are updated last, once centre, ends and direction are set.
    t_polygon p;
    p.set_rectangle(100.0, 100.0, 0.0, 0.0);  // (0,0) (100,0) (100,100) (0,100)
    t_arc& left = p.edges[3];
    left.is_arc = 1;
    left.direction = 1;
    left.centre = {-50.0, 50.0};
    left.start = p.vertices[3].point();
    left.end = p.vertices[0].point();
    left.radius = std::hypot(50.0, 50.0);
    left.update_angles();
    return p;
}

// A straight edge shows "0" in its is_arc cell and leaves the other arc cells empty; the arc of
// the closing edge stands in the row of the vertex it starts from, the last one.
TEST(vertex_rows_of_a_polygon, shows_each_vertex_and_the_arc_of_its_edge)
{
    const t_polygon p = square_with_arc();
    const std::vector<t_vertex_row> expected = {row("0", "0", "0"), row("100", "0", "0"), row("100", "100", "0"),
                                                row("0", "100", "1", "1", "-50", "50")};
    EXPECT_EQ(polygon_to_vertex_rows(&p), expected);
}

// Numbers keep six significant digits, not a fixed count of decimals: 1234.5678 becomes "1234.57"
// and 12.3456789 becomes "12.3457". The direction is not set here, and the clockwise cell comes
// out empty rather than "0".
TEST(vertex_rows_of_a_polygon, counter_clockwise_arc_leaves_clockwise_empty_and_numbers_are_rounded)
{
    t_polygon p(2);
    p.vertices[0] = {1234.5678, 0.1, 0};
    p.vertices[1] = {-3.0, 12.3456789, 0};
    p.edges[0].is_arc = 1;
    p.edges[0].centre = {0.5, 0.25};
    const std::vector<t_vertex_row> expected = {row("1234.57", "0.1", "1", "", "0.5", "0.25"),
                                                row("-3", "12.3457", "0")};
    EXPECT_EQ(polygon_to_vertex_rows(&p), expected);
}

// The coordinates of this polygon fit in six digits, so the text loses nothing and a tolerance of
// 1e-9 is enough. Polygons with longer numbers come back rounded.
TEST(vertex_table_round_trip, a_polygon_with_an_arc_comes_back_equal)
{
    const t_polygon original = square_with_arc();
    t_polygon back;
    ASSERT_TRUE(vertex_rows_to_polygon(polygon_to_vertex_rows(&original), back));
    EXPECT_TRUE(back.equals(original, 1e-9));
    // No cell holds the sweep, so it has to be worked out again from the centre, the ends and the
    // direction.
    EXPECT_NEAR(back.edges[3].sweep_angle, original.edges[3].sweep_angle, 1e-9);
}

// Seen from the centre (-50, 50), the start (0, 100) lies at (50, 50), which is 45 degrees, and
// the end (0, 0) at (50, -50), which is 315. Clockwise the angle falls from 45 through 0 to 315, a
// sweep of 90.
TEST(vertex_rows_to_polygon_arcs, an_arc_on_the_last_row_runs_to_the_first_vertex)
{
    const std::vector<t_vertex_row> rows = {row("0", "0"), row("100", "0"), row("100", "100"),
                                            row("0", "100", "1", "1", "-50", "50")};
    t_polygon p;
    ASSERT_TRUE(vertex_rows_to_polygon(rows, p));
    ASSERT_EQ(p.count(), 4);
    const t_arc& arc = p.edges[3];
    EXPECT_EQ(arc.is_arc, 1);
    EXPECT_EQ(arc.direction, 1);
    EXPECT_DOUBLE_EQ(arc.start.x, 0.0);
    EXPECT_DOUBLE_EQ(arc.start.y, 100.0);
    EXPECT_DOUBLE_EQ(arc.end.x, 0.0) << "the arc ends at the first row's vertex";
    EXPECT_DOUBLE_EQ(arc.end.y, 0.0);
    EXPECT_NEAR(arc.radius, std::hypot(50.0, 50.0), 1e-12);
    EXPECT_NEAR(arc.start_angle, 45.0, 1e-9);
    EXPECT_NEAR(arc.end_angle, 315.0, 1e-9);
    EXPECT_NEAR(arc.sweep_angle, 90.0, 1e-9) << "clockwise from 45 to 315 degrees";
    // Rows with an empty is_arc cell give straight edges.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.edges[static_cast<std::size_t>(i)].is_arc, 0) << i;
}

// The same ends and centre as the clockwise arc above, but with the clockwise cell empty: the
// angle rises from 45 to 315, so the sweep is 270.
TEST(vertex_rows_to_polygon_arcs, counter_clockwise_takes_the_long_way_round)
{
    const std::vector<t_vertex_row> rows = {row("0", "0"), row("0", "100", "1", "", "-50", "50")};
    t_polygon p;
    ASSERT_TRUE(vertex_rows_to_polygon(rows, p));
    EXPECT_EQ(p.edges[1].direction, 0);
    EXPECT_NEAR(p.edges[1].sweep_angle, 270.0, 1e-9);
}

// What one row's cells make of its vertex and its edge.
struct t_row_case {
    const char* name;
    // Decides the decimal sign that the cells are read with.
    const char* locale;
    t_vertex_row row;  // the first of two rows; the second is (10, 10), straight
    double x;
    double y;
    // Whether the edge ends up as an arc, which is not the same as its cell being ticked: a centre
    // on the vertex leaves it straight.
    bool arc;
    int direction;
    double centre_x;
    double centre_y;
};

class vertex_row_reading : public testing::TestWithParam<t_row_case> {};

// Reads one row through vertex_rows_to_polygon and looks at vertex 0 and edge 0, the edge towards
// the second row's vertex.
TEST_P(vertex_row_reading, gives_the_vertex_and_its_edge)
{
    const t_row_case& c = GetParam();
    // Must be alive while the rows are read, since the numbers follow the locale set on this
    // thread. A machine without the locale skips the case instead of failing it.
    const t_thread_numeric_locale locale(c.locale);
    if (!locale.active())
        GTEST_SKIP() << c.locale << " is not installed";
    // The second row is there because fewer than two vertices are refused.
    const std::vector<t_vertex_row> rows = {c.row, row("10", "10")};
    t_polygon p;
    ASSERT_TRUE(vertex_rows_to_polygon(rows, p));
    ASSERT_EQ(p.count(), 2);
    EXPECT_DOUBLE_EQ(p.vertices[0].x, c.x);
    EXPECT_DOUBLE_EQ(p.vertices[0].y, c.y);
    EXPECT_EQ(p.edges[0].is_arc, c.arc ? 1 : 0);
    EXPECT_EQ(p.edges[0].direction, c.direction);
    EXPECT_DOUBLE_EQ(p.edges[0].centre.x, c.centre_x);
    EXPECT_DOUBLE_EQ(p.edges[0].centre.y, c.centre_y);
    // A centre on its own vertex has a radius of zero and no usable angle; the sweep must stay a
    // finite number even then.
    EXPECT_TRUE(std::isfinite(p.edges[0].sweep_angle));
}

// The conversion is lenient: "12abc" reads as 12 and "abc" as 0, for refusing such cells is the
// work of check_vertex_rows. A straight edge drops its centre cells, so "5", "5" without an arc
// leaves the centre at 0, 0, while an arc with an empty centre x takes 0 for it.
INSTANTIATE_TEST_SUITE_P(
    all, vertex_row_reading,
    testing::Values(
        t_row_case{"straight", "C", row("1.5", "-2"), 1.5, -2.0, false, 0, 0.0, 0.0},
        t_row_case{"is_arc_zero_is_straight", "C", row("1", "2", "0", "1", "5", "5"), 1.0, 2.0, false, 0, 0.0, 0.0},
        t_row_case{"clockwise_ignored_without_arc", "C", row("1", "2", "", "1", "5", "5"), 1.0, 2.0, false, 0, 0.0, 0.0},
        t_row_case{"arc_counter_clockwise", "C", row("0", "0", "1", "", "5", "5"), 0.0, 0.0, true, 0, 5.0, 5.0},
        t_row_case{"arc_clockwise", "C", row("0", "0", "1", "1", "5", "5"), 0.0, 0.0, true, 1, 5.0, 5.0},
        t_row_case{"empty_center_x_is_zero", "C", row("0", "0", "1", "", "", "5"), 0.0, 0.0, true, 0, 0.0, 5.0},
        t_row_case{"centre_on_its_vertex_stays_straight", "C", row("3", "4", "1", "1", "3", "4"), 3.0, 4.0, false, 0,
                   0.0, 0.0},
        t_row_case{"number_at_the_start_of_a_cell", "C", row("12abc", "abc"), 12.0, 0.0, false, 0, 0.0, 0.0},
        t_row_case{"german_commas", "de_DE.UTF-8", row("12,5", "-0,25", "1", "", "1,5", "2"), 12.5, -0.25, true, 0,
                   1.5, 2.0}),
    [](const testing::TestParamInfo<t_row_case>& info) { return std::string(info.param.name); });

// The vertex count is expected on failure too, since the polygon is changed even when the rows are
// refused.
struct t_count_case {
    const char* name;
    std::vector<t_vertex_row> rows;
    bool enough;
    int vertices;
};

class vertex_rows_used : public testing::TestWithParam<t_count_case> {};

TEST_P(vertex_rows_used, rows_without_x_or_y_are_skipped_and_two_vertices_are_needed)
{
    const t_count_case& c = GetParam();
    // The polygon had vertices before: they are replaced, never kept.
    t_polygon p;
    // Starts from seven vertices, so any left over from before would show in the count.
    p.construct_regular(7, 5.0, 0.0);
    EXPECT_EQ(vertex_rows_to_polygon(c.rows, p), c.enough);
    EXPECT_EQ(p.count(), c.vertices);
    // Each vertex owns the edge that leaves it, so both lists must have the same length, also
    // after a refusal.
    EXPECT_EQ(p.edges.size(), p.vertices.size());
}

// A refusal leaves no fixed count: a single row gives 0 vertices, but two rows of which one is
// complete give 1, so the return value is what tells whether the polygon can be used. A blank x
// skips its row while a blank y counts as zero; an empty y skips the row.
INSTANTIATE_TEST_SUITE_P(
    all, vertex_rows_used,
    testing::Values(t_count_case{"no_rows", {}, false, 0},
                    t_count_case{"one_complete_row", {row("1", "1")}, false, 0},
                    t_count_case{"one_of_two_rows_complete", {row("1", "1"), row("2", "")}, false, 1},
                    t_count_case{"file_of_three_pairs", {row("0", "0"), row("100", "0"), row("100", "50")}, true, 3},
                    t_count_case{"empty_y_skipped", {row("0", "0"), row("5", ""), row("1", "1"), row("2", "0")}, true, 3},
                    t_count_case{"blank_x_skipped", {row("   ", "3"), row("0", "0"), row("1", "1")}, true, 2},
                    t_count_case{"blank_y_counts_as_zero", {row("0", " "), row("1", "1")}, true, 2}),
    [](const testing::TestParamInfo<t_count_case>& info) { return std::string(info.param.name); });

// ---- OK's check ----

struct t_table_check_case {
    // Rows and the first cell that OK must refuse in them, with the message for it.
    const char* name;
    const char* locale;
    std::vector<t_vertex_row> rows;
    int row;  // -1: accepted
    // Counted over the row's cells from 0: x, y, is_arc, clockwise, center_x, center_y. A bad
    // centre is therefore column 4 or 5.
    int column;
    const char* message;
};

class vertex_table_check : public testing::TestWithParam<t_table_check_case> {
protected:
    // The messages come in the language that is set, and the expected ones are English. Once for
    // the suite is enough, as its tests do not change it.
    static void SetUpTestSuite() { set_language("English"); }
};

// The cells are read in the thread's locale, so the same "1,5" is refused under C and accepted
// under German.
TEST_P(vertex_table_check, refuses_the_first_cell_that_is_no_number)
{
    const t_table_check_case& c = GetParam();
    const t_thread_numeric_locale locale(c.locale);
    if (!locale.active())
        GTEST_SKIP() << c.locale << " is not installed";
    const t_vertex_table_check check = check_vertex_rows(c.rows);
    EXPECT_EQ(check.accepted, c.row < 0);
    EXPECT_EQ(check.row, c.row);
    EXPECT_EQ(check.column, c.column);
    EXPECT_EQ(check.message, c.message);
}

// The rows of a case followed by a triangle, so that the outline encloses an area without
// crossing itself and the check is about the cells alone.
std::vector<t_vertex_row> and_a_triangle(std::vector<t_vertex_row> rows)
{
    // The corners (10, 10), (20, 10) and (10, 20) follow the case's rows, so row numbers in the
    // case stay valid. The rows are taken by value and the case's own list is not touched.
    for (const t_vertex_row& corner : {row("10", "10"), row("20", "10"), row("10", "20")})
        rows.push_back(corner);
    return rows;
}

// Refused cases need no triangle: a lone row with a bad cell encloses no area either, yet the
// message names the cell, so cells are checked before the outline. The word in the message is
// trimmed, "abc " giving "abc". Centre cells count only where is_arc is set, and an empty one
// passes. The coordinate bound is 1e15 either way, so -1e16 and 2e15 are refused although they are
// proper numbers.
INSTANTIATE_TEST_SUITE_P(
    all, vertex_table_check,
    testing::Values(
        t_table_check_case{"numbers", "C", and_a_triangle({row("0", "0"), row("1.5", "-2")}), -1, -1, ""},
        t_table_check_case{"empty_cells_pass", "C", and_a_triangle({row("", ""), row("1", "")}), -1, -1, ""},
        t_table_check_case{"trailing_blanks_pass", "C", and_a_triangle({row("1  ", "2\t")}), -1, -1, ""},
        t_table_check_case{"bad_x", "C", {row("abc ", "0")}, 0, 0, "Invalid number: abc"},
        t_table_check_case{"bad_y_of_second_row", "C", {row("0", "0"), row("1", "2y")}, 1, 1, "Invalid number: 2y"},
        t_table_check_case{"bad_centre_of_an_arc", "C", {row("0", "0", "1", "", "x", "1")}, 0, 4, "Invalid number: x"},
        t_table_check_case{"bad_centre_y_of_an_arc", "C", {row("0", "0", "1", "", "1", "y")}, 0, 5, "Invalid number: y"},
        t_table_check_case{"centre_of_a_straight_edge_ignored", "C", and_a_triangle({row("0", "0", "", "", "x", "y")}),
                           -1, -1, ""},
        t_table_check_case{"empty_centre_of_an_arc_passes", "C", and_a_triangle({row("0", "0", "1", "", "", "")}), -1,
                           -1, ""},
        t_table_check_case{"infinity", "C", {row("inf", "0")}, 0, 0, "Invalid number: inf"},
        // The bound every outline the program reads keeps.
        t_table_check_case{"beyond_the_coordinate_bound", "C", {row("0", "0"), row("0", "-1e16")}, 1, 1,
                           "Invalid number: -1e16"},
        t_table_check_case{"centre_beyond_the_coordinate_bound", "C", {row("0", "0", "1", "", "2e15", "0")}, 0, 4,
                           "Invalid number: 2e15"},
        t_table_check_case{"comma_in_c", "C", {row("1,5", "0")}, 0, 0, "Invalid number: 1,5"},
        t_table_check_case{"comma_in_german", "de_DE.UTF-8", and_a_triangle({row("1,5", "0"), row("2", "-3,25")}), -1,
                           -1, ""}),
    [](const testing::TestParamInfo<t_table_check_case>& info) { return std::string(info.param.name); });

// Numbers in every cell are not yet an outline: OK also wants one that encloses an area, by the
// rule the DXF import drops contours by (two vertices joined by an arc do).
struct t_outline_check_case {
    // Rows whose cells are all fine, so the verdict rests on the area alone.
    const char* name;
    std::vector<t_vertex_row> rows;
    bool accepted;
};

class vertex_table_outline_check : public testing::TestWithParam<t_outline_check_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

// An outline is refused as a whole, so row and column stay -1 just as when it is accepted, and a
// caller must look at accepted to tell the two apart.
TEST_P(vertex_table_outline_check, refuses_an_outline_without_area)
{
    const t_outline_check_case& c = GetParam();
    const t_vertex_table_check check = check_vertex_rows(c.rows);
    EXPECT_EQ(check.accepted, c.accepted);
    EXPECT_EQ(check.row, -1);
    EXPECT_EQ(check.column, -1);
    EXPECT_EQ(check.message, c.accepted ? "" : "The polygon encloses no area");
}

// The half disc has two vertices, but its first edge runs counter-clockwise about the origin from
// 0 to 180 degrees and the second goes straight back, enclosing about 1.57. The line forth and
// back has four vertices and encloses nothing, so the number of vertices does not decide.
INSTANTIATE_TEST_SUITE_P(
    all, vertex_table_outline_check,
    testing::Values(
        t_outline_check_case{"triangle", {row("0", "0"), row("10", "0"), row("0", "10")}, true},
        t_outline_check_case{"one_empty_row", {row("", "")}, false},
        t_outline_check_case{"one_vertex", {row("5", "5")}, false},
        t_outline_check_case{"two_vertices", {row("0", "0"), row("10", "10")}, false},
        t_outline_check_case{"three_in_a_line", {row("0", "0"), row("5", "5"), row("10", "10")}, false},
        t_outline_check_case{"three_on_one_point", {row("1", "1"), row("1", "1"), row("1", "1")}, false},
        t_outline_check_case{"a_line_forth_and_back",
                             {row("0", "0"), row("10", "0"), row("20", "0"), row("10", "0")}, false},
        t_outline_check_case{"half_disc_of_two_vertices", {row("1", "0", "1", "", "0", "0"), row("-1", "0")}, true}),
    [](const testing::TestParamInfo<t_outline_check_case>& info) { return std::string(info.param.name); });

// One bound for a shape and its row: every vertex within the largest coordinate, but the outline
// as long as its row's Length may be (1e15) and no longer; one a rounding of the bound longer
// (0.125) would give a row the grids refuse. Refused without a cell, naming the box.
TEST(vertex_table_extent_check, an_outline_longer_than_a_rows_length_may_be_is_refused)
{
    // Set in the test itself, because a plain TEST has no suite set-up to do it.
    set_language("English");
    // A rectangle 1e14 high, from left to right. The ends stay texts, as the table's cells are, so
    // the check does the conversion itself.
    const auto rectangle = [](const char* left, const char* right) {
        return std::vector<t_vertex_row>{row(left, "0"), row(right, "0"), row(right, "1e14"), row(left, "1e14")};
    };
    // From -5e14 to 5e14 is 1e15 long, exactly the bound, and the bound itself is allowed.
    EXPECT_TRUE(check_vertex_rows(rectangle("-5e14", "5e14")).accepted);
    EXPECT_TRUE(check_vertex_rows(rectangle("-5e14", "499999999999999.875")).accepted);
    // At this size neighbouring doubles lie 0.125 apart, so the first outline is longer than the
    // bound by the smallest step there is. The second runs from -5e14 to 1e15, 1.5e15 long. Both
    // right ends are within the bound on a single coordinate, so no cell is refused and the box is
    // what fails.
    for (const auto& [right, box] : {std::pair{"500000000000000.125", "1000000000000000.1 x 1e+14"}, std::pair{"1e15", "1.5e+15 x 1e+14"}}) {
        SCOPED_TRACE(right);
        const t_vertex_table_check check = check_vertex_rows(rectangle("-5e14", right));
        // The message gives the box as length x height with more than six digits, as otherwise a
        // length just past the bound would read like the bound itself.
        EXPECT_FALSE(check.accepted);
        EXPECT_EQ(check.row, -1);
        EXPECT_EQ(check.column, -1);
        EXPECT_EQ(check.message, std::string("The shape reaches past the largest coordinate (1e+15): ") + box);
    }
}

// An outline that encloses an area must still be simple: edges that cross or touch (other than
// where one edge runs into the next) make lobes that run opposite ways, and their signed areas
// cancel in every figure taken from the outline. Straight edges and arcs alike.
struct t_crossing_case {
    // Cells that all hold numbers and outlines with an area, so that edges meeting where they must
    // not is the one reason left to refuse.
    const char* name;
    std::vector<t_vertex_row> rows;
    bool accepted;
};

class vertex_table_crossing_check : public testing::TestWithParam<t_crossing_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

// Like the area check, this one names no cell, since a crossing belongs to two edges and not to
// one row.
TEST_P(vertex_table_crossing_check, refuses_edges_that_cross_or_touch)
{
    const t_crossing_case& c = GetParam();
    const t_vertex_table_check check = check_vertex_rows(c.rows);
    EXPECT_EQ(check.accepted, c.accepted);
    EXPECT_EQ(check.row, -1);
    EXPECT_EQ(check.column, -1);
    EXPECT_EQ(check.message, c.accepted ? "" : "The edges of the polygon cross or touch");
}

// The bow tie's signed area is 50, so it gets past the area check and is caught at (6.67, 6.67),
// where its first and third edges cross. The clockwise arc about (0, 5) reaches x = 5: a right
// side at 6 is clear of it, one at 4 is crossed and one at 5 is touched, which is refused too. In
// the last case one arc rises to y = 8.83 and the other dips to 1.17, so they cross. A repeated
// first vertex makes an edge of no length and is allowed.
INSTANTIATE_TEST_SUITE_P(
    all, vertex_table_crossing_check,
    testing::Values(
        // A symmetric bow tie encloses no area at all (its lobes cancel exactly), which OK says first.
        t_crossing_case{"bow_tie", {row("0", "0"), row("10", "10"), row("10", "0"), row("0", "20")}, false},
        t_crossing_case{"the_reported_outline", {row("0", "0"), row("100", "0"), row("0", "100"), row("60", "120")},
                        false},
        t_crossing_case{"two_lobes_touching_at_a_vertex",
                        {row("0", "0"), row("10", "0"), row("5", "5"), row("10", "10"), row("0", "10"), row("5", "5")},
                        false},
        t_crossing_case{"a_vertex_on_another_edge",
                        {row("0", "0"), row("20", "0"), row("20", "10"), row("10", "0"), row("0", "10")}, false},
        t_crossing_case{"an_edge_run_back_over_its_neighbour",
                        {row("0", "0"), row("10", "0"), row("10", "10"), row("10", "15"), row("10", "12"), row("0", "10")},
                        false},
        t_crossing_case{"concave", {row("0", "0"), row("10", "0"), row("10", "10"), row("5", "3"), row("0", "10")}, true},
        t_crossing_case{"clockwise_concave", {row("0", "10"), row("5", "3"), row("10", "10"), row("10", "0"), row("0", "0")},
                        true},
        t_crossing_case{"first_vertex_repeated_at_the_end",
                        {row("0", "0"), row("10", "0"), row("10", "10"), row("0", "10"), row("0", "0")}, true},
        // A slot: two half circles joined tangentially to straight sides.
        t_crossing_case{"slot_of_arcs",
                        {row("0", "0"), row("10", "0", "1", "", "10", "5"), row("10", "10"), row("0", "10", "1", "", "0", "5")},
                        true},
        t_crossing_case{"disc_of_two_arcs", {row("1", "0", "1", "", "0", "0"), row("-1", "0", "1", "", "0", "0")}, true},
        t_crossing_case{"clockwise_arc_inside_its_square",
                        {row("0", "0"), row("6", "0"), row("6", "10"), row("0", "10", "1", "1", "0", "5")}, true},
        t_crossing_case{"arc_through_the_opposite_side",
                        {row("0", "0"), row("4", "0"), row("4", "10"), row("0", "10", "1", "1", "0", "5")}, false},
        t_crossing_case{"arc_touching_the_opposite_side",
                        {row("0", "0"), row("5", "0"), row("5", "10"), row("0", "10", "1", "1", "0", "5")}, false},
        t_crossing_case{"two_arcs_crossing",
                        {row("0", "0", "1", "1", "5", "3"), row("10", "0"), row("10", "10", "1", "1", "5", "7"),
                         row("0", "10")},
                        false}),
    [](const testing::TestParamInfo<t_crossing_case>& info) { return std::string(info.param.name); });

// The two functions read a cell differently: "0" followed by blanks counts as set for
// vertex_flag_set, yet a click on it gives "1", as on a plain "0". Any other text, such as "x", is
// set and a click empties it. A cleared cell becomes empty, not "0".
TEST(vertex_flags, a_click_ticks_a_clear_cell_and_clears_a_ticked_one)
{
    const struct {
        const char* now;
        const char* after;
        bool set;
    } cases[] = {{"", "1", false}, {"0", "1", false}, {"0  ", "1", true}, {"1", "", true}, {"x", "", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(toggled_vertex_flag(c.now), c.after) << '"' << c.now << '"';
        EXPECT_EQ(vertex_flag_set(c.now), c.set) << '"' << c.now << '"';
    }
}

// ---- number-pair files ----

class vertex_pairs_file : public testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("velmora_vertex_pairs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    // Takes the folder with all the files in it, so a test need not delete its own.
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Writes content to a file of that name in the test's folder and returns its path.
    std::string file(const std::string& name, const std::string& content)
    {
        const std::filesystem::path path = folder_ / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a reader opens it. Binary mode writes the bytes as given, including
        // \r\n and zero bytes.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::filesystem::path folder_;
};

struct t_pairs_case {
    const char* name;
    const char* locale;
    const char* content;
    // The pairs as cell texts, not numbers: already rounded and with the decimal sign of the
    // locale.
    std::vector<std::array<std::string, 2>> pairs;
};

// Joins the temporary folder of the file fixture with the parameter, which TEST_P takes from
// WithParamInterface.
class vertex_pairs_reading : public vertex_pairs_file, public testing::WithParamInterface<t_pairs_case> {};

TEST_P(vertex_pairs_reading, reads_every_pair_or_none)
{
    const t_pairs_case& c = GetParam();
    // Set before the file is read, because it decides both how a number is parsed and how its text
    // is written back.
    const t_thread_numeric_locale locale(c.locale);
    if (!locale.active())
        GTEST_SKIP() << c.locale << " is not installed";
    const t_vertex_pairs read = read_vertex_pairs_file(file("pairs.txt", c.content));
    // Holds for the refused contents as well: opened speaks of the file, and an empty list of its
    // contents.
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.pairs, c.pairs);
}

using pairs = std::vector<std::array<std::string, 2>>;

// Numbers pair up across any white space, so "3\n4" is one pair. The wrong decimal sign stops the
// reading in either locale, and one failure empties the whole list: "0 0\n1 1\n0.5 1\n" under
// German gives none, not two. Rounding is the same as from a polygon, 1234.5678 giving "1234.57".
INSTANTIATE_TEST_SUITE_P(
    all, vertex_pairs_reading,
    testing::Values(
        t_pairs_case{"three_lines", "C", "0 0\n100 0\n100 50\n", pairs{{"0", "0"}, {"100", "0"}, {"100", "50"}}},
        t_pairs_case{"rounded_to_six_digits", "C", "1234.5678 10", pairs{{"1234.57", "10"}}},
        t_pairs_case{"comma_stops_in_c", "C", "0,0\n1 1\n", pairs{}},
        t_pairs_case{"comma_is_the_separator_in_german", "de_DE.UTF-8", "0,5 1,25\n2 3\n",
                     pairs{{"0,5", "1,25"}, {"2", "3"}}},
        t_pairs_case{"pairs_across_lines_and_tabs", "C", "1\t2\r\n3\n4", pairs{{"1", "2"}, {"3", "4"}}},
        // A file that stops being pairs gives none: the pairs before would be another outline.
        t_pairs_case{"odd_number_at_the_end", "C", "1 2 3", pairs{}},
        t_pairs_case{"text_in_the_middle", "C", "1 2\nx 3\n4 5\n", pairs{}},
        t_pairs_case{"point_in_german", "de_DE.UTF-8", "0 0\n1 1\n0.5 1\n", pairs{}},
        t_pairs_case{"empty_file", "C", "", pairs{}}),
    [](const testing::TestParamInfo<t_pairs_case>& info) { return std::string(info.param.name); });

TEST_F(vertex_pairs_file, a_file_that_cannot_be_opened_is_told_apart_from_an_empty_one)
{
    const t_vertex_pairs missing = read_vertex_pairs_file((folder_ / "missing.txt").string());
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.pairs.empty());
    // On POSIX systems a folder can be opened like a file and fails at the first read, so opening
    // alone is not proof of a file.
    const t_vertex_pairs folder = read_vertex_pairs_file(folder_.string());
    EXPECT_FALSE(folder.opened) << "a folder is no file of pairs";
    EXPECT_TRUE(folder.pairs.empty()) << "a folder gives no pairs";
}

// A file picked by mistake gives no pair, and says so with the word the reading stopped at; a
// file of pairs says nothing.
TEST_F(vertex_pairs_file, a_file_without_pairs_says_why)
{
    set_language("English");
    // With no pair before the failure the message starts with the count of 0, followed by the
    // offending word if there was one; a lone "12" has no such word. In the binary case each
    // unprintable byte is shown as a question mark, zero bytes included.
    const struct {
        const char* name;
        // A std::string with its length given, since a zero byte would end a plain literal early.
        // The literal is split after \x7f because the E that follows would be read as another hex
        // digit.
        std::string content;
        const char* message;
    } cases[] = {
        {"pairs", "0 0\n1 0\n0 1\n", ""},
        {"empty", "", "Number of vertices: 0"},
        {"dxf", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", "Number of vertices: 0\nInvalid number: SECTION"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "Number of vertices: 0\nInvalid number: ?ELF??????"},
        {"one_number", "12", "Number of vertices: 0"},
    };
    for (const auto& c : cases) {
        const t_vertex_pairs read = read_vertex_pairs_file(file(c.name, c.content));
        EXPECT_TRUE(read.opened) << c.name;
        EXPECT_EQ(vertex_pairs_message(read), c.message) << c.name;
    }
}

// A file that stops being pairs after some is refused whole, naming the line where the reading
// failed and what it found there, as a load names a value: read up to that point, a regular
// octagon (area 7071) gave a hexagon, or every later number shifted by one.
TEST_F(vertex_pairs_file, a_file_cut_short_is_refused_naming_its_line)
{
    set_language("English");
    // A regular octagon about (50, 50) of radius 50, one vertex a line; vertex 7 is (85.355, 14.645).
    const char* const vertices[8] = {"85.355 85.355", "50 100", "14.645 85.355", "0 50",
                                     "14.645 14.645", "50 0",   "85.355 14.645", "100 50"};
    // The octagon's text with one line replaced, counted from 1 as the messages count them. A
    // changed of 0 matches no line and gives the octagon whole.
    const auto octagon = [&](int changed, const std::string& with) {
        std::string text;
        for (int i = 0; i < 8; ++i)
            text += (i + 1 == changed ? with : std::string(vertices[i])) + "\n";
        return text;
    };
    const struct {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"y_no_number", octagon(7, "85.355 abc"), "Invalid number: row 7| Y: abc"},
        {"y_with_a_decimal_comma", octagon(7, "85.355 14,645"), "Invalid number: row 7| Y: 14,645"},
        {"x_no_number", octagon(7, "x7 14.645"), "Invalid number: row 7| X: x7"},
        {"y_missing", octagon(7, "85.355"), "Invalid number: row 7| Y"},
        {"last_y_missing", octagon(8, "100"), "Invalid number: row 8| Y"},
        {"last_y_missing_without_a_line_end", octagon(8, "100").substr(0, octagon(8, "100").size() - 1),
         "Invalid number: row 8| Y"},
        {"word_after_the_pairs", octagon(0, "") + "END\n", "Invalid number: row 9| X: END"},
        {"number_glued_to_a_word", octagon(3, "50 100mm"), "Invalid number: row 3| Y: 100mm"},
        {"blank_lines_counted", "\n\n" + octagon(2, "85.355 ?"), "Invalid number: row 4| Y: ?"},
    };
    for (const auto& c : cases) {
        const t_vertex_pairs read = read_vertex_pairs_file(file(c.name, c.content));
        EXPECT_TRUE(read.opened) << c.name;
        // The pairs read before the failure are dropped too, so a caller cannot take up part of an
        // outline.
        EXPECT_TRUE(read.pairs.empty()) << c.name;
        EXPECT_EQ(vertex_pairs_message(read), c.message) << c.name;
    }
    // The octagon itself, whole, is taken.
    const t_vertex_pairs whole = read_vertex_pairs_file(file("whole", octagon(0, "")));
    // Shows that the refusals above come from the changed line and not from the octagon's own
    // numbers.
    EXPECT_EQ(whole.pairs.size(), 8u);
    EXPECT_EQ(vertex_pairs_message(whole), "");
}

// A number no outline may have is refused as OK refuses it in a cell and as every reader of
// outlines refuses it: the file gives no rows, and the message names the number.
TEST_F(vertex_pairs_file, a_number_out_of_bounds_gives_no_rows)
{
    set_language("English");
    // These messages name the number as it was read, not the word in the file: "1e300" comes back
    // as "1e+300", and "-1e999" overflows to "-inf". They carry neither a row nor the count line.
    // The last case needs more than six digits in its message, or it would read "1e+15", the bound
    // that is allowed.
    const struct {
        const char* name;
        const char* content;
        const char* message;
    } cases[] = {
        {"infinite", "0 0\n100 0\ninf 50\n", "Invalid number: inf"},
        {"not_a_number", "0 0\nnan 1\n", "Invalid number: nan"},
        {"far", "0 0\n100 1e300\n0 50\n", "Invalid number: 1e+300"},
        {"beyond_every_double", "0 0\n-1e999 1\n", "Invalid number: -inf"},
        {"just_beyond_the_bound", "0 0\n1.0000001e15 1\n", "Invalid number: 1.0000001e+15"},
    };
    for (const auto& c : cases) {
        const t_vertex_pairs read = read_vertex_pairs_file(file(c.name, c.content));
        EXPECT_TRUE(read.opened) << c.name;
        EXPECT_TRUE(read.pairs.empty()) << c.name;
        EXPECT_EQ(vertex_pairs_message(read), c.message) << c.name;
    }
    // The farthest coordinate an outline may have is taken.
    const t_vertex_pairs bound = read_vertex_pairs_file(file("bound", "0 0\n1e15 -1e15\n0 1\n"));
    // The bound is inclusive for both signs, so 1e15 and -1e15 are taken.
    EXPECT_EQ(bound.pairs.size(), 3u);
    EXPECT_EQ(vertex_pairs_message(bound), "");
}

// A file may hold as many pairs as a shape may have vertices, and no more.
TEST_F(vertex_pairs_file, at_most_as_many_pairs_as_a_shape_has_vertices)
{
    set_language("English");
    std::string content;
    // A pair takes four bytes here, so the largest file is about 4 MB and is built without growing
    // the string again and again.
    content.reserve(4 * (static_cast<std::size_t>(k_max_shape_vertices) + 1));
    for (int32_t i = 0; i < k_max_shape_vertices; ++i)
        content += "1 2\n";
    const t_vertex_pairs most = read_vertex_pairs_file(file("most.txt", content));
    EXPECT_FALSE(most.too_many);
    // Exactly the limit is still taken whole.
    EXPECT_EQ(most.pairs.size(), static_cast<std::size_t>(k_max_shape_vertices));
    EXPECT_EQ(vertex_pairs_message(most), "");

    // One pair more, and the file is refused rather than cut to the limit. The flag too_many tells
    // this apart from a file that held no pairs, as the list is empty in both cases.
    const t_vertex_pairs beyond = read_vertex_pairs_file(file("beyond.txt", content + "3 4\n"));
    EXPECT_TRUE(beyond.opened);
    EXPECT_TRUE(beyond.too_many);
    EXPECT_TRUE(beyond.pairs.empty());
    EXPECT_EQ(vertex_pairs_message(beyond), "Number of vertices: > 1000000\nThe number is too big!");
}

TEST_F(vertex_pairs_file, a_pair_file_makes_the_polygon_with_the_rounded_numbers)
{
    const t_vertex_pairs read = read_vertex_pairs_file(file("p.txt", "1234.5678 10\n0 0\n5 5\n"));
    // Just x and y are filled from a pair, so the polygon has straight edges throughout.
    std::vector<t_vertex_row> rows;
    for (const auto& pair : read.pairs)
        rows.push_back(row(pair[0].c_str(), pair[1].c_str()));
    t_polygon p;
    ASSERT_TRUE(vertex_rows_to_polygon(rows, p));
    ASSERT_EQ(p.count(), 3);
    // The polygon gets the rounded 1234.57 and not the file's 1234.5678, because the numbers pass
    // through the cell texts on their way.
    EXPECT_DOUBLE_EQ(p.vertices[0].x, 1234.57);
}

// ---- column widths ----

// Own widths as the dialog measures them: the standard width but for a header wider than it.
constexpr t_vertex_table_column_widths k_own_widths = {65, 65, 65, 92, 65, 65};

// Without this match a fresh layout would look like a choice of the user's, and a wide header
// would be cut to the stored width.
TEST(vertex_table_widths, a_fresh_layout_holds_the_standard_width_for_every_column)
{
    // The show takes a stored standard width for no choice: the layout's default must be it.
    t_interface_layout layout;
    set_default_layout(layout);
    const t_column_widths& stored = layout.ManualPolygonColsWidth;
    // Entry 0 is the width of the row labels, so column c has entry c + 1 and six columns make
    // seven entries.
    ASSERT_EQ(stored.count, 7);
    for (int c = 1; c < 7; ++c)
        EXPECT_EQ(stored.entries[static_cast<std::size_t>(c)], k_vertex_table_standard_width) << "column " << c - 1;
}

TEST(vertex_table_widths, the_show_takes_a_stored_width_the_standard_one_gives_the_own_width)
{
    // A stored width of column 3, what is shown for it and what the record then holds. Its own
    // width is 92, so a shown 92 means that the header decided.
    struct t_case {
        const char* name;
        int32_t stored;         // the record's entry of column 3 (the wide header)
        int32_t shown;          // its width on show
        int32_t stored_after;   // the record's entry afterwards
    };
    const t_case cases[] = {
        {"the standard width is no choice", 65, 92, 65},
        {"a narrower stored width wins over the header", 50, 50, 50},
        {"a wider one too", 120, 120, 120},
        {"a stored width below the smallest is raised", 10, 25, 25},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_interface_layout layout;
        set_default_layout(layout);
        t_column_widths& stored = layout.ManualPolygonColsWidth;
        // Entry 4 is column 3, as entry 0 belongs to the row labels.
        stored.entries[4] = c.stored;
        stored.entries[1] = 10;  // column 0, a header narrower than the standard width
        // Takes the record by reference and changes it: a width below the smallest, 25, is raised
        // there as well as in the result. A stored standard width stays 65 in the record even
        // where the own width 92 is shown.
        const t_vertex_table_widths widths = vertex_table_widths_to_show(stored, k_own_widths);
        EXPECT_TRUE(widths.row_label_given);
        // The row label has no own width among the arguments; the 30 comes from the default
        // layout's entry.
        EXPECT_EQ(widths.row_label, 30);
        ASSERT_EQ(widths.columns_given, 6);
        const t_vertex_table_column_widths expected = {25, 65, 65, c.shown, 65, 65};
        EXPECT_EQ(widths.columns, expected);
        EXPECT_EQ(stored.entries[4], c.stored_after);
        EXPECT_EQ(stored.entries[1], 25) << "the record holds the raised width too";
    }
}

// None of these widths equals the standard width or its column's own width, so all count as
// choices and come back unchanged.
TEST(vertex_table_widths, store_writes_what_the_show_reads)
{
    t_interface_layout layout;
    set_default_layout(layout);
    store_vertex_table_widths(layout.ManualPolygonColsWidth, 41, {70, 71, 72, 73, 74, 75}, k_own_widths);
    const t_vertex_table_widths widths = vertex_table_widths_to_show(layout.ManualPolygonColsWidth, k_own_widths);
    EXPECT_EQ(widths.row_label, 41);
    const t_vertex_table_column_widths expected = {70, 71, 72, 73, 74, 75};
    EXPECT_EQ(widths.columns, expected);
}

// Column 3 is stored at its own 92, which goes into the record as the standard 65. Had 92 been
// written, the next show would take it for a choice and keep the column at 92 under a header that
// needs 240.
TEST(vertex_table_widths, a_column_at_its_own_width_follows_its_header_after_a_store)
{
    t_interface_layout layout;
    set_default_layout(layout);
    t_column_widths& stored = layout.ManualPolygonColsWidth;
    store_vertex_table_widths(stored, 35, k_own_widths, k_own_widths);
    EXPECT_EQ(stored.entries[4], k_vertex_table_standard_width) << "kept as no choice";
    // The next show in a language with a longer header.
    const t_vertex_table_column_widths longer = {65, 65, 65, 240, 65, 65};
    EXPECT_EQ(vertex_table_widths_to_show(stored, longer).columns, longer);
}

// The count of entries in use decides, not the length of the list: a record can have room for
// seven and use none. Columns without an entry show their own width.
TEST(vertex_table_widths, a_record_without_entries_in_use_is_left_alone)
{
    // A layout record before its defaults holds no entry in use: nothing is read or written.
    t_column_widths unused(7);
    EXPECT_FALSE(vertex_table_widths_to_show(unused, k_own_widths).row_label_given);
    EXPECT_EQ(vertex_table_widths_to_show(unused, k_own_widths).columns_given, 0);
    EXPECT_EQ(vertex_table_widths_to_show(unused, k_own_widths).columns, k_own_widths) << "every column at its own width";
    store_vertex_table_widths(unused, 41, {70, 71, 72, 73, 74, 75}, k_own_widths);
    // The store changed nothing: it neither fills the unused entries nor takes them into use.
    EXPECT_EQ(unused.entries, std::vector<int32_t>(7, 0));
    // Fewer entries in use than columns: only those are given and stored.
    t_column_widths short_list(7);
    // Three entries in use cover the row label and two columns. Those two hold 10 and are raised
    // to 25, while the other four fall back to their own widths, 92 for column 3 among them.
    short_list.set_uniform(3, 30, 10);
    const t_vertex_table_widths widths = vertex_table_widths_to_show(short_list, k_own_widths);
    EXPECT_EQ(widths.columns_given, 2);
    EXPECT_EQ(widths.columns, (t_vertex_table_column_widths{25, 25, 65, 92, 65, 65}));
    // Six widths are handed over, but 33, 70 and 71 fill the three entries in use and the rest
    // stay 0.
    store_vertex_table_widths(short_list, 33, {70, 71, 72, 73, 74, 75}, k_own_widths);
    EXPECT_EQ(short_list.entries, (std::vector<int32_t>{33, 70, 71, 0, 0, 0, 0}));
}

}  // namespace
