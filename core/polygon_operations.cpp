#include "core/polygon_operations.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "core/arc_geometry.h"
#include "core/outline_containment.h"

namespace {

inline double distance(double ax, double ay, double bx, double by) {
    return std::hypot(ax - bx, ay - by);
}

// Brings a shifted angle back once into range, as rotation does.
inline double wrap_once(double a) {
    if (a >= 360.0) return a - 360.0;
    if (a < -1e-6) return a + 360.0;
    return a;
}

// Moves an arc's centre along its chord onto the chord's perpendicular bisector when the end
// vertex misses the circle through the start vertex by rounding only (k_arc_rounding_tolerance)
// and the move keeps the arc within rounding of where it was drawn (centring_moves_arc):
// angles are taken of points on the circle, and an end vertex 1e-6 off makes the angle of a
// point near an axis of the circle wrong by about a hundredth of a degree, which turns the arc
// past its end or short of it. The centre keeps its distance from the chord, so the arc keeps
// its bulge. A near-full circle keeps its centre: the move would shift it by about the miss
// times the radius over the chord, and its end is taken at the end vertex's direction instead,
// with a straight join on to the vertex, as for a larger miss.
void centre_arc_on_its_vertices(t_arc& e) {
    const double miss = distance(e.centre.x, e.centre.y, e.end.x, e.end.y) -
                        distance(e.centre.x, e.centre.y, e.start.x, e.start.y);
    if (miss == 0.0 || !(std::fabs(miss) <= k_arc_rounding_tolerance)) return;
    if (centring_moves_arc(e, e.start, e.end)) return;
    const double dx = e.end.x - e.start.x, dy = e.end.y - e.start.y;
    const double chord = std::hypot(dx, dy);
    if (!(chord > 0.0)) return;  // a full turn: any centre lies as far from both ends
    const double along = centre_off_bisector(e, e.start, e.end);
    e.centre.x -= along * (dx / chord);
    e.centre.y -= along * (dy / chord);
}

// Whether p lies near the chord from `from` to `to`: within `right` of it on its right side
// and within `left` on its left, the distance from the chord as a segment (a chord of no length
// is its start point, so that a vertex on coincident neighbours still goes; off its ends the
// nearer side's room counts). Beside the chord the distance is the cross product over the
// chord's length, which keeps its digits however short the chord. Of an outline whose interior
// lies on its left (counter-clockwise), a dropped vertex on the chord's right bulged out and the
// chord lies inside the outline by its distance; one on the left, outside.
bool near_chord(const t_point& from, const t_point& to, const t_point& p, const t_chord_room& room) {
    const double vx = to.x - from.x, vy = to.y - from.y;
    const double px = p.x - from.x, py = p.y - from.y;
    const double along = vx * px + vy * py, length2 = vx * vx + vy * vy;
    const double nearer = std::min(room.right, room.left);
    if (along < 0.0 || length2 == 0.0) return std::hypot(px, py) <= nearer;
    if (along > length2) return distance(p.x, p.y, to.x, to.y) <= nearer;
    const double cross = vx * py - vy * px;  // positive on the left
    return cross >= 0.0 ? cross <= room.left * std::sqrt(length2) : -cross <= room.right * std::sqrt(length2);
}

// The directions from the last kept vertex of a straight run whose line passes near every
// vertex the run dropped (within the room on either side): an angle range about the first such
// vertex's direction, and the vertices that bound it. A chord whose direction lies in the range
// keeps every dropped vertex within the room; the chord is tested with the bounding vertices
// themselves (near_chord), so a run of one dropped vertex asks exactly its distance, and the
// angles only pick which vertices bound the range. The vertices of a run that does not turn
// back lie no farther from its start than its chord's end, so the chord's line is the chord
// there.
struct t_chord_fan {
    bool bounded = false;
    t_point base{};  // unit direction the angles are measured from
    double low = 0.0, high = 0.0;
    t_point low_point{}, high_point{};

