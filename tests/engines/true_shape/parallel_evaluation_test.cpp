// Parallel evaluation: chunks and workers, a thread that cannot start, stopping inside a batch,
// the sequential path with reuse, and the purity of evaluations (same results on any split).
#include "engines/true_shape/parallel_evaluation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engines/true_shape/start_rules.h"
#include "tests/engines/true_shape/evaluation_fixtures.h"

using namespace true_shape_test;

namespace {

// Ten parts of three kinds on one sheet, and a batch of n different solutions (start rules,
// both strategies, shuffled orders).
struct t_batch_fixture {
    t_prepared p;
    std::vector<t_true_shape_solution> batch;

    explicit t_batch_fixture(int32_t n) {
        p.engine.set_resolution(0.5);
        p.engine.set_part_count(10);
        for (int32_t k = 0; k < 10; ++k) {
            if (k % 3 == 0) polygon_part(p.engine, k, l_shape(6, 5, 3, 2), 90, 1, k);
            else if (k % 3 == 1) polygon_part(p.engine, k, rectangle(4, 2), 90, 0, k);
            else circle_part(p.engine, k, 0, 0, 1.5, 0, 0, 0, k);
        }
        p.engine.set_sheet_count(1);
        polygon_sheet(p.engine, 0, rectangle(16, 12));
        p.prepare();
        t_crt_random random;
        random.seed(42);
        for (int32_t j = 0; j < n; ++j) {
            t_true_shape_solution s = p.solution(j % 2 == 1 ? 1 : 0);
            for (size_t c = 0; c < p.candidates.size(); ++c)
                set_start_mask(p.engine.solver.parts[size_t(p.candidates[c])], j % k_start_rule_count,
                               1e-6, s.orientation_masks[c], random);
            for (int m = 0; m < j; ++m) s.mutate(random);
            batch.push_back(s);
        }
    }
};

// Everything an evaluation decides, for comparing two evaluations of the same solution.
std::vector<std::string> outcome(const std::vector<t_true_shape_solution>& batch) {
    std::vector<std::string> lines;
    for (const t_true_shape_solution& s : batch) {
        std::ostringstream line;
        line.precision(17);
        line << int(s.evaluated) << " " << s.placed_count << " " << s.placed_area << " " << s.max_x
             << " " << s.max_y << ":";
        for (int32_t i = 0; i < s.placed_count; ++i) {
            const t_true_shape_placement& pl = s.placements[size_t(i)];
            line << " " << pl.part_index << "/" << pl.rotation << "/" << int(pl.mirrored) << "@"
                 << pl.x << "," << pl.y;
        }
        lines.push_back(line.str());
    }
    return lines;
}

// ---- chunks ----

struct t_chunk_case {
    std::string name;
    int32_t n;
    int32_t threads;
    std::vector<std::pair<int32_t, int32_t>> chunks;  // (first, count) per created worker
};

void PrintTo(const t_chunk_case& c, std::ostream* os) { *os << c.name; }

std::mutex g_launch_mutex;
std::vector<std::pair<int32_t, int32_t>> g_launched;

// Records the chunk, then starts the real thread (per-batch threads: the argument is the
// worker's block).
bool recording_launcher(std::thread& thread, void (*routine)(void*), void* argument) {
    {
        const t_worker_block& block = *static_cast<t_worker_block*>(argument);
        std::lock_guard<std::mutex> lock(g_launch_mutex);
        g_launched.emplace_back(block.first, block.count);
    }
    return launch_thread(thread, routine, argument);
}

class Chunks : public testing::TestWithParam<t_chunk_case> {};

TEST_P(Chunks, ContiguousChunksOfCeilNOverW) {
    const t_chunk_case& c = GetParam();
    t_batch_fixture f(c.n);
    std::vector<t_evaluation_worker> workers(size_t(std::max(c.threads, 1)));
    g_launched.clear();
    const int64_t evaluations = evaluate_in_threads(f.batch, f.p.context, workers, c.threads, recording_launcher);
    // The first chunk is the calling thread's own; every further one gets a thread.
    ASSERT_FALSE(c.chunks.empty());
    const std::vector<std::pair<int32_t, int32_t>> launched(c.chunks.begin() + 1, c.chunks.end());
    EXPECT_EQ(g_launched, launched);
    EXPECT_EQ(evaluations, c.n);
    for (const t_true_shape_solution& s : f.batch) EXPECT_EQ(s.evaluated, 1);
}

INSTANTIATE_TEST_SUITE_P(
    ParallelEvaluation, Chunks,
    testing::Values(
        // Seven workers carry six each; the eighth would start beyond the batch.
        t_chunk_case{"42_on_8", 42, 8, {{0, 6}, {6, 6}, {12, 6}, {18, 6}, {24, 6}, {30, 6}, {36, 6}}},
        t_chunk_case{"4_on_3", 4, 3, {{0, 2}, {2, 2}}},
        t_chunk_case{"10_on_4_remainder_last", 10, 4, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
        t_chunk_case{"3_on_8_one_each", 3, 8, {{0, 1}, {1, 1}, {2, 1}}},
        t_chunk_case{"42_on_2", 42, 2, {{0, 21}, {21, 21}}}),
    [](const auto& info) { return info.param.name; });

TEST(ParallelEvaluation, ChunkSize) {
    EXPECT_EQ(evaluation_chunk_size(42, 8), 6);
    EXPECT_EQ(evaluation_chunk_size(42, 5), 9);
    EXPECT_EQ(evaluation_chunk_size(4, 3), 2);
    EXPECT_EQ(evaluation_chunk_size(0, 3), 0);
    EXPECT_EQ(evaluation_chunk_size(3, 0), 0);
}

// ---- purity ----

// Every split of the batch gives the same results as evaluating each solution alone with a
// fresh worker.
TEST(ParallelEvaluation, ResultsDoNotDependOnTheSplit) {
    t_batch_fixture reference(21);
    for (t_true_shape_solution& s : reference.batch) {
        t_evaluation_worker worker;
        evaluate_solution(s, reference.p.context, worker);
    }
    const std::vector<std::string> expected = outcome(reference.batch);
    for (const int32_t threads : {2, 3, 4, 8, 21}) {
        t_batch_fixture f(21);
        std::vector<t_evaluation_worker> workers(static_cast<size_t>(threads));
        evaluate_in_threads(f.batch, f.p.context, workers, threads);
        EXPECT_EQ(outcome(f.batch), expected) << threads << " threads";
        // A second batch on the same (now warm) workers gives the same again.
        t_batch_fixture g(21);
        evaluate_in_threads(g.batch, g.p.context, workers, threads);
        EXPECT_EQ(outcome(g.batch), expected) << threads << " threads, warm workers";
    }
}

// Alike solutions in one chunk share an evaluation; results stay those of evaluating each
// solution alone. A solution that differs only in its order is evaluated on its own (the
// sequential path's reuse would copy it).
TEST(ParallelEvaluation, AlikeSolutionsInAChunkShareOneEvaluation) {
    t_batch_fixture base(4);
    std::vector<t_true_shape_solution> batch;
    for (const t_true_shape_solution& s : base.batch) {
        batch.push_back(s);
        batch.push_back(s);
    }
    t_true_shape_solution reordered = base.batch[2];
    std::swap(reordered.order[0], reordered.order[5]);
    batch.push_back(reordered);
    // 0 0 1 1 2 2 3 3 2' : nine solutions, four alike pairs.
    std::vector<t_true_shape_solution> reference = batch;
    for (t_true_shape_solution& s : reference) {
        t_evaluation_worker worker;
        evaluate_solution(s, base.p.context, worker);
    }
    ASSERT_NE(outcome({reference[8]}), outcome({reference[4]}));  // the order matters here
    struct t_case {
        int32_t threads;
        int64_t evaluations;  // 2: [0 0 1 1 2] [2 3 3 2'], 3: [0 0 1] [1 2 2] [3 3 2']
    };
    for (const t_case c : {t_case{2, 6}, t_case{3, 6}, t_case{9, 9}}) {
        std::vector<t_true_shape_solution> work = batch;
        std::vector<t_evaluation_worker> workers(size_t(c.threads));
        EXPECT_EQ(evaluate_in_threads(work, base.p.context, workers, c.threads), c.evaluations) << c.threads;
        EXPECT_EQ(outcome(work), outcome(reference)) << c.threads;
    }
}

// ---- a thread that cannot be started ----

std::atomic<int> g_refusals{0};

// Refuses every other thread.
bool refusing_launcher(std::thread& thread, void (*routine)(void*), void* argument) {
    if (g_refusals.fetch_add(1) % 2 == 1) return false;
    return launch_thread(thread, routine, argument);
}

bool refuse_all(std::thread&, void (*)(void*), void*) {
    ++g_refusals;
    return false;
}

// A chunk whose thread did not start is evaluated on the calling thread instead of being left
// unevaluated (where its solutions would silently lose every comparison).
TEST(ParallelEvaluation, ChunkOfAThreadThatDidNotStartIsStillEvaluated) {
    t_batch_fixture reference(12);
    std::vector<t_evaluation_worker> workers(6);
    evaluate_in_threads(reference.batch, reference.p.context, workers, 6);
    for (const auto launcher : {refusing_launcher, refuse_all}) {
        for (const bool pooled : {false, true}) {
            t_batch_fixture f(12);
            g_refusals = 0;
            std::vector<t_evaluation_worker> fresh(6);
            t_evaluation_pool pool;
            const int64_t evaluations =
                evaluate_in_threads(f.batch, f.p.context, fresh, 6, launcher, pooled ? &pool : nullptr);
            EXPECT_GT(g_refusals.load(), 1) << pooled;
            EXPECT_EQ(evaluations, 12) << pooled;
            EXPECT_EQ(outcome(f.batch), outcome(reference.batch)) << pooled;
        }
    }
}

// A pool keeps its threads from batch to batch; batches of other sizes use as many of them as
// they need, and the results stay those of per-batch threads.
TEST(ParallelEvaluation, PoolRunsBatchAfterBatch) {
    t_evaluation_pool pool;
    std::vector<t_evaluation_worker> workers(8);
    for (const int32_t n : {21, 5, 42, 1, 13}) {
        t_batch_fixture reference(n);
        std::vector<t_evaluation_worker> fresh(8);
        evaluate_in_threads(reference.batch, reference.p.context, fresh, 8);
        t_batch_fixture f(n);
        EXPECT_EQ(evaluate_in_threads(f.batch, f.p.context, workers, 8, launch_thread, &pool), n);
        EXPECT_EQ(outcome(f.batch), outcome(reference.batch)) << n;
    }
    // No batch needed more than seven chunks (21 and 42 on 8 threads make chunks of 3 and 6),
    // and the calling thread evaluates the first chunk itself.
    EXPECT_EQ(pool.slots.size(), 6u);
}

// ---- stopping ----

// A stop from the progress hook after the first solution: every worker finishes the solution it
// is on and takes no further one; the rest of each chunk stays unevaluated.
TEST(ParallelEvaluation, StopEndsEveryChunkAfterItsCurrentSolution) {
    t_batch_fixture f(12);
    struct t_stopper {
        std::atomic<uint8_t>* stop;
    } stopper{&f.p.engine.solver.stop_requested};
    // The evaluation reports progress inside the placement too; stop at the first report.
    f.p.context.progress_hook = {[](void* data) { static_cast<t_stopper*>(data)->stop->store(1); },
                                 &stopper};
    std::vector<t_evaluation_worker> workers(3);
    const int64_t evaluations = evaluate_in_threads(f.batch, f.p.context, workers, 3);
    EXPECT_EQ(evaluations, 3);
    for (size_t i = 0; i < f.batch.size(); ++i)
        EXPECT_EQ(f.batch[i].evaluated, i % 4 == 0 ? 1 : 0) << i;
}

// ---- the sequential path ----

// One worker: no thread; a solution equal to an earlier one in strategy and masks becomes its
// copy, order included, instead of being evaluated.
TEST(ParallelEvaluation, SequentialPathReusesEqualSolutions) {
    t_batch_fixture f(3);
    f.batch[1] = f.batch[0];
    std::swap(f.batch[1].order[0], f.batch[1].order[5]);  // another order, same masks
    f.batch[2] = f.batch[0];
    f.batch[2].placement_strategy = 1;  // another strategy
    const std::thread::id caller = std::this_thread::get_id();
    struct t_probe {
        std::thread::id caller;
        std::atomic<bool> other_thread{false};
    } probe{caller};
    f.p.context.progress_function = {[](void* data) {
                                         auto* p = static_cast<t_probe*>(data);
                                         if (std::this_thread::get_id() != p->caller) p->other_thread = true;
                                     },
                                     &probe};
    t_evaluation_worker worker;
    const int64_t evaluations = evaluate_sequentially(f.batch, f.p.context, worker);
    EXPECT_EQ(evaluations, 2);
    EXPECT_FALSE(probe.other_thread.load());
    EXPECT_EQ(f.batch[1].order, f.batch[0].order);
    EXPECT_EQ(outcome({f.batch[1]}), outcome({f.batch[0]}));
    EXPECT_EQ(f.batch[2].evaluated, 1);
    EXPECT_EQ(f.batch[2].placement_strategy, 1);
}

TEST(ParallelEvaluation, SequentialPathStopsAndLeavesTheRestUnevaluated) {
    t_batch_fixture f(4);
    struct t_stopper {
        std::atomic<uint8_t>* stop;
        int calls = 0;
    } stopper{&f.p.engine.solver.stop_requested};
    // The progress function is called once after every solution (and inside the placement):
    // stop once the first solution is done.
    f.p.context.progress_hook = {[](void* data) {
                                     auto* s = static_cast<t_stopper*>(data);
                                     if (++s->calls == 1) s->stop->store(1);
                                 },
                                 &stopper};
    t_evaluation_worker worker;
    EXPECT_EQ(evaluate_sequentially(f.batch, f.p.context, worker), 1);
    EXPECT_EQ(f.batch[0].evaluated, 1);
    for (size_t i = 1; i < f.batch.size(); ++i) EXPECT_EQ(f.batch[i].evaluated, 0) << i;
}

}  // namespace
