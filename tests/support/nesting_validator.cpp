#include "tests/support/nesting_validator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

// Overlay on plain doubles: the integer rescaling of older releases rounds away the thin
// slivers and small corners this validator exists to see.
#define BOOST_GEOMETRY_NO_ROBUSTNESS
#include <boost/geometry.hpp>
#include <boost/geometry/algorithms/point_on_surface.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using t_bpoint = bg::model::d2::point_xy<double>;
using t_bpolygon = bg::model::polygon<t_bpoint, false, true>;  // counter-clockwise, closed
using t_bring = t_bpolygon::ring_type;
using t_bmulti = bg::model::multi_polygon<t_bpolygon>;
using t_bbox = bg::model::box<t_bpoint>;
using t_blinestring = bg::model::linestring<t_bpoint>;
using t_bmultiline = bg::model::multi_linestring<t_blinestring>;
using t_bsegment = bg::model::segment<t_bpoint>;
using t_segment_tree = bgi::rtree<t_bsegment, bgi::rstar<16>>;

constexpr double k_pi = 3.141592653589793;
constexpr double k_two_pi = 6.283185307179586;
// Upper bound of polyline segments per full turn of an arc: keeps huge radii affordable.
constexpr double k_max_segments_per_turn = 131072.0;
// Arc end points farther apart than this from one circle make a shape invalid.
constexpr double k_arc_radius_tolerance = 1e-6;

// Which way an approximation may err: `containing` polylines enclose the true region,
// `contained` ones lie inside it.
enum class t_side { containing, contained };

t_side opposite(t_side side) { return side == t_side::containing ? t_side::contained : t_side::containing; }

