// The strip fillers of the strategy "Multiple stages".
#include <algorithm>
#include <cmath>

#include "engines/rectangular/multi_stage.h"
#include "engines/rectangular/strategy_common.h"

namespace {

using std::size_t;

using rect_strategy::slot;

// The best block found so far for one position: the index of its free rectangle (-1 while there is
// none), the two values rate compares, and the pieces along x and y. nx x ny is 0 at the start, so
// the first count tried is not cut short.
struct t_selection {
    int32_t rect = -1;
    double area = 0.0;
    double leftover = 0.0;
    int32_t nx = 0;
    int32_t ny = 0;
    bool turned = false;
};

// Works by reference on one candidate and on the arrays passed with it, so all results end up with
// the caller. `order`, `turned`, `run_same` and `run_turnable` of the candidate are read here and
// must be filled before run. `divisors` may be null when run gets single = true, because just the
// block branch of select reads it.
struct t_stage_filler {
    t_stage_candidate& c;
    const std::vector<t_rect_input_piece>& list;
    const t_rect_input_sheet& sheet;
    const t_divisor_table* divisors;
    const t_guillotine_parameters& prm;
    std::vector<t_rect_piece>& pieces;
    std::vector<t_rect_cut>& cuts;
    std::vector<t_free_rect>& frees;

    int32_t K() const { return prm.kerf; }
    // Thickness of a cut when the material behind it may be narrower than the blade. `size` is
    // what is left after a full kerf; with kerf 4 and size -1 just 3 units remain and the cut is 3
    // thick. Callers test size > -kerf first, so the result stays at least 1.
    static int32_t thickness_by(int32_t kerf, int32_t size) { return size >= 0 ? kerf : kerf + size; }

    // The returned index lets lay_out_single lengthen or thin the cut once the rest of the strip
    // is known.
    int32_t add_cut(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness, int32_t level) {
        slot(cuts, c.cut_count) = {x1, y1, x2, y2, thickness, level, 0, 0};
        return c.cut_count++;
    }
    int32_t add_rect(const t_free_rect& r) {
        slot(frees, c.free_rect_count) = r;
        return c.free_rect_count++;
    }
    // Written at the current count; kept only with both sides at least 1.
    int32_t add_conditional_rect(const t_free_rect& r) {
        // A rejected rectangle stays behind the count and is overwritten by the next one stored.
        slot(frees, c.free_rect_count) = r;
        if (r.width >= 1 && r.height >= 1) return c.free_rect_count++;
        return -1;
    }

    // Distance from the rectangle's left side to the first piece, non-zero just at the sheet's
    // left edge. The trim must leave a strip that can be broken off: with trim_left 10, kerf 4 and
    // min_break_length 20 the result is 24, a strip of 20 and a cut of 4.
    int32_t near_x(const t_free_rect& q) const {
        return (q.x1 == 0 && sheet.trim_left > 0) ? std::max(sheet.trim_left, K() + prm.min_break_length) : 0;
    }
    int32_t near_y(const t_free_rect& q) const {
        return (q.y1 == 0 && sheet.trim_bottom > 0) ? std::max(sheet.trim_bottom, K() + prm.min_break_width) : 0;
    }
    // 0 means that the rectangle is divided by a cut along x first, 1 by a cut along y. Raising
    // work_value by one therefore swaps the direction for whatever is laid there next.
    int parity(const t_free_rect& q) const { return (prm.first_direction + q.work_value) % 2; }
    // True where a strip may no longer be divided into a grid. With three stages that holds from
    // work_value 1; with two stages the flag decides, since the untouched sheet and its first
    // remainder can share work_value 0.
    bool last_stage(const t_free_rect& q) const {
        return prm.stages == 1 || (prm.stages == 2 && q.flag == 1) || (prm.stages >= 3 && q.work_value + 2 >= prm.stages);
    }

