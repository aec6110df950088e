#include "windows/grids/rows/grid_rows.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "core/measure_parsing.h"
#include "core/message_sink.h"
#include "core/mixed_number.h"
#include "core/number_text.h"
#include "core/platform/utf.h"
#include "core/value_bounds.h"
#include "project/outline_predicates.h"
#include "ui_texts/ui_texts.h"

namespace {

constexpr int32_t k_white = 0xFFFFFF;

bool has(int column)
{
    return column >= 0;
}

std::string trimmed_cell(const t_cell_table& table, int row, int column)
{
    return has(column) ? trim_trailing(table.cell(row, column)) : std::string();
}

// "1" and any other text but "" and "0" mean yes.
bool is_yes(const std::string& text)
{
    return !text.empty() && text != "0";
}

// The leading decimal integer of a text, 0 when there is none.
int32_t leading_integer(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

void set_if(t_cell_table& table, int row, int column, const std::string& text)
{
    if (has(column))
        table.set_cell(row, column, text);
}

// The columns the size and outline checks of a row read, in either grid.
struct t_outline_columns {
    int length = -1;
    int width = -1;
    int shape = -1;
    int label = -1;
};

template <typename t_columns>
t_outline_columns outline_columns(const t_columns& c)
{
    return {c.length, c.width, c.shape, c.label};
}

// "<Invalid number>: <LIST>| <column>: <text>", caption "Message"; the grid pointed at the cell.
bool reject(t_cell_table& table, int row, int column, std::string_view list_name, std::string_view column_name)
{
    std::string text(ui_text_utf8(txt_invalid_number));
    text += ": ";
    text += list_name;
    text += "| ";
    text += column_name;
    text += ": ";
    text += trimmed_cell(table, row, column);
    show_message({"Message", text, k_message_ok | k_message_centre});
    table.point_at(row, column);
    return false;
}

// Trims the cells of a row but the skipped ones; true when the row is filled.
bool trim_row(t_cell_table& table, int row, int skip_a, int skip_b, int length, int width)
{
    for (int column = 0; column < table.column_count(); ++column)
        if (column != skip_a && column != skip_b)
            table.set_cell(row, column, trim_trailing(table.cell(row, column)));
    return is_filled_row(table, row, length, width);
}

// An emptied row holds no part: what it kept of its old one must not pass to the part typed
// into it next.
void empty_row(t_cell_table& table, int row, int skip_a, int skip_b, int shape)
{
    for (int column = 0; column < table.column_count(); ++column)
        if (column != skip_a && column != skip_b && column != shape)
            table.set_cell(row, column, "");
    table.set_kept(row, {});
}

// The fault of a filled row's outline that a run must not take (none for a row without an
// outline, or whose outline draws nothing: the sizes speak for such a row).
t_row_outline_fault refused_outline(const t_cell_table& table, int row, int shape)
{
    const t_part_shape* outline = has(shape) ? table.shape(row) : nullptr;
    if (outline == nullptr)
        return {};
    const t_row_outline_fault fault = row_outline_fault(*outline);
    return fault.kind == t_outline_fault_kind::nothing ? t_row_outline_fault{} : fault;
}

// The refusal of a row's outline: the row named by its number and label and what is wrong, in
// the window's language ("Invalid number: STOCK| Shape: row 3 \"Sheet\": The shape encloses no
// area"); the grid pointed at the row's Shape cell.
bool reject_outline(t_cell_table& table, int row, const t_row_outline_fault& fault, const t_outline_columns& columns,
                    std::string_view list_name)
{
    std::string text(ui_text_utf8(txt_invalid_number));
    text += ": ";
    text += list_name;
    text += "| ";
    text += ui_text_utf8(txt_shape);
    text += ": ";
    text += ui_text_utf8(txt_row);
    text += " " + std::to_string(row + 1);
    if (const std::string name = trimmed_cell(table, row, columns.label); !name.empty())
        text += " \"" + name + "\"";
    text += ": " + row_outline_fault_ui_text(fault, table.shape(row)->hole_count());
    show_message({"Message", text, k_message_ok | k_message_centre});
    table.point_at(row, columns.shape);
    return false;
}

// Length and Width in their normalised form, an empty Quantity "1": the checks both grids share.
// A row whose drawn outline encloses no area shows sizes the check refuses (a circle of radius
// 0 is 0 long, one of 1e-7 is 2e-07): the outline's refusal names the row and says why instead.
bool validate_sizes_and_quantity(t_cell_table& table, int row, const t_outline_columns& outline, int quantity, int k,
                                 std::string_view list_name)
{
    for (const auto& [column, slot_name] : {std::pair{outline.length, ui_text_utf8(txt_length)},
                                            std::pair{outline.width, ui_text_utf8(txt_width)}}) {
        t_mixed_number value;
        std::string normalised;
        if (parse_positive_measure(table.cell(row, column), k, value, normalised) != k_measure_accepted) {
            if (const t_row_outline_fault fault = refused_outline(table, row, outline.shape))
                return reject_outline(table, row, fault, outline, list_name);
            return reject(table, row, column, list_name, slot_name);
        }
        // A size pasted into the cell skips the typing check: the rectangle the row stands for
        // must still reach no farther than a file's coordinates may, or the run's results and
        // the rows kept between runs would be written with corners no reader takes back. A row
        // whose drawn outline is that large (a circle of radius 1e15 is 2e15 long) is named
        // with its outline: nobody typed the size.
        if (!extent_within_bounds(value.to_double())) {
            if (const t_row_outline_fault fault = refused_outline(table, row, outline.shape))
                return reject_outline(table, row, fault, outline, list_name);
            return reject(table, row, column, list_name, slot_name);
        }
        table.set_cell(row, column, normalised);
    }
    if (!has(quantity))
        return true;
    const std::string text = table.cell(row, quantity);
    if (text.empty())
        table.set_cell(row, quantity, "1");
    else if (!is_plain_integer_at_least(text, 1))
        return reject(table, row, quantity, list_name, ui_text_utf8(txt_quantity));
    return true;
}

// See validate_parts_outlines: the first filled row whose shape a run must not take.
bool validate_outlines(t_cell_table& table, const t_outline_columns& columns, std::string_view list_name)
{
    if (!has(columns.shape))
        return true;
    for (int row = 0; row < table.row_count(); ++row) {
        if (!is_filled_row(table, row, columns.length, columns.width))
            continue;
        if (const t_row_outline_fault fault = refused_outline(table, row, columns.shape))
            return reject_outline(table, row, fault, columns, list_name);
    }
    return true;
}

std::unique_ptr<t_part_shape> shape_copy(const std::optional<t_part_shape>& shape)
{
    if (!shape || !shape->main_shape)
        return nullptr;
    return std::make_unique<t_part_shape>(*shape);
}

// The grid keeps one rotation field. A part that may turn but states no step (files that give
// "allow_rotation" without "rotation_step") shows 90.
double shown_rotation_step(const t_part_row& part)
{
    if (part.allow_rotation == 1 && std::fabs(part.rotation_step) <= k_size_tolerance)
        return 90.0;
    return part.rotation_step;
}

// A part that does not turn shows its step, "0": the grid lets a long text run on over an empty
// cell beside it, so an empty Rotation cell showed the end of the Material ("19 mm") as the step.
std::string rotation_step_text(const t_part_row& part)
{
    return format_minimal_decimals(shown_rotation_step(part));
}

// An empty Rotation cell and "0" give the same part.
bool shows_rotation_step_of(const std::string& cell, const t_part_row& part)
{
    return (cell.empty() ? std::string("0") : cell) == rotation_step_text(part);
}

// A step typed into the grid lets the part turn when whole steps make a quarter turn (90, 45,
// 30, 15 ...): the rectangular engine's permission, which the true-shape engine's finer steps
// include.
uint8_t may_turn_by_step(double step)
{
    if (!(step > k_size_tolerance))
        return 0;
    const double steps = 90.0 / step;
    return std::fabs(steps - std::round(steps)) <= k_size_tolerance * steps ? 1 : 0;
}

std::string size_text(const t_mixed_number& size)
{
    return utf16_to_utf8(mixed_number_to_wide_text(size));
}

// What the results leave of each part's quantity, every copy of every sheet counted; bars
// are not.
std::vector<int64_t> quantities_left(const t_parts_list& parts, const t_nested_sheet_list& nested,
                                     const t_rectangular_sheet_list& rectangular)
{
    std::vector<int64_t> left;
    for (const t_part_row& part : parts.items)
        left.push_back(part.quantity);
    const auto place = [&](int32_t index) {
        if (index >= 0 && index < parts.count())
            --left[static_cast<std::size_t>(index)];
    };
    for (const t_nested_sheet& sheet : nested)
        for (int32_t copy = 0; copy < sheet.quantity; ++copy)
            for (const t_nested_piece& piece : sheet.pieces)
                place(piece.index);
    for (const t_rectangular_sheet_result& sheet : rectangular)
        for (int32_t copy = 0; copy < sheet.quantity; ++copy)
            for (const t_placed_part& part : sheet.pieces)
                place(part.row_index);
    return left;
}

// A row with an outline shows its sizes as the shape editor wrote them into the cells: a
// reloaded row takes its sizes from the outline's box, which the drawn text had rounded.
template <typename t_row>
std::string row_size_text(const t_row& row, const t_mixed_number& size)
{
    return row.has_main_shape() ? drawn_size_text(size.to_double()) : size_text(size);
}

// The record kept with a row: a copy without its shape, which the Shape cell holds itself.
template <typename t_row>
std::shared_ptr<const t_row> kept_copy(const t_row& record)
{
    auto copy = std::make_shared<t_row>(record);
    copy->shape.reset();
    return copy;
}

// The cells a part row and a stock row read alike: shape, sizes, quantity, label and material.
template <typename t_row, typename t_columns>
void read_shared_cells(const t_cell_table& table, int row, const t_columns& c, t_row& record)
{
    if (const t_part_shape* shape = has(c.shape) ? table.shape(row) : nullptr)
        record.shape = *shape;
    parse_mixed_number(record.length, trimmed_cell(table, row, c.length));
    parse_mixed_number(record.width, trimmed_cell(table, row, c.width));
    record.quantity = leading_integer(trimmed_cell(table, row, c.quantity));
    record.label = t_wide_string::from_utf8(trimmed_cell(table, row, c.label));
    record.material = t_wide_string::from_utf8(trimmed_cell(table, row, c.material));
}

}  // namespace

std::string trim_trailing(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) < 127 &&
           std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(0, end);
}