bool finite(const t_layout_point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double point_distance(const t_layout_point& a, const t_layout_point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Signed sweep of an arc edge in radians (negative clockwise) and the radius at its start.
struct t_arc_span {
    double start_angle = 0.0;
    double sweep = 0.0;
    double start_radius = 0.0;
    double end_radius = 0.0;
};

t_arc_span arc_span(const t_layout_point& from, const t_layout_point& to, const t_layout_edge& edge)
{
    t_arc_span span;
    span.start_radius = point_distance(from, edge.centre);
    span.end_radius = point_distance(to, edge.centre);
    span.start_angle = std::atan2(from.y - edge.centre.y, from.x - edge.centre.x);
    const double end_angle = std::atan2(to.y - edge.centre.y, to.x - edge.centre.x);
    double sweep = edge.clockwise ? span.start_angle - end_angle : end_angle - span.start_angle;
    while (sweep < 0.0) sweep += k_two_pi;
    while (sweep >= k_two_pi) sweep -= k_two_pi;
    // Coinciding end points make a full turn, whatever rounding did to the two angles.
    if (point_distance(from, to) <= 1e-12 * (1.0 + span.start_radius)) sweep = k_two_pi;
    span.sweep = edge.clockwise ? -sweep : sweep;
    return span;
}

// Area between an arc and its chord: r²/2 (θ - sin θ), positive when the arc bulges to the
// right of its chord direction (a counter-clockwise arc).
double arc_segment_area(const t_arc_span& span)
{
    const double theta = std::fabs(span.sweep);
    const double r = 0.5 * (span.start_radius + span.end_radius);
    const double area = 0.5 * r * r * (theta - std::sin(theta));
    return span.sweep < 0.0 ? -area : area;
}

// Number of polyline segments for an arc of `sweep` radians and radius r so that neither the
// chords nor the tangent polyline stray more than `deviation` from the arc.
int segment_count(double sweep, double r, double deviation)
{
    double step = 2.0 * std::acos(r / (r + deviation));
    if (!(step > 0.0)) step = 1e-9;
    step = std::min(step, k_pi / 4.0);
    double n = std::ceil(std::fabs(sweep) / step);
    n = std::min(n, std::ceil(std::fabs(sweep) / k_two_pi * k_max_segments_per_turn));
    return static_cast<int>(std::max(1.0, n));
}

// Appends the points strictly between the end points of an arc. The chord polyline lies on
// the centre side of the arc, the tangent polyline on the far side.
void append_arc_points(const t_layout_edge& edge, const t_arc_span& span, bool tangent, double deviation,
                       std::vector<t_layout_point>& out)
{
    const double r_max = std::max(span.start_radius, span.end_radius);
    const int n = segment_count(span.sweep, r_max, deviation);
    const double step = span.sweep / n;
    if (tangent) {
        const double scale = 1.0 / std::cos(0.5 * step);
        for (int k = 0; k < n; ++k) {
            const double t = (k + 0.5) / n;
            const double r = (span.start_radius + t * (span.end_radius - span.start_radius)) * scale;
            const double a = span.start_angle + (k + 0.5) * step;
            out.push_back({edge.centre.x + r * std::cos(a), edge.centre.y + r * std::sin(a)});
        }
    } else {
        for (int k = 1; k < n; ++k) {
            const double t = static_cast<double>(k) / n;
            const double r = span.start_radius + t * (span.end_radius - span.start_radius);
            const double a = span.start_angle + k * step;
            out.push_back({edge.centre.x + r * std::cos(a), edge.centre.y + r * std::sin(a)});
        }
    }
}

// The ring of a shape's approximation on the requested side; an error text when the shape
// cannot be measured.
std::optional<t_bring> approximate_ring(const t_layout_shape& shape, t_side side, double deviation,
                                        std::string& error)
{
    std::vector<t_layout_point> points;
    if (shape.kind == t_layout_shape::t_kind::empty) {
        error = "empty shape";
        return std::nullopt;
    }
    if (shape.kind == t_layout_shape::t_kind::circle) {
        if (!finite(shape.centre) || !std::isfinite(shape.radius) || !(shape.radius > 0.0)) {
            error = "circle without a positive finite radius";
            return std::nullopt;
        }
        const int n = std::max(8, segment_count(k_two_pi, shape.radius, deviation));
        const double step = k_two_pi / n;
        const bool outside = side == t_side::containing;
        const double r = outside ? shape.radius / std::cos(0.5 * step) : shape.radius;
        const double offset = outside ? 0.5 : 0.0;
        for (int k = 0; k < n; ++k) {
            const double a = (k + offset) * step;
            points.push_back({shape.centre.x + r * std::cos(a), shape.centre.y + r * std::sin(a)});
        }
    } else {
        const size_t n = shape.vertices.size();
        if (n == 0) {
            error = "polygon without vertices";
            return std::nullopt;
        }
        if (!shape.edges.empty() && shape.edges.size() != n) {
            error = "edge count differs from vertex count";
            return std::nullopt;
        }
        bool has_arc = false;
        for (size_t i = 0; i < n; ++i) {
            if (!finite(shape.vertices[i])) {
                error = "vertex " + std::to_string(i) + " is not finite";
                return std::nullopt;
            }
            if (!shape.edges.empty() && shape.edges[i].is_arc) {
                has_arc = true;
                if (!finite(shape.edges[i].centre)) {
                    error = "arc centre of edge " + std::to_string(i) + " is not finite";
                    return std::nullopt;
                }
            }
        }
        if (!has_arc && n < 3) {
            error = "polygon with fewer than three vertices";
            return std::nullopt;
        }
        // Orientation of the true outline decides which side of each arc is inside.
        std::vector<t_arc_span> spans(n);
        double twice_area = 0.0;
        double segment_area = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const t_layout_point& a = shape.vertices[i];
            const t_layout_point& b = shape.vertices[(i + 1) % n];
            twice_area += a.x * b.y - b.x * a.y;
            if (!shape.edges.empty() && shape.edges[i].is_arc) {
                spans[i] = arc_span(a, b, shape.edges[i]);
                const double r0 = spans[i].start_radius;
                if (!(r0 > 0.0)) {
                    error = "arc of edge " + std::to_string(i) + " has radius 0";
                    return std::nullopt;
                }
                if (std::fabs(r0 - spans[i].end_radius) > std::max(k_arc_radius_tolerance, 1e-9 * r0)) {
                    error = "arc end points of edge " + std::to_string(i) + " are not on one circle";
                    return std::nullopt;
                }
                segment_area += arc_segment_area(spans[i]);
            }
        }
        const double signed_area = 0.5 * twice_area + segment_area;
        if (!(std::fabs(signed_area) > 0.0)) {
            error = "outline without area";
            return std::nullopt;
        }
        const bool ring_ccw = signed_area > 0.0;
        for (size_t i = 0; i < n; ++i) {
            points.push_back(shape.vertices[i]);
            if (shape.edges.empty() || !shape.edges[i].is_arc) continue;
            const t_layout_edge& edge = shape.edges[i];
            // A convex arc (the region lies on its centre side) needs the tangent polyline
            // to enclose the region; a concave one needs its chords.
            const bool convex = edge.clockwise != ring_ccw;
            const bool tangent = convex == (side == t_side::containing);
            append_arc_points(edge, spans[i], tangent, deviation, points);
        }
    }

    t_bring ring;
    ring.reserve(points.size() + 1);
    for (const t_layout_point& p : points) {
        if (!ring.empty()) {
            const t_bpoint& last = ring.back();
            if (std::fabs(last.x() - p.x) <= 1e-12 && std::fabs(last.y() - p.y) <= 1e-12) continue;
        }
        ring.emplace_back(p.x, p.y);
    }
    while (ring.size() > 1 && std::fabs(ring.back().x() - ring.front().x()) <= 1e-12 &&
           std::fabs(ring.back().y() - ring.front().y()) <= 1e-12)
        ring.pop_back();
    if (ring.size() < 3) {
        error = "outline without area";
        return std::nullopt;
    }
    ring.push_back(ring.front());
    bg::correct(ring);
    return ring;
}

std::optional<t_bpolygon> make_region(const t_layout_shape& outline,
                                      const std::vector<const t_layout_shape*>& holes, t_side side,
                                      double deviation, std::string& error)
{
    std::optional<t_bring> outer = approximate_ring(outline, side, deviation, error);
    if (!outer) {
        error = "outline: " + error;
        return std::nullopt;
    }
    t_bpolygon polygon;
    polygon.outer() = std::move(*outer);
    for (size_t h = 0; h < holes.size(); ++h) {
        // A hole is the complement: enclosing the region means shrinking the hole.
        std::optional<t_bring> inner = approximate_ring(*holes[h], opposite(side), deviation, error);
        if (!inner) {
            error = "hole " + std::to_string(h) + ": " + error;
            return std::nullopt;
        }
        polygon.inners().push_back(std::move(*inner));
    }
    bg::correct(polygon);
    // A circle's polygon is simple by construction; the test is costly for its many points.
    if (outline.kind == t_layout_shape::t_kind::circle && holes.empty()) return polygon;
    bg::validity_failure_type failure = bg::no_failure;
    if (!bg::is_valid(polygon, failure)) {
        error = std::string("not a simple region (") + bg::validity_failure_type_message(failure) + ")";
        return std::nullopt;
    }
    return polygon;
}

// The rings of a region as lines, for distances to its rim. The segment index that answers
// the distance queries is built on the first query only: most shapes never need it. One
// validation runs on one thread, so the lazy build needs no lock.
struct t_boundary {
    t_bmultiline lines;
    mutable std::shared_ptr<const t_segment_tree> tree;

    const t_segment_tree& index() const
    {
        if (!tree) {
            std::vector<t_bsegment> segments;
            for (const t_blinestring& line : lines)
                for (size_t i = 0; i + 1 < line.size(); ++i) segments.emplace_back(line[i], line[i + 1]);
            tree = std::make_shared<const t_segment_tree>(segments);
        }
        return *tree;
    }

    double distance_to(const t_bpoint& p) const
    {
        std::vector<t_bsegment> nearest;
        index().query(bgi::nearest(p, 1), std::back_inserter(nearest));
        return nearest.empty() ? 0.0 : bg::distance(p, nearest.front());
    }
};

t_boundary boundary_of(const t_bpolygon& polygon)
{
    t_boundary boundary;
    boundary.lines.emplace_back(polygon.outer().begin(), polygon.outer().end());
    for (const t_bring& inner : polygon.inners()) boundary.lines.emplace_back(inner.begin(), inner.end());
    return boundary;
}

double box_gap(const t_bbox& a, const t_bbox& b)
{
    const double dx =
        std::max({0.0, a.min_corner().x() - b.max_corner().x(), b.min_corner().x() - a.max_corner().x()});
    const double dy =
        std::max({0.0, a.min_corner().y() - b.max_corner().y(), b.min_corner().y() - a.max_corner().y()});
    return std::hypot(dx, dy);
}

struct t_prepared_hole {
    t_bpolygon region;  // contained approximation of the hole
    t_bbox box;
    t_boundary boundary;
    bool parts_inside_allowed = false;
};

struct t_prepared_piece {
    const t_layout_piece* source = nullptr;
    double deviation = 0.0;
    bool ok = false;
    std::string error;
    t_bbox box;
    std::vector<t_prepared_hole> holes;
    t_bpoint inside_point;
    bool plain_circle = false;  // a circle without holes: compared exactly where possible
    t_layout_point centre;
    double radius = 0.0;
    // Contained approximation (outline shrunk, holes grown) and its rims. A plain circle gets
    // them on first use only: among circles and inside a rectangular or round sheet it never
    // needs them. One validation runs on one thread, so the lazy build needs no lock.
    mutable std::optional<t_bpolygon> polygon;
    mutable std::optional<t_boundary> rims;

    const t_bpolygon& material() const
    {
        if (!polygon) {
            std::string ignored;  // a plain circle was checked when it was prepared
            polygon = make_region(source->outline, {}, t_side::contained, deviation, ignored);
        }
        return *polygon;
    }

    const t_boundary& boundary() const
    {
        if (!rims) rims = boundary_of(material());
        return *rims;
    }
};

struct t_prepared_sheet {
    bool ok = false;
    std::string error;
    bool is_circle = false;  // round sheets are checked exactly and need no polygon
    t_layout_point centre;
    double radius = 0.0;
    t_bpolygon outline;  // containing approximation, without the holes
    t_bbox box;
    bool is_box = false;  // the outline is exactly its axis-parallel box
    t_boundary boundary;
    std::vector<t_prepared_hole> holes;
};

t_prepared_hole prepare_hole(t_bpolygon region, bool allowed)
{
    t_prepared_hole hole;
    hole.region = std::move(region);
    bg::envelope(hole.region, hole.box);
    hole.boundary = boundary_of(hole.region);
    hole.parts_inside_allowed = allowed;
    return hole;
}

t_bbox circle_box(const t_layout_point& c, double r)
{
    return t_bbox({c.x - r, c.y - r}, {c.x + r, c.y + r});
}

bool valid_circle(const t_layout_shape& shape)
{
    return finite(shape.centre) && std::isfinite(shape.radius) && shape.radius > 0.0;
}

t_prepared_piece prepare_piece(const t_layout_piece& piece, double deviation)
{
    t_prepared_piece prepared;
    prepared.source = &piece;
    prepared.deviation = deviation;
    if (piece.outline.kind == t_layout_shape::t_kind::circle && piece.holes.empty()) {
        if (!valid_circle(piece.outline)) {
            prepared.error = "outline: circle without a positive finite radius";
            return prepared;
        }
        prepared.plain_circle = true;
        prepared.centre = piece.outline.centre;
        prepared.radius = piece.outline.radius;
        prepared.box = circle_box(prepared.centre, prepared.radius);
        prepared.inside_point = t_bpoint(prepared.centre.x, prepared.centre.y);
        prepared.ok = true;
        return prepared;
    }
    std::vector<const t_layout_shape*> hole_shapes;
    for (const t_layout_hole& hole : piece.holes) hole_shapes.push_back(&hole.shape);
    prepared.polygon = make_region(piece.outline, hole_shapes, t_side::contained, deviation, prepared.error);
    if (!prepared.polygon) return prepared;
    bg::envelope(*prepared.polygon, prepared.box);
    for (size_t h = 0; h < piece.holes.size(); ++h) {
        std::optional<t_bpolygon> region =
            make_region(piece.holes[h].shape, {}, t_side::contained, deviation, prepared.error);
        if (!region) {
            prepared.error = "hole " + std::to_string(h) + ": " + prepared.error;
            return prepared;
        }
        prepared.holes.push_back(prepare_hole(std::move(*region), piece.holes[h].parts_inside_allowed));
    }
    bg::point_on_surface(*prepared.polygon, prepared.inside_point);
    prepared.ok = true;
    return prepared;
}

t_prepared_sheet prepare_sheet(const t_layout_sheet& sheet, double deviation)
{
    t_prepared_sheet prepared;
    if (sheet.outline.kind == t_layout_shape::t_kind::circle) {
        if (!valid_circle(sheet.outline)) {
            prepared.error = "outline: circle without a positive finite radius";
            return prepared;
        }
        prepared.is_circle = true;
        prepared.centre = sheet.outline.centre;
        prepared.radius = sheet.outline.radius;
        prepared.box = circle_box(prepared.centre, prepared.radius);
    } else {
        std::optional<t_bpolygon> outline =
            make_region(sheet.outline, {}, t_side::containing, deviation, prepared.error);
        if (!outline) return prepared;
        prepared.outline = std::move(*outline);
        bg::envelope(prepared.outline, prepared.box);
        prepared.boundary = boundary_of(prepared.outline);
        const t_bring& ring = prepared.outline.outer();
        if (ring.size() == 5) {
            prepared.is_box = true;
            for (const t_bpoint& p : ring) {
                const bool on_x =
                    p.x() == prepared.box.min_corner().x() || p.x() == prepared.box.max_corner().x();
                const bool on_y =
                    p.y() == prepared.box.min_corner().y() || p.y() == prepared.box.max_corner().y();
                prepared.is_box = prepared.is_box && on_x && on_y;
            }
        }
    }
    for (size_t h = 0; h < sheet.holes.size(); ++h) {
        std::optional<t_bpolygon> region =
            make_region(sheet.holes[h], {}, t_side::contained, deviation, prepared.error);
        if (!region) {
            prepared.error = "hole " + std::to_string(h) + ": " + prepared.error;
            return prepared;
        }
        prepared.holes.push_back(prepare_hole(std::move(*region), false));
    }
    prepared.ok = true;
    return prepared;
}

// Largest distance from c to a point of the true outline: at a vertex, or on an arc at the
// point of its circle farthest from c when the arc passes there.
double farthest_distance(const t_layout_shape& shape, const t_layout_point& c)
{
    if (shape.kind == t_layout_shape::t_kind::circle) return point_distance(shape.centre, c) + shape.radius;
    double farthest = 0.0;
    const size_t n = shape.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        farthest = std::max(farthest, point_distance(shape.vertices[i], c));
        if (shape.edges.size() != n || !shape.edges[i].is_arc) continue;
        const t_layout_edge& edge = shape.edges[i];
        const t_arc_span span = arc_span(shape.vertices[i], shape.vertices[(i + 1) % n], edge);
        const double away = point_distance(edge.centre, c);
        if (away <= 1e-12) {
            farthest = std::max(farthest, span.start_radius);
            continue;
        }
        const double direction = std::atan2(edge.centre.y - c.y, edge.centre.x - c.x);
        double offset = span.sweep >= 0.0 ? direction - span.start_angle : span.start_angle - direction;
        while (offset < 0.0) offset += k_two_pi;
        while (offset >= k_two_pi) offset -= k_two_pi;
        if (offset <= std::fabs(span.sweep)) farthest = std::max(farthest, away + span.start_radius);
    }
    return farthest;
}

