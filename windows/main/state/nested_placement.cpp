#include "windows/main/state/nested_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/arc_geometry.h"
#include "core/edge_geometry.h"
#include "core/outline_containment.h"
#include "core/tolerances.h"

namespace {

// Closer than this counts as touching; a distance short of a gap by at most this meets it.
constexpr double k_tol = k_size_tolerance;

struct t_box {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

bool boxes_near(const t_box& a, const t_box& b, double reach)
{
    return a.x0 <= b.x1 + reach && b.x0 <= a.x1 + reach && a.y0 <= b.y1 + reach && b.y0 <= a.y1 + reach;
}

t_box united(const t_box& a, const t_box& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// One edge of an outline (core/edge_geometry.h: a segment, or an arc whose signed sweep is ±2π
// for a circle) with its box.
struct t_edge : t_edge_geometry {
    t_box box;
};

// A closed outline as edges, with the box of them all and a grid of about as many cells as
// edges over that box, each cell listing the edges whose boxes reach into it, so that the edges
// near a point or a box are found without looking at the others (an edge may be listed in
// several cells, and a query may meet it more than once).
struct t_curve {
    std::vector<t_edge> edges;
    t_box box;
    int columns = 1;
    int rows = 1;
    double cell_width = 1.0;
    double cell_height = 1.0;
    std::vector<std::vector<uint32_t>> cells;
    bool empty() const { return edges.empty(); }
};

double dist(const t_point& p, const t_point& q) { return point_distance(p, q); }

t_point arc_point(const t_edge& e, double angle)
{
    return {e.centre.x + e.radius * std::cos(angle), e.centre.y + e.radius * std::sin(angle)};
}

// Within a hair of either end.
bool on_arc(const t_edge& e, double angle) { return arc_holds_angle(e, angle, 1e-12); }

// The box holds the arc's extremes and every point the ray's count takes of it (ray_box_of),
// so that inside() skips by it only edges and points the count gives nothing for.
void finish_arc_box(t_edge& e)
{
    const t_ray_box ray = ray_box_of(e);
    t_box box{ray.min_x, ray.min_y, ray.max_x, ray.max_y};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * k_pi / 2.0;
        if (!on_arc(e, angle))
            continue;
        const t_point p = arc_point(e, angle);
        box = united(box, {p.x, p.y, p.x, p.y});
    }
    e.box = box;
}

t_edge segment(const t_point& a, const t_point& b)
{
    t_edge e;
    e.a = a;
    e.b = b;
    e.box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return e;
}

// The grid cell of a coordinate along one axis, clamped to the grid.
int cell_of(double at, double origin, double size, int count)
{
    const double cell = std::floor((at - origin) / size);
    // Clamped as a double first: a point far off the grid (or a flat grid) gives no integer.
    return cell >= 0.0 ? static_cast<int>(std::min(cell, static_cast<double>(count - 1))) : 0;
}

// The cells from `low` to `high` along one axis.
void cell_range(double low, double high, double origin, double size, int count, int& first, int& last)
{
    first = cell_of(low, origin, size, count);
    last = cell_of(high, origin, size, count);
}

void index_edges(t_curve& curve)
{
    if (curve.edges.empty())
        return;
    const double count = static_cast<double>(curve.edges.size());
    const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(count))), 1, 1024);
    curve.columns = curve.rows = side;
    curve.cell_width = std::max((curve.box.x1 - curve.box.x0) / side, 1e-300);
    curve.cell_height = std::max((curve.box.y1 - curve.box.y0) / side, 1e-300);
    curve.cells.assign(static_cast<size_t>(side) * static_cast<size_t>(side), {});
    for (size_t j = 0; j < curve.edges.size(); ++j) {
        const t_box& b = curve.edges[j].box;
        int x0, x1, y0, y1;
        cell_range(b.x0, b.x1, curve.box.x0, curve.cell_width, curve.columns, x0, x1);
        cell_range(b.y0, b.y1, curve.box.y0, curve.cell_height, curve.rows, y0, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                curve.cells[static_cast<size_t>(y) * static_cast<size_t>(curve.columns) + static_cast<size_t>(x)]
                    .push_back(static_cast<uint32_t>(j));
    }
}

