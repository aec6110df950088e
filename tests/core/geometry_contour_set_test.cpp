// Contour sets: from loose contours to part shapes, hit tests, and the records of imports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/contour_set.h"
#include "tests/core/geometry_test_shapes.h"

namespace {

// Checks how loose contours become part shapes, each a main shape with its holes. The tests fill a
// set through `set_of`, build the containment matrix, reset the used flags and then draw parts one
// by one until the build call returns false. Matrix and flags belong to the set and describe its
// contours at the moment they were built, so the order append, matrix, flags, build matters
// throughout. Further tests cover hit testing by distance to the drawn outline, the state left by
// removal and clearing, and the copying of imported records into holes and contours.
t_contour_set set_of(const std::vector<t_shape>& shapes) {
    t_contour_set set;
    for (const t_shape& s : shapes) set.append(s);
    return set;
}

// Rebuilds matrix and flags itself, so a caller may pass a set whose contours have changed since
// its last matrix. The set is left with its flags used up: another round of building needs them
// reset first.
std::vector<t_part_shape> all_parts(t_contour_set& set) {
    build_containment_matrix(set);
    set.reset_used_flags();
    std::vector<t_part_shape> parts;
    t_part_shape ps;
    while (build_part_from_contours(set, ps)) {
        parts.push_back(ps);
        // The next part starts from a fresh part shape, so neither the main shape nor the holes of
        // the part just stored can carry over into it.
        ps = t_part_shape{};
    }
    return parts;
}

struct t_parts_case {
    std::string name;
    std::vector<t_shape> contours;
    // The number of distinct contours that lie inside no other one. A repeated drawing does not
    // raise it: an outline listed twice still gives 1.
    int outer;
    // Per part shape handed out: its main shape and its holes, as indices into `contours`.
    std::vector<std::vector<int>> parts;
};

// Nesting depth decides a contour's role: at even depth it is the main shape of a part, at odd
// depth a hole of the contour directly around it. In the case with islands at every depth the
// seven contours have depths 0, 1, 2, 1, 2, 3, 4, so contours 0, 2, 4 and 6 head parts, and 1, 3
// and 5 are holes.
TEST(geometry_contour_set, contours_become_part_shapes) {
    const t_shape big = rectangle_shape(0, 0, 100, 50);
    const t_shape hole_a = rectangle_shape(10, 10, 20, 20);
    const t_shape hole_b = circle_shape(70, 25, 10);
    const t_shape other = rectangle_shape(200, 0, 30, 30);
    const t_shape square_in_hole = rectangle_shape(15, 15, 5, 5);
    const t_shape touching = rectangle_shape(0, 0, 10, 10);  // shares two sides with `big`
    // A circle of radius 1 centred at x = 1 + e reaches x = 2 + e, so e is exactly how far it
    // crosses this rim. The cases step e from 5e-8 to 1.9e-6, still a hole, and then to 2e-6, a
    // separate part.
    const t_shape ring = circle_shape(0, 0, 2);
    const t_shape frame = rectangle_shape(0, 0, 300, 100);
    const t_shape window_a = rectangle_shape(10, 10, 80, 80);
    const t_shape island_a = circle_shape(50, 50, 20);
    const t_shape window_b = rectangle_shape(110, 10, 180, 80);
    const t_shape island_b = rectangle_shape(120, 20, 160, 60);
    const t_shape island_b_hole = circle_shape(200, 50, 25);
    const t_shape island_b_island = circle_shape(200, 50, 10);
    const t_shape frame_100 = rectangle_shape(0, 0, 100, 100);
    // Two half arcs about (50, 50) form a full circle of radius 40 from just two vertices. The
    // chords run out and back over the same line and enclose nothing, so the island is found
    // inside only if the arcs themselves are followed.
    t_polygon window = make_polygon({{10, 50}, {90, 50}});
    make_arc(window, 0, 50, 50, 0);
    make_arc(window, 1, 50, 50, 0);
    const t_shape window_of_arcs = polygon_shape(window);
    t_polygon bracket = make_polygon({{0, 0}, {60, 0}, {60, 40}, {0, 40}});
    // The arc from (60, 0) to (60, 40) bulges out to x = 80. The hole about (70, 20) spans x from
    // 65 to 75 and so lies wholly beyond the chord at x = 60.
    make_arc(bracket, 1, 60, 20, 0);
    const t_shape rounded_end = polygon_shape(bracket);
    t_polygon plate = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // The radius is 51.25, as 50 and 11.25 are the legs from the centre to (100, 100), and the arc
    // dips to y = 111.25 - 51.25 = 60. The disc about (50, 90) lies below the chord at y = 100 but
    // above the arc, hence outside the plate's material.
    make_arc(plate, 2, 50, 60 + 51.25, 1);
    const t_shape bay_plate = polygon_shape(plate);
    const t_shape plate_60 = rectangle_shape(0, 0, 60, 60);
    const t_shape hole_60 = circle_shape(30, 30, 20);
    t_polygon two_arcs = make_polygon({{50, 30}, {10, 30}});
    make_arc(two_arcs, 0, 30, 30, 0);
    make_arc(two_arcs, 1, 30, 30, 0);
    const t_shape hole_of_arcs = polygon_shape(two_arcs);
    const double third = 2.0 * 3.141592653589793 / 3.0;
    // Three points on the circle of radius 20 about (30, 30), 120 degrees apart starting at its
    // bottom: (30, 10), about (47.32, 40) and about (12.68, 40). None coincides with a vertex of
    // the two-arc form, so comparing vertices could not show that both are the same hole.
    t_polygon three_arcs = make_polygon({{30, 10}, {30 + 20 * std::sin(third), 30 - 20 * std::cos(third)},
                                         {30 - 20 * std::sin(third), 30 - 20 * std::cos(third)}});
    for (size_t k = 0; k < 3; ++k) make_arc(three_arcs, k, 30, 30, 0);
    const t_shape hole_of_three_arcs = polygon_shape(three_arcs);
    // The same hole as two arcs of a radius the file kept 1.5e-6 larger.
    t_polygon two_arcs_off = make_polygon({{50.0000015, 30}, {9.9999985, 30}});
    make_arc(two_arcs_off, 0, 30, 30, 0);
    make_arc(two_arcs_off, 1, 30, 30, 0);
    const t_shape hole_of_arcs_off = polygon_shape(two_arcs_off);
    // A nut: a hexagon whose sides lie 6 from its centre, the circle inscribed in it reaching
    // 1.31e-6 across them, and the thread's circle.
    t_polygon hexagon(6);
    for (size_t k = 0; k < 6; ++k) {
        const double a = 0.2 + static_cast<double>(k) * 3.141592653589793 / 3.0;
        // A side 6 from the centre needs its vertices at 6 / cos(30 degrees), about 6.928. The
        // start angle of 0.2 radians keeps the sides off the axes, so their distance is subject to
        // ordinary rounding.
        hexagon.vertices[k].x = 200 + 6 / std::cos(3.141592653589793 / 6.0) * std::cos(a);
        hexagon.vertices[k].y = 50 + 6 / std::cos(3.141592653589793 / 6.0) * std::sin(a);
    }
    // The vertices were written directly, so the edges must be brought in line with them before
    // the shape is made.
    hexagon.update_edges();
    const t_shape nut = polygon_shape(hexagon);
    const t_shape square_hole = rectangle_shape(20, 20, 20, 20);
    // The same square as `square_hole`, but numbered from (40, 40) and with the extra vertex (30,
    // 20) halfway along its bottom side.
    const t_shape square_hole_five = polygon_shape(make_polygon({{40, 40}, {20, 40}, {20, 20}, {30, 20}, {40, 20}}));
    // The order of `parts` counts, since results are compared position by position: an outermost
    // contour's part comes before those nested in it, even when it is listed last. For contours
    // drawn repeatedly, the index of the first drawing is expected: the twice-drawn rings give {0,
    // 2} and {3, 4}, leaving out 1 and 5.
    const std::vector<t_parts_case> cases = {
        {"rectangle with two holes", {big, hole_a, hole_b}, 1, {{0, 1, 2}}},
        {"holes listed before the outline", {hole_a, hole_b, big}, 1, {{2, 0, 1}}},
        {"two separate rectangles", {big, other}, 2, {{0}, {1}}},
        // A contour inside a hole is free space to the engine, not the part's: a part of its own.
        {"rectangle, hole, square in the hole", {big, hole_a, square_in_hole}, 1, {{0, 1}, {2}}},
        {"island listed before its frame", {square_in_hole, hole_a, big}, 1, {{2, 1}, {0}}},
        // Two windows with an island each; the second island has a hole with an island in it.
        {"islands at every depth",
         {frame, window_a, island_a, window_b, island_b, island_b_hole, island_b_island},
         1,
         {{0, 1, 3}, {2}, {4, 5}, {6}}},
        {"corner square sharing two sides", {big, touching}, 1, {{0, 1}}},
        {"circle touching the outline from inside", {big, circle_shape(5, 25, 5)}, 1, {{0, 1}}},
        {"circles touching within tolerance", {ring, circle_shape(1 + 5e-8, 0, 1)}, 1, {{0, 1}}},
        {"circles touching within six decimals' rounding", {ring, circle_shape(1 + 5e-7, 0, 1)}, 1, {{0, 1}}},
        {"circles touching within two drawings' six decimals", {ring, circle_shape(1 + 1.9e-6, 0, 1)}, 1, {{0, 1}}},
        {"circles touching beyond tolerance", {ring, circle_shape(1 + 2e-6, 0, 1)}, 2, {{0}, {1}}},
        // The nut's inscribed circle is its hole, the thread's a part of its own: one area, one part.
        {"circle inscribed in a nut 1.31e-6 across its sides", {nut, circle_shape(200, 50, 6 + 1.31e-6),
         circle_shape(200, 50, 4)}, 1, {{0, 1}, {2}}},
        {"circle alone", {hole_b}, 1, {{0}}},
        // Arcs as drawn, not their chords.
        {"island in a window of two half arcs", {frame_100, window_of_arcs, circle_shape(50, 50, 30)}, 1, {{0, 1}, {2}}},
        {"hole in a rounded end, beyond its chord", {circle_shape(70, 20, 5), rounded_end}, 1, {{1, 0}}},
        {"disc in the bay of an inward arc", {bay_plate, circle_shape(50, 90, 5)}, 2, {{0}, {1}}},
        // A contour drawn twice counts once: no part of no material, no lost hole.
        {"hole drawn twice", {plate_60, hole_60, hole_60}, 1, {{0, 1}}},
        {"outline drawn twice", {plate_60, hole_60, plate_60}, 1, {{0, 1}}},
        {"island drawn twice", {frame_100, window_of_arcs, circle_shape(50, 50, 30), circle_shape(50, 50, 30)},
         1, {{0, 1}, {2}}},
        {"rings drawn with their outer circle twice",
         {circle_shape(0, 0, 10), circle_shape(0, 0, 10), circle_shape(0, 0, 5), circle_shape(30, 0, 10),
          circle_shape(30, 0, 5), circle_shape(30, 0, 10)},
         2, {{0, 2}, {3, 4}}},
        {"a circle drawn three times", {hole_b, hole_b, hole_b}, 1, {{0}}},
        // Drawn again in another form: still one contour, the first drawn kept.
        {"hole drawn as a circle and as two arcs", {plate_60, hole_60, hole_of_arcs}, 1, {{0, 1}}},
        {"hole drawn as two arcs and as a circle", {plate_60, hole_of_arcs, hole_60}, 1, {{0, 1}}},
        {"hole drawn as a circle and as two arcs 1.5e-6 larger", {plate_60, hole_60, hole_of_arcs_off}, 1, {{0, 1}}},
        {"hole drawn as two arcs 1.5e-6 larger and as a circle", {plate_60, hole_of_arcs_off, hole_60}, 1, {{0, 1}}},
        {"hole drawn as two arcs and as three", {plate_60, hole_of_arcs, hole_of_three_arcs}, 1, {{0, 1}}},
        {"square hole drawn again with a vertex in the middle of a side",
         {plate_60, square_hole, square_hole_five}, 1, {{0, 1}}},
        {"window of arcs drawn again as a circle, its island kept",
         {frame_100, window_of_arcs, circle_shape(50, 50, 30), circle_shape(50, 50, 40)}, 1, {{0, 1}, {2}}},
        {"no contours", {}, 0, {}},
    };
    for (const t_parts_case& c : cases) {
        t_contour_set set = set_of(c.contours);
        // Both counts below read the matrix and would give 0 without it, so it is built here and
        // not left to `all_parts`.
        build_containment_matrix(set);
        EXPECT_EQ(set.count_outer_contours(), c.outer) << c.name;
        // Despite its name this is not a count of innermost contours: with islands at every depth
        // two contours hold nothing further, yet 1 is expected, the same as the outer count.
        EXPECT_EQ(set.count_leaf_contours(), c.outer) << c.name;
        const std::vector<t_part_shape> parts = all_parts(set);
        EXPECT_EQ(parts.size(), c.parts.size()) << c.name;
        // A wrong count above does not stop the test, so the size check is repeated here to keep
        // `c.parts[k]` within range. With differing counts no part is compared.
        for (size_t k = 0; k < parts.size() && parts.size() == c.parts.size(); ++k) {
            const std::vector<int>& expected = c.parts[k];
            t_part_shape want;
            // The first index names the main shape and the rest the holes. A part shape made by
            // default already has a hole list, which is why holes can be added without creating
            // one.
            want.main_shape = c.contours[expected[0]];
            for (size_t h = 1; h < expected.size(); ++h) want.holes->push_back(c.contours[expected[h]]);
            EXPECT_TRUE(equal_part_shapes(parts[k], want)) << c.name << " part " << k;
        }
    }
}

// The build call refuses with false, and does not fail hard, when matrix or flags do not fit the
// contours. A false result therefore means either that no part is left or that the preparation is
// out of date.
TEST(geometry_contour_set, build_needs_the_matrix_and_flags_of_the_current_contours) {
    t_contour_set set = set_of({rectangle_shape(0, 0, 10, 10)});
    t_part_shape ps;
    EXPECT_EQ(set.count_outer_contours(), 0) << "no matrix yet";
    EXPECT_FALSE(build_part_from_contours(set, ps)) << "no matrix, no flags";

    build_containment_matrix(set);
    set.reset_used_flags();
    // Matrix and flags now cover one contour while the set holds two. Even the first rectangle,
    // which they do describe, is not handed out.
    set.append(rectangle_shape(20, 0, 10, 10));  // drawn after the matrix was built
    EXPECT_FALSE(build_part_from_contours(set, ps));

    build_containment_matrix(set);
    set.reset_used_flags();
    ps.clear();  // neither main shape nor hole list: both are made
    ASSERT_TRUE(build_part_from_contours(set, ps));
    EXPECT_TRUE(ps.main_shape.has_value());
    EXPECT_TRUE(ps.holes.has_value());
}

// `contains(i, j)` asks whether contour i holds contour j. Containment reaches through levels: the
// outer rectangle holds the smallest one although another lies between them. No contour contains
// itself.
TEST(geometry_contour_set, containment_matrix) {
    t_contour_set set = set_of({rectangle_shape(0, 0, 100, 50), rectangle_shape(10, 10, 20, 20),
                                rectangle_shape(15, 15, 5, 5)});
    build_containment_matrix(set);
    ASSERT_EQ(set.containment_size, 3);
    const int expected[3][3] = {{0, 1, 1}, {0, 0, 1}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(set.contains(i, j), expected[i][j] == 1) << i << ", " << j;
        }
    }
    // Indices outside 0 to 2 answer false, so callers may ask without checking the range first.
    EXPECT_FALSE(set.contains(3, 0));
    EXPECT_FALSE(set.contains(-1, 0));
}

