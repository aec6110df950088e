/*
 * Joins the parts grid to the row logic: each operation wraps the grid in a short-lived cell table
 * and passes it on with the column positions from the settings. Setup has to run first, because it
 * creates the rows and columns the others work on. Changes of many rows are drawn in one go, and
 * marking colours ends with a refresh. Results come from the global manager, without which nothing
 * is marked.
 */
#include "windows/grids/parts_grid.h"

#include "optimizer/optimization_manager.h"
#include "settings/wx/font_conversion.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/grid_settings.h"
#include "windows/grids/rows/grid_rows.h"

namespace {

const t_part_columns& columns()
{
    return grid_columns().parts_columns;
}

void set_label(wxGrid& grid, int column, const char* text)
{
    // A position of -1 or one beyond the grid's last column is passed over, so a layout may lack
    // some of the columns.
    if (column >= 0 && column < grid.GetNumberCols())
        grid.SetColLabelValue(column, wxString::FromUTF8(text));
}

}  // namespace

t_grid_cell_table t_parts_grid::table()
{
    // Made afresh for each use, so it follows the Shape column's present position; it holds no
    // cell data of its own.
    return t_grid_cell_table(*this, columns().shape);
}

void t_parts_grid::setup_parts_grid()
{
    // Comes first because the variant changes the window's font, which finish_grid_setup reads
    // later.
    SetWindowVariant(wxWINDOW_VARIANT_LARGE);
    SetDefaultColSize(65, false);
    // The column attributes below need the table this creates, and finish_grid_setup needs its
    // rows.
    CreateGrid(50, parts_grid_column_count());
    const t_part_columns& c = columns();
    set_text_column(*this, c.label);
    set_text_column(*this, c.customer);
    set_bool_column(*this, c.mirroring);
    set_bool_column(*this, c.use_it);
    if (c.color >= 0) {
        auto* attribute = new wxGridCellAttr;
        // The cell shows its colour as background, so typing into it is blocked.
        attribute->SetReadOnly(true);
        SetColAttr(c.color, attribute);
    }
    set_shape_column(*this, c.shape);
    finish_grid_setup(*this, c.use_it, grid_font());
}

void t_parts_grid::set_parts_grid_labels()
{
    const t_part_columns& c = columns();
    set_label(*this, c.shape, txt_shape);
    set_label(*this, c.length, txt_length);
    set_label(*this, c.width, txt_width);
    set_label(*this, c.quantity, txt_quantity);
    set_label(*this, c.material, txt_material);
    set_label(*this, c.rotation, txt_rotation_step);
    set_label(*this, c.mirroring, txt_mirroring);
    set_label(*this, c.label, txt_label);
    set_label(*this, c.customer, txt_customer);
    set_label(*this, c.color, txt_color);
    set_label(*this, c.use_it, txt_use_it);
}

bool t_parts_grid::validate_parts_grid()
{
    t_grid_cell_table cells = table();
    return validate_parts_rows(cells, columns(), grid_fraction_index());
}

bool t_parts_grid::validate_parts_outlines()
{
    t_grid_cell_table cells = table();
    // The leading :: is needed: inside the class the plain name finds the method, which hides the
    // free function with the row logic. The same holds for write_part_row and add_part_row.
    return ::validate_parts_outlines(cells, columns());
}

void t_parts_grid::parts_grid_to_list(t_parts_list& list)
{
    parts_rows_to_list(table(), columns(), list);
}

void t_parts_grid::grey_unused_parts()
{
    t_grid_cell_table cells = table();
    grey_unused_parts_rows(cells, columns());
    // Setting a cell's text colour does not repaint it, so the grid is redrawn here.
    ForceRefresh();
}

void t_parts_grid::mark_unplaced_parts()
{
    if (!g_optimization_manager)
        return;
    t_grid_cell_table cells = table();
    mark_unplaced_parts_rows(cells, columns(), g_optimization_manager->true_shape_results,
                             g_optimization_manager->rectangular_results);
    ForceRefresh();
}

void t_parts_grid::mark_unplaced_parts_of_loaded_results()
{
    if (!g_optimization_manager)
        return;
    const t_optimization_manager& manager = *g_optimization_manager;
    // When the results place all parts in use, the rows keep the colours they have.
    if (results_leave_parts_unplaced(manager.parts, manager.true_shape_results, manager.rectangular_results))
        mark_unplaced_parts();
}

void t_parts_grid::clear_parts_grid()
{
    wxGridUpdateLocker batch(this);
    t_grid_cell_table cells = table();
    clear_parts_rows(cells, columns());
}

void t_parts_grid::write_part_row(const t_part_row& part, int row)
{
    t_grid_cell_table cells = table();
    ::write_part_row(cells, columns(), part, row);
}

void t_parts_grid::load_parts_grid(const t_parts_list& list)
{
    wxGridUpdateLocker batch(this);
    t_grid_cell_table cells = table();
    load_parts_rows(cells, columns(), list);
    // Starts from a 10-point font, not the grid's own as in finish_grid_setup, and changes the
    // cells' font but not the labels'.
    wxFont font(wxFontInfo(10));
    font_spec_to_wxfont(font, grid_font());
    if (font.IsOk())
        SetDefaultCellFont(font);
    // Last, so the heights fit both the loaded texts and the font just set.
    AutoSizeRows(false);
}

int t_parts_grid::add_part_row(const t_part_row& part)
{
    t_grid_cell_table cells = table();
    return ::add_part_row(cells, columns(), part);
}
