#include "engines/rectangular/rect_layout_editor.h"

#include <cstdlib>

namespace {

bool between_closed(int32_t v, int32_t a, int32_t b) { return a <= v && v <= b; }
bool between_open(int32_t v, int32_t a, int32_t b) { return a < v && v < b; }

void normalise_corners(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    // Only a rectangle reversed on both axes is a swapped pair of corners; one reversed on a
    // single axis is kept as given.
    if (x2 < x1 && y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
}

double largest_area(const t_rect_layout& layout) {
    double largest = 0.0;
    for (const t_free_rect& r : layout.free_rects)
        largest = std::max(largest, static_cast<double>(r.width) * r.height);
    return largest;
}

template <class T>
bool contains_point(const T& r, int32_t x, int32_t y) {
    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

}  // namespace

// ---- plain functions on the layout ----

int32_t piece_side_on_cut(const t_rect_cut& cut, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (cut_runs_along_x(cut)) {
        if (!int_ranges_overlap(cut.x1, cut.x2, x1, x2)) return -1;
        if (cut.y1 + cut.thickness == y1) return 0;
        if (y2 == cut.y1) return 2;
        return -1;
    }
    if (!int_ranges_overlap(cut.y1, cut.y2, y1, y2)) return -1;
    if (cut.x1 + cut.thickness == x1) return 3;
    if (x2 == cut.x1) return 1;
    return -1;
}

bool cut_touches_no_piece(const t_rect_layout& layout, const t_rect_cut& cut) {
    for (const t_rect_piece& p : layout.pieces)
        if (piece_side_on_cut(cut, p.x1, p.y1, p.x2, p.y2) >= 0) return false;
    return true;
}

void remove_piece_at(t_rect_layout& layout, int32_t index) {
    if (index < 0 || index >= layout.piece_count()) return;
    layout.pieces.erase(layout.pieces.begin() + index);
    for (size_t j = static_cast<size_t>(index); j < layout.pieces.size(); ++j) --layout.pieces[j].index;
}

void remove_free_rect_at(t_rect_layout& layout, int32_t index) {
    if (index < 0 || index >= layout.free_rect_count()) return;
    layout.free_rects.erase(layout.free_rects.begin() + index);
}

// ---- construction and setters ----

t_rect_layout_editor::t_rect_layout_editor() { parameters.stages = 2; }

void t_rect_layout_editor::set_mode(int32_t value) {
    if (value == k_mode_free || value == k_mode_none || value == k_mode_staged) mode = value;
}

void t_rect_layout_editor::set_sheet(int32_t length, int32_t width, int32_t trim_bottom, int32_t trim_left,
                                     int32_t trim_top, int32_t trim_right) {
    sheet.length = length;
    sheet.width = width;
    sheet.trim_bottom = trim_bottom;
    sheet.trim_left = trim_left;
    sheet.trim_top = trim_top;
    sheet.trim_right = trim_right;
}

void t_rect_layout_editor::set_kerf(int32_t value) { parameters.kerf = std::max(value, 0); }
void t_rect_layout_editor::set_min_break_width(int32_t value) { parameters.min_break_width = std::max(value, 0); }
void t_rect_layout_editor::set_size_tolerance(int32_t value) { parameters.size_tolerance = std::max(value, 0); }
void t_rect_layout_editor::set_max_cut_length(int32_t value) { parameters.max_cut_length = value > 0 ? value : 0; }
void t_rect_layout_editor::set_min_useful_size(int32_t value) { parameters.min_useful_size = value; }
void t_rect_layout_editor::set_first_direction(uint8_t value) {
    parameters.first_direction = std::min<uint8_t>(value, 2);
}
void t_rect_layout_editor::set_stages(int32_t value) { parameters.stages = value >= 1 ? value : 2; }
void t_rect_layout_editor::set_same_size_only(uint8_t value) { parameters.same_size_only = value; }
void t_rect_layout_editor::set_single_piece_strips(uint8_t value) { parameters.single_piece_strips = value; }

namespace {

std::unique_ptr<t_rect_layout>& ensure_layout(std::unique_ptr<t_rect_layout>& layout) {
    if (!layout) {
        layout = std::make_unique<t_rect_layout>();
        layout->sheet_index = 0;
    }
    return layout;
}

}  // namespace

void t_rect_layout_editor::set_piece_count(int32_t n) {
    ensure_layout(layout);
    layout->pieces.assign(static_cast<size_t>(std::max(n, 0)), t_rect_piece{});
    layout->used_area = 0.0;
    layout->utilisation = 0.0;
}

void t_rect_layout_editor::set_free_rect_count(int32_t n) {
    ensure_layout(layout);
    layout->free_rects.assign(static_cast<size_t>(std::max(n, 0)), t_free_rect{});
    layout->largest_free_area = layout->second_free_area = layout->third_free_area = 0.0;
    layout->sheet_length = sheet.length;
    layout->sheet_width = sheet.width;
}

void t_rect_layout_editor::set_cut_count(int32_t n) {
    ensure_layout(layout);
    layout->cuts.assign(static_cast<size_t>(std::max(n, 0)), t_rect_cut{});
    layout->sheet_length = sheet.length;
    layout->sheet_width = sheet.width;
}

void t_rect_layout_editor::set_piece(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t rotated,
                                     int32_t row) {
    if (!layout) return;
    if (i >= 0 && i < layout->piece_count()) {
        normalise_corners(x1, y1, x2, y2);
        t_rect_piece& p = layout->pieces[static_cast<size_t>(i)];
        if (p.width > 0 || p.height > 0) layout->used_area -= static_cast<double>(p.width) * p.height;
        layout->used_area += static_cast<double>(x2 - x1) * (y2 - y1);
        p.x1 = x1;
        p.y1 = y1;
        p.x2 = x2;
        p.y2 = y2;
        p.width = x2 - x1;
        p.height = y2 - y1;
        p.index = i;
        p.row = row;
        p.rotated = rotated;
    }
    layout->sheet_length = sheet.length;
    layout->sheet_width = sheet.width;
}

void t_rect_layout_editor::set_free_rect(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!layout || i < 0 || i >= layout->free_rect_count()) return;
    normalise_corners(x1, y1, x2, y2);
    t_free_rect& r = layout->free_rects[static_cast<size_t>(i)];
    if (r.width == 0 && r.height == 0)
        layout->largest_free_area = std::max(layout->largest_free_area, static_cast<double>(x2 - x1) * (y2 - y1));
    r = with_corners(r, x1, y1, x2, y2);
}

void t_rect_layout_editor::set_cut(int32_t i, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t thickness) {
    if (!layout || i < 0 || i >= layout->cut_count()) return;
    if (xa > xb || ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    t_rect_cut& c = layout->cuts[static_cast<size_t>(i)];
    c.x1 = xa;
    c.y1 = ya;
    c.x2 = xb;
    c.y2 = yb;
    c.thickness = thickness;
}

// ---- rules ----

bool t_rect_layout_editor::cut_ends_on_cut(const t_rect_cut& a, const t_rect_cut& b) const {
    const bool a_along_x = cut_runs_along_x(a);
    if (a_along_x == cut_runs_along_x(b)) return false;
    // The face beyond b is b's own kerf away; for cuts made by the editor that is the kerf.
    const int32_t far_face = b.thickness;
    if (a_along_x) {
        if (a.x1 != b.x1 + far_face && a.x2 != b.x1) return false;
        return between_open(a.y1 + a.thickness, b.y1, b.y2) || between_open(a.y1 - a.thickness, b.y1, b.y2);
    }
    if (a.y1 != b.y1 + far_face && a.y2 != b.y1) return false;
    return between_open(a.x1 + a.thickness, b.x1, b.x2) || between_open(a.x1 - a.thickness, b.x1, b.x2);
}

bool t_rect_layout_editor::cut_is_removable(const t_rect_cut& cut) const {
    if (!layout) return false;
    if (!cut_touches_no_piece(*layout, cut)) return false;
    for (size_t j = 0; j < layout->cuts.size(); ++j) {
        const bool flagged = j < cut_flags.size() && cut_flags[j] != 0;
        if (!flagged && cut_ends_on_cut(layout->cuts[j], cut)) return false;
    }
    return true;
}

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
        if (f.y1 > s.y1) f.y1 = s.y1;
        else f.y2 = s.y2;
    } else {
        if (f.x1 > s.x1) f.x1 = s.x1;
        else f.x2 = s.x2;
    }
    f = with_corners(f, f.x1, f.y1, f.x2, f.y2);
    remove_free_rect_at(*layout, second);
}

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
        if (!cut_is_removable(cut)) continue;
        cut_flags[static_cast<size_t>(j)] = 1;
        merge_free_rects_across_cut(cut);
    }
    remove_flagged_cuts();
}

