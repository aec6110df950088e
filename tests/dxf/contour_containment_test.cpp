// Containment of imported contours and circles: the ray test over arcs, the edges between
// vertices, the circle cases and the sorting; the pairs that cross one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "core/contour_set.h"
#include "core/edge_geometry.h"
#include "core/outline_containment.h"
#include "core/tolerances.h"
#include "dxf/contour_containment.h"
#include "dxf/dxf_import.h"
#include "tests/dxf/dxf_test_support.h"

namespace {

t_dxf_vertex at(double x, double y) {
    t_dxf_vertex v;
    v.x = x;
    v.y = y;
    return v;
}

t_dxf_polyline square(double x0, double y0, double size, const std::string& layer = "0") {
    t_dxf_polyline p;
    p.layer = layer;
    p.vertices = {at(x0, y0), at(x0 + size, y0), at(x0 + size, y0 + size), at(x0, y0 + size)};
    return p;
}

t_shape shape_of(const t_dxf_polyline& contour) {
    t_shape shape;
    shape.polygon.emplace(polygon_from_contour(contour));
    return shape;
}

t_dxf_circle dxf_circle(double cx, double cy, double r, const std::string& layer = "0") {
    t_dxf_circle c;
    c.centre_x = cx;
    c.centre_y = cy;
    c.radius = r;
    c.layer = layer;
    return c;
}

// The square with its right side replaced by a counter-clockwise half circle bulging right.
t_dxf_polyline square_with_bulge() {
    t_dxf_polyline p = square(0, 0, 10);
    p.vertices[1].bulge = 1;
    bulge_to_arc(p.vertices[1], {10, 10});
    return p;
}

struct t_point_case {
    const char* name;
    bool bulged;
    double x, y;
    bool inside;
};

class PointInContour : public ::testing::TestWithParam<t_point_case> {};

TEST_P(PointInContour, RayTest) {
    const t_point_case& c = GetParam();
    const t_outline_edges edges = outline_edges_of(shape_of(c.bulged ? square_with_bulge() : square(0, 0, 10)));
    EXPECT_EQ(point_in_outline(edges, {c.x, c.y}), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Containment, PointInContour,
    ::testing::Values(t_point_case{"square_middle", false, 5, 5, true},
                      t_point_case{"square_right_of", false, 15, 5, false},
                      t_point_case{"level_with_a_vertex", false, -1, 0, false},
                      t_point_case{"in_the_half_circle", true, 13, 5, true},
                      t_point_case{"beyond_the_half_circle", true, 16, 5, false},
                      t_point_case{"above_the_half_circle", true, 13, 9.5, false},
                      t_point_case{"middle_with_arc", true, 5, 5, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Containment, BulgeGivesTheHalfCircleEdge) {
    const t_dxf_polyline p = square_with_bulge();
    const t_dxf_vertex& v = p.vertices[1];
    EXPECT_EQ(v.is_arc, 1);
    EXPECT_NEAR(v.centre_x, 10, 1e-12);
    EXPECT_NEAR(v.centre_y, 5, 1e-12);
    EXPECT_NEAR(v.radius, 5, 1e-12);
    EXPECT_NEAR(v.sweep_angle, 180, 1e-12);
    EXPECT_EQ(v.direction, 0);
}

TEST(Containment, SortingTakesDirectHolesAndLeavesNestedShapesForLater) {
    std::vector<t_sorted_part> parts;
    // Outer square, inner square, a circle in the inner square, a square elsewhere; a square
    // of another layer inside the outer one.
    int32_t copies = -1;
    ASSERT_TRUE(sort_into_parts({square(0, 0, 100), square(10, 10, 50), square(200, 0, 5), square(70, 70, 5, "B")},
                                {dxf_circle(35, 35, 5)}, false, parts, copies));
    EXPECT_EQ(copies, 0);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].index, 0u);
    EXPECT_EQ(parts[0].hole_contours, (std::vector<size_t>{1}));
    EXPECT_EQ(parts[1].index, 2u);
    EXPECT_EQ(parts[2].index, 3u);  // its own layer: not a hole
    EXPECT_TRUE(parts[3].is_circle);  // once the inner square has left the lists

    ASSERT_TRUE(sort_into_parts({square(0, 0, 100), square(70, 70, 5, "B")}, {dxf_circle(35, 35, 5, "C")}, true, parts,
                                copies));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].hole_contours, (std::vector<size_t>{1}));
    EXPECT_EQ(parts[0].hole_circles, (std::vector<size_t>{0}));
}

