/*
 * Gives the toolkit-free row logic its view of a wxGrid and prepares the columns and fonts of such
 * a grid. Texts go through the grid's table as UTF-8, while colours, the part's shape and its kept
 * record live in cell attributes. Shape and kept record share one renderer in the Shape cell, so
 * writing either builds a new renderer that carries the other over. Column attributes are the
 * fallback for cells that have no setting of their own.
 */
#include "windows/grids/grid_cell_table.h"

#include <wx/settings.h>

#include "settings/wx/font_conversion.h"
#include "windows/grids/refused_cell.h"
#include "windows/grids/rows/column_widths.h"
#include "windows/grids/shape_cell_renderer.h"

int32_t colour_to_int(const wxColour& colour)
{
    // Red is the low byte: (255, 128, 0) gives 255 + 256 * 128 = 33023, or 0x0080FF. Alpha is
    // dropped.
    return colour.Red() + 256 * colour.Green() + 65536 * colour.Blue();
}

wxColour int_to_colour(int32_t colour)
{
    // The reverse of colour_to_int: 33023 gives red 255, green 128 and blue 0. The masks ignore
    // the top byte.
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

namespace {

// Changes a cell's own attribute through a copy set in its place. The grid keeps the merged
// attribute of the cell read last in a one-entry cache, and its SetCell...() setters change
// the cached attribute when there is one: after a read of the same cell (its background, its
// renderer) they would change that merged copy and leave the cell as it was.
template <typename t_change>
void change_cell_attr(wxGrid& grid, int row, int column, t_change change)
{
    wxGridTableBase* table = grid.GetTable();
    // Asks for the cell's own attribute alone. The merged one would copy the column's settings
    // into the cell, where later changes to the column could not reach them.
    wxGridCellAttr* own = table ? table->GetAttr(row, column, wxGridCellAttr::Cell) : nullptr;
    // The clone keeps the cell's other settings, so a new background leaves a Shape cell's
    // renderer in place. GetAttr handed over a reference, which is released once the copy exists.
    wxGridCellAttr* attr = own ? own->Clone() : new wxGridCellAttr;
    if (own)
        own->DecRef();
    change(*attr);
    grid.SetAttr(row, column, attr);  // takes the reference; clears the cache
}

}  // namespace

std::string t_grid_cell_table::cell(int row, int column) const
{
    return grid_.GetCellValue(row, column).utf8_string();
}

void t_grid_cell_table::set_cell(int row, int column, const std::string& text)
{
    grid_.SetCellValue(row, column, wxString::FromUTF8(text));
}

int32_t t_grid_cell_table::background(int row, int column) const
{
    return colour_to_int(grid_.GetCellBackgroundColour(row, column));
}

void t_grid_cell_table::set_background(int row, int column, int32_t colour)
{
    change_cell_attr(grid_, row, column,
                     [&](wxGridCellAttr& attr) { attr.SetBackgroundColour(int_to_colour(colour)); });
}

namespace {

// The Shape cell's own renderer, or null (a cell with the column's renderer holds nothing).
// The cell's attribute keeps its own reference: what the renderer holds outlives the call.
const MyGridCellRenderer* shape_renderer(wxGrid& grid, int row, int column)
{
    // The grid returns the renderer with a reference added for the caller, so each path has to
    // give it back; the cast does not touch the count.
    wxGridCellRenderer* renderer = grid.GetCellRenderer(row, column);
    const auto* own = dynamic_cast<MyGridCellRenderer*>(renderer);
    renderer->DecRef();
    return own;
}

}  // namespace

const t_part_shape* t_grid_cell_table::shape(int row) const
{
    if (shape_column_ < 0)
        return nullptr;
    // The pointer is borrowed from the cell's renderer. It must not be kept across set_shape or
    // set_kept on the same row, as both replace that renderer.
    const MyGridCellRenderer* renderer = shape_renderer(grid_, row, shape_column_);
    return renderer ? renderer->shape() : nullptr;
}

void t_grid_cell_table::set_shape(int row, std::unique_ptr<t_part_shape> shape)
{
    if (shape_column_ < 0)
        return;
    // Read before the change, because the new renderer replaces the old one together with its kept
    // record. A null shape therefore clears the shape and leaves the record.
    t_kept_row kept = this->kept(row);
    change_cell_attr(grid_, row, shape_column_, [&](wxGridCellAttr& attr) {
        // Both values are moved out, which is sound because change_cell_attr calls the change
        // exactly once.
        attr.SetRenderer(new MyGridCellRenderer(std::move(shape), std::move(kept)));
    });
}

t_kept_row t_grid_cell_table::kept(int row) const
{
    if (shape_column_ < 0)
        return {};
    const MyGridCellRenderer* renderer = shape_renderer(grid_, row, shape_column_);
    return renderer ? renderer->kept() : t_kept_row{};
}

void t_grid_cell_table::set_kept(int row, t_kept_row kept)
{
    if (shape_column_ < 0)
        return;
    const t_part_shape* held = shape(row);
    // A real copy, not the borrowed pointer: the held shape belongs to the renderer that is about
    // to be replaced.
    std::unique_ptr<t_part_shape> shape = held ? std::make_unique<t_part_shape>(*held) : nullptr;
    change_cell_attr(grid_, row, shape_column_, [&](wxGridCellAttr& attr) {
        attr.SetRenderer(new MyGridCellRenderer(std::move(shape), std::move(kept)));
    });
}

void t_grid_cell_table::set_row_colour(int row, t_row_colour colour, int except_column)
{
    // Colours other than red and grey fall to the normal text colour, so this also takes an
    // earlier mark off a row.
    const wxColour text = colour == t_row_colour::red    ? wxColour(255, 0, 0)
                          : colour == t_row_colour::grey ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    for (int column = 0; column < grid_.GetNumberCols(); ++column)
        if (column != except_column)
            grid_.SetCellTextColour(row, column, text);
}

void t_grid_cell_table::point_at(int row, int column)
{
    point_at_cell(grid_, row, column);
}

void set_bool_column(wxGrid& grid, int column)
{
    if (column < 0)
        return;
    // SetColAttr takes over the reference from new, so nothing is released here.
    auto* attribute = new wxGridCellAttr;
    attribute->SetEditor(new wxGridCellBoolEditor);
    attribute->SetRenderer(new wxGridCellBoolRenderer);
    // Read-only stops the grid from opening the editor; code can still set the value, as
    // finish_grid_setup does with "1".
    attribute->SetReadOnly(true);
    grid.SetColAttr(column, attribute);
}

void set_text_column(wxGrid& grid, int column)
{
    if (column < 0)
        return;
    auto* attribute = new wxGridCellAttr;
    attribute->SetEditor(new wxGridCellTextEditor(0));
    grid.SetColAttr(column, attribute);
}

void set_shape_column(wxGrid& grid, int column)
{
    if (column < 0)
        return;
    auto* attribute = new wxGridCellAttr;
    // One renderer for the whole column, with neither shape nor record. A cell that needs them
    // gets its own from set_shape or set_kept, so this shared one is never changed.
    attribute->SetRenderer(new MyGridCellRenderer());
    attribute->SetReadOnly(true);
    grid.SetColAttr(column, attribute);
}

// Needs the grid's rows and columns to exist already. Rows appended later do not get their "1"
// from here.
void finish_grid_setup(wxGrid& grid, int use_it_column, const t_font_spec& grid_font)
{
    grid.DisableDragColMove();
    grid.DisableDragGridSize();
    if (use_it_column >= 0)
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            grid.SetCellValue(row, use_it_column, "1");
    grid.SetRowLabelSize(35);
    grid.SetColMinimalAcceptableWidth(k_minimum_column_width);
    grid.SetRowMinimalAcceptableHeight(20);
    wxFont font = grid.GetFont();
    font_spec_to_wxfont(font, grid_font);
    if (font.IsOk()) {
        grid.SetLabelFont(font);
        grid.SetDefaultCellFont(font);
    }
    // Comes after the fonts, since the heights are measured with them. False keeps the fitted
    // heights from becoming the rows' minimum, so the user can still make a row lower.
    grid.AutoSizeRows(false);
}
