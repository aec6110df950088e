// Benchmarks of the bar engine: the exact single-bar fill, the angled-end placement, the master
// solve, and whole runs on benchmark instances from bench/data/linear (one per set) at levels 1
// and 100. Whole runs are checked by the independent checker and report bars against the
// proven optimum.
//
//   velmora_bench_linear --benchmark_filter='run/'
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engines/linear/bar_filler.h"
#include "engines/linear/lp_solver.h"
#include "tests/support/linear_instance_run.h"

namespace {

std::string data_folder() { return std::string(VELMORA_BENCH_DATA_DIR) + "/linear"; }

// 200 candidates of pseudo-random lengths on a bar of length L, kerf 3.
void BM_fill_bar_subset_sum(benchmark::State& state) {
    const int32_t L = static_cast<int32_t>(state.range(0));
    t_crt_random random;
    // A fixed seed gives the same 200 lengths for a given L in every run, so timings can be
    // compared.
    random.seed(7);
    t_bar_filler f;
    f.random = &random;
    f.bar_length = L;
    f.kerf = 3;
    t_candidates c;
    for (int32_t i = 0; i < 200; ++i) {
        t_linear_input_piece p;
        // Lengths fall from L / 20 to L / 20 + L / 4 - 1, so 50 to 299 for L of 1000. Even 200 of
        // the shortest add up to about ten bars, so the fill has to choose among the candidates.
        p.length = L / 20 + (random.next() * 32768 + random.next()) % (L / 4);
        c.pieces.push_back(p);
        c.filler_index.push_back(i);
    }
    // One pattern slot for each candidate, allocated before the timed loop.
    f.pattern.assign(c.pieces.size(), t_pattern_piece{});
    for (auto _ : state) {
        fill_bar_subset_sum(f, c);
        benchmark::DoNotOptimize(f.pattern_size);
    }
}
BENCHMARK(BM_fill_bar_subset_sum)->Arg(1000)->Arg(100000)->Arg(1000000);

// 40 mitred pieces on a long bar with all three turns allowed.
void BM_place_sequence(benchmark::State& state) {
    t_bar_filler f;
    f.bar_length = 1000000;
    f.kerf = 4;
    f.profile_height = 60;
    std::vector<t_linear_input_piece> pieces(40);
    t_piece_sequence seq;
    for (int32_t i = 0; i < 40; ++i) {
        // Lengths run from 300 to 963 and sum to 25260, so the bar of 1000000 never runs short and
        // all 40 pieces have room.
        pieces[static_cast<size_t>(i)].length = 300 + 17 * i;
        // The end angles repeat every six pieces: piece 0 has 45 and 135, piece 1 has 90 and 60,
        // piece 3 has 45 and 60.
        pieces[static_cast<size_t>(i)].angle_1 = i % 3 == 0 ? 45.0 : 90.0;
        pieces[static_cast<size_t>(i)].angle_2 = i % 2 == 0 ? 135.0 : 60.0;
        seq.order.push_back(i);
    }
    std::vector<t_pattern_piece> entries(40);
    int32_t count = 0;
    for (auto _ : state) {
        place_sequence(f, 40, pieces, seq, count, entries);
        benchmark::DoNotOptimize(seq.used_length);
    }
}
BENCHMARK(BM_place_sequence);

// A master of 150 piece kinds over one single-kind pattern per kind plus 150 mixed patterns.
void BM_solve_master(benchmark::State& state) {
    const int32_t n = 150;
    t_crt_random random;
    random.seed(3);
    t_pattern_list list;
    std::vector<double> prices;
    for (int32_t j = 0; j < 2 * n; ++j) {
        t_cutting_pattern p;
        p.bar_kind = 0;
        p.counts.assign(n, 0);
        // Pattern j of the first n holds 1 to 3 pieces of kind j alone, so every demand can be met
        // whatever the mixed patterns contain. A mixed pattern draws four kinds with repetition,
        // so one kind may be counted more than once.
        if (j < n) p.counts[static_cast<size_t>(j)] = 1 + random.next() % 3;
        else
            for (int32_t t = 0; t < 4; ++t) p.counts[static_cast<size_t>(random.next() % n)] += 1;
        list.push_back(p);
        prices.push_back(1.0);
    }
    std::vector<double> demands(n);
    for (auto& d : demands) d = 1 + random.next() % 10;
    t_lp_solver solver;
    std::vector<double> duals;
    for (auto _ : state) {
        // Clears the repeats so that no solve begins with the values of the one before; this small
        // reset is part of the measured time.
        for (auto& p : list) p.repeats = 0.0;
        benchmark::DoNotOptimize(solve_master(solver, list, n, prices, demands, duals));
    }
}
BENCHMARK(BM_solve_master)->Unit(benchmark::kMillisecond);

void BM_run(benchmark::State& state, std::string name, int32_t level) {
    std::vector<t_linear_instance> index = read_linear_index(data_folder() + "/instances.csv");
    t_linear_instance instance;
    for (const auto& i : index)
        if (i.name == name) instance = i;
    // The name stays empty when no index entry matched, which ends the benchmark with an error
    // just as an unreadable instance does.
    if (instance.name.empty() || !read_linear_instance(data_folder(), instance)) {
        state.SkipWithError("instance missing");
        return;
    }
    t_linear_instance_result r;
    for (auto _ : state) r = run_linear_instance(instance, level);
    // Looks at the result of the last iteration, which is the only one because register_runs asks
    // for a single iteration.
    if (!r.faults.empty()) state.SkipWithError(r.faults.front().c_str());
    state.counters["bars"] = r.bars;
    state.counters["optimum"] = instance.optimum;
    state.counters["ffd"] = instance.ffd;
}

const char* const k_instances[] = {"Falkenauer_u250_00", "Falkenauer_t60_00", "Schwerin1_BPP1",
                                   "Waescher_TEST0005", "Hard28_BPP14", "N1C1W1_A",
                                   "N1W1B1R0", "HARD0"};

// Registers each instance at both levels, under names such as run/HARD0/level:100. The lambda
// keeps only the name pointer, which stays valid because it points to a string literal.
int register_runs() {
    for (const char* name : k_instances)
        for (int32_t level : {1, 100})
            benchmark::RegisterBenchmark(("run/" + std::string(name) + "/level:" + std::to_string(level)).c_str(),
                                         [name, level](benchmark::State& s) { BM_run(s, name, level); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    return 0;
}
// Initialising this constant runs the registration before main starts; the value itself carries no
// meaning.
const int k_registered = register_runs();

}  // namespace
