#include "windows/grids/rows/grid_clipboard.h"

#include <algorithm>
#include <vector>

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

void append_marked_row(t_cell_table& table, int marked_column)
{
    table.append_rows(1);
    if (marked_column >= 0 && marked_column < table.column_count())
        table.set_cell(table.row_count() - 1, marked_column, "1");
}

namespace {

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

void paste_text_into_cells(t_cell_table& table, int row, int column, std::string_view text, int marked_column,
                           t_pasted_part_columns part_columns)
{
    if (row < 0 || column < 0)
        return;
    const char line_end = text.find('\n') != std::string_view::npos ? '\n' : '\r';
    for (std::string_view line : split(text, line_end)) {
        if (line.empty())
            continue;
        if (row >= table.row_count())
            append_marked_row(table, marked_column);
        std::vector<std::string_view> pieces = split(line, '\t');
        if (line.back() == '\t')
            pieces.pop_back();
        const int end = std::min(column + static_cast<int>(pieces.size()), table.column_count());
        for (int at = column; at < end; ++at)
            table.set_cell(row, at, std::string(pieces[static_cast<size_t>(at - column)]));
        const auto writes = [&](int part_column) { return part_column >= column && part_column < end; };
        if (writes(part_columns.length) && writes(part_columns.width)) {
            table.set_shape(row, nullptr);
            table.set_kept(row, {});
        }
        ++row;
    }
}
