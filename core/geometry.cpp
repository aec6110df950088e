/*
 * Keeps the stored bounding boxes of outlines in step with their vertices, arcs and radii, and
 * compares outlines by value within a tolerance. A box update passes from a part shape to its main
 * shape and holes, then to the polygon or circle in each, which writes its own fields. A
 * comparison descends the same way and stops at the first difference. It reads a polygon's stored
 * area but no stored box, so a stale box cannot change its answer, while a stale polygon area can.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cmath>

#include "core/arc_geometry.h"

namespace {

// A difference of exactly tol still counts as equal. A NaN on either side makes the comparison
// false, so an outline with a NaN coordinate equals nothing, not even its own copy.
bool within(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

enum class t_shape_kind { none, polygon, circle };

// A shape holding both (only a hand-made file can give that) counts as its polygon.
t_shape_kind kind_of(const t_shape& s) {
    if (s.polygon) return t_shape_kind::polygon;
    if (s.circle) return t_shape_kind::circle;
    return t_shape_kind::none;
}

bool equal_shapes(const t_shape& a, const t_shape& b) {
    const t_shape_kind ka = kind_of(a);
    // An empty shape matches nothing, another empty shape included. Past this line both shapes are
    // of one kind, which makes the dereferences below valid.
    if (ka == t_shape_kind::none || ka != kind_of(b)) return false;
    if (ka == t_shape_kind::polygon) return a.polygon->equals(*b.polygon, k_size_tolerance);
    return a.circle->equals(*b.circle, k_size_tolerance);
}

// No size and the empty box (min above max), as a polygon without vertices has.
void set_empty_box(t_polygon& polygon) {
    polygon.width = 0.0;
    polygon.height = 0.0;
    polygon.min_x = k_empty_box_min;
    polygon.min_y = k_empty_box_min;
    polygon.max_x = k_empty_box_max;
    polygon.max_y = k_empty_box_max;
}

}  // namespace

void t_polygon::construct_sized(int32_t n) {
    // The clamp comes before the cast, since a negative n turned into size_t would ask for an
    // enormous array.
    const size_t size = n > 0 ? static_cast<size_t>(n) : 0;
    vertices.assign(size, t_vertex{});
    edges.assign(size, t_arc{});
    // The remembered crossing answer belongs to the old vertices and must go with them.
    forget_crossings();
    area = 0.0;
    set_empty_box(*this);
}

void t_polygon::clear() {
    vertices = {};
    edges = {};
    forget_crossings();
    set_empty_box(*this);
}

double t_polygon::update_bounding_box() {
    const size_t n = vertices.size();
    if (n == 0) {
        min_x = min_y = max_x = max_y = 0.0;
        width = height = 0.0;
        return 0.0;
    }
    double lo_x = vertices[0].x, hi_x = lo_x;
    double lo_y = vertices[0].y, hi_y = lo_y;
    for (const t_vertex& v : vertices) {
        lo_x = std::min(lo_x, v.x);
        hi_x = std::max(hi_x, v.x);
        lo_y = std::min(lo_y, v.y);
        hi_y = std::max(hi_y, v.y);
    }
    // The bound keeps the loop inside both arrays should their lengths differ.
    const size_t edge_count = std::min(n, edges.size());
    for (size_t i = 0; i < edge_count; ++i) {
        const t_arc& e = edges[i];
        if (!e.is_arc) continue;
        double a_lo_x, a_lo_y, a_hi_x, a_hi_y;
        // An arc that misses its end vertex ends on its circle toward it (arc_geometry.h); the
        // vertex itself is counted above.
        const t_point s = vertices[i].point();
        e.bounding_box(s, arc_end_on_its_circle(e, s, vertices[(i + 1) % n].point()), a_lo_x, a_lo_y, a_hi_x,
                       a_hi_y);
        // An arc can reach past its end points: a counter-clockwise half circle from (1, 0) to
        // (-1, 0) about the origin has vertices with y = 0 only, and its arc raises hi_y to 1.
        lo_x = std::min(lo_x, a_lo_x);
        hi_x = std::max(hi_x, a_hi_x);
        lo_y = std::min(lo_y, a_lo_y);
        hi_y = std::max(hi_y, a_hi_y);
    }
    min_x = lo_x;
    min_y = lo_y;
    max_x = hi_x;
    max_y = hi_y;
    width = max_x - min_x;
    height = max_y - min_y;
    return height;
}

bool t_polygon::equals(const t_polygon& other, double tol) const {
    const size_t n = vertices.size();
    if (n == 0 || n != other.vertices.size()) return false;
    if (edges.size() != n || other.edges.size() != n) return false;
    // The areas are compared as stored, so both sides must have been filled the same way: 100
    // against -100, or against an unfilled 0, is a difference.
    if (!within(area, other.area, tol)) return false;

    // The outlines may start at different vertices: line them up at the first vertex of the
    // other polygon that matches our vertex 0.
    size_t j = n;
    for (size_t k = 0; k < n; ++k) {
        if (within(other.vertices[k].x, vertices[0].x, tol) &&
            within(other.vertices[k].y, vertices[0].y, tol)) {
            j = k;
            break;
        }
    }
    if (j == n) return false;

    for (size_t i = 0; i < n; ++i) {
        const t_vertex& a = vertices[i];
        // The index wraps round the other outline: with n = 4 and j = 3, our vertices 0, 1, 2, 3
        // meet its vertices 3, 0, 1, 2.
        const t_vertex& b = other.vertices[(j + i) % n];
        if (!within(a.x, b.x, tol) || !within(a.y, b.y, tol)) return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const t_arc& a = edges[i];
        const t_arc& b = other.edges[(j + i) % n];
        if ((a.is_arc != 0) != (b.is_arc != 0)) return false;
        // The end points have matched already, and they settle a straight edge.
        if (!a.is_arc) continue;
        if (!within(a.centre.x, b.centre.x, tol) || !within(a.centre.y, b.centre.y, tol)) {
            return false;
        }
        // Same end points and centre but the other way round is the complementary arc: a bump
        // against a notch.
        if ((a.direction != 0) != (b.direction != 0)) return false;
    }
    return true;
}

bool t_circle::equals(const t_circle& other, double tol) const {
    // Area and box are left out, so a circle whose derived fields are not filled yet can still
    // match.
    return within(radius, other.radius, tol) && within(centre_x, other.centre_x, tol) &&
           within(centre_y, other.centre_y, tol);
}

void t_circle::update_bounding_box() {
    min_x = centre_x - radius;
    max_x = centre_x + radius;
    min_y = centre_y - radius;
    max_y = centre_y + radius;
    width = max_x - min_x;
    height = max_y - min_y;
}

void delete_circle(std::optional<t_circle>& circle) {
    if (circle) *circle = t_circle{};
    circle.reset();
}

void t_shape::update_bounding_box() {
    if (polygon) polygon->update_bounding_box();
    if (circle) circle->update_bounding_box();
}

void t_part_shape::update_bounding_boxes() {
    if (main_shape) main_shape->update_bounding_box();
    if (holes) {
        for (t_shape& hole : *holes) hole.update_bounding_box();
    }
}

bool equal_part_shapes(const t_part_shape& a, const t_part_shape& b) {
    if (!a.main_shape) return !b.main_shape;
    if (!b.main_shape) return false;
    if (!equal_shapes(*a.main_shape, *b.main_shape)) return false;

    // Past this line both lists exist and may be dereferenced.
    if (!a.holes || !b.holes) return !a.holes && !b.holes;
    if (a.holes->size() != b.holes->size()) return false;
    for (size_t i = 0; i < a.holes->size(); ++i) {
        if (!equal_shapes((*a.holes)[i], (*b.holes)[i])) return false;
    }
    return true;
}
