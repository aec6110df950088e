/*
 * Fills an area with pieces along a contour and keeps the best of up to three layouts.
 * fill_contour_area runs contour_search on the area, repeats it on the transposed area unless that
 * is square, then compacts an edge-to-edge layout for comparison. layout_follow_contour does this
 * for the whole sheet first and then lets improve_layout refill leftover rectangles with unplaced
 * pieces until a pass places none or a stop arrives. These calls share so.contour_search, whose
 * candidates are set up anew in a fill and emptied at its end. so.idle serves as the stop signal
 * while the strategy runs.
 */
#include "engines/rectangular/follow_contour.h"

#include <algorithm>
#include <cmath>

#include "engines/rectangular/edge_to_edge.h"
#include "engines/rectangular/piece_orders.h"
#include "engines/rectangular/strategy_common.h"

namespace {

using std::size_t;

// Resets a candidate to an empty sheet, with an all-zero order that seeding or an assignment must
// replace. With geometry, a capacity of 10 gives 10 pieces and 44 free rectangles. There is no cut
// array, as this strategy exports no cuts.
void init_contour_candidate(t_contour_candidate& c, int32_t length, int32_t width, int32_t n, int32_t capacity,
                            uint8_t waste_type, bool with_geometry) {
    c.sheet_length = length;
    c.sheet_width = width;
    c.piece_count = n;
    c.capacity = capacity;
    c.waste_type = waste_type;
    c.order.assign(static_cast<size_t>(n), 0);
    c.turned.assign(static_cast<size_t>(n), 0);
    c.placed.assign(static_cast<size_t>(n), -1);
    c.placed_count = c.cut_count = c.free_rect_count = 0;
    c.used_area = c.free_area = c.largest_free_area = c.second_free_area = c.third_free_area = 0.0;
    c.extent_x = c.extent_y = c.bottom_segments = c.left_segments = 0;
    if (with_geometry) {
        const auto cap = static_cast<size_t>(std::max(capacity, 0));
        c.pieces.assign(cap, t_rect_piece{});
        c.free_rects.assign(4 * cap + 4, t_free_rect{});
    }
}

// Hands over the unused area, the extent along y and the number of bottom segments of both sides.
// contour_search takes -1 to mean that a is better.
int compare(const t_contour_candidate& a, const t_contour_candidate& b) {
    return compare_contour_candidates(static_cast<double>(a.sheet_length) * a.sheet_width - a.used_area, a.extent_y,
                                      a.bottom_segments,
                                      static_cast<double>(b.sheet_length) * b.sheet_width - b.used_area, b.extent_y,
                                      b.bottom_segments);
}

bool may_turn(const t_rect_input_piece& e) { return e.can_rotate != 0; }

// Seeds the front half of the population. The back half is for children, which contour_search
// overwrites with a parent before decoding them.
void seed_contour_population(std::vector<t_contour_candidate>& population, int32_t n,
                             const std::vector<t_rect_input_piece>& list, int32_t level, int32_t order_mode,
                             t_lfsr113& generator) {
    for (int32_t k = 0; k < level; ++k) {
        t_contour_candidate& c = population[static_cast<size_t>(k)];
        for (int32_t j = 0; j < n; ++j) c.order[static_cast<size_t>(j)] = j;
        // The && skips the draw for a piece that may not turn, so the generator advances once per
        // turnable piece.
        for (int32_t j = 0; j < n; ++j)
            c.turned[static_cast<size_t>(j)] =
                may_turn(list[static_cast<size_t>(j)]) && lfsr113_next(generator) > 0.5 ? 1 : 0;
        if (k < 5) {
            // Genomes 1 to 4 use their own number as the mode; genome 0 follows order_mode when it
            // is the only one.
            const int mode = k == 0 ? (level > 1 ? 0 : order_mode) : k;
            rect_strategy::apply_initial_order(mode, list, c.order, c.turned, n);
        } else {
            random_group_order(list.data(), c.order.data(), n, generator);
        }
    }
}

// One contour search over a population of 2 x level; the best takes every better layout.
void contour_search(t_contour_search& search, std::vector<t_contour_candidate>& population, t_contour_candidate& best,
                    const std::vector<t_rect_input_piece>& list, int32_t level, std::vector<t_rect_piece>& scratch,
                    t_lfsr113& generator, const t_engine_callback& progress) {
    const int32_t kerf = search.parameters.kerf;
    // The best must already be initialised for this sheet and list, since its piece count sets the
    // range of the index draws.
    const int32_t n = best.piece_count;
    // Decodes into scratch. A better layout is taken over by swapping piece arrays, which leaves
    // the old best's array as the next working space, so both need room for the same capacity.
    auto evaluate = [&](t_contour_candidate& c) {
        place_along_contour(c, list, kerf, scratch);
        if (compare(c, best) != -1) return false;
        rect_strategy::assign_keeping_geometry(best, c);
        std::swap(best.pieces, scratch);
        return true;
    };
    for (int32_t k = 0; k < level; ++k) evaluate(population[static_cast<size_t>(k)]);
    progress();
    progress();
    // The seeds are decoded before this test, so a run that starts with the stop flag set can
    // still deliver a layout.
    if (search.stop.load() != 0) return;
    const auto size = static_cast<size_t>(2 * level);
    const int32_t elite = std::min(level, 5);
    // A gain resets the count. With a patience of 0 the best seed is the result.
    for (int32_t without_gain = 0; without_gain < search.patience;) {
        bool improved = false;
        for (int32_t k = 0; k < level; ++k) {
            t_contour_candidate& parent = population[static_cast<size_t>(k)];
            // Children mirror their parents: at level 8, parent 0 writes to slot 15 and parent 7
            // to slot 8.
            t_contour_candidate& child = population[size - 1 - static_cast<size_t>(k)];
            rect_strategy::assign_keeping_geometry(child, parent);
            const int32_t steps = static_cast<int32_t>(n * search.mutation_rate) + 1;
            // The n > 0 test keeps an empty list away from the index draws, which would have no
            // valid index to return.
            for (int32_t s = 0; s < steps && n > 0; ++s) {
                // Children of the first five parents keep the piece order and change only in
                // turning.
                if (k >= 5) {
                    const auto a = static_cast<size_t>(lfsr113_next(generator) * n);
                    const auto b = static_cast<size_t>(lfsr113_next(generator) * n);
                    std::swap(child.order[a], child.order[b]);
                }
                const auto r = static_cast<size_t>(lfsr113_next(generator) * n);
                if (may_turn(list[r])) child.turned[r] = child.turned[r] ? 0 : 1;
            }
            if (evaluate(child)) improved = true;
            if (k < elite && compare(child, parent) == -1) rect_strategy::assign_keeping_geometry(parent, child);
        }
        // Level 8 sorts slots 5 to 10, the other parents and their children, so the better ones
        // become parents. Slots 0 to 4 are the elite and 11 to 15 their children, already compared
        // above. Up to level 5 every parent is elite and nothing is left to sort.
        if (2 * level > 10)
            std::stable_sort(population.begin() + 5, population.begin() + 5 + (2 * level - 10),
                             [](const t_contour_candidate& a, const t_contour_candidate& b) { return compare(a, b) < 0; });
        without_gain = improved ? 0 : without_gain + 1;
        progress();
        if (search.stop.load() != 0) break;
    }
}

// Whether the transposed layout t beats the plain one b.
bool transposed_wins(const t_contour_candidate& t, const t_contour_candidate& b, int32_t min_useful) {
    // Both sheets have the same area, so less waste means more area placed. This has to run before
    // t is turned back, because the strips below are measured in t's own frame.
    const double free_b = static_cast<double>(b.sheet_length) * b.sheet_width - b.used_area;
    const double free_t = static_cast<double>(t.sheet_length) * t.sheet_width - t.used_area;
    if (free_b > free_t + 0.01) return true;
    if (free_t > free_b + 0.01) return false;
    const int64_t strip_b = b.sheet_width - b.extent_y;
    const int64_t strip_t = t.sheet_width - t.extent_y;
    // A strip that reaches min_useful beats one that does not: with a limit of 100, a strip of 120
    // wins over one of 80.
    if ((strip_b >= min_useful) != (strip_t >= min_useful)) return strip_t >= min_useful;
    // Otherwise the larger strip wins. On a 3000 x 2000 sheet a plain strip of 200 covers 600000;
    // a transposed strip of 250 is only 2000 long and covers 500000, so the plain layout stays.
    const double area_t = static_cast<double>(strip_t) * t.sheet_length;
    const double area_b = static_cast<double>(strip_b) * b.sheet_length;
    if (area_t > area_b + 0.01) return true;
    if (area_t < area_b - 0.01) return false;
    // A full tie returns false and keeps the plain layout.
    return t.bottom_segments < b.bottom_segments;
}

// Whether the compacted edge-to-edge layout c beats the contour layout b.
bool compacted_wins(const t_contour_candidate& c, const t_contour_candidate& b, int32_t min_useful) {
    // Both candidates must have been through collect_waste_rects, so that their free rectangles
    // describe the final positions.
    if (c.free_area < b.free_area - 0.001) return true;
    if (c.free_area > b.free_area + 0.001) return false;
    // The strip is measured along the length here, beyond extent_x, while transposed_wins looks
    // beyond extent_y.
    const bool strip_c = c.sheet_length - c.extent_x >= min_useful;
    const bool strip_b = b.sheet_length - b.extent_x >= min_useful;
    if (strip_c != strip_b) return strip_c;
    if (c.largest_free_area > b.largest_free_area + 0.001) return true;
    // c may be behind by up to 0.01 and still go on to the next test; a lead above 0.001 has
    // already won.
    if (std::fabs(c.largest_free_area - b.largest_free_area) > 0.01) return false;
    // The values differ by more than 0.01 here, so the negated test means that c has the larger
    // area.
    if (std::fabs(c.second_free_area - b.second_free_area) > 0.01) return !(b.second_free_area > c.second_free_area);
    if (std::fabs(c.third_free_area - b.third_free_area) > 0.01) return !(b.third_free_area > c.third_free_area);
    return c.free_rect_count < b.free_rect_count;
}

// repeat_of is cleared in full first, because it can be longer than placed and the entries beyond
// must read as unplaced.
void export_contour(const t_contour_candidate& c, t_sheet_layout& out) {
    std::fill(out.repeat_of.begin(), out.repeat_of.end(), -1);
    for (size_t k = 0; k < c.placed.size() && k < out.repeat_of.size(); ++k) out.repeat_of[k] = c.placed[k] == 0 ? 0 : -1;
    rect_strategy::copy_front(out.pieces, c.pieces, c.placed_count);
    rect_strategy::copy_front(out.free_rects, c.free_rects, c.free_rect_count);
    out.piece_count = c.placed_count;
    out.free_rect_count = c.free_rect_count;
    out.cut_count = 0;
    out.used_area = c.used_area;
    out.largest_free_area = c.largest_free_area;
    out.second_free_area = c.second_free_area;
    out.third_free_area = c.third_free_area;
    out.extent_x = c.extent_x;
    out.extent_y = c.extent_y;
}

// The edge-to-edge search's progress: the run's, and a stop of the sheet optimiser ends it too.
struct t_relay {
    // The pointers are borrowed, so their targets must outlive the edge-to-edge search. With
    // stopped null, only the progress call is passed on.
    const t_engine_callback* progress = nullptr;
    const std::atomic<uint8_t>* stopped = nullptr;
    t_edge_to_edge_search* search = nullptr;
};

// Calls progress before reading the flag, so a stop raised during that call is passed on at once.
// search_edge_to_edge reads its own flag right after this hook in each generation.
void relay_to_edge_search(void* user_data) {
    auto& relay = *static_cast<t_relay*>(user_data);
    (*relay.progress)();
    if (relay.stopped && relay.stopped->load() != 0) relay.search->stop.store(1);
}

}  // namespace

