#pragma once
// The independent checker's view of the manager's bar results: kinds are part rows, positions
// come from start_x, the usable length is the bar less its two trims, angles as the pieces lie.
// Header-only, for the optimizer tests and the linear driver.
#include "optimizer/optimization_manager.h"
#include "tests/support/linear_checker.h"

inline std::vector<t_checked_bar> checked_bar_results(const t_bar_result_list& results) {
    std::vector<t_checked_bar> bars;
    for (const t_bar_result& b : results) {
        t_checked_bar c;
        c.usable_length = b.length.to_double() - b.trim_left.to_double() - b.trim_right.to_double();
        c.quantity = b.quantity;
        for (const t_bar_piece& p : b.pieces)
            c.pieces.push_back({p.row_index, p.start_x.to_double(), p.length.to_double(), p.a1, p.a2});
        bars.push_back(c);
    }
    return bars;
}

// Demand per part row (rows not in use demand nothing), the linear kerf and a bar width.
inline t_linear_check_problem bar_problem(const t_optimization_manager& m, double width, bool all_cut) {
    t_linear_check_problem problem;
    for (const t_part_row& row : m.parts.items) problem.demand.push_back(row.use_it ? row.quantity : 0);
    problem.kerf = m.technical_parameters.linear.cutter_thickness.to_double();
    problem.height = width;
    problem.all_cut = all_cut;
    problem.tolerance = 1e-6 + 1.0 / std::max(1.0, m.linear_scale);
    return problem;
}
