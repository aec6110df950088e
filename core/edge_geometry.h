#pragma once
// The geometry of one outline edge, a straight segment or a circular arc, as the exact tests
// of outlines measure it: distances from a point, where a line or a circle meets a circle, and
// whether a direction from an arc's centre lies in its sweep. The crossing sweep
// (outline_crossings.h) and the placement check of hand edits
// (windows/main/state/nested_placement.h) both take their edges from here, so a near-tangent
// case is mended once for both.
//
// Nothing here has a tolerance of its own: where a case turns on "within", the caller says how
// far (the crossing test a share of the outline's size, the placement check none).
#include <algorithm>
#include <array>
#include <cmath>

#include "core/geometry.h"

// An edge from a to b: straight, or an arc about `centre` of `radius` whose direction from the
// centre starts at `start` and turns through `sweep` (radians; positive counter-clockwise,
// negative clockwise; ±2π a whole circle). An arc's b is where its sweep ends.
struct t_edge_geometry {
    t_point a;
    t_point b;
    bool arc = false;
    t_point centre;
    double radius = 0.0;
    double start = 0.0;
    double sweep = 0.0;
};

// Distance of two points (a plain square root: the coordinates of an outline are far below
// where the squares would overflow).
inline double point_distance(const t_point& p, const t_point& q)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The share along the segment a -> b (0 at a, 1 at b) of its point nearest to p; 0 for a
// segment of no length.
double segment_nearest_share(const t_point& a, const t_point& b, const t_point& p);

// Distance from p to the segment a -> b. Inline, as point_distance: the crossing sweep asks it
// for every pair of neighbours.
inline double distance_to_segment(const t_point& a, const t_point& b, const t_point& p)
{
    const double sx = b.x - a.x;
    const double sy = b.y - a.y;
    const double length_squared = sx * sx + sy * sy;
    if (length_squared == 0.0)
        return point_distance(p, a);
    const double t = ((p.x - a.x) * sx + (p.y - a.y) * sy) / length_squared;
    if (t < 0.0 || t > 1.0)
        return std::min(point_distance(p, a), point_distance(p, b));
    return point_distance(p, {a.x + t * sx, a.y + t * sy});
}

// How far the arc turns from its start direction, in its own sense, to reach the direction
// `angle` (radians): in [0, 2π).
double arc_turn_to(const t_edge_geometry& arc, double angle);

// Whether the direction `angle` from the arc's centre lies in its sweep, `slack` radians
// beyond either end included. A whole circle holds every direction.
bool arc_holds_angle(const t_edge_geometry& arc, double angle, double slack);

// Whether the point p of the arc's circle lies in its sweep, `slack` (a length along the
// circle) beyond either end included.
bool arc_holds_point(const t_edge_geometry& arc, const t_point& p, double slack);

// Distance from p to the edge: to the segment, or to the arc (to its circle where p's
// direction from the centre lies in the sweep, else to the nearer end).
double distance_to_edge(const t_edge_geometry& edge, const t_point& p);

// The share along the edge (0 at a, 1 at b) of its point nearest to p: for an arc the share of
// its sweep in p's direction, or the nearer end beyond it (0 for p at the centre).
double edge_nearest_share(const t_edge_geometry& edge, const t_point& p);

// The edge's point at a share along it (a below 0, b above 1).
t_point edge_point_at(const t_edge_geometry& edge, double share);

// The distance between two edges: 0 where they meet, else the shortest between a point of
// one and a point of the other (at an end of one, or where the line joining them is square to
// both). The growth of an outline by the cutter measures with it whether its grown outline
// keeps every edge of the outline it grew at the distance.
double distance_between_edges(const t_edge_geometry& e, const t_edge_geometry& f);
// The same, and `where` takes the point of either edge at which that distance was found (a
// point where they meet, when they do).
double distance_between_edges(const t_edge_geometry& e, const t_edge_geometry& f, t_point& where);

// How near a miss still meets, for the two primitives below: a line or a circle that misses
// the circle by at most `reach` touches it, and so does one whose half chord (the half length
// of the common chord) is no more than sqrt(`tangent_share`) times the radius, which rounding
// leaves instead of 0 where the two meet tangentially. A touching pair gives its two points
// alike (on the line of the centres, or the foot of the centre on the line) when
// `touching_meets`, else none. Each caller keeps its own rule: the crossing test and the
// placement check within a distance, the cutter's growth within a share of the radius.
struct t_meeting_rule {
    double reach = 0.0;
    double tangent_share = 0.0;
    bool touching_meets = true;
};

// The points where the line through a and b (a != b) meets the circle about c of radius r,
// worked out about the centre (the foot of c on the line, plus and minus the half chord along
// it), so that whether they touch weighs the half chord against the radius whatever the
// line's length and slope: 2 (points[0] on a's side of the foot), or 0.
int line_meets_circle(const t_point& a, const t_point& b, const t_point& c, double r, const t_meeting_rule& rule,
                      std::array<t_point, 2>& points);

// The points where the circles about pc of radius pr and about qc of radius qr meet: 2
// (points[0] on the left of the line from pc to qc), or 0; concentric circles (centres within
// rule.reach) meet nowhere.
int circles_meet(const t_point& pc, double pr, const t_point& qc, double qr, const t_meeting_rule& rule,
                 std::array<t_point, 2>& points);

// The points where the line through a and b (a != b) meets the circle about c of radius r: 2,
// or 0 when it passes farther than r + tol from c. A line within tol outside the circle touches
// it: both points are then the foot of the centre on the line.
int line_meets_circle(const t_point& a, const t_point& b, const t_point& c, double r, double tol,
                      std::array<t_point, 2>& points);

// The points where the circles about pc of radius pr and about qc of radius qr meet: 2, or 0
// when their centres lie within tol of each other (concentric circles meet nowhere or all
// along) or they miss each other by more than tol. Circles within tol of touching touch: both
// points are then the one on the line of the centres.
int circles_meet(const t_point& pc, double pr, const t_point& qc, double qr, double tol,
                 std::array<t_point, 2>& points);
