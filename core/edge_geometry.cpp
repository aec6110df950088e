/*
 * Measures straight segments and circular arcs against points and against each other, by closed
 * formulas instead of sampling. Point queries on an arc turn the point into a direction from the
 * centre and ask how far along the sweep that direction lies; outside the sweep the arc's ends
 * take over. Meeting points are first found on the unbounded line or whole circle, then kept only
 * if both edges hold them. The edge-to-edge distance builds on all of this, starting from the ends
 * and trying meetings and interior points after them. Nothing is stored between calls.
 */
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
    // Written as a negated comparison so that a NaN length also returns here instead of reaching
    // the division.
    if (!(length_squared > 0.0))
        return 0.0;
    // For a = (0,0), b = (10,0), p = (15,3) the projection gives 150 / 100 = 1.5, clamped to 1,
    // the end b.
    return std::clamp(((p.x - a.x) * sx + (p.y - a.y) * sy) / length_squared, 0.0, 1.0);
}

double arc_turn_to(const t_edge_geometry& arc, double angle)
{
    // fmod keeps the sign of its dividend, so a negative remainder gets one turn added. With start
    // 0.5 and angle -0.5, a counter-clockwise arc gets -1 and so about 5.28, while a clockwise
    // one, whose subtraction is swapped, gets 1.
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
    // A direction just before the start shows up as almost a whole turn, so the second test
    // applies the slack at that end. With start 0, sweep 1 and slack 0.01, the angle -0.005 turns
    // about 6.278, above 6.273, and is held.
    return turn <= sweep + slack || turn >= k_turn - slack;
}

bool arc_holds_point(const t_edge_geometry& arc, const t_point& p, double slack)
{
    if (std::fabs(arc.sweep) >= k_turn)
        return true;
    // Dividing by the radius turns the slack from a length into radians, so the radius must be
    // above zero. Only p's direction counts; its distance from the circle is not checked.
    return arc_holds_angle(arc, std::atan2(p.y - arc.centre.y, p.x - arc.centre.x), slack / arc.radius);
}

double distance_to_edge(const t_edge_geometry& edge, const t_point& p)
{
    if (!edge.arc)
        return distance_to_segment(edge.a, edge.b, p);
    // A point at the centre gets the radius either way, because both ends lie on the circle.
    if (arc_holds_point(edge, p, 0.0))
        return std::fabs(point_distance(p, edge.centre) - edge.radius);
    return std::min(point_distance(p, edge.a), point_distance(p, edge.b));
}

double edge_nearest_share(const t_edge_geometry& edge, const t_point& p)
{
    if (!edge.arc)
        return segment_nearest_share(edge.a, edge.b, p);
    // Each point of the arc is equally near to the centre, so the start is chosen.
    if (p.x == edge.centre.x && p.y == edge.centre.y)
        return 0.0;
    // A zero sweep gives infinity or NaN here; both fail the next test and fall through to the
    // ends.
    const double share = arc_turn_to(edge, std::atan2(p.y - edge.centre.y, p.x - edge.centre.x)) / std::fabs(edge.sweep);
    if (share <= 1.0)
        return share;
    // Beyond the end: the nearer of the two ends.
    return point_distance(p, edge.a) <= point_distance(p, edge.b) ? 0.0 : 1.0;
}

t_point edge_point_at(const t_edge_geometry& edge, double share)
{
    // The stored ends are returned as they are, without the rounding that the formulas below would
    // add.
    if (share <= 0.0)
        return edge.a;
    if (share >= 1.0)
        return edge.b;
    if (!edge.arc)
        return {edge.a.x + share * (edge.b.x - edge.a.x), edge.a.y + share * (edge.b.y - edge.a.y)};
    const double angle = edge.start + share * edge.sweep;
    return {edge.centre.x + edge.radius * std::cos(angle), edge.centre.y + edge.radius * std::sin(angle)};
}

namespace {

// The half chord from its square, by the rule, for a pair that does not miss by more than
// the rule's reach; a negative result: none.
double half_chord_by(double squared, double r, bool missed, const t_meeting_rule& rule)
{
    // The caller judges the miss from distances, since a near miss within the reach also has a
    // negative square.
    if (missed)
        return -1.0;
    // This also catches zero and negative squares, so the root below gets a positive value. With r
    // = 10 and a share of 1e-6 the limit is 1e-4, so half chords up to 0.01 count as touching.
    if (squared <= rule.tangent_share * r * r)
        return rule.touching_meets ? 0.0 : -1.0;
    return std::sqrt(squared);
}

}  // namespace

