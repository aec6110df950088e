#include "engines/linear/pattern_methods.h"

void apply_patterns(t_linear_solution&, const t_piece_array&, const t_bar_array&, int32_t, int32_t,
                    int32_t, int32_t, t_linear_optimizer&) {}
void apply_pooled_patterns(t_linear_solution&, const t_piece_array&, const t_bar_array&, int32_t,
                           t_linear_optimizer&, std::vector<t_linear_pattern>& pool) {
    pool.clear();
}
