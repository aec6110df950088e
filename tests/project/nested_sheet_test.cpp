/*
 * Checks nested sheets and their pieces: the XML round trip and its handling of missing or wrong
 * values, equality and merging, the count of pieces lying in other pieces' holes, moves, and
 * building a piece from drawn contours. Sample builders provide filled pieces and sheets, which
 * the tests write, read back, change or compare. The hole count is checked twice, first on
 * hand-made layouts with known depths and then on random sheets against a plain walk over piece
 * pairs. That count works on the bounding boxes stored in the shapes, so a box that was not
 * refreshed after a change affects its result.
 */
#include "project/nested_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/contour_set.h"
#include "project_test_support.h"
#include "tests/project/xml_test_support.h"

namespace {

using namespace project_test;

// A 10 x 5 rectangle at (x, y) whose right edge is a counter-clockwise half circle.
t_polygon rounded_rectangle(double x, double y)
{
    // Edge 1 is the right side, from (x + 10, y) to (x + 10, y + 5). Its midpoint (x + 10, y +
    // 2.5) becomes the centre, which gives a half circle of radius 2.5.
    t_polygon polygon = rectangle(x, y, x + 10, y + 5);
    t_arc& edge = polygon.edges[1];
    edge.is_arc = 1;
    edge.direction = 0;
    edge.centre = {x + 10, y + 2.5};
    // Edge data and the box are stored in the polygon and not worked out on reading, so both have
    // to be refreshed after an edge was changed by hand.
    polygon.update_edges();
    polygon.update_bounding_box();
    return polygon;
}

t_hole hole_of(t_shape shape, uint8_t parts_inside_allowed = 0)
{
    t_hole hole;
    hole.parts_inside_allowed = parts_inside_allowed;
    hole.shape = std::move(shape);
    return hole;
}

// A piece with every written field set away from its constructed value.
t_nested_piece sample_piece()
{
    t_nested_piece piece;
    piece.main_shape = polygon_shape(rounded_rectangle(100, 50));
    piece.rotated_angle = 90.0;
    piece.offset_x = 100.25;
    piece.offset_y = 50.5;
    // A constructed piece has 1 here, so 0 is the value that shows the field was really written
    // and read.
    piece.mirrored = 0;
    // The umlauts test the text encoding, and the angle brackets and ampersand test the escaping
    // that XML needs for them.
    piece.label = w("Tür <A&B> ü");
    piece.customer = w("Müller");
    piece.index = 3;
    // As a decimal number this is 255 × 256 + 128 = 65408, the text the format test expects.
    piece.color = 0x00FF80;
    // The circle must stay the first hole and the polygon the second: the round trip and the
    // equality cases reach into holes[0] as a circle without checking it again.
    piece.holes.push_back(hole_of(circle_shape(102, 52, 1)));
    piece.holes.push_back(hole_of(polygon_shape(rectangle(104, 51, 106, 53))));
    return piece;
}

// Holds a polygon piece with holes and a round piece without, so both outline kinds and an empty
// hole list go through the file. The quantity is 2, which the merge test sets back to 1 before it
// counts.
t_nested_sheet sample_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape = polygon_shape(rectangle(0, 0, 2000, 1000));
    sheet.holes.push_back(hole_of(circle_shape(1500, 500, 100)));
    sheet.trim = 10.0;
    sheet.area_covered = 0.75;
    sheet.quantity = 2;
    sheet.material = w("Stahl");
    sheet.label = w("S1");
    sheet.priority = 4;
    sheet.solution_cost = 12.5;
    sheet.index = 1;
    sheet.pieces.push_back(sample_piece());
    // Being a copy, the second piece keeps the offsets, index and mirrored value of the first; the
    // round trip loop can therefore expect the same numbers for both.
    t_nested_piece second = sample_piece();
    second.main_shape = circle_shape(300, 300, 40);
    second.holes.clear();
    second.label = w("round");
    sheet.pieces.push_back(second);
    return sheet;
}

t_nested_piece piece_from_xml(const char* xml)
{
    pugi::xml_document document;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a piece. After a failed parse the test goes on and is reported as
    // failed, with the text that did not load.
    EXPECT_TRUE(document.load_string(xml)) << xml;
    t_nested_piece piece;
    read_nested_piece_xml(piece, document.first_child());
    return piece;
}

t_nested_sheet sheet_from_xml(const char* xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml)) << xml;
    t_nested_sheet sheet;
    read_nested_sheet_xml(sheet, document.first_child());
    return sheet;
}

// A missing child gives an empty text in pugixml, so a missing key and an empty one look alike
// here. Returning a string makes EXPECT_EQ compare characters and not pointers.
std::string key_text(const pugi::xml_node& element, const char* key)
{
    return element.child(key).child_value();
}

// ---- XML round trip ----

TEST(nested_sheet_xml, a_sheet_comes_back_with_every_written_value)
{
    const t_nested_sheet sheet = sample_sheet();
    pugi::xml_document written;
    write_nested_sheet_xml(sheet, written.append_child("sheet_true_shape"));
    // pugixml nodes point into their document, so the second document has to live until the sheet
    // has been read from it.
    pugi::xml_document document;
    t_nested_sheet read;
    read_nested_sheet_xml(read, reparsed(written, document));

    // This covers outlines, holes, texts, angles, trim, priority and cost. Offsets, indices,
    // quantity and covered share do not enter equals, so the lines below compare them one by one.
    EXPECT_TRUE(read.equals(sheet, 1e-9));
    EXPECT_EQ(read.area_covered, sheet.area_covered);
    EXPECT_EQ(read.quantity, 2);
    EXPECT_EQ(read.index, 1);
    ASSERT_EQ(read.num_pieces(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.pieces[i].offset_x, sheet.pieces[i].offset_x);
        EXPECT_EQ(read.pieces[i].offset_y, sheet.pieces[i].offset_y);
        EXPECT_EQ(read.pieces[i].index, 3);
        EXPECT_EQ(read.pieces[i].mirrored, 0);
    }
    // The polygon is optional: the test must stop here if it is missing, before the next line
    // looks into it.
    ASSERT_TRUE(read.pieces[0].main_shape.polygon);
    EXPECT_EQ(read.pieces[0].main_shape.polygon->edges[1].is_arc, 1);
    ASSERT_EQ(read.pieces[0].hole_count(), 2);
    EXPECT_TRUE(read.pieces[0].holes[0].shape.circle);
    EXPECT_TRUE(read.pieces[0].holes[1].shape.polygon);
    EXPECT_EQ(read.pieces[0].label, w("Tür <A&B> ü"));
}

