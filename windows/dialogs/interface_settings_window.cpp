/*
 * Lets the user pick the interface language and three fonts on working copies held by the dialog,
 * leaving the settings themselves untouched. load_settings fills the copies, the combo box and the
 * button faces; on_show then writes the translated texts and the button labels from them, so
 * loading has to come before showing. Each font button hands its own copy to choose_font, which
 * changes it only after the font chooser ends with OK. The caller collects the result through
 * choices.
 */
#include "windows/dialogs/interface_settings_window.h"

#include <wx/fontdlg.h>
#include <wx/statbox.h>

#include "core/platform/utf.h"
#include "settings/app_state.h"
#include "settings/wx/font_conversion.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"

t_interface_settings_window* g_interface_settings_window = nullptr;

namespace {

wxString slot_text(const char* slot)
{
    return wxString::FromUTF8(slot);
}

// The button's own font showing the copy's face, weight and style at the toolkit's normal
// size: the buttons keep their height whatever size the copy asks for.
void show_face(wxButton* button, const t_font_spec& font_record)
{
    // A copy, so the shared stock font is not altered. A face name the system does not know can
    // leave it invalid, and the button then keeps its earlier font.
    wxFont font = *wxNORMAL_FONT;
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    font.SetUnderlined(false);
    font.SetFaceName(wxString::FromUTF8(font_record.name));
    if (font_record.bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    if (font_record.italic)
        font.SetStyle(wxFONTSTYLE_ITALIC);
    if (font.IsOk())
        button->SetFont(font);
}

// The face is read from the button and the size from the copy, so show_face has to run first. With
// a 24-point copy the label gets 24 although the button is drawn at the toolkit's normal size.
void label_button(wxButton* button, const t_font_spec& font_record)
{
    button->SetLabel(wxString::FromUTF8(font_button_label(button->GetFont().GetFaceName().utf8_string(), font_record.size)));
}

}  // namespace

t_interface_settings_window::t_interface_settings_window(wxWindow* parent, const wxString& title,
                                                         const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    // A null parent, or one that is no top-level window, fails the cast and the dialog goes
    // without icons.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    wxArrayString languages;
    // load_settings selects by index, so the items have to stay in the order language_choice_index
    // counts in.
    for (const std::u16string& name : g_language_choices)
        languages.Add(wxString::FromUTF8(utf16_to_utf8(name)));
    language_combo = new wxComboBox(this, wxID_ANY, "English", wxDefaultPosition, wxDefaultSize, languages,
                                    wxCB_READONLY, wxDefaultValidator, "comboBox");

    // These fonts only dress the new buttons; the working copies keep their initial values until
    // load_settings runs.
    const t_interface_settings& defaults = current_interface_settings();
    auto make_button = [this](const t_font_spec& font_record, void (t_interface_settings_window::*handler)(wxCommandEvent&)) {
        auto* button = new wxButton(this, wxID_ANY, k_default_font_face, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
        wxFont font = button->GetFont();
        font_spec_to_wxfont(font, font_record);
        if (font.IsOk())
            button->SetFont(font);
        // Read back from the button, so the label names the font in use even when the recorded one
        // was not valid.
        button->SetLabel(wxString::FromUTF8(font_button_label(button->GetFont().GetFaceName().utf8_string(),
                                                              button->GetFont().GetPointSize())));
        button->Bind(wxEVT_BUTTON, handler, this);
        return button;
    };
    drawing_font_button = make_button(defaults.font, &t_interface_settings_window::on_drawing_font_button);
    printing_font_button = make_button(defaults.font_print, &t_interface_settings_window::on_printing_font_button);
    grid_font_button = make_button(defaults.font_grid, &t_interface_settings_window::on_grid_font_button);

    // The English captions stand until the first showing, when set_ui_texts replaces them.
    drawing_box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Drawing");
    printing_box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Printing");
    grid_box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Grid");
    drawing_box->Add(drawing_font_button, 0, wxEXPAND | wxALL, 10);
    printing_box->Add(printing_font_button, 0, wxEXPAND | wxALL, 10);
    grid_box->Add(grid_font_button, 0, wxEXPAND | wxALL, 10);

    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(language_combo, 0, wxEXPAND | wxALL, 10);
    for (wxStaticBoxSizer* box : {drawing_box, printing_box, grid_box})
        inner->Add(box, 0, wxEXPAND | wxALL, 10);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 0, wxEXPAND, 0);
    // No handler is bound for these buttons: wxDialog itself ends the modal loop with their ids.
    // After Cancel the edited copies stay in the members until the next load_settings.
    outer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    Bind(wxEVT_SHOW, &t_interface_settings_window::on_show, this);
    SetSizerAndFit(outer);
}

t_interface_settings_window::~t_interface_settings_window()
{
    if (g_interface_settings_window == this)
        g_interface_settings_window = nullptr;
}

void t_interface_settings_window::set_ui_texts()
{
    drawing_box->GetStaticBox()->SetLabel(slot_text(txt_drawing));
    printing_box->GetStaticBox()->SetLabel(slot_text(txt_printing));
    grid_box->GetStaticBox()->SetLabel(slot_text(txt_tables));
    SetTitle(slot_text(txt_interface_settings));
}

void t_interface_settings_window::load_settings(const t_interface_settings& settings)
{
    language_combo->SetSelection(language_choice_index(settings.language));
    const t_interface_choices loaded = interface_choices(settings);
    drawing_font = loaded.drawing_font;
    printing_font = loaded.printing_font;
    grid_font = loaded.grid_font;
    show_face(drawing_font_button, drawing_font);
    show_face(printing_font_button, printing_font);
    show_face(grid_font_button, grid_font);
}

t_interface_choices t_interface_settings_window::choices() const
{
    // The three fonts share one type, so a swapped order would still compile and exchange the
    // users' choices.
    return {language_combo->GetStringSelection().utf8_string(), drawing_font, printing_font, grid_font};
}

void t_interface_settings_window::on_show(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    set_ui_texts();
    label_button(drawing_font_button, drawing_font);
    label_button(printing_font_button, printing_font);
    label_button(grid_font_button, grid_font);
    // Fitted to the contents, but never narrower than created, so the title stays readable.
    fit_centred_on_owner(*this, wxSize(450, -1));
}

void t_interface_settings_window::choose_font(wxButton* button, t_font_spec& working_copy)
{
    wxFont initial = button->GetFont();
    // The button's font has the toolkit's normal size, so the chooser gets the size from the copy.
    // A copy of 24 opens the chooser at 24; a size of zero or less falls back to the button's.
    initial.SetPointSize(working_copy.size > 0 ? working_copy.size : initial.GetPointSize());
    wxFontData data;
    data.SetInitialFont(initial);
    data.SetAllowSymbols(false);
    data.EnableEffects(false);
    wxFontDialog chooser(this, data);
    if (chooser.ShowModal() != wxID_OK)
        return;
    const wxFont chosen = chooser.GetFontData().GetChosenFont();
    if (!chosen.IsOk())
        return;
    wxfont_to_font_spec(chosen, working_copy);
    wxFont shown = chosen;
    // The chosen size goes into the copy and the label only; the button keeps its own, and so its
    // height.
    shown.SetPointSize(button->GetFont().GetPointSize());
    button->SetFont(shown);
    button->SetLabel(wxString::FromUTF8(font_button_label(chosen.GetFaceName().utf8_string(), working_copy.size)));
    // A longer face name can need a wider button.
    Fit();
}

void t_interface_settings_window::on_drawing_font_button(wxCommandEvent&)
{
    choose_font(drawing_font_button, drawing_font);
}

void t_interface_settings_window::on_printing_font_button(wxCommandEvent&)
{
    choose_font(printing_font_button, printing_font);
}

void t_interface_settings_window::on_grid_font_button(wxCommandEvent&)
{
    choose_font(grid_font_button, grid_font);
}

void show_interface_settings(const t_interface_settings& settings)
{
    // Fills the dialog without showing it, and does nothing while there is none.
    if (g_interface_settings_window)
        g_interface_settings_window->load_settings(settings);
}
