/*
 * Searches for a guillotine layout of one sheet by evolving candidates that hold a piece order,
 * turned flags and cut directions. seed_population makes the first genomes; search_edge_to_edge
 * then copies parents, mutates the copies, decodes them with fill_edge_to_edge and ranks them with
 * compare_sheet_layouts. Geometry lives in search.best and one set of scratch arrays, so the
 * population carries genomes and measures without rectangles. The best must be initialised before
 * seeding, because its sheet size steers the first turned flags. layout_edge_to_edge runs the
 * search for the sheet optimiser and hands the result over in its work layout.
 */
#include "engines/rectangular/edge_to_edge.h"
#include "engines/rectangular/strategy_common.h"

#include <algorithm>
#include <cmath>

namespace {

using std::size_t;

bool may_turn(const t_rect_input_piece& e) { return e.can_rotate != 0; }

}  // namespace

// Resets a candidate to an empty sheet. The order is all zeros, so it is not a permutation until
// seeding or an assignment fills it. With no used area, a fresh best counts the whole sheet as
// waste, which makes it the baseline for the first decoded layout.
void init_edge_candidate(t_edge_candidate& c, int32_t length, int32_t width, int32_t n,
                         int32_t capacity, uint8_t waste_type, bool with_geometry) {
    c.sheet_length = length;
    c.sheet_width = width;
    c.piece_count = n;
    c.capacity = capacity;
    c.waste_type = waste_type;
    const auto count = static_cast<size_t>(n);
    c.order.assign(count, 0);
    c.turned.assign(count, 0);
    c.placed.assign(count, -1);
    c.runs.assign(count, 1);
    c.turnable_runs.assign(count, 1);
    c.cut_direction.assign(count, 0);
    c.placed_count = c.cut_count = c.free_rect_count = 0;
    c.used_area = c.utilisation = c.free_area = 0.0;
    c.largest_free_area = c.second_free_area = c.third_free_area = 0.0;
    c.extent_x = c.extent_y = 0;
    c.try_both = c.scorer = 0;
    if (with_geometry) {
        // A negative capacity counts as 0. A capacity of 10 gives 62 cuts and 84 free rectangles,
        // the same starting sizes as the scratch arrays these are later swapped with.
        const auto cap = static_cast<size_t>(std::max(capacity, 0));
        c.pieces.assign(cap, t_rect_piece{});
        c.cuts.assign(6 * cap + 2, t_rect_cut{});
        c.free_rects.assign(8 * cap + 4, t_free_rect{});
    }
}

void assign_edge_candidate(t_edge_candidate& target, const t_edge_candidate& source) {
    rect_strategy::assign_keeping_geometry(target, source);
}

void count_runs(t_edge_candidate& c, const std::vector<t_rect_input_piece>& list) {
    rect_strategy::count_piece_runs(list, c.order, c.turned, c.runs, c.turnable_runs, c.piece_count);
}

// Changes a child in place, then recounts its runs, which depend on the order and the turned
// flags. Children of the first ten parents keep the piece order and vary in turning and cut
// direction alone.
void mutate_edge_candidate(t_edge_candidate& c, const std::vector<t_rect_input_piece>& list,
                           double rate, int32_t parent_position, t_lfsr113& generator) {
    const int32_t n = c.piece_count;
    if (n <= 0) return;
    // At least one step is made: 50 pieces at a rate of 0.05 give 2.5, cut to 2, plus 1, so 3
    // steps.
    const auto steps = static_cast<int32_t>(n * rate) + 1;
    // The cast rounds down, so the index is valid as long as the generator returns values from 0
    // up to but not including 1.
    auto draw_index = [&] { return static_cast<size_t>(lfsr113_next(generator) * n); };
    for (int32_t s = 0; s < steps; ++s) {
        if (parent_position >= 10) {
            const size_t a = draw_index();
            const size_t b = draw_index();
            std::swap(c.order[a], c.order[b]);
        }
        const size_t k = draw_index();
        // The flag belongs to the piece at list position k, not to a place in the order. A piece
        // that may not turn still uses up its draw.
        if (may_turn(list[k])) c.turned[k] = c.turned[k] ? 0 : 1;
        const size_t k2 = draw_index();
        c.cut_direction[k2] = c.cut_direction[k2] ? 0 : 1;
    }
    count_runs(c, list);
}

