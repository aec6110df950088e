/*
 * Serves the strategies before, during and after their search. Pieces are addressed in two steps:
 * order maps a position to a piece index, and list and turned are indexed by that piece. Laying a
 * block flips flags in turned, which the run counts and the initial orders read, so runs counted
 * earlier can be stale afterwards. Trims are moved before a search and restored after it, and the
 * clean-ups then shrink the layout's counts without resizing its arrays.
 */
#include "engines/rectangular/strategy_common.h"

#include <cmath>

#include "engines/rectangular/piece_orders.h"

namespace rect_strategy {

// The positions first to first + columns * rows - 1 must exist in order and hold equal pieces,
// since only the first one is measured.
t_block_size take_block(const std::vector<t_rect_input_piece>& list, const std::vector<int32_t>& order,
                        std::vector<uint8_t>& turned, int32_t first, int32_t columns, int32_t rows,
                        bool turn, int32_t kerf) {
    if (turn)
        for (int32_t t = 0; t < columns * rows; ++t) {
            // Toggling is relative to the current flag, so a second call with turn set undoes the
            // first. It must come before the sizes are read below.
            uint8_t& flag = turned[static_cast<size_t>(order[static_cast<size_t>(first + t)])];
            flag = flag ? 0 : 1;
        }
    const int32_t p = order[static_cast<size_t>(first)];
    const t_rect_input_piece& e = list[static_cast<size_t>(p)];
    const bool turned_now = turned[static_cast<size_t>(p)] != 0;
    t_block_size size;
    size.piece_x = turned_now ? e.width : e.length;
    size.piece_y = turned_now ? e.length : e.width;
    // Three columns of 100 with a kerf of 4 give 3 * 100 + 2 * 4 = 308.
    size.block_x = columns * size.piece_x + (columns - 1) * kerf;
    size.block_y = rows * size.piece_y + (rows - 1) * kerf;
    return size;
}

// Fills both arrays from the back, so each position extends the run of its right neighbour: sizes
// A, A, B give same = 2, 1, 1. Both arrays must already hold n entries.
void count_piece_runs(const std::vector<t_rect_input_piece>& list, const std::vector<int32_t>& order,
                      const std::vector<uint8_t>& turned, std::vector<int32_t>& same,
                      std::vector<int32_t>& turnable, int32_t n) {
    if (n <= 0) return;
    auto size_x = [&](int32_t q) {
        const t_rect_input_piece& e = list[static_cast<std::size_t>(q)];
        return turned[static_cast<std::size_t>(q)] ? e.width : e.length;
    };
    auto size_y = [&](int32_t q) {
        const t_rect_input_piece& e = list[static_cast<std::size_t>(q)];
        return turned[static_cast<std::size_t>(q)] ? e.length : e.width;
    };
    same[static_cast<std::size_t>(n - 1)] = 1;
    turnable[static_cast<std::size_t>(n - 1)] = 1;
    for (int32_t j = n - 2; j >= 0; --j) {
        const auto k = static_cast<std::size_t>(j);
        const int32_t p = order[k];
        const int32_t q = order[k + 1];
        same[k] = (size_x(p) == size_x(q) && size_y(p) == size_y(q)) ? same[k + 1] + 1 : 1;
        const t_rect_input_piece& a = list[static_cast<std::size_t>(p)];
        const t_rect_input_piece& b = list[static_cast<std::size_t>(q)];
        const bool either_way = (a.length == b.length && a.width == b.width) || (a.length == b.width && a.width == b.length);
        // Ignores the turned flags, unlike same. A piece that may not rotate still gets 1, so a
        // run is never 0.
        turnable[k] = (a.can_rotate != 0 && b.can_rotate != 0 && either_way) ? turnable[k + 1] + 1 : 1;
    }
}

void apply_initial_order(int mode, const std::vector<t_rect_input_piece>& list, std::vector<int32_t>& order,
                         const std::vector<uint8_t>& turned, int32_t n) {
    // Modes 0, 3 and 4 pass the first and last position, modes 1 and 2 the count.
    switch (mode) {
        case 0: order_by_fits_and_area(list.data(), order.data(), turned.data(), 0, n - 1); break;
        case 1: order_by_group_size(list.data(), order.data(), turned.data(), n); break;
        case 2: order_by_group_area(list.data(), order.data(), turned.data(), n); break;
        case 3: order_by_fits_and_long_side(list.data(), order.data(), turned.data(), 0, n - 1); break;
        case 4: order_by_fits_and_short_side(list.data(), order.data(), turned.data(), 0, n - 1); break;
        default: break;
    }
}

t_moved_trims move_lone_trims(t_rect_input_sheet& sheet) {
    t_moved_trims moved;
    // Copied before any trim changes, because restore_trims puts this copy back whole.
    moved.kept = sheet;
    moved.bottom = sheet.trim_bottom > 0 && sheet.trim_top == 0;
    moved.left = sheet.trim_left > 0 && sheet.trim_right == 0;
    if (moved.bottom) {
        sheet.trim_top = sheet.trim_bottom;
        sheet.trim_bottom = 0;
    }
    if (moved.left) {
        sheet.trim_right = sheet.trim_left;
        sheet.trim_left = 0;
    }
    return moved;
}

void restore_trims(t_sheet_layout& work, t_rect_input_sheet& sheet, const t_moved_trims& moved) {
    // The move changes only trims, so width and length here are still those the search used.
    if (moved.bottom) work.mirror_y(sheet.width);
    if (moved.left) work.mirror_x(sheet.length);
    sheet = moved.kept;
}

void measure_areas(const std::vector<t_free_rect>& rects, int32_t count, double& total, double& first,
                   double& second, double& third) {
    total = first = second = third = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        const t_free_rect& r = rects[static_cast<std::size_t>(k)];
        if (r.width < 1 || r.height < 1) continue;
        // Widened before multiplying, so large sides cannot overflow int32_t.
        const double area = static_cast<double>(r.width) * r.height;
        total += area;
        // Areas 50, 80, 80 end as 80, 80, 50: the repeat moves first into second and second into
        // third. As areas here are at least 1, the initial 0 is never matched.
        if (std::fabs(area - first) <= 0.01) {
            third = second;
            second = first;
        } else if (area > first) {
            third = second;
            second = first;
            first = area;
        } else if (std::fabs(area - second) <= 0.01) {
            third = second;
        } else if (area > second) {
            third = second;
            second = area;
        } else if (area > third + 0.01) {
            third = area;
        }
    }
}

