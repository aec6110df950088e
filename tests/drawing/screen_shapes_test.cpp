// Device-space shapes: arc expansion, the mapping and the hit tests.
#include <gtest/gtest.h>

#include <cmath>

#include "core/arc_geometry.h"
#include "drawing/screen_shapes.h"
#include "project/rectangular_result.h"
#include "tests/drawing/drawing_test_support.h"

using namespace drawing_test;

namespace {

// A triangle whose first edge is a shallow clockwise arc (about 22.8 degrees of a circle of
// radius 25.3).
t_polygon arc_triangle()
{
    return test_shapes::polygon_with_bulges({{0, 0}, {10, 0}, {10, 10}}, {-0.1, 0, 0});
}

t_mixed_point at(double x, double y)
{
    return {t_mixed_number::from_double(x), t_mixed_number::from_double(y)};
}

t_cut_record cut(double x0, double y0, double x1, double y1)
{
    t_cut_record c;
    c.top = at(x0, y0);
    c.bottom = at(x1, y1);
    return c;
}

}  // namespace

TEST(screen_shapes, a_short_arc_gets_exactly_one_intermediate_point)
{
    const t_polygon polygon = arc_triangle();
    const t_arc& arc = polygon.edges[0];
    ASSERT_LT(arc.sweep_angle * arc.radius * 0.1, 100.0);
    t_screen_polygon screen;
    build_screen_polygon(screen, polygon, {0.1, 0, 0, false, 0}, 0, 0);
    EXPECT_EQ(screen.points.size(), 4u);
    EXPECT_EQ(screen.points[0], (t_device_point{0, 0}));
    EXPECT_EQ(screen.points[2], (t_device_point{1, 0}));
}

TEST(screen_shapes, arcs_get_a_point_about_every_hundred_pixels)
{
    const t_polygon polygon = arc_triangle();
    const t_arc& arc = polygon.edges[0];
    for (const double zoom : {1.0, 10.0, 50.0}) {
        t_screen_polygon screen;
        build_screen_polygon(screen, polygon, {zoom, 0, 0, false, 0}, 0, 0);
        const double step = 100.0 / (arc.radius * zoom);
        // One point a step past the start, then one per further step strictly before the end.
        const int expected = static_cast<int>(std::ceil(arc.sweep_angle / step - 1e-9)) - 1;
        EXPECT_EQ(static_cast<int>(screen.points.size()) - 3, std::max(1, expected)) << "zoom " << zoom;
        // Every expanded point lies on the arc (within the truncation to whole pixels).
        for (std::size_t i = 1; i + 2 < screen.points.size(); ++i) {
            const double dx = screen.points[i].x / zoom - arc.centre.x;
            const double dy = screen.points[i].y / zoom - arc.centre.y;
            EXPECT_NEAR(std::hypot(dx, dy), arc.radius, 2.0 / zoom);
        }
    }
}

// An arc whose end vertex misses its circle (an arc record typed so, as the sample project's
// part keeps one) is drawn as the engine places it and the cut file writes it: along the circle
// through its start vertex up to the direction of its end vertex, then straight on to the end
// vertex. The end vertex lies off the circle's axes, 11.7 outside it or inside it.
struct t_missed_end_case {
    const char* name;
    double miss;
};

void PrintTo(const t_missed_end_case& c, std::ostream* out) { *out << c.name; }

class missed_end : public ::testing::TestWithParam<t_missed_end_case> {};

