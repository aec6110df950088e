#pragma once
// The constructive heuristics of the engine's portfolio and the filler hooks they install.
//
// Bar by bar: fill_bars_sequentially(_quick) for one bar length (one fill may be recorded on
// several bars), fill_bars_in_order (one fill per bar of the given array). Best bar: every
// free bar length is filled on trial and the best trial is filled for real. Direct placement:
// pieces go one at a time into the first or best fitting bar, without the filler. Bar orders:
// for optimisation type 2, every order of the bars with the most valuable subset per bar.
//
// Every heuristic writes into a reset solution S; P is the working piece array, B a working
// bar array. Pieces and bars are named by their engine `index` in S.
#include <cstdint>
#include <vector>

#include "engines/linear/linear_solution.h"
#include "engines/linear/working_arrays.h"

struct t_linear_optimizer;

// What a heuristic hands the filler's hooks for one fill.
struct t_fill_context {
    t_linear_solution* solution = nullptr;
    const t_piece_array* pieces = nullptr;
    const t_bar_array* bars = nullptr;
    std::vector<int32_t> piece_map;  // filler piece -> position in pieces
    int32_t first_bar = 0;           // copy i of the pattern is recorded on bars[first_bar + i]
};

// Result hooks (data: the engine, context: the t_fill_context).
void record_pattern_bars(void* engine, void* context);
void record_pattern_bars_summing_remainder(void* engine, void* context);
void take_bar_evaluation(void* engine, void* context);
void record_single_bar(void* engine, void* context);
// Generation hooks of the randomised fill.
void stop_after_stagnant_generations(void* engine, void* context);
void stop_after_first_generation(void* engine, void* context);

void fill_bars_sequentially(t_linear_optimizer& e, t_linear_solution& S, const t_bar_array& B,
                            const t_piece_array& P);
void fill_bars_sequentially_quick(t_linear_optimizer& e, t_linear_solution& S,
                                  const t_bar_array& B, const t_piece_array& P);
void fill_bars_in_order(t_linear_optimizer& e, t_linear_solution& S, const t_piece_array& P,
                        const t_bar_array& B);
void fill_best_bar_least_remainder(t_linear_optimizer& e, t_linear_solution& S,
                                   const t_piece_array& P, const t_bar_array& B, int32_t dp_limit);
void fill_best_bar_most_used(t_linear_optimizer& e, t_linear_solution& S, const t_piece_array& P,
                             const t_bar_array& B, int32_t dp_limit);

void place_first_fit(t_linear_solution& S, const t_piece_array& P, const t_bar_array& B,
                     int32_t max_pieces, int32_t kerf);
void place_best_fit(const t_linear_optimizer& e, t_linear_solution& S, const t_piece_array& P,
                    const t_bar_array& B);
void place_first_fit_rebuilding_map(const t_linear_optimizer& e, t_linear_solution& S,
                                    const t_piece_array& P, const t_bar_array& B);

// The bounded search over bar orders (budget level x 1000 subset evaluations, counted in the
// engine's enumeration_count); S receives the best complete order's solution.
void search_bar_orders(t_linear_optimizer& e, t_linear_solution& S, int32_t depth,
                       const t_bar_array& B, std::vector<uint8_t>& bar_used,
                       std::vector<int32_t>& order, const t_piece_array& P,
                       std::vector<uint8_t>& scratch);
void best_subset_for_bar(t_linear_optimizer& e, t_linear_pattern& R, int32_t depth,
                         const t_piece_array& P, std::vector<t_pattern_piece>& chosen,
                         std::vector<uint8_t>& piece_used, int32_t L, int64_t used, double value);
