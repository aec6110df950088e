/*
 * Takes finished placements from the frame they were filled in to that of the chosen start corner
 * and direction. Corner 0 with direction 0 changes nothing; the other valid pairs are a mirroring,
 * a turn about the origin, or a mirroring followed by a turn. The work is done in place, so it
 * must run once per finished result: a second pass would move the pieces again.
 */
#include "engines/true_shape/start_corner.h"

#include <cmath>

#include "core/arc_geometry.h"

namespace {

void turn_circle(t_circle& circle, double degrees) {
    t_point centre{circle.centre_x, circle.centre_y};
    rotate_point(centre, {0.0, 0.0}, degrees);
    circle.centre_x = centre.x;
    circle.centre_y = centre.y;
    circle.update_bounding_box();
}

void turn_shape(t_shape& shape, double degrees) {
    if (shape.polygon) {
        shape.polygon->rotate({0.0, 0.0}, degrees);
        shape.polygon->update_bounding_box();
    }
    if (shape.circle) turn_circle(*shape.circle, degrees);
}

}  // namespace

void turn_placement(t_true_shape_placement& placement, double degrees, double shape_degrees) {
    if (placement.outline) {
        placement.outline->rotate({0.0, 0.0}, shape_degrees);
        placement.outline->update_bounding_box();
    } else if (placement.circle) {
        turn_circle(*placement.circle, shape_degrees);
    }
    for (t_hole& hole : placement.holes) turn_shape(hole.shape, shape_degrees);
    const double w = degrees * k_degrees_to_radians;
    const double c = std::cos(w);
    const double s = std::sin(w);
    // Both new coordinates need both old ones, so the offset is copied before it is overwritten.
    // With 90 degrees, (10, 0) becomes (0, 10).
    const double x = placement.offset_x;
    const double y = placement.offset_y;
    placement.offset_x = x * c - y * s;
    placement.offset_y = x * s + y * c;
}

void map_placement_to_start_corner(t_true_shape_placement& placement, uint8_t corner,
                                   uint8_t direction) {
    if (direction == 0) {
        switch (corner) {
            case 1: mirror_placement_x(placement); break;
            case 2: turn_placement(placement, 180.0, -180.0); break;
            case 3: mirror_placement_y(placement); break;
            default: break;
        }
        return;
    }
    switch (corner) {
        case 0:
            // The order matters: mirroring and then turning sends an offset (x, y) to (-x, y) and
            // on to (y, x). Turning first would give (-y, -x), which is the mapping of corner 2.
            mirror_placement_x(placement);
            turn_placement(placement, -90.0, -90.0);
            break;
        case 1: turn_placement(placement, 90.0, 90.0); break;
        case 2:
            mirror_placement_y(placement);
            turn_placement(placement, -90.0, -90.0);
            break;
        case 3: turn_placement(placement, -90.0, -90.0); break;
        default: break;
    }
}

void apply_start_corner(t_true_shape_solver& solver) {
    const uint8_t corner = solver.parameters.starting_corner;
    const uint8_t direction = solver.parameters.starting_direction;
    if (corner == 0 && direction == 0) return;
    for (t_true_shape_result_sheet& sheet : solver.result_sheets) {
        for (t_true_shape_placement& placement : sheet.placements)
            map_placement_to_start_corner(placement, corner, direction);
    }
}
