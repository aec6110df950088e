// The results toolbar's commands (all but Print, Preview and Statistics), the view options
// and the Properties of a placed true-shape piece.
#include <filesystem>
#include <string>

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "core/number_text.h"
#include "drawing/sheet_view.h"
#include "drawing/wx/image_export.h"
#include "dxf/dxf_drawing.h"
#include "dxf/sheet_export.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/results_inventory.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/choose_save_current_or_all_images_window.h"
#include "windows/dialogs/export_dxf_options_window.h"
#include "windows/dialogs/file_dialog_answer.h"
#include "windows/dialogs/image_size_window.h"
#include "windows/dialogs/piece_properties_window.h"
#include "windows/dialogs/state/piece_properties.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/layout_edit.h"
#include "windows/main/state/results_view_state.h"
#include "windows/main/state/sheet_buttons.h"
#include "windows/main/state/sheet_centering.h"

namespace {

// The settings the commands write; windows built without the application's state (tests)
// write a record of their own.
t_interface_settings& writable_interface_settings()
{
    // Static, so the reference stays valid after the call and a value one command writes is still
    // there for the next one.
    static t_interface_settings without_state;
    return g_app_state ? g_app_state->interface_settings : without_state;
}

// True for either kind of sheet. Where a command then has to pick one, it tests the nested pointer
// first, so a null nested pointer after this check means the rectangular one is set.
bool sheet_shown()
{
    return g_sheet_view.shown_nested_sheet || g_sheet_view.shown_rectangular_sheet;
}

// Expects UTF-8 text, as the message and the title are both converted from it for wxWidgets.
void show_error(const std::string& text)
{
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(txt_error), wxOK | wxICON_ERROR);
}

}  // namespace

// ---- Accept / Undo Accept ----

void t_main_tolq_window::on_accept_button(wxCommandEvent&)
{
    // One button serves both directions, and accept_state decides which: 1 means the results can
    // be accepted, 2 that they were accepted and can be taken back, and at 0 a click does nothing.
    // A full round runs 1, 2, 0.
    if (!g_optimization_manager)
        return;
    t_optimization_manager& manager = *g_optimization_manager;
    // The lists belong to a run while it works, whatever the button shows.
    if (!manager.is_stopped())
        return;
    if (g_sheet_view.accept_state == 1) {
        // With no results to book, the state stays 1 and neither lists nor grids are touched.
        if (!results_exist(manager))
            return;
        {
            wxBusyCursor busy;
            // The booking changes the manager's lists, and the grids are then refilled from those
            // lists. Refilled any earlier, they would go on showing the amounts from before the
            // accept.
            apply_results_to_inventory(manager);
            parts_grid->clear_parts_grid();
            parts_grid->load_parts_grid(manager.parts);
            stock_grid->clear_stock_grid();
            stock_grid->load_stock_grid(manager.stock);
        }
        stock_grid->modified = true;
        save_stock_auto();
        g_sheet_view.accept_state = 2;
        update_results_button();
    } else if (g_sheet_view.accept_state == 2) {
        // Undo leads to 0 and not back to 1, so a further click cannot book the same results a
        // second time.
        g_sheet_view.accept_state = 0;
        update_results_button();
        stock_grid->modified = true;
        // Lives to the end of the branch, so the wait cursor covers the save, the undo and the
        // refilling of both grids.
        wxBusyCursor busy;
        // The backup of this save still holds the accepted stock.
        save_stock_auto();
        undo_results_to_inventory(manager);
        parts_grid->clear_parts_grid();
        parts_grid->load_parts_grid(manager.parts);
        stock_grid->clear_stock_grid();
        stock_grid->load_stock_grid(manager.stock);
        parts_grid->modified = true;
    }
}

// ---- view options ----

namespace {

// Shared by the view check boxes. Each handler stores its setting first and then comes here, so
// the drawing is rebuilt with the new value already in place. With no sheet shown the setting is
// still kept, and only the redraw is skipped.
void show_sheet_again(t_main_tolq_window& window)
{
    if (!sheet_shown())
        return;
    window.rebuild_sheet_drawing();
    window.write_sheet_labels();
    window.sheet_view_canvas->Refresh(false);
}

}  // namespace

void t_main_tolq_window::on_sizes_view_check(wxCommandEvent&)
{
    writable_interface_settings().show_info_2d.show_part_size_2d = view_sizes_check->GetValue();
    show_sheet_again(*this);
}

void t_main_tolq_window::on_waste_view_check(wxCommandEvent&)
{
    // The stored flag keeps its old sense, set meaning "no waste sizes", so settings files
    // written before read the same; the box shows the sizes when ticked.
    writable_interface_settings().show_info_2d.show_waste_size_2d = !view_waste_check->GetValue();
    show_sheet_again(*this);
}

