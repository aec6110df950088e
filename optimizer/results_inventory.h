#pragma once
// Accepting the results of a run: the parts that were cut leave the parts list, the sheets
// and bars that were used leave the stock list, offcuts large enough to be reused join the
// stock, and the edge-band amounts the rectangular results use are booked. Undoing brings
// both lists back from the copies taken by the acceptance.
//
// Both rely on the manager's parts and stock being the lists the run used: results refer to
// stock rows by index and to part rows by index or by matching. A result whose stock index,
// or a nested piece whose part row index, names no row is not taken off (nothing to take it
// from). GUI thread, while no run is active.
struct t_optimization_manager;

// Every result sheet and bar is marked applied (locked against edits on the canvas) until the
// undo. Nothing when results are already accepted (the parts backup exists).
void apply_results_to_inventory(t_optimization_manager& manager);
// Nothing when no results are accepted.
void undo_results_to_inventory(t_optimization_manager& manager);
// The results count as accepted.
bool results_are_applied(const t_optimization_manager& manager);
