#pragma once
// What the user's edits of the parts and stock grids decide, without the toolkit: whether a
// typed cell text is taken, the truth cells' toggles, the rows written from shapes drawn in
// the shape editor, and which placed pieces belong to a parts row.
#include <cstdint>
#include <string>
#include <vector>

#include "core/contour_set.h"
#include "core/geometry.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"
#include "settings/column_settings.h"
#include "windows/grids/rows/cell_table.h"

// ---- the check of one edited cell ----

// Whether `typed` may replace a cell's text (an empty text always may). Length and Width: a
// mixed number not below `precision` (the rectangular precision) by more than 1e-6, so 0
// passes with precision 0, and not beyond the largest coordinate a file holds
// (extent_within_bounds, core/value_bounds.h); Quantity: a whole base-10 integer, sign and leading blanks
// allowed, at least 1. Other columns take any text. Trailing white space is ignored.
bool part_edit_is_valid(const t_part_columns& columns, int column, const std::string& typed, double precision);
// As for parts, and Price: a finite decimal number in the calling thread's numeric locale, not
// negative; Priority: an integer, not negative.
bool stock_edit_is_valid(const t_stock_columns& columns, int column, const std::string& typed, double precision);
// The refusal's text: "<Invalid number>:" and the typed text without trailing white space.
std::string invalid_edit_message(const std::string& typed);
// Whether the edit turns the row's drawn shape into a plain rectangle: a new size for a cell
// that held one (typing into an empty size cell keeps the shape).
bool edit_drops_shape(int length_column, int width_column, int column, const std::string& old_text);
// Whether typing `typed` into (row, column) leaves the row's Length and Width both empty: the
// row then holds no part, and what it kept of the old one (see t_kept_row) must go, so that a
// part typed in next starts afresh. Emptying one size only is an edit of the same part.
bool edit_empties_part(const t_cell_table& table, int length_column, int width_column, int row, int column,
                       const std::string& typed);

// ---- truth cells ----

// A Mirroring or Use it cell: empty or "0" becomes "1", anything else empty. Returns the new
// state (true: "1").
bool toggle_truth_cell(t_cell_table& table, int row, int column);
// Toggles Use it and gives the whole row the normal or the grey text colour.
void toggle_use_it_row(t_cell_table& table, int row, int use_it_column);

// ---- shapes drawn in the shape editor ----

// The columns a drawn shape writes.
struct t_drawn_shape_columns {
    int length = -1;
    int width = -1;
    int quantity = -1;
    int use_it = -1;
};

// Takes every part out of the contours (build_part_from_contours): each outer contour with the
// contours directly inside it as holes, and each contour inside a hole as a part of its own,
// in contour order. The containment matrix must have been built.
std::vector<t_part_shape> take_drawn_parts(t_contour_set& contours);
// Writes part i into row first_row + i (appended with Use it "1" when missing): Length the
// main shape's width, Width its height (drawn_size_text), an empty Quantity "1", and the
// shape. The row's other cells keep their texts.
// Each drawn part is a new part in its row and keeps nothing the row kept of the part there
// before (see t_kept_row), except the first when `reshapes_first_row`: the editor was opened
// on that row's own shape, so the first part is the same part with a new outline.
void write_drawn_parts(t_cell_table& table, const t_drawn_shape_columns& columns, int first_row,
                       std::vector<t_part_shape> parts, bool reshapes_first_row);

// ---- colours of placed pieces ----

// The index of the row's part in the parts list, i.e. among the filled rows above it; -1
// when the row is not filled (it is no part).
int part_index_of_row(const t_cell_table& table, const t_part_columns& columns, int row);
// Every placed piece and placed part of part `part_index` gets the colour (0x00BBGGRR).
void recolour_placed_parts(t_nested_sheet_list& nested, t_rectangular_sheet_list& rectangular, int part_index,
                           int32_t colour);
