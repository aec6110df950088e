// The Shape buttons of the parts and stock toolbars: the shape editor for the grid's cursor
// row, as a click on that row's Shape cell opens it.
#include "windows/main/main_tolq_window.h"

void t_main_tolq_window::on_parts_shape_button(wxCommandEvent&)
{
    const int row = parts_grid->GetGridCursorRow();
    if (row < 0 || row >= parts_grid->GetNumberRows())
        return;
    draw_part_shape(row);
    parts_save_button->Enable(parts_grid->modified);
}

void t_main_tolq_window::on_stock_shape_button(wxCommandEvent&)
{
    const int row = stock_grid->GetGridCursorRow();
    if (row < 0 || row >= stock_grid->GetNumberRows())
        return;
    draw_stock_shape(row);
}
