/*
 * Keeps the totals of a set of sheet layouts and decides which of two such sets is better. The
 * slot counts have to be set before a reset, which sizes the piece and sheet tables from them.
 * Once the layouts are filled in, summarize derives the totals from them, and is_better_than
 * compares those stored totals without looking at the layouts again. A winner is then copied over
 * the former best with assign.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engines/rectangular/rectangular_optimizer.h"

void t_rect_solution::reset() {
    layouts.clear();
    // -1 marks a piece without a sheet, and below a sheet without a layout. The tables are indexed
    // by input position, and negative slot counts give empty tables.
    piece_sheet.assign(static_cast<size_t>(std::max(piece_slots, 0)), -1);
    sheet_layout.assign(static_cast<size_t>(std::max(sheet_slots, 0)), -1);
    free_area = max_largest_free_area = 0.0;
    free_rect_total = placed_count = cut_total = 0;
    used_area = utilisation = sheet_area = waste_area = 0.0;
    last_extent_x = last_extent_y = last_length = last_width = 0;
}

void t_rect_solution::clear() {
    piece_slots = sheet_slots = 0;
    reset();
    // The reset leaves the tables empty; assigning fresh ones is meant to let go of their storage
    // as well.
    piece_sheet = {};
    sheet_layout = {};
}

void t_rect_solution::assign(const t_rect_solution& other) {
    if (this == &other) return;
    // Element-wise copies into the existing storage: a new best solution reuses the arrays
    // of the previous one.
    layouts.resize(other.layouts.size());
    for (size_t i = 0; i < other.layouts.size(); ++i) layouts[i] = other.layouts[i];
    free_area = other.free_area;
    max_largest_free_area = other.max_largest_free_area;
    free_rect_total = other.free_rect_total;
    placed_count = other.placed_count;
    cut_total = other.cut_total;
    piece_sheet = other.piece_sheet;
    sheet_layout = other.sheet_layout;
    sheet_slots = other.sheet_slots;
    piece_slots = other.piece_slots;
    used_area = other.used_area;
    utilisation = other.utilisation;
    sheet_area = other.sheet_area;
    waste_area = other.waste_area;
    last_extent_x = other.last_extent_x;
    last_extent_y = other.last_extent_y;
    last_length = other.last_length;
    last_width = other.last_width;
}

void t_rect_solution::summarize(int32_t min_useful_size) {
    free_area = max_largest_free_area = 0.0;
    free_rect_total = placed_count = cut_total = 0;
    used_area = utilisation = sheet_area = waste_area = 0.0;
    for (t_rect_layout& layout : layouts) {
        const double area = static_cast<double>(layout.sheet_length) * layout.sheet_width;
        free_rect_total += layout.free_rect_count();
        placed_count += layout.piece_count();
        cut_total += layout.cut_count();
        used_area += layout.used_area;
        // Sheet area less piece area, so it includes the kerf. The layout's own waste_area is
        // overwritten below with the sum of its free rectangles, and free_area adds up those sums.
        waste_area += area - layout.used_area;
        sheet_area += area;
        max_largest_free_area = std::max(max_largest_free_area, layout.largest_free_area);
        layout.unusable_area = layout.waste_area = 0.0;
        for (const t_free_rect& r : layout.free_rects) {
            const double a = static_cast<double>(r.width) * r.height;
            // One short side is enough: with a minimum of 50, a 2000 by 30 strip counts in full as
            // 60000 unusable.
            if (r.width < min_useful_size || r.height < min_useful_size) layout.unusable_area += a;
            layout.waste_area += a;
        }
        free_area += layout.waste_area;
        layout.kerf_area = layout.cut_length = 0.0;
        for (const t_rect_cut& c : layout.cuts) {
            // A straight cut differs along one axis only, so the sum is its length. The conversion
            // to double comes before the subtraction and keeps it clear of integer overflow.
            const double length = std::abs(static_cast<double>(c.x2) - c.x1) +
                                  std::abs(static_cast<double>(c.y2) - c.y1);
            layout.cut_length += length;
            layout.kerf_area += length * c.thickness;
        }
    }
    utilisation = sheet_area > 0.0 ? used_area / sheet_area * 100.0 : 0.0;
    if (!layouts.empty()) {
        const t_rect_layout& last = layouts.back();
        last_extent_x = last.extent_x;
        last_extent_y = last.extent_y;
        last_length = last.sheet_length;
        last_width = last.sheet_width;
    }
}

// Criteria are tried in order of weight, and a later one counts only when the earlier ones tie. A
// full tie returns false, so the solution already held stays.
bool t_rect_solution::is_better_than(const t_rect_solution& other, bool edge_to_edge,
                                     bool follow_contour, int waste_type,
                                     int first_direction) const {
    if (placed_count == 0) return false;
    if (other.placed_count == 0) return true;
    if (used_area > other.used_area + 1e-4) return true;
    if (used_area < other.used_area - 1e-4) return false;
    // The two margins differ: against a waste of 100, 99.995 wins at once, while 100.005 is still
    // within the tie and goes on to the next criteria.
    if (waste_area < other.waste_area - 0.001) return true;
    if (waste_area > other.waste_area + 0.01) return false;
    if (waste_type == 1) {
        if (edge_to_edge || follow_contour) {
            if (last_length > last_width) {
                if (last_extent_x != other.last_extent_x) return last_extent_x < other.last_extent_x;
            } else if (last_length < last_width) {
                if (last_extent_y != other.last_extent_y) return last_extent_y < other.last_extent_y;
            } else {
                // On a square sheet the shorter extent decides for good, even on a tie; the other
                // branches go on to the free areas when the extents are equal.
                return std::min(last_extent_x, last_extent_y) <
                       std::min(other.last_extent_x, other.last_extent_y);
            }
        } else {
            const int32_t mine = first_direction == 0 ? last_extent_y : last_extent_x;
            const int32_t theirs = first_direction == 0 ? other.last_extent_y : other.last_extent_x;
            if (mine != theirs) return mine < theirs;
        }
    }
    if (max_largest_free_area > other.max_largest_free_area + 0.01) return true;
    if (max_largest_free_area < other.max_largest_free_area - 0.01) return false;
    return free_rect_total < other.free_rect_total;
}

