// What lies inside what, arcs followed as drawn: points and shapes in outlines with bulges
// (outward arcs), bays (inward arcs) and windows drawn as arcs, and contours drawn twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"a circle and the window of arcs on it", circle_shape(50, 50, 40), polygon_shape(window_of_arcs()), false},
        {"empty shapes", t_shape{}, t_shape{}, false},
    };
    for (const t_shape_case& c : cases) {
        EXPECT_EQ(same_contour(c.inner, c.outer, k_size_tolerance), c.inside) << c.name;
        EXPECT_EQ(same_contour(c.outer, c.inner, k_size_tolerance), c.inside) << c.name << " (swapped)";
    }
}

}  // namespace
