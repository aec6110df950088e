#pragma once
// Which imported shape lies inside which, and the sorting of contours and circles into parts
// with holes.
//
// A contour lies inside another when every one of its vertices does (its edges are not
// looked at, so a circle of radius 6 about the middle of a 10 x 10 square counts as inside
// it). The point test is an even-odd ray along +x over the contour with its arc edges split
// at the top and bottom of their circles (core's split_arcs_at_extremes), so every piece is
// monotone in y. Tolerance k_dxf_containment_tolerance throughout.
//
// Sorting works in passes: a shape inside no other waiting shape of its layer (of any layer
// when all layers are mixed) becomes a part; the waiting shapes directly inside it (inside no
// other such waiting shape and no hole it already took) become its holes; shapes inside holes
// become parts once the shapes around them are gone, later in the pass or in a following one.
// With all layers mixed this is even-odd nesting by containment alone: an outline, its holes,
// a part inside a hole, and so on, whatever the layers and their order in the file. A pass
// that makes no part (coincident contours that each lie inside the other) takes its first
// waiting shape as a part. The shape editor's OK nests its contours by the same rule
// (build_part_from_contours, core/contour_set.h), so a drawing loaded and confirmed keeps the
// parts the import made.
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "dxf/dxf_records.h"

inline constexpr double k_dxf_containment_tolerance = 1e-6;

// A contour's edges with arcs split into y-monotone pieces: point i starts edge i, the last
// edge runs back to point 0. Arc pieces carry their centre, radius and direction.
struct t_split_contour {
    std::vector<t_point> points;
    std::vector<t_arc> edges;
};

// The contour as core's linked contour, and as a polygon: vertex i at (x, y), edge i with the
// vertex's arc data, box updated.
t_linked_contour linked_contour_from(const t_dxf_polyline& contour);
t_polygon polygon_from_contour(const t_dxf_polyline& contour);

void split_contour_arcs(const t_dxf_polyline& contour, t_split_contour& split);
bool point_in_split_contour(double px, double py, const t_split_contour& split);
// Every vertex of `a` passes the point test; false when the split holds no point.
bool vertices_in_split_contour(const t_split_contour& split, const t_dxf_polyline& a);
// Every vertex of `a` lies within the circle's radius + tolerance of its centre.
bool contour_inside_circle(const t_dxf_polyline& a, const t_dxf_circle& k);
// No vertex of `b` lies closer than k's radius + tolerance to k's centre, and the centre is
// inside `b`.
bool circle_inside_contour(const t_dxf_circle& k, const t_dxf_polyline& b, const t_split_contour& split);
// The centres are closer than m's radius minus k's radius.
bool circle_inside_circle(const t_dxf_circle& k, const t_dxf_circle& m);

// One part found by the sorting: its outline (a contour or a circle, by index) and its holes.
struct t_sorted_part {
    bool is_circle = false;
    size_t index = 0;
    std::vector<size_t> hole_contours;  // in contour order
    std::vector<size_t> hole_circles;   // in circle order
};

// Sorts every contour and circle into parts, in the order they are found. `all_layers`: a
// shape may become a hole of a shape on another layer, and shapes of every layer count as
// waiting around it. False when the drawing has too many shapes lying in one
// another's boxes to be sorted in reasonable time and memory; `parts` is then incomplete.
bool sort_into_parts(const std::vector<t_dxf_polyline>& contours,
                     const std::vector<t_dxf_circle>& circles, bool all_layers,
                     std::vector<t_sorted_part>& parts);
