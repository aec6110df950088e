#include "windows/dialogs/typed_field_focus.h"

#include <utility>

void focus_at_every_showing(wxDialog& dialog, std::function<wxWindow*()> field)
{
    dialog.Bind(wxEVT_SHOW, [&dialog, field = std::move(field)](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        // Once the toolkit has shown the dialog: a control GTK builds of several widgets (a
        // slider with its labels) takes the focus only when it is on the screen.
        dialog.CallAfter([&dialog, field] {
            if (!dialog.IsShown())
                return;
            if (wxWindow* control = field())
                control->SetFocus();
        });
    });
}

wxWindow* first_keyboard_control(wxWindow& within)
{
    for (wxWindow* child : within.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
            continue;
        if (child->CanAcceptFocusFromKeyboard())
            return child;
        if (wxWindow* inside = first_keyboard_control(*child))
            return inside;
    }
    return nullptr;
}
