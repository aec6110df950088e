/*
 * Prepares the input of a one-sheet search and post-processes the layout it yields.
 * select_sheet_pieces narrows a piece list to entries that fit the usable area and estimates how
 * many pieces the sheet can take. A t_sheet_layout sizes its arrays from its capacity, which must
 * therefore be set before allocate; afterwards the counts say how much of each array is in use.
 * The two cut orderings and the mirrors rewrite a layout in place, and count_layout_repeats looks
 * for further complete sets of its pieces in the optimiser's list. A stop request travels through
 * atomic bytes shared with the three searches.
 */
#include "engines/rectangular/sheet_optimizer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engines/rectangular/piece_orders.h"
#include "engines/rectangular/strategy_common.h"

// These starting values hold until a caller writes its own parameters.
t_sheet_optimizer::t_sheet_optimizer() {
    parameters.kerf = 0;
    parameters.level = 1;
    parameters.cut_all_strips_first = 1;
    parameters.stages = 2;
}

// Ignored while a run is active, so the list cannot change under a strategy. Zero or a negative
// count empties it. Otherwise every entry is reset, including ones that survive the resize, and
// index equals the entry's own position.
void t_sheet_optimizer::reset_piece_list(int32_t n) {
    if (!is_idle()) return;
    if (n <= 0) {
        pieces.clear();
        return;
    }
    pieces.resize(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        t_rect_input_piece& e = pieces[static_cast<size_t>(j)];
        e = t_rect_input_piece{};
        e.length = 0;
        e.width = 0;
        e.can_rotate = 0;
        e.pre_rotated = 0;
        e.index = j;
        e.id = -1;
        e.fits = 0;
    }
}

// Raises the stop byte of all three searches without checking which one is running. Setting idle
// also makes is_idle true, the condition reset_piece_list tests.
void t_sheet_optimizer::request_stop() {
    idle.store(1);
    edge_search.stop.store(1);
    stage_search.stop.store(1);
    contour_search.stop.store(1);
}

// Scales the arrays with capacity: 10 pieces give 62 cut slots and 84 free rectangle slots. A
// negative capacity counts as 0 and still leaves 2 cut and 4 free rectangle slots. Earlier
// contents are overwritten, and -1 marks a list entry as not yet used by a repetition.
void t_sheet_layout::allocate() {
    const auto c = static_cast<size_t>(std::max(capacity, 0));
    pieces.assign(c, t_rect_piece{});
    cuts.assign(6 * c + 2, t_rect_cut{});
    free_rects.assign(8 * c + 4, t_free_rect{});
    repeat_of.assign(c, -1);
    piece_count = cut_count = free_rect_count = 0;
}

// Capacity drops to 0 as well, so it has to be set again before the next allocate.
void t_sheet_layout::release() {
    pieces = {};
    cuts = {};
    free_rects = {};
    repeat_of = {};
    piece_count = cut_count = free_rect_count = 0;
    capacity = 0;
    cuts_ordered = 1;
}

using rect_strategy::copy_front;

// Copies the part of each array that is in use, not its spare slots. The capacity and cuts_ordered
// of the destination stay as they were.
void t_sheet_layout::assign(const t_sheet_layout& other) {
    sheet_length = other.sheet_length;
    sheet_width = other.sheet_width;
    piece_count = other.piece_count;
    cut_count = other.cut_count;
    free_rect_count = other.free_rect_count;
    extent_x = other.extent_x;
    extent_y = other.extent_y;
    used_area = other.used_area;
    largest_free_area = other.largest_free_area;
    second_free_area = other.second_free_area;
    third_free_area = other.third_free_area;
    copy_front(cuts, other.cuts, other.cut_count);
    copy_front(free_rects, other.free_rects, other.free_rect_count);
    copy_front(pieces, other.pieces, other.piece_count);
    // repeat_of has one value per list entry, not per placed piece, so its length follows capacity
    // rather than piece_count.
    copy_front(repeat_of, other.repeat_of, other.capacity);
}

