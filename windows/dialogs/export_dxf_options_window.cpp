#include "windows/dialogs/export_dxf_options_window.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"
#include "windows/dialogs/state/dialog_checks.h"

t_export_dxf_options_window* g_export_dxf_options_window = nullptr;

namespace {

wxString text(const char* slot) { return wxString::FromUTF8(slot); }

wxString wx_of(const t_wide_string& value) { return wxString::FromUTF8(value.to_utf8()); }

t_wide_string layer_of(const wxTextCtrl* field)
{
    return dxf_layer_name_of(t_wide_string::from_utf8(field->GetValue().utf8_string()));
}

}  // namespace

t_export_dxf_options_window::t_export_dxf_options_window(wxWindow* parent, const wxString& title,
                                                         const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    export_all_check = new wxCheckBox(this, wxID_ANY, "Export all diagrams");
    one_file_check = new wxCheckBox(this, wxID_ANY, text(txt_export_all_to_single_file));
    export_box = new wxStaticBoxSizer(wxVERTICAL, this, "Export");
    wxWindow* const in_export = export_box->GetStaticBox();
    sheet_check = new wxCheckBox(in_export, wxID_ANY, "Sheet");
    quantity_check = new wxCheckBox(in_export, wxID_ANY, "Quantity");
    sheet_label_check = new wxCheckBox(in_export, wxID_ANY, "Label (Sheet)");
    sizes_check = new wxCheckBox(in_export, wxID_ANY, "Sizes");
    part_label_check = new wxCheckBox(in_export, wxID_ANY, "Label (Part)");
    customer_check = new wxCheckBox(in_export, wxID_ANY, "Customer");
    unit_caption = new wxStaticText(this, wxID_ANY, "Measurement unit");
    wxArrayString units;
    for (const char* name : k_dxf_unit_names)
        units.Add(name);
    unit_combo = new wxComboBox(this, wxID_ANY, "Millimeters", wxDefaultPosition, wxDefaultSize, units, wxCB_READONLY);
    font_caption = new wxStaticText(this, wxID_ANY, "Font");
    font_height_text = new wxTextCtrl(this, wxID_ANY, "20");
    layer_box = new wxStaticBoxSizer(wxVERTICAL, this, "Layer Name");
    wxWindow* const in_layers = layer_box->GetStaticBox();
    text_layer_caption = new wxStaticText(in_layers, wxID_ANY, "Text");
    parts_layer_caption = new wxStaticText(in_layers, wxID_ANY, "Pieces");
    sheet_layer_caption = new wxStaticText(in_layers, wxID_ANY, "Sheet");
    text_layer_text = new wxTextCtrl(in_layers, wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1));
    parts_layer_text = new wxTextCtrl(in_layers, wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1));
    sheet_layer_text = new wxTextCtrl(in_layers, wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1));

    for (wxCheckBox* check : {sheet_check, quantity_check, sheet_label_check, part_label_check, customer_check, sizes_check})
        export_box->Add(check, 0, wxTOP | wxLEFT | wxRIGHT, 10);
    // Room below the last row: the toolkit draws the box's frame over the last pixels it gives.
    export_box->AddSpacer(10);
    const std::pair<wxStaticText*, wxTextCtrl*> layer_rows[] = {
        {text_layer_caption, text_layer_text}, {parts_layer_caption, parts_layer_text}, {sheet_layer_caption, sheet_layer_text}};
    for (const auto& [caption, field] : layer_rows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(field, 0, wxLEFT, 10);
        layer_box->Add(row, 0, wxTOP | wxLEFT | wxRIGHT, 10);
    }
    layer_box->AddSpacer(10);
    // Two columns, what to export beside how: one column of every option is taller than a
    // 768 pixel screen in the languages with tall scripts.
    auto* what = new wxBoxSizer(wxVERTICAL);
    what->Add(export_all_check, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    what->Add(one_file_check, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    what->Add(export_box, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* how = new wxBoxSizer(wxVERTICAL);
    how->Add(unit_caption, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    how->Add(unit_combo, 0, wxLEFT | wxRIGHT, 10);
    how->Add(font_caption, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    how->Add(font_height_text, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    how->Add(layer_box, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(what, 0, 0);
    columns->Add(how, 0, 0);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(columns, 1, wxEXPAND);
    outer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(outer);

    Bind(wxEVT_SHOW, &t_export_dxf_options_window::on_show, this);
    Bind(wxEVT_SIZE, &t_export_dxf_options_window::on_size, this);
    export_all_check->Bind(wxEVT_CHECKBOX, &t_export_dxf_options_window::on_export_all_diagrams, this);
    Bind(wxEVT_BUTTON, &t_export_dxf_options_window::on_ok, this, wxID_OK);
}

t_export_dxf_options_window::~t_export_dxf_options_window()
{
    if (g_export_dxf_options_window == this)
        g_export_dxf_options_window = nullptr;
}

void t_export_dxf_options_window::set_options(const t_dxf_export_options& options)
{
    export_all_check->SetValue(options.export_all_diagrams);
    one_file_check->SetValue(options.export_all_diagrams_in_one_file);
    sheet_check->SetValue(options.export_sheet);
    quantity_check->SetValue(options.export_sheet_quantity);
    sheet_label_check->SetValue(options.export_sheet_label);
    part_label_check->SetValue(options.export_parts_label);
    customer_check->SetValue(options.export_customer_name);
    sizes_check->SetValue(options.export_sheet_size);
    const int unit = options.measurement_unit;
    if (unit >= 0 && unit < static_cast<int>(unit_combo->GetCount()))
        unit_combo->SetSelection(unit);
    font_height_text->ChangeValue(dxf_font_height_text(options.font_height));
    text_layer_text->ChangeValue(wx_of(options.text_layer_name));
    parts_layer_text->ChangeValue(wx_of(options.parts_layer_name));
    sheet_layer_text->ChangeValue(wx_of(options.sheet_layer_name));
    if (!options.export_all_diagrams) {
        one_file_check->SetValue(false);
        one_file_check->Disable();
    } else {
        one_file_check->Enable();
    }
}

void t_export_dxf_options_window::get_options(t_dxf_export_options& options) const
{
    options.export_all_diagrams = export_all_check->GetValue();
    options.export_all_diagrams_in_one_file = one_file_check->GetValue();
    options.export_sheet = sheet_check->GetValue();
    options.export_sheet_quantity = quantity_check->GetValue();
    options.export_sheet_label = sheet_label_check->GetValue();
    options.export_parts_label = part_label_check->GetValue();
    options.export_customer_name = customer_check->GetValue();
    options.export_sheet_size = sizes_check->GetValue();
    options.export_parts_size = sizes_check->GetValue();
    options.measurement_unit = dxf_unit_code(unit_combo->GetValue().utf8_string());
    options.font_height = dxf_font_height_of(font_height_text->GetValue().utf8_string());
    options.text_layer_name = layer_of(text_layer_text);
    options.parts_layer_name = layer_of(parts_layer_text);
    options.sheet_layer_name = layer_of(sheet_layer_text);
}

void t_export_dxf_options_window::update_labels()
{
    SetTitle("DXF " + text(txt_options));
    export_all_check->SetLabel(text(txt_export_all_diagrams));
    one_file_check->SetLabel(text(txt_export_all_to_single_file));
    sheet_check->SetLabel(text(txt_sheet));
    quantity_check->SetLabel(text(txt_quantity));
    sheet_label_check->SetLabel(text(txt_labels) + " (" + text(txt_sheet) + ")");
    sizes_check->SetLabel(text(txt_sizes) + " (" + text(txt_rectangular) + ")");
    part_label_check->SetLabel(text(txt_labels) + " (" + text(txt_pieces_caps) + ")");
    customer_check->SetLabel(text(txt_customer) + " (" + text(txt_rectangular) + ")");
    unit_caption->SetLabel(text(txt_measurement_unit));
    text_layer_caption->SetLabel(text(txt_text));
    parts_layer_caption->SetLabel(text(txt_pieces));
    sheet_layer_caption->SetLabel(text(txt_sheet));
    layer_box->GetStaticBox()->SetLabel(text(txt_layer_name));
    export_box->GetStaticBox()->SetLabel(text(txt_export));
    fit_to_labels();
}

void t_export_dxf_options_window::fit_to_labels()
{
    // The boxes' borders are known only once the toolkit has realised them: fit again then.
    // Before that the toolkit may report sizes of no use, so no fit sets bounds that a later
    // one would have to stay within: the dialog takes the size its content needs now.
    SetMaxSize(wxDefaultSize);
    SetMinSize(wxDefaultSize);
    lay_out_for_new_texts(*this);
    // A text box is as high as its font, whatever the language: its height is taken when the
    // dialog first comes up and kept, for GTK measures a box already laid out a little taller
    // each time, and the dialog would grow and move at every opening. The layer names' boxes
    // ask for 100 pixels, less than GTK draws a text box: given less than their own width, GTK
    // widened the dialog by itself after every fit, and the next fit narrowed it again.
    for (wxTextCtrl* field : {font_height_text, text_layer_text, parts_layer_text, sheet_layer_text})
        if (field->GetMinSize().GetHeight() == wxDefaultCoord) {
            const wxSize own = field->GetBestSize();
            const int asked = field->GetMinSize().GetWidth();
            field->SetMinSize(wxSize(asked == wxDefaultCoord ? asked : std::max(asked, own.GetWidth()), own.GetHeight()));
        }
    const wxSize before = GetSize();
    const wxSize needed = GetSizer()->ComputeFittingWindowSize(this);
    SetMinSize(needed);
    SetSize(needed);
    if (needed != before)
        centre_on_owner();
    Layout();
}

void t_export_dxf_options_window::centre_on_owner()
{
    const wxWindow* owner = GetParent();
    if (owner == nullptr) {
        CentreOnScreen();
        return;
    }
    const int display = wxDisplay::GetFromWindow(owner);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    wxRect over = owner->GetScreenRect();
    if (!over.Intersects(area))
        over = area;
    const wxSize outer = GetSize();
    const wxSize inside = GetClientSize();
    const t_frame_extra frame = frame_for_centring(outer.GetWidth(), outer.GetHeight(), inside.GetWidth(),
                                                   inside.GetHeight(), frame_when_up_);
    const t_screen_box placed =
        centred_over({over.x, over.y, over.width, over.height}, inside.GetWidth() + frame.width,
                     inside.GetHeight() + frame.height, {area.x, area.y, area.width, area.height});
    centred_size_ = wxSize(placed.width, placed.height);
    Move(placed.x, placed.y);
}

bool t_export_dxf_options_window::validate()
{
    const t_typed_check check = check_dxf_font_height(font_height_text->GetValue().utf8_string());
    if (check.accepted)
        return true;
    wxMessageBox(wxString::FromUTF8(check.message), "Message", wxOK | wxCENTRE, this);
    font_height_text->SetFocus();
    return false;
}

void t_export_dxf_options_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        update_labels();
        // The boxes' borders are known once the toolkit has realised them: fitted again then.
        CallAfter([this] {
            if (IsShown())
                fit_to_labels();
        });
    }
    event.Skip();
}

void t_export_dxf_options_window::on_size(wxSizeEvent& event)
{
    // The toolkit counts the window manager's frame while the dialog is up; hidden, the window
    // manager takes the frame away and the toolkit then counts none until the next showing, so
    // the frame is remembered from here. A dialog up at a size other than the one it was centred
    // for stands off the centre: at its first showing the window manager tells its frame only
    // once it is up, and GTK may give a box more room than the fit asked for. Centred again,
    // once this size event is done: a move from inside it re-entered the dialog's own event
    // handling from GTK's allocation, which trips wx 3.2's check of the dialog's handler table.
    if (IsShown()) {
        const wxSize outer = GetSize();
        const wxSize inside = GetClientSize();
        const t_frame_extra frame =
            frame_for_centring(outer.GetWidth(), outer.GetHeight(), inside.GetWidth(), inside.GetHeight(), {});
        if (frame.width > 0 || frame.height > 0) {
            frame_when_up_ = frame;
            if (outer != centred_size_)
                CallAfter([this] {
                    if (IsShown())
                        centre_on_owner();
                });
        }
    }
    event.Skip();
}

void t_export_dxf_options_window::on_export_all_diagrams(wxCommandEvent&)
{
    if (export_all_check->GetValue()) {
        one_file_check->Enable();
    } else {
        one_file_check->SetValue(false);
        one_file_check->Disable();
    }
}

void t_export_dxf_options_window::on_ok(wxCommandEvent&)
{
    if (validate() && IsModal())
        EndModal(wxID_OK);
}
