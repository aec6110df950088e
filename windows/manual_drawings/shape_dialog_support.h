#pragma once
// What the five shape parameter dialogs share: their face (icon, a label and a text field per
// value, one column above a separated OK / Cancel row), their show and the way OK judges the
// fields and shows a refused one. The checks themselves live in
// windows/dialogs/state/shape_dialog_checks.h.
//
// A dialog describes its values once, as a list of t_value in field order, and hands that list
// to build_column, update_labels, on_show and on_ok.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "windows/dialogs/state/shape_dialog_checks.h"

namespace shape_dialog {

// A label's text in the current language. Read at every show, so a change of language shows
// when the dialog is opened again.
using t_label_text = wxString (*)();

// One value of the column: its label's text, and the dialog's members that keep its label and
// its field. build_column creates the two controls into those members; the references stay
// bound to the dialog, so a list of values is only good while the dialog lives.
struct t_value {
    t_label_text text;
    wxStaticText*& label;
    wxTextCtrl*& field;
};

// Whether the OK / Cancel row takes the dialog's width (its buttons then sit at the right) or
// keeps its natural width at the left.
enum class t_button_row { expanded, natural_width };

// The frame's icon (the application icon the main window carries), when the parent has one.
void take_parent_icon(wxDialog& dialog, wxWindow* parent);

// Builds the dialog's face: the parent's icon; value by value a label and then its field (plain
// single-line, wide enough for a long number), so the keyboard runs through the fields in the
// order of `values`; the labels' texts; each label above its field in one column, above a
// separated OK / Cancel row; the dialog fitted to it; the first field to have the keyboard at
// every showing. The fields start empty.
void build_column(wxDialog& dialog, wxWindow* parent, std::span<const t_value> values, t_button_row buttons);

// Every label from its text in the current language.
void update_labels(std::span<const t_value> values);

// The show handler: when the dialog is being shown (not hidden), the labels again and the layout
// (a label's length may have changed).
void on_show(wxDialog& dialog, wxShowEvent& event, std::span<const t_value> values);

// The fields, in order.
std::vector<wxTextCtrl*> fields(std::span<const t_value> values);

// OK's answer to `check`: ends the modal run with wxID_OK when accepted; otherwise the message
// (caption "Message", OK, centred; through the message sink, a modal box in the program) and
// then the focus on the refused field.
void finish_ok(wxDialog& dialog, const t_shape_dialog_check& check, std::span<wxTextCtrl* const> fields);

// The OK handler: the fields' texts (UTF-8, in order) judged by `check`, then finish_ok.
template <std::size_t N>
void on_ok(wxDialog& dialog, const std::array<t_value, N>& values,
           t_shape_dialog_check (*check)(const std::array<std::string_view, N>&))
{
    std::array<std::string, N> texts;
    std::array<std::string_view, N> views;
    for (std::size_t i = 0; i < N; ++i) {
        texts[i] = values[i].field->GetValue().utf8_string();
        views[i] = texts[i];
    }
    finish_ok(dialog, check(views), fields(values));
}

// Writes `value` into the field as the dialogs show numbers ("%g", the user's locale).
void write_value(wxTextCtrl* field, double value);
// Reads a field back by the dialogs' rule; `target` keeps its value when the text is no number.
void read_value(const wxTextCtrl* field, double& target);
void read_value(const wxTextCtrl* field, long& target);

}  // namespace shape_dialog
