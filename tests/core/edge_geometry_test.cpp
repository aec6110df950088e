// The edge primitives the crossing sweep, the placement check and the cutter's growth share, on
// cases worked out by hand (the distance between two edges also against dense sampling): a line or a circle that passes a circle at, just inside and just outside touching, with
// and without a tolerance; arcs that sweep more than half a turn, either way round, and the
// directions and distances they hold.
#include "core/edge_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>

namespace {

constexpr double k_pi_here = 3.14159265358979323846;

t_edge_geometry arc(double cx, double cy, double r, double start_degrees, double sweep_degrees)
{
    t_edge_geometry e;
    e.arc = true;
    e.centre = {cx, cy};
    e.radius = r;
    e.start = start_degrees * k_pi_here / 180.0;
    e.sweep = sweep_degrees * k_pi_here / 180.0;
    e.a = {cx + r * std::cos(e.start), cy + r * std::sin(e.start)};
    e.b = {cx + r * std::cos(e.start + e.sweep), cy + r * std::sin(e.start + e.sweep)};
    return e;
}

// ---- a line and a circle ----

struct t_line_case {
    const char* name;
    t_point a;
    t_point b;
    double tol;
    int count;              // points expected
    t_point first;          // expected points, in the order along a -> b
    t_point second;
};

void PrintTo(const t_line_case& c, std::ostream* out) { *out << c.name; }

class LineMeetsCircle : public testing::TestWithParam<t_line_case> {};

// The unit circle about the origin.
TEST_P(LineMeetsCircle, MeetsWhereTheCircleIs)
{
    const t_line_case& c = GetParam();
    std::array<t_point, 2> points{};
    ASSERT_EQ(line_meets_circle(c.a, c.b, {0.0, 0.0}, 1.0, c.tol, points), c.count);
    if (c.count == 0)
        return;
    // Near the tangent the points part as the square root of the depth: 1e-12 in, 1.4e-6 apart.
    EXPECT_NEAR(points[0].x, c.first.x, 1e-5);
    EXPECT_NEAR(points[0].y, c.first.y, 1e-5);
    EXPECT_NEAR(points[1].x, c.second.x, 1e-5);
    EXPECT_NEAR(points[1].y, c.second.y, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineMeetsCircle,
    testing::Values(
        t_line_case{"through_the_centre", {-3, 0}, {3, 0}, 0.0, 2, {-1, 0}, {1, 0}},
        t_line_case{"backwards_through_the_centre", {3, 0}, {-3, 0}, 0.0, 2, {1, 0}, {-1, 0}},
        // y = 0.6: x = ±0.8.
        t_line_case{"a_chord", {-2, 0.6}, {2, 0.6}, 0.0, 2, {-0.8, 0.6}, {0.8, 0.6}},
        t_line_case{"tangent", {-2, 1}, {2, 1}, 0.0, 2, {0, 1}, {0, 1}},
        // 1e-12 inside: the chord is 2 sqrt(2e-12) long, both ends within 1.5e-6 of the top.
        t_line_case{"just_inside_the_tangent", {-2, 1 - 1e-12}, {2, 1 - 1e-12}, 0.0, 2, {0, 1}, {0, 1}},
        t_line_case{"just_outside_without_tolerance", {-2, 1 + 1e-9}, {2, 1 + 1e-9}, 0.0, 0, {}, {}},
        // Within the tolerance outside: it touches at the foot of the centre.
        t_line_case{"just_outside_within_tolerance", {-2, 1 + 1e-9}, {2, 1 + 1e-9}, 1e-8, 2, {0, 1 + 1e-9}, {0, 1 + 1e-9}},
        t_line_case{"outside_beyond_tolerance", {-2, 1 + 1e-7}, {2, 1 + 1e-7}, 1e-8, 0, {}, {}},
        // The line through two far points, not the segment: the points lie beyond b.
        t_line_case{"segment_short_of_the_circle", {-5, 0}, {-4, 0}, 0.0, 2, {-1, 0}, {1, 0}},
        t_line_case{"slanted_tangent", {0, std::sqrt(2.0)}, {std::sqrt(2.0), 0}, 0.0, 2,
                    {std::sqrt(0.5), std::sqrt(0.5)}, {std::sqrt(0.5), std::sqrt(0.5)}},
        t_line_case{"a_line_of_no_length", {0, 0}, {0, 0}, 1.0, 0, {}, {}}));

// ---- two circles ----

struct t_circles_case {
    const char* name;
    t_point qc;
    double qr;
    double tol;
    int count;
    t_point first;
    t_point second;
};

void PrintTo(const t_circles_case& c, std::ostream* out) { *out << c.name; }

class CirclesMeet : public testing::TestWithParam<t_circles_case> {};

// The first circle: about the origin, radius 5.
TEST_P(CirclesMeet, MeetWhereBothCirclesAre)
{
    const t_circles_case& c = GetParam();
    std::array<t_point, 2> points{};
    ASSERT_EQ(circles_meet({0.0, 0.0}, 5.0, c.qc, c.qr, c.tol, points), c.count);
    if (c.count == 0)
        return;
    EXPECT_NEAR(points[0].x, c.first.x, 1e-6);
    EXPECT_NEAR(points[0].y, c.first.y, 1e-6);
    EXPECT_NEAR(points[1].x, c.second.x, 1e-6);
    EXPECT_NEAR(points[1].y, c.second.y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CirclesMeet,
    testing::Values(
        // 3-4-5: circles about (0, 0) r 5 and (8, 0) r 5 meet at (4, ±3), left of the centre
        // line first.
        t_circles_case{"crossing", {8, 0}, 5.0, 0.0, 2, {4, 3}, {4, -3}},
        t_circles_case{"touching_outside", {10, 0}, 5.0, 0.0, 2, {5, 0}, {5, 0}},
        t_circles_case{"touching_inside", {2, 0}, 3.0, 0.0, 2, {5, 0}, {5, 0}},
        t_circles_case{"apart_without_tolerance", {10 + 1e-9, 0}, 5.0, 0.0, 0, {}, {}},
        t_circles_case{"apart_within_tolerance", {10 + 1e-9, 0}, 5.0, 1e-8, 2, {5, 0}, {5, 0}},
        t_circles_case{"one_inside_the_other", {1, 0}, 2.0, 0.0, 0, {}, {}},
        t_circles_case{"one_just_inside_within_tolerance", {2 - 1e-9, 0}, 3.0, 1e-8, 2, {5, 0}, {5, 0}},
        t_circles_case{"concentric_same_radius", {0, 0}, 5.0, 0.0, 0, {}, {}},
        t_circles_case{"nearly_concentric_within_tolerance", {1e-9, 0}, 5.0, 1e-8, 0, {}, {}}));

// ---- arcs ----

struct t_arc_case {
    const char* name;
    t_edge_geometry arc;
    double direction_degrees;
    double slack;
    bool holds;
};

void PrintTo(const t_arc_case& c, std::ostream* out) { *out << c.name; }

class ArcHoldsAngle : public testing::TestWithParam<t_arc_case> {};

TEST_P(ArcHoldsAngle, HoldsTheDirectionsOfItsSweep)
{
    const t_arc_case& c = GetParam();
    EXPECT_EQ(arc_holds_angle(c.arc, c.direction_degrees * k_pi_here / 180.0, c.slack), c.holds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcHoldsAngle,
    testing::Values(
        // Counter-clockwise from 0° through 270°: everything but the fourth quadrant.
        t_arc_case{"ccw_270_at_200", arc(0, 0, 1, 0, 270), 200, 0.0, true},
        t_arc_case{"ccw_270_at_269", arc(0, 0, 1, 0, 270), 269, 0.0, true},
        t_arc_case{"ccw_270_at_300", arc(0, 0, 1, 0, 270), 300, 0.0, false},
        t_arc_case{"ccw_270_at_minus_90", arc(0, 0, 1, 0, 270), -90, 1e-9, true},
        t_arc_case{"ccw_270_just_before_start", arc(0, 0, 1, 0, 270), -1e-6, 0.0, false},
        t_arc_case{"ccw_270_just_before_start_within_slack", arc(0, 0, 1, 0, 270), -1e-6, 1e-7, true},
        // Clockwise from 90° through 200°: 90 down to -110 (250).
        t_arc_case{"cw_200_at_0", arc(0, 0, 1, 90, -200), 0, 0.0, true},
        t_arc_case{"cw_200_at_260", arc(0, 0, 1, 90, -200), 260, 0.0, true},
        t_arc_case{"cw_200_at_180", arc(0, 0, 1, 90, -200), 180, 0.0, false},
        t_arc_case{"cw_200_at_240", arc(0, 0, 1, 90, -200), 240, 0.0, false},
        // A start beyond a whole turn and a direction given below -180.
        t_arc_case{"ccw_190_from_350_at_100", arc(0, 0, 1, 350, 190), 100, 0.0, true},
        t_arc_case{"ccw_190_from_350_at_minus_200", arc(0, 0, 1, 350, 190), -200, 0.0, true},
        t_arc_case{"ccw_190_from_350_at_200", arc(0, 0, 1, 350, 190), 200, 0.0, false},
        t_arc_case{"whole_circle", arc(0, 0, 1, 30, 360), 17, 0.0, true},
        t_arc_case{"whole_circle_clockwise", arc(0, 0, 1, 30, -360), 200, 0.0, true}));

struct t_distance_case {
    const char* name;
    t_edge_geometry edge;
    t_point p;
    double distance;
    double share;  // of the nearest point
};

void PrintTo(const t_distance_case& c, std::ostream* out) { *out << c.name; }

class EdgeDistance : public testing::TestWithParam<t_distance_case> {};

TEST_P(EdgeDistance, MeasuresToTheNearestPointOfTheEdge)
{
    const t_distance_case& c = GetParam();
    EXPECT_NEAR(distance_to_edge(c.edge, c.p), c.distance, 1e-9);
    const double share = edge_nearest_share(c.edge, c.p);
    EXPECT_NEAR(share, c.share, 1e-9);
    // The point at that share is as far from p as the distance says.
    const t_point nearest = edge_point_at(c.edge, share);
    EXPECT_NEAR(point_distance(nearest, c.p), c.distance, 1e-9);
}

t_edge_geometry segment(t_point a, t_point b)
{
    t_edge_geometry e;
    e.a = a;
    e.b = b;
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeDistance,
    testing::Values(
        t_distance_case{"segment_middle", segment({0, 0}, {10, 0}), {4, 3}, 3.0, 0.4},
        t_distance_case{"segment_beyond_b", segment({0, 0}, {10, 0}), {13, 4}, 5.0, 1.0},
        t_distance_case{"segment_before_a", segment({0, 0}, {10, 0}), {-3, -4}, 5.0, 0.0},
        t_distance_case{"segment_on_it", segment({0, 0}, {10, 0}), {7, 0}, 0.0, 0.7},
        t_distance_case{"segment_of_no_length", segment({1, 1}, {1, 1}), {4, 5}, 5.0, 0.0},
        // Counter-clockwise radius 2 from 0° through 270°: (0, -3) lies below the centre, in
        // the sweep's last direction, 1 outside.
        t_distance_case{"ccw_270_outside_at_its_end", arc(0, 0, 2, 0, 270), {0, -3}, 1.0, 1.0},
        t_distance_case{"ccw_270_inside_at_180", arc(0, 0, 2, 0, 270), {-0.5, 0}, 1.5, 2.0 / 3.0},
        // The fourth quadrant is outside the sweep: nearest is an end. (2, -1) is 1 from
        // a = (2, 0) and sqrt(4 + 1) from b = (0, -2).
        t_distance_case{"ccw_270_off_the_sweep", arc(0, 0, 2, 0, 270), {2, -1}, 1.0, 0.0},
        // Clockwise radius 1 from 90° through 200°: direction 0 lies 90° of the 200 along it.
        t_distance_case{"cw_200_outside_at_0", arc(0, 0, 1, 90, -200), {3, 0}, 2.0, 90.0 / 200.0},
        t_distance_case{"cw_200_at_250", arc(0, 0, 1, 90, -200),
                        {0.5 * std::cos(250 * k_pi_here / 180), 0.5 * std::sin(250 * k_pi_here / 180)}, 0.5,
                        200.0 / 200.0},
        t_distance_case{"arc_from_its_centre", arc(0, 0, 2, 0, 270), {0, 0}, 2.0, 0.0}));

// ---- two edges ----

struct t_two_edges_case {
    const char* name;
    t_edge_geometry e;
    t_edge_geometry f;
    double distance;
};

void PrintTo(const t_two_edges_case& c, std::ostream* out) { *out << c.name; }

class DistanceBetweenEdges : public testing::TestWithParam<t_two_edges_case> {};

// The nearest of 20,001 points along one edge, each measured to the other: within the spacing
// of the points above the true distance.
double sampled_distance(const t_edge_geometry& e, const t_edge_geometry& f)
{
    double best = HUGE_VAL;
    for (int k = 0; k <= 20000; ++k)
        best = std::min(best, distance_to_edge(f, edge_point_at(e, k / 20000.0)));
    return best;
}

TEST_P(DistanceBetweenEdges, IsTheShortestBetweenTheirPoints)
{
    const t_two_edges_case& c = GetParam();
    EXPECT_NEAR(distance_between_edges(c.e, c.f), c.distance, 1e-9);
    EXPECT_NEAR(distance_between_edges(c.f, c.e), c.distance, 1e-9);
    // Never more than any pair of their points: the sampled distance from either side.
    EXPECT_LE(distance_between_edges(c.e, c.f), std::min(sampled_distance(c.e, c.f), sampled_distance(c.f, c.e)) + 1e-12);
    EXPECT_NEAR(distance_between_edges(c.e, c.f), std::min(sampled_distance(c.e, c.f), sampled_distance(c.f, c.e)), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceBetweenEdges,
    testing::Values(
        t_two_edges_case{"segments_crossing", segment({0, 0}, {10, 10}), segment({0, 10}, {10, 0}), 0.0},
        t_two_edges_case{"segments_parallel", segment({0, 0}, {10, 0}), segment({2, 3}, {8, 3}), 3.0},
        t_two_edges_case{"segment_end_to_segment", segment({0, 0}, {10, 0}), segment({5, 2}, {5, 9}), 2.0},
        t_two_edges_case{"segments_end_to_end", segment({0, 0}, {1, 0}), segment({4, 4}, {9, 4}), 5.0},
        // The arc's point square to the segment, away from either end: its top at (0, 2).
        t_two_edges_case{"arc_top_under_a_segment", arc(0, 0, 2, 30, 120), segment({-5, 3}, {5, 3}), 1.0},
        t_two_edges_case{"segment_through_an_arc", arc(0, 0, 2, 30, 120), segment({-5, 1.5}, {5, 1.5}), 0.0},
        // The segment passes the circle's gap: nearest are the arc's ends, at 30° and 150°.
        t_two_edges_case{"segment_across_the_gap_of_an_arc", arc(0, 0, 2, 30, 120), segment({-5, -3}, {5, -3}),
                         3.0 + 2.0 * std::sin(30 * k_pi_here / 180)},
        // Arcs facing each other on the line of their centres, 10 apart with radii 2 and 3.
        t_two_edges_case{"arcs_facing", arc(0, 0, 2, -45, 90), arc(10, 0, 3, 135, 90), 5.0},
        // Circles 3 apart whose crossings at x = 1.5 lie in both sweeps.
        t_two_edges_case{"arcs_crossing", arc(0, 0, 2, -60, 120), arc(3, 0, 2, 120, 120), 0.0},
        t_two_edges_case{"arc_inside_a_concentric_arc", arc(0, 0, 2, 0, 90), arc(0, 0, 5, 30, -200), 3.0},
        // Turned away from each other: the near side of each circle is outside its sweep, and
        // the ends are nearest, (0, 1) to (6, 1).
        t_two_edges_case{"arcs_turned_away", arc(0, 0, 1, 90, 180), arc(6, 0, 1, -90, 180), 6.0}));

// ---- the growth's rule: a half chord within a share of the radius is a tangent ----

TEST(MeetingRule, ATangentShareOfTheRadiusDecidesWhetherALineOrACircleTouches)
{
    std::array<t_point, 2> points{};
    // A line 1e-7 inside the unit circle: half chord 4.5e-4, squared 2e-7 of the radius squared.
    const t_point a{-2, 1 - 1e-7}, b{2, 1 - 1e-7};
    EXPECT_EQ(line_meets_circle(a, b, {0, 0}, 1.0, t_meeting_rule{0.0, 1e-7, false}, points), 2);
    EXPECT_EQ(line_meets_circle(a, b, {0, 0}, 1.0, t_meeting_rule{0.0, 1e-6, false}, points), 0);
    ASSERT_EQ(line_meets_circle(a, b, {0, 0}, 1.0, t_meeting_rule{0.0, 1e-6, true}, points), 2);
    EXPECT_EQ(points[0].x, points[1].x) << "touching: both points the foot";
    // The same for two circles: radii 1 and 1 with centres 2 - 2e-7 apart.
    EXPECT_EQ(circles_meet({0, 0}, 1.0, {2 - 2e-7, 0}, 1.0, t_meeting_rule{0.0, 1e-7, false}, points), 2);
    EXPECT_EQ(circles_meet({0, 0}, 1.0, {2 - 2e-7, 0}, 1.0, t_meeting_rule{0.0, 1e-6, false}, points), 0);
    // A miss within the reach touches; beyond it, nothing, whatever the share.
    EXPECT_EQ(circles_meet({0, 0}, 1.0, {2 + 1e-3, 0}, 1.0, t_meeting_rule{2e-3, 0.0, true}, points), 2);
    EXPECT_EQ(circles_meet({0, 0}, 1.0, {2 + 1e-3, 0}, 1.0, t_meeting_rule{5e-4, 1.0, true}, points), 0);
}

}  // namespace
