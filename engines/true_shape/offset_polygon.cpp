#include "engines/true_shape/offset_polygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/arc_geometry.h"
#include "core/edge_geometry.h"
#include "core/outline_containment.h"
#include "core/outline_crossings.h"
#include "core/polygon_operations.h"

namespace {

double distance(const t_point& a, const t_point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Offset edges meet the corner arcs tangentially, and there rounding leaves a squared half
// chord of about 1e-16 of the squared radius instead of 0, which would move the meeting point
// by about 1e-8 * radius; a half chord this short is taken as 0 (the tangent point). A level
// edge (within tol) and a circle that touch (missing by tol at most) meet there; any other
// tangent line does not cross the circle.
constexpr double k_tangent_share = 1e-13;

t_meeting_rule touching_rule(double tol) { return {tol, k_tangent_share, true}; }
constexpr t_meeting_rule k_sloped_line_rule{INFINITY, k_tangent_share, false};

// Sweep of an arc from its start and end angles in its direction; equal angles are a full turn.
double sweep_from_angles(const t_arc& arc) {
    if (arc.direction == 0) {
        return (arc.start_angle < arc.end_angle ? arc.end_angle : arc.end_angle + 360.0) -
               arc.start_angle;
    }
    return arc.start_angle > arc.end_angle ? arc.start_angle - arc.end_angle
                                           : 360.0 - arc.end_angle + arc.start_angle;
}

// How far angle u lies ahead of angle a along an arc of the given direction, asked once for
// both of the walk's tests (a candidate at the walk's own position, and the nearest one
// ahead): in (tol, 360 - tol) ahead, and a full turn (360) for u at a within tol either way
// round, also where one of the two angles lies just below 360 and the other just above 0.
double advance(uint8_t direction, double a, double u, double tol) {
    double k = direction == 0 ? u - a : a - u;
    if (k < 0.0) k += 360.0;
    if (k <= tol || k >= 360.0 - tol) return 360.0;
    return k;
}

t_arc straight_edge() { return t_arc{}; }

// The tolerance of the growth's own tests, whatever precision the run compares with: every
// point the walk compares is computed from the same outline, and what its tests must absorb is
// the rounding of that computation, which the size tolerance covers at the sizes the program
// takes. The run's precision taken there would be a length, an angle in degrees and an area at
// once: at 0.1 the walk would take a near miss for a crossing and a sloped edge for a level
// one, the clean-up would straighten arcs of a tenth of a degree and drop a tooth 0.2 high on
// a base of 0.5 (its triangle holds less than 0.1), and a cutter no wider than the precision
// would not grow the outline at all: grown outlines short of the cutter by more than the
// precision. A finer precision is taken as it is; one not above 0 (or not a number) is the
// size tolerance, as the engine takes it.
double growth_tolerance(double precision) {
    if (!(precision > 0.0)) return k_size_tolerance;
    return std::min(precision, k_size_tolerance);
}

// How far an arc bows off its chord: r (1 - cos(sweep / 2)), written so that it keeps its
// digits for the smallest sweeps.
double bow_of(const t_arc& e) {
    const double s = std::sin(std::fabs(e.sweep_angle) * k_degrees_to_radians / 4.0);
    return 2.0 * std::fabs(e.radius) * s * s;
}

// The growth's three clean-ups (of the part's outline, of the raw offset and of the walked
// outline) each move the outline by up to what they are given, and their moves add up: each
// takes its share of the tolerance toward the part, so that the grown outline comes no nearer to
// the part than the distance less the tolerance, whatever the outline's vertices. Away from the
// part each may take the whole tolerance: it costs no more than the tolerance of material, and
// the vertices of the concave stretches of an outline drawn as a dense polyline go there. The
// part's own clean-up takes most of the share: it is the one that sees the outline as drawn,
// and the vertices it drops are never grown. The rounding of an outline drawn as a dense
// polyline and written to six decimals turns its vertices out by up to 7e-7: chords allowed an
// eighth of the tolerance on that side kept nearly every vertex the rounding turned out (of a
// circle of radius 100 through 10^6 vertices, 202,000), where three quarters keep 30,000 of
// 10^5 and 64,000 of 10^6 (the grown circle's chords within the tolerance number 22,000). The raw
// offset and the walked outline, grown from the cleaned outline, keep a sixteenth each for
// the near-collinear points and slight corner arcs their own rounding leaves.
constexpr double k_part_share = 0.75;
constexpr double k_raw_share = 0.0625;
constexpr double k_walked_share = 0.0625;

// The clean-up of the growth (t_polygon::remove_degenerate_edges with tolerance tol) with the
// sweep rule `c` taken for what it is meant for: an arc whose sweep lies within c of a full
// turn is a corner arc of no turn (its end a rounding step off its start) and goes straight, as
// an arc of a sweep within c of none does, but only when it keeps near its chord. A nearly
// straight arc of a long edge (a sweep of 0.02 degrees over 200 bows 0.02 off its chord) stays
// an arc: its chord would lie inside the material, and the growth of the chord would come that
// much nearer to the part than the cutter. Toward the inside of the outline (its left when
// `counterclockwise`) the chords of arcs that bulge out take up to half of `inward`, and the
// chords of straight runs, whose dropped vertices add to an arc's bow, what the deepest such
// bow leaves of it (all of it where no arc went straight); toward the outside each takes tol.
void remove_degenerate_edges_keeping_bows(t_polygon& p, double tol, double c, double inward, bool counterclockwise) {
    const double half = inward / 2.0;
    double deepest_bow = 0.0;
    for (t_arc& e : p.edges) {
        if (!e.is_arc) continue;
        const bool bulges_out = (e.direction == 0) == counterclockwise;
        const bool no_turn = std::fabs(e.sweep_angle - 360.0) <= c;
        const bool flat = std::fabs(e.sweep_angle) <= c && bow_of(e) <= (bulges_out ? half : tol);
        if (!no_turn && !flat) continue;
        if (flat && bulges_out) deepest_bow = std::max(deepest_bow, bow_of(e));
        t_arc s;
        s.tag = e.tag;
        s.start = e.start;
        s.end = e.end;
        e = s;
    }
    const double chords = inward - deepest_bow;
    const t_chord_room room = counterclockwise ? t_chord_room{chords, tol} : t_chord_room{tol, chords};
    p.remove_degenerate_edges(tol, 0.0, room);
}

t_arc arc_edge(const t_point& centre, double radius, uint8_t direction, double start_angle) {
    t_arc a;
    a.is_arc = 1;
    a.direction = direction;
    a.centre = centre;
    a.radius = radius;
    a.start_angle = start_angle;
    return a;
}

// Where the circle about c with radius r meets the line through p1 and p2: the upper
// candidate first. A level line (within tol) is taken at p1's height.
int line_circle_for_segment(const t_point& p1, const t_point& p2, const t_point& c, double r,
                            t_point out[2], double tol) {
    std::array<t_point, 2> points;
    const bool level = std::fabs(p1.y - p2.y) <= tol;
    const int count = level ? line_meets_circle(p1, {p1.x + 1.0, p1.y}, c, r, touching_rule(tol), points)
                            : line_meets_circle(p1, p2, c, r, k_sloped_line_rule, points);
    if (count == 0) return 0;
    // Level: the right one first.
    const bool swap = level ? true : points[0].y < points[1].y;
    out[0] = points[swap ? 1 : 0];
    out[1] = points[swap ? 0 : 1];
    return 2;
}

// The line-circle candidates of the shared arc intersection, for the current arc's circle
// against the straight other edge q1 -> q2: the lower crossing first (a level one, the left
// one). The tangent test weighs the half chord against the radius whatever the edge's length
// and slope (core/edge_geometry.h): a bound on a discriminant in absolute units would take the
// crossing of a short, nearly level edge (its discriminant goes with the slope squared times
// the length to the fourth) for a tangent, and the walk along a corner arc would run on past a
// small tooth's grown edge.
int line_circle_for_arc(const t_point& q1, const t_point& q2, const t_point& c, double r,
                        t_point out[2], double tol) {
    std::array<t_point, 2> points;
    const bool level = std::fabs(q1.y - q2.y) <= tol;
    const int count = level ? line_meets_circle(q1, {q1.x + 1.0, q1.y}, c, r, touching_rule(tol), points)
                            : line_meets_circle(q1, q2, c, r, k_sloped_line_rule, points);
    if (count == 0) return 0;
    const bool swap = level ? false : points[0].y > points[1].y;
    out[0] = points[swap ? 1 : 0];
    out[1] = points[swap ? 0 : 1];
    return 2;
}

// Circle-circle candidates of the shared arc intersection: the one on the right of the line
// from a's centre to b's first.
int circle_circle(const t_arc& a, const t_arc& b, t_point out[2], double tol) {
    std::array<t_point, 2> points;
    if (circles_meet(a.centre, std::fabs(a.radius), b.centre, std::fabs(b.radius), touching_rule(tol), points) == 0)
        return 0;
    out[0] = points[1];
    out[1] = points[0];
    return 2;
}

t_polygon bounding_rectangle(const t_polygon& q, double d) {
    t_polygon r;
    r.vertices = {{q.min_x - d, q.min_y - d, 0},
                  {q.max_x + d, q.min_y - d, 0},
                  {q.max_x + d, q.max_y + d, 0},
                  {q.min_x - d, q.max_y + d, 0}};
    r.edges.assign(4, straight_edge());
    r.update_bounding_box();
    return r;
}

// The raw offset: for every edge k its parallel or concentric offset (2k) and the arc of
// radius d about vertex k + 1 that joins it to the next one (2k + 1). Where two straight edges
// turn outward by no more than c and their offsets, run on to where they meet, pass the corner
// arc by no more than tol, they meet there and the arc goes: its chord would lie inside it by
// nearly as much, toward the part, and an outline drawn as a dense polyline grows into half
// the edges.
void build_raw_outline(const t_polygon& q, double d, double tol, double c, bool counterclockwise, t_polygon& raw) {
    const size_t n = q.vertices.size();
    raw.vertices.assign(2 * n, t_vertex{});
    raw.edges.assign(2 * n, t_arc{});
    raw.area = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const t_vertex& v = q.vertices[k];
        const t_vertex& w = q.vertices[(k + 1) % n];
        const t_arc& e = q.edges[k];
        t_vertex& a = raw.vertices[2 * k];
        t_vertex& b = raw.vertices[2 * k + 1];
        if (!e.is_arc) {
            const double dx = w.x - v.x, dy = w.y - v.y;
            const double length = std::hypot(dx, dy);
            const double phi = std::atan2(dy, dx);
            double nu = phi - k_half_pi;
            if (nu < 0.0) nu += k_two_pi;
            a = {v.x + d * std::cos(nu), v.y + d * std::sin(nu), 0};
            b = {a.x + length * std::cos(phi), a.y + length * std::sin(phi), 0};
            raw.edges[2 * k] = straight_edge();
        } else {
            t_arc o;
            o.is_arc = 1;
            o.direction = e.direction;
            o.centre = e.centre;
            o.sweep_angle = e.sweep_angle;
            o.start_angle = e.start_angle;
            o.end_angle = e.end_angle;
            const double r = e.direction == 0 ? e.radius + d : e.radius - d;
            if (r < -tol) {
                // A concave arc smaller than the distance turns inside out.
                o.radius = std::fabs(r);
                o.start_angle += 180.0;
                if (o.start_angle > 360.0) o.start_angle -= 360.0;
                o.end_angle += 180.0;
                if (o.end_angle > 360.0) o.end_angle -= 360.0;
            } else {
                o.radius = r;
            }
            a = {o.centre.x + o.radius * std::cos(o.start_angle * k_degrees_to_radians),
                 o.centre.y + o.radius * std::sin(o.start_angle * k_degrees_to_radians), 0};
            b = {o.centre.x + o.radius * std::cos(o.end_angle * k_degrees_to_radians),
                 o.centre.y + o.radius * std::sin(o.end_angle * k_degrees_to_radians), 0};
            o.start = a.point();
            o.end = b.point();
            raw.edges[2 * k] = o;
        }
    }
    for (size_t k = 0; k < n; ++k) {
        t_arc& j = raw.edges[2 * k + 1];
        j.is_arc = 1;
        j.direction = 0;
        j.radius = d;
        const t_vertex& corner = q.vertices[(k + 1) % n];
        j.centre = {corner.x, corner.y};
        j.start = raw.vertices[2 * k + 1].point();
        j.end = raw.vertices[(2 * k + 2) % (2 * n)].point();
        j.update_angles();
        if (q.edges[k].is_arc || q.edges[(k + 1) % n].is_arc) continue;
        if (!(j.sweep_angle > 0.0 && j.sweep_angle <= c)) continue;
        const double half_turn = j.sweep_angle * k_degrees_to_radians / 2.0;
        if (!(bow_of(j) / std::cos(half_turn) <= tol)) continue;
        const t_vertex& from = q.vertices[k];
        const double length = std::hypot(corner.x - from.x, corner.y - from.y);
        if (!(length > 0.0)) continue;
        const double reach = d * std::tan(half_turn) / length;
        const t_point meet{j.start.x + (corner.x - from.x) * reach, j.start.y + (corner.y - from.y) * reach};
        raw.vertices[2 * k + 1] = {meet.x, meet.y, 0};
        raw.vertices[(2 * k + 2) % (2 * n)] = {meet.x, meet.y, 0};
        j = straight_edge();
        j.start = j.end = meet;
    }
    remove_degenerate_edges_keeping_bows(raw, tol, c, k_raw_share * tol, counterclockwise);
}

// An axis-parallel box, widened enough that a crossing the tests below accept always lies in
// the boxes of both edges. It only lets the walk skip edges that cannot meet.
struct t_box {
    double min_x, min_y, max_x, max_y;

