#include "core/raster_shape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/arc_geometry.h"
#include "core/polygon_operations.h"

// ---- columns ----

namespace {

// A double column value as int32: rounded towards zero, clamped to the column limit, NaN 0.
int32_t clamp_column(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(k_raster_column_limit)) return k_raster_column_limit;
    if (v <= -static_cast<double>(k_raster_column_limit)) return -k_raster_column_limit;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t raster_column(double x, double scale) { return clamp_column(std::floor(scale * x + 0.5)); }

// ---- rows ----

void t_raster_row::insert_at(int32_t position, t_raster_interval interval, int32_t offset) {
    const t_raster_interval shifted{interval.start + offset, interval.end + offset};
    if (position >= count()) {
        intervals.push_back(shifted);
        return;
    }
    intervals.insert(intervals.begin() + std::max(position, 0), shifted);
}

void t_raster_row::coalesce() {
    const size_t n = intervals.size();
    if (n < 2) return;
    t_raster_interval* v = intervals.data();
    size_t w = 0;
    for (size_t r = 1; r < n; ++r) {
        if (v[w].end >= v[r].start) {
            v[w].end = std::max(v[w].end, v[r].end);
        } else {
            v[++w] = v[r];
        }
    }
    intervals.resize(w + 1);
}

void t_raster_row::merge_shifted(const t_raster_row& source, int32_t offset) {
    if (&source == this) {
        const t_raster_row copy = source;
        merge_shifted(copy, offset);
        return;
    }
    const size_t m = source.intervals.size();
    if (m == 0) {
        coalesce();
        return;
    }
    const size_t n = intervals.size();
    // Move this row's intervals to the back of the grown buffer and merge forward into the
    // front: the write position never passes the read position of the moved intervals, so the
    // merge needs no second buffer. A target interval goes first unless it starts after the
    // shifted source interval, which keeps the order of the insert-before-the-first-later-start
    // walk even for rows that are not sorted.
    intervals.resize(n + m);
    t_raster_interval* v = intervals.data();
    if (n > 0) std::memmove(v + m, v, n * sizeof(t_raster_interval));
    const t_raster_interval* src = source.intervals.data();
    size_t t = m, s = 0, w = 0;
    const size_t t_end = m + n;
    while (t < t_end && s < m) {
        const t_raster_interval shifted{src[s].start + offset, src[s].end + offset};
        if (v[t].start > shifted.start) {
            v[w++] = shifted;
            ++s;
        } else {
            v[w++] = v[t++];
        }
    }
    while (t < t_end) v[w++] = v[t++];
    while (s < m) {
        v[w++] = {src[s].start + offset, src[s].end + offset};
        ++s;
    }
    coalesce();
}

void delete_raster_rows(std::vector<t_raster_row>& rows) {
    rows.clear();
    rows.shrink_to_fit();
}

// ---- raster record ----

void t_raster_shape::clear() {
    rows.clear();
    vertex_cells.clear();
    row_step = 1.0;
}

void t_raster_shape::assign(const t_raster_shape& other) {
    if (&other == this) return;
    // Vector assignment reuses the rows (and each row's buffer) already there.
    rows = other.rows;
    vertex_cells = other.vertex_cells;
    width = other.width;
    row_step = other.row_step;
    column_scale = other.column_scale;
    max_end_column = other.max_end_column;
    widest_row = other.widest_row;
    widest_length = other.widest_length;
}

void t_raster_shape::mirror_from_x(const t_raster_shape& other) {
    if (&other == this) {
        const t_raster_shape copy = other;
        mirror_from_x(copy);
        return;
    }
    width = other.width;
    row_step = other.row_step;
    column_scale = other.column_scale;
    const int32_t w = width;
    rows.resize(other.rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<t_raster_interval>& from = other.rows[r].intervals;
        std::vector<t_raster_interval>& to = rows[r].intervals;
        to.resize(from.size());
        const size_t n = from.size();
        for (size_t k = 0; k < n; ++k) to[n - 1 - k] = {w - from[k].end, w - from[k].start};
    }
    vertex_cells.resize(other.vertex_cells.size());
    for (size_t k = 0; k < vertex_cells.size(); ++k) {
        vertex_cells[k] = {other.vertex_cells[k].row, w - other.vertex_cells[k].column};
    }
}

void t_raster_shape::mirror_from_y(const t_raster_shape& other) {
    if (&other == this) {
        const t_raster_shape copy = other;
        mirror_from_y(copy);
        return;
    }
    width = other.width;
    row_step = other.row_step;
    column_scale = other.column_scale;
    const int32_t n = other.row_count();
    rows.resize(other.rows.size());
    for (int32_t r = 0; r < n; ++r) rows[r].intervals = other.rows[n - 1 - r].intervals;
    vertex_cells.resize(other.vertex_cells.size());
    for (size_t k = 0; k < vertex_cells.size(); ++k) {
        const t_vertex_cell& c = other.vertex_cells[k];
        vertex_cells[k] = {c.row == -1 ? -1 : n - 1 - c.row, c.column};
    }
}

// ---- the scan ----

namespace {

// Where a height lies against a line at the scan's tolerance: on it when the two lie within
// the tolerance of each other, else above or below it. Every decision of the scan about a
// vertex and a line (on the line, across it, inside a half band, at its far edge) reads this
// one answer of d = y - line. Asked two ways, as y > line + tol here and |y - line| <= tol
// there, the answers round apart: 4 + 1e-6 is 4.000001 itself while 4.000001 - 4 exceeds 1e-6,
// so a vertex of a file's six decimals would lie neither on the line nor across it, and the
// chain behind it would be lost from its row.
// A test that needs one half of the answer reads it from lies_above or lies_below.
enum class t_line_side : int8_t { below = -1, on = 0, above = 1 };

bool lies_above(double y, double line, double tol) { return y - line > tol; }
bool lies_below(double y, double line, double tol) { return y - line < -tol; }

t_line_side side_of_line(double y, double line, double tol) {
    return static_cast<t_line_side>(int{lies_above(y, line, tol)} - int{lies_below(y, line, tol)});
}

// Where one contour meets one scan line, with the x extent of the outline's chain on either
// side of the line within one row step. A state is 0 when no chain leaves the crossing on
// that side, 1 when the chain leaves the half band through its far edge and 2 when it stays
// inside and comes back to the line (a cap).
struct t_scan_crossing {
    uint8_t up_state = 0;
    uint8_t down_state = 0;
    double x = 0.0;
    double down_min_x = 0.0;
    double down_max_x = 0.0;
    double up_min_x = 0.0;
    double up_max_x = 0.0;
};

// One contour prepared for scanning: every edge monotone in y. Point i starts edge i.
struct t_scan_contour {
    std::vector<t_point> points;
    std::vector<t_arc> edges;
    double min_y = 0.0;
    double max_y = 0.0;
    double min_x = 0.0;
    double max_x = 0.0;
    bool met_a_line = false;
};

// Direction-aware position of angle `a` after the start of an arc, in [0, 360).
double advance_on_arc(const t_arc& arc, double from, double a) {
    double k = arc.direction == 0 ? a - from : from - a;
    k = std::fmod(k, 360.0);
    if (k < 0.0) k += 360.0;
    return k;
}

// Angle of p seen from c in [0, 360). From atan2, not from the shared point_angle_on_circle:
// that one clamps sines within 1e-11 of 1, so every point within about 2.6e-4 degrees of a
// circle's top or bottom comes out at exactly 90 or 270, and a piece from such a point to the
// top would look like a full turn.
double angle_seen_from(const t_point& p, const t_point& c) {
    const double a = std::atan2(p.y - c.y, p.x - c.x) * k_radians_to_degrees;
    return a < 0.0 ? a + 360.0 : a;
}

// Splits an arc piece at its top and bottom points where it passes them between its ends.
// The shared arc splitter leaves an arc uncut when one of its ends lies at the centre's x;
// such an arc can still run past the opposite extreme (a start at the bottom and a sweep of
// more than 180), and the scan needs every piece monotone in y.
//
// A piece whose ends meet within tol is a full turn only when `whole_turn` says so (a whole
// edge of the outline with a sweep of more than 180). Any other such piece is a sliver: the
// splitter cuts an arc whose end lies a rounding step beside the centre's x at the top or
// bottom right next to that end (as on a circle written as arcs, a vertex at 90 degrees).
// Taken as a full turn, a sliver would add the whole circle to the contour once more, every
// scan line would meet it twice more, and the pairing of crossings would leave the inside
// of the shape empty.
void append_monotone_pieces(const t_arc& arc, bool whole_turn, std::vector<t_point>& points,
                            std::vector<t_arc>& edges, double tol) {
    const double r = std::fabs(arc.radius);
    const t_point top{arc.centre.x, arc.centre.y + r};
    const t_point bottom{arc.centre.x, arc.centre.y - r};
    const bool top_inside = side_of_line(top.y, std::max(arc.start.y, arc.end.y), tol) == t_line_side::above;
    const bool bottom_inside = side_of_line(bottom.y, std::min(arc.start.y, arc.end.y), tol) == t_line_side::below;
    const bool ends_meet = std::hypot(arc.end.x - arc.start.x, arc.end.y - arc.start.y) <= tol;
    if (r <= tol || (!top_inside && !bottom_inside) || (ends_meet && !whole_turn)) {
        edges.push_back(arc);
        return;
    }
    const double from = angle_seen_from(arc.start, arc.centre);
    const double sweep = ends_meet ? 360.0 : advance_on_arc(arc, from, angle_seen_from(arc.end, arc.centre));
    if (!(sweep > 0.0)) {
        edges.push_back(arc);
        return;
    }
    t_point cuts[2];
    double at[2];
    int n = 0;
    if (top_inside) {
        const double k = advance_on_arc(arc, from, 90.0);
        if (k > 0.0 && k < sweep) {
            cuts[n] = top;
            at[n++] = k;
        }
    }
    if (bottom_inside) {
        const double k = advance_on_arc(arc, from, 270.0);
        if (k > 0.0 && k < sweep) {
            cuts[n] = bottom;
            at[n++] = k;
        }
    }
    if (n == 2 && at[1] < at[0]) {
        std::swap(cuts[0], cuts[1]);
        std::swap(at[0], at[1]);
    }
    t_arc piece = arc;
    t_point from_point = arc.start;
    for (int k = 0; k < n; ++k) {
        piece.start = from_point;
        piece.end = cuts[k];
        edges.push_back(piece);
        points.push_back(cuts[k]);
        from_point = cuts[k];
    }
    piece.start = from_point;
    piece.end = arc.end;
    edges.push_back(piece);
}

// Which side of its centre an arc that is monotone in y lies on: a counter-clockwise arc
// going up, or a clockwise one going down, runs on the right.
bool bulges_right(const t_arc& e, const t_point& from, const t_point& to) {
    return (e.direction == 0) == (to.y > from.y);
}

void finish_contour(t_scan_contour& c) {
    c.min_y = c.max_y = c.points.empty() ? 0.0 : c.points[0].y;
    c.min_x = c.max_x = c.points.empty() ? 0.0 : c.points[0].x;
    for (const t_point& p : c.points) {
        c.min_y = std::min(c.min_y, p.y);
        c.max_y = std::max(c.max_y, p.y);
        c.min_x = std::min(c.min_x, p.x);
        c.max_x = std::max(c.max_x, p.x);
    }
    // Arcs bulge past their end points in x (never in y: they are monotone now).
    for (const t_arc& e : c.edges) {
        if (!e.is_arc) continue;
        const double r = std::fabs(e.radius);
        const double cy = e.centre.y;
        if (cy > std::min(e.start.y, e.end.y) && cy < std::max(e.start.y, e.end.y)) {
            if (bulges_right(e, e.start, e.end)) c.max_x = std::max(c.max_x, e.centre.x + r);
            else c.min_x = std::min(c.min_x, e.centre.x - r);
        }
    }
}

// The outer contour or a hole, every arc split where it passes its top or bottom point.
void split_shape_for_scanning(const t_polygon* polygon, const t_circle* circle, bool is_circle,
                              t_scan_contour& out, std::vector<t_point>& scratch_points,
                              std::vector<t_arc>& scratch_edges, double tol) {
    out.points.clear();
    out.edges.clear();
    out.met_a_line = false;
    if (is_circle) {
        const t_point c{circle->centre_x, circle->centre_y};
        const double r = circle->radius;
        out.points = {{c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}};
        for (int k = 0; k < 4; ++k) {
            t_arc quarter;
            quarter.is_arc = 1;
            quarter.direction = 0;
            quarter.radius = r;
            quarter.centre = c;
            quarter.start = out.points[k];
            quarter.end = out.points[(k + 1) % 4];
            out.edges.push_back(quarter);
        }
        finish_contour(out);
        return;
    }
    int count = 0;
    count_split_vertices(*polygon, count, tol);
    scratch_points.reserve(static_cast<size_t>(std::max(count, 0)));
    scratch_edges.reserve(static_cast<size_t>(std::max(count, 0)));
    split_arcs_at_extremes(*polygon, scratch_points, scratch_edges, tol);
    out.points.reserve(scratch_points.size() + 4);
    out.edges.reserve(scratch_edges.size() + 4);
    // The splitter writes the pieces of edge k in order, the last one ending exactly at vertex
    // k + 1 (a split point never equals it: the splitter cuts only arcs whose end lies off the
    // centre's x), so the pieces can be told apart from whole edges.
    const size_t n = polygon->vertices.size();
    size_t k = 0;
    bool first_piece = true;
    for (size_t i = 0; i < scratch_edges.size(); ++i) {
        const t_arc& piece = scratch_edges[i];
        const t_vertex& edge_end = polygon->vertices[(k + 1) % n];
        const bool last_piece = piece.end.x == edge_end.x && piece.end.y == edge_end.y;
        out.points.push_back(scratch_points[i]);
        if (piece.is_arc) {
            const bool whole_turn = first_piece && last_piece && k < polygon->edges.size() &&
                                    polygon->edges[k].sweep_angle > 180.0;
            append_monotone_pieces(piece, whole_turn, out.points, out.edges, tol);
        } else {
            out.edges.push_back(piece);
        }
        first_piece = last_piece;
        if (last_piece) ++k;
    }
    finish_contour(out);
}

// The half band a chain walk widens: above the scan line (up_*) or below it (down_*).
enum class t_band_side { up, down };
// Which way a chain walk follows the contour: with the vertex order or against it.
enum class t_walk_direction { forward, backward };

// The scan of the contours against one scan line at y_mid, with the half bands
// [y_lo, y_mid] and [y_mid, y_hi].
class t_band_scanner {
public:
    t_band_scanner(double y_lo, double y_mid, double y_hi, double tol,
                   std::vector<t_scan_crossing>& table, t_raster_row& folds, double column_scale)
        : y_lo_(y_lo), y_mid_(y_mid), y_hi_(y_hi), tol_(tol), column_scale_(column_scale),
          table_(table), folds_(folds) {}

