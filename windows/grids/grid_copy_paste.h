#pragma once
// Copy and paste of any grid's cells through the system clipboard as plain text (the text
// form is in windows/grids/rows/grid_clipboard.h). A clipboard that cannot be opened makes
// both do nothing, without a message.
#include <wx/grid.h>

#include "windows/grids/rows/grid_clipboard.h"

// Puts the selected cells' text on the clipboard (the empty text when nothing is selected:
// the cursor cell alone is no selection), and beside it, for this program's pastes, the
// backgrounds of the selected cells of `colour_column` (-1: none), the parts' Color.
void copy_grid_selection(wxGrid& grid, int colour_column);
// Writes the clipboard's text from the cursor cell on; appended rows get "1" in
// `marked_column` (-1: none). A line over a row's two size cells is a new part there: the
// row's shape (in `shape_column`, -1: none) and kept record go, and its Color cell
// (`part_columns.colour`) takes the colour the line was copied with or a new part's (see
// paste_text_into_cells). Nothing without a cursor cell. Not validated.
void paste_into_grid(wxGrid& grid, int marked_column, int shape_column, t_pasted_part_columns part_columns);
