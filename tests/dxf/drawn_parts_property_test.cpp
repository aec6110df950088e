// Generated drawings split into parts three ways that must agree: the DXF import's sorting, the
// shape editor's OK over the loaded contours (build_containment_matrix, build_part_from_contours),
// and an independent even-odd classification of the contours, their arcs finely flattened, by
// Boost.Geometry. The drawings hold outlines whose edges arc outward (bulges) and inward (bays),
// contours in the bulges and bays, windows (some drawn as two half arcs) with islands, islands
// with holes, and contours drawn twice, some the other way round, some in another form (a circle
// as two to four arcs, arcs as a circle, a side split by an extra vertex): a copy counts once.
// Widened, they also hold bays and slot windows whose round ends are cut in two arcs at their extreme,
// with squares level with it, and islands inscribed in round windows, their vertices written
// with six decimals (on the circle to 1e-6).
// Drawings whose every coordinate is written with six decimals (nuts in plates' holes with the
// circle inscribed in each hexagon, holes drawn twice in two forms, islands inscribed in their
// windows) are judged by the area their parts cover: no two parts cover one area, and together
// they cover what was drawn.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/contour_set.h"
#include "dxf/dxf_import.h"
#include "tests/dxf/dxf_test_support.h"

namespace bg = boost::geometry;

