/*
 * Checks the records of a cut rectangular sheet: its board, placed parts, cuts and wastes. The
 * first tests write such a sheet to XML and read it back, then read keys that are absent,
 * misplaced or unreadable. Other groups cover sheet equality within a tolerance, merging equal
 * sheets, matching a placed part with the row it was cut for, turning a part back into a row, and
 * the decimal scale that makes all sizes whole. The flag and integer tests go through a complete
 * project load, save and second load. They compare both the value taken and the message line, and
 * expect the second load to have nothing to report.
 */
#include "project/rectangular_result.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "project/nested_sheet.h"
#include "project/project_file.h"
#include "project/technical_parameters.h"
#include "project_test_support.h"
#include "tests/project/xml_test_support.h"
#include "ui_texts/language.h"

namespace {

using namespace project_test;

t_mixed_point point(t_mixed_number x, t_mixed_number y) { return {x, y}; }

// The bottom corner is the top corner plus the size, so a part of 400 x 300 at (500, 0) ends at
// (900, 300). Band and grinding are filled in so that the tests can show what the file leaves out.
t_placed_part placed(double x, double y, double length, double width, const char* label)
{
    t_placed_part part;
    part.length = d(length);
    part.width = d(width);
    part.top = point(d(x), d(y));
    part.bottom = point(d(x + length), d(y + width));
    part.label = w(label);
    part.customer = w("Kunde");
    part.row_index = 2;
    // The file holds colours in decimal: 0x102030 is 16 * 65536 + 32 * 256 + 48 = 1056816, the
    // text expected further down.
    part.color = 0x102030;
    part.edge_band.top_name = w("ABS");
    part.edge_band.top_thick = d(2);
    part.grinding.left_thick = d(1);
    return part;
}

t_cut_record cut(double x1, double y1, double x2, double y2, int level)
{
    t_cut_record c;
    c.top = point(d(x1), d(y1));
    c.bottom = point(d(x2), d(y2));
    // The arguments are numerator, denominator and whole part, so the thickness is 1/8.
    c.thickness = t_mixed_number(1, 8, 0.0);
    c.level = level;
    return c;
}

// Builds a new sheet on every call, so a test can change one copy and compare it with an untouched
// one.
t_rectangular_sheet_result sample_rect_sheet()
{
    t_rectangular_sheet_result sheet;
    t_board_stock& board = sheet.board;
    board.length = t_mixed_number(1, 2, 2800.0);
    board.width = d(2070);
    // The board's far corner is not a stored element. The reader derives it from length and width,
    // so the sample must follow the same rule to compare equal.
    board.bottom = point(board.length, board.width);
    board.sheet_price = 45.5;
    board.grain = 1;
    board.trim_top = d(10);
    board.trim_left = t_mixed_number(3, 16, 5.0);
    board.trim_bottom = d(0);
    board.trim_right = d(2.5);
    board.priority = 3;
    // Label and material contain characters that XML has to escape.
    board.label = w("Platte <1>");
    board.material = w("Eiche & Buche");
    board.id = 17;
    // A fills (0, 0) to (500, 300), B lies beside it up to x = 900, and C lies along y = 300 up to
    // y = 550. The rectangle from (500, 300) to (900, 550) stays free and is the waste below.
    sheet.pieces = {placed(0, 0, 500, 300, "A"), placed(500, 0, 400, 300, "B"), placed(0, 300, 500, 250, "C")};
    sheet.pieces[1].rotated = 1;
    // 255 stands for a permission that is not stated. The file writes it as -1, so it is worth
    // carrying through a round trip.
    sheet.pieces[1].allow_rotation = 255;
    sheet.cuts = {cut(500, 0, 500, 300, 1), cut(0, 300, 900, 300, 2)};
    t_waste_record waste;
    waste.width = d(250);
    waste.length = d(400);
    waste.top = point(d(500), d(300));
    waste.bottom = point(d(900), d(550));
    waste.label = w("R1");
    sheet.wastes = {waste};
    // The totals agree with the layout: 500 x 300 + 400 x 300 + 500 x 250 = 395000 covered, 400 x
    // 250 = 100000 of waste, and cuts of 300 + 900 = 1200.
    sheet.area_covered = d(395000);
    sheet.quantity = 2;
    sheet.solution_cost = 12.25;
    sheet.garbage_waste = t_mixed_number(1, 4, 10.0);
    sheet.waste_surface = d(100000);
    sheet.cut_length = d(1200);
    sheet.cut_waste = d(7.5);
    return sheet;
}

template <class T, class Read>
T read_from(const char* xml, Read read)
{
    // The document is local, so the record has to be complete before the function returns; nothing
    // in it may refer to a node.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml)) << xml;
    T record;
    // Some readers take the record and the node, others also an optional list for values taken
    // otherwise. Default arguments are not part of a function's type, so the choice is made here
    // at compile time and null is passed explicitly.
    if constexpr (std::is_invocable_v<Read, T&, const pugi::xml_node&>)
        read(record, document.first_child());
    else
        read(record, document.first_child(), nullptr);
    return record;
}

void expect_same_point(const t_mixed_point& a, const t_mixed_point& b)
{
    EXPECT_TRUE(same_fields(a.x, b.x));
    EXPECT_TRUE(same_fields(a.y, b.y));
}

// ---- XML ----

TEST(rectangular_sheet_xml, a_sheet_comes_back_field_for_field)
{
    const t_rectangular_sheet_result sheet = sample_rect_sheet();
    pugi::xml_document written;
    write_rectangular_sheet_xml(sheet, written.append_child("sheet"));
    pugi::xml_document document;
    t_rectangular_sheet_result read;
    // Nodes are handles into their document, so the second document is declared out here and stays
    // alive while the sheet is read.
    read_rectangular_sheet_xml(read, reparsed(written, document));

    // Bands and grinding of placed parts are not in the file, and equality compares them.
    t_rectangular_sheet_result without_bands = sheet;
    for (t_placed_part& part : without_bands.pieces) {
        part.edge_band = {};
        part.grinding = {};
    }
    // The same comparison gives both answers at tolerance 0: it fails while the original still has
    // bands and grinding, and succeeds once they are removed. This shows that they are the only
    // compared values lost in the file.
    EXPECT_FALSE(read.equals(sheet, 0.0));
    EXPECT_TRUE(read.equals(without_bands, 0.0));
    const t_board_stock& b = read.board;
    // Numbers are compared by their fields and not just by value, so a length of 2800 1/2 has to
    // come back as a fraction and not as 2800.5.
    EXPECT_TRUE(same_fields(b.length, sheet.board.length));
    EXPECT_TRUE(same_fields(b.trim_left, sheet.board.trim_left));
    expect_same_point(b.bottom, sheet.board.bottom);
    EXPECT_EQ(b.sheet_price, 45.5);
    EXPECT_EQ(b.grain, 1);
    EXPECT_EQ(b.priority, 3);
    EXPECT_EQ(b.id, 17);
    EXPECT_EQ(b.label, w("Platte <1>"));
    EXPECT_EQ(b.material, w("Eiche & Buche"));
    // The board's elements hold no stock index, so the reader leaves it at -1.
    EXPECT_EQ(b.stock_index, -1);

    ASSERT_EQ(read.num_pieces(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const t_placed_part& p = read.pieces[i];
        const t_placed_part& q = sheet.pieces[i];
        EXPECT_TRUE(same_fields(p.length, q.length));
        EXPECT_TRUE(same_fields(p.width, q.width));
        expect_same_point(p.top, q.top);
        expect_same_point(p.bottom, q.bottom);
        EXPECT_EQ(p.rotated, q.rotated);
        // Includes the second part's 255, which has to survive its detour as -1 in the file.
        EXPECT_EQ(p.allow_rotation, q.allow_rotation);  // 255 too
        EXPECT_EQ(p.label, q.label);
        EXPECT_EQ(p.customer, q.customer);
        EXPECT_EQ(p.color, q.color);
        EXPECT_EQ(p.row_index, q.row_index);
    }
    ASSERT_EQ(read.num_cuts(), 2);
    EXPECT_TRUE(same_fields(read.cuts[1].thickness, t_mixed_number(1, 8, 0.0)));
    EXPECT_EQ(read.cuts[1].level, 2);
    ASSERT_EQ(read.num_wastes(), 1);
    EXPECT_TRUE(same_fields(read.wastes[0].length, d(400)));
    EXPECT_TRUE(same_fields(read.wastes[0].width, d(250)));
    expect_same_point(read.wastes[0].bottom, sheet.wastes[0].bottom);
    EXPECT_EQ(read.wastes[0].label, w("R1"));
    EXPECT_EQ(read.quantity, 2);
    EXPECT_EQ(read.solution_cost, 12.25);
    EXPECT_TRUE(same_fields(read.garbage_waste, sheet.garbage_waste));
    EXPECT_TRUE(same_fields(read.area_covered, sheet.area_covered));
    EXPECT_TRUE(same_fields(read.waste_surface, sheet.waste_surface));
    EXPECT_TRUE(same_fields(read.cut_length, sheet.cut_length));
    EXPECT_TRUE(same_fields(read.cut_waste, sheet.cut_waste));
}

TEST(rectangular_sheet_xml, what_a_placed_part_does_not_carry_comes_back_constructed)
{
    t_placed_part part = placed(0, 0, 500, 300, "A");
    // Grain has an element of its own and survives. The manual rotation set on the next line, the
    // band name and the grinding are dropped by the writer and come back as constructed.
    part.grain = 2;
    part.manually_rotated = 1;
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("piece");
    write_placed_part_xml(part, element);
    t_placed_part read;
    read_placed_part_xml(read, element);
    EXPECT_EQ(read.grain, 2);
    EXPECT_EQ(read.manually_rotated, 0);
    EXPECT_TRUE(read.edge_band.top_name.is_empty());
    EXPECT_TRUE(same_fields(read.grinding.left_thick, t_mixed_number{}));
}

TEST(rectangular_sheet_xml, elements_are_written_in_a_fixed_order)
{
    const t_rectangular_sheet_result sheet = sample_rect_sheet();
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("sheet");
    write_rectangular_sheet_xml(sheet, element);
    // The comparison covers the complete list of names, so an element that is added, dropped or
    // moved fails the test. Anyone changing the file format has to update these lists
    // deliberately.
    EXPECT_EQ(child_names(element),
              (std::vector<std::string>{"board", "num_pieces", "pieces", "num_cuts", "cuts", "num_wastes", "wastes",
                                        "area_covered", "quantity", "garbage_waste", "waste_surface", "cut_length",
                                        "cut_waste", "solution_cost"}));
    EXPECT_EQ(child_names(element.child("board")),
              (std::vector<std::string>{"length", "width", "trim", "grain", "material", "label", "priority", "id",
                                        "sheet_price"}));
    EXPECT_EQ(child_names(element.child("board").child("trim")),
              (std::vector<std::string>{"top_thick", "left_thick", "bottom_thick", "right_thick"}));
    // Neither the edge band, the grinding nor the manual rotation appears among a piece's
    // elements.
    EXPECT_EQ(child_names(element.child("pieces").child("piece")),
              (std::vector<std::string>{"length", "width", "top_x", "top_y", "bottom_x", "bottom_y",
                                        "allow_rotation", "rotated", "label", "customer", "color", "row_index",
                                        "grain"}));
    EXPECT_EQ(child_names(element.child("cuts").child("cut")),
              (std::vector<std::string>{"top_x", "top_y", "bottom_x", "bottom_y", "thickness", "level"}));
    EXPECT_EQ(child_names(element.child("wastes").child("waste")),
              (std::vector<std::string>{"length", "width", "top_x", "top_y", "bottom_x", "bottom_y", "label"}));

    // Fractions are written as the whole part, a blank and the fraction, while the price is a
    // plain decimal with six places.
    EXPECT_STREQ(element.child("board").child_value("length"), "2800 1/2");
    EXPECT_STREQ(element.child("board").child("trim").child_value("left_thick"), "5 3/16");
    EXPECT_STREQ(element.child("board").child_value("sheet_price"), "45.500000");
    EXPECT_STREQ(element.child_value("num_pieces"), "3");
    EXPECT_STREQ(element.child("pieces").child("piece").child_value("color"), "1056816");
    EXPECT_STREQ(element.child("cuts").child("cut").child_value("level"), "1");
    EXPECT_STREQ(element.child_value("garbage_waste"), "10 1/4");
}

TEST(rectangular_sheet_xml, an_unset_grain_is_written_as_minus_one_and_read_back_unset)
{
    t_rectangular_sheet_result sheet = sample_rect_sheet();
    // In memory the grain is a byte and 255 means none; in the file the same state is the number
    // -1.
    sheet.board.grain = 255;
    sheet.board.label = w("");
    sheet.board.material = w("");
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("sheet");
    write_rectangular_sheet_xml(sheet, element);
    const pugi::xml_node board = element.child("board");
    EXPECT_STREQ(board.child_value("grain"), "-1");
    // Empty texts get no element at all. Reading such a board gives an empty label again, so
    // nothing is lost by leaving it out.
    EXPECT_FALSE(board.child("label"));
    EXPECT_FALSE(board.child("material"));

    t_rectangular_sheet_result read;
    read_rectangular_sheet_xml(read, element);
    EXPECT_EQ(read.board.grain, 255);
    EXPECT_EQ(read.board.label, w(""));
}

// One place in which a board's data may stand, with the values that have to be read from it. The
// name also becomes part of the test's name.
struct t_board_case {
    const char* name;
    const char* xml;
    double length;
    double width;
    double trims[4];  // top, left, bottom, right
    int grain;
    int id;
};

void PrintTo(const t_board_case& c, std::ostream* out) { *out << c.name; }

class rectangular_board_xml : public ::testing::TestWithParam<t_board_case> {};

TEST_P(rectangular_board_xml, reads_the_board_from_where_it_is)
{
    const t_board_case& c = GetParam();
    const t_rectangular_sheet_result sheet = read_from<t_rectangular_sheet_result>(c.xml, read_rectangular_sheet_xml);
    const t_board_stock& b = sheet.board;
    EXPECT_EQ(b.length.to_double(), c.length);
    EXPECT_EQ(b.width.to_double(), c.width);
    EXPECT_EQ(b.trim_top.to_double(), c.trims[0]);
    EXPECT_EQ(b.trim_left.to_double(), c.trims[1]);
    EXPECT_EQ(b.trim_bottom.to_double(), c.trims[2]);
    EXPECT_EQ(b.trim_right.to_double(), c.trims[3]);
    EXPECT_EQ(b.grain, c.grain);
    EXPECT_EQ(b.id, c.id);
    // The corners are not in the XML of these cases: the top is the origin, and the bottom has to
    // follow from the length and width that were read.
    EXPECT_EQ(b.top.x.to_double(), 0.0);
    EXPECT_EQ(b.bottom.x.to_double(), c.length);
    EXPECT_EQ(b.bottom.y.to_double(), c.width);
}

// The board may be a board child, a nested sheet child or keys on the sheet itself. With a nested
// sheet, its length of 70 wins over the 1 outside. A trim element replaces the flat keys
// altogether: trim_top 5 is ignored and reads as 0, while bottom_thick 1/2 gives 0.5. Without a
// usable grain the board has 255, and without an id -1.
INSTANTIATE_TEST_SUITE_P(
    cases, rectangular_board_xml,
    ::testing::Values(
        t_board_case{"board_child", "<sheet><board><length>100</length><width>50 1/2</width><grain>2</grain><id>4</id></board></sheet>",
                     100, 50.5, {0, 0, 0, 0}, 2, 4},
        t_board_case{"sheet_child", "<sheet><sheet><length>70</length><width>30</width></sheet><length>1</length></sheet>",
                     70, 30, {0, 0, 0, 0}, 255, -1},
        t_board_case{"board_keys_on_the_sheet", "<sheet><length>80</length><width>40</width><grain>1</grain></sheet>",
                     80, 40, {0, 0, 0, 0}, 1, -1},
        t_board_case{"flat_trim_keys",
                     "<sheet><board><length>9</length><width>8</width><trim_top>5</trim_top><trim_left>3</trim_left></board></sheet>",
                     9, 8, {5, 3, 0, 0}, 255, -1},
        t_board_case{"trim_element_wins_over_flat_keys",
                     "<sheet><board><trim><bottom_thick>1/2</bottom_thick></trim><trim_top>5</trim_top></board></sheet>",
                     0, 0, {0, 0, 0.5, 0}, 255, -1},
        t_board_case{"empty_grain", "<sheet><board><grain></grain></board></sheet>", 0, 0, {0, 0, 0, 0}, 255, -1},
        t_board_case{"empty_sheet", "<sheet/>", 0, 0, {0, 0, 0, 0}, 255, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A result's grain, of its board or of a piece, is a whole number from -128 to 255 in any form
// of a whole number, the byte it names; any other text is its missing value (the board's 255,
// none; a piece's 0), named for the load to tell. Saved, it opens again as taken, without a word.
struct t_result_grain_case {
    const char* name;
    const char* text;
    // The two expected grains differ just for text that cannot be used, because a board then falls
    // back to 255 and a piece to 0.
    int board_grain;
    int piece_grain;
    bool named;
};

void PrintTo(const t_result_grain_case& c, std::ostream* out) { *out << c.name; }

class result_grain_text : public ::testing::TestWithParam<t_result_grain_case> {};

TEST_P(result_grain_text, is_a_byte_or_its_missing_value_named)
{
    const t_result_grain_case& c = GetParam();
    // The same text goes into the board and into its one piece, so a single read shows both
    // fallbacks.
    const std::string xml = std::string("<sheet><board><length>100</length><width>50</width><grain>") + c.text +
                            "</grain></board><pieces><piece><length>10</length><width>5</width><grain>" + c.text +
                            "</grain></piece></pieces></sheet>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str())) << xml;
    t_rectangular_sheet_result sheet;
    std::vector<t_clamped_value> taken;
    read_rectangular_sheet_xml(sheet, document.child("sheet"), &taken);
    EXPECT_EQ(sheet.board.grain, c.board_grain);
    ASSERT_EQ(sheet.pieces.size(), 1U);
    EXPECT_EQ(sheet.pieces[0].grain, c.piece_grain);
    if (c.named) {
        // One entry each, in reading order: the board first, then the piece.
        ASSERT_EQ(taken.size(), 2U);
        for (const t_clamped_value& named : taken) {
            EXPECT_EQ(named.group, "results");
            EXPECT_EQ(named.key, "grain");
            EXPECT_EQ(named.text, c.text);
            EXPECT_TRUE(named.default_taken);
        }
        // The entry gives the number as it would be written, so the board's byte 255 appears as -1
        // here although 255 is stored.
        EXPECT_EQ(taken[0].taken, -1) << "the board's none, as the writer writes it";
        EXPECT_EQ(taken[1].taken, 0);
    } else {
        // The streamed part is evaluated when the check fails, that is when the list has an entry,
        // so front is not called on an empty list.
        EXPECT_TRUE(taken.empty()) << taken.front().text;
    }

    // Second round: what was taken is written and read again. It must give the same bytes and no
    // entry, since otherwise a user would see the same message after every save.
    pugi::xml_document saved;
    write_rectangular_sheet_xml(sheet, saved.append_child("sheet"));
    t_rectangular_sheet_result again;
    std::vector<t_clamped_value> taken_again;
    read_rectangular_sheet_xml(again, saved.child("sheet"), &taken_again);
    EXPECT_EQ(again.board.grain, c.board_grain);
    ASSERT_EQ(again.pieces.size(), 1U);
    EXPECT_EQ(again.pieces[0].grain, c.piece_grain);
    EXPECT_TRUE(taken_again.empty());
}

// Negative numbers name the byte with the same bits, so -1 gives 255 and -128 gives 256 - 128 =
// 128. The accepted range ends at -128 and 255; 256 and -129 lie just outside and give the
// fallback instead of wrapping to 0 and 127.
INSTANTIATE_TEST_SUITE_P(
    cases, result_grain_text,
    ::testing::Values(t_result_grain_case{"plain", "2", 2, 2, false},
                      t_result_grain_case{"none_as_written", "-1", 255, 255, false},
                      t_result_grain_case{"none_as_a_byte", "255", 255, 255, false},
                      t_result_grain_case{"lowest_signed_byte", "-128", 128, 128, false},
                      t_result_grain_case{"with_decimals", "1.0", 1, 1, false},
                      t_result_grain_case{"none_with_decimals", "-1.0", 255, 255, false},
                      t_result_grain_case{"by_an_exponent", "2e0", 2, 2, false},
                      t_result_grain_case{"blanks_and_a_sign", " +1 ", 1, 1, false},
                      t_result_grain_case{"beyond_a_byte", "300", 255, 0, true},
                      t_result_grain_case{"a_byte_past_none", "256", 255, 0, true},
                      t_result_grain_case{"below_a_signed_byte", "-129", 255, 0, true},
                      t_result_grain_case{"a_letter", "a", 255, 0, true},
                      t_result_grain_case{"a_fraction", "1.5", 255, 0, true},
                      t_result_grain_case{"not_a_number", "nan", 255, 0, true},
                      t_result_grain_case{"beyond_32_bits", "2147483648", 255, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The flags of a result's pieces: a rectangular piece's allow_rotation (0, 1 or not stated, -1
// as written or 255), rotated and manually_rotated (0 or 1), a true-shape piece's mirrored (0 or
// 1, and 255 as the writer has always written it back), each in any form of a whole number. Any
// other text is the key's missing value (allow_rotation not stated, the others 0), named with
// its sheet; earlier releases wrapped it to a byte ("300" 44, "256" 0, "2" turned the piece) or
// read "abc" as 0 without a word. Saved, the project opens again as taken, without a word.
struct t_result_flag_case {
    const char* name;
    const char* key;
    const char* text;
    int value;
    const char* message;  // the window's line; "" when the text is read as written
};

void PrintTo(const t_result_flag_case& c, std::ostream* out) { *out << c.name; }

class result_flag_text : public ::testing::TestWithParam<t_result_flag_case> {};

// The key of the piece on the second sheet of a project of results alone.
std::string result_project(const std::string& key, const std::string& text)
{
    // The first sheet is empty, so the piece sits on the second one and the messages have to say
    // Sheet 2. A check that looked at the first sheet alone would find nothing.
    const std::string piece = "<pieces><piece><length>10</length><width>5</width><" + key + ">" + text + "</" +
                              key + "></piece></pieces>";
    // Only true-shape pieces have this flag, so it needs the other kind of result. All other keys
    // go to a rectangular sheet.
    if (key == "mirrored")
        return "<?xml version=\"1.0\"?>\n<data><results><true_shape><sheet_true_shape/><sheet_true_shape>" + piece +
               "</sheet_true_shape></true_shape></results></data>\n";
    return "<?xml version=\"1.0\"?>\n<data><results><rectangular><sheet/><sheet><board><length>100</length>"
           "<width>50</width></board>" + piece + "</sheet></rectangular></results></data>\n";
}

// Loads a project and keeps what the flag and integer tests look at: both kinds of sheet lists and
// the message lines. Parts, stock, parameters and linear results are local to open and are dropped
// when it returns.
struct t_opened_results {
    t_rectangular_sheet_list rectangular;
    t_nested_sheet_list true_shape;
    std::vector<std::string> lines;  // clamped_value_line of each value taken otherwise

    // Returns the result of load_project, which is 1 in the tests here even if some values were
    // replaced. The lines are appended and not cleared, so use a new object for each file.
    int32_t open(const std::string& path)
    {
        t_parts_list parts;
        t_stock_list stock;
        t_technical_parameters parameters;
        t_bar_result_list linear;
        t_project_read_result detail;
        const int32_t read = load_project(path, parts, true, stock, true, parameters, true, rectangular, true, linear,
                                          true_shape, true, nullptr, false, &detail);
        for (const t_clamped_value& taken : detail.clamped)
            lines.push_back(clamped_value_line(taken));
        return read;
    }

    // Yields -2 unless there are two sheets with one piece on the second. No case expects -2, so a
    // wrong structure fails as a value mismatch and no element out of range is touched.
    int flag(const std::string& key) const
    {
        if (key == "mirrored")
            return true_shape.size() == 2 && true_shape[1].pieces.size() == 1 ? true_shape[1].pieces[0].mirrored : -2;
        if (rectangular.size() != 2 || rectangular[1].pieces.size() != 1)
            return -2;
        const t_placed_part& part = rectangular[1].pieces[0];
        // Any key other than the first two is answered with manually_rotated, so a new key needs a
        // branch of its own here.
        return key == "allow_rotation" ? part.allow_rotation : key == "rotated" ? part.rotated : part.manually_rotated;
    }
};

TEST_P(result_flag_text, is_a_flag_or_its_missing_value_named)
{
    // The expected messages are English texts, so the language has to be chosen before the load
    // that builds them.
    set_language("English");
    const t_result_flag_case& c = GetParam();
    const t_temp_dir dir;
    write_file(dir.file("opened.xml"), result_project(c.key, c.text));
    t_opened_results opened;
    ASSERT_EQ(opened.open(dir.file("opened.xml")), 1);
    EXPECT_EQ(opened.flag(c.key), c.value);
    // The whole list is compared: a readable value must leave no line, and an unusable one exactly
    // one line.
    EXPECT_EQ(opened.lines, c.message[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.message});

    t_parts_list parts;
    t_stock_list stock;
    // The sheet lists go to the writer just as they were loaded, and null is passed for the linear
    // results. The second load therefore shows what the replaced value looks like in a file.
    ASSERT_TRUE(save_project(dir.file("saved.xml"), parts, false, stock, false, t_technical_parameters{}, false,
                             &opened.rectangular, nullptr, &opened.true_shape, true, nullptr, nullptr));
    t_opened_results again;
    ASSERT_EQ(again.open(dir.file("saved.xml")), 1);
    // manually_rotated is the sheet view's flag while a part is dragged: it is not written.
    EXPECT_EQ(again.flag(c.key), std::string(c.key) == "manually_rotated" ? 0 : c.value);
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
}

// The same text can be valid for one key and not for another: -1 is read as 255 for allow_rotation
// and mirrored, but is refused for rotated, which knows just 0 and 1. Unusable text gives 255 for
// allow_rotation and 0 for the other flags. An empty allow_rotation counts as not stated and
// produces no message.
INSTANTIATE_TEST_SUITE_P(
    cases, result_flag_text,
    ::testing::Values(
        t_result_flag_case{"rotation_allowed", "allow_rotation", "1", 1, ""},
        t_result_flag_case{"rotation_refused", "allow_rotation", "0", 0, ""},
        t_result_flag_case{"rotation_not_stated_as_written", "allow_rotation", "-1", 255, ""},
        t_result_flag_case{"rotation_not_stated_as_a_byte", "allow_rotation", "255", 255, ""},
        t_result_flag_case{"rotation_empty", "allow_rotation", "", 255, ""},
        t_result_flag_case{"rotation_with_decimals", "allow_rotation", "1.0", 1, ""},
        t_result_flag_case{"rotation_with_a_sign", "allow_rotation", "+1", 1, ""},
        t_result_flag_case{"rotation_by_an_exponent", "allow_rotation", "1e0", 1, ""},
        t_result_flag_case{"rotation_beyond_a_byte", "allow_rotation", "300", 255,
                           "Invalid number: Results| Sheet 2| allow_rotation: 300; The default value is used"},
        t_result_flag_case{"rotation_a_byte_past_none", "allow_rotation", "256", 255,
                           "Invalid number: Results| Sheet 2| allow_rotation: 256; The default value is used"},
        t_result_flag_case{"rotation_two", "allow_rotation", "2", 255,
                           "Invalid number: Results| Sheet 2| allow_rotation: 2; The default value is used"},
        t_result_flag_case{"rotation_letters", "allow_rotation", "abc", 255,
                           "Invalid number: Results| Sheet 2| allow_rotation: abc; The default value is used"},
        t_result_flag_case{"turned", "rotated", "1", 1, ""},
        t_result_flag_case{"not_turned", "rotated", "0", 0, ""},
        t_result_flag_case{"turned_with_decimals", "rotated", "1.0", 1, ""},
        t_result_flag_case{"turned_with_a_sign", "rotated", "+1", 1, ""},
        t_result_flag_case{"turned_by_an_exponent", "rotated", "1e0", 1, ""},
        t_result_flag_case{"turned_beyond_a_byte", "rotated", "300", 0,
                           "Invalid number: Results| Sheet 2| rotated: 300; The default value is used"},
        t_result_flag_case{"turned_a_byte_past_none", "rotated", "256", 0,
                           "Invalid number: Results| Sheet 2| rotated: 256; The default value is used"},
        t_result_flag_case{"turned_minus_one", "rotated", "-1", 0,
                           "Invalid number: Results| Sheet 2| rotated: -1; The default value is used"},
        t_result_flag_case{"turned_letters", "rotated", "abc", 0,
                           "Invalid number: Results| Sheet 2| rotated: abc; The default value is used"},
        t_result_flag_case{"dragged_turned", "manually_rotated", "1", 1, ""},
        t_result_flag_case{"dragged_turned_by_an_exponent", "manually_rotated", "1e0", 1, ""},
        t_result_flag_case{"dragged_beyond_a_byte", "manually_rotated", "300", 0,
                           "Invalid number: Results| Sheet 2| manually_rotated: 300; The default value is used"},
        t_result_flag_case{"mirrored", "mirrored", "1", 1, ""},
        t_result_flag_case{"not_mirrored", "mirrored", "0", 0, ""},
        t_result_flag_case{"mirror_byte_as_written", "mirrored", "-1", 255, ""},
        t_result_flag_case{"mirrored_with_decimals", "mirrored", "1.0", 1, ""},
        t_result_flag_case{"mirrored_with_a_sign", "mirrored", "+1", 1, ""},
        t_result_flag_case{"mirrored_by_an_exponent", "mirrored", "1e0", 1, ""},
        t_result_flag_case{"mirrored_beyond_a_byte", "mirrored", "300", 0,
                           "Invalid number: Results| Sheet 2| mirrored: 300; The default value is used"},
        t_result_flag_case{"mirrored_a_byte_past_none", "mirrored", "256", 0,
                           "Invalid number: Results| Sheet 2| mirrored: 256; The default value is used"},
        t_result_flag_case{"mirrored_two", "mirrored", "2", 0,
                           "Invalid number: Results| Sheet 2| mirrored: 2; The default value is used"},
        t_result_flag_case{"mirrored_letters", "mirrored", "abc", 0,
                           "Invalid number: Results| Sheet 2| mirrored: abc; The default value is used"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(rectangular_sheet_xml, missing_keys_take_their_fixed_values)
{
    // An element without children shows each key's fallback. The grain falls back to 0 here,
    // unlike a board's 255, and the colour to 16777215, which is 0xFFFFFF or white.
    const t_placed_part part = read_from<t_placed_part>("<piece/>", read_placed_part_xml);
    EXPECT_EQ(part.allow_rotation, 255);
    EXPECT_EQ(part.grain, 0);
    EXPECT_EQ(part.rotated, 0);
    EXPECT_EQ(part.row_index, -1);
    EXPECT_EQ(part.color, 16777215);
    EXPECT_EQ(part.length.to_double(), 0.0);

    // One key is present and the others are not, which shows that each fallback stands by itself:
    // top_x is read as 5 while thickness and level are 0.
    const t_cut_record c = read_from<t_cut_record>("<cut><top_x>5</top_x></cut>", read_cut_xml);
    EXPECT_EQ(c.level, 0);
    EXPECT_EQ(c.top.x.to_double(), 5.0);
    EXPECT_EQ(c.thickness.to_double(), 0.0);

    const t_waste_record waste = read_from<t_waste_record>("<waste/>", read_waste_xml);
    EXPECT_EQ(waste.label, w(""));
    EXPECT_EQ(waste.bottom.y.to_double(), 0.0);

    const t_rectangular_sheet_result sheet = read_from<t_rectangular_sheet_result>("<sheet/>", read_rectangular_sheet_xml);
    // An absent quantity reads as 0, whereas one with unusable text becomes 1 in the integer cases
    // at the end.
    EXPECT_EQ(sheet.quantity, 0);
    EXPECT_EQ(sheet.num_pieces(), 0);
    EXPECT_EQ(sheet.num_cuts(), 0);
    EXPECT_EQ(sheet.num_wastes(), 0);
    EXPECT_EQ(sheet.solution_cost, 0.0);
}

TEST(rectangular_sheet_xml, keys_of_related_products_are_read)
{
    // The writer does not produce manually_rotated, edge_band or grinding for a piece, but the
    // reader understands them, so files that do contain them keep this information when opened.
    const t_placed_part part = read_from<t_placed_part>(
        "<piece><grain>3</grain><manually_rotated>1</manually_rotated>"
        "<edge_band><left_name>PVC</left_name><left_thick>1/2</left_thick></edge_band>"
        "<grinding><right_thick>2</right_thick></grinding><allow_rotation>-1</allow_rotation></piece>",
        read_placed_part_xml);
    EXPECT_EQ(part.grain, 3);
    EXPECT_EQ(part.manually_rotated, 1);
    EXPECT_EQ(part.edge_band.left_name, w("PVC"));
    EXPECT_EQ(part.edge_band.left_thick.to_double(), 0.5);
    EXPECT_EQ(part.grinding.right_thick.to_double(), 2.0);
    EXPECT_EQ(part.allow_rotation, 255);
}

TEST(rectangular_sheet_xml, list_counts_come_from_the_elements_present)
{
    // The stated counts are 4, -2 and 2147483647, while 3 pieces, 1 cut and no waste are present.
    // The lists follow the elements, so a wrong count can neither size a list nor cut it short.
    const t_rectangular_sheet_result sheet = read_from<t_rectangular_sheet_result>(
        "<sheet><num_pieces>4</num_pieces><pieces><piece/><piece/><piece/></pieces>"
        "<num_cuts>-2</num_cuts><cuts><cut/></cuts><num_wastes>2147483647</num_wastes><wastes/></sheet>",
        read_rectangular_sheet_xml);
    EXPECT_EQ(sheet.num_pieces(), 3);
    EXPECT_EQ(sheet.num_cuts(), 1);
    EXPECT_EQ(sheet.num_wastes(), 0);
}

// ---- equality ----

struct t_result_equality_case {
    // A change made to one of two identical sheets, and whether the sheets still count as equal
    // afterwards.
    const char* name;
    std::function<void(t_rectangular_sheet_result&)> change;
    bool equal;
};

void PrintTo(const t_result_equality_case& c, std::ostream* out) { *out << c.name; }

class rectangular_sheet_equality : public ::testing::TestWithParam<t_result_equality_case> {};

TEST_P(rectangular_sheet_equality, compares_board_parts_and_cuts)
{
    const t_rectangular_sheet_result a = sample_rect_sheet();
    t_rectangular_sheet_result b = sample_rect_sheet();
    GetParam().change(b);
    // The tolerance is one millionth. The cases stay on either side of it with differences of 5e-7
    // and 2e-6.
    EXPECT_EQ(a.equals(b, 1e-6), GetParam().equal);
}

void move_part(t_placed_part& p, double dx)
{
    // Both corners move by the same amount, so the part changes its place but not the size its
    // corners span.
    p.top.x = p.top.x.add(d(dx));
    p.bottom.x = p.bottom.x.add(d(dx));
}

INSTANTIATE_TEST_SUITE_P(
    cases, rectangular_sheet_equality,
    ::testing::Values(
        t_result_equality_case{"identical", [](t_rectangular_sheet_result&) {}, true},
        t_result_equality_case{"parts_and_cuts_in_another_order",
                        [](t_rectangular_sheet_result& s) {
                            // Parts and cuts are matched as sets: A, B, C on one sheet equals C,
                            // B, A on the other.
                            std::swap(s.pieces[0], s.pieces[2]);
                            std::swap(s.cuts[0], s.cuts[1]);
                        },
                        true},
        t_result_equality_case{"wastes_totals_and_quantity_ignored",
                        [](t_rectangular_sheet_result& s) {
                            // Neither wastes, totals nor the number of copies count, and of the
                            // board neither its id nor its stock index. Two sheets with the same
                            // cutting plan can thus be merged even if they came from different
                            // boards of the same kind.
                            s.wastes.clear();
                            s.area_covered = d(1);
                            s.quantity = 7;
                            s.solution_cost = 99;
                            s.cut_length = d(1);
                            s.board.id = 1;
                            s.board.stock_index = 4;
                        },
                        true},
        t_result_equality_case{"part_sizes_turns_grain_and_colour_ignored",
                        [](t_rectangular_sheet_result& s) {
                            // The stored size is changed while the corners stay, and the sheets
                            // remain equal, so the place of a part is judged by its corners.
                            s.pieces[0].length = d(1);
                            s.pieces[0].rotated = 1;
                            s.pieces[0].grain = 4;
                            s.pieces[0].color = 0;
                            // A band's thickness is ignored, although a different band name makes
                            // the sheets unequal, as a later case shows.
                            s.pieces[0].edge_band.top_thick = d(5);
                        },
                        true},
        t_result_equality_case{"cut_thickness_and_level_ignored",
                        [](t_rectangular_sheet_result& s) {
                            // A cut is compared by where it runs; moving its end from 300 to 301
                            // in the last case is enough to make the sheets differ.
                            s.cuts[0].thickness = d(3);
                            s.cuts[0].level = 9;
                        },
                        true},
        t_result_equality_case{"price_within_tolerance", [](t_rectangular_sheet_result& s) { s.board.sheet_price += 5e-7; }, true},
        t_result_equality_case{"price_beyond_tolerance", [](t_rectangular_sheet_result& s) { s.board.sheet_price += 2e-6; }, false},
        t_result_equality_case{"trim_off_by_two_millionths", [](t_rectangular_sheet_result& s) { s.board.trim_top = d(10.000002); }, false},
        t_result_equality_case{"length_within_tolerance", [](t_rectangular_sheet_result& s) { s.board.length = d(2800.5000005); }, true},
        t_result_equality_case{"material", [](t_rectangular_sheet_result& s) { s.board.material = w("Eiche"); }, false},
        t_result_equality_case{"board_label", [](t_rectangular_sheet_result& s) { s.board.label = w(""); }, false},
        t_result_equality_case{"priority", [](t_rectangular_sheet_result& s) { s.board.priority = 0; }, false},
        t_result_equality_case{"grain", [](t_rectangular_sheet_result& s) { s.board.grain = 255; }, false},
        t_result_equality_case{"part_moved_within_tolerance", [](t_rectangular_sheet_result& s) { move_part(s.pieces[1], 5e-7); }, true},
        t_result_equality_case{"part_moved_beyond_tolerance", [](t_rectangular_sheet_result& s) { move_part(s.pieces[1], 2e-6); }, false},
        t_result_equality_case{"part_label", [](t_rectangular_sheet_result& s) { s.pieces[2].label = w("X"); }, false},
        t_result_equality_case{"part_customer", [](t_rectangular_sheet_result& s) { s.pieces[2].customer = w("X"); }, false},
        t_result_equality_case{"part_row_index", [](t_rectangular_sheet_result& s) { s.pieces[2].row_index = 0; }, false},
        t_result_equality_case{"part_band_name", [](t_rectangular_sheet_result& s) { s.pieces[2].edge_band.left_name = w("X"); }, false},
        t_result_equality_case{"part_grinding", [](t_rectangular_sheet_result& s) { s.pieces[2].grinding.left_thick = d(2); }, false},
        t_result_equality_case{"a_part_twice_instead_of_two",
                        [](t_rectangular_sheet_result& s) { s.pieces[2] = s.pieces[0]; }, false},
        t_result_equality_case{"one_cut_less", [](t_rectangular_sheet_result& s) { s.cuts.pop_back(); }, false},
        t_result_equality_case{"cut_moved", [](t_rectangular_sheet_result& s) { s.cuts[0].bottom.y = d(301); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table of used marks keeps one part of this sheet from matching two of the other.
TEST(rectangular_sheet_equality_marks, a_part_of_this_sheet_matches_only_once)
{
    t_rectangular_sheet_result a = sample_rect_sheet();
    t_rectangular_sheet_result b = sample_rect_sheet();
    a.pieces[2] = a.pieces[0];  // this sheet: A, B, A
    b.pieces[1] = b.pieces[0];  // other sheet: A, A, C
    // The B of this sheet has no partner on the other, and the C there has none here. Equal
    // numbers of parts are not enough.
    EXPECT_FALSE(a.equals(b, 1e-6));
    b.pieces[2] = sample_rect_sheet().pieces[1];  // other sheet: A, A, B
    // Both sheets now hold A twice and B once, in a different order. Each A has to pair with an A
    // of its own for this to succeed.
    EXPECT_TRUE(a.equals(b, 1e-6));
}

TEST(rectangular_sheet_merge, the_first_equal_sheet_gains_one_and_others_are_appended)
{
    t_rectangular_sheet_list list;
    t_rectangular_sheet_result a = sample_rect_sheet();
    // The sample has a quantity of 2; starting from 1 makes the count after merging easy to
    // follow.
    a.quantity = 1;
    t_rectangular_sheet_result b = a;
    b.board.material = w("other");
    // The result is the sheet's index in the list. A copy is handed over each time, because the
    // same sheet is merged again two lines below.
    EXPECT_EQ(merge_rectangular_sheet_result(list, t_rectangular_sheet_result(a)), 0);
    EXPECT_EQ(merge_rectangular_sheet_result(list, t_rectangular_sheet_result(b)), 1);
    EXPECT_EQ(merge_rectangular_sheet_result(list, t_rectangular_sheet_result(a)), 0);
    ASSERT_EQ(list.size(), 2u);
    // The first sheet came twice, so its quantity went from 1 to 2. The second differs in material
    // and stands alone.
    EXPECT_EQ(list[0].quantity, 2);
    EXPECT_EQ(list[1].quantity, 1);
}

TEST(cut_record, destroying_resets_geometry_but_keeps_the_level)
{
    t_cut_record c = cut(1, 2, 3, 4, 5);
    // The corners and the thickness go back to zero, but the level of 5 stays, so a caller that
    // reuses the record must set the level itself.
    destroy_cut_record(c);
    EXPECT_EQ(c.top.x.to_double(), 0.0);
    EXPECT_EQ(c.bottom.y.to_double(), 0.0);
    EXPECT_EQ(c.thickness.to_double(), 0.0);
    EXPECT_EQ(c.level, 5);
}

// ---- placed parts and part rows ----

t_part_row part_row(double length, double width)
{
    // All four sides get a different band name and a different grinding, so any mix-up of sides
    // when a part is turned can be seen.
    t_part_row row;
    row.length = d(length);
    row.width = d(width);
    row.grain = 1;
    row.label = w("L");
    row.customer = w("C");
    row.color = 0x123456;
    row.edge_band.top_name = w("A");
    row.edge_band.left_name = w("B");
    row.edge_band.bottom_name = w("C");
    row.edge_band.right_name = w("D");
    row.grinding.top_thick = d(1);
    row.grinding.left_thick = d(2);
    row.grinding.bottom_thick = d(3);
    row.grinding.right_thick = d(4);
    return row;
}

// The placed part the engine makes from `row`, turned or not.
t_placed_part placed_from(const t_part_row& row, bool turned)
{
    t_placed_part part;
    // Turning by 90 degrees exchanges the sides: a row of 500 x 300 gives a part of 300 x 500.
    part.length = turned ? row.width : row.length;
    part.width = turned ? row.length : row.width;
    part.grain = row.grain;
    part.label = row.label;
    part.customer = row.customer;
    // The row's colour is unsigned and the part's is signed, hence the cast.
    part.color = static_cast<int32_t>(row.color);
    part.rotated = turned ? 1 : 0;
    part.edge_band = row.edge_band;
    // set_rotated moves the band names round by one side, so the unturned bands of the row have to
    // be copied in first.
    part.edge_band.set_rotated(part.rotated);
    part.grinding = row.grinding;
    if (turned) {
        // Each side takes the grinding of its neighbour: 1, 2, 3, 4 for top, left, bottom, right
        // becomes 4, 1, 2, 3. The values are read from the row, because the part's own sides are
        // being overwritten one by one.
        part.grinding.top_thick = row.grinding.right_thick;
        part.grinding.left_thick = row.grinding.top_thick;
        part.grinding.bottom_thick = row.grinding.left_thick;
        part.grinding.right_thick = row.grinding.bottom_thick;
    }
    return part;
}

struct t_match_case {
    const char* name;
    bool turned;
    // Gets both the part and its row after they have been built to match, and may alter either
    // one.
    std::function<void(t_placed_part&, t_part_row&)> change;
    bool matches;
};

void PrintTo(const t_match_case& c, std::ostream* out) { *out << c.name; }

class placed_part_match : public ::testing::TestWithParam<t_match_case> {};

TEST_P(placed_part_match, tells_whether_the_part_was_cut_for_the_row)
{
    t_part_row row = part_row(500, 300);
    // The part starts as a true match, so in the cases that expect false the change alone is
    // responsible.
    t_placed_part part = placed_from(row, GetParam().turned);
    GetParam().change(part, row);
    EXPECT_EQ(placed_part_matches_row(part, row), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    cases, placed_part_match,
    ::testing::Values(
        t_match_case{"as_placed", false, [](t_placed_part&, t_part_row&) {}, true},
        t_match_case{"turned", true, [](t_placed_part&, t_part_row&) {}, true},
        t_match_case{"turned_sizes_taken_unturned", true,
                     [](t_placed_part& p, t_part_row&) { std::swap(p.length, p.width); }, false},
        t_match_case{"turned_names_are_rotated_one_side", true,
                     [](t_placed_part& p, t_part_row&) {
                         // A row banded A, B, C, D (top, left, bottom, right) turned by 90
                         // degrees carries D on top: new top = old right.
                         EXPECT_EQ(p.edge_band.top_name, w("D"));
                         // The other sides follow the same step: left holds the old top, bottom
                         // the old left and right the old bottom. These checks run inside the
                         // change, before the match itself is tested.
                         EXPECT_EQ(p.edge_band.left_name, w("A"));
                         EXPECT_EQ(p.edge_band.bottom_name, w("B"));
                         EXPECT_EQ(p.edge_band.right_name, w("C"));
                     },
                     true},
        t_match_case{"turned_with_unturned_names", true,
                     [](t_placed_part& p, t_part_row& r) { p.edge_band = r.edge_band; }, false},
        t_match_case{"turned_with_unturned_grinding", true,
                     [](t_placed_part& p, t_part_row& r) { p.grinding = r.grinding; }, false},
        t_match_case{"band_thickness_ignored", false,
                     [](t_placed_part& p, t_part_row&) { p.edge_band.left_thick = d(9); }, true},
        t_match_case{"rotation_permission_and_row_index_ignored", false,
                     [](t_placed_part& p, t_part_row&) {
                         // The permission to rotate and the row index say nothing about the piece
                         // itself, so a part still matches after the rows have been reordered.
                         p.allow_rotation = 0;
                         p.row_index = 42;
                     },
                     true},
        t_match_case{"size_within_tolerance", false,
                     [](t_placed_part& p, t_part_row&) { p.length = d(500.0000005); }, true},
        t_match_case{"size", false, [](t_placed_part& p, t_part_row&) { p.length = d(501); }, false},
        t_match_case{"grain", false, [](t_placed_part& p, t_part_row&) { p.grain = 0; }, false},
        t_match_case{"label", false, [](t_placed_part& p, t_part_row&) { p.label = w("M"); }, false},
        t_match_case{"customer", false, [](t_placed_part& p, t_part_row&) { p.customer = w("D"); }, false},
        t_match_case{"colour", false, [](t_placed_part& p, t_part_row&) { p.color = 0; }, false},
        t_match_case{"grinding", false, [](t_placed_part& p, t_part_row&) { p.grinding.top_thick = d(1.1); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Grain travels with the file, also the unset 255 ("none"), so a reloaded part still matches
// the row it was cut for.
TEST(placed_part_match_after_reload, the_grain_of_the_row_survives_the_file)
{
    // The byte 255 has to go out as -1 and come back as 255; if it were read as 0, the part would
    // no longer match its row.
    for (const uint8_t grain : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{255}}) {
        t_part_row row = part_row(500, 300);
        row.grain = grain;
        const t_placed_part part = placed_from(row, false);
        // The match is confirmed before the trip through the file, so a failure afterwards is due
        // to writing or reading.
        ASSERT_TRUE(placed_part_matches_row(part, row));
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("piece");
        write_placed_part_xml(part, element);
        t_placed_part read;
        read_placed_part_xml(read, element);
        read.edge_band = part.edge_band;  // neither bands nor grinding are in the file
        read.grinding = part.grinding;
        EXPECT_EQ(read.grain, grain);
        EXPECT_TRUE(placed_part_matches_row(read, row)) << "grain " << int(grain);
    }
}

TEST(placed_part_to_row, a_turned_part_becomes_the_row_it_was_cut_for)
{
    t_part_row source = part_row(500, 300);
    // Opposite sides are equally thick, 1 at top and bottom and 2 at left and right, so the sums
    // below are easy to check.
    source.edge_band.top_thick = d(1);
    source.edge_band.bottom_thick = d(1);
    source.edge_band.left_thick = d(2);
    source.edge_band.right_thick = d(2);
    t_placed_part part = placed_from(source, true);
    // A guard for the test itself: the part has to be turned, 300 long, or the conversion would
    // have nothing to undo.
    ASSERT_EQ(part.length.to_double(), 300);
    part.allow_rotation = 1;

    t_part_row row;
    // Values that differ from those expected, to show that the conversion overwrites them. The new
    // row stands for one piece, has no id of its own and is switched on.
    row.quantity = 8;
    row.id = 5;
    row.kind = 1;
    row.use_it = 0;
    placed_part_to_part_row(part, row, false, false);
    // The rotation is undone: a part 300 long and 500 wide gives back the row of 500 x 300.
    EXPECT_EQ(row.length.to_double(), 500);
    EXPECT_EQ(row.width.to_double(), 300);
    EXPECT_EQ(row.quantity, 1);
    EXPECT_EQ(row.id, -1);
    EXPECT_EQ(row.kind, 2);
    EXPECT_EQ(row.use_it, 1);
    EXPECT_EQ(row.angle_1, 90.0);
    EXPECT_EQ(row.angle_2, 90.0);
    EXPECT_EQ(row.allow_rotation, 1);
    EXPECT_EQ(row.color, 0x123456u);
    // Names and grinding return to the row's own sides, while the rotated marks stay at 1 and keep
    // the knowledge that the part was turned.
    EXPECT_TRUE(row.edge_band.equals(source.edge_band));
    EXPECT_EQ(row.edge_band.left_thick.to_double(), 2);
    EXPECT_EQ(row.edge_band.rotated, 1);
    EXPECT_FALSE(row.grinding.differs(source.grinding));
    EXPECT_EQ(row.grinding.rotated, 1);
    // Closes the circle: the row made from a part is one that the part matches.
    EXPECT_TRUE(placed_part_matches_row(part, row));

    t_part_row with_band;
    // The third argument adds the bands to the size: left and right make 500 + 2 + 2 = 504, top
    // and bottom 300 + 1 + 1 = 302.
    placed_part_to_part_row(part, with_band, true, false);
    EXPECT_EQ(with_band.length.to_double(), 504);
    EXPECT_EQ(with_band.width.to_double(), 302);

    t_part_row without_grinding;
    // The fourth argument takes the grinding off, with left and right counted on the length and
    // top and bottom on the width, which gives 494 x 296.
    placed_part_to_part_row(part, without_grinding, false, true);
    EXPECT_EQ(without_grinding.length.to_double(), 500 - 2 - 4);  // left 2, right 4
    EXPECT_EQ(without_grinding.width.to_double(), 300 - 1 - 3);   // top 1, bottom 3
}

TEST(placed_part_to_row, an_unturned_part_keeps_sizes_and_bands)
{
    const t_part_row source = part_row(500, 300);
    // Without a turn, sizes, band names and grinding are copied side for side and the rotated mark
    // stays 0.
    const t_placed_part part = placed_from(source, false);
    t_part_row row;
    placed_part_to_part_row(part, row, false, false);
    EXPECT_EQ(row.length.to_double(), 500);
    EXPECT_EQ(row.width.to_double(), 300);
    EXPECT_EQ(row.edge_band.top_name, w("A"));
    EXPECT_EQ(row.edge_band.rotated, 0);
    EXPECT_EQ(row.grinding.top_thick.to_double(), 1);
}

// ---- integer scale of one sheet ----

TEST(rectangular_sheet_scale, covers_board_parts_and_parameters)
{
    t_technical_parameters parameters;
    t_rectangular_sheet_result sheet;
    sheet.board.length = d(1000);
    sheet.board.width = d(12.5);
    // The trim of 0.25 needs the most decimals, two, against one for the width of 12.5. Two digits
    // mean a scale of 10 * 10 = 100.
    sheet.board.trim_right = d(0.25);
    sheet.pieces.push_back(placed(0, 0, 10, 20, "A"));
    double scale = 0;
    int digits = 0;
    t_mixed_number offending;
    ASSERT_TRUE(sheet.find_integer_scale(parameters, scale, digits, offending));
    EXPECT_EQ(scale, 100);
    EXPECT_EQ(digits, 2);

    // 0.125 needs three decimals, so a single grinding value raises the digits from 2 to 3.
    sheet.pieces[0].grinding.bottom_thick = d(0.125);  // read whatever the flags say
    ASSERT_TRUE(sheet.find_integer_scale(parameters, scale, digits, offending));
    EXPECT_EQ(digits, 3);

    // 1 1/3 has no finite decimal form, so no power of ten makes it whole. The search fails and
    // hands back the number responsible, so a caller can name it.
    parameters.rectangular.cutter_thickness = t_mixed_number(1, 3, 1.0);
    EXPECT_FALSE(sheet.find_integer_scale(parameters, scale, digits, offending));
    EXPECT_TRUE(same_fields(offending, t_mixed_number(1, 3, 1.0)));
}

TEST(rectangular_sheet_scale, a_part_to_insert_adds_its_sizes_as_the_parameters_say)
{
    t_technical_parameters parameters;
    t_rectangular_sheet_result sheet;
    sheet.board.length = d(1000);
    sheet.board.width = d(500);
    // The width of 50.5 needs one decimal, which decides the first result, since the band's
    // thickness does not count yet.
    t_part_row row = part_row(100, 50.5);
    row.edge_band.top_thick = d(0.001);
    double scale = 0;
    int digits = 0;
    t_mixed_number offending;
    ASSERT_TRUE(sheet.find_integer_scale_with_part(row, parameters, scale, digits, offending));
    EXPECT_EQ(digits, 1);

    // Now the band is part of the size calculation, and its 0.001 asks for three decimals.
    parameters.rectangular.subtract_band_thickness_from_part_size = 1;
    ASSERT_TRUE(sheet.find_integer_scale_with_part(row, parameters, scale, digits, offending));
    EXPECT_EQ(digits, 3);

    // This length has no decimals at all, so it is refused for its size: with three digits it
    // would become 300000000000.
    row.length = d(300000000);
    EXPECT_FALSE(sheet.find_integer_scale_with_part(row, parameters, scale, digits, offending));
    EXPECT_TRUE(same_fields(offending, d(300000000)));
}

}  // namespace

// A result's whole numbers, a sheet's quantity, priority and index, a board's priority and id, a
// piece's colour, row index and index: any form of a whole number is that number; any other
// text is the key's missing value, but a quantity's 1 (a sheet of 0 copies would drop out of the
// statistics), named with its sheet; one beyond the 32-bit range is its nearer end, named.
// Earlier releases read "2.5" as 2 and "abc" as 0 without a word. Saved, the project opens
// again as taken, without a word.
struct t_result_integer_case {
    // One number at one place of the second sheet, with the value that is kept and the line shown
    // for it.
    const char* name;
    const char* place;  // "sheet", "board", "piece" (rectangular); "ts_sheet", "ts_piece" (true shape)
    const char* key;
    const char* text;
    int32_t value;
    const char* message;  // the window's line; "" when the text is read as written
};

void PrintTo(const t_result_integer_case& c, std::ostream* out) { *out << c.name; }

class result_integer_text : public ::testing::TestWithParam<t_result_integer_case> {};

// The key at its place on the second sheet of a project of results alone.
std::string result_integer_project(const std::string& place, const std::string& key, const std::string& text)
{
    // The element is put into just one of the possible places and the others stay empty, so a
    // message can stem from that key alone.
    const std::string value = "<" + key + ">" + text + "</" + key + ">";
    const std::string piece_value = place == "piece" || place == "ts_piece" ? value : "";
    const std::string pieces = "<pieces><piece><length>10</length><width>5</width>" + piece_value + "</piece></pieces>";
    // True-shape results have no board here; the value goes either into the piece or behind the
    // pieces on the sheet.
    if (place == "ts_sheet" || place == "ts_piece")
        return "<?xml version=\"1.0\"?>\n<data><results><true_shape><sheet_true_shape/><sheet_true_shape>" + pieces +
               (place == "ts_sheet" ? value : "") + "</sheet_true_shape></true_shape></results></data>\n";
    return "<?xml version=\"1.0\"?>\n<data><results><rectangular><sheet/><sheet><board><length>100</length>"
           "<width>50</width>" + (place == "board" ? value : "") + "</board>" + pieces +
           (place == "sheet" ? value : "") + "</sheet></rectangular></results></data>\n";
}

// Looks the value up where result_integer_project put it. The wide return type has room for an
// unsigned colour as well as for negative indexes.
int64_t result_integer(const t_opened_results& opened, const std::string& place, const std::string& key)
{
    if (place == "ts_sheet" || place == "ts_piece") {
        // INT64_MIN reports a wrong structure. It lies outside the 32-bit range, and INT32_MIN
        // would not do, as one of the cases expects exactly that value.
        if (opened.true_shape.size() != 2 || opened.true_shape[1].pieces.size() != 1)
            return INT64_MIN;
        const t_nested_sheet& sheet = opened.true_shape[1];
        // The cast gives both branches a signed 64-bit type, so an index of -1 cannot turn into a
        // large positive number by being combined with an unsigned colour.
        if (place == "ts_piece")
            return key == "color" ? static_cast<int64_t>(sheet.pieces[0].color) : sheet.pieces[0].index;
        return key == "quantity" ? sheet.quantity : key == "priority" ? sheet.priority : sheet.index;
    }
    if (opened.rectangular.size() != 2 || opened.rectangular[1].pieces.size() != 1)
        return INT64_MIN;
    const t_rectangular_sheet_result& sheet = opened.rectangular[1];
    if (place == "piece")
        return key == "color" ? static_cast<int64_t>(sheet.pieces[0].color) : sheet.pieces[0].row_index;
    if (place == "board")
        return key == "priority" ? sheet.board.priority : sheet.board.id;
    // Quantity is the one key tested directly on a rectangular sheet, so every key given with that
    // place ends here.
    return sheet.quantity;
}

TEST_P(result_integer_text, is_a_whole_number_or_its_default_named)
{
    set_language("English");
    const t_result_integer_case& c = GetParam();
    const t_temp_dir dir;
    write_file(dir.file("opened.xml"), result_integer_project(c.place, c.key, c.text));
    t_opened_results opened;
    // A replaced value does not make the load fail; the project opens and the message is the only
    // trace.
    ASSERT_EQ(opened.open(dir.file("opened.xml")), 1);
    EXPECT_EQ(result_integer(opened, c.place, c.key), c.value);
    EXPECT_EQ(opened.lines, c.message[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.message});

    t_parts_list parts;
    t_stock_list stock;
    // Saves what was taken and not the original text, so a quantity of 2.5 goes into the new file
    // as 1.
    ASSERT_TRUE(save_project(dir.file("saved.xml"), parts, false, stock, false, t_technical_parameters{}, false,
                             &opened.rectangular, nullptr, &opened.true_shape, true, nullptr, nullptr));
    t_opened_results again;
    ASSERT_EQ(again.open(dir.file("saved.xml")), 1);
    EXPECT_EQ(result_integer(again, c.place, c.key), c.value);
    // With the replaced value written as a plain number, the second load has nothing left to
    // report.
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
}

// Forms such as 6.0, 1E3 and +2 between blanks are whole numbers and pass without a line.
// Fractions, letters and hexadecimal text give the key's fallback: 1 for a quantity, 0 for a
// priority, -1 for an index or id and 0xFFFFFF for a colour. Whole numbers out of range go to the
// nearer limit, so 2147483648 becomes 2147483647 and -3e9 becomes -2147483648, with a message that
// states the value used.
INSTANTIATE_TEST_SUITE_P(
    cases, result_integer_text,
    ::testing::Values(
        t_result_integer_case{"quantity_plain", "sheet", "quantity", "3", 3, ""},
        t_result_integer_case{"quantity_with_decimals", "sheet", "quantity", "6.0", 6, ""},
        t_result_integer_case{"quantity_by_an_exponent", "sheet", "quantity", "1E3", 1000, ""},
        t_result_integer_case{"quantity_with_blanks_and_a_sign", "sheet", "quantity", " +2 ", 2, ""},
        t_result_integer_case{"quantity_a_fraction", "sheet", "quantity", "2.5", 1,
                              "Invalid number: Results| Sheet 2| quantity: 2.5; The default value is used"},
        t_result_integer_case{"quantity_letters", "sheet", "quantity", "abc", 1,
                              "Invalid number: Results| Sheet 2| quantity: abc; The default value is used"},
        t_result_integer_case{"quantity_hexadecimal", "sheet", "quantity", "0x10", 1,
                              "Invalid number: Results| Sheet 2| quantity: 0x10; The default value is used"},
        t_result_integer_case{"quantity_beyond_32_bits", "sheet", "quantity", "2147483648", INT32_MAX,
                              "Invalid number: Results| Sheet 2| quantity: 2147483648; The nearest value is used: "
                              "2147483647"},
        t_result_integer_case{"true_shape_quantity_a_fraction", "ts_sheet", "quantity", "2.5", 1,
                              "Invalid number: Results| Sheet 2| quantity: 2.5; The default value is used"},
        t_result_integer_case{"true_shape_quantity_with_decimals", "ts_sheet", "quantity", "2.0", 2, ""},
        t_result_integer_case{"true_shape_priority_by_an_exponent", "ts_sheet", "priority", "1e1", 10, ""},
        t_result_integer_case{"true_shape_priority_letters", "ts_sheet", "priority", "abc", 0,
                              "Invalid number: Results| Sheet 2| priority: abc; The default value is used"},
        t_result_integer_case{"true_shape_index_a_fraction", "ts_sheet", "index", "2.5", -1,
                              "Invalid number: Results| Sheet 2| index: 2.5; The default value is used"},
        t_result_integer_case{"true_shape_index_with_decimals", "ts_sheet", "index", "4.0", 4, ""},
        t_result_integer_case{"piece_index_letters", "ts_piece", "index", "abc", -1,
                              "Invalid number: Results| Sheet 2| index: abc; The default value is used"},
        t_result_integer_case{"piece_index_below_32_bits", "ts_piece", "index", "-3e9", INT32_MIN,
                              "Invalid number: Results| Sheet 2| index: -3e9; The nearest value is used: -2147483648"},
        t_result_integer_case{"true_shape_colour_with_decimals", "ts_piece", "color", "255.0", 255, ""},
        t_result_integer_case{"true_shape_colour_hexadecimal", "ts_piece", "color", "0xFF", 0xFFFFFF,
                              "Invalid number: Results| Sheet 2| color: 0xFF; The default value is used"},
        t_result_integer_case{"colour_a_fraction", "piece", "color", "2.5", 0xFFFFFF,
                              "Invalid number: Results| Sheet 2| color: 2.5; The default value is used"},
        t_result_integer_case{"colour_by_an_exponent", "piece", "color", "1e3", 1000, ""},
        t_result_integer_case{"row_index_a_fraction", "piece", "row_index", "2.5", -1,
                              "Invalid number: Results| Sheet 2| row_index: 2.5; The default value is used"},
        t_result_integer_case{"row_index_with_decimals", "piece", "row_index", "2.0", 2, ""},
        t_result_integer_case{"board_priority_letters", "board", "priority", "abc", 0,
                              "Invalid number: Results| Sheet 2| priority: abc; The default value is used"},
        t_result_integer_case{"board_priority_with_decimals", "board", "priority", "7.0", 7, ""},
        t_result_integer_case{"board_id_a_fraction", "board", "id", "1.5", -1,
                              "Invalid number: Results| Sheet 2| id: 1.5; The default value is used"}),
    [](const auto& info) { return std::string(info.param.name); });
