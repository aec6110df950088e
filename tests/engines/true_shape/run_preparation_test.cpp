// Run preparation: areas, orders, groups, the start-corner transform, normalised sheets, the
// raster grid and the sheet rasters, open holes, and stopping.
#include "engines/true_shape/run_preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {


// ---- the raster grid and the sheet rasters ----

TEST(RunPreparation, ColumnScaleMakesTheWidestSheetSpan1e8Columns) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    polygon_part(engine, 0, rectangle(5, 5));
    engine.set_sheet_count(2);
    polygon_sheet(engine, 0, rectangle(100, 50));
    polygon_sheet(engine, 1, rectangle(250, 40));
    ASSERT_TRUE(prepare_only(engine));
    // The scale is columns per unit of x, taken from the widest sheet and shared by both: 1e8 /
    // 250 = 4e5. Sheet 0 then spans 100 * 4e5 = 4e7 columns. Sheet 1 is the lower of the two, so
    // its width decides and not its height.
    EXPECT_DOUBLE_EQ(engine.solver.column_scale, 4e5);
    // The widest sheet's raster is 1e8 columns wide, the other one proportionally less.
    const t_raster_array& rasters = engine.solver.sheet_rasters;
    // An ASSERT, not an EXPECT, because the next lines index into the rasters.
    ASSERT_EQ(rasters.count, 2);
    // The raster is found through the sheet's raster_index, since neighbouring sheets may share
    // one and raster numbers then differ from sheet numbers.
    EXPECT_EQ(rasters.rasters[size_t(engine.solver.sheets[1].raster_index)].width, 100000000);
    EXPECT_EQ(rasters.rasters[size_t(engine.solver.sheets[0].raster_index)].width, 40000000);
}

// The circle has radius 80, so its width is 160 and it is wider than the 100 unit rectangle. The
// scale must be 1e8 / 160 = 625000. If the radius were taken as the width, the rectangle would win
// and the scale would come out as 1e6.
TEST(RunPreparation, ColumnScaleCountsACircularSheetByItsDiameter) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    polygon_part(engine, 0, rectangle(5, 5));
    engine.set_sheet_count(2);
    polygon_sheet(engine, 0, rectangle(100, 50));
    engine.set_sheet(1, 1, 0, 0, 0, 80, 0, 0);
    ASSERT_TRUE(prepare_only(engine));
    EXPECT_DOUBLE_EQ(engine.solver.column_scale, 1e8 / 160.0);
}

// Only neighbours in the sheet order share a raster; sheet_rasters has one raster per run of
// identical neighbours.
struct t_sharing_case {
    std::string name;
    std::vector<double> lengths;  // sheet s is lengths[s] x 50
    // Indexed by sheet number: the raster that sheet s must use.
    std::vector<int32_t> expected_raster_index;
    // Also indexed by sheet number. In these cases the groups number the same runs as the rasters,
    // so both lists are equal.
    std::vector<int32_t> expected_groups;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const t_sharing_case& c, std::ostream* os) {
    *os << c.name;
}

class SheetRasterSharing : public testing::TestWithParam<t_sharing_case> {};

// Builds one sheet per length and compares the raster and group numbers that preparation assigns.
// In "identical_apart" sheet 2 equals sheet 0, but sheet 1 lies between them, so it gets raster 2
// and does not reuse raster 0. In "runs" the last 100 starts a third run for the same reason.
TEST_P(SheetRasterSharing, IdenticalNeighboursShareOneRaster) {
    const t_sharing_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    polygon_part(engine, 0, rectangle(5, 5));
    engine.set_sheet_count(int32_t(c.lengths.size()));
    for (size_t s = 0; s < c.lengths.size(); ++s)
        polygon_sheet(engine, int32_t(s), rectangle(c.lengths[s], 50));
    ASSERT_TRUE(prepare_only(engine));
    std::vector<int32_t> raster_index;
    for (const t_true_shape_sheet& sheet : engine.solver.sheets) raster_index.push_back(sheet.raster_index);
    EXPECT_EQ(raster_index, c.expected_raster_index);
    EXPECT_EQ(engine.solver.sheet_groups, c.expected_groups);
    // Raster numbers start at 0 and have no gaps, so the highest number plus one is the number of
    // rasters: {0, 0, 1, 1, 1, 2} gives 3. Dereferencing max_element needs at least one sheet,
    // which each case has.
    const int32_t distinct = *std::max_element(raster_index.begin(), raster_index.end()) + 1;
    EXPECT_EQ(engine.solver.sheet_rasters.count, distinct);
    EXPECT_EQ(engine.solver.distinct_sheet_count, distinct);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetRasterSharing,
    testing::Values(t_sharing_case{"two_identical", {100, 100}, {0, 0}, {0, 0}},
                    t_sharing_case{"two_different", {100, 80}, {0, 1}, {0, 1}},
                    t_sharing_case{"identical_apart", {100, 80, 100}, {0, 1, 2}, {0, 1, 2}},
                    t_sharing_case{"runs", {100, 100, 80, 80, 80, 100}, {0, 0, 1, 1, 1, 2},
                                   {0, 0, 1, 1, 1, 2}}),
    [](const testing::TestParamInfo<t_sharing_case>& info) { return info.param.name; });

