/*
 * Compares and classifies stock rows and edits the list that holds them. The tests build on each
 * other: has_shaped_sheet asks is_shaped_sheet row by row, which asks is_bar and
 * is_rectangular_sheet. The list operations can lower `unchanged` to 0, and none of them sets it
 * back to 1.
 */
#include "project/stock_row.h"

#include <cmath>

#include "core/tolerances.h"
#include "project/outline_predicates.h"

bool t_stock_row::equals(const t_stock_row& other) const
{
    if (!length.is_equal(other.length) || !width.is_equal(other.width))
        return false;
    if (grain != other.grain || use_it != other.use_it)
        return false;
    if (!(material == other.material) || !(label == other.label))
        return false;
    if (std::fabs(price - other.price) > k_size_tolerance)
        return false;
    if (!trim_top.is_equal(other.trim_top) || !trim_left.is_equal(other.trim_left) ||
        !trim_bottom.is_equal(other.trim_bottom) || !trim_right.is_equal(other.trim_right))
        return false;
    if (priority != other.priority || kind != other.kind)
        return false;
    // Past this test both shapes exist, so the dereferences below are valid.
    if (!shape || !other.shape)
        return !shape && !other.shape;
    return equal_part_shapes(*shape, *other.shape);
}

bool t_stock_row::is_bar() const
{
    if (kind == 1)
        return true;
    // A main shape settles the matter before the sizes are looked at, so a shaped sheet with
    // length 0 is no bar.
    if (has_main_shape())
        return false;
    return length.to_double() == 0.0 || width.to_double() == 0.0;
}

bool t_stock_row::is_rectangular_sheet() const
{
    if (kind == 1)
        return false;
    if (has_main_shape())
        return is_plain_rectangle_outline(*shape);
    return has_positive_sizes(length, width);
}

void delete_stock_rows(std::vector<t_stock_row>& rows)
{
    // Resetting row by row fixes the order of destruction, which clear() leaves to the library.
    for (t_stock_row& row : rows)
        row = t_stock_row{};
    rows.clear();
    rows.shrink_to_fit();
}

void t_stock_list::clear()
{
    if (!items.empty())
        unchanged = 0;
    delete_stock_rows(items);
}

void t_stock_list::assign(const t_stock_list& other)
{
    if (&other == this)
        return;
    items = other.items;
    unchanged = 0;
}

void t_stock_list::append(const t_stock_list& other)
{
    // Built apart, so `items` stays intact while both ranges are read; appending a list of 3 rows
    // to itself gives 6.
    std::vector<t_stock_row> joined;
    joined.reserve(items.size() + other.items.size());
    joined.insert(joined.end(), items.begin(), items.end());
    joined.insert(joined.end(), other.items.begin(), other.items.end());
    items = std::move(joined);
    unchanged = 0;
}

bool t_stock_row::is_shaped_sheet() const
{
    return use_it != 0 && has_main_shape() && !is_bar() && !is_rectangular_sheet();
}

bool t_stock_list::has_shaped_sheet(const t_wide_string& material) const
{
    for (const t_stock_row& row : items)
        if (row.material == material && row.is_shaped_sheet())
            return true;
    return false;
}
