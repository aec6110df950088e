// The widths the grids' column check boxes hide and give back, and the column the cursor
// goes to when columns are hidden.
#include <gtest/gtest.h>

#include "windows/grids/rows/column_widths.h"

TEST(hidden_column_widths, a_column_comes_back_at_the_width_it_had)
{
    t_hidden_column_widths hidden;
    hidden.hide(1, 91);
    hidden.hide(2, 77);
    EXPECT_TRUE(hidden.is_hidden(1));
    EXPECT_EQ(hidden.show(2), 77);
    EXPECT_EQ(hidden.show(1), 91);
    EXPECT_FALSE(hidden.is_hidden(1));
}

TEST(hidden_column_widths, hiding_twice_keeps_the_first_width)
{
    t_hidden_column_widths hidden;
    hidden.hide(4, 120);
    hidden.hide(4, 0);  // the grid already shows it at width 0
    EXPECT_EQ(hidden.show(4), 120);
}

TEST(hidden_column_widths, unknown_or_narrow_widths_come_back_at_the_minimum)
{
    t_hidden_column_widths hidden;
    EXPECT_EQ(hidden.show(3), k_minimum_column_width) << "hidden before the record knew it";
    hidden.hide(5, 0);
    EXPECT_EQ(hidden.show(5), k_minimum_column_width) << "a stored 0";
    hidden.hide(6, k_minimum_column_width - 5);
    EXPECT_EQ(hidden.show(6), k_minimum_column_width);
    EXPECT_EQ(shown_column_width(k_minimum_column_width + 1), k_minimum_column_width + 1);
}

TEST(first_shown_column, skips_hidden_columns)
{
    // Shape and Length/Width hidden: the cursor goes to Quantity.
    EXPECT_EQ(first_shown_column({0, 0, 0, 65, 65}), 3);
    EXPECT_EQ(first_shown_column({65, 0}), 0);
    EXPECT_EQ(first_shown_column({0, 0}), -1);
    EXPECT_EQ(first_shown_column({}), -1);
}