// A hit means the point is within 0.1 of the outline as drawn; the interior does not count. The
// result is a pointer to the set's own contour, or null.
TEST(geometry_contour_set, hit_test) {
    // A square with a quarter arc bulging out at its lower right, a circle, and a flagged square.
    t_polygon rounded = make_polygon({{0, 0}, {10, 0}, {20, 10}, {0, 10}});
    make_arc(rounded, 1, 10, 10, 0);
    t_contour_set set = set_of({polygon_shape(rounded), circle_shape(50, 50, 5),
                                rectangle_shape(100, 100, 10, 10)});
    set.contours[2]->flag = 1;
    const t_contour* rounded_contour = set.contours[0].get();
    const t_contour* circle_contour = set.contours[1].get();

    struct t_case {
        std::string name;
        t_point p;
        const t_contour* expected;
    };
    const double d = 10 - 10 / std::sqrt(2.0);  // the arc's point at 315 degrees is (20-d, d)
    // The misses are chosen to tempt a looser test. (10, 20.05) is 0.05 from the top of the arc's
    // circle, but the arc covers just 270 to 360 degrees. (-0.5, 10) is on the top edge's line but
    // 0.5 past its end. (105, 100) lies right on the flagged square, which is skipped.
    const std::vector<t_case> cases = {
        {"on a straight edge", {5, 10.05}, rounded_contour},
        {"beyond a straight edge's end", {-0.5, 10}, nullptr},
        {"just outside the arc", {20 - d + 0.02, d - 0.02}, rounded_contour},
        {"on the arc's circle outside its sweep", {10, 20.05}, nullptr},
        {"near the circle", {55.05, 50}, circle_contour},
        {"inside the circle, far from its rim", {50, 50}, nullptr},
        {"a flagged contour is never hit", {105, 100}, nullptr},
        {"far from everything", {-50, -50}, nullptr},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(hit_test_contours(set, c.p, 0.1, 1e-6), c.expected) << c.name;
    }

    // An arc is hit near its end vertices also where the angle lies outside its sweep. The
    // outline is the arc from (10, 0) to (20, 10) about (10, 10) and its chord; the point lies
    // just beyond (10, 0), past the chord's end.
    t_polygon arc_only = make_polygon({{10, 0}, {20, 10}});
    make_arc(arc_only, 0, 10, 10, 0);
    // With the stored end points cleared, the arc's ends can be found only from the outline's
    // vertices.
    arc_only.edges[0].start = {};  // as imported outlines leave them
    arc_only.edges[0].end = {};
    const t_contour_set arcs = set_of({polygon_shape(arc_only)});
    // The point is about 0.042 from the vertex (10, 0), well within 0.1, though its angle about
    // (10, 10) falls just short of 270 degrees.
    EXPECT_EQ(hit_test_contours(arcs, {9.97, -0.03}, 0.1, 1e-6), arcs.contours[0].get());
    // This point is about 0.07 from the origin, where the cleared end points lie. Measuring to
    // them instead of to the vertices would report a hit here.
    EXPECT_EQ(hit_test_contours(arcs, {0.05, 0.05}, 0.1, 1e-6), nullptr)
        << "no phantom hit at the origin";
}

