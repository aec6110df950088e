/*
 * Checks the mixed number type, a whole part that may hold decimals plus a fraction, from typed
 * text through arithmetic to printed text. Most sections pair a table of named rows with one
 * parameterised test, and the fields are compared one by one because many values have several
 * forms, such as 0.5 and 1/2. Random tests with a fixed seed add general rules to the picked rows,
 * for example that subtracting what was added restores the operand. Values are written as
 * {numerator, denominator, whole}, and a negative whole part makes the fraction count downwards
 * too: {1, 2, -3.0} is -3.5.
 */
#include "core/mixed_number.h"
#include "core/platform/c_locale.h"
#include "tests/support/german_numeric_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Field-by-field identity, as opposed to the tolerant is_equal.
::testing::AssertionResult same_fields(const t_mixed_number& actual, const t_mixed_number& expected)
{
    // The whole part is compared exactly, without a tolerance. Zero and negative zero pass as the
    // same, while a NaN would match nothing, so no row can expect one.
    if (actual.numerator == expected.numerator && actual.denominator == expected.denominator &&
        actual.whole == expected.whole)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got {" << actual.numerator << ", " << actual.denominator << ", " << actual.whole
           << "}, expected {" << expected.numerator << ", " << expected.denominator << ", "
           << expected.whole << "}";
}

// ---- parsing ----

struct t_parse_case {
    const char* name;
    const char* text;
    bool valid;
    t_mixed_number expected;  // the target afterwards (started as {0, 1, 0.0})
};

// GoogleTest prints a failing parameter with this operator; without it the report would show the
// raw bytes of the struct. It has to stand in the namespace of the type to be found.
std::ostream& operator<<(std::ostream& os, const t_parse_case& c)
{
    return os << c.name;
}

class parse_mixed_number_cases : public ::testing::TestWithParam<t_parse_case> {};

// The fields are compared for invalid texts as well, because the parser may have stored some parts
// before it met the error. Callers therefore cannot take false to mean an unchanged target.
TEST_P(parse_mixed_number_cases, gives_validity_and_fields)
{
    const t_parse_case& c = GetParam();
    t_mixed_number target;
    EXPECT_EQ(parse_mixed_number(target, c.text), c.valid) << "text '" << c.text << "'";
    EXPECT_TRUE(same_fields(target, c.expected)) << "text '" << c.text << "'";
}

// A space separates the whole part from the fraction, so in "3\t1/2" the 3 is read as the
// numerator and the text is invalid. Parts read before or beside an error stay stored: "12a"
// leaves 12, and "3 1x/2" leaves all three numbers. A zero denominator is the exception and leaves
// the 1 that was there. Integers beyond 64 bits are stored as the largest int64_t and make the
// text invalid, and a whole part that is not finite is not stored.
INSTANTIATE_TEST_SUITE_P(
    texts, parse_mixed_number_cases,
    ::testing::Values(
        t_parse_case{"integer", "12", true, {0, 1, 12.0}},
        t_parse_case{"decimal", "2.5", true, {0, 1, 2.5}},
        t_parse_case{"negative_decimal", "-0.125", true, {0, 1, -0.125}},
        t_parse_case{"whole_and_fraction_with_blanks_around", "  3 1/2 \t", true, {1, 2, 3.0}},
        t_parse_case{"blanks_of_every_kind_around", "\r\n\t3 1/2\r\n", true, {1, 2, 3.0}},
        t_parse_case{"several_spaces_inside", "3   1/2", true, {1, 2, 3.0}},
        t_parse_case{"blank_before_the_slash", "3 1 /2", true, {1, 2, 3.0}},
        t_parse_case{"fraction_alone", "1/2", true, {1, 2, 0.0}},
        t_parse_case{"improper_fraction_kept_as_typed", "7/4", true, {7, 4, 0.0}},
        t_parse_case{"negative_whole_with_fraction", "-3 1/2", true, {1, 2, -3.0}},
        t_parse_case{"negative_fraction_alone", "-1/2", true, {-1, 2, 0.0}},
        t_parse_case{"negative_denominator_kept", "1/-2", true, {1, -2, 0.0}},
        t_parse_case{"decimal_whole_with_fraction", "2.5 1/4", true, {1, 4, 2.5}},
        t_parse_case{"letter_after_decimal", "12a", false, {0, 1, 12.0}},
        t_parse_case{"letter_after_numerator", "3 1x/2", false, {1, 2, 3.0}},
        t_parse_case{"letter_after_denominator", "3 1/2x", false, {1, 2, 3.0}},
        t_parse_case{"letters_only", "abc", false, {0, 1, 0.0}},
        t_parse_case{"zero_denominator_is_never_stored", "1/0", false, {1, 1, 0.0}},
        t_parse_case{"missing_denominator", "1/", false, {1, 1, 0.0}},
        t_parse_case{"missing_numerator", "/2", false, {0, 2, 0.0}},
        t_parse_case{"second_slash", "1/2/3", false, {1, 2, 0.0}},
        t_parse_case{"text_after_the_whole_number_is_ignored", "3x 1/2", true, {1, 2, 3.0}},
        t_parse_case{"no_whole_number_before_the_space", "abc 1/2", false, {1, 2, 0.0}},
        t_parse_case{"lone_minus_before_the_space", "- 1/2", false, {1, 2, 0.0}},
        t_parse_case{"tab_is_no_separator_between_whole_and_fraction", "3\t1/2", false, {3, 2, 0.0}},
        t_parse_case{"denominator_beyond_64_bits", "1/99999999999999999999", false,
                     {1, std::numeric_limits<int64_t>::max(), 0.0}},
        t_parse_case{"numerator_beyond_64_bits", "99999999999999999999/2", false,
                     {std::numeric_limits<int64_t>::max(), 2, 0.0}},
        t_parse_case{"not_a_number", "nan", false, {0, 1, 0.0}},
        t_parse_case{"infinity", "inf", false, {0, 1, 0.0}},
        t_parse_case{"overflowing_decimal", "1e999", false, {0, 1, 0.0}},
        t_parse_case{"infinite_whole_before_fraction", "inf 1/2", false, {1, 2, 0.0}}),
    [](const ::testing::TestParamInfo<t_parse_case>& info) { return std::string(info.param.name); });

// A blank text is valid and means no change, so the target starts with a value other than the
// default; a parser that reset it to zero would be caught.
TEST(parse_mixed_number, nothing_typed_leaves_the_target_unchanged)
{
    struct t_case {
        const char* name;
        const char* text;
    };
    const t_case cases[] = {
        {"null", nullptr}, {"empty", ""}, {"spaces", "   "}, {"mixed_blanks", " \t\r\n "}};
    for (const t_case& c : cases) {
        t_mixed_number target{3, 8, 5.0};
        EXPECT_TRUE(parse_mixed_number(target, c.text)) << c.name;
        EXPECT_TRUE(same_fields(target, {3, 8, 5.0})) << c.name;
    }
}

TEST(parse_mixed_number, zero_byte_inside_a_view_makes_the_text_invalid)
{
    t_mixed_number target;
    // The literal is split because "\05" would be read as one octal escape. The explicit length 4
    // keeps the zero byte and the 5 inside the view, where a plain C string would end after 12.
    EXPECT_FALSE(parse_mixed_number(target, std::string_view("12\0" "5", 4)));
    EXPECT_TRUE(parse_mixed_number(target, std::string("3 1/2")));
    EXPECT_TRUE(same_fields(target, {1, 2, 3.0}));
}

TEST(parse_mixed_number, hostile_texts_fail_cleanly)
{
    // Ten thousand digits exceed both 64-bit integers and the range of a double, so they strain
    // the integer and the decimal path alike.
    const std::string digits(10000, '7');
    const std::vector<std::string> texts = {
        digits + "x",
        digits + "/" + digits,
        "1 " + digits + "/2",
        std::string(5000, '/'),
        std::string(5000, ' ') + "/",
        "1e-99999",  // underflows to zero: a valid, if odd, text
        "- 1/2",
        "--1",
        "0x",
    };
    for (const std::string& text : texts) {
        t_mixed_number target;
        // The verdict is ignored on purpose of the rule below: whether valid or not, a target must
        // keep a nonzero denominator and a finite whole part, as later arithmetic divides by the
        // one and scales the other.
        parse_mixed_number(target, text);
        // Whatever the verdict, the value must stay usable.
        EXPECT_NE(target.denominator, 0) << text.substr(0, 40);
        EXPECT_TRUE(std::isfinite(target.whole)) << text.substr(0, 40);
    }
}

// ---- printing ----

struct t_print_case {
    const char* name;
    t_mixed_number value;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const t_print_case& c)
{
    return os << c.name;
}

class mixed_number_text_cases : public ::testing::TestWithParam<t_print_case> {};

// Both text forms are checked against one expected string, so they cannot drift apart.
TEST_P(mixed_number_text_cases, utf8_and_utf16_forms)
{
    const t_print_case& c = GetParam();
    EXPECT_EQ(mixed_number_to_text(c.value), c.text);
    const std::string text = c.text;
    // Widening byte by byte is correct for ASCII alone, so the expected texts in the table must
    // stay ASCII.
    EXPECT_EQ(mixed_number_to_wide_text(c.value), std::u16string(text.begin(), text.end()));
}

// Decimals are rounded to six places and lose trailing zeros, and large values print in full,
// without an exponent. A value between -1 and 0 has a zero whole part that cannot show a sign, so
// the minus stands at the numerator, as in "0 -1/2". Negative zero prints as plain 0.
INSTANTIATE_TEST_SUITE_P(
    values, mixed_number_text_cases,
    ::testing::Values(
        t_print_case{"integer", {0, 1, 12.0}, "12"},
        t_print_case{"whole_and_fraction", {3, 8, 12.0}, "12 3/8"},
        t_print_case{"decimal", {0, 1, 2.5}, "2.5"},
        t_print_case{"fraction_below_one", {1, 2, 0.0}, "0 1/2"},
        t_print_case{"negative_whole_and_fraction", {1, 2, -3.0}, "-3 1/2"},
        t_print_case{"negative_fraction_between_minus_one_and_zero", {-1, 2, 0.0}, "0 -1/2"},
        t_print_case{"seven_decimals_cut_to_six", {0, 1, 0.1234567}, "0.123457"},
        t_print_case{"near_integer_within_decimal_tolerance", {0, 1, 2.9999996}, "3"},
        t_print_case{"near_integer_within_integral_tolerance", {0, 1, 4.00000005}, "4"},
        t_print_case{"negative_zero", {0, 1, -0.0}, "0"},
        t_print_case{"negative_decimal", {0, 1, -2.5}, "-2.5"},
        t_print_case{"beyond_32_bits", {0, 1, 3000000000.0}, "3000000000"},
        t_print_case{"beyond_32_bits_with_decimals", {0, 1, 3000000000.5}, "3000000000.5"},
        t_print_case{"beyond_64_bits", {0, 1, 1e20}, "100000000000000000000"},
        t_print_case{"decimal_whole_with_fraction", {1, 4, 2.5}, "2.5 1/4"},
        t_print_case{"large_fraction", {1, 4294967291, 7.0}, "7 1/4294967291"}),
    [](const ::testing::TestParamInfo<t_print_case>& info) { return std::string(info.param.name); });

// Follows one typed size through its whole life. "7/4" is stored as {7, 4, 0.0}, evaluates to
// 1.75, is normalised to {3, 4, 1.0} and prints as "1 3/4".
TEST(mixed_number_text, typed_sizes_read_evaluate_and_print_back)
{
    struct t_case {
        const char* typed;
        double value;
        const char* printed;  // after normalize()
    };
    const t_case cases[] = {
        {"12", 12.0, "12"},
        {"  3 1/2  ", 3.5, "3 1/2"},
        {"1/2", 0.5, "0 1/2"},
        {"7/4", 1.75, "1 3/4"},
        {"2.5", 2.5, "2.5"},
        {"-3 1/2", -3.5, "-3 1/2"},
        {"-1/2", -0.5, "0 -1/2"},
        {"12 6/16", 12.375, "12 3/8"},
        {"0.1234567", 0.1234567, "0.123457"},
    };
    for (const t_case& c : cases) {
        t_mixed_number v;
        ASSERT_TRUE(parse_mixed_number(v, c.typed)) << c.typed;
        EXPECT_DOUBLE_EQ(v.to_double(), c.value) << c.typed;
        v.normalize();
        // Normalising may change the form but not the value.
        EXPECT_DOUBLE_EQ(v.to_double(), c.value) << c.typed << " after normalize";
        EXPECT_EQ(mixed_number_to_text(v), c.printed) << c.typed;
    }
}

TEST(mixed_number_text, round_trips_through_parsing)
{
    // Normalised values print and parse back to the same fields; decimals with up to six
    // places parse back within the size tolerance.
    std::mt19937 rng(42);
    // The fixed seed gives the same engine output on each run, and the case number in the messages
    // points to the failing step.
    std::uniform_int_distribution<int> whole_dist(-5000, 5000);
    std::uniform_int_distribution<int> shift_dist(1, 6);
    std::uniform_int_distribution<int> millionths(0, 999999);
    for (int i = 0; i < 2000; ++i) {
        // Powers of two from 2 to 64, with a numerator below the denominator, so the fraction is
        // proper before normalize reduces it.
        const int64_t denominator = int64_t(1) << shift_dist(rng);
        std::uniform_int_distribution<int64_t> numerator_dist(0, denominator - 1);
        t_mixed_number value{numerator_dist(rng), denominator, double(whole_dist(rng))};
        // Needed for the comparison of fields below: an unreduced 2/8 has to become 1/4 first, and
        // a zero numerator gets the denominator 1.
        value.normalize();
        const std::string text = mixed_number_to_text(value);
        t_mixed_number back;
        ASSERT_TRUE(parse_mixed_number(back, text)) << "seed 42 case " << i << " text " << text;
        ASSERT_TRUE(same_fields(back, value)) << "seed 42 case " << i << " text " << text;

        // Built from millionths because the text holds six decimals; finer values would be rounded
        // away and miss the narrow tolerance.
        const double decimal = whole_dist(rng) + millionths(rng) / 1e6;
        const std::string decimal_text = mixed_number_to_text(t_mixed_number::from_double(decimal));
        // The variable still holds the fraction from the first parse, so this also shows that
        // reading a plain decimal clears an old fraction.
        ASSERT_TRUE(parse_mixed_number(back, decimal_text)) << "seed 42 case " << i;
        ASSERT_NEAR(back.to_double(), decimal, 1e-9) << "seed 42 case " << i << " " << decimal_text;
    }
}

TEST(mixed_number_text, file_form_is_the_same_under_a_german_locale_with_the_c_guard)
{
    // Must live through the whole test. The guard created further down is destroyed before it, so
    // the locales are undone in reverse order.
    t_german_numeric_locale german;
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";

    // Without the guard the grids' form: decimal comma both ways.
    EXPECT_EQ(mixed_number_to_text({0, 1, 2.5}), "2,5");
    t_mixed_number grid_value;
    EXPECT_TRUE(parse_mixed_number(grid_value, "2,5"));
    EXPECT_EQ(grid_value.whole, 2.5);

    // From here to the end of the test the point is the separator again, although the German
    // locale is still set up around it. The same "2,5" that was read above is refused at the end.
    t_scoped_c_numeric_locale file_numbers;
    const struct {
        const char* text;
        t_mixed_number value;
    } cases[] = {{"2.5", {0, 1, 2.5}},
                 {"12 3/8", {3, 8, 12.0}},
                 {"0.123457", {0, 1, 0.123457}},
                 {"-3 1/2", {1, 2, -3.0}}};
    for (const auto& c : cases) {
        t_mixed_number parsed;
        EXPECT_TRUE(parse_mixed_number(parsed, c.text)) << c.text;
        EXPECT_TRUE(same_fields(parsed, c.value)) << c.text;
        EXPECT_EQ(mixed_number_to_text(c.value), c.text);
    }
    t_mixed_number comma;
    EXPECT_FALSE(parse_mixed_number(comma, "2,5"));
}

// ---- arithmetic ----

enum class t_operation { add, subtract, subtract_assign, add_assign, multiply, multiply_by_int };

// Row of the arithmetic table; the expected value is given in normal form and is compared field by
// field.
struct t_arithmetic_case {
    const char* name;
    t_operation operation;
    t_mixed_number a;
    t_mixed_number b;  // for multiply_by_int: k is b.whole
    t_mixed_number expected;
};

std::ostream& operator<<(std::ostream& os, const t_arithmetic_case& c)
{
    return os << c.name;
}

// Works on a copy, since the assigning operations change their object and the row is const. Just
// the returned value reaches the test; the change in place is checked by
// operations_on_the_value_itself.
t_mixed_number apply(const t_arithmetic_case& c)
{
    t_mixed_number a = c.a;
    switch (c.operation) {
    case t_operation::add: return a.add(c.b);
    case t_operation::subtract: return a.subtract(c.b);
    case t_operation::subtract_assign: return a.subtract_assign(c.b);
    case t_operation::add_assign: return a.add_assign(c.b);
    case t_operation::multiply: return a.multiply(c.b);
    case t_operation::multiply_by_int: return a.multiply_by_int(static_cast<int>(c.b.whole));
    }
    // Each enumerator returns inside the switch, so this is reached just for a number outside the
    // enumeration.
    return {};
}

class mixed_number_arithmetic : public ::testing::TestWithParam<t_arithmetic_case> {};

// The exact comparison of fields checks the form, the second one checks the value.
TEST_P(mixed_number_arithmetic, gives_the_normal_form)
{
    const t_arithmetic_case& c = GetParam();
    const t_mixed_number result = apply(c);
    EXPECT_TRUE(same_fields(result, c.expected));
    // The normal form's value is the exact result.
    EXPECT_NEAR(result.to_double(), c.expected.to_double(), 1e-12);
}

constexpr t_operation k_add = t_operation::add;
constexpr t_operation k_sub = t_operation::subtract;
constexpr t_operation k_sub_assign = t_operation::subtract_assign;
constexpr t_operation k_add_assign = t_operation::add_assign;
constexpr t_operation k_mul = t_operation::multiply;
constexpr t_operation k_mul_int = t_operation::multiply_by_int;

// Fractions are brought to a common denominator and the excess is carried: 2 1/4 + 1 7/8 gives 9/8
// beside 3, hence 4 1/8. Subtraction borrows: 2 1/4 - 1/2 leaves -1/4 beside 2, hence 1 3/4.
// Products take the whole value, so 1 3/4 squared is 49/16 or 3 1/16. Below zero the sign sits at
// the whole part where there is one: 1 1/4 - 3 1/2 is {1, 4, -2.0}, but 1/4 - 3/4 is {-1, 2, 0.0}.
// A decimal whole part may stay beside a fraction in a sum.
INSTANTIATE_TEST_SUITE_P(
    sizes, mixed_number_arithmetic,
    ::testing::Values(
        t_arithmetic_case{"halves_carry_into_the_whole", k_add, {1, 2, 0.0}, {1, 2, 0.0}, {0, 1, 1.0}},
        t_arithmetic_case{"eighths_and_quarters", k_add, {1, 4, 2.0}, {7, 8, 1.0}, {1, 8, 4.0}},
        t_arithmetic_case{"decimal_plus_fraction", k_add, {0, 1, 2.5}, {1, 4, 0.0}, {1, 4, 2.5}},
        t_arithmetic_case{"add_assign_of_another_value", k_add_assign, {1, 2, 1.0}, {1, 2, 1.0}, {0, 1, 3.0}},
        t_arithmetic_case{"subtract_borrows_from_the_whole", k_sub, {1, 4, 2.0}, {1, 2, 0.0}, {3, 4, 1.0}},
        t_arithmetic_case{"subtract_assign_borrows_alike", k_sub_assign, {1, 4, 2.0}, {1, 2, 0.0}, {3, 4, 1.0}},
        t_arithmetic_case{"subtract_to_a_whole_number", k_sub, {3, 4, 5.0}, {3, 4, 1.0}, {0, 1, 4.0}},
        t_arithmetic_case{"square_of_one_and_three_quarters", k_mul, {3, 4, 1.0}, {3, 4, 1.0}, {1, 16, 3.0}},
        t_arithmetic_case{"two_and_a_half_times_three", k_mul_int, {1, 2, 2.0}, {0, 1, 3.0}, {1, 2, 7.0}},
        t_arithmetic_case{"times_zero", k_mul_int, {1, 2, 2.0}, {0, 1, 0.0}, {0, 1, 0.0}},
        t_arithmetic_case{"unreduced_operands", k_add, {2, 8, 0.0}, {6, 16, 0.0}, {5, 8, 0.0}},
        // Below zero the results are exact too.
        t_arithmetic_case{"negative_plus_positive_fraction", k_add, {1, 2, -3.0}, {1, 4, 0.0}, {1, 4, -3.0}},
        t_arithmetic_case{"negative_minus_fraction", k_sub, {1, 2, -3.0}, {1, 2, 0.0}, {0, 1, -4.0}},
        t_arithmetic_case{"difference_below_zero", k_sub, {1, 4, 0.0}, {3, 4, 0.0}, {-1, 2, 0.0}},
        t_arithmetic_case{"difference_below_minus_one", k_sub_assign, {1, 4, 1.0}, {1, 2, 3.0}, {1, 4, -2.0}},
        t_arithmetic_case{"negative_times_int", k_mul_int, {1, 2, -3.0}, {0, 1, 2.0}, {0, 1, -7.0}},
        t_arithmetic_case{"times_negative_int", k_mul_int, {1, 2, 2.0}, {0, 1, -1.0}, {1, 2, -2.0}},
        t_arithmetic_case{"negative_times_fraction", k_mul, {1, 2, -3.0}, {1, 2, 0.0}, {3, 4, -1.0}},
        t_arithmetic_case{"negative_fraction_plus_one", k_add, {-1, 2, 0.0}, {0, 1, 1.0}, {1, 2, 0.0}},
        // A decimal whole part times a fraction keeps the part of the cross term that is
        // not a whole number of the common denominator.
        t_arithmetic_case{"decimal_times_half", k_mul, {0, 1, 2.5}, {1, 2, 0.0}, {0, 1, 1.25}},
        t_arithmetic_case{"decimal_times_one_and_a_half", k_mul, {0, 1, 2.5}, {1, 2, 1.0}, {0, 1, 3.75}}),
    [](const ::testing::TestParamInfo<t_arithmetic_case>& info) { return std::string(info.param.name); });

TEST(mixed_number_arithmetic_limits, fractions_beyond_64_bits_degrade_to_the_decimal_value)
{
    // Two large primes: the common denominator no longer fits 64 bits.
    const t_mixed_number a{1, 4294967291, 0.0};
    // The product of the two denominators is about 1.8e19, above the int64_t maximum of about
    // 9.2e18, so the sum cannot be kept as a fraction.
    const t_mixed_number b{1, 4294967279, 0.0};
    const double expected = 1.0 / 4294967291.0 + 1.0 / 4294967279.0;

    const t_mixed_number sum = a.add(b);
    EXPECT_EQ(sum.numerator, 0);
    EXPECT_EQ(sum.denominator, 1);
    // The sum is near 4.7e-10, so the tolerance has to be far smaller than usual; with 1e-9 a
    // result of zero would pass.
    EXPECT_NEAR(sum.whole, expected, 1e-20);

    const t_mixed_number product = t_mixed_number{1, 4294967291, 3.0}.multiply({1, 4294967279, 5.0});
    EXPECT_EQ(product.numerator, 0);
    EXPECT_NEAR(product.to_double(), (3.0 + 1.0 / 4294967291.0) * (5.0 + 1.0 / 4294967279.0), 1e-12);

    // The fraction is just below 1 and the value therefore close to 2. Its numerator times the
    // largest int would overflow, and the result of about 4.3e9 is compared with a wide tolerance.
    const t_mixed_number extreme{std::numeric_limits<int64_t>::max() - 1, std::numeric_limits<int64_t>::max(), 1.0};
    EXPECT_NEAR(extreme.multiply_by_int(std::numeric_limits<int>::max()).to_double(),
                2.0 * std::numeric_limits<int>::max(), 1e3);
}

TEST(mixed_number_arithmetic_limits, zero_denominator_is_left_unreduced)
{
    // Cross-multiplying gives the numerator 1 * 2 + 1 * 0 = 2 over 0 * 2 = 0, while the whole
    // parts add to 3. The zero denominator stays visible in the result and the fraction is not
    // reduced.
    const t_mixed_number broken{1, 0, 2.0};
    const t_mixed_number sum = broken.add({1, 2, 1.0});
    EXPECT_EQ(sum.denominator, 0);
    EXPECT_EQ(sum.numerator, 2);
    EXPECT_EQ(sum.whole, 3.0);
    EXPECT_EQ(broken.multiply_by_int(3).numerator, 3);
}

TEST(mixed_number_arithmetic_self, operations_on_the_value_itself)
{
    // Target and operand are the same object, so a field stored too early would spoil a later
    // read. 1 1/2 added to itself must give 3, with the fraction gone.
    t_mixed_number x{1, 2, 1.0};
    x.add_assign(x);
    EXPECT_TRUE(same_fields(x, {0, 1, 3.0})) << "adding a value to itself gives the decimal double";

    t_mixed_number y{3, 8, 12.0};
    y.subtract_assign(y);
    EXPECT_TRUE(same_fields(y, {0, 1, 0.0}));

    // The same subtraction with a separate operand, which must end in the same fields as the
    // aliased one above.
    t_mixed_number z{3, 8, 12.0};
    const t_mixed_number copy = z;
    z.subtract_assign(copy);
    EXPECT_TRUE(same_fields(z, {0, 1, 0.0}));
}

TEST(mixed_number_arithmetic_property, add_and_subtract_match_rational_arithmetic)
{
    // Values of both signs: the result's value is exact, and subtracting b again gives a.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> whole_dist(-50, 50);
    std::uniform_int_distribution<int> shift_dist(0, 5);
    std::uniform_int_distribution<int> k_dist(-20, 20);
    // Gives normalised values with denominators from 1 to 32. They must be in normal form because
    // subtracting b again is compared with a field by field. Such small denominators also keep the
    // products far within 64 bits.
    auto random_value = [&] {
        const int64_t d = int64_t(1) << shift_dist(rng);
        std::uniform_int_distribution<int64_t> n_dist(0, d - 1);
        t_mixed_number v{n_dist(rng), d, double(whole_dist(rng))};
        v.normalize();
        return v;
    };
    for (int i = 0; i < 5000; ++i) {
        const t_mixed_number a = random_value();
        const t_mixed_number b = random_value();
        const t_mixed_number sum = a.add(b);
        const t_mixed_number difference = a.subtract(b);
        const t_mixed_number product = a.multiply(b);
        const int k = k_dist(rng);
        const t_mixed_number scaled = a.multiply_by_int(k);
        ASSERT_NEAR(sum.to_double(), a.to_double() + b.to_double(), 1e-9) << "seed 42 case " << i;
        ASSERT_NEAR(difference.to_double(), a.to_double() - b.to_double(), 1e-9) << "seed 42 case " << i;
        ASSERT_NEAR(product.to_double(), a.to_double() * b.to_double(), 1e-9) << "seed 42 case " << i;
        ASSERT_NEAR(scaled.to_double(), a.to_double() * k, 1e-9) << "seed 42 case " << i << " k " << k;
        // Stricter than the checks above: the fields must match exactly, so a fraction lost to
        // rounding would show.
        ASSERT_TRUE(same_fields(sum.subtract(b), a)) << "seed 42 case " << i;
        // The normal form in three rules: a positive denominator, a fraction below one in
        // magnitude, and a numerator below zero only beside a zero whole part.
        for (const t_mixed_number& r : {sum, difference, product, scaled}) {
            ASSERT_GT(r.denominator, 0) << "seed 42 case " << i;
            ASSERT_LT(std::abs(r.numerator), r.denominator) << "seed 42 case " << i;
            // A negative numerator only where the sign factor cannot carry the minus.
            if (r.numerator < 0) {
                ASSERT_EQ(r.whole, 0.0) << "seed 42 case " << i;
            }
            // Normalising a result changes nothing.
            t_mixed_number again = r;
            ASSERT_FALSE(again.normalize()) << "seed 42 case " << i;
        }
    }
}

// The operand is evaluated first, 2 1/2 being 2.5, and 2.5 x 1.5 = 3.75 comes back as a decimal
// without a fraction.
TEST(mixed_number_arithmetic, multiply_by_double_gives_a_decimal)
{
    const t_mixed_number r = t_mixed_number{1, 2, 2.0}.multiply_by_double(1.5);
    EXPECT_TRUE(same_fields(r, {0, 1, 3.75}));
}

// ---- normalize ----

struct t_normalize_case {
    const char* name;
    t_mixed_number before;
    t_mixed_number after;
    // What normalize must return: true when it altered a field, false when the value was in normal
    // form or could not be reduced.
    bool changed;
};

std::ostream& operator<<(std::ostream& os, const t_normalize_case& c)
{
    return os << c.name;
}

class mixed_number_normalize : public ::testing::TestWithParam<t_normalize_case> {};

// Normalises a copy, as the parameter is const, and checks the returned flag together with the
// fields.
TEST_P(mixed_number_normalize, reduces_and_carries)
{
    const t_normalize_case& c = GetParam();
    t_mixed_number v = c.before;
    EXPECT_EQ(v.normalize(), c.changed);
    EXPECT_TRUE(same_fields(v, c.after));
}

// {6, 4, 1.0} reduces to 3/2 and carries one, giving {1, 2, 2.0}. With a negative whole part the
// fraction adds to the magnitude: {5, 4, -3.0} is -(3 + 5/4) and becomes -4 1/4, while {-1, 2,
// -3.0} is -(3 - 1/2) and becomes -2 1/2. A zero or negative denominator leaves the fields as they
// are and returns false.
INSTANTIATE_TEST_SUITE_P(
    forms, mixed_number_normalize,
    ::testing::Values(
        t_normalize_case{"zero_numerator_over_four", {0, 4, 3.0}, {0, 1, 3.0}, true},
        t_normalize_case{"reduce_and_carry", {6, 4, 1.0}, {1, 2, 2.0}, true},
        t_normalize_case{"already_normal", {1, 2, 3.0}, {1, 2, 3.0}, false},
        t_normalize_case{"decimal", {0, 1, 2.5}, {0, 1, 2.5}, false},
        t_normalize_case{"improper_fraction", {7, 4, 0.0}, {3, 4, 1.0}, true},
        t_normalize_case{"exact_whole_multiple", {8, 4, 1.0}, {0, 1, 3.0}, true},
        t_normalize_case{"zero_denominator_untouched", {1, 0, 2.0}, {1, 0, 2.0}, false},
        t_normalize_case{"negative_denominator_untouched", {1, -2, 0.0}, {1, -2, 0.0}, false},
        t_normalize_case{"negative_half_stays", {-1, 2, 0.0}, {-1, 2, 0.0}, false},
        t_normalize_case{"negative_whole_and_fraction_stays", {1, 2, -3.0}, {1, 2, -3.0}, false},
        t_normalize_case{"negative_numerator_with_negative_whole", {-1, 2, -3.0}, {1, 2, -2.0}, true},
        t_normalize_case{"improper_fraction_below_zero", {5, 4, -3.0}, {1, 4, -4.0}, true}),
    [](const ::testing::TestParamInfo<t_normalize_case>& info) { return std::string(info.param.name); });

// ---- comparisons ----

TEST(mixed_number_compare, uses_the_size_tolerance)
{
    struct t_case {
        const char* name;
        t_mixed_number a;
        t_mixed_number b;
        bool equal;
        bool less;
    };
    // The tolerance lies between the differences 0.0000005, which counts as equal, and 0.00001,
    // which does not. A value within the tolerance is not less, even if its double is smaller.
    const t_case cases[] = {
        {"decimal_half_and_fraction_half", {0, 1, 0.5}, {1, 2, 0.0}, true, false},
        {"within_tolerance", {0, 1, 1.0}, {0, 1, 1.0000005}, true, false},
        {"just_beyond_tolerance", {0, 1, 1.0}, {0, 1, 1.00001}, false, true},
        {"greater", {1, 2, 3.0}, {0, 1, 3.4}, false, false},
        {"negative_mixed_below_negative_whole", {1, 2, -3.0}, {0, 1, -3.0}, false, true},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(c.a.is_equal(c.b), c.equal) << c.name;
        // Equality is tested in both directions, so it must not depend on which operand comes
        // first.
        EXPECT_EQ(c.b.is_equal(c.a), c.equal) << c.name;
        EXPECT_EQ(c.a.is_less(c.b), c.less) << c.name;
        // The second comparison must be the exact opposite of the first, also for values that are
        // equal within the tolerance.
        EXPECT_EQ(c.a.is_greater_or_equal(c.b), !c.less) << c.name;
    }

    struct t_double_case {
        const char* name;
        t_mixed_number a;
        double x;
        bool less_or_equal;
    };
    // Less or equal reaches a little past the limit: 1 1/2 still counts as not greater than
    // 1.4999995, but it is greater than 1.4.
    const t_double_case double_cases[] = {
        {"within_tolerance_above", {1, 2, 1.0}, 1.5000005, true},
        {"within_tolerance_below", {1, 2, 1.0}, 1.4999995, true},
        {"clearly_above", {1, 2, 1.0}, 1.4, false},
        {"clearly_below", {1, 2, 1.0}, 1.6, true},
    };
    for (const t_double_case& c : double_cases) {
        EXPECT_EQ(c.a.is_less_or_equal_double(c.x), c.less_or_equal) << c.name;
        EXPECT_EQ(c.a.is_greater_double(c.x), !c.less_or_equal) << c.name;
    }
}

// ---- fraction grid ----

struct t_round_case {
    const char* name;
    t_mixed_number before;
    // Number of steps in one whole, so 8 means eighths; zero and negative values mean no grid.
    int N;
    bool rounded;
    t_mixed_number after;
};

std::ostream& operator<<(std::ostream& os, const t_round_case& c)
{
    return os << c.name;
}

class round_to_fraction_cases : public ::testing::TestWithParam<t_round_case> {};

// Compares the returned flag as well as the fields, because the flag can be true for a value that
// did not move.
TEST_P(round_to_fraction_cases, rounds_up_to_the_grid)
{
    const t_round_case& c = GetParam();
    t_mixed_number v = c.before;
    EXPECT_EQ(v.round_to_fraction(c.N), c.rounded);
    EXPECT_TRUE(same_fields(v, c.after));
}

// 5/16 is 2.5 eighths and goes up to 3/8; 1/3 is 1.33 quarters, goes up to 2/4 and is reduced to
// 1/2. Reaching the next whole keeps the grid's denominator, so 2 15/16 ends as {0, 8, 3.0} and
// not in normal form. Negative values move away from zero, -5/16 to -3/8. The value is normalised
// before the test against the grid, so 6/16 counts as 3/8 and is not reported as rounded, whereas
// 1/2 on sixteenths is reported although it stays 1/2.
INSTANTIATE_TEST_SUITE_P(
    grids, round_to_fraction_cases,
    ::testing::Values(
        t_round_case{"five_sixteenths_to_eighths", {5, 16, 1.0}, 8, true, {3, 8, 1.0}},
        t_round_case{"below_the_first_step", {1, 64, 0.0}, 8, true, {1, 8, 0.0}},
        t_round_case{"up_to_the_next_whole", {15, 16, 2.0}, 8, true, {0, 8, 3.0}},
        t_round_case{"already_on_the_grid", {3, 8, 1.0}, 8, false, {3, 8, 1.0}},
        t_round_case{"no_fraction", {0, 1, 12.0}, 8, false, {0, 1, 12.0}},
        t_round_case{"coarser_fraction_reported_as_rounded", {1, 2, 4.0}, 16, true, {1, 2, 4.0}},
        t_round_case{"normalised_first", {6, 16, 0.0}, 8, false, {3, 8, 0.0}},
        t_round_case{"thirds_to_quarters", {1, 3, 0.0}, 4, true, {1, 2, 0.0}},
        t_round_case{"exactly_on_a_finer_step", {2, 16, 0.0}, 8, false, {1, 8, 0.0}},
        t_round_case{"halves", {1, 3, 5.0}, 2, true, {1, 2, 5.0}},
        t_round_case{"negative_up_to_the_next_whole_away_from_zero", {15, 16, -3.0}, 8, true, {0, 8, -4.0}},
        t_round_case{"negative_fraction_alone", {-5, 16, 0.0}, 8, true, {-3, 8, 0.0}},
        t_round_case{"no_grid", {1, 3, 0.0}, 0, false, {1, 3, 0.0}},
        t_round_case{"negative_grid", {1, 3, 0.0}, -8, false, {1, 3, 0.0}},
        t_round_case{"zero_denominator", {1, 0, 0.0}, 8, false, {1, 0, 0.0}}),
    [](const ::testing::TestParamInfo<t_round_case>& info) { return std::string(info.param.name); });

TEST(round_to_fraction_property, rounds_to_the_nearest_grid_point_at_or_above)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> k_dist(0, 6);
    std::uniform_int_distribution<int64_t> d_dist(2, 1000);
    for (int i = 0; i < 3000; ++i) {
        // Grids from 2 to 128 steps per whole.
        const int N = 2 << k_dist(rng);
        const int64_t d = d_dist(rng);
        // The numerator stays between 1 and d - 1, so there is a true fraction to round each time.
        std::uniform_int_distribution<int64_t> n_dist(1, d - 1);
        t_mixed_number v{n_dist(rng), d, 7.0};
        const double before = v.to_double();
        v.round_to_fraction(N);
        const double after = v.to_double();
        ASSERT_GE(after, before - 1e-12) << "seed 42 case " << i << " N " << N;
        // Together with the line above this allows a rise of at most one step; the tiny margin
        // absorbs the rounding of the doubles.
        ASSERT_LE(after - before, 1.0 / N + 1e-12) << "seed 42 case " << i << " N " << N;
        // Counts steps above the whole part 7. The count must be an integer, and it may reach N
        // when the fraction was carried to 8.
        const double steps = (after - 7.0) * N;
        ASSERT_NEAR(steps, std::round(steps), 1e-9) << "seed 42 case " << i << " N " << N;
    }
}