    // The crossings that edge (i - 1) -> i of the contour and the vertices on the line after
    // it add to the table. Called for the vertices of a contour in ascending order, contours in
    // order; vertices whose edge cannot reach the line may be left out.
    void scan_polygon_band(t_scan_contour& contour, size_t i);

private:
    size_t new_crossing(double x) {
        t_scan_crossing c;
        c.x = c.down_min_x = c.down_max_x = c.up_min_x = c.up_max_x = x;
        table_.push_back(c);
        return table_.size() - 1;
    }

    size_t next(size_t i) const { return i + 1 == n_ ? 0 : i + 1; }
    size_t prev(size_t i) const { return i == 0 ? n_ - 1 : i - 1; }

    void widen(double& lo, double& hi, double x) const {
        if (x < lo - tol_) lo = x;
        if (x > hi + tol_) hi = x;
    }

    // x where edge a -> b meets the line at y. Asked only of an edge whose ends lie on either
    // side of the line beyond the tolerance, so the point lies between them: where an end lies
    // on the line as the scan sees it, the end itself is the point (see walk_chain).
    double x_at(size_t a, size_t b, double y) const {
        const t_point& p = (*points_)[a];
        const t_point& q = (*points_)[b];
        double x = p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x);
        edge_x_at_y((*edges_)[a], p, q, y, tol_, x);
        return x;
    }

