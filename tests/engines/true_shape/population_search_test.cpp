// Population search: the solution record (set-up, copying, mutation, comparison) and the
// search itself (population size, stagnation limit, the second search, stopping).
#include "engines/true_shape/population_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "engines/true_shape/parallel_evaluation.h"
#include "tests/engines/true_shape/evaluation_fixtures.h"

using namespace true_shape_test;

namespace {

// A solution over n candidates with one mask of `mask_size` bytes each, all unevaluated.
t_true_shape_solution bare_solution(int32_t n, int32_t mask_size = 4) {
    t_true_shape_solution s;
    s.piece_count = n;
    s.order.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) s.order[size_t(i)] = i;
    s.placements.resize(size_t(n));
    s.mask_sizes.assign(size_t(n), mask_size);
    s.orientation_masks.assign(size_t(n), std::vector<uint8_t>(size_t(std::max(mask_size, 0)), 0));
    s.tolerance = 1e-6;
    return s;
}

// ---- mutation ----

// The draws in their order: a swap of two distinct positions, then one mask byte, then the
// strategy with probability 0.1. Checked against a second generator on the same seed.
TEST(PopulationSearch, MutationDrawsSwapFlipAndStrategyInOrder) {
    int toggles = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        t_true_shape_solution s = bare_solution(7, 3);
        s.evaluated = 1;
        t_crt_random random;
        random.seed(seed);
        t_crt_random expected;
        expected.seed(seed);
        s.mutate(random);

        int i = 0, k = 0;
        do {
            i = expected.next() % 7;
            k = expected.next() % 7;
        } while (i == k);
        const int p = expected.next() % 7;
        const int q = expected.next() % 3;
        const bool toggle = expected.next() / 32767.0 < 0.1;
        toggles += toggle;

        std::vector<int32_t> order = {0, 1, 2, 3, 4, 5, 6};
        std::swap(order[size_t(i)], order[size_t(k)]);
        EXPECT_EQ(s.order, order) << "seed " << seed;
        for (int c = 0; c < 7; ++c) {
            for (int b = 0; b < 3; ++b) {
                EXPECT_EQ(s.orientation_masks[size_t(c)][size_t(b)], c == p && b == q ? 1 : 0)
                    << "seed " << seed;
            }
        }
        EXPECT_EQ(s.placement_strategy, toggle ? 1 : 0) << "seed " << seed;
        EXPECT_EQ(s.evaluated, 0) << "seed " << seed;
        EXPECT_EQ(random.state, expected.state) << "seed " << seed;  // no further draws
    }
    EXPECT_GT(toggles, 5);
    EXPECT_LT(toggles, 40);
}

TEST(PopulationSearch, MutationOfASinglePieceChangesNothing) {
    t_true_shape_solution s = bare_solution(1, 2);
    s.evaluated = 1;
    t_crt_random random;
    random.seed(9);
    const uint32_t before = random.state;
    s.mutate(random);
    EXPECT_EQ(s.evaluated, 1);
    EXPECT_EQ(s.order, std::vector<int32_t>{0});
    EXPECT_EQ(random.state, before);
}

// A candidate without orientations has no mask byte: the flip is skipped (no division by a
// zero mask size), and the draws stay the same in number.
TEST(PopulationSearch, MutationSkipsTheFlipOfAnEmptyMask) {
    t_true_shape_solution s = bare_solution(2, 0);
    t_crt_random random;
    random.seed(3);
    t_crt_random expected;
    expected.seed(3);
    s.mutate(random);
    int i = 0, k = 0;
    do {
        i = expected.next() % 2;
        k = expected.next() % 2;
    } while (i == k);
    expected.next();
    expected.next();
    expected.next();
    EXPECT_EQ(random.state, expected.state);
    EXPECT_EQ(s.order, (std::vector<int32_t>{1, 0}));
}

// ---- comparison ----

struct t_compare_case {
    std::string name;
    uint8_t a_evaluated, b_evaluated;
    int32_t a_count, b_count;
    double a_area, b_area;
    double a_top, b_top;
    double a_right, b_right;
    int expected;
};

void PrintTo(const t_compare_case& c, std::ostream* os) { *os << c.name; }

