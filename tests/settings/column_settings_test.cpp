// The column maps, the window layout's start-up values and the XML of "columns" and
// "interface_layout".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "settings/app_state.h"
#include "settings/column_settings.h"
#include "settings/column_settings_xml.h"
#include "settings/own_column_width.h"

namespace {

// Only the first count entries mean anything: the storage behind them is longer (a list of count 7
// still has an entries[7]), so comparing whole arrays would also compare slots not in use. The
// count must not exceed the storage, as the end of the range is computed from it unchecked.
std::vector<int32_t> used_entries(const t_column_widths& widths)
{
    return {widths.entries.begin(), widths.entries.begin() + widths.count};
}

// Gives each test a layout of its own to change. The copy is taken before the local state goes out
// of scope, and state.layout may be dereferenced only after create_start_up_layout has filled it.
t_interface_layout start_up_layout()
{
    t_app_state state;
    create_start_up_layout(state);
    return *state.layout;
}

// The returned node is a handle into the document and owns nothing, so the caller declares the
// document and keeps it alive while reading. EXPECT_TRUE is used because the ASSERT macros return
// without a value and cannot stand in a function that returns a node.
pugi::xml_node parse_into(pugi::xml_document& document, const char* text)
{
    EXPECT_TRUE(document.load_string(text));
    return document.first_child();
}

}  // namespace

TEST(column_settings, default_maps_place_the_grid_columns)
{
    // A freshly constructed record is not the default one: parts positions start at -1 and the
    // import orders are empty until set_default_columns runs. The polygon map already holds a real
    // position, 5, by construction alone.
    t_column_settings columns;
    EXPECT_EQ(columns.parts_columns.length, -1);
    EXPECT_EQ(columns.polygon_columns.center_y, 5);
    EXPECT_TRUE(columns.import_parts_order.empty());

    set_default_columns(columns);
    EXPECT_EQ(columns.parts_columns.use_it, 10);
    EXPECT_EQ(columns.parts_columns.rotation, 5);
    EXPECT_EQ(columns.parts_columns.label, 7);
    // The parts grid places use_it at 10, while both utilized lists keep -1 for it, so the maps of
    // similar grids cannot be swapped for one another.
    EXPECT_EQ(columns.utilized_parts_columns.use_it, -1);
    EXPECT_EQ(columns.utilized_parts_columns.color, 9);
    EXPECT_EQ(columns.stock_columns.price, 6);
    EXPECT_EQ(columns.stock_columns.priority, 7);
    EXPECT_EQ(columns.utilized_sheets_columns.use_it, -1);
    EXPECT_EQ(columns.cuts_columns.cuts, 5);
    EXPECT_EQ(columns.secondary_material_columns.total_used_area, 2);
    EXPECT_EQ(columns.other_statistics_rows.running_time, 7);
    // The two default orders are filled with 0, not with the -1 that the XML reader gives a
    // missing entry, so the two states stay distinguishable.
    EXPECT_EQ(columns.import_parts_order, std::vector<int32_t>(18, 0));
    EXPECT_EQ(columns.import_stock_order, std::vector<int32_t>(13, 0));
    EXPECT_TRUE(columns.import_sheets_bars_order.empty());
}