// Each test decides only when the values differ by more than its tolerance; otherwise the next one
// is tried. Both candidates must describe the same sheet, since a's sides and waste type alone
// choose which extents are compared.
int compare_sheet_layouts(const t_edge_candidate& a, const t_edge_candidate& b) {
    const double whole_a = static_cast<double>(a.sheet_length) * a.sheet_width;
    const double whole_b = static_cast<double>(b.sheet_length) * b.sheet_width;
    const double left_a = whole_a - a.used_area;
    const double left_b = whole_b - b.used_area;
    if (std::fabs(left_a - left_b) > 0.01) return left_a < left_b ? -1 : 1;
    // A smaller extent along the longer side leaves a wider strip at the end. On a 3000 x 2000
    // sheet an extent_x of 2400 beats 2600; on a square sheet the smaller extent of each layout is
    // compared.
    if (a.waste_type == 1) {
        int64_t ea = 0, eb = 0;
        if (a.sheet_length > a.sheet_width) {
            ea = a.extent_x;
            eb = b.extent_x;
        } else if (a.sheet_length < a.sheet_width) {
            ea = a.extent_y;
            eb = b.extent_y;
        } else {
            ea = std::min(a.extent_x, a.extent_y);
            eb = std::min(b.extent_x, b.extent_y);
        }
        if (ea != eb) return ea < eb ? -1 : 1;
    }
    for (const auto& [x, y] : {std::pair{a.largest_free_area, b.largest_free_area},
                               std::pair{a.second_free_area, b.second_free_area},
                               std::pair{a.third_free_area, b.third_free_area}})
        if (std::fabs(x - y) > 0.01) return x > y ? -1 : 1;
    if (a.free_rect_count != b.free_rect_count) return a.free_rect_count < b.free_rect_count ? -1 : 1;
    return 0;
}

// Fills the pairs 2m and 2m + 1 with one shared genome but opposite try_both and separately drawn
// scorers. The population needs at least 2 x population initialised entries. The sequence of draws
// is part of the result: moving one changes the layouts for a given seed.
void seed_population(t_edge_to_edge_search& search, int32_t n,
                     const std::vector<t_rect_input_piece>& list, int32_t population,
                     int32_t order_mode, t_lfsr113& generator) {
    auto draw = [&] { return lfsr113_next(generator) > 0.5 ? uint8_t{1} : uint8_t{0}; };
    const bool sheet_longer_along_y = search.best.sheet_length < search.best.sheet_width;
    for (int32_t m = 0; m < population; ++m) {
        t_edge_candidate& first = search.population[static_cast<size_t>(2 * m)];
        t_edge_candidate& second = search.population[static_cast<size_t>(2 * m + 1)];
        first.try_both = 0;
        first.scorer = draw();
        for (int32_t k = 0; k < n; ++k) first.order[static_cast<size_t>(k)] = k;
        if (m <= 4) {
            // The pieces' longer sides along the sheet's longer side.
            for (int32_t k = 0; k < n; ++k) {
                const t_rect_input_piece& e = list[static_cast<size_t>(k)];
                // Turns a piece whose longer side runs across the sheet's longer side. On a 2000 x
                // 3000 sheet the left operand is true; an 800 x 500 piece makes the right one
                // false, so it is turned, while a 500 x 800 piece stays.
                first.turned[static_cast<size_t>(k)] =
                    may_turn(e) ? static_cast<uint8_t>(sheet_longer_along_y != (e.length < e.width)) : 0;
                first.cut_direction[static_cast<size_t>(k)] = draw();
            }
            // Pairs 1 to 4 use their own number as the mode. Pair 0 uses mode 0, unless it is the
            // sole pair; then the caller's order_mode decides.
            const int mode = m == 0 ? (population > 1 ? 0 : order_mode) : m;
            rect_strategy::apply_initial_order(mode, list, first.order, first.turned, n);
        } else {
            for (int32_t k = 0; k < n; ++k) {
                const t_rect_input_piece& e = list[static_cast<size_t>(k)];
                first.turned[static_cast<size_t>(k)] = may_turn(e) ? draw() : 0;
                first.cut_direction[static_cast<size_t>(k)] = draw();
            }
            random_group_order(list.data(), first.order.data(), n, generator);
        }
        // Must follow the final order and flags, because the twin below copies these counts
        // instead of recounting.
        count_runs(first, list);
        second.order = first.order;
        second.turned = first.turned;
        second.cut_direction = first.cut_direction;
        second.runs = first.runs;
        second.turnable_runs = first.turnable_runs;
        second.try_both = 1;
        second.scorer = draw();
    }
}

