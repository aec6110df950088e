#pragma once
// Which width a grid column shows: the one the user gave it, or its own. A fresh layout
// holds each column's standard width, and a stored standard width is no choice of the user's:
// the column then takes its own width, the standard widened to its header's text in the
// current language (a translated header may be much longer). Any other stored width wins.
// Storing goes the other way: a column still at its own width is kept as the standard width,
// so it follows its header when the language changes.
#include <cstdint>

// The width a fresh layout gives the grids' columns (the parts and stock grids, most columns
// of the statistics tables, the vertex table).
inline constexpr int32_t k_standard_column_width = 65;

constexpr int32_t column_width_to_show(int32_t stored, int32_t standard, int32_t own)
{
    return stored == standard ? own : stored;
}

constexpr int32_t column_width_to_store(int32_t shown, int32_t standard, int32_t own)
{
    return shown == own ? standard : shown;
}
