/*
 * Asks for a picture height and ends with OK only when check_image_height accepts the typed text.
 * The text field is the sole store of the value: the constructor fills it, validate() judges it
 * and get_height() converts it anew at each call.
 */
#include "windows/dialogs/image_size_window.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"
#include "windows/dialogs/state/dialog_checks.h"
#include "windows/dialogs/typed_field_focus.h"

t_image_size_window* g_image_size_window = nullptr;

t_image_size_window::t_image_size_window(wxWindow* parent, const wxString& title, long height)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    height_label = new wxStaticText(this, wxID_ANY, "Height (pixels) [1..4096]");
    height_text = new wxTextCtrl(this, wxID_ANY, "720");
    // Replaces the 720 above without sending a text event.
    height_text->ChangeValue(wxString::Format("%ld", height));
    sizer->Add(height_label, 0, wxEXPAND | wxALL, 10);
    sizer->Add(height_text, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Bind(wxEVT_SHOW, &t_image_size_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_image_size_window::on_ok, this, wxID_OK);
    focus_at_every_showing(*this, [this] { return height_text; });
}

t_image_size_window::~t_image_size_window()
{
    // The parent destroys its child dialogs, so the global pointer would dangle if it still named
    // this one.
    if (g_image_size_window == this)
        g_image_size_window = nullptr;
}

long t_image_size_window::get_height() const
{
    return image_height_of(height_text->GetValue().utf8_string());
}

bool t_image_size_window::validate()
{
    const t_typed_check check = check_image_height(height_text->GetValue().utf8_string());
    if (check.accepted)
        return true;
    wxMessageBox(wxString::FromUTF8(check.message), "Message", wxOK | wxCENTRE, this);
    height_text->SetFocus();
    return false;
}

void t_image_size_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        SetTitle(wxString::FromUTF8(txt_image_size));
        height_label->SetLabel(wxString::FromUTF8(txt_height) + " (pixels) [1..4096]");
        // Comes after the new label, since the fit measures it.
        fit_centred_on_owner(*this);
    }
    event.Skip();
}

void t_image_size_window::on_ok(wxCommandEvent&)
{
    // A refused height leaves the dialog open. The event isn't skipped, so wxDialog's own OK
    // handling can't close it unchecked.
    if (validate() && IsModal())
        EndModal(wxID_OK);
}