    // An arc bulges sideways between its end points: its leftmost or rightmost point lies at
    // the centre's height. When the part of edge a -> b inside [lo, hi] passes that height, the
    // extent must reach it, or material between two scan lines would be missed.
    void widen_by_bulge(double& min_x, double& max_x, size_t a, size_t b, double lo,
                        double hi) const {
        const t_arc& e = (*edges_)[a];
        if (!e.is_arc) return;
        const t_point& p = (*points_)[a];
        const t_point& q = (*points_)[b];
        const double from = std::max(std::min(p.y, q.y), lo);
        const double to = std::min(std::max(p.y, q.y), hi);
        const double cy = e.centre.y;
        if (!(cy > from && cy < to)) return;
        const double r = std::fabs(e.radius);
        const double x = bulges_right(e, p, q) ? e.centre.x + r : e.centre.x - r;
        if (x < min_x) min_x = x;
        if (x > max_x) max_x = x;
    }

    // The half band of a side is [band_lo, band_hi]; a chain leaves it through far_line. The
    // walk reads these at each use instead of keeping them in locals: locals live across the
    // out-of-line edge_x_at_y call and the compiler spills them there, which costs the walk a
    // few percent.
    template <t_band_side side>
    double band_lo() const { return side == t_band_side::up ? y_mid_ : y_lo_; }
    template <t_band_side side>
    double band_hi() const { return side == t_band_side::up ? y_hi_ : y_mid_; }
    template <t_band_side side>
    double far_line() const { return side == t_band_side::up ? y_hi_ : y_lo_; }

