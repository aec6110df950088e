/*
 * Turns the optimisation manager's results into the texts of seven tables, and those tables into
 * CSV. build_statistics_tables fills each grid through small helpers that format a row's cells and
 * number it, and sums the material summaries into the totals as it goes. statistics_row_shapes
 * walks the same lists separately, so its pointers match the rows only while both keep the same
 * list order. The CSV functions take finished tables plus the choice of tables and visible
 * columns, and do not read the manager, so they write the texts they are handed.
 */
#include "windows/statistics/tables/statistics_tables.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/file_io.h"
#include "core/mixed_number.h"
#include "core/number_text.h"
#include "ui_texts/ui_texts.h"

namespace {

std::string text_of(const t_mixed_number& value) { return mixed_number_to_text(value); }

std::string integer_text(long long value) { return std::to_string(value); }

// Areas and lengths summed from the results: a decimal value rounded to the run's number of
// decimals (`max_digits_after_comma`, 0 to 6), so a true-shape area does not show every digit
// its arithmetic left; a fraction is exact and stays as it is.
std::string result_measure_text(t_mixed_number value, int32_t digits)
{
    // A zero numerator means there is no fraction part, so the whole field carries the entire
    // value and may be rounded: 12.3456 with 2 digits becomes 12.35. The clamp keeps an
    // out-of-range setting from reaching the rounding.
    if (value.numerator == 0)
        value.whole = round_to_decimals(value.whole, std::clamp(digits, 0, 6));
    return text_of(value);
}

// "%g": six significant digits, exponent form for large values, under the thread's locale.
std::string general_text(double value)
{
    // Six significant digits with sign, point and exponent stay far below 64 characters. 1234567
    // comes out as 1.23457e+06, so large totals lose their last digits in the text.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Rotation steps and prices are written with the fewest decimals, at most 29 characters.
std::string short_decimal_text(double value)
{
    char buffer[30];
    format_minimal_decimals(value, buffer, sizeof buffer);
    return buffer;
}

std::string utf8(const t_wide_string& text) { return text.to_utf8(); }

template <std::size_t capacity>
std::string label(const char (&slot)[capacity])
{
    return std::string(ui_text_utf8(slot));
}

// Both levels must be set: a row can carry a shape record whose main shape is missing, and that
// counts as nothing to draw.
bool has_drawable_shape(const std::optional<t_part_shape>& shape)
{
    return shape.has_value() && shape->main_shape.has_value();
}

// Used for the CSV texts only. Because line breaks at the end go too, a cell that merely ends in
// one needs no quoting afterwards.
std::string trim_right(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n' || text.back() == '\v' || text.back() == '\f'))
        text.pop_back();
    return text;
}

// The label is taken from the row count before the cells are added, so the first row reads 1.
// Adding the cells first would start the numbering at 2.
void append_row(t_statistics_grid& grid, std::vector<std::string> cells)
{
    grid.row_labels.push_back(integer_text(static_cast<long long>(grid.cells.size()) + 1));
    grid.cells.push_back(std::move(cells));
}

// The order must match the column labels set in build_statistics_tables and the positions in
// statistics_layout.cpp. The empty first and last cells are Shape and Color; they hold the places
// so that the texts between them stay under their labels.
std::vector<std::string> part_cells(const t_part_row& row)
{
    return {"",
            text_of(row.length),
            text_of(row.width),
            integer_text(row.quantity),
            utf8(row.material),
            short_decimal_text(row.rotation_step),
            row.allow_mirror ? "1" : "",
            utf8(row.label),
            utf8(row.customer),
            ""};
}

// Eight cells in the order of the sheet labels. Only Shape is left empty here, since this table
// has no colour column.
std::vector<std::string> sheet_cells(const t_stock_row& row)
{
    return {"",
            text_of(row.length),
            text_of(row.width),
            integer_text(row.quantity),
            utf8(row.material),
            utf8(row.label),
            short_decimal_text(row.price),
            integer_text(row.priority)};
}

void add_parts(t_statistics_grid& grid, const t_parts_list& parts)
{
    for (const t_part_row& row : parts.items) {
        append_row(grid, part_cells(row));
        // Keeps the low 24 bits, the three colour bytes, and drops whatever the top byte holds.
        // The colour and shape lists get one entry per row, so index n in them belongs to row n of
        // the cells.
        grid.row_colors.push_back(row.color & 0xFFFFFFu);
        grid.row_has_shape.push_back(has_drawable_shape(row.shape));
    }
}

void add_sheets(t_statistics_grid& grid, const t_stock_list& stock)
{
    for (const t_stock_row& row : stock.items) {
        append_row(grid, sheet_cells(row));
        grid.row_has_shape.push_back(has_drawable_shape(row.shape));
    }
}

void add_wastes(t_statistics_grid& grid, const t_waste_summary_list& wastes)
{
    for (const t_waste_summary& waste : wastes)
        append_row(grid, {text_of(waste.length), text_of(waste.width), integer_text(waste.count), utf8(waste.material)});
}

std::vector<std::string> labels_of(std::initializer_list<std::string> labels) { return labels; }

// The cell as the CSV writes it: quoted, with doubled quotes and CR LF line ends, when it
// holds a character that would otherwise break the field or the line.
std::string csv_field(const std::string& text, bool may_quote)
{
    // Only a semicolon, a quote or a line break calls for quoting, so a decimal comma leaves a
    // number bare. For example, a"b is written as "a""b".
    if (!may_quote || text.find_first_of("\n\r;\"") == std::string::npos)
        return text;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed gets a carriage return only when none stands before it, so an existing CR LF
        // pair is not doubled. The test looks at the input text, not at the output.
        const char c = text[i];
        if (c == '"')
            out += "\"\"";
        else if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += "\r\n";
        else
            out += c;
    }
    out += '"';
    return out;
}

bool column_visible(const std::vector<bool>& visible, std::size_t column)
{
    // A column past the end of the flags counts as visible, which is what makes an empty vector
    // show everything.
    return column >= visible.size() || visible[column];
}

}  // namespace

