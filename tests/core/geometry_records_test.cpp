// Records of outlines: construction, copies, clearing, bounding boxes and equality.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "tests/core/geometry_test_shapes.h"

namespace {

// Checks the value semantics of the outline records: what construction, copying, assignment,
// clearing and box updates leave in their fields, and when two records count as equal. Each test
// builds shapes from the shared helpers, changes one and reads the fields back; the two equality
// tests instead run a table of pairs in both directions. Boxes are not kept in step with edits, so
// a test that moves geometry calls an update before reading the box. The helper here checks the
// inverted, not yet computed box by exact comparison, so the literals must match those the record
// uses.
void expect_empty_box(const t_polygon& p) {
    EXPECT_EQ(p.min_x, 1.79769e307);
    EXPECT_EQ(p.min_y, 1.79769e307);
    EXPECT_EQ(p.max_x, -1.79769e307);
    EXPECT_EQ(p.max_y, -1.79769e307);
}

TEST(geometry_polygon_record, default_and_sized_construction) {
    t_polygon p;
    EXPECT_EQ(p.count(), 0);
    EXPECT_TRUE(p.vertices.empty());
    EXPECT_TRUE(p.edges.empty());
    EXPECT_EQ(p.area, 0.0);
    EXPECT_EQ(p.width, 0.0);
    EXPECT_EQ(p.height, 0.0);
    expect_empty_box(p);

    // Sizing creates zeroed vertices and one edge per vertex, but computes no box: it stays
    // inverted until update_bounding_box runs, even though three vertices exist.
    t_polygon sized(3);
    ASSERT_EQ(sized.count(), 3);
    ASSERT_EQ(sized.edges.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sized.vertices[i].x, 0.0);
        EXPECT_EQ(sized.vertices[i].tag, 0);
        EXPECT_EQ(sized.edges[i].is_arc, 0);
        EXPECT_EQ(sized.edges[i].radius, 0.0);
    }
    expect_empty_box(sized);

    // A negative count has to end as zero vertices; passed on unchecked as an unsigned size, -5
    // would become an enormous allocation request.
    t_polygon negative(-5);
    EXPECT_EQ(negative.count(), 0);
}

// An updated empty polygon has an all-zero box, while a fresh or cleared one has the inverted box.
// Code testing for "no box yet" must tell these two states apart.
TEST(geometry_polygon_record, bounding_box_of_empty_polygon_is_zero) {
    t_polygon p;
    EXPECT_EQ(p.update_bounding_box(), 0.0);
    EXPECT_EQ(p.min_x, 0.0);
    EXPECT_EQ(p.min_y, 0.0);
    EXPECT_EQ(p.max_x, 0.0);
    EXPECT_EQ(p.max_y, 0.0);
    EXPECT_EQ(p.width, 0.0);
    EXPECT_EQ(p.height, 0.0);
}

TEST(geometry_polygon_record, bounding_box_takes_in_arcs) {
    struct t_case {
        const char* name;
        t_polygon polygon;
        double min_x, min_y, max_x, max_y;
    };
    t_polygon notch = make_polygon({{1, 0}, {-1, 0}, {-1, 2}, {1, 2}});
    make_arc(notch, 0, 0, 0, 1);  // clockwise from (1,0) down to (-1,0): bulges below
    const std::vector<t_case> cases = {
        {"square", make_polygon({{2, 3}, {5, 3}, {5, 7}, {2, 7}}), 2, 3, 5, 7},
        {"upper half disc", upper_half_disc(), -1, 0, 1, 1},
        {"clockwise arc below a rectangle", notch, -1, -1, 1, 2},
    };
    for (const t_case& c : cases) {
        // The table is const and the update writes into the polygon, so each case works on its own
        // copy.
        t_polygon p = c.polygon;
        // The return value is the height, not a success flag. For the notch the arc reaches y = -1
        // and the corners y = 2, so it is 3; corners alone would give 2.
        const double height = p.update_bounding_box();
        EXPECT_DOUBLE_EQ(p.min_x, c.min_x) << c.name;
        EXPECT_DOUBLE_EQ(p.min_y, c.min_y) << c.name;
        EXPECT_DOUBLE_EQ(p.max_x, c.max_x) << c.name;
        EXPECT_DOUBLE_EQ(p.max_y, c.max_y) << c.name;
        EXPECT_DOUBLE_EQ(p.width, c.max_x - c.min_x) << c.name;
        EXPECT_DOUBLE_EQ(height, c.max_y - c.min_y) << c.name;
    }
}

