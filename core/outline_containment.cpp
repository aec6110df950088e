#include "core/outline_containment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/arc_geometry.h"
#include "core/tolerances.h"

namespace {

constexpr double k_turn = 2.0 * k_pi;

double positive_angle(double angle)
{
    angle = std::fmod(angle, k_turn);
    return angle < 0.0 ? angle + k_turn : angle;
}

t_point arc_point(const t_edge_geometry& e, double angle)
{
    return {e.centre.x + e.radius * std::cos(angle), e.centre.y + e.radius * std::sin(angle)};
}

void widen(t_outline_edges& out, const t_point& p)
{
    out.min_x = std::min(out.min_x, p.x);
    out.min_y = std::min(out.min_y, p.y);
    out.max_x = std::max(out.max_x, p.x);
    out.max_y = std::max(out.max_y, p.y);
}

void add_drawn_polygon(std::vector<t_edge_geometry>& edges, const t_polygon& polygon)
{
    const size_t n = polygon.vertices.size();
    edges.reserve(edges.size() + n);
    for (size_t i = 0; i < n; ++i) {
        const t_point a = polygon.vertices[i].point();
        const t_point b = polygon.vertices[(i + 1) % n].point();
        const t_arc* arc = i < polygon.edges.size() ? &polygon.edges[i] : nullptr;
        const double r = arc ? point_distance(a, arc->centre) : 0.0;
        t_edge_geometry e;
        e.a = a;
        if (!arc || arc->is_arc == 0 || !(r > 0.0)) {
            e.b = b;
            edges.push_back(e);
            continue;
        }
        e.arc = true;
        e.centre = arc->centre;
        e.radius = r;
        e.start = std::atan2(a.y - e.centre.y, a.x - e.centre.x);
        const double end = std::atan2(b.y - e.centre.y, b.x - e.centre.x);
        const bool clockwise = arc->direction == 1;
        double sweep = clockwise ? positive_angle(e.start - end) : positive_angle(end - e.start);
        if (sweep <= 0.0 || point_distance(a, b) == 0.0)
            sweep = k_turn;
        e.sweep = clockwise ? -sweep : sweep;
        e.b = arc_end_on_its_circle(*arc, a, b);
        edges.push_back(e);
        if (point_distance(e.b, b) > 0.0) {
            t_edge_geometry tail;
            tail.a = e.b;
            tail.b = b;
            edges.push_back(tail);
        }
    }
}

// Calls f(angle, point) for each direction toward +x, +y, -x, -y that the arc passes: its
// extremes, which bound its box.
template <class F>
void for_each_extreme(const t_edge_geometry& e, F f)
{
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * k_pi / 2.0;
        if (arc_holds_angle(e, angle, 1e-12))
            f(angle, arc_point(e, angle));
    }
}

// Where the count of ray crossings cuts an arc: its two ends and, between them, the points of
// its circle in the four quarter directions that it passes (the centre plus or minus the
// radius, no trigonometry), in order along the arc (shares of its sweep, and the points there).
// Each piece between lies in one quarter of the circle, monotone in x and in y, so where it
// meets a height lies between its ends.
struct t_arc_pieces {
    std::array<double, 6> shares{};
    std::array<t_point, 6> points{};
    size_t count = 0;
};