namespace {

using t_bpoint = bg::model::d2::point_xy<double>;
using t_bpolygon = bg::model::polygon<t_bpoint>;

constexpr double k_pi = 3.141592653589793;

// One generated contour: a closed polyline (vertices with the bulge of the edge they start) or
// a circle.
struct t_contour_spec {
    bool circle = false;
    double cx = 0.0, cy = 0.0, r = 0.0;
    std::vector<dxf_test::t_pv> points;
};

t_contour_spec circle_spec(double cx, double cy, double r) {
    t_contour_spec c;
    c.circle = true;
    c.cx = cx, c.cy = cy, c.r = r;
    return c;
}

// The same contour the other way round: the vertices reversed, each bulge moved to the vertex
// that now starts its edge and negated.
t_contour_spec reversed(const t_contour_spec& c) {
    t_contour_spec r = c;
    const size_t n = c.points.size();
    for (size_t i = 0; i < n; ++i) {
        r.points[i] = c.points[n - 1 - i];
        r.points[i].bulge = -c.points[(2 * n - 2 - i) % n].bulge;
    }
    return r;
}

// The contour drawn again in another form. A circle as 2 to 4 arcs from any angle, either way
// round; arcs on one circle (the window of two half arcs) as a circle; a polyline with one edge
// split at its middle, an arc into two arcs of the same circle.
t_contour_spec in_another_form(const t_contour_spec& c, std::mt19937& rng) {
    if (c.circle) {
        std::uniform_int_distribution<int> arcs(2, 4), way(0, 1);
        std::uniform_real_distribution<double> first(0.0, 2.0 * k_pi);
        const int n = arcs(rng);
        const double from = first(rng), turn = way(rng) ? 1.0 : -1.0;
        t_contour_spec out;
        for (int k = 0; k < n; ++k) {
            const double a = from + turn * 2.0 * k_pi * k / n;
            out.points.push_back({c.cx + c.r * std::cos(a), c.cy + c.r * std::sin(a), turn * std::tan(k_pi / (2.0 * n))});
        }
        return out;
    }
    if (c.points.size() == 2 && c.points[0].bulge == 1.0 && c.points[1].bulge == 1.0)
        return circle_spec((c.points[0].x + c.points[1].x) / 2.0, (c.points[0].y + c.points[1].y) / 2.0,
                           std::fabs(c.points[1].x - c.points[0].x) / 2.0);
    t_contour_spec out = c;
    std::uniform_int_distribution<size_t> which(0, c.points.size() - 1);
    const size_t i = which(rng);
    const dxf_test::t_pv p = c.points[i], q = c.points[(i + 1) % c.points.size()];
    dxf_test::t_pv middle{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0};
    if (p.bulge != 0.0) {
        // The arc's middle lies the sagitta off the chord's middle, to the right of p -> q for a
        // counter-clockwise arc; each half turns through half the angle.
        const double chord = std::hypot(q.x - p.x, q.y - p.y);
        const double sagitta = p.bulge * chord / 2.0;
        middle.x += (q.y - p.y) / chord * sagitta;
        middle.y -= (q.x - p.x) / chord * sagitta;
        middle.bulge = std::tan(std::atan(p.bulge) / 2.0);
        out.points[i].bulge = middle.bulge;
    }
    out.points.insert(out.points.begin() + static_cast<std::ptrdiff_t>(i) + 1, middle);
    return out;
}

// The contour the import made, as a contour record to flatten: a circle, or its vertices with the bulge
// of each edge from the edge's centre and direction.
t_contour_spec spec_of(const t_shape& shape) {
    if (shape.circle) return circle_spec(shape.circle->centre_x, shape.circle->centre_y, shape.circle->radius);
    t_contour_spec c;
    const std::vector<t_vertex>& v = shape.polygon->vertices;
    for (size_t i = 0; i < v.size(); ++i) {
        const t_arc& e = shape.polygon->edges[i];
        const t_vertex& q = v[(i + 1) % v.size()];
        double bulge = 0.0;
        if (e.is_arc) {
            double turn = std::atan2(q.y - e.centre.y, q.x - e.centre.x) - std::atan2(v[i].y - e.centre.y, v[i].x - e.centre.x);
            while (turn <= 0.0) turn += 2.0 * k_pi;  // counter-clockwise, in (0, 2 pi]
            if (e.direction == 1) turn -= 2.0 * k_pi;  // clockwise, in (-2 pi, 0]
            bulge = std::tan(turn / 4.0);
        }
        c.points.push_back({v[i].x, v[i].y, bulge});
    }
    return c;
}

std::string dxf_of(const t_contour_spec& c) {
    return c.circle ? dxf_test::circle(c.cx, c.cy, c.r) : dxf_test::lwpolyline(c.points, 1);
}

// A contour's name for comparing parts: a circle by its centre and radius, a polyline by its
// vertex count and its lowest-leftmost vertex (the same for a copy drawn from another vertex or
// the other way round).
std::string key_of_points(const std::vector<t_bpoint>& vertices) {
    const auto least = std::min_element(vertices.begin(), vertices.end(), [](const t_bpoint& a, const t_bpoint& b) {
        return a.x() < b.x() - 1e-9 || (std::fabs(a.x() - b.x()) <= 1e-9 && a.y() < b.y());
    });
    std::ostringstream out;
    out.precision(10);
    out << "P" << vertices.size() << "(" << std::round(least->x() * 1e4) / 1e4 + 0.0 << ","
        << std::round(least->y() * 1e4) / 1e4 + 0.0 << ")";
    return out.str();
}

std::string key_of_circle(double cx, double cy, double r) {
    std::ostringstream out;
    out.precision(10);
    out << "C(" << std::round(cx * 1e4) / 1e4 + 0.0 << "," << std::round(cy * 1e4) / 1e4 + 0.0 << ","
        << std::round(r * 1e4) / 1e4 + 0.0 << ")";
    return out.str();
}

std::string key_of(const t_contour_spec& c) {
    if (c.circle) return key_of_circle(c.cx, c.cy, c.r);
    std::vector<t_bpoint> v;
    for (const dxf_test::t_pv& p : c.points) v.push_back({p.x, p.y});
    return key_of_points(v);
}

std::string key_of(const t_shape& shape) {
    if (shape.circle) return key_of_circle(shape.circle->centre_x, shape.circle->centre_y, shape.circle->radius);
    std::vector<t_bpoint> v;
    for (const t_vertex& p : shape.polygon->vertices) v.push_back({p.x, p.y});
    return key_of_points(v);
}

// A part as its outline's name and its holes' names, sorted; a drawing's parts sorted.
using t_parts = std::vector<std::string>;

std::string part_name(const std::string& outline, std::vector<std::string> holes) {
    std::sort(holes.begin(), holes.end());
    std::string name = outline + " [";
    for (const std::string& h : holes) name += " " + h;
    return name + " ]";
}

// ---- the judge: the contours flattened, classified even-odd by Boost.Geometry ----

// The region a contour bounds, its arcs flattened through the directions from their centre
// that are whole multiples of 0.5 degrees: a contour drawn twice, in one form or another, is
// flattened through the same points. A bulge b from p to q is the arc of included angle
// 4 atan(b), counter-clockwise for b > 0 (the DXF definition).
// A circle's polygon, and an arc's between its end vertices, is drawn round it, 1e-5 clear of
// it, so that a vertex on the circle as six decimals keep it (up to 7.1e-7 beyond) lies clearly
// within, whether the window is drawn as a circle or as arcs.
constexpr double k_flat_step = k_pi / 360;
constexpr double k_flat_clearance = 1e-5;

void append_arc_points(std::vector<t_bpoint>& ring, double cx, double cy, double radius, double from, double sweep) {
    const double to = from + sweep;
    const double r = (radius + k_flat_clearance) / std::cos(k_flat_step / 2);
    if (sweep > 0)
        for (double k = std::floor(from / k_flat_step) + 1; k * k_flat_step < to; ++k)
            ring.push_back({cx + r * std::cos(k * k_flat_step), cy + r * std::sin(k * k_flat_step)});
    else
        for (double k = std::ceil(from / k_flat_step) - 1; k * k_flat_step > to; --k)
            ring.push_back({cx + r * std::cos(k * k_flat_step), cy + r * std::sin(k * k_flat_step)});
}

// A contour's region: a circle's ring from `circle_ring`, a polyline's vertices with the points
// `arc_points` adds along each bulge's arc between them (about its centre, of its radius, from
// its start direction through its sweep).
template <class t_circle_ring, class t_arc_points>
t_bpolygon region_through(const t_contour_spec& c, t_circle_ring circle_ring, t_arc_points arc_points) {
    t_bpolygon region;
    auto& ring = region.outer();
    if (c.circle) {
        circle_ring(ring);
    } else {
        const size_t n = c.points.size();
        for (size_t i = 0; i < n; ++i) {
            const dxf_test::t_pv& p = c.points[i];
            const dxf_test::t_pv& q = c.points[(i + 1) % n];
            ring.push_back({p.x, p.y});
            if (p.bulge == 0.0) continue;
            const double chord = std::hypot(q.x - p.x, q.y - p.y);
            const double offset = chord * (1.0 - p.bulge * p.bulge) / (4.0 * p.bulge);
            const double cx = (p.x + q.x) / 2.0 - (q.y - p.y) / chord * offset;
            const double cy = (p.y + q.y) / 2.0 + (q.x - p.x) / chord * offset;
            arc_points(ring, cx, cy, std::hypot(p.x - cx, p.y - cy), std::atan2(p.y - cy, p.x - cx),
                       4.0 * std::atan(p.bulge));
        }
    }
    ring.push_back(ring.front());
    bg::correct(region);
    return region;
}

t_bpolygon region_of(const t_contour_spec& c) {
    return region_through(
        c,
        [&c](std::vector<t_bpoint>& ring) {
            const double reach = (c.r + k_flat_clearance) / std::cos(k_flat_step / 2);
            for (int k = 0; k < 720; ++k)
                ring.push_back({c.cx + reach * std::cos(k * k_flat_step), c.cy + reach * std::sin(k * k_flat_step)});
        },
        append_arc_points);
}

// Regions that are one contour drawn twice: flattened from other vertices or forms, they differ
// by the flattening of the arcs between a vertex and the next step alone (under 1e-5 of their
// area), distinct contours of the drawings by far more.
constexpr double k_same_region_share = 1e-4;

using t_bbox = bg::model::box<t_bpoint>;

// Whether two regions have the same box and area, within what the flattening leaves.
bool alike(const t_bpolygon& a, const t_bbox& a_box, const t_bpolygon& b, const t_bbox& b_box) {
    return bg::distance(a_box.min_corner(), b_box.min_corner()) <= 1e-2 &&
           bg::distance(a_box.max_corner(), b_box.max_corner()) <= 1e-2 &&
           std::fabs(bg::area(a) - bg::area(b)) <= k_same_region_share * bg::area(b);
}

// Whether they are one region: alike, and their symmetric difference no more than the
// flattening leaves.
bool same_region(const t_bpolygon& a, const t_bbox& a_box, const t_bpolygon& b, const t_bbox& b_box) {
    if (!alike(a, a_box, b, b_box)) return false;
    std::vector<t_bpolygon> apart;
    bg::sym_difference(a, b, apart);
    double area = 0.0;
    for (const t_bpolygon& piece : apart) area += bg::area(piece);
    return area < k_same_region_share * bg::area(b);
}

// The drawing as the even-odd rule splits it. Each contour drawn again over one already taken
// adds nothing; the first drawn names them all.
struct t_even_odd {
    std::vector<t_bpolygon> regions;  // of the contours taken
    std::vector<t_bbox> boxes;
    std::vector<std::string> keys;
    int copies = 0;  // contours that repeat one before them
    t_parts parts;