    t_line_side side_of(double y) const { return side_of_line(y, y_mid_, tol_); }

    // Follows the outline from a crossing into one half band (see the definition). `ahead` is
    // the first vertex the walk looks at, `behind` the vertex it leaves from; the edge between
    // them meets the scan line.
    template <t_band_side side, t_walk_direction direction>
    void walk_chain(size_t crossing, size_t ahead, size_t behind);

    // Where the outline runs along the line from vertex i to vertex k, whatever of that run
    // reaches beyond its two ends (see the definition). Out of line: runs on a line are the
    // rare case, and inlined this would keep the scan's per-vertex step from being inlined
    // into the loop over the active edges.
    [[gnu::noinline]] void note_fold_along_the_line(size_t i, size_t k);

    double y_lo_, y_mid_, y_hi_, tol_, column_scale_;
    std::vector<t_scan_crossing>& table_;
    t_raster_row& folds_;
    const std::vector<t_point>* points_ = nullptr;
    const std::vector<t_arc>* edges_ = nullptr;
    size_t n_ = 0;
};

// A walk follows the outline from a crossing into one half band, vertex by vertex, and widens
// that side's extent, until the chain leaves the band through its far edge (state 1) or comes
// back to the scan line. A vertex strictly inside the band makes the state 2. Each walk ends
// after at most one turn of the contour: the vertex it started from lies on or beyond the scan
// line. The side and the direction are template arguments so that the scan's hot loop carries
// no branch on them.
template <t_band_side side, t_walk_direction direction>
void t_band_scanner::walk_chain(size_t crossing, size_t ahead, size_t behind) {
    constexpr bool up = side == t_band_side::up;
    constexpr bool forward = direction == t_walk_direction::forward;
    const std::vector<t_point>& pts = *points_;
    t_scan_crossing& c = table_[crossing];
    double& min_x = up ? c.up_min_x : c.down_min_x;
    double& max_x = up ? c.up_max_x : c.down_max_x;
    uint8_t& state = up ? c.up_state : c.down_state;
    for (size_t guard = 0; guard <= n_; ++guard) {
        // The edge in contour order, a -> b, whichever way the walk runs.
        const size_t a = forward ? behind : ahead;
        const size_t b = forward ? ahead : behind;
        const double y = pts[ahead].y;
        // Inside the band: off the scan line into the band and short of the far line (above the
        // scan line and below the next one for the upper band, the other way for the lower).
        const bool short_of_far_line =
            up ? lies_below(y, far_line<side>(), tol_) : lies_above(y, far_line<side>(), tol_);
        const bool into_band = up ? lies_above(y, y_mid_, tol_) : lies_below(y, y_mid_, tol_);
        if (into_band && short_of_far_line) {
            widen(min_x, max_x, pts[ahead].x);
            widen_by_bulge(min_x, max_x, a, b, band_lo<side>(), band_hi<side>());
            state = 2;
            behind = ahead;
            ahead = forward ? next(ahead) : prev(ahead);
            continue;
        }
        // The walk ends at the line the vertex ahead reaches: on it, at the vertex; beyond it, where
        // the edge crosses it. The line the edge's own line meets is no point of the outline when
        // the vertex lies short of it within the tolerance: on a nearly level edge it lies far
        // beyond the shape, and a row widened by it would keep every piece away from there.
        if (!short_of_far_line) {  // on the far line or beyond it
            const bool beyond = up ? lies_above(y, far_line<side>(), tol_) : lies_below(y, far_line<side>(), tol_);
            widen(min_x, max_x, beyond ? x_at(a, b, far_line<side>()) : pts[ahead].x);
            widen_by_bulge(min_x, max_x, a, b, band_lo<side>(), band_hi<side>());
            state = 1;
        } else {  // back on the scan line or across it
            const bool across = up ? lies_below(y, y_mid_, tol_) : lies_above(y, y_mid_, tol_);
            widen(min_x, max_x, across ? x_at(a, b, y_mid_) : pts[ahead].x);
            widen_by_bulge(min_x, max_x, a, b, band_lo<side>(), band_hi<side>());
        }
        return;
    }
}

// A run of vertices on the line is met by the crossings at its two ends, and the pairing of
// crossings gives the rows what lies between those ends. Where the run goes out beyond an end
// and comes back along itself (a slit or a spike lying along the line, out and back no further
// apart than the tolerance), that stretch covers no area and no crossing reaches it, yet the
// cutter runs along it: it goes to the rows on both sides of the line, as a fold does
// (add_folded_edges). A slit one tolerance thick lies here, neither a fold nor a region.
void t_band_scanner::note_fold_along_the_line(size_t i, size_t k) {
    const std::vector<t_point>& pts = *points_;
    const double lo_end = std::min(pts[i].x, pts[k].x);
    const double hi_end = std::max(pts[i].x, pts[k].x);
    double lo = lo_end, hi = hi_end;
    for (size_t v = i;; v = next(v)) {
        lo = std::min(lo, pts[v].x);
        hi = std::max(hi, pts[v].x);
        if (v == k) break;
    }
    if (lo < lo_end - tol_) folds_.append(raster_column(lo, column_scale_), raster_column(lo_end, column_scale_));
    if (hi > hi_end + tol_) folds_.append(raster_column(hi_end, column_scale_), raster_column(hi, column_scale_));
}

void t_band_scanner::scan_polygon_band(t_scan_contour& contour, size_t i) {
    if (points_ != &contour.points) {
        points_ = &contour.points;
        edges_ = &contour.edges;
        n_ = contour.points.size();
    }
    if (n_ < 2) return;
    const std::vector<t_point>& pts = contour.points;
    const size_t before = table_.size();
    const size_t p = prev(i);
    // A vertex within the tolerance of the line counts as on it, and every test below asks
    // that same question of the line (side_of): an edge that reaches the line rising less than
    // the tolerance still arrives there (passed over as level, the run of vertices on the line
    // it leads to would be left out, and with it the chain behind the run), a run of vertices
    // on the line ends where one leaves the line, not where one parts from the run's first,
    // and a vertex off the line lies above or below it, so an edge from it either meets the
    // line or stays on its side.
    const t_line_side sp = side_of(pts[p].y);
    if (sp == t_line_side::on) return;  // handled at the edge arriving at p
    const t_line_side si = side_of(pts[i].y);
    if (si == t_line_side::on) {
        // The outline reaches the line at vertex i and may run along it to vertex k.
        size_t k = i;
        for (size_t guard = 0; guard < n_; ++guard) {
            const size_t after = next(k);
            if (after == i || side_of(pts[after].y) != t_line_side::on) break;
            k = after;
        }
        const size_t j = next(k);
        note_fold_along_the_line(i, k);
        const bool from_above = sp == t_line_side::above;
        const bool goes_up = side_of(pts[j].y) == t_line_side::above;
        const double xi = pts[i].x;
        const double xk = pts[k].x;
        if (from_above && goes_up) {  // a low point on the line
            const size_t a = new_crossing(xi);
            walk_chain<t_band_side::up, t_walk_direction::backward>(a, p, i);
            const size_t b = new_crossing(xk);
            walk_chain<t_band_side::up, t_walk_direction::forward>(b, j, k);
        } else if (from_above) {
            const size_t a = new_crossing(xi);
            walk_chain<t_band_side::up, t_walk_direction::backward>(a, p, i);
            const size_t b = std::fabs(xi - xk) > tol_ ? new_crossing(xk) : a;
            walk_chain<t_band_side::down, t_walk_direction::forward>(b, j, k);
        } else if (goes_up) {
            const size_t a = new_crossing(xk);
            walk_chain<t_band_side::up, t_walk_direction::forward>(a, j, k);
            const size_t b = std::fabs(xi - xk) > tol_ ? new_crossing(xi) : a;
            walk_chain<t_band_side::down, t_walk_direction::backward>(b, p, i);
        } else {  // a high point on the line
            const size_t a = new_crossing(xi);
            walk_chain<t_band_side::down, t_walk_direction::backward>(a, p, i);
            const size_t b = new_crossing(xk);
            walk_chain<t_band_side::down, t_walk_direction::forward>(b, j, k);
        }
    } else if (si != sp) {
        // The edge crosses the line between its ends.
        const size_t c = new_crossing(x_at(p, i, y_mid_));
        if (si == t_line_side::above) {
            walk_chain<t_band_side::up, t_walk_direction::forward>(c, i, p);
            walk_chain<t_band_side::down, t_walk_direction::backward>(c, p, i);
        } else {
            walk_chain<t_band_side::down, t_walk_direction::forward>(c, i, p);
            walk_chain<t_band_side::up, t_walk_direction::backward>(c, p, i);
        }
    }
    if (table_.size() != before) contour.met_a_line = true;
}

// Which edges each scan line must look at. Edge (i - 1) -> i can add crossings only to the
// lines within its y range (widened by the tolerance and one line for rounding); each line
// visits just those edges, in contour order and ascending vertex order, so a line costs its
// crossings plus a pass over a bit set of all vertices, not a pass over every edge.
class t_active_edges {
public:
    t_active_edges(const std::vector<t_scan_contour>& contours, double min_y, double step,
                   double tol, int32_t last_line) {
        size_t total = 0;
        for (const t_scan_contour& c : contours) total += c.points.size();
        contour_of_.reserve(total);
        vertex_of_.reserve(total);
        std::vector<int32_t> first(total), last(total);
        start_offset_.assign(static_cast<size_t>(last_line) + 2, 0);
        end_offset_.assign(static_cast<size_t>(last_line) + 2, 0);
        size_t g = 0;
        for (size_t c = 0; c < contours.size(); ++c) {
            const std::vector<t_point>& pts = contours[c].points;
            const size_t n = pts.size();
            for (size_t i = 0; i < n; ++i, ++g) {
                contour_of_.push_back(static_cast<uint32_t>(c));
                vertex_of_.push_back(static_cast<uint32_t>(i));
                first[g] = -1;
                const double yi = pts[i].y;
                const double yp = pts[i == 0 ? n - 1 : i - 1].y;
                if (n < 2 || yi == yp) continue;  // level: on the line or off it, both ends alike
                const double lo = (std::min(yi, yp) - tol - min_y) / step - 1.0;
                const double hi = (std::max(yi, yp) + tol - min_y) / step + 1.0;
                if (!(hi >= 0.0) || !(lo <= last_line)) continue;
                first[g] = static_cast<int32_t>(std::max(std::ceil(lo), 0.0));
                last[g] = static_cast<int32_t>(std::min(std::floor(hi), static_cast<double>(last_line)));
                if (first[g] > last[g]) {
                    first[g] = -1;
                    continue;
                }
                ++start_offset_[static_cast<size_t>(first[g]) + 1];
                ++end_offset_[static_cast<size_t>(last[g]) + 1];
            }
        }
        for (size_t l = 1; l < start_offset_.size(); ++l) {
            start_offset_[l] += start_offset_[l - 1];
            end_offset_[l] += end_offset_[l - 1];
        }
        starts_.resize(start_offset_.back());
        ends_.resize(end_offset_.back());
        std::vector<uint32_t> s_fill(start_offset_.begin(), start_offset_.end() - 1);
        std::vector<uint32_t> e_fill(end_offset_.begin(), end_offset_.end() - 1);
        for (size_t v = 0; v < total; ++v) {
            if (first[v] < 0) continue;
            starts_[s_fill[static_cast<size_t>(first[v])]++] = static_cast<uint32_t>(v);
            ends_[e_fill[static_cast<size_t>(last[v])]++] = static_cast<uint32_t>(v);
        }
        bits_.assign((total + 63) / 64, 0);
    }

