// The grid printout drawn into a memory device context of a fixed page size and resolution:
// the pages counted, which rows each page prints (every cell is drawn by a renderer that
// records where), hidden columns, the rows that never print, and a printed page of the sample
// parts list as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include "tests/gui/gui_test_support.h"
#include "tests/windows/main/main_window_fixture.h"
#include "windows/statistics/printout_grid_window.h"

namespace {

struct t_drawn_cell {
    int row;
    int column;
    wxRect rect;
};

// Every cell the renderer draws, in the order drawn.
using t_drawn_cells = std::vector<t_drawn_cell>;

class recording_renderer : public wxGridCellStringRenderer {
public:
    explicit recording_renderer(std::shared_ptr<t_drawn_cells> drawn) : drawn_(std::move(drawn)) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
        drawn_->push_back({row, col, rect});
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, selected);
    }
    wxGridCellRenderer* Clone() const override { return new recording_renderer(drawn_); }

private:
    std::shared_ptr<t_drawn_cells> drawn_;
};

class recording_bool_renderer : public wxGridCellBoolRenderer {
public:
    explicit recording_bool_renderer(std::shared_ptr<t_drawn_cells> drawn) : drawn_(std::move(drawn)) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
        drawn_->push_back({row, col, rect});
        wxGridCellBoolRenderer::Draw(grid, attr, dc, rect, row, col, selected);
    }
    wxGridCellRenderer* Clone() const override { return new recording_bool_renderer(drawn_); }

private:
    std::shared_ptr<t_drawn_cells> drawn_;
};

// A grid of `rows` rows: row labels 40, column labels and rows 20 pixels high, three text
// columns of 60 and a check-box column (3) of 40, every renderer recording.
class grid_printout : public testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "grid printout", wxPoint(20, 20), wxSize(600, 400));
        grid_ = new wxGrid(frame_, wxID_ANY);
        grid_->CreateGrid(120, 4);
        grid_->SetRowLabelSize(40);
        grid_->SetColLabelSize(20);
        grid_->SetColMinimalAcceptableWidth(1);
        grid_->SetRowMinimalAcceptableHeight(1);
        for (int row = 0; row < grid_->GetNumberRows(); ++row)
            grid_->SetRowSize(row, 20);
        for (int column = 0; column < 3; ++column) {
            grid_->SetColSize(column, 60);
            auto* attr = new wxGridCellAttr;
            attr->SetRenderer(new recording_renderer(drawn_shared_));
            grid_->SetColAttr(column, attr);
        }
        grid_->SetColSize(3, 40);
        auto* attr = new wxGridCellAttr;
        attr->SetRenderer(new recording_bool_renderer(drawn_shared_));
        grid_->SetColAttr(3, attr);
        for (int row = 0; row < grid_->GetNumberRows(); ++row)
            grid_->SetCellValue(row, 3, "1");  // check boxes never make a row print
        // Not shown: only the printout draws, so every recorded cell is a printed one.
    }
    void TearDown() override { frame_->Destroy(); }

    void fill_rows(int count)
    {
        for (int row = 0; row < count; ++row)
            grid_->SetCellValue(row, row % 3, wxString::Format("%d", 100 + row));
    }

    // A page of 2100 × 3000 pixels at 600 dpi, printed from a 96 dpi screen: scale 6.25.
    void attach(t_printout_grid_window& printout)
    {
        gui_test::attach_printer_page(printout, dc_, page_.GetSize(), 600);
    }

    // The pages the printout reports, each printed; the rows drawn on each page, in order.
    std::vector<std::vector<int>> print_all(t_printout_grid_window& printout)
    {
        int min_page = 0;
        int max_page = 0;
        int first = 0;
        int last = 0;
        printout.GetPageInfo(&min_page, &max_page, &first, &last);
        EXPECT_EQ(min_page, 1);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, max_page);
        std::vector<std::vector<int>> pages;
        for (int page = min_page; page <= max_page && printout.HasPage(page); ++page) {
            drawn_.clear();
            EXPECT_TRUE(printout.OnPrintPage(page));
            std::vector<int> rows;
            for (const t_drawn_cell& cell : drawn_)
                if (rows.empty() || rows.back() != cell.row)
                    rows.push_back(cell.row);
            pages.push_back(rows);
        }
        EXPECT_EQ(static_cast<int>(pages.size()), printout.page_count()) << "pages reported = pages printed";
        EXPECT_FALSE(printout.HasPage(printout.page_count() + 1));
        EXPECT_FALSE(printout.HasPage(0));
        return pages;
    }

    wxFrame* frame_ = nullptr;
    wxGrid* grid_ = nullptr;
    // Shared with the renderers, which the grid may keep a little longer than the test.
    std::shared_ptr<t_drawn_cells> drawn_shared_ = std::make_shared<t_drawn_cells>();
    t_drawn_cells& drawn_ = *drawn_shared_;
    wxBitmap page_{2100, 3000};
    wxMemoryDC dc_{page_};
};

std::vector<int> row_range(int first, int last)
{
    std::vector<int> rows;
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    return rows;
}

}  // namespace

TEST_F(grid_printout, hundred_rows_of_20_pixels_fill_five_pages_of_22_rows_and_12_rows)
{
    fill_rows(100);
    t_printout_grid_window printout(*grid_, "PIECES");
    EXPECT_EQ(printout.last_row(), 99) << "the 20 rows below only hold check boxes";
    attach(printout);
    const std::vector<std::vector<int>> pages = print_all(printout);
    ASSERT_EQ(pages.size(), 5u);
    std::vector<int> all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].size(), p < 4 ? 22u : 12u) << "page " << p + 1;
        all.insert(all.end(), pages[p].begin(), pages[p].end());
    }
    EXPECT_EQ(all, row_range(0, 99)) << "rows 0 to the last content row, each once, in order";
}

