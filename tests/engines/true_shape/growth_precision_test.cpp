// The growth of outlines by the cutter at every precision the settings accept: the user's
// precision is the tolerance of the engine's comparisons and must never leave a grown outline
// nearer to its part than the cutter less that precision. Judged on true shapes with
// Boost.Geometry, never with the growth's own tests.
#include "engines/true_shape/offset_polygon.h"

#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "tests/support/test_shapes.h"

namespace {

namespace bg = boost::geometry;
using t_bpoint = bg::model::d2::point_xy<double>;
using t_bline = bg::model::linestring<t_bpoint>;
using t_bpolygon = bg::model::polygon<t_bpoint>;

using test_shapes::polygon_of;
using test_shapes::polygon_with_bulges;

constexpr double k_clean = 0.1;  // the engine's offset_tolerance
constexpr double k_pi = 3.141592653589793;

// The outline's path as chords no farther than `deviation` from its true arcs. An arc runs
// from its start vertex about its centre, in its direction, to the angle of its end vertex; only
// the vertices, the arc flag, the direction and the centre are read.
t_bline path_of(const t_polygon& p, double deviation) {
    t_bline line;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_point a = p.vertices[i].point();
        const t_point b = p.vertices[(i + 1) % n].point();
        line.push_back({a.x, a.y});
        const t_arc& e = p.edges[i];
        if (!e.is_arc) continue;
        const double r = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
        const double from = std::atan2(a.y - e.centre.y, a.x - e.centre.x);
        const double to = std::atan2(b.y - e.centre.y, b.x - e.centre.x);
        double sweep = e.direction == 0 ? to - from : from - to;
        while (sweep < 0.0) sweep += 2.0 * k_pi;
        if (sweep == 0.0 && a.x == b.x && a.y == b.y) sweep = 2.0 * k_pi;
        const double step = r > deviation ? 2.0 * std::acos(1.0 - deviation / r) : k_pi;
        const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / step)));
        const double sign = e.direction == 0 ? 1.0 : -1.0;
        for (int k = 1; k <= pieces; ++k) {
            const double u = from + sign * sweep * k / pieces;
            line.push_back({e.centre.x + r * std::cos(u), e.centre.y + r * std::sin(u)});
        }
    }
    if (n > 0) line.push_back({p.vertices[0].x, p.vertices[0].y});
    return line;
}

// How the grown outline lies about its part: the least distance between their paths, and
// whether the part's path lies inside the grown outline.
struct t_clearance {
    double least = 0.0;
    bool encloses = false;
};

t_clearance clearance_of(const t_polygon& part, const t_polygon& grown, double deviation) {
    const t_bline part_path = path_of(part, deviation);
    const t_bline grown_path = path_of(grown, deviation);
    t_bpolygon region;
    region.outer().assign(grown_path.begin(), grown_path.end());
    bg::correct(region);
    t_clearance c;
    c.least = bg::distance(part_path, grown_path);
    c.encloses = c.least > 0.0 && bg::within(part_path.front(), region);
    return c;
}

// ---- the outlines ----

t_polygon rectangle_with_bulges(double w, double h, const std::vector<double>& bulges) {
    return polygon_with_bulges({{0, 0}, {w, 0}, {w, h}, {0, h}}, bulges);
}

// A circle of radius r about (r, r) made of n arcs of one bulge, turned by `turn` of a step.
t_polygon ring_of_arcs(int n, double r, double bulge, double turn) {
    std::vector<t_point> points;
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * k_pi * (k + turn) / n;
        points.push_back({r + r * std::cos(t), r + r * std::sin(t)});
    }
    return polygon_with_bulges(points, std::vector<double>(static_cast<size_t>(n), bulge));
}

struct t_growth_case {
    const char* name;
    std::function<t_polygon()> outline;
    double distance;
};

