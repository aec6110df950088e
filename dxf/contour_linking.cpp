#include "dxf/contour_linking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "core/outline_crossings.h"
#include "core/value_bounds.h"
#include "dxf/contour_containment.h"

namespace {

enum : uint32_t { k_line = 0, k_arc = 1, k_polyline = 2 };

// A segment as (kind, index), packed so that numeric order is the scan order: lines, then
// arcs, then polylines, each in list order.
using t_ref = uint32_t;
constexpr int k_kind_shift = 30;
t_ref make_ref(uint32_t kind, size_t index) { return (kind << k_kind_shift) | static_cast<uint32_t>(index); }
uint32_t kind_of(t_ref r) { return r >> k_kind_shift; }
size_t index_of(t_ref r) { return r & ((1u << k_kind_shift) - 1); }

double distance(double ax, double ay, double bx, double by) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

t_dxf_vertex plain(double x, double y) {
    t_dxf_vertex v;
    v.x = x;
    v.y = y;
    return v;
}

void set_arc_forward(t_dxf_vertex& v, const t_dxf_arc& a) { v.take_arc(a); }

void set_arc_reversed(t_dxf_vertex& v, const t_dxf_arc& a) {
    set_arc_forward(v, a);
    v.direction = static_cast<uint8_t>(1 - a.direction);
    double start = a.start_angle + a.sweep_angle;
    if (start > 360.0) start -= 360.0;
    v.start_angle = start;
    v.end_angle = a.start_angle;
}

// The vertex at (x, y) starting the edge that `edge` starts: its arc data, or straight.
t_dxf_vertex at_with_edge(double x, double y, const t_dxf_vertex& edge) {
    t_dxf_vertex v = edge;
    v.x = x;
    v.y = y;
    return v;
}

// The same edge run the other way: from the vertex that ends it back to the one that starts it.
t_dxf_vertex reversed_edge(const t_dxf_vertex& edge) {
    t_dxf_vertex v = edge;
    if (v.is_arc) {
        v.direction = static_cast<uint8_t>(1 - v.direction);
        std::swap(v.start_angle, v.end_angle);
    }
    v.bulge = -v.bulge;
    return v;
}

// The vertex keeps its place and starts a straight edge.
void make_straight(t_dxf_vertex& v) { v = plain(v.x, v.y); }

// Signed area of a closed chain, arc edges included (their circular segments, added for a
// counter-clockwise arc and taken away for a clockwise one).
double chain_area(const t_dxf_polyline& p) {
    const size_t n = p.vertices.size();
    double twice = 0.0, segments = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const t_dxf_vertex& a = p.vertices[k];
        const t_dxf_vertex& b = p.vertices[(k + 1) % n];
        twice += a.x * b.y - b.x * a.y;
        if (a.is_arc) {
            const double t = a.sweep_angle * 3.141592653589793 / 180.0;
            const double segment = 0.5 * a.radius * a.radius * (t - std::sin(t));
            segments += a.direction == 1 ? -segment : segment;
        }
    }
    return 0.5 * twice + segments;
}

// A closed chain makes an outline with three vertices, or two joined by an arc, that do not
// all stand on one point and cover an area: a chain that runs along a line and back (three
// collinear pieces, an arc drawn twice) is no outline. What counts is the area the chain
// covers (outline_covered_area, the raster's even-odd area), not its signed area: the lobes of
// a bow tie, or of two arcs turning opposite ways, cancel in the signed area but each is
// material to cut. The covered area is only taken where the signed area is lost, which a
// simple outline never is. An area is none when it is lost in the rounding of the chain's size.
bool closed_polyline_usable(const t_dxf_polyline& p) {
    if (p.count() < 2) return false;
    if (p.count() == 2 && !p.vertices[0].is_arc && !p.vertices[1].is_arc) return false;
    const t_dxf_vertex& first = p.vertices.front();
    double lo_x = first.x, hi_x = first.x, lo_y = first.y, hi_y = first.y;
    for (const t_dxf_vertex& v : p.vertices) {
        lo_x = std::min(lo_x, v.x), hi_x = std::max(hi_x, v.x);
        lo_y = std::min(lo_y, v.y), hi_y = std::max(hi_y, v.y);
        if (v.is_arc) {
            // The arc's circle bounds what it adds.
            lo_x = std::min(lo_x, v.centre_x - v.radius), hi_x = std::max(hi_x, v.centre_x + v.radius);
            lo_y = std::min(lo_y, v.centre_y - v.radius), hi_y = std::max(hi_y, v.centre_y + v.radius);
        }
    }
    const double extent = std::max(hi_x - lo_x, hi_y - lo_y);
    if (!(extent > 1e-9)) return false;
    const double least = k_flat_area_ratio * extent * extent;
    if (std::fabs(chain_area(p)) > least) return true;
    return outline_covered_area(polygon_from_contour(p)) > least;
}

