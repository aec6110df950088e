// Part orientations: kept rotations, the rotated and grown shapes in their frames, the start
// corner, circles, sharing between identical copies, and the orientation rasters.
#include "engines/true_shape/part_orientations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {


// Same outline (vertices from some start, same orientation, same arc pattern) regardless of
// the area fields.
bool same_outline(const t_polygon& a, t_polygon b, double tol) {
    b.area = a.area;
    return a.equals(b, tol);
}

t_true_shape_part& prepared_part(t_true_shape_optimizer& engine, int32_t p) {
    return engine.solver.parts[size_t(p)];
}

void one_sheet(t_true_shape_optimizer& engine) {
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(200, 200));
}

// ---- which rotations stay ----

struct t_kept_case {
    std::string name;
    t_outline outline;
    double step;
    std::vector<double> table;  // used instead of the step when not empty
    t_outline hole;             // a polygon hole (empty: none)
    std::vector<double> expected_kept;
};

void PrintTo(const t_kept_case& c, std::ostream* os) {
    *os << c.name;
}

class KeptRotations : public testing::TestWithParam<t_kept_case> {};

TEST_P(KeptRotations, DropsRotationsThatRepeatAShape) {
    const t_kept_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    const int32_t holes = c.hole.empty() ? 0 : 1;
    if (c.table.empty()) {
        polygon_part(engine, 0, c.outline, c.step, 0, 0, holes);
    } else {
        engine.set_part_rotation_table(0, 0, int32_t(c.outline.size()), 0, 0, 0, holes,
                                       int32_t(c.table.size()), 0, 0, 0, 0, 0);
        for (size_t i = 0; i < c.outline.size(); ++i)
            engine.set_part_vertex(0, int32_t(i), c.outline[i].x, c.outline[i].y, 0);
        for (size_t k = 0; k < c.table.size(); ++k)
            engine.set_part_rotation(0, int32_t(k), c.table[k]);
    }
    if (holes) polygon_hole(engine, 0, 0, c.hole);
    one_sheet(engine);
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_part& part = prepared_part(engine, 0);
    EXPECT_EQ(part.rotation_count, int32_t(c.expected_kept.size()));
    EXPECT_EQ(part.kept_angles, c.expected_kept);
    EXPECT_EQ(part.rotated_outlines.size(), c.expected_kept.size());
    EXPECT_EQ(part.offset_outlines.size(), c.expected_kept.size());
    EXPECT_EQ(part.rotated_holes.size(), c.expected_kept.size());
    EXPECT_EQ(part.orientation_count, int32_t(c.expected_kept.size()));
}

std::vector<t_kept_case> kept_cases() {
    std::vector<t_point> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({10 * std::cos(i * std::numbers::pi / 3), 10 * std::sin(i * std::numbers::pi / 3)});
    return {
        {"square_step_90", rectangle(5, 5), 90, {}, {}, {0}},
        {"rectangle_2_to_1_step_90", rectangle(10, 5), 90, {}, {}, {0, 90}},
        {"l_shape_step_90", l_shape(10, 8, 4, 3), 90, {}, {}, {0, 90, 180, 270}},
        {"rectangle_step_45", rectangle(10, 5), 45, {}, {}, {0, 45, 90, 135}},
        {"hexagon_step_60", hexagon, 60, {}, {}, {0}},
        {"hexagon_step_30", hexagon, 30, {}, {}, {0, 30}},
        {"rectangle_table_repeats", rectangle(10, 5), 0, {0, 180, 90, 270}, {}, {0, 90}},
        {"square_with_centred_hole", rectangle(10, 10), 90, {}, rectangle(2, 2, 4, 4), {0}},
        {"square_with_corner_hole", rectangle(10, 10), 90, {}, rectangle(2, 2, 1, 1),
         {0, 90, 180, 270}},
        {"square_with_side_hole_step_180", rectangle(10, 10), 180, {}, rectangle(2, 2, 4, 1),
         {0, 180}},
    };
}

INSTANTIATE_TEST_SUITE_P(Rotations, KeptRotations, testing::ValuesIn(kept_cases()),
                         [](const testing::TestParamInfo<t_kept_case>& info) {
                             return info.param.name;
                         });

// ---- shapes of every kept rotation under every start corner ----

