#pragma once
// Strategy "Multiple stages": staged guillotine layouts for panel saws. A population search over
// genomes (piece order and turned flags), each decoded by one of two strip fillers: strips opened
// by a row or column of identical pieces and then filled one piece at a time, or blocks of
// identical pieces. Free rectangles carry the stage of their strip, cuts their stage level, so
// that the number of stages and the alternating directions (starting with the first direction)
// hold.
//
// Single-threaded, on the engine's thread; draws from its own LFSR113.
#include <cstdint>
#include <vector>

#include "core/engine_callback.h"
#include "engines/rectangular/search_states.h"
#include "engines/rectangular/piece_orders.h"
#include "engines/rectangular/rect_layout.h"
#include "engines/rectangular/sheet_optimizer.h"

// Strategy 2: lays out the sheet optimiser's sheet, leaves the layout in its `work` and calls the
// candidate hook once.
void layout_multi_stage(t_sheet_optimizer& optimizer, int32_t round, t_divisor_table& divisors,
                        const t_engine_callback& progress, const t_engine_callback& candidate);

void search_multi_stage(t_multi_stage_search& search, t_sheet_layout& out,
                        const std::vector<t_rect_input_piece>& list, const t_rect_input_sheet& sheet,
                        int32_t round, int32_t capacity, t_divisor_table& divisors,
                        const t_engine_callback& progress);

void count_stage_runs(t_stage_candidate& c, const std::vector<t_rect_input_piece>& list);
void measure_stage_free_rects(t_stage_candidate& c, const std::vector<t_free_rect>& free_rects);
// -1 when a is better, 1 when b is better, 0 when equal.
int compare_stage_candidates(const t_stage_candidate& a, const t_stage_candidate& b);

// The two strip fillers: decode the candidate into the three arrays (which they may grow).
void fill_single_piece_strips(t_stage_candidate& c, const std::vector<t_rect_input_piece>& list,
                              const t_rect_input_sheet& sheet, const t_guillotine_parameters& parameters,
                              std::vector<t_rect_piece>& pieces, std::vector<t_rect_cut>& cuts,
                              std::vector<t_free_rect>& free_rects);
void fill_stage_blocks(t_stage_candidate& c, const std::vector<t_rect_input_piece>& list,
                       const t_rect_input_sheet& sheet, const t_divisor_table& divisors,
                       const t_guillotine_parameters& parameters, std::vector<t_rect_piece>& pieces,
                       std::vector<t_rect_cut>& cuts, std::vector<t_free_rect>& free_rects);
