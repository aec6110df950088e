#pragma once
// The bar cutting engine as the optimisation manager sees it: its input records (one record
// per piece copy and per bar copy, lengths in integer units), its settings, the run entry,
// its four hooks and the queries of the cutting patterns it found.
//
// This build holds the engine's object and interface only: the cutting heuristics are not in
// it yet, so a run finds no pattern and cuts nothing (it still calls the results hook once,
// as every finished run does). Replacing optimize_linear's body is all that changes when the
// heuristics arrive.
//
// State: the state byte is 1 when idle (after construction and after a run) and 0 during a
// run. To stop a run the manager's progress relay sets both the state byte and inner_stop
// (polled by the inner search) to 1, from whatever thread reports progress. Setting writes
// made while busy are dropped; result queries answer "nothing" while busy.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/true_shape/engine_callback.h"

// One piece copy to cut.
struct t_linear_input_piece {
    int32_t reserved_1 = 0;
    int32_t length = 0;  // integer units
    int32_t reserved_2 = 0;
    int32_t row_index = 0;  // the part row in the manager's parts list
    int32_t copy_number = 0;
    double angle_1 = 90.0;  // degrees of the two end cuts
    double angle_2 = 90.0;
    double reserved_3 = 0.0;
};

// One bar copy to cut from.
struct t_linear_input_bar {
    int32_t length = 0;  // integer units, less the trims
    int32_t priority = 0;
    int32_t row_index = 0;  // the stock row
    int32_t copy_number = 0;
    double price = 1.0;
};

struct t_linear_settings {
    int32_t cutter_thickness = 0;
    int32_t optimization_level = 1;
    int32_t random_seed = 0;
    int32_t upper_waste_limit = 0;
    int32_t lower_waste_limit = 0;
    int32_t max_pieces_per_bar = 0;
    int32_t optimization_type = 0;
    uint8_t ox_rotation_allowed = 1;
    uint8_t oy_rotation_allowed = 1;
    uint8_t oz_rotation_allowed = 1;
};

// One piece of a cutting pattern.
struct t_linear_pattern_piece {
    uint8_t rotated_ox = 0;
    uint8_t rotated_oy = 0;
    uint8_t rotated_oz = 0;
    int32_t piece_kind = 0;  // index into the piece records
};

// One cutting pattern of the last run.
struct t_linear_pattern {
    std::vector<t_linear_pattern_piece> pieces;
    int32_t bar_kind = 0;  // index into the bar records
    double waste = 0.0;    // integer units
    int32_t pattern_value = 0;

    int32_t piece_count() const { return static_cast<int32_t>(pieces.size()); }
};

struct t_linear_optimizer {
    std::atomic<uint8_t> state{1};       // 1 idle, 0 running
    std::atomic<uint8_t> inner_stop{0};  // polled by the inner search; 1 = stop
    std::vector<t_linear_input_piece> pieces;
    int32_t piece_count = 0;
    std::vector<t_linear_input_bar> bars;
    int32_t bar_count = 0;
    int32_t bar_width = 0;  // integer units
    t_linear_settings settings;
    std::string version = "3.10.0.0";
    std::vector<t_linear_pattern> patterns;  // of the last run, in the order found
    int32_t pattern_count = 0;
    int32_t pattern_cursor = -1;  // index last fetched, -1 none
    const t_linear_pattern* pattern_cursor_node = nullptr;
    int32_t placed_count = 0;  // pieces cut by the last run
    t_engine_callback progress_hook;
    t_engine_callback results_hook;
    t_engine_callback inner_progress_hook;  // polled by the inner search
    t_engine_callback after_run_hook;

    t_linear_optimizer() = default;
    t_linear_optimizer(const t_linear_optimizer&) = delete;
    t_linear_optimizer& operator=(const t_linear_optimizer&) = delete;

    bool is_idle() const { return state.load() != 0; }
};

// Only while idle: n <= 0 frees the bar records; otherwise n new records (length, priority,
// row index and copy number 0, price 1.0).
void set_bar_count(t_linear_optimizer& engine, int32_t n);
// One run on the current input; calls the results hook once at its end and returns idle.
void optimize_linear(t_linear_optimizer& engine);
// Start position of piece i of pattern p along the bar (integer units) and a second value;
// both 0 unless idle and p, i name an existing piece. Moves the pattern cursor to p.
void get_piece_position(t_linear_optimizer& engine, int32_t p, int32_t i, double& start,
                        double& second);
// Pattern p of the last run through the read cursor; null while busy or out of range.
const t_linear_pattern* get_linear_pattern(t_linear_optimizer& engine, int32_t p);
// Frees the piece, bar and working arrays and the pattern list.
void clear_linear_optimizer(t_linear_optimizer& engine);
