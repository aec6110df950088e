/*
 * Gives the column maps and the window layout their start-up values. The constant maps hold column
 * numbers counted from 0, which set_default_columns copies into the settings, while
 * set_default_layout sets the visibility flags and sizes the width lists through set_uniform. A
 * width list has one entry more than its table has columns, because entry 0 belongs to the row
 * labels: the width of column c stands at entry c + 1. A column added to a map therefore needs its
 * count raised in set_default_layout too.
 */
#include "settings/column_settings.h"

#include <algorithm>

#include "settings/own_column_width.h"

namespace {

// The parts grid and the utilized-parts table show the same fields in the same columns; only
// the grid has the "Use it" column.
constexpr t_part_columns k_parts_grid_columns{.use_it = 10, .shape = 0, .length = 1, .width = 2, .quantity = 3,
                                              .material = 4, .label = 7, .customer = 8, .rotation = 5,
                                              .mirroring = 6, .color = 9};
// use_it has the highest number, so the utilized-sheets table can drop it and keep columns 0 to 7
// without a gap.
constexpr t_stock_columns k_stock_grid_columns{.use_it = 8, .shape = 0, .length = 1, .width = 2, .quantity = 3,
                                               .material = 4, .label = 5, .priority = 7, .price = 6};
constexpr t_waste_columns k_waste_columns{.length = 0, .width = 1, .quantity = 2, .material = 3};
constexpr t_cut_columns k_cut_columns{.length = 0, .width = 1, .quantity = 2, .material = 3, .label = 4, .cuts = 5};
constexpr t_material_columns k_material_columns{.material = 0, .total_used_area = 1, .reused_waste = 2,
                                                .disposed_scrap = 3, .area_of_utilized_sheets = 4,
                                                .length_of_the_cut = 5, .price = 6, .number_of_utilized_parts = 7};
// The order of k_material_columns moved one to the right, which leaves column 0 unassigned here. A
// change to the order of one map has to be repeated in the other.
constexpr t_material_columns k_secondary_material_columns{.material = 1, .total_used_area = 2, .reused_waste = 3,
                                                          .disposed_scrap = 4, .area_of_utilized_sheets = 5,
                                                          .length_of_the_cut = 6, .price = 7,
                                                          .number_of_utilized_parts = 8};
// These numbers are rows, not columns: the totals stand one below another, so their width list
// needs just two entries.
constexpr t_summary_rows k_summary_rows{.total_used_area = 0, .all_reused_waste = 1, .all_discarded_scrap = 2,
                                        .area_of_utilized_sheets = 3, .length_of_the_cut = 4, .price = 5,
                                        .number_of_utilized_parts = 6, .running_time = 7};

constexpr int32_t k_row_label_width = 30;
constexpr int32_t k_column_width = k_standard_column_width;
constexpr int32_t k_cuts_column_width = 300;
constexpr int32_t k_other_statistics_width = 200;

}  // namespace

void set_default_columns(t_column_settings& columns)
{
    columns.parts_columns = k_parts_grid_columns;
    columns.utilized_parts_columns = k_parts_grid_columns;
    // Must follow the copy above, which would otherwise bring back the grid's column 10.
    columns.utilized_parts_columns.use_it = k_no_column;
    columns.stock_columns = k_stock_grid_columns;
    columns.utilized_sheets_columns = k_stock_grid_columns;
    columns.utilized_sheets_columns.use_it = k_no_column;
    columns.reused_waste_columns = k_waste_columns;
    columns.disposed_scrap_columns = k_waste_columns;
    columns.cuts_columns = k_cut_columns;
    columns.material_statistics_columns = k_material_columns;
    columns.secondary_material_columns = k_secondary_material_columns;
    columns.other_statistics_rows = k_summary_rows;
    // Puts the map back to the defaults of its own type, dropping whatever it held.
    columns.polygon_columns = t_polygon_columns{};
    // assign replaces the old contents, so a repeated call leaves 18 zeros again rather than a
    // longer list.
    columns.import_parts_order.assign(18, 0);
    columns.import_stock_order.assign(13, 0);
}

