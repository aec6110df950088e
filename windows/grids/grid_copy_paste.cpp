#include "windows/grids/grid_copy_paste.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "windows/grids/grid_cell_table.h"
#include "windows/grids/rows/grid_clipboard.h"

void copy_grid_selection(wxGrid& grid)
{
    const t_grid_cell_table cells(grid, -1, -1);
    const std::string text =
        selected_cells_text(cells, [&grid](int row, int column) { return grid.IsInSelection(row, column); });
    wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    wxTheClipboard->Clear();
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

void paste_into_grid(wxGrid& grid, int marked_column, int shape_column, t_pasted_part_columns part_columns)
{
    wxString text;
    {
        wxClipboardLocker clipboard;
        if (!clipboard)
            return;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
        }
    }
    // One redraw for the whole paste, however many rows it appends.
    wxGridUpdateLocker batch(&grid);
    t_grid_cell_table cells(grid, shape_column, -1);
    paste_text_into_cells(cells, grid.GetGridCursorRow(), grid.GetGridCursorCol(), text.utf8_string(), marked_column,
                          part_columns);
}
