/*
 * Checks a nesting validator by handing it layouts of pieces on a sheet and comparing the reported
 * violations with ones worked out by hand or by closed formulas. Small builders make the shapes,
 * tables of named rows pair a layout with its expected violations, and one parameterized test runs
 * validate_nesting on a row and passes the report to expect_report. Further tests cover signed
 * areas, cutter gaps, the report text and the conversion from the core records. Randomized tests
 * then compare circles with formulas, turn a whole layout and push a piece across a grid. The last
 * part measures self-crossing outlines by the even-odd rule, through functions of its own. The
 * tests share no mutable state, so their order does not matter.
 */
#include "tests/support/nesting_validator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double k_pi = 3.141592653589793;
// Marks a value that a table row does not compare. NaN can't collide with a genuine expected
// number, 0.0 included, but it is unequal even to itself, so it has to be detected with std::isnan
// and not with ==.
constexpr double k_skip = std::numeric_limits<double>::quiet_NaN();

// ---- small builders ----

t_layout_shape rect(double x, double y, double w, double h) { return t_layout_shape::rectangle(x, y, w, h); }

// Gives a shape of the circle kind, described by centre and radius alone. arc_circle further down
// gives the same disc as a polygon with arc edges, so a test can send one figure through either
// path.
t_layout_shape circle(double x, double y, double r) { return t_layout_shape::circle({x, y}, r); }

// Takes both parts by value and moves them on, so temporaries from the other builders are not
// copied again. Leaving out the second argument gives a solid piece.
t_layout_piece piece(t_layout_shape outline, std::vector<t_layout_hole> holes = {})
{
    return t_layout_piece{std::move(outline), std::move(holes)};
}

// The flag says whether other pieces may lie in the hole. It does not turn the hole into material:
// a frame around a sheet hole is valid even when its own hole is closed.
t_layout_hole open_hole(t_layout_shape shape) { return t_layout_hole{std::move(shape), true}; }
t_layout_hole closed_hole(t_layout_shape shape) { return t_layout_hole{std::move(shape), false}; }

// The sheet's lower left corner is at the origin and it has no holes. Pieces placed at x = 0 or y
// = 0 touch its border, which is allowed as long as the options ask for no gap to the sheet.
t_layout_sheet plain_sheet(double w = 100, double h = 100) { return t_layout_sheet{rect(0, 0, w, h), {}}; }

// A 10 x 10 square at (x, y) whose right side is a half disc of radius 5 bulging to x + 15.
t_layout_shape bump(double x, double y = 0)
{
    // The vertices run counter-clockwise, and edge i joins vertex i to vertex i + 1. Edge 1 is
    // therefore the right side, from (x + 10, y) up to (x + 10, y + 10).
    t_layout_shape s = t_layout_shape::polygon({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}});
    // The centre is the middle of the right side, so the radius is 5. Going counter-clockwise from
    // the lower end to the upper one passes through (x + 15, y + 5), outside the square; the other
    // direction would cut a notch through (x + 5, y + 5) instead.
    s.set_arc(1, {x + 10, y + 5}, false);
    return s;
}

// The same square with its right side straight: what a chord approximation would see.
t_layout_shape bump_as_chord(double x) { return rect(x, 0, 10, 10); }

// A 10 x 10 square at (x, y) with a half-disc notch of radius 2.5 in the middle of its top
// side (down to y + 7.5).
t_layout_shape notched_square(double x = 0, double y = 0)
{
    // The top side is split in three so that its middle part can be an arc. Edge 3 runs from (x +
    // 7.5, y + 10) to (x + 2.5, y + 10), right to left like the rest of the top.
    t_layout_shape s = t_layout_shape::polygon(
        {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x + 7.5, y + 10}, {x + 2.5, y + 10}, {x, y + 10}});
    // Clockwise from the right end to the left end goes through the lowest point (x + 5, y + 7.5),
    // so the arc eats into the square. With false it would bulge up to y + 12.5.
    s.set_arc(3, {x + 5, y + 10}, true);
    return s;
}

// A circle drawn as a polygon of two half-circle arcs (goes through the polygon path).
t_layout_shape arc_circle(double x, double y, double r, double start_degrees = 0.0)
{
    // The start angle turns the two vertices around the circle without changing the figure. With
    // 30 and 80 degrees the joints of two neighbouring circles stay away from their point of
    // contact, so the contact falls in the middle of arcs and not on exact vertices.
    const double a = start_degrees * k_pi / 180.0;
    t_layout_shape s = t_layout_shape::polygon(
        {{x + r * std::cos(a), y + r * std::sin(a)}, {x - r * std::cos(a), y - r * std::sin(a)}});
    // Both arcs share the centre and run counter-clockwise, each covering the half turn between
    // two opposite vertices. Giving one of them the other direction would fold it back over the
    // first half and leave no disc.
    s.set_arc(0, {x, y}, false);
    s.set_arc(1, {x, y}, false);
    return s;
}

// The same outline run the other way round; arcs keep their centres and change direction.
t_layout_shape reversed(const t_layout_shape& s)
{
    // Starts from a copy so that the kind, centre and radius carry over; only the vertices and the
    // edges are rewritten. A circle has its direction nowhere in these lists, so this helper is
    // meant for polygons.
    t_layout_shape r = s;
    const size_t n = s.vertices.size();
    for (size_t i = 0; i < n; ++i) r.vertices[i] = s.vertices[n - 1 - i];
    // An outline without an edge list has straight sides only. Its copy must keep the list empty,
    // as there is nothing to index in the loop below.
    if (!s.edges.empty()) {
        // Old edge i runs from old vertex i to i + 1, that is from new vertex n-2-i to n-1-i.
        for (size_t i = 0; i < n; ++i) {
            t_layout_edge e = s.edges[i];
            // The arc's centre stays where it is, but walking the same curve from its other end
            // turns the opposite way. Without the flip a bump would become a notch.
            e.clockwise = !e.clockwise;
            // The extra n keeps the unsigned subtraction from wrapping: for the last edge, i = n -
            // 1, n - 2 - i would fall below zero. With n = 4, old edge 0 goes to 6 % 4 = 2, edge 1
            // to 5 % 4 = 1, and the closing edge 3 to 3 % 4 = 3.
            r.edges[(2 * n - 2 - i) % n] = e;
        }
    }
    return r;
}

// Area of the cap of height h that a straight line cuts off a disc of radius r: the sector less
// the triangle under the chord. It needs 0 <= h <= 2r. For r = 5 and h = 1 the half chord is
// sqrt(10 - 1) = 3, which gives 25 * acos(0.8) - 4 * 3, about 4.09.
double circular_segment_area(double r, double h)
{
    return r * r * std::acos((r - h) / r) - (r - h) * std::sqrt(2 * r * h - h * h);
}

// Common area of two discs whose centres are d apart: two sectors less the kite formed by the
// centres and the crossing points. For radii 5 and 5 at d = 9 both angles are acos(0.9), so the
// result is 22.55 - 19.62, about 2.94.
double lens(double r1, double r2, double d)
{
    // This exit and the next one are needed for the formula as well as for speed. They keep the
    // arguments of acos within -1 to 1 and the root non-negative, and they catch d = 0 before it
    // is used as a divisor.
    if (d >= r1 + r2) return 0.0;
    // One disc lies inside the other, so the common area is the whole smaller disc. Equal
    // concentric discs end up here too, since 0 <= 0.
    if (d <= std::fabs(r1 - r2)) return k_pi * std::pow(std::min(r1, r2), 2);
    const double a1 = std::acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1));
    const double a2 = std::acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2));
    return r1 * r1 * a1 + r2 * r2 * a2 -
           0.5 * std::sqrt((-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2));
}

// ---- table of layouts with their expected violations ----

struct t_expected {
    t_violation_kind kind;
    // Index into the row's pieces, or -1 when the violation concerns the sheet itself, as for an
    // invalid sheet outline.
    int piece;
    // What this index refers to depends on the kind: the second piece of an overlap or a gap, the
    // sheet hole for in_sheet_hole and gap_to_sheet, or the piece that owns the hole for the
    // piece-hole kinds. -1 means there is none, which for gap_to_sheet points to the outer border.
    int other = -1;
    // Index of the hole within the piece named by other, used by the kinds about holes of pieces.
    // Holes of the sheet go into other instead, and this stays -1.
    int hole = -1;
    // Rows are filled by position, so a row that gives only a distance must write k_skip here
    // first, as in {k::gap_between_pieces, 0, 1, -1, k_skip, 0.9}.
    double area = k_skip;       // compared when given
    // The measured clearance itself, not the amount by which it falls short: squares 0.9 apart
    // where 1.0 is required report 0.9.
    double distance = k_skip;   // compared when given
    // A lower bound and not an exact value. It serves violations whose area says little: the
    // needle reaches 1e-3 into the square but is only about 2e-8 wide at the border, so it covers
    // some 1e-11 and the row asks for a depth of at least 9e-4.
    double min_depth = k_skip;  // the reported depth is at least this when given
    // Extra room for the area lost by the polylines along arcs: 2 x deviation x arc length.
    double area_slack = 0.0;
};

