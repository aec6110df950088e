#include "core/outline_crossings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "core/arc_geometry.h"

namespace {

// Within this share of the outline's size a point lies on an edge: rounding noise of the
// coordinates, far below the six significant digits a vertex is typed or written with.
constexpr double k_on_edge_ratio = 1e-9;
// Within this share of the outline's size a meeting of consecutive edges is their shared
// vertex: where an arc leaves a straight edge tangentially, the line and the circle meet in
// two points some sqrt(1e-16) of the radius apart, both of them the vertex.
constexpr double k_shared_vertex_ratio = 1e-6;

// One edge as the test sees it: its two vertices and, for an arc, its circle and sweep.
struct t_piece {
    t_point a;
    t_point b;
    bool arc = false;
    bool clockwise = false;
    t_point centre;
    double radius = 0.0;
    double start_angle = 0.0;
    double sweep_angle = 0.0;
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
};

struct t_tolerances {
    double on_edge = 0.0;
    double shared_vertex = 0.0;
};

double distance(const t_point& p, const t_point& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Twice the signed area of the triangle o, a, b: above 0 when b lies left of o -> a.
double cross(const t_point& o, const t_point& a, const t_point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int sign(double v)
{
    return (v > 0.0) - (v < 0.0);
}

// Whether a point of the arc's circle lies in its sweep, `slack` along the circle beyond
// either end included.
bool in_sweep(const t_piece& arc, const t_point& p, double slack)
{
    if (arc.sweep_angle >= 360.0)
        return true;
    const double angle = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x) * k_radians_to_degrees;
    double from_start = std::fmod(arc.clockwise ? arc.start_angle - angle : angle - arc.start_angle, 360.0);
    if (from_start < 0.0)
        from_start += 360.0;
    const double slack_degrees = slack / arc.radius * k_radians_to_degrees;
    return from_start <= arc.sweep_angle + slack_degrees || from_start >= 360.0 - slack_degrees;
}

double distance_to_piece(const t_piece& piece, const t_point& p)
{
    if (!piece.arc)
        return piece.a.distance_point_to_segment(piece.b, p);
    if (in_sweep(piece, p, 0.0))
        return std::fabs(distance(p, piece.centre) - piece.radius);
    return std::min(distance(p, piece.a), distance(p, piece.b));
}

// A point found on both circles, or on a line and a circle, lies on the piece itself.
bool on_piece(const t_piece& piece, const t_point& p, double tol)
{
    return piece.arc ? in_sweep(piece, p, tol) : piece.a.distance_point_to_segment(piece.b, p) <= tol;
}

// The points where the line through a and b meets the circle; a line that passes within tol
// of the circle touches it (both points are then the foot of the centre).
int line_meets_circle(const t_point& a, const t_point& b, const t_point& c, double r, double tol,
                      std::array<t_point, 2>& points)
{
    const double length = distance(a, b);
    const double ux = (b.x - a.x) / length;
    const double uy = (b.y - a.y) / length;
    const double along = (c.x - a.x) * ux + (c.y - a.y) * uy;
    const t_point foot{a.x + along * ux, a.y + along * uy};
    const double h = distance(foot, c);
    if (h > r + tol)
        return 0;
    const double half_chord = std::sqrt(std::max(0.0, r * r - h * h));
    points[0] = {foot.x - half_chord * ux, foot.y - half_chord * uy};
    points[1] = {foot.x + half_chord * ux, foot.y + half_chord * uy};
    return 2;
}

// The points where two circles meet; circles within tol of touching touch. Concentric circles
// give none: two arcs of one circle meet where an end of one lies on the other, which the
// ends' test finds.
int circles_meet(const t_piece& p, const t_piece& q, double tol, std::array<t_point, 2>& points)
{
    const double d = distance(p.centre, q.centre);
    if (d <= tol || d > p.radius + q.radius + tol || d < std::fabs(p.radius - q.radius) - tol)
        return 0;
    const double ux = (q.centre.x - p.centre.x) / d;
    const double uy = (q.centre.y - p.centre.y) / d;
    const double along = (p.radius * p.radius - q.radius * q.radius + d * d) / (2.0 * d);
    const double half_chord = std::sqrt(std::max(0.0, p.radius * p.radius - along * along));
    const t_point base{p.centre.x + along * ux, p.centre.y + along * uy};
    points[0] = {base.x - half_chord * uy, base.y + half_chord * ux};
    points[1] = {base.x + half_chord * uy, base.y - half_chord * ux};
    return 2;
}

// The vertices two pieces share as consecutive edges (none, one, or both for an outline of
// two edges).
struct t_shared {
    std::array<t_point, 2> points;
    int count = 0;

    bool near(const t_point& p, double tol) const
    {
        for (int i = 0; i < count; ++i)
            if (distance(p, points[static_cast<std::size_t>(i)]) <= tol)
                return true;
        return false;
    }
};

bool pieces_meet(const t_piece& p, const t_piece& q, const t_shared& shared, const t_tolerances& tol)
{
    // An end of one edge on the other (the shared vertex of consecutive edges aside).
    for (const t_point& end : {p.a, p.b})
        if (!shared.near(end, tol.on_edge) && distance_to_piece(q, end) <= tol.on_edge)
            return true;
    for (const t_point& end : {q.a, q.b})
        if (!shared.near(end, tol.on_edge) && distance_to_piece(p, end) <= tol.on_edge)
            return true;

    if (!p.arc && !q.arc) {
        // Each edge's ends strictly on both sides of the other: a crossing inside both.
        const double pa = cross(q.a, q.b, p.a);
        const double pb = cross(q.a, q.b, p.b);
        if (sign(cross(p.a, p.b, q.a)) * sign(cross(p.a, p.b, q.b)) >= 0 || sign(pa) * sign(pb) >= 0)
            return false;
        const double t = pa / (pa - pb);
        const t_point crossing{p.a.x + t * (p.b.x - p.a.x), p.a.y + t * (p.b.y - p.a.y)};
        return !shared.near(crossing, tol.shared_vertex);
    }

    std::array<t_point, 2> points;
    int found = 0;
    if (p.arc && q.arc) {
        found = circles_meet(p, q, tol.on_edge, points);
    } else {
        const t_piece& line = p.arc ? q : p;
        const t_piece& arc = p.arc ? p : q;
        found = line_meets_circle(line.a, line.b, arc.centre, arc.radius, tol.on_edge, points);
    }
    for (int i = 0; i < found; ++i) {
        const t_point& point = points[static_cast<std::size_t>(i)];
        if (on_piece(p, point, tol.on_edge) && on_piece(q, point, tol.on_edge) &&
            !shared.near(point, tol.shared_vertex))
            return true;
    }
    return false;
}

t_piece piece_of(const t_polygon& polygon, std::size_t i)
{
    const std::size_t n = polygon.vertices.size();
    const t_arc& edge = polygon.edges[i];
    t_piece piece;
    piece.a = polygon.vertices[i].point();
    piece.b = polygon.vertices[(i + 1) % n].point();
    piece.arc = edge.is_arc != 0 && std::fabs(edge.radius) > 0.0;
    edge.bounding_box(piece.a, piece.b, piece.min_x, piece.min_y, piece.max_x, piece.max_y);
    if (piece.arc) {
        piece.clockwise = edge.direction == 1;
        piece.centre = edge.centre;
        piece.radius = std::fabs(edge.radius);
        piece.start_angle = edge.start_angle;
        piece.sweep_angle = edge.sweep_angle;
    }
    return piece;
}

}  // namespace

bool outline_edges_meet(const t_polygon& polygon)
{
    const std::size_t n = std::min(polygon.vertices.size(), polygon.edges.size());
    if (n < 2)
        return false;
    std::vector<t_piece> all;
    all.reserve(n);
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        all.push_back(piece_of(polygon, i));
        const t_piece& piece = all.back();
        min_x = i == 0 ? piece.min_x : std::min(min_x, piece.min_x);
        min_y = i == 0 ? piece.min_y : std::min(min_y, piece.min_y);
        max_x = i == 0 ? piece.max_x : std::max(max_x, piece.max_x);
        max_y = i == 0 ? piece.max_y : std::max(max_y, piece.max_y);
    }
    const double extent = std::max(max_x - min_x, max_y - min_y);
    if (!(extent > 0.0) || !std::isfinite(extent))
        return false;
    const t_tolerances tol{k_on_edge_ratio * extent, k_shared_vertex_ratio * extent};

