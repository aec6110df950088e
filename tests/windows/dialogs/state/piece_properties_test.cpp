// The piece properties of a placed piece: what the dialog shows, and where OK puts the piece.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_texts/language.h"
#include "windows/dialogs/state/piece_properties.h"

namespace {

t_nested_piece rectangle_piece(double x, double y, double length, double width)
{
    t_nested_piece piece;
    t_polygon outline;
    outline.set_rectangle(length, width, x, y);
    outline.update_bounding_box();
    piece.main_shape.polygon = outline;
    t_polygon slot;
    slot.set_rectangle(10, 10, x + 5, y + 5);
    slot.update_bounding_box();
    t_hole hole;
    hole.shape.polygon = slot;
    piece.holes.push_back(hole);
    piece.rotated_angle = 30.0;
    piece.rotation_step = 90.0;
    piece.mirrored = 0;
    return piece;
}

class PieceProperties : public testing::Test {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_F(PieceProperties, PolygonShowsItsBoxAndAngles)
{
    const auto texts = piece_property_texts(rectangle_piece(30, 40.5, 100, 50));
    const std::array<std::string, k_piece_property_rows> expected{"Polygon", "30", "40.5", "100", "50", "90", "30", "0"};
    EXPECT_EQ(texts, expected);
}

TEST_F(PieceProperties, CircleShowsItsDiameter)
{
    t_nested_piece piece;
    t_circle circle;
    circle.centre_x = 20;
    circle.centre_y = 30;
    circle.radius = 8;
    circle.update_bounding_box();
    piece.main_shape.circle = circle;
    const auto texts = piece_property_texts(piece);
    EXPECT_EQ(texts[0], "Circle");
    EXPECT_EQ(texts[1], "12");
    EXPECT_EQ(texts[2], "22");
    EXPECT_EQ(texts[3], "16");
    EXPECT_EQ(texts[4], "16");
    EXPECT_EQ(texts[7], "1");
}

struct t_move_case {
    const char* name;
    double x;
    double y;
    double angle;  // the stored angle is 30
    double min_x, min_y, width, height;  // the box afterwards
};

void PrintTo(const t_move_case& c, std::ostream* out) { *out << c.name; }

class PieceMoves : public testing::TestWithParam<t_move_case> {};

TEST_P(PieceMoves, BoxCornerGoesToXyAndTurnsAboutItsMiddle)
{
    const t_move_case& c = GetParam();
    t_nested_piece piece = rectangle_piece(30, 40, 100, 50);
    apply_piece_properties(piece, c.x, c.y, c.angle);
    const t_polygon& outline = *piece.main_shape.polygon;
    EXPECT_NEAR(outline.min_x, c.min_x, 1e-9);
    EXPECT_NEAR(outline.min_y, c.min_y, 1e-9);
    EXPECT_NEAR(outline.width, c.width, 1e-9);
    EXPECT_NEAR(outline.height, c.height, 1e-9);
    EXPECT_DOUBLE_EQ(piece.rotated_angle, c.angle);
    // The hole went with the piece: still inside the outline's box.
    const t_polygon& slot = *piece.holes[0].shape.polygon;
    EXPECT_GE(slot.min_x, outline.min_x - 1e-9);
    EXPECT_LE(slot.max_x, outline.max_x + 1e-9);
    EXPECT_GE(slot.min_y, outline.min_y - 1e-9);
    EXPECT_LE(slot.max_y, outline.max_y + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PieceMoves,
    testing::Values(t_move_case{"to_the_origin_unturned", 0, 0, 30, 0, 0, 100, 50},
                    t_move_case{"moved_only", 12.5, -7, 30, 12.5, -7, 100, 50},
                    // Moved to (10, 10), then a quarter turn about the box's middle (60, 35).
                    t_move_case{"quarter_turn", 10, 10, 120, 35, -15, 50, 100},
                    t_move_case{"half_turn_keeps_the_box", 10, 10, 210, 10, 10, 100, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PieceMovesCircle, CircleMovesAndKeepsItsCentreOnATurn)
{
    t_nested_piece piece;
    t_circle circle;
    circle.centre_x = 20;
    circle.centre_y = 30;
    circle.radius = 8;
    circle.update_bounding_box();
    piece.main_shape.circle = circle;
    apply_piece_properties(piece, 0, 0, 90);
    EXPECT_NEAR(piece.main_shape.circle->centre_x, 8, 1e-9);
    EXPECT_NEAR(piece.main_shape.circle->centre_y, 8, 1e-9);
    EXPECT_NEAR(piece.main_shape.circle->min_x, 0, 1e-9);
}

}  // namespace
