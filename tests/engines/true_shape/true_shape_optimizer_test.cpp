// The engine object: parameter clamps, the input operations, the state bytes and the run
// lifecycle (what optimize leaves behind, which hooks run, stopping).
#include "engines/true_shape/true_shape_optimizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {

// ---- parameter setters ----

struct t_setter_case {
    // Becomes the suffix of the gtest name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores.
    std::string name;
    // May call several setters in a row. Rows that must end on a default value first store another
    // one, so that a setter that does nothing cannot pass.
    std::function<void(t_true_shape_optimizer&)> apply;
    // Returns a double whatever the field's type, so that one table serves integer, byte and
    // floating fields. The integers used here are small enough to convert exactly.
    std::function<double(const t_nesting_parameters&)> read;
    double expected;
    bool acts_while_running;  // the setter skips the idle test
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the struct.
// Without it a failure would dump the bytes of the row instead of its name.
void PrintTo(const t_setter_case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<t_setter_case> setter_cases() {
    using P = const t_nesting_parameters&;
    // Comparisons with NaN are false, so a clamp written as "value <= 0 becomes 1" would let it
    // through. The resolution row expects 1.0 for it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto level = [](P p) { return double(p.optimization_level); };
    auto precision = [](P p) { return p.precision; };
    auto resolution = [](P p) { return p.resolution; };
    auto corner = [](P p) { return double(p.starting_corner); };
    auto direction = [](P p) { return double(p.starting_direction); };
    auto centre = [](P p) { return double(p.rotation_center); };
    auto cutter_type = [](P p) { return double(p.cutter_type); };
    auto threads = [](P p) { return double(p.num_threads); };
    auto seed = [](P p) { return double(p.random_seed); };
    auto diameter = [](P p) { return p.cutter_diameter; };
    using E = t_true_shape_optimizer&;
    // The rows sit on both sides of each limit. For precision the limit itself is replaced: 1e-8
    // becomes 1e-6, while 2e-8 is stored as given. The last field says whether the setter also
    // acts while a run is on.
    return {
        {"level_0_becomes_1", [](E e) { e.set_optimization_level(0); }, level, 1, false},
        {"level_negative_becomes_1", [](E e) { e.set_optimization_level(-5); }, level, 1, false},
        {"level_kept", [](E e) { e.set_optimization_level(140); }, level, 140, false},
        {"precision_0_becomes_default", [](E e) { e.set_precision(0.0); }, precision, 1e-6, true},
        {"precision_1e8_becomes_default", [](E e) { e.set_precision(1e-8); }, precision, 1e-6, true},
        {"precision_above_1e8_kept", [](E e) { e.set_precision(2e-8); }, precision, 2e-8, true},
        {"precision_kept", [](E e) { e.set_precision(1e-3); }, precision, 1e-3, true},
        {"resolution_0_becomes_1", [](E e) { e.set_resolution(0.0); }, resolution, 1.0, false},
        {"resolution_negative_becomes_1", [](E e) { e.set_resolution(-2.0); }, resolution, 1.0,
         false},
        {"resolution_nan_becomes_1", [=](E e) { e.set_resolution(nan); }, resolution, 1.0, false},
        {"resolution_kept", [](E e) { e.set_resolution(0.25); }, resolution, 0.25, false},
        {"corner_7_becomes_0", [](E e) { e.set_starting_corner(7); }, corner, 0, false},
        {"corner_3_kept", [](E e) { e.set_starting_corner(3); }, corner, 3, false},
        {"direction_2_becomes_0", [](E e) { e.set_starting_direction(2); }, direction, 0, false},
        {"direction_1_kept", [](E e) { e.set_starting_direction(1); }, direction, 1, false},
        {"rotation_center_5_becomes_1",
         [](E e) {
             // The default is already 1, so the field is moved to 0 first. If the 5 were merely
             // ignored, the field would stay 0 and the row would fail.
             e.set_rotation_center(0);
             e.set_rotation_center(5);
         },
         centre, 1, false},
        {"rotation_center_0_kept", [](E e) { e.set_rotation_center(0); }, centre, 0, false},
        {"invalid_cutter_type_keeps_old",
         [](E e) {
             // An unknown cutter type is ignored, not mapped to a default as an unknown corner is.
             // Starting from 1 tells the two apart, since a fallback would give 0.
             e.set_cutter_type(1);
             e.set_cutter_type(7);
         },
         cutter_type, 1, false},
        {"cutter_type_0_kept",
         [](E e) {
             // Leaves the default 0 first, so that the final 0 proves that the setter stored it.
             e.set_cutter_type(1);
             e.set_cutter_type(0);
         },
         cutter_type, 0, false},
        {"threads_0_becomes_1", [](E e) { e.set_num_threads(0); }, threads, 1, true},
        {"threads_negative_becomes_1", [](E e) { e.set_num_threads(-3); }, threads, 1, true},
        {"threads_kept", [](E e) { e.set_num_threads(8); }, threads, 8, true},
        {"seed_kept_negative", [](E e) { e.set_random_seed(-5); }, seed, -5, true},
        {"cutter_diameter_kept", [](E e) { e.set_cutter_diameter(2.5); }, diameter, 2.5, false},
    };
}

// Holds no state. Each row runs through both tests below and gets a fresh engine in each, so rows
// cannot influence one another.
class SetterClamp : public testing::TestWithParam<t_setter_case> {};

// A newly built engine is idle, so guarded and unguarded setters alike must act here and the fifth
// field of the row plays no part.
TEST_P(SetterClamp, StoresClampedValueWhenIdle) {
    const t_setter_case& c = GetParam();
    t_true_shape_optimizer engine;
    c.apply(engine);
    EXPECT_DOUBLE_EQ(c.read(engine.solver.parameters), c.expected);
}

// While a run is in progress (or stopping, or ended early but not yet idle), only the
// unguarded setters act.
TEST_P(SetterClamp, GuardedSettersIgnoredWhileNotIdle) {
    const t_setter_case& c = GetParam();
    // Each pair is stop_requested, then idle. An engine at rest holds 1 in both, so these are the
    // three other combinations. A guard that looked at one byte alone would let a change through
    // in one of them.
    const uint8_t states[][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& state : states) {
        t_true_shape_optimizer engine;
        // A copy taken before the call, because the engine's own record may change under a
        // reference.
        const t_nesting_parameters before = engine.solver.parameters;
        engine.solver.stop_requested = state[0];
        engine.solver.idle = state[1];
        c.apply(engine);
        // For example, level_kept expects 140 on an idle engine but the default 1 here, while
        // threads_kept expects 8 in both tests. In rows that call a guarded setter twice, both
        // calls are ignored.
        const double expected = c.acts_while_running ? c.expected : c.read(before);
        EXPECT_DOUBLE_EQ(c.read(engine.solver.parameters), expected)
            << "state " << int(state[0]) << "/" << int(state[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Setters, SetterClamp, testing::ValuesIn(setter_cases()),
                         [](const testing::TestParamInfo<t_setter_case>& info) {
                             return info.param.name;
                         });

// Other tests lean on these values: the guarded rows above compare with them, and the test of
// input during a run expects level 1 to survive. Changing a default can therefore make a setter
// row pass without proving anything.
TEST(TrueShapeOptimizer, ConstructionDefaults) {
    t_true_shape_optimizer engine;
    const t_nesting_parameters& p = engine.solver.parameters;
    EXPECT_EQ(engine.version, "2022.12.29.0");
    EXPECT_EQ(p.optimization_level, 1);
    EXPECT_DOUBLE_EQ(p.precision, 1e-6);
    EXPECT_DOUBLE_EQ(p.offset_tolerance, 0.1);
    EXPECT_DOUBLE_EQ(p.cutter_diameter, 0.0);
    EXPECT_EQ(p.rotation_center, 1);
    EXPECT_DOUBLE_EQ(p.resolution, 1.0);
    EXPECT_EQ(p.starting_corner, 0);
    EXPECT_EQ(p.starting_direction, 0);
    EXPECT_EQ(p.cutter_type, 0);
    EXPECT_EQ(p.random_seed, 0);
    EXPECT_EQ(p.num_threads, 4);
    EXPECT_TRUE(engine.is_idle());
    // Result sheets are numbered from 0, so -1 stands for no sheet reached yet, in step with the
    // null node below. Reading a piece moves the cursor.
    EXPECT_EQ(engine.result_cursor, -1);
    EXPECT_EQ(engine.result_cursor_node, nullptr);
    EXPECT_FALSE(engine.progress_hook.is_set());
    EXPECT_FALSE(engine.results_hook.is_set());
    EXPECT_FALSE(engine.prepared_hook.is_set());
    EXPECT_FALSE(engine.single_sheet_hook.is_set());
    EXPECT_EQ(engine.solver.part_count, 0);
    EXPECT_EQ(engine.solver.sheet_count, 0);
    EXPECT_DOUBLE_EQ(engine.solver.column_scale, 1.0);
}

// ---- rotations of set_part ----

struct t_rotation_case {
    std::string name;
    uint8_t kind;
    int32_t n_holes;
    double step;
    // Smallest step that counts as turning: the step must be strictly above it, or the part keeps
    // a single rotation at 0.
    double precision;
    // Number of rotations in use. It can be one less than the number of stored angles, which is
    // why the two are checked separately.
    int32_t expected_count;
    std::vector<double> expected_angles;  // every stored angle
};

void PrintTo(const t_rotation_case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<t_rotation_case> rotation_cases() {
    // 360 / 7 is 51.4, so 51 rotations are counted and 52 angles are stored: 0, 7, and so on up to
    // 357 at index 51. The last entry here is not 360, because the angles are multiples of the
    // step.
    std::vector<double> step_7(52);
    for (size_t i = 0; i < step_7.size(); ++i) step_7[i] = 7.0 * double(i);
    // For a usable finite step the count is the number of whole steps in 360, but at least 1, and
    // one more angle is stored than counted. Step 90 gives 4 and five angles up to 360; step 400
    // gives no whole step, so the count is 1 with angles 0 and 400. Where turning is ruled out,
    // just the 0 is stored.
    return {
        {"polygon_step_90", 0, 0, 90, 1e-6, 4, {0, 90, 180, 270, 360}},
        {"polygon_step_0", 0, 0, 0, 1e-6, 1, {0}},
        {"polygon_negative_step", 0, 0, -90, 1e-6, 1, {0}},
        {"polygon_step_not_above_precision", 0, 0, 1e-3, 1e-3, 1, {0}},
        {"polygon_step_7", 0, 0, 7, 1e-6, 51, step_7},
        {"polygon_step_120", 0, 0, 120, 1e-6, 3, {0, 120, 240, 360}},
        {"polygon_step_180", 0, 0, 180, 1e-6, 2, {0, 180, 360}},
        // A step beyond a full turn still leaves the part its unturned orientation.
        {"polygon_step_400", 0, 0, 400, 1e-6, 1, {0, 400}},
        {"polygon_infinite_step", 0, 0, std::numeric_limits<double>::infinity(), 1e-6, 1, {0}},
        {"circle_without_holes_step_90", 1, 0, 90, 1e-6, 1, {0}},
        {"circle_with_hole_step_90", 1, 1, 90, 1e-6, 4, {0, 90, 180, 270, 360}},
    };
}

class PartRotations : public testing::TestWithParam<t_rotation_case> {};

TEST_P(PartRotations, CountAndAngles) {
    const t_rotation_case& c = GetParam();
    t_true_shape_optimizer engine;
    // Must come before set_part, which works out the angles at once from the precision in force.
    // Set afterwards, it would leave the row with step 1e-3 and precision 1e-3 judged against the
    // default 1e-6.
    engine.set_precision(c.precision);
    engine.set_part_count(1);
    // A polygon gets four vertices and a circle none. The 1, 2, 3 are the centre and radius, which
    // matter for the circle rows.
    engine.set_part(0, c.kind, c.kind == 0 ? 4 : 0, 1, 2, 3, c.n_holes, c.step, 0, 0, 0, 0, 9);
    const t_true_shape_part& part = engine.solver.parts[0];
    EXPECT_EQ(part.rotation_count, c.expected_count);
    // Stops the test on a size mismatch, because the loop below indexes both vectors up to the
    // expected size.
    ASSERT_EQ(part.angles.size(), c.expected_angles.size());
    for (size_t i = 0; i < c.expected_angles.size(); ++i)
        EXPECT_DOUBLE_EQ(part.angles[i], c.expected_angles[i]) << "angle " << i;
    // The step is kept as the caller gave it, even when it is negative or infinite and the part
    // ends up with one rotation.
    EXPECT_DOUBLE_EQ(part.rotation_step, c.step);
}

INSTANTIATE_TEST_SUITE_P(SetPart, PartRotations, testing::ValuesIn(rotation_cases()),
                         [](const testing::TestParamInfo<t_rotation_case>& info) {
                             return info.param.name;
                         });

TEST(TrueShapeOptimizer, TinyRotationStepIsCapped) {
    t_true_shape_optimizer engine;
    // The step of 3e-8 has to be above the precision to count at all. With the default of 1e-6 the
    // part would get a single rotation and the cap would not be reached.
    engine.set_precision(2e-8);
    engine.set_part_count(1);
    engine.set_part(0, 0, 4, 0, 0, 0, 0, 3e-8, 0, 0, 0, 0, 0);
    // 360 / 3e-8 is 1.2e10 rotations, more than an int32_t can hold, so the count has to be
    // limited before it is stored and before memory is taken for the angles.
    EXPECT_EQ(engine.solver.parts[0].rotation_count, k_max_rotation_count);
    // The extra closing angle is stored for a capped count too.
    EXPECT_EQ(engine.solver.parts[0].angles.size(), size_t(k_max_rotation_count) + 1);
}

TEST(TrueShapeOptimizer, SetPartDefinesShapesAndFields) {
    t_true_shape_optimizer engine;
    engine.set_part_count(2);
    // Part 1 is defined before part 0, so records may be filled in any order once the count is
    // set. The arguments that matter below are 5 vertices, 2 holes, reference point (7, 8), mirror
    // 1 and, last, the tag 42.
    engine.set_part(1, 0, 5, 0, 0, 0, 2, 90, 7, 8, 1, 123, 42);
    const t_true_shape_part& part = engine.solver.parts[1];
    EXPECT_EQ(part.kind, 0);
    ASSERT_TRUE(part.outline && part.work_outline);
    EXPECT_EQ(part.outline->count(), 5);
    EXPECT_EQ(part.work_outline->count(), 5);
    EXPECT_FALSE(part.circle);
    ASSERT_EQ(part.holes.size(), 2u);
    ASSERT_EQ(part.work_holes.size(), 2u);
    EXPECT_EQ(part.n_holes, 2);
    // set_part reserves the hole records but gives them no shape. Until set_part_hole is called
    // for one, its index stays -1 and it ignores vertex and arc calls.
    for (const t_hole& hole : part.holes) {
        EXPECT_EQ(hole.index, -1);
        EXPECT_TRUE(hole.shape.empty());
    }
    EXPECT_EQ(part.mirror_allowed, 1);
    EXPECT_EQ(part.part_tag, 42);
    EXPECT_EQ(part.part_index, 1);
    EXPECT_DOUBLE_EQ(part.reference_x, 7);
    EXPECT_DOUBLE_EQ(part.reference_y, 8);

    engine.set_part(0, 1, 0, 3, 4, 5, 0, 45, 0, 0, 0, 0, 7);
    const t_true_shape_part& circle = engine.solver.parts[0];
    EXPECT_EQ(circle.kind, 1);
    ASSERT_TRUE(circle.circle && circle.work_circle);
    EXPECT_DOUBLE_EQ(circle.circle->centre_x, 3);
    EXPECT_DOUBLE_EQ(circle.circle->centre_y, 4);
    EXPECT_DOUBLE_EQ(circle.circle->radius, 5);
    // A circle part carries no outline, so code that reads a part must look at its kind before it
    // follows either shape.
    EXPECT_FALSE(circle.outline);
    EXPECT_TRUE(circle.holes.empty());
}

// A non-zero mirror byte other than 1 must not multiply the orientation tables.
TEST(TrueShapeOptimizer, MirrorFlagIsNormalised) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    engine.set_part(0, 0, 4, 0, 0, 0, 0, 90, 0, 0, 5, 0, 0);
    EXPECT_EQ(engine.solver.parts[0].mirror_allowed, 1);
}

TEST(TrueShapeOptimizer, SetPartRedefinesTheWholeRecord) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    engine.set_part(0, 0, 4, 0, 0, 0, 3, 90, 0, 0, 1, 0, 5);
    // The first call filled the outline, three holes, the mirror flag and four rotations. The
    // second describes a plain circle, and nothing of the first may remain: a leftover mirror flag
    // or hole would still give the circle several orientations.
    engine.set_part(0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 6);
    const t_true_shape_part& part = engine.solver.parts[0];
    EXPECT_FALSE(part.outline);
    EXPECT_TRUE(part.holes.empty());
    EXPECT_EQ(part.n_holes, 0);
    EXPECT_EQ(part.mirror_allowed, 0);
    EXPECT_EQ(part.rotation_count, 1);
}

TEST(TrueShapeOptimizer, RotationTable) {
    t_true_shape_optimizer engine;
    engine.set_part_count(3);
    // The eighth argument is the number of angles, here 3. It takes the place of the rotation step
    // of set_part, and the angles themselves follow one by one.
    engine.set_part_rotation_table(0, 0, 4, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0);
    engine.set_part_rotation(0, 0, 10);
    engine.set_part_rotation(0, 2, 45);
    engine.set_part_rotation(0, 3, 99);   // beyond the table: ignored
    engine.set_part_rotation(0, -1, 99);  // ignored
    const t_true_shape_part& part = engine.solver.parts[0];
    EXPECT_EQ(part.rotation_count, 3);
    EXPECT_DOUBLE_EQ(part.rotation_step, 0.0);
    // Index 1 was not set and keeps its initial 0. The table holds exactly as many angles as there
    // are rotations, without the closing entry that set_part adds for a step.
    EXPECT_EQ(part.angles, (std::vector<double>{10, 0, 45}));

    // angle_count 0: one rotation whose angle the caller still sets.
    engine.set_part_rotation_table(1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(engine.solver.parts[1].rotation_count, 1);
    engine.set_part_rotation(1, 0, 30);
    EXPECT_EQ(engine.solver.parts[1].angles, (std::vector<double>{30}));

    // A circle without holes has a single rotation whatever the table.
    engine.set_part_rotation_table(2, 1, 0, 0, 0, 1, 0, 4, 0, 0, 0, 0, 0);
    EXPECT_EQ(engine.solver.parts[2].rotation_count, 1);
    EXPECT_EQ(engine.solver.parts[2].angles.size(), 1u);
}

TEST(TrueShapeOptimizer, PartCount) {
    t_true_shape_optimizer engine;
    engine.set_part_count(3);
    ASSERT_EQ(engine.solver.part_count, 3);
    ASSERT_EQ(engine.solver.parts.size(), 3u);
    // One group number for each part, starting at 0. The list has to follow the part count, since
    // it is indexed like the parts.
    ASSERT_EQ(engine.solver.part_groups, (std::vector<int32_t>{0, 0, 0}));
    for (int32_t p = 0; p < 3; ++p) {
        const t_true_shape_part& part = engine.solver.parts[size_t(p)];
        EXPECT_EQ(part.kind, 0);
        EXPECT_EQ(part.part_index, p);
        // Until set_part supplies the caller's tag, -1 marks the record as undefined. The rotation
        // count of 0 and the missing outline below belong to the same state.
        EXPECT_EQ(part.part_tag, -1);
        EXPECT_EQ(part.rotation_count, 0);
        EXPECT_FALSE(part.outline);
    }
    engine.set_part_count(0);
    EXPECT_EQ(engine.solver.part_count, 0);
    EXPECT_TRUE(engine.solver.parts.empty());
    engine.set_part_count(-4);
    EXPECT_EQ(engine.solver.part_count, 0);
}

TEST(TrueShapeOptimizer, VerticesArcsAndHoles) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    engine.set_part(0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0);
    engine.set_part_vertex(0, 0, 0, 0, 10);
    engine.set_part_vertex(0, 1, 4, 0, 11);
    engine.set_part_vertex(0, 2, 4, 4, 12);
    // Turns the edge that starts at vertex 2 into an arc with centre (2, 2), direction 1 and tag
    // 77. The vertex has to be set before the arc, because setting a vertex makes its edge
    // straight again.
    engine.set_part_arc(0, 2, 2, 2, 1, 77);
    // Taken once and read again after the later vertex call, which changes this outline in place.
    const t_polygon& outline = *engine.solver.parts[0].outline;
    EXPECT_EQ(outline.vertices[1].x, 4);
    EXPECT_EQ(outline.vertices[1].tag, 11);
    EXPECT_EQ(outline.edges[1].is_arc, 0);
    EXPECT_EQ(outline.edges[2].is_arc, 1);
    EXPECT_EQ(outline.edges[2].direction, 1);
    EXPECT_EQ(outline.edges[2].tag, 77);
    EXPECT_DOUBLE_EQ(outline.edges[2].centre.x, 2);
    // A vertex set again makes its edge straight.
    engine.set_part_vertex(0, 2, 4, 4, 12);
    EXPECT_EQ(outline.edges[2].is_arc, 0);

    // Defines hole 0 as a triangle that may take parts inside, with the caller's number 5. It must
    // come before the vertex and arc calls, which do nothing on a hole without a polygon.
    engine.set_part_hole(0, 0, 0, 3, 0, 0, 0, 1, 5);
    engine.set_part_hole_vertex(0, 0, 1, 2, 3, 8);
    engine.set_part_hole_arc(0, 0, 1, 1, 1, 0, 9);
    engine.set_part_hole(0, 1, 1, 0, 6, 7, 0.5, 0, 6);
    const t_true_shape_part& part = engine.solver.parts[0];
    const t_hole& polygon_hole = part.holes[0];
    ASSERT_TRUE(polygon_hole.shape.polygon);
    EXPECT_EQ(polygon_hole.shape.polygon->count(), 3);
    EXPECT_EQ(polygon_hole.shape.polygon->vertices[1].y, 3);
    EXPECT_EQ(polygon_hole.shape.polygon->edges[1].is_arc, 1);
    EXPECT_EQ(polygon_hole.parts_inside_allowed, 1);
    EXPECT_EQ(polygon_hole.rasterise_flag, 1);
    // The index is the number the caller passed, not the position of the hole in the list, which
    // is 0 here.
    EXPECT_EQ(polygon_hole.index, 5);
    const t_hole& circle_hole = part.holes[1];
    ASSERT_TRUE(circle_hole.shape.circle);
    EXPECT_FALSE(circle_hole.shape.polygon);
    EXPECT_DOUBLE_EQ(circle_hole.shape.circle->radius, 0.5);
    EXPECT_EQ(circle_hole.parts_inside_allowed, 0);
    EXPECT_EQ(circle_hole.index, 6);
    // Vertex operations on a circle hole do nothing.
    engine.set_part_hole_vertex(0, 1, 0, 9, 9, 0);
    EXPECT_FALSE(part.holes[1].shape.polygon);
}

TEST(TrueShapeOptimizer, SheetInput) {
    t_true_shape_optimizer engine;
    engine.set_sheet_count(2);
    EXPECT_EQ(engine.solver.sheet_count, 2);
    EXPECT_EQ(engine.solver.sheets[1].sheet_index, 1);
    EXPECT_EQ(engine.solver.sheets[1].kind, 0);
    EXPECT_EQ(engine.solver.sheets[1].raster_index, -1);
    EXPECT_EQ(engine.solver.sheets[1].sheet_tag, -1);

    polygon_sheet(engine, 0, rectangle(100, 50), 31, 1);
    // A circular hole with centre (20, 20) and radius 5. The 3.5 stands where set_part_hole takes
    // its permission for parts inside; for a sheet hole it is stored as value, and both flags stay
    // 0.
    engine.set_sheet_hole(0, 0, 1, 0, 20, 20, 5, 3.5, 2);
    const t_true_shape_sheet& sheet = engine.solver.sheets[0];
    EXPECT_EQ(sheet.sheet_tag, 31);
    EXPECT_EQ(sheet.n_holes, 1);
    // The work and final hole lists are sized together with the holes as soon as the sheet is set,
    // before any hole has a shape.
    ASSERT_EQ(sheet.work_holes.size(), 1u);
    ASSERT_EQ(sheet.final_holes.size(), 1u);
    EXPECT_EQ(sheet.holes[0].parts_inside_allowed, 0);
    EXPECT_EQ(sheet.holes[0].rasterise_flag, 0);
    EXPECT_DOUBLE_EQ(sheet.holes[0].value, 3.5);
    EXPECT_EQ(sheet.holes[0].index, 2);
    EXPECT_DOUBLE_EQ(sheet.outline->vertices[2].x, 100);

    engine.set_sheet(1, 1, 0, 5, 6, 7, 0, 44);
    EXPECT_EQ(engine.solver.sheets[1].kind, 1);
    ASSERT_TRUE(engine.solver.sheets[1].circle);
    EXPECT_DOUBLE_EQ(engine.solver.sheets[1].circle->radius, 7);
    EXPECT_FALSE(engine.solver.sheets[1].outline);
}

// Every input operation with a number out of range does nothing.
TEST(TrueShapeOptimizer, OutOfRangeInputIsIgnored) {
    t_true_shape_optimizer engine;
    engine.set_part_count(1);
    // The part has one hole that is deliberately left without a shape. It gives the "empty hole"
    // calls below a valid hole number but no polygon to write to. The sheet is set up the same
    // way.
    polygon_part(engine, 0, rectangle(4, 2), 90, 0, 3, 1);
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(10, 10), 0, 1);
    const t_true_shape_part before_part = engine.solver.parts[0];
    const t_true_shape_sheet before_sheet = engine.solver.sheets[0];

    // The rows use numbers past the end, numbers below 0, negative vertex counts and holes without
    // a shape. A negative count must leave the old outline standing, not clear it.
    const std::vector<std::pair<std::string, std::function<void(t_true_shape_optimizer&)>>> calls = {
        {"set_part p=1", [](auto& e) { e.set_part(1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"set_part p=-1", [](auto& e) { e.set_part(-1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"set_part negative vertices",
         [](auto& e) { e.set_part(0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"rotation table p=1",
         [](auto& e) { e.set_part_rotation_table(1, 0, 4, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0); }},
        {"vertex i=4", [](auto& e) { e.set_part_vertex(0, 4, 9, 9, 0); }},
        {"vertex i=-1", [](auto& e) { e.set_part_vertex(0, -1, 9, 9, 0); }},
        {"arc i=4", [](auto& e) { e.set_part_arc(0, 4, 9, 9, 0, 0); }},
        {"hole k=1", [](auto& e) { e.set_part_hole(0, 1, 1, 0, 1, 1, 1, 0, 0); }},
        {"hole negative vertices", [](auto& e) { e.set_part_hole(0, 0, 0, -2, 0, 0, 0, 0, 0); }},
        {"hole vertex of empty hole", [](auto& e) { e.set_part_hole_vertex(0, 0, 0, 9, 9, 0); }},
        {"sheet s=1", [](auto& e) { e.set_sheet(1, 0, 4, 0, 0, 0, 0, 0); }},
        {"sheet vertex i=4", [](auto& e) { e.set_sheet_vertex(0, 4, 9, 9, 0); }},
        {"sheet arc i=-1", [](auto& e) { e.set_sheet_arc(0, -1, 9, 9, 0, 0); }},
        {"sheet hole k=2", [](auto& e) { e.set_sheet_hole(0, 2, 1, 0, 1, 1, 1, 0, 0); }},
        {"sheet hole arc of empty hole",
         [](auto& e) { e.set_sheet_hole_arc(0, 0, 0, 1, 1, 0, 0); }},
    };
    // One engine serves all rows, since no call may change it. If one did, the rows after it could
    // fail as well, so the first name reported is the one to look at.
    for (const auto& [name, call] : calls) {
        call(engine);
        const t_true_shape_part& part = engine.solver.parts[0];
        EXPECT_EQ(engine.solver.part_count, 1) << name;
        // Tolerance 0.0 asks for an exact match, so even a tiny shift of a vertex would show.
        EXPECT_TRUE(part.outline->equals(*before_part.outline, 0.0)) << name;
        EXPECT_EQ(part.rotation_count, before_part.rotation_count) << name;
        ASSERT_EQ(part.holes.size(), 1u) << name;
        EXPECT_TRUE(part.holes[0].shape.empty()) << name;
        const t_true_shape_sheet& sheet = engine.solver.sheets[0];
        EXPECT_TRUE(sheet.outline->equals(*before_sheet.outline, 0.0)) << name;
        EXPECT_TRUE(sheet.holes[0].shape.empty()) << name;
    }
}

// ---- runs ----

struct t_hook_log {
    int prepared = 0;
    int results = 0;
    int progress = 0;
    int stop_at_progress = -1;  // request a stop at this progress call (1-based)
    // Must be set before a hook fires, because the hooks follow it without a null test. attach
    // does this.
    t_true_shape_optimizer* engine = nullptr;
    // Starts at -1, which no real count can be, so a hook that did not run is told apart from one
    // that saw no parts.
    int part_count_in_prepared = -1;
    int sheet_count_in_results = -1;
};

void on_prepared(void* data) {
    auto* log = static_cast<t_hook_log*>(data);
    ++log->prepared;
    log->part_count_in_prepared = log->engine->solver.part_count;
}
void on_results(void* data) {
    auto* log = static_cast<t_hook_log*>(data);
    ++log->results;
    log->sheet_count_in_results = log->engine->solver.sheet_count;
}
void on_progress(void* data) {
    auto* log = static_cast<t_hook_log*>(data);
    ++log->progress;
    // The stop is requested from inside the progress call, so the run must cope with it on its own
    // thread. The counter is raised first, so the first call is number 1 and the default -1 never
    // matches.
    if (log->progress == log->stop_at_progress) log->engine->request_stop();
}

// The engine keeps bare pointers to the log, and the log one to the engine, so both must outlive
// the run. prepare_only passes progress_function on as well, so progress is counted there without
// a full optimize.
void attach(t_true_shape_optimizer& engine, t_hook_log& log) {
    log.engine = &engine;
    engine.prepared_hook = {on_prepared, &log};
    engine.results_hook = {on_results, &log};
    engine.progress_function = {on_progress, &log};
}

// Two L parts that may be mirrored (several rasters each), a circle with a hole and two
// sheets: a run with many progress calls in every preparation step.
void describe_small_run(t_true_shape_optimizer& engine) {
    // The count comes first, because calls for part numbers beyond it are ignored. The same holds
    // for the three sheets below: two equal rectangles with tag 7 and a circle with tag 8.
    engine.set_part_count(3);
    polygon_part(engine, 0, l_shape(10, 8, 4, 3), 90, 1, 100);
    polygon_part(engine, 1, l_shape(10, 8, 4, 3), 90, 1, 100);
    circle_part(engine, 2, 5, 5, 5, 90, 0, 1, 101);
    // The hole centre (6, 5) is off the part's centre (5, 5), so turning the circle moves the
    // hole. Having a hole is also what lets the circle keep the four rotations of step 90.
    engine.set_part_hole(2, 0, 1, 0, 6, 5, 1, 1, 0);
    engine.set_sheet_count(3);
    polygon_sheet(engine, 0, rectangle(100, 50), 7);
    polygon_sheet(engine, 1, rectangle(100, 50), 7);
    engine.set_sheet(2, 1, 0, 40, 40, 40, 0, 8);
}

TEST(TrueShapeRun, ConsumesItsInputsAndEndsIdle) {
    t_true_shape_optimizer engine;
    t_hook_log log;
    attach(engine, log);
    describe_small_run(engine);
    engine.optimize();
    EXPECT_EQ(log.prepared, 1);
    EXPECT_EQ(log.results, 1);
    EXPECT_EQ(log.part_count_in_prepared, 3);
    EXPECT_EQ(log.sheet_count_in_results, 3);  // records still exist inside the hook
    EXPECT_GT(log.progress, 0);
    EXPECT_TRUE(engine.is_idle());
    // A run uses up its description. Parts, sheets, orderings, rasters and results are all gone
    // afterwards, so the same input has to be described again for another run.
    EXPECT_EQ(engine.solver.part_count, 0);
    EXPECT_EQ(engine.solver.sheet_count, 0);
    EXPECT_TRUE(engine.solver.parts.empty());
    EXPECT_TRUE(engine.solver.sheet_order.empty());
    EXPECT_TRUE(engine.solver.parts_by_box.empty());
    EXPECT_EQ(engine.solver.occupancy_rasters.count, 0);
    EXPECT_EQ(engine.solver.sheet_rasters.count, 0);
    EXPECT_EQ(engine.solver.result_sheet_count(), 0);

    // The engine takes a new run after that.
    describe_small_run(engine);
    // Input calls are ignored unless the engine is idle, so a count of 3 also proves that the
    // first run released the guard.
    EXPECT_EQ(engine.solver.part_count, 3);
    engine.optimize();
    EXPECT_EQ(log.results, 2);
    EXPECT_TRUE(engine.is_idle());
}

TEST(TrueShapeRun, NothingToNestCallsNoResultsHook) {
    // One pass has a sheet and no part, the other a part and no sheet. Either way the run
    // prepares, skips the results hook and still uses up its input.
    for (const bool with_parts : {false, true}) {
        t_true_shape_optimizer engine;
        t_hook_log log;
        attach(engine, log);
        if (with_parts) {
            engine.set_part_count(1);
            polygon_part(engine, 0, rectangle(1, 1));
        } else {
            engine.set_sheet_count(1);
            polygon_sheet(engine, 0, rectangle(10, 10));
        }
        engine.optimize();
        EXPECT_EQ(log.prepared, 1) << with_parts;
        EXPECT_EQ(log.results, 0) << with_parts;
        EXPECT_TRUE(engine.is_idle()) << with_parts;
        EXPECT_EQ(engine.solver.part_count, 0) << with_parts;
        EXPECT_EQ(engine.solver.sheet_count, 0) << with_parts;
    }
}

// A stop at any progress call of the preparation: both counts 0, both state bytes 1, only the
// prepared hook runs.
TEST(TrueShapeRun, StopDuringPreparationAtEveryProgressCall) {
    int calls_in_preparation = 0;
    {
        t_true_shape_optimizer engine;
        t_hook_log log;
        attach(engine, log);
        describe_small_run(engine);
        // A true result means that the preparation ran to its end, so the progress count read next
        // covers all its calls. That number is the upper bound of the loop below.
        ASSERT_TRUE(prepare_only(engine));
        calls_in_preparation = log.progress;
    }
    // Guards against an empty or very short loop, which would pass without testing a stop in the
    // middle of the preparation.
    ASSERT_GT(calls_in_preparation, 10);
    for (int stop_at = 1; stop_at <= calls_in_preparation; ++stop_at) {
        t_true_shape_optimizer engine;
        t_hook_log log;
        log.stop_at_progress = stop_at;
        attach(engine, log);
        describe_small_run(engine);
        engine.optimize();
        EXPECT_EQ(engine.solver.part_count, 0) << "stop at call " << stop_at;
        EXPECT_EQ(engine.solver.sheet_count, 0) << "stop at call " << stop_at;
        EXPECT_EQ(engine.solver.stop_requested.load(), 1) << "stop at call " << stop_at;
        EXPECT_EQ(engine.solver.idle.load(), 1) << "stop at call " << stop_at;
        EXPECT_EQ(log.prepared, 1) << "stop at call " << stop_at;
        EXPECT_EQ(log.results, 0) << "stop at call " << stop_at;
        EXPECT_TRUE(engine.solver.parts_by_box.empty()) << "stop at call " << stop_at;
        EXPECT_EQ(engine.solver.occupancy_rasters.count, 0) << "stop at call " << stop_at;
    }
}

// The manager's relay stops the engine from another thread while it prepares.
TEST(TrueShapeRun, StopFromAnotherThread) {
    t_true_shape_optimizer engine;
    // Raised on the thread that runs optimize and read by the stopper thread, so a plain int would
    // be a data race.
    std::atomic<int> calls{0};
    engine.progress_function = {[](void* data) { ++*static_cast<std::atomic<int>*>(data); },
                                &calls};
    engine.set_resolution(0.01);  // many rows: preparation takes a while
    describe_small_run(engine);
    // Waits for three progress calls, so the run has surely begun. The request byte is cleared
    // when a run starts, so a stop sent earlier could be lost and the run would go on to its end.
    std::thread stopper([&] {
        while (calls.load() < 3) std::this_thread::yield();
        engine.request_stop();
    });
    engine.optimize();
    // Must come before the locals go out of scope: the thread uses calls and engine by reference,
    // and destroying a std::thread that was not joined ends the program.
    stopper.join();
    EXPECT_TRUE(engine.is_idle());
    EXPECT_EQ(engine.solver.part_count, 0);
    EXPECT_EQ(engine.solver.sheet_count, 0);
}

// Input operations and guarded setters called while the run is in progress do nothing.
TEST(TrueShapeRun, InputDuringRunIsIgnored) {
    struct t_probe {
        t_true_shape_optimizer* engine;
        int parts_after = -1;
        int sheets_after = -1;
        int level_after = -1;
        double precision_after = 0;
        // Starts as true, the opposite of what is expected, so the test also fails if the hook
        // never runs.
        bool idle_in_hook = true;
    } probe{};
    t_true_shape_optimizer engine;
    probe.engine = &engine;
    engine.prepared_hook = {[](void* data) {
                                auto* p = static_cast<t_probe*>(data);
                                t_true_shape_optimizer& e = *p->engine;
                                p->idle_in_hook = e.is_idle();
                                e.set_part_count(0);
                                e.set_sheet_count(7);
                                e.set_part(0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0);
                                e.set_optimization_level(50);
                                // The one call in this hook that takes effect, because
                                // set_precision skips the idle test. The others must leave 3
                                // parts, 3 sheets and level 1.
                                e.set_precision(1e-3);
                                // The values are copied while still inside the hook, since the run
                                // clears both counts before optimize returns.
                                p->parts_after = e.solver.part_count;
                                p->sheets_after = e.solver.sheet_count;
                                p->level_after = e.solver.parameters.optimization_level;
                                p->precision_after = e.solver.parameters.precision;
                            },
                            &probe};
    describe_small_run(engine);
    engine.optimize();
    EXPECT_FALSE(probe.idle_in_hook);
    EXPECT_EQ(probe.parts_after, 3);
    EXPECT_EQ(probe.sheets_after, 3);
    EXPECT_EQ(probe.level_after, 1);
    EXPECT_DOUBLE_EQ(probe.precision_after, 1e-3);
}

// Records the caller never defined, unknown kinds, degenerate and zero-width shapes: the run
// prepares what it can and ends idle with its inputs consumed.
TEST(TrueShapeRun, HostileInputEndsCleanly) {
    struct t_hostile {
        std::string name;
        std::function<void(t_true_shape_optimizer&)> describe;
    };
    const std::vector<t_hostile> cases = {
        {"undefined_records",
         [](auto& e) {
             // Sets the counts and nothing else, so the parts have no outline and a rotation count
             // of 0, and the sheets have no shape.
             e.set_part_count(2);
             e.set_sheet_count(2);
         }},
        {"unknown_kinds",
         [](auto& e) {
             e.set_part_count(2);
             // Kinds 7 and 9 are neither polygon (0) nor circle (1). A proper part and sheet stand
             // next to them, so the run still has something it can prepare.
             e.set_part(0, 7, 4, 0, 0, 1, 2, 90, 0, 0, 1, 0, 0);
             polygon_part(e, 1, rectangle(2, 2));
             e.set_sheet_count(2);
             e.set_sheet(0, 9, 4, 0, 0, 1, 1, 0);
             polygon_sheet(e, 1, rectangle(10, 10));
         }},
        {"zero_width_sheets",
         [](auto& e) {
             e.set_part_count(1);
             polygon_part(e, 0, rectangle(2, 2), 90, 1);
             e.set_sheet_count(2);
             // Four vertices on one point give a box of width 0, and the circle below has radius
             // 0. A division by the sheet width would fail on both.
             polygon_sheet(e, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
             e.set_sheet(1, 1, 0, 0, 0, 0, 0, 0);
         }},
        {"degenerate_parts_and_holes",
         [](auto& e) {
             e.set_part_count(3);
             // Three points on one line: the box has a size but the area is 0. Its hole is then
             // defined as a polygon with no vertices.
             polygon_part(e, 0, {{0, 0}, {1, 1}, {2, 2}}, 90, 1, 0, 1);
             e.set_part_hole(0, 0, 0, 0, 0, 0, 0, 1, 0);
             e.set_part(1, 0, 0, 0, 0, 0, 0, 45, 0, 0, 0, 0, 0);
             circle_part(e, 2, 0, 0, 0, 90, 1, 1);
             e.set_part_hole(2, 0, 1, 0, 0, 0, 0, 1, 0);
             e.set_sheet_count(1);
             polygon_sheet(e, 0, rectangle(10, 10), 0, 1);
         }},
        {"part_far_wider_than_the_sheet",
         [](auto& e) {
             e.set_part_count(1);
             polygon_part(e, 0, rectangle(1e4, 1), 90, 1);  // 1e11 columns
             e.set_sheet_count(1);
             polygon_sheet(e, 0, rectangle(10, 10));
         }},
    };
    for (const t_hostile& c : cases) {
        t_true_shape_optimizer engine;
        t_hook_log log;
        attach(engine, log);
        c.describe(engine);
        engine.optimize();
        // Whatever the input, the run must end idle and emptied, with the prepared hook called
        // once. How often the results hook ran is not checked, as these cases make no promise
        // about it.
        EXPECT_TRUE(engine.is_idle()) << c.name;
        EXPECT_EQ(engine.solver.part_count, 0) << c.name;
        EXPECT_EQ(engine.solver.sheet_count, 0) << c.name;
        EXPECT_EQ(log.prepared, 1) << c.name;
    }
}

// ---- reading results ----

t_true_shape_result_sheet result_sheet(int32_t sheet_index, int32_t pieces) {
    t_true_shape_result_sheet sheet;
    sheet.sheet_index = sheet_index;
    sheet.piece_count = pieces;
    // The list is sized to match piece_count, so the two agree for the reader. The placements hold
    // default values until the caller fills them in.
    sheet.placements.resize(size_t(pieces));
    return sheet;
}

TEST(TrueShapeResults, GetResultPieceOutsideResultsHookFindsNothing) {
    t_true_shape_optimizer engine;
    t_result_piece piece;
    // A marker value. A read that finds nothing must return false and leave the caller's record as
    // it was.
    piece.part_tag = 1234;
    EXPECT_FALSE(engine.get_result_piece(0, 0, piece));
    EXPECT_EQ(piece.part_tag, 1234);
    describe_small_run(engine);
    engine.optimize();
    EXPECT_FALSE(engine.get_result_piece(0, 0, piece));
    EXPECT_EQ(piece.part_tag, 1234);
}

TEST(TrueShapeResults, ReadsPiecesThroughTheCursor) {
    struct t_reader {
        t_true_shape_optimizer* engine;
        std::vector<t_result_piece> pieces;
        std::vector<int32_t> cursors;
        std::vector<bool> found;
    } reader{};
    t_true_shape_optimizer engine;
    reader.engine = &engine;
    engine.results_hook = {[](void* data) {
                               auto* r = static_cast<t_reader*>(data);
                               t_true_shape_optimizer& e = *r->engine;
                               t_true_shape_solver& s = e.solver;
                               // The search is not part of this test: lay out two sheets by
                               // hand on the prepared records, in place of what it found.
                               s.result_sheets.clear();
                               // The first result sheet refers to input sheet 1, not 0, so the
                               // test can tell the position among the results from the number of
                               // the input sheet.
                               t_true_shape_result_sheet first = result_sheet(1, 2);
                               first.placements[0].part_index = 2;  // the circle
                               first.placements[0].circle = t_circle{};
                               first.placements[0].circle->centre_x = 11;
                               first.placements[0].circle->centre_y = 12;
                               first.placements[0].circle->radius = 5;
                               first.placements[0].rotation = 0;
                               first.placements[1].part_index = 0;  // an L
                               first.placements[1].outline = make_polygon(l_shape(10, 8, 4, 3));
                               first.placements[1].rotation = 1;
                               first.placements[1].mirrored = 1;
                               first.placements[1].offset_x = 3.5;
                               first.placements[1].offset_y = -1.5;
                               s.result_sheets.push_back(first);
                               s.result_sheets.push_back(result_sheet(0, 0));
                               // Each pair is a result sheet and a piece. Piece 1 is read before
                               // piece 0 to show that order is free. Then come a sheet without
                               // pieces, a sheet past the end, and pieces -1 and 2 on a sheet that
                               // has two.
                               const std::pair<int, int> reads[] = {{0, 1}, {0, 0}, {1, 0},
                                                                    {2, 0}, {0, -1}, {0, 2}};
                               for (auto [sheet, piece] : reads) {
                                   t_result_piece out;
                                   r->found.push_back(e.get_result_piece(sheet, piece, out));
                                   r->pieces.push_back(out);
                                   // Read after the call, so it shows where the call left the
                                   // cursor.
                                   r->cursors.push_back(e.result_cursor);
                               }
                           },
                           &reader};
    describe_small_run(engine);
    engine.optimize();
    // Stops here on a wrong count, because the pieces are indexed below.
    ASSERT_EQ(reader.found.size(), 6u);
    EXPECT_EQ(reader.found, (std::vector<bool>{true, true, false, false, false, false}));
    // The cursor follows every sheet number in range, also when the piece is not there.
    EXPECT_EQ(reader.cursors, (std::vector<int32_t>{0, 0, 1, 1, 0, 0}));

    const t_result_piece& l = reader.pieces[0];
    EXPECT_EQ(l.kind, 0);
    EXPECT_EQ(l.vertex_count, 6);
    EXPECT_EQ(l.part_index, 0);
    // The placement holds no tag of its own. The 100 is looked up through part_index in the
    // prepared part records, as the sheet tag 7 is through sheet_index.
    EXPECT_EQ(l.part_tag, 100);
    EXPECT_EQ(l.mirrored, 1);
    EXPECT_DOUBLE_EQ(l.angle, 90.0);  // kept rotation 1 of the L
    EXPECT_DOUBLE_EQ(l.offset_x, 3.5);
    EXPECT_DOUBLE_EQ(l.offset_y, -1.5);
    EXPECT_EQ(l.sheet_index, 1);
    EXPECT_EQ(l.sheet_tag, 7);
    EXPECT_EQ(l.n_holes, 0);
    EXPECT_DOUBLE_EQ(l.radius, 0.0);

    const t_result_piece& circle = reader.pieces[1];
    EXPECT_EQ(circle.kind, 1);
    EXPECT_EQ(circle.vertex_count, 0);
    EXPECT_EQ(circle.part_tag, 101);
    // The hole count comes from the part record, since the placement was laid out without holes.
    EXPECT_EQ(circle.n_holes, 1);
    // The centre is that of the placement, (11, 12), not the (5, 5) with which the part was
    // described.
    EXPECT_DOUBLE_EQ(circle.centre_x, 11);
    EXPECT_DOUBLE_EQ(circle.centre_y, 12);
    EXPECT_DOUBLE_EQ(circle.radius, 5);

    // After the run nothing is left to read.
    t_result_piece out;
    EXPECT_FALSE(engine.get_result_piece(0, 0, out));
}

}  // namespace
