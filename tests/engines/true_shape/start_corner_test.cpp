// Start corner and direction: the mapping of placed pieces back to the caller's frame, and
// whole runs under every corner and direction.
#include "engines/true_shape/start_corner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engines/true_shape/true_shape_optimizer.h"
#include "tests/engines/true_shape/nesting_run.h"
#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {

// ---- the mapping of one placement ----

struct t_mapping_case {
    std::string name;
    // Index of the start corner. With direction 0, the table below negates x for corner 1, both
    // axes for corner 2 and y for corner 3, while corner 0 leaves the point alone.
    uint8_t corner;
    // 1 swaps x and y before the corner's sign changes are applied, 0 keeps the axes.
    uint8_t direction;
    t_point expected;  // where the offset (3, 4) goes
    // Where the outline's vertex (1, 2) and a circle hole's centre (5, 1) go.
    t_point vertex;
    t_point hole_centre;
};

// GoogleTest finds this overload by its name and argument type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const t_mapping_case& c, std::ostream* os) { *os << c.name; }

class MapPlacement : public testing::TestWithParam<t_mapping_case> {};

// Puts the same coordinates into the offset, the outline and both kinds of hole, so that a mapping
// which handles one of them differently from the others fails in at least one case.
TEST_P(MapPlacement, OffsetOutlineAndHolesMoveAlike) {
    const t_mapping_case& c = GetParam();
    t_true_shape_placement placement;
    placement.offset_x = 3;
    placement.offset_y = 4;
    placement.outline = make_polygon({{1, 2}, {2, 2}, {2, 3}});
    placement.holes.resize(2);
    placement.holes[0].shape.circle = t_circle{};
    placement.holes[0].shape.circle->centre_x = 5;
    placement.holes[0].shape.circle->centre_y = 1;
    placement.holes[0].shape.circle->radius = 0.5;
    // Starts at (1, 2) like the outline, so one expected vertex serves both shapes.
    placement.holes[1].shape.polygon = make_polygon({{1, 2}, {1.5, 2}, {1.5, 2.5}});
    placement.n_holes = 2;

    map_placement_to_start_corner(placement, c.corner, c.direction);
    EXPECT_NEAR(placement.offset_x, c.expected.x, 1e-12);
    EXPECT_NEAR(placement.offset_y, c.expected.y, 1e-12);
    // Vertex 0 must still be vertex 0 after the mapping, even for a mirroring that reverses the
    // winding, because the expected point is compared by index.
    EXPECT_NEAR(placement.outline->vertices[0].x, c.vertex.x, 1e-12);
    EXPECT_NEAR(placement.outline->vertices[0].y, c.vertex.y, 1e-12);
    EXPECT_NEAR(placement.holes[1].shape.polygon->vertices[0].x, c.vertex.x, 1e-12);
    EXPECT_NEAR(placement.holes[1].shape.polygon->vertices[0].y, c.vertex.y, 1e-12);
    EXPECT_NEAR(placement.holes[0].shape.circle->centre_x, c.hole_centre.x, 1e-12);
    EXPECT_NEAR(placement.holes[0].shape.circle->centre_y, c.hole_centre.y, 1e-12);
    // Swapping axes and changing signs keep lengths, so the radius must stay exactly as it was.
    EXPECT_DOUBLE_EQ(placement.holes[0].shape.circle->radius, 0.5);
    // Boxes follow the moved shapes.
    EXPECT_NEAR(placement.outline->min_x,
                std::min({placement.outline->vertices[0].x, placement.outline->vertices[1].x,
                          placement.outline->vertices[2].x}),
                1e-12);
}

// The swap comes first and the signs second. For corner 1 with direction 1, (3, 4) becomes (4, 3)
// and then (-4, 3). Negating x before the swap would give (4, -3), which is the result for corner
// 3, so the two quarter turns pin down the order.
INSTANTIATE_TEST_SUITE_P(
    StartCorner, MapPlacement,
    testing::Values(
        t_mapping_case{"corner_0_direction_0_unchanged", 0, 0, {3, 4}, {1, 2}, {5, 1}},
        t_mapping_case{"corner_1_direction_0_mirror_x", 1, 0, {-3, 4}, {-1, 2}, {-5, 1}},
        t_mapping_case{"corner_2_direction_0_half_turn", 2, 0, {-3, -4}, {-1, -2}, {-5, -1}},
        t_mapping_case{"corner_3_direction_0_mirror_y", 3, 0, {3, -4}, {1, -2}, {5, -1}},
        t_mapping_case{"corner_0_direction_1_swap", 0, 1, {4, 3}, {2, 1}, {1, 5}},
        t_mapping_case{"corner_1_direction_1_quarter_turn", 1, 1, {-4, 3}, {-2, 1}, {-1, 5}},
        t_mapping_case{"corner_2_direction_1", 2, 1, {-4, -3}, {-2, -1}, {-1, -5}},
        t_mapping_case{"corner_3_direction_1_quarter_turn_back", 3, 1, {4, -3}, {2, -1}, {1, -5}}),
    [](const auto& info) { return info.param.name; });

