// The one bound for a shape and its row: a shape's box, which its row takes as its Length and
// Width, is within the largest coordinate exactly when a row's size of that value would be.
// Each shape at the bound and one rounding of a double either side of it; the expected answer
// is worked out by hand from the shape's far sides, not from the box the code computes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/geometry.h"
#include "core/shape_bounds.h"
#include "core/value_bounds.h"

namespace {

constexpr double k_infinity = std::numeric_limits<double>::infinity();
const double k_bound = k_max_coordinate;
const double k_half = k_max_coordinate / 2;
// One rounding of a double above and below the bound and half of it.
const double k_above = std::nextafter(k_bound, k_infinity);
const double k_below = std::nextafter(k_bound, 0.0);
const double k_half_above = std::nextafter(k_half, k_infinity);
const double k_half_below = std::nextafter(k_half, 0.0);
// A side moved by one rounding of the bound (0.125): the box from -k_half to there is a rounding
// of the bound wider or narrower (a rounding of k_half, 0.0625, is lost in the box's width).
const double k_bound_step = k_above - k_bound;

t_shape circle(double x, double y, double radius)
{
    t_shape shape;
    shape.circle.emplace();
    shape.circle->centre_x = x;
    shape.circle->centre_y = y;
    shape.circle->radius = radius;
    return shape;
}

t_shape laid_out(const std::function<void(t_polygon&)>& lay_out)
{
    t_shape shape;
    shape.polygon.emplace();
    lay_out(*shape.polygon);
    shape.polygon->update_edges();
    return shape;
}

t_shape rectangle(double x, double y, double length, double width)
{
    return laid_out([=](t_polygon& p) { p.set_rectangle(length, width, x, y); });
}

t_shape l_shape(double x, double y, double length, double width)
{
    return laid_out([=](t_polygon& p) { p.set_l_shape(x, y, length, width, 40, 80); });
}

t_shape j_shape(double x, double y, double length, double width)
{
    return laid_out([=](t_polygon& p) { p.set_j_shape(x, y, length, width, 40, 80); });
}

// A quadrilateral from `left` to `right`, 10 high.
t_shape polygon(double left, double right)
{
    return laid_out([=](t_polygon& p) {
        p.vertices = {{left, 0, 0}, {right, 0, 0}, {right, 10, 0}, {left, 10, 0}};
        p.edges.assign(4, t_arc{});
    });
}

t_shape regular(int32_t count, double radius)
{
    return laid_out([=](t_polygon& p) { p.construct_regular(count, radius, 0.0); });
}

struct t_extent_case {
    const char* name;
    std::function<t_shape()> shape;
    bool within;
};

void PrintTo(const t_extent_case& c, std::ostream* out) { *out << c.name; }

class shape_extent : public testing::TestWithParam<t_extent_case> {};

TEST_P(shape_extent, is_within_the_bound_a_rows_size_keeps)
{
    const t_extent_case& c = GetParam();
    const t_shape shape = c.shape();
    EXPECT_EQ(shape_extent_within_bounds(shape), c.within);
    // The box is what the row shows as Length and Width: the grids' own bound says the same.
    const t_box_size box = shape_box_size(shape);
    EXPECT_EQ(extent_within_bounds(box.width) && extent_within_bounds(box.height), c.within)
        << box.width << " x " << box.height;
    // Every shape of the table keeps its coordinates within the bound: the coordinate check
    // alone let the ones beyond through.
    EXPECT_TRUE(shape_within_bounds(shape));
}

INSTANTIATE_TEST_SUITE_P(
    table, shape_extent,
    testing::Values(
        // A circle about the origin: its box is twice its radius.
        t_extent_case{"circle_of_half_the_bound", [] { return circle(0, 0, k_half); }, true},
        t_extent_case{"circle_a_rounding_larger", [] { return circle(0, 0, k_half_above); }, false},
        t_extent_case{"circle_a_rounding_smaller", [] { return circle(0, 0, k_half_below); }, true},
        t_extent_case{"circle_of_radius_at_the_coordinate_bound", [] { return circle(0, 0, k_bound); }, false},
        t_extent_case{"circle_touching_the_bound_off_the_origin", [] { return circle(k_half, -k_half, k_half); }, true},
        // A rectangle from its corner: its box is its length and width.
        t_extent_case{"rectangle_as_long_as_the_bound", [] { return rectangle(0, 0, k_bound, 10); }, true},
        t_extent_case{"rectangle_a_rounding_longer", [] { return rectangle(-k_half, 0, k_above, 10); }, false},
        t_extent_case{"rectangle_a_rounding_shorter", [] { return rectangle(0, 0, k_below, 10); }, true},
        t_extent_case{"rectangle_as_wide_as_the_bound_across_the_origin",
                      [] { return rectangle(0, -k_half, 10, k_bound); }, true},
        t_extent_case{"rectangle_from_the_negative_to_the_positive_bound",
                      [] { return rectangle(-k_bound, 0, 2 * k_bound, 10); }, false},
        // L runs from x towards +x, J towards -x; both up from y.
        t_extent_case{"l_as_long_as_the_bound", [] { return l_shape(0, 0, k_bound, 100); }, true},
        t_extent_case{"l_a_rounding_longer", [] { return l_shape(-k_half, 0, k_above, 100); }, false},
        t_extent_case{"l_a_rounding_shorter", [] { return l_shape(0, 0, k_below, 100); }, true},
        t_extent_case{"l_as_wide_as_the_bound_from_below", [] { return l_shape(0, -k_half, 60, k_bound); }, true},
        t_extent_case{"l_a_rounding_wider_from_below", [] { return l_shape(0, -k_bound, 60, k_above); }, false},
        t_extent_case{"j_as_long_as_the_bound", [] { return j_shape(0, 0, k_bound, 100); }, true},
        t_extent_case{"j_a_rounding_longer", [] { return j_shape(k_half, 0, k_above, 100); }, false},
        t_extent_case{"j_a_rounding_shorter", [] { return j_shape(0, 0, k_below, 100); }, true},
        t_extent_case{"j_from_the_positive_to_the_negative_bound", [] { return j_shape(k_half, 0, k_bound, 100); }, true},
        // Vertices each within the coordinate bound, the outline across the origin.
        t_extent_case{"polygon_across_the_origin_as_long_as_the_bound", [] { return polygon(-k_half, k_half); }, true},
        t_extent_case{"polygon_a_rounding_longer", [] { return polygon(-k_half, k_half + k_bound_step); }, false},
        t_extent_case{"polygon_a_rounding_shorter", [] { return polygon(-k_half, k_half - k_bound_step); }, true},
        t_extent_case{"polygon_from_the_negative_to_the_positive_bound", [] { return polygon(-k_bound, k_bound); },
                      false},
        // A square on its corners about the origin (cos 0 and cos 180 degrees are exact).
        t_extent_case{"regular_square_of_half_the_bound", [] { return regular(4, k_half); }, true},
        t_extent_case{"regular_square_a_rounding_larger", [] { return regular(4, k_half_above); }, false},
        t_extent_case{"regular_square_a_rounding_smaller", [] { return regular(4, k_half_below); }, true}),
    [](const testing::TestParamInfo<t_extent_case>& info) { return std::string(info.param.name); });

// An arc reaches past its vertices: the box counts it, as the row's sizes do. A half disc on a
// chord as long as the bound is half as high; its chord one rounding longer passes.
TEST(shape_extent_of_arcs, count_the_arc_not_only_its_vertices)
{
    const auto half_disc = [](double chord) {
        return laid_out([=](t_polygon& p) {
            p.vertices = {{0, 0, 0}, {chord, 0, 0}};
            p.edges.assign(2, t_arc{});
            t_arc& arc = p.edges[0];
            arc.start = {0, 0};
            arc.end = {chord, 0};
            arc.bulge = 1.0;  // a half circle
            arc.update_from_bulge();
        });
    };
    t_shape shape = half_disc(k_bound);
    const t_box_size box = shape_box_size(shape);
    EXPECT_EQ(box.width, k_bound);
    EXPECT_GT(box.height, 0.0) << "the arc's bulge";
    EXPECT_TRUE(shape_extent_within_bounds(shape));
    EXPECT_FALSE(shape_extent_within_bounds(half_disc(k_above)));
}

TEST(shape_extent_of_nothing, the_empty_shape_is_within)
{
    EXPECT_TRUE(shape_extent_within_bounds(t_shape{}));
    const t_box_size box = shape_box_size(t_shape{});
    EXPECT_EQ(box.width, 0.0);
    EXPECT_EQ(box.height, 0.0);
}

}  // namespace