// For every start corner and direction, input orientation and kept rotation k: the rotated
// outline is the input turned by kept_angles[k], carried through the start-corner transform,
// made counter-clockwise and moved to the origin. (Under a reflecting transform that is a
// turn by -angle of the transformed outline, while kept_angles keep the caller's angle.) The
// holes travel with it.
TEST(PartOrientations, RotatedShapesUnderEveryStartCorner) {
    const t_outline outline = l_shape(10, 8, 4, 3);
    const t_outline hole = {{1, 1}, {3, 1}, {1, 4}};  // a triangle: no symmetry at all
    for (uint8_t corner = 0; corner < 4; ++corner) {
        for (uint8_t direction = 0; direction < 2; ++direction) {
            for (const bool clockwise : {false, true}) {
                const std::string label = "corner " + std::to_string(corner) + " direction " +
                                          std::to_string(direction) +
                                          (clockwise ? " clockwise input" : "");
                t_true_shape_optimizer engine;
                engine.set_starting_corner(corner);
                engine.set_starting_direction(direction);
                engine.set_part_count(1);
                const t_outline input = clockwise ? reversed(outline) : outline;
                const t_outline input_hole = clockwise ? reversed(hole) : hole;
                polygon_part(engine, 0, input, 90, 0, 0, 1);
                polygon_hole(engine, 0, 0, input_hole);
                one_sheet(engine);
                ASSERT_TRUE(prepare_only(engine)) << label;
                const t_true_shape_part& part = prepared_part(engine, 0);
                ASSERT_EQ(part.rotation_count, 4) << label;
                EXPECT_EQ(part.kept_angles, (std::vector<double>{0, 90, 180, 270})) << label;
                for (size_t k = 0; k < 4; ++k) {
                    // The oracle, from the input with the plain polygon operations.
                    t_polygon expected = make_polygon(input);
                    t_polygon expected_hole = make_polygon(input_hole);
                    const t_point pivot{3.0, 2.0};  // any point: the frame is normalised after
                    expected.rotate(pivot, part.kept_angles[k]);
                    expected_hole.rotate(pivot, part.kept_angles[k]);
                    apply_start_transform(expected, corner, direction);
                    apply_start_transform(expected_hole, corner, direction);
                    expected.make_counterclockwise(1e-9);
                    expected_hole.make_counterclockwise(1e-9);
                    expected.update_bounding_box();
                    const double mx = expected.min_x, my = expected.min_y;
                    expected.translate(-mx, -my);
                    expected_hole.translate(-mx, -my);

                    const t_polygon& rotated = part.rotated_outlines[k];
                    EXPECT_GT(polygon_area(rotated), 0) << label << " rotation " << k;
                    EXPECT_NEAR(rotated.min_x, 0, 1e-9) << label << " rotation " << k;
                    EXPECT_NEAR(rotated.min_y, 0, 1e-9) << label << " rotation " << k;
                    EXPECT_TRUE(same_outline(rotated, expected, 1e-6)) << label << " rotation " << k;
                    const t_polygon& rotated_hole = *part.rotated_holes[k][0].shape.polygon;
                    EXPECT_GT(polygon_area(rotated_hole), 0) << label << " rotation " << k;
                    EXPECT_TRUE(same_outline(rotated_hole, expected_hole, 1e-6))
                        << label << " rotation " << k;

                    const t_offset_polygon& grown = part.offset_outlines[k];
                    EXPECT_NEAR(grown.min_x, 0, 1e-9) << label << " rotation " << k;
                    EXPECT_NEAR(grown.min_y, 0, 1e-9) << label << " rotation " << k;
                    EXPECT_GT(polygon_area(grown), 0) << label << " rotation " << k;
                }
            }
        }
    }
}

TEST(PartOrientations, ReferencePoint) {
    for (const uint8_t centre : {uint8_t{0}, uint8_t{1}}) {
        t_true_shape_optimizer engine;
        engine.set_rotation_center(centre);
        engine.set_part_count(2);
        engine.set_part(0, 0, 4, 0, 0, 0, 0, 90, 7, 9, 0, 0, 0);
        const t_outline r = rectangle(10, 4, 2, 3);
        for (size_t i = 0; i < 4; ++i) engine.set_part_vertex(0, int32_t(i), r[i].x, r[i].y, 0);
        engine.set_part(1, 1, 0, 20, 30, 5, 0, 0, 7, 9, 0, 0, 0);
        one_sheet(engine);
        ASSERT_TRUE(prepare_only(engine));
        const t_true_shape_part& polygon = prepared_part(engine, 0);
        const t_true_shape_part& circle = prepared_part(engine, 1);
        if (centre == 1) {
            EXPECT_DOUBLE_EQ(polygon.reference_x, 7);  // box (2, 3) .. (12, 7)
            EXPECT_DOUBLE_EQ(polygon.reference_y, 5);
            EXPECT_DOUBLE_EQ(circle.reference_x, 20);
            EXPECT_DOUBLE_EQ(circle.reference_y, 30);
        } else {
            EXPECT_DOUBLE_EQ(polygon.reference_x, 7);
            EXPECT_DOUBLE_EQ(polygon.reference_y, 9);
            EXPECT_DOUBLE_EQ(circle.reference_x, 7);
            EXPECT_DOUBLE_EQ(circle.reference_y, 9);
        }
    }
}

