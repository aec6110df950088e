#pragma once
// The arithmetic that fits a drawn sheet into the canvas, shared by showing a sheet, resizing
// the canvas and the centering command.
#include "drawing/drawing.h"

struct t_sheet_fit {
    double zoom = 1.0;  // device pixels per world unit; also the view's fit zoom
    int pan_x = 0;      // device offsets of the world origin
    int pan_y = 0;
};

// zoom = min((client_width - 2 margin) / (max_x - min_x), (client_height - 2 margin) /
// (max_y - min_y)); pan = int(margin - min * zoom) on each axis, so the drawing's corner sits
// `margin` pixels in from the canvas corner.
//
// Two guards keep the zoom positive and finite, which the renderer and the wheel rely on: an
// axis without extent (a degenerate or empty drawing) does not limit the zoom (neither axis:
// zoom 1), and a canvas smaller than its margins (hidden, or not yet laid out) counts as one
// pixel of room; the next size event fits the sheet again.
t_sheet_fit fit_sheet_view(double client_width, double client_height, double margin, double min_x, double min_y,
                           double max_x, double max_y);
// The same over the drawing's bounds.
t_sheet_fit fit_sheet_view(double client_width, double client_height, double margin, const t_drawing& drawing);
