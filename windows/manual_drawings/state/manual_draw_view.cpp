/*
 * Keeps the zoom and the whole-pixel origin that map the drawing onto the canvas, and changes them
 * for fits, wheel steps and drags. A fit stores its zoom in `fit_zoom`, which centring, the wheel
 * and the hover distance then use, so a fit should come first. A pan runs through `start_pan`, any
 * number of `drag_pan` calls and one `end_pan`, which share the press position and the drag start
 * in the view.
 */
#include "windows/manual_drawings/state/manual_draw_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/canvas_math.h"

namespace {

// The drawing's extent along one axis, or 0 when it has none (an empty drawing's box runs
// backwards).
double extent(double min, double max)
{
    // A box running from 30 to 10 gives -20 and so counts as 0; infinite or NaN bounds are caught
    // by `isfinite`.
    const double e = max - min;
    return std::isfinite(e) && e > 0.0 ? e : 0.0;
}

bool has_extent(const t_drawing& drawing)
{
    return extent(drawing.min_x, drawing.max_x) > 0.0 || extent(drawing.min_y, drawing.max_y) > 0.0;
}

// Where the world origin goes for `zoom` so the drawing's corner lies `margin` in.
void place_origin(t_manual_draw_view& view, const t_drawing& drawing, double zoom, double margin)
{
    if (has_extent(drawing)) {
        // With min_x 20, zoom 2 and margin 10 the origin is -30, which puts the corner at -30 + 40
        // = 10.
        view.origin_x = to_canvas_int(margin - drawing.min_x * zoom);
        view.origin_y = to_canvas_int(margin - drawing.min_y * zoom);
    } else {
        view.origin_x = to_canvas_int(margin);
        view.origin_y = to_canvas_int(margin);
    }
    view.drag_start_x = view.origin_x;
    view.drag_start_y = view.origin_y;
}

}  // namespace

double fitted_zoom(const t_drawing& drawing, int32_t client_width, int32_t client_height, double margin)
{
    const double dx = extent(drawing.min_x, drawing.max_x);
    const double dy = extent(drawing.min_y, drawing.max_y);
    if (dx == 0.0 && dy == 0.0)
        return 1.0;
    const double room_x = std::max(client_width - 2.0 * margin, 1.0);
    const double room_y = std::max(client_height - 2.0 * margin, 1.0);
    // Starting from infinity lets an axis without extent stay out of the choice. A 100 x 100
    // drawing on a 420 x 220 canvas with margin 10 has quotients 4 and 2, so the zoom is 2.
    double zoom = std::numeric_limits<double>::infinity();
    if (dx > 0.0)
        zoom = std::min(zoom, room_x / dx);
    if (dy > 0.0)
        zoom = std::min(zoom, room_y / dy);
    // Extreme extents can push a quotient to infinity or down to 0; the zoom is a divisor
    // elsewhere, so 1 replaces both.
    return zoom > 0.0 && std::isfinite(zoom) ? zoom : 1.0;
}

void fit_view(t_manual_draw_view& view, const t_drawing& drawing, int32_t client_width, int32_t client_height,
              double margin)
{
    view.fit_zoom = fitted_zoom(drawing, client_width, client_height, margin);
    view.zoom = view.fit_zoom;
    place_origin(view, drawing, view.fit_zoom, margin);
}

void centre_view(t_manual_draw_view& view, const t_drawing& drawing, int32_t client_width, int32_t client_height,
                 double margin)
{
    view.zoom = view.fit_zoom;
    // Covers the drawing without extent; otherwise the origin set here is replaced below.
    place_origin(view, drawing, view.fit_zoom, margin);
    if (has_extent(drawing)) {
        // The box's middle on the client area's middle; mirrored rows turn about the middle,
        // so the same origin centres the drawing either way up.
        const double middle_x = (drawing.min_x + drawing.max_x) / 2.0;
        const double middle_y = (drawing.min_y + drawing.max_y) / 2.0;
        // For a width of 400, a box from 0 to 100 and zoom 2, the origin is 200 - 100 = 100, and
        // the drawing spans 100 to 300.
        view.origin_x = to_canvas_int(client_width / 2.0 - middle_x * view.zoom);
        view.origin_y = to_canvas_int(client_height / 2.0 - middle_y * view.zoom);
        view.drag_start_x = view.origin_x;
        view.drag_start_y = view.origin_y;
    }
    // The old press no longer belongs to this origin, so a new drag has to begin with `start_pan`.
    view.press_x = 0;
    view.press_y = 0;
}