// Sorts the cuts into an order in which each one runs edge to edge through the region left by
// those before it. Returns false and leaves the array untouched when some cut spans no region.
bool t_sheet_layout::order_cuts(int32_t length, int32_t width) {
    const int32_t n = cut_count;
    std::vector<uint8_t> ordered(static_cast<size_t>(n), 0);
    std::vector<t_rect_cut> list;
    list.reserve(static_cast<size_t>(n));
    // One region at a time: its first cut along x spanning it (lowest), unless a cut along y
    // spans its height at its far edge, else its first cut along y (leftmost); the cut splits
    // the region and the part before it is ordered first.
    std::function<void(int32_t, int32_t, int32_t, int32_t)> order_region =
        [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            // Each turn takes one unordered cut or returns, so loop and recursion end after at
            // most n cuts.
            while (true) {
                int32_t h = -1;
                bool far_edge_cut = false;
                int32_t v = -1;
                for (int32_t k = 0; k < n; ++k) {
                    if (ordered[static_cast<size_t>(k)]) continue;
                    const t_rect_cut& c = cuts[static_cast<size_t>(k)];
                    if (cut_runs_along_x(c)) {
                        if (c.x1 == x0 && c.x2 == x1 && c.y1 >= y0 && c.y1 <= y1 &&
                            (h < 0 || c.y1 < cuts[static_cast<size_t>(h)].y1))
                            h = k;
                    } else if (c.y1 == y0 && c.y2 == y1) {
                        if (c.x1 == x1) far_edge_cut = true;
                        if (c.x1 >= x0 && c.x1 <= x1 &&
                            (v < 0 || c.x1 < cuts[static_cast<size_t>(v)].x1))
                            v = k;
                    }
                }
                // A cut along y lying on the far edge has to go first. The part before it is then
                // the same region without that cut, so the recursive call finds the cuts along x
                // that were held back here.
                if (h >= 0 && far_edge_cut) h = -1;
                const int32_t chosen = h >= 0 ? h : v;
                if (chosen < 0) return;
                ordered[static_cast<size_t>(chosen)] = 1;
                const t_rect_cut c = cuts[static_cast<size_t>(chosen)];
                list.push_back(c);
                if (h >= 0) {
                    order_region(x0, y0, x1, c.y1);
                    // The rest starts beyond the kerf: a cut at y = 200 with thickness 4 in a
                    // region from 0 to 600 leaves 0 to 200 and 204 to 600.
                    y0 = c.y1 + c.thickness;
                } else {
                    order_region(x0, y0, c.x1, y1);
                    x0 = c.x1 + c.thickness;
                }
            }
        };
    order_region(0, 0, length, width);
    if (static_cast<int32_t>(list.size()) != n) return false;
    std::copy(list.begin(), list.end(), cuts.begin());
    return true;
}

// Orders the cuts by stage, alternating directions and starting along x unless direction is 1.
// Unlike order_cuts it rewrites the array even when it returns false, with the unbounded cuts at
// the end.
bool t_sheet_layout::order_cuts_strips_first(int32_t length, int32_t width, int direction) {
    const int32_t n = cut_count;
    std::vector<t_rect_cut> placed;
    placed.reserve(static_cast<size_t>(n) + 4);
    // The four sheet edges stand in as placed cuts of zero thickness, so cuts reaching the border
    // find their bounds. They are dropped again when the list is copied back.
    placed.push_back({0, 0, length, 0, 0, 0, 0, 0});
    placed.push_back({0, width, length, width, 0, 0, 0, 0});
    placed.push_back({0, 0, 0, width, 0, 0, 0, 0});
    placed.push_back({length, 0, length, width, 0, 0, 0, 0});
    std::vector<uint8_t> done(static_cast<size_t>(n), 0);
    int32_t remaining = n;
    bool along_x = direction != 1;
    int32_t idle_walks = 0;
    // A cut is placed when two placed perpendicular cuts bound it at both ends and it lies
    // within their spans. Two walks in a row that place nothing (an unbounded cut) end the
    // ordering; the rest follows in array order.
    while (remaining > 0 && idle_walks < 2) {
        bool any = false;
        for (int32_t k = 0; k < n; ++k) {
            if (done[static_cast<size_t>(k)]) continue;
            const t_rect_cut& c = cuts[static_cast<size_t>(k)];
            if (cut_runs_along_x(c) != along_x) continue;
            bool has_start = false;
            bool has_end = false;
            for (const t_rect_cut& p : placed) {
                // Only perpendicular cuts can bound, so a cut placed in this walk cannot enable
                // another in the same walk; each walk is therefore one stage.
                if (cut_runs_along_x(p) == along_x) continue;
                if (along_x) {
                    if (c.y1 < p.y1 || c.y1 > p.y2) continue;
                    // A cut starts after the kerf of its bound but ends at the near side of the
                    // next: between cuts at x = 300 and x = 700, both 4 thick, it runs from 304 to
                    // 700. Different cuts may supply the two ends.
                    if (c.x1 == p.x1 + p.thickness) has_start = true;
                    if (c.x2 == p.x1) has_end = true;
                } else {
                    if (c.x1 < p.x1 || c.x1 > p.x2) continue;
                    if (c.y1 == p.y1 + p.thickness) has_start = true;
                    if (c.y2 == p.y1) has_end = true;
                }
            }
            if (!has_start || !has_end) continue;
            placed.push_back(c);
            done[static_cast<size_t>(k)] = 1;
            --remaining;
            any = true;
        }
        // One empty walk proves nothing, since the other direction may still have cuts to place;
        // two in a row cover both directions.
        idle_walks = any ? 0 : idle_walks + 1;
        along_x = !along_x;
    }
    const bool all_bounded = remaining == 0;
    for (int32_t k = 0; k < n; ++k)
        if (!done[static_cast<size_t>(k)]) placed.push_back(cuts[static_cast<size_t>(k)]);
    std::copy(placed.begin() + 4, placed.end(), cuts.begin());
    return all_bounded;
}

