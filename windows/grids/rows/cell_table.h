#pragma once
// What the row logic of the parts and stock grids needs of a grid, without the toolkit: cell
// texts, the Color cell's background, the shape held by the Shape cell, the record fields a
// row keeps beyond its cells, row text colours, appending rows and pointing at a refused cell.
// The wxGrid classes adapt it (windows/grids/); the unit tests pass a table in memory.
#include <cstdint>
#include <memory>
#include <string>

#include "core/geometry.h"

struct t_part_row;
struct t_stock_row;

// The record last written into a row, kept for the fields no cell shows (a part's grain, stated
// rotation, edge bands, grinding, end angles and rotation table; a sheet's grain and trims), so
// that reading the row back gives them again. Null: nothing kept (a row typed in or cleared).
// The Shape cell holds it together with the shape, so it moves with the row.
struct t_kept_row {
    std::shared_ptr<const t_part_row> part;
    std::shared_ptr<const t_stock_row> stock;
};

// The text colour of a row: normal, not in use (grey), or not completely placed by a run (red).
enum class t_row_colour { normal, grey, red };

class t_cell_table {
public:
    virtual ~t_cell_table() = default;

    virtual int row_count() const = 0;
    virtual int column_count() const = 0;
    // UTF-8 texts.
    virtual std::string cell(int row, int column) const = 0;
    virtual void set_cell(int row, int column, const std::string& text) = 0;
    // Background of a cell as 0x00BBGGRR (the parts' Color cell).
    virtual int32_t background(int row, int column) const = 0;
    virtual void set_background(int row, int column, int32_t colour) = 0;
    // The shape held by the row's Shape cell (null: a plain rectangle); setting replaces it.
    virtual const t_part_shape* shape(int row) const = 0;
    virtual void set_shape(int row, std::unique_ptr<t_part_shape> shape) = 0;
    // The record the row keeps (see t_kept_row); setting replaces it, the shape stays.
    virtual t_kept_row kept(int row) const = 0;
    virtual void set_kept(int row, t_kept_row kept) = 0;
    // Every cell of the row but `except_column` (-1: none) gets the text colour.
    virtual void set_row_colour(int row, t_row_colour colour, int except_column) = 0;
    virtual void append_rows(int count) = 0;
    // The cell a refusal names: the grid cursor goes there, the cell becomes the only selected
    // one and is scrolled into view, and the keyboard focus goes to the grid, so that the next
    // key and the commands that work on the cursor's row act on the refused row.
    virtual void point_at(int row, int column) = 0;
};
