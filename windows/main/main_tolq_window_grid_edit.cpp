// Editing in the parts and stock grids: the clicks on the Color, Shape, Use it and Mirroring
// cells, the right click's menu, the check of an edited cell, the grids' keys, the colour of
// a part and the hand-off of a row's shape to the shape editor.
#include <wx/colordlg.h>
#include <wx/msgdlg.h>

#include "core/message_sink.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/grid_copy_paste.h"
#include "windows/grids/grid_settings.h"
#include "windows/grids/refused_cell.h"
#include "windows/grids/rows/grid_clipboard.h"
#include "windows/grids/rows/grid_edit.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/shape_editor_seam.h"

namespace {

const t_part_columns& part_columns()
{
    return grid_columns().parts_columns;
}

const t_stock_columns& stock_columns()
{
    return grid_columns().stock_columns;
}

t_grid_cell_table part_cells(t_parts_grid& grid)
{
    return t_grid_cell_table(grid, part_columns().shape);
}

t_grid_cell_table stock_cells(t_stock_grid& grid)
{
    return t_grid_cell_table(grid, stock_columns().shape);
}

// Typed sizes are checked against the rectangular engine's precision (0 without a manager).
double size_precision()
{
    return g_optimization_manager ? g_optimization_manager->technical_parameters.rectangular.precision : 0.0;
}

// What every change of a grid's rows does to the results and to the grid's flag.
void rows_changed(t_main_tolq_window& window, bool& modified)
{
    window.discard_results();
    modified = true;
}

// The end of the edit check both grids share. A refused text: the message, the veto keeps
// the old text, and the cursor comes back to the refused cell once the grid has moved on to
// where the Return, Tab or click that ended the edit sent it. A taken one: a new size over an
// old one drops the row's drawn shape (the grid still holds the old text while it asks), and
// the rows changed. True when the text is taken.
bool take_cell_edit(t_main_tolq_window& window, wxGridEvent& event, wxGrid& grid, bool& modified,
                    t_grid_cell_table cells, bool valid, int length_column, int width_column)
{
    if (!valid) {
        show_message(
            {"Message", invalid_edit_message(event.GetString().utf8_string()), k_message_ok | k_message_centre});
        event.Veto();
        point_at_cell_after_edit(grid, event.GetRow(), event.GetCol());
        return false;
    }
    const int row = event.GetRow();
    const int column = event.GetCol();
    if (edit_drops_shape(length_column, width_column, column, grid.GetCellValue(row, column).utf8_string()))
        cells.set_shape(row, nullptr);
    if (edit_empties_part(cells, length_column, width_column, row, column, event.GetString().utf8_string()))
        cells.set_kept(row, {});
    rows_changed(window, modified);
    event.Skip();
    return true;
}

// Builds the shown sheet's drawing again with its texts, measured on the canvas at the
// current zoom.
void redraw_shown_sheet(t_main_tolq_window& window)
{
    if (!g_sheet_view.shown_rectangular_sheet && !g_sheet_view.shown_nested_sheet)
        return;
    window.rebuild_sheet_drawing();
    window.write_sheet_labels();
    window.sheet_view_canvas->Refresh(false);
}

// The shape editor run for one row: the row's shape goes in, the drawn parts come back into
// the row and the rows below. True when the grid changed or the drawing came back empty
// (the results are then stale); false when the user cancelled the editor or the question.
bool edit_row_shape(wxWindow& parent, wxGrid& grid, t_grid_cell_table cells, const t_drawn_shape_columns& columns,
                    int row)
{
    t_shape_editor& editor = shape_editor();
    t_contour_set& contours = editor.contours();
    const t_part_shape* shape = cells.shape(row);
    const bool reshapes_row = shape != nullptr;
    if (shape)
        contours.load_part_shape(*shape);
    else
        contours.clear();
    if (!editor.run_modal())
        return false;
    if (contours.count() == 0)
        return true;
    build_containment_matrix(contours);
    // Islands in a part's windows are parts too: the question counts what comes out.
    std::vector<t_part_shape> parts = take_drawn_parts(contours);
    if (parts.size() > 1 &&
        wxMessageBox(wxString::FromUTF8(txt_more_than_one_shape_detected), wxString::FromUTF8(txt_info),
                     wxYES_NO, &parent) != wxYES)
        return false;
    const int rows_before = grid.GetNumberRows();
    write_drawn_parts(cells, columns, row, std::move(parts), reshapes_row);
    if (grid.GetNumberRows() != rows_before)
        grid.AutoSizeRows(false);
    return true;
}

enum class t_grid_key { other, copied, paste };

// The keys both grids share: Down on the last row and Ctrl+C (with the colours of
// `colour_column`, -1: none) done here, Ctrl+V told to the caller, which pastes.
t_grid_key handle_grid_key(const wxKeyEvent& event, wxGrid& grid, int use_it_column, int colour_column)
{
    const int key = event.GetKeyCode();
    if (key == WXK_DOWN && grid.GetGridCursorRow() == grid.GetNumberRows() - 1) {
        t_grid_cell_table cells(grid, -1);
        append_marked_row(cells, use_it_column);
        grid.AutoSizeRows(false);
    } else if (key == 'C' && event.ControlDown()) {
        copy_grid_selection(grid, colour_column);
        return t_grid_key::copied;
    } else if (key == 'V' && event.ControlDown()) {
        return t_grid_key::paste;
    }
    return t_grid_key::other;
}

// Every key goes on to the grid but the clipboard keys, which are done here. The grid's own
// copy would replace the text just put on the clipboard (and for a selection of several blocks
// it shows a warning instead). The grid has no paste of its own, and GTK hands a key its cell
// window leaves unhandled on to the grid itself, whose handler is this one: a Ctrl+V passed on
// would paste a second time, at the cell where the check of the first paste left the cursor.
void pass_on_unless_clipboard_key(wxKeyEvent& event, t_grid_key handled)
{
    if (handled == t_grid_key::other)
        event.Skip();
}

}  // namespace

