#pragma once
// The language chooser of the first start: the 36 offered languages in three columns,
// "English" preselected, and OK. Its texts are fixed English: it is shown before any other
// language is loaded. There is no cancel: however the dialog ends, its selection counts.
#include <wx/dialog.h>
#include <wx/radiobox.h>

class t_choose_lang_window : public wxDialog {
public:
    // Needs g_language_choices built (build_language_list). The icon is taken from the parent.
    t_choose_lang_window(wxWindow* parent, const wxString& title);
    ~t_choose_lang_window() override;

    wxRadioBox* language_radio_box = nullptr;
};

// Created by the first start only, kept until the main window goes.
extern t_choose_lang_window* g_choose_lang_window;
