// Whole true-shape runs on sheets with a hole whose sides bulge, among pieces whose outline
// crosses itself (an L whose inner side bulges out past its outer side): such an outline
// cannot be grown by a walk, the engine stands in its grown box, and every turn of the piece
// must keep the cutter's gap all round. Each layout is judged by the independent validator;
// a piece it cannot take as a region (its outline crosses itself) is judged by its cut path
// instead, the outline as the cutter follows it, with Boost.Geometry distances.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/optimizer_test_support.h"
#include "tests/support/test_shapes.h"

using namespace optimizer_test;
namespace bg = boost::geometry;

namespace {

using t_bpoint = bg::model::d2::point_xy<double>;
using t_bline = bg::model::linestring<t_bpoint>;
using t_bpolygon = bg::model::polygon<t_bpoint>;

constexpr double k_two_pi = 2.0 * test_shapes::k_pi;
// Largest distance of a chord from its arc. Both paths of a distance may be in chords, each
// off its arc by up to this, towards or away from the other: the tolerance takes both, and
// stays some ten thousand times below the gap the cutter asks (3.5). Finer chords make the
// Boost.Geometry distances between bulged sides cost the square of their counts.
constexpr double k_chord_deviation = 1e-4;
constexpr double k_gap_tolerance = 2.0 * k_chord_deviation + 1e-6;

// The closed path of a shape as the validator reads its records, arcs in chords on the arc.
t_bline cut_path(const t_layout_shape& shape) {
    t_bline path;
    const auto add_arc = [&](t_layout_point c, double r, double from, double sweep) {
        const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - k_chord_deviation / r));
        const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
        for (int k = 1; k <= n; ++k) {
            const double a = from + sweep * k / n;
            path.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
    };
    if (shape.kind == t_layout_shape::t_kind::circle) {
        path.push_back({shape.centre.x + shape.radius, shape.centre.y});
        add_arc(shape.centre, shape.radius, 0.0, k_two_pi);
        return path;
    }
    const size_t n = shape.vertices.size();
    if (n == 0) return path;
    path.push_back({shape.vertices[0].x, shape.vertices[0].y});
    for (size_t i = 0; i < n; ++i) {
        const t_layout_point& a = shape.vertices[i];
        const t_layout_point& b = shape.vertices[(i + 1) % n];
        if (shape.edges.empty() || !shape.edges[i].is_arc) {
            path.push_back({b.x, b.y});
            continue;
        }
        const t_layout_edge& e = shape.edges[i];
        const double r = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
        const double from = std::atan2(a.y - e.centre.y, a.x - e.centre.x);
        const double to = std::atan2(b.y - e.centre.y, b.x - e.centre.x);
        double sweep = e.clockwise ? from - to : to - from;
        while (sweep <= 0.0) sweep += k_two_pi;
        while (sweep > k_two_pi) sweep -= k_two_pi;
        add_arc(e.centre, r, from, e.clockwise ? -sweep : sweep);
        path.back() = {b.x, b.y};
    }
    return path;
}

t_bpolygon region_of(const t_layout_shape& shape) {
    t_bpolygon region;
    const t_bline path = cut_path(shape);
    region.outer().assign(path.begin(), path.end());
    bg::correct(region);
    return region;
}

std::string describe(const t_nested_piece& piece, size_t index) {
    std::ostringstream out;
    out << "piece " << index << " (" << piece.label.to_utf8() << " at " << piece.rotated_angle << " degrees)";
    return out.str();
}