void keep_free_rects_from(t_sheet_layout& work, int32_t smallest) {
    int32_t kept = 0;
    for (int32_t k = 0; k < work.free_rect_count; ++k) {
        const t_free_rect& r = work.free_rects[static_cast<std::size_t>(k)];
        if (r.width < smallest || r.height < smallest) continue;
        // Compacts in place; kept never passes k, so no unread rectangle is overwritten.
        work.free_rects[static_cast<std::size_t>(kept++)] = r;
    }
    work.free_rect_count = kept;
}

void remove_contained_cuts(t_sheet_layout& work) {
    int32_t kept = 0;
    for (int32_t k = 0; k < work.cut_count; ++k) {
        const t_rect_cut& c = work.cuts[static_cast<std::size_t>(k)];
        bool redundant = false;
        for (int32_t m = 0; m < work.cut_count && !redundant; ++m) {
            if (m == k) continue;
            const t_rect_cut& o = work.cuts[static_cast<std::size_t>(m)];
            if (o.x1 == c.x1 && o.y1 == c.y1 && o.x2 == c.x2 && o.y2 == c.y2) {
                // Only the later twin goes; without the index test identical cuts would remove
                // each other.
                redundant = m < k;
                continue;
            }
            if (cut_runs_along_x(c) && cut_runs_along_x(o))
                redundant = o.y1 == c.y1 && o.x1 <= c.x1 && o.x2 >= c.x2;
            else if (!cut_runs_along_x(c) && !cut_runs_along_x(o))
                redundant = o.x1 == c.x1 && o.y1 <= c.y1 && o.y2 >= c.y2;
        }
        // Later passes also compare against slots already compacted. That loses nothing: a dropped
        // cut lies within another, which covers whatever the dropped one covered.
        if (!redundant) work.cuts[static_cast<std::size_t>(kept++)] = c;
    }
    work.cut_count = kept;
}

}  // namespace rect_strategy