    // `position` counts in the candidate's order, and order[position] gives the list entry.
    void place_piece(int32_t position, int32_t x, int32_t y, int32_t px, int32_t py) {
        const int32_t q = c.order[static_cast<size_t>(position)];
        const t_rect_input_piece& e = list[static_cast<size_t>(q)];
        t_rect_piece& piece = slot(pieces, c.placed_count++);
        piece.x1 = x;
        piece.y1 = y;
        piece.x2 = x + px;
        piece.y2 = y + py;
        piece.width = px;
        piece.height = py;
        // Two turns cancel out: an entry listed turned and turned again by the candidate is
        // reported as not rotated.
        piece.rotated = static_cast<uint8_t>((e.pre_rotated + c.turned[static_cast<size_t>(q)]) % 2);
        piece.index = e.index;
        piece.row = e.id;
        c.placed[static_cast<size_t>(q)] = 0;
    }

    // Takes the block when its free rectangle is smaller than the best one's; on areas equal
    // within 0.01 the larger single leftover wins, and a full tie keeps the earlier choice. On
    // true all of `s` is updated except `turned`, which the caller sets.
    bool rate(const t_free_rect& q, int64_t bx, int64_t by, int32_t index, t_selection& s, int32_t ny, int32_t nx) const {
        const double qw = q.width, qh = q.height;
        const double lx = qw - static_cast<double>(bx), ly = qh - static_cast<double>(by);
        // The two leftovers for either order of cutting: first_y cuts the full height beside the
        // block, first_x the full width above it. For a 100 x 50 rectangle and a 60 x 40 block
        // they are 600 and 2000 against 1000 and 1600.
        const double first_y[] = {ly * static_cast<double>(bx), lx * qh};
        const double first_x[] = {qw * ly, lx * static_cast<double>(by)};
        const int32_t m = prm.max_cut_length;
        double r = 0.0;
        // A side longer than the maximum cut rules out the order that would cut along it. In the
        // example above a limit of 45 forbids the 50 high cut, so the rating falls from 2000 to
        // 1600.
        if (m > 0 && q.height > m) r = std::max(first_x[0], first_x[1]);
        else if (m > 0 && q.width > m) r = std::max(first_y[0], first_y[1]);
        else r = std::max({first_y[0], first_y[1], first_x[0], first_x[1]});
        const double a = qw * qh;
        if (s.rect >= 0) {
            if (std::fabs(s.area - a) <= 0.01) {
                if (!(r > s.leftover)) return false;
            } else if (!(a < s.area)) {
                return false;
            }
        }
        s.rect = index;
        s.area = a;
        s.leftover = r;
        s.ny = ny;
        s.nx = nx;
        return true;
    }

    // Walks once through the order and puts down one block per step. A position without room is
    // passed over and not tried again in this run, even though its successors may still be placed.
    void run(bool single) {
        const int32_t L = c.sheet_length, W = c.sheet_width;
        c.placed_count = c.cut_count = 0;
        c.used_area = 0.0;
        // Both fillers keep the extents, so that waste at the margin tells strips of one piece
        // apart as well.
        c.extent_x = c.extent_y = 0;
        std::fill(c.placed.begin(), c.placed.end(), static_cast<int8_t>(-1));
        t_free_rect whole;
        whole = with_corners(whole, 0, 0, L, W);
        whole.work_value = 0;
        // work_value 0 with flag 0 marks material where no strip has been started; lay_out_single
        // recognises its first strips by this pair.
        whole.flag = 0;
        whole.cut_a = whole.cut_b = whole.value_a = whole.value_b = whole.link = -1;
        c.free_rect_count = 0;
        add_rect(whole);
        for (int32_t position = 0; position < c.piece_count;) {
            t_selection s;
            // Has no influence on the first rating, which ignores the area while s.rect is -1.
            s.area = static_cast<double>(L) * W;
            select(position, s, single);
            if (s.rect < 0) {
                ++position;
                continue;
            }
            lay_out(position, s, single);
            // A selected block has at least one piece in both directions, so the loop moves on.
            position += s.nx * s.ny;
        }
        // Needs the final list of rectangles, hence after the last block.
        measure_stage_free_rects(c, frees);
    }

