// The Shape cell renderer: the picture's size and place in a cell, the mirror option, and a
// real grid on the screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/utils.h>

#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_window_watch.h"
#include "tests/support/test_shapes.h"
#include "windows/grids/shape_cell_renderer.h"

using namespace gui_test;

namespace {

std::unique_ptr<t_part_shape> rectangle_part(double length, double width)
{
    auto shape = std::make_unique<t_part_shape>();
    shape->main_shape->polygon = test_shapes::polygon_of({{0, 0}, {length, 0}, {length, width}, {0, width}});
    return shape;
}

// An L: the picture is not symmetric top to bottom, so mirroring shows.
std::unique_ptr<t_part_shape> l_part()
{
    auto shape = std::make_unique<t_part_shape>();
    shape->main_shape->polygon = test_shapes::polygon_of({{0, 0}, {200, 0}, {200, 20}, {20, 20}, {20, 100}, {0, 100}});
    return shape;
}

wxImage cell_picture(const t_part_shape& shape, bool y_up)
{
    wxBitmap bitmap(64, 24, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        draw_part_shape_in_rect(dc, shape, wxRect(0, 0, 64, 24), y_up);
    }
    return bitmap.ConvertToImage();
}

}  // namespace

TEST(shape_cell, a_200_by_100_rectangle_fills_40_by_20_pixels_one_inside_the_corner)
{
    const wxImage image = cell_picture(*rectangle_part(200, 100), false);
    const t_pixel_box box = dark_box(image);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 41);
    EXPECT_EQ(box.bottom, 21);
    EXPECT_TRUE(is_white(image, 63, 23)) << "the whole cell is cleared to white";
}

TEST(shape_cell, mirror_turns_the_picture_upside_down)
{
    const wxImage down = cell_picture(*l_part(), false);
    const wxImage up = cell_picture(*l_part(), true);
    // The L's long leg lies along world y = 0: at the top with y down, at the bottom with y up.
    EXPECT_TRUE(is_dark(down, 30, 1));
    EXPECT_FALSE(is_dark(up, 30, 1) || is_dark(up, 30, 2));
    EXPECT_EQ(dark_box(up).bottom, 23);
}

TEST(shape_cell, a_shape_without_extent_draws_nothing)
{
    t_part_shape flat;
    flat.main_shape->polygon = test_shapes::polygon_of({{5, 5}, {5, 5}, {5, 5}});
    const wxImage image = cell_picture(flat, false);
    EXPECT_EQ(image.GetGreen(10, 10), 255);
    EXPECT_EQ(image.GetRed(10, 10), 0) << "the cell was left as it was";
}

// A real grid on the screen: the shape cells draw their outlines, rows take their colours.
TEST(shape_cell, grid_on_screen)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Shape cells", wxPoint(0, 0), wxSize(420, 260));
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(4, 3);
    grid->SetDefaultRowSize(40);
    grid->SetColSize(0, 90);
    grid->SetCellRenderer(0, 0, new MyGridCellRenderer(rectangle_part(200, 100)));
    grid->SetCellRenderer(1, 0, new MyGridCellRenderer(l_part()));
    grid->SetCellRenderer(2, 0, new MyGridCellRenderer());
    grid->SetCellValue(2, 0, "plain");
    for (int row = 0; row < 4; ++row)
        grid->SetCellValue(row, 1, "row " + std::to_string(row));
    set_grid_row_colour(*grid, 3, wxColour(128, 128, 128));
    EXPECT_EQ(grid->GetCellTextColour(3, 2), wxColour(128, 128, 128));
    wxGridCellRenderer* renderer = grid->GetCellRenderer(0, 0);
    EXPECT_NE(dynamic_cast<MyGridCellRenderer*>(renderer), nullptr);
    renderer->DecRef();
    frame->Show();
    EXPECT_TRUE(wait_until_painted(grid->GetGridWindow(), std::chrono::seconds(30))) << "the cells were never painted";
    settle();
    if (std::getenv("DISPLAY") != nullptr)
        gui_test::save_screen_picture(gui_test::screenshot_path("shape_cells_grid.png"));
    frame->Destroy();
    wxYield();
}