TEST(Containment, ShapesOnEachOthersVerticesStillEnd) {
    // The square and the same square with a bulged side share their vertices, which lie on
    // both outlines: whichever way the ray test falls, each shape comes out once.
    std::vector<t_sorted_part> parts;
    int32_t copies = -1;
    ASSERT_TRUE(sort_into_parts({square(0, 0, 10), square_with_bulge()}, {}, false, parts, copies));
    EXPECT_EQ(copies, 0) << "not the same contour";
    size_t shapes = 0;
    for (const t_sorted_part& part : parts) shapes += 1 + part.hole_contours.size() + part.hole_circles.size();
    EXPECT_EQ(shapes, 2u);
}

TEST(Containment, BiggerCircleIsNeverAHoleOfASmallerOne) {
    std::vector<t_sorted_part> parts;
    // Small circle on layer A inside a big one on layer B, the small one first: with all
    // layers the big one is the part and the small one its hole, never the other way round.
    int32_t copies = -1;
    ASSERT_TRUE(sort_into_parts({}, {dxf_circle(0, 0, 1, "A"), dxf_circle(0, 0, 10, "B")}, true, parts, copies));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].index, 1u);
    EXPECT_EQ(parts[0].hole_circles, (std::vector<size_t>{0}));
    // One layer at a time, each is a part of its own layer.
    ASSERT_TRUE(sort_into_parts({}, {dxf_circle(0, 0, 1, "A"), dxf_circle(0, 0, 10, "B")}, false, parts, copies));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0].hole_circles.empty());
    EXPECT_TRUE(parts[1].hole_circles.empty());
}


// ---- contours that cross another between their vertices ----

// What the import and the shape editor's OK make of one drawing: the holes of each part, and
// the pairs of contours the import names as crossing.
struct t_both_roads {
    std::vector<int> imported;   // holes of each imported part, in import order
    std::vector<int> confirmed;  // holes of each part shape OK hands out
    size_t meetings = 0;
};

t_both_roads both_roads(const std::string& text) {
    t_both_roads out;
    t_contour_set set;
    t_dxf_importer importer;
    importer.linking_distance = 0.001;
    importer.on_done = [&](t_dxf_importer& done) {
        for (const t_imported_layer& layer : done.layers)
            for (const t_imported_part& part : layer.parts) out.imported.push_back(part.hole_count());
        out.meetings = done.contours_meeting.size();
        add_dxf_contours(done.layers, set);
    };
    import_dxf_shapes_from_memory(importer, text);
    set.update_bounding_box();
    build_containment_matrix(set);
    set.reset_used_flags();
    t_part_shape part;
    while (build_part_from_contours(set, part)) {
        out.confirmed.push_back(part.holes ? static_cast<int>(part.holes->size()) : 0);
        part = t_part_shape{};
    }
    return out;
}