TEST_F(grid_printout, cells_are_placed_at_the_printer_scale_below_the_margin_and_the_header)
{
    fill_rows(3);
    t_printout_grid_window printout(*grid_, "PIECES");
    attach(printout);
    ASSERT_EQ(print_all(printout).size(), 1u);
    ASSERT_FALSE(drawn_.empty());
    // Margin 30; row labels 40 × 6.25 = 250; header 20 × 6.25 = 125; columns 375 apart. A
    // cell is its grid rectangle scaled, which leaves out the grid line: 59 × 19 on screen.
    const wxRect first = drawn_.front().rect;
    EXPECT_EQ(first, wxRect(280, 155, 368, 118));
    const t_drawn_cell& check_box = drawn_[3];
    EXPECT_EQ(check_box.column, 3);
    EXPECT_EQ(check_box.rect, wxRect(280 + 3 * 375, 155, 243, 118));
    EXPECT_EQ(drawn_[4].rect.y, 155 + 125) << "the next row";
}

TEST_F(grid_printout, hidden_columns_leave_no_gap)
{
    fill_rows(3);
    grid_->HideCol(1);
    t_printout_grid_window printout(*grid_, "PIECES");
    attach(printout);
    print_all(printout);
    std::vector<int> columns;
    std::vector<int> xs;
    for (const t_drawn_cell& cell : drawn_)
        if (cell.row == 0) {
            columns.push_back(cell.column);
            xs.push_back(cell.rect.x);
        }
    EXPECT_EQ(columns, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(xs, (std::vector<int>{280, 280 + 375, 280 + 2 * 375}));
}

TEST_F(grid_printout, a_table_twice_as_wide_as_the_page_prints_at_half_the_scale)
{
    fill_rows(3);
    // (52 + 3 × 200 + 40) × 6.25 = 4325 device pixels against 2100 − 60 = 2040: about twice.
    grid_->SetRowLabelSize(52);
    for (int column = 0; column < 3; ++column)
        grid_->SetColSize(column, 200);
    t_printout_grid_window printout(*grid_, "PIECES");
    attach(printout);
    print_all(printout);
    ASSERT_FALSE(drawn_.empty());
    const float scale = 6.25F * 2040.0F / 4325.0F;
    EXPECT_NEAR(drawn_.front().rect.width, 199 * scale, 1.0);
    EXPECT_NEAR(drawn_.front().rect.height, 19 * scale, 1.0);
    int right = 0;
    for (const t_drawn_cell& cell : drawn_)
        right = std::max(right, cell.rect.GetRight());
    EXPECT_LE(right, 2100 - 30) << "the table stays inside the right margin";
}

TEST_F(grid_printout, a_row_taller_than_the_page_prints_alone_on_its_page)
{
    fill_rows(10);
    grid_->SetRowSize(4, 600);  // 3750 printed pixels, more than the usable 2940
    t_printout_grid_window printout(*grid_, "PIECES");
    attach(printout);
    const std::vector<std::vector<int>> pages = print_all(printout);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], row_range(0, 3));
    EXPECT_EQ(pages[1], row_range(4, 4));
    EXPECT_EQ(pages[2], row_range(5, 9));
}

TEST_F(grid_printout, a_grid_without_content_has_no_page)
{
    grid_->SetCellValue(7, 1, "   ");  // blanks are no content
    t_printout_grid_window printout(*grid_, "PIECES");
    EXPECT_EQ(printout.last_row(), -1);
    attach(printout);
    int pages[4] = {};
    printout.GetPageInfo(&pages[0], &pages[1], &pages[2], &pages[3]);
    EXPECT_EQ(std::vector<int>(pages, pages + 4), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(printout.page_count(), 0);
    EXPECT_FALSE(printout.HasPage(1));
    EXPECT_FALSE(printout.OnPrintPage(1));
    EXPECT_TRUE(drawn_.empty());
}

TEST_F(grid_printout, without_a_device_context_nothing_is_printed)
{
    fill_rows(3);
    t_printout_grid_window printout(*grid_, "PIECES");
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    printout.GetPageInfo(&a, &b, &c, &d);
    EXPECT_FALSE(printout.OnPrintPage(1));
    EXPECT_TRUE(drawn_.empty());
}

namespace {

class printed_parts_list : public main_window_test::window_fixture {};

}  // namespace

// The sample parts list on an A4 page at 150 dpi, as a picture to look at: labels, sizes,
// shapes and colours inside the margins.
TEST_F(printed_parts_list, the_first_page_of_the_sample_parts_list)
{
    wxBitmap page(1240, 1754);
    wxMemoryDC dc(page);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    t_printout_grid_window printout(*window_->parts_grid, "PIECES");
    EXPECT_EQ(printout.last_row(), g_optimization_manager->parts.count() - 1);
    gui_test::attach_printer_page(printout, dc, wxSize(1240, 1754), 150);
    int pages[4] = {};
    printout.GetPageInfo(&pages[0], &pages[1], &pages[2], &pages[3]);
    EXPECT_EQ(pages[1], 1);
    ASSERT_TRUE(printout.OnPrintPage(1));
    dc.SelectObject(wxNullBitmap);
    EXPECT_TRUE(gui_test::save_png(page, "printed_parts_page.png"));
    const gui_test::t_pixel_box box = gui_test::dark_box(page.ConvertToImage());
    ASSERT_LE(box.left, box.right) << "something is printed";
    EXPECT_GE(box.left, 17) << "the left margin stays free";
    EXPECT_GE(box.top, 17) << "the top margin stays free";
    EXPECT_LE(box.right, 1240 - 17);
}