    // The name of the contour taken that the shape draws (whatever its form), or "?" and its
    // own: the one alike (contours taken differ by far more than the flattening); remembered by
    // its own name, which the import and OK give alike.
    std::string name_of(const t_shape& shape) {
        const std::string own = key_of(shape);
        const auto known = named.find(own);
        if (known != named.end()) return known->second;
        const t_bpolygon region = region_of(spec_of(shape));
        const t_bbox box = bg::return_envelope<t_bbox>(region);
        std::string name = "?" + own;
        for (size_t k = 0; k < regions.size(); ++k)
            if (alike(region, box, regions[k], boxes[k])) {
                name = keys[k];
                break;
            }
        return named[own] = name;
    }
    std::map<std::string, std::string> named;
};

t_even_odd even_odd_parts(const std::vector<t_contour_spec>& contours) {
    t_even_odd out;
    for (const t_contour_spec& c : contours) {
        t_bpolygon region = region_of(c);
        const t_bbox box = bg::return_envelope<t_bbox>(region);
        bool copy = false;
        for (size_t k = 0; k < out.regions.size() && !copy; ++k) copy = same_region(region, box, out.regions[k], out.boxes[k]);
        if (copy) {
            ++out.copies;
            continue;
        }
        out.regions.push_back(region);
        out.boxes.push_back(box);
        out.keys.push_back(key_of(c));
    }
    const size_t n = out.regions.size();
    std::vector<std::vector<bool>> within(n, std::vector<bool>(n, false));
    std::vector<int> depth(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && bg::covered_by(out.boxes[j], out.boxes[i]) && bg::within(out.regions[j], out.regions[i]))
                within[i][j] = true, ++depth[j];
    for (size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 != 0) continue;
        std::vector<std::string> holes;
        for (size_t j = 0; j < n; ++j)
            if (within[i][j] && depth[j] == depth[i] + 1) holes.push_back(out.keys[j]);
        out.parts.push_back(part_name(out.keys[i], holes));
    }
    std::sort(out.parts.begin(), out.parts.end());
    return out;
}