// Covers a round part, which has a circle in place of an outline, and an empty hole list. The
// centre (1, 2) swaps to (2, 1) and then becomes (-2, 1). With radius 1 the box has to start at x
// = -3, which shows that the box is updated along with the centre.
TEST(StartCorner, PlacementWithoutHolesIsMappedToo) {
    t_true_shape_placement placement;
    placement.offset_x = 3;
    placement.offset_y = 4;
    placement.circle = t_circle{};
    placement.circle->centre_x = 1;
    placement.circle->centre_y = 2;
    placement.circle->radius = 1;
    map_placement_to_start_corner(placement, 1, 1);
    EXPECT_NEAR(placement.offset_x, -4, 1e-12);
    EXPECT_NEAR(placement.offset_y, 3, 1e-12);
    EXPECT_NEAR(placement.circle->centre_x, -2, 1e-12);
    EXPECT_NEAR(placement.circle->centre_y, 1, 1e-12);
    EXPECT_NEAR(placement.circle->min_x, -3, 1e-12);
    EXPECT_TRUE(placement.holes.empty());
}

// ---- whole runs ----

nesting_run::t_captured_run run_with_corner(uint8_t corner, uint8_t direction,
                                            const std::function<void(t_true_shape_optimizer&)>& describe,
                                            int32_t level = 1) {
    t_true_shape_optimizer engine;
    nesting_run::t_captured_run run;
    // The capture has to be attached before optimize() runs, since the returned run is what the
    // tests inspect.
    nesting_run::attach_capture(engine, run);
    engine.set_optimization_level(level);
    engine.set_starting_corner(corner);
    engine.set_starting_direction(direction);
    engine.set_resolution(0.5);
    // Runs after the common settings, so a description can still override them, and before
    // optimize(), which needs the parts and sheets.
    describe(engine);
    engine.optimize();
    // The engine is a local that is destroyed on return, so the run must not carry a pointer to
    // it. Callers can use only the captured results.
    run.engine = nullptr;
    return run;
}

// One 10 x 20 piece on a 100 x 50 sheet lands in the corner the setting names, for both
// directions.
TEST(StartCorner, OnePieceLandsInTheChosenCorner) {
    // Lower left corner of the placed piece for each start corner, indexed by corner: 100 - 10 =
    // 90 on the right side and 50 - 20 = 30 at the top.
    const t_point expected[4] = {{0, 0}, {90, 0}, {90, 30}, {0, 30}};
    for (uint8_t direction = 0; direction < 2; ++direction) {
        for (uint8_t corner = 0; corner < 4; ++corner) {
            const auto run = run_with_corner(corner, direction, [](t_true_shape_optimizer& e) {
                e.set_part_count(1);
                polygon_part(e, 0, rectangle(10, 20));
                e.set_sheet_count(1);
                polygon_sheet(e, 0, rectangle(100, 50));
            });
            ASSERT_EQ(run.sheets.size(), 1u) << int(corner) << int(direction);
            const t_polygon& outline = *run.sheets[0].result.placements[0].outline;
            EXPECT_NEAR(outline.min_x, expected[corner].x, 1e-5) << int(corner) << int(direction);
            EXPECT_NEAR(outline.min_y, expected[corner].y, 1e-5) << int(corner) << int(direction);
            // Direction 1 swaps the axes in the mapping, yet the piece must come back 10 wide and
            // 20 high, not 20 by 10.
            EXPECT_NEAR(outline.width, 10, 1e-9);
            EXPECT_NEAR(outline.height, 20, 1e-9);
            EXPECT_EQ(nesting_run::validate_run(run), "valid");
        }
    }
}

