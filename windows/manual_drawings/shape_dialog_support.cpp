/*
 * Builds and runs the parts that the simple shape dialogs have in common: a column of labelled
 * text fields, labels refreshed at each showing, and an OK that closes the dialog or points at the
 * refused field. A dialog describes its fields as a span of t_value, through which build_column
 * hands the created controls back. That call has to come first, since the other functions use
 * those controls.
 */
#include "windows/manual_drawings/shape_dialog_support.h"

#include "core/message_sink.h"
#include "windows/dialogs/typed_field_focus.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace shape_dialog {

void take_parent_icon(wxDialog& dialog, wxWindow* parent)
{
    // The shape editor is a dialog itself: walk up to the frame that carries the icon.
    for (wxWindow* w = parent; w != nullptr; w = w->GetParent())
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top != nullptr && !top->GetIcons().IsEmpty()) {
            // The nearest ancestor with icons wins; if there is none, the dialog keeps the icon it
            // has.
            dialog.SetIcons(top->GetIcons());
            return;
        }
}

void build_column(wxDialog& dialog, wxWindow* parent, std::span<const t_value> values, t_button_row buttons)
{
    take_parent_icon(dialog, parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (const t_value& value : values) {
        // The entry is const but refers to the dialog's own pointer, so this assignment sets the
        // member there.
        value.label = new wxStaticText(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "staticText");
        value.field = new wxTextCtrl(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                     "text");
        // Wide enough for a number of many digits and for the dialog's title above the column.
        value.field->SetMinSize(wxSize(dialog.FromDIP(260), -1));
        column->Add(value.label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
        column->Add(value.field, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }
    // The labels get their text before the sizer measures them, so the dialog is fitted to the
    // real widths.
    update_labels(values);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND);
    if (wxSizer* row = dialog.CreateSeparatedButtonSizer(wxOK | wxCANCEL); row != nullptr)
        outer->Add(row, 0, (buttons == t_button_row::expanded ? wxEXPAND : 0) | wxALL, 5);
    dialog.SetSizer(outer);
    outer->SetSizeHints(&dialog);
    dialog.Fit();
    // The lambda copies the pointer of the first field, not the span, whose entries may be gone by
    // the time the dialog is shown. The test guards front(), which needs at least one entry.
    if (!values.empty())
        focus_at_every_showing(dialog, [first = values.front().field] { return first; });
}

void update_labels(std::span<const t_value> values)
{
    for (const t_value& value : values)
        value.label->SetLabel(value.text());
}

void on_show(wxDialog& dialog, wxShowEvent& event, std::span<const t_value> values)
{
    if (event.IsShown()) {
        update_labels(values);
        // New label texts can differ in length from the old ones, so the column is arranged again.
        dialog.Layout();
    }
    // Skipped for showing and hiding alike, so that other show handlers still run.
    event.Skip();
}

// Keeps the order of values, so position i names the same field in both. The pointers are valid
// only after build_column.
std::vector<wxTextCtrl*> fields(std::span<const t_value> values)
{
    std::vector<wxTextCtrl*> controls;
    controls.reserve(values.size());
    for (const t_value& value : values)
        controls.push_back(value.field);
    return controls;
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
    // An index outside the list, such as -1 or 4 with four fields, leaves the focus alone. The
    // sign is tested first because the cast would turn a negative number into a huge one.
    if (check.field >= 0 && static_cast<std::size_t>(check.field) < fields.size())
        fields[static_cast<std::size_t>(check.field)]->SetFocus();
}

void write_value(wxTextCtrl* field, double value)
{
    // ChangeValue sets the text without a text event, so filling a field from code does not look
    // like typing.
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