class Compare : public testing::TestWithParam<t_compare_case> {};

TEST_P(Compare, FitnessOrder) {
    const t_compare_case& c = GetParam();
    t_true_shape_solution a = bare_solution(3);
    t_true_shape_solution b = bare_solution(3);
    a.evaluated = c.a_evaluated;
    b.evaluated = c.b_evaluated;
    a.placed_count = c.a_count;
    b.placed_count = c.b_count;
    a.placed_area = c.a_area;
    b.placed_area = c.b_area;
    a.max_y = c.a_top;
    b.max_y = c.b_top;
    a.max_x = c.a_right;
    b.max_x = c.b_right;
    EXPECT_EQ(a.compare(b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PopulationSearch, Compare,
    testing::Values(
        t_compare_case{"unevaluated_other_loses", 1, 0, 1, 5, 1, 100, 9, 1, 9, 1, 1},
        t_compare_case{"both_unevaluated_equal", 0, 0, 1, 5, 1, 100, 9, 1, 9, 1, 0},
        t_compare_case{"unevaluated_self_loses", 0, 1, 5, 1, 100, 1, 1, 9, 1, 9, -1},
        t_compare_case{"nothing_placed_on_either_side", 1, 1, 0, 0, 0, 0, 1, 9, 1, 9, 0},
        t_compare_case{"more_area_wins", 1, 1, 2, 2, 10, 9, 9, 1, 9, 1, 1},
        t_compare_case{"less_area_loses", 1, 1, 2, 2, 9, 10, 1, 9, 1, 9, -1},
        t_compare_case{"area_within_tolerance_then_lower_top", 1, 1, 2, 2, 10, 10 + 5e-7, 4, 5, 9, 1, 1},
        t_compare_case{"higher_top_loses", 1, 1, 2, 2, 10, 10, 6, 5, 1, 9, -1},
        t_compare_case{"equal_top_then_smaller_right", 1, 1, 2, 2, 10, 10, 5, 5, 3, 4, 1},
        t_compare_case{"larger_right_loses", 1, 1, 2, 2, 10, 10, 5, 5, 4, 3, -1},
        t_compare_case{"equal_within_tolerance", 1, 1, 2, 3, 10, 10, 5, 5 + 1e-7, 4, 4 - 1e-7, 0}),
    [](const auto& info) { return info.param.name; });

TEST(PopulationSearch, BestOfAPopulationIsTheEarliestOnTies) {
    std::vector<t_true_shape_solution> population;
    for (double area : {5.0, 7.0, 6.0, 7.0}) {
        t_true_shape_solution s = bare_solution(2);
        s.evaluated = 1;
        s.placed_count = 1;
        s.placed_area = area;
        s.max_x = s.max_y = 1;
        population.push_back(s);
    }
    EXPECT_EQ(best_solution_index(population), 1);
    EXPECT_EQ(best_solution_index({}), 0);
}

// ---- set-up and copying ----

TEST(PopulationSearch, SetUpSizesMasksByOrientation) {
    t_prepared p;
    p.engine.set_part_count(3);
    polygon_part(p.engine, 0, l_shape(10, 8, 4, 3), 90, 1);   // 4 rotations, mirrored: 8
    polygon_part(p.engine, 1, rectangle(6, 3), 90, 0);         // 2 kept rotations
    circle_part(p.engine, 2, 0, 0, 2);                         // 1
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(50, 50));
    p.prepare();
    t_true_shape_solution s;
    s.set_up(p.engine.solver.parts, p.candidates);
    EXPECT_EQ(s.piece_count, 3);
    EXPECT_EQ(s.order, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(s.mask_sizes, (std::vector<int32_t>{8, 2, 1}));
    ASSERT_EQ(s.orientation_masks.size(), 3u);
    EXPECT_EQ(s.orientation_masks[0].size(), 8u);
    EXPECT_EQ(s.placements.size(), 3u);
    EXPECT_EQ(s.evaluated, 0);

    t_true_shape_solution empty;
    empty.set_up(p.engine.solver.parts, {});
    EXPECT_EQ(empty.piece_count, 0);
    EXPECT_TRUE(empty.order.empty());
}

// Within one search, copying reuses the target's arrays; only the valid placements are copied.
TEST(PopulationSearch, AssignCopiesContentsIntoExistingArrays) {
    t_true_shape_solution a = bare_solution(4, 3);
    t_true_shape_solution b = bare_solution(4, 3);
    b.order = {3, 1, 0, 2};
    b.orientation_masks[2] = {1, 0, 1};
    b.placed_count = 2;
    b.placements[0].part_index = 7;
    b.placements[1].x = 2.5;
    b.placements[2].part_index = 99;  // beyond placed_count: not copied
    b.placed_area = 12;
    b.placement_strategy = 1;
    b.evaluated = 1;
    b.min_x = 1;
    b.max_y = 8;
    b.width = 3;
    const int32_t* order_data = a.order.data();
    const uint8_t* mask_data = a.orientation_masks[2].data();
    a.assign(b);
    EXPECT_EQ(a.order.data(), order_data);
    EXPECT_EQ(a.orientation_masks[2].data(), mask_data);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.orientation_masks, b.orientation_masks);
    EXPECT_EQ(a.placements[0].part_index, 7);
    EXPECT_EQ(a.placements[1].x, 2.5);
    EXPECT_EQ(a.placements[2].part_index, 0);
    EXPECT_EQ(a.placed_count, 2);
    EXPECT_EQ(a.placed_area, 12);
    EXPECT_EQ(a.placement_strategy, 1);
    EXPECT_EQ(a.evaluated, 1);
    EXPECT_EQ(a.min_x, 1);
    EXPECT_EQ(a.max_y, 8);
    EXPECT_EQ(a.width, 3);
    a.assign(a);
    EXPECT_EQ(a.order, b.order);
}

// ---- the search ----

// Twelve small rectangles of four kinds on one sheet.
void describe_small_search(t_true_shape_optimizer& e) {
    e.set_part_count(12);
    for (int32_t p = 0; p < 12; ++p) {
        const double w = 2 + (p % 4);
        polygon_part(e, p, l_shape(w + 2, w, w / 2, w / 2), 90, p % 2, p);
    }
    e.set_sheet_count(1);
    polygon_sheet(e, 0, rectangle(14, 14));
}

struct t_search_run {
    int64_t evaluations = 0;
    int32_t stagnation_limit = 0;
    t_true_shape_solution best;
    int generations = 0;  // progress hook calls between generations
};

t_search_run search(int32_t level, int32_t threads, int32_t seed = 0, int stop_after_hooks = 0,
                    bool single_candidate = false) {
    t_prepared p;
    p.engine.set_optimization_level(level);
    p.engine.set_num_threads(threads);
    p.engine.set_random_seed(seed);
    p.engine.set_resolution(0.5);
    describe_small_search(p.engine);
    p.prepare();
    if (single_candidate) p.candidates.resize(1);
    p.engine.solver.random.seed(uint32_t(seed));
    p.engine.solver.evaluation_count = 0;

    struct t_hook_state {
        std::atomic<int> calls{0};
        int stop_after = 0;
        t_true_shape_solver* solver = nullptr;
    } hook_state;
    hook_state.stop_after = stop_after_hooks;
    hook_state.solver = &p.engine.solver;
    t_search_run run;
    run.best.set_up(p.engine.solver.parts, p.candidates);
    run.best.tolerance = 1e-6;
    t_search_inputs inputs;
    inputs.sheet = &p.engine.solver.sheets[0];
    inputs.candidates = p.candidates;
    inputs.progress_hook = {[](void* data) {
                                auto* h = static_cast<t_hook_state*>(data);
                                if (++h->calls == h->stop_after) h->solver->stop_requested.store(1);
                            },
                            &hook_state};
    run_population_search(p.engine.solver, inputs, run.best, run.stagnation_limit);
    run.evaluations = p.engine.solver.evaluation_count;
    return run;
}

TEST(PopulationSearch, StagnationLimitGrowsEveryHundredLevels) {
    for (const auto& [level, limit] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {99, 1}, {100, 2}, {199, 2}, {250, 3}}) {
        t_true_shape_optimizer engine;
        t_true_shape_solution best;
        int32_t out = 0;
        engine.set_optimization_level(level);
        // No candidates and a stopped engine: only the limit is computed.
        engine.solver.stop_requested.store(1);
        t_search_inputs inputs;
        t_true_shape_sheet sheet;
        inputs.sheet = &sheet;
        run_population_search(engine.solver, inputs, best, out);
        EXPECT_EQ(out, limit) << level;
    }
}

