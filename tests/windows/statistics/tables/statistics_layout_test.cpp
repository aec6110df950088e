// The statistics window's column decisions: widths applied from the layout and stored back,
// and the columns the main window's check boxes hide.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "settings/app_state.h"
#include "windows/statistics/tables/statistics_layout.h"

namespace {

// Checks how the statistics tables take their column widths and visible columns from an interface
// layout. The layout starts from a fresh application state and is returned by value, so a test can
// change its copy freely. Width tests load a list by hand, apply or store widths, then compare
// both the returned widths and the list, because applying also writes to the list. In every list
// entry 0 is the row label and the columns follow from entry 1. Visibility tests switch on the
// flags that matter, clear one and compare the whole column vector.
t_interface_layout start_up_layout()
{
    t_app_state state;
    create_start_up_layout(state);
    return *state.layout;
}

TEST(StatisticsWidths, EveryTableHasItsListWithRoomForItsColumns)
{
    t_interface_layout layout = start_up_layout();
    // The order here must match the numeric order of t_statistics_table, since the loop uses the
    // same index for both.
    const t_column_widths* lists[] = {&layout.DemandUtilizationColsWidth2D, &layout.InventoryUtilizationColsWidth2D,
                                      &layout.CutsColsWidth2D,              &layout.ReusedWasteColsWidth2D,
                                      &layout.GarbageWasteColsWidth2D,      &layout.MaterialStatisticsColsWidth2D,
                                      &layout.MiscelColsWidth2D};
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        const auto table = static_cast<t_statistics_table>(i);
        // Comparing addresses proves that the layout's own list is returned and not a copy, so
        // widths stored through it stay in the layout.
        EXPECT_EQ(&statistics_width_list(layout, table), lists[i]) << i;
        // The extra entry is the row label: a table of ten columns needs a count of 11.
        EXPECT_EQ(statistics_width_list(layout, table).count, statistics_column_count(table) + 1) << i;
    }
}

// One list to apply. The stored and kept lists have one entry more than the applied widths,
// because the row label is reported separately.
struct t_apply_case {
    const char* name;
    std::vector<int32_t> stored;  // row label, then the columns
    int columns;
    int row_label;
    std::vector<int> applied;
    std::vector<int32_t> kept;  // the list afterwards
};

// Gives GoogleTest a readable name to print for a case instead of its raw bytes.
void PrintTo(const t_apply_case& c, std::ostream* out) { *out << c.name; }

class ApplyWidths : public testing::TestWithParam<t_apply_case> {};

TEST_P(ApplyWidths, RaisesNarrowColumnsInTheListButNotTheRowLabel)
{
    const t_apply_case& c = GetParam();
    t_column_widths list(static_cast<int32_t>(c.stored.size()) + 2);
    std::copy(c.stored.begin(), c.stored.end(), list.entries.begin());
    // Since 7 is below the minimum of 25, a loop running one column too far would raise it and the
    // last check would notice.
    list.entries[c.stored.size()] = 7;  // beyond the table: never touched
    const t_statistics_widths widths = apply_statistics_widths(list, c.columns);
    EXPECT_EQ(widths.row_label, c.row_label);
    EXPECT_EQ(widths.columns, c.applied);
    std::vector<int32_t> kept(list.entries.begin(), list.entries.begin() + static_cast<long>(c.stored.size()));
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(list.entries[c.stored.size()], 7);
}

