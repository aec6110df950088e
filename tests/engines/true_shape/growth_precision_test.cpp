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
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/geometry.h"
#include "core/shape_xml.h"
#include "core/tolerances.h"
#include "engines/true_shape/true_shape_optimizer.h"
#include "tests/engines/true_shape/nesting_run.h"
#include "tests/engines/true_shape/true_shape_fixtures.h"
#include "tests/support/nesting_validator.h"
#include "tests/support/test_shapes.h"

namespace {

namespace bg = boost::geometry;
using t_bpoint = bg::model::d2::point_xy<double>;
using t_bline = bg::model::linestring<t_bpoint>;
using t_bpolygon = bg::model::polygon<t_bpoint>;
using t_bsegment = bg::model::segment<t_bpoint>;
using t_segment_tree = bg::index::rtree<t_bsegment, bg::index::quadratic<16>>;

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

t_segment_tree segments_of(const t_bline& line) {
    std::vector<t_bsegment> segments;
    for (size_t i = 0; i + 1 < line.size(); ++i) segments.emplace_back(line[i], line[i + 1]);
    return t_segment_tree(segments);
}

// The least distance of the points of `line` from the segments in `tree`.
double least_from_points(const t_bline& line, const t_segment_tree& tree) {
    double least = INFINITY;
    for (const t_bpoint& p : line) {
        for (auto it = tree.qbegin(bg::index::nearest(p, 1)); it != tree.qend(); ++it)
            least = std::min(least, static_cast<double>(bg::distance(p, *it)));
    }
    return least;
}

// The least distance between two paths: 0 where they meet, else the distance of a vertex of
// one from a segment of the other (looked up in an R-tree, where Boost's distance of two long
// paths tries every pair of segments).
double least_distance(const t_bline& a, const t_bline& b) {
    if (bg::intersects(a, b)) return 0.0;
    return std::min(least_from_points(a, segments_of(b)), least_from_points(b, segments_of(a)));
}

// How the grown outline lies about its part: the least distance between their paths, and
// whether the part's path lies inside the grown outline (or on it).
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
    c.least = least_distance(part_path, grown_path);
    c.encloses = bg::covered_by(part_path, region);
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
    {"ring_of_200_arcs_bulging_in", [] { return ring_of_arcs(200, 10.0, -0.5, 0.37); }, 1.0},
    {"ring_of_720_nearly_straight_arcs", [] { return ring_of_arcs(720, 300.0, 2e-4, 0.1); }, 1.0},
    // The clean-up drops a vertex nearly in line with its neighbours, by its distance from the
    // chord that replaces it: a tooth 0.2 high on a base of 0.5 (a triangle of area 0.05) stays
    // at any precision.
    {"small_tooth",
     [] { return polygon_of({{0, 0}, {40, 0}, {40, 20}, {20.25, 20}, {20, 20.2}, {19.75, 20}, {0, 20}}); }, 1.0},
    {"circle_of_1500_straight_edges", [] { return ring_of_arcs(1500, 134.96, 0.0, 0.5); }, 2.0},
};

// The precisions the settings accept, from just above the finest the engine takes as given
// (it takes 1e-8 and below as 1e-6) to coarser than some of the cutters here.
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

// ---- outlines drawn as dense polylines ----

// A coordinate as a file written to six decimals holds it: the rounding turns some neighbours
// of a dense polyline slightly inward, where the exact curve turns outward everywhere.
double written(double v) { return std::round(v * 1e6) / 1e6; }

t_polygon written_polygon(const std::vector<t_point>& points) {
    std::vector<t_point> rounded;
    for (const t_point& p : points) rounded.push_back({written(p.x), written(p.y)});
    return polygon_of(rounded);
}

// An ellipse of n vertices with semi-axes a and b about (a, b), written to six decimals.
t_polygon written_ellipse(int n, double a, double b) {
    std::vector<t_point> points;
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * k_pi * (k + 0.25) / n;
        points.push_back({a + a * std::cos(t), b + b * std::sin(t)});
    }
    return written_polygon(points);
}

// A rectangle w x h whose corners are quarter circles of radius r drawn with `per_corner` edges
// each, written to six decimals.
t_polygon written_rounded_rectangle(double w, double h, double r, int per_corner) {
    const t_point centres[] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    std::vector<t_point> points;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= per_corner; ++k) {
            const double t = k_pi / 2.0 * (c - 1 + static_cast<double>(k) / per_corner);
            points.push_back({centres[c].x + r * std::cos(t), centres[c].y + r * std::sin(t)});
        }
    return written_polygon(points);
}

