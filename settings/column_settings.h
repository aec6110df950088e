#pragma once
// The column maps of the grids and tables, the import column orders and the window layout
// (sash positions, shown columns, column widths).
//
// Only the record types exist so far, so that the interface state can own them; their
// fields, defaults and XML arrive with the window layout and the settings file.

struct t_column_settings {
    friend bool operator==(const t_column_settings&, const t_column_settings&) = default;
};

struct t_interface_layout {
    friend bool operator==(const t_interface_layout&, const t_interface_layout&) = default;
};