// A cut from (0, 0) to (100, 50) gives (0#0#100#50), and the next cut follows directly after the
// bracket.
std::string format_sheet_cuts_text(const t_rectangular_sheet_result& sheet)
{
    std::string out;
    for (const t_cut_record& cut : sheet.cuts)
        out += "(" + text_of(cut.top.x) + "#" + text_of(cut.top.y) + "#" + text_of(cut.bottom.x) + "#" +
               text_of(cut.bottom.y) + ")";
    return out;
}

std::vector<const t_part_shape*> statistics_row_shapes(const t_optimization_manager& manager, t_statistics_table table)
{
    std::vector<const t_part_shape*> shapes;
    // Generic because the lists hold different row types. A row without a drawable shape still
    // adds a null, otherwise the shapes after it would move up to the wrong rows.
    const auto add = [&shapes](const auto& list) {
        for (const auto& row : list.items)
            shapes.push_back(has_drawable_shape(row.shape) ? &*row.shape : nullptr);
    };
    // The same lists in the same order as build_statistics_tables.
    if (table == t_statistics_table::utilized_parts) {
        add(manager.used_parts_true_shape);
        add(manager.used_parts_rectangular);
    } else if (table == t_statistics_table::utilized_sheets) {
        add(manager.used_stock_true_shape);
        add(manager.used_stock_rectangular);
    }
    return shapes;
}

std::array<std::string, k_statistics_table_count> statistics_page_titles()
{
    // Added to the three tables that are filled from rectangular results only. The CSV block
    // titles are built separately and do not carry it.
    const std::string rectangular = " (" + label(txt_rectangular) + ")";
    return {label(txt_utilized_parts),
            label(txt_utilized_sheets),
            label(txt_cuts) + rectangular,
            label(txt_reused_waste) + rectangular,
            label(txt_disposed_scrap) + rectangular,
            label(txt_statistics_per_material),
            label(txt_other_statistics)};
}

