#include "dxf/contour_containment.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "core/contour_set.h"
#include "core/edge_geometry.h"
#include "core/outline_containment.h"
#include "core/tolerances.h"

namespace {

constexpr double t = k_containment_tolerance;

// Limits of the sorting: pairs of shapes whose boxes nest that are looked at, and pairs found
// nested. Far above any real drawing (2,000 nested contours make 2 million pairs).
constexpr int64_t k_max_probes = 400000000;
constexpr int64_t k_max_pairs = 50000000;
// Contour edges the point tests may visit: a few seconds of work. Two contours of a million
// vertices inside one another would need 10^12.
constexpr int64_t k_max_edge_visits = 4000000000;
// Edges the search for shapes that meet may look at and pairs of them it may measure: a second
// or so. Past it the shapes found so far are named and the rest are not looked for: the parts
// are made alike.
constexpr int64_t k_max_meeting_checks = 200000000;

}  // namespace

t_linked_contour linked_contour_from(const t_dxf_polyline& contour) {
    t_linked_contour linked;
    linked.segments.assign(contour.vertices.begin(), contour.vertices.end());
    return linked;
}

t_polygon polygon_from_contour(const t_dxf_polyline& contour) {
    // Core's conversion of a linked contour, as for the holes of imported parts.
    t_imported_part holder;
    copy_contours_to_holes(holder, {linked_contour_from(contour)}, {});
    return std::move(*holder.holes[0].shape.polygon);
}

