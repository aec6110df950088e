#pragma once
// How many threads a run may ask for on this machine: a project made on a bigger machine (or
// typed by hand) asks for no more parallel computations than the processors here. Used by the
// batch run and by the window's project load.
#include <cstdint>

#include "project/technical_parameters.h"

// The number of processors the run may use: std::thread::hardware_concurrency, 2 when the
// system does not tell.
int32_t processor_count();
// Lowers the rectangular and true-shape num_threads to `processors` when they are larger;
// the linear group and smaller values (also 0 or negative ones) stay as read.
void cap_thread_counts(t_technical_parameters& parameters, int32_t processors);
