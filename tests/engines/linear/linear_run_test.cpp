// Whole runs of the bar engine, judged by the independent checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/engines/linear/linear_test_support.h"
#include "tests/support/linear_instance_run.h"

// Runs the whole engine on loaded rows and judges what it cut. In most tests load_rows fills the
// engine, run_and_capture runs it and keeps the patterns, and check_linear_bars returns a list of
// faults that must be empty. The capture has to happen during the run, because positions asked for
// afterwards come back as zero. Other expectations come from hand-worked numbers, an exhaustive
// search on small inputs and the known optimum of benchmark instances. One layout test skips the
// run and fills the best solution by hand.
TEST(LinearRun, TenPiecesOnSixMetreBarsTakeTwoBars) {
    t_linear_optimizer e;
    const std::vector<t_piece_row> rows{{1000, 10}};
    load_rows(e, rows, {{6000, 10}});
    const t_seen_run run = run_and_capture(e);
    EXPECT_EQ(run.hook_calls, 1);
    EXPECT_EQ(run.pattern_count, 2);
    EXPECT_EQ(run.pieces_cut, 10);
    EXPECT_TRUE(check_linear_bars(problem_of(e, rows), checked_bars(e, run)).empty());
}

namespace {

// Least number of bars of length L for the pieces (kerf between neighbours on a bar), by
// exhaustive search; for a handful of pieces only.
int32_t optimal_bar_count(std::vector<int32_t> pieces, int32_t L, int32_t kerf) {
    // Longest first, so that bars fill early and the pruning below cuts more branches.
    std::sort(pieces.rbegin(), pieces.rend());
    // One more than the worst case of a bar per piece, so that even this worst layout passes the
    // pruning test and is recorded.
    int32_t best = static_cast<int32_t>(pieces.size()) + 1;
    std::vector<int64_t> used;  // per open bar, length taken including kerfs
    std::function<void(size_t)> place = [&](size_t i) {
        // The number of open bars never falls further down a branch, so a branch that already has
        // as many as the best cannot improve on it. It also means that reaching the last piece is
        // always an improvement.
        if (static_cast<int32_t>(used.size()) >= best) return;
        if (i == pieces.size()) {
            best = static_cast<int32_t>(used.size());
            return;
        }
        for (size_t b = 0; b < used.size(); ++b) {
            const int64_t next = used[b] + kerf + pieces[i];
            if (next > L + kerf) continue;  // the last kerf may fall off the bar's end
            // The old value is put back after the recursion, so that the next bar is tried from
            // the same state. The entry is reached by index each time, because the recursion can
            // push to the vector and move its storage, which would leave a reference dangling.
            const int64_t before = used[b];
            used[b] = next;
            place(i + 1);
            used[b] = before;
        }
        // A new bar is tried even when the piece fits on an open one; without this branch the
        // search would not cover every grouping.
        used.push_back(pieces[i]);
        place(i + 1);
        used.pop_back();
    };
    place(0);
    return best;
}

}  // namespace

// The 500 piece fits on none of the 400 bars. The run must still report once, with nothing cut,
// and the position query must overwrite the 1.0 values with zeros.
TEST(LinearRun, APieceLongerThanEveryBarGivesAnEmptyResult) {
    t_linear_optimizer e;
    load_rows(e, {{500, 1}}, {{400, 3}});
    const t_seen_run run = run_and_capture(e);
    EXPECT_EQ(run.hook_calls, 1);
    EXPECT_EQ(run.pattern_count, 0);
    EXPECT_EQ(run.pieces_cut, 0);
    double start = 1.0;
    double end = 1.0;
    get_piece_position(e, 0, 0, start, end);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 0.0);
}

// Both pieces fit on the bar (300 + 4 + 200 = 504 of 1000), and the capture holds that pattern.
// After the run the same query gives zeros, while the total in pieces_cut stays readable.
TEST(LinearRun, PositionsExistOnlyInsideTheResultsHook) {
    t_linear_optimizer e;
    e.cutter_thickness = 4;
    load_rows(e, {{300, 1}, {200, 1}}, {{1000, 1}});
    const t_seen_run run = run_and_capture(e);
    ASSERT_EQ(run.pattern_count, 1);
    double start = 1.0;
    double end = 1.0;
    get_piece_position(e, 0, 0, start, end);
    EXPECT_EQ(start + end, 0.0);
    EXPECT_EQ(e.pieces_cut, 2);
}

