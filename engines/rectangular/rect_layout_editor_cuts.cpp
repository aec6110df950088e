// The layout editor's work on cuts: deleting one, adding one, and turning one at a junction
// by swapping the crossing.
#include "engines/rectangular/rect_layout_editor.h"

#include <cstdlib>

#include "engines/rectangular/rect_layout_editor_common.h"

using rect_editor::between_closed;
using rect_editor::contains_point;

// Clearing cut_flags means that no cut counts as marked for removal, so a cut on which another one
// ends is refused here, even if that other cut could go first.
bool t_rect_layout_editor::can_delete_cut(int32_t i) {
    if (!layout || i < 0 || i >= layout->cut_count()) return false;
    cut_flags.clear();
    return cut_is_removable(layout->cuts[static_cast<size_t>(i)]);
}

void t_rect_layout_editor::delete_cut(int32_t i) {
    if (!layout) return;
    if (i >= 0 && i < layout->cut_count()) {
        cut_flags.clear();
        // The copy outlives the erase: merge_free_rects_across_cut needs the corners and thickness
        // of a cut that has already left the list.
        const t_rect_cut cut = layout->cuts[static_cast<size_t>(i)];
        if (cut_is_removable(cut)) {
            layout->cuts.erase(layout->cuts.begin() + i);
            merge_free_rects_across_cut(cut);
        }
    }
    // Cleanup and hook also run when the index was out of range or the cut had to stay.
    finish();
}

// Looks for a cut that ends on cut i, ranked by its distance from the click measured along cut i
// alone; how far the click lies to the side plays no part. The faces are searched one after the
// other, so a junction on the lower face wins over a closer one on the upper face.
bool t_rect_layout_editor::find_junction(int32_t i, int32_t px, int32_t py, t_junction& junction) const {
    const t_rect_cut& c = layout->cuts[static_cast<size_t>(i)];
    const int32_t k = parameters.kerf;
    const bool c_along_x = cut_runs_along_x(c);
    const int32_t c_length = c_along_x ? c.x2 - c.x1 : c.y2 - c.y1;
    // near: the junctions on the left (lower) face, then those on the right (upper) face.
    for (int near = 1; near >= 0; --near) {
        int32_t best = -1;
        int64_t best_distance = 0;
        for (int32_t j = 0; j < layout->cut_count(); ++j) {
            const t_rect_cut& g = layout->cuts[static_cast<size_t>(j)];
            if (cut_runs_along_x(g) == c_along_x) continue;
            bool ends = false;
            int64_t distance = 0;
            if (!c_along_x) {
                // A cut along y at x = 1000 with kerf 4 has its faces at 1000 and 1004, so a cut
                // from the left must end at 1000 and one from the right must start at 1004.
                ends = (near ? g.x2 == c.x1 : g.x1 == c.x1 + k) && between_closed(g.y1, c.y1, c.y2);
                distance = std::llabs(static_cast<int64_t>(py) - g.y1);
            } else {
                ends = (near ? g.y2 == c.y1 : g.y1 == c.y1 + k) && between_closed(g.x1, c.x1, c.x2);
                distance = std::llabs(static_cast<int64_t>(px) - g.x1);
            }
            // The click may lie past the end of the cut, but a junction at least as far from it as
            // the cut is long is dropped. On a tie the cut earlier in the list stays.
            if (!ends || distance >= c_length) continue;
            if (best < 0 || distance < best_distance) {
                best = j;
                best_distance = distance;
            }
        }
        if (best < 0) continue;
        const t_rect_cut& g = layout->cuts[static_cast<size_t>(best)];
        junction.g = best;
        junction.partner = -1;
        // The partner continues g beyond the crossing, on the same line but from the opposite
        // face: with faces at 1000 and 1004 and g ending at (1000, 600), it starts at (1004, 600).
        for (int32_t j = 0; j < layout->cut_count() && junction.partner < 0; ++j) {
            const t_rect_cut& f = layout->cuts[static_cast<size_t>(j)];
            if (j == best || cut_runs_along_x(f) != cut_runs_along_x(g)) continue;
            const bool match = !c_along_x ? (near ? f.x1 == c.x1 + k : f.x2 == c.x1) && f.y1 == g.y1
                                          : (near ? f.y1 == c.y1 + k : f.y2 == c.y1) && f.x1 == g.x1;
            if (match) junction.partner = j;
        }
        // Taken from g because swap_crossing_only refuses g and its partner when their thicknesses
        // differ.
        junction.add_thickness = g.thickness;
        if (!c_along_x) {
            // One unit past the face puts the point inside the free rectangle across the cut. On
            // the face itself a kerf of 0 would leave it on the shared edge, where contains_point
            // accepts the rectangles of both sides.
            junction.add_x = near ? c.x1 + k + 1 : c.x1 - 1;
            junction.add_y = g.y1;
            junction.add_direction = 1;
        } else {
            junction.add_x = g.x1;
            junction.add_y = near ? c.y1 + k + 1 : c.y1 - 1;
            junction.add_direction = 2;
        }
        return true;
    }
    return false;
}

