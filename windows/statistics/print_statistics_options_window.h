#pragma once
// The choice of the tables the statistics export writes, and whether each gets a title line.
// The boxes are set from and read back into a t_statistics_print_options by the caller; the
// dialog itself keeps no choice.
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "settings/interface_settings.h"

class t_print_statistics_options_window : public wxDialog {
public:
    t_print_statistics_options_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                      const wxSize& size);
    ~t_print_statistics_options_window() override;

    void set_texts();
    void show_options(const t_statistics_print_options& options);
    // Only the eight flags of the boxes change; the record's other flags stay.
    void read_options(t_statistics_print_options& options) const;

    wxCheckBox* utilized_parts_box = nullptr;
    wxCheckBox* utilized_sheets_box = nullptr;
    wxCheckBox* reused_waste_box = nullptr;
    wxCheckBox* disposed_scrap_box = nullptr;
    wxCheckBox* material_box = nullptr;
    wxCheckBox* cuts_box = nullptr;
    wxCheckBox* other_statistics_box = nullptr;
    wxCheckBox* title_box = nullptr;

private:
    void on_show(wxShowEvent& event);
};

// Created on first use (a child of the statistics window) and kept.
extern t_print_statistics_options_window* g_print_statistics_options_window;
