// The "Manual Draw" window on its own: its controls, the canvas under real mouse input (status
// line, hover, selection with Ctrl and Shift), the wheel, the shape commands through their
// dialogs, Edit, Delete, Clear, Load and Save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "drawing/canvas_math.h"
#include "tests/dxf/dxf_test_support.h"
#include "tests/support/save_siblings.h"
#include "tests/support/small_disk.h"
#include "tests/windows/main/main_window_fixture.h"
#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/manual_J_window.h"
#include "windows/manual_drawings/manual_L_window.h"
#include "windows/manual_drawings/manual_circle_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/manual_drawings/manual_polygon_window.h"
#include "windows/manual_drawings/manual_rectangle_window.h"
#include "windows/manual_drawings/manual_regular_polygon_window.h"
#include "windows/manual_drawings/state/manual_draw_commands.h"
#include "windows/dialogs/image_size_window.h"
#include "windows/dialogs/print_direction_selector_window.h"
#include "windows/statistics/printout_cad_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace main_window_test;

// Confirms a dialog as it was prepared, after `act` (if any) changed its fields.
template <class T>
t_expect_dialog<T> confirm(std::function<void(T*)> act = {})
{
    // The callback is captured by copy because it runs when the dialog opens, after confirm() has
    // returned and its parameter is gone.
    return t_expect_dialog<T>([act](T* dialog) {
        // Calling an empty std::function throws, so the default argument has to be tested here; it
        // means the dialog is accepted with the values it opened with.
        if (act)
            act(dialog);
        return wxID_OK;
    });
}

// Answers a dialog of type T with Cancel and leaves its fields alone. T still matters: it names
// the dialog the pressed button has to open.
template <class T>
t_expect_dialog<T> cancel()
{
    return t_expect_dialog<T>([](T*) { return wxID_CANCEL; });
}

using gui_test::preview_frame;
using gui_test::t_log_capture;

// Gives each test a shown editor without a parent, a private temporary folder and a printer that
// only records. The helpers work on two levels: press() and add() reach the window directly, while
// move_to() and click_at() send real pointer input and wait until the canvas has reacted.
class manual_draw_window : public testing::Test {
protected:
    void SetUp() override
    {
        // The records are set up before the window is built and torn down only after it is gone,
        // so they cover its whole lifetime.
        set_up_records(state_);
        // The process id keeps test programs running at the same time apart. Tests within one
        // process reuse the path, which works because TearDown removes the folder.
        folder_ = fs::temp_directory_path() / ("velmora_manual_draw_window_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        window_ = new t_manual_draw_shapes_window(nullptr, "Manual Draw", wxPoint(50, 50), wxSize(450, 340));
        g_manual_draw_window = window_;
        // Print commands now end in g_printed. That record and the failure flag are globals, so
        // they are reset here; otherwise one test's call count or forced failure would carry over
        // into the next.
        window_->printer = recording_printer;
        g_printed = t_printed{};
        g_printer_fails = false;
        window_->Show();
        // A shown window may not have been laid out yet. The coordinate helpers and the fit need
        // the canvas height, so the test body waits for a height above zero.
        ASSERT_TRUE(wait_until([&] { return window_->IsShownOnScreen() && window_->canvas->GetClientSize().y > 0; },
                               30s));
        settle();
    }
    void TearDown() override
    {
        // A preview may still be open if a test stopped early. It has to go before the editor,
        // because its printouts point at the editor's own drawing.
        if (wxPreviewFrame* frame = preview_frame())
            frame->Destroy();
        settle();
        // Destroy() on a top-level window only queues the deletion. The settle() after it lets the
        // event loop carry it out, and only then can the check of the global hold.
        window_->Destroy();
        settle();
        EXPECT_EQ(g_manual_draw_window, nullptr) << "the window clears its global when it goes";
        tear_down_records();
        fs::remove_all(folder_);
    }

    // Delivers the click straight to the button's handler, which runs before this returns, so any
    // modal dialog opens inside the enclosing wxTEST_DIALOG. The enabled state plays no part: a
    // disabled button can be pressed this way too, and expect_buttons() is what checks that state.
    void press(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void add(t_shape shape) { add_all({std::move(shape)}); }
    // The shapes appended, then the view fitted over everything, as a shape command leaves it.
    void add_all(std::vector<t_shape> shapes)
    {
        for (t_shape& shape : shapes)
            window_->contours.append(std::move(shape));
        window_->contours.update_bounding_box();
        window_->rebuild_drawing();
        window_->fit_view();
        window_->canvas->Refresh(false);
        window_->update_button_states();
        settle();
    }
    // The screen position of a world point on the canvas.
    wxPoint screen_of(double x, double y)
    {
        const t_point p = world_to_canvas(window_->view, {x, y}, window_->canvas->GetClientSize().y,
                                          state_.interface_settings.mirror);
        // A pointer can only stand on whole pixels, so the position is rounded and the point
        // really hit may lie up to half a pixel away on each axis. At zoom 2 that is 0.25 world
        // units.
        return window_->canvas->ClientToScreen(wxPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))));
    }
    // A real mouse move to the world point. A pointer already there is moved off first, so
    // the canvas always sees a motion ending on the point.
    void move_to(double x, double y)
    {
        const wxPoint target = screen_of(x, y);
        wxUIActionSimulator input;
        if (wxGetMousePosition() == target) {
            input.MouseMove(target + wxPoint(7, 7));
            // The simulated move arrives asynchronously, so the pointer must be seen to have left
            // before it is sent back. A failed ASSERT here leaves only this helper, not the
            // calling test.
            ASSERT_TRUE(wait_until([&] { return wxGetMousePosition() != target; }, 30s));
        }
        ASSERT_TRUE(gui_test::move_pointer_onto(window_->canvas, window_->canvas->ScreenToClient(target), 30s));
        settle();
    }
    // A real click on the world point, with Ctrl or Shift held when asked; done once the
    // canvas has seen the press there and the release.
    void click_at(double x, double y, int modifier = 0)
    {
        move_to(x, y);
        // Goes through the same rounding as move_to(), so this is exactly the client pixel the
        // press should report.
        const wxPoint at = window_->canvas->ScreenToClient(screen_of(x, y));
        // No pixel of the canvas is at -1, so the wait below can end only on a new press. Without
        // the reset, a second click on the same spot, as in the selection test at (200, 20), would
        // be satisfied by the first one's coordinates.
        window_->view.press_x = window_->view.press_y = -1;
        wxUIActionSimulator input;
        if (modifier)
            input.KeyDown(modifier);
        input.MouseClick();
        // Matching press coordinates show that the button went down on the right pixel; dragging
        // being false again shows that the release was handled too.
        ASSERT_TRUE(wait_until(
            [&] { return window_->view.press_x == at.x && window_->view.press_y == at.y && !window_->dragging; }, 30s))
            << "the click reached the canvas";
        // The key comes up only after the canvas has handled both press and release, so it is held
        // for the whole click.
        if (modifier)
            input.KeyUp(modifier);
        settle();
    }
    // Turns the selected pointers into places in the contour list. The result follows the order of
    // the selection, not of the list, so comparing with {0, 1, 2} also checks the order in which
    // contours were added. A selected pointer that is no longer in the list yields no index.
    std::vector<int> selected() const
    {
        std::vector<int> indices;
        for (t_contour* contour : window_->contours.selection)
            for (int i = 0; i < window_->contours.count(); ++i)
                if (window_->contours.contours[static_cast<std::size_t>(i)].get() == contour)
                    indices.push_back(i);
        return indices;
    }
    // `edit` stands for Edit and Delete together, `shapes` for all six shape buttons. The tests
    // meet three states: empty drawing (false, false, true), contours with none selected (true,
    // false, true), and a selection of one or more (true, true, false).
    void expect_buttons(bool clear, bool edit, bool shapes)
    {
        EXPECT_EQ(window_->clear_button->IsEnabled(), clear);
        EXPECT_EQ(window_->edit_button->IsEnabled(), edit);
        EXPECT_EQ(window_->delete_button->IsEnabled(), edit);
        for (wxButton* button : {window_->circle_button, window_->rectangle_button, window_->regular_polygon_button,
                                 window_->polygon_button, window_->l_button, window_->j_button})
            EXPECT_EQ(button->IsEnabled(), shapes) << button->GetLabel();
    }
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // its statement, so the file is complete before its path is returned.
    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    t_app_state state_;
    fs::path folder_;
    // wxWidgets owns the window; TearDown releases it with Destroy(), never with delete.
    t_manual_draw_shapes_window* window_ = nullptr;
};

}  // namespace

