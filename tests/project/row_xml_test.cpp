/*
 * Checks that part rows and stock rows read from XML take the right value or default for their
 * keys, and that what is written reads back unchanged. The single-row cases wrap a fragment in a
 * row element, read it over a spoiled struct and hand the result to a check. The list cases go
 * through the parts and stock readers, which also report values taken otherwise than written, then
 * save the list and read it again. Hole and outline cases add the value checks that can refuse a
 * section. Each test builds its own document, so no state passes between tests and their order
 * does not matter.
 */
#include "project/row_xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "project/outline_predicates.h"
#include "project/value_checks.h"
#include "project/xml_values.h"
#include "project_test_support.h"
#include "tests/project/xml_test_support.h"

namespace {

using namespace project_test;

// Parses the fragment inside a row element and returns what the part reader makes of it. A parse
// failure is reported with the fragment but does not stop the function, since EXPECT is not fatal
// and a fatal assertion cannot be used in a function that returns a value.
t_part_row read_part(const std::string& body)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(("<row>" + body + "</row>").c_str())) << body;
    t_part_row row;
    row.quantity = -77;  // the reader must start from a fresh row
    read_part_row_xml(row, document.child("row"));
    return row;
}

// Stock twin of read_part: same wrapping and same non-fatal parse check, but through the stock row
// reader.
t_stock_row read_stock(const std::string& body)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(("<row>" + body + "</row>").c_str())) << body;
    t_stock_row row;
    // Spoils one field before the read. If the reader kept old contents,
    // empty_row_takes_the_defaults would see -77 here instead of 0.
    row.price = -77;
    read_stock_row_xml(row, document.child("row"));
    return row;
}

// ---- part rows: key by key ----

struct t_part_read_case {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // just letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Children of the row element, without the element itself; an empty string gives a row with no
    // keys at all.
    const char* body;
    // Holds the assertions for this case, so one test body can serve cases that look at different
    // fields. Failures inside are still reported to the running test.
    std::function<void(const t_part_row&)> check;
};

// Carries no state; it exists to tie the case type to TEST_P and to the instantiation below.
class part_row_reading : public ::testing::TestWithParam<t_part_read_case> {};

TEST_P(part_row_reading, gives_every_key_its_value_or_its_fixed_default)
{
    const t_part_read_case& c = GetParam();
    c.check(read_part(c.body));
}

