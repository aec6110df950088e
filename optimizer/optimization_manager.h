#pragma once
// The optimisation manager: the one object that holds the project being optimised (parts,
// stock, technical parameters), the three engines with their hooks, everything a run
// produces (result lists, used stock and parts, wastes, per-material totals), the run's stop
// flag, the phase times and the outcome of the last run.
//
// The application creates exactly one at start-up (g_optimization_manager) and destroys it at
// exit; tests may build their own. It needs no display.
//
// Threads: during a run only the run's thread (the worker thread of an interactive run, the
// calling thread of a batch run) changes the manager and its engines. Any other thread may
// only read `stopped` and set it to 1 (request_stop); the result lists and summaries are read
// by the GUI thread only after the run has ended. The progress callback is also called from
// the true-shape engine's evaluation threads, so it must be safe to call concurrently.
// The manager must not be destroyed while a run is active.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engines/linear/linear_optimizer.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "engines/true_shape/true_shape_optimizer.h"
#include "optimizer/material_summary.h"
#include "optimizer/named_lists.h"
#include "optimizer/rectangular_named_totals.h"
#include "optimizer/run_result.h"
#include "project/linear_result.h"
#include "project/nested_sheet.h"
#include "project/part_row.h"
#include "project/rectangular_result.h"
#include "project/stock_row.h"
#include "project/technical_parameters.h"

// The run's progress hook: called at every part row of each phase, at the end of each phase
// and, through the engines' relays, from inside the engines (also from the true-shape
// engine's evaluation threads, concurrently). It must return quickly and may set the
// manager's `stopped` to 1 to end the run. An empty callback is never called.
using t_progress_callback = std::function<void()>;

struct t_optimization_manager {
    // Undo copies taken when results are accepted; a new run discards them.
    std::unique_ptr<t_parts_list> parts_backup;
    std::unique_ptr<t_stock_list> stock_backup;
    // Powers of ten that make the sizes of the current linear / rectangular group integral,
    // and their digit counts.
    double linear_scale = 1.0;
    double rectangular_scale = 1.0;
    int32_t rectangular_digits = 0;
    int32_t linear_digits = 0;
    std::string version = "2023.01.03.0";
    // What the last engine run of each kind produced; the phases reset the placed counts
    // for every group and compare them with the group's demand.
    int32_t rectangular_placed_count = 0;
    int32_t rectangular_layout_count = 0;
    int32_t linear_placed_count = 0;
    int32_t linear_pattern_count = 0;
    int32_t true_shape_sheet_count = 0;
    int32_t true_shape_placed_count = 0;
    // The current run's callback; each phase stores it here and the relays call it.
    t_progress_callback progress_callback;
    std::unique_ptr<t_rectangular_optimizer> rectangular_engine;
    std::unique_ptr<t_linear_optimizer> linear_engine;
    std::unique_ptr<t_true_shape_optimizer> true_shape_engine;
    // Units check of the last run (index encoding in run_result.h); -100 none.
    int32_t first_fraction_index = k_index_none;
    int32_t first_decimal_index = k_index_none;
    // 1 when idle or when a stop was asked for, 0 while a run is active. Written by other
    // threads (only ever to 1 during a run) and polled by the phases and the relays.
    std::atomic<uint8_t> stopped{1};
    // Set with every stop request and read by run_optimization after it has marked the run
    // active: a stop asked between a thread's start and its entry into the run would otherwise
    // be undone by that marking, and the run would go on to its end. Whoever starts a new run
    // clears it first (clear_stop_request), so a stop meant for an earlier run is forgotten.
    std::atomic<uint8_t> stop_requested{0};
    // Durations of the last run's phases, in seconds (0 for a phase that did not run).
    double rectangular_seconds = 0.0;
    double linear_seconds = 0.0;
    double true_shape_seconds = 0.0;
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters technical_parameters;
    t_rectangular_sheet_list rectangular_results;
    t_bar_result_list linear_results;
    t_nested_sheet_list true_shape_results;
    // One row per distinct stock item / part used by each engine's results, with the number.
    t_stock_list used_stock_rectangular;
    t_stock_list used_stock_linear;
    t_stock_list used_stock_true_shape;
    t_parts_list used_parts_rectangular;
    t_parts_list used_parts_linear;
    t_parts_list used_parts_true_shape;
    t_waste_summary_list rectangular_scrap_wastes;
    t_waste_summary_list linear_scrap_wastes;
    t_waste_summary_list rectangular_usable_wastes;
    t_waste_summary_list linear_usable_wastes;
    t_material_summary_list rectangular_material_summaries;
    t_material_summary_list linear_material_summaries;
    t_material_summary_list true_shape_material_summaries;
    // Edge-band lengths used by the rectangular results, rebuilt after the rectangular phase.
    t_named_total_array named_totals;
    // Amounts per edge-band name and the copies accepting results takes (results_inventory.h);
    // a new run discards the copies with the parts and stock backups.
    t_named_quantity_list named_quantities;
    std::unique_ptr<t_named_quantity_list> named_quantities_backup;
    t_named_amount_list named_amounts;
    std::unique_ptr<t_named_amount_list> named_amounts_backup;
    t_named_count_list named_counts;
    std::unique_ptr<t_named_count_list> named_counts_backup;
    // Outcome of the last run; the main window reads it after the end-of-run event.
    t_run_result last_run_result;

    // Creates the three engines and registers the manager's hooks in them.
    t_optimization_manager();
    ~t_optimization_manager();
    t_optimization_manager(const t_optimization_manager&) = delete;
    t_optimization_manager& operator=(const t_optimization_manager&) = delete;

    bool is_stopped() const { return stopped.load() != 0; }
    // Asks an active run, or the run being started, to end at its next progress report; safe
    // from any thread.
    void request_stop() {
        stop_requested.store(1);
        stopped.store(1);
    }
    // Forgets earlier stop requests; called before a new run's thread is started.
    void clear_stop_request() { stop_requested.store(0); }
};

// The application's one manager (null before start-up and after exit).
extern std::unique_ptr<t_optimization_manager> g_optimization_manager;