// Checks the layout through positions: the toolbar buttons share one y and run left to right, and
// the shape buttons share another y further down. The labels are compared index by index, so the
// button lists and the label lists must stay in the same order.
TEST_F(manual_draw_window, fourteen_buttons_in_two_rows_over_an_800_by_450_canvas)
{
    const std::vector<wxButton*> toolbar = {window_->load_button,     window_->clear_button,  window_->edit_button,
                                            window_->delete_button,   window_->centering_button, window_->save_button,
                                            window_->print_button,    window_->preview_button};
    const std::vector<wxButton*> shapes = {window_->circle_button,          window_->rectangle_button,
                                           window_->regular_polygon_button, window_->polygon_button,
                                           window_->l_button,               window_->j_button};
    const std::vector<std::string> toolbar_labels = {"Open DXF", "Clear", "Edit",  "Delete",
                                                     "Centering", "Save", "Print", "Preview"};
    const std::vector<std::string> shape_labels = {"Circle", "Rectangle", "Regular polygon", "Polygon", "L", "J"};
    for (std::size_t i = 0; i < toolbar.size(); ++i) {
        EXPECT_EQ(toolbar[i]->GetLabel().utf8_string(), toolbar_labels[i]);
        EXPECT_EQ(toolbar[i]->GetPosition().y, toolbar[0]->GetPosition().y);
        if (i > 0) {
            EXPECT_GT(toolbar[i]->GetPosition().x, toolbar[i - 1]->GetPosition().x);
        }
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(shapes[i]->GetLabel().utf8_string(), shape_labels[i]);
        EXPECT_EQ(shapes[i]->GetPosition().y, shapes[0]->GetPosition().y);
        // Compares with the bottom edge of the first row, not just its top, so the two rows cannot
        // overlap.
        EXPECT_GT(shapes[i]->GetPosition().y, toolbar[0]->GetPosition().y + toolbar[0]->GetSize().y);
    }
    // SetUp asks for a window of only 450 by 340, so the window has to grow beyond its requested
    // size to give the canvas this room.
    const wxSize canvas = window_->canvas->GetClientSize();
    EXPECT_GE(canvas.x, 800);
    EXPECT_GE(canvas.y, 450);
    EXPECT_GT(window_->canvas->GetPosition().y, window_->circle_button->GetPosition().y);
    EXPECT_EQ(window_->GetTitle(), "Manual Draw");
    // The empty window: nothing to clear, edit or delete, every shape button ready.
    expect_buttons(false, false, true);

    // Before its first showing a window has the first labels.
    auto* hidden = new t_manual_draw_shapes_window(nullptr, "Manual Draw", wxPoint(50, 50), wxSize(450, 340));
    // These two buttons read "Open DXF" and "Centering" in the window that has been shown, as
    // checked above.
    EXPECT_EQ(hidden->load_button->GetLabel(), "Load");
    EXPECT_EQ(hidden->centering_button->GetLabel(), "Original");
    hidden->Destroy();
    settle();
}