void t_main_tolq_window::on_parts_cell_left_click(wxGridEvent& event)
{
    const t_part_columns& c = part_columns();
    const int row = event.GetRow();
    const int column = event.GetCol();
    if (row >= 0 && column >= 0) {
        if (column == c.color)
            edit_part_colour(*this, row);
        else if (column == c.shape)
            draw_part_shape(row);
        else if (column == c.use_it)
            toggle_part_use_it(row);
        else if (column == c.mirroring)
            toggle_part_mirroring(row);
    }
    parts_save_button->Enable(parts_grid->modified);
    event.Skip();
}

void t_main_tolq_window::on_stock_cell_left_click(wxGridEvent& event)
{
    const t_stock_columns& c = stock_columns();
    const int row = event.GetRow();
    const int column = event.GetCol();
    if (row >= 0 && column >= 0) {
        if (column == c.shape)
            draw_stock_shape(row);
        else if (column == c.use_it)
            toggle_stock_use_it(row);
    }
    event.Skip();
}

void t_main_tolq_window::on_parts_cell_right_click(wxGridEvent& event)
{
    context_row = event.GetRow();
    PopupMenu(parts_menu);
}

void t_main_tolq_window::on_stock_cell_right_click(wxGridEvent& event)
{
    context_row = event.GetRow();
    PopupMenu(stock_menu);
}

void t_main_tolq_window::on_parts_cell_changed(wxGridEvent& event)
{
    const t_part_columns& c = part_columns();
    const bool valid = part_edit_is_valid(c, event.GetCol(), event.GetString().utf8_string(), size_precision());
    if (take_cell_edit(*this, event, *parts_grid, parts_grid->modified, part_cells(*parts_grid), valid, c.length,
                       c.width))
        parts_save_button->Enable(parts_grid->modified);
}

void t_main_tolq_window::on_stock_cell_changed(wxGridEvent& event)
{
    const t_stock_columns& c = stock_columns();
    const bool valid = stock_edit_is_valid(c, event.GetCol(), event.GetString().utf8_string(), size_precision());
    take_cell_edit(*this, event, *stock_grid, stock_grid->modified, stock_cells(*stock_grid), valid, c.length,
                   c.width);
}

