/*
 * Fills the sheets of a run one after another and turns the winning layouts into result records.
 * build_result_sheets gathers a sheet's candidates, lets circle grids and the population search
 * compete through compare, and passes the winner to fill_result_sheet. There each raster position
 * becomes a translation of the real outline or circle, corrected for mirrored rasters, and the
 * holes follow the same path. The state shared between sheets lives in the solver: sheet_of_part,
 * the placed totals and the list of result sheets. It is brought up to date before a layout is
 * repeated on the identical sheets behind it.
 */
#include "engines/true_shape/result_sheets.h"

#include <algorithm>
#include <cmath>

#include "core/arc_geometry.h"
#include "core/polygon_operations.h"
#include "engines/true_shape/parallel_evaluation.h"
#include "engines/true_shape/run_preparation.h"
#include "engines/true_shape/sheet_candidates.h"

namespace {

// The box is recomputed after the centre has moved, because place_circle_piece reads min_x and
// min_y of the moved circle to place the holes.
void move_circle(t_circle& circle, double dx, double dy) {
    circle.centre_x += dx;
    circle.centre_y += dy;
    circle.update_bounding_box();
}

// Moves whichever form the shape holds; a shape with neither polygon nor circle stays as it is.
void move_shape(t_shape& shape, double dx, double dy) {
    if (shape.polygon) {
        shape.polygon->translate(dx, dy);
        shape.polygon->update_bounding_box();
    }
    if (shape.circle) move_circle(*shape.circle, dx, dy);
}

// A circle looks the same at any angle, so turning it comes down to carrying its centre round
// `centre`. The box is refreshed once at the end for both forms.
void turn_shape(t_shape& shape, const t_point& centre, double angle) {
    if (shape.polygon) shape.polygon->rotate(centre, angle);
    if (shape.circle) {
        t_point c{shape.circle->centre_x, shape.circle->centre_y};
        rotate_point(c, centre, angle);
        shape.circle->centre_x = c.x;
        shape.circle->centre_y = c.y;
    }
    shape.update_bounding_box();
}

// Mirrors the shape across the vertical (top_bottom false) or horizontal line through `axis`.
void mirror_shape(t_shape& shape, bool top_bottom, double axis) {
    if (shape.polygon) {
        t_polygon& polygon = *shape.polygon;
        if (top_bottom) {
            // Mirroring acts about the coordinate axis, so the shift by twice `axis` moves the
            // mirror line to where it is wanted. With axis 5 a point at y = 3 goes to -3 and then
            // to 7, as far above the line as it was below.
            polygon.mirror_y();
            polygon.translate(0.0, 2.0 * axis);
        } else {
            polygon.mirror_x();
            polygon.translate(2.0 * axis, 0.0);
        }
        polygon.update_bounding_box();
    }
    if (shape.circle) {
        t_circle& circle = *shape.circle;
        if (top_bottom) circle.centre_y = 2.0 * axis - circle.centre_y;
        else circle.centre_x = 2.0 * axis - circle.centre_x;
        circle.update_bounding_box();
    }
}

// A placed hole: the caller's index and flags of the part's hole k with the given shape.
t_hole placed_hole(const t_true_shape_part& part, size_t k, const t_shape& shape) {
    t_hole hole;
    // A k beyond the part's own holes leaves the default index and flags in the record; the shape
    // is set in either case.
    if (k < part.holes.size()) {
        hole.index = part.holes[k].index;
        hole.parts_inside_allowed = part.holes[k].parts_inside_allowed;
        hole.rasterise_flag = part.holes[k].rasterise_flag;
        hole.value = part.holes[k].value;
    }
    hole.shape = shape;
    return hole;
}

// Angle of a kept rotation in the part's list; a rotation number outside the list means no turn.
double kept_angle(const t_true_shape_part& part, int32_t rotation) {
    if (rotation < 0 || static_cast<size_t>(rotation) >= part.kept_angles.size()) return 0.0;
    return part.kept_angles[static_cast<size_t>(rotation)];
}

// On entry the offsets say where the raster's corner lies in the start-corner frame. They are
// reduced step by step to the translation that takes the turned and mirrored work outline to its
// place, and that translation is what the placement records.
void place_polygon_piece(t_true_shape_placement& placement, const t_true_shape_part& part,
                         const t_true_shape_solver& solver, double offset_x, double offset_y) {
    if (!part.work_outline) return;
    const size_t rotation = static_cast<size_t>(std::max(placement.rotation, 0));
    const double angle = kept_angle(part, placement.rotation);
    // A reflecting start transform reverses the sense of every turn, so a kept angle of 90 is
    // applied as -90 to the work outline, which has already been reflected.
    const double turn = solver.reverse_rotation ? -angle : angle;
    const bool top_bottom = solver.mirror_top_bottom != 0;
    const t_point centre{part.reference_x, part.reference_y};

    t_polygon outline = *part.work_outline;
    outline.rotate(centre, turn);
    if (placement.mirrored) {
        if (top_bottom) outline.mirror_y();
        else outline.mirror_x();
    }
    // The box has to be that of the turned and mirrored outline, since the offsets below are
    // measured from its lower left corner.
    outline.update_bounding_box();
    // Where the piece's box lies from the raster's corner: the margin of its grown outline on
    // that side (see build_polygon_orientations). A mirrored raster has the far side's margin
    // at its corner.
    double box_min_x = 0.0;
    double box_min_y = 0.0;
    if (rotation < part.offset_outlines.size()) {
        const t_offset_polygon& grown = part.offset_outlines[rotation];
        box_min_x = grown.box_min_x;
        box_min_y = grown.box_min_y;
        // Take an outline from 0 to 10 grown to -2 and 13: the margin is 2 on the left and 3 on
        // the right. Mirrored, the 3 comes first, so box_min_x becomes 0 - (13 - 10) = -3 instead
        // of -2. Only the axis that is mirrored changes.
        if (placement.mirrored && rotation < part.rotated_outlines.size()) {
            const t_polygon& rotated = part.rotated_outlines[rotation];
            if (top_bottom) box_min_y = rotated.min_y - (grown.box_max_y - rotated.max_y);
            else box_min_x = rotated.min_x - (grown.box_max_x - rotated.max_x);
        }
    }
    // With the raster's corner at 100, outline.min_x at -4 and box_min_x at -2 the shift is 100 -
    // (-4 - 2) = 106. The outline's left edge lands at 102, which is the margin of 2 inside the
    // raster.
    offset_x -= outline.min_x + box_min_x;
    offset_y -= outline.min_y + box_min_y;
    outline.translate(offset_x, offset_y);
    outline.update_bounding_box();
    // The local outline is given away here; the holes below depend on the offsets alone.
    placement.outline = std::move(outline);
    placement.offset_x = offset_x;
    placement.offset_y = offset_y;

    if (part.n_holes <= 0) return;
    placement.n_holes = part.n_holes;
    // The list is sized by n_holes, so the count and the list agree even when there are fewer work
    // holes; the surplus entries stay default holes.
    placement.holes.assign(static_cast<size_t>(part.n_holes), t_hole{});
    for (size_t k = 0; k < placement.holes.size() && k < part.work_holes.size(); ++k) {
        t_shape shape = part.work_holes[k].shape;
        // The holes repeat the outline's steps in the same order: turn about the same centre,
        // mirror about the coordinate axis (hence axis 0), then move. Another order would shift
        // them within the piece.
        turn_shape(shape, centre, turn);
        if (placement.mirrored) mirror_shape(shape, top_bottom, 0.0);
        move_shape(shape, offset_x, offset_y);
        placement.holes[k] = placed_hole(part, k, shape);
    }
}

// Circle counterpart of place_polygon_piece. The piece ends with its box corner at the given
// offset less the grown circle's box_min; holes come from the rotated holes instead of the work
// holes.
void place_circle_piece(t_true_shape_placement& placement, const t_true_shape_part& part,
                        const t_true_shape_solver& solver, double offset_x, double offset_y) {
    if (!part.work_circle) return;
    const double angle = kept_angle(part, placement.rotation);
    t_circle circle = *part.work_circle;
    // The turn changes the offset that is recorded but not where the circle ends up, because the
    // shift below is measured from the turned circle's own box.
    if (part.circle) {
        t_point centre{circle.centre_x, circle.centre_y};
        rotate_point(centre, {part.circle->centre_x, part.circle->centre_y}, angle);
        circle.centre_x = centre.x;
        circle.centre_y = centre.y;
    }
    circle.update_bounding_box();
    const double box_min_x = part.offset_circle ? part.offset_circle->box_min_x : 0.0;
    const double box_min_y = part.offset_circle ? part.offset_circle->box_min_y : 0.0;
    offset_x -= circle.min_x + box_min_x;
    offset_y -= circle.min_y + box_min_y;
    move_circle(circle, offset_x, offset_y);
    placement.circle = circle;
    placement.offset_x = offset_x;
    placement.offset_y = offset_y;

    if (part.n_holes <= 0) return;
    placement.n_holes = part.n_holes;
    placement.holes.assign(static_cast<size_t>(part.n_holes), t_hole{});
    // The holes of the rotation's raster, in the frame of the circle moved to (0, 0): the
    // placed circle's box corner is that frame's origin. A mirrored raster was mirrored within
    // its box, that is across the circle's centre line.
    const size_t rotation = static_cast<size_t>(std::max(placement.rotation, 0));
    // Without rotated holes or the normal circle there is no frame to take hole shapes from; the
    // placement then keeps n_holes default entries.
    if (rotation >= part.rotated_holes.size() || !part.normal_circle) return;
    const t_circle& normal = *part.normal_circle;
    const bool top_bottom = solver.mirror_top_bottom != 0;
    const std::vector<t_hole>& holes = part.rotated_holes[rotation];
    for (size_t k = 0; k < placement.holes.size() && k < holes.size(); ++k) {
        t_shape shape = holes[k].shape;
        if (placement.mirrored)
            mirror_shape(shape, top_bottom, top_bottom ? normal.centre_y : normal.centre_x);
        // The difference of the two box corners leads from the raster's frame to the sheet. If the
        // normal circle's box starts at 0 and the placed one at 40, a hole at 12 goes to 52.
        move_shape(shape, circle.min_x - normal.min_x, circle.min_y - normal.min_y);
        placement.holes[k] = placed_hole(part, k, shape);
    }
}

// Where the raster of a mirrored orientation put the piece, relative to the piece's shape
// mirrored within its own box. The rasters are mirrored within their own extent: left-right
// within `width` columns (trunc(columns x shape width), up to a column short of the shape), and
// top-bottom within the whole rows (up to a row above the shape's top). The placed shape has to
// move by the same amount to lie where the tests and merges had it.
void mirrored_raster_shift(const t_true_shape_solver& solver, const t_true_shape_part& part,
                           const t_true_shape_placement& placement, double& dx, double& dy) {
    dx = 0.0;
    dy = 0.0;
    if (!placement.mirrored) return;
    const t_nesting_parameters& parameters = solver.parameters;
    // The choice has to match the shape measured further down: the test rasters go with the plain
    // shape, the occupancy rasters with the grown one.
    const t_raster_array& table =
        parameters.cutter_type != 0 ? solver.test_rasters : solver.occupancy_rasters;
    int32_t raster = -1;
    for (const t_orientation_entry& entry : part.orientations) {
        if (entry.rotation == placement.rotation && entry.mirrored) {
            raster = entry.raster;
            break;
        }
    }
    // A missing orientation or a raster number outside the table leaves the shift at zero, so the
    // piece is placed as mirrored within its own box.
    if (raster < 0 || raster >= table.count || static_cast<size_t>(raster) >= table.rasters.size())
        return;
    const t_raster_shape& shape_raster = table.rasters[static_cast<size_t>(raster)];
    // The shape that raster was made of: plain for the tests of cutter type 1, grown otherwise.
    double width = 0.0;
    double height = 0.0;
    const size_t rotation = static_cast<size_t>(std::max(placement.rotation, 0));
    if (part.kind == 1) {
        const t_circle* circle = nullptr;
        if (parameters.cutter_type != 0) circle = part.normal_circle ? &*part.normal_circle : nullptr;
        else circle = part.offset_circle ? &*part.offset_circle : nullptr;
        if (!circle) return;
        width = circle->width;
        height = circle->height;
    } else if (parameters.cutter_type != 0) {
        if (rotation >= part.rotated_outlines.size()) return;
        width = part.rotated_outlines[rotation].width;
        height = part.rotated_outlines[rotation].height;
    } else {
        if (rotation >= part.offset_outlines.size()) return;
        width = part.offset_outlines[rotation].width;
        height = part.offset_outlines[rotation].height;
    }
    // Whole rows cover at least the shape: 21 rows of 0.5 for a height of 10.3 give 10.5 - 10.3 =
    // 0.2 upwards. Columns are truncated: at 50000 columns per unit a width of 100.00001 keeps
    // 5000000 of them, and dx becomes 100 - 100.00001 = -0.00001.
    if (solver.mirror_top_bottom) dy = shape_raster.row_count() * parameters.resolution - height;
    else dx = shape_raster.width / solver.column_scale - width;
}

// The first position after a whose sheet lies in another group of identical sheets.
int32_t next_group_position(const t_true_shape_solver& solver, int32_t a) {
    const int32_t count = static_cast<int32_t>(solver.sheet_order.size());
    // A sheet without an entry in sheet_groups gets a negative number of its own, for example -5
    // for sheet 4. Group numbers start at 0, so it does not join a real group.
    auto group_at = [&](int32_t position) {
        const int32_t s = solver.sheet_order[static_cast<size_t>(position)];
        return s >= 0 && static_cast<size_t>(s) < solver.sheet_groups.size()
                   ? solver.sheet_groups[static_cast<size_t>(s)]
                   : -1 - s;
    };
    const int32_t group = group_at(a);
    // Returns the length of the order when the group reaches its end, so callers have to test the
    // position before using it.
    int32_t position = a + 1;
    while (position < count && group_at(position) == group) ++position;
    return position;
}

// Relaxed order is enough for a flag that is merely polled; nothing here reads other data on the
// strength of it.
bool stop_requested(const t_true_shape_solver& solver) {
    return solver.stop_requested.load(std::memory_order_relaxed) != 0;
}

}  // namespace

