#pragma once
// The outline records every part, stock sheet, placed piece and drawn contour is built of:
// polygons whose edges may be circular arcs, full circles, simple shapes (one of the two),
// hole slots and part shapes (a main shape with holes).
//
// Conventions (see core/tolerances.h): angles in degrees, counter-clockwise from +x; a
// positive signed area is a counter-clockwise outline; an empty bounding box is
// min = k_empty_box_min, max = k_empty_box_max.
//
// All records are values: copies are deep, assignment reuses the target's storage where it
// can, and self-assignment changes nothing. Operations that need a tolerance take it as an
// argument; nothing here reads a global.
//
// Where the operations live:
//   - records, construction, clearing, bounding boxes, equality: geometry.cpp
//   - t_arc's members and the small arc/edge helpers: arc_geometry.h / .cpp
//   - transforms, area, orientation, containment, builders: polygon_operations.h / .cpp
//   - XML form and t_polygon::load_polygon_file: shape_xml.h / .cpp
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/tolerances.h"

struct t_point {
    double x = 0.0;
    double y = 0.0;

    // Distance from p to the segment from this point to b: to the foot point when the foot
    // lies on the segment, else to the nearer end. A zero-length segment gives |p - this|.
    double distance_point_to_segment(const t_point& b, const t_point& p) const;
};

// One polygon vertex. The tag is the caller's label that the true-shape engine's input
// operations store; copies carry it and no geometry reads it.
struct t_vertex {
    double x = 0.0;
    double y = 0.0;
    int32_t tag = 0;

    t_point point() const { return {x, y}; }
};

// The edge record of a polygon: edge i runs from vertex i to vertex (i + 1) mod count.
// All zero (a straight edge) after construction. For an arc the derived fields follow from
// one another as arc_geometry.h describes; `direction` 1 is clockwise and `sweep_angle` is
// not negative. `bulge` = tan(sweep / 4), negative for a clockwise arc, as a drawing's bulge
// and as update_edges fills it in from the sweep (a file's arc without its record is read from
// its bulge, so the sign must tell the turn). An arc's own data decides
// its shape; a non-zero bulge on a straight edge means "this edge is the arc the bulge
// describes" (update_edges turns it into one), so the transforms keep bulges with their edges.
struct t_arc {
    uint8_t is_arc = 0;
    uint8_t direction = 0;
    int32_t tag = 0;
    double radius = 0.0;
    double start_angle = 0.0;
    double end_angle = 0.0;
    double sweep_angle = 0.0;
    double bulge = 0.0;
    t_point centre;
    t_point start;
    t_point end;

    // The box of the edge from s to e (the points passed, not `start`/`end`), widened by every
    // axis extreme of the circle that the arc passes (only when `is_arc`; callers of a
    // straight edge may call it too and get the box of the two points).
    void bounding_box(const t_point& s, const t_point& e, double& min_x, double& min_y,
                      double& max_x, double& max_y) const;
    // Lowest point of the edge from s to e. `angle` is written only when the lowest point is
    // the arc's bottom (270). `end_is_lowest` tells the caller to take the end vertex itself.
    void lowest_point(const t_point& s, const t_point& e, t_point& q, double& angle,
                      bool& end_is_lowest, double tol) const;
    // Whether `angle` lies in the sweep from `start` to `end` (both in [0, 360]) in this
    // arc's direction; equal start and end mean a full circle.
    bool angle_in_sweep(double start, double end, double angle, double tol) const;
    // start_angle, end_angle and sweep_angle from `start`, `end`, `centre` and `radius`.
    void update_angles();
    // Completes an arc from its bulge (see arc_geometry.h for the two cases).
    void update_from_bulge();
    // First intersection of this arc with the other edge: an arc, or else the straight
    // segment p1 -> p2. Writes q only when it returns true.
    bool intersect_arc(const t_point& p1, const t_point& p2, const t_arc& other, t_point& q,
                       double tol) const;
};

// {length along x, width along y, corner with the smallest coordinates}.
struct t_rectangle_record {
    double length = 0.0;
    double width = 0.0;
    double x = 0.0;
    double y = 0.0;
};

// How far the chord that replaces dropped vertices of a straight run may pass them: on its
// right (where the outline bulged out, for an outline whose interior lies on its left) and on
// its left.
struct t_chord_room {
    double right = 0.0;
    double left = 0.0;
};

