/*
 * Checks how a cut bar result behaves as a value: when two bars count as equal, how equal bars are
 * merged into one list entry, and what XML a bar is written to. The tests build on one hand-filled
 * bar with two pieces and change fields of a copy. Merging rests on equality: a bar equal to a
 * stored one raises that entry's quantity, a different one is appended.
 */
#include "project/linear_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "project_test_support.h"
#include "tests/project/xml_test_support.h"

namespace {

using namespace project_test;

// Leaves fields such as original_a1, color and id at their constructed values; the XML test below
// expects exactly those values in the text.
t_bar_piece bar_piece(double length, const char* label, double start)
{
    t_bar_piece piece;
    piece.length = d(length);
    piece.label = w(label);
    piece.customer = w("K");
    piece.row_index = 1;
    piece.start_x = d(start);
    piece.a1 = 45.0;
    return piece;
}

// Builds a fresh bar on each call, so a test can change one and compare it with an untouched one.
// The utilized length is the sum of both pieces: 1500 + 1200.25 = 2700.25.
t_bar_result sample_bar()
{
    t_bar_result bar;
    bar.length = d(6000);
    bar.width = t_mixed_number(1, 2, 40.0);
    bar.material = w("Alu");
    bar.label = w("B1");
    bar.bar_price = 12.5;
    bar.trim_left = d(5);
    bar.trim_right = d(5);
    bar.pieces = {bar_piece(1500, "P1", 5), bar_piece(1200.25, "P2", 1508)};
    bar.utilized_length = d(2700.25);
    bar.waste = d(3290.75);
    bar.quantity = 1;
    bar.priority = 2;
    bar.id = 7;
    return bar;
}

struct t_equality_case {
    const char* name;
    std::function<void(t_bar_result&)> change;
    bool equal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type; without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const t_equality_case& c, std::ostream* out) { *out << c.name; }

class bar_result_equality : public ::testing::TestWithParam<t_equality_case> {};

TEST_P(bar_result_equality, compares_the_bar_and_its_pieces_in_order)
{
    const t_bar_result a = sample_bar();
    t_bar_result b = sample_bar();
    // Only b is changed, and the comparison then runs both ways, so an equals that walked just one
    // side's pieces would show up when the other side has one more.
    GetParam().change(b);
    EXPECT_EQ(a.equals(b), GetParam().equal);
    EXPECT_EQ(b.equals(a), GetParam().equal);
}

// The price is compared with a tolerance: 12.5 and 12.5000005 are equal, 12.500002 is not. Texts
// are compared with their case, Alu against alu. The names become part of the test names, so they
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, bar_result_equality,
    ::testing::Values(
        t_equality_case{"identical", [](t_bar_result&) {}, true},
        t_equality_case{"other_start_positions",
                        [](t_bar_result& b) {
                            b.pieces[0].start_x = d(0);
                            b.pieces[1].start_x = d(4000);
                        },
                        true},
        t_equality_case{"ignored_fields",
                        [](t_bar_result& b) {
                            // These fields are changed together because none of them may count: a
                            // single one entering the comparison fails the case.
                            b.waste = d(1);
                            b.garbage_waste = d(1);
                            b.quantity = 5;
                            b.solution_cost = 3;
                            b.priority = 0;
                            b.id = -1;
                            b.pieces[0].original_a1 = 10;
                            b.pieces[0].rotated_ox = 1;
                            b.pieces[0].priority = 3;
                            b.pieces[0].id = 4;
                            b.pieces[0].color = 0;
                        },
                        true},
        t_equality_case{"pieces_in_another_order", [](t_bar_result& b) { std::swap(b.pieces[0], b.pieces[1]); }, false},
        t_equality_case{"price_within_tolerance", [](t_bar_result& b) { b.bar_price += 5e-7; }, true},
        t_equality_case{"price_off_by_two_millionths", [](t_bar_result& b) { b.bar_price += 2e-6; }, false},
        t_equality_case{"material", [](t_bar_result& b) { b.material = w("alu"); }, false},
        t_equality_case{"length", [](t_bar_result& b) { b.length = d(6000.00001); }, false},
        t_equality_case{"width", [](t_bar_result& b) { b.width = d(40); }, false},
        t_equality_case{"utilized_length", [](t_bar_result& b) { b.utilized_length = d(2700); }, false},
        t_equality_case{"label", [](t_bar_result& b) { b.label = w(""); }, false},
        t_equality_case{"trim", [](t_bar_result& b) { b.trim_top = d(0.01); }, false},
        t_equality_case{"one_piece_less", [](t_bar_result& b) { b.pieces.pop_back(); }, false},
        t_equality_case{"piece_length", [](t_bar_result& b) { b.pieces[1].length = d(1200); }, false},
        t_equality_case{"piece_label", [](t_bar_result& b) { b.pieces[1].label = w("P3"); }, false},
        t_equality_case{"piece_customer", [](t_bar_result& b) { b.pieces[1].customer = w(""); }, false},
        t_equality_case{"piece_angle", [](t_bar_result& b) { b.pieces[1].a2 = 60; }, false},
        t_equality_case{"piece_row", [](t_bar_result& b) { b.pieces[1].row_index = 0; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(bar_result_merge, the_first_equal_bar_gains_one_and_others_are_appended)
{
    t_bar_result_list list;
    const t_bar_result a = sample_bar();
    t_bar_result b = sample_bar();
    b.material = w("Stahl");
    // The returned number is the index of the entry that took the bar. A copy is handed in, so a
    // stays unchanged for the later calls; three merges of a with quantity 1 leave one entry with
    // quantity 3.
    EXPECT_EQ(merge_bar_result(list, t_bar_result(a)), 0);
    EXPECT_EQ(merge_bar_result(list, t_bar_result(b)), 1);
    EXPECT_EQ(merge_bar_result(list, t_bar_result(a)), 0);
    EXPECT_EQ(merge_bar_result(list, t_bar_result(a)), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].quantity, 3);
    EXPECT_EQ(list[1].quantity, 1);
}

TEST(bar_result_xml, a_bar_is_written_in_a_fixed_order_with_its_formats)
{
    t_bar_result bar = sample_bar();
    // The byte is written as a signed number, so 255 must appear as -1 in the text.
    bar.pieces[0].rotated_oz = 255;
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("bar");
    write_bar_result_xml(bar, element);

    EXPECT_EQ(child_names(element),
              (std::vector<std::string>{"length", "width", "num_pieces", "pieces", "utilized_length", "quantity",
                                        "material", "label", "priority", "waste", "garbage_waste", "bar_price",
                                        "solution_cost", "id", "trim"}));
    // The mixed number was built from numerator 1, denominator 2 and whole part 40.
    EXPECT_STREQ(element.child_value("width"), "40 1/2");
    EXPECT_STREQ(element.child_value("num_pieces"), "2");
    EXPECT_STREQ(element.child_value("utilized_length"), "2700.25");
    EXPECT_STREQ(element.child_value("bar_price"), "12.500000");
    EXPECT_STREQ(element.child_value("id"), "7");
    EXPECT_EQ(child_names(element.child("trim")),
              (std::vector<std::string>{"top_thick", "left_thick", "bottom_thick", "right_thick"}));
    EXPECT_STREQ(element.child("trim").child_value("left_thick"), "5");

    const pugi::xml_node piece = element.child("pieces").child("piece");
    EXPECT_EQ(child_names(piece),
              (std::vector<std::string>{"length", "a1", "original_a1", "a2", "original_a2", "rotated_ox",
                                        "rotated_oy", "rotated_oz", "priority", "label", "customer", "color", "id",
                                        "start_x"}));
    EXPECT_STREQ(piece.child_value("a1"), "45.000000");
    EXPECT_STREQ(piece.child_value("original_a1"), "90.000000");
    EXPECT_STREQ(piece.child_value("rotated_oz"), "-1");
    EXPECT_STREQ(piece.child_value("color"), "16777215");
    EXPECT_STREQ(piece.child_value("id"), "-1");
    EXPECT_STREQ(piece.child_value("start_x"), "5");
}

TEST(bar_result_xml, empty_texts_and_empty_bars)
{
    t_bar_result bar = sample_bar();
    bar.material = w("");
    bar.label = w("");
    bar.pieces[0].label = w("");
    bar.pieces[0].customer = w("");
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("bar");
    write_bar_result_xml(bar, element);
    EXPECT_FALSE(element.child("material"));
    EXPECT_FALSE(element.child("label"));
    const pugi::xml_node piece = element.child("pieces").child("piece");
    // child_value gives an empty string for a missing child too, so the element's presence needs
    // its own check. Empty bar texts are left out, empty piece texts are written as empty
    // elements.
    ASSERT_TRUE(piece.child("label"));
    EXPECT_STREQ(piece.child_value("label"), "");
    ASSERT_TRUE(piece.child("customer"));

    t_bar_result empty;
    pugi::xml_node second = document.append_child("bar");
    write_bar_result_xml(empty, second);
    EXPECT_STREQ(second.child_value("num_pieces"), "0");
    ASSERT_TRUE(second.child("pieces"));
    EXPECT_FALSE(second.child("pieces").first_child());
}

}  // namespace