TEST(geometry_contour_set, bounding_box_clear_and_removal) {
    t_contour_set empty;
    // An empty set yields a box of zeros, not the extreme start values of a running minimum and
    // maximum.
    EXPECT_EQ(empty.update_bounding_box(), 0.0);
    EXPECT_EQ(empty.max_x, 0.0);

    t_contour_set set = set_of({rectangle_shape(-5, 2, 10, 3), circle_shape(20, 0, 4)});
    // The return value is the width: from -5, the rectangle's left side, to 24, the circle's
    // right, gives 29. The height runs from the circle's bottom at -4 to the rectangle's top at 5.
    EXPECT_DOUBLE_EQ(set.update_bounding_box(), 29);
    EXPECT_DOUBLE_EQ(set.min_x, -5);
    EXPECT_DOUBLE_EQ(set.min_y, -4);
    EXPECT_DOUBLE_EQ(set.max_x, 24);
    EXPECT_DOUBLE_EQ(set.max_y, 5);
    EXPECT_DOUBLE_EQ(set.height, 9);

    set.append(rectangle_shape(0, 0, 1, 1));
    // Selection and current contour are plain pointers into contours the set owns. Removal has to
    // drop them along with the contours, or they would point at freed objects. The surviving
    // contour keeps its address, so pointers to it stay valid.
    set.selection = {set.contours[0].get(), set.contours[2].get()};
    set.current = set.contours[0].get();
    const t_contour* kept = set.contours[1].get();
    set.remove_selected();
    ASSERT_EQ(set.count(), 1);
    EXPECT_EQ(set.contours[0].get(), kept);
    EXPECT_TRUE(set.selection.empty());
    EXPECT_EQ(set.current, nullptr);

    build_containment_matrix(set);
    set.reset_used_flags();
    set.selection = {set.contours[0].get()};
    // Clearing empties contours and selection but leaves matrix and flags at their old size of 1,
    // so they no longer fit the set and must be rebuilt before parts are built again. `destroy`
    // releases them as well.
    set.clear();
    EXPECT_EQ(set.count(), 0);
    EXPECT_TRUE(set.selection.empty());
    EXPECT_EQ(set.containment_size, 1) << "clear keeps the matrix";
    EXPECT_EQ(set.used.size(), 1u);
    set.destroy();
    EXPECT_EQ(set.containment_size, 0);
    EXPECT_TRUE(set.used.empty());
}