// Deepest corner of an excess region: the largest distance of its vertices from the given
// rims (each vertex counts with its larger distance).
double vertex_depth(const t_bmulti& excess, const t_boundary& first, const t_boundary* second)
{
    double depth = 0.0;
    auto visit = [&](const t_bring& ring) {
        for (const t_bpoint& p : ring) {
            double d = first.distance_to(p);
            if (second != nullptr) d = std::max(d, second->distance_to(p));
            depth = std::max(depth, d);
        }
    };
    for (const t_bpolygon& polygon : excess) {
        visit(polygon.outer());
        for (const t_bring& inner : polygon.inners()) visit(inner);
    }
    return depth;
}

// Area over perimeter of the thickest component: a lower bound of the inradius of a convex
// region, so it sees excess that has no deep corner (a sheet notch covered by a piece).
double thickness(const t_bmulti& excess)
{
    double result = 0.0;
    for (const t_bpolygon& polygon : excess) {
        const double perimeter = bg::perimeter(polygon);
        if (perimeter > 0.0) result = std::max(result, bg::area(polygon) / perimeter);
    }
    return result;
}

struct t_excess {
    double area = 0.0;
    double depth = 0.0;
    bool violates = false;
};

// Excess regions with more vertices than this are judged by area and thickness only: the
// corner search would cost a nearest-segment query per vertex.
constexpr size_t k_max_depth_vertices = 20000;