// ---- the drawings ----

double six_decimals(double v) { return std::round(v * 1e6) / 1e6 + 0.0; }

// What the widened drawings add: a bay of the bottom or top side cut at its extreme into two
// arcs (the vertex there written with six decimals) and a square beside it level with that
// vertex; a slot for the bulged square window, its round ends cut at their extremes, with a
// square level with its lowest point beside it; a round window's island a hexagon inscribed in
// it, written with six decimals.
struct t_features {
    bool extremes = false;
    bool inscribed = false;
};

// An outline of `width` x `height` at (x, y), counter-clockwise, each side straight, bulging out
// or arcing in, with contours in its bulges and bays and a window, maybe with an island.
void add_outline(std::mt19937& rng, double x, double y, std::vector<t_contour_spec>& out,
                 const t_features& features = {}) {
    std::uniform_int_distribution<int> size(12, 20), kind(0, 2), coin(0, 1), window_kind(0, 3);
    std::uniform_int_distribution<int> out_bulge(2, 8), in_bulge(1, 4);
    const double w = size(rng) * 10.0, h = size(rng) * 10.0;
    t_contour_spec outline;
    outline.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    // How far each side reaches into the outline (a bay), for keeping the window clear.
    double inward[4] = {0, 0, 0, 0};
    std::vector<t_contour_spec> inside;
    dxf_test::t_pv extreme[4] = {};  // where a bay is cut at its extreme
    bool cut[4] = {false, false, false, false};
    for (size_t side = 0; side < 4; ++side) {
        const int k = kind(rng);
        if (k == 0) continue;
        const double b = k == 1 ? out_bulge(rng) / 10.0 : -in_bulge(rng) / 10.0;
        outline.points[side].bulge = b;
        const dxf_test::t_pv& p = outline.points[side];
        const dxf_test::t_pv& q = outline.points[(side + 1) % 4];
        const double chord = std::hypot(q.x - p.x, q.y - p.y);
        const double sagitta = chord / 2.0 * std::fabs(b);
        // The side's middle and the outward normal (the outline runs counter-clockwise).
        const double mx = (p.x + q.x) / 2.0, my = (p.y + q.y) / 2.0;
        const double nx = (q.y - p.y) / chord, ny = -(q.x - p.x) / chord;
        const double towards = b > 0 ? 1.0 : -1.0;
        if (b < 0) inward[side] = sagitta;
        if (features.extremes && b < 0 && side % 2 == 0 && coin(rng)) {
            cut[side] = true;
            extreme[side] = {six_decimals(mx - nx * sagitta), six_decimals(my - ny * sagitta)};
        }
        // A disc between the chord and the arc: a hole in a bulge, a part of its own in a bay.
        if (coin(rng) || sagitta >= 12.0) {
            const double r = std::min(sagitta / 4.0, 8.0);
            inside.push_back(circle_spec(mx + towards * nx * sagitta / 2.0, my + towards * ny * sagitta / 2.0, r));
        }
    }
    if (features.extremes) {
        t_contour_spec drawn;
        for (size_t side = 0; side < 4; ++side) {
            dxf_test::t_pv p = outline.points[side];
            if (!cut[side]) {
                drawn.points.push_back(p);
                continue;
            }
            // Each half turns through half the angle: its bulge is tan(atan(b) / 2).
            const double half = std::tan(std::atan(p.bulge) / 2.0);
            p.bulge = half;
            drawn.points.push_back(p);
            drawn.points.push_back({extreme[side].x, extreme[side].y, half});
            // A square level with the bay's extreme, between the left side's bay and the window.
            const double left = x + inward[3] + 2.0;
            const double level = extreme[side].y;
            const double other = side == 0 ? level + 4.0 : level - 4.0;
            t_contour_spec square;
            square.points = {{left, level}, {left + 4.0, level}, {left + 4.0, other}, {left, other}};
            inside.push_back(square);
        }
        outline = drawn;
    }
    out.push_back(outline);
    for (const t_contour_spec& c : inside) out.push_back(c);
    // The window, clear of the bays.
    const double x0 = x + inward[3] + 10, x1 = x + w - inward[1] - 10;
    const double y0 = y + inward[0] + 10, y1 = y + h - inward[2] - 10;
    const double radius = std::min(x1 - x0, y1 - y0) / 2.0 - 5.0;
    if (radius < 20.0) return;
    const double cx = std::round((x0 + x1) / 2.0), cy = std::round((y0 + y1) / 2.0);
    const int shape = window_kind(rng);
    if (shape == 0) return;  // none
    if (shape == 1) {
        out.push_back(circle_spec(cx, cy, radius));
    } else if (shape == 2) {
        t_contour_spec arcs;  // a circle drawn as two half arcs
        arcs.points = {{cx - radius, cy, 1.0}, {cx + radius, cy, 1.0}};
        out.push_back(arcs);
    } else if (!features.extremes) {
        t_contour_spec square;  // a square whose top bulges out
        const double a = radius * 0.7;
        square.points = {{cx - a, cy - a}, {cx + a, cy - a}, {cx + a, cy + a, 0.3}, {cx - a, cy + a}};
        out.push_back(square);
    } else {
        // A slot whose round ends are two quarter arcs each, meeting at a vertex at the end's
        // extreme, and a square beside it whose bottom edge is level with the slot's lowest
        // point: a hole of the outline, not an island of the slot.
        // Sizes of one decimal, each coordinate written as its decimal text reads back.
        const double a = std::round(radius * 7.0) / 10.0, l = std::round(radius * 2.0) / 10.0;
        const double quarter = std::tan(k_pi / 8);
        const auto at = [](double x, double y, double bulge = 0.0) {
            return dxf_test::t_pv{six_decimals(x), six_decimals(y), bulge};
        };
        t_contour_spec slot;
        slot.points = {at(cx + a, cy - l), at(cx + a, cy + l, quarter), at(cx, cy + l + a, quarter),
                       at(cx - a, cy + l), at(cx - a, cy - l, quarter), at(cx, cy - l - a, quarter)};
        // The lowest vertex as another writer's rounding may leave it: an ulp up or down.
        const int ulps = std::uniform_int_distribution<int>(-1, 1)(rng);
        if (ulps != 0) slot.points[5].y = std::nextafter(slot.points[5].y, ulps * HUGE_VAL);
        out.push_back(slot);
        const double s = std::min(4.0, radius * 0.2);
        const double level = slot.points[5].y, right = six_decimals(cx - a - 2.0);
        t_contour_spec square;
        square.points = {{right - s, level}, {right, level}, {right, level + s}, {right - s, level + s}};
        out.push_back(square);
    }
    if (features.inscribed && shape == 1) {
        out.back().r = six_decimals(radius);
        // A hexagon on the window's circle, its vertices rounded as a file keeps them.
        t_contour_spec hexagon;
        const double turn = std::uniform_real_distribution<double>(0.0, k_pi / 3)(rng);
        for (int k = 0; k < 6; ++k)
            hexagon.points.push_back({six_decimals(cx + out.back().r * std::cos(turn + k * k_pi / 3)),
                                      six_decimals(cy + out.back().r * std::sin(turn + k * k_pi / 3))});
        out.push_back(hexagon);
        if (coin(rng)) out.push_back(circle_spec(cx, cy, six_decimals(radius * 0.3)));  // the island's hole
        return;
    }
    if (coin(rng)) {
        const double island = radius * 0.6;
        if (coin(rng)) {
            out.push_back(circle_spec(cx, cy, island));
        } else {
            t_contour_spec square;  // a square island whose right side bulges out a little
            const double a = island * 0.7;
            square.points = {{cx - a, cy - a}, {cx + a, cy - a, 0.2}, {cx + a, cy + a}, {cx - a, cy + a}};
            out.push_back(square);
        }
        if (coin(rng)) out.push_back(circle_spec(cx, cy, island * 0.3));  // the island's hole
    }
}