bool t_rect_layout_editor::can_change_cut_direction(int32_t i, int32_t px, int32_t py) {
    if (mode != k_mode_free || !layout || i < 0 || i >= layout->cut_count()) return false;
    t_junction junction;
    if (!find_junction(i, px, py, junction)) return false;
    if (junction.partner < 0 &&
        !can_add_cut(junction.add_x, junction.add_y, junction.add_direction, junction.add_thickness))
        return false;
    // The turn itself, tried on a copy: only a turn that is made is offered.
    t_rect_layout_editor trial;
    // The trial works on its own copy of the layout and has no read-back hook, so nothing it does
    // reaches the sheet.
    trial.layout = std::make_unique<t_rect_layout>(*layout);
    trial.parameters = parameters;
    trial.sheet = sheet;
    trial.mode = mode;
    return trial.change_cut_direction(i, px, py);
}

namespace {

// Finds a cut again by its corners and thickness after removals have shifted the indices; -1 when
// it is gone.
int32_t index_of_cut(const t_rect_layout& layout, const t_rect_cut& cut) {
    for (int32_t j = 0; j < layout.cut_count(); ++j) {
        const t_rect_cut& c = layout.cuts[static_cast<size_t>(j)];
        if (c.x1 == cut.x1 && c.y1 == cut.y1 && c.x2 == cut.x2 && c.y2 == cut.y2 && c.thickness == cut.thickness)
            return j;
    }
    return -1;
}

}  // namespace

// add_cut and delete_cut call the hook themselves, so notify is off while they run as steps of the
// turn. The hook then runs once at the end, for a refused turn too, but not when there is no
// layout.
bool t_rect_layout_editor::change_cut_direction(int32_t i, int32_t px, int32_t py) {
    notify = false;
    if (!layout) {
        notify = true;
        return false;
    }
    // Turning joins two cuts into one through the crossing; where the cuts beyond do not allow
    // that order of cutting, the turn is refused and the layout kept as it was.
    const t_rect_layout kept = *layout;
    // Only a layout that could be cut in order before the turn is held to that rule after it.
    const bool was_guillotine = layout_cuts_are_guillotine(*layout);
    bool ok = false;
    t_junction junction;
    if (mode == k_mode_free && i >= 0 && i < layout->cut_count() && find_junction(i, px, py, junction)) {
        int32_t partner = junction.partner;
        if (partner >= 0) {
            ok = true;
        } else {
            // add_cut appends the new cut to the end of the list, so i and junction.g still name
            // the same cuts.
            const t_added_cut added =
                add_cut(junction.add_x, junction.add_y, junction.add_direction, junction.add_thickness);
            ok = added.ok;
            partner = added.cut;
        }
        if (ok) {
            const t_swapped_crossing swap = swap_crossing_only(i, junction.g, partner);
            ok = swap.swapped;
            if (swap.swapped) {
                // The two parts of the turned cut stay only where something lies along them.
                const t_rect_cut low = layout->cuts[static_cast<size_t>(swap.low)];
                const t_rect_cut high = layout->cuts[static_cast<size_t>(swap.high)];
                // Each delete_cut may remove further cuts, so both parts are copied first and
                // looked up by value. If the first call already took the high part, the lookup
                // gives -1 and the second call only repeats the cleanup.
                delete_cut(index_of_cut(*layout, low));
                delete_cut(index_of_cut(*layout, high));
            }
        }
    }
    remove_superfluous_cuts();
    if (was_guillotine && !layout_cuts_are_guillotine(*layout)) {
        *layout = kept;
        ok = false;
    }
    notify = true;
    call_hook();
    return ok;
}