// Rows store the blocked column intervals; what lies between two intervals is free. The sheet's
// left and right edges appear as intervals of zero width at column 0 and at the last column.
TEST(RunPreparation, SheetRasterBlocksOutsideAndHoles) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    polygon_part(engine, 0, rectangle(1, 1));
    engine.set_sheet_count(1);
    // The last argument reserves one hole, which the next call fills: 2 wide and 1 high with its
    // lower left corner at (4, 2), so it covers x 4 to 6 and y 2 to 3.
    polygon_sheet(engine, 0, rectangle(10, 5), 0, 1);
    sheet_hole(engine, 0, 0, rectangle(2, 1, 4, 2));
    ASSERT_TRUE(prepare_only(engine));
    const t_raster_shape& raster = engine.solver.sheet_rasters.rasters[0];
    // A sheet of height 5 gives 5 rows, so one row covers one unit of y here and the hole falls
    // into row 2 alone.
    ASSERT_EQ(raster.row_count(), 5);
    // 10 * c is 1e8, which still fits into an int32_t.
    const int32_t c = 10000000;  // columns per unit: 1e8 / 10
    EXPECT_EQ(raster.rows[0].intervals,
              (std::vector<t_raster_interval>{{0, 0}, {10 * c, 10 * c}}));
    // Row 2 (y 2..3) holds the hole from x 4 to 6.
    EXPECT_EQ(raster.rows[2].intervals,
              (std::vector<t_raster_interval>{{0, 0}, {4 * c, 6 * c}, {10 * c, 10 * c}}));
}

// ---- areas and the part orders ----

TEST(RunPreparation, AreasWithHoles) {
    // part_area returns the net area and also stores what it finds in the record: the signed
    // outline area, the net area and the areas of circular holes. The checks below read those
    // stored fields after the call.
    t_true_shape_optimizer engine;
    engine.set_part_count(2);
    polygon_part(engine, 0, rectangle(10, 10), 0, 0, 0, 2);
    polygon_hole(engine, 0, 0, rectangle(2, 2, 1, 1));
    // The second hole is a circle of radius 1 about (6, 6), clear of the square hole that covers 1
    // to 3 on both axes. The holes do not overlap, so their areas simply subtract: 100 - 4 - pi.
    engine.set_part_hole(0, 1, 1, 0, 6, 6, 1, 0, 1);
    circle_part(engine, 1, 0, 0, 2);
    t_true_shape_part& square = engine.solver.parts[0];
    square.outline->update_edges();
    EXPECT_NEAR(part_area(square), 100 - 4 - std::numbers::pi, 1e-12);
    EXPECT_NEAR(square.outline_area, 100, 1e-12);
    EXPECT_NEAR(square.holes[1].shape.circle->area, std::numbers::pi, 1e-12);
    t_true_shape_part& circle = engine.solver.parts[1];
    EXPECT_NEAR(part_area(circle), 4 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(circle.circle->width, 4, 1e-12);

    // A clockwise outline keeps its negative area until preparation takes the magnitudes.
    engine.set_part_count(1);
    polygon_part(engine, 0, reversed(rectangle(10, 10)));
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, reversed(rectangle(100, 100)));
    // Called for the fields it fills; the return value is not needed. Before preparation
    // outline_area still carries the sign of the winding (-100), while net_area is already a
    // magnitude (100).
    part_area(engine.solver.parts[0]);
    EXPECT_NEAR(engine.solver.parts[0].outline_area, -100, 1e-12);
    EXPECT_NEAR(engine.solver.parts[0].net_area, 100, 1e-12);
    ASSERT_TRUE(prepare_only(engine));
    EXPECT_NEAR(engine.solver.parts[0].outline_area, 100, 1e-12);
    EXPECT_NEAR(engine.solver.sheets[0].outline_area, 1e4, 1e-9);
    EXPECT_NEAR(engine.solver.sheets[0].net_area, 1e4, 1e-9);
}

struct t_order_case {
    std::string name;
    std::vector<t_outline> outlines;
    // Part numbers, largest signed outline area first.
    std::vector<int32_t> expected_by_area;
    // Part numbers, largest bounding box area first; a triangle or an L counts with its full box.
    std::vector<int32_t> expected_by_box;
};

void PrintTo(const t_order_case& c, std::ostream* os) {
    *os << c.name;
}

class PartOrders : public testing::TestWithParam<t_order_case> {};

// Both orders come from the same preparation. Parts are listed by decreasing key, and equal keys
// fall back to the lower part number, which makes the result independent of the sorting method.
TEST_P(PartOrders, ByDecreasingKeyThenPartNumber) {
    const t_order_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_part_count(int32_t(c.outlines.size()));
    for (size_t p = 0; p < c.outlines.size(); ++p) polygon_part(engine, int32_t(p), c.outlines[p]);
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(100, 100));
    ASSERT_TRUE(prepare_only(engine));
    EXPECT_EQ(engine.solver.parts_by_area, c.expected_by_area);
    EXPECT_EQ(engine.solver.parts_by_box, c.expected_by_box);
}

std::vector<t_order_case> order_cases() {
    // A triangle of area 50 in a box of area 100, a 9 x 9 square (81), an L of area 88 in a
    // 10 x 10 box.
    const t_outline triangle = {{0, 0}, {10, 0}, {0, 10}};
    // Forty strips of height 1, so area and box area are both the width and one expected list
    // serves both orders. The widths 1 + (i * 7) % 13 run through 1 to 13 in mixed order and
    // repeat after 13 parts, which gives ties at each width.
    std::vector<t_outline> many;
    std::vector<int32_t> many_expected;
    for (int i = 0; i < 40; ++i) {
        many.push_back(rectangle(1 + (i * 7) % 13, 1));
        many_expected.push_back(i);
    }
    // A stable sort keeps the increasing part numbers among equal widths, which is the tie rule
    // expected of the engine. The widest strips, of width 13, are parts 11, 24 and 37, so the list
    // begins with them in that order.
    std::stable_sort(many_expected.begin(), many_expected.end(), [](int a, int b) {
        return (1 + (a * 7) % 13) > (1 + (b * 7) % 13);
    });
    // In the first case the areas 50, 81 and 88 give the order 2, 1, 0. The boxes are 100, 81 and
    // 100, so parts 0 and 2 tie and keep their numbers' order before part 1.
    return {
        {"by_area_and_by_box",
         {triangle, rectangle(9, 9), l_shape(10, 10, 4, 3)},
         {2, 1, 0},
         {0, 2, 1}},
        // Keys within the precision tie and keep increasing part numbers.
        {"near_equal_areas_tie",
         {rectangle(10.0000005, 1), rectangle(10, 1), rectangle(10, 1)},
         {0, 1, 2},
         {0, 1, 2}},
        {"near_equal_areas_tie_reversed",
         {rectangle(10, 1), rectangle(10.0000005, 1)},
         {0, 1},
         {0, 1}},
        {"identical_parts_keep_record_order",
         {rectangle(2, 2), rectangle(3, 3), rectangle(2, 2), rectangle(3, 3)},
         {1, 3, 0, 2},
         {1, 3, 0, 2}},
        // The area order uses the signed area: a clockwise outline goes last.
        {"clockwise_outline_sorts_last_by_area",
         {reversed(rectangle(10, 10)), rectangle(2, 2)},
         {1, 0},
         {0, 1}},
        {"forty_parts", many, many_expected, many_expected},
    };
}

