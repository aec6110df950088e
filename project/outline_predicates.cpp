#include "project/outline_predicates.h"

#include <cmath>

#include "core/tolerances.h"

namespace {

bool near(double a, double b) { return std::fabs(a - b) <= k_size_tolerance; }

bool is_positive_size(const t_mixed_number& size)
{
    const double value = size.to_double();
    return value > 0.0 && !near(value, 0.0);
}

}  // namespace

bool is_plain_rectangle_outline(const t_part_shape& shape)
{
    if (!shape.main_shape)
        return false;
    const t_shape& main = *shape.main_shape;
    if (main.circle)
        return false;
    if (!main.polygon || main.polygon->count() != 4)
        return false;
    if (shape.hole_count() > 0)
        return false;
    const t_polygon& polygon = *main.polygon;
    for (const t_arc& edge : polygon.edges)
        if (edge.is_arc)
            return false;
    const std::vector<t_vertex>& v = polygon.vertices;
    const bool vertical_first = near(v[0].x, v[1].x) && near(v[1].y, v[2].y) && near(v[2].x, v[3].x) &&
                                near(v[3].y, v[0].y);
    const bool horizontal_first = near(v[0].y, v[1].y) && near(v[1].x, v[2].x) &&
                                  near(v[2].y, v[3].y) && near(v[3].x, v[0].x);
    return vertical_first || horizontal_first;
}

bool is_quarter_turn_step(double step)
{
    return near(step, 0.0) || near(step, 90.0) || near(step, 180.0) || near(step, 270.0) ||
           near(step, 360.0);
}

bool has_positive_sizes(const t_mixed_number& length, const t_mixed_number& width)
{
    return is_positive_size(length) && is_positive_size(width);
}

bool is_outline_of_nothing(const std::optional<t_part_shape>& shape)
{
    if (!shape || !shape->main_shape)
        return false;
    const t_shape& main = *shape->main_shape;
    return !main.circle && (!main.polygon || main.polygon->empty());
}