// Replaces the fitted view with a chosen one, so that the expected text can be compared exactly,
// down to its semicolon and the missing trailing zeros.
TEST_F(manual_draw_window, the_status_line_shows_the_world_point_under_the_mouse)
{
    add(drawn_rectangle(0, 0, 100, 50));
    // A view in which (12.5, -3) falls on whole pixels.
    window_->view.zoom = 2.0;
    // With zoom 2, the point (12.5, -3) lies 25 and 6 pixels from a whole-numbered origin, so
    // rounding to a pixel loses nothing and the coordinates read back exactly.
    window_->view.origin_x = 100;
    window_->view.origin_y = 100;
    move_to(12.5, -3);
    EXPECT_TRUE(wait_until([&] { return window_->coordinates_text->GetLabel() == "(12.5; -3)"; }, 30s))
        << window_->coordinates_text->GetLabel();
    move_to(0, 0);
    EXPECT_TRUE(wait_until([&] { return window_->coordinates_text->GetLabel() == "(0; 0)"; }, 30s))
        << window_->coordinates_text->GetLabel();
}

// Three rectangles side by side; clicks land on their left edges.
TEST_F(manual_draw_window, clicks_select_and_ctrl_or_shift_toggle_one_contour)
{
    // The left edges lie at x = 0, 100 and 200. Clicking at y = 20 hits each edge at its middle,
    // well away from the corners.
    add_all({drawn_rectangle(0, 0, 40, 40), drawn_rectangle(100, 0, 40, 40), drawn_rectangle(200, 0, 40, 40)});
    ASSERT_EQ(window_->contours.count(), 3);

    click_at(0, 20);
    EXPECT_EQ(selected(), std::vector<int>{0}) << "a plain click selects the contour alone";
    expect_buttons(true, true, false);

    click_at(100, 20, WXK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1})) << "Ctrl adds";
    // Edit and Delete stay enabled with more than one contour selected, and the shape buttons stay
    // disabled.
    expect_buttons(true, true, false);

    click_at(200, 20, WXK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2})) << "Shift adds";
    main_window_test::screenshot("manual_draw_selection.png");

    click_at(100, 20, WXK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2})) << "Ctrl on a selected one takes only it out";

    // Contours 0 and 2 are selected at this point. The plain click drops both; it does not narrow
    // the selection to the one clicked.
    click_at(200, 20);
    EXPECT_EQ(selected(), std::vector<int>{}) << "a plain click on a selected contour empties the selection";
    expect_buttons(true, false, true);

    click_at(200, 20);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // x = 70 is 30 units from the nearest edges, at 40 and 100. On a canvas 800 wide the fit is
    // about (800 - 40) / 240 = 3.2 pixels per unit, so the click misses by some 95 pixels, far
    // outside the catch distance.
    click_at(70, 20);
    EXPECT_EQ(selected(), std::vector<int>{}) << "a click on empty space empties it";
}

// The catch distance is measured in pixels at the fit zoom, which makes it a fixed world distance
// of 5 / fit however far the view is zoomed in. Each probe sits at least one such pixel from the
// limit, so rounding to whole pixels cannot change the outcome.
TEST_F(manual_draw_window, the_hovered_contour_is_drawn_red_within_five_fit_pixels)
{
    add(drawn_rectangle(0, 0, 100, 50));
    const double fit = window_->view.fit_zoom;
    // After add() the zoom equals the fit, so dividing by `fit` turns 3 screen pixels into world
    // units. y = 25 is the middle of the left edge.
    move_to(-3.0 / fit, 25);
    EXPECT_TRUE(wait_until([&] { return window_->contours.current != nullptr; }, 30s)) << "3 pixels off the edge";
    move_to(-9.0 / fit, 25);
    EXPECT_TRUE(wait_until([&] { return window_->contours.current == nullptr; }, 30s)) << "9 pixels off the edge";
    // Zoomed in twice as far, 8 screen pixels are 4 at the fit zoom: still caught.
    window_->view.zoom = 2 * fit;
    // 4 / fit world units at a zoom of 2 x fit are 8 screen pixels. A limit of five screen pixels
    // would miss this; the limit at the fit zoom catches it, since 4 < 5.
    move_to(-4.0 / fit, 25);
    EXPECT_TRUE(wait_until([&] { return window_->contours.current != nullptr; }, 30s)) << "8 pixels at twice the zoom";
    move_to(-6.0 / fit, 25);
    EXPECT_TRUE(wait_until([&] { return window_->contours.current == nullptr; }, 30s)) << "12 pixels at twice the zoom";
}