namespace {

// Drops free rectangles with a side below 1, keeping the order.
void drop_small_free_rects(t_edge_candidate& c, std::vector<t_free_rect>& frees) {
    // Survivors move to the front and the count shrinks, but the array keeps its size, so entries
    // past the count are stale.
    int32_t kept = 0;
    for (int32_t k = 0; k < c.free_rect_count; ++k) {
        const t_free_rect& r = frees[static_cast<size_t>(k)];
        if (r.width < 1 || r.height < 1) continue;
        if (kept != k) frees[static_cast<size_t>(kept)] = r;
        ++kept;
    }
    c.free_rect_count = kept;
}

}  // namespace

// Copies the used front of each array, so the best must still own its geometry here. The sheet
// size and repeat_of are set by search_edge_to_edge.
void export_layout(const t_edge_candidate& c, t_sheet_layout& out) {
    rect_strategy::copy_front(out.pieces, c.pieces, c.placed_count);
    rect_strategy::copy_front(out.cuts, c.cuts, c.cut_count);
    rect_strategy::copy_front(out.free_rects, c.free_rects, c.free_rect_count);
    out.piece_count = c.placed_count;
    out.cut_count = c.cut_count;
    out.free_rect_count = c.free_rect_count;
    out.extent_x = c.extent_x;
    out.extent_y = c.extent_y;
    out.used_area = c.used_area;
    out.largest_free_area = c.largest_free_area;
    out.second_free_area = c.second_free_area;
    out.third_free_area = c.third_free_area;
}