// To add a key or a rule, add a case here: the fragment, then a lambda with the expected fields.
// The function at the end turns the case name into the test name, so a failure names the rule that
// broke.
INSTANTIATE_TEST_SUITE_P(
    cases, part_row_reading,
    ::testing::Values(
        t_part_read_case{"empty_row_takes_the_defaults", "",
                         [](const t_part_row& r) {
                             EXPECT_TRUE(same_fields(r.length, d(0)));
                             // One piece is the default for a missing quantity. It also shows that
                             // the -77 set in read_part is gone.
                             EXPECT_EQ(r.quantity, 1);
                             EXPECT_EQ(r.kind, 2);
                             // Grain is kept in a byte, where 255 stands for no grain; a written
                             // -1 ends up as the same 255.
                             EXPECT_EQ(r.grain, 255);
                             EXPECT_EQ(r.allow_rotation, 0) << "step 0: not turned, as the parts grid decides";
                             EXPECT_EQ(r.allow_mirror, 0);
                             EXPECT_DOUBLE_EQ(r.angle_1, 90);
                             EXPECT_DOUBLE_EQ(r.angle_2, 90);
                             EXPECT_EQ(r.color, 0xFFFFFFu);
                             EXPECT_EQ(r.id, -1);
                             EXPECT_EQ(r.use_it, 1);
                             EXPECT_EQ(r.utilized_in_optimization, 0);
                             // The row is a plain rectangle unless a usable shape was read, so an
                             // absent shape must stay absent and not become an empty one.
                             EXPECT_FALSE(r.shape.has_value());
                             EXPECT_TRUE(r.rotation_table.empty());
                             EXPECT_TRUE(r.label.is_empty());
                         }},
        t_part_read_case{"fractions_and_decimals", "<length>12 3/8</length><width>300.25</width>",
                         [](const t_part_row& r) {
                             // The initialiser order is numerator, denominator, whole part, so "12
                             // 3/8" is {3, 8, 12.0}. Comparing the fields and not the sum makes
                             // sure the fraction itself survives, not merely 12.375.
                             EXPECT_TRUE(same_fields(r.length, t_mixed_number{3, 8, 12.0}));
                             EXPECT_TRUE(same_fields(r.width, d(300.25)));
                         }},
        t_part_read_case{"height_with_width_as_length", "<height>300</height><width>500</width><length>9</length>",
                         [](const t_part_row& r) {
                             // A height changes what width means: height 300 becomes the row's
                             // width and width 500 becomes its length. The length key, 9, is then
                             // ignored.
                             EXPECT_TRUE(same_fields(r.length, d(500)));
                             EXPECT_TRUE(same_fields(r.width, d(300)));
                         }},
        t_part_read_case{"height_alone", "<height>300</height>",
                         [](const t_part_row& r) {
                             // Height still goes to the width, and as there is no width key to
                             // supply the length, the length is 0.
                             EXPECT_TRUE(same_fields(r.length, d(0)));
                             EXPECT_TRUE(same_fields(r.width, d(300)));
                         }},
        t_part_read_case{"keys_are_case_sensitive", "<Length>5</Length><WIDTH>6</WIDTH>",
                         [](const t_part_row& r) {
                             // Element names are compared exactly, so Length and WIDTH are unknown
                             // keys and both sizes stay at 0.
                             EXPECT_TRUE(same_fields(r.length, d(0)));
                             EXPECT_TRUE(same_fields(r.width, d(0)));
                         }},
        t_part_read_case{"first_of_two_keys_counts_in_any_order",
                         "<quantity>4</quantity><length>5</length><length>6</length><width>2</width>",
                         [](const t_part_row& r) {
                             // Of two length elements the first counts, 5 and not 6. The quantity
                             // standing before them shows that keys need not come in the order the
                             // writer uses.
                             EXPECT_TRUE(same_fields(r.length, d(5)));
                             EXPECT_EQ(r.quantity, 4);
                         }},
        t_part_read_case{"integer_prefix_of_quantity", "<quantity>12.5</quantity><color>255x</color><id> 42</id>",
                         [](const t_part_row& r) {
                             // A quantity with decimals gives its whole part, 12 for 12.5. The
                             // color 255x, by contrast, is no number at all and falls to the
                             // default, while the blank before 42 in the id does no harm.
                             EXPECT_EQ(r.quantity, 12);
                             EXPECT_EQ(r.color, 0xFFFFFFu) << "no whole number: the default, said so";
                             EXPECT_EQ(r.id, 42);
                         }},
        t_part_read_case{"empty_quantity_is_zero", "<quantity/>", [](const t_part_row& r) { EXPECT_EQ(r.quantity, 0); }},
        t_part_read_case{"texts_and_character_data",
                         "<label><![CDATA[a<b]]></label><material>MDF</material><customer>Ünal</customer>",
                         [](const t_part_row& r) {
                             // Character data has to arrive as the text it stands for, with its
                             // "<" intact and without the CDATA markers.
                             EXPECT_EQ(r.label, w("a<b"));
                             EXPECT_EQ(r.material, w("MDF"));
                             // The letter outside ASCII checks the conversion from the document's
                             // UTF-8 bytes to the row's text type.
                             EXPECT_EQ(r.customer, w("Ünal"));
                         }},
        t_part_read_case{"rotation_table_as_written", "<rotation_table>0 90 180 270 </rotation_table>",
                         [](const t_part_row& r) {
                             // The blank after 270 must not add a fifth entry, which would change
                             // the count that rotation_count gives.
                             EXPECT_EQ(r.rotation_table, (std::vector<double>{0, 90, 180, 270}));
                             EXPECT_EQ(r.rotation_count(), 4);
                         }},
        t_part_read_case{"rotation_table_fractions", "<rotation_table>22.5  45</rotation_table>",
                         [](const t_part_row& r) { EXPECT_EQ(r.rotation_table, (std::vector<double>{22.5, 45})); }},
        t_part_read_case{"empty_rotation_table_is_none", "<rotation_table> </rotation_table>",
                         [](const t_part_row& r) { EXPECT_EQ(r.rotation_count(), 0); }},
        t_part_read_case{"rotation_table_without_numbers", "<rotation_table>abc</rotation_table>",
                         [](const t_part_row& r) { EXPECT_EQ(r.rotation_count(), 0); }},
        t_part_read_case{"rotation_step_decimal", "<rotation_step>22.5</rotation_step>",
                         [](const t_part_row& r) {
                             // A step of 22.5 is stored as it is, yet it is no quarter turn, so
                             // with neither rotation key present the row is not turned.
                             EXPECT_DOUBLE_EQ(r.rotation_step, 22.5);
                             EXPECT_EQ(r.allow_rotation, 0);
                         }},
        // Rows stored without "grain" and "allow_rotation" turn exactly when the grid would.
        t_part_read_case{"no_rotation_keys_step_90", "<rotation_step>90.000000</rotation_step>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 1); }},
        t_part_read_case{"no_rotation_keys_step_near_90", "<rotation_step>90.0000001</rotation_step>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 1); }},
        t_part_read_case{"no_rotation_keys_step_45", "<rotation_step>45</rotation_step>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 0); }},
        t_part_read_case{"stated_rotation", "<allow_rotation>0</allow_rotation><rotation_step>45</rotation_step>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 0); }},
        t_part_read_case{"stated_rotation_one", "<allow_rotation>1</allow_rotation>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 1); }},
        t_part_read_case{"empty_rotation_means_turnable", "<allow_rotation/>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 1); }},
        t_part_read_case{"rotation_minus_one_is_not_stated", "<allow_rotation>-1</allow_rotation>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 255); }},
        t_part_read_case{"step_90_overrides_a_stated_rotation",
                         "<allow_rotation>0</allow_rotation><rotation_step>90</rotation_step>",
                         [](const t_part_row& r) { EXPECT_EQ(r.allow_rotation, 1); }},
        t_part_read_case{"grain_makes_rotation_unstated",
                         "<grain>0</grain><allow_rotation>0</allow_rotation><rotation_step>45</rotation_step>",
                         [](const t_part_row& r) {
                             // Once a grain key is present, the allow_rotation key is not used:
                             // its 0 is dropped and the rotation becomes 255, not stated. The step
                             // of 45 does not change that.
                             EXPECT_EQ(r.grain, 0);
                             EXPECT_EQ(r.allow_rotation, 255);
                         }},
        t_part_read_case{"grain_with_step_90", "<grain>1</grain><rotation_step>90</rotation_step>",
                         [](const t_part_row& r) {
                             // A step of 90 is stronger than the grain key's effect on the
                             // rotation: the grain stays 1 and the rotation is 1, not 255.
                             EXPECT_EQ(r.grain, 1);
                             EXPECT_EQ(r.allow_rotation, 1);
                         }},
        t_part_read_case{"empty_grain_is_none", "<grain></grain>", [](const t_part_row& r) { EXPECT_EQ(r.grain, 255); }},
        t_part_read_case{"grain_minus_one_is_none", "<grain>-1</grain>",
                         [](const t_part_row& r) { EXPECT_EQ(r.grain, 255); }},
        // A flag is 0 or 1; "12" was read by its first digit, 1 (row_value_taken below).
        t_part_read_case{"flags_are_0_or_1",
                         "<allow_mirror>12</allow_mirror><utilized_in_optimization>1</utilized_in_optimization>",
                         [](const t_part_row& r) {
                             // Since 12 is neither 0 nor 1 the flag takes its default, 0, and not
                             // a digit of the text.
                             EXPECT_EQ(r.allow_mirror, 0);
                             EXPECT_EQ(r.utilized_in_optimization, 1);
                         }},
        t_part_read_case{"empty_flags", "<allow_mirror/><use_it/><utilized_in_optimization/>",
                         [](const t_part_row& r) {
                             // For these flags of a part row an empty element acts like a missing
                             // one: mirror 0, use_it 1, utilized 0. A sheet differs, its empty
                             // use_it being 0 (empty_use_it_is_unused).
                             EXPECT_EQ(r.allow_mirror, 0);
                             EXPECT_EQ(r.use_it, 1);
                             EXPECT_EQ(r.utilized_in_optimization, 0);
                         }},
        t_part_read_case{"use_it_zero", "<use_it>0</use_it>", [](const t_part_row& r) { EXPECT_EQ(r.use_it, 0); }},
        t_part_read_case{"useit_of_related_products", "<useit>0</useit>",
                         [](const t_part_row& r) { EXPECT_EQ(r.use_it, 0); }},
        t_part_read_case{"use_it_before_useit", "<useit>0</useit><use_it>1</use_it>",
                         [](const t_part_row& r) { EXPECT_EQ(r.use_it, 1); }},
        t_part_read_case{"end_angles", "<angle_1>45</angle_1><angle_2>67.5</angle_2>",
                         [](const t_part_row& r) {
                             // Both angles differ from the default of 90, so a key that is skipped
                             // or swapped with its neighbour shows up.
                             EXPECT_DOUBLE_EQ(r.angle_1, 45);
                             EXPECT_DOUBLE_EQ(r.angle_2, 67.5);
                         }},
        t_part_read_case{"edge_band_and_grinding",
                         "<edge_band><top_name>oak</top_name><right_name>pine</right_name><top_thick>2</top_thick>"
                         "<bottom_thick>0 1/2</bottom_thick><rotated>1</rotated></edge_band>"
                         "<grinding><left_thick>1.5</left_thick><right_thick>3</right_thick></grinding>",
                         [](const t_part_row& r) {
                             // Sides that have no element stay empty or 0 while their neighbours
                             // are filled, which shows that a value does not slip to another side.
                             EXPECT_EQ(r.edge_band.top_name, w("oak"));
                             EXPECT_TRUE(r.edge_band.left_name.is_empty());
                             EXPECT_EQ(r.edge_band.right_name, w("pine"));
                             EXPECT_TRUE(same_fields(r.edge_band.top_thick, d(2)));
                             // "0 1/2" keeps its fraction: numerator 1, denominator 2, whole part
                             // 0.
                             EXPECT_TRUE(same_fields(r.edge_band.bottom_thick, t_mixed_number{1, 2, 0.0}));
                             EXPECT_TRUE(same_fields(r.edge_band.right_thick, d(0)));
                             EXPECT_EQ(r.edge_band.rotated, 0) << "not read";
                             // Grinding is read from its own element with side names shared by the
                             // edge band; top is absent here and must be 0, not the band's 2.
                             EXPECT_TRUE(same_fields(r.grinding.left_thick, d(1.5)));
                             EXPECT_TRUE(same_fields(r.grinding.top_thick, d(0)));
                             EXPECT_TRUE(same_fields(r.grinding.right_thick, d(3)));
                         }},
        t_part_read_case{"circle_shape_gives_the_sizes",
                         "<shape><main_shape><circle><center_x>10</center_x><center_y>10</center_y>"
                         "<radius>5</radius></circle></main_shape></shape><length>99</length><height>98</height>",
                         [](const t_part_row& r) {
                             // A circle of radius 5 spans 2 x 5 = 10 both ways, so the row becomes
                             // 10 by 10. The written length 99 and height 98 lose to the outline.
                             ASSERT_TRUE(r.has_main_shape());
                             EXPECT_TRUE(same_fields(r.length, d(10)));
                             EXPECT_TRUE(same_fields(r.width, d(10)));
                         }},
        t_part_read_case{"shape_without_main_shape_is_dropped",
                         "<shape><holes/></shape><length>5</length><width>4</width>",
                         [](const t_part_row& r) {
                             // Without an outline or a hole that draws something, the shape is
                             // dropped and the written 5 by 4 stands. If the shape stayed, its
                             // missing extent would replace the sizes.
                             EXPECT_FALSE(r.shape.has_value());
                             EXPECT_TRUE(same_fields(r.length, d(5)));
                             EXPECT_TRUE(same_fields(r.width, d(4)));
                         }},
        // An outline with neither polygon nor circle has no extent: the row keeps its sizes.
        t_part_read_case{"empty_main_shape_is_dropped",
                         "<shape><main_shape/></shape><length>7</length><width>3</width>",
                         [](const t_part_row& r) {
                             EXPECT_FALSE(r.shape.has_value());
                             EXPECT_TRUE(same_fields(r.length, d(7)));
                         }},
        t_part_read_case{"hostile_numbers_give_clean_values",
                         "<length>1e999</length><width>abc</width><quantity>99999999999999999999</quantity>"
                         "<color>-99999999999999</color><rotation_step>nan</rotation_step><id>--5</id>",
                         [](const t_part_row& r) {
                             // A whole number too large even for 64 bits is held at the largest
                             // 32-bit value instead of wrapping or falling to the default.
                             EXPECT_EQ(r.quantity, 2147483647);
                             // The color is held at the lowest signed 32-bit value, -2147483648,
                             // whose bits read as unsigned are 0x80000000.
                             EXPECT_EQ(r.color, 0x80000000u);
                             EXPECT_EQ(r.id, -1) << "no whole number: the default, said so";
                             // Text that is no number gives a size of 0.
                             EXPECT_TRUE(same_fields(r.width, d(0)));
                         }}),
    [](const ::testing::TestParamInfo<t_part_read_case>& info) { return std::string(info.param.name); });

// ---- stock rows: key by key ----

struct t_stock_read_case {
    // Same three-part layout as t_part_read_case, with the check taking a stock row: test name,
    // children of the row, assertions.
    const char* name;
    const char* body;
    std::function<void(const t_stock_row&)> check;
};

// Stateless fixture binding the stock case type; kept apart from part_row_reading since a fixture
// has one parameter type.
class stock_row_reading : public ::testing::TestWithParam<t_stock_read_case> {};

TEST_P(stock_row_reading, gives_every_key_its_value_or_its_fixed_default)
{
    const t_stock_read_case& c = GetParam();
    c.check(read_stock(c.body));
}

// Cases for the stock row's keys. Several rules match the part reader's (quantity, grain, height
// and width), but an empty use_it and the trims are particular to sheets, so a change in one table
// does not carry over to the other.
INSTANTIATE_TEST_SUITE_P(
    cases, stock_row_reading,
    ::testing::Values(
        t_stock_read_case{"empty_row_takes_the_defaults", "",
                          [](const t_stock_row& r) {
                              EXPECT_EQ(r.quantity, 1);
                              EXPECT_EQ(r.grain, 255);
                              // Also proves that the -77 from read_stock was cleared.
                              EXPECT_DOUBLE_EQ(r.price, 0);
                              EXPECT_EQ(r.priority, 0);
                              EXPECT_EQ(r.id, -1);
                              EXPECT_EQ(r.use_it, 1);
                              EXPECT_EQ(r.kind, 2);
                          }},
        t_stock_read_case{"values", "<length>2800</length><width>2070 1/2</width><quantity>5</quantity>"
                                    "<price>12.5</price><priority>3</priority><id>9</id><label>B</label>",
                          [](const t_stock_row& r) {
                              EXPECT_TRUE(same_fields(r.length, d(2800)));
                              // 2070 1/2 is held as numerator 1, denominator 2 and whole part
                              // 2070, so a later save can write the fraction again.
                              EXPECT_TRUE(same_fields(r.width, t_mixed_number{1, 2, 2070.0}));
                              EXPECT_EQ(r.quantity, 5);
                              EXPECT_DOUBLE_EQ(r.price, 12.5);
                              EXPECT_EQ(r.priority, 3);
                              EXPECT_EQ(r.id, 9);
                              EXPECT_EQ(r.label, w("B"));
                          }},
        t_stock_read_case{"trim_element_wins_over_trim_keys",
                          "<trim><top_thick>5</top_thick></trim><trim_left>7</trim_left>",
                          [](const t_stock_row& r) {
                              // When a trim element exists, the separate trim keys are ignored as
                              // a group and are not used to fill gaps: trim_left 7 is dropped and
                              // the left trim is 0, since the element names just the top.
                              EXPECT_TRUE(same_fields(r.trim_top, d(5)));
                              EXPECT_TRUE(same_fields(r.trim_left, d(0)));
                              EXPECT_TRUE(same_fields(r.trim_bottom, d(0)));
                              EXPECT_TRUE(same_fields(r.trim_right, d(0)));
                          }},
        t_stock_read_case{"trim_keys", "<trim_top>1</trim_top><trim_left>2</trim_left>"
                                       "<trim_bottom>3</trim_bottom><trim_right>4 1/4</trim_right>",
                          [](const t_stock_row& r) {
                              // Without a trim element each side comes from its own key. The four
                              // values differ, so two swapped sides would be noticed.
                              EXPECT_TRUE(same_fields(r.trim_top, d(1)));
                              EXPECT_TRUE(same_fields(r.trim_left, d(2)));
                              EXPECT_TRUE(same_fields(r.trim_bottom, d(3)));
                              EXPECT_TRUE(same_fields(r.trim_right, t_mixed_number{1, 4, 4.0}));
                          }},
        t_stock_read_case{"grain_values", "<grain>2</grain>", [](const t_stock_row& r) { EXPECT_EQ(r.grain, 2); }},
        t_stock_read_case{"empty_grain", "<grain/>", [](const t_stock_row& r) { EXPECT_EQ(r.grain, 255); }},
        t_stock_read_case{"grain_minus_one_is_none", "<grain>-1</grain>",
                          [](const t_stock_row& r) { EXPECT_EQ(r.grain, 255); }},
        t_stock_read_case{"empty_use_it_is_unused", "<use_it/>", [](const t_stock_row& r) { EXPECT_EQ(r.use_it, 0); }},
        t_stock_read_case{"use_it_zero", "<use_it>0</use_it>", [](const t_stock_row& r) { EXPECT_EQ(r.use_it, 0); }},
        t_stock_read_case{"use_it_above_zero", "<use_it>7</use_it>",
                          [](const t_stock_row& r) { EXPECT_EQ(r.use_it, 1); }},
        // Neither 0 nor 1: the default, as for a part row (row_value_taken below).
        t_stock_read_case{"use_it_negative", "<use_it>-3</use_it>",
                          [](const t_stock_row& r) { EXPECT_EQ(r.use_it, 1); }},
        t_stock_read_case{"useit_fallback", "<useit>0</useit>", [](const t_stock_row& r) { EXPECT_EQ(r.use_it, 0); }},
        t_stock_read_case{"height_rule", "<height>300</height><width>500</width>",
                          [](const t_stock_row& r) {
                              // The height rule of the part rows holds for sheets too: width 500
                              // becomes the length and height 300 the width.
                              EXPECT_TRUE(same_fields(r.length, d(500)));
                              EXPECT_TRUE(same_fields(r.width, d(300)));
                          }}),
    [](const ::testing::TestParamInfo<t_stock_read_case>& info) { return std::string(info.param.name); });

// ---- values taken otherwise than written ----

// A flag is the whole number 0 or 1 (blanks around it are a hand edit's or another program's
// layout); a grain a whole number from -128 to 255; a quantity a whole number within its
// bounds. Any other flag or grain takes the key's default, a quantity beyond its bounds the
// bound, and the list reader names each, with its row, for the caller to tell. What was taken
// is what the writer writes, and it reads back as itself without a word.
struct t_taken_case {
    // Serves as the test name and as the text that PrintTo shows on a failure.
    const char* name;
    // Also the name of the section element and the group the reader reports, so a wrong spelling
    // would fail those comparisons.
    const char* section;  // "parts" or "stock"
    const char* element;  // the second row's element
    // Picks the field under test from whichever row the section uses. Both rows are passed so that
    // parts and stock share one signature, and the wide result holds bytes, flags and 32-bit
    // quantities alike.
    int64_t (*field)(const t_part_row&, const t_stock_row&);
    // What the row holds after reading. It can differ from what is reported: a refused grain
    // leaves 255 in the row while the report says -1.
    int64_t value;
    const char* key;      // of the value taken otherwise; null when it is taken as written
    // The reported value, compared only when key is set; cases taken as written fill it with 0.
    int32_t taken;
    // True when the text was replaced by the key's default, false when a number was held at a
    // bound. Quantity -3 of a part gives 0 with false; use_it 2 gives 1 with true.
    bool default_taken;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of t_taken_case.
// Without it a failure would print the raw bytes of the struct, pointers included.
void PrintTo(const t_taken_case& c, std::ostream* out) { *out << c.name; }

// These accessors read one field and leave the other row's parameter unnamed. Returning int64_t
// keeps a stored byte as 0 to 255, so a grain written as -128 is seen as 128.
int64_t part_use_it(const t_part_row& r, const t_stock_row&) { return r.use_it; }
int64_t part_mirror(const t_part_row& r, const t_stock_row&) { return r.allow_mirror; }
int64_t part_utilized(const t_part_row& r, const t_stock_row&) { return r.utilized_in_optimization; }
int64_t part_quantity(const t_part_row& r, const t_stock_row&) { return r.quantity; }
int64_t part_grain(const t_part_row& r, const t_stock_row&) { return r.grain; }
int64_t part_rotation(const t_part_row& r, const t_stock_row&) { return r.allow_rotation; }
int64_t sheet_use_it(const t_part_row&, const t_stock_row& r) { return r.use_it; }
int64_t sheet_quantity(const t_part_row&, const t_stock_row& r) { return r.quantity; }
int64_t sheet_grain(const t_part_row&, const t_stock_row& r) { return r.grain; }

// Covers both kinds of row with one fixture; the section name in the case decides which reader and
// writer run.
class row_value_taken : public ::testing::TestWithParam<t_taken_case> {};

// Two passes: read the written text and compare the value and the report, then save the list and
// read it again, expecting the same value and no report. The second pass proves that a replaced
// value is stored in a form the reader accepts.
TEST_P(row_value_taken, is_named_with_its_row_and_written_as_taken)
{
    const t_taken_case& c = GetParam();
    const bool stock = std::string(c.section) == "stock";
    pugi::xml_document document;
    // The row under test comes second, after a plain one. A reader that counted from 0, or named
    // the first row for every value, would then report 1 and not 2.
    const std::string text = std::string("<") + c.section + "><row><length>1</length></row><row>" + c.element +
                             "</row></" + c.section + ">";
    ASSERT_TRUE(document.load_string(text.c_str())) << text;
    t_parts_list parts;
    t_stock_list stock_rows;
    // One entry is already in the list, so a reader that cleared it would fail the check on the
    // first key below. Because of this entry the expected sizes are 1 and 2 and not 0 and 1.
    std::vector<t_clamped_value> taken{{"earlier", "kept", "x", 5}};
    if (stock)
        read_stock_xml(stock_rows, document.child(c.section), &taken);
    else
        read_parts_xml(parts, document.child(c.section), &taken);
    // at() throws if the reader gave fewer than two rows, which fails the test instead of reading
    // past the end. The row of the kind not in use is a default one that the accessor ignores.
    const t_part_row part = stock ? t_part_row{} : parts.items.at(1);
    const t_stock_row sheet = stock ? stock_rows.items.at(1) : t_stock_row{};
    EXPECT_EQ(c.field(part, sheet), c.value);
    // Must be fatal: front() and back() below need at least one entry.
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.front().key, "kept") << "the list is appended to";
    // Taken as written means silence, so just the entry put in beforehand remains.
    if (c.key == nullptr) {
        EXPECT_EQ(taken.size(), 1U) << taken.back().key;
    } else {
        // Exactly one report may be added. Stopping here keeps back() from being the earlier entry
        // and giving misleading failures below.
        ASSERT_EQ(taken.size(), 2U);
        const t_clamped_value& named = taken.back();
        EXPECT_EQ(named.group, c.section);
        // Reported rows count from 1, as a user would, whereas row_index in the list counts from
        // 0.
        EXPECT_EQ(named.row, 2);
        EXPECT_EQ(named.key, c.key);
        // The report quotes the source text and not the number made from it, so it is compared
        // with the element of the second row in the original document. For useit the key is the
        // name that was written, not use_it.
        EXPECT_EQ(named.text, xml_text(document.child(c.section).child("row").next_sibling("row").child(c.key)));
        EXPECT_EQ(named.taken, c.taken);
        EXPECT_EQ(named.default_taken, c.default_taken);
    }

    // Saved as taken, it opens again as the same value, without a word.
    pugi::xml_document saved;
    // The list is written into a fresh document tree and read from that tree directly, without
    // being turned into text and parsed again in between.
    if (stock)
        write_stock_xml(stock_rows, saved.append_child(c.section));
    else
        write_parts_xml(parts, saved.append_child(c.section));
    // Starts empty, unlike the first list, so a single report from the second read is enough to
    // fail.
    std::vector<t_clamped_value> again;
    t_parts_list parts_again;
    t_stock_list stock_again;
    if (stock)
        read_stock_xml(stock_again, saved.child(c.section), &again);
    else
        read_parts_xml(parts_again, saved.child(c.section), &again);
    // The message calls front() on a list that should be empty. That is sound because GoogleTest
    // evaluates the streamed part only when the check fails, and then there is an entry.
    EXPECT_TRUE(again.empty()) << again.front().key << " " << again.front().text;
    const t_part_row part_again = stock ? t_part_row{} : parts_again.items.at(1);
    const t_stock_row sheet_again = stock ? stock_again.items.at(1) : t_stock_row{};
    // For quantity 2147483648 the first read takes 2147483647; that number is saved, lies within
    // the bounds and comes back as itself.
    EXPECT_EQ(c.field(part_again, sheet_again), c.value);
}

// After the element come the accessor, the value in the row, the reported key, the reported value
// and whether it was a default. Values such as 256, 258, 300 and 511 need a range check before the
// number is narrowed to a byte: cut to 8 bits they would be 0, 2, 44 and 255, and the first and
// last would pass for a stated 0 and for not stated. A quantity of -3 is held at 0 for parts but
// is kept for sheets, whose lower bound is the lowest 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    cases, row_value_taken,
    ::testing::Values(
        t_taken_case{"use_it_zero_after_a_blank", "parts", "<use_it> 0</use_it>", part_use_it, 0, nullptr, 0, false},
        t_taken_case{"use_it_one_between_line_breaks", "parts", "<use_it>\n\t1 \n</use_it>", part_use_it, 1, nullptr,
                     0, false},
        t_taken_case{"use_it_with_a_leading_zero", "parts", "<use_it>00</use_it>", part_use_it, 0, nullptr, 0, false},
        t_taken_case{"use_it_false", "parts", "<use_it>false</use_it>", part_use_it, 1, "use_it", 1, true},
        t_taken_case{"use_it_no", "parts", "<use_it>no</use_it>", part_use_it, 1, "use_it", 1, true},
        t_taken_case{"use_it_minus_one", "parts", "<use_it>-1</use_it>", part_use_it, 1, "use_it", 1, true},
        t_taken_case{"use_it_two", "parts", "<use_it>2</use_it>", part_use_it, 1, "use_it", 1, true},
        // What an earlier release saved of " 0" (its first character, ' ', less '0').
        t_taken_case{"use_it_as_an_earlier_release_saved_a_blank_zero", "parts", "<use_it>240</use_it>", part_use_it,
                     1, "use_it", 1, true},
        t_taken_case{"use_it_one_and_a_half", "parts", "<use_it>1.5</use_it>", part_use_it, 1, "use_it", 1, true},
        t_taken_case{"useit_nan", "parts", "<useit>nan</useit>", part_use_it, 1, "useit", 1, true},
        t_taken_case{"allow_mirror_no", "parts", "<allow_mirror>no</allow_mirror>", part_mirror, 0, "allow_mirror", 0,
                     true},
        t_taken_case{"allow_mirror_false", "parts", "<allow_mirror>false</allow_mirror>", part_mirror, 0,
                     "allow_mirror", 0, true},
        t_taken_case{"allow_mirror_true", "parts", "<allow_mirror>true</allow_mirror>", part_mirror, 0, "allow_mirror",
                     0, true},
        t_taken_case{"allow_mirror_as_an_earlier_release_saved_false", "parts", "<allow_mirror>54</allow_mirror>",
                     part_mirror, 0, "allow_mirror", 0, true},
        t_taken_case{"allow_mirror_one", "parts", "<allow_mirror> 1 </allow_mirror>", part_mirror, 1, nullptr, 0,
                     false},
        t_taken_case{"utilized_nan", "parts", "<utilized_in_optimization>nan</utilized_in_optimization>",
                     part_utilized, 0, "utilized_in_optimization", 0, true},
        t_taken_case{"quantity_below_zero", "parts", "<quantity>-3</quantity>", part_quantity, 0, "quantity", 0,
                     false},
        t_taken_case{"quantity_beyond_32_bits", "parts", "<quantity>2147483648</quantity>", part_quantity, 2147483647,
                     "quantity", 2147483647, false},
        t_taken_case{"quantity_beyond_64_bits", "parts", "<quantity>99999999999999999999</quantity>", part_quantity,
                     2147483647, "quantity", 2147483647, false},
        t_taken_case{"quantity_with_blanks_and_a_sign", "parts", "<quantity> +12 </quantity>", part_quantity, 12,
                     nullptr, 0, false},
        t_taken_case{"quantity_zero", "parts", "<quantity>0</quantity>", part_quantity, 0, nullptr, 0, false},
        t_taken_case{"grain_beyond_a_byte", "parts", "<grain>256</grain>", part_grain, 255, "grain", -1, true},
        t_taken_case{"grain_two", "parts", "<grain>2</grain>", part_grain, 2, nullptr, 0, false},
        t_taken_case{"sheet_use_it_true", "stock", "<use_it>true</use_it>", sheet_use_it, 1, "use_it", 1, true},
        t_taken_case{"sheet_use_it_minus_three", "stock", "<use_it>-3</use_it>", sheet_use_it, 1, "use_it", 1, true},
        t_taken_case{"sheet_use_it_zero_after_a_blank", "stock", "<use_it> 0</use_it>", sheet_use_it, 0, nullptr, 0,
                     false},
        t_taken_case{"sheet_use_it_empty_as_always", "stock", "<use_it/>", sheet_use_it, 0, nullptr, 0, false},
        t_taken_case{"sheet_useit_seven", "stock", "<useit>7</useit>", sheet_use_it, 1, "useit", 1, true},
        // Accepting a result leaves a sheet's count below 0.
        t_taken_case{"sheet_quantity_below_zero", "stock", "<quantity>-3</quantity>", sheet_quantity, -3, nullptr, 0,
                     false},
        t_taken_case{"sheet_quantity_below_32_bits", "stock", "<quantity>-2147483649</quantity>", sheet_quantity,
                     -2147483647 - 1, "quantity", -2147483647 - 1, false},
        t_taken_case{"sheet_grain_beyond_32_bits", "stock", "<grain>2147483648</grain>", sheet_grain, 255, "grain", -1,
                     true},
        t_taken_case{"sheet_grain_below_a_signed_byte", "stock", "<grain>-129</grain>", sheet_grain, 255, "grain", -1,
                     true},
        t_taken_case{"sheet_grain_no_number", "stock", "<grain>along</grain>", sheet_grain, 255, "grain", -1, true},
        t_taken_case{"sheet_grain_with_decimals", "stock", "<grain>1.5</grain>", sheet_grain, 255, "grain", -1, true},
        t_taken_case{"sheet_grain_lowest_signed_byte", "stock", "<grain>-128</grain>", sheet_grain, 128, nullptr, 0,
                     false},
        t_taken_case{"sheet_grain_none_as_a_byte", "stock", "<grain>255</grain>", sheet_grain, 255, nullptr, 0,
                     false},
        t_taken_case{"sheet_grain_none_as_written", "stock", "<grain>-1</grain>", sheet_grain, 255, nullptr, 0,
                     false},
        // Whole numbers as other programs write them: the number, without a word.
        t_taken_case{"use_it_zero_with_decimals", "parts", "<use_it>0.0</use_it>", part_use_it, 0, nullptr, 0, false},
        t_taken_case{"use_it_one_with_decimals", "parts", "<use_it>1.0</use_it>", part_use_it, 1, nullptr, 0, false},
        t_taken_case{"use_it_negative_zero", "parts", "<use_it>-0.0</use_it>", part_use_it, 0, nullptr, 0, false},
        t_taken_case{"use_it_a_thousand_by_its_exponent", "parts", "<use_it>1e3</use_it>", part_use_it, 1, "use_it", 1,
                     true},
        t_taken_case{"use_it_infinite", "parts", "<use_it>inf</use_it>", part_use_it, 1, "use_it", 1, true},
        t_taken_case{"allow_mirror_one_with_decimals", "parts", "<allow_mirror>1.0</allow_mirror>", part_mirror, 1,
                     nullptr, 0, false},
        t_taken_case{"allow_mirror_one_by_an_exponent", "parts", "<allow_mirror>1e0</allow_mirror>", part_mirror, 1,
                     nullptr, 0, false},
        t_taken_case{"allow_mirror_beyond_a_byte", "parts", "<allow_mirror>258</allow_mirror>", part_mirror, 0,
                     "allow_mirror", 0, true},
        t_taken_case{"utilized_one_with_decimals", "parts", "<utilized_in_optimization> 1.00 </utilized_in_optimization>",
                     part_utilized, 1, nullptr, 0, false},
        t_taken_case{"quantity_with_decimals", "parts", "<quantity>6.0</quantity>", part_quantity, 6, nullptr, 0,
                     false},
        t_taken_case{"quantity_by_an_exponent", "parts", "<quantity>1e3</quantity>", part_quantity, 1000, nullptr, 0,
                     false},
        t_taken_case{"quantity_with_a_sign_and_blanks", "parts", "<quantity> +5 </quantity>", part_quantity, 5, nullptr,
                     0, false},
        t_taken_case{"quantity_zero_with_decimals", "parts", "<quantity>-0.0</quantity>", part_quantity, 0, nullptr, 0,
                     false},
        t_taken_case{"quantity_beyond_32_bits_with_decimals", "parts", "<quantity>2147483648.0</quantity>",
                     part_quantity, 2147483647, "quantity", 2147483647, false},
        t_taken_case{"grain_one_with_decimals", "parts", "<grain>1.0</grain>", part_grain, 1, nullptr, 0, false},
        t_taken_case{"grain_none_with_decimals", "parts", "<grain>-1.0</grain>", part_grain, 255, nullptr, 0, false},
        t_taken_case{"sheet_use_it_zero_with_decimals", "stock", "<use_it>0.0</use_it>", sheet_use_it, 0, nullptr, 0,
                     false},
        t_taken_case{"sheet_quantity_with_decimals", "stock", "<quantity>6.0</quantity>", sheet_quantity, 6, nullptr,
                     0, false},
        t_taken_case{"sheet_grain_with_decimals_of_zero", "stock", "<grain>1.000</grain>", sheet_grain, 1, nullptr, 0,
                     false},
        t_taken_case{"sheet_grain_beyond_a_byte", "stock", "<grain>300</grain>", sheet_grain, 255, "grain", -1, true},
        // A stated rotation is 0, 1 or not stated (-1, 255), in any form of a whole number; any
        // other text is read as if missing, as its step gives it (0 here), and named.
        t_taken_case{"rotation_one_with_decimals", "parts", "<allow_rotation>1.0</allow_rotation>", part_rotation, 1,
                     nullptr, 0, false},
        t_taken_case{"rotation_zero_by_an_exponent", "parts", "<allow_rotation>0e0</allow_rotation>", part_rotation, 0,
                     nullptr, 0, false},
        t_taken_case{"rotation_not_stated_with_decimals", "parts", "<allow_rotation>-1.0</allow_rotation>",
                     part_rotation, 255, nullptr, 0, false},
        t_taken_case{"rotation_not_stated_as_a_byte", "parts", "<allow_rotation>255</allow_rotation>", part_rotation,
                     255, nullptr, 0, false},
        t_taken_case{"rotation_a_byte_past_none", "parts", "<allow_rotation>256</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true},
        t_taken_case{"rotation_two_past_a_byte", "parts", "<allow_rotation>258</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true},
        t_taken_case{"rotation_beyond_a_byte", "parts", "<allow_rotation>300</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true},
        t_taken_case{"rotation_a_byte_of_ones", "parts", "<allow_rotation>511</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true},
        t_taken_case{"rotation_two", "parts", "<allow_rotation>2</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true},
        t_taken_case{"rotation_true", "parts", "<allow_rotation>true</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true},
        t_taken_case{"rotation_a_word", "parts", "<allow_rotation>abc</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true},
        t_taken_case{"rotation_a_thousand_by_its_exponent", "parts", "<allow_rotation>1e3</allow_rotation>",
                     part_rotation, 0, "allow_rotation", 0, true},
        t_taken_case{"rotation_a_fraction", "parts", "<allow_rotation>0.5</allow_rotation>", part_rotation, 0,
                     "allow_rotation", 0, true}),
    [](const ::testing::TestParamInfo<t_taken_case>& info) { return std::string(info.param.name); });

// A rotation that states none takes what the row's step gives, which a quarter turn makes 1.
TEST(part_row_rotation_text, that_states_none_takes_the_turn_of_its_step_and_is_named)
{
    // Both texts state no rotation, so the step alone decides. Using two steps shows that the
    // replacement is worked out per row and is not a fixed 0.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<parts><row><allow_rotation>258</allow_rotation><rotation_step>90</rotation_step></row>"
        "<row><allow_rotation>abc</allow_rotation><rotation_step>45</rotation_step></row></parts>"));
    t_parts_list parts;
    std::vector<t_clamped_value> taken;
    read_parts_xml(parts, document.child("parts"), &taken);
    // The rows are indexed without a bounds check below, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(parts.count(), 2);
    // 258 is neither 0, 1 nor a form of not stated. It is treated as missing, and the step of 90
    // then gives 1.
    EXPECT_EQ(parts.items[0].allow_rotation, 1);
    EXPECT_EQ(parts.items[1].allow_rotation, 0);
    ASSERT_EQ(taken.size(), 2U);
    // The readable place is built from group, row number, key and source text, in that order; the
    // row counts from 1.
    EXPECT_EQ(clamped_value_place(taken[0]), "parts row 1: allow_rotation 258");
    // The report carries the value the step gave, 1, not a constant default, and still counts as a
    // default taken.
    EXPECT_EQ(taken[0].taken, 1);
    EXPECT_TRUE(taken[0].default_taken);
    EXPECT_EQ(clamped_value_place(taken[1]), "parts row 2: allow_rotation abc");
    EXPECT_EQ(taken[1].taken, 0);
}

// ---- holes beside no outline ----

// A row whose shape holds a hole but no outline element, or one of nothing, is the outline of
// nothing that holds its holes, 0 x 0, as a polygon of no vertex is: read as the rectangle of
// its sizes it would be cut without them. A save writes it so and it reads back the same. ('%'
// in a shape stands for a round hole.)
struct t_holes_case {
    // Test name, and the text PrintTo shows for a failed case.
    const char* name;
    const char* section;
    // Inner content of the shape element; the percent signs are expanded before parsing, so this
    // text need not be complete XML content as it stands.
    const char* shape;
    // Number of holes expected after reading and again after a save. A non-zero value also means
    // that the row's sizes become 0 by 0.
    size_t holes;  // 0: the row is the rectangle of its sizes
};

// Gives failures the case name in place of a byte dump, as for t_taken_case.
void PrintTo(const t_holes_case& c, std::ostream* out) { *out << c.name; }

class holes_beside_no_outline : public ::testing::TestWithParam<t_holes_case> {};

// Must not contain a percent sign itself: the expansion loop searches from the start after each
// replacement and would then go on without end.
const char* const k_round_hole =
    "<hole><circle><center_x>5</center_x><center_y>5</center_y><radius>2</radius></circle></hole>";

// The list readers and writers and the value checks of either kind of row, by its list.
void read_list(t_parts_list& list, const pugi::xml_node& section, std::vector<t_clamped_value>* taken = nullptr)
{
    // The overloads of read_list, write_list and refused_value let one generic check run on either
    // list: the static type of the list picks the reader, writer or value check.
    read_parts_xml(list, section, taken);
}
void read_list(t_stock_list& list, const pugi::xml_node& section, std::vector<t_clamped_value>* taken = nullptr)
{
    read_stock_xml(list, section, taken);
}
// The section is a pugixml node handle; copying it still refers to the same element, so the rows
// land in the caller's document.
void write_list(const t_parts_list& list, pugi::xml_node section) { write_parts_xml(list, section); }
void write_list(const t_stock_list& list, pugi::xml_node section) { write_stock_xml(list, section); }
// The list argument is there for overload choice alone and is not looked at; the section is what
// gets checked. The result converts to false when no value was refused.
t_refused_value refused_value(const t_parts_list&, const pugi::xml_node& section)
{
    return refused_parts_value(section);
}
t_refused_value refused_value(const t_stock_list&, const pugi::xml_node& section)
{
    return refused_stock_value(section);
}

// Shared by the read from the given text and the read after a save, so both must give the same
// row. A fatal assertion in here ends this helper but not the test that called it.
template <class t_list>
void expect_holes_kept(const t_list& list, size_t holes)
{
    ASSERT_EQ(list.count(), 1);
    const auto& row = list.items[0];
    // No hole that draws something: the shape must be gone and the row be the 70 by 30 rectangle
    // written beside it.
    if (holes == 0) {
        EXPECT_FALSE(row.shape.has_value());
        EXPECT_EQ(row.length.to_double(), 70.0);
        EXPECT_EQ(row.width.to_double(), 30.0);
        return;
    }
    // With holes kept, the row has an outline that encloses nothing, so its sizes come out as 0 by
    // 0 and the written 70 by 30 is not used.
    EXPECT_TRUE(is_outline_of_nothing(row.shape));
    // Fatal, because the next line dereferences the optional shape.
    ASSERT_TRUE(row.shape.has_value());
    EXPECT_EQ(row.shape->hole_count(), holes);
    EXPECT_EQ(row.length.to_double(), 0.0);
    EXPECT_EQ(row.width.to_double(), 0.0);
}

// Sends the case through value check, read, save, value check and read again. The checks matter in
// both places: a saved outline of nothing must be accepted by a later load, or the file could not
// be opened again.
TEST_P(holes_beside_no_outline, are_kept_with_the_outline_of_nothing)
{
    const t_holes_case& c = GetParam();
    const bool stock = std::string(c.section) == "stock";
    std::string shape = c.shape;
    // Replaces the markers one at a time until none is left, so "<holes>%%</holes>" ends up with
    // two hole elements.
    for (size_t at = shape.find('%'); at != std::string::npos; at = shape.find('%'))
        shape.replace(at, 1, k_round_hole);
    // The sizes 70 and 30 are there in each case, so a result of 0 by 0 can only come from the
    // outline and 70 by 30 only from the written keys.
    const std::string text = std::string("<") + c.section + "><row><shape>" + shape +
                             "</shape><length>70</length><width>30</width></row></" + c.section + ">";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str()));
    // A generic lambda, instantiated once for each list type. It takes its list by value and
    // reuses it for both reads.
    const auto check = [&](auto list) {
        const pugi::xml_node section = document.child(c.section);
        EXPECT_FALSE(refused_value(list, section));
        read_list(list, section);
        expect_holes_kept(list, c.holes);
        pugi::xml_document saved;
        write_list(list, saved.append_child(c.section));
        EXPECT_FALSE(refused_value(list, saved.child(c.section)));
        // Reads into the list that still holds the first result; the count of 1 checked next shows
        // that a read replaces the rows and does not add to them.
        read_list(list, saved.child(c.section));
        expect_holes_kept(list, c.holes);
    };
    // The empty list passed in serves to select the overloads; its contents come from the reads.
    if (stock)
        check(t_stock_list{});
    else
        check(t_parts_list{});
}

// Whether main_shape is present but empty or missing altogether makes no difference to the holes,
// and parts and stock follow the same rule. Holes without a circle or a vertex count as none.
INSTANTIATE_TEST_SUITE_P(
    cases, holes_beside_no_outline,
    ::testing::Values(
        t_holes_case{"main_shape_of_nothing", "parts", "<main_shape/><holes>%</holes>", 1},
        t_holes_case{"no_main_shape", "parts", "<holes>%%</holes>", 2},
        t_holes_case{"sheet_main_shape_of_nothing", "stock", "<main_shape/><holes>%</holes>", 1},
        t_holes_case{"sheet_without_main_shape", "stock", "<holes>%</holes>", 1},
        // Holes that draw nothing lose nothing: the row is its rectangle, as it always was.
        t_holes_case{"hole_of_nothing", "parts", "<main_shape/><holes><hole/></holes>", 0},
        t_holes_case{"hole_of_no_vertex", "stock",
                     "<holes><hole><polygon><num_vertices>0</num_vertices></polygon></hole></holes>", 0},
        t_holes_case{"no_hole", "parts", "<main_shape/><holes/>", 0}),
    [](const ::testing::TestParamInfo<t_holes_case>& info) { return std::string(info.param.name); });

// ---- round trips ----

t_part_row full_part_row()
{
    // Sample row whose stored fields differ from what the reader would give for a missing key, for
    // instance quantity 3 against 1 and use_it 0 against 1. A field the writer or reader forgets
    // therefore shows up as a wrong value. Give a new stored field a non-default value here too.
    t_part_row r;
    r.length = t_mixed_number{1, 2, 500.0};
    r.width = d(300.25);
    r.quantity = 3;
    r.label = w("Door");
    r.material = w("MDF 18");
    r.customer = w("Smith & Co <x>");
    r.allow_mirror = 1;
    r.rotation_step = 22.5;
    r.rotation_table = {0, 22.5, 180, 337.5};
    r.color = 0x123456;
    r.id = 7;
    r.use_it = 0;
    r.utilized_in_optimization = 1;
    r.grain = 2;
    // Goes with the grain set above: a row read with a grain and a step other than 90 has a
    // rotation of 255, so this is a pair that a file can hold.
    r.allow_rotation = 255;
    r.edge_band.top_name = w("oak");
    r.edge_band.left_name = w("beech <2>");
    // The four names and the thicknesses differ from side to side, so a mix-up between sides
    // cannot go unnoticed.
    r.edge_band.bottom_name = w("ash");
    r.edge_band.right_name = w("elm");
    r.edge_band.top_thick = d(0.5);
    r.edge_band.left_thick = t_mixed_number{1, 16, 0.0};
    r.edge_band.bottom_thick = d(2);
    r.edge_band.right_thick = d(1.25);
    r.grinding.top_thick = d(0.25);
    r.grinding.left_thick = d(1);
    r.grinding.bottom_thick = t_mixed_number{3, 8, 1.0};
    r.grinding.right_thick = d(4);
    r.angle_1 = 45;
    r.angle_2 = 67.5;
    // Not stored: these come back as defaults.
    r.kind = 1;
    // The reader leaves this at -1 for a row read by itself; the list reader is what numbers rows.
    r.row_index = 12;
    return r;
}

// Writes the row into a new document and reads it into a fresh struct. The tree is handed over in
// memory, so this tests the agreement between row writer and row reader and not the parsing of
// text.
t_part_row round_trip(const t_part_row& row)
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("row");
    write_part_row_xml(row, element);
    t_part_row back;
    read_part_row_xml(back, document.child("row"));
    return back;
}

// Compares the thicknesses field by field in addition to equals, so that a fraction replaced by an
// equal decimal is caught. The loops run over pointers to members; a new side has to be added to
// both lists.
void expect_same_bands_and_grinding(const t_part_row& back, const t_part_row& row)
{
    EXPECT_TRUE(back.edge_band.equals(row.edge_band));
    for (const auto side : {&t_edge_band::top_thick, &t_edge_band::left_thick, &t_edge_band::bottom_thick,
                            &t_edge_band::right_thick})
        EXPECT_TRUE(same_fields(back.edge_band.*side, row.edge_band.*side));
    for (const auto side : {&t_grinding::top_thick, &t_grinding::left_thick, &t_grinding::bottom_thick,
                            &t_grinding::right_thick})
        EXPECT_TRUE(same_fields(back.grinding.*side, row.grinding.*side));
}

// Every field the reader reads comes back as it was written.
TEST(part_row_round_trip, keeps_every_field_its_reader_reads)
{
    // Expected values are partly literals and partly taken from the source row. The literals also
    // guard the sample row: changing full_part_row without changing them fails here.
    const t_part_row row = full_part_row();
    const t_part_row back = round_trip(row);
    EXPECT_TRUE(same_fields(back.length, row.length));
    EXPECT_TRUE(same_fields(back.width, row.width));
    EXPECT_EQ(back.quantity, 3);
    EXPECT_EQ(back.label, row.label);
    EXPECT_EQ(back.material, row.material);
    EXPECT_EQ(back.customer, row.customer);
    EXPECT_EQ(back.allow_mirror, 1);
    EXPECT_DOUBLE_EQ(back.rotation_step, 22.5);
    EXPECT_EQ(back.rotation_table, row.rotation_table);
    EXPECT_EQ(back.color, 0x123456u);
    EXPECT_EQ(back.id, 7);
    EXPECT_EQ(back.use_it, 0);
    EXPECT_EQ(back.utilized_in_optimization, 1);
    EXPECT_EQ(back.grain, 2);
    // Comes back as 255 through the grain key: its presence, with a step that is not 90, is what
    // tells the reader that the rotation is not stated.
    EXPECT_EQ(back.allow_rotation, 255);
    expect_same_bands_and_grinding(back, row);
    EXPECT_DOUBLE_EQ(back.angle_1, 45);
    EXPECT_DOUBLE_EQ(back.angle_2, 67.5);
    EXPECT_TRUE(back.equals(row));

    // The sample row had kind 1 and row_index 12. Neither is written, so the reader's 2 and -1
    // appear, although equals above accepted the two rows as equal.
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.row_index, -1);
}

// Grain and rotation share the reader's one rule; each pair it can give is written so that it
// comes back.
struct t_rotation_case {
    // Names the grain, rotation and step combination for the test report.
    const char* name;
    uint8_t grain;
    uint8_t allow_rotation;
    double rotation_step;
    // At most one of grain and allow_rotation is written. An empty string stands for neither, the
    // case in which the step alone gives the rotation back.
    const char* key;  // the key written, "" for none
};

// Stateless fixture for the combinations of grain, rotation and step.
class part_row_rotation : public testing::TestWithParam<t_rotation_case> {};

TEST_P(part_row_rotation, comes_back_as_written)
{
    const t_rotation_case& c = GetParam();
    // Starts from the full row so that the three fields are tested beside the other keys and not
    // in an otherwise empty element.
    t_part_row row = full_part_row();
    row.grain = c.grain;
    row.allow_rotation = c.allow_rotation;
    row.rotation_step = c.rotation_step;
    pugi::xml_document document;
    write_part_row_xml(row, document.append_child("row"));
    const pugi::xml_node element = document.child("row");
    // Comparing two truth values checks presence and absence at once: the expected key must be
    // there and the other must not. Writing both would make the reader drop the rotation.
    EXPECT_EQ(static_cast<bool>(element.child("grain")), std::string(c.key) == "grain");
    EXPECT_EQ(static_cast<bool>(element.child("allow_rotation")), std::string(c.key) == "allow_rotation");
    t_part_row back;
    read_part_row_xml(back, element);
    EXPECT_EQ(back.grain, c.grain);
    EXPECT_EQ(back.allow_rotation, c.allow_rotation);
    EXPECT_DOUBLE_EQ(back.rotation_step, c.rotation_step);
}

// How the key follows from the fields: a rotation of 255 needs the grain key, even when the grain
// is none. With no grain, a rotation equal to what the step gives (1 at 90, 0 at 45) needs no key.
// A rotation the step does not give, such as 1 with step 0 or 45, needs allow_rotation.
INSTANTIATE_TEST_SUITE_P(
    cases, part_row_rotation,
    testing::Values(t_rotation_case{"grain_not_stated_rotation", 3, 255, 22.5, "grain"},
                    t_rotation_case{"no_grain_not_stated_rotation", 255, 255, 0, "grain"},
                    t_rotation_case{"grain_with_a_quarter_turn_step", 1, 1, 90, "grain"},
                    t_rotation_case{"no_grain_and_a_quarter_turn_step", 255, 1, 90, ""},
                    t_rotation_case{"rotation_without_a_step", 255, 1, 0, "allow_rotation"},
                    t_rotation_case{"rotation_beside_another_step", 255, 1, 45, "allow_rotation"},
                    t_rotation_case{"rotation_the_step_gives", 255, 1, 90, ""},
                    t_rotation_case{"no_rotation_the_step_gives", 255, 0, 45, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A stated rotation the grain would not give back is kept; the grain then cannot be (a file
// holds one of the two), which changes nothing in a run: the rotation governs such a row.
TEST(part_row_round_trip, a_stated_rotation_wins_over_a_grain_that_would_drop_it)
{
    // With grain 2 and step 0, writing the grain would make the rotation read back as 255, while
    // the step alone would give 0. Only the allow_rotation key keeps the 1, at the price of the
    // grain, which returns as 255.
    t_part_row row = full_part_row();
    row.grain = 2;
    row.allow_rotation = 1;
    row.rotation_step = 0;
    const t_part_row back = round_trip(row);
    EXPECT_EQ(back.allow_rotation, 1);
    EXPECT_EQ(back.grain, 255);
}

TEST(part_row_round_trip, shaped_row_writes_its_outline_first_and_takes_its_sizes_from_it)
{
    // Outline from (10, 20) to (110, 70) with a round hole inside. The offset from the origin
    // makes sure that the sizes are taken as an extent and not as the largest coordinates.
    t_part_row row = full_part_row();
    t_part_shape shape = polygon_part(rectangle(10, 20, 110, 70));
    // The arrow needs the optional holes to hold a vector already, which the shape made by
    // polygon_part has to bring along.
    shape.holes->push_back(t_shape{});
    shape.holes->back().circle.emplace();
    shape.holes->back().circle->centre_x = 50;
    shape.holes->back().circle->centre_y = 40;
    shape.holes->back().circle->radius = 5;
    row.shape = shape;
    row.length = d(1);  // stale sizes: the outline wins on reading

    pugi::xml_document document;
    write_part_row_xml(row, document.append_child("row"));
    const std::vector<std::string> names = child_names(document.child("row"));
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "shape");

    t_part_row back;
    read_part_row_xml(back, document.child("row"));
    ASSERT_TRUE(back.has_main_shape());
    EXPECT_TRUE(equal_part_shapes(*back.shape, shape));
    // 110 - 10 = 100 for the length and 70 - 20 = 50 for the width, in place of the stale 1 and
    // 300.25.
    EXPECT_TRUE(same_fields(back.length, d(100)));
    EXPECT_TRUE(same_fields(back.width, d(50)));
}

TEST(part_row_writing, leaves_out_empty_texts_and_a_missing_table)
{
    // Apart from its two sizes the row is as constructed, with a rotation that is not stated. The
    // first save therefore needs the grain key to keep it.
    t_part_row row;
    row.length = d(5);
    row.width = d(4);
    pugi::xml_document document;
    write_part_row_xml(row, document.append_child("row"));
    // Changes the row after the first document was written, so that document is unaffected; the
    // second save below sees a stated 0.
    row.allow_rotation = 0;  // as the step gives it
    // Compares names in order, so this pins the sequence of the written keys as well as the set.
    // Adding a key to the writer means updating both lists.
    EXPECT_EQ(child_names(document.child("row")),
              (std::vector<std::string>{"length", "width", "quantity", "grain", "allow_mirror", "rotation_step", "color",
                                        "id", "use_it", "utilized_in_optimization"}))
        << "a rotation not stated is kept by the grain key";
    pugi::xml_document stated;
    write_part_row_xml(row, stated.append_child("row"));
    EXPECT_EQ(child_names(stated.child("row")),
              (std::vector<std::string>{"length", "width", "quantity", "allow_mirror", "rotation_step", "color", "id",
                                        "use_it", "utilized_in_optimization"}))
        << "no bands, grinding or end angles, and a rotation the step gives";

    // The label element is present but empty, which reads as an empty text, the same as a missing
    // one. Saving therefore leaves the element out.
    const t_part_row back = read_part("<label></label><length>5</length>");
    pugi::xml_document again;
    write_part_row_xml(back, again.append_child("row"));
    EXPECT_FALSE(again.child("row").child("label")) << "an empty label is not written back";
}

TEST(stock_row_round_trip, keeps_every_stored_field_including_grain_and_trims)
{
    // The four trims differ in value and in form (whole, fraction, decimal), so a swapped side or
    // a lost fraction is noticed.
    t_stock_row row;
    row.length = d(2800);
    row.width = t_mixed_number{3, 8, 2070.0};
    row.quantity = 5;
    row.label = w("Board");
    row.material = w("MDF 18");
    row.price = 12.5;
    row.priority = 2;
    row.id = 4;
    row.use_it = 0;
    row.trim_top = d(10);
    row.trim_left = t_mixed_number{1, 2, 5.0};
    row.trim_bottom = d(0.25);
    row.trim_right = d(3);

    // The three grains and none, 255. Each pass uses a new document and a new row, so a value
    // cannot linger from the pass before.
    for (const uint8_t grain : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{255}}) {
        row.grain = grain;
        pugi::xml_document document;
        write_stock_row_xml(row, document.append_child("row"));
        t_stock_row back;
        read_stock_row_xml(back, document.child("row"));
        // The cast makes the message show a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(back.grain, grain) << "grain " << int(grain);
        EXPECT_TRUE(back.equals(row)) << "grain " << int(grain);
        EXPECT_TRUE(same_fields(back.trim_left, row.trim_left));
        EXPECT_TRUE(same_fields(back.trim_bottom, row.trim_bottom));
        EXPECT_EQ(back.quantity, 5);
        EXPECT_EQ(back.id, 4);
    }
}

TEST(stock_row_round_trip, shaped_sheet)
{
    // No sizes are set on the sheet, so those read back can come only from the outline: radius 100
    // gives 2 x 100 = 200 in both directions.
    t_stock_row row;
    row.shape = circle_part(100, 100, 100);
    pugi::xml_document document;
    write_stock_row_xml(row, document.append_child("row"));
    EXPECT_EQ(child_names(document.child("row")).front(), "shape");
    t_stock_row back;
    read_stock_row_xml(back, document.child("row"));
    ASSERT_TRUE(back.has_main_shape());
    EXPECT_TRUE(same_fields(back.length, d(200)));
    EXPECT_TRUE(same_fields(back.width, d(200)));
}

// A row whose main shape holds nothing (neither polygon nor circle) has no outline of its own:
// it is written as the rectangle of its sizes, holes and all left out, which is what such a row
// has always read back as, and what the outline checks of a load take. A row without a main
// shape, or without a shape, is written the same way.
TEST(row_round_trip, a_main_shape_of_nothing_reads_back_as_the_rectangle_of_its_sizes)
{
    // Built in memory with an engaged main_shape that has neither polygon nor circle, plus a hole.
    // This is not the same as a polygon without vertices, which is an outline of nothing and is
    // kept with its holes.
    t_part_shape nothing;
    nothing.main_shape.emplace();
    nothing.holes.emplace().push_back(circle_shape(5, 5, 1));
    t_part_shape holes_only;
    holes_only.holes.emplace().push_back(circle_shape(5, 5, 1));
    // Three starting points, an empty main shape, holes alone and no shape at all, must lead to
    // the same saved row. The optional wrapper lets the last case share the loop.
    for (const std::optional<t_part_shape>& shape :
         {std::optional<t_part_shape>(nothing), std::optional<t_part_shape>(holes_only), std::optional<t_part_shape>()}) {
        t_parts_list parts;
        // The reference stays valid because no further row is added to the list after it.
        t_part_row& part = parts.items.emplace_back();
        part.shape = shape;
        part.length = d(300);
        part.width = d(200);
        t_stock_list stock;
        t_stock_row& sheet = stock.items.emplace_back();
        sheet.shape = shape;
        sheet.length = d(2800);
        sheet.width = d(2070);

        pugi::xml_document document;
        write_parts_xml(parts, document.append_child("parts"));
        write_stock_xml(stock, document.append_child("stock"));
        // With the shape element missing, the reader has to use the written sizes. Had it been
        // written, the row would read as 0 by 0 with holes.
        EXPECT_FALSE(document.child("parts").child("row").child("shape"));
        EXPECT_FALSE(document.child("stock").child("row").child("shape"));
        // The same checks that a load applies must accept the saved sections, or a file saved from
        // such rows could not be opened.
        EXPECT_FALSE(refused_parts_value(document.child("parts")));
        EXPECT_FALSE(refused_stock_value(document.child("stock")));

        t_parts_list parts_back;
        read_parts_xml(parts_back, document.child("parts"));
        ASSERT_EQ(parts_back.count(), 1);
        // The shape is gone for good after a save, while the sizes 300 by 200 survive unchanged.
        EXPECT_FALSE(parts_back.items[0].shape.has_value());
        EXPECT_TRUE(same_fields(parts_back.items[0].length, d(300)));
        EXPECT_TRUE(same_fields(parts_back.items[0].width, d(200)));
        t_stock_list stock_back;
        read_stock_xml(stock_back, document.child("stock"));
        ASSERT_EQ(stock_back.count(), 1);
        EXPECT_FALSE(stock_back.items[0].shape.has_value());
        EXPECT_TRUE(same_fields(stock_back.items[0].length, d(2800)));
    }
}

// ---- lists ----

TEST(list_xml, reads_direct_row_children_in_order_and_numbers_them)
{
    // Besides three proper rows the section holds a foreign element, a row nested in another row
    // and a capitalised Row. None of these may count, so the lengths 9 and 8 must not appear.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<parts><row><length>1</length></row><note>x</note><row><length>2</length><row><length>9</length></row></row>"
        "<Row><length>8</length></Row><row><length>3</length></row></parts>"));
    t_parts_list list;
    // Five old rows against three in the document: a count of 3 shows that the reader replaces the
    // contents and neither appends nor leaves a tail.
    list.items.resize(5);
    list.unchanged = 0;
    read_parts_xml(list, document.child("parts"));
    // Stops the test before the loop indexes three rows without a bounds check.
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The rows were given the lengths 1, 2 and 3, so i + 1 proves both their order and that no
        // skipped element slipped in between.
        EXPECT_DOUBLE_EQ(list.items[i].length.to_double(), i + 1);
        // Numbered from 0 over the accepted rows, so the skipped elements leave no gaps. The third
        // row gets 2 although other elements stand before it.
        EXPECT_EQ(list.items[i].row_index, i);
    }
    EXPECT_EQ(list.unchanged, 0) << "reading does not touch the flag";
}

TEST(list_xml, missing_or_empty_sections_give_empty_lists)
{
    t_parts_list parts;
    parts.items.resize(2);
    // A null node is what pugixml returns for a missing child, so a document without a parts
    // section ends up here. The two old rows still have to go.
    read_parts_xml(parts, pugi::xml_node());
    EXPECT_EQ(parts.count(), 0);

    pugi::xml_document document;
    // The section exists but has no row element, the other way to get an empty list; both must
    // give the same result.
    ASSERT_TRUE(document.load_string("<stock><other/></stock>"));
    t_stock_list stock;
    stock.items.resize(2);
    read_stock_xml(stock, document.child("stock"));
    EXPECT_EQ(stock.count(), 0);
}

TEST(list_xml, writes_one_row_per_item_and_nothing_without_a_section)
{
    t_stock_list stock;
    // Default rows are enough here, since the test counts elements and does not look at their
    // contents.
    stock.items.resize(3);
    pugi::xml_document document;
    pugi::xml_node section = document.append_child("stock");
    write_stock_xml(stock, section);
    // Counts just the direct children named row. The range has forward iterators and no size,
    // hence std::distance.
    const auto rows = section.children("row");
    EXPECT_EQ(std::distance(rows.begin(), rows.end()), 3);

    // Writing into a null node reports success even for a list with three rows: having no section
    // to write to is not treated as a failure. Callers cannot tell from the result whether rows
    // were stored.
    EXPECT_TRUE(write_stock_xml(stock, pugi::xml_node()));
    EXPECT_TRUE(write_parts_xml(t_parts_list{}, pugi::xml_node()));
}

}  // namespace