// Lays out the list in a frame that starts at 0, 0. The sheet's trims are set to 0 while the
// searches run and restored before the result is shifted, so an early return added in between
// would have to restore them too.
void fill_contour_area(t_contour_search& search, t_sheet_layout& out, const std::vector<t_rect_input_piece>& list,
                       const t_free_rect& area, t_rect_input_sheet& sheet, int32_t order_mode, int32_t capacity,
                       t_divisor_table& divisors, const t_engine_callback& progress,
                       const std::atomic<uint8_t>* stopped) {
    const auto n = static_cast<int32_t>(list.size());
    divisors.grow(n);
    const t_rect_input_sheet kept = sheet;
    const bool whole = area.x1 == 0 && area.y1 == 0 && area.x2 == sheet.length && area.y2 == sheet.width;
    int32_t length = area.width, width = area.height;
    // Only the whole sheet loses its trims here: 3000 x 2000 with 10 on every side becomes 2980 x
    // 1980. A negative trim counts as 0.
    if (whole) {
        length -= std::max(sheet.trim_left, 0) + std::max(sheet.trim_right, 0);
        width -= std::max(sheet.trim_bottom, 0) + std::max(sheet.trim_top, 0);
    }
    // The size above already excludes the trims, and the edge-to-edge filler gets a copy of this
    // sheet, so leaving them set could count them twice.
    sheet.trim_left = sheet.trim_right = sheet.trim_bottom = sheet.trim_top = 0;
    out.sheet_length = area.width;
    out.sheet_width = area.height;
    const t_guillotine_parameters& prm = search.parameters;
    const int32_t level = std::max(prm.level, 1);
    const int32_t kerf = prm.kerf;

    std::vector<t_rect_piece> scratch(static_cast<size_t>(std::max(capacity, 0)));
    // Plain run.
    init_contour_candidate(search.best, length, width, n, capacity, prm.waste_type, true);
    // Not cleared again before the transposed run, so a stop during the plain run cuts the second
    // one down to decoding its seeds.
    search.stop.store(0);
    t_lfsr113 generator;
    // One generator serves both contour runs; the transposed run continues the sequence instead of
    // repeating it.
    seed_lfsr113(generator, strategy_seed(prm.seed));
    search.population.resize(2 * static_cast<size_t>(level));
    for (t_contour_candidate& c : search.population) init_contour_candidate(c, length, width, n, capacity, prm.waste_type, false);
    seed_contour_population(search.population, n, list, level, order_mode, generator);
    contour_search(search, search.population, search.best, list, level, scratch, generator, progress);

    // Transposed run on a non-square area.
    if (area.height != area.width) {
        std::vector<t_rect_input_piece> transposed = list;
        for (t_rect_input_piece& e : transposed) {
            std::swap(e.length, e.width);
            // Grain values 1 and 2 trade places as the axes swap (3 - 1 = 2, 3 - 2 = 1); other
            // values stay as they are.
            if (e.grain == 1 || e.grain == 2) e.grain = static_cast<uint8_t>(3 - e.grain);
        }
        init_contour_candidate(search.best_transposed, width, length, n, capacity, prm.waste_type, true);
        for (t_contour_candidate& c : search.population) init_contour_candidate(c, width, length, n, capacity, prm.waste_type, false);
        seed_contour_population(search.population, n, transposed, level, order_mode, generator);
        contour_search(search, search.population, search.best_transposed, transposed, level, scratch, generator, progress);
        t_contour_candidate& t = search.best_transposed;
        if (transposed_wins(t, search.best, prm.min_useful_size)) {
            for (int32_t i = 0; i < t.placed_count; ++i) {
                t_rect_piece& p = t.pieces[static_cast<size_t>(i)];
                // Swaps the axes back: x 0 to 300, y 0 to 500 becomes x 0 to 500, y 0 to 300. The
                // right side is built completely before it is assigned, so no coordinate is
                // overwritten too early. rotated carries over, because the transposed list had its
                // sides swapped as well.
                p = {p.y1, p.x1, p.y2, p.x2, p.height, p.width, p.rotated, p.index, p.row};
            }
            std::swap(t.extent_x, t.extent_y);
            t.sheet_length = length;
            t.sheet_width = width;
            std::swap(search.best, t);
        }
    }
    search.population.clear();
    // Runs after a transposed winner has been turned back, so the waste is collected in the same
    // frame as that of the compacted layout.
    collect_waste_rects(search.best, kerf);

    // The edge-to-edge route, compacted along the contour.
    t_edge_to_edge_search edge;
    // The pieces of edge.best are read below, so the search must not release them.
    edge.free_best_after = 0;
    edge.parameters = prm;
    edge.parameters.max_cut_length = 0;
    edge.patience = search.patience;
    edge.mutation_rate = search.mutation_rate;
    t_rect_input_sheet reduced = sheet;
    reduced.length = length;
    reduced.width = width;
    t_sheet_layout edge_out;
    // Serves as the output the call requires; the code below reads the layout from edge.best
    // instead.
    edge_out.capacity = n;
    edge_out.allocate();
    t_relay relay{&progress, stopped, &edge};
    search_edge_to_edge(edge, edge_out, list, reduced, order_mode, capacity, divisors, {relay_to_edge_search, &relay});
    search.stop.store(1);
    std::vector<t_rect_piece> placed(edge.best.pieces.begin(), edge.best.pieces.begin() + edge.best.placed_count);
    // Exchanges pairs so that, among pieces sharing a y range, the one with the smaller x1 tends
    // to come first, and among those sharing just an x range, the one with the smaller y1.
    // compact_edge_layout receives the pieces in this sequence.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const t_rect_piece& a = placed[i];
            const t_rect_piece& b = placed[j];
            // Compares doubled centres with summed sizes, which avoids halves. Ranges 0 to 100 and
            // 100 to 200 give 200 < 200, so pieces that merely touch do not overlap.
            const bool y_overlap = std::abs((a.y1 + a.y2) - (b.y1 + b.y2)) < a.height + b.height;
            const bool x_overlap = std::abs((a.x1 + a.x2) - (b.x1 + b.x2)) < a.width + b.width;
            if ((y_overlap && a.x1 >= b.x1) || (!y_overlap && x_overlap && a.y1 >= b.y1)) std::swap(placed[i], placed[j]);
        }
    // Maps a piece's index to its position in the list, which may be a subset. Indices 4 and 7
    // give eight entries, with 0 at 4, 1 at 7 and -1 elsewhere.
    std::vector<int32_t> list_position;
    for (size_t k = 0; k < list.size(); ++k) {
        const auto index = static_cast<size_t>(std::max(list[k].index, 0));
        if (list_position.size() <= index) list_position.resize(index + 1, -1);
        list_position[index] = static_cast<int32_t>(k);
    }
    t_contour_candidate& compacted = search.compacted;
    init_contour_candidate(compacted, length, width, n, capacity, prm.waste_type, true);
    compact_edge_layout(compacted, edge.best, placed, list, list_position, kerf, compacted.pieces);
    collect_waste_rects(compacted, kerf);

    export_contour(compacted_wins(compacted, search.best, prm.min_useful_size) ? compacted : search.best, out);
    // Must come before the shift, which reads the real trims. With a left trim of 10, a piece
    // placed at x 0 then moves to 10.
    sheet = kept;
    const int32_t dx = area.x1 == 0 && sheet.trim_left > 0 ? sheet.trim_left : 0;
    const int32_t dy = area.y1 == 0 && sheet.trim_bottom > 0 ? sheet.trim_bottom : 0;
    if (dx != 0 || dy != 0) {
        for (int32_t i = 0; i < out.piece_count; ++i) {
            t_rect_piece& p = out.pieces[static_cast<size_t>(i)];
            p.x1 += dx, p.x2 += dx, p.y1 += dy, p.y2 += dy;
        }
        for (int32_t i = 0; i < out.free_rect_count; ++i) {
            t_free_rect& r = out.free_rects[static_cast<size_t>(i)];
            r.x1 += dx, r.x2 += dx, r.y1 += dy, r.y2 += dy;
        }
    }
    // Safe only after export_contour has copied the winner; it drops the candidates' arrays before
    // the next fill.
    search.best = {};
    search.best_transposed = {};
    search.compacted = {};
}

