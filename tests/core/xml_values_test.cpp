#include "core/xml_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/settings/settings_test_support.h"

namespace {

struct t_int_case {
    const char* text;
    int32_t expected;
};

// The integer reading of every settings key: what the C library's atoi gives for ordinary
// texts, and the clamped value where atoi's result would be undefined; a whole number written
// with an exponent is that number (whole_number_value).
TEST(SettingsXmlValues, IntegersReadLikeAtoiAndClampAtTheRange)
{
    const std::vector<t_int_case> cases = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"  \t\n\v\f\r17", 17},
        {"12abc", 12},
        {"1.9", 1},
        {"-0", 0},
        {"0x1F", 0},
        {"1e3", 1000},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},
        {"--5", 0},
        {"00012", 12},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999999999999999", INT32_MIN},
        {"000000000000000000000000000000000000007", 7},
    };
    for (const t_int_case& c : cases)
        EXPECT_EQ(parse_int_text(c.text), c.expected) << "text \"" << c.text << "\"";
    EXPECT_EQ(parse_int_text(nullptr), 0);
}

// ---- whole numbers: one reading for every count, flag, grain, code and setting ----

struct t_whole_case {
    const char* name;
    const char* text;
    char decimal_point;
    std::optional<int64_t> whole;  // whole_number_value
    int32_t integer;               // parse_int_text: the whole number held to 32 bits, else atoi
};

void PrintTo(const t_whole_case& c, std::ostream* out) { *out << c.name; }

class whole_number_text : public ::testing::TestWithParam<t_whole_case> {};

// Other programs and scripts write whole numbers as decimals or with an exponent: such a text is
// the number it spells, never its first digits; a text with a fraction, or none, is no whole
// number, and the atoi reading of the lenient readers stays for it.
TEST_P(whole_number_text, is_the_number_it_spells_or_none)
{
    const t_whole_case& c = GetParam();
    EXPECT_EQ(whole_number_value(c.text, c.decimal_point), c.whole) << "text \"" << c.text << "\"";
    EXPECT_EQ(parse_int_text(c.text, c.decimal_point), c.integer) << "text \"" << c.text << "\"";
    if (c.decimal_point == '.') {
        EXPECT_EQ(whole_number_value(c.text), c.whole) << "'.' is the separator of the files";
        EXPECT_EQ(parse_bool_text(c.text), c.integer > 0);
    }
}

