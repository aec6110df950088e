// The results side of the main window: the results toolbar, the strip of sheet buttons, the
// view options, the canvas and its status line, the canvas popup menus and the image and DXF
// dialogs; and what the show handler carries from the settings into it.
#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/wrapsizer.h>

#include "drawing/sheet_view.h"
#include "drawing/wx/renderer.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "settings/own_column_width.h"
#include "settings/wx/font_conversion.h"
#include "windows/grids/header_widths.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/results_view_state.h"

namespace {

wxBitmap art(const wxArtID& id, int size)
{
    return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(size, size));
}

// The two pictures of the axes button: both axes as arrows from the origin corner.
wxBitmap* axes_picture(bool y_up)
{
    auto* bitmap = new wxBitmap(32, 32);
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxBLACK, 2));
    const int origin_y = y_up ? 28 : 3;
    const int end_y = y_up ? 3 : 28;
    const int tip = y_up ? 5 : -5;
    dc.DrawLine(4, origin_y, 29, origin_y);  // X to the right
    dc.DrawLine(29, origin_y, 24, origin_y - 4);
    dc.DrawLine(29, origin_y, 24, origin_y + 4);
    dc.DrawLine(4, origin_y, 4, end_y);  // Y up or down
    dc.DrawLine(4, end_y, 0, end_y + tip);
    dc.DrawLine(4, end_y, 8, end_y + tip);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxMenuItem* menu_item(wxMenu* menu, int id, const char* label, const wxArtID& icon)
{
    auto* item = new wxMenuItem(menu, id, label, "", wxITEM_NORMAL);
    item->SetBitmap(wxArtProvider::GetBitmap(icon, wxART_MENU, wxSize(16, 16)));
    return menu->Append(item);
}

const t_interface_settings* interface_settings()
{
    return g_app_state ? &g_app_state->interface_settings : nullptr;
}

}  // namespace