void search_edge_to_edge(t_edge_to_edge_search& search, t_sheet_layout& out,
                         const std::vector<t_rect_input_piece>& list,
                         const t_rect_input_sheet& sheet, int32_t order_mode, int32_t capacity,
                         t_divisor_table& divisors, const t_engine_callback& progress) {
    if (capacity <= 0) return;
    const int32_t length = sheet.length;
    const int32_t width = sheet.width;
    const auto n = static_cast<int32_t>(list.size());
    out.sheet_length = length;
    out.sheet_width = width;
    divisors.grow(n);
    const t_guillotine_parameters& prm = search.parameters;
    const int32_t p = std::max(prm.level, 1);
    // The front 2p slots are parents and the back 2p their children, mirrored: with p = 2, parent
    // 0 writes to slot 7 and parent 3 to slot 4.
    const auto size = static_cast<size_t>(4 * p);
    search.population.resize(size);
    for (t_edge_candidate& c : search.population)
        init_edge_candidate(c, length, width, n, capacity, prm.waste_type, false);
    init_edge_candidate(search.best, length, width, n, capacity, prm.waste_type, true);
    // Cleared before the first progress call, so a stop raised inside that hook is kept.
    search.stop.store(0);

    t_lfsr113 generator;
    seed_lfsr113(generator, strategy_seed(prm.seed));
    seed_population(search, n, list, p, order_mode, generator);

    const auto cap = static_cast<size_t>(capacity);
    std::vector<t_rect_piece> scratch_pieces(cap);
    std::vector<t_rect_cut> scratch_cuts(6 * cap + 2);
    std::vector<t_free_rect> scratch_frees(8 * cap + 4);
    t_edge_candidate& best = search.best;

    // Decodes a candidate into the scratch arrays; a better one becomes the best by exchanging
    // arrays, never by copying them.
    auto evaluate = [&](t_edge_candidate& c) {
        fill_edge_to_edge(c, list, sheet, divisors, prm, scratch_pieces, scratch_cuts, scratch_frees);
        drop_small_free_rects(c, scratch_frees);
        // A tie keeps the current best and does not count as a gain.
        if (compare_sheet_layouts(c, best) != -1) return false;
        assign_edge_candidate(best, c);
        std::swap(best.pieces, scratch_pieces);
        std::swap(best.cuts, scratch_cuts);
        std::swap(best.free_rects, scratch_frees);
        return true;
    };
    for (int32_t i = 0; i < 2 * p; ++i) evaluate(search.population[static_cast<size_t>(i)]);
    progress();

    const int32_t elite = std::min(2 * p, 5);
    for (int32_t without_gain = 0;;) {
        // A fresh best has a free_area of 0, so the loop also ends here when no seed beat the
        // empty sheet.
        if (best.free_area <= 1e-4) break;
        if (without_gain >= search.patience) break;
        progress();
        if (search.stop.load() != 0) break;
        bool improved = false;
        for (int32_t i = 0; i < 2 * p; ++i) {
            t_edge_candidate& parent = search.population[static_cast<size_t>(i)];
            t_edge_candidate& child = search.population[size - 1 - static_cast<size_t>(i)];
            assign_edge_candidate(child, parent);
            mutate_edge_candidate(child, list, search.mutation_rate, i, generator);
            if (evaluate(child)) improved = true;
            // An elite parent gives way to its own better child and to no other candidate, so its
            // slot keeps its own line of descent.
            if (i < elite && compare_sheet_layouts(child, parent) == -1)
                assign_edge_candidate(parent, child);
        }
        // Leaves out the elite parents at the front and their children at the back, which were
        // compared above. Sorting the rest moves better candidates into the parent half: p = 3
        // gives 12 slots, of which 5 and 6 are sorted.
        const auto first = static_cast<std::ptrdiff_t>(elite);
        const auto last = static_cast<std::ptrdiff_t>(size) - first;
        if (last > first)
            std::stable_sort(search.population.begin() + first, search.population.begin() + last,
                             [](const t_edge_candidate& a, const t_edge_candidate& b) {
                                 return compare_sheet_layouts(a, b) < 0;
                             });
        without_gain = improved ? 0 : without_gain + 1;
    }
    search.stop.store(1);
    search.population.clear();
    export_layout(best, out);
    // Here 0 marks a placed piece and -1 an unplaced one, by position in the list.
    for (std::size_t k = 0; k < best.placed.size() && k < out.repeat_of.size(); ++k)
        out.repeat_of[k] = best.placed[k] == 0 ? 0 : -1;
    // A caller that reads the best's geometry afterwards, as fill_contour_area does, has to clear
    // this flag first.
    if (search.free_best_after) {
        best.pieces = {};
        best.cuts = {};
        best.free_rects = {};
    }
}

void layout_edge_to_edge(t_sheet_optimizer& so, int32_t round, t_divisor_table& divisors,
                         const t_engine_callback& progress, const t_engine_callback& candidate) {
    so.idle.store(0);
    so.edge_running = 1;
    rect_strategy::search_into_work(so, [&](t_sheet_layout& found, const std::vector<t_rect_input_piece>& fitting,
                                            int32_t capacity) {
        t_edge_to_edge_search& search = so.edge_search;
        search.parameters = so.parameters;
        search.patience = so.patience;
        search.mutation_rate = so.mutation_rate;
        search_edge_to_edge(search, found, fitting, so.sheet, round, capacity, divisors, progress);
    });
    t_sheet_layout& work = so.work;
    work.cuts_ordered = work.order_cuts(so.sheet.length, so.sheet.width) ? 1 : 0;
    count_layout_repeats(so);
    // idle is set before the hook runs and work is released right after it, so the hook must take
    // what it needs during the call.
    so.idle.store(1);
    candidate();
    work.release();
    so.edge_running = 0;
}
