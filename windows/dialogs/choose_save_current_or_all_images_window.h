#pragma once
// Save images: the shown sheet only, or every result sheet, one file each.
#include <wx/dialog.h>
#include <wx/radiobut.h>

class t_choose_save_current_or_all_images_window : public wxDialog {
public:
    // The title is replaced by the text of the current language at every showing. The
    // current image is chosen until the user chooses otherwise; the choice is kept.
    t_choose_save_current_or_all_images_window(wxWindow* parent, const wxString& title);
    ~t_choose_save_current_or_all_images_window() override;

    // Set: every sheet; clear: the shown one.
    bool all_images() const { return all_images_button->GetValue(); }

    wxRadioButton* current_image_button = nullptr;
    wxRadioButton* all_images_button = nullptr;

private:
    void on_show(wxShowEvent& event);
    void end_modal_ok(wxCommandEvent& event);
};

// Created on first use (a child of the main window) and kept.
extern t_choose_save_current_or_all_images_window* g_choose_image_window;
