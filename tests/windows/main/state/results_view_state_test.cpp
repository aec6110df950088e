// The Accept button's look per accept state, the results-exist rule and the column plans the
// show handler applies to both grids.
#include <gtest/gtest.h>

#include <string>

#include "settings/column_settings.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/main/state/results_view_state.h"

namespace {

// Checks three pure decisions of the results view: how the Accept button looks for a state number,
// whether results exist, and which widths and visibility a grid's columns get. Each test feeds
// plain values in and compares the returned struct, so no window or grid is created. The button
// cases run from a table, while the column tests fill a layout and a column map and read the plan
// built from both.
struct t_accept_case {
    const char* name;
    int state;
    bool change;
    bool enabled;
    bool undo_icon;
    const char* text;  // English, or null when the button is left alone
};

class accept_button : public testing::TestWithParam<t_accept_case> {
protected:
    // The expected texts are English, so the language is set once before the first case of the
    // suite runs.
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_P(accept_button, shows_the_state)
{
    const t_accept_case& c = GetParam();
    const t_accept_button_look look = accept_button_look(c.state);
    EXPECT_EQ(look.change, c.change);
    // A state outside 0 to 2 leaves the button as it is, so the other fields are not compared; the
    // expected text is null there and must not reach the string comparison.
    if (!c.change)
        return;
    EXPECT_EQ(look.enabled, c.enabled);
    EXPECT_EQ(look.undo_icon, c.undo_icon);
    ASSERT_NE(look.text, nullptr);
    EXPECT_EQ(std::string(look.text), c.text);
}

INSTANTIATE_TEST_SUITE_P(states, accept_button,
                         testing::Values(t_accept_case{"nothing_to_accept", 0, true, false, false, "Accept"},
                                         t_accept_case{"can_apply", 1, true, true, false, "Accept"},
                                         t_accept_case{"applied", 2, true, true, true, "Undo Accept"},
                                         t_accept_case{"before_the_window", -1, false, false, false, nullptr},
                                         t_accept_case{"unknown", 3, false, false, false, nullptr}),
                         [](const testing::TestParamInfo<t_accept_case>& info) { return info.param.name; });

TEST(results_exist, counts_sheets_of_either_kind_only)
{
    EXPECT_FALSE(results_exist(0, 0));
    EXPECT_TRUE(results_exist(3, 0));
    EXPECT_TRUE(results_exist(0, 1));
}

// Gives the eight columns the distinct indices 0 to 7, which lets the tests index vectors of eight
// by column.
t_part_columns parts_map()
{
    t_part_columns c;
    c.use_it = 0;
    c.shape = 1;
    c.length = 2;
    c.width = 3;
    c.quantity = 4;
    c.color = 5;
    c.customer = 6;
    c.mirroring = 7;
    return c;
}

TEST(column_plan, raises_narrow_widths_and_maps_each_entry_to_its_column)
{
    t_interface_layout layout;
    layout.PartsColsWidth.count = 4;  // row labels and three columns
    // Entry 0 is the row label width, kept at 40 here. Of the next three, 0 and the value one
    // below the minimum are raised to the minimum and 80 stays; 99 lies past the count of 4 and is
    // dropped.
    layout.PartsColsWidth.entries = {40, 0, 80, k_minimum_column_width - 1, 99};
    layout.PartsColsWidth.entries.resize(23, 0);
    const t_grid_column_plan plan = parts_column_plan(layout, parts_map());
    ASSERT_TRUE(plan.has_widths);
    EXPECT_EQ(plan.row_label_width, 40);
    // Entry c + 1 is column c; the entry beyond the count is not applied.
    EXPECT_EQ(plan.widths, (std::vector<int>{k_minimum_column_width, 80, k_minimum_column_width}));
}

TEST(column_plan, no_width_list_in_use_applies_no_width)
{
    t_interface_layout layout;
    const t_grid_column_plan plan = stock_column_plan(layout, t_stock_columns{});
    EXPECT_FALSE(plan.has_widths);
    EXPECT_TRUE(plan.widths.empty());
    EXPECT_TRUE(plan.visibility.empty()) << "a map without columns shows and hides nothing";
}

TEST(column_plan, flags_show_and_hide_their_columns)
{
    t_interface_layout layout;
    layout.show_parts_shape_column = true;
    layout.show_parts_size_columns = true;
    layout.show_parts_use_it_column = false;
    layout.show_parts_color_column = false;
    layout.show_parts_customer_column = true;
    layout.show_parts_mirror_column = false;
    const t_grid_column_plan plan = parts_column_plan(layout, parts_map());
    std::vector<bool> shown(8, false);
    // Counts the entries per column, because a false in the other vector could mean either hidden
    // or never mentioned. Quantity, column 4, stays at 0, and the single size flag covers columns
    // 2 and 3.
    std::vector<int> seen(8, 0);
    for (const t_column_visibility& v : plan.visibility) {
        shown[static_cast<std::size_t>(v.column)] = v.shown;
        ++seen[static_cast<std::size_t>(v.column)];
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 0, 1, 1, 1})) << "Quantity is never hidden";
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, false, false, true, false}));

    t_stock_columns stock;
    stock.priority = 7;
    stock.use_it = 0;
    layout.show_stock_priority_column = false;
    layout.show_stock_use_it_column = true;
    const t_grid_column_plan stock_plan = stock_column_plan(layout, stock);
    // Only the two mapped columns yield entries, priority before use_it whatever their indices; a
    // wrong size stops the test before the indexing below.
    ASSERT_EQ(stock_plan.visibility.size(), 2u);
    EXPECT_EQ(stock_plan.visibility[0].column, 7);
    EXPECT_FALSE(stock_plan.visibility[0].shown);
    EXPECT_EQ(stock_plan.visibility[1].column, 0);
    EXPECT_TRUE(stock_plan.visibility[1].shown);
}

}  // namespace