// Judges a region that should not exist: common to two pieces, or a piece beyond the sheet.
// With `by_area` an area above the tolerance decides at once (overlaps); otherwise, and
// when the area is small, the depth decides (containment within a distance).
t_excess judge_excess(const t_bmulti& excess, const t_boundary& first, const t_boundary* second, bool by_area,
                      const t_validation_options& options)
{
    t_excess result;
    if (excess.empty()) return result;
    result.area = bg::area(excess);
    if (by_area && result.area > options.overlap_area_tolerance) {
        result.violates = true;
        return result;
    }
    result.depth = thickness(excess);
    if (bg::num_points(excess) <= k_max_depth_vertices)
        result.depth = std::max(result.depth, vertex_depth(excess, first, second));
    result.violates = result.depth > options.containment_tolerance;
    return result;
}

t_excess common_region(const t_bpolygon& a, const t_boundary& a_boundary, const t_bpolygon& b,
                       const t_boundary& b_boundary, bool by_area, const t_validation_options& options)
{
    t_bmulti common;
    bg::intersection(a, b, common);
    return judge_excess(common, a_boundary, &b_boundary, by_area, options);
}

// Common area of two discs at centre distance d.
double lens_area(double r1, double r2, double d)
{
    if (d >= r1 + r2) return 0.0;
    const double r_min = std::min(r1, r2);
    if (d <= std::fabs(r1 - r2)) return k_pi * r_min * r_min;
    const double c1 = std::clamp((d * d + r1 * r1 - r2 * r2) / (2.0 * d * r1), -1.0, 1.0);
    const double c2 = std::clamp((d * d + r2 * r2 - r1 * r1) / (2.0 * d * r2), -1.0, 1.0);
    const double k = std::max(0.0, (-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2));
    return r1 * r1 * std::acos(c1) + r2 * r2 * std::acos(c2) - 0.5 * std::sqrt(k);
}

t_violation make_violation(t_violation_kind kind, int piece, int other, int hole = -1)
{
    t_violation v;
    v.kind = kind;
    v.piece = piece;
    v.other = other;
    v.hole = hole;
    return v;
}

// Distance between the rims of two regions whose interiors do not meet (the caller has ruled
// out overlaps), looking only at the segments of `near` that come within `limit` of
// `other_box`: beyond that the distance is at least `limit` and its value does not matter.
// Returns `limit` when no segment comes that close.
double rim_gap(const t_boundary& near, const t_boundary& other, const t_bbox& other_box, double limit)
{
    t_bbox reach = other_box;
    reach.min_corner().x(reach.min_corner().x() - limit);
    reach.min_corner().y(reach.min_corner().y() - limit);
    reach.max_corner().x(reach.max_corner().x() + limit);
    reach.max_corner().y(reach.max_corner().y() + limit);
    std::vector<t_bsegment> candidates;
    near.index().query(bgi::intersects(reach), std::back_inserter(candidates));
    double best = limit;
    std::vector<t_bsegment> nearest;
    for (const t_bsegment& segment : candidates) {
        nearest.clear();
        other.index().query(bgi::nearest(segment, 1), std::back_inserter(nearest));
        if (!nearest.empty()) best = std::min(best, bg::distance(segment, nearest.front()));
    }
    return best;
}

