// Arc and edge geometry: angles, boxes, sweeps, bulges, ranges, crossings and intersections.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "tests/core/geometry_test_shapes.h"

namespace {

// Builds an arc from centre, radius, start angle and sweep, all angles in degrees, so the tests
// can state a shape by its sweep and get matching end points. Direction 0 adds the sweep
// (counter-clockwise); any other value subtracts it (clockwise). The bulge is not set here, which
// the zero-bulge test below depends on.
t_arc arc_about(t_point c, double r, double start_angle, double sweep, uint8_t direction) {
    t_arc a;
    a.is_arc = 1;
    a.direction = direction;
    a.centre = c;
    a.radius = r;
    a.start_angle = start_angle;
    a.sweep_angle = sweep;
    a.end_angle = direction == 0 ? start_angle + sweep : start_angle - sweep;
    // One correction of a full turn is enough while start_angle lies in [0, 360) and the sweep is
    // at most 360. 350 plus 20 gives 370 and becomes 10; 10 minus 20 gives -10 and becomes 350. A
    // full turn from 0 ends at 0 again, so start and end angles are equal.
    if (a.end_angle >= 360) a.end_angle -= 360;
    if (a.end_angle < 0) a.end_angle += 360;
    // The end point comes from the wrapped angle, so a full turn from 0 yields exactly the same
    // start and end point.
    const double s = start_angle * k_degrees_to_radians, e = a.end_angle * k_degrees_to_radians;
    a.start = {c.x + r * std::cos(s), c.y + r * std::sin(s)};
    a.end = {c.x + r * std::cos(e), c.y + r * std::sin(e)};
    return a;
}

TEST(geometry_arc, point_angle_on_circle) {
    struct t_case {
        t_point p;
        double expected;
    };
    // The centre is off the origin, so an angle measured without subtracting it would miss the
    // expected values. With radius 2 the diagonal points lie sqrt(2) away from the centre on each
    // axis.
    const t_point c{2, -3};
    const double r = 2;
    const std::vector<t_case> cases = {
        {{4, -3}, 0},     {{2, -1}, 90},   {{0, -3}, 180},
        {{2, -5}, 270},   {{2 + std::sqrt(2.0), -3 + std::sqrt(2.0)}, 45},
        {{2 - std::sqrt(2.0), -3 + std::sqrt(2.0)}, 135},
        {{2 - std::sqrt(2.0), -3 - std::sqrt(2.0)}, 225},
        {{2 + std::sqrt(2.0), -3 - std::sqrt(2.0)}, 315},
    };
    for (const t_case& k : cases) {
        EXPECT_NEAR(point_angle_on_circle(k.p, c, r), k.expected, 1e-9) << k.p;
    }
    // Slightly outside the circle: the clamp keeps the angle finite.
    const double outside = point_angle_on_circle({4.0000001, -3}, c, r);
    // The offset of 2.0000001 over radius 2 gives a ratio just above 1, for which an inverse sine
    // or cosine would return NaN.
    EXPECT_TRUE(std::isfinite(outside));
    EXPECT_NEAR(outside, 0.0, 1e-9);
    EXPECT_NEAR(point_angle_on_circle({2, -0.9999999}, c, r), 90.0, 1e-9);
}

TEST(geometry_arc, rotate_point) {
    // The point is changed in place, so the second rotation starts from the result of the first:
    // offset (1, 0) turns by 90 to (0, 1), giving (1, 2), and then by -180 to (0, -1), giving (1,
    // 0).
    t_point p{2, 1};
    rotate_point(p, {1, 1}, 90);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    rotate_point(p, {1, 1}, -180);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
}

TEST(geometry_arc, bounding_box) {
    struct t_case {
        std::string name;
        t_arc arc;
        double min_x, min_y, max_x, max_y;
    };
    // The box of an arc covers its two end points plus each axis extreme the sweep passes.
    // Clockwise from 300 by 100 ends at 200 and passes only 270: min y is -1 from that extreme,
    // while max x is cos 300 = 0.5 and the other two sides come from the end at 200.
    const std::vector<t_case> cases = {
        // From 350 by 20 counter-clockwise passes 360: reaches c.x + R.
        {"ccw through 0", arc_about({0, 0}, 1, 350, 20, 0), std::cos(10 * k_pi / 180),
         -std::sin(10 * k_pi / 180), 1, std::sin(10 * k_pi / 180)},
        {"cw through 0", arc_about({0, 0}, 1, 10, 20, 1), std::cos(10 * k_pi / 180),
         -std::sin(10 * k_pi / 180), 1, std::sin(10 * k_pi / 180)},
        {"ccw quarter passes nothing", arc_about({0, 0}, 1, 0, 90, 0), 0, 0, 1, 1},
        {"ccw upper half", arc_about({0, 0}, 1, 0, 180, 0), -1, 0, 1, 1},
        {"ccw three quarters from 90", arc_about({5, 5}, 2, 90, 270, 0), 3, 3, 7, 7},
        {"cw upper half from 180", arc_about({0, 0}, 1, 180, 180, 1), -1, 0, 1, 1},
        {"cw lower half from 0", arc_about({0, 0}, 1, 0, 180, 1), -1, -1, 1, 0},
        {"cw from 300 by 100", arc_about({0, 0}, 1, 300, 100, 1), -std::cos(20 * k_pi / 180),
         -1, 0.5, -std::sin(20 * k_pi / 180)},
    };
    for (const t_case& c : cases) {
        double lo_x, lo_y, hi_x, hi_y;
        c.arc.bounding_box(c.arc.start, c.arc.end, lo_x, lo_y, hi_x, hi_y);
        EXPECT_NEAR(lo_x, c.min_x, 1e-12) << c.name;
        EXPECT_NEAR(lo_y, c.min_y, 1e-12) << c.name;
        EXPECT_NEAR(hi_x, c.max_x, 1e-12) << c.name;
        EXPECT_NEAR(hi_y, c.max_y, 1e-12) << c.name;
    }
    // A straight edge gets the box of its two points.
    t_arc straight;
    double lo_x, lo_y, hi_x, hi_y;
    // The points are given with x descending, so the result must be sorted per axis. Exact
    // comparison works because the box sides are the input coordinates themselves.
    straight.bounding_box({3, 1}, {-1, 4}, lo_x, lo_y, hi_x, hi_y);
    EXPECT_EQ(lo_x, -1);
    EXPECT_EQ(lo_y, 1);
    EXPECT_EQ(hi_x, 3);
    EXPECT_EQ(hi_y, 4);
}

TEST(geometry_arc, lowest_point) {
    struct t_case {
        std::string name;
        t_arc arc;
        t_point expected;
        // True when the call must set the angle to exactly 270, which happens if the sweep
        // includes the bottom of the circle, even as its first or last point.
        bool angle_written;
        // When this is true the loop ignores the expected point and compares the height of q with
        // the arc's own end. In the last case both flags are true, because the arc ends right at
        // the bottom.
        bool end_is_lowest;
    };
    const std::vector<t_case> cases = {
        {"ccw lower half passes the bottom", arc_about({0, 0}, 1, 180, 180, 0), {0, -1}, true,
         false},
        {"cw lower half passes the bottom", arc_about({0, 0}, 1, 0, 180, 1), {0, -1}, true,
         false},
        {"ccw upper half: both ends level, the end is taken", arc_about({0, 0}, 1, 0, 180, 0),
         {1, 0}, false, true},
        {"ccw quarter going down: end is lowest", arc_about({0, 0}, 1, 90, 90, 0), {0, 0},
         false, true},
        {"ccw quarter going up starts at the bottom", arc_about({0, 0}, 1, 270, 90, 0),
         {0, -1}, true, false},
        {"cw quarter going down ends at the bottom", arc_about({0, 0}, 1, 0, 90, 1), {0, -1},
         true, true},
    };
    for (const t_case& c : cases) {
        t_point q;
        // -1 is a marker: if the call leaves the angle alone, the comparison with 270 below is
        // false.
        double angle = -1;
        bool end_is_lowest = false;
        c.arc.lowest_point(c.arc.start, c.arc.end, q, angle, end_is_lowest, 1e-9);
        EXPECT_EQ(end_is_lowest, c.end_is_lowest) << c.name;
        if (!c.end_is_lowest) {
            EXPECT_NEAR(q.x, c.expected.x, 1e-9) << c.name;
            EXPECT_NEAR(q.y, c.expected.y, 1e-9) << c.name;
        } else {
            EXPECT_NEAR(q.y, c.arc.end.y, 1e-9) << c.name;
        }
        EXPECT_EQ(angle == 270.0, c.angle_written) << c.name;
    }
}

TEST(geometry_arc, angle_in_sweep) {
    struct t_case {
        uint8_t direction;
        double start, end, angle;
        bool inside;
    };
    const std::vector<t_case> cases = {
        {0, 300, 30, 0, true},   {0, 300, 30, 10, true},  {0, 300, 30, 310, true},
        {0, 300, 30, 100, false}, {0, 10, 100, 50, true}, {0, 10, 100, 5, false},
        {0, 10, 100, 100.0000001, true}, {0, 45, 45, 200, true},  // equal ends: full turn
        {1, 30, 300, 10, true},  {1, 30, 300, 310, true}, {1, 30, 300, 100, false},
        {1, 100, 10, 50, true},  {1, 100, 10, 150, false},
    };
    for (const t_case& c : cases) {
        // Only the direction matters on the arc itself; the start and end angles are passed as
        // arguments. Counter-clockwise from 300 to 30 crosses 0 and so holds 310 and 10 but not
        // 100, and clockwise from 30 to 300 covers the same angles backwards. 100.0000001 passes
        // because it exceeds the end by less than the 1e-6 tolerance.
        t_arc a;
        a.is_arc = 1;
        a.direction = c.direction;
        EXPECT_EQ(a.angle_in_sweep(c.start, c.end, c.angle, 1e-6), c.inside)
            << "direction " << int(c.direction) << " from " << c.start << " to " << c.end
            << " angle " << c.angle;
    }
}

TEST(geometry_arc, update_angles) {
    for (uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
        t_arc a;
        a.is_arc = 1;
        a.direction = direction;
        a.centre = {1, 1};
        a.radius = 1;
        a.start = {2, 1};
        // Start and end coincide, which must read as a full turn and not as a sweep of 0, in both
        // directions.
        a.end = {2, 1};
        a.update_angles();
        EXPECT_DOUBLE_EQ(a.sweep_angle, 360) << "direction " << int(direction);

        // The same arc is reused, so the second call must replace the 360 from the first. The end
        // now sits at 90 degrees: 90 counter-clockwise from 0, or the remaining 270 clockwise.
        a.end = {1, 2};
        a.update_angles();
        EXPECT_DOUBLE_EQ(a.start_angle, 0);
        EXPECT_DOUBLE_EQ(a.end_angle, 90);
        EXPECT_DOUBLE_EQ(a.sweep_angle, direction == 0 ? 90 : 270);
    }
}

TEST(geometry_arc, update_from_bulge_builds_the_arc) {
    struct t_case {
        std::string name;
        t_point start, end;
        double bulge;
        t_point centre;
        double radius, sweep;
        uint8_t direction;
    };
    // The bulge is the tangent of a quarter of the sweep, negative for clockwise: 90 / 4 is 22.5
    // degrees, or pi / 8, and a bulge of 1 is a half circle. The radius is chord * (1 + b * b) /
    // (4 * |b|), so a chord of 10 with bulge 1 gives 5.
    const double quarter = std::tan(k_pi / 8);  // bulge of a 90 degree arc
    const std::vector<t_case> cases = {
        {"half circle counter-clockwise", {0, 0}, {2, 0}, 1, {1, 0}, 1, 180, 0},
        {"half circle clockwise", {0, 0}, {2, 0}, -1, {1, 0}, 1, 180, 1},
        {"quarter counter-clockwise", {1, 0}, {0, 1}, quarter, {0, 0}, 1, 90, 0},
        {"quarter clockwise", {0, 1}, {1, 0}, -quarter, {0, 0}, 1, 90, 1},
        {"chord of 10", {0, 0}, {10, 0}, 1, {5, 0}, 5, 180, 0},
    };
    for (const t_case& c : cases) {
        t_arc a;
        a.start = c.start;
        a.end = c.end;
        a.bulge = c.bulge;
        a.update_from_bulge();
        EXPECT_EQ(a.is_arc, 1) << c.name;
        EXPECT_NEAR(a.centre.x, c.centre.x, 1e-9) << c.name;
        EXPECT_NEAR(a.centre.y, c.centre.y, 1e-9) << c.name;
        EXPECT_NEAR(a.radius, c.radius, 1e-9) << c.name;
        EXPECT_NEAR(a.sweep_angle, c.sweep, 1e-9) << c.name;
        EXPECT_EQ(a.direction, c.direction) << c.name;
        // The bulge is input only here and must come back unchanged, sign included.
        EXPECT_EQ(a.bulge, c.bulge) << c.name;
    }
}

TEST(geometry_arc, update_from_bulge_on_an_arc_only_fills_a_zero_bulge) {
    // The helper leaves the bulge unset, so the first call derives it from the sweep: tan(180 / 4)
    // = 1. The centre must stay as it was.
    t_arc a = arc_about({0, 0}, 1, 0, 180, 0);
    a.update_from_bulge();
    EXPECT_NEAR(a.bulge, 1.0, 1e-12);
    EXPECT_EQ(a.centre.x, 0.0);

    // 0.5 does not fit a sweep of 180, so a recomputed bulge would show up as 1.
    a.bulge = 0.5;  // a bulge already set stays
    a.update_from_bulge();
    EXPECT_EQ(a.bulge, 0.5);
}

TEST(geometry_arc, update_from_bulge_property_agrees_with_update_angles) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    // Bulges up to 3 in size reach sweeps of about 286 degrees, so arcs longer than a half circle
    // are covered too, in both directions.
    std::uniform_real_distribution<double> bulge_value(-3, 3);
    for (int i = 0; i < 500; ++i) {
        t_arc a;
        a.start = {coordinate(rng), coordinate(rng)};
        a.end = {coordinate(rng), coordinate(rng)};
        a.bulge = bulge_value(rng);
        // Near-zero bulges describe almost straight edges whose radius grows without limit, which
        // would make the checks below depend on rounding. The fixed seed keeps each case number
        // reproducible.
        if (std::fabs(a.bulge) < 1e-3) continue;
        a.update_from_bulge();
        const double ds = std::hypot(a.start.x - a.centre.x, a.start.y - a.centre.y);
        const double de = std::hypot(a.end.x - a.centre.x, a.end.y - a.centre.y);
        SCOPED_TRACE("seed 42, case " + std::to_string(i));
        // The tolerance scales with the radius because rounding error does: a chord of 200 with a
        // bulge of 0.001 already has a radius of 50000.
        EXPECT_NEAR(ds, a.radius, 1e-6 * a.radius);
        EXPECT_NEAR(de, a.radius, 1e-6 * a.radius);
        // The copy recomputes its sweep from centre, end points and direction, while the original
        // keeps the one derived from the bulge. The two routes must agree.
        t_arc derived = a;
        derived.update_angles();
        EXPECT_NEAR(derived.sweep_angle, a.sweep_angle, 1e-5);
        EXPECT_EQ(a.direction, a.bulge < 0 ? 1 : 0);
    }
}

