#include "project/outline_predicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

t_shape circle(double cx, double cy, double r)
{
    t_shape shape;
    shape.circle.emplace();
    shape.circle->centre_x = cx;
    shape.circle->centre_y = cy;
    shape.circle->radius = r;
    shape.update_bounding_box();
    return shape;
}

t_shape polygon(const std::vector<std::pair<double, double>>& points)
{
    t_shape shape;
    shape.polygon.emplace();
    for (const auto& [x, y] : points)
        shape.polygon->vertices.push_back({x, y});
    shape.polygon->edges.assign(points.size(), t_arc{});
    shape.polygon->update_edges();
    shape.update_bounding_box();
    return shape;
}

t_shape square(double x, double y, double side)
{
    return polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

t_part_shape part(t_shape outline, std::vector<t_shape> holes = {})
{
    t_part_shape shape;
    shape.main_shape = std::move(outline);
    shape.holes = std::move(holes);
    return shape;
}

// The Flange of the true-shape demo: a disc of radius 60 round (60, 60) with a bore of 25 and
// three holes of 6; `extra` holes after them.
t_part_shape flange(t_shape outline, std::vector<t_shape> extra = {})
{
    std::vector<t_shape> holes{circle(60, 60, 25), circle(100, 60, 6), circle(60, 100, 6), circle(20, 60, 6)};
    holes.insert(holes.end(), extra.begin(), extra.end());
    return part(std::move(outline), std::move(holes));
}

t_part_shape flange_with(std::vector<t_shape> extra) { return flange(circle(60, 60, 60), std::move(extra)); }

t_part_shape without_main_shape()
{
    t_part_shape shape = flange_with({});
    shape.main_shape.reset();
    return shape;
}

// Holes that draw nothing: none, a polygon of no vertex (as earlier releases wrote an emptied
// hole), a circle of radius 0.
t_part_shape with_empty_holes()
{
    t_part_shape shape = flange_with({});
    shape.holes->push_back(t_shape{});
    shape.holes->emplace_back().polygon.emplace();
    shape.holes->push_back(circle(500, 500, 0));
    return shape;
}

struct t_fault_case {
    const char* name;
    std::optional<t_part_shape> shape;
    t_outline_fault_kind kind;
    size_t hole;  // of hole_outside
};

void PrintTo(const t_fault_case& c, std::ostream* out) { *out << c.name; }

class RowOutlineFault : public ::testing::TestWithParam<t_fault_case> {};

// A row is refused only where its outline cannot be cut as drawn: it encloses no area, or a
// hole of it would be cut outside it, through the pieces nested beside. Small real parts, holes
// that touch the outline from inside and sheets with holes are taken.
TEST_P(RowOutlineFault, OnlyOutlinesThatCannotBeCutAsDrawn)
{
    const t_fault_case& c = GetParam();
    const t_row_outline_fault fault = row_outline_fault(c.shape);
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.hole, c.hole);
    EXPECT_EQ(static_cast<bool>(fault), c.kind != t_outline_fault_kind::none);
}

using k = t_outline_fault_kind;