// Each run builds a fresh engine with the same seed, so nothing can carry over from the first to
// the second. The angled pass repeats the check with pieces whose ends are not square.
TEST(LinearRun, SameInputAndSeedGiveTheSamePatterns) {
    for (const bool angled : {false, true}) {
        SCOPED_TRACE(angled ? "angled" : "square");
        const std::vector<t_piece_row> rows{{1234, 7, angled ? 45.0 : 90.0, angled ? 135.0 : 90.0},
                                            {777, 5},
                                            {2100, 4, angled ? 60.0 : 90.0, 90.0}};
        // Only EXPECT checks can be used inside, since a fatal ASSERT returns without a value and
        // this lambda returns the run.
        auto run_once = [&] {
            t_linear_optimizer e;
            e.cutter_thickness = 3;
            e.profile_height = 50;
            e.random_seed = 17;
            load_rows(e, rows, {{6000, 10}, {5000, 4}});
            t_seen_run run = run_and_capture(e);
            EXPECT_TRUE(check_linear_bars(problem_of(e, rows), checked_bars(e, run)).empty());
            return run;
        };
        const t_seen_run a = run_once();
        const t_seen_run b = run_once();
        // The counts are asserted first because the loops below index both results with the sizes
        // of the first.
        ASSERT_EQ(a.pattern_count, b.pattern_count);
        for (size_t p = 0; p < a.patterns.size(); ++p) {
            ASSERT_EQ(a.patterns[p].pieces.size(), b.patterns[p].pieces.size());
            EXPECT_EQ(a.patterns[p].bar_index, b.patterns[p].bar_index);
            for (size_t j = 0; j < a.patterns[p].pieces.size(); ++j) {
                EXPECT_EQ(a.patterns[p].pieces[j].entry.piece_index, b.patterns[p].pieces[j].entry.piece_index);
                // Compared exactly and not within a tolerance, as both runs must do the same
                // arithmetic.
                EXPECT_EQ(a.patterns[p].pieces[j].start, b.patterns[p].pieces[j].start);
            }
        }
    }
}

TEST(LinearRun, AStopAtTheThirdHeuristicKeepsTheBestOfTheOnesBefore) {
    t_linear_optimizer e;
    const std::vector<t_piece_row> rows{{1500, 9}, {2300, 5}, {900, 11}};
    load_rows(e, rows, {{6000, 20}, {4000, 20}});
    // Carries the engine and the call count through the hook's single data pointer. It is a local
    // of the test, so it outlives the run that uses it.
    struct t_counter {
        t_linear_optimizer* e;
        int calls = 0;
    } counter{&e};
    // Hook 3 runs before N4, N7 and N8 (N5 and N6 do not call it): stop at the third call.
    e.hook_3 = {[](void* data) {
                    auto& c = *static_cast<t_counter*>(data);
                    if (++c.calls == 3) {
                        c.e->idle.store(1);
                        c.e->stop_requested.store(1);
                    }
                },
                &counter};
    const t_seen_run run = run_and_capture(e);
    EXPECT_EQ(counter.calls, 3);
    // A stopped run still reports once and with a full layout: 9 + 5 + 11 = 25 pieces. The third
    // call comes before N8, so the winner has to be one of the steps from N4 to N7.
    EXPECT_EQ(run.hook_calls, 1);
    EXPECT_TRUE(e.winning_step == "N4" || e.winning_step == "N5" || e.winning_step == "N6" ||
                e.winning_step == "N7")
        << e.winning_step;
    EXPECT_EQ(run.pieces_cut, 25);
    EXPECT_TRUE(check_linear_bars(problem_of(e, rows), checked_bars(e, run)).empty());
}

// The third value of a bar row is its priority. Six pieces on a 6000 bar and two on the 5000 would
// use the same two bars, so the counts of 5 and 3 show that the first priority was filled before
// the second was opened.
TEST(LinearRun, TheFirstPriorityTakesWhatItCanBeforeTheSecond) {
    t_linear_optimizer e;
    const std::vector<t_piece_row> rows{{1000, 8}};
    load_rows(e, rows, {{5000, 1, 1}, {6000, 5, 2}});
    const t_seen_run run = run_and_capture(e);
    ASSERT_EQ(run.pattern_count, 2);
    EXPECT_EQ(e.bars[static_cast<size_t>(run.patterns[0].bar_index)].length, 5000);
    EXPECT_EQ(run.patterns[0].pieces.size(), 5u);
    EXPECT_EQ(run.patterns[1].pieces.size(), 3u);
    EXPECT_TRUE(check_linear_bars(problem_of(e, rows), checked_bars(e, run)).empty());
}

