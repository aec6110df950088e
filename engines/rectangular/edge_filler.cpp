// The edge-to-edge filler: one genome of t_edge_candidate decoded into pieces, guillotine cuts
// and free rectangles.
#include <algorithm>
#include <cmath>

#include "engines/rectangular/edge_to_edge.h"
#include "engines/rectangular/strategy_common.h"

namespace {

using std::size_t;

using rect_strategy::slot;

// Decodes one candidate into a guillotine layout by laying blocks of same-sized pieces into free
// rectangles, beginning with the whole sheet. For the current position run rates the blocks that
// fit and keeps one; place_block lays it, records the cuts and splits the rectangle into two
// remainders. A remainder may be joined to the rectangle it was once cut from, which changes cuts
// already recorded. Free rectangles name their bordering cuts and each other by index, so removing
// a cut must also renumber those references.
struct t_block_choice {
    int32_t rect = -1;
    int32_t columns = 0;
    int32_t rows = 0;
    int direction = 0;
    bool turned = false;
    double rect_area = 0.0;
    double remainder = 0.0;
};

struct t_rating {
    // 0 stands for a first cut along x over the rectangle's full width, 1 for one along y over its
    // full height.
    int direction = 0;
    double remainder = 0.0;
};

// The remainders of a block in R for both first-cut directions.
struct t_remainders {
    double y_large = 0.0, y_small = 0.0;  // first cut along y
    double x_large = 0.0, x_small = 0.0;  // first cut along x
};

// A block of 300 by 200 in a rectangle of 1000 by 500 leaves 350000 and 90000 when first cut along
// y, and 300000 and 140000 when first cut along x. Both pairs add up to 440000, so the larger
// value shows which split keeps more area in one part. The kerf is not deducted.
t_remainders remainders_of(const t_free_rect& r, int64_t bw, int64_t bh) {
    const double dw = static_cast<double>(r.width - bw);
    const double dh = static_cast<double>(r.height - bh);
    const double y_above = dh * static_cast<double>(bw);
    const double y_beside = dw * r.height;
    const double x_above = dh * r.width;
    const double x_beside = dw * static_cast<double>(bh);
    return {std::max(y_above, y_beside), std::min(y_above, y_beside),
            std::max(x_above, x_beside), std::min(x_above, x_beside)};
}

t_rating rate_gene(const t_free_rect& r, int64_t bw, int64_t bh, int32_t mc, uint8_t gene) {
    const t_remainders rem = remainders_of(r, bw, bh);
    // A cut along y would run over the full height, which is longer than the limit allows, so the
    // first cut must go along x. The next line is the same rule for the width.
    if (mc > 0 && r.height > mc) return {0, rem.x_large};
    if (mc > 0 && r.width > mc) return {1, rem.y_large};
    const double biggest = std::max(rem.x_large, rem.y_large);
    // The block fills the width, so there is nothing beside it and the rest above is as wide as
    // the block. The gene decides only when area is left on both sides.
    if (r.width - bw == 0) return {1, biggest};
    if (r.height - bh == 0) return {0, biggest};
    return {gene != 0 ? 1 : 0, biggest};
}

// Follows the forced cases of rate_gene but picks the direction itself, by the larger single
// remainder. In the example of 1000 by 500 with a block of 300 by 200, 350000 beats 300000 and the
// result is 1.
t_rating rate_auto(const t_free_rect& r, int64_t bw, int64_t bh, int32_t mc) {
    const t_remainders rem = remainders_of(r, bw, bh);
    if (mc > 0 && r.height > mc) return {0, rem.x_large};
    if (mc > 0 && r.width > mc) return {1, rem.y_large};
    const double biggest = std::max(rem.x_large, rem.y_large);
    if (bw == r.width) return {1, biggest};
    if (bh == r.height) return {0, biggest};
    if (std::fabs(rem.x_large - rem.y_large) <= 0.01)
        return {(std::fabs(rem.x_small - rem.y_small) > 0.01 && rem.x_small > rem.y_small) ? 1 : 0,
                biggest};
    return {rem.y_large >= rem.x_large ? 1 : 0, biggest};
}

// The first rated block is taken; a later one when its rectangle is smaller, or as large and
// its biggest remainder is larger.
bool offer_block(t_block_choice& choice, const t_free_rect& r, int32_t index, int32_t a,
                 int32_t b, bool turned, const t_rating& rating) {
    const double area = static_cast<double>(r.width) * r.height;
    // Strict comparisons leave the earlier offer in place on a full tie, so the order of the free
    // rectangles and of the divisor pairs affects the layout.
    const bool take = choice.rect < 0 || area < choice.rect_area - 0.01 ||
                      (std::fabs(area - choice.rect_area) <= 0.01 &&
                       rating.remainder > choice.remainder);
    if (!take) return false;
    choice = {index, a, b, rating.direction, turned, area, rating.remainder};
    return true;
}

bool same_line_within(const t_rect_cut& a, const t_rect_cut& b, int32_t kerf) {
    const bool ax = cut_runs_along_x(a);
    if (ax != cut_runs_along_x(b)) return false;
    if (ax) {
        if (a.y1 != b.y1) return false;
        // The gap between the two cuts, negative when they overlap. Cuts from 0 to 300 and from
        // 304 to 600 have a gap of 4 and count as one line with a kerf of 4.
        return std::max(a.x1, b.x1) - std::min(a.x2, b.x2) <= kerf;
    }
    if (a.x1 != b.x1) return false;
    return std::max(a.y1, b.y1) - std::min(a.y2, b.y2) <= kerf;
}

bool same_extent(const t_rect_cut& a, const t_rect_cut& b) {
    // Only the coordinates along a are compared, so both cuts must have the same direction for the
    // answer to mean anything.
    return cut_runs_along_x(a) ? (a.x1 == b.x1 && a.x2 == b.x2) : (a.y1 == b.y1 && a.y2 == b.y2);
}

// Works on the caller's candidate and arrays through references. The counts in c say how many
// entries of pieces, cuts and frees belong to the current layout; what lies beyond them must not
// be read.
struct t_filler {
    t_edge_candidate& c;
    const std::vector<t_rect_input_piece>& list;
    const t_rect_input_sheet& sheet;
    const t_divisor_table& divisors;
    const t_guillotine_parameters& prm;
    std::vector<t_rect_piece>& pieces;
    std::vector<t_rect_cut>& cuts;
    std::vector<t_free_rect>& frees;