// `other_forms` counts the copies drawn in another form.
std::vector<t_contour_spec> generated_drawing(std::mt19937& rng, int& other_forms, const t_features& features = {}) {
    std::vector<t_contour_spec> contours;
    std::uniform_int_distribution<int> outlines(1, 4), copies(0, 3);
    const int count = outlines(rng);
    for (int k = 0; k < count; ++k) add_outline(rng, 400.0 * k, 0.0, contours, features);
    // Some contours drawn again, a polyline now and then the other way round, now and then in
    // another form, anywhere in the file.
    const int again = copies(rng);
    for (int k = 0; k < again; ++k) {
        std::uniform_int_distribution<size_t> which(0, contours.size() - 1), where(0, contours.size());
        t_contour_spec copy = contours[which(rng)];
        if (rng() % 2) copy = in_another_form(copy, rng), ++other_forms;
        if (!copy.circle && rng() % 2) copy = reversed(copy);
        contours.insert(contours.begin() + static_cast<std::ptrdiff_t>(where(rng)), copy);
    }
    return contours;
}

// ---- the two roads through the program ----

struct t_roads {
    t_parts imported;
    t_parts confirmed;
    int32_t copies_left_out = -1;
};

// The parts of the import and of OK over the loaded contours (as the shape editor's callers run
// OK), each handed to `make` as its outline and holes; returns how many copies the import left
// out.
template <class t_part, class t_make>
int32_t through_both_roads(const std::string& text, t_make make, std::vector<t_part>& imported,
                           std::vector<t_part>& confirmed) {
    t_contour_set contours;
    t_dxf_importer importer;
    importer.linking_distance = 0.001;
    importer.on_done = [&](t_dxf_importer& done) {
        for (const t_imported_layer& layer : done.layers)
            for (const t_imported_part& part : layer.parts) {
                t_shape outline;
                if (part.is_circle) outline.circle = part.circle;
                else outline.polygon = part.polygon;
                std::vector<t_shape> holes;
                for (const t_hole& hole : part.holes) holes.push_back(hole.shape);
                imported.push_back(make(outline, holes));
            }
        add_dxf_contours(done.layers, contours);
    };
    import_dxf_shapes_from_memory(importer, text);
    build_containment_matrix(contours);
    contours.reset_used_flags();
    t_part_shape part;
    while (build_part_from_contours(contours, part)) {
        confirmed.push_back(make(*part.main_shape, *part.holes));
        part = t_part_shape{};
    }
    return importer.repeated_contours;
}

