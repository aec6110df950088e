#pragma once
// The view of the shape editor's canvas, without the toolkit: fitting the drawing to the
// canvas, the world point under a canvas pixel, the wheel zoom, panning by a drag and the
// catch distance of the hover test. The window (manual_draw_shapes_window.cpp) feeds client
// sizes and mouse positions in and paints with the answers.
//
// Mapping: a world point (x, y) lies at column origin_x + x * zoom and at row
// origin_y + y * zoom, or with `mirror` (world y upward) at row H - (origin_y + y * zoom),
// H being the canvas's client height.
#include <cstdint>

#include "core/geometry.h"
#include "drawing/drawing.h"

struct t_manual_draw_view {
    double zoom = 1.0;      // canvas pixels per world unit
    double fit_zoom = 1.0;  // the zoom of the last fit: the wheel's limits and the catch distance follow it
    int32_t origin_x = 0;   // canvas position of the world origin
    int32_t origin_y = 0;
    double drag_start_x = 0.0;  // the origin when the current pan started
    double drag_start_y = 0.0;
    int32_t press_x = 0;  // canvas position of the last left press
    int32_t press_y = 0;
};

// The zoom that shows the drawing's box within the client area less `margin` on every side:
// the smaller of the two axes' quotients. An axis along which the drawing has no extent (a
// straight two-vertex outline) leaves the other to decide; with no extent along either axis,
// or no drawing at all, the zoom is 1. A canvas smaller than its margins counts as one pixel
// of room, so the zoom stays positive and finite.
double fitted_zoom(const t_drawing& drawing, int32_t client_width, int32_t client_height, double margin);

// fit_zoom = zoom = fitted_zoom; the drawing's smallest corner `margin` pixels in from the
// left and from the top (from the bottom with `mirror`), truncated toward zero; the pan
// starts there. A drawing without extent puts the world origin at the margin. The press
// position stays.
void fit_view(t_manual_draw_view& view, const t_drawing& drawing, int32_t client_width, int32_t client_height,
              double margin);

// Back to the zoom of the last fit with the drawing's box in the middle of the client area in
// both directions (truncated toward zero), the pan start there, the press position 0. A
// drawing without extent puts the world origin at the margin, as fit_view does.
void centre_view(t_manual_draw_view& view, const t_drawing& drawing, int32_t client_width, int32_t client_height,
                 double margin);

// After an edit: fit_zoom and zoom become the fitted zoom of the new drawing while the origin
// and the pan start stay, so an edited shape is shown at the new scale where it was.
void refit_zoom_keeping_origin(t_manual_draw_view& view, const t_drawing& drawing, int32_t client_width,
                               int32_t client_height, double margin);

// The world point under canvas pixel (x, y) at the current zoom, and back.
t_point canvas_to_world(const t_manual_draw_view& view, int32_t x, int32_t y, int32_t client_height, bool mirror);
t_point world_to_canvas(const t_manual_draw_view& view, const t_point& world, int32_t client_height, bool mirror);

// One wheel event: a negative rotation zooms out by 0.05, any other (0 included) in by 0.05,
// taken only when the new zoom stays strictly between 0.1 and 10 times the fit zoom (and above
// 0); the origin then moves so the world point under the mouse stays there up to the
// truncation. Fit zoom and pan start stay. True when the zoom changed.
bool wheel_step(t_manual_draw_view& view, int32_t rotation, int32_t mouse_x, int32_t mouse_y, int32_t client_height,
                bool mirror);

// A left press at (x, y): the press position, and the pan starts from the current origin.
void start_pan(t_manual_draw_view& view, int32_t x, int32_t y);
// The origin while the mouse drags from the press to (x, y): the drawing follows the mouse
// (in y the other way round with `mirror`).
void drag_pan(t_manual_draw_view& view, int32_t x, int32_t y, bool mirror);
// The button goes up at (x, y): the pan start takes the whole drag, and the origin with it.
void end_pan(t_manual_draw_view& view, int32_t x, int32_t y, bool mirror);

// How far from the mouse, in world units, a contour still counts as under it: five pixels at
// the fit zoom, whatever the current zoom.
double hover_distance(const t_manual_draw_view& view);
inline constexpr double k_hover_pixels = 5.0;
