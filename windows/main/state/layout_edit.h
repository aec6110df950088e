#pragma once
// What the canvas commands Delete piece and Insert piece do to the result records besides the
// layout editor's work, without the toolkit.
#include <cstdint>

#include "engines/rectangular/rect_layout_editor.h"
#include "optimizer/material_summary.h"
#include "project/nested_sheet.h"
#include "project/part_row.h"
#include "project/rectangular_result.h"

// ---- rectangular sheets ----

// Removes placed part p (the last part takes its place) and takes its area out of the sheet's
// covered area; the cost follows the covered area as the run prices it (rectangular_parts_cost
// with the technical parameters' price_per_what). An index out of range changes nothing.
void remove_placed_part(t_rectangular_sheet_result& sheet, int p, int32_t price_per_what);
// Appends the placed part of a piece inserted for `row` (written into parts row
// `parts_row_index`), turned by 90 degrees when `turned` (its length, along x, the row's
// width, as a run writes a turned part); the editor's read-back gives it its corners and sizes.
void append_inserted_part(t_rectangular_sheet_result& sheet, const t_part_row& row, int parts_row_index,
                          bool turned);
// The covered area grows by the row's length x width and the cost follows it, as above.
void add_inserted_area(t_rectangular_sheet_result& sheet, const t_part_row& row, int32_t price_per_what);

// Where Insert piece puts a piece whose corner is (x, y) and whose length and width are
// `length` and `width` editor units (not yet rounded): the far corner is the integer part of
// the corner plus the extents. As typed when the editor takes it there; else, when the piece may
// turn, turned by 90 degrees (length along y) when the editor takes it so; else nowhere.
struct t_inserted_piece_place {
    bool fits = false;
    bool turned = false;
    int32_t x2 = 0;
    int32_t y2 = 0;
};
t_inserted_piece_place place_inserted_piece(t_rect_layout_editor& editor, int32_t x, int32_t y, double length,
                                            double width, bool may_turn);

// ---- true-shape sheets ----

// The area of a placed piece: its outline less its holes.
double nested_piece_area(const t_nested_piece& piece);
// Takes out exactly what add_nested_sheet_to_material_summary added for the sheet as it is.
void remove_nested_sheet_from_material_summary(t_material_summary_list& list, const t_nested_sheet& sheet);
// Removes piece p (the last piece takes its place) and inserts `piece` at the end; the covered
// area follows the pieces, and the sheet's share of its material's totals is replaced.
void delete_nested_piece(t_nested_sheet& sheet, int p, t_material_summary_list& totals);
void insert_nested_piece(t_nested_sheet& sheet, t_nested_piece piece, t_material_summary_list& totals);
