/*
 * Builds the About dialog and refreshes its title at each showing. The constructor stacks the
 * product line, version, web link button and contact address in a vertical sizer, then fits the
 * dialog to them. Of these texts only the title is read from the catalogue, so it alone follows a
 * language change.
 */
#include "windows/dialogs/about_window_tolq.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include "ui_texts/ui_texts.h"

t_about_window_tolq* g_about_window = nullptr;

t_about_window_tolq::t_about_window_tolq(wxWindow* parent, const wxString& title, const wxPoint& position,
                                         const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    // A null parent, or one that is no top-level window, fails the cast and the dialog keeps its
    // default icon.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    title_label = new wxStaticText(this, wxID_ANY, k_about_product_line);
    title_label->SetFont(GetFont().Bold());
    // Nineteen spaces give the label a width for SetSizerAndFit to measure.
    version_label = new wxStaticText(this, wxID_ANY, wxString(' ', 19));
    web_button = new wxButton(this, wxID_ANY, VELMORA_WEB_SITE, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    web_button->Bind(wxEVT_BUTTON, &t_about_window_tolq::on_web_button, this);
    contact_label = new wxStaticText(this, wxID_ANY, VELMORA_SUPPORT_ADDRESS);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* control : std::initializer_list<wxWindow*>{title_label, version_label, web_button, contact_label})
        sizer->Add(control, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Bind(wxEVT_SHOW, &t_about_window_tolq::on_show, this);
}

t_about_window_tolq::~t_about_window_tolq()
{
    // Destroying another instance leaves the shared pointer alone.
    if (g_about_window == this)
        g_about_window = nullptr;
}

void t_about_window_tolq::on_web_button(wxCommandEvent&)
{
    wxLaunchDefaultBrowser(VELMORA_WEB_SITE);
}

void t_about_window_tolq::on_show(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        SetTitle(wxString::FromUTF8(txt_about));
}
