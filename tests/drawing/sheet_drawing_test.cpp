// The builders of sheet and shape drawings: layers, pens, fills and bounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/contour_set.h"
#include "drawing/sheet_drawing.h"
#include "project/nested_sheet.h"
#include "project/project_file.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"
#include "tests/drawing/drawing_test_support.h"

using namespace drawing_test;

namespace {

// The names keep the order of drawing.layers, so comparing the whole list checks the sequence of
// the layers as well as which ones exist.
std::vector<std::string> layer_names(const t_drawing& drawing)
{
    std::vector<std::string> names;
    for (const t_drawing_layer& layer : drawing.layers)
        names.push_back(layer.name);
    return names;
}

// Everything but the colour switch keeps its default, so two drawings made with true and false
// differ by that switch alone.
t_interface_settings with_colour(bool colour)
{
    t_interface_settings settings;
    settings.show_info_2d.show_color_pieces_2d = colour;
    return settings;
}

// The ring spans 10 to 210 with a hole from 50 to 170. The inner disc, centre 110 and radius 30,
// reaches from 80 to 140 and so lies wholly in that hole. The sheet's own hole near (900, 400)
// touches neither piece. Tests that depend on the nesting depth set inside_other_part on pieces[1]
// themselves.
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

t_mixed_point point_at(double x, double y)
{
    return {t_mixed_number::from_double(x), t_mixed_number::from_double(y)};
}

}  // namespace

TEST(part_shape_drawing, outline_and_holes_unfilled_in_one_layer)
{
    t_part_shape shape;
    shape.main_shape = rectangle_shape(0, 0, 200, 100);
    // The hole is a circle and the outline a polygon, so each ends up in its own list of the layer
    // and can be counted separately.
    shape.holes->push_back(circle_shape(50, 50, 10));
    t_drawing drawing;
    drawing_from_part_shape(shape, drawing);
    EXPECT_EQ(layer_names(drawing), std::vector<std::string>{"first layer"});
    ASSERT_EQ(drawing.layers[0].polygons.size(), 1u);
    ASSERT_EQ(drawing.layers[0].circles.size(), 1u);
    EXPECT_EQ(drawing.layers[0].circles[0].fill_style, k_fill_none);
    EXPECT_DOUBLE_EQ(drawing.width, 200);

    // A cleared shape must add nothing: no layer appears, and the box keeps its empty start value
    // instead of collapsing to a point at the origin.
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
    // The first contour is both current and selected, which pins the precedence: being current
    // wins, so it is expected red and only the second one green.
    contours.selection = {first, second};
    t_drawing drawing;
    drawing_from_contour_set(contours, drawing);
    ASSERT_EQ(drawing.layers.size(), 1u);
    EXPECT_EQ(drawing.layers[0].polygons[0].pen_colour, k_colour_red);
    EXPECT_EQ(drawing.layers[0].polygons[1].pen_colour, k_colour_green);
    EXPECT_EQ(drawing.layers[0].circles[0].pen_colour, k_colour_black);
    // The rightmost extent comes from the circle, 50 + 5 = 55, so the bounds must take in its
    // radius and not just its centre.
    EXPECT_DOUBLE_EQ(drawing.max_x, 55);
}

TEST(nested_sheet_drawing, colour_on_without_nesting_has_four_layers)
{
    t_nested_sheet sheet = sheet_with_holes();
    // With both pieces at depth 0, a single pair of piece and hole layers is enough.
    sheet.pieces[1].inside_other_part = 0;
    t_drawing drawing;
    drawing_from_nested_sheet(sheet, drawing, with_colour(true));
    EXPECT_EQ(layer_names(drawing), (std::vector<std::string>{"sheet", "p#0", "h#0", "sheet_holes"}));
    // The depth 0 pair is expected even when there are no pieces to put in it.
    sheet.pieces.clear();
    t_drawing empty_sheet;
    drawing_from_nested_sheet(sheet, empty_sheet, with_colour(true));
    EXPECT_EQ(layer_names(empty_sheet), (std::vector<std::string>{"sheet", "p#0", "h#0", "sheet_holes"}));
}