namespace {

// Mirrors every rectangle, piece and cut about x = size (across_x) or y = size; a cut across
// the mirrored axis then moves by its thickness so that it removes the same material.
void mirror_layout(t_sheet_layout& layout, int32_t size, bool across_x) {
    // Swaps the ends so that low stays the smaller one: with size 1000, 100 to 300 becomes 700 to
    // 900.
    auto flip = [size](int32_t& low, int32_t& high) {
        const int32_t old_low = low;
        low = size - high;
        high = size - old_low;
    };
    for (int32_t k = 0; k < layout.free_rect_count; ++k) {
        t_free_rect& r = layout.free_rects[static_cast<size_t>(k)];
        across_x ? flip(r.x1, r.x2) : flip(r.y1, r.y2);
    }
    for (int32_t k = 0; k < layout.piece_count; ++k) {
        t_rect_piece& p = layout.pieces[static_cast<size_t>(k)];
        across_x ? flip(p.x1, p.x2) : flip(p.y1, p.y2);
    }
    for (int32_t k = 0; k < layout.cut_count; ++k) {
        t_rect_cut& c = layout.cuts[static_cast<size_t>(k)];
        int32_t& low = across_x ? c.x1 : c.y1;
        int32_t& high = across_x ? c.x2 : c.y2;
        flip(low, high);
        // Equal ends mean the cut lies across the mirrored axis. At x = 200 with thickness 4 it
        // removes 200 to 204; the flip gives 800 and the shift 796, so it removes 796 to 800.
        if (low == high) {
            low -= c.thickness;
            high -= c.thickness;
        }
    }
}

}  // namespace

void t_sheet_layout::mirror_x(int32_t length) { mirror_layout(*this, length, true); }

void t_sheet_layout::mirror_y(int32_t width) { mirror_layout(*this, width, false); }

namespace {

// Multiplied as doubles because the product of two int32_t sides can overflow: 50000 by 50000 is
// already beyond the range.
double area_of(const t_rect_input_piece& p) {
    return static_cast<double>(p.length) * static_cast<double>(p.width);
}

}  // namespace

// Walks the entries in runs of consecutive equal sizes, so equal pieces must be adjacent to count
// as one run. The output keeps the input order, and entries that fit in neither orientation are
// left out.
void select_sheet_pieces(const std::vector<t_rect_input_piece>& entries, const t_free_rect& area,
                         std::vector<t_rect_input_piece>& out, int32_t& out_capacity,
                         const t_rect_input_sheet& sheet, const t_guillotine_parameters& parameters) {
    out.clear();
    std::vector<double> run_area;
    std::vector<int32_t> run_length;
    const double sheet_area = static_cast<double>(sheet.length) * static_cast<double>(sheet.width);
    const auto n = static_cast<int32_t>(entries.size());
    for (int32_t k = 0; k < n;) {
        // A run that fits the area (unturned first, else turned when the entry may turn) keeps
        // as many of its entries as fit the sheet's area.
        const t_rect_input_piece& e = entries[static_cast<size_t>(k)];
        bool turned = false;
        if (!piece_fits_in_free_rect(e.length, e.width, area, 0, sheet, parameters)) {
            if (e.can_rotate == 0 ||
                !piece_fits_in_free_rect(e.length, e.width, area, 1, sheet, parameters)) {
                ++k;
                continue;
            }
            turned = true;
        }
        int32_t end = k;
        while (end < n) {
            const t_rect_input_piece& f = entries[static_cast<size_t>(end)];
            if (f.length != e.length || f.width != e.width) break;
            // For an unturned run the permission to rotate is part of what makes entries equal, so
            // a change of it starts a new run.
            if (!turned && f.can_rotate != e.can_rotate) break;
            ++end;
        }
        double sum = 0.0;
        for (int32_t m = k; m < end; ++m) {
            const t_rect_input_piece& f = entries[static_cast<size_t>(m)];
            const double a = area_of(f);
            // The area limit applies to each run separately, not to the whole list. On a 1000 by
            // 500 sheet, a run of ten 300 by 200 pieces keeps eight (480000 of 500000).
            if (sheet_area < sum + a) continue;
            sum += a;
            t_rect_input_piece& entry = out.emplace_back(f);
            if (turned) {
                // The output lists the piece in the orientation that fits, and pre_rotated records
                // that its sides were swapped.
                std::swap(entry.length, entry.width);
                entry.pre_rotated = 1;
            }
        }
        run_area.push_back(area_of(e));
        // Counts the whole run, including entries dropped by the area limit above.
        run_length.push_back(end - k);
        k = end;
    }
    // The lengths go along with the areas so that both arrays still describe the same run at each
    // position. The upper bound is inclusive, hence the check for an empty list.
    if (!run_area.empty())
        sort_areas_ascending(run_area.data(), run_length.data(), 0,
                             static_cast<int32_t>(run_area.size()) - 1);
    // Capacity: the smallest pieces first, rounding up, as long as area is left.
    double remaining = sheet_area;
    int32_t capacity = 0;
    for (size_t r = 0; r < run_area.size(); ++r) {
        if (std::fabs(remaining) <= 0.01 || remaining < 0.0) break;
        const double a = run_area[r];
        // Rounding up makes this a generous estimate: 500000 / 60000 gives 9, although eight whole
        // pieces fit by area. The remainder then turns negative and ends the loop. A zero area
        // would divide by zero, so such a run counts in full.
        const int64_t by_area = a > 0.0 ? static_cast<int64_t>(std::ceil(remaining / a))
                                        : static_cast<int64_t>(run_length[r]);
        const auto b = static_cast<int32_t>(std::min<int64_t>(by_area, run_length[r]));
        capacity += b;
        remaining -= static_cast<double>(b) * a;
    }
    out_capacity = capacity;
}

