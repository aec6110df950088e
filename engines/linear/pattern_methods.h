#pragma once
// The two pattern-based methods of the portfolio. apply_patterns treats the pieces as a
// cutting-stock problem: per pass it builds cutting patterns for what is left (complete
// enumeration with an exact cover, or column generation over the engine's own simplex), cuts
// as many bars as the patterns' repeats ask for, and hands what is left at the end to a
// constructive heuristic. apply_pooled_patterns takes the bars of the portfolio's earlier
// solutions as ready-made patterns and lets the master solve choose how often to cut each.
#include <cstdint>
#include <vector>

#include "engines/linear/cutting_patterns.h"
#include "engines/linear/linear_solution.h"
#include "engines/linear/working_arrays.h"

struct t_linear_optimizer;

// The kinds of one method call (kerf added) and what its passes change in them.
struct t_pattern_kinds {
    std::vector<t_piece_kind> pieces;
    std::vector<t_bar_kind> bars;
    std::vector<int32_t> piece_map;  // engine piece index -> piece kind (with maps only)
    std::vector<int32_t> bar_map;    // engine bar index -> bar kind
    bool piece_ran_out = false;
    bool bar_ran_out = false;

    t_pattern_kinds(const t_piece_array& P, const t_bar_array& B, int32_t kerf, bool maps);
};

// Cuts up to the truncated repeats of one cutting pattern (as stock and demand allow) as new
// bars of S, from the kinds' free pieces and bars in input order; returns the bars added.
// With `pooled`, each bar is a copy of the pattern's source bar.
int32_t apply_cutting_pattern(t_linear_solution& S, const t_piece_array& P, const t_bar_array& B,
                              t_pattern_kinds& kinds, t_cutting_pattern& pattern, int32_t kerf,
                              bool pooled);

void apply_patterns(t_linear_solution& solution, const t_piece_array& pieces,
                    const t_bar_array& bars, int32_t kerf, int32_t level,
                    int32_t small_waste_limit, int32_t large_waste_limit, t_linear_optimizer& e);
// Takes the pooled patterns over (the pool is empty afterwards).
void apply_pooled_patterns(t_linear_solution& solution, const t_piece_array& pieces,
                           const t_bar_array& bars, int32_t kerf, t_linear_optimizer& e,
                           std::vector<t_linear_pattern>& pool);