std::string drawn_size_text(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

bool is_plain_integer_at_least(const std::string& text, long minimum)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return false;
    char printed[32];
    std::snprintf(printed, sizeof printed, "%ld", value);
    // The rows hold 32-bit counts: a larger value would wrap when the row is read.
    return text == printed && value >= minimum && value <= std::numeric_limits<int32_t>::max();
}

// ---- parts ----

bool validate_parts_rows(t_cell_table& table, const t_part_columns& c, int k)
{
    for (int row = 0; row < table.row_count(); ++row) {
        if (!trim_row(table, row, c.use_it, c.mirroring, c.length, c.width)) {
            empty_row(table, row, c.use_it, c.mirroring, c.shape);
            if (has(c.color))
                table.set_background(row, c.color, k_white);
            continue;
        }
        if (!validate_sizes_and_quantity(table, row, outline_columns(c), c.quantity, k, ui_text_utf8(txt_pieces_caps)))
            return false;
        // As a part that does not turn is written back (rotation_step_text), so the row looks the
        // same once saved and opened again.
        if (has(c.rotation) && table.cell(row, c.rotation).empty())
            table.set_cell(row, c.rotation, "0");
    }
    return true;
}

bool validate_parts_outlines(t_cell_table& table, const t_part_columns& c)
{
    return validate_outlines(table, outline_columns(c), ui_text_utf8(txt_pieces_caps));
}

