// The figures of sheets whose pieces, or whose own outline, cross themselves: the used area,
// the share it covers and the price are those of the area the outline covers as the engine
// places it (each lobe counted, a region wound round twice left open), not of its signed area,
// in which the lobes cancel. Judged by an independent measure: the share of a fine grid of
// sample points that lie inside the outline by the exact even-odd test of tests/support.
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

}  // namespace
