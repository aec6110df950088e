#pragma once
// What the layout editor's operations share inside the engine: range tests, corner order and
// the largest free area. Not for callers of the editor.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engines/rectangular/rect_layout.h"

namespace rect_editor {

inline bool between_closed(int32_t v, int32_t a, int32_t b) { return a <= v && v <= b; }
inline bool between_open(int32_t v, int32_t a, int32_t b) { return a < v && v < b; }

inline void normalise_corners(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    // Only a rectangle reversed on both axes is a swapped pair of corners; one reversed on a
    // single axis is kept as given.
    if (x2 < x1 && y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
}

inline double largest_area(const t_rect_layout& layout) {
    double largest = 0.0;
    for (const t_free_rect& r : layout.free_rects)
        largest = std::max(largest, static_cast<double>(r.width) * r.height);
    return largest;
}

template <class T>
bool contains_point(const T& r, int32_t x, int32_t y) {
    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

}  // namespace rect_editor
