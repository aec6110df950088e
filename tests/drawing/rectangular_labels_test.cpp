// Labels of rectangular sheets with fixed text metrics: the caption, the arrangement tables
// and the order in which sizes, label and customer are tried.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/platform/utf.h"
#include "drawing/rectangular_labels.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"
#include "tests/drawing/drawing_test_support.h"
#include "ui_texts/language.h"

using namespace drawing_test;

namespace {

// One written text as the tests compare it.
struct t_text {
    std::string text;
    double angle;
    // For a horizontal text x is its left end. A vertical one has its column's left side here, and
    // y is the end with the larger coordinate, from which the text runs back towards smaller y.
    double x;
    double y;

    // Compares the doubles exactly. That works because the rooms and metrics here are whole
    // numbers or halves, so the centred positions are exact in binary.
    friend bool operator==(const t_text&, const t_text&) = default;
};

// Lets googletest print both lists readably when a comparison of vectors fails.
void PrintTo(const t_text& t, std::ostream* os)
{
    *os << "{" << t.text << ", " << t.angle << ", " << t.x << ", " << t.y << "}";
}

// Collects the texts of all layers in the order they were written, so the tests need not know
// which layer receives them. The order is part of what is compared.
std::vector<t_text> texts_of(const t_drawing& drawing)
{
    std::vector<t_text> texts;
    for (const t_drawing_layer& layer : drawing.layers)
        for (const t_drawing_text& t : layer.texts)
            texts.push_back({utf16_to_utf8(t.text), t.angle, t.x, t.y});
    return texts;
}

// Joined texts count one character for the "x" and one for the space: "lxw" is wl + ww + 1 wide,
// "lxw e" is wl + ww + we + 2.
constexpr double k_cw = 1.0;  // one character, world units
constexpr double k_lh = 2.0;  // one line
// The corner is away from zero and differs in x and y, so a position that forgets the origin or
// swaps the axes shows up.
constexpr double k_x0 = 100.0;
constexpr double k_y0 = 200.0;

// The room and the positions of the tables, written out again for the expectations.
struct t_case_room {
    double L, W;
    // Left end of a horizontal text of width w centred along the length: L = 10 and w = 4 give 100
    // + 3 = 103.
    double hc(double w) const { return k_x0 + (L - w) / 2; }
    // The same, moved half a character away from the vertical text that stands at the left edge.
    double hc1(double w) const { return hc(w) + k_cw / 2; }
    // Start of a centred vertical text. It runs towards smaller y, so half its width is added to
    // the middle: W = 10 and w = 4 give 207, and the text covers 203 to 207.
    double vc(double w) const { return k_y0 + (W + w) / 2; }
    double vc1(double w) const { return vc(w) + k_cw / 2; }
    // The far edge in y. A text on the last line starts one line before it, at y1() - k_lh.
    double y1() const { return k_y0 + W; }
};

// One room and the text widths that steer the placement to a certain row of the table. Widths are
// given directly instead of measured, so each row can be reached with small numbers.
struct t_place_case {
    // Also becomes the googletest case name, so it must be unique within its suite and hold
    // nothing but letters, digits and underscores.
    const char* name;
    // The rows for sizes alone have no extra text and set we to 0.
    double wl, ww, we;  // widths of the length, width and extra texts
    double L, W;
    // The expected texts ("l", "w", "e", "lxw", "lxw e") for this room.
    std::function<std::vector<t_text>(const t_case_room&, double wl, double ww, double we)> expected;
};

// Angles as the drawing stores them: H along the length, V turned by 90 degrees.
constexpr double H = 0.0;
constexpr double V = 90.0;

}  // namespace

class size_and_text_rows : public testing::TestWithParam<t_place_case> {};

TEST_P(size_and_text_rows, the_first_room_that_fits_is_written)
{
    const t_place_case& c = GetParam();
    const t_font_spec font{"DejaVu Sans", 10, false, false};
    t_drawing drawing;
    drawing.add_layer("draw");
    const t_label_room room{c.L, c.W, k_x0, k_y0, k_y0 + c.W};
    // Each text comes with its width, and the last argument holds the character width, line height
    // and font. The result is true when an arrangement was found and written.
    ASSERT_TRUE(place_part_size_and_text(drawing, room, {u"l", c.wl}, {u"w", c.ww}, {u"e", c.we},
                                         {k_cw, k_lh, font}));
    EXPECT_EQ(texts_of(drawing), c.expected(t_case_room{c.L, c.W}, c.wl, c.ww, c.we));
    // A vertical text stores its negated width, a horizontal one the line height.
    for (const t_drawing_text& t : drawing.layers[0].texts)
        EXPECT_TRUE(t.angle == V ? t.height < 0.0 : t.height == k_lh) << utf16_to_utf8(t.text);
}