namespace {

struct t_box {
    double min_x, min_y, max_x, max_y;
};

bool boxes_overlap(const t_box& a, const t_box& b) {
    return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

t_box widened(const t_box& b, double by) { return {b.min_x - by, b.min_y - by, b.max_x + by, b.max_y + by}; }

// Shapes' boxes in a tree, each node the box of the boxes below it, split at the middle of
// their centres along the way they spread most: the boxes that overlap one are found in about
// log n plus what is found, however the shapes line up (a sweep in x meets a whole column of
// parts).
class t_box_tree {
public:
    t_box_tree(const std::vector<t_box>& boxes, std::vector<uint32_t> members)
        : boxes_(boxes), items_(std::move(members)) {
        if (!items_.empty()) build(0, items_.size());
    }

    // Calls f(s) for every member whose box overlaps `query`; `stack` is the caller's scratch.
    template <class F>
    void for_each_overlapping(const t_box& query, std::vector<uint32_t>& stack, F f) const {
        if (nodes_.empty()) return;
        stack.assign(1, 0);
        while (!stack.empty()) {
            const t_node& node = nodes_[stack.back()];
            stack.pop_back();
            if (!boxes_overlap(node.box, query)) continue;
            if (node.left == 0) {
                for (uint32_t k = node.begin; k < node.end; ++k)
                    if (boxes_overlap(boxes_[items_[k]], query)) f(items_[k]);
                continue;
            }
            stack.push_back(node.left);
            stack.push_back(node.right);
        }
    }

private:
    static constexpr size_t k_leaf = 8;
    struct t_node {
        t_box box{};
        uint32_t begin = 0, end = 0;
        uint32_t left = 0, right = 0;  // both 0 for a leaf (the root is no one's child)
    };

    uint32_t build(size_t begin, size_t end) {
        const auto id = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
        t_box box = boxes_[items_[begin]];
        for (size_t k = begin + 1; k < end; ++k) {
            const t_box& b = boxes_[items_[k]];
            box = {std::min(box.min_x, b.min_x), std::min(box.min_y, b.min_y), std::max(box.max_x, b.max_x),
                   std::max(box.max_y, b.max_y)};
        }
        nodes_[id].box = box;
        nodes_[id].begin = static_cast<uint32_t>(begin);
        nodes_[id].end = static_cast<uint32_t>(end);
        if (end - begin <= k_leaf) return id;
        // Split along the way the centres spread most: boxes that all share a centre line (the
        // level sides of concentric boxes) are parted by the other.
        double low_x = HUGE_VAL, high_x = -HUGE_VAL, low_y = HUGE_VAL, high_y = -HUGE_VAL;
        for (size_t k = begin; k < end; ++k) {
            const t_box& b = boxes_[items_[k]];
            low_x = std::min(low_x, b.min_x + b.max_x);
            high_x = std::max(high_x, b.min_x + b.max_x);
            low_y = std::min(low_y, b.min_y + b.max_y);
            high_y = std::max(high_y, b.min_y + b.max_y);
        }
        const bool along_x = high_x - low_x >= high_y - low_y;
        const size_t middle = begin + (end - begin) / 2;
        const auto centre = [this, along_x](uint32_t s) {
            const t_box& b = boxes_[s];
            return along_x ? b.min_x + b.max_x : b.min_y + b.max_y;
        };
        std::nth_element(items_.begin() + static_cast<std::ptrdiff_t>(begin),
                         items_.begin() + static_cast<std::ptrdiff_t>(middle),
                         items_.begin() + static_cast<std::ptrdiff_t>(end),
                         [&centre](uint32_t a, uint32_t b) { return centre(a) < centre(b); });
        const uint32_t left = build(begin, middle);
        const uint32_t right = build(middle, end);
        nodes_[id].left = left;
        nodes_[id].right = right;
        return id;
    }

    const std::vector<t_box>& boxes_;
    std::vector<uint32_t> items_;
    std::vector<t_node> nodes_;
};

class t_sorter {
public:
    t_sorter(const std::vector<t_dxf_polyline>& contours, const std::vector<t_dxf_circle>& circles,
             bool all_layers)
        : contours_(contours), circles_(circles), all_layers_(all_layers),
          n_(contours.size() + circles.size()) {}

    bool run(std::vector<t_sorted_part>& parts, int32_t& copies, std::vector<t_meeting_shapes>& meetings) {
        describe_shapes();
        copies = find_copies();
        if (!find_nesting()) return false;
        find_meetings(meetings);
        alive_.assign(n_, 1);
        size_t waiting = n_;
        for (size_t s = 0; s < n_; ++s) {
            if (copy_[s]) alive_[s] = 0, --waiting;
        }
        while (waiting > 0) {
            bool made = false;
            for (size_t s = 0; s < n_; ++s) {
                if (alive_[s] && around_[s] == 0) {
                    waiting -= take_outer(s, parts);
                    made = true;
                }
            }
            if (made) continue;
            for (size_t s = 0; s < n_; ++s) {
                if (alive_[s]) {
                    waiting -= take_outer(s, parts);
                    break;
                }
            }
        }
        return true;
    }

private:
    const std::vector<t_dxf_polyline>& contours_;
    const std::vector<t_dxf_circle>& circles_;
    const bool all_layers_;
    const size_t n_;  // shapes: the contours, then the circles

    std::vector<int32_t> layer_;
    std::vector<t_box> probe_;      // what must lie inside a container: vertices, or a centre
    std::vector<t_box> container_;  // the box a shape inside it must lie in, widened
    std::vector<t_shape> shape_;
    std::vector<t_outline_edges> edges_;
    std::vector<uint8_t> copy_;     // 1: the same as an earlier shape, left out
    std::vector<size_t> inside_begin_;  // shapes inside shape s: inside_[inside_begin_[s] ..]
    std::vector<uint32_t> inside_;
    std::vector<int32_t> around_;       // waiting shapes that enclose a shape (see encloses)
    std::vector<uint8_t> alive_;
    // Pairs the nesting measured and found not nested one way: (lower, higher) shape.
    std::vector<std::pair<uint32_t, uint32_t>> unnested_;
    int64_t edge_visits_ = 0;

    bool is_circle(size_t s) const { return s >= contours_.size(); }
    // Whether a container keeps what lies inside it waiting: one layer at a time, only a
    // shape of its own layer does; with all layers, any shape does, so nesting follows
    // containment alone and not the layers or the file order.
    bool encloses(size_t container, size_t shape) const {
        return all_layers_ || layer_[container] == layer_[shape];
    }
    const t_dxf_circle& circle(size_t s) const { return circles_[s - contours_.size()]; }

    void describe_shapes() {
        std::unordered_map<std::string, int32_t> ids;
        auto id = [&ids](const std::string& name) {
            return ids.emplace(name, static_cast<int32_t>(ids.size())).first->second;
        };
        layer_.resize(n_);
        probe_.resize(n_);
        container_.resize(n_);
        shape_.resize(n_);
        edges_.resize(n_);
        for (size_t s = 0; s < n_; ++s) {
            if (!is_circle(s)) {
                const t_dxf_polyline& c = contours_[s];
                layer_[s] = id(c.layer);
                shape_[s].polygon.emplace(polygon_from_contour(c));
            } else {
                const t_dxf_circle& k = circle(s);
                layer_[s] = id(k.layer);
                t_circle& made = shape_[s].circle.emplace();
                made.radius = k.radius;
                made.centre_x = k.centre_x;
                made.centre_y = k.centre_y;
                made.update_bounding_box();
            }
            outline_edges_of(shape_[s], edges_[s]);
            const t_probe_box p = probe_box_of(shape_[s]);
            const t_box probe{p.min_x, p.min_y, p.max_x, p.max_y};
            const t_outline_edges& e = edges_[s];
            const t_box box = e.empty() ? probe : t_box{e.min_x, e.min_y, e.max_x, e.max_y};
            // Wide enough for every tolerance the exact tests allow.
            const double scale = std::max({std::fabs(box.min_x), std::fabs(box.max_x),
                                           std::fabs(box.min_y), std::fabs(box.max_y)});
            const double margin = 4.0 * t + 1e-7 * scale;
            container_[s] = {box.min_x - margin, box.min_y - margin, box.max_x + margin, box.max_y + margin};
            probe_[s] = probe;
        }
    }

    bool inside(size_t x, size_t y) {
        // The work of the point tests: each vertex of x (a circle: its centre, and its distance
        // to each edge) against the edges of y.
        if (!is_circle(y)) {
            const int64_t probes = is_circle(x) ? 2 : static_cast<int64_t>(contours_[x].vertices.size());
            edge_visits_ += probes * static_cast<int64_t>(edges_[y].edges.size());
        }
        return shape_inside(shape_[x], shape_[y], edges_[y], t);
    }

    // Marks every shape that repeats an earlier one (core's mark_repeated_contours); returns how
    // many.
    int32_t find_copies() {
        std::vector<const t_shape*> shapes(n_);
        for (size_t s = 0; s < n_; ++s) shapes[s] = &shape_[s];
        return mark_repeated_contours(shapes, edges_, copy_);
    }

    // Every nested pair, found through the boxes: a shape can only lie inside another when
    // what it is tested by lies in the other's (widened) box.
    bool find_nesting() {
        std::vector<uint32_t> by_x(n_);
        for (size_t s = 0; s < n_; ++s) by_x[s] = static_cast<uint32_t>(s);
        std::sort(by_x.begin(), by_x.end(),
                  [this](uint32_t a, uint32_t b) { return probe_[a].min_x < probe_[b].min_x; });
        int64_t probes = 0;
        around_.assign(n_, 0);
        inside_begin_.assign(n_ + 1, 0);
        for (size_t y = 0; y < n_; ++y) {
            inside_begin_[y] = inside_.size();
            const t_box& box = container_[y];
            auto it = std::lower_bound(by_x.begin(), by_x.end(), box.min_x, [this](uint32_t s, double v) {
                return probe_[s].min_x < v;
            });
            const size_t first = inside_.size();
            for (; it != by_x.end() && probe_[*it].min_x <= box.max_x; ++it) {
                if (++probes > k_max_probes || edge_visits_ > k_max_edge_visits) return false;
                const size_t x = *it;
                const t_box& p = probe_[x];
                if (x == y || copy_[x] || copy_[y] || p.max_x > box.max_x || p.min_y < box.min_y || p.max_y > box.max_y) continue;
                const bool same_layer = layer_[x] == layer_[y];
                if (!same_layer && !all_layers_) continue;
                if (!inside(x, y)) {
                    // Neither copies nor related by layers otherwise: they may cross.
                    unnested_.push_back(std::minmax(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
                    continue;
                }
                inside_.push_back(static_cast<uint32_t>(x));
                if (encloses(y, x)) ++around_[x];
            }
            if (inside_.size() > static_cast<size_t>(k_max_pairs)) return false;
            // Holes are collected in list order: contours first, then circles.
            std::sort(inside_.begin() + static_cast<std::ptrdiff_t>(first), inside_.end());
        }
        inside_begin_[n_] = inside_.size();
        return true;
    }

    // Whether x lies inside y, as the nesting found.
    bool nested(size_t x, size_t y) const {
        return std::binary_search(inside_.begin() + static_cast<std::ptrdiff_t>(inside_begin_[y]),
                                  inside_.begin() + static_cast<std::ptrdiff_t>(inside_begin_[y + 1]),
                                  static_cast<uint32_t>(x));
    }

    const std::string& layer_name(size_t s) const { return is_circle(s) ? circle(s).layer : contours_[s].layer; }

    // Every pair of shapes that the sorting relates (one layer, or all layers mixed), neither a
    // copy nor inside the other, whose outlines come within the tolerance of each other: they
    // cross, or touch, and the parts made of them may cover one area twice. In order of the
    // first shape, then the second; one point where they meet each.
    //
    // Such a pair has drawn boxes that, each widened by its reach, overlap. Of two boxes that
    // overlap, one lies inside the other, or a side of one meets a side of the other across.
    // A shape whose widened box lies inside another's has what it is tested by inside that
    // one's container box: the nesting measured the pair and kept it in unnested_ unless it
    // was nested. The others are found by the sides of the boxes, so that a drawing of N
    // concentric contours does not look at its N² nested pairs twice over, and one of parts
    // side by side costs n log n.
    void find_meetings(std::vector<t_meeting_shapes>& meetings) {
        std::vector<t_box> reached(n_), sides(2 * n_);
        std::vector<uint32_t> members, side_members;
        std::vector<uint8_t> member(n_, 0);
        for (size_t s = 0; s < n_; ++s) {
            const t_outline_edges& e = edges_[s];
            const t_box drawn{e.min_x, e.min_y, e.max_x, e.max_y};
            const bool finite = std::isfinite(e.min_x) && std::isfinite(e.min_y) && std::isfinite(e.max_x) &&
                                std::isfinite(e.max_y);
            if (copy_[s] || e.empty() || !finite) continue;
            const t_box& r = reached[s] = widened(drawn, reach(drawn));
            members.push_back(static_cast<uint32_t>(s));
            member[s] = 1;
            sides[2 * s] = {r.min_x, r.min_y, r.max_x, r.min_y};
            sides[2 * s + 1] = {r.min_x, r.max_y, r.max_x, r.max_y};
            side_members.push_back(static_cast<uint32_t>(2 * s));
            side_members.push_back(static_cast<uint32_t>(2 * s + 1));
        }
        // The pairs whose sides meet: a box's upright sides against every box's level sides.
        const t_box_tree level_sides(sides, side_members);
        std::vector<std::pair<uint32_t, uint32_t>> pairs = std::move(unnested_);
        std::vector<uint32_t> stack;
        for (const uint32_t a : members) {
            const t_box& r = reached[a];
            for (const double x : {r.min_x, r.max_x}) {
                level_sides.for_each_overlapping({x, r.min_y, x, r.max_y}, stack, [&](uint32_t side) {
                    const uint32_t b = side / 2;
                    if (b != a && (all_layers_ || layer_[a] == layer_[b])) pairs.push_back(std::minmax(a, b));
                });
            }
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        int64_t checks = 0;
        for (const auto& [a, b] : pairs) {
            if (!member[a] || !member[b] || nested(a, b) || nested(b, a)) continue;
            t_point where;
            if (outlines_meet(a, b, where, checks)) meetings.push_back({layer_name(a), where});
            if (checks > k_max_meeting_checks) return;
        }
    }

    // How far beyond a box its outline's meeting with another may lie: the tolerance, and the
    // rounding of distances measured at its coordinates.
    static double reach(const t_box& b) {
        return t + 1e-12 * std::max({std::fabs(b.min_x), std::fabs(b.max_x), std::fabs(b.min_y), std::fabs(b.max_y)});
    }

    // Whether an edge of a comes within the tolerance of an edge of b (where: a point there).
    // Only the edges in the stretch the two boxes share are measured.
    bool outlines_meet(size_t a, size_t b, t_point& where, int64_t& checks) const {
        const t_outline_edges& ea = edges_[a];
        const t_outline_edges& eb = edges_[b];
        const t_box box_a{ea.min_x, ea.min_y, ea.max_x, ea.max_y};
        const t_box box_b{eb.min_x, eb.min_y, eb.max_x, eb.max_y};
        const double margin = std::max(reach(box_a), reach(box_b));
        const t_box shared{std::max(box_a.min_x, box_b.min_x) - margin, std::max(box_a.min_y, box_b.min_y) - margin,
                           std::min(box_a.max_x, box_b.max_x) + margin, std::min(box_a.max_y, box_b.max_y) + margin};
        const auto edges_in_shared = [&shared, &checks](const t_outline_edges& outline) {
            checks += static_cast<int64_t>(outline.edges.size());
            std::vector<std::pair<t_box, const t_edge_geometry*>> found;
            for (const t_edge_geometry& e : outline.edges) {
                const t_ray_box r = ray_box_of(e);
                const t_box box{r.min_x, r.min_y, r.max_x, r.max_y};
                if (boxes_overlap(box, shared)) found.emplace_back(box, &e);
            }
            return found;
        };
        const auto in_a = edges_in_shared(ea);
        const auto in_b = edges_in_shared(eb);
        for (const auto& [box_e, e] : in_a) {
            const t_box near_e = widened(box_e, margin);
            for (const auto& [box_f, f] : in_b) {
                if (!boxes_overlap(near_e, box_f)) continue;
                ++checks;
                if (distance_between_edges(*e, *f, where) <= t) return true;
            }
            if (checks > k_max_meeting_checks) return false;
        }
        return false;
    }

    void leave(size_t s) {
        for (size_t k = inside_begin_[s]; k < inside_begin_[s + 1]; ++k) {
            const size_t x = inside_[k];
            if (encloses(s, x)) --around_[x];
        }
    }

    // Makes shape s a part with its direct holes; returns how many shapes left the lists.
    size_t take_outer(size_t s, std::vector<t_sorted_part>& parts) {
        alive_[s] = 0;
        leave(s);
        t_sorted_part part;
        part.is_circle = is_circle(s);
        part.index = part.is_circle ? s - contours_.size() : s;
        std::vector<size_t> holes;
        // A hole taken here still encloses what lies inside it until the collection ends.
        for (size_t k = inside_begin_[s]; k < inside_begin_[s + 1]; ++k) {
            const size_t x = inside_[k];
            if (!alive_[x] || around_[x] != 0) continue;
            alive_[x] = 0;
            holes.push_back(x);
            if (is_circle(x)) part.hole_circles.push_back(x - contours_.size());
            else part.hole_contours.push_back(x);
        }
        for (size_t h : holes) leave(h);
        parts.push_back(std::move(part));
        return 1 + holes.size();
    }
};

}  // namespace

bool sort_into_parts(const std::vector<t_dxf_polyline>& contours,
                     const std::vector<t_dxf_circle>& circles, bool all_layers,
                     std::vector<t_sorted_part>& parts, int32_t& copies,
                     std::vector<t_meeting_shapes>& meetings) {
    parts.clear();
    copies = 0;
    meetings.clear();
    t_sorter sorter(contours, circles, all_layers);
    return sorter.run(parts, copies, meetings);
}

bool sort_into_parts(const std::vector<t_dxf_polyline>& contours,
                     const std::vector<t_dxf_circle>& circles, bool all_layers,
                     std::vector<t_sorted_part>& parts, int32_t& copies) {
    std::vector<t_meeting_shapes> meetings;
    return sort_into_parts(contours, circles, all_layers, parts, copies, meetings);
}
