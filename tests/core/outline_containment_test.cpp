// What lies inside what, arcs followed as drawn: points and shapes in outlines with bulges
// (outward arcs), bays (inward arcs) and windows drawn as arcs, and contours drawn twice.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "core/outline_containment.h"
#include "core/tolerances.h"
#include "tests/core/geometry_test_shapes.h"

namespace {

// A bracket 60 x 40 whose right end is a half circle bulging out to x = 80.
t_polygon rounded_end() {
    t_polygon p = make_polygon({{0, 0}, {60, 0}, {60, 40}, {0, 40}});
    make_arc(p, 1, 60, 20, 0);
    return p;
}

// A plate 100 x 100 whose top edge arcs inward (clockwise), dipping to y = 60.
t_polygon bay_plate() {
    t_polygon p = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    make_arc(p, 2, 50, 60 + 51.25, 1);
    return p;
}

// A circle of radius 40 about (50, 50) drawn as two half arcs between two vertices.
t_polygon window_of_arcs() {
    t_polygon p = make_polygon({{10, 50}, {90, 50}});
    make_arc(p, 0, 50, 50, 0);
    make_arc(p, 1, 50, 50, 0);
    return p;
}

struct t_point_case {
    std::string name;
    t_polygon outline;
    t_point p;
    bool inside;
};

TEST(outline_containment, points_follow_the_arcs) {
    const std::vector<t_point_case> cases = {
        {"in the rounded end, beyond its chord", rounded_end(), {70, 20}, true},
        {"beyond the rounded end", rounded_end(), {81, 20}, false},
        {"beside the rounded end, above its circle", rounded_end(), {75, 38}, false},
        {"in the bay, under the chord", bay_plate(), {50, 90}, false},
        {"under the bay's arc", bay_plate(), {50, 55}, true},
        {"beside the bay, under its arc", bay_plate(), {5, 80}, true},
        {"beside the bay, over its arc", bay_plate(), {5, 90}, false},
        {"in the window of arcs", window_of_arcs(), {50, 50}, true},
        {"in the window, off the chord", window_of_arcs(), {50, 85}, true},
        {"outside the window's circle", window_of_arcs(), {15, 85}, false},
        {"level with the window's vertices", window_of_arcs(), {30, 50}, true},
        {"level with the window's vertices, outside", window_of_arcs(), {95, 50}, false},
    };
    for (const t_point_case& c : cases) {
        const t_outline_edges edges = outline_edges_of(polygon_shape(c.outline));
        EXPECT_EQ(point_in_outline(edges, c.p), c.inside) << c.name;
        EXPECT_EQ(c.outline.contains_point(c.p), c.inside) << c.name << " (t_polygon::contains_point)";
    }
}

struct t_shape_case {
    std::string name;
    t_shape inner;
    t_shape outer;
    bool inside;
};

TEST(outline_containment, shapes_follow_the_arcs) {
    const t_polygon window = window_of_arcs();
    const std::vector<t_shape_case> cases = {
        {"hole in the rounded end, beyond the chord", circle_shape(70, 20, 5), polygon_shape(rounded_end()), true},
        {"circle across the rounded end's arc", circle_shape(76, 20, 5), polygon_shape(rounded_end()), false},
        {"circle touching the arc from inside", circle_shape(70, 20, 10), polygon_shape(rounded_end()), true},
        {"disc in the bay", circle_shape(50, 90, 5), polygon_shape(bay_plate()), false},
        {"disc under the bay", circle_shape(50, 40, 5), polygon_shape(bay_plate()), true},
        {"disc across the bay's arc", circle_shape(50, 60, 5), polygon_shape(bay_plate()), false},
        {"square in the bay", rectangle_shape(45, 85, 10, 10), polygon_shape(bay_plate()), false},
        {"square in the rounded end", rectangle_shape(65, 15, 10, 10), polygon_shape(rounded_end()), true},
        {"island disc in the window of arcs", circle_shape(50, 50, 30), polygon_shape(window), true},
        {"island square in the window of arcs", rectangle_shape(30, 30, 40, 40), polygon_shape(window), true},
        {"the window of arcs in its frame", polygon_shape(window), rectangle_shape(0, 0, 100, 100), true},
        {"the frame in the window", rectangle_shape(0, 0, 100, 100), polygon_shape(window), false},
        {"the window of arcs in a circle of its size", polygon_shape(window), circle_shape(50, 50, 40), true},
        {"a circle of its size in the window of arcs", circle_shape(50, 50, 40), polygon_shape(window), true},
    };
    for (const t_shape_case& c : cases) {
        EXPECT_EQ(shape_inside(c.inner, c.outer, k_containment_tolerance), c.inside) << c.name;
        EXPECT_EQ(c.inner.is_inside(c.outer, k_containment_tolerance), c.inside) << c.name << " (is_inside)";
    }
}

// A regular hexagon on the circle of radius r about (cx, cy), its first vertex (at `turn`
// radians) `beyond` outside the circle, as a file's last digit may leave it.
t_shape hexagon_on(double cx, double cy, double r, double beyond, double turn = 0.25) {
    t_polygon p(6);
    for (size_t k = 0; k < 6; ++k) {
        const double a = turn + static_cast<double>(k) * k_pi / 3.0;
        const double at = k == 0 ? r + beyond : r;
        p.vertices[k].x = cx + at * std::cos(a);
        p.vertices[k].y = cy + at * std::sin(a);
    }
    p.update_edges();
    return polygon_shape(p);
}

// What touches its container from inside keeps its meaning within the size tolerance, the
// rounding of six decimals: an island inscribed in a round window, a circle tangent inside an
// edge or inside another circle. A hair more is across.
TEST(outline_containment, touching_from_inside_within_six_decimals_is_inside) {
    const std::vector<t_shape_case> cases = {
        {"hexagon on the circle", hexagon_on(25, 30, 10, 0.0), circle_shape(25, 30, 10), true},
        {"hexagon 8.5e-7 beyond the circle", hexagon_on(25, 30, 10, 8.5e-7), circle_shape(25, 30, 10), true},
        {"hexagon 2e-6 beyond the circle", hexagon_on(25, 30, 10, 2e-6), circle_shape(25, 30, 10), false},
        {"circle 8e-7 over the bottom edge", circle_shape(50, 10 - 8e-7, 10), rectangle_shape(0, 0, 100, 60), true},
        {"circle 2e-6 over the bottom edge", circle_shape(50, 10 - 2e-6, 10), rectangle_shape(0, 0, 100, 60), false},
        {"circle 8e-7 over the rounded end's arc", circle_shape(70 + 8e-7, 20, 10), polygon_shape(rounded_end()), true},
        {"circle 8e-7 over a circle", circle_shape(30 + 8e-7, 30, 10), circle_shape(20, 30, 20), true},
        {"circle 2e-6 over a circle", circle_shape(30 + 2e-6, 30, 10), circle_shape(20, 30, 20), false},
        // The window drawn as two half arcs holds its inscribed island as the circle does.
        {"hexagon on the window of arcs", hexagon_on(50, 50, 40, 0.0), polygon_shape(window_of_arcs()), true},
        {"hexagon 8.5e-7 beyond the window of arcs", hexagon_on(50, 50, 40, 8.5e-7), polygon_shape(window_of_arcs()),
         true},
        {"hexagon 2e-6 beyond the window of arcs", hexagon_on(50, 50, 40, 2e-6), polygon_shape(window_of_arcs()), false},
        {"diamond with a corner 8e-7 over a square window's side",
         polygon_shape(make_polygon({{50, 0 - 8e-7}, {100, 30}, {50, 60}, {0, 30}})), rectangle_shape(0, 0, 100, 60),
         true},
        {"diamond with a corner 2e-6 over a square window's side",
         polygon_shape(make_polygon({{50, 0 - 2e-6}, {100, 30}, {50, 60}, {0, 30}})), rectangle_shape(0, 0, 100, 60),
         false},
        // Each vertex on the outline, the triangle outside it: set in the notch of an L.
        {"triangle in the notch of an L",
         polygon_shape(make_polygon({{40, 20}, {40 + 4e-7, 60}, {100, 20 - 4e-7}})),
         polygon_shape(make_polygon({{0, 0}, {100, 0}, {100, 20}, {40, 20}, {40, 60}, {0, 60}})), false},
    };
    for (const t_shape_case& c : cases) {
        EXPECT_EQ(shape_inside(c.inner, c.outer, k_containment_tolerance), c.inside) << c.name;
        EXPECT_EQ(c.inner.is_inside(c.outer, k_containment_tolerance), c.inside) << c.name << " (is_inside)";
    }
}

// ---- edges that go out between vertices that lie inside ----

// A C-shaped plate 100 x 60 whose notch opens to the right between y = 20 and y = 40 from
// x = 40 on, with a V-notch in its top edge from x = 20 to 30, down to y = 50.
t_polygon c_plate() {
    return make_polygon({{0, 0}, {100, 0}, {100, 20}, {40, 20}, {40, 40}, {100, 40}, {100, 60}, {30, 60}, {25, 50},
                         {20, 60}, {0, 60}});
}

// A contour 20 wide in the plate's lower arm whose bottom edge is an arc from (10, 5) to
// (30, 5) through (20, lowest): below 0 it bulges out of the plate between its vertices.
t_polygon arc_bottomed(double lowest) {
    t_polygon p = make_polygon({{10, 5}, {30, 5}, {30, 15}, {10, 15}});
    // The centre (20, c) lies 10.0^2 + (5 - c)^2 = (c - lowest)^2 from both ends.
    const double c = (100.0 + 25.0 - lowest * lowest) / (10.0 - 2.0 * lowest);
    make_arc(p, 0, 20, c, 0);
    return p;
}

// The region the shape covers, arcs as chords at most 1e-4 inside them.
using t_bg_point = boost::geometry::model::d2::point_xy<double>;
using t_bg_polygon = boost::geometry::model::polygon<t_bg_point>;
using t_bg_multi = boost::geometry::model::multi_polygon<t_bg_polygon>;

t_bg_polygon region_of(const t_polygon& p) {
    t_bg_polygon region;
    t_outline_edges outline;
    outline_edges_of(p, outline);
    for (const t_edge_geometry& e : outline.edges) {
        const int steps = e.arc ? std::max(2, static_cast<int>(std::ceil(std::fabs(e.sweep) * e.radius / 0.01))) : 1;
        for (int k = 0; k < steps; ++k) {
            const t_point q = edge_point_at(e, static_cast<double>(k) / steps);
            boost::geometry::append(region.outer(), t_bg_point(q.x, q.y));
        }
    }
    boost::geometry::append(region.outer(), region.outer().front());
    boost::geometry::correct(region);
    return region;
}

// Boost.Geometry's word: whether any part of `inner` lies outside `outer` deeper than the
// tolerance, by the larger of its region's deepest vertex and its area over its perimeter
// (both less than the true depth).
bool stands_out(const t_polygon& inner, const t_polygon& outer) {
    const t_bg_polygon a = region_of(inner), b = region_of(outer);
    t_bg_multi out;
    boost::geometry::difference(a, b, out);
    double depth = 0.0;
    for (const t_bg_polygon& piece : out) {
        const double perimeter = boost::geometry::perimeter(piece);
        if (perimeter > 0.0) depth = std::max(depth, boost::geometry::area(piece) / perimeter);
        for (const t_bg_point& q : piece.outer())
            depth = std::max(depth, boost::geometry::distance(q, b.outer()));
    }
    return depth > k_containment_tolerance;
}

struct t_crossing_case {
    std::string name;
    t_polygon inner;
    bool inside;
};

void PrintTo(const t_crossing_case& c, std::ostream* out) { *out << c.name; }

class CrossingBetweenVertices : public ::testing::TestWithParam<t_crossing_case> {};

// A contour whose vertices all lie in the plate while an edge goes out across its notch or
// its rim is not inside the plate: it would become a hole partly outside the part. Touching
// the rim from inside, or standing out of it by no more than six decimals' rounding, stays
// inside. Boost.Geometry judges each drawing.
TEST_P(CrossingBetweenVertices, IsInsideOnlyWhereNoEdgeGoesOut) {
    const t_crossing_case& c = GetParam();
    const t_polygon plate = c_plate();
    EXPECT_EQ(!stands_out(c.inner, plate), c.inside) << "Boost.Geometry's word";
    EXPECT_EQ(shape_inside(polygon_shape(c.inner), polygon_shape(plate), k_containment_tolerance), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    CPlate, CrossingBetweenVertices,
    ::testing::Values(
        // A strip from the lower arm to the upper one, its upright edges across the notch.
        t_crossing_case{"strip_across_the_notch", make_polygon({{50, 10}, {60, 10}, {60, 50}, {50, 50}}), false},
        t_crossing_case{"strip_in_the_back", make_polygon({{5, 10}, {15, 10}, {15, 50}, {5, 50}}), true},
        // A triangle with a vertex in each arm and one in the back: its slanted edge runs
        // across the notch's inner corner.
        t_crossing_case{"triangle_over_the_notchs_corner", make_polygon({{30, 10}, {45, 10}, {45, 50}}), false},
        t_crossing_case{"arc_edge_bulging_out_of_the_bottom", arc_bottomed(-3.0), false},
        t_crossing_case{"arc_edge_touching_the_bottom", arc_bottomed(0.0), true},
        t_crossing_case{"arc_edge_above_the_bottom", arc_bottomed(2.0), true},
        // A slot whose corners lie 2.4e-10 inside the top edge's line, and on it: its top edge
        // runs through the V-notch either way.
        t_crossing_case{"slot_2_4e-10_inside_the_edge_line",
                        make_polygon({{10, 55}, {35, 55}, {35, 60 - 2.4e-10}, {10, 60 - 2.4e-10}}), false},
        t_crossing_case{"slot_on_the_edge_line", make_polygon({{10, 55}, {35, 55}, {35, 60}, {10, 60}}), false},
        // A slot 2.4e-10 under the notch's lower edge, along it.
        t_crossing_case{"slot_2_4e-10_under_the_notchs_edge",
                        make_polygon({{30, 10}, {70, 10}, {70, 20 - 2.4e-10}, {30, 20 - 2.4e-10}}), true},
        // An island whose top edge stands in the notch by a rounding, or clearly.
        t_crossing_case{"island_1e-6_into_the_notch", make_polygon({{45, 5}, {55, 5}, {55, 20 + 1e-6}, {45, 20 + 1e-6}}),
                        true},
        t_crossing_case{"island_0.01_into_the_notch", make_polygon({{45, 5}, {55, 5}, {55, 20.01}, {45, 20.01}}), false}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// How far a point stands out of its container is weighed one way, overshoot <= tol, for a
// circle and for the same circle drawn as two half arcs alike: a vertex the largest number
// that is within the tolerance beyond the circle is inside both, one rounding farther is inside
// neither. The edges between vertices that lie within the tolerance of an edge are looked at
// however near the bound they lie: an arc between two vertices standing out by exactly the
// tolerance still bulges out. A contour is judged by one vertex only where its box keeps
// farther than the tolerance from every edge's box.
TEST(outline_containment, the_tolerance_is_asked_one_way_at_the_bound) {
    const double tol = k_containment_tolerance;
    double at = 10.0 + tol;
    while (at - 10.0 > tol) at = std::nextafter(at, 0.0);
    while (std::nextafter(at, HUGE_VAL) - 10.0 <= tol) at = std::nextafter(at, HUGE_VAL);
    t_polygon window = make_polygon({{10, 0}, {-10, 0}});
    make_arc(window, 0, 0, 0, 0);
    make_arc(window, 1, 0, 0, 0);
    for (const auto& [x, inside] : {std::pair{std::nextafter(at, 0.0), true}, std::pair{at, true},
                                    std::pair{std::nextafter(at, HUGE_VAL), false}}) {
        const t_shape triangle = polygon_shape(make_polygon({{x, 0}, {0, 5}, {0, -5}}));
        std::ostringstream name;
        name.precision(17);
        name << "vertex at x = " << x;
        EXPECT_EQ(shape_inside(triangle, circle_shape(0, 0, 10), tol), inside) << name.str() << " in the circle";
        EXPECT_EQ(shape_inside(triangle, polygon_shape(window), tol), inside) << name.str() << " in the arcs";
    }
    // Under the C plate's bottom edge: vertices standing out by tol, or a rounding more.
    const double below = -tol;
    const auto standing_out = [](double y, bool bulged) {
        t_polygon p = make_polygon({{10, y}, {30, y}, {30, 15}, {10, 15}});
        if (bulged) make_arc(p, 0, 20, 20, 0);  // far below the bottom between its ends
        return polygon_shape(p);
    };
    const t_shape plate = polygon_shape(c_plate());
    EXPECT_TRUE(shape_inside(standing_out(below, false), plate, tol));
    EXPECT_FALSE(shape_inside(standing_out(below, true), plate, tol));
    EXPECT_FALSE(shape_inside(standing_out(std::nextafter(below, -HUGE_VAL), false), plate, tol));
    EXPECT_TRUE(shape_inside(standing_out(std::nextafter(below, 0.0), false), plate, tol));
    EXPECT_FALSE(shape_inside(standing_out(std::nextafter(below, 0.0), true), plate, tol));
    // A speck wholly outside, under the bottom edge, all of it within tol of it: inside, though
    // its box keeps apart from every edge's box; its farthest vertex a rounding farther: not.
    const auto speck = [](double lowest) {
        const double top = -k_containment_tolerance + 1e-7;
        return polygon_shape(make_polygon({{50, top}, {50, lowest}, {50 + 1e-7, top}}));
    };
    EXPECT_TRUE(shape_inside(speck(below), plate, tol));
    EXPECT_FALSE(shape_inside(speck(std::nextafter(below, -HUGE_VAL)), plate, tol));
}

// A contour inside a circle: its arc edges are followed as drawn, not only its vertices.
TEST(outline_containment, a_contours_arc_bulging_out_of_a_circle_is_not_inside_it) {
    t_polygon bulged = make_polygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
    make_arc(bulged, 1, 2, 0, 0);  // from (5, -5) to (5, 5) about (2, 0): out to x = 7.83
    EXPECT_FALSE(shape_inside(polygon_shape(bulged), circle_shape(0, 0, 7.5), k_containment_tolerance));
    EXPECT_TRUE(shape_inside(polygon_shape(bulged), circle_shape(0, 0, 7.9), k_containment_tolerance));
    t_polygon inward = make_polygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
    make_arc(inward, 1, 15, 0, 1);  // clockwise about (15, 0): bows in
    EXPECT_TRUE(shape_inside(polygon_shape(inward), circle_shape(0, 0, 7.1), k_containment_tolerance));
}

// A regular hexagon about (cx, cy) whose sides lie `apothem` from the centre, turned by `turn`
// radians: a nut, drawn round the circle inscribed in it.
t_shape nut_hexagon(double cx, double cy, double apothem, double turn) {
    return hexagon_on(cx, cy, apothem / std::cos(k_pi / 6.0), 0.0, turn);
}

// Two drawings of one outline written with six decimals part by up to 1.91e-6 (a circle's
// rounded centre and radius against a rounded vertex meant on it): an island inscribed in its
// window, or the circle inscribed in a nut's hexagon, stays inside whichever way the digits
// rounded. Two millionths is across.
TEST(outline_containment, what_six_decimals_part_from_its_container_stays_inside) {
    const std::vector<t_shape_case> cases = {
        {"the nut's circle 1.31e-6 across its hexagon's sides", circle_shape(516.183474097, 329.044584229, 0.25 + 1.31e-6),
         nut_hexagon(516.183474097, 329.044584229, 0.25, 0.3), true},
        {"the nut's circle 1.9e-6 across its hexagon's sides", circle_shape(40, 30, 12 + 1.9e-6),
         nut_hexagon(40, 30, 12, 1.1), true},
        {"the nut's circle 2e-6 across its hexagon's sides", circle_shape(40, 30, 12 + 2e-6), nut_hexagon(40, 30, 12, 1.1),
         false},
        {"hexagon 1.9e-6 beyond the circle", hexagon_on(25, 30, 10, 1.9e-6), circle_shape(25, 30, 10), true},
        {"circle 1.9e-6 over the bottom edge", circle_shape(50, 10 - 1.9e-6, 10), rectangle_shape(0, 0, 100, 60), true},
        {"circle 1.9e-6 over a circle", circle_shape(30 + 1.9e-6, 30, 10), circle_shape(20, 30, 20), true},
        {"hexagon 1.9e-6 beyond the window of arcs", hexagon_on(50, 50, 40, 1.9e-6), polygon_shape(window_of_arcs()),
         true},
        {"diamond with a corner 1.9e-6 over a square window's side",
         polygon_shape(make_polygon({{50, 0 - 1.9e-6}, {100, 30}, {50, 60}, {0, 30}})), rectangle_shape(0, 0, 100, 60),
         true},
    };
    for (const t_shape_case& c : cases) {
        EXPECT_EQ(shape_inside(c.inner, c.outer, k_containment_tolerance), c.inside) << c.name;
        EXPECT_EQ(c.inner.is_inside(c.outer, k_containment_tolerance), c.inside) << c.name << " (is_inside)";
    }
}

// The outline reversed: vertex order and arc directions, each arc kept on its circle.
t_polygon reversed(const t_polygon& p) {
    const size_t n = p.vertices.size();
    t_polygon r(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        r.vertices[i] = p.vertices[n - 1 - i];
        // Edge i of the reversal runs from old vertex n-1-i to old vertex n-2-i: old edge n-2-i.
        const t_arc& e = p.edges[(2 * n - 2 - i) % n];
        if (e.is_arc) {
            r.edges[i].is_arc = 1;
            r.edges[i].centre = e.centre;
            r.edges[i].direction = e.direction == 1 ? 0 : 1;
        }
    }
    r.update_edges();
    return r;
}

// The same outline from its vertex k on.
t_polygon started_at(const t_polygon& p, size_t k) {
    const size_t n = p.vertices.size();
    t_polygon r(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        r.vertices[i] = p.vertices[(i + k) % n];
        r.edges[i] = p.edges[(i + k) % n];
    }
    r.update_edges();
    return r;
}

TEST(outline_containment, the_same_contour_drawn_twice) {
    t_polygon other_arc = rounded_end();
    make_arc(other_arc, 1, 60, 20, 1);  // the end bulging inward instead
    t_polygon moved = rounded_end();
    moved.translate(1e-3, 0);
    const std::vector<t_shape_case> cases = {
        {"the same bracket", polygon_shape(rounded_end()), polygon_shape(rounded_end()), true},
        {"started at another vertex", polygon_shape(started_at(rounded_end(), 2)), polygon_shape(rounded_end()), true},
        {"drawn the other way round", polygon_shape(reversed(rounded_end())), polygon_shape(rounded_end()), true},
        {"the window of two arcs the other way round", polygon_shape(reversed(window_of_arcs())),
         polygon_shape(window_of_arcs()), true},
        {"the bay plate the other way round", polygon_shape(reversed(bay_plate())), polygon_shape(bay_plate()), true},
        {"its end arcing the other way", polygon_shape(other_arc), polygon_shape(rounded_end()), false},
        {"moved by 0.001", polygon_shape(moved), polygon_shape(rounded_end()), false},
        {"a straight edge for the arc", rectangle_shape(0, 0, 60, 40), polygon_shape(rounded_end()), false},
        {"the same circle", circle_shape(30, 30, 20), circle_shape(30, 30, 20 + 1e-7), true},
        {"a circle of another radius", circle_shape(30, 30, 20), circle_shape(30, 30, 21), false},
        {"a circle about another centre", circle_shape(30, 30, 20), circle_shape(30, 31, 20), false},
        {"a circle and the window of arcs on it", circle_shape(50, 50, 40), polygon_shape(window_of_arcs()), true},
        {"empty shapes", t_shape{}, t_shape{}, false},
    };
    for (const t_shape_case& c : cases) {
        EXPECT_EQ(same_contour(c.inner, c.outer, k_size_tolerance), c.inside) << c.name;
        EXPECT_EQ(same_contour(c.outer, c.inner, k_size_tolerance), c.inside) << c.name << " (swapped)";
    }
}

// A circle about (cx, cy) of radius r drawn as `count` arcs between vertices on it, the first
// at `first` radians, turning counter-clockwise (or clockwise).
t_polygon circle_of_arcs(double cx, double cy, double r, int count, double first, bool clockwise = false) {
    t_polygon p(count);
    for (int k = 0; k < count; ++k) {
        const double angle = first + (clockwise ? -1.0 : 1.0) * 2.0 * k_pi * k / count;
        p.vertices[static_cast<size_t>(k)].x = cx + r * std::cos(angle);
        p.vertices[static_cast<size_t>(k)].y = cy + r * std::sin(angle);
    }
    p.update_edges();
    for (int k = 0; k < count; ++k) make_arc(p, static_cast<size_t>(k), cx, cy, clockwise ? 1 : 0);
    return p;
}

// A square 20 x 20 at (20, 20) with a vertex in the middle of its bottom side, `off` above it.
t_polygon square_with_middle_vertex(double off) {
    return make_polygon({{20, 20}, {30, 20 + off}, {40, 20}, {40, 40}, {20, 40}});
}

// The bracket whose rounded end is drawn as two quarter arcs, meeting at its far point.
t_polygon rounded_end_of_two_arcs() {
    t_polygon p = make_polygon({{0, 0}, {60, 0}, {80, 20}, {60, 40}, {0, 40}});
    make_arc(p, 1, 60, 20, 0);
    make_arc(p, 2, 60, 20, 0);
    return p;
}

// The same contour in another form: other vertices, arcs for a circle, a circle for arcs.
// Each is the same drawn outline, or strays from it far beyond any tolerance.
TEST(outline_containment, one_contour_drawn_again_in_another_form) {
    const t_polygon square = make_polygon({{20, 20}, {40, 20}, {40, 40}, {20, 40}});
    t_polygon half_disc = make_polygon({{90, 50}, {10, 50}});  // the window's upper arc, its diameter
    make_arc(half_disc, 0, 50, 50, 0);
    const std::vector<t_shape_case> cases = {
        {"a circle and the same circle as three arcs", circle_shape(50, 50, 40),
         polygon_shape(circle_of_arcs(50, 50, 40, 3, 0.3)), true},
        {"a circle as two arcs and again as three", polygon_shape(window_of_arcs()),
         polygon_shape(circle_of_arcs(50, 50, 40, 3, 1.0)), true},
        {"a circle as two arcs and again as four, clockwise", polygon_shape(window_of_arcs()),
         polygon_shape(circle_of_arcs(50, 50, 40, 4, 0.7, true)), true},
        {"a circle as one closed arc and as seven", polygon_shape(circle_of_arcs(50, 50, 40, 1, 2.0)),
         polygon_shape(circle_of_arcs(50, 50, 40, 7, -1.0)), true},
        {"a square and again with a vertex in the middle of a side", polygon_shape(square),
         polygon_shape(square_with_middle_vertex(0)), true},
        {"the same, the other way round and from another vertex", polygon_shape(square),
         polygon_shape(started_at(reversed(square_with_middle_vertex(0)), 3)), true},
        {"a rounded end and again as two quarter arcs", polygon_shape(rounded_end()),
         polygon_shape(reversed(rounded_end_of_two_arcs())), true},
        {"a circle and again as three arcs, a tenth of the tolerance off",
         circle_shape(50, 50, 40), polygon_shape(circle_of_arcs(50 + 1e-7, 50, 40, 3, 0.3)), true},
        {"a circle and again as three arcs, a hundred times the size", circle_shape(5000, 5000, 4000),
         polygon_shape(circle_of_arcs(5000, 5000, 4000, 3, 0.3)), true},
        {"a square and again with a middle vertex, ten thousand times the size",
         rectangle_shape(2e5, 2e5, 2e5, 2e5),
         polygon_shape(make_polygon({{2e5, 2e5}, {3e5, 2e5}, {4e5, 2e5}, {4e5, 4e5}, {2e5, 4e5}})), true},
        // Not the same contour.
        {"a circle and arcs of a radius 1e-5 larger", circle_shape(50, 50, 40),
         polygon_shape(circle_of_arcs(50, 50, 40 + 1e-5, 3, 0.3)), false},
        {"a circle and a half disc, its vertices on the circle", circle_shape(50, 50, 40), polygon_shape(half_disc),
         false},
        {"a circle and the twelve-gon through its points", circle_shape(50, 50, 40),
         polygon_shape([] {
             const t_polygon arcs = circle_of_arcs(50, 50, 40, 12, 0.0);
             t_polygon p(12);
             p.vertices = arcs.vertices;
             p.update_edges();
             return p;
         }()),
         false},
        // Its vertices at 90, 210 and 330 degrees, 30 degrees from its extremes in x.
        {"a circle as three arcs and again moved by 1.005 tolerances, off at its extremes alone",
         polygon_shape(circle_of_arcs(50, 50, 40, 3, k_pi / 2)),
         polygon_shape(circle_of_arcs(50 + 1.005 * k_containment_tolerance, 50, 40, 3, k_pi / 2)), false},
        {"a square and one whose middle vertex stands 1e-5 off its side", polygon_shape(square),
         polygon_shape(square_with_middle_vertex(1e-5)), false},
        {"a square and one whose middle vertex stands 1e-5 inside", polygon_shape(square),
         polygon_shape(square_with_middle_vertex(-1e-5)), false},
        {"a rounded end and its bracket without it", polygon_shape(rounded_end_of_two_arcs()),
         rectangle_shape(0, 0, 60, 40), false},
        {"a rounded end and its end arcing inward", polygon_shape(rounded_end_of_two_arcs()),
         polygon_shape([] {
             t_polygon p = rounded_end();
             make_arc(p, 1, 60, 20, 1);
             return p;
         }()),
         false},
    };
    // Within the tolerance the copy search takes.
    for (const t_shape_case& c : cases) {
        EXPECT_EQ(same_contour(c.inner, c.outer, k_containment_tolerance), c.inside) << c.name;
        EXPECT_EQ(same_contour(c.outer, c.inner, k_containment_tolerance), c.inside) << c.name << " (swapped)";
        // The copy search finds the later of the two, whichever form comes first.
        for (const bool swapped : {false, true}) {
            const std::vector<const t_shape*> shapes = swapped ? std::vector<const t_shape*>{&c.outer, &c.inner}
                                                               : std::vector<const t_shape*>{&c.inner, &c.outer};
            const std::vector<t_outline_edges> edges{outline_edges_of(*shapes[0]), outline_edges_of(*shapes[1])};
            std::vector<uint8_t> copies;
            EXPECT_EQ(mark_repeated_contours(shapes, edges, copies), c.inside ? 1 : 0) << c.name;
            EXPECT_EQ(copies, (std::vector<uint8_t>{0, static_cast<uint8_t>(c.inside)})) << c.name;
        }
    }
}

// One outline drawn twice and written with six decimals, each drawing rounded its own way, is
// one contour: a hole drawn as a circle and again as arcs whose radius the file keeps 1.5e-6
// larger, or anything the rounding parts by up to 1.91e-6. Two and a half millionths apart are
// two contours.
TEST(outline_containment, one_outline_that_six_decimals_part_is_one_contour_drawn_twice) {
    t_polygon arcs_off = make_polygon({{50.0000015, 30}, {9.9999985, 30}});
    make_arc(arcs_off, 0, 30, 30, 0);
    make_arc(arcs_off, 1, 30, 30, 0);
    t_polygon square_off = make_polygon({{20, 20}, {40, 20}, {40, 40}, {20, 40}});
    square_off.translate(1.3e-6, -1.3e-6);
    const std::vector<t_shape_case> cases = {
        {"a circle and two arcs of a radius 1.5e-6 larger", circle_shape(30, 30, 20), polygon_shape(arcs_off), true},
        {"a circle and the same circle 1.9e-6 off", circle_shape(30, 30, 20), circle_shape(30 + 1.9e-6, 30, 20), true},
        {"a square and the same square 1.3e-6 off in x and in y",
         polygon_shape(make_polygon({{20, 20}, {40, 20}, {40, 40}, {20, 40}})), polygon_shape(square_off), true},
        {"a circle and three arcs of a radius 1.9e-6 larger", circle_shape(50, 50, 40),
         polygon_shape(circle_of_arcs(50, 50, 40 + 1.9e-6, 3, 0.3)), true},
        {"a circle and three arcs of a radius 2.5e-6 larger", circle_shape(50, 50, 40),
         polygon_shape(circle_of_arcs(50, 50, 40 + 2.5e-6, 3, 0.3)), false},
        {"a circle and the same circle 2.5e-6 off", circle_shape(30, 30, 20), circle_shape(30 + 2.5e-6, 30, 20), false},
    };
    for (const t_shape_case& c : cases) {
        const std::vector<const t_shape*> shapes{&c.outer, &c.inner};
        const std::vector<t_outline_edges> edges{outline_edges_of(c.outer), outline_edges_of(c.inner)};
        std::vector<uint8_t> copies;
        EXPECT_EQ(mark_repeated_contours(shapes, edges, copies), c.inside ? 1 : 0) << c.name;
        EXPECT_EQ(copies, (std::vector<uint8_t>{0, static_cast<uint8_t>(c.inside)})) << c.name;
    }
}

// Parts laid out in columns share their left edges, a thousand to a column in a real drawing;
// the copy search finds by the boxes' corners exactly the copies a search of every earlier
// shape finds, wherever the corners fall: drawings of squares, circles and windows of two arcs
// in columns, some drawn again (the same, or as arcs for a circle) a few tolerances off either
// way or not at all, the copies anywhere in the list, far from the origin too.
TEST(outline_containment, the_copy_search_in_columns_finds_what_a_search_of_every_pair_finds) {
    const double d = k_containment_tolerance;
    std::mt19937 rng(42);
    int found_total = 0;
    for (int drawing = 0; drawing < 20; ++drawing) {
        const double origin = drawing % 2 ? 123456.789012 : 0.0;
        std::uniform_int_distribution<int> kind(0, 2), coin(0, 1);
        std::uniform_real_distribution<double> off(-2.5 * d, 2.5 * d);
        std::vector<t_shape> shapes;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 12; ++row) {
                const double x = origin + column * 30.0, y = origin + row * 30.0;
                const int k = kind(rng);
                shapes.push_back(k == 0   ? rectangle_shape(x, y, 20, 20)
                                 : k == 1 ? circle_shape(x + 10, y + 10, 10)
                                          : polygon_shape(circle_of_arcs(x + 10, y + 10, 10, 2, 0.0)));
            }
        const size_t originals = shapes.size();
        for (int again = 0; again < 30; ++again) {
            const t_shape& first = shapes[std::uniform_int_distribution<size_t>(0, originals - 1)(rng)];
            const double dx = coin(rng) ? off(rng) : 0.0, dy = coin(rng) ? off(rng) : 0.0;
            t_shape copy = first;
            if (copy.circle && coin(rng)) {
                copy = polygon_shape(circle_of_arcs(first.circle->centre_x + dx, first.circle->centre_y + dy,
                                                    first.circle->radius, 3, 0.5));
            } else if (copy.circle) {
                copy = circle_shape(first.circle->centre_x + dx, first.circle->centre_y + dy, first.circle->radius);
            } else {
                copy.polygon->translate(dx, dy);
                copy.polygon->update_edges();
            }
            const size_t at = std::uniform_int_distribution<size_t>(0, shapes.size())(rng);
            shapes.insert(shapes.begin() + static_cast<std::ptrdiff_t>(at), copy);
        }
        std::vector<const t_shape*> listed;
        std::vector<t_outline_edges> edges;
        for (const t_shape& shape : shapes) {
            listed.push_back(&shape);
            edges.push_back(outline_edges_of(shape));
        }
        std::vector<uint8_t> copies;
        const int32_t found = mark_repeated_contours(listed, edges, copies);
        // Every earlier shape that is not itself a copy, by the rule alone.
        std::vector<uint8_t> every_pair(shapes.size(), 0);
        for (size_t s = 0; s < shapes.size(); ++s)
            for (size_t o = 0; o < s && !every_pair[s]; ++o)
                every_pair[s] = !every_pair[o] && same_contour(shapes[s], shapes[o], d) ? 1 : 0;
        EXPECT_EQ(copies, every_pair) << "seed 42, drawing " << drawing;
        EXPECT_EQ(found, std::count(every_pair.begin(), every_pair.end(), 1)) << "seed 42, drawing " << drawing;
        found_total += found;
    }
    // Copies were found, and not all that were drawn: the offsets straddle the tolerance.
    EXPECT_GT(found_total, 100);
    EXPECT_LT(found_total, 20 * 30);
}

// The copy search looks only at shapes whose boxes agree; it must answer as same_contour does
// for every pair, one rounding either side of the tolerance included, far from the origin too.
TEST(outline_containment, the_copy_search_answers_as_same_contour_at_the_bound) {
    const double d = k_containment_tolerance;
    struct t_pair_case {
        std::string name;
        t_shape first;
        t_shape again;  // the same contour moved by `off` (or grown by it)
    };
    std::vector<t_pair_case> cases;
    for (const double origin : {0.0, 1e5}) {
        const std::string far = origin == 0.0 ? "" : " far out";
        // The tolerance, and a rounding of the coordinates (or of the tolerance) either side.
        const double ulp = std::nextafter(origin + 90.0, HUGE_VAL) - (origin + 90.0);
        std::vector<double> offs{0.5 * d, std::nextafter(d, 0.0), d, std::nextafter(d, 1.0), 0.995 * d, 1.005 * d,
                                 1.5 * d, 3.0 * d};
        for (int k = -6; k <= 6; ++k) offs.push_back(d + k * ulp);
        for (const double off : offs) {
            std::ostringstream text;
            text.precision(17);
            text << " by " << off << far;
            const std::string by = text.str();
            t_polygon moved_square = square_with_middle_vertex(0);
            moved_square.translate(origin + off, origin);
            t_polygon square = make_polygon({{20, 20}, {40, 20}, {40, 40}, {20, 40}});
            square.translate(origin, origin);
            cases.push_back({"square, moved" + by, polygon_shape(square), polygon_shape(moved_square)});
            cases.push_back({"circle as arcs, grown" + by, circle_shape(origin + 50, origin + 50, 40),
                             polygon_shape(circle_of_arcs(origin + 50, origin + 50, 40 + off, 3, 0.3))});
            cases.push_back({"circle, moved and grown" + by, circle_shape(origin + 50, origin + 50, 40),
                             circle_shape(origin + 50 + off, origin + 50, 40 + off)});
            cases.push_back({"circle, moved" + by, circle_shape(origin + 50, origin + 50, 40),
                             circle_shape(origin + 50 + off, origin + 50, 40)});
            cases.push_back({"circle as three arcs, moved" + by,
                             polygon_shape(circle_of_arcs(origin + 50, origin + 50, 40, 3, k_pi / 2)),
                             polygon_shape(circle_of_arcs(origin + 50 + off, origin + 50, 40, 3, k_pi / 2))});
            // The same vertices and arc, the other way round, its end vertex `off` x 5 off the
            // circle (a rounded file): the two draw the arc about radii that differ by that.
            t_polygon bracket = rounded_end();
            bracket.vertices[2].y += 5.0 * off;
            bracket.translate(origin, origin);
            cases.push_back({"bracket with a rounded arc end, reversed" + by, polygon_shape(bracket),
                             polygon_shape(reversed(bracket))});
        }
    }
    // Pairs a search of near-bound pairs found where the boxes part by more than the tolerance
    // while every point lies within it (a rounding of the coordinates either way): a circle and
    // three arcs, or three arcs and three others, moved by the tolerance and k roundings.
    struct t_found {
        double origin, r;
        int k;
        int kind;  // 0 a circle and arcs, 1 arcs and arcs, 2 arcs and a circle
        double first;
    };
    for (const t_found& f : {t_found{1575000, 101.67, -1, 1, 5.6834000000000007},
                             t_found{19220, 835.94000000000005, -1, 0, 3.89988},
                             t_found{1869000, 141.06999999999999, -1, 0, 4.1887600000000003},
                             t_found{1833000, 357.29000000000002, 0, 2, 5.7587600000000005}}) {
        const double off = d + f.k * (std::nextafter(f.origin + f.r, HUGE_VAL) - (f.origin + f.r));
        const t_shape first = f.kind == 0 ? circle_shape(f.origin, f.origin, f.r)
                                          : polygon_shape(circle_of_arcs(f.origin, f.origin, f.r, 3, f.first));
        const t_shape again = f.kind == 2 ? circle_shape(f.origin + off, f.origin, f.r)
                                          : polygon_shape(circle_of_arcs(f.origin + off, f.origin, f.r, 3, f.first + 0.5));
        cases.push_back({"found at " + std::to_string(f.origin), first, again});
    }
    int same = 0;
    for (const t_pair_case& c : cases) {
        const std::vector<const t_shape*> shapes{&c.first, &c.again};
        const std::vector<t_outline_edges> edges{outline_edges_of(c.first), outline_edges_of(c.again)};
        std::vector<uint8_t> copies;
        mark_repeated_contours(shapes, edges, copies);
        const bool rule = same_contour(c.again, c.first, d);
        EXPECT_EQ(copies[1] == 1, rule) << c.name;
        same += rule ? 1 : 0;
    }
    // Both answers came up: the cases straddle the bound.
    EXPECT_GT(same, 0);
    EXPECT_LT(same, static_cast<int>(cases.size()));
}

// ---- points level with the lowest or highest point of an arc ----

namespace bg = boost::geometry;
using t_bpoint = bg::model::d2::point_xy<double>;
using t_bpolygon = bg::model::polygon<t_bpoint>;

// A plate w x h with a slot of half width r cut from its top edge down to y = bottom, its end
// round about (sx, bottom + r): two quarter arcs meeting at a vertex at the lowest point, or one
// half arc passing it. Mirrored, the slot is cut from the bottom edge and its round end's
// highest point lies at y = h - bottom. `end_shift` moves the vertex at the extreme by so many
// ulps in y (a written number rounded the other way).
struct t_slotted_plate {
    double w, h, sx, r, bottom;
    bool half_arc = false;
    bool mirrored = false;
    int end_shift = 0;

    double y(double v) const { return mirrored ? h - v : v; }
    double extreme() const { return y(bottom); }

    t_polygon outline() const {
        double end_y = bottom;
        for (int k = 0; k < std::abs(end_shift); ++k)
            end_y = std::nextafter(end_y, end_shift > 0 ? HUGE_VAL : -HUGE_VAL);
        const double top = bottom + r;
        t_polygon p = half_arc ? make_polygon({{0, y(0)}, {w, y(0)}, {w, y(h)}, {sx + r, y(h)}, {sx + r, y(top)},
                                               {sx - r, y(top)}, {sx - r, y(h)}, {0, y(h)}})
                               : make_polygon({{0, y(0)}, {w, y(0)}, {w, y(h)}, {sx + r, y(h)}, {sx + r, y(top)},
                                               {sx, y(end_y)}, {sx - r, y(top)}, {sx - r, y(h)}, {0, y(h)}});
        // Clockwise round the slot's end as the plate runs counter-clockwise; mirrored, the
        // other way.
        const uint8_t direction = mirrored ? 0 : 1;
        make_arc(p, 4, sx, y(top), direction);
        if (!half_arc)
            make_arc(p, 5, sx, y(top), direction);
        return p;
    }

    // The same plate for Boost.Geometry, the round end in steps of a degree.
    t_bpolygon region() const {
        t_bpolygon region;
        auto& ring = region.outer();
        for (const t_point& q : {t_point{0, 0}, {w, 0}, {w, h}, {sx + r, h}})
            ring.push_back({q.x, y(q.y)});
        for (int k = 0; k <= 180; ++k) {
            const double a = -k_pi * k / 180.0;
            ring.push_back({sx + r * std::cos(a), y(bottom + r + r * std::sin(a))});
        }
        for (const t_point& q : {t_point{sx - r, h}, {0, h}, {0, 0}})
            ring.push_back({q.x, y(q.y)});
        bg::correct(region);
        return region;
    }
};

int full_count(const t_outline_edges& outline, const t_point& p) {
    int crossings = 0;
    for (const t_edge_geometry& e : outline.edges)
        crossings += edge_ray_crossings(e, p);
    return crossings;
}

// Plates of six-decimal sizes, their slots' round ends ending or turning at a vertex level with
// points at the height of that extreme, each height also one ulp above and below, and the
// extreme vertex itself rounded an ulp either way. Every answer the skipping of edges and the
// outline's box give is the full count's, and both agree with Boost.Geometry's even-odd region
// (the points lie well away from the outline).
TEST(outline_containment, points_level_with_an_arcs_extreme_count_as_the_full_count) {
    const unsigned seed = 42;
    std::mt19937 rng(seed);
    const auto six_decimals = [&rng](double lo, double hi) {
        return std::round(std::uniform_real_distribution<double>(lo, hi)(rng) * 1e6) / 1e6;
    };
    std::vector<t_slotted_plate> plates = {{100, 60, 70, 5.1, 25.3}};  // the mounting plate's slot
    for (int k = 0; k < 80; ++k) {
        const double r = six_decimals(0.5, 20);
        const double sx = six_decimals(r + 8, r + 300);
        const double bottom = six_decimals(6, 500);
        plates.push_back({sx + r + six_decimals(6, 50), bottom + r + six_decimals(6, 50), sx, r, bottom});
    }
    for (size_t n = 0; n < plates.size(); ++n)
        for (const bool half_arc : {false, true})
            for (const bool mirrored : {false, true})
                for (const int end_shift : {-1, 0, 1}) {
                    t_slotted_plate plate = plates[n];
                    plate.half_arc = half_arc, plate.mirrored = mirrored, plate.end_shift = end_shift;
                    std::ostringstream name;
                    name.precision(17);
                    name << "seed " << seed << ", plate " << n << " (" << plate.w << " x " << plate.h << ", slot at "
                         << plate.sx << " r " << plate.r << " to " << plate.bottom << ")" << (half_arc ? ", half arc" : "")
                         << (mirrored ? ", mirrored" : "") << ", end shifted " << end_shift;
                    const t_shape outline = polygon_shape(plate.outline());
                    const t_outline_edges edges = outline_edges_of(outline);
                    const t_bpolygon region = plate.region();
                    const double level = plate.extreme();
                    for (const double y : {std::nextafter(level, -HUGE_VAL), level, std::nextafter(level, HUGE_VAL)}) {
                        // Left and right of the slot in the plate, and beyond the plate.
                        for (const double x : {(plate.sx - plate.r) / 2, (plate.sx + plate.r + plate.w) / 2, -1.0,
                                               plate.w + 1}) {
                            const t_point p{x, y};
                            const bool counted = full_count(edges, p) % 2 == 1;
                            const bool judged = bg::within(t_bpoint(x, y), region);
                            EXPECT_EQ(point_in_outline(edges, p), counted) << name.str() << ", point " << p;
                            EXPECT_EQ(counted, judged) << name.str() << ", point " << p;
                        }
                        // A square hole standing on that height (or hanging from it) left of the slot.
                        const double s = std::min(4.0, (plate.sx - plate.r) / 3);
                        const double x0 = (plate.sx - plate.r) / 3;
                        const double y1 = mirrored ? y - s : y + s;
                        const t_shape square = polygon_shape(make_polygon({{x0, y}, {x0 + s, y}, {x0 + s, y1}, {x0, y1}}));
                        bool all_counted = true;
                        for (const t_vertex& v : square.polygon->vertices)
                            all_counted = all_counted && full_count(edges, v.point()) % 2 == 1;
                        EXPECT_TRUE(all_counted) << name.str() << ", square at " << y;
                        EXPECT_EQ(shape_inside(square, outline, edges, k_containment_tolerance), all_counted)
                            << name.str() << ", square at " << y;
                    }
                    // On the outline itself (either answer is right there, but the same one): the
                    // vertices and the arc's extreme.
                    for (const t_vertex& v : outline.polygon->vertices) {
                        const t_point on = v.point();
                        for (const t_point& p : {on, t_point{std::nextafter(on.x, -HUGE_VAL), on.y},
                                                 t_point{on.x, std::nextafter(on.y, -HUGE_VAL)},
                                                 t_point{on.x, std::nextafter(on.y, HUGE_VAL)}})
                            EXPECT_EQ(point_in_outline(edges, p), full_count(edges, p) % 2 == 1)
                                << name.str() << ", on the outline at " << p;
                    }
                    for (const t_edge_geometry& e : edges.edges)
                        for (const double y : {std::nextafter(level, -HUGE_VAL), level, std::nextafter(level, HUGE_VAL)})
                            for (const double x : {e.centre.x, e.a.x, e.b.x, e.centre.x + e.radius, e.centre.x - e.radius}) {
                                const t_point p{x, y};
                                if (!edge_may_cross_ray(e, p))
                                    EXPECT_EQ(edge_ray_crossings(e, p), 0) << name.str() << ", skipped edge at " << p;
                            }
                }
}

// Triangles of six-decimal vertices whose lowest vertex is also their rightmost, the ray from it
// running along nothing but through the vertex: the slanted edge's crossing worked out at the
// vertex's height may come out an ulp right of the vertex. On the outline either answer is
// right, but the outline's box and the skipped edges must give the full count's.
TEST(outline_containment, points_at_a_slanted_edges_end_count_as_the_full_count) {
    const unsigned seed = 7;
    std::mt19937 rng(seed);
    const auto six_decimals = [&rng](double lo, double hi) {
        return std::round(std::uniform_real_distribution<double>(lo, hi)(rng) * 1e6) / 1e6;
    };
    for (int k = 0; k < 400; ++k) {
        const t_point a{six_decimals(0, 10), six_decimals(5, 10)};
        const t_point b{six_decimals(10, 20), six_decimals(0, 5)};
        const t_point c{six_decimals(0, 10), six_decimals(10, 15)};
        const t_shape triangle = polygon_shape(make_polygon({a, b, c}));
        const t_outline_edges edges = outline_edges_of(triangle);
        for (const t_point& p : {a, b, c, t_point{std::nextafter(b.x, -HUGE_VAL), b.y}}) {
            std::ostringstream name;
            name.precision(17);
            name << "seed " << seed << ", triangle " << k << " " << a << " " << b << " " << c << ", point " << p;
            EXPECT_EQ(point_in_outline(edges, p), full_count(edges, p) % 2 == 1) << name.str();
        }
    }
}

}  // namespace
