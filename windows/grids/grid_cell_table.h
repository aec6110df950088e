#pragma once
// The cell table of the row logic (windows/grids/rows/) over a real wxGrid, and the setup
// steps the parts and stock grids share.
#include <wx/grid.h>

#include "settings/font_record.h"
#include "windows/grids/rows/cell_table.h"

class t_grid_cell_table : public t_cell_table {
public:
    // `shape_column` may be -1 (no such column).
    t_grid_cell_table(wxGrid& grid, int shape_column) : grid_(grid), shape_column_(shape_column)
    {
    }

    int row_count() const override { return grid_.GetNumberRows(); }
    int column_count() const override { return grid_.GetNumberCols(); }
    std::string cell(int row, int column) const override;
    void set_cell(int row, int column, const std::string& text) override;
    int32_t background(int row, int column) const override;
    void set_background(int row, int column, int32_t colour) override;
    const t_part_shape* shape(int row) const override;
    void set_shape(int row, std::unique_ptr<t_part_shape> shape) override;
    t_kept_row kept(int row) const override;
    void set_kept(int row, t_kept_row kept) override;
    void set_row_colour(int row, t_row_colour colour, int except_column) override;
    void append_rows(int count) override { grid_.AppendRows(count); }
    void point_at(int row, int column) override;

private:
    wxGrid& grid_;
    int shape_column_;
};

// Packs a toolkit colour as 0x00BBGGRR and back.
int32_t colour_to_int(const wxColour& colour);
wxColour int_to_colour(int32_t colour);

// The setup steps both grids share, after their own attributes: no column moving or grid
// resizing by mouse, Use it "1" in every row, row-label width 35, minimal column width
// k_minimum_column_width and row height 20, the grid font (from the window's own font) as
// label and default cell font, rows fitted to their contents.
void finish_grid_setup(wxGrid& grid, int use_it_column, const t_font_spec& grid_font);
// The attributes of a read-only boolean column (Mirroring, Use it) and of a text column
// without a length limit (Label, Customer, Price).
void set_bool_column(wxGrid& grid, int column);
void set_text_column(wxGrid& grid, int column);
// A read-only Shape column drawn by the shape renderer.
void set_shape_column(wxGrid& grid, int column);
