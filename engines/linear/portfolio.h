#pragma once
// The heuristic portfolio and the engine's handling of angled ends.
//
// run_linear_heuristics runs a fixed sequence of heuristics on one set of pieces and bars,
// each into a scratch solution, and keeps the best in `out` (which the caller has reset).
// Which heuristics run depends on the waste limits, the piece count, the number of distinct
// bar lengths, the optimisation type, whether every end is square, the piece limit per bar
// and the level; a stop request skips every later step.
//
// Angled ends: the square-end pass solves again with each piece replaced by a square piece
// long enough for its slanted kerf and then places every bar again with the angle-aware
// placement; the reordering tries every order of the pieces of short patterns so that
// matching angles meet.
#include <cstdint>
#include <vector>

#include "engines/linear/linear_solution.h"
#include "engines/linear/working_arrays.h"

struct t_linear_optimizer;

void run_linear_heuristics(t_linear_optimizer& e, t_linear_solution& out, const t_piece_array& F,
                           const t_bar_array& J, const t_bar_array& H, const t_bar_array& I,
                           const t_bar_array& G);
bool has_only_square_ends(const t_piece_array& F);

// The square-end pass on P: keeps its solution in `current` when better (type 0).
void run_square_end_pass(t_linear_optimizer& e, t_linear_solution& current, const t_piece_array& P,
                         const t_bar_array& J, const t_bar_array& H, const t_bar_array& I,
                         const t_bar_array& G);
// The square approximation of one piece's length.
int32_t square_approximated_length(const t_linear_optimizer& e, const t_linear_input_piece& p);
void refill_patterns_with_angles(t_linear_optimizer& e, t_linear_solution& S,
                                 const t_piece_array& P);
bool reorder_short_patterns(t_linear_optimizer& e, t_linear_solution& S);
// Row r (0 .. k! - 1) of the permutation table for k pieces (k at most 5).
std::vector<int32_t> permutation_row(int32_t k, int32_t r);