// The vertices of the one closed LWPOLYLINE of a DXF file (its 10 and 20 group values), as the
// file writes them.
t_polygon lwpolyline_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<t_point> points;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        const int group = std::stoi(code);
        if (group == 10) points.push_back({std::stod(value), 0.0});
        if (group == 20 && !points.empty()) points.back().y = std::stod(value);
    }
    return polygon_of(points);
}

// The growth of an outline drawn as a polyline of many short straight edges, as a CAD program
// writes a circle or a spline: the three clean-ups of the growth share the precision toward the
// part, whatever the edges' lengths and the file's rounding, and the walk follows the outline
// round whatever turns its vertices make (a box standing in for the walk is judged by its area).
struct t_dense_case {
    std::string name;
    std::function<t_polygon()> outline;
    double distance;
    double precision;
};

void PrintTo(const t_dense_case& c, std::ostream* out) {
    *out << c.name << ": cutter " << c.distance << ", precision " << c.precision;
}

class DenseOutlineGrowth : public testing::TestWithParam<t_dense_case> {};

TEST_P(DenseOutlineGrowth, KeepsThePartAtTheCutterLessThePrecision) {
    const t_dense_case& c = GetParam();
    const t_polygon part = c.outline();
    t_polygon grown = part;
    offset_polygon(grown, c.distance, c.precision, k_clean);
    ASSERT_GE(grown.count(), 3);
    // The growth works to the precision up to the size tolerance (offset_polygon.h), however
    // coarse the run's precision, and keeps the part at the cutter less that. Chords within a
    // twentieth of what the gap may lack: the chord a dropped vertex leaves may take a good share
    // of it.
    const double allowed = std::min(c.precision, k_size_tolerance);
    const double deviation = allowed / 20.0;
    const t_clearance clearance = clearance_of(part, grown, deviation);
    EXPECT_TRUE(clearance.encloses) << "the grown outline leaves the part out";
    EXPECT_GE(clearance.least, c.distance - allowed + 2.0 * deviation)
        << "short of the cutter by " << c.distance - clearance.least;
    // The outlines are convex but for the rounding's slight inward turns (and the fixture's two
    // of 4 and 0.3 degrees, which take less than 1e-4 from it): the growth's area is Steiner's,
    // the part's area, its perimeter times the cutter and the cutter's disc. The grown box of a
    // disc holds 4 / pi of it.
    const t_bline part_path = path_of(part, deviation);
    t_bpolygon part_region, grown_region;
    part_region.outer().assign(part_path.begin(), part_path.end());
    bg::correct(part_region);
    const t_bline grown_path = path_of(grown, deviation);
    grown_region.outer().assign(grown_path.begin(), grown_path.end());
    bg::correct(grown_region);
    const double steiner = bg::area(part_region) + bg::perimeter(part_region) * c.distance +
                           k_pi * c.distance * c.distance;
    // The judge's chords take up to their deviation along the perimeter off the area.
    EXPECT_NEAR(bg::area(grown_region), steiner, 1e-5 * steiner + deviation * bg::perimeter(grown_region))
        << "the grown outline is not the part's growth";
}

std::filesystem::path test_data(const char* file) { return std::filesystem::path(VELMORA_TEST_DATA_DIR) / file; }