    bool overlaps(const t_box& o) const {
        return min_x <= o.max_x && o.min_x <= max_x && min_y <= o.max_y && o.min_y <= max_y;
    }
};

t_box edge_box(const t_arc& e, const t_point& a, const t_point& b, double tol) {
    t_box box;
    e.bounding_box(a, b, box.min_x, box.min_y, box.max_x, box.max_y);
    // Points are accepted within tol of a segment's box, and on an arc within tol degrees of
    // its sweep, which is up to r * tol * pi / 180 away along the circle.
    const double margin = 2.0 * tol + (e.is_arc ? std::fabs(e.radius) * tol * 0.02 : 0.0) + 1e-9;
    box.min_x -= margin;
    box.min_y -= margin;
    box.max_x += margin;
    box.max_y += margin;
    return box;
}

bool finite_box(const t_box& b) {
    return std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.max_x) && std::isfinite(b.max_y);
}

// An empty box: overlaps nothing, and the grid leaves it out.
constexpr t_box k_no_box{INFINITY, INFINITY, -INFINITY, -INFINITY};

bool empty_box(const t_box& b) { return !(b.min_x <= b.max_x) || !(b.min_y <= b.max_y); }

// The box of the arc of circle (centre, radius) from angle `from` counter-clockwise over `span`
// degrees.
t_box arc_piece_box(const t_point& centre, double radius, double from, double span) {
    const auto at = [&](double angle) {
        return t_point{centre.x + radius * std::cos(angle * k_degrees_to_radians),
                       centre.y + radius * std::sin(angle * k_degrees_to_radians)};
    };
    const t_point p = at(from), q = at(from + span);
    t_box b{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    const double first = std::ceil(from / 90.0) * 90.0;
    for (double k = first; k <= from + span; k += 90.0) {
        const t_point e = at(k);
        b.min_x = std::min(b.min_x, e.x);
        b.min_y = std::min(b.min_y, e.y);
        b.max_x = std::max(b.max_x, e.x);
        b.max_y = std::max(b.max_y, e.y);
    }
    return b;
}

// The boxes of the parts of the raw edges that may still lie on the outer boundary.
//
// Every point closer than the distance to the input outline lies inside the grown region, so
// the outer boundary never passes there; the walk stands on that boundary, and every crossing
// it accepts lies on it too. Around every input vertex the corner arcs are centred on, the disc
// of the distance less `room` is such a region; the part of an arc edge inside the discs of the
// corners near it in the outline can hold no crossing the walk accepts, and a crossing there
// lies further along the walk's edge than the one it accepts by more than `room`. Leaving such
// edges out changes no step: before the crossing the walk accepts is tested such an edge can
// only be accepted while no crossing as near has been, and after it never (see the walk).
// Where many tiny inward arcs grow into arcs of the cutter's size this leaves a short piece of
// each corner arc and none of the grown arcs, instead of hundreds of arcs piled up everywhere.
// Straight edges keep their whole box; an edge with no such part gets an empty box.
std::vector<t_box> live_boxes(const t_polygon& raw, const std::vector<t_point>& corners, double d, double tol,
                              const std::vector<t_box>& boxes) {
    const size_t n = raw.vertices.size();
    std::vector<t_box> live = boxes;
    if (corners.empty() || n < 3) return live;
    double largest = 0.0;
    for (const t_arc& e : raw.edges)
        if (e.is_arc) largest = std::max(largest, std::fabs(e.radius));
    // Room for the rounding of the walk's points (tangent points are snapped by up to about
    // 3e-7 of a radius) and for the tolerances of its tests, in distance and in degrees.
    const double room = 2e-6 * (1.0 + d + largest) + 4.0 * tol * (1.0 + largest);
    const double inside = d - room;
    if (!(inside > 0.0)) return live;
    std::vector<t_point> sorted = corners;
    const auto before = [](const t_point& a, const t_point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(sorted.begin(), sorted.end(), before);
    // Raw edges that are the corner arcs the raw outline built: radius d about an input vertex.
    std::vector<uint8_t> corner(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const t_arc& e = raw.edges[i];
        corner[i] = e.is_arc && e.direction == 0 && e.radius == d &&
                    std::binary_search(sorted.begin(), sorted.end(), e.centre, before);
    }
    constexpr size_t k_corners_looked_at = 4;  // on either side
    std::vector<std::pair<double, double>> dead;  // open intervals along the sweep
    for (size_t w = 0; w < n; ++w) {
        const t_arc& e = raw.edges[w];
        if (!e.is_arc) continue;
        const double radius = std::fabs(e.radius);
        if (!(radius > 0.0) || !std::isfinite(e.sweep_angle)) continue;
        dead.clear();
        for (size_t k = 0; k <= 2 * k_corners_looked_at; ++k) {
            const size_t i = (w + n + k % n - k_corners_looked_at % n) % n;
            if (!corner[i]) continue;
            const t_point c = raw.edges[i].centre;
            const double g = distance(c, e.centre);
            if (!(g > 0.0)) {
                if (radius < inside) dead.emplace_back(-INFINITY, INFINITY);
                continue;
            }
            const double cosine = (radius * radius + g * g - inside * inside) / (2.0 * radius * g);
            if (!(cosine < 1.0)) continue;
            // Angles whose point lies inside the disc, a little narrowed for the rounding.
            const double half = cosine <= -1.0 ? 180.0 : std::acos(cosine) / k_degrees_to_radians - 1e-6;
            if (!(half > 0.0)) continue;
            if (half >= 180.0) {
                dead.emplace_back(-INFINITY, INFINITY);
                continue;
            }
            const double toward = std::atan2(c.y - e.centre.y, c.x - e.centre.x) / k_degrees_to_radians;
            // Along the sweep from the start angle, in the arc's own direction.
            double low = e.direction == 0 ? toward - half - e.start_angle : e.start_angle - toward - half;
            low = std::fmod(low, 360.0);
            if (low < 0.0) low += 360.0;
            dead.emplace_back(low - 360.0, low - 360.0 + 2.0 * half);
            dead.emplace_back(low, low + 2.0 * half);
        }
        if (dead.empty()) continue;
        // The sweep widened by the angle tolerance of the tests and the rounding of angles.
        const double widen = tol + 3e-4;
        double first = -widen, last = e.sweep_angle + widen;
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [lo, hi] : dead)
                if (lo < first && first < hi) {
                    first = hi;
                    moved = true;
                }
        }
        for (bool moved = true; moved && first <= last;) {
            moved = false;
            for (const auto& [lo, hi] : dead)
                if (lo < last && last < hi) {
                    last = lo;
                    moved = true;
                }
        }
        if (first > last) {
            live[w] = k_no_box;
            continue;
        }
        if (first <= -widen && last >= e.sweep_angle + widen) continue;
        const double from = e.direction == 0 ? e.start_angle + first : e.start_angle - last;
        t_box b = arc_piece_box(e.centre, radius, from, last - first);
        const double margin = 2.0 * tol + radius * (tol * 0.02 + 1e-6) + 1e-9;
        b = {b.min_x - margin, b.min_y - margin, b.max_x + margin, b.max_y + margin};
        // Never wider than the whole edge's box.
        const t_box& whole = boxes[w];
        live[w] = {std::max(b.min_x, whole.min_x), std::max(b.min_y, whole.min_y), std::min(b.max_x, whole.max_x),
                   std::min(b.max_y, whole.max_y)};
    }
    return live;
}