// A closed outline. `vertices` and `edges` always have the same length (count()); edge i
// runs from vertex i to vertex (i + 1) mod count. `area` is 0 until a user fills it from
// polygon_area (signed or its magnitude); equals() compares it. The box covers the vertices
// and the arcs once update_bounding_box has run; the transforms other than translate do not
// refresh it.
struct t_vertex_flag_taken;  // core/shape_xml.h

struct t_polygon {
    std::vector<t_vertex> vertices;
    std::vector<t_arc> edges;
    double area = 0.0;
    double width = 0.0;
    double height = 0.0;
    double min_x = k_empty_box_min;
    double min_y = k_empty_box_min;
    double max_x = k_empty_box_max;
    double max_y = k_empty_box_max;

    // Whether the outline's edges meet anywhere but where one runs into the next, once the
    // crossing sweep has found it (outline_covered_area, core/outline_crossings.h). Which edges
    // meet depends only on the outline's shape, so copying, moving, turning, mirroring and
    // reversing the outline keep the answer: the pieces a run places or a hand edit moves,
    // copies of their part's outline, take the part's answer instead of each sweeping its
    // edges again. Every other operation here forgets it (forget_crossings); code that writes
    // vertices or edges by hand should too. The note also keeps the vertex count and two
    // distances between vertices, and an outline that no longer has them is swept again.
    struct t_crossings_note {
        int64_t state = -1;  // -1 unknown, else 2 × the vertex count + 1 when edges meet
        double span_01 = 0.0;  // squared distance of vertices 0 and 1
        double span_0m = 0.0;  // of vertices 0 and n / 2
    };
    mutable t_crossings_note crossings_note;
    void forget_crossings() const { crossings_note = {}; }

    t_polygon() = default;
    // n vertices at (0, 0) with tag 0 and n straight, all-zero edges (see construct_sized).
    explicit t_polygon(int32_t n) { construct_sized(n); }

    int32_t count() const { return static_cast<int32_t>(vertices.size()); }
    bool empty() const { return vertices.empty(); }

    // Replaces the outline by n zero vertices and n straight edges; area, width and height 0,
    // empty box. A negative n is taken as 0.
    void construct_sized(int32_t n);
    // Frees both arrays, count 0, width and height 0, empty box. The area keeps its value.
    void clear();
    // Recomputes the box (vertices, widened by every arc edge's box), width and height;
    // returns the height. Without vertices everything becomes 0.
    double update_bounding_box();
    // Equal up to the choice of the first vertex, within tol: same count (> 0), areas within
    // tol, vertices within tol in x and y, same straight/arc pattern, arc centres within tol
    // and the same arc directions. The vertex order must run the same way.
    bool equals(const t_polygon& other, double tol) const;

    // ---- operations (polygon_operations.cpp) ----
    // Moves vertices, arc centres, arc end points and the box; width and height stay.
    void translate(double dx, double dy);
    // Rotates counter-clockwise by `angle` degrees about `centre`; arc angles are shifted and
    // the arc end points refreshed. The box is not refreshed.
    void rotate(const t_point& centre, double angle);
    // x -> -x (mirror_x) or y -> -y (mirror_y) for vertices and arcs; arcs change direction
    // and their bulge changes sign with it. The box is not refreshed.
    void mirror_x();
    void mirror_y();
    // Twice the signed area of the outline as drawn (polygon_area: the chord polygon and each
    // arc's segment with its sign) is within tol of 0 or negative. The arcs' radius and sweep
    // must be current (update_edges or update_arc_geometry).
    bool is_clockwise(double tol) const;
    // Reverses the outline when is_clockwise(tol); arc edges move with their arcs and flip
    // direction.
    void make_counterclockwise(double tol);
    // Radius, angles and sweep of every arc edge from its centre and stored end points.
    void update_arc_geometry();
    // Refreshes every edge from the vertices: arc end points, radius, angles, sweep, bulge;
    // a straight edge carrying a non-zero bulge becomes the arc it describes.
    void update_edges();
    // Turns degenerate arcs into straight edges, drops vertices of zero-length edges and
    // middle points of straight runs whose replacing chord stays within a of every point it
    // drops (a: length/angle tolerance, b: sweep tolerance).
    // A point where the outline turns back on itself (the tip of a spike) is kept.
    void remove_degenerate_edges(double a, double b);
    // The same with the straight runs' chords kept within `room` of the points they drop, on
    // either side (a still bounds the degenerate arcs and edges).
    void remove_degenerate_edges(double a, double b, const t_chord_room& room);
    // Even-odd rule over the outline as drawn, arcs followed (core/outline_containment.h).
    bool contains_point(double x, double y) const;
    bool contains_point(const t_point& p) const { return contains_point(p.x, p.y); }
    // Every vertex of this polygon lies inside the other, arcs followed (true when this has no
    // vertices).
    bool vertices_inside(const t_polygon& other) const;

