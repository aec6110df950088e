#include "windows/dialogs/state/vertex_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/measure_parsing.h"
#include "core/number_text.h"
#include "core/outline_crossings.h"
#include "core/polygon_operations.h"
#include "core/shape_bounds.h"
#include "core/value_bounds.h"
#include "project/outline_predicates.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/state/shape_dialog_checks.h"

namespace {

// The number at the start of a cell, as the table reads vertices: 0 when it starts with none.
double leading_number(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

bool cell_is_number(std::string_view cell, std::string& trimmed)
{
    trimmed = std::string(trim_trailing_blanks(cell));
    double value = 0.0;
    return parse_double_strict(trimmed.c_str(), value) && coordinate_within_bounds(value);
}

// The texts that say a shape has more vertices than one may have.
std::string too_many_vertices_message()
{
    return std::string(ui_text_utf8(txt_number_of_vertices)) + ": > " + std::to_string(k_max_shape_vertices) + "\n" +
           std::string(ui_text_utf8(txt_number_too_big));
}

t_shape polygon_as_shape(const t_polygon& polygon)
{
    t_shape shape;
    shape.polygon = polygon;
    return shape;
}

// Whether the outline encloses an area, by the rule the DXF import drops contours by: two or
// more vertices and an area that is not lost in the rounding of the outline's size.
bool encloses_area(t_polygon& polygon)
{
    if (polygon.count() < 2)
        return false;
    polygon.update_bounding_box();
    const double extent = std::max(polygon.width, polygon.height);
    if (!(extent > 1e-9))
        return false;
    return std::fabs(polygon_area(polygon)) > k_flat_area_ratio * extent * extent;
}

// One blank-separated word of a pair file and the line it stands on (1 for the first). Blanks
// are those "%lf" skips: space, tab, line feed, vertical tab, form feed, carriage return.
struct t_pair_word {
    std::string text;
    bool too_long = false;  // longer than k_longest_pair_word: no number the table shows
    int32_t line = 0;
};

// Far more characters than any number written in full ("%lf" of the largest double has 317).
constexpr std::size_t k_longest_pair_word = 4096;

bool is_pair_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next word of the file, or false at its end; `line` counts the line ends passed.
bool next_pair_word(std::FILE* file, int32_t& line, t_pair_word& word)
{
    int c = std::getc(file);
    for (; c != EOF && is_pair_blank(c); c = std::getc(file))
        line += c == '\n' ? 1 : 0;
    if (c == EOF)
        return false;
    word.text.clear();
    word.too_long = false;
    word.line = line;
    for (; c != EOF && !is_pair_blank(c); c = std::getc(file)) {
        if (word.text.size() < k_longest_pair_word)
            word.text += static_cast<char>(c);
        else
            word.too_long = true;
    }
    line += c == '\n' ? 1 : 0;
    return true;
}

// The number a word holds as a whole, read as "%lf" reads it (the thread's numeric locale):
// false for a word that holds anything else ("abc", "14,645" where the point is the separator).
bool pair_word_number(const t_pair_word& word, double& value)
{
    if (word.too_long)
        return false;
    char* end = nullptr;
    value = std::strtod(word.text.c_str(), &end);
    return end != word.text.c_str() && *end == '\0';
}

// The start of a word as a message may show it: at most 32 characters, bytes outside
// printable ASCII as '?'.
std::string shown_word(const std::string& word)
{
    std::string shown;
    for (const char c : word.substr(0, 32))
        shown += c >= 0x20 && c < 0x7f ? c : '?';
    return shown;
}

std::size_t column_index(int32_t column)
{
    return static_cast<std::size_t>(column);
}

// Entries of the record that may be read and written: the row label and the columns its
// count covers, never beyond its capacity.
int stored_columns(const t_column_widths& stored)
{
    const int32_t usable = std::min(stored.count, stored.capacity());
    return std::clamp(usable - 1, 0, k_vertex_table_columns);
}

}  // namespace

bool vertex_flag_set(std::string_view text)
{
    return !text.empty() && text != "0";
}

std::string toggled_vertex_flag(std::string_view text)
{
    const std::string_view trimmed = trim_trailing_blanks(text);
    return trimmed.empty() || trimmed == "0" ? "1" : "";
}

std::vector<t_vertex_row> polygon_to_vertex_rows(const t_polygon* polygon)
{
    std::vector<t_vertex_row> rows;
    if (polygon == nullptr || polygon->empty()) {
        rows.emplace_back();
        return rows;
    }
    rows.reserve(polygon->vertices.size());
    for (std::size_t i = 0; i < polygon->vertices.size(); ++i) {
        const t_vertex& vertex = polygon->vertices[i];
        const t_arc& edge = polygon->edges[i];
        t_vertex_row row;
        row.x = shape_field_text(vertex.x);
        row.y = shape_field_text(vertex.y);
        row.is_arc = edge.is_arc ? "1" : "0";
        if (edge.is_arc) {
            row.clockwise = edge.direction == 1 ? "1" : "";
            row.center_x = shape_field_text(edge.centre.x);
            row.center_y = shape_field_text(edge.centre.y);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool vertex_rows_to_polygon(std::span<const t_vertex_row> rows, t_polygon& polygon)
{
    if (!polygon.empty())
        polygon.clear();
    if (rows.size() < 2)
        return false;
    polygon.construct_sized(static_cast<int32_t>(rows.size()));
    std::size_t k = 0;
    for (const t_vertex_row& row : rows) {
        if (trim_trailing_blanks(row.x).empty() || row.y.empty())
            continue;
        t_vertex& vertex = polygon.vertices[k];
        vertex.x = leading_number(row.x);
        vertex.y = leading_number(row.y);
        vertex.tag = 0;
        t_arc& edge = polygon.edges[k];
        edge = t_arc{};
        if (vertex_flag_set(row.is_arc)) {
            edge.centre = {leading_number(row.center_x), leading_number(row.center_y)};
            edge.radius = std::hypot(vertex.x - edge.centre.x, vertex.y - edge.centre.y);
            // A centre on the vertex itself describes no circle; its angles would be 0 / 0.
            if (edge.radius > 0.0) {
                edge.is_arc = 1;
                edge.direction = vertex_flag_set(row.clockwise) ? 1 : 0;
            } else {
                edge = t_arc{};
            }
        }
        ++k;
    }
    polygon.vertices.resize(k);
    polygon.edges.resize(k);
    for (std::size_t i = 0; i < k; ++i) {
        t_arc& edge = polygon.edges[i];
        if (!edge.is_arc)
            continue;
        edge.start = polygon.vertices[i].point();
        edge.end = polygon.vertices[(i + 1) % k].point();
        edge.update_angles();
    }
    return k > 1;
}

t_vertex_table_check check_vertex_rows(std::span<const t_vertex_row> rows)
{
    const t_polygon_columns columns;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const t_vertex_row& row = rows[r];
        struct t_cell {
            const std::string* text;
            int32_t column;
        };
        std::vector<t_cell> cells = {{&row.x, columns.x}, {&row.y, columns.y}};
        if (row.is_arc == "1") {
            cells.push_back({&row.center_x, columns.center_x});
            cells.push_back({&row.center_y, columns.center_y});
        }
        for (const t_cell& cell : cells) {
            std::string trimmed;
            if (trim_trailing_blanks(*cell.text).empty() || cell_is_number(*cell.text, trimmed))
                continue;
            t_vertex_table_check check;
            check.row = static_cast<int>(r);
            check.column = cell.column;
            check.message = std::string(ui_text_utf8(txt_invalid_number)) + ": " + trimmed;
            return check;
        }
    }
    t_vertex_table_check outline;
    t_polygon polygon;
    vertex_rows_to_polygon(rows, polygon);
    if (polygon.count() > k_max_shape_vertices)
        outline.message = too_many_vertices_message();
    else if (const t_box_size box = shape_box_size(polygon_as_shape(polygon)); !box_size_within_bounds(box))
        outline.message = past_largest_coordinate_text(box.width, box.height);
    else if (!encloses_area(polygon))
        outline.message = std::string(ui_text_utf8(txt_polygon_encloses_no_area));
    else if (outline_edges_meet(polygon))
        outline.message = std::string(ui_text_utf8(txt_polygon_edges_cross));
    else
        outline.accepted = true;
    return outline;
}

t_vertex_pairs read_vertex_pairs_file(const std::string& utf8_path)
{
    t_vertex_pairs result;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(utf8_path), error))
        return result;  // a folder opens for reading but holds no text
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(utf8_path.c_str(), "r"), &std::fclose);
    if (!file)
        return result;
    result.opened = true;
    // Every word must be a number and every x must have its y: a file read up to its first
    // fault would give the table another outline than the file's, the rest dropped or shifted.
    int32_t line = 1;
    t_pair_word word;
    double pair[2] = {0.0, 0.0};
    int32_t x_line = 0;
    bool have_x = false;
    // The first line holding an odd count of numbers: in a file of one pair a line, as files of
    // pairs are laid out, the line of an x without its y, though the pairs after it shift.
    int32_t numbers_line = 0;
    int32_t numbers_on_line = 0;
    int32_t first_odd_line = 0;
    const auto end_line = [&] {
        if (first_odd_line == 0 && numbers_on_line % 2 != 0)
            first_odd_line = numbers_line;
    };
    while (next_pair_word(file.get(), line, word)) {
        if (word.line != numbers_line) {
            end_line();
            numbers_line = word.line;
            numbers_on_line = 0;
        }
        double value = 0.0;
        if (!pair_word_number(word, value)) {
            result.failed_line = word.line;
            result.failed_column = have_x ? "Y" : "X";
            result.stopped_at = shown_word(word.text);
            break;
        }
        if (!coordinate_within_bounds(value)) {
            result.invalid = shortest_number_text(value);
            result.pairs.clear();
            return result;
        }
        ++numbers_on_line;
        if (!have_x) {
            pair[0] = value;
            x_line = word.line;
            have_x = true;
            continue;
        }
        pair[1] = value;
        have_x = false;
        if (result.pairs.size() == static_cast<std::size_t>(k_max_shape_vertices)) {
            result.too_many = true;
            result.pairs.clear();
            return result;
        }
        result.pairs.push_back({shape_field_text(pair[0]), shape_field_text(pair[1])});
    }
    if (result.failed_line == 0 && have_x) {
        end_line();
        result.failed_line = first_odd_line > 0 ? first_odd_line : x_line;
        result.failed_column = "Y";
        result.y_missing = true;
    }
    if (result.failed_line > 0 && !result.pairs.empty()) {
        result.cut_short = true;
        result.pairs.clear();
    }
    return result;
}

