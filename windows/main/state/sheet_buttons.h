#pragma once
// The strip of sheet buttons without the toolkit: the sheets are numbered from 0 across both
// result lists, true-shape sheets first, and each button's window id is its sheet number.
#include <cstddef>
#include <string>
#include <vector>

enum class t_sheet_kind { none, true_shape, rectangular };

// Which list and which index a sheet number stands for; `none` beyond both lists (and for a
// negative number).
struct t_sheet_choice {
    t_sheet_kind kind = t_sheet_kind::none;
    std::size_t index = 0;
};

t_sheet_choice choose_sheet(int sheet, std::size_t true_shape_sheets, std::size_t rectangular_sheets);

// "# <sheet + 1> (<quantity>x)", UTF-8.
std::string sheet_button_label(int sheet, int quantity);
// The `txt_quantity` text, ":" and the quantity, UTF-8.
std::string sheet_button_tooltip(int quantity);

// ---- the strip's rows ----
// The buttons stand in rows, left to right, each as wide as its label; a button that does not
// fit beside the last one of a row starts the next (one wider than the strip has a row of its
// own). The strip shows a few rows at a time and scrolls through the others, so that however
// many sheets a run gives, the drawing keeps its room. All sizes in pixels.

// The most rows the strip shows at a time.
inline constexpr int k_sheet_strip_rows = 3;

// What the strip has to lay its buttons out in.
struct t_sheet_strip_room {
    int width = 0;            // the strip's whole width
    int scrollbar_width = 0;  // what a vertical scroll bar takes of that width
    int row_height = 0;       // one row of buttons
    int least_height = 0;     // the strip's height with no button or one row: it never shrinks below
    int most_height = 0;      // the most it may take (sheet_strip_most_height); one row at least all the same
};

struct t_sheet_strip_layout {
    std::vector<int> x;    // each button's left edge
    std::vector<int> row;  // each button's row; its top is row * row_height
    int rows = 0;          // the rows the buttons take
    int shown_rows = 0;    // the rows in view at a time (0 with no button)
    int height = 0;        // the strip's height
    bool scrolls = false;  // more rows than are shown: a vertical scroll bar, the rows laid out beside it
};

// The buttons of `widths` laid out in `room`.
t_sheet_strip_layout lay_out_sheet_strip(const std::vector<int>& widths, const t_sheet_strip_room& room);

// The most height the strip may take on a results side `results_height` high whose other bars
// (toolbar, view options, status line, gaps) take `others_height`: what leaves the canvas at
// least half of the results side. Never negative.
int sheet_strip_most_height(int results_height, int others_height);

// The first row in view that brings `row` into view from `top_row`, moving as little as
// possible, within the rows that can be scrolled to.
int sheet_strip_top_row(int row, int top_row, const t_sheet_strip_layout& layout);

// The keys that move through the strip.
enum class t_sheet_strip_key { left, right, up, down, page_up, page_down, home, end };

// The sheet that `key` moves to from `sheet`: the one before or after it, the one above or
// below it in the next row (a page: the shown rows) standing under its middle or nearest to
// it, the first or the last. The edges hold: a move beyond them keeps the nearest sheet.
// `widths` are the buttons' widths that `layout` was made of.
int sheet_after_key(int sheet, t_sheet_strip_key key, const std::vector<int>& widths,
                    const t_sheet_strip_layout& layout);

// The message of an export of result sheets to DXF that stopped at a file it could not write:
// the `txt_cannot_save_the_file` text, ": " and the file; then, when the file was one sheet's
// own, that sheet as its button numbers it ("<txt_sheet> # <sheet + 1>") and how many files
// were written before it ("<txt_files_written>: <written>"), each on a line of its own. UTF-8.
// `failed_sheet` -1 stands for the one file of all sheets.
std::string dxf_export_failure_text(const std::string& path, int failed_sheet, int written);
