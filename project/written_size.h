#pragma once
// Bounds of the bytes a saved project's bulky lists take (part and stock rows, true-shape
// result sheets), counted from the records without building the document save_project writes:
// a project load and a run ask whether a file stays within k_largest_read_file, and building
// the document to measure it costs a quarter of a load's time.
//
// Both bounds follow the layout of save_xml_document (core/file_io.h): one element a line,
// indented by one tab a level. `least` is never more than those lists write, `most` never
// less; between them lies the exact size, which only the document tells.
#include <cstdint>

#include "project/nested_sheet.h"
#include "project/part_row.h"
#include "project/stock_row.h"
#include "project/value_checks.h"

struct t_written_size_bounds {
    std::uintmax_t least = 0;
    std::uintmax_t most = 0;
};

// The bytes the "row" elements of the parts and the stock (each list only when written) and
// the "sheet_true_shape" elements of the sheets add to a project file, their section elements
// ("parts", "stock", "results" and "true_shape") included. `most` counts every element the
// row and sheet writers may write, each number at the longest text its value can take (an
// outline's numbers at the longest of that outline) and each text as UTF-8 with every
// character escaped that the document writer may escape. `least` counts the outlines alone
// (least_polygon_xml_size), and only when `count_least` is set (it costs a logarithm a
// number; 0 otherwise).
t_written_size_bounds rows_and_sheets_written_size(const t_parts_list& parts, bool write_parts,
                                                   const t_stock_list& stock, bool write_stock,
                                                   const t_nested_sheet_list& sheets, bool count_least);

// No more than the bytes of any project a run of these parts and stock may leave to be saved:
// the outlines of the part and stock rows, which every such project holds, at their least
// (least_polygon_xml_size). Nothing of a result counts, since no result is sure to write
// anything: a run may place no piece at all (one stopped at its first report, pieces no sheet
// holds), and identical sheets are written once with their count, so the pieces placed do not
// tell how many outlines the result writes. What a run is refused for before it starts.
std::uintmax_t least_run_result_size(const t_parts_list& parts, const t_stock_list& stock);

// The one outline that writes the most bytes at least (least_polygon_xml_size): the main shape
// or a hole of a part or stock row, or a result sheet's own outline, one of its holes, a piece's
// outline or one of a piece's holes. Named as a refused value with that outline's own vertex
// count (never a sum over a row or a sheet): section "parts", "stock" or "results", row the
// row's or the sheet's number from 1 (the sheet that holds the outline), key "num_vertices".
// What to shorten, or leave out, when a project is too large to be saved. Empty when no list
// has a polygon outline the writers write.
t_refused_value largest_outline(const t_parts_list& parts, const t_stock_list& stock,
                                const t_nested_sheet_list& sheets);
