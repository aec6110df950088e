// The result canvas of the real main window: fitting, the wheel, panning, the coordinates,
// dragging and turning pieces, the right-click menus and a lost capture. Mouse events are
// sent to the canvas directly (the toolkit's simulator has no wheel), with results put into
// the manager by hand so every world coordinate is known.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <wx/dcmemory.h>
#include <wx/utils.h>

#include "drawing/canvas_math.h"
#include "drawing/sheet_drawing.h"
#include "drawing/sheet_view.h"
#include "drawing/wx/renderer.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/results_inventory.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "settings/app_state.h"
#include "tests/drawing/drawing_test_support.h"
#include "tests/gui/gui_test_support.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/main/main_tolq_window.h"

using namespace drawing_test;

namespace {

using gui_test::settle;

// A rectangle piece 10..30 x 10..20 (turnable by 90 degrees), a frame 40..100 with a hole
// 50..90 holding a plate 60..80, and a second frame overlapping the first at 95..120.
t_nested_sheet demo_sheet()
{
    t_nested_sheet sheet;
    sheet.quantity = 1;
    sheet.main_shape = drawing_test::rectangle_shape(0, 0, 130, 100);
    t_nested_piece bar = piece(drawing_test::rectangle_shape(10, 10, 30, 20), "bar", 0x00A0FF);
    bar.rotation_step = 90.0;
    sheet.pieces.push_back(bar);
    t_nested_piece frame = piece(drawing_test::rectangle_shape(40, 40, 100, 100), "frame", 0xFFC080);
    frame.holes.push_back(hole_of(drawing_test::rectangle_shape(50, 50, 90, 90)));
    sheet.pieces.push_back(frame);
    sheet.pieces.push_back(piece(drawing_test::rectangle_shape(60, 60, 80, 80), "plate", 0x80FF80));
    sheet.pieces.push_back(piece(drawing_test::rectangle_shape(95, 40, 120, 100), "post", 0xC0C0FF));
    sheet.count_parts_in_holes(1e-6);
    return sheet;
}

class canvas : public main_window_test::sheet_view_fixture {
protected:
    void SetUp() override
    {
        sheet_view_fixture::SetUp();
        canvas_ = window_->sheet_view_canvas;
    }

    // Shows a true-shape sheet at zoom 10 with world (5, 5) at the canvas origin, so world
    // x maps to device 10x - 50.
    t_nested_sheet& show_nested(t_nested_sheet sheet)
    {
        g_optimization_manager->true_shape_results.push_back(std::move(sheet));
        t_nested_sheet& shown = g_optimization_manager->true_shape_results.back();
        g_sheet_view.shown_nested_sheet = &shown;
        g_sheet_view.drawing.clear();
        drawing_from_nested_sheet(shown, g_sheet_view.drawing, state_.interface_settings);
        set_view(10.0, -50, -50);
        return shown;
    }
    t_rectangular_sheet_result& show_rectangular(t_rectangular_sheet_result sheet)
    {
        g_optimization_manager->rectangular_results.push_back(std::move(sheet));
        t_rectangular_sheet_result& shown = g_optimization_manager->rectangular_results.back();
        g_sheet_view.shown_rectangular_sheet = &shown;
        g_sheet_view.editor_scale = 10.0;
        g_sheet_view.drawing.clear();
        drawing_from_rectangular_sheet(shown, g_sheet_view.drawing, state_.interface_settings);
        set_view(5.0, 20, 20);
        return shown;
    }
    static void set_view(double zoom, int pan_x, int pan_y)
    {
        g_sheet_view.zoom = zoom;
        g_sheet_view.fit_zoom = zoom;
        g_sheet_view.pan_x = pan_x;
        g_sheet_view.pan_y = pan_y;
    }

    void wheel(int rotation, int x, int y)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(canvas_);
        event.SetPosition(wxPoint(x, y));
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        canvas_->GetEventHandler()->ProcessEvent(event);
    }
    // Press at one point, move through another and release there.
    void drag(int x0, int y0, int x1, int y1)
    {
        mouse(wxEVT_LEFT_DOWN, x0, y0, true);
        mouse(wxEVT_MOTION, x1, y1, true);
        mouse(wxEVT_LEFT_UP, x1, y1);
    }
    static int text_count()
    {
        int count = 0;
        for (const t_drawing_layer& layer : g_sheet_view.drawing.layers)
            count += static_cast<int>(layer.texts.size());
        return count;
    }
    // The canvas as its paint handler draws it, into a bitmap.
    wxBitmap render_canvas()
    {
        const wxSize size = canvas_->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC dc(bitmap);
        draw_drawing(dc, g_sheet_view.drawing, 0, 0, size.GetWidth(), size.GetHeight(), g_sheet_view.zoom, 1.0,
                     g_sheet_view.pan_x, g_sheet_view.pan_y, state_.interface_settings.mirror, true);
        window_->paint_drag_outline(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }

    wxWindow* canvas_ = nullptr;
};

}  // namespace

