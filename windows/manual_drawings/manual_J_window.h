#pragma once
// The J dialog of the shape editor, and the layout, checks and set_values the L dialog shares
// (t_manual_L_window derives from it and differs only in its class and title): X and Y of the
// outline's corner, Length and Width of the whole outline, and Length (Interior) and Width
// (Interior) of the cut-out. OK refuses an empty field, a text that is no number, a size not
// greater than zero, a cut-out not smaller than the outline in either direction and an outline
// reaching beyond the largest coordinate a file holds (the J towards -x from X, the L towards +x).
//
// The caller reads the fields itself after wxID_OK (their texts, trailing blanks dropped, as
// numbers) or with read_values, which applies that rule.
#include <array>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/manual_drawings/shape_dialog_support.h"

class t_manual_J_window : public wxDialog {
public:
    // The shape editor passes itself, "Manual J", (50, 50) and 450 x 340. The fields start with
    // 0, 0, 60, 100, 40 and 80.
    t_manual_J_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_manual_J_window() override;

    void set_values(double x, double y, double length, double width, double length_interior,
                    double width_interior);
    // The six fields; a target whose field holds no number keeps its value.
    void read_values(double& x, double& y, double& length, double& width, double& length_interior,
                     double& width_interior) const;

    wxStaticText* x_label = nullptr;
    wxStaticText* y_label = nullptr;
    wxTextCtrl* x_text = nullptr;
    wxTextCtrl* y_text = nullptr;
    wxStaticText* length_label = nullptr;
    wxStaticText* width_label = nullptr;
    wxStaticText* length_interior_label = nullptr;
    wxStaticText* width_interior_label = nullptr;
    wxTextCtrl* length_text = nullptr;
    wxTextCtrl* width_text = nullptr;
    wxTextCtrl* length_interior_text = nullptr;
    wxTextCtrl* width_interior_text = nullptr;

    void on_ok(wxCommandEvent& event);

protected:
    // OK's check: the J's; the L, which runs the other way from X, sets its own.
    t_shape_dialog_check (*check_)(const std::array<std::string_view, k_l_j_fields>&) = check_j_fields;

private:
    // The values in field order: each label's text and the members that keep its controls.
    std::array<shape_dialog::t_value, k_l_j_fields> values();
    void on_show(wxShowEvent& event);
};

// Created on first use by the shape editor; null before.
extern t_manual_J_window* g_manual_J_window;
// The same pointer under its lower-case spelling.
inline t_manual_J_window*& g_manual_j_window = g_manual_J_window;
