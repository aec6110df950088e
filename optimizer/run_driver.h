#pragma once
// One whole optimisation run on the manager: it marks the run active (stopped = 0), discards
// the previous results and the undo copies of accepted results, refuses input that mixes
// decimal and fractional sizes (code 10, before any phase), refuses a run larger than memory
// allows (code 11, check_run_size, before any phase allocates), runs the rectangular, linear and
// true-shape phases (each timed; a stop skips the phases not yet begun) and returns their
// combined outcome, which it also stores in last_run_result. stopped is 1 on every return.
// A stop requested before the run marks itself active (request_stop, after the last
// clear_stop_request) ends it at its first progress report; each return forgets the request.
//
// Combination: the rectangular phase's code when not 0, else the true-shape phase's when not
// 0, else the linear phase's. A stop is not an error: the run's code is whatever the phases
// reached.
//
// Runs on the worker thread of an interactive run or the calling thread of a batch run;
// other threads may only set `stopped` to 1 meanwhile. Precondition: no other run is active
// on the manager.
#include "optimizer/optimization_manager.h"
#include "optimizer/run_result.h"

t_run_result run_optimization(t_optimization_manager& manager, const t_progress_callback& progress);
// The same on g_optimization_manager, which must exist.
t_run_result run_optimization(const t_progress_callback& progress);

// Code 11 when the part copies or the sheets and bars in use (use_it set, positive quantity;
// every engine together) exceed k_max_run_items, or when no result of the run could be saved:
// the outlines of the parts and stock alone, which every saved result holds, would exceed
// k_largest_read_file (least_run_result_size), or when one part row of the true-shape phase asks
// for more than k_max_part_orientations orientations (the rotations of its step or table, the
// mirrored ones too), else code 0. A run that passes may still leave
// a result too large to save; save_project says so with its size.
// Counts in 64 bits, so no quantity wraps; looks at nothing but the two lists.
t_run_result check_run_size(const t_optimization_manager& manager);

// Frees every result record and empties every summary (used stock and parts, wastes,
// material totals) of all three engines. The parts, stock, parameters and undo copies stay.
void clear_results(t_optimization_manager& manager);

// The two halves of the units check. Each stores the index of the first hit in the manager
// (first_decimal_index / first_fraction_index; -100 when there is none) and its value in the
// out argument, which is left as it was when nothing is found. Every row counts, whatever its
// use_it, material or kind; band thicknesses are not tested.
//
// A value has decimals when its whole part w has |w - trunc(w)| above the rectangular
// precision (parts, stock, rectangular parameters) or the linear precision (linear
// parameters); the out value is w. A value is written as a fraction when its numerator is
// not 0; the out value is the whole mixed number.
//
// Order tested: each part row's length, width and grinding allowances (decimal check: top,
// left, right, bottom; fraction check: top, left, bottom, right), then each stock row's
// length, width and trims in the same two orders, then the parameters in the order of
// t_unit_check_index.
void find_first_decimal_value(t_optimization_manager& manager, double& value);
void find_first_fraction_value(t_optimization_manager& manager, t_mixed_number& value);