// The area slack for `length` units of arc at the default deviation.
double arc_slack(double length) { return 2.0 * t_validation_options{}.arc_deviation * length; }

// One row of the tables. The order of the fields is fixed by the positional initializers: sheet,
// pieces, options, then the expected violations. An empty options entry means the defaults, and an
// empty last entry means that the layout must be valid.
struct t_layout_case {
    // Becomes part of the gtest name through case_name, so it may hold only letters, digits and
    // underscores and must be unique within its own instantiation. The same name in two suites is
    // fine, as arc_drawn_circles_tangent shows.
    const char* name;
    t_layout_sheet sheet;
    std::vector<t_layout_piece> pieces;
    t_validation_options options;
    // Must be complete and in the order of the report, because expect_report compares counts first
    // and then goes index by index.
    std::vector<t_expected> expected;
};

// gtest shows a failing case by its name instead of its bytes.
void PrintTo(const t_layout_case& c, std::ostream* os) { *os << c.name; }

// Short name that keeps the rows readable. The first argument is the cutter type, the second its
// diameter, from which the three required gaps follow.
t_validation_options cutter(int type, double d) { return cutter_gap_options(type, d); }

// Compares a whole report with a whole expectation, so a surplus violation fails just like a
// missing one. It returns void because the ASSERT macros leave a function with a plain return;
// that ends this helper only, and a caller with more steps after it would carry on.
void expect_report(const t_validation_report& report, const std::vector<t_expected>& expected,
                   const std::string& name)
{
    // Has to stop here on a mismatch, since the loop uses one index for both lists and would run
    // past the end of a shorter report.
    ASSERT_EQ(report.violations.size(), expected.size()) << name << ":\n" << report.describe();
    for (size_t i = 0; i < expected.size(); ++i) {
        const t_violation& v = report.violations[i];
        const t_expected& e = expected[i];
        EXPECT_EQ(v.kind, e.kind) << name << " #" << i << ":\n" << report.describe();
        EXPECT_EQ(v.piece, e.piece) << name << " #" << i;
        EXPECT_EQ(v.other, e.other) << name << " #" << i;
        EXPECT_EQ(v.hole, e.hole) << name << " #" << i;
        if (!std::isnan(e.area)) {
            // The margin has a fixed part, a part that grows with the area and the room for arcs.
            // An expected 50 may be off by about 5e-5, an expected 1e-3 by about 1e-7, so a tiny
            // sliver is still checked closely.
            EXPECT_NEAR(v.area, e.area, 1e-7 + 1e-6 * e.area + e.area_slack) << name << " #" << i;
        }
        if (!std::isnan(e.distance)) {
            EXPECT_NEAR(v.distance, e.distance, 1e-7) << name << " #" << i;
        }
        if (!std::isnan(e.min_depth)) {
            EXPECT_GE(v.depth, e.min_depth) << name << " #" << i;
        }
    }
}

// Holds nothing of its own. Several instantiations below attach to this one fixture, and their
// prefixes (overlap, arcs, sheet, gaps and so on) keep the groups apart in the test names.
class layout_validation : public ::testing::TestWithParam<t_layout_case> {};

// Runs once per row. A new situation needs only another row in a table; the body has no case of
// its own to extend.
TEST_P(layout_validation, reports_exactly_the_expected_violations)
{
    const t_layout_case& c = GetParam();
    expect_report(validate_nesting(c.sheet, c.pieces, c.options), c.expected, c.name);
}

// Without this generator gtest would number the rows, and a filter or failure message would no
// longer tell which layout is meant.
std::string case_name(const ::testing::TestParamInfo<t_layout_case>& info) { return info.param.name; }

using k = t_violation_kind;

// Two pieces next to each other, straight edges.
INSTANTIATE_TEST_SUITE_P(
    overlap, layout_validation,
    ::testing::Values(
        t_layout_case{
            "touching_sides", plain_sheet(), {piece(rect(0, 0, 10, 10)), piece(rect(10, 0, 10, 10))}, {}, {}},
        t_layout_case{"touching_corners",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(rect(10, 10, 10, 10))},
                      {},
                      {}},
        t_layout_case{
            "far_apart", plain_sheet(), {piece(rect(0, 0, 10, 10)), piece(rect(50, 50, 10, 10))}, {}, {}},
        t_layout_case{"half_overlap",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(rect(5, 0, 10, 10))},
                      {},
                      {{k::overlap, 0, 1, -1, 50.0}}},
        t_layout_case{"identical",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(rect(0, 0, 10, 10))},
                      {},
                      {{k::overlap, 0, 1, -1, 100.0}}},
        t_layout_case{"small_inside_big_without_hole",
                      plain_sheet(),
                      {piece(rect(0, 0, 20, 20)), piece(rect(5, 5, 4, 4))},
                      {},
                      {{k::overlap, 0, 1, -1, 16.0}}},
        t_layout_case{"sliver_above_area_tolerance",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(rect(10 - 1e-4, 0, 10, 10))},
                      {},
                      {{k::overlap, 0, 1, -1, 1e-3}}},
        t_layout_case{"sliver_within_both_tolerances",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(rect(10 - 5e-8, 0, 10, 10))},
                      {},
                      {}},
        // A needle pokes 1e-3 deep but covers almost no area: the depth gives it away.
        t_layout_case{"needle_pokes_deep_with_tiny_area",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)),
                       piece(t_layout_shape::polygon({{9.999, 5}, {20, 5 - 1e-4}, {20, 5 + 1e-4}}))},
                      {},
                      {{k::overlap, 0, 1, -1, k_skip, k_skip, 9e-4}}},
        t_layout_case{"three_pieces_one_pair_overlaps",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(rect(30, 0, 10, 10)), piece(rect(35, 5, 10, 10))},
                      {},
                      {{k::overlap, 1, 2, -1, 25.0}}}),
    case_name);

// Arcs: the half-disc bump and the notch that a chord approximation gets wrong.
INSTANTIATE_TEST_SUITE_P(
    arcs, layout_validation,
    ::testing::Values(
        t_layout_case{"bump_overlaps_neighbour_by_a_sliver",
                      plain_sheet(),
                      {piece(bump(0)), piece(rect(15 - 0.01, 0, 10, 10))},
                      {},
                      {{k::overlap, 0, 1, -1, circular_segment_area(5, 0.01)}}},
        // The control: with the arc replaced by its chord nothing overlaps.
        t_layout_case{"chord_version_of_the_bump_is_clear",
                      plain_sheet(),
                      {piece(bump_as_chord(0)), piece(rect(15 - 0.01, 0, 10, 10))},
                      {},
                      {}},
        t_layout_case{"bump_overlaps_by_a_hair_above_the_area_tolerance",
                      plain_sheet(),
                      {piece(bump(0)), piece(rect(15 - 1e-4, 0, 10, 10))},
                      {},
                      {{k::overlap, 0, 1, -1, circular_segment_area(5, 1e-4)}}},
        t_layout_case{
            "bump_tangent_to_neighbour", plain_sheet(), {piece(bump(0)), piece(rect(15, 0, 10, 10))}, {}, {}},
        t_layout_case{"clockwise_bump_overlaps_the_same",
                      plain_sheet(),
                      {piece(reversed(bump(0))), piece(rect(15 - 0.01, 0, 10, 10))},
                      {},
                      {{k::overlap, 0, 1, -1, circular_segment_area(5, 0.01)}}},
        t_layout_case{"disc_fits_the_notch_exactly",
                      plain_sheet(),
                      {piece(notched_square(20, 20)), piece(circle(25, 30, 2.5))},
                      {},
                      {}},
        t_layout_case{"clockwise_notch_fits_the_disc_too",
                      plain_sheet(),
                      {piece(reversed(notched_square(20, 20))), piece(circle(25, 30, 2.5))},
                      {},
                      {}},
        t_layout_case{"slightly_larger_disc_overlaps_the_notch",
                      plain_sheet(),
                      {piece(notched_square(20, 20)), piece(circle(25, 30, 2.51))},
                      {},
                      {{k::overlap, 0, 1, -1, 0.5 * k_pi*(2.51 * 2.51 - 2.5 * 2.5), k_skip, k_skip,
                        arc_slack(2 * k_pi * 2.5)}}},
        t_layout_case{
            "circles_tangent", plain_sheet(), {piece(circle(10, 10, 5)), piece(circle(20, 10, 5))}, {}, {}},
        t_layout_case{"circles_overlap",
                      plain_sheet(),
                      {piece(circle(10, 10, 5)), piece(circle(19, 10, 5))},
                      {},
                      {{k::overlap, 0, 1, -1, lens(5, 5, 9)}}},
        t_layout_case{"arc_drawn_circles_tangent",
                      plain_sheet(),
                      {piece(arc_circle(10, 10, 5, 30)), piece(arc_circle(20, 10, 5, 80))},
                      {},
                      {}},
        t_layout_case{"arc_drawn_circles_overlap",
                      plain_sheet(),
                      {piece(arc_circle(10, 10, 5, 30)), piece(arc_circle(19, 10, 5, 80))},
                      {},
                      {{k::overlap, 0, 1, -1, lens(5, 5, 9)}}},
        t_layout_case{"circle_against_a_square_side",
                      plain_sheet(),
                      {piece(circle(5, 5, 5)), piece(rect(10, 0, 10, 10))},
                      {},
                      {}}),
    case_name);

