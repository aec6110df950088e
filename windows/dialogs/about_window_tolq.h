#pragma once
// The About dialog: the product line, the version, the maker's web site as a link button and
// the contact address. The addresses are settings of the build.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class t_about_window_tolq : public wxDialog {
public:
    // The icon is taken from the parent.
    t_about_window_tolq(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_about_window_tolq() override;

    wxStaticText* title_label = nullptr;
    wxStaticText* version_label = nullptr;
    wxButton* web_button = nullptr;
    wxStaticText* contact_label = nullptr;

private:
    void on_web_button(wxCommandEvent& event);
    // The title in the current language, at every showing.
    void on_show(wxShowEvent& event);
};

// Created on first use with the main window as parent, kept until the main window goes.
extern t_about_window_tolq* g_about_window;

// The product line of the About dialog, the same in every language.
inline constexpr const char* k_about_product_line = "Velmora - beta";
