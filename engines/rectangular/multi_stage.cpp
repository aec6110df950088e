/*
 * Evolves genomes for one sheet and keeps the best decoded layout. layout_multi_stage hands its
 * parameters to search_multi_stage, which seeds parents in the first half of the population,
 * mutates copies of them in the second half and decodes each through a strip filler into shared
 * scratch arrays. A decode that beats search.best swaps those arrays into it, so population
 * members carry genomes and scores but no geometry. The winner is exported into `work`, its cuts
 * are ordered unless the sheet has a bottom or left trim, and the candidate hook runs before
 * `work` is released.
 */
#include "engines/rectangular/multi_stage.h"
#include "engines/rectangular/strategy_common.h"

#include <algorithm>
#include <cmath>

namespace {

using std::size_t;

// Waste type and first direction are copied in because compare_stage_candidates sees nothing but
// the two candidates. Used area starts at zero, so a fresh best loses to the first decode that
// places something.
void init_stage_candidate(t_stage_candidate& c, int32_t length, int32_t width, int32_t n, int32_t capacity,
                          const t_guillotine_parameters& prm, bool with_geometry) {
    c.sheet_length = length;
    c.sheet_width = width;
    c.piece_count = n;
    c.capacity = capacity;
    c.waste_type = prm.waste_type;
    c.first_direction = prm.first_direction;
    c.try_turned = 0;
    const auto count = static_cast<size_t>(n);
    c.order.assign(count, 0);
    c.turned.assign(count, 0);
    c.placed.assign(count, -1);
    c.run_same.assign(count, 1);
    c.run_turnable.assign(count, 1);
    c.placed_count = c.cut_count = c.free_rect_count = 0;
    c.used_area = c.largest_free = c.second_free = c.third_free = 0.0;
    c.extent_x = c.extent_y = 0;
    // The sizes match the scratch arrays of search_multi_stage, because evaluate swaps the two
    // sets. A capacity of 10 gives 10 pieces, 32 cuts and 44 free rectangles.
    if (with_geometry) {
        const auto cap = static_cast<size_t>(std::max(capacity, 0));
        c.pieces.assign(cap, t_rect_piece{});
        c.cuts.assign(3 * cap + 2, t_rect_cut{});
        c.free_rects.assign(4 * cap + 4, t_free_rect{});
    }
}

// Geometry does not come along: evaluate swaps the arrays into best itself after this call.
void assign_stage_candidate(t_stage_candidate& target, const t_stage_candidate& source) {
    rect_strategy::assign_keeping_geometry(target, source);
}

bool may_turn(const t_rect_input_piece& e) { return e.can_rotate != 0; }

// Fills slots 2k and 2k+1 with the same genome, differing in try_turned alone, so each start is
// decoded both ways. The slots from 2 * population on are left for the children. Reads the sheet
// size from search.best, which must be initialised first.
void seed_stage_population(t_multi_stage_search& search, int32_t n, const std::vector<t_rect_input_piece>& list,
                           int32_t population, int32_t round, t_lfsr113& generator) {
    const bool longer_along_y = search.best.sheet_length < search.best.sheet_width;
    for (int32_t k = 0; k < population; ++k) {
        t_stage_candidate& first = search.population[static_cast<size_t>(2 * k)];
        t_stage_candidate& second = search.population[static_cast<size_t>(2 * k + 1)];
        first.try_turned = 0;
        for (int32_t j = 0; j < n; ++j) first.order[static_cast<size_t>(j)] = j;
        if (k < 5) {
            for (int32_t j = 0; j < n; ++j) {
                const t_rect_input_piece& e = list[static_cast<size_t>(j)];
                // Turns a piece when its longer side does not follow the sheet's longer side. On a
                // 2800 x 2070 sheet a 400 x 600 piece gets 1 and a 600 x 400 piece gets 0.
                first.turned[static_cast<size_t>(j)] =
                    may_turn(e) ? static_cast<uint8_t>(longer_along_y != (e.length < e.width)) : 0;
            }
            // With a single seed pair the order varies by round instead; with more pairs, the
            // first five use modes 0 to 4.
            const int mode = k == 0 ? (population == 1 ? round : 0) : k;
            rect_strategy::apply_initial_order(mode, list, first.order, first.turned, n);
        } else {
            // A random number is drawn just for pieces that may turn, so reordering this condition
            // would change the sequence of all later draws.
            for (int32_t j = 0; j < n; ++j)
                first.turned[static_cast<size_t>(j)] =
                    may_turn(list[static_cast<size_t>(j)]) && lfsr113_next(generator) > 0.5 ? 1 : 0;
            random_group_order(list.data(), first.order.data(), n, generator);
        }
        count_stage_runs(first, list);
        second.order = first.order;
        second.turned = first.turned;
        second.run_same = first.run_same;
        second.run_turnable = first.run_turnable;
        second.try_turned = 1;
    }
}

// Compacts in place and keeps the order: with four entries of which the second has width 0,
// entries 0, 2 and 3 end up at 0, 1 and 2. Entries past the new count are stale. Must run before
// candidates are compared, as the count is the last tie-breaker.
void drop_empty_free_rects(t_stage_candidate& c, std::vector<t_free_rect>& frees) {
    int32_t kept = 0;
    for (int32_t k = 0; k < c.free_rect_count; ++k) {
        const t_free_rect& r = frees[static_cast<size_t>(k)];
        if (r.width <= 0 || r.height <= 0) continue;
        if (kept != k) frees[static_cast<size_t>(kept)] = r;
        ++kept;
    }
    c.free_rect_count = kept;
}

// Copies the counted front of each array, since the arrays are allocated larger than they are
// filled. The caller sets repeat_of itself.
void export_stage_layout(const t_stage_candidate& c, t_sheet_layout& out) {
    rect_strategy::copy_front(out.pieces, c.pieces, c.placed_count);
    rect_strategy::copy_front(out.cuts, c.cuts, c.cut_count);
    out.free_rects.assign(c.free_rects.begin(), c.free_rects.begin() + c.free_rect_count);
    out.piece_count = c.placed_count;
    out.cut_count = c.cut_count;
    out.free_rect_count = c.free_rect_count;
    out.used_area = c.used_area;
    out.largest_free_area = c.largest_free;
    out.second_free_area = c.second_free;
    out.third_free_area = c.third_free;
    out.extent_x = c.extent_x;
    out.extent_y = c.extent_y;
    out.sheet_length = c.sheet_length;
    out.sheet_width = c.sheet_width;
}

}  // namespace

