#pragma once
// How the main window reaches the "Manual Draw" shape editor: the editor keeps one contour
// set, which the caller loads (or empties) before the modal run and reads after it. The
// window only talks to the process-wide editor below, so tests can put a scripted one in its
// place.
//
// GUI thread only.
#include "core/contour_set.h"

class t_shape_editor {
public:
    virtual ~t_shape_editor() = default;
    // The contours the next run starts from and the last run left behind.
    virtual t_contour_set& contours() = 0;
    // Shows the editor modally over the main window; true when the user confirmed the drawing.
    virtual bool run_modal() = 0;
};

// The editor in use: by default the "Manual Draw" window (windows/manual_drawings/), created
// on first use as a child of the main window.
t_shape_editor& shape_editor();
// Puts `editor` in place (not owned; null puts the default back) and returns the one before.
t_shape_editor* set_shape_editor(t_shape_editor* editor);