// Makes the usual 100 x 100 sheet with exactly one hole, so a violation about it has other = 0.
// The row with two holes builds its sheet directly to show that the second is reported as 1.
t_layout_sheet sheet_with_hole(t_layout_shape hole)
{
    return t_layout_sheet{rect(0, 0, 100, 100), {std::move(hole)}};
}

// A 100 x 100 sheet with a rectangular notch 20 wide and 5 deep in its bottom side.
t_layout_sheet notched_sheet()
{
    // The notch spans x from 40 to 60 and y from 0 to 5, an area of 100. A piece at (30, 0) of 40
    // x 10 covers it completely while its four corners all lie on or inside the sheet, so looking
    // at corners alone would find nothing wrong.
    return t_layout_sheet{
        t_layout_shape::polygon({{0, 0}, {40, 0}, {40, 5}, {60, 5}, {60, 0}, {100, 0}, {100, 100}, {0, 100}}),
        {}};
}

// A 100 x 100 sheet whose top side dips as a half disc of radius 20 down to (50, 80).
t_layout_sheet dipped_sheet()
{
    t_layout_shape s =
        t_layout_shape::polygon({{0, 0}, {100, 0}, {100, 100}, {70, 100}, {30, 100}, {0, 100}});
    // Edge 3 runs from (70, 100) to (30, 100), and clockwise about (50, 100) that goes through
    // (50, 80). A piece whose top is at y = 80 just touches the lowest point; with its top at 81
    // it enters the dip.
    s.set_arc(3, {50, 100}, true);
    return t_layout_sheet{s, {}};
}

// Pieces against the sheet. Leaving the border gives outside_sheet with other = -1, covering a
// hole gives in_sheet_hole with the hole's index. The border rows bracket the depth tolerance:
// 5e-7 beyond is accepted, 3e-6 is not, although both are tiny. On a round sheet the depth is the
// distance past the rim: the corner (100, 40) lies sqrt(50 * 50 + 10 * 10) = 50.99 from the
// centre, so 0.99 outside. The nudged bump there expects a reported area of 0 and is recognised by
// its depth of 0.01.
INSTANTIATE_TEST_SUITE_P(
    sheet, layout_validation,
    ::testing::Values(
        t_layout_case{"poking_out",
                      plain_sheet(),
                      {piece(rect(95, 10, 10, 10))},
                      {},
                      {{k::outside_sheet, 0, -1, -1, 50.0}}},
        t_layout_case{"fully_outside",
                      plain_sheet(),
                      {piece(rect(200, 0, 10, 10))},
                      {},
                      {{k::outside_sheet, 0, -1, -1, 100.0}}},
        // 5e-7 beyond a side 10 long is 5e-6 of area, but only 5e-7 deep: contained.
        t_layout_case{"beyond_the_border_within_tolerance",
                      plain_sheet(),
                      {piece(rect(90 + 5e-7, 10, 10, 10))},
                      {},
                      {}},
        t_layout_case{"beyond_the_border_by_more",
                      plain_sheet(),
                      {piece(rect(90 + 3e-6, 10, 10, 10))},
                      {},
                      {{k::outside_sheet, 0, -1, -1, 3e-5, k_skip, 2.9e-6}}},
        t_layout_case{"circle_touching_the_border", plain_sheet(), {piece(circle(5, 50, 5))}, {}, {}},
        t_layout_case{"circle_poking_out",
                      plain_sheet(),
                      {piece(circle(4, 50, 5))},
                      {},
                      {{k::outside_sheet, 0, -1, -1, circular_segment_area(5, 1)}}},
        t_layout_case{"into_a_sheet_hole",
                      sheet_with_hole(rect(40, 40, 20, 20)),
                      {piece(rect(35, 35, 10, 10))},
                      {},
                      {{k::in_sheet_hole, 0, 0, -1, 25.0}}},
        t_layout_case{"covering_a_sheet_hole",
                      sheet_with_hole(rect(40, 40, 20, 20)),
                      {piece(rect(30, 30, 40, 40))},
                      {},
                      {{k::in_sheet_hole, 0, 0, -1, 400.0}}},
        t_layout_case{"touching_a_sheet_hole",
                      sheet_with_hole(rect(40, 40, 20, 20)),
                      {piece(rect(30, 40, 10, 10))},
                      {},
                      {}},
        t_layout_case{"frame_around_a_sheet_hole",
                      sheet_with_hole(rect(40, 40, 20, 20)),
                      {piece(rect(30, 30, 40, 40), {closed_hole(rect(35, 35, 30, 30))})},
                      {},
                      {}},
        t_layout_case{"into_a_round_sheet_hole",
                      sheet_with_hole(circle(50, 50, 10)),
                      {piece(rect(59.99, 45, 10, 10))},
                      {},
                      {{k::in_sheet_hole, 0, 0}}},
        t_layout_case{"tangent_to_a_round_sheet_hole",
                      sheet_with_hole(circle(50, 50, 10)),
                      {piece(rect(60, 45, 10, 10))},
                      {},
                      {}},
        t_layout_case{"second_sheet_hole_is_named",
                      t_layout_sheet{rect(0, 0, 100, 100), {rect(10, 10, 5, 5), rect(40, 40, 20, 20)}},
                      {piece(rect(35, 35, 10, 10))},
                      {},
                      {{k::in_sheet_hole, 0, 1, -1, 25.0}}},
        t_layout_case{"square_in_a_round_sheet",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(rect(40, 40, 20, 20))},
                      {},
                      {}},
        t_layout_case{"circle_inscribed_in_a_round_sheet",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(circle(50, 10, 10))},
                      {},
                      {}},
        t_layout_case{"corner_out_of_a_round_sheet",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(rect(80, 40, 20, 20))},
                      {},
                      {{k::outside_sheet, 0, -1, -1, k_skip, k_skip, std::sqrt(2600.0) - 50.0 - 1e-9}}},
        // The bump's arc reaches the rim of the round sheet exactly; its corners stay well
        // inside, so only the arc can give a piece nudged by 0.01 away.
        t_layout_case{"arc_touching_the_rim_of_a_round_sheet",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(bump(85, 45))},
                      {},
                      {}},
        t_layout_case{"arc_beyond_the_rim_of_a_round_sheet",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(bump(85.01, 45))},
                      {},
                      {{k::outside_sheet, 0, -1, -1, 0.0, k_skip, 0.01 - 1e-9}}},
        // The notch's circle would reach beyond the rim at its top, but the notch is its
        // lower half.
        t_layout_case{"notch_near_the_rim_of_a_round_sheet",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(notched_square(45, 88))},
                      {},
                      {}},
        // The excess is the notch itself: every corner of it lies on the sheet's rim.
        t_layout_case{"covering_a_notch_of_the_sheet",
                      notched_sheet(),
                      {piece(rect(30, 0, 40, 10))},
                      {},
                      {{k::outside_sheet, 0, -1, -1, 100.0}}},
        t_layout_case{"beside_a_notch_of_the_sheet",
                      notched_sheet(),
                      {piece(rect(40, 5, 20, 10)), piece(rect(60, 0, 10, 10))},
                      {},
                      {}},
        t_layout_case{"touching_the_bottom_of_a_dip", dipped_sheet(), {piece(rect(45, 70, 10, 10))}, {}, {}},
        t_layout_case{"into_a_dip_of_the_sheet",
                      dipped_sheet(),
                      {piece(rect(45, 71, 10, 10))},
                      {},
                      {{k::outside_sheet, 0}}}),
    case_name);

// Default options except for the arc deviation, so the area and depth tolerances stay as strict as
// in the other suites.
t_validation_options coarse()
{
    t_validation_options options;
    // Sets the scale of the slack in the last row that uses it. The overlap 0.01 deep cuts about
    // 0.63 of arc, rounded up to 0.7, so the area may be off by 2e-3 * 0.7 = 1.4e-3. The true area
    // is about 4.2e-3, so losing the overlap altogether would still fail the row.
    options.arc_deviation = 1e-3;
    return options;
}