TEST(LinearRun, LayoutOfSquareAndNestedEnds) {
    t_linear_optimizer e;
    e.cutter_thickness = 4;
    e.profile_height = 100;
    load_rows(e, {{300, 1}, {200, 1}, {500, 1, 90.0, 135.0}, {400, 1, 45.0, 90.0}}, {{2000, 2}});
    // The counts are set before the reset and the patterns after it, since the reset prepares the
    // solution for those counts. The last value of each entry is the piece index, which follows
    // the row order because each row has quantity 1.
    e.best.piece_count = 4;
    e.best.bar_count = 2;
    reset_linear_solution(e.best);
    t_linear_pattern square;
    square.bar_length = 2000;
    square.pieces = {{0, 0, 0, 0}, {0, 0, 0, 1}};
    t_linear_pattern nested = square;
    nested.pieces = {{0, 0, 0, 2}, {0, 0, 0, 3}};
    e.best.patterns = {square, nested};
    double start = 0.0;
    double end = 0.0;
    // Square ends: the second piece starts after the first and one kerf, 300 + 4 = 304, and ends
    // at 304 + 200 = 504.
    get_piece_position(e, 0, 1, start, end);
    EXPECT_DOUBLE_EQ(start, 304.0);
    EXPECT_DOUBLE_EQ(end, 504.0);
    get_piece_position(e, 0, 0, start, end);
    EXPECT_DOUBLE_EQ(end, 300.0);
    // Nested ends: on a profile of 100 the matching 45 degree cuts let the second piece slide back
    // by 100, and the slanted kerf takes 4 times the square root of 2, or 5.657, along the bar. So
    // it starts at 500 - 100 + 5.657 = 405.657 and ends 400 further on.
    get_piece_position(e, 1, 1, start, end);
    EXPECT_NEAR(start, 405.657, 1e-3);
    EXPECT_NEAR(end, 805.657, 1e-3);
    get_piece_position(e, 1, 2, start, end);
    EXPECT_EQ(start + end, 0.0);
    clear_linear_solution(e.best);
}

// Random small inputs: the checker passes whatever the settings, and with one bar length and
// no limits the bar count stays within one of the exhaustive optimum (mostly equal to it).
TEST(LinearRun, RandomSmallInputsPassTheCheckerNearTheOptimum) {
    t_crt_random random;
    // The fixed seed makes every trial repeatable. Adding, removing or reordering a draw changes
    // all the inputs after it, and with them the count checked at the end.
    random.seed(12345);
    int exact = 0;
    const int trials = 60;
    for (int t = 0; t < trials; ++t) {
        const int32_t L = 1000 + random.next() % 5000;
        const int32_t kerf = t % 3 == 0 ? 0 : random.next() % 6;
        std::vector<t_piece_row> rows;
        std::vector<int32_t> lengths;
        const int kinds = 1 + random.next() % 4;
        for (int k = 0; k < kinds; ++k) {
            // At most L - 1, so each piece fits on a bar by itself. With at most 4 kinds of 3
            // pieces there are 12 pieces for 20 bars, so the stock cannot run out and every piece
            // must be cut when no limits apply.
            const int32_t length = 100 + random.next() % (L - 100);
            const int32_t quantity = 1 + random.next() % 3;
            rows.push_back({length, quantity});
            for (int32_t q = 0; q < quantity; ++q) lengths.push_back(length);
        }
        t_linear_optimizer e;
        e.cutter_thickness = kerf;
        e.random_seed = t;
        std::vector<t_bar_row> bars{{L, 20}};
        // True in 12 of the 60 trials. These add waste limits and a second bar length, so pieces
        // may stay uncut and the bar count has no simple optimum to compare with.
        const bool limits = t % 5 == 4;
        if (limits) {
            e.waste_less_equal_to = 20;
            e.waste_greater_equal_to = 300;
            bars.push_back({L / 2 + 7, 5});
        }
        if (t % 7 == 6) e.max_pieces_per_bar = 2;
        load_rows(e, rows, bars);
        const t_seen_run run = run_and_capture(e);
        // The last argument of problem_of is false where pieces may be left uncut, here and in the
        // tests below.
        const std::vector<std::string> faults =
            check_linear_bars(problem_of(e, rows, !limits), checked_bars(e, run));
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(faults.empty()) << "trial " << t << ": " << faults.front();
        if (limits || e.max_pieces_per_bar != 0) continue;
        EXPECT_EQ(run.pieces_cut, static_cast<int32_t>(lengths.size()));
        const int32_t optimum = optimal_bar_count(lengths, L, kerf);
        EXPECT_LE(run.pattern_count, optimum + 1) << "trial " << t;
        exact += run.pattern_count == optimum ? 1 : 0;
    }
    // Of the 60 trials 12 have waste limits and 8 a piece limit, with trial 34 in both, so 41 are
    // compared. At least 35 of them must match the searched count exactly; changing the trial
    // count or the conditions above means choosing this bound again.
    EXPECT_GE(exact, 35);
}

