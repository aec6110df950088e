// Polygon transforms, area, orientation, clean-up, containment, arc splitting and builders.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "core/polygon_operations.h"
#include "tests/core/geometry_test_shapes.h"

namespace {

void expect_vertices(const t_polygon& p, const std::vector<t_point>& expected,
                     const std::string& name, double tol = 1e-12) {
    ASSERT_EQ(p.count(), static_cast<int32_t>(expected.size())) << name;
    ASSERT_EQ(p.edges.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(p.vertices[i].x, expected[i].x, tol) << name << " vertex " << i;
        EXPECT_NEAR(p.vertices[i].y, expected[i].y, tol) << name << " vertex " << i;
    }
}

// An angle equal to another modulo 360 (0 and 360 are the same direction).
void expect_same_direction(double a, double b, const std::string& what) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    if (d > 180) d = 360 - d;
    EXPECT_NEAR(d, 0.0, 1e-7) << what << ": " << a << " vs " << b;
}

// A random outline around the origin (star-shaped, so never self-intersecting) whose edges
// are arcs with a given chance. Arc centres lie on the chord's perpendicular bisector, on the
// side that makes a shallow bump or notch.
t_polygon random_outline(std::mt19937& rng, bool clockwise) {
    std::uniform_int_distribution<int> count(3, 9);
    std::uniform_real_distribution<double> radius(5, 10);
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = count(rng);
    t_polygon p(n);
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -1 : 1) * (i + 0.3 * unit(rng)) * 2 * k_pi / n;
        const double r = radius(rng);
        p.vertices[i].x = r * std::cos(a);
        p.vertices[i].y = r * std::sin(a);
    }
    for (int i = 0; i < n; ++i) {
        if (unit(rng) < 0.5) continue;
        const t_vertex& s = p.vertices[i];
        const t_vertex& e = p.vertices[(i + 1) % n];
        const double mx = (s.x + e.x) / 2, my = (s.y + e.y) / 2;
        const double dx = e.x - s.x, dy = e.y - s.y;
        const double offset = 1.5 + 2 * unit(rng);  // centre well away from the chord
        const double side = unit(rng) < 0.5 ? 1 : -1;
        t_arc& arc = p.edges[i];
        arc.is_arc = 1;
        arc.centre = {mx - side * dy * offset, my + side * dx * offset};
        arc.direction = unit(rng) < 0.5 ? 1 : 0;
    }
    p.update_edges();
    return p;
}

// Every stored arc value agrees with what the vertices and centres give.
void expect_arcs_consistent(const t_polygon& p, const std::string& name) {
    t_polygon derived = p;
    for (t_arc& e : derived.edges) {
        if (e.is_arc) e.bulge = 1;  // keeps update_edges from filling bulges
    }
    derived.update_edges();
    for (size_t i = 0; i < p.edges.size(); ++i) {
        const t_arc& e = p.edges[i];
        if (!e.is_arc) continue;
        const std::string where = name + " edge " + std::to_string(i);
        const t_arc& d = derived.edges[i];
        EXPECT_NEAR(e.radius, d.radius, 1e-9) << where;
        expect_same_direction(e.start_angle, d.start_angle, where + " start angle");
        expect_same_direction(e.end_angle, d.end_angle, where + " end angle");
        EXPECT_NEAR(e.sweep_angle, d.sweep_angle, 1e-7) << where;
        EXPECT_NEAR(e.start.x, p.vertices[i].x, 1e-9) << where;
        EXPECT_NEAR(e.end.y, p.vertices[(i + 1) % p.vertices.size()].y, 1e-9) << where;
        if (std::fabs(e.bulge) > 1e-6) {
            EXPECT_EQ(e.bulge < 0, e.direction == 1) << where << " bulge sign";
        }
    }
}

// Bulges that carry the direction's sign, as an imported outline has them.
void sign_bulges(t_polygon& p) {
    for (t_arc& e : p.edges) {
        if (e.is_arc) e.bulge = (e.direction ? -1 : 1) * std::tan(e.sweep_angle * k_pi / 720);
    }
}

TEST(geometry_polygon_operations, translate_moves_everything_but_the_size) {
    t_polygon p = upper_half_disc();
    p.update_bounding_box();
    p.translate(3, -2);
    expect_vertices(p, {{4, -2}, {2, -2}}, "translated");
    EXPECT_DOUBLE_EQ(p.edges[0].centre.x, 3);
    EXPECT_DOUBLE_EQ(p.edges[0].centre.y, -2);
    EXPECT_DOUBLE_EQ(p.edges[0].start.x, 4);
    EXPECT_DOUBLE_EQ(p.edges[0].end.x, 2);
    EXPECT_DOUBLE_EQ(p.min_x, 2);
    EXPECT_DOUBLE_EQ(p.max_y, -1);
    EXPECT_DOUBLE_EQ(p.width, 2);
    EXPECT_DOUBLE_EQ(p.height, 1);
}

TEST(geometry_polygon_operations, rotate) {
    t_polygon square = unit_square();
    square.rotate({0, 0}, 90);
    expect_vertices(square, {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}}, "unit square by 90", 1e-12);

    t_polygon arc = make_polygon({{0, -1}, {1, 0}, {0, 5}});
    make_arc(arc, 0, 0, 0, 0);  // from 270 to 360/0
    arc.edges[0].start_angle = 300;  // an angle brought back into range after the shift
    arc.rotate({0, 0}, 90);
    EXPECT_NEAR(arc.edges[0].start_angle, 30, 1e-12);
    EXPECT_NEAR(arc.edges[0].centre.x, 0, 1e-12);
    EXPECT_NEAR(arc.edges[0].start.x, 1, 1e-12);  // end points follow the vertices
    EXPECT_NEAR(arc.edges[0].start.y, 0, 1e-12);

    t_polygon empty;
    empty.rotate({1, 1}, 45);
    EXPECT_EQ(empty.count(), 0);
}

TEST(geometry_polygon_operations, mirror_angles) {
    struct t_case {
        bool in_x;
        double angle;
        double expected;
    };
    const std::vector<t_case> cases = {
        {true, 30, 150}, {true, 200, 340}, {true, 180, 0}, {true, 0, 180},
        {false, 30, 330}, {false, 0, 360}, {false, 270, 90},
    };
    for (const t_case& c : cases) {
        t_polygon p = upper_half_disc();
        p.edges[0].start_angle = c.angle;
        p.edges[0].end_angle = c.angle;
        if (c.in_x) p.mirror_x();
        else p.mirror_y();
        EXPECT_DOUBLE_EQ(p.edges[0].start_angle, c.expected)
            << (c.in_x ? "mirror_x " : "mirror_y ") << c.angle;
        EXPECT_DOUBLE_EQ(p.edges[0].end_angle, c.expected);
        EXPECT_EQ(p.edges[0].direction, 1);
        EXPECT_EQ(p.edges[1].direction, 0) << "straight edges keep direction 0";
    }
}

TEST(geometry_polygon_operations, area) {
    struct t_case {
        std::string name;
        t_polygon polygon;
        double area;
    };
    t_polygon clockwise_half = make_polygon({{-1, 0}, {1, 0}});
    make_arc(clockwise_half, 0, 0, 0, 1);  // clockwise over the top: the same half disc
    t_polygon bump = make_polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    make_arc(bump, 3, 0, 1, 0);
    t_polygon notch = bump;
    make_arc(notch, 3, 0, 1, 1);
    const std::vector<t_case> cases = {
        {"unit square", unit_square(), 1},
        {"unit square reversed", make_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), -1},
        {"upper half disc", upper_half_disc(), k_pi / 2},
        {"clockwise half disc", clockwise_half, -k_pi / 2},
        {"square with a bump", bump, 4 + k_pi / 2},
        {"square with a notch", notch, 4 - k_pi / 2},
        {"no vertices", t_polygon{}, 0},
    };
    for (const t_case& c : cases) {
        EXPECT_NEAR(polygon_area(c.polygon), c.area, 1e-12) << c.name;
    }
}