// Circles of the exact polygon's vertices, at the default precision and the finest the
// settings accept, with cutters from 0.5 to 5; then circles, an ellipse, a rounded rectangle
// and a slight turn of a real drawing written to six decimals, at precisions from the finest
// to one coarser than the growth's own tests take. A few pairs per shape only: the judge follows
// every cutter arc to a twentieth of the precision.
std::vector<t_dense_case> dense_cases() {
    std::vector<t_dense_case> cases = {
        {"10000_gon_of_radius_1_cutter_0_5_at_1e_6", [] { return ring_of_arcs(10000, 1.0, 0.0, 0.25); }, 0.5, 1e-6},
        {"10000_gon_of_radius_10_cutter_5_at_1e_6", [] { return ring_of_arcs(10000, 10.0, 0.0, 0.25); }, 5.0, 1e-6},
        {"10000_gon_of_radius_50_cutter_0_5_at_1e_6", [] { return ring_of_arcs(10000, 50.0, 0.0, 0.25); }, 0.5, 1e-6},
        {"1000_gon_of_radius_1_cutter_2_at_1e_6", [] { return ring_of_arcs(1000, 1.0, 0.0, 0.25); }, 2.0, 1e-6},
        {"10000_gon_of_radius_1_cutter_0_5_at_1_1e_8", [] { return ring_of_arcs(10000, 1.0, 0.0, 0.25); }, 0.5, 1.1e-8},
    };
    struct t_written {
        const char* name;
        std::function<t_polygon()> outline;
        double distance;
    };
    const t_written written_shapes[] = {
        {"written_10000_gon_of_radius_1_cutter_0_5", [] { return written_ellipse(10000, 1.0, 1.0); }, 0.5},
        {"written_10000_gon_of_radius_10_cutter_5", [] { return written_ellipse(10000, 10.0, 10.0); }, 5.0},
        {"written_4000_gon_of_radius_60_cutter_2", [] { return written_ellipse(4000, 60.0, 60.0); }, 2.0},
        {"written_ellipse_20_by_5_cutter_1", [] { return written_ellipse(4000, 20.0, 5.0); }, 1.0},
        {"written_rounded_rectangle_cutter_2", [] { return written_rounded_rectangle(100.0, 50.0, 5.0, 500); }, 2.0},
        // A slight inward turn of a real drawing (0.28 degrees between edges 0.011 long) the walk
        // once ran past, closing early round the turn's corner arc: the grown box stood in.
        {"slight_concave_turn_cutter_2", [] { return lwpolyline_of(test_data("dxf/slight_concave_turn.dxf")); }, 2.0},
    };
    const std::pair<const char*, double> precisions[] = {{"1e_8", 1e-8}, {"1e_7", 1e-7}, {"1e_6", 1e-6}, {"1e_3", 1e-3}};
    for (const t_written& shape : written_shapes)
        for (const auto& [name, precision] : precisions)
            cases.push_back({std::string(shape.name) + "_at_" + name, shape.outline, shape.distance, precision});
    return cases;
}