// Polylines far coarser than the tolerances: exact contacts along arcs must stay valid (the
// approximations may hide, never invent), while a real overlap still shows.
INSTANTIATE_TEST_SUITE_P(
    coarse_polylines, layout_validation,
    ::testing::Values(
        t_layout_case{"disc_in_the_notch",
                      plain_sheet(),
                      {piece(notched_square(20, 20)), piece(circle(25, 30, 2.5))},
                      coarse(),
                      {}},
        t_layout_case{"arc_drawn_disc_in_the_notch",
                      plain_sheet(),
                      {piece(notched_square(20, 20)), piece(arc_circle(25, 30, 2.5, 10))},
                      coarse(),
                      {}},
        t_layout_case{"arc_drawn_circles_tangent",
                      plain_sheet(),
                      {piece(arc_circle(10, 10, 5, 30)), piece(arc_circle(20, 10, 5, 80))},
                      coarse(),
                      {}},
        t_layout_case{"arc_drawn_disc_filling_an_open_round_hole",
                      plain_sheet(),
                      {piece(circle(50, 50, 20), {open_hole(circle(50, 50, 10))}),
                       piece(arc_circle(50, 50, 10, 45))},
                      coarse(),
                      {}},
        t_layout_case{"bump_tangent_to_a_square",
                      plain_sheet(),
                      {piece(bump(0)), piece(rect(15, 0, 10, 10))},
                      coarse(),
                      {}},
        t_layout_case{"circle_under_the_dip_of_the_sheet", dipped_sheet(), {piece(circle(50, 70, 10))}, coarse(), {}},
        t_layout_case{"circle_against_a_round_sheet_hole",
                      sheet_with_hole(circle(50, 50, 10)),
                      {piece(circle(50, 25, 15))},
                      coarse(),
                      {}},
        t_layout_case{"bump_overlap_still_found",
                      plain_sheet(),
                      {piece(bump(0)), piece(rect(15 - 0.01, 0, 10, 10))},
                      coarse(),
                      {{k::overlap, 0, 1, -1, circular_segment_area(5, 0.01), k_skip, k_skip, 2e-3 * 0.7}}}),
    case_name);

// A 30 x 30 piece with a 10 x 10 hole from (10, 10) to (20, 20), leaving a rim 10 wide. The flag
// is the only difference between the rows that allow a piece in the hole and those that forbid it.
t_layout_piece frame(bool parts_inside_allowed)
{
    return piece(rect(0, 0, 30, 30), {t_layout_hole{rect(10, 10, 10, 10), parts_inside_allowed}});
}

// For a closed hole the violation names the piece lying inside as piece and the owner of the hole
// as other, whichever comes first in the list. Touching an open hole's rim is allowed, but
// reaching into the rim is an ordinary overlap counted on the material alone: a 4 x 4 square at
// (8, 12) has 2 of its width left of the hole, hence 2 * 4 = 8. The round hole's slack covers both
// circles, 2 * 2 * pi * 10 of arc.
INSTANTIATE_TEST_SUITE_P(
    piece_holes, layout_validation,
    ::testing::Values(
        t_layout_case{
            "small_piece_in_an_open_hole", plain_sheet(), {frame(true), piece(rect(12, 12, 4, 4))}, {}, {}},
        t_layout_case{"small_piece_in_a_closed_hole",
                      plain_sheet(),
                      {frame(false), piece(rect(12, 12, 4, 4))},
                      {},
                      {{k::in_piece_hole, 1, 0, 0, 16.0}}},
        t_layout_case{"closed_hole_of_a_later_piece",
                      plain_sheet(),
                      {piece(rect(12, 12, 4, 4)), frame(false)},
                      {},
                      {{k::in_piece_hole, 0, 1, 0, 16.0}}},
        t_layout_case{"crossing_the_rim_of_an_open_hole",
                      plain_sheet(),
                      {frame(true), piece(rect(8, 12, 4, 4))},
                      {},
                      {{k::overlap, 0, 1, -1, 8.0}}},
        t_layout_case{"touching_the_rim_inside_an_open_hole",
                      plain_sheet(),
                      {frame(true), piece(rect(10, 10, 4, 4))},
                      {},
                      {}},
        t_layout_case{"filling_an_open_hole_exactly",
                      plain_sheet(),
                      {frame(true), piece(rect(10, 10, 10, 10))},
                      {},
                      {}},
        t_layout_case{"disc_filling_an_open_round_hole",
                      plain_sheet(),
                      {piece(circle(50, 50, 20), {open_hole(circle(50, 50, 10))}), piece(circle(50, 50, 10))},
                      {},
                      {}},
        t_layout_case{
            "larger_disc_in_an_open_round_hole",
            plain_sheet(),
            {piece(circle(50, 50, 20), {open_hole(circle(50, 50, 10))}), piece(circle(50, 50, 10.01))},
            {},
            {{k::overlap, 0, 1, -1, k_pi*(10.01 * 10.01 - 100.0), k_skip, k_skip, arc_slack(4 * k_pi * 10)}}},
        t_layout_case{"three_levels_of_open_holes",
                      plain_sheet(),
                      {piece(rect(0, 0, 50, 50), {open_hole(rect(5, 5, 40, 40))}),
                       piece(rect(10, 10, 30, 30), {open_hole(rect(15, 15, 20, 20))}),
                       piece(rect(20, 20, 10, 10))},
                      {},
                      {}},
        t_layout_case{
            "second_hole_closed",
            plain_sheet(),
            {piece(rect(0, 0, 50, 20), {open_hole(rect(5, 5, 10, 10)), closed_hole(rect(30, 5, 10, 10))}),
             piece(rect(6, 6, 2, 2)), piece(rect(31, 6, 2, 2))},
            {},
            {{k::in_piece_hole, 2, 0, 1, 4.0}}}),
    case_name);

// The sheets are sized to the gaps: for type 0, 0.5 + 10 + 1 + 10 + 0.5 = 22 plus 0.01 to spare,
// for type 1, 10 + 0.5 + 10 = 20.5 with nothing at the border. A gap is the shortest distance in
// any direction: squares 0.6 apart in x and in y are 0.6 * sqrt(2) = 0.85 apart, still under 1.0.
// A piece in an open hole is reported first, with the owner and the hole index after it.
INSTANTIATE_TEST_SUITE_P(
    gaps, layout_validation,
    ::testing::Values(
        // Cutter type 0, diameter 0.5: 1.0 between pieces, 0.5 to the border.
        t_layout_case{"two_squares_spaced_by_the_cutter",
                      plain_sheet(22.01, 11.01),
                      {piece(rect(0.5, 0.5, 10, 10)), piece(rect(11.5, 0.5, 10, 10))},
                      cutter(0, 0.5),
                      {}},
        t_layout_case{"squares_too_close_for_cutter_type_0",
                      plain_sheet(22.01, 11.01),
                      {piece(rect(0.5, 0.5, 10, 10)), piece(rect(11.4, 0.5, 10, 10))},
                      cutter(0, 0.5),
                      {{k::gap_between_pieces, 0, 1, -1, k_skip, 0.9}}},
        t_layout_case{"square_too_close_to_the_border",
                      plain_sheet(22.01, 11.01),
                      {piece(rect(0.4, 0.5, 10, 10)), piece(rect(11.5, 0.5, 10, 10))},
                      cutter(0, 0.5),
                      {{k::gap_to_sheet, 0, -1, -1, k_skip, 0.4}}},
        t_layout_case{"squares_diagonally_too_close",
                      plain_sheet(),
                      {piece(rect(0.5, 0.5, 10, 10)), piece(rect(11.1, 11.1, 10, 10))},
                      cutter(0, 0.5),
                      {{k::gap_between_pieces, 0, 1, -1, k_skip, 0.6 * std::sqrt(2.0)}}},
        t_layout_case{"one_cut_between_pieces_for_cutter_type_1",
                      plain_sheet(20.5, 10),
                      {piece(rect(0, 0, 10, 10)), piece(rect(10.5, 0, 10, 10))},
                      cutter(1, 0.5),
                      {}},
        t_layout_case{"squares_too_close_for_cutter_type_1",
                      plain_sheet(20.5, 10),
                      {piece(rect(0, 0, 10, 10)), piece(rect(10.4, 0, 10, 10))},
                      cutter(1, 0.5),
                      {{k::gap_between_pieces, 0, 1, -1, k_skip, 0.4}}},
        t_layout_case{"circles_spaced_by_the_cutter",
                      plain_sheet(),
                      {piece(circle(20, 20, 10)), piece(circle(41, 20, 10))},
                      cutter(0, 0.5),
                      {}},
        t_layout_case{"circles_too_close",
                      plain_sheet(),
                      {piece(circle(20, 20, 10)), piece(circle(40.99, 20, 10))},
                      cutter(0, 0.5),
                      {{k::gap_between_pieces, 0, 1, -1, k_skip, 0.99}}},
        t_layout_case{"arc_drawn_circles_too_close",
                      plain_sheet(),
                      {piece(arc_circle(20, 20, 10)), piece(arc_circle(40.99, 20, 10, 45))},
                      cutter(0, 0.5),
                      {{k::gap_between_pieces, 0, 1, -1, k_skip, 0.99}}},
        t_layout_case{"bump_spaced_by_the_cutter",
                      plain_sheet(),
                      {piece(bump(1, 1)), piece(rect(17, 1, 10, 10))},
                      cutter(0, 0.5),
                      {}},
        t_layout_case{"bump_too_close",
                      plain_sheet(),
                      {piece(bump(1, 1)), piece(rect(16.9, 1, 10, 10))},
                      cutter(0, 0.5),
                      {{k::gap_between_pieces, 0, 1, -1, k_skip, 0.9}}},
        t_layout_case{"too_close_to_a_sheet_hole",
                      sheet_with_hole(rect(40, 40, 20, 20)),
                      {piece(rect(29.6, 40, 10, 10))},
                      cutter(0, 0.5),
                      {{k::gap_to_sheet, 0, 0, -1, k_skip, 0.4}}},
        t_layout_case{"spaced_from_a_round_sheet_border",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(circle(50, 10.5, 10))},
                      cutter(0, 0.5),
                      {}},
        t_layout_case{"too_close_to_a_round_sheet_border",
                      t_layout_sheet{circle(50, 50, 50), {}},
                      {piece(circle(50, 10.4, 10))},
                      cutter(0, 0.5),
                      {{k::gap_to_sheet, 0, -1, -1, k_skip, 0.4}}},
        // Inside an open hole the rim needs only one cutter width, not the gap of two pieces.
        t_layout_case{
            "spaced_from_the_rim_of_an_open_hole",
            plain_sheet(),
            {piece(rect(1, 1, 30, 30), {open_hole(rect(11, 11, 10, 10))}), piece(rect(11.5, 11.5, 9, 9))},
            cutter(0, 0.5),
            {}},
        t_layout_case{
            "too_close_to_the_rim_of_an_open_hole",
            plain_sheet(),
            {piece(rect(1, 1, 30, 30), {open_hole(rect(11, 11, 10, 10))}), piece(rect(11.3, 13, 4, 4))},
            cutter(0, 0.5),
            {{k::gap_to_piece_hole, 1, 0, 0, k_skip, 0.3}}},
        t_layout_case{"no_gap_required_without_a_cutter",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(rect(10, 0, 10, 10))},
                      cutter(0, 0.0),
                      {}}),
    case_name);