TEST(geometry_polygon_operations, is_clockwise) {
    EXPECT_FALSE(unit_square().is_clockwise(1e-9));
    EXPECT_TRUE(make_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}).is_clockwise(1e-9));
    EXPECT_TRUE(make_polygon({{0, 0}, {1, 1}, {2, 2}}).is_clockwise(1e-9)) << "collinear";
    EXPECT_TRUE(t_polygon{}.is_clockwise(1e-9));
}

// Outlines whose turn the vertices alone do not tell: a disc of two arcs (its chord polygon has
// no area), one arc and its chord, and outlines whose vertex polygon turns one way while an arc
// of a half turn bounds them the other way. Each is taken counter-clockwise by
// make_counterclockwise, and then bounds the same area as before, now positive.
struct t_arc_turn_case {
    const char* name;
    t_polygon (*outline)();
    bool clockwise;
    double area;  // the magnitude of the area the outline bounds
};

// Vertices (1, 0) and (-1, 0); edge 0 an arc about the origin, edge 1 an arc too or straight.
t_polygon two_vertex_outline(uint8_t first, int second) {
    t_polygon p = make_polygon({{1, 0}, {-1, 0}});
    make_arc(p, 0, 0, 0, first);
    if (second >= 0) make_arc(p, 1, 0, 0, static_cast<uint8_t>(second));
    return p;
}

// An arc of a half turn over the top from (1, 0) to (-1, 0), then down to (0, 0.1) and back:
// its vertex polygon turns clockwise, the outline counter-clockwise. Mirrored in y, the other
// way round.
t_polygon roof_under_an_arc() {
    t_polygon p = make_polygon({{1, 0}, {-1, 0}, {0, 0.1}});
    make_arc(p, 0, 0, 0, 0);
    return p;
}
t_polygon roof_over_an_arc() {
    t_polygon p = make_polygon({{1, 0}, {-1, 0}, {0, -0.1}});
    make_arc(p, 0, 0, 0, 1);
    return p;
}

// The unit disc with a notch: from (1, 0) straight in to 0.9 at 10 degrees, out to the circle at
// 20 degrees, and an arc of 340 degrees counter-clockwise back to (1, 0). Its three vertices
// turn clockwise, the outline counter-clockwise; mirrored in y (sign -1), the other way round.
t_polygon notched_disc(double sign) {
    const double c10 = std::cos(k_pi / 18), s10 = std::sin(k_pi / 18);
    const double c20 = std::cos(k_pi / 9), s20 = std::sin(k_pi / 9);
    t_polygon p = make_polygon({{1, 0}, {0.9 * c10, sign * 0.9 * s10}, {c20, sign * s20}});
    make_arc(p, 2, 0, 0, sign > 0 ? 0 : 1);
    return p;
}
// The sector of 340 degrees and the quadrilateral from the centre through the notch.
double notched_disc_area() {
    const double c10 = std::cos(k_pi / 18), s10 = std::sin(k_pi / 18);
    const double c20 = std::cos(k_pi / 9), s20 = std::sin(k_pi / 9);
    const double notch_x = 0.9 * c10, notch_y = 0.9 * s10;
    return k_pi * 340.0 / 360.0 + 0.5 * ((1.0 * notch_y - 0.0) + (notch_x * s20 - c20 * notch_y));
}

void PrintTo(const t_arc_turn_case& c, std::ostream* out) { *out << c.name; }

class OutlineTurn : public testing::TestWithParam<t_arc_turn_case> {};

TEST_P(OutlineTurn, CountsItsArcs) {
    const t_arc_turn_case& c = GetParam();
    const t_polygon outline = c.outline();
    ASSERT_NEAR(std::fabs(polygon_area(outline)), c.area, 1e-9);
    EXPECT_EQ(outline.is_clockwise(1e-9), c.clockwise);

    t_polygon ccw = outline;
    ccw.make_counterclockwise(1e-9);
    expect_arcs_consistent(ccw, c.name);
    EXPECT_NEAR(polygon_area(ccw), c.area, 1e-9) << "the outline turns clockwise after make_counterclockwise";
    EXPECT_FALSE(ccw.is_clockwise(1e-9));
    EXPECT_EQ(ccw.equals(outline, 1e-9), !c.clockwise) << "a counter-clockwise outline is left as it was";
}

const t_arc_turn_case k_arc_turn_cases[] = {
    {"disc_of_two_arcs_counterclockwise", [] { return two_vertex_outline(0, 0); }, false, k_pi},
    {"disc_of_two_arcs_clockwise", [] { return two_vertex_outline(1, 1); }, true, k_pi},
    {"half_disc_arc_and_chord_counterclockwise", [] { return two_vertex_outline(0, -1); }, false, k_pi / 2},
    {"half_disc_arc_and_chord_clockwise", [] { return two_vertex_outline(1, -1); }, true, k_pi / 2},
    {"vertices_clockwise_arc_counterclockwise", roof_under_an_arc, false, k_pi / 2 - 0.1},
    {"vertices_counterclockwise_arc_clockwise", roof_over_an_arc, true, k_pi / 2 - 0.1},
    {"notch_vertices_clockwise_arc_counterclockwise", [] { return notched_disc(1); }, false, notched_disc_area()},
    {"notch_vertices_counterclockwise_arc_clockwise", [] { return notched_disc(-1); }, true, notched_disc_area()},
};

INSTANTIATE_TEST_SUITE_P(geometry_polygon_operations, OutlineTurn, testing::ValuesIn(k_arc_turn_cases),
                         [](const testing::TestParamInfo<t_arc_turn_case>& info) { return info.param.name; });

TEST(geometry_polygon_operations, make_counterclockwise_reverses_vertices) {
    t_polygon p = make_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    p.make_counterclockwise(1e-9);
    expect_vertices(p, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, "clockwise square");

    t_polygon ccw = unit_square();
    ccw.make_counterclockwise(1e-9);
    expect_vertices(ccw, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "already counter-clockwise");
}

