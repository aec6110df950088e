#pragma once
// Whether an outline is simple: no two of its edges cross or touch, apart from the vertex
// where one edge ends and the next begins. An outline whose edges cross has lobes that run
// opposite ways, so its signed area cancels instead of adding up and every figure taken from
// it (utilisation, price per area) is wrong.
//
// Straight edges and circular arcs alike. Two edges meet when they cross, when an end of one
// lies on the other, or when they touch (a tangent arc, collinear edges that overlap); "on"
// is within 1e-9 of the outline's size, far below the six significant digits the vertex table
// writes. Consecutive edges meet only at their shared vertex: one that runs back over the
// other, or an arc that comes back onto its neighbour, meets it too; a meeting within 1e-6 of
// the outline's size of the shared vertex counts as that vertex (an arc that leaves a straight
// edge tangentially). Straight edges of no length (a vertex given twice, as a pair file that
// repeats its first point at the end) are left out, and their neighbours are consecutive.
//
// The edges, cut where an arc turns back in x, are swept from left to right in the order they
// lie from bottom to top; an edge is tested only against its neighbours in that order, so any
// outline takes about n log n, whatever the lengths of its edges. The geometry of single edges
// is core/edge_geometry.h's.
#include "core/geometry.h"

// True when two edges of `polygon` meet anywhere but at the vertex that joins consecutive
// edges. The polygon's bounding box need not be up to date. An outline of fewer than two
// vertices has nothing to meet: false. The second form also gives a point where they meet
// (left as it was when they do not).
bool outline_edges_meet(const t_polygon& polygon);
bool outline_edges_meet(const t_polygon& polygon, t_point& where);

// The area `polygon` covers, arcs included: what the true-shape raster fills when it places
// the outline, which pairs the crossings of each scan line, first with second, third with
// fourth (the even-odd rule). For an outline whose edges do not meet, that is the magnitude of
// its signed area (polygon_area). The lobes of a crossing outline add up instead of cancelling,
// and a region the outline winds round twice is not covered. Any outline of no size: the
// magnitude of its signed area.
//
// Whether the edges meet is swept once per outline and kept with it (t_polygon::crossings_note,
// which both functions here write and copies of the outline carry): a later call on the
// outline or on a moved, turned or mirrored copy of it takes the answer kept. An outline whose
// edges do not meet then costs the signed area's n; one whose edges meet takes time in the
// number of edges each height passes through, summed over the heights where edges end or
// cross. The first call sweeps: about n log n.
double outline_covered_area(const t_polygon& polygon);