    // Tries the free rectangles in index order and, in each one, the piece counts from high to
    // low. A later rectangle replaces the choice when its count is not lower and rate prefers it;
    // a higher count in a larger rectangle does not win.
    void select(int32_t position, t_selection& s, bool single) const {
        const int32_t p = c.order[static_cast<size_t>(position)];
        const t_rect_input_piece& e = list[static_cast<size_t>(p)];
        const bool turned_now = c.turned[static_cast<size_t>(p)] != 0;
        const int64_t px = turned_now ? e.width : e.length;
        const int64_t py = turned_now ? e.length : e.width;
        const int64_t k = K();
        const int32_t mc = prm.max_cut_length;
        const int32_t run = c.run_same[static_cast<size_t>(position)];
        const bool may_turn = e.can_rotate != 0;
        // One decision turns the whole block, so the turnable run must cover the run of equal
        // pieces. Square pieces are left out because turning them changes nothing.
        const bool turns_allowed = may_turn && c.run_turnable[static_cast<size_t>(position)] >= run && e.length != e.width;
        const int32_t count = c.free_rect_count;
        for (int32_t i = 0; i < count; ++i) {
            const t_free_rect q = frees[static_cast<size_t>(i)];
            if (single) {
                // With one stage just untouched strips are open to single pieces; with three
                // stages work values 0 and 1 are.
                if (!((prm.stages == 1 && q.work_value == 0 && q.flag == 0) || (prm.stages > 1 && q.work_value + 1 < prm.stages)))
                    continue;
            } else if (!(q.work_value + 1 <= prm.stages)) {
                continue;
            }
            const int64_t tx = near_x(q), ty = near_y(q);
            if (q.x1 + tx > q.x2 || q.y1 + ty > q.y2) continue;
            // A cheap test with one piece, straight or turned, before any counts are worked out.
            if (!piece_fits_in_free_rect(e.length, e.width, q, 0, sheet, prm) &&
                !(may_turn && piece_fits_in_free_rect(e.length, e.width, q, 1, sheet, prm)))
                continue;
            const int64_t rx = q.x2 == L() ? sheet.trim_right : 0;
            const int64_t ry = q.y2 == Wd() ? sheet.trim_top : 0;
            // This adds q.x1 to the width, so away from the sheet's origin the counts below are
            // upper bounds. The fit test in `offer` drops the blocks that are too large.
            const int64_t ex = q.width + q.x1 - tx;
            const int64_t ey = q.height + q.y1 - ty;
            // n pieces need n x size + (n - 1) x kerf, so one kerf is added to the room before
            // dividing. With room 100, size 30 and kerf 4, 104 / 34 gives 3 pieces, which take 98.
            auto along_x = [&](int64_t size) { const int64_t v = k + ex - rx; return v > 0 ? v / (k + size) : 0; };
            auto along_y = [&](int64_t size) { const int64_t v = k + ey - ry; return v > 0 ? v / (k + size) : 0; };
            const int par = parity(q);
            const bool last = last_stage(q);
            const bool same_size = last && prm.same_size_only;
            // In the last stage with same_size_only, the piece must match the strip's cross extent
            // within the tolerance, as no further cut would bring it to size.
            auto size_ok = [&](int64_t across, int64_t extent) {
                return !same_size || std::llabs(extent - across) <= prm.size_tolerance;
            };
            // Means that rate accepted a block here, not merely that one fits. A block that fits
            // but rates worse leaves it false, and the loops go on to lower counts.
            bool found = false;
            auto offer = [&](int64_t bx, int64_t by, bool rule, int32_t nx, int32_t ny, bool turned) {
                if (!rule) return;
                // Block sizes are computed in 64 bits and must be checked before they are narrowed
                // for the fit test.
                if (bx > INT32_MAX || by > INT32_MAX) return;
                if (!piece_fits_in_free_rect(static_cast<int32_t>(bx), static_cast<int32_t>(by), q, 0, sheet, prm)) return;
                if (rate(q, bx, by, i, s, ny, nx)) {
                    s.turned = turned;
                    found = true;
                }
            };
            if (single) {
                const bool fresh = q.work_value == 0 && q.flag == 0;
                // A strip that has been started takes one piece per step; just a new strip is
                // opened with a whole row or column of equal pieces.
                int64_t cn = 1, ct = 1;
                if (fresh) {
                    cn = par == 0 ? along_x(px) : along_y(py);
                    ct = par == 0 ? along_x(py) : along_y(px);
                }
                const int64_t w0 = std::min<int64_t>(run, std::max(cn, ct));
                // The cut that closes a row runs over the full width of the rectangle, so that
                // width must respect the maximum cut length; 0 means no limit. Columns follow the
                // same rule with the height.
                const bool row_rule = mc == 0 || q.width <= mc;
                const bool column_rule = mc == 0 || q.height <= mc;
                for (int64_t w = w0; w >= 1; --w) {
                    // Lower counts than the best so far are pointless, but an equal count is still
                    // rated because it may sit in a smaller rectangle.
                    if (w < static_cast<int64_t>(s.nx) * s.ny) break;
                    const int32_t n32 = static_cast<int32_t>(w);
                    if (par == 0 && w <= cn && size_ok(py, q.height))
                        offer(w * px + (w - 1) * k, py, row_rule, n32, 1, false);
                    if (par == 1 && w <= cn && size_ok(px, q.width))
                        offer(px, w * py + (w - 1) * k, column_rule, 1, n32, false);
                    // The turned variant of the same count is tried when the straight one was not
                    // accepted, or regardless of that when the candidate asks for it.
                    if (found && !c.try_turned) break;
                    if (par == 0 && w <= ct && turns_allowed && size_ok(px, q.height))
                        offer(w * py + (w - 1) * k, px, row_rule, n32, 1, true);
                    if (par == 1 && w <= ct && turns_allowed && size_ok(py, q.width))
                        offer(py, w * px + (w - 1) * k, column_rule, 1, n32, true);
                    if (found) break;
                }
            } else {
                int64_t cxn = along_x(px), cyn = along_y(py), cxt = along_x(py), cyt = along_y(px);
                // In the last stage a block shrinks to one row (parity 0) or one column (parity
                // 1), since a grid would need a further stage.
                if (last && par == 0) cyn = cyt = 1;
                if (last && par == 1) cxn = cxt = 1;
                const int64_t k0 = std::min<int64_t>(run, std::max(cxn * cyn, cxt * cyt));
                // The full-width cut above the block must be short enough, and so must the cut
                // beside it, which is as long as the block is high. That second cut is not needed
                // when the block fills the width.
                auto row_rule = [&](int64_t bw, int64_t bh) {
                    return mc == 0 || (q.width <= mc && (bh <= mc || bw == q.width));
                };
                auto column_rule = [&](int64_t bw, int64_t bh) {
                    return mc == 0 || (q.height <= mc && (bw <= mc || bh == q.height));
                };
                for (int64_t count_k = k0; count_k >= 1; --count_k) {
                    if (count_k < static_cast<int64_t>(s.nx) * s.ny) break;
                    // Each pair is read as a pieces along x and b along y; (3, 2) is three columns
                    // of two. The table must have an entry for counts up to k0, as the index is
                    // not checked.
                    for (const auto& [a, b] : divisors->entries[static_cast<size_t>(count_k)]) {
                        const int64_t nbw = a * px + (a - 1) * k, nbh = b * py + (b - 1) * k;
                        if (a <= cxn && b <= cyn) {
                            if (par == 0 && size_ok(py, q.height)) offer(nbw, nbh, row_rule(nbw, nbh), a, b, false);
                            if (par == 1 && size_ok(px, q.width)) offer(nbw, nbh, column_rule(nbw, nbh), a, b, false);
                        }
                        if ((!found || c.try_turned) && turns_allowed && a <= cxt && b <= cyt) {
                            const int64_t tbw = a * py + (a - 1) * k, tbh = b * px + (b - 1) * k;
                            if (par == 0 && size_ok(px, q.height)) offer(tbw, tbh, row_rule(tbw, tbh), a, b, true);
                            if (par == 1 && size_ok(py, q.width)) offer(tbw, tbh, column_rule(tbw, tbh), a, b, true);
                        }
                    }
                    // All shapes of this count have been compared by now; lower counts in this
                    // rectangle are skipped.
                    if (found) break;
                }
            }
        }
    }

