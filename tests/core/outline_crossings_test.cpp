// Whether an outline's edges cross or touch: random straight outlines against Boost.Geometry's
// own test of a simple ring, outlines of many edges, where the sweep passes long runs of edges
// on one line or long edges over many others; and the area an outline covers, against a grid
// of points tested one by one with the exact even-odd test of tests/support.
#include "core/outline_crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <string>
#include <tuple>
#include <ostream>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>

#include "core/arc_geometry.h"
#include "core/polygon_operations.h"
#include "tests/support/long_outlines.h"
#include "tests/support/shape_containment.h"

namespace {

namespace bg = boost::geometry;
using t_bg_point = bg::model::d2::point_xy<double>;
using t_bg_ring = bg::model::ring<t_bg_point, true, false>;

t_polygon straight_outline(const std::vector<t_point>& points)
{
    t_polygon polygon(static_cast<int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        polygon.vertices[i].x = points[i].x;
        polygon.vertices[i].y = points[i].y;
    }
    return polygon;
}

// Random outlines of 4 to 12 vertices with coordinates in general position (no three on a
// line, no vertex on another edge), so "touching" never arises and a ring is simple exactly
// when no two of its edges cross (Boost.Geometry's self-intersection test of the ring).
TEST(outline_crossings, random_outlines_agree_with_boost_geometry)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_int_distribution<int> size(4, 12);
    int simple = 0;
    int crossing = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<t_point> points(static_cast<std::size_t>(size(rng)));
        for (t_point& p : points)
            p = {coordinate(rng), coordinate(rng)};
        t_bg_ring ring;
        for (const t_point& p : points)
            ring.push_back({p.x, p.y});
        const bool boost_simple = !bg::intersects(ring);
        EXPECT_EQ(outline_edges_meet(straight_outline(points)), !boost_simple) << "seed 42, trial " << trial;
        (boost_simple ? simple : crossing) += 1;
    }
    EXPECT_GT(simple, 100) << "the table holds simple outlines too";
    EXPECT_GT(crossing, 100);
}

// A 10 x 100 rectangle whose left side runs through `run` vertices on x = 0, or whose bottom
// runs through them on y = 0.
std::vector<t_point> rectangle_with_a_run(int run, bool vertical)
{
    std::vector<t_point> points;
    if (vertical) {
        points = {{0, 0}, {10, 0}, {10, 100}};
        for (int i = 0; i < run; ++i)
            points.push_back({0, 100.0 - 100.0 * i / run});
    } else {
        for (int i = 0; i < run; ++i)
            points.push_back({10.0 * i / run, 0});
        points.insert(points.end(), {{10, 0}, {10, 100}, {0, 100}});
    }
    return points;
}