TEST(nested_sheet_drawing, a_piece_in_a_hole_paints_after_the_hole)
{
    t_nested_sheet sheet = sheet_with_holes();
    // No piece has depth 1, yet p#1 and h#1 are still expected: the pairs run from 0 up to the
    // greatest depth without gaps.
    sheet.pieces[1].inside_other_part = 2;
    t_drawing drawing;
    drawing_from_nested_sheet(sheet, drawing, with_colour(true));
    EXPECT_EQ(layer_names(drawing), (std::vector<std::string>{"sheet", "p#0", "h#0", "p#1", "h#1", "p#2", "h#2",
                                                              "sheet_holes"}));
    // Counting from "sheet" at 0, each depth d takes index 1 + 2d for its pieces and 2 + 2d for
    // their holes, so p#2 is at 5 and h#0 at 2.
    const t_drawing_layer& depth2 = drawing.layers[5];
    ASSERT_EQ(depth2.circles.size(), 1u);
    EXPECT_EQ(depth2.circles[0].fill_colour, 0x00FF00);
    EXPECT_EQ(depth2.circles[0].fill_style, k_fill_solid);
    // The ring's hole is filled solid white to cover the ring's own fill. The disc has to come in
    // a later layer, or this white would hide it.
    const t_drawing_layer& holes0 = drawing.layers[2];
    ASSERT_EQ(holes0.polygons.size(), 1u);
    EXPECT_EQ(holes0.polygons[0].pen_colour, k_colour_blue);
    EXPECT_EQ(holes0.polygons[0].fill_colour, k_colour_white);
    EXPECT_EQ(holes0.polygons[0].fill_style, k_fill_solid);
    // The sheet's holes follow the last depth pair, here at index 7.
    ASSERT_EQ(drawing.layers[7].circles.size(), 1u);
    EXPECT_EQ(drawing.layers[7].circles[0].pen_colour, k_colour_red);
    EXPECT_EQ(drawing.layers[0].polygons[0].fill_style, k_fill_none) << "the stock sheet is never filled";
    EXPECT_DOUBLE_EQ(drawing.width, 1000);
    EXPECT_DOUBLE_EQ(drawing.height, 500);
}

TEST(nested_sheet_drawing, colour_off_draws_everything_in_one_layer_unfilled_but_the_sheet_holes)
{
    t_drawing drawing;
    // Without piece colours there is no fill for a hole to cover, so the split by depth is dropped
    // and the lists below are told apart only by their position.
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
    cut.top = point_at(600, 0);
    cut.bottom = point_at(600, 1000);
    sheet.cuts.push_back(cut);
    t_placed_part part;
    part.top = point_at(0, 0);
    // The mixed number 1/2 with whole part 400 is 400.5. The part's length and width are not set,
    // so the height of 400.5 expected below has to come from its two corners.
    part.bottom = point_at(600, t_mixed_number(1, 2, 400).to_double());
    part.color = 0x123456;
    sheet.pieces.push_back(part);
    t_waste_record waste;
    waste.top = point_at(600, 0);
    waste.bottom = point_at(2000, 1000);
    sheet.wastes.push_back(waste);

    // The switch may change fills only. Layer, item counts, black outlines and the cut's colour
    // are the same in both passes.
    for (const bool colour : {true, false}) {
        t_drawing drawing;
        drawing_from_rectangular_sheet(sheet, drawing, with_colour(colour));
        ASSERT_EQ(layer_names(drawing), std::vector<std::string>{"draw"});
        const t_drawing_layer& layer = drawing.layers[0];
        // The rectangles come in the order board, part, waste, which the indices below rely on.
        ASSERT_EQ(layer.rectangles.size(), 3u);
        EXPECT_EQ(layer.rectangles[0].fill_style, k_fill_none);
        EXPECT_DOUBLE_EQ(layer.rectangles[1].height, 400.5);
        // Without colour a part is still filled, in white, while waste is told apart by a black
        // hatch.
        EXPECT_EQ(layer.rectangles[1].fill_colour, colour ? 0x123456 : k_colour_white);
        EXPECT_EQ(layer.rectangles[1].fill_style, k_fill_solid);
        EXPECT_EQ(layer.rectangles[2].fill_colour, colour ? 0xE0E0E0 : k_colour_black);
        EXPECT_EQ(layer.rectangles[2].fill_style, colour ? k_fill_solid : k_fill_hatch);
        for (const t_drawing_rectangle& r : layer.rectangles)
            EXPECT_EQ(r.pen_colour, k_colour_black);
        ASSERT_EQ(layer.lines.size(), 1u);
        // 65280 is 0x00FF00.
        EXPECT_EQ(layer.lines[0].colour, 65280);
        EXPECT_DOUBLE_EQ(drawing.width, 2000);
    }
}

