/*
 * Turns world geometry into device pixels, expands arcs into points, rotates the resulting shapes
 * and decides what a click has hit. Coordinates pass through scale_to_device, then device_point or
 * device_y, which add the offsets and the optional y flip; the builders and hit tests all rest on
 * these. The hit tests map the stored geometry again with the given transform, so they match the
 * picture only if the caller passes the transform used for drawing. No state is kept between calls
 * beyond the shapes the caller owns.
 */
#include "drawing/screen_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "project/rectangular_result.h"

namespace {

constexpr double k_pi = 3.141592653589793;
constexpr double k_degrees_to_radians = k_pi / 180.0;
// Arc length in device pixels between two expanded points.
constexpr double k_arc_step_pixels = 100.0;
// How far from a cut a click still picks it.
constexpr int64_t k_cut_pick_distance = 5;

int32_t truncate_to_device(double value)
{
    // NaN has to go first: std::clamp would pass it through, and casting it to an integer is
    // undefined. Infinities are caught by the clamp; 3e9 becomes 536870912 and -2.7 becomes -2.
    if (std::isnan(value))
        return 0;
    const double limit = static_cast<double>(k_device_limit);
    return static_cast<int32_t>(std::clamp(value, -limit, limit));
}

// The rotation formula of the screen shapes, truncated toward zero.
t_device_point rotated(int64_t x, int64_t y, int32_t cx, int32_t cy, double cos_t, double sin_t)
{
    // The 64-bit parameters keep the difference from overflowing before it becomes a double.
    // Turning (10, 0) by 90 degrees about the origin gives (0, 10).
    const double dx = static_cast<double>(x - cx);
    const double dy = static_cast<double>(y - cy);
    return {truncate_to_device(dx * cos_t + cx - dy * sin_t), truncate_to_device(dx * sin_t + cy + dy * cos_t)};
}

// Appends the device points of a polygon, arcs expanded, each made by `map` from a world point.
template <class t_map>
void expand_polygon(std::vector<t_device_point>& points, const t_polygon& polygon, double zoom, t_map map)
{
    points.clear();
    const int32_t n = polygon.count();
    // One point per vertex plus an upper estimate for each arc, so the vector normally grows only
    // once.
    int64_t capacity = n;
    for (const t_arc& edge : polygon.edges)
        if (edge.is_arc != 0) {
            // Matches the step used below: a sweep of 90 degrees with radius 50 at zoom 2 gives 90
            // * 100 / 100 + 1 = 91, enough for the 89 points that are emitted.
            const double natural = std::fabs(edge.sweep_angle * edge.radius * zoom) / k_arc_step_pixels + 1.0;
            capacity += std::isfinite(natural) ? std::min<int64_t>(static_cast<int64_t>(natural), k_max_arc_points)
                                               : k_max_arc_points;
        }
    points.reserve(static_cast<std::size_t>(capacity));

    // Edge i leaves vertex i, so the edges need an entry for every vertex, straight ones included.
    for (int32_t i = 0; i < n; ++i) {
        const t_vertex& vertex = polygon.vertices[static_cast<std::size_t>(i)];
        points.push_back(map(vertex.x, vertex.y));
        const t_arc& edge = polygon.edges[static_cast<std::size_t>(i)];
        if (edge.is_arc == 0)
            continue;
        // Clockwise means falling angles here; the direction alone decides this, as only the size
        // of the sweep is used.
        const bool clockwise = edge.direction == 1;
        // The step is in degrees and shrinks as the arc grows on the screen: radius 50 at zoom 2
        // gives 100 / 100 = 1 degree.
        double step = k_arc_step_pixels / (edge.radius * zoom);
        // A deep zoom would give millions of points per arc: spread at most the cap over it.
        const double sweep = std::fabs(edge.sweep_angle);
        // A zero radius or zoom makes the step infinite, and a negative product turns it negative;
        // both are replaced here. Radius 50000 at zoom 2 would need 90000 steps of 0.001 for 90
        // degrees, so the step becomes 90 / 4096, about 0.022. The fallback of 1 keeps a zero
        // sweep from giving a zero step.
        if (!std::isfinite(step) || step <= 0.0 || sweep / step > k_max_arc_points)
            step = sweep > 0.0 ? sweep / k_max_arc_points : 1.0;
        if (clockwise)
            step = -step;
        const double start = edge.start_angle;
        const double end = clockwise ? start - sweep : start + sweep;
        const auto point_at = [&](double angle) {
            const double radians = angle * k_degrees_to_radians;
            return map(edge.centre.x + edge.radius * std::cos(radians), edge.centre.y + edge.radius * std::sin(radians));
        };
        double angle = start + step;
        points.push_back(point_at(angle));  // always one point, even on an arc shorter than a step
        // Counting starts at 1 for the point already added, which holds the arc to
        // k_max_arc_points in total.
        for (int32_t emitted = 1; emitted < k_max_arc_points; ++emitted) {
            angle += step;
            // The end point is left out because the next round adds the following vertex. Written
            // as a negated comparison, the test also stops on a NaN angle.
            if (clockwise ? !(angle > end) : !(angle < end))
                break;
            points.push_back(point_at(angle));
        }
    }
}

}  // namespace