TEST(nested_sheet_xml, values_that_are_not_written_come_back_constructed)
{
    t_nested_sheet sheet = sample_sheet();
    t_nested_piece& piece = sheet.pieces[0];
    // The fields set from here on are not part of the file. They get values other than the
    // constructed ones, so that a value which slipped into the XML would show up in the freshly
    // constructed sheet that reads it.
    piece.rotation_step = 45.0;
    piece.inside_other_part = 2;
    piece.engine_part_number = 7;
    piece.second_shape = circle_shape(1, 1, 1);
    sheet.engine_sheet_number = 5;
    sheet.applied = 1;
    sheet.stock_number = 3;
    sheet.sheet_reference_value = 99.0;

    pugi::xml_document document;
    write_nested_sheet_xml(sheet, document.append_child("sheet_true_shape"));
    t_nested_sheet read;
    read_nested_sheet_xml(read, document.first_child());

    EXPECT_EQ(read.pieces[0].rotation_step, 0.0);
    EXPECT_EQ(read.pieces[0].inside_other_part, 0);
    EXPECT_EQ(read.pieces[0].engine_part_number, 0);
    EXPECT_TRUE(read.pieces[0].second_shape.empty());
    EXPECT_EQ(read.engine_sheet_number, 0);
    EXPECT_EQ(read.applied, 0);
    EXPECT_EQ(read.stock_number, 0);
    EXPECT_EQ(read.sheet_reference_value, 0.0);
}

TEST(nested_sheet_xml, children_are_written_in_a_fixed_order_with_their_formats)
{
    t_nested_sheet sheet = sample_sheet();
    // One piece is enough for the order of the children; cutting the list also keeps the lookup of
    // the first piece element unambiguous.
    sheet.pieces.resize(1);
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("sheet_true_shape");
    write_nested_sheet_xml(sheet, element);

    std::vector<std::string> names;
    for (pugi::xml_node child : element.children())
        names.push_back(child.name());
    // Comparing the whole list of names catches a missing, an extra and a moved child alike.
    EXPECT_EQ(names, (std::vector<std::string>{"main_shape", "holes", "trim", "num_pieces", "pieces",
                                               "area_covered", "quantity", "material", "label", "priority",
                                               "solution_cost", "index"}));
    EXPECT_EQ(key_text(element, "trim"), "10.000000");
    EXPECT_EQ(key_text(element, "index"), "1");
    EXPECT_EQ(key_text(element.child("holes"), "count"), "1");

    const pugi::xml_node piece = element.child("pieces").child("piece");
    names.clear();
    for (pugi::xml_node child : piece.children())
        names.push_back(child.name());
    EXPECT_EQ(names, (std::vector<std::string>{"main_shape", "offset_x", "offset_y", "rotated_angle", "mirrored",
                                               "label", "customer", "index", "color", "holes"}));
    EXPECT_EQ(key_text(piece, "offset_x"), "100.250000");
    EXPECT_EQ(key_text(piece, "color"), "65408");
    EXPECT_EQ(key_text(piece.child("holes"), "count"), "2");
}

// A number text cut to a fixed width would read back as another value.
TEST(nested_sheet_xml, long_numbers_are_written_whole_and_read_back)
{
    t_nested_sheet sheet;
    sheet.trim = 1e20;  // "100000000000000000000.000000" has 28 characters
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("sheet_true_shape");
    write_nested_sheet_xml(sheet, element);
    EXPECT_EQ(key_text(element, "trim"), "100000000000000000000.000000");
    t_nested_sheet read;
    read_nested_sheet_xml(read, element);
    // An exact comparison is right here: 1e20 can be held by a double without rounding, so the 21
    // digits in the text stand for precisely this value.
    EXPECT_EQ(read.trim, 1e20);
}

// The covered share is multiplied by the sheet's area for the statistics: six decimals of it
// would be a visible area on a large sheet, so it comes back whole. A share that six decimals
// hold is written as it always was.
TEST(nested_sheet_xml, the_covered_share_comes_back_whole)
{
    // The first two shares fit into six decimals, the others do not: 1/3 would come back as
    // 0.333333, which on a 2000 × 1000 sheet is an area error of about 0.67, and 1e-9 would come
    // back as 0.
    for (const double share : {0.75, 0.123456, 1.0 / 3.0, 0.5312345678912345, 1e-9}) {
        SCOPED_TRACE(share);
        t_nested_sheet sheet;
        sheet.area_covered = share;
        pugi::xml_document written;
        write_nested_sheet_xml(sheet, written.append_child("sheet_true_shape"));
        pugi::xml_document document;
        t_nested_sheet read;
        read_nested_sheet_xml(read, reparsed(written, document));
        EXPECT_EQ(read.area_covered, share);
        if (share == 0.75) {
            EXPECT_EQ(key_text(written.first_child(), "area_covered"), "0.750000");
        }
    }
}

TEST(nested_sheet_xml, a_mirror_byte_of_255_survives_the_file)
{
    t_nested_piece piece = sample_piece();
    // The byte goes out as a signed number, -1, and the reader has to turn that back into the same
    // byte, 255.
    piece.mirrored = 255;
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("piece");
    write_nested_piece_xml(piece, element);
    EXPECT_EQ(key_text(element, "mirrored"), "-1");
    t_nested_piece read;
    read_nested_piece_xml(read, element);
    EXPECT_EQ(read.mirrored, 255);
}

// Random pieces with values the six-decimal texts carry exactly.
TEST(nested_sheet_xml, random_pieces_survive_a_round_trip)
{
    // The fixed seed makes a failure repeatable; seed and round number are attached to the
    // messages.
    const unsigned seed = 42;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coordinate(-100000, 100000);
    std::uniform_int_distribution<int> small(0, 5);
    // One step is 1/64 = 0.015625, which has exactly six decimals, so multiples of it lose nothing
    // in the text. This is why the offsets can be compared exactly further down.
    auto value = [&] { return coordinate(rng) / 64.0; };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        t_nested_piece piece;
        const double x = value();
        const double y = value();
        if (small(rng) % 2 == 0)
            piece.main_shape = polygon_shape(rectangle(x, y, x + 1 + small(rng), y + 1 + small(rng)));
        else
            piece.main_shape = circle_shape(x, y, 1 + small(rng));
        piece.offset_x = value();
        piece.offset_y = value();
        piece.rotated_angle = small(rng) * 45.0;
        piece.mirrored = static_cast<uint8_t>(small(rng) % 2);
        // Negative colors are drawn as well, down to -100000, so the sign has to survive the text
        // too.
        piece.color = coordinate(rng);
        // Gives -1 to 4; -1 is also what a missing index reads as, so the other values are the
        // ones that show the key was read.
        piece.index = small(rng) - 1;
        for (int h = small(rng); h > 0; --h)
            piece.holes.push_back(hole_of(circle_shape(value(), value(), 0.5)));

        pugi::xml_document document;
        pugi::xml_node element = document.append_child("piece");
        write_nested_piece_xml(piece, element);
        t_nested_piece read;
        read_nested_piece_xml(read, element);
        EXPECT_TRUE(read.equals(piece, 1e-9));
        // equals leaves out offsets and index, so they need checks of their own.
        EXPECT_EQ(read.offset_x, piece.offset_x);
        EXPECT_EQ(read.offset_y, piece.offset_y);
        EXPECT_EQ(read.index, piece.index);
    }
}

