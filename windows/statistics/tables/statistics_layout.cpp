/*
 * Links each statistics table to its width list in the interface layout and decides which widths
 * and columns a showing gives it. The two statistics_width_list overloads pick the list.
 * apply_statistics_widths reads it before a showing and writes raised widths back, and
 * store_statistics_widths puts the widths on screen into the same entries afterwards. Both keep
 * the row label in entry 0, so every column sits one entry later. statistics_shown_columns works
 * from the layout's flags alone and never looks at widths.
 */
#include "windows/statistics/tables/statistics_layout.h"

#include <algorithm>

namespace {

// Column positions the check boxes reach (the tables' fixed order, statistics_tables.h).
namespace parts_column {
// Zero-based column positions, not entries of a width list: color = 9 has its width in entry 10.
// They must follow the cell order that part_cells writes.
constexpr std::size_t shape = 0, length = 1, width = 2, mirroring = 6, customer = 8, color = 9;
}
namespace sheets_column {
constexpr std::size_t shape = 0, length = 1, width = 2, priority = 7;
}

// A template so that one switch serves both overloads: with a const layout, auto& deduces a const
// reference, otherwise a writable one.
template <class t_layout>
auto& width_list_of(t_layout& layout, t_statistics_table table)
{
    switch (table) {
    case t_statistics_table::utilized_parts:
        return layout.DemandUtilizationColsWidth2D;
    case t_statistics_table::utilized_sheets:
        return layout.InventoryUtilizationColsWidth2D;
    case t_statistics_table::cuts:
        return layout.CutsColsWidth2D;
    case t_statistics_table::reused_waste:
        return layout.ReusedWasteColsWidth2D;
    case t_statistics_table::disposed_scrap:
        return layout.GarbageWasteColsWidth2D;
    case t_statistics_table::materials:
        return layout.MaterialStatisticsColsWidth2D;
    // Leaves the switch for the return below it, which also gives a value outside the enumeration
    // a list to refer to.
    case t_statistics_table::other_statistics:
        break;
    }
    return layout.MiscelColsWidth2D;
}

}  // namespace

t_column_widths& statistics_width_list(t_interface_layout& layout, t_statistics_table table)
{
    return width_list_of(layout, table);
}

const t_column_widths& statistics_width_list(const t_interface_layout& layout, t_statistics_table table)
{
    return width_list_of(layout, table);
}

// With two columns, the list {35, 0, 80} gives row label 35 and columns {25, 80}, and becomes {35,
// 25, 80} itself.
t_statistics_widths apply_statistics_widths(t_column_widths& list, int columns)
{
    // Every list holds at least its table's columns plus the row label; a shorter one (a
    // record built by hand) is read as far as it goes and its missing columns get the minimum.
    t_statistics_widths widths;
    widths.row_label = list.entries.empty() ? 0 : list.entries[0];
    for (int column = 0; column < columns; ++column) {
        const auto entry = static_cast<std::size_t>(column) + 1;
        if (entry < list.entries.size()) {
            list.entries[entry] = std::max(list.entries[entry], k_statistics_min_column_width);
            widths.columns.push_back(list.entries[entry]);
        } else {
            widths.columns.push_back(k_statistics_min_column_width);
        }
    }
    return widths;
}

void store_statistics_widths(t_column_widths& list, int row_label, const std::vector<int>& columns)
{
    // Entry 0 is written without a further check, so an empty list must leave here. The loop never
    // grows the list: widths without an entry are dropped.
    if (list.entries.empty())
        return;
    list.entries[0] = row_label;
    for (std::size_t column = 0; column < columns.size() && column + 1 < list.entries.size(); ++column)
        list.entries[column + 1] = columns[column];
}

// Starts with every column shown and overwrites only those that have a flag, so a table without
// flags comes back all true. Length and Width share one flag.
std::vector<bool> statistics_shown_columns(const t_interface_layout& layout, t_statistics_table table)
{
    std::vector<bool> shown(static_cast<std::size_t>(statistics_column_count(table)), true);
    if (table == t_statistics_table::utilized_parts) {
        shown[parts_column::shape] = layout.show_parts_shape_column;
        shown[parts_column::length] = shown[parts_column::width] = layout.show_parts_size_columns;
        shown[parts_column::mirroring] = layout.show_parts_mirror_column;
        shown[parts_column::customer] = layout.show_parts_customer_column;
        shown[parts_column::color] = layout.show_parts_color_column;
    } else if (table == t_statistics_table::utilized_sheets) {
        shown[sheets_column::shape] = layout.show_stock_shape_column;
        shown[sheets_column::length] = shown[sheets_column::width] = layout.show_stock_size_columns;
        shown[sheets_column::priority] = layout.show_stock_priority_column;
    }
    return shown;
}
