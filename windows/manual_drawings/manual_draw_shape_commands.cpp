// The shape row of the shape editor: each button asks for its shape's numbers in its dialog
// (created on first use, a child of the editor) and adds one contour, fitted into view.
#include "settings/app_state.h"
#include "windows/manual_drawings/manual_J_window.h"
#include "windows/manual_drawings/manual_L_window.h"
#include "windows/manual_drawings/manual_circle_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/manual_drawings/manual_polygon_window.h"
#include "windows/manual_drawings/manual_rectangle_window.h"
#include "windows/manual_drawings/manual_regular_polygon_window.h"
#include "windows/manual_drawings/state/manual_draw_commands.h"

namespace {

const wxPoint k_dialog_position(50, 50);
const wxSize k_dialog_size(450, 340);

// Creates the dialog in `global` on first use, centres it and shows it after `prepare`
// wrote its values; true when the user confirmed.
template <class T, class Prepare>
bool ask(T*& global, wxWindow* parent, const char* title, const wxSize& size, Prepare prepare)
{
    if (!global)
        global = new T(parent, title, k_dialog_position, size);
    global->CentreOnParent(wxBOTH);
    prepare(*global);
    return global->ShowModal() == wxID_OK;
}

}  // namespace

void t_manual_draw_shapes_window::on_circle_button(wxCommandEvent&)
{
    if (!ask(g_manual_circle_window, this, "Manual Circle", k_dialog_size,
             [](t_manual_circle_window& dialog) { dialog.set_values(0, 0, 10); }))
        return;
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    read_circle_values(x, y, radius);
    show_added_contour(drawn_circle(x, y, radius));
}

void t_manual_draw_shapes_window::on_rectangle_button(wxCommandEvent&)
{
    if (!ask(g_manual_rectangle_window, this, "Manual Rectangle", k_dialog_size,
             [](t_manual_rectangle_window& dialog) { dialog.set_values(0, 0, 10, 20); }))
        return;
    double x = 0.0;
    double y = 0.0;
    double length = 0.0;
    double width = 0.0;
    read_rectangle_values(x, y, length, width);
    show_added_contour(drawn_rectangle(x, y, length, width));
}

void t_manual_draw_shapes_window::on_regular_polygon_button(wxCommandEvent&)
{
    if (!ask(g_manual_regular_polygon_window, this, "Manual Regular Polygon", k_dialog_size,
             [](t_manual_regular_polygon_window& dialog) { dialog.set_values(10, 0); }))
        return;
    long vertices = 0;
    double radius = 0.0;
    double start_angle = 0.0;
    g_manual_regular_polygon_window->read_values(vertices, radius, start_angle);
    // The dialog refuses what the builder cannot take; nothing is added should that change.
    t_shape shape = drawn_regular_polygon(vertices, radius, start_angle);
    if (!shape.empty())
        show_added_contour(std::move(shape));
}

void t_manual_draw_shapes_window::on_l_button(wxCommandEvent&)
{
    if (!ask(g_manual_l_window, this, "Manual L", k_dialog_size,
             [](t_manual_L_window& dialog) { dialog.set_values(0, 0, 60, 100, 40, 80); }))
        return;
    double v[6] = {};
    g_manual_l_window->read_values(v[0], v[1], v[2], v[3], v[4], v[5]);
    show_added_contour(drawn_l_shape(v[0], v[1], v[2], v[3], v[4], v[5]));
}

void t_manual_draw_shapes_window::on_j_button(wxCommandEvent&)
{
    if (!ask(g_manual_j_window, this, "Manual J", k_dialog_size,
             [](t_manual_J_window& dialog) { dialog.set_values(0, 0, 60, 100, 40, 80); }))
        return;
    double v[6] = {};
    g_manual_j_window->read_values(v[0], v[1], v[2], v[3], v[4], v[5]);
    show_added_contour(drawn_j_shape(v[0], v[1], v[2], v[3], v[4], v[5]));
}

void t_manual_draw_shapes_window::on_polygon_button(wxCommandEvent&)
{
    if (!ask(g_manual_polygon_window, this, "Manual Polygon", wxSize(650, 340),
             [](t_manual_polygon_window& dialog) { dialog.clear_table(); }))
        return;
    if (g_app_state && g_app_state->layout)
        store_polygon_table_column_widths(*g_app_state->layout);
    t_shape shape;
    shape.polygon.emplace();
    if (vertex_table_to_polygon(*shape.polygon)) {
        shape.polygon->update_bounding_box();
        show_added_contour(std::move(shape));
        return;
    }
    // Fewer than two vertices: nothing added; the view goes back to the margin.
    const int32_t margin = current_interface_settings().image_margin_2d;
    view.origin_x = view.origin_y = margin;
    view.drag_start_x = view.drag_start_y = margin;
    view.press_x = view.press_y = 0;
}
