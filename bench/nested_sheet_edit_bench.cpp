// What one hand edit of a true-shape sheet (Delete, Insert piece, a drag, Properties) costs
// after the sheet has changed: follow_nested_sheet_edit takes the sheet's covered share and
// cost again from every placed piece, counts the pieces in holes and the run's summaries.
//
//   sheet_edit/<n>: a sheet 3000 × 3000 of 100 pieces in a 10 × 10 grid, each a wavy disc of
//     n straight edges (radius 120 ± 6, 25 waves), turned by a multiple of 90° and moved into
//     its cell: copies of one part outline, as a run places them.
//
// The covered share is checked against the pieces' area before the sheet is timed.
//
//   velmora_bench_nested_sheet_edit
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/geometry.h"
#include "core/outline_crossings.h"
#include "core/polygon_operations.h"
#include "optimizer/optimization_manager.h"
#include "project/nested_sheet.h"
#include "project/stock_row.h"
#include "windows/main/state/layout_edit.h"

namespace {

constexpr double k_side = 3000.0;
constexpr int k_grid = 10;

t_polygon wavy_disc(int n)
{
    t_polygon polygon(n);
    for (int k = 0; k < n; ++k) {
        const double t = 6.283185307179586 * k / n;
        const double r = 120.0 + 6.0 * std::sin(25.0 * t);
        polygon.vertices[static_cast<size_t>(k)].x = r * std::cos(t);
        polygon.vertices[static_cast<size_t>(k)].y = r * std::sin(t);
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    polygon.area = polygon_area(polygon);
    return polygon;
}

t_polygon rectangle(double w, double h)
{
    t_polygon polygon(4);
    const double xs[4] = {0.0, w, w, 0.0};
    const double ys[4] = {0.0, 0.0, h, h};
    for (size_t i = 0; i < 4; ++i) {
        polygon.vertices[i].x = xs[i];
        polygon.vertices[i].y = ys[i];
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    polygon.area = polygon_area(polygon);
    return polygon;
}

void sheet_edit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    t_optimization_manager manager;
    t_stock_row row;
    row.price = 100.0;
    manager.stock.items.push_back(row);

    // The part's outline, its area found once, as a run's preparation finds it.
    t_polygon part = wavy_disc(n);
    const double part_area = outline_covered_area(part);

    t_nested_sheet& sheet = manager.true_shape_results.emplace_back();
    sheet.main_shape.polygon = rectangle(k_side, k_side);
    sheet.index = 0;
    const double pitch = k_side / k_grid;
    for (int i = 0; i < k_grid * k_grid; ++i) {
        t_nested_piece& piece = sheet.pieces.emplace_back();
        t_polygon placed = part;
        placed.rotate({0.0, 0.0}, 90.0 * (i % 4));
        placed.translate(pitch * (i % k_grid + 0.5), pitch * (i / k_grid + 0.5));
        placed.update_bounding_box();
        piece.main_shape.polygon = placed;
        piece.rotated_angle = 90.0 * (i % 4);
        piece.index = 0;
    }

    follow_nested_sheet_edit(manager, sheet);
    const double expected = 100.0 * part_area / (k_side * k_side);
    if (std::fabs(sheet.area_covered - expected) > 1e-9 * expected) {
        state.SkipWithError("the covered share is not the pieces' area");
        return;
    }
    for (auto _ : state) {
        follow_nested_sheet_edit(manager, sheet);
        benchmark::DoNotOptimize(sheet.area_covered);
    }
    state.counters["pieces"] = static_cast<double>(sheet.num_pieces());
    state.counters["edges"] = n;
}

}  // namespace

BENCHMARK(sheet_edit)->Name("sheet_edit")->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
