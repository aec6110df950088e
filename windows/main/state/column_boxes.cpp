/*
 * Ties each column check box to its flag in the interface layout and to the grid columns it
 * governs. Both lookups switch on the same enum, so a new box needs a case in each. The layout is
 * handed out by reference for reading and writing, while the column settings are only read.
 */
#include "windows/main/state/column_boxes.h"

namespace {

// Keeps the given order and drops unplaced columns: {3, k_no_column} gives {3}, and a box with no
// placed column gives an empty list.
std::vector<int> placed(std::initializer_list<int> columns)
{
    std::vector<int> result;
    for (int c : columns)
        if (c != k_no_column)
            result.push_back(c);
    return result;
}

}  // namespace

// The reference points into `layout`, so it must not outlive it. The last box breaks out to the
// final return, which gives every path a value.
bool& column_box_flag(t_interface_layout& layout, t_column_box box)
{
    switch (box) {
    case t_column_box::parts_shape:
        return layout.show_parts_shape_column;
    case t_column_box::parts_sizes:
        return layout.show_parts_size_columns;
    case t_column_box::parts_customer:
        return layout.show_parts_customer_column;
    case t_column_box::parts_mirror:
        return layout.show_parts_mirror_column;
    case t_column_box::parts_color:
        return layout.show_parts_color_column;
    case t_column_box::parts_use_it:
        return layout.show_parts_use_it_column;
    case t_column_box::stock_shape:
        return layout.show_stock_shape_column;
    case t_column_box::stock_sizes:
        return layout.show_stock_size_columns;
    case t_column_box::stock_priority:
        return layout.show_stock_priority_column;
    case t_column_box::stock_use_it:
        break;
    }
    return layout.show_stock_use_it_column;
}

std::vector<int> column_box_columns(const t_column_settings& columns, t_column_box box)
{
    const t_part_columns& p = columns.parts_columns;
    const t_stock_columns& s = columns.stock_columns;
    switch (box) {
    case t_column_box::parts_shape:
        return placed({p.shape});
    case t_column_box::parts_sizes:
        return placed({p.length, p.width});
    case t_column_box::parts_customer:
        return placed({p.customer});
    case t_column_box::parts_mirror:
        return placed({p.mirroring});
    case t_column_box::parts_color:
        return placed({p.color});
    case t_column_box::parts_use_it:
        return placed({p.use_it});
    case t_column_box::stock_shape:
        return placed({s.shape});
    case t_column_box::stock_sizes:
        return placed({s.length, s.width});
    case t_column_box::stock_priority:
        return placed({s.priority});
    case t_column_box::stock_use_it:
        break;
    }
    return placed({s.use_it});
}

// Relies on the enum's order, with all parts boxes ahead of stock_shape: parts_use_it is 5,
// stock_shape is 6. A parts box added at the end would count as stock.
bool is_stock_column_box(t_column_box box)
{
    return box >= t_column_box::stock_shape;
}