// ---- reading: missing keys and hostile counts ----

TEST(nested_sheet_xml, missing_piece_keys_take_their_fixed_values)
{
    // Reading sets a value even for a key that is absent. The mirrored flag shows it: the
    // constructed 1 does not remain but becomes 0.
    const t_nested_piece piece = piece_from_xml("<piece/>");
    EXPECT_TRUE(piece.main_shape.empty());
    EXPECT_EQ(piece.mirrored, 0);  // a constructed piece has 1
    EXPECT_EQ(piece.color, 16777215);
    EXPECT_EQ(piece.index, -1);
    EXPECT_EQ(piece.offset_x, 0.0);
    EXPECT_EQ(piece.label, w(""));
    EXPECT_EQ(piece.hole_count(), 0);
}

TEST(nested_sheet_xml, keys_of_related_products_are_read)
{
    // The writer leaves out rotation_step and inside_other_part, but the reader takes them when
    // present. Decimal numbers are read from their start: the spaces before 7.5 are skipped and
    // the letters after it are ignored. An empty mirrored gives 0, while an index without digits
    // gives its missing value -1.
    const t_nested_piece piece =
        piece_from_xml("<piece><rotation_step>22.5</rotation_step><inside_other_part>3</inside_other_part>"
                       "<mirrored></mirrored><offset_x>  7.5abc</offset_x><index>x</index></piece>");
    EXPECT_EQ(piece.rotation_step, 22.5);
    EXPECT_EQ(piece.inside_other_part, 3);
    EXPECT_EQ(piece.mirrored, 0);
    EXPECT_EQ(piece.offset_x, 7.5);
    EXPECT_EQ(piece.index, -1) << "no whole number: the missing value (read as 0 by its first digits before)";
}

TEST(nested_sheet_xml, missing_sheet_keys_take_their_fixed_values)
{
    // Without any keys the index becomes -1, which sets it apart from a real index 0, while
    // quantity and priority become 0.
    const t_nested_sheet sheet = sheet_from_xml("<sheet_true_shape/>");
    EXPECT_EQ(sheet.index, -1);
    EXPECT_EQ(sheet.quantity, 0);
    EXPECT_EQ(sheet.priority, 0);
    EXPECT_EQ(sheet.num_pieces(), 0);
    EXPECT_EQ(sheet.hole_count(), 0);
    EXPECT_TRUE(sheet.main_shape.empty());
}

// The pieces member is the number of pieces expected after reading, whatever num_pieces in the
// text claims.
struct t_count_case {
    const char* name;
    const char* xml;
    int32_t pieces;
};

void PrintTo(const t_count_case& c, std::ostream* out) { *out << c.name; }

class nested_sheet_counts : public ::testing::TestWithParam<t_count_case> {};

TEST_P(nested_sheet_counts, the_pieces_are_the_piece_elements_present)
{
    EXPECT_EQ(sheet_from_xml(GetParam().xml).num_pieces(), GetParam().pieces);
}

