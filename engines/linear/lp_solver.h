#pragma once
// The master problem of the pattern methods and its column generation.
//
// solve_master takes the linear relaxation of "cut each pattern x times so that every piece
// kind gets at least its demand, at the least bar cost" and solves it with a small dense
// two-phase simplex of its own: the tableau, the entering and leaving rules with their 1e-6
// tolerances and ties, and the limit of 201 pivots per phase are fixed, because which optimal
// vertex it returns (the repeats) and which duals it gives (hence which patterns column
// generation builds) follow from them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engines/linear/cutting_patterns.h"

// The dense simplex workspace, reused between solves: A is n × (m + 2n) (patterns, surplus,
// artificials), then the phase-one and phase-two cost rows, the right-hand side with the two
// objective cells, and the basic column of each row.
struct t_lp_solver {
    std::vector<double> a;  // row-major, `columns` per row
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<double> phase_one;
    std::vector<double> phase_two;
    std::vector<double> rhs;  // n + 2: demands, then the phase-two and phase-one objective cells
    std::vector<int32_t> basis;
    std::vector<int32_t> nonzero;  // scratch: the pivot row's non-zero columns


    double& at(int32_t r, int32_t c) { return a[static_cast<size_t>(r) * columns + c]; }
};

// Repeats of the basic pattern columns (value at least 1e-6; the other patterns keep theirs)
// and the duals of the demand rows. False when the relaxation is infeasible or an artificial
// stays basic (also after 201 phase-one pivots), and when `stop` was asked during the solve.
bool solve_master(t_lp_solver& solver, t_pattern_list& patterns, int32_t n,
                  const std::vector<double>& prices, const std::vector<double>& demands,
                  std::vector<double>& duals, const t_stop_poll& stop = {});

// Column generation from simple starting patterns (or, over an enumerated list, the
// longest-cut search or one relaxation); leaves every pattern's repeats set. A stop asked ends
// it between two steps (repeats may then all be 0); the pricing polls it per piece kind.
void generate_patterns_by_column_generation(const std::vector<t_piece_kind>& pieces,
                                            const std::vector<t_bar_kind>& bars,
                                            t_pattern_list& list, int32_t level,
                                            int32_t small_waste_limit, int32_t large_waste_limit,
                                            int32_t kerf, const t_stop_poll& stop = {});
void build_initial_patterns(const std::vector<t_piece_kind>& pieces,
                            const std::vector<t_bar_kind>& bars, t_pattern_list& list,
                            int32_t small_waste_limit, int32_t large_waste_limit);
// A pattern for bar kind b worth more than the bar at the given duals; false when none.
bool price_pattern_greedy(const std::vector<double>& duals, const std::vector<t_piece_kind>& pieces,
                          const t_bar_kind& bar, t_cutting_pattern& pattern, double& value);
// The pricing keeps its tables on the calling thread between calls; the engine releases them
// when its run ends. pricing_buffer_bytes: what they hold on the calling thread now.
void release_pricing_buffers();
size_t pricing_buffer_bytes();
bool price_pattern_dp(const std::vector<double>& duals, const std::vector<t_piece_kind>& pieces,
                      const t_bar_kind& bar, t_cutting_pattern& pattern, double& value,
                      int32_t small_waste_limit, int32_t large_waste_limit, int32_t kerf,
                      const t_stop_poll& stop = {});