    // Whether the chord from p0 to p2 keeps p1 and every vertex taken before within the room;
    // if so, p1 is taken into the range.
    bool takes(const t_point& p0, const t_point& p1, const t_point& p2, const t_chord_room& room) {
        if (!near_chord(p0, p2, p1, room)) return false;
        if (bounded && (!near_chord(p0, p2, low_point, room) || !near_chord(p0, p2, high_point, room))) return false;
        const double dx = p1.x - p0.x, dy = p1.y - p0.y;
        const double reach = std::hypot(dx, dy);
        // A vertex within the room of the run's start lies within it of every chord from there.
        if (!(reach > std::min(room.right, room.left))) return true;
        // A chord direction turned toward p1's left by up to `toward_right` leaves p1 on its
        // right within room.right, and turned away by up to `toward_left` on its left.
        const double toward_right = std::asin(std::min(room.right / reach, 1.0));
        const double toward_left = std::asin(std::min(room.left / reach, 1.0));
        const double angle = bounded ? std::atan2(base.x * dy - base.y * dx, base.x * dx + base.y * dy) : 0.0;
        if (!bounded) {
            bounded = true;
            base = {dx / reach, dy / reach};
            low = -toward_left;
            high = toward_right;
            low_point = high_point = p1;
            return true;
        }
        if (angle - toward_left > low) {
            low = angle - toward_left;
            low_point = p1;
        }
        if (angle + toward_right < high) {
            high = angle + toward_right;
            high_point = p1;
        }
        return true;
    }
};

inline double mirror_angle_x(double a) { return a <= 180.0 ? 180.0 - a : 540.0 - a; }

// A straight edge that keeps the tag and end points of the record it replaces.
inline t_arc straight_edge_from(const t_arc& e) {
    t_arc s;
    s.tag = e.tag;
    s.start = e.start;
    s.end = e.end;
    return s;
}

}  // namespace

void t_polygon::translate(double dx, double dy) {
    for (t_vertex& v : vertices) {
        v.x += dx;
        v.y += dy;
    }
    for (t_arc& e : edges) {
        e.centre.x += dx;
        e.centre.y += dy;
        e.start.x += dx;
        e.start.y += dy;
        e.end.x += dx;
        e.end.y += dy;
    }
    min_x += dx;
    min_y += dy;
    max_x += dx;
    max_y += dy;
}

void t_polygon::rotate(const t_point& c, double angle) {
    const size_t n = vertices.size();
    if (n == 0) return;
    const double a = angle * k_degrees_to_radians;
    const double s = std::sin(a);
    const double k = std::cos(a);
    for (t_vertex& v : vertices) {
        const double x = v.x - c.x, y = v.y - c.y;
        v.x = k * x - s * y + c.x;
        v.y = s * x + k * y + c.y;
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        t_arc& e = edges[i];
        if (e.is_arc) {
            const double x = e.centre.x - c.x, y = e.centre.y - c.y;
            e.centre.x = k * x - s * y + c.x;
            e.centre.y = s * x + k * y + c.y;
            e.start_angle = wrap_once(e.start_angle + angle);
            e.end_angle = wrap_once(e.end_angle + angle);
        }
        e.start = vertices[i % n].point();
        e.end = vertices[(i + 1) % n].point();
    }
}

void t_polygon::mirror_x() {
    for (t_vertex& v : vertices) v.x = -v.x;
    for (t_arc& e : edges) {
        e.centre.x = -e.centre.x;
        e.start.x = -e.start.x;
        e.end.x = -e.end.x;
        if (!e.is_arc) continue;
        e.direction = static_cast<uint8_t>(1 - e.direction);
        e.start_angle = mirror_angle_x(e.start_angle);
        e.end_angle = mirror_angle_x(e.end_angle);
        // The bulge's sign is the arc's direction: keep the two in step.
        e.bulge = -e.bulge;
    }
}

void t_polygon::mirror_y() {
    for (t_vertex& v : vertices) v.y = -v.y;
    for (t_arc& e : edges) {
        e.centre.y = -e.centre.y;
        e.start.y = -e.start.y;
        e.end.y = -e.end.y;
        if (!e.is_arc) continue;
        e.direction = static_cast<uint8_t>(1 - e.direction);
        e.start_angle = 360.0 - e.start_angle;
        e.end_angle = 360.0 - e.end_angle;
        e.bulge = -e.bulge;
    }
}

