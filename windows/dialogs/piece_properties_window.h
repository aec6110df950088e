#pragma once
// The properties of one placed true-shape piece in a Type/Value grid: X, Y and the rotation
// angle can be edited, the other rows are read-only (windows/dialogs/state/piece_properties.h).
#include <wx/dialog.h>
#include <wx/grid.h>

#include "project/nested_sheet.h"
#include "windows/dialogs/centred_once_up.h"
#include "windows/dialogs/state/piece_properties.h"

class t_piece_properties_window : public wxDialog {
public:
    t_piece_properties_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_piece_properties_window() override;

    // The piece into the grid's eight rows.
    void show_piece(const t_nested_piece& piece);
    // X, Y and the angle as typed for the piece `shown` (see piece_placement_from_texts: a row
    // left as shown keeps the piece's own value).
    t_piece_placement read_values(const t_nested_piece& shown) const;
    void update_labels();
    // Checks X, Y and the angle: true when they may be taken; otherwise the message was shown
    // and, for a placement beyond the bounds a file keeps, the row at fault is the grid's cursor
    // and the focus is in the grid.
    bool validate();

    wxGrid* grid = nullptr;

private:
    void on_show(wxShowEvent& event);
    void on_size(wxSizeEvent& event);
    void on_ok(wxCommandEvent& event);

    t_centred_once_up centring_;
    t_nested_piece shown_;  // the piece show_piece put into the grid
};

// Created on first use (a child of the main window) and kept.
extern t_piece_properties_window* g_piece_properties_window;

// The one dialog filled from the piece / read back.
void show_piece_properties(const t_nested_piece& piece);
t_piece_placement read_piece_properties(const t_nested_piece& shown);
