/*
 * Moves grid cells to and from the system clipboard in two forms: plain text for any program, and
 * a private record of colours for this one. Copying gathers both from the selection before it
 * opens the clipboard, then hands them over as one composite object. Pasting reads what is there,
 * closes the clipboard and leaves the writing to paste_text_into_cells.
 */
#include "windows/grids/grid_copy_paste.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "windows/grids/grid_cell_table.h"
#include "windows/grids/rows/grid_clipboard.h"

namespace {

// The program's own record beside the text: the colours of the copied Color cells, which
// another program reading the text never sees.
wxDataFormat line_colours_format()
{
    // Copy and paste both take the format from here, as a record is found only under the very name
    // it was stored with.
    return wxDataFormat("application/x-velmora-grid-line-colours");
}

}  // namespace

void copy_grid_selection(wxGrid& grid, int colour_column)
{
    // No Shape column is needed, as just texts and backgrounds are read.
    const t_grid_cell_table cells(grid, -1);
    const auto selected = [&grid](int row, int column) { return grid.IsInSelection(row, column); };
    const std::string text = selected_cells_text(cells, selected);
    const std::vector<t_line_colour> colours = selected_cells_colours(cells, selected, colour_column);
    wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    wxTheClipboard->Clear();
    auto* data = new wxDataObjectComposite;
    // True makes the text the preferred format of the composite.
    data->Add(new wxTextDataObject(wxString::FromUTF8(text)), true);
    if (!colours.empty()) {
        const std::string record = line_colours_text(colours);
        auto* carried = new wxCustomDataObject(line_colours_format());
        carried->SetData(record.size(), record.data());
        data->Add(carried);
    }
    // The clipboard takes ownership of the composite, and the composite of its parts, so none is
    // deleted here.
    wxTheClipboard->SetData(data);
}

void paste_into_grid(wxGrid& grid, int marked_column, int shape_column, t_pasted_part_columns part_columns)
{
    wxString text;
    std::vector<t_line_colour> colours;
    {
        // The inner block closes the clipboard before the grid is changed, so other programs are
        // not kept waiting during a long paste.
        wxClipboardLocker clipboard;
        if (!clipboard)
            return;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
        }
        if (part_columns.colour >= 0 && wxTheClipboard->IsSupported(line_colours_format())) {
            wxCustomDataObject carried(line_colours_format());
            if (wxTheClipboard->GetData(carried))
                colours = line_colours_of(
                    std::string_view(static_cast<const char*>(carried.GetData()), carried.GetSize()));
        }
    }
    // One redraw for the whole paste, however many rows it appends.
    wxGridUpdateLocker batch(&grid);
    t_grid_cell_table cells(grid, shape_column);
    paste_text_into_cells(cells, grid.GetGridCursorRow(), grid.GetGridCursorCol(), text.utf8_string(), marked_column,
                          part_columns, colours);
}