t_roads parts_of(const std::string& text, t_even_odd& judge) {
    const auto named = [&judge](const t_shape& outline, const std::vector<t_shape>& holes) {
        std::vector<std::string> names;
        for (const t_shape& hole : holes) names.push_back(judge.name_of(hole));
        return part_name(judge.name_of(outline), names);
    };
    t_roads roads;
    roads.copies_left_out = through_both_roads(text, named, roads.imported, roads.confirmed);
    std::sort(roads.imported.begin(), roads.imported.end());
    std::sort(roads.confirmed.begin(), roads.confirmed.end());
    return roads;
}

std::string listed(const t_parts& parts) {
    std::string out;
    for (const std::string& p : parts) out += "\n  " + p;
    return out;
}

TEST(DrawnPartsProperty, OkAndTheImportSplitADrawingAsTheEvenOddRuleDoes) {
    const unsigned seed = 42;
    std::mt19937 rng(seed);
    int copies_seen = 0, windows_of_arcs = 0, other_forms = 0;
    for (int drawing = 0; drawing < 60; ++drawing) {
        const std::vector<t_contour_spec> contours = generated_drawing(rng, other_forms);
        std::string entities;
        for (const t_contour_spec& c : contours) {
            entities += dxf_of(c);
            windows_of_arcs += !c.circle && c.points.size() == 2;
        }
        t_even_odd expected = even_odd_parts(contours);
        const t_roads roads = parts_of(dxf_test::drawing(entities), expected);
        copies_seen += expected.copies;
        EXPECT_EQ(roads.copies_left_out, expected.copies) << "seed " << seed << ", drawing " << drawing;
        EXPECT_EQ(roads.imported, expected.parts) << "seed " << seed << ", drawing " << drawing << "\nimport:"
                                                  << listed(roads.imported) << "\nexpected:" << listed(expected.parts);
        EXPECT_EQ(roads.confirmed, expected.parts) << "seed " << seed << ", drawing " << drawing << "\nOK:"
                                                   << listed(roads.confirmed) << "\nexpected:" << listed(expected.parts);
    }
    // The generator made what the property is about.
    EXPECT_GT(copies_seen, 10);
    EXPECT_GT(windows_of_arcs, 10);
    EXPECT_GT(other_forms, 10);
}

// The same drawings with vertices level with the extremes of bays and islands inscribed in
// their round windows: a vertex a rounding beside a bay's extreme, or a hexagon's vertex a
// rounding beyond its window's circle, changes no part.
TEST(DrawnPartsProperty, VerticesLevelWithArcExtremesAndInscribedIslandsSplitAsTheEvenOddRuleDoes) {
    const unsigned seed = 42;
    std::mt19937 rng(seed);
    int levelled = 0, inscribed = 0, other_forms = 0;
    for (int drawing = 0; drawing < 60; ++drawing) {
        const std::vector<t_contour_spec> contours = generated_drawing(rng, other_forms, {true, true});
        std::string entities;
        for (const t_contour_spec& c : contours) {
            entities += dxf_of(c);
            const bool arcs = std::any_of(c.points.begin(), c.points.end(),
                                          [](const dxf_test::t_pv& p) { return p.bulge != 0.0; });
            levelled += !c.circle && c.points.size() > 4 && arcs;
            inscribed += !c.circle && c.points.size() == 6 && !arcs;
        }
        t_even_odd expected = even_odd_parts(contours);
        const t_roads roads = parts_of(dxf_test::drawing(entities), expected);
        EXPECT_EQ(roads.copies_left_out, expected.copies) << "seed " << seed << ", drawing " << drawing;
        EXPECT_EQ(roads.imported, expected.parts) << "seed " << seed << ", drawing " << drawing << "\nimport:"
                                            << listed(roads.imported) << "\nexpected:" << listed(expected.parts);
        EXPECT_EQ(roads.confirmed, expected.parts) << "seed " << seed << ", drawing " << drawing << "\nOK:"
                                             << listed(roads.confirmed) << "\nexpected:" << listed(expected.parts);
    }
    // The generator made what the property is about.
    EXPECT_GT(levelled, 10);
    EXPECT_GT(inscribed, 10);
}