double polygon_area(const t_polygon& p) {
    // Every hand edit takes the area of every piece of the sheet again: no division for the
    // wrap to vertex 0, and the arrays read once, not again after each arc's calls.
    const size_t n = p.vertices.size();
    if (n == 0) return 0.0;
    const t_vertex* const vertices = p.vertices.data();
    const auto cross = [](const t_vertex& a, const t_vertex& b) { return a.x * b.y - b.x * a.y; };
    double twice = 0.0;
    for (size_t i = 0; i + 1 < n; ++i) twice += cross(vertices[i], vertices[i + 1]);
    twice += cross(vertices[n - 1], vertices[0]);
    double area = 0.5 * twice;
    const t_arc* const edges = p.edges.data();
    for (const t_arc& e : std::span(edges, std::min(p.edges.size(), n))) {
        if (!e.is_arc) continue;
        const double t = e.sweep_angle * k_degrees_to_radians;
        const double segment = 0.5 * e.radius * e.radius * (t - std::sin(t));
        area += e.direction ? -segment : segment;
        // An arc that misses its end vertex ends on its circle toward it and the outline goes on
        // straight to the vertex: the triangle of the start vertex, that point and the end vertex
        // lies between the shoelace's chord and the outline.
        const size_t i = static_cast<size_t>(&e - edges);
        const t_point s = vertices[i].point(), q = vertices[i + 1 < n ? i + 1 : 0].point();
        if (!arc_misses_its_end(e, s, q)) continue;
        const t_point m = arc_end_on_its_circle(e, s, q);
        area += 0.5 * ((s.x * m.y - m.x * s.y) + (m.x * q.y - q.x * m.y) - (s.x * q.y - q.x * s.y));
    }
    return area;
}

bool t_polygon::is_clockwise(double tol) const {
    // The turn of the outline as drawn: the vertices alone cannot tell it where arcs bound the
    // area (a disc of two arcs has a chord polygon of no area, and arcs of more than a half turn
    // can turn an outline against its vertex polygon).
    const double twice = 2.0 * polygon_area(*this);
    return std::fabs(twice) <= tol || twice < 0.0;
}

void t_polygon::make_counterclockwise(double tol) {
    const size_t n = vertices.size();
    if (n < 1 || !is_clockwise(tol)) return;
    if (edges.size() != n) return;

    // New vertex k is old vertex n-1-k. New edge k runs from old vertex n-1-k to old vertex
    // n-2-k: it is old edge n-2-k (cyclically) walked the other way. Reversing the edge array
    // puts old edge n-1-k at k; one step of rotation brings old edge n-2-k there. In place, so
    // the engine's preparation allocates nothing here.
    std::reverse(vertices.begin(), vertices.end());
    std::reverse(edges.begin(), edges.end());
    std::rotate(edges.begin(), edges.begin() + 1, edges.end());
    for (t_arc& e : edges) {
        std::swap(e.start, e.end);
        // The bulge's sign is the direction of travel, so it flips with the edge.
        e.bulge = -e.bulge;
        if (e.is_arc) {
            e.direction = static_cast<uint8_t>(1 - e.direction);
            std::swap(e.start_angle, e.end_angle);
        }
    }
}

void t_polygon::update_arc_geometry() {
    forget_crossings();
    const size_t n = vertices.size();
    for (size_t i = 0; i < edges.size() && i < n; ++i) {
        t_arc& e = edges[i];
        if (!e.is_arc) continue;
        e.radius = distance(e.centre.x, e.centre.y, vertices[i].x, vertices[i].y);
        e.update_angles();
    }
}

void t_polygon::update_edges() {
    forget_crossings();
    const size_t n = vertices.size();
    for (size_t i = 0; i < edges.size() && i < n; ++i) {
        t_arc& e = edges[i];
        e.start = vertices[i].point();
        e.end = vertices[(i + 1) % n].point();
        if (e.is_arc) {
            centre_arc_on_its_vertices(e);
            e.radius = distance(e.centre.x, e.centre.y, e.start.x, e.start.y);
            e.update_angles();
            if (e.bulge >= -1e-6 && e.bulge <= 1e-6) e.bulge = signed_bulge(e.sweep_angle, e.direction);
        } else if (!(e.bulge >= -1e-6 && e.bulge <= 1e-6)) {
            e.update_from_bulge();
        }
    }
}

