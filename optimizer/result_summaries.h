#pragma once
// Summaries the manager rebuilds from a phase's results at the end of the phase (also after a
// stop), and that the application rebuilds after loading a project with results: the stock
// actually used (one row per distinct stock item, with the number used), the parts actually
// placed (one row per distinct part, with the number placed) and the per-material totals.
//
// Run on the run's thread during a run, or on the GUI thread while no run is active.
#include <cstdint>

#include "optimizer/optimization_manager.h"

// Adds k of `row` to a used-stock list: the first row that equals it (t_stock_row::equals)
// gains k in quantity; otherwise a copy with quantity k is appended (the list grows as
// needed). Either way the list's `unchanged` becomes 0.
void add_used_stock_row(t_stock_list& used, const t_stock_row& row, int32_t k);

// Rebuilds used_stock_true_shape, used_parts_true_shape and true_shape_material_summaries
// from true_shape_results, each sheet counted `quantity` times. A piece cut for no part row
// (index -1: one inserted by hand) counts as a part of its own (nested_piece_part_row). A
// piece whose part row index, or a sheet whose stock row index, names no row of the manager's
// lists (the lists were edited since the run) empties both used lists and ends the summary
// there; the material totals built so far stay.
void summarize_true_shape_results(t_optimization_manager& manager);

// The part a piece cut for no part row stands for in the used parts: its outline and holes
// turned back by its rotated_angle and moved so that their box starts at the origin, that
// box's sides as length and width, the piece's label, customer, colour and rotation step, and
// `material`. Moving or turning the piece leaves the row as it is, and equal pieces give equal
// rows (one row with their count).
t_part_row nested_piece_part_row(const t_nested_piece& piece, const t_wide_string& material);