TEST(geometry_arc, integer_ranges) {
    EXPECT_TRUE(in_closed_range(5, 5, 9));
    EXPECT_TRUE(in_closed_range(9, 5, 9));
    EXPECT_FALSE(in_closed_range(10, 5, 9));
    EXPECT_FALSE(in_open_range(5, 5, 9));
    EXPECT_TRUE(in_open_range(6, 5, 9));

    struct t_case {
        int a, b, c, d;
        bool overlap;
    };
    // Ranges that only share an end value, such as 0 to 5 and 5 to 9, do not overlap. Two
    // identical ranges do, even when they hold a single value, as in 3 to 3.
    const std::vector<t_case> cases = {
        {0, 5, 5, 9, false}, {5, 9, 0, 5, false}, {0, 5, 4, 9, true}, {0, 9, 2, 3, true},
        {2, 3, 0, 9, true},  {3, 3, 3, 3, true},  {0, 2, 5, 9, false}, {0, 5, 0, 5, true},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(int_ranges_overlap(c.a, c.b, c.c, c.d), c.overlap)
            << "[" << c.a << ", " << c.b << "] [" << c.c << ", " << c.d << "]";
    }
}

TEST(geometry_arc, point_in_segment_box) {
    struct t_case {
        std::string name;
        t_point p, a, b;
        bool inside;
    };
    const std::vector<t_case> cases = {
        {"inside a diagonal box", {1, 1}, {0, 0}, {2, 3}, true},
        {"outside in y", {1, 4}, {0, 0}, {2, 3}, false},
        {"outside in x", {3, 1}, {0, 0}, {2, 3}, false},
        {"horizontal tests x only", {1, 50}, {0, 0}, {2, 0}, true},
        {"vertical tests y only", {50, 1}, {0, 0}, {0, 2}, true},
        {"vertical outside in y", {0, 3}, {0, 0}, {0, 2}, false},
        {"on the edge within tolerance", {2 + 1e-9, 1}, {0, 0}, {2, 3}, true},
    };
    // For a horizontal or vertical segment only the coordinate along it is tested, so (1, 50)
    // counts as inside the segment from (0, 0) to (2, 0). A true result therefore does not show
    // that the point is near the segment.
    for (const t_case& c : cases) {
        EXPECT_EQ(point_in_segment_box(c.p, c.a, c.b, 1e-6), c.inside) << c.name;
    }
}