// With rotation 0 only and no mirroring, every placed outline (and hole) is its input moved by
// the reported offset, vertex for vertex, under all 8 corner and direction pairs; the inputs
// include a clockwise outline and arcs.
TEST(StartCorner, UnrotatedPiecesArePureTranslations) {
    // The position in this list is the part number, which the checks below use to look up the
    // input of a placement.
    const std::vector<t_outline> outlines = {
        l_shape(12, 9, 5, 4),
        reversed(rectangle(7, 3, 2, 1)),  // clockwise, not at the origin
        {{0, 0}, {6, 0}, {6, 4}, {0, 4}},  // edge 1 becomes an arc
        rectangle(9, 8),                   // with a hole
    };
    for (uint8_t direction = 0; direction < 2; ++direction) {
        for (uint8_t corner = 0; corner < 4; ++corner) {
            const auto run = run_with_corner(corner, direction, [&](t_true_shape_optimizer& e) {
                e.set_part_count(static_cast<int32_t>(outlines.size()));
                for (size_t p = 0; p < outlines.size(); ++p)
                    polygon_part(e, int32_t(p), outlines[p], 0, 0, int32_t(p), p == 3 ? 1 : 0);
                // The centre (6, 2) is the middle of edge 1, which runs from (6, 0) to (6, 4), so
                // the arc is a half circle of radius 2.
                e.set_part_arc(2, 1, 6, 2, 0, 1);
                polygon_hole(e, 3, 0, rectangle(3, 2, 2, 2));
                e.set_sheet_count(1);
                polygon_sheet(e, 0, rectangle(40, 30));
            });
            const std::string where = "corner " + std::to_string(corner) + " direction " +
                                      std::to_string(direction);
            ASSERT_EQ(run.sheets.size(), 1u) << where;
            ASSERT_EQ(run.sheets[0].result.piece_count, 4) << where;
            for (size_t j = 0; j < 4; ++j) {
                const t_true_shape_placement& placement = run.sheets[0].result.placements[j];
                const t_result_piece& piece = run.sheets[0].pieces[j];
                // Looked up by part index because the order of placements need not be the order of
                // the parts.
                const t_outline& input = outlines[size_t(placement.part_index)];
                EXPECT_EQ(piece.angle, 0.0) << where;
                // Some corner and direction pairs map by a single reflection, for example corner 1
                // with direction 0. That reflection must not show up as a mirrored piece in the
                // report.
                EXPECT_EQ(piece.mirrored, 0) << where;
                ASSERT_EQ(placement.outline->count(), int32_t(input.size())) << where;
                for (size_t i = 0; i < input.size(); ++i) {
                    // The offset is the shift from the input coordinates, not the position of the
                    // piece's box. Part 1 starts at (2, 1), so if it lay with its box at (0, 0)
                    // its offset would be (-2, -1). Comparing by index also catches a reversed or
                    // rotated vertex order, which matters for the clockwise part.
                    EXPECT_NEAR(placement.outline->vertices[i].x - input[i].x, piece.offset_x, 1e-9)
                        << where << " part " << placement.part_index << " vertex " << i;
                    EXPECT_NEAR(placement.outline->vertices[i].y - input[i].y, piece.offset_y, 1e-9)
                        << where << " part " << placement.part_index << " vertex " << i;
                }
                if (placement.part_index == 2) {
                    const t_arc& arc = placement.outline->edges[1];
                    EXPECT_EQ(arc.is_arc, 1) << where;
                    // A reflection flips the sense of an arc, so an unchanged direction shows that
                    // no net mirroring is left in the placed outline.
                    EXPECT_EQ(arc.direction, 0) << where;
                    EXPECT_NEAR(arc.centre.x - 6, piece.offset_x, 1e-9) << where;
                    EXPECT_NEAR(arc.centre.y - 2, piece.offset_y, 1e-9) << where;
                }
                if (placement.part_index == 3) {
                    ASSERT_EQ(placement.holes.size(), 1u);
                    const t_polygon& hole = *placement.holes[0].shape.polygon;
                    EXPECT_NEAR(hole.vertices[0].x - 2, piece.offset_x, 1e-9) << where;
                    EXPECT_NEAR(hole.vertices[0].y - 2, piece.offset_y, 1e-9) << where;
                    EXPECT_EQ(placement.holes[0].index, 0);
                }
            }
            EXPECT_EQ(nesting_run::validate_run(run), "valid") << where;
        }
    }
}

