// Containment of imported contours and circles: the ray test over arcs, the vertex-only rule,
// the circle cases and the sorting.
#include <gtest/gtest.h>

#include <cmath>

#include "core/outline_containment.h"
#include "core/tolerances.h"
#include "dxf/contour_containment.h"
#include "dxf/dxf_import.h"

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

}  // namespace
