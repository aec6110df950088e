/*
 * Builds, copies, mutates and ranks candidate layouts, and runs the generation loop that turns a
 * start population into one best layout. A layout is set up over the candidate list, gets its
 * start mask and strategy, is evaluated, and then moves between parent, offspring and `best` as a
 * copy made by assign(). Population, workers and thread pool sit in a workspace that grows but
 * does not shrink here, so spans over its first n or w entries mark what the current search uses.
 * Start masks and mutations share the solver's generator, which makes the order of those calls
 * part of the result.
 */
#include "engines/true_shape/population_search.h"

#include <algorithm>
#include <numeric>

#include "engines/true_shape/parallel_evaluation.h"
#include "engines/true_shape/start_rules.h"

// ---- the solution record ----

void t_true_shape_solution::set_up(const std::vector<t_true_shape_part>& parts,
                                   std::span<const int32_t> candidates) {
    // A solution set up again (the search keeps its population from one sheet to the next)
    // keeps the capacity of its arrays, so that a later search does not allocate anew.
    *this = t_true_shape_solution{std::move(order), std::move(placements),
                                  std::move(orientation_masks), std::move(mask_sizes)};
    const size_t n = candidates.size();
    piece_count = static_cast<int32_t>(n);
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    placements.assign(n, t_true_shape_placement{});
    orientation_masks.resize(n);
    mask_sizes.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const int32_t p = candidates[i];
        int32_t size = 0;
        if (p >= 0 && static_cast<size_t>(p) < parts.size()) {
            const t_true_shape_part& part = parts[static_cast<size_t>(p)];
            // Mirroring doubles the orientations: mirror_allowed 1 with rotation_count 4 gives 8
            // mask bytes. The lower bound of 0 matters because the size is cast to size_t below,
            // where a negative value would become huge.
            size = std::max(0, (1 + part.mirror_allowed) * part.rotation_count);
        }
        mask_sizes[i] = size;
        orientation_masks[i].assign(static_cast<size_t>(size), 0);
    }
}

t_true_shape_solution::t_true_shape_solution(std::vector<int32_t>&& order_storage,
                                             std::vector<t_true_shape_placement>&& placement_storage,
                                             std::vector<std::vector<uint8_t>>&& mask_storage,
                                             std::vector<int32_t>&& size_storage)
    : order(std::move(order_storage)),
      placements(std::move(placement_storage)),
      orientation_masks(std::move(mask_storage)),
      mask_sizes(std::move(size_storage)) {
    order.clear();
    placements.clear();
    // Only the inner vectors are emptied; clearing the outer one would destroy them and lose the
    // capacity that set_up reuses.
    for (std::vector<uint8_t>& mask : orientation_masks) mask.clear();
    mask_sizes.clear();
}

void t_true_shape_solution::free_arrays() {
    order = {};
    placements = {};
    orientation_masks = {};
    mask_sizes = {};
    placed_count = 0;
    placed_area = 0.0;
}

namespace {

// Copies into the target's storage when the sizes agree (the case within one search), so a
// generation allocates nothing.
template <class T>
void copy_contents(std::vector<T>& target, const std::vector<T>& source) {
    if (target.size() == source.size()) std::copy(source.begin(), source.end(), target.begin());
    else target = source;
}

}  // namespace

void t_true_shape_solution::assign(const t_true_shape_solution& other) {
    if (&other == this) return;
    piece_count = other.piece_count;
    copy_contents(order, other.order);
    copy_contents(mask_sizes, other.mask_sizes);
    if (orientation_masks.size() != other.orientation_masks.size())
        orientation_masks.resize(other.orientation_masks.size());
    for (size_t i = 0; i < other.orientation_masks.size(); ++i)
        copy_contents(orientation_masks[i], other.orientation_masks[i]);
    if (placements.size() < other.placements.size()) placements.resize(other.placements.size());
    // Entries past placed_count are leftovers and are not copied: with 10 candidates and 4 pieces
    // placed, 4 records are copied and the target's other 6 keep their old contents. The bounds
    // cover a negative count and one larger than the array.
    const size_t valid = std::min(static_cast<size_t>(std::max(other.placed_count, 0)),
                                  other.placements.size());
    for (size_t i = 0; i < valid; ++i) {
        t_true_shape_placement& to = placements[i];
        const t_true_shape_placement& from = other.placements[i];
        to.kind = from.kind;
        to.mirrored = from.mirrored;
        to.n_holes = from.n_holes;
        to.rotation = from.rotation;
        to.part_index = from.part_index;
        to.part_tag = from.part_tag;
        to.x = from.x;
        to.y = from.y;
    }
    placed_area = other.placed_area;
    placed_count = other.placed_count;
    placement_strategy = other.placement_strategy;
    evaluated = other.evaluated;
    min_x = other.min_x;
    min_y = other.min_y;
    max_x = other.max_x;
    max_y = other.max_y;
    width = other.width;
    height = other.height;
    tolerance = other.tolerance;
}