TEST(geometry_arc, distance_point_to_segment) {
    struct t_case {
        t_point a, b, p;
        double expected;
    };
    // Beyond an end the distance is to that end point: (-3, 4) is 5 from (0, 0), and (13, -4) is 5
    // from (10, 0). A segment of zero length acts as a point, giving 5 from (1, 1) to (4, 5).
    const std::vector<t_case> cases = {
        {{0, 0}, {10, 0}, {5, 3}, 3},    {{0, 0}, {10, 0}, {-3, 4}, 5},
        {{0, 0}, {10, 0}, {13, -4}, 5},  {{0, 0}, {0, 10}, {2, 10}, 2},
        {{1, 1}, {1, 1}, {4, 5}, 5},
    };
    for (const t_case& c : cases) {
        // The member form takes its object as the first end of the segment and must match the free
        // function.
        EXPECT_NEAR(c.a.distance_point_to_segment(c.b, c.p), c.expected, 1e-12) << c.p;
        EXPECT_NEAR(distance_point_to_segment(c.a, c.b, c.p), c.expected, 1e-12) << c.p;
    }
}

TEST(geometry_arc, x_at_y) {
    struct t_case {
        std::string name;
        t_arc arc;
        double y;
        bool spans;
        double x;
    };
    // Quarter arcs of the unit circle, monotone in y.
    const std::vector<t_case> cases = {
        {"ccw going up, right side", arc_about({0, 0}, 1, 270, 90, 0), -0.6, true, 0.8},
        {"ccw going down, left side", arc_about({0, 0}, 1, 90, 90, 0), 0.6, true, -0.8},
        {"cw going down, right side", arc_about({0, 0}, 1, 90, 90, 1), 0.6, true, 0.8},
        {"cw going up, left side", arc_about({0, 0}, 1, 270, 90, 1), -0.6, true, -0.8},
        {"above the arc", arc_about({0, 0}, 1, 270, 90, 0), 0.5, false, 0},
        {"at the end within tolerance", arc_about({0, 0}, 1, 270, 90, 0), 1e-9, true, 1},
    };
    for (const t_case& c : cases) {
        // 1234 is a marker that shows whether x was written. On the unit circle y = 0.6 or -0.6
        // leaves x = 0.8 or -0.8, and which side the arc runs on decides the sign.
        double x = 1234;
        EXPECT_EQ(arc_x_at_y(c.arc, c.y, 1e-6, x), c.spans) << c.name;
        EXPECT_NEAR(x, c.spans ? c.x : 1234, 1e-6) << c.name << ": x untouched when not spanned";
    }

    t_arc straight;
    double x = 0;
    EXPECT_TRUE(edge_x_at_y(straight, t_point{0, 0}, t_point{4, 2}, 1, 1e-6, x));
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_FALSE(edge_x_at_y(straight, t_point{0, 0}, t_point{4, 2}, 3, 1e-6, x));
    EXPECT_DOUBLE_EQ(x, 6);  // written even outside the edge
    const t_arc quarter = arc_about({0, 0}, 1, 270, 90, 0);
    // For an arc the two points passed in are not used, so far-off values must not change the
    // result.
    EXPECT_TRUE(edge_x_at_y(quarter, t_point{99, 99}, t_point{99, 99}, -0.6, 1e-6, x));
    EXPECT_NEAR(x, 0.8, 1e-9);
}

