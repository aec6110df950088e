/*
 * Decides whether an edit in the parts or stock grid is taken and carries out the changes that go
 * with it. The validity checks trim the text, accept an empty one and hand the rest to the rule of
 * its column, without reading a table. Shapes from the editor are first taken out of the contours
 * as parts and then written one to a row. A grid row becomes a part index before placed pieces are
 * recoloured, because the results know parts by that index.
 */
#include "windows/grids/rows/grid_edit.h"

#include <cmath>
#include <optional>

#include "core/measure_parsing.h"
#include "core/mixed_number.h"
#include "core/tolerances.h"
#include "core/value_bounds.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/rows/grid_clipboard.h"
#include "windows/grids/rows/grid_rows.h"

namespace {

// A typed Length or Width: at least the precision, and no farther than the largest coordinate a
// file holds, as the rectangle the row stands for reaches that far (a run writes its pieces and
// sheets with that corner, and the readers refuse one beyond it).
bool is_size_valid(const std::string& text, double precision)
{
    t_mixed_number value;
    // `value` is read only after the text has parsed. With precision 1 the text 0.9999995 still
    // passes, being short by less than the tolerance of 1e-6, while 0.5 is refused.
    return parse_mixed_number(value, text) && value.to_double() >= precision - k_size_tolerance &&
           extent_within_bounds(value.to_double());
}

bool is_integer_at_least(const std::string& text, int minimum)
{
    int value = 0;
    return parse_int_strict(text.c_str(), value) && value >= minimum;
}

bool is_price_valid(const std::string& text)
{
    double value = 0.0;
    // strtod also reads "inf" and "nan": no price a cost could be computed from.
    return parse_double_strict(text.c_str(), value) && std::isfinite(value) && value >= 0.0;
}

// Width and height of the main shape, its box refreshed first: the editor's contours need
// not carry an up-to-date box.
std::pair<double, double> main_shape_size(t_part_shape& part)
{
    part.update_bounding_boxes();
    if (part.main_shape && part.main_shape->polygon)
        return {part.main_shape->polygon->width, part.main_shape->polygon->height};
    if (part.main_shape && part.main_shape->circle)
        return {part.main_shape->circle->width, part.main_shape->circle->height};
    return {0.0, 0.0};
}

// The columns both grids check alike (Length, Width, Quantity); nothing for any other column.
template <typename t_columns>
std::optional<bool> shared_column_is_valid(const t_columns& columns, int column, const std::string& text,
                                           double precision)
{
    // Both callers turn away a column below 0 first, so a column the grid lacks (-1) matches
    // nothing here.
    if (column == columns.length || column == columns.width)
        return is_size_valid(text, precision);
    if (column == columns.quantity)
        return is_integer_at_least(text, 1);
    return std::nullopt;
}

}  // namespace

bool part_edit_is_valid(const t_part_columns& columns, int column, const std::string& typed, double precision)
{
    const std::string text = trim_trailing(typed);
    if (text.empty() || column < 0)
        return true;
    // No answer from the shared check means the column takes free text.
    return shared_column_is_valid(columns, column, text, precision).value_or(true);
}

bool stock_edit_is_valid(const t_stock_columns& columns, int column, const std::string& typed, double precision)
{
    const std::string text = trim_trailing(typed);
    if (text.empty() || column < 0)
        return true;
    // The condition asks whether there is an answer, not whether it is true: a refused size or
    // quantity must return false here and not fall through to the final true.
    if (const std::optional<bool> shared = shared_column_is_valid(columns, column, text, precision))
        return *shared;
    if (column == columns.price)
        return is_price_valid(text);
    if (column == columns.priority)
        return is_integer_at_least(text, 0);
    return true;
}

std::string invalid_edit_message(const std::string& typed)
{
    return std::string(ui_text_utf8(txt_invalid_number)) + ":" + trim_trailing(typed);
}