TEST(geometry_polygon_record, copies_are_deep_and_assignment_reuses_storage) {
    t_polygon empty;
    empty.area = 4.0;
    // An outline without vertices still carries its area across a copy, so copying may not stop
    // early on an empty source.
    const t_polygon empty_copy = empty;
    EXPECT_TRUE(empty_copy.vertices.empty());
    EXPECT_EQ(empty_copy.area, 4.0);

    t_polygon source = unit_square();
    source.vertices[2].tag = 17;
    source.area = 1.0;
    source.update_bounding_box();
    t_polygon target = make_polygon({{5, 5}, {6, 5}, {6, 6}, {5, 6}});
    // The addresses are taken before the assignment. Source and target both have four vertices and
    // edges, so the existing buffers are large enough and must be kept rather than replaced.
    const t_vertex* vertex_storage = target.vertices.data();
    const t_arc* edge_storage = target.edges.data();
    target = source;
    EXPECT_EQ(target.vertices.data(), vertex_storage);
    EXPECT_EQ(target.edges.data(), edge_storage);
    EXPECT_EQ(target.vertices[2].tag, 17);
    EXPECT_TRUE(target.equals(source, 1e-6));
    EXPECT_EQ(target.max_x, 1.0);

    target.vertices[0].x = 99;  // deep: the source is untouched
    EXPECT_EQ(source.vertices[0].x, 0.0);

    // Self-assignment must not clear the target before reading from it. The 99 written above shows
    // that the contents survived rather than being reset.
    t_polygon& alias = target;
    target = alias;
    EXPECT_EQ(target.vertices[0].x, 99.0);
    EXPECT_EQ(target.count(), 4);
}

// Clearing returns the box to its inverted start state, not to zeros, and leaves the area alone.
// Whoever refills a cleared polygon must set the area anew, or the old value stays and also counts
// in equals.
TEST(geometry_polygon_record, clear_keeps_the_area) {
    t_polygon p = unit_square();
    p.area = 1.0;
    p.update_bounding_box();
    p.clear();
    EXPECT_EQ(p.count(), 0);
    EXPECT_TRUE(p.edges.empty());
    EXPECT_EQ(p.width, 0.0);
    EXPECT_EQ(p.height, 0.0);
    expect_empty_box(p);
    EXPECT_EQ(p.area, 1.0);
}

struct t_equality_case {
    std::string name;
    t_polygon a;
    t_polygon b;
    bool equal;
};

// Pairs for t_polygon::equals, which is run with a tolerance of 1e-6. Outlines match as cycles:
// the start corner is free, the direction of travel is not.
std::vector<t_equality_case> polygon_equality_cases() {
    std::vector<t_equality_case> cases;
    const t_polygon square = unit_square();
    cases.push_back({"same square", square, square, true});
    cases.push_back({"starts at another corner", square,
                     make_polygon({{1, 1}, {0, 1}, {0, 0}, {1, 0}}), true});
    cases.push_back({"opposite order", square, make_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}),
                     false});
    // Each changed coordinate is off by 5e-7, half the tolerance; the next case is off by 5e-6,
    // five times the tolerance.
    cases.push_back({"within tolerance", square,
                     make_polygon({{0, 0}, {1 + 5e-7, 0}, {1, 1}, {0, 1 - 5e-7}}), true});
    cases.push_back({"beyond tolerance", square,
                     make_polygon({{0, 0}, {1 + 5e-6, 0}, {1, 1}, {0, 1}}), false});
    // The fifth vertex (0, 0.5) lies on the left side, so the region covered is the same; outlines
    // are compared vertex by vertex, not as regions.
    cases.push_back({"different counts", square,
                     make_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}), false});
    // The stored area takes part in the comparison, so identical corners are not enough when only
    // one side has had its area filled in.
    t_polygon with_area = square;
    with_area.area = 1.0;
    cases.push_back({"areas differ", square, with_area, false});
    cases.push_back({"empty polygons are never equal", t_polygon{}, t_polygon{}, false});

    const t_polygon disc = upper_half_disc();
    cases.push_back({"arc against straight edge", disc, make_polygon({{1, 0}, {-1, 0}}), false});
    t_polygon moved_centre = disc;
    // The vertices stay the same, so only a comparison of the edge data can notice this shift of
    // 0.01.
    moved_centre.edges[0].centre.y = 0.01;
    cases.push_back({"arc centres differ", disc, moved_centre, false});
    t_polygon rotated_start = make_polygon({{-1, 0}, {1, 0}});
    // An arc belongs to the edge leaving its start vertex. With the outline starting at (-1, 0),
    // the vertex (1, 0) is at index 1, and so is the arc.
    make_arc(rotated_start, 1, 0, 0, 0);
    cases.push_back({"arc outline starting elsewhere", disc, rotated_start, true});

    // Same vertices and centre, the arc the other way round: a bump against a notch.
    t_polygon bump = make_polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    // Edge 3 closes the outline from (0, 2) to (0, 0). Counter-clockwise about (0, 1) it passes
    // (-1, 1), outside the square; clockwise it passes (1, 1), inside.
    make_arc(bump, 3, 0, 1, 0);
    t_polygon notch = bump;
    make_arc(notch, 3, 0, 1, 1);
    cases.push_back({"arc directions differ", bump, notch, false});
    return cases;
}

