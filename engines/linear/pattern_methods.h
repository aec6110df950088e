#pragma once
// The two pattern-based methods of the portfolio. apply_patterns treats the pieces as a
// cutting-stock problem: per pass it builds cutting patterns for what is left (complete
// enumeration with an exact cover, or column generation over the engine's own simplex), cuts
// as many bars as the patterns' repeats ask for, and hands what is left at the end to a
// constructive heuristic. apply_pooled_patterns takes the bars of the portfolio's earlier
// solutions as ready-made patterns and lets the master solve choose how often to cut each.
#include <cstdint>
#include <vector>

#include "engines/linear/linear_solution.h"
#include "engines/linear/working_arrays.h"

struct t_linear_optimizer;

void apply_patterns(t_linear_solution& solution, const t_piece_array& pieces,
                    const t_bar_array& bars, int32_t kerf, int32_t level,
                    int32_t small_waste_limit, int32_t large_waste_limit, t_linear_optimizer& e);
// Takes the pooled patterns over (the pool is empty afterwards).
void apply_pooled_patterns(t_linear_solution& solution, const t_piece_array& pieces,
                           const t_bar_array& bars, int32_t kerf, t_linear_optimizer& e,
                           std::vector<t_linear_pattern>& pool);
