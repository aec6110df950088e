// The ten column check boxes: the layout flag each keeps and the grid columns it governs.
#include <gtest/gtest.h>

#include <vector>

#include "windows/main/state/column_boxes.h"

namespace {

// Each case ties one box to a layout flag, the grid columns it governs and whether it belongs to
// the stock grid.
struct t_box_case {
    const char* name;
    t_column_box box;
    // A pointer to member names the flag without an object, so the test can reach the same flag in
    // two separate layouts.
    bool t_interface_layout::*flag;
    // Compared as a whole vector, so the order counts as well as the indices.
    std::vector<int> columns;  // in the default column settings
    bool stock;
};

class column_boxes : public testing::TestWithParam<t_box_case> {};

}  // namespace

TEST_P(column_boxes, keep_their_own_flag_and_govern_their_columns)
{
    const t_box_case& c = GetParam();
    t_column_settings columns;
    set_default_columns(columns);
    EXPECT_EQ(column_box_columns(columns, c.box), c.columns);
    EXPECT_EQ(is_stock_column_box(c.box), c.stock);

    // Exactly one flag of the layout is the box's.
    t_interface_layout layout;
    // Copied before anything is flipped, so the two layouts differ afterwards only by what the
    // flips below do.
    t_interface_layout before = layout;
    bool& flag = column_box_flag(layout, c.box);
    // Comparing addresses pins down the very flag; comparing values would also pass for another
    // flag that happens to hold the same value.
    EXPECT_EQ(&flag, &(layout.*c.flag));
    flag = !flag;
    // The same flip, made here through the case's own member pointer. The comparisons below then
    // hold only if the box's reference changed that flag and left the others alone.
    before.*c.flag = !(before.*c.flag);
    // The flags are listed by hand, so one added to the layout is checked only once it gets a line
    // here.
    EXPECT_EQ(layout.show_parts_shape_column, before.show_parts_shape_column);
    EXPECT_EQ(layout.show_parts_size_columns, before.show_parts_size_columns);
    EXPECT_EQ(layout.show_parts_customer_column, before.show_parts_customer_column);
    EXPECT_EQ(layout.show_parts_mirror_column, before.show_parts_mirror_column);
    EXPECT_EQ(layout.show_parts_color_column, before.show_parts_color_column);
    EXPECT_EQ(layout.show_parts_use_it_column, before.show_parts_use_it_column);
    EXPECT_EQ(layout.show_stock_shape_column, before.show_stock_shape_column);
    EXPECT_EQ(layout.show_stock_size_columns, before.show_stock_size_columns);
    EXPECT_EQ(layout.show_stock_priority_column, before.show_stock_priority_column);
    EXPECT_EQ(layout.show_stock_use_it_column, before.show_stock_use_it_column);
}

// Column indices count separately in each grid, which is why 0 stands for both shape boxes and 8
// for both parts_customer and stock_use_it.
INSTANTIATE_TEST_SUITE_P(
    cases, column_boxes,
    testing::Values(
        t_box_case{"parts_shape", t_column_box::parts_shape, &t_interface_layout::show_parts_shape_column, {0}, false},
        t_box_case{"parts_sizes", t_column_box::parts_sizes, &t_interface_layout::show_parts_size_columns, {1, 2},
                   false},
        t_box_case{"parts_customer", t_column_box::parts_customer, &t_interface_layout::show_parts_customer_column,
                   {8}, false},
        t_box_case{"parts_mirror", t_column_box::parts_mirror, &t_interface_layout::show_parts_mirror_column, {6},
                   false},
        t_box_case{"parts_color", t_column_box::parts_color, &t_interface_layout::show_parts_color_column, {9}, false},
        t_box_case{"parts_use_it", t_column_box::parts_use_it, &t_interface_layout::show_parts_use_it_column, {10},
                   false},
        t_box_case{"stock_shape", t_column_box::stock_shape, &t_interface_layout::show_stock_shape_column, {0}, true},
        t_box_case{"stock_sizes", t_column_box::stock_sizes, &t_interface_layout::show_stock_size_columns, {1, 2},
                   true},
        t_box_case{"stock_priority", t_column_box::stock_priority, &t_interface_layout::show_stock_priority_column,
                   {7}, true},
        t_box_case{"stock_use_it", t_column_box::stock_use_it, &t_interface_layout::show_stock_use_it_column, {8},
                   true}),
    [](const testing::TestParamInfo<t_box_case>& info) { return info.param.name; });

TEST(column_boxes_map, columns_the_settings_do_not_place_are_left_out)
{
    t_column_settings columns;
    set_default_columns(columns);
    // By default the sizes box governs {1, 2}. With the width unplaced only {1} remains, and
    // k_no_column itself must not appear in the result.
    columns.parts_columns.width = k_no_column;
    columns.stock_columns.priority = k_no_column;
    EXPECT_EQ(column_box_columns(columns, t_column_box::parts_sizes), std::vector<int>{1});
    // A box whose single column is unplaced yields an empty list.
    EXPECT_TRUE(column_box_columns(columns, t_column_box::stock_priority).empty());
}
