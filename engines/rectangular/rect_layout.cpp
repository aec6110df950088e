#include "engines/rectangular/rect_layout.h"

#include <algorithm>

void t_rect_layout::clear() {
    used_area = 0.0;
    utilisation = 0.0;
    largest_free_area = second_free_area = third_free_area = 0.0;
    cut_order.clear();
    cuts.clear();
    free_rects.clear();
    pieces.clear();
    reserved_count = 0;
}

namespace {

// Along one axis: the piece leaves room for a cut and the minimal break (or the far trim), or
// fills the span up to the far trim line within one kerf. Measuring the second branch to the
// trim line keeps a piece from running into a far trim; without trims it is unchanged.
bool fits_along(int64_t size, int64_t span, int64_t near_trim, int64_t far_trim, int64_t kerf,
                int64_t min_break) {
    if (size <= span - near_trim - std::max(far_trim, kerf + min_break)) return true;
    const int64_t usable = span - near_trim - far_trim;
    return size <= usable && size + kerf >= usable;
}

}  // namespace

bool piece_fits_in_free_rect(int32_t length, int32_t width, const t_free_rect& rect,
                             int orientation, const t_rect_input_sheet& sheet,
                             const t_guillotine_parameters& parameters) {
    // A piece without extent (bands thicker than the part) fits nowhere: it would make the
    // area capacities negative.
    if (length <= 0 || width <= 0) return false;
    const int32_t along_x = orientation == 0 ? length : width;
    const int32_t along_y = orientation == 0 ? width : length;
    if (along_x > rect.width || along_y > rect.height) return false;
    const int32_t left = rect.x1 == 0 ? sheet.trim_left : 0;
    const int32_t right = rect.x2 == sheet.length ? sheet.trim_right : 0;
    const int32_t bottom = rect.y1 == 0 ? sheet.trim_bottom : 0;
    const int32_t top = rect.y2 == sheet.width ? sheet.trim_top : 0;
    return fits_along(along_x, rect.width, left, right, parameters.kerf,
                      parameters.min_break_length) &&
           fits_along(along_y, rect.height, bottom, top, parameters.kerf,
                      parameters.min_break_width);
}

void t_divisor_table::grow(int32_t n) {
    const int32_t old = count();
    if (n <= old) return;
    entries.resize(static_cast<size_t>(n) + 1);
    for (int32_t i = old + 1; i <= n; ++i) {
        // Divisors up to sqrt(i) give the pairs in ascending order, their cofactors the rest
        // in descending order; the list is the same as a scan of every j.
        auto& pairs = entries[static_cast<size_t>(i)];
        int32_t small = 0;
        for (int32_t j = 1; static_cast<int64_t>(j) * j <= i; ++j) {
            if (i % j != 0) continue;
            pairs.emplace_back(j, i / j);
            ++small;
        }
        for (int32_t k = small - 1; k >= 0; --k) {
            const auto [j, q] = pairs[static_cast<size_t>(k)];
            if (j != q) pairs.emplace_back(q, j);
        }
    }
}
