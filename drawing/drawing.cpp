/*
 * Collects shapes and texts in layers and works out the box that encloses the drawing. Layers come
 * first: the add methods address them by index and silently drop a shape whose layer does not
 * exist. Adding a shape leaves the bounds alone, so update_bounds has to run after the last change
 * and before the box or its size is read.
 */
#include "drawing/drawing.h"

#include <algorithm>

namespace {

// A polygon without edges counts as having no arc.
bool polygon_has_arc(const t_polygon& polygon)
{
    return std::any_of(polygon.edges.begin(), polygon.edges.end(), [](const t_arc& edge) { return edge.is_arc != 0; });
}

}  // namespace

void t_drawing::add_layer(std::string_view name)
{
    // The new layer goes to the end, so the order of these calls fixes the indices the other add
    // methods expect.
    layers.emplace_back().name = std::string(name);
}

void t_drawing::add_rectangle(double x, double y, double rect_width, double rect_height, int32_t fill_colour,
                              int32_t fill_style)
{
    // Rectangles take no layer argument and go to the first one; front() on an empty list would be
    // undefined.
    if (layers.empty())
        return;
    layers.front().rectangles.push_back(
        {.x = x, .y = y, .width = rect_width, .height = rect_height, .fill_colour = fill_colour, .fill_style = fill_style});
}

void t_drawing::add_circle(int32_t layer, double x, double y, double radius, int32_t pen_colour, int32_t fill_colour,
                           int32_t fill_style)
{
    // The sign is checked before the cast below, which would turn -1 into a huge index.
    if (layer < 0 || layer >= layer_count())
        return;
    layers[static_cast<std::size_t>(layer)].circles.push_back({.centre_x = x,
                                                               .centre_y = y,
                                                               .radius = radius,
                                                               .pen_colour = pen_colour,
                                                               .fill_colour = fill_colour,
                                                               .fill_style = fill_style});
}

void t_drawing::add_polygon(int32_t layer, const t_polygon& polygon, int32_t pen_colour, int32_t fill_colour,
                            int32_t fill_style)
{
    if (layer < 0 || layer >= layer_count())
        return;
    // The arc flag is worked out once, here, so edges changed later in the stored polygon would
    // not update it. The polygon's own min and max must be filled in before update_bounds runs,
    // which reads them instead of walking the edges.
    layers[static_cast<std::size_t>(layer)].polygons.push_back({.pen_colour = pen_colour,
                                                                .fill_colour = fill_colour,
                                                                .fill_style = fill_style,
                                                                .polygon = polygon,
                                                                .has_arc = polygon_has_arc(polygon)});
}

void t_drawing::add_line(int32_t layer, double x1, double y1, double x2, double y2, int32_t colour)
{
    if (layer < 0 || layer >= layer_count())
        return;
    layers[static_cast<std::size_t>(layer)].lines.push_back({.x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .colour = colour});
}

void t_drawing::add_text(int32_t layer, std::u16string_view text, double x, double y, double angle,
                         const t_font_spec& font, int32_t colour, double height)
{
    if (layer < 0 || layer >= layer_count())
        return;
    // The text is copied out of the view, so the caller's buffer need not outlive the call.
    layers[static_cast<std::size_t>(layer)].texts.push_back({.text = std::u16string(text),
                                                             .x = x,
                                                             .y = y,
                                                             .angle = angle,
                                                             .font = font,
                                                             .colour = colour,
                                                             .height = height});
}

// Assigning a fresh drawing resets the bounds and the layer list along with the shapes.
void t_drawing::clear()
{
    *this = t_drawing{};
}

void t_drawing::clear_texts()
{
    // Layers and their other shapes stay, so indices remain usable. The bounds need no update, as
    // texts do not count towards them.
    for (t_drawing_layer& layer : layers)
        layer.texts.clear();
}

void t_drawing::update_bounds()
{
    // Starting from the empty box drops the previous extent, so the bounds can shrink as well as
    // grow.
    min_x = min_y = k_empty_box_min;
    max_x = max_y = k_empty_box_max;
    const auto widen = [this](double x0, double y0, double x1, double y1) {
        min_x = std::min(min_x, x0);
        min_y = std::min(min_y, y0);
        max_x = std::max(max_x, x1);
        max_y = std::max(max_y, y1);
    };
    // Lines and texts do not widen the box. A rectangle at (10, 5) sized 100 by 50 and a circle of
    // radius 20 about (0, 0) give (-20, -20) to (110, 55), hence width 130 and height 75.
    // Rectangle sizes must not be negative, since x and y are taken as the smaller corner.
    for (const t_drawing_layer& layer : layers) {
        for (const t_drawing_rectangle& r : layer.rectangles)
            widen(r.x, r.y, r.x + r.width, r.y + r.height);
        for (const t_drawing_circle& c : layer.circles)
            widen(c.centre_x - c.radius, c.centre_y - c.radius, c.centre_x + c.radius, c.centre_y + c.radius);
        for (const t_drawing_polygon& p : layer.polygons)
            widen(p.polygon.min_x, p.polygon.min_y, p.polygon.max_x, p.polygon.max_y);
    }
    width = max_x - min_x;
    height = max_y - min_y;
}