void t_true_shape_solution::mutate(t_crt_random& random) {
    const int32_t n = std::min(piece_count, static_cast<int32_t>(order.size()));
    // With n = 1 the loop below could never draw two different positions, and n = 0 would divide
    // by zero. Returning here uses no draws and leaves `evaluated` as it was.
    if (n <= 1) return;
    int32_t i = 0;
    int32_t k = 0;
    do {
        i = random.next() % n;
        k = random.next() % n;
    } while (i == k);
    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(k)]);

    // p is a candidate index, while i and k are order positions, so the piece whose mask changes
    // is chosen independently of the two swapped.
    const int32_t p = random.next() % n;
    const int32_t size = static_cast<size_t>(p) < mask_sizes.size() ? mask_sizes[static_cast<size_t>(p)] : 0;
    // A piece without orientations has no mask byte to flip; the draw still happens so that
    // the sequence of draws does not depend on it.
    const int draw = random.next();
    if (size > 0) {
        std::vector<uint8_t>& mask = orientation_masks[static_cast<size_t>(p)];
        const size_t q = static_cast<size_t>(draw % size);
        if (q < mask.size()) mask[q] = static_cast<uint8_t>(1 - mask[q]);
    }

    const int r = random.next();
    // Draws up to 3276 switch the strategy (3276 / 32767 = 0.09998); 3277 gives 0.10001 and does
    // not.
    if (r / 32767.0 < 0.1) placement_strategy = placement_strategy == 0 ? 1 : 0;
    // Placed area, count and box still describe the layout before the change; clearing the flag
    // keeps compare() from using them until the next evaluation.
    evaluated = 0;
}

// Each criterion decides only when the difference exceeds the tolerance, otherwise the next one is
// tried: with tolerance 0.01, areas 100.000 and 100.005 count as equal and the top edge decides.
// Equality is therefore not transitive, so this does not serve as an ordering for std::sort.
int t_true_shape_solution::compare(const t_true_shape_solution& other) const {
    const double t = tolerance;
    if (!other.evaluated) return evaluated ? 1 : 0;
    if (!evaluated) return -1;
    if (placed_count == 0 && other.placed_count == 0) return 0;
    if (placed_area > other.placed_area + t) return 1;
    if (placed_area < other.placed_area - t) return -1;
    if (max_y < other.max_y - t) return 1;
    if (max_y > other.max_y + t) return -1;
    if (max_x < other.max_x - t) return 1;
    if (max_x > other.max_x + t) return -1;
    return 0;
}

int32_t best_solution_index(std::span<const t_true_shape_solution> solutions) {
    int32_t best = 0;
    for (size_t j = 1; j < solutions.size(); ++j) {
        if (solutions[j].compare(solutions[static_cast<size_t>(best)]) > 0) best = static_cast<int32_t>(j);
    }
    return best;
}

// ---- the search ----

