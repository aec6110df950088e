/*
 * Turns an accept state, the result counts and the stored interface layout into plain values that
 * the window can apply to its button and grids. Both column plans are built the same way:
 * plan_widths copies the width list first, then plan_column records one visibility entry per
 * optional column. The functions change nothing outside the plan they fill.
 */
#include "windows/main/state/results_view_state.h"

#include <algorithm>

#include "optimizer/optimization_manager.h"
#include "ui_texts/ui_texts.h"

t_accept_button_look accept_button_look(int accept_state)
{
    switch (accept_state) {
    case 0:
        return {true, false, false, txt_accept};
    case 1:
        return {true, true, false, txt_accept};
    case 2:
        return {true, true, true, txt_undo_accept};
    default:
        return {};
    }
}

// Works on counts alone, so the rule can be used without a manager; the overload below passes it
// the sizes of both lists.
bool results_exist(std::size_t true_shape_sheets, std::size_t rectangular_sheets)
{
    return true_shape_sheets + rectangular_sheets > 0;
}

bool results_exist(const t_optimization_manager& manager)
{
    return results_exist(manager.true_shape_results.size(), manager.rectangular_results.size());
}

namespace {

void plan_widths(const t_column_widths& list, t_grid_column_plan& plan)
{
    // A stored count beyond the list's capacity is cut down, so the loop never reads past the
    // entries.
    const int count = std::min(list.count, list.capacity());
    if (count <= 0)
        return;
    plan.has_widths = true;
    plan.row_label_width = std::max(list.entries[0], k_minimum_column_width);
    // Entry 0 belongs to the row labels, so columns read one entry further on: a count of 3 gives
    // widths for columns 0 and 1 from entries 1 and 2. A count of 1 sets has_widths but leaves
    // widths empty.
    for (int c = 0; c + 1 < count; ++c)
        plan.widths.push_back(std::max(list.entries[static_cast<std::size_t>(c) + 1], k_minimum_column_width));
}

void plan_column(int column, bool shown, t_grid_column_plan& plan)
{
    if (column != k_no_column)
        plan.visibility.push_back({column, shown});
}

}  // namespace

t_grid_column_plan parts_column_plan(const t_interface_layout& layout, const t_part_columns& columns)
{
    t_grid_column_plan plan;
    plan_widths(layout.PartsColsWidth, plan);
    plan_column(columns.shape, layout.show_parts_shape_column, plan);
    plan_column(columns.color, layout.show_parts_color_column, plan);
    plan_column(columns.customer, layout.show_parts_customer_column, plan);
    plan_column(columns.mirroring, layout.show_parts_mirror_column, plan);
    // Length and width share one layout flag, so they are shown or hidden together.
    plan_column(columns.length, layout.show_parts_size_columns, plan);
    plan_column(columns.width, layout.show_parts_size_columns, plan);
    plan_column(columns.use_it, layout.show_parts_use_it_column, plan);
    return plan;
}

t_grid_column_plan stock_column_plan(const t_interface_layout& layout, const t_stock_columns& columns)
{
    t_grid_column_plan plan;
    plan_widths(layout.StockColsWidth, plan);
    plan_column(columns.shape, layout.show_stock_shape_column, plan);
    plan_column(columns.length, layout.show_stock_size_columns, plan);
    plan_column(columns.width, layout.show_stock_size_columns, plan);
    plan_column(columns.priority, layout.show_stock_priority_column, plan);
    plan_column(columns.use_it, layout.show_stock_use_it_column, plan);
    return plan;
}
