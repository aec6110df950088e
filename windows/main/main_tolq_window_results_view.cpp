// The results view: discarding the results, the strip of sheet buttons and the shown sheet.
#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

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
    destroy_sheet_buttons();
    fit_sheet_strip();  // back to one row's height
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
    destroy_sheet_buttons();
    // Each button's window id is its sheet number; the handler finds the sheet by it.
    int sheet = 0;
    const auto add_button = [&](int quantity) {
        auto* button = new wxToggleButton(sheet_button_strip, sheet, wxString::FromUTF8(sheet_button_label(sheet, quantity)));
        button->Bind(wxEVT_TOGGLEBUTTON, &t_main_tolq_window::on_sheet_button, this);
        button->Bind(wxEVT_KEY_DOWN, &t_main_tolq_window::on_sheet_button_key, this);
        button->SetToolTip(wxString::FromUTF8(sheet_button_tooltip(quantity)));
        const wxSize best = button->GetBestSize();
        sheet_button_widths.push_back(best.GetWidth());
        sheet_button_row_height = std::max(sheet_button_row_height, best.GetHeight());
        sheet_buttons.push_back(button);
        ++sheet;
    };
    for (const t_nested_sheet& nested : manager.true_shape_results)
        add_button(nested.quantity);
    for (const t_rectangular_sheet_result& rectangular : manager.rectangular_results)
        add_button(rectangular.quantity);
    current_sheet_button = sheet_buttons.front();
    current_sheet_button->SetValue(true);
    fit_sheet_strip();  // the strip takes the rows its buttons need, up to its bound
    draw_current_sheet(0);
}

void t_main_tolq_window::destroy_sheet_buttons()
{
    for (wxToggleButton* button : sheet_buttons)
        button->Destroy();
    sheet_buttons.clear();
    sheet_button_widths.clear();
    sheet_button_row_height = 0;
    sheet_strip_placed_width = -1;
}

void t_main_tolq_window::on_sheet_button(wxCommandEvent& event)
{
    const int sheet = event.GetId();
    if (sheet < 0 || sheet >= static_cast<int>(sheet_buttons.size()))
        return;
    press_sheet_button(sheet_buttons[static_cast<std::size_t>(sheet)]);
}

void t_main_tolq_window::press_sheet_button(wxToggleButton* button)
{
    // A sheet button cannot be released by clicking it: one sheet is always shown.
    if (current_sheet_button && current_sheet_button != button)
        current_sheet_button->SetValue(false);
    current_sheet_button = button;
    button->SetValue(true);
    scroll_to_current_sheet_button();
    draw_current_sheet(button->GetId());
}

void t_main_tolq_window::on_sheet_button_key(wxKeyEvent& event)
{
    t_sheet_strip_key key = t_sheet_strip_key::right;
    switch (event.HasAnyModifiers() ? WXK_NONE : event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        key = t_sheet_strip_key::left;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        key = t_sheet_strip_key::right;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        key = t_sheet_strip_key::up;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        key = t_sheet_strip_key::down;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        key = t_sheet_strip_key::page_up;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        key = t_sheet_strip_key::page_down;
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        key = t_sheet_strip_key::home;
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        key = t_sheet_strip_key::end;
        break;
    default:
        event.Skip();  // Tab, Space and the rest as every button takes them
        return;
    }
    if (sheet_buttons.empty())
        return;
    // From the button that has the focus, which Tab may have moved off the pressed one.
    const auto* from = dynamic_cast<wxToggleButton*>(event.GetEventObject());
    const int sheet = from ? from->GetId() : current_sheet_button ? current_sheet_button->GetId() : 0;
    wxToggleButton* to =
        sheet_buttons[static_cast<std::size_t>(sheet_after_key(sheet, key, sheet_button_widths, sheet_strip_layout))];
    if (to != current_sheet_button)
        press_sheet_button(to);
    else
        scroll_to_current_sheet_button();
    to->SetFocus();
}

void t_main_tolq_window::on_results_panel_size(wxSizeEvent&)
{
    fit_sheet_strip();  // lays the side out itself
}

void t_main_tolq_window::fit_sheet_strip()
{
    wxSizer* sizer = results_panel->GetSizer();
    if (!sizer)
        return;
    // The bars above and below the strip wrap at the side's width first; what they take and
    // the canvas's half of the side leave the strip its room.
    results_panel->Layout();
    int others = 0;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (!item->IsShown() || item->GetWindow() == sheet_view_canvas)
            continue;
        others += item->GetSize().GetHeight();
        if (item->GetWindow() == sheet_button_strip)
            others -= sheet_button_strip->GetSize().GetHeight();  // its gap above only
    }
    wxScrolledWindow& strip = *sheet_button_strip;
    const wxSize side = results_panel->GetClientSize();
    t_sheet_strip_room room;
    room.width = side.GetWidth();
    room.scrollbar_width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &strip);
    room.row_height = std::max(1, sheet_button_row_height);
    room.least_height = sheet_strip_least_height;
    room.most_height = sheet_strip_most_height(side.GetHeight(), others);
    sheet_strip_layout = lay_out_sheet_strip(sheet_button_widths, room);
    const t_sheet_strip_layout& layout = sheet_strip_layout;
    const int width = room.width - (layout.scrolls ? room.scrollbar_width : 0);

    strip.ShowScrollbars(wxSHOW_SB_NEVER, layout.scrolls ? wxSHOW_SB_ALWAYS : wxSHOW_SB_NEVER);
    strip.SetScrollRate(0, room.row_height);  // a row a step
    strip.SetVirtualSize(width, layout.rows * room.row_height);
    if (width != sheet_strip_placed_width || sheet_buttons.size() != sheet_strip_placed_count) {
        // Placed in the strip's own coordinates, from its top; scrolled back below.
        strip.Scroll(0, 0);
        for (std::size_t i = 0; i < sheet_buttons.size(); ++i)
            sheet_buttons[i]->SetSize(layout.x[i], layout.row[i] * room.row_height, sheet_button_widths[i],
                                      room.row_height);
        sheet_strip_placed_width = width;
        sheet_strip_placed_count = sheet_buttons.size();
    }
    if (strip.GetMinSize().GetHeight() != layout.height) {
        strip.SetMinSize(wxSize(0, layout.height));
        results_panel->Layout();
    }
    scroll_to_current_sheet_button();
}

void t_main_tolq_window::scroll_to_current_sheet_button()
{
    if (!current_sheet_button)
        return;
    const auto sheet = static_cast<std::size_t>(current_sheet_button->GetId());
    if (sheet >= sheet_strip_layout.row.size())
        return;
    int top = 0;
    sheet_button_strip->GetViewStart(nullptr, &top);
    const int wanted = sheet_strip_top_row(sheet_strip_layout.row[sheet], top, sheet_strip_layout);
    if (wanted != top)
        sheet_button_strip->Scroll(0, wanted);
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
        bool options_changed = false;
        for (wxWindow* option : {static_cast<wxWindow*>(view_sizes_check), static_cast<wxWindow*>(view_customer_check),
                                 static_cast<wxWindow*>(view_waste_check)})
            options_changed |= option->Show(rectangular);
        // The bar wraps its options onto as many rows as the side's width needs, so three
        // options more or less may add or remove a row. Laid out only inside its old height, a
        // bar that needs a row more squeezes both rows into one, its options drawn over each
        // other and a click on one taken by another: the whole side is laid out again, and
        // the strip above takes its room anew (the canvas below is fitted next).
        if (options_changed)
            fit_sheet_strip();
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
