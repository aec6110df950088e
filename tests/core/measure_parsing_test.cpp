/*
 * Checks how typed sizes turn into result codes and printed text, and how a list of sizes gets one
 * common power of ten. Typed text goes in with a fraction index, and the tests compare the
 * returned code and the text printed back; the warning variants are watched through a message sink
 * that collects the messages. Reading depends on the numeric locale in force, so the parser tests
 * hold a t_scoped_c_numeric_locale before they call, apart from the one that switches to a comma
 * locale. The scaling tests run the whole search, then extending the scale and checking the limit
 * on their own.
 */
#include "core/measure_parsing.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include <locale.h>

#include "core/message_sink.h"
#include "core/platform/c_locale.h"
#include "ui_texts/ui_texts.h"

namespace {

// std::to_string writes a double with six decimals, so whole parts that differ by less than a
// millionth can look alike in a failure message.
std::string describe(const t_mixed_number& v)
{
    return "{" + std::to_string(v.numerator) + ", " + std::to_string(v.denominator) + ", " +
           std::to_string(v.whole) + "}";
}

// A NaN compares unequal even to itself, so an expected NaN is checked with isnan; the row
// nan_is_offending relies on this.
void expect_same_fields(const t_mixed_number& actual, const t_mixed_number& expected, const std::string& where)
{
    EXPECT_EQ(actual.numerator, expected.numerator) << where << ": got " << describe(actual);
    EXPECT_EQ(actual.denominator, expected.denominator) << where << ": got " << describe(actual);
    if (std::isnan(expected.whole)) {
        EXPECT_TRUE(std::isnan(actual.whole)) << where << ": got " << describe(actual);
    } else {
        EXPECT_DOUBLE_EQ(actual.whole, expected.whole) << where << ": got " << describe(actual);
    }
}

// ---- strict converters ----

TEST(parse_strict, whole_text_must_be_the_number)
{
    struct t_case {
        const char* text;
        bool ok;
        int value;
    };
    // Leading blanks pass, trailing ones do not, and an empty text counts as a valid 0. The value
    // column is read for valid rows; in the others it is a filler.
    const t_case cases[] = {
        {"12", true, 12},       {"-7", true, -7},         {" 12", true, 12},
        {"", true, 0},          {"12x", false, 0},        {"12 ", false, 0},
        {"1.5", false, 0},      {"x", false, 0},          {"2147483647", true, 2147483647},
        // Beyond int: must not come back as a wrapped value reported as success.
        {"2147483648", false, 0}, {"99999999999999999999", false, 0}, {"-2147483649", false, 0},
    };
    t_scoped_c_numeric_locale c_locale;
    for (const t_case& c : cases) {
        // Starts at a number that no row expects, so a converter that reports success without
        // storing a result is caught, also for the empty text that must give 0.
        int out = -12345;
        EXPECT_EQ(parse_int_strict(c.text, out), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(out, c.value) << "'" << c.text << "'";
        }
    }
    int out = 5;
    // A null pointer is refused, unlike the empty text above.
    EXPECT_FALSE(parse_int_strict(nullptr, out));
}

TEST(parse_strict, doubles)
{
    struct t_case {
        const char* text;
        bool ok;
        double value;
    };
    const t_case cases[] = {
        {"12.5", true, 12.5}, {" -0.25", true, -0.25}, {"", true, 0.0},
        {"12.5x", false, 0},  {"12.5 ", false, 0},     {"1,5", false, 0},
    };
    // Fixes the point as decimal separator, which is what makes "1,5" invalid here.
    t_scoped_c_numeric_locale c_locale;
    for (const t_case& c : cases) {
        double out = -1.0;
        EXPECT_EQ(parse_double_strict(c.text, out), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(out, c.value) << "'" << c.text << "'";
        }
    }
    double out = 0;
    EXPECT_FALSE(parse_double_strict(nullptr, out));
}

// ---- measure parsers ----

struct t_measure_case {
    const char* name;
    const char* typed;
    // Chooses the rounding grid: 0 gives halves, 2 eighths, and the upper end 4 thirty-seconds, so
    // the step is 1 / (2 << k).
    int k;
    // In the rows 0 is accepted, 1 is text that gives no finite number, and 2 is a number that is
    // not above zero by more than the tolerance.
    int expected_code;
    const char* expected_text;  // for code 0
};

class positive_measure : public ::testing::TestWithParam<t_measure_case> {};

// The text starts as "untouched" to show that a refused input leaves the caller's text alone. The
// parsed value itself is not compared, just its printed form.
TEST_P(positive_measure, parses_rounds_and_prints)
{
    const t_measure_case& c = GetParam();
    t_scoped_c_numeric_locale c_locale;
    t_mixed_number value;
    std::string text = "untouched";
    const int code = parse_positive_measure(c.typed, c.k, value, text);
    EXPECT_EQ(code, c.expected_code);
    if (c.expected_code == k_measure_accepted) {
        EXPECT_EQ(text, c.expected_text);
    } else {
        EXPECT_EQ(text, "untouched");
    }
}

// Fractions go up to the grid: 12 5/16 with index 2 is 2.5 eighths, becomes 3 and prints as 12
// 3/8, while 2 15/16 is 7.5 eighths, becomes 8 and carries to 3. A decimal such as 12.5 has no
// fraction and stays as typed. The name column becomes part of the test name, so a new row needs a
// unique name of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, positive_measure,
    ::testing::Values(
        t_measure_case{"sixteenth_rounds_up_to_eighths", "12 5/16", 2, 0, "12 3/8"},
        t_measure_case{"decimal_stays", "12.5", 2, 0, "12.5"},
        t_measure_case{"whole_number", "1000", 3, 0, "1000"},
        t_measure_case{"blanks_around", "  3 1/2  ", 3, 0, "3 1/2"},
        t_measure_case{"half_reduced", "8/16", 3, 0, "0 1/2"},
        t_measure_case{"improper_fraction_carried", "7/4", 3, 0, "1 3/4"},
        t_measure_case{"tiny_fraction_to_grid", "2 1/64", 0, 0, "2 1/2"},
        t_measure_case{"fraction_rounds_to_next_whole", "2 15/16", 2, 0, "3"},
        t_measure_case{"zero", "0", 2, 2, ""},
        t_measure_case{"almost_zero", "0.0000005", 2, 2, ""},
        t_measure_case{"negative", "-1", 2, 2, ""},
        t_measure_case{"negative_fraction", "-1/2", 2, 2, ""},
        t_measure_case{"comma_under_point_locale", "12,5", 2, 1, ""},
        t_measure_case{"letters", "abc", 2, 1, ""},
        t_measure_case{"letter_after_number", "12a", 2, 1, ""},
        t_measure_case{"zero_denominator", "1/0", 2, 1, ""},
        // Not finite: no size can be scaled or drawn from these.
        t_measure_case{"nan", "nan", 2, 1, ""},
        t_measure_case{"infinity", "inf", 2, 1, ""},
        t_measure_case{"overflowing_exponent", "1e999", 2, 1, ""},
        // A stored fraction index outside 0..4 is taken at the nearer end.
        t_measure_case{"index_too_large", "1 1/64", 40, 0, "1 1/32"},
        t_measure_case{"index_negative", "1 1/64", -3, 0, "1 1/2"}),
    [](const ::testing::TestParamInfo<t_measure_case>& info) { return std::string(info.param.name); });

