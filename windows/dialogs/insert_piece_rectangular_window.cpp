/*
 * Collects the sizes, label, colour and rotation permission of a rectangular piece, and lets OK
 * through only when check_insert_piece_entry agrees. reset() gives the controls their starting
 * values, each showing renews the texts and the fit, and entry() packs the controls into one
 * value, which on_ok checks. The chosen colour is held only as the panel's background, so reset(),
 * the chooser and entry() all work on that. Closing hides the dialog without destroying it, so its
 * contents stay until reset().
 */
#include "windows/dialogs/insert_piece_rectangular_window.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"
#include "windows/dialogs/typed_field_focus.h"

t_insert_piece_rectangular_window* g_insert_piece_window = nullptr;

t_insert_piece_rectangular_window::t_insert_piece_rectangular_window(wxWindow* parent, const wxString& title,
                                                                     const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    length_label = new wxStaticText(this, wxID_ANY, "Length", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    width_label = new wxStaticText(this, wxID_ANY, "Width", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    label_label = new wxStaticText(this, wxID_ANY, "Label", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    colour_label = new wxStaticText(this, wxID_ANY, "Color", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    length_field = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    width_field = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    label_field = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    rotation_check = new wxCheckBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    colour_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(40, 30), wxBORDER_NONE, "panel");

    auto* inner = new wxBoxSizer(wxVERTICAL);
    const int label_flags = wxLEFT | wxRIGHT | wxTOP;
    inner->Add(length_label, 0, label_flags, 10);
    inner->Add(length_field, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    inner->Add(width_label, 0, label_flags, 10);
    inner->Add(width_field, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    inner->Add(label_label, 0, label_flags, 10);
    inner->Add(label_field, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    inner->Add(rotation_check, 0, label_flags | wxEXPAND, 10);
    inner->Add(colour_label, 0, label_flags, 10);
    inner->Add(colour_panel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND);
    outer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    // Sets no size: the dialog keeps the one passed in until update_labels() fits it at a showing.
    SetSizer(outer);

    colour_panel->Bind(wxEVT_LEFT_UP, &t_insert_piece_rectangular_window::on_colour_panel_click, this);
    Bind(wxEVT_CLOSE_WINDOW, &t_insert_piece_rectangular_window::on_close, this);
    Bind(wxEVT_BUTTON, &t_insert_piece_rectangular_window::on_ok, this, wxID_OK);
    Bind(wxEVT_SHOW, &t_insert_piece_rectangular_window::on_show, this);
    // The piece's sizes are what the user came to type.
    focus_at_every_showing(*this, [this] { return length_field; });
}

t_insert_piece_rectangular_window::~t_insert_piece_rectangular_window()
{
    // Cleared only when it names this dialog, so destroying another instance leaves the pointer
    // intact.
    if (g_insert_piece_window == this)
        g_insert_piece_window = nullptr;
}

void t_insert_piece_rectangular_window::reset()
{
    colour_panel->SetBackgroundColour(wxColour(255, 255, 255));
    // Setting the background alone may leave the old colour on screen until the next repaint, so
    // one is requested.
    colour_panel->Refresh();
    length_field->ChangeValue("");
    width_field->ChangeValue("");
    label_field->ChangeValue("");
    rotation_check->SetValue(true);
}

t_insert_piece_entry t_insert_piece_rectangular_window::entry() const
{
    t_insert_piece_entry e;
    e.length = length_field->GetValue().utf8_string();
    e.width = width_field->GetValue().utf8_string();
    e.label = label_field->GetValue().utf8_string();
    const wxColour c = colour_panel->GetBackgroundColour();
    // Red goes in the low byte, then green, then blue: red 255, green 128, blue 0 gives 255 + 256
    // * 128 = 33023, and white gives 16777215.
    e.colour = static_cast<uint32_t>(c.Red()) + 256u * c.Green() + 65536u * c.Blue();
    e.allow_rotation = rotation_check->GetValue();
    return e;
}

void t_insert_piece_rectangular_window::on_show(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        update_labels();
}

void t_insert_piece_rectangular_window::update_labels()
{
    SetTitle(wxString::FromUTF8(txt_insert_piece));
    length_label->SetLabel(wxString::FromUTF8(txt_length));
    width_label->SetLabel(wxString::FromUTF8(txt_width));
    label_label->SetLabel(wxString::FromUTF8(txt_label));
    colour_label->SetLabel(wxString::FromUTF8(txt_color));
    rotation_check->SetLabel(wxString::FromUTF8(txt_allow_rotation));
    // The check box measures itself short before the toolkit has styled it (its mark's padding
    // comes later), and a long label then loses its last letters: it asks for its text and a
    // mark's room of its own.
    constexpr int k_check_mark_room = 40;
    // Must precede the fit below, which counts this width: a label 120 pixels wide asks for 160.
    // The -1 leaves the height to the control.
    rotation_check->SetMinSize(
        wxSize(rotation_check->GetTextExtent(rotation_check->GetLabel()).GetWidth() + k_check_mark_room, -1));
    fit_dialog_to_texts(*this);
}

void t_insert_piece_rectangular_window::on_colour_panel_click(wxMouseEvent& event)
{
    event.Skip();
    wxColourData data;
    // The chooser opens on the colour shown now; cancelling it leaves the panel as it was.
    data.SetColour(colour_panel->GetBackgroundColour());
    wxColourDialog chooser(this, &data);
    if (chooser.ShowModal() != wxID_OK)
        return;
    colour_panel->SetBackgroundColour(chooser.GetColourData().GetColour());
    colour_panel->Refresh();
}

void t_insert_piece_rectangular_window::on_close(wxCloseEvent&)
{
    // EndModal is valid only inside a modal loop, so a dialog shown modelessly is hidden instead.
    // The close event is not skipped, which keeps the default handling from running as well.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void t_insert_piece_rectangular_window::on_ok(wxCommandEvent&)
{
    // Each size is judged on its own: with a good length and a bad width, the length field takes
    // the check's text while the width field keeps what was typed.
    const t_insert_piece_check check = check_insert_piece_entry(entry(), fraction_index);
    if (check.length_ok)
        length_field->ChangeValue(wxString::FromUTF8(check.length_text));
    if (check.width_ok)
        width_field->ChangeValue(wxString::FromUTF8(check.width_text));
    // 0 stands for the length field and 1 for the width field; with another value the focus stays
    // where it is.
    if (check.focus == 0)
        length_field->SetFocus();
    else if (check.focus == 1)
        width_field->SetFocus();
    // The dialog stays up for another try, with the accepted texts and the new focus already in
    // place.
    if (!check.ok())
        return;
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}
