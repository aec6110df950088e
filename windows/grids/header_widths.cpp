/*
 * Measures label texts in the grid's label font and turns them into column widths. For a change of
 * texts or font, call own_column_widths before it and follow_own_widths after it, with the same
 * standard, or untouched columns will not be recognised.
 */
#include "windows/grids/header_widths.h"

#include <algorithm>

#include <wx/tokenzr.h>

namespace {

// The widest line of `label` in the grid's label font, with the margins on both sides.
int label_width(const wxGrid& grid, const wxString& label)
{
    const wxFont font = grid.GetLabelFont();
    int widest = 0;
    wxStringTokenizer lines(label, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        int width = 0;
        int height = 0;
        grid.GetTextExtent(lines.GetNextToken(), &width, &height, nullptr, nullptr, &font);
        widest = std::max(widest, width);
    }
    // At normal scaling the margins add 12 pixels: a 60-pixel text needs 72 and beats a standard
    // of 65, while a 50-pixel text needs 62 and leaves 65.
    return widest + 2 * grid.FromDIP(6);
}

}  // namespace

int header_fitted_width(const wxGrid& grid, int column, int standard)
{
    return std::max(standard, label_width(grid, grid.GetColLabelValue(column)));
}

int row_label_fitted_width(const wxGrid& grid, int standard)
{
    int widest = standard;
    for (int row = 0; row < grid.GetNumberRows(); ++row)
        widest = std::max(widest, label_width(grid, grid.GetRowLabelValue(row)));
    return widest;
}

std::vector<int> own_column_widths(const wxGrid& grid, int standard)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.GetNumberCols(); ++c)
        widths.push_back(header_fitted_width(grid, c, standard));
    return widths;
}

void follow_own_widths(wxGrid& grid, const std::vector<int>& before, int standard)
{
    for (int c = 0; c < grid.GetNumberCols() && c < static_cast<int>(before.size()); ++c)
        if (grid.IsColShown(c) && grid.GetColSize(c) == before[static_cast<std::size_t>(c)])
            grid.SetColSize(c, header_fitted_width(grid, c, standard));
}
