// Labels of true-shape sheets with fixed text metrics: caption, label colour and the search
// for room inside a piece.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/platform/utf.h"
#include "core/raster_shape.h"
#include "drawing/nested_labels.h"
#include "drawing/sheet_drawing.h"
#include "project/nested_sheet.h"
#include "settings/interface_settings.h"
#include "tests/drawing/drawing_test_support.h"
#include "ui_texts/language.h"

using namespace drawing_test;

namespace {

class nested_sheet_texts : public testing::Test {
protected:
    static void SetUpTestSuite() { set_language("English"); }

    t_fixed_measurer measurer_{10, 20};  // at zoom 1: 10 world units a character, 20 a line
    t_font_spec font_{"DejaVu Sans", 10, false, false};

    const t_drawing_layer& write(const t_nested_sheet& sheet, double zoom, const t_interface_settings& settings = {})
    {
        drawing_.clear();
        drawing_from_nested_sheet(sheet, drawing_, settings);
        add_nested_sheet_texts(measurer_, sheet, drawing_, zoom, font_, settings, 1.0);
        return drawing_.layers.back();
    }

    static t_nested_sheet sheet_of(double length, double width)
    {
        t_nested_sheet sheet;
        sheet.main_shape = rectangle_shape(0, 0, length, width);
        sheet.quantity = 1;
        return sheet;
    }

    t_drawing drawing_;
};

}  // namespace

TEST_F(nested_sheet_texts, caption_with_truncated_utilisation_and_optional_label)
{
    t_nested_sheet sheet = sheet_of(3000, 1500);
    sheet.area_covered = 0.8765432;
    sheet.pieces.push_back(piece(rectangle_shape(0, 0, 10, 10)));
    const t_drawing_layer& layer = write(sheet, 1.0);
    EXPECT_EQ(layer.name, "text");
    ASSERT_EQ(layer.texts.size(), 1u);
    const std::string caption = "Quantity=1; Utilization=87.654%; Pieces=1";
    EXPECT_EQ(utf16_to_utf8(layer.texts[0].text), caption);
    EXPECT_DOUBLE_EQ(layer.texts[0].x, 1500 - caption.size() * 10 / 2.0);
    EXPECT_DOUBLE_EQ(layer.texts[0].y, 1500);
    EXPECT_EQ(layer.texts[0].angle, 0.0);

    sheet.label = t_wide_string::from_utf8("Oak");
    sheet.quantity = 3;
    EXPECT_EQ(utf16_to_utf8(write(sheet, 1.0).texts[0].text), "Quantity=3; Utilization=87.654%; Oak; Pieces=1");
}

TEST_F(nested_sheet_texts, a_tall_sheet_gets_its_caption_turned_beyond_its_right_edge)
{
    const t_drawing_layer& layer = write(sheet_of(500, 2000), 1.0);
    ASSERT_EQ(layer.texts.size(), 1u);
    EXPECT_EQ(layer.texts[0].angle, 90.0);
    EXPECT_DOUBLE_EQ(layer.texts[0].x, 500);
    EXPECT_LT(layer.texts[0].height, 0.0);
}

TEST_F(nested_sheet_texts, white_labels_on_dark_pieces_only_with_colour_on)
{
    t_nested_sheet sheet = sheet_of(3000, 1500);
    sheet.pieces.push_back(piece(rectangle_shape(0, 0, 1000, 500), "dark", 0x200000));
    sheet.pieces.push_back(piece(circle_shape(2000, 700, 400), "light", 0xFFFF00));
    sheet.pieces.push_back(piece(rectangle_shape(1200, 0, 1600, 300), "", 0));  // no label: nothing
    t_interface_settings settings;
    const t_drawing_layer& coloured = write(sheet, 1.0, settings);
    ASSERT_EQ(coloured.texts.size(), 3u);
    EXPECT_EQ(coloured.texts[1].colour, k_colour_white);
    EXPECT_EQ(coloured.texts[2].colour, k_colour_black);
    EXPECT_DOUBLE_EQ(coloured.texts[2].x, 1600 + 800 / 2.0 - 25) << "centred in the circle";

    settings.show_info_2d.show_color_pieces_2d = false;
    EXPECT_EQ(write(sheet, 1.0, settings).texts[1].colour, k_colour_black);
    settings.show_info_2d.show_part_label_2d = false;
    EXPECT_EQ(write(sheet, 1.0, settings).texts.size(), 1u);
}

