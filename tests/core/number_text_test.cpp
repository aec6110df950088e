/*
 * Pins how numbers and times become text: the fewest decimals that show a value within a
 * tolerance, rounding, tolerant comparison and fixed-width timestamps. One table of values drives
 * count_decimals and both forms of format_minimal_decimals, so the string and buffer results must
 * agree. Separate tests cover extreme magnitudes, cut buffers and the decimal separator, which
 * follows the thread's numeric locale. Expected texts with a point rely on a locale that writes
 * one, so a test that switches locale must restore it before the next one runs.
 */
#include "core/number_text.h"
#include "core/platform/c_locale.h"
#include "tests/support/german_numeric_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <locale.h>
#include <regex>
#include <ostream>
#include <string>

namespace {

struct t_decimals_case {
    const char* name;
    double value;
    int decimals;      // count_decimals(value, 1e-6); -1: more than six
    const char* text;  // format_minimal_decimals(value)
};

// GoogleTest finds this through the parameter's namespace and prints the case name in its
// messages; without it the struct would be dumped as raw bytes.
std::ostream& operator<<(std::ostream& os, const t_decimals_case& c)
{
    return os << c.name;
}

class minimal_decimals : public ::testing::TestWithParam<t_decimals_case> {};

TEST_P(minimal_decimals, counts_and_writes)
{
    const t_decimals_case& c = GetParam();
    // A negative entry pins only that the count exceeds six, not its exact value. The text still
    // stops at six decimals: 0.1234567 gives "0.123457".
    if (c.decimals < 0)
        EXPECT_GT(count_decimals(c.value, 1e-6), 6);
    else
        EXPECT_EQ(count_decimals(c.value, 1e-6), c.decimals);
    EXPECT_EQ(format_minimal_decimals(c.value), c.text);
    // Roomy enough for the longest text in the table, the 21 digits of 1e20, so nothing is cut
    // here.
    char buffer[100];
    format_minimal_decimals(c.value, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.text);
}

// The tolerance decides the close cases: 2.0000004 is 4e-7 from 2, inside 1e-6, so it counts zero
// decimals. The lambda puts each name into the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    values, minimal_decimals,
    ::testing::Values(
        t_decimals_case{"integer", 12.0, 0, "12"},
        t_decimals_case{"zero", 0.0, 0, "0"},
        t_decimals_case{"one_decimal", 12.5, 1, "12.5"},
        t_decimals_case{"three_decimals", 0.125, 3, "0.125"},
        t_decimals_case{"binary_noise_absorbed", 1.1, 1, "1.1"},
        t_decimals_case{"within_tolerance_of_a_whole", 2.0000004, 0, "2"},
        t_decimals_case{"seven_decimals", 0.1234567, -1, "0.123457"},
        t_decimals_case{"one_third", 1.0 / 3.0, -1, "0.333333"},
        t_decimals_case{"negative_half", -2.5, 1, "-2.5"},
        t_decimals_case{"negative_three_decimals", -0.125, 3, "-0.125"},
        t_decimals_case{"six_decimals", 3.000001, 6, "3.000001"},
        t_decimals_case{"large_with_decimals", 123456.789, 3, "123456.789"},
        t_decimals_case{"beyond_64_bits", 1e20, 0, "100000000000000000000"},
        t_decimals_case{"infinity", std::numeric_limits<double>::infinity(), 0, "inf"},
        t_decimals_case{"not_a_number", std::numeric_limits<double>::quiet_NaN(), 0, "nan"}),
    [](const ::testing::TestParamInfo<t_decimals_case>& info) { return std::string(info.param.name); });

TEST(format_minimal_decimals, extreme_values_end_and_are_never_cut)
{
    const double largest = std::numeric_limits<double>::max();
    EXPECT_EQ(count_decimals(largest, 1e-6), 0);
    // The largest double has 309 digits before the point, so 400 bytes hold it with its
    // terminator.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.0f", largest);
    EXPECT_EQ(format_minimal_decimals(largest), expected);
    EXPECT_EQ(format_minimal_decimals(-largest), std::string("-") + expected);
    // The smallest denormal lies far within 1e-6 of zero, so it counts as a whole number.
    EXPECT_EQ(count_decimals(std::numeric_limits<double>::denorm_min(), 1e-6), 0);
    EXPECT_EQ(count_decimals(-std::numeric_limits<double>::infinity(), 1e-6), 0);
    EXPECT_EQ(count_decimals(0.1, 0.0), 1) << "an exact test still ends";
}

