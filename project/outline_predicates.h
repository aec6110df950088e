#pragma once
// The shape and size tests that decide which engine may take a part row or a stock row.
#include <optional>

#include "core/geometry.h"
#include "core/mixed_number.h"

// The part shape's main shape is a polygon of exactly 4 vertices, without arcs and holes,
// whose vertices form an axis-parallel rectangle within 1e-6 in either winding. A circle
// (also one beside a polygon), an empty main shape or a missing one give false.
bool is_plain_rectangle_outline(const t_part_shape& shape);

// `step` is within 1e-6 of 0, 90, 180, 270 or 360 degrees.
bool is_quarter_turn_step(double step);

// Both sizes are above 0, a value within 1e-6 of 0 counting as 0.
bool has_positive_sizes(const t_mixed_number& length, const t_mixed_number& width);

// The shape states an outline that draws nothing: a main shape holding neither a circle nor a
// polygon with a vertex (earlier releases wrote an outline an edit had emptied as a polygon of
// no vertex, which the readers keep, holes and all, giving the row the sizes of its empty box,
// 0 x 0). Such a row has nothing to cut round its holes: the parts and stock grids refuse its
// Length 0 at Start, and the batch run refuses it before it runs.
bool is_outline_of_nothing(const std::optional<t_part_shape>& shape);
