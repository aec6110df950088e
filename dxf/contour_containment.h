#pragma once
// The sorting of imported contours and circles into parts with holes.
//
// What lies inside what is core's one rule (core/outline_containment.h, shape_inside with
// k_containment_tolerance): a contour inside another when every one of its vertices is, by an
// even-odd ray over the outline with its arcs followed as drawn, and no edge of it goes out
// between them (a slot across a plate's notch is no hole of the plate); a circle inside a
// contour when its centre is and no edge comes nearer than its radius. A contour or circle drawn again over
// an earlier one, on any layer, is left out and counted (same_contour): it adds no material.
//
// Sorting works in passes: a shape inside no other waiting shape of its layer (of any layer
// when all layers are mixed) becomes a part; the waiting shapes directly inside it (inside no
// other such waiting shape and no hole it already took) become its holes; shapes inside holes
// become parts once the shapes around them are gone, later in the pass or in a following one.
// With all layers mixed this is even-odd nesting by containment alone: an outline, its holes,
// a part inside a hole, and so on, whatever the layers and their order in the file. A pass
// that makes no part (shapes that each lie inside the other within the tolerance) takes its
// first waiting shape as a part. The shape editor's OK nests its contours by the same rule
// (build_part_from_contours, core/contour_set.h), so a drawing loaded and confirmed keeps the
// parts the import made.
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "dxf/dxf_records.h"

// The contour as core's linked contour, and as a polygon: vertex i at (x, y), edge i with the
// vertex's arc data, box updated.
t_linked_contour linked_contour_from(const t_dxf_polyline& contour);
t_polygon polygon_from_contour(const t_dxf_polyline& contour);

// One part found by the sorting: its outline (a contour or a circle, by index) and its holes.
struct t_sorted_part {
    bool is_circle = false;
    size_t index = 0;
    std::vector<size_t> hole_contours;  // in contour order
    std::vector<size_t> hole_circles;   // in circle order
};

// Two shapes that neither lie one inside the other nor are one drawn twice, yet whose outlines
// cross, or come within k_containment_tolerance of each other: the layer of the one listed
// first (its bytes as the file holds them) and a point where they meet. The sorting makes each
// a part or a hole as if they lay apart, so the parts may cover one area twice; the user is
// told where to look.
struct t_meeting_shapes {
    std::string layer;
    t_point where;
};

// Sorts every contour and circle into parts, in the order they are found; `copies` gets the
// number of shapes left out as copies of earlier ones, `meetings` the pairs of shapes kept that
// cross or touch (of one layer, or of any when all layers are mixed), in list order (contours
// before circles). `all_layers`: a shape may become a hole of a shape on another layer, and
// shapes of every layer count as waiting around it. False when the drawing has too many shapes
// lying in one another's boxes to be sorted in reasonable time and memory; `parts` is then
// incomplete.
bool sort_into_parts(const std::vector<t_dxf_polyline>& contours,
                     const std::vector<t_dxf_circle>& circles, bool all_layers,
                     std::vector<t_sorted_part>& parts, int32_t& copies,
                     std::vector<t_meeting_shapes>& meetings);
bool sort_into_parts(const std::vector<t_dxf_polyline>& contours,
                     const std::vector<t_dxf_circle>& circles, bool all_layers,
                     std::vector<t_sorted_part>& parts, int32_t& copies);
