#include "windows/manual_drawings/shape_dialog_support.h"

#include "core/message_sink.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace shape_dialog {

void take_parent_icon(wxDialog& dialog, wxWindow* parent)
{
    // The shape editor is a dialog itself: walk up to the frame that carries the icon.
    for (wxWindow* w = parent; w != nullptr; w = w->GetParent())
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top != nullptr && !top->GetIcons().IsEmpty()) {
            dialog.SetIcons(top->GetIcons());
            return;
        }
}

wxStaticText* new_label(wxDialog& dialog)
{
    return new wxStaticText(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

wxTextCtrl* new_field(wxDialog& dialog)
{
    return new wxTextCtrl(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
}

void lay_out(wxDialog& dialog, std::span<const t_row> rows, bool expand_buttons)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (const t_row& row : rows) {
        column->Add(row.label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
        column->Add(row.field, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND);
    if (wxSizer* buttons = dialog.CreateSeparatedButtonSizer(wxOK | wxCANCEL); buttons != nullptr)
        outer->Add(buttons, 0, (expand_buttons ? wxEXPAND : 0) | wxALL, 5);
    dialog.SetSizer(outer);
    outer->SetSizeHints(&dialog);
    dialog.Fit();
}

std::vector<std::string> field_texts(std::span<wxTextCtrl* const> fields)
{
    std::vector<std::string> texts;
    texts.reserve(fields.size());
    for (const wxTextCtrl* field : fields)
        texts.push_back(field->GetValue().utf8_string());
    return texts;
}

void finish_ok(wxDialog& dialog, const t_shape_dialog_check& check, std::span<wxTextCtrl* const> fields)
{
    if (check.accepted) {
        if (dialog.IsModal())
            dialog.EndModal(wxID_OK);
        else
            dialog.Hide();
        return;
    }
    show_message({"Message", check.message, k_message_ok | k_message_centre});
    if (check.field >= 0 && static_cast<std::size_t>(check.field) < fields.size())
        fields[static_cast<std::size_t>(check.field)]->SetFocus();
}

void write_value(wxTextCtrl* field, double value)
{
    field->ChangeValue(wxString::FromUTF8(shape_field_text(value)));
}

void read_value(const wxTextCtrl* field, double& target)
{
    read_shape_field(field->GetValue().utf8_string(), target);
}

void read_value(const wxTextCtrl* field, long& target)
{
    read_shape_field(field->GetValue().utf8_string(), target);
}

}  // namespace shape_dialog