TEST(geometry_arc, intersect_arcs) {
    // Full-turn arcs (equal start and end angles) stand for whole circles.
    const t_arc a = arc_about({0, 0}, 1, 0, 360, 0);
    // The two empty points in the calls below are the segment ends, which matter only when the
    // other edge is straight.
    t_point q;

    // Two circles touching from outside meet in one point.
    ASSERT_TRUE(a.intersect_arc({}, {}, arc_about({2, 0}, 1, 0, 360, 0), q, 1e-9));
    EXPECT_NEAR(q.x, 1, 1e-9);
    EXPECT_NEAR(q.y, 0, 1e-9);

    // Crossing circles: the first accepted candidate lies on both.
    ASSERT_TRUE(a.intersect_arc({}, {}, arc_about({1, 1}, 1, 0, 360, 0), q, 1e-9));
    // These circles cross at (1, 0) and (0, 1). Either is acceptable, so the test checks the
    // distance to both centres instead of a fixed point.
    EXPECT_NEAR(std::hypot(q.x, q.y), 1, 1e-9);
    EXPECT_NEAR(std::hypot(q.x - 1, q.y - 1), 1, 1e-9);

    EXPECT_FALSE(a.intersect_arc({}, {}, arc_about({0, 0}, 2, 0, 360, 0), q, 1e-9))
        << "concentric";
    EXPECT_FALSE(a.intersect_arc({}, {}, arc_about({5, 0}, 1, 0, 360, 0), q, 1e-9))
        << "apart";
    // The centres are 0.2 apart, less than the radius difference of 2, so the smaller circle lies
    // wholly inside.
    EXPECT_FALSE(a.intersect_arc({}, {}, arc_about({0.2, 0}, 3, 0, 360, 0), q, 1e-9))
        << "nested";

    // The meeting points must lie in both sweeps: the upper half does not reach y < 0.
    const t_arc upper = arc_about({0, 0}, 1, 0, 180, 0);
    // The full circles would meet at y = -0.75, outside the upper half. Moving the second centre
    // to y = 1.5 mirrors the meeting points to y = 0.75, where they count.
    EXPECT_FALSE(upper.intersect_arc({}, {}, arc_about({0, -1.5}, 1, 0, 360, 0), q, 1e-9));
    EXPECT_TRUE(upper.intersect_arc({}, {}, arc_about({0, 1.5}, 1, 0, 360, 0), q, 1e-9));
    EXPECT_GT(q.y, 0);
}

