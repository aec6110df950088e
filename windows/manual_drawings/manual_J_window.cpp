#include "windows/manual_drawings/manual_J_window.h"

#include <array>

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_J_window* g_manual_J_window = nullptr;

t_manual_J_window::t_manual_J_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                     const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    shape_dialog::take_parent_icon(*this, parent);
    x_label = shape_dialog::new_label(*this);
    x_text = shape_dialog::new_field(*this);
    y_label = shape_dialog::new_label(*this);
    y_text = shape_dialog::new_field(*this);
    length_label = shape_dialog::new_label(*this);
    length_text = shape_dialog::new_field(*this);
    width_label = shape_dialog::new_label(*this);
    width_text = shape_dialog::new_field(*this);
    length_interior_label = shape_dialog::new_label(*this);
    length_interior_text = shape_dialog::new_field(*this);
    width_interior_label = shape_dialog::new_label(*this);
    width_interior_text = shape_dialog::new_field(*this);
    set_values(k_l_j_defaults[0], k_l_j_defaults[1], k_l_j_defaults[2], k_l_j_defaults[3], k_l_j_defaults[4],
               k_l_j_defaults[5]);
    update_labels();
    const std::array<shape_dialog::t_row, 6> rows = {{{x_label, x_text},
                                                      {y_label, y_text},
                                                      {length_label, length_text},
                                                      {width_label, width_text},
                                                      {length_interior_label, length_interior_text},
                                                      {width_interior_label, width_interior_text}}};
    shape_dialog::lay_out(*this, rows, true);
    Bind(wxEVT_SHOW, &t_manual_J_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_J_window::on_ok, this, wxID_OK);
}

t_manual_J_window::~t_manual_J_window()
{
    if (g_manual_J_window == this)
        g_manual_J_window = nullptr;
}

void t_manual_J_window::set_values(double x, double y, double length, double width, double length_interior,
                                   double width_interior)
{
    shape_dialog::write_value(x_text, x);
    shape_dialog::write_value(y_text, y);
    shape_dialog::write_value(length_text, length);
    shape_dialog::write_value(width_text, width);
    shape_dialog::write_value(length_interior_text, length_interior);
    shape_dialog::write_value(width_interior_text, width_interior);
}

void t_manual_J_window::read_values(double& x, double& y, double& length, double& width, double& length_interior,
                                    double& width_interior) const
{
    shape_dialog::read_value(x_text, x);
    shape_dialog::read_value(y_text, y);
    shape_dialog::read_value(length_text, length);
    shape_dialog::read_value(width_text, width);
    shape_dialog::read_value(length_interior_text, length_interior);
    shape_dialog::read_value(width_interior_text, width_interior);
}

void t_manual_J_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        update_labels();
        Layout();
        x_text->SetFocus();
    }
    event.Skip();
}

void t_manual_J_window::update_labels()
{
    const wxString interior = " (" + wxString::FromUTF8(txt_interior) + ")";
    x_label->SetLabel("X");
    y_label->SetLabel("Y");
    length_label->SetLabel(wxString::FromUTF8(txt_length));
    width_label->SetLabel(wxString::FromUTF8(txt_width));
    length_interior_label->SetLabel(wxString::FromUTF8(txt_length) + interior);
    width_interior_label->SetLabel(wxString::FromUTF8(txt_width) + interior);
}

void t_manual_J_window::on_ok(wxCommandEvent&)
{
    const std::array<wxTextCtrl*, 6> fields = {x_text,      y_text, length_text, width_text, length_interior_text,
                                               width_interior_text};
    const std::vector<std::string> texts = shape_dialog::field_texts(fields);
    const t_shape_dialog_check check =
        check_l_j_fields({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    shape_dialog::finish_ok(*this, check, fields);
}