    int32_t add_cut(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                    int32_t level) {
        t_rect_cut& cut = slot(cuts, c.cut_count);
        cut = {x1, y1, x2, y2, thickness, level, 0, 0};
        // The returned index is what free rectangles store as a reference, and it holds until
        // remove_cut moves the cut.
        return c.cut_count++;
    }

    // Gives null for -1, the mark for a side without a recorded cut. The pointer must not be kept
    // over add_cut or remove_cut.
    t_rect_cut* cut_at(int32_t i) { return i >= 0 && i < c.cut_count ? &cuts[static_cast<size_t>(i)] : nullptr; }

    // Removes cut q: the last cut moves into its slot and the references follow it.
    void remove_cut(int32_t q, int32_t free_limit) {
        const int32_t last = c.cut_count - 1;
        if (q < 0 || q > last) return;
        if (q != last) {
            cuts[static_cast<size_t>(q)] = cuts[static_cast<size_t>(last)];
            // Renames references to the last cut only. Those that still name the removed cut are
            // left for the caller, and so is a rectangle not yet stored in frees.
            for (int32_t f = 0; f < free_limit; ++f) {
                t_free_rect& r = frees[static_cast<size_t>(f)];
                for (int32_t* ref : {&r.cut_a, &r.cut_b, &r.value_a, &r.value_b})
                    if (*ref == last) *ref = q;
            }
        }
        --c.cut_count;
    }

    // The rectangle shrinks to a point but keeps its slot, since links are indexes into the array
    // and would name another rectangle if entries moved up.
    static void empty_rect(t_free_rect& r) {
        r = with_corners(r, r.x1, r.y1, r.x1, r.y1);
        r.cut_a = r.cut_b = r.value_a = r.value_b = -1;
    }

