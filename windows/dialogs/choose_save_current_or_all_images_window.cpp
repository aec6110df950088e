/*
 * Asks whether to save the current image or all of them and leaves the answer in two radio
 * buttons. The constructor lays the dialog out with English labels; each showing replaces the
 * title and labels with the catalogue's current texts and fits the dialog again. Showing does not
 * reset the choice, so a reused dialog opens with the last one picked.
 */
#include "windows/dialogs/choose_save_current_or_all_images_window.h"

#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"

t_choose_save_current_or_all_images_window* g_choose_image_window = nullptr;

t_choose_save_current_or_all_images_window::t_choose_save_current_or_all_images_window(wxWindow* parent,
                                                                                       const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a group that the next button joins by lacking the flag, so choosing one
    // clears the other.
    current_image_button = new wxRadioButton(this, wxID_ANY, "Save the current image", wxDefaultPosition,
                                             wxDefaultSize, wxRB_GROUP);
    all_images_button = new wxRadioButton(this, wxID_ANY, "Save all images");
    current_image_button->SetValue(true);
    sizer->Add(current_image_button, 0, wxEXPAND | wxALL, 10);
    sizer->Add(all_images_button, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Bind(wxEVT_SHOW, &t_choose_save_current_or_all_images_window::on_show, this);
    Bind(wxEVT_BUTTON, &t_choose_save_current_or_all_images_window::end_modal_ok, this, wxID_OK);
}

t_choose_save_current_or_all_images_window::~t_choose_save_current_or_all_images_window()
{
    if (g_choose_image_window == this)
        g_choose_image_window = nullptr;
}

void t_choose_save_current_or_all_images_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        SetTitle(wxString::FromUTF8(txt_save));
        current_image_button->SetLabel(wxString::FromUTF8(txt_save_the_current_image));
        all_images_button->SetLabel(wxString::FromUTF8(txt_save_all_images));
        // Comes after the labels, because their lengths differ between languages.
        fit_centred_on_owner(*this);
    }
    event.Skip();
}

void t_choose_save_current_or_all_images_window::end_modal_ok(wxCommandEvent&)
{
    // EndModal is valid only while ShowModal runs; in a modeless showing OK does nothing, as the
    // event is not skipped.
    if (IsModal())
        EndModal(wxID_OK);
}