// The edge boxes bucketed on a uniform grid of about four cells per edge over their common box,
// so that a step of the walk looks at the edges near the part of its edge still ahead instead
// of at every edge (an outline drawn as a dense polyline is a thin curve across its box: with
// a cell per edge each cell it crosses held a hundred of its edges). A box that spans many cells (or is not finite) goes to a list every look-up
// returns; a look-up over many cells is declined and the caller looks at every edge.
class t_edge_grid {
public:
    explicit t_edge_grid(const std::vector<t_box>& boxes) {
        const size_t n = boxes.size();
        if (n < k_smallest_gridded) return;
        double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
        for (const t_box& b : boxes) {
            if (!finite_box(b)) continue;
            min_x = std::min(min_x, b.min_x);
            min_y = std::min(min_y, b.min_y);
            max_x = std::max(max_x, b.max_x);
            max_y = std::max(max_y, b.max_y);
        }
        if (!(min_x <= max_x) || !(min_y <= max_y)) return;
        const double width = std::max(max_x - min_x, 1e-9);
        const double height = std::max(max_y - min_y, 1e-9);
        const double cells = k_cells_per_edge * static_cast<double>(n);
        columns_ = static_cast<size_t>(std::clamp(std::sqrt(cells * width / height), 1.0, cells));
        rows_ = static_cast<size_t>(std::clamp(std::ceil(cells / static_cast<double>(columns_)), 1.0, cells));
        // Cells no smaller than half the typical box: on an outline whose edges are long beside
        // the room they fill (many small arcs that grow into large ones) a cell per edge would
        // put nearly every box on the list each look-up returns.
        std::vector<double> widths, heights;
        widths.reserve(n);
        heights.reserve(n);
        for (const t_box& b : boxes) {
            if (!finite_box(b)) continue;
            widths.push_back(b.max_x - b.min_x);
            heights.push_back(b.max_y - b.min_y);
        }
        const auto median = [](std::vector<double>& v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        if (widths.empty()) return;
        const double typical_width = median(widths), typical_height = median(heights);
        if (typical_width / 2.0 > width / static_cast<double>(columns_))
            columns_ = static_cast<size_t>(std::clamp(std::floor(2.0 * width / typical_width), 1.0, cells));
        if (typical_height / 2.0 > height / static_cast<double>(rows_))
            rows_ = static_cast<size_t>(std::clamp(std::floor(2.0 * height / typical_height), 1.0, cells));
        min_x_ = min_x;
        min_y_ = min_y;
        cell_width_ = width / static_cast<double>(columns_);
        cell_height_ = height / static_cast<double>(rows_);

        // Counting pass, then each edge into its cells (compressed rows: cell c holds
        // entries_[start_[c]] up to entries_[start_[c + 1]]).
        start_.assign(columns_ * rows_ + 1, 0);
        std::vector<t_range> ranges(n);
        for (size_t w = 0; w < n; ++w) {
            t_range& r = ranges[w];
            if (empty_box(boxes[w])) continue;  // never met
            if (!range_of(boxes[w], r) || r.cells() > k_most_cells_per_box) {
                r.wide = true;
                wide_.push_back(w);
                continue;
            }
            for (size_t y = r.y0; y <= r.y1; ++y)
                for (size_t x = r.x0; x <= r.x1; ++x) ++start_[y * columns_ + x + 1];
        }
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        entries_.resize(start_.back());
        std::vector<size_t> filled(start_.begin(), start_.end() - 1);
        for (size_t w = 0; w < n; ++w) {
            const t_range& r = ranges[w];
            if (r.wide || empty_box(boxes[w])) continue;
            for (size_t y = r.y0; y <= r.y1; ++y)
                for (size_t x = r.x0; x <= r.x1; ++x) entries_[filled[y * columns_ + x]++] = w;
        }
        usable_ = true;
    }

    // How many entries a look-up of `box` reads (an edge in several of its cells counts each
    // time); `all` when the look-up would be declined.
    size_t entries_near(const t_box& box, size_t all) const {
        t_range r;
        if (!usable_ || !range_of(box, r) || r.cells() > k_most_cells_per_look_up) return all;
        size_t total = wide_.size();
        for (size_t y = r.y0; y <= r.y1; ++y) total += start_[y * columns_ + r.x1 + 1] - start_[y * columns_ + r.x0];
        return total;
    }

    // The edges whose box may overlap `box`, each once (`seen` holds a mark per edge, `mark` is
    // new for every look-up), in no particular order. False when the caller must look at every
    // edge instead.
    bool near(const t_box& box, std::vector<uint32_t>& seen, uint32_t mark, std::vector<size_t>& out) const {
        out.clear();
        t_range r;
        if (!usable_ || !range_of(box, r) || r.cells() > k_most_cells_per_look_up) return false;
        const auto add = [&](size_t w) {
            if (seen[w] == mark) return;
            seen[w] = mark;
            out.push_back(w);
        };
        for (size_t y = r.y0; y <= r.y1; ++y)
            for (size_t x = r.x0; x <= r.x1; ++x) {
                const size_t c = y * columns_ + x;
                for (size_t k = start_[c]; k < start_[c + 1]; ++k) add(entries_[k]);
            }
        for (const size_t w : wide_) add(w);
        return true;
    }

private:
    static constexpr size_t k_smallest_gridded = 64;
    static constexpr double k_cells_per_edge = 4.0;
    static constexpr size_t k_most_cells_per_box = 64;
    static constexpr size_t k_most_cells_per_look_up = 4096;

    struct t_range {
        size_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        bool wide = false;
        size_t cells() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };

    static size_t cell_index(double offset, double size, size_t count) {
        const double k = std::floor(offset / size);
        if (!(k > 0.0)) return 0;
        if (k >= static_cast<double>(count - 1)) return count - 1;
        return static_cast<size_t>(k);
    }

    bool range_of(const t_box& b, t_range& r) const {
        if (!finite_box(b)) return false;
        r.x0 = cell_index(b.min_x - min_x_, cell_width_, columns_);
        r.x1 = cell_index(b.max_x - min_x_, cell_width_, columns_);
        r.y0 = cell_index(b.min_y - min_y_, cell_height_, rows_);
        r.y1 = cell_index(b.max_y - min_y_, cell_height_, rows_);
        return true;
    }

    bool usable_ = false;
    size_t columns_ = 0, rows_ = 0;
    double min_x_ = 0.0, min_y_ = 0.0, cell_width_ = 1.0, cell_height_ = 1.0;
    std::vector<size_t> start_;
    std::vector<size_t> entries_;
    std::vector<size_t> wide_;
};

// The walk asks the poll this often (in steps).
constexpr size_t k_walk_steps_per_poll = 1024;

// A step whose look-up would read more grid entries than this first looks for a crossing
// within this share of its edge ahead; with fewer, testing them all costs less than the
// look-ups of the stretches.
constexpr size_t k_few_candidates = 64;
constexpr double k_first_stretch_share = 256.0;

// The nearest crossing a step's search accepted, and whether it settles the step (see the walk).
struct t_crossing_search {
    bool found = false;
    bool settled = false;  // a crossing within the searched stretch was accepted
    bool spoiled = false;  // and after it one beyond the stretch
    size_t w = 0;
    t_point x;
    double u = 0.0;        // angle on the current arc
    double u_other = 0.0;  // angle on the other edge (arc)
    double best = 0.0;
};

// Walks the outer boundary of the raw outline counter-clockwise from its lowest point,
// turning onto every edge it meets. Returns false when the walk does not close within the
// number of edges an outer boundary can have, or when the poll asks it to stop.
bool walk_outer_boundary(const t_polygon& raw, const std::vector<t_point>& corners, double d, double tol,
                         t_polygon& result, const t_offset_poll& poll) {
    const size_t n = raw.vertices.size();
    result.vertices.clear();
    result.edges.clear();
    if (n < 2) return false;
    const auto vertex = [&](size_t i) { return raw.vertices[i % n].point(); };
    const auto next = [&](size_t i) { return i + 1 == n ? size_t{0} : i + 1; };
    std::vector<t_box> boxes(n);
    for (size_t i = 0; i < n; ++i) boxes[i] = edge_box(raw.edges[i], vertex(i), vertex(next(i)), tol);
    const std::vector<t_box> live = live_boxes(raw, corners, d, tol, boxes);
    const t_edge_grid grid(live);
    std::vector<uint32_t> seen(n, 0);
    uint32_t mark = 0;
    std::vector<size_t> near;
    // The candidates of a step, each with how far ahead of the current edge it comes.
    std::vector<std::pair<size_t, size_t>> tested;

    // Start point: the lowest point; among equal heights (within tol) the last one.
    t_point start = vertex(0);
    size_t s = 0;
    bool on_arc = false;
    double start_angle = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const t_point v = vertex(i);
        if (v.y < start.y || std::fabs(v.y - start.y) <= tol) {
            start = v;
            s = i;
            on_arc = false;
        }
        const t_arc& e = raw.edges[i];
        if (!e.is_arc) continue;
        t_point q;
        double angle = e.start_angle;
        bool end_is_lowest = false;
        e.lowest_point(v, vertex(next(i)), q, angle, end_is_lowest, tol);
        if (!end_is_lowest && (q.y < start.y || std::fabs(q.y - start.y) <= tol)) {
            start = q;
            s = i;
            on_arc = true;
            start_angle = angle;
        }
    }
    // A start vertex that begins an arc edge starts on that arc at its start angle, so that
    // the first result edge follows the arc.
    if (!on_arc && raw.edges[s].is_arc) {
        on_arc = true;
        start_angle = raw.edges[s].start_angle;
    }

    const size_t capacity = 2 * n + 1;
    result.vertices.reserve(capacity + 1);
    result.edges.reserve(capacity + 1);
    result.vertices.push_back({start.x, start.y, 0});
    result.edges.push_back(on_arc ? arc_edge(raw.edges[s].centre, raw.edges[s].radius,
                                             raw.edges[s].direction, start_angle)
                                  : straight_edge());

    size_t cur = s;
    t_point pos = start;
    double a = start_angle;  // the walk's angle on the current edge when it is an arc
    size_t left = n;         // the edge the walk has just left (none yet)
    bool first_step = true;

