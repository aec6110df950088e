#pragma once
// Windows whose texts are set after they were laid out (a language shown at every showing, or
// switched while they exist): a control keeps the size it measured for its old text until it
// is asked to measure again, and a panel whose own size stays the same keeps its controls where
// the old texts put them.
#include <wx/dialog.h>
#include <wx/window.h>

// Every control inside `window` measures its text again and every sizer lays out anew, from
// `window` down; windows of their own (dialogs, frames) inside are left alone.
void lay_out_for_new_texts(wxWindow& window);

// The same for a dialog, which then grows to what its contents need (it never shrinks below
// its size) and, when it grew, is centred again over the window it belongs to: its command
// centred it for the size it had before.
void fit_dialog_to_texts(wxDialog& dialog);

// A dialog that sets its texts as it comes up fits itself to them (never narrower or lower than
// `at_least`) and is centred again over the window it belongs to, where its command centred it
// for the size it had before.
void fit_centred_on_owner(wxWindow& dialog, const wxSize& at_least = wxDefaultSize);
