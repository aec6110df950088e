/*
 * Copies a grid's current widths into its stored list, within the list's count and capacity.
 */
#include "windows/main/state/column_width_store.h"

#include <algorithm>

void store_column_widths(t_column_widths& list, int row_label_width, const std::vector<int>& column_widths)
{
    const int count = std::min(list.count, list.capacity());
    if (count <= 0)
        return;
    list.entries[0] = row_label_width;
    // Count 4 with six widths fills entries 1 to 3.
    const int columns = std::min(count - 1, static_cast<int>(column_widths.size()));
    for (int c = 0; c < columns; ++c)
        list.entries[static_cast<std::size_t>(c) + 1] = column_widths[static_cast<std::size_t>(c)];
}