constexpr int64_t k_int64_max = std::numeric_limits<int64_t>::max();
constexpr int64_t k_int64_min = std::numeric_limits<int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    cases, whole_number_text,
    ::testing::Values(
        t_whole_case{"plain", "6", '.', 6, 6},
        t_whole_case{"blanks_around", " \t6 \n", '.', 6, 6},
        t_whole_case{"a_zero_fraction", "6.0", '.', 6, 6},
        t_whole_case{"zeros_after_the_point", "6.000000", '.', 6, 6},
        t_whole_case{"a_point_without_fraction", "6.", '.', 6, 6},
        t_whole_case{"plus_sign", "+5", '.', 5, 5},
        t_whole_case{"exponent", "1e3", '.', 1000, 1000},
        t_whole_case{"capital_exponent_with_sign", "1E+3", '.', 1000, 1000},
        t_whole_case{"fraction_made_whole_by_the_exponent", "1.25e2", '.', 125, 125},
        t_whole_case{"negative_exponent_of_a_multiple", "1200e-2", '.', 12, 12},
        t_whole_case{"zero_with_decimals", "0.0", '.', 0, 0},
        t_whole_case{"one_with_decimals", "1.0", '.', 1, 1},
        t_whole_case{"negative_zero", "-0.0", '.', 0, 0},
        t_whole_case{"fraction_only_zero", ".0", '.', 0, 0},
        t_whole_case{"zero_with_a_far_exponent", "0e999999999999", '.', 0, 0},
        t_whole_case{"negative_with_decimals", "-3.00", '.', -3, -3},
        t_whole_case{"leading_zeros", "007", '.', 7, 7},
        t_whole_case{"beyond_32_bits", "2147483648", '.', 2147483648, INT32_MAX},
        t_whole_case{"beyond_32_bits_as_a_decimal", "2147483648.0", '.', 2147483648, INT32_MAX},
        t_whole_case{"below_32_bits", "-2147483649", '.', -2147483649, INT32_MIN},
        t_whole_case{"beyond_64_bits_saturates", "99999999999999999999", '.', k_int64_max, INT32_MAX},
        t_whole_case{"the_lowest_64_bit_value", "-9223372036854775808", '.', k_int64_min, INT32_MIN},
        t_whole_case{"beyond_64_bits_by_an_exponent", "1e19", '.', k_int64_max, INT32_MAX},
        t_whole_case{"below_64_bits_by_an_exponent", "-1e300", '.', k_int64_min, INT32_MIN},
        t_whole_case{"a_flag_beyond_a_byte", "258", '.', 258, 258},
        // No whole number: the lenient readers keep the leading digits, as they always did.
        t_whole_case{"a_fraction", "12.5", '.', std::nullopt, 12},
        t_whole_case{"a_tiny_fraction", "12.000001", '.', std::nullopt, 12},
        t_whole_case{"a_fraction_by_the_exponent", "1e-3", '.', std::nullopt, 1},
        t_whole_case{"beyond_every_double", "1e400", '.', std::nullopt, 1},
        t_whole_case{"far_beyond_every_double", "1e99999999999999999999", '.', std::nullopt, 1},
        t_whole_case{"not_a_number", "nan", '.', std::nullopt, 0},
        t_whole_case{"infinite", "inf", '.', std::nullopt, 0},
        t_whole_case{"a_word", "abc", '.', std::nullopt, 0},
        t_whole_case{"true", "true", '.', std::nullopt, 0},
        t_whole_case{"empty", "", '.', std::nullopt, 0},
        t_whole_case{"a_point_alone", ".", '.', std::nullopt, 0},
        t_whole_case{"an_exponent_without_digits", "1e", '.', std::nullopt, 1},
        t_whole_case{"hexadecimal", "0x10", '.', std::nullopt, 0},
        t_whole_case{"a_unit", "5 pcs", '.', std::nullopt, 5},
        t_whole_case{"two_signs", "--5", '.', std::nullopt, 0},
        t_whole_case{"a_blank_inside", "1 000", '.', std::nullopt, 1},
        t_whole_case{"a_comma_in_a_file", "12,0", '.', std::nullopt, 12},
        // A text in the user's locale: a German "12,0" is twelve, "12.000" no whole number.
        t_whole_case{"a_comma_in_a_comma_locale", "12,0", ',', 12, 12},
        t_whole_case{"a_comma_fraction_in_a_comma_locale", "12,5", ',', std::nullopt, 12},
        t_whole_case{"a_point_in_a_comma_locale", "12.000", ',', std::nullopt, 12},
        t_whole_case{"an_exponent_in_a_comma_locale", "1,5e1", ',', 15, 15}),
    [](const ::testing::TestParamInfo<t_whole_case>& info) { return std::string(info.param.name); });

TEST(SettingsXmlValues, BooleansAreTrueOnlyAboveZero)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true}, {"2", true}, {"99999999999", true}, {"0", false}, {"-1", false},
        {"", false}, {"true", false}, {" 1x", true}, {"-99999999999", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse_bool_text(text), expected) << "text \"" << text << "\"";
}

struct t_double_case {
    const char* text;
    double expected;
};

TEST(SettingsXmlValues, DoublesReadLikeAtofAndNeverGiveInfinityOrNan)
{
    const std::vector<t_double_case> cases = {
        {"100.000000", 100.0},
        {"0.100000", 0.1},
        {"-2.5", -2.5},
        {"  3.25kg", 3.25},
        {"1e3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"0x10", 16.0},
        {"2,5", 2.0},
        {"", 0.0},
        {"abc", 0.0},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"1e999", 0.0},
        {"-1e999", 0.0},
        {"1e-999", 0.0},
    };
    for (const t_double_case& c : cases)
        EXPECT_EQ(parse_double_text(c.text), c.expected) << "text \"" << c.text << "\"";
    EXPECT_EQ(parse_double_text(nullptr), 0.0);
}