    for (size_t step = 1;; ++step) {
        if (result.edges.size() > capacity) return false;
        if (step % k_walk_steps_per_poll == 0 && poll.stopped()) return false;
        const t_arc& ce = raw.edges[cur];
        const t_point p1 = vertex(cur);
        const t_point p2 = vertex(next(cur));
        const double best_start = ce.is_arc ? ce.sweep_angle + 1.0 : distance(p1, p2) + 1.0;

        // The part of the current edge still ahead of the walk.
        const t_box ahead = ce.is_arc ? boxes[cur]
                                      : edge_box(ce, pos, p2, tol);
        // The edges tested, in order from the one after the current edge: up to the one in
        // front of it, and after the first step up to the start edge too.
        const auto ahead_of_current = [&](size_t w) { return (w + n - cur) % n; };
        size_t last = n - 2;
        if (!first_step && s != cur) last = std::min(last, ahead_of_current(s));
        // The candidates near `query` that `may_cross` keeps, in the order of the tests when
        // `in_order`; each one's place ahead of the current edge is worked out once, for the
        // test and for the order, and after the cheap tests of its box.
        const auto gather = [&](const t_box& query, const auto& may_cross, bool in_order) {
            tested.clear();
            const auto consider = [&](size_t w, size_t t) {
                if (t == 0 || t > last || !may_cross(w)) return;
                tested.emplace_back(t, w);
            };
            if (grid.near(query, seen, ++mark, near)) {
                for (const size_t w : near)
                    if (w != left && ahead.overlaps(live[w])) consider(w, ahead_of_current(w));
                if (in_order) {
                    std::sort(tested.begin(), tested.end(),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
                }
            } else {
                for (size_t t = 1; t <= last; ++t) {
                    const size_t w = (cur + t) % n;
                    if (w != left && ahead.overlaps(live[w])) consider(w, t);
                }
            }
        };
        // Tests the gathered candidates; `reach` is how far ahead (distance, or advance on an
        // arc) the crossings it was gathered for lie.
        const auto search = [&](double reach) {
            t_crossing_search c;
            c.best = best_start;
            for (const auto& candidate : tested) {
                const size_t w = candidate.second;
                const t_arc& we = raw.edges[w];
                const t_point q1 = vertex(w);
                const t_point q2 = vertex(next(w));
                t_point x;
                double measure = 0.0, u = 0.0, u_other = 0.0;
                if (!ce.is_arc) {
                    if (!intersect_segment_with_edge(p1, p2, q1, q2, pos, we, x, u_other, tol)) continue;
                    measure = distance(x, pos);
                    if (!(measure > tol && measure <= c.best + tol)) continue;
                } else {
                    if (!intersect_arc_with_edge(q1, q2, ce, a, we, x, u, u_other, tol)) continue;
                    measure = advance(ce.direction, a, u, tol);
                    if (!(measure > tol && measure < 360.0 - tol && measure <= c.best + tol)) continue;
                }
                if (measure <= reach) c.settled = true;
                else if (c.settled) c.spoiled = true;
                c.best = measure;
                c.found = true;
                c.w = w;
                c.x = x;
                c.u = u;
                c.u_other = u_other;
            }
            return c;
        };

        // First only the candidates that pass near a short stretch ahead of the walk, the
        // stretch growing fourfold while that cannot settle the step; then, as a last resort,
        // every candidate whose box meets the rest of the edge. A short search settles the step
        // exactly as the full one would when it accepts a crossing within its stretch and no
        // crossing beyond it afterwards: every candidate left out crosses the edge only beyond
        // the stretch (by more than tol), so the full search accepts it before that crossing at
        // most, and never after it.
        t_crossing_search found;
        const auto everything = [](size_t) { return true; };
        bool done = grid.entries_near(ahead, n) <= k_few_candidates;
        if (done) {
            gather(ahead, everything, true);
            found = search(INFINITY);
        }
        const double whole = done ? 0.0 : ce.is_arc ? ce.sweep_angle : distance(pos, p2);
        for (double reach = whole / k_first_stretch_share; reach < whole; reach *= 4.0) {
            t_point middle;
            double half = 0.0;  // every point of the stretch lies within this of `middle`
            double radius = 0.0;
            if (ce.is_arc) {
                // Angles on the current arc come from point_angle_on_circle, which may place a
                // point up to 2.6e-4 degrees from where it lies; the stretch is widened by that
                // and by tol on either side.
                radius = std::fabs(ce.radius);
                const double mid = ce.direction == 0 ? a + reach / 2.0 : a - reach / 2.0;
                middle = {ce.centre.x + radius * std::cos(mid * k_degrees_to_radians),
                          ce.centre.y + radius * std::sin(mid * k_degrees_to_radians)};
                const double half_sweep = std::min(reach / 2.0 + tol + 3e-4, 180.0);
                half = 2.0 * radius * std::sin(half_sweep / 2.0 * k_degrees_to_radians);
            } else {
                const double length = distance(p1, p2);
                if (!(length > 0.0)) break;
                const double along = reach / 2.0 / length;
                middle = {pos.x + (p2.x - p1.x) * along, pos.y + (p2.y - p1.y) * along};
                half = reach / 2.0 + tol;
            }
            const double reach_out = half + 4.0 * tol + 1e-9;  // the boxes' own margins
            const t_box query{middle.x - reach_out, middle.y - reach_out, middle.x + reach_out, middle.y + reach_out};
            gather(query, [&](size_t w) {
                const t_arc& we = raw.edges[w];
                // Room for the rounding of crossings (tangent points are snapped by up to
                // about 3e-7 of a radius) and for the tolerances of the tests; far beyond the
                // rounding of a plain root, which serves for the distances.
                const double margin = 1e-6 * (1.0 + radius + std::fabs(we.radius)) + 4.0 * tol;
                if (we.is_arc)
                    return std::fabs(point_distance(we.centre, middle) - std::fabs(we.radius)) <= half + margin;
                return distance_to_segment(vertex(w), vertex(next(w)), middle) <= half + margin;
            }, true);
            found = search(reach);
            if (found.settled && !found.spoiled) {
                done = true;
                break;
            }
        }
        if (!done) {
            gather(ahead, everything, true);
            found = search(INFINITY);
        }
        const bool found_crossing = found.found;
        const size_t w_found = found.w;
        const t_point x_found = found.x;
        const double u_found = found.u;              // angle on the current arc
        const double u_other_found = found.u_other;  // angle on the other edge (arc)
        const double best = found.best;

        t_arc& open = result.edges.back();
        if (found_crossing) {
            if (open.is_arc) {
                open.end_angle = u_found;
                open.sweep_angle = best;
            }
            const t_arc& we = raw.edges[w_found];
            if (we.is_arc) {
                result.vertices.push_back({x_found.x, x_found.y, 0});
                result.edges.push_back(
                    arc_edge(we.centre, we.radius, we.direction, u_other_found));
                a = u_other_found;
            } else {
                result.vertices.push_back({x_found.x, x_found.y, 0});
                result.edges.push_back(straight_edge());
            }
            left = cur;
            cur = w_found;
            pos = x_found;
        } else {
            if (open.is_arc) {
                open.end_angle = ce.end_angle;
                open.sweep_angle = sweep_from_angles(open);
            }
            left = cur;
            cur = next(cur);
            const t_arc& ne = raw.edges[cur];
            pos = vertex(cur);
            result.vertices.push_back({pos.x, pos.y, 0});
            if (ne.is_arc) {
                result.edges.push_back(arc_edge(ne.centre, ne.radius, ne.direction, ne.start_angle));
                a = ne.start_angle;
            } else {
                result.edges.push_back(straight_edge());
            }
        }
        first_step = false;
        if (cur == s) break;
    }

    // The last edge lies on the start edge again: it is joined to the first edge, which then
    // starts where the walk came back onto the start edge (the start edge's own start vertex
    // when nothing cut it).
    const t_arc last = result.edges.back();
    const t_vertex last_vertex = result.vertices.back();
    result.edges.pop_back();
    result.vertices.pop_back();
    if (result.vertices.empty()) return false;
    result.vertices[0] = last_vertex;
    if (last.is_arc && result.edges[0].is_arc) {
        result.edges[0].start_angle = last.start_angle;
        result.edges[0].sweep_angle = sweep_from_angles(result.edges[0]);
    }
    return true;
}

}  // namespace

bool intersect_segment_with_edge(const t_point& p1, const t_point& p2, const t_point& q1,
                                 const t_point& q2, const t_point& pos, const t_arc& other,
                                 t_point& out, double& out_angle, double tol) {
    if (!other.is_arc) {
        // Parallel when each edge keeps within tol of the other's line over its length: den is
        // the product of the lengths and the sine of the angle between them, and tol times the
        // shorter length bounds the longer edge's spread across the other's line. The clean-up
        // keeps a vertex of a slight inward turn only where it lies farther than tol from the
        // chord past it, and then its edges' offsets spread by more than that across each
        // other: the crossing where the walk turns is found. A bound on den alone, an area,
        // took the offsets of a turn of 0.3 degrees between edges 0.01 long for parallel, and
        // the walk ran on past their crossing round the turn's corner arc and closed early; it
        // stays for edges longer than a unit, where it is the stricter.
        const double den = (q2.x - q1.x) * (p1.y - p2.y) - (q1.y - q2.y) * (p2.x - p1.x);
        if (std::fabs(den) <= tol * std::min({1.0, distance(p1, p2), distance(q1, q2)})) return false;
        const double m = p1.x * p2.y - p2.x * p1.y;
        const double o = q1.x * q2.y - q2.x * q1.y;
        const t_point x{(o * (p2.x - p1.x) - (q2.x - q1.x) * m) / den,
                        ((q1.y - q2.y) * m - o * (p1.y - p2.y)) / den};
        if (!point_in_segment_box(x, pos, p2, tol) || !point_in_segment_box(x, q1, q2, tol)) {
            return false;
        }
        out = x;
        return true;
    }
    const double r = std::fabs(other.radius);
    t_point candidates[2];
    const int count = line_circle_for_segment(p1, p2, other.centre, r, candidates, tol);
    bool have = false;
    double best_distance = 0.0;
    for (int k = 0; k < count; ++k) {
        const t_point& x = candidates[k];
        // The box first: most candidates lie off the stretch ahead, and the angle costs two
        // inverse sines.
        if (!point_in_segment_box(x, pos, p2, tol)) continue;
        // A candidate at the walk's own position is where it already stands.
        const double dist = distance(x, pos);
        if (dist <= tol) continue;
        const double angle = point_angle_on_circle(x, other.centre, r);
        if (!other.angle_in_sweep(other.start_angle, other.end_angle, angle, tol)) continue;
        if (!have || dist < best_distance) {
            have = true;
            best_distance = dist;
            out = x;
            out_angle = angle;
        }
    }
    return have;
}

bool intersect_arc_with_edge(const t_point& q1, const t_point& q2, const t_arc& cur,
                             double current_angle, const t_arc& other, t_point& out,
                             double& out_angle_current, double& out_angle_other, double tol) {
    const double r = std::fabs(cur.radius);
    t_point candidates[2];
    const int count = other.is_arc ? circle_circle(cur, other, candidates, tol)
                                   : line_circle_for_arc(q1, q2, cur.centre, r, candidates, tol);
    bool have = false;
    double best_advance = 0.0;
    for (int k = 0; k < count; ++k) {
        const t_point& x = candidates[k];
        // A straight other edge's box first: it costs no inverse sine.
        if (!other.is_arc && !point_in_segment_box(x, q1, q2, tol)) continue;
        const double u = point_angle_on_circle(x, cur.centre, r);
        if (!cur.angle_in_sweep(current_angle, cur.end_angle, u, tol)) continue;
        double u_other = 0.0;
        if (other.is_arc) {
            if (!cur.angle_in_sweep(cur.start_angle, cur.end_angle, u, tol)) continue;
            u_other = point_angle_on_circle(x, other.centre, std::fabs(other.radius));
            if (!other.angle_in_sweep(other.start_angle, other.end_angle, u_other, tol)) continue;
        }
        // A candidate at the walk's own position is where it already stands; of the others
        // the one that comes first along the current arc.
        const double k_ahead = advance(cur.direction, current_angle, u, tol);
        if (k_ahead >= 360.0 - tol) continue;
        if (!have || k_ahead < best_advance) {
            have = true;
            best_advance = k_ahead;
            out = x;
            out_angle_current = u;
            out_angle_other = u_other;
        }
    }
    return have;
}

