// The grids' popup menu commands: Delete row, Copy and Paste of the parts and of the stock.
#include "windows/grids/grid_copy_paste.h"
#include "windows/grids/grid_settings.h"
#include "windows/grids/rows/grid_rows.h"
#include "windows/main/main_tolq_window.h"

namespace {

// The row of the last right click when it still exists and holds a filled row.
bool context_row_is_filled(wxGrid& grid, int row, int length, int width)
{
    if (row < 0 || row >= grid.GetNumberRows())
        return false;
    const t_grid_cell_table cells(grid, -1);
    return is_filled_row(cells, row, length, width);
}

}  // namespace

void t_main_tolq_window::on_parts_delete_row(wxCommandEvent&)
{
    const t_part_columns& c = grid_columns().parts_columns;
    if (!context_row_is_filled(*parts_grid, context_row, c.length, c.width))
        return;
    parts_grid->DeleteRows(context_row);
    parts_grid->modified = true;
    discard_results();
    parts_save_button->Enable(true);
}

void t_main_tolq_window::on_stock_delete_row(wxCommandEvent&)
{
    const t_stock_columns& c = grid_columns().stock_columns;
    if (!context_row_is_filled(*stock_grid, context_row, c.length, c.width))
        return;
    stock_grid->DeleteRows(context_row);
    discard_results();
    stock_grid->modified = true;
}

void t_main_tolq_window::on_parts_copy(wxCommandEvent&)
{
    copy_grid_selection(*parts_grid, grid_columns().parts_columns.color);
}

// Pasted rows are a change of the parts like Ctrl+V: without the flag, closing would not
// offer to save them.
void t_main_tolq_window::on_parts_paste(wxCommandEvent&)
{
    paste_parts();
}

void t_main_tolq_window::on_stock_copy(wxCommandEvent&)
{
    copy_grid_selection(*stock_grid, -1);
}

void t_main_tolq_window::on_stock_paste(wxCommandEvent&)
{
    paste_stock();
}
