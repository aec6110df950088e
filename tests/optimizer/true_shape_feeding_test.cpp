// The manager's side of the true-shape engine: parameters, the records a group is fed as, and
// the conversion and merging of result sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "optimizer/thread_caps.h"
#include "optimizer/true_shape_feeding.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;

namespace {

// Hands small hand-made rows and records to the manager's functions and compares what comes out
// with literal values. One group sets parameters and reads them back from the solver; the next
// runs part and stock lists through feed, which records the engine's input; the last fills the
// solver by hand and calls the results hook directly. In the feeding tests the parameters go in
// before the run, and the stop flag is lowered around it. The last group shares a fixture whose
// records, placements and rows refer to each other by tags and indices, so a change to one number
// must be followed through the others.
constexpr double k_pi = 3.141592653589793;

// ---- parameters ----

struct t_parameter_case {
    // Also the source of the test's name in gtest: the generator below turns punctuation and
    // spaces into underscores, so two cases that differ only there would clash.
    std::string name;
    // Works on the manager's own parameters, before they are passed on.
    std::function<void(t_true_shape_parameters&)> setup;
    // Sees the engine's copy of the parameters, so a value that was set on the manager but not
    // passed on shows up as a failure.
    std::function<void(const t_nesting_parameters&)> check;
};

// gtest finds this by argument-dependent lookup and uses it in failure messages; without it the
// case would be printed as raw bytes.
void PrintTo(const t_parameter_case& c, std::ostream* out) { *out << c.name; }

class TrueShapeParameters : public ::testing::TestWithParam<t_parameter_case> {};

TEST_P(TrueShapeParameters, ReachTheEngineThroughItsSetters) {
    t_optimization_manager m;
    // The setup must come before the call below, which carries the manager's values over to the
    // solver; the check then reads the solver, not the manager.
    GetParam().setup(m.technical_parameters.true_shape);
    set_true_shape_engine_parameters(m);
    GetParam().check(m.true_shape_engine->solver.parameters);
}

INSTANTIATE_TEST_SUITE_P(
    TrueShapeFeeding, TrueShapeParameters,
    ::testing::Values(
        t_parameter_case{"every value in range",
                         [](t_true_shape_parameters& p) {
                             p.cutter_diameter = 2.5;
                             p.cutter_type = 1;
                             p.optimization_level = 42;
                             p.starting_corner = 2;
                             p.starting_direction = 1;
                             p.precision = 1e-5;
                             p.random_seed = 77;
                             p.resolution = 0.5;
                             p.rotation_center = 0;
                             // One thread is within the processors of any machine, so the expected
                             // count does not depend on where the test runs. The last case covers
                             // a count that does.
                             p.num_threads = 1;
                         },
                         [](const t_nesting_parameters& e) {
                             // These are exact comparisons on doubles: a value in range must
                             // arrive untouched, without any rounding on the way.
                             EXPECT_EQ(e.cutter_diameter, 2.5);
                             EXPECT_EQ(e.cutter_type, 1);
                             EXPECT_EQ(e.optimization_level, 42);
                             EXPECT_EQ(e.starting_corner, 2);
                             EXPECT_EQ(e.starting_direction, 1);
                             EXPECT_EQ(e.precision, 1e-5);
                             EXPECT_EQ(e.random_seed, 77);
                             EXPECT_EQ(e.resolution, 0.5);
                             EXPECT_EQ(e.rotation_center, 0);
                             EXPECT_EQ(e.num_threads, 1);
                         }},
        t_parameter_case{"out-of-range values meet the setters' clamps",
                         [](t_true_shape_parameters& p) {
                             p.cutter_type = 5;  // runs as the default
                             p.optimization_level = 0;
                             p.starting_corner = -1;
                             p.starting_direction = 3;
                             p.precision = 1e-9;
                             p.resolution = 0.0;
                             p.rotation_center = 7;
                         },
                         [](const t_nesting_parameters& e) {
                             EXPECT_EQ(e.cutter_type, 0);
                             // The replacement is not simply the nearest accepted value. A
                             // starting direction of 3 becomes 0 although 1 is accepted above, and
                             // a resolution of 0.0 becomes 1.0, while a precision of 1e-9 is
                             // raised just to the bound of 1e-6.
                             EXPECT_EQ(e.optimization_level, 1);
                             EXPECT_EQ(e.starting_corner, 0);
                             EXPECT_EQ(e.starting_direction, 0);
                             EXPECT_EQ(e.precision, 1e-6);
                             EXPECT_EQ(e.resolution, 1.0);
                             EXPECT_EQ(e.rotation_center, 1);
                         }},
        // A project made for a bigger machine runs with the processors here; the parameters
        // keep what it states (the engine's own count is all that is lowered).
        t_parameter_case{"a thread count beyond the processors runs with as many as there are",
                         [](t_true_shape_parameters& p) { p.num_threads = 300; },
                         [](const t_nesting_parameters& e) {
                             // The expected value is worked out on the machine that runs the test:
                             // 8 processors give 8, and a machine with more than 300 keeps the 300
                             // asked for.
                             EXPECT_EQ(e.num_threads, std::min(300, processor_count()));
                         }}),
    [](const ::testing::TestParamInfo<t_parameter_case>& info) {
        std::string name;
        // gtest takes only letters, digits and underscores in these names. The cast matters
        // because isalnum is undefined for a negative char, which a non-ASCII character can be.
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// ---- feeding ----

// Feeds the lists once through run_true_shape_engine and returns what the engine held after
// its preparation.
t_engine_input feed(t_optimization_manager& m, const t_parts_list& parts, const t_stock_list& stock) {
    // The capture must be attached before the run, as it records the engine's input while the run
    // takes place.
    t_input_capture capture;
    capture.attach(m);
    // Summed as the phases do: in 64 bits, saturating at the int32 range.
    const auto saturated_sum = [](const auto& items) {
        // Two rows of 2147483647 and 5 copies, as in the test of huge quantities, add up to
        // 2147483652: that overflows an int32 but fits here, and is then cut to 2147483647.
        int64_t sum = 0;
        for (const auto& row : items) sum += row.quantity;
        return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    };
    // The run takes the number of copies beside the list itself, so both sums must belong to the
    // very lists passed below. Rows of 1 and 3 pieces make 4.
    const int32_t part_copies = saturated_sum(parts.items);
    const int32_t stock_copies = saturated_sum(stock.items);
    m.stopped.store(0);  // as during a run: the relays would stop the engine otherwise
    set_true_shape_engine_parameters(m);
    run_true_shape_engine(m, parts, part_copies, stock, stock_copies);
    m.stopped.store(1);
    // An ASSERT cannot be used in a function that returns a value, so a missing run is reported
    // here and the return below still has to cope with an empty list. The caller then fails on its
    // own size checks.
    EXPECT_EQ(capture.runs.size(), 1u);
    return capture.runs.empty() ? t_engine_input{} : capture.runs.front();
}

// One corner as the engine should hold it. The tag is the number the feeding writes on the vertex:
// the corner's own number on parts and plain sheets, the sheet's number on shaped sheets.
struct t_expected_vertex {
    double x;
    double y;
    int32_t tag;
};

// Compares corners and tags exactly, in order from the first vertex. Edges are not looked at, so a
// test with arcs checks them itself. The count is asserted before the loop so that the indexing
// stays in range; a failed ASSERT leaves this helper but not the calling test.
void expect_outline(const std::optional<t_polygon>& outline, const std::vector<t_expected_vertex>& expected) {
    ASSERT_TRUE(outline.has_value());
    ASSERT_EQ(outline->count(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_EQ(outline->vertices[i].x, expected[i].x);
        EXPECT_EQ(outline->vertices[i].y, expected[i].y);
        EXPECT_EQ(outline->vertices[i].tag, expected[i].tag);
    }
}

// A stock list of a single sheet for tests that look at the parts. The row number is set by hand
// because the list goes straight to the run; it comes back as the tag of the sheet record.
t_stock_list one_sheet(double length = 1000, double width = 1000) {
    t_stock_list stock;
    stock.items.push_back(rectangle_sheet("steel", length, width, 1));
    stock.items.back().row_index = 0;
    return stock;
}

TEST(TrueShapeFeeding, ARowOfQuantityThreeGivesThreeRecordsWithItsTag) {
    t_optimization_manager m;
    t_parts_list parts;
    parts.items.push_back(rectangle_part("steel", 10, 5, 1));
    parts.items.push_back(rectangle_part("steel", 20, 8, 3));
    // Row numbers 4 and 9 differ from the list positions 0 and 1, so a tag taken from the position
    // by mistake would be noticed. The part index, in contrast, counts the copies through: 0 to 3.
    parts.items[0].row_index = 4;
    parts.items[1].row_index = 9;
    const t_engine_input input = feed(m, parts, one_sheet());
    ASSERT_EQ(input.parts.size(), 4u);
    const int32_t tags[] = {4, 9, 9, 9};
    for (size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE("part " + std::to_string(p));
        EXPECT_EQ(input.parts[p].part_tag, tags[p]);
        EXPECT_EQ(input.parts[p].part_index, static_cast<int32_t>(p));
    }
    // A part without a shape goes in as the rectangle of its sizes, tags 0 to 3.
    EXPECT_EQ(input.parts[0].kind, 0);
    EXPECT_EQ(input.parts[0].n_holes, 0);
    expect_outline(input.parts[0].outline, {{0, 0, 0}, {10, 0, 1}, {10, 5, 2}, {0, 5, 3}});
}

TEST(TrueShapeFeeding, RotationRulesAndMirroring) {
    t_optimization_manager m;
    t_parts_list parts;
    t_part_row stepped = rectangle_part("steel", 10, 5, 1, 90.0);
    stepped.allow_mirror = 1;
    t_part_row tabled = rectangle_part("steel", 10, 5, 1, 30.0);
    // Steps of 30 would never reach 45, so a 45 in the engine's list can only have come from this
    // table.
    tabled.rotation_table = {0.0, 45.0};
    parts.items = {stepped, tabled};
    const t_engine_input input = feed(m, parts, one_sheet());
    ASSERT_EQ(input.parts.size(), 2u);
    EXPECT_EQ(input.parts[0].rotation_step, 90.0);
    // The list of a step runs from 0 up to 360 with both ends in it, so a step of 90 gives five
    // angles, not four.
    EXPECT_EQ(input.parts[0].angles, (std::vector<double>{0, 90, 180, 270, 360}));
    EXPECT_EQ(input.parts[0].mirror_allowed, 1);
    // A table replaces the step.
    EXPECT_EQ(input.parts[1].rotation_step, 0.0);
    EXPECT_EQ(input.parts[1].angles, (std::vector<double>{0, 45}));
    EXPECT_EQ(input.parts[1].mirror_allowed, 0);
}

TEST(TrueShapeFeeding, ShapedPartsGoInWithTheirOutlinesArcsAndHoles) {
    t_optimization_manager m;
    m.technical_parameters.true_shape.allow_part_in_part = 1;
    // An outline whose first edge is a clockwise half circle about (40, 20).
    t_polygon arched = polygon({{0, 20}, {80, 20}, {60, 20}, {60, 0}, {20, 0}, {20, 20}});
    // Both ends of this edge lie 40 from the centre. Going clockwise from (0, 20) the arc passes
    // over the top at (40, 60) and comes down at (80, 20); the other five edges are straight and
    // form the stem below.
    arched.edges[0].is_arc = 1;
    arched.edges[0].direction = 1;
    arched.edges[0].centre = {40, 20};
    const t_polygon frame = polygon({{0, 0}, {120, 0}, {120, 80}, {0, 80}});
    const t_polygon window = polygon({{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    t_parts_list parts;
    parts.items.push_back(shaped_part("steel", polygon_shape(arched), 1));
    // The first hole in the list is empty on purpose: the two real ones stand at places 1 and 2,
    // so the indices checked below differ from their positions in the engine's list.
    parts.items.push_back(shaped_part(
        "steel", polygon_shape(frame, {t_shape{}, hole(window), hole(circle(90, 40, 15))}), 1));
    parts.items.push_back(shaped_part("steel", circle_shape(circle(10, 10, 8)), 1));
    for (int32_t i = 0; i < 3; ++i) parts.items[static_cast<size_t>(i)].row_index = i;
    const t_engine_input input = feed(m, parts, one_sheet());
    ASSERT_EQ(input.parts.size(), 3u);

    const t_true_shape_part& a = input.parts[0];
    expect_outline(a.outline, {{0, 20, 0}, {80, 20, 1}, {60, 20, 2}, {60, 0, 3}, {20, 0, 4}, {20, 20, 5}});
    EXPECT_EQ(a.outline->edges[0].is_arc, 1);
    EXPECT_EQ(a.outline->edges[0].direction, 1);
    EXPECT_EQ(a.outline->edges[0].centre.x, 40.0);
    EXPECT_EQ(a.outline->edges[0].centre.y, 20.0);
    for (size_t k = 1; k < 6; ++k) EXPECT_EQ(a.outline->edges[k].is_arc, 0) << "edge " << k;

    // Holes without a shape are left out; the others keep their place in the row's list.
    const t_true_shape_part& b = input.parts[1];
    ASSERT_EQ(b.n_holes, 2);
    ASSERT_EQ(b.holes.size(), 2u);
    EXPECT_EQ(b.holes[0].index, 1);
    EXPECT_EQ(b.holes[0].parts_inside_allowed, 1);
    ASSERT_TRUE(b.holes[0].shape.polygon);
    // Corner 2 of the window is (60, 60). The corners of a hole are numbered from 0 again,
    // independently of the outline around it.
    EXPECT_EQ(b.holes[0].shape.polygon->vertices[2].x, 60.0);
    EXPECT_EQ(b.holes[0].shape.polygon->vertices[2].tag, 2);
    EXPECT_EQ(b.holes[1].index, 2);
    ASSERT_TRUE(b.holes[1].shape.circle);
    EXPECT_EQ(b.holes[1].shape.circle->radius, 15.0);
    EXPECT_EQ(b.holes[1].shape.circle->centre_x, 90.0);

    const t_true_shape_part& c = input.parts[2];
    // Kind 1 marks a record described by its circle, kind 0 one described by its outline.
    EXPECT_EQ(c.kind, 1);
    ASSERT_TRUE(c.circle);
    EXPECT_EQ(c.circle->radius, 8.0);
    EXPECT_EQ(c.circle->centre_x, 10.0);
    EXPECT_EQ(c.circle->centre_y, 10.0);
}

// A part stored with a hole inside another of its holes (an island kept as a hole): the inner
// hole is cut in the outer hole's slug, so a piece nested there would be cut through. The outer
// hole goes in closed to nesting, every copy alike; the part keeps both holes.
TEST(TrueShapeFeeding, AHoleHoldingAnotherHoleOfItsPartIsClosedToNesting) {
    t_optimization_manager m;
    m.technical_parameters.true_shape.allow_part_in_part = 1;
    const t_polygon frame = polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const t_polygon window = polygon({{10, 10}, {90, 10}, {90, 90}, {10, 90}});
    // A window of two half arcs about (50, 50) whose island hole lies off its chord.
    t_polygon arcs = polygon({{10, 50}, {90, 50}});
    // Both corners lie 40 from the centre, so the two arcs close a full circle. The chords alone
    // enclose no area: the island at (50, 80) with radius 5 reaches at most 35 from the centre and
    // is inside, but only a check that follows the arcs can tell.
    for (t_arc& edge : arcs.edges) edge.is_arc = 1, edge.centre = {50, 50};
    arcs.update_edges();
    t_parts_list parts;
    // The window spans 10 to 90, so it holds the circle at (50, 50). The circle at (95, 95) starts
    // at 93, in the rim of the frame, and has no bearing on the window.
    parts.items.push_back(
        shaped_part("steel", polygon_shape(frame, {hole(window), hole(circle(50, 50, 5)), hole(circle(95, 95, 2))}), 2));
    parts.items.push_back(shaped_part("steel", polygon_shape(frame, {hole(arcs), hole(circle(50, 80, 5))}), 1));
    parts.items.push_back(shaped_part("steel", polygon_shape(frame, {hole(window), hole(circle(95, 95, 2))}), 1));
    for (int32_t i = 0; i < 3; ++i) parts.items[static_cast<size_t>(i)].row_index = i;
    const t_engine_input input = feed(m, parts, one_sheet());
    ASSERT_EQ(input.parts.size(), 4u);
    // One list per fed part, one value per hole. The first row has two copies and so appears
    // twice. Only the outer hole is closed: the island keeps its 1, and the last part, whose
    // window holds nothing, stays open throughout.
    const std::vector<std::vector<int>> open = {{0, 1, 1}, {0, 1, 1}, {0, 1}, {1, 1}};
    for (size_t p = 0; p < open.size(); ++p) {
        ASSERT_EQ(input.parts[p].holes.size(), open[p].size()) << "part " << p;
        for (size_t h = 0; h < open[p].size(); ++h)
            EXPECT_EQ(input.parts[p].holes[h].parts_inside_allowed, open[p][h]) << "part " << p << ", hole " << h;
    }
}

TEST(TrueShapeFeeding, APlainRectangleGoesInAsItsSizesUnlessItsShapeHasAHoleList) {
    t_optimization_manager m;
    // A rectangular outline away from the origin.
    const t_polygon offset_rectangle = polygon({{10, 10}, {110, 10}, {110, 60}, {10, 60}});
    // This builder leaves an empty hole list on the shape, which is enough for the outline to go
    // in as drawn, with its corner at (10, 10).
    t_part_row with_list = shaped_part("steel", polygon_shape(offset_rectangle), 1);
    t_part_row without_list = with_list;
    // Takes the list away altogether instead of emptying it. The same outline is then replaced by
    // a rectangle of its sizes at the origin: 110 - 10 = 100 by 60 - 10 = 50.
    without_list.shape->holes.reset();
    // A shape whose main shape holds no outline at all can only go in as its sizes.
    t_part_row empty_outline = rectangle_part("steel", 30, 20, 1, 45.0);
    // The row now has a shape, but one with neither polygon nor circle, so the 30 x 20 of the row
    // itself is what can be used.
    empty_outline.shape.emplace();
    t_parts_list parts;
    parts.items = {with_list, without_list, empty_outline};
    const t_engine_input input = feed(m, parts, one_sheet());
    ASSERT_EQ(input.parts.size(), 3u);
    expect_outline(input.parts[0].outline, {{10, 10, 0}, {110, 10, 1}, {110, 60, 2}, {10, 60, 3}});
    expect_outline(input.parts[1].outline, {{0, 0, 0}, {100, 0, 1}, {100, 50, 2}, {0, 50, 3}});
    expect_outline(input.parts[2].outline, {{0, 0, 0}, {30, 0, 1}, {30, 20, 2}, {0, 20, 3}});
}

TEST(TrueShapeFeeding, SheetsGoInAsRectanglesOrAsTheirShapes) {
    t_optimization_manager m;
    t_polygon outline = polygon({{0, 0}, {500, 0}, {480, 180}, {0, 320}});
    const t_polygon slot = polygon({{100, 40}, {160, 40}, {160, 80}, {100, 80}});
    t_stock_list stock;
    stock.items.push_back(rectangle_sheet("steel", 500, 300, 2));
    stock.items.push_back(shaped_sheet("steel", polygon_shape(outline, {hole(slot), hole(circle(300, 100, 20))}), 1));
    stock.items.push_back(shaped_sheet("steel", circle_shape(circle(0, 0, 200)), 1));
    // A rectangular outline away from the origin is still a plain sheet of its sizes.
    stock.items.push_back(shaped_sheet("steel", polygon_shape(polygon({{10, 10}, {110, 10}, {110, 60}, {10, 60}})), 1));
    // So is a sheet whose shape holds no outline.
    stock.items.push_back(rectangle_sheet("steel", 70, 40, 1));
    stock.items.back().shape.emplace();
    // Numbers from 10 on keep the row number apart from the position in the list, which the holes
    // of a shaped sheet carry instead.
    for (int32_t j = 0; j < 5; ++j) stock.items[static_cast<size_t>(j)].row_index = 10 + j;
    t_parts_list parts;
    parts.items.push_back(rectangle_part("steel", 10, 5, 2));  // two pieces: both copies of row 0 go in
    const t_engine_input input = feed(m, parts, stock);
    ASSERT_EQ(input.sheets.size(), 6u);
    // Five rows give six sheets because the first has two copies. Both share tag 10 but have sheet
    // numbers 0 and 1, so the shaped sheet of the second row is sheet 2.
    const int32_t tags[] = {10, 10, 11, 12, 13, 14};
    for (size_t s = 0; s < 6; ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s));
        EXPECT_EQ(input.sheets[s].sheet_tag, tags[s]);
        EXPECT_EQ(input.sheets[s].sheet_index, static_cast<int32_t>(s));
    }
    expect_outline(input.sheets[1].outline, {{0, 0, 0}, {500, 0, 1}, {500, 300, 2}, {0, 300, 3}});
    EXPECT_EQ(input.sheets[1].n_holes, 0);
    // A shaped sheet's outline carries the sheet number; its holes their own vertex numbers
    // and the row's position in the list.
    expect_outline(input.sheets[2].outline, {{0, 0, 2}, {500, 0, 2}, {480, 180, 2}, {0, 320, 2}});
    ASSERT_EQ(input.sheets[2].holes.size(), 2u);
    // Both holes carry 1, the position of their row in the stock list. This differs from parts,
    // where a hole carries its own place among the holes of the row.
    EXPECT_EQ(input.sheets[2].holes[0].index, 1);
    EXPECT_EQ(input.sheets[2].holes[0].parts_inside_allowed, 0);
    EXPECT_EQ(input.sheets[2].holes[0].value, 0.0);
    EXPECT_EQ(input.sheets[2].holes[0].shape.polygon->vertices[3].tag, 3);
    EXPECT_EQ(input.sheets[2].holes[1].index, 1);
    ASSERT_TRUE(input.sheets[2].holes[1].shape.circle);
    EXPECT_EQ(input.sheets[2].holes[1].shape.circle->radius, 20.0);
    EXPECT_EQ(input.sheets[3].kind, 1);
    ASSERT_TRUE(input.sheets[3].circle);
    EXPECT_EQ(input.sheets[3].circle->radius, 200.0);
    // As a part, this same outline with its empty hole list keeps its place at (10, 10); as a
    // sheet it is moved to the origin and numbered 0 to 3 like a plain one.
    expect_outline(input.sheets[4].outline, {{0, 0, 0}, {100, 0, 1}, {100, 50, 2}, {0, 50, 3}});
    expect_outline(input.sheets[5].outline, {{0, 0, 0}, {70, 0, 1}, {70, 40, 2}, {0, 40, 3}});
}

// Quantities come from files: a stock row never goes in with more copies than there are
// pieces, and at most k_max_fed_piece_copies pieces go in, so a huge quantity cannot exhaust
// memory. Every stock row stays on offer.
TEST(TrueShapeFeeding, HugeQuantitiesAreBoundedAndEveryStockRowStays) {
    t_optimization_manager m;
    t_stock_list stock;
    stock.items.push_back(rectangle_sheet("steel", 500, 300, std::numeric_limits<int32_t>::max()));
    stock.items.push_back(rectangle_sheet("steel", 800, 600, 5));
    t_parts_list parts;
    parts.items.push_back(rectangle_part("steel", 10, 5, 3));
    // Three pieces need at most three sheets of any one row, so the rows of 2147483647 and 5
    // copies are both cut to 3, which makes the six expected below.
    t_engine_input input = feed(m, parts, stock);
    EXPECT_EQ(input.parts.size(), 3u);
    ASSERT_EQ(input.sheets.size(), 6u);  // 3 of each row
    // Sheet 3 is the first one after the three copies of the first row. Its length of 800 shows
    // that the huge row did not push the second one out.
    EXPECT_EQ(input.sheets[3].outline->vertices[1].x, 800.0);

    const int32_t huge = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(fed_piece_copies(huge), k_max_fed_piece_copies);
    EXPECT_EQ(fed_piece_copies(12), 12);
    // The limit per row is the number of pieces: the first row is cut to k_max_fed_piece_copies
    // and the second adds its full 5.
    EXPECT_EQ(fed_stock_copies(stock, huge, k_max_fed_piece_copies), k_max_fed_piece_copies + 5);
    // With three pieces the two rows could give 3 + 3 = 6 sheets, but the total of 4 passed in
    // caps the sum.
    EXPECT_EQ(fed_stock_copies(stock, 4, 3), 4);  // never more than the rows hold
}

// Settings read from a file are kept in a range the engine can work with: a negative cutter
// counts as none, and the raster row height stays between a hundred-thousandth of the largest
// sheet side and that side.
TEST(TrueShapeFeeding, CutterAndResolutionAreKeptInRange) {
    struct t_case {
        const char* name;
        double cutter, resolution;
        // For the 800 x 600 sheet used below the row height may run from 800 / 100000 = 0.008 to
        // 800. The ordinary 0.5 lies between and stays as it is; 1e-310 is raised to 0.008 and
        // 1e300 lowered to 800.
        double expected_cutter, expected_resolution;
    };
    const t_case cases[] = {
        {"ordinary", 2.0, 0.5, 2.0, 0.5},
        {"negative cutter", -5.0, 1.0, 0.0, 1.0},
        {"nan cutter", std::nan(""), 1.0, 0.0, 1.0},
        {"denormal resolution", 0.0, 1e-310, 0.0, 800e-5},
        {"huge resolution", 0.0, 1e300, 0.0, 800.0},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_optimization_manager m;
        m.technical_parameters.true_shape.cutter_diameter = c.cutter;
        m.technical_parameters.true_shape.resolution = c.resolution;
        t_stock_list stock;
        stock.items.push_back(rectangle_sheet("steel", 800, 600, 1));
        t_parts_list parts;
        parts.items.push_back(rectangle_part("steel", 10, 5, 1));
        // The manager has no stock of its own here, so the largest side is known only from the
        // list passed to the run. That is why the range is checked after a whole feed and not
        // right after the parameters are set.
        feed(m, parts, stock);
        // This also catches a NaN that slips through, since NaN compares unequal to 0.0. The
        // resolution below is compared with a small tolerance because its bound is the result of a
        // multiplication.
        EXPECT_EQ(m.true_shape_engine->solver.parameters.cutter_diameter, c.expected_cutter);
        EXPECT_DOUBLE_EQ(m.true_shape_engine->solver.parameters.resolution, c.expected_resolution);
    }
}

TEST(TrueShapeFeeding, NothingHappensWithoutPartsOrStock) {
    t_optimization_manager m;
    t_input_capture capture;
    capture.attach(m);
    t_parts_list parts;
    parts.items.push_back(rectangle_part("steel", 10, 5, 1));
    // Lowered so that a missing run is due to the counts and not to a stop.
    m.stopped.store(0);
    // The lists do hold rows in both calls. It is the count of zero, first for the stock and then
    // for the parts, that must end the work before anything is fed.
    run_true_shape_engine(m, parts, 1, one_sheet(), 0);
    run_true_shape_engine(m, parts, 0, one_sheet(), 1);
    EXPECT_TRUE(capture.runs.empty());
    EXPECT_EQ(m.true_shape_engine->solver.part_count, 0);
}

// Describing a group of large outlines takes long before the engine reports for the first
// time: a stop seen by then ends the group without an engine run, and the engine is left idle
// without the records fed so far, as after a stopped run.
TEST(TrueShapeFeeding, AStopSeenWhileTheGroupIsDescribedEndsItWithoutARun) {
    t_optimization_manager m;
    t_input_capture capture;
    capture.attach(m);
    t_parts_list parts;
    parts.items.push_back(rectangle_part("steel", 10, 5, 2));
    set_true_shape_engine_parameters(m);
    // Asked for before the call, so that the stop is already there when the rows are described; no
    // timing is involved.
    m.request_stop();
    run_true_shape_engine(m, parts, 2, one_sheet(), 1);
    EXPECT_TRUE(capture.runs.empty());
    EXPECT_TRUE(m.true_shape_engine->is_idle());
    // Records left behind here would be mixed into the next group, so both counts must be back at
    // zero even though no run took place.
    EXPECT_EQ(m.true_shape_engine->solver.part_count, 0);
    EXPECT_EQ(m.true_shape_engine->solver.sheet_count, 0);
    EXPECT_TRUE(m.true_shape_results.empty());
    m.clear_stop_request();
}

// ---- results: conversion and merging, from result sheets made by hand ----

// An engine holding one sheet record (a 20 x 6 rectangle with a circular hole, from stock row
// 1), one part record (tag 0, one hole with index 5, kept angles 0 and 90) and result sheets
// built by the test, as it holds them while its results hook runs.
class ResultConversion : public ::testing::Test {
protected:
    // Builds the rows and the engine records that the placements refer to. The links are plain
    // numbers: a placement names its part record by index, and the record names its row by tag.
    // The counts beside the vectors are set by hand and must match them.
    void SetUp() override {
        t_part_row row = rectangle_part("steel", 10, 3, 5);
        row.label = w("bracket");
        row.customer = w("acme");
        row.color = 0x123456;
        row.rotation_step = 90.0;
        add_part(m, row);
        // This row is there so that the sheet record's tag of 1 differs from its number 0 in the
        // engine. Without it, a conversion that mixed up the two would still pass.
        add_stock(m, rectangle_sheet("steel", 30, 30, 1));
        add_stock(m, rectangle_sheet("steel", 20, 6, 1));

        t_true_shape_solver& solver = m.true_shape_engine->solver;
        t_true_shape_sheet& sheet = solver.sheets.emplace_back();
        sheet.kind = 0;
        sheet.outline = polygon({{0, 0}, {20, 0}, {20, 6}, {0, 6}});
        sheet.sheet_tag = 1;
        sheet.sheet_index = 0;
        // The full 20 x 6, without taking off the hole, which keeps the covered share a round
        // number: 30 / 120 = 0.25.
        sheet.net_area = 120.0;
        t_hole& sheet_hole = sheet.holes.emplace_back();
        sheet_hole.shape.circle = circle(17, 3, 1);
        sheet_hole.index = 0;
        sheet.n_holes = 1;
        solver.sheet_count = 1;

        t_true_shape_part& part = solver.parts.emplace_back();
        part.kind = 0;
        part.part_tag = 0;
        part.part_index = 0;
        // A placement gives its rotation as a position in this list, not in degrees: position 1
        // stands for 90.
        part.kept_angles = {0.0, 90.0};
        t_hole& part_hole = part.holes.emplace_back();
        part_hole.shape.polygon = polygon({{1, 1}, {2, 1}, {2, 2}, {1, 2}});
        // Deliberately not the hole's position, 0, so that the result shows where the number was
        // taken from.
        part_hole.index = 5;
        part.n_holes = 1;
        solver.part_count = 1;
    }

    // deliver leaves its sheets in the solver after the hook has run; they are removed here before
    // the manager is destroyed.
    void TearDown() override { m.true_shape_engine->solver.result_sheets.clear(); }

    // One piece turned by the part's second kept angle, at offset (dx, 0), covering 30.
    t_true_shape_result_sheet result_sheet(double dx = 3.0) {
        t_true_shape_result_sheet result;
        t_true_shape_placement& placement = result.placements.emplace_back();
        placement.kind = 0;
        // The 10 x 3 part turned by 90 degrees spans -3 to 0 in x and 0 to 10 in y; the offset
        // then moves it right by dx. With dx = 3 it stands at 0 to 3. The hole follows in the same
        // way, from 1..2 to dx - 2..dx - 1. Change these numbers together.
        placement.outline = polygon({{dx - 3, 0}, {dx, 0}, {dx, 10}, {dx - 3, 10}});
        placement.rotation = 1;
        placement.mirrored = 0;
        placement.part_index = 0;
        placement.part_tag = 0;
        placement.offset_x = dx;
        placement.offset_y = 0.0;
        t_hole& hole = placement.holes.emplace_back();
        hole.shape.polygon = polygon({{dx - 2, 1}, {dx - 1, 1}, {dx - 1, 2}, {dx - 2, 2}});
        placement.n_holes = 1;
        result.piece_count = 1;
        result.sheet_index = 0;
        result.placed_area = 30.0;
        return result;
    }

    // Puts the sheets where the solver keeps its results, adds up the pieces and calls the hook by
    // hand. The manager's results are not cleared first, so a second call in the same test acts as
    // a later group whose sheets are added to the earlier ones.
    void deliver(std::vector<t_true_shape_result_sheet> sheets) {
        t_true_shape_solver& solver = m.true_shape_engine->solver;
        solver.result_sheets.assign(sheets.begin(), sheets.end());
        solver.placed_piece_count = 0;
        for (const auto& sheet : sheets) solver.placed_piece_count += sheet.piece_count;
        on_true_shape_results(&m);
    }

    t_optimization_manager m;
};

TEST_F(ResultConversion, ASheetTakesTheStockOutlineAndItsPiecesTheirPartRows) {
    deliver({result_sheet()});
    EXPECT_EQ(m.true_shape_sheet_count, 1);
    EXPECT_EQ(m.true_shape_placed_count, 1);
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    const t_nested_sheet& sheet = m.true_shape_results[0];
    EXPECT_EQ(sheet.quantity, 1);
    EXPECT_DOUBLE_EQ(sheet.area_covered, 0.25);
    EXPECT_EQ(sheet.sheet_reference_value, 120.0);
    // The row number from the sheet record's tag. The engine's own number, 0, is kept separately
    // below.
    EXPECT_EQ(sheet.index, 1);
    EXPECT_EQ(sheet.stock_number, 1);
    EXPECT_EQ(sheet.engine_sheet_number, 0);
    EXPECT_EQ(sheet.trim, 0.0);
    EXPECT_EQ(sheet.priority, 0);
    EXPECT_EQ(sheet.solution_cost, 0.0);
    EXPECT_TRUE(sheet.material.is_empty());  // stamped by the phase, not here
    ASSERT_TRUE(sheet.main_shape.polygon);
    EXPECT_DOUBLE_EQ(sheet.main_shape.polygon->area, 120.0);
    EXPECT_EQ(sheet.main_shape.polygon->width, 20.0);
    EXPECT_EQ(sheet.main_shape.polygon->height, 6.0);
    ASSERT_EQ(sheet.hole_count(), 1);
    EXPECT_EQ(sheet.holes[0].index, 0);
    ASSERT_TRUE(sheet.holes[0].shape.circle);
    EXPECT_DOUBLE_EQ(sheet.holes[0].shape.circle->area, k_pi);
    EXPECT_EQ(sheet.holes[0].shape.circle->width, 2.0);

    ASSERT_EQ(sheet.num_pieces(), 1);
    const t_nested_piece& piece = sheet.pieces[0];
    // Looked up from the part record: rotation 1 is the second kept angle.
    EXPECT_EQ(piece.rotated_angle, 90.0);
    EXPECT_EQ(piece.mirrored, 0);
    EXPECT_EQ(piece.offset_x, 3.0);
    EXPECT_EQ(piece.index, 0);
    EXPECT_EQ(piece.engine_part_number, 0);
    EXPECT_EQ(piece.label, w("bracket"));
    EXPECT_EQ(piece.customer, w("acme"));
    EXPECT_EQ(piece.color, 0x123456);
    EXPECT_EQ(piece.rotation_step, 90.0);
    ASSERT_TRUE(piece.main_shape.polygon);
    // The area inside the outline, 3 x 10. The hole of 1.0 is not taken off but stated on its own
    // below.
    EXPECT_DOUBLE_EQ(piece.main_shape.polygon->area, 30.0);
    EXPECT_EQ(piece.main_shape.polygon->max_y, 10.0);
    ASSERT_EQ(piece.hole_count(), 1);
    // The hole made by result_sheet has no index set, so the 5 can only come from the part record.
    EXPECT_EQ(piece.holes[0].index, 5);
    ASSERT_TRUE(piece.holes[0].shape.polygon);
    EXPECT_DOUBLE_EQ(piece.holes[0].shape.polygon->area, 1.0);
}

TEST_F(ResultConversion, IdenticalSheetsMergeIntoOneWithAQuantity) {
    deliver({result_sheet(), result_sheet(), result_sheet(), result_sheet(7.0)});
    // Counts the sheets as the engine delivered them, before merging: three alike and one with its
    // piece at another offset become two results of quantity 3 and 1.
    EXPECT_EQ(m.true_shape_sheet_count, 4);
    ASSERT_EQ(m.true_shape_results.size(), 2u);
    EXPECT_EQ(m.true_shape_results[0].quantity, 3);
    EXPECT_EQ(m.true_shape_results[1].quantity, 1);
    EXPECT_EQ(m.true_shape_results[1].pieces[0].offset_x, 7.0);
}

TEST_F(ResultConversion, SheetsOfAnEarlierGroupCarryTheirMaterialAndDoNotMerge) {
    deliver({result_sheet()});
    // Fresh sheets arrive without a material, so naming the earlier one makes the two differ
    // although their pieces are identical. Without this line they would merge into one of quantity
    // 2.
    m.true_shape_results[0].material = w("brass");
    deliver({result_sheet()});
    ASSERT_EQ(m.true_shape_results.size(), 2u);
    EXPECT_EQ(m.true_shape_results[0].quantity, 1);
    EXPECT_EQ(m.true_shape_results[1].quantity, 1);
}

TEST_F(ResultConversion, PricePerAreaKeepsTheCostAtZero) {
    m.technical_parameters.price_per_what = 1;
    deliver({result_sheet()});
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    EXPECT_EQ(m.true_shape_results[0].solution_cost, 0.0);
}

TEST_F(ResultConversion, ASheetWithoutAreaIsCoveredByNothing) {
    // Dividing the 30 placed by a net area of zero would give infinity; the share must come out as
    // 0 instead.
    m.true_shape_engine->solver.sheets[0].net_area = 0.0;
    deliver({result_sheet()});
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    EXPECT_EQ(m.true_shape_results[0].area_covered, 0.0);
}

TEST_F(ResultConversion, NoResultSheetsAddNothing) {
    // Stands for the result of an earlier group: an empty delivery must leave it alone while the
    // two counters go back to zero.
    m.true_shape_results.emplace_back().quantity = 4;
    deliver({});
    EXPECT_EQ(m.true_shape_sheet_count, 0);
    EXPECT_EQ(m.true_shape_placed_count, 0);
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    EXPECT_EQ(m.true_shape_results[0].quantity, 4);
}

TEST_F(ResultConversion, APieceOfARowTheListNoLongerHasKeepsEmptyTexts) {
    // The parts list has a single row, so 7 points past its end. The placement still says 0: that
    // the piece ends up with 7 shows that the number is read from the part record.
    m.true_shape_engine->solver.parts[0].part_tag = 7;
    t_true_shape_result_sheet result = result_sheet();
    deliver({result});
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    const t_nested_piece& piece = m.true_shape_results[0].pieces[0];
    EXPECT_EQ(piece.index, 7);
    EXPECT_TRUE(piece.label.is_empty());
    // White is what a piece keeps when there is no row to take a colour from; the fixture's row
    // has 0x123456.
    EXPECT_EQ(piece.color, 0xFFFFFF);
}

TEST_F(ResultConversion, ArcEdgesAndCirclesAreRebuiltFromTheirCentres) {
    t_true_shape_solver& solver = m.true_shape_engine->solver;
    // A half disc: the straight edge (0, 0) -> (100, 0), then an arc back about (50, 0) whose
    // radius the engine record leaves unset.
    t_polygon half_disc(2);
    half_disc.vertices[0] = {0, 0, 0};
    half_disc.vertices[1] = {100, 0, 0};
    half_disc.edges[1].is_arc = 1;
    half_disc.edges[1].direction = 0;
    // Edge 1 runs from (100, 0) back to (0, 0). Direction 0 is counter-clockwise, so it goes over
    // the top, from 0 to 180 degrees. The radius must be worked out from the distance between the
    // centre and an end: 100 - 50 = 50.
    half_disc.edges[1].centre = {50, 0};
    solver.sheets[0].outline = half_disc;
    solver.sheets[0].holes.clear();
    solver.sheets[0].n_holes = 0;
    // The record is switched to a circle without holes to agree with the placement built below,
    // since the conversion reads both.
    solver.parts[0].kind = 1;
    solver.parts[0].holes.clear();
    solver.parts[0].n_holes = 0;
    t_true_shape_result_sheet result;
    t_true_shape_placement& placement = result.placements.emplace_back();
    placement.kind = 1;
    placement.circle = circle(50, 20, 10);
    placement.part_index = 0;
    result.piece_count = 1;
    result.sheet_index = 0;
    deliver({result});

    ASSERT_EQ(m.true_shape_results.size(), 1u);
    const t_nested_sheet& sheet = m.true_shape_results[0];
    ASSERT_TRUE(sheet.main_shape.polygon);
    const t_arc& arc = sheet.main_shape.polygon->edges[1];
    EXPECT_EQ(arc.is_arc, 1);
    EXPECT_DOUBLE_EQ(arc.radius, 50.0);
    EXPECT_EQ(arc.start.x, 100.0);
    EXPECT_EQ(arc.end.x, 0.0);
    EXPECT_NEAR(arc.start_angle, 0.0, 1e-9);
    EXPECT_NEAR(arc.end_angle, 180.0, 1e-9);
    EXPECT_NEAR(arc.sweep_angle, 180.0, 1e-9);
    EXPECT_NEAR(sheet.main_shape.polygon->area, k_pi * 50 * 50 / 2, 1e-6);
    // Both corners lie at y = 0, so this height can only come from the top of the arc at (50, 50);
    // a box drawn round the corners alone would be flat.
    EXPECT_NEAR(sheet.main_shape.polygon->max_y, 50.0, 1e-9);
    ASSERT_EQ(sheet.num_pieces(), 1);
    const t_nested_piece& piece = sheet.pieces[0];
    ASSERT_TRUE(piece.main_shape.circle);
    EXPECT_FALSE(piece.main_shape.polygon);
    EXPECT_EQ(piece.main_shape.circle->radius, 10.0);
    EXPECT_DOUBLE_EQ(piece.main_shape.circle->area, k_pi * 100);
    // For the circle at (50, 20) with radius 10 the box starts at 50 - 10 = 40 and is 20 high.
    EXPECT_EQ(piece.main_shape.circle->min_x, 40.0);
    EXPECT_EQ(piece.main_shape.circle->height, 20.0);
}

TEST_F(ResultConversion, PiecesInsideAnotherPiecesHoleAreCounted) {
    t_true_shape_result_sheet result = result_sheet();
    // A frame with a large square hole, and a small piece lying in that hole.
    t_true_shape_placement& frame = result.placements[0];
    frame.outline = polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    frame.holes[0].shape.polygon = polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    // A copy made after the frame's changes, so that it keeps the frame's part index and rotation.
    // It must not be a reference: the push_back below may move the placements, after which frame
    // is no longer valid.
    t_true_shape_placement inner = frame;
    inner.outline = polygon({{7, 7}, {9, 7}, {9, 9}, {7, 9}});
    inner.holes[0].shape.polygon = polygon({{7.5, 7.5}, {8, 7.5}, {8, 8}, {7.5, 8}});
    result.placements.push_back(inner);
    // Set by hand to match the two placements, as deliver sums this number and not the length of
    // the list.
    result.piece_count = 2;
    deliver({result});
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    EXPECT_EQ(m.true_shape_results[0].pieces[0].inside_other_part, 0);
    // The small piece spans 7 to 9 and the frame's hole 5 to 15, so it lies wholly inside. The
    // frame itself keeps 0: the mark belongs to the piece in the hole, not to the one around it.
    EXPECT_EQ(m.true_shape_results[0].pieces[1].inside_other_part, 1);
}

}  // namespace