// Every piece keeps the cutter's gap (type 0: d to the sheet's border and holes, 2d between
// pieces). Pieces the validator takes as regions are judged by it; the cut path of any other
// keeps d from the border and every hole rim (never inside a hole, never outside the sheet)
// and 2d from every other piece's outline, outside it. Returns the number of such pieces.
size_t expect_gaps_kept(const t_nested_sheet& sheet, const t_technical_parameters& parameters, size_t sheet_index) {
    const double d = parameters.true_shape.cutter_diameter;
    const t_validation_report report = validate_manager_sheet(sheet, parameters, 1e-6);
    std::set<int> by_path;
    std::vector<t_violation> others;
    for (const t_violation& v : report.violations) {
        if (v.kind == t_violation_kind::invalid_shape && v.piece >= 0) by_path.insert(v.piece);
        else others.push_back(v);
    }
    EXPECT_TRUE(others.empty()) << "sheet " << sheet_index << ": " << t_validation_report{others}.describe();

    const t_layout_sheet layout = layout_sheet_from(sheet.main_shape, sheet.holes);
    const t_bpolygon sheet_region = region_of(layout.outline);
    const t_bline border = cut_path(layout.outline);
    std::vector<t_bpolygon> holes;
    for (const t_layout_shape& h : layout.holes) holes.push_back(region_of(h));
    std::vector<t_bline> outlines;
    for (const t_nested_piece& piece : sheet.pieces) outlines.push_back(cut_path(layout_shape_from(piece.main_shape)));

    for (const int p : by_path) {
        const size_t i = static_cast<size_t>(p);
        const t_bline& path = outlines[i];
        const std::string who = "sheet " + std::to_string(sheet_index) + ", " + describe(sheet.pieces[i], i);
        EXPECT_TRUE(bg::within(path.front(), sheet_region)) << who << " lies outside the sheet";
        EXPECT_GE(bg::distance(path, border), d - k_gap_tolerance) << who << " to the sheet's border";
        for (size_t h = 0; h < holes.size(); ++h)
            EXPECT_GE(bg::distance(path, holes[h]), d - k_gap_tolerance) << who << " to sheet hole " << h;
        for (size_t j = 0; j < outlines.size(); ++j) {
            if (j == i) continue;
            EXPECT_GE(bg::distance(path, outlines[j]), 2.0 * d - k_gap_tolerance)
                << who << " to " << describe(sheet.pieces[j], j);
            EXPECT_FALSE(bg::within(path.front(), region_of(layout_shape_from(sheet.pieces[j].main_shape))))
                << who << " lies in " << describe(sheet.pieces[j], j);
        }
    }
    return by_path.size();
}

size_t expect_gaps_kept(const t_optimization_manager& m) {
    size_t by_path = 0;
    for (size_t i = 0; i < m.true_shape_results.size(); ++i)
        by_path += expect_gaps_kept(m.true_shape_results[i], m.technical_parameters, i);
    return by_path;
}

// sheet_hole_gap.xml: an L-shape turned by 88 degrees stood 2.05 from the sheet hole's straight
// side with a cutter of 3.5; its outline crosses itself and its grown box had been turned along.
TEST(SheetHoleGap, AWrittenProjectKeepsTheCutterGapToTheSheetsHole) {
    const std::filesystem::path file =
        std::filesystem::path(VELMORA_SOURCE_DIR) / "tests" / "data" / "optimizer" / "sheet_hole_gap.xml";
    t_optimization_manager m;
    t_bar_result_list bars;
    ASSERT_EQ(load_project(file.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           m.rectangular_results, true, bars, m.true_shape_results, true, nullptr, false),
              1)
        << file;
    m.true_shape_results.clear();
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(total_pieces(m.true_shape_results), 1 + 3 + 5 + 3 + 1 + 8);
    // The three L-shapes cross themselves: they are the pieces judged by their cut paths.
    EXPECT_EQ(expect_gaps_kept(m), 3u);
}

// ---- a table around it ----

// An L of 62 x 196 whose inner side bulges out by 26, past its outer side (x = 0) by 2.5.
t_polygon crossing_l() {
    t_polygon p = test_shapes::polygon_with_bulges(
        {{0, 0}, {62, 0}, {62, 24}, {24, 24}, {24, 196}, {0, 196}}, {0, 0, 0, -0.3, 0, 0});
    p.update_edges();
    p.update_bounding_box();
    p.area = std::abs(polygon_area(p));
    return p;
}

