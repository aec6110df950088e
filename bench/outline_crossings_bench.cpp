// Whether an outline's edges cross or touch (outline_edges_meet), the test the vertex table's
// OK runs and the DXF import runs on every contour, on simple outlines of n straight edges:
//
//   outline_edges_meet/<shape>/<n>: shape 0 a comb (a spine and n / 4 long teeth), 1 a spiral
//     band of 20 turns, 2 a staircase closed by two long sides, 3 a regular n-gon
//     (tests/support/long_outlines.h); n from 10^4 to 10^6. Counter: edges. The answer is
//     checked once before timing: none of them meets itself.
//
//   velmora_bench_outline_crossings
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/outline_crossings.h"
#include "tests/support/long_outlines.h"

namespace {

void outline_edges_meet_bench(benchmark::State& state) {
    const auto kind = static_cast<long_outlines::t_kind>(state.range(0));
    const int64_t n = state.range(1);
    const t_polygon polygon = long_outlines::polygon_of(long_outlines::points_of(kind, n));
    if (outline_edges_meet(polygon)) {
        state.SkipWithError((std::string(long_outlines::name_of(kind)) + " crosses itself").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(outline_edges_meet(polygon));
    state.counters["edges"] = static_cast<double>(polygon.count());
    state.SetLabel(long_outlines::name_of(kind));
}

BENCHMARK(outline_edges_meet_bench)
    ->Name("outline_edges_meet")
    ->ArgNames({"shape", "n"})
    ->ArgsProduct({{0, 1, 2, 3}, {10'000, 32'000, 100'000, 320'000, 1'000'000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