TEST(format_minimal_decimals, buffer_form_cuts_like_snprintf)
{
    struct t_case {
        const char* name;
        double value;
        std::size_t size;
        const char* text;
    };
    // The size includes the terminator: "12.5" needs 5 bytes, and with 4 only "12." remains.
    const t_case cases[] = {
        {"fits_exactly", 12.5, 5, "12.5"},
        {"one_short", 12.5, 4, "12."},
        {"only_the_terminator", 12.5, 1, ""},
    };
    for (const t_case& c : cases) {
        char buffer[16];
        // The filler makes a write at buffer[c.size] visible; the buffer must stay larger than the
        // biggest size in the table.
        std::memset(buffer, 'x', sizeof buffer);
        format_minimal_decimals(c.value, buffer, c.size);
        EXPECT_STREQ(buffer, c.text) << c.name;
        EXPECT_EQ(buffer[c.size], 'x') << c.name << ": wrote past the given size";
    }
    // With size 0 not even a terminator may be written, which is why a null buffer is accepted
    // below.
    char untouched[4] = {'a', 'b', 'c', '\0'};
    format_minimal_decimals(12.5, untouched, 0);
    EXPECT_STREQ(untouched, "abc");
    format_minimal_decimals(12.5, nullptr, 0);
}

TEST(format_minimal_decimals, follows_the_threads_numeric_locale)
{
    t_german_numeric_locale german;
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(format_minimal_decimals(2.5), "2,5");
    EXPECT_EQ(format_minimal_decimals(0.1234567), "0,123457");
    {
        // The inner scope switches the separator to a point; the check after its closing brace
        // proves that the comma comes back.
        t_scoped_c_numeric_locale file_numbers;
        EXPECT_EQ(format_minimal_decimals(2.5), "2.5");
        EXPECT_EQ(format_minimal_decimals(0.1234567), "0.123457");
    }
    EXPECT_EQ(format_minimal_decimals(2.5), "2,5");
}

TEST(round_to_decimals, halves_away_from_zero)
{
    struct t_case {
        double x;
        int n;
        double expected;
    };
    // Halves are tested on both sides of zero, since rounding upwards would turn -2.5 into -2. The
    // 1e300 row rules out going through a 64-bit integer.
    const t_case cases[] = {
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {2.4999, 0, 2.0},
        {-2.4999, 0, -2.0},
        {0.0, 3, 0.0},
        {1234.5678, 1, 1234.6},
        {1e300, 0, 1e300},
    };
    for (const t_case& c : cases)
        EXPECT_DOUBLE_EQ(round_to_decimals(c.x, c.n), c.expected) << c.x << " to " << c.n;
}

TEST(compare_with_tolerance, zero_within_the_tolerance_else_the_order)
{
    struct t_case {
        double a;
        double b;
        double tolerance;
        int expected;
    };
    // The second row differs by exactly 0.5, which binary holds exactly, so it pins that a
    // difference equal to the tolerance still counts as equal.
    const t_case cases[] = {
        {1.0, 1.05, 0.1, 0},
        {1.0, 1.5, 0.5, 0},
        {1.0, 2.0, 0.1, -1},
        {2.0, 1.0, 0.1, 1},
        {-1.0, -1.0000001, 1e-6, 0},
        {-2.0, -1.0, 1e-6, -1},
    };
    for (const t_case& c : cases)
        EXPECT_EQ(compare_with_tolerance(c.a, c.b, c.tolerance), c.expected) << c.a << " vs " << c.b;
}

TEST(timestamp, formats_every_field_with_fixed_width)
{
    struct t_case {
        int year, month, day, hour, minute, second;
        const char* text;
    };
    const t_case cases[] = {
        {2023, 1, 2, 13, 4, 5, "2023_01_02_13_04_05"},
        {1999, 12, 31, 23, 59, 59, "1999_12_31_23_59_59"},
        {2024, 2, 29, 0, 0, 0, "2024_02_29_00_00_00"},
    };
    for (const t_case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from zero, so January 2023 is stored as 123
        // and 0.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(format_timestamp(t), c.text);
    }
}

TEST(timestamp, now_is_the_local_time_and_stable_within_a_second)
{
    // Two clock readings bracket the calls; only when they match did both texts come from the same
    // second and can be compared with it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const std::string first = timestamp_text();
        const std::string second = timestamp_text();
        const std::time_t after = std::time(nullptr);
        if (before != after)
            continue;  // a second boundary fell in between: try again
        EXPECT_EQ(first, second);
        std::tm local{};
        localtime_r(&before, &local);
        EXPECT_EQ(first, format_timestamp(local));
        EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2})"))) << first;
        return;
    }
    FAIL() << "no two readings within one second";
}

}  // namespace
