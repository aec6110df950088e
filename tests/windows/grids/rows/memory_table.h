/*
 * Keeps a grid as parallel vectors that share the row index, so the row logic can run without a
 * window. Rows come into being in append_rows alone, which grows the five vectors together; the
 * setters then overwrite single entries. Row and column indices are not checked, so callers must
 * stay within row_count() and column_count().
 */
#pragma once
// A grid in memory for the row logic's tests: texts, backgrounds, shapes, kept records, row colours and the
// cell a refusal pointed at.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "windows/grids/rows/cell_table.h"

// A grid in memory: texts, backgrounds, shapes, row colours, the cell a refusal pointed at.
class t_memory_table : public t_cell_table {
public:
    // columns_ is set before the body runs, as append_rows sizes the new rows by it.
    t_memory_table(int rows, int columns) : columns_(columns) { append_rows(rows); }

    int row_count() const override { return static_cast<int>(cells_.size()); }
    int column_count() const override { return columns_; }
    std::string cell(int row, int column) const override { return cells_[row][column]; }
    void set_cell(int row, int column, const std::string& text) override { cells_[row][column] = text; }
    int32_t background(int row, int column) const override { return backgrounds_[row][column]; }
    void set_background(int row, int column, int32_t colour) override { backgrounds_[row][column] = colour; }
    // The table keeps ownership. The pointer is null until set_shape fills the row, survives
    // append_rows, and dangles once that row's shape is replaced.
    const t_part_shape* shape(int row) const override { return shapes_[row].get(); }
    void set_shape(int row, std::unique_ptr<t_part_shape> shape) override { shapes_[row] = std::move(shape); }
    t_kept_row kept(int row) const override { return kept_[row]; }
    void set_kept(int row, t_kept_row kept) override { kept_[row] = std::move(kept); }
    void set_row_colour(int row, t_row_colour colour, int) override { colours_[row] = colour; }
    // Zero or a negative count adds nothing.
    void append_rows(int count) override
    {
        for (int i = 0; i < count; ++i) {
            // One empty text per column: with 3 columns, three empty strings.
            cells_.emplace_back(columns_);
            backgrounds_.emplace_back(columns_, 0xFFFFFF);
            shapes_.emplace_back();
            kept_.emplace_back();
            colours_.push_back(t_row_colour::normal);
        }
    }
    void point_at(int row, int column) override { selected_ = {row, column}; }

    t_row_colour colour(int row) const { return colours_[row]; }
    std::pair<int, int> selected() const { return selected_; }

private:
    int columns_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<std::vector<int32_t>> backgrounds_;
    std::vector<std::unique_ptr<t_part_shape>> shapes_;
    std::vector<t_kept_row> kept_;
    std::vector<t_row_colour> colours_;
    // Stays (-1, -1) until point_at is called, so a test can tell that from cell (0, 0).
    std::pair<int, int> selected_{-1, -1};
};