void t_main_tolq_window::on_parts_grid_key(wxKeyEvent& event)
{
    const t_grid_key handled = handle_grid_key(event, *parts_grid, part_columns().use_it, part_columns().color);
    if (handled == t_grid_key::paste)
        paste_parts();
    pass_on_unless_clipboard_key(event, handled);
}

void t_main_tolq_window::on_stock_grid_key(wxKeyEvent& event)
{
    const t_grid_key handled = handle_grid_key(event, *stock_grid, stock_columns().use_it, -1);
    if (handled == t_grid_key::paste)
        paste_stock();
    pass_on_unless_clipboard_key(event, handled);
}

// Accept loads the grids again from the lists of the last run and would drop pasted rows: a
// paste discards the results like every other change of the rows.
void t_main_tolq_window::paste_parts()
{
    const t_part_columns& c = part_columns();
    paste_into_grid(*parts_grid, c.use_it, c.shape, {.length = c.length, .width = c.width, .colour = c.color});
    parts_grid->validate_parts_grid();
    discard_results();
    parts_grid->modified = true;
    parts_save_button->Enable(true);
}

// The stock grid's flag stays as it was: the automatic stock saving reads it.
void t_main_tolq_window::paste_stock()
{
    const t_stock_columns& c = stock_columns();
    paste_into_grid(*stock_grid, c.use_it, c.shape, {.length = c.length, .width = c.width});
    stock_grid->validate_stock_grid();
    discard_results();
}

void t_main_tolq_window::toggle_part_use_it(int row)
{
    t_grid_cell_table cells = part_cells(*parts_grid);
    toggle_use_it_row(cells, row, part_columns().use_it);
    rows_changed(*this, parts_grid->modified);
}

void t_main_tolq_window::toggle_part_mirroring(int row)
{
    t_grid_cell_table cells = part_cells(*parts_grid);
    toggle_truth_cell(cells, row, part_columns().mirroring);
    rows_changed(*this, parts_grid->modified);
}

void t_main_tolq_window::toggle_stock_use_it(int row)
{
    t_grid_cell_table cells = stock_cells(*stock_grid);
    toggle_use_it_row(cells, row, stock_columns().use_it);
    stock_grid->ForceRefresh();
    rows_changed(*this, stock_grid->modified);
}

void t_main_tolq_window::draw_part_shape(int row)
{
    const t_part_columns& c = part_columns();
    if (edit_row_shape(*this, *parts_grid, part_cells(*parts_grid), {c.length, c.width, c.quantity, c.use_it}, row))
        rows_changed(*this, parts_grid->modified);
}

void t_main_tolq_window::draw_stock_shape(int row)
{
    const t_stock_columns& c = stock_columns();
    if (edit_row_shape(*this, *stock_grid, stock_cells(*stock_grid), {c.length, c.width, c.quantity, c.use_it}, row))
        rows_changed(*this, stock_grid->modified);
}

void edit_part_colour(t_main_tolq_window& window, int row)
{
    const t_part_columns& c = part_columns();
    t_parts_grid& grid = *window.parts_grid;
    if (c.color < 0)
        return;
    wxColourData data;
    data.SetColour(grid.GetCellBackgroundColour(row, c.color));
    wxColourDialog dialog(&window, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = dialog.GetColourData().GetColour();
    t_grid_cell_table cells = part_cells(grid);
    cells.set_background(row, c.color, colour_to_int(chosen));
    grid.RefreshBlock(row, c.color, row, c.color);
    // The pieces carry the index of their part in the parts list, which counts filled rows only.
    if (g_optimization_manager)
        recolour_placed_parts(g_optimization_manager->true_shape_results, g_optimization_manager->rectangular_results,
                              part_index_of_row(cells, c, row), colour_to_int(chosen));
    redraw_shown_sheet(window);
    grid.modified = true;
}
