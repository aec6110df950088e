#pragma once
// The manager's side of the rectangular engine: the parameter transfer and the loader that
// hand one material group to the engine in integer units and run it, the results hook that
// turns the engine's layouts into result sheets in real units, and the summaries rebuilt from
// those sheets at the end of the rectangular phase (used stock and parts, waste lists,
// material totals, edge-band totals).
//
// All of it runs on the run's thread, except that the application may call
// summarize_rectangular_results on the GUI thread after loading a project with results.
#include <cstdint>

#include "optimizer/optimization_manager.h"

// Writes the engine's parameters from the rectangular technical parameters, sizes scaled by
// floor(v x scale + 0.5); only while the engine is idle.
void set_rectangular_engine_parameters(t_optimization_manager& manager, double scale);
// Loads the group's pieces (one per copy, numbered across the rows) and sheets (one per copy)
// and runs the strategy "which_optimization_engine" selects; any other value runs nothing.
// Nothing happens when either count is 0.
void load_rectangular_engine(t_optimization_manager& manager, const t_parts_list& parts,
                             int32_t part_copies, const t_stock_list& stock, int32_t stock_copies);
// The engine's results hook (user data: the manager).
void on_rectangular_results(void* manager);

// Rebuilds used_stock_rectangular, used_parts_rectangular, the two rectangular waste lists and
// rectangular_material_summaries from rectangular_results, each sheet counted `quantity` times.
void summarize_rectangular_results(t_optimization_manager& manager);
// Rebuilds named_totals: the edge bands of every placed part of every result sheet.
void rebuild_named_totals(t_optimization_manager& manager);
// Both of the above: what the rectangular phase summarises, rebuilt from the sheets as they are
// now. The phase ends with it, and every hand edit of a sheet calls it afterwards, so that the
// statistics and the totals Accept books describe the sheets shown (an edit changes placed
// parts and wastes, which a sheet's share of the totals cannot follow piece by piece).
void summarize_rectangular_phase(t_optimization_manager& manager);

// What the placed parts of a sheet cost, as its solution_cost holds it: with price_per_what 1
// (a price per unit of area) the covered area times the price, else the covered share of the
// board's length x width times the board's price; 0 for a board without area. The run and the
// hand edits of a sheet both take it from here.
double rectangular_parts_cost(double covered_area, double price, const t_board_stock& board,
                              int32_t price_per_what);

// The material totals of rectangular sheets: adds a sheet times its quantity.
void add_rectangular_sheet_to_material_summary(t_material_summary_list& list,
                                               const t_rectangular_sheet_result& sheet);
// Offers a waste to the scrap list (length or width below the minimal useful size) or the
// usable list; an entry of the same material and size counts it `quantity` times more.
void add_scrap_rectangular_waste(t_waste_summary_list& list, const t_waste_record& waste,
                                 const t_mixed_number& minimal_useful_size,
                                 const t_wide_string& material, uint8_t grain, int32_t quantity,
                                 double price);
void add_usable_rectangular_waste(t_waste_summary_list& list, const t_waste_record& waste,
                                  const t_mixed_number& minimal_useful_size,
                                  const t_wide_string& material, uint8_t grain, int32_t quantity,
                                  double price);
