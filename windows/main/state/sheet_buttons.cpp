/*
 * Maps sheet numbers to the two result lists, writes the button texts, and computes the strip's
 * layout, scrolling and keyboard movement. lay_out_sheet_strip places the buttons in rows, and its
 * result feeds both sheet_strip_top_row and sheet_after_key. Those two need the layout made from
 * the current widths, so it has to be computed again when the widths or the room change. All state
 * is passed in by the caller.
 */
#include "windows/main/state/sheet_buttons.h"

#include <algorithm>
#include <cstdlib>

#include "ui_texts/ui_texts.h"

t_sheet_choice choose_sheet(int sheet, std::size_t true_shape_sheets, std::size_t rectangular_sheets)
{
    if (sheet < 0)
        return {};
    const auto n = static_cast<std::size_t>(sheet);
    if (n < true_shape_sheets)
        return {t_sheet_kind::true_shape, n};
    // The test above ensures n is at least true_shape_sheets, so the unsigned subtraction cannot
    // wrap. With 3 true-shape and 2 rectangular sheets, sheet 4 is rectangular index 1 and sheet 5
    // is none.
    if (n - true_shape_sheets < rectangular_sheets)
        return {t_sheet_kind::rectangular, n - true_shape_sheets};
    return {};
}

std::string sheet_button_label(int sheet, int quantity)
{
    return "# " + std::to_string(sheet + 1) + " (" + std::to_string(quantity) + "x)";
}

std::string sheet_button_tooltip(int quantity)
{
    return std::string(ui_text_utf8(txt_quantity)) + ":" + std::to_string(quantity);
}

std::string dxf_export_failure_text(const std::string& path, int failed_sheet, int written)
{
    std::string text = std::string(ui_text_utf8(txt_cannot_save_the_file)) + ": " + path;
    // A negative number means one file for all sheets, so there is no sheet or count to report.
    if (failed_sheet < 0)
        return text;
    text += "\n" + std::string(ui_text_utf8(txt_sheet)) + " # " + std::to_string(failed_sheet + 1);
    text += "\n" + std::string(ui_text_utf8(txt_files_written)) + ": " + std::to_string(written);
    return text;
}

namespace {

// Fills rows `width` wide left to right; the number of rows taken.
int flow_rows(const std::vector<int>& widths, int width, std::vector<int>& x, std::vector<int>& row)
{
    x.assign(widths.size(), 0);
    row.assign(widths.size(), 0);
    int current = 0;
    int at = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The test at > 0 lets an overwide button stay in the row it starts, without an empty row
        // before it. Widths 40, 40, 40 in 100 give x 0, 40, 0 and rows 0, 0, 1; a button that fits
        // exactly stays in its row.
        if (at > 0 && at + widths[i] > width) {
            ++current;
            at = 0;
        }
        x[i] = at;
        row[i] = current;
        at += widths[i];
    }
    return widths.empty() ? 0 : current + 1;
}

}  // namespace

t_sheet_strip_layout lay_out_sheet_strip(const std::vector<int>& widths, const t_sheet_strip_room& room)
{
    t_sheet_strip_layout layout;
    layout.rows = flow_rows(widths, room.width, layout.x, layout.row);
    // At least 1, because the next line divides by it.
    const int row_height = std::max(1, room.row_height);
    const int rows_in_room = std::max(1, room.most_height / row_height);
    // With no button, rows is 0 and so is shown_rows; later code that needs a page size raises it
    // to 1 itself.
    layout.shown_rows = std::min({layout.rows, k_sheet_strip_rows, rows_in_room});
    if (layout.rows > layout.shown_rows) {
        // The scroll bar takes its width off the rows; narrower rows are never fewer, so the
        // strip still scrolls.
        layout.scrolls = true;
        layout.rows = flow_rows(widths, std::max(0, room.width - room.scrollbar_width), layout.x, layout.row);
    }
    int height = layout.shown_rows * row_height;
    // Half a row of the buttons below shows that there are more: the toolkit's scroll bar may
    // stay hidden until the pointer comes over the strip.
    if (layout.scrolls && height + row_height / 2 <= room.most_height)
        height += row_height / 2;
    // least_height is applied last and wins even over most_height.
    layout.height = std::max(room.least_height, height);
    return layout;
}

