#pragma once
// The regular polygon dialog of the shape editor: Number of vertices, Radius (of the circle
// through the vertices) and Starting angle (degrees, of the first vertex). set_values always
// puts 3 into the count. OK refuses an empty field, a count that is not a whole number from 3
// to 10000, a radius not greater than zero and an angle that is no number.
//
// The caller reads the fields itself after wxID_OK (their texts, trailing blanks dropped: the
// count base 10, the others as numbers), or with read_values, which applies that rule.
#include <array>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/manual_drawings/shape_dialog_support.h"

class t_manual_regular_polygon_window : public wxDialog {
public:
    // The shape editor passes itself, "Manual Regular Polygon", (50, 50) and 450 x 340. The
    // fields start with 3, 10 and 0.
    t_manual_regular_polygon_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                    const wxSize& size);
    ~t_manual_regular_polygon_window() override;

    // "3" into the count, then the radius and the start angle.
    void set_values(double radius, double start_angle);
    // The three fields; a target whose field holds no number keeps its value.
    void read_values(long& vertex_count, double& radius, double& start_angle) const;

    wxStaticText* number_of_vertices_label = nullptr;
    wxStaticText* radius_label = nullptr;
    wxStaticText* starting_angle_label = nullptr;
    wxTextCtrl* number_of_vertices_text = nullptr;
    wxTextCtrl* radius_text = nullptr;
    wxTextCtrl* starting_angle_text = nullptr;

    void on_ok(wxCommandEvent& event);

private:
    // The values in field order: each label's text and the members that keep its controls.
    std::array<shape_dialog::t_value, k_regular_polygon_fields> values();
    void on_show(wxShowEvent& event);
};

// Created on first use by the shape editor; null before.
extern t_manual_regular_polygon_window* g_manual_regular_polygon_window;
