/*
 * Builds the first-start language chooser from g_language_choices, one radio item per name in the
 * same order, so the selected item number is also an index into g_language_names. Nothing here
 * loads a language; the selection stays in language_radio_box.
 */
#include "windows/dialogs/choose_lang_window.h"

#include <wx/sizer.h>

#include "core/platform/utf.h"
#include "ui_texts/language.h"

t_choose_lang_window* g_choose_lang_window = nullptr;

namespace {

// Place of "English" in g_language_names, counted from 0; it must move with that list.
constexpr int k_english_item = 10;

}  // namespace

t_choose_lang_window::t_choose_lang_window(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    wxArrayString names;
    for (const std::u16string& name : g_language_choices)
        names.Add(wxString::FromUTF8(utf16_to_utf8(name)));
    // 36 names in 3 columns make 12 rows.
    language_radio_box = new wxRadioBox(this, wxID_ANY, "Language", wxDefaultPosition, wxDefaultSize, names, 3,
                                        wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
    language_radio_box->SetSelection(k_english_item);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(language_radio_box, 0, wxEXPAND, 0);
    sizer->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
}

t_choose_lang_window::~t_choose_lang_window()
{
    if (g_choose_lang_window == this)
        g_choose_lang_window = nullptr;
}