namespace {

// The drawn edges of an outline (core's drawn_edges_of) less its straight edges of no length,
// which lie on their neighbours' ends.
void drawn_edges_of_length(const t_polygon& p, std::vector<t_edge_geometry>& edges) {
    drawn_edges_of(p, edges);
    edges.erase(std::remove_if(edges.begin(), edges.end(),
                               [](const t_edge_geometry& g) { return !g.arc && g.a.x == g.b.x && g.a.y == g.b.y; }),
                edges.end());
}

// The box of an edge as drawn: its ends and the extremes of an arc's circle that it passes.
t_box drawn_edge_box(const t_edge_geometry& g) {
    t_box box{std::min(g.a.x, g.b.x), std::min(g.a.y, g.b.y), std::max(g.a.x, g.b.x), std::max(g.a.y, g.b.y)};
    if (g.arc) {
        if (arc_holds_angle(g, 0.0, 0.0)) box.max_x = std::max(box.max_x, g.centre.x + g.radius);
        if (arc_holds_angle(g, k_half_pi, 0.0)) box.max_y = std::max(box.max_y, g.centre.y + g.radius);
        if (arc_holds_angle(g, k_pi, 0.0)) box.min_x = std::min(box.min_x, g.centre.x - g.radius);
        if (arc_holds_angle(g, -k_half_pi, 0.0)) box.min_y = std::min(box.min_y, g.centre.y - g.radius);
    }
    return box;
}

// The edges of an outline as it is drawn (drawn_edges_of_length), each with its box.
struct t_measured_edge {
    t_edge_geometry edge;
    t_box box;
};

std::vector<t_measured_edge> measured_edges(const t_polygon& p) {
    std::vector<t_edge_geometry> drawn;
    drawn_edges_of_length(p, drawn);
    std::vector<t_measured_edge> out;
    out.reserve(drawn.size());
    for (const t_edge_geometry& g : drawn) out.push_back({g, drawn_edge_box(g)});
    return out;
}

// The most the check below lets a grown edge come nearer to an edge of the outline than the
// distance, as a share of the distance. The walk's points carry rounding (tangent points are
// snapped by up to about 3e-7 of a radius) and the tolerances of its tests; allowed in full,
// these would grow with the precision and the radii past the distance itself, where no lobe
// left out could fail the check. A growth whose rounding needs more than this share is not
// told from one that lost a lobe: the grown box stands in for it.
constexpr double k_room_share_of_distance = 0.01;

// The room the check allows between the outline's edge e and the grown edge w: the rounding
// of the walk's points where w ends on the growth of e (both radii, the distance), the
// tolerance of the walk's tests in length and, on each arc, in degrees; at most the share of
// the distance above.
double room_between(const t_edge_geometry& e, const t_edge_geometry& w, double d, double tol) {
    const double radii = (e.arc ? std::fabs(e.radius) : 0.0) + (w.arc ? std::fabs(w.radius) : 0.0);
    const double rounding = 2e-6 * (1.0 + d + radii) + 4.0 * tol + radii * tol * k_degrees_to_radians;
    return std::min(rounding, k_room_share_of_distance * d);
}

// Whether `grown` keeps every edge of `outline` at the distance d from its own edges, less
// the room of each pair (room_between). The walk follows the outer boundary of the raw
// offset; of an outline that crosses itself, the raw offset of a lobe that runs the other way
// lies inside the lobe, and the walk may close round the rest while the lobe (which the
// raster, the area and the cut file all keep) stands out of the grown outline or too near its
// edge.
bool keeps_outline_at(const t_polygon& grown, const t_polygon& outline, double d, double tol) {
    std::vector<t_measured_edge> walls = measured_edges(grown);
    const std::vector<t_measured_edge> edges = measured_edges(outline);
    if (walls.empty() || edges.empty()) return false;
    std::sort(walls.begin(), walls.end(),
              [](const t_measured_edge& a, const t_measured_edge& b) { return a.box.min_x < b.box.min_x; });
    double widest = 0.0;
    for (const t_measured_edge& w : walls) widest = std::max(widest, w.box.max_x - w.box.min_x);
    for (const t_measured_edge& e : edges) {
        const t_box near{e.box.min_x - d, e.box.min_y - d, e.box.max_x + d, e.box.max_y + d};
        auto w = std::lower_bound(walls.begin(), walls.end(), near.min_x - widest,
                                  [](const t_measured_edge& m, double x) { return m.box.min_x < x; });
        for (; w != walls.end() && w->box.min_x <= near.max_x; ++w) {
            if (!w->box.overlaps(near)) continue;
            if (!(distance_between_edges(e.edge, w->edge) >= d - room_between(e.edge, w->edge, d, tol))) return false;
        }
    }
    return true;
}

// The square of the distance from p to the segment a -> b.
double segment_gap_squared(const t_point& a, const t_point& b, const t_point& p) {
    const double sx = b.x - a.x, sy = b.y - a.y;
    const double length_squared = sx * sx + sy * sy;
    double t = length_squared > 0.0 ? ((p.x - a.x) * sx + (p.y - a.y) * sy) / length_squared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = a.x + t * sx - p.x, dy = a.y + t * sy - p.y;
    return dx * dx + dy * dy;
}

// The square of the least distance between the segments a -> b and p -> q: 0 where they
// cross, else that of an end of one from the other. The tree's chords ask it at every pair of
// runs, many times an edge: squares, and no root.
double segments_gap_squared(const t_point& a, const t_point& b, const t_point& p, const t_point& q) {
    const auto side = [](const t_point& u, const t_point& v, const t_point& w) {
        return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    const double sp = side(a, b, p), sq = side(a, b, q), sa = side(p, q, a), sb = side(p, q, b);
    if (((sp < 0.0 && sq > 0.0) || (sp > 0.0 && sq < 0.0)) && ((sa < 0.0 && sb > 0.0) || (sa > 0.0 && sb < 0.0)))
        return 0.0;
    return std::min({segment_gap_squared(a, b, p), segment_gap_squared(a, b, q), segment_gap_squared(p, q, a),
                     segment_gap_squared(p, q, b)});
}

// The longest sweep of an arc the check below measures by its ends and its chord's middle
// (about 172 degrees): its centre then lies off the chord by a twentieth of its radius.
constexpr double k_measured_arc_sweep = 3.0;

// An arc of up to a half turn: the way from its centre to its chord's middle (toward its bulge;
// every direction its sweep passes makes an acute angle with it) and how far it bows off its
// chord, the half chord squared over r plus that way's length, which keeps its digits for an arc
// of little sweep (r less that length would not).
struct t_arc_bow {
    t_point towards;
    double bow = 0.0;
};

t_arc_bow arc_bow(const t_edge_geometry& g) {
    const t_point middle{0.5 * (g.a.x + g.b.x), 0.5 * (g.a.y + g.b.y)};
    const t_point towards{middle.x - g.centre.x, middle.y - g.centre.y};
    const double half_chord_squared = 0.25 * ((g.b.x - g.a.x) * (g.b.x - g.a.x) + (g.b.y - g.a.y) * (g.b.y - g.a.y));
    return {towards, half_chord_squared / (g.radius + std::sqrt(towards.x * towards.x + towards.y * towards.y))};
}

// How far an edge strays from its chord: nothing for a straight edge, an arc of up to a half
// turn its bow, and every point of a longer one lies within its diameter of its start.
double edge_strays(const t_edge_geometry& g) {
    if (!g.arc) return 0.0;
    return std::fabs(g.sweep) <= k_pi ? arc_bow(g).bow : 2.0 * g.radius;
}

// The box of an edge, an arc's as its chord's widened by how far it strays all round: a bound
// for the check's runs, which takes no angle.
t_box loose_edge_box(const t_edge_geometry& g, double strays) {
    return {std::min(g.a.x, g.b.x) - strays, std::min(g.a.y, g.b.y) - strays, std::max(g.a.x, g.b.x) + strays,
            std::max(g.a.y, g.b.y) + strays};
}

// What the check below asks of an edge, worked out once for each pair of runs it measures edge
// by edge: its loose box, how far it strays and, of an arc it measures by its ends (at most
// k_measured_arc_sweep), the way from its centre to its bulge and how far it rises that way.
struct t_edge_look {
    t_box box;
    double strays = 0.0;
    bool by_ends = false;
    t_point towards;     // from the centre toward the bulge
    t_point rise;        // the bow along `towards`
};

t_edge_look look_at(const t_edge_geometry& g) {
    t_edge_look look;
    if (g.arc && std::fabs(g.sweep) <= k_pi) {
        const t_arc_bow bow = arc_bow(g);
        look.strays = bow.bow;
        if (std::fabs(g.sweep) <= k_measured_arc_sweep) {
            const double length = std::sqrt(bow.towards.x * bow.towards.x + bow.towards.y * bow.towards.y);
            look.by_ends = length > 0.0;
            look.towards = bow.towards;
            if (look.by_ends) look.rise = {bow.towards.x * bow.bow / length, bow.towards.y * bow.bow / length};
        }
    } else if (g.arc) {
        look.strays = 2.0 * g.radius;
    }
    look.box = loose_edge_box(g, look.strays);
    return look;
}

// Whether every point of the edge w lies behind the arc e's centre, seen from its bulge (no
// farther toward it than the centre): of such a point no direction from the centre lies in the
// arc's sweep, so its nearest point of the arc is an end. An arc w lies within the strip its
// chord bounds on its bulging side, as high as it bows.
bool behind_centre(const t_edge_geometry& e, const t_edge_look& le, const t_edge_geometry& w, const t_edge_look& lw) {
    const auto ahead = [&](const t_point& p) {
        return (p.x - e.centre.x) * le.towards.x + (p.y - e.centre.y) * le.towards.y;
    };
    double farthest = std::max(ahead(w.a), ahead(w.b));
    if (w.arc) {
        if (!lw.by_ends) return false;
        farthest += std::max(0.0, lw.rise.x * le.towards.x + lw.rise.y * le.towards.y);
    }
    return farthest <= 0.0;
}

// Whether the point p keeps `least` from the edge f: an arc's ends alone where p lies behind
// its centre (behind_centre), else the distance to the edge.
bool point_keeps_apart(const t_point& p, const t_edge_geometry& f, const t_edge_look& lf, double least) {
    if (!f.arc) return segment_gap_squared(f.a, f.b, p) >= least * least;
    if (lf.by_ends && (p.x - f.centre.x) * lf.towards.x + (p.y - f.centre.y) * lf.towards.y <= 0.0) {
        const double ax = p.x - f.a.x, ay = p.y - f.a.y, bx = p.x - f.b.x, by = p.y - f.b.y;
        return std::min(ax * ax + ay * ay, bx * bx + by * by) >= least * least;
    }
    return distance_to_edge(f, p) >= least;
}

// A bound below the distance of the edges e and w by the circles of their arcs: no point of a
// circle lies nearer to a point than that point's distance from the centre less the radius, or
// the radius less it; less the rounding of the radii and the centres' distance.
double circle_bound(const t_edge_geometry& e, const t_edge_geometry& w) {
    if (e.arc && w.arc) {
        const double between = point_distance(e.centre, w.centre);
        const double bound =
            std::max({between - e.radius - w.radius, w.radius - e.radius - between, e.radius - w.radius - between});
        return bound - 1e-14 * (between + e.radius + w.radius);
    }
    const t_edge_geometry& round = e.arc ? e : w;
    const t_edge_geometry& line = e.arc ? w : e;
    const double nearest = distance_to_segment(line.a, line.b, round.centre);
    const double farthest = std::max(point_distance(line.a, round.centre), point_distance(line.b, round.centre));
    return std::max(nearest - round.radius, round.radius - farthest) - 1e-14 * (farthest + round.radius);
}

// Whether the segments a -> b and p -> q keep `apart` from each other. Most pairs answer at
// once: one segment wholly that far to one side of the other's line, or two ends nearer than
// that (the segments come no farther apart than any two of their ends).
bool segments_apart(const t_point& a, const t_point& b, const t_point& p, const t_point& q, double apart) {
    const auto beside = [apart](const t_point& u, const t_point& v, const t_point& s, const t_point& t) {
        const double ux = v.x - u.x, uy = v.y - u.y;
        const double reach = apart * std::sqrt(ux * ux + uy * uy);
        const double ss = ux * (s.y - u.y) - uy * (s.x - u.x), st = ux * (t.y - u.y) - uy * (t.x - u.x);
        return reach > 0.0 && ((ss >= reach && st >= reach) || (ss <= -reach && st <= -reach));
    };
    if (beside(a, b, p, q) || beside(p, q, a, b)) return true;
    const double apart_squared = apart * apart;
    const auto squared = [](const t_point& u, const t_point& v) {
        return (u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y);
    };
    if (std::min(std::min(squared(a, p), squared(a, q)), std::min(squared(b, p), squared(b, q))) < apart_squared)
        return false;
    return segments_gap_squared(a, b, p, q) >= apart_squared;
}

// The square of the least distance between two boxes (0 where they overlap).
double box_gap_squared(const t_box& a, const t_box& b) {
    const double dx = std::max({0.0, a.min_x - b.max_x, b.min_x - a.max_x});
    const double dy = std::max({0.0, a.min_y - b.max_y, b.min_y - a.max_y});
    return dx * dx + dy * dy;
}

// Whether all of a run whose chord runs from wa to wb and which strays `strays` from it lies on
// the side of the arc e's chord line that e's centre lies on. Of an arc of up to a half turn,
// the arc and its chord bound a convex piece of its disc, and of that piece the point nearest to
// a point on the centre's side lies on the chord (elsewhere the way out of the piece leads along
// a radius, away from that side): there the arc comes no nearer than its chord.
bool faces_away(const t_edge_geometry& e, const t_edge_look& le, const t_point& wa, const t_point& wb, double strays) {
    if (!le.by_ends) return false;
    const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
    const auto side = [&](const t_point& p) { return dx * (p.y - e.a.y) - dy * (p.x - e.a.x); };
    const double centre = side(e.centre) > 0.0 ? 1.0 : -1.0;
    return std::min(centre * side(wa), centre * side(wb)) >= strays * std::sqrt(dx * dx + dy * dy);
}

// Whether the part's edge e and the grown edge w keep `least` apart, by their boxes first; two
// straight edges by their exact distance. Where an arc and the other edge face away from each
// other (all of the other edge behind the arc's centre), the arc's nearest points to it are its
// ends, and the distance is that of the ends from the other edge: so it is for the growth's
// corner arcs and the part's edges they face, and for the part's inward arcs and their growth.
// Other pairs with an arc by bounds below their distance (their chords' less what the arcs
// stray, the arcs' circles: a concentric growth), and only then by their exact distance.
bool edges_keep_apart(const t_edge_geometry& e, const t_edge_look& le, const t_edge_geometry& w,
                      const t_edge_look& lw, double least) {
    const double least_squared = least * least;
    if (box_gap_squared(le.box, lw.box) >= least_squared) return true;
    if (!e.arc && !w.arc) return segments_apart(e.a, e.b, w.a, w.b, least);
    if (le.by_ends && behind_centre(e, le, w, lw))
        return point_keeps_apart(e.a, w, lw, least) && point_keeps_apart(e.b, w, lw, least);
    if (lw.by_ends && behind_centre(w, lw, e, le))
        return point_keeps_apart(w.a, e, le, least) && point_keeps_apart(w.b, e, le, least);
    if (segments_apart(e.a, e.b, w.a, w.b, least + le.strays + lw.strays)) return true;
    if (circle_bound(e, w) >= least) return true;
    return distance_between_edges(e, w) >= least;
}

// The frame of a run's chord from a to b: its unit direction and the unit normal to its left.
// A chord of no length (a run that closes on itself) takes the axes: its sides are then bounded
// by how far the run strays.
struct t_chord_frame {
    t_point along{1.0, 0.0};
    t_point normal{0.0, 1.0};
    bool has_length = false;

    t_chord_frame(const t_point& a, const t_point& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.0)) return;
        along = {dx / length, dy / length};
        normal = {-along.y, along.x};
        has_length = true;
    }
};

