// The manager object, its run result record and its engine hooks.
#include <gtest/gtest.h>

#include <atomic>

#include "optimizer/engine_hooks.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/run_result.h"
#include "optimizer/true_shape_feeding.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;

// Pins down what the rest of the optimizer relies on in the manager: its starting state, the
// record that carries a run's outcome, and the links between the manager and its three engines.
// Each engine hook carries the manager's address, so progress and results find their way back
// through a plain pointer. A stop travels the other way: the relays read the manager's stopped
// flag and set the stop bytes of their engine. Several tests set idle and stop bytes by hand to
// imitate a run, without starting an engine.
TEST(RunResult, NewResultIsAllZeroAndCopiesCarryEveryField) {
    const t_run_result fresh;
    EXPECT_EQ(fresh.code, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fresh.indices[i], 0);
        EXPECT_EQ(fresh.values[i].numerator, 0);
        EXPECT_EQ(fresh.values[i].denominator, 1);
        EXPECT_EQ(fresh.values[i].whole, 0.0);
        EXPECT_EQ(fresh.reals[i], 0.0);
    }

    t_run_result filled;
    filled.code = 10;
    for (int i = 0; i < 5; ++i) {
        filled.indices[i] = -i - 1;
        // Each slot gets its own content, from 0 1/2 up to 4 1/6, so a copy that mixes up or skips
        // slots does not compare equal.
        filled.values[i] = fraction(i, 1, 2 + i);
        filled.reals[i] = 0.5 * i;
    }
    EXPECT_EQ(copy_run_result(filled), filled);
    t_run_result target;
    assign_run_result(target, filled);
    EXPECT_EQ(target, filled);
    // Assigning a result to itself must leave it whole.
    assign_run_result(target, target);
    EXPECT_EQ(target, filled);
    // The copy keeps the fraction's form, not only its value.
    t_run_result other = filled;
    // values[4] is 4 1/6. Its replacement is a plain decimal made from the same amount, and
    // equality must still tell them apart.
    other.values[4] = d(filled.values[4].to_double());
    EXPECT_FALSE(other == filled);
}

TEST(OptimizationManager, FreshManagerIsIdleAndEmpty) {
    t_optimization_manager m;
    // Idle is stopped == 1, not 0; a run clears the flag while it is active.
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_TRUE(m.is_stopped());
    EXPECT_EQ(m.first_decimal_index, -100);
    EXPECT_EQ(m.first_fraction_index, -100);
    EXPECT_EQ(m.rectangular_scale, 1.0);
    EXPECT_EQ(m.linear_scale, 1.0);
    EXPECT_EQ(m.rectangular_digits, 0);
    EXPECT_EQ(m.linear_digits, 0);
    EXPECT_EQ(m.version, "2023.01.03.0");
    EXPECT_EQ(m.parts.count(), 0);
    EXPECT_EQ(m.parts.unchanged, 1);
    EXPECT_EQ(m.stock.count(), 0);
    EXPECT_EQ(m.stock.unchanged, 1);
    EXPECT_TRUE(m.rectangular_results.empty());
    EXPECT_TRUE(m.linear_results.empty());
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_EQ(m.used_stock_true_shape.unchanged, 1);
    EXPECT_EQ(m.used_parts_true_shape.unchanged, 1);
    EXPECT_EQ(m.last_run_result, t_run_result{});
    EXPECT_FALSE(m.parts_backup);
    EXPECT_FALSE(m.stock_backup);
    EXPECT_EQ(m.true_shape_seconds, 0.0);
    EXPECT_EQ(m.technical_parameters.true_shape.num_threads, 4);

    ASSERT_TRUE(m.true_shape_engine);
    ASSERT_TRUE(m.rectangular_engine);
    ASSERT_TRUE(m.linear_engine);
    EXPECT_TRUE(m.true_shape_engine->is_idle());
    EXPECT_EQ(m.rectangular_engine->version, "4.7.7.0");
    EXPECT_EQ(m.rectangular_engine->cursor_index, -1);
    EXPECT_EQ(m.rectangular_engine->cursor_node, nullptr);
    EXPECT_EQ(m.linear_engine->version, "3.10.0.0");
}

TEST(OptimizationManager, EveryEngineHookCallsBackIntoThisManager) {
    t_optimization_manager m;
    const t_true_shape_optimizer& ts = *m.true_shape_engine;
    const t_rectangular_optimizer& rect = *m.rectangular_engine;
    const t_linear_optimizer& linear = *m.linear_engine;
    // Pairs each hook with the function it must hold. The two linear progress hooks share one
    // relay, while the true-shape engine has two separate ones.
    const struct {
        const char* name;
        const t_engine_callback& hook;
        void (*function)(void*);
    } hooks[] = {
        {"true-shape progress hook", ts.progress_hook, relay_true_shape_progress},
        {"true-shape progress function", ts.progress_function, relay_progress},
        {"true-shape results", ts.results_hook, on_true_shape_results},
        {"true-shape single sheet", ts.single_sheet_hook, on_true_shape_single_sheet},
        {"true-shape prepared", ts.prepared_hook, do_nothing},
        {"rectangular progress", rect.progress_hook, relay_rectangular_progress},
        {"rectangular results", rect.results_hook, on_rectangular_results},
        {"linear bar progress", linear.hook_1, relay_linear_progress},
        {"linear results", linear.hook_2, on_linear_results},
        {"linear heuristic progress", linear.hook_3, relay_linear_progress},
        {"linear unused", linear.hook_4, do_nothing},
    };
    for (const auto& h : hooks) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(h.hook.function, h.function);
        // A hook function receives nothing but this pointer, so it must be the address of this
        // very manager; another one would send progress and results to the wrong object.
        EXPECT_EQ(h.hook.user_data, &m);
    }
}

