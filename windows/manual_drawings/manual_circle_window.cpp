#include "windows/manual_drawings/manual_circle_window.h"

#include <array>

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_circle_window* g_manual_circle_window = nullptr;

t_manual_circle_window::t_manual_circle_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                               const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    shape_dialog::take_parent_icon(*this, parent);
    // Label before field, value by value: the keyboard runs through the fields in this order.
    center_x_label = shape_dialog::new_label(*this);
    center_x_text = shape_dialog::new_field(*this);
    center_y_label = shape_dialog::new_label(*this);
    center_y_text = shape_dialog::new_field(*this);
    radius_label = shape_dialog::new_label(*this);
    radius_text = shape_dialog::new_field(*this);
    set_values(k_circle_defaults[0], k_circle_defaults[1], k_circle_defaults[2]);
    update_labels();
    const std::array<shape_dialog::t_row, 3> rows = {
        {{center_x_label, center_x_text}, {center_y_label, center_y_text}, {radius_label, radius_text}}};
    shape_dialog::lay_out(*this, rows, true);
    Bind(wxEVT_SHOW, &t_manual_circle_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_circle_window::on_ok, this, wxID_OK);
}

t_manual_circle_window::~t_manual_circle_window()
{
    if (g_manual_circle_window == this)
        g_manual_circle_window = nullptr;
}

void t_manual_circle_window::set_values(double center_x, double center_y, double radius)
{
    shape_dialog::write_value(center_x_text, center_x);
    shape_dialog::write_value(center_y_text, center_y);
    shape_dialog::write_value(radius_text, radius);
}

void t_manual_circle_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        update_labels();
        Layout();
        center_x_text->SetFocus();
    }
    event.Skip();
}

void t_manual_circle_window::update_labels()
{
    center_x_label->SetLabel(wxString::FromUTF8(txt_center) + " X");
    center_y_label->SetLabel(wxString::FromUTF8(txt_center) + " Y");
    radius_label->SetLabel(wxString::FromUTF8(txt_radius));
}

void t_manual_circle_window::on_ok(wxCommandEvent&)
{
    const std::array<wxTextCtrl*, 3> fields = {center_x_text, center_y_text, radius_text};
    const std::vector<std::string> texts = shape_dialog::field_texts(fields);
    const t_shape_dialog_check check = check_circle_fields({texts[0], texts[1], texts[2]});
    shape_dialog::finish_ok(*this, check, fields);
}

void read_circle_values(double& center_x, double& center_y, double& radius)
{
    if (g_manual_circle_window == nullptr)
        return;
    shape_dialog::read_value(g_manual_circle_window->center_x_text, center_x);
    shape_dialog::read_value(g_manual_circle_window->center_y_text, center_y);
    shape_dialog::read_value(g_manual_circle_window->radius_text, radius);
}