TEST(column_settings, start_up_layout_has_the_first_start_widths_and_flags)
{
    const t_interface_layout layout = start_up_layout();
    // Builds the expected list 30 followed by eleven times 65: the first column is the narrow one.
    std::vector<int32_t> parts(12, 65);
    parts[0] = 30;
    EXPECT_EQ(used_entries(layout.PartsColsWidth), parts);
    EXPECT_EQ(layout.StockColsWidth.count, 10);
    EXPECT_EQ(used_entries(layout.CutsColsWidth2D), (std::vector<int32_t>{30, 65, 65, 65, 65, 65, 300}));
    EXPECT_EQ(used_entries(layout.MiscelColsWidth2D), (std::vector<int32_t>{200, 200}));
    EXPECT_EQ(layout.ManualPolygonColsWidth.count, 7);
    EXPECT_EQ(layout.ImportPartsColsWidth.count, 0);
    // These start-up values are not what the reader gives for a missing key: the priority and
    // use_it columns start hidden here, yet a file without their keys turns both on.
    EXPECT_FALSE(layout.show_stock_priority_column);
    EXPECT_TRUE(layout.show_stock_price_column);
    EXPECT_TRUE(layout.show_parts_index_column);
    EXPECT_FALSE(layout.show_parts_use_it_column);
    EXPECT_EQ(layout.PartsPanelHeight, 400);
    EXPECT_EQ(layout.BasicDataWidth, 500);
    EXPECT_EQ(layout.OpenInventoryFilterIndex, 1);
}

// The pointer to member lets one test body set and check any flag of the layout. A further flag
// needs just another row in the table below.
struct t_missing_flag_case {
    const char* name;
    bool t_interface_layout::*flag;
    bool expected;
};

class missing_layout_flag : public testing::TestWithParam<t_missing_flag_case> {};

