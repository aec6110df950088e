#include "windows/grids/refused_cell.h"

void point_at_cell(wxGrid& grid, int row, int column)
{
    if (row >= 0 && column >= 0 && row < grid.GetNumberRows() && column < grid.GetNumberCols()) {
        grid.SetGridCursor(row, column);
        grid.SelectBlock(row, column, row, column, false);
        grid.MakeCellVisible(row, column);
    }
    grid.SetFocus();
}

void point_at_cell_after_edit(wxGrid& grid, int row, int column)
{
    // The call is queued on the grid itself: it goes with the grid should the grid go first.
    grid.CallAfter([&grid, row, column] { point_at_cell(grid, row, column); });
}