TEST(geometry_polygon_record, equality) {
    for (const t_equality_case& c : polygon_equality_cases()) {
        EXPECT_EQ(c.a.equals(c.b, 1e-6), c.equal) << c.name;
        // Swapping the sides checks that the result does not depend on which outline is searched
        // for the other's start.
        EXPECT_EQ(c.b.equals(c.a, 1e-6), c.equal) << c.name << " (swapped)";
    }
}

TEST(geometry_circle_record, equality_and_box) {
    // The helper delivers the circle with its box already filled: 1 - 3 = -2 on the left, 2 + 3 =
    // 5 at the top.
    const t_shape a = circle_shape(1, 2, 3);
    EXPECT_EQ(a.circle->min_x, -2.0);
    EXPECT_EQ(a.circle->max_y, 5.0);
    EXPECT_EQ(a.circle->width, 6.0);
    EXPECT_TRUE(a.circle->equals(*circle_shape(1 + 5e-7, 2, 3).circle, 1e-6));
    EXPECT_FALSE(a.circle->equals(*circle_shape(1, 2, 3.1).circle, 1e-6));
    EXPECT_FALSE(a.circle->equals(*circle_shape(1, 2.1, 3).circle, 1e-6));

    std::optional<t_circle> c = *a.circle;
    delete_circle(c);
    EXPECT_FALSE(c.has_value());
}

TEST(geometry_shape_record, copy_assign_clear_and_box) {
    t_shape s = polygon_shape(unit_square());
    t_shape copy = s;
    copy.polygon->vertices[0].x = -1;
    EXPECT_EQ(s.polygon->vertices[0].x, 0.0);

    copy = circle_shape(0, 0, 2);  // assignment frees the polygon
    EXPECT_FALSE(copy.polygon.has_value());
    ASSERT_TRUE(copy.circle.has_value());

    copy.circle->centre_x = 10;
    // Moving the centre leaves the old box in place until this call; then it spans 10 - 2 = 8 to
    // 10 + 2 = 12.
    copy.update_bounding_box();
    EXPECT_EQ(copy.circle->min_x, 8.0);
    EXPECT_EQ(copy.circle->max_x, 12.0);

    s.clear();
    EXPECT_TRUE(s.empty());
}

TEST(geometry_hole_record, construction_and_array_deletion) {
    const t_hole hole;
    EXPECT_EQ(hole.parts_inside_allowed, 0);
    EXPECT_EQ(hole.rasterise_flag, 0);
    EXPECT_EQ(hole.index, -1);
    EXPECT_EQ(hole.value, 0.0);
    EXPECT_TRUE(hole.shape.empty());

    std::vector<t_hole> holes(3);
    holes[0].shape = polygon_shape(unit_square());
    holes[1].shape = circle_shape(0, 0, 1);
    holes[2].shape = rectangle_shape(0, 0, 2, 2);
    // One hole of each helper shape is held, so the call has to release polygons and circles alike
    // and leave the vector itself empty.
    delete_hole_array(holes);
    EXPECT_TRUE(holes.empty());
}

TEST(geometry_part_shape_record, construction_copy_and_clear) {
    // A fresh part shape holds an empty main shape and an empty hole list, both present. After
    // clear() both are absent, so they must be set again before being dereferenced.
    t_part_shape fresh;
    ASSERT_TRUE(fresh.main_shape.has_value());
    EXPECT_TRUE(fresh.main_shape->empty());
    ASSERT_TRUE(fresh.holes.has_value());
    EXPECT_TRUE(fresh.holes->empty());

    t_part_shape without_list;
    without_list.main_shape = rectangle_shape(0, 0, 10, 10);
    // A missing list is a state of its own, and a copy must not turn it into an empty one.
    without_list.holes.reset();
    const t_part_shape copy = without_list;
    EXPECT_FALSE(copy.holes.has_value());

    t_part_shape with_holes;
    with_holes.main_shape = rectangle_shape(0, 0, 10, 10);
    with_holes.holes->push_back(rectangle_shape(1, 1, 1, 1));
    with_holes.holes->push_back(circle_shape(5, 5, 1));
    const t_part_shape holes_copy = with_holes;
    ASSERT_EQ(holes_copy.hole_count(), 2u);
    EXPECT_TRUE((*holes_copy.holes)[0].polygon.has_value());
    EXPECT_TRUE((*holes_copy.holes)[1].circle.has_value());

    with_holes.clear();
    EXPECT_FALSE(with_holes.main_shape.has_value());
    EXPECT_FALSE(with_holes.holes.has_value());
}

