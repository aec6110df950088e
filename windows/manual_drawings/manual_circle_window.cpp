/*
 * Builds the dialog that asks for a circle's centre and radius, and reads its fields back for the
 * caller. The shape_dialog helpers work on the fields that values() lists, for layout, showing and
 * the check on OK. The global pointer links the dialog to read_circle_values, which is a free
 * function and finds the window through it.
 */
#include "windows/manual_drawings/manual_circle_window.h"

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_circle_window* g_manual_circle_window = nullptr;

t_manual_circle_window::t_manual_circle_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                               const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    // Must come before set_values, which writes to the text controls created here.
    shape_dialog::build_column(*this, parent, values(), shape_dialog::t_button_row::expanded);
    set_values(k_circle_defaults[0], k_circle_defaults[1], k_circle_defaults[2]);
    Bind(wxEVT_SHOW, &t_manual_circle_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_circle_window::on_ok, this, wxID_OK);
}

// Centre X, centre Y and radius, in the order in which the constructor takes the defaults and
// check_circle_fields gets the texts.
std::array<shape_dialog::t_value, k_circle_fields> t_manual_circle_window::values()
{
    return {{{[] { return wxString::FromUTF8(txt_center) + " X"; }, center_x_label, center_x_text},
             {[] { return wxString::FromUTF8(txt_center) + " Y"; }, center_y_label, center_y_text},
             {[] { return wxString::FromUTF8(txt_radius); }, radius_label, radius_text}}};
}

t_manual_circle_window::~t_manual_circle_window()
{
    // Only the dialog the pointer names may clear it; another instance leaves it alone.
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
    shape_dialog::on_show(*this, event, values());
}

void t_manual_circle_window::on_ok(wxCommandEvent&)
{
    shape_dialog::on_ok(*this, values(), check_circle_fields);
}

void read_circle_values(double& center_x, double& center_y, double& radius)
{
    // Before the dialog exists, or once it is destroyed, the caller's three values stay as they
    // are.
    if (g_manual_circle_window == nullptr)
        return;
    shape_dialog::read_value(g_manual_circle_window->center_x_text, center_x);
    shape_dialog::read_value(g_manual_circle_window->center_y_text, center_y);
    shape_dialog::read_value(g_manual_circle_window->radius_text, radius);
}