// ---- a sheet saved in a project and loaded again ----

namespace {

// Pieces on a sheet 1000 × 500, each with its own colour, and the number of other pieces in
// whose holes each one lies, known from how the case is built.
struct t_nested_case {
    // Used as the suffix of the test name and in the temporary file name, so it must be unique and
    // made of letters, digits and underscores.
    const char* name;
    std::vector<t_nested_piece> pieces;
    // Runs parallel to pieces: depths[i] belongs to pieces[i], so both lists must have the same
    // length and order.
    std::vector<int> depths;
};

// The piece is taken by value, so the caller's one stays as it was and the result can be passed in
// again to add another hole.
t_nested_piece with_hole(t_nested_piece p, t_shape hole)
{
    p.holes.push_back(hole_of(std::move(hole)));
    return p;
}

// Within a case each colour must be unique and not white, because layer_of_piece finds a piece by
// its fill and holes are filled white. The second case lists "inner" before the plate around it
// and "big" after its ring, so the depth cannot be read off the list order. In the third, the disc
// lies in the ring's hole and, with the ring, in the frame's hole, which gives depth 2.
std::vector<t_nested_case> nested_cases()
{
    const t_nested_piece ring = with_hole(piece(rectangle_shape(10, 10, 210, 210), "ring", 0x0000FF),
                                          rectangle_shape(50, 50, 170, 170));
    const t_nested_piece plate = with_hole(piece(rectangle_shape(300, 10, 500, 210), "plate", 0x00AA00),
                                           circle_shape(400, 110, 60));
    t_nested_piece frame = with_hole(piece(rectangle_shape(520, 10, 990, 490), "frame", 0x888888),
                                     rectangle_shape(540, 30, 970, 470));
    return {
        {"a_disc_in_a_square_hole", {ring, piece(circle_shape(110, 110, 30), "disc", 0x00FFFF)}, {0, 1}},
        {"discs_in_round_holes_and_beside",
         {piece(circle_shape(400, 110, 25), "inner", 0xFF00FF), plate, ring,
          piece(circle_shape(110, 110, 50), "big", 0x00FFFF), piece(circle_shape(260, 400, 25), "beside", 0xFFFF00)},
         {1, 0, 0, 1, 0}},
        {"a_disc_in_a_ring_in_a_frame",
         {frame, with_hole(piece(rectangle_shape(600, 100, 800, 300), "ring", 0x0000FF), circle_shape(700, 200, 70)),
          piece(circle_shape(700, 200, 40), "disc", 0x00FFFF)},
         {0, 1, 2}},
    };
}

// The display list as text: per layer its name and every item with its pens, fill and place.
std::vector<std::string> display_list(const t_drawing& drawing)
{
    std::vector<std::string> items;
    // snprintf cuts a longer line to fit, so the buffer cannot overrun.
    char text[200];
    for (const t_drawing_layer& layer : drawing.layers) {
        items.push_back("layer " + layer.name);
        for (const t_drawing_circle& c : layer.circles) {
            // Four decimals absorb tiny rounding differences from writing numbers to the file and
            // reading them back.
            std::snprintf(text, sizeof text, "circle %.4f %.4f %.4f pen %d fill %d style %d", c.centre_x, c.centre_y,
                          c.radius, c.pen_colour, c.fill_colour, c.fill_style);
            items.push_back(text);
        }
        for (const t_drawing_polygon& p : layer.polygons) {
            // A polygon is represented by its vertex count and bounding box, not by its single
            // vertices.
            std::snprintf(text, sizeof text, "polygon %d vertices box %.4f %.4f %.4f %.4f pen %d fill %d style %d",
                          p.polygon.count(), p.polygon.min_x, p.polygon.min_y, p.polygon.max_x,
                          p.polygon.max_y, p.pen_colour, p.fill_colour, p.fill_style);
            items.push_back(text);
        }
    }
    return items;
}

// The name of the layer whose filled outline has the piece's colour.
std::string layer_of_piece(const t_drawing& drawing, int32_t colour)
{
    // The first match is returned, and only solid fills count, since an unfilled item carries a
    // fill colour too.
    for (const t_drawing_layer& layer : drawing.layers) {
        for (const t_drawing_circle& c : layer.circles)
            if (c.fill_style == k_fill_solid && c.fill_colour == colour)
                return layer.name;
        for (const t_drawing_polygon& p : layer.polygons)
            if (p.fill_style == k_fill_solid && p.fill_colour == colour)
                return layer.name;
    }
    // No depth layer has this name, so a piece that was not drawn fails the comparison.
    return "none";
}

class nested_sheet_reloaded : public testing::TestWithParam<t_nested_case> {};

}  // namespace

