// The cutter growth of an outline that crosses itself, where the walk's growth is kept only
// when it holds every edge of the outline at the distance, and whole runs of such pieces.
//
//   crossing_growth/<outline>/<precision exponent>: offset_polygon at distance 0.5 and precision
//     10^-exponent. Outlines: 0, the rectangle of tests/data/optimizer/crossing_arcs_corner.xml
//     (its right and top arcs bow inward and cross near the top right corner); 1, the same
//     with its bottom edge a nearly straight arc (bulge -5.236e-4, radius about 97,600).
//     Counters: grown_box (1 when the grown box stood in), vertices (of the growth).
//   crossing_run/<outline>/<pieces>/<precision exponent>: the project of that file with the
//     outline and the number of pieces given (10 sheets of 1000 x 600), run as a user runs it.
//     Every sheet is judged afterwards by the independent validator on the even-odd regions of
//     the outlines as written (outside the timing). Counters: pieces (placed), sheets,
//     utilisation (of the used sheets' area), overlaps and gaps (pairs of pieces that overlap or
//     come nearer than the cutter's gap), last_sheet_top (the highest point of a piece on the
//     last sheet: the length of it the run used).
//
//   velmora_bench_crossing_growth --benchmark_filter=crossing_run/0/60
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engines/true_shape/offset_polygon.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/optimizer_test_support.h"
#include "tests/support/nesting_validator.h"
#include "tests/support/test_shapes.h"

namespace {

t_polygon crossing_outline(int64_t which) {
    const double bottom = which == 0 ? -0.219004 : -5.236e-4;
    t_polygon p = test_shapes::polygon_with_bulges(
        {{0, 0}, {204.490714, 0}, {204.490714, 109.485792}, {0, 109.485792}},
        {bottom, -0.714337, -0.55473, 0.551785});
    p.update_edges();
    p.update_bounding_box();
    p.area = std::abs(polygon_area(p));
    return p;
}

double precision_of(int64_t exponent) { return std::pow(10.0, -static_cast<double>(exponent)); }

void BM_crossing_growth(benchmark::State& state) {
    const t_polygon part = crossing_outline(state.range(0));
    const double precision = precision_of(state.range(1));
    bool walked = false;
    size_t vertices = 0;
    for (auto _ : state) {
        t_polygon grown = part;
        walked = offset_polygon(grown, 0.5, precision, 0.1) != t_growth_route::grown_box;
        vertices = grown.vertices.size();
        benchmark::DoNotOptimize(grown.vertices.data());
    }
    state.counters["grown_box"] = walked ? 0.0 : 1.0;
    state.counters["vertices"] = static_cast<double>(vertices);
}

void BM_crossing_run(benchmark::State& state) {
    const std::string file = std::string(VELMORA_TEST_DATA_DIR) + "/optimizer/crossing_arcs_corner.xml";
    double pieces = 0.0, sheets = 0.0, utilisation = 0.0, overlaps = 0.0, gaps = 0.0, last_top = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        t_optimization_manager m;
        t_bar_result_list bars;
        if (load_project(file, m.parts, true, m.stock, true, m.technical_parameters, true, m.rectangular_results,
                         true, bars, m.true_shape_results, true, nullptr, false) != 1) {
            state.SkipWithError("cannot read crossing_arcs_corner.xml");
            return;
        }
        t_part_row& row = m.parts.items.at(0);
        row.shape = optimizer_test::polygon_shape(crossing_outline(state.range(0)));
        row.quantity = static_cast<int32_t>(state.range(1));
        m.stock.items.at(0).quantity = 100;
        m.technical_parameters.true_shape.precision = precision_of(state.range(2));
        state.ResumeTiming();
        const t_run_result result = run_optimization(m, nullptr);
        state.PauseTiming();
        if (result.code != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        const t_true_shape_parameters& ts = m.technical_parameters.true_shape;
        t_validation_options options = cutter_gap_options(ts.cutter_type, ts.cutter_diameter);
        options.arc_deviation = 1e-4;
        pieces = sheets = utilisation = overlaps = gaps = 0.0;
        for (const t_nested_sheet& sheet : m.true_shape_results) {
            std::vector<t_layout_shape> outlines;
            for (const t_nested_piece& piece : sheet.pieces) outlines.push_back(layout_shape_from(piece.main_shape));
            const t_validation_report report = validate_even_odd_pairs(outlines, options);
            // A record stands for `quantity` sheets cut alike.
            const double alike = sheet.quantity;
            overlaps += alike * static_cast<double>(report.count(t_violation_kind::overlap));
            gaps += alike * static_cast<double>(report.count(t_violation_kind::gap_between_pieces));
            pieces += alike * sheet.num_pieces();
            sheets += alike;
            utilisation += alike * sheet.area_covered;
        }
        if (sheets > 0.0) utilisation /= sheets;
        last_top = 0.0;
        if (!m.true_shape_results.empty())
            for (const t_nested_piece& piece : m.true_shape_results.back().pieces)
                if (piece.main_shape.polygon) {
                    t_polygon outline = *piece.main_shape.polygon;
                    outline.update_bounding_box();
                    last_top = std::max(last_top, outline.max_y);
                }
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
    state.counters["sheets"] = sheets;
    state.counters["utilisation"] = utilisation;
    state.counters["overlaps"] = overlaps;
    state.counters["gaps"] = gaps;
    state.counters["last_sheet_top"] = last_top;
}

}  // namespace

BENCHMARK(BM_crossing_growth)->Name("crossing_growth")->ArgsProduct({{0, 1}, {6, 4, 3, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_crossing_run)->Name("crossing_run")->ArgsProduct({{0, 1}, {12, 60, 1200}, {6, 4, 3, 2}})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