TEST_F(canvas, a_resize_fits_the_sheet_inside_the_margin)
{
    show_nested(demo_sheet());
    wxSizeEvent size(canvas_->GetSize());
    size.SetEventObject(canvas_);
    canvas_->GetEventHandler()->ProcessEvent(size);
    const wxSize client = canvas_->GetClientSize();
    const double m = state_.interface_settings.image_margin_2d;
    const double expected = std::min((client.GetWidth() - 2 * m) / 130.0, (client.GetHeight() - 2 * m) / 100.0);
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, expected);
    EXPECT_DOUBLE_EQ(g_sheet_view.fit_zoom, expected);
    EXPECT_EQ(g_sheet_view.pan_x, static_cast<int>(m));  // the sheet starts at world 0
    EXPECT_EQ(g_sheet_view.press_pan_y, g_sheet_view.pan_y);
    EXPECT_GT(text_count(), 0) << "the labels are written for the new zoom";
}

TEST_F(canvas, the_wheel_zooms_by_an_absolute_step_only_in_pan_mode_and_while_idle)
{
    state_.interface_settings.move_pieces = false;
    show_nested(demo_sheet());
    set_view(1.0, 20, 20);
    wheel(-120, 100, 100);
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, 0.95);
    EXPECT_GT(text_count(), 0);

    // A step that would reach ten times the fit zoom is ignored, but the labels are written.
    set_view(1.0, 20, 20);
    g_sheet_view.zoom = 9.96;
    g_sheet_view.drawing.clear_texts();
    wheel(120, 100, 100);
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, 9.96);
    EXPECT_EQ(g_sheet_view.pan_x, 20);
    EXPECT_GT(text_count(), 0);

    // A run in progress, and the move mode: no zoom.
    set_view(1.0, 20, 20);
    g_optimization_manager->stopped = 0;
    wheel(-120, 100, 100);
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, 1.0);
    g_optimization_manager->stopped = 1;
    state_.interface_settings.move_pieces = true;
    wheel(-120, 100, 100);
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, 1.0);
}

TEST_F(canvas, the_left_button_pans_only_when_pieces_do_not_move)
{
    state_.interface_settings.move_pieces = false;
    show_nested(demo_sheet());
    drag(300, 300, 340, 290);
    EXPECT_EQ(g_sheet_view.pan_x, -10);
    EXPECT_EQ(g_sheet_view.pan_y, -60);
    EXPECT_EQ(g_sheet_view.press_pan_x, -10) << "the pan is kept for the next drag";
    EXPECT_FALSE(canvas_->HasCapture());

    state_.interface_settings.move_pieces = true;
    drag(5, 5, 45, 25);  // on no piece
    EXPECT_EQ(g_sheet_view.pan_x, -10);
    EXPECT_EQ(g_sheet_view.pan_y, -60);
}

TEST_F(canvas, the_coordinates_under_the_mouse_use_the_numeric_locale)
{
    show_nested(demo_sheet());
    set_view(2.0, 0, 0);
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    mouse(wxEVT_MOTION, 25, 6);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(window_->coordinates_label->GetLabel(), "(12,5; 3)");
    EXPECT_EQ(window_->last_mouse_x, 25);
    EXPECT_EQ(window_->last_mouse_y, 6);
}