t_layout_shape with_nan_vertex()
{
    // Only one coordinate is NaN, the rest of the triangle being ordinary. Comparisons with NaN
    // are false, so a check written as "reject if too large" would let it through; the value has
    // to be tested for being finite.
    return t_layout_shape::polygon({{0, 0}, {10, 0}, {std::numeric_limits<double>::quiet_NaN(), 10}});
}

t_layout_shape with_off_circle_arc()
{
    t_layout_shape s = rect(0, 0, 10, 10);
    // The centre is 0.5 to the right of the side, so both ends are sqrt(25.25) = 5.025 from it and
    // the arc still fits at this point. The mismatch comes from moving the end vertex afterwards.
    s.set_arc(1, {10.5, 5}, false);
    // The end is now sqrt(0.25 + 27.04) = 5.224 from the centre against 5.025 for the start, so no
    // single circle about that centre passes through both.
    s.vertices[2] = {10, 10.2};  // the end point 0.2 off the circle through the start point
    return s;
}

t_layout_shape with_edge_count_mismatch()
{
    t_layout_shape s = rect(0, 0, 10, 10);
    // Leaves two edges for four vertices whether the list was empty or full before. A list of
    // edges has to be empty or match the vertices one to one, and this is neither.
    s.edges.resize(2);
    return s;
}

// Shapes that can't be judged at all. A bad hole is charged to its piece, so other and hole stay
// -1 there. The bow tie is refused here because it crosses itself, while the even-odd functions
// further down accept such outlines. The last two rows also pin the order: an overlap of piece 0
// comes before the invalid piece 1, and an invalid sheet, as piece -1, comes first. Pairs of sound
// pieces are still compared when another piece or the sheet is bad.
INSTANTIATE_TEST_SUITE_P(
    invalid, layout_validation,
    ::testing::Values(
        t_layout_case{"empty_outline", plain_sheet(), {piece(t_layout_shape{})}, {}, {{k::invalid_shape, 0}}},
        t_layout_case{"two_vertices",
                      plain_sheet(),
                      {piece(t_layout_shape::polygon({{0, 0}, {1, 1}}))},
                      {},
                      {{k::invalid_shape, 0}}},
        t_layout_case{"bow_tie",
                      plain_sheet(),
                      {piece(t_layout_shape::polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}))},
                      {},
                      {{k::invalid_shape, 0}}},
        t_layout_case{"flat_polygon",
                      plain_sheet(),
                      {piece(t_layout_shape::polygon({{0, 0}, {5, 0}, {10, 0}}))},
                      {},
                      {{k::invalid_shape, 0}}},
        t_layout_case{"arc_end_off_its_circle",
                      plain_sheet(),
                      {piece(with_off_circle_arc())},
                      {},
                      {{k::invalid_shape, 0}}},
        t_layout_case{"not_finite", plain_sheet(), {piece(with_nan_vertex())}, {}, {{k::invalid_shape, 0}}},
        t_layout_case{
            "zero_radius_circle", plain_sheet(), {piece(circle(5, 5, 0))}, {}, {{k::invalid_shape, 0}}},
        t_layout_case{"edge_count_mismatch",
                      plain_sheet(),
                      {piece(with_edge_count_mismatch())},
                      {},
                      {{k::invalid_shape, 0}}},
        t_layout_case{"hole_crossing_the_outline",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10), {open_hole(rect(5, 2, 10, 2))})},
                      {},
                      {{k::invalid_shape, 0}}},
        t_layout_case{"invalid_hole_shape",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10), {open_hole(circle(5, 5, -1))})},
                      {},
                      {{k::invalid_shape, 0}}},
        // The others are still checked.
        t_layout_case{"one_bad_piece_among_overlapping_ones",
                      plain_sheet(),
                      {piece(rect(0, 0, 10, 10)), piece(t_layout_shape{}), piece(rect(5, 0, 10, 10))},
                      {},
                      {{k::overlap, 0, 2, -1, 50.0}, {k::invalid_shape, 1}}},
        t_layout_case{"invalid_sheet_still_checks_pairs",
                      t_layout_sheet{t_layout_shape{}, {}},
                      {piece(rect(0, 0, 10, 10)), piece(rect(5, 0, 10, 10))},
                      {},
                      {{k::invalid_shape, -1}, {k::overlap, 0, 1, -1, 50.0}}}),
    case_name);

// ---- areas, options and report text ----

TEST(layout_shape, exact_signed_areas)
{
    struct t_case {
        const char* name;
        t_layout_shape shape;
        double area;
    };
    // A single vertex with an arc edge starts and ends at the same point. That must count as one
    // full turn and not as an arc of no length; the radius is the distance from (3, 0) to the
    // centre, so the area is 9 pi.
    t_layout_shape one_vertex_circle = t_layout_shape::polygon({{3, 0}});
    one_vertex_circle.set_arc(0, {0, 0}, false);
    t_layout_shape one_vertex_clockwise = t_layout_shape::polygon({{3, 0}});
    one_vertex_clockwise.set_arc(0, {0, 0}, true);
    // Counter-clockwise outlines have a positive area, clockwise ones a negative area of the same
    // size. The bump adds half a disc of radius 5, 12.5 pi, and the notch removes half a disc of
    // radius 2.5, 3.125 pi.
    const t_case cases[] = {
        {"square", rect(0, 0, 10, 10), 100.0},
        {"clockwise_square", reversed(rect(0, 0, 10, 10)), -100.0},
        {"circle", circle(1, 2, 5), 25.0 * k_pi},
        {"bump", bump(0), 100.0 + 12.5 * k_pi},
        {"clockwise_bump", reversed(bump(0)), -(100.0 + 12.5 * k_pi)},
        {"notch", notched_square(), 100.0 - 3.125 * k_pi},
        {"two_half_circles", arc_circle(0, 0, 2, 33), 4.0 * k_pi},
        {"one_vertex_full_turn", one_vertex_circle, 9.0 * k_pi},
        {"one_vertex_full_turn_clockwise", one_vertex_clockwise, -9.0 * k_pi},
        {"empty", t_layout_shape{}, 0.0},
    };
    for (const t_case& c : cases) EXPECT_NEAR(layout_shape_signed_area(c.shape), c.area, 1e-9) << c.name;
    // The area of a piece is its material: 30 * 30 less the round hole of 25 pi. An open hole is
    // subtracted too, since the flag concerns other pieces and not the amount of material.
    EXPECT_NEAR(layout_piece_area(piece(rect(0, 0, 30, 30), {open_hole(circle(15, 15, 5))})),
                900.0 - 25.0 * k_pi, 1e-9);
}