// A binary tree over an outline's edges in their order (a node holds a run of them, a leaf a
// few), each node with the box of its run, how far the run strays from its chord (the run's
// first point to its last, read off the edges) and how far it reaches to either side of the
// chord's line: neighbouring edges of an outline lie near one another, so a run is about as
// narrow as its curve bows, and two outlines are compared a run against a run. The chord tells
// more than the box where the outline runs aslant: two runs along the two sides of a gap of
// width d have boxes nearer than d by their own size, while their chords keep the gap less what
// the runs stray. The sides tell more than the strays where a run bows away from the other: the
// part's inward arcs and notches reach into the part, not toward its growth. The tree keeps no
// copy of the edges (the caller's, which must outlive it) and a leaf holds several, so that it
// costs a small share of the edges' own memory.
class t_edge_run_tree {
public:
    struct t_node {
        t_box box;
        double strays = 0.0;           // no point of the run lies farther from the chord
        double to_left = 0.0;          // nor farther to the left of its line,
        double to_right = 0.0;         // nor farther to the right
        uint32_t first = 0, last = 0;  // the edges [first, last)
        uint32_t left = 0;             // children at left and left + 1; 0 for a leaf
        bool arcs = false;             // whether the run holds an arc
    };

    explicit t_edge_run_tree(const std::vector<t_edge_geometry>& edges) {
        if (edges.empty()) return;
        nodes_.reserve(2 * (edges.size() / k_leaf_edges + 1));
        nodes_.push_back({});
        build(edges, 0, 0, static_cast<uint32_t>(edges.size()));
    }

    const t_node& node(uint32_t k) const { return nodes_[k]; }
    size_t node_count() const { return nodes_.size(); }

    // The edges a leaf holds at most: each pair of leaves within reach is measured edge by edge.
    static constexpr uint32_t k_leaf_edges = 8;

private:
    static t_box joined(const t_box& l, const t_box& r) {
        return {std::min(l.min_x, r.min_x), std::min(l.min_y, r.min_y), std::max(l.max_x, r.max_x),
                std::max(l.max_y, r.max_y)};
    }

    // Widened by a share for the rounding of the sums that bound them.
    static double rounded_up(double bound) { return bound * (1.0 + 1e-9); }

    void build(const std::vector<t_edge_geometry>& edges, uint32_t k, uint32_t first, uint32_t last) {
        nodes_[k].first = first;
        nodes_[k].last = last;
        const t_point& a = edges[first].a;
        const t_point& b = edges[last - 1].b;
        const t_chord_frame frame(a, b);
        const auto side = [&](const t_point& p) { return (p.x - a.x) * frame.normal.x + (p.y - a.y) * frame.normal.y; };
        double strays = 0.0, to_left = 0.0, to_right = 0.0;
        // The distance from a segment is convex along a chord: greatest at one of its ends, and
        // an edge or a run strays no farther than its own bound from its chord.
        if (last - first <= k_leaf_edges) {
            t_box box = loose_edge_box(edges[first], edge_strays(edges[first]));
            for (uint32_t i = first; i < last; ++i) {
                const t_edge_geometry& g = edges[i];
                const double bow = edge_strays(g);
                if (i != first) box = joined(box, loose_edge_box(g, bow));
                const double off = std::max(distance_to_segment(a, b, g.a), distance_to_segment(a, b, g.b));
                strays = std::max(strays, off + bow);
                double low = std::min(side(g.a), side(g.b)), high = std::max(side(g.a), side(g.b));
                if (g.arc && std::fabs(g.sweep) <= k_measured_arc_sweep) {
                    // The arc lies within the strip its chord bounds on its bulging side.
                    const t_point towards = arc_bow(g).towards;
                    const double length = std::sqrt(towards.x * towards.x + towards.y * towards.y);
                    const double rise = bow * (towards.x * frame.normal.x + towards.y * frame.normal.y) / length;
                    low += std::min(0.0, rise);
                    high += std::max(0.0, rise);
                } else if (g.arc && std::fabs(g.sweep) <= k_pi) {
                    low -= bow;
                    high += bow;
                } else if (g.arc) {
                    low = std::min(low, side(g.centre) - g.radius);
                    high = std::max(high, side(g.centre) + g.radius);
                }
                to_left = std::max(to_left, high);
                to_right = std::max(to_right, -low);
            }
            t_node& n = nodes_[k];
            n.box = box;
            n.arcs = std::any_of(edges.begin() + first, edges.begin() + last,
                                 [](const t_edge_geometry& g) { return g.arc; });
            n.strays = rounded_up(strays);
            n.to_left = frame.has_length ? rounded_up(to_left) : n.strays;
            n.to_right = frame.has_length ? rounded_up(to_right) : n.strays;
            return;
        }
        const uint32_t left = static_cast<uint32_t>(nodes_.size());
        nodes_[k].left = left;
        nodes_.push_back({});
        nodes_.push_back({});
        const uint32_t middle = first + (last - first) / 2;
        build(edges, left, first, middle);
        build(edges, left + 1, middle, last);
        const t_node& l = nodes_[left];
        const t_node& r = nodes_[left + 1];
        for (const t_node* c : {&l, &r}) {
            const t_point& ca = edges[c->first].a;
            const t_point& cb = edges[c->last - 1].b;
            const double off = std::max(distance_to_segment(a, b, ca), distance_to_segment(a, b, cb));
            strays = std::max(strays, off + c->strays);
            // A point of the child lies off its chord by o, within its strays and its sides:
            // across this chord's line o reaches no farther than its part across the child's
            // line, weighed by how the two normals meet, and its part along the child's chord.
            const t_chord_frame child(ca, cb);
            const double across = child.normal.x * frame.normal.x + child.normal.y * frame.normal.y;
            const double along = std::fabs(child.along.x * frame.normal.x + child.along.y * frame.normal.y);
            const double up = std::max(across * c->to_left, -across * c->to_right) + along * c->strays;
            const double down = std::max(-across * c->to_left, across * c->to_right) + along * c->strays;
            to_left = std::max(to_left, std::max(side(ca), side(cb)) + up);
            to_right = std::max(to_right, -std::min(side(ca), side(cb)) + down);
        }
        t_node& n = nodes_[k];
        n.box = joined(l.box, r.box);
        n.arcs = l.arcs || r.arcs;
        n.strays = rounded_up(strays);
        n.to_left = frame.has_length ? rounded_up(std::max(0.0, to_left)) : n.strays;
        n.to_right = frame.has_length ? rounded_up(std::max(0.0, to_right)) : n.strays;
    }

