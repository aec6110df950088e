/*
 * Turns a selection into clipboard text plus a parallel list of colours, and writes both back into
 * a table. The text and the colours are gathered by the same walk over the cells and must agree on
 * where a line starts, because the paste matches them by position. The list travels between copy
 * and paste in a text form of its own. The paste works line by line, writing the cells first and
 * then judging from the columns written whether the row now holds a new part.
 */
#include "windows/grids/rows/grid_clipboard.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "project/part_row.h"

namespace {

// n separators give n + 1 pieces, so an empty text gives one empty piece. The pieces are views
// into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

std::string selected_cells_text(const t_cell_table& table, const std::function<bool(int row, int column)>& is_selected)
{
    std::string text;
    for (int row = 0; row < table.row_count(); ++row) {
        bool first_in_row = true;
        for (int column = 0; column < table.column_count(); ++column) {
            if (!is_selected(row, column))
                continue;
            if (!first_in_row)
                text += '\t';
            else if (!text.empty())
                text += '\n';
            first_in_row = false;
            text += table.cell(row, column);
        }
    }
    return text;
}

std::vector<t_line_colour> selected_cells_colours(const t_cell_table& table,
                                                  const std::function<bool(int row, int column)>& is_selected,
                                                  int colour_column)
{
    std::vector<t_line_colour> colours;
    if (colour_column < 0 || colour_column >= table.column_count())
        return colours;
    // The lines as selected_cells_text makes them: a row whose cells add nothing to a still
    // empty text makes no line of its own, and the next row's cells fill that line.
    bool text_empty = true;
    for (int row = 0; row < table.row_count(); ++row) {
        int piece = 0;
        for (int column = 0; column < table.column_count(); ++column) {
            if (!is_selected(row, column))
                continue;
            // With only an empty cell selected in row 0 and "A" in row 1 the text is just "A", so
            // row 1 overwrites the entry of row 0 and one line keeps one entry.
            if (piece == 0) {
                if (!text_empty || colours.empty())
                    colours.emplace_back();
                else
                    colours.back() = {};
            }
            if (column == colour_column)
                colours.back() = {.piece = piece, .colour = table.background(row, column)};
            // A second selected cell has put a TAB into the text, so the text counts as filled
            // even when both cells are empty.
            text_empty = text_empty && piece == 0 && table.cell(row, column).empty();
            ++piece;
        }
    }
    return colours;
}

std::string line_colours_text(const std::vector<t_line_colour>& colours)
{
    std::string text;
    for (const t_line_colour& line : colours) {
        if (line.piece >= 0)
            text += std::to_string(line.piece) + ' ' + std::to_string(line.colour);
        text += '\n';
    }
    return text;
}

std::vector<t_line_colour> line_colours_of(std::string_view text)
{
    // Every line ends in LF, so that no lines and one line without a colour differ.
    if (text.empty() || text.back() != '\n')
        return {};
    text.remove_suffix(1);
    std::vector<t_line_colour> colours;
    for (std::string_view line : split(text, '\n')) {
        t_line_colour& colour = colours.emplace_back();
        if (line.empty())
            continue;
        const char* const end = line.data() + line.size();
        const auto piece = std::from_chars(line.data(), end, colour.piece);
        // The end is tested before the separator is read. One malformed line discards the whole
        // record, as a shortened list would no longer match the lines.
        if (piece.ec != std::errc{} || piece.ptr == end || *piece.ptr != ' ' || colour.piece < 0)
            return {};
        const auto value = std::from_chars(piece.ptr + 1, end, colour.colour);
        if (value.ec != std::errc{} || value.ptr != end || colour.colour < 0 || colour.colour > 0xFFFFFF)
            return {};
    }
    return colours;
}

void append_marked_row(t_cell_table& table, int marked_column)
{
    table.append_rows(1);
    if (marked_column >= 0 && marked_column < table.column_count())
        table.set_cell(table.row_count() - 1, marked_column, "1");
}

void paste_text_into_cells(t_cell_table& table, int row, int column, std::string_view text, int marked_column,
                           t_pasted_part_columns part_columns, const std::vector<t_line_colour>& colours)
{
    if (row < 0 || column < 0)
        return;
    const char line_end = text.find('\n') != std::string_view::npos ? '\n' : '\r';
    const std::vector<std::string_view> lines = split(text, line_end);
    // Colours of other lines than these (a stale or foreign record) are none of theirs.
    const bool carried = colours.size() == lines.size();
    const int colour_column = part_columns.colour;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        // The row stays where it is, but `index` moves on, so the colours keep step with the
        // lines.
        if (line.empty())
            continue;
        if (row >= table.row_count())
            append_marked_row(table, marked_column);
        std::vector<std::string_view> pieces = split(line, '\t');
        // Splitting "a", TAB, "b", TAB gives three pieces; the empty last one would clear the cell
        // to the right of "b".
        if (line.back() == '\t')
            pieces.pop_back();
        // Pasting three pieces at column 2 of a 4-column table gives end 4: columns 2 and 3 are
        // written.
        const int end = std::min(column + static_cast<int>(pieces.size()), table.column_count());
        for (int at = column; at < end; ++at)
            table.set_cell(row, at, std::string(pieces[static_cast<size_t>(at - column)]));
        // A part column that is absent (-1) lies below `column`, which is at least 0 here, so it
        // never counts as written.
        const auto writes = [&](int part_column) { return part_column >= column && part_column < end; };
        const bool new_part = writes(part_columns.length) && writes(part_columns.width);
        if (new_part) {
            table.set_shape(row, nullptr);
            table.set_kept(row, {});
        }
        if (colour_column >= 0 && colour_column < table.column_count()) {
            // The Color cell's text is empty, and a trailing empty piece writes no cell: the
            // colour lands where its cell would.
            const bool colour_lands = carried && colours[index].piece >= 0 &&
                                      column + colours[index].piece == colour_column;
            // A colour copied as piece 3 lands when pasted from column 0 with the Color column at
            // 3, but not from column 1, where it would fall on column 4.
            if (colour_lands)
                table.set_background(row, colour_column, colours[index].colour);
            else if (new_part)
                table.set_background(row, colour_column, static_cast<int32_t>(t_part_row{}.color));
        }
        ++row;
    }
}
