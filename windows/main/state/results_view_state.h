#pragma once
// Decisions of the main window's results side that need no toolkit: the look of the Accept
// button for an accept state, whether results exist for the results buttons, and the column
// widths and visibility that the show handler gives both grids from the stored layout.
#include <cstddef>
#include <vector>

#include "settings/column_settings.h"
#include "windows/grids/rows/column_widths.h"

struct t_optimization_manager;

// What the Accept button shows for an accept state. States other than 0, 1 and 2 leave the
// button as it is (`change` false).
struct t_accept_button_look {
    bool change = false;
    bool enabled = false;
    bool undo_icon = false;
    const char* text = nullptr;  // a catalogue slot: txt_accept or txt_undo_accept
};

t_accept_button_look accept_button_look(int accept_state);

// Result sheets exist (true-shape or rectangular); bar results of the linear engine alone do
// not count, because the canvas cannot show them.
bool results_exist(std::size_t true_shape_sheets, std::size_t rectangular_sheets);
// The same for the manager's result lists.
bool results_exist(const t_optimization_manager& manager);


struct t_column_visibility {
    int column = 0;
    bool shown = false;
};

// The widths of one grid from its width list (entry 0 the row labels, entry c + 1 column c,
// for the count − 1 columns in use; each raised to k_minimum_column_width, since a stored 0
// is how the layout records a hidden column) and which columns the layout's flags show or hide.
struct t_grid_column_plan {
    int row_label_width = 0;
    bool has_widths = false;   // false when no width list is in use (count 0)
    std::vector<int> widths;   // column c = widths[c]
    std::vector<t_column_visibility> visibility;
};

t_grid_column_plan parts_column_plan(const t_interface_layout& layout, const t_part_columns& columns);
t_grid_column_plan stock_column_plan(const t_interface_layout& layout, const t_stock_columns& columns);