    // Join of `moving` into s. along_x_join: the rectangles lie side by side along x (moving
    // right of s), else moving lies above s. Returns true when joined.
    bool join(t_free_rect& s, t_free_rect& moving, bool along_x_join) {
        const int32_t kerf = prm.kerf;
        const int32_t mc = prm.max_cut_length;
        if (along_x_join) {
            if (std::abs(s.x2 - moving.x1) > kerf || s.height != moving.height || s.y1 != moving.y1) return false;
            if (mc > 0 && static_cast<int64_t>(s.width) + moving.width > mc) return false;
        } else {
            if (std::abs(s.y2 - moving.y1) > kerf || s.width != moving.width || s.x1 != moving.x1) return false;
            if (mc > 0 && static_cast<int64_t>(s.height) + moving.height > mc) return false;
        }
        // Start side: the lower cuts for a join along x, the left cuts for one along y.
        const int32_t s_start = along_x_join ? s.cut_a : s.cut_b;
        const int32_t m_start = along_x_join ? moving.cut_a : moving.cut_b;
        // These pointers stay valid to the end because join adds and removes no cuts.
        const t_rect_cut* ss = cut_at(s_start);
        const t_rect_cut* ms = cut_at(m_start);
        // Either both rectangles have a recorded start cut or neither has, otherwise no single
        // line could border the joined rectangle.
        if ((ss == nullptr) != (ms == nullptr)) return false;
        if (ss && !same_line_within(*ss, *ms, kerf)) return false;
        const int32_t shared = along_x_join ? s.value_b : s.value_a;
        const int32_t m_shared = along_x_join ? moving.cut_b : moving.cut_a;
        // Both sides must name the very same cut as their border; lying next to each other is not
        // enough.
        if (shared < 0 || shared != m_shared || !cut_at(shared)) return false;
        const t_rect_cut& sh = cuts[static_cast<size_t>(shared)];
        const int32_t m_far = along_x_join ? moving.value_b : moving.value_a;
        const int32_t s_far = along_x_join ? s.cut_b : s.cut_a;
        // The far cuts must span as much as the shared one, since they become the borders of the
        // joined rectangle once the shared cut is shortened.
        if (const t_rect_cut* f = cut_at(m_far); f && !same_extent(*f, sh)) return false;
        if (const t_rect_cut* f = cut_at(s_far); f && !same_extent(*f, sh)) return false;
        // The shared cut keeps only its part before the joined rectangle.
        t_rect_cut& shared_cut = cuts[static_cast<size_t>(shared)];
        if (along_x_join) shared_cut.y2 = ss ? ss->y1 : s.y1;
        else shared_cut.x2 = ss ? ss->x1 : s.x1;
        if (ss) {
            t_rect_cut& start = cuts[static_cast<size_t>(s_start)];
            // The start cut of s now runs under or beside both rectangles, which is why the start
            // cut of moving becomes superfluous.
            if (along_x_join) start.x2 = ms->x2;
            else start.y2 = ms->y2;
        }
        if (along_x_join) {
            s.value_b = moving.value_b;
            // The new right edge is that of moving, so the kerf strip between the two becomes
            // usable: 0 to 300 joined with 304 to 600 gives a width of 600, not 596.
            s = with_corners(s, s.x1, s.y1, moving.x2, s.y2);
        } else {
            s.value_a = moving.value_a;
            s = with_corners(s, s.x1, s.y1, s.x2, moving.y2);
        }
        return true;
    }

