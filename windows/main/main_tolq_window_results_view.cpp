// The results view: discarding the results, the strip of sheet buttons and the shown sheet.
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/run_driver.h"
#include "windows/main/main_tolq_window.h"

void t_main_tolq_window::reset_results_view()
{
    if (g_optimization_manager) {
        clear_results(*g_optimization_manager);
        g_optimization_manager->technical_parameters.true_shape.random_seed = 0;
    }
    g_sheet_view.shown_rectangular_sheet = nullptr;
    g_sheet_view.shown_nested_sheet = nullptr;
    g_sheet_view.dragged_part = nullptr;  // a drag under way ends with the sheet it was on
    g_sheet_view.selected_piece = -1;
    sheet_buttons_sizer->Clear(true);
    sheet_button_strip->FitInside();
    sheet_view_canvas->Refresh(true);
    parts_grid->grey_unused_parts();
}

void t_main_tolq_window::discard_results()
{
    reset_results_view();
    enable_results_buttons();
    g_sheet_view.accept_state = 0;
    update_results_button();
}

void t_main_tolq_window::build_sheet_buttons() {}

void t_main_tolq_window::draw_current_sheet(int) {}
