#include "engines/true_shape/part_orientations.h"

#include <algorithm>
#include <cmath>

#include "core/arc_geometry.h"
#include "core/polygon_operations.h"
#include "engines/true_shape/offset_polygon.h"
#include "engines/true_shape/run_preparation.h"

namespace {

size_t to_size(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

void translate_circle(t_circle& circle, double dx, double dy) {
    circle.centre_x += dx;
    circle.centre_y += dy;
    circle.min_x += dx;
    circle.max_x += dx;
    circle.min_y += dy;
    circle.max_y += dy;
}

void translate_hole(t_hole& hole, double dx, double dy) {
    if (hole.shape.polygon) hole.shape.polygon->translate(dx, dy);
    if (hole.shape.circle) translate_circle(*hole.shape.circle, dx, dy);
}

void rotate_hole(t_hole& hole, const t_point& centre, double angle) {
    if (hole.shape.polygon) hole.shape.polygon->rotate(centre, angle);
    if (hole.shape.circle) {
        t_point c{hole.shape.circle->centre_x, hole.shape.circle->centre_y};
        rotate_point(c, centre, angle);
        hole.shape.circle->centre_x = c.x;
        hole.shape.circle->centre_y = c.y;
    }
    hole.shape.update_bounding_box();
}

// Holes handed to the rasteriser run counter-clockwise, also after a reflecting transform.
void make_hole_counterclockwise(t_hole& hole, bool reflected, double tol) {
    if (!hole.shape.polygon) return;
    if (hole.shape.polygon->area < 0.0 || reflected) hole.shape.polygon->make_counterclockwise(tol);
}

// Both hole sets have the same kinds, flags and shapes, hole by hole.
bool same_holes(const std::vector<t_hole>& a, const std::vector<t_hole>& b, double tol) {
    if (a.size() != b.size()) return false;
    for (size_t j = 0; j < a.size(); ++j) {
        const t_shape& sa = a[j].shape;
        const t_shape& sb = b[j].shape;
        if (a[j].parts_inside_allowed != b[j].parts_inside_allowed) return false;
        if (sa.polygon && sb.polygon) {
            if (!sa.polygon->equals(*sb.polygon, tol)) return false;
        } else if (!sa.polygon && !sb.polygon && sa.circle && sb.circle) {
            if (!sa.circle->equals(*sb.circle, tol)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The part's input holes after the start-corner transform, arc geometry refreshed first.
void transform_input_holes(t_true_shape_part& part, const t_nesting_parameters& parameters) {
    part.work_holes.resize(part.holes.size());
    for (size_t j = 0; j < part.holes.size(); ++j) {
        t_hole& hole = part.holes[j];
        if (hole.shape.polygon) hole.shape.polygon->update_arc_geometry();
        hole.shape.update_bounding_box();
        part.work_holes[j] = hole;
        apply_start_transform(part.work_holes[j], parameters.starting_corner,
                              parameters.starting_direction);
    }
}

void drop_orientation_shapes(t_true_shape_part& part) {
    part.rotation_count = 0;
    part.rotated_outlines = {};
    part.offset_outlines = {};
    part.rotated_holes = {};
    part.offset_holes = {};
    part.kept_angles = {};
}

double turn_angle(double angle, uint8_t reverse_rotation) {
    return reverse_rotation ? -angle : angle;
}

// The piece's box grown by `grown` as the outline (straight, counter-clockwise), box refreshed.
void grown_bounding_rectangle(t_polygon& offset, const t_polygon& rotated, double grown) {
    offset.vertices = {{rotated.min_x - grown, rotated.min_y - grown, 0},
                       {rotated.max_x + grown, rotated.min_y - grown, 0},
                       {rotated.max_x + grown, rotated.max_y + grown, 0},
                       {rotated.min_x - grown, rotated.max_y + grown, 0}};
    offset.edges.assign(4, t_arc{});
    offset.update_bounding_box();
}

}  // namespace

double grown_offset_distance(const t_nesting_parameters& parameters) {
    const double d = parameters.cutter_diameter;
    if (parameters.cutter_type != 1) return d;
    const double step = parameters.resolution;
    const double q = std::trunc(d / step);
    if (std::fabs(q * step - d) <= parameters.precision) return q * step;
    return (q + 1.0) * step;
}

void build_polygon_orientations(t_true_shape_part& part, const t_nesting_parameters& parameters,
                                uint8_t reverse_rotation, const t_offset_poll& poll) {
    if (!part.outline) {
        drop_orientation_shapes(part);
        return;
    }
    const double tol = parameters.precision;
    const double d = parameters.cutter_diameter;
    const double grown = grown_offset_distance(parameters);
    const bool has_holes = !part.holes.empty();
    const size_t allowed = std::min(to_size(part.rotation_count), part.angles.size());

    part.rotated_outlines.assign(allowed, t_polygon{});
    part.offset_outlines.assign(allowed, t_offset_polygon{});
    part.rotated_holes.assign(allowed, {});
    part.offset_holes.assign(allowed, {});
    part.kept_angles.assign(allowed, 0.0);

    part.outline->update_bounding_box();
    part.work_outline = *part.outline;
    apply_start_transform(*part.work_outline, parameters.starting_corner,
                          parameters.starting_direction);
    if (parameters.rotation_center == 1) {
        part.reference_x = (part.outline->min_x + part.outline->max_x) / 2.0;
        part.reference_y = (part.outline->min_y + part.outline->max_y) / 2.0;
    }
    const t_point reference{part.reference_x, part.reference_y};
    transform_input_holes(part, parameters);

    // Each turn copies and turns the whole outline: on one of a million vertices that is long
    // enough for a stop to be asked for in between.
    size_t kept = 0;
    // Each kept turn's shift that moved its outline's box corner to (0, 0).
    std::vector<t_point> box_corners(allowed);
    for (size_t m = 0; m < allowed; ++m) {
        if (m > 0 && poll.stopped()) return;
        const double angle = part.angles[m];
        const double turn = turn_angle(angle, reverse_rotation);
        t_polygon& rotated = part.rotated_outlines[kept];
        rotated = *part.work_outline;
        // The turned outlines are what the offset grows and the raster scans: every arc that
        // misses its end vertex is ended on its circle with a straight edge on to that vertex, as
        // the screen and the cut file draw it; split before the reversal, as an arc is taken from
        // its start vertex. The placed pieces keep the part's record (work_outline).
        // Splitting nothing leaves the outline's edges as they were, and the answer kept with it
        // to whether they meet (t_polygon::crossings_note), which the growth asks.
        if (split_arcs_that_miss_their_end(rotated) == 0) rotated.crossings_note = part.work_outline->crossings_note;
        if (part.outline_area < 0.0 || reverse_rotation) rotated.make_counterclockwise(tol);
        rotated.rotate(reference, turn);
        rotated.update_bounding_box();
        const double mx = rotated.min_x;
        const double my = rotated.min_y;
        rotated.translate(-mx, -my);

        std::vector<t_hole>& holes = part.rotated_holes[kept];
        holes = part.work_holes;
        for (t_hole& hole : holes) {
            if (hole.shape.polygon) split_arcs_that_miss_their_end(*hole.shape.polygon);
            make_hole_counterclockwise(hole, reverse_rotation != 0, tol);
            rotate_hole(hole, reference, turn);
            translate_hole(hole, -mx, -my);
        }

        bool repeated = false;
        for (size_t p = 0; p < kept && !repeated; ++p) {
            repeated = rotated.equals(part.rotated_outlines[p], tol) &&
                       (!has_holes || same_holes(holes, part.rotated_holes[p], tol));
        }
        if (repeated) {
            rotated.clear();
            holes = {};
            continue;
        }
        part.kept_angles[kept] = angle;
        box_corners[kept] = {mx, my};
        ++kept;
    }
    part.rotation_count = static_cast<int32_t>(kept);
    part.rotated_outlines.resize(kept);
    part.offset_outlines.resize(kept);
    part.rotated_holes.resize(kept);
    part.offset_holes.resize(kept);
    part.kept_angles.resize(kept);

    const double first_turn = kept > 0 ? turn_angle(part.kept_angles[0], reverse_rotation) : 0.0;
    // The placement puts the piece at (d', d') from its grown outline's box corner. A true
    // growth turned any way is the turned piece's growth, so the other turns turn the first
    // one's. The growth's stand-in for an outline it cannot walk (one that crosses itself) is
    // the first turn's box grown by d'; turned, its corners would stand out of the turned
    // piece's grown box and the piece would sit off its centre, short of the gap on one side:
    // then every turn takes its own grown box. Only the stand-in does: the walk's growth of a
    // fine outline may miss the grown box by the vertices its clean-up drops, and a box in its
    // place would keep the piece's neighbours needlessly far.
    bool box_stands_in = false;
    t_point first_margins{grown, grown};  // the piece's box corner in the first turn's grown frame
    for (size_t k = 0; k < kept; ++k) {
        if (k > 0 && poll.stopped()) return;
        const t_polygon& rotated = part.rotated_outlines[k];
        t_offset_polygon& offset = part.offset_outlines[k];
        if (k == 0) {
            offset = t_offset_polygon(rotated);
            // The copy above and the growth's set-up before its walk polls are each as long
            // as a turn.
            if (poll.stopped()) return;
            box_stands_in = offset_polygon(offset, grown, tol, parameters.offset_tolerance, poll) ==
                            t_growth_route::grown_box;
        } else if (!box_stands_in) {
            // The first turn's growth back where its outline was turned, turned on, and moved as
            // this turn's outline was.
            offset = part.offset_outlines[0];
            offset.translate(box_corners[0].x - first_margins.x, box_corners[0].y - first_margins.y);
            offset.rotate(reference, turn_angle(part.kept_angles[k], reverse_rotation) - first_turn);
            offset.translate(-box_corners[k].x, -box_corners[k].y);
        }
        if (box_stands_in) grown_bounding_rectangle(offset, rotated, grown);
        else offset.update_bounding_box();
        // The raster of the grown outline starts at that outline's own box corner, and the result
        // puts the piece where the grown outline left it: the box values keep the turned piece's
        // box as it lies about the grown outline (the grown outline's box less its margins on
        // each side). A true growth has margins of d' all round; a growth that missed a part of
        // the outline (as one of a fine outline may by what its clean-up drops) still has the
        // piece placed where the engine put the outline it grew. With cutter type 1 the tests
        // place the plain outline, whose raster starts at the piece's own box corner: d there.
        const bool own_margins = parameters.cutter_type == 0;
        if (k == 0) first_margins = {rotated.min_x - offset.min_x, rotated.min_y - offset.min_y};
        const double left = own_margins ? rotated.min_x - offset.min_x : d;
        const double bottom = own_margins ? rotated.min_y - offset.min_y : d;
        const double right = own_margins ? offset.max_x - rotated.max_x : d;
        const double top = own_margins ? offset.max_y - rotated.max_y : d;
        offset.translate(-offset.min_x, -offset.min_y);

        // The grown outline moved the part by d' from the box corner.
        std::vector<t_hole>& grown_holes = part.offset_holes[k];
        grown_holes = part.rotated_holes[k];
        for (t_hole& hole : grown_holes) translate_hole(hole, own_margins ? left : grown, own_margins ? bottom : grown);

        offset.box_min_x = rotated.min_x - left;
        offset.box_min_y = rotated.min_y - bottom;
        offset.box_max_x = rotated.max_x + right;
        offset.box_max_y = rotated.max_y + top;
    }
}

void build_circle_orientations(t_true_shape_part& part, const t_nesting_parameters& parameters,
                               uint8_t reverse_rotation) {
    if (!part.circle) {
        drop_orientation_shapes(part);
        return;
    }
    const double tol = parameters.precision;
    const double d = parameters.cutter_diameter;
    const double grown = grown_offset_distance(parameters);
    const bool has_holes = !part.holes.empty();

    part.circle->update_bounding_box();
    if (parameters.rotation_center == 1) {
        part.reference_x = (part.circle->min_x + part.circle->max_x) / 2.0;
        part.reference_y = (part.circle->min_y + part.circle->max_y) / 2.0;
    }
    part.work_circle = *part.circle;
    apply_start_transform(*part.work_circle, parameters.starting_corner,
                          parameters.starting_direction);
    part.normal_circle = *part.work_circle;
    const double mx = part.normal_circle->min_x;
    const double my = part.normal_circle->min_y;
    translate_circle(*part.normal_circle, -mx, -my);
    const t_point centre{part.normal_circle->centre_x, part.normal_circle->centre_y};

    const size_t allowed = std::min(to_size(part.rotation_count), part.angles.size());
    part.rotated_holes.assign(allowed, {});
    part.offset_holes.assign(allowed, {});
    part.kept_angles.assign(allowed, 0.0);
    transform_input_holes(part, parameters);

    size_t kept = 0;
    for (size_t m = 0; m < allowed; ++m) {
        const double angle = part.angles[m];
        std::vector<t_hole>& holes = part.rotated_holes[kept];
        holes = part.work_holes;
        for (t_hole& hole : holes) {
            if (hole.shape.polygon) split_arcs_that_miss_their_end(*hole.shape.polygon);
            make_hole_counterclockwise(hole, reverse_rotation != 0, tol);
            translate_hole(hole, -mx, -my);
            // Same turn as a polygon outline: under a reflecting start corner the reported
            // angle a is a turn by -a in the transformed frame.
            rotate_hole(hole, centre, turn_angle(angle, reverse_rotation));
        }
        bool keep = kept == 0;
        if (!keep && has_holes) {
            keep = true;
            for (size_t p = 0; p < kept && keep; ++p)
                keep = !same_holes(holes, part.rotated_holes[p], tol);
        }
        if (!keep) {
            holes = {};
            continue;
        }
        part.kept_angles[kept] = angle;
        ++kept;
    }
    part.rotation_count = static_cast<int32_t>(kept);
    part.rotated_holes.resize(kept);
    part.offset_holes.resize(kept);
    part.kept_angles.resize(kept);

    t_offset_circle offset(*part.normal_circle);
    offset.box_min_x = part.normal_circle->min_x;
    offset.box_max_x = part.normal_circle->max_x;
    offset.box_min_y = part.normal_circle->min_y;
    offset.box_max_y = part.normal_circle->max_y;
    offset.radius = std::max(0.0, offset.radius + grown);
    offset.update_bounding_box();
    translate_circle(offset, -offset.min_x, -offset.min_y);
    offset.box_min_x -= d;
    offset.box_max_x += d;
    offset.box_min_y -= d;
    offset.box_max_y += d;
    part.offset_circle = offset;

    for (size_t k = 0; k < kept; ++k) {
        part.offset_holes[k] = part.rotated_holes[k];
        for (t_hole& hole : part.offset_holes[k]) translate_hole(hole, grown, grown);
    }
}

void copy_part_orientations(t_true_shape_part& part, const t_true_shape_part& previous) {
    part.outline = previous.outline;
    part.work_outline = previous.work_outline;
    part.reference_x = previous.reference_x;
    part.reference_y = previous.reference_y;
    part.rotated_outlines = previous.rotated_outlines;
    part.offset_outlines = previous.offset_outlines;
    part.kept_angles = previous.kept_angles;
    part.rotation_count = previous.rotation_count;
    part.orientation_count = previous.orientation_count;
    part.orientations.assign(to_size((1 + part.mirror_allowed) * part.rotation_count),
                             t_orientation_entry{});
    const size_t copied = std::min({to_size(part.orientation_count), part.orientations.size(),
                                    previous.orientations.size()});
    std::copy_n(previous.orientations.begin(), copied, part.orientations.begin());
    // Only the shapes: the flags and indices of this part's holes stay its own.
    for (size_t j = 0; j < part.holes.size() && j < previous.holes.size(); ++j)
        part.holes[j].shape = previous.holes[j].shape;
    part.work_holes.resize(part.holes.size());
    for (size_t j = 0; j < part.work_holes.size() && j < previous.work_holes.size(); ++j)
        part.work_holes[j].shape = previous.work_holes[j].shape;
    part.rotated_holes = previous.rotated_holes;
    part.offset_holes = previous.offset_holes;
}

bool build_part_orientations(t_true_shape_solver& solver, const t_engine_callback& progress) {
    const t_nesting_parameters& parameters = solver.parameters;
    const bool ignore_reference = parameters.rotation_center != 0;
    for (size_t i = 0; i < solver.parts.size(); ++i) {
        t_true_shape_part& part = solver.parts[i];
        bool copied = false;
        if (part.kind != 0) {
            build_circle_orientations(part, parameters, solver.reverse_rotation);
        } else if (i > 0 && equal_parts(part, solver.parts[i - 1], parameters.precision,
                                        ignore_reference)) {
            copy_part_orientations(part, solver.parts[i - 1]);
            copied = true;
        } else {
            build_polygon_orientations(part, parameters, solver.reverse_rotation,
                                       t_offset_poll{progress, &solver.stop_requested});
        }
        if (!copied) {
            part.orientations.assign(to_size((1 + part.mirror_allowed) * part.rotation_count),
                                     t_orientation_entry{});
        }
        progress();
        if (solver.stop_is_requested()) {
            free_best_order(solver);
            free_run_data(solver);
            solver.idle.store(1, std::memory_order_relaxed);
            return false;
        }
    }
    return true;
}

void find_widest_row(t_raster_shape& raster) {
    raster.widest_row = -1;
    raster.widest_length = 0;
    for (size_t r = 0; r < raster.rows.size(); ++r) {
        for (const t_raster_interval& interval : raster.rows[r].intervals) {
            if (interval.start < 0) {
                // Left of the origin the sheet rows' own left ends would count as room too.
                raster.widest_row = -1;
                raster.widest_length = 0;
                return;
            }
            const int64_t length = static_cast<int64_t>(interval.end) - interval.start;
            if (raster.widest_row == -1 || length > raster.widest_length) {
                raster.widest_row = static_cast<int32_t>(r);
                raster.widest_length = static_cast<int32_t>(std::clamp<int64_t>(length, 0, INT32_MAX));
            }
        }
    }
}

int32_t last_interval_end_column(const t_raster_shape& raster) {
    int32_t largest = 0;
    bool any = false;
    for (const t_raster_row& row : raster.rows) {
        if (row.intervals.empty()) continue;
        const int32_t end = row.intervals.back().end;
        if (!any || end > largest) largest = end;
        any = true;
    }
    return largest;
}

namespace {

// Both builders: `grown` selects the occupancy table (grown outlines, always built) instead
// of the test table (plain outlines, built only with cutter type 1).
bool build_orientation_rasters(t_true_shape_solver& solver, const t_engine_callback& progress,
                               bool grown) {
    const t_nesting_parameters& parameters = solver.parameters;
    const double tol = parameters.precision;
    const bool ignore_reference = parameters.rotation_center != 0;
    t_raster_array& table = grown ? solver.occupancy_rasters : solver.test_rasters;
    const bool build = grown || parameters.cutter_type == 1;
    const std::vector<int32_t>& order = solver.parts_by_box;

    int32_t next = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        t_true_shape_part& part = solver.parts[static_cast<size_t>(order[j])];
        if (j > 0) {
            const t_true_shape_part& previous = solver.parts[static_cast<size_t>(order[j - 1])];
            if (equal_parts(part, previous, tol, ignore_reference)) {
                part.orientations = previous.orientations;
                part.orientation_count = previous.orientation_count;
                continue;
            }
        }
        part.orientation_count = 0;
        const size_t slots = to_size((1 + part.mirror_allowed) * part.rotation_count);
        if (part.orientations.size() != slots) part.orientations.assign(slots, t_orientation_entry{});
        for (int32_t k = 0; k < part.rotation_count; ++k) {
            progress();
            if (solver.stop_is_requested()) return false;
            const size_t rotation = static_cast<size_t>(k);
            const bool in_table = next >= 0 && next + part.mirror_allowed < table.count;
            if (build && in_table) {
                t_raster_shape& raster = table.rasters[static_cast<size_t>(next)];
                const bool is_circle = part.kind != 0;
                const t_polygon* polygon = nullptr;
                const t_circle* circle = nullptr;
                std::span<const t_hole> holes;
                if (grown) {
                    if (!is_circle && rotation < part.offset_outlines.size())
                        polygon = &part.offset_outlines[rotation];
                    if (is_circle && part.offset_circle) circle = &*part.offset_circle;
                    if (rotation < part.offset_holes.size()) holes = part.offset_holes[rotation];
                } else {
                    if (!is_circle && rotation < part.rotated_outlines.size())
                        polygon = &part.rotated_outlines[rotation];
                    if (is_circle && part.normal_circle) circle = &*part.normal_circle;
                    if (rotation < part.rotated_holes.size()) holes = part.rotated_holes[rotation];
                }
                rasterize_shape(raster, polygon, circle, is_circle ? 1 : 0, holes,
                                parameters.resolution, tol, k_raster_part_form,
                                solver.column_scale);
                raster.max_end_column = last_interval_end_column(raster);
                find_widest_row(raster);
            }
            if (static_cast<size_t>(part.orientation_count) < part.orientations.size())
                part.orientations[static_cast<size_t>(part.orientation_count)] = {next, k, 0};
            ++part.orientation_count;
            if (part.mirror_allowed) {
                if (build && in_table) {
                    const t_raster_shape& source = table.rasters[static_cast<size_t>(next)];
                    t_raster_shape& mirrored = table.rasters[static_cast<size_t>(next) + 1];
                    if (parameters.starting_direction == 1) mirrored.mirror_from_y(source);
                    else mirrored.mirror_from_x(source);
                    mirrored.max_end_column = last_interval_end_column(mirrored);
                    find_widest_row(mirrored);
                }
                if (static_cast<size_t>(part.orientation_count) < part.orientations.size())
                    part.orientations[static_cast<size_t>(part.orientation_count)] = {next + 1, k,
                                                                                       1};
                ++part.orientation_count;
                next += 2;
            } else {
                next += 1;
            }
        }
    }
    return true;
}

}  // namespace

bool build_plain_orientation_rasters(t_true_shape_solver& solver,
                                     const t_engine_callback& progress) {
    return build_orientation_rasters(solver, progress, false);
}

bool build_offset_orientation_rasters(t_true_shape_solver& solver,
                                      const t_engine_callback& progress) {
    return build_orientation_rasters(solver, progress, true);
}