void parts_rows_to_list(const t_cell_table& table, const t_part_columns& c, t_parts_list& list)
{
    list.clear();
    for (int row = 0; row < table.row_count(); ++row) {
        if (!is_filled_row(table, row, c.length, c.width))
            continue;
        // The fields no column shows come from the part the row was written from.
        const std::shared_ptr<const t_part_row> kept = table.kept(row).part;
        t_part_row part = kept ? *kept : t_part_row{};
        read_shared_cells(table, row, c, part);
        part.customer = t_wide_string::from_utf8(trimmed_cell(table, row, c.customer));
        part.allow_mirror = is_yes(trimmed_cell(table, row, c.mirroring)) ? 1 : 0;
        // A Rotation cell that still shows the kept part's step keeps its whole rotation rule
        // (a stated permission, a grain's "not stated", the table); a new step sets a new rule.
        const std::string step = trimmed_cell(table, row, c.rotation);
        if (!kept || !shows_rotation_step_of(step, *kept)) {
            part.rotation_step = std::atof(step.c_str());
            part.allow_rotation = may_turn_by_step(part.rotation_step);
            part.rotation_table.clear();
        }
        part.use_it = is_yes(trimmed_cell(table, row, c.use_it)) ? 1 : 0;
        if (has(c.color))
            part.color = static_cast<uint32_t>(table.background(row, c.color));
        part.id = list.count();
        list.items.push_back(std::move(part));
    }
}

