#pragma once
// Operations on outlines that are not members of the records: area, the rectangle test, the
// ending of arcs that miss their end vertex and the splitting of arcs at their top and bottom
// points for the scan-line raster. The member
// operations (transforms, orientation, clean-up, containment, builders) are declared in
// core/geometry.h and implemented in polygon_operations.cpp.
//
// None of the transforms except translate refreshes the bounding box; call
// t_polygon::update_bounding_box when the box is needed.
#include <vector>

#include "core/geometry.h"

// Signed area, arcs included: the vertex shoelace plus, for every arc edge, its circular
// segment ½ r² (t − sin t), added for a counter-clockwise arc and subtracted for a clockwise
// one; an arc that misses its end vertex counts as it is taken (arc_geometry.h): its segment
// and the triangle of its start vertex, its end on the circle and its end vertex. Positive for
// a counter-clockwise outline; 0 without vertices.
double polygon_area(const t_polygon& polygon);

// Exactly 4 straight edges, each parallel to an axis within tol (starting with a vertical or
// with a horizontal edge).
bool is_axis_parallel_rectangle(const t_polygon& polygon, double tol);

// The outline every consumer takes for an arc that misses its end vertex (arc_misses_its_end:
// the vertex lies off its circle, about its centre through its start vertex, by more than
// rounding, or by rounding an arc of more than a half turn keeps), made explicit: the arc ends on
// its circle in the end vertex's direction (arc_end_on_its_circle), a new vertex stands there
// and a new straight edge goes on to the end vertex. Afterwards every arc runs from its vertex
// to the next one, as the rasters, the cutter offset and a DXF bulge need. Arcs that reach
// their end vertex and arcs of no radius stay as they are; the new vertex takes the tag of the
// arc's start vertex and the new edge the arc's tag. Returns the number of arcs split (0, and
// nothing changed, for an outline whose edge and vertex counts differ).
int32_t split_arcs_that_miss_their_end(t_polygon& polygon);

// An upper bound of the points split_arcs_at_extremes writes for this outline; also stored in
// `count`. Use it to reserve the output arrays.
int count_split_vertices(const t_polygon& polygon, int& count, double tol);

// Splits every arc edge at the top and/or bottom point of its circle that it passes, so that
// every piece is monotone in y. Replaces the contents of `points` and `edges` (their capacity
// is kept, so a reused pair does not allocate): point i is the start of edge i, edge i runs to
// point i + 1 (the last to point 0). Straight edges are copied; arc pieces carry the split
// arc's centre, direction and radius (distance from the centre to the arc's start vertex) and
// their own start and end points, angles left 0. Returns the number of points (= edges).
int split_arcs_at_extremes(const t_polygon& polygon, std::vector<t_point>& points,
                           std::vector<t_arc>& edges, double tol);