TEST(geometry_contour_set, load_part_shape_round_trip) {
    t_part_shape ps;
    ps.main_shape = rectangle_shape(0, 0, 100, 50);
    ps.holes->push_back(circle_shape(20, 20, 5));
    ps.holes->push_back(rectangle_shape(60, 10, 10, 10));

    // Loading replaces what the set held: this circle is gone afterwards, and the three contours
    // are the main shape followed by the holes in their order.
    t_contour_set set = set_of({circle_shape(0, 0, 1)});
    EXPECT_TRUE(set.load_part_shape(ps));
    ASSERT_EQ(set.count(), 3);
    EXPECT_TRUE(set.contours[1]->shape.circle.has_value());
    const std::vector<t_part_shape> parts = all_parts(set);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(equal_part_shapes(parts[0], ps));
}

t_imported_part imported_polygon_part(const t_polygon& outline) {
    t_imported_part part;
    part.polygon = outline;
    return part;
}

// Linked contours come first, as polygon holes, and circles follow, so two contours and one circle
// give holes 0, 1 and 2. Earlier holes of the part are discarded.
TEST(geometry_contour_set, copy_contours_to_holes) {
    t_linked_contour triangle;
    triangle.segments = {{0, 1, 1}, {0, 5, 1}, {0, 3, 4}};
    t_linked_contour rounded;
    t_contour_segment arc;
    arc.is_arc = 1;
    arc.x = 10;
    arc.y = 0;
    arc.centre_x = 10;
    arc.centre_y = 5;
    arc.radius = 5;
    arc.start_angle = 270;
    arc.end_angle = 90;
    arc.sweep_angle = 180;
    arc.direction = 0;
    // A segment carries its start point, and its end is the start of the next one, with the last
    // closing back to the first. The arc thus runs from (10, 0) about (10, 5) to (10, 10), and
    // reaches x = 15 although both vertices lie at x = 10.
    rounded.segments = {arc, {0, 10, 10}};
    t_circle circle;
    circle.radius = 2;
    circle.area = 4 * 3.141592653589793;
    circle.centre_x = 30;
    circle.centre_y = 40;

    t_imported_part part = imported_polygon_part(unit_square());
    part.holes.resize(7);  // replaced
    copy_contours_to_holes(part, {triangle, rounded}, {circle});
    ASSERT_EQ(part.hole_count(), 3);
    for (const t_hole& h : part.holes) {
        EXPECT_EQ(h.index, -1);
        EXPECT_EQ(h.parts_inside_allowed, 0);
    }
    ASSERT_TRUE(part.holes[0].shape.polygon.has_value());
    EXPECT_FALSE(part.holes[0].shape.circle.has_value());
    EXPECT_EQ(part.holes[0].shape.polygon->count(), 3);
    EXPECT_EQ(part.holes[0].shape.polygon->max_y, 4);

    const t_polygon& r = *part.holes[1].shape.polygon;
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.edges[0].is_arc, 1);
    EXPECT_EQ(r.edges[0].centre.y, 5);
    EXPECT_EQ(r.edges[0].sweep_angle, 180);
    EXPECT_DOUBLE_EQ(r.max_x, 15) << "box widened by the arc";

    ASSERT_TRUE(part.holes[2].shape.circle.has_value());
    const t_circle& c = *part.holes[2].shape.circle;
    // The area is taken over from the source circle, while the box, never set there, is worked out
    // from centre and radius: 30 - 2 = 28 and 40 + 2 = 42.
    EXPECT_EQ(c.area, circle.area);
    EXPECT_EQ(c.min_x, 28);
    EXPECT_EQ(c.max_y, 42);
    EXPECT_EQ(c.width, 4);
}