std::string vertex_pairs_message(const t_vertex_pairs& read)
{
    if (read.too_many)
        return too_many_vertices_message();
    const std::string invalid_number(ui_text_utf8(txt_invalid_number));
    if (!read.invalid.empty())
        return invalid_number + ": " + read.invalid;
    if (read.cut_short) {
        // As a load names a value of a project: "Invalid number: row 7| Y: abc", the row being
        // the file's line; a y the file lacks is named without a text.
        std::string message = invalid_number + ": " + std::string(ui_text_utf8(txt_row)) + " " +
                              std::to_string(read.failed_line) + "| " + read.failed_column;
        if (!read.y_missing)
            message += ": " + read.stopped_at;
        return message;
    }
    if (!read.pairs.empty())
        return "";
    std::string message = std::string(ui_text_utf8(txt_number_of_vertices)) + ": 0";
    if (!read.stopped_at.empty())
        message += "\n" + invalid_number + ": " + read.stopped_at;
    return message;
}

t_vertex_table_widths vertex_table_widths_to_show(t_column_widths& stored, const t_vertex_table_column_widths& own)
{
    t_vertex_table_widths widths;
    widths.columns = own;
    if (std::min(stored.count, stored.capacity()) < 1)
        return widths;
    widths.row_label = stored.entries[0];
    widths.row_label_given = true;
    widths.columns_given = stored_columns(stored);
    for (int i = 0; i < widths.columns_given; ++i) {
        int32_t& entry = stored.entries[column_index(i + 1)];
        entry = std::max(entry, k_vertex_table_min_width);
        if (entry != k_vertex_table_standard_width)
            widths.columns[column_index(i)] = entry;
    }
    return widths;
}

void store_vertex_table_widths(t_column_widths& stored, int32_t row_label, const t_vertex_table_column_widths& columns,
                               const t_vertex_table_column_widths& own)
{
    if (std::min(stored.count, stored.capacity()) < 1)
        return;
    stored.entries[0] = row_label;
    const int given = stored_columns(stored);
    for (int i = 0; i < given; ++i) {
        const std::size_t c = column_index(i);
        stored.entries[column_index(i + 1)] = columns[c] == own[c] ? k_vertex_table_standard_width : columns[c];
    }
}
