// Contour placement and waste rectangles of the strategy "Follow the contour of the pieces".
#include <algorithm>
#include <cmath>

#include "engines/rectangular/follow_contour.h"
#include "engines/rectangular/strategy_common.h"

namespace {

using std::size_t;

// Places rectangular pieces on a sheet one at a time against two step contours: one runs along the
// length with y values as levels, the other along the width with x values as levels.
// place_along_contour follows the candidate's order, while compact_edge_layout first moves the
// pieces of a finished edge-to-edge layout and then tries those left over. Both start from flat
// contours and call update_contours after a placement, because the search sees earlier pieces only
// through the contours. collect_waste_rects works afterwards on the candidate's pieces and turns
// the uncovered area into free rectangles.
struct t_run {
    bool usable = false;
    // Highest level met over the run; the piece has to rest there to clear all its segments.
    int32_t level = 0;
};

// Segments from j on until they hold the size and a kerf; the last segment of the contour is
// taken as well when the run holds the size within a kerf, and a run reaching the contour's end
// needs the size only.
t_run run_from(const t_contour& contour, size_t j, int64_t size, int64_t kerf) {
    int64_t sum = 0;
    int32_t level = 0;
    size_t k = j;
    // With size 100 and kerf 4, segments of 60 and 50 add up to 110, which reaches 104, so the run
    // ends there and rests on the higher of the two levels.
    while (k < contour.size() && sum < size + kerf) {
        sum += contour[k].length;
        level = std::max(level, contour[k].level);
        ++k;
    }
    // The loop leaves one segment over only when sum has reached size + kerf, so this applies when
    // sum is exactly that; the last segment's level then counts as well.
    if (kerf > 0 && k + 1 == contour.size() && size <= sum && sum <= size + kerf) {
        sum += contour[k].length;
        level = std::max(level, contour[k].level);
        ++k;
    }
    return {sum >= size + kerf || (k == contour.size() && sum >= size), level};
}

// One contour over a piece's range [low, high) at the height range [bottom, top).
void raise_contour(t_contour& contour, int32_t low, int32_t high, int32_t bottom, int32_t top, int32_t extent,
                   int32_t limit, int32_t kerf) {
    // The kerf behind the piece is covered too, but not past the sheet edge. A piece with low 200,
    // high 500, bottom 0 and top 300 and a kerf of 4, on a single segment of length 1000 at level
    // 0, leaves 0 to 200 at level 0, 200 to 504 at level 304 and 504 to 1000 at level 0.
    const int32_t a = std::min(extent, high + kerf);
    // The last segment that begins at or before low. This relies on the segments being ordered by
    // start.
    size_t start = 0;
    for (size_t k = 0; k < contour.size(); ++k)
        if (contour[k].start <= low) start = k;
    // Read before the loop below raises the segment, because the part split off in front of the
    // piece needs the old level.
    const int32_t start_level = contour[start].level;
    int32_t covered_max = 0;
    int32_t last_covered = -1;
    int32_t last_level = 0;
    const int32_t raised = std::min(limit, top + kerf);
    for (size_t k = 0; k < contour.size(); ++k) {
        t_contour_step& s = contour[k];
        if (!(s.start < a && s.start + s.length > low)) continue;
        covered_max = std::max(covered_max, s.level);
        last_covered = static_cast<int32_t>(k);
        last_level = s.level;
        // Segments are only lifted. One that is already higher keeps its level, so a piece placed
        // below an earlier one does not lower the contour.
        if (s.level < raised) s.level = raised;
    }
    if (last_covered < 0) return;
    // The part of the last covered segment beyond the kerf keeps its old level.
    const int32_t cut_at = high + kerf;
    // The tail is split off before the front: its insertion lands behind index start, which
    // therefore stays valid. The reference to the first segment is taken after that insertion,
    // since inserting can invalidate references.
    t_contour_step& last = contour[static_cast<size_t>(last_covered)];
    if (cut_at > last.start && cut_at < last.start + last.length) {
        const t_contour_step rest{cut_at, last.start + last.length - cut_at, last_level};
        last.length = cut_at - last.start;
        contour.insert(contour.begin() + last_covered + 1, rest);
    }
    t_contour_step& first = contour[start];
    // The part before low keeps its old level only when the piece starts at or above everything it
    // covers. Otherwise the whole first segment stays raised and the space in front of the piece
    // is no longer offered.
    if (low != first.start && bottom >= covered_max) {
        const t_contour_step before{first.start, low - first.start, start_level};
        first.length -= low - first.start;
        first.start = low;
        contour.insert(contour.begin() + static_cast<std::ptrdiff_t>(start), before);
    }
}

// Searches a corner for list entry p and records the piece, its orientation and the new contours.
// When no corner is found it returns false before changing the candidate, so the entry keeps its
// mark of -1.
bool place_one(t_contour_candidate& c, const std::vector<t_rect_input_piece>& list, int32_t p, int32_t kerf,
               std::vector<t_rect_piece>& pieces, t_contour& bottom, t_contour& left) {
    const t_rect_input_piece& e = list[static_cast<size_t>(p)];
    int orientation = 0;
    int32_t x = 0, y = 0;
    if (!find_contour_position(e, c.turned[static_cast<size_t>(p)], bottom, left, c.sheet_length, c.sheet_width,
                               kerf, orientation, x, y))
        return false;
    c.turned[static_cast<size_t>(p)] = static_cast<uint8_t>(orientation);
    c.placed[static_cast<size_t>(p)] = 0;
    const int32_t xs = orientation ? e.width : e.length;
    const int32_t ys = orientation ? e.length : e.width;
    t_rect_piece& piece = rect_strategy::slot(pieces, c.placed_count++);
    // Two quarter turns cancel out: a pre-rotated entry that is turned again gets (1 + 1) % 2 = 0.
    piece = {x, y, x + xs, y + ys, xs, ys, static_cast<uint8_t>((e.pre_rotated + orientation) % 2), e.index, e.id};
    c.extent_x = std::max(c.extent_x, piece.x2);
    c.extent_y = std::max(c.extent_y, piece.y2);
    c.used_area += static_cast<double>(xs) * ys;
    update_contours(bottom, left, piece, c.sheet_length, c.sheet_width, kerf);
    return true;
}

void reset_contours(const t_contour_candidate& c, t_contour& bottom, t_contour& left) {
    bottom.clear();
    left.clear();
    // An update inserts at most two segments into a contour, one behind the piece and one in
    // front, so this capacity is enough for the whole run without reallocation.
    bottom.reserve(5 * static_cast<size_t>(c.piece_count) + 1);
    left.reserve(5 * static_cast<size_t>(c.piece_count) + 1);
    bottom.push_back({0, c.sheet_length, 0});
    left.push_back({0, c.sheet_width, 0});
}

}  // namespace

