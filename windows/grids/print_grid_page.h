#pragma once
// One printed page of a grid, drawn into any device context (a printer's, a print preview's,
// a memory or SVG context): the column labels across the top, the row labels down the left
// and every cell of the given rows drawn by its own renderer, so that shapes, check marks,
// colours and fonts come out as on screen. No grid lines, label backgrounds or borders.
// Hidden columns (width 0) leave no gap and print no label.
//
// Which rows go on which page is the printout's decision (windows/statistics/
// printout_grid_window.h); this function only draws.
#include <wx/dc.h>
#include <wx/grid.h>

// `dc`: the page; its current font is the label font at screen size, and its size is the
//       page size in device pixels.
// `scale`: device pixels per screen pixel.
// `content_height`: device pixels the page's content needs at `scale` (the printed column
//       label height plus the printed heights of the rows).
// `margin`: the left and top offset, and the room kept free at each edge (device pixels).
// `first_row`, `last_row`: the rows of the page, both printed.
// The drawing shrinks below `scale`, keeping its proportions, when the table is wider than
// the page less two margins or the content is taller than that. The grid is left as it was.
void print_grid_page(wxGrid& grid, wxDC& dc, float scale, int content_height, float margin, int first_row,
                     int last_row);
