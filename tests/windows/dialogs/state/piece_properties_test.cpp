// The piece properties of a placed piece: what the dialog shows, and where OK puts the piece.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ui_texts/language.h"
#include "windows/dialogs/state/piece_properties.h"

namespace {

// Builds the piece the polygon tests start from: an outline with its lower corner at (x, y) and a
// 10 by 10 hole set 5 in from that corner. set_rectangle takes the sizes first and the corner
// second, the reverse of this helper's parameters. The three angle fields are set explicitly
// because tests compare the shown rows with them and measure turns from the 30.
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
    // The first row is a word, so the expected texts hold only in English. gtest calls this once,
    // before the suite's first test.
    static void SetUpTestSuite() { set_language("English"); }
};

// Pins the order of all eight rows at once. Corner, length and width come from the outline's box;
// the rotation step (90) stands before the current angle (30). The hole adds no row and does not
// change the box.
TEST_F(PieceProperties, PolygonShowsItsBoxAndAngles)
{
    const auto texts = piece_property_texts(rectangle_piece(30, 40.5, 100, 50));
    const std::array<std::string, k_piece_property_rows> expected{"Polygon", "30", "40.5", "100", "50", "90", "30", "0"};
    EXPECT_EQ(texts, expected);
}

// The circle's rows describe its box, not its centre: x is 20 - 8 = 12, y is 30 - 8 = 22, and
// length and width are both 2 * 8 = 16.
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
    // Absolute, not a turn to add: 120 turns the piece by 120 - 30 = 90 degrees, and 30 leaves it
    // unturned.
    double angle;  // the stored angle is 30
    // After a turn the corner need not be (x, y) any more, so the expected box is given
    // separately.
    double min_x, min_y, width, height;  // the box afterwards
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// t_move_case. A failure then prints the case's name.
void PrintTo(const t_move_case& c, std::ostream* out) { *out << c.name; }

class PieceMoves : public testing::TestWithParam<t_move_case> {};

// The order matters: the corner goes to (x, y) first, then the piece turns about the middle of the
// moved box. For quarter_turn the middle is (60, 35) and the sides swap, so the corner ends at 60
// - 25 = 35 and 35 - 50 = -15.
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
    // A hole left behind would show in the unturned cases: it starts at y 45 to 55, while the box
    // moved to the origin ends at y = 50. The 1e-9 allows for rounding.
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

// Moving the box corner to (0, 0) puts the centre one radius in, at (8, 8). The turn is about that
// same point, so it leaves the centre there.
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

// OK with the rows as shown: the texts round a corner far from the origin and an odd angle to
// six digits, yet the piece keeps every coordinate bit for bit. A changed row is read at full
// precision, the others keep the piece's own values.
struct t_placement_case {
    const char* name;
    const char* x;  // nullptr: as shown
    const char* y;
    const char* angle;
    double expected_x, expected_y, expected_angle;  // NaN: the piece's own value
    // What apply_piece_properties has to return: false when the placement equals the piece's own,
    // true when a coordinate changed.
    bool moves;
};

void PrintTo(const t_placement_case& c, std::ostream* out) { *out << c.name; }

class PiecePlacementFromTexts : public testing::TestWithParam<t_placement_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_P(PiecePlacementFromTexts, RowsAsShownKeepThePieceExactly)
{
    const t_placement_case& c = GetParam();
    t_nested_piece piece = rectangle_piece(1234.5678901, 2047.1234567, 100, 50);
    piece.rotated_angle = 33.333333333;
    // Taken before anything is applied, since the comparisons below need the unrounded originals.
    const t_nested_piece before = piece;
    const auto shown = piece_property_texts(piece);
    // Makes sure the shown text really lost digits; otherwise keeping the exact value would prove
    // nothing.
    EXPECT_EQ(shown[1], "1234.57");
    // Row numbers index the shown texts: 1 is x, 2 is y and 6 is the angle.
    const auto text = [&](const char* typed, int row) { return typed ? std::string(typed) : shown[static_cast<std::size_t>(row)]; };
    const t_piece_placement placement =
        piece_placement_from_texts(piece, text(c.x, 1), text(c.y, 2), text(c.angle, 6));
    // NaN is unequal even to itself, so the marker has to be found with isnan and not with ==.
    const auto own_or = [](double expected, double own) { return std::isnan(expected) ? own : expected; };
    // EXPECT_EQ on doubles is exact on purpose: a value read back from 1234.57 would pass a loose
    // tolerance.
    EXPECT_EQ(placement.x, own_or(c.expected_x, before.main_shape.polygon->min_x));
    EXPECT_EQ(placement.y, own_or(c.expected_y, before.main_shape.polygon->min_y));
    EXPECT_EQ(placement.angle, own_or(c.expected_angle, before.rotated_angle));

