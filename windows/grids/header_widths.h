#pragma once
// The width a grid column or its row-label column needs for its texts, measured as the grid
// draws its labels.
#include <wx/grid.h>

// `standard`, or the column's header text in the grid's label font with a margin on each side
// beyond the few pixels the header's border takes, where that is wider.
int header_fitted_width(const wxGrid& grid, int column, int standard);

// `standard`, or the widest row label with the same margins, where that is wider.
int row_label_fitted_width(const wxGrid& grid, int standard);
