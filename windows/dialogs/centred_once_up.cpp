#include "windows/dialogs/centred_once_up.h"

void t_centred_once_up::shown(wxTopLevelWindow& dialog)
{
    centred_for_ = wxDefaultSize;
    dialog.CallAfter([this, &dialog] {
        if (dialog.IsShown())
            centre(dialog);
    });
}

void t_centred_once_up::resized(wxTopLevelWindow& dialog)
{
    // The move waits until the size event is done: a move from inside it would re-enter the
    // dialog's own handling of GTK's allocation.
    if (dialog.IsShown() && centred_for_ != wxDefaultSize && dialog.GetSize() != centred_for_)
        dialog.CallAfter([this, &dialog] {
            if (dialog.IsShown() && dialog.GetSize() != centred_for_)
                centre(dialog);
        });
}

void t_centred_once_up::centre(wxTopLevelWindow& dialog)
{
    if (dialog.GetParent())
        dialog.CentreOnParent(wxBOTH);
    centred_for_ = dialog.GetSize();
}
