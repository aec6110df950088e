#include "engines/true_shape/offset_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/polygon_operations.h"
#include "tests/support/drawn_outlines.h"
#include "tests/support/shape_containment.h"
#include "tests/support/test_shapes.h"

namespace {

constexpr double k_tol = 1e-6;
constexpr double k_clean = 0.1;

// ---- shapes built from first principles ----

using test_shapes::arc_between;
using test_shapes::polygon_of;
using test_shapes::polygon_with_bulges;

double perimeter(const t_polygon& p) {
    double total = 0.0;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_arc& e = p.edges[i];
        if (e.is_arc) total += std::fabs(e.radius) * e.sweep_angle * std::numbers::pi / 180.0;
        else total += std::hypot(p.vertices[(i + 1) % n].x - p.vertices[i].x, p.vertices[(i + 1) % n].y - p.vertices[i].y);
    }
    return total;
}

// Points along every edge of the outline (vertices, and arcs sampled at their true angles).
std::vector<t_point> boundary_samples(const t_polygon& p, int per_edge) {
    std::vector<t_point> out;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_point a = p.vertices[i].point();
        const t_point b = p.vertices[(i + 1) % n].point();
        const t_arc& e = p.edges[i];
        for (int k = 0; k < per_edge; ++k) {
            const double t = static_cast<double>(k) / per_edge;
            if (!e.is_arc) {
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            } else {
                const double u = (e.direction == 0 ? e.start_angle + t * e.sweep_angle
                                                   : e.start_angle - t * e.sweep_angle) * std::numbers::pi / 180.0;
                out.push_back({e.centre.x + std::fabs(e.radius) * std::cos(u), e.centre.y + std::fabs(e.radius) * std::sin(u)});
            }
        }
    }
    return out;
}

// The result's edges fit together: every arc starts and ends at its own vertices.
void expect_consistent_arcs(const t_polygon& p, const std::string& where) {
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_arc& e = p.edges[i];
        if (!e.is_arc) continue;
        const double r = std::fabs(e.radius);
        const double s = e.start_angle * std::numbers::pi / 180.0;
        const double t = e.end_angle * std::numbers::pi / 180.0;
        const t_point& a = p.vertices[i].point();
        const t_point& b = p.vertices[(i + 1) % n].point();
        EXPECT_NEAR(e.centre.x + r * std::cos(s), a.x, 1e-6) << where << " arc " << i << " start";
        EXPECT_NEAR(e.centre.y + r * std::sin(s), a.y, 1e-6) << where << " arc " << i << " start";
        EXPECT_NEAR(e.centre.x + r * std::cos(t), b.x, 1e-6) << where << " arc " << i << " end";
        EXPECT_NEAR(e.centre.y + r * std::sin(t), b.y, 1e-6) << where << " arc " << i << " end";
        EXPECT_NEAR(e.start.x, a.x, 1e-9) << where;
        EXPECT_NEAR(e.end.y, b.y, 1e-9) << where;
    }
}

// Every point of the offset outline lies at distance d from the input, every point of the
// input's d-neighbourhood lies inside the outline, and the outline runs counter-clockwise.
void expect_exact_offset(const t_polygon& input, const t_polygon& result, double d, const std::string& where) {
    EXPECT_GT(polygon_area(result), 0.0) << where;
    // The clean-up takes a piece of an arc with a sweep below 0.1 degrees as its chord, which
    // lies up to r (1 - cos 0.05 deg) < 4e-7 r off the arc.
    double largest_radius = d;
    for (const t_arc& e : input.edges) {
        if (e.is_arc) largest_radius = std::max(largest_radius, std::fabs(e.radius) + d);
    }
    const double tolerance = 1e-6 * std::max(1.0, d) + 4e-7 * largest_radius;
    for (const t_point& p : boundary_samples(result, 7)) {
        ASSERT_NEAR(distance_to_region(input, p), d, tolerance)
            << where << " outline point (" << p.x << ", " << p.y << ")";
    }
    for (const t_point& q : boundary_samples(input, 5)) {
        // Points just inside the d-neighbourhood, in eight directions around the input.
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4.0 + 0.1;  // off the vertex heights of the result
            const t_point p{q.x + 0.999 * d * std::cos(a), q.y + 0.999 * d * std::sin(a)};
            if (distance_to_region(input, p) > 0.999 * d) continue;
            ASSERT_TRUE(inside_outline(result, p.x, p.y))
                << where << " neighbourhood point (" << p.x << ", " << p.y << ") left out";
        }
    }
}

// The outline as text, for failure messages: one vertex per line with its edge.
std::string describe(const t_polygon& p) {
    std::string out;
    char line[256];
    for (int i = 0; i < p.count(); ++i) {
        const t_arc& e = p.edges[i];
        std::snprintf(line, sizeof line, "  (%.12g, %.12g)", p.vertices[i].x, p.vertices[i].y);
        out += line;
        if (e.is_arc) {
            std::snprintf(line, sizeof line, " arc %s c (%.12g, %.12g) r %.12g from %.9g to %.9g sweep %.9g",
                          e.direction ? "cw" : "ccw", e.centre.x, e.centre.y, e.radius,
                          e.start_angle, e.end_angle, e.sweep_angle);
            out += line;
        }
        out += "\n";
    }
    return out;
}

struct t_shape_counts {
    int straight = 0;
    int arcs = 0;
};

t_shape_counts count_edges(const t_polygon& p) {
    t_shape_counts c;
    for (const t_arc& e : p.edges) (e.is_arc ? c.arcs : c.straight) += 1;
    return c;
}

// ============================================================================================