// Blank input keeps the value the caller passed in, and that value is then judged like a typed
// one: 5 1/4 is accepted and printed, a zero is out of range.
TEST(positive_measure_blank, leaves_the_value_and_tests_it)
{
    t_scoped_c_numeric_locale c_locale;
    t_mixed_number kept{1, 4, 5.0};
    std::string text;
    EXPECT_EQ(parse_positive_measure("   ", 3, kept, text), k_measure_accepted);
    EXPECT_EQ(text, "5 1/4");

    t_mixed_number zero;
    text = "untouched";
    EXPECT_EQ(parse_positive_measure("", 3, zero, text), k_measure_out_of_range);
    EXPECT_EQ(text, "untouched");
}

// Each test gets a fresh fixture and so starts with no messages. The sink is declared after the
// vector it fills, so it is destroyed first and its callback cannot reach a dead vector.
class captured_messages : public ::testing::Test {
protected:
    // Written before each test because one of them replaces this text with another language.
    void SetUp() override { write_ui_text(txt_invalid_number, "Invalid number"); }

    std::vector<t_message> messages;
    t_scoped_message_sink sink{[this](const t_message& m) { messages.push_back(m); }};
};

TEST_F(captured_messages, nonnegative_accepts_zero_and_warns_on_negative)
{
    t_scoped_c_numeric_locale c_locale;
    t_mixed_number value;
    std::string text;
    EXPECT_EQ(parse_nonnegative_measure_or_warn("0", 3, value, text), k_measure_accepted);
    EXPECT_EQ(text, "0");
    // A negative number this close to zero falls within the tolerance and counts as zero, so no
    // warning appears.
    EXPECT_EQ(parse_nonnegative_measure_or_warn("-0.0000001", 3, value, text), k_measure_accepted);
    EXPECT_TRUE(messages.empty());

    text = "kept";
    EXPECT_EQ(parse_nonnegative_measure_or_warn("-1", 3, value, text), k_measure_out_of_range);
    EXPECT_EQ(text, "kept");
    // Stops the test here if no message came, since the lines below index the vector.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Message");
    EXPECT_EQ(messages[0].text, "Invalid number: -1");
    EXPECT_EQ(messages[0].style, k_message_ok | k_message_centre);
}

