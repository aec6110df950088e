#include "windows/manual_drawings/manual_rectangle_window.h"

#include <array>

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_rectangle_window* g_manual_rectangle_window = nullptr;

t_manual_rectangle_window::t_manual_rectangle_window(wxWindow* parent, const wxString& title,
                                                     const wxPoint& position, const wxSize& size)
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
    set_values(k_rectangle_defaults[0], k_rectangle_defaults[1], k_rectangle_defaults[2], k_rectangle_defaults[3]);
    update_labels();
    const std::array<shape_dialog::t_row, 4> rows = {
        {{x_label, x_text}, {y_label, y_text}, {length_label, length_text}, {width_label, width_text}}};
    // The one dialog of the family whose OK / Cancel row keeps its natural width.
    shape_dialog::lay_out(*this, rows, false);
    Bind(wxEVT_SHOW, &t_manual_rectangle_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_rectangle_window::on_ok, this, wxID_OK);
}

t_manual_rectangle_window::~t_manual_rectangle_window()
{
    if (g_manual_rectangle_window == this)
        g_manual_rectangle_window = nullptr;
}

void t_manual_rectangle_window::set_values(double x, double y, double length, double width)
{
    shape_dialog::write_value(x_text, x);
    shape_dialog::write_value(y_text, y);
    shape_dialog::write_value(length_text, length);
    shape_dialog::write_value(width_text, width);
}

void t_manual_rectangle_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        update_labels();
        Layout();
        x_text->SetFocus();
    }
    event.Skip();
}

void t_manual_rectangle_window::update_labels()
{
    x_label->SetLabel("X");
    y_label->SetLabel("Y");
    length_label->SetLabel(wxString::FromUTF8(txt_length));
    width_label->SetLabel(wxString::FromUTF8(txt_width));
}

void t_manual_rectangle_window::on_ok(wxCommandEvent&)
{
    const std::array<wxTextCtrl*, 4> fields = {x_text, y_text, length_text, width_text};
    const std::vector<std::string> texts = shape_dialog::field_texts(fields);
    const t_shape_dialog_check check = check_rectangle_fields({texts[0], texts[1], texts[2], texts[3]});
    shape_dialog::finish_ok(*this, check, fields);
}

void read_rectangle_values(double& x, double& y, double& length, double& width)
{
    if (g_manual_rectangle_window == nullptr)
        return;
    shape_dialog::read_value(g_manual_rectangle_window->x_text, x);
    shape_dialog::read_value(g_manual_rectangle_window->y_text, y);
    shape_dialog::read_value(g_manual_rectangle_window->length_text, length);
    shape_dialog::read_value(g_manual_rectangle_window->width_text, width);
}