    // Straight edges of no length drop out; their neighbours become consecutive.
    std::vector<t_piece> pieces;
    pieces.reserve(n);
    for (t_piece& piece : all)
        if (piece.arc || distance(piece.a, piece.b) > tol.on_edge) {
            piece.min_x -= tol.on_edge;
            piece.min_y -= tol.on_edge;
            piece.max_x += tol.on_edge;
            piece.max_y += tol.on_edge;
            pieces.push_back(piece);
        }
    const std::size_t m = pieces.size();
    if (m < 2)
        return false;

    // Sweep over the boxes' left sides; among boxes with the same left side (a run of edges
    // on one vertical line) in order of their bottoms, so such a run is passed in one step.
    std::vector<std::size_t> order(m);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        return pieces[i].min_x != pieces[j].min_x ? pieces[i].min_x < pieces[j].min_x : pieces[i].min_y < pieces[j].min_y;
    });
    std::vector<std::size_t> same_left_end(m);
    for (std::size_t k = m; k-- > 0;)
        same_left_end[k] = k + 1 < m && pieces[order[k + 1]].min_x == pieces[order[k]].min_x ? same_left_end[k + 1] : k + 1;

    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t i = order[k];
        const t_piece& p = pieces[i];
        for (std::size_t l = k + 1; l < m;) {
            const std::size_t j = order[l];
            const t_piece& q = pieces[j];
            if (l < same_left_end[k]) {
                if (q.min_y > p.max_y) {
                    l = same_left_end[k];
                    continue;
                }
            } else if (q.min_x > p.max_x) {
                break;
            }
            ++l;
            if (q.min_y > p.max_y || q.max_y < p.min_y)
                continue;
            t_shared shared;
            if ((i + 1) % m == j)
                shared.points[static_cast<std::size_t>(shared.count++)] = p.b;
            if ((j + 1) % m == i)
                shared.points[static_cast<std::size_t>(shared.count++)] = q.b;
            if (pieces_meet(p, q, shared, tol))
                return true;
        }
    }
    return false;
}
