// Building part orientations: the turned and grown shapes of every kept rotation of a piece,
// and the deep copies an identical next piece takes, as a run's preparation builds them
// (build_part_orientations), once the pieces are described and the run prepared.
//
//   fine_outline_orientations/<n>/<step>: two pieces of the wavy ring r = 100 + 0.5 sin 40t
//     through n straight vertices (it does not cross itself; neighbouring edges are almost in
//     line, and the growth keeps the vertices the precision needs: at 10^5, about 3 in 4 of
//     them), cutter 2. Step 90: every turn repeats
//     the first (the waves repeat every 9 degrees), one kept; step 10: nine kept turns, each the
//     first one's growth turned. Counters: turns, grown_vertices (the first turn's growth).
//   self_crossing_orientations/<step>: two L-shapes whose inner side bulges out past the outer
//     one, so the growth cannot walk them and stands in their grown box; every turn takes its
//     own grown box. Counters as above.
//
//   velmora_bench_part_orientations
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/arc_geometry.h"
#include "engines/true_shape/part_orientations.h"
#include "engines/true_shape/run_preparation.h"
#include "engines/true_shape/true_shape_optimizer.h"

namespace {


void one_sheet(t_true_shape_optimizer& engine) {
    engine.set_sheet_count(1);
    engine.set_sheet(0, 0, 4, 0, 0, 0, 0, 0);
    engine.set_sheet_vertex(0, 0, 0, 0, 0);
    engine.set_sheet_vertex(0, 1, 3000, 0, 1);
    engine.set_sheet_vertex(0, 2, 3000, 3000, 2);
    engine.set_sheet_vertex(0, 3, 0, 3000, 3);
}

void wavy_pieces(t_true_shape_optimizer& engine, int32_t n, double step) {
    engine.set_cutter_diameter(2.0);
    engine.set_part_count(2);
    for (int32_t p = 0; p < 2; ++p) {
        engine.set_part(p, 0, n, 0, 0, 0, 0, step, 0, 0, 0, 0, 0);
        for (int32_t i = 0; i < n; ++i) {
            const double t = 2.0 * k_pi * i / n;
            const double r = 100.0 + 0.5 * std::sin(40.0 * t);
            engine.set_part_vertex(p, i, 150.0 + r * std::cos(t), 150.0 + r * std::sin(t), i);
        }
    }
    one_sheet(engine);
}

// The L of 62 x 196 with a 24 wide arm whose inner side, a clockwise arc of bulge -0.3, bulges
// 25.8 out to x = -1.8, past the outer side.
void self_crossing_pieces(t_true_shape_optimizer& engine, double step) {
    const double xs[] = {0, 62, 62, 24, 24, 0};
    const double ys[] = {0, 0, 24, 24, 196, 196};
    const double half_chord = 86.0;
    const double apothem = half_chord / std::tan(2.0 * std::atan(0.3));
    engine.set_cutter_diameter(3.5);
    engine.set_part_count(2);
    for (int32_t p = 0; p < 2; ++p) {
        engine.set_part(p, 0, 6, 0, 0, 0, 0, step, 0, 0, 0, 0, 0);
        for (int32_t i = 0; i < 6; ++i) engine.set_part_vertex(p, i, xs[i], ys[i], i);
        engine.set_part_arc(p, 3, 24.0 + apothem, 110.0, 1, 3);
    }
    one_sheet(engine);
}

// Prepares the described run once, then times building every piece's orientations again.
void time_orientations(benchmark::State& state, t_true_shape_optimizer& engine) {
    t_true_shape_solver& solver = engine.solver;
    // The build keeps only the distinct turns in rotation_count: each build starts again from
    // the allowed ones.
    std::vector<int32_t> allowed;
    for (const t_true_shape_part& part : solver.parts) allowed.push_back(part.rotation_count);
    solver.stop_requested.store(0);
    solver.idle.store(0);
    if (!prepare_true_shape_run(solver, {})) {
        state.SkipWithError("the run was not prepared");
        return;
    }
    for (auto _ : state) {
        for (size_t p = 0; p < solver.parts.size(); ++p) solver.parts[p].rotation_count = allowed[p];
        if (!build_part_orientations(solver, {})) {
            state.SkipWithError("the orientations were not built");
            return;
        }
        benchmark::DoNotOptimize(solver.parts.data());
    }
    const t_true_shape_part& first = solver.parts.front();
    state.counters["turns"] = first.rotation_count;
    state.counters["grown_vertices"] =
        first.offset_outlines.empty() ? 0.0 : static_cast<double>(first.offset_outlines.front().count());
}

void BM_fine_outline_orientations(benchmark::State& state) {
    t_true_shape_optimizer engine;
    wavy_pieces(engine, static_cast<int32_t>(state.range(0)), static_cast<double>(state.range(1)));
    time_orientations(state, engine);
}

void BM_self_crossing_orientations(benchmark::State& state) {
    t_true_shape_optimizer engine;
    self_crossing_pieces(engine, static_cast<double>(state.range(0)));
    time_orientations(state, engine);
}

}  // namespace

BENCHMARK(BM_fine_outline_orientations)->Name("fine_outline_orientations")
    ->Args({10000, 90})->Args({100000, 90})->Args({10000, 10})->Args({100000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_self_crossing_orientations)->Name("self_crossing_orientations")->Arg(1)->Arg(15)
    ->Unit(benchmark::kMicrosecond);