TEST(outline_crossings, long_runs_of_edges_on_one_line)
{
    for (const bool vertical : {true, false}) {
        std::vector<t_point> points = rectangle_with_a_run(200'000, vertical);
        EXPECT_FALSE(outline_edges_meet(straight_outline(points))) << (vertical ? "vertical" : "horizontal");
        // One vertex of the run pulled out past the opposite side: its two edges cross it.
        t_point& pulled = points[points.size() / 2];
        (vertical ? pulled.x : pulled.y) = 150.0;
        EXPECT_TRUE(outline_edges_meet(straight_outline(points))) << (vertical ? "vertical" : "horizontal");
    }
}

TEST(outline_crossings, a_circle_of_many_edges_and_of_arcs)
{
    constexpr int n = 200'000;
    std::vector<t_point> points;
    for (int i = 0; i < n; ++i) {
        const double angle = k_two_pi * i / n;
        points.push_back({50.0 * std::cos(angle), 50.0 * std::sin(angle)});
    }
    EXPECT_FALSE(outline_edges_meet(straight_outline(points)));
    // The same vertices joined by arcs of the circle itself: consecutive arcs meet only where
    // they join.
    t_polygon arcs = straight_outline(points);
    for (int i = 0; i < n; ++i) {
        t_arc& edge = arcs.edges[static_cast<std::size_t>(i)];
        edge.is_arc = 1;
        edge.centre = {0, 0};
        edge.radius = 50.0;
        edge.start = arcs.vertices[static_cast<std::size_t>(i)].point();
        edge.end = arcs.vertices[static_cast<std::size_t>((i + 1) % n)].point();
        edge.update_angles();
    }
    EXPECT_FALSE(outline_edges_meet(arcs));
}

// Simple outlines of a million edges whose edges are long beside many others (the comb's
// teeth, the staircase's closing sides) or many across one sweep line (the spiral's turns),
// and the same outlines with one vertex moved across: each answer within the test's timeout.
class long_outline_cases : public testing::TestWithParam<long_outlines::t_kind> {};

TEST_P(long_outline_cases, a_million_edges)
{
    using namespace long_outlines;
    constexpr int64_t n = 1'000'000;
    EXPECT_FALSE(outline_edges_meet(polygon_of(points_of(GetParam(), n))));
    EXPECT_TRUE(outline_edges_meet(polygon_of(crossing_points_of(GetParam(), n))));
}

INSTANTIATE_TEST_SUITE_P(outline_crossings, long_outline_cases,
                         testing::Values(long_outlines::t_kind::comb, long_outlines::t_kind::spiral,
                                         long_outlines::t_kind::staircase, long_outlines::t_kind::circle),
                         [](const testing::TestParamInfo<long_outlines::t_kind>& info) {
                             return std::string(long_outlines::name_of(info.param));
                         });

// A C of size 10 whose upper arm dips in a V to a tip `gap` above the lower arm's inner edge:
// the tip's two edges and that edge lie side by side with nothing between them, their boxes
// `gap` apart. Turned by `quarters` quarter turns, scaled and moved far from the origin, where
// the distances are taken between large coordinates.
struct t_near_tip_case {
    const char* name;
    int quarters;
    double scale;
    double shift;
    double gap_in_tolerances;  // the tolerance: 1e-9 of the outline's size
    bool meets;
};

void PrintTo(const t_near_tip_case& c, std::ostream* out) { *out << c.name; }

class near_tip_cases : public testing::TestWithParam<t_near_tip_case> {};

TEST_P(near_tip_cases, a_tip_within_the_tolerance_of_an_edge_meets_it)
{
    const t_near_tip_case& c = GetParam();
    const double gap = c.gap_in_tolerances * 1e-9 * 10.0;
    const std::vector<t_point> shape = {{0, 0}, {10, 0}, {10, 3}, {2, 3}, {2, 7}, {6, 3 + gap}, {10, 7}, {10, 10}, {0, 10}};
    std::vector<t_point> points;
    for (t_point p : shape) {
        for (int q = 0; q < c.quarters; ++q)
            p = {-p.y, p.x};
        points.push_back({c.shift + c.scale * p.x, c.shift + c.scale * p.y});
    }
    t_point where{-1, -1};
    EXPECT_EQ(outline_edges_meet(straight_outline(points), where), c.meets);
    if (c.meets) {
        // Where they meet: the tip, or its foot on the lower arm.
        t_point tip{6, 3};
        for (int q = 0; q < c.quarters; ++q)
            tip = {-tip.y, tip.x};
        EXPECT_NEAR(where.x, c.shift + c.scale * tip.x, 1e-6 * c.scale);
        EXPECT_NEAR(where.y, c.shift + c.scale * tip.y, 1e-6 * c.scale);
    }
}

INSTANTIATE_TEST_SUITE_P(
    outline_crossings, near_tip_cases,
    testing::Values(t_near_tip_case{"touching", 0, 1.0, 0.0, 0.0, true},
                    t_near_tip_case{"half_the_tolerance_above", 0, 1.0, 0.0, 0.5, true},
                    t_near_tip_case{"half_the_tolerance_left", 1, 1.0, 0.0, 0.5, true},
                    t_near_tip_case{"half_the_tolerance_below", 2, 1.0, 0.0, 0.5, true},
                    t_near_tip_case{"half_the_tolerance_right", 3, 1.0, 0.0, 0.5, true},
                    t_near_tip_case{"half_the_tolerance_far_out", 1, 1.0, 1e6, 0.5, true},
                    t_near_tip_case{"half_the_tolerance_small_and_far_out", 2, 1e-3, 1e3, 0.5, true},
                    t_near_tip_case{"twice_the_tolerance", 0, 1.0, 0.0, 2.0, false},
                    t_near_tip_case{"twice_the_tolerance_far_out", 3, 1.0, 1e6, 2.0, false},
                    t_near_tip_case{"ten_times_the_tolerance", 1, 1.0, 0.0, 10.0, false}),
    [](const testing::TestParamInfo<t_near_tip_case>& info) { return std::string(info.param.name); });

t_polygon outline_with_bulges(const std::vector<t_point>& points, const std::vector<double>& bulges)
{
    t_polygon polygon = straight_outline(points);
    for (std::size_t i = 0; i < bulges.size(); ++i)
        polygon.edges[i].bulge = bulges[i];
    polygon.update_edges();
    polygon.update_bounding_box();
    return polygon;
}

struct t_area_case {
    const char* name;
    std::vector<t_point> points;
    std::vector<double> bulges;
    double area;  // exact where known, else 0: the sampled measure decides
};

void PrintTo(const t_area_case& c, std::ostream* out) { *out << c.name; }

class covered_area_cases : public testing::TestWithParam<t_area_case> {};

TEST_P(covered_area_cases, agree_with_a_grid_of_points)
{
    const t_area_case& c = GetParam();
    const t_polygon polygon = outline_with_bulges(c.points, c.bulges);
    const double covered = outline_covered_area(polygon);
    if (c.area > 0.0) {
        EXPECT_NEAR(covered, c.area, 1e-9 * c.area);
    }
    const double sampled = sampled_area(polygon, 1000);
    EXPECT_NEAR(covered, sampled, 2e-3 * sampled) << "signed area " << polygon_area(polygon);
}

INSTANTIATE_TEST_SUITE_P(
    outline_crossings, covered_area_cases,
    testing::Values(
        // Lobes of 10000/3 and 4000/3 running opposite ways: signed area 2000.
        t_area_case{"figure_of_eight", {{0, 0}, {100, 0}, {0, 100}, {60, 120}}, {}, 14000.0 / 3.0},
        // Equal lobes: signed area 0.
        t_area_case{"bow_tie", {{0, 0}, {80, 80}, {80, 0}, {0, 80}}, {}, 3200.0},
        // A star in one stroke: its centre is wound round twice and not covered.
        t_area_case{"star_in_one_stroke",
                    {{50, 100}, {20.6107, 9.54915}, {97.5528, 65.4508}, {2.44717, 65.4508}, {79.3893, 9.54915}},
                    {},
                    0.0},
        // Half-circle lobes over straight edges, and an arc crossing an arc.
        t_area_case{"arc_lobes", {{0, 0}, {60, 60}, {60, 0}, {0, 60}}, {0, 1, 0, 1}, 0.0},
        t_area_case{"figure_of_eight_with_arcs", {{0, 0}, {100, 0}, {0, 100}, {60, 120}}, {-0.5, 0, 0.5, 0}, 0.0},
        t_area_case{"arcs_crossing_arcs", {{0, 0}, {60, 0}, {0, 40}, {60, 40}}, {0.6, -0.4, 0.8, 0.3}, 0.0},
        // Simple outlines: the magnitude of the signed area, either way round.
        t_area_case{"square_with_an_arc", {{0, 0}, {50, 0}, {50, 50}, {0, 50}}, {0, 1, 0, 0}, 0.0},
        t_area_case{"clockwise_square", {{0, 0}, {0, 50}, {50, 50}, {50, 0}}, {}, 2500.0}),
    [](const testing::TestParamInfo<t_area_case>& info) { return std::string(info.param.name); });

// Random outlines of 3 to 10 vertices, half their edges arcs: crossing ones mostly.
TEST(outline_crossings, covered_area_of_random_outlines)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_real_distribution<double> bulge(-1.0, 1.0);
    std::uniform_int_distribution<int> size(3, 10);
    int crossing = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<t_point> points(static_cast<std::size_t>(size(rng)));
        for (t_point& p : points)
            p = {coordinate(rng), coordinate(rng)};
        std::vector<double> bulges(points.size());
        for (double& b : bulges)
            b = rng() % 2 ? bulge(rng) : 0.0;
        const t_polygon polygon = outline_with_bulges(points, bulges);
        crossing += outline_edges_meet(polygon) ? 1 : 0;
        const double sampled = sampled_area(polygon, 600);
        EXPECT_NEAR(outline_covered_area(polygon), sampled, 5e-3 * sampled + 1e-6) << "seed 42, trial " << trial;
    }
    EXPECT_GT(crossing, 20);
}


