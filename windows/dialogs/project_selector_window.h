#pragma once
// The small dialog the Project button opens: Load, Save, Save everything and the comment
// ("About"). Each button ends the modal loop with its own code; Escape, Ctrl+W and the close
// box end it with a code the caller ignores.
#include <wx/button.h>
#include <wx/dialog.h>

// The modal results of the four buttons.
enum t_project_choice : int {
    k_project_choice_none = 0,
    k_project_choice_load = -4,
    k_project_choice_save = -5,
    k_project_choice_save_everything = -6,
    k_project_choice_comment = -7,
};

class t_project_selector_window : public wxDialog {
public:
    // The application icon is taken from the parent.
    t_project_selector_window(wxWindow* parent, const wxString& title);
    ~t_project_selector_window() override;

    wxButton* load_button = nullptr;
    wxButton* save_button = nullptr;
    wxButton* save_everything_button = nullptr;
    wxButton* about_button = nullptr;

    // Ends the modal loop with `code`; shown without a modal loop, hides with that return code.
    void end_with(int code);

private:
    void on_char_hook(wxKeyEvent& event);
    // The texts of the current language, set at every showing.
    void on_show(wxShowEvent& event);
};

// Created on first use, kept until the main window goes; the main window's children die with
// it, so this is only cleared, never deleted, by its owner.
extern t_project_selector_window* g_project_selector_window;
