// Whole-engine benchmark of the true-shape engine over the instances of bench/data/nesting/
// (jakobs1, shapes0, shirts): optimisation levels 1, 42 and 100, resolutions of 1/250 and 1/1000 of the strip
// height (the fixed side of every instance, which is the sheets' x side here), 1, 2, 4 and 8
// evaluation threads, in two sheet plans:
//   bins   many sheets of strip height x 1.5 x the longest part side: sheets used, utilisation;
//   strip  one long sheet of strip-height width: the strip length used (highest placed y) and
//          the utilisation of the strip up to that length.
// Every run is checked by the independent geometric validator; a run with a violation is
// reported as an error. Counters: sheets, pieces (placed), utilisation, strip_length,
// evaluations, evaluations_per_second, peak_kib (peak resident memory of the run), and the wall
// time of the run (real time).
//
// Heavy: the whole table takes minutes. Select with --benchmark_filter, e.g.
//   velmora_bench_nesting --benchmark_filter='jakobs1/bins/level:42/rows:1000'
//   velmora_bench_nesting --benchmark_filter='level:42' --benchmark_format=csv
// Thread scaling needs an otherwise idle machine. Other instances: VELMORA_NESTING_INSTANCES,
// a comma-separated list of names of that folder or JSON paths, e.g.
//   VELMORA_NESTING_INSTANCES=shirts,/tmp/mine.json velmora_bench_nesting
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/true_shape/true_shape_optimizer.h"
#include "tests/engines/true_shape/nesting_run.h"
#include "tests/support/nesting_instance.h"

namespace {

struct t_config {
    std::string instance;
    bool strip = false;
    int32_t level = 1;
    int32_t rows = 250;  // resolution = strip height / rows
    int32_t threads = 1;
};

const t_nesting_instance* load_instance(const std::string& name) {
    static std::vector<std::pair<std::string, t_nesting_instance>> cache;
    for (const auto& [cached, instance] : cache)
        if (cached == name) return &instance;
    t_nesting_instance instance;
    if (!read_nesting_instance(nesting_instance_path(name), instance)) return nullptr;
    cache.emplace_back(name, std::move(instance));
    return &cache.back().second;
}

void run_nesting(benchmark::State& state, const t_config& config) {
    const t_nesting_instance* instance = load_instance(config.instance);
    if (!instance) {
        state.SkipWithError(("cannot read instance " + config.instance).c_str());
        return;
    }
    const nesting_run::t_sheet_plan plan =
        config.strip ? nesting_run::strip_plan(*instance) : nesting_run::bin_plan(*instance);
    double sheets = 0, pieces = 0, utilisation = 0, strip_length = 0, evaluations = 0, seconds = 0;
    long peak_kib = 0;
    std::string violation;
    for (auto _ : state) {
        t_true_shape_optimizer engine;
        nesting_run::t_captured_run run;
        nesting_run::attach_capture(engine, run);
        engine.set_optimization_level(config.level);
        engine.set_num_threads(config.threads);
        engine.set_random_seed(1);
        engine.set_resolution(instance->strip_height / config.rows);
        nesting_run::describe_instance(engine, *instance, plan);
        nesting_run::reset_peak_memory();
        const auto start = std::chrono::steady_clock::now();
        engine.optimize();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        peak_kib = std::max(peak_kib, nesting_run::peak_memory_kib());

        state.PauseTiming();
        seconds += elapsed;
        sheets += static_cast<double>(run.sheets.size());
        pieces += run.placed_piece_count;
        evaluations += static_cast<double>(engine.solver.evaluation_count);
        if (config.strip) {
            const double length = nesting_run::highest_placed_y(run);
            strip_length += length;
            utilisation += length > 0 ? run.placed_area_total / (length * plan.sheet_width) : 0.0;
        } else {
            utilisation += nesting_run::utilisation(run);
        }
        const std::string verdict = nesting_run::validate_run(run);
        if (verdict != "valid" && violation.empty()) violation = verdict;
        state.ResumeTiming();
    }
    if (!violation.empty()) {
        state.SkipWithError(("validator: " + violation).c_str());
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["sheets"] = sheets / runs;
    state.counters["pieces"] = pieces / runs;
    state.counters["utilisation"] = utilisation / runs;
    // Every run reports the same counters (the CSV reporter needs them all): 0 for bins.
    state.counters["strip_length"] = strip_length / runs;
    state.counters["evaluations"] = evaluations / runs;
    state.counters["evaluations_per_second"] = seconds > 0 ? evaluations / seconds : 0.0;
    state.counters["peak_kib"] = static_cast<double>(peak_kib);
}

// The instances to run: VELMORA_NESTING_INSTANCES when set, else the three of the data folder.
std::vector<std::string> selected_instances() {
    const char* listed = std::getenv("VELMORA_NESTING_INSTANCES");
    if (listed == nullptr || *listed == '\0') return {"jakobs1", "shapes0", "shirts"};
    std::vector<std::string> names;
    std::string rest = listed;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string name = rest.substr(0, comma);
        if (!name.empty()) names.push_back(std::move(name));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return names;
}

// The name a run is listed under: a path's file name without ".json".
std::string display_name(const std::string& instance) {
    std::string name = instance.substr(instance.find_last_of('/') + 1);
    if (name.ends_with(".json")) name.resize(name.size() - 5);
    return name;
}

bool register_all() {
    for (const std::string& instance : selected_instances()) {
        for (const bool strip : {false, true}) {
            for (const int32_t level : {1, 42, 100}) {
                for (const int32_t rows : {250, 1000}) {
                    for (const int32_t threads : {1, 2, 4, 8}) {
                        const t_config config{instance, strip, level, rows, threads};
                        const std::string name = "nesting/" + display_name(instance) +
                                                 (strip ? "/strip" : "/bins") + "/level:" +
                                                 std::to_string(level) + "/rows:" +
                                                 std::to_string(rows) + "/threads:" +
                                                 std::to_string(threads);
                        benchmark::RegisterBenchmark(name.c_str(), [config](benchmark::State& state) {
                            run_nesting(state, config);
                        })
                            ->UseManualTime()
                            ->Unit(benchmark::kMillisecond)
                            ->MinTime(0.5);
                    }
                }
            }
        }
    }
    return true;
}

[[maybe_unused]] const bool g_registered = register_all();

}  // namespace
