#pragma once
// Shapes in device pixels: polygons with their arc edges expanded into points, circles, the
// world-to-device mapping of the canvas and the hit tests that pick a piece, a waste or a cut.
//
// Mapping (t_screen_transform): device x = x_offset + trunc(x * zoom); device y =
// y_offset + trunc(y * zoom) with y_up clear, clip_height - trunc(y * zoom) - y_offset with
// it set. Every product is truncated toward zero and clamped to +-k_device_limit, so a deep
// zoom cannot overflow an int; the arithmetic of the hit tests runs in 64 bits.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"

struct t_placed_part;
struct t_waste_record;
struct t_cut_record;
struct t_mixed_point;

// Far beyond any screen, and the sum of two such values still fits an int.
inline constexpr int32_t k_device_limit = 1 << 29;
// The most points one arc edge expands to: about one point per 100 pixels of arc length,
// and never more than this however deep the zoom.
inline constexpr int32_t k_max_arc_points = 4096;

struct t_device_point {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const t_device_point&, const t_device_point&) = default;
};

struct t_screen_transform {
    double zoom = 1.0;  // device pixels per world unit
    int32_t x_offset = 0;
    int32_t y_offset = 0;
    bool y_up = false;  // the interface option `mirror`
    int32_t clip_height = 0;
};

// trunc(value * zoom), clamped to +-k_device_limit (NaN gives 0).
int32_t scale_to_device(double value, double zoom);
t_device_point device_point(const t_screen_transform& transform, double x, double y);
int32_t device_y(const t_screen_transform& transform, double y);

// A shape the user drags: its accumulated angle is the total turn applied to it (degrees);
// rotate() does not change it, the caller adds to it.
class t_screen_shape {
public:
    virtual ~t_screen_shape() = 0;
    // Turns about the device point (cx, cy); device y grows downward, so a positive angle
    // turns clockwise on the screen.
    virtual void rotate(int32_t cx, int32_t cy, double degrees);

    double accumulated_angle = 0.0;
};

class t_screen_polygon : public t_screen_shape {
public:
    void rotate(int32_t cx, int32_t cy, double degrees) override;

    std::vector<t_device_point> points;
};

class t_screen_circle : public t_screen_shape {
public:
    void rotate(int32_t cx, int32_t cy, double degrees) override;

    int32_t centre_x = 0;
    int32_t centre_y = 0;
    int32_t radius = 0;
};

// Replaces the points by the device points of the polygon with every arc edge expanded:
// after each vertex of an arc edge, points every 100 / (radius * zoom) degrees (one point
// unconditionally, one step past the start, then every further one strictly before the end
// angle), at most k_max_arc_points per arc. clip_x and clip_y are added to every point.
void build_screen_polygon(t_screen_polygon& screen, const t_polygon& polygon, const t_screen_transform& transform,
                          int32_t clip_y, int32_t clip_x);
// The same with the axes exchanged, for printouts: device x = x_offset + trunc(y * zoom),
// device y = y_offset + trunc(x * zoom), or clip_height - trunc(x * zoom) - y_offset with
// `flip` (the transform's y_up) set.
void build_screen_polygon_swapped(t_screen_polygon& screen, const t_polygon& polygon,
                                  const t_screen_transform& transform);

// The device rectangle of a placed part: x, y the device top-left corner.
struct t_device_rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const t_device_rect&, const t_device_rect&) = default;
};
t_device_rect map_rect_to_screen(const t_placed_part& part, const t_screen_transform& transform);

// Put a new shape of the circle or polygon (clip origin 0, 0; angle 0) into the slot,
// replacing what it held.
void make_screen_circle(std::unique_ptr<t_screen_shape>& slot, const t_circle& circle,
                        const t_screen_transform& transform);
void make_screen_polygon(std::unique_ptr<t_screen_shape>& slot, const t_polygon& polygon,
                         const t_screen_transform& transform);

// Whether the device point lies in the shape's outline drawn with the transform: a circle
// includes its edge, a polygon follows the odd-even rule over its expanded points. Holes do
// not count (a point in a hole hits the piece); an empty shape is never hit.
bool hit_test_shape(int32_t x, int32_t y, const t_shape& shape, const t_screen_transform& transform);
// Strictly inside the rectangle between the two corners (its edges do not count).
bool hit_test_rect(int32_t x, int32_t y, const t_mixed_point& top, const t_mixed_point& bottom,
                   const t_screen_transform& transform);
// Within 5 pixels of a cut: a vertical cut (its ends at different device y) within 5 pixels
// of its top x and strictly between its ends; a horizontal cut strictly between its ends in
// x and within 5 pixels in y.
bool hit_test_cut_line(int32_t x, int32_t y, const t_cut_record& cut, const t_screen_transform& transform);