// ---- growing by the cutter ----

struct t_grown_case {
    std::string name;
    uint8_t cutter_type;
    double diameter;
    double resolution;
    double precision;
    double expected;
};

void PrintTo(const t_grown_case& c, std::ostream* os) {
    *os << c.name;
}

class GrownDistance : public testing::TestWithParam<t_grown_case> {};

TEST_P(GrownDistance, OutlineGrowsByIt) {
    const t_grown_case& c = GetParam();
    t_nesting_parameters parameters;
    parameters.cutter_type = c.cutter_type;
    parameters.cutter_diameter = c.diameter;
    parameters.resolution = c.resolution;
    parameters.precision = c.precision;
    EXPECT_NEAR(grown_offset_distance(parameters), c.expected, 1e-12);

    t_true_shape_optimizer engine;
    engine.set_cutter_type(c.cutter_type);
    engine.set_cutter_diameter(c.diameter);
    engine.set_resolution(c.resolution);
    engine.set_precision(c.precision);
    engine.set_part_count(1);
    polygon_part(engine, 0, rectangle(10, 4), 90);
    one_sheet(engine);
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_part& part = prepared_part(engine, 0);
    ASSERT_EQ(part.rotation_count, 2);
    for (size_t k = 0; k < 2; ++k) {
        const t_polygon& rotated = part.rotated_outlines[k];
        const t_offset_polygon& grown = part.offset_outlines[k];
        EXPECT_NEAR(grown.width, rotated.width + 2 * c.expected, 1e-9) << "rotation " << k;
        EXPECT_NEAR(grown.height, rotated.height + 2 * c.expected, 1e-9) << "rotation " << k;
        // The box values are the plain box grown by the cutter diameter itself.
        EXPECT_NEAR(grown.box_min_x, rotated.min_x - c.diameter, 1e-12) << "rotation " << k;
        EXPECT_NEAR(grown.box_min_y, rotated.min_y - c.diameter, 1e-12) << "rotation " << k;
        EXPECT_NEAR(grown.box_max_x, rotated.max_x + c.diameter, 1e-12) << "rotation " << k;
        EXPECT_NEAR(grown.box_max_y, rotated.max_y + c.diameter, 1e-12) << "rotation " << k;
        // Rounded corners: area + perimeter x d + pi d^2.
        const double d = c.expected;
        EXPECT_NEAR(polygon_area(grown), 40 + 28 * d + std::numbers::pi * d * d, 1e-6)
            << "rotation " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cutter, GrownDistance,
    testing::Values(t_grown_case{"type0_exact", 0, 1.5, 1, 1e-6, 1.5},
                    t_grown_case{"type0_none", 0, 0, 1, 1e-6, 0},
                    t_grown_case{"type1_rounds_up", 1, 2.5, 1, 1e-6, 3},
                    t_grown_case{"type1_whole_steps_stay", 1, 3, 1, 1e-6, 3},
                    t_grown_case{"type1_within_precision", 1, 3.0000000001, 1, 1e-6, 3},
                    t_grown_case{"type1_fine_resolution", 1, 2.5, 0.5, 1e-6, 2.5},
                    t_grown_case{"type1_small_step", 1, 0.5, 0.2, 1e-6, 0.6}),
    [](const testing::TestParamInfo<t_grown_case>& info) { return info.param.name; });

// An L whose inner side bulges out past its outer side crosses itself: the growth cannot walk
// it and stands in its grown box. Every turn must still be grown by d on every side of the
// turned piece's box, since the placement puts the piece at (d, d) from the grown box's corner;
// a turned stand-in of the first turn has its corners out of that box.
TEST(PartOrientations, EveryTurnOfASelfCrossingOutlineGrowsByTheCutterOnEverySide) {
    const double d = 3.5;
    t_true_shape_optimizer engine;
    engine.set_cutter_diameter(d);
    engine.set_part_count(1);
    polygon_part(engine, 0, {{0, 0}, {62, 0}, {62, 24}, {24, 24}, {24, 196}, {0, 196}}, 22.0);
    // Edge 3, (24, 24) to (24, 196), clockwise with bulge -0.3: it bulges 25.8 to x = -1.8.
    const double half_chord = 86.0;
    const double sweep = 4.0 * std::atan(0.3);
    const double apothem = half_chord / std::tan(sweep / 2.0);
    engine.set_part_arc(0, 3, 24.0 + apothem, 110.0, 1, 3);
    one_sheet(engine);
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_part& part = prepared_part(engine, 0);
    ASSERT_GT(part.rotation_count, 4);
    // The first turn: the bulge stands 1.8 out of the straight side.
    ASSERT_NEAR(part.rotated_outlines[0].width, 63.8, 1e-9);
    for (size_t k = 0; k < size_t(part.rotation_count); ++k) {
        const t_polygon& rotated = part.rotated_outlines[k];
        const t_offset_polygon& grown = part.offset_outlines[k];
        EXPECT_NEAR(grown.width, rotated.width + 2 * d, 1e-6) << "turn " << part.kept_angles[k];
        EXPECT_NEAR(grown.height, rotated.height + 2 * d, 1e-6) << "turn " << part.kept_angles[k];
    }
}

// Outlines the growth walks, though its clean-up drops vertices so nearly in line with their
// neighbours that the grown outline misses the piece's box grown by d by more than the precision:
// every turn must still be the piece's growth, never its grown box. Such an outline does not
// cross itself and bends inwards nowhere more tightly than d, so the grown area is
// area + perimeter x d + pi d^2, taken here from the input vertices.
struct t_fine_outline_case {
    std::string name;
    t_outline outline;
    double cutter;
    double step;
    double area_tolerance;  // the clean-up's dropped vertices
};

void PrintTo(const t_fine_outline_case& c, std::ostream* os) {
    *os << c.name;
}

// r = radius + amplitude sin(waves t) through n vertices, counter-clockwise from t = 0.
t_outline wavy_ring(double radius, double amplitude, int waves, int n) {
    t_outline outline;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        const double r = radius + amplitude * std::sin(waves * t);
        outline.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return outline;
}

double perimeter(const t_outline& outline) {
    double length = 0.0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const t_point& a = outline[i];
        const t_point& b = outline[(i + 1) % outline.size()];
        length += std::hypot(b.x - a.x, b.y - a.y);
    }
    return length;
}