namespace {

// One pass over the free rectangles: each takes a contour layout of the unplaced pieces that fit
// it when that leaves exactly one smaller free rectangle.
bool improve_layout(t_sheet_optimizer& so, int32_t order_mode, t_divisor_table& divisors,
                    const t_engine_callback& progress) {
    t_sheet_layout& work = so.work;
    bool placed_any = false;
    for (int32_t r = 0; r < work.free_rect_count;) {
        // Taken by value, because the code below appends to this array and erases from it.
        const t_free_rect area = work.free_rects[static_cast<size_t>(r)];
        const double room = static_cast<double>(area.width) * area.height;
        std::vector<t_rect_input_piece> taken;
        const auto n = static_cast<int32_t>(so.pieces.size());
        for (int32_t k = 0; k < n;) {
            // Groups neighbouring entries of equal size and turning permission. Equal pieces that
            // are not adjacent in so.pieces form separate groups.
            const t_rect_input_piece& head = so.pieces[static_cast<size_t>(k)];
            int32_t end = k + 1;
            while (end < n && so.pieces[static_cast<size_t>(end)].length == head.length &&
                   so.pieces[static_cast<size_t>(end)].width == head.width &&
                   so.pieces[static_cast<size_t>(end)].can_rotate == head.can_rotate)
                ++end;
            // The limit applies to each group alone: a room of 1000000 takes at most five pieces
            // of 400 x 500 from one group, and the next group starts at 0 again. Together the
            // groups may exceed the room, which leaves the choice to the search.
            double sum = 0.0;
            for (int32_t m = k; m < end; ++m) {
                if (work.repeat_of[static_cast<size_t>(m)] != -1) continue;
                t_rect_input_piece e = so.pieces[static_cast<size_t>(m)];
                if (!piece_fits_in_free_rect(e.length, e.width, area, 0, so.sheet, so.parameters)) {
                    if (e.can_rotate == 0 || !piece_fits_in_free_rect(e.length, e.width, area, 1, so.sheet, so.parameters))
                        continue;
                    // The copy is handed over with its sides swapped, so pre_rotated is toggled to
                    // record the turn. so.pieces itself stays unchanged.
                    std::swap(e.length, e.width);
                    e.pre_rotated = e.pre_rotated ? 0 : 1;
                }
                const double a = static_cast<double>(e.length) * e.width;
                if (sum + a > room) break;
                sum += a;
                taken.push_back(e);
            }
            k = end;
        }
        if (!taken.empty()) {
            t_sheet_layout found;
            found.capacity = static_cast<int32_t>(taken.size());
            found.allocate();
            fill_contour_area(so.contour_search, found, taken, area, so.sheet, order_mode,
                              static_cast<int32_t>(taken.size()), divisors, progress, &so.idle);
            // If nothing was placed, the single free rectangle has the size of the area and the
            // attempt is dropped. An area of 1000 x 600 with 400 x 600 left over is accepted.
            const bool one_smaller = found.free_rect_count == 1 &&
                                     (found.free_rects[0].width != area.width || found.free_rects[0].height != area.height);
            if (one_smaller) {
                work.used_area += found.used_area;
                // taken has its own numbering, so the result is carried back through the piece's
                // index, which must equal its position in so.pieces.
                for (size_t k = 0; k < taken.size(); ++k)
                    if (found.repeat_of[k] == 0) work.repeat_of[static_cast<size_t>(taken[k].index)] = 0;
                for (int32_t i = 0; i < found.free_rect_count; ++i) {
                    t_free_rect f = found.free_rects[static_cast<size_t>(i)];
                    // The fill works relative to the area's corner, so rectangles and pieces are
                    // moved to sheet coordinates before they join work.
                    f.x1 += area.x1, f.x2 += area.x1, f.y1 += area.y1, f.y2 += area.y1;
                    rect_strategy::slot(work.free_rects, work.free_rect_count++) = f;
                }
                for (int32_t i = 0; i < found.piece_count; ++i) {
                    t_rect_piece p = found.pieces[static_cast<size_t>(i)];
                    p.x1 += area.x1, p.x2 += area.x1, p.y1 += area.y1, p.y2 += area.y1;
                    rect_strategy::slot(work.pieces, work.piece_count++) = p;
                }
                // The next rectangle slides into slot r, hence the continue without an increment.
                // The new remainder was appended at the end, so this same pass tries it again
                // later.
                work.free_rects.erase(work.free_rects.begin() + r);
                --work.free_rect_count;
                placed_any = true;
                continue;
            }
        }
        ++r;
    }
    return placed_any;
}

}  // namespace