// The run lengths derive from order and turned flags, so call this after each change to the genome
// and before decoding it.
void count_stage_runs(t_stage_candidate& c, const std::vector<t_rect_input_piece>& list) {
    rect_strategy::count_piece_runs(list, c.order, c.turned, c.run_same, c.run_turnable, c.piece_count);
}

// Ranks by wasted area first: on a 100 x 50 sheet, 4000 used beats 3900 because 1000 is wasted
// instead of 1100. Differences within 0.001 count as equal and fall through to the next criterion.
int compare_stage_candidates(const t_stage_candidate& a, const t_stage_candidate& b) {
    const double ua = static_cast<double>(a.sheet_length) * a.sheet_width - a.used_area;
    const double ub = static_cast<double>(b.sheet_length) * b.sheet_width - b.used_area;
    if (ub - 0.001 > ua) return -1;
    if (ua > ub + 0.001) return 1;
    // With this waste type, the layout reaching less far along the first direction wins, ahead of
    // the free rectangle sizes.
    if (a.waste_type == 1) {
        const int32_t ea = a.first_direction != 0 ? a.extent_x : a.extent_y;
        const int32_t eb = a.first_direction != 0 ? b.extent_x : b.extent_y;
        if (ea != eb) return ea < eb ? -1 : 1;
    }
    // One big remnant is preferred to several small ones: the largest areas are compared first,
    // and the second and third decide ties.
    for (const auto& [x, y] : {std::pair{a.largest_free, b.largest_free}, std::pair{a.second_free, b.second_free},
                               std::pair{a.third_free, b.third_free}})
        if (std::fabs(x - y) > 0.001) return x > y ? -1 : 1;
    if (a.free_rect_count != b.free_rect_count) return a.free_rect_count < b.free_rect_count ? -1 : 1;
    return 0;
}