// ---- drawings written with six decimals: no two parts of one area ----

using t_bmulti = bg::model::multi_polygon<t_bpolygon>;

// A contour's region as drawn, its arcs flattened through points on them at most 0.25 degrees
// apart (inside the arc by at most 1e-5 of its radius).
t_bpolygon flat_region_of(const t_contour_spec& c) {
    constexpr double step = k_pi / 720;
    return region_through(
        c,
        [&c](std::vector<t_bpoint>& ring) {
            for (int k = 0; k < 1440; ++k) ring.push_back({c.cx + c.r * std::cos(k * step), c.cy + c.r * std::sin(k * step)});
        },
        [](std::vector<t_bpoint>& ring, double cx, double cy, double r, double from, double sweep) {
            const int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / step));
            for (int k = 1; k < pieces; ++k)
                ring.push_back({cx + r * std::cos(from + sweep * k / pieces), cy + r * std::sin(from + sweep * k / pieces)});
        });
}

// A part the program made: the region of its outline less its holes.
t_bmulti part_region(const t_shape& outline, const std::vector<t_shape>& holes) {
    t_bmulti region{flat_region_of(spec_of(outline))};
    for (const t_shape& hole : holes) {
        t_bmulti less;
        bg::difference(region, flat_region_of(spec_of(hole)), less);
        region = less;
    }
    return region;
}

struct t_made_parts {
    std::vector<t_bmulti> imported;
    std::vector<t_bmulti> confirmed;
    int32_t copies_left_out = -1;
};

t_made_parts made_parts(const std::string& text) {
    t_made_parts made;
    made.copies_left_out = through_both_roads(text, part_region, made.imported, made.confirmed);
    return made;
}

// A drawing, every coordinate rounded to six decimals as a file keeps it (bulges, which are no
// coordinates, in full), and what it was drawn to be: its parts, their area, the copies in it.
struct t_rounded_drawing {
    std::vector<t_contour_spec> contours;
    int parts = 0;
    int copies = 0;
    double area = 0.0;
};

t_contour_spec rounded_circle(double cx, double cy, double r) {
    return circle_spec(six_decimals(cx), six_decimals(cy), six_decimals(r));
}

// The circle as `count` arcs of a closed polyline from the direction `first`, counter-clockwise,
// each vertex rounded on its own.
t_contour_spec rounded_arcs(double cx, double cy, double r, int count, double first) {
    t_contour_spec c;
    for (int k = 0; k < count; ++k) {
        const double a = first + 2.0 * k_pi * k / count;
        c.points.push_back({six_decimals(cx + r * std::cos(a)), six_decimals(cy + r * std::sin(a)),
                            std::tan(k_pi / (2.0 * count))});
    }
    return c;
}

// The circle as a CIRCLE or as two to four arcs.
t_contour_spec rounded_round(std::mt19937& rng, double cx, double cy, double r) {
    const int form = std::uniform_int_distribution<int>(1, 4)(rng);
    if (form == 1) return rounded_circle(cx, cy, r);
    return rounded_arcs(cx, cy, r, form, std::uniform_real_distribution<double>(0.0, 2.0 * k_pi)(rng));
}

// A regular hexagon on the circle about (cx, cy) of radius r, turned by `turn`, rounded.
t_contour_spec rounded_hexagon(double cx, double cy, double r, double turn) {
    t_contour_spec c;
    for (int k = 0; k < 6; ++k)
        c.points.push_back({six_decimals(cx + r * std::cos(turn + k * k_pi / 3)),
                            six_decimals(cy + r * std::sin(turn + k * k_pi / 3))});
    return c;
}

double hexagon_area(double r) { return 1.5 * std::sqrt(3.0) * r * r; }

