#pragma once
// The strip of sheet buttons without the toolkit: the sheets are numbered from 0 across both
// result lists, true-shape sheets first, and each button's window id is its sheet number.
#include <cstddef>
#include <string>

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

// The message of an export of result sheets to DXF that stopped at a file it could not write:
// the `txt_cannot_save_the_file` text, ": " and the file; then, when the file was one sheet's
// own, that sheet as its button numbers it ("<txt_sheet> # <sheet + 1>") and how many files
// were written before it ("<txt_files_written>: <written>"), each on a line of its own. UTF-8.
// `failed_sheet` -1 stands for the one file of all sheets.
std::string dxf_export_failure_text(const std::string& path, int failed_sheet, int written);
