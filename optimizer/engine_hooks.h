#pragma once
// The manager's hooks in the rectangular and linear engines (user data: the manager).
//
// The progress relays pass the engines' progress on to the run's callback and a stop request
// back into the engine; they may be called from any thread. The results hooks run on the
// run's thread when an engine run for one material group has ended. The rectangular results
// hook lives with the rest of the rectangular feeding (rectangular_feeding.h).
#include "optimizer/optimization_manager.h"

// Reports progress first, then, when the run is stopped, sets the engine's state byte to 1.
void relay_rectangular_progress(void* manager);
// When the run is stopped, sets the linear engine's idle and stop_requested first; then reports.
void relay_linear_progress(void* manager);
// The engine's counts, and one bar result per pattern merged into linear_results (nothing
// while the engine is busy); in linear_feeding.cpp.
void on_linear_results(void* manager);
// An empty hook.
void do_nothing(void* manager);
