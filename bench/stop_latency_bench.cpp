// How long a stop takes: the seconds from the moment the run is asked to stop to the moment it
// returns. This is what the window's Stop button and a close during a run wait for.
//
//   linear/<set>: the bar engine on every instance of bench/data/linear of that set at level
//     100, its hooks relaying the driver's stop byte as the manager does; each instance runs
//     once to learn its length T and, when T is long enough to matter, once more stopped at T/2
//     (at level 100 the pattern step, which calls no hook for long, takes most of a long run).
//     Counters: the worst latency (s), the instances and stops.
//   linear_hooks_only/<set>: the same without the driver's byte in the engine (a stop is seen
//     at progress reports only), the comparison the polling is measured against.
//   manager/long_project: the whole run of tests/data/app/long_project.xml through the
//     manager, stopped by request_stop at several moments (the window's path).
//
//   velmora_bench_stop_latency --benchmark_filter='linear/'
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engines/linear/linear_optimizer.h"
#include "optimizer/run_driver.h"
#include "optimizer/thread_caps.h"
#include "project/project_file.h"
#include "tests/support/linear_instance.h"

namespace {

using t_clock = std::chrono::steady_clock;

double seconds_between(t_clock::time_point a, t_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::string linear_folder() { return std::string(VELMORA_BENCH_DATA_DIR) + "/linear"; }

// Sets `flag` once `after` seconds have passed since `begin`, unless `finished` comes first;
// records when it was set.
class t_stopper {
public:
    t_stopper(std::atomic<uint8_t>& flag, double after) : flag_(flag), after_(after) {}

    void start(t_clock::time_point begin) {
        thread_ = std::thread([this, begin] {
            const auto at = begin + std::chrono::duration_cast<t_clock::duration>(std::chrono::duration<double>(after_));
            while (!finished_.load()) {
                if (t_clock::now() >= at) {
                    set_at_ = t_clock::now();
                    flag_.store(1);
                    set_.store(true);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    // The latency of the run that ended at `end`; -1 when it ended before the stop.
    double finish(t_clock::time_point end) {
        finished_.store(true);
        thread_.join();
        return set_.load() ? seconds_between(set_at_, end) : -1.0;
    }

private:
    std::atomic<uint8_t>& flag_;
    double after_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> set_{false};
    t_clock::time_point set_at_;
    std::thread thread_;
};

struct t_timed_run {
    double seconds = 0.0;
    double latency = -1.0;
};

// One run of the engine on the instance (one bar length, enough bars, kerf 0, square ends),
// stopped `stop_after` seconds in (never when negative). Without `poll` the engine is not given
// the driver's byte and sees the stop only at its progress reports, for comparison.
t_timed_run run_linear(const t_linear_instance& instance, int32_t level, double stop_after, bool poll) {
    t_linear_optimizer e;
    e.level = level;
    for (size_t r = 0; r < instance.rows.size(); ++r)
        for (int32_t c = 0; c < instance.rows[r].second; ++c) {
            t_linear_input_piece p;
            p.length = static_cast<int32_t>(instance.rows[r].first);
            p.part_row = static_cast<int32_t>(r);
            p.index = static_cast<int32_t>(e.pieces.size());
            e.pieces.push_back(p);
        }
    e.piece_count = static_cast<int32_t>(e.pieces.size());
    set_bar_count(e, e.piece_count);
    for (int32_t b = 0; b < e.bar_count; ++b) {
        e.bars[static_cast<size_t>(b)].length = static_cast<int32_t>(instance.capacity);
        e.bars[static_cast<size_t>(b)].index = b;
    }
    std::atomic<uint8_t> driver{0};
    if (poll) e.driver_stop = &driver;
    // The manager's relay: a stop seen at a progress report reaches the engine's idle byte.
    struct t_relay {
        t_linear_optimizer* engine;
        std::atomic<uint8_t>* driver;
    } relay{&e, &driver};
    e.hook_1 = e.hook_3 = {[](void* data) {
                               auto& r = *static_cast<t_relay*>(data);
                               if (r.driver->load() != 0) {
                                   r.engine->idle.store(1);
                                   r.engine->stop_requested.store(1);
                               }
                           },
                           &relay};
    t_stopper stopper(driver, stop_after);
    const t_clock::time_point begin = t_clock::now();
    if (stop_after >= 0.0) stopper.start(begin);
    optimize_linear(e);
    const t_clock::time_point end = t_clock::now();
    t_timed_run run;
    run.seconds = seconds_between(begin, end);
    run.latency = stop_after >= 0.0 ? stopper.finish(end) : -1.0;
    return run;
}

std::vector<t_linear_instance> instances_of_set(const std::string& set) {
    std::vector<t_linear_instance> kept;
    for (t_linear_instance& instance : read_linear_index(linear_folder() + "/instances.csv"))
        if (instance.set == set && read_linear_instance(linear_folder(), instance)) kept.push_back(instance);
    return kept;
}

// Runs shorter than this end within it whenever they are stopped: no stop run needed.
constexpr double k_short_run = 0.05;

void BM_linear_stop(benchmark::State& state, const std::string& set, bool poll) {
    const std::vector<t_linear_instance> instances = instances_of_set(set);
    if (instances.empty()) {
        state.SkipWithError("no instances");
        return;
    }
    double worst = 0.0;
    std::string worst_instance;
    int64_t stops = 0;
    for (auto _ : state) {
        for (const t_linear_instance& instance : instances) {
            const double length = run_linear(instance, 100, -1.0, poll).seconds;
            if (length < k_short_run) {
                if (length > worst) {
                    worst = length;
                    worst_instance = instance.name;
                }
                continue;
            }
            for (const double share : {0.5}) {
                const t_timed_run run = run_linear(instance, 100, share * length, poll);
                if (run.latency < 0.0) continue;
                ++stops;
                if (run.latency > worst) {
                    worst = run.latency;
                    worst_instance = instance.name;
                }
            }
        }
    }
    state.counters["worst_latency_s"] = worst;
    state.counters["instances"] = static_cast<double>(instances.size());
    state.counters["stops"] = static_cast<double>(stops);
    state.SetLabel("worst: " + worst_instance);
}

void BM_manager_stop(benchmark::State& state) {
    const std::string path = std::string(VELMORA_TEST_DATA_DIR) + "/app/long_project.xml";
    double worst = 0.0;
    int64_t stops = 0;
    for (auto _ : state) {
        for (const double after : {0.2, 0.5, 1.0, 2.0, 4.0}) {
            t_optimization_manager m;
            if (load_project(path, m.parts, true, m.stock, true, m.technical_parameters, true, m.rectangular_results,
                             false, m.linear_results, m.true_shape_results, false, nullptr, false) == 0) {
                state.SkipWithError("cannot read long_project.xml");
                return;
            }
            cap_thread_counts(m.technical_parameters, processor_count());
            m.clear_stop_request();
            t_clock::time_point end;
            const t_clock::time_point begin = t_clock::now();
            std::thread worker([&] {
                run_optimization(m, [] {});
                end = t_clock::now();
            });
            const auto at = begin + std::chrono::duration_cast<t_clock::duration>(std::chrono::duration<double>(after));
            std::this_thread::sleep_until(at);
            const t_clock::time_point asked = t_clock::now();
            m.request_stop();
            worker.join();
            if (end < asked) continue;  // ended by itself first
            ++stops;
            worst = std::max(worst, seconds_between(asked, end));
        }
    }
    state.counters["worst_latency_s"] = worst;
    state.counters["stops"] = static_cast<double>(stops);
}

int register_benchmarks() {
    std::map<std::string, int> sets;
    for (const t_linear_instance& instance : read_linear_index(linear_folder() + "/instances.csv")) ++sets[instance.set];
    for (const auto& [set, count] : sets) {
        std::string name = set;
        std::replace(name.begin(), name.end(), ' ', '_');
        benchmark::RegisterBenchmark(("linear/" + name + "/level:100").c_str(),
                                     [set = set](benchmark::State& s) { BM_linear_stop(s, set, true); })
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("linear_hooks_only/" + name + "/level:100").c_str(),
                                     [set = set](benchmark::State& s) { BM_linear_stop(s, set, false); })
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("manager/long_project", BM_manager_stop)->Unit(benchmark::kSecond)->Iterations(1);
    return 0;
}
const int k_registered = register_benchmarks();

}  // namespace