TEST(offset_polygon, square_grows_by_straight_edges_and_quarter_arcs)
{
    const t_polygon square = polygon_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    t_polygon p = square;
    p.area = 123.0;
    offset_polygon(p, 1.0, k_tol, k_clean);
    EXPECT_EQ(p.area, 123.0) << "the area field is the caller's";
    ASSERT_EQ(p.count(), 8);
    const t_shape_counts counts = count_edges(p);
    EXPECT_EQ(counts.straight, 4);
    EXPECT_EQ(counts.arcs, 4);
    const size_t n = 8;
    for (size_t i = 0; i < n; ++i) {
        const t_arc& e = p.edges[i];
        const t_point a = p.vertices[i].point();
        const t_point b = p.vertices[(i + 1) % n].point();
        if (e.is_arc) {
            EXPECT_NEAR(e.radius, 1.0, 1e-12);
            EXPECT_EQ(e.direction, 0);
            EXPECT_NEAR(e.sweep_angle, 90.0, 1e-9);
            const bool at_corner = (std::fabs(e.centre.x) < 1e-9 || std::fabs(e.centre.x - 10) < 1e-9) &&
                                   (std::fabs(e.centre.y) < 1e-9 || std::fabs(e.centre.y - 10) < 1e-9);
            EXPECT_TRUE(at_corner) << "arc " << i << " centre (" << e.centre.x << ", " << e.centre.y << ")";
        } else {
            EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 10.0, 1e-9) << "edge " << i;
            EXPECT_NEAR(distance_to_region(square, {(a.x + b.x) / 2, (a.y + b.y) / 2}), 1.0, 1e-12);
        }
        EXPECT_NE(p.edges[(i + 1) % n].is_arc, e.is_arc) << "edges alternate";
    }
    EXPECT_NEAR(polygon_area(p), 100.0 + 40.0 + std::numbers::pi, 1e-9);
    p.update_bounding_box();
    EXPECT_NEAR(p.min_x, -1.0, 1e-12);
    EXPECT_NEAR(p.min_y, -1.0, 1e-12);
    EXPECT_NEAR(p.width, 12.0, 1e-12);
    EXPECT_NEAR(p.height, 12.0, 1e-12);
    expect_consistent_arcs(p, "square");
}

TEST(offset_polygon, distances_at_or_below_the_tolerance_change_nothing)
{
    const t_polygon square = polygon_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    for (const double d : {0.0, 1e-7, 1e-6, -1e-7, -1.0}) {
        t_polygon p = square;
        offset_polygon(p, d, k_tol, k_clean);
        ASSERT_EQ(p.count(), 4) << d;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(p.vertices[i].x, square.vertices[i].x) << d;
            EXPECT_EQ(p.vertices[i].y, square.vertices[i].y) << d;
            EXPECT_EQ(p.edges[i].is_arc, 0) << d;
        }
    }
    t_polygon empty;
    offset_polygon(empty, 1.0, k_tol, k_clean);
    EXPECT_EQ(empty.count(), 0);
}

TEST(offset_polygon, l_shape_keeps_a_sharp_inner_corner)
{
    const t_polygon l_shape = polygon_of({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}});
    t_polygon p = l_shape;
    offset_polygon(p, 1.0, k_tol, k_clean);
    // Five rounded corners (five arcs between six offset edges) and one crossing.
    ASSERT_EQ(p.count(), 11);
    const t_shape_counts counts = count_edges(p);
    EXPECT_EQ(counts.arcs, 5);
    EXPECT_EQ(counts.straight, 6);
    size_t sharp = p.vertices.size();
    for (size_t i = 0; i < p.vertices.size(); ++i) {
        if (std::fabs(p.vertices[i].x - 5.0) < 1e-9 && std::fabs(p.vertices[i].y - 5.0) < 1e-9) sharp = i;
    }
    ASSERT_LT(sharp, p.vertices.size()) << "no vertex where the offset edges of the inner corner cross";
    EXPECT_EQ(p.edges[sharp].is_arc, 0);
    EXPECT_EQ(p.edges[(sharp + p.vertices.size() - 1) % p.vertices.size()].is_arc, 0);
    // The strips along the two inner edges overlap in one d x d square.
    EXPECT_NEAR(polygon_area(p), 64.0 + 40.0 + 5.0 * std::numbers::pi / 4.0 - 1.0, 1e-9);
    expect_exact_offset(l_shape, p, 1.0, "L");
    expect_consistent_arcs(p, "L");
}

TEST(offset_polygon, slots_close_when_narrower_than_twice_the_distance)
{
    // U: 10 x 10 with a slot 2 wide and 7 deep from the top.
    const t_polygon u = polygon_of({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 3}, {4, 3}, {4, 10}, {0, 10}});
    struct t_case {
        const char* name;
        double d;
        bool slot_closed;
    };
    const t_case cases[] = {
        {"d 1.5: corners at the mouth cross", 1.5, true},
        {"d 0.5: the slot stays open", 0.5, false},
    };
    for (const t_case& c : cases) {
        t_polygon p = u;
        offset_polygon(p, c.d, k_tol, k_clean);
        p.update_bounding_box();
        EXPECT_NEAR(p.width, 10 + 2 * c.d, 1e-9) << c.name;
        EXPECT_EQ(inside_outline(p, 5.0, 5.0), c.slot_closed) << c.name;
        EXPECT_EQ(inside_outline(p, 5.0, 9.0), c.slot_closed) << c.name;
        expect_exact_offset(u, p, c.d, c.name);
        expect_consistent_arcs(p, c.name);
        if (c.slot_closed) {
            // The two corner arcs of radius 1.5 about (4, 10) and (6, 10) cross above the mouth.
            const double top = 10.0 + std::sqrt(1.5 * 1.5 - 1.0);
            bool found = false;
            for (const t_vertex& v : p.vertices) {
                if (std::fabs(v.x - 5.0) < 1e-9 && std::fabs(v.y - top) < 1e-9) found = true;
                EXPECT_FALSE(v.x > 4.0 && v.x < 6.0 && v.y < 10.0) << c.name << ": a vertex inside the slot";
            }
            EXPECT_TRUE(found) << c.name;
            EXPECT_TRUE(inside_outline(p, 5.0, top - 0.01)) << c.name;
            EXPECT_FALSE(inside_outline(p, 5.0, top + 0.01)) << c.name;
            EXPECT_EQ(p.count(), 11) << c.name;
        } else {
            EXPECT_TRUE(inside_outline(p, 4.4, 5.0)) << c.name;
            EXPECT_TRUE(inside_outline(p, 5.0, 2.6)) << c.name;
        }
    }
}

