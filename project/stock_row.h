#pragma once
// Stock rows and the stock list: the material parts are cut from.
//
// A stock row is a sheet (rectangular or of any shape) or a bar, with its sizes, quantity,
// price, trims and priority. The stock list is the array of rows that the optimisation
// manager owns; the stock grid, the stock file, the project file and the acceptance of
// results fill it. The XML form of a row is in project/row_xml.h.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/mixed_number.h"
#include "core/wide_string.h"

struct t_stock_row {
    uint8_t kind = 2;  // 1 = bar (linear stock); 2 = any other stock item
    t_mixed_number length;  // the length of a bar
    t_mixed_number width;
    int32_t quantity = 1;
    uint8_t grain = 255;  // grain code for the rectangular engine; 255 = none
    t_wide_string label;
    int32_t id = -1;
    int32_t row_index = -1;  // position in the list it was loaded into
    t_wide_string material;  // matched exactly against the parts' material
    double price = 0.0;      // per piece or per unit of area (price_per_what)
    // Margins cut off the four sides before parts are placed.
    t_mixed_number trim_top;
    t_mixed_number trim_left;
    t_mixed_number trim_bottom;
    t_mixed_number trim_right;
    int32_t priority = 0;
    uint8_t use_it = 1;  // 0: the row is ignored
    std::optional<t_part_shape> shape;  // outline of a shaped sheet

    bool has_main_shape() const { return shape.has_value() && shape->main_shape.has_value(); }

    void assign(const t_stock_row& other) { *this = other; }

    // Sizes, grain, use_it, material, label, price (within 1e-6), trims, priority, kind and
    // shape agree. quantity, id and row_index are not compared.
    bool equals(const t_stock_row& other) const;

    // Linear stock: kind 1; or, without a main shape, a length or width that is exactly 0.
    bool is_bar() const;
    // A plain rectangular sheet: not kind 1, and either a main shape that is an axis-parallel
    // 4-vertex polygon without arcs and holes, or no shape and both sizes positive (within
    // 1e-6 of 0 counts as 0).
    bool is_rectangular_sheet() const;
    // In use, with a main shape that is neither a bar nor a rectangular sheet: the sheet's
    // material needs the true-shape engine.
    bool is_shaped_sheet() const;
};

// Destroys every row in array order and releases the array.
void delete_stock_rows(std::vector<t_stock_row>& rows);

struct t_stock_list {
    std::vector<t_stock_row> items;  // no spare rows: items.size() is the count
    uint8_t unchanged = 1;           // 1: nothing in the list needs saving

    int32_t count() const { return static_cast<int32_t>(items.size()); }

    // Destroys all rows; `unchanged` becomes 0 when the list held rows (and stays 0).
    void clear();
    // Copies the other list's rows; `unchanged` := 0. Assigning a list to itself changes
    // nothing.
    void assign(const t_stock_list& other);
    // Appends copies of the other list's rows after the own ones; `unchanged` := 0. The other
    // list is not changed (appending a list to itself doubles it).
    void append(const t_stock_list& other);
    // Some row in use of exactly this material has a main shape that is neither a bar nor a
    // rectangular sheet: the material needs the true-shape engine.
    bool has_shaped_sheet(const t_wide_string& material) const;
};