TEST(decimal_to_fraction, converts_decimals_over_the_scale)
{
    struct t_case {
        const char* name;
        t_mixed_number before;
        double D;
        t_mixed_number after;
    };
    // The decimals are multiplied by D and rounded to a whole numerator: 0.3 x 16 = 4.8 becomes 5,
    // so 2.3 turns into 2 5/16. Afterwards the result is reduced, 25/100 to 1/4, or carried, 2.99
    // to {0, 1, 3.0}. A value that already has a fraction is left alone, and so is each one when D
    // is below 1.
    const t_case cases[] = {
        {"two_point_three_in_sixteenths", {0, 1, 2.3}, 16, {5, 16, 2.0}},
        {"fraction_left_alone", {1, 3, 2.0}, 16, {1, 3, 2.0}},
        {"half_reduced", {0, 1, 0.5}, 16, {1, 2, 0.0}},
        {"rounds_up_to_the_next_whole", {0, 1, 2.99}, 16, {0, 1, 3.0}},
        {"integral", {0, 1, 4.0}, 100, {0, 1, 4.0}},
        {"hundredths", {0, 1, 12.25}, 100, {1, 4, 12.0}},
        {"negative_value_keeps_its_sign", {0, 1, -2.3}, 16, {5, 16, -2.0}},
        {"negative_value_above_minus_one", {0, 1, -0.5}, 16, {-1, 2, 0.0}},
        {"beyond_32_bits", {0, 1, 3000000000.5}, 2, {1, 2, 3000000000.0}},
        {"zero_scale_changes_nothing", {0, 1, 2.3}, 0, {0, 1, 2.3}},
        {"scale_below_one_changes_nothing", {0, 1, 2.3}, 0.5, {0, 1, 2.3}},
    };
    for (const t_case& c : cases) {
        t_mixed_number v = c.before;
        v.decimal_to_fraction(c.D);
        EXPECT_TRUE(same_fields(v, c.after)) << c.name;
    }
}