void refit_zoom_keeping_origin(t_manual_draw_view& view, const t_drawing& drawing, int32_t client_width,
                               int32_t client_height, double margin)
{
    view.fit_zoom = fitted_zoom(drawing, client_width, client_height, margin);
    view.zoom = view.fit_zoom;
}

t_point canvas_to_world(const t_manual_draw_view& view, int32_t x, int32_t y, int32_t client_height, bool mirror)
{
    // Inverts the row formula of `world_to_canvas`: with height 200, origin 10, zoom 2 and
    // mirroring, row 150 gives 40 / 2 = 20, and 20 maps back to 150.
    const double row = mirror ? static_cast<double>(client_height) - view.origin_y - y
                              : static_cast<double>(y) - view.origin_y;
    return {(static_cast<double>(x) - view.origin_x) / view.zoom, row / view.zoom};
}

t_point world_to_canvas(const t_manual_draw_view& view, const t_point& world, int32_t client_height, bool mirror)
{
    const double row = view.origin_y + world.y * view.zoom;
    // Left unrounded, so the caller decides how to snap to pixels.
    return {view.origin_x + world.x * view.zoom, mirror ? client_height - row : row};
}

bool wheel_step(t_manual_draw_view& view, int32_t rotation, int32_t mouse_x, int32_t mouse_y, int32_t client_height,
                bool mirror)
{
    // The result canvas zooms by the same rule; its pan is this view's origin.
    const t_wheel_zoom step =
        wheel_zoom(view.zoom, view.fit_zoom, view.origin_x, view.origin_y, rotation, mouse_x, mouse_y, client_height,
                   mirror);
    // A refused step returns before any write, leaving zoom and origin as they were.
    if (!step.changed)
        return false;
    view.zoom = step.zoom;
    view.origin_x = step.pan_x;
    view.origin_y = step.pan_y;
    return true;
}

void start_pan(t_manual_draw_view& view, int32_t x, int32_t y)
{
    view.press_x = x;
    view.press_y = y;
    view.drag_start_x = view.origin_x;
    view.drag_start_y = view.origin_y;
}

void drag_pan(t_manual_draw_view& view, int32_t x, int32_t y, bool mirror)
{
    // Computed from the fixed drag start rather than the previous origin, so truncation does not
    // add up over many mouse moves. The y offset flips with `mirror` because there a larger origin
    // moves the drawing up.
    view.origin_x = to_canvas_int(x - view.press_x + view.drag_start_x);
    view.origin_y = to_canvas_int((mirror ? view.press_y - y : y - view.press_y) + view.drag_start_y);
}

void end_pan(t_manual_draw_view& view, int32_t x, int32_t y, bool mirror)
{
    // Unlike `drag_pan`, this adds the drag to the start itself, so a second call for the same
    // press would count it twice.
    view.drag_start_x += x - view.press_x;
    view.origin_x = to_canvas_int(view.drag_start_x);
    view.drag_start_y += mirror ? view.press_y - y : y - view.press_y;
    view.origin_y = to_canvas_int(view.drag_start_y);
}

double hover_distance(const t_manual_draw_view& view)
{
    // At a fit zoom of 2 the result is 2.5 world units; a fit zoom not above 0 skips the division.
    return view.fit_zoom > 0.0 ? k_hover_pixels / view.fit_zoom : k_hover_pixels;
}
