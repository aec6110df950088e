// The cutter growth alone (offset_polygon) of an outline drawn as a dense polyline and written
// to six decimals, as a CAD program writes a circle: how long it takes and how many vertices
// the grown outline keeps. The rounding of the file (up to 5e-7 a coordinate) lies near the
// default precision, and what the precision asks of the grown outline is about the chords a
// circle of radius 101 needs at it (some tens of thousands), however many vertices it was
// drawn with.
//
//   written_circle_growth/<n>: a circle of radius 100 through n vertices, written to six
//     decimals, grown by 1 at the default precision (1e-6) and the engine's sweep tolerance.
//     Counters: vertices (of the growth), walked (0 when the grown box stood in).
//
//   velmora_bench_outline_growth
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include "bench/written_circle.h"
#include "engines/true_shape/offset_polygon.h"

namespace {

void BM_written_circle_growth(benchmark::State& state) {
    const t_polygon part = bench_outline::written_circle(static_cast<int32_t>(state.range(0)));
    bool walked = false;
    size_t vertices = 0;
    for (auto _ : state) {
        t_polygon grown = part;
        walked = offset_polygon(grown, 1.0, 1e-6, 0.1) != t_growth_route::grown_box;
        vertices = grown.vertices.size();
        benchmark::DoNotOptimize(grown.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["walked"] = walked ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(BM_written_circle_growth)->Name("written_circle_growth")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
