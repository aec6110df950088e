// Whether an outline's edges cross or touch: random straight outlines against Boost.Geometry's
// own test of a simple ring, and outlines of many edges, where the sweep passes long runs of
// edges on one line.
#include "core/outline_crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>

#include "core/arc_geometry.h"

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

}  // namespace