TEST(offset_polygon, concave_arc_smaller_than_the_distance_turns_inside_out)
{
    // 12 x 6 with a clockwise half-circle of radius 2 cut into its top edge between (8, 6)
    // and (4, 6).
    std::vector<t_point> pts{{0, 0}, {12, 0}, {12, 6}, {8, 6}, {4, 6}, {0, 6}};
    t_polygon bite = polygon_of(pts);
    t_arc& arc = bite.edges[3];
    arc.is_arc = 1;
    arc.direction = 1;
    arc.radius = 2;
    arc.centre = {6, 6};
    arc.start_angle = 360;
    arc.end_angle = 180;
    arc.sweep_angle = 180;
    arc.start = {8, 6};
    arc.end = {4, 6};
    bite.update_bounding_box();
    ASSERT_NEAR(bite.min_y, 0.0, 1e-12);
    ASSERT_NEAR(polygon_area(bite), 72.0 - 2.0 * std::numbers::pi, 1e-9);

    t_polygon raw;
    const t_polygon result = build_offset_outline(bite, 3.0, k_tol, k_clean, raw);
    // The raw outline keeps its 2n edges here; the arc's offset is edge 2 * 3.
    ASSERT_EQ(raw.count(), 12);
    const t_arc& turned = raw.edges[6];
    EXPECT_EQ(turned.is_arc, 1);
    EXPECT_EQ(turned.direction, 1);
    EXPECT_NEAR(turned.radius, 1.0, 1e-12);
    EXPECT_NEAR(turned.start_angle, 180.0, 1e-12);
    EXPECT_NEAR(turned.end_angle, 360.0, 1e-12);
    EXPECT_NEAR(raw.vertices[6].x, 5.0, 1e-12);
    EXPECT_NEAR(raw.vertices[7].x, 7.0, 1e-12);

    // The grown outline fills the bite: the corner arcs about (8, 6) and (4, 6) meet above it.
    const double notch = 6.0 + std::sqrt(9.0 - 4.0);
    bool found = false;
    for (const t_vertex& v : result.vertices) {
        if (std::fabs(v.x - 6.0) < 1e-9 && std::fabs(v.y - notch) < 1e-9) found = true;
    }
    EXPECT_TRUE(found);
    expect_exact_offset(bite, result, 3.0, "bite");
    expect_consistent_arcs(result, "bite");
}