void evolve_population(t_true_shape_solver& solver, const t_search_inputs& inputs,
                       int32_t stagnation_limit, t_true_shape_solution& best) {
    const t_nesting_parameters& parameters = solver.parameters;
    const int32_t n = std::min(std::max(parameters.optimization_level, 1), k_max_population);
    // More workers than individuals would have nothing to do: level 8 with 16 threads uses 8
    // workers, and a thread count of 0 still gives one.
    const int32_t w = std::min(n, std::max(parameters.num_threads, 1));

    t_search_workspace own_workspace;
    t_search_workspace& kept = inputs.workspace ? *inputs.workspace : own_workspace;
    if (kept.workers.size() < static_cast<size_t>(w)) kept.workers.resize(static_cast<size_t>(w));
    const std::span<t_evaluation_worker> workers(kept.workers.data(), static_cast<size_t>(w));
    for (t_evaluation_worker& worker : workers) {
        reset_index_cache(worker.hints, solver.orientation_total);
        if (parameters.cutter_type == 1) reset_index_cache(worker.cutter_hints, solver.orientation_total);
    }
    // Must be cleared before the first evaluation, because the context's should_stop() and the
    // loop below both read it; a 1 left from an earlier run would end this search at once.
    solver.idle.store(0, std::memory_order_relaxed);

    const t_evaluation_context context = make_evaluation_context(
        solver, *inputs.sheet, inputs.candidates, inputs.progress_function, inputs.progress_hook);
    auto evaluate = [&](std::span<t_true_shape_solution> batch) {
        solver.evaluation_count +=
            w == 1 ? evaluate_sequentially(batch, context, workers[0])
                   : evaluate_in_threads(batch, context, workers, w, launch_thread, &kept.pool);
    };

    if (kept.parents.size() < static_cast<size_t>(n)) kept.parents.resize(static_cast<size_t>(n));
    if (kept.offspring.size() < static_cast<size_t>(n)) kept.offspring.resize(static_cast<size_t>(n));
    // Taken after both resizes, since growing a vector can move its elements and leave a span
    // dangling.
    const std::span<t_true_shape_solution> parents(kept.parents.data(), static_cast<size_t>(n));
    const std::span<t_true_shape_solution> offspring(kept.offspring.data(), static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        for (t_true_shape_solution* s : {&parents[static_cast<size_t>(j)], &offspring[static_cast<size_t>(j)]}) {
            s->set_up(solver.parts, inputs.candidates);
            s->tolerance = parameters.precision;
        }
    }
    for (int32_t j = 0; j < n; ++j) {
        t_true_shape_solution& parent = parents[static_cast<size_t>(j)];
        for (size_t k = 0; k < inputs.candidates.size(); ++k) {
            const t_true_shape_part& part = solver.parts[static_cast<size_t>(inputs.candidates[k])];
            set_start_mask(part, j % k_start_rule_count, parameters.precision,
                           parent.orientation_masks[k], solver.random);
        }
        // Individuals 0 to 20 start with strategy 0 and 21 to 41 with strategy 1. With a
        // population of 21 or fewer, the other strategy is reached only through mutate().
        parent.placement_strategy = j > 20 ? 1 : 0;
        parent.evaluated = 0;
    }

    evaluate(parents);
    // Filled before the loop, so a stop seen in the first pass still leaves the start population's
    // best here.
    best.assign(parents[static_cast<size_t>(best_solution_index(parents))]);

    int32_t stagnation = 0;
    do {
        // The callbacks run before the flags are read, so a stop requested from inside one takes
        // effect before any offspring is made.
        inputs.progress_hook();
        inputs.progress_function();
        if (solver.stop_requested.load(std::memory_order_relaxed) != 0 ||
            solver.idle.load(std::memory_order_relaxed) != 0)
            break;
        for (int32_t l = 0; l < n; ++l) {
            offspring[static_cast<size_t>(l)].assign(parents[static_cast<size_t>(l)]);
            offspring[static_cast<size_t>(l)].mutate(solver.random);
        }
        evaluate(offspring);
        for (int32_t l = 0; l < n; ++l) {
            if (offspring[static_cast<size_t>(l)].compare(parents[static_cast<size_t>(l)]) > 0)
                parents[static_cast<size_t>(l)].assign(offspring[static_cast<size_t>(l)]);
        }
        const t_true_shape_solution& leader = parents[static_cast<size_t>(best_solution_index(parents))];
        if (leader.compare(best) > 0) {
            best.assign(leader);
            stagnation = 0;
        } else {
            // With a limit of 1 the first generation without improvement ends the search; with 3,
            // two such generations followed by an improvement start the count again from 0.
            ++stagnation;
        }
    } while (stagnation < stagnation_limit);
    // Reached after a stop as well, since the loop is left by break and not by return. The
    // population and the pool stay in the workspace for the next search.
    for (t_evaluation_worker& worker : workers) {
        release_index_cache(worker.hints);
        release_index_cache(worker.cutter_hints);
    }
}

void run_population_search(t_true_shape_solver& solver, const t_search_inputs& inputs,
                           t_true_shape_solution& best, int32_t& stagnation_limit) {
    const int32_t level = solver.parameters.optimization_level;
    // Integer division: level 99 gives 1, level 100 gives 2 and level 250 gives 3.
    stagnation_limit = level / 100 + 1;
    evolve_population(solver, inputs, stagnation_limit, best);
    if (solver.stop_requested.load(std::memory_order_relaxed) == 0 &&
        solver.idle.load(std::memory_order_relaxed) == 0 && level > k_max_population) {
        // A separate record is needed because evolve_population overwrites the one it is given,
        // and the shared workspace's population is set up anew, so `best` alone still holds the
        // first result. On a tie that first result stays.
        t_true_shape_solution second;
        second.set_up(solver.parts, inputs.candidates);
        second.tolerance = solver.parameters.precision;
        evolve_population(solver, inputs, stagnation_limit, second);
        if (second.compare(best) > 0) best.assign(second);
    }
}