TEST(geometry_polygon_operations, make_counterclockwise_moves_arc_data) {
    // Clockwise outline (0,0) -> (0,2) -> (2,2) -> (2,0); its last edge, (2,0) -> (0,0), is a
    // clockwise arc about (1,0) bulging below.
    t_polygon p = make_polygon({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
    make_arc(p, 3, 1, 0, 1);
    p.edges[3].tag = 7;
    sign_bulges(p);
    const t_arc old_arc = p.edges[3];
    const double old_area = polygon_area(p);
    ASSERT_LT(old_area, 0);

    p.make_counterclockwise(1e-9);
    expect_vertices(p, {{2, 0}, {2, 2}, {0, 2}, {0, 0}}, "reversed");
    // New edge k takes old edge n-2-k: old edge 3 becomes new edge 3 ((0,0) -> (2,0)).
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p.edges[k].is_arc, 0) << "edge " << k;
    const t_arc& e = p.edges[3];
    ASSERT_EQ(e.is_arc, 1);
    EXPECT_EQ(e.direction, 0);
    EXPECT_EQ(e.centre.x, old_arc.centre.x);
    EXPECT_EQ(e.radius, old_arc.radius);
    EXPECT_EQ(e.sweep_angle, old_arc.sweep_angle);
    EXPECT_EQ(e.start_angle, old_arc.end_angle);
    EXPECT_EQ(e.end_angle, old_arc.start_angle);
    EXPECT_EQ(e.start.x, old_arc.end.x);
    EXPECT_EQ(e.end.x, old_arc.start.x);
    EXPECT_EQ(e.tag, 7);
    EXPECT_EQ(e.bulge, -old_arc.bulge);
    EXPECT_NEAR(polygon_area(p), -old_area, 1e-12);
    expect_arcs_consistent(p, "reversed");
}

TEST(geometry_polygon_operations, transforms_keep_arcs_consistent_property) {
    std::mt19937 rng(42);
    for (int i = 0; i < 200; ++i) {
        const std::string name = "seed 42, outline " + std::to_string(i);
        const t_polygon original = random_outline(rng, i % 2 == 1);
        t_polygon signed_original = original;
        sign_bulges(signed_original);
        const double area = polygon_area(original);

        t_polygon rotated = signed_original;
        rotated.rotate({1.5, -2}, 37.0 + i);
        expect_arcs_consistent(rotated, name + " rotated");
        EXPECT_NEAR(polygon_area(rotated), area, 1e-8) << name;

        t_polygon mirrored_x = signed_original;
        mirrored_x.mirror_x();
        expect_arcs_consistent(mirrored_x, name + " mirror_x");
        EXPECT_NEAR(polygon_area(mirrored_x), -area, 1e-8) << name;

        t_polygon mirrored_y = signed_original;
        mirrored_y.mirror_y();
        expect_arcs_consistent(mirrored_y, name + " mirror_y");
        EXPECT_NEAR(polygon_area(mirrored_y), -area, 1e-8) << name;

        // Half the arcs run the long way round, so an outline may turn against its vertex
        // polygon: its turn is the sign of its area, arcs counted, and counter-clockwise it
        // bounds a positive area.
        const bool was_clockwise = original.is_clockwise(1e-9);
        EXPECT_EQ(was_clockwise, area < 0) << name;
        t_polygon ccw = signed_original;
        ccw.make_counterclockwise(1e-9);
        expect_arcs_consistent(ccw, name + " counter-clockwise");
        EXPECT_FALSE(ccw.is_clockwise(1e-9)) << name;
        EXPECT_NEAR(polygon_area(ccw), was_clockwise ? -area : area, 1e-8) << name;
        EXPECT_GT(polygon_area(ccw), 0.0) << name;
        EXPECT_EQ(ccw.equals(signed_original, 1e-9), !was_clockwise) << name;
    }
}

TEST(geometry_polygon_operations, update_arc_geometry_and_update_edges) {
    t_polygon p = make_polygon({{1, 0}, {-1, 0}});
    p.edges[0].is_arc = 1;
    p.edges[0].centre = {0, 0};
    p.edges[0].start = {1, 0};
    p.edges[0].end = {-1, 0};
    p.update_arc_geometry();
    EXPECT_DOUBLE_EQ(p.edges[0].radius, 1);
    EXPECT_DOUBLE_EQ(p.edges[0].start_angle, 0);
    EXPECT_DOUBLE_EQ(p.edges[0].end_angle, 180);
    EXPECT_DOUBLE_EQ(p.edges[0].sweep_angle, 180);
    p.edges[0].direction = 1;
    p.update_arc_geometry();
    EXPECT_DOUBLE_EQ(p.edges[0].sweep_angle, 180);

    // A straight edge with a bulge becomes the arc it describes; an arc gets its bulge.
    t_polygon q = make_polygon({{0, 0}, {2, 0}, {2, 3}});
    q.edges[0].bulge = -1;
    q.edges[1].is_arc = 1;
    q.edges[1].centre = {2, 1.5};
    q.update_edges();
    EXPECT_EQ(q.edges[0].is_arc, 1);
    EXPECT_EQ(q.edges[0].direction, 1);
    EXPECT_NEAR(q.edges[0].centre.x, 1, 1e-12);
    EXPECT_NEAR(q.edges[1].radius, 1.5, 1e-12);
    EXPECT_NEAR(q.edges[1].sweep_angle, 180, 1e-12);
    EXPECT_NEAR(q.edges[1].bulge, 1, 1e-12);
    EXPECT_EQ(q.edges[2].is_arc, 0);
}

TEST(geometry_polygon_operations, remove_degenerate_edges) {
    struct t_case {
        std::string name;
        t_polygon polygon;
        std::vector<t_point> expected;
    };
    t_polygon flat_arc = make_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    flat_arc.edges[0].is_arc = 1;  // an arc of sweep 0 is a straight edge
    flat_arc.edges[0].sweep_angle = 0;
    flat_arc.edges[0].start_angle = 10;
    flat_arc.edges[0].end_angle = 80;
    t_polygon zero_radius = make_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    zero_radius.edges[1].is_arc = 1;
    zero_radius.edges[1].radius = 0;
    zero_radius.edges[1].start_angle = 0;
    zero_radius.edges[1].end_angle = 90;
    zero_radius.edges[1].sweep_angle = 90;
    const std::vector<t_case> cases = {
        {"collinear middle point", make_polygon({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}),
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"vertex repeated", make_polygon({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}),
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"clean outline stays", unit_square(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"flat arc becomes straight", flat_arc, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
        // The cutter runs out to a spike's tip and back, and along a tail to its end and back.
        {"spike out and back keeps its tip", make_polygon({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 7}, {2, 4}, {0, 4}}),
         {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 7}, {2, 4}, {0, 4}}},
        {"tail back over the closing edge keeps its end", make_polygon({{0, 0}, {4, 0}, {0, 4}, {0, 6}}),
         {{0, 0}, {4, 0}, {0, 4}, {0, 6}}},
        {"arc of zero radius drops its vertex", zero_radius, {{0, 0}, {4, 4}, {0, 4}}},
        // A vertex goes by its distance from the chord, not by the triangle's area: on edges
        // 0.001 long a vertex 0.0005 off its chord holds a triangle of twice 5e-7.
        {"vertex far off a short chord stays", make_polygon({{0, 0}, {0.001, 0.0005}, {0.002, 0}, {0.002, 1}, {0, 1}}),
         {{0, 0}, {0.001, 0.0005}, {0.002, 0}, {0.002, 1}, {0, 1}}},
    };
    for (const t_case& c : cases) {
        t_polygon p = c.polygon;
        p.remove_degenerate_edges(1e-6, 1e-6);
        expect_vertices(p, c.expected, c.name);
        for (const t_arc& e : p.edges) {
            EXPECT_EQ(e.is_arc, 0) << c.name;
            EXPECT_EQ(e.bulge, 0.0) << c.name;
        }
    }

    t_polygon negative = upper_half_disc();
    negative.edges[0].radius = -1;
    negative.remove_degenerate_edges(1e-6, 1e-6);
    ASSERT_EQ(negative.count(), 2);
    EXPECT_EQ(negative.edges[0].radius, 1);
}

// The distance from p to the segment a -> b (to a when the segment has no length).
double distance_to_segment(const t_point& a, const t_point& b, const t_point& p) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    double t = length2 > 0.0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * vx - p.x, a.y + t * vy - p.y);
}

