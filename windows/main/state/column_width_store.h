#pragma once
// What the close of the main window stores of a grid's columns for the next start.
#include <vector>

#include "settings/column_settings.h"

// Entry 0 = the row-label width, entry c + 1 = `column_widths[c]` for the count − 1 columns in
// use (the caller passes 0 for a hidden column, which is how the layout records it). The count
// and the entries at or beyond it stay as they were; columns the grid does not have keep
// their stored widths.
void store_column_widths(t_column_widths& list, int row_label_width, const std::vector<int>& column_widths);