int sheet_strip_most_height(int results_height, int others_height)
{
    // The canvas keeps results_height - results_height / 2, half of it rounded up.
    return std::max(0, results_height / 2 - others_height);
}

int sheet_strip_top_row(int row, int top_row, const t_sheet_strip_layout& layout)
{
    // The last top row still fills the view: 5 rows with 3 shown give 2. The outer max keeps the
    // bounds of the clamp below in order when there are fewer rows than a page.
    const int last_top = std::max(0, layout.rows - std::max(1, layout.shown_rows));
    int top = top_row;
    if (row < top)
        top = row;
    else if (row >= top + std::max(1, layout.shown_rows))
        top = row - std::max(1, layout.shown_rows) + 1;
    // Also pulls back a top_row left over from a layout that had more rows.
    return std::clamp(top, 0, last_top);
}

int sheet_after_key(int sheet, t_sheet_strip_key key, const std::vector<int>& widths,
                    const t_sheet_strip_layout& layout)
{
    // The smaller size bounds every index below, should the widths and the layout differ in
    // length.
    const int count = static_cast<int>(std::min(widths.size(), layout.row.size()));
    if (count == 0)
        return sheet;
    // A sheet number outside the strip, such as -1, moves as if from the nearest end.
    const int from = std::clamp(sheet, 0, count - 1);
    int rows_down = 0;
    switch (key) {
    case t_sheet_strip_key::left:
        return std::max(0, from - 1);
    case t_sheet_strip_key::right:
        return std::min(count - 1, from + 1);
    case t_sheet_strip_key::home:
        return 0;
    case t_sheet_strip_key::end:
        return count - 1;
    case t_sheet_strip_key::up:
        rows_down = -1;
        break;
    case t_sheet_strip_key::down:
        rows_down = 1;
        break;
    case t_sheet_strip_key::page_up:
        rows_down = -std::max(1, layout.shown_rows);
        break;
    case t_sheet_strip_key::page_down:
        rows_down = std::max(1, layout.shown_rows);
        break;
    }
    const auto index = [](std::size_t i) { return static_cast<int>(i); };
    // Rows never decrease from button to button, so the last button stands in the last row.
    const int last_row = layout.row[static_cast<std::size_t>(count - 1)];
    const int row = std::clamp(layout.row[static_cast<std::size_t>(from)] + rows_down, 0, last_row);
    if (row == layout.row[static_cast<std::size_t>(from)])
        return from;
    // The rows hold runs of consecutive sheets: the target row's run, and in it the button
    // under the middle of this one, or the nearest.
    const auto begin = layout.row.begin();
    const auto end = begin + count;
    // equal_range needs sorted values, which flow_rows provides. Every row up to last_row holds a
    // button, so the range is not empty.
    const auto [first, past] = std::equal_range(begin, end, row);
    const auto at = [&](int i) { return static_cast<std::size_t>(i); };
    const int middle = layout.x[at(from)] + widths[at(from)] / 2;
    int best = index(static_cast<std::size_t>(first - begin));
    int best_distance = -1;
    for (int i = best; i < index(static_cast<std::size_t>(past - begin)); ++i) {
        const int left = layout.x[at(i)];
        const int right = left + widths[at(i)];
        // The right edge is exclusive, hence the + 1. With the middle at 70 and target buttons at
        // 0 to 40 and 40 to 60, the distances are 31 and 11, so the second is taken.
        const int distance = middle < left ? left - middle : (middle >= right ? middle - right + 1 : 0);
        // Strictly less, so the leftmost button wins a tie.
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}
