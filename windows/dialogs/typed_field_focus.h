#pragma once
// Dialogs that open to be typed into. The toolkit's OK / Cancel row (CreateStdDialogButtonSizer,
// CreateSeparatedButtonSizer) makes OK the default button and gives it the keyboard focus as it
// is built, and a dialog shown again keeps the focus where its last showing left it (a notebook's
// tabs, say). GTK draws the first field's text selected all the same: the user types over a value
// that takes no key, and Return closes the dialog with the value it showed.
#include <functional>

#include <wx/dialog.h>
#include <wx/window.h>

// From now on, each time `dialog` is shown, the control `field` names then (none: nothing) gets
// the keyboard focus. A text field coming into the focus shows its whole text selected, so what
// the user types replaces it, Return confirms it through the dialog's default button (OK) and
// Escape cancels.
void focus_at_every_showing(wxDialog& dialog, std::function<wxWindow*()> field);

// The first control inside `within`, in the order the Tab key runs through them (a static box's
// controls included), that is shown, enabled and takes the keyboard; null when there is none.
wxWindow* first_keyboard_control(wxWindow& within);
