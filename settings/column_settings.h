#pragma once
// The column maps of the grids and tables, the import column orders and the window layout
// (sash positions, shown columns, column widths).
//
// A column map gives, per field of a table, the 0-based column (or row) the field stands in,
// or -1 when the table does not show it. The maps are fixed once at start-up by
// set_default_columns and no file holds them. The import orders and the layout are what the
// interface settings file keeps between starts (settings/column_settings_xml.h).
#include <cstdint>
#include <vector>

// -1: the table does not show the field.
inline constexpr int32_t k_no_column = -1;

struct t_part_columns {
    int32_t use_it = k_no_column;
    int32_t shape = k_no_column;
    int32_t length = k_no_column;
    int32_t width = k_no_column;
    int32_t quantity = k_no_column;
    int32_t material = k_no_column;
    int32_t label = k_no_column;
    int32_t customer = k_no_column;
    int32_t rotation = k_no_column;
    int32_t mirroring = k_no_column;
    int32_t color = k_no_column;

    friend bool operator==(const t_part_columns&, const t_part_columns&) = default;
};

struct t_stock_columns {
    int32_t use_it = k_no_column;
    int32_t shape = k_no_column;
    int32_t length = k_no_column;
    int32_t width = k_no_column;
    int32_t quantity = k_no_column;
    int32_t material = k_no_column;
    int32_t label = k_no_column;
    int32_t priority = k_no_column;
    int32_t price = k_no_column;

    friend bool operator==(const t_stock_columns&, const t_stock_columns&) = default;
};

struct t_waste_columns {
    int32_t length = k_no_column;
    int32_t width = k_no_column;
    int32_t quantity = k_no_column;
    int32_t material = k_no_column;

    friend bool operator==(const t_waste_columns&, const t_waste_columns&) = default;
};

struct t_cut_columns {
    int32_t length = k_no_column;
    int32_t width = k_no_column;
    int32_t quantity = k_no_column;
    int32_t material = k_no_column;
    int32_t label = k_no_column;
    int32_t cuts = k_no_column;

    friend bool operator==(const t_cut_columns&, const t_cut_columns&) = default;
};

struct t_material_columns {
    int32_t material = k_no_column;
    int32_t total_used_area = k_no_column;
    int32_t reused_waste = k_no_column;
    int32_t disposed_scrap = k_no_column;
    int32_t area_of_utilized_sheets = k_no_column;
    int32_t length_of_the_cut = k_no_column;
    int32_t price = k_no_column;
    int32_t number_of_utilized_parts = k_no_column;

    friend bool operator==(const t_material_columns&, const t_material_columns&) = default;
};

// Rows of the other-statistics table.
struct t_summary_rows {
    int32_t total_used_area = k_no_column;
    int32_t all_reused_waste = k_no_column;
    int32_t all_discarded_scrap = k_no_column;
    int32_t area_of_utilized_sheets = k_no_column;
    int32_t length_of_the_cut = k_no_column;
    int32_t price = k_no_column;
    int32_t number_of_utilized_parts = k_no_column;
    int32_t running_time = k_no_column;

    friend bool operator==(const t_summary_rows&, const t_summary_rows&) = default;
};

// The vertex table of the polygon dialog; the only map set at construction.
struct t_polygon_columns {
    int32_t x = 0;
    int32_t y = 1;
    int32_t is_arc = 2;
    int32_t clockwise = 3;
    int32_t center_x = 4;
    int32_t center_y = 5;

    friend bool operator==(const t_polygon_columns&, const t_polygon_columns&) = default;
};

// An import column order: one int per column. Stored only: no feature reads the entries.
using t_import_order = std::vector<int32_t>;

// A file may claim any count for an order; more entries than this are never allocated (the
// real orders hold 13 and 18).
inline constexpr int32_t k_import_order_max_entries = 1024;

// A constructed record has every map at -1 but the polygon map, and empty import orders;
// set_default_columns gives the maps and orders the program uses.
struct t_column_settings {
    t_part_columns parts_columns;
    t_part_columns utilized_parts_columns;
    t_stock_columns stock_columns;
    t_stock_columns utilized_sheets_columns;
    t_waste_columns reused_waste_columns;
    t_waste_columns disposed_scrap_columns;
    t_cut_columns cuts_columns;
    t_material_columns material_statistics_columns;
    t_material_columns secondary_material_columns;  // only total_used_area is read
    t_summary_rows other_statistics_rows;
    t_polygon_columns polygon_columns;
    t_import_order import_parts_order;
    t_import_order import_stock_order;
    t_import_order import_edge_bands_order;
    t_import_order import_extra_components_order;
    t_import_order import_sheets_bars_order;

    friend bool operator==(const t_column_settings&, const t_column_settings&) = default;
};

