#pragma once
// The per-sheet workbench of the rectangular engine: the cutting parameters, the sheet, the
// list of pieces that may go on it, the working layout a strategy builds, the strategies'
// search states and the two hooks back into the engine (progress and candidate).
//
// The engine owns one for its whole life. Before every sheet it loads parameters, sheet and
// piece list (only while `idle` is 1); a strategy then clears `idle`, builds its layout in
// `work`, sets `idle` again and calls the candidate hook. A stop request reaches the strategies
// through relay_sheet_progress, which sets `idle` and the three stop bytes.
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/engine_callback.h"
#include "engines/rectangular/search_states.h"
#include "engines/rectangular/rect_layout.h"

// The working layout. Its arrays are sized once per strategy call from `capacity` (pieces
// capacity, cuts 6 x capacity + 2, free rectangles 8 x capacity + 4) and the counts say how
// much of them is in use.
struct t_sheet_layout {
    int32_t sheet_length = 0;
    int32_t sheet_width = 0;
    int32_t capacity = 0;
    std::vector<t_rect_piece> pieces;
    int32_t piece_count = 0;
    std::vector<t_rect_cut> cuts;
    int32_t cut_count = 0;
    std::vector<t_free_rect> free_rects;
    int32_t free_rect_count = 0;
    int32_t extent_x = 0;
    int32_t extent_y = 0;
    double used_area = 0.0;
    double largest_free_area = 0.0;
    double second_free_area = 0.0;
    double third_free_area = 0.0;
    // Per piece list entry: the repetition whose pattern holds it, -1 = not placed. A placed
    // piece of repetition r stands at position k + r x piece_count of `pieces` (its rotated,
    // index and row; the corners are those of position k).
    std::vector<int32_t> repeat_of;
    // 0 when order_cuts could not put the cuts in cutting order (they stay as made).
    uint8_t cuts_ordered = 1;

    void allocate();
    void release();
    // Copies sizes, counts, measures and the used parts of the arrays into this layout's
    // arrays, which must be at least as large (they grow when they are not).
    void assign(const t_sheet_layout& other);
    // Puts the cuts in guillotine cutting order over (0, 0)-(length, width). False, with the
    // cuts unchanged, when some cut never spans its region exactly.
    bool order_cuts(int32_t length, int32_t width);
    // Stage order: all first-stage strips before any cut inside them. Any direction other than
    // 1 starts with the cuts along x; cuts that no pair of placed cuts bounds end the list in
    // array order, and the result is then false.
    bool order_cuts_strips_first(int32_t length, int32_t width, int direction);
    // Mirror about x = length / y = width; a cut across the mirrored axis moves by its
    // thickness so that it removes the same material.
    void mirror_x(int32_t length);
    void mirror_y(int32_t width);
};

struct t_sheet_optimizer {
    t_guillotine_parameters parameters;
    t_edge_to_edge_search edge_search;
    t_multi_stage_search stage_search;
    t_contour_search contour_search;
    t_rect_input_sheet sheet;
    double mutation_rate = 0.1;
    int32_t repeat_count = 0;
    std::atomic<uint8_t> idle{1};
    uint8_t stage_running = 0;
    uint8_t contour_running = 0;
    uint8_t edge_running = 0;
    t_sheet_layout work;
    std::vector<t_rect_input_piece> pieces;  // the piece list of the current sheet
    int32_t patience = 1;
    t_engine_callback progress_hook;
    t_engine_callback candidate_hook;

    t_sheet_optimizer();
    t_sheet_optimizer(const t_sheet_optimizer&) = delete;
    t_sheet_optimizer& operator=(const t_sheet_optimizer&) = delete;

    int32_t piece_count() const { return static_cast<int32_t>(pieces.size()); }
    bool is_idle() const { return idle.load() != 0; }
    // Only while idle: n entries with length 0, width 0, can_rotate 0, index j, id -1.
    void reset_piece_list(int32_t n);
    // Sets `idle` and the stop bytes of the three searches: a stop request.
    void request_stop();
};

// The sheet preparation: the entries worth trying in `area` (a run of identical entries keeps
// as many as fit the sheet's area; a run that fits only turned is listed turned) and an upper
// bound of how many pieces fit the sheet by area. `out` is replaced.
void select_sheet_pieces(const std::vector<t_rect_input_piece>& entries, const t_free_rect& area,
                         std::vector<t_rect_input_piece>& out, int32_t& out_capacity,
                         const t_rect_input_sheet& sheet, const t_guillotine_parameters& parameters);

// How many sheets the working layout's pattern can be put on: one per complete set of
// matching unplaced list entries; fills repeat_of and the piece records of each repetition.
void count_layout_repeats(t_sheet_optimizer& optimizer);

// The ordering of the contour strategy's candidates: uncovered area ascending (0.01), then
// extent_y, then the bottom-contour segment count.
int compare_contour_candidates(double uncovered_a, int32_t extent_y_a, int32_t segments_a,
                               double uncovered_b, int32_t extent_y_b, int32_t segments_b);
