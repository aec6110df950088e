/*
 * Checks how raster rows join, insert and merge column intervals, how whole rasters are copied,
 * cleared and mirrored, and how rasterize_shape turns an outline with holes into rows. Small
 * builders make polygons, circles and holes, mostly with sizes whose rows can be worked out by
 * hand. The part form is expected to cover at least the material, the sheet form to block at least
 * whatever is not free. Table tests compare exact intervals, while the later tests sample cells or
 * random points and judge them by geometry. The random tests use fixed seeds and print the round,
 * so a failure can be run again.
 */
#include "core/raster_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "tests/support/shape_containment.h"
#include "tests/support/test_shapes.h"

namespace {

using test_shapes::arc_between;
using test_shapes::polygon_of;
using test_shapes::polygon_with_bulges;
using t_intervals = std::vector<t_raster_interval>;

// Tolerance handed to the scan in the example tests; the row count case with a height of 5 + 1e-9
// relies on it being larger than 1e-9. The two property tests pass 1e-7 instead.
constexpr double k_tol = 1e-6;
constexpr double k_pi_value = 3.141592653589793;

// An empty row prints as an empty string, so a failure message ending in "got " means that no
// interval was left.
std::string describe(const t_intervals& row) {
    std::ostringstream out;
    for (const t_raster_interval& i : row) out << "[" << i.start << "," << i.end << "]";
    return out.str();
}

// The intervals go in exactly as given, neither sorted nor coalesced. Several cases need this,
// because they start from rows that are out of order or overlap.
t_raster_row make_row(const t_intervals& intervals) {
    t_raster_row row;
    row.intervals = intervals;
    return row;
}

// ---- shapes built without the code under test ----

t_polygon rectangle(double x, double y, double w, double h) {
    // Corners run counter-clockwise from (x, y), so vertex 1 is the lower right corner. The
    // clamping test relies on that order when it looks at the second vertex cell.
    return polygon_of({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}


t_circle circle_of(double cx, double cy, double r) {
    t_circle c;
    c.radius = r;
    c.centre_x = cx;
    c.centre_y = cy;
    c.area = k_pi_value * r * r;
    // The box is derived from centre and radius, so this has to come after both are set. The
    // circle tests also read min_x, min_y, width and height from it.
    c.update_bounding_box();
    return c;
}

// Sets both flags to the same value and fills only the polygon side of the shape, which leaves the
// circle side unset. The helpers below tell the two kinds of hole apart by which side is set.
t_hole hole_of(const t_polygon& p, bool open_in_part) {
    t_hole h;
    h.rasterise_flag = open_in_part ? 1 : 0;
    h.parts_inside_allowed = h.rasterise_flag;
    h.shape.polygon = p;
    return h;
}

// The circle counterpart: only shape.circle is filled, and polyline_of looks at that member first.
t_hole hole_of(const t_circle& c, bool open_in_part) {
    t_hole h;
    h.rasterise_flag = open_in_part ? 1 : 0;
    h.parts_inside_allowed = h.rasterise_flag;
    h.shape.circle = c;
    return h;
}

// Drops everything but the intervals, so that whole rasters can be compared with nested brace
// lists. Empty rows stay in as empty lists, which keeps row numbers aligned.
std::vector<t_intervals> rows_of(const t_raster_shape& r) {
    std::vector<t_intervals> out;
    for (const t_raster_row& row : r.rows) out.push_back(row.intervals);
    return out;
}

bool column_in_row(const t_raster_row& row, int32_t c) {
    for (const t_raster_interval& i : row.intervals) {
        // Both ends belong to the interval: {3, 7} holds columns 3 and 7 as well as those between.
        if (i.start <= c && c <= i.end) return true;
    }
    return false;
}

// ============================================================================================
// Rows: append, insert, coalesce, merge
// ============================================================================================

TEST(raster_row, coalesce_merges_neighbours_that_overlap_or_touch)
{
    struct t_case {
        const char* name;
        t_intervals in;
        t_intervals expected;
    };
    // Two neighbours join when the second starts at or before the end of the first, so {0, 3} and
    // {3, 7} join while {0, 3} and {4, 7} do not. The joined end is the larger of the two: {0,
    // 10}, {2, 4}, {5, 12} keeps 10 past the second, then grows to 12. The start is never moved
    // left, so {5, 9} followed by {0, 1} loses columns 0 and 1. Rows must therefore be sorted by
    // start before coalescing if no column is to be lost.
    const t_case cases[] = {
        {"empty", {}, {}},
        {"single", {{3, 5}}, {{3, 5}}},
        {"touching ends are one interval", {{0, 3}, {3, 7}}, {{0, 7}}},
        {"one column apart stay two", {{0, 3}, {4, 7}}, {{0, 3}, {4, 7}}},
        {"contained successor keeps the longer end", {{0, 10}, {2, 4}, {5, 12}}, {{0, 12}}},
        {"chain of overlaps", {{0, 2}, {1, 5}, {5, 6}, {8, 9}}, {{0, 6}, {8, 9}}},
        {"a successor starting further left is swallowed", {{5, 9}, {0, 1}, {1, 2}}, {{5, 9}}},
        {"a gap after a swallowed one stays", {{5, 9}, {0, 1}, {11, 12}}, {{5, 9}, {11, 12}}},
    };
    for (const t_case& c : cases) {
        t_raster_row row = make_row(c.in);
        row.coalesce();
        EXPECT_EQ(row.intervals, c.expected) << c.name << ": got " << describe(row.intervals);
        EXPECT_EQ(row.count(), static_cast<int32_t>(c.expected.size())) << c.name;
    }
}

TEST(raster_row, insert_at_places_the_shifted_interval_before_the_position)
{
    struct t_case {
        const char* name;
        int32_t position;
        t_raster_interval interval;
        int32_t offset;
        t_intervals expected;
    };
    // The offset is added to both ends before insertion: {0, 1} with offset 14 becomes {14, 15},
    // and {30, 31} with -1 becomes {29, 30}. A position at or past the count of 2 appends instead
    // of failing.
    const t_case cases[] = {
        {"at the head", 0, {0, 1}, 0, {{0, 1}, {10, 12}, {20, 22}}},
        {"in the middle, shifted", 1, {0, 1}, 14, {{10, 12}, {14, 15}, {20, 22}}},
        {"position equal to count goes to the tail", 2, {30, 31}, 0, {{10, 12}, {20, 22}, {30, 31}}},
        {"position beyond count goes to the tail", 9, {30, 31}, -1, {{10, 12}, {20, 22}, {29, 30}}},
    };
    for (const t_case& c : cases) {
        // A fresh row for each case, since insert_at changes the row in place.
        t_raster_row row = make_row({{10, 12}, {20, 22}});
        row.insert_at(c.position, c.interval, c.offset);
        EXPECT_EQ(row.intervals, c.expected) << c.name << ": got " << describe(row.intervals);
    }
}

TEST(raster_row, merge_shifted_inserts_in_start_order_then_coalesces)
{
    struct t_case {
        const char* name;
        t_intervals target;
        t_intervals source;
        int32_t offset;
        t_intervals expected;
    };
    // Shifting happens before the comparison of starts. With offset 4, {0, 1} and {8, 9} become
    // {4, 5} and {12, 13}; the first goes ahead of {10, 12}, the second touches it at column 12
    // and the two join to {10, 13}. In the covering case {1, 8} lands before {2, 3}, swallows it
    // and {6, 7}, and stops short of {12, 13}.
    const t_case cases[] = {
        {"touching at a column joins", {{10, 12}}, {{12, 15}}, 0, {{10, 15}}},
        {"a gap keeps two intervals", {{10, 12}}, {{14, 15}}, 0, {{10, 12}, {14, 15}}},
        {"offset moves the source", {{10, 12}}, {{0, 1}, {8, 9}}, 4, {{4, 5}, {10, 13}}},
        {"negative offset", {{10, 12}}, {{20, 21}}, -15, {{5, 6}, {10, 12}}},
        {"into an empty row", {}, {{1, 2}, {5, 6}}, 3, {{4, 5}, {8, 9}}},
        {"empty source still coalesces", {{0, 3}, {3, 4}}, {}, 7, {{0, 4}}},
        {"interleaved", {{0, 1}, {10, 11}, {20, 21}}, {{5, 6}, {15, 16}, {25, 26}}, 0,
         {{0, 1}, {5, 6}, {10, 11}, {15, 16}, {20, 21}, {25, 26}}},
        {"source covering several targets", {{2, 3}, {6, 7}, {12, 13}}, {{1, 8}}, 0, {{1, 8}, {12, 13}}},
        {"equal starts", {{5, 9}}, {{5, 6}}, 0, {{5, 9}}},
        // A row that is not sorted: the source goes before the first interval starting after
        // it, and the coalescing then swallows the interval that starts further left.
        {"unsorted target", {{20, 22}, {0, 1}}, {{10, 11}}, 0, {{10, 11}, {20, 22}}},
    };
    for (const t_case& c : cases) {
        t_raster_row row = make_row(c.target);
        row.merge_shifted(make_row(c.source), c.offset);
        EXPECT_EQ(row.intervals, c.expected) << c.name << ": got " << describe(row.intervals);
    }
}

TEST(raster_row, merge_shifted_with_itself_uses_the_rows_old_intervals)
{
    t_raster_row row = make_row({{0, 2}, {10, 12}});
    // Source and target are the same object here. If the merge read intervals it had just
    // inserted, {5, 7} would be shifted again to {10, 12}; the expected row holds just the two old
    // intervals and their two shifted copies.
    row.merge_shifted(row, 5);
    EXPECT_EQ(row.intervals, (t_intervals{{0, 2}, {5, 7}, {10, 12}, {15, 17}}));
}

TEST(raster_row, merge_shifted_matches_a_reference_merge_on_random_rows)
{
    // Reference: the walk that inserts every shifted source interval before the first target
    // interval (in the growing row) that starts after it, then coalesces.
    const auto reference = [](t_intervals target, const t_intervals& source, int32_t offset) {
        size_t position = 0;
        size_t s = 0;
        while (s < source.size()) {
            const t_raster_interval shifted{source[s].start + offset, source[s].end + offset};
            // Past the last target interval the remaining source intervals are simply appended.
            // Moving position along with the push keeps it at the end, so this branch is taken for
            // the rest of the source.
            if (position >= target.size()) {
                target.push_back(shifted);
                ++s;
                ++position;
                continue;
            }
            // The comparison is strict, so with equal starts the source interval goes after the
            // target interval. The source index moves on only when an interval has been placed.
            if (target[position].start > shifted.start) {
                target.insert(target.begin() + static_cast<long>(position), shifted);
                ++s;
            }
            // Runs after an insertion too, where it steps over the new interval and returns to the
            // target interval that was pushed back. The next source interval is then compared with
            // that one.
            ++position;
        }
        // Joining is left to the row's own coalesce, so the comparison is about the order of
        // insertion; the coalescing rules are pinned by their own table above.
        t_raster_row row;
        row.intervals = target;
        row.coalesce();
        return row.intervals;
    };
    std::mt19937 rng(42);
    // Up to 8 intervals with starts in 0 .. 60 and lengths in 0 .. 6 make overlaps, touching ends
    // and equal starts frequent. A count of 0 gives empty rows, and a length of 0 gives single
    // columns.
    std::uniform_int_distribution<int> count(0, 8), start(0, 60), length(0, 6), offset(-20, 20);
    for (int round = 0; round < 2000; ++round) {
        const auto random_row = [&](bool sorted) {
            t_intervals v;
            const int n = count(rng);
            for (int i = 0; i < n; ++i) {
                const int s = start(rng);
                v.push_back({s, s + length(rng)});
            }
            // Only starts are compared, so the order among equal starts is unspecified. That does
            // no harm, since the merge and the reference receive the same vector.
            if (sorted) std::sort(v.begin(), v.end(), [](auto a, auto b) { return a.start < b.start; });
            return v;
        };
        // Every third round, beginning with round 0, leaves the target unsorted. The source is
        // always sorted, so the two sides are compared on out-of-order targets but never on
        // out-of-order sources.
        const t_intervals target = random_row(round % 3 != 0);
        const t_intervals source = random_row(true);
        const int32_t off = offset(rng);
        t_raster_row row = make_row(target);
        row.merge_shifted(make_row(source), off);
        // Stops at the first differing round, because one failing round already prints the
        // complete input needed to repeat it.
        ASSERT_EQ(row.intervals, reference(target, source, off))
            << "seed 42 round " << round << " target " << describe(target) << " source "
            << describe(source) << " offset " << off;
    }
}

// ============================================================================================
// Copy and mirrors
// ============================================================================================

t_raster_shape sample_raster()
{
    // Shared by the copy, clear and mirror tests. The values differ from the defaults those tests
    // expect, the last row is empty, and the first vertex cell has row -1, the mark for a vertex
    // lying on a scan line. The interval counts 2, 1 and 0 make a reversed row order visible.
    t_raster_shape r;
    r.width = 10;
    r.row_step = 0.5;
    r.column_scale = 2.0;
    r.max_end_column = 10;
    r.rows = {make_row({{0, 3}, {6, 10}}), make_row({{2, 5}}), make_row({})};
    r.vertex_cells = {{-1, 0}, {0, 10}, {2, 4}};
    return r;
}

TEST(raster_shape, mirror_from_x_reflects_intervals_and_cells_about_the_width)
{
    const t_raster_shape source = sample_raster();
    t_raster_shape m;
    // A value that could not come from the source, whose own is 10, so that an unwanted copy would
    // show.
    m.max_end_column = 77;
    m.mirror_from_x(source);
    // Column c becomes width - c, here 10 - c. An interval swaps its ends, so {0, 3} becomes {7,
    // 10} and {6, 10} becomes {0, 4}, and the order within the row is reversed to keep starts
    // ascending. The row numbers of the cells stay as they were.
    EXPECT_EQ(rows_of(m), (std::vector<t_intervals>{{{0, 4}, {7, 10}}, {{5, 8}}, {}}));
    EXPECT_EQ(m.vertex_cells, (std::vector<t_vertex_cell>{{-1, 10}, {0, 0}, {2, 6}}));
    EXPECT_EQ(m.width, 10);
    EXPECT_EQ(m.row_step, 0.5);
    EXPECT_EQ(m.column_scale, 2.0);
    EXPECT_EQ(m.max_end_column, 77) << "the mirror does not copy max_end_column";

    // Since 10 - (10 - c) = c, mirroring the mirror must give back the original rows and cells.
    t_raster_shape twice;
    twice.mirror_from_x(m);
    EXPECT_EQ(rows_of(twice), rows_of(source));
    EXPECT_EQ(twice.vertex_cells, source.vertex_cells);
}

TEST(raster_shape, mirror_from_y_reverses_rows_and_cell_rows)
{
    const t_raster_shape source = sample_raster();
    t_raster_shape m;
    m.mirror_from_y(source);
    // Row r of three becomes 2 - r, so a cell in row 0 moves to row 2 and one in row 2 to row 0,
    // with columns untouched. The cells keep their places in the list; only their row numbers
    // change.
    EXPECT_EQ(rows_of(m), (std::vector<t_intervals>{{}, {{2, 5}}, {{0, 3}, {6, 10}}}));
    EXPECT_EQ(m.vertex_cells, (std::vector<t_vertex_cell>{{-1, 0}, {2, 10}, {0, 4}}))
        << "a cell on a scan line keeps row -1";
    // The target was newly made, so 0 is its initial value, left alone by the mirror although the
    // source holds 10.
    EXPECT_EQ(m.max_end_column, 0);
}

TEST(raster_shape, mirrors_into_themselves_read_the_old_contents)
{
    // Writing the result straight over the rows would read entries that are already mirrored. The
    // expected rows are the same as with a separate target.
    t_raster_shape x = sample_raster();
    x.mirror_from_x(x);
    EXPECT_EQ(rows_of(x), (std::vector<t_intervals>{{{0, 4}, {7, 10}}, {{5, 8}}, {}}));
    t_raster_shape y = sample_raster();
    y.mirror_from_y(y);
    EXPECT_EQ(rows_of(y), (std::vector<t_intervals>{{}, {{2, 5}}, {{0, 3}, {6, 10}}}));
}

TEST(raster_shape, assign_is_a_deep_copy_whatever_the_target_held)
{
    const t_raster_shape source = sample_raster();
    struct t_case {
        const char* name;
        size_t target_rows;
    };
    // Targets with 1, 3 and 7 rows make the copy grow, keep and shrink a source of three rows. Old
    // rows and the five old vertex cells must all be gone afterwards.
    for (const t_case c : {t_case{"fewer rows", 1}, t_case{"same rows", 3}, t_case{"more rows", 7}}) {
        t_raster_shape target;
        target.rows.assign(c.target_rows, make_row({{100, 200}, {300, 400}}));
        target.vertex_cells.assign(5, {9, 9});
        target.assign(source);
        EXPECT_EQ(rows_of(target), rows_of(source)) << c.name;
        EXPECT_EQ(target.vertex_cells, source.vertex_cells) << c.name;
        EXPECT_EQ(target.max_end_column, 10) << c.name;
        EXPECT_EQ(target.width, 10) << c.name;
        EXPECT_EQ(target.row_step, 0.5) << c.name;
        EXPECT_EQ(target.column_scale, 2.0) << c.name;
        target.rows[0].append(50, 60);  // the copy owns its rows
        EXPECT_EQ(source.rows[0].count(), 2) << c.name;
    }
    // Assigning a raster to itself must not empty it, which would happen if the target were
    // cleared before the source was read.
    t_raster_shape self = sample_raster();
    self.assign(self);
    EXPECT_EQ(rows_of(self), rows_of(sample_raster()));
}

TEST(raster_shape, clear_keeps_width_scale_and_max_end_column)
{
    t_raster_shape r = sample_raster();
    r.clear();
    EXPECT_EQ(r.row_count(), 0);
    EXPECT_EQ(r.vertex_cell_count(), 0);
    // row_step goes back to 1.0 from the sample's 0.5, unlike width, scale and max_end_column,
    // which survive.
    EXPECT_EQ(r.row_step, 1.0);
    EXPECT_EQ(r.width, 10);
    EXPECT_EQ(r.column_scale, 2.0);
    EXPECT_EQ(r.max_end_column, 10);
}

// ============================================================================================
// Rasterising: documented examples
// ============================================================================================

TEST(rasterize_shape, rectangle_10_by_5_in_part_and_sheet_form)
{
    const t_polygon p = rectangle(0, 0, 10, 5);
    t_raster_shape part;
    // The arguments are the target, the polygon, the circle, the kind (0 for polygon, 1 for
    // circle), the holes, the row step, the tolerance, the form and the columns per unit. A height
    // of 5 at step 1 gives 5 rows, and a width of 10 at one column per unit gives columns 0 to 10
    // with both ends included.
    ASSERT_TRUE(rasterize_shape(part, &p, nullptr, 0, {}, 1.0, k_tol, k_raster_part_form, 1.0));
    EXPECT_EQ(part.row_count(), 5);
    EXPECT_EQ(part.width, 10);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(part.rows[r].intervals, (t_intervals{{0, 10}})) << "row " << r;
    // Every vertex lies on a scan line.
    EXPECT_EQ(part.vertex_cells,
              (std::vector<t_vertex_cell>{{-1, 0}, {-1, 10}, {-1, 10}, {-1, 0}}));

    t_raster_shape sheet;
    // The sheet form blocks what is not free. Inside a rectangle only the border columns 0 and 10
    // remain blocked, and those same columns count as covered in the part form, so the border
    // belongs to both.
    ASSERT_TRUE(rasterize_shape(sheet, &p, nullptr, 0, {}, 1.0, k_tol, k_raster_sheet_form, 1.0));
    EXPECT_EQ(sheet.row_count(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(sheet.rows[r].intervals, (t_intervals{{0, 0}, {10, 10}})) << "row " << r;
}

TEST(rasterize_shape, row_count_rounds_up_unless_the_height_is_whole_steps)
{
    struct t_case {
        const char* name;
        double height;
        double step;
        int32_t rows;
    };
    // The number of rows is height / step rounded up, except when it exceeds a whole number by no
    // more than the tolerance. 3.0 / 0.75 is exactly 4, while 3.1 / 0.75 is about 4.13 and needs a
    // fifth row.
    const t_case cases[] = {
        {"whole steps", 5.0, 1.0, 5},
        {"half a step more", 5.5, 1.0, 6},
        {"a hair above whole steps is within the tolerance", 5.0 + 1e-9, 1.0, 5},
        {"less than one step", 0.3, 1.0, 1},
        {"fractional step", 3.0, 0.75, 4},
        {"fractional step, partial", 3.1, 0.75, 5},
    };
    for (const t_case& c : cases) {
        const t_polygon p = rectangle(0, 0, 4, c.height);
        t_raster_shape r;
        ASSERT_TRUE(rasterize_shape(r, &p, nullptr, 0, {}, c.step, k_tol, k_raster_part_form, 1.0)) << c.name;
        EXPECT_EQ(r.row_count(), c.rows) << c.name;
        // The topmost row may be only partly filled by the rectangle and must still be covered
        // over the full width.
        for (int i = 0; i < r.row_count(); ++i)
            EXPECT_EQ(r.rows[i].intervals, (t_intervals{{0, 4}})) << c.name << " row " << i;
    }
}

TEST(rasterize_shape, circle_vertex_cells_follow_the_box)
{
    struct t_case {
        const char* name;
        double step;
        int32_t rows;
        std::vector<t_vertex_cell> cells;
    };
    // The cells come in the order bottom, left, right, top. At step 1.5 the sides lie at height 2,
    // and 2 / 1.5 = 1.33 puts them in row 1; the top gives 4 / 1.5 = 2.67, hence row 2. At step 1
    // the heights 2 and 4 fall on scan lines and those cells get row -1, but the bottom cell keeps
    // row 0 although it also lies on a scan line.
    const t_case cases[] = {
        {"step 1.5", 1.5, 3, {{0, 2}, {1, 0}, {1, 4}, {2, 2}}},
        {"step 1: the side and top cells lie on scan lines", 1.0, 4, {{0, 2}, {-1, 0}, {-1, 4}, {-1, 2}}},
    };
    const t_circle c = circle_of(2, 2, 2);
    for (const t_case& k : cases) {
        // The cells depend on the circle and the step alone, so both forms must give the same
        // list.
        for (int mode : {k_raster_part_form, k_raster_sheet_form}) {
            t_raster_shape r;
            ASSERT_TRUE(rasterize_shape(r, nullptr, &c, 1, {}, k.step, k_tol, mode, 1.0));
            EXPECT_EQ(r.row_count(), k.rows) << k.name;
            EXPECT_EQ(r.width, 4) << k.name;
            EXPECT_EQ(r.vertex_cells, k.cells) << k.name << " mode " << mode;
        }
    }
}

TEST(rasterize_shape, circle_rows_cover_the_disc)
{
    // Radius 2 about (2, 2) at step 1: every strip of the disc spans x 0 .. 4 at its widest.
    const t_circle c = circle_of(2, 2, 2);
    t_raster_shape part;
    ASSERT_TRUE(rasterize_shape(part, nullptr, &c, 1, {}, 1.0, k_tol, k_raster_part_form, 1.0));
    // Even the narrow bottom and top rows reach the full width at this scale: their ends at x 0.27
    // and 3.73 round to columns 0 and 4.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(part.rows[r].intervals, (t_intervals{{0, 4}})) << r;

    // At 10 columns per unit the bottom strip spans x 2 -/+ sqrt(3) at its top.
    t_raster_shape fine;
    ASSERT_TRUE(rasterize_shape(fine, nullptr, &c, 1, {}, 1.0, k_tol, k_raster_part_form, 10.0));
    // 2 - sqrt(3) = 0.268 and 2 + sqrt(3) = 3.732, which at 10 columns per unit round to columns 3
    // and 37. Rows 1 and 2 touch the circle's middle height, so they reach 0 and 40.
    EXPECT_EQ(fine.rows[0].intervals, (t_intervals{{3, 37}}));
    EXPECT_EQ(fine.rows[1].intervals, (t_intervals{{0, 40}}));
    EXPECT_EQ(fine.rows[3].intervals, (t_intervals{{3, 37}}));

    // The sheet form blocks a strip wherever the disc does not span it: the bottom and top
    // strips shrink to a point at their outer scan line, so they are blocked whole.
    t_raster_shape sheet;
    // In the strip from height 1 to 2 the disc is narrowest at height 1, where it spans columns 3
    // to 37. Only what lies between those is free along the whole strip, so 0 to 3 and 37 to 40
    // stay blocked.
    ASSERT_TRUE(rasterize_shape(sheet, nullptr, &c, 1, {}, 1.0, k_tol, k_raster_sheet_form, 10.0));
    EXPECT_EQ(rows_of(sheet), (std::vector<t_intervals>{{{0, 40}},
                                                        {{0, 3}, {37, 40}},
                                                        {{0, 3}, {37, 40}},
                                                        {{0, 40}}}));
}

// ============================================================================================
// Circles written as arcs: every vertex carries the bulge of the true circle
// ============================================================================================

// A circle of radius `radius` as n arcs, vertex k at angle turn + k * 360 / n about a centre
// placed so that the box starts at (x0, y0) (the engine moves its shapes so, x0 = y0 = 0).
t_polygon circle_of_arcs(int n, double radius, double turn_degrees, double x0, double y0) {
    std::vector<t_point> points;
    for (int k = 0; k < n; ++k) {
        const double a = (turn_degrees + 360.0 * k / n) * k_pi_value / 180.0;
        points.push_back({x0 + radius + radius * std::cos(a), y0 + radius + radius * std::sin(a)});
    }
    // A bulge is the tangent of a quarter of the arc's sweep. With n equal arcs the sweep is 2 pi
    // / n, hence tan(pi / (2n)); for n = 4 that is tan(22.5 degrees), about 0.414. The positive
    // sign goes with the counter-clockwise order of the points.
    return polygon_with_bulges(points, std::vector<double>(static_cast<size_t>(n), std::tan(k_pi_value / (2.0 * n))));
}

struct t_arc_circle_case {
    const char* name;
    int arcs;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then show the case name instead of raw bytes.
void PrintTo(const t_arc_circle_case& c, std::ostream* out) { *out << c.name; }

// Carries nothing but the parameter type, which is what lets the suite run once for each arc
// count.
class RasterOfArcCircle : public testing::TestWithParam<t_arc_circle_case> {};

// The raster of the circle is judged cell by cell against the true disc: a cell whose centre
// lies inside the disc by more than half a cell diagonal must be covered in the part form and
// free in the sheet form, and a cell covered in the part form must lie within a cell diagonal
// of the disc. Turns put vertices exactly on the top and bottom of the circle (0, 90), a
// rounding step or a ten-thousandth of a degree beside them, or nowhere near them (33.7, 135).
TEST_P(RasterOfArcCircle, CoversTheWholeDiscAtEveryTurnAndPlace) {
    const t_arc_circle_case& c = GetParam();
    const double radius = 100.0;
    const double step = 1.0;
    const double scale = 1.0;
    // A cell is one row step high and 1 / scale wide, so here half its diagonal is 0.5 * sqrt(2),
    // about 0.707.
    const double half_diagonal = 0.5 * std::hypot(step, 1.0 / scale);
    const double turns[] = {0.0, 90.0, 135.0, 33.7, 1e-4, -1e-4, 1e-12};
    // A box at the origin, one off the column grid, and one far out. The outline is not moved back
    // to the origin before the scan, so columns near 1000 occur as well.
    const t_point corners[] = {{0.0, 0.0}, {0.3, 0.45}, {1000.0, 250.5}};
    for (const double turn : turns) {
        for (const t_point& corner : corners) {
            const t_polygon outline = circle_of_arcs(c.arcs, radius, turn, corner.x, corner.y);
            const t_point centre{corner.x + radius, corner.y + radius};
            t_raster_shape part, sheet;
            ASSERT_TRUE(rasterize_shape(part, &outline, nullptr, 0, {}, step, k_tol, k_raster_part_form, scale));
            ASSERT_TRUE(rasterize_shape(sheet, &outline, nullptr, 0, {}, step, k_tol, k_raster_sheet_form, scale));
            // Has to stop the test on a mismatch, because the loop below uses the part's row
            // numbers to index the sheet's rows.
            ASSERT_EQ(part.row_count(), sheet.row_count());
            // Cells are tallied rather than asserted one by one, which gives a single message with
            // totals for each turn and corner.
            int64_t covered = 0, inside = 0, missed = 0, blocked_inside = 0, stray = 0;
            for (int32_t r = 0; r < part.row_count(); ++r) {
                // Rows are counted from the bottom of the outline's box, so the middle of row r
                // lies half a step above min_y + r * step. A column's centre is col / scale, since
                // x is rounded to the nearest column.
                const double y = outline.min_y + (r + 0.5) * step;
                for (const t_raster_interval& i : part.rows[static_cast<size_t>(r)].intervals) {
                    covered += i.end - i.start + 1;
                    for (int32_t col = i.start; col <= i.end; ++col) {
                        // The limit is the radius plus a full cell diagonal, about 101.41 here. A
                        // cell that merely touches the rim can have its centre slightly outside
                        // the disc and is still legitimate.
                        if (std::hypot(col / scale - centre.x, y - centre.y) > radius + 2.0 * half_diagonal) ++stray;
                    }
                }
                // Two spare columns on either side of the disc make sure that rounding at the edge
                // cannot leave an inner cell unvisited.
                const int32_t first = static_cast<int32_t>(std::floor((centre.x - radius) * scale)) - 2;
                const int32_t last = static_cast<int32_t>(std::ceil((centre.x + radius) * scale)) + 2;
                for (int32_t col = first; col <= last; ++col) {
                    const double distance = std::hypot(col / scale - centre.x, y - centre.y);
                    // Counted before the rim is skipped, so this total includes cells whose centre
                    // is barely inside.
                    if (distance < radius) ++inside;
                    // With a radius of 100, cells from a distance of about 99.29 outward are
                    // crossed or nearly reached by the rim. Their state may go either way in both
                    // forms, so no verdict is passed on them.
                    if (distance >= radius - half_diagonal) continue;
                    if (!column_in_row(part.rows[static_cast<size_t>(r)], col)) ++missed;
                    if (column_in_row(sheet.rows[static_cast<size_t>(r)], col)) ++blocked_inside;
                }
            }
            const std::string where = std::string(c.name) + " turn " + std::to_string(turn) + " corner (" +
                                      std::to_string(corner.x) + ", " + std::to_string(corner.y) +
                                      "): covered " + std::to_string(covered) + " cells, " +
                                      std::to_string(inside) + " cell centres inside the circle";
            EXPECT_EQ(missed, 0) << "inner cells left out of the part form, " << where;
            EXPECT_EQ(blocked_inside, 0) << "inner cells blocked in the sheet form, " << where;
            EXPECT_EQ(stray, 0) << "cells covered away from the circle, " << where;
            // Also catches losses along the rim, which the missed count leaves out: the part form
            // must cover no fewer cells than have their centre in the disc.
            EXPECT_GE(covered, inside) << where;
        }
    }
}

// The counts go from long arcs to arcs shorter than a row step: 360 arcs on radius 100 are about
// 1.75 long, 1000 arcs about 0.63. The name generator is needed for readable test names, and
// GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    rasterize_shape, RasterOfArcCircle,
    testing::Values(t_arc_circle_case{"arcs_4", 4}, t_arc_circle_case{"arcs_7", 7}, t_arc_circle_case{"arcs_8", 8},
                    t_arc_circle_case{"arcs_12", 12}, t_arc_circle_case{"arcs_16", 16},
                    t_arc_circle_case{"arcs_20", 20}, t_arc_circle_case{"arcs_100", 100},
                    t_arc_circle_case{"arcs_360", 360}, t_arc_circle_case{"arcs_996", 996},
                    t_arc_circle_case{"arcs_998", 998}, t_arc_circle_case{"arcs_1000", 1000},
                    t_arc_circle_case{"arcs_1001", 1001}, t_arc_circle_case{"arcs_1002", 1002},
                    t_arc_circle_case{"arcs_1004", 1004}, t_arc_circle_case{"arcs_2000", 2000},
                    t_arc_circle_case{"arcs_5000", 5000}),
    [](const testing::TestParamInfo<t_arc_circle_case>& info) { return std::string(info.param.name); });

TEST(rasterize_shape, holes_by_fill_mode_and_flag)
{
    // 10 x 6 with the hole [3, 7] x [2, 4].
    const t_polygon outline = rectangle(0, 0, 10, 6);
    const t_polygon square = rectangle(3, 2, 4, 2);
    const std::vector<t_intervals> full(6, t_intervals{{0, 10}});
    // The hole covers heights 2 to 4, thus rows 2 and 3. Its border columns 3 and 7 remain
    // material in the part form, while in the sheet form the same columns belong to the blocked
    // hole.
    const std::vector<t_intervals> open{{{0, 10}}, {{0, 10}}, {{0, 3}, {7, 10}},
                                        {{0, 3}, {7, 10}}, {{0, 10}}, {{0, 10}}};
    const std::vector<t_intervals> sheet{{{0, 0}, {10, 10}}, {{0, 0}, {10, 10}},
                                         {{0, 0}, {3, 7}, {10, 10}}, {{0, 0}, {3, 7}, {10, 10}},
                                         {{0, 0}, {10, 10}}, {{0, 0}, {10, 10}}};
    // Expected rows are held by pointer, as both sheet cases share one list. The lists are locals
    // declared earlier and outlive the table.
    struct t_case {
        const char* name;
        bool flag;
        int mode;
        const std::vector<t_intervals>* expected;
    };
    const t_case cases[] = {
        {"part form, hole not flagged: no gap", false, k_raster_part_form, &full},
        {"part form, flagged hole stays open", true, k_raster_part_form, &open},
        {"sheet form, unflagged hole is blocked", false, k_raster_sheet_form, &sheet},
        {"sheet form, flagged hole is blocked", true, k_raster_sheet_form, &sheet},
    };
    // The flag changes only the part form, where an unflagged hole is filled in. The sheet form
    // blocks a hole whatever its flag says.
    for (const t_case& c : cases) {
        const std::vector<t_hole> holes{hole_of(square, c.flag)};
        t_raster_shape r;
        ASSERT_TRUE(rasterize_shape(r, &outline, nullptr, 0, holes, 1.0, k_tol, c.mode, 1.0));
        EXPECT_EQ(rows_of(r), *c.expected) << c.name;
        EXPECT_EQ(r.vertex_cell_count(), 4) << c.name << ": cells come from the outline only";
    }
}

TEST(rasterize_shape, pointer_and_count_form_takes_the_same_holes)
{
    const t_polygon outline = rectangle(0, 0, 10, 6);
    // Both holes span heights 2 to 4, which is four rows at step 0.5, so each of them opens a gap
    // that the part form can see.
    const std::vector<t_hole> holes{hole_of(rectangle(3, 2, 4, 2), true),
                                    hole_of(circle_of(8.5, 3, 1), true)};
    t_raster_shape by_span, by_pointer, first_only;
    ASSERT_TRUE(rasterize_shape(by_span, &outline, nullptr, 0, holes, 0.5, k_tol, k_raster_part_form, 4.0));
    ASSERT_TRUE(rasterize_shape(by_pointer, &outline, nullptr, 0, holes.data(), 2, 0.5, k_tol,
                                k_raster_part_form, 4.0));
    ASSERT_TRUE(rasterize_shape(first_only, &outline, nullptr, 0, holes.data(), 1, 0.5, k_tol,
                                k_raster_part_form, 4.0));
    EXPECT_EQ(rows_of(by_pointer), rows_of(by_span));
    // With a count of 1 the circle hole has to be ignored although it is present in the array, so
    // its gap must be missing.
    EXPECT_NE(rows_of(first_only), rows_of(by_span));
}

// ============================================================================================
// Rasterising: what the bare scan would miss
// ============================================================================================

TEST(rasterize_shape, material_between_two_scan_lines_is_covered)
{
    // A half-disc bump of radius 2 on the right side of a 4 x 4 square: its arc runs from
    // (4, 0) to (4, 4) and reaches x = 6 half-way, between the scan lines at 0 and 4. The
    // chain walk sees only the arc's end points; the row must still reach column 6.
    const t_polygon bump =
        polygon_with_bulges({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {0.0, 1.0, 0.0, 0.0});
    // A bulge of 1 is a half circle: the chord of length 4 gives radius 2, and the arc reaches 4 +
    // 2 = 6. The check guards the helper, since an arc turned the wrong way would defeat the test.
    ASSERT_NEAR(bump.max_x, 6.0, 1e-12);
    t_raster_shape part;
    ASSERT_TRUE(rasterize_shape(part, &bump, nullptr, 0, {}, 4.0, k_tol, k_raster_part_form, 1.0));
    ASSERT_EQ(part.row_count(), 1);
    EXPECT_EQ(part.rows[0].intervals, (t_intervals{{0, 6}}));
    EXPECT_EQ(part.width, 6);

    // The same bump cut into the square from the right (a clockwise arc) leaves the sheet
    // blocked from its deepest point on: x = 2.
    const t_polygon bite =
        polygon_with_bulges({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {0.0, -1.0, 0.0, 0.0});
    t_raster_shape sheet;
    ASSERT_TRUE(rasterize_shape(sheet, &bite, nullptr, 0, {}, 4.0, k_tol, k_raster_sheet_form, 1.0));
    // Over the whole strip only x 0 to 2 is free, because the bite reaches in to 4 - 2 = 2
    // half-way up. Looking at the two scan lines alone would leave columns 2 to 4 free.
    EXPECT_EQ(sheet.rows[0].intervals, (t_intervals{{0, 0}, {2, 4}}));
}

TEST(rasterize_shape, an_arc_from_its_bottom_point_past_its_top_is_followed)
{
    // Circle of radius 2 about (2, 2) less a cap: the arc runs counter-clockwise from its
    // bottom point (2, 0) through 0, 90 and 180 degrees to 210 degrees, and a chord closes it.
    // One end lies at the centre's x, so the arc comes uncut from the shared splitter although
    // it passes its top; the scan must still follow it around.
    t_polygon cut_circle;
    const t_point a{2, 0};
    // The end point is at about (0.27, 1): 2 + 2 cos(210) = 0.268 and 2 + 2 sin(210) = 1.
    const t_point b{2 + 2 * std::cos(210 * k_pi_value / 180), 2 + 2 * std::sin(210 * k_pi_value / 180)};
    cut_circle.vertices = {{a.x, a.y, 0}, {b.x, b.y, 0}};
    t_arc arc;
    arc.is_arc = 1;
    // Direction 0 is counter-clockwise, so the angles grow from 270 through 360 to 570, which is
    // 210 again; that makes the sweep 300 degrees. The fields have to agree with one another, as
    // they are filled in by hand here.
    arc.direction = 0;
    arc.radius = 2;
    arc.centre = {2, 2};
    arc.start_angle = 270;
    arc.end_angle = 210;
    arc.sweep_angle = 300;
    arc.start = a;
    arc.end = b;
    // Edge i starts at vertex i, so the arc leaves the bottom point and the default edge is the
    // straight chord back to it.
    cut_circle.edges = {arc, t_arc{}};
    cut_circle.update_bounding_box();
    // The end points alone reach only from height 0 to 1. A height of 4 shows that the box takes
    // in the top of the arc, without which the scan would make fewer rows.
    ASSERT_NEAR(cut_circle.height, 4.0, 1e-12);
    t_raster_shape part;
    ASSERT_TRUE(rasterize_shape(part, &cut_circle, nullptr, 0, {}, 1.0, k_tol, k_raster_part_form, 10.0));
    ASSERT_EQ(part.row_count(), 4);
    EXPECT_EQ(part.rows[1].intervals, (t_intervals{{0, 40}}));
    EXPECT_EQ(part.rows[2].intervals, (t_intervals{{0, 40}}));
    // At height 3 the circle spans x 2 -/+ sqrt(3), columns 3 to 37, on its way to the top point.
    // This row has material only if the arc is followed past its top.
    EXPECT_EQ(part.rows[3].intervals, (t_intervals{{3, 37}}));
}

TEST(rasterize_shape, a_hole_between_two_scan_lines_is_blocked_in_the_sheet_form)
{
    const t_polygon outline = rectangle(0, 0, 10, 6);
    struct t_case {
        const char* name;
        t_hole hole;
        t_intervals row2;
    };
    // Row 2 covers heights 2 to 3, and both holes fit strictly inside it, from 2.2 to 2.8 and from
    // 2.25 to 2.75. The circle spans x 6.25 to 6.75, whose ends round to columns 6 and 7.
    const t_case cases[] = {
        {"square hole", hole_of(rectangle(3, 2.2, 1, 0.6), false), {{0, 0}, {3, 4}, {10, 10}}},
        {"circle hole", hole_of(circle_of(6.5, 2.5, 0.25), false), {{0, 0}, {6, 7}, {10, 10}}},
    };
    for (const t_case& c : cases) {
        const std::vector<t_hole> holes{c.hole};
        t_raster_shape sheet;
        ASSERT_TRUE(rasterize_shape(sheet, &outline, nullptr, 0, holes, 1.0, k_tol, k_raster_sheet_form, 1.0));
        EXPECT_EQ(sheet.rows[2].intervals, c.row2) << c.name;
        // The rows below and above must be untouched, so the hole is blocked only in the strip
        // that contains it.
        EXPECT_EQ(sheet.rows[1].intervals, (t_intervals{{0, 0}, {10, 10}})) << c.name;
        EXPECT_EQ(sheet.rows[3].intervals, (t_intervals{{0, 0}, {10, 10}})) << c.name;

        // The part form stays closed over it: a hole it cannot see only adds material.
        t_hole open = c.hole;
        // The flag is set on a copy, so the hole in the table stays as declared. Without it the
        // part form would ignore the hole anyway and the check would prove nothing.
        open.rasterise_flag = 1;
        const std::vector<t_hole> open_holes{open};
        t_raster_shape part;
        ASSERT_TRUE(rasterize_shape(part, &outline, nullptr, 0, open_holes, 1.0, k_tol, k_raster_part_form, 1.0));
        EXPECT_EQ(part.rows[2].intervals, (t_intervals{{0, 10}})) << c.name;
    }
}

TEST(rasterize_shape, many_vertices_on_one_scan_line)
{
    // A comb of 400 teeth [2k, 2k + 1] x [1, 2] on the base [0, 800] x [0, 1]: the scan line
    // y = 1 meets about 1600 vertices of one outline, y = 2 about 800.
    const int teeth = 400;
    std::vector<t_point> pts{{0, 0}, {2.0 * teeth, 0}, {2.0 * teeth, 1}};
    // The teeth are added from right to left, which keeps the outline counter-clockwise after the
    // base. Each tooth gives its right side, its top and its left side.
    for (int k = teeth - 1; k >= 0; --k) {
        pts.push_back({2.0 * k + 1.0, 1});
        pts.push_back({2.0 * k + 1.0, 2});
        pts.push_back({2.0 * k, 2});
        // The leftmost tooth has no notch on its left; its side runs straight down from (0, 2) to
        // the first point (0, 0).
        if (k > 0) pts.push_back({2.0 * k, 1});
    }
    const t_polygon comb = polygon_of(pts);
    t_raster_shape part;
    ASSERT_TRUE(rasterize_shape(part, &comb, nullptr, 0, {}, 1.0, k_tol, k_raster_part_form, 1.0));
    ASSERT_EQ(part.row_count(), 2);
    EXPECT_EQ(part.rows[0].intervals, (t_intervals{{0, 2 * teeth}}));
    t_intervals teeth_row;
    // Neighbouring teeth end at 2k + 1 and start at 2k + 2. They are one column apart and must
    // remain separate intervals.
    for (int k = 0; k < teeth; ++k) teeth_row.push_back({2 * k, 2 * k + 1});
    EXPECT_EQ(part.rows[1].intervals, teeth_row);

    t_raster_shape sheet;
    ASSERT_TRUE(rasterize_shape(sheet, &comb, nullptr, 0, {}, 1.0, k_tol, k_raster_sheet_form, 1.0));
    // Blocked are the left border, the notches {2k + 1, 2k + 2} between teeth, and the stretch
    // right of the last tooth, columns 799 to 800. Every column of this row is therefore blocked,
    // yet as intervals that do not touch, and it is this division that is compared.
    t_intervals gaps{{0, 0}};
    for (int k = 0; k < teeth - 1; ++k) gaps.push_back({2 * k + 1, 2 * k + 2});
    gaps.push_back({2 * teeth - 1, 2 * teeth});
    EXPECT_EQ(sheet.rows[1].intervals, gaps);
}

// ============================================================================================
// Rasterising: input the engine must survive
// ============================================================================================

TEST(rasterize_shape, refuses_what_cannot_be_scanned)
{
    const t_polygon p = rectangle(0, 0, 10, 5);
    const t_polygon empty;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct t_case {
        const char* name;
        const t_polygon* polygon;
        double step;
        double scale;
    };
    // Each case breaks one condition and keeps the rest valid. The NaN entries matter because a
    // plain "less than or equal to zero" test is false for NaN, and a step of 1e-12 would ask for
    // 5e12 rows, far beyond a 32-bit count.
    const t_case cases[] = {
        {"no polygon", nullptr, 1.0, 1.0},
        {"polygon without vertices", &empty, 1.0, 1.0},
        {"zero row step", &p, 0.0, 1.0},
        {"negative row step", &p, -1.0, 1.0},
        {"NaN row step", &p, nan, 1.0},
        {"infinite scale (a zero-width widest sheet)", &p, 1.0, inf},
        {"zero scale", &p, 1.0, 0.0},
        {"NaN scale", &p, 1.0, nan},
        {"more rows than a raster can hold", &p, 1e-12, 1.0},
    };
    for (const t_case& c : cases) {
        // Starts from a filled raster to show that a refusal also empties it, so that a caller
        // cannot go on with old rows.
        t_raster_shape r = sample_raster();
        EXPECT_FALSE(rasterize_shape(r, c.polygon, nullptr, 0, {}, c.step, k_tol, k_raster_part_form, c.scale))
            << c.name;
        EXPECT_EQ(r.row_count(), 0) << c.name;
        EXPECT_EQ(r.vertex_cell_count(), 0) << c.name;
    }
    t_raster_shape r;
    // Kind 1 asks for a circle. The polygon passed alongside is valid but must not be used in its
    // place.
    EXPECT_FALSE(rasterize_shape(r, &p, nullptr, 1, {}, 1.0, k_tol, k_raster_part_form, 1.0))
        << "circle kind without a circle";
}

TEST(rasterize_shape, a_part_far_wider_than_the_sheet_clamps_its_columns)
{
    // The widest sheet is 1 unit wide, so the scale is 1e8 columns per unit; a part 1e4 units
    // wide would need 1e12 columns.
    const t_polygon p = rectangle(0, 0, 1e4, 2);
    for (int mode : {k_raster_part_form, k_raster_sheet_form}) {
        t_raster_shape r;
        // 1e12 does not fit a 32-bit column, and converting such a double to int32_t is undefined
        // behaviour, so the limit must be applied before the conversion.
        ASSERT_TRUE(rasterize_shape(r, &p, nullptr, 0, {}, 1.0, k_tol, mode, 1e8));
        EXPECT_EQ(r.width, k_raster_column_limit);
        ASSERT_EQ(r.row_count(), 2);
        for (const t_raster_row& row : r.rows) {
            ASSERT_FALSE(row.empty());
            EXPECT_EQ(row.intervals.back().end, k_raster_column_limit);
            // Clamping both ends must not turn an interval around.
            for (const t_raster_interval& i : row.intervals) EXPECT_LE(i.start, i.end);
        }
        // Vertex 1 is the corner at x = 1e4, so vertex cells have to be clamped as well as
        // intervals.
        EXPECT_EQ(r.vertex_cells[1].column, k_raster_column_limit);
    }
}

TEST(rasterize_shape, a_zero_width_outline_gives_zero_width)
{
    // All four points have x = 3, and two pairs coincide, so the outline also has edges of zero
    // length. The width depends on the extent, not on how far from 0 the outline lies, and the
    // height still gives four rows.
    const t_polygon sliver = polygon_of({{3, 0}, {3, 0}, {3, 4}, {3, 4}});
    t_raster_shape r;
    ASSERT_TRUE(rasterize_shape(r, &sliver, nullptr, 0, {}, 1.0, k_tol, k_raster_sheet_form, 1e8));
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.row_count(), 4);
}

TEST(rasterize_shape, raster_column_rounds_halves_up_and_clamps)
{
    struct t_case {
        double x;
        double scale;
        int32_t column;
    };
    // The rule is floor(x * scale + 0.5): -0.5 gives floor(0) = 0, -0.51 gives floor(-0.01) = -1,
    // and 2.5 at scale 2 gives 5. Huge values stop at the limit with their sign, and NaN becomes
    // column 0.
    const t_case cases[] = {
        {0.49, 1.0, 0}, {0.5, 1.0, 1}, {-0.5, 1.0, 0}, {-0.51, 1.0, -1}, {2.5, 2.0, 5},
        {1e30, 1.0, k_raster_column_limit}, {-1e30, 1.0, -k_raster_column_limit},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, 0},
    };
    for (const t_case& c : cases) EXPECT_EQ(raster_column(c.x, c.scale), c.column) << c.x;
}

// ============================================================================================
// Property: the part form covers the shape, the sheet form blocks everything not free
// ============================================================================================

struct t_random_shape {
    t_polygon outline;
    std::vector<t_hole> holes;
};

// Sampled outline as a closed polyline, arcs in short chords.
std::vector<t_point> polyline_of(const t_shape& s) {
    // The last point is joined to the first by whoever uses the list, so the first point is not
    // repeated at the end. The shape must hold a circle or a polygon, and the polygon needs one
    // edge for each vertex.
    std::vector<t_point> out;
    if (s.circle) {
        for (int k = 0; k < 48; ++k) {
            const double a = 2.0 * k_pi_value * k / 48.0;
            out.push_back({s.circle->centre_x + s.circle->radius * std::cos(a),
                           s.circle->centre_y + s.circle->radius * std::sin(a)});
        }
        return out;
    }
    const t_polygon& p = *s.polygon;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_arc& e = p.edges[i];
        out.push_back(p.vertices[i].point());
        if (!e.is_arc) continue;
        const int pieces = 16;
        // Starts at 1 and stops before the last piece, because the vertex itself has just been
        // added and the arc's end is the next vertex.
        for (int k = 1; k < pieces; ++k) {
            const double t = e.sweep_angle * k / pieces;
            // Angles are stored in degrees, and the sweep is added for direction 0 and subtracted
            // otherwise.
            const double a = (e.direction == 0 ? e.start_angle + t : e.start_angle - t) * k_pi_value / 180.0;
            out.push_back({e.centre.x + e.radius * std::cos(a), e.centre.y + e.radius * std::sin(a)});
        }
    }
    return out;
}

bool segments_cross(const t_point& a, const t_point& b, const t_point& c, const t_point& d) {
    // Twice the signed area of the triangle p, q, r: positive when r lies to the left of the line
    // from p to q.
    const auto orient = [](const t_point& p, const t_point& q, const t_point& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = orient(c, d, a), d2 = orient(c, d, b);
    const double d3 = orient(a, b, c), d4 = orient(a, b, d);
    // Segments cross when the ends of each lie on different sides of the other. For (0, 0)-(2, 2)
    // and (0, 2)-(2, 0) the values are -4 and 4, then 4 and -4, so they cross. Zero counts as the
    // non-positive side, and two segments on one line are reported as not crossing.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool polylines_cross(const std::vector<t_point>& p, const std::vector<t_point>& q, bool same) {
    for (size_t i = 0; i < p.size(); ++i) {
        for (size_t j = 0; j < q.size(); ++j) {
            if (same) {
                // When a line is compared with itself, this leaves out a segment against itself,
                // pairs already seen, and neighbours that share a point. The first and last
                // segments are also neighbours, through the closing point.
                if (j <= i + 1 || (i == 0 && j + 1 == q.size())) continue;
            }
            if (segments_cross(p[i], p[(i + 1) % p.size()], q[j], q[(j + 1) % q.size()])) return true;
        }
    }
    return false;
}

// Draws candidates until one has no short edge and does not cross itself, then adds the holes that
// fit. Rejected candidates use up random numbers too, so any change to the draws or their order
// changes the shapes of all later rounds.
t_random_shape random_shape(std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;) {
        t_random_shape s;
        // Between 3 and 24 vertices: the cast cuts off the fraction, and unit(rng) * 22 stays
        // below 22.
        const int n = 3 + static_cast<int>(unit(rng) * 22);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2.0 * k_pi_value);
        std::sort(angles.begin(), angles.end());
        std::vector<t_point> pts;
        std::vector<double> bulges;
        for (int i = 0; i < n; ++i) {
            const double r = 4.0 + 6.0 * unit(rng);
            pts.push_back({r * std::cos(angles[i]), r * std::sin(angles[i])});
            // About four edges in ten become arcs, with bulges between -0.45 and 0.45, which bend
            // outward or inward by a sweep of up to about 97 degrees.
            bulges.push_back(unit(rng) < 0.4 ? (unit(rng) - 0.5) * 0.9 : 0.0);
        }
        // Some vertices on round coordinates, so that scan lines pass through them.
        for (t_point& p : pts) {
            // Rounds to the nearest half, so 3.37 becomes 3.5. Only y moves, which can disturb the
            // angular order and is one reason for the crossing check below.
            if (unit(rng) < 0.3) p.y = std::round(p.y * 2.0) / 2.0;
        }
        bool degenerate = false;
        for (int i = 0; i < n; ++i) {
            const t_point& a = pts[i];
            const t_point& b = pts[(i + 1) % n];
            // Very short edges are refused, including the one from the last vertex back to the
            // first.
            if (std::hypot(b.x - a.x, b.y - a.y) < 0.3) degenerate = true;
        }
        if (degenerate) continue;
        t_polygon outline = polygon_with_bulges(pts, bulges);
        t_shape outer;
        outer.polygon = outline;
        const std::vector<t_point> outer_line = polyline_of(outer);
        // Arcs and rounded points can make the outline run over itself, which would leave inside
        // and outside undefined for the later checks.
        if (polylines_cross(outer_line, outer_line, true)) continue;
        // Counter-clockwise by construction (angles ascend about the origin).

        const int hole_count = static_cast<int>(unit(rng) * 4);
        std::vector<std::vector<t_point>> hole_lines;
        // Up to three attempts. A hole that does not fit is dropped and not drawn again, so shapes
        // with fewer holes, or none, are common.
        for (int h = 0; h < hole_count; ++h) {
            const double cx = (unit(rng) - 0.5) * 8.0, cy = (unit(rng) - 0.5) * 8.0;
            // The size goes from 0.15 to 1.65, and with row steps of up to 2.3 many holes lie
            // wholly between two scan lines.
            const double size = 0.15 + unit(rng) * 1.5;
            t_hole hole;
            hole.rasterise_flag = unit(rng) < 0.5 ? 1 : 0;
            if (unit(rng) < 0.4) {
                hole.shape.circle = circle_of(cx, cy, size);
            } else {
                const double t = unit(rng) * 2.0 * k_pi_value;
                std::vector<t_point> q;
                // Four corners a quarter turn apart on a circle of radius size: a square in a
                // random position, listed counter-clockwise.
                for (int k = 0; k < 4; ++k) {
                    const double a = t + k * k_pi_value / 2.0;
                    q.push_back({cx + size * std::cos(a), cy + size * std::sin(a)});
                }
                std::vector<double> b(4, 0.0);
                // Bends one randomly chosen side, with a bulge between -0.4 and 0.4, in about half
                // of the squares.
                if (unit(rng) < 0.5) b[static_cast<size_t>(unit(rng) * 4)] = (unit(rng) - 0.5) * 0.8;
                hole.shape.polygon = polygon_with_bulges(q, b);
            }
            const std::vector<t_point> line = polyline_of(hole.shape);
            // One point inside together with no crossing means that the whole hole lies inside, so
            // a single point is enough.
            bool ok = inside_outline(outline, line[0].x, line[0].y) &&
                      !polylines_cross(line, outer_line, false);
            for (const auto& other : hole_lines) {
                if (!ok) break;
                // Two holes that do not cross could still lie one within the other. This refuses a
                // new hole around an older one, and the loop below refuses a new hole inside an
                // older one.
                ok = !polylines_cross(line, other, false) && !inside_shape(hole.shape, other[0].x, other[0].y);
                for (const t_hole& kept : s.holes) {
                    if (inside_shape(kept.shape, line[0].x, line[0].y)) ok = false;
                }
            }
            if (!ok) continue;
            // Both lists grow together, so a hole's sampled line always has its hole in the shape.
            hole_lines.push_back(line);
            s.holes.push_back(hole);
        }
        // Move the box to a positive corner, as the engine does.
        const double dx = -outline.min_x + unit(rng) * 2.0;
        const double dy = -outline.min_y + unit(rng) * 2.0;
        // Outline and holes must move by the same amount, or the checks made above would no longer
        // hold. The box corner ends up between 0 and 2 on both axes.
        outline.translate(dx, dy);
        outline.update_bounding_box();
        for (t_hole& h : s.holes) {
            if (h.shape.polygon) {
                h.shape.polygon->translate(dx, dy);
                h.shape.polygon->update_bounding_box();
            } else {
                // For a circle it is enough to move the centre, after which its box has to be
                // computed again.
                h.shape.circle->centre_x += dx;
                h.shape.circle->centre_y += dy;
                h.shape.circle->update_bounding_box();
            }
        }
        s.outline = outline;
        return s;
    }
}

TEST(rasterize_shape, property_part_form_covers_and_sheet_form_blocks)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double steps[] = {1.0, 0.5, 0.37, 2.3};
    const double scales[] = {1.0, 3.7, 20.0};
    for (int round = 0; round < 300; ++round) {
        const t_random_shape s = random_shape(rng);
        // The step changes every round and the scale after every fourth, so the 12 combinations
        // repeat and each gets 25 of the 300 rounds.
        const double step = steps[round % 4];
        const double scale = scales[(round / 4) % 3];
        t_shape outer;
        outer.polygon = s.outline;
        const double min_y = s.outline.min_y;

        t_raster_shape part, sheet;
        ASSERT_TRUE(rasterize_shape(part, &s.outline, nullptr, 0, s.holes, step, 1e-7, k_raster_part_form, scale));
        ASSERT_TRUE(rasterize_shape(sheet, &s.outline, nullptr, 0, s.holes, step, 1e-7, k_raster_sheet_form, scale));
        ASSERT_EQ(part.row_count(), sheet.row_count());

        for (int k = 0; k < 1500; ++k) {
            const double x = s.outline.min_x + unit(rng) * s.outline.width;
            const double y = s.outline.min_y + unit(rng) * s.outline.height;
            const double rows = (y - min_y) / step;
            const int r = static_cast<int>(std::floor(rows));
            // On a scan line it is rounding that decides which of two rows a point belongs to, so
            // points within a millionth of a row of one are left out. The last test keeps the row
            // index within the raster.
            if (rows - r < 1e-6 || r + 1 - rows < 1e-6 || r >= part.row_count()) continue;
            // The distance to the nearest border of the outline or of a hole. Points closer than
            // 1e-5 are dropped, because inside and outside are uncertain there.
            double near = distance_to_boundary(outer, x, y);
            for (const t_hole& h : s.holes) near = std::min(near, distance_to_boundary(h.shape, x, y));
            if (near < 1e-5) continue;

            const bool in_outline = inside_outline(s.outline, x, y);
            bool in_open_hole = false, in_any_hole = false;
            for (const t_hole& h : s.holes) {
                if (!inside_shape(h.shape, x, y)) continue;
                in_any_hole = true;
                if (h.rasterise_flag) in_open_hole = true;
            }
            // The same rounding as raster_column, without its limit, which these small shapes do
            // not come near: x = 2 at scale 3.7 gives floor(7.9) = 7.
            const int32_t c = static_cast<int32_t>(std::floor(scale * x + 0.5));
            const std::string where = "seed 42 round " + std::to_string(round) + " point (" +
                                      std::to_string(x) + ", " + std::to_string(y) + ") row " +
                                      std::to_string(r) + " column " + std::to_string(c) +
                                      " step " + std::to_string(step) + " scale " + std::to_string(scale);
            // Checked in one direction only. A point in an open hole may still be covered, since
            // its column can also hold material elsewhere in the same strip.
            if (in_outline && !in_open_hole) {
                ASSERT_TRUE(column_in_row(part.rows[r], c))
                    << "material not covered, " << where << " part row " << describe(part.rows[r].intervals);
            }
            // Again one direction: anything outside or in a hole must be blocked, whatever the
            // hole's flag. Free material may be blocked too, as happens beside a slanted edge, so
            // it is not tested here.
            if (!in_outline || in_any_hole) {
                ASSERT_TRUE(column_in_row(sheet.rows[r], c))
                    << (in_any_hole ? "hole" : "outside") << " marked free, " << where
                    << " sheet row " << describe(sheet.rows[r].intervals);
            }
        }
    }
}

TEST(rasterize_shape, property_circles_with_holes)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 100; ++round) {
        const double radius = 1.0 + unit(rng) * 9.0;
        // The centre is at least one radius from both axes, so the box has no negative coordinates
        // and its corner lies between 0 and 1.
        const t_circle c = circle_of(radius + unit(rng), radius + unit(rng), radius);
        std::vector<t_hole> holes;
        // Odd rounds get a concentric hole of 0.4 times the radius, flagged open, so that distance
        // from the centre alone decides where a point lies.
        if (round % 2) holes.push_back(hole_of(circle_of(c.centre_x, c.centre_y, radius * 0.4), true));
        const double step = 0.2 + unit(rng) * 2.0;
        const double scale = 0.5 + unit(rng) * 10.0;
        t_raster_shape part, sheet;
        ASSERT_TRUE(rasterize_shape(part, nullptr, &c, 1, holes, step, 1e-7, k_raster_part_form, scale));
        ASSERT_TRUE(rasterize_shape(sheet, nullptr, &c, 1, holes, step, 1e-7, k_raster_sheet_form, scale));
        for (int k = 0; k < 500; ++k) {
            const double x = c.min_x + unit(rng) * c.width;
            const double y = c.min_y + unit(rng) * c.height;
            const int r = static_cast<int>(std::floor((y - c.min_y) / step));
            if (r >= part.row_count()) continue;
            const double d = std::hypot(x - c.centre_x, y - c.centre_y);
            // Leaves out points next to the rim or the hole's edge. In even rounds, which have no
            // hole, the second test merely drops a few usable points.
            if (std::fabs(d - radius) < 1e-5 || std::fabs(d - radius * 0.4) < 1e-5) continue;
            const bool in_hole = !holes.empty() && d < radius * 0.4;
            const int32_t col = static_cast<int32_t>(std::floor(scale * x + 0.5));
            // Material must be covered in the part form; anything else, outside the circle or in
            // the hole, must be blocked in the sheet form. Each sampled point is thus tested
            // against exactly one of the two forms.
            if (d < radius && !in_hole) {
                ASSERT_TRUE(column_in_row(part.rows[r], col)) << "seed 42 round " << round << " k " << k;
            } else {
                ASSERT_TRUE(column_in_row(sheet.rows[r], col)) << "seed 42 round " << round << " k " << k;
            }
        }
    }
}

}  // namespace