void check_against_sheet(const t_prepared_sheet& sheet, const t_prepared_piece& piece, int index,
                         const t_validation_options& options, std::vector<t_violation>& out)
{
    bool contained = true;
    std::optional<double> border;  // distance from the sheet's rim, where it comes for free
    if (sheet.is_circle) {
        const double farthest = farthest_distance(piece.source->outline, sheet.centre);
        border = sheet.radius - farthest;
        if (farthest - sheet.radius > options.containment_tolerance) {
            t_violation v = make_violation(t_violation_kind::outside_sheet, index, -1);
            v.depth = farthest - sheet.radius;
            out.push_back(v);
            contained = false;
        }
    } else if (sheet.is_box && bg::covered_by(piece.box, sheet.box)) {
        border = std::min({piece.box.min_corner().x() - sheet.box.min_corner().x(),
                           sheet.box.max_corner().x() - piece.box.max_corner().x(),
                           piece.box.min_corner().y() - sheet.box.min_corner().y(),
                           sheet.box.max_corner().y() - piece.box.max_corner().y()});
    } else {
        t_bmulti excess;
        bg::difference(piece.material(), sheet.outline, excess);
        const t_excess e = judge_excess(excess, sheet.boundary, nullptr, false, options);
        if (e.violates) {
            t_violation v = make_violation(t_violation_kind::outside_sheet, index, -1);
            v.area = e.area;
            v.depth = e.depth;
            out.push_back(v);
            contained = false;
        }
    }
    for (size_t h = 0; h < sheet.holes.size(); ++h) {
        const t_prepared_hole& hole = sheet.holes[h];
        if (!bg::intersects(piece.box, hole.box)) continue;
        const t_excess e =
            common_region(piece.material(), piece.boundary(), hole.region, hole.boundary, false, options);
        if (e.violates) {
            t_violation v = make_violation(t_violation_kind::in_sheet_hole, index, static_cast<int>(h));
            v.area = e.area;
            v.depth = e.depth;
            out.push_back(v);
            contained = false;
        }
    }
    const double required = options.gap_to_sheet;
    if (!contained || !(required > 0.0)) return;
    const double limit = required - options.gap_tolerance;
    if (!border) border = rim_gap(sheet.boundary, piece.boundary(), piece.box, std::max(limit, 0.0));
    if (*border < limit) {
        t_violation v = make_violation(t_violation_kind::gap_to_sheet, index, -1);
        v.distance = std::max(*border, 0.0);
        v.required = required;
        out.push_back(v);
    }
    for (size_t h = 0; h < sheet.holes.size(); ++h) {
        const t_prepared_hole& hole = sheet.holes[h];
        if (box_gap(piece.box, hole.box) >= limit) continue;
        const double d = rim_gap(hole.boundary, piece.boundary(), piece.box, limit);
        if (d < limit) {
            t_violation v = make_violation(t_violation_kind::gap_to_sheet, index, static_cast<int>(h));
            v.distance = d;
            v.required = required;
            out.push_back(v);
        }
    }
}

// Piece `inner` reaching into a hole of `holder` that allows no parts.
bool check_closed_holes(const t_prepared_piece& holder, int holder_index, const t_prepared_piece& inner,
                        int inner_index, const t_validation_options& options, std::vector<t_violation>& out)
{
    bool found = false;
    for (size_t h = 0; h < holder.holes.size(); ++h) {
        const t_prepared_hole& hole = holder.holes[h];
        if (hole.parts_inside_allowed || !bg::intersects(inner.box, hole.box)) continue;
        const t_excess e =
            common_region(inner.material(), inner.boundary(), hole.region, hole.boundary, true, options);
        if (e.violates) {
            t_violation v = make_violation(t_violation_kind::in_piece_hole, inner_index, holder_index,
                                           static_cast<int>(h));
            v.area = e.area;
            v.depth = e.depth;
            out.push_back(v);
            found = true;
        }
    }
    return found;
}

// The open hole of `holder` that `inner` lies in, or -1.
int open_hole_holding(const t_prepared_piece& holder, const t_prepared_piece& inner)
{
    for (size_t h = 0; h < holder.holes.size(); ++h) {
        const t_prepared_hole& hole = holder.holes[h];
        if (!hole.parts_inside_allowed || !bg::covered_by(inner.inside_point, hole.box)) continue;
        if (bg::covered_by(inner.inside_point, hole.region)) return static_cast<int>(h);
    }
    return -1;
}

void check_pair(const t_prepared_piece& a, int ia, const t_prepared_piece& b, int ib,
                const t_validation_options& options, std::vector<t_violation>& out)
{
    bool violated = false;
    double distance = -1.0;  // measured gap when known without Boost
    if (a.plain_circle && b.plain_circle) {
        const double d = point_distance(a.centre, b.centre);
        const double area = lens_area(a.radius, b.radius, d);
        const double depth = a.radius + b.radius - d;
        if (area > options.overlap_area_tolerance || depth > options.containment_tolerance) {
            t_violation v = make_violation(t_violation_kind::overlap, ia, ib);
            v.area = area;
            v.depth = area > options.overlap_area_tolerance ? 0.0 : depth;
            out.push_back(v);
            violated = true;
        }
        distance = std::max(0.0, d - a.radius - b.radius);
    } else {
        if (bg::intersects(a.box, b.box)) {
            const t_excess e =
                common_region(a.material(), a.boundary(), b.material(), b.boundary(), true, options);
            if (e.violates) {
                t_violation v = make_violation(t_violation_kind::overlap, ia, ib);
                v.area = e.area;
                v.depth = e.depth;
                out.push_back(v);
                violated = true;
            }
        }
        violated = check_closed_holes(a, ia, b, ib, options, out) || violated;
        violated = check_closed_holes(b, ib, a, ia, options, out) || violated;
    }
    if (violated) return;

    // Gap: to the rim of the open hole one piece lies in, or between two neighbours.
    int inner = ib;
    int holder = ia;
    int hole = open_hole_holding(a, b);
    if (hole < 0) {
        hole = open_hole_holding(b, a);
        inner = ia;
        holder = ib;
    }
    const double required = hole >= 0 ? options.gap_to_piece_hole : options.gap_between_pieces;
    if (!(required > 0.0)) return;
    const double limit = required - options.gap_tolerance;
    if (distance < 0.0) {
        if (box_gap(a.box, b.box) >= limit) return;
        distance = rim_gap(a.boundary(), b.boundary(), b.box, limit);
    }
    if (distance < limit) {
        t_violation v = hole >= 0 ? make_violation(t_violation_kind::gap_to_piece_hole, inner, holder, hole)
                                  : make_violation(t_violation_kind::gap_between_pieces, ia, ib);
        v.distance = distance;
        v.required = required;
        out.push_back(v);
    }
}