void search_multi_stage(t_multi_stage_search& search, t_sheet_layout& out,
                        const std::vector<t_rect_input_piece>& list, const t_rect_input_sheet& sheet,
                        int32_t round, int32_t capacity, t_divisor_table& divisors,
                        const t_engine_callback& progress) {
    const auto n = static_cast<int32_t>(list.size());
    out.sheet_length = sheet.length;
    out.sheet_width = sheet.width;
    // The block filler gets the table as const, so it has to cover n before any decode.
    divisors.grow(n);
    const t_guillotine_parameters& prm = search.parameters;
    // Level 3 gives 12 slots, 6 parents and 6 children; levels below 1 count as 1.
    const int32_t b = std::max(prm.level, 1);
    const auto size = static_cast<size_t>(4 * b);
    search.population.resize(size);
    for (t_stage_candidate& c : search.population) init_stage_candidate(c, sheet.length, sheet.width, n, capacity, prm, false);
    init_stage_candidate(search.best, sheet.length, sheet.width, n, capacity, prm, true);
    search.stop.store(0);

    t_lfsr113 generator;
    seed_lfsr113(generator, strategy_seed(prm.seed));
    seed_stage_population(search, n, list, b, round, generator);

    const auto cap = static_cast<size_t>(std::max(capacity, 0));
    std::vector<t_free_rect> scratch_frees(4 * cap + 4);
    std::vector<t_rect_piece> scratch_pieces(cap);
    std::vector<t_rect_cut> scratch_cuts(3 * cap + 2);
    t_stage_candidate& best = search.best;
    // Only a strictly better decode replaces best, so ties keep the earlier one. After the swaps
    // the scratch arrays hold the old best's geometry, which the next decode overwrites.
    auto evaluate = [&](t_stage_candidate& c) {
        if (prm.single_piece_strips)
            fill_single_piece_strips(c, list, sheet, prm, scratch_pieces, scratch_cuts, scratch_frees);
        else
            fill_stage_blocks(c, list, sheet, divisors, prm, scratch_pieces, scratch_cuts, scratch_frees);
        drop_empty_free_rects(c, scratch_frees);
        if (compare_stage_candidates(c, best) != -1) return false;
        assign_stage_candidate(best, c);
        std::swap(best.pieces, scratch_pieces);
        std::swap(best.cuts, scratch_cuts);
        std::swap(best.free_rects, scratch_frees);
        return true;
    };
    for (int32_t i = 0; i < 2 * b; ++i) evaluate(search.population[static_cast<size_t>(i)]);
    progress();
    progress();

    const int32_t elite = std::min(2 * b, 5);
    // Ends after `patience` passes in a row without a new best, or at the next pass once stop is
    // set.
    for (int32_t without_gain = 0; search.stop.load() == 0 && without_gain < search.patience;) {
        bool improved = false;
        for (int32_t i = 0; i < 2 * b; ++i) {
            t_stage_candidate& parent = search.population[static_cast<size_t>(i)];
            t_stage_candidate& child = search.population[size - 1 - static_cast<size_t>(i)];
            assign_stage_candidate(child, parent);
            // At least one mutation: 40 pieces at a rate of 0.25 give 11 steps. The loop's n > 0
            // test keeps an empty list from being indexed.
            const int32_t steps = static_cast<int32_t>(n * search.mutation_rate) + 1;
            for (int32_t s = 0; s < steps && n > 0; ++s) {
                // The first five parents keep their piece order and vary by turning alone, a finer
                // search around them.
                if (i >= 5) {
                    const auto p = static_cast<size_t>(lfsr113_next(generator) * n);
                    const auto q = static_cast<size_t>(lfsr113_next(generator) * n);
                    std::swap(child.order[p], child.order[q]);
                }
                // r is a position in the list, not in the order, so the flag stays with its piece
                // when the order is shuffled.
                const auto r = static_cast<size_t>(lfsr113_next(generator) * n);
                if (may_turn(list[r])) child.turned[r] = child.turned[r] ? 0 : 1;
            }
            count_stage_runs(child, list);
            if (evaluate(child)) improved = true;
            // A leading parent competes with its own child alone and gives way only to a better
            // one.
            if (i < elite && compare_stage_candidates(child, parent) == -1) assign_stage_candidate(parent, child);
        }
        // The children of the leading parents sit in the last slots, outside the sorted range.
        // With 20 slots, 5 to 14 are sorted, holding parents 5 to 9 and their children, and the
        // better half becomes the next parents. Stability lets a parent precede an equal child.
        const auto first = static_cast<std::ptrdiff_t>(elite);
        const auto last = static_cast<std::ptrdiff_t>(size) - first;
        if (last > first)
            std::stable_sort(search.population.begin() + first, search.population.begin() + last,
                             [](const t_stage_candidate& a, const t_stage_candidate& b2) {
                                 return compare_stage_candidates(a, b2) < 0;
                             });
        progress();
        without_gain = improved ? 0 : without_gain + 1;
    }
    search.stop.store(1);
    search.population.clear();
    // Entries beyond the shorter of the two arrays stay at -1.
    std::fill(out.repeat_of.begin(), out.repeat_of.end(), -1);
    for (size_t k = 0; k < best.placed.size() && k < out.repeat_of.size(); ++k) out.repeat_of[k] = best.placed[k];
    export_stage_layout(best, out);
    best.pieces = {};
    best.cuts = {};
    best.free_rects = {};
}

