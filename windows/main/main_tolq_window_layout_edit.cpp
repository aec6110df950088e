// The canvas menu commands that change the shown result sheet: Delete piece and Insert piece
// (both sheet kinds), Delete cut and Change cut direction (rectangular). Rectangular sheets are
// changed through the layout editor, whose read-back writes each edit into the sheet; the
// record keeping around it lives in windows/main/state/layout_edit.h.
#include "core/message_sink.h"
#include "drawing/canvas_math.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/rect_layout_editor_bridge.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/run_result.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/insert_piece_rectangular_window.h"
#include "windows/dialogs/state/insert_piece_entry.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/shape_editor_seam.h"
#include "windows/main/state/layout_edit.h"

namespace {

t_screen_transform canvas_transform(const wxWindow* canvas)
{
    return {g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y, current_interface_settings().mirror,
            canvas->GetClientSize().GetHeight()};
}

// What the read-back needs of the view: the scale, the number form, and which placed part
// receives the moved or inserted piece (the dragged one, else the last one when a free area
// was right-clicked).
t_rect_editor_session view_session(t_optimization_manager& manager)
{
    t_rect_editor_session session;
    session.scale = g_sheet_view.editor_scale;
    session.digits = g_sheet_view.editor_digits;
    session.decimal_mode = manager.first_fraction_index == k_index_none;
    session.minimal_useful_size = manager.technical_parameters.rectangular.minimal_useful_size;
    session.target_piece = [] {
        const t_sheet_view& view = g_sheet_view;
        if (view.selected_piece >= 0)
            return view.selected_piece;
        if (view.context_item >= 0 && view.shown_rectangular_sheet)
            return view.shown_rectangular_sheet->num_pieces() - 1;
        return -1;
    };
    return session;
}

}  // namespace

bool t_main_tolq_window::load_shown_sheet_into_editor()
{
    t_optimization_manager* manager = g_optimization_manager.get();
    if (!manager || !g_sheet_view.shown_rectangular_sheet)
        return false;
    return load_rect_layout_editor(*rect_layout_editor, *g_sheet_view.shown_rectangular_sheet,
                                   manager->technical_parameters.rectangular, view_session(*manager),
                                   !manager->is_stopped());
}

void t_main_tolq_window::redraw_shown_sheet()
{
    rebuild_sheet_drawing(true);
    write_sheet_labels();
    sheet_view_canvas->Refresh(false);
}

void t_main_tolq_window::on_delete_piece(wxCommandEvent&)
{
    t_sheet_view& view = g_sheet_view;
    t_optimization_manager* manager = g_optimization_manager.get();
    const int p = view.context_piece;
    bool deleted = false;
    if (manager && view.shown_rectangular_sheet) {
        t_rectangular_sheet_result& sheet = *view.shown_rectangular_sheet;
        if (p >= 0 && p < sheet.num_pieces() && load_shown_sheet_into_editor()) {
            rect_layout_editor->delete_piece(p);
            remove_placed_part(sheet, p, manager->technical_parameters.price_per_what);
            summarize_rectangular_phase(*manager);
            deleted = true;
        }
    } else if (manager && view.shown_nested_sheet && p >= 0 && p < view.shown_nested_sheet->num_pieces()) {
        delete_nested_piece(*manager, *view.shown_nested_sheet, p);
        deleted = true;
    }
    if (deleted) {
        redraw_shown_sheet();
        // The deleted piece's part is no longer placed in full, whichever kind of sheet held
        // it: its row turns red, as it does after a run that leaves it out and after opening
        // the project saved now.
        parts_grid->mark_unplaced_parts_of_loaded_results();
    }
    view.context_piece = -1;
}