void t_main_tolq_window::on_label_view_check(wxCommandEvent&)
{
    writable_interface_settings().show_info_2d.show_part_label_2d = view_label_check->GetValue();
    show_sheet_again(*this);
}

void t_main_tolq_window::on_customer_view_check(wxCommandEvent&)
{
    writable_interface_settings().show_info_2d.show_customer_name_2d = view_customer_check->GetValue();
    show_sheet_again(*this);
}

void t_main_tolq_window::on_color_view_check(wxCommandEvent&)
{
    writable_interface_settings().show_info_2d.show_color_pieces_2d = view_color_check->GetValue();
    show_sheet_again(*this);
}

void t_main_tolq_window::on_move_piece_check(wxCommandEvent&)
{
    // Only stored: ticking the box changes nothing in the drawing, so no redraw follows.
    writable_interface_settings().move_pieces = move_piece_check->GetValue();
}

void t_main_tolq_window::on_axes_button(wxCommandEvent&)
{
    t_interface_settings& settings = writable_interface_settings();
    settings.mirror = !settings.mirror;
    axes_button->SetBitmap(settings.mirror ? *axes_up_bitmap : *axes_down_bitmap, wxLEFT);
    // A repaint is enough here, without rebuilding the drawing: mirroring belongs to the transform
    // between sheet and canvas, which takes the flag from the settings, not to the drawing itself.
    sheet_view_canvas->Refresh(false);
}

void t_main_tolq_window::on_centering_button(wxCommandEvent&)
{
    if (!sheet_shown())
        return;
    t_sheet_view& view = g_sheet_view;
    // The pan is worked out from the margin, the fitting zoom and the drawing's lower corner, so
    // it belongs to the zoom returned with it. Pan and zoom have to be taken over together.
    const t_centered_view centred = centered_view(current_interface_settings().image_margin_2d, view.fit_zoom,
                                                  view.drawing.min_x, view.drawing.min_y);
    // The pan remembered from the mouse press is set along with the current one, so that the two
    // agree and nothing computed from the press starts from the old position.
    view.pan_x = view.press_pan_x = centred.pan_x;
    view.pan_y = view.press_pan_y = centred.pan_y;
    view.zoom = centred.zoom;
    write_sheet_labels();
    sheet_view_canvas->Refresh(false);
}

// ---- DXF export ----

void t_main_tolq_window::on_export_button(wxCommandEvent&)
{
    if (!sheet_shown() || !g_optimization_manager)
        return;
    const t_optimization_manager& manager = *g_optimization_manager;
    if (!g_export_dxf_options_window)
        g_export_dxf_options_window = new t_export_dxf_options_window(this, "DXF Options", wxPoint(50, 50), wxSize(450, 340));
    t_export_dxf_options_window& dialog = *g_export_dxf_options_window;
    t_dxf_export_options& options = writable_interface_settings().dxf_export_options;
    dialog.set_options(options);
    const std::size_t sheets = manager.true_shape_results.size() + manager.rectangular_results.size();
    // The dialog is kept between uses, so this is set both ways each time: one sheet greys the
    // box, two sheets make it available again. Both kinds of sheet count towards the total.
    dialog.export_all_check->Enable(sheets > 1);
    if (sheets <= 1)
        dialog.one_file_check->Disable();
    dialog.centre_on_owner();
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Written to the settings before a file is chosen, so the options are kept even if the file
    // dialog is then cancelled.
    dialog.get_options(options);

    dxf_save_dialog->SetFilename(wxString::FromUTF8("DXF_" + format_timestamp(project_clock())));
    if (dxf_save_dialog->ShowModal() != wxID_OK)
        return;
    const std::optional<std::string> target = saved_path(*dxf_save_dialog, this);
    if (!target)
        return;
    const std::string& path = *target;
    if (options.export_all_diagrams) {
        // The writer names its files from the chosen path without its extension.
        std::filesystem::path stem(path);
        // Removes just the last extension: "job.v2.dxf" becomes "job.v2".
        stem.replace_extension();
        t_dxf_export_result exported;
        {
            wxBusyCursor busy;
            exported = export_results_dxf(stem.string(), manager.true_shape_results, manager.rectangular_results,
                                          options);
        }
        if (!exported)
            show_error(dxf_export_failure_text(exported.failed_path, exported.failed_sheet, exported.written));
        return;
    }
    t_dxf_drawing drawing;
    if (g_sheet_view.shown_nested_sheet)
        dxf_from_nested_sheet(drawing, *g_sheet_view.shown_nested_sheet, options);
    else
        dxf_from_rectangular_sheet(drawing, *g_sheet_view.shown_rectangular_sheet, options);
    // Declared outside the block so that the wait cursor is gone again before an error box opens.
    bool written = false;
    {
        wxBusyCursor busy;
        written = write_dxf(drawing, path);
    }
    if (!written)
        show_error("Cannot create file: " + path);
}