int line_meets_circle(const t_point& a, const t_point& b, const t_point& c, double r, const t_meeting_rule& rule,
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
    const double half_chord = half_chord_by(r * r - h * h, r, h > r + rule.reach, rule);
    if (half_chord < 0.0)
        return 0;
    points[0] = {foot.x - half_chord * ux, foot.y - half_chord * uy};
    points[1] = {foot.x + half_chord * ux, foot.y + half_chord * uy};
    return 2;
}

int circles_meet(const t_point& pc, double pr, const t_point& qc, double qr, const t_meeting_rule& rule,
                 std::array<t_point, 2>& points)
{
    const double d = point_distance(pc, qc);
    // Also keeps a zero d out of the divisions below.
    if (d <= rule.reach)
        return 0;
    // Signed distance from pc to the common chord, negative when the chord lies behind pc. Radii 5
    // and 5 with d = 6 give 36 / 12 = 3, and a half chord of 4.
    const double along = (pr * pr - qr * qr + d * d) / (2.0 * d);
    // The circles miss either by lying apart or by one lying inside the other.
    const bool missed = d > pr + qr + rule.reach || d < std::fabs(pr - qr) - rule.reach;
    const double half_chord = half_chord_by(pr * pr - along * along, pr, missed, rule);
    if (half_chord < 0.0)
        return 0;
    const double ux = (qc.x - pc.x) / d;
    const double uy = (qc.y - pc.y) / d;
    const t_point base{pc.x + along * ux, pc.y + along * uy};
    points[0] = {base.x - half_chord * uy, base.y + half_chord * ux};
    points[1] = {base.x + half_chord * uy, base.y - half_chord * ux};
    return 2;
}

int line_meets_circle(const t_point& a, const t_point& b, const t_point& c, double r, double tol,
                      std::array<t_point, 2>& points)
{
    return line_meets_circle(a, b, c, r, t_meeting_rule{tol, 0.0, true}, points);
}

int circles_meet(const t_point& pc, double pr, const t_point& qc, double qr, double tol,
                 std::array<t_point, 2>& points)
{
    return circles_meet(pc, pr, qc, qr, t_meeting_rule{tol, 0.0, true}, points);
}