INSTANTIATE_TEST_SUITE_P(
    rows, size_and_text_rows,
    testing::Values(
        t_place_case{"row1", 4, 4, 6, 10, 10,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // The roomy case: "l" at 103.5 on the first line, "w" standing at the
                         // left edge, "e" at 102.5 on the second line. "e" starts right of the
                         // column of "w", which ends at 102.
                         return std::vector<t_text>{{"l", H, r.hc1(wl), k_y0}, {"w", V, k_x0, r.vc(ww)},
                                                    {"e", H, r.hc1(we), k_y0 + k_lh}};
                     }},
        t_place_case{"row2", 4, 4, 6, 6.5, 10,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // In a length of 6.5 an "e" 6 wide cannot stand beside "w". It takes the
                         // last line at y 208, below "w", which ends at 207, and is centred
                         // without the half character.
                         return std::vector<t_text>{{"l", H, r.hc1(wl), k_y0}, {"w", V, k_x0, r.vc(ww)},
                                                    {"e", H, r.hc(we), r.y1() - k_lh}};
                     }},
        t_place_case{"row3", 4, 4, 2, 4.5, 10,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         return std::vector<t_text>{{"l", H, r.hc1(wl), k_y0}, {"w", V, k_x0, r.vc(ww)},
                                                    {"e", H, r.hc1(we), r.y1() - r.W / 2 + k_lh / 2}};
                     }},
        t_place_case{"row4", 4, 1, 2, 4.5, 3.5,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         return std::vector<t_text>{{"l", H, r.hc(wl), k_y0}, {"w", V, k_x0, r.vc(ww)},
                                                    {"e", H, r.hc(we), r.y1() - k_lh}};
                     }},
        t_place_case{"row5", 4, 5, 3, 12, 4.5,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // "w" is 5 wide and cannot stand in a width of 4.5, so both sizes share a
                         // line: 4 + 5 + 1 = 10, starting at 101. The second line ends at 204,
                         // within 204.5.
                         return std::vector<t_text>{{"lxw", H, r.hc(wl + ww + k_cw), k_y0},
                                                    {"e", H, r.hc(we), k_y0 + k_lh}};
                     }},
        t_place_case{"row6", 3, 2, 3, 12, 3,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // A width of 3 holds a single line of 2, so everything is joined: 3 + 2 +
                         // 3 + 2 = 10 of the 12 available.
                         return std::vector<t_text>{{"lxw e", H, r.hc(wl + ww + we + 2 * k_cw), k_y0}};
                     }},
        t_place_case{"row7", 3, 10, 3, 10, 8,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // "w" is too long to stand (10 against 8) and "lxw" would need 14 of 10.
                         // Three separate lines remain: "l" on the first, "w" on the last at 206,
                         // "e" just above it at 204.
                         return std::vector<t_text>{{"l", H, r.hc(wl), k_y0}, {"w", H, r.hc(ww), r.y1() - k_lh},
                                                    {"e", H, r.hc(we), r.y1() - 2 * k_lh}};
                     }},
        t_place_case{"row8", 3, 3, 8, 5, 10,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // "e" is 8 wide in a length of 5, so it stands in a second column, one
                         // line height right of "w". The half character moves it away from the
                         // line of "l".
                         return std::vector<t_text>{{"l", H, r.hc(wl), k_y0}, {"w", V, k_x0, r.vc(ww)},
                                                    {"e", V, k_x0 + k_lh, r.vc1(we)}};
                     }},
        t_place_case{"row9", 6, 3, 3, 5, 12,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // "l" is 6 wide in a length of 5 and has to stand. Joined with "w" it
                         // takes 10 of the 12, starting at y 211, with "e" in the next column.
                         return std::vector<t_text>{{"lxw", V, k_x0, r.vc(wl + ww + k_cw)},
                                                    {"e", V, k_x0 + k_lh, r.vc1(we)}};
                     }},
        t_place_case{"row10", 3, 3, 3, 7, 3.5,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // A width of 3.5 has no room for two lines, and one joined line would be
                         // 11 long in a length of 7. Three columns of 2 take 6 of the 7.
                         return std::vector<t_text>{{"l", V, k_x0, r.vc(wl)}, {"w", V, k_x0 + k_lh, r.vc(ww)},
                                                    {"e", V, k_x0 + 2 * k_lh, r.vc(we)}};
                     }},
        t_place_case{"row11", 4, 3, 3, 3, 15,
                     [](const t_case_room& r, double wl, double ww, double we) {
                         // A length of 3 holds one column, so the joined text of 12 stands in the
                         // width of 15 and starts at y 213.5.
                         return std::vector<t_text>{{"lxw e", V, k_x0, r.vc(wl + ww + we + 2 * k_cw)}};
                     }}),
    [](const testing::TestParamInfo<t_place_case>& info) { return info.param.name; });

