#pragma once
// A dialog that centres itself over its owner once it is up: a window manager places a newly
// mapped dialog where it likes (openbox at the screen's top left) and may ignore the place asked
// for before the mapping. At a dialog's first showing wxGTK passes it through a size of a few
// pixels (its inside 2 x 1, while it realises the window to learn the window manager's frame)
// before the dialog has its own size again. Centred while that size stood, the dialog would keep
// its top left corner at its owner's centre once full size, and the window manager leaves it
// there; so a dialog up at a size other than the one it was centred for is centred again.
#include <wx/gdicmn.h>
#include <wx/toplevel.h>

class t_centred_once_up {
public:
    // From the dialog's show handler at each showing.
    void shown(wxTopLevelWindow& dialog);
    // From the dialog's size handler (the handler still lets the event on to the sizer).
    void resized(wxTopLevelWindow& dialog);

private:
    void centre(wxTopLevelWindow& dialog);

    wxSize centred_for_ = wxDefaultSize;  // the size it was last centred for while up; none yet
};
