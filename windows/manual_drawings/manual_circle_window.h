#pragma once
// The circle dialog of the shape editor: Center X, Center Y and Radius as text fields. The
// caller writes the values with set_values before every showing and, after the modal run
// ended with wxID_OK, reads them back with read_circle_values. OK refuses an empty field, a
// text that is no number and a radius not greater than zero (shape_dialog_checks.h).
#include <array>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/manual_drawings/shape_dialog_support.h"

class t_manual_circle_window : public wxDialog {
public:
    // The shape editor passes itself, "Manual Circle", (50, 50) and 450 x 340; the dialog then
    // fits itself to its fields. The fields start with 0, 0 and 10.
    t_manual_circle_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_manual_circle_window() override;

    void set_values(double center_x, double center_y, double radius);

    wxStaticText* center_x_label = nullptr;
    wxStaticText* center_y_label = nullptr;
    wxStaticText* radius_label = nullptr;
    wxTextCtrl* center_x_text = nullptr;
    wxTextCtrl* center_y_text = nullptr;
    wxTextCtrl* radius_text = nullptr;

    void on_ok(wxCommandEvent& event);

private:
    // The values in field order: each label's text and the members that keep its controls.
    std::array<shape_dialog::t_value, k_circle_fields> values();
    void on_show(wxShowEvent& event);
};

// Created on first use by the shape editor (its child, so it goes with it); null before.
extern t_manual_circle_window* g_manual_circle_window;

// The three fields of g_manual_circle_window; a target whose field holds no number keeps its
// value. Nothing is read while the dialog does not exist.
void read_circle_values(double& center_x, double& center_y, double& radius);
