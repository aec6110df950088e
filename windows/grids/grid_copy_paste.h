#pragma once
// Copy and paste of any grid's cells through the system clipboard as plain text (the text
// form is in windows/grids/rows/grid_clipboard.h). A clipboard that cannot be opened makes
// both do nothing, without a message.
#include <wx/grid.h>

// Puts the selected cells' text on the clipboard (the empty text when nothing is selected:
// the cursor cell alone is no selection).
void copy_grid_selection(wxGrid& grid);
// Writes the clipboard's text from the cursor cell on; appended rows get "1" in
// `marked_column` (-1: none). Nothing without a cursor cell. Not validated.
void paste_into_grid(wxGrid& grid, int marked_column);