// Splits the first free rectangle that contains the point, the same one that can_add_cut judges,
// as both scan the list in the same order. It does not call remove_superfluous_cuts, because a cut
// with free room on both sides has no piece along it and would go at once.
t_added_cut t_rect_layout_editor::add_cut(int32_t x, int32_t y, int32_t direction, int32_t thickness) {
    t_added_cut out;
    if (thickness > parameters.kerf || thickness < 0) {
        call_hook();
        return out;
    }
    if (!layout) return out;
    int32_t found = -1;
    for (int32_t j = 0; j < layout->free_rect_count() && found < 0; ++j)
        if (contains_point(layout->free_rects[static_cast<size_t>(j)], x, y)) found = j;
    if (found < 0 || !can_add_cut(x, y, direction, thickness)) {
        call_hook();
        return out;
    }
    const t_free_rect r = layout->free_rects[static_cast<size_t>(found)];
    t_rect_cut cut;
    cut.thickness = thickness;
    t_free_rect low = r, high = r;
    if (direction == 1) {
        cut.x1 = r.x1;
        cut.x2 = r.x2;
        cut.y1 = cut.y2 = y;
        // The kerf comes off the high half: a rectangle from y = 0 to 1000 cut at 400 with
        // thickness 4 leaves 0 to 400 and 404 to 1000.
        low = with_corners(r, r.x1, r.y1, r.x2, y);
        high = with_corners(r, r.x1, y + thickness, r.x2, r.y2);
    } else {
        cut.y1 = r.y1;
        cut.y2 = r.y2;
        cut.x1 = cut.x2 = x;
        low = with_corners(r, r.x1, r.y1, x, r.y2);
        high = with_corners(r, x + thickness, r.y1, r.x2, r.y2);
    }
    layout->cuts.push_back(cut);
    out.ok = true;
    out.cut = layout->cut_count() - 1;
    out.split = found;
    // The split rectangle goes before the halves are appended, so out.low and out.high are final
    // indices, while out.split is the index before removal. With five rectangles and split 2, the
    // halves land at 3 + 1 = 4 and 5.
    remove_free_rect_at(*layout, found);
    // Halves without room are not kept.
    if (low.width > 0 && low.height > 0) {
        layout->free_rects.push_back(low);
        out.low = layout->free_rect_count() - 1;
    }
    if (high.width > 0 && high.height > 0) {
        layout->free_rects.push_back(high);
        out.high = layout->free_rect_count() - 1;
    }
    call_hook();
    return out;
}

// The first rectangle containing the point decides; a later one sharing that edge is not tried.
// The far side is measured from the cut line, kerf included: for y from 0 to 1000, thickness 4 and
// a minimum of 50, y may be 50 to 950.
bool t_rect_layout_editor::can_add_cut(int32_t x, int32_t y, int32_t direction, int32_t thickness) const {
    if (!layout || thickness < 0 || thickness > parameters.kerf) return false;
    for (const t_free_rect& r : layout->free_rects) {
        if (!contains_point(r, x, y)) continue;
        if (direction == 1)
            return y + thickness <= r.y2 && y - r.y1 >= parameters.min_break_width &&
                   r.y2 - y >= parameters.min_break_width;
        if (direction == 2)
            return x + thickness <= r.x2 && x - r.x1 >= parameters.min_break_length &&
                   r.x2 - x >= parameters.min_break_length;
        return false;
    }
    return false;
}