TEST(is_on_fraction_grid, judges_the_fraction_rounded_to_the_scale)
{
    struct t_case {
        const char* name;
        t_mixed_number v;
        double D;
        int N;
        bool on_grid;
    };
    // The decimals are first turned into a fraction over D and then compared with the grid: 2.25
    // gives 4/16, which is 2/8 and lies on eighths, while 2.3 gives 5/16 and does not. A value
    // that already has a fraction is accepted without a look at its denominator, so 1/3 passes. A
    // zero grid or a zero scale gives false.
    const t_case cases[] = {
        {"quarter_on_eighths", {0, 1, 2.25}, 16, 8, true},
        {"five_sixteenths_not_on_eighths", {0, 1, 2.3}, 16, 8, false},
        {"integral", {0, 1, 4.0}, 16, 8, true},
        {"with_a_fraction", {1, 3, 0.0}, 16, 8, true},
        {"rounds_to_the_next_whole", {0, 1, 2.999}, 16, 8, true},
        {"hundredths_scale", {0, 1, 3.125}, 1000, 8, true},
        {"hundredths_scale_off_grid", {0, 1, 3.13}, 100, 8, false},
        {"negative_judged_like_positive", {0, 1, -2.25}, 16, 8, true},
        {"no_grid", {0, 1, 2.25}, 16, 0, false},
        {"no_scale", {0, 1, 2.25}, 0, 8, false},
    };
    for (const t_case& c : cases) {
        // Kept to show that the question leaves its argument unchanged, although the answer
        // depends on a rounded value.
        const t_mixed_number before = c.v;
        EXPECT_EQ(is_on_fraction_grid(c.v, c.D, c.N), c.on_grid) << c.name;
        EXPECT_TRUE(same_fields(c.v, before)) << c.name;
    }
}

