// The shape parameter dialogs' rules without the toolkit: what OK refuses (with which message
// and which field gets the focus), how values are written into fields and read back, under
// the "C" locale and a decimal-comma locale.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/windows/dialogs/state/numeric_locale_guard.h"
#include "ui_texts/language.h"
#include "windows/dialogs/state/shape_dialog_checks.h"

namespace {

// Selects the check a case runs through. The L and J dialogs take the same six texts but lay the
// outline out differently: from its corner the L runs towards larger x, the J towards smaller x. A
// corner at 5e14 with a length of 6e14 is therefore refused for l_j and accepted for j.
enum class t_dialog { circle, rectangle, regular_polygon, l_j, j };

// Hands the texts over by position, so a text's index in the case is also the field number the
// check reports. at() throws for a case with too few texts, which gtest reports as a failure,
// where operator[] would read past the vector's end. Surplus texts are ignored.
t_shape_dialog_check run_check(t_dialog dialog, const std::vector<std::string>& t)
{
    switch (dialog) {
    // Centre x, centre y, radius. The centre may be zero or negative; the radius has to be above
    // zero. The whole width counts against the bound, so a radius of 1e15 is refused although each
    // coordinate would stay within it.
    case t_dialog::circle: return check_circle_fields({t.at(0), t.at(1), t.at(2)});
    // Corner x, corner y, length, width. The sizes run from the corner towards larger x and y: a
    // corner at -5e14 with a length of 1e15 ends at 5e14 and passes.
    case t_dialog::rectangle: return check_rectangle_fields({t.at(0), t.at(1), t.at(2), t.at(3)});
    // Vertex count, radius, start angle. The count is read as a whole number, so 3.5 is an invalid
    // number, while 2 is a number below the least count. The size is measured on the polygon and
    // not on its circle: a triangle is sqrt(3) radii wide, so 5.7e14 gives about 9.87e14 and
    // passes, 5.8e14 gives about 1.005e15 and is refused.
    case t_dialog::regular_polygon: return check_regular_polygon_fields({t.at(0), t.at(1), t.at(2)});
    // Corner x and y, outline length and width, interior length and width. Each interior size has
    // to be above zero and strictly smaller than its outline size: 60 in 60 is refused at field 4,
    // 59.9 in 60 passes. Lengths are compared before widths, so when both are too large field 4 is
    // named.
    case t_dialog::l_j: return check_l_j_fields({t.at(0), t.at(1), t.at(2), t.at(3), t.at(4), t.at(5)});
    // The order of l_j, but the far side is the corner's x minus the length: -5e14 - 6e14 =
    // -1.1e15 lies past the bound and is refused at field 2.
    case t_dialog::j: return check_j_fields({t.at(0), t.at(1), t.at(2), t.at(3), t.at(4), t.at(5)});
    }
    // Reached only by a value that is none of the enumerators, as each of those returns from the
    // switch.
    return {};
}

struct t_shape_check_case {
    const char* name;
    // Decides the decimal sign the texts are read with: 12,5 is a number under de_DE.UTF-8 and
    // refused under C, 12.5 the other way round.
    const char* locale;
    t_dialog dialog;
    // In the order run_check passes them on: three for the circle and the regular polygon, four
    // for the rectangle, six for the L and J.
    std::vector<std::string> texts;
    // Otherwise the index in texts of the field that gets the focus.
    int failing_field;  // -1: accepted
    // The complete message, empty when the texts are accepted. It quotes the refused text without
    // the blanks at its end, so "-3  " appears as -3, and an empty or blank text leaves nothing
    // after the colon.
    const char* message;
};

// Two tables run through this one test body: the general rules, and the sizes one rounding step
// either side of the bound. There a radius of 5e14 gives a circle exactly 1e15 wide, which passes;
// 0.0625 more makes it 0.125 too wide and is refused.
class shape_dialog_check : public testing::TestWithParam<t_shape_check_case> {
protected:
    // The messages are compared word for word, so the language has to be fixed before the first
    // case runs.
    static void SetUpTestSuite() { set_language("English"); }
};

// Each case is one press of OK: set the locale, run the dialog's check on the texts, then compare
// the verdict, the field and the message. All three are compared, since a check could refuse the
// right texts for the wrong reason or at the wrong field.
TEST_P(shape_dialog_check, accepts_or_names_the_rule_and_the_field)
{
    const t_shape_check_case& c = GetParam();
    // Has to be a named local made before the check runs. The locale holds as long as the guard
    // lives, here to the end of the test, when its destructor puts the thread's earlier locale
    // back. An unnamed temporary would be gone before the texts are read.
    const t_thread_numeric_locale locale(c.locale);
    // GTEST_SKIP returns from the test. Without it, a German case on a machine lacking that locale
    // would be read with the thread's current decimal sign and fail for a reason that has nothing
    // to do with the rule.
    if (!locale.active())
        GTEST_SKIP() << c.locale << " is not installed";
    const t_shape_dialog_check check = run_check(c.dialog, c.texts);
    // Ties the two results together: an accepted check also has to report -1 as its field, which
    // the next line compares.
    EXPECT_EQ(check.accepted, c.failing_field < 0);
    EXPECT_EQ(check.field, c.failing_field);
    EXPECT_EQ(check.message, c.message);
}

const std::string invalid = "Invalid number: ";
const std::string not_positive = "The value must be greater than zero: ";

// The cases also fix the order of the checks. An empty text is reported before a bad number in an
// earlier field: with abc as centre and an empty radius, field 2 is named. Otherwise the first bad
// field wins. Blanks alone are not empty here; they read as zero, which suits a centre but not a
// radius. A single value past 1e15 is an invalid number. Values within it that add up to more,
// such as 5e14 + 6e14 = 1.1e15, get the message about reaching past the largest coordinate, at the
// size and not at the corner.
INSTANTIATE_TEST_SUITE_P(
    all, shape_dialog_check,
    testing::Values(
        // circle
        t_shape_check_case{"circle_defaults", "C", t_dialog::circle, {"0", "0", "10"}, -1, ""},
        t_shape_check_case{"empty_radius_before_a_bad_center", "C", t_dialog::circle, {"abc", "0", ""}, 2, "Invalid number: "},
        t_shape_check_case{"blank_radius_reads_as_zero", "C", t_dialog::circle, {"0", "0", "   "}, 2,
                     "The value must be greater than zero: "},
        t_shape_check_case{"blank_center_passes", "C", t_dialog::circle, {"  ", "0", "5"}, -1, ""},
        t_shape_check_case{"leading_and_trailing_blanks", "C", t_dialog::circle, {" 12.5", "12.5  ", "\t12.5\t"}, -1, ""},
        t_shape_check_case{"number_and_unit", "C", t_dialog::circle, {"0", "0", "12.5 mm"}, 2, "Invalid number: 12.5 mm"},
        t_shape_check_case{"negative_radius", "C", t_dialog::circle, {"0", "0", "-3  "}, 2,
                     "The value must be greater than zero: -3"},
        t_shape_check_case{"zero_radius", "C", t_dialog::circle, {"0", "0", "0"}, 2, "The value must be greater than zero: 0"},
        t_shape_check_case{"first_bad_field_wins", "C", t_dialog::circle, {"x", "12a", "-1"}, 0, "Invalid number: x"},
        t_shape_check_case{"bad_center_y", "C", t_dialog::circle, {"1", "12a", "1"}, 1, "Invalid number: 12a"},
        t_shape_check_case{"infinite_radius", "C", t_dialog::circle, {"0", "0", "inf"}, 2, "Invalid number: inf"},
        t_shape_check_case{"nan_center", "C", t_dialog::circle, {"nan", "0", "1"}, 0, "Invalid number: nan"},
        t_shape_check_case{"comma_in_c", "C", t_dialog::circle, {"0", "0", "12,5"}, 2, "Invalid number: 12,5"},
        t_shape_check_case{"comma_in_german", "de_DE.UTF-8", t_dialog::circle, {"0", "0", "12,5"}, -1, ""},
        t_shape_check_case{"point_in_german", "de_DE.UTF-8", t_dialog::circle, {"0", "0", "12.5"}, 2, "Invalid number: 12.5"},
        // rectangle: a corner anywhere, sizes above zero
        t_shape_check_case{"rectangle_defaults", "C", t_dialog::rectangle, {"0", "0", "10", "20"}, -1, ""},
        t_shape_check_case{"rectangle_negative_corner", "C", t_dialog::rectangle, {"-1", "-2", "5", "0.5"}, -1, ""},
        t_shape_check_case{"rectangle_negative_length", "C", t_dialog::rectangle, {"0", "0", "-5", "1"}, 2,
                     "The value must be greater than zero: -5"},
        t_shape_check_case{"rectangle_zero_width", "C", t_dialog::rectangle, {"0", "0", "5", "0"}, 3,
                     "The value must be greater than zero: 0"},
        t_shape_check_case{"rectangle_all_empty", "C", t_dialog::rectangle, {"", "", "", ""}, 0, "Invalid number: "},
        t_shape_check_case{"rectangle_bad_width", "C", t_dialog::rectangle, {"0", "0", "10", "1e"}, 3, "Invalid number: 1e"},
        // regular polygon
        t_shape_check_case{"polygon_defaults", "C", t_dialog::regular_polygon, {"3", "10", "0"}, -1, ""},
        t_shape_check_case{"two_vertices", "C", t_dialog::regular_polygon, {"2", "10", "0"}, 0, ">=3"},
        t_shape_check_case{"negative_count", "C", t_dialog::regular_polygon, {"-4", "10", "0"}, 0, ">=3"},
        t_shape_check_case{"blank_count_reads_as_zero", "C", t_dialog::regular_polygon, {" ", "10", "0"}, 0, ">=3"},
        t_shape_check_case{"fractional_count", "C", t_dialog::regular_polygon, {"3.5", "10", "0"}, 0, "Invalid number: 3.5"},
        t_shape_check_case{"count_with_letter", "C", t_dialog::regular_polygon, {"4x", "10", "0"}, 0, "Invalid number: 4x"},
        t_shape_check_case{"largest_count", "C", t_dialog::regular_polygon, {"10000", "10", "0"}, -1, ""},
        t_shape_check_case{"count_above_the_bound", "C", t_dialog::regular_polygon, {"10001", "10", "0"}, 0, ">=3, <=10000"},
        t_shape_check_case{"count_of_billions", "C", t_dialog::regular_polygon, {"2000000000", "1", "0"}, 0, ">=3, <=10000"},
        t_shape_check_case{"empty_radius_before_a_low_count", "C", t_dialog::regular_polygon, {"2", "", "0"}, 1,
                     "Invalid number: "},
        t_shape_check_case{"zero_polygon_radius", "C", t_dialog::regular_polygon, {"5", "0", "0"}, 1,
                     "The value must be greater than zero: 0"},
        t_shape_check_case{"negative_start_angle", "C", t_dialog::regular_polygon, {"5", "1", "-45"}, -1, ""},
        t_shape_check_case{"bad_start_angle", "C", t_dialog::regular_polygon, {"5", "1", "45deg"}, 2, "Invalid number: 45deg"},
        t_shape_check_case{"german_radius", "de_DE.UTF-8", t_dialog::regular_polygon, {"6", "2,5", "22,5"}, -1, ""},
        // L and J
        t_shape_check_case{"l_j_defaults", "C", t_dialog::l_j, {"0", "0", "60", "100", "40", "80"}, -1, ""},
        t_shape_check_case{"interior_as_long_as_the_outline", "C", t_dialog::l_j, {"0", "0", "60", "100", "60", "80"}, 4,
                     "Length > Length (Interior)"},
        t_shape_check_case{"interior_just_shorter", "C", t_dialog::l_j, {"0", "0", "60", "100", "59.9", "80"}, -1, ""},
        t_shape_check_case{"interior_as_wide_as_the_outline", "C", t_dialog::l_j, {"0", "0", "60", "100", "40", "100"}, 5,
                     "Width > Width (Interior)"},
        t_shape_check_case{"length_compared_before_width", "C", t_dialog::l_j, {"0", "0", "60", "100", "70", "120"}, 4,
                     "Length > Length (Interior)"},
        t_shape_check_case{"negative_corner", "C", t_dialog::l_j, {"-5", "-7", "60", "100", "40", "80"}, -1, ""},
        t_shape_check_case{"zero_width", "C", t_dialog::l_j, {"0", "0", "60", "0", "40", "80"}, 3,
                     "The value must be greater than zero: 0"},
        t_shape_check_case{"negative_interior", "C", t_dialog::l_j, {"0", "0", "60", "100", "-1", "80"}, 4,
                     "The value must be greater than zero: -1"},
        t_shape_check_case{"blank_length", "C", t_dialog::l_j, {"0", "0", "  ", "100", "40", "80"}, 2,
                     "The value must be greater than zero: "},
        t_shape_check_case{"german_interior_equal", "de_DE.UTF-8", t_dialog::l_j, {"0", "0", "60,5", "100", "60,5", "80"}, 4,
                     "Length > Length (Interior)"},
        // Beyond the largest coordinate a file holds (1e15): refused at the field whose value
        // takes the outline there, as the readers would refuse the saved outline.
        t_shape_check_case{"circle_radius_beyond_the_bound", "C", t_dialog::circle, {"0", "0", "2e15"}, 2,
                     "Invalid number: 2e15"},
        // A radius at the coordinate bound keeps every coordinate within it, but the circle is
        // 2e15 wide: its row would show a Length the grids refuse.
        t_shape_check_case{"circle_radius_at_the_coordinate_bound", "C", t_dialog::circle, {"0", "0", "1e15"}, 2,
                     "The shape reaches past the largest coordinate (1e+15): 1e15"},
        t_shape_check_case{"circle_center_beyond_the_bound", "C", t_dialog::circle, {"-2e15", "0", "1"}, 0,
                     "Invalid number: -2e15"},
        t_shape_check_case{"circle_reaching_past_the_bound_to_the_right", "C", t_dialog::circle, {"9e14", "0", "2e14 "}, 2,
                     "The shape reaches past the largest coordinate (1e+15): 2e14"},
        t_shape_check_case{"circle_reaching_past_the_bound_below", "C", t_dialog::circle, {"0", "-9e14", "2e14"}, 2,
                     "The shape reaches past the largest coordinate (1e+15): 2e14"},
        t_shape_check_case{"german_circle_reaching_past_the_bound", "de_DE.UTF-8", t_dialog::circle, {"0", "0", "1,5e15"}, 2,
                     "Invalid number: 1,5e15"},
        t_shape_check_case{"rectangle_length_beyond_the_bound", "C", t_dialog::rectangle, {"0", "0", "1e300", "1"}, 2,
                     "Invalid number: 1e300"},
        t_shape_check_case{"rectangle_far_corner_past_the_bound_in_x", "C", t_dialog::rectangle, {"5e14", "0", "6e14", "1"}, 2,
                     "The shape reaches past the largest coordinate (1e+15): 6e14"},
        t_shape_check_case{"rectangle_far_corner_past_the_bound_in_y", "C", t_dialog::rectangle, {"0", "5e14", "1", "6e14"}, 3,
                     "The shape reaches past the largest coordinate (1e+15): 6e14"},
        t_shape_check_case{"rectangle_from_below_to_the_bound", "C", t_dialog::rectangle, {"-1e15", "-1e15", "2e15", "2e15"}, 2,
                     "Invalid number: 2e15"},
        t_shape_check_case{"rectangle_reaching_the_bound", "C", t_dialog::rectangle, {"-5e14", "-5e14", "1.5e15", "1.5e15"}, 2,
                     "Invalid number: 1.5e15"},
        t_shape_check_case{"rectangle_ending_on_the_bound", "C", t_dialog::rectangle, {"-5e14", "-5e14", "1e15", "1e15"}, -1, ""},
        t_shape_check_case{"polygon_radius_beyond_the_bound", "C", t_dialog::regular_polygon, {"6", "1e300", "0"}, 1,
                     "Invalid number: 1e300"},
        t_shape_check_case{"polygon_radius_at_the_coordinate_bound", "C", t_dialog::regular_polygon, {"6", "1e15", "0"}, 1,
                     "The shape reaches past the largest coordinate (1e+15): 1e15"},
        t_shape_check_case{"polygon_start_angle_of_any_size", "C", t_dialog::regular_polygon, {"6", "1", "1e300"}, -1, ""},
        t_shape_check_case{"l_length_past_the_bound", "C", t_dialog::l_j, {"5e14", "0", "6e14", "100", "40", "80"}, 2,
                     "The shape reaches past the largest coordinate (1e+15): 6e14"},
        t_shape_check_case{"l_width_past_the_bound", "C", t_dialog::l_j, {"0", "5e14", "60", "6e14", "40", "80"}, 3,
                     "The shape reaches past the largest coordinate (1e+15): 6e14"},
        t_shape_check_case{"l_running_back_from_a_far_corner", "C", t_dialog::l_j, {"-5e14", "0", "6e14", "100", "40", "80"}, -1,
                     ""},
        t_shape_check_case{"j_running_back_past_the_bound", "C", t_dialog::j, {"-5e14", "0", "6e14", "100", "40", "80"}, 2,
                     "The shape reaches past the largest coordinate (1e+15): 6e14"},
        t_shape_check_case{"j_running_back_from_a_far_corner", "C", t_dialog::j, {"5e14", "0", "6e14", "100", "40", "80"}, -1,
                     ""},
        t_shape_check_case{"j_interior_beyond_the_bound", "C", t_dialog::j, {"0", "0", "60", "100", "2e15", "80"}, 4,
                     "Invalid number: 2e15"}),
    [](const testing::TestParamInfo<t_shape_check_case>& info) { return std::string(info.param.name); });

// One bound for a shape and its row: the box the drawn shape has, which its row shows as Length
// and Width, may be as large as the largest coordinate (1e15) and no larger, as a row's size. At
// the bound, and a rounding of a double either side (5e14 is 0.0625 from its neighbours, 1e15
// is 0.125 from its upper and 0.125 from its lower one).
INSTANTIATE_TEST_SUITE_P(
    one_bound, shape_dialog_check,
    testing::Values(
        t_shape_check_case{"circle_as_wide_as_the_bound", "C", t_dialog::circle, {"0", "0", "5e14"}, -1, ""},
        t_shape_check_case{"circle_a_rounding_wider", "C", t_dialog::circle, {"0", "0", "500000000000000.0625"}, 2,
                           "The shape reaches past the largest coordinate (1e+15): 500000000000000.0625"},
        t_shape_check_case{"circle_a_rounding_narrower", "C", t_dialog::circle, {"0", "0", "499999999999999.9375"}, -1, ""},
        t_shape_check_case{"german_circle_a_rounding_wider", "de_DE.UTF-8", t_dialog::circle,
                           {"0", "0", "500000000000000,0625"}, 2,
                           "The shape reaches past the largest coordinate (1e+15): 500000000000000,0625"},
        t_shape_check_case{"rectangle_as_long_as_the_bound", "C", t_dialog::rectangle, {"0", "0", "1e15", "1"}, -1, ""},
        t_shape_check_case{"rectangle_a_rounding_shorter", "C", t_dialog::rectangle,
                           {"0", "0", "999999999999999.875", "1"}, -1, ""},
        t_shape_check_case{"rectangle_as_wide_as_the_bound_from_below", "C", t_dialog::rectangle,
                           {"0", "-5e14", "1", "1e15"}, -1, ""},
        t_shape_check_case{"rectangle_a_rounding_past_the_bound_from_below", "C", t_dialog::rectangle,
                           {"0", "-5e14", "1", "1000000000000000.125"}, 3, "Invalid number: 1000000000000000.125"},
        t_shape_check_case{"l_as_long_as_the_bound", "C", t_dialog::l_j, {"0", "0", "1e15", "100", "40", "80"}, -1, ""},
        t_shape_check_case{"l_a_rounding_shorter", "C", t_dialog::l_j, {"0", "0", "999999999999999.875", "100", "40", "80"},
                           -1, ""},
        t_shape_check_case{"l_a_rounding_past_the_far_side", "C", t_dialog::l_j,
                           {"0.125", "0", "1e15", "100", "40", "80"}, 2,
                           "The shape reaches past the largest coordinate (1e+15): 1e15"},
        t_shape_check_case{"j_as_long_as_the_bound", "C", t_dialog::j, {"0", "0", "1e15", "100", "40", "80"}, -1, ""},
        t_shape_check_case{"j_across_the_origin", "C", t_dialog::j, {"5e14", "0", "1e15", "100", "40", "80"}, -1, ""},
        t_shape_check_case{"j_a_rounding_past_the_far_side", "C", t_dialog::j,
                           {"-0.125", "0", "1e15", "100", "40", "80"}, 2,
                           "The shape reaches past the largest coordinate (1e+15): 1e15"},
        t_shape_check_case{"square_as_wide_as_the_bound", "C", t_dialog::regular_polygon, {"4", "5e14", "0"}, -1, ""},
        t_shape_check_case{"square_a_rounding_wider", "C", t_dialog::regular_polygon,
                           {"4", "500000000000000.0625", "0"}, 1,
                           "The shape reaches past the largest coordinate (1e+15): 500000000000000.0625"},
        t_shape_check_case{"square_a_rounding_narrower", "C", t_dialog::regular_polygon,
                           {"4", "499999999999999.9375", "0"}, -1, ""},
        // A triangle is narrower than its circle: 1.5 radii high at most, sqrt(3) wide.
        t_shape_check_case{"triangle_of_a_radius_a_square_could_not_have", "C", t_dialog::regular_polygon,
                           {"3", "5.7e14", "90"}, -1, ""},
        t_shape_check_case{"triangle_wider_than_the_bound", "C", t_dialog::regular_polygon, {"3", "5.8e14", "90"}, 1,
                           "The shape reaches past the largest coordinate (1e+15): 5.8e14"}),
    [](const testing::TestParamInfo<t_shape_check_case>& info) { return std::string(info.param.name); });

// ---- writing a value, reading it back ----

struct t_text_case {
    const char* name;
    const char* locale;
    double value;
    // The exact text, with no padding zeros: 10.0 is written as 10, not 10.0000.
    const char* shown;
};

// Sets no language, as the field texts hold numbers and no words.
class shape_field_text_case : public testing::TestWithParam<t_text_case> {};

TEST_P(shape_field_text_case, six_significant_digits_in_the_locale)
{
    const t_text_case& c = GetParam();
    // The decimal sign is chosen while the text is written, so the guard has to be in place before
    // shape_field_text is called.
    const t_thread_numeric_locale locale(c.locale);
    if (!locale.active())
        GTEST_SKIP() << c.locale << " is not installed";
    EXPECT_EQ(shape_field_text(c.value), c.shown);
}

INSTANTIATE_TEST_SUITE_P(all, shape_field_text_case,
                         testing::Values(t_text_case{"whole", "C", 10.0, "10"},
                                         t_text_case{"half", "C", 0.5, "0.5"},
                                         t_text_case{"rounded", "C", 12.3456789, "12.3457"},
                                         t_text_case{"four_digits_before", "C", 1234.5678, "1234.57"},
                                         t_text_case{"exponent", "C", 1234567.0, "1.23457e+06"},
                                         t_text_case{"negative", "C", -2.25, "-2.25"},
                                         t_text_case{"german_half", "de_DE.UTF-8", 0.5, "0,5"},
                                         t_text_case{"german_rounded", "de_DE.UTF-8", 12.3456789, "12,3457"}),
                         [](const testing::TestParamInfo<t_text_case>& info) { return std::string(info.param.name); });

struct t_read_case {
    const char* name;
    const char* locale;
    const char* text;
    // The expected return value of read_shape_field: whether it stored a number in the target.
    bool written;
    double value;  // the target afterwards; it starts at 7
};

class shape_field_read : public testing::TestWithParam<t_read_case> {};

// A failed read has to return false and leave the target untouched, so that a caller can pass its
// current value and keep it. The text counts as a whole: "4 mm" is refused and not read as 4.
TEST_P(shape_field_read, a_text_that_is_no_number_keeps_the_callers_value)
{
    const t_read_case& c = GetParam();
    const t_thread_numeric_locale locale(c.locale);
    if (!locale.active())
        GTEST_SKIP() << c.locale << " is not installed";
    // No text in the table reads as 7, so finding 7 afterwards shows that nothing was written.
    double target = 7.0;
    EXPECT_EQ(read_shape_field(c.text, target), c.written);
    EXPECT_DOUBLE_EQ(target, c.value);
}

// Blanks alone are no number here and keep the caller's value, unlike in the dialog checks, where
// a blank centre passes as zero. Blanks around a number are ignored on either side.
INSTANTIATE_TEST_SUITE_P(all, shape_field_read,
                         testing::Values(t_read_case{"plain", "C", "12.5", true, 12.5},
                                         t_read_case{"trailing_blanks", "C", "12.5 \t", true, 12.5},
                                         t_read_case{"leading_blank", "C", " -3", true, -3.0},
                                         t_read_case{"empty", "C", "", false, 7.0},
                                         t_read_case{"blanks_only", "C", "   ", false, 7.0},
                                         t_read_case{"letters", "C", "abc", false, 7.0},
                                         t_read_case{"number_and_unit", "C", "4 mm", false, 7.0},
                                         t_read_case{"german_comma", "de_DE.UTF-8", "2,75", true, 2.75}),
                         [](const testing::TestParamInfo<t_read_case>& info) { return std::string(info.param.name); });

// The long target selects the whole-number reading, under which 3.5 is refused instead of being
// cut to 3. A leading zero does not mean octal, so 012 is 12, and 0x10 is not taken as
// hexadecimal. A number too large for a long is refused, not clamped to the largest one.
TEST(shape_field_read_count, whole_numbers_only_in_base_ten)
{
    const struct {
        const char* text;
        bool written;
        // The target afterwards; -1 stands for an untouched one.
        long value;
    } cases[] = {{"12", true, 12}, {"012", true, 12}, {"5  ", true, 5}, {"3.5", false, -1}, {"", false, -1},
                 {"0x10", false, -1}, {"99999999999999999999999", false, -1}};
    // All rows run in one test, so the checks use EXPECT and append the text: a failing row is
    // named and the rest still run.
    for (const auto& c : cases) {
        // Set anew for each row, so that a value stored by an earlier row cannot pass for this
        // row's result.
        long target = -1;
        EXPECT_EQ(read_shape_field(c.text, target), c.written) << c.text;
        EXPECT_EQ(target, c.value) << c.text;
    }
}

// What a dialog shows after set_values passes OK unchanged and reads back rounded to six
// significant digits, in both locales.
TEST(shape_field_round_trip, a_written_value_passes_ok_and_reads_back_rounded)
{
    // A plain TEST has no fixture to set the language, and it can also be run on its own.
    set_language("English");
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        // Made inside the loop, so each pass puts the earlier locale back before the next one sets
        // its own.
        const t_thread_numeric_locale locale(name);
        // Goes on to the next locale instead of skipping, so the checks already made under C still
        // count when the German locale is not installed.
        if (!locale.active())
            continue;
        const std::string radius = shape_field_text(12.3456789);
        // Negative and small on purpose: a centre may lie below zero, and zeros after the decimal
        // sign are not significant digits, so six digits remain after them, as in -0.000123457.
        const std::string centre = shape_field_text(-0.000123456789);
        // The texts go in exactly as written, with a comma under the German locale, so writing and
        // checking have to agree on the decimal sign.
        EXPECT_TRUE(check_circle_fields({centre, centre, radius}).accepted) << name;
        double read = 0.0;
        // ASSERT, because after a failed read the comparison below would only look at the old
        // value.
        ASSERT_TRUE(read_shape_field(radius, read)) << name;
        // The rounded value is expected, not 12.3456789: the digits beyond the sixth are lost once
        // a value has been through a field.
        EXPECT_DOUBLE_EQ(read, 12.3457) << name;
        ASSERT_TRUE(read_shape_field(centre, read)) << name;
        EXPECT_DOUBLE_EQ(read, -0.000123457) << name;
    }
}

