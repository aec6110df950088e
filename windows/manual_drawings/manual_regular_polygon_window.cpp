#include "windows/manual_drawings/manual_regular_polygon_window.h"

#include <array>

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_regular_polygon_window* g_manual_regular_polygon_window = nullptr;

t_manual_regular_polygon_window::t_manual_regular_polygon_window(wxWindow* parent, const wxString& title,
                                                                 const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    shape_dialog::take_parent_icon(*this, parent);
    number_of_vertices_label = shape_dialog::new_label(*this);
    number_of_vertices_text = shape_dialog::new_field(*this);
    radius_label = shape_dialog::new_label(*this);
    radius_text = shape_dialog::new_field(*this);
    starting_angle_label = shape_dialog::new_label(*this);
    starting_angle_text = shape_dialog::new_field(*this);
    set_values(k_regular_polygon_default_radius, k_regular_polygon_default_start_angle);
    update_labels();
    const std::array<shape_dialog::t_row, 3> rows = {{{number_of_vertices_label, number_of_vertices_text},
                                                      {radius_label, radius_text},
                                                      {starting_angle_label, starting_angle_text}}};
    shape_dialog::lay_out(*this, rows, true);
    Bind(wxEVT_SHOW, &t_manual_regular_polygon_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_regular_polygon_window::on_ok, this, wxID_OK);
}

t_manual_regular_polygon_window::~t_manual_regular_polygon_window()
{
    if (g_manual_regular_polygon_window == this)
        g_manual_regular_polygon_window = nullptr;
}

void t_manual_regular_polygon_window::set_values(double radius, double start_angle)
{
    number_of_vertices_text->ChangeValue("3");
    shape_dialog::write_value(radius_text, radius);
    shape_dialog::write_value(starting_angle_text, start_angle);
}

void t_manual_regular_polygon_window::read_values(long& vertex_count, double& radius, double& start_angle) const
{
    shape_dialog::read_value(number_of_vertices_text, vertex_count);
    shape_dialog::read_value(radius_text, radius);
    shape_dialog::read_value(starting_angle_text, start_angle);
}

void t_manual_regular_polygon_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        update_labels();
        Layout();
        number_of_vertices_text->SetFocus();
    }
    event.Skip();
}

void t_manual_regular_polygon_window::update_labels()
{
    number_of_vertices_label->SetLabel(wxString::FromUTF8(txt_number_of_vertices));
    radius_label->SetLabel(wxString::FromUTF8(txt_radius));
    starting_angle_label->SetLabel(wxString::FromUTF8(txt_starting_angle));
}

void t_manual_regular_polygon_window::on_ok(wxCommandEvent&)
{
    const std::array<wxTextCtrl*, 3> fields = {number_of_vertices_text, radius_text, starting_angle_text};
    const std::vector<std::string> texts = shape_dialog::field_texts(fields);
    const t_shape_dialog_check check = check_regular_polygon_fields({texts[0], texts[1], texts[2]});
    shape_dialog::finish_ok(*this, check, fields);
}
