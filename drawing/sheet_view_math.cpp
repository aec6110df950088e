/*
 * Computes the zoom and pan that place a drawing inside a canvas. Each axis proposes a zoom, the
 * smaller one wins, and both pans are then derived from that shared zoom.
 */
#include "drawing/sheet_view_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// False for equal or inverted bounds, and for infinite or NaN ones, so later divisions get a
// positive, finite divisor.
bool has_extent(double low, double high)
{
    const double extent = high - low;
    return extent > 0.0 && std::isfinite(extent);
}

// The zoom one axis allows; infinity when the axis has no extent.
double axis_zoom(double client, double margin, double low, double high)
{
    if (!has_extent(low, high))
        return std::numeric_limits<double>::infinity();
    // A client of 500 with margin 10 and a span of 240 gives 480 / 240 = 2; a client of 15 would
    // leave -5 and is raised to 1.
    return std::max(client - 2.0 * margin, 1.0) / (high - low);
}

// int(margin - low * zoom), held inside the int range; an axis without extent keeps its
// origin at the margin.
int axis_pan(double margin, double low, double high, double zoom)
{
    if (!has_extent(low, high))
        return static_cast<int>(margin);
    const double pan = margin - low * zoom;
    constexpr double limit = std::numeric_limits<int>::max();
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined.
    return static_cast<int>(std::clamp(pan, -limit, limit));
}

}  // namespace

t_sheet_fit fit_sheet_view(double client_width, double client_height, double margin, double min_x, double min_y,
                           double max_x, double max_y)
{
    t_sheet_fit fit;
    const double zoom = std::min(axis_zoom(client_width, margin, min_x, max_x),
                                 axis_zoom(client_height, margin, min_y, max_y));
    // Infinity survives the minimum when neither axis has an extent.
    fit.zoom = std::isfinite(zoom) ? zoom : 1.0;
    fit.pan_x = axis_pan(margin, min_x, max_x, fit.zoom);
    fit.pan_y = axis_pan(margin, min_y, max_y, fit.zoom);
    return fit;
}

t_sheet_fit fit_sheet_view(double client_width, double client_height, double margin, const t_drawing& drawing)
{
    return fit_sheet_view(client_width, client_height, margin, drawing.min_x, drawing.min_y, drawing.max_x,
                          drawing.max_y);
}