    int32_t L() const { return c.sheet_length; }
    int32_t Wd() const { return c.sheet_width; }

    // Turns the selection into pieces, cuts and new free rectangles. take_block comes first
    // because it delivers the piece and block sizes that the steps below work with.
    void lay_out(int32_t position, const t_selection& s, bool single) {
        const int32_t nx = s.nx, ny = s.ny, kerf = K();
        const rect_strategy::t_block_size size =
            rect_strategy::take_block(list, c.order, c.turned, position, nx, ny, s.turned, kerf);
        const int32_t px = size.piece_x, py = size.piece_y;
        const int32_t bx = size.block_x, by = size.block_y;
        c.used_area += static_cast<double>(px) * py * nx * ny;
        t_free_rect q = frees[static_cast<size_t>(s.rect)];
        const int32_t tx = near_x(q), ty = near_y(q);
        c.extent_x = std::max(c.extent_x, q.x1 + bx);
        c.extent_y = std::max(c.extent_y, q.y1 + by);
        if (single) lay_out_single(position, s.rect, q, px, py, bx, by, tx, ty);
        else lay_out_block(position, s.rect, q, nx, ny, px, py, bx, by, tx, ty);
    }

    // Exchange of places: a kept new rectangle takes q's index, the shrunken q moves to its slot.
    void store_with_exchange(int32_t qi, const t_free_rect& q, int32_t kept) {
        // The index matters because select scans upwards and a full tie in rate keeps the earlier
        // rectangle, so the kept remainder is looked at before the shrunken q.
        if (kept >= 0) {
            frees[static_cast<size_t>(qi)] = frees[static_cast<size_t>(kept)];
            frees[static_cast<size_t>(kept)] = q;
        } else {
            frees[static_cast<size_t>(qi)] = q;
        }
    }