INSTANTIATE_TEST_SUITE_P(Orders, PartOrders, testing::ValuesIn(order_cases()),
                         [](const testing::TestParamInfo<t_order_case>& info) {
                             // The case name becomes part of the test name, so names must be
                             // unique within the suite and use only letters, digits and
                             // underscores.
                             return info.param.name;
                         });

// Identical parts are interleaved in the records on purpose: they become neighbours only in
// parts_by_box, and the groups and runs are found there. The box areas are 100, 9 and 1.
TEST(RunPreparation, GroupsAndDuplicateRuns) {
    t_true_shape_optimizer engine;
    // parts_by_box: 3 x big L (0, 2, 4), then 2 x small square (1, 3), then a 1 x 1.
    engine.set_part_count(6);
    polygon_part(engine, 0, l_shape(10, 10, 4, 3), 90);
    polygon_part(engine, 1, rectangle(3, 3), 90);
    polygon_part(engine, 2, l_shape(10, 10, 4, 3), 90);
    polygon_part(engine, 3, rectangle(3, 3), 90);
    polygon_part(engine, 4, l_shape(10, 10, 4, 3), 90);
    // The last argument allows mirroring, which the other parts do not.
    polygon_part(engine, 5, rectangle(1, 1), 90, 1);
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(100, 100));
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_solver& s = engine.solver;
    EXPECT_EQ(s.parts_by_box, (std::vector<int32_t>{0, 2, 4, 1, 3, 5}));
    // Indexed by part number, not by position in parts_by_box. Groups are numbered in the order in
    // which parts_by_box reaches them.
    EXPECT_EQ(s.part_groups, (std::vector<int32_t>{0, 1, 0, 1, 0, 2}));
    EXPECT_EQ(s.distinct_part_count, 3);
    // Only groups with more than one member count as duplicate runs: the three L shapes and the
    // two 3 x 3 squares. The 1 x 1 stands alone.
    EXPECT_EQ(s.duplicate_run_count, 2);
    // L: 4 kept rotations, square: 1, the small square with its mirror: 2.
    EXPECT_EQ(s.orientation_total, 4 + 1 + 2);
    // One raster for each distinct orientation, not for each part: copies share theirs, so six
    // parts need 4 + 1 + 2 = 7.
    EXPECT_EQ(s.occupancy_rasters.count, 7);
    EXPECT_EQ(s.test_rasters.count, 0);
    EXPECT_EQ(s.run_part_count, 6);
    EXPECT_EQ(s.run_sheet_count, 1);
    EXPECT_EQ(s.sheet_run_count, 1);
}

