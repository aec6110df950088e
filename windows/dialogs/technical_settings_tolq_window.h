#pragma once
// The technical settings dialog of the Settings button: four notebook pages (true shape,
// rectangular, DXF import, the shared level and thread count) over the manager's technical
// parameters. The dialog only moves values between its controls and a
// t_technical_settings_form (windows/dialogs/state/technical_settings_form.h), which holds
// every check and conversion. OK ends the modal loop only when every field passes; a field
// that fails shows its message and keeps the dialog open with the focus on the last failing
// field. Only the controls the user changed are checked and written back: a control that
// cannot show its stored value (a first direction of 2 shows Horizontal) keeps that value
// until the user picks one, even the item it showed. Each showing gives the keyboard to the
// first field of the page in front, its text selected to be typed over.
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/dialogs/state/technical_settings_form.h"

class t_technical_settings_tolq_window : public wxDialog {
public:
    // `processors` bounds the thread count (threads_range). The icon is taken from the parent.
    t_technical_settings_tolq_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                     const wxSize& size, int processors);
    ~t_technical_settings_tolq_window() override;

    // Every control from the form (each opening overwrites all of them); what the user
    // changed is counted from here.
    void show_form(const t_technical_settings_form& form);
    // The controls as a form.
    t_technical_settings_form read_form() const;
    // The controls the user changed since show_form: those the user touched (a radio item
    // picked, a spin or the slider moved, a text edited, even back to what it showed) and
    // those whose value differs from what was shown.
    t_technical_controls changed_controls() const;
    // The control of a field, the one OK gives the focus when that field fails.
    wxWindow* field_control(t_technical_field field) const;

    wxNotebook* notebook = nullptr;
    // Page 0: the true-shape group.
    wxTextCtrl* ts_cut_thickness_text = nullptr;
    wxTextCtrl* ts_resolution_text = nullptr;
    wxTextCtrl* ts_precision_text = nullptr;
    wxRadioBox* cuts_overlap_radio = nullptr;
    wxCheckBox* part_in_part_check = nullptr;
    wxRadioBox* starting_corner_radio = nullptr;
    wxRadioBox* starting_direction_radio = nullptr;
    // Page 1: the rectangular group.
    wxTextCtrl* rect_cut_thickness_text = nullptr;
    wxTextCtrl* min_break_text = nullptr;
    wxComboBox* fraction_combo = nullptr;
    wxTextCtrl* max_cut_length_text = nullptr;
    wxTextCtrl* min_useful_size_text = nullptr;
    wxRadioBox* waste_type_radio = nullptr;
    wxRadioBox* optimization_type_radio = nullptr;
    wxStaticBoxSizer* multi_stage_box = nullptr;
    wxRadioBox* first_direction_radio = nullptr;
    wxSpinCtrl* stages_spin = nullptr;
    wxStaticText* stages_label = nullptr;
    wxCheckBox* same_height_check = nullptr;
    wxTextCtrl* height_tolerance_text = nullptr;
    wxStaticText* height_tolerance_label = nullptr;
    wxCheckBox* single_piece_strips_check = nullptr;
    // Page 2: DXF import.
    wxTextCtrl* linking_distance_text = nullptr;
    wxCheckBox* mix_layers_check = nullptr;
    // Page 3: shared by both engines.
    wxStaticBoxSizer* level_box = nullptr;
    wxSlider* level_slider = nullptr;
    wxStaticText* threads_label = nullptr;
    wxSpinCtrl* threads_spin = nullptr;

    // The texts of the current language (the starting corners and the two fixed English
    // texts excepted); on every showing.
    void set_ui_texts();
    // The Multiple stages group enabled exactly when Multiple stages is selected.
    void update_multi_stage_controls();

private:
    wxPanel* build_true_shape_page();
    wxPanel* build_rectangular_page();
    wxPanel* build_dxf_page();
    wxPanel* build_others_page();
    // A row of a label and its control; the label is set from `slot` by set_ui_texts.
    wxStaticText* add_row(wxWindow* page, wxSizer* sizer, const char* slot, wxWindow* control);
    void on_show(wxShowEvent& event);
    void on_ok(wxCommandEvent& event);
    void on_optimization_type(wxCommandEvent& event);
    void on_control_changed(wxCommandEvent& event);

    int processors_ = 2;
    // Labels, check boxes and radio box titles with the slot each shows.
    std::vector<std::pair<wxWindow*, const char*>> labelled_;
    // Radio boxes whose items come from slots, with those slots in item order.
    std::vector<std::pair<wxRadioBox*, std::vector<const char*>>> radio_items_;
    // What show_form put into the controls, and the controls the user touched since.
    t_technical_settings_form shown_;
    t_technical_controls touched_;
};

// Created on first use with the main window as parent, kept until the main window goes.
extern t_technical_settings_tolq_window* g_technical_settings_window;