std::string format_number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

}  // namespace

// ---- shapes ----

t_layout_shape t_layout_shape::polygon(std::vector<t_layout_point> points)
{
    t_layout_shape shape;
    shape.kind = t_kind::polygon;
    shape.vertices = std::move(points);
    return shape;
}

t_layout_shape t_layout_shape::circle(t_layout_point centre, double radius)
{
    t_layout_shape shape;
    shape.kind = t_kind::circle;
    shape.centre = centre;
    shape.radius = radius;
    return shape;
}

t_layout_shape t_layout_shape::rectangle(double x, double y, double width, double height)
{
    return polygon({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

t_layout_shape& t_layout_shape::set_arc(size_t i, t_layout_point arc_centre, bool clockwise)
{
    if (kind != t_kind::polygon || i >= vertices.size()) return *this;
    if (edges.size() != vertices.size()) edges.assign(vertices.size(), t_layout_edge{});
    edges[i] = t_layout_edge{true, clockwise, arc_centre};
    return *this;
}

t_layout_shape layout_shape_from(const t_polygon& polygon)
{
    t_layout_shape shape;
    shape.kind = t_layout_shape::t_kind::polygon;
    for (const t_vertex& v : polygon.vertices) shape.vertices.push_back({v.x, v.y});
    bool has_arc = false;
    for (const t_arc& e : polygon.edges) has_arc = has_arc || e.is_arc != 0;
    if (has_arc) {
        for (const t_arc& e : polygon.edges)
            shape.edges.push_back({e.is_arc != 0, e.direction == 1, {e.centre.x, e.centre.y}});
    }
    return shape;
}

t_layout_shape layout_shape_from(const t_circle& circle)
{
    return t_layout_shape::circle({circle.centre_x, circle.centre_y}, circle.radius);
}

t_layout_shape layout_shape_from(const t_shape& shape)
{
    if (shape.polygon) return layout_shape_from(*shape.polygon);
    if (shape.circle) return layout_shape_from(*shape.circle);
    return {};
}

t_layout_piece layout_piece_from(const t_shape& outline, const std::vector<t_hole>& holes)
{
    t_layout_piece piece;
    piece.outline = layout_shape_from(outline);
    for (const t_hole& hole : holes)
        piece.holes.push_back({layout_shape_from(hole.shape), hole.parts_inside_allowed != 0});
    return piece;
}

t_layout_sheet layout_sheet_from(const t_shape& outline, const std::vector<t_hole>& holes)
{
    t_layout_sheet sheet;
    sheet.outline = layout_shape_from(outline);
    for (const t_hole& hole : holes) sheet.holes.push_back(layout_shape_from(hole.shape));
    return sheet;
}

double layout_shape_signed_area(const t_layout_shape& shape)
{
    if (shape.kind == t_layout_shape::t_kind::circle) return k_pi * shape.radius * shape.radius;
    if (shape.kind != t_layout_shape::t_kind::polygon) return 0.0;
    const size_t n = shape.vertices.size();
    const bool has_edges = shape.edges.size() == n;
    double twice = 0.0;
    double segments = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const t_layout_point& a = shape.vertices[i];
        const t_layout_point& b = shape.vertices[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
        if (has_edges && shape.edges[i].is_arc) segments += arc_segment_area(arc_span(a, b, shape.edges[i]));
    }
    return 0.5 * twice + segments;
}

double layout_piece_area(const t_layout_piece& piece)
{
    double area = std::fabs(layout_shape_signed_area(piece.outline));
    for (const t_layout_hole& hole : piece.holes) area -= std::fabs(layout_shape_signed_area(hole.shape));
    return area;
}

// ---- options and report ----

namespace {

// How the engine's collision test sees the shapes, per cutter type, as its rule says it: the
// piece it tries is tested as its outline grown by the cutter (type 0) or as drawn (type 1),
// against the pieces already placed, which stand on the sheet grown by the cutter (both types).
// Nothing grows the sheet's border or its holes, and a piece's own holes are only moved along
// with its grown outline, never shrunk. Each entry is a multiple of the cutter diameter.
struct t_cutter_rule {
    int cutter_type;
    double tried_piece_grown_by;
    double placed_pieces_grown_by;
};

constexpr t_cutter_rule k_cutter_rules[] = {
    {0, 1.0, 1.0},
    {1, 0.0, 1.0},
};

}  // namespace

t_validation_options cutter_gap_options(int cutter_type, double cutter_diameter)
{
    t_validation_options options;
    // No cutter where the diameter is none.
    const double d = std::isfinite(cutter_diameter) && cutter_diameter > 0.0 ? cutter_diameter : 0.0;
    // A type the rule does not name is run as the default, type 0.
    const int run_type = cutter_type == 1 ? 1 : 0;
    for (const t_cutter_rule& rule : k_cutter_rules) {
        if (rule.cutter_type != run_type)
            continue;
        // Two outlines whose grown forms do not overlap stand both growths apart, whichever was
        // tried first. A tried piece stands its own growth inside the sheet. A piece in
        // another's hole stands the growth of whichever of the two came later (the hole is
        // never shrunk): at least the smaller of the two.
        options.gap_between_pieces = (rule.tried_piece_grown_by + rule.placed_pieces_grown_by) * d;
        options.gap_to_sheet = rule.tried_piece_grown_by * d;
        options.gap_to_piece_hole = std::min(rule.tried_piece_grown_by, rule.placed_pieces_grown_by) * d;
    }
    return options;
}

const char* violation_kind_name(t_violation_kind kind)
{
    switch (kind) {
    case t_violation_kind::invalid_shape: return "invalid shape";
    case t_violation_kind::overlap: return "overlap";
    case t_violation_kind::outside_sheet: return "outside sheet";
    case t_violation_kind::in_sheet_hole: return "in sheet hole";
    case t_violation_kind::in_piece_hole: return "in closed piece hole";
    case t_violation_kind::gap_between_pieces: return "gap between pieces";
    case t_violation_kind::gap_to_sheet: return "gap to sheet";
    case t_violation_kind::gap_to_piece_hole: return "gap to piece hole";
    }
    return "unknown";
}

size_t t_validation_report::count(t_violation_kind kind) const
{
    return static_cast<size_t>(std::count_if(violations.begin(), violations.end(),
                                             [kind](const t_violation& v) { return v.kind == kind; }));
}

std::string t_validation_report::describe() const
{
    if (violations.empty()) return "valid";
    std::string text;
    for (const t_violation& v : violations) {
        text += violation_kind_name(v.kind);
        text += ": piece " + std::to_string(v.piece);
        if (v.other >= 0) text += ", other " + std::to_string(v.other);
        if (v.hole >= 0) text += ", hole " + std::to_string(v.hole);
        if (v.area > 0.0) text += ", area " + format_number(v.area);
        if (v.depth > 0.0) text += ", depth " + format_number(v.depth);
        if (v.required > 0.0)
            text += ", distance " + format_number(v.distance) + " < required " + format_number(v.required);
        if (!v.detail.empty()) text += ", " + v.detail;
        text += '\n';
    }
    return text;
}

// ---- validation ----

t_validation_report validate_nesting(const t_layout_sheet& sheet, const std::vector<t_layout_piece>& pieces,
                                     const t_validation_options& options)
{
    t_validation_report report;
    std::vector<t_violation>& out = report.violations;
    const double deviation =
        options.arc_deviation > 0.0 ? options.arc_deviation : t_validation_options{}.arc_deviation;

    const t_prepared_sheet prepared_sheet = prepare_sheet(sheet, deviation);
    if (!prepared_sheet.ok) {
        t_violation v = make_violation(t_violation_kind::invalid_shape, -1, -1);
        v.detail = "sheet " + prepared_sheet.error;
        out.push_back(v);
    }
    std::vector<t_prepared_piece> prepared;
    prepared.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        prepared.push_back(prepare_piece(pieces[i], deviation));
        if (!prepared.back().ok) {
            t_violation v = make_violation(t_violation_kind::invalid_shape, static_cast<int>(i), -1);
            v.detail = prepared.back().error;
            out.push_back(v);
        }
    }

    if (prepared_sheet.ok) {
        for (size_t i = 0; i < prepared.size(); ++i)
            if (prepared[i].ok)
                check_against_sheet(prepared_sheet, prepared[i], static_cast<int>(i), options, out);
    }

    // Pairs: sweep along x over the boxes, widened by the largest gap that is checked.
    const double reach = std::max({0.0, options.gap_between_pieces, options.gap_to_piece_hole}) +
                         std::max(0.0, options.gap_tolerance);
    std::vector<size_t> order;
    for (size_t i = 0; i < prepared.size(); ++i)
        if (prepared[i].ok) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t l, size_t r) {
        return prepared[l].box.min_corner().x() < prepared[r].box.min_corner().x();
    });
    for (size_t p = 0; p < order.size(); ++p) {
        const t_prepared_piece& a = prepared[order[p]];
        for (size_t q = p + 1; q < order.size(); ++q) {
            const t_prepared_piece& b = prepared[order[q]];
            if (b.box.min_corner().x() > a.box.max_corner().x() + reach) break;
            if (box_gap(a.box, b.box) > reach) continue;
            const size_t first = std::min(order[p], order[q]);
            const size_t second = std::max(order[p], order[q]);
            check_pair(prepared[first], static_cast<int>(first), prepared[second], static_cast<int>(second),
                       options, out);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const t_violation& l, const t_violation& r) {
        return l.piece != r.piece ? l.piece < r.piece : l.other < r.other;
    });
    return report;
}

