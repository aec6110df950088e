/*
 * Runs the dialog in which the user picks project sections and edits a comment. A caller loads it
 * through set_sections and set_comment, shows it, then reads it back through get_sections. The
 * check boxes themselves hold the current state: box_states copies them into a plain array, the
 * shared section rules work on that array, and show_box_states writes it back. The availability
 * flags from set_sections must be in place before the user clicks Results, because the click
 * handler applies its rule with them.
 */
#include "windows/dialogs/project_save_load_options_window.h"

#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"

t_project_save_load_options_window* g_project_save_load_window = nullptr;

t_project_save_load_options_window::t_project_save_load_options_window(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    // The cast gives null for a null parent or one that is not a top-level window, and the dialog
    // then keeps its default icon.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    parts_check = new wxCheckBox(this, wxID_ANY, "Parts");
    stock_check = new wxCheckBox(this, wxID_ANY, "Stock");
    parameters_check = new wxCheckBox(this, wxID_ANY, "Parameters");
    results_check = new wxCheckBox(this, wxID_ANY, "Results");
    for (wxCheckBox* check : {parts_check, stock_check, parameters_check, results_check})
        sizer->Add(check, 0, wxEXPAND | wxALL, 10);
    comment_caption = new wxStaticText(this, wxID_ANY, "Comment");
    sizer->Add(comment_caption, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    comment_text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(200, 200), wxTE_MULTILINE);
    sizer->Add(comment_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    // Only Results has a handler, as its state is the one that affects the other boxes.
    results_check->Bind(wxEVT_CHECKBOX, &t_project_save_load_options_window::on_results_check, this);
    Bind(wxEVT_SHOW, &t_project_save_load_options_window::on_show, this);
}

t_project_save_load_options_window::~t_project_save_load_options_window()
{
    // The global is cleared only when it points at this very object, so destroying another
    // instance leaves it intact.
    if (g_project_save_load_window == this)
        g_project_save_load_window = nullptr;
}

wxCheckBox* t_project_save_load_options_window::box(int section) const
{
    // The order here has to match the section numbering that the loops below run through. The
    // index is not range-checked, so callers must stay between k_section_parts and
    // k_section_results.
    wxCheckBox* const boxes[] = {parts_check, stock_check, parameters_check, results_check};
    return boxes[section];
}

t_section_boxes t_project_save_load_options_window::box_states() const
{
    t_section_boxes boxes;
    for (int i = k_section_parts; i <= k_section_results; ++i)
        boxes[static_cast<std::size_t>(i)] = t_section_box{box(i)->IsEnabled(), box(i)->GetValue()};
    return boxes;
}

void t_project_save_load_options_window::show_box_states(const t_section_boxes& boxes)
{
    for (int i = k_section_parts; i <= k_section_results; ++i) {
        box(i)->Enable(boxes[static_cast<std::size_t>(i)].enabled);
        // SetValue sends no wxEVT_CHECKBOX, so on_results_check can call this method without
        // triggering itself again.
        box(i)->SetValue(boxes[static_cast<std::size_t>(i)].checked);
    }
}

void t_project_save_load_options_window::set_sections(const t_project_sections& sections)
{
    available_ = sections.available;
    show_box_states(initial_section_boxes(available_));
    comment_text->Enable(sections.comment_editable);
}

void t_project_save_load_options_window::get_sections(t_project_sections& sections, t_wide_string& comment) const
{
    // Only the chosen part is written; the caller's other fields in the structure stay as they
    // were.
    sections.chosen = checked_sections(box_states());
    comment = t_wide_string::from_utf8(comment_text->GetValue().utf8_string());
}

void t_project_save_load_options_window::set_comment(const t_wide_string& comment)
{
    // ChangeValue, unlike SetValue, replaces the text without sending a text-changed event.
    comment_text->ChangeValue(wxString::FromUTF8(comment.to_utf8()));
}

void t_project_save_load_options_window::on_results_check(wxCommandEvent&)
{
    // The box has already toggled when the event arrives, so this snapshot includes the new
    // Results state.
    t_section_boxes boxes = box_states();
    apply_results_rule(boxes, available_);
    show_box_states(boxes);
}

void t_project_save_load_options_window::on_show(wxShowEvent& event)
{
    event.Skip();
    // The event also comes when the dialog is hidden, when there is nothing to refresh.
    if (!event.IsShown())
        return;
    SetTitle(wxString::FromUTF8(txt_options));
    parts_check->SetLabel(wxString::FromUTF8(txt_pieces_caps));
    stock_check->SetLabel(wxString::FromUTF8(txt_stock_caps));
    parameters_check->SetLabel(wxString::FromUTF8(txt_settings) + " (" + wxString::FromUTF8(txt_technical) + ")");
    results_check->SetLabel(wxString::FromUTF8(txt_results));
    comment_caption->SetLabel(wxString::FromUTF8(txt_comment));
    // Fitting comes last because the size needed depends on the labels just set.
    fit_centred_on_owner(*this);
}