TEST(geometry_part_shape_record, update_bounding_boxes_reaches_every_hole) {
    t_part_shape ps;
    ps.main_shape = polygon_shape(make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    ps.holes->push_back(polygon_shape(make_polygon({{1, 1}, {2, 1}, {2, 2}})));
    // This circle is filled in by hand instead of by circle_shape, so its box can only come from
    // update_bounding_boxes: 5 + 1 = 6 on the right.
    t_shape circle;
    circle.circle.emplace();
    circle.circle->centre_x = 5;
    circle.circle->centre_y = 5;
    circle.circle->radius = 1;
    ps.holes->push_back(circle);
    ps.update_bounding_boxes();
    EXPECT_EQ(ps.main_shape->polygon->max_x, 10.0);
    EXPECT_EQ((*ps.holes)[0].polygon->min_y, 1.0);
    EXPECT_EQ((*ps.holes)[1].circle->max_x, 6.0);
}

struct t_part_shape_case {
    std::string name;
    t_part_shape a;
    t_part_shape b;
    bool equal;
};

// The main shape is the same in each result, so a pair built here can differ only in its holes;
// nullopt means no list, which is distinct from an empty one.
t_part_shape outline_with(std::optional<std::vector<t_shape>> holes) {
    t_part_shape ps;
    ps.main_shape = rectangle_shape(0, 0, 10, 10);
    ps.holes = std::move(holes);
    return ps;
}

std::vector<t_part_shape_case> part_shape_cases() {
    using t_holes = std::vector<t_shape>;
    std::vector<t_part_shape_case> cases;
    const t_shape hole_a = rectangle_shape(1, 1, 2, 2);
    const t_shape hole_b = circle_shape(7, 7, 1);
    const t_shape hole_a_moved = rectangle_shape(5, 1, 2, 2);

    cases.push_back({"no list vs no list", outline_with(std::nullopt), outline_with(std::nullopt),
                     true});
    cases.push_back({"no list vs empty list", outline_with(std::nullopt), outline_with(t_holes{}),
                     false});
    cases.push_back({"no list vs one hole", outline_with(std::nullopt),
                     outline_with(t_holes{hole_a}), false});
    cases.push_back({"empty list vs empty list", outline_with(t_holes{}), outline_with(t_holes{}),
                     true});
    cases.push_back({"same holes", outline_with(t_holes{hole_a, hole_b}),
                     outline_with(t_holes{hole_a, hole_b}), true});
    cases.push_back({"holes at other places", outline_with(t_holes{hole_a}),
                     outline_with(t_holes{hole_a_moved}), false});
    // Holes are compared index by index, so the same two holes in swapped order do not match.
    cases.push_back({"holes in another order", outline_with(t_holes{hole_a, hole_b}),
                     outline_with(t_holes{hole_b, hole_a}), false});
    cases.push_back({"different hole counts", outline_with(t_holes{hole_a}),
                     outline_with(t_holes{hole_a, hole_b}), false});

    // Only the main shape is removed; the default empty hole list stays. The second case therefore
    // has equal lists on both sides and turns on the main shape alone.
    t_part_shape no_main;
    no_main.main_shape.reset();
    cases.push_back({"no main shape on both sides", no_main, no_main, true});
    cases.push_back({"main shape on one side only", no_main, outline_with(t_holes{}), false});

    t_part_shape circle_part;
    circle_part.main_shape = circle_shape(5, 5, 5);
    cases.push_back({"polygon against circle", outline_with(t_holes{}), circle_part, false});
    cases.push_back({"circle against circle", circle_part, circle_part, true});
    t_part_shape other_circle = circle_part;
    // The box is not updated and still matches the original circle's, so the difference has to be
    // found in the radius.
    other_circle.main_shape->circle->radius = 4;
    cases.push_back({"circles of other radius", circle_part, other_circle, false});

    // A main shape that is present but holds nothing is unequal even to its own copy, whereas an
    // absent one equals another absent one.
    const t_part_shape empty_main;  // a main shape of neither kind
    cases.push_back({"main shapes of neither kind", empty_main, empty_main, false});
    // The main shapes match here, so the single empty hole alone makes the pair unequal.
    t_part_shape empty_hole = outline_with(t_holes{t_shape{}});
    cases.push_back({"holes of neither kind", empty_hole, empty_hole, false});
    return cases;
}

TEST(geometry_part_shape_record, equality) {
    for (const t_part_shape_case& c : part_shape_cases()) {
        // Unlike t_polygon::equals, this comparison takes no tolerance from the caller.
        EXPECT_EQ(equal_part_shapes(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(equal_part_shapes(c.b, c.a), c.equal) << c.name << " (swapped)";
    }
}

}  // namespace