namespace {

// Whether the point p of e's line or circle lies on e (within a rounding share of its length).
bool edge_holds(const t_edge_geometry& e, const t_point& p)
{
    if (e.arc)
        return arc_holds_point(e, p, 1e-12 * e.radius);
    const double sx = e.b.x - e.a.x;
    const double sy = e.b.y - e.a.y;
    const double length_squared = sx * sx + sy * sy;
    if (!(length_squared > 0.0))
        return false;
    const double t = ((p.x - e.a.x) * sx + (p.y - e.a.y) * sy) / length_squared;
    // Only the position along the line is tested, so p must already lie on that line.
    return t >= -1e-12 && t <= 1.0 + 1e-12;
}

// Each segment's ends must lie on opposite sides of the other's line, or on it. The last condition
// rejects segments on one line, where all four values are 0 even if they lie apart.
bool segments_cross(const t_edge_geometry& e, const t_edge_geometry& f)
{
    const auto side = [](const t_point& a, const t_point& b, const t_point& p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const double fa = side(e.a, e.b, f.a);
    const double fb = side(e.a, e.b, f.b);
    const double ea = side(f.a, f.b, e.a);
    const double eb = side(f.a, f.b, e.b);
    return ((fa <= 0.0 && fb >= 0.0) || (fa >= 0.0 && fb <= 0.0)) &&
           ((ea <= 0.0 && eb >= 0.0) || (ea >= 0.0 && eb <= 0.0)) && (fa != fb || ea != eb || fa != 0.0);
}

}  // namespace

double distance_between_edges(const t_edge_geometry& e, const t_edge_geometry& f, t_point& where)
{
    // Away from where they meet, two edges come nearest at an end of one, or at a pair of
    // interior points on a line square to both: for a segment and an arc, the arc's point in
    // the direction square to the segment; for two arcs, points on the line of their centres.
    // Each candidate point of one edge is measured to the other edge, which never gives less
    // than the true distance, and the true pair is among the candidates.
    double best = distance_to_edge(f, e.a);
    where = e.a;
    const auto take = [&best, &where](double distance, const t_point& p) {
        // Strictly less, so on a tie the earlier candidate keeps its point.
        if (distance < best) {
            best = distance;
            where = p;
        }
    };
    take(distance_to_edge(f, e.b), e.b);
    take(distance_to_edge(e, f.a), f.a);
    take(distance_to_edge(e, f.b), f.b);
    std::array<t_point, 2> points;
    if (!e.arc && !f.arc) {
        if (segments_cross(e, f)) {
            // Where f crosses e's line; two segments on one line meet at an end, found above.
            const double fa = (e.b.x - e.a.x) * (f.a.y - e.a.y) - (e.b.y - e.a.y) * (f.a.x - e.a.x);
            const double fb = (e.b.x - e.a.x) * (f.b.y - e.a.y) - (e.b.y - e.a.y) * (f.b.x - e.a.x);
            if (fa != fb) {
                // The side values change linearly along f: fa = 2 and fb = -6 give s = 2 / 8 =
                // 0.25.
                const double s = fa / (fa - fb);
                where = {f.a.x + s * (f.b.x - f.a.x), f.a.y + s * (f.b.y - f.a.y)};
            }
            return 0.0;
        }
        return best;
    }
    if (!e.arc || !f.arc) {
        const t_edge_geometry& line = e.arc ? f : e;
        const t_edge_geometry& round = e.arc ? e : f;
        const int n = line_meets_circle(line.a, line.b, round.centre, round.radius, 0.0, points);
        for (int k = 0; k < n; ++k) {
            const t_point& p = points[static_cast<size_t>(k)];
            // The points belong to the endless line and the whole circle, so both edges must hold
            // one before it counts as a meeting.
            if (edge_holds(line, p) && edge_holds(round, p)) {
                where = p;
                return 0.0;
            }
        }
        const double length = point_distance(line.a, line.b);
        if (length > 0.0) {
            const double nx = -(line.b.y - line.a.y) / length;
            const double ny = (line.b.x - line.a.x) / length;
            for (const double side : {-1.0, 1.0}) {
                // The circle's nearest and farthest points from the line. For the line y = 0,
                // centre (0,8) and radius 5 they are (0,3) and (0,13); one outside the sweep is no
                // point of the arc and is skipped.
                const t_point p{round.centre.x + side * round.radius * nx, round.centre.y + side * round.radius * ny};
                if (arc_holds_point(round, p, 0.0))
                    take(distance_to_segment(line.a, line.b, p), p);
            }
        }
        return best;
    }
    const int n = circles_meet(e.centre, e.radius, f.centre, f.radius, 0.0, points);
    for (int k = 0; k < n; ++k) {
        const t_point& p = points[static_cast<size_t>(k)];
        if (edge_holds(e, p) && edge_holds(f, p)) {
            where = p;
            return 0.0;
        }
    }
    const double g = point_distance(e.centre, f.centre);
    // Concentric arcs have no line of centres. Where their sweeps overlap the gap is constant, and
    // the ends tried above already measure it.
    if (g > 0.0) {
        const double ux = (f.centre.x - e.centre.x) / g;
        const double uy = (f.centre.y - e.centre.y) / g;
        for (const double side : {-1.0, 1.0}) {
            const t_point p{e.centre.x + side * e.radius * ux, e.centre.y + side * e.radius * uy};
            // p need only lie on e: if f's sweep misses that direction, the distance is taken to
            // f's nearer end and remains a real distance between the edges.
            if (arc_holds_point(e, p, 0.0))
                take(distance_to_edge(f, p), p);
            const t_point q{f.centre.x + side * f.radius * ux, f.centre.y + side * f.radius * uy};
            if (arc_holds_point(f, q, 0.0))
                take(distance_to_edge(e, q), q);
        }
    }
    return best;
}

double distance_between_edges(const t_edge_geometry& e, const t_edge_geometry& f)
{
    t_point where;
    return distance_between_edges(e, f, where);
}
