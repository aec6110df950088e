#include "project/parts_csv.h"

#include "core/file_io.h"

#include <charconv>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/platform/c_locale.h"
#include "core/value_bounds.h"
#include "project/row_xml.h"
#include "project/xml_values.h"

namespace {

// One line of text is taken in pieces of at most this many characters.
constexpr size_t k_line_piece = 9999;
// Pieces shorter than this (line end included) hold no part.
constexpr size_t k_shortest_line = 5;

std::string csv_text(const t_wide_string& text)
{
    t_wide_string field = text;
    quote_csv_field(field);
    return field.to_utf8();
}

void append_field(std::string& line, std::string_view field)
{
    line += field;
    line += ';';
}

std::string format_lf(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lf", value);
    return buffer;
}

// The whole file with every CR LF turned into LF (a lone CR stays).
bool read_text_file(const std::string& name, std::string& text)
{
    std::string raw;
    if (!read_whole_file(name, raw))
        return false;
    text.clear();
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return true;
}

// The pieces of text that hold parts, in file order: each runs to and including a line end,
// or stops after k_line_piece characters or at the end of the text. A NUL ends the text of
// its piece.
std::vector<std::string_view> line_pieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && end - start < k_line_piece) {
            if (text[end++] == '\n')
                break;
        }
        std::string_view piece = text.substr(start, end - start);
        const size_t nul = piece.find('\0');
        if (nul != std::string_view::npos)
            piece = piece.substr(0, nul);
        if (piece.size() >= k_shortest_line)
            pieces.push_back(piece);
        start = end;
    }
    return pieces;
}

// The decimal separator of the numbers of the file: the user's, as its sizes are read.
char decimal_point()
{
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

// A whole number in the user's locale: "12", "12,0" in German as "12.0" in English.
std::optional<int64_t> whole_field_value(std::string_view field)
{
    return whole_number_value(std::string(field).c_str(), decimal_point());
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words spreadsheets write for a yes or a no in a cell, in any letter case.
std::optional<uint8_t> boolean_word_value(std::string_view field)
{
    std::string word(field);
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "true" || word == "yes" || word == "on")
        return 1;
    if (word == "false" || word == "no" || word == "off")
        return 0;
    return std::nullopt;
}

// The rotation column read as a row's permission to turn, and whether its text said so. A number
// whose whole part is above 0 may turn (1), any other number may not (0), as the leading digits of
// a number always read ("2" and an exported rotation step of "22.5" turn, "0.5" and "-1" do not);
// its decimals may follow a point or the user's comma, since the export writes the step in the
// notation of the locale it ran in. A yes or a no reads as itself; an empty field, as any other
// text ("maybe", "0x10"), may not turn, as such files always read, and the other text is named.
// Never "not stated": a row the list reads as not stated switches the rectangular engine to grain
// rules for the whole list, where rows written 0 may turn too.
struct t_rotation_reading {
    uint8_t allow_rotation = 0;
    bool understood = true;
};

t_rotation_reading rotation_field_reading(std::string_view field)
{
    while (!field.empty() && is_blank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && is_blank(field.back()))
        field.remove_suffix(1);
    if (field.empty())
        return {};
    if (const std::optional<uint8_t> word = boolean_word_value(field))
        return {*word, true};
    std::string text(field);
    if (text.front() == '+')
        text.erase(0, 1);
    for (char& c : text) {
        if (c == ',' || c == decimal_point())
            c = '.';
    }
    // No word, hexadecimal, infinity or NaN: from_chars reads none of them whole.
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '+' || read.ec != std::errc{} || read.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return {0, false};
    return {static_cast<uint8_t>(value >= 1.0 ? 1 : 0), true};
}

void store_field(t_part_row& row, int column, const std::string& field)
{
    const char* text = field.c_str();
    switch (column) {
    case 0: row.length = mixed_number_value(text); break;
    case 1: row.width = mixed_number_value(text); break;
    case 2: {
        // A text that is no whole number is refused before the row is taken (refused_field).
        const std::optional<int64_t> quantity = whole_field_value(field);
        row.quantity = quantity ? part_quantity_taken(*quantity) : integer_prefix(text);
        break;
    }
    case 3: row.material.assign_utf8(field); break;
    case 4: row.allow_rotation = rotation_field_reading(field).allow_rotation; break;
    case 5: row.label.assign_utf8(field); break;
    case 6: row.edge_band.top_name.assign_utf8(field); break;
    case 7: row.edge_band.left_name.assign_utf8(field); break;
    case 8: row.edge_band.bottom_name.assign_utf8(field); break;
    case 9: row.edge_band.right_name.assign_utf8(field); break;
    case 10: row.grinding.top_thick = mixed_number_value(text); break;
    case 11: row.grinding.left_thick = mixed_number_value(text); break;
    case 12: row.grinding.bottom_thick = mixed_number_value(text); break;
    case 13: row.grinding.right_thick = mixed_number_value(text); break;
    case 14: row.customer.assign_utf8(field); break;
    default: break;  // further columns are ignored
    }
}

// The fields of a piece that are stored, in column order: each ends at ';' or the line end; a
// field that runs into the end of the text is not.
std::vector<std::string_view> stored_fields(std::string_view piece)
{
    std::vector<std::string_view> fields;
    size_t position = 0;
    for (;;) {
        const size_t end = piece.find_first_of(";\n", position);
        if (end == std::string_view::npos)
            return fields;
        fields.push_back(piece.substr(position, end - position));
        position = end + 1;
    }
}

t_part_row read_piece(const std::vector<std::string_view>& fields)
{
    t_part_row row;
    // A line too short to reach the rotation column reads as an empty one would: may not turn
    // (rotation_field_reading), as the grid shows it, rather than "not stated".
    row.allow_rotation = 0;
    for (size_t column = 0; column < fields.size(); ++column)
        store_field(row, static_cast<int>(column), std::string(fields[column]));
    return row;
}

}  // namespace

