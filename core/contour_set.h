#pragma once
// The loose closed contours of one drawing (drawn in the shape editor or imported), not yet
// told apart into outlines and holes, and their conversion into part shapes.
//
// Turning a finished drawing into part shapes:
//   build_containment_matrix(set);
//   set.reset_used_flags();
//   t_part_shape ps; while (build_part_from_contours(set, ps)) { use ps; ps = {}; }
// Nesting is even-odd, as the DXF import sorts its shapes (dxf/contour_containment.h): a
// contour inside no other becomes a main shape, the contours directly inside it its holes, and
// a contour inside one of those holes (an island in a window) a main shape of its own, with its
// own holes, at any depth. A hole is free space to the engine, which nests other pieces there:
// no part keeps a cut path inside it. What lies inside what follows the arcs as they are drawn
// (core/outline_containment.h, the rule the import sorts by too), and a contour drawn again
// over an earlier one counts once: the copy is neither a part nor a hole.
//
// The matrix and the used flags describe the contours at the time they were built; the set
// does not keep them in step with later edits.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/imported_part.h"

struct t_contour {
    t_shape shape;
    uint8_t flag = 0;             // set: skipped by hit_test_contours
    double reserved[4] = {};      // carried for the drawing window; the set never reads them
};

struct t_contour_set {
    // In drawing or import order. Contours are held by pointer so that the selection, the
    // current contour and hit-test results stay valid while contours are added.
    std::vector<std::unique_ptr<t_contour>> contours;
    // containment[i * containment_size + j] = 1 when contour j lies inside contour i; the
    // diagonal is 0. Empty (size 0) until built.
    std::vector<uint8_t> containment;
    int32_t containment_size = 0;
    // copies[j] = 1 when contour j is an earlier contour drawn again (same_contour); built
    // with the matrix, whose row and column of a copy hold 0.
    std::vector<uint8_t> copies;
    // 1 for each contour already handed out as part of a part shape; empty until reset.
    std::vector<uint8_t> used;
    // The contours the user selected (not owned) and the contour the window works on.
    std::vector<t_contour*> selection;
    t_contour* current = nullptr;
    double width = 0.0;
    double height = 0.0;
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;

    int32_t count() const { return static_cast<int32_t>(contours.size()); }
    // Appends a contour (flag 0) holding the shape and returns it.
    t_contour* append(t_shape shape);

    // Deletes every contour, empties the selection, current = none. The matrix and the used
    // flags stay.
    void clear();
    // Frees the matrix and the used flags too.
    void destroy();
    // Refreshes every contour's shape box and stores the union; returns the width. Zeros when
    // there are no contours.
    double update_bounding_box();
    // Deletes every selected contour, then empties the selection; current = none.
    void remove_selected();
    // Replaces the contours by copies of the main shape and then of each hole, in order.
    bool load_part_shape(const t_part_shape& part_shape);
    // Contours, copies left out, that lie inside no other contour; 0 without contours or
    // without a matrix. Each
    // becomes a part shape, and so does each contour inside a hole: count the part shapes
    // build_part_from_contours hands out to know how many come out.
    int count_outer_contours() const;
    int count_leaf_contours() const { return count_outer_contours(); }
    // Allocates one used flag per current contour: 1 for a copy the matrix found (it is never
    // handed out), else 0.
    void reset_used_flags();
    // Whether contour j is a copy by the last built matrix, and how many copies it found.
    bool is_copy(int32_t j) const;
    int count_copies() const;
    // Whether contour j lies inside contour i by the last built matrix (false out of range).
    bool contains(int32_t i, int32_t j) const;
};

// The first contour in list order, flag clear, that passes within `distance` of p: an arc
// within its sweep by its distance from the circle (outside the sweep by the distance to its
// end vertices), a straight edge only between its ends, a circle by its distance from the
// circumference. `angle_tolerance` is the sweep test's tolerance. Null when none.
t_contour* hit_test_contours(const t_contour_set& set, const t_point& p, double distance,
                             double angle_tolerance);

// Marks the copies (a contour the same as an earlier one within k_containment_tolerance, the copy
// being the later one), then sets containment[i][j] = shape_inside(shape j, shape i,
// k_containment_tolerance) for every pair of contours that are not copies
// (core/outline_containment.h). Only pairs whose boxes nest are measured.
void build_containment_matrix(t_contour_set& set);

// Hands out the next part shape: the first unused contour inside no other unused contour
// becomes the main shape, and each unused contour inside it that lies inside no other unused
// contour a hole (appended in list order); all of them are marked used. A contour inside a
// hole waits for a later call, which makes it a main shape. When every unused contour lies
// inside another (shapes that each hold the other within the tolerance), the first unused one
// is the main shape. The part
// shape gets a main shape and a hole list when it lacks them. False when no contour is left,
// or when the matrix or the used flags were not built for the current contours.
bool build_part_from_contours(t_contour_set& set, t_part_shape& part_shape);

// Replaces the part's holes: one polygon hole per linked contour (segment k gives vertex k and
// edge k; box updated), then one circle hole per circle (radius, area, centre, box).
void copy_contours_to_holes(t_imported_part& part, const std::vector<t_linked_contour>& polygons,
                            const std::vector<t_circle>& circles);

// Appends, layer after layer and part after part, one contour for each imported part's outline
// and then one per hole. Polygons keep their vertices and arc data only (empty box, to be
// refreshed by update_bounding_box); circles their radius and centre. The set is not cleared
// and its matrix and flags are not touched.
void add_dxf_contours(const std::vector<t_imported_layer>& layers, t_contour_set& set);
inline void add_imported_shapes_to_contour_set(const std::vector<t_imported_layer>& layers,
                                               t_contour_set& set) {
    add_dxf_contours(layers, set);
}
