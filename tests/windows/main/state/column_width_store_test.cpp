// The column widths the close stores for the next start.
#include <gtest/gtest.h>

#include "settings/column_settings.h"
#include "windows/main/state/column_width_store.h"

TEST(column_width_store, stores_row_labels_and_columns_in_use_with_hidden_ones_as_zero)
{
    // Room for 16 entries while the count becomes 10, so entries 10 and 12 can hold markers that
    // show any write past the count.
    t_column_widths list(16);
    list.set_uniform(10, 35, 65);
    list.entries[10] = 66;  // beyond the count: means nothing, stays
    list.entries[12] = 77;
    // The row labels' 40 goes to entry 0 and grid column i to entry i + 1: column 8's 96 lands in
    // entry 9, and column 9's 97 would need entry 10.
    store_column_widths(list, 40, {80, 0, 90, 91, 92, 93, 94, 95, 96, 97, 98});
    EXPECT_EQ(list.count, 10) << "the count never changes";
    EXPECT_EQ(list.entries[0], 40);
    EXPECT_EQ(list.entries[1], 80);
    EXPECT_EQ(list.entries[2], 0) << "a hidden column";
    EXPECT_EQ(list.entries[9], 96) << "the last column in use";
    EXPECT_EQ(list.entries[10], 66) << "column 9 is not in use";
    EXPECT_EQ(list.entries[12], 77);
}

TEST(column_width_store, a_grid_with_fewer_columns_leaves_the_rest_and_an_unused_list_is_untouched)
{
    t_column_widths list(16);
    list.set_uniform(5, 35, 65);
    // Two columns fill entries 1 and 2; entry 3 is within the count of 5 but keeps its 65.
    store_column_widths(list, 30, {10, 20});
    EXPECT_EQ(list.entries[2], 20);
    EXPECT_EQ(list.entries[3], 65);

    t_column_widths unused(16);
    // With a count of 0 not even the row label width is written.
    store_column_widths(unused, 30, {10});
    EXPECT_EQ(unused.entries[0], 0);
    EXPECT_EQ(unused.count, 0);
}
