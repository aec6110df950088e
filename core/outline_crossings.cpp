#include "core/outline_crossings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory_resource>
#include <set>
#include <utility>
#include <vector>

#include "core/arc_geometry.h"
#include "core/edge_geometry.h"
#include "core/polygon_operations.h"

namespace {

// Within this share of the outline's size a point lies on an edge: rounding noise of the
// coordinates, far below the six significant digits a vertex is typed or written with.
constexpr double k_on_edge_ratio = 1e-9;
// Within this share of the outline's size a meeting of consecutive edges is their shared
// vertex: where an arc leaves a straight edge tangentially, the line and the circle meet in
// two points some sqrt(1e-16) of the radius apart, both of them the vertex.
constexpr double k_shared_vertex_ratio = 1e-6;

// One edge as the test sees it: its two vertices and, for an arc, its circle and sweep
// (core/edge_geometry.h), with the sweep in degrees too. Kept small: a long outline's pieces
// are written once into fresh memory, and that writing took most of the test's time.
struct t_piece : t_edge_geometry {
    bool clockwise = false;
    double start_angle = 0.0;
    double sweep_angle = 0.0;
};

struct t_tolerances {
    double on_edge = 0.0;
    double shared_vertex = 0.0;
    // Two straight edges whose boxes lie further apart than this have no end within on_edge of
    // the other, rounding of the distances included (on_edge twice, and far more than the
    // rounding of the outline's largest coordinate).
    double boxes_apart = 0.0;
};

// Whether the boxes of two straight edges lie more than `apart` from each other in x or y.
bool straight_boxes_apart(const t_edge_geometry& p, const t_edge_geometry& q, double apart)
{
    const auto apart_along = [apart](double p0, double p1, double q0, double q1) {
        return std::min(p0, p1) - std::max(q0, q1) > apart || std::min(q0, q1) - std::max(p0, p1) > apart;
    };
    return apart_along(p.a.x, p.b.x, q.a.x, q.b.x) || apart_along(p.a.y, p.b.y, q.a.y, q.b.y);
}

double distance(const t_point& p, const t_point& q) { return point_distance(p, q); }

// Twice the signed area of the triangle o, a, b: above 0 when b lies left of o -> a.
double cross(const t_point& o, const t_point& a, const t_point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int sign(double v)
{
    return (v > 0.0) - (v < 0.0);
}

double distance_to_piece(const t_piece& piece, const t_point& p) { return distance_to_edge(piece, p); }

// A point found on both circles, or on a line and a circle, lies on the piece itself.
bool on_piece(const t_piece& piece, const t_point& p, double tol)
{
    return piece.arc ? arc_holds_point(piece, p, tol) : distance_to_segment(piece.a, piece.b, p) <= tol;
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

// Whether p and q meet anywhere but at the vertex consecutive edges share; `where` takes a
// point where they meet when they do.
bool pieces_meet(const t_piece& p, const t_piece& q, const t_shared& shared, const t_tolerances& tol, t_point& where)
{
    // An end of one edge on the other (the shared vertex of consecutive edges aside). Straight
    // edges whose boxes lie apart have none: the sweep's neighbours are mostly such pairs, and
    // the four distances took most of the test's time.
    if (p.arc || q.arc || !straight_boxes_apart(p, q, tol.boxes_apart)) {
        for (const t_point& end : {p.a, p.b})
            if (!shared.near(end, tol.on_edge) && distance_to_piece(q, end) <= tol.on_edge) {
                where = end;
                return true;
            }
        for (const t_point& end : {q.a, q.b})
            if (!shared.near(end, tol.on_edge) && distance_to_piece(p, end) <= tol.on_edge) {
                where = end;
                return true;
            }
    }

    if (!p.arc && !q.arc) {
        // Each edge's ends strictly on both sides of the other: a crossing inside both.
        const double pa = cross(q.a, q.b, p.a);
        const double pb = cross(q.a, q.b, p.b);
        if (sign(cross(p.a, p.b, q.a)) * sign(cross(p.a, p.b, q.b)) >= 0 || sign(pa) * sign(pb) >= 0)
            return false;
        const double t = pa / (pa - pb);
        const t_point crossing{p.a.x + t * (p.b.x - p.a.x), p.a.y + t * (p.b.y - p.a.y)};
        where = crossing;
        return !shared.near(crossing, tol.shared_vertex);
    }

    std::array<t_point, 2> points;
    int found = 0;
    if (p.arc && q.arc) {
        found = circles_meet(p.centre, p.radius, q.centre, q.radius, tol.on_edge, points);
    } else {
        const t_piece& line = p.arc ? q : p;
        const t_piece& arc = p.arc ? p : q;
        found = line_meets_circle(line.a, line.b, arc.centre, arc.radius, tol.on_edge, points);
    }
    for (int i = 0; i < found; ++i) {
        const t_point& point = points[static_cast<std::size_t>(i)];
        if (on_piece(p, point, tol.on_edge) && on_piece(q, point, tol.on_edge) &&
            !shared.near(point, tol.shared_vertex)) {
            where = point;
            return true;
        }
    }
    return false;
}

// The piece of edge i; `box` takes the edge's box (min x, min y, max x, max y).
t_piece piece_of(const t_polygon& polygon, std::size_t i, std::array<double, 4>& box)
{
    const std::size_t n = polygon.vertices.size();
    const t_arc& edge = polygon.edges[i];
    t_piece piece;
    piece.a = polygon.vertices[i].point();
    piece.b = polygon.vertices[i + 1 == n ? 0 : i + 1].point();
    piece.arc = edge.is_arc != 0 && std::fabs(edge.radius) > 0.0;
    edge.bounding_box(piece.a, piece.b, box[0], box[1], box[2], box[3]);
    if (piece.arc) {
        piece.clockwise = edge.direction == 1;
        piece.centre = edge.centre;
        piece.radius = std::fabs(edge.radius);
        piece.start_angle = edge.start_angle;
        piece.sweep_angle = edge.sweep_angle;
        piece.start = edge.start_angle * k_degrees_to_radians;
        const double sweep = edge.sweep_angle >= 360.0 ? 2.0 * k_pi : edge.sweep_angle * k_degrees_to_radians;
        piece.sweep = piece.clockwise ? -sweep : sweep;
    }
    return piece;
}

// The edges of an outline as the tests see them, with the tolerances its size gives. Straight
// edges of no length drop out; their neighbours become consecutive. Empty when the outline has
// fewer than two edges left or no finite size.
struct t_outline_pieces {
    std::vector<t_piece> pieces;
    t_tolerances tol;
};

t_outline_pieces outline_pieces(const t_polygon& polygon)
{
    t_outline_pieces out;
    const std::size_t n = std::min(polygon.vertices.size(), polygon.edges.size());
    if (n < 2)
        return out;
    // One vector, filtered where it stands once the size is known: a second copy of every
    // piece doubled the memory the test writes.
    std::vector<t_piece>& pieces = out.pieces;
    pieces.reserve(n);
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        std::array<double, 4> box;
        pieces.push_back(piece_of(polygon, i, box));
        min_x = i == 0 ? box[0] : std::min(min_x, box[0]);
        min_y = i == 0 ? box[1] : std::min(min_y, box[1]);
        max_x = i == 0 ? box[2] : std::max(max_x, box[2]);
        max_y = i == 0 ? box[3] : std::max(max_y, box[3]);
    }
    const double extent = std::max(max_x - min_x, max_y - min_y);
    if (!(extent > 0.0) || !std::isfinite(extent)) {
        pieces.clear();
        return out;
    }
    const double largest = std::max({std::fabs(min_x), std::fabs(max_x), std::fabs(min_y), std::fabs(max_y)});
    out.tol = {k_on_edge_ratio * extent, k_shared_vertex_ratio * extent, 2.0 * k_on_edge_ratio * extent + 1e-14 * largest};
    std::erase_if(pieces, [&](const t_piece& piece) { return !piece.arc && !(distance(piece.a, piece.b) > out.tol.on_edge); });
    if (pieces.size() < 2)
        out.pieces.clear();
    return out;
}

// The points of an arc edge where it passes the axis angles `first` and `first` + 180 (0 for
// its leftmost and rightmost points, 90 for its top and bottom), as fractions of its sweep
// strictly between its ends, in order along the arc.
struct t_axis_points {
    std::array<std::pair<double, t_point>, 4> points;
    std::size_t count = 0;
    auto begin() const { return points.begin(); }
    auto end() const { return points.begin() + static_cast<std::ptrdiff_t>(count); }
};

t_axis_points arc_axis_points(const t_piece& arc, double first)
{
    t_axis_points out;
    if (!(arc.sweep_angle > 0.0))
        return out;
    for (const double axis : {first, first + 180.0}) {
        double d = std::fmod(arc.clockwise ? arc.start_angle - axis : axis - arc.start_angle, 360.0);
        if (d <= 0.0)
            d += 360.0;
        const double radians = axis * k_degrees_to_radians;
        // The axis points themselves, exactly: cos and sin of 90 or 180 degrees are not 0.
        const t_point point = axis == 0.0     ? t_point{arc.centre.x + arc.radius, arc.centre.y}
                              : axis == 90.0  ? t_point{arc.centre.x, arc.centre.y + arc.radius}
                              : axis == 180.0 ? t_point{arc.centre.x - arc.radius, arc.centre.y}
                              : axis == 270.0 ? t_point{arc.centre.x, arc.centre.y - arc.radius}
                                              : t_point{arc.centre.x + arc.radius * std::cos(radians),
                                                        arc.centre.y + arc.radius * std::sin(radians)};
        // A sweep of at most a whole turn passes each axis point at most once.
        for (; d < arc.sweep_angle && out.count < out.points.size(); d += 360.0)
            out.points[out.count++] = {d / arc.sweep_angle, point};
    }
    // At most a few: in order by insertion.
    for (std::size_t i = 1; i < out.count && i < out.points.size(); ++i)
        for (std::size_t j = i; j > 0 && out.points[j].first < out.points[j - 1].first; --j)
            std::swap(out.points[j], out.points[j - 1]);
    return out;
}

// The arc's angle (degrees) at a fraction of its sweep.
double arc_angle_at(const t_piece& arc, double fraction)
{
    return arc.start_angle + (arc.clockwise ? -1.0 : 1.0) * fraction * arc.sweep_angle;
}

// Calls visit(from, to, middle angle in degrees) for the parts of a piece between its axis
// points (one part, the piece itself, for a straight edge; the middle angle then means nothing).
template <class F>
void for_monotone_parts(const t_piece& piece, double first_axis, F&& visit)
{
    if (!piece.arc) {
        visit(piece.a, piece.b, 0.0);
        return;
    }
    t_point from = piece.a;
    double from_fraction = 0.0;
    for (const auto& [fraction, point] : arc_axis_points(piece, first_axis)) {
        visit(from, point, arc_angle_at(piece, 0.5 * (from_fraction + fraction)));
        from = point;
        from_fraction = fraction;
    }
    visit(from, piece.b, arc_angle_at(piece, 0.5 * (from_fraction + 1.0)));
}

// ---- the sweep that finds a meeting ----
//
// Shamos and Hoey's sweep: the edges, cut into parts monotone in x (an arc at its leftmost and
// rightmost points), are swept from left to right in the order they lie from bottom to top.
// Parts that do not meet keep that order, so before two parts first meet they lie next to each
// other, and each part is tested only against the parts next to it when it comes in, and its
// two neighbours against each other when it leaves: about n log n for any shape. The test of
// two parts is the test of the edges they belong to (pieces_meet).

struct t_span {
    std::uint32_t piece = 0;
    t_point left;   // the end with the smaller x (the lower one on a vertical)
    t_point right;
    bool arc = false;
    bool upper = false;     // an arc part on the upper half of its circle
    bool vertical = false;  // no extent in x: it stands at left.x from left.y to right.y
};

// The heights a span takes at x: one height, or the whole of a vertical span.
struct t_heights {
    double low = 0.0;
    double high = 0.0;
};

double span_y_at(const t_span& span, const t_piece& piece, double x)
{
    if (x <= span.left.x)
        return span.left.y;
    if (x >= span.right.x)
        return span.right.y;
    if (!span.arc)
        return span.left.y + (x - span.left.x) * (span.right.y - span.left.y) / (span.right.x - span.left.x);
    const double dx = x - piece.centre.x;
    const double h = std::sqrt(std::max(0.0, piece.radius * piece.radius - dx * dx));
    return span.upper ? piece.centre.y + h : piece.centre.y - h;
}

t_heights span_heights_at(const t_span& span, const t_piece& piece, double x)
{
    if (span.vertical)
        return {std::min(span.left.y, span.right.y), std::max(span.left.y, span.right.y)};
    const double y = span_y_at(span, piece, x);
    return {y, y};
}

struct t_sweep {
    const std::vector<t_piece>& pieces;
    const t_tolerances& tol;
    std::vector<t_span> spans;
    // Pairs of spans the order found level with each other: they are tested once the new span
    // is in place.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> level;
    t_point where;

    // Whether span a lies below span b. Both are compared where the later of them begins: two
    // parts that do not meet keep their order over the stretch they share, so that order is
    // the order at the sweep line too. Parts level there (within the on-edge tolerance) are
    // noted for a test.
    bool below(std::uint32_t a, std::uint32_t b)
    {
        if (a == b)
            return false;
        const t_span& sa = spans[a];
        const t_span& sb = spans[b];
        const t_piece& pa = pieces[sa.piece];
        const t_piece& pb = pieces[sb.piece];
        const double x = std::max(sa.left.x, sb.left.x);
        const t_heights ha = span_heights_at(sa, pa, x);
        const t_heights hb = span_heights_at(sb, pb, x);
        if (ha.high < hb.low - tol.on_edge)
            return true;
        if (hb.high < ha.low - tol.on_edge)
            return false;
        level.emplace_back(a, b);
        // Level: by their heights there first (a vertical span by its middle), so the order
        // stays the order of heights; then, from a shared point, by where they go.
        const double ra = sa.vertical ? 0.5 * (ha.low + ha.high) : ha.low;
        const double rb = sb.vertical ? 0.5 * (hb.low + hb.high) : hb.low;
        if (ra != rb)
            return ra < rb;
        const double shared_end = std::min(sa.right.x, sb.right.x);
        if (!sa.vertical && !sb.vertical && shared_end > x) {
            const double further = 0.5 * (x + shared_end);
            const double ya = span_y_at(sa, pa, further);
            const double yb = span_y_at(sb, pb, further);
            if (ya != yb)
                return ya < yb;
        }
        const double ma = span_middle_y(sa, pa);
        const double mb = span_middle_y(sb, pb);
        if (ma != mb)
            return ma < mb;
        return a < b;
    }

    // Whether two spans lie within the on-edge tolerance of each other at x.
    bool level_at(std::uint32_t a, std::uint32_t b, double x) const
    {
        const t_heights ha = span_heights_at(spans[a], pieces[spans[a].piece], x);
        const t_heights hb = span_heights_at(spans[b], pieces[spans[b].piece], x);
        return ha.low <= hb.high + tol.on_edge && hb.low <= ha.high + tol.on_edge;
    }

    double span_middle_y(const t_span& span, const t_piece& piece) const
    {
        if (span.vertical)
            return 0.5 * (span.left.y + span.right.y);
        return span_y_at(span, piece, 0.5 * (span.left.x + span.right.x));
    }

    bool meet(std::uint32_t a, std::uint32_t b)
    {
        const std::uint32_t i = spans[a].piece;
        const std::uint32_t j = spans[b].piece;
        if (i == j)
            return false;  // two parts of one arc
        const std::size_t m = pieces.size();
        t_shared shared;
        if ((i + 1) % m == j)
            shared.points[static_cast<std::size_t>(shared.count++)] = pieces[i].b;
        if ((j + 1) % m == i)
            shared.points[static_cast<std::size_t>(shared.count++)] = pieces[j].b;
        return pieces_meet(pieces[i], pieces[j], shared, tol, where);
    }
};

struct t_span_order {
    t_sweep* sweep;
    bool operator()(std::uint32_t a, std::uint32_t b) const { return sweep->below(a, b); }
};

std::vector<t_span> x_monotone_spans(const std::vector<t_piece>& pieces)
{
    std::vector<t_span> spans;
    spans.reserve(pieces.size() + pieces.size() / 4);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const t_piece& piece = pieces[i];
        for_monotone_parts(piece, 0.0, [&](const t_point& from, const t_point& to, double middle) {
            t_span span;
            span.piece = static_cast<std::uint32_t>(i);
            const bool forward = from.x < to.x || (from.x == to.x && from.y <= to.y);
            span.left = forward ? from : to;
            span.right = forward ? to : from;
            span.arc = piece.arc;
            span.upper = piece.arc && std::sin(middle * k_degrees_to_radians) > 0.0;
            span.vertical = span.left.x == span.right.x;
            spans.push_back(span);
        });
    }
    return spans;
}

bool sweep_finds_meeting(const std::vector<t_piece>& pieces, const t_tolerances& tol, t_point& where)
{
    t_sweep sweep{pieces, tol, x_monotone_spans(pieces), {}, {}};
    const std::size_t count = sweep.spans.size();

    // A span comes in at its left end and leaves at its right end; at one x every span comes
    // in before any leaves, so parts that only touch there are in the order together. Spans
    // are kept the on-edge tolerance longer at both ends, so parts that end within it of one
    // another still meet the sweep together (where a circle's rightmost point, rounded, stops
    // short of the vertex it touches). The arrivals are sorted; the departures wait in a heap
    // of the spans in the order, the next to leave on top, taken whenever it leaves before the
    // next arrival: the same events in the same order as one sorted list of departures, for the
    // cost of a heap as deep as the order instead of a sort of all spans (sorting one list of
    // both kinds took longer than the whole sweep).
    struct t_arrival {
        double x;
        double y;
        std::uint32_t span;
    };
    struct t_departure {
        double x;
        std::uint32_t span;
    };
    std::vector<t_arrival> arrivals(count);
    for (std::uint32_t s = 0; s < count; ++s)
        arrivals[s] = {sweep.spans[s].left.x - tol.on_edge, sweep.spans[s].left.y, s};
    std::sort(arrivals.begin(), arrivals.end(), [](const t_arrival& l, const t_arrival& r) {
        return l.x != r.x ? l.x < r.x : l.y != r.y ? l.y < r.y : l.span < r.span;
    });
    // By x, then by span: the heap's top is the first of them.
    const auto leaves_later = [](const t_departure& l, const t_departure& r) {
        return l.x != r.x ? l.x > r.x : l.span > r.span;
    };
    std::vector<t_departure> departures;

    // The order's nodes come from one pool, freed all at once: a node allocated and freed
    // per span took most of the sweep's time.
    std::pmr::unsynchronized_pool_resource pool;
    using t_order = std::pmr::set<std::uint32_t, t_span_order>;
    t_order order(t_span_order{&sweep}, &pool);
    std::vector<t_order::iterator> place(count, order.end());
    std::size_t next_arrival = 0;
    while (next_arrival < count || !departures.empty()) {
        // Every span that has not come in yet leaves at or after the next arrival, so the top
        // of the heap is the next departure of them all.
        if (next_arrival < count && (departures.empty() || arrivals[next_arrival].x <= departures.front().x)) {
            const t_arrival& event = arrivals[next_arrival++];
            departures.push_back({sweep.spans[event.span].right.x + tol.on_edge, event.span});
            std::push_heap(departures.begin(), departures.end(), leaves_later);
            sweep.level.clear();
            const auto it = order.insert(event.span).first;
            place[event.span] = it;
            for (const auto& [a, b] : sweep.level)
                if (sweep.meet(a, b)) {
                    where = sweep.where;
                    return true;
                }
            // The neighbours on both sides, and on past them as long as they are level with the
            // new span where it comes in: a vertical span, or a vertex where several edges
            // meet, is level with a run of spans whose order among themselves says nothing.
            const double x = event.x;
            for (auto below = it; below != order.begin();) {
                --below;
                if (sweep.meet(*below, event.span)) {
                    where = sweep.where;
                    return true;
                }
                if (!sweep.level_at(*below, event.span, x))
                    break;
            }
            for (auto above = std::next(it); above != order.end(); ++above) {
                if (sweep.meet(event.span, *above)) {
                    where = sweep.where;
                    return true;
                }
                if (!sweep.level_at(*above, event.span, x))
                    break;
            }
            continue;
        }
        std::pop_heap(departures.begin(), departures.end(), leaves_later);
        const t_departure departure = departures.back();
        departures.pop_back();
        const auto it = place[departure.span];
        const bool has_below = it != order.begin();
        const auto above = std::next(it);
        if (has_below && above != order.end() && sweep.meet(*std::prev(it), *above)) {
            where = sweep.where;
            return true;
        }
        order.erase(it);
    }
    return false;
}

// ---- the area an outline covers ----
//
// The outline cut into parts monotone in y (an arc at its top and bottom). Between two heights
// where a part ends or two parts cross, every part present spans the whole slab and their order
// from left to right stays the same, so the covered length at each height is the sum of the
// stretches from the first part to the second, the third to the fourth, and so on, and the
// slab's area is the integral of those parts, exact for straight edges and for arcs alike.

struct t_strip {
    t_point low;   // the lower end
    t_point high;
    bool arc = false;
    t_point centre;
    double radius = 0.0;
    double side = 1.0;  // an arc part on the right (+1) or the left (-1) half of its circle
    double min_x = 0.0;
    double max_x = 0.0;
};

double strip_x_at(const t_strip& strip, double y)
{
    if (!strip.arc)
        return strip.low.x + (y - strip.low.y) * (strip.high.x - strip.low.x) / (strip.high.y - strip.low.y);
    const double dy = y - strip.centre.y;
    return strip.centre.x + strip.side * std::sqrt(std::max(0.0, strip.radius * strip.radius - dy * dy));
}

// The integral of x over y from y0 to y1 along the strip.
double strip_integral(const t_strip& strip, double y0, double y1)
{
    if (!strip.arc)
        return 0.5 * (strip_x_at(strip, y0) + strip_x_at(strip, y1)) * (y1 - y0);
    // The integral of sqrt(r² - u²) is (u sqrt(r² - u²) + r² asin(u / r)) / 2.
    const double r = strip.radius;
    const auto primitive = [r](double u) {
        const double v = std::clamp(u, -r, r);
        return 0.5 * (v * std::sqrt(std::max(0.0, r * r - v * v)) + r * r * std::asin(v / r));
    };
    return strip.centre.x * (y1 - y0) +
           strip.side * (primitive(y1 - strip.centre.y) - primitive(y0 - strip.centre.y));
}

std::vector<t_strip> y_monotone_strips(const std::vector<t_piece>& pieces)
{
    std::vector<t_strip> strips;
    strips.reserve(pieces.size() + pieces.size() / 4);
    for (const t_piece& piece : pieces)
        for_monotone_parts(piece, 90.0, [&](const t_point& from, const t_point& to, double middle) {
            if (from.y == to.y)
                return;  // level: it covers no height
            t_strip strip;
            strip.low = from.y < to.y ? from : to;
            strip.high = from.y < to.y ? to : from;
            strip.arc = piece.arc;
            strip.min_x = std::min(from.x, to.x);
            strip.max_x = std::max(from.x, to.x);
            if (piece.arc) {
                strip.centre = piece.centre;
                strip.radius = piece.radius;
                strip.side = std::cos(middle * k_degrees_to_radians) >= 0.0 ? 1.0 : -1.0;
                // The part passes its circle's leftmost or rightmost point on the way.
                if (strip.low.y < piece.centre.y && piece.centre.y < strip.high.y) {
                    strip.min_x = std::min(strip.min_x, piece.centre.x - piece.radius);
                    strip.max_x = std::max(strip.max_x, piece.centre.x + piece.radius);
                }
            }
            strips.push_back(strip);
        });
    return strips;
}

// Adds the heights at which two strips cross (or touch) to `heights`. More heights than needed
// only cut the slabs finer.
void add_crossing_heights(const t_strip& s, const t_strip& t, std::vector<double>& heights)
{
    const double low = std::max(s.low.y, t.low.y);
    const double high = std::min(s.high.y, t.high.y);
    if (!(low < high))
        return;
    const auto on_side = [](const t_strip& strip, const t_point& p) {
        return !strip.arc || (p.x - strip.centre.x) * strip.side >= -1e-12 * strip.radius;
    };
    std::array<t_point, 2> points;
    int found = 0;
    if (!s.arc && !t.arc) {
        // Where the x of one minus the x of the other changes sign over the shared heights.
        const double d0 = strip_x_at(s, low) - strip_x_at(t, low);
        const double d1 = strip_x_at(s, high) - strip_x_at(t, high);
        if (d0 * d1 < 0.0)
            heights.push_back(low + (high - low) * d0 / (d0 - d1));
        return;
    }
    if (s.arc && t.arc) {
        found = circles_meet(s.centre, s.radius, t.centre, t.radius, 0.0, points);
    } else {
        const t_strip& line = s.arc ? t : s;
        const t_strip& arc = s.arc ? s : t;
        found = line_meets_circle(line.low, line.high, arc.centre, arc.radius, 0.0, points);
    }
    for (int i = 0; i < found; ++i) {
        const t_point& p = points[static_cast<std::size_t>(i)];
        if (p.y > low && p.y < high && on_side(s, p) && on_side(t, p))
            heights.push_back(p.y);
    }
}

double even_odd_area(const std::vector<t_piece>& pieces)
{
    std::vector<t_strip> strips = y_monotone_strips(pieces);
    std::sort(strips.begin(), strips.end(), [](const t_strip& l, const t_strip& r) { return l.low.y < r.low.y; });

    std::vector<double> heights;
    heights.reserve(2 * strips.size());
    for (const t_strip& strip : strips) {
        heights.push_back(strip.low.y);
        heights.push_back(strip.high.y);
    }
    // Crossings, between strips that share heights and overlap in x.
    {
        std::vector<std::size_t> present;
        for (std::size_t k = 0; k < strips.size(); ++k) {
            const t_strip& s = strips[k];
            std::erase_if(present, [&](std::size_t j) { return strips[j].high.y <= s.low.y; });
            for (const std::size_t j : present) {
                const t_strip& t = strips[j];
                if (t.max_x >= s.min_x && s.max_x >= t.min_x)
                    add_crossing_heights(s, t, heights);
            }
            present.push_back(k);
        }
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

    double area = 0.0;
    std::vector<std::size_t> present;
    std::vector<std::pair<double, std::size_t>> across;
    std::size_t next = 0;
    for (std::size_t h = 0; h + 1 < heights.size(); ++h) {
        const double y0 = heights[h];
        const double y1 = heights[h + 1];
        std::erase_if(present, [&](std::size_t j) { return strips[j].high.y <= y0; });
        for (; next < strips.size() && strips[next].low.y <= y0; ++next)
            present.push_back(next);
        const double middle = 0.5 * (y0 + y1);
        across.clear();
        for (const std::size_t j : present)
            across.emplace_back(strip_x_at(strips[j], middle), j);
        std::sort(across.begin(), across.end());
        for (std::size_t k = 0; k + 1 < across.size(); k += 2)
            area += strip_integral(strips[across[k + 1].second], y0, y1) -
                    strip_integral(strips[across[k].second], y0, y1);
    }
    return area;
}

}  // namespace

namespace {

// The note an outline keeps of whether its edges meet (t_polygon::crossings_note), read and
// written as atomics: outlines a reader shares may be measured from several threads at once.
double squared_span(const t_polygon& polygon, std::size_t i, std::size_t j)
{
    const double dx = polygon.vertices[i].x - polygon.vertices[j].x;
    const double dy = polygon.vertices[i].y - polygon.vertices[j].y;
    return dx * dx + dy * dy;
}

// -1 when the note does not answer for this outline, else whether its edges meet. Moving or
// turning an outline changes its distances by rounding only.
int noted_crossing(const t_polygon& polygon)
{
    const std::size_t n = polygon.vertices.size();
    t_polygon::t_crossings_note& note = polygon.crossings_note;
    const std::int64_t state = std::atomic_ref<std::int64_t>(note.state).load(std::memory_order_acquire);
    if (n < 2 || state < 0 || state / 2 != static_cast<std::int64_t>(n))
        return -1;
    const auto same = [](double noted, double now) { return std::fabs(noted - now) <= 1e-9 * std::max(noted, now); };
    if (!same(std::atomic_ref<double>(note.span_01).load(std::memory_order_relaxed), squared_span(polygon, 0, 1)) ||
        !same(std::atomic_ref<double>(note.span_0m).load(std::memory_order_relaxed), squared_span(polygon, 0, n / 2)))
        return -1;
    return static_cast<int>(state % 2);
}

void note_crossing(const t_polygon& polygon, bool meet)
{
    const std::size_t n = polygon.vertices.size();
    if (n < 2)
        return;
    t_polygon::t_crossings_note& note = polygon.crossings_note;
    std::atomic_ref<double>(note.span_01).store(squared_span(polygon, 0, 1), std::memory_order_relaxed);
    std::atomic_ref<double>(note.span_0m).store(squared_span(polygon, 0, n / 2), std::memory_order_relaxed);
    std::atomic_ref<std::int64_t>(note.state)
        .store(2 * static_cast<std::int64_t>(n) + (meet ? 1 : 0), std::memory_order_release);
}

}  // namespace

bool outline_edges_meet(const t_polygon& polygon)
{
    t_point where;
    return outline_edges_meet(polygon, where);
}

bool outline_edges_meet(const t_polygon& polygon, t_point& where)
{
    const t_outline_pieces outline = outline_pieces(polygon);
    const bool meet = !outline.pieces.empty() && sweep_finds_meeting(outline.pieces, outline.tol, where);
    note_crossing(polygon, meet);
    return meet;
}

double outline_covered_area(const t_polygon& polygon)
{
    // An outline whose edges do not meet covers its signed area; only one whose edges meet
    // pays for the even-odd area.
    const int noted = noted_crossing(polygon);
    if (noted == 0)
        return std::fabs(polygon_area(polygon));
    const t_outline_pieces outline = outline_pieces(polygon);
    bool meet = noted == 1;
    if (noted < 0) {
        t_point where;
        meet = !outline.pieces.empty() && sweep_finds_meeting(outline.pieces, outline.tol, where);
        note_crossing(polygon, meet);
    }
    if (!meet || outline.pieces.empty())
        return std::fabs(polygon_area(polygon));
    return even_odd_area(outline.pieces);
}