TEST_F(nested_sheet_texts, a_narrow_piece_gets_its_label_only_when_zoomed_in)
{
    t_nested_sheet sheet = sheet_of(3000, 1500);
    sheet.pieces.push_back(piece(rectangle_shape(100, 100, 130, 400), "LABEL"));  // 30 wide
    EXPECT_EQ(write(sheet, 1.0).texts.size(), 1u) << "50 px of label in 30 px of piece";
    const t_drawing_layer& zoomed = write(sheet, 4.0);  // 120 px of piece
    ASSERT_EQ(zoomed.texts.size(), 2u);
    EXPECT_NEAR(zoomed.texts[1].x, 100, 0.5);
    EXPECT_NEAR(zoomed.texts[1].y, 100, 1e-9);
}

// The label sits in the solid band beside the hole, never across it.
TEST_F(nested_sheet_texts, no_label_across_a_hole)
{
    // A 300 x 300 frame with a hole from y 5 to 260: beside the hole the bands are 50 wide,
    // so a 100-pixel label finds room only in the solid band above it.
    t_nested_piece frame = piece(rectangle_shape(0, 0, 300, 300), "FRAMELABEL");
    frame.holes.push_back(hole_of(rectangle_shape(50, 5, 250, 260)));
    const t_label_position place = find_piece_label_position(frame, 100, 20, 1.0);
    ASSERT_TRUE(place.found);
    EXPECT_GE(place.y, 255.0);
    EXPECT_LE(place.y + 20, 300.0);

    // A hole that leaves no band as wide as the label: no place at all.
    t_nested_piece ring = piece(rectangle_shape(0, 0, 300, 300), "FRAMELABEL");
    ring.holes.push_back(hole_of(rectangle_shape(20, 5, 280, 295)));
    EXPECT_FALSE(find_piece_label_position(ring, 100, 20, 1.0).found);
    EXPECT_TRUE(find_piece_label_position(ring, 15, 20, 1.0).found);
}

// A hole whose eaves lie one scan tolerance above a line of the label's raster (its rows are
// half a line, 10 here, and the scan takes the label's tolerance only up to a millionth of a
// row): the roof above that line is still the hole, and the label goes above its ridge.
TEST_F(nested_sheet_texts, no_label_across_a_roof_whose_eaves_lie_one_tolerance_off_a_row)
{
    const double line = 40.0;  // scan line 5 of the piece's raster, from its bottom at -10
    const double tol = raster_scan_tolerance(0.0001, 10.0);
    const double eaves = line + tol, ridge = 49.0;
    ASSERT_GT(eaves - line, tol) << "the eaves lie more than the tolerance above the line";
    t_nested_piece house_hole = piece(rectangle_shape(0, -10, 300, 100), "HOUSEHOLE");
    t_shape roof;
    roof.polygon = test_shapes::polygon_of({{20, -5}, {280, -5}, {280, eaves}, {150, ridge}, {20, eaves}});
    house_hole.holes.push_back(hole_of(roof));
    const t_label_position place = find_piece_label_position(house_hole, 100, 20, 1.0);
    ASSERT_TRUE(place.found);
    EXPECT_GE(place.y, ridge) << "the label's two rows lie across the hole's roof";
}

TEST(nested_labels, utilisation_and_darkness)
{
    EXPECT_DOUBLE_EQ(nested_utilisation(0.8765432), 87.654);
    EXPECT_DOUBLE_EQ(nested_utilisation(1.0), 100.0);
    EXPECT_DOUBLE_EQ(nested_utilisation(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_TRUE(is_dark_colour(0));
    EXPECT_TRUE(is_dark_colour(0x0000FF));   // pure red: 76
    EXPECT_TRUE(is_dark_colour(0xFF0000));   // pure blue: 29
    EXPECT_TRUE(is_dark_colour(0x00AC00));   // green 172: 100.96 truncates to 100
    EXPECT_FALSE(is_dark_colour(0x00AD00));  // green 173: 101
    EXPECT_FALSE(is_dark_colour(0xFFFFFF));
}