// Covers the wheel's additive step, the world point that stays put under the mouse, the upper
// bound of the zoom, and Centering as the way back to the fit.
TEST_F(manual_draw_window, the_wheel_steps_by_0_05_and_keeps_the_point_under_the_mouse)
{
    add(drawn_rectangle(0, 0, 100, 50));
    const double fit = window_->view.fit_zoom;
    const int height = window_->canvas->GetClientSize().y;
    const bool mirror = state_.interface_settings.mirror;
    // A rotation equal to the delta of 120 is one notch, positive for zooming in. The event goes
    // straight to the canvas handler, so its effect can be checked at once without waiting.
    auto wheel = [&](int rotation, wxPoint at) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(window_->canvas);
        event.SetPosition(at);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        window_->canvas->GetEventHandler()->ProcessEvent(event);
    };
    const wxPoint at(300, 200);
    // The world point under the mouse is taken with the old view and mapped back with the new one
    // after the notch; it has to land on the same pixel, give or take one.
    const t_point before = canvas_to_world(window_->view, at.x, at.y, height, mirror);
    wheel(120, at);
    EXPECT_DOUBLE_EQ(window_->view.zoom, fit + 0.05);
    const t_point after = world_to_canvas(window_->view, before, height, mirror);
    EXPECT_NEAR(after.x, at.x, 1.0);
    EXPECT_NEAR(after.y, at.y, 1.0);
    wheel(-120, at);
    wheel(-120, at);
    // One notch up and two down leave the zoom one step below the fit. The sums of 0.05 pick up
    // rounding errors, hence the tolerance.
    EXPECT_NEAR(window_->view.zoom, fit - 0.05, 1e-12);
    EXPECT_DOUBLE_EQ(window_->view.fit_zoom, fit) << "the wheel never changes the fit";
    // Up to the upper bound: the last notch that would reach 10 x fit is ignored.
    for (int i = 0; i < 100000 && window_->view.zoom + 0.05 < 10 * fit; ++i)
        wheel(120, at);
    // The loop stopped because one more notch would reach 10 x fit. On an 800 by 450 canvas the
    // fit is 760 / 100 = 7.6 and the bound 76, about 1368 notches away; the loop's own limit only
    // keeps it from running forever if the zoom stops changing.
    const double top = window_->view.zoom;
    wheel(120, at);
    EXPECT_DOUBLE_EQ(window_->view.zoom, top);
    EXPECT_LT(window_->view.zoom, 10 * fit);
    // Centering returns to the fit with the drawing in the middle of the canvas both ways (the
    // fit of a drawing of 2 : 1 leaves room above and below it on this canvas).
    press(window_->centering_button);
    EXPECT_DOUBLE_EQ(window_->view.zoom, fit);
    const wxSize client = window_->canvas->GetClientSize();
    const t_point low = world_to_canvas(window_->view, {0, 0}, height, mirror);
    const t_point high = world_to_canvas(window_->view, {100, 50}, height, mirror);
    // The middle between two opposite corners is the middle of the drawing whichever way the axes
    // run, so the check holds with or without mirroring.
    EXPECT_NEAR((low.x + high.x) / 2, client.x / 2.0, 1.0);
    EXPECT_NEAR((low.y + high.y) / 2, client.y / 2.0, 1.0);
}

// Accepts both dialogs untouched, so the resulting shapes show the default fields: a circle of
// radius 10 about (0, 0) and a rectangle from (0, 0) to (10, 20). A cancelled dialog then has to
// leave contours and view alone.
TEST_F(manual_draw_window, circle_and_rectangle_with_their_defaults)
{
    wxTEST_DIALOG(press(window_->circle_button), confirm<t_manual_circle_window>());
    ASSERT_EQ(window_->contours.count(), 1);
    const t_shape& circle = window_->contours.contours[0]->shape;
    ASSERT_TRUE(circle.circle);
    EXPECT_DOUBLE_EQ(circle.circle->radius, 10);
    EXPECT_DOUBLE_EQ(circle.circle->min_x, -10);
    EXPECT_DOUBLE_EQ(circle.circle->min_y, -10);
    EXPECT_DOUBLE_EQ(circle.circle->max_x, 10);
    EXPECT_DOUBLE_EQ(circle.circle->max_y, 10);
    expect_buttons(true, false, true);
    // The global still points at the dialog after it was confirmed: closing ends its modal run but
    // does not delete it.
    EXPECT_EQ(window_->GetChildren().IndexOf(g_manual_circle_window) != wxNOT_FOUND, true)
        << "the dialog is the editor's child";

    window_->contours.clear();
    wxTEST_DIALOG(press(window_->rectangle_button), confirm<t_manual_rectangle_window>());
    ASSERT_EQ(window_->contours.count(), 1);
    const t_polygon& rectangle = *window_->contours.contours[0]->shape.polygon;
    EXPECT_DOUBLE_EQ(rectangle.min_x, 0);
    EXPECT_DOUBLE_EQ(rectangle.min_y, 0);
    EXPECT_DOUBLE_EQ(rectangle.max_x, 10);
    EXPECT_DOUBLE_EQ(rectangle.max_y, 20);
    // Fitted: the 20 high rectangle fills the canvas less its margins.
    EXPECT_NEAR(window_->view.fit_zoom, (window_->canvas->GetClientSize().y - 40) / 20.0, 1e-9);

    // Cancel adds nothing and leaves the view.
    const t_manual_draw_view view = window_->view;
    wxTEST_DIALOG(press(window_->l_button), cancel<t_manual_L_window>());
    EXPECT_EQ(window_->contours.count(), 1);
    EXPECT_EQ(window_->view.origin_x, view.origin_x);
}