void fill_result_sheet(const t_true_shape_solution& solution, t_true_shape_solver& solver,
                       t_true_shape_result_sheet& result, int32_t sheet) {
    const t_nesting_parameters& parameters = solver.parameters;
    // A negative count becomes 0, and the count cannot exceed the placements that exist.
    const size_t n = std::min(static_cast<size_t>(std::max(solution.placed_count, 0)),
                              solution.placements.size());
    result.placements.assign(n, t_true_shape_placement{});

    // The sheet's box corner in the start-corner frame, before it was moved to (0, 0).
    double corner_x = 0.0;
    double corner_y = 0.0;
    if (sheet >= 0 && static_cast<size_t>(sheet) < solver.sheets.size()) {
        const t_true_shape_sheet& record = solver.sheets[static_cast<size_t>(sheet)];
        if (record.kind == 1 && record.work_circle) {
            corner_x = record.work_circle->min_x;
            corner_y = record.work_circle->min_y;
        } else if (record.work_outline) {
            corner_x = record.work_outline->min_x;
            corner_y = record.work_outline->min_y;
        }
    }

    // Placements with a part number out of range are skipped and the others close up, so `kept`
    // can fall behind i. The list is cut to `kept` after the loop.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const t_true_shape_placement& from = solution.placements[i];
        if (from.part_index < 0 || static_cast<size_t>(from.part_index) >= solver.parts.size())
            continue;
        const t_true_shape_part& part = solver.parts[static_cast<size_t>(from.part_index)];
        t_true_shape_placement& placement = result.placements[kept++];
        placement.kind = from.kind;
        placement.mirrored = from.mirrored;
        placement.rotation = from.rotation;
        placement.part_index = from.part_index;
        placement.x = from.x;
        placement.y = from.y;
        placement.part_tag = part.part_tag;
        // Marks the part as used by this sheet. build_result_sheets collects the next sheet's
        // candidates after this has been written.
        if (static_cast<size_t>(from.part_index) < solver.sheet_of_part.size())
            solver.sheet_of_part[static_cast<size_t>(from.part_index)] = sheet;

        // The search works on a sheet whose corner is (0, 0). With the work outline's box starting
        // at -200, a position of 30 lies at -170 in the start-corner frame.
        double offset_x = corner_x + from.x;
        double offset_y = corner_y + from.y;
        // With these cutter types a position lies one cutter diameter further in on both axes. If
        // the grown shape's margin is also 4 for a diameter of 4, the two cancel and a piece at
        // position 0 touches the sheet's box corner.
        if (parameters.cutter_type != 0) {
            offset_x -= parameters.cutter_diameter;
            offset_y -= parameters.cutter_diameter;
        }
        double shift_x = 0.0;
        double shift_y = 0.0;
        // Reads `rotation` and `mirrored` from the new placement, so they must have been copied
        // before this call.
        mirrored_raster_shift(solver, part, placement, shift_x, shift_y);
        offset_x += shift_x;
        offset_y += shift_y;
        if (part.kind == 1) place_circle_piece(placement, part, solver, offset_x, offset_y);
        else place_polygon_piece(placement, part, solver, offset_x, offset_y);
    }
    result.placements.resize(kept);
    result.placed_area = solution.placed_area;
    result.piece_count = static_cast<int32_t>(kept);
}

