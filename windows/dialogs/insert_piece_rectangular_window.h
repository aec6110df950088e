#pragma once
// The "Insert piece" dialog of a rectangular result sheet: length, width, label, colour and
// whether the piece may turn. OK closes it only when both sizes are positive numbers (the
// checks live in windows/dialogs/state/insert_piece_entry.h); the close box cancels. Each
// showing gives the keyboard to the length.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/dialogs/state/insert_piece_entry.h"

class t_insert_piece_rectangular_window : public wxDialog {
public:
    t_insert_piece_rectangular_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                      const wxSize& size);
    ~t_insert_piece_rectangular_window() override;

    // Before each showing: the three fields empty, the colour white, rotation allowed.
    void reset();
    // What the fields hold now.
    t_insert_piece_entry entry() const;

    wxStaticText* length_label = nullptr;
    wxStaticText* width_label = nullptr;
    wxStaticText* label_label = nullptr;
    wxStaticText* colour_label = nullptr;
    wxTextCtrl* length_field = nullptr;
    wxTextCtrl* width_field = nullptr;
    wxTextCtrl* label_field = nullptr;
    wxCheckBox* rotation_check = nullptr;
    wxPanel* colour_panel = nullptr;
    // The fraction grid typed fractions are rounded to (the technical parameters' index).
    int fraction_index = 3;

    void on_ok(wxCommandEvent& event);

private:
    void on_show(wxShowEvent& event);
    void update_labels();
    void on_colour_panel_click(wxMouseEvent& event);
    void on_close(wxCloseEvent& event);
};

// Created on first use; a child of the main window, so it goes with it.
extern t_insert_piece_rectangular_window* g_insert_piece_window;
