// The layout editor's removal of pieces and of the cuts left without a piece along them, with
// the merging of the free rectangles across each removed cut.
#include "engines/rectangular/rect_layout_editor.h"

#include "engines/rectangular/rect_layout_editor_common.h"

using rect_editor::between_closed;
using rect_editor::between_open;
using rect_editor::largest_area;

// ---- rules ----

bool t_rect_layout_editor::cut_ends_on_cut(const t_rect_cut& a, const t_rect_cut& b) const {
    const bool a_along_x = cut_runs_along_x(a);
    // Parallel cuts cannot end on each other, which also lets cut_is_removable compare a cut with
    // itself without blocking it.
    if (a_along_x == cut_runs_along_x(b)) return false;
    // The face beyond b is b's own kerf away; for cuts made by the editor that is the kerf.
    const int32_t far_face = b.thickness;
    if (a_along_x) {
        // With b at x1 = 1000 and 4 thick, a meets it by starting at 1004 or by ending at 1000.
        // The line below then asks whether a, moved by its own thickness to either side, falls
        // within b's span.
        if (a.x1 != b.x1 + far_face && a.x2 != b.x1) return false;
        return between_open(a.y1 + a.thickness, b.y1, b.y2) || between_open(a.y1 - a.thickness, b.y1, b.y2);
    }
    if (a.y1 != b.y1 + far_face && a.y2 != b.y1) return false;
    return between_open(a.x1 + a.thickness, b.x1, b.x2) || between_open(a.x1 - a.thickness, b.x1, b.x2);
}

// A cut can go when no piece touches it and no cut that stays ends on it. Cuts already flagged in
// this removal count as gone, so the answer depends on the order in which cuts are flagged.
bool t_rect_layout_editor::cut_is_removable(const t_rect_cut& cut) const {
    if (!layout) return false;
    if (!cut_touches_no_piece(*layout, cut)) return false;
    for (size_t j = 0; j < layout->cuts.size(); ++j) {
        // An index past the end of cut_flags counts as unflagged, so with the flags cleared every
        // cut can block.
        const bool flagged = j < cut_flags.size() && cut_flags[j] != 0;
        if (!flagged && cut_ends_on_cut(layout->cuts[j], cut)) return false;
    }
    return true;
}

// Gives the strip of a removed cut back to the free rectangles beside it. It looks for one
// rectangle on each side that lies within the cut's length, joins the two if they match, and
// otherwise widens the first found by the kerf.
void t_rect_layout_editor::merge_free_rects_across_cut(const t_rect_cut& cut) {
    if (!layout) return;
    const bool along_x = cut_runs_along_x(cut);
    int32_t first = -1, second = -1, first_side = -1;
    for (int32_t j = 0; j < layout->free_rect_count() && second < 0; ++j) {
        const t_free_rect& r = layout->free_rects[static_cast<size_t>(j)];
        const int32_t side = piece_side_on_cut(cut, r.x1, r.y1, r.x2, r.y2);
        if (side < 0) continue;
        const bool within = along_x ? between_closed(r.x1, cut.x1, cut.x2) && between_closed(r.x2, cut.x1, cut.x2)
                                    : between_closed(r.y1, cut.y1, cut.y2) && between_closed(r.y2, cut.y1, cut.y2);
        if (!within) continue;
        if (first < 0) {
            first = j;
            first_side = side;
        } else if (side != first_side) {
            // Two rectangles on the same side would be joined over the space between them.
            second = j;
        }
    }
    // With no free rectangle along the cut, the list stays as it is and the strip goes to none.
    if (first < 0) return;
    t_free_rect& f = layout->free_rects[static_cast<size_t>(first)];
    if (second >= 0) {
        // Joined, the two make one rectangle only when they cover the same stretch of the cut;
        // otherwise the first takes the kerf strip alone.
        const t_free_rect& other = layout->free_rects[static_cast<size_t>(second)];
        const bool same = along_x ? other.x1 == f.x1 && other.x2 == f.x2 : other.y1 == f.y1 && other.y2 == f.y2;
        if (!same) second = -1;
    }
    if (second < 0) {
        // The side code tells which edge faces the cut. On side 0 a rectangle starting at y1 = 504
        // beside a 4 thick cut moves to y1 = 500; the opposite edge stays.
        switch (first_side) {
        case 0: f.y1 -= cut.thickness; break;
        case 2: f.y2 += cut.thickness; break;
        case 3: f.x1 -= cut.thickness; break;
        default: f.x2 += cut.thickness; break;
        }
        f = with_corners(f, f.x1, f.y1, f.x2, f.y2);
        return;
    }
    const t_free_rect s = layout->free_rects[static_cast<size_t>(second)];
    if (along_x) {
        // No kerf is added here, because the outer edges already enclose it: f from 504 to 900 and
        // s from 0 to 500 become 0 to 900.
        if (f.y1 > s.y1) f.y1 = s.y1;
        else f.y2 = s.y2;
    } else {
        if (f.x1 > s.x1) f.x1 = s.x1;
        else f.x2 = s.x2;
    }
    f = with_corners(f, f.x1, f.y1, f.x2, f.y2);
    // The removal comes last because f refers into the same vector and must not be used
    // afterwards.
    remove_free_rect_at(*layout, second);
}