// ---- helpers ----

TEST(greatest_common_divisor, euclid_with_truncated_remainders)
{
    struct t_case {
        int64_t a;
        int64_t b;
        int64_t expected;
    };
    // 12 and 18 run through (18, 12), (12, 6) and (6, 0) to 6, and a zero operand gives the other
    // one. In the last row the remainder of the smallest int64_t by -1 overflows in C++ and can
    // stop the program, so that step must not be computed directly. The result takes the sign of
    // the last divisor there.
    const t_case cases[] = {
        {12, 18, 6},
        {18, 12, 6},
        {7, 0, 7},
        {0, 5, 5},
        {17, 5, 1},
        {std::numeric_limits<int64_t>::min(), -1, -1},
    };
    for (const t_case& c : cases)
        EXPECT_EQ(greatest_common_divisor(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

TEST(mixed_point, compares_both_coordinates_with_the_tolerance)
{
    // The point (3 1/2, 4). The checks give its x as the decimal 3.5, so equality must go by value
    // and not by form.
    const t_mixed_point p{{1, 2, 3.0}, {0, 1, 4.0}};
    EXPECT_TRUE(p.is_equal({{0, 1, 3.5}, {0, 1, 4.0000001}}));
    // This line moves y alone and the next one x alone, so neither coordinate can be left out of
    // the comparison.
    EXPECT_FALSE(p.is_equal({{0, 1, 3.5}, {0, 1, 4.1}}));
    EXPECT_FALSE(p.is_equal({{0, 1, 3.6}, {0, 1, 4.0}}));
    // A default point must have the denominator 1 in both coordinates, not 0, to be usable in
    // arithmetic.
    const t_mixed_point zero;
    EXPECT_TRUE(same_fields(zero.x, {0, 1, 0.0}));
    EXPECT_TRUE(same_fields(zero.y, {0, 1, 0.0}));
}

}  // namespace