// With a diameter of 1.5, type 0 asks for two widths between pieces and one to the sheet and to
// the rim of a hole. Type 1 asks for one width between pieces and nothing elsewhere.
TEST(validation_options, cutter_gaps_follow_the_cutter_type)
{
    struct t_case {
        int type;
        double between;
        double sheet;
        double hole;
    };
    // A type the engine does not know runs as the default, type 0.
    const t_case cases[] = {{0, 3.0, 1.5, 1.5}, {1, 1.5, 0.0, 0.0}, {2, 3.0, 1.5, 1.5}, {-1, 3.0, 1.5, 1.5}};
    for (const t_case& c : cases) {
        const t_validation_options o = cutter_gap_options(c.type, 1.5);
        // Exact comparison is fine here, because 1.5, 3.0 and 0.0 have exact binary
        // representations and come from doubling or copying the diameter.
        EXPECT_EQ(o.gap_between_pieces, c.between) << c.type;
        EXPECT_EQ(o.gap_to_sheet, c.sheet) << c.type;
        EXPECT_EQ(o.gap_to_piece_hole, c.hole) << c.type;
        // The cutter only sets gaps. The area tolerance must come out the same for each type,
        // otherwise choosing another cutter would change what counts as an overlap.
        EXPECT_EQ(o.overlap_area_tolerance, 1e-6) << c.type;
    }
}

TEST(validation_report, describes_each_violation_on_a_line)
{
    // A report without violations gives a fixed word rather than an empty string, so a failure
    // message that includes it is never blank.
    EXPECT_EQ(t_validation_report{}.describe(), "valid");
    // Relies on the default options, as no third argument is given. Pieces 0 and 1 share 5 x 10,
    // piece 2 sticks out of the sheet by 5 over a height of 10, and both areas come to 50.
    const t_validation_report report = validate_nesting(
        plain_sheet(), {piece(rect(0, 0, 10, 10)), piece(rect(5, 0, 10, 10)), piece(rect(95, 0, 10, 10))});
    EXPECT_EQ(report.count(t_violation_kind::overlap), 1u);
    EXPECT_EQ(report.count(t_violation_kind::outside_sheet), 1u);
    // Pins the exact text, including the line break after the last entry. The overlap line shows
    // no depth while the line about the sheet does, so a change in formatting has to be made here
    // as well.
    EXPECT_EQ(report.describe(),
              "overlap: piece 0, other 1, area 50\noutside sheet: piece 2, area 50, depth 5\n");
}

// ---- records of the program's own geometry ----

TEST(layout_from_core, reads_vertices_arc_flags_directions_and_centres_only)
{
    // The bump as the core records hold it, with deliberately stale cached arc fields.
    t_polygon polygon(4);
    const double xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        polygon.vertices[i].x = xy[i][0];
        polygon.vertices[i].y = xy[i][1];
    }
    // Edge 1 becomes the half disc on the right side, as in bump(0). Direction 0 has to arrive as
    // counter-clockwise for the area to grow.
    polygon.edges[1].is_arc = 1;
    polygon.edges[1].direction = 0;
    polygon.edges[1].centre = {10, 5};
    // The true radius is 5, from (10, 5) to (10, 0). If the conversion took this value or the
    // sweep angle below, the area would no longer match, so the test shows that the geometry is
    // derived from the vertices and the centre.
    polygon.edges[1].radius = 99.0;
    polygon.edges[1].sweep_angle = 12.0;
    t_shape shape;
    shape.polygon = polygon;
    const t_layout_shape converted = layout_shape_from(shape);
    EXPECT_NEAR(layout_shape_signed_area(converted), 100.0 + 12.5 * k_pi, 1e-9);

    // Direction 1 is clockwise: the same edge then cuts a notch into the square's side.
    shape.polygon->edges[1].direction = 1;
    // The half disc is now taken away instead of added, giving about 60.7 rather than 139.3. The
    // record inside shape was changed, not the local polygon, which had been copied into it.
    EXPECT_NEAR(layout_shape_signed_area(layout_shape_from(shape)), 100.0 - 12.5 * k_pi, 1e-9);

    t_circle c;
    c.centre_x = 3;
    c.centre_y = 4;
    c.radius = 2;
    t_shape circle_shape;
    circle_shape.circle = c;
    const t_layout_shape converted_circle = layout_shape_from(circle_shape);
    EXPECT_EQ(converted_circle.kind, t_layout_shape::t_kind::circle);
    EXPECT_EQ(converted_circle.centre.x, 3.0);
    EXPECT_EQ(converted_circle.centre.y, 4.0);
    EXPECT_EQ(converted_circle.radius, 2.0);

    // A record with neither a polygon nor a circle converts to the empty kind without an error.
    // validate_nesting then reports such an outline as an invalid shape.
    EXPECT_EQ(layout_shape_from(t_shape{}).kind, t_layout_shape::t_kind::empty);
}

// Follows the hole's flag from the core record through the conversion to the verdict. The same 4 x
// 4 piece lies in the same hole both times, so only the flag can change the result.
TEST(layout_from_core, hole_flags_decide_whether_a_piece_may_lie_inside)
{
    t_shape outline;
    outline.polygon.emplace();
    // set_rectangle takes the size first and the position after it, the reverse of rect above. The
    // hole is thus 10 x 10 at (10, 10), and the inner piece 4 x 4 at (12, 12) lies wholly inside
    // it.
    outline.polygon->set_rectangle(30, 30, 0, 0);
    t_hole hole;
    hole.shape.polygon.emplace();
    hole.shape.polygon->set_rectangle(10, 10, 10, 10);
    t_shape inner;
    inner.polygon.emplace();
    inner.polygon->set_rectangle(4, 4, 12, 12);
    const t_layout_sheet sheet = layout_sheet_from(
        [] {
            t_shape s;
            s.polygon.emplace();
            s.polygon->set_rectangle(100, 100, 0, 0);
            return s;
        }(),
        {});
    for (const uint8_t allowed : {uint8_t{0}, uint8_t{1}}) {
        // Must be set before layout_piece_from is called, because the pieces are converted anew in
        // each round from the hole as it is at that moment.
        hole.parts_inside_allowed = allowed;
        const std::vector<t_layout_piece> pieces = {layout_piece_from(outline, {hole}),
                                                    layout_piece_from(inner, {})};
        const t_validation_report report = validate_nesting(sheet, pieces);
        EXPECT_EQ(report.count(t_violation_kind::in_piece_hole), allowed ? 0u : 1u) << report.describe();
        // The total is checked besides the count of the one kind, so a stray overlap or sheet
        // violation would also fail the test.
        EXPECT_EQ(report.violations.size(), allowed ? 0u : 1u) << report.describe();
    }
}

// ---- properties ----

