// The results view: discarding the results, the strip of sheet buttons and the shown sheet.
#include <wx/dcclient.h>

#include "drawing/nested_labels.h"
#include "drawing/rectangular_labels.h"
#include "drawing/sheet_drawing.h"
#include "drawing/sheet_view.h"
#include "drawing/sheet_view_math.h"
#include "drawing/wx/renderer.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/run_driver.h"
#include "settings/app_state.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/results_view_state.h"
#include "windows/main/state/sheet_buttons.h"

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
    current_sheet_button = nullptr;  // destroyed with the others just below
    sheet_buttons_sizer->Clear(true);
    results_panel->Layout();  // the strip takes the rows its buttons need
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

void t_main_tolq_window::show_result_sheets()
{
    const bool sheets = g_optimization_manager && results_exist(*g_optimization_manager);
    if (notebook->GetPageCount() == 2) {
        notebook->SetSelection(sheets ? 1 : 0);
        if (sheets)
            build_sheet_buttons();
    } else {
        build_sheet_buttons();
    }
}

void t_main_tolq_window::build_sheet_buttons()
{
    if (!g_optimization_manager)
        return;
    const t_optimization_manager& manager = *g_optimization_manager;
    if (!results_exist(manager))
        return;
    // One button per sheet, whoever built buttons before (a window shown again keeps its own).
    current_sheet_button = nullptr;
    sheet_buttons_sizer->Clear(true);
    // Each button's window id is its sheet number; the handler finds the sheet by it.
    int sheet = 0;
    const auto add_button = [&](int quantity) {
        auto* button = new wxToggleButton(sheet_button_strip, sheet, wxString::FromUTF8(sheet_button_label(sheet, quantity)));
        button->Bind(wxEVT_TOGGLEBUTTON, &t_main_tolq_window::on_sheet_button, this);
        button->SetToolTip(wxString::FromUTF8(sheet_button_tooltip(quantity)));
        sheet_buttons_sizer->Add(button, 0, wxALL, 0);
        ++sheet;
    };
    for (const t_nested_sheet& nested : manager.true_shape_results)
        add_button(nested.quantity);
    for (const t_rectangular_sheet_result& rectangular : manager.rectangular_results)
        add_button(rectangular.quantity);
    results_panel->Layout();  // the strip takes the rows its buttons need
    current_sheet_button = static_cast<wxToggleButton*>(sheet_buttons_sizer->GetItem(static_cast<size_t>(0))->GetWindow());
    current_sheet_button->SetValue(true);
    draw_current_sheet(0);
}

void t_main_tolq_window::on_sheet_button(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxToggleButton*>(sheet_button_strip->FindWindow(event.GetId()));
    if (!button)
        return;
    // A sheet button cannot be released by clicking it: one sheet is always shown.
    if (button == current_sheet_button) {
        button->SetValue(true);
    } else {
        if (current_sheet_button)
            current_sheet_button->SetValue(false);
        current_sheet_button = button;
        button->SetValue(true);
    }
    draw_current_sheet(current_sheet_button->GetId());
}

void t_main_tolq_window::draw_current_sheet(int sheet)
{
    t_sheet_view& view = g_sheet_view;
    t_optimization_manager* manager = g_optimization_manager.get();
    const t_sheet_choice choice =
        manager ? choose_sheet(sheet, manager->true_shape_results.size(), manager->rectangular_results.size())
                : t_sheet_choice{};
    view.shown_nested_sheet = nullptr;
    view.shown_rectangular_sheet = nullptr;
    if (choice.kind != t_sheet_kind::none) {
        const bool rectangular = choice.kind == t_sheet_kind::rectangular;
        if (rectangular) {
            t_rectangular_sheet_result& shown = manager->rectangular_results[choice.index];
            view.shown_rectangular_sheet = &shown;
            // The layout editor works in these integer units; a sheet without a scale keeps
            // the previous one (its edits are refused by the editor's own checks).
            double scale = 1.0;
            int digits = 0;
            t_mixed_number offending;
            if (shown.find_integer_scale(manager->technical_parameters, scale, digits, offending)) {
                view.editor_scale = scale;
                view.editor_digits = digits;
            }
        } else {
            view.shown_nested_sheet = &manager->true_shape_results[choice.index];
        }
        // Sizes, customers and wastes are written on rectangular layouts only.
        for (wxWindow* option : {static_cast<wxWindow*>(view_sizes_check), static_cast<wxWindow*>(view_customer_check),
                                 static_cast<wxWindow*>(view_waste_check)})
            option->Show(rectangular);
        view_options_sizer->Layout();
    }

    rebuild_sheet_drawing();
    if (view.shown_rectangular_sheet || view.shown_nested_sheet)
        fit_shown_sheet();
    else
        sheet_view_canvas->Refresh(false);
}

void t_main_tolq_window::rebuild_sheet_drawing(bool keep_bounds)
{
    t_sheet_view& view = g_sheet_view;
    t_drawing fitted;  // its bounds only
    fitted.width = view.drawing.width;
    fitted.height = view.drawing.height;
    fitted.min_x = view.drawing.min_x;
    fitted.min_y = view.drawing.min_y;
    fitted.max_x = view.drawing.max_x;
    fitted.max_y = view.drawing.max_y;
    view.drawing.clear();
    const t_interface_settings& settings = current_interface_settings();
    if (view.shown_rectangular_sheet)
        drawing_from_rectangular_sheet(*view.shown_rectangular_sheet, view.drawing, settings);
    else if (view.shown_nested_sheet)
        drawing_from_nested_sheet(*view.shown_nested_sheet, view.drawing, settings);
    if (keep_bounds) {
        fitted.layers = std::move(view.drawing.layers);
        view.drawing = std::move(fitted);
    }
}

void t_main_tolq_window::fit_shown_sheet()
{
    t_sheet_view& view = g_sheet_view;
    const wxSize client = sheet_view_canvas->GetClientSize();
    const double margin = current_interface_settings().image_margin_2d;
    const t_sheet_fit fit = fit_sheet_view(client.GetWidth(), client.GetHeight(), margin, view.drawing);
    view.zoom = view.fit_zoom = fit.zoom;
    write_sheet_labels();
    view.pan_x = view.press_pan_x = fit.pan_x;
    view.pan_y = view.press_pan_y = fit.pan_y;
    sheet_view_canvas->Refresh(false);
}

void t_main_tolq_window::write_sheet_labels()
{
    t_sheet_view& view = g_sheet_view;
    view.drawing.clear_texts();
    wxClientDC dc(sheet_view_canvas);
    t_dc_text_measurer measurer(dc);
    const t_interface_settings& settings = current_interface_settings();
    if (view.shown_nested_sheet)
        add_nested_sheet_texts(measurer, *view.shown_nested_sheet, view.drawing, view.zoom, settings.font, settings,
                               1.0);
    else if (view.shown_rectangular_sheet)
        add_rectangular_sheet_texts(measurer, *view.shown_rectangular_sheet, view.drawing, view.zoom, settings,
                                    settings.font, 1.0);
}