class size_texts_rows : public testing::TestWithParam<t_place_case> {};

// Same scheme as above for the two sizes without an extra text. The expectations ignore the third
// width.
TEST_P(size_texts_rows, the_first_room_that_fits_is_written)
{
    const t_place_case& c = GetParam();
    const t_font_spec font{"DejaVu Sans", 10, false, false};
    t_drawing drawing;
    drawing.add_layer("draw");
    ASSERT_TRUE(place_part_size_texts(drawing, {c.L, c.W, k_x0, k_y0, k_y0 + c.W}, {u"l", c.wl}, {u"w", c.ww},
                                      {k_cw, k_lh, font}));
    EXPECT_EQ(texts_of(drawing), c.expected(t_case_room{c.L, c.W}, c.wl, c.ww, c.we));
}

INSTANTIATE_TEST_SUITE_P(
    rows, size_texts_rows,
    testing::Values(
        t_place_case{"row1", 4, 4, 0, 10, 10,
                     [](const t_case_room& r, double wl, double ww, double) {
                         // Without an extra text "l" is centred plainly, at 103, not moved by half
                         // a character as in the table above.
                         return std::vector<t_text>{{"l", H, r.hc(wl), k_y0}, {"w", V, k_x0, r.vc(ww)}};
                     }},
        t_place_case{"row1_second_alternative", 4, 4, 0, 4.5, 7,
                     [](const t_case_room& r, double wl, double ww, double) {
                         return std::vector<t_text>{{"l", H, r.hc(wl), k_y0}, {"w", V, k_x0, r.vc(ww)}};
                     }},
        t_place_case{"row2", 3, 6, 0, 7, 5,
                     [](const t_case_room& r, double wl, double ww, double) {
                         // "w" is 6 wide and cannot stand in a width of 5, but two lines take 4,
                         // so it goes below "l".
                         return std::vector<t_text>{{"l", H, r.hc(wl), k_y0}, {"w", H, r.hc(ww), k_y0 + k_lh}};
                     }},
        t_place_case{"row3", 6, 3, 0, 5, 8,
                     [](const t_case_room& r, double wl, double ww, double) {
                         // "l" is longer than the length, 6 against 5, so both sizes stand side by
                         // side in columns at 100 and 102.
                         return std::vector<t_text>{{"l", V, k_x0, r.vc(wl)}, {"w", V, k_x0 + k_lh, r.vc(ww)}};
                     }},
        t_place_case{"row4", 2, 4, 0, 8, 3,
                     [](const t_case_room& r, double wl, double ww, double) {
                         // One line fits in a width of 3, and "lxw" is 2 + 4 + 1 = 7 of the 8.
                         return std::vector<t_text>{{"lxw", H, r.hc(wl + ww + k_cw), k_y0}};
                     }},
        t_place_case{"row5", 4, 2, 0, 3, 10,
                     [](const t_case_room& r, double wl, double ww, double) {
                         // One column fits in a length of 3, and the joined 7 stands in the width
                         // of 10, starting at y 208.5.
                         return std::vector<t_text>{{"lxw", V, k_x0, r.vc(wl + ww + k_cw)}};
                     }}),
    [](const testing::TestParamInfo<t_place_case>& info) { return info.param.name; });