    // ---- builders (polygon_operations.cpp); they do not touch area or box ----
    void set_rectangle(const t_rectangle_record& r);
    void set_rectangle(double length_x, double width_y, double x, double y) {
        set_rectangle(t_rectangle_record{length_x, width_y, x, y});
    }
    // Regular n-gon on a circle of `radius` about the origin, first vertex at `start_angle`
    // degrees; also resets area, width, height and the box like construct_sized.
    void construct_regular(int32_t n, double radius, double start_angle);
    // L: the total_length x total_width rectangle at (x, y) without the cut_length x
    // cut_width rectangle at its far corner (x + total_length, y + total_width).
    // J: the L mirrored about the vertical line through x.
    void set_l_shape(double x, double y, double total_length, double total_width,
                     double cut_length, double cut_width);
    void set_j_shape(double x, double y, double total_length, double total_width,
                     double cut_length, double cut_width);

    // ---- polygon file (shape_xml.cpp) ----
    // Reads the first "polygon" of the top-level "data" element of the XML file named by the
    // UTF-8 `file_name`. True when that polygon was read in full; false (polygon unchanged)
    // when the file cannot be opened or parsed, has no such element, or the polygon in it is
    // malformed. An arc flag or direction it takes otherwise than written goes to `taken` when
    // given (read_polygon_document).
    bool load_polygon_file(std::string_view file_name, std::vector<t_vertex_flag_taken>* taken = nullptr);
};

// A full circle. All fields 0 after construction; `area` (π r²) is filled by its users.
struct t_circle {
    double radius = 0.0;
    double area = 0.0;
    double centre_x = 0.0;
    double centre_y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;

    // Radius, centre x and centre y each within tol.
    bool equals(const t_circle& other, double tol) const;
    // Box from centre and radius, width and height.
    void update_bounding_box();
};

// Sets every field of the circle to 0 and drops it.
void delete_circle(std::optional<t_circle>& circle);

// One simple shape: a polygon or a circle. Neither is the empty shape (after construction or
// clear()); the XML reader may produce both from a hand-made file, and then the polygon is
// the one writers and comparisons look at first.
struct t_shape {
    std::optional<t_polygon> polygon;
    std::optional<t_circle> circle;

    bool empty() const { return !polygon && !circle; }
    void clear() {
        polygon.reset();
        circle.reset();
    }
    // Polygon: t_polygon::update_bounding_box; circle: box from centre and radius.
    void update_bounding_box();
    // This shape lies inside the other: shape_inside of core/outline_containment.h.
    bool is_inside(const t_shape& other, double tol) const;
};

// One hole slot of a placed piece, of the engine's part and sheet records and of imported
// parts. The flags, index and value are carried for those records; no geometry reads them.
struct t_hole {
    uint8_t parts_inside_allowed = 0;
    uint8_t rasterise_flag = 0;  // 1: the hole stays open in a part's raster
    int32_t index = -1;          // the caller's index of the hole; -1 = none
    double value = 0.0;
    t_shape shape;
};

// Destroys every slot and frees the array.
inline void delete_hole_array(std::vector<t_hole>& holes) {
    holes.clear();
    holes.shrink_to_fit();
}

// The outline of a part row, a stock row or an imported part. "No main shape" and "no hole
// list" are states of their own (a cleared or freshly read part shape), distinct from an
// empty main shape and an empty hole list; equality tells them apart. A new part shape has an
// empty main shape and an empty hole list.
struct t_part_shape {
    std::optional<t_shape> main_shape{std::in_place};
    std::optional<std::vector<t_shape>> holes{std::in_place};

    size_t hole_count() const { return holes ? holes->size() : 0; }
    // Drops the main shape and the hole list: both absent afterwards.
    void clear() {
        main_shape.reset();
        holes.reset();
    }
    // t_shape::update_bounding_box of the main shape and of every hole.
    void update_bounding_boxes();
};

// Equality of part shapes (tolerance 1e-6): main shapes of the same kind and equal, hole
// lists both absent or both present with pairwise equal holes in list order.
bool equal_part_shapes(const t_part_shape& a, const t_part_shape& b);
