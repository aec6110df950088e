/*
 * Offers four project actions as buttons and reports the chosen one as a return code. Every button
 * click and closing key goes through end_with, which works whether or not the dialog is modal.
 * Labels given in the constructor are placeholders, replaced from the current language's texts
 * each time the dialog is shown.
 */
#include "windows/dialogs/project_selector_window.h"

#include <wx/artprov.h>
#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"

t_project_selector_window* g_project_selector_window = nullptr;

namespace {

wxButton* choice_button(t_project_selector_window* parent, const wxString& label, const wxArtID& icon, int code)
{
    auto* button = new wxButton(parent, wxID_ANY, label);
    button->SetBitmap(wxArtProvider::GetBitmap(icon, wxART_BUTTON, wxSize(16, 16)), wxLEFT);
    // The lambda holds the dialog pointer and the code by value, since both parameters are gone by
    // the time of a click. The dialog is the button's parent and so outlives it.
    button->Bind(wxEVT_BUTTON, [parent, code](wxCommandEvent&) { parent->end_with(code); });
    return button;
}

}  // namespace

t_project_selector_window::t_project_selector_window(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    load_button = choice_button(this, "Load", wxART_FILE_OPEN, k_project_choice_load);
    save_button = choice_button(this, "Save", wxART_FILE_SAVE, k_project_choice_save);
    save_everything_button = choice_button(this, "Save everything", wxART_FILE_SAVE, k_project_choice_save_everything);
    about_button = choice_button(this, "About", wxART_INFORMATION, k_project_choice_comment);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {load_button, save_button, save_everything_button, about_button})
        sizer->Add(button, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // The char hook sees a key before the focused button does, so the closing keys work wherever
    // the focus is.
    Bind(wxEVT_CHAR_HOOK, &t_project_selector_window::on_char_hook, this);
    Bind(wxEVT_SHOW, &t_project_selector_window::on_show, this);
}

t_project_selector_window::~t_project_selector_window()
{
    if (g_project_selector_window == this)
        g_project_selector_window = nullptr;
}

void t_project_selector_window::on_char_hook(wxKeyEvent& event)
{
    // Modifiers must be exactly Ctrl for W, so Ctrl+Shift+W is passed on; Escape counts with any
    // modifiers.
    const bool close_key = event.GetKeyCode() == WXK_ESCAPE ||
                           (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'W');
    if (close_key)
        end_with(k_project_choice_none);
    else
        event.Skip();
}

void t_project_selector_window::end_with(int code)
{
    // EndModal may only be called while a modal loop runs. Setting the code first means that a
    // dialog merely hidden still carries it.
    SetReturnCode(code);
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

void t_project_selector_window::on_show(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    SetTitle(wxString::FromUTF8(txt_project));
    load_button->SetLabel(wxString::FromUTF8(txt_open));
    save_button->SetLabel(wxString::FromUTF8(txt_save));
    save_everything_button->SetLabel(wxString::FromUTF8(txt_save_everything));
    about_button->SetLabel(wxString::FromUTF8(txt_about));
    // The new labels may be wider or narrower than the old ones, so the size is worked out after
    // them.
    fit_centred_on_owner(*this);
}
