// The layout editor's placing of pieces: where a piece may go, its insertion with the cuts and
// trims around it, and a move (a delete and an insertion that is undone when it fails).
#include "engines/rectangular/rect_layout_editor.h"

#include <cstdlib>

#include "engines/rectangular/rect_layout_editor_common.h"

using rect_editor::contains_point;
using rect_editor::largest_area;
using rect_editor::normalise_corners;

// Decides along one axis whether the leftover beside a piece of size `a` in a span `b` gets a cut:
// 2 means yes, 0 no. `c` is the trim at the low side and `d` the one at the high side; `e` = 0
// puts the piece at the low side, 1 at the high side, which settles whose trim lies next to the
// piece and whose lies beyond it.
int32_t t_rect_layout_editor::cut_after_piece(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                              int32_t flag) const {
    if (e != 0 && e != 1) return 0;
    const int64_t k = parameters.kerf;
    const int64_t m = k + (flag == 1 ? parameters.min_break_length : parameters.min_break_width);
    const int64_t piece_trim = e == 0 ? c : d;
    const int64_t other_trim = e == 0 ? d : c;
    // Where the piece ends, counted from its own side. A trim there takes at least the kerf plus
    // the minimal break: with kerf 4 and break 10, a trim of 5 counts as 14.
    const int64_t s = piece_trim != 0 ? a + std::max(piece_trim, m) : a;
    // The comparison is strict: when piece and trims fill the span exactly, the trim cut on the
    // far side already frees the piece, and a second cut would have nothing to separate.
    if (other_trim != 0) return s < b - std::max(other_trim, m) ? 2 : 0;
    // Without a trim beyond it: a leftover wider than the kerf and the break takes a cut, and
    // one no wider than the kerf is taken by the cut itself; anything between stays uncut.
    if (s + m < b) return 2;
    // With kerf 4, break 10 and a piece of 100, a span of 200 has passed the test above and a span
    // of 103 is cut here. Spans of 100 and 110 get no cut.
    if (s < b && b <= s + k) return 2;
    return 0;
}

// Tells whether the rectangle takes up the full depth of a first-stage strip: each of its two
// sides parallel to the first stage must be a sheet edge or a cut that runs across the whole
// sheet. Its extent along the strip does not matter.
bool t_rect_layout_editor::free_rect_in_first_stage_strip(const t_free_rect& rect) const {
    if (!layout) return false;
    const bool along_x = parameters.first_direction == 0;
    auto spans = [&](const t_rect_cut& c) {
        return along_x ? cut_runs_along_x(c) && c.x1 == 0 && c.x2 == sheet.length
                       : !cut_runs_along_x(c) && c.y1 == 0 && c.y2 == sheet.width;
    };
    const int32_t low = along_x ? rect.y1 : rect.x1;
    const int32_t high = along_x ? rect.y2 : rect.x2;
    const int32_t edge = along_x ? sheet.width : sheet.length;
    bool low_ok = low == 0;
    bool high_ok = high == edge;
    for (const t_rect_cut& c : layout->cuts) {
        if (!spans(c)) continue;
        const int32_t at = along_x ? c.y1 : c.x1;
        // A cut is recorded at its low edge, so a 4 thick cut at 300 closes the strip that ends at
        // 300 and opens the one that starts at 304.
        if (at + c.thickness == low) low_ok = true;
        if (at == high) high_ok = true;
    }
    return low_ok && high_ok;
}

// Returns the first rectangle in list order that holds the point and fits the piece, not the
// tightest one, or -1. `length` and `width` are the extents as placed, already turned, which is
// why the fit test gets orientation 0.
int32_t t_rect_layout_editor::fitting_free_rect(int32_t x, int32_t y, int32_t length, int32_t width,
                                                bool staged) const {
    if (!layout || mode == k_mode_none) return -1;
    for (int32_t j = 0; j < layout->free_rect_count(); ++j) {
        const t_free_rect& r = layout->free_rects[static_cast<size_t>(j)];
        if (!contains_point(r, x, y)) continue;
        if (!piece_fits_in_free_rect(length, width, r, 0, sheet, parameters)) continue;
        if (staged) {
            if (!free_rect_in_first_stage_strip(r)) continue;
            // The piece at the start of a strip is exempt. Further along, a piece may fall short
            // of the strip's depth by no more than the tolerance: with depth 300 and tolerance 2,
            // 298 is accepted and 297 refused.
            if (parameters.same_size_only) {
                const bool at_start = parameters.first_direction == 0 ? r.x1 == 0 : r.y1 == 0;
                const int32_t excess = parameters.first_direction == 0 ? r.height - width : r.width - length;
                if (!at_start && excess > parameters.size_tolerance) continue;
            }
        }
        return j;
    }
    return -1;
}