// The minimum is 25: a stored 24 is raised and 25 stays, while 0 and negative values are raised
// like any narrow width. The row label has no minimum, so 10 and even 0 pass through.
INSTANTIATE_TEST_SUITE_P(
    Lists, ApplyWidths,
    testing::Values(t_apply_case{"ten_becomes_25", {35, 10, 80}, 2, 35, {25, 80}, {35, 25, 80}},
                    t_apply_case{"hidden_zero_comes_back_25", {35, 0, 24, 25}, 3, 35, {25, 25, 25}, {35, 25, 25, 25}},
                    t_apply_case{"narrow_row_label_stays", {10, 65}, 1, 10, {65}, {10, 65}},
                    t_apply_case{"negative_is_raised_too", {0, -5}, 1, 0, {25}, {0, 25}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatisticsWidths, ListShorterThanTheTableGivesTheMinimumToMissingColumns)
{
    // Two entries hold the row label 30 and the first column 40. Columns two and three have no
    // entry and get 25 in the result only; the list does not grow.
    t_column_widths list(2);
    list.entries = {30, 40};
    const t_statistics_widths widths = apply_statistics_widths(list, 3);
    EXPECT_EQ(widths.columns, (std::vector<int>{40, 25, 25}));
    EXPECT_EQ(list.entries, (std::vector<int32_t>{30, 40}));
}

TEST(StatisticsWidths, StoreWritesRowLabelAndColumnsAndKeepsTheRest)
{
    t_column_widths list(6);
    list.entries = {1, 2, 3, 4, 5, 6};
    list.count = 4;
    // One label and three columns fill entries 0 to 3, so 5 and 6 survive. Storing applies no
    // minimum: the width 0 is written as it is.
    store_statistics_widths(list, 10, {0, 120, 33});
    EXPECT_EQ(list.entries, (std::vector<int32_t>{10, 0, 120, 33, 5, 6}));
    EXPECT_EQ(list.count, 4);

    // A stored 10 is applied as 25 and, untouched by the user, stored back as 25.
    t_column_widths round(3);
    round.entries = {35, 10, 90};
    const t_statistics_widths applied = apply_statistics_widths(round, 2);
    store_statistics_widths(round, applied.row_label, applied.columns);
    EXPECT_EQ(round.entries, (std::vector<int32_t>{35, 25, 90}));

    t_column_widths too_short(2);
    too_short.entries = {1, 2};
    // Four values meet a list of two entries: 9 and 50 fit, and 60 and 70 are dropped without
    // enlarging the list.
    store_statistics_widths(too_short, 9, {50, 60, 70});
    EXPECT_EQ(too_short.entries, (std::vector<int32_t>{9, 50}));
}

struct t_shown_case {
    const char* name;
    // A pointer to member lets one test body clear whichever flag the case names.
    bool t_interface_layout::*flag;
    t_statistics_table table;
    std::vector<int> hidden;  // the columns the flag hides when clear
};

void PrintTo(const t_shown_case& c, std::ostream* out) { *out << c.name; }

class ShownColumns : public testing::TestWithParam<t_shown_case> {};

TEST_P(ShownColumns, EachFlagHidesExactlyItsColumns)
{
    const t_shown_case& c = GetParam();
    t_interface_layout layout = start_up_layout();
    // The flags are set explicitly so that the result does not depend on the start-up defaults.
    // The use-it and stock price flags are left alone, as their cases expect no effect on the
    // columns.
    layout.show_parts_shape_column = layout.show_parts_size_columns = layout.show_parts_mirror_column = true;
    layout.show_parts_customer_column = layout.show_parts_color_column = true;
    layout.show_stock_shape_column = layout.show_stock_size_columns = layout.show_stock_priority_column = true;
    const std::vector<bool> all_shown(static_cast<std::size_t>(statistics_column_count(c.table)), true);
    EXPECT_EQ(statistics_shown_columns(layout, c.table), all_shown);

    layout.*(c.flag) = false;
    std::vector<bool> expected = all_shown;
    // With an empty list nothing is cleared, so the case demands that every column stays shown.
    for (const int column : c.hidden)
        expected[static_cast<std::size_t>(column)] = false;
    EXPECT_EQ(statistics_shown_columns(layout, c.table), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ShownColumns,
    testing::Values(
        t_shown_case{"parts_shape", &t_interface_layout::show_parts_shape_column, t_statistics_table::utilized_parts, {0}},
        t_shown_case{"parts_sizes", &t_interface_layout::show_parts_size_columns, t_statistics_table::utilized_parts, {1, 2}},
        t_shown_case{"parts_mirror", &t_interface_layout::show_parts_mirror_column, t_statistics_table::utilized_parts, {6}},
        t_shown_case{"parts_customer", &t_interface_layout::show_parts_customer_column, t_statistics_table::utilized_parts, {8}},
        t_shown_case{"parts_color", &t_interface_layout::show_parts_color_column, t_statistics_table::utilized_parts, {9}},
        t_shown_case{"parts_use_it_changes_nothing", &t_interface_layout::show_parts_use_it_column,
                     t_statistics_table::utilized_parts, {}},
        t_shown_case{"stock_shape", &t_interface_layout::show_stock_shape_column, t_statistics_table::utilized_sheets, {0}},
        t_shown_case{"stock_sizes", &t_interface_layout::show_stock_size_columns, t_statistics_table::utilized_sheets, {1, 2}},
        t_shown_case{"stock_priority", &t_interface_layout::show_stock_priority_column,
                     t_statistics_table::utilized_sheets, {7}},
        t_shown_case{"stock_price_keeps_the_price_column", &t_interface_layout::show_stock_price_column,
                     t_statistics_table::utilized_sheets, {}},
        t_shown_case{"parts_sizes_leave_the_cuts_table", &t_interface_layout::show_parts_size_columns,
                     t_statistics_table::cuts, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
