#pragma once
// How many threads a run may ask for on this machine: a project made on a bigger machine (or
// typed by hand) runs with no more parallel computations than the processors here. The run
// lowers the count it uses (the true-shape feeding); the parameters keep the count stated, so a
// project or settings file saved afterwards says what it said, for the machine it goes to next.
// The batch run tells which counts its run lowered.
#include <cstdint>

#include "project/technical_parameters.h"

// The number of processors the run may use: std::thread::hardware_concurrency, 2 when the
// system does not tell.
int32_t processor_count();
// The count a run uses for the `stated` one: `processors` when the stated count is larger, else
// the stated count (also 0 or a negative one, which the engine's setter takes as 1).
int32_t run_thread_count(int32_t stated, int32_t processors);
// Lowers the rectangular and true-shape num_threads to `processors` when they are larger
// (run_thread_count); the linear group and smaller values stay as read.
void cap_thread_counts(t_technical_parameters& parameters, int32_t processors);