TEST(offset_polygon, clockwise_input_falls_back_to_the_grown_box)
{
    // Not a supported input: the right-hand side of a clockwise outline is its inside, so the
    // walk cannot find an outline as large as the grown box and the box takes its place.
    t_polygon p = polygon_of({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    offset_polygon(p, 1.0, k_tol, k_clean);
    ASSERT_EQ(p.count(), 4);
    const std::vector<t_point> expected{{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(p.vertices[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(p.vertices[i].y, expected[i].y);
        EXPECT_EQ(p.edges[i].is_arc, 0);
    }
}

TEST(offset_polygon, segment_crossing_takes_the_candidate_nearest_the_walk)
{
    // The walk stands at `pos` on the segment (0, 0) -> (10, 0).
    t_arc circle_arc;  // counter-clockwise about (5, 0.5), radius 1, from 0 round to 359
    circle_arc.is_arc = 1;
    circle_arc.radius = 1;
    circle_arc.centre = {5, 0.5};
    circle_arc.start_angle = 0;
    circle_arc.end_angle = 359;
    circle_arc.sweep_angle = 359;
    t_arc upper_half = circle_arc;  // 0 to 180: does not reach the line
    upper_half.end_angle = 180;
    upper_half.sweep_angle = 180;
    const double h = std::sqrt(0.75);
    struct t_case {
        const char* name;
        t_point pos;
        t_arc other;
        t_point q1, q2;
        bool found;
        t_point expected;
        double angle;
    };
    const t_case cases[] = {
        {"two crossings ahead: the nearer", {0, 0}, circle_arc, {}, {}, true, {5 - h, 0}, 210},
        {"one crossing behind the walk", {5, 0}, circle_arc, {}, {}, true, {5 + h, 0}, 330},
        {"crossings outside the sweep", {0, 0}, upper_half, {}, {}, false, {}, 0},
        {"straight edge across", {0, 0}, t_arc{}, {3, -1}, {3, 1}, true, {3, 0}, 0},
        {"straight edge behind the walk", {4, 0}, t_arc{}, {3, -1}, {3, 1}, false, {}, 0},
        {"straight edge beyond the segment", {0, 0}, t_arc{}, {12, -1}, {12, 1}, false, {}, 0},
        {"parallel straight edge", {0, 0}, t_arc{}, {0, 1}, {10, 1}, false, {}, 0},
    };
    for (const t_case& c : cases) {
        t_point out{-99, -99};
        double angle = -1;
        const bool found = intersect_segment_with_edge({0, 0}, {10, 0}, c.q1, c.q2, c.pos, c.other, out, angle, k_tol);
        ASSERT_EQ(found, c.found) << c.name;
        if (!found) continue;
        EXPECT_NEAR(out.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-9) << c.name;
        if (c.other.is_arc) {
            EXPECT_NEAR(angle, c.angle, 1e-7) << c.name;
        }
    }
}

// Two straight edges are parallel for the walk only where each keeps within the tolerance of
// the other's line: the offsets of a slight inward turn of a dense polyline (0.28 degrees
// between edges about 0.01 long, their product with the sine 5e-7) cross, and the walk turns
// there.
TEST(offset_polygon, segment_crossing_of_nearly_parallel_edges)
{
    const double slope = std::tan(0.28 * std::numbers::pi / 180.0);
    struct t_case {
        const char* name;
        t_point p1, p2, q1, q2;
        bool found;
        t_point expected;
    };
    const t_case cases[] = {
        {"short edges at a slight turn cross", {0, 0}, {0.01, 0}, {0.001, -0.005 * slope}, {0.012, 0.006 * slope}, true,
         {0.006, 0}},
        {"short edges within the tolerance of each other's lines", {0, 0}, {0.01, 0}, {0.002, -2e-7}, {0.008, 2e-7},
         false, {}},
        {"long edges at a turn of 1e-7 cross", {0, 0}, {10, 0}, {2, -4e-7}, {8, 4e-7}, true, {5, 0}},
        {"long edges one on the other's line", {0, 0}, {10, 0}, {2, 0}, {8, 1e-12}, false, {}},
    };
    for (const t_case& c : cases) {
        t_point out{-99, -99};
        double angle = -1;
        const bool found = intersect_segment_with_edge(c.p1, c.p2, c.q1, c.q2, c.p1, t_arc{}, out, angle, k_tol);
        ASSERT_EQ(found, c.found) << c.name;
        if (!found) continue;
        EXPECT_NEAR(out.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-9) << c.name;
    }
}

TEST(offset_polygon, arc_crossing_takes_the_candidate_first_along_the_arc)
{
    // The current arc: counter-clockwise about the origin, radius 1, from 0 to 180 degrees.
    t_arc cur;
    cur.is_arc = 1;
    cur.radius = 1;
    cur.start_angle = 0;
    cur.end_angle = 180;
    cur.sweep_angle = 180;
    t_arc clockwise = cur;  // the same half circle run from 180 back to 0
    clockwise.direction = 1;
    clockwise.start_angle = 180;
    clockwise.end_angle = 0;
    t_arc other_circle;  // about (0, 1), radius 1: meets the unit circle at 30 and 150 degrees
    other_circle.is_arc = 1;
    other_circle.radius = 1;
    other_circle.centre = {0, 1};
    other_circle.start_angle = 0;
    other_circle.end_angle = 359.9;
    other_circle.sweep_angle = 359.9;
    const double h = std::sqrt(0.75);
    struct t_case {
        const char* name;
        const t_arc* current;
        double at;
        t_arc other;
        t_point q1, q2;
        bool found;
        t_point expected;
        double angle;
    };
    const t_case cases[] = {
        {"horizontal line: first along the arc", &cur, 0, t_arc{}, {-2, 0.5}, {2, 0.5}, true, {h, 0.5}, 30},
        {"horizontal line, walk past the first", &cur, 45, t_arc{}, {-2, 0.5}, {2, 0.5}, true, {-h, 0.5}, 150},
        {"clockwise: the other one comes first", &clockwise, 180, t_arc{}, {-2, 0.5}, {2, 0.5}, true, {-h, 0.5}, 150},
        {"slanted segment too short", &cur, 0, t_arc{}, {0.9, 0.2}, {0.9, 0.3}, false, {}, 0},
        // 0.1 long and 3e-4 off level, through (0.8, 0.6): the crossing of a grown tooth's edge.
        {"short segment nearly level", &cur, 0, t_arc{}, {0.75, 0.60015}, {0.85, 0.59985}, true, {0.8, 0.6},
         36.86989764584402},
        {"circle: first along the arc", &cur, 0, other_circle, {}, {}, true, {h, 0.5}, 30},
        {"circle, walk past both", &cur, 160, other_circle, {}, {}, false, {}, 0},
    };
    for (const t_case& c : cases) {
        t_point out{-99, -99};
        double on_current = -1, on_other = -1;
        const bool found = intersect_arc_with_edge(c.q1, c.q2, *c.current, c.at, c.other, out, on_current, on_other, k_tol);
        ASSERT_EQ(found, c.found) << c.name;
        if (!found) continue;
        EXPECT_NEAR(out.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-9) << c.name;
        EXPECT_NEAR(on_current, c.angle, 1e-7) << c.name;
        if (c.other.is_arc) {
            const double expected_other = c.expected.x > 0 ? 330 : 210;
            EXPECT_NEAR(on_other, expected_other, 1e-7) << c.name;
        }
    }
}

// Whether a crossing is where the walk stands on its arc is asked once, on the angle it lies
// ahead, also where the walk stands just below 360 degrees and the crossing's angle comes out
// just above 0: there it lies a tolerance ahead at most and is the walk's own position, never
// the nearest crossing ahead (which the walk would then turn down, losing the true one).
TEST(offset_polygon, a_crossing_a_tolerance_from_the_walk_across_0_degrees_is_where_it_stands)
{
    // Counter-clockwise about the origin, radius 1, from 270 degrees round through 0 to 180;
    // the level line y = 0 meets it at 0 (1, 0) and at 180 (-1, 0).
    t_arc cur;
    cur.is_arc = 1;
    cur.radius = 1;
    cur.start_angle = 270;
    cur.end_angle = 180;
    cur.sweep_angle = 270;
    // A tolerance that 360 and the angles near it hold exactly, so the advance is exact too.
    const double tol = std::ldexp(1.0, -20);
    struct t_case {
        const char* name;
        double at;
        t_point expected;
        double angle;
    };
    const t_case cases[] = {
        {"a tolerance below 360: at the walk", 360.0 - tol, {-1, 0}, 180},
        {"two tolerances below 360: ahead", 360.0 - 2.0 * tol, {1, 0}, 0},
        {"a tolerance above 0: at the walk", tol, {-1, 0}, 180},
    };
    for (const t_case& c : cases) {
        t_point out{-99, -99};
        double on_current = -1, on_other = -1;
        ASSERT_TRUE(intersect_arc_with_edge({-2, 0}, {2, 0}, cur, c.at, t_arc{}, out, on_current, on_other, tol)) << c.name;
        EXPECT_EQ(out.x, c.expected.x) << c.name;
        EXPECT_EQ(out.y, c.expected.y) << c.name;
        EXPECT_EQ(on_current, c.angle) << c.name;
    }
}

// ============================================================================================
// Properties
// ============================================================================================

// A convex outline: vertices on a circle, some edges bulging outward along arcs no rounder
// than the circle itself, so every corner stays convex.
t_polygon random_convex(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = 3 + static_cast<int>(unit(rng) * 14);
    const double radius = 1.0 + unit(rng) * 20.0;
    const t_point c{unit(rng) * 50.0 - 25.0, unit(rng) * 50.0 - 25.0};
    std::vector<double> angles;
    for (;;) {
        angles.clear();
        for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2.0 * std::numbers::pi);
        std::sort(angles.begin(), angles.end());
        bool spread = true;
        for (int i = 0; i < n; ++i) {
            const double gap = i + 1 < n ? angles[i + 1] - angles[i] : angles[0] + 2.0 * std::numbers::pi - angles[i];
            if (gap < 0.05 || gap > std::numbers::pi * 0.95) spread = false;
        }
        if (spread) break;
    }
    std::vector<t_point> pts;
    std::vector<double> bulges;
    for (int i = 0; i < n; ++i) {
        pts.push_back({c.x + radius * std::cos(angles[i]), c.y + radius * std::sin(angles[i])});
        const double gap = i + 1 < n ? angles[i + 1] - angles[i] : angles[0] + 2.0 * std::numbers::pi - angles[i];
        // The circle's own arc over this chord has sweep `gap`; stay at or below it. Arcs
        // flatter than the clean-up's sweep tolerance would be taken as straight edges.
        const double sweep = gap * (0.2 + 0.8 * unit(rng));
        bulges.push_back(unit(rng) < 0.5 && sweep > 0.02 ? std::tan(sweep / 4.0) : 0.0);
    }
    return polygon_with_bulges(pts, bulges);
}

TEST(offset_polygon, property_convex_outlines_obey_the_steiner_formula)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 200; ++round) {
        const t_polygon input = random_convex(rng);
        const double d = 0.01 + unit(rng) * 4.0;
        t_polygon p = input;
        offset_polygon(p, d, k_tol, k_clean);
        const std::string where = "seed 42 round " + std::to_string(round) + " d " + std::to_string(d) +
                                  " vertices " + std::to_string(input.count());
        const double expected = polygon_area(input) + perimeter(input) * d + std::numbers::pi * d * d;
        ASSERT_NEAR(polygon_area(p), expected, 1e-7 * expected) << where;
        expect_exact_offset(input, p, d, where);
        expect_consistent_arcs(p, where);
    }
}

// A simple outline that is star-shaped about the origin, with arcs bulging either way.
t_polygon random_star(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;) {
        const int n = 4 + static_cast<int>(unit(rng) * 16);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2.0 * std::numbers::pi);
        std::sort(angles.begin(), angles.end());
        bool spread = true;
        for (int i = 0; i < n; ++i) {
            const double gap = i + 1 < n ? angles[i + 1] - angles[i] : angles[0] + 2.0 * std::numbers::pi - angles[i];
            if (gap < 0.1 || gap > 2.0) spread = false;
        }
        if (!spread) continue;
        std::vector<t_point> pts;
        std::vector<double> bulges;
        for (int i = 0; i < n; ++i) {
            const double r = 3.0 + 7.0 * unit(rng);
            pts.push_back({r * std::cos(angles[i]), r * std::sin(angles[i])});
            // |bulge| >= 0.01: a sweep of at least 2.3 degrees, well above the clean-up's
            // tolerance for arcs that count as straight.
            const double b = 0.01 + unit(rng) * 0.29;
            bulges.push_back(unit(rng) < 0.35 ? (unit(rng) < 0.5 ? -b : b) : 0.0);
        }
        t_polygon p = polygon_with_bulges(pts, bulges);
        // No cusps: where two edges meet, the outline turns by less than 170 degrees either
        // way (an arc leaves its chord at half its sweep), so that neighbouring edges cannot
        // cross right at their shared vertex, where the sampled check below cannot see.
        bool cusp = false;
        for (int i = 0; i < n && !cusp; ++i) {
            const auto tangent = [&](int k, bool at_end) {
                const t_point& a = pts[k];
                const t_point& b = pts[(k + 1) % n];
                double dir = std::atan2(b.y - a.y, b.x - a.x);
                if (bulges[k] != 0.0) {
                    const double half = 2.0 * std::atan(bulges[k]);  // signed half sweep
                    dir += at_end ? half : -half;
                }
                return dir;
            };
            double turn = tangent(i, false) - tangent((i + n - 1) % n, true);
            while (turn > std::numbers::pi) turn -= 2.0 * std::numbers::pi;
            while (turn <= -std::numbers::pi) turn += 2.0 * std::numbers::pi;
            if (std::fabs(turn) > 170.0 * std::numbers::pi / 180.0) cusp = true;
        }
        if (cusp) continue;
        // Simple: sampled edges of distinct, non-neighbouring edges never meet.
        const std::vector<t_point> line = boundary_samples(p, 12);
        bool crossing = false;
        const auto orient = [](const t_point& a, const t_point& b, const t_point& c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        for (size_t i = 0; i < line.size() && !crossing; ++i) {
            for (size_t j = i + 2; j < line.size(); ++j) {
                if (i == 0 && j + 1 == line.size()) continue;
                const t_point& a = line[i];
                const t_point& b = line[(i + 1) % line.size()];
                const t_point& c = line[j];
                const t_point& e = line[(j + 1) % line.size()];
                if (((orient(c, e, a) > 0) != (orient(c, e, b) > 0)) &&
                    ((orient(a, b, c) > 0) != (orient(a, b, e) > 0))) {
                    crossing = true;
                    break;
                }
            }
        }
        if (crossing || polygon_area(p) <= 0.0) continue;
        return p;
    }
}

TEST(offset_polygon, property_outlines_lie_at_the_distance_and_enclose_the_neighbourhood)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 1000; ++round) {
        const t_polygon input = random_star(rng);
        const double d = 0.05 + unit(rng) * 2.5;
        t_polygon p = input;
        offset_polygon(p, d, k_tol, k_clean);
        const std::string where = "seed 42 round " + std::to_string(round) + " d " + std::to_string(d) +
                                  " vertices " + std::to_string(input.count());
        ASSERT_GE(p.count(), 3) << where;
        expect_exact_offset(input, p, d, where + "\ninput\n" + describe(input) + "result\n" + describe(p));
        expect_consistent_arcs(p, where);
        if (HasFatalFailure()) return;
    }
}