// The defaults a new shape starts from pass their own dialog's check.
TEST(shape_dialog_defaults, pass_their_checks)
{
    set_language("English");
    // Turns a set of defaults into field texts the way a dialog would show them, in their own
    // order, which therefore has to be the field order run_check expects. The auto parameter lets
    // one lambda take each of the default sets, whatever their sizes.
    const auto texts = [](auto values) {
        std::vector<std::string> t;
        for (double v : values)
            t.push_back(shape_field_text(v));
        return t;
    };
    // A set with fewer values than its dialog has fields would make at() throw in run_check, so
    // this also fails when a default is missing.
    EXPECT_TRUE(run_check(t_dialog::circle, texts(k_circle_defaults)).accepted);
    EXPECT_TRUE(run_check(t_dialog::rectangle, texts(k_rectangle_defaults)).accepted);
    EXPECT_TRUE(run_check(t_dialog::l_j, texts(k_l_j_defaults)).accepted);
    // Only the radius and the start angle come from constants here. The count is written out as 3,
    // the smallest one the check accepts.
    EXPECT_TRUE(check_regular_polygon_fields({"3", shape_field_text(k_regular_polygon_default_radius),
                                              shape_field_text(k_regular_polygon_default_start_angle)})
                    .accepted);
}

}  // namespace