// ---- even-odd regions ----

namespace {

// The closed path of an outline as written, arcs in chords on the arc; the first point is not
// repeated at the end.
std::vector<t_bpoint> outline_path(const t_layout_shape& shape, double deviation)
{
    std::vector<t_layout_point> points;
    if (shape.kind == t_layout_shape::t_kind::circle) {
        if (!valid_circle(shape)) return {};
        const int n = std::max(8, segment_count(k_two_pi, shape.radius, deviation));
        for (int k = 0; k < n; ++k) {
            const double a = k * k_two_pi / n;
            points.push_back({shape.centre.x + shape.radius * std::cos(a), shape.centre.y + shape.radius * std::sin(a)});
        }
    } else if (shape.kind == t_layout_shape::t_kind::polygon) {
        const size_t n = shape.vertices.size();
        const bool has_edges = shape.edges.size() == n;
        for (size_t i = 0; i < n; ++i) {
            points.push_back(shape.vertices[i]);
            if (!has_edges || !shape.edges[i].is_arc) continue;
            const t_arc_span span = arc_span(shape.vertices[i], shape.vertices[(i + 1) % n], shape.edges[i]);
            if (span.start_radius > 0.0) append_arc_points(shape.edges[i], span, false, deviation, points);
        }
    }
    std::vector<t_bpoint> path;
    for (const t_layout_point& p : points) {
        if (!path.empty() && path.back().x() == p.x && path.back().y() == p.y) continue;
        path.emplace_back(p.x, p.y);
    }
    while (path.size() > 1 && path.back().x() == path.front().x() && path.back().y() == path.front().y())
        path.pop_back();
    return path;
}

double orientation(const t_bpoint& a, const t_bpoint& b, const t_bpoint& c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// A point of the path, or of a crossing of two of its segments (node: which crossing).
struct t_path_point {
    t_bpoint point;
    long node = -1;
};

// The closed path cut at every point where two of its segments cross into closed loops, none
// of which crosses itself. Each crossing is a node the path passes twice; the loop between
// the two passes is cut off as soon as the second is reached, so a loop holds no node it
// passes twice. Segments are swept from left to right, each tested against those whose x
// range meets its own.
std::vector<t_bring> crossing_free_loops(const std::vector<t_bpoint>& path)
{
    const size_t m = path.size();
    struct t_cut {
        double along;
        t_bpoint point;
        long node;
    };
    std::vector<std::vector<t_cut>> cuts(m);
    const auto end_of = [&](size_t i) { return path[(i + 1) % m]; };
    std::vector<size_t> order(m);
    for (size_t i = 0; i < m; ++i) order[i] = i;
    const auto low_x = [&](size_t i) { return std::min(path[i].x(), end_of(i).x()); };
    const auto high_x = [&](size_t i) { return std::max(path[i].x(), end_of(i).x()); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return low_x(a) < low_x(b); });
    std::vector<size_t> active;
    long nodes = 0;
    for (const size_t i : order) {
        std::erase_if(active, [&](size_t j) { return high_x(j) < low_x(i); });
        const t_bpoint& a = path[i];
        const t_bpoint b = end_of(i);
        for (const size_t j : active) {
            const size_t gap = i > j ? i - j : j - i;
            if (gap == 1 || gap == m - 1) continue;  // neighbours share their vertex
            const t_bpoint& c = path[j];
            const t_bpoint d = end_of(j);
            const double o1 = orientation(a, b, c), o2 = orientation(a, b, d);
            const double o3 = orientation(c, d, a), o4 = orientation(c, d, b);
            if (!((o1 < 0.0 && o2 > 0.0) || (o1 > 0.0 && o2 < 0.0))) continue;
            if (!((o3 < 0.0 && o4 > 0.0) || (o3 > 0.0 && o4 < 0.0))) continue;
            const double s = o3 / (o3 - o4);
            const t_bpoint x(a.x() + s * (b.x() - a.x()), a.y() + s * (b.y() - a.y()));
            cuts[i].push_back({s, x, nodes});
            cuts[j].push_back({o1 / (o1 - o2), x, nodes});
            ++nodes;
        }
        active.push_back(i);
    }

    std::vector<t_bring> loops;
    std::vector<t_path_point> current;
    std::vector<long> at(static_cast<size_t>(nodes), -1);  // a node's place in `current`
    const auto close = [&](size_t from) {
        t_bring ring;
        for (size_t k = from; k < current.size(); ++k) ring.push_back(current[k].point);
        if (ring.size() >= 3) {
            ring.push_back(ring.front());
            loops.push_back(std::move(ring));
        }
    };
    const auto visit = [&](const t_path_point& p) {
        if (p.node < 0) {
            current.push_back(p);
            return;
        }
        long& place = at[static_cast<size_t>(p.node)];
        if (place < 0) {
            place = static_cast<long>(current.size());
            current.push_back(p);
            return;
        }
        const size_t from = static_cast<size_t>(place);
        close(from);
        for (size_t k = from; k < current.size(); ++k)
            if (current[k].node >= 0) at[static_cast<size_t>(current[k].node)] = -1;
        current.resize(from + 1);
        current.back().node = -1;
    };
    for (size_t i = 0; i < m; ++i) {
        visit({path[i], -1});
        std::sort(cuts[i].begin(), cuts[i].end(), [](const t_cut& l, const t_cut& r) { return l.along < r.along; });
        for (const t_cut& c : cuts[i]) visit({c.point, c.node});
    }
    close(0);
    return loops;
}

t_bmulti even_odd_region(const t_layout_shape& outline, double deviation)
{
    t_bmulti region;
    for (t_bring& loop : crossing_free_loops(outline_path(outline, deviation))) {
        t_bpolygon face;
        face.outer() = std::move(loop);
        bg::correct(face);
        if (!(bg::area(face) > 0.0)) continue;
        t_bmulti joined;
        bg::sym_difference(region, face, joined);
        region = std::move(joined);
    }
    return region;
}

}  // namespace

