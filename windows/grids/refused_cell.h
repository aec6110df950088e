#pragma once
// Where a refusal that names a cell of a grid leaves the user: on that cell. The parts and
// stock grids (a size typed or pasted, a row's outline at Start), the vertex table and the
// piece properties all name the cell they refuse; the next key, a typed text, Return or a
// command that works on the cursor's row (the Shape buttons) must act there and not on the
// cell the cursor stood on before, and the user must see which cell that is.
#include <wx/grid.h>

// The grid cursor goes to the cell, which becomes the only selected one and is scrolled into
// view, and the keyboard focus goes to the grid, so that the cursor is drawn. A cell outside
// the grid (the row or column -1 of a refusal that names no cell) leaves the cursor where it
// stands and focuses the grid.
void point_at_cell(wxGrid& grid, int row, int column);

// The same once the grid has done what it was doing: an edit is checked while the grid closes
// its editor on the way to the cell that Return, Tab or a click asked for, and a refusal
// pointed at at once would be left behind by that move.
void point_at_cell_after_edit(wxGrid& grid, int row, int column);