    // Must run before q is shrunk, as it uses the old corner. tx - kerf can serve as an x
    // coordinate because tx is non-zero just where q.x1 is 0; the same holds for ty. The corner
    // goes to the left strip, and the bottom strip starts beside it.
    void trim_strips(const t_free_rect& q, int32_t tx, int32_t ty, int32_t bx, int32_t by, int32_t left_level,
                     int32_t bottom_level) {
        const int32_t kerf = K();
        if (tx > 0) {
            add_rect(with_corners(q, q.x1, q.y1, tx - kerf, q.y1 + ty + by));
            add_cut(tx - kerf, q.y1, tx - kerf, q.y1 + ty + by, kerf, left_level);
        }
        if (ty > 0) {
            add_rect(with_corners(q, q.x1 + tx, q.y1, q.x1 + tx + bx, ty - kerf));
            add_cut(q.x1 + tx, ty - kerf, q.x1 + tx + bx, ty - kerf, kerf, bottom_level);
        }
    }

    // Four cases: a new row or column of equal pieces on untouched material, or one more piece in
    // a strip that has been started, for either direction. In all of them q shrinks to the rest of
    // the strip and the other remainder becomes a new rectangle.
    void lay_out_single(int32_t position, int32_t qi, t_free_rect q, int32_t px, int32_t py, int32_t bx, int32_t by,
                        int32_t tx, int32_t ty) {
        const int32_t kerf = K();
        const bool fresh = q.work_value == 0 && q.flag == 0;
        const int par = parity(q);
        int32_t kept = -1;
        if (fresh && par == 0) {
            int32_t last_cut = -1;
            // Recovers the piece count from the block length: three pieces of 30 with kerf 4 are
            // 98 long, and (98 + 4) / (30 + 4) is 3.
            for (int32_t i = 0; i < (bx + kerf) / (px + kerf); ++i) {
                const int32_t x = q.x1 + tx + (i + 1) * px + i * kerf;
                // There is no cut behind a piece that ends at the rectangle's edge. After the loop
                // last_cut belongs to the last piece, or is -1 when that piece reaches the edge.
                last_cut = x < q.x2 ? add_cut(x, q.y1 + ty, x, q.y1 + ty + by, kerf, 1) : -1;
                place_piece(position + i, q.x1 + tx + i * (px + kerf), q.y1 + ty, px, py);
            }
            t_free_rect f = with_corners(q, q.x1, q.y1 + ty + by + kerf, q.x2, q.y2);
            // The material above the row stays untouched, so a later piece can open a new row
            // there.
            f.work_value = 0;
            f.flag = 0;
            kept = add_conditional_rect(f);
            // Also made when too little is left for a rectangle: f.height of -kerf means the row
            // ends exactly at the edge, while anything above that leaves material to remove.
            if (f.height > -kerf) add_cut(q.x1, f.y1 - kerf, q.x2, f.y1 - kerf, thickness_by(kerf, f.height), 0);
            const int32_t rest = q.x2 - q.x1 - bx - tx;
            if (rest > 0 && last_cut >= 0) {
                t_rect_cut& cut = cuts[static_cast<size_t>(last_cut)];
                // The last cut also parts the bottom trim strip from the rest of the row, so it is
                // drawn down to q.y1. With less than a kerf left it is as thin as the rest, for
                // example 2 instead of 4.
                cut.y1 = q.y1;
                if (rest < kerf) cut.thickness = rest;
            }
            trim_strips(q, tx, ty, bx, by, 1, 2);
            q = with_corners(q, q.x1 + tx + bx + kerf, q.y1, q.x2, q.y1 + ty + by);
            q.work_value = 0;
            // The flag marks the row as started: further pieces go in one at a time, with the same
            // direction because work_value stays 0.
            q.flag = 1;
        } else if (fresh) {
            int32_t last_cut = -1;
            for (int32_t i = 0; i < (by + kerf) / (py + kerf); ++i) {
                const int32_t y = q.y1 + ty + (i + 1) * py + i * kerf;
                last_cut = y < q.y2 ? add_cut(q.x1 + tx, y, q.x1 + tx + px, y, kerf, 1) : -1;
                place_piece(position + i, q.x1 + tx, q.y1 + ty + i * (py + kerf), px, py);
            }
            t_free_rect f = with_corners(q, q.x1 + tx + bx + kerf, q.y1, q.x2, q.y2);
            f.work_value = 0;
            f.flag = 0;
            kept = add_conditional_rect(f);
            if (f.width > -kerf) add_cut(f.x1 - kerf, q.y1, f.x1 - kerf, q.y2, thickness_by(kerf, f.width), 0);
            const int32_t rest = q.y2 - q.y1 - by - ty;
            if (rest > 0 && last_cut >= 0) {
                t_rect_cut& cut = cuts[static_cast<size_t>(last_cut)];
                cut.x1 = q.x1;
                if (rest < kerf) cut.thickness = rest;
            }
            trim_strips(q, tx, ty, bx, by, 2, 3);
            q = with_corners(q, q.x1, q.y1 + ty + by + kerf, q.x1 + tx + bx, q.y2);
            q.work_value = 0;
            q.flag = 1;
        } else if (par == 1) {
            // The next piece of a column that grows upwards. The cut above it spans the whole
            // column width, and the room to its right becomes a rectangle one level deeper, where
            // the direction changes.
            const int32_t y = q.y1 + ty + py;
            const int32_t above = y < q.y2 ? add_cut(q.x1 + tx, y, q.x2, y, kerf, q.work_value + 1) : -1;
            place_piece(position, q.x1 + tx, q.y1 + ty, px, py);
            const int32_t piece_x2 = q.x1 + tx + px, piece_y2 = q.y1 + ty + py;
            t_free_rect g = with_corners(q, piece_x2 + kerf, q.y1, q.x2, piece_y2);
            g.work_value = q.work_value + 1;
            g.flag = 1;
            kept = add_conditional_rect(g);
            if (g.width > -kerf) add_cut(g.x1 - kerf, q.y1, g.x1 - kerf, piece_y2, thickness_by(kerf, g.width), q.work_value + 2);
            const int32_t rest = q.y2 - q.y1 - by - ty;
            if (rest > 0 && above >= 0) {
                t_rect_cut& cut = cuts[static_cast<size_t>(above)];
                cut.x1 = q.x1;
                if (rest < kerf) cut.thickness = rest;
            }
            trim_strips(q, tx, ty, bx, by, 2, 1);
            q = with_corners(q, q.x1, q.y1 + ty + by + kerf, q.x2, q.y2);
            // work_value is left alone, so the next piece continues this column in the same
            // direction.
            q.flag = 1;
        } else {
            // The mirrored case, a row growing to the right: the cut beside the piece spans the
            // row's height, and the room above the piece goes one level deeper.
            const int32_t x = q.x1 + tx + px;
            const int32_t right = x < q.x2 ? add_cut(x, q.y1 + ty, x, q.y2, kerf, q.work_value + 1) : -1;
            place_piece(position, q.x1 + tx, q.y1 + ty, px, py);
            const int32_t piece_x2 = q.x1 + tx + px;
            t_free_rect g = with_corners(q, q.x1, q.y1 + ty + by + kerf, piece_x2, q.y2);
            g.work_value = q.work_value + 1;
            g.flag = 1;
            kept = add_conditional_rect(g);
            if (g.height > -kerf) add_cut(q.x1, g.y1 - kerf, piece_x2, g.y1 - kerf, thickness_by(kerf, g.height), q.work_value + 2);
            const int32_t rest = q.x2 - q.x1 - bx - tx;
            if (rest > 0 && right >= 0) {
                t_rect_cut& cut = cuts[static_cast<size_t>(right)];
                cut.y1 = q.y1;
                if (rest < kerf) cut.thickness = rest;
            }
            trim_strips(q, tx, ty, bx, by, 1, 2);
            q = with_corners(q, q.x1 + tx + bx + kerf, q.y1, q.x2, q.y2);
            q.flag = 1;
        }
        store_with_exchange(qi, q, kept);
    }