TEST_F(canvas, a_dragged_piece_moves_by_whole_world_units)
{
    t_nested_sheet& sheet = show_nested(demo_sheet());
    // The bar spans device 50..250 x 50..150; 107 pixels are 10.7 world units, -4 are -0.4.
    drag(100, 100, 207, 96);
    const t_polygon& moved = *sheet.pieces[0].main_shape.polygon;
    EXPECT_DOUBLE_EQ(moved.vertices[0].x, 20.0);
    EXPECT_DOUBLE_EQ(moved.vertices[0].y, 10.0);
    EXPECT_DOUBLE_EQ(moved.min_x, 20.0);
    EXPECT_EQ(g_sheet_view.selected_piece, -1);
    EXPECT_FALSE(canvas_->HasCapture());
    // The frame of the view stays; the drawing holds the moved piece.
    EXPECT_DOUBLE_EQ(g_sheet_view.drawing.max_x, 130.0);
    EXPECT_DOUBLE_EQ(g_sheet_view.drawing.layers[1].polygons[0].polygon.vertices[0].x, 20.0);
}

TEST_F(canvas, the_right_button_turns_the_dragged_outline_and_the_drop_turns_the_piece)
{
    for (bool mirror : {false, true}) {
        state_.interface_settings.mirror = mirror;
        g_optimization_manager->true_shape_results.clear();
        t_nested_sheet& sheet = show_nested(demo_sheet());
        sheet.pieces[0].rotated_angle = 180.0;  // placed turned by the run
        // Press on the bar at world (15, 15) (device y counted from the bottom when mirrored).
        const int press_y = mirror ? canvas_->GetClientSize().GetHeight() + 50 - 150 : 100;
        mouse(wxEVT_LEFT_DOWN, 100, press_y, true);
        ASSERT_EQ(g_sheet_view.selected_piece, 0) << "mirror " << mirror;
        mouse(wxEVT_RIGHT_UP, 100, press_y);
        mouse(wxEVT_RIGHT_UP, 100, press_y);
        mouse(wxEVT_RIGHT_UP, 100, press_y);
        EXPECT_DOUBLE_EQ(window_->drag_shape->accumulated_angle, 270.0);
        mouse(wxEVT_MOTION, 100, press_y, true);
        mouse(wxEVT_LEFT_UP, 100, press_y);
        // 270 degrees counter-clockwise in world terms with y up, clockwise with y down,
        // about (15, 15): the corner (10, 10) goes to (10, 20), respectively (20, 10).
        const t_polygon& turned = *sheet.pieces[0].main_shape.polygon;
        EXPECT_NEAR(turned.vertices[0].x, mirror ? 10.0 : 20.0, 1e-9) << "mirror " << mirror;
        EXPECT_NEAR(turned.vertices[0].y, mirror ? 20.0 : 10.0, 1e-9) << "mirror " << mirror;
        // The stored box follows the turn: 10 wide, 20 high now.
        EXPECT_NEAR(turned.max_x - turned.min_x, 10.0, 1e-9);
        EXPECT_NEAR(turned.max_y - turned.min_y, 20.0, 1e-9);
        // The stored angle takes the turn, within one full turn: Properties and Save read it.
        EXPECT_DOUBLE_EQ(sheet.pieces[0].rotated_angle, mirror ? 90.0 : 270.0) << "mirror " << mirror;
    }
}

TEST_F(canvas, a_press_picks_the_innermost_piece_then_the_first_of_equal_depth)
{
    t_nested_sheet& sheet = show_nested(demo_sheet());
    ASSERT_EQ(sheet.pieces[2].inside_other_part, 1);
    mouse(wxEVT_LEFT_DOWN, 650, 650, true);  // world (70, 70): the plate in the frame's hole
    EXPECT_EQ(g_sheet_view.selected_piece, 2);
    ASSERT_NE(dynamic_cast<t_screen_polygon*>(window_->drag_shape.get()), nullptr);
    mouse(wxEVT_MOTION, 650, 650, true);
    mouse(wxEVT_LEFT_UP, 650, 650);
    mouse(wxEVT_LEFT_DOWN, 920, 650, true);  // world (97, 70): both frames, depth 0
    EXPECT_EQ(g_sheet_view.selected_piece, 1);
    mouse(wxEVT_MOTION, 920, 650, true);
    mouse(wxEVT_LEFT_UP, 920, 650);
    EXPECT_DOUBLE_EQ(sheet.pieces[1].main_shape.polygon->vertices[0].x, 40.0) << "dropped in place";
}

