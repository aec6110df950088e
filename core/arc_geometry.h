#pragma once
// The small geometric routines every outline operation builds on: angles of points on a
// circle, rotation of a point, integer range tests, point/segment tests, the x at which an
// edge crosses a horizontal line and the members of t_arc (declared in geometry.h).
//
// Angles are in degrees, counter-clockwise from +x. Tolerances are absolute. "a >= b within
// tol" means |a - b| <= tol or a > b. Nothing here allocates or has side effects other than
// its named outputs.
//
// How an arc's fields follow from one another:
//   - start_angle / end_angle are the angles of `start` / `end` seen from `centre`;
//   - the arc runs from start_angle by sweep_angle (>= 0) counter-clockwise (direction 0) or
//     clockwise (direction 1); equal start and end angles mean a full turn of 360;
//   - bulge = tan(sweep / 4), negative for a clockwise arc (as a drawing's bulge): an arc whose
//     record is lost is taken from its bulge, so the sign must tell the turn.
//
// An arc's radius is the distance of its start point from the centre. An end point off that
// circle by more than rounding (k_arc_rounding_tolerance; an arc typed that way) is taken at
// its direction from the centre: the arc runs to the point of its circle toward the end point
// and the outline goes on straight from there to the end point (split_arcs_that_miss_their_end
// in polygon_operations.h makes that straight piece an edge of its own). So is an end point off
// by rounding only where taking it onto the circle would move the arc by more than rounding
// (centring_moves_arc: a near-full circle). The engine, the screen, the printout, the picture
// files and the DXF export all take this one outline.
//
// t_arc members (implemented in arc_geometry.cpp):
//   bounding_box    – box of the edge s -> e, widened by the circle's axis extremes the arc
//                     passes (exact comparisons).
//   lowest_point    – lowest point of an arc edge (for the outline offset).
//   angle_in_sweep  – whether an angle lies in the arc's range.
//   update_angles   – start/end/sweep angles from the points, centre and radius (a point off
//                     the circle at its direction, angle_toward; the end of an arc that
//                     centring_moves_arc at its direction too).
//   update_from_bulge – with is_arc 1: only fills a zero bulge from the sweep (signed by the
//                     direction); with is_arc 0:
//                     turns the edge start -> end into the arc its bulge describes (centre,
//                     radius, sweep, direction, angles; is_arc becomes 1, bulge kept).
//   intersect_arc   – first meeting point of the arc with another arc or a segment.
#include "core/geometry.h"

inline constexpr double k_pi = 3.141592653589793;
inline constexpr double k_half_pi = 1.5707963267948966;
inline constexpr double k_two_pi = 6.283185307179586;
inline constexpr double k_degrees_to_radians = k_pi / 180.0;
inline constexpr double k_radians_to_degrees = 180.0 / k_pi;

// Angle of p seen from c, in [0, 360]. The radius is passed in, not measured: the sine and
// cosine are taken as (p - c) / r, clamped to [-1, 1] so a point slightly off the circle still
// gives a finite angle.
double point_angle_on_circle(const t_point& p, const t_point& c, double r);

// The direction of p seen from c, in [0, 360): exact wherever p lies. point_angle_on_circle
// clamps its sine and cosine, which puts a point within 2.6e-4 degrees of the circle's top,
// bottom or left on that axis.
double direction_angle(const t_point& p, const t_point& c);

// Whether p lies off the circle about c of radius r by more than rounding
// (k_arc_rounding_tolerance).
bool misses_circle(const t_point& p, const t_point& c, double r);

// The angle of an arc's end point p (centre c, radius r) in [0, 360]: point_angle_on_circle for
// a point on the circle (within rounding), else the direction of p from c. Sine and cosine taken
// as (p - c) / r are no angle for a point far off the circle: clamped, (34.6, 20) seen at radius
// 28.3 would read 45 degrees where it lies at 30.
double angle_toward(const t_point& p, const t_point& c, double r);

// How far the centre of an arc edge from s to e lies from its chord's perpendicular bisector,
// measured along the chord (from s toward e): moved back by this, the centre lies as far from
// both vertices and keeps its distance from the chord. 0 for an edge of no chord (a full turn,
// about any centre).
double centre_off_bisector(const t_arc& arc, const t_point& s, const t_point& e);

// Whether moving the centre of an arc edge from s to e onto its chord's bisector would move the
// arc by more than rounding (k_arc_rounding_tolerance), which it can only do for an arc of more
// than a half turn. The circle through s about the moved centre differs from the arc's own by
// about the shift times (the cosine of the angle to the chord less the sine of half the sweep):
// within the sweep of up to a half turn that is at most the miss of its end vertex, but an arc
// of more than a half turn passes the chord's direction and moves by the shift times
// 1 + chord / (2 r), which is about the miss times the radius over the chord. Taken onto its
// circle, a disc of radius 20 drawn as one arc 35 nm short of a full turn whose end vertex
// misses by 1e-6 would move by 0.57. An arc of no radius or no chord never moves.
bool centring_moves_arc(const t_arc& arc, const t_point& s, const t_point& e);

// Whether an arc edge from s to e misses its end: e lies off the circle about the arc's centre
// through s by more than rounding, or by rounding that only a move of the arc by more than
// rounding would take up (centring_moves_arc). An arc of no radius (its centre on s) misses
// nothing.
bool arc_misses_its_end(const t_arc& arc, const t_point& s, const t_point& e);
// Where an arc edge from s to e ends: on the circle about its centre through s, in the direction
// of e from the centre when the arc misses its end; e itself when it does not.
t_point arc_end_on_its_circle(const t_arc& arc, const t_point& s, const t_point& e);

// tan(sweep / 4), negative when the arc turns clockwise (direction 1).
double signed_bulge(double sweep_angle, uint8_t direction);

// Rotates p counter-clockwise about c by `degrees`.
void rotate_point(t_point& p, const t_point& c, double degrees);

inline bool in_closed_range(int v, int lo, int hi) { return lo <= v && v <= hi; }
inline bool in_open_range(int v, int lo, int hi) { return lo < v && v < hi; }
// Ranges [a, b] and [c, d] (a <= b, c <= d) share more than one end point, or are the same
// single point.
bool int_ranges_overlap(int a, int b, int c, int d);

// p lies in the box of the segment a -> b (within tol). A horizontal segment tests x only, a
// vertical one y only.
bool point_in_segment_box(const t_point& p, const t_point& a, const t_point& b, double tol);

// Free-function form of t_point::distance_point_to_segment: distance from p to a -> b.
inline double distance_point_to_segment(const t_point& a, const t_point& b, const t_point& p) {
    return a.distance_point_to_segment(b, p);
}

// x where an arc edge that is monotone in y crosses the line at y. False (x untouched) when y
// is outside the edge's y range (ends included within tol).
bool arc_x_at_y(const t_arc& arc, double y, double tol, double& x);

// x where the edge p1 -> p2 crosses the line at y: arcs as arc_x_at_y (using the arc's own
// end points); a straight edge always writes x and returns whether y lies in its y range.
// Horizontal straight edges must not be passed.
bool edge_x_at_y(const t_arc& edge, const t_point& p1, const t_point& p2, double y, double tol,
                 double& x);
inline bool edge_x_at_y(const t_arc& edge, const t_vertex& p1, const t_vertex& p2, double y,
                        double tol, double& x) {
    return edge_x_at_y(edge, p1.point(), p2.point(), y, tol, x);
}