t_arc_pieces arc_pieces_of(const t_edge_geometry& e)
{
    t_arc_pieces pieces;
    const auto add = [&pieces](double share, const t_point& p) {
        // In order of share (at most four between the ends).
        size_t k = pieces.count++;
        for (; k > 0 && pieces.shares[k - 1] > share; --k) {
            pieces.shares[k] = pieces.shares[k - 1];
            pieces.points[k] = pieces.points[k - 1];
        }
        pieces.shares[k] = share;
        pieces.points[k] = p;
    };
    add(0.0, e.a);
    const double sweep = std::fabs(e.sweep);
    const t_point& c = e.centre;
    const double r = e.radius;
    const std::array<t_point, 4> quarter{t_point{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    for (size_t q = 0; q < 4; ++q) {
        const double share = arc_turn_to(e, static_cast<double>(q) * k_pi / 2.0) / sweep;
        if (share > 0.0 && share < 1.0)
            add(share, quarter[q]);
    }
    pieces.shares[pieces.count] = 1.0;
    pieces.points[pieces.count++] = e.b;
    return pieces;
}

void widen(t_ray_box& box, const t_point& p)
{
    box.min_x = std::min(box.min_x, p.x);
    box.min_y = std::min(box.min_y, p.y);
    box.max_x = std::max(box.max_x, p.x);
    box.max_y = std::max(box.max_y, p.y);
}

// The box of the drawn edges, an arc's extremes included; empty when there is no edge.
void box_the_edges(t_outline_edges& out)
{
    out.min_x = out.min_y = HUGE_VAL;
    out.max_x = out.max_y = -HUGE_VAL;
    out.edge_boxes.clear();
    out.edge_boxes.reserve(out.edges.size());
    for (const t_edge_geometry& e : out.edges) {
        const t_ray_box ray = ray_box_of(e);
        out.edge_boxes.push_back(ray);
        widen(out, {ray.min_x, ray.min_y});
        widen(out, {ray.max_x, ray.max_y});
        if (e.arc)
            for_each_extreme(e, [&out](double, const t_point& p) { widen(out, p); });
    }
    if (out.edges.empty()) {
        out.min_x = out.min_y = 0.0;
        out.max_x = out.max_y = -1.0;
    }
}

}  // namespace

void drawn_edges_of(const t_polygon& polygon, std::vector<t_edge_geometry>& edges)
{
    edges.clear();
    add_drawn_polygon(edges, polygon);
}

void drawn_edges_of(const t_shape& shape, std::vector<t_edge_geometry>& edges)
{
    edges.clear();
    if (shape.polygon && !shape.polygon->empty()) {
        add_drawn_polygon(edges, *shape.polygon);
    } else if (shape.circle && shape.circle->radius > 0.0) {
        const t_circle& circle = *shape.circle;
        t_edge_geometry e;
        e.arc = true;
        e.centre = {circle.centre_x, circle.centre_y};
        e.radius = circle.radius;
        e.start = 0.0;
        e.sweep = k_turn;
        e.a = e.b = arc_point(e, 0.0);
        edges.push_back(e);
    }
}

void outline_edges_of(const t_polygon& polygon, t_outline_edges& out)
{
    drawn_edges_of(polygon, out.edges);
    box_the_edges(out);
}

void outline_edges_of(const t_shape& shape, t_outline_edges& out)
{
    drawn_edges_of(shape, out.edges);
    box_the_edges(out);
}

t_outline_edges outline_edges_of(const t_shape& shape)
{
    t_outline_edges out;
    outline_edges_of(shape, out);
    return out;
}

t_ray_box ray_box_of(const t_edge_geometry& e)
{
    t_ray_box box{e.a.x, e.a.y, e.a.x, e.a.y};
    widen(box, e.b);
    if (e.arc) {
        const t_arc_pieces pieces = arc_pieces_of(e);
        for (size_t k = 0; k < pieces.count; ++k)
            widen(box, pieces.points[k]);
    }
    return box;
}

int edge_ray_crossings(const t_edge_geometry& e, const t_point& p)
{
    const auto spans = [&](const t_point& s, const t_point& t) { return (s.y > p.y) != (t.y > p.y); };
    // Where a piece from s to t meets p's height lies between s and t in x; rounding may carry
    // the worked-out x an ulp beyond, where the boxes that let callers skip edges would miss it.
    const auto within = [](double x, const t_point& s, const t_point& t) {
        return std::clamp(x, std::min(s.x, t.x), std::max(s.x, t.x));
    };
    if (!e.arc) {
        if (!spans(e.a, e.b))
            return 0;
        const double x = e.a.x + (p.y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
        return within(x, e.a, e.b) > p.x ? 1 : 0;
    }
    const t_arc_pieces pieces = arc_pieces_of(e);
    int crossings = 0;
    for (size_t k = 0; k + 1 < pieces.count; ++k) {
        const t_point& s = pieces.points[k];
        const t_point& t = pieces.points[k + 1];
        if (!spans(s, t))
            continue;
        // The piece lies in one quarter of the circle: its point at p.y on the side of the
        // centre its middle lies on.
        const t_point middle = arc_point(e, e.start + 0.5 * (pieces.shares[k] + pieces.shares[k + 1]) * e.sweep);
        const double dy = p.y - e.centre.y;
        const double half = std::sqrt(std::max(0.0, e.radius * e.radius - dy * dy));
        const double x = middle.x >= e.centre.x ? e.centre.x + half : e.centre.x - half;
        crossings += within(x, s, t) > p.x ? 1 : 0;
    }
    return crossings;
}

bool point_in_outline(const t_outline_edges& outline, const t_point& p)
{
    // The box holds every point the count takes (ray_box_of): beyond it the count is even.
    if (outline.empty() || p.x < outline.min_x || p.x > outline.max_x || p.y < outline.min_y ||
        p.y > outline.max_y)
        return false;
    int crossings = 0;
    for (const t_edge_geometry& e : outline.edges)
        if (edge_may_cross_ray(e, p))
            crossings += edge_ray_crossings(e, p);
    return crossings % 2 == 1;
}

namespace {

double nearest_edge_distance(const t_outline_edges& outline, const t_point& p)
{
    double nearest = HUGE_VAL;
    for (const t_edge_geometry& e : outline.edges)
        nearest = std::min(nearest, distance_to_edge(e, p));
    return nearest;
}

double centre_distance(const t_circle& a, const t_circle& b)
{
    return point_distance({a.centre_x, a.centre_y}, {b.centre_x, b.centre_y});
}

}  // namespace

namespace {

// The rounding of a distance measured at coordinates of this size, as a share of it.
constexpr double k_coordinate_rounding = 1e-12;

bool boxes_within(const t_ray_box& a, const t_ray_box& b, double by)
{
    return a.min_x <= b.max_x + by && b.min_x <= a.max_x + by && a.min_y <= b.max_y + by && b.min_y <= a.max_y + by;
}

double box_scale(const t_ray_box& b)
{
    return std::max({std::fabs(b.min_x), std::fabs(b.max_x), std::fabs(b.min_y), std::fabs(b.max_y)});
}

// A box that holds the polygon's edges as drawn, without drawing them: its vertices, and the
// circle of each arc edge.
t_ray_box drawn_box_bound(const t_polygon& polygon)
{
    const std::vector<t_vertex>& v = polygon.vertices;
    t_ray_box box{v[0].x, v[0].y, v[0].x, v[0].y};
    for (size_t i = 0; i < v.size(); ++i) {
        box.min_x = std::min(box.min_x, v[i].x);
        box.min_y = std::min(box.min_y, v[i].y);
        box.max_x = std::max(box.max_x, v[i].x);
        box.max_y = std::max(box.max_y, v[i].y);
        if (i >= polygon.edges.size() || polygon.edges[i].is_arc == 0)
            continue;
        const t_point& c = polygon.edges[i].centre;
        const double r = point_distance(v[i].point(), c);
        box.min_x = std::min(box.min_x, c.x - r);
        box.min_y = std::min(box.min_y, c.y - r);
        box.max_x = std::max(box.max_x, c.x + r);
        box.max_y = std::max(box.max_y, c.y + r);
    }
    return box;
}

// Shares along e (0 at a, 1 at b) where it may meet f: where the two cross or touch (a miss
// within tol included), and where f's ends lie nearest to e. More shares than needed only cut
// e into more pieces; none may be missing where e passes from inside f's outline to outside.
void add_meeting_shares(const t_edge_geometry& e, const t_edge_geometry& f, double tol, std::vector<double>& shares)
{
    shares.push_back(edge_nearest_share(e, f.a));
    shares.push_back(edge_nearest_share(e, f.b));
    if (!e.arc && !f.arc) {
        const double rx = e.b.x - e.a.x, ry = e.b.y - e.a.y;
        const double sx = f.b.x - f.a.x, sy = f.b.y - f.a.y;
        const double denominator = rx * sy - ry * sx;
        if (denominator == 0.0)
            return;  // parallel: where they part, an end of f lies nearest
        const double qx = f.a.x - e.a.x, qy = f.a.y - e.a.y;
        const double t = (qx * sy - qy * sx) / denominator;
        const double u = (qx * ry - qy * rx) / denominator;
        constexpr double slack = 1e-9;
        if (t >= -slack && t <= 1.0 + slack && u >= -slack && u <= 1.0 + slack)
            shares.push_back(std::clamp(t, 0.0, 1.0));
        return;
    }
    std::array<t_point, 2> points;
    int count = 0;
    if (!e.arc)
        count = point_distance(e.a, e.b) > 0.0 ? line_meets_circle(e.a, e.b, f.centre, f.radius, tol, points) : 0;
    else if (!f.arc)
        count = point_distance(f.a, f.b) > 0.0 ? line_meets_circle(f.a, f.b, e.centre, e.radius, tol, points) : 0;
    else
        count = circles_meet(e.centre, e.radius, f.centre, f.radius, tol, points);
    for (int k = 0; k < count; ++k)
        if (distance_to_edge(e, points[k]) <= tol && distance_to_edge(f, points[k]) <= tol)
            shares.push_back(edge_nearest_share(e, points[k]));
}

// How far apart, beyond tol, two boxes must keep for no distance between points of them to be
// measured as tol or less, at coordinates of the size of `box`.
double box_reach(const t_ray_box& box, double tol)
{
    return tol + k_coordinate_rounding * std::max(box_scale(box), 1.0);
}

// Whether some edge of the outline has its box within `reach` of `box`.
bool near_some_edge(const t_ray_box& box, const t_outline_edges& outer, double reach)
{
    for (const t_ray_box& edge_box : outer.edge_boxes)
        if (boxes_within(box, edge_box, reach))
            return true;
    return false;
}

// Whether no edge of `inner`, whose vertices each lie inside `outer` or within tol of it,
// goes out of it by more than tol between its vertices. Cut where it meets the outline, an
// edge lies in pieces each wholly inside or wholly outside: the middle of each tells. A
// piece that stands out within tol (an edge running along the outline a rounding outside it,
// the two edges at a vertex that stands out so) keeps its middle within tol too.
// An edge whose box keeps farther than `reach` (box_reach) from every edge of the outline
// meets nothing: it lies wholly inside, as its vertices do.
bool edges_stay_inside(const t_polygon& inner, const t_outline_edges& outer, double tol, double reach)
{
    std::vector<t_edge_geometry> edges;
    drawn_edges_of(inner, edges);
    std::vector<double> shares;
    for (const t_edge_geometry& e : edges) {
        const t_ray_box box = ray_box_of(e);
        shares.assign({0.0, 1.0});
        for (size_t k = 0; k < outer.edges.size(); ++k)
            if (boxes_within(box, outer.edge_boxes[k], reach))
                add_meeting_shares(e, outer.edges[k], tol, shares);
        if (shares.size() == 2)
            continue;
        std::sort(shares.begin(), shares.end());
        for (size_t k = 0; k + 1 < shares.size(); ++k) {
            if (!(shares[k + 1] > shares[k]))
                continue;
            const t_point middle = edge_point_at(e, 0.5 * (shares[k] + shares[k + 1]));
            if (!point_in_outline(outer, middle) && !(nearest_edge_distance(outer, middle) <= tol))
                return false;
        }
    }
    return true;
}

// How far the edge goes beyond the circle about c of radius r at its farthest point: its
// ends, and for an arc the point of its circle farthest from c where its sweep passes it.
double overshoot_of_circle(const t_edge_geometry& e, const t_point& c, double r)
{
    double farthest = std::max(point_distance(e.a, c), point_distance(e.b, c));
    if (e.arc) {
        const double apart = point_distance(e.centre, c);
        const t_point away = apart > 0.0 ? t_point{e.centre.x + (e.centre.x - c.x) / apart * e.radius,
                                                   e.centre.y + (e.centre.y - c.y) / apart * e.radius}
                                         : e.a;
        if (arc_holds_point(e, away, 0.0))
            farthest = std::max(farthest, apart + e.radius);
    }
    return farthest - r;
}

}  // namespace

bool shape_inside(const t_shape& inner, const t_shape& outer, const t_outline_edges& outer_edges, double tol)
{
    if (inner.polygon) {
        const std::vector<t_vertex>& vertices = inner.polygon->vertices;
        if (vertices.empty())
            return false;
        if (outer.polygon) {
            // A contour whose box keeps farther than tol from every edge of the outline meets
            // none: all of it lies on one side, which any vertex tells. Most pairs are done so.
            const t_ray_box box = drawn_box_bound(*inner.polygon);
            const double reach = box_reach(box, tol);
            if (!near_some_edge(box, outer_edges, reach))
                return point_in_outline(outer_edges, vertices[0].point());
            // A vertex that lies on the outline as a file's last digit keeps it (an island
            // inscribed in a window drawn as arcs) may fall a rounding outside: within tol of
            // the outline it counts as in.
            for (const t_vertex& v : vertices) {
                if (point_in_outline(outer_edges, v.point()))
                    continue;
                if (!(nearest_edge_distance(outer_edges, v.point()) <= tol))
                    return false;
            }
            // Vertices inside say nothing of the edges between them: a slot whose top edge
            // runs across a notch of the outline, or a triangle set in the notch with each
            // vertex on the outline, lies partly outside.
            return edges_stay_inside(*inner.polygon, outer_edges, tol, reach);
        }
        if (outer.circle) {
            const t_circle& c = *outer.circle;
            const t_point centre{c.centre_x, c.centre_y};
            std::vector<t_edge_geometry> edges;
            drawn_edges_of(*inner.polygon, edges);
            for (const t_edge_geometry& e : edges)
                if (!(overshoot_of_circle(e, centre, c.radius) <= tol))
                    return false;
            return true;
        }
        return false;
    }
    if (inner.circle) {
        const t_circle& c = *inner.circle;
        if (outer.polygon) {
            const t_point centre{c.centre_x, c.centre_y};
            if (!point_in_outline(outer_edges, centre))
                return false;
            for (const t_edge_geometry& e : outer_edges.edges)
                if (!(c.radius - distance_to_edge(e, centre) <= tol))
                    return false;
            return true;
        }
        if (outer.circle)
            return centre_distance(c, *outer.circle) + c.radius - outer.circle->radius <= tol;
    }
    return false;
}

bool shape_inside(const t_shape& inner, const t_shape& outer, double tol)
{
    if (!outer.polygon)
        return shape_inside(inner, outer, t_outline_edges{}, tol);
    return shape_inside(inner, outer, outline_edges_of(outer), tol);
}

t_probe_box probe_box_of(const t_shape& shape)
{
    t_probe_box box;
    if (shape.polygon && !shape.polygon->vertices.empty()) {
        const std::vector<t_vertex>& v = shape.polygon->vertices;
        box = {v[0].x, v[0].y, v[0].x, v[0].y};
        for (const t_vertex& p : v) {
            box.min_x = std::min(box.min_x, p.x);
            box.min_y = std::min(box.min_y, p.y);
            box.max_x = std::max(box.max_x, p.x);
            box.max_y = std::max(box.max_y, p.y);
        }
    } else if (!shape.polygon && shape.circle) {
        box = {shape.circle->centre_x, shape.circle->centre_y, shape.circle->centre_x, shape.circle->centre_y};
    }
    return box;
}

t_probe_box container_box_of(const t_outline_edges& outer, double tol)
{
    if (outer.empty())
        return {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // A vertex within radius + tol of a circle's centre, measured in rounded numbers, may lie
    // a few ulps of the coordinates beyond the circle's box widened by tol.
    const double scale = std::max({std::fabs(outer.min_x), std::fabs(outer.max_x), std::fabs(outer.min_y),
                                   std::fabs(outer.max_y)});
    const double margin = tol + 1e-12 * scale;
    return {outer.min_x - margin, outer.min_y - margin, outer.max_x + margin, outer.max_y + margin};
}

namespace {

// The step in which an arc's points between its breaks are looked at: a circle within tol
// of another everywhere but between two points this far apart strays from it by at most
// 1 - cos(7.5°), under 1 %, of the distance between their centres.
constexpr double k_arc_look_step = k_pi / 12.0;

// Every point of a's edges lies within tol of b's edges. Each edge of a is looked at at its
// ends, at its extremes (so that a's box lies within tol of b's) and between them, a straight
// edge midway, an arc every k_arc_look_step. Called both ways round, this finds every way two
// outlines part: where b leaves a, one of b's vertices or b's edge between them lies off a, and
// the other way round.
bool lies_along(const t_outline_edges& a, const t_outline_edges& b, double tol)
{
    if (a.empty() || b.empty())
        return false;
    const auto near = [&b, tol](const t_point& p) { return nearest_edge_distance(b, p) <= tol; };
    // The vertices first: most pairs that differ do so at a vertex.
    for (const t_edge_geometry& e : a.edges)
        if (!near(e.a) || !near(e.b))
            return false;
    std::vector<double> breaks;
    for (const t_edge_geometry& e : a.edges) {
        breaks.assign({0.0, 1.0});
        const double sweep = std::fabs(e.sweep);
        if (e.arc) {
            bool extremes_near = true;
            for_each_extreme(e, [&](double angle, const t_point& p) {
                extremes_near = extremes_near && near(p);
                breaks.push_back(std::min(1.0, arc_turn_to(e, angle) / sweep));
            });
            if (!extremes_near)
                return false;
        }
        std::sort(breaks.begin(), breaks.end());
        for (size_t k = 0; k + 1 < breaks.size(); ++k) {
            const double from = breaks[k];
            const double to = breaks[k + 1];
            if (!(to > from))
                continue;
            const int steps = e.arc ? std::max(2, static_cast<int>(std::ceil((to - from) * sweep / k_arc_look_step))) : 2;
            for (int step = 1; step < steps; ++step)
                if (!near(edge_point_at(e, from + (to - from) * step / steps)))
                    return false;
        }
    }
    return true;
}

bool near_point(const t_point& a, const t_point& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// Polygon b from vertex `first`, walked forward or backward, against a.
bool same_walk(const t_polygon& a, const t_polygon& b, size_t first, bool backward, double tol)
{
    const size_t n = a.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t k = backward ? (first + n - i % n) % n : (first + i) % n;
        if (!near_point(a.vertices[i].point(), b.vertices[k].point(), tol))
            return false;
        // Edge i of a runs from its vertex i onward; the matching edge of b runs between k and
        // the next vertex of the walk, which backward is the edge that ends at k.
        const size_t j = backward ? (k + n - 1) % n : k;
        const t_arc& ea = a.edges[i];
        const t_arc& eb = b.edges[j];
        if ((ea.is_arc != 0) != (eb.is_arc != 0))
            return false;
        if (!ea.is_arc)
            continue;
        if (!near_point(ea.centre, eb.centre, tol))
            return false;
        if ((ea.direction == eb.direction) == backward)
            return false;
    }
    return true;
}

// The same vertices and edges, or circles of the same centre and radius: each within tol.
bool drawn_alike(const t_shape& a, const t_shape& b, double tol)
{
    if (a.circle && !a.polygon && b.circle && !b.polygon)
        return std::fabs(a.circle->radius - b.circle->radius) <= tol && centre_distance(*a.circle, *b.circle) <= tol;
    if (!a.polygon || !b.polygon)
        return false;
    const t_polygon& p = *a.polygon;
    const t_polygon& q = *b.polygon;
    const size_t n = p.vertices.size();
    if (n == 0 || q.vertices.size() != n || p.edges.size() != n || q.edges.size() != n)
        return false;
    for (size_t first = 0; first < n; ++first) {
        if (!near_point(p.vertices[0].point(), q.vertices[first].point(), tol))
            continue;
        if (same_walk(p, q, first, false, tol) || same_walk(p, q, first, true, tol))
            return true;
    }
    return false;
}

bool same_contour(const t_shape& a, const t_outline_edges& a_edges, const t_shape& b, const t_outline_edges& b_edges,
                  double tol)
{
    return drawn_alike(a, b, tol) || (lies_along(a_edges, b_edges, tol) && lies_along(b_edges, a_edges, tol));
}

// Whether two boxes agree, on each side within `bound`.
bool boxes_agree(const t_probe_box& a, const t_probe_box& b, double bound)
{
    return std::fabs(a.min_x - b.min_x) <= bound && std::fabs(a.min_y - b.min_y) <= bound &&
           std::fabs(a.max_x - b.max_x) <= bound && std::fabs(a.max_y - b.max_y) <= bound;
}

}  // namespace

bool same_contour(const t_shape& a, const t_shape& b, double tol)
{
    return same_contour(a, outline_edges_of(a), b, outline_edges_of(b), tol);
}

namespace {

// The shapes whose boxes of one kind may agree with a shape's, found by the box's lower left
// corner: the corners sorted by a column of width `cell` (at least four times the bound, so two
// corners within the bound stand in the same column or in neighbouring ones) and, within a
// column, by height. A shape's candidates are the corners of its own column and the two beside
// it within twice the bound in height, whatever the drawing's layout: a sweep by x alone met
// every contour of a column of parts that share their left edge. Its own column is walked from
// its own corner; a column beside it, mostly empty, is searched only where it holds corners.
class t_corner_index {
public:
    t_corner_index(const std::vector<t_probe_box>& boxes, const std::vector<uint8_t>& listed, double bound,
                   double scale)
        : reach_(2.0 * bound), place_(boxes.size(), 0)
    {
        // Columns no finer than the coordinates' own rounding allows: a column number stays
        // far below 2^53, exact, and one column from its neighbours.
        const double cell = std::max(4.0 * bound, std::ldexp(scale, -40));
        for (size_t s = 0; s < boxes.size(); ++s)
            if (listed[s])
                corners_.push_back({std::floor(boxes[s].min_x / cell), boxes[s].min_y, static_cast<uint32_t>(s)});
        std::sort(corners_.begin(), corners_.end());
        // Where each corner's column begins and ends in the order.
        column_begin_.resize(corners_.size());
        column_end_.resize(corners_.size());
        for (size_t k = 0; k < corners_.size(); ++k) {
            place_[corners_[k].shape] = static_cast<uint32_t>(k);
            const bool first = k == 0 || corners_[k - 1].column != corners_[k].column;
            column_begin_[k] = first ? static_cast<uint32_t>(k) : column_begin_[k - 1];
        }
        for (size_t k = corners_.size(); k-- > 0;) {
            const bool last = k + 1 == corners_.size() || corners_[k + 1].column != corners_[k].column;
            column_end_[k] = last ? static_cast<uint32_t>(k + 1) : column_end_[k + 1];
        }
    }

    // Calls f(o) for each shape whose corner may lie within the bound of listed shape s's (s
    // itself among them), until f says to stop.
    template <class F>
    void for_each_near(size_t s, F f) const
    {
        const size_t k = place_[s];
        const t_corner& corner = corners_[k];
        const size_t begin = column_begin_[k];
        const size_t end = column_end_[k];
        for (size_t m = k + 1; m-- > begin && corners_[m].y >= corner.y - reach_;)
            if (!f(corners_[m].shape))
                return;
        for (size_t m = k + 1; m < end && corners_[m].y <= corner.y + reach_; ++m)
            if (!f(corners_[m].shape))
                return;
        if (begin > 0 && corners_[begin - 1].column == corner.column - 1 &&
            !near_in(column_begin_[begin - 1], begin, corner.y, f))
            return;
        if (end < corners_.size() && corners_[end].column == corner.column + 1)
            near_in(end, column_end_[end], corner.y, f);
    }

private:
    struct t_corner {
        double column;
        double y;
        uint32_t shape;
        bool operator<(const t_corner& o) const
        {
            return column != o.column ? column < o.column : y != o.y ? y < o.y : shape < o.shape;
        }
    };

    // The corners of one column, [begin, end) in the order, within the reach of height y;
    // false when f said to stop.
    template <class F>
    bool near_in(size_t begin, size_t end, double y, F& f) const
    {
        const auto first = std::lower_bound(corners_.begin() + static_cast<std::ptrdiff_t>(begin),
                                             corners_.begin() + static_cast<std::ptrdiff_t>(end), y - reach_,
                                             [](const t_corner& c, double v) { return c.y < v; });
        for (auto it = first; it != corners_.begin() + static_cast<std::ptrdiff_t>(end) && it->y <= y + reach_; ++it)
            if (!f(it->shape))
                return false;
        return true;
    }

    const double reach_;
    std::vector<t_corner> corners_;
    std::vector<uint32_t> place_;  // by shape: its corner's place in the order
    std::vector<uint32_t> column_begin_, column_end_;
};

bool box_is_finite(const t_probe_box& b)
{
    return std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.max_x) && std::isfinite(b.max_y);
}

}  // namespace

int32_t mark_repeated_contours(const std::vector<const t_shape*>& shapes, const std::vector<t_outline_edges>& edges,
                               std::vector<uint8_t>& copies)
{
    const size_t n = shapes.size();
    copies.assign(n, 0);
    const double d = k_containment_tolerance;
    // Two boxes per shape, each bounding the pairs one branch of same_contour can accept: a
    // shape drawn alike has its vertices (a circle its centre) within d of the other's; one
    // lying along the other has its drawn box within d of the other's, its extremes being
    // looked at. Beyond d, the bound leaves room for the rounding of the boxes and distances,
    // so that the boxes never turn away a pair the full rule takes. A shape with no edge, or a
    // box beyond the finite numbers, agrees with none.
    std::vector<t_probe_box> vertex_box(n), drawn_box(n);
    std::vector<uint8_t> listed(n, 0);
    double scale = 1.0;
    for (size_t s = 0; s < n; ++s) {
        const t_probe_box& p = vertex_box[s] = probe_box_of(*shapes[s]);
        const t_outline_edges& e = edges[s];
        drawn_box[s] = {e.min_x, e.min_y, e.max_x, e.max_y};
        if (e.empty() || !box_is_finite(p) || !box_is_finite(drawn_box[s]))
            continue;
        listed[s] = 1;
        scale = std::max({scale, std::fabs(e.min_x), std::fabs(e.min_y), std::fabs(e.max_x), std::fabs(e.max_y),
                          std::fabs(p.min_x), std::fabs(p.min_y), std::fabs(p.max_x), std::fabs(p.max_y)});
    }
    const double bound = d + 64.0 * std::numeric_limits<double>::epsilon() * scale;
    const std::array<const std::vector<t_probe_box>*, 2> kinds{&vertex_box, &drawn_box};
    const std::array<t_corner_index, 2> indexes{t_corner_index(vertex_box, listed, bound, scale),
                                                t_corner_index(drawn_box, listed, bound, scale)};
    // In drawing order, so that of the shapes drawn alike the first is kept whatever their
    // places: s repeats an earlier shape, not itself a copy.
    int32_t count = 0;
    for (size_t s = 0; s < n; ++s) {
        if (!listed[s])
            continue;
        for (size_t k = 0; k < kinds.size() && !copies[s]; ++k) {
            const std::vector<t_probe_box>& boxes = *kinds[k];
            indexes[k].for_each_near(s, [&](size_t o) {
                copies[s] = o < s && !copies[o] && boxes_agree(boxes[s], boxes[o], bound) &&
                                    same_contour(*shapes[s], edges[s], *shapes[o], edges[o], d)
                                ? 1
                                : 0;
                return !copies[s];
            });
        }
        count += copies[s];
    }
    return count;
}
