// What lies inside what, arcs followed as drawn: points and shapes in outlines with bulges
// (outward arcs), bays (inward arcs) and windows drawn as arcs, and contours drawn twice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
         polygon_shape(circle_of_arcs(50 + 1.005 * k_size_tolerance, 50, 40, 3, k_pi / 2)), false},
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
    for (const t_shape_case& c : cases) {
        EXPECT_EQ(same_contour(c.inner, c.outer, k_size_tolerance), c.inside) << c.name;
        EXPECT_EQ(same_contour(c.outer, c.inner, k_size_tolerance), c.inside) << c.name << " (swapped)";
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

// The copy search looks only at shapes whose boxes agree; it must answer as same_contour does
// for every pair, one rounding either side of the tolerance included, far from the origin too.
TEST(outline_containment, the_copy_search_answers_as_same_contour_at_the_bound) {
    const double d = k_size_tolerance;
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

}  // namespace
