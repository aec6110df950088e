#pragma once
// The rectangular guillotine engine as the optimisation manager sees it: its input records
// (one record per piece copy and per sheet copy, sizes in integer units), its settings, the
// run entry, the hooks it calls and the queries of the layouts it found.
//
// This build holds the engine's object and interface only: the layout strategies are not in
// it yet, so a run finds no layout and places nothing (it still calls the results hook once,
// as every finished run does). Replacing optimize_rectangular's body is all that changes
// when the strategies arrive.
//
// State: the state byte is 1 when idle (after construction and after every run) and 0 while
// a run is in progress. Setting it to 1 during a run asks the run to stop (the manager's
// progress relay does that from whatever thread reports progress). Input and setting writes
// made while the engine is busy are dropped; every result query answers "nothing" while it is
// busy.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/true_shape/engine_callback.h"

// One piece copy to lay out.
struct t_rect_input_piece {
    int32_t length = 0;  // integer units
    int32_t width = 0;
    uint8_t allow_rotation = 255;  // 255 not stated, 0 may not turn, 1 may turn
    uint8_t flag = 0;
    int32_t copy_number = 0;
    int32_t row_index = 0;  // the part row in the manager's parts list
    int32_t reserved = 0;
    uint8_t grain = 255;  // 255 = none
};

// One sheet copy to cut from.
struct t_rect_input_sheet {
    int32_t length = 0;  // integer units, less the trims the loader took off
    int32_t width = 0;
    int32_t row_index = 0;  // the stock row in the manager's stock list
    int32_t reserved_1 = 0;
    int32_t reserved_2 = 0;
    int32_t bottom_trim = 0;
    int32_t right_trim = 0;
    int32_t priority = 0;
    int32_t copy_number = 0;
    uint8_t grain = 255;
    double price = 0.0;
};

// The engine's settings, in integer units where they are sizes.
struct t_rect_settings {
    int32_t cutter_thickness = 0;
    int32_t minimal_break_width = -1;
    int32_t minimal_break_length = -1;
    int32_t optimization_level = 100;
    uint8_t cut_all_strips_first = 0;
    uint8_t first_direction = 0;
    int32_t size_tolerance = 0;
    int32_t maximal_cut_length = 0;
    int32_t minimal_useful_size = 0;
    int32_t number_of_stages = 0;
    uint8_t same_size_strips_only = 0;
    uint8_t single_piece_strips = 0;
    uint8_t waste_type = 0;
    int32_t random_seed = 0;
};

// One placed piece of a layout (integer units).
struct t_rect_piece {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    uint8_t rotated = 0;
    int32_t row_index = 0;  // the part row
};

// One guillotine cut of a layout.
struct t_rect_cut {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t thickness = 0;
    int32_t level = 0;
};

// One free (waste) rectangle of a layout.
struct t_rect_free_rectangle {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

// The layout of one sheet.
struct t_rect_layout {
    std::vector<t_rect_piece> pieces;
    std::vector<t_rect_cut> cuts;
    std::vector<t_rect_free_rectangle> free_rectangles;
    double waste_area = 0.0;  // square integer units
    double cut_length = 0.0;  // integer units
    int32_t sheet_kind = 0;   // index into the sheet records

    int32_t piece_count() const { return static_cast<int32_t>(pieces.size()); }
    int32_t cut_count() const { return static_cast<int32_t>(cuts.size()); }
    int32_t free_rectangle_count() const { return static_cast<int32_t>(free_rectangles.size()); }
};

struct t_rectangular_optimizer {
    // 1 idle, 0 running; 1 during a run asks it to stop.
    std::atomic<uint8_t> state{1};
    std::vector<t_rect_input_piece> pieces;
    int32_t piece_count = 0;
    std::vector<t_rect_input_sheet> sheets;
    int32_t sheet_count = 0;
    t_rect_settings settings;
    // The strategy a run uses; the loader sets exactly one for a run, all are 0 between runs.
    uint8_t edge_to_edge = 0;
    uint8_t multiple_stages = 0;
    uint8_t follow_contour = 0;
    std::string version;
    // The layouts of the last run, in the order they were found.
    std::vector<t_rect_layout> layouts;
    int32_t layout_count = 0;
    // Read cursor of get_rect_layout: the index last fetched, -1 none.
    int32_t layout_cursor = -1;
    const t_rect_layout* layout_cursor_node = nullptr;
    int32_t placed_count = 0;  // pieces placed by the last run
    t_engine_callback progress_hook;
    t_engine_callback results_hook;

    t_rectangular_optimizer() = default;
    t_rectangular_optimizer(const t_rectangular_optimizer&) = delete;
    t_rectangular_optimizer& operator=(const t_rectangular_optimizer&) = delete;

    bool is_idle() const { return state.load() != 0; }
    // Forgets the last run's layouts and places the read cursor before the first one.
    void reset_layout_cursor();
};

// Frees the sheet and piece records (both counts 0).
void clear_rectangular_input(t_rectangular_optimizer& engine);
// Only while idle: n <= 0 frees the piece records; otherwise n new default records.
void set_rect_piece_count(t_rectangular_optimizer& engine, int32_t n);
// Only while idle: n <= 0 frees the sheet records; otherwise n new default records.
void set_rect_sheet_count(t_rectangular_optimizer& engine, int32_t n);
// Only while idle and for 0 <= index < the sheet count: fills sheet record `index`, its copy
// number := index. The two ignored values are kept for the callers' argument order.
void set_rect_sheet(t_rectangular_optimizer& engine, int32_t index, int32_t length,
                    int32_t width, int32_t ignored_1, int32_t ignored_2, int32_t bottom_trim,
                    int32_t right_trim, int32_t row_index, int32_t priority, uint8_t grain,
                    double price);
// One run on the current input: keeps `progress` as the engine's progress hook, lays out the
// pieces, then returns to idle and calls `results` exactly once (also when nothing was
// found). With no piece or no sheet it does nothing but store the hook.
void optimize_rectangular(t_rectangular_optimizer& engine, const t_engine_callback& progress,
                          const t_engine_callback& results);
// Layout j of the last run, through the read cursor; null while busy or for j outside
// 0 .. layout_count - 1.
const t_rect_layout* get_rect_layout(t_rectangular_optimizer& engine, int32_t j);