// A wavy ring: 100 to 400 vertices on r = 20 + A sin(k t), waves deep enough that the grown
// outline loses loops in many of its troughs. Outlines this long have the walk look up the
// edges near it on its grid of edge boxes.
t_polygon random_wavy_ring(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = 100 + static_cast<int>(unit(rng) * 301);
    const double amplitude = 0.5 + 2.5 * unit(rng);
    const double waves = static_cast<double>(5 + static_cast<int>(unit(rng) * 21));
    std::vector<t_point> pts;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        const double r = 20.0 + amplitude * std::sin(waves * t);
        pts.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return polygon_of(pts);
}

TEST(offset_polygon, property_long_wavy_rings_lie_at_the_distance_and_enclose_the_neighbourhood)
{
    std::mt19937 rng(4812);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 20; ++round) {
        const t_polygon input = random_wavy_ring(rng);
        const double d = 0.1 + unit(rng) * 2.0;
        t_polygon p = input;
        offset_polygon(p, d, k_tol, k_clean);
        const std::string where = "seed 4812 round " + std::to_string(round) + " d " + std::to_string(d) +
                                  " vertices " + std::to_string(input.count());
        ASSERT_GE(p.count(), 3) << where;
        expect_exact_offset(input, p, d, where);
        expect_consistent_arcs(p, where);
        if (HasFatalFailure()) return;
    }
}