// Circles drawn with arcs go through the polygon approximation; their common area and their
// gap must agree with the closed formulas within the bounds the approximation promises, and
// the exact path for true circles must agree with the formulas outright. A coarser deviation
// than the default keeps the many large circles affordable; the bounds scale with it.
TEST(validator_properties, arc_circles_agree_with_the_closed_formulas)
{
    // The fixed seed makes a failure repeatable on the same standard library. The engine's numbers
    // are set by the C++ standard, but those of the distributions are not, so another library may
    // draw other circles. The context string therefore prints the radii and the distance.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> radius(0.5, 12.0);
    std::uniform_real_distribution<double> spread(0.3, 1.2);
    std::uniform_real_distribution<double> angle(0.0, 360.0);
    const t_layout_sheet sheet = plain_sheet(1000, 1000);
    t_validation_options options;
    options.gap_between_pieces = 1.0;
    options.arc_deviation = 1e-6;
    for (int trial = 0; trial < 50; ++trial) {
        const double r1 = radius(rng);
        const double r2 = radius(rng);
        // The lower bound keeps the centres far enough apart that neither disc lies inside the
        // other. Spread values below 1 make the discs overlap and those above 1 part them; the
        // extra 0, 0.4 or 0.8 shifts some pairs further out. With radii 5 and 3, a spread of 1.05
        // and trial % 3 = 1, d is 8.4 + 0.4 = 8.8.
        const double d = std::max(std::fabs(r1 - r2) + 1e-3, spread(rng) * (r1 + r2) + (trial % 3) * 0.4);
        const double a = angle(rng) * k_pi / 180.0;
        const t_layout_point c1{500, 500};
        const t_layout_point c2{500 + d * std::cos(a), 500 + d * std::sin(a)};
        const double area = lens(r1, r2, d);
        // Negative while the discs overlap. It goes with area: at most one of the two is above
        // zero for a pair.
        const double gap = d - r1 - r2;
        // Each circle gets its own start angle, so the joints of the half circles fall anywhere,
        // near the contact as well. The exact pair below has the same centres and radii and must
        // satisfy the same formulas with no slack.
        const std::vector<t_layout_piece> drawn = {piece(arc_circle(c1.x, c1.y, r1, angle(rng))),
                                                   piece(arc_circle(c2.x, c2.y, r2, angle(rng)))};
        const std::vector<t_layout_piece> exact = {piece(circle(c1.x, c1.y, r1)),
                                                   piece(circle(c2.x, c2.y, r2))};
        // Loops over pointers so that the address tells which set is running; the slack and the
        // context string depend on it, and the vectors are not copied.
        for (const auto* pieces : {&drawn, &exact}) {
            // What the polylines may hide: 2 x deviation along the arcs, none for true circles.
            const double deviation = pieces == &drawn ? options.arc_deviation : 0.0;
            // Twice the deviation along both circumferences, 2 pi (r1 + r2). With radii 5 and 3
            // that is 2e-6 * 50.3, about 1e-4. For the exact set it is zero.
            const double area_slack = 2.0 * deviation * 2.0 * k_pi * (r1 + r2);
            const double gap_slack = 2.0 * deviation;
            const t_validation_report report = validate_nesting(sheet, *pieces, options);
            const std::string context = "seed 42 trial " + std::to_string(trial) +
                                        (pieces == &drawn ? " drawn" : " exact") + " r1 " +
                                        std::to_string(r1) + " r2 " + std::to_string(r2) + " d " +
                                        std::to_string(d) + ": " + report.describe();
            // The three branches take only results that must be certain. Pairs near a threshold,
            // such as a gap within the slack of 1.0, match no branch and are left unjudged, since
            // either answer would be within the permitted error there.
            if (area > options.overlap_area_tolerance + area_slack + 1e-9) {
                ASSERT_EQ(report.violations.size(), 1u) << context;
                EXPECT_EQ(report.violations[0].kind, t_violation_kind::overlap) << context;
                // The bounds are lopsided on purpose. The approximation may lose area but not add
                // any, so above the true value there is room for rounding only, while below it the
                // slack is allowed.
                EXPECT_LE(report.violations[0].area, area + 1e-9 * (1.0 + area)) << context;
                EXPECT_GE(report.violations[0].area, area - area_slack - 1e-9 * (1.0 + area)) << context;
            } else if (gap > gap_slack + 1e-9 && gap < 1.0 - options.gap_tolerance - gap_slack) {
                ASSERT_EQ(report.violations.size(), 1u) << context;
                EXPECT_EQ(report.violations[0].kind, t_violation_kind::gap_between_pieces) << context;
                // The gap is the mirror image of the area: polylines may make the pieces look
                // further apart, never closer. The measured distance may therefore exceed the true
                // one by the slack but not fall below it.
                EXPECT_GE(report.violations[0].distance, gap - 1e-9) << context;
                EXPECT_LE(report.violations[0].distance, gap + gap_slack + 1e-9) << context;
            } else if (gap > 1.0 + gap_slack) {
                EXPECT_TRUE(report.valid()) << context;
            }
        }
    }
}

// Turns a point counter-clockwise about another one, angle in radians. Working with the offsets dx
// and dy keeps that centre itself fixed.
t_layout_point turn(const t_layout_point& p, const t_layout_point& about, double radians)
{
    const double dx = p.x - about.x;
    const double dy = p.y - about.y;
    return {about.x + std::cos(radians) * dx - std::sin(radians) * dy,
            about.y + std::sin(radians) * dx + std::cos(radians) * dy};
}

// Works on its own copy and returns it. Radii and arc directions need no change, because a
// rotation keeps lengths and orientation; a mirror image would have to flip the arcs as well.
t_layout_shape turned(t_layout_shape s, const t_layout_point& about, double radians)
{
    for (t_layout_point& p : s.vertices) p = turn(p, about, radians);
    // The arc centres must turn together with the vertices, or the ends would no longer lie on
    // their circles and the shape would be invalid.
    for (t_layout_edge& e : s.edges) e.centre = turn(e.centre, about, radians);
    // Matters for shapes of the circle kind, which have their position here and not in the
    // vertices.
    s.centre = turn(s.centre, about, radians);
    return s;
}

// A turned layout (sheet included) has the same violations with the same areas: no check may
// depend on axis-parallel edges, and arcs must be handled in every position.
TEST(validator_properties, turning_the_whole_layout_changes_nothing)
{
    // The sheet has a round hole at (70, 30), so the turned layouts also test a hole of the sheet.
    // The disc of 7.5 at (70, 45) is 15 away from its centre, less than 8 + 7.5, and so reaches
    // 0.5 into it.
    const t_layout_sheet sheet{rect(0, 0, 100, 60), {circle(70, 30, 8)}};
    const std::vector<t_layout_piece> pieces = {
        piece(bump(2)),
        piece(rect(17 - 0.02, 0.5, 10, 10)),                              // into the bump
        piece(rect(40, 40, 20, 15), {closed_hole(rect(45, 45, 10, 5))}),  // closed hole ...
        piece(rect(46, 46, 3, 3)),                                        // ... with a piece in it
        piece(circle(70, 45, 7.5)),                                       // into the sheet hole
        piece(rect(95, 50, 10, 5)),                                       // out of the sheet
        piece(notched_square(5, 30)),                                     // far away, valid
    };
    const std::vector<t_layout_piece>& layout = pieces;

    const t_validation_report reference = validate_nesting(sheet, layout);
    // Four are expected: the bump with its neighbour, the piece in the closed hole, the disc in
    // the sheet hole and the piece over the border. Checking this first keeps the turned runs from
    // agreeing with a reference that is itself wrong.
    ASSERT_EQ(reference.violations.size(), 4u) << reference.describe();

    std::mt19937 rng(42);
    std::uniform_real_distribution<double> angle(0.0, 2 * k_pi);
    // Centres up to 500 away carry the layout to negative and distant coordinates, so the runs
    // also cover a change of position and not just of angle.
    std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
    for (int trial = 0; trial < 6; ++trial) {
        const double radians = angle(rng);
        const t_layout_point about{coordinate(rng), coordinate(rng)};
        t_layout_sheet turned_sheet{turned(sheet.outline, about, radians), {}};
        // Holes are added in their old order, as the reported indices are compared with those of
        // the unturned layout.
        for (const t_layout_shape& h : sheet.holes) turned_sheet.holes.push_back(turned(h, about, radians));
        std::vector<t_layout_piece> turned_pieces;
        for (const t_layout_piece& p : layout) {
            t_layout_piece t{turned(p.outline, about, radians), {}};
            // The flag has to travel with the shape. Dropping it could open the closed hole, and
            // the violation of the small piece in it would disappear.
            for (const t_layout_hole& h : p.holes)
                t.holes.push_back({turned(h.shape, about, radians), h.parts_inside_allowed});
            turned_pieces.push_back(t);
        }
        const t_validation_report report = validate_nesting(turned_sheet, turned_pieces);
        const std::string context = "seed 42 trial " + std::to_string(trial) + " angle " +
                                    std::to_string(radians) + ":\n" + report.describe() + "reference:\n" +
                                    reference.describe();
        // Ends the test on a different count, because the loop reads both lists with one index.
        // Matching entry by entry also requires that the order of a report does not depend on the
        // coordinates.
        ASSERT_EQ(report.violations.size(), reference.violations.size()) << context;
        for (size_t i = 0; i < report.violations.size(); ++i) {
            EXPECT_EQ(report.violations[i].kind, reference.violations[i].kind) << context;
            EXPECT_EQ(report.violations[i].piece, reference.violations[i].piece) << context;
            EXPECT_EQ(report.violations[i].other, reference.violations[i].other) << context;
            // Turning rounds each coordinate, so areas can't be identical to the last bit. The
            // margin is 1e-6 plus one millionth of the area.
            EXPECT_NEAR(report.violations[i].area, reference.violations[i].area,
                        1e-6 + 1e-6 * reference.violations[i].area)
                << context;
        }
    }
}

