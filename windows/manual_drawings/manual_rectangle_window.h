#pragma once
// The rectangle dialog of the shape editor: X and Y (the corner with the smallest
// coordinates), Length (extent along x) and Width (extent along y). The caller writes the
// values with set_values before every showing and reads them back with read_rectangle_values
// after wxID_OK. OK refuses an empty field, a text that is no number and a Length or Width
// not greater than zero.
#include <array>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/manual_drawings/shape_dialog_support.h"

class t_manual_rectangle_window : public wxDialog {
public:
    // The shape editor passes itself, "Manual Rectangle", (50, 50) and 450 x 340. The fields
    // start with 0, 0, 10 and 20.
    t_manual_rectangle_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                              const wxSize& size);
    ~t_manual_rectangle_window() override;

    void set_values(double x, double y, double length, double width);

    wxStaticText* x_label = nullptr;
    wxStaticText* y_label = nullptr;
    wxStaticText* length_label = nullptr;
    wxStaticText* width_label = nullptr;
    wxTextCtrl* x_text = nullptr;
    wxTextCtrl* y_text = nullptr;
    wxTextCtrl* length_text = nullptr;
    wxTextCtrl* width_text = nullptr;

    void on_ok(wxCommandEvent& event);

private:
    // The values in field order: each label's text and the members that keep its controls.
    std::array<shape_dialog::t_value, k_rectangle_fields> values();
    void on_show(wxShowEvent& event);
};

// Created on first use by the shape editor; null before.
extern t_manual_rectangle_window* g_manual_rectangle_window;

// The four fields of g_manual_rectangle_window; a target whose field holds no number keeps its
// value. Nothing is read while the dialog does not exist.
void read_rectangle_values(double& x, double& y, double& length, double& width);
