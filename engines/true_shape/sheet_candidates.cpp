/*
 * Chooses which unplaced parts may go on a given sheet, and copies a finished sheet layout onto
 * the sheets that follow it. Both steps read sheet_of_part, where the value sheet_count means "not
 * placed yet". Candidate collection only reads the solver; repeating a layout claims parts there
 * and appends result sheets. The sheet order and the part groups must be set before candidates are
 * collected. A small cache of indices, with -1 in unused entries, is reset and released here too.
 */
#include "engines/true_shape/sheet_candidates.h"

#include <cmath>

#include "engines/true_shape/run_preparation.h"

void reset_index_cache(t_index_cache& cache, int32_t n) {
    release_index_cache(cache);
    cache.count = n;
    if (n > 0) cache.entries.assign(static_cast<size_t>(n), -1);
}

void release_index_cache(t_index_cache& cache) {
    cache.entries = {};
    cache.count = 0;
}

// Walks the order one group at a time and fills `candidates` and `remaining` in step, entry for
// entry. An out-of-range `a` leaves both lists empty and both flags at 1.
void collect_sheet_candidates(const t_true_shape_solver& solver,
                              std::span<const int32_t> part_order, int32_t a, double tolerance,
                              t_sheet_candidates& out) {
    out.candidates.clear();
    out.remaining.clear();
    out.all_circles = 1;
    out.single_rotation = 1;
    if (a < 0 || static_cast<size_t>(a) >= solver.sheet_order.size()) return;
    const int32_t s = solver.sheet_order[static_cast<size_t>(a)];
    if (s < 0 || static_cast<size_t>(s) >= solver.sheets.size()) return;
    const double limit = solver.sheets[static_cast<size_t>(s)].net_area;
    const int32_t unplaced = solver.sheet_count;

    auto is_unplaced = [&](int32_t p) {
        return static_cast<size_t>(p) < solver.sheet_of_part.size() &&
               solver.sheet_of_part[static_cast<size_t>(p)] == unplaced;
    };
    auto group_of = [&](size_t position) {
        return solver.part_groups[static_cast<size_t>(part_order[position])];
    };

    size_t position = 0;
    while (position < part_order.size()) {
        const t_true_shape_part& first = solver.parts[static_cast<size_t>(part_order[position])];
        if (!is_unplaced(first.part_index)) {
            ++position;
            continue;
        }
        // The first unplaced part speaks for its group, as grouped parts share kind and rotation
        // count. The flags change even if the area test below then rejects the part.
        if (first.kind == 0) {
            out.all_circles = 0;
            if (first.rotation_count > 1) out.single_rotation = 0;
        }
        const size_t group_start = out.candidates.size();
        // The sum restarts for each group, so the limit bounds the copies of one part, not the
        // whole list. With net area 10 and three copies of area 4, the totals 4 and 8 pass and 12
        // fails, leaving two candidates.
        double sum = 0.0;
        const int32_t group = group_of(position);
        do {
            const t_true_shape_part& part = solver.parts[static_cast<size_t>(part_order[position])];
            const double total = sum + part.outline_area;
            if (is_unplaced(part.part_index) &&
                (total <= limit || std::fabs(total - limit) <= tolerance)) {
                out.candidates.push_back(part.part_index);
                sum = total;
            }
            ++position;
        } while (position < part_order.size() && group_of(position) == group);
        const int32_t added = static_cast<int32_t>(out.candidates.size() - group_start);
        // Counts down the group's candidates from this entry on, itself included: three give 3, 2,
        // 1.
        for (int32_t k = added; k >= 1; --k) out.remaining.push_back(k);
    }
}

// Returns how many of the `c` sheets from position `a` carry the layout, counting the first, which
// `result` already describes. With c = 4 and parts for only two more copies, it returns 3. That
// the sheets are identical is not checked here, so the caller must ensure it.
int32_t repeat_on_identical_sheets(t_true_shape_solver& solver,
                                   const t_true_shape_result_sheet& result, int32_t c, int32_t a) {
    const t_nesting_parameters& parameters = solver.parameters;
    const bool ignore_reference = parameters.rotation_center != 0;
    const int32_t unplaced = solver.sheet_count;
    for (int32_t i = 1; i < c; ++i) {
        const size_t position = static_cast<size_t>(a + i);
        if (position >= solver.sheet_order.size()) return i;
        const int32_t t = solver.sheet_order[position];

        t_true_shape_result_sheet copy;
        assign_result_sheet(copy, result);
        bool complete = result.piece_count > 0;
        for (size_t j = 0; complete && j < copy.placements.size(); ++j) {
            t_true_shape_placement& placement = copy.placements[j];
            if (placement.part_index < 0 ||
                static_cast<size_t>(placement.part_index) >= solver.parts.size()) {
                complete = false;
                break;
            }
            const t_true_shape_part& placed =
                solver.parts[static_cast<size_t>(placement.part_index)];
            int32_t match = -1;
            for (size_t k = 0; k < solver.parts.size(); ++k) {
                if (solver.sheet_of_part[k] != unplaced) continue;
                if (equal_parts(solver.parts[k], placed, parameters.precision, ignore_reference)) {
                    match = static_cast<int32_t>(k);
                    break;
                }
            }
            if (match < 0) {
                complete = false;
                break;
            }
            const t_true_shape_part& taken = solver.parts[static_cast<size_t>(match)];
            placement.part_index = match;
            placement.part_tag = taken.part_tag;
            for (size_t h = 0; h < placement.holes.size() && h < taken.holes.size(); ++h)
                placement.holes[h].index = taken.holes[h].index;
            // Claimed at once, so that the next placement of this copy cannot match the same part.
            solver.sheet_of_part[static_cast<size_t>(match)] = t;
        }
        if (!complete) {
            // Undoes a partial copy by freeing every part on `t`, which relies on `t` holding no
            // parts beforehand.
            for (int32_t& sheet : solver.sheet_of_part)
                if (sheet == t) sheet = unplaced;
            return i;
        }
        copy.sheet_index = t;
        // The count is read before the push_back below, so it is the index the copy will get.
        solver.result_of_sheet[static_cast<size_t>(t)] = solver.result_sheet_count();
        solver.placed_area_total += result.placed_area;
        solver.placed_piece_count += result.piece_count;
        solver.result_sheets.push_back(std::move(copy));
    }
    return c;
}