// Changes single fields in the dialogs and reads the result from the contour list, which keeps the
// order of the commands: the hexagon at 0, the L at 1, the J at 2.
TEST_F(manual_draw_window, regular_polygon_l_and_j_take_their_fields)
{
    wxTEST_DIALOG(press(window_->regular_polygon_button),
                  confirm<t_manual_regular_polygon_window>([](t_manual_regular_polygon_window* dialog) {
                      EXPECT_EQ(dialog->number_of_vertices_text->GetValue(), "3");
                      dialog->number_of_vertices_text->SetValue("6");
                  }));
    ASSERT_EQ(window_->contours.count(), 1);
    EXPECT_EQ(window_->contours.contours[0]->shape.polygon->count(), 6);
    // Opened again it starts from 3 vertices.
    wxTEST_DIALOG(press(window_->regular_polygon_button),
                  cancel<t_manual_regular_polygon_window>());
    // The earlier run left "6" in this field, so the 3 comes from opening the dialog again. It can
    // still be read after Cancel because the dialog object outlives its modal run.
    EXPECT_EQ(g_manual_regular_polygon_window->number_of_vertices_text->GetValue(), "3");

    wxTEST_DIALOG(press(window_->l_button), confirm<t_manual_L_window>([](t_manual_L_window* dialog) {
                      dialog->x_text->SetValue("200");
                  }));
    wxTEST_DIALOG(press(window_->j_button), confirm<t_manual_J_window>());
    // Three, not four: the regular polygon dialog that was cancelled added nothing.
    ASSERT_EQ(window_->contours.count(), 3);
    // The x field moves the whole L, so its left side lies at 200, while its height of 100 comes
    // from the default fields.
    EXPECT_DOUBLE_EQ(window_->contours.contours[1]->shape.polygon->min_x, 200);
    EXPECT_DOUBLE_EQ(window_->contours.contours[1]->shape.polygon->max_y, 100);
    EXPECT_EQ(window_->contours.contours[2]->shape.polygon->count(), 6);
}

TEST_F(manual_draw_window, a_polygon_needs_two_vertices)
{
    wxTEST_DIALOG(press(window_->polygon_button), confirm<t_manual_polygon_window>([](t_manual_polygon_window* dialog) {
                      EXPECT_EQ(dialog->table->GetNumberRows(), 1) << "a new polygon starts from one empty row";
                      // The first two columns of a row are x and y. The other four stay empty
                      // here, and each row becomes one vertex.
                      dialog->set_rows({{"0", "0", "", "", "", ""}, {"100", "0", "", "", "", ""},
                                        {"100", "50", "", "", "", ""}});
                  }));
    ASSERT_EQ(window_->contours.count(), 1);
    EXPECT_EQ(window_->contours.contours[0]->shape.polygon->count(), 3);

    // Moves the view out of place so that a refit shows. Confirming with one vertex adds no
    // contour but still fits the view, which puts the left side of the drawing back at the margin;
    // Cancel, by contrast, leaves the view as it is.
    window_->view.origin_x = 333;
    wxTEST_DIALOG(press(window_->polygon_button), confirm<t_manual_polygon_window>([](t_manual_polygon_window* dialog) {
                      dialog->set_rows({{"5", "5", "", "", "", ""}});
                  }));
    EXPECT_EQ(window_->contours.count(), 1) << "one vertex adds nothing";
    EXPECT_EQ(window_->view.origin_x, state_.interface_settings.image_margin_2d);
}

// A square on its edges edits as a rectangle, on its corner in the vertex table; a circle in
// its own dialog, keeping its place and its selection.
TEST_F(manual_draw_window, edit_opens_the_dialog_of_the_selected_shape)
{
    // Four corners at radius 10, turned by 45 degrees, form a square lying on its edges. Its side
    // is 10 x sqrt(2) = 14.1421, the length the rectangle dialog shows.
    add(drawn_regular_polygon(4, 10, 45));
    window_->contours.selection = {window_->contours.contours[0].get()};
    window_->update_button_states();
    wxTEST_DIALOG(press(window_->edit_button), confirm<t_manual_rectangle_window>([](t_manual_rectangle_window* dialog) {
                      EXPECT_EQ(dialog->length_text->GetValue(), "14.1421");
                      dialog->length_text->SetValue("30");
                  }));
    const t_polygon& edited = *window_->contours.contours[0]->shape.polygon;
    EXPECT_NEAR(edited.width, 30, 1e-9);
    EXPECT_EQ(edited.count(), 4);

    window_->contours.clear();
    // Without the turn the same square stands on a corner, which a length and a width cannot
    // describe, so Edit opens the vertex table.
    add(drawn_regular_polygon(4, 10, 0));
    add(drawn_circle(50, 0, 5));
    window_->contours.selection = {window_->contours.contours[0].get()};
    wxTEST_DIALOG(press(window_->edit_button), cancel<t_manual_polygon_window>());

    t_contour* circle = window_->contours.contours[1].get();
    window_->contours.selection = {circle};
    wxTEST_DIALOG(press(window_->edit_button), confirm<t_manual_circle_window>([](t_manual_circle_window* dialog) {
                      EXPECT_EQ(dialog->center_x_text->GetValue(), "50");
                      dialog->radius_text->SetValue("7");
                  }));
    // The edit changes the shape inside the existing contour object. Selections hold raw pointers
    // to contours, so putting a new object in its place would leave the selection dangling.
    EXPECT_EQ(window_->contours.contours[1].get(), circle) << "the circle keeps its place";
    EXPECT_EQ(window_->contours.selection, std::vector<t_contour*>{circle});
    // The bounding box follows the new radius: centre 50 plus 7 is 57.
    EXPECT_DOUBLE_EQ(circle->shape.circle->max_x, 57);
}