bool edit_drops_shape(int length_column, int width_column, int column, const std::string& old_text)
{
    // Without the test against 0, an edit in no column (-1) would match a size column that is
    // absent (also -1).
    return column >= 0 && (column == length_column || column == width_column) && !old_text.empty();
}

bool edit_empties_part(const t_cell_table& table, int length_column, int width_column, int row, int column,
                       const std::string& typed)
{
    if (length_column < 0 || width_column < 0 || row < 0 || row >= table.row_count())
        return false;
    // The typed text stands in for the edited cell, so the table may still hold the old one. With
    // Length "100" and Width empty, clearing Length gives true and clearing Width gives false.
    const auto empty_after = [&](int size_column) {
        return trim_trailing(size_column == column ? typed : table.cell(row, size_column)).empty();
    };
    return empty_after(length_column) && empty_after(width_column);
}

bool toggle_truth_cell(t_cell_table& table, int row, int column)
{
    const std::string text = trim_trailing(table.cell(row, column));
    const bool on = text.empty() || text == "0";
    table.set_cell(row, column, on ? "1" : "");
    return on;
}

void toggle_use_it_row(t_cell_table& table, int row, int use_it_column)
{
    const bool in_use = toggle_truth_cell(table, row, use_it_column);
    table.set_row_colour(row, in_use ? t_row_colour::normal : t_row_colour::grey, -1);
}

std::vector<t_part_shape> take_drawn_parts(t_contour_set& contours)
{
    std::vector<t_part_shape> parts;
    contours.reset_used_flags();
    t_part_shape part;
    while (build_part_from_contours(contours, part)) {
        parts.push_back(std::move(part));
        // The part was moved from, so the next round starts with a fresh one.
        part = t_part_shape{};
    }
    return parts;
}

void write_drawn_parts(t_cell_table& table, const t_drawn_shape_columns& columns, int first_row,
                       std::vector<t_part_shape> parts, bool reshapes_first_row)
{
    int row = first_row;
    for (t_part_shape& part : parts) {
        // A first row beyond the end can need several new rows: with 3 rows and first_row 5, three
        // are appended.
        while (row >= table.row_count())
            append_marked_row(table, columns.use_it);
        // The size must be read before the part is moved into the row's shape below.
        const auto [width, height] = main_shape_size(part);
        if (columns.length >= 0)
            table.set_cell(row, columns.length, drawn_size_text(width));
        if (columns.width >= 0)
            table.set_cell(row, columns.width, drawn_size_text(height));
        if (columns.quantity >= 0 && trim_trailing(table.cell(row, columns.quantity)).empty())
            table.set_cell(row, columns.quantity, "1");
        if (row != first_row || !reshapes_first_row)
            table.set_kept(row, {});
        table.set_shape(row, std::make_unique<t_part_shape>(std::move(part)));
        ++row;
    }
}

int part_index_of_row(const t_cell_table& table, const t_part_columns& columns, int row)
{
    if (columns.length < 0 || columns.width < 0 || row < 0 || row >= table.row_count())
        return -1;
    if (!is_filled_row(table, row, columns.length, columns.width))
        return -1;
    int index = 0;
    // Unfilled rows take no number: with rows 0 and 2 filled and row 1 empty, row 2 is part 1.
    for (int r = 0; r < row; ++r)
        index += is_filled_row(table, r, columns.length, columns.width) ? 1 : 0;
    return index;
}

void recolour_placed_parts(t_nested_sheet_list& nested, t_rectangular_sheet_list& rectangular, int part_index,
                           int32_t colour)
{
    // A row without a part arrives as -1 from part_index_of_row and must not match a piece that
    // carries the same number.
    if (part_index < 0)
        return;
    for (t_nested_sheet& sheet : nested)
        for (t_nested_piece& piece : sheet.pieces)
            if (piece.index == part_index)
                piece.color = colour;
    // Here `row_index` is compared with the part index, not with a grid row, just as `index` is
    // above.
    for (t_rectangular_sheet_result& sheet : rectangular)
        for (t_placed_part& part : sheet.pieces)
            if (part.row_index == part_index)
                part.color = colour;
}