bool pack_identical_circles(t_true_shape_solution& solution, const t_true_shape_solver& solver,
                            const t_true_shape_sheet& sheet, std::span<const int32_t> candidates,
                            bool square) {
    const t_nesting_parameters& parameters = solver.parameters;
    // Set before the early returns, so a grid that places nothing still counts as evaluated, with
    // no pieces and no area.
    solution.placed_count = 0;
    solution.placed_area = 0.0;
    solution.evaluated = 1;
    if (candidates.empty() || !sheet.outline) return true;
    const t_true_shape_part& first = solver.parts[static_cast<size_t>(candidates[0])];
    if (!first.circle) return true;
    const double r = first.circle->radius;
    const double d = parameters.cutter_diameter;
    double sheet_width = sheet.outline->width;
    double sheet_height = sheet.outline->height;
    // The outline is in the caller's frame, while the grid is laid in the start-corner frame.
    // Starting direction 1 includes a quarter turn, which exchanges width and height.
    if (parameters.starting_direction == 1) std::swap(sheet_width, sheet_height);

    // For r = 10 and d = 2 the pitch is 24 for cutter type 0 and 22 for type 1. For other types it
    // stays 0 and the test below ends the function.
    double pitch = 0.0;
    if (parameters.cutter_type == 0) pitch = 2.0 * (r + d);
    else if (parameters.cutter_type == 1) pitch = 2.0 * r + d;
    // A grid needs a positive pitch; without one every row would start where the last did.
    if (!(pitch > 0.0) || !std::isfinite(pitch)) return true;
    const double row_step = square ? pitch : pitch * std::sqrt(3.0) / 2.0;
    // A whole pitch has to fit, not just the circle. At pitch 24 on a width of 100 a row takes x =
    // 0, 24, 48 and 72; a row shifted by 12 takes 12, 36 and 60, since 84 + 24 is too wide.
    auto fits_width = [&](double x) { return x + pitch <= sheet_width; };
    auto fits_height = [&](double y) { return y + pitch <= sheet_height; };
    const double circle_width = first.circle->width;
    const double circle_height = first.circle->height;

    double x = 0.0;
    double y = 0.0;
    bool even_row = true;
    size_t i = 0;
    const size_t capacity = std::min(candidates.size(), solution.placements.size());
    while (i < capacity) {
        if (fits_width(x) && fits_height(y)) {
            const t_true_shape_part& part = solver.parts[static_cast<size_t>(candidates[i])];
            t_true_shape_placement& placement =
                solution.placements[static_cast<size_t>(solution.placed_count)];
            placement.x = x;
            placement.y = y;
            placement.part_index = part.part_index;
            placement.part_tag = part.part_tag;
            placement.rotation = 0;
            placement.mirrored = 0;
            placement.kind = first.kind;
            solution.min_x = std::min(solution.min_x, x);
            solution.min_y = std::min(solution.min_y, y);
            solution.max_x = std::max(solution.max_x, x + circle_width);
            solution.max_y = std::max(solution.max_y, y + circle_height);
            solution.width = solution.max_x - solution.min_x;
            solution.height = solution.max_y - solution.min_y;
            ++solution.placed_count;
            solution.placed_area += part.net_area;
            x += pitch;
            ++i;
        } else {
            // The row is full, so the same candidate is tried again at the start of the next one;
            // i has not moved. On a sheet narrower than the pitch the rows simply run out at the
            // top without a piece.
            y += row_step;
            if (!fits_height(y)) break;
            // The first row starts at 0, the second half a pitch further in, and so on in turn.
            // The square grid starts all its rows at 0.
            x = !square && even_row ? pitch / 2.0 : 0.0;
            even_row = !even_row;
        }
    }
    return true;
}