// Level 1: one individual, one worker, and the search ends after the first generation that
// does not improve: one evaluation for the parent and one per generation.
TEST(PopulationSearch, LevelOneIsASingleIndividual) {
    const t_search_run run = search(1, 8);
    EXPECT_EQ(run.stagnation_limit, 1);
    EXPECT_GE(run.evaluations, 2);
    EXPECT_EQ(run.best.evaluated, 1);
    EXPECT_GT(run.best.placed_count, 0);
}

// A single candidate: mutation changes nothing, no offspring is ever better, so the search
// ends after exactly `limit` generations.
TEST(PopulationSearch, SingleCandidateEndsAfterTheLimit) {
    const t_search_run run = search(5, 1, 0, 0, true);
    // The parents are five copies with the first start rules; with one worker the sequential
    // path evaluates each distinct (strategy, masks) once: a single orientation gives one.
    EXPECT_EQ(run.best.placed_count, 1);
    // With four workers the batches of five go out in chunks of 2, 2 and 1. Every solution of
    // a batch asks for the same layout, so each chunk evaluates its first solution and gives
    // the others its result: three evaluations for the parents, three for the one generation.
    const t_search_run threaded = search(5, 4, 0, 0, true);
    EXPECT_EQ(threaded.evaluations, 3 + 3);
    EXPECT_EQ(threaded.best.placed_count, 1);
}