    std::vector<t_node> nodes_;
};

// The share of what a run strays that the side a run faces must reach less far than for its
// sides to be asked (below): where both are about alike, the chords' test has told what they
// could.
constexpr double k_telling_reach = 0.5;

// Whether the run w keeps `least` from the run e by e's sides: where all of w lies beyond the
// side of e's chord line it faces (its chord's ends, and what it strays), no point of e is nearer
// to a point of w than the chord moved out to that side and lengthened at both ends by what e
// strays (the run lies within that reach across its line and within its strays along it).
bool sides_keep_apart(const t_edge_run_tree::t_node& e, const t_point& ea, const t_point& eb,
                      const t_edge_run_tree::t_node& w, const t_point& wa, const t_point& wb, double least) {
    const double telling = k_telling_reach * e.strays;
    if (!(e.to_right < telling || e.to_left < telling)) return false;
    const t_chord_frame frame(ea, eb);
    if (!frame.has_length) return false;
    const auto side = [&](const t_point& p) { return (p.x - ea.x) * frame.normal.x + (p.y - ea.y) * frame.normal.y; };
    const double sa = side(wa), sb = side(wb);
    // Only a side that reaches much less far than the run strays tells more than its strays.
    double out = 0.0;
    if (std::max(sa, sb) + w.strays <= -e.to_right && e.to_right < telling)
        out = -e.to_right;
    else if (std::min(sa, sb) - w.strays >= e.to_left && e.to_left < telling)
        out = e.to_left;
    else
        return false;
    // Across the line alone, the runs keep apart by the sides' gap; along it, by the chords'.
    const double apart = least + w.strays;
    if (std::min(std::fabs(sa - out), std::fabs(sb - out)) >= apart) return true;
    const t_point across{out * frame.normal.x, out * frame.normal.y};
    const t_point along{e.strays * frame.along.x, e.strays * frame.along.y};
    const t_point from{ea.x + across.x - along.x, ea.y + across.y - along.y};
    const t_point to{eb.x + across.x + along.x, eb.y + across.y + along.y};
    return segments_apart(from, to, wa, wb, apart);
}

// The pairs of edges the check below measures between polls of the stop.
constexpr size_t k_pairs_per_poll = size_t{1} << 16;

// Measures the runs of `edges` (over `edge_tree`) against the runs of `walls` (over
// `wall_tree`): every pair of an edge and a wall at least `least` plus the edge's `reach`
// apart. An edge that comes nearer goes to `refused` and is measured no further; with
// `first_refusal` the measure ends at the first. `reach` is empty for none, else one a
// node's largest, then one an edge's (node_count() + edge). Runs of edges are measured
// against runs, so outlines of n edges cost about n log n and the pairs of edges that lie
// within the distance; the poll is asked now and then. False only when the poll stops it.
bool measure_runs(const t_edge_run_tree& edge_tree, const std::vector<t_edge_geometry>& edges,
                  const std::vector<double>& reach, const t_edge_run_tree& wall_tree,
                  const std::vector<t_edge_geometry>& walls, double least, bool first_refusal,
                  std::vector<uint8_t>& refused, const t_offset_poll& poll) {
    const size_t nodes = edge_tree.node_count();
    const auto reach_of_node = [&](uint32_t k) { return reach.empty() ? 0.0 : reach[k]; };
    const auto reach_of_edge = [&](uint32_t a) { return reach.empty() ? 0.0 : reach[nodes + a]; };
    std::vector<std::pair<uint32_t, uint32_t>> pending{{0, 0}};
    size_t measured = 0;
    while (!pending.empty()) {
        const auto [k, j] = pending.back();
        pending.pop_back();
        const t_edge_run_tree::t_node& e = edge_tree.node(k);
        const t_edge_run_tree::t_node& w = wall_tree.node(j);
        const double apart = least + reach_of_node(k);
        if (box_gap_squared(e.box, w.box) >= apart * apart) continue;
        // The runs keep apart by their chords' distance less what they stray (a straight
        // edge strays nothing: two of them, the exact distance).
        const t_point& ea = edges[e.first].a;
        const t_point& eb = edges[e.last - 1].b;
        const t_point& wa = walls[w.first].a;
        const t_point& wb = walls[w.last - 1].b;
        if (segments_apart(ea, eb, wa, wb, apart + e.strays + w.strays)) continue;
        if ((e.arcs && sides_keep_apart(e, ea, eb, w, wa, wb, apart)) ||
            (w.arcs && sides_keep_apart(w, wa, wb, e, ea, eb, apart)))
            continue;
        if (e.left == 0 && w.left == 0) {
            // The walls' looks are worked out when an edge first needs them.
            std::array<t_edge_look, t_edge_run_tree::k_leaf_edges> wall_looks;
            bool walls_looked = false;
            for (uint32_t a = e.first; a < e.last; ++a) {
                if (refused[a]) continue;
                const double edge_apart = least + reach_of_edge(a);
                // An edge whose chord keeps from the other run's chord what both stray keeps
                // from all of that run; an arc none where that run lies on its centre's side.
                const t_edge_look look = look_at(edges[a]);
                const double strays = faces_away(edges[a], look, wa, wb, w.strays) ? 0.0 : look.strays;
                if (segments_apart(edges[a].a, edges[a].b, wa, wb, edge_apart + strays + w.strays)) continue;
                if (!walls_looked) {
                    for (uint32_t b = w.first; b < w.last; ++b) wall_looks[b - w.first] = look_at(walls[b]);
                    walls_looked = true;
                }
                for (uint32_t b = w.first; b < w.last; ++b) {
                    if (++measured % k_pairs_per_poll == 0 && poll.stopped()) return false;
                    if (edges_keep_apart(edges[a], look, walls[b], wall_looks[b - w.first], edge_apart)) continue;
                    refused[a] = 1;
                    if (first_refusal) return true;
                    break;
                }
            }
            continue;
        }
        // Both runs are split, or the one that is not a leaf.
        if (e.left != 0 && w.left != 0) {
            for (const uint32_t a : {e.left, e.left + 1})
                for (const uint32_t b : {w.left, w.left + 1}) pending.emplace_back(a, b);
        } else if (e.left != 0) {
            pending.emplace_back(e.left, j);
            pending.emplace_back(e.left + 1, j);
        } else {
            pending.emplace_back(k, w.left);
            pending.emplace_back(k, w.left + 1);
        }
    }
    return true;
}

// A part as the check below measures it, made once for a growth and the farther walks after
// it: its edges as cut, and the cleaned-up outline the walk grows, as drawn, with the tree over
// it. Each edge of the part stands with the outline's edge whose stretch it lies on (the
// clean-up keeps a subset of the part's vertices, in their order), and each outline edge
// with how far the part's edges of its stretch reach from it: no point of the part lies
// farther than that from its outline edge. The cleaned outline has fewer edges than the part
// where the part was drawn as a dense polyline, and the grown outline is measured against it.
class t_measured_part {
    // The cleaned outline as drawn; none where the clean-up left the part as it was. Made
    // before the tree over it.
    std::vector<t_edge_geometry> outline_;

public:
    std::vector<t_edge_geometry> edges;
    t_edge_run_tree tree;  // over the outline
    std::vector<double> reach;  // per node of the tree, then per outline edge; none where the outline is the part
    std::vector<uint32_t> stretch_start;  // the first part edge of each outline edge's stretch

    t_measured_part(const t_polygon& part, const t_polygon& cleaned)
        : outline_(worth_its_own(part, cleaned) ? edges_of_length(cleaned) : std::vector<t_edge_geometry>{}),
          edges(edges_of_length(part)),
          tree(outline()) {
        if (outline_.empty()) return;
        const size_t m = outline_.size(), n = edges.size();
        if (n == 0) return;
        // The part edge that starts where the outline's first edge starts.
        size_t f = 0, j = 0;
        while (f < n && !same_point(edges[f].a, outline_[0].a)) ++f;
        if (f == n) return;
        stretch_start.assign(m, UINT32_MAX);
        std::vector<double> edge_reach(m, 0.0);
        for (size_t t = 0; t < n; ++t) {
            const size_t i = (f + t) % n;
            const size_t after = (j + 1) % m;
            if (t > 0 && stretch_start[after] == UINT32_MAX && same_point(edges[i].a, outline_[after].a)) j = after;
            if (stretch_start[j] == UINT32_MAX) stretch_start[j] = static_cast<uint32_t>(i);
            edge_reach[j] = std::max(edge_reach[j], reach_from(edges[i], outline_[j]));
        }
        const size_t nodes = tree.node_count();
        reach.assign(nodes + m, 0.0);
        for (size_t k = 0; k < m; ++k) reach[nodes + k] = edge_reach[k] * (1.0 + 1e-9);
        // A node's children come after it.
        for (size_t k = nodes; k-- > 0;) {
            const t_edge_run_tree::t_node& node = tree.node(static_cast<uint32_t>(k));
            double most = 0.0;
            if (node.left != 0) {
                most = std::max(reach[node.left], reach[node.left + 1]);
            } else {
                for (uint32_t a = node.first; a < node.last; ++a) most = std::max(most, reach[nodes + a]);
            }
            reach[k] = most;
        }
    }
    t_measured_part(const t_measured_part&) = delete;
    t_measured_part& operator=(const t_measured_part&) = delete;

