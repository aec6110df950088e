/*
 * Checks the rows of a parts list and the list that holds them. Small builders make rows with few
 * fields set; two parameterised tests then run tables over them, one for row equality and one for
 * the predicates that tell a rectangular piece from a part for nesting. Equality matters to the
 * list because add uses it to decide between raising a quantity and appending a row. The remaining
 * tests cover the turning of edge bands, the comparison of grinding, and the list's unchanged
 * flag, which drops to 0 when the list is altered through add, clear or assign.
 */
#include "project/part_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "project_test_support.h"

namespace {

using namespace project_test;

// Fields not set here keep their defaults, and the tables below lean on them: a row from this
// builder has id -1, is in use, and counts as a rectangular piece when both sizes are positive and
// not tiny.
t_part_row plain_part(double length, double width)
{
    t_part_row row;
    row.length = d(length);
    row.width = d(width);
    row.label = w("A");
    row.material = w("MDF");
    return row;
}

// ---- adding with merge ----

TEST(parts_list_add, first_row_takes_the_given_count_not_its_quantity)
{
    t_parts_list list;
    t_part_row row = plain_part(500, 300);
    row.quantity = 7;
    // The second argument wins over the row's own quantity, so 3 is stored and 7 is dropped. The
    // result is the index of the row that took the count.
    EXPECT_EQ(list.add(row, 3), 0);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.items[0].quantity, 3);
    EXPECT_EQ(list.unchanged, 0);
}

TEST(parts_list_add, an_equal_row_raises_the_quantity_instead_of_growing)
{
    t_parts_list list;
    list.add(plain_part(500, 300), 2);
    list.add(plain_part(400, 300), 1);
    // The adds above have already cleared the flag. It is put back to 1 so that the check below
    // shows that a merge counts as a change too, although no row is added.
    list.unchanged = 1;

    // The id, quantity and row index differ on purpose, as none of them may prevent a merge. The
    // count grows by the argument alone: 2 + 5 = 7, with the 40 ignored.
    t_part_row same = plain_part(500, 300);
    same.id = 99;
    same.quantity = 40;
    same.row_index = 12;
    EXPECT_EQ(list.add(same, 5), 0);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.items[0].quantity, 7);
    EXPECT_EQ(list.items[0].id, -1);  // the kept row keeps its own identity
    EXPECT_EQ(list.unchanged, 0);

    // The match is in second place, so the returned index is 1 and the quantity becomes 1 + 4 = 5.
    // A width of 301 instead of 300 matches neither row and is appended at index 2.
    EXPECT_EQ(list.add(plain_part(400, 300), 4), 1);
    EXPECT_EQ(list.items[1].quantity, 5);

    EXPECT_EQ(list.add(plain_part(400, 301), 1), 2);
    EXPECT_EQ(list.count(), 3);
}

TEST(parts_list_add, adding_a_row_of_the_list_itself_merges_into_it)
{
    t_parts_list list;
    list.add(plain_part(500, 300), 2);
    // The row passed in lives in the very vector that add works on. It equals itself, so its
    // quantity goes from 2 to 5 and nothing is appended.
    EXPECT_EQ(list.add(list.items[0], 3), 0);
    EXPECT_EQ(list.items[0].quantity, 5);
    EXPECT_EQ(list.count(), 1);
}

// ---- equality ----

struct t_row_equality_case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Applied to a copy of the reference row, so each case states just its one difference.
    std::function<void(t_part_row&)> change;
    bool equal;
};

class part_row_equality : public ::testing::TestWithParam<t_row_equality_case> {};

