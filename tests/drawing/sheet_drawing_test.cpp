// The builders of sheet and shape drawings: layers, pens, fills and bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/contour_set.h"
#include "drawing/sheet_drawing.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"
#include "tests/drawing/drawing_test_support.h"

using namespace drawing_test;

namespace {

std::vector<std::string> layer_names(const t_drawing& drawing)
{
    std::vector<std::string> names;
    for (const t_drawing_layer& layer : drawing.layers)
        names.push_back(layer.name);
    return names;
}

t_interface_settings with_colour(bool colour)
{
    t_interface_settings settings;
    settings.show_info_2d.show_color_pieces_2d = colour;
    return settings;
}

t_nested_sheet sheet_with_holes()
{
    t_nested_sheet sheet;
    sheet.main_shape = rectangle_shape(0, 0, 1000, 500);
    sheet.holes.push_back(hole_of(circle_shape(900, 400, 20)));
    t_nested_piece ring = piece(rectangle_shape(10, 10, 210, 210), "ring", 0x0000FF);
    ring.holes.push_back(hole_of(rectangle_shape(50, 50, 170, 170)));
    sheet.pieces.push_back(ring);
    sheet.pieces.push_back(piece(circle_shape(110, 110, 30), "inner", 0x00FF00, 1));
    return sheet;
}

t_mixed_point at(double x, double y)
{
    return {t_mixed_number::from_double(x), t_mixed_number::from_double(y)};
}

}  // namespace

TEST(part_shape_drawing, outline_and_holes_unfilled_in_one_layer)
{
    t_part_shape shape;
    shape.main_shape = rectangle_shape(0, 0, 200, 100);
    shape.holes->push_back(circle_shape(50, 50, 10));
    t_drawing drawing;
    drawing_from_part_shape(shape, drawing);
    EXPECT_EQ(layer_names(drawing), std::vector<std::string>{"first layer"});
    ASSERT_EQ(drawing.layers[0].polygons.size(), 1u);
    ASSERT_EQ(drawing.layers[0].circles.size(), 1u);
    EXPECT_EQ(drawing.layers[0].circles[0].fill_style, k_fill_none);
    EXPECT_DOUBLE_EQ(drawing.width, 200);

    t_part_shape none;
    none.clear();
    t_drawing untouched;
    drawing_from_part_shape(none, untouched);
    EXPECT_TRUE(untouched.layers.empty());
    EXPECT_DOUBLE_EQ(untouched.min_x, k_empty_box_min);
}

TEST(contour_drawing, current_red_selected_green_others_black)
{
    t_contour_set contours;
    t_contour* first = contours.append(rectangle_shape(0, 0, 10, 10));
    t_contour* second = contours.append(rectangle_shape(20, 0, 30, 10));
    contours.append(circle_shape(50, 5, 5));
    contours.current = first;
    contours.selection = {first, second};
    t_drawing drawing;
    drawing_from_contour_set(contours, drawing);
    ASSERT_EQ(drawing.layers.size(), 1u);
    EXPECT_EQ(drawing.layers[0].polygons[0].pen_colour, k_colour_red);
    EXPECT_EQ(drawing.layers[0].polygons[1].pen_colour, k_colour_green);
    EXPECT_EQ(drawing.layers[0].circles[0].pen_colour, k_colour_black);
    EXPECT_DOUBLE_EQ(drawing.max_x, 55);
}

TEST(nested_sheet_drawing, colour_on_without_nesting_has_four_layers)
{
    t_nested_sheet sheet = sheet_with_holes();
    sheet.pieces[1].inside_other_part = 0;
    t_drawing drawing;
    drawing_from_nested_sheet(sheet, drawing, with_colour(true));
    EXPECT_EQ(layer_names(drawing), (std::vector<std::string>{"sheet", "p#0", "h#0", "sheet_holes"}));
    sheet.pieces.clear();
    t_drawing empty_sheet;
    drawing_from_nested_sheet(sheet, empty_sheet, with_colour(true));
    EXPECT_EQ(layer_names(empty_sheet), (std::vector<std::string>{"sheet", "p#0", "h#0", "sheet_holes"}));
}

