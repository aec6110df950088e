#pragma once
// Outlines built from first principles for the geometry tests: every arc field is computed
// here from the two end points and the bulge, never by the code under test.
#include <cmath>
#include <vector>

#include "core/geometry.h"

namespace test_shapes {

inline constexpr double k_pi = 3.141592653589793;

// Radians to degrees in [0, 360).
inline double degrees_of(double radians) {
    double a = radians * 180.0 / k_pi;
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
}

// The arc from a to b with the given bulge (tan of a quarter of the sweep, negative for a
// clockwise arc), every field filled.
inline t_arc arc_between(const t_point& a, const t_point& b, double bulge) {
    t_arc e;
    e.is_arc = 1;
    e.direction = bulge < 0.0 ? 1 : 0;
    const double sweep = 4.0 * std::atan(std::fabs(bulge));
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    const double r = chord / (2.0 * std::sin(sweep / 2.0));
    const t_point mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const t_point left{-(b.y - a.y) / chord, (b.x - a.x) / chord};
    // The centre lies to the left of a -> b for a counter-clockwise arc of less than 180 deg.
    const double h = r * std::cos(sweep / 2.0) * (e.direction == 0 ? 1.0 : -1.0);
    e.centre = {mid.x + left.x * h, mid.y + left.y * h};
    e.radius = r;
    e.sweep_angle = sweep * 180.0 / k_pi;
    e.start_angle = degrees_of(std::atan2(a.y - e.centre.y, a.x - e.centre.x));
    e.end_angle = degrees_of(std::atan2(b.y - e.centre.y, b.x - e.centre.x));
    e.bulge = bulge;
    e.start = a;
    e.end = b;
    return e;
}

// The outline through the points; edge i is an arc when bulges[i] is not 0 (no bulges: all
// straight).
inline t_polygon polygon_with_bulges(const std::vector<t_point>& points,
                                     const std::vector<double>& bulges) {
    t_polygon p;
    const size_t n = points.size();
    for (const t_point& q : points) p.vertices.push_back({q.x, q.y, 0});
    p.edges.assign(n, t_arc{});
    for (size_t i = 0; i < n; ++i) {
        if (i < bulges.size() && bulges[i] != 0.0)
            p.edges[i] = arc_between(points[i], points[(i + 1) % n], bulges[i]);
    }
    p.update_bounding_box();
    return p;
}

inline t_polygon polygon_of(const std::vector<t_point>& points) { return polygon_with_bulges(points, {}); }

}  // namespace test_shapes