t_statistics_tables build_statistics_tables(const t_optimization_manager& manager)
{
    t_statistics_tables tables;
    // References into the array that is returned, so filling them fills the result. The
    // enumeration value is the index, which ties its order to the page order.
    auto& parts = tables[static_cast<std::size_t>(t_statistics_table::utilized_parts)];
    auto& sheets = tables[static_cast<std::size_t>(t_statistics_table::utilized_sheets)];
    auto& cuts = tables[static_cast<std::size_t>(t_statistics_table::cuts)];
    auto& reused = tables[static_cast<std::size_t>(t_statistics_table::reused_waste)];
    auto& scrap = tables[static_cast<std::size_t>(t_statistics_table::disposed_scrap)];
    auto& materials = tables[static_cast<std::size_t>(t_statistics_table::materials)];
    auto& other = tables[static_cast<std::size_t>(t_statistics_table::other_statistics)];

    parts.column_labels = labels_of({label(txt_shape), label(txt_length), label(txt_width), label(txt_quantity),
                                     label(txt_material), label(txt_rotation), label(txt_mirroring), label(txt_label),
                                     label(txt_customer), label(txt_color)});
    sheets.column_labels = labels_of({label(txt_shape), label(txt_length), label(txt_width), label(txt_quantity),
                                      label(txt_material), label(txt_label), label(txt_price), label(txt_priority)});
    cuts.column_labels = labels_of({label(txt_length), label(txt_width), label(txt_quantity), label(txt_material),
                                    label(txt_label), label(txt_cuts)});
    reused.column_labels =
        labels_of({label(txt_length), label(txt_width), label(txt_quantity), label(txt_material)});
    // Copies the labels, so it has to come after those of the reused waste are set.
    scrap.column_labels = reused.column_labels;
    materials.column_labels =
        labels_of({label(txt_material), label(txt_total_used_area), label(txt_reused_waste),
                   label(txt_disposed_scrap), label(txt_area_of_utilized_sheets), label(txt_length_of_the_cut),
                   label(txt_price), label(txt_number_of_utilized_parts)});
    other.column_labels = labels_of({label(txt_value)});

    // True-shape rows first, then rectangular ones.
    add_sheets(sheets, manager.used_stock_true_shape);
    add_sheets(sheets, manager.used_stock_rectangular);
    add_parts(parts, manager.used_parts_true_shape);
    add_parts(parts, manager.used_parts_rectangular);

    // One row per sheet result; equal sheets are not spread over several rows but counted in the
    // quantity. The cuts text describes one such sheet.
    for (const t_rectangular_sheet_result& sheet : manager.rectangular_results)
        append_row(cuts, {text_of(sheet.board.length), text_of(sheet.board.width), integer_text(sheet.quantity),
                          utf8(sheet.board.material), utf8(sheet.board.label), format_sheet_cuts_text(sheet)});

    add_wastes(reused, manager.rectangular_usable_wastes);
    add_wastes(scrap, manager.rectangular_scrap_wastes);

    // Rectangular summaries before true-shape ones; the totals of Other statistics are taken
    // along, the areas as exact fractions.
    const int32_t digits = manager.technical_parameters.rectangular.max_digits_after_comma;
    // The digits come from the rectangular parameters and apply to the true-shape summaries as
    // well, so all areas and lengths in the materials table and the totals are rounded alike.
    const auto measure = [digits](const t_mixed_number& value) { return result_measure_text(value, digits); };
    // These sum the unrounded values and are rounded once, when written. Two areas of 1.004 at 2
    // digits show as 1 each, while their total of 2.008 shows as 2.01, so a total can differ from
    // the sum of the rows above it.
    t_mixed_number used_total, reused_total, scrap_total, stock_total, cut_total;
    double value_total = 0.0;
    long long pieces_total = 0;
    for (const t_material_summary_list* list :
         {&manager.rectangular_material_summaries, &manager.true_shape_material_summaries}) {
        // A material found in both lists gets a row from each, as nothing merges them by name.
        // Both rows count towards the totals.
        for (const t_material_summary& summary : *list) {
            append_row(materials, {utf8(summary.material), measure(summary.used), measure(summary.reusable_waste),
                                   measure(summary.scrap), measure(summary.stock_total), measure(summary.cut_length),
                                   general_text(summary.value), integer_text(summary.pieces)});
            used_total.add_assign(summary.used);
            reused_total.add_assign(summary.reusable_waste);
            scrap_total.add_assign(summary.scrap);
            stock_total.add_assign(summary.stock_total);
            cut_total.add_assign(summary.cut_length);
            value_total += summary.value;
            pieces_total += summary.pieces;
        }
    }

    // Set directly instead of through append_row, because these rows carry fixed texts, not
    // numbers. Labels and cells are paired by position only, so a new line needs an entry at the
    // same place in both lists.
    other.row_labels = {label(txt_total_used_area),         label(txt_all_reused_waste),
                        label(txt_all_discarded_scrap),     label(txt_area_of_utilized_sheets),
                        label(txt_length_of_the_cut),       label(txt_price),
                        label(txt_number_of_utilized_parts), label(txt_running_time)};
    // Each inner list is a row with a single cell, the Value column. The last one adds the seconds
    // of both runs and appends the unit to the text.
    other.cells = {{measure(used_total)},
                   {measure(reused_total)},
                   {measure(scrap_total)},
                   {measure(stock_total)},
                   {measure(cut_total)},
                   {general_text(value_total)},
                   {integer_text(pieces_total)},
                   {general_text(manager.rectangular_seconds + manager.true_shape_seconds) + "s"}};
    return tables;
}