void layout_follow_contour(t_sheet_optimizer& so, int32_t round, t_divisor_table& divisors,
                           const t_engine_callback& progress, const t_engine_callback& candidate) {
    // Must be 0 before the search, since fill_contour_area and the improvement loop read a
    // non-zero idle as a stop.
    so.idle.store(0);
    so.contour_running = 1;
    t_contour_search& search = so.contour_search;
    search.parameters = so.parameters;
    search.patience = so.patience;
    search.mutation_rate = so.mutation_rate;
    rect_strategy::search_into_work(
        so,
        [&](t_sheet_layout& found, const std::vector<t_rect_input_piece>& fitting, int32_t capacity) {
            // Spans the full sheet, which is what makes fill_contour_area take off the trims.
            t_free_rect whole;
            whole.x2 = whole.width = so.sheet.length;
            whole.y2 = whole.height = so.sheet.width;
            fill_contour_area(search, found, fitting, whole, so.sheet, round, capacity, divisors, progress, &so.idle);
        },
        false);
    t_sheet_layout& work = so.work;
    // Improvement passes until one places nothing; a stop request (which sets `idle`) ends them.
    while (so.idle.load() == 0 && improve_layout(so, round, divisors, progress)) {
    }
    rect_strategy::keep_free_rects_from(work, 1);
    double free_area = 0.0;
    // improve_layout replaces free rectangles without updating the three largest areas, so they
    // are measured again once the list is final.
    rect_strategy::measure_areas(work.free_rects, work.free_rect_count, free_area, work.largest_free_area,
                                 work.second_free_area, work.third_free_area);
    // The contour layout has no cuts, so there is nothing left to order.
    work.cut_count = 0;
    work.cuts_ordered = 1;
    count_layout_repeats(so);
    // Set before the hook, as in layout_edge_to_edge; work stays valid until the hook returns.
    so.idle.store(1);
    candidate();
    work.release();
    so.contour_running = 0;
}
