/*
 * Turns the import column orders and the window layout into children of an XML element and back.
 * Constant tables pair each element name with a pointer to member, and the writers and readers
 * loop over the same tables, so a name is spelled once for both directions. The readers change a
 * record in place, and what a file leaves out is handled differently for orders, numbers, width
 * lists and flags. Width lists depend on state from outside the file: their counts have to be set
 * in the record before it is read, or none of their entries are taken over.
 */
#include "settings/column_settings_xml.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/xml_values.h"

namespace {

struct t_order_key {
    const char* name;
    t_import_order t_column_settings::*order;
};

// The names are the file format: after a rename here, older files no longer match and the order
// keeps the value it had before the read.
constexpr std::array<t_order_key, 5> k_order_keys{{
    {"import_parts_order", &t_column_settings::import_parts_order},
    {"import_stock_order", &t_column_settings::import_stock_order},
    {"import_edge_bands_order", &t_column_settings::import_edge_bands_order},
    {"import_extra_components_order", &t_column_settings::import_extra_components_order},
    {"import_sheets_bars_order", &t_column_settings::import_sheets_bars_order},
}};

// One row serves both directions, but `missing` matters only to the reader; the writer puts out
// every flag in k_written_flags whatever its value.
struct t_flag_key {
    const char* name;
    bool t_interface_layout::*flag;
    bool missing;  // the value a file without the key gives
};

// In write order. show_parts_angles_columns is read but never written.
constexpr std::array<t_flag_key, 17> k_written_flags{{
    {"show_parts_index_column", &t_interface_layout::show_parts_index_column, true},
    {"show_parts_use_it_column", &t_interface_layout::show_parts_use_it_column, true},
    {"show_parts_size_columns", &t_interface_layout::show_parts_size_columns, true},
    {"show_parts_shape_column", &t_interface_layout::show_parts_shape_column, true},
    {"show_parts_mirror_column", &t_interface_layout::show_parts_mirror_column, false},
    {"show_parts_customer_column", &t_interface_layout::show_parts_customer_column, true},
    {"show_parts_color_column", &t_interface_layout::show_parts_color_column, true},
    {"show_parts_edge_bands_column", &t_interface_layout::show_parts_edge_bands_column, false},
    {"show_parts_grinding_column", &t_interface_layout::show_parts_grinding_column, false},
    {"show_parts_grain_column", &t_interface_layout::show_parts_grain_column, false},
    {"show_stock_index_column", &t_interface_layout::show_stock_index_column, false},
    {"show_stock_use_it_column", &t_interface_layout::show_stock_use_it_column, true},
    {"show_stock_size_columns", &t_interface_layout::show_stock_size_columns, true},
    {"show_stock_shape_column", &t_interface_layout::show_stock_shape_column, true},
    {"show_stock_priority_column", &t_interface_layout::show_stock_priority_column, true},
    {"show_stock_price_column", &t_interface_layout::show_stock_price_column, true},
    {"show_stock_trim_column", &t_interface_layout::show_stock_trim_column, false},
}};
// Kept out of k_written_flags because the writer walks that whole table; a row there would put
// this key into the file.
constexpr t_flag_key k_angles_flag{"show_parts_angles_columns", &t_interface_layout::show_parts_angles_columns, true};

struct t_int_key {
    const char* name;
    int32_t t_interface_layout::*value;
};

constexpr std::array<t_int_key, 3> k_panel_sizes{{
    {"PartsPanelHeight", &t_interface_layout::PartsPanelHeight},
    {"BasicDataWidth", &t_interface_layout::BasicDataWidth},
    {"products_panel_width", &t_interface_layout::products_panel_width},
}};
// Separate from k_panel_sizes, though of the same type, because the writer places these after the
// width lists.
constexpr std::array<t_int_key, 3> k_filter_indices{{
    {"OpenDemandFilterIndex", &t_interface_layout::OpenDemandFilterIndex},
    {"SaveDemandFilterIndex", &t_interface_layout::SaveDemandFilterIndex},
    {"OpenInventoryFilterIndex", &t_interface_layout::OpenInventoryFilterIndex},
}};

// Steers the writer only. The reader tries every list in the table, including those marked
// `never`.
enum class t_when_written { always, when_used, never };

struct t_widths_key {
    const char* name;
    t_column_widths t_interface_layout::*widths;
    t_when_written written;
};

// Every list the reader accepts, in write order; the lists never written come last.
constexpr std::array<t_widths_key, 25> k_width_lists{{
    {"PartsColsWidth", &t_interface_layout::PartsColsWidth, t_when_written::always},
    {"StockColsWidth", &t_interface_layout::StockColsWidth, t_when_written::always},
    {"DemandUtilizationColsWidth2D", &t_interface_layout::DemandUtilizationColsWidth2D, t_when_written::when_used},
    {"InventoryUtilizationColsWidth2D", &t_interface_layout::InventoryUtilizationColsWidth2D,
     t_when_written::when_used},
    {"ReusedWasteColsWidth2D", &t_interface_layout::ReusedWasteColsWidth2D, t_when_written::when_used},
    {"GarbageWasteColsWidth2D", &t_interface_layout::GarbageWasteColsWidth2D, t_when_written::when_used},
    {"MaterialStatisticsColsWidth2D", &t_interface_layout::MaterialStatisticsColsWidth2D, t_when_written::when_used},
    {"CutsColsWidth2D", &t_interface_layout::CutsColsWidth2D, t_when_written::when_used},
    {"MiscelColsWidth2D", &t_interface_layout::MiscelColsWidth2D, t_when_written::when_used},
    {"DiagramColsWidth2D", &t_interface_layout::DiagramColsWidth2D, t_when_written::when_used},
    {"edge_bands_stats_cols_width", &t_interface_layout::edge_bands_stats_cols_width, t_when_written::when_used},
    {"extra_components_stats_cols_width", &t_interface_layout::extra_components_stats_cols_width,
     t_when_written::when_used},
    {"misc_extra_stats_cols_width", &t_interface_layout::misc_extra_stats_cols_width, t_when_written::when_used},
    {"products_cols_width", &t_interface_layout::products_cols_width, t_when_written::when_used},
    {"products_PartsColsWidth", &t_interface_layout::products_PartsColsWidth, t_when_written::when_used},
    {"ManualPolygonColsWidth", &t_interface_layout::ManualPolygonColsWidth, t_when_written::always},
    {"DemandUtilizationColsWidth1D", &t_interface_layout::DemandUtilizationColsWidth1D, t_when_written::never},
    {"InventoryUtilizationColsWidth1D", &t_interface_layout::InventoryUtilizationColsWidth1D, t_when_written::never},
    {"ReusedWasteColsWidth1D", &t_interface_layout::ReusedWasteColsWidth1D, t_when_written::never},
    {"GarbageWasteColsWidth1D", &t_interface_layout::GarbageWasteColsWidth1D, t_when_written::never},
    {"MaterialStatisticsColsWidth1D", &t_interface_layout::MaterialStatisticsColsWidth1D, t_when_written::never},
    {"CutsColsWidth1D", &t_interface_layout::CutsColsWidth1D, t_when_written::never},
    {"MiscelColsWidth1D", &t_interface_layout::MiscelColsWidth1D, t_when_written::never},
    {"GraphicColsWidth1D", &t_interface_layout::GraphicColsWidth1D, t_when_written::never},
    {"ImportPartsColsWidth", &t_interface_layout::ImportPartsColsWidth, t_when_written::never},
}};

// Builds the child names of lists, such as "w12" from 'w' and 12. Callers pass c_str() of the
// temporary straight into a call, which is valid because the string lives until that full
// expression ends.
std::string indexed_key(char letter, int32_t index)
{
    return letter + std::to_string(index);
}

// The count itself is not written: a list with count 3 gives just w0, w1 and w2. Entries are
// indexed up to `count`, so it must not exceed the capacity.
void write_widths(const t_column_widths& widths, pugi::xml_node element)
{
    for (int32_t i = 0; i < widths.count; ++i)
        append_int_element(element, indexed_key('w', i).c_str(), widths.entries[static_cast<std::size_t>(i)]);
}

// The record's count, not the file, decides how many entries are looked up. With a count of 12, a
// w12 in the file is ignored, and a file that stops at w4 leaves entries 5 to 11 as they were.
// With a count of 0 nothing is read.
void read_widths(t_column_widths& widths, pugi::xml_node element, t_keys_taken* taken)
{
    const int32_t used = std::min(widths.count, widths.capacity());
    for (int32_t i = 0; i < used; ++i)
        read_int_key(element, indexed_key('w', i).c_str(), widths.entries[static_cast<std::size_t>(i)], taken);
}

void read_order(t_import_order& order, pugi::xml_node element, t_keys_taken* taken)
{
    // Starting from 0 means an element without a "count" gives an empty order, even if it has i0,
    // i1 and so on.
    int32_t count = 0;
    read_int_key(element, "count", count, taken);
    // The clamp comes before the cast because a negative count would turn into a huge unsigned
    // size: -3 gives 0 entries, 5000 gives 1024. Assigning also drops the old entries, so the
    // result never mixes old and new values; an entry the file lacks stays at -1.
    order.assign(static_cast<std::size_t>(std::clamp(count, 0, k_import_order_max_entries)), -1);
    for (std::size_t i = 0; i < order.size(); ++i)
        read_int_key(element, indexed_key('i', static_cast<int32_t>(i)).c_str(), order[i], taken);
}

}  // namespace

