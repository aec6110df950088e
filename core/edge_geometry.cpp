#include "core/edge_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/arc_geometry.h"

namespace {

constexpr double k_turn = 2.0 * k_pi;

}  // namespace

double segment_nearest_share(const t_point& a, const t_point& b, const t_point& p)
{
    const double sx = b.x - a.x;
    const double sy = b.y - a.y;
    const double length_squared = sx * sx + sy * sy;
    if (!(length_squared > 0.0))
        return 0.0;
    return std::clamp(((p.x - a.x) * sx + (p.y - a.y) * sy) / length_squared, 0.0, 1.0);
}

double arc_turn_to(const t_edge_geometry& arc, double angle)
{
    double turn = std::fmod(arc.sweep >= 0.0 ? angle - arc.start : arc.start - angle, k_turn);
    if (turn < 0.0)
        turn += k_turn;
    return turn;
}

bool arc_holds_angle(const t_edge_geometry& arc, double angle, double slack)
{
    const double sweep = std::fabs(arc.sweep);
    if (sweep >= k_turn)
        return true;
    const double turn = arc_turn_to(arc, angle);
    return turn <= sweep + slack || turn >= k_turn - slack;
}

bool arc_holds_point(const t_edge_geometry& arc, const t_point& p, double slack)
{
    if (std::fabs(arc.sweep) >= k_turn)
        return true;
    return arc_holds_angle(arc, std::atan2(p.y - arc.centre.y, p.x - arc.centre.x), slack / arc.radius);
}

double distance_to_edge(const t_edge_geometry& edge, const t_point& p)
{
    if (!edge.arc)
        return distance_to_segment(edge.a, edge.b, p);
    if (arc_holds_point(edge, p, 0.0))
        return std::fabs(point_distance(p, edge.centre) - edge.radius);
    return std::min(point_distance(p, edge.a), point_distance(p, edge.b));
}

double edge_nearest_share(const t_edge_geometry& edge, const t_point& p)
{
    if (!edge.arc)
        return segment_nearest_share(edge.a, edge.b, p);
    if (p.x == edge.centre.x && p.y == edge.centre.y)
        return 0.0;
    const double share = arc_turn_to(edge, std::atan2(p.y - edge.centre.y, p.x - edge.centre.x)) / std::fabs(edge.sweep);
    if (share <= 1.0)
        return share;
    // Beyond the end: the nearer of the two ends.
    return point_distance(p, edge.a) <= point_distance(p, edge.b) ? 0.0 : 1.0;
}

t_point edge_point_at(const t_edge_geometry& edge, double share)
{
    if (share <= 0.0)
        return edge.a;
    if (share >= 1.0)
        return edge.b;
    if (!edge.arc)
        return {edge.a.x + share * (edge.b.x - edge.a.x), edge.a.y + share * (edge.b.y - edge.a.y)};
    const double angle = edge.start + share * edge.sweep;
    return {edge.centre.x + edge.radius * std::cos(angle), edge.centre.y + edge.radius * std::sin(angle)};
}

int line_meets_circle(const t_point& a, const t_point& b, const t_point& c, double r, double tol,
                      std::array<t_point, 2>& points)
{
    const double length = point_distance(a, b);
    if (!(length > 0.0))
        return 0;
    const double ux = (b.x - a.x) / length;
    const double uy = (b.y - a.y) / length;
    const double along = (c.x - a.x) * ux + (c.y - a.y) * uy;
    const t_point foot{a.x + along * ux, a.y + along * uy};
    const double h = point_distance(foot, c);
    if (h > r + tol)
        return 0;
    const double half_chord = std::sqrt(std::max(0.0, r * r - h * h));
    points[0] = {foot.x - half_chord * ux, foot.y - half_chord * uy};
    points[1] = {foot.x + half_chord * ux, foot.y + half_chord * uy};
    return 2;
}

int circles_meet(const t_point& pc, double pr, const t_point& qc, double qr, double tol,
                 std::array<t_point, 2>& points)
{
    const double d = point_distance(pc, qc);
    if (d <= tol || d > pr + qr + tol || d < std::fabs(pr - qr) - tol)
        return 0;
    const double ux = (qc.x - pc.x) / d;
    const double uy = (qc.y - pc.y) / d;
    const double along = (pr * pr - qr * qr + d * d) / (2.0 * d);
    const double half_chord = std::sqrt(std::max(0.0, pr * pr - along * along));
    const t_point base{pc.x + along * ux, pc.y + along * uy};
    points[0] = {base.x - half_chord * uy, base.y + half_chord * ux};
    points[1] = {base.x + half_chord * uy, base.y - half_chord * ux};
    return 2;
}
