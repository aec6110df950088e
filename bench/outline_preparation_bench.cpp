// Outlines with many vertices: how long the true-shape run takes to prepare one part of n
// vertices, and how long it takes to end once asked to stop during that preparation.
//
//   outline_preparation/<n>: one part, an n-gon of radius 1000 with a slight wave (neighbouring
//     edges are almost in line, as on a traced or spline outline), cutter 2 (so the outline is
//     grown), on one sheet, through the manager as a run goes. Timed from the run's start to
//     the engine's prepared hook, which stops the run there. Counters: prepare_s, longest_gap_s
//     (the longest stretch between two progress reports, where a stop waits the longest).
//   outline_preparation_inward_arcs/<n>: the same run for a circle of radius 20 made of n arcs
//     of bulge -0.5 (tiny inward scallops, as a traced or knurled edge gives): grown by the
//     cutter, every scallop turns inside out and the raw offset overlaps itself everywhere, the
//     hardest outline for the walk that cuts the loops away. Counters as above.
//   written_circle_preparation/<n>: the same run for a circle of radius 100 through n vertices
//     written to six decimals (as a file holds it), cutter 1: the growth keeps what the precision
//     asks of the grown circle, not the file's rounding. Counters as above.
//   outline_stop/<n>: the same run asked to stop halfway through its preparation (the time
//     learnt from one unstopped preparation), and once early, a tenth of the way in, while the
//     manager still copies and describes the outline. Counters: prepare_s, latency_s and
//     early_latency_s (from the request to the run's return, or to the end of the preparation
//     when that comes first).
//
//   velmora_bench_outline_preparation
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "bench/written_circle.h"
#include "core/geometry.h"
#include "core/mixed_number.h"
#include "core/polygon_operations.h"
#include "optimizer/run_driver.h"