// A cell of the index for one layer (all layers share cells when they may be linked).
struct t_cell {
    int64_t x, y;
    int32_t layer;
    bool operator==(const t_cell&) const = default;
};
struct t_cell_hash {
    size_t operator()(const t_cell& c) const {
        uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(c.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(c.layer)) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
// Segment ends the linking may look at in all: far above any drawing the index serves (it
// looks at a handful of ends per step), reached only by the plain scan of a huge drawing or by
// a hostile pile-up of ends, which then ends the import instead of running for hours.
constexpr int64_t k_max_link_work = 500000000;

class t_linker {
public:
    t_linker(std::vector<t_dxf_line>& lines, std::vector<t_dxf_arc>& arcs,
             std::vector<t_dxf_polyline>& polylines, const t_link_options& options)
        : lines_(lines), arcs_(arcs), polylines_(polylines), options_(options) {
        alive_[k_line].assign(lines.size(), 1);
        alive_[k_arc].assign(arcs.size(), 1);
        alive_[k_polyline].assign(polylines.size(), 1);
        remaining_ = lines.size() + arcs.size() + polylines.size();
        intern_layers();
        const double d = options.linking_distance;
        indexed_ = options.use_index && std::isfinite(d) && remaining_ > 8;
        if (indexed_) build_index();
    }

    // False when the work limit was reached (the contours are then incomplete).
    bool run(std::vector<t_dxf_polyline>& contours, t_link_result& out) {
        while (remaining_ > 0 && work_ <= k_max_link_work) build_one(contours, out);
        return work_ <= k_max_link_work;
    }

private:
    std::vector<t_dxf_line>& lines_;
    std::vector<t_dxf_arc>& arcs_;
    std::vector<t_dxf_polyline>& polylines_;
    const t_link_options& options_;
    std::vector<uint8_t> alive_[3];
    std::vector<int32_t> layer_[3];
    size_t remaining_ = 0;
    size_t cursor_[3] = {0, 0, 0};

    bool indexed_ = false;
    double cell_ = 1.0;
    // A cell's ends in scan order; `head` skips the used ones at its front.
    struct t_bucket {
        std::vector<t_ref> refs;
        size_t head = 0;
    };
    std::unordered_map<t_cell, t_bucket, t_cell_hash> grid_;
    int64_t work_ = 0;  // segment ends looked at

    void intern_layers() {
        std::unordered_map<std::string, int32_t> ids;
        auto id = [&ids](const std::string& name) {
            return ids.emplace(name, static_cast<int32_t>(ids.size())).first->second;
        };
        for (const auto& s : lines_) layer_[k_line].push_back(id(s.layer));
        for (const auto& s : arcs_) layer_[k_arc].push_back(id(s.layer));
        for (const auto& s : polylines_) layer_[k_polyline].push_back(id(s.layer));
    }

    void ends(t_ref r, double& sx, double& sy, double& ex, double& ey) const {
        const size_t i = index_of(r);
        switch (kind_of(r)) {
        case k_line:
            sx = lines_[i].x1, sy = lines_[i].y1, ex = lines_[i].x2, ey = lines_[i].y2;
            return;
        case k_arc:
            sx = arcs_[i].start.x, sy = arcs_[i].start.y, ex = arcs_[i].end.x, ey = arcs_[i].end.y;
            return;
        default: {
            const t_dxf_polyline& p = polylines_[i];
            sx = p.vertices.front().x, sy = p.vertices.front().y;
            ex = p.vertices.back().x, ey = p.vertices.back().y;
        }
        }
    }

    // ---- the spatial index: segment ends in square cells of the linking distance ----
    // Cells are exact integers up to 2^52 each way; ends beyond share the border cells.
    static constexpr double k_cell_limit = 4503599627370496.0;  // 2^52

    int64_t cell_of(double v) const {
        double q = std::floor(v / cell_);
        if (!(q > -k_cell_limit)) q = -k_cell_limit;
        if (!(q < k_cell_limit)) q = k_cell_limit;
        return static_cast<int64_t>(q);
    }
    int32_t cell_layer(int32_t layer) const { return options_.all_layers ? 0 : layer; }

    void build_index() {
        // Cells of the linking distance; with a linking distance of 0 any size serves, so take
        // one that spreads the ends over the drawing.
        double lo_x = std::numeric_limits<double>::max(), hi_x = -lo_x, lo_y = lo_x, hi_y = -lo_x;
        auto each_end = [&](auto&& visit) {
            for (uint32_t kind = 0; kind < 3; ++kind) {
                for (size_t i = 0; i < alive_[kind].size(); ++i) {
                    double sx, sy, ex, ey;
                    const t_ref r = make_ref(kind, i);
                    ends(r, sx, sy, ex, ey);
                    visit(r, sx, sy);
                    visit(r, ex, ey);
                }
            }
        };
        each_end([&](t_ref, double x, double y) {
            lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x);
            lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
        });
        const double extent = std::max(hi_x - lo_x, hi_y - lo_y);
        const double spread = extent / std::sqrt(static_cast<double>(remaining_));
        cell_ = options_.linking_distance > 0.0 ? options_.linking_distance
                                                : (std::isfinite(spread) && spread > 0.0 ? spread : 1.0);
        grid_.reserve(remaining_ * 2);
        // Ends are visited in scan order, so every bucket stays sorted by it.
        each_end([&](t_ref r, double x, double y) {
            const t_cell cell{cell_of(x), cell_of(y), cell_layer(layer_[kind_of(r)][index_of(r)])};
            std::vector<t_ref>& bucket = grid_[cell].refs;
            if (bucket.empty() || bucket.back() != r) bucket.push_back(r);
        });
    }

    // ---- choosing the next segment ----
    struct t_choice {
        bool found = false;
        t_ref ref = 0;
        double distance = std::numeric_limits<double>::max();
        int pairing = 0;
    };

    bool eligible(t_ref r, int32_t layer) const {
        const uint32_t kind = kind_of(r);
        const size_t i = index_of(r);
        return alive_[kind][i] && (options_.all_layers || layer_[kind][i] == layer);
    }

    // The four end distances; the smallest wins, the lower pairing on a tie.
    void measure(t_ref r, const t_dxf_vertex& f, const t_dxf_vertex& l, double& best, int& pairing) const {
        double sx, sy, ex, ey;
        ends(r, sx, sy, ex, ey);
        const double d[4] = {distance(sx, sy, f.x, f.y), distance(ex, ey, f.x, f.y),
                             distance(sx, sy, l.x, l.y), distance(ex, ey, l.x, l.y)};
        best = d[0];
        pairing = 0;
        for (int k = 1; k < 4; ++k) {
            if (d[k] < best) best = d[k], pairing = k;
        }
    }

    void consider(t_ref r, const t_dxf_vertex& f, const t_dxf_vertex& l, t_choice& choice) const {
        double d;
        int pairing;
        measure(r, f, l, d, pairing);
        if (d < choice.distance || (choice.found && d == choice.distance && r < choice.ref)) {
            choice = {true, r, d, pairing};
        }
    }

    t_choice choose(const t_dxf_vertex& f, const t_dxf_vertex& l, int32_t layer) {
        t_choice choice;
        if (!indexed_) {
            for (uint32_t kind = 0; kind < 3; ++kind) {
                work_ += static_cast<int64_t>(alive_[kind].size());
                for (size_t i = 0; i < alive_[kind].size(); ++i) {
                    const t_ref r = make_ref(kind, i);
                    if (eligible(r, layer)) consider(r, f, l, choice);
                }
            }
            return choice;
        }
        // Ends within the linking distance lie in the cell of the point or the next one; two
        // more rings absorb the rounding of the division.
        const int32_t cell_layer_id = cell_layer(layer);
        for (const t_dxf_vertex* p : {&f, &l}) {
            const int64_t cx = cell_of(p->x), cy = cell_of(p->y);
            for (int64_t dx = -2; dx <= 2; ++dx) {
                for (int64_t dy = -2; dy <= 2; ++dy) {
                    const auto it = grid_.find({cx + dx, cy + dy, cell_layer_id});
                    if (it != grid_.end()) scan_bucket(it->second, f, l, layer, choice);
                }
            }
        }
        return choice;
    }

    void scan_bucket(t_bucket& bucket, const t_dxf_vertex& f, const t_dxf_vertex& l, int32_t layer,
                     t_choice& choice) {
        std::vector<t_ref>& refs = bucket.refs;
        while (bucket.head < refs.size() && !alive_[kind_of(refs[bucket.head])][index_of(refs[bucket.head])]) {
            ++bucket.head;
            ++work_;
        }
        size_t dead = 0;
        for (size_t k = bucket.head; k < refs.size(); ++k) {
            const t_ref r = refs[k];
            // The bucket is in scan order: past an end at distance 0 nothing here can win.
            if (choice.found && choice.distance == 0.0 && r > choice.ref) break;
            ++work_;
            if (!alive_[kind_of(r)][index_of(r)]) {
                ++dead;
                continue;
            }
            if (eligible(r, layer)) consider(r, f, l, choice);
        }
        // Drop used segments once they are most of what is walked, so piles of ends at one
        // point are not walked again and again.
        if (dead > 16 && dead * 2 > refs.size() - bucket.head) {
            refs.erase(refs.begin(), refs.begin() + static_cast<std::ptrdiff_t>(bucket.head));
            bucket.head = 0;
            std::erase_if(refs, [this](t_ref r) { return !alive_[kind_of(r)][index_of(r)]; });
        }
    }

    // ---- building contours ----
    void use(t_ref r) {
        alive_[kind_of(r)][index_of(r)] = 0;
        --remaining_;
    }

    t_ref first_remaining() {
        for (uint32_t kind = 0; kind < 3; ++kind) {
            size_t& c = cursor_[kind];
            while (c < alive_[kind].size() && !alive_[kind][c]) ++c;
            if (c < alive_[kind].size()) return make_ref(kind, c);
        }
        return 0;  // not reached: only called while segments remain
    }

    void start(t_ref r, t_dxf_polyline& contour, int32_t& layer) {
        const size_t i = index_of(r);
        layer = layer_[kind_of(r)][i];
        switch (kind_of(r)) {
        case k_line:
            contour.layer = lines_[i].layer;
            contour.append_vertex(plain(lines_[i].x1, lines_[i].y1));
            contour.append_vertex(plain(lines_[i].x2, lines_[i].y2));
            break;
        case k_arc: {
            const t_dxf_arc& a = arcs_[i];
            contour.layer = a.layer;
            t_dxf_vertex s = plain(a.start.x, a.start.y);
            set_arc_forward(s, a);
            contour.append_vertex(s);
            contour.append_vertex(plain(a.end.x, a.end.y));
            break;
        }
        default:
            contour.layer = polylines_[i].layer;
            contour.vertices = polylines_[i].vertices;
            // The last vertex of an open chain starts no edge (yet).
            make_straight(contour.vertices.back());
        }
        use(r);
    }

    void attach(t_ref r, int pairing, t_dxf_polyline& c) {
        const size_t i = index_of(r);
        switch (kind_of(r)) {
        case k_line: {
            const t_dxf_line& s = lines_[i];
            if (pairing == 0) c.vertices.push_front(plain(s.x2, s.y2));
            else if (pairing == 1) c.vertices.push_front(plain(s.x1, s.y1));
            else if (pairing == 2) c.vertices.push_back(plain(s.x2, s.y2));
            else c.vertices.push_back(plain(s.x1, s.y1));
            break;
        }
        case k_arc: {
            const t_dxf_arc& a = arcs_[i];
            if (pairing == 0) {
                t_dxf_vertex v = plain(a.end.x, a.end.y);
                set_arc_reversed(v, a);
                c.vertices.push_front(v);
            } else if (pairing == 1) {
                t_dxf_vertex v = plain(a.start.x, a.start.y);
                set_arc_forward(v, a);
                c.vertices.push_front(v);
            } else if (pairing == 2) {
                set_arc_forward(c.vertices.back(), a);
                c.vertices.push_back(plain(a.end.x, a.end.y));
            } else {
                set_arc_reversed(c.vertices.back(), a);
                c.vertices.push_back(plain(a.start.x, a.start.y));
            }
            break;
        }
        default: {
            // Every edge keeps its arc; an edge walked backwards runs its arc the other way.
            // Edge k runs from p[k] to p[k + 1]; the contour's own end vertex stands for the
            // polyline's matching end.
            const std::deque<t_dxf_vertex>& p = polylines_[i].vertices;
            const size_t n = p.size();
            if (pairing == 0) {
                for (size_t k = 1; k < n; ++k) c.vertices.push_front(at_with_edge(p[k].x, p[k].y, reversed_edge(p[k - 1])));
            } else if (pairing == 1) {
                for (size_t k = 0; k + 1 < n; ++k) c.insert_vertex_at(k, p[k]);
            } else if (pairing == 2) {
                if (n >= 2) {
                    t_dxf_vertex& last = c.vertices.back();
                    last = at_with_edge(last.x, last.y, p[0]);
                }
                for (size_t k = 1; k < n; ++k) c.vertices.push_back(k + 1 < n ? p[k] : plain(p[k].x, p[k].y));
            } else {
                if (n >= 2) {
                    t_dxf_vertex& last = c.vertices.back();
                    last = at_with_edge(last.x, last.y, reversed_edge(p[n - 2]));
                }
                for (size_t k = n - 1; k-- > 0;)
                    c.vertices.push_back(k > 0 ? at_with_edge(p[k].x, p[k].y, reversed_edge(p[k - 1])) : plain(p[k].x, p[k].y));
            }
        }
        }
        use(r);
    }

    void build_one(std::vector<t_dxf_polyline>& contours, t_link_result& out) {
        t_dxf_polyline contour;
        int32_t layer = 0;
        start(first_remaining(), contour, layer);
        const double reach = options_.linking_distance;
        // A negative (or NaN) distance reaches nothing: no need to look.
        while (remaining_ > 0 && reach >= 0.0 && work_ <= k_max_link_work) {
            const t_choice choice = choose(contour.vertices.front(), contour.vertices.back(), layer);
            if (!choice.found || !(choice.distance <= reach)) break;
            attach(choice.ref, choice.pairing, contour);
        }
        const t_dxf_vertex& f = contour.vertices.front();
        const t_dxf_vertex& l = contour.vertices.back();
        const double gap = distance(f.x, f.y, l.x, l.y);
        if (gap <= reach) {
            // The last vertex stands for the first. What is left must enclose something:
            // three vertices, or two joined by an arc.
            if (contour.count() >= 3) {
                contour.vertices.pop_back();
                if (closed_polyline_usable(contour)) {
                    contours.push_back(std::move(contour));
                    return;
                }
            }
            ++out.short_contours;
            return;
        }
        ++out.open_contours;
        if (options_.open_contour_policy == 2) {
            out.open_gap = gap;
            out.result = 3;
        }
    }
};

}  // namespace

t_link_result link_contours(std::vector<t_dxf_line>& lines, std::vector<t_dxf_arc>& arcs,
                            std::vector<t_dxf_polyline>& polylines,
                            std::vector<t_dxf_polyline>& contours, const t_link_options& options) {
    t_link_result out;
    // Closed polylines are contours of their own, arcs and all.
    std::vector<t_dxf_polyline> open;
    for (t_dxf_polyline& p : polylines) {
        if (p.vertices.empty()) continue;
        if ((p.flags & 1) == 0) {
            open.push_back(std::move(p));
            continue;
        }
        if (!closed_polyline_usable(p)) {
            ++out.short_contours;
            continue;
        }
        t_dxf_polyline contour;
        contour.vertices = std::move(p.vertices);
        contour.layer = std::move(p.layer);
        contours.push_back(std::move(contour));
    }
    polylines.clear();
    if (!lines.empty() || !arcs.empty() || !open.empty()) {
        t_linker linker(lines, arcs, open, options);
        out.complete = linker.run(contours, out);
    }
    lines.clear();
    arcs.clear();
    return out;
}
