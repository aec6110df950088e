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
// The edges are swept in order of their boxes' left sides; an edge is compared with those
// whose boxes overlap its own, so outlines of many small edges take about n log n.
#include "core/geometry.h"

// True when two edges of `polygon` meet anywhere but at the vertex that joins consecutive
// edges. The polygon's bounding box need not be up to date. An outline of fewer than two
// vertices has nothing to meet: false.
bool outline_edges_meet(const t_polygon& polygon);
