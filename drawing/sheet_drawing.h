#pragma once
// Builders that turn a model object into the primitives of a t_drawing: a part shape (the
// Shape cell of the grids), the contours of the shape editor, a true-shape result sheet and
// a rectangular result sheet. Each appends to the drawing it is given (callers clear it
// first), copies world coordinates unchanged and ends with t_drawing::update_bounds, which
// the canvas fits the sheet by. Labels are written afterwards (rectangular_labels.h,
// nested_labels.h).
//
// Layers of a true-shape sheet with colour pieces on: 0 "sheet", then per depth k (the
// number of other pieces a piece lies in the holes of) "p#k" at 2k + 1 and "h#k" at 2k + 2,
// then "sheet_holes" at 2D + 3: a piece inside another piece's hole paints after that hole.
#include <string>

#include "drawing/drawing.h"

struct t_part_shape;
struct t_contour_set;
struct t_nested_sheet;
struct t_rectangular_sheet_result;
struct t_interface_settings;

// "p#k" or "h#k".
std::string depth_layer_name(char kind, int depth);

// Nothing without a main shape; otherwise "first layer" with the outline and every hole,
// black, unfilled.
void drawing_from_part_shape(const t_part_shape& shape, t_drawing& drawing);
// Nothing without contours; otherwise "first layer" with every contour unfilled: red the one
// under the mouse, green the selected ones, black the others.
void drawing_from_contour_set(const t_contour_set& contours, t_drawing& drawing);
// The stock sheet, its pieces and holes. Colour pieces on (`show_color_pieces_2d`): pieces
// filled with their colour by depth layer, their holes white with a blue pen, the sheet's
// holes white with a red pen on top. Off: one layer, everything unfilled but the sheet's
// holes (solid white).
void drawing_from_nested_sheet(const t_nested_sheet& sheet, t_drawing& drawing, const t_interface_settings& settings);
// Layer "draw": the board, the cuts as green lines, the parts (their colour, or white), the
// wastes (light grey, or a black hatch).
void drawing_from_rectangular_sheet(const t_rectangular_sheet_result& sheet, t_drawing& drawing,
                                    const t_interface_settings& settings);