// ---- outlines as drawings make them: short segments, small teeth and notches ----

// The area of the input grown by d as Boost.Geometry's buffer gives it (round joins of 360
// points a circle), which knows nothing of the walk.
double buffer_area(const std::vector<t_point>& points, double d) {
    namespace bg = boost::geometry;
    using t_boost_point = bg::model::d2::point_xy<double>;
    bg::model::polygon<t_boost_point> polygon;
    for (const t_point& p : points) bg::append(polygon.outer(), t_boost_point(p.x, p.y));
    bg::append(polygon.outer(), t_boost_point(points[0].x, points[0].y));
    bg::correct(polygon);
    bg::model::multi_polygon<bg::model::polygon<t_boost_point>> grown;
    bg::buffer(polygon, grown, bg::strategy::buffer::distance_symmetric<double>(d),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(360),
               bg::strategy::buffer::end_round(360), bg::strategy::buffer::point_circle(360));
    return bg::area(grown);
}

// The growth of a drawn outline is the set of points within d of it: the walk gave it (no grown
// box), every point of it lies at d from the input (`per_edge` samples an edge), and its area is
// the buffer's. The buffer's round joins and the clean-up's chords of the tiniest corner arcs
// leave the two areas up to about 2e-4 of each other; a grown edge the walk runs past misses
// whole corner arcs, the part's own line or a tooth's rounding, by more than that or by a
// distance far above the tolerance.
void expect_grown_by_the_distance(const drawn_outlines::t_drawn_outline& drawn, int per_edge, const std::string& where) {
    const t_polygon input = polygon_of(drawn.points);
    const double d = drawn.distance;
    t_polygon grown = input;
    ASSERT_NE(offset_polygon(grown, d, k_tol, k_clean), t_growth_route::grown_box) << where << ": the grown box stood in";
    // The clean-up drops an input vertex whose triangle with its neighbours has less than 5e-7
    // of area: on these short segments it lies up to some 1e-5 off the line the growth follows.
    // A grown edge the walk runs past leaves the outline short by far more.
    const double tolerance = 1e-4;
    for (const t_point& p : boundary_samples(grown, per_edge)) {
        ASSERT_NEAR(distance_to_region(input, p), d, tolerance)
            << where << " outline point (" << p.x << ", " << p.y << ")";
    }
    const double expected = buffer_area(drawn.points, d);
    EXPECT_NEAR(polygon_area(grown), expected, 1e-3 * expected) << where;
}

std::string drawn_case(uint32_t seed, const drawn_outlines::t_drawn_outline& drawn) {
    return "drawn outline seed " + std::to_string(seed) + " d " + std::to_string(drawn.distance) + " vertices " +
           std::to_string(drawn.points.size());
}

TEST(offset_polygon, property_drawn_outlines_with_small_teeth_and_notches_grow_by_the_whole_distance)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const drawn_outlines::t_drawn_outline drawn = drawn_outlines::drawn_outline(seed);
        expect_grown_by_the_distance(drawn, 3, drawn_case(seed, drawn));
        if (HasFatalFailure()) return;
    }
}

// Drawn outlines whose growth the walk once cut short: it ran past the crossing of a corner arc
// with a short, nearly level grown edge (a tooth's, a notch's or a curve's) and went on along
// the arc, leaving out the rounding of the corners beyond, or crossing the part itself.
struct t_drawn_case {
    const char* name;
    uint32_t seed;
};

void PrintTo(const t_drawn_case& c, std::ostream* out) { *out << c.name; }

class OffsetDrawnOutline : public testing::TestWithParam<t_drawn_case> {};

TEST_P(OffsetDrawnOutline, GrowsByTheWholeDistance) {
    const t_drawn_case& c = GetParam();
    const drawn_outlines::t_drawn_outline drawn = drawn_outlines::drawn_outline(c.seed);
    const std::string where = drawn_case(c.seed, drawn);
    expect_grown_by_the_distance(drawn, 7, where);
    if (HasFatalFailure()) return;
    const t_polygon input = polygon_of(drawn.points);
    t_polygon grown = input;
    offset_polygon(grown, drawn.distance, k_tol, k_clean);
    expect_exact_offset(input, grown, drawn.distance, where);
    expect_consistent_arcs(grown, where);
}

INSTANTIATE_TEST_SUITE_P(
    offset_polygon, OffsetDrawnOutline,
    testing::Values(t_drawn_case{"short_by_0_73_at_3_63", 25}, t_drawn_case{"short_by_0_24_at_1_70", 226},
                    t_drawn_case{"short_by_0_19_at_1_07", 328}, t_drawn_case{"short_by_0_015_at_1_06", 387},
                    t_drawn_case{"through_the_part_at_0_65", 441}, t_drawn_case{"through_the_part_at_4_87", 731},
                    t_drawn_case{"grown_box_at_2_14", 9}, t_drawn_case{"grown_box_at_0_53", 466}),
    [](const testing::TestParamInfo<t_drawn_case>& info) { return std::string(info.param.name); });

