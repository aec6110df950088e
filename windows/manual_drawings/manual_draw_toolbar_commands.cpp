// The shape editor's toolbar: Load, Clear, Edit, Delete, Centering and Save (Print and Preview
// in manual_draw_print_commands.cpp).
#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include "core/number_text.h"
#include "drawing/wx/image_export.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/file_dialog_answer.h"
#include "windows/dialogs/image_size_window.h"
#include "windows/manual_drawings/manual_circle_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/manual_drawings/manual_polygon_window.h"
#include "windows/manual_drawings/manual_rectangle_window.h"
#include "windows/manual_drawings/state/manual_draw_commands.h"

namespace {

// Each command changes contours or the view and then brings picture, canvas and buttons back in
// line with them. Load reads a file into contours and reports its findings one message at a time.
// Edit lets the selected contour decide which dialog opens, fills it, and writes back only after
// OK. Save asks for a height, checks that the picture can be made, asks for a name and leaves the
// writing to save_picture. Application state is reached through globals that may be null, and each
// use has a fallback.
wxString text(const char* slot)
{
    return wxString::FromUTF8(slot);
}

// The settings the commands write; a window built without the application's state (tests)
// writes a record of its own.
t_interface_settings& writable_settings()
{
    // Static, so the returned reference stays valid and values written without application state
    // last until the program ends.
    static t_interface_settings without_state;
    return g_app_state ? g_app_state->interface_settings : without_state;
}

// Null while there is no optimization manager; callers then use default-constructed parameters.
// Ask again in each command instead of keeping the pointer, since it points into the manager.
const t_technical_parameters* technical_parameters()
{
    return g_optimization_manager ? &g_optimization_manager->technical_parameters : nullptr;
}

}  // namespace

// ---- Load ----

void t_manual_draw_shapes_window::on_load_button(wxCommandEvent&)
{
    if (open_dxf_dialog->ShowModal() == wxID_CANCEL)
        return;
    load_file(opened_path(*open_dxf_dialog));
}

void t_manual_draw_shapes_window::load_file(const std::string& path)
{
    const t_technical_parameters* parameters = technical_parameters();
    const t_dxf_parameters dxf = parameters ? parameters->dxf : t_dxf_parameters{};
    t_load_result result;
    {
        // The inner block ends the busy cursor before any message box opens; result is declared
        // outside it to outlive the block.
        wxBusyCursor busy;
        result = load_contours(contours, *importer, path, dxf.linking_distance, dxf.allow_mix_layers);
    }
    // Runs whether or not the load succeeded, so the canvas shows whatever contours holds now.
    rebuild_drawing();
    view.press_x = 0;
    view.press_y = 0;
    fit_view();
    canvas->Refresh(false);
    update_button_states();
    dragging = false;
    // The messages come after the canvas is up to date, so the user reads them with the result in
    // view. They are independent of each other: a file with open and with repeated contours gives
    // two boxes, first an error, then an information.
    if (!result.error.empty())
        show_message(result.error, txt_error);
    if (!result.open_contours.empty())
        show_message(result.open_contours, txt_error);
    if (!result.flat_contours.empty())
        show_message(result.flat_contours, txt_error);
    if (!result.repeated_contours.empty())
        show_message(result.repeated_contours, txt_info);
    if (!result.crossing_contours.empty())
        show_message(result.crossing_contours, txt_info);
    if (!result.contours_meeting.empty())
        show_message(result.contours_meeting, txt_info);
    if (!result.skipped.empty())
        show_message(result.skipped, txt_info);
    if (!result.flags_taken.empty())
        show_message(result.flags_taken, txt_info);
}

// ---- Clear, Delete, Centering ----

