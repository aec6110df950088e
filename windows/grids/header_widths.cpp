#include "windows/grids/header_widths.h"

#include <algorithm>

#include <wx/tokenzr.h>

int header_fitted_width(const wxGrid& grid, int column, int standard)
{
    const wxFont font = grid.GetLabelFont();
    const int margins = 2 * grid.FromDIP(6);
    int widest = 0;
    wxStringTokenizer lines(grid.GetColLabelValue(column), "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        int width = 0;
        int height = 0;
        grid.GetTextExtent(lines.GetNextToken(), &width, &height, nullptr, nullptr, &font);
        widest = std::max(widest, width);
    }
    return std::max(standard, widest + margins);
}