// The plate with a V-notch in its top edge and a slot whose corners lie in the plate while its
// top edge runs across the notch: the slot is no hole of the plate (it would lie partly outside
// the part), both are parts, and the import names the pair; OK makes the same parts.
TEST(Containment, ASlotAcrossTheNotchIsAPartOfItsOwnAndNamed) {
    std::ifstream file(std::string(VELMORA_TEST_DATA_DIR) + "/dxf/slot_across_notch.dxf", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(text.empty());
    const t_both_roads roads = both_roads(text);
    EXPECT_EQ(roads.imported, (std::vector<int>{0, 0}));
    EXPECT_EQ(roads.confirmed, roads.imported);
    EXPECT_EQ(roads.meetings, 1u);
}

struct t_c_plate_case {
    const char* name;
    std::vector<dxf_test::t_pv> inner;  // a closed LWPOLYLINE in the plate's box
    bool crosses;
};

void PrintTo(const t_c_plate_case& c, std::ostream* out) { *out << c.name; }

class CPlateWithAStrip : public ::testing::TestWithParam<t_c_plate_case> {};

// A C-shaped plate (its notch opens right between y = 20 and 40, a V-notch in its top edge
// from x = 20 to 30 down to y = 50) and one contour whose vertices all lie in the plate. Where
// an edge of it goes out, the two are two parts and the pair is named, by the import and by OK
// alike; where none does, it is the plate's hole and nothing is said.
TEST_P(CPlateWithAStrip, CrossingMakesTwoNamedPartsInBothRoads) {
    using namespace dxf_test;
    const t_c_plate_case& c = GetParam();
    const std::string plate = lwpolyline(
        {{0, 0}, {100, 0}, {100, 20}, {40, 20}, {40, 40}, {100, 40}, {100, 60}, {30, 60}, {25, 50}, {20, 60}, {0, 60}},
        1);
    const t_both_roads roads = both_roads(drawing(plate + lwpolyline(c.inner, 1)));
    EXPECT_EQ(roads.imported, c.crosses ? (std::vector<int>{0, 0}) : (std::vector<int>{1}));
    EXPECT_EQ(roads.confirmed, roads.imported);
    EXPECT_EQ(roads.meetings, c.crosses ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CPlateWithAStrip,
    ::testing::Values(
        t_c_plate_case{"straight_edges_across_the_notch", {{50, 10}, {60, 10}, {60, 50}, {50, 50}}, true},
        // Bulge 0.8 from (10, 5) to (30, 5): the arc dips 8 below its chord, out of the bottom.
        t_c_plate_case{"arc_bulging_out_between_inside_vertices", {{10, 5, 0.8}, {30, 5}, {30, 15}, {10, 15}}, true},
        t_c_plate_case{"arc_bulging_inside", {{10, 5, -0.8}, {30, 5}, {30, 15}, {10, 15}}, false},
        t_c_plate_case{"slot_2_4e_10_inside_the_top_line_across_the_v",
                       {{10, 55}, {35, 55}, {35, 60 - 2.4e-10}, {10, 60 - 2.4e-10}}, true},
        t_c_plate_case{"slot_on_the_top_line_across_the_v", {{10, 55}, {35, 55}, {35, 60}, {10, 60}}, true},
        t_c_plate_case{"slot_2_4e_10_under_the_notchs_edge",
                       {{30, 10}, {70, 10}, {70, 20 - 2.4e-10}, {30, 20 - 2.4e-10}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The pairs the import names are those of every pair of shapes, neither a copy nor inside the
// other, whose edges come within the tolerance: found through the nesting and the boxes'
// sides, they must be what a look at every pair finds. Nested squares, strips across them,
// circles, and squares beside each other the tolerance apart or a rounding more, far from the
// origin too.
TEST(Containment, TheNamedPairsAreThoseALookAtEveryPairFinds) {
    const double t = k_containment_tolerance;
    for (const double origin : {0.0, 1e5}) {
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> cell(0, 40);
        std::vector<t_dxf_polyline> contours;
        std::vector<t_dxf_circle> circles;
        std::vector<std::array<double, 4>> drawn;  // kind, x, y, size: none drawn twice
        for (int k = 0; k < 60; ++k) {
            const double x = origin + cell(rng) * 2.5, y = origin + cell(rng) * 2.5, size = 2.5 * (1 + cell(rng) / 4);
            const std::array<double, 4> key{static_cast<double>(k % 5 == 4), x, y, size};
            if (std::find(drawn.begin(), drawn.end(), key) != drawn.end()) continue;
            drawn.push_back(key);
            if (k % 5 == 4) circles.push_back(dxf_circle(x, y, size / 2));
            else contours.push_back(square(x, y, size));
        }
        for (int k = 0; k < 6; ++k) contours.push_back(square(origin + 200 - k, origin + 200 - k, 10 + 2 * k));  // nested
        contours.push_back(square(origin + 196, origin + 205, 30));  // across them
        // Beside a square, the tolerance apart (as the distance is measured) and a rounding more.
        const double at = origin + 300 + 10;
        double gap = at + t;
        while (gap - at > t) gap = std::nextafter(gap, 0.0);
        contours.push_back(square(origin + 300, origin, 10));
        contours.push_back(square(gap, origin, 10));
        contours.push_back(square(origin + 300, origin + 50, 10));
        contours.push_back(square(std::nextafter(gap, HUGE_VAL), origin + 50, 10));

        std::vector<t_sorted_part> parts;
        std::vector<t_meeting_shapes> meetings;
        int32_t copies = -1;
        ASSERT_TRUE(sort_into_parts(contours, circles, false, parts, copies, meetings));
        ASSERT_EQ(copies, 0);
        std::vector<t_shape> shapes;
        for (const t_dxf_polyline& c : contours) shapes.push_back(shape_of(c));
        for (const t_dxf_circle& c : circles) {
            t_shape s;
            s.circle.emplace();
            s.circle->centre_x = c.centre_x;
            s.circle->centre_y = c.centre_y;
            s.circle->radius = c.radius;
            shapes.push_back(s);
        }
        std::vector<t_outline_edges> edges(shapes.size());
        for (size_t s = 0; s < shapes.size(); ++s) outline_edges_of(shapes[s], edges[s]);
        size_t expected = 0;
        for (size_t a = 0; a < shapes.size(); ++a)
            for (size_t b = a + 1; b < shapes.size(); ++b) {
                if (shape_inside(shapes[a], shapes[b], t) || shape_inside(shapes[b], shapes[a], t)) continue;
                double nearest = HUGE_VAL;
                for (const t_edge_geometry& e : edges[a].edges)
                    for (const t_edge_geometry& f : edges[b].edges) nearest = std::min(nearest, distance_between_edges(e, f));
                expected += nearest <= t ? 1 : 0;
            }
        EXPECT_EQ(meetings.size(), expected) << "origin " << origin;
        EXPECT_GT(expected, 10u);
    }
}

}  // namespace