int32_t scale_to_device(double value, double zoom)
{
    return truncate_to_device(std::trunc(value * zoom));
}

int32_t device_y(const t_screen_transform& transform, double y)
{
    // Held in 64 bits, since the clip height and offset are not clamped. With y_up, clip height
    // 600, offset 10, zoom 2 and y = 50, the result is 600 - 100 - 10 = 490.
    const int64_t scaled = scale_to_device(y, transform.zoom);
    const int64_t device = transform.y_up ? int64_t{transform.clip_height} - scaled - transform.y_offset
                                          : int64_t{transform.y_offset} + scaled;
    return truncate_to_device(static_cast<double>(device));
}

t_device_point device_point(const t_screen_transform& transform, double x, double y)
{
    // The product is truncated before the whole-number offset is added, so scrolling moves all
    // points equally instead of rounding them anew. At zoom 2, x = 12.7 gives 25, and an offset of
    // 10 makes it 35.
    const int64_t device_x = int64_t{transform.x_offset} + scale_to_device(x, transform.zoom);
    return {truncate_to_device(static_cast<double>(device_x)), device_y(transform, y)};
}

// The destructor is pure virtual but still needs a body, because every derived destructor calls
// it.
t_screen_shape::~t_screen_shape() = default;

// A derived shape that does not override this stays where it is.
void t_screen_shape::rotate(int32_t, int32_t, double) {}

void t_screen_polygon::rotate(int32_t cx, int32_t cy, double degrees)
{
    const double theta = degrees * k_degrees_to_radians;
    const double cos_t = std::cos(theta);
    const double sin_t = std::sin(theta);
    for (t_device_point& p : points)
        p = rotated(p.x, p.y, cx, cy, cos_t, sin_t);
}

void t_screen_circle::rotate(int32_t cx, int32_t cy, double degrees)
{
    const double theta = degrees * k_degrees_to_radians;
    // Only the centre moves; a turn leaves the radius as it is.
    const t_device_point p = rotated(centre_x, centre_y, cx, cy, std::cos(theta), std::sin(theta));
    centre_x = p.x;
    centre_y = p.y;
}

// Note the parameter order: clip_y comes before clip_x, and swapping two equal types would go
// unnoticed by the compiler.
void build_screen_polygon(t_screen_polygon& screen, const t_polygon& polygon, const t_screen_transform& transform,
                          int32_t clip_y, int32_t clip_x)
{
    expand_polygon(screen.points, polygon, transform.zoom, [&](double x, double y) {
        const t_device_point p = device_point(transform, x, y);
        // Added as doubles and clamped again, so a large clip origin cannot overflow the int.
        return t_device_point{truncate_to_device(double(p.x) + clip_x), truncate_to_device(double(p.y) + clip_y)};
    });
}

void build_screen_polygon_swapped(t_screen_polygon& screen, const t_polygon& polygon,
                                  const t_screen_transform& transform)
{
    expand_polygon(screen.points, polygon, transform.zoom, [&](double x, double y) {
        // The world y runs along the device x and the world x along the device y.
        return t_device_point{truncate_to_device(double(transform.x_offset) + scale_to_device(y, transform.zoom)),
                              device_y(transform, x)};
    });
}