// The passes erasing one vertex at a time: the reference the single-walk passes must agree
// with exactly. The third pass keeps, for the vertex it stands on, the vertices it erased after
// it, and erases the next one only when the chord to the one after that keeps every one of
// them within a; at the wrap the run of vertex 0 counts too.
void remove_degenerate_edges_one_at_a_time(t_polygon& p, double a, double b) {
    const auto erase_at = [&p](size_t i) {
        p.vertices.erase(p.vertices.begin() + static_cast<std::ptrdiff_t>(i));
        p.edges.erase(p.edges.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (size_t i = 0; i < p.vertices.size();) {
        t_arc& e = p.edges[i];
        if (e.is_arc) {
            if (std::fabs(e.start_angle - e.end_angle) <= a || std::fabs(e.sweep_angle - 360.0) <= b ||
                std::fabs(e.sweep_angle) <= b) {
                t_arc s;
                s.tag = e.tag;
                s.start = e.start;
                s.end = e.end;
                e = s;
            } else if (std::fabs(e.radius) <= a) {
                erase_at(i);
                continue;
            }
        }
        ++i;
    }
    for (size_t i = 0; i < p.vertices.size();) {
        t_arc& e = p.edges[i];
        if (e.is_arc) {
            e.radius = std::fabs(e.radius);
        } else {
            const t_vertex& v = p.vertices[i];
            const t_vertex& w = p.vertices[(i + 1) % p.vertices.size()];
            if (std::hypot(v.x - w.x, v.y - w.y) <= a) {
                erase_at(i);
                continue;
            }
        }
        ++i;
    }
    std::vector<t_point> erased, erased_by_first;
    for (size_t i = 0; i < p.vertices.size();) {
        const size_t n = p.vertices.size();
        const size_t i1 = (i + 1) % n, i2 = (i + 2) % n;
        if (!p.edges[i].is_arc && !p.edges[i1].is_arc) {
            const t_point p0 = p.vertices[i].point(), p1 = p.vertices[i1].point(), p2 = p.vertices[i2].point();
            const bool turns_back = (p1.x - p0.x) * (p2.x - p1.x) + (p1.y - p0.y) * (p2.y - p1.y) < 0.0;
            bool near = !turns_back && distance_to_segment(p0, p2, p1) <= a;
            for (const t_point& q : erased) near = near && distance_to_segment(p0, p2, q) <= a;
            if (i1 == 0)
                for (const t_point& q : erased_by_first) near = near && distance_to_segment(p0, p2, q) <= a;
            if (near) {
                erased.push_back(p1);
                erase_at(i1);
                continue;
            }
        }
        if (i == 0) erased_by_first = erased;
        erased.clear();
        ++i;
    }
}

// A vertex goes only where the chord that replaces it keeps within the tolerance of it and of
// every vertex dropped before it on that chord; the tolerance is one a binary fraction holds
// exactly, so that "exactly one tolerance off" is exact.
TEST(geometry_polygon_operations, remove_degenerate_edges_keeps_the_chord_within_the_tolerance) {
    const double t = std::ldexp(1.0, -20);
    struct t_case {
        const char* name;
        t_polygon polygon;
        std::vector<t_point> expected;
    };
    const t_case cases[] = {
        {"a tooth a tolerance high on a long base goes", make_polygon({{0, 0}, {5, t}, {10, 0}, {10, 4}, {0, 4}}),
         {{0, 0}, {10, 0}, {10, 4}, {0, 4}}},
        {"a tooth two tolerances high stays", make_polygon({{0, 0}, {5, 2 * t}, {10, 0}, {10, 4}, {0, 4}}),
         {{0, 0}, {5, 2 * t}, {10, 0}, {10, 4}, {0, 4}}},
        {"a notch a tolerance deep goes", make_polygon({{0, 0}, {5, -t}, {10, 0}, {10, 4}, {0, 4}}),
         {{0, 0}, {10, 0}, {10, 4}, {0, 4}}},
        // (2, 0) lies 0.8 of a tolerance from the chord (0, 0) -> (3, -1.2 t), but (1, 0.9 t),
        // dropped before it, 1.3 tolerances: (2, 0) stays.
        {"the chord keeps every vertex dropped before", make_polygon({{0, 0}, {1, 0.9 * t}, {2, 0}, {3, -1.2 * t}, {3, 5}, {0, 5}}),
         {{0, 0}, {2, 0}, {3, -1.2 * t}, {3, 5}, {0, 5}}},
        // The run across vertex 0: the chord that replaces vertex 0 must keep the vertices
        // dropped after it too.
        // (1, 0) lies 0.6 of a tolerance from the chord (-1, -1.2 t) -> (3, 0) that would replace
        // it, but (2, 0.9 t), dropped after it, 1.2 tolerances: (1, 0) stays.
        {"the wrap keeps the first vertex's run", make_polygon({{1, 0}, {2, 0.9 * t}, {3, 0}, {3, 5}, {-1, 5}, {-1, -1.2 * t}}),
         {{1, 0}, {3, 0}, {3, 5}, {-1, 5}, {-1, -1.2 * t}}},
    };
    for (const t_case& c : cases) {
        t_polygon p = c.polygon;
        p.remove_degenerate_edges(t, t);
        expect_vertices(p, c.expected, c.name, 0.0);
    }
}

// Outlines drawn as dense polylines (a circle of n straight edges, as a CAD program writes a
// circle or a spline): every vertex the clean-up drops lies within the tolerance of the edge of
// the outline it leaves that replaces it, whatever the edges' length. The vertices' tags tell
// which kept edge replaced which.
TEST(geometry_polygon_operations, remove_degenerate_edges_keeps_dense_polylines_within_the_tolerance) {
    struct t_case {
        int n;
        double radius, tol;
    };
    const t_case cases[] = {{10000, 1, 1e-6},  {10000, 10, 1e-6}, {10000, 50, 1e-6}, {1000, 1, 1e-6},
                            {10000, 1, 1.1e-8}, {1000, 0.01, 1e-6}, {4000, 200, 1e-3}};
    for (const t_case& c : cases) {
        for (const double turn : {0.0, 0.37}) {
            t_polygon p(c.n);
            for (int k = 0; k < c.n; ++k) {
                const double angle = 2.0 * 3.141592653589793 * (k + turn) / c.n;
                p.vertices[static_cast<size_t>(k)] = {c.radius + c.radius * std::cos(angle),
                                                      c.radius + c.radius * std::sin(angle), k};
            }
            p.update_edges();
            const t_polygon original = p;
            p.remove_degenerate_edges(c.tol, c.tol);
            const std::string name = std::to_string(c.n) + "-gon of radius " + std::to_string(c.radius) +
                                     " at " + std::to_string(c.tol) + ", turned " + std::to_string(turn);
            ASSERT_GE(p.count(), 3) << name;
            double worst = 0.0;
            for (size_t i = 0; i < p.vertices.size(); ++i) {
                const t_vertex& from = p.vertices[i];
                const t_vertex& to = p.vertices[(i + 1) % p.vertices.size()];
                for (int32_t k = (from.tag + 1) % c.n; k != to.tag; k = (k + 1) % c.n) {
                    const t_point q = original.vertices[static_cast<size_t>(k)].point();
                    worst = std::max(worst, distance_to_segment(from.point(), to.point(), q));
                }
            }
            EXPECT_LE(worst, c.tol * (1.0 + 1e-9)) << name;
        }
    }
}

// A chord may pass the vertices it drops by one room on its right (where a counter-clockwise
// outline bulged out: the chord lies inside it) and another on its left (inside the outline's
// turn: the chord lies outside). Rooms a binary fraction holds exactly, as above; the dense
// circles are written to six decimals, whose rounding turns some neighbours slightly inward.
TEST(geometry_polygon_operations, remove_degenerate_edges_keeps_each_side_within_its_room) {
    const double t = std::ldexp(1.0, -20);
    const t_chord_room room{t, 4 * t};
    struct t_case {
        const char* name;
        t_polygon polygon;
        std::vector<t_point> expected;
    };
    const t_case cases[] = {
        {"a tooth out one right room goes", make_polygon({{0, 0}, {5, -t}, {10, 0}, {10, 4}, {0, 4}}),
         {{0, 0}, {10, 0}, {10, 4}, {0, 4}}},
        {"a tooth out two right rooms stays", make_polygon({{0, 0}, {5, -2 * t}, {10, 0}, {10, 4}, {0, 4}}),
         {{0, 0}, {5, -2 * t}, {10, 0}, {10, 4}, {0, 4}}},
        {"a notch in three right rooms goes", make_polygon({{0, 0}, {5, 3 * t}, {10, 0}, {10, 4}, {0, 4}}),
         {{0, 0}, {10, 0}, {10, 4}, {0, 4}}},
        {"a notch in five right rooms stays", make_polygon({{0, 0}, {5, 5 * t}, {10, 0}, {10, 4}, {0, 4}}),
         {{0, 0}, {5, 5 * t}, {10, 0}, {10, 4}, {0, 4}}},
        // (2, 0) lies 0.4 t right of the chord (0, 0) -> (3, 0.6 t), but (1, -0.9 t), dropped
        // before it, 1.1 t: (2, 0) stays.
        {"the chord keeps every vertex dropped before on its side", make_polygon({{0, 0}, {1, -0.9 * t}, {2, 0}, {3, 0.6 * t}, {3, 5}, {0, 5}}),
         {{0, 0}, {2, 0}, {3, 0.6 * t}, {3, 5}, {0, 5}}},
    };
    for (const t_case& c : cases) {
        t_polygon p = c.polygon;
        p.remove_degenerate_edges(t, t, room);
        expect_vertices(p, c.expected, c.name, 0.0);
    }

    for (const double radius : {1.0, 5.0}) {
        const int n = 10000;
        const double tol = 1e-6;
        const t_chord_room dense_room{tol / 4, tol};
        t_polygon p(n);
        for (int k = 0; k < n; ++k) {
            const double angle = 2.0 * 3.141592653589793 * (k + 0.25) / n;
            p.vertices[static_cast<size_t>(k)] = {std::round((radius + radius * std::cos(angle)) * 1e6) / 1e6,
                                                  std::round((radius + radius * std::sin(angle)) * 1e6) / 1e6, k};
        }
        p.update_edges();
        const t_polygon original = p;
        p.remove_degenerate_edges(tol, tol, dense_room);
        ASSERT_GE(p.count(), 3);
        EXPECT_LT(p.count(), n) << "radius " << radius;
        double right = 0.0, left = 0.0;
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            const t_point from = p.vertices[i].point();
            const t_point to = p.vertices[(i + 1) % p.vertices.size()].point();
            const double length = std::hypot(to.x - from.x, to.y - from.y);
            for (int32_t k = (p.vertices[i].tag + 1) % n; k != p.vertices[(i + 1) % p.vertices.size()].tag; k = (k + 1) % n) {
                const t_point q = original.vertices[static_cast<size_t>(k)].point();
                const double side = ((to.x - from.x) * (q.y - from.y) - (to.y - from.y) * (q.x - from.x)) / length;
                (side < 0.0 ? right : left) = std::max(side < 0.0 ? right : left, distance_to_segment(from, to, q));
            }
        }
        EXPECT_LE(right, dense_room.right * (1.0 + 1e-9)) << "radius " << radius;
        EXPECT_LE(left, dense_room.left * (1.0 + 1e-9)) << "radius " << radius;
    }
}

// Random outlines full of what the passes drop: repeated vertices, collinear runs (also across
// the first vertex), flat and zero-radius arcs, and outlines that shrink to two, one or no
// vertices. Every vertex and edge field must come out as the one-at-a-time passes leave it.
TEST(geometry_polygon_operations, remove_degenerate_edges_agrees_with_erasing_one_at_a_time) {
    std::mt19937 random(4811);
    std::uniform_int_distribution<int> size(0, 12);
    std::uniform_int_distribution<int> grid(0, 3);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int round = 0; round < 20000; ++round) {
        const int n = size(random);
        t_polygon p(n);
        for (int i = 0; i < n; ++i) {
            p.vertices[static_cast<size_t>(i)].x = grid(random);
            p.vertices[static_cast<size_t>(i)].y = grid(random) == 0 ? 0.0 : grid(random);
            p.vertices[static_cast<size_t>(i)].tag = i;
        }
        p.update_edges();
        for (int i = 0; i < n; ++i) {
            t_arc& e = p.edges[static_cast<size_t>(i)];
            e.tag = 100 + i;
            const int k = kind(random);
            if (k < 6) continue;
            e.is_arc = 1;
            e.centre = {grid(random) + 0.5, grid(random) - 0.5};
            e.radius = k == 6 ? 0.0 : (k == 7 ? -1.5 : 2.0);
            e.start_angle = 10.0 * grid(random);
            e.end_angle = k == 8 ? e.start_angle : e.start_angle + 45.0;
            e.sweep_angle = k == 9 ? 360.0 : 45.0;
        }
        t_polygon expected = p;
        remove_degenerate_edges_one_at_a_time(expected, 1e-6, 1e-6);
        p.remove_degenerate_edges(1e-6, 1e-6);
        ASSERT_EQ(p.vertices.size(), expected.vertices.size()) << "round " << round;
        ASSERT_EQ(p.edges.size(), expected.edges.size()) << "round " << round;
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            ASSERT_EQ(p.vertices[i].tag, expected.vertices[i].tag) << "round " << round << ", vertex " << i;
            ASSERT_EQ(p.vertices[i].x, expected.vertices[i].x) << "round " << round;
            ASSERT_EQ(p.vertices[i].y, expected.vertices[i].y) << "round " << round;
            const t_arc& e = p.edges[i];
            const t_arc& f = expected.edges[i];
            ASSERT_EQ(e.tag, f.tag) << "round " << round << ", edge " << i;
            ASSERT_EQ(e.is_arc, f.is_arc) << "round " << round;
            ASSERT_EQ(e.radius, f.radius) << "round " << round;
            ASSERT_EQ(e.start_angle, f.start_angle) << "round " << round;
            ASSERT_EQ(e.sweep_angle, f.sweep_angle) << "round " << round;
        }
    }
}

