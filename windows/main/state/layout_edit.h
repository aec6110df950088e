#pragma once
// What the canvas commands Delete piece and Insert piece do to the result records besides the
// layout editor's work, without the toolkit.
#include <cstdint>

#include "core/message_sink.h"

#include "engines/rectangular/rect_layout_editor.h"
#include "optimizer/optimization_manager.h"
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
//
// Every hand edit of a true-shape sheet ends alike: the sheet's figures taken again from its
// pieces as the run computes them (refigure_nested_sheet: the covered share and the cost),
// which pieces lie in another's hole counted again, and the true-shape summaries rebuilt from
// the sheets (summarize_true_shape_results), so that every statistics table describes the
// sheets shown. A sheet's share of the totals cannot be patched piece by piece: the used
// parts list the parts the pieces were cut for, and a piece inserted by hand was cut for none.

// What follows every edit of `sheet`, one of the manager's true-shape results (also a move or
// a turn of a piece, which changes no figure of its own but the pieces in holes).
void follow_nested_sheet_edit(t_optimization_manager& manager, t_nested_sheet& sheet);
// Removes piece p (the last piece takes its place), then follows the edit. An index out of
// range changes nothing.
void delete_nested_piece(t_optimization_manager& manager, t_nested_sheet& sheet, int p);
// A piece goes onto a sheet, or moves or turns on it, only where the engine could have put it
// (nested_piece_fits with the manager's true-shape parameters: inside the sheet, clear of its
// holes and of the other pieces, the cutter's gaps kept): otherwise nothing changes and the
// caller shows piece_does_not_fit_message. A piece already out of place (an older file) may
// move to a free place.
//
// Appends `piece` and follows the edit when it fits; false otherwise.
bool insert_nested_piece(t_optimization_manager& manager, t_nested_sheet& sheet, t_nested_piece piece);
// Puts `moved` (piece p after a drag or Properties) in piece p's place and follows the edit
// when it fits, or when it equals piece p as it stands; false otherwise, and for an index out
// of range.
bool replace_nested_piece(t_optimization_manager& manager, t_nested_sheet& sheet, int p, t_nested_piece moved);

// What a refused piece says, on either kind of sheet: "Message", the piece does not fit.
t_message piece_does_not_fit_message();