// Every map at the program's layout (parts grid: Shape, Length, Width, Quantity, Material,
// Rotation step, Mirroring, Label, Customer, Color, Use it; stock grid: Shape, Length, Width,
// Quantity, Material, Label, Price, Priority, Use it; the statistics tables), the parts import
// order 18 zeros and the stock import order 13 zeros.
void set_default_columns(t_column_settings& columns);

// The widths of one table's columns: entry 0 is the row-label column, entry c + 1 column c.
// The capacity is fixed by the table; `count` (the columns in use plus one) is set only by
// the defaults, never by a file. Entries at or beyond `count` mean nothing.
struct t_column_widths {
    explicit t_column_widths(int32_t capacity) : entries(static_cast<std::size_t>(capacity), 0) {}

    std::vector<int32_t> entries;  // size() is the capacity
    int32_t count = 0;

    int32_t capacity() const { return static_cast<int32_t>(entries.size()); }
    // count = n (at most the capacity), entry 0 = row_label, every further entry = column.
    void set_uniform(int32_t n, int32_t row_label, int32_t column);

    friend bool operator==(const t_column_widths&, const t_column_widths&) = default;
};

// What the user arranges and the next start restores. A constructed record holds the values
// start-up gives it before set_default_layout: no width list in use, both stock priority and
// price columns shown.
struct t_interface_layout {
    bool two_panels = false;
    int32_t PartsPanelHeight = 400;  // sash positions of the main window
    int32_t BasicDataWidth = 500;
    int32_t products_panel_width = 300;  // stored only
    bool show_parts_index_column = false;         // stored only
    bool show_parts_grain_column = false;         // stored only
    bool show_parts_edge_bands_column = false;    // stored only
    bool show_parts_grinding_column = false;      // stored only
    bool show_parts_customer_column = false;      // parts "Customer"
    bool show_parts_use_it_column = false;        // parts "Use it"
    bool show_parts_color_column = false;         // parts "Color"
    bool show_parts_angles_columns = false;       // stored only; read, never written
    bool show_parts_shape_column = false;         // parts "Shape"
    bool show_parts_mirror_column = false;        // parts "Mirror"
    bool show_parts_size_columns = false;         // parts "Sizes" (Length and Width)
    bool show_stock_index_column = false;         // stored only
    bool show_stock_shape_column = false;         // stock "Shape"
    bool show_stock_size_columns = false;         // stock "Sizes"
    bool show_stock_priority_column = true;       // stock "Priority"
    bool show_stock_price_column = true;          // stored only
    bool show_stock_trim_column = false;          // stored only
    bool show_stock_use_it_column = false;        // stock "Use it"
    t_column_widths PartsColsWidth{23};
    t_column_widths StockColsWidth{16};
    t_column_widths products_cols_width{5};
    t_column_widths products_PartsColsWidth{23};
    t_column_widths DemandUtilizationColsWidth1D{23};
    t_column_widths InventoryUtilizationColsWidth1D{16};
    t_column_widths ReusedWasteColsWidth1D{5};
    t_column_widths GarbageWasteColsWidth1D{5};
    t_column_widths MaterialStatisticsColsWidth1D{11};
    t_column_widths CutsColsWidth1D{8};
    t_column_widths MiscelColsWidth1D{2};
    t_column_widths GraphicColsWidth1D{8};
    t_column_widths DemandUtilizationColsWidth2D{23};
    t_column_widths InventoryUtilizationColsWidth2D{16};
    t_column_widths ReusedWasteColsWidth2D{5};
    t_column_widths GarbageWasteColsWidth2D{5};
    t_column_widths MaterialStatisticsColsWidth2D{12};
    t_column_widths CutsColsWidth2D{8};
    t_column_widths MiscelColsWidth2D{2};
    t_column_widths DiagramColsWidth2D{8};
    t_column_widths edge_bands_stats_cols_width{4};
    t_column_widths extra_components_stats_cols_width{5};
    t_column_widths misc_extra_stats_cols_width{2};
    t_column_widths ImportPartsColsWidth{19};
    t_column_widths ManualPolygonColsWidth{7};
    int32_t OpenDemandFilterIndex = 1;  // stored only
    int32_t SaveDemandFilterIndex = 1;  // stored only
    int32_t OpenInventoryFilterIndex = 1;  // stored only

    friend bool operator==(const t_interface_layout&, const t_interface_layout&) = default;
};

// The flags and width lists of the program's first start: parts index, customer, color,
// shape and size columns shown; stock shape and size columns shown (priority hidden; the
// price flag, which start-up sets beforehand, is left alone); row labels 30 and columns 65
// wide, the Cuts column of the cut statistics 300, the two other-statistics columns 200.
// Sash positions and filter indices are not touched.
void set_default_layout(t_interface_layout& layout);
