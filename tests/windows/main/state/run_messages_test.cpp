// The messages of a finished run: which codes show a box, the code-10 text built from the two
// positions the units check found, and the code-8 value.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/main/state/run_messages.h"

namespace {

t_mixed_number mixed(double whole, int64_t numerator, int64_t denominator)
{
    t_mixed_number value;
    value.whole = whole;
    value.numerator = numerator;
    value.denominator = denominator;
    return value;
}

const std::string k_first = "You cannot mix fractional values with real values! ";

struct t_mixed_case {
    const char* name;
    int decimal_index;
    double decimal_value;
    int fraction_index;
    t_mixed_number fraction_value;
    std::string expected;
};

class mixed_units : public testing::TestWithParam<t_mixed_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

// Five parts rows and three stock rows throughout.
TEST_P(mixed_units, names_where_both_values_stand)
{
    const t_mixed_case& c = GetParam();
    EXPECT_EQ(mixed_units_message(c.decimal_index, c.decimal_value, c.fraction_index, c.fraction_value, 5, 3)
                  .to_utf8(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, mixed_units,
    testing::Values(
        t_mixed_case{"part_then_stock", 2, 12.5, 5, mixed(2440, 1, 2),
                     k_first + "PIECES row # 3=12.500000 STOCK row # 1=2440 1/2 "},
        // Decimal first in the text even when the fraction stands earlier in the data.
        t_mixed_case{"stock_decimal_part_fraction", 7, 0.25, 0, mixed(3, 3, 8),
                     k_first + "STOCK row # 3=0.250000 PIECES row # 1=3 3/8 "},
        t_mixed_case{"named_parameter", -3, 4.5, 1, mixed(10, 1, 4),
                     k_first + "Minimal break size=4.500000 PIECES row # 2=10 1/4 "},
        t_mixed_case{"linear_parameters", -13, 1.5, -11, mixed(0, 1, 8),
                     k_first + "The range for waste=1.500000 Cut thickness=0 1/8 "},
        t_mixed_case{"every_rectangular_name", -5, 0.5, -6, mixed(1, 1, 2),
                     k_first + "Tolerance for height=0.500000 Tolerance for edge bands=1 1/2 "},
        t_mixed_case{"unnamed_index_adds_nothing", -7, 1.5, -100, mixed(1, 1, 2), k_first},
        t_mixed_case{"below_the_named_range", -15, 1.5, -10, mixed(1, 1, 2), k_first},
        t_mixed_case{"beyond_the_rows", 8, 1.5, 9, mixed(1, 1, 2),
                     k_first + "An optimization parameter is a real number.=1.500000 "
                               "An optimization parameter is a fractional number.=1 1/2 "}),
    [](const testing::TestParamInfo<t_mixed_case>& info) { return info.param.name; });

class run_message : public testing::Test {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_F(run_message, code_8_names_the_value_that_cannot_be_scaled)
{
    t_run_result result;
    result.code = k_run_scale_failed;
    result.values[0] = mixed(12.125, 0, 1);
    const t_run_message message = run_result_message(result, 1, 1);
    EXPECT_TRUE(message.shown);
    EXPECT_FALSE(message.mark_unplaced);
    EXPECT_EQ(message.text.to_utf8(),
              "The number is too big or it has too many digits after the decimal separator!: 12.125");
}

TEST_F(run_message, code_9_marks_the_unplaced_parts)
{
    t_run_result result;
    result.code = k_run_not_all_placed;
    const t_run_message message = run_result_message(result, 1, 1);
    EXPECT_TRUE(message.shown);
    EXPECT_TRUE(message.mark_unplaced);
    EXPECT_EQ(message.text.to_utf8(), ui_text_utf8(txt_not_all_pieces_optimized));
    EXPECT_EQ(message.text.to_utf8().size(), 210u);
}

// Pieces a strategy setting that selects none left out: the setting is named, as the start-up
// names a parameters file's faults, not the stock; the rows are still marked.
TEST_F(run_message, code_9_of_a_strategy_that_selects_none_names_the_setting)
{
    for (const int32_t strategy : {3, -1, 255}) {
        t_run_result result;
        result.code = k_run_not_all_placed;
        result.indices[0] = k_unplaced_no_strategy;
        result.indices[1] = strategy;
        const t_run_message message = run_result_message(result, 1, 1);
        EXPECT_TRUE(message.shown);
        EXPECT_TRUE(message.mark_unplaced);
        EXPECT_EQ(message.text.to_utf8(),
                  "Invalid number: Technical| which_optimization_engine: " + std::to_string(strategy));
    }
}

TEST_F(run_message, code_10_takes_the_positions_of_the_result)
{
    t_run_result result;
    result.code = k_run_mixed_units;
    result.indices[0] = 2;
    result.reals[0] = 12.5;
    result.indices[1] = 5;
    result.values[0] = mixed(2440, 1, 2);
    const t_run_message message = run_result_message(result, 5, 3);
    EXPECT_TRUE(message.shown);
    EXPECT_FALSE(message.mark_unplaced);
    EXPECT_EQ(message.text.to_utf8(), k_first + "PIECES row # 3=12.500000 STOCK row # 1=2440 1/2 ");
}

// A run refused for its size says what was counted and the bound; no row turns red.
TEST_F(run_message, code_11_says_how_large_the_refused_run_is)
{
    t_run_result result;
    result.code = k_run_too_large;
    result.indices[0] = 1;
    result.reals[0] = 2147483648.0;
    result.reals[1] = static_cast<double>(k_max_run_items);
    const t_run_message message = run_result_message(result, 1, 1);
    EXPECT_TRUE(message.shown);
    EXPECT_FALSE(message.mark_unplaced);
    EXPECT_EQ(message.text.to_utf8(),
              "The run is too large: 2147483648 sheets and bars, at most 10000000 at once. Lower the quantities.");
}

// A run of parts and stock whose outlines alone no project file could hold is refused at Start
// with the same box: no result of it could be saved. The box tells what to shorten.
TEST_F(run_message, code_11_says_how_large_the_refused_result_is)
{
    t_run_result result;
    result.code = k_run_too_large;
    result.indices[0] = k_too_large_result;
    result.reals[0] = 301989888.0;
    result.reals[1] = 268435456.0;
    const t_run_message message = run_result_message(result, 1, 1);
    EXPECT_TRUE(message.shown);
    EXPECT_FALSE(message.mark_unplaced);
    EXPECT_EQ(message.text.to_utf8(), "The run is too large: its result would take at least 301989888 bytes, at most "
                                      "268435456 in a project file, for the outlines of its parts and stock alone. "
                                      "Shorten them.");
}

TEST_F(run_message, other_codes_show_nothing)
{
    for (const int code : {0, 1, 7, 12, -1}) {
        t_run_result result;
        result.code = code;
        EXPECT_FALSE(run_result_message(result, 1, 1).shown) << code;
    }
}

// The decimal value follows the user's numeric locale; the message is built in whatever
// locale the GUI thread runs.
TEST_F(run_message, decimal_value_uses_the_numeric_locale)
{
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE locale";
    const std::string text = mixed_units_message(0, 12.5, -100, t_mixed_number{}, 1, 0).to_utf8();
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, k_first + "PIECES row # 1=12,500000 ");
}

}  // namespace
