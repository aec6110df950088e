#pragma once
// What lies inside what: a point in an outline, a contour or a circle in another, and whether
// two contours are one drawn twice. The one rule every caller follows: the shape editor's OK
// (build_containment_matrix), the DXF import's sorting (dxf/contour_containment.h),
// t_shape::is_inside and t_polygon::contains_point, and the placement check of hand edits
// (windows/main/state/nested_placement.h), so a drawing is split into the same parts whichever
// road it takes, and a piece is judged against the outline the machine cuts.
//
// Outlines are taken as they are drawn: an arc edge about its centre, its radius the start
// vertex's distance, from its start vertex to its end vertex in its direction (a full turn
// when the two coincide); an arc whose end vertex lies off its circle ends on the circle and a
// straight edge goes on to the vertex (core/arc_geometry.h). A chord never stands in for an
// arc: a hole in a rounded end lies inside the part, a disc in the bay of an inward arc does not.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/edge_geometry.h"
#include "core/geometry.h"

struct t_ray_box {
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = -1.0;
    double max_y = -1.0;
};

// An outline as the edges it is drawn with, the box of each (ray_box_of) and the box of them
// all (arcs' extremes included). A circle is one arc edge of a full turn. Empty for an empty
// shape.
struct t_outline_edges {
    std::vector<t_edge_geometry> edges;
    std::vector<t_ray_box> edge_boxes;
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = -1.0;
    double max_y = -1.0;
    bool empty() const { return edges.empty(); }
};
void outline_edges_of(const t_shape& shape, t_outline_edges& out);
void outline_edges_of(const t_polygon& polygon, t_outline_edges& out);
t_outline_edges outline_edges_of(const t_shape& shape);
// The same edges alone, in the outline's order, for a caller that keeps edge records of its
// own (the placement check of hand edits): a straight edge of no length is kept.
void drawn_edges_of(const t_shape& shape, std::vector<t_edge_geometry>& edges);
void drawn_edges_of(const t_polygon& polygon, std::vector<t_edge_geometry>& edges);

// How often the ray from p toward +x crosses the edge: an arc cut at the quarter directions
// it passes (so no piece turns in x or in y), a piece counted when it spans p.y with its lower
// end included and its upper end left out, so a vertex on the ray counts once. The sum over an
// outline's edges is odd inside it.
int edge_ray_crossings(const t_edge_geometry& edge, const t_point& p);

// False only where edge_ray_crossings(edge, p) is 0: the edge lies wholly above, below or left
// of p in the very numbers the count takes, so a caller skips it without changing any answer.
// Inline: every point test asks it for every edge.
inline bool edge_may_cross_ray(const t_edge_geometry& e, const t_point& p)
{
    if (!e.arc)
        return (e.a.y > p.y) != (e.b.y > p.y) && std::max(e.a.x, e.b.x) > p.x;
    // Every point the count takes of an arc is an end, or the centre plus or minus the radius
    // across or up. The ends may lie beyond by rounding (the radius is the start vertex's
    // distance; the end vertex is only near the circle).
    const double low = std::min({e.a.y, e.b.y, e.centre.y - e.radius});
    const double high = std::max({e.a.y, e.b.y, e.centre.y + e.radius});
    return low <= p.y && p.y < high && std::max({e.a.x, e.b.x, e.centre.x + e.radius}) > p.x;
}

// The box of every point edge_ray_crossings takes of the edge: its ends and the points of an
// arc at the quarter directions it passes. The x it counts a crossing at never leaves it, so
// at a point outside the box of all of an outline's edges the count is even; a caller's box of
// the edges must hold this one to skip points by it. It is the box of the edge as drawn.
t_ray_box ray_box_of(const t_edge_geometry& edge);

// p lies in the region the outline bounds (even-odd). A point on the outline may fall either
// way.
bool point_in_outline(const t_outline_edges& outline, const t_point& p);