    void run() {
        const int32_t L = c.sheet_length;
        const int32_t W = c.sheet_width;
        const int32_t K = prm.kerf;
        const int32_t mc = prm.max_cut_length;
        const int32_t n = c.piece_count;
        c.placed_count = c.cut_count = 0;
        c.free_rect_count = 1;
        c.used_area = c.free_area = 0.0;
        c.extent_x = c.extent_y = 0;
        std::fill(c.placed.begin(), c.placed.end(), static_cast<int8_t>(-1));
        t_free_rect& whole = slot(frees, 0);
        whole = t_free_rect{};
        whole = with_corners(whole, 0, 0, L, W);
        whole.cut_a = whole.cut_b = whole.value_a = whole.value_b = -1;

        // There is no increment here: a laid block moves v on by its number of pieces, and a piece
        // that fits nowhere is skipped alone and keeps its -1.
        for (int32_t v = 0; v < n;) {
            const int32_t p = c.order[static_cast<size_t>(v)];
            const t_rect_input_piece& e = list[static_cast<size_t>(p)];
            const bool may_turn = e.can_rotate != 0;
            const bool turned_now = c.turned[static_cast<size_t>(p)] != 0;
            const int64_t xs = turned_now ? e.width : e.length;
            const int64_t ys = turned_now ? e.length : e.width;
            const int32_t run = c.runs[static_cast<size_t>(v)];
            const bool turn_block_allowed = may_turn &&
                                            run <= c.turnable_runs[static_cast<size_t>(v)] &&
                                            e.length != e.width;
            t_block_choice choice;
            choice.rect_area = static_cast<double>(L) * W;
            for (int32_t ri = 0; ri < c.free_rect_count; ++ri) {
                const t_free_rect& R = frees[static_cast<size_t>(ri)];
                const bool plain_fit = xs <= R.width && ys <= R.height;
                if (!plain_fit && !(may_turn && ys <= R.width && xs <= R.height)) continue;
                // At a trimmed left edge the block starts after the trim, or after the shortest
                // breakable strip plus the kerf if that is more. A trim of 10, a kerf of 4 and a
                // minimum of 15 give 19. place_block repeats this calculation and must agree with
                // it.
                const int64_t ox = (R.x1 == 0 && sheet.trim_left > 0)
                                       ? std::max<int64_t>(sheet.trim_left, int64_t{K} + prm.min_break_length)
                                       : 0;
                const int64_t oy = (R.y1 == 0 && sheet.trim_bottom > 0)
                                       ? std::max<int64_t>(sheet.trim_bottom, int64_t{K} + prm.min_break_width)
                                       : 0;
                const int64_t uw = R.width - ox;
                const int64_t uh = R.height - oy;
                if (!(xs <= uw && ys <= uh) && !(may_turn && ys <= uw && xs <= uh)) continue;
                const int64_t fx = R.x2 == L ? sheet.trim_right : 0;
                const int64_t fy = R.y2 == W ? sheet.trim_top : 0;
                // One kerf is added because the last column needs none behind it. With 1000 free,
                // pieces of 330 and a kerf of 4, 1004 / 334 gives 3 columns, which take 998;
                // without the addition it would be 2.
                int64_t gx = uw + K - fx;
                int64_t gy = uh + K - fy;
                if (mc > 0) {
                    gx = std::min<int64_t>(gx, mc);
                    gy = std::min<int64_t>(gy, mc);
                }
                auto quotient = [](int64_t g, int64_t size) { return g > 0 ? g / size : 0; };
                int64_t cx = quotient(gx, xs + K), cy = quotient(gy, ys + K);
                int64_t tx = quotient(gx, ys + K), ty = quotient(gy, xs + K);
                if (cx == 0 && fx == 0 && uh >= ys) cx = 1;
                if (cy == 0 && fy == 0 && uw >= xs) cy = 1;
                if (tx == 0 && fx == 0 && uh >= xs) tx = 1;
                if (ty == 0 && fy == 0 && uw >= ys) ty = 1;
                // A block never takes more than the run at this position offers. The divisor table
                // must have an entry for each count up to this value.
                const int64_t most = std::min<int64_t>(run, std::max(cx * cy, tx * ty));
                // With both sides over the limit, either first cut would be too long, so no block
                // is accepted in this rectangle.
                const bool r_too_big = mc > 0 && R.height > mc && R.width > mc;
                for (int64_t count = most; count >= 1; --count) {
                    // A later rectangle may not replace the held block with one of fewer pieces.
                    // At the same count or more, offer_block decides by rectangle area and
                    // remainder.
                    if (count < static_cast<int64_t>(choice.columns) * choice.rows) break;
                    bool found = false;
                    for (const auto& [a, b] : divisors.entries[static_cast<size_t>(count)]) {
                        if (a <= cx && b <= cy) {
                            const int64_t bw = a * xs + (a - 1) * int64_t{K};
                            const int64_t bh = b * ys + (b - 1) * int64_t{K};
                            if (piece_fits_in_free_rect(static_cast<int32_t>(bw), static_cast<int32_t>(bh), R, 0, sheet, prm) &&
                                !(mc > 0 && (r_too_big || bw > mc || bh > mc))) {
                                const t_rating rating = c.scorer ? rate_auto(R, bw, bh, mc)
                                                                 : rate_gene(R, bw, bh, mc, c.cut_direction[static_cast<size_t>(p)]);
                                if (offer_block(choice, R, ri, a, b, false, rating)) found = true;
                            }
                        }
                        // The turned block is a fallback for when no offer at this count has been
                        // taken so far, unless try_both lets the two compete.
                        if ((!found || c.try_both) && turn_block_allowed && a <= tx && b <= ty) {
                            const int64_t bw = a * ys + (a - 1) * int64_t{K};
                            const int64_t bh = b * xs + (b - 1) * int64_t{K};
                            if (piece_fits_in_free_rect(static_cast<int32_t>(bw), static_cast<int32_t>(bh), R, 0, sheet, prm) &&
                                !(mc > 0 && (r_too_big || bw > mc || bh > mc))) {
                                const t_rating rating = c.scorer ? rate_auto(R, bw, bh, mc)
                                                                 : rate_gene(R, bw, bh, mc, c.cut_direction[static_cast<size_t>(p)]);
                                if (offer_block(choice, R, ri, a, b, true, rating)) found = true;
                            }
                        }
                    }
                    // Counts fall, so the first one with an accepted offer is the largest this
                    // rectangle can contribute.
                    if (found) break;
                }
            }
            if (choice.rect < 0) {
                ++v;
                continue;
            }
            place_block(v, p, choice);
            v += choice.columns * choice.rows;
        }
        measure_free_rects(c, frees);
        c.utilisation = c.used_area / (static_cast<double>(L) * W) * 100.0;
    }

