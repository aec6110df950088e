// Containment of imported contours and circles: the split ray test, the vertex-only rule and
// the circle cases.
#include <gtest/gtest.h>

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
    t_split_contour split;
    split_contour_arcs(c.bulged ? square_with_bulge() : square(0, 0, 10), split);
    EXPECT_EQ(point_in_split_contour(c.x, c.y, split), c.inside);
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

struct t_circle_case {
    const char* name;
    double radius;
    bool inside;
};

class CircleInSquare : public ::testing::TestWithParam<t_circle_case> {};

TEST_P(CircleInSquare, OnlyTheSquaresVerticesCount) {
    const t_dxf_polyline sq = square(0, 0, 10);
    t_split_contour split;
    split_contour_arcs(sq, split);
    EXPECT_EQ(circle_inside_contour(dxf_circle(5, 5, GetParam().radius), sq, split), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Containment, CircleInSquare,
                         ::testing::Values(t_circle_case{"radius_5", 5, true}, t_circle_case{"radius_6", 6, true},
                                           t_circle_case{"radius_8", 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Containment, CirclesAndContoursInCircles) {
    EXPECT_FALSE(circle_inside_circle(dxf_circle(0, 0, 5), dxf_circle(0, 0, 5)));
    EXPECT_TRUE(circle_inside_circle(dxf_circle(1, 0, 3), dxf_circle(0, 0, 5)));
    EXPECT_FALSE(circle_inside_circle(dxf_circle(2, 0, 3), dxf_circle(0, 0, 5)));  // touching
    EXPECT_TRUE(contour_inside_circle(square(-1, -1, 2), dxf_circle(0, 0, std::sqrt(2.0))));
    EXPECT_FALSE(contour_inside_circle(square(-1, -1, 2), dxf_circle(0, 0, 1.4)));
}

TEST(Containment, SortingTakesDirectHolesAndLeavesNestedShapesForLater) {
    std::vector<t_sorted_part> parts;
    // Outer square, inner square, a circle in the inner square, a square elsewhere; a square
    // of another layer inside the outer one.
    ASSERT_TRUE(sort_into_parts({square(0, 0, 100), square(10, 10, 50), square(200, 0, 5), square(70, 70, 5, "B")},
                                {dxf_circle(35, 35, 5)}, false, parts));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].index, 0u);
    EXPECT_EQ(parts[0].hole_contours, (std::vector<size_t>{1}));
    EXPECT_EQ(parts[1].index, 2u);
    EXPECT_EQ(parts[2].index, 3u);  // its own layer: not a hole
    EXPECT_TRUE(parts[3].is_circle);  // once the inner square has left the lists

    ASSERT_TRUE(sort_into_parts({square(0, 0, 100), square(70, 70, 5, "B")}, {dxf_circle(35, 35, 5, "C")}, true, parts));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].hole_contours, (std::vector<size_t>{1}));
    EXPECT_EQ(parts[0].hole_circles, (std::vector<size_t>{0}));
}

TEST(Containment, ShapesInsideEachOtherStillEnd) {
    // The diamond's vertices lie exactly at the circle's radius plus the tolerance: each
    // counts as inside the other, so no pass finds an outer shape by itself.
    t_dxf_polyline diamond;
    diamond.layer = "0";
    diamond.vertices = {at(10, 0), at(0, 10), at(-10, 0), at(0, -10)};
    const t_dxf_circle k = dxf_circle(0, 0, 10 - 1e-6);
    t_split_contour split;
    split_contour_arcs(diamond, split);
    ASSERT_TRUE(contour_inside_circle(diamond, k));
    ASSERT_TRUE(circle_inside_contour(k, diamond, split));
    std::vector<t_sorted_part> parts;
    ASSERT_TRUE(sort_into_parts({diamond}, {k}, false, parts));
    ASSERT_EQ(parts.size(), 1u);  // the first waiting shape is taken, the other is its hole
    EXPECT_FALSE(parts[0].is_circle);
    EXPECT_EQ(parts[0].hole_circles, (std::vector<size_t>{0}));
}

TEST(Containment, BiggerCircleIsNeverAHoleOfASmallerOne) {
    std::vector<t_sorted_part> parts;
    // Small circle on layer A inside a big one on layer B, the small one first: with all
    // layers the big one is the part and the small one its hole, never the other way round.
    ASSERT_TRUE(sort_into_parts({}, {dxf_circle(0, 0, 1, "A"), dxf_circle(0, 0, 10, "B")}, true, parts));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].index, 1u);
    EXPECT_EQ(parts[0].hole_circles, (std::vector<size_t>{0}));
    // One layer at a time, each is a part of its own layer.
    ASSERT_TRUE(sort_into_parts({}, {dxf_circle(0, 0, 1, "A"), dxf_circle(0, 0, 10, "B")}, false, parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0].hole_circles.empty());
    EXPECT_TRUE(parts[1].hole_circles.empty());
}

}  // namespace