// A few small benchmark instances: every piece cut, bars within the checker, no more bars than
// first-fit decreasing and, for these, exactly the proven optimum.
TEST(LinearRun, SmallBenchmarkInstancesReachTheirOptimum) {
    const std::string folder = std::string(VELMORA_BENCH_DATA_DIR) + "/linear";
    const std::vector<t_linear_instance> index = read_linear_index(folder + "/instances.csv");
    // Stops here when the index cannot be read, before any instance is looked up in it.
    ASSERT_FALSE(index.empty());
    for (const char* name : {"Schwerin1_BPP1", "Schwerin2_BPP1", "N1W1B1R0"}) {
        SCOPED_TRACE(name);
        t_linear_instance instance;
        for (const auto& i : index)
            if (i.name == name) instance = i;
        ASSERT_TRUE(read_linear_instance(folder, instance));
        const t_linear_instance_result r = run_linear_instance(instance, 1);
        EXPECT_TRUE(r.faults.empty()) << r.faults.front();
        EXPECT_LE(r.bars, instance.ffd);
        EXPECT_EQ(r.bars, instance.optimum);
    }
}

// The two pieces of -300 must be passed over while the three of 1000 are cut. A negative length
// counted as usable would make room on a bar that does not exist. The checker is told that pieces
// may be missing.
TEST(LinearRun, ANegativeLengthIsNotCutAndHarmsNothing) {
    t_linear_optimizer e;
    const std::vector<t_piece_row> rows{{-300, 2}, {1000, 3}};
    load_rows(e, rows, {{2500, 3}});
    const t_seen_run run = run_and_capture(e);
    EXPECT_EQ(run.pieces_cut, 3);
    t_linear_check_problem problem = problem_of(e, rows, false);
    EXPECT_TRUE(check_linear_bars(problem, checked_bars(e, run)).empty());
}

// Random settings of every kind (angles and turns, optimisation types, priorities and prices,
// piece limits, waste limits, kerf): whatever is cut passes the checker. Pieces are long
// enough for their end cuts (a 30 degree end on a profile of 100 reaches 173 along the bar).
TEST(LinearRun, RandomSettingsNeverBreakTheChecker) {
    t_crt_random random;
    random.seed(777);
    for (int t = 0; t < 40; ++t) {
        t_linear_optimizer e;
        e.cutter_thickness = random.next() % 6;
        e.profile_height = 20 + random.next() % 80;
        e.optimization_type = random.next() % 3;
        e.random_seed = t;
        e.level = 1 + random.next() % 3;
        e.ox_rotation_allowed = random.next() % 2;
        e.oy_rotation_allowed = random.next() % 2;
        e.oz_rotation_allowed = random.next() % 2;
        if (t % 4 == 1) e.max_pieces_per_bar = 1 + random.next() % 4;
        if (t % 5 == 2) {
            e.waste_less_equal_to = 30;
            e.waste_greater_equal_to = 250;
        }
        const double angles[] = {90.0, 45.0, 135.0, 60.0, 120.0, 30.0};
        std::vector<t_piece_row> rows;
        const int kinds = 1 + random.next() % 5;
        // Values in a braced list are evaluated from left to right, so the draws keep a fixed
        // order, which function arguments would not guarantee. The profile is at most 99 high, so
        // two 30 degree ends reach about 343 along the bar, less than the shortest piece of 400.
        for (int k = 0; k < kinds; ++k)
            rows.push_back({400 + random.next() % 2300, 1 + random.next() % 5, angles[random.next() % 6],
                            angles[random.next() % 6]});
        std::vector<t_bar_row> bars;
        const int stock = 1 + random.next() % 3;
        for (int b = 0; b < stock; ++b)
            bars.push_back({1500 + random.next() % 5000, 1 + random.next() % 6, random.next() % 2,
                            1.0 + random.next() % 9});
        load_rows(e, rows, bars);
        // Has to follow load_rows, which fills e.pieces. The values run from 0 to 6, so some
        // pieces are worth nothing.
        for (t_linear_input_piece& p : e.pieces) p.value = p.length % 7;
        const t_seen_run run = run_and_capture(e);
        // The stock can be as small as one bar of 1500 while pieces go up to 2699, so uncut pieces
        // are no fault here; only what was cut is judged.
        const auto faults = check_linear_bars(problem_of(e, rows, false), checked_bars(e, run));
        EXPECT_TRUE(faults.empty()) << "trial " << t << ": " << faults.front();
        EXPECT_EQ(run.hook_calls, 1);
    }
}