    void place_block(int32_t v, int32_t p, const t_block_choice& choice) {
        const int32_t L = c.sheet_length;
        const int32_t W = c.sheet_width;
        const int32_t K = prm.kerf;
        const int32_t a = choice.columns;
        const int32_t b = choice.rows;
        const int32_t ri = choice.rect;
        const rect_strategy::t_block_size size =
            rect_strategy::take_block(list, c.order, c.turned, v, a, b, choice.turned, K);
        const int32_t xs = size.piece_x, ys = size.piece_y;
        const int32_t bw = size.block_x, bh = size.block_y;
        // A copy, used with its original corners and cuts for the strips and the split, and stored
        // back once both are done.
        t_free_rect r = frees[static_cast<size_t>(ri)];
        const int32_t ox = (r.x1 == 0 && sheet.trim_left > 0)
                               ? std::max(sheet.trim_left, K + prm.min_break_length)
                               : 0;
        const int32_t oy = (r.y1 == 0 && sheet.trim_bottom > 0)
                               ? std::max(sheet.trim_bottom, K + prm.min_break_width)
                               : 0;
        const int32_t fx = r.x2 == L ? sheet.trim_right : 0;
        const int32_t fy = r.y2 == W ? sheet.trim_top : 0;
        const int32_t near_y = r.y1 == 0 ? sheet.trim_bottom : 0;
        const int32_t near_x = r.x1 == 0 ? sheet.trim_left : 0;
        int direction = choice.direction;
        // When the block and the trims use up the full height or width, the direction is fixed
        // whatever the rating said. The direction actually used is then written to the candidate.
        if (r.height - bh - fy == near_y) direction = 0;
        else if (r.width - bw - fx == near_x) direction = 1;
        c.cut_direction[static_cast<size_t>(p)] = static_cast<uint8_t>(direction);
        c.used_area += static_cast<double>(xs) * ys * a * b;
        const int32_t sx = r.x1 + ox;
        const int32_t sy = r.y1 + oy;
        c.extent_x = std::max(c.extent_x, r.x1 + bw);
        c.extent_y = std::max(c.extent_y, r.y1 + bh);

        for (int32_t i = 0; i < a; ++i) {
            const int32_t column_x = sx + i * (xs + K);
            // The cut lies right behind the previous column: with pieces of 330 and a kerf of 4,
            // the cut before column 2 is at 664 and the column begins at 668. Cuts between columns
            // run over the whole block, those between rows over one column.
            if (i > 0) add_cut(sx + i * xs + (i - 1) * K, sy, sx + i * xs + (i - 1) * K, sy + bh, K, 0);
            for (int32_t j = 0; j < b; ++j) {
                if (j > 0) {
                    const int32_t y = sy + j * ys + (j - 1) * K;
                    add_cut(column_x, y, column_x + xs, y, K, 0);
                }
                // The order fills column by column. With 2 columns of 3 rows, the piece at v + 4
                // lies in column 1, row 1, both counted from 0.
                const int32_t q = c.order[static_cast<size_t>(v + i * b + j)];
                const t_rect_input_piece& record = list[static_cast<size_t>(q)];
                t_rect_piece& piece = slot(pieces, c.placed_count++);
                piece.x1 = column_x;
                piece.y1 = sy + j * (ys + K);
                piece.x2 = piece.x1 + xs;
                piece.y2 = piece.y1 + ys;
                piece.width = xs;
                piece.height = ys;
                piece.rotated = static_cast<uint8_t>((record.pre_rotated + c.turned[static_cast<size_t>(q)]) % 2);
                piece.index = record.index;
                piece.row = record.id;
                c.placed[static_cast<size_t>(q)] = 0;
            }
        }
        const int32_t strip_level_x = direction == 1 ? 2 : 0;
        const int32_t strip_level_y = direction == 1 ? 3 : 0;
        // The trim is kept as a free rectangle of its own. It ends a kerf before the block, so
        // that the cut fills the gap, and its link of -1 keeps it from being joined to another
        // rectangle when it is split later.
        if (ox > 0) {
            t_free_rect& strip = slot(frees, c.free_rect_count++);
            strip = r;
            strip = with_corners(strip, r.x1, r.y1, r.x1 + ox - K, r.y1 + oy + bh);
            strip.link = -1;
            add_cut(r.x1 + ox - K, r.y1, r.x1 + ox - K, r.y1 + oy + bh, K, strip_level_x);
        }
        if (oy > 0) {
            t_free_rect& strip = slot(frees, c.free_rect_count++);
            strip = r;
            strip = with_corners(strip, r.x1 + ox, r.y1, r.x1 + ox + bw, r.y1 + oy - K);
            strip.link = -1;
            add_cut(r.x1 + ox, r.y1 + oy - K, r.x1 + ox + bw, r.y1 + oy - K, K, strip_level_y);
        }

        // The guillotine split of r into n (the full strip) and the shrunk r.
        auto thickness = [K](int32_t size) { return size >= 0 ? K : K + size; };
        t_free_rect nr = r;
        // Remembers the rectangle this part is cut from, so that a remainder of it can later be
        // joined back.
        nr.link = ri;
        if (direction == 1) {
            // Splitting 1000 by 500 behind a block of 300 by 200 with a kerf of 4 and no trims
            // gives a right strip of 304 to 1000 over the full height and a shrunk rectangle of 0
            // to 300 by 204 to 500.
            nr = with_corners(nr, sx + bw + K, r.y1, r.x2, r.y2);
            t_free_rect shrunk = r;
            shrunk = with_corners(shrunk, r.x1, sy + bh + K, sx + bw, r.y2);
            if (nr.width > -K) {
                const int32_t cut = add_cut(sx + bw, r.y1, sx + bw, r.y2, thickness(nr.width), 0);
                // One index goes to both neighbours, as left border here and as right border of
                // the shrunk part. join recognises the pair by it.
                nr.cut_b = cut;
                shrunk.value_b = cut;
            }
            if (shrunk.height > -K) shrunk.cut_a = add_cut(r.x1, sy + bh, sx + bw, sy + bh, thickness(shrunk.height), 0);
            r = shrunk;
        } else {
            // The same example cut along x first: the strip above is 0 to 1000 by 204 to 500, and
            // the shrunk part to the right of the block is 304 to 1000 by 0 to 200.
            nr = with_corners(nr, r.x1, sy + bh + K, r.x2, r.y2);
            t_free_rect shrunk = r;
            shrunk = with_corners(shrunk, sx + bw + K, r.y1, r.x2, sy + bh);
            if (nr.height > -K) {
                const int32_t cut = add_cut(r.x1, sy + bh, r.x2, sy + bh, thickness(nr.height), 0);
                nr.cut_a = cut;
                shrunk.value_a = cut;
            }
            if (shrunk.width > -K) shrunk.cut_b = add_cut(sx + bw, r.y1, sx + bw, sy + bh, thickness(shrunk.width), 0);
            r = shrunk;
        }
        frees[static_cast<size_t>(ri)] = r;

        bool keep_n = nr.width > 0 && nr.height > 0;
        t_free_rect& rr = frees[static_cast<size_t>(ri)];
        // The link was inherited from r and names the rectangle that r itself was once cut from.
        // At most one of the two new parts is joined to it, the shrunk one being tried first.
        if (rr.link >= 0 && rr.link < c.free_rect_count) {
            t_free_rect& s = frees[static_cast<size_t>(rr.link)];
            const bool usable = s.width > 0 && s.height > 0;
            if (usable && rr.width > 0 && rr.height > 0 && join(s, rr, direction == 1)) {
                // r joined s: its start-side cut is covered now.
                const int32_t covered = direction == 1 ? rr.cut_a : rr.cut_b;
                nr.link = rr.link;
                empty_rect(rr);
                remove_cut(covered, c.free_rect_count);
                fix_n_reference(nr, covered);
            } else if (usable && keep_n && join(s, nr, direction == 0)) {
                // n joined s: its start-side cut goes; r's reference to it becomes s's start-side cut.
                const int32_t covered = direction == 1 ? nr.cut_b : nr.cut_a;
                const int32_t s_start = direction == 1 ? s.cut_b : s.cut_a;
                int32_t& r_ref = direction == 1 ? rr.value_b : rr.value_a;
                // Redirected before the removal, so that remove_cut can still rename the reference
                // if s_start is the last cut and moves.
                if (r_ref == covered) r_ref = s_start;
                remove_cut(covered, c.free_rect_count);
                keep_n = false;
            }
        }
        // Stored after the joins, because adding an entry could invalidate the references rr and
        // s.
        if (keep_n) slot(frees, c.free_rect_count++) = nr;
    }