std::string statistics_csv_text(const t_statistics_tables& tables, const t_statistics_print_options& options,
                                const t_statistics_visible_columns& visible)
{
    // The order of the blocks in the file is the order of this array, and each entry ties a table
    // to its own print option.
    struct t_block {
        t_statistics_table table;
        bool chosen;
        std::string title;
    };
    const t_block blocks[] = {
        {t_statistics_table::utilized_parts, options.utilized_parts, label(txt_utilized_parts)},
        {t_statistics_table::utilized_sheets, options.utilized_stock, label(txt_utilized_sheets)},
        {t_statistics_table::cuts, options.cuts, label(txt_cuts)},
        {t_statistics_table::reused_waste, options.reused_waste, label(txt_reused_waste)},
        {t_statistics_table::disposed_scrap, options.garbage_waste, label(txt_disposed_scrap)},
        {t_statistics_table::materials, options.materials, label(txt_material)},
        {t_statistics_table::other_statistics, options.misc, label(txt_other_statistics)},
    };
    // The UTF-8 signature is written once, ahead of all blocks. With no table chosen it is the
    // whole output.
    std::string out = "\xEF\xBB\xBF";
    for (const t_block& block : blocks) {
        if (!block.chosen)
            continue;
        const auto index = static_cast<std::size_t>(block.table);
        const t_statistics_grid& grid = tables[index];
        const std::vector<bool>& shown = visible[index];
        const bool is_other = block.table == t_statistics_table::other_statistics;
        if (options.title)
            out += block.title + "\r\n";
        // Heads the column of row labels, so the header line has the same number of fields as the
        // rows below it.
        out += "#;";
        for (std::size_t column = 0; column < grid.column_labels.size(); ++column)
            if (column_visible(shown, column))
                out += trim_right(grid.column_labels[column]) + ";";
        out += "\r\n";
        // A row with label 1 and visible cells 600 and 400 becomes 1;600;400; and a line end.
        // Every field, the last included, is followed by a semicolon.
        for (std::size_t row = 0; row < grid.cells.size(); ++row) {
            out += (row < grid.row_labels.size() ? trim_right(grid.row_labels[row]) : std::string()) + ";";
            // Runs over the labels rather than the row's own cells, with the same visibility test
            // as the header. A row with fewer cells is filled up with empty fields, and cells
            // beyond the labels are left out.
            for (std::size_t column = 0; column < grid.column_labels.size(); ++column) {
                if (!column_visible(shown, column))
                    continue;
                const std::string cell = column < grid.cells[row].size() ? trim_right(grid.cells[row][column]) : "";
                // Trimming comes before the quoting test, so only characters that remain in the
                // cell decide it. The values of Other statistics are formatted numbers and are
                // written as they are.
                out += csv_field(cell, !is_other) + ";";
            }
            out += "\r\n";
        }
        // An empty line separates a block from the next. Other statistics is last in the array and
        // gets none, so the file then ends with its final row.
        if (!is_other)
            out += "\r\n";
    }
    return out;
}

// The full text is built in memory before the file is touched, and the result of the replacement
// is handed straight to the caller, who has to report a failure.
bool export_statistics_csv(const t_statistics_tables& tables, const t_statistics_print_options& options,
                           const t_statistics_visible_columns& visible, std::string_view path)
{
    return replace_with_text(path, statistics_csv_text(tables, options, visible));
}
