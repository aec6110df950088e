/*
 * Raises column widths to the shown minimum, remembers the widths of hidden columns by column
 * number until they are shown again, and finds the leftmost shown column.
 */
#include "windows/grids/rows/column_widths.h"

#include <algorithm>

int shown_column_width(int width)
{
    return std::max(width, k_minimum_column_width);
}

void t_hidden_column_widths::hide(int column, int width)
{
    widths_.emplace(column, width);  // a second hiding keeps the first width
}

int t_hidden_column_widths::show(int column)
{
    const auto found = widths_.find(column);
    if (found == widths_.end())
        return k_minimum_column_width;
    // A remembered 12 comes back as 30, a remembered 80 as 80.
    const int width = shown_column_width(found->second);
    widths_.erase(found);
    return width;
}

int first_shown_column(const std::vector<int>& widths)
{
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (widths[c] > 0)
            return static_cast<int>(c);
    return -1;
}
