#pragma once
// The renderer of a grid row's Shape cell: it owns the row's true shape (none for a plain
// rectangle) and the record the row keeps beyond its cells (t_kept_row), and draws a small
// picture of the shape in the cell. The grids read both to copy them into a record; replacing a
// cell's renderer releases the old one with what it held.
#include <memory>

#include <wx/colour.h>
#include <wx/grid.h>

#include "core/geometry.h"
#include "windows/grids/rows/cell_table.h"

class MyGridCellRenderer : public wxGridCellStringRenderer {
public:
    // Takes over `shape` (may be null).
    explicit MyGridCellRenderer(std::unique_ptr<t_part_shape> shape = nullptr, t_kept_row kept = {})
        : shape_(std::move(shape)), kept_(std::move(kept))
    {
    }

    // The string cell first; then, with a shape, its outline in black on white, scaled to
    // the cell less 4 pixels with the aspect kept, one pixel inside the cell's edge, upside
    // down when the interface option `mirror` is set. A selected cell keeps a frame of its
    // selection colour (the string cell's background) round the picture.
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool is_selected) override;

    const t_part_shape* shape() const { return shape_.get(); }
    const t_kept_row& kept() const { return kept_; }

private:
    std::unique_ptr<t_part_shape> shape_;
    t_kept_row kept_;
};

// Draws a part shape scaled into the rectangle (used by the cell renderer and printouts).
// Nothing when the shape has no main shape or no extent.
void draw_part_shape_in_rect(wxDC& dc, const t_part_shape& shape, const wxRect& rect, bool y_up);

// Gives every cell of the row the text colour (the background stays).
void set_grid_row_colour(wxGrid& grid, int row, const wxColour& colour);
