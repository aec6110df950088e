/*
 * Checks how a stock row is classed as a bar, a rectangular sheet or neither, which rows count as
 * shaped sheets of a material, what row equality ignores, and how list operations change the order
 * and the unchanged flag. The parameterized suites build or alter a row through the function in a
 * named case and compare the outcome with the flags stored beside it. The list tests edit one list
 * step by step, so an expectation depends on the edits above it.
 */
#include "project/stock_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "project_test_support.h"

namespace {

using namespace project_test;

// Fields not set here keep their constructor values, and the equality cases lean on that: setting
// use_it or grain to 0, kind to 1 or priority to 2 must be a real change from the default row.
t_stock_row sheet(double length, double width)
{
    t_stock_row row;
    row.length = d(length);
    row.width = d(width);
    row.material = w("MDF");
    row.label = w("Board");
    return row;
}

// The row is made by a function, so it is built while the test runs and not when the table is
// registered. Both flags may be false, as for a negative width, but no case expects both to be
// true.
struct t_stock_routing_case {
    const char* name;
    std::function<t_stock_row()> make;
    bool bar;
    bool rectangular_sheet;
};

class stock_routing : public ::testing::TestWithParam<t_stock_routing_case> {};

TEST_P(stock_routing, tells_bars_plain_sheets_and_shaped_sheets_apart)
{
    const t_stock_routing_case& c = GetParam();
    const t_stock_row row = c.make();
    EXPECT_EQ(row.is_bar(), c.bar) << "is_bar";
    EXPECT_EQ(row.is_rectangular_sheet(), c.rectangular_sheet) << "is_rectangular_sheet";
}

// The material stays at its default, so the list test assigns one to each row it wants found by
// material.
t_stock_row shaped_sheet(const t_part_shape& shape)
{
    t_stock_row row;  // sizes 0: the outline decides
    row.shape = shape;
    return row;
}

INSTANTIATE_TEST_SUITE_P(
    cases, stock_routing,
    ::testing::Values(
        t_stock_routing_case{"plain_sheet", [] { return sheet(2800, 2070); }, false, true},
        t_stock_routing_case{"kind_one_is_a_bar_whatever_its_sizes",
                             [] {
                                 // The sizes are those of plain_sheet, so kind alone accounts for
                                 // the different answer.
                                 t_stock_row r = sheet(2800, 2070);
                                 r.kind = 1;
                                 return r;
                             },
                             true, false},
        t_stock_routing_case{"zero_width_is_a_bar", [] { return sheet(2000, 0); }, true, false},
        t_stock_routing_case{"zero_length_is_a_bar", [] { return sheet(0, 60); }, true, false},
        // Exactly non-zero but below the size tolerance: neither a bar nor a usable sheet.
        t_stock_routing_case{"tiny_width", [] { return sheet(2000, 1e-9); }, false, false},
        t_stock_routing_case{"negative_width", [] { return sheet(2000, -5); }, false, false},
        t_stock_routing_case{"rectangle_outline", [] { return shaped_sheet(polygon_part(rectangle(0, 0, 100, 50))); },
                             false, true},
        t_stock_routing_case{"rectangle_outline_with_zero_sizes_is_no_bar",
                             [] { return shaped_sheet(polygon_part(rectangle(0, 0, 100, 50))); }, false, true},
        t_stock_routing_case{"circle_outline", [] { return shaped_sheet(circle_part(0, 0, 50)); }, false, false},
        t_stock_routing_case{"l_outline",
                             [] {
                                 // An L with the same 100 by 50 bounding box as the rectangle
                                 // cases; a check of the box alone would take it for a rectangle.
                                 return shaped_sheet(polygon_part(
                                     make_polygon({{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 50}, {0, 50}})));
                             },
                             false, false}),
    [](const ::testing::TestParamInfo<t_stock_routing_case>& info) { return std::string(info.param.name); });

TEST(stock_list_shaped_sheet, only_usable_rows_of_the_material_with_a_true_shape)
{
    t_stock_list list;
    EXPECT_FALSE(list.has_shaped_sheet(w("MDF")));
    list.items.push_back(sheet(2800, 2070));
    list.items.push_back(shaped_sheet(polygon_part(rectangle(0, 0, 100, 50))));
    // Without the material this row would be passed over for the wrong reason, and its rectangular
    // outline would go untested.
    list.items.back().material = w("MDF");
    EXPECT_FALSE(list.has_shaped_sheet(w("MDF"))) << "plain and rectangular-outline sheets need no nesting";

    t_stock_row round = shaped_sheet(circle_part(0, 0, 50));
    round.material = w("MDF");
    round.use_it = 0;
    // The list holds a copy, so the steps below edit items.back(); changing round would have no
    // effect on the list.
    list.items.push_back(round);
    EXPECT_FALSE(list.has_shaped_sheet(w("MDF"))) << "rows not in use never count";
    list.items.back().use_it = 1;
    EXPECT_TRUE(list.has_shaped_sheet(w("MDF")));
    EXPECT_FALSE(list.has_shaped_sheet(w("Glass")));
    list.items.back().kind = 1;
    EXPECT_FALSE(list.has_shaped_sheet(w("MDF"))) << "a bar is never a shaped sheet";
}

struct t_stock_equality_case {
    const char* name;
    std::function<void(t_stock_row&)> change;
    bool equal;
};

class stock_row_equality : public ::testing::TestWithParam<t_stock_equality_case> {};

TEST_P(stock_row_equality, compares_kind_but_not_quantity_or_identity)
{
    const t_stock_equality_case& c = GetParam();
    // Both rows start out the same, so the single change made to b decides the result. Asking in
    // both directions catches a comparison that depends on which row is the caller.
    t_stock_row a = sheet(2800, 2070);
    // The base for the price cases: 12.5000001 is 1e-7 away and still equal, 13 is 0.5 away and is
    // not.
    a.price = 12.5;
    a.trim_left = d(10);
    t_stock_row b = a;
    c.change(b);
    EXPECT_EQ(a.equals(b), c.equal);
    EXPECT_EQ(b.equals(a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    cases, stock_row_equality,
    ::testing::Values(
        t_stock_equality_case{"identical", [](t_stock_row&) {}, true},
        t_stock_equality_case{"other_quantity", [](t_stock_row& r) { r.quantity = 7; }, true},
        t_stock_equality_case{"other_id", [](t_stock_row& r) { r.id = 3; }, true},
        t_stock_equality_case{"other_row_index", [](t_stock_row& r) { r.row_index = 3; }, true},
        t_stock_equality_case{"other_kind", [](t_stock_row& r) { r.kind = 1; }, false},
        t_stock_equality_case{"price_within_tolerance", [](t_stock_row& r) { r.price = 12.5000001; }, true},
        t_stock_equality_case{"other_price", [](t_stock_row& r) { r.price = 13; }, false},
        t_stock_equality_case{"other_trim", [](t_stock_row& r) { r.trim_bottom = d(1); }, false},
        t_stock_equality_case{"other_priority", [](t_stock_row& r) { r.priority = 2; }, false},
        t_stock_equality_case{"other_grain", [](t_stock_row& r) { r.grain = 0; }, false},
        t_stock_equality_case{"not_in_use", [](t_stock_row& r) { r.use_it = 0; }, false},
        t_stock_equality_case{"other_label", [](t_stock_row& r) { r.label = w("X"); }, false},
        t_stock_equality_case{"other_material", [](t_stock_row& r) { r.material = w("X"); }, false},
        t_stock_equality_case{"other_length", [](t_stock_row& r) { r.length = d(2801); }, false},
        t_stock_equality_case{"with_shape", [](t_stock_row& r) { r.shape = circle_part(0, 0, 1); }, false}),
    [](const ::testing::TestParamInfo<t_stock_equality_case>& info) { return std::string(info.param.name); });

TEST(stock_list_lifecycle, append_joins_in_order_and_marks_the_list_changed)
{
    t_stock_list list;
    for (int i = 0; i < 3; ++i)
        list.items.push_back(sheet(1000 + i, 500));
    // Set by hand, so the append of an empty list shows that the flag drops to 0 even when no row
    // is added.
    list.unchanged = 1;
    const t_stock_list empty;
    list.append(empty);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.unchanged, 0);

    t_stock_list more;
    more.items.push_back(sheet(7, 7));
    list.append(more);
    ASSERT_EQ(list.count(), 4);
    EXPECT_DOUBLE_EQ(list.items[0].length.to_double(), 1000);
    EXPECT_DOUBLE_EQ(list.items[3].length.to_double(), 7);
    EXPECT_EQ(more.count(), 1) << "the other list is not changed";

    // The list is source and target at once, so the append must not follow its own growth: 4 rows
    // become 8, and index 7 is the copy of index 3, with length 7.
    list.append(list);
    EXPECT_EQ(list.count(), 8);
    EXPECT_DOUBLE_EQ(list.items[7].length.to_double(), 7);
}

TEST(stock_list_lifecycle, clear_and_assign)
{
    t_stock_list list;
    // Clearing a list that is already empty is no change, so the flag stays 1; the clear at the
    // end removes a row and sets it to 0.
    list.clear();
    EXPECT_EQ(list.unchanged, 1);
    list.items.push_back(sheet(1, 1));
    // Self-assignment must not empty the list before copying from it: the copy made next still
    // finds one row.
    list.assign(list);
    EXPECT_EQ(list.unchanged, 1);
    t_stock_list copy;
    copy.assign(list);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(copy.unchanged, 0);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.unchanged, 0);
}

}  // namespace