TEST_F(canvas, results_loaded_from_a_file_are_not_edited)
{
    t_nested_sheet& sheet = show_nested(demo_sheet());
    g_sheet_view.results_from_file = true;
    drag(100, 100, 207, 96);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].main_shape.polygon->vertices[0].x, 10.0);
    EXPECT_EQ(g_sheet_view.selected_piece, -1);
    {
        // No menu may open; one that did would wait in its own loop but for the presser.
        const gui_test::t_escape_presser escape(window_);
        mouse(wxEVT_RIGHT_UP, 100, 100);
    }
    EXPECT_EQ(window_->last_canvas_menu, nullptr);
    EXPECT_EQ(g_sheet_view.context_piece, -1);
}

TEST_F(canvas, an_accepted_true_shape_sheet_is_locked_until_undo)
{
    t_nested_sheet& sheet = show_nested(demo_sheet());
    apply_results_to_inventory(*g_optimization_manager);
    drag(100, 100, 207, 96);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].main_shape.polygon->vertices[0].x, 10.0) << "not moved";
    {
        const gui_test::t_escape_presser escape(window_);
        mouse(wxEVT_RIGHT_UP, 100, 100);
    }
    EXPECT_EQ(window_->last_canvas_menu, nullptr) << "no Delete piece, no Insert piece";
    undo_results_to_inventory(*g_optimization_manager);
    drag(100, 100, 207, 96);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].main_shape.polygon->vertices[0].x, 20.0) << "editable again";
}

TEST_F(canvas, a_lost_capture_ends_the_drag_without_moving_the_piece)
{
    t_nested_sheet& sheet = show_nested(demo_sheet());
    mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    ASSERT_EQ(g_sheet_view.selected_piece, 0);
    mouse(wxEVT_MOTION, 207, 96, true);
    canvas_->ReleaseMouse();  // as another window taking the mouse would
    wxMouseCaptureLostEvent lost(canvas_->GetId());
    lost.SetEventObject(canvas_);
    canvas_->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(g_sheet_view.selected_piece, -1);
    mouse(wxEVT_LEFT_UP, 207, 96);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].main_shape.polygon->vertices[0].x, 10.0);
}

TEST_F(canvas, a_rectangular_drop_refused_by_the_editor_leaves_the_sheet)
{
    t_rectangular_sheet_result& sheet = show_rectangular(one_part_sheet());
    const t_rectangular_sheet_result before = sheet;
    // The part spans device 70..270 x 120..270 at zoom 5 and pan 20.
    mouse(wxEVT_LEFT_DOWN, 100, 150, true);
    ASSERT_EQ(g_sheet_view.dragged_part, &sheet.pieces[0]);
    mouse(wxEVT_RIGHT_UP, 100, 150);  // a quarter turn while dragging
    EXPECT_EQ(sheet.pieces[0].manually_rotated, 1);
    // Turned, the part is 40 high: it fits neither its own place nor the offcut beside it.
    mouse(wxEVT_MOTION, 150, 150, true);
    mouse(wxEVT_LEFT_UP, 150, 150);
    EXPECT_EQ(g_sheet_view.dragged_part, nullptr);
    EXPECT_EQ(g_sheet_view.selected_piece, -1);
    EXPECT_EQ(sheet.pieces[0].manually_rotated, 0);
    EXPECT_EQ(sheet.pieces[0].rotated, 0);
    EXPECT_TRUE(sheet.equals(before, 1e-9));
    // A right click on the cut at x = 52, along which nothing lies: the cut menu (it runs its
    // own loop, which returns once Escape closed it).
    {
        const gui_test::t_escape_presser escape(window_);
        mouse(wxEVT_RIGHT_UP, 20 + 52 * 5, 100);
    }
    EXPECT_EQ(window_->context_cut, 0);
    EXPECT_EQ(window_->last_canvas_menu, window_->cut_menu);
}

