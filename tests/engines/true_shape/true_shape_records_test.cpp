// The engine's records: clearing, copying, mirroring placements, raster tables and the
// release of run data.
#include "engines/true_shape/true_shape_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {

// Shared by the two part-clearing tests, so a cleared part is held to the same values as a newly
// constructed one. Index-like fields and kind do not rest at zero: part_tag and part_index use -1
// because 0 is a valid index, and kind uses 255, which differs from the 0 and 1 used for
// placements below. A new field in the part record needs a line here, or a forgotten reset goes
// unnoticed.
void expect_construction_values(const t_true_shape_part& part) {
    EXPECT_EQ(part.kind, 255);
    EXPECT_TRUE(part.holes.empty());
    EXPECT_TRUE(part.work_holes.empty());
    EXPECT_TRUE(part.rotated_holes.empty());
    EXPECT_TRUE(part.offset_holes.empty());
    EXPECT_FALSE(part.outline);
    EXPECT_FALSE(part.work_outline);
    EXPECT_TRUE(part.rotated_outlines.empty());
    EXPECT_TRUE(part.offset_outlines.empty());
    EXPECT_FALSE(part.circle);
    EXPECT_FALSE(part.work_circle);
    EXPECT_FALSE(part.normal_circle);
    EXPECT_FALSE(part.offset_circle);
    EXPECT_TRUE(part.orientations.empty());
    EXPECT_TRUE(part.kept_angles.empty());
    EXPECT_TRUE(part.angles.empty());
    EXPECT_EQ(part.n_holes, 0);
    EXPECT_EQ(part.rotation_count, 0);
    EXPECT_EQ(part.orientation_count, 0);
    EXPECT_EQ(part.mirror_allowed, 0);
    EXPECT_EQ(part.part_tag, -1);
    EXPECT_EQ(part.part_index, -1);
    EXPECT_EQ(part.net_area, 0);
    EXPECT_EQ(part.outline_area, 0);
    EXPECT_EQ(part.rotation_step, 0);
}

// The first check pins the constructed state on its own; the second shows that clearing copes with
// null outlines and empty lists and changes nothing.
TEST(TrueShapeRecords, ClearingAPartThatWasNeverDefined) {
    t_true_shape_part part;
    expect_construction_values(part);
    clear_true_shape_part(part);
    expect_construction_values(part);
}

TEST(TrueShapeRecords, ClearingAPreparedPartWithThreeRotations) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    polygon_part(engine, 0, l_shape(10, 8, 4, 3), 120, 1, 5, 1);
    polygon_hole(engine, 0, 0, rectangle(1, 1, 1, 1));
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(100, 100));
    ASSERT_TRUE(prepare_only(engine));
    t_true_shape_part& part = engine.solver.parts[0];
    // These are assertions rather than expectations because clearing proves little unless the
    // per-rotation data exists first. Three rotations give six orientations here, two for each
    // rotation.
    ASSERT_EQ(part.rotation_count, 3);
    ASSERT_EQ(part.rotated_holes.size(), 3u);
    ASSERT_EQ(part.orientation_count, 6);
    clear_true_shape_part(part);
    expect_construction_values(part);
}

TEST(TrueShapeRecords, ClearingASheet) {
    t_true_shape_optimizer engine;
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(10, 10), 4, 1);
    t_true_shape_sheet& sheet = engine.solver.sheets[0];
    // Both fields are set by hand to values other than their resting ones (-1 and 0), so the
    // checks below can only pass if clearing resets them.
    sheet.raster_index = 3;
    sheet.margin = 1;
    clear_true_shape_sheet(sheet);
    EXPECT_EQ(sheet.kind, 255);
    EXPECT_FALSE(sheet.outline);
    EXPECT_FALSE(sheet.work_outline);
    EXPECT_FALSE(sheet.final_outline);
    EXPECT_TRUE(sheet.holes.empty());
    EXPECT_TRUE(sheet.final_holes.empty());
    EXPECT_EQ(sheet.n_holes, 0);
    EXPECT_EQ(sheet.sheet_tag, -1);
    EXPECT_EQ(sheet.raster_index, -1);
    EXPECT_EQ(sheet.sheet_index, -1);
    EXPECT_EQ(sheet.margin, 0);
}

// Builds a placement whose numbers are easy to trace: the outline spans x 1 to 5 and y 1 to 3,
// with one polygon hole and one circular hole inside it. offset_outline is left null on purpose,
// which the assignment test relies on.
t_true_shape_placement sample_placement() {
    t_true_shape_placement placement;
    placement.kind = 0;
    placement.outline = make_polygon(rectangle(4, 2, 1, 1));
    placement.holes.resize(2);
    placement.holes[0].shape.polygon = make_polygon(rectangle(1, 1, 2, 1.5));
    placement.holes[0].index = 7;
    // The circle must exist before its members are written through the arrow.
    placement.holes[1].shape.circle = t_circle{};
    placement.holes[1].shape.circle->centre_x = 4;
    placement.holes[1].shape.circle->centre_y = 2;
    placement.holes[1].shape.circle->radius = 0.25;
    placement.n_holes = 2;
    placement.mirrored = 1;
    placement.rotation = 2;
    placement.part_index = 3;
    placement.part_tag = 9;
    placement.offset_x = 5;
    placement.offset_y = 6;
    placement.x = 0.5;
    placement.y = 1.5;
    return placement;
}