// Whether `inner` lies inside `outer`: no point of its outline, as drawn, stands out of
// `outer` by more than `tol` (touching, or standing out within `tol`, counts as inside; how far
// a point stands out is always weighed as `overshoot <= tol`, never as a sum against a bound,
// so a contour and a circle, or a circle and the same circle drawn as arcs, answer alike at
// the bound):
// - a contour inside a contour when every vertex of it lies inside, or within `tol` of the
//   outline, and no edge of it goes out between its vertices: each edge is cut where it meets
//   the outline, and the middle of every piece must lie inside or within `tol` of the outline.
//   A contour whose vertices lie inside while an edge runs across a notch of the outline, or
//   an arc edge bulges out of it, crosses the outline and is not inside it. Only the edges
//   whose boxes come within `tol` of an edge of the outline are cut: the others lie wholly
//   inside with their vertices;
// - a circle inside a contour when its centre does and no edge comes nearer to the centre
//   than its radius less `tol`;
// - a contour inside a circle when no vertex and no arc edge's farthest point lies farther
//   from the centre than radius + tol;
// - a circle inside a circle when it fits within radius + tol of the other.
// An empty shape is inside nothing and holds nothing. `outer_edges` must be
// outline_edges_of(outer); the short form builds it.
bool shape_inside(const t_shape& inner, const t_shape& outer, const t_outline_edges& outer_edges, double tol);
bool shape_inside(const t_shape& inner, const t_shape& outer, double tol);

// The corners of the box a contour's containment is decided by: its vertices, or a circle's
// centre. Whatever lies inside another shape has this box inside that shape's box (widened by
// the tolerance), which lets callers skip most pairs by their boxes.
struct t_probe_box {
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = -1.0;
    double max_y = -1.0;
};
t_probe_box probe_box_of(const t_shape& shape);

// The box probe_box_of(inner) lies in whenever shape_inside(inner, outer, outer_edges, tol) is
// true: outer_edges' box widened by tol and the rounding of a distance measured at its
// coordinates; an empty outline's holds nothing. Every caller of the rule skips by it the pairs
// it need not test, which changes no answer.
t_probe_box container_box_of(const t_outline_edges& outer_edges, double tol);
inline bool box_holds(const t_probe_box& container, const t_probe_box& probe)
{
    return probe.min_x >= container.min_x && probe.max_x <= container.max_x && probe.min_y >= container.min_y &&
           probe.max_y <= container.max_y;
}

// The same contour drawn twice, whatever vertices or form it was drawn with: every point of
// each outline, as drawn, lies within `tol` of the other, so each lies inside the other within
// `tol` (a circle and the same circle drawn as two or three arcs, a square and the same square
// with a vertex in the middle of a side, either drawn the other way round or from another
// vertex). Two shapes with the same vertices and edges (an arc with the same centre and
// turning the same way, walked in either direction from any vertex), or two circles of the
// same centre and radius, each within `tol`, are the same contour too, also where an arc's
// rounded end vertex leaves its two drawn forms further apart. A contour drawn twice encloses
// nothing between its copies, so it counts once.
bool same_contour(const t_shape& a, const t_shape& b, double tol);

// Marks every shape that repeats an earlier one in the list, not itself a copy (same_contour
// within k_containment_tolerance, the tolerance containment takes, so that two drawings of one
// outline that the file's rounding parted are one contour and not a contour inside another; of
// the shapes that are one contour the first is kept, the later ones are its copies), and
// returns how many: copies[s] = 1. `edges` are outline_edges_of each shape. Only shapes whose
// boxes agree are compared (their vertices' boxes, or the boxes of their drawn edges, within
// the tolerance and a rounding), found by the boxes' corners, which turns away no pair that
// same_contour takes; a drawing costs about n log n, however its contours line up.
int32_t mark_repeated_contours(const std::vector<const t_shape*>& shapes, const std::vector<t_outline_edges>& edges,
                               std::vector<uint8_t>& copies);
