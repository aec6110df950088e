#pragma once
// The row logic of the parts and stock grids over a t_cell_table: validation with its
// messages, conversion to and from the project's lists, row colours, clearing, writing and
// adding rows. Every column is reached through the column map; a map entry of -1 means the
// grid has no such column.
//
// A row is filled when its Length and Width are both non-empty after trailing white space is
// removed; the n-th filled row from the top is the n-th record of a list.
#include <string>

#include "project/nested_sheet.h"
#include "project/part_row.h"
#include "project/rectangular_result.h"
#include "project/stock_row.h"
#include "settings/column_settings.h"
#include "windows/grids/rows/cell_table.h"

// The text without trailing white space (leading white space stays).
std::string trim_trailing(const std::string& text);

// The size of a drawn outline as the Length and Width cells show it: "%g" (six significant
// digits) in the calling thread's numeric locale.
std::string drawn_size_text(double value);

// Whether the row's Length and Width are both non-empty after trailing white space is removed.
bool is_filled_row(const t_cell_table& table, int row, int length, int width);

// A Quantity or Priority text: a base-10 integer printed back exactly as the text (no sign,
// no leading zeros or blanks, no decimal point), at least `minimum` and within the rows'
// 32-bit range.
bool is_plain_integer_at_least(const std::string& text, long minimum);

// ---- parts ----

// Walks the rows from the top: trims every cell but Use it and Mirroring, empties rows without
// Length or Width (their shape stays, the colour becomes white), rewrites Length and Width in
// their normalised form (fraction index k), an empty Quantity as "1" and an empty Rotation as
// "0" (a part that does not turn, as write_part_row shows one). At the first bad
// cell: a message "<Invalid number>: PIECES| <column>: <text>" (caption "Message"), the table
// pointed at that cell (t_cell_table::point_at), later rows untouched, false.
bool validate_parts_rows(t_cell_table& table, const t_part_columns& columns, int k);
// The check of Start after validate_parts_rows: the first filled row whose outline a run must
// not take (row_outline_fault, project/outline_predicates.h: an outline that encloses no area,
// a hole not inside the outline) gets a message "<Invalid number>: PIECES| <Shape>: <row> 3
// "Flange": A hole lies outside the shape or across its edge: 2/2" in the current language
// (row_outline_fault_ui_text; caption "Message"; the row is the grid's, counted from 1, its
// label when it has one), the table pointed at its Shape
// cell, false. An outline of nothing is left to the sizes: the validation refuses its
// Length 0, and with sizes typed in the row is the rectangle of its sizes.
bool validate_parts_outlines(t_cell_table& table, const t_part_columns& columns);
// Refills the list from the filled rows (ids 0, 1, ...; colour from the Color cell's
// background). A row written from a part keeps that part's fields no column shows; its
// rotation rule (step, permission, table) too while the Rotation cell shows what was written
// (an empty cell where "0" was written counts as that: both give the same part).
// A step typed in allows turning when whole steps make a quarter turn (90, 45, 30, 15 ...).
void parts_rows_to_list(const t_cell_table& table, const t_part_columns& columns, t_parts_list& list);
// Rows not in use grey, the others normal (the Color cell keeps its colours).
void grey_unused_parts_rows(t_cell_table& table, const t_part_columns& columns);
// Red for the rows of parts that the results do not place completely (every copy of every
// sheet counted; bars are not).
void mark_unplaced_parts_rows(t_cell_table& table, const t_part_columns& columns,
                              const t_nested_sheet_list& nested, const t_rectangular_sheet_list& rectangular);
// Whether the results leave copies unplaced of a part that the sheet runs take (in use, not
// linear: a project file keeps no bars); false without any sheet. A loaded project's rows
// are marked when they do, as the run that made those results marked them.
bool results_leave_parts_unplaced(const t_parts_list& parts, const t_nested_sheet_list& nested,
                                  const t_rectangular_sheet_list& rectangular);
// Every cell empty and normal, no shape or kept part, Use it "1", Color white; the row count
// stays.
void clear_parts_rows(t_cell_table& table, const t_part_columns& columns);
// A part that may turn and has a rotation step of 0 shows the step 90; one that does not turn
// "0" (an empty Rotation cell would let the Material beside it run on over it). A part with an outline shows its sizes as drawn_size_text writes
// them. The row keeps the part (less its shape, which the Shape cell holds) for the fields no
// column shows.
void write_part_row(t_cell_table& table, const t_part_columns& columns, const t_part_row& part, int row);
// Writes part i into row i, appending rows when the list is longer; rows below stay.
void load_parts_rows(t_cell_table& table, const t_part_columns& columns, const t_parts_list& list);
// Writes the part into the first row without Length and Width, or a new last row; its index.
int add_part_row(t_cell_table& table, const t_part_columns& columns, const t_part_row& part);

// ---- stock ----

// As for parts, with "STOCK" as the list name; an empty Price or Priority becomes "0"; Price a
// non-negative decimal in the calling thread's numeric locale, Priority an integer >= 0.
bool validate_stock_rows(t_cell_table& table, const t_stock_columns& columns, int k);
// As validate_parts_outlines, "STOCK" as the list name: a sheet's holes too must lie inside it.
// Not part of validate_stock_rows, so the stock auto-save keeps such a sheet as it is.
bool validate_stock_outlines(t_cell_table& table, const t_stock_columns& columns);
// Refills the list (ids 0, 1, ...); the list is marked changed.
void stock_rows_to_list(const t_cell_table& table, const t_stock_columns& columns, t_stock_list& list);
// What the checks say of the first row of a table they refuse (their message, as Start shows
// it) and the cell they point at; row -1 while nothing is refused.
struct t_grid_refusal {
    std::string text;
    int row = -1;
    int column = -1;

    explicit operator bool() const { return row >= 0; }
};
// The checks of validate_stock_rows without a message and without touching the table (they run
// on a copy of its rows): when every row passes, the list is refilled from the checked rows as
// stock_rows_to_list would after the validation, and the result is true; otherwise the list is
// left as it was. For saves that run unasked (the stock auto-save), where a box would interrupt:
// what the checks say of the row that fails and the cell they point at go to `refusal` when
// given, for the caller to say once that the grid's stock was not kept, or to take the user
// there.
bool stock_rows_to_list_if_valid(const t_cell_table& table, const t_stock_columns& columns, int k,
                                 t_stock_list& list, t_grid_refusal* refusal = nullptr);
void clear_stock_rows(t_cell_table& table, const t_stock_columns& columns);
// A sheet with an outline shows its sizes as drawn_size_text writes them.
void write_stock_row(t_cell_table& table, const t_stock_columns& columns, const t_stock_row& stock, int row);
void load_stock_rows(t_cell_table& table, const t_stock_columns& columns, const t_stock_list& list);
