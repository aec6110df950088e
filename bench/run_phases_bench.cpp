// The part rows' walk of a run against the number of rows, for a project of rectangles only
// (every row a part of its own size, one material, one large sheet):
//
//   true_shape_walk/<rows>: the true-shape phase alone. With no shaped part it runs no engine,
//     so this is the walk itself: its look-ups per row must not grow with the rows.
//
//   velmora_bench_run_phases --benchmark_filter=true_shape_walk
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "optimizer/optimization_manager.h"
#include "optimizer/run_phases.h"
#include "optimizer/thread_caps.h"
#include "project/project_file.h"

namespace {

// The rectangular demo's parameters with `rows` parts in place of its own.
bool fill_rectangles(t_optimization_manager& m, int64_t rows) {
    const std::string path = std::string(VELMORA_EXAMPLES_DIR) + "/rectangular_demo.xml";
    if (load_project(path, m.parts, true, m.stock, true, m.technical_parameters, true, m.rectangular_results, false,
                     m.linear_results, m.true_shape_results, false, nullptr, false) == 0)
        return false;
    cap_thread_counts(m.technical_parameters, processor_count());
    const t_wide_string material = t_wide_string::from_utf8("Board");
    m.parts.items.clear();
    m.parts.items.reserve(static_cast<size_t>(rows));
    for (int64_t i = 0; i < rows; ++i) {
        t_part_row part;
        part.length = t_mixed_number::from_double(static_cast<double>(20 + i % 400));
        part.width = t_mixed_number::from_double(static_cast<double>(10 + (i / 400) % 300));
        part.quantity = 1;
        part.material = material;
        part.id = static_cast<int32_t>(i);
        m.parts.items.push_back(part);
    }
    t_stock_row sheet;
    sheet.length = t_mixed_number::from_double(2800);
    sheet.width = t_mixed_number::from_double(2070);
    sheet.quantity = static_cast<int32_t>(rows);
    sheet.material = material;
    m.stock.items = {sheet};
    return true;
}

void true_shape_walk(benchmark::State& state) {
    t_optimization_manager m;
    if (!fill_rectangles(m, state.range(0))) {
        state.SkipWithError("cannot read rectangular_demo.xml");
        return;
    }
    for (auto _ : state) {
        m.stopped.store(0);  // a run in progress, as run_optimization marks it
        const t_run_result result = optimize_true_shape_parts(m, {});
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(true_shape_walk)->Arg(10'000)->Arg(40'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