class FineOutlineGrowth : public testing::TestWithParam<t_fine_outline_case> {};

TEST_P(FineOutlineGrowth, EveryTurnIsTheGrowthNotTheGrownBox) {
    const t_fine_outline_case& c = GetParam();
    const double d = c.cutter;
    t_true_shape_optimizer engine;
    engine.set_cutter_diameter(d);
    engine.set_part_count(1);
    polygon_part(engine, 0, c.outline, c.step);
    one_sheet(engine);
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_part& part = prepared_part(engine, 0);
    ASSERT_GT(part.rotation_count, 1);
    const double area = std::fabs(polygon_area(make_polygon(c.outline)));
    const double grown_area = area + perimeter(c.outline) * d + std::numbers::pi * d * d;
    for (size_t k = 0; k < size_t(part.rotation_count); ++k) {
        const t_polygon& rotated = part.rotated_outlines[k];
        const t_offset_polygon& grown = part.offset_outlines[k];
        const std::string turn = "turn " + std::to_string(part.kept_angles[k]);
        EXPECT_NEAR(polygon_area(grown), grown_area, c.area_tolerance) << turn;
        // The piece sits at (d, d) in the grown frame, centred within what the clean-up drops.
        EXPECT_NEAR(grown.width, rotated.width + 2 * d, 1e-3) << turn;
        EXPECT_NEAR(grown.height, rotated.height + 2 * d, 1e-3) << turn;
    }
}

std::vector<t_fine_outline_case> fine_outline_cases() {
    // A square with a hair on its right side: 2e-6 out over 0.2, within the precision of a line.
    const t_outline hair = {{0, 0}, {10, 0}, {10, 4.9}, {10 + 2e-6, 5}, {10, 5.1}, {10, 10}, {0, 10}};
    return {
        {"square_with_a_hair", hair, 2.0, 30.0, 1e-3},
        {"wavy_ring_of_20000_vertices", wavy_ring(10.0, 0.05, 20, 20000), 1.0, 30.0, 1e-2},
    };
}

INSTANTIATE_TEST_SUITE_P(
    Fine, FineOutlineGrowth, testing::ValuesIn(fine_outline_cases()),
    [](const testing::TestParamInfo<t_fine_outline_case>& info) { return info.param.name; });