// Whether an outline's edges meet is found once and kept with the outline: copies of it that a
// run places or an edit moves (copied, moved, turned, mirrored, reversed) take that answer
// instead of sweeping again, and still cover what they cover, judged by the grid of points.
// An outline changed otherwise is swept again.
struct t_note_case {
    const char* name;
    std::vector<t_point> points;
    std::vector<double> bulges;
    bool meet;
};

void PrintTo(const t_note_case& c, std::ostream* out) { *out << c.name; }

enum class t_change { copied, moved, turned, mirrored, reversed };

const char* change_name(t_change change)
{
    switch (change) {
    case t_change::copied: return "copied";
    case t_change::moved: return "moved";
    case t_change::turned: return "turned";
    case t_change::mirrored: return "mirrored";
    case t_change::reversed: return "reversed";
    }
    return "";
}

std::string note_case_name(const testing::TestParamInfo<std::tuple<t_note_case, t_change>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + change_name(std::get<1>(info.param));
}

class CrossingNote : public testing::TestWithParam<std::tuple<t_note_case, t_change>> {};

TEST_P(CrossingNote, CopiesKeepTheAnswerAndCoverWhatTheyCover)
{
    const auto& [c, change] = GetParam();
    const t_polygon part = outline_with_bulges(c.points, c.bulges);
    outline_covered_area(part);
    t_polygon piece = part;
    switch (change) {
    case t_change::copied: break;
    case t_change::moved: piece.translate(1234.5, -678.25); break;
    case t_change::turned: piece.rotate({17.0, -3.0}, 37.0); break;
    case t_change::mirrored: piece.mirror_x(); break;
    case t_change::reversed: piece.make_counterclockwise(0.0); piece.mirror_y(); piece.make_counterclockwise(0.0); break;
    }
    piece.update_bounding_box();
    EXPECT_EQ(piece.crossings_note.state, 2 * static_cast<int64_t>(piece.vertices.size()) + (c.meet ? 1 : 0));
    const double sampled = sampled_area(piece, 600);
    EXPECT_NEAR(outline_covered_area(piece), sampled, 5e-3 * sampled + 1e-6);
    EXPECT_EQ(outline_edges_meet(piece), c.meet);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, CrossingNote,
    testing::Combine(
        testing::Values(
            t_note_case{"bow_tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, {}, true},
            t_note_case{"arcs_crossing_arcs", {{0, 0}, {60, 0}, {0, 40}, {60, 40}}, {0.6, -0.4, 0.8, 0.3}, true},
            t_note_case{"square_with_an_arc", {{0, 0}, {50, 0}, {50, 50}, {0, 50}}, {0, 1, 0, 0}, false},
            t_note_case{"notched_plate", {{0, 0}, {80, 0}, {80, 30}, {50, 30}, {50, 10}, {30, 10}, {30, 30}, {0, 30}},
                        {}, false}),
        testing::Values(t_change::copied, t_change::moved, t_change::turned, t_change::mirrored,
                        t_change::reversed)),
    note_case_name);

// A simple outline whose answer is known, then changed so that its edges cross: a vertex
// written by hand (the note no longer matches its distances), a vertex added, the edges
// refreshed. Each is swept again and covers each lobe.
TEST(CrossingNote, AnOutlineChangedOtherwiseIsSweptAgain)
{
    const t_polygon square = outline_with_bulges({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {});
    EXPECT_DOUBLE_EQ(outline_covered_area(square), 10000.0);
    ASSERT_GE(square.crossings_note.state, 0);

    // Two vertices written by hand: the bow tie (0, 0) (100, 100) (100, 0) (0, 100).
    t_polygon by_hand = square;
    by_hand.vertices[1].y = 100.0;
    by_hand.vertices[2].y = 0.0;
    by_hand.update_bounding_box();
    EXPECT_NEAR(outline_covered_area(by_hand), sampled_area(by_hand, 600), 5e-3 * 5000.0);
    EXPECT_TRUE(outline_edges_meet(by_hand));

    // A fifth vertex that folds the last edge back over the first.
    t_polygon grown = square;
    grown.vertices.push_back({50.0, -50.0, 0});
    grown.edges.push_back({});
    grown.update_bounding_box();
    EXPECT_NEAR(outline_covered_area(grown), sampled_area(grown, 600), 5e-3 * sampled_area(grown, 600));

    // A straight edge given a bulge and refreshed: the edge swells across the square.
    t_polygon refreshed = square;
    refreshed.edges[0].bulge = -3.0;
    refreshed.update_edges();
    EXPECT_EQ(refreshed.crossings_note.state, -1);
    refreshed.update_bounding_box();
    EXPECT_NEAR(outline_covered_area(refreshed), sampled_area(refreshed, 600), 5e-3 * sampled_area(refreshed, 600));
}

}  // namespace