double even_odd_area(const t_layout_shape& outline, double arc_deviation)
{
    return bg::area(even_odd_region(outline, arc_deviation));
}

t_validation_report validate_even_odd_pairs(const std::vector<t_layout_shape>& outlines,
                                            const t_validation_options& options)
{
    const double deviation =
        options.arc_deviation > 0.0 ? options.arc_deviation : t_validation_options{}.arc_deviation;
    struct t_region {
        t_bmulti area;
        t_bbox box;
        t_boundary rims;
    };
    std::vector<t_region> regions(outlines.size());
    t_validation_report report;
    for (size_t i = 0; i < outlines.size(); ++i) {
        t_region& r = regions[i];
        r.area = even_odd_region(outlines[i], deviation);
        if (r.area.empty()) {
            t_violation v = make_violation(t_violation_kind::invalid_shape, static_cast<int>(i), -1);
            v.detail = "outline without area";
            report.violations.push_back(v);
            continue;
        }
        bg::envelope(r.area, r.box);
        for (const t_bpolygon& polygon : r.area) {
            const t_boundary rims = boundary_of(polygon);
            r.rims.lines.insert(r.rims.lines.end(), rims.lines.begin(), rims.lines.end());
        }
    }
    const double required = options.gap_between_pieces;
    const double limit = required - options.gap_tolerance - 2.0 * deviation;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].area.empty()) continue;
        for (size_t j = i + 1; j < regions.size(); ++j) {
            const t_region& a = regions[i];
            const t_region& b = regions[j];
            if (b.area.empty()) continue;
            if (bg::intersects(a.box, b.box)) {
                t_bmulti common;
                bg::intersection(a.area, b.area, common);
                const double area = bg::area(common);
                if (area > options.overlap_area_tolerance) {
                    t_violation v = make_violation(t_violation_kind::overlap, static_cast<int>(i), static_cast<int>(j));
                    v.area = area;
                    report.violations.push_back(v);
                    continue;
                }
            }
            if (!(required > 0.0) || box_gap(a.box, b.box) >= limit) continue;
            const double distance = rim_gap(a.rims, b.rims, b.box, std::max(limit, 0.0));
            if (distance < limit) {
                t_violation v =
                    make_violation(t_violation_kind::gap_between_pieces, static_cast<int>(i), static_cast<int>(j));
                v.distance = distance;
                v.required = required;
                report.violations.push_back(v);
            }
        }
    }
    return report;
}
