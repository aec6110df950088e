#pragma once
// A prepared run for tests of the search and its evaluations: the engine's preparation has
// run on the parts and sheets a test described, the placement state is reset, every part is a
// candidate of the first sheet, and the evaluation context points at the solver.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engines/true_shape/placement.h"
#include "engines/true_shape/population_search.h"
#include "tests/engines/true_shape/true_shape_fixtures.h"

namespace true_shape_test {

// Runs the preparation and sets up what one evaluation of the candidates needs.
struct t_prepared {
    t_true_shape_optimizer engine;
    std::vector<int32_t> candidates;
    t_evaluation_context context;
    t_index_cache hints;
    t_evaluation_workspace workspace;

    void prepare() {
        ASSERT_TRUE(prepare_only(engine));
        reset_result_sheets(engine.solver);
        candidates.clear();
        for (int32_t p = 0; p < engine.solver.part_count; ++p) candidates.push_back(p);
        engine.solver.stop_requested.store(0);
        engine.solver.idle.store(0);
        context = make_evaluation_context(engine.solver, engine.solver.sheets[0], candidates, {}, {});
    }
    t_true_shape_solution solution(uint8_t strategy = 0, uint8_t mask = 1) {
        t_true_shape_solution s;
        s.set_up(engine.solver.parts, candidates);
        s.tolerance = engine.solver.parameters.precision;
        s.placement_strategy = strategy;
        for (auto& m : s.orientation_masks) std::fill(m.begin(), m.end(), mask);
        return s;
    }
    t_true_shape_solution evaluate(t_true_shape_solution s) {
        place_sequence_on_sheet(s, context, hints, workspace);
        return s;
    }
};

}  // namespace true_shape_test
