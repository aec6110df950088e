#pragma once
// The sections dialog that Load, Save and the comment command share: one check box per
// project section, the comment and OK / Cancel. Which boxes can be used, and what the
// Results box does to the others, comes from windows/dialogs/state/project_sections.h.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/wide_string.h"
#include "windows/dialogs/state/project_sections.h"

class t_project_save_load_options_window : public wxDialog {
public:
    // The application icon is taken from the parent.
    t_project_save_load_options_window(wxWindow* parent, const wxString& title);
    ~t_project_save_load_options_window() override;

    // Enables and checks each box by `available`, the comment by `comment_editable`, keeps
    // the flags for the Results rule and applies it.
    void set_sections(const t_project_sections& sections);
    // The boxes' check states into `chosen`; the comment control's text into `comment`.
    void get_sections(t_project_sections& sections, t_wide_string& comment) const;
    void set_comment(const t_wide_string& comment);

    wxCheckBox* parts_check = nullptr;
    wxCheckBox* stock_check = nullptr;
    wxCheckBox* parameters_check = nullptr;
    wxCheckBox* results_check = nullptr;
    wxStaticText* comment_caption = nullptr;
    wxTextCtrl* comment_text = nullptr;

private:
    wxCheckBox* box(int section) const;
    t_section_boxes box_states() const;
    void show_box_states(const t_section_boxes& boxes);
    void on_results_check(wxCommandEvent& event);
    // The texts of the current language, set at every showing.
    void on_show(wxShowEvent& event);

    t_section_flags available_;  // the flags of the last set_sections
};

// Created on first use, kept until the main window goes (a child of it).
extern t_project_save_load_options_window* g_project_save_load_window;