// Selects the first and last of three contours. Removing the first shifts the last from place 2 to
// 1, so a deletion working with remembered indices would go wrong; the survivor must be the middle
// one, at x = 20.
TEST_F(manual_draw_window, delete_removes_every_selected_contour_and_clear_empties_all)
{
    add(drawn_rectangle(0, 0, 10, 10));
    add(drawn_rectangle(20, 0, 10, 10));
    add(drawn_rectangle(40, 0, 10, 10));
    window_->contours.selection = {window_->contours.contours[0].get(), window_->contours.contours[2].get()};
    window_->update_button_states();
    press(window_->delete_button);
    ASSERT_EQ(window_->contours.count(), 1);
    EXPECT_DOUBLE_EQ(window_->contours.contours[0]->shape.polygon->min_x, 20);
    // The selection goes with the deleted contours, so Edit and Delete are off and the shape
    // buttons are available again.
    expect_buttons(true, false, true);
    press(window_->clear_button);
    EXPECT_EQ(window_->contours.count(), 0);
    expect_buttons(false, false, true);
}

// Loading replaces the drawing, and the extension is recognised in capitals too. A file with
// another extension is not read, yet the view is still fitted again.
TEST_F(manual_draw_window, load_reads_a_dxf_and_only_refits_for_other_files)
{
    using namespace dxf_test;
    const std::string dxf = write("plate.DXF", drawing(square_lines(0, 0, 100) + circle(30, 30, 10) +
                                                       square_lines(60, 60, 20)));
    add(drawn_circle(0, 0, 1));
    wxTEST_DIALOG(press(window_->load_button), choose_file(dxf));
    // The circle drawn beforehand is gone; otherwise there would be four contours.
    EXPECT_EQ(window_->contours.count(), 3) << "the outline and its two holes";
    EXPECT_FALSE(window_->dragging);

    const t_manual_draw_view fitted = window_->view;
    // Zoom and origin are moved away from the fit so that the refit after the text file can be
    // told from a view that was simply left alone.
    window_->view.zoom = fitted.zoom * 2;
    window_->view.origin_x = 5;
    window_->load_file(write("a.txt", "0 0\n"));
    EXPECT_EQ(window_->contours.count(), 3);
    EXPECT_DOUBLE_EQ(window_->view.zoom, fitted.zoom);
    EXPECT_EQ(window_->view.origin_x, fitted.origin_x);
}

// Covers two ways a load can fall short: a file that cannot be opened, and one from which only
// part of the contours can be used. Each ends in an error box, and the buttons must match what is
// left in the drawing.
TEST_F(manual_draw_window, unreadable_files_and_dropped_open_contours_are_reported)
{
    const std::string missing = (folder_ / "missing.dxf").string();
    add(drawn_circle(0, 0, 1));
    wxTEST_DIALOG(window_->load_file(missing), expect_box(wxID_OK, "Cannot open file: " + missing, "Error"));
    // The old drawing is cleared even though nothing could be read in its place.
    EXPECT_EQ(window_->contours.count(), 0);
    expect_buttons(false, false, true);

    // A square and a chain of two lines that never closes: the square comes in, the chain is
    // counted and named.
    using namespace dxf_test;
    // The two lines meet at (60, 50), but the ends (50, 50) and (60, 60) stay apart, so they form
    // an open chain.
    const std::string open = write("open.dxf", drawing(square_lines(0, 0, 10) + line(50, 50, 60, 50) +
                                                       line(60, 50, 60, 60)));
    wxTEST_DIALOG(window_->load_file(open),
                  expect_box(wxID_OK, std::string(ui_text_utf8(txt_polygon_not_closed)), "Error", true));
    EXPECT_EQ(window_->contours.count(), 1);
    expect_buttons(true, false, true);
}

// The caller gives only the picture's height; the scale and the width follow from the drawing.
// Heights that leave no room inside the margins, and drawings with no height of their own, are
// refused with a message and no file is created.
TEST_F(manual_draw_window, save_writes_the_picture_or_refuses_one_without_room)
{
    add(drawn_rectangle(0, 0, 100, 50));
    const std::string path = (folder_ / "shape.png").string();
    ASSERT_TRUE(window_->save_picture(path, 720));
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(path, wxBITMAP_TYPE_PNG));
    // The margins take 40 of the 720 pixels, and the remaining 680 over 50 units give 13.6 pixels
    // per unit. The width is then 100 x 13.6 + 40 = 1400.
    EXPECT_EQ(picture.GetWidth(), 1400);
    EXPECT_EQ(picture.GetHeight(), 720);

    const std::string small = (folder_ / "small.png").string();
    // A height of 40 is exactly twice the margin and leaves 0 pixels for the drawing, so the limit
    // itself is already refused.
    wxTEST_DIALOG(EXPECT_FALSE(window_->save_picture(small, 40)),
                  expect_box(wxID_OK, "The image height must be greater than twice the margin", "Error", true));
    EXPECT_FALSE(fs::exists(small));

    // A drawing of one straight two-vertex outline has no height to scale by.
    window_->contours.clear();
    t_shape line;
    line.polygon.emplace();
    line.polygon->construct_sized(2);
    // Only the x of the second vertex is set, so both vertices share one y and the height to
    // divide by is zero.
    line.polygon->vertices[1].x = 100;
    add(std::move(line));
    wxTEST_DIALOG(EXPECT_FALSE(window_->save_picture(small, 720)),
                  expect_box(wxID_OK, "The drawing has no height to scale the picture by.", "Error"));
    EXPECT_FALSE(fs::exists(small));
}

