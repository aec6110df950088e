// The engine's run, schedule and sheet sequence with a scripted strategy that keeps a
// strategy's protocol but lays out only the first piece it may, at (0, 0).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engines/rectangular/rectangular_optimizer.h"
#include "tests/engines/rectangular/rect_test_support.h"

namespace {

using rect_test::t_piece_spec;

// Set back by scripted, so each test that reads it must go through scripted first.
int g_strategy_calls = 0;

// Does what the engine expects of a strategy: prepare so.work, select the pieces, report progress,
// fill the layout, then offer it as a candidate. At most one piece goes on each sheet, which makes
// the number of sheets in the tests predictable.
void first_piece_at_origin(t_sheet_optimizer& so, int32_t /*round*/, t_divisor_table& /*divisors*/,
                           const t_engine_callback& progress, const t_engine_callback& candidate) {
    ++g_strategy_calls;
    so.idle.store(0);
    t_sheet_layout& work = so.work;
    // The work layout is reused between calls, so the old one goes first. Sheet size and capacity
    // are set before allocate because it takes no arguments and can only work from the fields.
    work.release();
    work.sheet_length = so.sheet.length;
    work.sheet_width = so.sheet.width;
    work.capacity = so.piece_count();
    work.allocate();
    work.used_area = work.largest_free_area = work.second_free_area = work.third_free_area = 0;
    work.extent_x = work.extent_y = 0;
    t_free_rect whole;
    whole.x2 = whole.width = so.sheet.length;
    whole.y2 = whole.height = so.sheet.width;
    std::vector<t_rect_input_piece> fitting;
    int32_t capacity = 0;
    // Filters the pieces against the whole sheet; the list may come back empty, and then the
    // layout stays without pieces but is still offered.
    select_sheet_pieces(so.pieces, whole, fitting, capacity, so.sheet, so.parameters);
    // The hook runs here, so a test can look at the engine or stop it in the middle of a run.
    progress();
    if (!fitting.empty()) {
        const t_rect_input_piece& e = fitting.front();
        t_rect_piece& p = work.pieces[0];
        // The piece starts at (0,0), so its length and width are also its far corner. They are
        // used as they stand: a turned piece arrives with its sides already swapped and
        // pre_rotated set.
        p = {0, 0, e.length, e.width, e.length, e.width, e.pre_rotated, e.index, e.id};
        work.piece_count = 1;
        work.repeat_of[static_cast<size_t>(e.index)] = 0;
        work.used_area = double(e.length) * e.width;
        work.extent_x = e.length;
        work.extent_y = e.width;
    }
    // Needs the finished layout, so it comes after the piece has been entered and before the
    // candidate call.
    count_layout_repeats(so);
    // The sheet optimizer is idle again before the candidate is offered, and the layout is
    // released right afterwards: during that call is the last moment at which so.work can be read.
    so.idle.store(1);
    candidate();
    work.release();
}

void scripted(t_rectangular_optimizer& engine) {
    engine.strategies[k_strategy_edge_to_edge] = first_piece_at_origin;
    g_strategy_calls = 0;
}

TEST(RectSchedule, SmallProblemsRunOneHundredAndFiveSequences) {
    t_rectangular_optimizer engine;
    scripted(engine);
    rect_test::load(engine, {{100, 100, 10}}, 1000, 1000, 10);
    engine.parameters.level = 100;
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    // The first phase makes 5 x 10 x 2 = 100 sequences and the second adds 5. The test at level 5
    // below gets the 100 alone.
    EXPECT_EQ(engine.sequence_runs, 5 * 10 * 2 + 5);
    EXPECT_TRUE(captured.report.valid());
    EXPECT_EQ(captured.placed, 10);
}

// A single piece leaves little to vary, so the run stops at ten sequences instead of a hundred.
TEST(RectSchedule, OnePieceRunsTenSequencesWithPatienceThree) {
    t_rectangular_optimizer engine;
    scripted(engine);
    rect_test::load(engine, {{100, 100, 1}}, 1000, 1000, 1);
    engine.parameters.level = 1;
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    EXPECT_EQ(engine.sequence_runs, 10);
    EXPECT_EQ(engine.patience, 3);
}

// Fills the sorted sheets and working pieces directly, so the estimate is tested without a run.
// Ten pieces cover a tenth of the sheet and all count; a hundred would fill it exactly, and the
// estimate gives 99.
TEST(RectSchedule, PiecesPerSheetEstimate) {
    t_rectangular_optimizer engine;
    t_rect_input_sheet sheet;
    sheet.length = sheet.width = 1000;
    engine.sorted_sheets = {sheet};
    t_rect_input_piece piece;
    piece.length = piece.width = 100;
    engine.working_pieces.assign(10, piece);
    EXPECT_EQ(pieces_per_sheet_estimate(engine), 10);
    EXPECT_EQ(rectangular_size_measure(engine), 10);
    engine.working_pieces.assign(100, piece);
    EXPECT_EQ(pieces_per_sheet_estimate(engine), 99);
    // A second, different sheet doubles the measure, which is the estimate times the number of
    // entries in the sheet list. The estimate is taken again after the sheet is added, so both
    // sides see the same list.
    sheet.width = 900;
    engine.sorted_sheets.push_back(sheet);
    EXPECT_EQ(rectangular_size_measure(engine), 2 * pieces_per_sheet_estimate(engine));
}

// s is the size of the problem and level the requested effort; the other four are the plan
// expected from them.
struct t_plan_case {
    int64_t s;
    int32_t level;
    int32_t inner, patience, plan_level, rounds;
};

class RectPlan : public testing::TestWithParam<t_plan_case> {};

TEST_P(RectPlan, EffortShrinksAsTheProblemGrows) {
    const t_plan_case& c = GetParam();
    const t_round_plan plan = plan_rounds(c.s, c.level, 50);
    EXPECT_EQ(plan.inner, c.inner);
    EXPECT_EQ(plan.patience, c.patience);
    EXPECT_EQ(plan.level, c.plan_level);
    EXPECT_EQ(plan.rounds, c.rounds);
}

// At level 400 the step from 99 to 100 halves the rounds from 10 to 5. Large problems also get a
// lower level than requested: 1000 becomes 300 at size 300, 100 at 1500 and 10 at 20000. Small
// requests such as 100 and 5 pass unchanged at size 10.
INSTANTIATE_TEST_SUITE_P(Rect, RectPlan,
                         testing::Values(t_plan_case{100, 400, 10, 10, 400, 5}, t_plan_case{99, 400, 10, 10, 400, 10},
                                         t_plan_case{601, 400, 3, 6, 200, 1}, t_plan_case{10, 100, 10, 10, 100, 5},
                                         t_plan_case{300, 1000, 5, 5, 300, 5}, t_plan_case{1500, 1000, 2, 5, 100, 1},
                                         t_plan_case{20000, 1000, 1, 5, 10, 1}, t_plan_case{10, 5, 10, 10, 5, 3}));

TEST(RectSchedule, LevelFiveRunsNoSecondPhase) {
    t_rectangular_optimizer engine;
    scripted(engine);
    rect_test::load(engine, {{100, 100, 10}}, 1000, 1000, 10);
    engine.parameters.level = 5;
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    EXPECT_EQ(engine.sequence_runs, 100);
}

// Sheet A comes first in the input but has the higher priority number, so B with length 700 is
// used first. The strategy places one piece on a sheet, so the second piece forces the change to
// A.
TEST(RectSequence, LowerPriorityFirstAndHigherOnlyWhenNeeded) {
    for (int32_t count : {1, 2}) {
        t_rectangular_optimizer engine;
        scripted(engine);
        // Creates two equal sheets; the next two calls overwrite both, so only their number
        // matters.
        rect_test::load(engine, {{600, 400, count}}, 1000, 500, 2);
        set_rect_sheet(engine, 0, 1000, 500, 0, 0, 0, 1, 255, 0.0);  // A, priority 1
        set_rect_sheet(engine, 1, 700, 500, 0, 0, 1, 0, 255, 0.0);   // B, priority 0
        rect_test::t_captured captured;
        rect_test::run(engine, captured);
        ASSERT_EQ(captured.layouts.size(), static_cast<size_t>(count));
        EXPECT_EQ(captured.sheets[0].length, 700);
        if (count == 2) {
            EXPECT_EQ(captured.sheets[1].length, 1000);
        }
    }
}

// Three pieces at one to a sheet need three of the five sheets.
TEST(RectSequence, IdenticalSheetsTakeOneStrategyCallAndRepeatTheLayout) {
    t_rectangular_optimizer engine;
    scripted(engine);
    rect_test::load(engine, {{600, 400, 3}}, 1000, 500, 5);
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    ASSERT_EQ(captured.layouts.size(), 3u);
    for (const t_rect_layout& layout : captured.layouts) {
        ASSERT_EQ(layout.pieces.size(), 1u);
        EXPECT_EQ(layout.pieces[0].x2, 600);
        EXPECT_EQ(layout.pieces[0].y2, 400);
        // The piece covers 600 x 400 = 240000 of 500000, so the utilisation is a percentage, 48,
        // and not a fraction.
        EXPECT_DOUBLE_EQ(layout.utilisation, 48.0);
    }
    // Each sequence fills three sheets but calls the strategy once; the other two sheets come from
    // repeating that layout. Without the repeat the calls would be three times the runs.
    EXPECT_EQ(g_strategy_calls, engine.sequence_runs);
    EXPECT_TRUE(captured.report.valid());
}

TEST(RectRun, BreakSizesSeedAndResultsAroundTheRun) {
    t_rectangular_optimizer engine;
    EXPECT_EQ(engine.parameters.level, 1);
    EXPECT_EQ(engine.parameters.stages, 2);
    scripted(engine);
    rect_test::load(engine, {{100, 100, 2}}, 1000, 1000, 2);
    // A negative width is replaced by the length for the run: the sheet optimizer sees 5, while
    // the caller's own parameter is -1 again afterwards.
    engine.parameters.min_break_width = -1;
    engine.parameters.min_break_length = 5;
    engine.parameters.seed = 77;
    int32_t seen_width = 0, seen_length = 0;
    // The hook is a function with a single pointer to user data, so everything it reads and writes
    // travels in this struct. It has to outlive the run.
    struct t_probe {
        t_rectangular_optimizer* engine;
        int32_t* width;
        int32_t* length;
    } probe{&engine, &seen_width, &seen_length};
    engine.results_hook = {};
    engine.edge_to_edge = 1;
    optimize_rectangular(
        engine,
        {[](void* p) {
             auto& probe = *static_cast<t_probe*>(p);
             *probe.width = probe.engine->sheet_optimizer.parameters.min_break_width;
             *probe.length = probe.engine->sheet_optimizer.parameters.min_break_length;
         },
         &probe},
        {});
    EXPECT_EQ(seen_width, 5);
    EXPECT_EQ(seen_length, 5);
    EXPECT_EQ(engine.parameters.min_break_width, -1);
    EXPECT_EQ(engine.parameters.min_break_length, 5);
    EXPECT_EQ(engine.parameters.seed, 77);
    // The run uses up its input: pieces and sheets are gone afterwards, and no layouts remain
    // either. The total of placed pieces is still there to be read.
    EXPECT_EQ(engine.layout_count(), 0);
    EXPECT_EQ(engine.placed_total(), 2);
    EXPECT_EQ(engine.piece_count(), 0);
    EXPECT_EQ(engine.sheet_count(), 0);
    EXPECT_TRUE(engine.is_idle());
}

// An index past the end is ignored, so the list of two stays intact. A piece takes its position as
// its index, whatever id the caller gives.
TEST(RectRun, SettersActOnlyWhileIdleAndInRange) {
    t_rectangular_optimizer engine;
    set_rect_piece_count(engine, 2);
    set_rect_piece(engine, 2, 10, 10, 1, 255, 0);
    set_rect_piece(engine, 1, 30, 20, 1, 3, 7);
    EXPECT_EQ(engine.pieces[1].length, 30);
    EXPECT_EQ(engine.pieces[1].grain, 3);
    EXPECT_EQ(engine.pieces[1].id, 7);
    EXPECT_EQ(engine.pieces[1].index, 1);
    // While the flag is 0 the engine counts as running and the setters do nothing: piece 0 keeps
    // length 0 and the sheet count stays 0. This protects the lists that a run is reading.
    engine.idle.store(0);
    set_rect_piece(engine, 0, 99, 99, 1, 255, 0);
    set_rect_sheet_count(engine, 4);
    engine.idle.store(1);
    EXPECT_EQ(engine.pieces[0].length, 0);
    EXPECT_EQ(engine.sheet_count(), 0);
    set_rect_piece_count(engine, 0);
    EXPECT_EQ(engine.piece_count(), 0);
    // No pieces: the run returns at once, idle, without calling a hook.
    int calls = 0;
    optimize_rectangular(engine, {}, {[](void* n) { ++*static_cast<int*>(n); }, &calls});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(engine.is_idle());
}

// Having no strategy is not an error: the results are still reported, exactly once, with no
// layouts and nothing placed.
TEST(RectRun, NoStrategyLaysOutNothing) {
    t_rectangular_optimizer engine;
    engine.strategies = {};
    rect_test::load(engine, {{100, 100, 3}}, 1000, 1000, 1);
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    EXPECT_EQ(captured.calls, 1);
    EXPECT_EQ(captured.placed, 0);
    EXPECT_TRUE(captured.layouts.empty());
}

// The second cut along x is given as 300 - 100 = 200, its distance from the cut before it, with no
// allowance for the thickness of 4. The cut along y has no predecessor in its direction and keeps
// its full 200.
TEST(RectRun, CutSequenceMeasuresFromThePreviousCutOfItsDirection) {
    t_rect_layout layout;
    layout.cuts = {{0, 100, 1000, 100, 4, 1, 0, 0}, {0, 300, 1000, 300, 4, 1, 0, 0}, {200, 0, 200, 100, 4, 2, 0, 0}};
    build_cut_sequence(layout);
    EXPECT_EQ(layout.cut_order[0].y1, 100);
    EXPECT_EQ(layout.cut_order[1].y1, 200);
    EXPECT_EQ(layout.cut_order[2].x1, 200);
}

TEST(RectRun, GrainDecidesTheTurnOfAPieceList) {
    // Piece grain 1 on a sheet of grain 2 goes on turned even when it may not turn.
    t_rectangular_optimizer engine;
    scripted(engine);
    set_rect_piece_count(engine, 1);
    // Length 300, width 100, not allowed to turn, grain 1.
    set_rect_piece(engine, 0, 300, 100, 0, 1, 0);
    set_rect_sheet_count(engine, 1);
    set_rect_sheet(engine, 0, 1000, 500, 0, 0, 0, 0, 2, 0.0);
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    ASSERT_EQ(captured.layouts.size(), 1u);
    EXPECT_EQ(captured.layouts[0].pieces[0].rotated, 1);
    // The turned piece is 100 along x and 300 along y. The scripted strategy never turns anything,
    // so the swap was made before the piece reached it.
    EXPECT_EQ(captured.layouts[0].pieces[0].y2, 300);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
}

// ---- stopping ----

struct t_stop_at {
    t_rectangular_optimizer* engine = nullptr;
    // Atomic because the thread that stops the run reads it while the run counts it up.
    std::atomic<int> reports{0};
    int stop_at = 3;
};

// Storing 1 in the engine's idle flag is the whole stop request. The comparison is for equality,
// so the flag is set at one report only, and a negative stop_at never matches.
void stop_at_report(void* user_data) {
    auto& s = *static_cast<t_stop_at*>(user_data);
    if (++s.reports == s.stop_at) s.engine->idle.store(1);
}

// 210 pieces with a total area of 5289100. A sheet of 1000 x 600 has 600000, so at least nine
// sheets are needed and the run is still busy when the stop comes.
std::vector<t_piece_spec> busy_instance() {
    return {{310, 170, 40}, {260, 190, 35}, {120, 90, 60}, {400, 55, 25}, {77, 66, 50}};
}

// Uses the engine's own strategies, not the scripted one. Exactly three reports and one sequence
// show that nothing more starts after the stop, and the partial result is still delivered once.
TEST(RectStop, AStopAtTheThirdReportEndsTheRunWithAValidPartialBest) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, busy_instance(), 1000, 600, 200);
    engine.parameters.level = 50;
    t_stop_at stop;
    stop.engine = &engine;
    rect_test::t_captured captured;
    rect_test::run(engine, captured, {stop_at_report, &stop});
    EXPECT_EQ(captured.calls, 1);
    EXPECT_EQ(stop.reports.load(), 3);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
    EXPECT_EQ(engine.sequence_runs, 1);
    EXPECT_TRUE(engine.is_idle());
}

TEST(RectStop, AStopFromAnotherThreadEndsTheRun) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, busy_instance(), 1000, 600, 200);
    engine.parameters.level = 200;
    t_stop_at stop;
    stop.engine = &engine;
    stop.stop_at = -1;  // the progress hook only counts
    rect_test::t_captured captured;
    std::thread runner([&] { rect_test::run(engine, captured, {stop_at_report, &stop}); });
    while (stop.reports.load() < 2) std::this_thread::yield();
    // The two reports awaited above prove that the run has begun, so this store cannot come before
    // it.
    engine.idle.store(1);
    // The captured results are ordinary data written by the other thread, so they may be read only
    // after the join.
    runner.join();
    EXPECT_EQ(captured.calls, 1);
    EXPECT_TRUE(captured.report.valid());
}

}  // namespace