// ---- the walk's search against the plain walk over every edge ----

// The walk as the rules state it, without any look-up: each step tests every other raw edge,
// in order from the one after the current edge, and keeps the nearest crossing ahead (ties
// to the later edge). The production walk must settle every step the same way.
t_polygon walk_over_every_edge(const t_polygon& raw, double tol) {
    const size_t n = raw.vertices.size();
    const auto vertex = [&](size_t i) { return raw.vertices[i % n].point(); };
    const auto next = [&](size_t i) { return (i + 1) % n; };
    const auto sweep_of = [](const t_arc& e) {
        if (e.direction == 0) return (e.start_angle < e.end_angle ? e.end_angle : e.end_angle + 360.0) - e.start_angle;
        return e.start_angle > e.end_angle ? e.start_angle - e.end_angle : 360.0 - e.end_angle + e.start_angle;
    };
    const auto advance = [&](uint8_t direction, double from, double u) {
        const double k = direction == 0 ? u - from : from - u;
        return k <= tol ? k + 360.0 : k;
    };
    const auto edge_from = [](const t_arc& e, double angle) {
        t_arc r;
        if (!e.is_arc) return r;
        r.is_arc = 1;
        r.direction = e.direction;
        r.centre = e.centre;
        r.radius = e.radius;
        r.start_angle = angle;
        return r;
    };
    t_point start = vertex(0);
    size_t s = 0;
    bool on_arc = false;
    double a = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (vertex(i).y < start.y || std::fabs(vertex(i).y - start.y) <= tol) {
            start = vertex(i);
            s = i;
            on_arc = false;
        }
        const t_arc& e = raw.edges[i];
        if (!e.is_arc) continue;
        t_point q;
        double angle = e.start_angle;
        bool end_is_lowest = false;
        e.lowest_point(vertex(i), vertex(next(i)), q, angle, end_is_lowest, tol);
        if (!end_is_lowest && (q.y < start.y || std::fabs(q.y - start.y) <= tol)) {
            start = q;
            s = i;
            on_arc = true;
            a = angle;
        }
    }
    if (!on_arc && raw.edges[s].is_arc) a = raw.edges[s].start_angle;
    t_polygon result;
    result.vertices.push_back({start.x, start.y, 0});
    result.edges.push_back(edge_from(raw.edges[s], a));
    size_t cur = s, left = n;
    t_point pos = start;
    for (bool first = true;; first = false) {
        if (result.edges.size() > 2 * n + 1) return {};
        const t_arc& ce = raw.edges[cur];
        const t_point p1 = vertex(cur), p2 = vertex(next(cur));
        double best = ce.is_arc ? ce.sweep_angle + 1.0 : std::hypot(p2.x - p1.x, p2.y - p1.y) + 1.0;
        bool found = false;
        size_t w_found = 0;
        t_point x_found;
        double u_found = 0.0, u_other_found = 0.0;
        size_t last = n - 2;
        if (!first && s != cur) last = std::min(last, (s + n - cur) % n);
        for (size_t t = 1; t <= last; ++t) {
            const size_t w = (cur + t) % n;
            if (w == left) continue;
            t_point x;
            double measure = 0.0, u = 0.0, u_other = 0.0;
            if (!ce.is_arc) {
                if (!intersect_segment_with_edge(p1, p2, vertex(w), vertex(next(w)), pos, raw.edges[w], x, u_other, tol)) continue;
                measure = std::hypot(x.x - pos.x, x.y - pos.y);
                if (!(measure > tol && measure <= best + tol)) continue;
            } else {
                if (!intersect_arc_with_edge(vertex(w), vertex(next(w)), ce, a, raw.edges[w], x, u, u_other, tol)) continue;
                measure = advance(ce.direction, a, u);
                if (!(measure > tol && measure < 360.0 - tol && measure <= best + tol)) continue;
            }
            best = measure;
            found = true;
            w_found = w;
            x_found = x;
            u_found = u;
            u_other_found = u_other;
        }
        t_arc& open = result.edges.back();
        left = cur;
        if (found) {
            if (open.is_arc) {
                open.end_angle = u_found;
                open.sweep_angle = best;
            }
            cur = w_found;
            pos = x_found;
            a = u_other_found;
        } else {
            if (open.is_arc) {
                open.end_angle = ce.end_angle;
                open.sweep_angle = sweep_of(open);
            }
            cur = next(cur);
            pos = vertex(cur);
            a = raw.edges[cur].start_angle;
        }
        result.vertices.push_back({pos.x, pos.y, 0});
        result.edges.push_back(edge_from(raw.edges[cur], a));
        if (cur == s) break;
    }
    const t_arc closing = result.edges.back();
    const t_vertex closing_vertex = result.vertices.back();
    result.edges.pop_back();
    result.vertices.pop_back();
    if (result.vertices.empty()) return {};
    result.vertices[0] = closing_vertex;
    if (closing.is_arc && result.edges[0].is_arc) {
        result.edges[0].start_angle = closing.start_angle;
        result.edges[0].sweep_angle = sweep_of(result.edges[0]);
    }
    return result;
}

// A circle of radius 20 about the origin made of n arcs of one bulge: inward scallops for a
// negative bulge, outward ones for a positive bulge. Turned a little, so that no vertex of it
// or of its offset lies at the height of the centre, where the ray of the inside test would
// pass through one.
t_polygon scalloped_circle(int n, double bulge) {
    std::vector<t_point> pts;
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * std::numbers::pi * (k + 0.37) / n;
        pts.push_back({20.0 * std::cos(t), 20.0 * std::sin(t)});
    }
    return polygon_with_bulges(pts, std::vector<double>(static_cast<size_t>(n), bulge));
}