// The run counts which pieces lie in holes before the sheet is drawn; a project loaded again
// must draw the sheet the same way, every piece in a hole painted after that hole.
TEST_P(nested_sheet_reloaded, draws_as_before_the_save)
{
    const t_nested_case& c = GetParam();
    const t_technical_parameters parameters;
    t_nested_sheet sheet;
    sheet.main_shape = rectangle_shape(0, 0, 1000, 500);
    // This hole is clear of all pieces in every case, so it adds nothing to their depths.
    sheet.holes.push_back(hole_of(circle_shape(260, 300, 20)));
    sheet.quantity = 1;
    sheet.pieces = c.pieces;
    for (std::size_t i = 0; i < sheet.pieces.size(); ++i)
        sheet.pieces[i].index = static_cast<int32_t>(i);
    // Has to run before the first drawing, because the builder sorts pieces into layers by the
    // depth stored on them.
    sheet.count_parts_in_holes(parameters.true_shape.precision);
    // Colour must be on: without it everything lands in one layer and a lost depth would not show.
    const t_interface_settings settings = with_colour(true);
    t_drawing before;
    drawing_from_nested_sheet(sheet, before, settings);

    // The process id and the case name keep parallel runs and the cases from overwriting each
    // other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("velmora_reloaded_" + std::to_string(::getpid()) + "_" + c.name + ".xml");
    const t_nested_sheet_list saved{sheet};
    ASSERT_TRUE(save_project(file.string(), {}, false, {}, false, parameters, true, nullptr, nullptr, &saved, true,
                             nullptr, nullptr));
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters loaded_parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list loaded;
    ASSERT_EQ(load_project(file.string(), parts, false, stock, false, loaded_parameters, true, rectangular, true,
                           linear, loaded, true, nullptr, false),
              1);
    // Removed as soon as it is read, so a failure in the checks below leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(loaded.size(), 1u);
    t_drawing after;
    drawing_from_nested_sheet(loaded[0], after, settings);

    // Compares names, order, pens, fills and places at once, but would also pass if both drawings
    // were wrong in the same way.
    EXPECT_EQ(display_list(after), display_list(before));
    // The depths written by hand in the case close that gap: depth 2, for example, must put the
    // piece in p#2.
    for (std::size_t i = 0; i < c.pieces.size(); ++i)
        EXPECT_EQ(layer_of_piece(after, c.pieces[i].color), depth_layer_name('p', c.depths[i]))
            << c.pieces[i].label.to_utf8();
}

INSTANTIATE_TEST_SUITE_P(cases, nested_sheet_reloaded, testing::ValuesIn(nested_cases()),
                         [](const testing::TestParamInfo<t_nested_case>& info) { return info.param.name; });