// Circle parts with an off-centre hole that allows parts inside, turned in four steps and
// mirrored, with small squares that fit nowhere but in the holes and in the two gaps between
// the circles: under every corner and direction the placed holes lie where the rasters had
// them, so nothing overlaps a circle's material.
TEST(StartCorner, CircleHolesLieWhereTheRasterHadThem) {
    for (uint8_t direction = 0; direction < 2; ++direction) {
        for (uint8_t corner = 0; corner < 4; ++corner) {
            const auto run = run_with_corner(
                corner, direction,
                [](t_true_shape_optimizer& e) {
                    e.set_part_count(14);
                    for (int32_t p = 0; p < 2; ++p) {
                        // Centre (10, 10) and radius 10, so the circle's box starts at the origin.
                        circle_part(e, p, 10, 10, 10, 90, 1, 1, p);
                        e.set_part_hole(p, 0, 0, 4, 0, 0, 0, 1, 0);
                        // The hole spans (11, 5) to (18, 12). Its farthest corner, (18, 5), is
                        // about 9.43 from the centre, so it stays within the radius of 10. At 7 by
                        // 7 it has room for four of the 3 by 3 squares.
                        const t_outline square = rectangle(7, 7, 11, 5);
                        for (int32_t i = 0; i < 4; ++i)
                            e.set_part_hole_vertex(p, 0, i, square[size_t(i)].x, square[size_t(i)].y, i);
                    }
                    for (int32_t p = 2; p < 14; ++p) polygon_part(e, p, rectangle(3, 3), 0, 0, p);
                    e.set_sheet_count(1);
                    // Two circles of diameter 20 side by side need 40 by 20, which leaves 0.5 to
                    // spare each way, the same as the resolution set in run_with_corner.
                    polygon_sheet(e, 0, rectangle(40.5, 20.5));
                },
                4);
            const std::string where = "corner " + std::to_string(corner) + " direction " +
                                      std::to_string(direction);
            ASSERT_EQ(run.sheets.size(), 1u) << where;
            EXPECT_EQ(nesting_run::validate_run(run), "valid") << where;
            int inside = 0;
            for (const auto& placement : run.sheets[0].result.placements) {
                // Squares have an outline and circles do not, so the outer loop keeps the squares
                // and the inner one the circles.
                if (!placement.outline) continue;
                for (const auto& circle : run.sheets[0].result.placements) {
                    if (!circle.circle) continue;
                    const t_polygon& hole = *circle.holes[0].shape.polygon;
                    // Comparing boxes is enough here: the hole is a square that turns only in
                    // quarter steps and the small squares do not turn, so each shape fills its own
                    // box.
                    if (placement.outline->min_x >= hole.min_x - 1e-9 &&
                        placement.outline->max_x <= hole.max_x + 1e-9 &&
                        placement.outline->min_y >= hole.min_y - 1e-9 &&
                        placement.outline->max_y <= hole.max_y + 1e-9)
                        ++inside;
                }
            }
            // Without a square in a hole, a valid layout would say nothing about where the holes
            // lie.
            EXPECT_GT(inside, 0) << where;
            // An unmirrored circle's hole keeps its place relative to the centre, turned by the
            // reported angle.
            for (size_t j = 0; j < run.sheets[0].pieces.size(); ++j) {
                const auto& placement = run.sheets[0].result.placements[j];
                const auto& piece = run.sheets[0].pieces[j];
                // The expected position below is a pure rotation, which does not hold for a
                // mirrored piece.
                if (!placement.circle || piece.mirrored) continue;
                const t_polygon& hole = *placement.holes[0].shape.polygon;
                const double a = piece.angle * 3.141592653589793 / 180.0;
                // The hole's centre (14.5, 8.5) lies at (4.5, -1.5) from the circle's centre.
                const double ex = 4.5 * std::cos(a) + 1.5 * std::sin(a);
                const double ey = 4.5 * std::sin(a) - 1.5 * std::cos(a);
                // The middle of the box is the hole's centre at each quarter turn, whichever
                // vertex comes first.
                EXPECT_NEAR((hole.min_x + hole.max_x) / 2 - placement.circle->centre_x, ex, 1e-9) << where;
                EXPECT_NEAR((hole.min_y + hole.max_y) / 2 - placement.circle->centre_y, ey, 1e-9) << where;
            }
        }
    }
}

}  // namespace