// The picture takes the format its name asks for, "jpg" included and in any letter case; a
// name without a known format or in a folder that does not exist is refused in the same words
// as a failed write, and leaves no file behind.
TEST_F(manual_draw_window, save_writes_the_format_of_the_name_or_says_it_cannot)
{
    struct t_case {
        const char* file;  // under the test folder
        wxBitmapType type;  // wxBITMAP_TYPE_INVALID: refused
    };
    const t_case cases[] = {
        {"shape.jpg", wxBITMAP_TYPE_JPEG},        {"shape.JPEG", wxBITMAP_TYPE_JPEG},
        {"shape.Bmp", wxBITMAP_TYPE_BMP},         {"shape.gif", wxBITMAP_TYPE_INVALID},
        {"shape", wxBITMAP_TYPE_INVALID},         {"missing/shape.png", wxBITMAP_TYPE_INVALID},
    };
    add(drawn_rectangle(0, 0, 100, 50));
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = folder_ / c.file;
        if (c.type == wxBITMAP_TYPE_INVALID) {
            wxTEST_DIALOG(EXPECT_FALSE(window_->save_picture(path.string(), 720)), cannot_save(path));
            EXPECT_FALSE(fs::exists(path));
            // Not even a temporary or partly written file may remain next to the refused name.
            EXPECT_EQ(save_siblings::left_beside(path), std::vector<std::string>{});
            continue;
        }
        ASSERT_TRUE(window_->save_picture(path.string(), 720));
        wxImage picture;
        // Loading with an explicit type makes the image handler read the content as that format,
        // so a picture written in another format under this name would fail here.
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(path.string()), c.type));
        EXPECT_EQ(picture.GetSize(), wxSize(1400, 720));
    }
}

// A picture that is there already and cannot be replaced (on a full disk of 64 KB, or of mode
// 0444) is refused in the same words as any failed write and keeps every byte.
TEST_F(manual_draw_window, save_keeps_a_picture_it_cannot_replace)
{
    add(drawn_rectangle(0, 0, 100, 50));
    const fs::path read_only = folder_ / "read_only.png";
    // The first picture is 100 high and the later attempt 720, so a replacement that did go
    // through would show in the bytes.
    ASSERT_TRUE(window_->save_picture(read_only.string(), 100));
    const std::string read_only_bytes = bytes_of(read_only);
    // Only the file loses its write permission. The folder stays writable, and there a rename over
    // the file would succeed, so the refusal has to respect the mode of the file itself.
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    wxTEST_DIALOG(EXPECT_FALSE(window_->save_picture(read_only.string(), 720)), cannot_save(read_only));
    EXPECT_EQ(bytes_of(read_only), read_only_bytes);

    const fs::path disk_folder = folder_ / "disk";
    small_disk::t_small_disk disk(disk_folder);
    // Without the small disk the second half cannot run and the test is marked as skipped; the
    // read-only half has already been checked by then.
    if (!disk.refusal().empty())
        GTEST_SKIP() << disk.refusal();
    const fs::path on_disk = disk_folder / "shape.jpg";
    ASSERT_TRUE(window_->save_picture(on_disk.string(), 100));
    const std::string on_disk_bytes = bytes_of(on_disk);
    // The disk is filled only after the first picture is on it, so there is something to lose when
    // the second write runs out of space.
    ASSERT_TRUE(disk.fill());
    wxTEST_DIALOG(EXPECT_FALSE(window_->save_picture(on_disk.string(), 720)), cannot_save(on_disk));
    EXPECT_EQ(bytes_of(on_disk), on_disk_bytes);
    EXPECT_EQ(save_siblings::left_beside(on_disk), std::vector<std::string>{});
}