// Every cut answers a right click with the cut menu; what the editor cannot do there is greyed.
TEST_F(canvas, a_right_click_on_any_cut_opens_the_cut_menu_with_what_it_allows)
{
    t_rectangular_sheet_result sheet = one_part_sheet();
    t_cut_record along_the_part;  // the part's right side runs along it: it stays
    along_the_part.top = {t_mixed_number::from_double(50), t_mixed_number::from_double(0)};
    along_the_part.bottom = {t_mixed_number::from_double(50), t_mixed_number::from_double(60)};
    sheet.cuts.push_back(along_the_part);
    show_rectangular(sheet);
    const auto right_click = [&](int x, int y) {
        window_->last_canvas_menu = nullptr;
        const gui_test::t_escape_presser escape(window_);
        mouse(wxEVT_RIGHT_UP, x, y);
    };
    // At zoom 5 and pan 20: the cut x = 50 at device 270, the cut x = 52 at 280.
    right_click(20 + 50 * 5, 20 + 5 * 5);
    EXPECT_EQ(window_->context_cut, 1);
    EXPECT_EQ(window_->last_canvas_menu, window_->cut_menu);
    EXPECT_FALSE(window_->delete_cut_item->IsEnabled()) << "a part lies along it";
    EXPECT_FALSE(window_->change_direction_item->IsEnabled()) << "no cut ends on it";
    right_click(20 + 52 * 5, 20 + 5 * 5);
    EXPECT_EQ(window_->context_cut, 0);
    EXPECT_EQ(window_->last_canvas_menu, window_->cut_menu);
    EXPECT_TRUE(window_->delete_cut_item->IsEnabled()) << "nothing lies along it";
    EXPECT_FALSE(window_->change_direction_item->IsEnabled());
}

// The sheet decides whether its parts and cuts are edited, not the strategy setting of now.
TEST_F(canvas, rectangular_edits_follow_how_the_sheet_was_made)
{
    t_rectangular_parameters& setting = g_optimization_manager->technical_parameters.rectangular;
    // A sheet whose cuts part its pieces, with the setting on "Follow the contour of the pieces".
    setting.which_optimization_engine = 1;
    t_rectangular_sheet_result& with_cuts = show_rectangular(one_part_sheet());
    mouse(wxEVT_LEFT_DOWN, 100, 150, true);
    EXPECT_EQ(g_sheet_view.dragged_part, &with_cuts.pieces[0]);
    mouse(wxEVT_LEFT_UP, 100, 150);

    // Two parts without a cut between them, as that strategy lays them out, with the setting on
    // "From edge to edge": neither dragged nor offered a menu, nor an insertion into the offcut.
    setting.which_optimization_engine = 0;
    t_rectangular_sheet_result contour = one_part_sheet();
    contour.cuts.clear();
    contour.wastes[0].top = {t_mixed_number::from_double(0), t_mixed_number::from_double(52)};
    contour.wastes[0].bottom = {t_mixed_number::from_double(100), t_mixed_number::from_double(60)};
    t_placed_part second = contour.pieces[0];
    second.top = {t_mixed_number::from_double(60), t_mixed_number::from_double(10)};
    second.bottom = {t_mixed_number::from_double(100), t_mixed_number::from_double(40)};
    contour.pieces.push_back(second);
    g_optimization_manager->rectangular_results.clear();
    const t_rectangular_sheet_result& shown = show_rectangular(contour);
    mouse(wxEVT_LEFT_DOWN, 100, 150, true);
    EXPECT_EQ(g_sheet_view.dragged_part, nullptr);
    mouse(wxEVT_MOTION, 400, 100, true);
    mouse(wxEVT_LEFT_UP, 400, 100);
    EXPECT_TRUE(shown.pieces[0].top.is_equal(contour.pieces[0].top));
    window_->last_canvas_menu = nullptr;
    {
        const gui_test::t_escape_presser escape(window_);
        mouse(wxEVT_RIGHT_UP, 100, 150);
        mouse(wxEVT_RIGHT_UP, 20 + 5 * 50, 20 + 5 * 56);  // in the offcut below both parts
    }
    EXPECT_EQ(window_->last_canvas_menu, nullptr);
}

TEST_F(canvas, a_rectangular_drop_into_the_offcut_moves_the_part_to_its_corner)
{
    t_rectangular_sheet_result& sheet = show_rectangular(one_part_sheet());
    // Press on the part (world 10..50 x 20..50) and drop its corner at world (60, 10), inside
    // the offcut 55..100 x 0..60: the editor puts it into the offcut's nearest corner.
    mouse(wxEVT_LEFT_DOWN, 100, 150, true);
    mouse(wxEVT_MOTION, 350, 100, true);
    mouse(wxEVT_LEFT_UP, 350, 100);
    EXPECT_EQ(g_sheet_view.dragged_part, nullptr);
    ASSERT_EQ(sheet.num_pieces(), 1);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].top.x.to_double(), 55.0);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].top.y.to_double(), 0.0);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].bottom.x.to_double(), 95.0);
    EXPECT_DOUBLE_EQ(sheet.pieces[0].bottom.y.to_double(), 30.0);
    EXPECT_EQ(sheet.pieces[0].rotated, 0);
    // The part's old place became free and the offcut lost what the part covers.
    double free_area = 0;
    for (const t_waste_record& w : sheet.wastes) free_area += w.width.to_double() * w.length.to_double();
    EXPECT_NEAR(free_area, 45.0 * 60.0, 1e-6);
}

