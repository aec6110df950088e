#pragma once
// The vertex table of the polygon dialog without the toolkit: the table as rows of cell texts,
// a polygon into rows and rows back into a polygon, OK's check of the cells, the tick cells,
// the reading of a file of number pairs and the column widths the window layout keeps.
//
// One row is one vertex, in outline order; the edge of a row runs to the next row's vertex and
// the last row's edge to the first. An arc edge is given by its centre only: its radius is the
// distance from the centre to the row's own vertex and it ends at the following vertex.
//
// Numbers are written with "%g" and read with the C runtime in the calling thread's numeric
// locale (the user's on the interface thread), so the table and the pair files follow the
// user's decimal separator.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "settings/column_settings.h"

// The cells of one row, by meaning (the window places them by t_polygon_columns).
struct t_vertex_row {
    std::string x;
    std::string y;
    std::string is_arc;     // "1": the edge to the next vertex is an arc; "" or "0": straight
    std::string clockwise;  // "1": that arc runs clockwise; "" or "0": counter-clockwise
    std::string center_x;
    std::string center_y;

    friend bool operator==(const t_vertex_row&, const t_vertex_row&) = default;
};

inline constexpr int k_vertex_table_columns = 6;

// A tick cell is set unless its text is empty or "0" ("1" is what the table writes).
bool vertex_flag_set(std::string_view text);
// What a click on a tick cell leaves in it: "1" when it was clear (empty or "0" once its
// trailing blanks are dropped), otherwise "".
std::string toggled_vertex_flag(std::string_view text);

// The rows that show `polygon`: one per vertex with X and Y, Is arc "0" or "1" and, for an arc
// edge, Clockwise? ("1" or "") and its centre. An absent or empty polygon gives one empty row.
std::vector<t_vertex_row> polygon_to_vertex_rows(const t_polygon* polygon);

// Rebuilds `polygon` from the rows: a row counts when its X (trailing blanks dropped) and its Y
// are not empty; other rows are skipped. Numbers are read from the start of a cell (a cell with
// no number gives 0). An arc row's radius is the distance from its centre to its vertex; an
// arc whose centre lies on its own vertex has no circle and is kept as a straight edge. True
// when the polygon has at least two vertices; with fewer it holds what was read (0 or 1
// vertex) and the caller drops it. Area and bounding box are left to the caller.
bool vertex_rows_to_polygon(std::span<const t_vertex_row> rows, t_polygon& polygon);

// OK's check. Row by row: X and Y, and the centre of a row whose Is arc is exactly "1", must
// be numbers as a whole once trailing blanks are dropped, within the bound every outline keeps
// (coordinate_within_bounds, core/value_bounds.h); empty cells pass. The first
// failure gives the message ("Invalid number: " and the trimmed text) with its row and column
// (t_polygon_columns order: 0 X, 1 Y, 4 Center X, 5 Center Y). Then the outline the rows make
// (vertex_rows_to_polygon): more than k_max_shape_vertices vertices ("Number of vertices: >
// 1000000" and "The number is too big!"), or a box wider or higher than a row's Length or Width
// may be (shape_extent_within_bounds, core/shape_bounds.h: vertices at x = -1e15 and 1e15, each
// within the bound, make a row 2e15 long: "The shape reaches past the largest coordinate
// (1e+15): 2e+15 x 10", the box's sizes in the fewest digits that read back as they are), or
// no area enclosed (fewer than two vertices, two
// joined by straight edges, or an area lost in the rounding of the outline's size, the rule the
// DXF import drops contours by: "The polygon encloses no area"), or edges that cross or touch
// other than where one edge runs into the next (outline_edges_meet, core/outline_crossings.h:
// "The edges of the polygon cross or touch"; the lobes of a crossing outline cancel in its
// signed area), is refused with row and column -1.
struct t_vertex_table_check {
    bool accepted = false;
    int row = -1;
    int column = -1;
    std::string message;
};
t_vertex_table_check check_vertex_rows(std::span<const t_vertex_row> rows);

// A file of number pairs read as the table's Open reads it: numbers separated by blanks or line
// ends, each read as "%lf" reads it (in the thread's locale), taken two by two; each pair as the
// two "%g" texts of a row's X and Y. `opened` is false when the path is no regular file or
// cannot be opened for reading (the pairs are then empty). A file of more than
// k_max_shape_vertices pairs is `too_many`, its pairs not kept. A number that is no coordinate an
// outline may have (coordinate_within_bounds, core/value_bounds.h: "inf", "nan", "1e300"),
// refused as every reader of outlines refuses it and as OK would refuse its cell, is kept in
// `invalid` (the shortest text that reads back as it), the pairs not kept.
// Every word must be a number and the last x must have its y: the file's outline or none. At the
// first word that is no number as a whole ("abc", "14,645" where the point is the separator),
// or at an x the file ends without a y, `failed_line` keeps the line (1 for the first),
// `failed_column` "X" or "Y", `stopped_at` the word (its first 32 characters, bytes outside
// printable ASCII as '?'; empty for a missing y, which `y_missing` says). A file that gave
// pairs before it failed is `cut_short`, its pairs not kept; one without a pair keeps only the
// word where the reading stopped ("" at the file's end).
struct t_vertex_pairs {
    bool opened = false;
    bool too_many = false;
    std::vector<std::array<std::string, 2>> pairs;
    std::string stopped_at;
    std::string invalid;
    int32_t failed_line = 0;
    std::string failed_column;
    bool y_missing = false;
    bool cut_short = false;
};
t_vertex_pairs read_vertex_pairs_file(const std::string& utf8_path);
// Why an opened pair file gives the table no rows ("" when its pairs may replace the rows):
// more pairs than a shape may have vertices ("Number of vertices: > 1000000", "The number is
// too big!"), a number out of bounds ("Invalid number: inf", as OK says of such a cell), a file
// cut short ("Invalid number: row 7| Y: abc", the row being the line, as a project load names
// a value; "Invalid number: row 8| Y" for a y the file lacks), or no pair ("Number of vertices:
// 0", and "Invalid number: " with the word where the reading stopped when there is one).
std::string vertex_pairs_message(const t_vertex_pairs& read);

// The widths the table takes on show from the layout's ManualPolygonColsWidth (entry 0 the row
// label, entry c + 1 column c). A stored column width below k_vertex_table_min_width is raised
// to it in the layout record too. Only the columns the record holds (count - 1, at most six)
// come from it: `columns_given` says how many; the others get their own width.
//
// A column's own width is the table's standard width, or its header's text where that is
// wider (the toolkit measures it; a translated header may be much longer). A fresh layout
// holds the standard width for every column, and the user cannot drag a column wider, so a
// stored standard width is no choice of the user's: the column takes its own width then, and
// any other stored width wins.
inline constexpr int32_t k_vertex_table_min_width = 25;
inline constexpr int32_t k_vertex_table_standard_width = 65;
using t_vertex_table_column_widths = std::array<int32_t, k_vertex_table_columns>;
struct t_vertex_table_widths {
    int32_t row_label = 0;
    bool row_label_given = false;
    t_vertex_table_column_widths columns{};
    int columns_given = 0;
};
t_vertex_table_widths vertex_table_widths_to_show(t_column_widths& stored, const t_vertex_table_column_widths& own);

// Keeps the table's current row-label width and column widths in the record (the same entries
// the show reads; entries the record's count does not cover stay as they are). A column at its
// own width is kept as the standard width, so it follows its header when the language changes.
void store_vertex_table_widths(t_column_widths& stored, int32_t row_label, const t_vertex_table_column_widths& columns,
                               const t_vertex_table_column_widths& own);