int32_t t_rect_layout_editor::cut_after_piece(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                              int32_t flag) const {
    if (e != 0 && e != 1) return 0;
    const int64_t k = parameters.kerf;
    const int64_t m = k + (flag == 1 ? parameters.min_break_length : parameters.min_break_width);
    const int64_t piece_trim = e == 0 ? c : d;
    const int64_t other_trim = e == 0 ? d : c;
    const int64_t s = piece_trim != 0 ? a + std::max(piece_trim, m) : a;
    if (other_trim != 0) return s < b - std::max(other_trim, m) ? 2 : 0;
    // Without a trim beyond it: a leftover wider than the kerf and the break takes a cut, and
    // one no wider than the kerf is taken by the cut itself; anything between stays uncut.
    if (s + m < b) return 2;
    if (s < b && b <= s + k) return 2;
    return 0;
}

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
        if (at + c.thickness == low) low_ok = true;
        if (at == high) high_ok = true;
    }
    return low_ok && high_ok;
}

int32_t t_rect_layout_editor::fitting_free_rect(int32_t x, int32_t y, int32_t length, int32_t width,
                                                bool staged) const {
    if (!layout || mode == k_mode_none) return -1;
    for (int32_t j = 0; j < layout->free_rect_count(); ++j) {
        const t_free_rect& r = layout->free_rects[static_cast<size_t>(j)];
        if (!contains_point(r, x, y)) continue;
        if (!piece_fits_in_free_rect(length, width, r, 0, sheet, parameters)) continue;
        if (staged) {
            if (!free_rect_in_first_stage_strip(r)) continue;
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
        if (d == 0) d = r.width < r.height ? 1 : 2;
    } else if (parameters.first_direction == 0) {
        d = r.x1 != 0 ? 1 : 0;
    } else {
        d = r.y1 == 0 ? 1 : 0;
    }
    const int32_t limit = parameters.max_cut_length;
    if (d == 1) return r.width <= limit && width <= limit;
    if (d == 2) return r.height <= limit && length <= limit;
    return true;
}

// ---- operations ----

void t_rect_layout_editor::call_hook() {
    if (notify && read_back_hook) read_back_hook();
}

void t_rect_layout_editor::finish() {
    remove_superfluous_cuts();
    call_hook();
}

t_insert_outcome t_rect_layout_editor::insert_piece(int32_t x, int32_t y, int32_t x_end, int32_t y_end,
                                                    uint8_t rotated, uint8_t first_cut, int32_t row) {
    t_insert_outcome out;
    if (!layout) return out;
    normalise_corners(x, y, x_end, y_end);
    const bool staged = mode == k_mode_staged;
    const int32_t found = fitting_free_rect(x, y, std::abs(x_end - x), std::abs(y_end - y), staged);
    if (found < 0) return out;
    t_free_rect r = layout->free_rects[static_cast<size_t>(found)];
    int32_t d = 0;
    if (!staged) {
        d = first_cut == 1 || first_cut == 2 ? first_cut : (r.width < r.height ? 1 : 2);
    } else if (parameters.first_direction == 0) {
        d = r.x1 == 0 ? 1 : 2;
    } else {
        d = r.y1 == 0 ? 2 : 1;
    }
    return place_piece(found, r, x, y, x_end, y_end, rotated, d, row, staged);
}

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
        free.push_back(with_corners(base, x1, y1, x2, y2));
        return static_cast<int32_t>(free.size()) - 1;
    };
    const t_free_rect fresh;

    const int32_t left_centre = (r.x1 + r.x2) / 2;
    const int32_t bottom_centre = (r.y1 + r.y2) / 2;
    auto effective = [](int32_t trim, int32_t least) { return trim == 0 ? 0 : std::max(trim, least); };

    if (staged) {
        // Trims parallel to the first stage come off the free rectangle first.
        const bool left_q = x < left_centre;
        const bool bottom_q = y < bottom_centre;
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
    const int32_t raw_bottom = r.y1 == 0 ? sheet.trim_bottom : 0;
    const int32_t raw_left = r.x1 == 0 ? sheet.trim_left : 0;
    const int32_t raw_top = r.y2 == sheet.width ? sheet.trim_top : 0;
    const int32_t raw_right = r.x2 == sheet.length ? sheet.trim_right : 0;
    const int32_t e_bottom = effective(raw_bottom, k + parameters.min_break_width);
    const int32_t e_top = effective(raw_top, k + parameters.min_break_width);
    const int32_t e_left = effective(raw_left, k + parameters.min_break_length);
    const int32_t e_right = effective(raw_right, k + parameters.min_break_length);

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
    piece.index = layout->piece_count();
    piece.row = row;
    layout->pieces.push_back(piece);

    const int32_t ax = cut_after_piece(w, r.width, raw_left, raw_right, left ? 0 : 1, 0);
    const int32_t ay = cut_after_piece(h, r.height, raw_bottom, raw_top, bottom ? 0 : 1, 1);
    // A cut that takes a leftover narrower than the kerf removes only that leftover: its
    // thickness is what lies between the piece and the rectangle's edge.
    const int32_t thick_x = std::min(k, left ? r.x2 - px2 : px1 - r.x1);
    const int32_t cut_x = left ? px2 : px1 - thick_x;
    const int32_t thick_y = std::min(k, bottom ? r.y2 - py2 : py1 - r.y1);
    const int32_t cut_y = bottom ? py2 : py1 - thick_y;
    // The along-y and the along-x cut beside the piece; without a leftover there is nothing to cut.
    const bool make_x = ax == 2 && (left ? r.x2 - px2 : px1 - r.x1) > 0;
    const bool make_y = ay == 2 && (bottom ? r.y2 - py2 : py1 - r.y1) > 0;

    if (d == 2) {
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

    remove_free_rect_at(*layout, index);
    if (out.first_remainder > 0) --out.first_remainder;
    if (out.second_remainder > 0) --out.second_remainder;
    layout->used_area += static_cast<double>(w) * h;
    layout->largest_free_area = largest_area(*layout);
    finish();
    return out;
}

void t_rect_layout_editor::delete_piece(int32_t i) {
    if (!layout) return;
    if (i >= 0 && i < layout->piece_count()) {
        const t_rect_piece piece = layout->pieces[static_cast<size_t>(i)];
        layout->used_area -= static_cast<double>(piece.width) * piece.height;
        std::vector<int32_t> candidates;
        for (int32_t j = 0; j < layout->cut_count(); ++j) {
            const t_rect_cut& c = layout->cuts[static_cast<size_t>(j)];
            if (piece_side_on_cut(c, piece.x1, piece.y1, piece.x2, piece.y2) >= 0 ||
                cut_touches_no_piece(*layout, c))
                candidates.push_back(j);
        }
        const std::vector<int32_t> order = removal_order(candidates);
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
    finish();
}

bool t_rect_layout_editor::move_piece(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t rotated,
                                      uint8_t direction) {
    notify = false;
    if (!layout) {
        notify = true;
        return false;
    }
    bool ok = false;
    if (i >= 0 && i < layout->piece_count()) {
        const std::vector<t_free_rect> free = layout->free_rects;
        const std::vector<t_rect_piece> pieces = layout->pieces;
        const std::vector<t_rect_cut> cuts = layout->cuts;
        const double used = layout->used_area;
        const int32_t row = layout->pieces[static_cast<size_t>(i)].row;
        delete_piece(i);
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
    remove_superfluous_cuts();
    if (ok) call_hook();
    return ok;
}

bool t_rect_layout_editor::can_delete_cut(int32_t i) {
    if (!layout || i < 0 || i >= layout->cut_count()) return false;
    cut_flags.clear();
    return cut_is_removable(layout->cuts[static_cast<size_t>(i)]);
}

void t_rect_layout_editor::delete_cut(int32_t i) {
    if (!layout) return;
    if (i >= 0 && i < layout->cut_count()) {
        cut_flags.clear();
        const t_rect_cut cut = layout->cuts[static_cast<size_t>(i)];
        if (cut_is_removable(cut)) {
            layout->cuts.erase(layout->cuts.begin() + i);
            merge_free_rects_across_cut(cut);
        }
    }
    finish();
}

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
                ends = (near ? g.x2 == c.x1 : g.x1 == c.x1 + k) && between_closed(g.y1, c.y1, c.y2);
                distance = std::llabs(static_cast<int64_t>(py) - g.y1);
            } else {
                ends = (near ? g.y2 == c.y1 : g.y1 == c.y1 + k) && between_closed(g.x1, c.x1, c.x2);
                distance = std::llabs(static_cast<int64_t>(px) - g.x1);
            }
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
        for (int32_t j = 0; j < layout->cut_count() && junction.partner < 0; ++j) {
            const t_rect_cut& f = layout->cuts[static_cast<size_t>(j)];
            if (j == best || cut_runs_along_x(f) != cut_runs_along_x(g)) continue;
            const bool match = !c_along_x ? (near ? f.x1 == c.x1 + k : f.x2 == c.x1) && f.y1 == g.y1
                                          : (near ? f.y1 == c.y1 + k : f.y2 == c.y1) && f.x1 == g.x1;
            if (match) junction.partner = j;
        }
        junction.add_thickness = g.thickness;
        if (!c_along_x) {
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
    trial.layout = std::make_unique<t_rect_layout>(*layout);
    trial.parameters = parameters;
    trial.sheet = sheet;
    trial.mode = mode;
    return trial.change_cut_direction(i, px, py);
}

namespace {

int32_t index_of_cut(const t_rect_layout& layout, const t_rect_cut& cut) {
    for (int32_t j = 0; j < layout.cut_count(); ++j) {
        const t_rect_cut& c = layout.cuts[static_cast<size_t>(j)];
        if (c.x1 == cut.x1 && c.y1 == cut.y1 && c.x2 == cut.x2 && c.y2 == cut.y2 && c.thickness == cut.thickness)
            return j;
    }
    return -1;
}

}  // namespace

bool t_rect_layout_editor::change_cut_direction(int32_t i, int32_t px, int32_t py) {
    notify = false;
    if (!layout) {
        notify = true;
        return false;
    }
    // Turning joins two cuts into one through the crossing; where the cuts beyond do not allow
    // that order of cutting, the turn is refused and the layout kept as it was.
    const t_rect_layout kept = *layout;
    const bool was_guillotine = layout_cuts_are_guillotine(*layout);
    bool ok = false;
    t_junction junction;
    if (mode == k_mode_free && i >= 0 && i < layout->cut_count() && find_junction(i, px, py, junction)) {
        int32_t partner = junction.partner;
        if (partner >= 0) {
            ok = true;
        } else {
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
    if (xa != xb && xa != xc) ki = a, gi = b, fi = c;
    else if (xb != xa && xb != xc) ki = b, gi = a, fi = c;
    else if (xc != xa && xc != xb) ki = c, gi = b, fi = a;
    else return out;
    t_rect_cut& k = cuts[static_cast<size_t>(ki)];
    t_rect_cut& g = cuts[static_cast<size_t>(gi)];
    t_rect_cut& f = cuts[static_cast<size_t>(fi)];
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
    out.through = gi;
    out.low = ki;
    out.high = fi;
    return out;
}

t_swapped_crossing t_rect_layout_editor::swap_crossing(int32_t a, int32_t b, int32_t c) {
    if (!layout) return {};
    const t_swapped_crossing out = swap_crossing_only(a, b, c);
    finish();
    return out;
}

bool order_cuts_for_cutting(std::vector<t_rect_cut>& cuts, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    struct t_plate {
        int32_t x1, y1, x2, y2;
    };
    std::vector<t_plate> plates{{x1, y1, x2, y2}};
    std::vector<t_rect_cut> ordered;
    std::vector<uint8_t> taken(cuts.size(), 0);
    ordered.reserve(cuts.size());
    // Each round takes the first cut in the list that spans a plate exactly; cuts of different
    // plates never block each other, so this finds an order whenever there is one.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t j = 0; j < cuts.size() && !progress; ++j) {
            if (taken[j]) continue;
            const t_rect_cut& c = cuts[j];
            for (size_t q = 0; q < plates.size() && !progress; ++q) {
                const t_plate p = plates[q];
                t_plate high = p;
                if (cut_runs_along_x(c)) {
                    if (c.x1 != p.x1 || c.x2 != p.x2 || c.y1 < p.y1 || c.y1 + c.thickness > p.y2) continue;
                    plates[q].y2 = c.y1;
                    high.y1 = c.y1 + c.thickness;
                } else {
                    if (c.y1 != p.y1 || c.y2 != p.y2 || c.x1 < p.x1 || c.x1 + c.thickness > p.x2) continue;
                    plates[q].x2 = c.x1;
                    high.x1 = c.x1 + c.thickness;
                }
                plates.push_back(high);
                taken[j] = 1;
                ordered.push_back(c);
                progress = true;
            }
        }
    }
    const bool all = ordered.size() == cuts.size();
    for (size_t j = 0; j < cuts.size(); ++j)
        if (!taken[j]) ordered.push_back(cuts[j]);
    cuts = std::move(ordered);
    return all;
}

bool layout_cuts_are_guillotine(const t_rect_layout& layout) {
    if (layout.cuts.empty()) return true;
    // The cuts start either from the whole sheet or from what the layout covers (a sheet whose
    // trims were taken off before cutting).
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool any = false;
    auto extend = [&](int32_t a1, int32_t b1, int32_t a2, int32_t b2) {
        if (!any) {
            x1 = a1, y1 = b1, x2 = a2, y2 = b2;
            any = true;
        }
        x1 = std::min(x1, a1), y1 = std::min(y1, b1), x2 = std::max(x2, a2), y2 = std::max(y2, b2);
    };
    for (const t_rect_piece& p : layout.pieces) extend(p.x1, p.y1, p.x2, p.y2);
    for (const t_free_rect& r : layout.free_rects)
        if (r.width > 0 && r.height > 0) extend(r.x1, r.y1, r.x2, r.y2);
    for (const t_rect_cut& c : layout.cuts)
        extend(c.x1, c.y1, cut_runs_along_x(c) ? c.x2 : c.x1 + c.thickness,
               cut_runs_along_x(c) ? c.y1 + c.thickness : c.y2);
    std::vector<t_rect_cut> cuts = layout.cuts;
    if (order_cuts_for_cutting(cuts, x1, y1, x2, y2)) return true;
    cuts = layout.cuts;
    return order_cuts_for_cutting(cuts, 0, 0, layout.sheet_length, layout.sheet_width);
}