// Looks for the lowest y and, at equal y, the smallest x, first over the bottom contour and then
// over the left one. Comparisons are strict, so on a full tie the earlier find stays: the
// preferred orientation before the other one, and the bottom contour before the left. Without a
// find, x and y hold the sheet's far corner and orientation is unchanged, so callers must check
// the result.
bool find_contour_position(const t_rect_input_piece& piece, uint8_t turned_first, const t_contour& bottom,
                           const t_contour& left, int32_t length, int32_t width, int32_t kerf, int& orientation,
                           int32_t& x, int32_t& y) {
    int orientations[2] = {turned_first ? 1 : 0, turned_first ? 0 : 1};
    // A square looks the same when turned, so a second try would repeat the first.
    const int tries = (piece.can_rotate != 0 && piece.length != piece.width) ? 2 : 1;
    int64_t best_x = length, best_y = width;
    bool found = false;
    for (int t = 0; t < tries; ++t) {
        const int o = orientations[t];
        const int64_t xs = o ? piece.width : piece.length;
        const int64_t ys = o ? piece.length : piece.width;
        for (size_t j = 0; j < bottom.size(); ++j) {
            // A run rests at least as high as its first segment, so a segment at best_y or above
            // cannot give a lower place. The tie on x below is thus reached by runs that climb to
            // best_y from a lower segment.
            if (bottom[j].level >= best_y) continue;
            const t_run run = run_from(bottom, j, xs, kerf);
            if (!run.usable || run.level + ys > width || bottom[j].start + xs > length) continue;
            if (run.level < best_y || (run.level == best_y && bottom[j].start < best_x)) {
                best_x = bottom[j].start;
                best_y = run.level;
                orientation = o;
                found = true;
            }
        }
    }
    for (int t = 0; t < tries; ++t) {
        const int o = orientations[t];
        const int64_t xs = o ? piece.width : piece.length;
        const int64_t ys = o ? piece.length : piece.width;
        for (size_t k = 0; k < left.size(); ++k) {
            const t_run run = run_from(left, k, ys, kerf);
            if (!run.usable || run.level + xs > length || left[k].start + ys > width) continue;
            // On the left contour a segment's start is the y of the corner and the run's level is
            // its x, the reverse of the pass above.
            if (left[k].start < best_y || (left[k].start == best_y && run.level < best_x)) {
                best_x = run.level;
                best_y = left[k].start;
                orientation = o;
                found = true;
            }
        }
    }
    x = static_cast<int32_t>(best_x);
    y = static_cast<int32_t>(best_y);
    return found;
}

