#include "core/xml_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/settings/settings_test_support.h"

namespace {

struct t_int_case {
    const char* text;
    int32_t expected;
};

// The integer reading of every settings key: what the C library's atoi gives for ordinary
// texts, and the clamped value where atoi's result would be undefined.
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
        {"1e3", 1},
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

}  // namespace
