#include "tests/support/shape_containment.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/tolerances.h"
#include "tests/support/test_shapes.h"

namespace {

using test_shapes::degrees_of;

// Slack of the arc-end test, in degrees; see the header.
constexpr double k_arc_end_slack = 1e-9;

// Whether angle u (degrees) lies on the arc from its start angle by its sweep in its direction.
bool angle_on_arc(const t_arc& e, double u) {
    double k = e.direction == 0 ? u - e.start_angle : e.start_angle - u;
    k = std::fmod(k, 360.0);
    if (k < 0.0) k += 360.0;
    return k <= e.sweep_angle + k_arc_end_slack;
}

double distance_to_segment(const t_point& a, const t_point& b, double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// An arc whose end vertex lies off its circle by more than rounding is cut as the arc to its
// end angle and a straight join on to the vertex: whether edge i is such an arc, and where its
// join starts (the arc's end on its circle, from its start angle and sweep).
bool join_after_arc(const t_polygon& polygon, size_t i, t_point& from) {
    const t_arc& e = polygon.edges[i];
    if (!e.is_arc) return false;
    const t_vertex& b = polygon.vertices[(i + 1) % polygon.vertices.size()];
    const double r = std::fabs(e.radius);
    if (!(std::fabs(std::hypot(b.x - e.centre.x, b.y - e.centre.y) - r) > k_arc_rounding_tolerance)) return false;
    const double end = (e.direction == 0 ? e.start_angle + e.sweep_angle : e.start_angle - e.sweep_angle) * test_shapes::k_pi / 180.0;
    from = {e.centre.x + r * std::cos(end), e.centre.y + r * std::sin(end)};
    return true;
}

// Whether the segment a -> b crosses the ray from (x, y) towards +x (half-open in y).
bool segment_crosses_ray(const t_point& a, const t_point& b, double x, double y) {
    if ((a.y > y) == (b.y > y)) return false;
    return a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x) > x;
}

}  // namespace

bool inside_outline(const t_polygon& polygon, double x, double y) {
    const size_t n = polygon.vertices.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const t_vertex& a = polygon.vertices[i];
        const t_vertex& b = polygon.vertices[(i + 1) % n];
        const t_arc& e = polygon.edges[i];
        if (!e.is_arc) {
            if (segment_crosses_ray(a.point(), b.point(), x, y)) inside = !inside;
            continue;
        }
        t_point join_from;
        if (join_after_arc(polygon, i, join_from) && segment_crosses_ray(join_from, b.point(), x, y)) inside = !inside;
        const double dy = y - e.centre.y;
        const double r = std::fabs(e.radius);
        if (std::fabs(dy) >= r) continue;
        const double h = std::sqrt(r * r - dy * dy);
        for (double xc : {e.centre.x - h, e.centre.x + h}) {
            if (xc <= x) continue;
            if (angle_on_arc(e, degrees_of(std::atan2(dy, xc - e.centre.x)))) inside = !inside;
        }
    }
    return inside;
}

bool inside_circle(const t_circle& circle, double x, double y) {
    return std::hypot(x - circle.centre_x, y - circle.centre_y) < circle.radius;
}

bool inside_shape(const t_shape& shape, double x, double y) {
    return shape.polygon ? inside_outline(*shape.polygon, x, y) : inside_circle(*shape.circle, x, y);
}

double distance_to_outline(const t_polygon& polygon, double x, double y) {
    double best = std::numeric_limits<double>::max();
    const size_t n = polygon.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_point a = polygon.vertices[i].point();
        const t_point b = polygon.vertices[(i + 1) % n].point();
        const t_arc& e = polygon.edges[i];
        double d;
        if (!e.is_arc) {
            d = distance_to_segment(a, b, x, y);
        } else {
            // The nearest point is an end vertex, or the foot of the radius through (x, y)
            // when that lies on the arc.
            d = std::min(std::hypot(x - a.x, y - a.y), std::hypot(x - b.x, y - b.y));
            if (angle_on_arc(e, degrees_of(std::atan2(y - e.centre.y, x - e.centre.x)))) {
                d = std::min(d, std::fabs(std::hypot(x - e.centre.x, y - e.centre.y) - std::fabs(e.radius)));
            }
            t_point join_from;
            if (join_after_arc(polygon, i, join_from)) d = std::min(d, distance_to_segment(join_from, b, x, y));
        }
        best = std::min(best, d);
    }
    return best;
}

double distance_to_boundary(const t_shape& shape, double x, double y) {
    if (shape.polygon) return distance_to_outline(*shape.polygon, x, y);
    const t_circle& c = *shape.circle;
    return std::fabs(std::hypot(x - c.centre_x, y - c.centre_y) - c.radius);
}

double distance_to_region(const t_polygon& polygon, double x, double y) {
    return inside_outline(polygon, x, y) ? 0.0 : distance_to_outline(polygon, x, y);
}

double sampled_area(const t_polygon& polygon, int samples) {
    t_polygon boxed = polygon;
    boxed.update_bounding_box();
    const double dx = boxed.width / samples;
    const double dy = boxed.height / samples;
    long inside = 0;
    for (int i = 0; i < samples; ++i)
        for (int j = 0; j < samples; ++j)
            inside += inside_outline(boxed, boxed.min_x + (i + 0.5) * dx, boxed.min_y + (j + 0.5) * dy) ? 1 : 0;
    return static_cast<double>(inside) * dx * dy;
}
