#include "tests/support/shape_containment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The 10 x 10 square whose top edge is replaced by the counter-clockwise half circle about
// (5, 10) of radius 5, from (10, 10) to (0, 10): a dome.
t_polygon dome(double stored_radius = 5.0, double sweep = 180.0) {
    t_polygon p;
    p.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    p.edges.assign(4, t_arc{});
    t_arc& top = p.edges[2];
    top.is_arc = 1;
    top.direction = 0;
    top.centre = {5, 10};
    top.radius = stored_radius;
    top.start_angle = 0;
    top.end_angle = 180;
    top.sweep_angle = sweep;
    top.start = {10, 10};
    top.end = {0, 10};
    p.update_bounding_box();
    return p;
}

// 12 x 6 with a clockwise half circle of radius 2 about (6, 6) bitten out of its top edge.
t_polygon bitten() {
    t_polygon p;
    p.vertices = {{0, 0, 0}, {12, 0, 0}, {12, 6, 0}, {8, 6, 0}, {4, 6, 0}, {0, 6, 0}};
    p.edges.assign(6, t_arc{});
    t_arc& bite = p.edges[3];
    bite.is_arc = 1;
    bite.direction = 1;
    bite.centre = {6, 6};
    bite.radius = 2;
    bite.start_angle = 360;
    bite.end_angle = 180;
    bite.sweep_angle = 180;
    bite.start = {8, 6};
    bite.end = {4, 6};
    p.update_bounding_box();
    return p;
}

TEST(shape_containment, outlines_with_arcs_by_true_geometry)
{
    struct t_case {
        const char* name;
        t_polygon outline;
        double x, y;
        bool inside;
        double distance;  // to the outline
    };
    const std::vector<t_case> cases = {
        {"under the dome's top", dome(), 5, 14, true, 1},
        {"above the dome", dome(), 5, 17, false, 2},
        {"in the box but outside the dome's curve", dome(), 0.1, 12, false, std::sqrt(4.9 * 4.9 + 4) - 5},
        {"inside the dome near its corner", dome(), 0.5, 10.5, true, 5 - std::sqrt(4.5 * 4.5 + 0.25)},
        {"right of the square", dome(), 12, 5, false, 2},
        {"off the corner", dome(), -3, -4, false, 5},
        {"a stored negative radius counts by its magnitude", dome(-5.0), 5, 14, true, 1},
        {"inside the bite is outside", bitten(), 6, 5, false, 1},
        {"below the bite", bitten(), 6, 3.5, true, 0.5},
        {"beside the bite", bitten(), 3, 5, true, 1},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(inside_outline(c.outline, c.x, c.y), c.inside) << c.name;
        EXPECT_NEAR(distance_to_outline(c.outline, c.x, c.y), c.distance, 1e-12) << c.name;
        EXPECT_NEAR(distance_to_region(c.outline, c.x, c.y), c.inside ? 0.0 : c.distance, 1e-12) << c.name;
        EXPECT_EQ(distance_to_region(c.outline, t_point{c.x, c.y}), distance_to_region(c.outline, c.x, c.y))
            << c.name;
        t_shape shape;
        shape.polygon = c.outline;
        EXPECT_EQ(inside_shape(shape, c.x, c.y), c.inside) << c.name;
        EXPECT_EQ(distance_to_boundary(shape, c.x, c.y), distance_to_outline(c.outline, c.x, c.y)) << c.name;
    }
}

TEST(shape_containment, an_arc_stored_a_rounding_step_short_still_reaches_its_end_vertex)
{
    // The dome's arc ends 5e-10 degrees before (0, 10). A ray just above y = 10 meets the arc
    // there at about 180 - 1e-10 degrees and no straight edge: without the end slack that
    // crossing is lost and a point left of the dome comes out inside.
    const t_polygon p = dome(5.0, 180.0 - 5e-10);
    EXPECT_FALSE(inside_outline(p, -1, 10 + 1e-11));
    EXPECT_TRUE(inside_outline(p, 5, 10 + 1e-11));
}

// A part whose arc, typed so, misses its end vertex: from (0, 40) about (20, 60) through 45
// degrees to (20, 31.716) on its circle, and on straight down to the vertex (20, 20), then round
// a notch below (20, 20) and the box to (100, 120). The program cuts the straight join, so the
// pocket left of it lies outside and the strip right of it is material as near the join as it is.
t_polygon arc_ending_with_a_join() {
    t_polygon p;
    p.vertices = {{0, 40, 0}, {20, 20, 0}, {60, 20, 0}, {60, 0, 0}, {100, 0, 0}, {100, 120, 0}, {0, 120, 0}};
    p.edges.assign(7, t_arc{});
    t_arc& arc = p.edges[0];
    arc.is_arc = 1;
    arc.direction = 0;
    arc.centre = {20, 60};
    arc.radius = std::sqrt(800.0);
    arc.start_angle = 225;
    arc.end_angle = 270;
    arc.sweep_angle = 45;
    arc.start = {0, 40};
    arc.end = {20, 20};
    p.update_bounding_box();
    return p;
}

TEST(shape_containment, an_arc_that_misses_its_end_vertex_goes_on_straight_to_it)
{
    const t_polygon p = arc_ending_with_a_join();
    const double r = std::sqrt(800.0);
    struct t_case {
        const char* name;
        double x, y;
        bool inside;
        double distance;
    };
    const t_case cases[] = {
        {"in the pocket left of the join", 10, 25, false, std::hypot(10.0, 35.0) - r},
        {"in the strip right of the join", 21, 25, true, 1},
        {"just left of the join", 19.5, 30, false, 0.5},
        {"above the join's top, inside the arc", 19, 33, true, r - std::hypot(1.0, 27.0)},
        {"deeper in the material", 30, 25, true, 5},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(inside_outline(p, c.x, c.y), c.inside) << c.name;
        EXPECT_NEAR(distance_to_outline(p, c.x, c.y), c.distance, 1e-9) << c.name;
    }
}

TEST(shape_containment, circles_and_the_polygon_first_rule)
{
    t_circle circle;
    circle.centre_x = 3;
    circle.centre_y = 4;
    circle.radius = 2;
    circle.update_bounding_box();
    t_shape round;
    round.circle = circle;
    EXPECT_TRUE(inside_circle(circle, 4, 5));
    EXPECT_FALSE(inside_circle(circle, 4.5, 5.5));
    EXPECT_TRUE(inside_shape(round, 4, 5));
    EXPECT_NEAR(distance_to_boundary(round, 3, 4), 2, 1e-15);
    EXPECT_NEAR(distance_to_boundary(round, 3, 9), 3, 1e-15);

    // A shape holding both (a hand-made file) is judged by its polygon: here a circle left of
    // the dome, so the two disagree on both points.
    t_shape both;
    both.circle = circle;
    both.circle->centre_x = -3;
    both.polygon = dome();
    EXPECT_FALSE(inside_shape(both, -3, 4));
    EXPECT_TRUE(inside_shape(both, 9, 1));
    EXPECT_EQ(distance_to_boundary(both, -3, 4), 3);
}

}  // namespace
