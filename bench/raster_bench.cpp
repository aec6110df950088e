// Scan-line rasters and the cutter offset: the two geometry steps that run once per part
// orientation and sheet before a nesting search, and the row merge that runs at every placed
// piece inside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/geometry.h"
#include "core/raster_shape.h"
#include "engines/true_shape/offset_polygon.h"

namespace {

constexpr double k_pi_value = 3.141592653589793;
constexpr double k_precision = 1e-6;
// The widest sheet of a typical run is 3000 units wide and spans 1e8 columns.
constexpr double k_column_scale = 1e8 / 3000.0;

// Expects radians from atan2, which lie between minus and plus pi, so adding one full turn once is
// enough: minus pi/2 becomes -90 and then 270.
double degrees_of(double radians) {
    double a = radians * 180.0 / k_pi_value;
    if (a < 0.0) a += 360.0;
    return a;
}

// The bulge is the tangent of a quarter of the sweep, and its sign picks the direction. The points
// must differ and the bulge must not be 0, as both the chord and the sine of half the sweep are
// divisors. From (0, 0) to (2, 0) with bulge 0.414214 the sweep is 90 degrees, r is 1.41421 and h
// is 1, so the centre is (1, 1), the start angle 225 and the end angle 315.
t_arc arc_between(const t_point& a, const t_point& b, double bulge) {
    t_arc e;
    e.is_arc = 1;
    e.direction = bulge < 0.0 ? 1 : 0;
    const double sweep = 4.0 * std::atan(std::fabs(bulge));
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    const double r = chord / (2.0 * std::sin(sweep / 2.0));
    const t_point mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const t_point left{-(b.y - a.y) / chord, (b.x - a.x) / chord};
    // The centre lies left of the chord for direction 0 and right of it for direction 1. Past half
    // a turn the cosine goes negative and moves the centre to the other side without a case of its
    // own.
    const double h = r * std::cos(sweep / 2.0) * (e.direction == 0 ? 1.0 : -1.0);
    e.centre = {mid.x + left.x * h, mid.y + left.y * h};
    e.radius = r;
    e.sweep_angle = sweep * 180.0 / k_pi_value;
    e.start_angle = degrees_of(std::atan2(a.y - e.centre.y, a.x - e.centre.x));
    e.end_angle = degrees_of(std::atan2(b.y - e.centre.y, b.x - e.centre.x));
    e.start = a;
    e.end = b;
    return e;
}

// The box is computed first because the shift reads min_x and min_y, which vertices pushed by
// hand, as in gear, have not set.
void move_to_origin(t_polygon& p) {
    p.update_bounding_box();
    p.translate(-p.min_x, -p.min_y);
    p.update_bounding_box();
}

// An L-shaped bracket 120 x 80 with a round hole that stays open.
t_polygon small_part() {
    t_polygon p;
    p.set_l_shape(0, 0, 120, 80, 70, 45);
    move_to_origin(p);
    return p;
}

// A gear of `teeth` teeth: 4 vertices per tooth, the tooth tips and roots arcs.
t_polygon gear(int teeth, double radius) {
    std::vector<t_point> pts;
    std::vector<double> bulges;
    for (int k = 0; k < teeth; ++k) {
        const double base = 2.0 * k_pi_value * k / teeth;
        const double step = 2.0 * k_pi_value / teeth;
        // Shares of one tooth's pitch: the rising flank takes 0 to 0.2, the tip 0.2 to 0.5, the
        // falling flank 0.5 to 0.7, and the root runs on to the next tooth's first vertex.
        const double angles[4] = {base, base + 0.2 * step, base + 0.5 * step, base + 0.7 * step};
        const double radii[4] = {radius, radius + 8.0, radius + 8.0, radius};
        for (int j = 0; j < 4; ++j) {
            pts.push_back({radii[j] * std::cos(angles[j]), radii[j] * std::sin(angles[j])});
        }
        // Each bulge belongs to the edge that leaves the vertex of the same index. On this
        // counter-clockwise outline the tip's 0.05 curves outward and the root's -0.05 inward,
        // each sweeping about 11.5 degrees.
        bulges.insert(bulges.end(), {0.0, 0.05, 0.0, -0.05});
    }
    t_polygon p;
    const size_t n = pts.size();
    for (const t_point& q : pts) p.vertices.push_back({q.x, q.y, 0});
    p.edges.assign(n, t_arc{});
    for (size_t i = 0; i < n; ++i) {
        // Straight edges must be skipped, since a bulge of 0 would make arc_between divide by
        // zero. The index wraps so that the last root ends at the first vertex.
        if (bulges[i] != 0.0) p.edges[i] = arc_between(pts[i], pts[(i + 1) % n], bulges[i]);
    }
    move_to_origin(p);
    return p;
}

t_hole round_hole(double cx, double cy, double r, bool open) {
    t_hole h;
    t_circle c;
    c.radius = r;
    c.centre_x = cx;
    c.centre_y = cy;
    // The box has to be set before the circle is copied into the hole, or the hole's copy would
    // lack it.
    c.update_bounding_box();
    h.shape.circle = c;
    h.rasterise_flag = open ? 1 : 0;
    h.parts_inside_allowed = h.rasterise_flag;
    return h;
}

void BM_rasterize_small_part(benchmark::State& state) {
    const t_polygon part = small_part();
    const std::vector<t_hole> holes{round_hole(25, 25, 12, true)};
    t_raster_shape raster;
    for (auto _ : state) {
        rasterize_shape(raster, &part, nullptr, 0, holes, 1.0, k_precision, k_raster_part_form, k_column_scale);
        benchmark::DoNotOptimize(raster.rows.data());
    }
    state.counters["rows"] = raster.row_count();
}
BENCHMARK(BM_rasterize_small_part);

void BM_rasterize_1000_vertex_outline_with_arcs(benchmark::State& state) {
    const t_polygon part = gear(250, 300.0);  // 1000 vertices, 500 of them starting arcs
    t_raster_shape raster;
    for (auto _ : state) {
        // Benchmark arguments are whole numbers, so they are given in tenths: 10 stands for 1.0
        // and 2 for 0.2.
        rasterize_shape(raster, &part, nullptr, 0, {}, state.range(0) / 10.0, k_precision,
                        k_raster_part_form, k_column_scale);
        benchmark::DoNotOptimize(raster.rows.data());
    }
    state.counters["rows"] = raster.row_count();
    state.counters["vertices"] = part.count();
}
BENCHMARK(BM_rasterize_1000_vertex_outline_with_arcs)->Arg(10)->Arg(2);

void BM_rasterize_large_sheet_fine_resolution(benchmark::State& state) {
    t_polygon sheet;
    sheet.set_rectangle(3000, 1500, 0, 0);
    sheet.update_bounding_box();
    std::vector<t_hole> holes;
    // Centres run from (150, 300) to (2810, 1155), about 147 apart, so holes of radius 30 neither
    // touch each other nor leave the sheet.
    for (int k = 0; k < 20; ++k) holes.push_back(round_hole(150.0 + 140.0 * k, 300.0 + 45.0 * k, 30.0, false));
    t_raster_shape raster;
    for (auto _ : state) {
        rasterize_shape(raster, &sheet, nullptr, 0, holes, 0.1, k_precision, k_raster_sheet_form, k_column_scale);
        benchmark::DoNotOptimize(raster.rows.data());
    }
    state.counters["rows"] = raster.row_count();
}
BENCHMARK(BM_rasterize_large_sheet_fine_resolution)->Unit(benchmark::kMillisecond);

// Placing one piece: a working copy of the sheet raster takes the piece's rows.
void BM_merge_piece_into_sheet(benchmark::State& state) {
    t_polygon sheet;
    sheet.set_rectangle(3000, 1500, 0, 0);
    sheet.update_bounding_box();
    t_raster_shape sheet_raster, piece;
    rasterize_shape(sheet_raster, &sheet, nullptr, 0, {}, 1.0, k_precision, k_raster_sheet_form, k_column_scale);
    const t_polygon part = gear(50, 100.0);
    rasterize_shape(piece, &part, nullptr, 0, {}, 1.0, k_precision, k_raster_part_form, k_column_scale);
    t_raster_shape work;
    int placed = 0;
    for (auto _ : state) {
        // The first pass has to fill the empty work raster, or there would be no rows to merge
        // into. The grid below has 72 places, so the 64 pieces between two refreshes all land on
        // different ones; a gear is about 216 across and the places are 230 apart, so they stay
        // clear of each other.
        if (placed % 64 == 0) work.assign(sheet_raster);  // a fresh evaluation now and then
        // Columns need the scale, while rows do not, as both rasters are made at 1.0. Piece 13
        // goes to column 7666666 and row 230.
        const int32_t column = static_cast<int32_t>((placed % 12) * 230.0 * k_column_scale);
        const int32_t row = (placed / 12 % 6) * 230;
        for (int32_t r = 0; r < piece.row_count() && row + r < work.row_count(); ++r) {
            work.rows[row + r].merge_shifted(piece.rows[r], column);
        }
        ++placed;
        benchmark::DoNotOptimize(work.rows.data());
    }
}
BENCHMARK(BM_merge_piece_into_sheet);

void BM_offset_polygon(benchmark::State& state) {
    const int teeth = static_cast<int>(state.range(0));
    const t_polygon part = gear(teeth, 300.0);
    for (auto _ : state) {
        // The offset changes the polygon in place, so each pass grows a new copy; otherwise the
        // growth would add up from pass to pass. The copying is part of the measured time.
        t_polygon grown = part;
        offset_polygon(grown, 2.0, k_precision, 0.1);
        benchmark::DoNotOptimize(grown.vertices.data());
    }
    state.counters["vertices"] = part.count();
}
BENCHMARK(BM_offset_polygon)->Arg(3)->Arg(25)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_offset_l_shape(benchmark::State& state) {
    const t_polygon part = small_part();
    for (auto _ : state) {
        t_polygon grown = part;
        offset_polygon(grown, 2.5, k_precision, 0.1);
        benchmark::DoNotOptimize(grown.vertices.data());
    }
}
BENCHMARK(BM_offset_l_shape);

}  // namespace
