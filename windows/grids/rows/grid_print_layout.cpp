/*
 * Computes the numbers a grid printout needs, with no state kept between calls. The scale and
 * header height from print_geometry use the same truncation as printed_size, so row heights
 * converted with that scale can be added to the header in divide_rows_into_pages. Shrinking is a
 * separate step: fitted_print_scale takes content height already in printed pixels but scales the
 * table width itself.
 */
#include "windows/grids/rows/grid_print_layout.h"

#include <algorithm>
#include <cctype>

t_print_geometry print_geometry(int page_width, int page_height, int printer_ppi, int screen_ppi,
                                int column_label_height)
{
    t_print_geometry g;
    g.scale = screen_ppi > 0 ? static_cast<float>(printer_ppi) / static_cast<float>(screen_ppi) : 1.0F;
    g.page_width = page_width;
    g.page_height = page_height;
    // Integer division: a page 3350 high gets margin 33 and usable height 3284.
    g.margin = page_height / 100;
    g.usable_height = page_height - 2 * g.margin;
    g.header_height = printed_size(column_label_height, g.scale);
    return g;
}

int printed_size(int screen_size, float scale)
{
    return static_cast<int>(static_cast<float>(screen_size) * scale);
}

std::vector<t_print_page> divide_rows_into_pages(const std::vector<int>& printed_row_heights, int header_height,
                                                 int usable_height)
{
    std::vector<t_print_page> pages;
    const int rows = static_cast<int>(printed_row_heights.size());
    int row = 0;
    while (row < rows) {
        t_print_page page{row, row, header_height};
        int y = header_height;
        for (; row < rows; ++row) {
            const int next = y + printed_row_heights[static_cast<std::size_t>(row)];
            // With header 20, usable height 100 and rows 50, 40, 30, the second row would reach
            // 110, so the pages end at 70 and 90. Without the second condition, an oversized first
            // row would never advance the outer loop.
            if (next > usable_height && y != header_height)
                break;
            y = next;
            page.last_row = row;
        }
        page.bottom = y;
        pages.push_back(page);
    }
    return pages;
}

int last_content_row(const t_print_cells& cells)
{
    for (int row = cells.rows - 1; row >= 0; --row)
        for (int column = 0; column < cells.columns; ++column) {
            if (cells.is_check_box && cells.is_check_box(row, column))
                continue;
            const std::string text = cells.value ? cells.value(row, column) : std::string();
            // An empty text counts as blank, since all_of is true for an empty range.
            const bool blank = std::all_of(text.begin(), text.end(),
                                           [](unsigned char c) { return std::isspace(c) != 0; });
            if (!blank)
                return row;
        }
    return -1;
}

float fitted_print_scale(float scale, int table_width, int content_height, int page_width, int page_height,
                         float margin)
{
    const float room_x = static_cast<float>(page_width) - 2.0F * margin;
    const float room_y = static_cast<float>(page_height) - 2.0F * margin;
    float fx = 1.0F;
    float fy = 1.0F;
    const int scaled_width = static_cast<int>(static_cast<float>(table_width) * scale);
    if (room_x > 0.0F && static_cast<float>(scaled_width) > room_x)
        fx = static_cast<float>(scaled_width) / room_x;
    if (room_y > 0.0F && static_cast<float>(content_height) > room_y)
        fy = static_cast<float>(content_height) / room_y;
    // Both factors start at 1, so the scale never grows. At scale 2, a 600 wide table needs 1200;
    // with room for 1000 the result is about 1.67.
    return scale / std::max(fx, fy);
}