// Sets the group field by hand and calls sheet_group_runs directly, without a preparation. A run
// ends wherever the group changes along the order, so the last sheet opens a third run although
// group 0 occurred before.
TEST(RunPreparation, SheetGroupRunsFollowTheSheetGroupField) {
    t_true_shape_solver solver;
    solver.sheets.resize(5);
    const int32_t groups[] = {0, 0, 3, 3, 0};
    for (size_t s = 0; s < 5; ++s) solver.sheets[s].sheet_group = groups[s];
    const std::vector<int32_t> order = {0, 1, 2, 3, 4};
    sheet_group_runs(solver, order);
    EXPECT_EQ(solver.sheet_run_count, 3);
    // The end of each run, inclusive: the runs cover 0 to 1, 2 to 3 and 4 alone. With this order,
    // positions and sheet numbers are the same.
    EXPECT_EQ(solver.sheet_run_last, (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(solver.sheet_run_of, (std::vector<int32_t>{0, 0, 1, 1, 2}));
}

// ---- identity of parts and sheets ----

struct t_identity_case {
    std::string name;
    std::function<void(t_true_shape_optimizer&)> second;  // defines part 1 (part 0 is fixed)
    // Passed on to equal_parts; when set, parts that differ only in their reference point count as
    // equal.
    bool ignore_reference;
    bool expected;
};

void PrintTo(const t_identity_case& c, std::ostream* os) {
    *os << c.name;
}

// The fixed side of each comparison: a 4 x 2 rectangle with a quarter turn step, reference point
// (1, 2), mirroring allowed, and a circular hole of radius 0.5 at (1, 1) that may hold pieces. All
// its tags are 0.
void first_part(t_true_shape_optimizer& engine) {
    engine.set_part(0, 0, 4, 0, 0, 0, 1, 90, 1, 2, 1, 0, 0);
    const t_outline r = rectangle(4, 2);
    for (size_t i = 0; i < 4; ++i) engine.set_part_vertex(0, int32_t(i), r[i].x, r[i].y, 0);
    engine.set_part_hole(0, 0, 1, 0, 1, 1, 0.5, 1, 0);
}

std::vector<t_identity_case> identity_cases() {
    using E = t_true_shape_optimizer&;
    // Defines part 1 like part 0 except for what the arguments change. It always gives the part
    // the tag 55 and the vertices the tag 9, where part 0 has 0, so each case that expects
    // equality also shows that tags do not count.
    auto like_first = [](E e, double step, double rx, double ry, uint8_t mirror, t_outline r,
                         uint8_t inside, double hole_x) {
        e.set_part(1, 0, int32_t(r.size()), 0, 0, 0, 1, step, rx, ry, mirror, 0, 55);
        for (size_t i = 0; i < r.size(); ++i) e.set_part_vertex(1, int32_t(i), r[i].x, r[i].y, 9);
        e.set_part_hole(1, 0, 1, 0, hole_x, 1, 0.5, inside, 0);
    };
    // The lambdas capture by copy because like_first is a local of this function, while the cases
    // run long after it has returned. A capture by reference would dangle.
    return {
        {"same", [=](E e) { like_first(e, 90, 1, 2, 1, rectangle(4, 2), 1, 1); }, false, true},
        {"tag_and_vertex_tags_ignored",
         [=](E e) { like_first(e, 90, 1, 2, 1, rectangle(4, 2), 1, 1); }, true, true},
        {"other_start_vertex",
         [=](E e) { like_first(e, 90, 1, 2, 1, {{4, 0}, {4, 2}, {0, 2}, {0, 0}}, 1, 1); }, false,
         true},
        {"reversed_outline",
         [=](E e) { like_first(e, 90, 1, 2, 1, reversed(rectangle(4, 2)), 1, 1); }, false,
         false},
        {"other_step", [=](E e) { like_first(e, 45, 1, 2, 1, rectangle(4, 2), 1, 1); }, false,
         false},
        {"other_mirror", [=](E e) { like_first(e, 90, 1, 2, 0, rectangle(4, 2), 1, 1); }, false,
         false},
        {"other_reference", [=](E e) { like_first(e, 90, 5, 2, 1, rectangle(4, 2), 1, 1); },
         false, false},
        {"other_reference_ignored",
         [=](E e) { like_first(e, 90, 5, 2, 1, rectangle(4, 2), 1, 1); }, true, true},
        {"hole_elsewhere", [=](E e) { like_first(e, 90, 1, 2, 1, rectangle(4, 2), 1, 2); },
         false, false},
        {"hole_flag_differs", [=](E e) { like_first(e, 90, 1, 2, 1, rectangle(4, 2), 0, 1); },
         false, false},
        {"circle_against_polygon",
         [](E e) { e.set_part(1, 1, 0, 2, 1, 1, 1, 90, 1, 2, 1, 0, 0); }, false, false},
        {"no_hole", [](E e) {
             // Same outline and settings as part 0, but with a hole count of 0, so the number of
             // holes alone makes the difference.
             e.set_part(1, 0, 4, 0, 0, 0, 0, 90, 1, 2, 1, 0, 0);
             const t_outline r = rectangle(4, 2);
             for (size_t i = 0; i < 4; ++i) e.set_part_vertex(1, int32_t(i), r[i].x, r[i].y, 0);
         },
         false, false},
    };
}

class PartIdentity : public testing::TestWithParam<t_identity_case> {};

TEST_P(PartIdentity, EqualParts) {
    const t_identity_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_part_count(2);
    first_part(engine);
    c.second(engine);
    // No preparation runs here, so the edges and areas that the comparison may rely on are filled
    // by hand. Circular parts have no outline, hence the check before update_edges.
    for (t_true_shape_part& part : engine.solver.parts) {
        if (part.outline) part.outline->update_edges();
        part_area(part);
    }
    const auto& parts = engine.solver.parts;
    // Compared in both directions, since equality must not depend on which part comes first. This
    // matters for the cases with a shifted start vertex, another hole count or another kind.
    EXPECT_EQ(equal_parts(parts[0], parts[1], 1e-6, c.ignore_reference), c.expected);
    EXPECT_EQ(equal_parts(parts[1], parts[0], 1e-6, c.ignore_reference), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Parts, PartIdentity, testing::ValuesIn(identity_cases()),
                         [](const testing::TestParamInfo<t_identity_case>& info) {
                             return info.param.name;
                         });

// Identical circles share orientation entries and rasters; a circle that may be mirrored has
// twice the orientations of one that may not, so the two are not identical.
TEST(RunPreparation, CirclesThatOfferOtherOrientationsAreNotIdentical) {
    t_true_shape_optimizer engine;
    engine.set_part_count(3);
    circle_part(engine, 0, 0, 0, 5, 0, 1);
    circle_part(engine, 1, 0, 0, 5, 45, 1);  // the step does not matter without holes
    circle_part(engine, 2, 0, 0, 5, 0, 0);
    // A reference to the solver's own vector, so the loop after prepare_only sees the prepared
    // records.
    const auto& parts = engine.solver.parts;
    EXPECT_TRUE(equal_parts(parts[0], parts[1], 1e-6, true));
    EXPECT_FALSE(equal_parts(parts[1], parts[2], 1e-6, true));

    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(100, 100));
    ASSERT_TRUE(prepare_only(engine));
    for (const t_true_shape_part& part : parts) {
        // Mirroring doubles the rotations: the first two circles get twice as many entries as the
        // third.
        EXPECT_EQ(part.orientation_count, (1 + part.mirror_allowed) * part.rotation_count)
            << "part " << part.part_index;
        EXPECT_EQ(size_t(part.orientation_count), part.orientations.size());
        for (const t_orientation_entry& entry : part.orientations) {
            // Entries refer to rasters by a number shared by all parts, which must lie in 0 to
            // orientation_total - 1. The rotation, in contrast, counts within the part and stays
            // below rotation_count for mirrored entries too.
            EXPECT_GE(entry.raster, 0);
            EXPECT_LT(entry.raster, engine.solver.orientation_total);
            EXPECT_LT(entry.rotation, part.rotation_count);
        }
    }
    // Parts 0 and 1 share two rasters, part 2 has its own.
    EXPECT_EQ(parts[1].orientations, parts[0].orientations);
    // Two for the shared pair of mirrorable circles and one for the circle that may not be
    // mirrored.
    EXPECT_EQ(engine.solver.orientation_total, 3);

    // Circles with holes: same hole but other rotation choices.
    engine.set_part_count(2);
    circle_part(engine, 0, 0, 0, 5, 90, 0, 1);
    engine.set_part_hole(0, 0, 1, 0, 2, 0, 1, 0, 0);
    circle_part(engine, 1, 0, 0, 5, 0, 0, 1);
    engine.set_part_hole(1, 0, 1, 0, 2, 0, 1, 0, 0);
    // The hole sits off centre at (2, 0), so turning the circle moves it and the step now matters:
    // 90 against 0 offers different rotations. Without holes the steps 0 and 45 above made no
    // difference.
    EXPECT_FALSE(equal_parts(engine.solver.parts[0], engine.solver.parts[1], 1e-6, true));
}

// The second argument selects the parts to compare by number. An empty selection and a single part
// count as identical, since there is no pair that could differ. Adding part 2, with radius 6
// instead of 5, breaks the equality.
TEST(RunPreparation, AllPartsIdentical) {
    t_true_shape_optimizer engine;
    engine.set_part_count(3);
    circle_part(engine, 0, 0, 0, 5);
    circle_part(engine, 1, 0, 0, 5);
    circle_part(engine, 2, 0, 0, 6);
    const auto& parts = engine.solver.parts;
    EXPECT_TRUE(all_parts_identical(parts, std::vector<int32_t>{}, 1e-6, true));
    EXPECT_TRUE(all_parts_identical(parts, std::vector<int32_t>{2}, 1e-6, true));
    EXPECT_TRUE(all_parts_identical(parts, std::vector<int32_t>{0, 1}, 1e-6, true));
    EXPECT_FALSE(all_parts_identical(parts, std::vector<int32_t>{0, 1, 2}, 1e-6, true));
}

TEST(RunPreparation, EqualSheets) {
    t_true_shape_optimizer engine;
    engine.set_sheet_count(5);
    polygon_sheet(engine, 0, rectangle(10, 5), 0, 1);
    sheet_hole(engine, 0, 0, rectangle(1, 1, 2, 2));
    polygon_sheet(engine, 1, rectangle(10, 5), 9, 1);
    sheet_hole(engine, 1, 0, rectangle(1, 1, 2, 2));
    polygon_sheet(engine, 2, rectangle(10, 5), 0, 1);
    // The same hole moved by one unit in x, from 2 to 3; its size and the sheet's net area are
    // unchanged, so only the position tells sheet 2 from sheet 0.
    sheet_hole(engine, 2, 0, rectangle(1, 1, 3, 2));
    engine.set_sheet(3, 1, 0, 1, 1, 4, 0, 0);
    engine.set_sheet(4, 1, 0, 1, 1, 4, 0, 0);
    // As for the parts, edges and areas are filled by hand because no preparation runs; circular
    // sheets have no outline to update.
    for (t_true_shape_sheet& sheet : engine.solver.sheets) {
        if (sheet.outline) sheet.outline->update_edges();
        sheet_area(sheet);
    }
    const auto& sheets = engine.solver.sheets;
    EXPECT_TRUE(equal_sheets(sheets[0], sheets[1], 1e-6));  // the tag does not count
    EXPECT_FALSE(equal_sheets(sheets[0], sheets[2], 1e-6));
    EXPECT_FALSE(equal_sheets(sheets[0], sheets[3], 1e-6));
    EXPECT_TRUE(equal_sheets(sheets[3], sheets[4], 1e-6));
}

// ---- start corner and direction ----

struct t_corner_case {
    uint8_t corner;
    uint8_t direction;
    // Whether the transform turns the winding around, as a single mirroring does. Two mirrorings
    // cancel out and leave a plain rotation.
    bool reflects;
    t_point image_of_3_4;  // where T takes the point (3, 4)
};

void PrintTo(const t_corner_case& c, std::ostream* os) {
    *os << "corner " << int(c.corner) << " direction " << int(c.direction);
}

class StartCorner : public testing::TestWithParam<t_corner_case> {};

// Checks the transform on a polygon and on a circle, then the flags that a full preparation
// derives from the same corner and direction.
TEST_P(StartCorner, TransformAndFlags) {
    const t_corner_case& c = GetParam();
    EXPECT_EQ(start_transform_reflects(c.corner, c.direction), c.reflects);

    // A counter-clockwise triangle whose first vertex is the point (3, 4), so vertex 0 can be
    // compared with the expected image directly.
    t_polygon polygon = make_polygon({{3, 4}, {5, 4}, {3, 7}});
    apply_start_transform(polygon, c.corner, c.direction);
    EXPECT_NEAR(polygon.vertices[0].x, c.image_of_3_4.x, 1e-12);
    EXPECT_NEAR(polygon.vertices[0].y, c.image_of_3_4.y, 1e-12);
    // A reflection turns the outline's orientation around.
    EXPECT_EQ(polygon_area(polygon) < 0, c.reflects);

    t_circle circle;
    circle.centre_x = 3;
    circle.centre_y = 4;
    circle.radius = 1;
    apply_start_transform(circle, c.corner, c.direction);
    EXPECT_NEAR(circle.centre_x, c.image_of_3_4.x, 1e-12);
    EXPECT_NEAR(circle.centre_y, c.image_of_3_4.y, 1e-12);
    // The box must be rebuilt around the moved centre. For corner 1 the centre goes to x -3 and
    // min_x to -4; merely negating the old min_x of 2 would give -2, which is the right side of
    // the mirrored circle.
    EXPECT_NEAR(circle.min_x, c.image_of_3_4.x - 1, 1e-12);

    // The solver flags.
    t_true_shape_optimizer engine;
    engine.set_starting_corner(c.corner);
    engine.set_starting_direction(c.direction);
    engine.set_part_count(1);
    polygon_part(engine, 0, rectangle(1, 1));
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(10, 10));
    ASSERT_TRUE(prepare_only(engine));
    // A reflected frame turns the sense of rotation around, so this flag follows the reflection
    // and not the corner alone. The next flag depends on the direction only.
    EXPECT_EQ(engine.solver.reverse_rotation, c.reflects ? 1 : 0);
    EXPECT_EQ(engine.solver.mirror_top_bottom, c.direction);
}

// The corner chooses the signs and direction 1 then swaps the axes. Corner 1 takes (3, 4) to (-3,
// 4), and the swap makes that (4, -3). Corners 1 and 3 mirror once and the swap mirrors once more,
// so the result reflects when exactly one of the two applies.
INSTANTIATE_TEST_SUITE_P(Corners, StartCorner,
                         testing::Values(t_corner_case{0, 0, false, {3, 4}},
                                         t_corner_case{0, 1, true, {4, 3}},
                                         t_corner_case{1, 0, true, {-3, 4}},
                                         t_corner_case{1, 1, false, {4, -3}},
                                         t_corner_case{2, 0, false, {-3, -4}},
                                         t_corner_case{2, 1, true, {-4, -3}},
                                         t_corner_case{3, 0, true, {3, -4}},
                                         t_corner_case{3, 1, false, {-4, 3}}),
                         [](const testing::TestParamInfo<t_corner_case>& info) {
                             return "corner" + std::to_string(info.param.corner) + "_direction" +
                                    std::to_string(info.param.direction);
                         });

// Under every start corner the normalised sheet is counter-clockwise with its box at the
// origin, keeps its size (turned for quarter turns), and its holes keep their place in it.
TEST(RunPreparation, NormalisedSheetsUnderEveryStartCorner) {
    for (uint8_t corner = 0; corner < 4; ++corner) {
        for (uint8_t direction = 0; direction < 2; ++direction) {
            for (const bool clockwise_input : {false, true}) {
                const std::string label = "corner " + std::to_string(corner) + " direction " +
                                          std::to_string(direction) +
                                          (clockwise_input ? " clockwise" : "");
                t_true_shape_optimizer engine;
                engine.set_starting_corner(corner);
                engine.set_starting_direction(direction);
                engine.set_part_count(1);
                polygon_part(engine, 0, rectangle(1, 1));
                engine.set_sheet_count(1);
                // The sheet covers x 5 to 45 and y 7 to 27, away from the origin, so the shift to
                // the origin is visible. The hole lies off centre at x 10 to 14 and y 9 to 11, so
                // it would leave the sheet if it were not moved along with the outline.
                const t_outline outline = rectangle(40, 20, 5, 7);
                const t_outline hole = rectangle(4, 2, 10, 9);
                polygon_sheet(engine, 0, clockwise_input ? reversed(outline) : outline, 0, 1);
                sheet_hole(engine, 0, 0, clockwise_input ? reversed(hole) : hole);
                ASSERT_TRUE(prepare_only(engine)) << label;
                const t_true_shape_sheet& sheet = engine.solver.sheets[0];
                ASSERT_TRUE(sheet.final_outline) << label;
                const t_polygon& final_outline = *sheet.final_outline;
                // A positive area means counter-clockwise. This must hold for clockwise input as
                // well as for transforms that reflect.
                EXPECT_GT(polygon_area(final_outline), 0) << label;
                EXPECT_NEAR(final_outline.min_x, 0, 1e-9) << label;
                EXPECT_NEAR(final_outline.min_y, 0, 1e-9) << label;
                // Direction 1 swaps the axes, so the 40 x 20 sheet becomes 20 wide and 40 high.
                const bool quarter = direction == 1;
                EXPECT_NEAR(final_outline.width, quarter ? 20 : 40, 1e-9) << label;
                EXPECT_NEAR(final_outline.height, quarter ? 40 : 20, 1e-9) << label;
                const t_polygon& final_hole = *sheet.final_holes[0].shape.polygon;
                EXPECT_GT(polygon_area(final_hole), 0) << label;
                // The hole stays inside the sheet.
                for (const t_vertex& v : final_hole.vertices)
                    EXPECT_TRUE(final_outline.contains_point(v.x, v.y)) << label;
                // The work outline is the transformed input, not normalised.
                ASSERT_TRUE(sheet.work_outline) << label;
                // Repeats the transform on the raw input. Under corner 2 and direction 0, for
                // example, the box minimum is (-45, -27), while the final outline starts at (0,
                // 0).
                t_polygon expected = make_polygon(clockwise_input ? reversed(outline) : outline);
                apply_start_transform(expected, corner, direction);
                EXPECT_NEAR(sheet.work_outline->min_x, expected.min_x, 1e-9) << label;
                EXPECT_NEAR(sheet.work_outline->min_y, expected.min_y, 1e-9) << label;
            }
        }
    }
}

// Calls prepare_circle_sheet on a sheet built by hand. The margin takes the radius from 10 to 8,
// and the shrunken circle is moved until its box starts at the origin, which puts its centre at
// (8, 8).
TEST(RunPreparation, CircularSheetShrinksByItsMargin) {
    t_true_shape_sheet sheet;
    sheet.kind = 1;
    sheet.circle = t_circle{};
    sheet.circle->centre_x = 50;
    sheet.circle->centre_y = 60;
    sheet.circle->radius = 10;
    sheet.margin = 2;
    sheet.holes.resize(1);
    sheet.holes[0].shape.circle = t_circle{};
    sheet.holes[0].shape.circle->centre_x = 52;
    sheet.holes[0].shape.circle->centre_y = 60;
    sheet.holes[0].shape.circle->radius = 1;
    t_nesting_parameters parameters;
    prepare_circle_sheet(sheet, parameters);
    ASSERT_TRUE(sheet.final_circle);
    EXPECT_DOUBLE_EQ(sheet.final_circle->radius, 8);
    EXPECT_DOUBLE_EQ(sheet.final_circle->centre_x, 8);
    EXPECT_DOUBLE_EQ(sheet.final_circle->centre_y, 8);
    EXPECT_DOUBLE_EQ(sheet.final_circle->min_x, 0);
    EXPECT_DOUBLE_EQ(sheet.final_circle->max_y, 16);
    EXPECT_DOUBLE_EQ(sheet.final_circle->box_min_x, 0);  // box values are not filled for sheets
    ASSERT_TRUE(sheet.final_holes[0].shape.circle);
    // The hole moves by the same shift as the sheet. The shrunken box starts at (50 - 8, 60 - 8) =
    // (42, 52), so the hole centre (52, 60) lands on (10, 8) and stays 2 to the right of the
    // sheet's centre.
    EXPECT_DOUBLE_EQ(sheet.final_holes[0].shape.circle->centre_x, 10);
    EXPECT_DOUBLE_EQ(sheet.final_holes[0].shape.circle->centre_y, 8);
    // The work circle keeps its place; only the final circle is moved to the origin.
    EXPECT_DOUBLE_EQ(sheet.work_circle->centre_x, 50);
}

// ---- holes that may hold pieces ----

struct t_open_hole_case {
    std::string name;
    t_outline other_part;       // a second part (empty: none)
    t_outline sheet_hole_shape; // a hole of the sheet (empty: none)
    // Cutter diameter; parts grow with it, so a part that fits at 0 may not fit at 1.
    double cutter;
    uint8_t parts_inside_allowed;
    bool expected_open;
};

void PrintTo(const t_open_hole_case& c, std::ostream* os) {
    *os << c.name;
}

class OpenHoles : public testing::TestWithParam<t_open_hole_case> {};

// A hole is worth rasterising only if pieces are allowed in it and something in the run, another
// part or a hole of the sheet, could fit into it. The flag must agree on the part itself and on
// its rotated and offset copies.
TEST_P(OpenHoles, FlagFollowsWhatFits) {
    const t_open_hole_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_cutter_diameter(c.cutter);
    const bool second = !c.other_part.empty();
    engine.set_part_count(second ? 2 : 1);
    // A 30 x 30 frame with a 10 x 6 hole.
    polygon_part(engine, 0, rectangle(30, 30), 90, 0, 0, 1);
    polygon_hole(engine, 0, 0, rectangle(10, 6, 10, 10), c.parts_inside_allowed);
    if (second) polygon_part(engine, 1, c.other_part, 90);
    engine.set_sheet_count(1);
    const bool with_sheet_hole = !c.sheet_hole_shape.empty();
    polygon_sheet(engine, 0, rectangle(100, 100), 0, with_sheet_hole ? 1 : 0);
    if (with_sheet_hole) sheet_hole(engine, 0, 0, c.sheet_hole_shape);
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_part& frame = engine.solver.parts[0];
    const uint8_t expected = c.expected_open ? 1 : 0;
    EXPECT_EQ(frame.holes[0].rasterise_flag, expected);
    // Each rotation has its own copies of the holes, so the flag has to reach both lists for each
    // of them.
    for (int32_t k = 0; k < frame.rotation_count; ++k) {
        EXPECT_EQ(frame.rotated_holes[size_t(k)][0].rasterise_flag, expected) << "rotation " << k;
        EXPECT_EQ(frame.offset_holes[size_t(k)][0].rasterise_flag, expected) << "rotation " << k;
    }
}

// The hole is 10 x 6. A 5 x 9 part fits only after a quarter turn, an exact 10 x 6 still fits, and
// an 11 x 5 is too long either way. A cutter of 1 closes the hole to the 9 x 5 part that fits
// without it. In "not_allowed" the 2 x 2 part would fit, but the hole's own setting keeps it
// closed.
INSTANTIATE_TEST_SUITE_P(
    Holes, OpenHoles,
    testing::Values(
        t_open_hole_case{"nothing_fits", {}, {}, 0, 1, false},
        t_open_hole_case{"part_fits", rectangle(9, 5), {}, 0, 1, true},
        t_open_hole_case{"part_fits_turned", rectangle(5, 9), {}, 0, 1, true},
        t_open_hole_case{"part_of_exact_size_fits", rectangle(10, 6), {}, 0, 1, true},
        t_open_hole_case{"part_too_big", rectangle(11, 5), {}, 0, 1, false},
        t_open_hole_case{"grown_part_too_big", rectangle(9, 5), {}, 1, 1, false},
        t_open_hole_case{"sheet_hole_fits", {}, rectangle(3, 3, 50, 50), 0, 1, true},
        t_open_hole_case{"sheet_hole_too_big", {}, rectangle(30, 3, 50, 50), 0, 1, false},
        t_open_hole_case{"not_allowed", rectangle(2, 2), {}, 0, 0, false}),
    [](const testing::TestParamInfo<t_open_hole_case>& info) { return info.param.name; });

// ---- no input, stopping ----

TEST(RunPreparation, WithoutSheetsOrPartsOnlyTheOrdersAreMade) {
    // Preparation still succeeds without sheets. The part order is made, with area 4 before area
    // 1, but the run counts stay 0 and no rotated outlines or rasters are built.
    t_true_shape_optimizer engine;
    engine.set_part_count(2);
    polygon_part(engine, 0, rectangle(1, 1));
    polygon_part(engine, 1, rectangle(2, 2));
    ASSERT_TRUE(prepare_only(engine));
    EXPECT_EQ(engine.solver.parts_by_area, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(engine.solver.sheet_order.empty());
    EXPECT_EQ(engine.solver.run_part_count, 0);
    EXPECT_EQ(engine.solver.orientation_total, 0);
    EXPECT_TRUE(engine.solver.parts[0].rotated_outlines.empty());
    EXPECT_EQ(engine.solver.occupancy_rasters.count, 0);
}

// A stop requested while the sheet rasters are made: everything freed, the engine idle.
TEST(RunPreparation, StopDuringSheetRasters) {
    // The progress callback receives only a void pointer, so the solver travels in this struct. It
    // is declared before the engine and therefore outlives it and its callback.
    struct t_stopper {
        t_true_shape_solver* solver;
    } stopper{};
    t_true_shape_optimizer engine;
    stopper.solver = &engine.solver;
    // Stop as soon as the first sheet raster exists.
    engine.progress_function = {[](void* data) {
                                    t_true_shape_solver& s = *static_cast<t_stopper*>(data)->solver;
                                    // The count is tested first so that rasters[0] is read only
                                    // when it exists; the row count then shows that this raster
                                    // has been filled.
                                    if (s.sheet_rasters.count > 0 &&
                                        s.sheet_rasters.rasters[0].row_count() > 0)
                                        s.stop_requested.store(1);
                                },
                                &stopper};
    engine.set_part_count(1);
    polygon_part(engine, 0, rectangle(1, 1));
    engine.set_sheet_count(2);
    // The sheets differ in size, so they cannot share a raster and one is still to be made when
    // the stop arrives.
    polygon_sheet(engine, 0, rectangle(10, 10));
    polygon_sheet(engine, 1, rectangle(20, 10));
    // prepare_true_shape_run is called directly, so the flags are set here to the state of a
    // running engine. With idle at 0, the 1 checked below can only come from the abandoned
    // preparation.
    engine.solver.stop_requested.store(0);
    engine.solver.idle.store(0);
    EXPECT_FALSE(prepare_true_shape_run(engine.solver, engine.progress_function));
    EXPECT_EQ(engine.solver.part_count, 0);
    EXPECT_EQ(engine.solver.sheet_count, 0);
    EXPECT_EQ(engine.solver.sheet_rasters.count, 0);
    EXPECT_TRUE(engine.solver.sheet_order.empty());
    EXPECT_EQ(engine.solver.idle.load(), 1);
    // The stop request is left standing; preparation does not clear it.
    EXPECT_EQ(engine.solver.stop_requested.load(), 1);
}

}  // namespace

// ---- the copies of a part row share the answer to whether their edges meet ----

TEST(RunPreparation, CopiesOfARowTakeTheFirstCopysCrossingAnswer) {
    // A square, and an outline that starts on the square's first three vertices (the same
    // vertex count and the same distances the note keeps) but whose last edges cross its second:
    // lobes of 1280 and 480 about the crossing at (80, 32).
    const t_outline crossing = {{0, 0}, {80, 0}, {80, 80}, {100, 40}};
    // The copies come in runs with another outline between them: square, square, crossing,
    // crossing, square. Parts 1 and 3 can take over the answer of the part before them, while
    // parts 2 and 4 follow a different outline and must not.
    t_true_shape_optimizer engine;
    engine.set_part_count(5);
    polygon_part(engine, 0, rectangle(80, 80));
    polygon_part(engine, 1, rectangle(80, 80));
    polygon_part(engine, 2, crossing);
    polygon_part(engine, 3, crossing);
    polygon_part(engine, 4, rectangle(80, 80));
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(1000, 1000));
    ASSERT_TRUE(prepare_only(engine));
    const auto& parts = engine.solver.parts;
    const auto state = [&](size_t p) { return parts[p].outline->crossings_note.state; };
    // Each copy carries the answer of its own outline, never the part before it's.
    for (size_t p : {0u, 1u, 4u}) {
        // The expected states differ only in the last term: 0 for edges that do not meet, 1 for
        // edges that cross.
        EXPECT_EQ(state(p), 2 * 4 + 0) << "square " << p;
        EXPECT_NEAR(std::fabs(parts[p].outline_area), 6400.0, 1e-9) << "square " << p;
    }
    for (size_t p : {2u, 3u}) {
        EXPECT_EQ(state(p), 2 * 4 + 1) << "crossing " << p;
        // The lobes wind in opposite directions, so a plain signed area would be 1280 - 480 = 800.
        // The expected area adds their magnitudes instead: 1280 + 480 = 1760.
        EXPECT_NEAR(std::fabs(parts[p].outline_area), 1760.0, 1e-9) << "crossing " << p;
    }
}