int32_t split_arcs_that_miss_their_end(t_polygon& polygon) {
    const size_t n = polygon.vertices.size();
    if (polygon.edges.size() != n) return 0;
    size_t misses = 0;
    for (size_t i = 0; i < n; ++i) {
        const t_arc& e = polygon.edges[i];
        const t_point s = polygon.vertices[i].point();
        if (e.is_arc && arc_misses_its_end(e, s, polygon.vertices[(i + 1) % n].point())) ++misses;
    }
    if (misses == 0) return 0;

    std::vector<t_vertex> vertices;
    std::vector<t_arc> edges;
    vertices.reserve(n + misses);
    edges.reserve(n + misses);
    for (size_t i = 0; i < n; ++i) {
        const t_vertex& v = polygon.vertices[i];
        const t_point s = v.point();
        const t_point e_point = polygon.vertices[(i + 1) % n].point();
        t_arc arc = polygon.edges[i];
        vertices.push_back(v);
        if (!arc.is_arc || !arc_misses_its_end(arc, s, e_point)) {
            edges.push_back(arc);
            continue;
        }
        // The arc ends on its circle toward the end vertex (at the end vertex's angle)...
        const t_point on_circle = arc_end_on_its_circle(arc, s, e_point);
        arc.start = s;
        arc.end = on_circle;
        arc.radius = distance(arc.centre.x, arc.centre.y, s.x, s.y);
        arc.update_angles();
        arc.bulge = signed_bulge(arc.sweep_angle, arc.direction);
        edges.push_back(arc);
        // ... and a straight edge goes on from there to the end vertex.
        vertices.push_back(t_vertex{on_circle.x, on_circle.y, v.tag});
        t_arc tail;
        tail.tag = arc.tag;
        tail.start = on_circle;
        tail.end = e_point;
        edges.push_back(tail);
    }
    polygon.vertices = std::move(vertices);
    polygon.edges = std::move(edges);
    polygon.forget_crossings();
    return static_cast<int32_t>(misses);
}

// Each pass keeps the vertices (with their edges) it does not drop at the front of the arrays,
// in order, and cuts the arrays once at its end: one walk per pass, where erasing one vertex at
// a time cost a walk per dropped vertex. The outcome is the one of erasing in place: every
// test below sees the same neighbours it would see then.
void t_polygon::remove_degenerate_edges(double a, double b) { remove_degenerate_edges(a, b, t_chord_room{a, a}); }