const t_growth_case k_growth_cases[] = {
    // Arcs bulging out grow into larger concentric arcs; bulging in, into smaller ones.
    {"arc_bulging_out", [] { return rectangle_with_bulges(200, 100, {0, 0, 0.3, 0}); }, 2.0},
    {"arc_bulging_in", [] { return rectangle_with_bulges(200, 100, {0, 0, -0.3, 0}); }, 2.0},
    {"arcs_out_and_in", [] { return rectangle_with_bulges(120, 80, {0.2, -0.15, 0.35, -0.4}); }, 1.0},
    // An inward arc tighter than the cutter turns inside out.
    {"notch_tighter_than_the_cutter",
     [] { return polygon_with_bulges({{0, 0}, {60, 0}, {60, 30}, {31, 30}, {29, 30}, {0, 30}}, {0, 0, 0, -1, 0, 0}); },
     3.0},
    // Nearly straight arcs: a sweep of a few hundredths of a degree still bows 0.01 to 0.04 off
    // its chord over 200.
    {"nearly_straight_arc_bulging_out", [] { return rectangle_with_bulges(200, 100, {0, 0, 4e-4, 0}); }, 0.5},
    {"nearly_straight_arc_bulging_in", [] { return rectangle_with_bulges(200, 100, {0, 0, -4e-4, 0}); }, 0.5},
    {"nearly_straight_sides", [] { return rectangle_with_bulges(200, 100, {1e-4, -2e-4, 3e-4, 1e-3}); }, 0.5},
    // The part of crossing_arcs_corner.xml: its right and top arcs bow inward and cross near the
    // top right corner, leaving a lobe outside the rest.
    {"crossing_lobes",
     [] {
         return polygon_with_bulges({{0, 0}, {204.490714, 0}, {204.490714, 109.485792}, {0, 109.485792}},
                                    {-0.219004, -0.714337, -0.55473, 0.551785});
     },
     0.5},
    // Rings of many arcs, as a CAD program writes a circle or a spline.
    {"ring_of_16_arcs", [] { return ring_of_arcs(16, 63.024957, 0.098491, 0.0); }, 1.0},
    {"ring_of_2000_arcs_bulging_out", [] { return ring_of_arcs(2000, 134.96, 0.000785, 0.3); }, 2.0},
    {"ring_of_400_arcs_bulging_in", [] { return ring_of_arcs(400, 20.0, -0.5, 0.37); }, 2.0},
    {"ring_of_720_nearly_straight_arcs", [] { return ring_of_arcs(720, 300.0, 2e-4, 0.1); }, 1.0},
    // The clean-up drops a vertex nearly in line with its neighbours, by the area of their
    // triangle: a tooth 0.2 high on a base of 0.5 holds an area of 0.05.
    {"small_tooth",
     [] { return polygon_of({{0, 0}, {40, 0}, {40, 20}, {20.25, 20}, {20, 20.2}, {19.75, 20}, {0, 20}}); }, 1.0},
    {"circle_of_1500_straight_edges", [] { return ring_of_arcs(1500, 134.96, 0.0, 0.5); }, 2.0},
};

// The precisions the settings accept, from just above what the engine takes as the default to
// coarser than any cutter here.
const double k_precisions[] = {1.1e-8, 1e-6, 1e-4, 1e-3, 1e-2, 0.05, 0.1, 0.2, 0.5, 1.0};

struct t_growth_run {
    t_growth_case shape;
    double precision;
};

void PrintTo(const t_growth_run& r, std::ostream* out) {
    *out << r.shape.name << " at precision " << r.precision;
}

class GrowthAtPrecision : public testing::TestWithParam<t_growth_run> {};

// What a run at `precision` may leave a gap short of the cutter by: the precision, and never
// less than the size tolerance, since a written layout keeps six decimals.
double allowed_shortfall(double precision) { return std::max(precision, 1e-6); }

TEST_P(GrowthAtPrecision, KeepsThePartAtTheCutterLessThePrecision) {
    const t_growth_run& run = GetParam();
    const t_polygon part = run.shape.outline();
    const double d = run.shape.distance;
    t_polygon grown = part;
    offset_polygon(grown, d, run.precision, k_clean);
    ASSERT_GE(grown.count(), 3);
    // The chords of both paths move the measured distance by up to twice their deviation
    // either way: a measure beyond d - allowed + 2 deviations is a true distance beyond
    // d - allowed, and a growth by d measures at least d - 2 deviations.
    const double allowed = allowed_shortfall(run.precision);
    const double deviation = allowed / 10.0;
    const t_clearance c = clearance_of(part, grown, deviation);
    EXPECT_TRUE(c.encloses) << "the grown outline leaves the part out";
    EXPECT_GE(c.least, d - allowed + 2.0 * deviation) << "short of the cutter by " << d - c.least;
}

std::vector<t_growth_run> growth_runs() {
    std::vector<t_growth_run> runs;
    for (const t_growth_case& shape : k_growth_cases)
        for (const double precision : k_precisions) runs.push_back({shape, precision});
    return runs;
}

std::string run_name(const testing::TestParamInfo<t_growth_run>& info) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", info.param.precision);
    std::string p = text;
    std::replace(p.begin(), p.end(), '.', '_');
    std::replace(p.begin(), p.end(), '-', 'm');
    return std::string(info.param.shape.name) + "_at_" + p;
}

INSTANTIATE_TEST_SUITE_P(offset_polygon, GrowthAtPrecision, testing::ValuesIn(growth_runs()), run_name);

}  // namespace
