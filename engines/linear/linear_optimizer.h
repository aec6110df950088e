#pragma once
// The bar cutting engine: cuts pieces of one material and one section width from bars so that
// every piece (or as many as possible) is cut with the least bar length, bar cost or the most
// piece value.
//
// The optimisation manager owns one engine for the program's life. Per group it writes the
// settings and the input records while the engine is idle, then calls optimize_linear, which
// runs a fixed portfolio of heuristics per bar group on the calling thread, keeps the best
// solution and hands it over through hook 2 (the results hook reads every pattern with
// get_piece_position while the hook runs); afterwards only pieces_cut and the inputs remain.
//
// Lengths are whole numbers in the manager's scaled units. The run is deterministic: one
// random generator per engine (shared with its filler), seeded with random_seed at the start
// of the run and again before each heuristic and each randomised fill.
//
// Threads: one thread runs the engine. The manager's progress relay, called from inside the
// run through hooks 1 and 3, sets `idle` and `stop_requested` to 1 to stop it; every loop of
// the engine polls `idle`. Both are atomic bytes. The pattern methods call no hook for long
// stretches: their loops also poll `driver_stop`, the stop byte of whoever drives the run.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/crt_random.h"
#include "engines/linear/bar_filler.h"
#include "engines/linear/cutting_patterns.h"
#include "engines/linear/linear_solution.h"
#include "engines/true_shape/engine_callback.h"

struct t_linear_optimizer {
    int32_t cursor_index = -1;  // pattern the cursor names; -1 none since the last run
    int32_t cursor_node = -1;   // its position in best's pattern list
    std::atomic<uint8_t> stop_requested{0};
    int32_t optimization_type = 0;  // 0 least bar length, 1 least bar cost, 2 most piece value
    std::string version = "3.10.0.0";
    int32_t max_pieces_per_bar = 0;  // 0: no limit
    int32_t trial_piece_count = 0;   // pieces of the last trial fill
    std::vector<t_linear_input_piece> pieces;
    int32_t piece_count = 0;
    std::vector<t_linear_input_bar> bars;
    int32_t bar_count = 0;
    std::unique_ptr<t_bar_filler> bar_filler;
    int32_t waste_less_equal_to = 0;     // 0: not set
    int32_t waste_greater_equal_to = 0;  // 0: not set
    int32_t no_improvement_count = 0;
    int32_t no_improvement_limit = 10;
    int32_t profile_height = 0;  // the section width: the height of angled cuts
    int32_t cutter_thickness = 0;
    double tolerance = 1e-5;
    double trial_remainder = 0.0;
    int32_t pieces_cut = 0;  // pieces of the best solution of the last run
    uint8_t ox_rotation_allowed = 1;
    uint8_t oy_rotation_allowed = 1;
    uint8_t oz_rotation_allowed = 1;
    int32_t level = 1;  // 1 to 200
    std::atomic<uint8_t> idle{1};
    // The driver's stop byte (the manager's `stopped`), written by other threads; null: none.
    // Polled where no hook is called for long; a stop seen there sets `idle`.
    const std::atomic<uint8_t>* driver_stop = nullptr;
    int32_t random_seed = 0;
    uint8_t heuristic_completed = 0;
    int32_t enumeration_count = 0;
    uint8_t all_bar_prices_equal = 1;
    uint8_t all_piece_values_equal = 1;
    int32_t bar_group_count = 0;
    std::vector<int32_t> bar_group_ends;  // per group, the index in J of its last bar
    t_linear_solution best;
    // Hook 1: progress before each fill of the bar-by-bar heuristics. Hook 2: the results,
    // once at the end of every run. Hook 3: progress before each heuristic of the portfolio.
    // Hook 4: registered by the manager, never called.
    t_engine_callback hook_1;
    t_engine_callback hook_2;
    t_engine_callback hook_3;
    t_engine_callback hook_4;
    t_crt_random random;
    // Which portfolio step gave the best solution of the last group ("N4", "F1", ...; "S"
    // before it when the square-end pass won); for the developer tools, not used by the run.
    std::string winning_step;

    t_linear_optimizer();
    t_linear_optimizer(const t_linear_optimizer&) = delete;
    t_linear_optimizer& operator=(const t_linear_optimizer&) = delete;

    bool is_idle() const { return idle.load() != 0; }
    // What the pattern methods' long loops poll: `idle` and the driver's stop byte.
    t_stop_poll stop_poll() { return {&idle, driver_stop}; }
    void seed_random() { random.seed(static_cast<uint32_t>(random_seed)); }
};

// Only while idle: n <= 0 releases the bars; otherwise n new records (length 0, group 0,
// stock row 0, index 0, price 1.0) for the caller to fill.
void set_bar_count(t_linear_optimizer& engine, int32_t n);
// The run; results through hook 2 only. On return the run's working memory is released
// (release_linear_run_memory); the peak of the run is unchanged.
void optimize_linear(t_linear_optimizer& engine);
// Start and end of piece j of pattern p along its bar (scaled units); both 0 during a run,
// after it (the patterns are gone) and for indices out of range.
void get_piece_position(t_linear_optimizer& engine, int32_t p, int32_t j, double& start,
                        double& end);
// Pattern p of the best solution through the cursor (reading in ascending order costs one
// step each); null during a run or out of range.
const t_linear_pattern* get_linear_pattern(t_linear_optimizer& engine, int32_t p);
// Releases the filler's arrays, the inputs, the group ends and the best solution.
void clear_linear_optimizer(t_linear_optimizer& engine);
// Releases what only a run needs: the filler's exact tables (up to about a gigabyte with finely
// scaled bars), its candidates and patterns, and the pricing tables of the calling thread.
// optimize_linear calls it on its way out, so an idle engine holds its inputs only.
void release_linear_run_memory(t_linear_optimizer& engine);

// Smallest of angle_1, 180 - angle_1, angle_2, 180 - angle_2 (a later one only when smaller
// by more than the tolerance).
double sharpest_end_angle(const t_linear_input_piece& piece, double tolerance);