namespace {

using t_clock = std::chrono::steady_clock;

double seconds_between(t_clock::time_point a, t_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

t_polygon wavy_outline(int32_t n) {
    t_polygon outline(n);
    for (int32_t i = 0; i < n; ++i) {
        const double angle = 2.0 * 3.141592653589793 * i / n;
        const double radius = 1000.0 + 5.0 * std::sin(40.0 * angle);
        outline.vertices[static_cast<size_t>(i)].x = 1100.0 + radius * std::cos(angle);
        outline.vertices[static_cast<size_t>(i)].y = 1100.0 + radius * std::sin(angle);
    }
    outline.update_edges();
    outline.update_bounding_box();
    outline.area = std::fabs(polygon_area(outline));
    return outline;
}

t_polygon inward_arc_circle(int32_t n) {
    t_polygon outline(n);
    for (int32_t i = 0; i < n; ++i) {
        const double angle = 2.0 * 3.141592653589793 * i / n;
        outline.vertices[static_cast<size_t>(i)].x = 30.0 + 20.0 * std::cos(angle);
        outline.vertices[static_cast<size_t>(i)].y = 30.0 + 20.0 * std::sin(angle);
        outline.edges[static_cast<size_t>(i)].bulge = -0.5;
    }
    outline.update_edges();
    outline.update_bounding_box();
    outline.area = std::fabs(polygon_area(outline));
    return outline;
}

void fill_manager(t_optimization_manager& m, const t_polygon& outline, double cutter = 2.0) {
    t_part_row part;
    part.material = t_wide_string::from_utf8("steel");
    part.shape.emplace();
    part.shape->main_shape->polygon = outline;
    part.length = t_mixed_number::from_double(outline.width);
    part.width = t_mixed_number::from_double(outline.height);
    part.quantity = 1;
    part.rotation_step = 90.0;
    part.row_index = 0;
    m.parts.items.push_back(part);
    t_stock_row sheet;
    sheet.material = part.material;
    sheet.length = t_mixed_number::from_double(3000);
    sheet.width = t_mixed_number::from_double(3000);
    sheet.quantity = 1;
    sheet.row_index = 0;
    m.stock.items.push_back(sheet);
    m.technical_parameters.true_shape.cutter_diameter = cutter;
    m.technical_parameters.true_shape.num_threads = 1;
}

// The longest stretch of the last preparation without a progress report: a stop waits for
// the next report at most that long.
double g_longest_gap = 0.0;

struct t_prepared {
    t_optimization_manager* manager = nullptr;
    t_clock::time_point at;
    bool reached = false;

    static void hook(void* data) {
        auto& prepared = *static_cast<t_prepared*>(data);
        prepared.at = t_clock::now();
        prepared.reached = true;
        prepared.manager->request_stop();
    }
};

// One run stopped at its prepared hook, or asked to stop `stop_after` seconds in (when not
// negative). Returns the preparation time; `latency` gets the stop's latency (-1 without a
// stop).
double prepare(const t_polygon& outline, double stop_after, double& latency, double cutter = 2.0) {
    t_optimization_manager m;
    fill_manager(m, outline, cutter);
    g_longest_gap = 0.0;
    t_prepared prepared;
    prepared.manager = &m;
    m.true_shape_engine->prepared_hook = {&t_prepared::hook, &prepared};
    m.clear_stop_request();
    t_clock::time_point end;
    const t_clock::time_point begin = t_clock::now();
    t_clock::time_point last_report = begin;
    std::thread worker([&] {
        run_optimization(m, [&] {
            const t_clock::time_point now = t_clock::now();
            if (!prepared.reached) g_longest_gap = std::max(g_longest_gap, seconds_between(last_report, now));
            last_report = now;
        });
        end = t_clock::now();
    });
    latency = -1.0;
    if (stop_after >= 0.0) {
        std::this_thread::sleep_until(begin + std::chrono::duration_cast<t_clock::duration>(
                                                  std::chrono::duration<double>(stop_after)));
        const t_clock::time_point asked = t_clock::now();
        m.request_stop();
        worker.join();
        // Until the run returned, or (when the stop came too late to cut the preparation short)
        // until the preparation ended, which is when a stop is seen at the latest.
        latency = seconds_between(asked, prepared.reached ? prepared.at : end);
    } else {
        worker.join();
    }
    return seconds_between(begin, prepared.reached ? prepared.at : end);
}

// Times unstopped preparations of the outline; counters prepare_s and longest_gap_s.
void time_preparation(benchmark::State& state, const t_polygon& outline, double cutter = 2.0) {
    double seconds = 0.0;
    for (auto _ : state) {
        double latency = 0.0;
        seconds = prepare(outline, -1.0, latency, cutter);
        state.SetIterationTime(seconds);
    }
    state.counters["prepare_s"] = seconds;
    state.counters["longest_gap_s"] = g_longest_gap;
}

void BM_outline_preparation(benchmark::State& state) {
    time_preparation(state, wavy_outline(static_cast<int32_t>(state.range(0))));
}

void BM_outline_preparation_inward_arcs(benchmark::State& state) {
    time_preparation(state, inward_arc_circle(static_cast<int32_t>(state.range(0))));
}

void BM_written_circle_preparation(benchmark::State& state) {
    time_preparation(state, bench_outline::written_circle(static_cast<int32_t>(state.range(0))), 1.0);
}

void BM_outline_stop(benchmark::State& state) {
    const t_polygon outline = wavy_outline(static_cast<int32_t>(state.range(0)));
    double latency = -1.0;
    double early_latency = -1.0;
    double seconds = 0.0;
    for (auto _ : state) {
        double unused = 0.0;
        seconds = prepare(outline, -1.0, unused);
        prepare(outline, seconds / 2.0, latency);
        prepare(outline, seconds / 10.0, early_latency);
    }
    state.counters["prepare_s"] = seconds;
    state.counters["latency_s"] = latency;
    state.counters["early_latency_s"] = early_latency;
}

}  // namespace

BENCHMARK(BM_outline_preparation)->Name("outline_preparation")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_outline_preparation_inward_arcs)->Name("outline_preparation_inward_arcs")->Arg(2500)->Arg(10000)
    ->Arg(20000)->Arg(40000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_written_circle_preparation)->Name("written_circle_preparation")->Arg(100000)->Arg(1000000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_outline_stop)->Name("outline_stop")->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)
    ->Unit(benchmark::kSecond);