t_device_rect map_rect_to_screen(const t_placed_part& part, const t_screen_transform& transform)
{
    t_device_rect rect;
    // The size is scaled by itself, not taken as the difference of two mapped corners, so equal
    // parts get equal pixel sizes wherever they lie.
    rect.width = scale_to_device(part.length.to_double(), transform.zoom);
    rect.height = scale_to_device(part.width.to_double(), transform.zoom);
    const t_device_point top = device_point(transform, part.top.x.to_double(), part.top.y.to_double());
    rect.x = top.x;
    // With y_up the corner with the smaller world y is the lower one on the screen, so the height
    // is taken off to reach the upper edge. A device y of 550 and a height of 100 give 450.
    rect.y = transform.y_up ? truncate_to_device(double(top.y) - rect.height) : top.y;
    return rect;
}

void make_screen_circle(std::unique_ptr<t_screen_shape>& slot, const t_circle& circle,
                        const t_screen_transform& transform)
{
    auto shape = std::make_unique<t_screen_circle>();
    const t_device_point centre = device_point(transform, circle.centre_x, circle.centre_y);
    shape->centre_x = centre.x;
    shape->centre_y = centre.y;
    shape->radius = scale_to_device(circle.radius, transform.zoom);
    slot = std::move(shape);
}

void make_screen_polygon(std::unique_ptr<t_screen_shape>& slot, const t_polygon& polygon,
                         const t_screen_transform& transform)
{
    auto shape = std::make_unique<t_screen_polygon>();
    build_screen_polygon(*shape, polygon, transform, 0, 0);
    // The slot changes only after the shape is complete, so a failed allocation leaves the old
    // shape in place.
    slot = std::move(shape);
}

bool hit_test_shape(int32_t x, int32_t y, const t_shape& shape, const t_screen_transform& transform)
{
    // The circle is looked at first; a polygon in the same shape is then ignored.
    if (shape.circle) {
        const t_device_point centre = device_point(transform, shape.circle->centre_x, shape.circle->centre_y);
        const int64_t r = scale_to_device(shape.circle->radius, transform.zoom);
        const int64_t dx = int64_t{x} - centre.x;
        const int64_t dy = int64_t{y} - centre.y;
        // Comparing squares avoids a root. The radius may reach 2^29, whose square needs more than
        // 32 bits.
        return r * r >= dy * dy + dx * dx;
    }
    if (!shape.polygon)
        return false;
    t_screen_polygon screen;
    build_screen_polygon(screen, *shape.polygon, transform, 0, 0);
    const std::vector<t_device_point>& p = screen.points;
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the outline. With no points,
    // size() - 1 wraps around, but the loop body never runs.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const int64_t xi = p[i].x, yi = p[i].y, xj = p[j].x, yj = p[j].y;
        // An edge counts only if its ends lie on different sides of the row y, with a point on the
        // row belonging to one side. A shared vertex is thus not counted twice, and yj - yi cannot
        // be zero. For a square from 0 to 10 and the point (5, 5), only the side at x = 10 lies to
        // the right: one crossing, inside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool hit_test_rect(int32_t x, int32_t y, const t_mixed_point& top, const t_mixed_point& bottom,
                   const t_screen_transform& transform)
{
    const t_device_point a = device_point(transform, top.x.to_double(), top.y.to_double());
    const t_device_point b = device_point(transform, bottom.x.to_double(), bottom.y.to_double());
    if (!(a.x < x && x < b.x))
        return false;
    // With y_up the top corner has the larger device y, so the two bounds change places.
    return transform.y_up ? (b.y < y && y < a.y) : (a.y < y && y < b.y);
}

bool hit_test_cut_line(int32_t x, int32_t y, const t_cut_record& cut, const t_screen_transform& transform)
{
    const t_device_point a = device_point(transform, cut.top.x.to_double(), cut.top.y.to_double());
    const t_device_point b = device_point(transform, cut.bottom.x.to_double(), cut.bottom.y.to_double());
    if (a.y != b.y) {
        const bool between = transform.y_up ? (b.y < y && y < a.y) : (a.y < y && y < b.y);
        // The distance is in device pixels, so a cut is equally easy to pick at every zoom: for a
        // cut at x = 100, a click at 105 still hits and one at 106 does not.
        return std::llabs(int64_t{x} - a.x) <= k_cut_pick_distance && between;
    }
    return a.x < x && x < b.x && std::llabs(int64_t{y} - a.y) <= k_cut_pick_distance;
}