void t_polygon::remove_degenerate_edges(double a, double b, const t_chord_room& room) {
    forget_crossings();
    const auto keep = [this](size_t from, size_t to) {
        if (from == to) return;
        vertices[to] = vertices[from];
        edges[to] = edges[from];
    };
    // Drops the vertices and edges from `kept` to `n`; edges beyond the vertex count stay.
    const auto cut = [this](size_t kept, size_t n) {
        vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(kept), vertices.end());
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(kept),
                    edges.begin() + static_cast<std::ptrdiff_t>(n));
    };

    // Pass 1: arcs that are no arcs.
    size_t n = vertices.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        t_arc& e = edges[i];
        if (e.is_arc) {
            if (std::fabs(e.start_angle - e.end_angle) <= a ||
                std::fabs(e.sweep_angle - 360.0) <= b || std::fabs(e.sweep_angle) <= b) {
                e = straight_edge_from(e);
            } else if (std::fabs(e.radius) <= a) {
                continue;
            }
        }
        keep(i, kept++);
    }
    cut(kept, n);

    // Pass 2: zero-length straight edges. A straight edge runs to the next vertex not yet
    // looked at; the last one runs to the first vertex kept (to itself when none is).
    n = vertices.size();
    kept = 0;
    for (size_t i = 0; i < n; ++i) {
        t_arc& e = edges[i];
        if (e.is_arc) {
            e.radius = std::fabs(e.radius);
        } else {
            const t_vertex& p = vertices[i];
            const t_vertex& q = i + 1 < n ? vertices[i + 1] : kept > 0 ? vertices[0] : p;
            if (distance(p.x, p.y, q.x, q.y) <= a) continue;
        }
        keep(i, kept++);
    }
    cut(kept, n);

    // Pass 3: middle points of straight runs that keep within `a` of their chord. The current
    // vertex is the last kept one; the next vertex not yet looked at goes when it, and every
    // vertex dropped since the current one was kept, lie within `a` of the chord from the
    // current vertex to the vertex after the next (or to the first kept vertex, once the
    // outline wraps around): a distance, so that the outline the growth takes comes nowhere
    // nearer to the part than `a`, whatever the lengths of its edges (twice a triangle's area,
    // as this once compared, lets the chord of a polyline drawn with short edges cut a curve's
    // corners by far more). After the last vertex the test wraps onto the first kept vertex,
    // whose drop ends the pass; the vertices dropped after it must then keep near the chord
    // that replaces it too. Only a point the outline passes on through goes: where it turns
    // back on itself (a spike out and back, a tail an arc leaves beyond its circle) the point
    // is the tip of a stretch the cutter runs along too, and the growth must go round it.
    n = vertices.size();
    if (n == 0) return;
    t_chord_fan fan;
    const auto drops = [&](const t_vertex& p0, const t_vertex& p1, const t_vertex& p2) {
        const bool turns_back = (p1.x - p0.x) * (p2.x - p1.x) + (p1.y - p0.y) * (p2.y - p1.y) < 0.0;
        return !turns_back && fan.takes(p0.point(), p1.point(), p2.point(), room);
    };
    // The vertices the first kept vertex's run drops, kept aside for its own drop at the end
    // (their slots are written over).
    std::vector<t_point> first_run;
    kept = 1;
    for (size_t next = 1; next < n; ++next) {
        const size_t current = kept - 1;
        const t_vertex& after = next + 1 < n ? vertices[next + 1] : vertices[0];
        if (!edges[current].is_arc && !edges[next].is_arc && drops(vertices[current], vertices[next], after)) {
            if (current == 0) first_run.push_back(vertices[next].point());
            continue;
        }
        fan = t_chord_fan{};
        keep(next, kept++);
    }
    cut(kept, n);
    const size_t last = kept - 1;
    const size_t second = kept > 1 ? 1 : 0;
    if (edges[last].is_arc || edges[0].is_arc || !drops(vertices[last], vertices[0], vertices[second])) return;
    const t_point from = vertices[last].point(), to = vertices[second].point();
    for (const t_point& p : first_run)
        if (!near_chord(from, to, p, room)) return;
    vertices.erase(vertices.begin());
    edges.erase(edges.begin());
}

bool t_polygon::contains_point(double x, double y) const {
    t_outline_edges outline;
    outline_edges_of(*this, outline);
    return point_in_outline(outline, {x, y});
}

bool t_polygon::vertices_inside(const t_polygon& other) const {
    if (vertices.empty()) return true;
    if (other.vertices.empty()) return false;
    t_outline_edges outline;
    outline_edges_of(other, outline);
    for (const t_vertex& v : vertices) {
        if (!point_in_outline(outline, v.point())) return false;
    }
    return true;
}

bool t_shape::is_inside(const t_shape& other, double tol) const {
    return shape_inside(*this, other, tol);
}

bool is_axis_parallel_rectangle(const t_polygon& p, double tol) {
    if (p.vertices.size() != 4 || p.edges.size() != 4) return false;
    for (const t_arc& e : p.edges) {
        if (e.is_arc) return false;
    }
    const auto& v = p.vertices;
    auto near = [tol](double a, double b) { return std::fabs(a - b) <= tol; };
    const bool starts_vertical =
        near(v[0].x, v[1].x) && near(v[1].y, v[2].y) && near(v[2].x, v[3].x) && near(v[3].y, v[0].y);
    const bool starts_horizontal =
        near(v[0].y, v[1].y) && near(v[1].x, v[2].x) && near(v[2].y, v[3].y) && near(v[3].x, v[0].x);
    return starts_vertical || starts_horizontal;
}

