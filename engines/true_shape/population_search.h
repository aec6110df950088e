#pragma once
// Population search: for one sheet, the order in which the candidate pieces are offered to the
// placer, the orientations each piece tries first and the placement strategy that together put
// the most area on the sheet.
//
// The population evolves as n independent (1+1) searches: every generation each parent gets
// one mutated offspring, and the offspring replaces its own parent only when it is strictly
// better. The best parent of every generation is compared with the best solution so far; the
// search ends when that has not improved for `stagnation_limit` generations in a row
// (optimization_level / 100 + 1). All random draws and all mutation, comparison and copying
// happen on the engine's thread; only evaluations run on worker threads
// (parallel_evaluation.h), so a seed gives the same result for every thread count above one.
//
// Fitness (compare): more placed area first, then a lower top edge of the placed pieces, then
// a smaller right edge, each within the solution's tolerance; an evaluated solution beats an
// unevaluated one. Ties keep the incumbent.
#include <cstdint>
#include <span>
#include <vector>

#include "core/platform/crt_random.h"
#include "engines/true_shape/engine_callback.h"
#include "engines/true_shape/true_shape_records.h"

// Population size and number of start rules above which the smallest-box strategy is used.
inline constexpr int32_t k_max_population = 42;

// One candidate layout of the candidate pieces of one sheet. Owns its arrays. Solutions that
// take part in one search are all set up over the same candidate list, so assign() copies
// into arrays that already have the right sizes and never allocates.
struct t_true_shape_solution {
    uint8_t placement_strategy = 0;  // 0 lowest position, 1 smallest box
    // 1 when the placement fields belong to the current order, masks and strategy.
    uint8_t evaluated = 0;
    int32_t piece_count = 0;  // n, the number of candidates
    // A permutation of 0 .. n-1: position i of the offering order holds a candidate index.
    std::vector<int32_t> order;
    // The pieces placed by the last evaluation, in placement order; the first placed_count are
    // valid. A solution's placements carry no shapes.
    std::vector<t_true_shape_placement> placements;
    int32_t placed_count = 0;
    // Per candidate (not per order position): one byte per orientation of its part; 1 = tried
    // in the first placement pass, 0 = only in the second.
    std::vector<std::vector<uint8_t>> orientation_masks;
    std::vector<int32_t> mask_sizes;  // (1 + mirror_allowed) x rotation_count per candidate
    double placed_area = 0.0;         // sum of the placed parts' net areas
    double width = 0.0;               // size of the placed pieces' box
    double height = 0.0;
    double min_x = k_empty_box_min;  // the placed pieces' box in the normalised sheet frame
    double min_y = k_empty_box_min;
    double max_x = k_empty_box_max;
    double max_y = k_empty_box_max;
    double tolerance = 0.0;  // of compare(): the run's precision

    t_true_shape_solution() = default;

    // Sizes the arrays over the candidate list (part numbers into `parts`): identity order,
    // n empty placements, one zeroed mask per candidate; every other field as constructed.
    // Empty arrays when the list is empty. Storage of an earlier set-up is reused.
    void set_up(const std::vector<t_true_shape_part>& parts, std::span<const int32_t> candidates);
    // Releases every array; placed_count and placed_area 0.
    void free_arrays();
    // Copies another solution set up over the same candidates (contents only: order, masks,
    // the valid placements, area, counts, strategy, evaluated flag, box and tolerance).
    void assign(const t_true_shape_solution& other);
    // One swap in the order, one flipped mask byte, and with probability 0.1 the other
    // strategy; evaluated becomes 0. Nothing with fewer than two pieces.
    void mutate(t_crt_random& random);
    // +1 when this solution is better than the other, -1 when worse, 0 when equal.
    int compare(const t_true_shape_solution& other) const;

private:
    // A solution as constructed that keeps the given arrays' storage (emptied).
    t_true_shape_solution(std::vector<int32_t>&& order_storage,
                          std::vector<t_true_shape_placement>&& placement_storage,
                          std::vector<std::vector<uint8_t>>&& mask_storage,
                          std::vector<int32_t>&& size_storage);
};

// Index of the best of the solutions (the earliest on ties); 0 for an empty span.
int32_t best_solution_index(std::span<const t_true_shape_solution> solutions);

struct t_search_workspace;

// What a search works on besides the solver's run data.
struct t_search_inputs {
    const t_true_shape_sheet* sheet = nullptr;
    std::span<const int32_t> candidates;  // part numbers
    t_engine_callback progress_function;
    t_engine_callback progress_hook;
    // The population, the workers' records and their threads (parallel_evaluation.h), kept by
    // the caller from one search to the next so that nothing is allocated or started anew.
    // Null: the search makes its own.
    t_search_workspace* workspace = nullptr;
};

// One search: population min(optimization_level, 42), started from the 21 start rules (the
// second 21 individuals with the smallest-box strategy), evolved until the best solution has
// not improved for stagnation_limit generations or a stop is seen. `best` (set up over the
// same candidates) receives the best solution; its previous contents are replaced. Sets the
// solver's idle byte to 0 when it starts, draws from the solver's generator and adds the
// evaluations it made to solver.evaluation_count.
void evolve_population(t_true_shape_solver& solver, const t_search_inputs& inputs,
                       int32_t stagnation_limit, t_true_shape_solution& best);

// The search of one sheet: evolve_population with stagnation limit optimization_level / 100
// + 1 (also written to `stagnation_limit`), and above level 42 a second search with a fresh
// population whose draws continue the first one's; the better result stays in `best`.
void run_population_search(t_true_shape_solver& solver, const t_search_inputs& inputs,
                           t_true_shape_solution& best, int32_t& stagnation_limit);
