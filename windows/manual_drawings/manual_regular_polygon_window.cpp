/*
 * Provides the dialog for a regular polygon with a whole-number vertex count and two real values,
 * built on the same shape_dialog helpers as the rectangle dialog. values() lists the fields once,
 * for building, relabelling and checking alike. Construction creates the controls first and then
 * fills them through set_values, and read_values turns the texts back into numbers.
 */
#include "windows/manual_drawings/manual_regular_polygon_window.h"

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_regular_polygon_window* g_manual_regular_polygon_window = nullptr;

t_manual_regular_polygon_window::t_manual_regular_polygon_window(wxWindow* parent, const wxString& title,
                                                                 const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    shape_dialog::build_column(*this, parent, values(), shape_dialog::t_button_row::expanded);
    // Has to follow build_column, which sets the text control pointers that set_values uses.
    set_values(k_regular_polygon_default_radius, k_regular_polygon_default_start_angle);
    Bind(wxEVT_SHOW, &t_manual_regular_polygon_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_regular_polygon_window::on_ok, this, wxID_OK);
}

// Label texts are functions, evaluated whenever the labels are refreshed, and the control members
// are passed by reference so that build_column can fill them.
std::array<shape_dialog::t_value, k_regular_polygon_fields> t_manual_regular_polygon_window::values()
{
    return {{{[] { return wxString::FromUTF8(txt_number_of_vertices); }, number_of_vertices_label,
              number_of_vertices_text},
             {[] { return wxString::FromUTF8(txt_radius); }, radius_label, radius_text},
             {[] { return wxString::FromUTF8(txt_starting_angle); }, starting_angle_label, starting_angle_text}}};
}

t_manual_regular_polygon_window::~t_manual_regular_polygon_window()
{
    if (g_manual_regular_polygon_window == this)
        g_manual_regular_polygon_window = nullptr;
}

void t_manual_regular_polygon_window::set_values(double radius, double start_angle)
{
    // Written as text because write_value takes a double. ChangeValue sends no text event, unlike
    // SetValue.
    number_of_vertices_text->ChangeValue("3");
    shape_dialog::write_value(radius_text, radius);
    shape_dialog::write_value(starting_angle_text, start_angle);
}

void t_manual_regular_polygon_window::read_values(long& vertex_count, double& radius, double& start_angle) const
{
    // The long target selects the whole-number overload of read_value; the other two calls use the
    // one for double.
    shape_dialog::read_value(number_of_vertices_text, vertex_count);
    shape_dialog::read_value(radius_text, radius);
    shape_dialog::read_value(starting_angle_text, start_angle);
}

void t_manual_regular_polygon_window::on_show(wxShowEvent& event)
{
    shape_dialog::on_show(*this, event, values());
}

// The checking function is the one part that differs from the other shape dialogs' OK handling.
void t_manual_regular_polygon_window::on_ok(wxCommandEvent&)
{
    shape_dialog::on_ok(*this, values(), check_regular_polygon_fields);
}