// A disc drawn as two half-turn arcs, as drawings hold one: its two vertices tell no turn. Taken
// the wrong way round it is grown inward, the walk fails and the grown box stands in (4 / pi of
// the growth). Drawn either way, under every start corner and at every turn, the part, its hole
// of two arcs and a sheet of two arcs run counter-clockwise, and the part is grown, not boxed.
TEST(PartOrientations, ADiscOfTwoArcsIsGrownNotBoxed) {
    const double r = 5.0, hole_r = 2.0, d = 1.0, cx = 20.0, cy = 30.0;
    const double grown_area = std::numbers::pi * (r + d) * (r + d);
    for (uint8_t corner = 0; corner < 4; ++corner) {
        for (uint8_t direction = 0; direction < 2; ++direction) {
            for (const uint8_t turn : {uint8_t{0}, uint8_t{1}}) {
                const std::string label = "corner " + std::to_string(corner) + " direction " +
                                          std::to_string(direction) + (turn == 1 ? " clockwise" : " counter-clockwise");
                t_true_shape_optimizer engine;
                engine.set_starting_corner(corner);
                engine.set_starting_direction(direction);
                engine.set_cutter_diameter(d);
                engine.set_part_count(1);
                polygon_part(engine, 0, {{cx + r, cy}, {cx - r, cy}}, 45.0, 0, 0, 1);
                engine.set_part_arc(0, 0, cx, cy, turn, 0);
                engine.set_part_arc(0, 1, cx, cy, turn, 1);
                polygon_hole(engine, 0, 0, {{cx + hole_r, cy}, {cx - hole_r, cy}});
                engine.set_part_hole_arc(0, 0, 0, cx, cy, turn, 0);
                engine.set_part_hole_arc(0, 0, 1, cx, cy, turn, 1);
                engine.set_sheet_count(1);
                polygon_sheet(engine, 0, {{200, 100}, {0, 100}});
                engine.set_sheet_arc(0, 0, 100, 100, turn, 0);
                engine.set_sheet_arc(0, 1, 100, 100, turn, 1);
                ASSERT_TRUE(prepare_only(engine)) << label;
                const t_true_shape_part& part = prepared_part(engine, 0);
                ASSERT_GT(part.rotation_count, 0) << label;
                for (size_t k = 0; k < size_t(part.rotation_count); ++k) {
                    const std::string at = label + " turn " + std::to_string(part.kept_angles[k]);
                    EXPECT_NEAR(polygon_area(part.rotated_outlines[k]), std::numbers::pi * r * r, 1e-6) << at;
                    EXPECT_NEAR(polygon_area(*part.rotated_holes[k][0].shape.polygon),
                                std::numbers::pi * hole_r * hole_r, 1e-6) << at;
                    EXPECT_NEAR(polygon_area(part.offset_outlines[k]), grown_area, 1e-4 * grown_area)
                        << at << ": the grown box stands in for the growth";
                }
                EXPECT_NEAR(polygon_area(*engine.solver.sheets[0].final_outline), std::numbers::pi * 100 * 100, 1e-3)
                    << label;
            }
        }
    }
}

// With cutter type 1 the outline grows by d' (a whole number of rows) and its holes must sit
// where the grown outline put the part: d' from the corner of the grown frame.
TEST(PartOrientations, GrownHolesFollowTheGrownOutline) {
    for (const uint8_t type : {uint8_t{0}, uint8_t{1}}) {
        t_true_shape_optimizer engine;
        engine.set_cutter_type(type);
        engine.set_cutter_diameter(2.5);
        engine.set_part_count(1);
        polygon_part(engine, 0, rectangle(10, 10), 0, 0, 0, 1);
        polygon_hole(engine, 0, 0, rectangle(2, 2, 4, 4), 1);
        one_sheet(engine);
        ASSERT_TRUE(prepare_only(engine));
        const t_true_shape_part& part = prepared_part(engine, 0);
        const double grown = type == 1 ? 3.0 : 2.5;
        ASSERT_NEAR(part.offset_outlines[0].width, 10 + 2 * grown, 1e-9);
        const t_polygon& hole = *part.offset_holes[0][0].shape.polygon;
        EXPECT_NEAR(hole.min_x, 4 + grown, 1e-9) << "type " << int(type);
        EXPECT_NEAR(hole.min_y, 4 + grown, 1e-9) << "type " << int(type);
        const t_polygon& plain = *part.rotated_holes[0][0].shape.polygon;
        EXPECT_NEAR(plain.min_x, 4, 1e-9) << "type " << int(type);
    }
}

// ---- circles ----