bool export_parts_csv(const t_parts_list& list, std::string_view file_name)
{
    t_scoped_user_numeric_locale user_locale;
    std::string text;
    for (const t_part_row& row : list.items) {
        append_field(text, mixed_number_to_text(row.length));
        append_field(text, mixed_number_to_text(row.width));
        append_field(text, std::to_string(row.quantity));
        append_field(text, csv_text(row.material));
        append_field(text, format_lf(row.rotation_step));
        append_field(text, std::to_string(row.allow_mirror));
        append_field(text, csv_text(row.label));
        append_field(text, csv_text(row.customer));
        append_field(text, std::to_string(static_cast<int>(row.color)));
        text += '\n';
    }
    return replace_with_text(file_name, text);
}

namespace {

// The value of a row read from `fields` that a project load refuses, as the project names it
// ("parts row 3: length -3"): a length or width below 0 (the parser gives no other fault), a
// quantity that is no whole number ("parts row 3: quantity abc").
t_refused_value refused_field(const std::vector<std::string_view>& fields, const t_part_row& row,
                              int32_t row_number)
{
    const auto refused = [&](size_t column, const char* key) {
        return t_refused_value{"parts", row_number, key, std::string(fields[column])};
    };
    if (fields.size() > 0 && !size_within_bounds(row.length.to_double()))
        return refused(0, "length");
    if (fields.size() > 1 && !size_within_bounds(row.width.to_double()))
        return refused(1, "width");
    if (fields.size() > 2 && !whole_field_value(fields[2]))
        return refused(2, "quantity");
    return {};
}

}  // namespace

bool import_parts_text(t_parts_list& list, std::string_view file_name, t_refused_value* refused,
                       std::vector<t_clamped_value>* taken)
{
    if (refused != nullptr)
        *refused = {};
    if (taken != nullptr)
        taken->clear();
    std::string text;
    if (!read_text_file(std::string(file_name), text))
        return false;
    t_scoped_user_numeric_locale user_locale;
    std::vector<t_part_row> rows;
    std::vector<t_clamped_value> taken_values;
    for (const std::string_view piece : line_pieces(text)) {
        const std::vector<std::string_view> fields = stored_fields(piece);
        rows.push_back(read_piece(fields));
        const auto row_number = static_cast<int32_t>(rows.size());
        // Taken, such a row would be saved in a project that is then refused as it opens.
        if (t_refused_value fault = refused_field(fields, rows.back(), row_number)) {
            if (refused != nullptr)
                *refused = std::move(fault);
            return false;
        }
        if (fields.size() > 2 && rows.back().quantity != *whole_field_value(fields[2]))
            taken_values.push_back({"parts", "quantity", std::string(fields[2]), rows.back().quantity, false, row_number});
        if (fields.size() > 4 && !rotation_field_reading(fields[4]).understood)
            taken_values.push_back({"parts", "allow_rotation", std::string(fields[4]),
                                    static_cast<int8_t>(rows.back().allow_rotation), true, row_number});
    }
    list.items = std::move(rows);
    if (taken != nullptr)
        *taken = std::move(taken_values);
    return true;
}
