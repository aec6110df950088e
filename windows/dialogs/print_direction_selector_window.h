#pragma once
// How a printed layout is turned on the page: "As it is", "Rotated" or "Automatic", asked
// before every Print and Preview of result sheets and of the shape editor's drawing. The
// dialog is built once, on first use, and kept: its texts are those of the language in force
// then, and the choice made stays for the following prints.
#include <wx/dialog.h>
#include <wx/radiobox.h>

#include "drawing/print_layout.h"

class t_print_direction_selector_window : public wxDialog {
public:
    // The radio box's items follow the order of t_print_direction; "As it is" is chosen first.
    t_print_direction_selector_window(wxWindow* parent, const wxString& title);
    ~t_print_direction_selector_window() override;

    // The chosen direction; meaningful after the dialog ended with OK.
    t_print_direction direction() const;

    wxRadioBox* direction_box = nullptr;
};

// Created on first use and kept; a child of the window that first asked.
extern t_print_direction_selector_window* g_print_direction_window;

// The Print and Preview commands' question: the one direction dialog (built on first use as a
// child of `parent` with `title`), centred on its parent and shown modally. True with
// `direction` set when it ended with OK; false, `direction` untouched, otherwise.
bool ask_print_direction(wxWindow* parent, const wxString& title, t_print_direction& direction);
