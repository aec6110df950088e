/*
 * Divides the rows of a grid into printer pages and prints them one by one. The last row with
 * content is found once, in the constructor; GetPageInfo then counts the pages, and HasPage and
 * OnPrintPage refuse every page until it has done so. The division itself is worked out again at
 * each use, so the count and the printed pages agree as long as grid and device context stay the
 * same.
 */
#include "windows/statistics/printout_grid_window.h"

#include <algorithm>

#include "windows/grids/print_grid_page.h"

namespace {

int count_last_content_row(wxGrid& grid)
{
    wxGridTableBase* table = grid.GetTable();
    t_print_cells cells;
    cells.rows = grid.GetNumberRows();
    cells.columns = grid.GetNumberCols();
    cells.is_check_box = [&grid](int row, int column) {
        // GetCellRenderer hands out a counted reference; the smart pointer gives it back when the
        // lambda returns.
        const wxGridCellRendererPtr renderer(grid.GetCellRenderer(row, column));
        return dynamic_cast<wxGridCellBoolRenderer*>(renderer.get()) != nullptr;
    };
    cells.value = [table](int row, int column) {
        return table ? table->GetValue(row, column).utf8_string() : std::string();
    };
    return last_content_row(cells);
}

}  // namespace

t_printout_grid_window::t_printout_grid_window(wxGrid& grid, const wxString& title)
    : wxPrintout(title), grid_(grid), last_row_(count_last_content_row(grid))
{
}

bool t_printout_grid_window::OnBeginDocument(int start_page, int end_page)
{
    return wxPrintout::OnBeginDocument(start_page, end_page);
}

t_print_geometry t_printout_grid_window::geometry(wxDC& dc)
{
    dc.SetFont(grid_.GetLabelFont());
    int width = 0;
    int height = 0;
    dc.GetSize(&width, &height);
    int printer_x = 0;
    int printer_y = 0;
    GetPPIPrinter(&printer_x, &printer_y);
    int screen_x = 0;
    int screen_y = 0;
    GetPPIScreen(&screen_x, &screen_y);
    // Only the vertical resolutions count: 600 dots per inch on the printer and 100 on the screen
    // make a ratio of 6.
    return print_geometry(width, height, printer_y, screen_y, grid_.GetColLabelSize());
}

std::vector<t_print_page> t_printout_grid_window::pages()
{
    wxDC* dc = GetDC();
    if (dc == nullptr || last_row_ < 0)
        return {};
    const t_print_geometry g = geometry(*dc);
    std::vector<int> heights;
    // Rows of height 0 get an entry too, so a position in the list is also the grid's row number.
    for (int row = 0; row <= last_row_; ++row)
        heights.push_back(printed_size(grid_.GetRowSize(row), g.scale));
    return divide_rows_into_pages(heights, g.header_height, g.usable_height);
}

void t_printout_grid_window::GetPageInfo(int* min_page, int* max_page, int* first_page, int* last_page)
{
    int count = 1;
    // Without content page_count_ keeps its 0 although one page is reported, so HasPage(1) still
    // says no.
    if (last_row_ >= 0) {
        page_count_ = static_cast<int>(pages().size());
        count = std::max(page_count_, 1);
    }
    *min_page = 1;
    *max_page = count;
    *first_page = 1;
    *last_page = count;
}

bool t_printout_grid_window::HasPage(int page)
{
    return page >= 1 && page <= page_count_;
}

bool t_printout_grid_window::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (page_count_ == 0 || dc == nullptr)
        return false;
    // The page is looked up in a fresh division; a number beyond its end is refused instead of
    // being used as an index.
    const std::vector<t_print_page> all = pages();
    if (page < 1 || page > static_cast<int>(all.size()))
        return false;
    const t_print_page& rows = all[static_cast<std::size_t>(page - 1)];
    const t_print_geometry g = geometry(*dc);
    print_grid_page(grid_, *dc, g.scale, rows.bottom, static_cast<float>(g.margin), rows.first_row, rows.last_row);
    return true;
}