    // Lays a grid of nx x ny pieces and splits the rest in two: the part across the first cut
    // keeps the level and thus the direction, the part beside the block goes one level deeper.
    void lay_out_block(int32_t position, int32_t qi, t_free_rect q, int32_t nx, int32_t ny, int32_t px, int32_t py,
                       int32_t bx, int32_t by, int32_t tx, int32_t ty) {
        const int32_t kerf = K();
        const int32_t level = q.work_value;
        const int32_t sx = q.x1 + tx, sy = q.y1 + ty;
        if (parity(q) == 0) {
            // Cuts between pieces of a column normally come two levels down. In a single column
            // that fills the whole width they run from side to side, which makes them cuts of the
            // current level.
            const int32_t inner_level = bx < q.width ? level + 2 : (nx == 1 ? level : level + 2);
            for (int32_t i = 0; i < nx; ++i) {
                // The cut starts at the right edge of the previous column: with pieces of 30 and
                // kerf 4, the one before column 2 lies at sx + 64 and that column begins at sx +
                // 68.
                if (i > 0) add_cut(sx + i * px + (i - 1) * kerf, sy, sx + i * px + (i - 1) * kerf, sy + by, kerf, level + 1);
                for (int32_t j = 0; j < ny; ++j) {
                    const int32_t x = sx + i * (px + kerf);
                    if (j > 0) add_cut(x, sy + j * py + (j - 1) * kerf, x + px, sy + j * py + (j - 1) * kerf, kerf, inner_level);
                    // Numbers the pieces column by column, so that the nx x ny consecutive
                    // positions are used once each.
                    place_piece(position + i * ny + j, x, sy + j * (py + kerf), px, py);
                }
            }
            if (tx > 0) {
                add_rect(with_corners(q, q.x1, q.y1, tx - kerf, sy + by));
                add_cut(tx - kerf, q.y1, tx - kerf, sy + by, kerf, 1);
            }
            if (ty > 0) {
                add_rect(with_corners(q, sx, q.y1, sx + bx, ty - kerf));
                add_cut(sx, ty - kerf, sx + bx, ty - kerf, kerf, 2);
            }
            t_free_rect f = with_corners(q, q.x1, sy + by + kerf, q.x2, q.y2);
            f.work_value = level;
            f.flag = 1;
            add_conditional_rect(f);
            // The cut above the block has to start at the rectangle's old left side, which q loses
            // in the next statement.
            const int32_t old_x1 = q.x1, old_y1 = q.y1;
            q = with_corners(q, sx + bx + kerf, q.y1, q.x2, sy + by);
            q.work_value = level + 1;
            q.flag = 1;
            if (f.height > -kerf) add_cut(old_x1, sy + by, q.x2, sy + by, thickness_by(kerf, f.height), level);
            // q.x1 - kerf is the block's right edge; the cut is left out when the block ends
            // exactly at the rectangle's side.
            if (q.width > -kerf) add_cut(q.x1 - kerf, old_y1, q.x1 - kerf, sy + by, thickness_by(kerf, q.width), level + 1);
        } else {
            // Same rule with the axes exchanged: a single row that fills the height is divided by
            // cuts of the current level.
            const int32_t inner_level = by < q.height ? level + 2 : (ny == 1 ? level : level + 2);
            for (int32_t i = 0; i < ny; ++i) {
                if (i > 0) add_cut(sx, sy + i * py + (i - 1) * kerf, sx + bx, sy + i * py + (i - 1) * kerf, kerf, level + 1);
                for (int32_t j = 0; j < nx; ++j) {
                    const int32_t y = sy + i * (py + kerf);
                    if (j > 0) add_cut(sx + j * px + (j - 1) * kerf, y, sx + j * px + (j - 1) * kerf, y + py, kerf, inner_level);
                    // Here the positions run row by row, matching the outer loop over ny.
                    place_piece(position + i * nx + j, sx + j * (px + kerf), y, px, py);
                }
            }
            // Unlike in the other direction, the corner belongs to the bottom strip: the first cut
            // runs along x beneath the whole block, and the left strip is parted above it. The two
            // levels are exchanged accordingly.
            if (tx > 0) {
                add_rect(with_corners(q, q.x1, sy, tx - kerf, sy + by));
                add_cut(tx - kerf, sy, tx - kerf, sy + by, kerf, 2);
            }
            if (ty > 0) {
                add_rect(with_corners(q, q.x1, q.y1, sx + bx, ty - kerf));
                add_cut(q.x1, ty - kerf, sx + bx, ty - kerf, kerf, 1);
            }
            t_free_rect f = with_corners(q, sx + bx + kerf, q.y1, q.x2, q.y2);
            f.work_value = level;
            f.flag = 1;
            add_conditional_rect(f);
            const int32_t old_y1 = q.y1;
            q = with_corners(q, q.x1, sy + by + kerf, sx + bx, q.y2);
            q.work_value = level + 1;
            q.flag = 1;
            // Spans the old rectangle's full height, from old_y1 to its unchanged top, because it
            // separates f before anything beside it is divided.
            if (f.width > -kerf) add_cut(f.x1 - kerf, old_y1, f.x1 - kerf, q.y2, thickness_by(kerf, f.width), level);
            if (q.height > -kerf) add_cut(q.x1, q.y1 - kerf, sx + bx, q.y1 - kerf, thickness_by(kerf, q.height), level + 1);
        }
        // No exchange here: the shrunken q keeps its index and the other remainder stays behind
        // it. q is stored even when nothing is left of it.
        frees[static_cast<size_t>(qi)] = q;
    }
};

}  // namespace