TEST(geometry_polygon_operations, contains_point_and_vertices_inside) {
    const t_polygon square = unit_square();
    EXPECT_TRUE(square.contains_point(0.5, 0.5));
    EXPECT_FALSE(square.contains_point(1.5, 0.5));
    EXPECT_FALSE(square.contains_point({-0.1, 0.5}));
    const t_polygon u = make_polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3},
                                      {0, 3}});
    EXPECT_FALSE(u.contains_point(1.5, 2)) << "inside the U's gap";
    EXPECT_TRUE(u.contains_point(0.5, 2));
    EXPECT_FALSE(t_polygon{}.contains_point(0, 0));

    const t_polygon inner = make_polygon({{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}});
    EXPECT_TRUE(inner.vertices_inside(square));
    EXPECT_FALSE(square.vertices_inside(inner));
    EXPECT_TRUE(t_polygon{}.vertices_inside(square));
    EXPECT_FALSE(inner.vertices_inside(t_polygon{}));
}

TEST(geometry_polygon_operations, shape_is_inside) {
    struct t_case {
        std::string name;
        t_shape inner;
        t_shape outer;
        bool inside;
    };
    const t_shape big_square = rectangle_shape(0, 0, 10, 10);
    const std::vector<t_case> cases = {
        {"circle in circle", circle_shape(5, 5, 1), circle_shape(5.5, 5, 2), true},
        {"circle crossing circle", circle_shape(5, 5, 1), circle_shape(6.5, 5, 2), false},
        {"circle touching inside within tolerance", circle_shape(1, 0, 1), circle_shape(0, 0, 2),
         true},
        {"circle in square", circle_shape(5, 5, 2), big_square, true},
        {"circle crossing the square's edge", circle_shape(1, 5, 2), big_square, false},
        {"circle outside the square", circle_shape(20, 5, 2), big_square, false},
        {"square in circle", rectangle_shape(-1, -1, 2, 2), circle_shape(0, 0, 2), true},
        {"square corners outside circle", rectangle_shape(-1, -1, 2, 2), circle_shape(0, 0, 1.2),
         false},
        {"square in square", rectangle_shape(2, 2, 1, 1), big_square, true},
        {"square around square", big_square, rectangle_shape(2, 2, 1, 1), false},
        {"empty in square", t_shape{}, big_square, false},
        {"square in empty", big_square, t_shape{}, false},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(c.inner.is_inside(c.outer, 1e-7), c.inside) << c.name;
    }
}