struct t_circle_case {
    std::string name;
    double hole_dx;  // hole centre relative to the circle's centre
    double hole_dy;
    bool with_hole;
    std::vector<double> expected_kept;
};

void PrintTo(const t_circle_case& c, std::ostream* os) {
    *os << c.name;
}

class CircleRotations : public testing::TestWithParam<t_circle_case> {};

TEST_P(CircleRotations, KeepsRotationsOnlyWhenTheHolesMove) {
    const t_circle_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_cutter_diameter(1);
    engine.set_part_count(1);
    circle_part(engine, 0, 20, 30, 5, 90, 0, c.with_hole ? 1 : 0);
    if (c.with_hole) engine.set_part_hole(0, 0, 1, 0, 20 + c.hole_dx, 30 + c.hole_dy, 1, 1, 0);
    one_sheet(engine);
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_part& part = prepared_part(engine, 0);
    EXPECT_EQ(part.kept_angles, c.expected_kept);
    ASSERT_TRUE(part.normal_circle && part.offset_circle);
    EXPECT_DOUBLE_EQ(part.normal_circle->centre_x, 5);
    EXPECT_DOUBLE_EQ(part.normal_circle->centre_y, 5);
    EXPECT_DOUBLE_EQ(part.normal_circle->min_x, 0);
    EXPECT_DOUBLE_EQ(part.offset_circle->radius, 6);
    EXPECT_DOUBLE_EQ(part.offset_circle->centre_x, 6);
    EXPECT_DOUBLE_EQ(part.offset_circle->min_y, 0);
    EXPECT_DOUBLE_EQ(part.offset_circle->box_min_x, -1);
    EXPECT_DOUBLE_EQ(part.offset_circle->box_max_x, 11);
    EXPECT_DOUBLE_EQ(part.offset_circle->box_min_y, -1);
    EXPECT_DOUBLE_EQ(part.offset_circle->box_max_y, 11);
    if (c.with_hole) {
        for (size_t k = 0; k < c.expected_kept.size(); ++k) {
            const t_circle& plain = *part.rotated_holes[k][0].shape.circle;
            const t_circle& grown = *part.offset_holes[k][0].shape.circle;
            t_point expected{5 + c.hole_dx, 5 + c.hole_dy};
            rotate_point(expected, t_point{5, 5}, c.expected_kept[k]);
            EXPECT_NEAR(plain.centre_x, expected.x, 1e-9) << "rotation " << k;
            EXPECT_NEAR(plain.centre_y, expected.y, 1e-9) << "rotation " << k;
            EXPECT_NEAR(grown.centre_x, expected.x + 1, 1e-9) << "rotation " << k;
            EXPECT_NEAR(grown.centre_y, expected.y + 1, 1e-9) << "rotation " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Circles, CircleRotations,
    testing::Values(t_circle_case{"no_hole", 0, 0, false, {0}},
                    t_circle_case{"centred_hole", 0, 0, true, {0}},
                    t_circle_case{"off_centre_hole", 2, 0, true, {0, 90, 180, 270}}),
    [](const testing::TestParamInfo<t_circle_case>& info) { return info.param.name; });

// Under a reflecting start corner a circle's holes turn the way a polygon's outline does: the
// hole of kept angle a sits where the start-corner transform takes the input hole turned by a.
TEST(PartOrientations, CircleHolesUnderEveryStartCorner) {
    for (uint8_t corner = 0; corner < 4; ++corner) {
        for (uint8_t direction = 0; direction < 2; ++direction) {
            const std::string label =
                "corner " + std::to_string(corner) + " direction " + std::to_string(direction);
            t_true_shape_optimizer engine;
            engine.set_starting_corner(corner);
            engine.set_starting_direction(direction);
            engine.set_part_count(1);
            circle_part(engine, 0, 20, 30, 5, 90, 0, 1);
            engine.set_part_hole(0, 0, 1, 0, 23, 31, 1, 1, 0);
            one_sheet(engine);
            ASSERT_TRUE(prepare_only(engine)) << label;
            const t_true_shape_part& part = prepared_part(engine, 0);
            ASSERT_EQ(part.rotation_count, 4) << label;
            for (size_t k = 0; k < 4; ++k) {
                t_point hole{23, 31};
                rotate_point(hole, t_point{20, 30}, part.kept_angles[k]);
                t_circle expected_hole{}, expected_circle{};
                expected_hole.centre_x = hole.x;
                expected_hole.centre_y = hole.y;
                expected_circle.centre_x = 20;
                expected_circle.centre_y = 30;
                expected_circle.radius = 5;
                apply_start_transform(expected_hole, corner, direction);
                apply_start_transform(expected_circle, corner, direction);
                const t_circle& got = *part.rotated_holes[k][0].shape.circle;
                EXPECT_NEAR(got.centre_x, expected_hole.centre_x - expected_circle.min_x, 1e-9)
                    << label << " rotation " << k;
                EXPECT_NEAR(got.centre_y, expected_hole.centre_y - expected_circle.min_y, 1e-9)
                    << label << " rotation " << k;
            }
        }
    }
}

// ---- identical copies ----

// The second of two consecutive identical copies takes over the first one's shapes; a
// different copy between them makes each build its own. (The copies differ by far less than
// the precision, so whose shapes a part carries shows.)
TEST(PartOrientations, ConsecutiveIdenticalCopiesShareShapes) {
    const t_outline l = l_shape(10, 8, 4, 3);
    t_outline nudged = l;
    nudged[1].x += 1e-9;
    for (const bool separated : {false, true}) {
        t_true_shape_optimizer engine;
        engine.set_part_count(3);
        polygon_part(engine, 0, l, 90);
        if (separated) {
            polygon_part(engine, 1, rectangle(3, 3), 90);
            polygon_part(engine, 2, nudged, 90);
        } else {
            polygon_part(engine, 1, nudged, 90);
            polygon_part(engine, 2, rectangle(3, 3), 90);
        }
        one_sheet(engine);
        ASSERT_TRUE(prepare_only(engine));
        const t_true_shape_part& first = prepared_part(engine, 0);
        const t_true_shape_part& copy = prepared_part(engine, separated ? 2 : 1);
        const double expected_x = separated ? nudged[1].x : l[1].x;
        EXPECT_EQ(copy.outline->vertices[1].x, expected_x) << "separated " << separated;
        EXPECT_EQ(copy.rotated_outlines.size(), first.rotated_outlines.size());
        EXPECT_EQ(copy.kept_angles, first.kept_angles);
        // Either way the copies share their rasters: they are neighbours in the box order.
        EXPECT_EQ(copy.orientations, first.orientations);
    }
}

// ---- orientation entries and rasters ----

TEST(PartOrientations, EntriesAndRasterNumbers) {
    t_true_shape_optimizer engine;
    engine.set_part_count(3);
    polygon_part(engine, 0, rectangle(3, 2), 90, 1);         // box 6: last
    polygon_part(engine, 1, l_shape(10, 8, 4, 3), 180, 0);   // box 80: first
    polygon_part(engine, 2, rectangle(3, 2), 90, 1);         // identical to part 0
    one_sheet(engine);
    ASSERT_TRUE(prepare_only(engine));
    const auto& parts = engine.solver.parts;
    EXPECT_EQ(engine.solver.parts_by_box, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(parts[1].orientations,
              (std::vector<t_orientation_entry>{{0, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(parts[0].orientations,
              (std::vector<t_orientation_entry>{{2, 0, 0}, {3, 0, 1}, {4, 1, 0}, {5, 1, 1}}));
    EXPECT_EQ(parts[2].orientations, parts[0].orientations);
    EXPECT_EQ(engine.solver.orientation_total, 6);
    ASSERT_EQ(engine.solver.occupancy_rasters.count, 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_GT(engine.solver.occupancy_rasters.rasters[size_t(i)].row_count(), 0) << i;
}

// Mirrored rasters: left-right for start direction 0, top-bottom for direction 1; each carries
// the largest end column of its own rows, so its true width.
TEST(PartOrientations, MirroredRastersHaveTheirOwnWidths) {
    for (const uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
        t_true_shape_optimizer engine;
        engine.set_starting_direction(direction);
        engine.set_part_count(1);
        // The L's notch is at its top right, so its top rows end short of its width.
        polygon_part(engine, 0, l_shape(10, 8, 4, 3), 0, 1);
        engine.set_sheet_count(1);
        polygon_sheet(engine, 0, rectangle(100, 100));
        ASSERT_TRUE(prepare_only(engine));
        const t_true_shape_part& part = prepared_part(engine, 0);
        ASSERT_EQ(part.orientation_count, 2);
        const t_raster_array& table = engine.solver.occupancy_rasters;
        const t_raster_shape& plain = table.rasters[size_t(part.orientations[0].raster)];
        const t_raster_shape& mirrored = table.rasters[size_t(part.orientations[1].raster)];
        ASSERT_GT(plain.row_count(), 0);
        EXPECT_EQ(mirrored.row_count(), plain.row_count());
        EXPECT_EQ(plain.max_end_column, last_interval_end_column(plain));
        EXPECT_EQ(mirrored.max_end_column, last_interval_end_column(mirrored));
        EXPECT_GT(mirrored.max_end_column, 0);
        // Either mirror image is as wide as the shape.
        EXPECT_NEAR(double(mirrored.max_end_column), double(plain.max_end_column),
                    1e-6 * double(plain.width) + 1);
        if (direction == 0) {
            // Left-right: the notch moves to the top left; the top rows now reach the width.
            const t_raster_row& top = mirrored.rows.back();
            ASSERT_FALSE(top.intervals.empty());
            EXPECT_EQ(top.intervals.back().end, mirrored.width);
        } else {
            // Top-bottom: the notch moves to the bottom row.
            const t_raster_row& bottom = mirrored.rows.front();
            const t_raster_row& plain_top = plain.rows.back();
            EXPECT_EQ(bottom.intervals, plain_top.intervals);
        }
    }
}

TEST(PartOrientations, TestRastersOnlyWithCutterType1) {
    for (const uint8_t type : {uint8_t{0}, uint8_t{1}}) {
        t_true_shape_optimizer engine;
        engine.set_cutter_type(type);
        engine.set_cutter_diameter(1);
        engine.set_part_count(1);
        polygon_part(engine, 0, rectangle(10, 4), 90, 1);
        engine.set_sheet_count(1);
        polygon_sheet(engine, 0, rectangle(100, 100));
        ASSERT_TRUE(prepare_only(engine));
        const t_true_shape_solver& s = engine.solver;
        EXPECT_EQ(s.orientation_total, 4);
        EXPECT_EQ(s.occupancy_rasters.count, 4);
        EXPECT_EQ(s.test_rasters.count, type == 1 ? 4 : 0);
        const double scale = s.column_scale;
        // Rotation 0, unmirrored: the occupancy raster is the grown outline (12 x 6), the test
        // raster the plain one (10 x 4).
        EXPECT_NEAR(double(s.occupancy_rasters.rasters[0].width), 12 * scale, 2);
        EXPECT_EQ(s.occupancy_rasters.rasters[0].row_count(), 6);
        if (type == 1) {
            EXPECT_NEAR(double(s.test_rasters.rasters[0].width), 10 * scale, 2);
            EXPECT_EQ(s.test_rasters.rasters[0].row_count(), 4);
            EXPECT_EQ(s.test_rasters.rasters[1].max_end_column,
                      last_interval_end_column(s.test_rasters.rasters[1]));
            EXPECT_EQ(s.test_rasters.rasters[2].row_count(), 10);  // rotation 90
        }
    }
}

// Every point of a grown orientation lies in an interval of its row: the occupancy raster
// covers the room the piece takes. Sample points of the plain outline grown by the cutter are
// tested against the raster of every orientation.
TEST(PartOrientations, OccupancyRasterCoversTheGrownPart) {
    t_true_shape_optimizer engine;
    engine.set_cutter_diameter(0.5);
    engine.set_resolution(0.5);
    engine.set_part_count(1);
    polygon_part(engine, 0, l_shape(10, 8, 4, 3), 90, 1);
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(40, 40));
    ASSERT_TRUE(prepare_only(engine));
    const t_true_shape_part& part = prepared_part(engine, 0);
    const t_true_shape_solver& s = engine.solver;
    for (int32_t e = 0; e < part.orientation_count; ++e) {
        const t_orientation_entry& entry = part.orientations[size_t(e)];
        const t_raster_shape& raster = s.occupancy_rasters.rasters[size_t(entry.raster)];
        // The plain outline in the grown frame: moved by d.
        t_polygon plain = part.rotated_outlines[size_t(entry.rotation)];
        plain.translate(0.5, 0.5);
        if (entry.mirrored) {
            // Left-right mirror within the grown box.
            plain.mirror_x();
            plain.translate(part.offset_outlines[size_t(entry.rotation)].width, 0);
        }
        plain.update_bounding_box();
        for (double y = plain.min_y + 0.05; y < plain.max_y; y += 0.25) {
            for (double x = plain.min_x + 0.05; x < plain.max_x; x += 0.25) {
                if (!plain.contains_point(x, y)) continue;
                const int32_t row = int32_t(std::floor(y / s.parameters.resolution));
                ASSERT_LT(row, raster.row_count());
                const int32_t column = int32_t(std::floor(x * s.column_scale + 0.5));
                bool covered = false;
                for (const t_raster_interval& interval : raster.rows[size_t(row)].intervals)
                    covered = covered || (interval.start <= column && column <= interval.end);
                EXPECT_TRUE(covered) << "orientation " << e << " point (" << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