TEST_P(missed_end, the_arc_is_drawn_up_to_the_direction_of_its_end_vertex)
{
    const t_point c{50, 50};
    const double r = 40;
    const t_point s{c.x + r * std::cos(-k_pi / 6), c.y + r * std::sin(-k_pi / 6)};                // at -30 degrees
    const t_point e{c.x + (r + GetParam().miss) * 0.5, c.y + (r + GetParam().miss) * std::sqrt(0.75)};  // at 60
    t_polygon polygon = test_shapes::polygon_of({s, e, {0, e.y}, {0, 0}, {s.x, 0}});
    polygon.edges[0].is_arc = 1;
    polygon.edges[0].centre = c;
    polygon.update_edges();  // as a read outline is taken

    const double zoom = 10.0;
    t_screen_polygon screen;
    build_screen_polygon(screen, polygon, {zoom, 0, 0, false, 0}, 0, 0);
    ASSERT_GE(screen.points.size(), 4u);
    // The points after the start vertex up to the end vertex are the arc's.
    double last_angle = -90.0;
    size_t arc_points = 0;
    for (std::size_t i = 1; i < screen.points.size(); ++i) {
        const double x = screen.points[i].x / zoom, y = screen.points[i].y / zoom;
        if (std::hypot(x - e.x, y - e.y) < 0.2) break;  // the end vertex
        EXPECT_NEAR(std::hypot(x - c.x, y - c.y), r, 0.2) << "point " << i;
        last_angle = std::atan2(y - c.y, x - c.x) * 180.0 / k_pi;
        EXPECT_LE(last_angle, 60.0 + 0.5) << "point " << i << " runs past the end vertex's direction";
        ++arc_points;
    }
    EXPECT_GT(arc_points, 10u);
    // The arc reaches that direction: its last point stands one step of the expansion short of
    // it at most (100 / (r * zoom), in degrees), give or take the truncation to whole pixels.
    EXPECT_GE(last_angle, 60.0 - 100.0 / (r * zoom) - 0.2);
}

INSTANTIATE_TEST_SUITE_P(screen_shapes, missed_end,
                         ::testing::Values(t_missed_end_case{"outside_its_circle", 11.7},
                                           t_missed_end_case{"inside_its_circle", -11.7}),
                         [](const auto& info) { return std::string(info.param.name); });

// A deep zoom neither overflows the device coordinates nor expands an arc without bound.
TEST(screen_shapes, a_deep_zoom_is_bounded)
{
    t_screen_polygon screen;
    build_screen_polygon(screen, arc_triangle(), {1e12, 0, 0, false, 0}, 0, 0);
    EXPECT_LE(screen.points.size(), static_cast<std::size_t>(3 + k_max_arc_points));
    for (const t_device_point& p : screen.points) {
        EXPECT_LE(std::abs(p.x), k_device_limit);
        EXPECT_LE(std::abs(p.y), k_device_limit);
    }
    EXPECT_TRUE(hit_test_shape(1, 1, rectangle_shape(0, 0, 10, 10), {1e12, 0, 0, false, 0}));
}

TEST(screen_shapes, y_up_maps_from_the_bottom_of_the_clip)
{
    const t_screen_transform transform{2.0, 5, 3, true, 100};
    EXPECT_EQ(device_point(transform, 10.9, 10.9), (t_device_point{5 + 21, 100 - 21 - 3}));
    EXPECT_EQ(device_point({2.0, 5, 3, false, 100}, -10.9, 10.9), (t_device_point{5 - 21, 3 + 21}));
}

TEST(screen_shapes, rotating_turns_about_the_centre_and_zero_changes_nothing)
{
    t_screen_polygon polygon;
    polygon.points = {{10, 0}, {20, 5}};
    polygon.rotate(0, 0, 0.0);
    EXPECT_EQ(polygon.points, (std::vector<t_device_point>{{10, 0}, {20, 5}}));
    polygon.rotate(0, 0, 90.0);  // clockwise on the screen: +x goes to +y
    EXPECT_EQ(polygon.points[0], (t_device_point{0, 10}));
    EXPECT_EQ(polygon.accumulated_angle, 0.0) << "the caller keeps the angle";

    t_screen_circle circle;
    circle.centre_x = 10;
    circle.radius = 7;
    circle.rotate(0, 0, 180.0);
    EXPECT_EQ(circle.centre_x, -10);
    EXPECT_EQ(circle.radius, 7);
}

TEST(screen_shapes, placed_part_rectangle_on_the_screen)
{
    t_placed_part part;
    part.length = t_mixed_number::from_double(30);
    part.width = t_mixed_number::from_double(20);
    part.top = at(10, 5);
    EXPECT_EQ(map_rect_to_screen(part, {1.0, 2, 3, false, 200}), (t_device_rect{12, 8, 30, 20}));
    EXPECT_EQ(map_rect_to_screen(part, {1.0, 2, 3, true, 200}), (t_device_rect{12, 200 - 5 - 3 - 20, 30, 20}));
}