namespace {

// Which side of the vertical line through an arc's centre x lies on, asked once: on it within
// tol (0), left of it (-1) or right of it (1) by more than tol.
int side_of_centre(double x, double cx, double tol) {
    const double d = x - cx;
    if (std::fabs(d) <= tol) return 0;
    return d < 0.0 ? -1 : 1;
}

// How an arc edge from s to e lies relative to the vertical line through its centre.
struct t_arc_layout {
    bool straddles;
    bool both_left;
    bool both_right;
    // With both ends on one side of the centre's x, whether the arc runs the long way round,
    // past its bottom and its top.
    bool passes_both_extremes;
    // With one end on the centre's x (at the circle's top or bottom) and the other off it, not
    // across by sign, whether the arc runs round past the opposite extreme, and which one.
    bool passes_opposite_extreme;
    bool opposite_is_top;
};

t_arc_layout layout_of(const t_arc& arc, const t_vertex& s, const t_vertex& e, double tol) {
    const double cx = arc.centre.x;
    const int s_side = side_of_centre(s.x, cx, tol);
    const int e_side = side_of_centre(e.x, cx, tol);
    t_arc_layout l;
    l.straddles = (s.x - cx) * (e.x - cx) < 0.0;
    l.both_left = s_side < 0 && e_side < 0;
    l.both_right = s_side > 0 && e_side > 0;
    // An end within tol of the centre's x on the other end's side (or on the line) is neither
    // across from it nor beside it: it is the circle's top or bottom, and the arc passes the
    // opposite extreme when it runs the long way round. From the top a counter-clockwise arc
    // goes left first and passes the bottom only when it ends right of the centre; from the
    // bottom it goes right first and passes the top only when it ends left; into the top it
    // comes from the right, so it passed the bottom when it started left; into the bottom it
    // comes from the left, so it passed the top when it started right. Clockwise mirrors each.
    const bool ccw = arc.direction == 0;
    l.passes_opposite_extreme = false;
    l.opposite_is_top = false;
    if (!l.straddles && s_side == 0 && e_side != 0) {
        const bool from_top = s.y > arc.centre.y;
        l.passes_opposite_extreme = ccw == (from_top ? e_side > 0 : e_side < 0);
        l.opposite_is_top = !from_top;
    } else if (!l.straddles && e_side == 0 && s_side != 0) {
        const bool into_top = e.y > arc.centre.y;
        l.passes_opposite_extreme = ccw == (into_top ? s_side < 0 : s_side > 0);
        l.opposite_is_top = !into_top;
    }
    // Which side of the chord s -> e the centre lies on tells a short arc from a long one: a
    // counter-clockwise arc of less than half a turn keeps its centre on the chord's left. The
    // heights of the ends cannot tell them apart near the circle's bottom or top, where a short
    // arc's ends lie within a rounding (or the tolerance) of one height, as on an outline drawn
    // as many short arcs; taken for a whole turn, such an arc adds the circle once more to the
    // outline. Only ends that coincide leave the side undecided, and then the heights decide.
    const double side = (e.x - s.x) * (arc.centre.y - s.y) - (e.y - s.y) * (arc.centre.x - s.x);
    if (side == 0.0) {
        const bool start_below = e.y - s.y > tol;
        const bool below_or_level = start_below || std::fabs(s.y - e.y) <= tol;
        l.passes_both_extremes = arc.direction == 1
                                     ? (l.both_right && below_or_level) || (l.both_left && !start_below)
                                     : (l.both_left && below_or_level) || (l.both_right && !start_below);
    } else {
        l.passes_both_extremes = (l.both_left || l.both_right) && (arc.direction == 1 ? side > 0.0 : side < 0.0);
    }
    return l;
}

}  // namespace

int count_split_vertices(const t_polygon& p, int& count, double tol) {
    const size_t n = p.vertices.size();
    int total = static_cast<int>(n);
    for (size_t i = 0; i < n && i < p.edges.size(); ++i) {
        const t_arc& arc = p.edges[i];
        if (!arc.is_arc) continue;
        const t_arc_layout l = layout_of(arc, p.vertices[i], p.vertices[(i + 1) % n], tol);
        if (l.straddles || l.passes_opposite_extreme) {
            total += 1;
            continue;
        }
        if (l.passes_both_extremes) total += 2;
    }
    count = total;
    return total;
}