TEST(nested_sheet_drawing, a_piece_in_a_hole_paints_after_the_hole)
{
    t_nested_sheet sheet = sheet_with_holes();
    sheet.pieces[1].inside_other_part = 2;
    t_drawing drawing;
    drawing_from_nested_sheet(sheet, drawing, with_colour(true));
    EXPECT_EQ(layer_names(drawing), (std::vector<std::string>{"sheet", "p#0", "h#0", "p#1", "h#1", "p#2", "h#2",
                                                              "sheet_holes"}));
    const t_drawing_layer& depth2 = drawing.layers[5];
    ASSERT_EQ(depth2.circles.size(), 1u);
    EXPECT_EQ(depth2.circles[0].fill_colour, 0x00FF00);
    EXPECT_EQ(depth2.circles[0].fill_style, k_fill_solid);
    const t_drawing_layer& holes0 = drawing.layers[2];
    ASSERT_EQ(holes0.polygons.size(), 1u);
    EXPECT_EQ(holes0.polygons[0].pen_colour, k_colour_blue);
    EXPECT_EQ(holes0.polygons[0].fill_colour, k_colour_white);
    EXPECT_EQ(holes0.polygons[0].fill_style, k_fill_solid);
    ASSERT_EQ(drawing.layers[7].circles.size(), 1u);
    EXPECT_EQ(drawing.layers[7].circles[0].pen_colour, k_colour_red);
    EXPECT_EQ(drawing.layers[0].polygons[0].fill_style, k_fill_none) << "the stock sheet is never filled";
    EXPECT_DOUBLE_EQ(drawing.width, 1000);
    EXPECT_DOUBLE_EQ(drawing.height, 500);
}

TEST(nested_sheet_drawing, colour_off_draws_everything_in_one_layer_unfilled_but_the_sheet_holes)
{
    t_drawing drawing;
    drawing_from_nested_sheet(sheet_with_holes(), drawing, with_colour(false));
    ASSERT_EQ(layer_names(drawing), std::vector<std::string>{"sheet"});
    const t_drawing_layer& layer = drawing.layers[0];
    ASSERT_EQ(layer.polygons.size(), 3u);  // sheet, ring, ring's hole
    EXPECT_EQ(layer.polygons[1].fill_style, k_fill_none);
    EXPECT_EQ(layer.polygons[2].pen_colour, 0xFF0000);
    EXPECT_EQ(layer.polygons[2].fill_style, k_fill_none);
    ASSERT_EQ(layer.circles.size(), 2u);  // the inner piece, then the sheet's hole
    EXPECT_EQ(layer.circles[0].fill_style, k_fill_none);
    EXPECT_EQ(layer.circles[1].pen_colour, 255);
    EXPECT_EQ(layer.circles[1].fill_colour, k_colour_white);
    EXPECT_EQ(layer.circles[1].fill_style, k_fill_solid);
}

TEST(rectangular_sheet_drawing, board_cuts_parts_and_wastes)
{
    t_rectangular_sheet_result sheet;
    sheet.board.length = t_mixed_number::from_double(2000);
    sheet.board.width = t_mixed_number::from_double(1000);
    t_cut_record cut;
    cut.top = at(600, 0);
    cut.bottom = at(600, 1000);
    sheet.cuts.push_back(cut);
    t_placed_part part;
    part.top = at(0, 0);
    part.bottom = at(600, t_mixed_number(1, 2, 400).to_double());
    part.color = 0x123456;
    sheet.pieces.push_back(part);
    t_waste_record waste;
    waste.top = at(600, 0);
    waste.bottom = at(2000, 1000);
    sheet.wastes.push_back(waste);

    for (const bool colour : {true, false}) {
        t_drawing drawing;
        drawing_from_rectangular_sheet(sheet, drawing, with_colour(colour));
        ASSERT_EQ(layer_names(drawing), std::vector<std::string>{"draw"});
        const t_drawing_layer& layer = drawing.layers[0];
        ASSERT_EQ(layer.rectangles.size(), 3u);
        EXPECT_EQ(layer.rectangles[0].fill_style, k_fill_none);
        EXPECT_DOUBLE_EQ(layer.rectangles[1].height, 400.5);
        EXPECT_EQ(layer.rectangles[1].fill_colour, colour ? 0x123456 : k_colour_white);
        EXPECT_EQ(layer.rectangles[1].fill_style, k_fill_solid);
        EXPECT_EQ(layer.rectangles[2].fill_colour, colour ? 0xE0E0E0 : k_colour_black);
        EXPECT_EQ(layer.rectangles[2].fill_style, colour ? k_fill_solid : k_fill_hatch);
        for (const t_drawing_rectangle& r : layer.rectangles)
            EXPECT_EQ(r.pen_colour, k_colour_black);
        ASSERT_EQ(layer.lines.size(), 1u);
        EXPECT_EQ(layer.lines[0].colour, 65280);
        EXPECT_DOUBLE_EQ(drawing.width, 2000);
    }
}