    // Calls visit(contour, vertex) for every edge that may meet scan line `line`, in order.
    // Lines must be visited in ascending order, each once. Out of line, so that the visit (the
    // scan's step for one vertex) is inlined into this loop rather than this loop into the scan.
    template <class F>
    [[gnu::noinline]] void for_line(int32_t line, F&& visit) {
        const size_t l = static_cast<size_t>(line);
        for (uint32_t k = start_offset_[l]; k < start_offset_[l + 1]; ++k) {
            bits_[starts_[k] / 64] |= uint64_t{1} << (starts_[k] % 64);
        }
        for (size_t w = 0; w < bits_.size(); ++w) {
            uint64_t word = bits_[w];
            while (word) {
                const size_t v = w * 64 + static_cast<size_t>(std::countr_zero(word));
                word &= word - 1;
                visit(contour_of_[v], vertex_of_[v]);
            }
        }
        for (uint32_t k = end_offset_[l]; k < end_offset_[l + 1]; ++k) {
            bits_[ends_[k] / 64] &= ~(uint64_t{1} << (ends_[k] % 64));
        }
    }

private:
    std::vector<uint32_t> contour_of_;
    std::vector<uint32_t> vertex_of_;
    std::vector<uint32_t> start_offset_, end_offset_;
    std::vector<uint32_t> starts_, ends_;
    std::vector<uint64_t> bits_;
};

// Ascending x, then up_min_x, up_max_x, down_min_x, down_max_x; values within tol count as
// equal and the following key decides.
bool crossing_before(const t_scan_crossing& a, const t_scan_crossing& b, double tol) {
    const double ka[5] = {a.x, a.up_min_x, a.up_max_x, a.down_min_x, a.down_max_x};
    const double kb[5] = {b.x, b.up_min_x, b.up_max_x, b.down_min_x, b.down_max_x};
    for (int k = 0; k < 5; ++k) {
        if (std::fabs(ka[k] - kb[k]) <= tol) continue;
        return ka[k] < kb[k];
    }
    return false;
}

// Insertion sort: the same swaps as a neighbour (gnome) sort, so crossings that compare equal
// within the tolerance keep their order. Tables are short and arrive nearly sorted.
void sort_crossings(std::vector<t_scan_crossing>& table, double tol) {
    for (size_t i = 1; i < table.size(); ++i) {
        if (!crossing_before(table[i], table[i - 1], tol)) continue;
        const t_scan_crossing moving = table[i];
        size_t j = i;
        while (j > 0 && crossing_before(moving, table[j - 1], tol)) {
            table[j] = table[j - 1];
            --j;
        }
        table[j] = moving;
    }
}

struct t_band_view {
    bool upper;
    bool active(const t_scan_crossing& c) const { return (upper ? c.up_state : c.down_state) != 0; }
    double lo(const t_scan_crossing& c) const { return upper ? c.up_min_x : c.down_min_x; }
    double hi(const t_scan_crossing& c) const { return upper ? c.up_max_x : c.down_max_x; }
};

// The two crossings of a pair bound one piece of the half band (material in the part form,
// what lies outside the sheet in the sheet form), and both chains run along its rim; so the
// piece reaches as far as either chain does. Either chain may be the wider one on either side:
// where the outline meets the line twice at one low point, one chain is the outline between
// two such points and the other runs all round it, and the sort by x and the left end puts the
// wider one first.
double pair_lo(t_band_view band, const t_scan_crossing& a, const t_scan_crossing& b) {
    return std::min(band.lo(a), band.lo(b));
}
double pair_hi(t_band_view band, const t_scan_crossing& a, const t_scan_crossing& b) {
    return std::max(band.hi(a), band.hi(b));
}

// A row as built from the pairs in the order of their crossings is out of order where a chain
// reaches back past the crossings before its pair (an overhang over a cap of the outline below
// it); coalesce merges forward only, so the row is put in order of start first.
void order_and_coalesce(t_raster_row& row) {
    std::vector<t_raster_interval>& v = row.intervals;
    const auto by_start = [](const t_raster_interval& a, const t_raster_interval& b) { return a.start < b.start; };
    if (!std::is_sorted(v.begin(), v.end(), by_start)) std::sort(v.begin(), v.end(), by_start);
    row.coalesce();
}

// Part form: the active crossings of a half band in pairs, first with second, third with
// fourth …, each pair giving the extent of both its chains; an unpaired last crossing gives
// nothing.
void build_raster_row_simple(const std::vector<t_scan_crossing>& table, t_band_view band,
                             double scale, t_raster_row& row) {
    const t_scan_crossing* first = nullptr;
    for (const t_scan_crossing& c : table) {
        if (!band.active(c)) continue;
        if (!first) {
            first = &c;
            continue;
        }
        row.append(raster_column(pair_lo(band, *first, c), scale),
                   raster_column(pair_hi(band, *first, c), scale));
        first = nullptr;
    }
    order_and_coalesce(row);
}

// Sheet form: the blocked columns of a half band. The first active crossing closes the run
// that starts at the box's left edge, the following ones pair up (each pair blocking the extent
// of both its chains), and the last opens the run
// that ends at the box's right edge. With an odd count (degenerate outlines) the last pair is
// left open and the run to the right edge starts at its first crossing.
void build_raster_row(const std::vector<t_scan_crossing>& table, t_band_view band, double scale,
                      int32_t left_column, int32_t right_column,
                      std::vector<const t_scan_crossing*>& active, t_raster_row& row) {
    active.clear();
    for (const t_scan_crossing& c : table) {
        if (band.active(c)) active.push_back(&c);
    }
    const size_t m = active.size();
    if (m == 0) return;
    row.append(left_column, raster_column(band.hi(*active[0]), scale));
    size_t k = 1;  // 0-based index of the second active crossing
    while (k + 3 <= m) {  // both of the pair come before the last active crossing
        row.append(raster_column(pair_lo(band, *active[k], *active[k + 1]), scale),
                   raster_column(pair_hi(band, *active[k], *active[k + 1]), scale));
        k += 2;
    }
    const size_t last = std::min(k, m - 1);
    row.append(raster_column(band.lo(*active[last]), scale), right_column);
    order_and_coalesce(row);
}

// Part form: where the outline turns back on itself (a spike out and back, a tail an arc leaves
// beyond its circle), the stretch run twice covers no area, and the pairing of crossings leaves
// it out or makes it a point; the cutter runs along it all the same. Both straight edges at such
// a tip are added to every row their closed strip meets (a stretch on a scan line to the rows on
// both sides of it), so no neighbour is placed over them.
void add_folded_edges(t_raster_shape& raster, const t_polygon& polygon, double min_y, double row_step,
                      double column_scale, double tol) {
    const size_t n = polygon.vertices.size();
    const int32_t row_count = raster.row_count();
    if (n < 2 || row_count == 0) return;
    const auto line = [&](int32_t i) { return min_y + i * row_step; };
    // The rows whose strips reach a height: a strip takes what lies on its scan lines as the
    // scan sees it there (side_of_line), so a height on a line belongs to the rows on both sides.
    const auto row_near = [&](double y) {
        const double v = std::floor((y - min_y) / row_step);
        return static_cast<int32_t>(std::clamp(v, -1.0, static_cast<double>(row_count)));
    };
    const auto add_edge = [&](const t_vertex& a, const t_vertex& b) {
        const double lo_y = std::min(a.y, b.y), hi_y = std::max(a.y, b.y);
        int32_t first = row_near(lo_y), last = row_near(hi_y);
        while (first > 0 && side_of_line(lo_y, line(first), tol) != t_line_side::above) --first;
        while (first < row_count && side_of_line(lo_y, line(first + 1), tol) == t_line_side::above) ++first;
        while (last + 1 < row_count && side_of_line(hi_y, line(last + 1), tol) != t_line_side::below) ++last;
        while (last > 0 && side_of_line(hi_y, line(last), tol) == t_line_side::below) --last;
        const int32_t r0 = std::clamp(first, 0, row_count - 1);
        const int32_t r1 = std::clamp(last, 0, row_count - 1);
        t_raster_row piece;
        for (int32_t r = r0; r <= r1; ++r) {
            double x0 = a.x, x1 = b.x;
            if (hi_y > lo_y) {
                // The edge's part within the strip's closed y range.
                const double y0 = std::clamp(min_y + r * row_step, lo_y, hi_y);
                const double y1 = std::clamp(min_y + (r + 1) * row_step, lo_y, hi_y);
                x0 = a.x + (b.x - a.x) * (y0 - a.y) / (b.y - a.y);
                x1 = a.x + (b.x - a.x) * (y1 - a.y) / (b.y - a.y);
            }
            piece.clear();
            piece.append(raster_column(std::min(x0, x1), column_scale), raster_column(std::max(x0, x1), column_scale));
            raster.rows[static_cast<size_t>(r)].merge_shifted(piece, 0);
        }
    };
    for (size_t i = 0; i < n; ++i) {
        const size_t before = (i + n - 1) % n, after = (i + 1) % n;
        if (polygon.edges.size() != n || polygon.edges[before].is_arc || polygon.edges[i].is_arc) continue;
        const t_vertex& p0 = polygon.vertices[before];
        const t_vertex& p1 = polygon.vertices[i];
        const t_vertex& p2 = polygon.vertices[after];
        const double ux = p1.x - p0.x, uy = p1.y - p0.y, vx = p2.x - p1.x, vy = p2.y - p1.y;
        const double cross = ux * vy - uy * vx;
        const double dot = ux * vx + uy * vy;
        if (!(dot < 0.0) || std::fabs(cross) > tol * (std::hypot(ux, uy) + std::hypot(vx, vy))) continue;
        add_edge(p0, p1);
        add_edge(p1, p2);
    }
}

}  // namespace