struct t_walk_case {
    const char* name;
    std::function<t_polygon()> outline;
    double distance;
};

void PrintTo(const t_walk_case& c, std::ostream* out) { *out << c.name; }

class OffsetWalk : public testing::TestWithParam<t_walk_case> {};

// The walk settles every step as the walk over every edge does (same vertices, edges and
// angles, bit for bit), and the outline it gives lies at the distance from the input.
TEST_P(OffsetWalk, SettlesEveryStepAsTheWalkOverEveryEdge) {
    const t_walk_case& c = GetParam();
    const t_polygon input = c.outline();
    t_polygon raw;
    const t_polygon result = build_offset_outline(input, c.distance, k_tol, k_clean, raw);
    t_polygon expected = walk_over_every_edge(raw, k_tol);
    ASSERT_GE(expected.count(), 3);
    expected.remove_degenerate_edges(k_tol, k_clean);
    ASSERT_EQ(result.count(), expected.count()) << "walk over every edge\n" << describe(expected);
    for (int i = 0; i < result.count(); ++i) {
        const t_arc& e = result.edges[static_cast<size_t>(i)];
        const t_arc& f = expected.edges[static_cast<size_t>(i)];
        ASSERT_EQ(result.vertices[static_cast<size_t>(i)].x, expected.vertices[static_cast<size_t>(i)].x) << "vertex " << i;
        ASSERT_EQ(result.vertices[static_cast<size_t>(i)].y, expected.vertices[static_cast<size_t>(i)].y) << "vertex " << i;
        ASSERT_EQ(e.is_arc, f.is_arc) << "edge " << i;
        if (!e.is_arc) continue;
        ASSERT_EQ(e.direction, f.direction) << "edge " << i;
        ASSERT_EQ(e.centre.x, f.centre.x) << "edge " << i;
        ASSERT_EQ(e.centre.y, f.centre.y) << "edge " << i;
        ASSERT_EQ(e.start_angle, f.start_angle) << "edge " << i;
        ASSERT_EQ(e.end_angle, f.end_angle) << "edge " << i;
        ASSERT_EQ(e.sweep_angle, f.sweep_angle) << "edge " << i;
    }
    t_polygon grown = input;
    offset_polygon(grown, c.distance, k_tol, k_clean);
    expect_exact_offset(input, grown, c.distance, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    offset_polygon, OffsetWalk,
    testing::Values(
        t_walk_case{"inward_scallops_400", [] { return scalloped_circle(400, -0.5); }, 2.0},
        t_walk_case{"inward_scallops_1000", [] { return scalloped_circle(1000, -0.5); }, 2.0},
        t_walk_case{"inward_scallops_2500", [] { return scalloped_circle(2500, -0.5); }, 2.0},
        t_walk_case{"shallow_inward_scallops_600", [] { return scalloped_circle(600, -0.1); }, 0.7},
        t_walk_case{"outward_scallops_500", [] { return scalloped_circle(500, 0.4); }, 1.5},
        t_walk_case{"wavy_ring", [] { std::mt19937 rng(7); return random_wavy_ring(rng); }, 1.3},
        t_walk_case{"star", [] { std::mt19937 rng(11); return random_star(rng); }, 0.8},
        t_walk_case{"comb",
                    [] {
                        std::vector<t_point> pts{{0, 0}, {120, 0}, {120, 20}};
                        for (int k = 4; k >= 0; --k) {
                            const double x = 4.0 + 24.0 * k;
                            pts.insert(pts.end(), {{x + 12.0, 20}, {x + 12.0, 60}, {x + 4.0, 60}, {x + 4.0, 20}});
                        }
                        pts.push_back({0, 20});
                        return polygon_of(pts);
                    },
                    3.0}),
    [](const testing::TestParamInfo<t_walk_case>& info) { return std::string(info.param.name); });

// The walk over a long outline asks its poll now and then; a stop it reads there ends the
// growth with the grown box, which the stopped run throws away.
TEST(offset_polygon, a_long_walk_polls_and_ends_at_a_stop)
{
    std::vector<t_point> pts;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = 100.0 + 2.0 * std::sin(30.0 * a);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const t_polygon input = polygon_of(pts);
    struct t_counted_stop {
        int calls = 0;
        std::atomic<uint8_t> stop{0};
    } counted;
    t_offset_poll poll;
    poll.progress = {[](void* data) {
                         auto& c = *static_cast<t_counted_stop*>(data);
                         if (++c.calls == 1) c.stop.store(1);
                     },
                     &counted};
    poll.stop = &counted.stop;

    t_polygon grown = input;
    offset_polygon(grown, 1.0, k_tol, k_clean);
    EXPECT_GT(grown.count(), 1000) << "unstopped, the outline is grown edge by edge";

    t_polygon stopped = input;
    offset_polygon(stopped, 1.0, k_tol, k_clean, poll);
    EXPECT_EQ(counted.calls, 1);
    EXPECT_EQ(stopped.count(), 4) << "the grown box";
}

TEST(offset_polygon, property_mirrored_input_gives_the_mirrored_outline)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 60; ++round) {
        const t_polygon input = random_star(rng);
        const double d = 0.05 + unit(rng) * 2.0;
        t_polygon mirrored = input;
        mirrored.mirror_x();
        mirrored.make_counterclockwise(k_tol);
        t_polygon a = input;
        t_polygon b = mirrored;
        offset_polygon(a, d, k_tol, k_clean);
        offset_polygon(b, d, k_tol, k_clean);
        a.update_bounding_box();
        b.update_bounding_box();
        const std::string where = "seed 42 round " + std::to_string(round);
        EXPECT_NEAR(polygon_area(a), polygon_area(b), 1e-7 * polygon_area(a)) << where;
        EXPECT_NEAR(a.min_x, -b.max_x, 1e-9) << where;
        EXPECT_NEAR(a.max_x, -b.min_x, 1e-9) << where;
        EXPECT_NEAR(a.min_y, b.min_y, 1e-9) << where;
        EXPECT_NEAR(a.max_y, b.max_y, 1e-9) << where;
    }
}

}  // namespace