void t_manual_draw_shapes_window::on_clear_button(wxCommandEvent&)
{
    contours.clear();
    contours.update_bounding_box();
    drawing.clear();
    {
        // Paints the canvas white at once, whereas Refresh below only queues a paint event.
        wxClientDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    // Returns to the zoom of the last fit. The origin is left alone; the next added or loaded
    // contour fits the view anew.
    view.zoom = view.fit_zoom;
    view.press_x = 0;
    view.press_y = 0;
    canvas->Refresh(false);
    update_button_states();
}

void t_manual_draw_shapes_window::on_delete_button(wxCommandEvent&)
{
    // The view is not fitted again, so the remaining contours stay where they were on the canvas.
    contours.remove_selected();
    contours.update_bounding_box();
    rebuild_drawing();
    canvas->Refresh(false);
    update_button_states();
}

void t_manual_draw_shapes_window::on_centering_button(wxCommandEvent&)
{
    const wxSize client = canvas->GetClientSize();
    // Changes only the view. The contours keep their coordinates, so neither the drawing nor the
    // buttons need renewing.
    centre_view(view, drawing, client.x, client.y, current_interface_settings().image_margin_2d);
    canvas->Refresh(false);
}

// ---- Edit ----

void t_manual_draw_shapes_window::on_edit_button(wxCommandEvent&)
{
    const t_technical_parameters* parameters = technical_parameters();
    // The precision goes into the choice of the dialog; without a manager the default of
    // t_technical_parameters is used.
    const double precision = parameters ? parameters->true_shape.precision : t_technical_parameters{}.true_shape.precision;
    const t_edit_dialog kind = edit_dialog_for(contours, precision);
    if (kind == t_edit_dialog::none)
        return;
    // Taking front() relies on edit_dialog_for answering none for an empty selection. The
    // reference points into the contour itself, so it must not be used once that contour has been
    // removed.
    t_shape& shape = contours.selection.front()->shape;
    switch (kind) {
    case t_edit_dialog::rectangle: {
        if (!g_manual_rectangle_window)
            g_manual_rectangle_window = new t_manual_rectangle_window(this, "Manual Rectangle", wxPoint(50, 50), wxSize(450, 340));
        t_polygon& polygon = *shape.polygon;
        // The fields below are read from the bounding box, so it has to be current. A rectangle
        // with corners (5, 5) and (25, 15) gives x 5, y 5, length 20 and width 10.
        polygon.update_bounding_box();
        double x = polygon.min_x;
        double y = polygon.min_y;
        double length = polygon.width;
        double width = polygon.height;
        g_manual_rectangle_window->set_values(x, y, length, width);
        g_manual_rectangle_window->CentreOnParent(wxBOTH);
        if (g_manual_rectangle_window->ShowModal() != wxID_OK)
            return;
        read_rectangle_values(x, y, length, width);
        // First write to the contour: after Cancel the function has already returned and the
        // polygon keeps its corners.
        set_rectangle_box(polygon, x, y, length, width);
        refresh_after_edit();
        break;
    }
    case t_edit_dialog::vertex_table: {
        if (!g_manual_polygon_window)
            g_manual_polygon_window = new t_manual_polygon_window(this, "Manual Polygon", wxPoint(50, 50), wxSize(450, 340));
        t_polygon& polygon = *shape.polygon;
        // The vertex table is filled here and read back below without the dialog being passed, so
        // this must run before the showing or the user would edit older rows.
        polygon_to_vertex_table(&polygon);
        g_manual_polygon_window->CentreOnParent(wxBOTH);
        if (g_manual_polygon_window->ShowModal() != wxID_OK)
            return;
        // When the table does not yield a polygon, the contour is removed, which works because it
        // is the selected one. After that, shape and polygon no longer refer to anything valid;
        // the code below uses only contours.
        if (vertex_table_to_polygon(polygon))
            polygon.update_bounding_box();
        else
            contours.remove_selected();
        refresh_after_edit();
        // Reached only after OK, so column widths changed before a Cancel are not stored from
        // here.
        if (g_app_state && g_app_state->layout)
            store_polygon_table_column_widths(*g_app_state->layout);
        break;
    }
    case t_edit_dialog::circle: {
        if (!g_manual_circle_window)
            g_manual_circle_window = new t_manual_circle_window(this, "Manual Circle", wxPoint(50, 50), wxSize(450, 340));
        t_circle& circle = *shape.circle;
        // The locals start with the circle's present values, because read_circle_values leaves a
        // target unchanged if its field holds no number. Starting from zero could move or shrink
        // the circle.
        double x = circle.centre_x;
        double y = circle.centre_y;
        double radius = circle.radius;
        g_manual_circle_window->set_values(x, y, radius);
        g_manual_circle_window->CentreOnParent(wxBOTH);
        if (g_manual_circle_window->ShowModal() != wxID_OK)
            return;
        read_circle_values(x, y, radius);
        set_circle(circle, x, y, radius);
        refresh_after_edit();
        break;
    }
    case t_edit_dialog::none:
        break;
    }
}

// ---- Save ----

void t_manual_draw_shapes_window::on_save_button(wxCommandEvent&)
{
    // The Save button stays enabled with no contours, so the empty case is caught here.
    if (contours.count() == 0)
        return;
    contours.update_bounding_box();
    t_interface_settings& settings = writable_settings();
    if (!g_image_size_window)
        g_image_size_window = new t_image_size_window(this, text(txt_image_size), settings.image_size_to_file);
    g_image_size_window->CentreOnParent(wxBOTH);
    if (g_image_size_window->ShowModal() != wxID_OK)
        return;
    const int32_t height = static_cast<int32_t>(g_image_size_window->get_height());
    // Kept as soon as the size is confirmed, so the height is remembered even if the picture is
    // refused or the file dialog is cancelled.
    settings.image_size_to_file = height;
    // Refused before the file is chosen: a picture that cannot be made needs no name.
    const t_picture_plan plan = picture_plan(drawing, height, settings.image_margin_2d);
    if (!plan.refusal.empty()) {
        show_message(plan.refusal, txt_error);
        return;
    }
    save_image_dialog->SetFilename(wxString::FromUTF8(std::string(ui_text_utf8(txt_image)) + "_" + timestamp_text()));
    if (save_image_dialog->ShowModal() != wxID_OK)
        return;
    // Without a path nothing is written. The result of save_picture can be ignored, as it has
    // already shown its message on failure.
    if (const std::optional<std::string> path = saved_path(*save_image_dialog, this))
        save_picture(*path, height);
}

bool t_manual_draw_shapes_window::save_picture(const std::string& path, int32_t height)
{
    const double margin = current_interface_settings().image_margin_2d;
    // Planned again although Save has done so, because this method can be called directly with
    // another height.
    const t_picture_plan plan = picture_plan(drawing, height, margin);
    if (!plan.refusal.empty()) {
        show_message(plan.refusal, txt_error);
        return false;
    }
    // Gets the same height and margin as the plan, so what was checked is what gets written.
    const t_image_export_result result = export_drawing_image(drawing, path, height, margin,
                                                              current_interface_settings().mirror);
    if (result.status != t_image_export_status::written) {
        show_message(image_export_message(result, margin), txt_error);
        return false;
    }
    return true;
}