// Calls visit(j) for the edges of the curve whose boxes come within `reach` of `box`; stops when
// it returns true and says so.
template <class t_visit>
bool any_edge_near(const t_curve& curve, const t_box& box, double reach, t_visit visit)
{
    if (curve.empty() || !boxes_near(box, curve.box, reach))
        return false;
    int x0, x1, y0, y1;
    cell_range(box.x0 - reach, box.x1 + reach, curve.box.x0, curve.cell_width, curve.columns, x0, x1);
    cell_range(box.y0 - reach, box.y1 + reach, curve.box.y0, curve.cell_height, curve.rows, y0, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (const uint32_t j :
                 curve.cells[static_cast<size_t>(y) * static_cast<size_t>(curve.columns) + static_cast<size_t>(x)])
                if (boxes_near(box, curve.edges[j].box, reach) && visit(static_cast<size_t>(j)))
                    return true;
    return false;
}

// The outline as it is drawn (drawn_edges_of: the edges the containment rule and the cut file
// take), each edge with its box; a straight edge of no length is left out.
t_curve curve_of(const t_shape& shape)
{
    t_curve curve;
    std::vector<t_edge_geometry> drawn;
    drawn_edges_of(shape, drawn);
    curve.edges.reserve(drawn.size());
    for (const t_edge_geometry& g : drawn) {
        if (!g.arc) {
            if (dist(g.a, g.b) > 0.0)
                curve.edges.push_back(segment(g.a, g.b));
            continue;
        }
        t_edge e;
        static_cast<t_edge_geometry&>(e) = g;
        finish_arc_box(e);
        curve.edges.push_back(e);
    }
    if (!curve.edges.empty()) {
        curve.box = curve.edges.front().box;
        for (const t_edge& e : curve.edges)
            curve.box = united(curve.box, e.box);
    }
    index_edges(curve);
    return curve;
}

// ---- one edge ----

double nearest_share(const t_edge& e, const t_point& p) { return edge_nearest_share(e, p); }

t_point point_at(const t_edge& e, double share) { return edge_point_at(e, share); }

// The points where the two edges may come nearest or meet, on e's side: where they cross,
// where an end of f stands nearest on e, and the feet of the pairs of points whose joining line
// is square to both (the only places away from the ends where two edges can be nearest). Each
// comes with its point on f, so that the pair's distance can be measured.
struct t_pair {
    t_point on_e;
    t_point on_f;
};

void candidate_pairs(const t_edge& e, const t_edge& f, std::vector<t_pair>& out)
{
    std::vector<t_point> meets;
    std::array<t_point, 2> points;
    if (!e.arc && !f.arc) {
        const double rx = e.b.x - e.a.x, ry = e.b.y - e.a.y, sx = f.b.x - f.a.x, sy = f.b.y - f.a.y;
        const double denominator = rx * sy - ry * sx;
        if (denominator != 0.0) {
            const double t = ((f.a.x - e.a.x) * sy - (f.a.y - e.a.y) * sx) / denominator;
            const double u = ((f.a.x - e.a.x) * ry - (f.a.y - e.a.y) * rx) / denominator;
            if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
                meets.push_back({e.a.x + t * rx, e.a.y + t * ry});
        }
    } else if (!e.arc || !f.arc) {
        const t_edge& line = e.arc ? f : e;
        const t_edge& round = e.arc ? e : f;
        // Where the line meets the circle; one that misses it has no point there.
        for (int k = 0, n = line_meets_circle(line.a, line.b, round.centre, round.radius, 0.0, points); k < n; ++k)
            meets.push_back(points[static_cast<size_t>(k)]);
        // The points of the circle square to the line: nearest to it when they do not meet.
        const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y, length = std::hypot(dx, dy);
        if (length > 0.0)
            for (const double side : {-1.0, 1.0})
                meets.push_back({round.centre.x + side * round.radius * dy / length,
                                 round.centre.y - side * round.radius * dx / length});
    } else {
        for (int k = 0, n = circles_meet(e.centre, e.radius, f.centre, f.radius, 0.0, points); k < n; ++k)
            meets.push_back(points[static_cast<size_t>(k)]);
        const double d = dist(e.centre, f.centre);
        if (d > 0.0) {
            const double ux = (f.centre.x - e.centre.x) / d, uy = (f.centre.y - e.centre.y) / d;
            for (const double side : {-1.0, 1.0}) {
                meets.push_back({e.centre.x + side * e.radius * ux, e.centre.y + side * e.radius * uy});
                meets.push_back({f.centre.x + side * f.radius * ux, f.centre.y + side * f.radius * uy});
            }
        }
    }
    // Every candidate is taken to its nearest points on both edges; a pair that is not really
    // nearest only measures a distance no shorter than the true one.
    for (const t_point& m : meets) {
        const t_point on_e = point_at(e, nearest_share(e, m));
        out.push_back({on_e, point_at(f, nearest_share(f, on_e))});
    }
    for (const t_point& end : {f.a, f.b})
        out.push_back({point_at(e, nearest_share(e, end)), end});
    for (const t_point& end : {e.a, e.b})
        out.push_back({end, point_at(f, nearest_share(f, end))});
}

double edge_distance(const t_edge& e, const t_edge& f)
{
    std::vector<t_pair> pairs;
    candidate_pairs(e, f, pairs);
    double best = HUGE_VAL;
    for (const t_pair& pair : pairs)
        best = std::min(best, dist(pair.on_e, pair.on_f));
    return best;
}

// ---- two outlines ----

// Calls visit(i, j) for the edges of a and b whose boxes come within `reach`; stops when it
// returns true and says so.
template <class t_visit>
bool any_near_pair(const t_curve& a, const t_curve& b, double reach, t_visit visit)
{
    if (!boxes_near(a.box, b.box, reach))
        return false;
    for (size_t i = 0; i < a.edges.size(); ++i)
        if (any_edge_near(b, a.edges[i].box, reach, [&](size_t j) { return visit(i, j); }))
            return true;
    return false;
}

// Some point of a lies nearer to b than `limit`.
bool closer_than(const t_curve& a, const t_curve& b, double limit)
{
    if (!(limit > 0.0))
        return false;
    return any_near_pair(a, b, limit,
                         [&](size_t i, size_t j) { return edge_distance(a.edges[i], b.edges[j]) < limit; });
}

// p (away from the outline) lies in the region it bounds.
bool inside(const t_curve& curve, const t_point& p)
{
    if (p.x < curve.box.x0 || p.x > curve.box.x1 || p.y < curve.box.y0 || p.y > curve.box.y1)
        return false;
    int crossings = 0;
    for (const t_edge& e : curve.edges)
        if (e.box.y0 <= p.y && p.y <= e.box.y1 && e.box.x1 > p.x)
            crossings += edge_ray_crossings(e, p);
    return crossings % 2 == 1;
}

bool touches(const t_curve& curve, const t_point& p)
{
    return any_edge_near(curve, {p.x, p.y, p.x, p.y}, k_tol,
                         [&](size_t j) { return distance_to_edge(curve.edges[j], p) <= k_tol; });
}

// Where the outline a lies against the region b bounds: has it points inside, points outside
// (both farther than the tolerance from b)?
struct t_sides {
    bool in = false;
    bool out = false;
};

t_sides sides_of(const t_curve& a, const t_curve& b)
{
    t_sides sides;
    const auto classify = [&](const t_point& p) {
        if (touches(b, p))
            return;
        (inside(b, p) ? sides.in : sides.out) = true;
    };
    // Apart from b, a lies wholly on one side of it.
    if (!closer_than(a, b, k_tol)) {
        classify(a.edges.front().a);
        return sides;
    }
    // Every edge of a, cut where it meets or comes within the tolerance of b, lies on one side
    // of b between the cuts: a few points of each piece tell which. The edges between two that
    // meet b lie on one side too: one point of the first of them tells.
    bool after_contact = true;
    std::vector<double> cuts;
    std::vector<t_pair> pairs;
    for (const t_edge& e : a.edges) {
        cuts.assign({0.0, 1.0});
        any_edge_near(b, e.box, k_tol, [&](size_t j) {
            pairs.clear();
            candidate_pairs(e, b.edges[j], pairs);
            for (const t_pair& pair : pairs)
                if (dist(pair.on_e, pair.on_f) <= k_tol)
                    cuts.push_back(nearest_share(e, pair.on_e));
            return false;
        });
        if (cuts.size() == 2) {
            if (after_contact)
                classify(point_at(e, 0.5));
            after_contact = false;
        } else {
            std::sort(cuts.begin(), cuts.end());
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                if (cuts[k + 1] - cuts[k] <= 0.0)
                    continue;
                for (const double at : {0.25, 0.5, 0.75})
                    classify(point_at(e, cuts[k] + at * (cuts[k + 1] - cuts[k])));
            }
            after_contact = true;
        }
        if (sides.in && sides.out)
            return sides;
    }
    return sides;
}