TEST_F(captured_messages, positive_warns_with_the_typed_text_unchanged)
{
    t_scoped_c_numeric_locale c_locale;
    struct t_case {
        const char* typed;
        int code;
    };
    // The blanks around "12 x" must come back in the message, which shows that it quotes the raw
    // text and not a trimmed one.
    const t_case cases[] = {{" 12 x ", k_measure_not_a_number}, {"0", k_measure_out_of_range}};
    for (const t_case& c : cases) {
        messages.clear();
        t_mixed_number value;
        std::string text;
        EXPECT_EQ(parse_positive_measure_or_warn(c.typed, 3, value, text), c.code) << c.typed;
        ASSERT_EQ(messages.size(), 1u) << c.typed;
        EXPECT_EQ(messages[0].text, std::string("Invalid number: ") + c.typed);
    }
    // The last refused row left its message behind; without this the check for silence would fail.
    messages.clear();
    t_mixed_number value;
    std::string text;
    EXPECT_EQ(parse_positive_measure_or_warn("2 1/2", 3, value, text), k_measure_accepted);
    EXPECT_TRUE(messages.empty());
}

TEST_F(captured_messages, the_message_follows_the_current_language_text)
{
    // Replaces the text from SetUp, so the expectation holds only if the text is looked up when
    // the warning is made.
    write_ui_text(txt_invalid_number, u8"Ungültige Zahl");
    t_scoped_c_numeric_locale c_locale;
    t_mixed_number value;
    std::string text;
    parse_positive_measure_or_warn("x", 3, value, text);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Ungültige Zahl: x");
}

