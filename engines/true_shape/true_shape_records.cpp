/*
 * Empties, copies and mirrors the records of a nesting run. Result sheets start from a reset that
 * marks everything unplaced, are copied and mirrored as placements with their shapes, and are
 * dropped again together with the parts, sheets and rasters. All functions work in place on the
 * caller's record and report nothing. Each count is changed together with the container it
 * describes, so clearing a record twice is harmless.
 */
#include "engines/true_shape/true_shape_records.h"

#include <algorithm>
#include <utility>

void release_raster_array(t_raster_array& array) {
    array.rasters = {};
    array.count = 0;
}

// Old rasters are never carried over: going from 5 to 3 gives three new empty ones. The count is
// written last, so a failed allocation leaves an empty table with count 0.
void resize_raster_array(t_raster_array& array, int32_t n) {
    release_raster_array(array);
    if (n <= 0) return;
    array.rasters = std::vector<t_raster_shape>(static_cast<size_t>(n));
    array.count = n;
}

void clear_true_shape_part(t_true_shape_part& part) {
    part.orientations = {};
    part.holes = {};
    part.work_holes = {};
    part.rotated_holes = {};
    part.offset_holes = {};
    part.outline.reset();
    part.work_outline.reset();
    part.rotated_outlines = {};
    part.offset_outlines = {};
    part.circle.reset();
    part.work_circle.reset();
    part.normal_circle.reset();
    part.offset_circle.reset();
    part.kept_angles = {};
    part.angles = {};
    part.part_tag = -1;
    part.n_holes = 0;
    part.part_index = -1;
    part.rotation_count = 0;
    part.orientation_count = 0;
    part.rotation_step = 0.0;
    part.mirror_allowed = 0;
    // 0 would make the cleared record read as a polygon that has no outline.
    part.kind = 255;
    part.net_area = 0.0;
    part.outline_area = 0.0;
}

// Assigning a fresh record takes every field's default initialiser, so a newly added field is
// reset without a change here.
void clear_true_shape_sheet(t_true_shape_sheet& sheet) {
    sheet = t_true_shape_sheet{};
}

void assign_placement(t_true_shape_placement& target, const t_true_shape_placement& other) {
    if (&target == &other) return;
    target = other;
}

namespace {

// The box has to follow the centre: a circle at x 3 with radius 1 spans 2..4 before and -4..-2
// after.
void negate_circle_x(t_circle& circle) {
    circle.centre_x = -circle.centre_x;
    circle.update_bounding_box();
}

void negate_circle_y(t_circle& circle) {
    circle.centre_y = -circle.centre_y;
    circle.update_bounding_box();
}

void mirror_shape_x(t_shape& shape) {
    if (shape.polygon) {
        shape.polygon->mirror_x();
        shape.polygon->update_bounding_box();
    }
    if (shape.circle) negate_circle_x(*shape.circle);
}

void mirror_shape_y(t_shape& shape) {
    if (shape.polygon) {
        shape.polygon->mirror_y();
        shape.polygon->update_bounding_box();
    }
    if (shape.circle) negate_circle_y(*shape.circle);
}

}  // namespace

// Shape and offset are negated together so that they still agree: a point at 2 moved by 10 lies at
// 12, and -2 moved by -10 lies at -12. The offset shapes, x, y and the mirrored flag keep their
// values.
void mirror_placement_x(t_true_shape_placement& placement) {
    if (placement.outline) {
        placement.outline->mirror_x();
        placement.outline->update_bounding_box();
    } else if (placement.circle) {
        negate_circle_x(*placement.circle);
    }
    for (t_hole& hole : placement.holes) mirror_shape_x(hole.shape);
    placement.offset_x = -placement.offset_x;
}

void mirror_placement_y(t_true_shape_placement& placement) {
    if (placement.outline) {
        placement.outline->mirror_y();
        placement.outline->update_bounding_box();
    } else if (placement.circle) {
        negate_circle_y(*placement.circle);
    }
    for (t_hole& hole : placement.holes) mirror_shape_y(hole.shape);
    placement.offset_y = -placement.offset_y;
}

void assign_result_sheet(t_true_shape_result_sheet& target,
                         const t_true_shape_result_sheet& other) {
    // Assigning a vector from a range of its own elements is undefined, so this test must come
    // first.
    if (&target == &other) return;
    const size_t n = other.piece_count > 0 ? static_cast<size_t>(other.piece_count) : 0;
    target.placements.assign(other.placements.begin(),
                             other.placements.begin() +
                                 static_cast<std::ptrdiff_t>(std::min(n, other.placements.size())));
    // Pads with default placements when fewer exist than piece_count says: count 5 with 3
    // placements gives 3 copies and 2 defaults. A negative count gives an empty list but is itself
    // copied unchanged.
    target.placements.resize(n);
    target.piece_count = other.piece_count;
    target.sheet_index = other.sheet_index;
    target.placed_area = other.placed_area;
    target.width = other.width;
    target.height = other.height;
    target.min_x = other.min_x;
    target.min_y = other.min_y;
    target.max_x = other.max_x;
    target.max_y = other.max_y;
}

// Pointers and references into result_sheets must not be used after this.
void release_result_sheets(t_true_shape_solver& solver) {
    solver.result_sheets = {};
    solver.placed_piece_count = 0;
    solver.sheet_of_part = {};
    solver.result_of_sheet = {};
    solver.placed_area_total = 0.0;
}

void free_run_data(t_true_shape_solver& solver) {
    solver.sheet_run_last = {};
    solver.sheet_run_of = {};
    solver.sheet_run_count = 0;
    solver.parts = {};
    solver.part_groups = {};
    solver.part_count = 0;
    solver.sheets = {};
    solver.sheet_groups = {};
    solver.sheet_count = 0;
    release_raster_array(solver.test_rasters);
    release_raster_array(solver.occupancy_rasters);
    release_raster_array(solver.sheet_rasters);
    release_result_sheets(solver);
}

// free_run_data leaves these three orders alone, so they need this call of their own.
void free_best_order(t_true_shape_solver& solver) {
    solver.sheet_order = {};
    solver.parts_by_area = {};
    solver.parts_by_box = {};
}

void clear_true_shape_solver(t_true_shape_solver& solver) {
    free_run_data(solver);
    release_result_sheets(solver);
    solver.work_raster.clear();
}

// Both run counts must be set before this call. With run_sheet_count 3 the valid sheet numbers are
// 0..2, so the marker 3 can't be mistaken for a sheet.
void reset_result_sheets(t_true_shape_solver& solver) {
    solver.result_sheets.clear();
    const size_t part_count =
        solver.run_part_count > 0 ? static_cast<size_t>(solver.run_part_count) : 0;
    const size_t sheet_count =
        solver.run_sheet_count > 0 ? static_cast<size_t>(solver.run_sheet_count) : 0;
    solver.sheet_of_part.assign(part_count, solver.run_sheet_count);
    solver.result_of_sheet.assign(sheet_count, solver.run_sheet_count);
    solver.placed_piece_count = 0;
    solver.placed_area_total = 0.0;
}
