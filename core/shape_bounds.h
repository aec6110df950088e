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