TEST(geometry_contour_set, add_dxf_contours) {
    t_polygon outline = make_polygon({{0, 0}, {40, 0}, {40, 20}, {0, 20}});
    make_arc(outline, 1, 40, 10, 0);
    // A tag and a filled box on the source make it visible below that neither reaches the copied
    // contour.
    outline.vertices[0].tag = 9;
    outline.update_bounding_box();
    t_imported_part with_hole = imported_polygon_part(outline);
    with_hole.holes.resize(2);
    with_hole.holes[0].shape = circle_shape(10, 10, 3);
    with_hole.holes[1].shape = rectangle_shape(20, 5, 5, 5);
    t_imported_part disc;
    disc.is_circle = 1;
    disc.circle = *circle_shape(100, 100, 10).circle;
    disc.circle->area = 314;

    std::vector<t_imported_layer> layers(3);
    layers[0].name = "CUT";
    layers[0].parts = {with_hole};
    layers[1].name = "MARK";
    layers[1].parts = {disc};
    layers[2].name = "CUT";  // same name, parts of its own
    const t_polygon far_square = make_polygon({{200, 0}, {201, 0}, {201, 1}, {200, 1}});
    layers[2].parts = {imported_polygon_part(far_square)};

    t_contour_set set = set_of({circle_shape(-10, -10, 1)});
    build_containment_matrix(set);
    // Contours are appended layer by layer and part by part, each outline followed by its holes.
    // After the old circle at 0 come the outline at 1, its holes at 2 and 3, the disc at 4 and the
    // far square at 5.
    add_dxf_contours(layers, set);
    ASSERT_EQ(set.count(), 6);
    EXPECT_EQ(set.containment_size, 1) << "the matrix is not touched";

    const t_polygon& first = *set.contours[1]->shape.polygon;
    ASSERT_EQ(first.count(), 4);
    EXPECT_EQ(first.vertices[0].tag, 0);
    EXPECT_EQ(first.edges[1].is_arc, 1);
    EXPECT_EQ(first.edges[1].centre.x, 40);
    EXPECT_EQ(first.edges[1].sweep_angle, outline.edges[1].sweep_angle);
    EXPECT_EQ(first.edges[1].start.x, 0) << "end points are not copied";
    EXPECT_EQ(first.min_x, 1.79769e307) << "box left empty";
    EXPECT_TRUE(set.contours[2]->shape.circle.has_value());
    EXPECT_TRUE(set.contours[3]->shape.polygon.has_value());
    ASSERT_TRUE(set.contours[4]->shape.circle.has_value());
    EXPECT_EQ(set.contours[4]->shape.circle->radius, 10);
    EXPECT_EQ(set.contours[4]->shape.circle->area, 0) << "only radius and centre";
    EXPECT_EQ(set.contours[4]->shape.circle->max_x, 0);
    EXPECT_TRUE(set.contours[5]->shape.polygon->equals(far_square, 0));

    // The total is right although import leaves the copied boxes empty: 201 is the far square's
    // right side, and -11 the old circle's left, -10 - 1.
    set.update_bounding_box();
    EXPECT_DOUBLE_EQ(set.max_x, 201);
    EXPECT_DOUBLE_EQ(set.min_x, -11);

    // The imported contours split into parts like drawn ones: the outline with its two
    // holes, the disc, the square on the second CUT layer (inside nothing), the old circle.
    const std::vector<t_part_shape> parts = all_parts(set);
    ASSERT_EQ(parts.size(), 4u);
    // Part 0 is the old circle, the first contour in the set, so the imported outline with its two
    // holes is part 1.
    EXPECT_EQ(parts[1].hole_count(), 2u);
}

}  // namespace
