// The linear engine's object and interface (the cutting heuristics are not built in yet).
#include <gtest/gtest.h>

#include "engines/linear/linear_optimizer.h"

namespace {

// These tests set the engine's public fields directly and watch what its functions then accept. A
// state of 1 means idle and 0 means busy; calls made while busy change no bar records and yield
// zero positions. Hooks are a function and a data pointer, so a counter can be passed in to see
// how often a run reports.
void count_call(void* counter) { ++*static_cast<int*>(counter); }

TEST(LinearOptimizer, ANewEngineIsIdleWithItsDefaultSettings) {
    t_linear_optimizer engine;
    EXPECT_TRUE(engine.is_idle());
    EXPECT_EQ(engine.inner_stop.load(), 0);
    EXPECT_EQ(engine.version, "3.10.0.0");
    EXPECT_EQ(engine.settings.optimization_level, 1);
    EXPECT_EQ(engine.settings.ox_rotation_allowed, 1);
    EXPECT_EQ(engine.settings.oz_rotation_allowed, 1);
    EXPECT_EQ(engine.pattern_cursor, -1);
}

// The call made while busy is ignored without an error, so the count stays at 3. New records start
// with price 1 and length 0.
TEST(LinearOptimizer, BarRecordsAreWrittenOnlyWhileIdle) {
    t_linear_optimizer engine;
    set_bar_count(engine, 3);
    ASSERT_EQ(engine.bar_count, 3);
    EXPECT_EQ(engine.bars[1].price, 1.0);
    EXPECT_EQ(engine.bars[1].length, 0);
    engine.state.store(0);
    set_bar_count(engine, 0);
    EXPECT_EQ(engine.bar_count, 3);
    engine.state.store(1);
    set_bar_count(engine, 0);
    EXPECT_EQ(engine.bar_count, 0);
    EXPECT_TRUE(engine.bars.empty());
}

// The stop set beforehand must be cleared by the run itself. With no pieces or bars the results
// hook is still called once, and pattern 0 does not exist.
TEST(LinearOptimizer, ARunReportsOnceAndEndsIdle) {
    t_linear_optimizer engine;
    int results_calls = 0;
    engine.results_hook = {count_call, &results_calls};
    engine.inner_stop.store(1);
    optimize_linear(engine);
    EXPECT_EQ(results_calls, 1);
    EXPECT_TRUE(engine.is_idle());
    EXPECT_EQ(engine.inner_stop.load(), 0);  // a run starts without a stop
    EXPECT_EQ(engine.pattern_count, 0);
    EXPECT_EQ(get_linear_pattern(engine, 0), nullptr);
}

// Pattern 0 is built by hand with two pieces. The cases are a pattern past the end, a negative
// one, a piece past the end, and a valid pair while the engine is busy. Starting from 5 and 6
// proves that both outputs are written.
TEST(LinearOptimizer, PiecePositionsAreZeroUnlessThePieceExists) {
    t_linear_optimizer engine;
    engine.patterns.resize(1);
    engine.patterns[0].pieces.resize(2);
    engine.pattern_count = 1;
    const struct {
        int32_t pattern;
        int32_t piece;
        bool idle;
    } cases[] = {{1, 0, true}, {-1, 0, true}, {0, 2, true}, {0, 0, false}};
    for (const auto& c : cases) {
        engine.state.store(c.idle ? 1 : 0);
        double start = 5.0;
        double second = 6.0;
        get_piece_position(engine, c.pattern, c.piece, start, second);
        EXPECT_EQ(start, 0.0);
        EXPECT_EQ(second, 0.0);
    }
    engine.state.store(1);
    double start = 0.0;
    double second = 0.0;
    get_piece_position(engine, 0, 1, start, second);
    EXPECT_EQ(engine.pattern_cursor, 0);
    clear_linear_optimizer(engine);
    EXPECT_EQ(engine.pattern_count, 0);
    EXPECT_EQ(engine.pattern_cursor, -1);
}

}  // namespace