TEST(waste_size_texts, right_aligns_the_length_when_only_the_second_room_fits)
{
    const t_font_spec font{};
    t_drawing drawing;
    drawing.add_layer("draw");
    ASSERT_TRUE(place_waste_size_texts(drawing, {4.5, 7, k_x0, k_y0, k_y0 + 7}, {u"l", 4}, {u"w", 4},
                                       {k_cw, k_lh, font}));
    // The same room and widths as row1_second_alternative, where a part centres "l" at 100.25. For
    // waste it ends at the right edge instead: 100 + 4.5 - 4 = 100.5.
    EXPECT_EQ(texts_of(drawing)[0], (t_text{"l", H, k_x0 + 4.5 - 4, k_y0}));
}

TEST(part_labels, a_part_smaller_than_a_line_gets_nothing)
{
    const t_font_spec font{};
    t_drawing drawing;
    drawing.add_layer("draw");
    // A line is 2 high and the room measures 1 both ways, so neither a lying nor a standing text
    // fits.
    const t_label_room tiny{1, 1, 0, 0, 1};
    EXPECT_FALSE(place_part_size_texts(drawing, tiny, {u"l", 2}, {u"w", 2}, {k_cw, k_lh, font}));
    EXPECT_FALSE(place_part_size_and_text(drawing, tiny, {u"l", 2}, {u"w", 2}, {u"e", 2}, {k_cw, k_lh, font}));
    EXPECT_FALSE(place_part_label_and_customer(drawing, tiny, {u"b", 2}, {u"c", 2}, {k_cw, k_lh, font}));
    EXPECT_FALSE(place_part_single_text(drawing, tiny, {u"b", 2}, {k_cw, k_lh, font}));
    // A refused placement must leave nothing behind, not even the first text of a pair.
    EXPECT_TRUE(drawing.layers[0].texts.empty());
}

// ---- whole sheets through add_rectangular_sheet_texts ----

class rectangular_sheet_texts : public testing::Test {
protected:
    // The captions are compared in English, so the language is set once, before the first test of
    // this suite.
    static void SetUpTestSuite() { set_language("English"); }

    // 10 px per character and 20 px per line at zoom 10: cw = 1, lh = 2 world units.
    t_fixed_measurer measurer_{10, 20};
    t_font_spec font_{"DejaVu Sans", 10, false, false};

    static t_mixed_point at(double x, double y)
    {
        return {t_mixed_number::from_double(x), t_mixed_number::from_double(y)};
    }

    // A sheet with the given number of 1 x 1 parts. They are smaller than a line of 2 units, so
    // they add to the caption's piece count without getting texts of their own.
    static t_rectangular_sheet_result sheet(double length, double width, double area, int parts)
    {
        t_rectangular_sheet_result s;
        s.board.length = t_mixed_number::from_double(length);
        s.board.width = t_mixed_number::from_double(width);
        s.area_covered = t_mixed_number::from_double(area);
        s.quantity = 1;
        for (int i = 0; i < parts; ++i)
            s.pieces.push_back(placed(0, 0, 1, 1, "", ""));
        return s;
    }

    // Takes two opposite corners, the smaller coordinates first, and derives length from x and
    // width from y, so the stored sizes agree with the corners.
    static t_placed_part placed(double x0, double y0, double x1, double y1, const char* label, const char* customer)
    {
        t_placed_part p;
        p.top = at(x0, y0);
        p.bottom = at(x1, y1);
        p.length = t_mixed_number::from_double(x1 - x0);
        p.width = t_mixed_number::from_double(y1 - y0);
        p.label = t_wide_string::from_utf8(label);
        p.customer = t_wide_string::from_utf8(customer);
        return p;
    }

    std::vector<t_text> write(const t_rectangular_sheet_result& s, const t_interface_settings& settings = {})
    {
        t_drawing drawing;
        drawing.add_layer("draw");
        // Zoom 10 turns the measurer's pixels into world units, 10 px into 1 and 20 px into 2,
        // matching k_cw and k_lh.
        add_rectangular_sheet_texts(measurer_, s, drawing, 10.0, settings, font_, 1.0);
        return texts_of(drawing);
    }
};