void build_result_sheets(t_true_shape_solver& solver, const t_engine_callback& progress_function,
                         const t_engine_callback& progress_hook) {
    const t_nesting_parameters& parameters = solver.parameters;
    const double precision = parameters.precision;
    const bool ignore_reference = parameters.rotation_center != 0;
    solver.random.seed(static_cast<uint32_t>(parameters.random_seed));
    solver.evaluation_count = 0;

    const int32_t sheet_total =
        std::min(solver.run_sheet_count, static_cast<int32_t>(solver.sheet_order.size()));
    t_sheet_candidates candidates;
    // The population, the evaluation workers and their threads live for the whole loop: their
    // buffers stay warm and no thread is started again from one sheet's search to the next.
    t_search_workspace workspace;
    int32_t a = 0;
    while (solver.result_sheet_count() < solver.run_sheet_count) {
        // Two ordinary ends: the order of sheets is used up, or as many pieces are placed as the
        // run has parts.
        if (a >= sheet_total || solver.placed_piece_count >= solver.run_part_count) break;
        progress_function();
        if (stop_requested(solver)) break;
        solver.idle.store(0, std::memory_order_relaxed);

        const int32_t s = solver.sheet_order[static_cast<size_t>(a)];
        const t_true_shape_sheet& sheet = solver.sheets[static_cast<size_t>(s)];
        collect_sheet_candidates(solver, solver.parts_by_box, a, precision, candidates);
        const std::span<const int32_t> list(candidates.candidates);
        if (list.empty()) {
            // A sheet without candidates says the same about the identical sheets behind it, so
            // the whole group is passed over.
            a = next_group_position(solver, a);
            if (a >= sheet_total) break;
            continue;
        }

        t_true_shape_solution best;
        best.set_up(solver.parts, list);
        best.tolerance = precision;

        const t_true_shape_part& first = solver.parts[static_cast<size_t>(list[0])];
        // The grids have these conditions because pack_identical_circles checks none of holes,
        // sheet shape or equality of the parts itself; it takes the radius from the first
        // candidate.
        if (all_parts_identical(solver.parts, list, precision, ignore_reference) &&
            sheet.outline && is_axis_parallel_rectangle(*sheet.outline, precision) &&
            sheet.n_holes == 0 && first.circle) {
            pack_identical_circles(best, solver, sheet, list, false);
            t_true_shape_solution square;
            square.set_up(solver.parts, list);
            square.tolerance = precision;
            pack_identical_circles(square, solver, sheet, list, true);
            // A tie keeps the staggered grid, and further down a tie with the search keeps the
            // grid.
            if (square.compare(best) > 0) best.assign(square);
        }

        // After a stop the search is left out, but a grid already found is still turned into a
        // result sheet below.
        if (!stop_requested(solver)) {
            t_true_shape_solution searched;
            searched.set_up(solver.parts, list);
            searched.tolerance = precision;
            t_search_inputs inputs;
            inputs.sheet = &sheet;
            inputs.candidates = list;
            inputs.progress_function = progress_function;
            inputs.progress_hook = progress_hook;
            inputs.workspace = &workspace;
            int32_t stagnation_limit = 0;
            run_population_search(solver, inputs, searched, stagnation_limit);
            if (searched.compare(best) > 0) best.assign(searched);
        }

        // Written as a negation so that an area that is not a number also counts as nothing
        // placed.
        if (!(best.placed_area > 0.0)) {
            a = next_group_position(solver, a);
        } else {
            // The count before push_back is the index the new result sheet will have.
            solver.result_of_sheet[static_cast<size_t>(s)] = solver.result_sheet_count();
            t_true_shape_result_sheet result;
            fill_result_sheet(best, solver, result, s);
            result.sheet_index = s;
            solver.placed_area_total += result.placed_area;
            solver.placed_piece_count += result.piece_count;
            solver.result_sheets.push_back(std::move(result));
            solver.work_raster.clear();

            // Finds the stretch of following sheets equal to this one. With a = 2 and sheets 3 and
            // 4 equal, e stops at 5 and e - a = 3 counts this sheet too.
            int32_t e = a + 1;
            while (e < sheet_total &&
                   equal_sheets(solver.sheets[static_cast<size_t>(solver.sheet_order[static_cast<size_t>(e)])],
                                sheet, precision))
                ++e;
            if (e > a + 1) {
                const int32_t k =
                    repeat_on_identical_sheets(solver, solver.result_sheets.back(), e - a, a);
                // k includes the sheet just filled: a = 2 and k = 3 lead to position 5 after the
                // increment below, and k = 1 leads to 3.
                a += k - 1;
            }
            ++a;
        }
        if (stop_requested(solver)) break;
    }
}