void t_column_widths::set_uniform(int32_t n, int32_t row_label, int32_t column)
{
    // The clamp keeps the loop within the list: a negative n gives an empty list, and one above
    // capacity() is cut to it.
    count = std::clamp(n, 0, capacity());
    // With n = 5, row_label = 30 and column = w, entry 0 becomes 30 and entries 1 to 4 become w.
    // Entries from count on keep their old values.
    for (int32_t i = 0; i < count; ++i)
        entries[static_cast<std::size_t>(i)] = i == 0 ? row_label : column;
}

void set_default_layout(t_interface_layout& layout)
{
    layout.show_parts_index_column = true;
    layout.show_parts_grain_column = false;
    layout.show_parts_edge_bands_column = false;
    layout.show_parts_grinding_column = false;
    layout.show_parts_customer_column = true;
    // Hiding a column does not renumber the others: use_it keeps column 10 in the parts map, and
    // its width entry is still set below.
    layout.show_parts_use_it_column = false;
    layout.show_parts_color_column = true;
    layout.show_parts_angles_columns = false;
    layout.show_parts_shape_column = true;
    layout.show_parts_mirror_column = false;
    layout.show_parts_size_columns = true;
    layout.show_stock_index_column = true;
    layout.show_stock_shape_column = true;
    layout.show_stock_size_columns = true;
    layout.show_stock_priority_column = false;
    layout.show_stock_trim_column = false;
    layout.show_stock_use_it_column = false;

    // A count of 0 marks these lists as having no widths in use. Their entries are not cleared, so
    // count must be consulted before reading them.
    for (t_column_widths* list : {&layout.products_cols_width, &layout.products_PartsColsWidth,
                                  &layout.DemandUtilizationColsWidth1D, &layout.InventoryUtilizationColsWidth1D,
                                  &layout.ReusedWasteColsWidth1D, &layout.GarbageWasteColsWidth1D,
                                  &layout.MaterialStatisticsColsWidth1D, &layout.CutsColsWidth1D,
                                  &layout.MiscelColsWidth1D, &layout.GraphicColsWidth1D,
                                  &layout.edge_bands_stats_cols_width, &layout.extra_components_stats_cols_width,
                                  &layout.misc_extra_stats_cols_width, &layout.ImportPartsColsWidth})
        list->count = 0;

    // n includes the row label entry. The parts grid has columns 0 to 10, which makes 11 widths
    // and the label, hence 12.
    const auto standard = [](t_column_widths& list, int32_t n) {
        list.set_uniform(n, k_row_label_width, k_column_width);
    };
    standard(layout.PartsColsWidth, 12);
    standard(layout.StockColsWidth, 10);
    standard(layout.DemandUtilizationColsWidth2D, 11);
    standard(layout.InventoryUtilizationColsWidth2D, 9);
    standard(layout.ReusedWasteColsWidth2D, 5);
    standard(layout.GarbageWasteColsWidth2D, 5);
    standard(layout.MaterialStatisticsColsWidth2D, 9);
    // Six cut columns and the row label make 7 entries. This call has to come before the widening
    // below, since set_uniform would overwrite it; the cuts column is 5, so its width is entry 6,
    // the last one.
    standard(layout.CutsColsWidth2D, 7);
    // The Cuts column lists every cut of a sheet: it gets the room of several columns.
    layout.CutsColsWidth2D.entries[static_cast<std::size_t>(k_cut_columns.cuts + 1)] = k_cuts_column_width;
    // The row label entry gets the same 200 as the value column here, instead of the 30 used by
    // the standard lists.
    layout.MiscelColsWidth2D.set_uniform(2, k_other_statistics_width, k_other_statistics_width);
    standard(layout.DiagramColsWidth2D, 6);
    standard(layout.ManualPolygonColsWidth, 7);
}
