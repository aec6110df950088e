/*
 * Asks how a print is to be turned, through one modal dialog that is built at the first question
 * and reused. ask_print_direction shows it and, after OK, converts the radio box's index into a
 * direction. Since the dialog is only hidden between questions, the last selection is still there
 * next time, even one made before Cancel.
 */
#include "windows/dialogs/print_direction_selector_window.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "ui_texts/ui_texts.h"

t_print_direction_selector_window* g_print_direction_window = nullptr;

t_print_direction_selector_window::t_print_direction_selector_window(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // The parent may be a panel or other control, so the icons come from the window that contains
    // it.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent));
        frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    // print_direction_from_index gets the bare item number, so this order carries the meaning.
    const wxString choices[] = {wxString::FromUTF8(txt_as_it_is), wxString::FromUTF8(txt_rotated),
                                wxString::FromUTF8(txt_automatic)};
    direction_box = new wxRadioBox(this, wxID_ANY, wxString::FromUTF8(txt_direction), wxDefaultPosition,
                                   wxDefaultSize, 3, choices, 1, wxRA_SPECIFY_COLS);
    direction_box->SetSelection(0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(direction_box, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
}

t_print_direction_selector_window::~t_print_direction_selector_window()
{
    // With the pointer cleared, the next question builds a new dialog.
    if (g_print_direction_window == this)
        g_print_direction_window = nullptr;
}

t_print_direction t_print_direction_selector_window::direction() const
{
    return print_direction_from_index(direction_box->GetSelection());
}

bool ask_print_direction(wxWindow* parent, const wxString& title, t_print_direction& direction)
{
    if (g_print_direction_window == nullptr)
        g_print_direction_window = new t_print_direction_selector_window(parent, title);
    g_print_direction_window->CentreOnParent();
    if (g_print_direction_window->ShowModal() != wxID_OK)
        return false;
    direction = g_print_direction_window->direction();
    return true;
}
