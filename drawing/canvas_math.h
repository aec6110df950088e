#pragma once
// The arithmetic of the result canvas, without the toolkit: the wheel zoom, panning, the
// world point under the mouse and its text, which piece a click picks, and where a dropped
// piece goes. The canvas handlers (windows/main/main_tolq_window_canvas.cpp) only feed mouse
// positions in and apply the answers.
//
// Device positions are the canvas's client pixels; the transform is the canvas mapping of
// screen_shapes.h with clip origin (0, 0) and the client height as clip_height. World
// coordinates are the units of the sheet's sizes.
#include <cstdint>
#include <string>

#include "core/geometry.h"
#include "drawing/screen_shapes.h"

struct t_nested_sheet;
struct t_rectangular_sheet_result;
struct t_placed_part;

// A canvas coordinate from a computed one: truncated toward zero into the int range, NaN
// giving 0, so no overflowing product ever becomes an undefined conversion.
int32_t to_canvas_int(double value);

// One wheel notch changes the zoom by this much: an absolute step, not a percentage, so
// zooming out from 0.1 takes the zoom toward 0 in a few notches.
inline constexpr double k_wheel_zoom_step = 0.05;

// The view after one wheel event.
struct t_wheel_zoom {
    double zoom = 1.0;
    int32_t pan_x = 0;
    int32_t pan_y = 0;
    bool changed = false;  // false: the step left the range and the view stays as it was
};

// A negative rotation zooms out, any other in. The new zoom must stay above 0 and strictly
// between 0.1 and 10 times the fit zoom; then the pan moves so that the world point under
// the mouse stays under it. Otherwise nothing changes.
t_wheel_zoom wheel_zoom(double zoom, double fit_zoom, int32_t pan_x, int32_t pan_y, int32_t rotation,
                        int32_t mouse_x, int32_t mouse_y, int32_t client_height, bool mirror);

struct t_pan {
    int32_t x = 0;
    int32_t y = 0;
};

// The pan while the mouse drags the sheet from `press` to `mouse`, starting from the pan at
// the press: the sheet follows the mouse, in y the other way round with `mirror` set (the
// world y axis points up there). The same sum gives the pan kept when the button goes up.
t_pan pan_from_drag(int32_t press_pan_x, int32_t press_pan_y, int32_t press_x, int32_t press_y, int32_t mouse_x,
                    int32_t mouse_y, bool mirror);

// The world point under a device point; (0, 0) when no sheet is shown or the zoom is not
// positive.
t_point canvas_world_point(int32_t x, int32_t y, const t_screen_transform& transform, bool sheet_shown);

// "(x; y)", each number with "%g" in the calling thread's numeric locale ("(12,5; 3)" under
// a German locale).
std::string coordinates_text(const t_point& world);

// What a true-shape piece dropped after a drag undergoes: a turn about the world point of
// the press, then a move by whole world units.
struct t_nested_drop {
    t_point centre;
    double angle = 0.0;  // degrees, counter-clockwise in world coordinates
    double dx = 0.0;
    double dy = 0.0;
};

// The accumulated angle is what the user turned the screen outline by (degrees, clockwise
// on a screen whose y grows downward); the world turn is its negation while `mirror` is
// clear. The move is the mouse's travel from the press to its last position in world units,
// each coordinate truncated toward zero.
t_nested_drop nested_drop(int32_t press_x, int32_t press_y, int32_t last_x, int32_t last_y, double accumulated_angle,
                          const t_screen_transform& transform);

// `angle` in degrees brought into [0, 360), never -0: the stored angle of a piece after a turn.
double angle_within_full_turn(double angle);

// The piece a click picks on a true-shape sheet, with either button (the left press drags it,
// the right click's menu deletes it or shows its properties): of the pieces whose outline
// holds the point, the first, replaced by a later one only when that one lies in strictly more
// holes (the innermost wins, the first on equal depth). A point in a hole hits the piece whose
// outline holds it, so a disc lying in a frame's window is picked on the disc, and the frame
// on its material and in the window around the disc. -1 when none.
int32_t pick_nested_piece(const t_nested_sheet& sheet, int32_t x, int32_t y, const t_screen_transform& transform);
// Whether the point lies in the stock sheet's outline.
bool stock_sheet_hit(const t_nested_sheet& sheet, int32_t x, int32_t y, const t_screen_transform& transform);

// What a right click on a true-shape sheet points at: the piece a press there picks
// (pick_nested_piece), whose menu deletes it or shows its properties; else, inside the stock
// sheet's outline, the free area, whose menu inserts a piece; else nothing.
struct t_nested_context {
    int32_t piece = -1;
    bool free_area = false;
};
t_nested_context nested_context_target(const t_nested_sheet& sheet, int32_t x, int32_t y,
                                       const t_screen_transform& transform);
// The first placed part, waste or cut of a rectangular sheet under the point; -1 when none.
int32_t first_placed_part_hit(const t_rectangular_sheet_result& sheet, int32_t x, int32_t y,
                              const t_screen_transform& transform);
int32_t first_waste_hit(const t_rectangular_sheet_result& sheet, int32_t x, int32_t y,
                        const t_screen_transform& transform);
int32_t first_cut_hit(const t_rectangular_sheet_result& sheet, int32_t x, int32_t y,
                      const t_screen_transform& transform);

// A device point in the integer units of the rectangular layout editor: its world point
// times the editor scale, truncated toward zero.
struct t_editor_point {
    int32_t x = 0;
    int32_t y = 0;
};
t_editor_point editor_point(int32_t x, int32_t y, const t_screen_transform& transform, double editor_scale);

// The rectangle, in editor units, that a rectangular part dropped after a drag asks for,
// and its orientation (the part's rotated flag plus its quarter-turn toggle, modulo 2).
struct t_editor_rect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t orientation = 0;
};

// `drag_rect` is the part's device rectangle at the press and (dx, dy) the mouse's travel.
// The corner with the smaller world coordinates is the outline's device top-left corner,
// or its bottom-left corner with `mirror` set (the world y axis points up there); the far
// corner adds the part's length and width (exchanged while the toggle is set) in editor
// units, rounded half up as the editor's sizes are.
t_editor_rect rectangular_drop(const t_placed_part& part, const t_device_rect& drag_rect, int32_t dx, int32_t dy,
                               const t_screen_transform& transform, double editor_scale);
