#pragma once
// Strategy "From edge to edge": a population search over genomes (piece order, turned flag and
// first-cut direction per piece), each decoded by a greedy guillotine filler that puts a piece,
// or a block of identical pieces, into the free rectangle that fits it best, cuts it out with
// kerf-wide cuts and splits the rest into two remainders (joined with a neighbour where both
// form one clean rectangle).
//
// Single-threaded, on the engine's thread. Every random decision draws from the search's own
// LFSR113, so equal input and seed give equal layouts.
#include <cstdint>
#include <vector>

#include "core/engine_callback.h"
#include "engines/rectangular/search_states.h"
#include "engines/rectangular/piece_orders.h"
#include "engines/rectangular/rect_layout.h"
#include "engines/rectangular/sheet_optimizer.h"

// Strategy 0: lays out the sheet optimiser's sheet, leaves the layout in its `work` and calls
// the candidate hook once.
void layout_edge_to_edge(t_sheet_optimizer& optimizer, int32_t round, t_divisor_table& divisors,
                         const t_engine_callback& progress, const t_engine_callback& candidate);

// The population search: writes the best layout of `list` on `sheet` into `out` (allocated for
// the list). Nothing happens when `capacity` is 0.
void search_edge_to_edge(t_edge_to_edge_search& search, t_sheet_layout& out,
                         const std::vector<t_rect_input_piece>& list,
                         const t_rect_input_sheet& sheet, int32_t order_mode, int32_t capacity,
                         t_divisor_table& divisors, const t_engine_callback& progress);

// The first 2 x P genomes.
void seed_population(t_edge_to_edge_search& search, int32_t n,
                     const std::vector<t_rect_input_piece>& list, int32_t population,
                     int32_t order_mode, t_lfsr113& generator);

// Candidate operations.
void init_edge_candidate(t_edge_candidate& c, int32_t length, int32_t width, int32_t n,
                         int32_t capacity, uint8_t waste_type, bool with_geometry);
// Genome, counts, measures and the two bytes (not the geometry).
void assign_edge_candidate(t_edge_candidate& target, const t_edge_candidate& source);
void mutate_edge_candidate(t_edge_candidate& c, const std::vector<t_rect_input_piece>& list,
                           double rate, int32_t parent_position, t_lfsr113& generator);
void count_runs(t_edge_candidate& c, const std::vector<t_rect_input_piece>& list);
void measure_free_rects(t_edge_candidate& c, const std::vector<t_free_rect>& free_rects);
void export_layout(const t_edge_candidate& c, t_sheet_layout& out);
// -1 when a is better, 1 when b is better, 0 when equal.
int compare_sheet_layouts(const t_edge_candidate& a, const t_edge_candidate& b);

// The filler: decodes the candidate's genome into the three arrays (which it may grow) and sets
// its counts and measures.
void fill_edge_to_edge(t_edge_candidate& c, const std::vector<t_rect_input_piece>& list,
                       const t_rect_input_sheet& sheet, const t_divisor_table& divisors,
                       const t_guillotine_parameters& parameters, std::vector<t_rect_piece>& pieces,
                       std::vector<t_rect_cut>& cuts, std::vector<t_free_rect>& free_rects);
