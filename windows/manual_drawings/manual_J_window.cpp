/*
 * Builds the six-field dialog for a J outline and checks its fields on OK. The shape_dialog
 * helpers do the layout, the showing and the checking; values() hands them the fields, and
 * `check_` the rule to apply. The constructor creates the controls, fills in the defaults and only
 * then connects the events.
 */
#include "windows/manual_drawings/manual_J_window.h"

#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/shape_dialog_support.h"

t_manual_J_window* g_manual_J_window = nullptr;

namespace {

// " (Interior)" in the current language: the cut-out's sizes carry it after the outline's.
wxString interior_suffix()
{
    return " (" + wxString::FromUTF8(txt_interior) + ")";
}

}  // namespace

t_manual_J_window::t_manual_J_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                     const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    // Creates the controls and stores them in the members listed by values(). set_values writes
    // through those pointers, so it cannot come earlier.
    shape_dialog::build_column(*this, parent, values(), shape_dialog::t_button_row::expanded);
    set_values(k_l_j_defaults[0], k_l_j_defaults[1], k_l_j_defaults[2], k_l_j_defaults[3], k_l_j_defaults[4],
               k_l_j_defaults[5]);
    Bind(wxEVT_SHOW, &t_manual_J_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_manual_J_window::on_ok, this, wxID_OK);
}

// The order is a contract: the defaults and the check function take the fields by position, as X,
// Y, length, width, interior length, interior width. Each label is a function, so its text is
// looked up when asked for and not fixed here.
std::array<shape_dialog::t_value, k_l_j_fields> t_manual_J_window::values()
{
    return {{{[] { return wxString("X"); }, x_label, x_text},
             {[] { return wxString("Y"); }, y_label, y_text},
             {[] { return wxString::FromUTF8(txt_length); }, length_label, length_text},
             {[] { return wxString::FromUTF8(txt_width); }, width_label, width_text},
             {[] { return wxString::FromUTF8(txt_length) + interior_suffix(); }, length_interior_label,
              length_interior_text},
             {[] { return wxString::FromUTF8(txt_width) + interior_suffix(); }, width_interior_label,
              width_interior_text}}};
}

t_manual_J_window::~t_manual_J_window()
{
    // The L dialog derives from this class and runs this destructor too. The comparison keeps its
    // end from clearing the pointer to a J dialog that still exists.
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
    shape_dialog::on_show(*this, event, values());
}

void t_manual_J_window::on_ok(wxCommandEvent&)
{
    // `check_` is read at the click, so a check set by a derived class after this constructor has
    // bound the handler still applies.
    shape_dialog::on_ok(*this, values(), check_);
}