void t_main_tolq_window::build_results_side()
{
    auto* toolbar_panel = new wxPanel(results_panel, wxID_ANY);
    auto* view_options_panel = new wxPanel(results_panel, wxID_ANY);

    sheet_button_strip = new wxScrolledWindow(results_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxVSCROLL | wxTAB_TRAVERSAL);

    sheet_view_canvas = new wxPanel(results_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    sheet_view_canvas->SetDoubleBuffered(true);
    sheet_view_canvas->SetCursor(*wxCROSS_CURSOR);
    sheet_view_canvas->Bind(wxEVT_PAINT, &t_main_tolq_window::on_sheet_view_paint, this);
    sheet_view_canvas->Bind(wxEVT_MOTION, &t_main_tolq_window::on_sheet_view_motion, this);
    sheet_view_canvas->Bind(wxEVT_MOUSEWHEEL, &t_main_tolq_window::on_sheet_view_wheel, this);
    sheet_view_canvas->Bind(wxEVT_LEFT_DOWN, &t_main_tolq_window::on_sheet_view_left_down, this);
    sheet_view_canvas->Bind(wxEVT_LEFT_UP, &t_main_tolq_window::on_sheet_view_left_up, this);
    sheet_view_canvas->Bind(wxEVT_RIGHT_UP, &t_main_tolq_window::on_sheet_view_right_up, this);
    sheet_view_canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, &t_main_tolq_window::on_sheet_view_capture_lost, this);
    sheet_view_canvas->Bind(wxEVT_SIZE, &t_main_tolq_window::on_sheet_view_size, this);
    sheet_view_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);

    auto* status_panel = new wxPanel(results_panel, wxID_ANY);
    coordinates_label = new wxStaticText(status_panel, wxID_ANY, "         ");
    auto* status_sizer = new wxBoxSizer(wxHORIZONTAL);
    status_sizer->Add(coordinates_label, 0, wxEXPAND, 0);
    status_panel->SetSizer(status_sizer);

    build_results_toolbar(toolbar_panel);
    build_view_options_bar(view_options_panel);

    // One button per sheet, breaking onto further rows where the results side is too narrow.
    // A run may give hundreds of sheets: the strip shows a few rows and scrolls through the
    // others, so the drawing keeps its room (fit_sheet_strip). The strip is at least one
    // button row high, so the view below does not jump when the first buttons come.
    {
        wxButton probe(sheet_button_strip, wxID_ANY, "");
        sheet_strip_least_height = probe.GetBestSize().GetHeight() + 6;
    }
    sheet_button_strip->SetMinSize(wxSize(0, sheet_strip_least_height));
    sheet_button_strip->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toolbar_panel, 0, wxEXPAND, 0);
    sizer->Add(sheet_button_strip, 0, wxEXPAND | wxTOP, 10);
    sizer->Add(view_options_panel, 0, wxEXPAND, 0);
    sizer->Add(sheet_view_canvas, 1, wxEXPAND, 0);
    sizer->Add(status_panel, 0, wxEXPAND, 0);
    results_panel->SetSizer(sizer);
    results_panel->Bind(wxEVT_SIZE, &t_main_tolq_window::on_results_panel_size, this);

    piece_menu = new wxMenu;
    delete_piece_item = menu_item(piece_menu, k_menu_delete_piece, "Delete piece", wxART_DELETE);
    piece_properties_item = menu_item(piece_menu, k_menu_piece_properties, "Piece properties", wxART_REPORT_VIEW);
    free_area_menu = new wxMenu;
    insert_piece_item = menu_item(free_area_menu, k_menu_insert_piece, "Insert piece", wxART_PLUS);
    // Both cut commands in one menu, each enabled where the editor can make it: every cut
    // answers a right click, and one that allows neither command shows why nothing happens.
    cut_menu = new wxMenu;
    delete_cut_item = menu_item(cut_menu, k_menu_delete_cut, "Delete cut", wxART_DELETE);
    change_direction_item = menu_item(cut_menu, k_menu_change_cut_direction, "Change direction", wxART_REDO);

    image_save_dialog = new wxFileDialog(this, "Save picture", "", "",
                                         "PNG (.png)|*.png|JPEG (.jpeg)|*.jpeg|BMP (.bmp)|*.bmp",
                                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (const t_interface_settings* settings = interface_settings();
        settings && settings->save_image_filter_index >= 0 && settings->save_image_filter_index < 3)
        image_save_dialog->SetFilterIndex(settings->save_image_filter_index);
    dxf_save_dialog = new wxFileDialog(this, "Save DXF", "", "", "AutoCad DXF(.dxf)|*.dxf",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

void t_main_tolq_window::build_results_toolbar(wxPanel* panel)
{
    // The buttons break onto a second row where the results side is too narrow for them.
    results_toolbar_sizer = new wxWrapSizer(wxHORIZONTAL, 0);
    auto add = [&](const char* label, const wxBitmap& icon) {
        auto* button = new wxButton(panel, wxID_ANY, label);
        if (icon.IsOk())
            button->SetBitmap(icon, wxLEFT);
        return button;
    };
    const wxBitmap print_icon = art(wxART_PRINT, 32);
    accept_button = add(" ", wxNullBitmap);
    save_image_button = add(" ", art(wxART_FILE_SAVE, 32));
    export_button = add(" ", art(wxART_GO_TO_PARENT, 32));
    print_sheets_button = add(" ", print_icon);
    preview_button = add(" ", print_icon);
    statistics_button = add(" ", art(wxART_REPORT_VIEW, 32));
    axes_button = add("XY", wxNullBitmap);
    bind_all(this, wxEVT_BUTTON,
             {{accept_button, &t_main_tolq_window::on_accept_button},
              {save_image_button, &t_main_tolq_window::on_save_image_button},
              {export_button, &t_main_tolq_window::on_export_button},
              {print_sheets_button, &t_main_tolq_window::OnPrintImage_button_clicked},
              {preview_button, &t_main_tolq_window::on_print_preview_image_button_clicked},
              {statistics_button, &t_main_tolq_window::on_statistics_button},
              {axes_button, &t_main_tolq_window::on_axes_button}},
             results_toolbar_sizer);
    axes_up_bitmap = axes_picture(true);
    axes_down_bitmap = axes_picture(false);
    const t_interface_settings* settings = interface_settings();
    axes_button->SetBitmap(settings && settings->mirror ? *axes_up_bitmap : *axes_down_bitmap, wxLEFT);
    panel->SetSizer(results_toolbar_sizer);
}

void t_main_tolq_window::build_view_options_bar(wxPanel* panel)
{
    view_sizes_check = new wxCheckBox(panel, wxID_ANY, "");
    view_waste_check = new wxCheckBox(panel, wxID_ANY, "");
    view_label_check = new wxCheckBox(panel, wxID_ANY, "");
    view_customer_check = new wxCheckBox(panel, wxID_ANY, "");
    view_color_check = new wxCheckBox(panel, wxID_ANY, "");
    move_piece_check = new wxCheckBox(panel, wxID_ANY, "");
    centering_button = new wxButton(panel, wxID_ANY, " ");
    centering_button->SetBitmap(art(wxART_FULL_SCREEN, 16), wxLEFT);
    view_options_sizer = new wxWrapSizer(wxHORIZONTAL, 0);
    bind_all(this, wxEVT_CHECKBOX,
             {{view_sizes_check, &t_main_tolq_window::on_sizes_view_check},
              {view_waste_check, &t_main_tolq_window::on_waste_view_check},
              {view_label_check, &t_main_tolq_window::on_label_view_check},
              {view_customer_check, &t_main_tolq_window::on_customer_view_check},
              {view_color_check, &t_main_tolq_window::on_color_view_check}},
             view_options_sizer);
    move_piece_check->Bind(wxEVT_CHECKBOX, &t_main_tolq_window::on_move_piece_check, this);
    centering_button->Bind(wxEVT_BUTTON, &t_main_tolq_window::on_centering_button, this);
    view_options_sizer->Add(centering_button, 0, wxEXPAND, 0);
    view_options_sizer->Add(move_piece_check, 0, wxEXPAND | wxLEFT, 10);
    panel->SetSizer(view_options_sizer);
}

void t_main_tolq_window::on_sheet_view_paint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(sheet_view_canvas);
    if (!g_sheet_view.shown_nested_sheet && !g_sheet_view.shown_rectangular_sheet) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        return;
    }
    const wxSize client = sheet_view_canvas->GetClientSize();
    const t_interface_settings* settings = interface_settings();
    draw_drawing(dc, g_sheet_view.drawing, 0, 0, client.GetWidth(), client.GetHeight(), g_sheet_view.zoom, 1.0,
                 g_sheet_view.pan_x, g_sheet_view.pan_y, settings && settings->mirror, true);
    paint_drag_outline(dc);
}

