#pragma once
// The clipboard text of grid cells: selected cells out as TAB- and line-separated text, and
// such text back into the cells from a starting cell. Nothing is trimmed or validated here;
// the callers validate the grid after a paste.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/grids/rows/cell_table.h"

// The texts of the selected cells, row by row from the top and left to right: a TAB between
// the cells of one row (whatever lies between them), an LF before the first selected cell of
// a row once the text is not empty. Rows without selected cells add nothing, so an empty
// first row adds no line either. No selected cell gives the empty text.
std::string selected_cells_text(const t_cell_table& table, const std::function<bool(int row, int column)>& is_selected);

// The colour a copied line carries beside its text: no cell's text holds a part's colour (the
// Color cell shows it as its background), so a copy of a line that takes in the Color cell
// carries that cell's background apart, and a paste that puts the cell back in the Color column
// gives it back.
struct t_line_colour {
    int piece = -1;       // the Color cell's place among the line's TAB-separated pieces; -1: none copied
    int32_t colour = 0;   // 0x00BBGGRR

    friend bool operator==(const t_line_colour&, const t_line_colour&) = default;
};

// One entry per line of selected_cells_text (same table, same selection): the background of
// the line's cell in `colour_column` when that cell is selected. Empty without such a column.
std::vector<t_line_colour> selected_cells_colours(const t_cell_table& table,
                                                  const std::function<bool(int row, int column)>& is_selected,
                                                  int colour_column);
// The colours as the clipboard keeps them, one LF-ended line per copied line ("<piece>
// <colour>", or nothing for a line without), and back. A text not of this form gives none.
std::string line_colours_text(const std::vector<t_line_colour>& colours);
std::vector<t_line_colour> line_colours_of(std::string_view text);

// One new last row; `marked_column` (-1: none) receives "1" in it, so that a new parts or
// stock row is in use.
void append_marked_row(t_cell_table& table, int marked_column);

// Writes `text` from the cell (row, column) rightwards and downwards. Lines end at LF when the
// text holds one, otherwise at CR (with LF ends a CR stays in its line); an empty line uses no
// row. Each line fills the next row, appended (see append_marked_row) when the rows run out;
// its TAB-separated pieces fill the cells from `column` on, an empty piece empties its cell, a
// trailing TAB adds no cell and pieces beyond the last column are dropped. A row or column
// below 0 (no cursor cell) pastes nothing.
// A line that writes both cells of `part_columns` puts a new part into its row: the row drops
// the drawn shape and the kept record of the part that was there (see t_kept_row), which
// would otherwise lend the new part its outline, edge bands, grain or trims; its Color cell
// (`part_columns.colour`, -1: none) takes the colour the line carries there (`colours`, one
// entry per line of `text`, see selected_cells_colours; ignored when they do not match its
// lines), or else a new part's white. A line that writes only some other cells edits the
// row's part and keeps them, and a colour it carries into the Color cell.
struct t_pasted_part_columns {
    int length = -1;
    int width = -1;
    int colour = -1;
};
void paste_text_into_cells(t_cell_table& table, int row, int column, std::string_view text, int marked_column,
                           t_pasted_part_columns part_columns = {}, const std::vector<t_line_colour>& colours = {});
