// Whole runs of the bar engine, judged by the independent checker.
#include <gtest/gtest.h>

#include "tests/engines/linear/linear_test_support.h"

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
