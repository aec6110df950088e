#pragma once
// The DXF export options: whether every result sheet is exported and into one file, which
// texts go into the drawing, the drawing units, the text height and the three layer names.
// The rules of the fields are those of windows/dialogs/state/dialog_checks.h.
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "settings/interface_settings.h"
#include "windows/dialogs/state/dialog_placement.h"

class t_export_dxf_options_window : public wxDialog {
public:
    t_export_dxf_options_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_export_dxf_options_window() override;

    // The options into the controls. The one-file box is unchecked and disabled while
    // "export all" is off.
    void set_options(const t_dxf_export_options& options);
    // The controls into the options; the sizes box gives both size flags.
    void get_options(t_dxf_export_options& options) const;
    void update_labels();
    // Checks the text height: true when it may be taken; otherwise the message was shown
    // and the field has the focus.
    bool validate();
    // Centres the dialog over the window it belongs to, with the frame it will have once up:
    // while hidden after a showing, the frame it had then (windows/dialogs/state/dialog_placement.h).
    // A dialog that turns out another size once it is up (the window manager tells its frame
    // only then; GTK may give a box more room than asked) is centred again for it.
    void centre_on_owner();

    wxCheckBox* export_all_check = nullptr;
    wxCheckBox* one_file_check = nullptr;
    wxCheckBox* sheet_check = nullptr;
    wxCheckBox* quantity_check = nullptr;
    wxCheckBox* sheet_label_check = nullptr;
    wxCheckBox* sizes_check = nullptr;
    wxCheckBox* part_label_check = nullptr;
    wxCheckBox* customer_check = nullptr;
    wxStaticText* unit_caption = nullptr;
    wxComboBox* unit_combo = nullptr;
    wxStaticText* font_caption = nullptr;
    wxTextCtrl* font_height_text = nullptr;
    wxStaticText* text_layer_caption = nullptr;
    wxStaticText* parts_layer_caption = nullptr;
    wxStaticText* sheet_layer_caption = nullptr;
    wxTextCtrl* text_layer_text = nullptr;
    wxTextCtrl* parts_layer_text = nullptr;
    wxTextCtrl* sheet_layer_text = nullptr;
    wxStaticBoxSizer* layer_box = nullptr;
    wxStaticBoxSizer* export_box = nullptr;

private:
    void fit_to_labels();
    void on_show(wxShowEvent& event);
    void on_size(wxSizeEvent& event);
    void on_export_all_diagrams(wxCommandEvent& event);
    void on_ok(wxCommandEvent& event);

    // What the window manager's frame added to the inside when the dialog was last up, and the
    // size (frame included) the dialog was last centred for.
    t_frame_extra frame_when_up_;
    wxSize centred_size_;
};

// Created on the first export (a child of the main window) and kept.
extern t_export_dxf_options_window* g_export_dxf_options_window;
