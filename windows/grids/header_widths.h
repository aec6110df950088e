#pragma once
// The width a grid column needs for its header, measured as the grid draws its headers.
#include <wx/grid.h>

// `standard`, or the column's header text in the grid's label font with a margin on each side
// beyond the few pixels the header's border takes, where that is wider.
int header_fitted_width(const wxGrid& grid, int column, int standard);