TEST_P(part_row_equality, compares_what_makes_two_rows_one_part)
{
    const t_row_equality_case& c = GetParam();
    // The reference row gets a customer, a band name, a rotation table and a shape, so that cases
    // which clear or replace one of them have something to differ from.
    t_part_row a = plain_part(500, 300);
    a.customer = w("Smith");
    a.edge_band.top_name = w("oak");
    a.rotation_table = {0, 90};
    a.shape = polygon_part(rectangle(0, 0, 500, 300));
    t_part_row b = a;
    c.change(b);
    // Asked in both directions, since a comparison that looks at only one row's shape or table
    // length could answer differently when the rows are swapped.
    EXPECT_EQ(a.equals(b), c.equal);
    EXPECT_EQ(b.equals(a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    cases, part_row_equality,
    ::testing::Values(
        t_row_equality_case{"identical", [](t_part_row&) {}, true},
        t_row_equality_case{"other_id", [](t_part_row& r) { r.id = 5; }, true},
        t_row_equality_case{"other_quantity", [](t_part_row& r) { r.quantity = 9; }, true},
        t_row_equality_case{"other_kind", [](t_part_row& r) { r.kind = 1; }, true},
        t_row_equality_case{"other_row_index", [](t_part_row& r) { r.row_index = 3; }, true},
        t_row_equality_case{"other_utilized", [](t_part_row& r) { r.utilized_in_optimization = 1; }, true},
        t_row_equality_case{"other_band_thickness", [](t_part_row& r) { r.edge_band.top_thick = d(2); }, true},
        t_row_equality_case{"other_rotated_flags",
                        [](t_part_row& r) {
                            r.edge_band.rotated = 1;
                            r.grinding.rotated = 1;
                        },
                        true},
        t_row_equality_case{"length_within_tolerance", [](t_part_row& r) { r.length = d(500.0000005); }, true},
        t_row_equality_case{"same_length_as_fraction", [](t_part_row& r) { r.length = t_mixed_number{1, 2, 499.0}; },
                        false},
        t_row_equality_case{"length_as_equal_fraction", [](t_part_row& r) { r.length = t_mixed_number{2, 2, 499.0}; },
                        true},
        t_row_equality_case{"length_beyond_tolerance", [](t_part_row& r) { r.length = d(500.00001); }, false},
        t_row_equality_case{"other_width", [](t_part_row& r) { r.width = d(301); }, false},
        t_row_equality_case{"other_band_name", [](t_part_row& r) { r.edge_band.left_name = w("pine"); }, false},
        t_row_equality_case{"other_grinding", [](t_part_row& r) { r.grinding.right_thick = d(0.5); }, false},
        t_row_equality_case{"other_label", [](t_part_row& r) { r.label = w("B"); }, false},
        t_row_equality_case{"material_case", [](t_part_row& r) { r.material = w("mdf"); }, false},
        t_row_equality_case{"other_customer", [](t_part_row& r) { r.customer = w("Jones"); }, false},
        t_row_equality_case{"other_grain", [](t_part_row& r) { r.grain = 1; }, false},
        t_row_equality_case{"other_rotation", [](t_part_row& r) { r.allow_rotation = 0; }, false},
        t_row_equality_case{"not_in_use", [](t_part_row& r) { r.use_it = 0; }, false},
        t_row_equality_case{"mirrored", [](t_part_row& r) { r.allow_mirror = 1; }, false},
        t_row_equality_case{"other_step", [](t_part_row& r) { r.rotation_step = 45; }, false},
        t_row_equality_case{"step_within_tolerance", [](t_part_row& r) { r.rotation_step = 0.0000005; }, true},
        t_row_equality_case{"other_end_angle", [](t_part_row& r) { r.angle_2 = 45; }, false},
        t_row_equality_case{"other_colour", [](t_part_row& r) { r.color = 0xFF; }, false},
        t_row_equality_case{"no_shape", [](t_part_row& r) { r.shape.reset(); }, false},
        t_row_equality_case{"other_shape", [](t_part_row& r) { r.shape = polygon_part(rectangle(0, 0, 500, 301)); },
                        false},
        t_row_equality_case{"circle_shape", [](t_part_row& r) { r.shape = circle_part(0, 0, 5); }, false},
        t_row_equality_case{"no_rotation_table", [](t_part_row& r) { r.rotation_table.clear(); }, false},
        t_row_equality_case{"longer_rotation_table", [](t_part_row& r) { r.rotation_table.push_back(180); }, false},
        t_row_equality_case{"table_entry_within_tolerance", [](t_part_row& r) { r.rotation_table[1] = 90.0000001; },
                        true},
        t_row_equality_case{"other_table_entry", [](t_part_row& r) { r.rotation_table[1] = 180; }, false}),
    [](const ::testing::TestParamInfo<t_row_equality_case>& info) { return std::string(info.param.name); });

// ---- which engine takes a part ----

struct t_routing_case {
    const char* name;
    // A function rather than a finished row, so that a case can build its row in several steps
    // inside the table.
    std::function<t_part_row()> make;
    bool rectangular_piece;
    bool rectangular_shape;
    bool nestable;
};

class part_routing : public ::testing::TestWithParam<t_routing_case> {};

TEST_P(part_routing, predicates)
{
    const t_routing_case& c = GetParam();
    const t_part_row row = c.make();
    EXPECT_EQ(row.is_rectangular_piece(), c.rectangular_piece) << "is_rectangular_piece";
    EXPECT_EQ(row.is_rectangular_shape(), c.rectangular_shape) << "is_rectangular_shape";
    EXPECT_EQ(row.is_nestable(), c.nestable) << "is_nestable";
    // Tested on the row's own answers and not on the table, so a case whose expected values break
    // this rule fails too.
    if (row.is_rectangular_piece()) {
        EXPECT_TRUE(row.is_nestable()) << "every rectangular piece can also be nested";
    }
}

t_part_row sized(double length, double width, double step = 0)
{
    t_part_row row = plain_part(length, width);
    row.rotation_step = step;
    return row;
}

t_part_row shaped(const t_part_shape& shape, double step = 0)
{
    t_part_row row;  // sizes 0: a shaped row is judged by its outline alone
    row.shape = shape;
    row.rotation_step = step;
    return row;
}

// The hole lies wholly inside the outline. It is pushed without checking that holes has a value,
// so polygon_part has to return a shape whose list of holes exists.
t_part_shape rectangle_with_hole()
{
    t_part_shape shape = polygon_part(rectangle(0, 0, 100, 50));
    shape.holes->push_back(t_shape{});
    shape.holes->back().polygon = rectangle(10, 10, 20, 20);
    return shape;
}

// The centre (100, 25) is the middle of the side at x = 100, 25 from both its ends, so that side
// bulges into a half circle. The vertices stay those of a rectangle, which shows that corners
// alone do not decide. The edges are updated only after flag and centre are set.
t_part_shape rectangle_with_arc()
{
    t_polygon polygon = rectangle(0, 0, 100, 50);
    polygon.edges[1].is_arc = 1;
    polygon.edges[1].centre = {100, 25};
    polygon.update_edges();
    return polygon_part(polygon);
}

INSTANTIATE_TEST_SUITE_P(
    cases, part_routing,
    ::testing::Values(
        t_routing_case{"plain_rectangle", [] { return sized(500, 300); }, true, true, true},
        t_routing_case{"linear_piece", [] { t_part_row r = sized(500, 300); r.kind = 1; return r; }, false,
                       false, false},
        t_routing_case{"quarter_turn_steps", [] { return sized(500, 300, 270); }, true, true, true},
        t_routing_case{"full_turn_step", [] { return sized(500, 300, 360); }, true, true, true},
        t_routing_case{"step_near_ninety", [] { return sized(500, 300, 90.0000005); }, true, true, true},
        t_routing_case{"step_45_goes_to_nesting", [] { return sized(500, 300, 45); }, false, true, true},
        t_routing_case{"length_below_tolerance", [] { return sized(1e-7, 5); }, false, false, true},
        t_routing_case{"length_zero", [] { return sized(0, 5); }, false, false, false},
        t_routing_case{"negative_length", [] { return sized(-5, 5); }, false, false, true},
        t_routing_case{"rectangle_outline_step_45", [] { return shaped(polygon_part(rectangle(0, 0, 10, 5)), 45); },
                       false, true, true},
        t_routing_case{"rectangle_outline_clockwise",
                       [] { return shaped(polygon_part(make_polygon({{0, 0}, {0, 5}, {10, 5}, {10, 0}}))); }, true,
                       true, true},
        t_routing_case{"rectangle_outline_ignores_sizes",
                       [] {
                           t_part_row r = shaped(polygon_part(rectangle(0, 0, 10, 5)));
                           // Without an outline a negative length would fail, as in
                           // negative_length. Here the outline decides, and the sizes are not
                           // looked at.
                           r.length = d(-3);
                           return r;
                       },
                       true, true, true},
        t_routing_case{"diamond", [] { return shaped(polygon_part(make_polygon({{5, 0}, {10, 5}, {5, 10}, {0, 5}}))); },
                       false, false, true},
        t_routing_case{"triangle", [] { return shaped(polygon_part(make_polygon({{0, 0}, {10, 0}, {0, 10}}))); },
                       false, false, true},
        t_routing_case{"rectangle_with_hole", [] { return shaped(rectangle_with_hole()); }, false, false, true},
        t_routing_case{"rectangle_with_arc_edge", [] { return shaped(rectangle_with_arc()); }, false, false, true},
        t_routing_case{"circle", [] { return shaped(circle_part(0, 0, 5)); }, false, false, true},
        t_routing_case{"shape_without_main_shape_uses_sizes",
                       [] {
                           t_part_row r = sized(500, 300);
                           // The row has a shape object but no outline in it, and gets the same
                           // answers as plain_rectangle. Testing only whether the shape is present
                           // would not be enough.
                           r.shape.emplace();
                           r.shape->clear();
                           return r;
                       },
                       true, true, true},
        t_routing_case{"linear_with_shape",
                       [] {
                           t_part_row r = shaped(circle_part(0, 0, 5));
                           // Kind 1 is refused by all three predicates, even with an outline that
                           // can otherwise be nested, as the case circle shows.
                           r.kind = 1;
                           return r;
                       },
                       false, false, false}),
    [](const ::testing::TestParamInfo<t_routing_case>& info) { return std::string(info.param.name); });

TEST(parts_list_shaped_part, sends_a_material_to_nesting_only_for_rows_that_need_it)
{
    t_parts_list list;
    EXPECT_FALSE(list.has_shaped_part(w("MDF")));

    list.add(sized(500, 300), 1);        // rectangular
    list.add(sized(400, 300, 45), 1);    // needs turning by 45 degrees
    // Set after the add, straight in the list, so that the only row needing a 45 degree turn
    // belongs to another material than the plain rectangle.
    list.items[1].material = w("Glass");
    EXPECT_FALSE(list.has_shaped_part(w("MDF")));
    EXPECT_TRUE(list.has_shaped_part(w("Glass")));
    EXPECT_FALSE(list.has_shaped_part(w("glass"))) << "materials match exactly";

    list.items[1].use_it = 0;
    EXPECT_FALSE(list.has_shaped_part(w("Glass"))) << "a row not in use never counts";
    list.items[1].use_it = 1;
    list.items[1].kind = 1;
    EXPECT_FALSE(list.has_shaped_part(w("Glass"))) << "linear pieces never count";
    // Moved away from 1 before the length goes to 0, so that the answer below is not owed to the
    // linear kind.
    list.items[1].kind = 2;
    list.items[1].length = d(0);
    EXPECT_FALSE(list.has_shaped_part(w("Glass"))) << "a row without extent never counts";

    // Until now MDF had only a plain rectangle and answered false. One circle among its rows is
    // enough to turn the answer for the whole material.
    t_part_row circle = shaped(circle_part(0, 0, 10));
    circle.material = w("MDF");
    list.add(circle, 1);
    EXPECT_TRUE(list.has_shaped_part(w("MDF")));
}

// ---- edge bands and grinding ----

TEST(edge_band, turning_moves_each_side_one_step_and_back)
{
    t_edge_band band;
    band.top_name = w("T");
    band.left_name = w("L");
    band.bottom_name = w("B");
    band.right_name = w("R");
    band.top_thick = d(1);
    band.left_thick = d(2);
    band.bottom_thick = d(3);
    band.right_thick = d(4);
    const t_edge_band original = band;

    // Each side takes over from a neighbour: top from right, left from top, bottom from left,
    // right from bottom. Names and thicknesses must move together, so the thicknesses 1, 2, 3, 4
    // of top, left, bottom, right become 4, 1, 2, 3.
    band.set_rotated(1);
    EXPECT_EQ(band.top_name, w("R"));
    EXPECT_EQ(band.left_name, w("T"));
    EXPECT_EQ(band.bottom_name, w("L"));
    EXPECT_EQ(band.right_name, w("B"));
    EXPECT_TRUE(same_fields(band.top_thick, d(4)));
    EXPECT_TRUE(same_fields(band.left_thick, d(1)));
    EXPECT_TRUE(same_fields(band.bottom_thick, d(2)));
    EXPECT_TRUE(same_fields(band.right_thick, d(3)));
    EXPECT_EQ(band.rotated, 1);

    band.set_rotated(1);  // already turned with this flag: nothing happens
    EXPECT_EQ(band.top_name, w("R"));
    EXPECT_EQ(band.rotated, 1);

    band.set_rotated(0);
    EXPECT_TRUE(band.equals(original));
    // Thicknesses are checked on their own because row equality ignores them, as
    // other_band_thickness shows, so a comparison of bands may not notice one left on the wrong
    // side.
    EXPECT_TRUE(same_fields(band.top_thick, d(1)));
    EXPECT_TRUE(same_fields(band.right_thick, d(4)));
    EXPECT_EQ(band.rotated, 0);

    band.set_rotated(0);  // not turned: nothing happens
    EXPECT_TRUE(band.equals(original));
}

TEST(edge_band, rotated_copy_turns_once_whatever_the_source_flag)
{
    t_edge_band source;
    source.top_name = w("T");
    source.left_name = w("L");
    source.bottom_name = w("B");
    source.right_name = w("R");
    source.right_thick = d(4);
    // With this flag set, set_rotated(1) would do nothing. rotated_copy must turn the sides all
    // the same, so R and its thickness 4 arrive at the top, and the copy's flag is 1.
    source.rotated = 1;
    const t_edge_band copy = t_edge_band::rotated_copy(source);
    EXPECT_EQ(copy.top_name, w("R"));
    EXPECT_EQ(copy.left_name, w("T"));
    EXPECT_EQ(copy.bottom_name, w("L"));
    EXPECT_EQ(copy.right_name, w("B"));
    EXPECT_TRUE(same_fields(copy.top_thick, d(4)));
    EXPECT_EQ(copy.rotated, 1);
}

TEST(grinding, differs_only_in_thicknesses)
{
    t_grinding a;
    a.left_thick = d(1.5);
    t_grinding b = a;
    b.rotated = 1;
    EXPECT_FALSE(a.differs(b));
    // Off by 5e-7 and still the same, by the same kind of tolerance as row lengths. The flag set
    // above does not count either; the 0.1 on another side does.
    b.left_thick = d(1.5000005);
    EXPECT_FALSE(a.differs(b));
    b.bottom_thick = d(0.1);
    EXPECT_TRUE(a.differs(b));
}

// ---- list lifecycle ----

TEST(parts_list_lifecycle, clear_marks_changes_only_when_rows_were_dropped)
{
    t_parts_list empty;
    empty.clear();
    EXPECT_EQ(empty.unchanged, 1);

    t_parts_list filled;
    // Pushed straight into items, going round add, which would clear the flag itself. The 0 after
    // clear therefore comes from clear.
    filled.items.push_back(plain_part(1, 1));
    filled.clear();
    EXPECT_EQ(filled.count(), 0);
    EXPECT_EQ(filled.unchanged, 0);
    filled.clear();
    EXPECT_EQ(filled.unchanged, 0) << "stays 0 once changed";
}

TEST(parts_list_lifecycle, assign_copies_rows_deeply_and_self_assign_changes_nothing)
{
    t_parts_list source;
    source.add(shaped(circle_part(0, 0, 5)), 2);
    // The add left the flag at 0. With 1 set by hand, a self-assignment that ran as a normal one
    // would show, since assign sets the target's flag to 0.
    source.unchanged = 1;
    source.assign(source);
    EXPECT_EQ(source.unchanged, 1);
    EXPECT_EQ(source.count(), 1);

    t_parts_list target;
    target.add(plain_part(1, 1), 1);
    target.add(plain_part(2, 2), 1);
    target.unchanged = 1;
    // Replaces both old rows rather than adding to them. The flag is not copied: the source has 1
    // here, yet the target ends with 0 because its content changed.
    target.assign(source);
    ASSERT_EQ(target.count(), 1);
    EXPECT_EQ(target.unchanged, 0);
    EXPECT_EQ(target.items[0].quantity, 2);
    // Changing the source after the copy shows whether the shape is shared: the target must keep
    // radius 5.
    source.items[0].shape->main_shape->circle->radius = 99;
    EXPECT_DOUBLE_EQ(target.items[0].shape->main_shape->circle->radius, 5) << "the copy owns its shape";
}

}  // namespace
