#include "drawing/print_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A device offset as the renderers take it; a drawing far from its origin at a large zoom
// saturates instead of overflowing.
int32_t device_offset(double value)
{
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    if (!(value > low))
        return std::numeric_limits<int32_t>::min();
    if (!(value < high))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(value));
}

// The zoom that puts an extent of `extent_across` × `extent_down` into `room_across` ×
// `room_down` pixels; 0 when there is nothing to fit or no room (an extent of 0 along one
// axis leaves the other to decide, none along both has no finite zoom).
double fit_zoom(double room_across, double room_down, double extent_across, double extent_down)
{
    if (!(room_across > 0.0) || !(room_down > 0.0))
        return 0.0;
    if (!(extent_across >= 0.0) || !(extent_down >= 0.0) || !std::isfinite(extent_across) ||
        !std::isfinite(extent_down))
        return 0.0;
    if (extent_across == 0.0 && extent_down == 0.0)
        return 0.0;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    const double zoom = std::min(extent_across > 0.0 ? room_across / extent_across : unbounded,
                                 extent_down > 0.0 ? room_down / extent_down : unbounded);
    return std::isfinite(zoom) ? zoom : 0.0;
}

// Text scale and margin for a screen resolution; false when a resolution is missing.
bool scale_and_margin(t_print_fit& fit, double device_ppi, int32_t screen_ppi, t_text_measurer& measurer,
                      const t_font_spec& print_font)
{
    if (!(device_ppi > 0.0) || !std::isfinite(device_ppi) || screen_ppi <= 0)
        return false;
    fit.text_scale = device_ppi / static_cast<double>(screen_ppi);
    fit.margin = measurer.text_height(u"W", print_font, fit.text_scale) + k_print_margin_extra;
    return true;
}

// The layout's extent along one of its axes.
struct t_layout_axis {
    double min = 0.0;
    double max = 0.0;
};

// Upright, the layout's x runs across the page and its y down; turned by a quarter turn, its
// y runs across and its x down, and the text scales by the screen's horizontal resolution
// instead of its vertical one.
t_print_fit print_fit(const t_drawing& drawing, const t_print_page_metrics& page, t_text_measurer& measurer,
                      const t_font_spec& print_font, bool turned)
{
    t_print_fit fit;
    fit.turned = turned;
    const int32_t screen_ppi = turned ? page.screen_ppi_x : page.screen_ppi_y;
    if (!scale_and_margin(fit, page.device_ppi_y, screen_ppi, measurer, print_font))
        return fit;
    const t_layout_axis layout_x{drawing.min_x, drawing.max_x};
    const t_layout_axis layout_y{drawing.min_y, drawing.max_y};
    const t_layout_axis& across = turned ? layout_y : layout_x;
    const t_layout_axis& down = turned ? layout_x : layout_y;
    const double room_across = static_cast<double>(page.width) - 2.0 * fit.margin;
    const double room_down = static_cast<double>(page.height) - 2.0 * fit.margin;
    fit.zoom = fit_zoom(room_across, room_down, across.max - across.min, down.max - down.min);
    fit.printable = fit.zoom > 0.0;
    if (fit.printable) {
        fit.offset_x = device_offset(fit.margin - across.min * fit.zoom);
        fit.offset_y = device_offset(fit.margin - down.min * fit.zoom);
        fit.offset_y_from_bottom = device_offset(page.height - fit.margin - down.max * fit.zoom);
    }
    return fit;
}

}  // namespace

t_print_direction print_direction_from_index(int32_t index)
{
    switch (index) {
    case 0:
        return t_print_direction::as_it_is;
    case 1:
        return t_print_direction::rotated;
    default:
        return t_print_direction::automatic;
    }
}

t_print_fit upright_print_fit(const t_drawing& drawing, const t_print_page_metrics& page, t_text_measurer& measurer,
                              const t_font_spec& print_font)
{
    return print_fit(drawing, page, measurer, print_font, false);
}

t_print_fit turned_print_fit(const t_drawing& drawing, const t_print_page_metrics& page, t_text_measurer& measurer,
                             const t_font_spec& print_font)
{
    return print_fit(drawing, page, measurer, print_font, true);
}

const t_print_fit& chosen_print_fit(t_print_direction direction, const t_print_fit& upright,
                                    const t_print_fit& turned)
{
    switch (direction) {
    case t_print_direction::as_it_is:
        return upright;
    case t_print_direction::rotated:
        return turned;
    case t_print_direction::automatic:
        break;
    }
    return turned.zoom > upright.zoom ? turned : upright;
}

std::size_t sheet_page_count(std::size_t nested_sheets, std::size_t rectangular_sheets)
{
    return nested_sheets + rectangular_sheets;
}

t_sheet_page sheet_page(int32_t page, std::size_t nested_sheets, std::size_t rectangular_sheets)
{
    if (page < 1)
        return {};
    const std::size_t n = static_cast<std::size_t>(page) - 1;
    if (n < nested_sheets)
        return {t_sheet_page_kind::nested, n};
    if (n - nested_sheets < rectangular_sheets)
        return {t_sheet_page_kind::rectangular, n - nested_sheets};
    return {};
}
