// The sample project of a first start and its copy shipped in examples/.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "optimizer/sample_project.h"
#include "tests/app/batch_test_support.h"

using namespace batch_test;

namespace {

// Builds the sample project afresh in each test and compares the result with tables of literal
// values, one table for the part rows and one for the stock rows. Both tables use this one case
// type, and expect_row_shape does the checks common to the two kinds of row. The remaining tests
// cover what a table does not show: what a build replaces or leaves alone, the raw arc and circle
// data, the form that fills the global manager, and the shipped XML example, whose rows pass
// through as_built before they are compared.
struct t_sample_row_case {
    const char* name;
    size_t row;
    int32_t quantity;
    bool circle;
    int32_t vertices;  // 0 for a circle
    size_t holes;
    double length;
    double width;
    uint32_t color;  // parts only
};

void PrintTo(const t_sample_row_case& c, std::ostream* out) { *out << c.name; }

// Dereferences both optionals unchecked, so call it only once the shape and its main shape are
// known to be present. The reference points into the caller's row.
const t_shape& main_shape_of(const std::optional<t_part_shape>& shape) { return *shape->main_shape; }

// A failed ASSERT here ends only this helper, not the calling test. Both callers therefore call it
// last, with no later step relying on its checks.
void expect_row_shape(const t_sample_row_case& c, const std::optional<t_part_shape>& shape,
                      const t_mixed_number& length, const t_mixed_number& width) {
    ASSERT_TRUE(shape.has_value());
    ASSERT_TRUE(shape->main_shape.has_value());
    const t_shape& main = main_shape_of(shape);
    EXPECT_EQ(main.circle.has_value(), c.circle);
    EXPECT_EQ(main.polygon.has_value(), !c.circle);
    if (main.polygon) {
        EXPECT_EQ(main.polygon->count(), c.vertices);
    }
    // The hole list must exist even for a shape without holes: "arch" expects a present list with
    // a count of 0, not a missing one.
    ASSERT_TRUE(shape->holes.has_value());
    EXPECT_EQ(shape->hole_count(), c.holes);
    // Sizes are the main shape's box, as plain decimals.
    EXPECT_DOUBLE_EQ(length.to_double(), c.length);
    EXPECT_DOUBLE_EQ(width.to_double(), c.width);
    // A zero numerator shows that the size is held without a fraction part, which the to_double()
    // comparison alone could not tell.
    EXPECT_EQ(length.numerator, 0);
    EXPECT_EQ(width.numerator, 0);
    // The box comes from whichever outline the shape has. Row size and box are held to the same
    // expected numbers, so they must also agree with each other: 80 by 40 for "offset_hexagon".
    const double box_width = main.polygon ? main.polygon->width : main.circle->width;
    const double box_height = main.polygon ? main.polygon->height : main.circle->height;
    EXPECT_DOUBLE_EQ(box_width, c.length);
    EXPECT_DOUBLE_EQ(box_height, c.width);
}

class SampleParts : public ::testing::TestWithParam<t_sample_row_case> {};

TEST_P(SampleParts, Row) {
    const t_sample_row_case& c = GetParam();
    t_optimization_manager m;
    build_sample_project(m);
    // The count must stop the test on a mismatch, because the next line indexes the list with
    // c.row, which goes up to 5.
    ASSERT_EQ(m.parts.count(), 6);
    const t_part_row& row = m.parts.items[c.row];
    EXPECT_EQ(row.quantity, c.quantity);
    EXPECT_EQ(row.color, c.color);
    EXPECT_EQ(row.material.to_utf8(), "metal");
    EXPECT_TRUE(row.label.to_utf8().empty());
    EXPECT_EQ(row.rotation_step, 90.0);
    EXPECT_EQ(row.kind, 2);
    EXPECT_EQ(row.use_it, 1);
    expect_row_shape(c, row.shape, row.length, row.width);
}

// Part 3 is 80 x 40 although its outline starts at x = 100; part 1's arc reaches y = 60.
INSTANTIATE_TEST_SUITE_P(Table, SampleParts,
                         ::testing::Values(t_sample_row_case{"frame", 0, 10, false, 4, 1, 120, 80, 255},
                                           t_sample_row_case{"arch", 1, 25, false, 6, 0, 80, 60, 128},
                                           t_sample_row_case{"arc_corner", 2, 10, false, 8, 0, 100, 120, 33023},
                                           t_sample_row_case{"offset_hexagon", 3, 11, false, 6, 0, 80, 40, 4210688},
                                           t_sample_row_case{"disc", 4, 50, true, 0, 0, 16, 16, 65280},
                                           t_sample_row_case{"l_shape", 5, 49, false, 6, 0, 30, 20, 16711680}),
                         [](const auto& info) { return std::string(info.param.name); });

class SampleStock : public ::testing::TestWithParam<t_sample_row_case> {};

TEST_P(SampleStock, Row) {
    const t_sample_row_case& c = GetParam();
    t_optimization_manager m;
    build_sample_project(m);
    ASSERT_EQ(m.stock.count(), 3);
    const t_stock_row& row = m.stock.items[c.row];
    EXPECT_EQ(row.quantity, c.quantity);
    EXPECT_EQ(row.material.to_utf8(), "metal");
    EXPECT_TRUE(row.label.to_utf8().empty());
    EXPECT_EQ(row.kind, 2);
    expect_row_shape(c, row.shape, row.length, row.width);
}

// The colour is 0 throughout because SampleStock never reads it. "disc" may appear here as well as
// in the parts table, since case names need to be unique only within one suite.
INSTANTIATE_TEST_SUITE_P(Table, SampleStock,
                         ::testing::Values(t_sample_row_case{"quad_with_arched_hole", 0, 2, false, 4, 1, 500, 320, 0},
                                           t_sample_row_case{"quad_with_round_hole", 1, 7, false, 4, 1, 440, 400, 0},
                                           t_sample_row_case{"disc", 2, 6, true, 0, 0, 400, 400, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleProject, ReplacesListsAndKeepsEverythingElse) {
    t_optimization_manager m;
    t_part_row old_part;
    old_part.quantity = 3;
    // Old rows make a replacement distinguishable from an append: appending would leave 9 + 6 = 15
    // parts and 4 + 3 = 7 stock rows.
    m.parts.items.assign(9, old_part);
    m.parts.unchanged = 1;
    m.stock.items.assign(4, t_stock_row{});
    m.stock.unchanged = 1;
    m.technical_parameters.true_shape.num_threads = 7;
    m.technical_parameters.true_shape.optimization_level = 33;
    m.true_shape_results.push_back(t_nested_sheet{});

    build_sample_project(m);
    EXPECT_EQ(m.parts.count(), 6);
    EXPECT_EQ(m.stock.count(), 3);
    int32_t total = 0;
    // The sum is 10 + 25 + 10 + 11 + 50 + 49 = 155, the same piece count the batch layout test
    // expects for the sample project, so a changed quantity has to be changed there too.
    for (const t_part_row& row : m.parts.items) total += row.quantity;
    EXPECT_EQ(total, 155);
    EXPECT_EQ(m.parts.unchanged, 0) << "the project counts as modified";
    EXPECT_EQ(m.stock.unchanged, 0);
    EXPECT_EQ(m.technical_parameters.true_shape.num_threads, 7);
    EXPECT_EQ(m.technical_parameters.true_shape.optimization_level, 33);
    EXPECT_EQ(m.true_shape_results.size(), 1u);
}

TEST(SampleProject, ArcDataStayAsGiven) {
    t_optimization_manager m;
    build_sample_project(m);
    // Part 2's arc does not fit its end points; nothing recomputes it.
    const t_arc& arc = m.parts.items[2].shape->main_shape->polygon->edges[0];
    EXPECT_EQ(arc.is_arc, 1);
    EXPECT_EQ(arc.direction, 0);
    EXPECT_EQ(arc.centre.x, 80.0);
    EXPECT_EQ(arc.centre.y, 60.0);
    EXPECT_EQ(arc.radius, 30.0);
    EXPECT_EQ(arc.start_angle, 50.0);
    EXPECT_EQ(arc.end_angle, 90.0);
    // The sweep is stored beside the two angles and matches them: 90 - 50 = 40 here, and 180 - 0 =
    // 180 for the arch, which has the other direction.
    EXPECT_EQ(arc.sweep_angle, 40.0);
    const t_arc& arch = m.parts.items[1].shape->main_shape->polygon->edges[0];
    EXPECT_EQ(arch.direction, 1);
    EXPECT_EQ(arch.radius, 40.0);
    EXPECT_EQ(arch.start_angle, 180.0);
    EXPECT_EQ(arch.end_angle, 0.0);
    EXPECT_EQ(arch.sweep_angle, 180.0);
    // Edge 0 is the only arc among the part's 8 edges, one for each vertex.
    for (size_t i = 1; i < 8; ++i) EXPECT_EQ(m.parts.items[2].shape->main_shape->polygon->edges[i].is_arc, 0) << i;
    const t_arc& hole_arc = (*m.stock.items[0].shape->holes)[0].polygon->edges[0];
    EXPECT_EQ(hole_arc.is_arc, 1);
    EXPECT_EQ(hole_arc.direction, 0);
    EXPECT_EQ(hole_arc.radius, 30.0);
}

TEST(SampleProject, CirclesCarryTheirAreaAndHolesKeepTheirConstructedBoxes) {
    t_optimization_manager m;
    build_sample_project(m);
    // Areas are compared exactly, not within a tolerance. They are pi times the radius squared:
    // radius 8 gives 201.06, 200 gives 125663.71 and the hole's 20 gives 1256.64.
    EXPECT_EQ(m.parts.items[4].shape->main_shape->circle->area, 201.06192982974676);
    EXPECT_EQ(m.stock.items[2].shape->main_shape->circle->area, 125663.70614359173);
    const t_shape& round_hole = (*m.stock.items[1].shape->holes)[0];
    ASSERT_TRUE(round_hole.circle.has_value());
    EXPECT_EQ(round_hole.circle->area, 1256.6370614359173);
    EXPECT_EQ(round_hole.circle->radius, 20.0);
    // Holes are appended after the boxes are computed.
    EXPECT_EQ(round_hole.circle->width, 0.0);
    const t_polygon& frame_hole = *(*m.parts.items[0].shape->holes)[0].polygon;
    EXPECT_EQ(frame_hole.width, 0.0);
    EXPECT_EQ(frame_hole.min_x, k_empty_box_min);
    EXPECT_EQ(frame_hole.max_x, k_empty_box_max);
    // The stock disc's box is about its centre at the origin.
    const t_circle& disc = *m.stock.items[2].shape->main_shape->circle;
    EXPECT_EQ(disc.min_x, -200.0);
    EXPECT_EQ(disc.max_y, 200.0);
}

TEST(SampleProject, GlobalManagerVersion) {
    // The overload without an argument fills the global manager, so one has to exist first. The
    // checks below do not stop the test on failure, so the reset at the end still runs and later
    // tests do not inherit this project.
    g_optimization_manager = std::make_unique<t_optimization_manager>();
    build_sample_project();
    EXPECT_EQ(g_optimization_manager->parts.count(), 6);
    EXPECT_EQ(g_optimization_manager->stock.count(), 3);
    g_optimization_manager.reset();
}

// What a project file does not keep apart: it writes no "holes" element for an empty hole
// list, so a row read back has no hole list where the built row has an empty one (the same
// outline); and a part row read back without "allow_rotation" may turn (1) where the builder
// left it unstated (255).
template <class t_row>
t_row as_built(t_row row) {
    // Only a row that has a shape gets the empty list; a missing shape stays missing and still
    // shows up as a difference.
    if (row.shape && !row.shape->holes) row.shape->holes.emplace();
    // The branch is discarded at compile time for stock rows, so their type needs no
    // allow_rotation member. Only the value 1 is mapped; any other value read from the file is
    // compared as it stands.
    if constexpr (std::is_same_v<t_row, t_part_row>) {
        if (row.allow_rotation == 1) row.allow_rotation = 255;
    }
    return row;
}

TEST(SampleProject, ShippedExampleHoldsTheSampleProject) {
    const t_loaded_project loaded = load_project_file(examples_dir() / "sample_project.xml");
    ASSERT_TRUE(loaded.ok);
    t_optimization_manager built;
    build_sample_project(built);
    t_optimization_manager& file = *loaded.manager;
    // Only the rows from the file are adjusted, in place; the built rows stay untouched as the
    // reference.
    for (t_part_row& row : file.parts.items) row = as_built(row);
    for (t_stock_row& row : file.stock.items) row = as_built(row);
    ASSERT_EQ(file.parts.count(), built.parts.count());
    ASSERT_EQ(file.stock.count(), built.stock.count());
    for (size_t i = 0; i < built.parts.items.size(); ++i) {
        EXPECT_TRUE(file.parts.items[i].equals(built.parts.items[i])) << "part row " << i;
        // Quantity is compared separately, so the test does not depend on equals() taking it into
        // account.
        EXPECT_EQ(file.parts.items[i].quantity, built.parts.items[i].quantity) << "part row " << i;
    }
    for (size_t i = 0; i < built.stock.items.size(); ++i) {
        EXPECT_TRUE(file.stock.items[i].equals(built.stock.items[i])) << "stock row " << i;
        EXPECT_EQ(file.stock.items[i].quantity, built.stock.items[i].quantity) << "stock row " << i;
    }
    EXPECT_TRUE(file.true_shape_results.empty()) << "the example carries no results";
}

}  // namespace