// Finds the three largest areas in one pass, counting equal ones separately: 50, 50, 20 gives
// exactly these three values. Areas within 0.01 of each other are treated as equal, and ranks
// without a rectangle stay 0.
void measure_stage_free_rects(t_stage_candidate& c, const std::vector<t_free_rect>& free_rects) {
    double m = 0.0, largest = 0.0, second = 0.0, third = 0.0;
    for (int32_t k = 0; k < c.free_rect_count; ++k) {
        const t_free_rect& r = free_rects[static_cast<size_t>(k)];
        const double s = static_cast<double>(r.width) * r.height;
        // A tie with the largest moves the lower ranks down by one and keeps the first value as
        // the largest.
        if (std::fabs(m - s) <= 0.01) {
            third = second;
            second = m;
        } else if (s > m) {
            third = second;
            second = m;
            largest = s;
            m = s;
        } else if (std::fabs(second - s) <= 0.01) {
            third = second;
        } else if (s > second) {
            third = second;
            second = s;
        } else if (std::fabs(third - s) > 0.01 && s > third) {
            third = s;
        }
    }
    c.largest_free = largest;
    c.second_free = second;
    c.third_free = third;
}

void fill_single_piece_strips(t_stage_candidate& c, const std::vector<t_rect_input_piece>& list,
                              const t_rect_input_sheet& sheet, const t_guillotine_parameters& parameters,
                              std::vector<t_rect_piece>& pieces, std::vector<t_rect_cut>& cuts,
                              std::vector<t_free_rect>& free_rects) {
    // The divisor table can be null because single strips do not look up grid shapes.
    t_stage_filler{c, list, sheet, nullptr, parameters, pieces, cuts, free_rects}.run(true);
}

void fill_stage_blocks(t_stage_candidate& c, const std::vector<t_rect_input_piece>& list,
                       const t_rect_input_sheet& sheet, const t_divisor_table& divisors,
                       const t_guillotine_parameters& parameters, std::vector<t_rect_piece>& pieces,
                       std::vector<t_rect_cut>& cuts, std::vector<t_free_rect>& free_rects) {
    t_stage_filler{c, list, sheet, &divisors, parameters, pieces, cuts, free_rects}.run(false);
}