TEST_F(rectangular_sheet_texts, caption_sizes_and_utilisation)
{
    const std::vector<t_text> texts = write(sheet(2000, 1000, 1500000, 4));
    ASSERT_GE(texts.size(), 3u);
    // The sheet's own texts come first: length, width, caption. "2000" is 4 wide, so it starts 2
    // before the middle, one line outside the edge at y 0.
    EXPECT_EQ(texts[0], (t_text{"2000", H, 1000 - 2, -k_lh}));
    EXPECT_EQ(texts[1], (t_text{"1000", V, -k_lh, 500 + 2}));
    const std::string caption = "Quantity=1; Utilization=75.000%; Pieces=4";
    EXPECT_EQ(texts[2], (t_text{caption, H, 1000 - caption.size() / 2.0, 1000}));

    // The utilisation is the covered area over the board's area: 1234567 / 2000000 = 61.72835 %,
    // shown with three decimals.
    EXPECT_EQ(write(sheet(2000, 1000, 1234567, 4))[2].text, "Quantity=1; Utilization=61.728%; Pieces=4");
    t_rectangular_sheet_result labelled = sheet(2000, 1000, 1500000, 5);
    labelled.quantity = 2;
    labelled.board.label = t_wide_string::from_utf8("S1");
    // Quantity 2 leaves the 75 % as it was, so the covered area counts for one sheet. The board's
    // label goes between utilisation and piece count.
    EXPECT_EQ(write(labelled)[2].text, "Quantity=2; Utilization=75.000%; S1; Pieces=5");
}

TEST_F(rectangular_sheet_texts, a_tall_sheet_gets_a_vertical_caption_and_a_square_one_a_horizontal)
{
    const std::vector<t_text> tall = write(sheet(1000, 2000, 0, 0));
    // A sheet wider in y than in x has its caption standing at the right edge, x = 1000. Equal
    // sides keep it horizontal.
    EXPECT_EQ(tall[2].angle, V);
    EXPECT_EQ(tall[2].x, 1000);
    EXPECT_EQ(write(sheet(1000, 1000, 0, 0))[2].angle, H);
    EXPECT_EQ(write(sheet(0, 0, 0, 0))[2].text, "Quantity=1; Utilization=0.000%; Pieces=0") << "no division by zero";
}

TEST_F(rectangular_sheet_texts, sizes_win_over_label_and_customer)
{
    t_rectangular_sheet_result s = sheet(2000, 1000, 0, 0);
    // Room for "30x5" on one line only: the sizes, no label, no customer.
    s.pieces.push_back(placed(0, 0, 30, 2.5, "LABEL-TOO-LONG-FOR-THE-PART-XXXXX", "CUSTOMER-NAME-TOO-LONG-FOR-IT"));
    t_interface_settings settings;
    settings.show_info_2d.show_customer_name_2d = true;
    const std::vector<t_text> texts = write(s, settings);
    // Three texts belong to the sheet, so the part's first text has index 3. "2.5" is 3 wide and
    // cannot stand in 2.5, which leaves the joined "30x2.5"; the 33 characters of the label exceed
    // the 30 anyway.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3].text, "30x2.5");

    // With sizes off the label and the customer share the part.
    settings.show_info_2d.show_part_size_2d = false;
    s.pieces.back() = placed(0, 0, 30, 10, "AB", "CD");
    const std::vector<t_text> named = write(s, settings);
    // Three sheet texts plus two for the part: label first, then customer.
    ASSERT_EQ(named.size(), 5u);
    EXPECT_EQ(named[3].text, "AB");
    EXPECT_EQ(named[4].text, "CD");

    // An empty label counts as a label option that is off.
    s.pieces.back() = placed(0, 0, 30, 10, "", "CD");
    const std::vector<t_text> customer_only = write(s, settings);
    ASSERT_EQ(customer_only.size(), 4u);
    EXPECT_EQ(customer_only[3].text, "CD");
}

TEST_F(rectangular_sheet_texts, waste_sizes_only_while_the_waste_option_is_clear)
{
    t_rectangular_sheet_result s = sheet(2000, 1000, 0, 0);
    t_waste_record waste;
    waste.top = at(100, 100);
    waste.bottom = at(400, 300);
    // Length and width are stored beside the corners and must match them: 400 - 100 and 300 - 100.
    waste.length = t_mixed_number::from_double(300);
    waste.width = t_mixed_number::from_double(200);
    s.wastes.push_back(waste);
    t_interface_settings settings;
    // Three sheet texts plus the length and width of the waste. Setting show_waste_size_2d to true
    // takes those two away, so the flag suppresses them.
    EXPECT_EQ(write(s, settings).size(), 5u);
    settings.show_info_2d.show_waste_size_2d = true;
    EXPECT_EQ(write(s, settings).size(), 3u);
}
