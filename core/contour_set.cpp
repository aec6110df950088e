/*
 * Holds a flat list of contours, finds which lies inside which, and hands them out again as parts
 * with holes. Contours arrive through append, load_part_shape or add_dxf_contours;
 * build_containment_matrix then fills the matrix and the copy marks, reset_used_flags prepares the
 * used flags, and build_part_from_contours is called until it returns false. Matrix, copy marks
 * and used flags go by position in the list, so they describe it only until contours are added or
 * removed. The selection and the current contour are plain pointers into the list and are dropped
 * whenever contours are erased.
 */
#include "core/contour_set.h"

#include <algorithm>
#include <cmath>

#include "core/arc_geometry.h"
#include "core/outline_containment.h"
#include "core/tolerances.h"

namespace {

inline double distance(const t_point& a, const t_point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Tests the outline itself, not its inside: p hits when it is within reach of an edge. Edge i runs
// from vertex i to the next, the last one back to vertex 0. The tolerance applies to arc angles,
// in degrees, not to the distance.
bool polygon_hit(const t_polygon& polygon, const t_point& p, double reach, double tol) {
    const size_t n = polygon.vertices.size();
    for (size_t i = 0; i < n && i < polygon.edges.size(); ++i) {
        const t_arc& e = polygon.edges[i];
        // The edge's ends are its vertices; the arc record's own end points may not be filled
        // (imported outlines leave them 0).
        const t_point a = polygon.vertices[i].point();
        const t_point b = polygon.vertices[(i + 1) % n].point();
        if (e.is_arc) {
            const double angle = point_angle_on_circle(p, e.centre, e.radius);
            // Within the sweep, the distance is taken to the arc's point at the angle of p;
            // outside it, the nearer end of the arc stands in.
            if (e.angle_in_sweep(e.start_angle, e.end_angle, angle, tol)) {
                const double r = angle * k_degrees_to_radians;
                const t_point on{e.centre.x + e.radius * std::cos(r),
                                 e.centre.y + e.radius * std::sin(r)};
                if (distance(p, on) <= reach) return true;
            } else if (std::min(distance(p, a), distance(p, b)) <= reach) {
                return true;
            }
            continue;
        }
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length_squared = dx * dx + dy * dy;
        if (length_squared == 0.0) continue;
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared;
        // A foot beyond either end gives no hit on a straight edge, whereas an arc also answers at
        // its ends.
        if (t < 0.0 || t > 1.0) continue;
        if (distance(p, {a.x + t * dx, a.y + t * dy}) <= reach) return true;
    }
    return false;
}

// A copy of an imported outline with only what the drawing needs: vertices, and for arcs their
// centre, radius, angles and direction.
t_polygon imported_polygon_copy(const t_polygon& source) {
    // The box, the area, the bulges and the arcs' own end points are not carried over, so code
    // that uses the copy must take an edge's ends from the vertices.
    t_polygon copy(source.count());
    for (size_t i = 0; i < source.vertices.size(); ++i) {
        copy.vertices[i].x = source.vertices[i].x;
        copy.vertices[i].y = source.vertices[i].y;
        // A source with fewer edges than vertices leaves the remaining edges of the copy as they
        // were constructed.
        if (i >= source.edges.size()) continue;
        const t_arc& from = source.edges[i];
        t_arc& to = copy.edges[i];
        to.is_arc = from.is_arc;
        if (!from.is_arc) continue;
        to.radius = from.radius;
        to.start_angle = from.start_angle;
        to.end_angle = from.end_angle;
        to.sweep_angle = from.sweep_angle;
        to.centre = from.centre;
        to.direction = from.direction;
    }
    return copy;
}

t_shape imported_circle_copy(const t_circle& source) {
    t_shape shape;
    shape.circle.emplace();
    shape.circle->radius = source.radius;
    shape.circle->centre_x = source.centre_x;
    shape.circle->centre_y = source.centre_y;
    return shape;
}

}  // namespace

// The contour is allocated on its own, so the returned pointer stays good while the list grows.
// The set keeps ownership, and the pointer ends with the contour's removal.
t_contour* t_contour_set::append(t_shape shape) {
    auto contour = std::make_unique<t_contour>();
    contour->shape = std::move(shape);
    contours.push_back(std::move(contour));
    return contours.back().get();
}

// The selection and the current contour point at contours deleted here, so they go as well. The
// matrix, the copy marks and the used flags stay as they were until rebuilt.
void t_contour_set::clear() {
    contours.clear();
    selection.clear();
    current = nullptr;
}

void t_contour_set::destroy() {
    // Goes further than clear: with the matrix size at 0, contains answers false and
    // count_outer_contours gives 0.
    containment = {};
    containment_size = 0;
    copies = {};
    used = {};
    clear();
    selection.shrink_to_fit();
    current = nullptr;
}

// Refreshes each shape's own box first, then joins them. A set without any shape that has a box
// gets zeros throughout, and the returned width is then 0.
double t_contour_set::update_bounding_box() {
    bool have_box = false;
    double lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
    for (const auto& contour : contours) {
        t_shape& shape = contour->shape;
        shape.update_bounding_box();
        double a_lo_x, a_lo_y, a_hi_x, a_hi_y;
        if (shape.polygon) {
            a_lo_x = shape.polygon->min_x;
            a_lo_y = shape.polygon->min_y;
            a_hi_x = shape.polygon->max_x;
            a_hi_y = shape.polygon->max_y;
        } else if (shape.circle) {
            a_lo_x = shape.circle->min_x;
            a_lo_y = shape.circle->min_y;
            a_hi_x = shape.circle->max_x;
            a_hi_y = shape.circle->max_y;
        } else {
            continue;  // an empty shape has no box
        }
        // The first box is taken as it is. Joined with the initial zeros, a lone box from (50, 50)
        // to (250, 250) would wrongly stretch to the origin.
        if (!have_box) {
            lo_x = a_lo_x, lo_y = a_lo_y, hi_x = a_hi_x, hi_y = a_hi_y;
            have_box = true;
        } else {
            lo_x = std::min(lo_x, a_lo_x);
            lo_y = std::min(lo_y, a_lo_y);
            hi_x = std::max(hi_x, a_hi_x);
            hi_y = std::max(hi_y, a_hi_y);
        }
    }
    min_x = lo_x;
    min_y = lo_y;
    max_x = hi_x;
    max_y = hi_y;
    width = max_x - min_x;
    height = max_y - min_y;
    return width;
}

void t_contour_set::remove_selected() {
    if (!selection.empty()) {
        // Matches contours by address, so the selection must still be intact here and is emptied
        // only afterwards, when its pointers no longer lead anywhere. Later contours move up, so
        // the matrix has to be built again before positions are used.
        std::erase_if(contours, [this](const std::unique_ptr<t_contour>& c) {
            return std::find(selection.begin(), selection.end(), c.get()) != selection.end();
        });
    }
    selection.clear();
    current = nullptr;
}

// Replaces whatever the set held. The main shape, when present, comes first and the holes follow
// in their order; the part keeps its own shapes, as copies are appended.
bool t_contour_set::load_part_shape(const t_part_shape& part_shape) {
    clear();
    if (part_shape.main_shape) append(*part_shape.main_shape);
    if (part_shape.holes) {
        for (const t_shape& hole : *part_shape.holes) append(hole);
    }
    return true;
}

int t_contour_set::count_outer_contours() const {
    const int32_t n = containment_size;
    if (contours.empty() || n == 0) return 0;
    int outer = 0;
    for (int32_t j = 0; j < n; ++j) {
        if (is_copy(j)) continue;
        bool inside_some = false;
        for (int32_t i = 0; i < n && !inside_some; ++i) {
            // Reads down column j: entry i * n + j says that contour i holds contour j. For a
            // plate 0 with a hole 1 and a disc 2 in that hole, columns 1 and 2 have entries and
            // column 0 has none, so the count is 1.
            inside_some = containment[static_cast<size_t>(i) * n + j] != 0;
        }
        if (!inside_some) ++outer;
    }
    return outer;
}

void t_contour_set::reset_used_flags() {
    // Copies start out as used, which keeps build_part_from_contours from making a part or a hole
    // of them. Without marks for the present number of contours, all start unused.
    if (copies.size() == contours.size()) used = copies;
    else used.assign(contours.size(), 0);
}

bool t_contour_set::is_copy(int32_t j) const {
    return j >= 0 && static_cast<size_t>(j) < copies.size() && copies[static_cast<size_t>(j)] != 0;
}

int t_contour_set::count_copies() const {
    return static_cast<int>(std::count(copies.begin(), copies.end(), uint8_t{1}));
}

bool t_contour_set::contains(int32_t i, int32_t j) const {
    // Positions outside the matrix, including any position before it is built, answer false.
    if (i < 0 || j < 0 || i >= containment_size || j >= containment_size) return false;
    return containment[static_cast<size_t>(i) * containment_size + j] != 0;
}

// Returns the first match in list order, not the nearest, and passes over contours whose flag is
// set. The result is null when nothing is within the limit.
t_contour* hit_test_contours(const t_contour_set& set, const t_point& p, double distance_limit,
                             double angle_tolerance) {
    for (const auto& contour : set.contours) {
        if (contour->flag) continue;
        const t_shape& shape = contour->shape;
        if (shape.polygon) {
            if (polygon_hit(*shape.polygon, p, distance_limit, angle_tolerance)) {
                return contour.get();
            }
        } else if (shape.circle) {
            const t_circle& c = *shape.circle;
            // Only the rim counts: with radius 10 and a limit of 0.5, p must lie between 9.5 and
            // 10.5 from the centre.
            if (std::fabs(distance(p, {c.centre_x, c.centre_y}) - c.radius) <= distance_limit) {
                return contour.get();
            }
        }
    }
    return nullptr;
}

// Compares the contours pair by pair, with edges and boxes worked out once beforehand. The used
// flags are not set here, so reset_used_flags has to follow before parts are built. An empty set
// returns at once and leaves any earlier matrix in place.
void build_containment_matrix(t_contour_set& set) {
    const size_t n = set.contours.size();
    if (n == 0) return;
    set.containment.assign(n * n, 0);
    set.containment_size = static_cast<int32_t>(n);

    std::vector<t_outline_edges> edges(n);
    std::vector<t_probe_box> probes(n);
    for (size_t i = 0; i < n; ++i) {
        outline_edges_of(set.contours[i]->shape, edges[i]);
        probes[i] = probe_box_of(set.contours[i]->shape);
    }
    // A contour drawn again over an earlier one is the earlier one: it holds nothing and lies
    // in nothing, and no part is made of it.
    std::vector<const t_shape*> shapes(n);
    for (size_t i = 0; i < n; ++i)
        shapes[i] = &set.contours[i]->shape;
    // Must come before the pair loop, which reads the copy marks for both contours.
    mark_repeated_contours(shapes, edges, set.copies);
    const double t = k_containment_tolerance;
    for (size_t i = 0; i < n; ++i) {
        const t_outline_edges& outer = edges[i];
        if (set.copies[i] || outer.empty()) continue;
        // What lies inside has its vertices (a circle its centre) inside the outer box.
        const t_probe_box container = container_box_of(outer, t);
        for (size_t j = 0; j < n; ++j) {
            // The box comparison is cheap and spares the full shape test for pairs that cannot
            // nest. Skipped pairs keep the 0 from the assignment above, as does the diagonal, so
            // no contour holds itself.
            if (i == j || set.copies[j] || !box_holds(container, probes[j]))
                continue;
            const bool inside = shape_inside(set.contours[j]->shape, set.contours[i]->shape, outer, t);
            set.containment[i * n + j] = inside ? 1 : 0;
        }
    }
}

namespace {

// Whether a contour not yet handed out, other than `except`, holds contour j.
bool held_by_unused(const t_contour_set& set, size_t j, size_t except) {
    // Passing n as the exception excludes nothing, since no contour has that position.
    const size_t n = set.contours.size();
    for (size_t k = 0; k < n; ++k) {
        if (k != except && !set.used[k] && set.containment[k * n + j] != 0) return true;
    }
    return false;
}

}  // namespace

// Each successful call hands out one outline with its direct holes. For a plate 0, a hole 1 in it
// and a disc 2 in the hole, the first call gives the plate with hole 1, the second the disc alone,
// and the third returns false.
bool build_part_from_contours(t_contour_set& set, t_part_shape& part_shape) {
    const size_t n = set.contours.size();
    if (n == 0) return false;
    // The matrix and the flags must describe the current contours.
    if (static_cast<size_t>(set.containment_size) != n || set.used.size() != n) return false;

    // The value n stands for none found, and both searches stop as soon as it changes.
    size_t outer = n;
    for (size_t i = 0; i < n && outer == n; ++i) {
        if (!set.used[i] && !held_by_unused(set, i, n)) outer = i;
    }
    // Contours that each hold the other within the tolerance leave none free: the first of
    // them is taken, so that neither is lost.
    for (size_t i = 0; i < n && outer == n; ++i) {
        if (!set.used[i]) outer = i;
    }
    if (outer == n) return false;

    if (!part_shape.main_shape) part_shape.main_shape.emplace();
    // Holes already present are kept and new ones are added behind them, while the main shape is
    // overwritten; a caller wanting only this part passes an empty one.
    if (!part_shape.holes) part_shape.holes.emplace();
    *part_shape.main_shape = set.contours[outer]->shape;
    // The outline has to be marked before its holes are chosen: held_by_unused would otherwise
    // find the outline itself as a holder and reject every one of them.
    set.used[outer] = 1;
    // The holes are the contours directly inside the outline. All are chosen before any is
    // marked: a hole still holds what lies inside it, which stays for a part of its own.
    std::vector<size_t> holes;
    for (size_t k = 0; k < n; ++k) {
        if (!set.used[k] && set.containment[outer * n + k] != 0 && !held_by_unused(set, k, n)) holes.push_back(k);
    }
    for (size_t k : holes) {
        part_shape.holes->push_back(set.contours[k]->shape);
        set.used[k] = 1;
    }
    return true;
}

void copy_contours_to_holes(t_imported_part& part, const std::vector<t_linked_contour>& polygons,
                            const std::vector<t_circle>& circles) {
    // Earlier holes of the part are discarded. One slot counter runs through both loops, so
    // polygons come first and circles after them.
    part.holes.assign(polygons.size() + circles.size(), t_hole{});
    size_t slot = 0;
    for (const t_linked_contour& contour : polygons) {
        // The polygon is sized by segment_count and filled by the length of the segments, so the
        // count must not be the smaller of the two.
        t_polygon& polygon = part.holes[slot++].shape.polygon.emplace(contour.segment_count());
        for (size_t k = 0; k < contour.segments.size(); ++k) {
            const t_contour_segment& s = contour.segments[k];
            polygon.vertices[k].x = s.x;
            polygon.vertices[k].y = s.y;
            t_arc& e = polygon.edges[k];
            e.is_arc = s.is_arc;
            if (!s.is_arc) continue;
            e.centre = {s.centre_x, s.centre_y};
            e.direction = s.direction;
            e.radius = s.radius;
            e.start_angle = s.start_angle;
            e.end_angle = s.end_angle;
            e.sweep_angle = s.sweep_angle;
        }
        // The box follows from the vertices and arcs, so it is taken once they are filled in.
        polygon.update_bounding_box();
    }
    for (const t_circle& source : circles) {
        t_circle& circle = part.holes[slot++].shape.circle.emplace();
        circle.radius = source.radius;
        circle.area = source.area;
        circle.centre_x = source.centre_x;
        circle.centre_y = source.centre_y;
        circle.update_bounding_box();
    }
}

// Adds to what the set already holds. Outlines and holes go in as equals, each outline followed by
// its holes, and the link between them is not kept: build_containment_matrix has to find it again
// from the geometry.
void add_dxf_contours(const std::vector<t_imported_layer>& layers, t_contour_set& set) {
    // Each layer contributes its own parts, also when two layers share a name.
    for (const t_imported_layer& layer : layers) {
        for (const t_imported_part& part : layer.parts) {
            if (part.is_circle == 1) {
                if (part.circle) set.append(imported_circle_copy(*part.circle));
            } else if (part.polygon) {
                t_shape outline;
                outline.polygon.emplace(imported_polygon_copy(*part.polygon));
                set.append(std::move(outline));
            }
            for (const t_hole& hole : part.holes) {
                if (hole.shape.polygon) {
                    t_shape shape;
                    shape.polygon.emplace(imported_polygon_copy(*hole.shape.polygon));
                    set.append(std::move(shape));
                } else if (hole.shape.circle) {
                    set.append(imported_circle_copy(*hole.shape.circle));
                }
            }
        }
    }
}