void write_column_settings_xml(const t_column_settings& columns, pugi::xml_node element)
{
    for (const t_order_key& key : k_order_keys) {
        const t_import_order& order = columns.*key.order;
        pugi::xml_node child = element.append_child(key.name);
        // An empty order is still written, with count 0. Reading it back empties the order,
        // whereas leaving the element out would keep the old one.
        append_int_element(child, "count", static_cast<int32_t>(order.size()));
        for (std::size_t i = 0; i < order.size(); ++i)
            append_int_element(child, indexed_key('i', static_cast<int32_t>(i)).c_str(), order[i]);
    }
}

void read_column_settings_xml(t_column_settings& columns, pugi::xml_node element, t_keys_taken* taken)
{
    for (const t_order_key& key : k_order_keys)
        if (const pugi::xml_node child = element.child(key.name))
            read_order(columns.*key.order, child, taken);
}

void write_interface_layout_xml(const t_interface_layout& layout, pugi::xml_node element)
{
    append_bool_element(element, "two_panels", layout.two_panels);
    for (const t_flag_key& key : k_written_flags)
        append_bool_element(element, key.name, layout.*key.flag);
    for (const t_int_key& key : k_panel_sizes)
        append_int_element(element, key.name, layout.*key.value);
    for (const t_widths_key& key : k_width_lists) {
        const t_column_widths& widths = layout.*key.widths;
        // The child is appended only inside this branch, so a skipped list leaves no empty element
        // behind. A list marked `always` with count 0 does give an empty element, which changes
        // nothing when read.
        if (key.written == t_when_written::always ||
            (key.written == t_when_written::when_used && widths.count != 0))
            write_widths(widths, element.append_child(key.name));
    }
    for (const t_int_key& key : k_filter_indices)
        append_int_element(element, key.name, layout.*key.value);
}

void read_interface_layout_xml(t_interface_layout& layout, pugi::xml_node element, t_keys_taken* taken)
{
    // Unlike the column flags below, this one has no fixed missing value and keeps its current
    // one.
    read_bool_key(element, "two_panels", layout.two_panels, taken);
    for (const t_int_key& key : k_panel_sizes)
        read_int_key(element, key.name, layout.*key.value, taken);
    for (const t_int_key& key : k_filter_indices)
        read_int_key(element, key.name, layout.*key.value, taken);
    for (const t_widths_key& key : k_width_lists)
        if (const pugi::xml_node child = element.child(key.name))
            read_widths(layout.*key.widths, child, taken);
    // Runs without checking that a key is present, so current flag values do not survive a file
    // that lacks them: show_parts_mirror_column becomes false and show_stock_price_column true.
    for (const t_flag_key& key : k_written_flags)
        read_bool_key_or(element, key.name, layout.*key.flag, key.missing, taken);
    // Since the writer leaves this key out, a layout saved by it and read back has the flag at
    // true, whatever it was when saved.
    read_bool_key_or(element, k_angles_flag.name, layout.*k_angles_flag.flag, k_angles_flag.missing, taken);
}