// Random pieces kept inside the cells of a grid are valid; pushing one of them into its right
// neighbour's cell by a random amount makes exactly that pair overlap.
TEST(validator_properties, random_grid_layouts_and_one_pushed_piece)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<t_layout_piece> pieces;
        const int columns = 6;
        const int rows = 5;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const double x = column * 10.0;
                const double y = row * 10.0;
                // The draw is below 1, so the product gives 0, 1 or 2 with equal weight: a
                // rectangle, a disc or a triangle.
                switch (static_cast<int>(unit(rng) * 3)) {
                case 0:
                    // Starts at most 1 inside the cell and is 1.8 to 9 wide, so its right end is
                    // at most x + 10. It may touch the next cell but not enter it.
                    pieces.push_back(
                        piece(rect(x + 10 * unit(rng) * 0.1, y, 9 * (0.2 + 0.8 * unit(rng)), 10)));
                    break;
                // The radius lies between 2.5 and 5 around the middle of the cell, so the largest
                // disc just touches the four sides.
                case 1: pieces.push_back(piece(circle(x + 5, y + 5, 5 * (0.5 + 0.5 * unit(rng))))); break;
                default:
                    // One corner sits in the cell's corner, one on its right side and one on its
                    // top side. With heights a and b along those sides the area is (100 - ab) / 2,
                    // which stays above zero because both are below 10, so no triangle is flat.
                    pieces.push_back(piece(t_layout_shape::polygon(
                        {{x, y}, {x + 10, y + 10 * unit(rng)}, {x + 10 * unit(rng), y + 10}})));
                }
            }
        }
        // Exactly as large as the grid, 60 x 50, so the outer cells' pieces may touch the border
        // and the layout must still be valid.
        const t_layout_sheet sheet = plain_sheet(columns * 10.0, rows * 10.0);
        const t_validation_report clean = validate_nesting(sheet, pieces);
        ASSERT_TRUE(clean.valid()) << "seed 42 trial " << trial << ":\n" << clean.describe();

        // Push a piece of the first column right until it covers the middle of its neighbour.
        const int row = static_cast<int>(unit(rng) * rows) % rows;
        // The pieces were added row by row, so this is the first cell of the row: row 2 gives 12,
        // and its right neighbour is 13.
        const int index = row * columns;
        // A reference, so the shift changes the layout itself. It stays usable when the neighbour
        // is replaced below, because assigning to an existing element does not reallocate the
        // vector.
        auto& moved = pieces[index].outline;
        // Between 12 and 14, which puts the piece's left end at least 2 beyond the start of the
        // neighbour's cell.
        const double shift = 10.0 + 2.0 + 2.0 * unit(rng);
        for (t_layout_point& p : moved.vertices) p.x += shift;
        // Needed when the moved piece is a disc, which has no vertices to shift. None of the
        // shapes drawn above has arc edges, so there are no edge centres to move.
        moved.centre.x += shift;
        // Make the neighbour a full cell so that the overlap is certain.
        pieces[index + 1] = piece(rect(10, row * 10.0, 10, 10));
        const t_validation_report report = validate_nesting(sheet, pieces);
        const std::string context = "seed 42 trial " + std::to_string(trial) + ":\n" + report.describe();
        // More than one violation is possible: a piece up to 9 wide that starts at 1 and is
        // shifted by 14 ends at 24 and may enter the third cell. The loop therefore accepts
        // further overlaps, but no other kind.
        ASSERT_GE(report.violations.size(), 1u) << context;
        bool found = false;
        for (const t_violation& v : report.violations) {
            EXPECT_EQ(v.kind, t_violation_kind::overlap) << context;
            // The pair is expected with the lower index first, so the pushed piece is piece and
            // its neighbour is other.
            found = found || (v.piece == index && v.other == index + 1);
        }
        EXPECT_TRUE(found) << context;
    }
}

// ---- even-odd regions of outlines that cross themselves ----

// A figure of eight at (x, y): lobes of 3333.3 and 1333.3 that run opposite ways.
t_layout_shape figure_of_eight(double x, double y)
{
    // The edge from (100, 0) to (0, 100) crosses the closing edge from (60, 120) back to (0, 0) at
    // (33.3, 66.7), all relative to (x, y). The lobes cancel in a signed sum, which would give
    // 2000, while the even-odd rule adds them up to 4666.7.
    return t_layout_shape::polygon({{x, y}, {x + 100, y}, {x, y + 100}, {x + 60, y + 120}});
}

// A row for the area test alone: one outline and the area its even-odd region must have. The name
// again ends up in the test name.
struct t_even_odd_case {
    const char* name;
    t_layout_shape outline;
    double area;
};

void PrintTo(const t_even_odd_case& c, std::ostream* out) { *out << c.name; }

class EvenOddRegion : public testing::TestWithParam<t_even_odd_case> {};

// Uses a margin of one thousandth of the expected area, so 200 may be off by 0.2. Confusing the
// rule with a signed sum would miss by far more: the bow tie's signed area is 0 instead of 3200.
TEST_P(EvenOddRegion, CountsEveryLobeOnceAndLeavesOutWhatIsWoundTwice)
{
    const t_even_odd_case& c = GetParam();
    EXPECT_NEAR(even_odd_area(c.outline, 1e-6), c.area, 1e-3 * c.area);
}

// A five-pointed star in one stroke, radius 50: the pentagon in its middle is wound twice and
// left out; what is left are its five points, the star's area less that pentagon's.
double star_points_area()
{
    const double outer = 50.0;
    // Distance from the centre to the star's inward corners, which are also the corners of the
    // middle pentagon: 50 * 0.309 / 0.809, about 19.1.
    const double inner = outer * std::cos(2 * k_pi / 5) / std::cos(k_pi / 5);
    // The star splits into ten equal triangles between an outer and an inner corner, each 0.5 *
    // outer * inner * sin(36 degrees). The total is about 2806; less the pentagon of about 867,
    // some 1939 remain.
    const double star = 5 * outer * inner * std::sin(k_pi / 5);
    const double pentagon = 2.5 * inner * inner * std::sin(2 * k_pi / 5);
    return star - pentagon;
}

t_layout_shape star_in_one_stroke()
{
    std::vector<t_layout_point> points;
    for (int k = 0; k < 5; ++k) {
        // Each step is 144 degrees, two fifths of a turn, so the stroke skips a corner each time:
        // 90, 234, 18, 162 and 306 degrees. Steps of 72 degrees would draw a plain pentagon that
        // never crosses itself.
        const double a = k_pi / 2 + k * 4 * k_pi / 5;
        points.push_back({50 * std::cos(a), 50 * std::sin(a)});
    }
    return t_layout_shape::polygon(points);
}

// The bow tie has two lobes of 80 * 40 / 2 = 1600. For the half disc, edge 0 is the diameter from
// (0, 0) to (20, 0) and edge 1 returns counter-clockwise over the top, giving half of 100 pi.
INSTANTIATE_TEST_SUITE_P(
    Outlines, EvenOddRegion,
    testing::Values(t_even_odd_case{"square", rect(0, 0, 20, 10), 200.0},
                    t_even_odd_case{"bow_tie", t_layout_shape::polygon({{0, 0}, {80, 80}, {80, 0}, {0, 80}}), 3200.0},
                    t_even_odd_case{"figure_of_eight", figure_of_eight(0, 0), 10000.0 / 3 + 4000.0 / 3},
                    t_even_odd_case{"star_in_one_stroke", star_in_one_stroke(), star_points_area()},
                    // Two vertices: a diameter and the half circle back over it.
                    t_even_odd_case{"half_disc", t_layout_shape::polygon({{0, 0}, {20, 0}}).set_arc(1, {10, 0}, false),
                                    k_pi * 50.0}),
    [](const testing::TestParamInfo<t_even_odd_case>& info) { return std::string(info.param.name); });

// Pairs of self-crossing outlines are judged on gaps and overlaps without any sheet. The first
// figure of eight reaches up to y = 120 at (60, 120), and the second has its flat bottom right
// above that point, so the distance is the plain difference in y.
TEST(EvenOddPairs, JudgeLobesAndGapsOfCrossingOutlines)
{
    t_validation_options options;
    options.gap_between_pieces = 4.0;
    options.arc_deviation = 1e-6;
    // Apart by 5 (above, the second's bottom at 125): valid.
    EXPECT_TRUE(validate_even_odd_pairs({figure_of_eight(0, 0), figure_of_eight(0, 125)}, options).valid());
    // Apart by 3: one gap violation, of 3.
    const t_validation_report near = validate_even_odd_pairs({figure_of_eight(0, 0), figure_of_eight(0, 123)}, options);
    // Stops before the first entry is read, which would be out of range in an empty report.
    ASSERT_EQ(near.violations.size(), 1u) << near.describe();
    EXPECT_EQ(near.violations[0].kind, t_violation_kind::gap_between_pieces);
    EXPECT_NEAR(near.violations[0].distance, 3.0, 1e-6);
    // A bow tie of 10 in the upper lobe's tip, where the signed area of the eight cancels
    // nothing: an overlap of its whole 50.
    const t_layout_shape tie = t_layout_shape::polygon({{20, 95}, {30, 105}, {30, 95}, {20, 105}});
    const t_validation_report over = validate_even_odd_pairs({figure_of_eight(0, 0), tie}, options);
    ASSERT_EQ(over.count(t_violation_kind::overlap), 1u) << over.describe();
    EXPECT_NEAR(over.violations[0].area, 50.0, 1e-6);
}

}  // namespace