TEST(hit_tests, a_circle_includes_its_edge)
{
    const t_shape circle = circle_shape(10, 10, 5);
    const t_screen_transform transform{1.0, 0, 0, false, 0};
    EXPECT_TRUE(hit_test_shape(15, 10, circle, transform));
    EXPECT_TRUE(hit_test_shape(10, 5, circle, transform));
    EXPECT_FALSE(hit_test_shape(16, 10, circle, transform));
    std::unique_ptr<t_screen_shape> slot;
    make_screen_circle(slot, *circle.circle, {2.0, 1, 0, false, 0});
    const auto* screen = dynamic_cast<const t_screen_circle*>(slot.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->centre_x, 21);
    EXPECT_EQ(screen->radius, 10);
}

TEST(hit_tests, a_polygon_piece_is_hit_inside_and_in_its_holes_but_not_outside)
{
    const t_shape outline = rectangle_shape(0, 0, 100, 100);
    for (const bool y_up : {false, true}) {
        const t_screen_transform transform{1.0, 0, 0, y_up, 100};
        EXPECT_TRUE(hit_test_shape(50, 50, outline, transform)) << "a hole of the piece does not count";
        EXPECT_TRUE(hit_test_shape(5, 95, outline, transform));
        EXPECT_FALSE(hit_test_shape(150, 50, outline, transform));
        EXPECT_FALSE(hit_test_shape(50, -3, outline, transform));
    }
    EXPECT_FALSE(hit_test_shape(0, 0, t_shape{}, {}));
}

struct t_rect_hit_case {
    const char* name;
    int32_t x, y;
    bool y_up;
    bool hit;
};

class rect_hit : public testing::TestWithParam<t_rect_hit_case> {};

TEST_P(rect_hit, edges_do_not_count)
{
    const t_rect_hit_case& c = GetParam();
    EXPECT_EQ(hit_test_rect(c.x, c.y, at(0, 0), at(10, 10), {1.0, 0, 0, c.y_up, 100}), c.hit);
}

INSTANTIATE_TEST_SUITE_P(cases, rect_hit,
                         testing::Values(t_rect_hit_case{"inside", 5, 5, false, true},
                                         t_rect_hit_case{"left_edge", 0, 5, false, false},
                                         t_rect_hit_case{"right_edge", 10, 5, false, false},
                                         t_rect_hit_case{"top_edge", 5, 0, false, false},
                                         t_rect_hit_case{"inside_y_up", 5, 95, true, true},
                                         t_rect_hit_case{"edge_y_up", 5, 90, true, false},
                                         t_rect_hit_case{"outside_y_up", 5, 5, true, false}),
                         [](const testing::TestParamInfo<t_rect_hit_case>& info) { return info.param.name; });

struct t_cut_hit_case {
    const char* name;
    t_cut_record cut;
    int32_t x, y;
    bool y_up;
    bool hit;
};

class cut_hit : public testing::TestWithParam<t_cut_hit_case> {};

TEST_P(cut_hit, within_five_pixels_and_strictly_between_the_ends)
{
    const t_cut_hit_case& c = GetParam();
    EXPECT_EQ(hit_test_cut_line(c.x, c.y, c.cut, {1.0, 0, 0, c.y_up, 200}), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    cases, cut_hit,
    testing::Values(t_cut_hit_case{"vertical_on", cut(50, 0, 50, 100), 50, 50, false, true},
                    t_cut_hit_case{"vertical_5_right", cut(50, 0, 50, 100), 55, 50, false, true},
                    t_cut_hit_case{"vertical_5_left", cut(50, 0, 50, 100), 45, 50, false, true},
                    t_cut_hit_case{"vertical_6_right", cut(50, 0, 50, 100), 56, 50, false, false},
                    t_cut_hit_case{"vertical_top_end", cut(50, 0, 50, 100), 50, 0, false, false},
                    t_cut_hit_case{"vertical_bottom_end", cut(50, 0, 50, 100), 50, 100, false, false},
                    t_cut_hit_case{"vertical_y_up", cut(50, 0, 50, 100), 52, 150, true, true},
                    t_cut_hit_case{"vertical_y_up_outside", cut(50, 0, 50, 100), 52, 50, true, false},
                    t_cut_hit_case{"horizontal_on", cut(0, 50, 100, 50), 50, 55, false, true},
                    t_cut_hit_case{"horizontal_6_below", cut(0, 50, 100, 50), 50, 56, false, false},
                    t_cut_hit_case{"horizontal_end", cut(0, 50, 100, 50), 0, 50, false, false}),
    [](const testing::TestParamInfo<t_cut_hit_case>& info) { return info.param.name; });