enum class t_relation { apart, a_in_b, b_in_a, crossing, same };

// How the regions two outlines bound lie to each other. Outlines that only touch are apart or
// one inside the other; outlines that run along each other all the way are the same.
t_relation relation(const t_curve& a, const t_curve& b)
{
    if (!boxes_near(a.box, b.box, k_tol))
        return t_relation::apart;
    const t_sides sa = sides_of(a, b);
    const t_sides sb = sides_of(b, a);
    if ((sa.in && sa.out) || (sb.in && sb.out))
        return t_relation::crossing;
    if (!sa.in && !sa.out)
        return sb.out ? t_relation::a_in_b : sb.in ? t_relation::crossing : t_relation::same;
    if (!sb.in && !sb.out)
        return sa.out ? t_relation::b_in_a : t_relation::crossing;
    if (sa.in)
        return sb.in ? t_relation::crossing : t_relation::a_in_b;
    return sb.in ? t_relation::b_in_a : t_relation::apart;
}

// A box that holds the outline: its vertices, and the whole circle of every arc edge.
t_box rough_box(const t_shape& shape)
{
    if (shape.circle && !shape.polygon) {
        const t_circle& c = *shape.circle;
        return {c.centre_x - c.radius, c.centre_y - c.radius, c.centre_x + c.radius, c.centre_y + c.radius};
    }
    t_box box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    if (!shape.polygon)
        return box;
    const t_polygon& polygon = *shape.polygon;
    for (size_t i = 0; i < polygon.vertices.size(); ++i) {
        const t_vertex& v = polygon.vertices[i];
        box = united(box, {v.x, v.y, v.x, v.y});
        if (i < polygon.edges.size() && polygon.edges[i].is_arc != 0) {
            const t_point c = polygon.edges[i].centre;
            const double r = std::hypot(v.x - c.x, v.y - c.y);
            box = united(box, {c.x - r, c.y - r, c.x + r, c.y + r});
        }
    }
    return box;
}