double raster_scan_tolerance(double tol, double row_step, double magnitude) {
    const double finest = k_raster_tolerance_per_row * row_step;
    const double taken = tol >= 0.0 && tol < finest ? tol : finest;
    const double rounding = k_raster_tolerance_ulps * std::numeric_limits<double>::epsilon() *
                            std::max(std::fabs(row_step), std::fabs(magnitude));
    return taken > rounding ? taken : rounding;
}

bool rasterize_shape(t_raster_shape& raster, const t_polygon* polygon, const t_circle* circle,
                     int is_circle, std::span<const t_hole> holes, double row_step, double tol,
                     int fill_mode, double column_scale) {
    raster.clear();
    raster.row_step = row_step;
    raster.column_scale = column_scale;

    const bool circle_shape = is_circle == 1;
    if (circle_shape ? circle == nullptr : polygon == nullptr) return false;
    if (!circle_shape && polygon->count() < 1) return false;
    if (!(std::isfinite(row_step) && row_step > 0.0)) return false;
    if (!(std::isfinite(column_scale) && column_scale > 0.0)) return false;

    const double min_x = circle_shape ? circle->min_x : polygon->min_x;
    const double min_y = circle_shape ? circle->min_y : polygon->min_y;
    const double max_x = circle_shape ? circle->max_x : polygon->max_x;
    const double shape_width = circle_shape ? circle->width : polygon->width;
    const double shape_height = circle_shape ? circle->height : polygon->height;
    if (!(std::isfinite(min_x) && std::isfinite(min_y) && std::isfinite(max_x) &&
          std::isfinite(shape_width) && std::isfinite(shape_height))) {
        return false;
    }

    // The heights the scan compares reach from the box's bottom to the scan line above its top.
    const double top = min_y + shape_height;
    tol = raster_scan_tolerance(tol, row_step, std::max(std::fabs(min_y), std::fabs(top)) + row_step);
    raster.width = clamp_column(std::trunc(column_scale * shape_width));

    // Contours: the outline, then the holes this form takes, in array order.
    std::vector<t_scan_contour> contours;
    contours.reserve(1 + holes.size());
    std::vector<t_point> scratch_points;
    std::vector<t_arc> scratch_edges;
    contours.emplace_back();
    split_shape_for_scanning(polygon, circle, circle_shape, contours.back(), scratch_points,
                             scratch_edges, tol);
    for (const t_hole& hole : holes) {
        if (fill_mode == k_raster_part_form && !hole.rasterise_flag) continue;
        if (hole.shape.polygon) {
            if (hole.shape.polygon->count() < 1) continue;
            contours.emplace_back();
            split_shape_for_scanning(&*hole.shape.polygon, nullptr, false, contours.back(),
                                     scratch_points, scratch_edges, tol);
        } else if (hole.shape.circle) {
            contours.emplace_back();
            split_shape_for_scanning(nullptr, &*hole.shape.circle, true, contours.back(),
                                     scratch_points, scratch_edges, tol);
        }
    }
    size_t vertex_total = 0;
    for (const t_scan_contour& c : contours) vertex_total += c.points.size();

    // What rises above the last whole row's scan line, as the scan sees it there, gets a row of
    // its own. The height asked is the outline's top as the walk meets it (its highest point,
    // an arc's top included), not the box's bottom plus its height: the two may differ by a
    // rounding, and a row counted from the one would be missing, or empty, for the other.
    const double reached = contours.front().points.empty() ? top : contours.front().max_y;
    const double f = (reached - min_y) / row_step;
    if (!(f <= static_cast<double>(k_raster_row_limit))) return false;
    const double whole = std::trunc(f);
    const int32_t row_count = static_cast<int32_t>(whole) +
                              (side_of_line(reached, min_y + whole * row_step, tol) == t_line_side::above ? 1 : 0);
    if (row_count < 0) return false;

    // Vertex cells: rows from y directly (the caller's shapes start at y = 0). A vertex on a
    // scan line as the scan sees it (within the tolerance of the nearest line, below or above)
    // has no row of its own: the quick test that reads the cells must never find a vertex in a
    // row whose intervals the scan did not widen by it.
    auto cell_row = [&](double y) {
        const double v = y / row_step;
        if (side_of_line(y, std::round(v) * row_step, tol) == t_line_side::on) return int32_t{-1};
        return clamp_column(std::trunc(v));
    };
    if (circle_shape) {
        const double r = circle->radius;
        raster.vertex_cells = {{0, raster_column(r, column_scale)},
                               {cell_row(r), 0},
                               {cell_row(r), raster_column(2.0 * r, column_scale)},
                               {cell_row(2.0 * r), raster_column(r, column_scale)}};
    } else {
        raster.vertex_cells.reserve(polygon->vertices.size());
        for (const t_vertex& v : polygon->vertices) {
            raster.vertex_cells.push_back({cell_row(v.y), raster_column(v.x, column_scale)});
        }
    }

    raster.rows.resize(static_cast<size_t>(row_count));
    const bool part_form = fill_mode == k_raster_part_form;
    const int32_t left_column = clamp_column(std::trunc(column_scale * min_x + 0.5));
    const int32_t right_column = raster_column(max_x, column_scale);

    std::vector<t_scan_crossing> table;
    table.reserve(vertex_total * 3 + 4);
    std::vector<const t_scan_crossing*> paired;
    t_active_edges active(contours, min_y, row_step, tol, row_count);
    t_raster_row lower;
    t_raster_row upper_discarded;
    t_raster_row folds;

    // Scan line i sees the chains of the strip above it (row i) and of the strip below it
    // (row i - 1): row r unites what line r sees above itself with what line r + 1 sees below
    // itself. What line 0 sees below and what the top line sees above lie outside the shape.
    for (int32_t i = 0; i <= row_count; ++i) {
        const double y_mid = min_y + i * row_step;
        table.clear();
        folds.clear();
        t_band_scanner scanner(y_mid - row_step, y_mid, y_mid + row_step, tol, table, folds, column_scale);
        active.for_line(i, [&](uint32_t c, uint32_t v) { scanner.scan_polygon_band(contours[c], v); });
        sort_crossings(table, tol);

        t_raster_row& upper = i < row_count ? raster.rows[static_cast<size_t>(i)] : upper_discarded;
        lower.clear();
        if (part_form) {
            if (i < row_count) build_raster_row_simple(table, {true}, column_scale, upper);
            if (i > 0) build_raster_row_simple(table, {false}, column_scale, lower);
        } else {
            if (i < row_count) {
                build_raster_row(table, {true}, column_scale, left_column, right_column, paired,
                                 upper);
            }
            if (i > 0) {
                build_raster_row(table, {false}, column_scale, left_column, right_column, paired,
                                 lower);
            }
        }
        if (!folds.empty()) {
            order_and_coalesce(folds);
            lower.merge_shifted(folds, 0);
            upper.merge_shifted(folds, 0);
        }
        if (i > 0) raster.rows[static_cast<size_t>(i - 1)].merge_shifted(lower, 0);
    }

    if (part_form && !circle_shape) add_folded_edges(raster, *polygon, min_y, row_step, column_scale, tol);

    // A hole that lies between two scan lines meets none of them, so the scan never sees it.
    // In the sheet form its columns must still be blocked, or a piece could be placed over it.
    if (!part_form) {
        for (size_t h = 1; h < contours.size(); ++h) {
            const t_scan_contour& c = contours[h];
            if (c.met_a_line || c.points.empty() || row_count == 0) continue;
            const double first = std::floor((c.min_y - min_y) / row_step);
            const double last = std::floor((c.max_y - min_y) / row_step);
            if (!(last >= 0.0 && first < static_cast<double>(row_count))) continue;
            const int32_t r0 = static_cast<int32_t>(std::max(first, 0.0));
            const int32_t r1 = static_cast<int32_t>(std::min(last, row_count - 1.0));
            t_raster_row block;
            block.append(raster_column(c.min_x, column_scale),
                         raster_column(c.max_x, column_scale));
            for (int32_t r = r0; r <= r1; ++r) raster.rows[static_cast<size_t>(r)].merge_shifted(block, 0);
        }
    }
    return true;
}
