#pragma once
// The piece properties of a placed true-shape piece without the toolkit: the values its
// dialog shows and the move and turn its OK makes.
#include <array>
#include <string>
#include <string_view>

#include "project/nested_sheet.h"

// The eight rows of the dialog, as shown: type (the polygon or circle text), X and Y (the
// smallest corner of the outline's box), length and width (the box's extents), rotation step,
// rotation angle and the mirror flag, numbers in "%g", the flag in "%d".
inline constexpr int k_piece_property_rows = 8;
// The rows that can be edited.
inline constexpr int k_piece_property_row_x = 1;
inline constexpr int k_piece_property_row_y = 2;
inline constexpr int k_piece_property_row_angle = 6;
std::array<std::string, k_piece_property_rows> piece_property_texts(const t_nested_piece& piece);

// The smallest corner of the piece's outline box (a polygon's box, a circle's).
t_point piece_box_corner(const t_nested_piece& piece);

// Where OK puts the piece: its box corner and its angle.
struct t_piece_placement {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

// The placement OK takes from the texts of the X, Y and angle rows. A text as the dialog showed
// it for `piece` (trailing blanks aside) stands for the piece's own value, which the text only
// rounds to six digits ("1234.57" for a corner at 1234.5678): an unchanged row moves nothing.
// A changed text is read at full precision (a text that is no number gives 0, as the dialog's
// check refuses it first).
t_piece_placement piece_placement_from_texts(const t_nested_piece& piece, std::string_view x, std::string_view y,
                                             std::string_view angle);

// The row of the placement that takes the piece beyond the bounds its file record must keep
// (shape_within_bounds, core/shape_bounds.h: a box corner at x = 2e15): k_piece_property_row_x
// when the piece placed at x (its y and angle as they stand) is beyond them already, else
// k_piece_property_row_y; -1 when the whole placement keeps the piece, outline and holes,
// within them. The dialog refuses such a placement at that row, as the results' readers would
// refuse the piece.
int piece_placement_beyond_bounds(const t_nested_piece& piece, const t_piece_placement& placement);

// Puts the piece's box corner on (x, y), then turns it by angle − its stored angle about the
// middle of its moved box (a polygon) or its centre (a circle); the stored angle becomes
// `angle` and the boxes follow the piece. A placement where the piece already stands leaves
// every coordinate exactly as it was: false then, true when the piece moved or turned.
bool apply_piece_properties(t_nested_piece& piece, double x, double y, double angle);