TEST(geometry_polygon_operations, is_axis_parallel_rectangle) {
    struct t_case {
        std::string name;
        t_polygon polygon;
        bool rectangle;
    };
    t_polygon with_arc = make_polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    make_arc(with_arc, 1, 2, 0.5, 0);
    const std::vector<t_case> cases = {
        {"starting horizontally", make_polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}), true},
        {"starting vertically", make_polygon({{0, 0}, {0, 1}, {2, 1}, {2, 0}}), true},
        {"rhombus", make_polygon({{0, 0}, {2, 1}, {0, 2}, {-2, 1}}), false},
        {"with an arc", with_arc, false},
        {"triangle", make_polygon({{0, 0}, {2, 0}, {2, 1}}), false},
        {"rotated square", make_polygon({{1, 0}, {2, 1}, {1, 2}, {0, 1}}), false},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(is_axis_parallel_rectangle(c.polygon, 1e-6), c.rectangle) << c.name;
    }
}

struct t_split_case {
    std::string name;
    t_point start, end;
    uint8_t direction;
    std::vector<t_point> split_points;  // in order, between start and end
};

TEST(geometry_polygon_operations, split_arcs_at_extremes) {
    const std::vector<t_split_case> cases = {
        {"ccw quarter ending at the centre's x", {1, 0}, {0, 1}, 0, {}},
        {"ccw half circle over the top", {1, 0}, {-1, 0}, 0, {{0, 1}}},
        {"cw half circle under the bottom", {1, 0}, {-1, 0}, 1, {{0, -1}}},
        {"cw long way round on the right", {0.6, -0.8}, {0.6, 0.8}, 1, {{0, -1}, {0, 1}}},
        {"ccw short way on the right", {0.6, -0.8}, {0.6, 0.8}, 0, {}},
        {"ccw long way round on the left", {-0.6, -0.8}, {-0.6, 0.8}, 0, {{0, -1}, {0, 1}}},
    };
    std::vector<t_point> points;
    std::vector<t_arc> edges;
    for (const t_split_case& c : cases) {
        // The arc edge from start to end, closed by a straight edge back.
        t_polygon p = make_polygon({c.start, c.end});
        make_arc(p, 0, 0, 0, c.direction);
        int count = -1;
        const int bound = count_split_vertices(p, count, 1e-9);
        EXPECT_EQ(bound, count) << c.name;
        EXPECT_EQ(count, static_cast<int>(2 + c.split_points.size())) << c.name;

        const int written = split_arcs_at_extremes(p, points, edges, 1e-9);
        ASSERT_EQ(written, static_cast<int>(2 + c.split_points.size())) << c.name;
        ASSERT_EQ(points.size(), edges.size()) << c.name;
        EXPECT_NEAR(points[0].x, c.start.x, 1e-12) << c.name;
        for (size_t k = 0; k < c.split_points.size(); ++k) {
            EXPECT_NEAR(points[1 + k].x, c.split_points[k].x, 1e-12) << c.name;
            EXPECT_NEAR(points[1 + k].y, c.split_points[k].y, 1e-12) << c.name;
        }
        for (int k = 0; k < written - 1; ++k) {
            const t_arc& piece = edges[k];
            EXPECT_EQ(piece.is_arc, 1) << c.name;
            EXPECT_EQ(piece.direction, c.direction) << c.name;
            EXPECT_NEAR(piece.radius, 1, 1e-12) << c.name;
            EXPECT_NEAR(piece.start.x, points[k].x, 1e-12) << c.name;
            EXPECT_NEAR(piece.end.y, points[k + 1].y, 1e-12) << c.name;
        }
        EXPECT_EQ(edges.back().is_arc, 0) << c.name;
    }
}

// Near the circle's bottom or top a short arc's ends lie at nearly one height: within a coarse
// tolerance of it (as on an outline drawn as many short arcs). Taken the long way round, such an
// arc would add the whole circle once more to the outline. Which way an arc runs is read from
// the side of its chord the centre lies on, whatever the tolerance.
TEST(geometry_polygon_operations, a_short_arc_level_within_the_tolerance_is_not_taken_the_long_way) {
    struct t_case {
        const char* name;
        double from, to;  // degrees on the unit circle
        uint8_t direction;
        size_t splits;
    };
    const std::vector<t_case> cases = {
        {"ccw short, left of the bottom", 265, 268, 0, 0},  {"cw short, left of the bottom", 268, 265, 1, 0},
        {"ccw short, right of the bottom", 272, 275, 0, 0}, {"cw short, right of the bottom", 275, 272, 1, 0},
        {"ccw short, right of the top", 85, 88, 0, 0},      {"cw short, left of the top", 95, 92, 1, 0},
        {"cw long, left of the bottom", 265, 268, 1, 2},    {"ccw long, right of the top", 88, 85, 0, 2},
    };
    const double k_degrees = 3.141592653589793 / 180.0;
    std::vector<t_point> points;
    std::vector<t_arc> edges;
    for (const double tol : {1e-9, 1e-2}) {
        for (const t_case& c : cases) {
            const t_point a{std::cos(c.from * k_degrees), std::sin(c.from * k_degrees)};
            const t_point b{std::cos(c.to * k_degrees), std::sin(c.to * k_degrees)};
            t_polygon p = make_polygon({a, b});
            make_arc(p, 0, 0, 0, c.direction);
            int count = -1;
            count_split_vertices(p, count, tol);
            const int written = split_arcs_at_extremes(p, points, edges, tol);
            const std::string name = std::string(c.name) + " at tolerance " + std::to_string(tol);
            EXPECT_EQ(written, static_cast<int>(2 + c.splits)) << name;
            EXPECT_EQ(count, written) << name;
        }
    }
}

// An arc whose end lies within the tolerance of its centre's x (at the circle's top or
// bottom) on the other end's side is neither across the centre's x nor beside it; it is still
// split where it runs round past the opposite extreme. The tolerance is one a binary fraction
// holds exactly, so that an end exactly one tolerance off is exact. Judged by following each
// piece along its circle: its height never turns.
struct t_centre_end_case {
    const char* name;
    t_point start, end;
    uint8_t direction;
    std::vector<t_point> cuts;
};

void PrintTo(const t_centre_end_case& c, std::ostream* out) { *out << c.name; }

