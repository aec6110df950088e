#pragma once
// The interface settings dialog of the Interface button: the interface language and the three
// fonts (drawing, printing, grid). The dialog edits working copies; the command that shows it
// writes them into the interface settings on OK (windows/dialogs/state/interface_choices.h).
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "settings/interface_settings.h"
#include "windows/dialogs/state/interface_choices.h"

class t_interface_settings_window : public wxDialog {
public:
    // The icon is taken from the parent.
    t_interface_settings_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                const wxSize& size);
    ~t_interface_settings_window() override;

    // The texts of the current language: box labels and title.
    void set_ui_texts();
    // The working copies, the language item and the buttons' faces from `settings`.
    void load_settings(const t_interface_settings& settings);
    // The chosen language (the combo box's string) and the working copies.
    t_interface_choices choices() const;

    wxComboBox* language_combo = nullptr;
    wxButton* drawing_font_button = nullptr;
    wxButton* grid_font_button = nullptr;
    wxButton* printing_font_button = nullptr;
    wxStaticBoxSizer* drawing_box = nullptr;
    wxStaticBoxSizer* printing_box = nullptr;
    wxStaticBoxSizer* grid_box = nullptr;
    t_font_spec drawing_font{k_default_font_face, 12, false, false};
    t_font_spec printing_font{k_default_font_face, 12, false, false};
    t_font_spec grid_font{k_default_font_face, 12, false, false};

private:
    void on_show(wxShowEvent& event);
    // The toolkit's font chooser for one button; OK takes the chosen face, size, weight and
    // style into the working copy, the button shows them at its own size.
    void choose_font(wxButton* button, t_font_spec& working_copy);
    void on_drawing_font_button(wxCommandEvent& event);
    void on_printing_font_button(wxCommandEvent& event);
    void on_grid_font_button(wxCommandEvent& event);
};

// Created on first use with the main window as parent, kept until the main window goes.
extern t_interface_settings_window* g_interface_settings_window;

// Loads `settings` into g_interface_settings_window.
void show_interface_settings(const t_interface_settings& settings);