TEST(measure_user_locale, comma_locale_reads_and_prints_commas)
{
    // Replaces the numeric category alone in a copy of the global locale. A successful newlocale
    // takes over that copy, so german is the one handle to free.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", duplocale(LC_GLOBAL_LOCALE));
    if (german == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (the install script generates it)";
    const locale_t previous = uselocale(german);
    t_mixed_number value;
    std::string text;
    const int comma = parse_positive_measure("12,5", 3, value, text);
    // Copied because the next call gets the same text variable.
    const std::string comma_text = text;
    const int point = parse_positive_measure("12.5", 3, value, text);
    // The thread must leave the locale before it is freed. Both come before the expectations, so
    // the results are judged under the previous locale.
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(comma, k_measure_accepted);
    EXPECT_EQ(comma_text, "12,5");
    EXPECT_EQ(point, k_measure_not_a_number);
}

// ---- integer scaling ----

struct t_scale_case {
    const char* name;
    std::vector<t_mixed_number> values;
    bool ok;
    // In a failing row 0 means that scale and digits are not compared.
    double scale;
    int digits;
    t_mixed_number offending;  // for !ok
};

t_mixed_number d(double v) { return t_mixed_number::from_double(v); }

class integer_scale : public ::testing::TestWithParam<t_scale_case> {};

TEST_P(integer_scale, finds_the_power_of_ten_or_the_offending_size)
{
    const t_scale_case& c = GetParam();
    double scale = -1;
    int digits = -1;
    // Values that no row expects, so an output left unwritten shows up.
    t_mixed_number offending{9, 9, 9.0};
    const bool ok = search_integer_scale(c.values, scale, digits, offending);
    ASSERT_EQ(ok, c.ok);
    if (ok) {
        EXPECT_DOUBLE_EQ(scale, c.scale);
        EXPECT_EQ(digits, c.digits);
        // Both outputs must describe the same power of ten.
        EXPECT_DOUBLE_EQ(scale, std::pow(10.0, digits));
        EXPECT_LE(digits, 8);
    } else {
        expect_same_fields(offending, c.offending, "offending");
        if (c.scale > 0) {
            EXPECT_DOUBLE_EQ(scale, c.scale);
            EXPECT_EQ(digits, c.digits);
        }
    }
}

// The scale grows until each size is whole: 12.5 needs 10 and 0.25 needs 100, giving scale 100 and
// 2 digits. One third is whole at no power of ten and is reported as offending. Sizes must also
// stay within the limit after scaling, and the first one that breaks it is reported: 0.5 raises
// the scale to 10, then 500000000 is named and not 700000000.
INSTANTIATE_TEST_SUITE_P(
    cases, integer_scale,
    ::testing::Values(
        t_scale_case{"empty", {}, true, 1, 0, {}},
        t_scale_case{"hundredths", {d(1000), d(12.5), d(0.25)}, true, 100, 2, {}},
        t_scale_case{"fraction_halves", {t_mixed_number{1, 2, 3.0}}, true, 10, 1, {}},
        t_scale_case{"eighths", {t_mixed_number{3, 8, 12.0}}, true, 1000, 3, {}},
        t_scale_case{"third_never_whole", {d(10), t_mixed_number{1, 3, 1.0}, d(0.5)}, false, 0, 0,
                     t_mixed_number{1, 3, 1.0}},
        t_scale_case{"too_large_unscaled", {d(300000000)}, false, 1, 0, d(300000000)},
        t_scale_case{"limit_itself_passes", {d(214748364)}, true, 1, 0, {}},
        t_scale_case{"grows_then_passes_limit", {d(2000000), d(0.5)}, true, 10, 1, {}},
        // 30000000 is whole at scale 1 but 300000000 after the 0.5 grew the scale: pass 2.
        t_scale_case{"second_pass_catches_growth", {d(30000000), d(0.5)}, false, 10, 1, d(30000000)},
        t_scale_case{"first_offender_wins", {d(0.5), d(500000000), d(700000000)}, false, 10, 1, d(500000000)},
        // Negative sizes obey the limit by magnitude: they must not reach the engines' int32.
        t_scale_case{"negative_too_large", {d(-300000000)}, false, 1, 0, d(-300000000)},
        t_scale_case{"negative_grows_past_limit", {d(-30000000), d(0.5)}, false, 10, 1, d(-30000000)},
        t_scale_case{"negative_decimals", {d(-0.25), d(3)}, true, 100, 2, {}},
        t_scale_case{"negative_with_long_decimals", {d(-21474836.45)}, false, 0, 0, d(-21474836.45)},
        t_scale_case{"nan_is_offending", {d(1), d(std::nan(""))}, false, 0, 0, d(std::nan(""))},
        t_scale_case{"infinity_is_offending", {d(HUGE_VAL)}, false, 0, 0, d(HUGE_VAL)}),
    [](const ::testing::TestParamInfo<t_scale_case>& info) { return std::string(info.param.name); });

TEST(integer_scale_steps, extend_keeps_a_whole_value_and_grows_for_decimals)
{
    double scale = 10;
    int digits = 1;
    t_mixed_number offending;
    // 3.5 x 10 is already whole, so scale and digits stay; 0.125 then needs 1000 and moves both in
    // place.
    EXPECT_TRUE(extend_integer_scale(d(3.5), scale, digits, offending));
    EXPECT_DOUBLE_EQ(scale, 10);
    EXPECT_EQ(digits, 1);
    EXPECT_TRUE(extend_integer_scale(d(0.125), scale, digits, offending));
    EXPECT_DOUBLE_EQ(scale, 1000);
    EXPECT_EQ(digits, 3);
}

TEST(integer_scale_steps, limit_check_uses_the_magnitude)
{
    struct t_case {
        double value;
        double scale;
        bool ok;
    };
    // Times 10 these give 214748364, which passes, and 214748365, which does not, with the same
    // verdict for either sign.
    const t_case cases[] = {
        {21474836.4, 10, true}, {21474836.5, 10, false}, {-21474836.4, 10, true}, {-21474836.5, 10, false},
    };
    for (const t_case& c : cases) {
        t_mixed_number offending;
        EXPECT_EQ(check_scaled_limit(d(c.value), c.scale, offending), c.ok) << c.value << " x " << c.scale;
        if (!c.ok) {
            EXPECT_DOUBLE_EQ(offending.whole, c.value);
        }
    }
}

}  // namespace
