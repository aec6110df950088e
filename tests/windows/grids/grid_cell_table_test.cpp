// The cell table over a real grid: a cell's background and shape change also right after the
// same cell was read, when the grid's attribute cache holds a merged copy of its attribute.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "tests/core/geometry_test_shapes.h"
#include "windows/grids/grid_cell_table.h"
#include "windows/grids/shape_cell_renderer.h"

namespace {

constexpr int k_shape = 0;
constexpr int k_color = 2;

class grid_cell_table : public testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Cells", wxPoint(0, 0), wxSize(400, 300));
        grid_ = new wxGrid(frame_, wxID_ANY);
        grid_->CreateGrid(3, 3);
        // Columns with attributes of their own, as in the parts grid.
        set_shape_column(*grid_, k_shape);
        auto* colour_column = new wxGridCellAttr;
        colour_column->SetReadOnly(true);
        grid_->SetColAttr(k_color, colour_column);
    }
    void TearDown() override { frame_->Destroy(); }

    wxFrame* frame_ = nullptr;
    wxGrid* grid_ = nullptr;
};

}  // namespace

TEST_F(grid_cell_table, background_set_right_after_a_read_of_the_cell)
{
    t_grid_cell_table cells(*grid_, k_shape);
    cells.set_background(1, k_color, 0x0000FF);
    EXPECT_EQ(cells.background(1, k_color), 0x0000FF);
    cells.set_background(1, k_color, 0x1E140A);
    EXPECT_EQ(cells.background(1, k_color), 0x1E140A);
    EXPECT_TRUE(grid_->IsReadOnly(1, k_color)) << "the column's attributes still apply";
}

TEST_F(grid_cell_table, shape_set_right_after_a_read_of_the_cell)
{
    t_grid_cell_table cells(*grid_, k_shape);
    EXPECT_EQ(cells.shape(1), nullptr);
    auto shape = std::make_unique<t_part_shape>();
    shape->main_shape = rectangle_shape(0, 0, 10, 5);
    cells.set_shape(1, std::move(shape));
    ASSERT_NE(cells.shape(1), nullptr);
    cells.set_shape(1, nullptr);
    EXPECT_EQ(cells.shape(1), nullptr);
    EXPECT_TRUE(grid_->IsReadOnly(1, k_shape));
}