// A placed outline with its holes.
struct t_material {
    t_curve outline;
    std::vector<t_curve> holes;
};

t_material material_of(const t_shape& outline, const std::vector<t_hole>& holes)
{
    t_material material;
    material.outline = curve_of(outline);
    for (const t_hole& hole : holes) {
        t_curve curve = curve_of(hole.shape);
        if (!curve.empty())
            material.holes.push_back(std::move(curve));
    }
    return material;
}

// Whether another hole of `outer` lies inside `hole`: a part stored with an island as a hole.
// Between the two lies the outer hole's slug, none of the part's material, and the inner hole
// is cut there, so the outer hole stays closed to pieces as a run keeps it closed.
bool holds_another_hole(const t_curve& hole, const t_material& outer)
{
    for (const t_curve& other : outer.holes) {
        if (&other == &hole || !boxes_near(other.box, hole.box, k_tol))
            continue;
        if (relation(other, hole) == t_relation::a_in_b)
            return true;
    }
    return false;
}

// `inner` lies in one of the holes of `outer`, at least `gap` from its rim.
bool in_a_hole(const t_curve& inner, const t_material& outer, double gap)
{
    for (const t_curve& hole : outer.holes) {
        if (!boxes_near(inner.box, hole.box, k_tol))
            continue;
        const t_relation r = relation(inner, hole);
        if (r == t_relation::a_in_b || r == t_relation::same)
            return !closer_than(inner, hole, gap - k_tol) && !holds_another_hole(hole, outer);
    }
    return false;
}