// A file without the key gives the reader's fixed value, whatever the record held.
TEST_P(missing_layout_flag, takes_the_readers_value)
{
    const t_missing_flag_case& c = GetParam();
    // Both earlier values are needed: with expected true, a reader that left the field alone would
    // still pass when it held true, and only the run that held false would show it.
    for (const bool before : {false, true}) {
        t_interface_layout layout = start_up_layout();
        layout.*c.flag = before;
        pugi::xml_document document;
        read_interface_layout_xml(layout, parse_into(document, "<interface_layout><two_panels>1</two_panels></interface_layout>"));
        EXPECT_EQ(layout.*c.flag, c.expected) << "held " << before;
        // The one key present must arrive, which proves that the element was really read and that
        // the flag's value is not that of a skipped read.
        EXPECT_TRUE(layout.two_panels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    flags, missing_layout_flag,
    testing::Values(t_missing_flag_case{"parts_use_it", &t_interface_layout::show_parts_use_it_column, true},
                    t_missing_flag_case{"stock_priority", &t_interface_layout::show_stock_priority_column, true},
                    t_missing_flag_case{"stock_index", &t_interface_layout::show_stock_index_column, false},
                    t_missing_flag_case{"parts_angles", &t_interface_layout::show_parts_angles_columns, true},
                    t_missing_flag_case{"parts_mirror", &t_interface_layout::show_parts_mirror_column, false},
                    t_missing_flag_case{"stock_trim", &t_interface_layout::show_stock_trim_column, false}),
    [](const testing::TestParamInfo<t_missing_flag_case>& info) { return info.param.name; });

TEST(interface_layout_xml, round_trip_restores_every_written_field)
{
    t_interface_layout written = start_up_layout();
    written.two_panels = true;
    written.show_stock_shape_column = false;
    written.show_stock_index_column = true;
    written.show_parts_mirror_column = true;
    written.PartsPanelHeight = 321;
    written.SaveDemandFilterIndex = 3;
    written.PartsColsWidth.entries[4] = 0;  // a hidden column
    written.StockColsWidth.entries[9] = 77;
    // The count is made non-zero because a list of count 0 is left out anyway; only with entries
    // in use does its absence below show that the 1D list itself is skipped.
    written.DemandUtilizationColsWidth1D.count = 3;  // a 1D list is never written

    pugi::xml_document document;
    write_interface_layout_xml(written, document.append_child("interface_layout"));

    // Starts from an empty record, so that no start-up value can pass for one that was read. The
    // counts have to be set first: the reader fills only the entries in use and does not take
    // their number from the file.
    t_interface_layout read{};
    read.PartsColsWidth.count = written.PartsColsWidth.count;
    read.StockColsWidth.count = written.StockColsWidth.count;
    read_interface_layout_xml(read, document.child("interface_layout"));
    EXPECT_TRUE(read.two_panels);
    EXPECT_FALSE(read.show_stock_shape_column);
    EXPECT_TRUE(read.show_stock_index_column);
    EXPECT_TRUE(read.show_parts_mirror_column);
    EXPECT_TRUE(read.show_parts_angles_columns) << "never written, so read as missing";
    EXPECT_EQ(read.PartsPanelHeight, 321);
    EXPECT_EQ(read.SaveDemandFilterIndex, 3);
    EXPECT_EQ(used_entries(read.PartsColsWidth), used_entries(written.PartsColsWidth));
    EXPECT_EQ(read.StockColsWidth.entries[9], 77);
    EXPECT_FALSE(document.child("interface_layout").child("DemandUtilizationColsWidth1D"));
    EXPECT_FALSE(document.child("interface_layout").child("show_parts_angles_columns"));
    EXPECT_FALSE(document.child("interface_layout").child("products_cols_width")) << "count 0: not written";
    EXPECT_TRUE(document.child("interface_layout").child("ManualPolygonColsWidth"));
}

TEST(interface_layout_xml, a_width_list_sets_only_the_entries_in_use)
{
    // The file offers ten widths, 100 to 109, to a list of seven: w0 to w6 land as 100 to 106, w7
    // to w9 are dropped, and entries[7] stays 0. The stock list gives only w1, so its entry 0
    // keeps the start-up 30.
    t_interface_layout layout = start_up_layout();
    std::string text = "<interface_layout><CutsColsWidth2D>";
    for (int i = 0; i < 10; ++i)
        text += "<w" + std::to_string(i) + ">" + std::to_string(100 + i) + "</w" + std::to_string(i) + ">";
    text += "</CutsColsWidth2D><StockColsWidth><w1>11</w1></StockColsWidth></interface_layout>";
    pugi::xml_document document;
    read_interface_layout_xml(layout, parse_into(document, text.c_str()));
    EXPECT_EQ(layout.CutsColsWidth2D.count, 7);
    EXPECT_EQ(used_entries(layout.CutsColsWidth2D), (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(layout.CutsColsWidth2D.entries[7], 0);
    EXPECT_EQ(layout.StockColsWidth.entries[0], 30) << "missing entries keep their values";
    EXPECT_EQ(layout.StockColsWidth.entries[1], 11);
}

// Each case states both orders, since an order whose element is absent must keep its default of 18
// zeros, while one whose element is present is replaced, even by an empty list.
struct t_order_case {
    const char* name;
    const char* columns_xml;
    std::vector<int32_t> expected_stock;
    std::vector<int32_t> expected_parts;
};

class import_order_reading : public testing::TestWithParam<t_order_case> {};

TEST_P(import_order_reading, gives_a_valid_order)
{
    const t_order_case& c = GetParam();
    // The defaults go in first, so the stock order holds 13 zeros before the read; an empty or
    // shorter result can then only come from the reader.
    t_column_settings columns;
    set_default_columns(columns);
    pugi::xml_document document;
    read_column_settings_xml(columns, parse_into(document, c.columns_xml));
    EXPECT_EQ(columns.import_stock_order, c.expected_stock);
    EXPECT_EQ(columns.import_parts_order, c.expected_parts);
}

// In the first case count 3 with only i1 gives -1, 5, -1. In the last, a count of two billion is
// cut to k_import_order_max_entries, all -1, and the parts order after it is still read.
INSTANTIATE_TEST_SUITE_P(
    orders, import_order_reading,
    testing::Values(
        t_order_case{"missing_entries_are_minus_one",
                     "<columns><import_stock_order><count>3</count><i1>5</i1></import_stock_order></columns>",
                     {-1, 5, -1}, std::vector<int32_t>(18, 0)},
        t_order_case{"negative_count_is_empty",
                     "<columns><import_stock_order><count>-1</count><i0>4</i0></import_stock_order></columns>", {},
                     std::vector<int32_t>(18, 0)},
        t_order_case{"missing_count_is_empty", "<columns><import_stock_order><i0>4</i0></import_stock_order></columns>",
                     {}, std::vector<int32_t>(18, 0)},
        t_order_case{"huge_count_is_bounded",
                     "<columns><import_stock_order><count>2000000000</count></import_stock_order>"
                     "<import_parts_order><count>2</count><i0>7</i0><i1>x</i1></import_parts_order></columns>",
                     // An entry that is no number is a missing one (it read as 0 by its first digits).
                     std::vector<int32_t>(k_import_order_max_entries, -1), {7, -1}}),
    [](const testing::TestParamInfo<t_order_case>& info) { return info.param.name; });

TEST(column_settings_xml, writes_all_five_orders_with_counts)
{
    t_column_settings columns;
    set_default_columns(columns);
    columns.import_edge_bands_order = {3, 1};
    pugi::xml_document document;
    write_column_settings_xml(columns, document.append_child("columns"));
    const pugi::xml_node element = document.child("columns");
    std::vector<std::string> names;
    for (pugi::xml_node child : element.children())
        names.push_back(child.name());
    // The comparison covers the order of the elements as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"import_parts_order", "import_stock_order", "import_edge_bands_order",
                                               "import_extra_components_order", "import_sheets_bars_order"}));
    EXPECT_STREQ(element.child("import_parts_order").child_value("count"), "18");
    // Entries are numbered from 0, so i17 is the last of 18.
    EXPECT_STREQ(element.child("import_parts_order").child_value("i17"), "0");
    EXPECT_STREQ(element.child("import_edge_bands_order").child_value("i0"), "3");
    // An empty order is still written, with count 0, unlike a width list of count 0, which is left
    // out of its element.
    EXPECT_STREQ(element.child("import_sheets_bars_order").child_value("count"), "0");

    // A fresh record has empty orders, so the 18 zeros compared below must have come from the XML.
    t_column_settings read;
    read_column_settings_xml(read, element);
    EXPECT_EQ(read.import_parts_order, columns.import_parts_order);
    EXPECT_EQ(read.import_edge_bands_order, columns.import_edge_bands_order);
}

// A stored standard width stands for the column's own width (its header's in the language
// shown), and a column at its own width is stored as the standard one; any other width is the
// user's both ways, even one equal to the standard width's neighbour or to another column's own.
TEST(own_column_width, a_stored_standard_width_follows_the_header_and_any_other_width_wins)
{
    struct t_case {
        int32_t stored;
        int32_t own;
        int32_t shown;
    };
    // With own width 112, a stored 65 shows as 112 and 112 is stored as 65 again. The neighbours
    // 64 and 66 pass unchanged, so the match is exact, and 0 stays 0, which keeps a hidden column
    // hidden. A stored 112 could not come back as itself, because on this column 112 is stored as
    // 65.
    for (const t_case c : {t_case{k_standard_column_width, k_standard_column_width, k_standard_column_width},
                           t_case{k_standard_column_width, 112, 112}, t_case{64, 112, 64}, t_case{66, 112, 66},
                           t_case{140, 112, 140}, t_case{0, 112, 0}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(column_width_to_show(c.stored, k_standard_column_width, c.own), c.shown);
        EXPECT_EQ(column_width_to_store(c.shown, k_standard_column_width, c.own), c.stored);
    }
    // The constant and the widths of fresh layouts must change together: if they differed,
    // untouched columns would count as set by the user and no longer follow their headers.
    EXPECT_EQ(k_standard_column_width, 65) << "the width fresh layouts hold";
    t_interface_layout layout;
    set_default_layout(layout);
    EXPECT_EQ(layout.PartsColsWidth.entries[1], k_standard_column_width);
}