// ---- images ----

void t_main_tolq_window::on_save_image_button(wxCommandEvent&)
{
    if (!sheet_shown() || !g_optimization_manager)
        return;
    if (!g_choose_image_window)
        g_choose_image_window = new t_choose_save_current_or_all_images_window(this, wxString::FromUTF8(txt_save_all_images));
    g_choose_image_window->CentreOnParent();
    if (g_choose_image_window->ShowModal() != wxID_OK)
        return;
    t_interface_settings& settings = writable_interface_settings();
    // The stored height is handed over only when the window is first created; later openings reuse
    // the same window.
    if (!g_image_size_window)
        g_image_size_window = new t_image_size_window(this, wxString::FromUTF8(txt_image_size), settings.image_size_to_file);
    g_image_size_window->CentreOnParent();
    if (g_image_size_window->ShowModal() != wxID_OK)
        return;
    image_save_dialog->SetFilename(wxString::FromUTF8(std::string(ui_text_utf8(txt_sheet)) + "_" + timestamp_text()));
    if (image_save_dialog->ShowModal() != wxID_OK)
        return;
    // Size and choice are stored only once all three dialogs were answered with OK; cancelling any
    // of them leaves the settings as they were. The export below reads both from this record.
    settings.image_size_to_file = static_cast<int32_t>(g_image_size_window->get_height());
    settings.save_all_images = g_choose_image_window->all_images();

    const std::optional<std::string> target = saved_path(*image_save_dialog, this);
    if (!target)
        return;
    const std::string& path = *target;
    const t_optimization_manager& manager = *g_optimization_manager;
    t_image_export_result result;
    {
        wxBusyCursor busy;
        if (settings.save_all_images)
            result = export_all_images(path, manager.true_shape_results, manager.rectangular_results, settings);
        else if (g_sheet_view.shown_nested_sheet)
            result = export_nested_sheet_image(g_sheet_view.shown_nested_sheet, path, settings);
        else
            result = export_rectangular_sheet_image(g_sheet_view.shown_rectangular_sheet, path, settings);
    }
    // An empty message means there is nothing to report, and the command ends silently.
    const std::string message = image_export_message(result, settings.image_margin_2d);
    if (!message.empty())
        show_error(message);
}

// ---- Properties of a placed true-shape piece ----

void t_main_tolq_window::on_piece_properties(wxCommandEvent&)
{
    t_sheet_view& view = g_sheet_view;
    // The canvas offers the command only on a piece of a shown true-shape sheet.
    if (!view.shown_nested_sheet || view.context_piece < 0 || view.context_piece >= view.shown_nested_sheet->num_pieces())
        return;
    if (!g_piece_properties_window)
        g_piece_properties_window = new t_piece_properties_window(this, "Properties", wxPoint(50, 50), wxSize(450, 380));
    // Held in a local so that the piece copied here and the one replaced after the dialog have the
    // same index. The check above limits it: with 5 pieces, 0 to 4 pass.
    const int p = view.context_piece;
    // A copy, so the dialog's values never touch the sheet directly. Cancelling, or a refused
    // position, simply drops it.
    t_nested_piece piece = view.shown_nested_sheet->pieces[static_cast<std::size_t>(p)];
    g_piece_properties_window->CentreOnParent();
    show_piece_properties(piece);
    // The manager is asked for only after the dialog: without one the properties can still be
    // looked at, but OK changes nothing.
    if (g_piece_properties_window->ShowModal() != wxID_OK || !g_optimization_manager)
        return;
    const t_piece_placement placement = read_piece_properties(piece);
    // OK with every row as shown leaves the piece where it stands: nothing to judge again.
    if (!apply_piece_properties(piece, placement.x, placement.y, placement.angle))
        return;
    // The new position is judged here, and a refusal returns before any redraw. The copy is given
    // away by the move, so it must not be read after this call.
    if (!replace_nested_piece(*g_optimization_manager, *view.shown_nested_sheet, p, std::move(piece))) {
        show_message(piece_does_not_fit_message());
        return;
    }
    rebuild_sheet_drawing();
    write_sheet_labels();
    sheet_view_canvas->Refresh(false);
}
