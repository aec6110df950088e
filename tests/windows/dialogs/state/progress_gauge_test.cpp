// The progress gauge's steps.
#include <gtest/gtest.h>

#include "windows/dialogs/state/progress_gauge.h"

namespace {

TEST(progress_gauge, moves_only_after_progress_and_wraps_after_100)
{
    int tick = 0;
    bool arrived = false;
    int shown = -1;
    EXPECT_FALSE(progress_gauge_tick(tick, arrived, shown)) << "no progress, no step";
    EXPECT_EQ(shown, -1);
    EXPECT_EQ(tick, 0);
    for (int expected = 0; expected <= 100; ++expected) {
        arrived = true;
        ASSERT_TRUE(progress_gauge_tick(tick, arrived, shown));
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(arrived);
        // A second tick without new progress leaves the gauge where it is.
        EXPECT_FALSE(progress_gauge_tick(tick, arrived, shown));
        EXPECT_EQ(shown, expected);
    }
    arrived = true;
    ASSERT_TRUE(progress_gauge_tick(tick, arrived, shown));
    EXPECT_EQ(shown, 0) << "100 wraps to 0";
}

}  // namespace
