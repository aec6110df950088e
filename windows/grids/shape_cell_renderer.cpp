#include "windows/grids/shape_cell_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/sheet_drawing.h"
#include "drawing/wx/renderer.h"
#include "settings/app_state.h"

namespace {

// Room kept free around the picture: one pixel on each side plus the pen.
constexpr int k_cell_inset = 4;
// The frame of the cell's selection colour left round the picture of a selected cell: the
// picture's white would otherwise cover the whole cell, and a selected Shape cell (the one a
// refusal at Start points at) would look as any other.
constexpr int k_selection_frame = 3;

double fit_ratio(int room, double extent)
{
    return extent > 0.0 ? room / extent : std::numeric_limits<double>::infinity();
}

}  // namespace

void draw_part_shape_in_rect(wxDC& dc, const t_part_shape& shape, const wxRect& rect, bool y_up)
{
    t_drawing drawing;
    drawing_from_part_shape(shape, drawing);
    if (drawing.layers.empty())
        return;
    const double scale = std::min(fit_ratio(rect.width - k_cell_inset, drawing.max_x - drawing.min_x),
                                  fit_ratio(rect.height - k_cell_inset, drawing.max_y - drawing.min_y));
    if (!std::isfinite(scale) || scale <= 0.0)
        return;
    const int x_offset = static_cast<int>(1.0 - drawing.min_x * scale);
    const int y_offset = static_cast<int>(1.0 - drawing.min_y * scale);
    draw_drawing(dc, drawing, rect.x, rect.y, rect.width, rect.height, scale, 1.0, x_offset, y_offset, y_up, false);
}

void MyGridCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                              bool is_selected)
{
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, is_selected);
    if (!shape_)
        return;
    const bool y_up = g_app_state ? g_app_state->interface_settings.mirror : t_interface_settings{}.mirror;
    draw_part_shape_in_rect(dc, *shape_, is_selected ? rect.Deflate(k_selection_frame, k_selection_frame) : rect, y_up);
}

void set_grid_row_colour(wxGrid& grid, int row, const wxColour& colour)
{
    for (int col = 0; col < grid.GetNumberCols(); ++col)
        grid.SetCellTextColour(row, col, colour);
}