std::string dense_name(const testing::TestParamInfo<t_dense_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(offset_polygon, DenseOutlineGrowth, testing::ValuesIn(dense_cases()), dense_name);

// A circle drawn as a dense polyline and written to six decimals: the rounding (up to 5e-7 a
// coordinate) turns its vertices in and out by about the growth's tolerance, and the growth
// keeps what the precision asks of the grown circle, not the rounding: about as many chords as
// a circle of the grown radius needs to keep within that tolerance, however many vertices it
// was drawn with. Judged with Boost.Geometry as above: the part inside, no nearer than the
// cutter less the growth's tolerance (the precision up to the size tolerance).
struct t_written_circle_case {
    const char* name;
    int vertices;
    double radius;
    double distance;
};

void PrintTo(const t_written_circle_case& c, std::ostream* out) { *out << c.name; }

class WrittenCircleGrowth : public testing::TestWithParam<t_written_circle_case> {};

TEST_P(WrittenCircleGrowth, KeepsTheChordsThePrecisionAsks) {
    const t_written_circle_case& c = GetParam();
    const t_polygon part = written_ellipse(c.vertices, c.radius, c.radius);
    t_polygon grown = part;
    const double precision = 1e-6;
    ASSERT_NE(offset_polygon(grown, c.distance, precision, k_clean), t_growth_route::grown_box);
    const double tol = std::min(precision, 1e-6);
    // The chords of the grown circle that pass within tol of it.
    const double grown_radius = c.radius + c.distance;
    const double needed = k_pi / std::acos(1.0 - tol / grown_radius);
    EXPECT_LE(grown.count(), 1.5 * needed) << "chords needed: " << needed;
    const double deviation = tol / 20.0;
    const t_clearance clearance = clearance_of(part, grown, deviation);
    EXPECT_TRUE(clearance.encloses) << "the grown outline leaves the part out";
    EXPECT_GE(clearance.least, c.distance - tol + 2.0 * deviation) << "short of the cutter by " << c.distance - clearance.least;
}

const t_written_circle_case k_written_circles[] = {
    {"radius_100_through_100000_vertices_cutter_1", 100000, 100.0, 1.0},
    {"radius_20_through_100000_vertices_cutter_2", 100000, 20.0, 2.0},
    {"radius_300_through_200000_vertices_cutter_0_5", 200000, 300.0, 0.5},
};

std::string written_circle_name(const testing::TestParamInfo<t_written_circle_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(offset_polygon, WrittenCircleGrowth, testing::ValuesIn(k_written_circles), written_circle_name);

// ---- parts the walk once closed round without a piece of them ----

// The area of the part (its path within `deviation` of its arcs) that lies outside the grown
// outline.
double area_left_out(const t_polygon& part, const t_polygon& grown, double deviation) {
    const t_bline part_path = path_of(part, deviation);
    const t_bline grown_path = path_of(grown, deviation);
    t_bpolygon part_region, grown_region;
    part_region.outer().assign(part_path.begin(), part_path.end());
    grown_region.outer().assign(grown_path.begin(), grown_path.end());
    bg::correct(part_region);
    bg::correct(grown_region);
    bg::model::multi_polygon<t_bpolygon> outside;
    bg::difference(part_region, grown_region, outside);
    return bg::area(outside);
}

// A square 10 x 10 (times `scale`) with a T-shaped tab on its top: a stem 1 wide and the
// channel's height high, and on it a bar 3 wide and 1 high whose overhangs stand the channel's
// height above the square's top. Turned by `degrees` about the origin and moved to (50, 20),
// with the coordinates the turn leaves in full.
// Each edge is drawn as `pieces` collinear pieces (before the turn), as a program that writes
// every outline as a dense polyline draws it.
t_polygon tee_on_a_square(double scale, double channel, double degrees, int pieces = 1) {
    const double s = scale, h = channel;
    const std::vector<t_point> corners = {{10 * s, -10 * s}, {10 * s, 0},        {5.5 * s, 0},      {5.5 * s, h},
                                          {6.5 * s, h},      {6.5 * s, h + s},   {3.5 * s, h + s},  {3.5 * s, h},
                                          {4.5 * s, h},      {4.5 * s, 0},       {0, 0},            {0, -10 * s}};
    std::vector<t_point> upright;
    for (size_t i = 0; i < corners.size(); ++i) {
        const t_point& a = corners[i];
        const t_point& b = corners[(i + 1) % corners.size()];
        for (int k = 0; k < pieces; ++k)
            upright.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
    }
    const double turn = degrees * k_pi / 180.0, c = std::cos(turn), n = std::sin(turn);
    std::vector<t_point> turned;
    for (const t_point& p : upright) turned.push_back({50.0 + p.x * c - p.y * n, 20.0 + p.x * n + p.y * c});
    return polygon_of(turned);
}

// A rectangle 10 x 5 whose top is a zig-zag from its top right corner to its top left one:
// its vertices `step` apart, every other one a tooth `tooth` high, the first one after the
// corner a tooth when `tooth_first`, else the second one.
t_polygon zig_zag_top(double tooth, double step, bool tooth_first) {
    std::vector<t_point> points = {{0, 0}, {10, 0}, {10, 5}};
    const int steps = static_cast<int>(std::llround(10.0 / step));
    for (int k = 1; k < steps; ++k) points.push_back({10.0 - k * step, (k % 2 == 1) == tooth_first ? 5.0 + tooth : 5.0});
    points.push_back({0, 5});
    return polygon_of(points);
}

// The area of the part's true growth by d: Boost.Geometry's buffer with round joins of
// `points` per circle, which lies within d (1 - cos(pi / points)) inside it.
double buffer_area(const t_polygon& part, double d, int points) {
    const t_bline path = path_of(part, 1e-6);
    t_bpolygon region;
    region.outer().assign(path.begin(), path.end());
    bg::correct(region);
    bg::model::multi_polygon<t_bpolygon> grown;
    bg::buffer(region, grown, bg::strategy::buffer::distance_symmetric<double>(d),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(points),
               bg::strategy::buffer::end_round(points), bg::strategy::buffer::point_circle(points));
    return bg::area(grown);
}

struct t_whole_part_case {
    std::string name;
    std::function<t_polygon()> outline;
    double distance;
    double precision;
};

void PrintTo(const t_whole_part_case& c, std::ostream* out) {
    *out << c.name << ": growth " << c.distance << ", precision " << c.precision;
}

class WholePartGrowth : public testing::TestWithParam<t_whole_part_case> {};

// The whole part lies inside its grown outline, no nearer to its edges than the growth less
// the precision, whatever route the growth took.
TEST_P(WholePartGrowth, KeepsEveryPieceOfThePartAtTheCutter) {
    const t_whole_part_case& c = GetParam();
    const t_polygon part = c.outline();
    t_polygon grown = part;
    offset_polygon(grown, c.distance, c.precision, k_clean);
    ASSERT_GE(grown.count(), 3);
    const double allowed = allowed_shortfall(c.precision);
    const double deviation = allowed / 10.0;
    EXPECT_LE(area_left_out(part, grown, deviation), 1e-9) << "a piece of the part lies outside its growth";
    const t_clearance clearance = clearance_of(part, grown, deviation);
    EXPECT_TRUE(clearance.encloses) << "the grown outline leaves the part out";
    EXPECT_GE(clearance.least, c.distance - allowed + 2.0 * deviation)
        << "short of the cutter by " << c.distance - clearance.least;
    // And no more than the part's growth: not its grown box, nor a grown outline that runs a
    // corner arc round through the part.
    const t_bline grown_path = path_of(grown, deviation);
    t_bpolygon grown_region;
    grown_region.outer().assign(grown_path.begin(), grown_path.end());
    bg::correct(grown_region);
    const double growth = buffer_area(part, c.distance, 3600);
    EXPECT_LE(bg::area(grown_region), growth * (1.0 + 1e-3)) << "the growth of the part has " << growth;
}

// The tee of tee_channel_at_45.dxf as the drawing writes it (turned 45 degrees, its channel
// 1 high, twice the growth of 0.5), at that growth and a hair either side; then tees upright
// and turned by 45 and 30 degrees whose channels are exactly 2, 4 and 10 growths high, at the
// fixture's size, a fifth of it and twice it. Where the channel is twice the growth, the
// growths of its floor and of the bar's underside run the other way along one line.
std::vector<t_whole_part_case> tee_cases() {
    std::vector<t_whole_part_case> cases;
    const std::pair<const char*, double> growths[] = {{"0_4999", 0.4999}, {"0_5", 0.5}, {"0_5001", 0.5001}};
    for (const auto& [name, d] : growths)
        cases.push_back({std::string("tee_channel_at_45_dxf_grown_by_") + name,
                         [] { return lwpolyline_of(test_data("dxf/tee_channel_at_45.dxf")); }, d, 1e-6});
    const std::pair<const char*, double> sizes[] = {{"fifth", 0.2}, {"fixture", 1.0}, {"twice", 2.0}};
    for (const auto& [size_name, size] : sizes)
        for (const int growths_high : {2, 4, 10})
            for (const int degrees : {0, 45, 30}) {
                const double scale = size;
                const double d = 0.5 * scale;
                const double channel = growths_high * d;
                const double turn = degrees;
                cases.push_back({std::string("tee_") + size_name + "_channel_" + std::to_string(growths_high) +
                                     "_growths_turned_" + std::to_string(degrees),
                                 [scale, channel, turn] { return tee_on_a_square(scale, channel, turn); }, d, 1e-6});
            }
    // The fixture's tee, its channel two growths high, turned every 5 degrees from 0 to 180
    // and grown by a half, the fixture's growth and four times it: at most turns the walk
    // along the coinciding grown edges does not close, or closes short of the grown box.
    const std::pair<const char*, double> turned_growths[] = {{"0_25", 0.25}, {"0_5", 0.5}, {"2", 2.0}};
    for (const auto& [growth_name, d] : turned_growths)
        for (int degrees = 0; degrees <= 180; degrees += 5) {
            const double scale = 2.0 * d;
            const double turn = degrees;
            const std::string name = std::string("tee_channel_2_growths_of_") + growth_name + "_turned_";
            const auto outline = [scale, turn] { return tee_on_a_square(scale, scale, turn); };
            cases.push_back({name + std::to_string(degrees), outline, d, 1e-6});
        }
    // The same tee with every edge drawn as 40 pieces, turned every 15 degrees: the clean-up
    // joins the pieces again, the walk grows the tee as above, and the check must still find
    // where the walk turned the wrong way along the part's own edges.
    for (int degrees = 0; degrees <= 180; degrees += 15) {
        const double turn = degrees;
        const auto outline = [turn] { return tee_on_a_square(1.0, 1.0, turn, 40); };
        cases.push_back({"tee_drawn_in_40_pieces_an_edge_channel_2_growths_turned_" + std::to_string(degrees), outline,
                         0.5, 1e-6});
    }
    return cases;
}

// Zig-zag tops grown by 1, whose teeth's slope times the growth is their spacing: the grown
// edges of the teeth and the corner arcs of two teeth meet at one point over each valley. The
// walk once ran a corner arc round nearly a full turn about the valley next to the top left
// corner, through the part (tooth first), or went below the corner arcs over the teeth
// (valley first). Teeth 1e-4 high, vertices 1e-2 apart at the default precision; 1e-6 high and
// 1e-3 apart at the finest precisions the settings take.
std::vector<t_whole_part_case> zig_zag_cases() {
    std::vector<t_whole_part_case> cases;
    for (const bool tooth_first : {true, false}) {
        const std::string first = tooth_first ? "tooth_first" : "valley_first";
        cases.push_back({"zig_zag_1e_4_high_1e_2_apart_" + first + "_at_1e_6",
                         [tooth_first] { return zig_zag_top(1e-4, 1e-2, tooth_first); }, 1.0, 1e-6});
        cases.push_back({"zig_zag_1e_6_high_1e_3_apart_" + first + "_at_1e_8",
                         [tooth_first] { return zig_zag_top(1e-6, 1e-3, tooth_first); }, 1.0, 1e-8});
        cases.push_back({"zig_zag_1e_6_high_1e_3_apart_" + first + "_at_1_1e_8",
                         [tooth_first] { return zig_zag_top(1e-6, 1e-3, tooth_first); }, 1.0, 1.1e-8});
    }
    return cases;
}

std::string whole_part_name(const testing::TestParamInfo<t_whole_part_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(tee, WholePartGrowth, testing::ValuesIn(tee_cases()), whole_part_name);
INSTANTIATE_TEST_SUITE_P(zig_zag, WholePartGrowth, testing::ValuesIn(zig_zag_cases()), whole_part_name);

// ---- the projects of two field reports, run as the batch runs them ----

// What a run of a project takes from its file: the part rows' outlines, quantities and turns,
// the stock rows' sizes and the true-shape settings (the precision is each case's own).
struct t_project_part {
    t_polygon outline;
    int32_t quantity = 0;
    double rotation_step = 0.0;
    uint8_t allow_mirror = 0;
};

struct t_project_run {
    std::vector<t_project_part> parts;
    double sheet_length = 0.0;
    double sheet_width = 0.0;
    int32_t sheet_count = 0;
    pugi::xml_node settings;
    pugi::xml_document document;
};

bool read_project(const std::filesystem::path& file, t_project_run& run) {
    if (!run.document.load_file(file.c_str())) return false;
    const pugi::xml_node data = run.document.child("data");
    for (const pugi::xml_node row : data.child("parts").children("row")) {
        t_project_part part;
        if (!read_polygon_xml(part.outline, row.child("shape").child("main_shape").child("polygon"))) return false;
        part.quantity = row.child("quantity").text().as_int();
        part.rotation_step = row.child("rotation_step").text().as_double();
        part.allow_mirror = static_cast<uint8_t>(row.child("allow_mirror").text().as_int());
        run.parts.push_back(part);
    }
    const pugi::xml_node stock = data.child("stock").child("row");
    run.sheet_length = stock.child("length").text().as_double();
    run.sheet_width = stock.child("width").text().as_double();
    run.sheet_count = stock.child("quantity").text().as_int();
    run.settings = data.child("technical_parameters").child("true_shape");
    return !run.parts.empty() && run.sheet_count > 0;
}

// Describes the project to the engine as the batch feeds it, at the given precision.
void describe_project(t_true_shape_optimizer& engine, const t_project_run& run, double precision) {
    const pugi::xml_node s = run.settings;
    engine.set_optimization_level(s.child("optimization_level").text().as_int(1));
    engine.set_precision(precision);
    engine.set_cutter_diameter(s.child("cutter_diameter").text().as_double());
    engine.set_cutter_type(static_cast<uint8_t>(s.child("cutter_type").text().as_int()));
    engine.set_resolution(s.child("resolution").text().as_double(1.0));
    engine.set_rotation_center(static_cast<uint8_t>(s.child("rotation_center").text().as_int(1)));
    engine.set_starting_corner(static_cast<uint8_t>(s.child("starting_corner").text().as_int()));
    engine.set_starting_direction(static_cast<uint8_t>(s.child("starting_direction").text().as_int()));
    engine.set_random_seed(s.child("random_seed").text().as_int());
    engine.set_num_threads(2);
    int32_t pieces = 0;
    for (const t_project_part& part : run.parts) pieces += part.quantity;
    engine.set_part_count(pieces);
    int32_t p = 0;
    for (size_t row = 0; row < run.parts.size(); ++row) {
        const t_polygon& outline = run.parts[row].outline;
        for (int32_t copy = 0; copy < run.parts[row].quantity; ++copy, ++p) {
            engine.set_part(p, 0, outline.count(), 0, 0, 0, 0, run.parts[row].rotation_step, 0, 0,
                            run.parts[row].allow_mirror, 0, static_cast<int32_t>(row));
            for (int32_t k = 0; k < outline.count(); ++k)
                engine.set_part_vertex(p, k, outline.vertices[static_cast<size_t>(k)].x,
                                       outline.vertices[static_cast<size_t>(k)].y, k);
            for (int32_t k = 0; k < outline.count(); ++k) {
                const t_arc& e = outline.edges[static_cast<size_t>(k)];
                if (e.is_arc) engine.set_part_arc(p, k, e.centre.x, e.centre.y, e.direction, k);
            }
        }
    }
    engine.set_sheet_count(run.sheet_count);
    for (int32_t k = 0; k < run.sheet_count; ++k)
        true_shape_test::polygon_sheet(engine, k, true_shape_test::rectangle(run.sheet_length, run.sheet_width), k);
}

struct t_project_case {
    const char* name;
    const char* file;  // under the test data folder
    double precision;
};

void PrintTo(const t_project_case& c, std::ostream* out) { *out << c.file << " at precision " << c.precision; }

// crossing_arcs_corner.xml: 12 rectangles of four arcs whose right and top arcs cross, cutter
// 0.5; ring_arc_records.xml: L-shapes and discs of 16 arcs, cutter 1. At a precision not below
// the cutter the outlines were not grown at all.
const t_project_case k_crossing = {"crossing_arcs_corner", "optimizer/crossing_arcs_corner.xml", 1e-6};
const t_project_case k_rings = {"ring_arc_records", "app/ring_arc_records.xml", 1e-6};

// Reads the case's project and describes it to the engine at the case's precision; false when
// the file does not read.
bool describe_case(const t_project_case& c, t_project_run& run, t_true_shape_optimizer& engine) {
    if (!read_project(test_data(c.file), run)) return false;
    describe_project(engine, run, c.precision);
    return true;
}

t_project_case at(t_project_case c, double precision, const char* name) {
    c.name = name;
    c.precision = precision;
    return c;
}

class ProjectGrowth : public testing::TestWithParam<t_project_case> {};

// Every part as the engine turns and grows it (the first turn grown, the others turned from
// it), each grown outline against its turned part where the piece lies in it.
TEST_P(ProjectGrowth, TurnsKeepTheCutterLessThePrecision) {
    const t_project_case& c = GetParam();
    t_project_run run;
    t_true_shape_optimizer engine;
    ASSERT_TRUE(describe_case(c, run, engine)) << c.file;
    ASSERT_TRUE(true_shape_test::prepare_only(engine));
    const double d = engine.solver.parameters.cutter_diameter;
    const double allowed = allowed_shortfall(c.precision);
    const double deviation = allowed / 10.0;
    // The copies of a row share its shapes: one of them is judged, in four of its turns spread
    // over the circle when it has more.
    int32_t judged_row = -1;
    for (const t_true_shape_part& part : engine.solver.parts) {
        if (part.part_tag == judged_row) continue;
        judged_row = part.part_tag;
        const size_t turns = part.offset_outlines.size();
        const size_t stride = std::max<size_t>(1, turns / 4);
        for (size_t k = 0; k < turns; k += stride) {
            const t_offset_polygon& grown = part.offset_outlines[k];
            t_polygon piece = part.rotated_outlines[k];
            piece.translate(-grown.box_min_x, -grown.box_min_y);
            const t_clearance clearance = clearance_of(piece, grown, deviation);
            EXPECT_TRUE(clearance.encloses) << "part " << part.part_index << " turn " << k;
            EXPECT_GE(clearance.least, d - allowed + 2.0 * deviation)
                << "part " << part.part_index << " turn " << k << " short of the cutter by " << d - clearance.least;
        }
    }
}

std::string project_name(const testing::TestParamInfo<t_project_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    true_shape, ProjectGrowth,
    testing::Values(at(k_crossing, 1e-6, "crossing_at_1e_6"), at(k_crossing, 0.1, "crossing_at_0_1"),
                    at(k_crossing, 0.2, "crossing_at_0_2"), at(k_crossing, 0.5, "crossing_at_0_5"),
                    at(k_crossing, 1.0, "crossing_at_1"), at(k_rings, 1e-6, "rings_at_1e_6"),
                    at(k_rings, 0.1, "rings_at_0_1"), at(k_rings, 1.0, "rings_at_1")),
    project_name);

// The least distance between two placed outlines' paths, for the messages.
double least_gap(const t_polygon& a, const t_polygon& b) { return least_distance(path_of(a, 1e-4), path_of(b, 1e-4)); }

class ProjectRun : public testing::TestWithParam<t_project_case> {};

// The whole run: every pair of pieces judged on their even-odd regions (the crossing outlines'
// lobes count) for overlap and the gap of the cutter rule, every piece against the sheet's
// edge, within the precision.
TEST_P(ProjectRun, KeepsTheCutterGapsLessThePrecision) {
    const t_project_case& c = GetParam();
    t_project_run project;
    t_true_shape_optimizer engine;
    ASSERT_TRUE(describe_case(c, project, engine)) << c.file;
    nesting_run::t_captured_run run;
    nesting_run::attach_capture(engine, run);
    const double d = engine.solver.parameters.cutter_diameter;
    t_validation_options options = cutter_gap_options(engine.solver.parameters.cutter_type, d);
    const int32_t pieces = engine.solver.part_count;
    engine.optimize();
    ASSERT_TRUE(run.results_seen);
    EXPECT_EQ(run.placed_piece_count, pieces);
    // The pairs' chords within 1e-5 of their arcs, as the batch tests judge written layouts
    // (the validator allows for them); a piece's chords against the sheet's straight edges within
    // a tenth of what the gap may lack, and only they can hide a shortfall.
    const double allowed = allowed_shortfall(c.precision);
    options.gap_tolerance = allowed;
    options.arc_deviation = 1e-5;
    const double deviation = allowed / 10.0;
    for (size_t s = 0; s < run.sheets.size(); ++s) {
        std::vector<t_layout_shape> outlines;
        std::vector<t_polygon> placed;
        for (const t_true_shape_placement& placement : run.sheets[s].result.placements) {
            ASSERT_TRUE(placement.outline.has_value());
            placed.push_back(*placement.outline);
            t_layout_shape shape = layout_shape_from(*placement.outline);
            nesting_run::snap(shape);
            outlines.push_back(shape);
        }
        const t_validation_report pairs = validate_even_odd_pairs(outlines, options);
        std::string gaps;
        for (const t_violation& v : pairs.violations)
            if (v.piece >= 0 && v.other >= 0)
                gaps += " " + std::to_string(least_gap(placed[static_cast<size_t>(v.piece)], placed[static_cast<size_t>(v.other)]));
        EXPECT_TRUE(pairs.valid()) << "sheet " << s << ": " << pairs.describe() << "least gaps" << gaps;
        const t_polygon sheet = polygon_of(true_shape_test::rectangle(project.sheet_length, project.sheet_width));
        for (size_t i = 0; i < placed.size(); ++i) {
            const t_clearance edge = clearance_of(placed[i], sheet, deviation);
            EXPECT_TRUE(edge.encloses) << "sheet " << s << " piece " << i << " off its sheet";
            EXPECT_GE(edge.least - deviation, d - allowed) << "sheet " << s << " piece " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(true_shape, ProjectRun,
                         testing::Values(at(k_crossing, 1e-6, "crossing_at_1e_6"), at(k_crossing, 0.1, "crossing_at_0_1"),
                                         at(k_crossing, 0.2, "crossing_at_0_2"), at(k_crossing, 0.5, "crossing_at_0_5"),
                                         at(k_crossing, 1.0, "crossing_at_1"), at(k_rings, 1e-6, "rings_at_1e_6"),
                                         at(k_rings, 0.1, "rings_at_0_1"), at(k_rings, 1.0, "rings_at_1")),
                         project_name);

}  // namespace