class arc_end_at_the_centre : public ::testing::TestWithParam<t_centre_end_case> {};

constexpr double k_centre_tol = 0.00000095367431640625;  // 2^-20

// On the unit circle about the origin, x across from the top or the bottom.
t_point top_at(double x) { return {x, std::sqrt(1.0 - x * x)}; }
t_point bottom_at(double x) { return {x, -std::sqrt(1.0 - x * x)}; }

TEST_P(arc_end_at_the_centre, is_split_where_it_passes_the_opposite_extreme) {
    const t_centre_end_case& c = GetParam();
    t_polygon p = make_polygon({c.start, c.end});
    make_arc(p, 0, 0, 0, c.direction);
    int count = -1;
    count_split_vertices(p, count, k_centre_tol);
    std::vector<t_point> points;
    std::vector<t_arc> edges;
    const int written = split_arcs_at_extremes(p, points, edges, k_centre_tol);
    EXPECT_LE(written, count);
    ASSERT_EQ(written, static_cast<int>(2 + c.cuts.size()));
    for (size_t k = 0; k < c.cuts.size(); ++k) {
        EXPECT_NEAR(points[1 + k].x, c.cuts[k].x, 1e-12) << "cut " << k;
        EXPECT_NEAR(points[1 + k].y, c.cuts[k].y, 1e-12) << "cut " << k;
    }
    for (int k = 0; k + 1 < written; ++k) {
        const t_arc& piece = edges[static_cast<size_t>(k)];
        const double from = std::atan2(piece.start.y, piece.start.x);
        double sweep = std::atan2(piece.end.y, piece.end.x) - from;
        if (piece.direction == 1) sweep = -sweep;
        while (sweep < 0.0) sweep += 2.0 * 3.141592653589793;
        const double sign = piece.direction == 0 ? 1.0 : -1.0;
        const double rise = piece.end.y - piece.start.y;
        double previous = piece.start.y;
        for (int step = 1; step <= 256; ++step) {
            const double y = std::sin(from + sign * sweep * step / 256.0);
            EXPECT_GE((y - previous) * (rise >= 0.0 ? 1.0 : -1.0), -1e-12) << "piece " << k << " turns at step " << step;
            previous = y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    geometry_polygon_operations, arc_end_at_the_centre,
    ::testing::Values(
        t_centre_end_case{"ccw_from_a_tolerance_right_of_the_top_round_to_the_right", top_at(k_centre_tol), {0.8, 0.6}, 0, {{0, -1}}},
        t_centre_end_case{"ccw_from_the_top_round_to_the_right", {0, 1}, {0.8, 0.6}, 0, {{0, -1}}},
        t_centre_end_case{"ccw_from_a_tolerance_left_of_the_top_round_to_the_right", top_at(-k_centre_tol), {0.8, 0.6}, 0, {{0, -1}}},
        t_centre_end_case{"ccw_from_two_tolerances_right_of_the_top_round_to_the_right", top_at(2 * k_centre_tol), {0.8, 0.6}, 0,
                          {{0, 1}, {0, -1}}},
        t_centre_end_case{"cw_from_the_left_round_into_a_tolerance_left_of_the_bottom", {-0.8, -0.6}, bottom_at(-k_centre_tol), 1,
                          {{0, 1}}},
        t_centre_end_case{"ccw_from_a_tolerance_left_of_the_bottom_round_to_the_left", bottom_at(-k_centre_tol), {-0.8, 0.6}, 0,
                          {{0, 1}}},
        t_centre_end_case{"ccw_into_a_tolerance_right_of_the_top_from_the_left", {-0.8, -0.6}, top_at(k_centre_tol), 0, {{0, -1}}},
        t_centre_end_case{"cw_from_the_top_to_the_right_stays_whole", {0, 1}, {0.8, 0.6}, 1, {}},
        t_centre_end_case{"ccw_from_a_tolerance_right_of_the_top_to_the_left_is_cut_at_the_top", top_at(k_centre_tol),
                          {-0.8, 0.6}, 0, {{0, 1}}}),
    [](const ::testing::TestParamInfo<t_centre_end_case>& info) { return std::string(info.param.name); });

TEST(geometry_polygon_operations, split_pieces_are_monotone_in_y_property) {
    std::mt19937 rng(42);
    std::vector<t_point> points;
    std::vector<t_arc> edges;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "seed 42, outline " + std::to_string(i);
        const t_polygon p = random_outline(rng, i % 3 == 0);
        int bound = 0;
        count_split_vertices(p, bound, 1e-9);
        const int written = split_arcs_at_extremes(p, points, edges, 1e-9);
        EXPECT_LE(written, bound) << name;
        ASSERT_EQ(points.size(), edges.size()) << name;
        for (int k = 0; k < written; ++k) {
            t_arc piece = edges[k];
            const t_point& to = points[(k + 1) % written];
            EXPECT_NEAR(piece.start.x, points[k].x, 1e-9) << name;
            EXPECT_NEAR(piece.end.x, to.x, 1e-9) << name;
            EXPECT_NEAR(piece.end.y, to.y, 1e-9) << name;
            if (!piece.is_arc) continue;
            // Neither the top (90) nor the bottom (270) of the circle lies strictly inside.
            piece.update_angles();
            const double s = piece.start_angle, sweep = piece.sweep_angle;
            for (double extreme : {90.0, 270.0}) {
                double advance = piece.direction == 0 ? extreme - s : s - extreme;
                advance = std::fmod(advance + 720.0, 360.0);
                const bool strictly_inside = advance > 1e-6 && advance < sweep - 1e-6;
                EXPECT_FALSE(strictly_inside) << name << " piece " << k << " passes "
                                              << extreme;
            }
        }
    }
}

TEST(geometry_polygon_operations, builders) {
    t_polygon rectangle;
    rectangle.set_rectangle(t_rectangle_record{10, 20, 1, 2});
    expect_vertices(rectangle, {{1, 2}, {11, 2}, {11, 22}, {1, 22}}, "rectangle");

    t_polygon regular;
    regular.area = 5;
    regular.construct_regular(4, 2, 45);
    const double h = std::sqrt(2.0);
    expect_vertices(regular, {{h, h}, {-h, h}, {-h, -h}, {h, -h}}, "regular", 1e-12);
    EXPECT_EQ(regular.area, 0);
    EXPECT_EQ(regular.min_x, 1.79769e307);

    t_polygon l_shape;
    l_shape.set_l_shape(0, 10, 100, 50, 30, 20);
    expect_vertices(l_shape, {{0, 10}, {100, 10}, {100, 40}, {70, 40}, {70, 60}, {0, 60}},
                    "L shape");
    EXPECT_NEAR(polygon_area(l_shape), 100 * 50 - 30 * 20, 1e-9);

    t_polygon j_shape;
    j_shape.set_j_shape(0, 10, 100, 50, 30, 20);
    expect_vertices(j_shape, {{0, 10}, {-100, 10}, {-100, 40}, {-70, 40}, {-70, 60}, {0, 60}},
                    "J shape");
    EXPECT_NEAR(polygon_area(j_shape), -(100 * 50 - 30 * 20), 1e-9);
    for (const t_arc& e : j_shape.edges) EXPECT_EQ(e.is_arc, 0);
}

}  // namespace

// ---- arcs whose end vertex misses their circle ----

