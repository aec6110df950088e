// The shape editor in the real main window: the Shape buttons of both panels open "Manual
// Draw" for the cursor row, the drawing comes back into the row, a run nests it, and a saved
// project brings the shapes back after a fresh start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "project/program_paths.h"
#include "settings/app_state.h"
#include "settings/project_info.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/grids/grid_cell_table.h"
#include "windows/main/main_tolq_window.h"
#include "windows/manual_drawings/manual_circle_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/manual_drawings/manual_L_window.h"
#include "windows/manual_drawings/manual_rectangle_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace main_window_test;

void press_button(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The shape editor as the user works it: shown, `draw` presses its buttons (their dialogs
// answered by the expectations that follow), a screenshot, then OK.
t_expect_dialog<t_manual_draw_shapes_window> draw_and_confirm(std::function<void(t_manual_draw_shapes_window*)> draw,
                                                              std::string screenshot_name)
{
    return t_expect_dialog<t_manual_draw_shapes_window>([draw, screenshot_name](t_manual_draw_shapes_window* window) {
        window->Show();
        wait_until([&] { return window->IsShownOnScreen(); }, 30s);
        settle();
        draw(window);
        // The last contour selected, as the user would see it before confirming.
        window->contours.selection = {window->contours.contours.back().get()};
        window->rebuild_drawing();
        window->update_button_states();
        window->canvas->Refresh();
        settle();
        screenshot(screenshot_name);
        window->Hide();
        return wxID_OK;
    });
}

class manual_draw_end_to_end : public session_fixture {
protected:
    void before_the_window() override
    {
        t_interface_layout& layout = *state_.layout;
        layout.show_parts_shape_column = layout.show_parts_size_columns = true;
        layout.show_stock_shape_column = layout.show_stock_size_columns = true;
    }
    void run() { ASSERT_TRUE(start_and_wait(*window_)); }
    const t_part_shape* part_shape(int row)
    {
        return t_grid_cell_table(*window_->parts_grid, pc().shape).shape(row);
    }
    const t_part_shape* stock_shape(int row)
    {
        return t_grid_cell_table(*window_->stock_grid, sc().shape).shape(row);
    }
    const t_part_columns& pc() const { return state_.column_settings.parts_columns; }
    const t_stock_columns& sc() const { return state_.column_settings.stock_columns; }
};

}  // namespace

// An L with a circular hole in its foot as a part, a plate with a round hole as the stock
// sheet; the run nests the L on the plate, and both shapes survive a saved project.
TEST_F(manual_draw_end_to_end, drawn_part_and_sheet_are_nested_saved_and_loaded_again)
{
    // The part: Shape on the empty first row.
    window_->parts_grid->SetGridCursor(0, pc().quantity);
    ASSERT_EQ(part_shape(0), nullptr);
    wxTEST_DIALOG(press_button(window_->parts_shape_button),
                  draw_and_confirm(
                      [](t_manual_draw_shapes_window* window) {
                          press_button(window->l_button);
                          press_button(window->circle_button);
                      },
                      "manual_draw_part_l_with_hole.png"),
                  t_expect_dialog<t_manual_L_window>([](t_manual_L_window*) { return wxID_OK; }),
                  t_expect_dialog<t_manual_circle_window>([](t_manual_circle_window* dialog) {
                      dialog->center_x_text->SetValue("10");
                      dialog->center_y_text->SetValue("10");
                      dialog->radius_text->SetValue("5");
                      return wxID_OK;
                  }));
    const t_part_shape* part = part_shape(0);
    ASSERT_NE(part, nullptr) << "the drawn shape is in the row's Shape cell";
    ASSERT_TRUE(part->main_shape && part->main_shape->polygon);
    EXPECT_EQ(part->main_shape->polygon->count(), 6) << "the L outline";
    ASSERT_EQ(part->hole_count(), 1u);
    EXPECT_TRUE((*part->holes)[0].circle) << "the circle became its hole";
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, pc().length), "60");
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, pc().width), "100");
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, pc().quantity), "1");
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());

    // The sheet: Shape on the empty first stock row.
    window_->stock_grid->SetGridCursor(0, sc().quantity);
    wxTEST_DIALOG(press_button(window_->stock_shape_button),
                  draw_and_confirm(
                      [](t_manual_draw_shapes_window* window) {
                          EXPECT_EQ(window->contours.count(), 0) << "an empty row starts an empty drawing";
                          press_button(window->rectangle_button);
                          press_button(window->circle_button);
                      },
                      "manual_draw_sheet_with_hole.png"),
                  t_expect_dialog<t_manual_rectangle_window>([](t_manual_rectangle_window* dialog) {
                      dialog->length_text->SetValue("500");
                      dialog->width_text->SetValue("300");
                      return wxID_OK;
                  }),
                  t_expect_dialog<t_manual_circle_window>([](t_manual_circle_window* dialog) {
                      dialog->center_x_text->SetValue("250");
                      dialog->center_y_text->SetValue("150");
                      dialog->radius_text->SetValue("40");
                      return wxID_OK;
                  }));
    const t_part_shape* sheet = stock_shape(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->hole_count(), 1u);
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().length), "500");
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().width), "300");
    const t_part_shape drawn_part = *part;
    const t_part_shape drawn_sheet = *sheet;

    // Start nests the L on the plate.
    run();
    const t_nested_sheet_list& nested = g_optimization_manager->true_shape_results;
    ASSERT_EQ(nested.size(), 1u) << "one true-shape sheet";
    EXPECT_EQ(nested.front().num_pieces(), 1);
    ASSERT_NE(g_sheet_view.shown_nested_sheet, nullptr);
    EXPECT_EQ(nested.front().holes.size(), 1u) << "the sheet keeps its hole";
    screenshot("manual_draw_nested.png");

    // Saved, a fresh program, loaded: both shapes are back.
    const fs::path project = folder_ / "drawn.xml";
    wxTEST_DIALOG(window_->save_project_as(), choose_file(project));
    ASSERT_TRUE(fs::exists(project));
    restart();
    ASSERT_EQ(part_shape(0), nullptr);
    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(project.string()),
                  t_expect_dialog<t_project_save_load_options_window>(
                      [](t_project_save_load_options_window*) { return wxID_OK; }));
    ASSERT_NE(part_shape(0), nullptr);
    EXPECT_TRUE(equal_part_shapes(*part_shape(0), drawn_part));
    ASSERT_NE(stock_shape(0), nullptr);
    EXPECT_TRUE(equal_part_shapes(*stock_shape(0), drawn_sheet));
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, pc().length), "60");
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().width), "300");

    // The editor opens again on the loaded part: its outline and its hole.
    window_->parts_grid->SetGridCursor(0, pc().quantity);
    int contours = -1;
    wxTEST_DIALOG(press_button(window_->parts_shape_button),
                  t_expect_dialog<t_manual_draw_shapes_window>([&](t_manual_draw_shapes_window* window) {
                      contours = window->contours.count();
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(contours, 2);
}

// The program shows the editor for real: modal over the main window, the row's outline and
// hole fitted on its canvas; Cancel leaves the row as it was.
TEST_F(manual_draw_end_to_end, the_shape_button_shows_the_editor_modally_and_cancel_keeps_the_row)
{
    auto plate = std::make_unique<t_part_shape>();
    plate->main_shape->polygon.emplace();
    plate->main_shape->polygon->set_rectangle(200, 100, 0, 0);
    plate->main_shape->polygon->update_bounding_box();
    t_shape hole;
    hole.circle.emplace();
    hole.circle->centre_x = 50;
    hole.circle->centre_y = 50;
    hole.circle->radius = 20;
    hole.circle->update_bounding_box();
    plate->holes->push_back(hole);
    const t_part_shape before = *plate;
    t_grid_cell_table(*window_->parts_grid, pc().shape).set_shape(2, std::move(plate));
    window_->parts_grid->SetGridCursor(2, pc().quantity);
    window_->parts_grid->modified = false;
    gui_test::g_real_modal_dialogs = [](wxDialog* dialog) {
        return dynamic_cast<t_manual_draw_shapes_window*>(dialog) != nullptr;
    };
    bool seen_modal = false;
    int contours = -1;
    double fit_zoom = 0.0;
    wxSize canvas;
    // Once the modal loop runs and the window is on screen, look at it and cancel it; a window
    // that never comes up is cancelled after a generous wait.
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        t_manual_draw_shapes_window* window = g_manual_draw_window;
        if (!window || !window->IsModal())
            return;
        if (!window->IsShownOnScreen() && std::chrono::steady_clock::now() < give_up)
            return;
        timer.Stop();
        seen_modal = window->IsShownOnScreen();
        contours = window->contours.count();
        fit_zoom = window->view.fit_zoom;
        canvas = window->canvas->GetClientSize();
        window->Refresh();
        window->Update();
        settle();
        screenshot("manual_draw_modal.png");
        window->EndModal(wxID_CANCEL);
    });
    timer.Start(100);
    press_button(window_->parts_shape_button);
    timer.Stop();
    gui_test::g_real_modal_dialogs = nullptr;
    EXPECT_TRUE(seen_modal);
    EXPECT_EQ(contours, 2) << "the row's outline and its hole";
    EXPECT_GE(canvas.x, 800);
    EXPECT_GE(canvas.y, 450);
    // Fitted: the 200 x 100 plate fills the canvas less the margins along its tighter axis.
    const double margin = state_.interface_settings.image_margin_2d;
    EXPECT_NEAR(fit_zoom, std::min((canvas.x - 2 * margin) / 200.0, (canvas.y - 2 * margin) / 100.0), 1e-9);
    ASSERT_NE(g_manual_draw_window, nullptr);
    EXPECT_EQ(g_manual_draw_window->GetParent(), window_);
    ASSERT_NE(part_shape(2), nullptr);
    EXPECT_TRUE(equal_part_shapes(*part_shape(2), before));
    EXPECT_FALSE(window_->parts_grid->modified);
}