void layout_multi_stage(t_sheet_optimizer& so, int32_t round, t_divisor_table& divisors,
                        const t_engine_callback& progress, const t_engine_callback& candidate) {
    // idle is raised again before the candidate hook, whereas stage_running stays set until `work`
    // is released.
    so.idle.store(0);
    so.stage_running = 1;
    const t_rect_input_sheet kept = so.sheet;
    rect_strategy::search_into_work(so, [&](t_sheet_layout& found, const std::vector<t_rect_input_piece>& fitting,
                                            int32_t capacity) {
        t_multi_stage_search& search = so.stage_search;
        search.parameters = so.parameters;
        search.patience = so.patience;
        search.mutation_rate = so.mutation_rate;
        search_multi_stage(search, found, fitting, so.sheet, round, capacity, divisors, progress);
    });
    t_sheet_layout& work = so.work;
    const int32_t length = so.sheet.length;
    const int32_t width = so.sheet.width;

    // A sheet with a bottom or left trim keeps its cuts in the order they were made: not a
    // cutting order, which the layout says.
    work.cuts_ordered = 0;
    if (kept.trim_bottom <= 0 && kept.trim_left <= 0) {
        work.cuts_ordered = 1;
        const int direction = so.parameters.first_direction;
        if (so.parameters.cut_all_strips_first) {
            work.cuts_ordered = work.order_cuts_strips_first(length, width, direction) ? 1 : 0;
        } else {
            // Looks for a cut spanning the whole sheet across the first direction. With a nonzero
            // direction on a 2800 x 2070 sheet, a cut from (0, 600) to (2800, 600) qualifies:
            // existing levels rise by one and a cut along the edge x = 2800 is appended. One such
            // boundary is enough, hence the break.
            for (int32_t k = 0; k < work.cut_count; ++k) {
                const t_rect_cut& c = work.cuts[static_cast<size_t>(k)];
                const bool full_x = cut_runs_along_x(c) && c.x1 == 0 && c.x2 == length && c.y1 != width && direction != 0;
                const bool full_y = !cut_runs_along_x(c) && c.y1 == 0 && c.y2 == width && c.x1 != length && direction == 0;
                if (!full_x && !full_y) continue;
                for (int32_t m = 0; m < work.cut_count; ++m) ++work.cuts[static_cast<size_t>(m)].level;
                const t_rect_cut boundary = full_x ? t_rect_cut{length, 0, length, width, 0, 0, 0, 0}
                                                   : t_rect_cut{0, width, length, width, 0, 0, 0, 0};
                if (static_cast<size_t>(work.cut_count) >= work.cuts.size()) work.cuts.resize(work.cuts.size() + 1);
                work.cuts[static_cast<size_t>(work.cut_count++)] = boundary;
                break;
            }
            work.cuts_ordered = work.order_cuts(length, width) ? 1 : 0;
        }
    }
    count_layout_repeats(so);
    so.idle.store(1);
    candidate();
    work.release();
    so.stage_running = 0;
}
