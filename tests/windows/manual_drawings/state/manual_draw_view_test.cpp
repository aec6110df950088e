/*
 * Checks the arithmetic that places a drawing on a canvas while its view is fitted, zoomed, panned
 * and centred. The shared state is one t_manual_draw_view, which each free function changes or
 * reads: along x a canvas position is origin plus world coordinate times zoom, and with `mirror`
 * the y axis runs the other way. The tests set fields directly or through fit_view, apply wheel
 * and pan steps in the order a user would, then compare the fields or converted points. Fitting
 * and wheel limits run from tables of cases; the other tests follow short sequences, several of
 * them in both y directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/canvas_math.h"
#include "windows/manual_drawings/state/manual_draw_view.h"

namespace {

// A drawing whose box is (x1, y1)-(x2, y2): one polygon through the two corners.
t_drawing box_drawing(double x1, double y1, double x2, double y2)
{
    t_drawing drawing;
    drawing.add_layer("first layer");
    t_polygon polygon;
    polygon.set_rectangle(x2 - x1, y2 - y1, x1, y1);
    // The order matters: the polygon's own box is brought up to date before the polygon is handed
    // over, and the drawing's bounds are updated once it holds the polygon.
    polygon.update_bounding_box();
    drawing.add_polygon(0, polygon, k_colour_black, k_colour_white, k_fill_none);
    drawing.update_bounds();
    return drawing;
}

// One row of the fit table: a drawing, canvas size and margin in, the expected zoom and origin
// out. The row holds the drawing by value, so it stays valid until the test runs.
struct t_fit_case {
    const char* name;
    t_drawing drawing;
    int32_t width;
    int32_t height;
    double margin;
    double zoom;
    int32_t origin_x;
    int32_t origin_y;
};

class fit_view_cases : public testing::TestWithParam<t_fit_case> {};

TEST_P(fit_view_cases, zoom_and_origin)
{
    const t_fit_case& c = GetParam();
    t_manual_draw_view view;
    // Stale values that a fit must treat differently: the zoom of 3 has to be replaced, the press
    // position of 7 has to survive.
    view.zoom = 3.0;
    view.press_x = 7;
    fit_view(view, c.drawing, c.width, c.height, c.margin);
    EXPECT_DOUBLE_EQ(view.fit_zoom, c.zoom);
    EXPECT_DOUBLE_EQ(view.zoom, c.zoom);
    EXPECT_EQ(view.origin_x, c.origin_x);
    EXPECT_EQ(view.origin_y, c.origin_y);
    // A fit also moves the drag start to the new origin, so no earlier pan position is left
    // behind.
    EXPECT_DOUBLE_EQ(view.drag_start_x, c.origin_x);
    EXPECT_DOUBLE_EQ(view.drag_start_y, c.origin_y);
    EXPECT_EQ(view.press_x, 7) << "a fit leaves the press position";
    EXPECT_TRUE(std::isfinite(view.zoom) && view.zoom > 0.0);
}

// Has no layer at all, unlike the single point, which has content but no extent. Both must end at
// the same fallback view.
t_drawing empty_drawing()
{
    t_drawing drawing;
    drawing.update_bounds();
    return drawing;
}

// The zoom is the smaller of (canvas - 2 × margin) / extent over the two axes, and the origin is
// margin - minimum × zoom. For "wide", 760 / 100 = 7.6 beats 410 / 50 = 8.2. For
// "circle_about_origin", 410 / 20 = 20.5 and the origin is 20 + 10 × 20.5 = 225. The horizontal
// line at y = 5 gets 20 - 5 × 7.6 = -18. In the last case 30 - 40 is negative, so the zoom is held
// at 0.01.
INSTANTIATE_TEST_SUITE_P(
    manual_draw, fit_view_cases,
    testing::Values(
        // The narrower axis decides; the other keeps its spare room on the far side.
        t_fit_case{"wide", box_drawing(0, 0, 100, 50), 800, 450, 20, 7.6, 20, 20},
        t_fit_case{"circle_about_origin", box_drawing(-10, -10, 10, 10), 800, 450, 20, 20.5, 225, 225},
        // An axis without extent leaves the other to decide.
        t_fit_case{"horizontal_line", box_drawing(0, 5, 100, 5), 800, 450, 20, 7.6, 20, -18},
        t_fit_case{"vertical_line", box_drawing(3, 0, 3, 41), 800, 450, 20, 10.0, -10, 20},
        // Nothing to fit: zoom 1, the world origin at the margin.
        t_fit_case{"empty", empty_drawing(), 800, 450, 20, 1.0, 20, 20},
        t_fit_case{"single_point", box_drawing(5, 5, 5, 5), 800, 450, 20, 1.0, 20, 20},
        // A canvas narrower than its margins still gives a positive zoom.
        t_fit_case{"canvas_within_margins", box_drawing(0, 0, 100, 100), 30, 30, 20, 0.01, 20, 20}),
    [](const testing::TestParamInfo<t_fit_case>& info) { return std::string(info.param.name); });

// Centering after a zoom and a pan: back to the fit zoom with the drawing's box in the middle
// of the canvas along both axes, whichever axis the fit left room on and either way up.
TEST(manual_draw_view, centering_after_zoom_and_pan_puts_the_drawing_in_the_middle)
{
    struct t_case {
        const char* name;
        t_drawing drawing;
    };
    const t_case cases[] = {
        {"about_the_origin", box_drawing(-10, -10, 10, 10)},
        {"wide", box_drawing(0, 0, 100, 50)},
        {"tall_away_from_the_origin", box_drawing(300, -80, 310, 20)},
    };
    constexpr int32_t k_width = 800;
    constexpr int32_t k_height = 450;
    for (const t_case& c : cases) {
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mirror ? " mirrored" : ""));
            t_manual_draw_view view;
            fit_view(view, c.drawing, k_width, k_height, 20);
            const double fitted_zoom = view.zoom;
            // The step has to be accepted, otherwise the zoom would still be the fitted one and
            // the check after centering would prove nothing.
            ASSERT_TRUE(wheel_step(view, 120, 300, 200, k_height, mirror));
            start_pan(view, 100, 100);
            // Moves the view by 60 and 30 pixels, so centering has an offset to undo as well as a
            // zoom.
            drag_pan(view, 160, 130, mirror);
            end_pan(view, 160, 130, mirror);
            centre_view(view, c.drawing, k_width, k_height, 20);
            EXPECT_DOUBLE_EQ(view.zoom, fitted_zoom);
            const t_point low = world_to_canvas(view, {c.drawing.min_x, c.drawing.min_y}, k_height, mirror);
            const t_point high = world_to_canvas(view, {c.drawing.max_x, c.drawing.max_y}, k_height, mirror);
            // Averaging the two corners gives the middle of the box, 400 and 225 here, whichever
            // corner is higher on the screen. The tolerance of one pixel allows for an origin
            // stored as a whole number.
            EXPECT_NEAR((low.x + high.x) / 2.0, k_width / 2.0, 1.0);
            EXPECT_NEAR((low.y + high.y) / 2.0, k_height / 2.0, 1.0);
            EXPECT_DOUBLE_EQ(view.drag_start_x, view.origin_x);
            EXPECT_DOUBLE_EQ(view.drag_start_y, view.origin_y);
            EXPECT_EQ(view.press_x, 0);
            EXPECT_EQ(view.press_y, 0);
        }
    }
}

// With nothing to centre the world origin goes to the margin, as a fit puts it.
TEST(manual_draw_view, centering_an_empty_drawing_puts_the_origin_at_the_margin)
{
    t_manual_draw_view view;
    fit_view(view, empty_drawing(), 800, 450, 20);
    // Moves the origin off the margin first, so the final check cannot pass on what the fit left
    // there.
    view.origin_x = 123;
    view.origin_y = -45;
    centre_view(view, empty_drawing(), 800, 450, 20);
    EXPECT_EQ(view.origin_x, 20);
    EXPECT_EQ(view.origin_y, 20);
}

// The new box of 10 × 20 gives min(760 / 10, 410 / 20) = 20.5. A full fit would also put the
// origin back at 20, 20; here it must stay at 55, 66.
TEST(manual_draw_view, an_edit_refits_the_zoom_around_the_old_origin)
{
    t_manual_draw_view view;
    fit_view(view, box_drawing(0, 0, 100, 50), 800, 450, 20);
    view.origin_x = 55;
    view.origin_y = 66;
    refit_zoom_keeping_origin(view, box_drawing(0, 0, 10, 20), 800, 450, 20);
    EXPECT_DOUBLE_EQ(view.fit_zoom, 20.5);
    EXPECT_DOUBLE_EQ(view.zoom, 20.5);
    EXPECT_EQ(view.origin_x, 55);
    EXPECT_EQ(view.origin_y, 66);
}

// The status line's point: (0; 0) at the origin, y grows upward only with `mirror`.
TEST(manual_draw_view, canvas_and_world_map_both_ways)
{
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirror" : "y down");
        t_manual_draw_view view;
        view.zoom = 4.0;
        view.origin_x = 40;
        view.origin_y = 30;
        const t_point origin = world_to_canvas(view, {0, 0}, 450, mirror);
        EXPECT_EQ(coordinates_text(canvas_to_world(view, static_cast<int32_t>(origin.x),
                                                   static_cast<int32_t>(origin.y), 450, mirror)),
                  "(0; 0)");
        // At zoom 4 the offsets are 12.5 × 4 = 50 and 3 × 4 = 12 whole pixels, so the casts to
        // int32_t lose nothing and the text comes back exact.
        const t_point p = world_to_canvas(view, {12.5, -3}, 450, mirror);
        EXPECT_EQ(coordinates_text(
                      canvas_to_world(view, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), 450, mirror)),
                  "(12.5; -3)");
        // Eight rows up at zoom 4 are 8 / 4 = 2 world units; only the sign depends on `mirror`.
        const t_point above = canvas_to_world(view, 40, static_cast<int32_t>(origin.y) - 8, 450, mirror);
        EXPECT_DOUBLE_EQ(above.y, mirror ? 2.0 : -2.0) << "a row higher on the screen";
    }
}

// `taken` is the expected return value of wheel_step. For a refused step `new_zoom` repeats the
// starting zoom, since the view must stay as it was.
struct t_wheel_case {
    const char* name;
    double zoom;
    int32_t rotation;
    bool taken;
    double new_zoom;
};

class wheel_cases : public testing::TestWithParam<t_wheel_case> {};

// fit zoom 0.4: the accepted zooms lie strictly between 0.04 and 4.
TEST_P(wheel_cases, steps_by_0_05_within_the_fit_limits)
{
    const t_wheel_case& c = GetParam();
    t_manual_draw_view view;
    view.fit_zoom = 0.4;
    view.zoom = c.zoom;
    view.origin_x = 100;
    view.origin_y = 50;
    // Differs from the origin on purpose: a wheel step, unlike a fit, must leave the drag start
    // alone.
    view.drag_start_x = 9;
    EXPECT_EQ(wheel_step(view, c.rotation, 300, 200, 450, false), c.taken);
    // Compared with a tolerance because sums such as 0.4 + 0.05 are not exact in binary floating
    // point.
    EXPECT_NEAR(view.zoom, c.new_zoom, 1e-12);
    EXPECT_DOUBLE_EQ(view.fit_zoom, 0.4);
    EXPECT_DOUBLE_EQ(view.drag_start_x, 9.0);
    // The origin is pinned only for refused steps. An accepted one shifts it to hold the point
    // under the mouse: from 0.4 to 0.45 at x = 300, world x is (300 - 100) / 0.4 = 500, so the
    // origin goes to about 300 - 500 × 0.45 = 75.
    if (!c.taken) {
        EXPECT_EQ(view.origin_x, 100);
        EXPECT_EQ(view.origin_y, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(
    manual_draw, wheel_cases,
    testing::Values(t_wheel_case{"in", 0.4, 120, true, 0.45}, t_wheel_case{"out", 0.4, -120, true, 0.35},
                    t_wheel_case{"no_rotation_zooms_in", 0.4, 0, true, 0.45},
                    t_wheel_case{"in_past_the_upper_limit_refused", 3.96, 120, false, 3.96},
                    t_wheel_case{"just_below_the_upper_limit", 3.9, 120, true, 3.95},
                    t_wheel_case{"out_to_zero_refused", 0.05, -120, false, 0.05},
                    t_wheel_case{"out_below_the_lower_limit_refused", 0.08, -120, false, 0.08},
                    t_wheel_case{"out_above_the_lower_limit", 0.1, -120, true, 0.05}),
    [](const testing::TestParamInfo<t_wheel_case>& info) { return std::string(info.param.name); });

// The world point under the mouse stays there, up to the origin's truncation to a pixel.
TEST(manual_draw_view, the_wheel_keeps_the_world_point_under_the_mouse)
{
    for (const bool mirror : {false, true})
        for (const int32_t rotation : {120, -120})
            for (const auto& [x, y] : {std::pair{0, 0}, {300, 200}, {799, 449}, {25, 400}}) {
                SCOPED_TRACE(testing::Message() << "mirror " << mirror << " rotation " << rotation << " at " << x
                                                << "," << y);
                t_manual_draw_view view;
                view.fit_zoom = 2.0;
                view.zoom = 2.0;
                // An origin off the canvas corner makes the truncation show. At x = 0 the world
                // point is -37 / 2 = -18.5; at zoom 2.05 the exact origin would be 37.925, which
                // is cut to 37, and the point lands at -0.925, still within one pixel.
                view.origin_x = 37;
                view.origin_y = -12;
                const t_point before = canvas_to_world(view, x, y, 450, mirror);
                ASSERT_TRUE(wheel_step(view, rotation, x, y, 450, mirror));
                const t_point at = world_to_canvas(view, before, 450, mirror);
                EXPECT_NEAR(at.x, x, 1.0);
                EXPECT_NEAR(at.y, y, 1.0);
            }
}

TEST(manual_draw_view, a_drag_pans_with_the_mouse_and_the_release_keeps_it)
{
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirror" : "y down");
        t_manual_draw_view view;
        view.origin_x = 20;
        view.origin_y = 30;
        start_pan(view, 100, 100);
        drag_pan(view, 110, 90, mirror);
        EXPECT_EQ(view.origin_x, 30);
        // Moving the mouse up by 10 lowers the origin's y with y down and raises it with `mirror`;
        // either way the drawing follows the mouse.
        EXPECT_EQ(view.origin_y, mirror ? 40 : 20);
        drag_pan(view, 150, 120, mirror);
        end_pan(view, 150, 120, mirror);
        // The result is the start plus the whole way from the press, 20 + 50 = 70. Adding that
        // distance to the already moved origin would give 80.
        EXPECT_EQ(view.origin_x, 70);
        EXPECT_EQ(view.origin_y, mirror ? 10 : 50);
        // A second drag starts from where the first ended.
        start_pan(view, 0, 0);
        drag_pan(view, 5, 5, mirror);
        EXPECT_EQ(view.origin_x, 75);
        EXPECT_EQ(view.origin_y, mirror ? 5 : 55);
    }
}

TEST(manual_draw_view, the_catch_distance_follows_the_fit_zoom_not_the_zoom)
{
    t_manual_draw_view view;
    view.fit_zoom = 2.5;
    view.zoom = 2.5;
    EXPECT_DOUBLE_EQ(hover_distance(view), 2.0);
    // Only the current zoom changes here, so a distance derived from it instead of from the fit
    // zoom would no longer be 2.
    view.zoom = 20.0;
    EXPECT_DOUBLE_EQ(hover_distance(view), 2.0);
}

}  // namespace