void grey_unused_parts_rows(t_cell_table& table, const t_part_columns& c)
{
    for (int row = 0; row < table.row_count(); ++row)
        table.set_row_colour(row, is_yes(trimmed_cell(table, row, c.use_it)) ? t_row_colour::normal : t_row_colour::grey,
                             c.color);
}

void mark_unplaced_parts_rows(t_cell_table& table, const t_part_columns& c, const t_nested_sheet_list& nested,
                              const t_rectangular_sheet_list& rectangular)
{
    t_parts_list parts;
    parts_rows_to_list(table, c, parts);
    const std::vector<int64_t> left = quantities_left(parts, nested, rectangular);
    int part = 0;
    for (int row = 0; row < table.row_count() && part < parts.count(); ++row) {
        if (!is_filled_row(table, row, c.length, c.width))
            continue;
        if (left[static_cast<std::size_t>(part)] > 0)
            table.set_row_colour(row, t_row_colour::red, c.color);
        ++part;
    }
}

bool results_leave_parts_unplaced(const t_parts_list& parts, const t_nested_sheet_list& nested,
                                  const t_rectangular_sheet_list& rectangular)
{
    // Without sheets there is no run whose marks to follow (a project saved before any run).
    if (nested.empty() && rectangular.empty())
        return false;
    const std::vector<int64_t> left = quantities_left(parts, nested, rectangular);
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i] > 0 && parts.items[i].use_it && parts.items[i].is_nestable())
            return true;
    return false;
}

void clear_parts_rows(t_cell_table& table, const t_part_columns& c)
{
    for (int row = 0; row < table.row_count(); ++row) {
        for (int column = 0; column < table.column_count(); ++column)
            table.set_cell(row, column, "");
        table.set_row_colour(row, t_row_colour::normal, -1);
        if (has(c.shape)) {
            table.set_kept(row, {});
            table.set_shape(row, nullptr);
        }
        set_if(table, row, c.use_it, "1");
        if (has(c.color))
            table.set_background(row, c.color, k_white);
    }
}

void write_part_row(t_cell_table& table, const t_part_columns& c, const t_part_row& part, int row)
{
    set_if(table, row, c.length, row_size_text(part, part.length));
    set_if(table, row, c.width, row_size_text(part, part.width));
    set_if(table, row, c.quantity, std::to_string(part.quantity));
    set_if(table, row, c.label, part.label.to_utf8());
    set_if(table, row, c.material, part.material.to_utf8());
    set_if(table, row, c.customer, part.customer.to_utf8());
    if (has(c.color))
        table.set_background(row, c.color, static_cast<int32_t>(part.color & 0xFFFFFF));
    set_if(table, row, c.rotation, rotation_step_text(part));
    set_if(table, row, c.mirroring, part.allow_mirror ? "1" : "");
    if (has(c.use_it)) {
        table.set_cell(row, c.use_it, part.use_it ? "1" : "");
        table.set_row_colour(row, part.use_it ? t_row_colour::normal : t_row_colour::grey, -1);
    }
    if (has(c.shape)) {
        table.set_kept(row, {.part = kept_copy(part), .stock = nullptr});
        table.set_shape(row, shape_copy(part.shape));
    }
}

