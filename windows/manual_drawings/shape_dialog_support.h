#pragma once
// What the five shape parameter dialogs share: their construction steps (icon, a label and a
// text field per value, the column layout above a separated OK / Cancel row) and the way OK
// shows a refused field. The checks themselves live in windows/dialogs/state/shape_dialog_checks.h.
#include <span>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/dialogs/state/shape_dialog_checks.h"

namespace shape_dialog {

// The frame's icon (the application icon the main window carries), when the parent has one.
void take_parent_icon(wxDialog& dialog, wxWindow* parent);
wxStaticText* new_label(wxDialog& dialog);
wxTextCtrl* new_field(wxDialog& dialog);

// One value of the column: its label above its field.
struct t_row {
    wxStaticText* label;
    wxTextCtrl* field;
};
// Lays the rows out one under the other above a separated OK / Cancel row (expanded unless
// `expand_buttons` is false) and fits the dialog to them.
void lay_out(wxDialog& dialog, std::span<const t_row> rows, bool expand_buttons);

// The fields' texts as UTF-8, in order.
std::vector<std::string> field_texts(std::span<wxTextCtrl* const> fields);

// OK's answer: ends the modal run with wxID_OK when accepted; otherwise the message (caption
// "Message", OK, centred; through the message sink, a modal box in the program) and then the
// focus on the refused field.
void finish_ok(wxDialog& dialog, const t_shape_dialog_check& check, std::span<wxTextCtrl* const> fields);

// Writes `value` into the field as the dialogs show numbers ("%g", the user's locale).
void write_value(wxTextCtrl* field, double value);
// Reads a field back by the dialogs' rule; `target` keeps its value when the text is no number.
void read_value(const wxTextCtrl* field, double& target);
void read_value(const wxTextCtrl* field, long& target);

}  // namespace shape_dialog
