#pragma once
// A circle of radius 100 about (150, 150) drawn through n vertices and written to six decimals,
// as a CAD program writes one: its rounding (up to 5e-7 a coordinate) lies near the default
// precision. Shared by the benchmarks of the growth alone and of a run's preparation.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/geometry.h"
#include "core/polygon_operations.h"

namespace bench_outline {

inline t_polygon written_circle(int32_t n)
{
    const auto written = [](double v) { return std::round(v * 1e6) / 1e6; };
    t_polygon outline(n);
    for (int32_t i = 0; i < n; ++i) {
        const double angle = 2.0 * 3.141592653589793 * i / n;
        outline.vertices[static_cast<std::size_t>(i)].x = written(150.0 + 100.0 * std::cos(angle));
        outline.vertices[static_cast<std::size_t>(i)].y = written(150.0 + 100.0 * std::sin(angle));
    }
    outline.update_edges();
    outline.update_bounding_box();
    outline.area = std::fabs(polygon_area(outline));
    return outline;
}

}  // namespace bench_outline