INSTANTIATE_TEST_SUITE_P(
    Table, RowOutlineFault,
    ::testing::Values(
        t_fault_case{"no_shape", std::nullopt, k::none, 0},
        t_fault_case{"no_main_shape", without_main_shape(), k::none, 0},
        t_fault_case{"flange", flange_with({}), k::none, 0},
        t_fault_case{"hole_touching_the_outline_from_inside", flange_with({circle(110, 60, 10)}), k::none, 0},
        t_fault_case{"empty_holes", with_empty_holes(), k::none, 0},
        t_fault_case{"unit_square", part(square(0, 0, 1)), k::none, 0},
        t_fault_case{"slot_of_0_4", part(polygon({{0, 0}, {2, 0}, {2, 0.4}, {0, 0.4}})), k::none, 0},
        t_fault_case{"disc_of_0_4", part(circle(5, 5, 0.2)), k::none, 0},
        t_fault_case{"square_of_2e-6", part(square(3, 3, 2e-6)), k::none, 0},
        t_fault_case{"sheet_with_a_hole", part(square(0, 0, 1000), {circle(500, 300, 50)}), k::none, 0},
        // As large as a file may hold, and far beyond, where the area leaves a double's range.
        t_fault_case{"square_at_the_coordinate_bound", part(square(0, 0, 1e15)), k::none, 0},
        t_fault_case{"square_of_1e300", part(square(1e300, 1e300, 1e300)), k::too_large, 0},
        // Wider or higher than a row's Length or Width may be, each coordinate within the bound.
        t_fault_case{"disc_as_wide_as_the_coordinate_bound", flange(circle(0, 0, 5e14)), k::none, 0},
        t_fault_case{"disc_a_rounding_wider", flange(circle(0, 0, std::nextafter(5e14, 1e300))), k::too_large, 0},
        t_fault_case{"disc_of_radius_at_the_coordinate_bound", flange(circle(0, 0, 1e15)), k::too_large, 0},
        t_fault_case{"sheet_from_the_negative_to_the_positive_bound",
                     part(polygon({{-1e15, 0}, {1e15, 0}, {1e15, 600}, {-1e15, 600}}), {circle(500, 300, 50)}),
                     k::too_large, 0},
        // Beside the outline, and across its edge.
        t_fault_case{"hole_beside_the_outline", flange_with({circle(150, 62, 10)}), k::hole_outside, 5},
        t_fault_case{"hole_across_the_outline", flange_with({circle(120, 62, 10)}), k::hole_outside, 5},
        t_fault_case{"square_hole_across_the_outline", flange_with({square(110, 50, 20)}), k::hole_outside, 5},
        t_fault_case{"unit_square_beside_holes", flange(square(0, 0, 1)), k::hole_outside, 1},
        t_fault_case{"sheet_hole_beside_the_sheet", part(square(0, 0, 1000), {circle(1100, 300, 50)}),
                     k::hole_outside, 1},
        // No area: nothing to cut round the holes, or nothing at all.
        t_fault_case{"circle_of_radius_0", flange(circle(0, 0, 0)), k::no_area, 0},
        t_fault_case{"circle_of_radius_1e-7", flange(circle(0, 0, 1e-7)), k::no_area, 0},
        t_fault_case{"circle_of_radius_1e-7_alone", part(circle(0, 0, 1e-7)), k::no_area, 0},
        t_fault_case{"four_equal_vertices", flange(polygon({{5, 5}, {5, 5}, {5, 5}, {5, 5}})), k::no_area, 0},
        t_fault_case{"three_vertices_on_a_line", flange(polygon({{0, 0}, {60, 60}, {120, 120}})), k::no_area, 0},
        t_fault_case{"forth_and_back", part(polygon({{0, 0}, {120, 0}, {60, 0}})), k::no_area, 0},
        t_fault_case{"one_vertex", part(polygon({{1, 1}})), k::no_area, 0},
        t_fault_case{"square_of_5e-7", part(square(3, 3, 5e-7)), k::no_area, 0},
        t_fault_case{"outline_of_nothing", flange(t_shape{}), k::nothing, 0}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

TEST(RowOutlineFaultText, NamesWhatTheRowHas)
{
    EXPECT_EQ(row_outline_fault_text({t_outline_fault_kind::nothing, 0}, 2), "has no outline, only 2 holes");
    EXPECT_EQ(row_outline_fault_text({t_outline_fault_kind::nothing, 0}, 0), "has no outline");
    EXPECT_EQ(row_outline_fault_text({t_outline_fault_kind::no_area, 0}, 4), "has an outline that encloses no area");
    EXPECT_EQ(row_outline_fault_text(row_outline_fault(flange(circle(0, 0, 1e15))), 4),
              "has an outline of 2e+15 x 2e+15, past the largest coordinate 1e+15");
    EXPECT_EQ(row_outline_fault_text(row_outline_fault(part(square(-1e15, 0, 1.5e15))), 0),
              "has an outline of 1.5e+15 x 1.5e+15, past the largest coordinate 1e+15");
    EXPECT_EQ(row_outline_fault_text({t_outline_fault_kind::hole_outside, 5}, 5),
              "has hole 5 of 5 outside its outline or across it");
}

}  // namespace