void t_main_tolq_window::update_results_button()
{
    const t_accept_button_look look = accept_button_look(g_sheet_view.accept_state);
    if (look.change) {
        accept_button->SetBitmap(art(look.undo_icon ? wxART_UNDO : wxART_TICK_MARK, 32), wxLEFT);
        accept_button->Enable(look.enabled);
        accept_button->SetLabel(wxString::FromUTF8(look.text));
    }
    accept_button->SetBitmapPosition(wxLEFT);
    results_toolbar_sizer->Layout();
}

void t_main_tolq_window::enable_results_buttons()
{
    const bool on = g_optimization_manager && results_exist(*g_optimization_manager);
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             save_image_button, print_sheets_button, statistics_button, export_button, preview_button,
             view_sizes_check, view_waste_check, view_label_check, view_customer_check, view_color_check,
             move_piece_check, centering_button})
        control->Enable(on);
}

namespace {

void apply_column_plan(wxGrid* grid, const t_grid_column_plan& plan, t_hidden_column_widths& hidden)
{
    // The toolkit gives a column shown again its default width, so columns are shown before
    // the widths are applied and hidden after.
    const auto in_grid = [grid](int column) { return column >= 0 && column < grid->GetNumberCols(); };
    for (const t_column_visibility& v : plan.visibility)
        if (v.shown && in_grid(v.column)) {
            hidden.show(v.column);  // the plan's width replaces a remembered one
            grid->ShowCol(v.column);
        }
    if (plan.has_widths) {
        // A row-label column narrower than its labels in the grid's font (a large grid font
        // cuts "10" to "1") is widened to them, as the statistics tables' are.
        grid->SetRowLabelSize(std::max(plan.row_label_width, row_label_fitted_width(*grid, 0)));
        // The plan raised every width to the grids' minimum, below which the grid ignores it;
        // a column at the standard width takes its header's width in the current language.
        for (int c = 0; c < static_cast<int>(plan.widths.size()) && in_grid(c); ++c)
            grid->SetColSize(c, column_width_to_show(plan.widths[static_cast<std::size_t>(c)], k_standard_column_width,
                                                     header_fitted_width(*grid, c, k_standard_column_width)));
    }
    // A hidden column keeps the width it was given, for its check box to restore; one that
    // is hidden already keeps the width remembered when it was hidden.
    for (const t_column_visibility& v : plan.visibility)
        if (!v.shown && in_grid(v.column) && grid->GetColSize(v.column) > 0) {
            hidden.show(v.column);
            hidden.hide(v.column, grid->GetColSize(v.column));
            grid->HideCol(v.column);
        }
}

}  // namespace

