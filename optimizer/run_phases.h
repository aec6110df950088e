#pragma once
// The three phases of a run, called by run_optimization in this order on a manager whose
// result lists it has just emptied.
//
// Each phase walks the part rows in order. At every row it calls the progress callback and
// ends the walk when the manager is stopped; at the first row of a material (in the linear
// phase: of a material and width) it handles that whole group: it picks the group's rows
// (only rows in use; parts and stock of the engine's kind), copies them, makes their sizes
// integral where the engine needs it, runs the engine and stamps the new result records with
// the group's material and stock label. After the walk (also after a stop) it rebuilds its
// summaries and calls the callback once more.
//
// Routing: a material with any true-shape part or any shaped sheet belongs to the true-shape
// phase as a whole (its rectangles included); the other materials' rectangular parts go to the
// rectangular phase, linear pieces and bars to the linear phase.
//
// Codes of a phase: 9 when a group has parts but no stock (replacing an earlier code of the
// phase), 8 with the offending size when a group cannot be scaled (replacing an earlier code;
// the group is skipped), 9 when an engine placed fewer pieces than its group asked for (only
// when the phase has no code yet).
//
// The rectangular groups are cut through rectangular_feeding.h, the linear ones through
// linear_feeding.h.
#include "optimizer/optimization_manager.h"
#include "optimizer/run_result.h"

t_run_result optimize_rectangular_parts(t_optimization_manager& manager,
                                        const t_progress_callback& progress);
t_run_result optimize_linear_parts(t_optimization_manager& manager,
                                   const t_progress_callback& progress);
t_run_result optimize_true_shape_parts(t_optimization_manager& manager,
                                       const t_progress_callback& progress);