// same_edges compares exactly, unlike equal_parts, which takes a precision. Each copy below
// changes one thing and must be told apart, except for the tags of edges and vertices.
TEST(RunPreparation, SameEdgesComparesEveryFieldButTheTag) {
    t_polygon a = make_polygon(rectangle(10, 10));
    // Edge 1, from (10, 0) to (10, 10), becomes a half circle of radius 5 about its midpoint, so
    // that the arc fields take part in the comparison. update_edges follows because the edge was
    // changed after the polygon was made.
    a.edges[1].is_arc = 1;
    a.edges[1].centre = {10, 5};
    a.edges[1].radius = 5;
    a.update_edges();
    t_polygon b = a;
    b.edges[2].tag = 7;
    b.vertices[3].tag = 9;
    EXPECT_TRUE(same_edges(a, b));
    t_polygon moved = a;
    // Far below the 1e-6 used for comparing parts, yet enough to make the outlines differ here.
    moved.vertices[2].x += 1e-12;
    EXPECT_FALSE(same_edges(a, moved));
    t_polygon turned = a;
    // update_edges is not called after this change or after the bulge change below, so just the
    // one field differs.
    turned.edges[1].direction = 1;
    EXPECT_FALSE(same_edges(a, turned));
    t_polygon bulged = a;
    bulged.edges[1].bulge += 1e-9;
    EXPECT_FALSE(same_edges(a, bulged));
    EXPECT_FALSE(same_edges(a, make_polygon(rectangle(10, 10, 0, 0.5))));
    // The first three vertices agree with those of a; the missing fourth must be enough to make
    // them differ.
    t_polygon fewer = make_polygon({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_FALSE(same_edges(a, fewer));
}
