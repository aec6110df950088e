#pragma once
// The Centering command's view: the fit zoom, with the drawing's smallest corner `margin`
// pixels in from the canvas corner.
#include <cmath>

struct t_centered_view {
    double zoom = 1.0;
    int pan_x = 0;
    int pan_y = 0;
};

// pan = margin − fit_zoom × min, truncated toward zero, on each axis.
inline t_centered_view centered_view(double margin, double fit_zoom, double min_x, double min_y)
{
    return {fit_zoom, static_cast<int>(std::trunc(margin - fit_zoom * min_x)),
            static_cast<int>(std::trunc(margin - fit_zoom * min_y))};
}