void load_parts_rows(t_cell_table& table, const t_part_columns& c, const t_parts_list& list)
{
    if (list.count() > table.row_count())
        table.append_rows(list.count() - table.row_count());
    for (int32_t i = 0; i < list.count(); ++i)
        write_part_row(table, c, list.items[static_cast<std::size_t>(i)], i);
}

int add_part_row(t_cell_table& table, const t_part_columns& c, const t_part_row& part)
{
    int row = 0;
    while (row < table.row_count() &&
           !(trimmed_cell(table, row, c.length).empty() && trimmed_cell(table, row, c.width).empty()))
        ++row;
    if (row == table.row_count())
        table.append_rows(1);
    write_part_row(table, c, part, row);
    return row;
}

// ---- stock ----

bool validate_stock_rows(t_cell_table& table, const t_stock_columns& c, int k)
{
    for (int row = 0; row < table.row_count(); ++row) {
        if (!trim_row(table, row, c.use_it, -1, c.length, c.width)) {
            empty_row(table, row, c.use_it, -1, c.shape);
            continue;
        }
        const std::string_view list_name = ui_text_utf8(txt_stock_caps);
        if (!validate_sizes_and_quantity(table, row, outline_columns(c), c.quantity, k, list_name))
            return false;
        if (has(c.price)) {
            const std::string price = table.cell(row, c.price);
            double value = 0.0;
            errno = 0;
            if (price.empty())
                table.set_cell(row, c.price, "0");
            // strtod also reads "inf" and "nan": no price a cost could be computed from.
            else if (!parse_double_strict(price.c_str(), value) || errno == ERANGE || !decimal_within_bounds(value))
                return reject(table, row, c.price, list_name, ui_text_utf8(txt_price));
        }
        if (has(c.priority)) {
            const std::string priority = table.cell(row, c.priority);
            if (priority.empty())
                table.set_cell(row, c.priority, "0");
            else if (!is_plain_integer_at_least(priority, 0))
                return reject(table, row, c.priority, list_name, ui_text_utf8(txt_priority));
        }
    }
    return true;
}

bool validate_stock_outlines(t_cell_table& table, const t_stock_columns& c)
{
    return validate_outlines(table, outline_columns(c), ui_text_utf8(txt_stock_caps));
}

void stock_rows_to_list(const t_cell_table& table, const t_stock_columns& c, t_stock_list& list)
{
    list.clear();
    for (int row = 0; row < table.row_count(); ++row) {
        if (!is_filled_row(table, row, c.length, c.width))
            continue;
        t_stock_row stock;
        read_shared_cells(table, row, c, stock);
        stock.price = std::atof(trimmed_cell(table, row, c.price).c_str());
        stock.priority = leading_integer(trimmed_cell(table, row, c.priority));
        stock.use_it = is_yes(trimmed_cell(table, row, c.use_it)) ? 1 : 0;
        if (const std::shared_ptr<const t_stock_row> kept = table.kept(row).stock) {
            stock.grain = kept->grain;
            stock.trim_top = kept->trim_top;
            stock.trim_left = kept->trim_left;
            stock.trim_bottom = kept->trim_bottom;
            stock.trim_right = kept->trim_right;
        }
        stock.id = list.count();
        list.items.push_back(std::move(stock));
    }
    list.unchanged = 0;
}

namespace {

// The texts, shapes and kept records of a table's rows, for checks that must leave the table itself as it
// was. Backgrounds, colours and the selection are not kept: no stock check reads them. The cell
// a check points at is noted in `pointed` (when given), not shown.
class t_row_copy : public t_cell_table {
public:
    explicit t_row_copy(const t_cell_table& source, t_grid_refusal* pointed = nullptr)
        : columns_(source.column_count()), pointed_(pointed)
    {
        append_rows(source.row_count());
        for (int row = 0; row < source.row_count(); ++row) {
            for (int column = 0; column < columns_; ++column)
                cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = source.cell(row, column);
            if (const t_part_shape* shape = source.shape(row))
                shapes_[static_cast<std::size_t>(row)] = std::make_unique<t_part_shape>(*shape);
            kept_[static_cast<std::size_t>(row)] = source.kept(row);
        }
    }

