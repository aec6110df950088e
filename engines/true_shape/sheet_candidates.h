#pragma once
// Two services of the sheet-filling loop on the solver's placement state, and the per-worker
// hint cache of the placer.
//
// Candidates: which unplaced pieces are offered for one sheet. Walking the part order, every
// group of identical parts that still has an unplaced piece contributes its unplaced pieces
// while their outline areas add up to at most the sheet's net area (within the tolerance).
// The limit applies to each group on its own.
//
// Repetition: the layout just found for a sheet is laid on the following identical sheets,
// without a new search, as long as there are unplaced pieces identical to the ones it holds.
#include <cstdint>
#include <span>
#include <vector>

#include "engines/true_shape/true_shape_records.h"

// One {x column, row} hint per orientation raster, owned by one evaluation worker.
struct t_index_cache {
    std::vector<int64_t> entries;
    int32_t count = 0;
};

// Drops the entries; count := n and, when n > 0, n entries of -1.
void reset_index_cache(t_index_cache& cache, int32_t n);
// Drops the entries; count 0.
void release_index_cache(t_index_cache& cache);

// The candidate list of one sheet.
struct t_sheet_candidates {
    std::vector<int32_t> candidates;  // part numbers, in part-order
    // Per candidate: how many candidates of its group follow from it to the group's end,
    // itself included (a group reads k, k - 1, ..., 1).
    std::vector<int32_t> remaining;
    uint8_t all_circles = 1;      // no unplaced group starts with a polygon part
    uint8_t single_rotation = 1;  // no unplaced polygon group has more than one kept rotation

    int32_t count() const { return static_cast<int32_t>(candidates.size()); }
};

// Candidates for the sheet at position `a` of sheet_order, walking `part_order` (the loop
// passes parts_by_box and the run's precision). Replaces the contents of `out`.
void collect_sheet_candidates(const t_true_shape_solver& solver,
                              std::span<const int32_t> part_order, int32_t a, double tolerance,
                              t_sheet_candidates& out);

// `result` was just made for the sheet at position `a` of sheet_order; positions a + 1 ..
// a + c - 1 hold sheets identical to it. Lays copies of its layout on them in turn, each
// piece taken by the first unplaced part record identical to the placed one, and appends a
// result sheet per filled copy. Returns the number of sheets now filled with the layout, the
// sheet at `a` included (1 when nothing was repeated). A copy that cannot be completed is
// undone: its parts become unplaced again. `result` may be an element of the solver's result
// list (appending keeps it valid).
int32_t repeat_on_identical_sheets(t_true_shape_solver& solver,
                                   const t_true_shape_result_sheet& result, int32_t c, int32_t a);