int split_arcs_at_extremes(const t_polygon& p, std::vector<t_point>& points,
                           std::vector<t_arc>& edges, double tol) {
    points.clear();
    edges.clear();
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n && i < p.edges.size(); ++i) {
        const t_arc& arc = p.edges[i];
        const t_point s = p.vertices[i].point();
        const t_point e = p.vertices[(i + 1) % n].point();
        points.push_back(s);
        if (!arc.is_arc) {
            t_arc straight = arc;
            straight.start = s;
            straight.end = e;
            edges.push_back(straight);
            continue;
        }

        const t_point& c = arc.centre;
        const double r = std::hypot(s.x - c.x, s.y - c.y);
        const t_point top{c.x, c.y + r};
        const t_point bottom{c.x, c.y - r};
        const t_arc_layout l = layout_of(arc, p.vertices[i], p.vertices[(i + 1) % n], tol);

        t_point cuts[2];
        int cut_count = 0;
        if (l.straddles) {
            const bool at_top = arc.direction == 1
                                    ? s.x < e.x
                                    : (s.x > e.x || std::fabs(s.x - e.x) <= tol);
            cuts[cut_count++] = at_top ? top : bottom;
        } else if (l.passes_opposite_extreme) {
            cuts[cut_count++] = l.opposite_is_top ? top : bottom;
        } else if (l.passes_both_extremes) {
            // A clockwise arc right of its centre, or a counter-clockwise one left of it, goes
            // down to the bottom first.
            const bool bottom_first = l.both_right == (arc.direction == 1);
            cuts[cut_count++] = bottom_first ? bottom : top;
            cuts[cut_count++] = bottom_first ? top : bottom;
        }

        t_arc piece;
        piece.is_arc = 1;
        piece.direction = arc.direction;
        piece.tag = arc.tag;
        piece.radius = r;
        piece.centre = c;
        t_point from = s;
        for (int k = 0; k < cut_count; ++k) {
            piece.start = from;
            piece.end = cuts[k];
            edges.push_back(piece);
            points.push_back(cuts[k]);
            from = cuts[k];
        }
        piece.start = from;
        piece.end = e;
        edges.push_back(piece);
    }
    return static_cast<int>(points.size());
}

void t_polygon::set_rectangle(const t_rectangle_record& r) {
    forget_crossings();
    vertices.assign(4, t_vertex{});
    edges.assign(4, t_arc{});
    vertices[0] = {r.x, r.y, 0};
    vertices[1] = {r.x + r.length, r.y, 0};
    vertices[2] = {r.x + r.length, r.y + r.width, 0};
    vertices[3] = {r.x, r.y + r.width, 0};
}

void t_polygon::construct_regular(int32_t n, double radius, double start_angle) {
    construct_sized(n);
    if (n <= 0) return;
    const double step = 360.0 / n;
    for (int32_t i = 0; i < n; ++i) {
        const double theta = (i * step + start_angle) * k_degrees_to_radians;
        vertices[static_cast<size_t>(i)].x = radius * std::cos(theta);
        vertices[static_cast<size_t>(i)].y = radius * std::sin(theta);
    }
}

void t_polygon::set_l_shape(double x, double y, double total_length, double total_width,
                            double cut_length, double cut_width) {
    forget_crossings();
    vertices = {{x, y, 0},
                {x + total_length, y, 0},
                {x + total_length, y + total_width - cut_width, 0},
                {x + total_length - cut_length, y + total_width - cut_width, 0},
                {x + total_length - cut_length, y + total_width, 0},
                {x, y + total_width, 0}};
    edges.assign(6, t_arc{});
}

void t_polygon::set_j_shape(double x, double y, double total_length, double total_width,
                            double cut_length, double cut_width) {
    forget_crossings();
    vertices = {{x, y, 0},
                {x - total_length, y, 0},
                {x - total_length, y + total_width - cut_width, 0},
                {x - total_length + cut_length, y + total_width - cut_width, 0},
                {x - total_length + cut_length, y + total_width, 0},
                {x, y + total_width, 0}};
    edges.assign(6, t_arc{});
}