    int row_count() const override { return static_cast<int>(cells_.size()); }
    int column_count() const override { return columns_; }
    std::string cell(int row, int column) const override
    {
        return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    void set_cell(int row, int column, const std::string& text) override
    {
        cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    int32_t background(int, int) const override { return k_white; }
    void set_background(int, int, int32_t) override {}
    const t_part_shape* shape(int row) const override { return shapes_[static_cast<std::size_t>(row)].get(); }
    void set_shape(int row, std::unique_ptr<t_part_shape> shape) override
    {
        shapes_[static_cast<std::size_t>(row)] = std::move(shape);
    }
    t_kept_row kept(int row) const override { return kept_[static_cast<std::size_t>(row)]; }
    void set_kept(int row, t_kept_row kept) override { kept_[static_cast<std::size_t>(row)] = std::move(kept); }
    void set_row_colour(int, t_row_colour, int) override {}
    void append_rows(int count) override
    {
        for (int i = 0; i < count; ++i) {
            cells_.emplace_back(static_cast<std::size_t>(columns_));
            shapes_.emplace_back();
            kept_.emplace_back();
        }
    }
    void point_at(int row, int column) override
    {
        if (pointed_ != nullptr) {
            pointed_->row = row;
            pointed_->column = column;
        }
    }

private:
    int columns_;
    t_grid_refusal* pointed_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<std::unique_ptr<t_part_shape>> shapes_;
    std::vector<t_kept_row> kept_;
};

}  // namespace

bool stock_rows_to_list_if_valid(const t_cell_table& table, const t_stock_columns& c, int k, t_stock_list& list,
                                 t_grid_refusal* refusal)
{
    t_row_copy rows(table, refusal);
    bool valid = false;
    {
        const t_scoped_message_sink silent([refusal](const t_message& message) {
            if (refusal != nullptr && refusal->text.empty())
                refusal->text = message.text;
        });
        valid = validate_stock_rows(rows, c, k);
    }
    if (valid)
        stock_rows_to_list(rows, c, list);
    return valid;
}

void clear_stock_rows(t_cell_table& table, const t_stock_columns& c)
{
    for (int row = 0; row < table.row_count(); ++row) {
        for (int column = 0; column < table.column_count(); ++column)
            table.set_cell(row, column, "");
        table.set_row_colour(row, t_row_colour::normal, -1);
        if (has(c.shape)) {
            table.set_kept(row, {});
            table.set_shape(row, nullptr);
        }
        set_if(table, row, c.use_it, "1");
    }
}

void write_stock_row(t_cell_table& table, const t_stock_columns& c, const t_stock_row& stock, int row)
{
    set_if(table, row, c.length, row_size_text(stock, stock.length));
    set_if(table, row, c.width, row_size_text(stock, stock.width));
    set_if(table, row, c.quantity, std::to_string(stock.quantity));
    set_if(table, row, c.label, stock.label.to_utf8());
    set_if(table, row, c.material, stock.material.to_utf8());
    set_if(table, row, c.priority, std::to_string(stock.priority));
    set_if(table, row, c.price, format_minimal_decimals(stock.price));
    if (has(c.use_it)) {
        table.set_cell(row, c.use_it, stock.use_it ? "1" : "");
        table.set_row_colour(row, stock.use_it ? t_row_colour::normal : t_row_colour::grey, -1);
    }
    if (has(c.shape)) {
        table.set_kept(row, {.part = nullptr, .stock = kept_copy(stock)});
        table.set_shape(row, shape_copy(stock.shape));
    }
}

void load_stock_rows(t_cell_table& table, const t_stock_columns& c, const t_stock_list& list)
{
    if (list.count() > table.row_count())
        table.append_rows(list.count() - table.row_count());
    for (int32_t i = 0; i < list.count(); ++i)
        write_stock_row(table, c, list.items[static_cast<std::size_t>(i)], i);
}

bool is_filled_row(const t_cell_table& table, int row, int length, int width)
{
    return !trimmed_cell(table, row, length).empty() && !trimmed_cell(table, row, width).empty();
}