// The relays pass a stop on into their engine, each in its own order relative to the
// progress report.
TEST(OptimizationManager, ProgressRelaysPassTheStopIntoTheirEngine) {
    t_optimization_manager m;
    std::atomic<int> reports{0};
    // Snapshot of the engines' stop bytes at the moment of the report.
    uint8_t rect_state_at_report = 255;
    // 255 is neither of the two flag values, so a snapshot that was never taken cannot pass for a
    // reading.
    uint8_t linear_state_at_report = 255;
    uint8_t nesting_stop_at_report = 255;
    // Every report samples all three engines, but only the sample of the engine whose relay is
    // being called is checked afterwards.
    m.progress_callback = [&] {
        ++reports;
        rect_state_at_report = m.rectangular_engine->idle.load();
        linear_state_at_report = m.linear_engine->stop_requested.load();
        nesting_stop_at_report = m.true_shape_engine->solver.stop_requested.load();
    };
    // Engines as they are during a run.
    m.rectangular_engine->idle.store(0);
    m.linear_engine->idle.store(0);
    m.linear_engine->stop_requested.store(0);
    m.true_shape_engine->solver.stop_requested.store(0);
    m.true_shape_engine->solver.idle.store(0);

    // While the run goes on, a relay only reports.
    m.stopped.store(0);
    relay_rectangular_progress(&m);
    relay_linear_progress(&m);
    relay_progress(&m);
    relay_true_shape_progress(&m);
    // Four relays, one report each; the checks below make sure that none of them touched a stop
    // byte.
    EXPECT_EQ(reports.load(), 4);
    EXPECT_EQ(m.rectangular_engine->idle.load(), 0);
    EXPECT_EQ(m.linear_engine->idle.load(), 0);
    EXPECT_EQ(m.linear_engine->stop_requested.load(), 0);
    EXPECT_EQ(m.true_shape_engine->solver.stop_requested.load(), 0);

    m.stopped.store(1);
    // Rectangular: the report first, then the stop.
    relay_rectangular_progress(&m);
    // The snapshot still shows 0 while the engine reads 1 after the call, which proves that the
    // report came before the stop. This engine is stopped through its idle byte.
    EXPECT_EQ(rect_state_at_report, 0);
    EXPECT_EQ(m.rectangular_engine->idle.load(), 1);
    // Linear: both stop bytes first, then the report.
    relay_linear_progress(&m);
    EXPECT_EQ(linear_state_at_report, 1);
    EXPECT_EQ(m.linear_engine->idle.load(), 1);
    // True shape: the stop first, then the report; both relays alike.
    relay_progress(&m);
    EXPECT_EQ(nesting_stop_at_report, 1);
    // Cleared so that the second relay has to set the byte itself and cannot pass on what the
    // first one left behind.
    m.true_shape_engine->solver.stop_requested.store(0);
    relay_true_shape_progress(&m);
    EXPECT_EQ(nesting_stop_at_report, 1);
    EXPECT_EQ(reports.load(), 8);

    // Without a callback the relays still pass the stop on.
    m.progress_callback = nullptr;
    m.true_shape_engine->solver.stop_requested.store(0);
    relay_progress(&m);
    EXPECT_EQ(m.true_shape_engine->solver.stop_requested.load(), 1);
    // The relays have already set the other two engines back to idle. The solver only got a stop
    // request, so its idle byte, cleared above, is restored by hand.
    m.true_shape_engine->solver.idle.store(1);
}

TEST(OptimizationManager, ResultHooksTakeTheirEnginesCounts) {
    t_optimization_manager m;
    // The placed count comes straight from this engine field, so it is 5 even though there is no
    // pattern to go with it.
    m.linear_engine->pieces_cut = 5;
    on_rectangular_results(&m);
    on_linear_results(&m);
    // An idle rectangular engine without a solution gives no sheets.
    EXPECT_EQ(m.rectangular_layout_count, 0);
    EXPECT_EQ(m.rectangular_placed_count, 0);
    EXPECT_EQ(m.linear_pattern_count, 0);
    EXPECT_EQ(m.linear_placed_count, 5);
    // A hook called while its engine still runs finds nothing.
    m.rectangular_engine->idle.store(0);
    // pieces_cut is still 5, so the 0 expected below shows that the hook resets the earlier count
    // when the engine is not idle, and does not leave the old one standing.
    m.linear_engine->idle.store(0);
    on_rectangular_results(&m);
    on_linear_results(&m);
    EXPECT_EQ(m.rectangular_placed_count, 0);
    EXPECT_EQ(m.linear_placed_count, 0);
    m.rectangular_engine->idle.store(1);
    m.linear_engine->idle.store(1);
}