// Only piece elements directly inside the pieces element count. Three elements with a stated 5
// give 3, a stated -7 with one element gives 1, and a piece placed beside the missing pieces
// element gives 0.
INSTANTIATE_TEST_SUITE_P(
    cases, nested_sheet_counts,
    ::testing::Values(
        t_count_case{"count_says_more", "<s><num_pieces>5</num_pieces><pieces><piece/><piece/><piece/></pieces></s>", 3},
        t_count_case{"count_says_fewer", "<s><num_pieces>1</num_pieces><pieces><piece/><piece/></pieces></s>", 2},
        t_count_case{"negative_count", "<s><num_pieces>-7</num_pieces><pieces><piece/></pieces></s>", 1},
        t_count_case{"pieces_without_piece", "<s><num_pieces>3</num_pieces><pieces><x/></pieces></s>", 0},
        t_count_case{"no_pieces_element", "<s><num_pieces>3</num_pieces><piece/></s>", 0},
        t_count_case{"other_children_between", "<s><pieces><piece/><x/><piece/></pieces></s>", 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct t_hole_case {
    const char* name;
    const char* holes;
    int32_t expected;
};

void PrintTo(const t_hole_case& c, std::ostream* out) { *out << c.name; }

class nested_piece_hole_counts : public ::testing::TestWithParam<t_hole_case> {};

// The stored "count" is never trusted: the hole array is the "hole" elements present, and a
// "holes" element without "count" gives none.
TEST_P(nested_piece_hole_counts, holes_are_sized_by_the_hole_elements)
{
    const std::string hole = "<hole><circle><center_x>1</center_x><center_y>2</center_y><radius>3</radius></circle></hole>";
    std::string holes = GetParam().holes;
    // Replaces the letter H by a full hole element until none is left. The loop ends because the
    // inserted text has no capital H; adding one to it, or using the letter elsewhere in a case,
    // would break this.
    for (std::size_t at; (at = holes.find("H")) != std::string::npos;)
        holes.replace(at, 1, hole);
    // The same text is put below a piece and below a sheet, since both have holes and must follow
    // the same rule.
    const std::string piece = "<piece>" + holes + "</piece>";
    const std::string sheet = "<sheet_true_shape>" + holes + "</sheet_true_shape>";

    const t_nested_piece read_piece = piece_from_xml(piece.c_str());
    ASSERT_EQ(read_piece.hole_count(), GetParam().expected);
    // The holes in the text carry no index, so -1 is the value for a missing one. Checking the
    // radius makes sure that the holes counted were really read and not just created empty.
    for (const t_hole& h : read_piece.holes) {
        ASSERT_TRUE(h.shape.circle);
        EXPECT_EQ(h.shape.circle->radius, 3.0);
        EXPECT_EQ(h.index, -1);
    }
    EXPECT_EQ(sheet_from_xml(sheet.c_str()).hole_count(), GetParam().expected);
}

// What matters is that a count element exists, not its value: 0 with two holes gives 2, while two
// holes without a count give 0. The huge counts would ask for an enormous array if they were used
// as a size.
INSTANTIATE_TEST_SUITE_P(
    cases, nested_piece_hole_counts,
    ::testing::Values(t_hole_case{"as_written", "<holes><count>2</count>HH</holes>", 2},
                      t_hole_case{"count_below_holes", "<holes><count>1</count>HHH</holes>", 3},
                      t_hole_case{"count_above_holes", "<holes><count>5</count>H</holes>", 1},
                      t_hole_case{"negative_count", "<holes><count>-3</count>HH</holes>", 2},
                      t_hole_case{"huge_count", "<holes><count>2147483647</count>H</holes>", 1},
                      t_hole_case{"beyond_int_count", "<holes><count>99999999999999999999</count>H</holes>", 1},
                      t_hole_case{"count_zero_with_holes", "<holes><count>0</count>HH</holes>", 2},
                      t_hole_case{"no_count", "<holes>HH</holes>", 0},
                      t_hole_case{"empty_holes", "<holes><count>4</count></holes>", 0},
                      t_hole_case{"no_holes_element", "H", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- equality ----

struct t_piece_equality_case {
    // The change is applied to one of two identical pieces, and equal is the result expected in
    // both directions.
    const char* name;
    std::function<void(t_nested_piece&)> change;
    bool equal;
};

void PrintTo(const t_piece_equality_case& c, std::ostream* out) { *out << c.name; }

class nested_piece_equality : public ::testing::TestWithParam<t_piece_equality_case> {};

TEST_P(nested_piece_equality, compares_what_makes_pieces_the_same)
{
    const t_nested_piece a = sample_piece();
    t_nested_piece b = sample_piece();
    // The tolerance of 1e-6 used below decides the cases for the shifted outline and the angle:
    // 5e-7 is still equal, 2e-6 and 1e-5 are not.
    GetParam().change(b);
    EXPECT_EQ(a.equals(b, 1e-6), GetParam().equal);
    EXPECT_EQ(b.equals(a, 1e-6), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    cases, nested_piece_equality,
    ::testing::Values(
        t_piece_equality_case{"identical", [](t_nested_piece&) {}, true},
        t_piece_equality_case{"offsets_index_depth_and_second_shape_ignored",
                              [](t_nested_piece& p) {
                                  // Position, index, depth and the second shape describe where or
                                  // how a piece was placed, and two pieces that differ just in
                                  // these must still be equal.
                                  p.offset_x += 5;
                                  p.offset_y -= 5;
                                  p.index = 99;
                                  p.inside_other_part = 4;
                                  p.engine_part_number = 8;
                                  p.second_shape = circle_shape(0, 0, 1);
                              },
                              true},
        t_piece_equality_case{"outline_moved_within_tolerance", [](t_nested_piece& p) { p.translate(5e-7, 0); }, true},
        t_piece_equality_case{"outline_moved_beyond_tolerance", [](t_nested_piece& p) { p.translate(2e-6, 0); }, false},
        t_piece_equality_case{"circle_instead_of_polygon",
                              [](t_nested_piece& p) { p.main_shape = circle_shape(105, 52.5, 5); }, false},
        t_piece_equality_case{"empty_outline", [](t_nested_piece& p) { p.main_shape.clear(); }, false},
        t_piece_equality_case{"one_hole_less", [](t_nested_piece& p) { p.holes.pop_back(); }, false},
        t_piece_equality_case{"customer", [](t_nested_piece& p) { p.customer = w("Muller"); }, false},
        t_piece_equality_case{"label", [](t_nested_piece& p) { p.label = w(""); }, false},
        t_piece_equality_case{"color", [](t_nested_piece& p) { p.color = 0; }, false},
        t_piece_equality_case{"angle_within_tolerance", [](t_nested_piece& p) { p.rotated_angle += 5e-7; }, true},
        t_piece_equality_case{"angle", [](t_nested_piece& p) { p.rotated_angle += 1e-5; }, false},
        t_piece_equality_case{"rotation_step", [](t_nested_piece& p) { p.rotation_step = 90; }, false},
        t_piece_equality_case{"mirrored", [](t_nested_piece& p) { p.mirrored = 1; }, false},
        t_piece_equality_case{"hole_flag", [](t_nested_piece& p) { p.holes[0].parts_inside_allowed = 1; }, false},
        t_piece_equality_case{"hole_index_and_value_ignored",
                              [](t_nested_piece& p) {
                                  // Of a hole, the shape and parts_inside_allowed are compared, as
                                  // the cases around this one show; these three values are not.
                                  p.holes[0].index = 5;
                                  p.holes[0].value = 2;
                                  p.holes[0].rasterise_flag = 1;
                              },
                              true},
        t_piece_equality_case{"hole_kind", [](t_nested_piece& p) { p.holes[0].shape = polygon_shape(rectangle(101, 51, 103, 53)); }, false},
        t_piece_equality_case{"hole_moved", [](t_nested_piece& p) { p.holes[0].shape.circle->centre_x += 1; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct t_sheet_equality_case {
    const char* name;
    std::function<void(t_nested_sheet&)> change;
    bool equal;
};

void PrintTo(const t_sheet_equality_case& c, std::ostream* out) { *out << c.name; }

class nested_sheet_equality : public ::testing::TestWithParam<t_sheet_equality_case> {};

TEST_P(nested_sheet_equality, compares_what_makes_sheets_the_same)
{
    const t_nested_sheet a = sample_sheet();
    t_nested_sheet b = sample_sheet();
    GetParam().change(b);
    EXPECT_EQ(a.equals(b, 1e-6), GetParam().equal);
}

// Pieces are compared in their order, so the same two pieces swapped make another sheet. Piece
// offsets are ignored here as well, because the sheet compares its pieces by the rule tested
// above.
INSTANTIATE_TEST_SUITE_P(
    cases, nested_sheet_equality,
    ::testing::Values(
        t_sheet_equality_case{"identical", [](t_nested_sheet&) {}, true},
        t_sheet_equality_case{"totals_quantity_and_index_ignored",
                              [](t_nested_sheet& s) {
                                  // The quantity has to stay out of the comparison, or merging
                                  // would stop matching an entry as soon as its quantity had been
                                  // raised.
                                  s.area_covered = 0.1;
                                  s.quantity = 9;
                                  s.index = 7;
                                  s.sheet_reference_value = 3;
                              },
                              true},
        t_sheet_equality_case{"pieces_in_another_order",
                              [](t_nested_sheet& s) { std::swap(s.pieces[0], s.pieces[1]); }, false},
        t_sheet_equality_case{"piece_offsets_differ",
                              [](t_nested_sheet& s) { s.pieces[1].offset_x += 30; }, true},
        t_sheet_equality_case{"trim_within_tolerance", [](t_nested_sheet& s) { s.trim = 10.0000005; }, true},
        t_sheet_equality_case{"trim_beyond_tolerance", [](t_nested_sheet& s) { s.trim = 10.00001; }, false},
        t_sheet_equality_case{"cost", [](t_nested_sheet& s) { s.solution_cost += 1e-5; }, false},
        t_sheet_equality_case{"priority", [](t_nested_sheet& s) { s.priority = 0; }, false},
        t_sheet_equality_case{"material", [](t_nested_sheet& s) { s.material = w("stahl"); }, false},
        t_sheet_equality_case{"label", [](t_nested_sheet& s) { s.label = w("S2"); }, false},
        t_sheet_equality_case{"stock_hole_moved", [](t_nested_sheet& s) { s.holes[0].shape.circle->radius = 99; }, false},
        t_sheet_equality_case{"one_piece_less", [](t_nested_sheet& s) { s.pieces.pop_back(); }, false},
        t_sheet_equality_case{"outline", [](t_nested_sheet& s) { s.main_shape = polygon_shape(rectangle(0, 0, 2000, 999)); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(nested_sheet_merge, the_first_equal_sheet_gains_one_and_others_are_appended)
{
    t_nested_sheet_list list;
    t_nested_sheet a = sample_sheet();
    // The sample has quantity 2; starting from 1 makes the final quantity the number of merges.
    a.quantity = 1;
    t_nested_sheet b = a;
    b.label = w("other");

    // The two sheets are merged in turn, so b must also be found behind a non-matching first
    // entry. Three merges of a and two of b give the quantities 3 and 2, and the returned index
    // names the entry used.
    EXPECT_EQ(merge_nested_sheet(list, t_nested_sheet(a)), 0);
    EXPECT_EQ(merge_nested_sheet(list, t_nested_sheet(b)), 1);
    EXPECT_EQ(merge_nested_sheet(list, t_nested_sheet(a)), 0);
    EXPECT_EQ(merge_nested_sheet(list, t_nested_sheet(b)), 1);
    EXPECT_EQ(merge_nested_sheet(list, t_nested_sheet(a)), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].quantity, 3);
    EXPECT_EQ(list[1].quantity, 2);
}

// ---- pieces inside holes ----

// A frame 0..100 x 0..100 with one square hole 40..60 x 40..60, and a 20 x 20 square piece.
t_nested_piece frame(double x = 0, double y = 0)
{
    t_nested_piece piece;
    piece.main_shape = polygon_shape(rectangle(x, y, x + 100, y + 100));
    piece.holes.push_back(hole_of(polygon_shape(rectangle(x + 40, y + 40, x + 60, y + 60))));
    return piece;
}

// Takes the lower left corner and the side length. With the default of 20 the square is just as
// large as the hole of a frame, so square(40, 40) fills that hole exactly.
t_nested_piece square(double x, double y, double size = 20)
{
    t_nested_piece piece;
    piece.main_shape = polygon_shape(rectangle(x, y, x + size, y + size));
    return piece;
}

// depths[i] is the count expected for pieces[i], so both lists must have the same length and
// order.
struct t_depth_case {
    const char* name;
    std::vector<t_nested_piece> pieces;
    std::vector<int32_t> depths;
};

void PrintTo(const t_depth_case& c, std::ostream* out) { *out << c.name; }

class nested_sheet_depth : public ::testing::TestWithParam<t_depth_case> {};

TEST_P(nested_sheet_depth, counts_the_pieces_whose_holes_hold_each_piece)
{
    t_nested_sheet sheet;
    // The pieces are copied because the count writes into them and the test parameter is constant.
    sheet.pieces = GetParam().pieces;
    for (t_nested_piece& piece : sheet.pieces)
        piece.inside_other_part = 9;  // stale values are replaced
    // A tolerance of 1e-3 lets a side stick out by up to 0.002, and the shifted cases below are
    // built around that number.
    sheet.count_parts_in_holes(1e-3);
    std::vector<int32_t> depths;
    for (const t_nested_piece& piece : sheet.pieces)
        depths.push_back(piece.inside_other_part);
    EXPECT_EQ(depths, GetParam().depths);
}

t_nested_piece frame_with_two_holes()
{
    t_nested_piece piece = frame();
    // The second hole, 35..65, surrounds the first, 40..60. A small square fits into both, yet it
    // must count once, because what is counted is pieces with a fitting hole and not holes.
    piece.holes.push_back(hole_of(polygon_shape(rectangle(35, 35, 65, 65))));
    return piece;
}

// A frame -50..150 whose hole -20..120 holds frame() whole.
t_nested_piece big_frame()
{
    t_nested_piece piece;
    piece.main_shape = polygon_shape(rectangle(-50, -50, 150, 150));
    piece.holes.push_back(hole_of(polygon_shape(rectangle(-20, -20, 120, 120))));
    return piece;
}

t_nested_piece circle_piece(double cx, double cy, double r)
{
    t_nested_piece piece;
    piece.main_shape = circle_shape(cx, cy, r);
    return piece;
}

// Sides have a tolerance and sizes have none. The square at 40.0019 ends at 60.0019, within 60 +
// 0.002, and counts; at 40.0021 it ends at 60.0021 and does not. A square of 20.0001 would pass
// the side test with 60.0001 but is wider than the hole, so it fails. Two frames at the same place
// do not hold each other, since a frame is larger than a hole.
INSTANTIATE_TEST_SUITE_P(
    cases, nested_sheet_depth,
    ::testing::Values(
        t_depth_case{"exactly_in_the_hole", {frame(), square(40, 40)}, {0, 1}},
        // b = 2 × 1e-3: a shift below it still counts, one above does not.
        t_depth_case{"shifted_within_twice_the_tolerance", {frame(), square(40.0019, 40)}, {0, 1}},
        t_depth_case{"shifted_beyond_twice_the_tolerance", {frame(), square(40.0021, 40)}, {0, 0}},
        t_depth_case{"wider_than_the_hole_by_a_hair", {frame(), square(40, 40, 20.0001)}, {0, 0}},
        t_depth_case{"outside_the_frame", {frame(), square(200, 200)}, {0, 0}},
        t_depth_case{"in_holes_of_two_frames", {frame(), frame(), square(45, 45, 10)}, {0, 0, 2}},
        t_depth_case{"in_two_holes_of_one_frame", {frame_with_two_holes(), square(45, 45, 10)}, {0, 1}},
        t_depth_case{"circle_piece", {frame(), circle_piece(50, 50, 5)}, {0, 1}},
        t_depth_case{"circle_hole", {[] {
                                         // The round hole has the box 30..70, so the square at
                                         // 45..55 lies well inside.
                                         t_nested_piece p = square(0, 0, 100);
                                         p.holes.push_back(hole_of(circle_shape(50, 50, 20)));
                                         return p;
                                     }(),
                                     square(45, 45, 10)},
                     {0, 1}},
        t_depth_case{"piece_without_outline", {frame(), t_nested_piece{}}, {0, 0}},
        t_depth_case{"touching_one_edge_of_the_hole", {frame(), square(40, 45, 10)}, {0, 1}},
        t_depth_case{"touching_two_edges_at_a_corner", {square(50, 50, 10), frame()}, {1, 0}},
        // A frame in the hole of a bigger frame, and a square in the smaller frame's hole: the
        // square lies in the holes of both.
        t_depth_case{"two_levels_deep", {big_frame(), frame(), square(45, 45, 10)}, {0, 1, 2}},
        t_depth_case{"two_levels_deep_listed_inside_out", {square(45, 45, 10), frame(), big_frame()}, {2, 1, 0}},
        t_depth_case{"overlapping_the_hole_box_but_outside", {frame(), square(50, 50, 20)}, {0, 0}},
        t_depth_case{"across_the_hole_and_the_frame", {frame(), square(30, 45, 20)}, {0, 0}},
        // The rule is the boxes': a piece in the round hole's box counts, even in its corner.
        t_depth_case{"in_a_corner_of_a_round_hole_box", {[] {
                                                            // The hole's box is 30..70 again, and the square
                                                            // covers 30..35. Its nearest corner (35, 35) is
                                                            // about 21.2 from the centre, more than the radius
                                                            // 20, so the square lies wholly outside the circle
                                                            // and still counts.
                                                            t_nested_piece p = square(0, 0, 100);
                                                            p.holes.push_back(hole_of(circle_shape(50, 50, 20)));
                                                            return p;
                                                        }(),
                                                        square(30, 30, 5)},
                     {0, 1}},
        // A piece whose box was never refreshed has the empty box (min above max, sizes 0),
        // which passes every side test: every hole holds it, as it always has.
        t_depth_case{"outline_box_never_refreshed", {frame(), [] {
                                                         t_nested_piece p;
                                                         t_polygon outline(4);
                                                         // Only the edges are refreshed; a call that
                                                         // refreshed the box here would remove the very state
                                                         // this case is about.
                                                         outline.update_edges();
                                                         p.main_shape = polygon_shape(outline);
                                                         return p;
                                                     }()},
                     {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the depth count against a pair walk ----

// The stored box of a shape as the rule reads it; false for an empty shape.
bool box_of(const t_shape& shape, double (&box)[6])
{
    // The six values are width, height, min x, min y, max x and max y, in the order the pair walk
    // below reads them. They are copied as stored, so an outdated box stays outdated and both ways
    // of counting see the same numbers.
    if (shape.polygon) {
        const t_polygon& p = *shape.polygon;
        box[0] = p.width, box[1] = p.height, box[2] = p.min_x, box[3] = p.min_y, box[4] = p.max_x, box[5] = p.max_y;
        return true;
    }
    if (shape.circle) {
        const t_circle& c = *shape.circle;
        box[0] = c.width, box[1] = c.height, box[2] = c.min_x, box[3] = c.min_y, box[4] = c.max_x, box[5] = c.max_y;
        return true;
    }
    return false;
}

// The documented rule taken pair by pair: piece p is counted once for every other piece q
// with a hole whose box holds p's box (sizes not larger, sides within 2 × tolerance).
std::vector<int32_t> depths_by_pairs(const t_nested_sheet& sheet, double tolerance)
{
    const double b = 2 * tolerance;
    std::vector<int32_t> depths(sheet.pieces.size(), 0);
    // Looks at each pair of pieces, so the work grows with the square of their number; that is
    // acceptable for the few hundred pieces used here.
    for (size_t p = 0; p < sheet.pieces.size(); ++p) {
        double piece[6];
        if (!box_of(sheet.pieces[p].main_shape, piece))
            continue;
        for (size_t q = 0; q < sheet.pieces.size(); ++q) {
            // Gathers the answer over the holes of one piece q, so a q with two fitting holes adds
            // 1 and not 2.
            bool held = false;
            for (const t_hole& hole : sheet.pieces[q].holes) {
                double h[6];
                // The order of the conditions matters: h is filled by box_of and may be read only
                // after that returned true. A NaN in a box makes its comparison false, so such a
                // box neither holds nor is held.
                held = held || (q != p && box_of(hole.shape, h) && piece[0] <= h[0] && piece[1] <= h[1] &&
                                h[2] - b <= piece[2] && piece[4] <= h[4] + b && h[3] - b <= piece[3] &&
                                piece[5] <= h[5] + b);
            }
            depths[p] += held ? 1 : 0;
        }
    }
    return depths;
}

// A random sheet whose pieces sit on a 0.5 grid, so that they often meet holes' edges exactly,
// with many pieces put into existing holes (whole, shrunk, or shifted by just under or just
// over 2 × tolerance), chains of holes in holes, pieces of every size up to one covering the
// rest, and now and then a piece or hole that is odd: no outline, a hole without a shape, a
// box never refreshed, an unbounded hole, a NaN outline.
t_nested_sheet random_sheet(std::mt19937& rng, int32_t n, double tolerance)
{
    // Both ends are included. The sheet depends on the order of the draws, so an added or moved
    // draw changes what a seed produces from there on.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto grid = [&](int lo, int hi) { return 0.5 * pick(lo, hi); };
    const auto random_shape = [&](double x0, double y0, double x1, double y1) {
        // One shape in four is a circle. Its diameter is the shorter side of the given area, so in
        // a long area it does not reach the far sides.
        if (pick(0, 3) == 0) {
            const double r = std::min(x1 - x0, y1 - y0) / 2;
            return circle_shape((x0 + x1) / 2, (y0 + y1) / 2, r);
        }
        return polygon_shape(rectangle(x0, y0, x1, y1));
    };
    // Two of the six entries are 0, so a third of the draws do not shift. For tolerance 1e-3 the
    // others are ±0.0019 and ±0.0021, just inside and just outside the allowed 0.002; for
    // tolerance 0 they are 0 too.
    const double near_b[] = {0.0, 0.0, 0.95 * 2 * tolerance, -0.95 * 2 * tolerance, 1.05 * 2 * tolerance,
                             -1.05 * 2 * tolerance};

    t_nested_sheet sheet;
    std::vector<std::array<double, 4>> hole_boxes;  // of the holes placed so far
    for (int32_t i = 0; i < n; ++i) {
        double x0, y0, x1, y1;
        const int kind = pick(0, 19);
        // Eight draws in twenty aim at an existing hole. While there is none yet, these draws fall
        // through to the last branch and make a freely placed piece.
        if (kind < 8 && !hole_boxes.empty()) {
            const auto& h = hole_boxes[static_cast<size_t>(pick(0, static_cast<int>(hole_boxes.size()) - 1))];
            // One time in three the piece takes the hole's full area; otherwise it is drawn in by
            // 0 to 2 on each side.
            const double inset = pick(0, 2) == 0 ? 0.0 : grid(0, 4);
            x0 = h[0] + inset, y0 = h[1] + inset, x1 = h[2] - inset, y1 = h[3] - inset;
            // A small hole can be turned inside out by the inset: with width 3 and inset 2, x1
            // would land 1 below x0. The piece then gets width 0 instead of a negative one.
            if (x1 < x0)
                x1 = x0;
            if (y1 < y0)
                y1 = y0;
            const double dx = near_b[pick(0, 5)];
            const double dy = near_b[pick(0, 5)];
            // Both sides move by the same amount, so the size stays and only the position is put
            // to the test.
            x0 += dx, x1 += dx, y0 += dy, y1 += dy;
        } else if (kind == 8) {
            // One draw in twenty makes a piece from at most 0 to at least 200, over most of the
            // area in which the free pieces start.
            x0 = -grid(0, 10), y0 = -grid(0, 10), x1 = 200 + grid(0, 10), y1 = 200 + grid(0, 10);
        } else {
            x0 = grid(0, 360), y0 = grid(0, 360);
            x1 = x0 + grid(1, 60), y1 = y0 + grid(1, 60);
        }
        t_nested_piece piece;
        piece.inside_other_part = 7;  // stale values are replaced
        piece.main_shape = random_shape(x0, y0, x1, y1);
        const int holes = pick(0, 5) < 3 ? 0 : pick(1, 2);
        // Small pieces get no holes. The margins are 0.5 to 2 on each side, so in a piece little
        // wider than 2 they could overlap; the max calls below then give the hole width or height
        // 0.
        for (int k = 0; k < holes && x1 - x0 > 2 && y1 - y0 > 2; ++k) {
            const double hx0 = x0 + grid(1, 4), hy0 = y0 + grid(1, 4);
            const double hx1 = std::max(hx0, x1 - grid(1, 4)), hy1 = std::max(hy0, y1 - grid(1, 4));
            piece.holes.push_back(hole_of(random_shape(hx0, hy0, hx1, hy1)));
            // Later pieces may be put into this hole and bring holes of their own, which is how
            // the chains come about.
            hole_boxes.push_back({hx0, hy0, hx1, hy1});
        }
        // Six of sixty draws make something odd. The odd holes are not added to hole_boxes, so no
        // later piece is built from an empty or an infinite area.
        switch (pick(0, 59)) {
        case 0:
            piece.main_shape.clear();
            break;
        case 1:
            piece.holes.push_back(t_hole{});
            break;
        case 2:
            piece.main_shape = polygon_shape(t_polygon(4));  // box never refreshed: the empty box
            break;
        case 3:
            piece.holes.push_back(hole_of(polygon_shape(t_polygon(4))));
            break;
        case 4:
            piece.holes.push_back(hole_of(circle_shape(0, 0, std::numeric_limits<double>::infinity())));
            break;
        case 5:
            piece.main_shape = circle_shape(std::nan(""), 10, 1);
            break;
        default:
            break;
        }
        sheet.pieces.push_back(std::move(piece));
    }
    return sheet;
}

TEST(nested_sheet_depth_property, every_count_equals_the_pair_walk_on_random_sheets)
{
    // With tolerance 0 a side that meets the hole's edge must still count, while the slightest
    // overlap must not. Each tolerance runs thirty seeds.
    for (const double tolerance : {1e-3, 1e-6, 0.0}) {
        for (uint32_t seed = 42; seed < 42 + 30; ++seed) {
            std::mt19937 rng(seed);
            const int32_t n = std::uniform_int_distribution<int32_t>(1, 400)(rng);
            t_nested_sheet sheet = random_sheet(rng, n, tolerance);
            const std::vector<int32_t> expected = depths_by_pairs(sheet, tolerance);
            sheet.count_parts_in_holes(tolerance);
            std::vector<int32_t> depths;
            for (const t_nested_piece& piece : sheet.pieces)
                depths.push_back(piece.inside_other_part);
            // The message names the seed, tolerance and piece count, with which the failing sheet
            // can be built again. The test stops at the first difference.
            ASSERT_EQ(depths, expected) << "seed " << seed << ", tolerance " << tolerance << ", " << n << " pieces";
        }
    }
}

// The random sheets above must reach the cases the rule tells apart, or the comparison
// proves little: pieces two and more levels deep, and pieces a shift of just over 2 ×
// tolerance keeps out of a hole they would otherwise fill.
TEST(nested_sheet_depth_property, the_random_sheets_nest_deeply)
{
    int32_t deepest = 0;
    int32_t pieces_in_holes = 0;
    for (uint32_t seed = 42; seed < 42 + 30; ++seed) {
        std::mt19937 rng(seed);
        // The piece count must be drawn before the sheet, as in the test above; only then do these
        // seeds give the same sheets as its 1e-3 round.
        const int32_t n = std::uniform_int_distribution<int32_t>(1, 400)(rng);
        for (const int32_t depth : depths_by_pairs(random_sheet(rng, n, 1e-3), 1e-3)) {
            deepest = std::max(deepest, depth);
            pieces_in_holes += depth > 0 ? 1 : 0;
        }
    }
    // The limits are for the thirty sheets together. Should a change to the generator miss them,
    // the generator needs adjusting, since the comparison above would then cover too little.
    EXPECT_GE(deepest, 3);
    EXPECT_GE(pieces_in_holes, 500);
}

// ---- moves ----

TEST(nested_piece_moves, translate_moves_outline_holes_and_boxes_but_not_the_offsets)
{
    t_nested_piece piece = sample_piece();
    piece.second_shape = circle_shape(0, 0, 1);
    // The sample starts at (100, 50), so the first corner moves to x = 103 and the lower side to y
    // = 48. The round hole goes from (102, 52) to (105, 50), and with radius 1 its refreshed box
    // starts at x = 104 and ends at y = 51.
    piece.translate(3, -2);
    ASSERT_TRUE(piece.main_shape.polygon);
    EXPECT_DOUBLE_EQ(piece.main_shape.polygon->vertices[0].x, 103);
    EXPECT_DOUBLE_EQ(piece.main_shape.polygon->min_y, 48);
    const t_circle& hole = *piece.holes[0].shape.circle;
    EXPECT_DOUBLE_EQ(hole.centre_x, 105);
    EXPECT_DOUBLE_EQ(hole.centre_y, 50);
    EXPECT_DOUBLE_EQ(hole.min_x, 104);
    EXPECT_DOUBLE_EQ(hole.max_y, 51);
    EXPECT_DOUBLE_EQ(piece.holes[1].shape.polygon->vertices[0].x, 107);
    // Neither the offsets nor the second shape follow the move; a caller that needs them in step
    // has to change them itself.
    EXPECT_EQ(piece.offset_x, 100.25);
    EXPECT_EQ(piece.second_shape.circle->centre_x, 0.0);
}

TEST(nested_piece_moves, rotate_turns_outline_and_holes_about_the_centre)
{
    t_nested_piece piece;
    piece.main_shape = polygon_shape(rectangle(10, 0, 20, 5));
    piece.holes.push_back(hole_of(circle_shape(15, 2, 1)));
    piece.rotated_angle = 30;
    const double box_min_x = piece.main_shape.polygon->min_x;
    // A quarter turn counter-clockwise about the origin takes (x, y) to (-y, x): the corner (10,
    // 0) goes to (0, 10) and the hole centre (15, 2) to (-2, 15).
    piece.rotate({0, 0}, 90);
    EXPECT_NEAR(piece.main_shape.polygon->vertices[0].x, 0, 1e-12);
    EXPECT_NEAR(piece.main_shape.polygon->vertices[0].y, 10, 1e-12);
    EXPECT_NEAR(piece.holes[0].shape.circle->centre_x, -2, 1e-12);
    EXPECT_NEAR(piece.holes[0].shape.circle->centre_y, 15, 1e-12);
    // After a turn the stored boxes still describe the old position, so they have to be refreshed
    // before something that reads them, such as the count of parts in holes. The angle field stays
    // at 30 and does not become 120.
    EXPECT_EQ(piece.main_shape.polygon->min_x, box_min_x);  // boxes are not refreshed
    EXPECT_EQ(piece.rotated_angle, 30);
}

// ---- outline from drawn contours ----

TEST(nested_piece_contours, the_largest_box_becomes_the_outline_and_the_rest_holes)
{
    t_contour_set set;
    set.append(polygon_shape(rectangle(0, 0, 10, 5)));   // box area 50
    set.append(polygon_shape(rectangle(0, 0, 20, 10)));  // 200
    set.append(polygon_shape(rectangle(30, 30, 40, 50)));  // 200 too: ties keep the first

    t_nested_piece piece;
    piece.holes.push_back(hole_of(circle_shape(1, 1, 1)));  // replaced
    // The second contour wins with 20 × 10 = 200; the third, 10 × 20, has the same area and does
    // not replace it. The other two become holes in their order in the set, and the hole the piece
    // had before is gone.
    EXPECT_TRUE(piece.set_shape_from_contours(set));
    ASSERT_TRUE(piece.main_shape.polygon);
    EXPECT_EQ(piece.main_shape.polygon->max_x, 20);
    ASSERT_EQ(piece.hole_count(), 2);
    EXPECT_EQ(piece.holes[0].shape.polygon->max_x, 10);
    EXPECT_EQ(piece.holes[1].shape.polygon->max_x, 40);
    for (const t_hole& hole : piece.holes) {
        EXPECT_EQ(hole.index, -1);
        EXPECT_EQ(hole.parts_inside_allowed, 0);
        EXPECT_EQ(hole.value, 0.0);
    }
}

TEST(nested_piece_contours, a_circle_outline_takes_its_box_from_centre_and_radius)
{
    t_contour_set set;
    t_shape circle;
    circle.circle.emplace();
    circle.circle->centre_x = 5;
    circle.circle->centre_y = 5;
    circle.circle->radius = 10;  // box not filled yet: 20 × 20 once refreshed
    set.append(polygon_shape(rectangle(0, 0, 15, 15)));
    // The circle's refreshed box has area 400 against 225 for the square. Taken with its unfilled
    // box it could not win, so the box has to be worked out before the areas are compared.
    set.append(circle);
    t_nested_piece piece;
    piece.set_shape_from_contours(set);
    ASSERT_TRUE(piece.main_shape.circle);
    EXPECT_EQ(piece.main_shape.circle->width, 20);
    ASSERT_EQ(piece.hole_count(), 1);
    EXPECT_TRUE(piece.holes[0].shape.polygon);
}

TEST(nested_piece_contours, nothing_changes_without_a_contour_of_positive_area)
{
    t_nested_piece piece = sample_piece();
    const t_nested_piece before = piece;
    t_contour_set empty;
    // The result is true here as well, so it does not tell a caller whether the piece was changed.
    EXPECT_TRUE(piece.set_shape_from_contours(empty));
    EXPECT_TRUE(piece.equals(before, 0));

    t_contour_set flat;
    // This rectangle has height 0 and so no area, and the next contour has no shape at all;
    // neither can serve as an outline, so the piece keeps its outline and both holes.
    flat.append(polygon_shape(rectangle(0, 0, 10, 0)));
    flat.append(t_shape{});
    EXPECT_TRUE(piece.set_shape_from_contours(flat));
    EXPECT_TRUE(piece.equals(before, 0));
    EXPECT_EQ(piece.hole_count(), 2);
}

TEST(counted_array, freeing_leaves_no_items_and_count_zero)
{
    t_counted_array<int> holder;
    // Items and count are separate members that do not follow each other, which is why both are
    // set here and both are checked after freeing.
    holder.items = {1, 2, 3};
    holder.count = 3;
    free_counted_array(holder);
    EXPECT_EQ(holder.count, 0);
    EXPECT_TRUE(holder.items.empty());
}

}  // namespace