bool t_rect_layout_editor::can_insert_piece(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t direction) {
    // Zero stands for no limit. The replacement is stored in the parameters, so later calls see
    // the longer sheet side instead of 0.
    if (parameters.max_cut_length == 0) parameters.max_cut_length = std::max(sheet.length, sheet.width);
    normalise_corners(x1, y1, x2, y2);
    const int32_t length = std::abs(x2 - x1);
    const int32_t width = std::abs(y2 - y1);
    if (!layout) return false;
    const int32_t found = fitting_free_rect(x1, y1, length, width, mode == k_mode_staged);
    if (found < 0) return false;
    const t_free_rect& r = layout->free_rects[static_cast<size_t>(found)];
    int32_t d = direction;
    if (mode == k_mode_free) {
        // Without a given direction the shorter cut goes first: a rectangle 500 wide and 800 high
        // gets 1, a cut along x of 500.
        if (d == 0) d = r.width < r.height ? 1 : 2;
    } else if (parameters.first_direction == 0) {
        d = r.x1 != 0 ? 1 : 0;
    } else {
        d = r.y1 == 0 ? 1 : 0;
    }
    const int32_t limit = parameters.max_cut_length;
    // With 1, the first cut crosses the rectangle's width and the second runs only along the
    // piece's height; 2 is the same with the axes exchanged. Both cuts must keep to the limit.
    if (d == 1) return r.width <= limit && width <= limit;
    if (d == 2) return r.height <= limit && length <= limit;
    return true;
}

// ---- operations ----

t_insert_outcome t_rect_layout_editor::insert_piece(int32_t x, int32_t y, int32_t x_end, int32_t y_end,
                                                    uint8_t rotated, uint8_t first_cut, int32_t row) {
    t_insert_outcome out;
    if (!layout) return out;
    normalise_corners(x, y, x_end, y_end);
    const bool staged = mode == k_mode_staged;
    const int32_t found = fitting_free_rect(x, y, std::abs(x_end - x), std::abs(y_end - y), staged);
    // Nothing has been changed yet, so a piece that finds no room leaves the layout as it was.
    if (found < 0) return out;
    t_free_rect r = layout->free_rects[static_cast<size_t>(found)];
    int32_t d = 0;
    if (!staged) {
        d = first_cut == 1 || first_cut == 2 ? first_cut : (r.width < r.height ? 1 : 2);
    } else if (parameters.first_direction == 0) {
        // At the start of a strip the first cut runs along x and separates the strip from the
        // rest; further along, the cut along y comes first and takes the piece off the strip.
        d = r.x1 == 0 ? 1 : 2;
    } else {
        // The same rule with the axes exchanged, for strips that run along y.
        d = r.y1 == 0 ? 2 : 1;
    }
    return place_piece(found, r, x, y, x_end, y_end, rotated, d, row, staged);
}