TEST_F(canvas, a_right_click_on_a_piece_opens_the_piece_menu)
{
    show_nested(demo_sheet());
    // The menu runs its own loop until dismissed: Escape, pressed until the loop has ended.
    {
        const gui_test::t_escape_presser escape(window_);
        mouse(wxEVT_RIGHT_UP, 650, 650);
    }
    EXPECT_EQ(window_->last_canvas_menu, window_->piece_menu);
    EXPECT_EQ(g_sheet_view.context_piece, 2) << "the plate in the frame's hole, as a press there picks";
    EXPECT_TRUE(window_->piece_properties_item->IsEnabled());
}

TEST_F(canvas, screenshots_of_a_piece_during_and_after_a_drag)
{
    show_nested(demo_sheet());
    // Rows of the band around device x 350, y 200..349 with a dark pixel: the turned
    // outline's left edge runs there while the bar (50..250 x 50..150) is dragged by
    // (300, 200) and turned about the press.
    const auto rows_on_the_outline_edge = [](const wxImage& image) {
        int rows = 0;
        for (int y = 200; y < 350; ++y) {
            bool dark = false;
            for (int x = 346; x <= 354; ++x)
                dark = dark || gui_test::is_dark(image, x, y);
            rows += dark ? 1 : 0;
        }
        return rows;
    };
    EXPECT_LT(rows_on_the_outline_edge(render_canvas().ConvertToImage()), 5) << "nothing there before the drag";
    mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    mouse(wxEVT_RIGHT_UP, 100, 100);
    mouse(wxEVT_MOTION, 400, 300, true);
    const wxBitmap during = render_canvas();
    EXPECT_TRUE(gui_test::save_png(during, "canvas_drag_during.png"));
    EXPECT_GT(rows_on_the_outline_edge(during.ConvertToImage()), 40) << "the dashed outline";
    screenshot_of_sheet("canvas_drag_during_screen.png");
    mouse(wxEVT_LEFT_UP, 400, 300);
    const wxBitmap after = render_canvas();
    EXPECT_TRUE(gui_test::save_png(after, "canvas_drag_after.png"));
    EXPECT_GT(rows_on_the_outline_edge(after.ConvertToImage()), 100) << "the piece's solid edge where it was dropped";
    screenshot_of_sheet("canvas_drag_after_screen.png");
}

TEST_F(canvas, results_discarded_during_a_drag_end_it_and_free_the_mouse)
{
    show_rectangular(one_part_sheet());
    mouse(wxEVT_LEFT_DOWN, 100, 150, true);
    ASSERT_NE(g_sheet_view.dragged_part, nullptr);
    ASSERT_TRUE(canvas_->HasCapture());
    window_->reset_results_view();  // the part dragged is gone with the results
    EXPECT_EQ(g_sheet_view.dragged_part, nullptr);
    EXPECT_EQ(g_sheet_view.selected_piece, -1);
    mouse(wxEVT_RIGHT_UP, 100, 150);
    mouse(wxEVT_LEFT_UP, 150, 150);
    EXPECT_FALSE(canvas_->HasCapture());

    // The same for a pan.
    state_.interface_settings.move_pieces = false;
    show_nested(demo_sheet());
    mouse(wxEVT_LEFT_DOWN, 300, 300, true);
    ASSERT_TRUE(canvas_->HasCapture());
    window_->reset_results_view();
    mouse(wxEVT_LEFT_UP, 340, 300);
    EXPECT_FALSE(canvas_->HasCapture());
}