TEST(SettingsXmlValues, NumberTextsUsePrintfFormsAndAreNeverCut)
{
    EXPECT_EQ(int_text(0), "0");
    EXPECT_EQ(int_text(-17), "-17");
    EXPECT_EQ(int_text(INT32_MIN), "-2147483648");
    EXPECT_EQ(double_text(100.0), "100.000000");
    EXPECT_EQ(double_text(0.1), "0.100000");
    EXPECT_EQ(double_text(0.1234567), "0.123457");
    EXPECT_EQ(double_text(-0.5), "-0.500000");
    EXPECT_EQ(double_text(1e-7), "0.000000");
    // Longer than any fixed field: 1e25 has 26 digits before the point.
    EXPECT_EQ(double_text(1e25), "10000000000000000905969664.000000");
    EXPECT_EQ(parse_double_text(double_text(1e25).c_str()), 1e25);
    EXPECT_EQ(double_text(-1.7976931348623157e308).size(), 1 + 309 + 7u);
}

// The helpers are used by readers and writers that may run outside any caller's "C" locale.
TEST(SettingsXmlValues, DoubleTextsIgnoreTheUsersLocale)
{
    std::string text;
    double value = 0.0;
    {
        settings_test::t_german_locale german;
        if (!german.active())
            GTEST_SKIP() << "no German locale on this machine";
        text = double_text(1234.5);
        value = parse_double_text("0.25");
    }
    EXPECT_EQ(text, "1234.500000");
    EXPECT_EQ(value, 0.25);
}

TEST(SettingsXmlValues, KeyReadersTellWhetherTheKeyWasPresent)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<e><a>5</a><b/><t>x&amp;y</t></e>"));
    const pugi::xml_node e = doc.child("e");

    int32_t value = 9;
    EXPECT_TRUE(read_int_key(e, "a", value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(read_int_key(e, "b", value)) << "an empty element is present and reads 0";
    EXPECT_EQ(value, 0);
    value = 9;
    EXPECT_FALSE(read_int_key(e, "c", value));
    EXPECT_EQ(value, 9);
    read_int_key_or(e, "c", value, 4);
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(read_int_key(pugi::xml_node{}, "a", value));

    t_wide_string text = t_wide_string::from_utf8("old");
    EXPECT_TRUE(read_wide_key(e, "t", text));
    EXPECT_EQ(text.to_utf8(), "x&y");
    read_wide_key_or(e, "missing", text, "0");
    EXPECT_EQ(text.to_utf8(), "0");
    EXPECT_STREQ(element_text(pugi::xml_node{}), "");
}

TEST(SettingsXmlValues, WideTextsAreWrittenAsUtf8)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("e");
    append_wide_element(e, "name", t_wide_string(std::u16string(u"M\u00fcller \u6f22")));
    EXPECT_STREQ(e.child_value("name"), "M\xC3\xBCller \xE6\xBC\xA2");
}

// The integer and flag key readers take a text by the one rule of whole numbers: an integer is
// any whole number of the 32-bit range, a flag 0 or 1, each in any form ("6.0", "1E3"); a flag
// beyond them and an integer or flag that is no whole number ("1.5", "0x10", "abc") are taken at
// the default and named by their place below the root element, an integer beyond the range at
// its nearer end, named. An empty text is 0, as it always was, without a word. Earlier
// releases read each of them by its first digits ("6.0" and "300" as a flag of 1, "0x10" and
// "abc" as 0, "1.5" as 1) and said nothing.
struct t_key_spelling_case {
    const char* name;
    const char* text;
    int32_t integer;       // read_int_key_or with a missing value of 7
    bool integer_named;
    bool integer_at_default;
    bool flag;             // read_bool_key_or with a missing value of false
    bool flag_named;
};

void PrintTo(const t_key_spelling_case& c, std::ostream* out) { *out << c.name; }

class key_spelling : public ::testing::TestWithParam<t_key_spelling_case> {};

