#pragma once
// The picture height dialog of every image save (result sheets, the shape editor's drawing):
// one text field for the height in pixels, checked by check_image_height on OK. The field has
// the keyboard at every showing, its text selected to be typed over.
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class t_image_size_window : public wxDialog {
public:
    // The field starts with `height` (the stored picture height); the title is replaced by
    // the text of the current language at every showing.
    t_image_size_window(wxWindow* parent, const wxString& title, long height = 720);
    ~t_image_size_window() override;

    // The checked height; meaningful after the dialog ended with OK.
    long get_height() const;
    // Checks the field: true when the height may be taken; otherwise the message was shown
    // and the field has the focus.
    bool validate();

    wxStaticText* height_label = nullptr;
    wxTextCtrl* height_text = nullptr;

private:
    void on_show(wxShowEvent& event);
    void on_ok(wxCommandEvent& event);
};

// Created on first use (a child of the main window) and kept.
extern t_image_size_window* g_image_size_window;
