#pragma once
// The manager's hooks in the rectangular and linear engines (user data: the manager).
//
// The progress relays pass the engines' progress on to the run's callback and a stop request
// back into the engine; they may be called from any thread. The results hooks run on the
// run's thread when an engine run for one material group has ended. The rectangular results
// hook lives with the rest of the rectangular feeding (rectangular_feeding.h); the linear one
// only takes the engine's counts, since that engine produces no patterns yet.
#include "optimizer/optimization_manager.h"

// Reports progress first, then, when the run is stopped, sets the engine's state byte to 1.
void relay_rectangular_progress(void* manager);
// When the run is stopped, sets both stop bytes of the linear engine first; then reports.
void relay_linear_progress(void* manager);
// linear_pattern_count and linear_placed_count from the engine (0 while busy).
void on_linear_results(void* manager);
// An empty hook.
void do_nothing(void* manager);
