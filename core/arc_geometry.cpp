/*
 * Converts between points on a circle and angles in degrees, and answers box, crossing and meeting
 * questions for arc and straight edges. point_angle_on_circle and direction_angle supply the
 * angles. update_angles or update_from_bulge stores them in the arc, and bounding_box,
 * lowest_point and intersect_arc read them back without recomputing, so the fields must be current
 * before those run. The tests of whether an arc misses its end instead work from the points handed
 * in and measure the radius from the start point. No state is kept between calls.
 */
#include "core/arc_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/edge_geometry.h"

namespace {

// a <= b within tol / a >= b within tol.
inline bool le(double a, double b, double tol) { return a - b <= tol; }
inline bool ge(double a, double b, double tol) { return b - a <= tol; }

// Snapping to the ends keeps rounding such as 1.0000000000000002 away from asin and acos, which
// give NaN outside [-1, 1]. A NaN argument fails both comparisons and so reaches the last test.
inline double clamp_unit(double v) {
    if (v >= 0.99999999999) return 1.0;
    if (v <= -0.99999999999) return -1.0;
    if (std::isnan(v)) return 0.0;  // p == c with r == 0: no direction at all
    return v;
}

inline double distance(const t_point& a, const t_point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

double point_angle_on_circle(const t_point& p, const t_point& c, double r) {
    // Neither inverse alone names the quadrant: the arc cosine picks the right or left half, the
    // sign of the arc sine the upper or lower. With c at the origin and r = 1, (-0.6, -0.8) gives
    // b = -53.13 and d = 126.87 degrees, so the angle is 180 + 53.13 = 233.13.
    const double b = std::asin(clamp_unit((p.y - c.y) / r));
    const double d = std::acos(clamp_unit((p.x - c.x) / r));
    double angle;
    if (d <= k_half_pi) {
        angle = b >= 0.0 ? b : b + k_two_pi;
    } else {
        angle = b >= 0.0 ? d : k_pi - b;
    }
    return angle * k_radians_to_degrees;
}

void rotate_point(t_point& p, const t_point& c, double degrees) {
    const double a = degrees * k_degrees_to_radians;
    const double s = std::sin(a);
    const double k = std::cos(a);
    // Both offsets are taken before p is written, because the new y still needs the old x.
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    p.x = c.x + k * dx - s * dy;
    p.y = c.y + s * dx + k * dy;
}

bool int_ranges_overlap(int a, int b, int c, int d) {
    // Ranges that only touch at one end do not overlap.
    if ((a < d && b == c) || (a == d && c < b)) return false;
    // Counts how many of the four ends lie in the other range. [0, 5] and [3, 8] score 2, through
    // 5 and 3; disjoint ranges score 0. Ranges that merely touch, such as [0, 5] and [5, 8], would
    // score 2 as well, so they have to be turned away first.
    const int held = (c <= a && a <= d) + (c <= b && b <= d) + (a <= c && c <= b) +
                     (a <= d && d <= b);
    return held >= 2;
}

bool point_in_segment_box(const t_point& p, const t_point& a, const t_point& b, double tol) {
    const double lo_x = std::min(a.x, b.x), hi_x = std::max(a.x, b.x);
    const double lo_y = std::min(a.y, b.y), hi_y = std::max(a.y, b.y);
    const bool in_x = ge(p.x, lo_x, tol) && le(p.x, hi_x, tol);
    // The height of p is not looked at here, so the caller must know that p lies on the segment's
    // line. This test comes before the vertical one: a segment shorter than tol in both directions
    // is treated as horizontal.
    if (std::fabs(a.y - b.y) <= tol) return in_x;
    if (std::fabs(a.x - b.x) > tol && !in_x) return false;
    return ge(p.y, lo_y, tol) && le(p.y, hi_y, tol);
}

double t_point::distance_point_to_segment(const t_point& b, const t_point& p) const {
    const double sx = b.x - x, sy = b.y - y;
    const double length_squared = sx * sx + sy * sy;
    // Two equal ends would make the division below 0 / 0.
    if (length_squared == 0.0) return std::hypot(p.x - x, p.y - y);
    const double t = ((p.x - x) * sx + (p.y - y) * sy) / length_squared;
    // The foot of the perpendicular falls outside the segment, so the nearer end decides. From (0,
    // 0) to (10, 0) with p at (13, 4), t is 1.3 and the distance is 5, measured to (10, 0).
    if (t < 0.0 || t > 1.0) {
        return std::min(std::hypot(p.x - x, p.y - y), std::hypot(p.x - b.x, p.y - b.y));
    }
    return std::hypot(p.x - (x + t * sx), p.y - (y + t * sy));
}

bool arc_x_at_y(const t_arc& arc, double y, double tol, double& x) {
    const double ys = arc.start.y, ye = arc.end.y;
    if (!(ge(y, std::min(ys, ye), tol) && le(y, std::max(ys, ye), tol))) return false;
    const double dy = y - arc.centre.y;
    // A y accepted by up to tol beyond the edge's range may lie above or below the whole circle,
    // where the difference turns negative; its absolute value keeps the root from becoming NaN.
    const double h = std::sqrt(std::fabs(arc.radius * arc.radius - dy * dy));
    const bool going_up = ye > ys;
    // Counter-clockwise motion climbs on the right of the centre and descends on the left;
    // clockwise is the reverse. With radius 10 about the origin and y = 6, h is 8: a rising
    // counter-clockwise edge gives x = 8, a rising clockwise one x = -8.
    const bool right_side = arc.direction == 0 ? going_up : !going_up;
    x = right_side ? arc.centre.x + h : arc.centre.x - h;
    return true;
}

bool edge_x_at_y(const t_arc& edge, const t_point& p1, const t_point& p2, double y, double tol,
                 double& x) {
    if (edge.is_arc) return arc_x_at_y(edge, y, tol, x);
    x = p1.x + (y - p1.y) / (p2.y - p1.y) * (p2.x - p1.x);
    return ge(y, std::min(p1.y, p2.y), tol) && le(y, std::max(p1.y, p2.y), tol);
}

void t_arc::bounding_box(const t_point& s, const t_point& e, double& lo_x, double& lo_y,
                         double& hi_x, double& hi_y) const {
    lo_x = std::min(s.x, e.x);
    hi_x = std::max(s.x, e.x);
    lo_y = std::min(s.y, e.y);
    hi_y = std::max(s.y, e.y);
    if (!is_arc) return;

    const double r = std::fabs(radius);
    const double right = centre.x + r, left = centre.x - r;
    const double top = centre.y + r, bottom = centre.y - r;
    if (direction == 0) {
        // The range is left unwrapped, so it can run past 360 and the axis angles are listed again
        // one turn later. From 300 with a sweep of 120 it ends at 420 and passes 360, which widens
        // the right side. An arc that merely starts or ends on an axis needs no entry, as its end
        // points are in the box already.
        const double from = start_angle, to = start_angle + sweep_angle;
        static constexpr double k_extremes[] = {90, 180, 270, 360, 450, 540, 630};
        for (double a : k_extremes) {
            if (a < from || a > to) continue;
            if (a == 90 || a == 450) hi_y = std::max(hi_y, top);
            else if (a == 180 || a == 540) lo_x = std::min(lo_x, left);
            else if (a == 270 || a == 630) lo_y = std::min(lo_y, bottom);
            else hi_x = std::max(hi_x, right);  // 360
        }
    } else {
        // A clockwise arc covers the angles below its start, which may go negative: from 45 with a
        // sweep of 90 the range is -45 to 45 and holds 0, the rightmost point.
        const double from = start_angle - sweep_angle, to = start_angle;
        static constexpr double k_extremes[] = {0, 90, 180, 270, -90, -180, -270};
        for (double a : k_extremes) {
            if (a < from || a > to) continue;
            if (a == 0) hi_x = std::max(hi_x, right);
            else if (a == 90 || a == -270) hi_y = std::max(hi_y, top);
            else if (a == 180 || a == -180) lo_x = std::min(lo_x, left);
            else lo_y = std::min(lo_y, bottom);  // 270, -90
        }
    }
}

void t_arc::lowest_point(const t_point& s, const t_point& e, t_point& q, double& angle,
                         bool& end_is_lowest, double tol) const {
    q = s;
    if (s.y - e.y > tol) q.y = e.y;

    const double sa = start_angle, sw = sweep_angle;
    bool passes_bottom;
    // The bottom of the circle is at 270 degrees, or one turn on at 630 for a counter-clockwise
    // arc and one turn back at -90 for a clockwise one. A clockwise arc from 30 with a sweep of
    // 150 ends at -120 and so passes -90.
    if (direction == 0) {
        passes_bottom = (le(sa, 270, tol) && ge(sa + sw, 270, tol)) ||
                        (le(sa, 630, tol) && ge(sa + sw, 630, tol));
    } else {
        passes_bottom = (ge(sa, 270, tol) && le(sa - sw, 270, tol)) ||
                        (ge(sa, 0, tol) && le(sa - sw, -90, tol));
    }
    // The angle is written only in this branch; otherwise the caller's value stays.
    if (passes_bottom && le(centre.y - radius, q.y, tol)) {
        q = {centre.x, centre.y - radius};
        angle = 270.0;
    }
    // Compares heights only, so it also holds when the end ties with the start or with the
    // circle's bottom.
    end_is_lowest = std::fabs(q.y - e.y) <= tol;
}

bool t_arc::angle_in_sweep(double s, double e, double x, double tol) const {
    if (direction == 0) {
        // With s = 300 and e = 60 the range passes 0, so an angle belongs to it when it is from
        // 300 to 360 or at most 60: 330 and 20 are in, 180 is out. Ends equal within tol take the
        // same path and accept any x from 0 to 360.
        if (e - s > tol) return ge(x, s, tol) && le(x, e, tol);
        // Passes 0 degrees, or a full turn.
        return (ge(x, s, tol) && le(x, 360, tol)) || le(x, e, tol);
    }
    if (s - e > tol) return le(x, s, tol) && ge(x, e, tol);
    return (ge(x, e, tol) && le(x, 360, tol)) || le(x, s, tol);
}

bool misses_circle(const t_point& p, const t_point& c, double r) {
    return std::fabs(distance(p, c) - r) > k_arc_rounding_tolerance;
}

double direction_angle(const t_point& p, const t_point& c) {
    const double a = std::atan2(p.y - c.y, p.x - c.x) * k_radians_to_degrees;
    return a < 0.0 ? a + 360.0 : a;
}

double angle_toward(const t_point& p, const t_point& c, double r) {
    return misses_circle(p, c, r) ? direction_angle(p, c) : point_angle_on_circle(p, c, r);
}

double centre_off_bisector(const t_arc& arc, const t_point& s, const t_point& e) {
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double chord = std::hypot(dx, dy);
    // A full turn has no chord direction to measure along; the negated test catches a NaN length
    // too.
    if (!(chord > 0.0)) return 0.0;
    const double ux = dx / chord, uy = dy / chord;
    // The offset of the centre from the chord's midpoint, projected on the chord. For s (0, 0), e
    // (10, 0) and a centre at (5.2, 3) it is 0.2.
    return (arc.centre.x - 0.5 * (s.x + e.x)) * ux + (arc.centre.y - 0.5 * (s.y + e.y)) * uy;
}

namespace {

// Whether an arc edge from s to e turns more than half a turn: its centre lies on the right of
// the chord for a counter-clockwise arc, on its left for a clockwise one. Most arcs do not, and
// the tests below are done with them here, before any root is taken.
inline bool turns_over_half(const t_arc& arc, const t_point& s, const t_point& e) {
    // Cross product of the chord with the way from s to the centre, positive when the centre is on
    // the left. With no chord it is 0, so a full turn counts as not over half here.
    const double side = (e.x - s.x) * (arc.centre.y - s.y) - (e.y - s.y) * (arc.centre.x - s.x);
    return arc.direction == 1 ? side > 0.0 : side < 0.0;
}

// centring_moves_arc of an arc that turns more than half a turn, at radius r (above rounding).
bool centring_moves_long_arc(const t_arc& arc, const t_point& s, const t_point& e, double r) {
    // The squared distances from the centre to s and e differ by twice the chord times this shift.
    // A tiny miss at the end therefore becomes a large shift when the chord is short.
    const double shift = std::fabs(centre_off_bisector(arc, s, e));
    return shift * (1.0 + 0.5 * distance(s, e) / r) > k_arc_rounding_tolerance;
}

}  // namespace

bool centring_moves_arc(const t_arc& arc, const t_point& s, const t_point& e) {
    if (!turns_over_half(arc, s, e)) return false;
    const double r = distance(arc.centre, s);
    return r > k_arc_rounding_tolerance && centring_moves_long_arc(arc, s, e, r);
}

bool arc_misses_its_end(const t_arc& arc, const t_point& s, const t_point& e) {
    const double r = distance(arc.centre, s);
    if (!(r > k_arc_rounding_tolerance)) return false;
    return misses_circle(e, arc.centre, r) || (turns_over_half(arc, s, e) && centring_moves_long_arc(arc, s, e, r));
}

t_point arc_end_on_its_circle(const t_arc& arc, const t_point& s, const t_point& e) {
    if (!arc_misses_its_end(arc, s, e)) return e;
    const double r = distance(arc.centre, s);
    // The true direction is used because e may lie far off the circle. For centre (0, 0), s (10,
    // 0) and e (0, 12), r is 10, the direction is 90 degrees and the arc ends at (0, 10).
    const double a = direction_angle(e, arc.centre) * k_degrees_to_radians;
    return {arc.centre.x + r * std::cos(a), arc.centre.y + r * std::sin(a)};
}

double signed_bulge(double sweep_angle, uint8_t direction) {
    // A quarter turn gives 0.414 and a half turn 1.
    const double b = std::tan(sweep_angle * k_degrees_to_radians * 0.25);
    return direction == 1 ? -b : b;
}

void t_arc::update_angles() {
    // The start, end, centre, radius and direction must be set first. The bulge is not touched.
    start_angle = angle_toward(start, centre, radius);
    // An end whose miss the arc keeps lies off its circle by up to the rounding: its angle taken
    // as a point on the circle would be wrong by up to a hundredth of a degree beside an axis.
    end_angle = centring_moves_arc(*this, start, end) ? direction_angle(end, centre) : angle_toward(end, centre, radius);
    if (direction == 0) {
        // Equal angles fail the strict comparison and so give 360, a full turn, not 0. From 300 to
        // 60 counter-clockwise the sweep is 60 + 360 - 300 = 120.
        sweep_angle = end_angle > start_angle ? end_angle - start_angle
                                              : end_angle + 360.0 - start_angle;
    } else {
        sweep_angle = start_angle > end_angle ? start_angle - end_angle
                                              : 360.0 - end_angle + start_angle;
    }
}

void t_arc::update_from_bulge() {
    if (is_arc) {
        if (bulge >= -1e-6 && bulge <= 1e-6) bulge = signed_bulge(sweep_angle, direction);
        return;
    }
    // From here the arc is built from the start and end points held in the record itself, so those
    // must be filled in beforehand.
    const double b = bulge;
    const double chord = distance(start, end);
    const double theta = 2.0 * std::atan(b);  // half the included angle, signed
    radius = std::fabs((chord / 2.0) / std::sin(theta));
    const bool flat = std::fabs(b) <= 1e-6;
    const double phi = point_angle_on_circle(end, start, chord) * k_degrees_to_radians;
    double m = (flat || b < 0.0) ? phi - k_half_pi : phi + k_half_pi;
    // Gives the direction from the start to the centre: the chord's direction turned a quarter
    // turn toward the centre's side, less half the included angle. From (0, 0) to (10, 0) with
    // bulge 0.4142, theta is 45 degrees, the radius 7.07 and m = 90 - 45 = 45, so the centre is
    // (5, 5). A negative bulge mirrors this to (5, -5).
    m -= theta;
    centre = {start.x + radius * std::cos(m), start.y + radius * std::sin(m)};
    sweep_angle = 4.0 * std::atan(std::fabs(b)) * k_radians_to_degrees;
    direction = (b < 0.0 && !flat) ? 1 : 0;
    start_angle = point_angle_on_circle(start, centre, distance(start, centre));
    end_angle = point_angle_on_circle(end, centre, distance(end, centre));
    is_arc = 1;
}

bool t_arc::intersect_arc(const t_point& p1, const t_point& p2, const t_arc& other, t_point& q,
                          double tol) const {
    const t_point& c = centre;
    std::array<t_point, 2> points;
    t_point candidates[2];

    if (other.is_arc) {
        const double ra = std::fabs(radius), rb = std::fabs(other.radius);
        // Circles that miss by no more than tol touch; concentric ones within tol meet nowhere.
        if (circles_meet(c, ra, other.centre, rb, t_meeting_rule{tol, 0.0, true}, points) == 0) return false;
        // The one on the right of the line from this centre to the other first.
        candidates[0] = points[1];
        candidates[1] = points[0];
        // The whole circles were intersected, so a candidate counts only when its angle lies in
        // the sweep of both arcs. The first that passes is returned, and q is left alone when none
        // does.
        for (const t_point& p : candidates) {
            const double on_a = point_angle_on_circle(p, c, ra);
            if (!angle_in_sweep(start_angle, end_angle, on_a, tol)) continue;
            const double on_b = point_angle_on_circle(p, other.centre, rb);
            if (!other.angle_in_sweep(other.start_angle, other.end_angle, on_b, tol)) continue;
            q = p;
            return true;
        }
        return false;
    }

    const double r = radius;
    if (std::fabs(p1.y - p2.y) <= tol) {
        // A level line (within tol) at p1's height, which touches the circle when it misses it
        // by no more than tol; the left point first.
        if (line_meets_circle(p1, {p1.x + 1.0, p1.y}, c, r, t_meeting_rule{tol, 0.0, true}, points) == 0)
            return false;
        candidates[0] = points[0];
        candidates[1] = points[1];
    } else {
        // A tangent line gives none: the discriminant of the crossing's height, dy² times the
        // squared length times the squared half chord, at most tol.
        const double dy = p1.y - p2.y, dx = p1.x - p2.x;
        const double u = dx * dx + dy * dy;
        const double share = tol / (dy * dy * u * r * r);
        if (line_meets_circle(p1, p2, c, r, t_meeting_rule{INFINITY, share, false}, points) == 0) return false;
        // The lower point first.
        const bool swap = points[0].y > points[1].y;
        candidates[0] = points[swap ? 1 : 0];
        candidates[1] = points[swap ? 0 : 1];
    }
    // The meeting points belong to the unbounded line and the whole circle, so each must lie both
    // in the arc's sweep and in the segment's box. The order set above decides which one is
    // returned when both pass.
    for (const t_point& p : candidates) {
        const double on_a = point_angle_on_circle(p, c, r);
        if (!angle_in_sweep(start_angle, end_angle, on_a, tol)) continue;
        if (!point_in_segment_box(p, p1, p2, tol)) continue;
        q = p;
        return true;
    }
    return false;
}