bool clear_of_sheet(const t_material& piece, const t_material& sheet, double gap)
{
    if (!sheet.outline.empty()) {
        const t_relation r = relation(piece.outline, sheet.outline);
        if (r != t_relation::a_in_b && r != t_relation::same)
            return false;
        if (closer_than(piece.outline, sheet.outline, gap - k_tol))
            return false;
    }
    for (const t_curve& hole : sheet.holes) {
        if (!boxes_near(piece.outline.box, hole.box, gap))
            continue;
        switch (relation(piece.outline, hole)) {
        case t_relation::apart:
            if (closer_than(piece.outline, hole, gap - k_tol))
                return false;
            break;
        case t_relation::b_in_a:
            if (!in_a_hole(hole, piece, gap))
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

bool clear_of_piece(const t_material& piece, const t_material& other, const t_nested_gaps& gaps, bool in_holes)
{
    switch (relation(piece.outline, other.outline)) {
    case t_relation::apart:
        return !closer_than(piece.outline, other.outline, gaps.between_pieces - k_tol);
    case t_relation::a_in_b:
        return in_holes && in_a_hole(piece.outline, other, gaps.to_piece_hole);
    case t_relation::b_in_a:
        return in_holes && in_a_hole(other.outline, piece, gaps.to_piece_hole);
    default:
        return false;
    }
}

}  // namespace

t_nested_gaps nested_cutter_gaps(int32_t cutter_type, double cutter_diameter)
{
    const double d = std::isfinite(cutter_diameter) && cutter_diameter > 0.0 ? cutter_diameter : 0.0;
    t_nested_gaps gaps;
    if (run_cutter_type(cutter_type) == 1) {
        gaps.between_pieces = d;
    } else {
        gaps.between_pieces = 2.0 * d;
        gaps.to_sheet = d;
        gaps.to_piece_hole = d;
    }
    return gaps;
}

bool nested_piece_fits(const t_nested_sheet& sheet, const t_nested_piece& piece, int32_t skip,
                       const t_true_shape_parameters& parameters)
{
    const t_material placed = material_of(piece.main_shape, piece.holes);
    if (placed.outline.empty())
        return false;
    const t_nested_gaps gaps = nested_cutter_gaps(parameters.cutter_type, parameters.cutter_diameter);
    const t_material stock = material_of(sheet.main_shape, sheet.holes);
    if (!clear_of_sheet(placed, stock, gaps.to_sheet))
        return false;
    const double reach = std::max({gaps.between_pieces, gaps.to_piece_hole, 0.0}) + k_tol;
    const bool in_holes = parameters.allow_part_in_part != 0;
    for (int32_t i = 0; i < sheet.num_pieces(); ++i) {
        if (i == skip)
            continue;
        const t_nested_piece& other = sheet.pieces[static_cast<size_t>(i)];
        // A box from the vertices first (an arc's whole circle counted): most pieces of a
        // large sheet lie far, and the stored boxes may be stale after a hand edit.
        if (other.main_shape.empty() || !boxes_near(placed.outline.box, rough_box(other.main_shape), reach))
            continue;
        const t_material material = material_of(other.main_shape, other.holes);
        if (material.outline.empty())
            continue;
        if (!boxes_near(placed.outline.box, material.outline.box, reach))
            continue;
        if (!clear_of_piece(placed, material, gaps, in_holes))
            return false;
    }
    return true;
}
