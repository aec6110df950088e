#pragma once
// The two ends of every Print and Preview command of layouts (the result sheets, the shape
// editor's drawing): the system's print dialog and printer, and the preview frame.
#include <wx/print.h>
#include <wx/window.h>

// Prints through the system's print dialog with settings made for this one print. False only
// when printing failed; a cancelled dialog is no failure.
bool print_with_dialog(wxWindow* parent, wxPrintout& printout);

// Shows `shown` in a frame "Print Preview" over `parent` (600 × 650, centred, floating on its
// parent); `for_printing` serves the frame's Print button. The whole application waits until
// the frame is closed. Takes both printouts (they go with the preview, which the frame owns).
// False, with "Error!" in the error log and both printouts deleted, when the toolkit cannot
// make the preview.
bool show_print_preview(wxWindow* parent, wxPrintout* shown, wxPrintout* for_printing);
