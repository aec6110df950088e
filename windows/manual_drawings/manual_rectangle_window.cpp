/*
 * Provides a four-field dialog for a rectangle, leaving the layout, the refresh at showing and the
 * OK handling to shape_dialog. values() ties the label texts to the control members and is passed
 * to each of those steps. The constructor must run build_column before set_values, because that
 * call creates the controls. Callers get the numbers back through read_rectangle_values, which
 * goes through the global pointer.
 */
#include "windows/manual_drawings/manual_rectangle_window.h"

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_rectangle_window* g_manual_rectangle_window = nullptr;

t_manual_rectangle_window::t_manual_rectangle_window(wxWindow* parent, const wxString& title,
                                                     const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    // The one dialog of the family whose OK / Cancel row keeps its natural width.
    shape_dialog::build_column(*this, parent, values(), shape_dialog::t_button_row::natural_width);
    // The text controls exist only from build_column on, so the defaults cannot be written
    // earlier.
    set_values(k_rectangle_defaults[0], k_rectangle_defaults[1], k_rectangle_defaults[2], k_rectangle_defaults[3]);
    Bind(wxEVT_SHOW, &t_manual_rectangle_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_rectangle_window::on_ok, this, wxID_OK);
}

// Built anew at each call. The entries refer to the member pointers themselves, which is how
// build_column can store the new controls in them. The texts are functions, so a later call to
// update_labels picks up the current language. The order here is the order of the fields on
// screen.
std::array<shape_dialog::t_value, k_rectangle_fields> t_manual_rectangle_window::values()
{
    return {{{[] { return wxString("X"); }, x_label, x_text},
             {[] { return wxString("Y"); }, y_label, y_text},
             {[] { return wxString::FromUTF8(txt_length); }, length_label, length_text},
             {[] { return wxString::FromUTF8(txt_width); }, width_label, width_text}}};
}

t_manual_rectangle_window::~t_manual_rectangle_window()
{
    // Only the instance the global refers to may clear it.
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
    shape_dialog::on_show(*this, event, values());
}

// The event is not skipped, so wxDialog's own OK handling does not close the dialog past the
// check.
void t_manual_rectangle_window::on_ok(wxCommandEvent&)
{
    shape_dialog::on_ok(*this, values(), check_rectangle_fields);
}

void read_rectangle_values(double& x, double& y, double& length, double& width)
{
    if (g_manual_rectangle_window == nullptr)
        return;
    // Each field is read on its own, so one without a number does not stop the others from being
    // read.
    shape_dialog::read_value(g_manual_rectangle_window->x_text, x);
    shape_dialog::read_value(g_manual_rectangle_window->y_text, y);
    shape_dialog::read_value(g_manual_rectangle_window->length_text, length);
    shape_dialog::read_value(g_manual_rectangle_window->width_text, width);
}
