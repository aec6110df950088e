// The canvas arithmetic: wheel zoom and its bounds, panning, the world point under the mouse
// and its text, the drop of a dragged piece and which piece a click picks.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "drawing/canvas_math.h"
#include "project/rectangular_result.h"
#include "tests/drawing/drawing_test_support.h"

using namespace drawing_test;

namespace {

struct t_wheel_case {
    const char* name;
    double zoom;
    double fit_zoom;
    int32_t rotation;
    bool changed;
    double new_zoom;
};

class wheel_zoom_step : public testing::TestWithParam<t_wheel_case> {};

}  // namespace

TEST_P(wheel_zoom_step, moves_by_an_absolute_step_inside_the_range)
{
    const t_wheel_case& c = GetParam();
    const t_wheel_zoom view = wheel_zoom(c.zoom, c.fit_zoom, 20, 30, c.rotation, 200, 100, 400, false);
    EXPECT_EQ(view.changed, c.changed);
    EXPECT_NEAR(view.zoom, c.new_zoom, 1e-12);
    if (!c.changed) {
        EXPECT_EQ(view.pan_x, 20);
        EXPECT_EQ(view.pan_y, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(
    canvas_math, wheel_zoom_step,
    testing::Values(t_wheel_case{"out_from_one", 1.0, 1.0, -120, true, 0.95},
                    t_wheel_case{"in_from_one", 1.0, 1.0, 120, true, 1.05},
                    t_wheel_case{"no_rotation_zooms_in", 1.0, 1.0, 0, true, 1.05},
                    // 0.15 - 0.05 reaches 0.1 x fit: not strictly inside, ignored.
                    t_wheel_case{"down_to_a_tenth_of_fit", 0.15, 1.0, -1, false, 0.15},
                    t_wheel_case{"just_above_a_tenth", 0.16, 1.0, -1, true, 0.11},
                    t_wheel_case{"up_to_ten_times_fit", 9.96, 1.0, 1, false, 9.96},
                    t_wheel_case{"just_below_ten_times", 9.9, 1.0, 1, true, 9.95},
                    // A small fit zoom: the step would reach 0 or below.
                    t_wheel_case{"to_zero", 0.05, 0.3, -1, false, 0.05},
                    t_wheel_case{"below_zero", 0.04, 0.3, -1, false, 0.04}),
    [](const testing::TestParamInfo<t_wheel_case>& info) { return std::string(info.param.name); });

TEST(canvas_math, the_wheel_keeps_the_world_point_under_the_mouse)
{
    for (bool mirror : {false, true}) {
        for (int32_t rotation : {-120, 120}) {
            const t_screen_transform before{2.0, 20, 30, mirror, 400};
            const t_point world = canvas_world_point(250, 170, before, true);
            const t_wheel_zoom view = wheel_zoom(2.0, 2.0, 20, 30, rotation, 250, 170, 400, mirror);
            ASSERT_TRUE(view.changed);
            const t_point after =
                canvas_world_point(250, 170, t_screen_transform{view.zoom, view.pan_x, view.pan_y, mirror, 400}, true);
            // The pan is whole pixels: the point stays within one pixel.
            EXPECT_NEAR(after.x, world.x, 1.0 / view.zoom) << "mirror " << mirror << " rotation " << rotation;
            EXPECT_NEAR(after.y, world.y, 1.0 / view.zoom) << "mirror " << mirror << " rotation " << rotation;
        }
    }
    // The documented numbers: pan 20 + 180 * 0.05 = 29 when zooming out at x 200.
    EXPECT_EQ(wheel_zoom(1.0, 1.0, 20, 30, -1, 200, 100, 400, false).pan_x, 29);
}

TEST(canvas_math, a_drag_pans_with_the_mouse_and_against_it_in_y_when_mirrored)
{
    const t_pan down = pan_from_drag(10, 20, 100, 100, 130, 90, false);
    EXPECT_EQ(down.x, 40);
    EXPECT_EQ(down.y, 10);
    const t_pan up = pan_from_drag(10, 20, 100, 100, 130, 90, true);
    EXPECT_EQ(up.x, 40);
    EXPECT_EQ(up.y, 30);
}

TEST(canvas_math, the_world_point_under_the_mouse)
{
    EXPECT_DOUBLE_EQ(canvas_world_point(120, 70, {2.0, 20, 30, false, 400}, true).x, 50.0);
    EXPECT_DOUBLE_EQ(canvas_world_point(120, 70, {2.0, 20, 30, false, 400}, true).y, 20.0);
    // Y up: (400 - 30 - 70) / 2.
    EXPECT_DOUBLE_EQ(canvas_world_point(120, 70, {2.0, 20, 30, true, 400}, true).y, 150.0);
    const t_point none = canvas_world_point(120, 70, {2.0, 20, 30, false, 400}, false);
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
    const t_point no_zoom = canvas_world_point(120, 70, {0.0, 20, 30, false, 400}, true);
    EXPECT_EQ(no_zoom.x, 0.0);
}

TEST(canvas_math, the_coordinates_text_follows_the_numeric_locale)
{
    EXPECT_EQ(coordinates_text({12.5, 3.0}), "(12.5; 3)");
    EXPECT_EQ(coordinates_text({-0.25, 1234567.0}), "(-0.25; 1.23457e+06)");
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string german = coordinates_text({12.5, 3.0});
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(german, "(12,5; 3)");
}

TEST(canvas_math, a_dropped_piece_moves_by_whole_world_units)
{
    // Zoom 10: 107 pixels are 10.7 world units and move the piece 10; -4 pixels (-0.4) not at all.
    const t_nested_drop drop = nested_drop(100, 100, 207, 96, 0.0, {10.0, 0, 0, false, 500});
    EXPECT_EQ(drop.dx, 10.0);
    EXPECT_EQ(drop.dy, 0.0);
    EXPECT_DOUBLE_EQ(drop.centre.x, 10.0);
    EXPECT_DOUBLE_EQ(drop.centre.y, 10.0);
    // Y up: the mouse going down the screen moves the piece down the world's y axis.
    const t_nested_drop mirrored = nested_drop(100, 100, 93, 221, 0.0, {10.0, 0, 0, true, 500});
    EXPECT_EQ(mirrored.dx, 0.0);
    EXPECT_EQ(mirrored.dy, -12.0);
    EXPECT_DOUBLE_EQ(mirrored.centre.y, 40.0);
}

TEST(canvas_math, the_turn_of_the_screen_outline_is_negated_unless_y_points_up)
{
    EXPECT_EQ(nested_drop(0, 0, 0, 0, 90.0, {1.0, 0, 0, false, 100}).angle, -90.0);
    EXPECT_EQ(nested_drop(0, 0, 0, 0, 90.0, {1.0, 0, 0, true, 100}).angle, 90.0);
}

TEST(canvas_math, a_stored_angle_stays_within_one_full_turn)
{
    const struct {
        double angle;
        double within;
    } cases[] = {{0.0, 0.0}, {90.0, 90.0}, {-90.0, 270.0}, {450.0, 90.0}, {360.0, 0.0},
                 {-360.0, 0.0}, {-720.0, 0.0}, {-1e-15, 0.0}, {359.5, 359.5}, {-0.0, 0.0}};
    for (const auto& c : cases) {
        const double within = angle_within_full_turn(c.angle);
        EXPECT_DOUBLE_EQ(within, c.within) << c.angle;
        EXPECT_FALSE(std::signbit(within)) << c.angle;
    }
}

namespace {

// At zoom 1 and no pan, with y down, device pixels are world units.
const t_screen_transform k_unit{1.0, 0, 0, false, 400};

// A frame 0..100 with a hole 20..80, a plate 30..70 lying in that hole, and a second frame
// overlapping the first at 90..150.
t_nested_sheet overlapping_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape = rectangle_shape(0, 0, 300, 200);
    t_nested_piece frame = piece(rectangle_shape(0, 0, 100, 100));
    frame.holes.push_back(hole_of(rectangle_shape(20, 20, 80, 80)));
    sheet.pieces.push_back(frame);
    sheet.pieces.push_back(piece(rectangle_shape(90, 0, 150, 100)));
    sheet.pieces.push_back(piece(rectangle_shape(30, 30, 70, 70)));
    sheet.count_parts_in_holes(1e-6);
    return sheet;
}

}  // namespace

TEST(canvas_math, a_press_picks_the_innermost_piece_and_the_first_of_equal_depth)
{
    const t_nested_sheet sheet = overlapping_sheet();
    ASSERT_EQ(sheet.pieces[2].inside_other_part, 1);
    // Inside the plate, which lies in the frame's hole (a click in a hole hits the frame too).
    EXPECT_EQ(pick_nested_piece(sheet, 50, 50, k_unit), 2);
    // Where the two frames overlap, both of depth 0: the first.
    EXPECT_EQ(pick_nested_piece(sheet, 95, 50, k_unit), 0);
    EXPECT_EQ(pick_nested_piece(sheet, 120, 50, k_unit), 1);
    EXPECT_EQ(pick_nested_piece(sheet, 200, 150, k_unit), -1);
    EXPECT_TRUE(stock_sheet_hit(sheet, 200, 150, k_unit));
    EXPECT_FALSE(stock_sheet_hit(sheet, 350, 150, k_unit));
}

TEST(canvas_math, a_deeper_piece_listed_first_stays_picked)
{
    t_nested_sheet sheet = overlapping_sheet();
    std::swap(sheet.pieces[0], sheet.pieces[2]);  // the plate first, then the frame
    sheet.count_parts_in_holes(1e-6);
    EXPECT_EQ(pick_nested_piece(sheet, 50, 50, k_unit), 0);
}

namespace {

// Two frames with a disc lying in each one's round window: frame A listed before its disc,
// frame B after it. Sheet 300 × 200.
t_nested_sheet discs_in_windows_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape = rectangle_shape(0, 0, 300, 200);
    t_nested_piece frame_a = piece(rectangle_shape(0, 0, 100, 100), "frame A");
    frame_a.holes.push_back(hole_of(circle_shape(50, 50, 40)));
    t_nested_piece frame_b = piece(rectangle_shape(150, 0, 250, 100), "frame B");
    frame_b.holes.push_back(hole_of(circle_shape(200, 50, 40)));
    sheet.pieces = {frame_a, piece(circle_shape(50, 50, 30), "disc A"), piece(circle_shape(200, 50, 30), "disc B"),
                    frame_b};
    sheet.count_parts_in_holes(1e-6);
    return sheet;
}

}  // namespace

TEST(canvas_math, a_right_click_points_at_the_piece_a_press_there_picks)
{
    const t_nested_sheet sheet = discs_in_windows_sheet();
    ASSERT_EQ(sheet.pieces[1].inside_other_part, 1);
    ASSERT_EQ(sheet.pieces[2].inside_other_part, 1);
    const struct {
        const char* where;
        int x, y;
        int piece;  // -1: none
        bool free_area;
    } cases[] = {
        {"on the disc in frame A's window", 50, 50, 1, false},
        {"on the disc's rim", 79, 50, 1, false},
        {"in frame A's window beside the disc", 50, 85, 0, false},
        {"on frame A's material", 5, 5, 0, false},
        {"on the disc listed before its frame", 200, 50, 2, false},
        {"in frame B's window beside the disc", 200, 15, 3, false},
        {"on frame B's material", 245, 95, 3, false},
        {"on the sheet beside the frames", 120, 150, -1, true},
        {"off the sheet", 350, 50, -1, false},
    };
    for (const auto& c : cases) {
        const t_nested_context target = nested_context_target(sheet, c.x, c.y, k_unit);
        EXPECT_EQ(target.piece, c.piece) << c.where;
        EXPECT_EQ(target.free_area, c.free_area) << c.where;
        EXPECT_EQ(target.piece, pick_nested_piece(sheet, c.x, c.y, k_unit)) << c.where << ": as the press picks";
    }
}

TEST(canvas_math, rectangular_hits_take_the_first_part_waste_or_cut)
{
    const t_rectangular_sheet_result sheet = one_part_sheet();
    EXPECT_EQ(first_placed_part_hit(sheet, 30, 30, k_unit), 0);
    EXPECT_EQ(first_placed_part_hit(sheet, 70, 30, k_unit), -1);
    EXPECT_EQ(first_waste_hit(sheet, 70, 30, k_unit), 0);
    EXPECT_EQ(first_waste_hit(sheet, 30, 30, k_unit), -1);
    EXPECT_EQ(first_cut_hit(sheet, 57, 30, k_unit), 0);  // within 5 pixels
    EXPECT_EQ(first_cut_hit(sheet, 58, 30, k_unit), -1);
}

TEST(canvas_math, a_rectangular_part_dropped_in_place_asks_for_its_own_rectangle)
{
    const t_rectangular_sheet_result sheet = one_part_sheet();
    const t_placed_part& part = sheet.pieces[0];
    for (bool mirror : {false, true}) {
        const t_screen_transform transform{2.0, 20, 30, mirror, 400};
        const t_editor_rect rect = rectangular_drop(part, map_rect_to_screen(part, transform), 0, 0, transform, 10.0);
        EXPECT_EQ(rect.x1, 100) << "mirror " << mirror;
        EXPECT_EQ(rect.y1, 200) << "mirror " << mirror;
        EXPECT_EQ(rect.x2, 500) << "mirror " << mirror;
        EXPECT_EQ(rect.y2, 500) << "mirror " << mirror;
        EXPECT_EQ(rect.orientation, 0);
    }
}

TEST(canvas_math, a_rectangular_drop_follows_the_mouse_and_the_quarter_turn)
{
    t_rectangular_sheet_result sheet = one_part_sheet();
    t_placed_part& part = sheet.pieces[0];
    part.rotated = 1;
    part.manually_rotated = 1;
    part.length = t_mixed_number::from_double(12.3);  // 122.99999... before rounding
    const t_screen_transform down{2.0, 20, 30, false, 400};
    const t_device_rect drag = map_rect_to_screen(part, down);
    // 20 pixels right and 10 down at zoom 2: 10 and 5 world units, 100 and 50 editor units.
    const t_editor_rect moved = rectangular_drop(part, drag, 20, 10, down, 10.0);
    EXPECT_EQ(moved.x1, 200);
    EXPECT_EQ(moved.y1, 250);
    EXPECT_EQ(moved.x2, 200 + 300);  // turned: the width runs along x
    EXPECT_EQ(moved.y2, 250 + 123);
    EXPECT_EQ(moved.orientation, 0);  // rotated 1 + toggle 1
    // Y up: the turned outline's lower edge gives the corner; moving the mouse up the screen
    // moves the part up the world's y axis.
    const t_screen_transform up{2.0, 20, 30, true, 400};
    // The outline keeps its screen top (world y 50) and is 24 pixels (12 units) high once
    // turned, so its lower edge is at 38; 10 pixels up add 5.
    const t_editor_rect raised = rectangular_drop(part, map_rect_to_screen(part, up), 0, -10, up, 10.0);
    EXPECT_EQ(raised.y1, 430);
    EXPECT_EQ(raised.y2, 430 + 123);
}

TEST(canvas_math, an_editor_point_truncates_the_scaled_world_point)
{
    const t_editor_point p = editor_point(125, 71, {2.0, 20, 30, false, 400}, 10.0);
    EXPECT_EQ(p.x, 525);  // 52.5 world units
    EXPECT_EQ(p.y, 205);  // 20.5
    EXPECT_EQ(editor_point(125, 71, {2.0, 20, 30, true, 400}, 10.0).y, 1495);  // (400 - 30 - 71) / 2 = 149.5
}
