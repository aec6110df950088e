/*
 * Puts a wxGrid in front of the row functions of grid_rows: a call wraps the grid in a short-lived
 * cell table and hands it on with the stock column map, so the rules for rows stay in those
 * functions. setup_stock_grid has to create the cells before labels or rows are written. Rows
 * enter through load or write, and leave through validation followed by the conversion to a list.
 */
#include "windows/grids/stock_grid.h"

#include "settings/wx/font_conversion.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/grid_settings.h"
#include "windows/grids/rows/grid_rows.h"

namespace {

const t_stock_columns& columns()
{
    return grid_columns().stock_columns;
}

void set_label(wxGrid& grid, int column, const char* text)
{
    // A column the map lacks (-1) or one beyond the grid's last column is skipped.
    if (column >= 0 && column < grid.GetNumberCols())
        grid.SetColLabelValue(column, wxString::FromUTF8(text));
}

}  // namespace

t_grid_cell_table t_stock_grid::table()
{
    return t_grid_cell_table(*this, columns().shape);
}

void t_stock_grid::setup_stock_grid()
{
    SetDefaultColSize(65, false);
    CreateGrid(50, stock_grid_column_count());
    const t_stock_columns& c = columns();
    set_text_column(*this, c.label);
    set_text_column(*this, c.price);
    set_bool_column(*this, c.use_it);
    set_shape_column(*this, c.shape);
    finish_grid_setup(*this, c.use_it, grid_font());
}

void t_stock_grid::set_stock_grid_labels()
{
    const t_stock_columns& c = columns();
    set_label(*this, c.shape, txt_shape);
    set_label(*this, c.length, txt_length);
    set_label(*this, c.width, txt_width);
    set_label(*this, c.quantity, txt_quantity);
    set_label(*this, c.material, txt_material);
    set_label(*this, c.label, txt_label);
    set_label(*this, c.price, txt_price);
    set_label(*this, c.priority, txt_priority);
    set_label(*this, c.use_it, txt_use_it);
}

bool t_stock_grid::validate_stock_grid()
{
    t_grid_cell_table cells = table();
    return validate_stock_rows(cells, columns(), grid_fraction_index());
}

bool t_stock_grid::validate_stock_outlines()
{
    t_grid_cell_table cells = table();
    // The leading :: picks the free function; the bare name would find this member, which takes no
    // arguments.
    return ::validate_stock_outlines(cells, columns());
}

void t_stock_grid::stock_grid_to_list(t_stock_list& list)
{
    stock_rows_to_list(table(), columns(), list);
}

void t_stock_grid::clear_stock_grid()
{
    wxGridUpdateLocker batch(this);
    t_grid_cell_table cells = table();
    clear_stock_rows(cells, columns());
}

void t_stock_grid::write_stock_row(const t_stock_row& stock, int row)
{
    t_grid_cell_table cells = table();
    ::write_stock_row(cells, columns(), stock, row);
}

void t_stock_grid::load_stock_grid(const t_stock_list& list)
{
    wxGridUpdateLocker batch(this);
    t_grid_cell_table cells = table();
    load_stock_rows(cells, columns(), list);
    // The 10 point font is what the stored specification is applied to; an invalid outcome leaves
    // the grid's font alone.
    wxFont font(wxFontInfo(10));
    font_spec_to_wxfont(font, grid_font());
    if (font.IsOk())
        SetDefaultCellFont(font);
    // Row heights depend on texts and font, so they are fitted last; false keeps them from
    // becoming minimum heights.
    AutoSizeRows(false);
}