// Tries to cover the placed pieces again and again with unused list entries, so the same layout
// can be cut from several sheets. repeat_count includes the original, so it is 1 when no full
// repetition is found.
void count_layout_repeats(t_sheet_optimizer& optimizer) {
    t_sheet_layout& work = optimizer.work;
    const std::vector<t_rect_input_piece>& list = optimizer.pieces;
    optimizer.repeat_count = 1;
    const int32_t p = work.piece_count;
    if (p == 0) return;
    const auto n = static_cast<int32_t>(std::min(list.size(), work.repeat_of.size()));
    // Each complete round uses up at least one entry, so the search ends when the list or the
    // piece slots run out.
    for (int32_t r = 1;; ++r) {
        bool complete = true;
        for (int32_t k = 0; k < p && complete; ++k) {
            const t_rect_piece& pattern = work.pieces[static_cast<size_t>(k)];
            const t_rect_input_piece& e = list[static_cast<size_t>(pattern.index)];
            int32_t found = -1;
            int kind = 0;
            for (int32_t j = 0; j < n; ++j) {
                if (work.repeat_of[static_cast<size_t>(j)] != -1) continue;
                const t_rect_input_piece& f = list[static_cast<size_t>(j)];
                if (f.length == e.length && f.width == e.width) {
                    found = j;
                    kind = 1;
                    break;
                }
                // A match with swapped sides needs an entry that may rotate. The first match in
                // list order wins, whichever kind it is.
                if (f.can_rotate != 0 && f.length == e.width && f.width == e.length) {
                    found = j;
                    kind = 2;
                    break;
                }
            }
            // Repetition r occupies the block starting at r * p: with 3 placed pieces the first
            // repetition fills slots 3 to 5. piece_count keeps describing the original alone.
            const auto slot = static_cast<size_t>(k) + static_cast<size_t>(r) * static_cast<size_t>(p);
            if (found < 0 || slot >= work.pieces.size()) {
                complete = false;
                break;
            }
            work.repeat_of[static_cast<size_t>(found)] = r;
            t_rect_piece& copy = work.pieces[slot];
            copy.index = found;
            copy.row = list[static_cast<size_t>(found)].id;
            // A swapped entry needs the opposite flag to lie the same way on the sheet as the
            // pattern piece.
            copy.rotated = kind == 1 ? pattern.rotated : static_cast<uint8_t>(pattern.rotated == 0);
        }
        if (!complete) {
            // Gives back the entries claimed by the unfinished repetition; its slots may stay
            // written but are not covered by repeat_count.
            for (int32_t& value : work.repeat_of)
                if (value == r) value = -1;
            return;
        }
        optimizer.repeat_count = r + 1;
    }
}

// Returns -1 when a is better, 1 when b is, 0 on a tie. Less uncovered area decides first, then
// the smaller y extent, then fewer segments. Areas within 0.01 count as equal, so rounding noise
// in the doubles does not override the later criteria.
int compare_contour_candidates(double uncovered_a, int32_t extent_y_a, int32_t segments_a,
                               double uncovered_b, int32_t extent_y_b, int32_t segments_b) {
    if (uncovered_a < uncovered_b - 0.01) return -1;
    if (uncovered_a > uncovered_b + 0.01) return 1;
    if (extent_y_a != extent_y_b) return extent_y_a < extent_y_b ? -1 : 1;
    if (segments_a != segments_b) return segments_a < segments_b ? -1 : 1;
    return 0;
}