// The Save button: the height first, then a picture that cannot be made is refused before a
// name is asked for; one that can is written where the file dialog points, and the height is
// kept for the next time.
TEST_F(manual_draw_window, save_button_asks_the_height_then_the_name)
{
    using t_expect_size = t_expect_dialog<t_image_size_window>;
    const auto height = [](const char* typed) {
        return t_expect_size([typed](t_image_size_window* dialog) {
            // ChangeValue() sets the text without sending a text event, which SetValue() would do.
            dialog->height_text->ChangeValue(typed);
            return wxID_OK;
        });
    };
    // At height 720 the single unit of height becomes 680 pixels, so the width would be about
    // 6.8e11. The refusal comes right after the height dialog; no file dialog is expected in
    // between.
    add(drawn_rectangle(0, 0, 1e9, 1));
    wxTEST_DIALOG(press(window_->save_button), height("720"),
                  expect_box(wxID_OK, "The image would be too large", "Error", true));

    window_->contours.clear();
    add(drawn_rectangle(0, 0, 100, 50));
    const fs::path target = folder_ / "button.png";
    wxString proposed;
    wxTEST_DIALOG(press(window_->save_button), height("360"),
                  choose_file(target, &proposed));
    EXPECT_TRUE(proposed.StartsWith(wxString::FromUTF8(std::string(ui_text_utf8(txt_image)) + "_"))) << proposed;
    EXPECT_EQ(state_.interface_settings.image_size_to_file, 360);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(target.string()), wxBITMAP_TYPE_PNG));
    // (360 - 40) / 50 = 6.4 pixels per unit, and 100 x 6.4 + 40 = 680.
    EXPECT_EQ(picture.GetSize(), wxSize(680, 360)) << "the height less the margins holds the 50 units";
    // The copy goes to the screenshots because TearDown deletes the test folder.
    fs::copy_file(target, gui_test::screenshot_path("manual_draw_saved_picture.png"),
                  fs::copy_options::overwrite_existing);

    // The offered name confirmed at once (GTK adds no extension): the selected filter's "png".
    wxTEST_DIALOG(press(window_->save_button), height("360"), keep_offered_name(folder_, proposed));
    ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8((folder_ / (proposed.utf8_string() + ".png")).string()),
                                 wxBITMAP_TYPE_PNG))
        << proposed;
    // The picture exists only under the name with the extension added, not under the bare name as
    // well.
    EXPECT_FALSE(fs::exists(folder_ / proposed.utf8_string()));
}

// Nothing drawn: neither command asks anything. Then the direction dialog comes first (Cancel
// ends the command), the printout carries the drawing in the chosen direction and prints it,
// and a failed print is logged.
TEST_F(manual_draw_window, print_asks_the_direction_and_prints_the_drawing_on_one_page)
{
    // With an empty drawing both commands return before the direction dialog, so these presses
    // need no dialog expectation around them.
    press(window_->print_button);
    press(window_->preview_button);
    EXPECT_EQ(g_printed.calls, 0);
    EXPECT_EQ(preview_frame(), nullptr);

    add(drawn_rectangle(0, 0, 100, 50));
    wxTEST_DIALOG(press(window_->print_button), direction_dialog(1, wxID_CANCEL));
    EXPECT_EQ(g_printed.calls, 0);

    // Collects the errors logged from here on, so the failed print below can be checked by its
    // message.
    t_log_capture log;
    wxTEST_DIALOG(press(window_->print_button), direction_dialog(1, wxID_OK));
    ASSERT_EQ(g_printed.calls, 1);
    EXPECT_EQ(g_printed.title, "Print");
    // Choice 1 of the direction dialog is the rotated print; the preview test shows that choice 2
    // is automatic.
    EXPECT_EQ(g_printed.direction, t_print_direction::rotated);
    // The printout refers to the window's own drawing rather than a copy, so the window has to
    // outlive it.
    EXPECT_EQ(g_printed.drawing, &window_->drawing);
    EXPECT_EQ(g_printed.pages, 1);
    EXPECT_EQ(g_printed.pages_drawn, 1);
    EXPECT_LT(g_printed.ink.left, g_printed.ink.right) << "the rectangle is on the page";
    EXPECT_TRUE(log.errors.empty());

    // The flag is global and stays set for the rest of this test; SetUp clears it for the next
    // one.
    g_printer_fails = true;
    wxTEST_DIALOG(press(window_->print_button), direction_dialog(0, wxID_OK));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "There was a problem printing. Perhaps your current printer is not set correctly?");
}

// Follows the preview from the direction dialog to its closing. The frame appears and disappears
// through the event loop, so both moments are waited for, and while it is open the editor must be
// disabled.
TEST_F(manual_draw_window, preview_shows_the_drawing_in_the_preview_frame)
{
    add(drawn_rectangle(0, 0, 100, 50));
    t_log_capture log;
    wxTEST_DIALOG(press(window_->preview_button), direction_dialog(2, wxID_OK));
    // If the frame never shows, the first logged error is printed as the likely reason.
    ASSERT_TRUE(wait_until([] { return preview_frame() != nullptr && preview_frame()->IsShown(); }, 30s))
        << (log.errors.empty() ? std::string("no preview frame") : log.errors.front());
    wxPreviewFrame* frame = preview_frame();
    EXPECT_EQ(frame->GetTitle(), "Print Preview");
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetMaxPage(), 1);
    // A preview holds two printouts, one for the screen and one used when printing from the
    // preview. Both need the chosen direction and the drawing, or the paper would differ from what
    // is shown.
    for (wxPrintout* printout : {preview->GetPrintout(), preview->GetPrintoutForPrinting()}) {
        auto* cad = dynamic_cast<t_printout_cad_window*>(printout);
        ASSERT_NE(cad, nullptr);
        EXPECT_EQ(cad->GetTitle(), "My printout");
        EXPECT_EQ(cad->direction, t_print_direction::automatic);
        EXPECT_EQ(cad->drawing, &window_->drawing);
    }
    EXPECT_FALSE(window_->IsEnabled()) << "the preview holds the application";
    settle();
    main_window_test::screenshot("manual_draw_preview.png");
    frame->Close(true);
    // Closing only starts the frame's removal. The editor's enabled state is checked once the
    // frame is really gone.
    ASSERT_TRUE(wait_until([] { return preview_frame() == nullptr; }, 30s));
    EXPECT_TRUE(window_->IsEnabled());
}
