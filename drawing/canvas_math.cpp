/*
 * Turns mouse positions on the result canvas into view changes, picked items and drop targets. The
 * functions keep no state: the caller passes in the view or transform and applies what comes back.
 * canvas_world_point maps device pixels back to world coordinates, and nested_drop and
 * editor_point build on it. The picking functions instead hand the device point to the hit tests
 * and answer with an index into the sheet's own list, or -1. Where world y points up, the vertical
 * arithmetic is mirrored.
 */
#include "drawing/canvas_math.h"

#include <cmath>
#include <cstdio>

#include "project/nested_sheet.h"
#include "project/rectangular_result.h"

namespace {

// The first index in [0, count) for which `hit` holds; -1 when none.
template <class Hit>
int32_t first_hit(int32_t count, Hit hit)
{
    // A count of zero or less skips the loop and gives -1.
    for (int32_t i = 0; i < count; ++i)
        if (hit(i))
            return i;
    return -1;
}

}  // namespace

int32_t to_canvas_int(double value)
{
    // NaN compares false with both bounds below, so without this test it would reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

t_wheel_zoom wheel_zoom(double zoom, double fit_zoom, int32_t pan_x, int32_t pan_y, int32_t rotation,
                        int32_t mouse_x, int32_t mouse_y, int32_t client_height, bool mirror)
{
    t_wheel_zoom view{zoom, pan_x, pan_y, false};
    const double s = rotation < 0 ? -1.0 : 1.0;
    const double z = zoom + k_wheel_zoom_step * s;
    // The negated form also turns down a NaN zoom or fit zoom. With a fit zoom of 1, zooming out
    // from 0.12 is refused because 0.07 lies below 0.1.
    if (!(z > 0.0 && z > 0.1 * fit_zoom && z < 10.0 * fit_zoom))
        return view;
    // With mirror set the vertical pan counts from the bottom edge, so the mouse has to be
    // measured from there too.
    const double dy = mirror ? client_height - mouse_y : mouse_y;
    // (mouse - pan) / zoom is the world coordinate under the mouse; the pan gives way by that
    // times the zoom step. At zoom 1, pan 100 and mouse 300 it is 200, so zooming in moves the pan
    // to 90, and 90 + 200 * 1.05 is 300 again.
    view.pan_x = to_canvas_int(pan_x - s * ((mouse_x - pan_x) / zoom) * k_wheel_zoom_step);
    view.pan_y = to_canvas_int(pan_y - s * ((dy - pan_y) / zoom) * k_wheel_zoom_step);
    view.zoom = z;
    view.changed = true;
    return view;
}

t_pan pan_from_drag(int32_t press_pan_x, int32_t press_pan_y, int32_t press_x, int32_t press_y, int32_t mouse_x,
                    int32_t mouse_y, bool mirror)
{
    // Pan 40, press 100 and mouse 130 give 70, or 10 when mirrored. Working from the press values
    // rather than the previous move keeps errors from adding up.
    return {press_pan_x - press_x + mouse_x, mirror ? press_pan_y + press_y - mouse_y : press_pan_y - press_y + mouse_y};
}

t_point canvas_world_point(int32_t x, int32_t y, const t_screen_transform& transform, bool sheet_shown)
{
    if (!sheet_shown || !(transform.zoom > 0.0))
        return {};
    // With y up, the offset counts from the bottom: clip height 600, offset 50, y 150 and zoom 2
    // give 200, against 50 with y down.
    const double device_y = transform.y_up ? static_cast<double>(transform.clip_height) - transform.y_offset - y
                                           : static_cast<double>(y) - transform.y_offset;
    return {(static_cast<double>(x) - transform.x_offset) / transform.zoom, device_y / transform.zoom};
}

std::string coordinates_text(const t_point& world)
{
    char text[80];
    // "%g" keeps six significant digits, so 1234.5678 shows as 1234.57.
    std::snprintf(text, sizeof text, "(%g; %g)", world.x, world.y);
    return text;
}

t_nested_drop nested_drop(int32_t press_x, int32_t press_y, int32_t last_x, int32_t last_y, double accumulated_angle,
                          const t_screen_transform& transform)
{
    t_nested_drop drop;
    drop.centre = canvas_world_point(press_x, press_y, transform, true);
    drop.angle = transform.y_up ? accumulated_angle : -accumulated_angle;
    // With a zoom that is not positive the move stays (0, 0), matching the centre that
    // canvas_world_point then returns.
    if (transform.zoom > 0.0) {
        const double travel_y = static_cast<double>(last_y) - press_y;
        drop.dx = std::trunc((static_cast<double>(last_x) - press_x) / transform.zoom);
        // Seven pixels downward at zoom 2 are 3.5 units, giving 3, or -3 when y points up.
        drop.dy = std::trunc((transform.y_up ? -travel_y : travel_y) / transform.zoom);
    }
    return drop;
}

double angle_within_full_turn(double angle)
{
    // fmod keeps the sign of its first argument: -450 leaves -90, which the next step lifts to
    // 270.
    double within = std::fmod(angle, 360.0);
    if (within < 0.0)
        within += 360.0;
    // A tiny negative remainder rounds up to 360 itself; -0 would be shown as "-0".
    if (within >= 360.0 || within == 0.0)
        within = 0.0;
    return within;
}

int32_t pick_nested_piece(const t_nested_sheet& sheet, int32_t x, int32_t y, const t_screen_transform& transform)
{
    int32_t picked = -1;
    for (int32_t i = 0; i < sheet.num_pieces(); ++i) {
        const t_nested_piece& piece = sheet.pieces[static_cast<size_t>(i)];
        if (!hit_test_shape(x, y, piece.main_shape, transform))
            continue;
        // The strict comparison keeps the earlier piece on equal depth: hits of depth 0, 1 and 1
        // pick the second.
        if (picked < 0 || piece.inside_other_part > sheet.pieces[static_cast<size_t>(picked)].inside_other_part)
            picked = i;
    }
    return picked;
}

bool stock_sheet_hit(const t_nested_sheet& sheet, int32_t x, int32_t y, const t_screen_transform& transform)
{
    return hit_test_shape(x, y, sheet.main_shape, transform);
}

t_nested_context nested_context_target(const t_nested_sheet& sheet, int32_t x, int32_t y,
                                       const t_screen_transform& transform)
{
    t_nested_context target;
    target.piece = pick_nested_piece(sheet, x, y, transform);
    // The piece must be looked up first, because a point on a piece normally lies inside the stock
    // outline as well.
    target.free_area = target.piece < 0 && stock_sheet_hit(sheet, x, y, transform);
    return target;
}

int32_t first_placed_part_hit(const t_rectangular_sheet_result& sheet, int32_t x, int32_t y,
                              const t_screen_transform& transform)
{
    // The search stops at the first match, so where parts overlap the lower index wins.
    return first_hit(sheet.num_pieces(), [&](int32_t i) {
        const t_placed_part& part = sheet.pieces[static_cast<size_t>(i)];
        return hit_test_rect(x, y, part.top, part.bottom, transform);
    });
}

int32_t first_waste_hit(const t_rectangular_sheet_result& sheet, int32_t x, int32_t y,
                        const t_screen_transform& transform)
{
    return first_hit(sheet.num_wastes(), [&](int32_t i) {
        const t_waste_record& waste = sheet.wastes[static_cast<size_t>(i)];
        return hit_test_rect(x, y, waste.top, waste.bottom, transform);
    });
}

int32_t first_cut_hit(const t_rectangular_sheet_result& sheet, int32_t x, int32_t y,
                      const t_screen_transform& transform)
{
    return first_hit(sheet.num_cuts(), [&](int32_t i) {
        return hit_test_cut_line(x, y, sheet.cuts[static_cast<size_t>(i)], transform);
    });
}

t_editor_point editor_point(int32_t x, int32_t y, const t_screen_transform& transform, double editor_scale)
{
    const t_point world = canvas_world_point(x, y, transform, true);
    return {to_canvas_int(world.x * editor_scale), to_canvas_int(world.y * editor_scale)};
}

t_editor_rect rectangular_drop(const t_placed_part& part, const t_device_rect& drag_rect, int32_t dx, int32_t dy,
                               const t_screen_transform& transform, double editor_scale)
{
    const bool turned = part.manually_rotated != 0;
    // Width and height of drag_rect are exchanged for a turned part: 200 by 80 pixels is drawn 200
    // high, so with y up its lower edge lies 200 below the top.
    const int32_t drawn_height = turned ? drag_rect.width : drag_rect.height;
    // The corner with the smaller world y is the outline's lower edge when y points up.
    const int32_t corner_y = drag_rect.y + dy + (transform.y_up ? drawn_height : 0);
    const t_editor_point corner = editor_point(drag_rect.x + dx, corner_y, transform, editor_scale);
    // Sizes are whole in editor units; rounding keeps 12.3 * 10 from becoming 122.
    const int32_t length = to_canvas_int(std::floor(part.length.to_double() * editor_scale + 0.5));
    // Sizes come from the part, not from the dragged pixels, so the zoom cannot alter them. A
    // width of 25.26 at scale 10 becomes 253.
    const int32_t width = to_canvas_int(std::floor(part.width.to_double() * editor_scale + 0.5));
    t_editor_rect rect;
    rect.x1 = corner.x;
    rect.y1 = corner.y;
    rect.x2 = corner.x + (turned ? width : length);
    rect.y2 = corner.y + (turned ? length : width);
    // Two quarter turns cancel out here: rotated 1 and manually_rotated 1 give orientation 0.
    rect.orientation = (part.rotated + part.manually_rotated) % 2;
    return rect;
}