    // The cleaned outline as drawn: the part's own edges where the clean-up left it as it was.
    const std::vector<t_edge_geometry>& outline() const { return outline_.empty() ? edges : outline_; }
    bool outline_is_part() const { return outline_.empty(); }
    // Whether each part edge was told its outline edge: else every edge of the part is measured.
    bool stretched() const { return !stretch_start.empty(); }

private:
    static std::vector<t_edge_geometry> edges_of_length(const t_polygon& p) {
        std::vector<t_edge_geometry> out;
        drawn_edges_of_length(p, out);
        return out;
    }
    static bool same_point(const t_point& a, const t_point& b) { return a.x == b.x && a.y == b.y; }
    // Whether the cleaned outline q is measured in the part p's stead: where the clean-up
    // dropped a good share of the vertices (an outline drawn as a dense polyline), else the
    // outline's own edges and the reach of the part's cost more than the edges they save.
    static bool worth_its_own(const t_polygon& p, const t_polygon& q) {
        return 10 * q.vertices.size() <= 9 * p.vertices.size();
    }
    // How far the part's edge g reaches from the outline edge o: none where it is o; from a
    // straight o as far as its farther end (the distance from a segment is convex along a
    // segment), and an arc as far as what it strays from its chord more; from an arc o that it
    // is not, without bound (the part's arcs stay arcs in the outline).
    static double reach_from(const t_edge_geometry& g, const t_edge_geometry& o) {
        if (g.arc == o.arc && same_point(g.a, o.a) && same_point(g.b, o.b) &&
            (!g.arc || (same_point(g.centre, o.centre) && g.radius == o.radius && g.sweep == o.sweep)))
            return 0.0;
        if (o.arc) return INFINITY;
        return std::max(distance_to_segment(o.a, o.b, g.a), distance_to_segment(o.a, o.b, g.b)) + edge_strays(g);
    }
};

// Whether `grown` keeps the whole of `part` at the distance d less tol: every edge of the part,
// as the program cuts it (drawn_edges_of: an arc that misses its end vertex ends on its circle
// and goes on straight), no nearer than that to any edge of the grown outline, and the part
// inside it. Edges that keep apart cannot cross, so the part's outline lies wholly inside or
// wholly outside, and one vertex tells which. The walk takes a crossing within its tolerance,
// and where two grown edges of a part run the other way along one line within a rounding
// (a channel exactly twice the distance wide, its walls turned off the axes) or two corner arcs
// and the grown edges between them meet at one point (a flat zig-zag), it may turn the wrong
// way and close round a piece of the part (a tab left outside), go below the corner arcs, or
// run one of them round a full turn through the part; the box check sees none of it.
//
// The grown outline is measured against the cleaned outline the walk grew first: no point of
// a part's edge lies nearer to a grown edge than its outline edge does less the part edge's
// reach from it, so an outline edge that keeps the distance less the tolerance plus its
// stretch's reach keeps its stretch there. Only the part's edges of the stretches whose outline
// edge comes nearer are measured themselves, and those decide. False also when the poll stops
// the growth.
bool keeps_part_at(const t_polygon& grown, const t_measured_part& part, double d, double tol,
                   const t_offset_poll& poll) {
    std::vector<t_edge_geometry> walls;
    drawn_edges_of_length(grown, walls);
    const std::vector<t_edge_geometry>& edges = part.edges;
    if (walls.empty() || edges.empty()) return false;
    const t_edge_run_tree wall_tree(walls);
    // The least distance the check takes, less the rounding of a distance measured at the
    // outlines' coordinates.
    const t_box& all = wall_tree.node(0).box;
    const double size =
        std::max({1.0, std::fabs(all.min_x), std::fabs(all.min_y), std::fabs(all.max_x), std::fabs(all.max_y)});
    const double least = d - tol - 1e-12 * size;
    if (least > 0.0) {
        // The part's edges measured themselves: none where the outline is the part (the first
        // that comes too near decides), every one where the stretches are not told, else those
        // of the stretches whose outline edge comes too near.
        std::vector<t_edge_geometry> measured_edges;
        bool every_edge = !part.outline_is_part() && !part.stretched();
        if (!every_edge) {
            const std::vector<t_edge_geometry>& outline = part.outline();
            std::vector<uint8_t> refused(outline.size(), 0);
            if (!measure_runs(part.tree, outline, part.reach, wall_tree, walls, least, part.outline_is_part(), refused,
                              poll))
                return false;
            if (part.outline_is_part() && std::find(refused.begin(), refused.end(), 1) != refused.end()) return false;
            const size_t m = part.outline_is_part() ? 0 : outline.size(), n = edges.size();
            for (size_t k = 0; k < m; ++k) {
                if (!refused[k]) continue;
                const uint32_t from = part.stretch_start[k];
                const uint32_t to = part.stretch_start[(k + 1) % m];
                if (from == UINT32_MAX || to == UINT32_MAX) {
                    every_edge = true;
                    break;
                }
                for (size_t i = from;; i = (i + 1) % n) {
                    measured_edges.push_back(edges[i]);
                    if ((i + 1) % n == to) break;
                }
            }
        }
        const std::vector<t_edge_geometry>& measured = every_edge ? edges : measured_edges;
        if (!measured.empty()) {
            const t_edge_run_tree edge_tree(measured);
            std::vector<uint8_t> refused(measured.size(), 0);
            if (!measure_runs(edge_tree, measured, {}, wall_tree, walls, least, true, refused, poll)) return false;
            if (std::find(refused.begin(), refused.end(), 1) != refused.end()) return false;
        }
    }
    // The part's first point inside the grown outline (even-odd, as point_in_outline counts).
    const t_point& p = edges.front().a;
    int crossings = 0;
    for (const t_edge_geometry& w : walls)
        if (edge_may_cross_ray(w, p)) crossings += edge_ray_crossings(w, p);
    return crossings % 2 == 1;
}

// The walk's growth of the cleaned-up outline q by d: false when the walk does not close or
// its outline falls short of the grown box of q.
bool walk_growth(const t_polygon& q, double d, double tol, double c, bool counterclockwise, t_polygon& raw_outline,
                 const t_offset_poll& poll, t_polygon& result) {
    build_raw_outline(q, d, tol, c, counterclockwise, raw_outline);
    // The walk leaves out what lies inside the grown region only for the counter-clockwise
    // outline it is meant for: of another, the region the raw offset encloses is not that one.
    std::vector<t_point> corners;
    if (polygon_area(q) > 0.0) {
        corners.reserve(q.vertices.size());
        for (const t_vertex& v : q.vertices) corners.push_back(v.point());
    }
    if (!walk_outer_boundary(raw_outline, corners, d, tol, result, poll)) return false;
    remove_degenerate_edges_keeping_bows(result, tol, c, k_walked_share * tol, true);
    result.update_bounding_box();
    if (result.count() < 1 || 2.0 * d + q.width - tol > result.width || 2.0 * d + q.height - tol > result.height)
        return false;
    const size_t n = result.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        t_arc& e = result.edges[i];
        if (!e.is_arc) continue;
        e.start = result.vertices[i].point();
        e.end = result.vertices[(i + 1) % n].point();
    }
    result.update_bounding_box();
    return true;
}

// How much farther out the walks after a first one that failed (left a piece of the part out,
// did not close, or fell short of the grown box) grow it: first four tolerances, then sixteen
// times as far each time, up to a hundredth of the distance. Grown edges of a part that run
// the other way along one line within a rounding then overlap by several tolerances; where a
// corner arc, the next one and the grown edges between them meet at one point (a zig-zag whose
// teeth's slope times the distance is their spacing), growing farther moves the grown edges
// along by the added distance times the slope, and a flat zig-zag needs more than a few
// tolerances for the walk's tests to tell them apart.
constexpr double k_first_farther_walk = 4.0;
constexpr double k_next_farther_walk = 16.0;
constexpr double k_farthest_walk_share = 0.01;

// build_offset_outline's work; `route` tells which outline stands: the walk's at the distance,
// the walk's a few tolerances farther out, or the grown bounding rectangle.
t_polygon grow_outline(const t_polygon& polygon, double d, double tol, double c, t_polygon& raw_outline,
                       const t_offset_poll& poll, t_growth_route& route) {
    route = t_growth_route::walked;
    t_polygon q = polygon;
    // Which side of the outline its inside lies on, for the clean-ups' share toward it.
    const bool counterclockwise = polygon_area(polygon) >= 0.0;
    remove_degenerate_edges_keeping_bows(q, tol, c, k_part_share * tol, counterclockwise);
    q.update_bounding_box();

    t_polygon result;
    const t_measured_part part(polygon, q);
    if (walk_growth(q, d, tol, c, counterclockwise, raw_outline, poll, result)) {
        // Of an outline whose edges meet elsewhere than where one runs into the next (it crosses
        // itself, or a spike or an arc's tail runs back over an edge), the walk's growth must
        // keep every edge of it at the distance, else the grown box stands in; an outline whose
        // edges do not meet is grown as before. The covered area leaves the answer in the
        // outline's note (crossings_note): taken from the note the part's outline keeps, which
        // its turned copies carry, and swept only when there is none.
        outline_covered_area(polygon);
        const bool edges_meet = polygon.crossings_note.state >= 0 && polygon.crossings_note.state % 2 == 1;
        if (edges_meet && !keeps_outline_at(result, q, d, tol)) {
            route = t_growth_route::grown_box;
            return bounding_rectangle(q, d);
        }
        // Whatever the outline, the walk's growth stands only where it keeps the whole part at
        // the distance less the tolerance.
        if (keeps_part_at(result, part, d, tol, poll)) return result;
    }
    // A walk that left a piece of the part out, or that did not close or fell short of the
    // grown box (where grown edges run the other way along one line, the walk may stop on
    // either), goes again a few tolerances farther out, each walk judged by whether it keeps
    // the whole part; where none does (an outline that crosses itself), the grown box stands in.
    for (double farther = k_first_farther_walk * tol; farther <= k_farthest_walk_share * d;
         farther *= k_next_farther_walk) {
        if (poll.asked() || poll.stopped()) break;
        if (walk_growth(q, d + farther, tol, c, counterclockwise, raw_outline, poll, result) &&
            keeps_part_at(result, part, d, tol, poll)) {
            route = t_growth_route::walked_farther;
            return result;
        }
    }
    route = t_growth_route::grown_box;
    return bounding_rectangle(q, d);
}

}  // namespace

t_polygon build_offset_outline(const t_polygon& polygon, double d, double precision, double c,
                               t_polygon& raw_outline, const t_offset_poll& poll) {
    t_growth_route route = t_growth_route::walked;
    return grow_outline(polygon, d, growth_tolerance(precision), c, raw_outline, poll, route);
}

t_growth_route offset_polygon(t_polygon& polygon, double distance, double precision, double second_tol,
                              const t_offset_poll& poll) {
    const double tol = growth_tolerance(precision);
    if (std::fabs(distance) <= tol || distance < 0.0) return t_growth_route::walked;
    if (polygon.count() < 1) return t_growth_route::walked;
    t_polygon raw;
    t_growth_route route = t_growth_route::walked;
    const t_polygon result = grow_outline(polygon, distance, tol, second_tol, raw, poll, route);
    polygon.vertices = result.vertices;
    polygon.edges = result.edges;
    for (t_arc& e : polygon.edges) {
        if (e.is_arc) e.sweep_angle = sweep_from_angles(e);
    }
    return route;
}