// Level 42 searches once with 42 individuals; level 43 adds a second search of the same size
// whose first part repeats level 42's draws.
// With a worker per solution no chunk holds two solutions, so every solution of every batch is
// evaluated and the count shows whole generations.
TEST(PopulationSearch, SecondSearchAboveLevel42) {
    const t_search_run at_42 = search(42, 42, 3);
    const t_search_run at_43 = search(43, 42, 3);
    EXPECT_EQ(at_42.evaluations % 42, 0);
    EXPECT_GE(at_42.evaluations, 84);
    EXPECT_GE(at_43.evaluations, at_42.evaluations + 84);
    EXPECT_EQ(at_43.evaluations % 42, 0);
    EXPECT_GE(at_43.best.compare(at_42.best), 0);
}

// A stop ends the search at the end of the current generation; the best solution found so far
// is the result.
TEST(PopulationSearch, StopKeepsTheBestSoFar) {
    const t_search_run full = search(42, 4, 1);
    const t_search_run stopped = search(42, 4, 1, 1);
    EXPECT_LT(stopped.evaluations, full.evaluations);
    EXPECT_EQ(stopped.best.evaluated, 1);
}

// The same seed gives the same search for every thread count above one. Fewer threads make
// longer chunks, where alike solutions share one evaluation, so only the number of evaluations
// may differ: never above that of a worker per solution, which evaluates everything.
TEST(PopulationSearch, ThreadCountDoesNotChangeTheSearch) {
    const t_search_run two = search(20, 2, 7);
    const t_search_run every = search(20, 20, 7);
    EXPECT_LE(two.evaluations, every.evaluations);
    for (const int32_t threads : {3, 5, 8, 20, 64}) {
        const t_search_run other = search(20, threads, 7);
        EXPECT_LE(other.evaluations, every.evaluations) << threads;
        if (threads >= 20) {
            EXPECT_EQ(other.evaluations, every.evaluations) << threads;
        }
        EXPECT_EQ(other.best.order, two.best.order) << threads;
        EXPECT_EQ(other.best.orientation_masks, two.best.orientation_masks) << threads;
        EXPECT_EQ(other.best.placed_area, two.best.placed_area) << threads;
        EXPECT_EQ(other.best.max_y, two.best.max_y) << threads;
    }
}

}  // namespace
