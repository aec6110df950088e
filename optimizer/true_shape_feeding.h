#pragma once
// The manager's side of the true-shape engine: passing the parameters, describing one
// material group's part and stock rows as engine records, running the engine, relaying its
// progress (and a stop request back into it), and turning its result sheets into the
// manager's nested sheets, identical sheets merged into one with a quantity.
//
// Every function runs on the run's thread except the two progress relays, which the engine
// also calls from its evaluation threads.
#include <cstdint>

#include "optimizer/optimization_manager.h"

// The engine keeps a record per piece and per sheet copy, and quantities come from files, so
// what is fed is bounded. At most k_max_fed_piece_copies pieces go in; further copies of a
// group stay unplaced and the phase reports them (code 9). No stock row goes in with more
// copies than there are pieces (each used sheet holds one at least), so every kind of sheet
// stays on offer.
inline constexpr int32_t k_max_fed_piece_copies = 100000;
int32_t fed_piece_copies(int32_t part_copies);
int32_t fed_stock_copies(const t_stock_list& stock, int32_t stock_copies, int32_t piece_copies);

// Passes the true-shape group of the technical parameters to the engine through its setters
// (which clamp them). Sizes stay in real units. A negative cutter is taken as none. The thread
// count goes in as run_thread_count gives it for the processors here (optimizer/thread_caps.h).
void set_true_shape_engine_parameters(t_optimization_manager& manager);

// Describes the group to the engine and runs it once; the engine calls on_true_shape_results
// before it returns. `part_copies` and `stock_copies` are the sums of the rows' quantities;
// nothing happens when either is not positive. The rows must be the ones the true-shape phase
// selected (nestable parts, stock usable for true shape).
//
// Part copies: one engine part per piece, rows in order; tag = the row's row_index; a row
// goes in with its true shape unless it is a plain rectangle without a hole list, in which
// case (and for a row without a main shape) it goes in as the rectangle (0, 0) .. (length,
// width). Holes carry allow_part_in_part and their position in the row's hole list.
// Stock copies: one engine sheet per piece; tag = row_index; a rectangular sheet (or one
// without a main shape) goes in as (0, 0) .. (length, width), any other as its main shape
// with holes, each hole carrying the row's position in `stock` as its index.
void run_true_shape_engine(t_optimization_manager& manager, const t_parts_list& parts,
                           int32_t part_copies, const t_stock_list& stock, int32_t stock_copies);

// The engine's progress function and progress hook (user data: the manager): when the
// manager's run is stopped, asks the engine to stop; then calls the run's progress callback.
// Safe from any thread.
void relay_progress(void* manager);
void relay_true_shape_progress(void* manager);

// The engine's results hook (user data: the manager): stores the engine's result sheet and
// placed piece counts, converts every result sheet, prices it at the price of its stock row
// (nested_parts_cost) and adds it to true_shape_results, where the first equal sheet
// (tolerance 1e-6) gains one in quantity instead.
void on_true_shape_results(void* manager);

// The engine's single-sheet slot. The engine never calls it; it does nothing.
void on_true_shape_single_sheet(void* manager);

// Fills `sheet` from result sheet i of the engine (only inside the results hook): the stock
// outline and holes of the sheet it lies on, the covered share of its net area, and every
// placed piece with the texts and colour of its part row in manager.parts. Leaves `sheet`
// unchanged when i names no result sheet.
void convert_nested_sheet(t_optimization_manager& manager, t_nested_sheet& sheet, int32_t i);

// What the placed pieces of a true-shape sheet cost, as its solution_cost holds it, priced as a
// rectangular sheet is (rectangular_parts_cost): with price_per_what 1 (a price per unit of
// area) the covered area times the price, else the covered share of the sheet's outline times
// the sheet's price. The covered area is area_covered times the net area (the outline less its
// holes); the outline counts whole, holes included, as a board's trims count in its length x
// width, so a price per sheet P and a price per area P / outline area give the same cost. 0 for
// an outline without area. The run and the hand edits of a sheet set the cost; a project file
// gives back the cost it was written with.
double nested_parts_cost(const t_nested_sheet& sheet, double price, int32_t price_per_what);

// The figures a run gives a sheet, taken again from the sheet as it is now (after a hand edit):
// area_covered from its pieces (nested_covered_share) and solution_cost at the price of the
// stock row its index names. A sheet whose index names no row of `stock` keeps its cost: its
// price is not known.
void refigure_nested_sheet(t_nested_sheet& sheet, const t_stock_list& stock, int32_t price_per_what);