// Restores a short contour after an update: levels lie within 0 and limit, and neighbours at one
// level become one segment. Segments of 0 to 200 and 200 to 500, both at level 0, end as one of
// length 500.
void normalize_contour(t_contour& contour, int32_t extent, int32_t limit) {
    for (t_contour_step& s : contour) {
        if (s.level < 0 || s.length <= 0) {
            s.length = 0;
            s.level = 0;
        }
        if (s.level > limit) s.level = limit;
    }
    for (size_t i = 0; i < contour.size(); ++i) {
        // A loop rather than a single test, because after an erase the next segment moves to i + 1
        // and may have to be merged too.
        while (i + 1 < contour.size() &&
               (contour[i + 1].level == contour[i].level || contour[i + 1].length <= 0)) {
            contour[i].length = std::min(contour[i].length + contour[i + 1].length, extent - contour[i].start);
            contour.erase(contour.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
}

// The same piece is entered twice with the axes exchanged. Both calls are needed, as a piece found
// through one contour also blocks space on the other.
void update_contours(t_contour& bottom, t_contour& left, const t_rect_piece& piece, int32_t length, int32_t width,
                     int32_t kerf) {
    raise_contour(bottom, piece.x1, piece.x2, piece.y1, piece.y2, length, width, kerf);
    raise_contour(left, piece.y1, piece.y2, piece.x1, piece.x2, width, length, kerf);
    normalize_contour(bottom, length, width);
    normalize_contour(left, width, length);
}

void place_along_contour(t_contour_candidate& c, const std::vector<t_rect_input_piece>& list, int32_t kerf,
                         std::vector<t_rect_piece>& pieces) {
    t_contour bottom, left;
    reset_contours(c, bottom, left);
    c.placed_count = 0;
    c.used_area = 0.0;
    c.extent_x = c.extent_y = 0;
    std::fill(c.placed.begin(), c.placed.end(), static_cast<int8_t>(-1));
    // The result is not checked: a piece without a corner stays at -1 and the following, perhaps
    // smaller, pieces are still tried.
    for (int32_t i = 0; i < c.piece_count; ++i) place_one(c, list, c.order[static_cast<size_t>(i)], kerf, pieces, bottom, left);
    c.bottom_segments = static_cast<int32_t>(bottom.size());
    c.left_segments = static_cast<int32_t>(left.size());
    c.largest_free_area = c.second_free_area = c.third_free_area = 0.0;
}

// Tests piece a at a new corner against the pieces after it, which still lie at their old places.
// Earlier ones are left out because the contours already hold them.
bool clear_of_later_pieces(const std::vector<t_rect_piece>& placed, int32_t count, int32_t a, int32_t x, int32_t y,
                           int32_t kerf) {
    const t_rect_piece& moved = placed[static_cast<size_t>(a)];
    const double w = moved.width, h = moved.height;
    for (int32_t i = a + 1; i < count; ++i) {
        const t_rect_piece& o = placed[static_cast<size_t>(i)];
        const double dx = std::fabs(x + w / 2.0 - (o.x1 + o.x2) / 2.0);
        // Smallest centre distance at which the two are a kerf apart. Widths of 100 and 60 with a
        // kerf of 4 give 84; a distance of 84 is clear, while 83.5 is too near. A conflict needs
        // both axes to be too near.
        const double mx = o.width / 2.0 + w / 2.0 + kerf;
        if (!(dx < mx && std::fabs(dx - mx) > 0.01)) continue;
        const double dy = std::fabs(y + h / 2.0 - (o.y1 + o.y2) / 2.0);
        const double my = o.height / 2.0 + h / 2.0 + kerf;
        if (dy < my && std::fabs(dy - my) > 0.01) return false;
    }
    return true;
}

namespace {

// The corner for a piece of an edge-to-edge layout as it lies (never further right than it was).
bool position_for_placed(const std::vector<t_rect_piece>& placed, int32_t count, int32_t a, const t_contour& bottom,
                         const t_contour& left, int32_t length, int32_t width, int32_t right_limit, int32_t kerf,
                         int32_t& x, int32_t& y) {
    const t_rect_piece& piece = placed[static_cast<size_t>(a)];
    const int64_t w = piece.width, h = piece.height;
    int64_t best_x = length, best_y = width;
    bool found = false;
    for (size_t j = 0; j < bottom.size(); ++j) {
        // No part of the piece may end up to the right of right_limit, which the caller sets to
        // its old right edge.
        if (bottom[j].start + w > right_limit || bottom[j].level >= best_y) continue;
        const t_run run = run_from(bottom, j, w, kerf);
        if (!run.usable || run.level + h > width || bottom[j].start + w > length) continue;
        if (!clear_of_later_pieces(placed, count, a, bottom[j].start, run.level, kerf)) continue;
        best_x = bottom[j].start;
        best_y = run.level;
        found = true;
        // The first workable segment ends this pass, so it yields the leftmost place and not the
        // lowest. The left contour can still replace it with a lower one.
        break;
    }
    for (size_t k = 0; k < left.size(); ++k) {
        if (left[k].level + w > right_limit) continue;
        const t_run run = run_from(left, k, h, kerf);
        if (!run.usable || run.level + w > length || left[k].start + h > width) continue;
        if (!clear_of_later_pieces(placed, count, a, run.level, left[k].start, kerf)) continue;
        if (left[k].start < best_y || (left[k].start == best_y && run.level < best_x)) {
            best_x = run.level;
            best_y = left[k].start;
            found = true;
        }
    }
    x = static_cast<int32_t>(best_x);
    y = static_cast<int32_t>(best_y);
    return found;
}

}  // namespace

// Moves the pieces in their placing order and keeps their orientation. The array placed must hold
// the old positions throughout, because clear_of_later_pieces compares with pieces that have not
// been moved yet.
void compact_edge_layout(t_contour_candidate& c, const t_edge_candidate& edge, const std::vector<t_rect_piece>& placed,
                         const std::vector<t_rect_input_piece>& list, const std::vector<int32_t>& list_position,
                         int32_t kerf, std::vector<t_rect_piece>& pieces) {
    t_contour bottom, left;
    reset_contours(c, bottom, left);
    c.order = edge.order;
    c.turned = edge.turned;
    c.placed = edge.placed;
    c.placed_count = 0;
    c.used_area = 0.0;
    c.extent_x = c.extent_y = 0;
    for (int32_t a = 0; a < edge.placed_count; ++a) {
        const t_rect_piece& original = placed[static_cast<size_t>(a)];
        int32_t x = 0, y = 0;
        if (position_for_placed(placed, edge.placed_count, a, bottom, left, c.sheet_length, c.sheet_width, original.x2,
                                kerf, x, y)) {
            t_rect_piece& piece = rect_strategy::slot(pieces, c.placed_count++);
            piece = original;
            piece.x1 = x;
            piece.y1 = y;
            piece.x2 = x + original.width;
            piece.y2 = y + original.height;
            c.extent_x = std::max(c.extent_x, piece.x2);
            c.extent_y = std::max(c.extent_y, piece.y2);
            c.used_area += static_cast<double>(piece.width) * piece.height;
            update_contours(bottom, left, piece, c.sheet_length, c.sheet_width, kerf);
        } else {
            // A piece that finds no new corner is marked as unplaced again, so the loop below can
            // try it in both orientations if it may turn. A negative position has no entry to
            // mark.
            const int32_t position = list_position[static_cast<size_t>(original.index)];
            if (position >= 0) c.placed[static_cast<size_t>(position)] = -1;
        }
    }
    // Tries the entries the edge layout left out together with those dropped above, now against
    // contours that hold the moved pieces.
    if (c.placed_count < c.piece_count)
        for (int32_t i = 0; i < c.piece_count; ++i) {
            const int32_t p = c.order[static_cast<size_t>(i)];
            if (c.placed[static_cast<size_t>(p)] == -1) place_one(c, list, p, kerf, pieces, bottom, left);
        }
    c.bottom_segments = static_cast<int32_t>(bottom.size());
    c.left_segments = static_cast<int32_t>(left.size());
    c.largest_free_area = c.second_free_area = c.third_free_area = 0.0;
}

// Lays a grid through the sheet edges and the piece edges widened by the kerf, keeps the uncovered
// cells and joins them. On a sheet of 1000 by 500 with one piece from 0,0 to 300,200 and a kerf of
// 4, the lines are 0, 304, 1000 and 0, 204, 500, and three of the four cells are waste.
void collect_waste_rects(t_contour_candidate& c, int32_t kerf) {
    const int32_t length = c.sheet_length, width = c.sheet_width;
    std::vector<int32_t> xs{0, length}, ys{0, width};
    for (int32_t i = 0; i < c.placed_count; ++i) {
        const t_rect_piece& p = c.pieces[static_cast<size_t>(i)];
        if (p.x1 - kerf >= 0) xs.push_back(p.x1 - kerf);
        if (p.x2 + kerf <= length) xs.push_back(p.x2 + kerf);
        if (p.y1 - kerf >= 0) ys.push_back(p.y1 - kerf);
        if (p.y2 + kerf <= width) ys.push_back(p.y2 + kerf);
    }
    for (std::vector<int32_t>* lines : {&xs, &ys}) {
        std::sort(lines->begin(), lines->end());
        lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
    }
    // Strictly inside a piece widened by the kerf. The cell centre is taken exactly: an integer
    // centre of a cell one unit wide lies on a piece's edge and would count a covered cell as waste.
    auto inside = [&](double px, double py) {
        for (int32_t i = 0; i < c.placed_count; ++i) {
            const t_rect_piece& p = c.pieces[static_cast<size_t>(i)];
            if (px > p.x1 - kerf && px < p.x2 + kerf && py > p.y1 - kerf && py < p.y2 + kerf) return true;
        }
        return false;
    };
    std::vector<t_free_rect> rects;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const int32_t l = xs[i], r = xs[i + 1], b = ys[j], t = ys[j + 1];
            if (inside((double(l) + r) / 2.0, (double(b) + t) / 2.0) || inside(l, b) || inside(r, b) || inside(l, t) ||
                inside(r, t))
                continue;
            // The inner loop climbs one column, so the cell directly below, if it was free, is the
            // last rectangle stored. In the example the two right-hand cells become one of 304 to
            // 1000 by 0 to 500.
            if (!rects.empty() && rects.back().x1 == l && rects.back().x2 == r && rects.back().y2 == b) {
                rects.back().y2 = t;
                rects.back().height = t - rects.back().y1;
                continue;
            }
            t_free_rect cell;
            cell.x1 = l;
            cell.x2 = r;
            cell.y1 = b;
            cell.y2 = t;
            cell.width = r - l;
            cell.height = t - b;
            rects.push_back(cell);
        }
    // Sideways joins of equal rows.
    std::vector<uint8_t> gone(rects.size(), 0);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (gone[i]) continue;
        // Repeats after a join, since the new right edge may meet a rectangle that was passed over
        // before.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (gone[j] || rects[j].x1 != rects[i].x2 || rects[j].y1 != rects[i].y1 || rects[j].y2 != rects[i].y2)
                    continue;
                rects[i].x2 = rects[j].x2;
                rects[i].width = rects[i].x2 - rects[i].x1;
                gone[j] = 1;
                grew = true;
            }
        }
    }
    std::vector<t_free_rect> joined;
    for (size_t i = 0; i < rects.size(); ++i)
        if (!gone[i]) joined.push_back(rects[i]);
    // A kerf between side-by-side wastes: the one starting higher gives it up.
    for (size_t a = 0; a < joined.size(); ++a)
        for (size_t b = 0; b < joined.size(); ++b) {
            t_free_rect& J = joined[a];
            t_free_rect& N = joined[b];
            if (a == b || N.x1 != J.x2) continue;
            // Twice the distance of the centres against the sum of the heights: smaller means that
            // the two share a stretch of their common edge and do not just meet at a corner.
            const double centre_gap = std::fabs((J.y1 + J.y2) - double(N.y1 + N.y2));
            if (!(centre_gap < double(J.height) + N.height)) continue;
            // In the example the waste above the piece starts at 204 and its neighbour at 0, so
            // the upper one is cut back from 304 to 300. At equal starts the shorter one gives
            // way, and if the heights are equal too, the right one does.
            if (N.y1 < J.y1 || (N.y1 == J.y1 && J.y2 < N.y2)) {
                J.x2 -= kerf;
                J.width -= kerf;
                if (J.width < 0) {
                    J.width = 0;
                    J.x2 = J.x1;
                }
            } else {
                N.x1 += kerf;
                N.width -= kerf;
                if (N.width < 0) {
                    N.width = 0;
                    N.x1 = N.x2;
                }
            }
        }
    c.free_rect_count = 0;
    for (const t_free_rect& r : joined) {
        // Giving up the kerf can leave a width of 0; such strips are dropped before the areas are
        // measured.
        if (r.width < 1 || r.height < 1) continue;
        rect_strategy::slot(c.free_rects, c.free_rect_count++) = r;
    }
    rect_strategy::measure_areas(c.free_rects, c.free_rect_count, c.free_area, c.largest_free_area, c.second_free_area,
                                 c.third_free_area);
}
