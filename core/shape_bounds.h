#pragma once
// Whether an outline held in memory stays within the bounds its file record must keep: the
// readers (core/shape_xml.h) refuse a vertex, an arc's centre or a circle's centre beyond
// coordinate_within_bounds and a radius beyond radius_within_bounds (core/value_bounds.h). An
// edit that would take an outline there is refused where it is made, so that the program never
// writes a file it cannot open again.
#include "core/geometry.h"

// Every vertex and every arc edge's centre of the polygon, and the circle's centre and radius,
// within those bounds. The empty shape is within them.
bool shape_within_bounds(const t_shape& shape);

// The width and height of the shape's box as a row takes them for its Length and Width (the
// polygon's, else the circle's; arcs included), worked out on a copy so that a box the shape
// carries out of date does not count. 0 x 0 for the empty shape.
struct t_box_size {
    double width = 0.0;
    double height = 0.0;
};
t_box_size shape_box_size(const t_shape& shape);

// Whether the box is within extent_within_bounds both ways (core/value_bounds.h): a shape whose
// row would show a Length or Width that the grids refuse is refused wherever it is made, and
// named at Start and by the batch where a file brings it.
bool box_size_within_bounds(const t_box_size& box);
bool shape_extent_within_bounds(const t_shape& shape);
