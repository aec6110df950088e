// The display list: adding items, bounds, clearing.
#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "tests/drawing/drawing_test_support.h"

using namespace drawing_test;

TEST(drawing, a_cleared_drawing_has_an_empty_box_and_no_layer)
{
    t_drawing drawing;
    drawing.add_layer("a");
    drawing.add_rectangle(0, 0, 10, 10, k_colour_white, k_fill_solid);
    drawing.update_bounds();
    drawing.clear();
    drawing.clear();  // twice is harmless
    EXPECT_TRUE(drawing.layers.empty());
    // The minimum starts huge positive and the maximum huge negative, so the first shape's
    // coordinates replace both when the bounds are next computed.
    EXPECT_DOUBLE_EQ(drawing.min_x, 1.79769e307);
    EXPECT_DOUBLE_EQ(drawing.min_y, 1.79769e307);
    EXPECT_DOUBLE_EQ(drawing.max_x, -1.79769e307);
    EXPECT_DOUBLE_EQ(drawing.max_y, -1.79769e307);
    // Clearing sets the width to 0 directly; it is not max - min, which would be -3.59538e307 for
    // this empty box.
    EXPECT_EQ(drawing.width, 0.0);
}

TEST(drawing, layers_without_shapes_keep_the_empty_box)
{
    t_drawing drawing;
    drawing.add_layer("only lines and texts");
    // The line reaches 100, yet neither it nor the text widens the box: only rectangles, circles
    // and polygons count.
    drawing.add_line(0, 0, 0, 100, 100, k_colour_green);
    drawing.add_text(0, u"x", 5, 5, 0, t_font_spec{}, k_colour_black, 1);
    drawing.update_bounds();
    // With no shape to count, update_bounds still subtracts: -1.79769e307 - 1.79769e307. A
    // negative width therefore marks an empty box.
    EXPECT_DOUBLE_EQ(drawing.width, -3.59538e307);
    EXPECT_DOUBLE_EQ(drawing.height, -3.59538e307);
}

TEST(drawing, bounds_cover_rectangles_circles_and_polygons_of_every_layer)
{
    t_drawing drawing;
    drawing.add_layer("first");
    drawing.add_layer("second");
    // Each shape sets a different edge: the rectangle min_x -5, the circle both maxima (20 + 5),
    // the polygon min_y -3. Missing one kind or layer fails a check.
    drawing.add_rectangle(-5, 0, 10, 4, k_colour_white, k_fill_none);
    drawing.add_circle(1, 20, 20, 5, k_colour_black, k_colour_white, k_fill_none);
    drawing.add_polygon(1, rectangle(0, -3, 2, 1), k_colour_black, k_colour_white, k_fill_none);
    drawing.update_bounds();
    EXPECT_DOUBLE_EQ(drawing.min_x, -5);
    EXPECT_DOUBLE_EQ(drawing.min_y, -3);
    EXPECT_DOUBLE_EQ(drawing.max_x, 25);
    EXPECT_DOUBLE_EQ(drawing.max_y, 25);
    EXPECT_DOUBLE_EQ(drawing.width, 30);
    EXPECT_DOUBLE_EQ(drawing.height, 28);
}

TEST(drawing, adders_ignore_a_layer_past_the_end)
{
    t_drawing drawing;
    drawing.add_rectangle(0, 0, 1, 1, k_colour_white, k_fill_solid);  // no layer yet
    drawing.add_layer("a");
    // Index 1 equals the layer count, the first index out of range.
    drawing.add_circle(1, 0, 0, 1, 0, 0, 0);
    drawing.add_polygon(1, rectangle(0, 0, 1, 1), 0, 0, 0);
    drawing.add_text(1, u"x", 0, 0, 0, t_font_spec{}, 0, 1);
    // A negative index must be dropped too, not used as an offset.
    drawing.add_polygon(-1, rectangle(0, 0, 1, 1), 0, 0, 0);
    const t_drawing_layer& layer = drawing.layers[0];
    EXPECT_TRUE(layer.rectangles.empty() && layer.circles.empty() && layer.polygons.empty() && layer.texts.empty());
    // Index 0 is valid, so this one is stored; the non-zero bulge 0.4 sets has_arc.
    drawing.add_polygon(0, test_shapes::polygon_with_bulges({{0, 0}, {2, 0}, {2, 2}}, {0, 0.4, 0}), 0, 0, 0);
    ASSERT_EQ(layer.polygons.size(), 1u);
    EXPECT_TRUE(layer.polygons[0].has_arc);
}

TEST(drawing, clear_texts_keeps_everything_else)
{
    t_drawing drawing;
    drawing.add_layer("a");
    drawing.add_rectangle(0, 0, 4, 4, k_colour_white, k_fill_solid);
    drawing.update_bounds();
    drawing.clear_texts();  // none yet
    drawing.add_text(0, u"label", 1, 1, 0, t_font_spec{}, k_colour_black, 1);
    drawing.clear_texts();
    EXPECT_TRUE(drawing.layers[0].texts.empty());
    EXPECT_EQ(drawing.layers[0].rectangles.size(), 1u);
    // The width from the earlier update_bounds survives, since clear_texts leaves the box alone.
    EXPECT_DOUBLE_EQ(drawing.width, 4);
}
