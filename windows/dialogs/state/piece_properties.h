#pragma once
// The piece properties of a placed true-shape piece without the toolkit: the values its
// dialog shows and the move and turn its OK makes.
#include <array>
#include <string>

#include "project/nested_sheet.h"

// The eight rows of the dialog, as shown: type (the polygon or circle text), X and Y (the
// smallest corner of the outline's box), length and width (the box's extents), rotation step,
// rotation angle and the mirror flag, numbers in "%g", the flag in "%d".
inline constexpr int k_piece_property_rows = 8;
std::array<std::string, k_piece_property_rows> piece_property_texts(const t_nested_piece& piece);

// The smallest corner of the piece's outline box (a polygon's box, a circle's).
t_point piece_box_corner(const t_nested_piece& piece);

// Puts the piece's box corner on (x, y), then turns it by angle − its stored angle about the
// middle of its moved box (a polygon) or its centre (a circle); the stored angle becomes
// `angle` and the boxes follow the piece.
void apply_piece_properties(t_nested_piece& piece, double x, double y, double angle);