bool t_main_tolq_window::insert_rectangular_piece(t_part_row row)
{
    t_sheet_view& view = g_sheet_view;
    t_optimization_manager* manager = g_optimization_manager.get();
    if (!manager || !view.shown_rectangular_sheet)
        return false;
    t_rectangular_sheet_result& sheet = *view.shown_rectangular_sheet;
    row.material = sheet.board.material;
    row.quantity = sheet.quantity;
    double scale = 1.0;
    int digits = 0;
    t_mixed_number offending;
    if (!sheet.find_integer_scale_with_part(row, manager->technical_parameters, scale, digits, offending)) {
        show_message({txt_error, "Scale out of range!", k_message_ok | k_message_centre});
        return false;
    }
    view.editor_scale = scale;
    view.editor_digits = digits;
    if (!load_shown_sheet_into_editor())
        return false;
    const t_editor_point at = editor_point(view.press_x, view.press_y, canvas_transform(sheet_view_canvas), scale);
    const t_inserted_piece_place place = place_inserted_piece(
        *rect_layout_editor, at.x, at.y, row.length.to_double() * scale, row.width.to_double() * scale,
        row.allow_rotation != 0);
    if (!place.fits) {
        show_message(piece_does_not_fit_message());
        return false;
    }
    // The part is listed in the parts grid as well, so that the sheet and the parts agree.
    const int parts_row = parts_grid->add_part_row(row);
    append_inserted_part(sheet, row, parts_row, place.turned);
    rect_layout_editor->insert_piece(at.x, at.y, place.x2, place.y2, place.turned ? 1 : 0, 0, 0);
    add_inserted_area(sheet, row, manager->technical_parameters.price_per_what);
    summarize_rectangular_phase(*manager);
    redraw_shown_sheet();
    parts_grid->modified = true;
    // Only a sheet that really changed is no longer what the run accepted.
    view.accept_state = 0;
    update_results_button();
    return true;
}

void t_main_tolq_window::on_insert_piece(wxCommandEvent&)
{
    t_sheet_view& view = g_sheet_view;
    t_optimization_manager* manager = g_optimization_manager.get();
    if (manager && view.shown_rectangular_sheet) {
        if (!g_insert_piece_window)
            g_insert_piece_window = new t_insert_piece_rectangular_window(this, "Insert piece", wxPoint(50, 50),
                                                                          wxSize(450, 340));
        t_insert_piece_rectangular_window& dialog = *g_insert_piece_window;
        dialog.CentreOnParent(wxBOTH);
        dialog.reset();
        dialog.fraction_index = manager->technical_parameters.round_to_fractional_index;
        // A refused piece (the message said why) brings the dialog back with what was typed, to
        // be changed or cancelled.
        while (dialog.ShowModal() == wxID_OK) {
            t_part_row row;
            if (!read_insert_piece_entry(dialog.entry(), row) || insert_rectangular_piece(row))
                break;
        }
    } else if (manager && view.shown_nested_sheet) {
        t_shape_editor& editor = shape_editor();
        editor.contours().clear();
        if (editor.run_modal() && editor.contours().count() == 1) {
            t_nested_piece piece;
            piece.set_shape_from_contours(editor.contours());
            if (insert_nested_piece(*manager, *view.shown_nested_sheet, std::move(piece)))
                redraw_shown_sheet();
            else
                show_message(piece_does_not_fit_message());
        }
    }
    view.context_item = -1;
}

void t_main_tolq_window::on_delete_cut(wxCommandEvent&)
{
    t_optimization_manager* manager = g_optimization_manager.get();
    // The right click loaded the sheet already; loading again costs nothing and makes sure the
    // cut index names a cut of the sheet on the canvas.
    if (manager && load_shown_sheet_into_editor()) {
        rect_layout_editor->delete_cut(context_cut);
        summarize_rectangular_phase(*manager);
        redraw_shown_sheet();
    }
    context_cut = -1;
}

void t_main_tolq_window::on_change_cut_direction(wxCommandEvent&)
{
    t_optimization_manager* manager = g_optimization_manager.get();
    if (manager && load_shown_sheet_into_editor()) {
        const t_editor_point at =
            editor_point(last_mouse_x, last_mouse_y, canvas_transform(sheet_view_canvas), g_sheet_view.editor_scale);
        rect_layout_editor->change_cut_direction(context_cut, at.x, at.y);
        summarize_rectangular_phase(*manager);
        redraw_shown_sheet();
    }
    context_cut = -1;
}