    EXPECT_EQ(apply_piece_properties(piece, placement.x, placement.y, placement.angle), c.moves);
    if (!c.moves) {
        const auto same_vertices = [](const t_polygon& a, const t_polygon& b) {
            // Compared first, so that the loop's index stays within both vertex lists.
            if (a.count() != b.count())
                return false;
            for (int32_t i = 0; i < a.count(); ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                if (a.vertices[k].x != b.vertices[k].x || a.vertices[k].y != b.vertices[k].y)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(same_vertices(*piece.main_shape.polygon, *before.main_shape.polygon));
        EXPECT_TRUE(same_vertices(*piece.holes[0].shape.polygon, *before.holes[0].shape.polygon));
        EXPECT_EQ(piece.rotated_angle, before.rotated_angle);
    } else {
        EXPECT_EQ(piece.main_shape.polygon->min_x, placement.x);
    }
}

constexpr double k_own = std::numeric_limits<double>::quiet_NaN();

// 1234.56781234 would also be shown as 1234.57, yet it counts as a change because the typed text
// differs from the shown one. Blanks at the end do not make a text different.
INSTANTIATE_TEST_SUITE_P(
    Cases, PiecePlacementFromTexts,
    testing::Values(t_placement_case{"all_as_shown", nullptr, nullptr, nullptr, k_own, k_own, k_own, false},
                    t_placement_case{"trailing_blanks_are_no_change", "1234.57  ", "2047.12\t", "33.3333 ", k_own,
                                     k_own, k_own, false},
                    t_placement_case{"x_typed_at_full_precision", "1234.56781234", nullptr, nullptr, 1234.56781234,
                                     k_own, k_own, true},
                    t_placement_case{"the_shown_rounding_typed_elsewhere_moves", nullptr, "2047.125", nullptr, k_own,
                                     2047.125, k_own, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A placement that would take the piece, its outline or a hole, beyond the largest coordinate a
// file holds (1e15) is refused at the row that takes it there: the saved results would hold a
// piece their readers refuse.
struct t_bound_case {
    const char* name;
    bool circle;
    double x, y, angle;
    // The row whose value is to blame. When x and y both go too far, x is named.
    int refused_row;  // -1: taken
};

void PrintTo(const t_bound_case& c, std::ostream* out) { *out << c.name; }

class PiecePlacementBounds : public testing::TestWithParam<t_bound_case> {};

TEST_P(PiecePlacementBounds, RefusedAtTheRowThatTakesThePieceBeyond)
{
    const t_bound_case& c = GetParam();
    t_nested_piece piece = rectangle_piece(10, 20, 100, 50);
    if (c.circle) {
        // Starts from an empty piece, so neither the rectangle's outline nor its hole takes part
        // in the circle's check.
        piece = t_nested_piece{};
        t_circle circle;
        circle.centre_x = 20;
        circle.centre_y = 30;
        circle.radius = 8;
        circle.update_bounding_box();
        piece.main_shape.circle = circle;
    }
    EXPECT_EQ(piece_placement_beyond_bounds(piece, {c.x, c.y, c.angle}), c.refused_row);
}

// The far side counts and the bound itself is allowed: 1e15 - 100 + 100 lands on it and is taken,
// 1e15 - 64 + 100 is 36 past it and is refused. The circle's corner may go up to 1e15 - 16, as it
// is 16 wide.
INSTANTIATE_TEST_SUITE_P(
    all, PiecePlacementBounds,
    testing::Values(t_bound_case{"as_it_stands", false, 10, 20, 30, -1},
                    t_bound_case{"far_side_on_the_bound", false, 1e15 - 100, 20, 30, -1},
                    t_bound_case{"far_side_past_the_bound", false, 1e15 - 64, 20, 30, k_piece_property_row_x},
                    t_bound_case{"corner_at_2e15", false, 2e15, 20, 30, k_piece_property_row_x},
                    t_bound_case{"corner_below_the_bound", false, -2e15, 20, 30, k_piece_property_row_x},
                    t_bound_case{"y_past_the_bound", false, 10, 1e15 - 40, 30, k_piece_property_row_y},
                    t_bound_case{"both_past_the_bound", false, 2e15, 2e15, 30, k_piece_property_row_x},
                    t_bound_case{"turned_in_place", false, 10, 20, 120, -1},
                    t_bound_case{"circle_near_the_bound", true, 1e15 - 16, 0, 0, -1},
                    t_bound_case{"circle_centre_past_the_bound", true, 1e15, 0, 0, k_piece_property_row_x}),
    [](const auto& info) { return std::string(info.param.name); });