TEST(TrueShapeRecords, AssignPlacement) {
    t_true_shape_placement placement = sample_placement();
    // Self-assignment has to leave the data intact; an implementation that emptied the target
    // before copying would lose the outline and both holes.
    assign_placement(placement, placement);
    EXPECT_EQ(placement.outline->count(), 4);
    EXPECT_EQ(placement.holes.size(), 2u);
    EXPECT_EQ(placement.part_tag, 9);

    t_true_shape_placement copy;
    // The target starts with an outline the source lacks, so assignment must remove it rather than
    // skip null members.
    copy.offset_outline = make_polygon(rectangle(1, 1));
    assign_placement(copy, placement);
    EXPECT_FALSE(copy.offset_outline);  // null stays null
    ASSERT_TRUE(copy.outline);
    EXPECT_TRUE(copy.outline->equals(*placement.outline, 0));
    EXPECT_EQ(copy.holes[0].index, 7);
    EXPECT_EQ(copy.rotation, 2);
    EXPECT_EQ(copy.offset_y, 6);
    // Deep: changing the copy leaves the original.
    copy.outline->translate(10, 0);
    copy.holes[1].shape.circle->radius = 3;
    // With shared storage this would read 11 after the shift by 10, and the radius below would
    // read 3.
    EXPECT_EQ(placement.outline->vertices[0].x, 1);
    EXPECT_EQ(placement.holes[1].shape.circle->radius, 0.25);
}

TEST(TrueShapeRecords, MirrorPlacement) {
    t_true_shape_placement placement = sample_placement();
    mirror_placement_x(placement);
    EXPECT_EQ(placement.offset_x, -5);
    EXPECT_EQ(placement.offset_y, 6);
    // Vertex 1 sits at x = 1 + 4 = 5 and flips to -5. The box must be rebuilt too: the old maximum
    // 5 becomes the new minimum -5, so negating min_x in place would wrongly give -1.
    EXPECT_DOUBLE_EQ(placement.outline->vertices[1].x, -5);
    EXPECT_DOUBLE_EQ(placement.outline->min_x, -5);
    EXPECT_DOUBLE_EQ(placement.holes[0].shape.polygon->vertices[0].x, -2);
    EXPECT_DOUBLE_EQ(placement.holes[1].shape.circle->centre_x, -4);
    EXPECT_DOUBLE_EQ(placement.holes[1].shape.circle->centre_y, 2);

    // Mirroring works in place, so the second axis needs a fresh sample.
    placement = sample_placement();
    mirror_placement_y(placement);
    EXPECT_EQ(placement.offset_x, 5);
    EXPECT_EQ(placement.offset_y, -6);
    EXPECT_DOUBLE_EQ(placement.outline->vertices[2].y, -3);
    EXPECT_DOUBLE_EQ(placement.holes[1].shape.circle->centre_y, -2);
    // The box edge follows from the mirrored centre and the radius: -2 - 0.25 = -2.25.
    EXPECT_DOUBLE_EQ(placement.holes[1].shape.circle->min_y, -2.25);

    t_true_shape_placement circle;
    circle.kind = 1;
    circle.circle = t_circle{};
    circle.circle->centre_x = 3;
    circle.circle->radius = 1;
    mirror_placement_x(circle);
    EXPECT_DOUBLE_EQ(circle.circle->centre_x, -3);
    // Only centre and radius were set above, so this edge has to come from the mirror call: -3 + 1
    // = -2.
    EXPECT_DOUBLE_EQ(circle.circle->max_x, -2);
}

TEST(TrueShapeRecords, AssignResultSheet) {
    t_true_shape_result_sheet sheet;
    sheet.placements = {sample_placement(), sample_placement(), sample_placement()};
    sheet.placements[1].part_index = 4;
    sheet.piece_count = 2;  // the third placement is not part of the layout
    sheet.sheet_index = 5;
    sheet.placed_area = 12.5;
    sheet.width = 3;
    sheet.min_x = -1;
    // Self-assignment keeps all three placements, including the one beyond piece_count.
    assign_result_sheet(sheet, sheet);
    EXPECT_EQ(sheet.placements.size(), 3u);

    t_true_shape_result_sheet copy;
    assign_result_sheet(copy, sheet);
    // A real copy takes piece_count entries, not the whole vector, so the third is dropped.
    ASSERT_EQ(copy.placements.size(), 2u);
    EXPECT_EQ(copy.piece_count, 2);
    EXPECT_EQ(copy.placements[1].part_index, 4);
    EXPECT_EQ(copy.sheet_index, 5);
    EXPECT_EQ(copy.placed_area, 12.5);
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.min_x, -1);
    // max_y was never set on the source, so the copy carries the empty-box default.
    EXPECT_EQ(copy.max_y, k_empty_box_max);
}

