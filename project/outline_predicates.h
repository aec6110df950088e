#pragma once
// The shape and size tests that decide which engine may take a part row or a stock row.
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
