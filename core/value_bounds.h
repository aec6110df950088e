#pragma once
// The bounds a value keeps wherever it comes in: typed into a grid cell or a dialog field, or
// read from a project or list file. Written once, so the window and the file readers refuse the
// same values.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/tolerances.h"

// A size, thickness, margin or cut width: finite and not below 0 (a value within
// k_size_tolerance of 0 counts as 0).
inline bool size_within_bounds(double v)
{
    return std::isfinite(v) && (v >= 0.0 || std::fabs(v) <= k_size_tolerance);
}

// A size a grid row must have (Length, Width): finite and above k_size_tolerance.
inline bool positive_size_within_bounds(double v)
{
    return std::isfinite(v) && v > k_size_tolerance;
}

// A plain decimal that may be 0 (the true-shape cutter and precision, a price): finite and at
// least 0.
inline bool decimal_within_bounds(double v)
{
    return std::isfinite(v) && v >= 0.0;
}

// The optimisation level, as the settings dialog's slider offers it. The true-shape search
// waits level / 100 + 1 generations without a gain before it ends, so a level read far beyond
// the slider (2147483647) would search without end; the rectangular engine takes the same level.
inline constexpr int32_t k_min_optimization_level = 1;
inline constexpr int32_t k_max_optimization_level = 200;

// A level as a file gives it: taken within the slider's bounds.
inline int32_t optimization_level_from_file(int32_t level)
{
    return std::clamp(level, k_min_optimization_level, k_max_optimization_level);
}

// The largest magnitude of a coordinate or radius of an outline, in the user's unit. No part or
// sheet comes near it, and below it the squares and products of coordinates (areas, distances,
// offsets) stay far from overflowing a double; a coordinate read beyond it ("1e300") is a
// damaged number, not a shape. The DXF import keeps drawings within the same bound.
inline constexpr double k_max_coordinate = 1e15;

// A coordinate of an outline (a vertex, an arc's or a circle's centre): finite and within
// k_max_coordinate of 0.
inline bool coordinate_within_bounds(double v)
{
    return std::fabs(v) <= k_max_coordinate;
}

// A row's Length or Width, and the width or height of a shape's box, which a row with an outline
// takes as its Length and Width: within k_max_coordinate. One bound for a shape and its row, so
// that what the shape dialogs take the grids, Start and the batch take too, and the rectangle a
// row stands for, written from 0, has corners a reader takes back. A circle of radius 1e15 about
// the origin keeps its coordinates within the bound but is 2e15 wide: it passes this one.
inline bool extent_within_bounds(double v)
{
    return std::fabs(v) <= k_max_coordinate;
}

// A circle's radius: not below 0 and within k_max_coordinate.
inline bool radius_within_bounds(double v)
{
    return v >= 0.0 && v <= k_max_coordinate;
}

// The DXF linking distance: the largest gap between two segment ends that the import joins into
// one outline. 0 joins only ends that meet exactly, as a drawing whose ends share their
// coordinates has them. A negative or undefined distance joins nothing (every chained contour is
// left out as open), and one beyond k_max_coordinate, the extent of any drawing the import
// keeps, joins any end to any other (the lines of a frame and its window into one outline that
// crosses itself): a damaged number, not a gap.
inline bool linking_distance_within_bounds(double v)
{
    return v >= 0.0 && v <= k_max_coordinate;
}

// The finest raster row height the settings dialog both takes (a height above
// k_size_tolerance) and shows as it holds it ("%g", six significant digits): 1e-6 itself is
// refused, and any double nearer to it would show as "1e-06".
inline constexpr double k_finest_resolution = 1.00001e-6;

// A raster row height as a file gives it. Earlier releases wrote it with six decimals, so a
// height they held from 5e-7 up to 1.5e-6 (0.0000012, say) reads as exactly 1e-6, which the
// dialog refuses: it reads as the nearest height the dialog takes. Every other height reads
// as written.
inline double resolution_from_file(double v)
{
    return v == k_size_tolerance ? k_finest_resolution : v;
}

// The most vertices one outline may have: the vertex table's rows, a number-pair file's pairs
// and an outline read from a file all stop here.
inline constexpr int32_t k_max_shape_vertices = 1'000'000;

// An outline encloses no area when its area is below this fraction of the square of its size:
// the area of a chain run forth and back along a line is rounding noise, some 1e-16 of that
// square. The DXF import drops such contours and the vertex table refuses them.
inline constexpr double k_flat_area_ratio = 1e-12;
