// The rectangular engine's object and interface (the layout strategies are not built in yet).
#include <gtest/gtest.h>

#include "engines/rectangular/rectangular_optimizer.h"

namespace {

// The user data is the address of an int in the test, so that int must outlive the runs that may
// call the hook.
void count_call(void* counter) { ++*static_cast<int*>(counter); }

TEST(RectangularOptimizer, ANewEngineIsIdleWithItsDefaultSettings) {
    t_rectangular_optimizer engine;
    EXPECT_TRUE(engine.is_idle());
    EXPECT_EQ(engine.settings.cutter_thickness, 0);
    EXPECT_EQ(engine.settings.optimization_level, 100);
    EXPECT_EQ(engine.settings.minimal_break_width, -1);
    EXPECT_EQ(engine.settings.minimal_break_length, -1);
    EXPECT_EQ(engine.piece_count, 0);
    EXPECT_EQ(engine.sheet_count, 0);
    EXPECT_FALSE(engine.progress_hook.is_set());
    EXPECT_FALSE(engine.results_hook.is_set());
    EXPECT_EQ(get_rect_layout(engine, 0), nullptr);
}

TEST(RectangularOptimizer, InputWritesNeedAnIdleEngineAndAnIndexInRange) {
    t_rectangular_optimizer engine;
    // Three pieces take the indexes 0 to 2, so the checks read the last record before anything is
    // written to it: 255 is the start value of both fields.
    set_rect_piece_count(engine, 3);
    EXPECT_EQ(engine.piece_count, 3);
    EXPECT_EQ(engine.pieces[2].allow_rotation, 255);
    EXPECT_EQ(engine.pieces[2].grain, 255);
    set_rect_sheet_count(engine, 2);
    // The values after the two 7s differ from each other, so two arguments stored in each other's
    // field would show.
    set_rect_sheet(engine, 1, 2790, 2060, 7, 7, 10, 12, 4, 3, 1, 99.5);
    const t_rect_input_sheet& sheet = engine.sheets[1];
    EXPECT_EQ(sheet.length, 2790);
    EXPECT_EQ(sheet.width, 2060);
    EXPECT_EQ(sheet.bottom_trim, 10);
    EXPECT_EQ(sheet.right_trim, 12);
    EXPECT_EQ(sheet.row_index, 4);
    EXPECT_EQ(sheet.priority, 3);
    EXPECT_EQ(sheet.grain, 1);
    EXPECT_EQ(sheet.price, 99.5);
    EXPECT_EQ(sheet.copy_number, 1);
    EXPECT_EQ(sheet.reserved_1, 0);

    // Out of range: nothing changes.
    set_rect_sheet(engine, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0.0);
    set_rect_sheet(engine, -1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0.0);
    EXPECT_EQ(engine.sheets[0].length, 0);
    // Busy: every write is dropped.
    engine.state.store(0);
    // State 0 marks the engine busy and 1 idle; storing it by hand tests the guard without a run
    // on another thread.
    set_rect_sheet(engine, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0.0);
    set_rect_piece_count(engine, 0);
    set_rect_sheet_count(engine, 0);
    EXPECT_EQ(engine.sheets[0].length, 0);
    EXPECT_EQ(engine.piece_count, 3);
    EXPECT_EQ(engine.sheet_count, 2);
    engine.state.store(1);
    // The engine has to be idle again first, or this call would be dropped and the count stay 3. A
    // negative count is taken as zero and empties the list.
    set_rect_piece_count(engine, -4);
    EXPECT_EQ(engine.piece_count, 0);
    EXPECT_TRUE(engine.pieces.empty());
    clear_rectangular_input(engine);
    EXPECT_EQ(engine.sheet_count, 0);
    EXPECT_TRUE(engine.sheets.empty());
}

TEST(RectangularOptimizer, ARunEndsIdleAndReportsOnce) {
    t_rectangular_optimizer engine;
    int progress_calls = 0;
    int results_calls = 0;
    const t_engine_callback progress{count_call, &progress_calls};
    const t_engine_callback results{count_call, &results_calls};
    // Without input the run does nothing, and the engine stays usable.
    optimize_rectangular(engine, progress, results);
    EXPECT_EQ(results_calls, 0);
    EXPECT_TRUE(engine.is_idle());
    // The progress hook is stored even when the run stops for want of input.
    EXPECT_EQ(engine.progress_hook.user_data, &progress_calls);

    // Counts alone are enough input for a run: the sizes are never set, no layout comes out, and
    // the results hook is still called once.
    set_rect_piece_count(engine, 2);
    set_rect_sheet_count(engine, 1);
    optimize_rectangular(engine, progress, results);
    EXPECT_EQ(results_calls, 1);
    EXPECT_TRUE(engine.is_idle());
    EXPECT_EQ(engine.layout_count, 0);
    EXPECT_EQ(engine.placed_count, 0);
    EXPECT_EQ(get_rect_layout(engine, 0), nullptr);
}

TEST(RectangularOptimizer, LayoutsAreReadThroughTheCursorOnlyWhileIdle) {
    t_rectangular_optimizer engine;
    // No run fills the layouts here, so layout_count, a field of its own, has to be set to match.
    engine.layouts.resize(3);
    engine.layouts[2].sheet_kind = 7;
    engine.layout_count = 3;
    const t_rect_layout* layout = get_rect_layout(engine, 2);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->sheet_kind, 7);
    EXPECT_EQ(engine.layout_cursor, 2);
    EXPECT_EQ(engine.layout_cursor_node, layout);
    EXPECT_EQ(get_rect_layout(engine, 3), nullptr);
    engine.state.store(0);
    // Index 0 is valid, so the null comes from the busy state alone.
    EXPECT_EQ(get_rect_layout(engine, 0), nullptr);
    engine.state.store(1);
    engine.reset_layout_cursor();
    EXPECT_EQ(engine.layout_cursor, -1);
    EXPECT_EQ(engine.layout_cursor_node, nullptr);
}

}  // namespace