namespace {

namespace bg = boost::geometry;
using t_bg_point = bg::model::d2::point_xy<double>;
using t_bg_polygon = bg::model::polygon<t_bg_point>;

struct t_missed_end_case {
    const char* name;
    double miss;     // how much farther the end vertex lies from the centre than the start
    bool clockwise;  // the arc bites into a block instead of rounding its corner
};

void PrintTo(const t_missed_end_case& c, std::ostream* out) { *out << c.name; }

// The record: edge `arc` runs about `centre` from vertex `arc`, on its circle, to the next
// vertex, `miss` off that circle at an angle off the circle's axes.
struct t_missed_end_record {
    t_polygon polygon;
    size_t arc = 0;
    t_point centre;
    double radius = 0.0;
};

t_point at_angle(const t_point& c, double r, double degrees) {
    return {c.x + r * std::cos(degrees * k_degrees_to_radians), c.y + r * std::sin(degrees * k_degrees_to_radians)};
}

t_missed_end_record missed_end_record(const t_missed_end_case& c) {
    t_missed_end_record record;
    if (!c.clockwise) {
        // A block whose corner turns counter-clockwise about (50, 50) from -30 to 60 degrees.
        record.centre = {50, 50};
        record.radius = 40;
        const t_point s = at_angle(record.centre, 40, -30), e = at_angle(record.centre, 40 + c.miss, 60);
        record.polygon = make_polygon({s, e, {0, e.y}, {0, 0}, {s.x, 0}});
        record.arc = 0;
    } else {
        // A block bitten by a clockwise arc about (90, 60) from 270 to 200 degrees.
        record.centre = {90, 60};
        record.radius = 30;
        const t_point e = at_angle(record.centre, 30 + c.miss, 200);
        record.polygon = make_polygon({{0, 0}, {90, 0}, {90, 30}, e, {e.x, 60}, {0, 60}});
        record.arc = 2;
    }
    make_arc(record.polygon, record.arc, record.centre.x, record.centre.y, c.clockwise ? 1 : 0);
    record.polygon.update_bounding_box();
    return record;
}

// The outline as it is cut, from the record's numbers alone: along the circle through the arc's
// start vertex to the direction of its end vertex (atan2), straight on to the end vertex, then
// the straight edges; arcs in chords of 1e-4 degrees.
t_bg_polygon outline_as_cut(const t_missed_end_record& record, bool clockwise) {
    t_bg_polygon out;
    const size_t n = record.polygon.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_vertex& v = record.polygon.vertices[i];
        out.outer().push_back({v.x, v.y});
        if (i != record.arc) continue;
        const t_vertex& e = record.polygon.vertices[(i + 1) % n];
        const t_point& c = record.centre;
        const double from = std::atan2(v.y - c.y, v.x - c.x), to = std::atan2(e.y - c.y, e.x - c.x);
        double sweep = clockwise ? from - to : to - from;
        while (sweep <= 0) sweep += 2 * k_pi;
        for (int k = 1; k <= 100000; ++k) {
            const double a = from + (clockwise ? -sweep : sweep) * k / 100000;
            out.outer().push_back({c.x + record.radius * std::cos(a), c.y + record.radius * std::sin(a)});
        }
    }
    bg::correct(out);
    return out;
}

class missed_end : public ::testing::TestWithParam<t_missed_end_case> {};

TEST_P(missed_end, the_split_outline_ends_every_arc_on_its_vertex_and_keeps_the_area_and_box) {
    const t_missed_end_case& c = GetParam();
    const t_missed_end_record record = missed_end_record(c);
    const t_bg_polygon expected = outline_as_cut(record, c.clockwise);
    const double expected_area = bg::area(expected);
    const auto box = bg::return_envelope<bg::model::box<t_bg_point>>(expected);

    // The record itself, as every consumer takes it: area and box of the outline as cut.
    EXPECT_NEAR(std::fabs(polygon_area(record.polygon)), expected_area, 1e-6 * expected_area);
    // The same outline numbered from the vertex after the arc: the arc is the last edge and runs
    // toward vertex 0.
    t_polygon renumbered = record.polygon;
    const auto shift = static_cast<std::ptrdiff_t>(record.arc + 1);
    std::rotate(renumbered.vertices.begin(), renumbered.vertices.begin() + shift, renumbered.vertices.end());
    std::rotate(renumbered.edges.begin(), renumbered.edges.begin() + shift, renumbered.edges.end());
    ASSERT_EQ(renumbered.edges.back().is_arc, 1);
    EXPECT_NEAR(std::fabs(polygon_area(renumbered)), expected_area, 1e-6 * expected_area) << "the arc as the last edge";
    EXPECT_NEAR(record.polygon.min_x, box.min_corner().x(), 1e-6);
    EXPECT_NEAR(record.polygon.max_x, box.max_corner().x(), 1e-6);
    EXPECT_NEAR(record.polygon.min_y, box.min_corner().y(), 1e-6);
    EXPECT_NEAR(record.polygon.max_y, box.max_corner().y(), 1e-6);

    t_polygon split = record.polygon;
    EXPECT_EQ(split_arcs_that_miss_their_end(split), 1);
    ASSERT_EQ(split.count(), record.polygon.count() + 1);
    const size_t n = split.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_arc& e = split.edges[i];
        if (!e.is_arc) continue;
        const t_vertex& a = split.vertices[i];
        const t_vertex& b = split.vertices[(i + 1) % n];
        EXPECT_NEAR(std::hypot(b.x - e.centre.x, b.y - e.centre.y), std::hypot(a.x - e.centre.x, a.y - e.centre.y),
                    1e-9)
            << "arc " << i << " reaches its end vertex";
        EXPECT_NEAR(e.radius, record.radius, 1e-9);
    }
    // The new vertex stands on the circle toward the record's end vertex, which follows it.
    const t_vertex& on_circle = split.vertices[record.arc + 1];
    const t_vertex& end = split.vertices[record.arc + 2];
    const t_point& centre = record.centre;
    EXPECT_NEAR(std::hypot(on_circle.x - centre.x, on_circle.y - centre.y), record.radius, 1e-9);
    EXPECT_NEAR((on_circle.x - centre.x) * (end.y - centre.y) - (on_circle.y - centre.y) * (end.x - centre.x), 0.0,
                1e-9);
    EXPECT_EQ(split.edges[record.arc + 1].is_arc, 0);
    EXPECT_NEAR(std::fabs(polygon_area(split)), expected_area, 1e-6 * expected_area);
    // A second pass finds nothing left to split.
    EXPECT_EQ(split_arcs_that_miss_their_end(split), 0);
}

INSTANTIATE_TEST_SUITE_P(
    geometry_polygon_operations, missed_end,
    ::testing::Values(t_missed_end_case{"outward_by_0_001", 0.001, false},
                      t_missed_end_case{"inward_by_0_001", -0.001, false},
                      t_missed_end_case{"outward_by_0_1", 0.1, false}, t_missed_end_case{"inward_by_0_1", -0.1, false},
                      t_missed_end_case{"outward_by_11_7", 11.7, false},
                      t_missed_end_case{"inward_by_11_7", -11.7, false},
                      t_missed_end_case{"clockwise_outward_by_0_1", 0.1, true},
                      t_missed_end_case{"clockwise_inward_by_0_1", -0.1, true},
                      t_missed_end_case{"clockwise_outward_by_11_7", 11.7, true},
                      t_missed_end_case{"clockwise_inward_by_11_7", -11.7, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An arc whose end vertex misses its circle by rounding only is one arc: nothing to split.
TEST(geometry_polygon_operations, an_arc_rounded_in_its_record_is_not_split) {
    t_missed_end_record record = missed_end_record({"rounded", 4e-6, false});
    EXPECT_EQ(split_arcs_that_miss_their_end(record.polygon), 0);
    EXPECT_EQ(record.polygon.count(), 5);
}

}  // namespace
