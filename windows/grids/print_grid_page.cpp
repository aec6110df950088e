#include "windows/grids/print_grid_page.h"

#include <algorithm>
#include <cmath>

#include "windows/grids/rows/grid_print_layout.h"

namespace {

int truncated(float value)
{
    return static_cast<int>(value);
}

// A copy of `font` whose pixel size is `scale` times its own, rounded; a height that would
// round to 0 becomes the scale's integer part (at least 1), so text never vanishes.
wxFont scaled_font(const wxFont& font, float scale)
{
    wxFont scaled(font.IsOk() ? font : *wxNORMAL_FONT);
    const wxSize size = scaled.GetPixelSize();
    int height = static_cast<int>(std::lround(static_cast<float>(size.y) * scale));
    if (height <= 0)
        height = std::max(1, truncated(scale));
    const int width = static_cast<int>(std::lround(static_cast<float>(size.x) * scale));
    scaled.SetPixelSize(wxSize(std::max(0, width), height));
    return scaled;
}

// The attribute the grid draws a cell with (its own, its column's or the default), which the
// toolkit keeps protected; a new reference.
struct t_grid_attr_access : wxGrid {
    static wxGridCellAttr* cell_attr(const wxGrid& grid, int row, int column)
    {
        wxGridCellAttr* (wxGrid::*attr)(int, int) const = &t_grid_attr_access::GetCellAttr;
        return (grid.*attr)(row, column);
    }
};

}  // namespace

void print_grid_page(wxGrid& grid, wxDC& dc, float scale, int content_height, float margin, int first_row,
                     int last_row)
{
    int table_width = grid.GetRowLabelSize();
    for (int c = 0; c < grid.GetNumberCols(); ++c)
        table_width += grid.GetColSize(c);
    const wxSize page = dc.GetSize();
    scale = fitted_print_scale(scale, table_width, content_height, page.x, page.y, margin);

    const wxFont label_font = scaled_font(dc.GetFont(), scale);
    dc.SetFont(label_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const float left = static_cast<float>(grid.GetRowLabelSize()) * scale + margin;

    // Labels and cells advance by the same truncated widths, so the labels stay over their
    // columns however many columns there are.
    int x = truncated(left);
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        const int width = grid.GetColSize(c);
        if (width <= 0)
            continue;
        // A label wider than its column is cut at the column's edge, as on screen.
        const int printed_width = truncated(static_cast<float>(width) * scale);
        dc.SetClippingRegion(x, truncated(margin), printed_width,
                             truncated(static_cast<float>(grid.GetColLabelSize()) * scale));
        dc.DrawText(grid.GetColLabelValue(c), x, truncated(margin));
        dc.DestroyClippingRegion();
        x += printed_width;
    }

    int y = truncated(static_cast<float>(grid.GetColLabelSize()) * scale + margin);
    for (int row = first_row; row <= last_row && row < grid.GetNumberRows(); ++row) {
        if (grid.GetRowSize(row) <= 0)
            continue;  // a hidden row takes no room and prints no label
        // The cell renderers set fonts of their own.
        dc.SetFont(label_font);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(grid.GetRowLabelValue(row), truncated(margin), y);
        int cell_x = truncated(left);
        for (int c = 0; c < grid.GetNumberCols(); ++c) {
            const int width = grid.GetColSize(c);
            if (width <= 0)
                continue;
            const wxRect screen = grid.CellToRect(row, c);
            const wxRect rect(cell_x, y, truncated(static_cast<float>(screen.width) * scale),
                              truncated(static_cast<float>(screen.height) * scale));
            // The renderer draws with a copy of the cell's attribute whose font is scaled: the
            // grid's own attributes (often shared by a whole column) stay untouched. The copy
            // keeps the text inside its cell: overflowing into the next cell would measure the
            // neighbours at screen size.
            const wxGridCellAttrPtr own(t_grid_attr_access::cell_attr(grid, row, c));
            const wxGridCellAttrPtr printed(own->Clone());
            printed->SetFont(scaled_font(own->GetFont(), scale));
            printed->SetOverflow(false);
            const wxGridCellRendererPtr renderer = printed->GetRendererPtr(&grid, row, c);
            if (renderer)
                renderer->Draw(grid, *printed, dc, rect, row, c, false);
            cell_x += truncated(static_cast<float>(width) * scale);
        }
        y += truncated(static_cast<float>(grid.GetRowSize(row)) * scale);
    }
}