// Places the piece in a corner of free rectangle `index`, records the cuts that free it and
// replaces the rectangle by what is left. `r` is a copy on purpose: it shrinks as trims come off,
// and the list it came from grows meanwhile. `d` = 2 cuts along y first, other values along x
// first. The caller must have checked the fit.
t_insert_outcome t_rect_layout_editor::place_piece(int32_t index, t_free_rect r, int32_t x, int32_t y,
                                                   int32_t x_end, int32_t y_end, uint8_t rotated, int32_t d,
                                                   int32_t row, bool staged) {
    t_insert_outcome out;
    out.free_index = index;
    const int32_t k = parameters.kerf;
    const int32_t w = x_end - x;
    const int32_t h = y_end - y;
    // No limit set means no limit: the longer sheet side bounds every cut anyway.
    if (parameters.max_cut_length == 0) parameters.max_cut_length = std::max(sheet.length, sheet.width);
    const int32_t limit = parameters.max_cut_length;
    // Only reported: a piece whose cuts exceed the limit is placed all the same, and the caller
    // decides what to do.
    out.placed_within_cut_length = d == 1 ? !(r.width > limit || h > limit) : !(r.height > limit || w > limit);

    std::vector<t_free_rect>& free = layout->free_rects;
    auto add_cut_record = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness) {
        t_rect_cut c;
        c.x1 = x1;
        c.y1 = y1;
        c.x2 = x2;
        c.y2 = y2;
        c.thickness = thickness;
        layout->cuts.push_back(c);
        return layout->cut_count() - 1;
    };
    // A leftover without room (a cut that took all of it) is no free rectangle at all.
    auto add_free = [&](const t_free_rect& base, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        if (x2 <= x1 || y2 <= y1) return -1;
        // The new rectangle keeps `base`'s other fields. Trim strips pass `r` and so inherit from
        // the rectangle being cut, while leftovers pass `fresh` and start from the defaults.
        free.push_back(with_corners(base, x1, y1, x2, y2));
        return static_cast<int32_t>(free.size()) - 1;
    };
    const t_free_rect fresh;

    const int32_t left_centre = (r.x1 + r.x2) / 2;
    const int32_t bottom_centre = (r.y1 + r.y2) / 2;
    // A trim is widened to at least the kerf plus the minimal break, so that the strip left after
    // the cut is no narrower than the break: a trim of 5 becomes 14, a strip of 10 and a cut of 4.
    // No trim stays 0.
    auto effective = [](int32_t trim, int32_t least) { return trim == 0 ? 0 : std::max(trim, least); };

    if (staged) {
        // Trims parallel to the first stage come off the free rectangle first.
        const bool left_q = x < left_centre;
        const bool bottom_q = y < bottom_centre;
        // Moving `r` off the sheet edge is what keeps the trim from being cut twice: once its x1
        // is 14 instead of 0, the trim lookups further down find none on that side. The other
        // three lambdas rely on the same effect.
        auto cut_left = [&]() {
            const int32_t e = effective(r.x1 == 0 ? sheet.trim_left : 0, k + parameters.min_break_length);
            if (e <= 0) return false;
            add_cut_record(e - k, r.y1, e - k, r.y2, k);
            add_free(r, 0, r.y1, e - k, r.y2);
            r = with_corners(r, e, r.y1, r.x2, r.y2);
            return true;
        };
        auto cut_right = [&]() {
            const int32_t e = effective(r.x2 == sheet.length ? sheet.trim_right : 0, k + parameters.min_break_length);
            if (e <= 0) return false;
            add_cut_record(r.x2 - e, r.y1, r.x2 - e, r.y2, k);
            add_free(r, r.x2 - e + k, r.y1, r.x2, r.y2);
            r = with_corners(r, r.x1, r.y1, r.x2 - e, r.y2);
            return true;
        };
        auto cut_bottom = [&]() {
            const int32_t e = effective(r.y1 == 0 ? sheet.trim_bottom : 0, k + parameters.min_break_width);
            if (e <= 0) return false;
            add_cut_record(r.x1, e - k, r.x2, e - k, k);
            add_free(r, r.x1, 0, r.x2, e - k);
            r = with_corners(r, r.x1, e, r.x2, r.y2);
            return true;
        };
        auto cut_top = [&]() {
            const int32_t e = effective(r.y2 == sheet.width ? sheet.trim_top : 0, k + parameters.min_break_width);
            if (e <= 0) return false;
            add_cut_record(r.x1, r.y2 - e, r.x2, r.y2 - e, k);
            add_free(r, r.x1, r.y2 - e + k, r.x2, r.y2);
            r = with_corners(r, r.x1, r.y1, r.x2, r.y2 - e);
            return true;
        };
        if (parameters.first_direction != 0) {
            const bool made = left_q ? cut_left() : cut_right();
            const int32_t other = left_q ? (r.x2 == sheet.length ? sheet.trim_right : 0)
                                         : (r.x1 == 0 ? sheet.trim_left : 0);
            // When the piece and the opposite trim fill what remains, no leftover is there to
            // bring that trim cut later, so it is made now. With 14 taken off a span of 128, the
            // remaining 114 equals 14 + 100 for a piece of 100.
            if (made && r.width == effective(other, k + parameters.min_break_length) + w)
                left_q ? cut_right() : cut_left();
        } else {
            const bool made = bottom_q ? cut_bottom() : cut_top();
            const int32_t other = bottom_q ? (r.y2 == sheet.width ? sheet.trim_top : 0)
                                           : (r.y1 == 0 ? sheet.trim_bottom : 0);
            if (made && r.height == effective(other, k + parameters.min_break_width) + h)
                bottom_q ? cut_top() : cut_bottom();
        }
    }

    // The quadrant comes from the rectangle as found, before any trim was cut off it.
    const bool left = x < left_centre;
    const bool bottom = y < bottom_centre;
    // Read from the shrunken `r`, so a trim already cut above counts as 0 here.
    const int32_t raw_bottom = r.y1 == 0 ? sheet.trim_bottom : 0;
    const int32_t raw_left = r.x1 == 0 ? sheet.trim_left : 0;
    const int32_t raw_top = r.y2 == sheet.width ? sheet.trim_top : 0;
    const int32_t raw_right = r.x2 == sheet.length ? sheet.trim_right : 0;
    const int32_t e_bottom = effective(raw_bottom, k + parameters.min_break_width);
    const int32_t e_top = effective(raw_top, k + parameters.min_break_width);
    const int32_t e_left = effective(raw_left, k + parameters.min_break_length);
    const int32_t e_right = effective(raw_right, k + parameters.min_break_length);

    // The given position only chooses the rectangle and its quadrant; the piece then moves flush
    // into that corner, inside the trims. With x from 0 to 1000 and a left trim of 14, a piece of
    // 100 lands on 14 .. 114 wherever in the left half it was dropped.
    const int32_t px1 = left ? r.x1 + e_left : r.x2 - e_right - w;
    const int32_t px2 = px1 + w;
    const int32_t py1 = bottom ? r.y1 + e_bottom : r.y2 - e_top - h;
    const int32_t py2 = py1 + h;
    t_rect_piece piece;
    piece.x1 = px1;
    piece.y1 = py1;
    piece.x2 = px2;
    piece.y2 = py2;
    piece.width = w;
    piece.height = h;
    piece.rotated = rotated;
    // Read before the push, so it is the piece's own position in the list.
    piece.index = layout->piece_count();
    piece.row = row;
    layout->pieces.push_back(piece);

    const int32_t ax = cut_after_piece(w, r.width, raw_left, raw_right, left ? 0 : 1, 0);
    const int32_t ay = cut_after_piece(h, r.height, raw_bottom, raw_top, bottom ? 0 : 1, 1);
    // A cut that takes a leftover narrower than the kerf removes only that leftover: its
    // thickness is what lies between the piece and the rectangle's edge.
    const int32_t thick_x = std::min(k, left ? r.x2 - px2 : px1 - r.x1);
    // The record holds the cut's low edge, so a cut to the left of the piece starts its thickness
    // before it: for a piece at 500 and kerf 4, at 496.
    const int32_t cut_x = left ? px2 : px1 - thick_x;
    const int32_t thick_y = std::min(k, bottom ? r.y2 - py2 : py1 - r.y1);
    const int32_t cut_y = bottom ? py2 : py1 - thick_y;
    // The along-y and the along-x cut beside the piece; without a leftover there is nothing to cut.
    const bool make_x = ax == 2 && (left ? r.x2 - px2 : px1 - r.x1) > 0;
    const bool make_y = ay == 2 && (bottom ? r.y2 - py2 : py1 - r.y1) > 0;

    if (d == 2) {
        // The first cut runs through the full height. The second then covers only the piece's
        // column, or the whole width if no first cut was needed.
        int32_t sx1 = r.x1, sx2 = r.x2;
        if (make_x) {
            out.first_cut = add_cut_record(cut_x, r.y1, cut_x, r.y2, thick_x);
            out.first_remainder = left ? add_free(fresh, cut_x + thick_x, r.y1, r.x2, r.y2)
                                       : add_free(fresh, r.x1, r.y1, cut_x, r.y2);
            if (left) sx2 = px2;
            else sx1 = px1;
        }
        if (make_y) {
            out.second_cut = add_cut_record(sx1, cut_y, sx2, cut_y, thick_y);
            out.second_remainder = bottom ? add_free(fresh, sx1, cut_y + thick_y, sx2, r.y2)
                                          : add_free(fresh, sx1, r.y1, sx2, cut_y);
        }
    } else {
        if (make_y) {
            out.first_cut = add_cut_record(r.x1, cut_y, r.x2, cut_y, thick_y);
            out.first_remainder = bottom ? add_free(fresh, r.x1, cut_y + thick_y, r.x2, r.y2)
                                         : add_free(fresh, r.x1, r.y1, r.x2, cut_y);
        }
        // The second cut stays within the piece's own strip, from the rectangle's edge to the far
        // side of the piece, because the first cut has already separated the rest.
        const int32_t sy1 = bottom ? r.y1 : py1;
        const int32_t sy2 = bottom ? py2 : r.y2;
        if (make_x) {
            out.second_cut = add_cut_record(cut_x, sy1, cut_x, sy2, thick_x);
            out.second_remainder = left ? add_free(fresh, cut_x + thick_x, sy1, r.x2, sy2)
                                        : add_free(fresh, r.x1, sy1, cut_x, sy2);
        }
    }

    // Trim cuts at sheet edges, with the strips they cut off.
    const int32_t sy1 = bottom ? r.y1 : py1;
    const int32_t sy2 = bottom ? py2 : r.y2;
    auto trim_left = [&]() {
        add_cut_record(e_left - k, sy1, e_left - k, sy2, k);
        add_free(r, 0, sy1, e_left - k, sy2);
    };
    auto trim_right = [&]() {
        add_cut_record(r.x2 - e_right, sy1, r.x2 - e_right, sy2, k);
        add_free(r, r.x2 - e_right + k, sy1, r.x2, sy2);
    };
    if (left && e_left > 0) trim_left();
    if (!left && e_right > 0) trim_right();
    if (bottom && e_bottom > 0) {
        add_cut_record(px1, e_bottom - k, px2, e_bottom - k, k);
        add_free(r, px1, 0, px2, e_bottom - k);
    }
    if (!bottom && e_top > 0) {
        add_cut_record(px1, r.y2 - e_top, px2, r.y2 - e_top, k);
        add_free(r, px1, r.y2 - e_top + k, px2, r.y2);
    }
    // If the rectangle is exactly the piece plus both trims (128 = 14 + 100 + 14), the far trim is
    // cut now as well. Otherwise it stays with the leftover that touches that edge.
    const bool fills_x = r.width == e_left + e_right + w;
    if (left && e_right > 0 && fills_x) trim_right();
    if (!left && e_left > 0 && fills_x) trim_left();
    const bool fills_y = r.height == e_bottom + e_top + h;
    int32_t rx1 = px1, rx2 = px2;
    if (bottom && left) {
        rx1 = r.x1;
    } else if (bottom) {
        rx1 = make_x ? px1 : r.x1;
        rx2 = r.x2;
    } else if (!left) {
        rx2 = r.x2;
    }
    if (bottom && e_top > 0 && fills_y) {
        add_cut_record(rx1, r.y2 - e_top, rx2, r.y2 - e_top, k);
        add_free(r, rx1, r.y2 - e_top + k, rx2, r.y2);
    }
    if (!bottom && e_bottom > 0 && fills_y) {
        add_cut_record(rx1, e_bottom - k, rx2, e_bottom - k, k);
        add_free(r, rx1, 0, rx2, e_bottom - k);
    }

    // The used rectangle leaves the list last, so `index` holds while strips are appended behind
    // it. The leftovers then sit one place lower, hence the decrements. An appended position is at
    // least 1, so the test for > 0 skips the -1 of a leftover without room.
    remove_free_rect_at(*layout, index);
    if (out.first_remainder > 0) --out.first_remainder;
    if (out.second_remainder > 0) --out.second_remainder;
    // Multiplied as doubles, since the product of two int32 sizes can overflow.
    layout->used_area += static_cast<double>(w) * h;
    layout->largest_free_area = largest_area(*layout);
    finish();
    return out;
}