    // n is not in the array yet: its references follow a cut moved by remove_cut.
    void fix_n_reference(t_free_rect& nr, int32_t removed) {
        // Correct only directly after remove_cut, while the reduced count still equals the index
        // the moved cut had. If nothing was removed, no reference has that value and the loop
        // changes nothing.
        const int32_t moved_from = c.cut_count;  // the old last index
        for (int32_t* ref : {&nr.cut_a, &nr.cut_b, &nr.value_a, &nr.value_b}) {
            if (*ref == removed) *ref = -1;
            else if (*ref == moved_from) *ref = removed;
        }
    }
};

}  // namespace

void measure_free_rects(t_edge_candidate& c, const std::vector<t_free_rect>& free_rects) {
    // Slivers the split leaves (a side below 1) are no free area; the search drops them.
    rect_strategy::measure_areas(free_rects, c.free_rect_count, c.free_area, c.largest_free_area, c.second_free_area,
                                 c.third_free_area);
}

void fill_edge_to_edge(t_edge_candidate& c, const std::vector<t_rect_input_piece>& list,
                       const t_rect_input_sheet& sheet, const t_divisor_table& divisors,
                       const t_guillotine_parameters& parameters, std::vector<t_rect_piece>& pieces,
                       std::vector<t_rect_cut>& cuts, std::vector<t_free_rect>& free_rects) {
    // The values are assigned by position, so their order must match the order of the fields in
    // t_filler.
    t_filler{c, list, sheet, divisors, parameters, pieces, cuts, free_rects}.run();
}