// Sorts candidate cuts so that a cut comes after the candidates that end on it. If cut 1 ends on
// cut 0 and cut 2 on cut 1, candidates 0, 1, 2 come out as 2, 1, 0. The caller must have a layout
// and pass valid cut indices.
std::vector<int32_t> t_rect_layout_editor::removal_order(const std::vector<int32_t>& candidates) const {
    const size_t n = candidates.size();
    // waits[k][l]: candidate l ends on candidate k, so k goes after l.
    std::vector<std::vector<uint8_t>> waits(n, std::vector<uint8_t>(n, 0));
    for (size_t k = 0; k < n; ++k)
        for (size_t l = 0; l < n; ++l)
            if (k != l &&
                cut_ends_on_cut(layout->cuts[static_cast<size_t>(candidates[l])],
                                layout->cuts[static_cast<size_t>(candidates[k])]))
                waits[k][l] = 1;
    std::vector<uint8_t> taken(n, 0);
    std::vector<int32_t> order;
    for (;;) {
        size_t pick = n;
        // Each search restarts at the front, so among the cuts that are ready the earliest
        // candidate is picked.
        for (size_t k = 0; k < n && pick == n; ++k) {
            if (taken[k]) continue;
            bool free = true;
            for (size_t l = 0; l < n && free; ++l)
                if (!taken[l] && waits[k][l]) free = false;
            if (free) pick = k;
        }
        // Candidates caught in a cycle are never taken.
        if (pick == n) break;
        taken[pick] = 1;
        order.push_back(candidates[pick]);
    }
    return order;
}

// Erasing is left to the end so that the indices in the candidate lists and in cut_flags stay
// valid during the loop. The remaining cuts keep their order, and the flags are cleared because
// they refer to the old positions.
void t_rect_layout_editor::remove_flagged_cuts() {
    std::vector<t_rect_cut> kept;
    kept.reserve(layout->cuts.size());
    for (size_t j = 0; j < layout->cuts.size(); ++j)
        if (j >= cut_flags.size() || cut_flags[j] == 0) kept.push_back(layout->cuts[j]);
    layout->cuts = std::move(kept);
    cut_flags.clear();
}

void t_rect_layout_editor::remove_superfluous_cuts() {
    if (!layout || layout->cuts.empty()) return;
    std::vector<int32_t> candidates;
    for (int32_t j = 0; j < layout->cut_count(); ++j)
        if (cut_touches_no_piece(*layout, layout->cuts[static_cast<size_t>(j)])) candidates.push_back(j);
    if (candidates.empty()) return;
    cut_flags.assign(layout->cuts.size(), 0);
    for (const int32_t j : removal_order(candidates)) {
        const t_rect_cut cut = layout->cuts[static_cast<size_t>(j)];
        // Being a candidate is not enough: a cut outside the list, or one skipped earlier, may
        // still end on this one.
        if (!cut_is_removable(cut)) continue;
        cut_flags[static_cast<size_t>(j)] = 1;
        merge_free_rects_across_cut(cut);
    }
    remove_flagged_cuts();
}

void t_rect_layout_editor::delete_piece(int32_t i) {
    if (!layout) return;
    if (i >= 0 && i < layout->piece_count()) {
        const t_rect_piece piece = layout->pieces[static_cast<size_t>(i)];
        layout->used_area -= static_cast<double>(piece.width) * piece.height;
        std::vector<int32_t> candidates;
        for (int32_t j = 0; j < layout->cut_count(); ++j) {
            const t_rect_cut& c = layout->cuts[static_cast<size_t>(j)];
            // Collected while the piece is still in place: the cuts along its edges, and those
            // that already had no piece beside them.
            if (piece_side_on_cut(c, piece.x1, piece.y1, piece.x2, piece.y2) >= 0 ||
                cut_touches_no_piece(*layout, c))
                candidates.push_back(j);
        }
        const std::vector<int32_t> order = removal_order(candidates);
        // The piece's place becomes a free rectangle before any cut is removed, so the merging
        // below can join it with its neighbours.
        layout->free_rects.push_back(with_corners(t_free_rect{}, piece.x1, piece.y1, piece.x2, piece.y2));
        remove_piece_at(*layout, i);
        if (!candidates.empty()) {
            cut_flags.assign(layout->cuts.size(), 0);
            for (const int32_t j : order) {
                const t_rect_cut cut = layout->cuts[static_cast<size_t>(j)];
                if (!cut_is_removable(cut)) continue;
                cut_flags[static_cast<size_t>(j)] = 1;
                merge_free_rects_across_cut(cut);
            }
            remove_flagged_cuts();
            layout->largest_free_area = largest_area(*layout);
        }
    }
    // Reached for an index out of range too; only a missing layout skips it.
    finish();
}
