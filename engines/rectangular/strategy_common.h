#pragma once
// What the sheet strategies share: array helpers, the runs of identical pieces of a genome, the
// initial piece orders by mode, the move of a lone near trim to the far edge for the search and
// the mirroring back, and the clean-up of free rectangles.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engines/rectangular/rect_layout.h"
#include "engines/rectangular/sheet_optimizer.h"

namespace rect_strategy {

// Element i of a result array. The arrays are sized from the capacity bound; should a layout
// ever pass it they grow instead of being written beyond their end.
template <class t_element>
t_element& slot(std::vector<t_element>& items, int32_t i) {
    if (static_cast<std::size_t>(i) >= items.size())
        items.resize(static_cast<std::size_t>(i) + 1 + items.size() / 2);
    return items[static_cast<std::size_t>(i)];
}

// The first `count` elements of `source` into `target`, which grows when it is shorter.
template <class t_vector>
void copy_front(t_vector& target, const t_vector& source, int32_t count) {
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    if (target.size() < n) target.resize(n);
    std::copy(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n), target.begin());
}

// A candidate takes another's genome, counts and measures; its own geometry (only the best
// holds one) stays. Sizes are equal, so the copies reuse the target's storage.
template <class t_candidate>
void assign_keeping_geometry(t_candidate& target, const t_candidate& source) {
    if (&target == &source) return;
    auto pieces = std::move(target.pieces);
    auto cuts = std::move(target.cuts);
    auto free_rects = std::move(target.free_rects);
    target = source;
    target.pieces = std::move(pieces);
    target.cuts = std::move(cuts);
    target.free_rects = std::move(free_rects);
}

// Per order position: how many consecutive positions hold pieces of the same size in their
// current orientation, and how many hold turnable pieces of the same size either way round.
void count_piece_runs(const std::vector<t_rect_input_piece>& list, const std::vector<int32_t>& order,
                      const std::vector<uint8_t>& turned, std::vector<int32_t>& same,
                      std::vector<int32_t>& turnable, int32_t n);

// One block of columns x rows equal pieces, taken from order position `first` on: its piece and
// block sizes as laid (kerf between neighbouring pieces, none around the block).
struct t_block_size {
    int32_t piece_x = 0;
    int32_t piece_y = 0;
    int32_t block_x = 0;
    int32_t block_y = 0;
};

// Takes the block for laying: when it goes in turned, every piece of it changes its turned flag
// (the genome records the orientation it was laid in); then the sizes of its first piece as it
// now lies.
t_block_size take_block(const std::vector<t_rect_input_piece>& list, const std::vector<int32_t>& order,
                        std::vector<uint8_t>& turned, int32_t first, int32_t columns, int32_t rows,
                        bool turn, int32_t kerf);

// The initial orders by mode: 0 fits and area, 1 group size, 2 group area, 3 fits and long
// side, 4 fits and short side; any other mode keeps the order.
void apply_initial_order(int mode, const std::vector<t_rect_input_piece>& list, std::vector<int32_t>& order,
                         const std::vector<uint8_t>& turned, int32_t n);

// A lone near trim (bottom without top, left without right) is searched at the far edge.
struct t_moved_trims {
    t_rect_input_sheet kept;
    bool bottom = false;
    bool left = false;
};
t_moved_trims move_lone_trims(t_rect_input_sheet& sheet);
// Mirrors the layout back where trims were moved and puts the sheet's trims back.
void restore_trims(t_sheet_layout& work, t_rect_input_sheet& sheet, const t_moved_trims& moved);

// The total and the three largest areas of the free rectangles with both sides at least 1; an
// area within 0.01 of a larger one counts as a repeat of it and pushes the smaller ones down.
void measure_areas(const std::vector<t_free_rect>& rects, int32_t count, double& total, double& first,
                   double& second, double& third);

// Keeps the free rectangles whose sides are both at least `smallest`, in order.
void keep_free_rects_from(t_sheet_layout& work, int32_t smallest);

// Removes every cut that lies on another cut of the same line within its range; of two
// identical cuts the earlier stays. The rest keep their order.
void remove_contained_cuts(t_sheet_layout& work);

// The common frame of a strategy call up to its cutting order: the working layout prepared for
// the sheet optimiser's piece list, the fitting pieces selected for the whole sheet, and
// `search(found, fitting, capacity)` run with a lone near trim moved to the far edge (`found` is
// allocated for the fitting list; the search marks in its repeat_of the fitting entries it
// placed with 0). The result lands in `work` with the trims put back; without fitting pieces
// `work` holds the whole sheet as its one free rectangle. Free rectangles without area and
// contained cuts are removed.
template <class t_search>
void search_into_work(t_sheet_optimizer& so, t_search&& search, bool search_lone_trims_far = true) {
    t_sheet_layout& work = so.work;
    const int32_t length = so.sheet.length;
    const int32_t width = so.sheet.width;
    work.release();
    work.sheet_length = length;
    work.sheet_width = width;
    work.capacity = so.piece_count();
    work.allocate();
    work.extent_x = work.extent_y = 0;
    work.used_area = work.largest_free_area = work.second_free_area = work.third_free_area = 0.0;

    t_free_rect whole;
    whole.x2 = whole.width = length;
    whole.y2 = whole.height = width;
    whole.cut_a = whole.cut_b = whole.value_a = whole.value_b = -1;
    std::vector<t_rect_input_piece> fitting;
    int32_t capacity = 0;
    select_sheet_pieces(so.pieces, whole, fitting, capacity, so.sheet, so.parameters);
    if (fitting.empty()) {
        work.free_rects[0] = whole;
        work.free_rect_count = 1;
    } else {
        t_moved_trims moved;
        moved.kept = so.sheet;
        if (search_lone_trims_far) moved = move_lone_trims(so.sheet);
        t_sheet_layout found;
        found.capacity = static_cast<int32_t>(fitting.size());
        found.allocate();
        search(found, fitting, capacity);
        work.assign(found);
        std::fill(work.repeat_of.begin(), work.repeat_of.end(), -1);
        for (std::size_t k = 0; k < fitting.size() && k < found.repeat_of.size(); ++k)
            if (found.repeat_of[k] == 0) work.repeat_of[static_cast<std::size_t>(fitting[k].index)] = 0;
        restore_trims(work, so.sheet, moved);
    }
    keep_free_rects_from(work, 1);
    remove_contained_cuts(work);
}

}  // namespace rect_strategy
