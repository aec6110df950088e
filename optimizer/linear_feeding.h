#pragma once
// The manager's side of the linear engine: the parameter transfer and the loader that run it
// for one (material, width) group, the results hook that turns the engine's patterns into bar
// results, and the linear phase's summaries (used stock and parts, waste lists, per-material
// totals).
//
// Lengths go to the engine as S(v) = floor(value × scale + 0.5) (S0: negative becomes 0); the
// results come back divided by the scale. Everything runs on the run's thread.
#include <cstdint>

#include "core/mixed_number.h"
#include "optimizer/material_summary.h"
#include "optimizer/optimization_manager.h"

// Copies the linear technical parameters into the engine: the lengths and counts only while it
// is idle, the random seed always. The rotation flags only when rotation is global.
void set_linear_engine_parameters(t_optimization_manager& manager, double scale);
// One record per part copy and per bar copy (trims taken off the bars), then the run. Does
// nothing when either quantity sum is 0.
void load_linear_engine(t_optimization_manager& manager, const t_parts_list& parts,
                        int32_t part_quantity, const t_stock_list& stock, int32_t stock_quantity);
// Both of the above for one group; whether the engine ran.
bool feed_linear_group(t_optimization_manager& manager, const t_parts_list& parts,
                       int32_t part_quantity, const t_stock_list& stock, int32_t stock_quantity);

// Rebuilds used_stock_linear, used_parts_linear, the two linear waste lists and
// linear_material_summaries from linear_results, each bar counted `quantity` times.
void summarize_linear_results(t_optimization_manager& manager);

// Adds bar B to the entry of its material and width (widths equal within 1e-6), appending a
// new entry when there is none.
void add_bar_to_material_summary(t_material_summary_list& list, const t_bar_result& bar);
// Offers a bar's waste w to a waste list: an entry of the same material and length gains the
// quantity; otherwise the scrap list takes w below the minimal useful size u, the usable list
// w of at least u (never a w below 0 by more than 1e-6).
void add_scrap_linear_waste(t_waste_summary_list& list, const t_mixed_number& waste,
                            const t_mixed_number& minimal_useful_size,
                            const t_wide_string& material, int32_t quantity,
                            const t_mixed_number& width, double price);
void add_usable_linear_waste(t_waste_summary_list& list, const t_mixed_number& waste,
                             const t_mixed_number& minimal_useful_size,
                             const t_wide_string& material, int32_t quantity,
                             const t_mixed_number& width, double price);
