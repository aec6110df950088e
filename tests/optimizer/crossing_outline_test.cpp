// The figures of sheets whose pieces, or whose own outline, cross themselves: the used area,
// the share it covers and the price are those of the area the outline covers as the engine
// places it (each lobe counted, a region wound round twice left open), not of its signed area,
// in which the lobes cancel. Judged by an independent measure: the share of a fine grid of
// sample points that lie inside the outline by the exact even-odd test of tests/support.
//
// Grown by the cutter, such pieces keep every lobe clear of their neighbours: each pair of
// placed pieces is judged on the even-odd regions of their outlines as written (nothing
// cleaned away), with Boost.Geometry (tests/support/nesting_validator.h).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/polygon_operations.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/optimizer_test_support.h"
#include "tests/support/nesting_validator.h"
#include "tests/support/shape_containment.h"
#include "tests/support/test_shapes.h"

using namespace optimizer_test;

namespace {

double sampled_area(const t_shape& shape) {
    if (shape.polygon) return sampled_area(*shape.polygon, 600);
    if (shape.circle) return test_shapes::k_pi * shape.circle->radius * shape.circle->radius;
    return 0.0;
}

// What the sheet's pieces cover over what the sheet offers, both measured by sampling.
double sampled_share(const t_nested_sheet& sheet) {
    double offered = sampled_area(sheet.main_shape);
    for (const t_hole& hole : sheet.holes) offered -= sampled_area(hole.shape);
    double placed = 0.0;
    for (const t_nested_piece& piece : sheet.pieces) {
        placed += sampled_area(piece.main_shape);
        for (const t_hole& hole : piece.holes) placed -= sampled_area(hole.shape);
    }
    return placed / offered;
}

// Each sheet's share and price (per sheet, price_per_what 0) agree with the sampled measure.
void expect_sampled_figures(const t_optimization_manager& m, double price) {
    ASSERT_FALSE(m.true_shape_results.empty());
    for (size_t i = 0; i < m.true_shape_results.size(); ++i) {
        const t_nested_sheet& sheet = m.true_shape_results[i];
        const double share = sampled_share(sheet);
        EXPECT_NEAR(sheet.area_covered, share, 3e-3 * share) << "sheet " << i;
        EXPECT_NEAR(sheet.solution_cost, share * price, 3e-3 * share * price) << "sheet " << i;
    }
}

t_polygon outline_of(const std::vector<t_point>& points, const std::vector<double>& bulges = {}) {
    t_polygon p = test_shapes::polygon_with_bulges(points, bulges);
    p.update_edges();
    p.update_bounding_box();
    p.area = std::abs(polygon_area(p));
    return p;
}

// A figure of eight, (0,0) (100,0) (0,100) (60,120): two lobes of 3333.3 and 1333.3 that run
// opposite ways, signed area 2000. Six of them on a 300 x 300 sheet priced 90 cover 28,000:
// 31.1 % and 28.00, where the signed area gave 13.3 % and 12.
TEST(CrossingOutline, AProjectFilesCrossingPartsCountEveryLobe) {
    const std::filesystem::path file =
        std::filesystem::path(VELMORA_SOURCE_DIR) / "tests" / "data" / "optimizer" / "crossing_outline.xml";
    t_optimization_manager m;
    t_bar_result_list bars;
    ASSERT_EQ(load_project(file.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           m.rectangular_results, true, bars, m.true_shape_results, true, nullptr, false),
              1)
        << file;
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    const t_nested_sheet& sheet = m.true_shape_results[0];
    ASSERT_EQ(sheet.num_pieces(), 6);
    EXPECT_NEAR(sheet.area_covered * 100.0, 6.0 * (10000.0 / 3.0 + 4000.0 / 3.0) / 900.0, 1e-6);
    EXPECT_NEAR(sheet.solution_cost, 28.0, 1e-6);
    expect_sampled_figures(m, 90.0);
}

struct t_crossing_case {
    const char* name;
    std::function<t_polygon()> part;   // an empty outline: a 20 x 20 square
    std::function<t_polygon()> sheet;  // an empty outline: a 300 x 300 rectangle
    int32_t quantity;
};

void PrintTo(const t_crossing_case& c, std::ostream* out) { *out << c.name; }

class CrossingOutlines : public ::testing::TestWithParam<t_crossing_case> {};

TEST_P(CrossingOutlines, FiguresAreThoseOfTheCoveredArea) {
    const t_crossing_case& c = GetParam();
    t_optimization_manager m;
    const t_polygon part = c.part ? c.part() : outline_of({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    add_part(m, shaped_part("steel", polygon_shape(part), c.quantity));
    t_stock_row stock = c.sheet ? shaped_sheet("steel", polygon_shape(c.sheet()), 1)
                                : rectangle_sheet("steel", 300, 300, 1);
    stock.price = 90.0;
    add_stock(m, stock);
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    expect_sampled_figures(m, 90.0);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, CrossingOutlines,
    ::testing::Values(
        // A five-pointed star drawn in one stroke: its centre is wound round twice and stays
        // open in the raster; the points count once each.
        t_crossing_case{"star_in_one_stroke",
                        [] {
                            std::vector<t_point> points;
                            for (int k = 0; k < 5; ++k) {
                                const double a = test_shapes::k_pi / 2 + k * 4 * test_shapes::k_pi / 5;
                                points.push_back({50 + 50 * std::cos(a), 50 + 50 * std::sin(a)});
                            }
                            return outline_of(points);
                        },
                        {}, 4},
        // That figure of eight with its bottom and top edges bulged out: arcs cross
        // straight edges (signed area 952, covered 2241).
        t_crossing_case{"arc_lobes",
                        [] { return outline_of({{0, 0}, {100, 0}, {0, 100}, {60, 120}}, {-0.5, 0, 0.5, 0}); },
                        {}, 4},
        // Equal lobes: the signed area is 0.
        t_crossing_case{"bow_tie", [] { return outline_of({{0, 0}, {80, 80}, {80, 0}, {0, 80}}); }, {}, 4},
        // The sheet itself crosses: two lobes of 150 x 150 meeting in a point, its signed area
        // 0; the squares are placed in both lobes.
        t_crossing_case{"crossing_sheet", {},
                        [] { return outline_of({{0, 0}, {300, 300}, {300, 0}, {0, 300}}); }, 30}),
    [](const ::testing::TestParamInfo<t_crossing_case>& info) { return std::string(info.param.name); });

// ---- the lobes of pieces grown by the cutter ----

// Chords within this of their arcs: the arcs here have radii of some hundreds, and finer
// chords make the overlays slow under the sanitiser. Gaps are measured within twice this.
constexpr double k_lobe_chords = 1e-4;

// The pieces of every sheet, each pair judged on the even-odd regions of their outlines as
// written: no common area, and the rims at least the cutter's gap apart (type 0: 2d).
t_validation_report even_odd_pairs_of(const t_nested_sheet& sheet, const t_technical_parameters& parameters) {
    std::vector<t_layout_shape> outlines;
    for (const t_nested_piece& piece : sheet.pieces) outlines.push_back(layout_shape_from(piece.main_shape));
    const t_true_shape_parameters& ts = parameters.true_shape;
    t_validation_options options = cutter_gap_options(ts.cutter_type, ts.cutter_diameter);
    options.arc_deviation = k_lobe_chords;
    return validate_even_odd_pairs(outlines, options);
}

// The rectangle of crossing_arcs_corner.xml, 204.49 x 109.49: its right and top arcs bow
// inward and cross near the top right corner, leaving a lobe of 313.9 outside the rest.
t_polygon arcs_crossing_at_a_corner() {
    return outline_of({{0, 0}, {204.490714, 0}, {204.490714, 109.485792}, {0, 109.485792}},
                      {-0.219004, -0.714337, -0.55473, 0.551785});
}

// The precisions the runs below take: the default, and coarser ones a user may type in the
// settings dialog. The engine tests every length and angle within the precision, and the
// check that keeps a lobe in the grown outline must hold at each of them.
constexpr double k_precisions[] = {1e-6, 1e-4, 1e-3, 1e-2};

// A precision in a test name: "1e_minus_4".
std::string precision_name(double precision) {
    return "1e_minus_" + std::to_string(static_cast<int>(std::lround(-std::log10(precision))));
}

class CrossingProject : public ::testing::TestWithParam<double> {};

// crossing_arcs_corner.xml: 12 pieces at cutter 0.5, step 90. The growth lost the lobes, and
// neighbours lay over them (common areas of 302.8, 240.4 and 2 x 101.5); at precisions of
// 1e-3 and 1e-2 the same four again, once the check's room grew with the precision.
TEST_P(CrossingProject, LobesStayClearOfTheirNeighbours) {
    const std::filesystem::path file =
        std::filesystem::path(VELMORA_SOURCE_DIR) / "tests" / "data" / "optimizer" / "crossing_arcs_corner.xml";
    t_optimization_manager m;
    t_bar_result_list bars;
    ASSERT_EQ(load_project(file.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           m.rectangular_results, true, bars, m.true_shape_results, true, nullptr, false),
              1)
        << file;
    m.technical_parameters.true_shape.precision = GetParam();
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(total_pieces(m.true_shape_results), 12);
    for (size_t i = 0; i < m.true_shape_results.size(); ++i) {
        const t_validation_report report = even_odd_pairs_of(m.true_shape_results[i], m.technical_parameters);
        EXPECT_TRUE(report.valid()) << "sheet " << i << ": " << report.describe();
    }
}

INSTANTIATE_TEST_SUITE_P(AtEachPrecision, CrossingProject, ::testing::ValuesIn(k_precisions),
                         [](const ::testing::TestParamInfo<double>& info) { return precision_name(info.param); });

// The even-odd region the judgement takes agrees with the exact even-odd test of sampled
// points, lobe included, and with the area a scan of the exact arcs at 400,000 heights gives
// (10,955.24 in four faces).
TEST(CrossingOutline, TheEvenOddRegionCountsTheLobe) {
    const t_polygon outline = arcs_crossing_at_a_corner();
    const double area = even_odd_area(layout_shape_from(outline), k_lobe_chords);
    EXPECT_NEAR(area, 10955.24, 0.05);
    EXPECT_NEAR(area, sampled_area(outline, 1500), 3e-3 * area);
}

struct t_lobe_case {
    const char* name;
    std::function<t_polygon()> part;
    int32_t quantity;
};

struct t_lobe_run {
    t_lobe_case outline;
    double cutter;
    double rotation_step;
    double precision;
};

void PrintTo(const t_lobe_run& c, std::ostream* out) {
    *out << c.outline.name << " cutter " << c.cutter << " step " << c.rotation_step << " precision " << c.precision;
}

class CrossingOutlineLobes : public ::testing::TestWithParam<t_lobe_run> {};

TEST_P(CrossingOutlineLobes, KeepTheCutterGapToEveryNeighbour) {
    const t_lobe_run& c = GetParam();
    t_optimization_manager m;
    t_true_shape_parameters& ts = m.technical_parameters.true_shape;
    ts.cutter_diameter = c.cutter;
    ts.precision = c.precision;
    ts.optimization_level = 2;
    ts.random_seed = 11;
    ts.num_threads = 2;
    const t_polygon part = c.outline.part();
    add_part(m, shaped_part("steel", polygon_shape(part), c.outline.quantity, c.rotation_step));
    add_stock(m, rectangle_sheet("steel", 1000, 600, 4));
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(total_pieces(m.true_shape_results), c.outline.quantity);
    for (size_t i = 0; i < m.true_shape_results.size(); ++i) {
        const t_validation_report report = even_odd_pairs_of(m.true_shape_results[i], m.technical_parameters);
        EXPECT_TRUE(report.valid()) << "sheet " << i << ": " << report.describe();
    }
}

const t_lobe_case k_lobe_outlines[] = {
    {"arcs_crossing_at_a_corner", arcs_crossing_at_a_corner, 12},
    // The same with its bottom edge a nearly straight arc (radius about 97,600, as drawings
    // hold): the largest radius of the outline no longer says how near its edges may come.
    {"nearly_straight_bottom",
     [] {
         return outline_of({{0, 0}, {204.490714, 0}, {204.490714, 109.485792}, {0, 109.485792}},
                           {-5.236e-4, -0.714337, -0.55473, 0.551785});
     },
     12},
    // Two lobes of 3333.3 and 1333.3 that run opposite ways.
    {"figure_of_eight", [] { return outline_of({{0, 0}, {100, 0}, {0, 100}, {60, 120}}); }, 12},
    // Two equal lobes meeting at the centre.
    {"bow_tie", [] { return outline_of({{0, 0}, {80, 80}, {80, 0}, {0, 80}}); }, 16},
    // A rectangle whose four sides bow inward and cross near two opposite corners, a lobe at
    // each.
    {"opposite_lobes",
     [] { return outline_of({{0, 0}, {160, 0}, {160, 90}, {0, 90}}, {-0.55, -0.714, -0.55, -0.714}); }, 12},
};

std::vector<t_lobe_run> lobe_runs() {
    std::vector<t_lobe_run> runs;
    for (const t_lobe_case& outline : k_lobe_outlines)
        for (const double cutter : {0.5, 2.0, 5.0})
            for (const double step : {15.0, 90.0})
                for (const double precision : k_precisions) runs.push_back({outline, cutter, step, precision});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Grown, CrossingOutlineLobes, ::testing::ValuesIn(lobe_runs()),
                         [](const ::testing::TestParamInfo<t_lobe_run>& info) {
                             const t_lobe_run& c = info.param;
                             std::string name = std::string(c.outline.name) + "_cutter_" +
                                                std::to_string(static_cast<int>(c.cutter * 10)) + "_tenths_step_" +
                                                std::to_string(static_cast<int>(c.rotation_step));
                             // The default precision keeps the names the runs had before.
                             if (c.precision != 1e-6) name += "_precision_" + precision_name(c.precision);
                             return name;
                         });

// Towards the ends of what the settings dialog takes (any precision and cutter of at least
// 0): a precision as fine as the engine takes one (finer counts as its default) and a coarse
// one, each with a cutter just above it (nothing grows at or below the precision), the
// fixture's and a wide one.
std::vector<t_lobe_run> extreme_runs() {
    std::vector<t_lobe_run> runs;
    for (const t_lobe_case& outline : {k_lobe_outlines[0], k_lobe_outlines[1]})
        for (const double precision : {1.1e-8, 0.1})
            for (const double cutter : {2.0 * precision, 0.5, 50.0}) runs.push_back({outline, cutter, 90.0, precision});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(SettingsExtremes, CrossingOutlineLobes, ::testing::ValuesIn(extreme_runs()),
                         [](const ::testing::TestParamInfo<t_lobe_run>& info) {
                             const t_lobe_run& c = info.param;
                             const bool fine = c.precision < 1e-6;
                             const std::string cutter = c.cutter < 0.5 ? "just_above_the_precision"
                                                        : c.cutter < 1.0 ? "half"
                                                                         : "fifty";
                             return std::string(c.outline.name) + (fine ? "_finest" : "_coarse") +
                                    "_precision_cutter_" + cutter;
                         });

}  // namespace
