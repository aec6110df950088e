#pragma once
// The statistics window's column decisions without the toolkit: how many columns each table
// has, which width list of the interface layout keeps its widths, the widths a showing applies
// (and the raise of narrow ones it writes back), the widths OK stores, and which columns the
// main window's column check boxes hide.
#include <array>
#include <cstddef>
#include <vector>

#include "settings/column_settings.h"
#include "windows/statistics/tables/statistics_tables.h"

// Columns of each table, in page order (Other statistics: its one Value column).
inline constexpr std::array<int, k_statistics_table_count> k_statistics_column_counts = {10, 8, 6, 4, 4, 8, 1};

inline int statistics_column_count(t_statistics_table table)
{
    return k_statistics_column_counts[static_cast<std::size_t>(table)];
}

// The width the row-label column shows: the stored width, widened to `needed` (its longest
// label in the current language with its margins) where that is more, so that no label is cut
// in any language. The user cannot drag this column, so the widening is the language's, never
// a choice to store: the layout keeps the stored width.
inline int statistics_row_label_width(int stored, int needed) { return stored < needed ? needed : stored; }

// The layout's width list of a table: entry 0 the row-label column, entry c + 1 column c.
t_column_widths& statistics_width_list(t_interface_layout& layout, t_statistics_table table);
const t_column_widths& statistics_width_list(const t_interface_layout& layout, t_statistics_table table);

// Any column narrower than this comes back at this width, so a column stored hidden (0) or
// dragged almost shut is visible again at the next showing. The row-label width is not raised
// to it (statistics_row_label_width widens it to its labels).
inline constexpr int k_statistics_min_column_width = 25;

struct t_statistics_widths {
    int row_label = 0;
    std::vector<int> columns;
};

// The widths a showing gives a table with `columns` columns. Entries below the minimum are
// raised in `list` itself, so the raise lasts even when the window is then cancelled.
t_statistics_widths apply_statistics_widths(t_column_widths& list, int columns);

// Entry 0 = `row_label` (the stored row-label width, not the widened one), entry c + 1 =
// `columns[c]` (0 for a hidden column). Entries beyond the table's columns keep their values.
void store_statistics_widths(t_column_widths& list, int row_label, const std::vector<int>& columns);

// Whether each column of a table is shown by the main window's check boxes: the Shape, Length
// and Width, Mirroring, Customer and Color columns of Utilized parts and the Shape, Length and
// Width and Priority columns of Utilized sheets follow the layout's flags; every other column
// is always shown (Price of Utilized sheets too).
std::vector<bool> statistics_shown_columns(const t_interface_layout& layout, t_statistics_table table);