// The empty box is inverted, with minimum above maximum, so the first point merged by ordinary min
// and max sets all four edges. The limits are about a tenth of the largest double, so comparing
// with DBL_MAX would not detect an empty box.
TEST(TrueShapeRecords, NewResultSheetHasAnEmptyBox) {
    t_true_shape_result_sheet sheet;
    EXPECT_EQ(sheet.sheet_index, -1);
    EXPECT_EQ(sheet.min_x, 1.79769e307);
    EXPECT_EQ(sheet.min_y, 1.79769e307);
    EXPECT_EQ(sheet.max_x, -1.79769e307);
    EXPECT_EQ(sheet.max_y, -1.79769e307);
}

TEST(TrueShapeRecords, RasterArrays) {
    t_raster_array array;
    resize_raster_array(array, 3);
    EXPECT_EQ(array.count, 3);
    EXPECT_EQ(array.rasters.size(), 3u);
    // Raster 1 survives a plain vector shrink from 3 to 2 and would keep these two rows; the zero
    // row count below shows that resizing discards old contents.
    array.rasters[1].rows.resize(2);
    resize_raster_array(array, 2);
    EXPECT_EQ(array.count, 2);
    EXPECT_EQ(array.rasters[1].row_count(), 0);  // new, empty rasters
    resize_raster_array(array, 0);
    EXPECT_EQ(array.count, 0);
    EXPECT_TRUE(array.rasters.empty());
    // A negative count acts as zero. Passed straight to a vector resize, it would convert to a
    // huge unsigned size.
    resize_raster_array(array, -1);
    EXPECT_EQ(array.count, 0);
}

TEST(TrueShapeRecords, ResetAndReleaseResultSheets) {
    t_true_shape_solver solver;
    solver.run_part_count = 3;
    solver.run_sheet_count = 2;
    solver.result_sheets.emplace_back();
    solver.placed_area_total = 4;
    solver.placed_piece_count = 1;
    reset_result_sheets(solver);
    EXPECT_EQ(solver.result_sheet_count(), 0);
    // One entry per part, each filled with run_sheet_count. Valid sheet indices are 0 and 1, so 2
    // lies one past the end and cannot be mistaken for a sheet.
    EXPECT_EQ(solver.sheet_of_part, (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(solver.result_of_sheet, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(solver.placed_area_total, 0);
    EXPECT_EQ(solver.placed_piece_count, 0);

    solver.result_sheets.emplace_back();
    solver.placed_piece_count = 2;
    // Unlike a reset, which sizes both lookup tables for the run, release leaves them empty, so a
    // reset must come before they are indexed again.
    release_result_sheets(solver);
    EXPECT_EQ(solver.result_sheet_count(), 0);
    EXPECT_EQ(solver.placed_piece_count, 0);
    EXPECT_TRUE(solver.sheet_of_part.empty());
    EXPECT_TRUE(solver.result_of_sheet.empty());
}

TEST(TrueShapeRecords, FreeRunData) {
    t_true_shape_optimizer engine;
    engine.set_part_count(2);
    polygon_part(engine, 0, rectangle(2, 2));
    polygon_part(engine, 1, rectangle(3, 2));
    engine.set_sheet_count(2);
    polygon_sheet(engine, 0, rectangle(10, 10));
    polygon_sheet(engine, 1, rectangle(10, 10));
    ASSERT_TRUE(prepare_only(engine));
    t_true_shape_solver& solver = engine.solver;
    reset_result_sheets(solver);
    solver.result_sheets.emplace_back();
    // This drops the part and sheet definitions as well as the derived groups, rasters and
    // results, so the input must be supplied again before another run.
    free_run_data(solver);
    EXPECT_EQ(solver.part_count, 0);
    EXPECT_EQ(solver.sheet_count, 0);
    EXPECT_TRUE(solver.parts.empty());
    EXPECT_TRUE(solver.sheets.empty());
    EXPECT_TRUE(solver.part_groups.empty());
    EXPECT_TRUE(solver.sheet_run_last.empty());
    EXPECT_EQ(solver.occupancy_rasters.count, 0);
    EXPECT_EQ(solver.sheet_rasters.count, 0);
    EXPECT_EQ(solver.result_sheet_count(), 0);
    // The orders live until free_best_order.
    EXPECT_EQ(solver.parts_by_box.size(), 2u);
    // Cleanup takes two calls. Until this one, parts_by_box still has two entries although parts
    // is already empty, so its size says nothing about which parts exist.
    free_best_order(solver);
    EXPECT_TRUE(solver.parts_by_box.empty());
    EXPECT_TRUE(solver.parts_by_area.empty());
    EXPECT_TRUE(solver.sheet_order.empty());
}

}  // namespace