TEST_P(key_spelling, is_read_as_spelled_or_named)
{
    const t_key_spelling_case& c = GetParam();
    pugi::xml_document document;
    pugi::xml_node value = document.append_child("data").append_child("labels").append_child("value");
    value.append_child(pugi::node_pcdata).set_value(c.text);
    const pugi::xml_node labels = document.child("data").child("labels");

    t_keys_taken taken;
    int32_t integer = -5;
    read_int_key_or(labels, "value", integer, 7, &taken);
    EXPECT_EQ(integer, c.integer);
    if (c.integer_named) {
        ASSERT_EQ(taken.size(), 1U);
        EXPECT_EQ(taken[0].key, "labels/value");
        EXPECT_EQ(taken[0].text, c.text);
        EXPECT_EQ(taken[0].value, c.integer);
        EXPECT_EQ(taken[0].at_default, c.integer_at_default);
    } else {
        EXPECT_TRUE(taken.empty()) << taken.front().text;
    }

    taken.clear();
    bool flag = true;
    read_bool_key_or(labels, "value", flag, false, &taken);
    EXPECT_EQ(flag, c.flag);
    if (c.flag_named) {
        ASSERT_EQ(taken.size(), 1U);
        EXPECT_EQ(taken[0].key, "labels/value");
        EXPECT_EQ(taken[0].text, c.text);
        EXPECT_EQ(taken[0].value, 0);
        EXPECT_TRUE(taken[0].at_default);
    } else {
        EXPECT_TRUE(taken.empty()) << taken.front().text;
    }

    // The plain readers take the field's value before the read as the default.
    taken.clear();
    bool held = true;
    read_bool_key(labels, "value", held, &taken);
    EXPECT_EQ(held, c.flag_named ? true : c.flag);
    int32_t kept = 9;
    read_int_key(labels, "value", kept, &taken);
    EXPECT_EQ(kept, c.integer_named && c.integer_at_default ? 9 : c.integer);
}

INSTANTIATE_TEST_SUITE_P(
    cases, key_spelling,
    ::testing::Values(
        t_key_spelling_case{"one", "1", 1, false, false, true, false},
        t_key_spelling_case{"zero", "0", 0, false, false, false, false},
        t_key_spelling_case{"empty", "", 0, false, false, false, false},
        t_key_spelling_case{"one_with_decimals", "1.0", 1, false, false, true, false},
        t_key_spelling_case{"zero_by_an_exponent", "0e5", 0, false, false, false, false},
        t_key_spelling_case{"one_with_blanks_and_a_sign", " +1 ", 1, false, false, true, false},
        t_key_spelling_case{"whole_decimal", "6.0", 6, false, false, false, true},
        t_key_spelling_case{"exponent", "1E3", 1000, false, false, false, true},
        t_key_spelling_case{"beyond_a_flag", "300", 300, false, false, false, true},
        t_key_spelling_case{"two", "2", 2, false, false, false, true},
        t_key_spelling_case{"minus_one", "-1", -1, false, false, false, true},
        t_key_spelling_case{"hexadecimal", "0x10", 7, true, true, false, true},
        t_key_spelling_case{"word", "abc", 7, true, true, false, true},
        t_key_spelling_case{"true_as_a_word", "true", 7, true, true, false, true},
        t_key_spelling_case{"fraction", "1.5", 7, true, true, false, true},
        t_key_spelling_case{"small_fraction", "0.5", 7, true, true, false, true},
        t_key_spelling_case{"beyond_every_double", "1e400", 7, true, true, false, true},
        t_key_spelling_case{"beyond_32_bits", "2147483648", 2147483647, true, false, false, true},
        t_key_spelling_case{"below_32_bits", "-3e9", -2147483647 - 1, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A key's place is named from below the document's root element, whatever depth it lies at.
TEST(SettingsXmlValues, ElementPlacesStartBelowTheRootElement)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<data><first_start/><a><b><c/></b></a></data>"));
    EXPECT_EQ(element_place(document.child("data").child("first_start")), "first_start");
    EXPECT_EQ(element_place(document.child("data").child("a").child("b").child("c")), "a/b/c");
    EXPECT_EQ(element_place(document.child("data")), "data");
    EXPECT_EQ(element_place(pugi::xml_node{}), "");
}

}  // namespace