TEST(geometry_arc, intersect_arc_with_segments) {
    const t_arc circle = arc_about({0, 0}, 1, 0, 360, 0);
    // A straight edge carries no points of its own here; its ends are the first two arguments of
    // each call.
    t_arc straight;
    t_point q;

    // Horizontal segment through the circle: the left point comes first.
    ASSERT_TRUE(circle.intersect_arc({-2, 0.6}, {2, 0.6}, straight, q, 1e-9));
    EXPECT_NEAR(q.x, -0.8, 1e-9);
    EXPECT_NEAR(q.y, 0.6, 1e-9);

    // A horizontal line touching the top gives its point; a tangent of another slope none.
    ASSERT_TRUE(circle.intersect_arc({-2, 1}, {2, 1}, straight, q, 1e-9));
    EXPECT_NEAR(q.x, 0, 1e-9);
    EXPECT_FALSE(circle.intersect_arc({1, -2}, {1, 2}, straight, q, 1e-9));

    // A vertical segment through the centre.
    ASSERT_TRUE(circle.intersect_arc({0.6, -2}, {0.6, 2}, straight, q, 1e-9));
    // The line x = 0.6 meets the circle at y = 0.8 and y = -0.8, and the test leaves open which
    // one is returned.
    EXPECT_NEAR(q.x, 0.6, 1e-9);
    EXPECT_NEAR(std::fabs(q.y), 0.8, 1e-9);

    // A slanted segment: the point lies on the circle and on the line.
    ASSERT_TRUE(circle.intersect_arc({-2, -1}, {2, 1}, straight, q, 1e-9));
    EXPECT_NEAR(std::hypot(q.x, q.y), 1, 1e-9);
    EXPECT_NEAR(q.y, q.x / 2, 1e-9);

    // A segment that ends before reaching the circle.
    EXPECT_FALSE(circle.intersect_arc({-0.5, -0.2}, {0.5, 0.2}, straight, q, 1e-9));
    // Outside the arc's sweep.
    const t_arc upper = arc_about({0, 0}, 1, 0, 180, 0);
    // The line crosses the full circle at x = -0.8 and 0.8, at about 217 and 323 degrees, both
    // outside the sweep from 0 to 180.
    EXPECT_FALSE(upper.intersect_arc({-2, -0.6}, {2, -0.6}, straight, q, 1e-9));
}

}  // namespace
