#pragma once
// Exact point-in-shape tests and distances for outlines with true arcs: the oracle that the
// raster and offset tests compare the engine's grids and outlines with. Nothing here uses the
// code under test beyond the geometry records; arcs are taken from their centre, radius
// (its magnitude), start angle, sweep and direction, and are never flattened.
//
// Inside means strictly inside by the even-odd rule along a ray towards +x. A point on an
// outline, or a ray that passes exactly through a vertex, may come out either way: callers
// keep their sample points off the boundary (see distance_to_boundary) and off vertex heights.
// An arc end is widened by 1e-9 degrees so that stored angles a rounding step short of the
// arc's end vertex still count the crossing there. An arc whose end vertex lies off its circle
// by more than rounding (k_arc_rounding_tolerance, as a typed arc may) is the outline the
// program cuts: the arc to its end angle and a straight join from there to the vertex.
#include "core/geometry.h"

// Even-odd count of the outline's crossings of the ray from (x, y) towards +x.
bool inside_outline(const t_polygon& polygon, double x, double y);
// Strictly within the radius of the centre.
bool inside_circle(const t_circle& circle, double x, double y);
// The shape's polygon when it has one, else its circle.
bool inside_shape(const t_shape& shape, double x, double y);

// Distance from (x, y) to the nearest point of the outline's edges.
double distance_to_outline(const t_polygon& polygon, double x, double y);
// Distance to the outline of the shape (polygon first, else circle).
double distance_to_boundary(const t_shape& shape, double x, double y);
// Distance from (x, y) to the region the outline bounds: 0 inside.
double distance_to_region(const t_polygon& polygon, double x, double y);

// The area inside the outline by the even-odd rule (inside_outline), counted at the centres
// of a samples x samples grid over its box: within a few cells' share of the perimeter.
double sampled_area(const t_polygon& polygon, int samples);

inline double distance_to_region(const t_polygon& polygon, const t_point& p) {
    return distance_to_region(polygon, p.x, p.y);
}
