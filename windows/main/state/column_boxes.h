#pragma once
// The ten column check boxes above the parts and stock grids, without the toolkit: which flag
// of the interface layout each box keeps and which grid columns it shows or hides.
#include <vector>

#include "settings/column_settings.h"

enum class t_column_box {
    parts_shape,
    parts_sizes,
    parts_customer,
    parts_mirror,
    parts_color,
    parts_use_it,
    stock_shape,
    stock_sizes,
    stock_priority,
    stock_use_it,
};

// The box's flag in the layout (the value stored in "interface.xml").
bool& column_box_flag(t_interface_layout& layout, t_column_box box);

// The grid columns the box shows or hides (Sizes: Length and Width); columns the settings do
// not place are left out.
std::vector<int> column_box_columns(const t_column_settings& columns, t_column_box box);

// True for the boxes of the stock grid.
bool is_stock_column_box(t_column_box box);
