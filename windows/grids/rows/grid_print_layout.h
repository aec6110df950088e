#pragma once
// The arithmetic of a grid printout, without the toolkit: the scale from screen to printer
// pixels, the margin, which rows have content, how the rows fall onto pages and how much a
// page's drawing must shrink to fit. The printout (windows/statistics/printout_grid_window.h)
// and the page drawing (windows/grids/print_grid_page.h) read the grid and the device context
// and leave every decision to these functions, so that counting pages and printing them can
// never disagree.
//
// Units: "screen" sizes are the grid's own pixels; "printed" sizes are device pixels of the
// page (screen size × scale, truncated).
#include <functional>
#include <string>
#include <vector>

// The page geometry a printout works with on one device context.
struct t_print_geometry {
    float scale = 1.0F;      // printer pixels per screen pixel
    int margin = 0;          // left and top offset, and the room kept free at each edge
    int page_width = 0;
    int page_height = 0;
    int usable_height = 0;   // page height less two margins
    int header_height = 0;   // the column labels, printed
};

// `printer_ppi` and `screen_ppi` are the vertical resolutions (pixels per inch). The margin is
// one hundredth of the page height, truncated to whole pixels, so that page counting and page
// printing use the same value. A screen resolution of 0 or less gives scale 1.
t_print_geometry print_geometry(int page_width, int page_height, int printer_ppi, int screen_ppi,
                                int column_label_height);

// A screen size at the printout's scale, truncated (a hidden row of height 0 stays 0).
int printed_size(int screen_size, float scale);

// One page of rows: first and last row (both printed) and the page bottom, the header plus
// the printed heights of its rows.
struct t_print_page {
    int first_row = 0;
    int last_row = 0;
    int bottom = 0;
};

// Rows 0 to `printed_row_heights.size() - 1` in order, below the header on every page: a row
// goes on the current page while the page bottom stays within the usable height; a row that
// does not fit opens the next page, unless it is the first row of its page (or only rows of
// height 0 come before it), in which case it fills that page alone however tall it is. No
// rows give no pages.
std::vector<t_print_page> divide_rows_into_pages(const std::vector<int>& printed_row_heights, int header_height,
                                                 int usable_height);

// The cells of a grid as the printout sees them. `is_check_box(row, column)`: the cell is
// drawn as a check box (its value never counts as content); `value(row, column)`: the cell's
// text.
struct t_print_cells {
    int rows = 0;
    int columns = 0;
    std::function<bool(int, int)> is_check_box;
    std::function<std::string(int, int)> value;
};

// The last row with content: a cell that is not a check box and whose value is not empty once
// trailing white space is removed. -1 when no row has content (nothing is printed then).
int last_content_row(const t_print_cells& cells);

// The scale at which a page is drawn: `scale` divided by the larger of the two fit factors,
// so that the whole table width (screen pixels, row labels included) and the page's content
// height (printed pixels) fit the page less two margins, proportions kept. A table that
// fits both ways keeps `scale`.
float fitted_print_scale(float scale, int table_width, int content_height, int page_width, int page_height,
                         float margin);