// A plate at (x, y), of sizes not round, with a round hole about its middle: what `kind` adds
// in and around it.
// 0 a nut in the hole: a hexagon, the circle inscribed in it and the thread's circle;
// 1 the hole drawn twice, as a circle and again as arcs (or the other way round);
// 2 a hexagon island inscribed in the hole.
void add_rounded_plate(std::mt19937& rng, double x, double y, int kind, t_rounded_drawing& drawing) {
    std::uniform_real_distribution<double> size(60.0, 90.0), unit(0.0, 1.0);
    const double w = size(rng), h = size(rng);
    const double cx = x + w / 2 + unit(rng), cy = y + h / 2 + unit(rng);
    const double rh = std::min(w, h) / 2 - 5.0 - unit(rng) * 5.0;
    t_contour_spec plate;
    plate.points = {{six_decimals(x), six_decimals(y)}, {six_decimals(x + w), six_decimals(y)},
                    {six_decimals(x + w), six_decimals(y + h)}, {six_decimals(x), six_decimals(y + h)}};
    drawing.contours.push_back(plate);
    drawing.area += w * h - k_pi * rh * rh;
    ++drawing.parts;
    const double turn = unit(rng) * k_pi;
    if (kind == 1) {
        t_contour_spec once = rounded_circle(cx, cy, rh);
        t_contour_spec again = rounded_arcs(cx, cy, rh, std::uniform_int_distribution<int>(2, 4)(rng), turn);
        if (unit(rng) < 0.5) std::swap(once, again);
        drawing.contours.push_back(once);
        drawing.contours.push_back(again);
        ++drawing.copies;
        return;
    }
    drawing.contours.push_back(rounded_round(rng, cx, cy, rh));
    if (kind == 2) {
        drawing.contours.push_back(rounded_hexagon(cx, cy, rh, turn));
        drawing.area += hexagon_area(rh);
        ++drawing.parts;
        return;
    }
    // The nut and its inscribed circle, its centre drawn again by the circle's own numbers.
    const double r = rh * (0.5 + 0.2 * unit(rng)), apothem = r * std::cos(k_pi / 6), thread = apothem * 0.6;
    drawing.contours.push_back(rounded_hexagon(cx, cy, r, turn));
    drawing.contours.push_back(rounded_round(rng, cx, cy, apothem));
    drawing.contours.push_back(rounded_circle(cx, cy, thread));
    drawing.area += hexagon_area(r) - k_pi * apothem * apothem + k_pi * thread * thread;
    drawing.parts += 2;
}

// The parts' regions: how much two of them cover alike (the largest share of the smaller), and
// their area in all.
struct t_cover {
    double overlap_share = 0.0;
    double area = 0.0;
};

t_cover cover_of(const std::vector<t_bmulti>& parts) {
    t_cover cover;
    for (size_t i = 0; i < parts.size(); ++i) {
        cover.area += bg::area(parts[i]);
        for (size_t j = 0; j < i; ++j) {
            t_bmulti both;
            bg::intersection(parts[i], parts[j], both);
            const double smaller = std::min(bg::area(parts[i]), bg::area(parts[j]));
            cover.overlap_share = std::max(cover.overlap_share, bg::area(both) / smaller);
        }
    }
    return cover;
}

// A file written with six decimals parts two drawings of one outline by up to 1.91e-6 (a rounded
// circle against rounded vertices meant on it): a nut's inscribed circle may stand out of its
// hexagon, a hole drawn twice part from itself, an island's vertices lie beyond its window, by
// that much. None of it may make two parts of one area: the import and OK both make parts that
// cover no area twice (Boost.Geometry's intersection of every two), and together cover what was
// drawn, each copy once.
TEST(DrawnPartsProperty, DrawingsWrittenWithSixDecimalsMakeNoTwoPartsOfOneArea) {
    const unsigned seed = 42;
    std::mt19937 rng(seed);
    int kinds[3] = {0, 0, 0};
    for (int d = 0; d < 60; ++d) {
        t_rounded_drawing drawing;
        const int plates = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int k = 0; k < plates; ++k) {
            const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
            ++kinds[kind];
            const double x = 200.0 * k + std::uniform_real_distribution<double>(0.0, 50.0)(rng);
            const double y = std::uniform_real_distribution<double>(-500.0, 500.0)(rng);
            add_rounded_plate(rng, x, y, kind, drawing);
        }
        std::string entities;
        for (const t_contour_spec& c : drawing.contours) entities += dxf_of(c);
        const t_made_parts made = made_parts(dxf_test::drawing(entities));
        EXPECT_EQ(made.copies_left_out, drawing.copies) << "seed " << seed << ", drawing " << d;
        for (const auto& [road, parts] : {std::pair{"import", &made.imported}, std::pair{"OK", &made.confirmed}}) {
            const t_cover cover = cover_of(*parts);
            EXPECT_EQ(static_cast<int>(parts->size()), drawing.parts) << road << ", seed " << seed << ", drawing " << d;
            EXPECT_LT(cover.overlap_share, 1e-6) << road << ", seed " << seed << ", drawing " << d;
            EXPECT_NEAR(cover.area, drawing.area, 1e-4 * drawing.area) << road << ", seed " << seed << ", drawing " << d;
        }
    }
    // The generator made what the property is about.
    EXPECT_GT(kinds[0], 20);
    EXPECT_GT(kinds[1], 20);
    EXPECT_GT(kinds[2], 20);
}

}  // namespace