TEST_F(canvas, a_piece_of_a_real_run_is_dragged_and_turned_by_its_step)
{
    // The sheets of a run of the small true-shape project, shown fitted with y up.
    t_optimization_manager& manager = *g_optimization_manager;
    ASSERT_EQ(load_project(VELMORA_TEST_DATA_DIR "/app/small_project.xml", manager.parts, true, manager.stock, true,
                           manager.technical_parameters, true, manager.rectangular_results, false,
                           manager.linear_results, manager.true_shape_results, false, nullptr, false),
              1);
    ASSERT_EQ(run_optimization(manager, {}).code, 0);
    ASSERT_FALSE(manager.true_shape_results.empty());
    state_.interface_settings.mirror = true;
    t_nested_sheet& sheet = manager.true_shape_results[0];
    // The first piece alone on its 200 x 150 sheet, its box centred at (50, 40): clear of the
    // border and of the sheet's hole at (100, 75), so the drag and the turn below leave it where
    // the engine could have put it.
    sheet.pieces.resize(1);
    {
        t_nested_piece& alone = sheet.pieces[0];
        alone.main_shape.update_bounding_box();
        const t_shape& s = alone.main_shape;
        const double cx = s.polygon ? (s.polygon->min_x + s.polygon->max_x) / 2 : s.circle->centre_x;
        const double cy = s.polygon ? (s.polygon->min_y + s.polygon->max_y) / 2 : s.circle->centre_y;
        alone.translate(50 - cx, 40 - cy);
    }
    g_sheet_view.shown_nested_sheet = &sheet;
    drawing_from_nested_sheet(sheet, g_sheet_view.drawing, state_.interface_settings);
    wxSizeEvent size(canvas_->GetSize());
    size.SetEventObject(canvas_);
    canvas_->GetEventHandler()->ProcessEvent(size);
    const double zoom = g_sheet_view.zoom;
    ASSERT_GT(zoom, 1.0);

    // Press on the first piece's outline near its box's lower-left corner (inside for every
    // shape of this project but the washer's hole, which counts as the piece too).
    const t_nested_piece& first = sheet.pieces[0];
    ASSERT_EQ(first.rotation_step, 90.0) << "the part's step reaches the piece";
    const t_shape& outline = first.main_shape;
    const double min_x = outline.polygon ? outline.polygon->min_x : outline.circle->min_x;
    const double min_y = outline.polygon ? outline.polygon->min_y : outline.circle->min_y;
    const double max_x = outline.polygon ? outline.polygon->max_x : outline.circle->max_x;
    const double max_y = outline.polygon ? outline.polygon->max_y : outline.circle->max_y;
    const double wx = min_x + (max_x - min_x) * (outline.polygon ? 0.25 : 0.5);
    const double wy = min_y + (max_y - min_y) * (outline.polygon ? 0.25 : 0.5);
    const t_screen_transform transform{zoom, g_sheet_view.pan_x, g_sheet_view.pan_y, true,
                                       canvas_->GetClientSize().GetHeight()};
    const t_device_point press = device_point(transform, wx, wy);
    mouse(wxEVT_LEFT_DOWN, press.x, press.y, true);
    ASSERT_EQ(g_sheet_view.selected_piece, 0);
    // Far enough right for 10.7 world units, which move the piece by 10.
    const int travel = static_cast<int>(std::ceil(10.7 * zoom));
    ASSERT_EQ(static_cast<int>(travel / zoom), 10);
    mouse(wxEVT_MOTION, press.x + travel, press.y, true);
    mouse(wxEVT_LEFT_UP, press.x + travel, press.y);
    const t_shape& moved = sheet.pieces[0].main_shape;
    EXPECT_NEAR(moved.polygon ? moved.polygon->min_x : moved.circle->min_x, min_x + 10.0, 1e-9);
    EXPECT_NEAR(moved.polygon ? moved.polygon->min_y : moved.circle->min_y, min_y, 1e-9);

    // One right click turns the outline by the step; with y up the piece turns the same way.
    const t_device_point again = device_point(transform, wx + 10.0, wy);
    mouse(wxEVT_LEFT_DOWN, again.x, again.y, true);
    ASSERT_EQ(g_sheet_view.selected_piece, 0);
    mouse(wxEVT_RIGHT_UP, again.x, again.y);
    EXPECT_DOUBLE_EQ(window_->drag_shape->accumulated_angle, 90.0);
    mouse(wxEVT_MOTION, again.x, again.y, true);
    mouse(wxEVT_LEFT_UP, again.x, again.y);
    const t_shape& turned = sheet.pieces[0].main_shape;
    if (turned.polygon) {
        EXPECT_NEAR(turned.polygon->max_x - turned.polygon->min_x, max_y - min_y, 1e-9);
        EXPECT_NEAR(turned.polygon->max_y - turned.polygon->min_y, max_x - min_x, 1e-9);
    }
    screenshot_of_sheet("canvas_real_run_after_drag_and_turn.png");
}
