// Linking loose segments into closed contours: orders and directions, gaps against the
// linking distance, layers, ties, and the spatial index against the plain scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "dxf/contour_linking.h"
#include "dxf/dxf_import.h"
#include "dxf_test_support.h"

namespace {

t_dxf_line make_line(double x1, double y1, double x2, double y2, const std::string& layer = "0") {
    return {x1, y1, x2, y2, layer};
}

// The ends are computed from the angles in degrees, so linking can match them against line ends.
// Being rounded cosines and sines, they may miss a whole coordinate by a tiny amount, which is why
// tests that join arcs to lines allow a small distance such as 1e-6 instead of 0.
t_dxf_arc make_arc(double cx, double cy, double r, double a1, double a2, const std::string& layer = "0") {
    t_dxf_arc a;
    a.centre = {cx, cy};
    a.radius = r;
    a.start_angle = a1;
    a.end_angle = a2;
    // The sweep is counter-clockwise and lies above 0 for angles within one turn: 0 to 180 gives
    // 180, 350 to 10 gives 10 + 360 - 350 = 20. Equal angles fall into the second case, so 30 to
    // 30 is a full circle of 360, not an empty arc.
    a.sweep_angle = a2 > a1 ? a2 - a1 : a2 + 360 - a1;
    const double k = 3.141592653589793 / 180;
    a.start = {cx + r * std::cos(a1 * k), cy + r * std::sin(a1 * k)};
    a.end = {cx + r * std::cos(a2 * k), cy + r * std::sin(a2 * k)};
    a.layer = layer;
    return a;
}

struct t_linked {
    t_link_result result;
    std::vector<t_dxf_polyline> contours;
};

// The lists are taken by value because link_contours is expected to empty the ones it is given.
// Callers can therefore pass the same lists again with another distance, policy or index setting
// and compare the results.
t_linked link(std::vector<t_dxf_line> lines, std::vector<t_dxf_arc> arcs, std::vector<t_dxf_polyline> polylines,
              double distance, int policy = 0, bool all_layers = false, bool use_index = true) {
    t_linked out;
    t_link_options options;
    options.linking_distance = distance;
    options.open_contour_policy = policy;
    options.all_layers = all_layers;
    options.use_index = use_index;
    out.result = link_contours(lines, arcs, polylines, out.contours, options);
    EXPECT_TRUE(lines.empty() && arcs.empty() && polylines.empty());
    return out;
}

TEST(Linking, SquareInEveryOrderAndDirection) {
    const std::array<t_dxf_line, 4> sides = {make_line(0, 0, 10, 0), make_line(10, 0, 10, 10),
                                              make_line(10, 10, 0, 10), make_line(0, 10, 0, 0)};
    // std::next_permutation visits all 24 orders only when it starts from the sorted one. With the
    // 16 flip patterns that makes 384 runs, each of which must give the same single contour.
    std::array<int, 4> order = {0, 1, 2, 3};
    do {
        for (int flips = 0; flips < 16; ++flips) {
            std::vector<t_dxf_line> lines;
            for (int k = 0; k < 4; ++k) {
                t_dxf_line l = sides[order[k]];
                // Bit k reverses the line at place k of the current order, not side k. Flips 5
                // (binary 0101), for example, reverses the first and third lines listed. Both
                // coordinates have to be swapped, or the line would move instead of turning round.
                if (flips & (1 << k)) std::swap(l.x1, l.x2), std::swap(l.y1, l.y2);
                lines.push_back(l);
            }
            const t_linked out = link(lines, {}, {}, 0.001);
            ASSERT_EQ(out.contours.size(), 1u) << "flips " << flips;
            // Four lines give four vertices: a corner where two lines meet counts once, and the
            // closing point is not repeated.
            EXPECT_EQ(out.contours[0].count(), 4);
            EXPECT_EQ(out.result.result, 0);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// The gaps are not all equal. At (10, 0) and (10, 10) both lines stop short, so their ends lie gap
// * sqrt(2) apart; at the other two corners only one does, and they lie gap apart. For 0.05 that
// is about 0.0707 and 0.05, so a distance of 0.1 bridges every corner and 0.01 none.
std::vector<t_dxf_line> square_with_gaps(double gap) {
    return {make_line(0, 0, 10 - gap, 0), make_line(10, gap, 10, 10 - gap), make_line(10 - gap, 10, gap, 10),
            make_line(0, 10, 0, gap)};
}

TEST(Linking, GapsWithinTheDistanceCloseOthersStayOpen) {
    EXPECT_EQ(link(square_with_gaps(0.05), {}, {}, 0.1).contours.size(), 1u);
    for (int policy : {0, 1}) {
        const t_linked out = link(square_with_gaps(0.05), {}, {}, 0.01, policy);
        EXPECT_TRUE(out.contours.empty());
        EXPECT_EQ(out.result.result, 0);
        EXPECT_EQ(out.result.open_contours, 4);
    }
    // Policy 2 turns leftover open contours into result 3, where policies 0 and 1 give 0. Nothing
    // links here, so the gap reported is the length of a single line, 9.95.
    const t_linked reported = link(square_with_gaps(0.05), {}, {}, 0.01, 2);
    EXPECT_EQ(reported.result.result, 3);
    EXPECT_NEAR(reported.result.open_gap, 10 - 0.05, 1e-12);  // the last line's own ends
}

TEST(Linking, EndsExactlyTheDistanceApartLinkAndClose) {
    // Gaps of exactly 0.5 at every corner (all values exact in binary).
    const std::vector<t_dxf_line> lines = {make_line(0, 0, 9.5, 0), make_line(10, 0, 10, 9.5),
                                           make_line(10, 10, 0.5, 10), make_line(0, 10, 0, 0.5)};
    // The limit is inclusive: a gap equal to the distance still links, both between segments and
    // when the contour closes. The next check, a hair below 0.5, shows that no hidden tolerance is
    // added.
    EXPECT_EQ(link(lines, {}, {}, 0.5).contours.size(), 1u);
    EXPECT_TRUE(link(lines, {}, {}, 0.4999999).contours.empty());
}

TEST(Linking, ArcsKeepTheirDataForwardAndReversed) {
    // A half circle over the top from (10, 0) to (0, 0) closed by a line: two vertices.
    const t_linked d = link({make_line(0, 0, 10, 0)}, {make_arc(5, 0, 5, 0, 180)}, {}, 1e-6);
    ASSERT_EQ(d.contours.size(), 1u);
    ASSERT_EQ(d.contours[0].count(), 2);
    // A vertex carries the data of the edge that leaves it. Vertex 1 is (10, 0), where the line
    // ends and the arc starts, so the arc is found there and not at vertex 0.
    EXPECT_EQ(d.contours[0].vertices[1].is_arc, 1);  // L took the arc forward
    EXPECT_EQ(d.contours[0].vertices[1].direction, 0);

    // The arc's start meets the contour's first vertex: it goes in front, reversed.
    const t_linked r = link({make_line(10, 0, 10, -5), make_line(10, -5, 0, -5), make_line(0, -5, 0, 0)},
                            {make_arc(5, 0, 5, 0, 180)}, {}, 1e-6);
    ASSERT_EQ(r.contours.size(), 1u);
    ASSERT_EQ(r.contours[0].count(), 4);
    const t_dxf_vertex& first = r.contours[0].vertices[0];
    EXPECT_EQ(first.is_arc, 1);
    // Reversed, the arc runs clockwise from (0, 0) over the top to (10, 0): direction becomes 1
    // and the start and end angles change places, while the sweep stays a positive 180.
    EXPECT_EQ(first.direction, 1);
    EXPECT_EQ(first.start_angle, 180);
    EXPECT_EQ(first.end_angle, 0);
    EXPECT_EQ(first.sweep_angle, 180);
    EXPECT_NEAR(first.x, 0, 1e-12);
}

TEST(Linking, NegativeOrNanDistanceLinksNothing) {
    for (double distance : {-1.0, std::nan("")}) {
        // With no gaps the ends coincide, so any distance from 0 up would close the square. A
        // negative distance is below even a zero gap, and every ordered comparison with NaN is
        // false; both must leave the four lines open and still count as a complete run.
        const t_linked out = link(square_with_gaps(0), {}, {}, distance);
        EXPECT_TRUE(out.contours.empty());
        EXPECT_EQ(out.result.open_contours, 4);
        EXPECT_TRUE(out.result.complete);
    }
}

TEST(Linking, LoneFullCircleArcIsDropped) {
    // Equal angles make a sweep of 360, so the arc's start and end coincide. It is expected under
    // short_contours, not among the contours.
    const t_linked out = link({}, {make_arc(0, 0, 5, 30, 30)}, {}, 0.001);
    EXPECT_TRUE(out.contours.empty());
    EXPECT_EQ(out.result.short_contours, 1);
}

TEST(Linking, LayersStayApartUnlessAllLayers) {
    std::vector<t_dxf_line> lines = {make_line(0, 0, 10, 0, "A"), make_line(10, 0, 10, 10, "B"),
                                     make_line(10, 10, 0, 10, "A"), make_line(0, 10, 0, 0, "B")};
    // The layers alternate, so each corner joins an A line to a B line and nothing can link within
    // one layer. With all layers allowed, the contour takes the layer of the first line, A.
    EXPECT_TRUE(link(lines, {}, {}, 0.001).contours.empty());
    const t_linked mixed = link(lines, {}, {}, 0.001, 0, true);
    ASSERT_EQ(mixed.contours.size(), 1u);
    EXPECT_EQ(mixed.contours[0].layer, "A");
}

TEST(Linking, EarliestSegmentWinsATie) {
    // Two lines and an arc end at (10, 0); the first line listed after the starting one wins.
    const t_linked out = link({make_line(0, 0, 10, 0), make_line(10, 0, 10, 10), make_line(10, 0, 20, 0),
                               make_line(10, 10, 0, 0)},
                              {}, {}, 0.001);
    ASSERT_EQ(out.contours.size(), 1u);
    EXPECT_EQ(out.contours[0].count(), 3);
    // (0,0)-(10,0), then the line from (10, 0) up, then the diagonal back in front.
    EXPECT_EQ(out.contours[0].vertices[0].y, 10);
    // The vertices are (10, 10), (0, 0), (10, 0): the diagonal ends at the starting line's first
    // point, so it is put in front without being reversed.
    EXPECT_EQ(out.contours[0].vertices[1].x, 0);
    EXPECT_EQ(out.contours[0].vertices[2].x, 10);
    EXPECT_EQ(out.contours[0].vertices[2].y, 0);
    EXPECT_EQ(out.result.open_contours, 1);  // the line left over
}

// A polyline of the given vertices with their arc data filled from the bulges, as the import
// does before linking.
t_dxf_polyline bulged(const std::vector<dxf_test::t_pv>& points, int flags) {
    t_dxf_polyline p;
    p.layer = "0";
    p.flags = flags;
    for (const auto& q : points) {
        t_dxf_vertex v;
        v.x = q.x, v.y = q.y, v.bulge = q.bulge;
        p.vertices.push_back(v);
    }
    for (size_t k = 0; k < p.vertices.size(); ++k) {
        // The modulo makes the last vertex's edge run back to the first, as a closed polyline
        // needs. For an open one, leave the last bulge at 0, or it would get an arc towards the
        // first vertex.
        const t_dxf_vertex& next = p.vertices[(k + 1) % p.vertices.size()];
        if (p.vertices[k].bulge != 0) bulge_to_arc(p.vertices[k], {next.x, next.y});
    }
    return p;
}

TEST(Linking, ClosedPolylinesAreTakenWholeAndOpenOnesKeepTheirArcsWhenAttached) {
    // A half disc above the chord (0, 20)-(10, 20), as a forward piece and as a backward one,
    // joined to two lines below it: either way the outline runs counter-clockwise over it.
    for (const t_dxf_polyline& open : {bulged({{10, 20, 1}, {0, 20}}, 0), bulged({{0, 20, -1}, {10, 20}}, 0)}) {
        const t_dxf_polyline closed = bulged({{0, 0, 1}, {10, 0, 1}}, 1);
        const t_linked out =
            link({make_line(0, 20, 5, 10), make_line(5, 10, 10, 20)}, {}, {closed, open}, 0.001);
        ASSERT_EQ(out.contours.size(), 2u);
        EXPECT_EQ(out.contours[0].count(), 2);
        EXPECT_EQ(out.contours[0].vertices[0].is_arc, 1);
        const t_dxf_polyline& joined = out.contours[1];
        // The open polyline adds one edge, not two extra vertices: two lines and one arc make
        // three. The clockwise piece must come out reversed, so both pieces are held to the same
        // angles and direction.
        ASSERT_EQ(joined.count(), 3);
        int arcs = 0;
        for (const t_dxf_vertex& v : joined.vertices) {
            if (!v.is_arc) continue;
            ++arcs;
            EXPECT_EQ(v.x, 10);
            EXPECT_EQ(v.y, 20);
            EXPECT_NEAR(v.centre_x, 5, 1e-12);
            EXPECT_NEAR(v.centre_y, 20, 1e-12);
            EXPECT_NEAR(v.radius, 5, 1e-12);
            EXPECT_NEAR(v.start_angle, 0, 1e-9);
            EXPECT_NEAR(v.end_angle, 180, 1e-9);
            EXPECT_NEAR(v.sweep_angle, 180, 1e-9);
            EXPECT_EQ(v.direction, 0);
        }
        // The arc is searched for instead of expected at a fixed place; this count keeps the test
        // from passing when no vertex was an arc and nothing was checked.
        EXPECT_EQ(arcs, 1);
    }
}

// The index must choose exactly as the scan over every segment does.
TEST(Linking, IndexGivesTheSameContoursAsTheScan) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> coord(0, 50);
        std::uniform_int_distribution<int> pick(0, 9);
        std::vector<t_dxf_line> lines;
        std::vector<t_dxf_arc> arcs;
        std::vector<t_dxf_polyline> polylines;
        // Shared end points make ties; jitter makes near misses.
        std::vector<t_point> points;
        for (int i = 0; i < 40; ++i) points.push_back({std::round(coord(rng)), std::round(coord(rng))});
        auto point = [&] {
            t_point p = points[std::uniform_int_distribution<size_t>(0, points.size() - 1)(rng)];
            // About three points in ten move right by up to 50 * 0.002 = 0.1. Of the distances
            // tried below, 0 links only equal points, 0.05 splits the moved ones, 0.5 takes them
            // all in, and 3.0 also reaches neighbouring whole-number points.
            if (pick(rng) < 3) p.x += coord(rng) * 0.002;
            return p;
        };
        for (int i = 0; i < 150; ++i) {
            const t_point p = point(), q = point();
            const int kind = pick(rng);
            const std::string layer = pick(rng) < 2 ? "B" : "A";
            if (kind < 6) {
                lines.push_back(make_line(p.x, p.y, q.x, q.y, layer));
            } else if (kind < 8) {
                t_dxf_arc a = make_arc(p.x, p.y, 1 + pick(rng), 10.0 * pick(rng), 20.0 * pick(rng), layer);
                // The ends are replaced by shared points so that arcs compete with lines for the
                // same places. They no longer fit the centre and angles, which does not matter
                // here: both runs get the same data.
                a.start = point();
                a.end = point();
                arcs.push_back(a);
            } else {
                t_dxf_polyline poly;
                poly.layer = layer;
                // The limit is drawn anew on each pass. It is at least 2 and at most 4, so a
                // polyline gets two to four vertices, with four less likely than if the limit were
                // drawn once.
                for (int k = 0; k < 2 + pick(rng) % 3; ++k) {
                    const t_point r = point();
                    t_dxf_vertex v;
                    v.x = r.x, v.y = r.y;
                    poly.vertices.push_back(v);
                }
                polylines.push_back(poly);
            }
        }
        for (double distance : {0.0, 0.05, 0.5, 3.0}) {
            for (bool all : {false, true}) {
                const t_linked scan = link(lines, arcs, polylines, distance, 2, all, false);
                const t_linked indexed = link(lines, arcs, polylines, distance, 2, all, true);
                ASSERT_EQ(scan.contours.size(), indexed.contours.size()) << "seed " << seed;
                for (size_t c = 0; c < scan.contours.size(); ++c) {
                    // The counts are asserted before the vertices are read, since a mismatch would
                    // otherwise index past the end of the shorter contour.
                    ASSERT_EQ(scan.contours[c].count(), indexed.contours[c].count()) << "seed " << seed;
                    for (int v = 0; v < scan.contours[c].count(); ++v) {
                        // Exact equality is intended: choosing the same segments in the same order
                        // must give identical coordinates, so a tolerance would only hide a
                        // different choice between near points.
                        ASSERT_EQ(scan.contours[c].vertices[v].x, indexed.contours[c].vertices[v].x);
                        ASSERT_EQ(scan.contours[c].vertices[v].y, indexed.contours[c].vertices[v].y);
                        ASSERT_EQ(scan.contours[c].vertices[v].is_arc, indexed.contours[c].vertices[v].is_arc);
                    }
                }
                EXPECT_EQ(scan.result.open_contours, indexed.result.open_contours);
                EXPECT_EQ(scan.result.open_gap, indexed.result.open_gap);
            }
        }
    }
}

}  // namespace