// A 400 x 300 square hole at (300, 150) whose right and left sides bulge by the given bulges
// (positive: counter-clockwise), counter-clockwise or, with the same sides, clockwise.
t_polygon bulged_hole(double right, double left, bool clockwise) {
    std::vector<t_point> points{{300, 150}, {700, 150}, {700, 450}, {300, 450}};
    std::vector<double> bulges{0.0, right, 0.0, left};
    if (clockwise) {
        // The same sides walked backwards: edge k of the reversed outline is edge 2 - k.
        points = {{300, 150}, {300, 450}, {700, 450}, {700, 150}};
        bulges = {-left, 0.0, -right, 0.0};
    }
    t_polygon p = test_shapes::polygon_with_bulges(points, bulges);
    p.update_edges();
    p.update_bounding_box();
    p.area = std::abs(polygon_area(p));
    return p;
}

struct t_hole_gap_run {
    const char* name;
    double right_bulge;
    double left_bulge;
    bool clockwise_hole;
    double rotation_step;
    int32_t quantity;
    int8_t starting_corner;
    int8_t starting_direction;
};

void PrintTo(const t_hole_gap_run& c, std::ostream* out) { *out << c.name; }

class SheetHoleGapTable : public ::testing::TestWithParam<t_hole_gap_run> {};

TEST_P(SheetHoleGapTable, EveryPieceKeepsTheCutterGap) {
    const t_hole_gap_run& c = GetParam();
    t_optimization_manager m;
    t_true_shape_parameters& ts = m.technical_parameters.true_shape;
    ts.cutter_diameter = 3.5;
    ts.starting_corner = c.starting_corner;
    ts.starting_direction = c.starting_direction;
    ts.random_seed = 27;
    ts.num_threads = 2;
    add_part(m, shaped_part("steel", polygon_shape(crossing_l()), c.quantity, c.rotation_step));
    add_part(m, rectangle_part("steel", 16, 45, 6, 90.0));
    const t_polygon sheet = polygon({{0, 0}, {1000, 0}, {1000, 600}, {0, 600}});
    const t_polygon window = bulged_hole(c.right_bulge, c.left_bulge, c.clockwise_hole);
    add_stock(m, shaped_sheet("steel", polygon_shape(sheet, {hole(window)}), 4));
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(total_pieces(m.true_shape_results), c.quantity + 6);
    EXPECT_EQ(expect_gaps_kept(m), static_cast<size_t>(c.quantity));
}

INSTANTIATE_TEST_SUITE_P(
    SheetHoleGap, SheetHoleGapTable,
    ::testing::Values(
        t_hole_gap_run{"one_side_out_one_in_turned_by_88", 0.3, -0.3, false, 88.0, 4, 3, 1},
        t_hole_gap_run{"one_side_out_one_in_clockwise_turned_by_88", 0.3, -0.3, true, 88.0, 4, 3, 1},
        t_hole_gap_run{"one_side_out_one_in_clockwise_turned_by_88_from_the_top_right", 0.3, -0.3, true, 88.0, 8, 2, 1},
        t_hole_gap_run{"both_sides_out_turned_by_1", 0.3, 0.3, false, 1.0, 8, 3, 1},
        t_hole_gap_run{"both_sides_out_clockwise_turned_by_1", 0.3, 0.3, true, 1.0, 8, 3, 1},
        t_hole_gap_run{"both_sides_out_clockwise_turned_by_88", 0.3, 0.3, true, 88.0, 4, 3, 1},
        t_hole_gap_run{"both_sides_in_turned_by_88", -0.3, -0.3, false, 88.0, 4, 3, 1},
        t_hole_gap_run{"both_sides_in_clockwise_turned_by_88", -0.3, -0.3, true, 88.0, 8, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