void t_main_tolq_window::apply_column_widths()
{
    if (!g_app_state || !g_app_state->layout)
        return;
    const t_interface_layout& layout = *g_app_state->layout;
    const t_column_settings& columns = g_app_state->column_settings;
    apply_column_plan(parts_grid, parts_column_plan(layout, columns.parts_columns), parts_hidden_widths);
    apply_column_plan(stock_grid, stock_column_plan(layout, columns.stock_columns), stock_hidden_widths);
    parts_shape_check->SetValue(layout.show_parts_shape_column);
    parts_sizes_check->SetValue(layout.show_parts_size_columns);
    parts_mirror_check->SetValue(layout.show_parts_mirror_column);
    parts_customer_check->SetValue(layout.show_parts_customer_column);
    parts_color_check->SetValue(layout.show_parts_color_column);
    parts_use_it_check->SetValue(layout.show_parts_use_it_column);
    stock_shape_check->SetValue(layout.show_stock_shape_column);
    stock_sizes_check->SetValue(layout.show_stock_size_columns);
    stock_priority_check->SetValue(layout.show_stock_priority_column);
    stock_use_it_check->SetValue(layout.show_stock_use_it_column);
    two_panels_check->SetValue(layout.two_panels);
    set_two_panels(layout.two_panels);
}

void t_main_tolq_window::apply_grid_fonts()
{
    const t_interface_settings* settings = interface_settings();
    if (!settings)
        return;
    view_sizes_check->SetValue(settings->show_info_2d.show_part_size_2d);
    view_label_check->SetValue(settings->show_info_2d.show_part_label_2d);
    view_customer_check->SetValue(settings->show_info_2d.show_customer_name_2d);
    view_waste_check->SetValue(!settings->show_info_2d.show_waste_size_2d);  // the flag means "hidden"
    view_color_check->SetValue(settings->show_info_2d.show_color_pieces_2d);
    move_piece_check->SetValue(settings->move_pieces);
    wxFont font = *wxNORMAL_FONT;
    font_spec_to_wxfont(font, settings->font_grid);
    for (wxGrid* grid : std::initializer_list<wxGrid*>{parts_grid, stock_grid}) {
        // Start-up repairs the stored fonts; a face that is still missing keeps the grids'
        // font rather than leaving them without one.
        if (font.IsOk()) {
            grid->SetLabelFont(font);
            grid->SetDefaultCellFont(font);
        }
        grid->AutoSizeRows(false);
    }
    axes_button->SetBitmap(settings->mirror ? *axes_up_bitmap : *axes_down_bitmap, wxLEFT);
}
