#pragma once
// The width a grid column or its row-label column needs for its texts, measured as the grid
// draws its labels.
#include <vector>

#include <wx/grid.h>

// `standard`, or the column's header text in the grid's label font with a margin on each side
// beyond the few pixels the header's border takes, where that is wider.
int header_fitted_width(const wxGrid& grid, int column, int standard);

// `standard`, or the widest row label with the same margins, where that is wider.
int row_label_fitted_width(const wxGrid& grid, int standard);

// Each column's own width: header_fitted_width in the grid's present label texts and font.
std::vector<int> own_column_widths(const wxGrid& grid, int standard);

// After a change of the headers' texts or of the label font: a shown column still at its own
// width from before (`before`, own_column_widths taken then) takes its own width now, as a
// start in the new texts and font gives it; a width the user gave it stays.
void follow_own_widths(wxGrid& grid, const std::vector<int>& before, int standard);