t_swapped_crossing t_rect_layout_editor::swap_crossing_only(int32_t a, int32_t b, int32_t c) {
    t_swapped_crossing out;
    const int32_t n = layout->cut_count();
    if (mode != k_mode_free || a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return out;
    std::vector<t_rect_cut>& cuts = layout->cuts;
    if (cuts[static_cast<size_t>(b)].thickness != cuts[static_cast<size_t>(c)].thickness) return out;
    const bool xa = cut_runs_along_x(cuts[static_cast<size_t>(a)]);
    const bool xb = cut_runs_along_x(cuts[static_cast<size_t>(b)]);
    const bool xc = cut_runs_along_x(cuts[static_cast<size_t>(c)]);
    int32_t ki = -1, gi = -1, fi = -1;
    // The crossed cut is the one whose direction differs from the other two, so the caller may
    // pass the three in any order. Three parallel cuts are refused.
    if (xa != xb && xa != xc) ki = a, gi = b, fi = c;
    else if (xb != xa && xb != xc) ki = b, gi = a, fi = c;
    else if (xc != xa && xc != xb) ki = c, gi = b, fi = a;
    else return out;
    t_rect_cut& k = cuts[static_cast<size_t>(ki)];
    t_rect_cut& g = cuts[static_cast<size_t>(gi)];
    t_rect_cut& f = cuts[static_cast<size_t>(fi)];
    // All tests come before the first write, so a refused swap leaves the cuts as they were.
    // Example: k at x = 1000, y 0 to 2000, thickness 4, with g and f at y = 600 over x 0 to 1000
    // and 1004 to 3000. Afterwards g spans 0 to 3000, k ends at y = 600 and f runs at x = 1000
    // from 604 to 2000.
    if (!cut_runs_along_x(k)) {
        if (g.y1 != f.y1 || !between_closed(g.y1, k.y1, k.y2)) return out;
        if (g.x1 < f.x1) {
            if (g.x2 != k.x1 || f.x1 != k.x1 + k.thickness) return out;
            g.x2 = f.x2;
        } else if (g.x1 > f.x1) {
            if (g.x1 != k.x1 + k.thickness || f.x2 != k.x1) return out;
            g.x1 = f.x1;
        } else {
            return out;
        }
        // Slot f is free only once g has taken over its far end, and k must be copied before it is
        // shortened. Reusing the slot keeps the number of cuts and the indices of all others.
        f = k;
        k.y2 = g.y1;
        f.y1 = g.y1 + g.thickness;
    } else {
        if (g.x1 != f.x1 || !between_closed(g.x1, k.x1, k.x2)) return out;
        if (g.y1 < f.y1) {
            if (g.y2 != k.y1 || f.y1 != k.y1 + k.thickness) return out;
            g.y2 = f.y2;
        } else if (g.y1 > f.y1) {
            if (g.y1 != k.y1 + k.thickness || f.y2 != k.y1) return out;
            g.y1 = f.y1;
        } else {
            return out;
        }
        f = k;
        k.x2 = g.x1;
        f.x1 = g.x1 + g.thickness;
    }
    out.swapped = true;
    // These follow the roles found above, not the argument order.
    out.through = gi;
    out.low = ki;
    out.high = fi;
    return out;
}

t_swapped_crossing t_rect_layout_editor::swap_crossing(int32_t a, int32_t b, int32_t c) {
    if (!layout) return {};
    const t_swapped_crossing out = swap_crossing_only(a, b, c);
    // The cleanup may remove cuts, so the indices returned refer to the list as it stood before
    // it. It runs after a refused swap as well.
    finish();
    return out;
}