bool t_rect_layout_editor::move_piece(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t rotated,
                                      uint8_t direction) {
    // Switched off while the piece is between places, and back on before each return.
    notify = false;
    if (!layout) {
        notify = true;
        return false;
    }
    bool ok = false;
    if (i >= 0 && i < layout->piece_count()) {
        // Copies taken before the delete, so that a refused position brings back the same cuts and
        // rectangles instead of placing the piece anew.
        const std::vector<t_free_rect> free = layout->free_rects;
        const std::vector<t_rect_piece> pieces = layout->pieces;
        const std::vector<t_rect_cut> cuts = layout->cuts;
        const double used = layout->used_area;
        // Read now, because the record is gone after the delete and the insertion needs the part
        // row.
        const int32_t row = layout->pieces[static_cast<size_t>(i)].row;
        delete_piece(i);
        // Asked only after the delete, so that the test sees the layout without the piece in its
        // old place.
        ok = can_insert_piece(x1, y1, x2, y2, direction);
        if (ok) {
            ok = insert_piece(x1, y1, x2, y2, rotated, direction, row).placed_within_cut_length;
        } else {
            layout->free_rects = free;
            layout->pieces = pieces;
            layout->cuts = cuts;
            layout->used_area = used;
        }
    }
    notify = true;
    // Runs after a refused move and for an index out of range too; only a call without a layout
    // returns earlier.
    remove_superfluous_cuts();
    if (ok) call_hook();
    return ok;
}
