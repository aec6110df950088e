/*
 * Tests an outline held in memory against the coordinate, radius and extent limits, with position
 * and size judged separately, so passing one test does not imply passing the other.
 */
#include "core/shape_bounds.h"

#include "core/value_bounds.h"

namespace {

bool point_within_bounds(double x, double y)
{
    return coordinate_within_bounds(x) && coordinate_within_bounds(y);
}

}  // namespace

bool shape_within_bounds(const t_shape& shape)
{
    if (shape.polygon) {
        const t_polygon& polygon = *shape.polygon;
        for (const t_vertex& vertex : polygon.vertices)
            if (!point_within_bounds(vertex.x, vertex.y))
                return false;
        // A straight edge's centre is skipped because the writer saves a centre only for an edge
        // with is_arc set.
        for (const t_arc& edge : polygon.edges)
            if (edge.is_arc && !point_within_bounds(edge.centre.x, edge.centre.y))
                return false;
    }
    if (shape.circle) {
        const t_circle& circle = *shape.circle;
        if (!point_within_bounds(circle.centre_x, circle.centre_y) || !radius_within_bounds(circle.radius))
            return false;
    }
    return true;
}

t_box_size shape_box_size(const t_shape& shape)
{
    // Presence decides, not content: a polygon without vertices still keeps a circle beside it
    // from being measured, whereas shape_within_bounds checks both.
    if (shape.polygon) {
        t_polygon polygon = *shape.polygon;
        polygon.update_bounding_box();
        return {polygon.width, polygon.height};
    }
    if (shape.circle) {
        t_circle circle = *shape.circle;
        circle.update_bounding_box();
        return {circle.width, circle.height};
    }
    return {};
}

bool box_size_within_bounds(const t_box_size& box)
{
    return extent_within_bounds(box.width) && extent_within_bounds(box.height);
}

// Needed besides the coordinate test, since vertices at x = -60 and x = 60 span 120, more than
// either coordinate's magnitude.
bool shape_extent_within_bounds(const t_shape& shape)
{
    return box_size_within_bounds(shape_box_size(shape));
}
