// The rasters the engine builds for its parts and sheets, held row by row against the shape
// clipped to each row strip (worked out from the arcs themselves, below), at every
// precision the settings accept, from the finest the engine keeps to a coarse 0.1. The
// precision is the tolerance of the engine's comparisons; a raster that leaves out material
// beyond it lets pieces be nested into each other. The shapes are those a coarse precision
// broke: discs and rings drawn as chains of short arcs (a spline or a circle a CAD program
// wrote so), with their vertices as a file of six decimals keeps them. Each is turned and grown
// as the engine turns and grows it (the engine's own orientation outlines), and a sheet holds
// such a ring as a hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/raster_shape.h"
#include "engines/true_shape/true_shape_optimizer.h"
#include "tests/engines/true_shape/true_shape_fixtures.h"
#include "tests/support/test_shapes.h"

namespace {

struct t_extent {
    double min_x = 0.0;
    double max_x = 0.0;
};
using namespace true_shape_test;

constexpr double k_pi = 3.141592653589793;

const std::vector<double>& precisions() {
    static const std::vector<double> values{1.1e-8, 1e-6, 1e-4, 1e-3, 1e-2, 0.05, 0.1};
    return values;
}

double six_decimals(double v) { return std::round(v * 1e6) / 1e6; }

// A closed chain of n arcs, each of the same bulge, round a circle of radius r about (cx, cy),
// starting at `start` (radians), counter-clockwise; vertices rounded to six decimals.
struct t_chain {
    std::vector<t_point> points;
    std::vector<double> bulges;
};

t_chain arc_chain(int n, double cx, double cy, double r, double start) {
    t_chain chain;
    const double bulge = std::tan(2.0 * k_pi / n / 4.0);
    for (int k = 0; k < n; ++k) {
        const double a = start + 2.0 * k_pi * k / n;
        chain.points.push_back({six_decimals(cx + r * std::cos(a)), six_decimals(cy + r * std::sin(a))});
        chain.bulges.push_back(bulge);
    }
    return chain;
}

// The arc through a -> b of the bulge, as the engine's input takes it: its centre and direction.
t_arc arc_of(const t_point& a, const t_point& b, double bulge) { return test_shapes::arc_between(a, b, bulge); }

void part_from_chain(t_true_shape_optimizer& engine, int32_t p, const t_chain& outline,
                     const std::vector<t_chain>& holes, const std::vector<double>& angles) {
    const int32_t n = static_cast<int32_t>(outline.points.size());
    engine.set_part_rotation_table(p, 0, n, 0, 0, 0, static_cast<int32_t>(holes.size()),
                                   static_cast<int32_t>(angles.size()), 0, 0, 0, 0, p);
    for (size_t k = 0; k < angles.size(); ++k) engine.set_part_rotation(p, static_cast<int32_t>(k), angles[k]);
    for (int32_t i = 0; i < n; ++i)
        engine.set_part_vertex(p, i, outline.points[size_t(i)].x, outline.points[size_t(i)].y, i);
    for (int32_t i = 0; i < n; ++i) {
        const double b = outline.bulges[size_t(i)];
        if (b == 0.0) continue;
        const t_arc arc = arc_of(outline.points[size_t(i)], outline.points[size_t(i + 1) % size_t(n)], b);
        engine.set_part_arc(p, i, arc.centre.x, arc.centre.y, arc.direction, i);
    }
    for (size_t h = 0; h < holes.size(); ++h) {
        const t_chain& hole = holes[h];
        const int32_t m = static_cast<int32_t>(hole.points.size());
        const int32_t k = static_cast<int32_t>(h);
        engine.set_part_hole(p, k, 0, m, 0, 0, 0, 0, k);
        for (int32_t i = 0; i < m; ++i)
            engine.set_part_hole_vertex(p, k, i, hole.points[size_t(i)].x, hole.points[size_t(i)].y, i);
        for (int32_t i = 0; i < m; ++i) {
            const double b = hole.bulges[size_t(i)];
            if (b == 0.0) continue;
            const t_arc arc = arc_of(hole.points[size_t(i)], hole.points[size_t(i + 1) % size_t(m)], b);
            engine.set_part_hole_arc(p, k, i, arc.centre.x, arc.centre.y, arc.direction, i);
        }
    }
}

t_chain reversed(const t_chain& chain) {
    const size_t n = chain.points.size();
    t_chain out;
    for (size_t j = 0; j < n; ++j) {
        out.points.push_back(chain.points[n - 1 - j]);
        out.bulges.push_back(-chain.bulges[(2 * n - 2 - j) % n]);
    }
    return out;
}

std::string listed(const std::vector<t_extent>& extents) {
    std::ostringstream out;
    out.precision(12);
    for (const t_extent& e : extents) out << "[" << e.min_x << ", " << e.max_x << "]";
    return out.str();
}

std::string listed(const t_raster_row& row, double scale) {
    std::ostringstream out;
    out.precision(12);
    for (const t_raster_interval& i : row.intervals) out << "[" << i.start / scale << ", " << i.end / scale << "]";
    return out.str();
}

bool covered(const t_raster_row& row, double x, double scale) {
    const int32_t column = raster_column(x, scale);
    for (const t_raster_interval& i : row.intervals)
        if (i.start <= column && column <= i.end) return true;
    return false;
}

// Every x of every extent, kept `margin` inside its ends, lies in the row: tried at the ends,
// at a thousand points between and at every column boundary of the intervals around it (a gap
// in the row lies between two intervals, so the column after an interval's end finds it).
// Returns the first x left out, or NaN.
double first_uncovered(const t_raster_row& row, const std::vector<t_extent>& extents, double scale, double margin) {
    for (const t_extent& e : extents) {
        const double lo = e.min_x + margin, hi = e.max_x - margin;
        if (!(lo <= hi)) continue;
        std::vector<double> xs{lo, hi};
        for (int k = 1; k < 1000; ++k) xs.push_back(lo + (hi - lo) * k / 1000.0);
        for (const t_raster_interval& i : row.intervals) {
            for (const double x : {(i.start - 1) / scale, (i.end + 1) / scale})
                if (x >= lo && x <= hi) xs.push_back(x);
        }
        for (const double x : xs)
            if (!covered(row, x, scale)) return x;
    }
    return std::nan("");
}

// ---- what a row strip holds, from the arcs themselves ----
//
// The shapes here are convex chains (a disc, or a ring: a convex outline with one convex hole),
// so their pieces in a strip follow from where the chains run within it, exactly, without
// flattening an arc: the x range of a chain within the strip, and where it meets a strip's
// edge. Nothing of the raster code is used.

// Whether the arc passes the point of its circle at angle `angle` (radians).
bool arc_passes(const t_arc& e, const t_point& a, const t_point& b, double angle) {
    const double from = std::atan2(a.y - e.centre.y, a.x - e.centre.x);
    double sweep = std::atan2(b.y - e.centre.y, b.x - e.centre.x) - from;
    double u = angle - from;
    if (e.direction == 1) {
        while (sweep > 0.0) sweep -= 2.0 * k_pi;
        while (u > 0.0) u -= 2.0 * k_pi;
        return u >= sweep;
    }
    while (sweep < 0.0) sweep += 2.0 * k_pi;
    while (u < 0.0) u += 2.0 * k_pi;
    return u <= sweep;
}

// The arc's points at height y: up to two x.
std::vector<double> arc_xs_at(const t_arc& e, const t_point& a, const t_point& b, double y) {
    std::vector<double> xs;
    const double r = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
    const double dy = y - e.centre.y;
    if (std::fabs(dy) > r) return xs;
    const double h = std::sqrt(r * r - dy * dy);
    for (const double x : {e.centre.x - h, e.centre.x + h})
        if (arc_passes(e, a, b, std::atan2(dy, x - e.centre.x))) xs.push_back(x);
    return xs;
}

struct t_range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void take(double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    bool empty() const { return lo > hi; }
};

// The y range of an edge: its ends, and an arc's top and bottom where it passes them.
t_range edge_heights(const t_polygon& p, size_t i) {
    const size_t n = p.vertices.size();
    const t_point a = p.vertices[i].point(), b = p.vertices[(i + 1) % n].point();
    const t_arc& e = p.edges[i];
    t_range range;
    range.take(a.y);
    range.take(b.y);
    if (e.is_arc) {
        const double r = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
        if (arc_passes(e, a, b, k_pi / 2.0)) range.take(e.centre.y + r);
        if (arc_passes(e, a, b, -k_pi / 2.0)) range.take(e.centre.y - r);
    }
    return range;
}

// A chain with the y range of each of its edges, worked out once for all the strips.
struct t_chain_view {
    const t_polygon& p;
    std::vector<t_range> heights;
    explicit t_chain_view(const t_polygon& polygon) : p(polygon) {
        for (size_t i = 0; i < p.vertices.size(); ++i) heights.push_back(edge_heights(p, i));
    }
};

// The x range of the chain's points with y0 <= y <= y1.
t_range chain_range(const t_chain_view& chain, double y0, double y1) {
    const t_polygon& p = chain.p;
    t_range range;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        // An edge wholly above or below the strip has no point in it (most of a long chain).
        if (chain.heights[i].hi < y0 || chain.heights[i].lo > y1) continue;
        const t_point a = p.vertices[i].point(), b = p.vertices[(i + 1) % n].point();
        const t_arc& e = p.edges[i];
        if (a.y >= y0 && a.y <= y1) range.take(a.x);
        for (const double y : {y0, y1}) {
            if (e.is_arc) {
                for (const double x : arc_xs_at(e, a, b, y)) range.take(x);
            } else if ((a.y - y) * (b.y - y) <= 0.0 && a.y != b.y) {
                range.take(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        if (!e.is_arc) continue;
        const double r = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
        if (e.centre.y >= y0 && e.centre.y <= y1) {
            if (arc_passes(e, a, b, 0.0)) range.take(e.centre.x + r);
            if (arc_passes(e, a, b, k_pi)) range.take(e.centre.x - r);
        }
    }
    return range;
}

// Where the chain meets the line at y: its leftmost and rightmost point there.
t_range chain_at(const t_chain_view& chain, double y) { return chain_range(chain, y, y); }

// The pieces of a convex outline less a convex hole (or none) within the strip y0 .. y1.
std::vector<t_extent> material_in_strip(const t_chain_view& outline, const t_chain_view* hole, double y0, double y1) {
    const t_range outer = chain_range(outline, y0, y1);
    if (outer.empty()) return {};
    const t_range low = hole ? chain_at(*hole, y0) : t_range{}, high = hole ? chain_at(*hole, y1) : t_range{};
    if (!low.empty() && !high.empty()) {
        // The hole crosses the whole strip: the material lies left and right of it, reaching in
        // as far as the hole is narrowest, at one of the strip's edges.
        return {{outer.lo, std::max(low.lo, high.lo)}, {std::min(low.hi, high.hi), outer.hi}};
    }
    return {{outer.lo, outer.hi}};
}

// What the sheet form must block of a convex hole within the strip.
std::vector<t_extent> hole_in_strip(const t_chain_view& hole, double y0, double y1) {
    const t_range range = chain_range(hole, y0, y1);
    if (range.empty()) return {};
    return {{range.lo, range.hi}};
}

// Each row of a part raster covers the material of its strip, kept `margin` inside each piece.
void expect_covers(const t_raster_shape& raster, const t_polygon& outline, const t_polygon* hole, double margin,
                   const std::string& where) {
    const t_chain_view outer(outline);
    const std::optional<t_chain_view> inner = hole ? std::optional<t_chain_view>(std::in_place, *hole) : std::nullopt;
    for (int32_t r = 0; r < raster.row_count(); ++r) {
        const std::vector<t_extent> material =
            material_in_strip(outer, inner ? &*inner : nullptr, r * raster.row_step, (r + 1) * raster.row_step);
        const double x = first_uncovered(raster.rows[size_t(r)], material, raster.column_scale, margin);
        if (std::isnan(x)) continue;
        ADD_FAILURE() << where << ", row " << r << ": x " << x << " is left out; row "
                      << listed(raster.rows[size_t(r)], raster.column_scale) << ", material " << listed(material);
        return;
    }
}

// The hole the part form keeps open (flagged for it), or none.
const t_polygon* open_hole(const std::vector<t_hole>& holes) {
    for (const t_hole& h : holes)
        if (h.rasterise_flag && h.shape.polygon) return &*h.shape.polygon;
    return nullptr;
}

// A row may leave out this much of a piece at each end, beyond the scan's own tolerance: a
// column's rounding, and the rounding of the arcs' end points the engine moves and turns.
double coverage_margin(const t_raster_shape& raster, double precision) {
    return raster_scan_tolerance(precision, raster.row_step) + 1.0 / raster.column_scale + 1e-9;
}

// Each row of the sheet's raster blocks the sheet's one hole within its strip (what the sheet
// form must block is every piece of a strip outside the sheet's region; the hole is the piece
// that matters here), kept `margin` inside it.
void expect_blocks_hole(const t_true_shape_solver& s, double precision, const std::string& where) {
    ASSERT_GE(s.sheet_rasters.count, 1);
    const t_true_shape_sheet& sh = s.sheets[0];
    ASSERT_TRUE(sh.final_outline.has_value());
    ASSERT_EQ(sh.final_holes.size(), 1u);
    ASSERT_TRUE(sh.final_holes[0].shape.polygon.has_value());
    const t_raster_shape& raster = s.sheet_rasters.rasters[0];
    const t_chain_view hole(*sh.final_holes[0].shape.polygon);
    const double margin = coverage_margin(raster, precision);
    for (int32_t r = 0; r < raster.row_count(); ++r) {
        const std::vector<t_extent> outside = hole_in_strip(hole, r * raster.row_step, (r + 1) * raster.row_step);
        const double x = first_uncovered(raster.rows[size_t(r)], outside, raster.column_scale, margin);
        if (std::isnan(x)) continue;
        ADD_FAILURE() << where << ", sheet row " << r << ": x " << x << " of the hole is free; row "
                      << listed(raster.rows[size_t(r)], raster.column_scale) << ", hole " << listed(outside);
        return;
    }
}

struct t_chain_case {
    std::string name;
    int arcs;
    bool ring;          // a hole of the same number of arcs, radius 0.6 of the outline's
    double start;       // the chain's first vertex, in degrees
    double resolution;  // the raster's row height
};

void PrintTo(const t_chain_case& c, std::ostream* out) { *out << c.name; }

// A tenth of the drawing's disc (radius 13.496) on rows of 0.4: the same 68 rows, and arcs as
// short against the rows and as flat near the disc's top and bottom as 2000 arcs of the
// drawing's disc at resolution 4.
std::vector<t_chain_case> chain_cases() {
    std::vector<t_chain_case> cases;
    for (const int arcs : {12, 100, 2000, 20000}) {
        for (const bool ring : {false, true}) {
            if (arcs == 20000 && ring) continue;  // the disc of 20,000 arcs is the costly one
            for (const double start : {0.0, 0.1}) {
                std::ostringstream name;
                name << (ring ? "ring_" : "disc_") << arcs << "_arcs_from_" << static_cast<int>(start * 10) << "_tenths";
                cases.push_back({name.str(), arcs, ring, start, 0.4});
            }
        }
    }
    return cases;
}


class ChainRasters : public testing::TestWithParam<t_chain_case> {};

// The part form of every turn of the plain and the grown outline covers the outline's material,
// and a sheet with the ring as its hole blocks the whole hole.
TEST_P(ChainRasters, EveryRowCoversTheShapeAtEveryPrecision) {
    const t_chain_case& c = GetParam();
    const double radius = 13.496;
    const double start = c.start * 2.0 * k_pi / c.arcs;  // a fraction of one arc's sweep
    const t_chain outline = arc_chain(c.arcs, radius, radius, radius, start);
    std::vector<t_chain> holes;
    if (c.ring) holes.push_back(reversed(arc_chain(c.arcs, radius, radius, 0.6 * radius, -start)));
    for (const double precision : precisions()) {
        for (const double cutter : {0.0, 2.0}) {
            t_true_shape_optimizer engine;
            engine.set_precision(precision);
            engine.set_resolution(c.resolution);
            engine.set_cutter_diameter(cutter);
            engine.set_part_count(1);
            part_from_chain(engine, 0, outline, holes, {0.0, 37.0});
            engine.set_sheet_count(1);
            const int32_t sheet_holes = c.ring ? 1 : 0;
            engine.set_sheet(0, 0, 4, 0, 0, 0, sheet_holes, 0);
            const t_outline sheet = rectangle(100, 60);
            for (int32_t i = 0; i < 4; ++i) engine.set_sheet_vertex(0, i, sheet[size_t(i)].x, sheet[size_t(i)].y, i);
            if (c.ring) {
                const t_chain hole = reversed(arc_chain(c.arcs, 50, 30, 0.6 * radius, start));
                const int32_t m = static_cast<int32_t>(hole.points.size());
                engine.set_sheet_hole(0, 0, 0, m, 0, 0, 0, 0, 0);
                for (int32_t i = 0; i < m; ++i)
                    engine.set_sheet_hole_vertex(0, 0, i, hole.points[size_t(i)].x, hole.points[size_t(i)].y, i);
                for (int32_t i = 0; i < m; ++i) {
                    const t_arc arc = arc_of(hole.points[size_t(i)], hole.points[size_t(i + 1) % size_t(m)], hole.bulges[size_t(i)]);
                    engine.set_sheet_hole_arc(0, 0, i, arc.centre.x, arc.centre.y, arc.direction, i);
                }
            }
            ASSERT_TRUE(prepare_only(engine));
            const t_true_shape_solver& s = engine.solver;
            const t_true_shape_part& part = s.parts[0];
            std::ostringstream where;
            where << c.name << " at precision " << precision << ", cutter " << cutter;
            for (int32_t e = 0; e < part.orientation_count; ++e) {
                const t_orientation_entry& entry = part.orientations[size_t(e)];
                if (entry.mirrored) continue;
                const size_t k = size_t(entry.rotation);
                ASSERT_LT(k, part.offset_outlines.size());
                const t_raster_shape& raster = s.occupancy_rasters.rasters[size_t(entry.raster)];
                expect_covers(raster, part.offset_outlines[k], open_hole(part.offset_holes[k]),
                              coverage_margin(raster, precision),
                              where.str() + ", turn " + std::to_string(k) + " (grown part)");
            }
            if (c.ring) expect_blocks_hole(s, precision, where.str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, ChainRasters, testing::ValuesIn(chain_cases()),
                         [](const testing::TestParamInfo<t_chain_case>& info) { return info.param.name; });


// ---- a house whose eaves lie one tolerance off a scan line ----
//
// The part of house_eaves_off_a_row.xml (20 wide, its eaves one tolerance off a scan line, its
// ridge 0.9 above them) as the engine rasterises it at its default precision and at a precision
// of 0 (which it takes as that default), and a sheet holding the same house as a hole: the roof
// above the line must be in its row, of the part and of the sheet.
struct t_house_run {
    std::string name;
    double eaves;
    double precision;
    double resolution;
};

void PrintTo(const t_house_run& c, std::ostream* out) { *out << c.name; }

class HouseRasters : public testing::TestWithParam<t_house_run> {};

TEST_P(HouseRasters, TheRoofIsInItsRowOfThePartAndOfTheSheet) {
    const t_house_run& c = GetParam();
    const double ridge = c.eaves + 0.9;
    t_true_shape_optimizer engine;
    engine.set_precision(c.precision);
    engine.set_resolution(c.resolution);
    engine.set_cutter_diameter(0.0);
    engine.set_part_count(1);
    polygon_part_with_angles(engine, 0, {{0, 0}, {20, 0}, {20, c.eaves}, {10, ridge}, {0, c.eaves}}, {0.0});
    engine.set_sheet_count(1);
    engine.set_sheet(0, 0, 4, 0, 0, 0, 1, 0);
    const t_outline sheet = rectangle(60, 40);
    for (int32_t i = 0; i < 4; ++i) engine.set_sheet_vertex(0, i, sheet[size_t(i)].x, sheet[size_t(i)].y, i);
    const t_outline hole{{20, 2.5}, {40, 2.5}, {40, c.eaves}, {30, ridge}, {20, c.eaves}};
    engine.set_sheet_hole(0, 0, 0, static_cast<int32_t>(hole.size()), 0, 0, 0, 0, 0);
    for (int32_t i = 0; i < static_cast<int32_t>(hole.size()); ++i)
        engine.set_sheet_hole_vertex(0, 0, i, hole[size_t(i)].x, hole[size_t(i)].y, i);
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_solver& s = engine.solver;
    // The tolerance the engine hands the scan: a precision of 0 is taken as its default.
    const double precision = c.precision > 1e-8 ? c.precision : 1e-6;

    const t_true_shape_part& part = s.parts[0];
    ASSERT_GE(part.orientation_count, 1);
    const t_orientation_entry& entry = part.orientations[0];
    const t_raster_shape& raster = s.occupancy_rasters.rasters[size_t(entry.raster)];
    expect_covers(raster, part.offset_outlines[size_t(entry.rotation)], nullptr, coverage_margin(raster, precision),
                  c.name + " (the part)");
    expect_blocks_hole(s, precision, c.name + " (the sheet's hole)");
}

INSTANTIATE_TEST_SUITE_P(Engine, HouseRasters,
                         testing::Values(t_house_run{"eaves_4_000001", 4.000001, 1e-6, 1.0},
                                         t_house_run{"eaves_4_000001_at_precision_0", 4.000001, 0.0, 1.0},
                                         t_house_run{"eaves_3_999999_at_precision_0", 3.999999, 0.0, 1.0},
                                         t_house_run{"eaves_4_000001_at_resolution_2", 4.000001, 1e-6, 2.0},
                                         t_house_run{"eaves_5_999999_at_resolution_2", 5.999999, 1e-6, 2.0}),
                         [](const testing::TestParamInfo<t_house_run>& info) { return info.param.name; });

}  // namespace
