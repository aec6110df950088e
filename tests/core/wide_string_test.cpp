/*
 * Pins down how the UTF-16 text class converts, copies, joins, searches and prints numbers, and
 * how CSV cells are quoted. Most cases build a text from UTF-8 and compare it with UTF-16 literals
 * or with its bytes after converting back. Number texts depend on the thread's numeric locale, so
 * a test that expects a point or a comma sets that locale first. CSV quoting is run on both the
 * wide and the UTF-8 form, and a small reader then splits a quoted row to show that no text is
 * lost.
 */
#include "core/wide_string.h"
#include "core/platform/c_locale.h"
#include "tests/support/german_numeric_locale.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <locale.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(wide_string, null_sources_give_the_empty_string)
{
    // The cast gives the null the type of a C string, so the call takes the pointer form.
    const t_wide_string from_null_utf8 = t_wide_string::from_utf8(static_cast<const char*>(nullptr));
    const t_wide_string from_null_wide = t_wide_string::from_wide(nullptr);
    for (const t_wide_string* s : {&from_null_utf8, &from_null_wide}) {
        EXPECT_TRUE(s->is_empty());
        // Stops the test here on a null pointer, because the next line reads through it.
        ASSERT_NE(s->c_str(), nullptr);
        EXPECT_EQ(s->c_str()[0], u'\0');
        EXPECT_EQ(s->to_utf8(), "");
    }

    t_wide_string s = t_wide_string::from_utf8("abc");
    s.assign_utf8(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.is_empty());
    s.assign_utf8("abc");
    s.assign_wide(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(s.is_empty());
    EXPECT_EQ(t_wide_string::from_utf8("abc").concat_utf8(static_cast<const char*>(nullptr)).view(), u"abc");
}

TEST(wide_string, converts_utf8_both_ways)
{
    struct t_case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // The literal is split before "e" because a hex escape takes every hex digit that follows it.
    // The character outside the basic plane is four bytes in UTF-8 and a surrogate pair, two
    // units, in UTF-16.
    const t_case cases[] = {
        {"empty", "", u""},
        {"ascii", "Birch 18mm", u"Birch 18mm"},
        {"latin", "Gr\xC3\xB6\xC3\x9F" "e", u"Gr\u00F6\u00DFe"},
        {"euro", "\xE2\x82\xAC 12", u"\u20AC 12"},
        {"outside_the_basic_plane", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        {"cyrillic", "\xD0\x94\xD1\x83\xD0\xB1", u"\u0414\u0443\u0431"},
    };
    for (const t_case& c : cases) {
        const t_wide_string s = t_wide_string::from_utf8(c.utf8);
        EXPECT_EQ(s.str(), c.utf16) << c.name;
        EXPECT_EQ(s.to_utf8(), c.utf8) << c.name;
        EXPECT_EQ(t_wide_string::from_utf8(c.utf8.c_str()).str(), c.utf16) << c.name;
    }
}

TEST(wide_string, malformed_text_keeps_everything_around_the_bad_unit)
{
    struct t_case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    const t_case cases[] = {
        {"lone_high_surrogate_inside", u"ab" + std::u16string(1, char16_t(0xD800)) + u"cd", "ab\xEF\xBF\xBD" "cd"},
        {"lone_low_surrogate_first", std::u16string(1, char16_t(0xDC00)) + u"x", "\xEF\xBF\xBDx"},
        {"high_surrogate_at_the_end", u"label" + std::u16string(1, char16_t(0xDBFF)), "label\xEF\xBF\xBD"},
        {"swapped_pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const t_case& c : cases)
        EXPECT_EQ(t_wide_string(c.utf16).to_utf8(), c.utf8) << c.name;

    // The byte FF occurs nowhere in valid UTF-8; it alone is replaced, and the letters on both
    // sides stay.
    EXPECT_EQ(t_wide_string::from_utf8("a\xFF" "b").str(), u"a\uFFFDb");
}

TEST(wide_string, assignment_and_copies_are_deep)
{
    t_wide_string original = t_wide_string::from_utf8("oak");
    t_wide_string copy(original);
    t_wide_string assigned;
    assigned.assign(original);
    // Changing the source after both copies were taken would show through in them if they shared
    // its buffer.
    original.append(t_wide_string::from_utf8(" veneer"));
    EXPECT_EQ(original.view(), u"oak veneer");
    EXPECT_EQ(copy.view(), u"oak");
    EXPECT_EQ(assigned.view(), u"oak");

    t_wide_string self = t_wide_string::from_utf8("self");
    self.assign(self);
    EXPECT_EQ(self.view(), u"self");
    // Source and destination are the same object here, so growing the text must neither lose the
    // part still to be read nor go on reading what was just added.
    self.append(self);
    EXPECT_EQ(self.view(), u"selfself");
}

TEST(wide_string, concat_builds_a_new_string)
{
    const t_wide_string left = t_wide_string::from_utf8("sheet ");
    const t_wide_string joined = left.concat(t_wide_string::from_utf8("12"));
    EXPECT_EQ(joined.view(), u"sheet 12");
    EXPECT_EQ(left.view(), u"sheet ");
    EXPECT_EQ(left.concat_utf8("\xE2\x82\xAC").view(), u"sheet \u20AC");
    // The view's explicit length carries the zero character through: 6 units of "sheet " and 3
    // more make 9. The expected string needs its length too, or it would end at the zero.
    EXPECT_EQ(left.concat_utf8(std::string_view("x\0y", 3)).str(), std::u16string(u"sheet x\0y", 9));
    EXPECT_EQ(left.concat(t_wide_string()).view(), u"sheet ");
}

TEST(wide_string, numbers_as_text)
{
    EXPECT_EQ(t_wide_string::from_int(0).view(), u"0");
    EXPECT_EQ(t_wide_string::from_int(-42).view(), u"-42");
    // INT_MIN has no positive counterpart in an int, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(t_wide_string::from_int(INT_MIN).view(), u"-2147483648");

    // Holds until the end of the test, so the texts below have a point whatever locale the thread
    // had.
    t_scoped_c_numeric_locale c_numbers;
    EXPECT_EQ(t_wide_string::from_double(2.5).view(), u"2.500000");
    EXPECT_EQ(t_wide_string::from_double(-0.125).view(), u"-0.125000");
    const t_wide_string huge = t_wide_string::from_double(1e300);
    EXPECT_EQ(huge.length(), 308u);  // 301 digits, the point and six decimals
    EXPECT_EQ(huge.find_char(u'.'), 301);
}

TEST(wide_string, from_double_follows_the_threads_numeric_locale)
{
    t_german_numeric_locale german;
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(t_wide_string::from_double(2.5).view(), u"2,500000");
    // Set inside the German scope, it takes over from there on: the same value now prints with a
    // point.
    t_scoped_c_numeric_locale c_numbers;
    EXPECT_EQ(t_wide_string::from_double(2.5).view(), u"2.500000");
}

TEST(wide_string, find_char)
{
    const t_wide_string s = t_wide_string::from_utf8("a;b;\xE2\x82\xAC");
    struct t_case {
        char16_t c;
        int index;
    };
    // The first match counts: ';' is at 1 and 3, and 1 is expected. The terminating zero is not
    // part of the text, so searching for it gives -1.
    const t_case cases[] = {{u'a', 0}, {u';', 1}, {u'b', 2}, {u'\u20AC', 4}, {u'z', -1}, {u'\0', -1}};
    for (const t_case& c : cases)
        EXPECT_EQ(s.find_char(c.c), c.index) << int(c.c);
    EXPECT_EQ(t_wide_string().find_char(u'a'), -1);
}

TEST(wide_string, equality_compares_texts)
{
    EXPECT_EQ(t_wide_string::from_utf8("abc"), t_wide_string(std::u16string(u"abc")));
    EXPECT_NE(t_wide_string::from_utf8("abc"), t_wide_string::from_utf8("abC"));
    EXPECT_EQ(t_wide_string(), t_wide_string::from_utf8(""));
}

struct t_csv_case {
    const char* name;
    const char* text;
    const char* expected;
};

// Lets a failure message print the case's name.
std::ostream& operator<<(std::ostream& os, const t_csv_case& c)
{
    return os << c.name;
}

class quote_csv_field_cases : public ::testing::TestWithParam<t_csv_case> {};

TEST_P(quote_csv_field_cases, wide_and_utf8_agree)
{
    const t_csv_case& c = GetParam();
    t_wide_string wide = t_wide_string::from_utf8(c.text);
    // Quotes in place, so the wide text and the UTF-8 copy below each start from the unquoted
    // text.
    quote_csv_field(wide);
    EXPECT_EQ(wide.to_utf8(), c.expected);
    std::string utf8 = c.text;
    quote_csv_field(utf8);
    EXPECT_EQ(utf8, c.expected);
}

// A separator, a quote, a line feed or a carriage return puts the cell in quotes; a comma or a
// leading zero alone does not. Quotes inside are doubled, so a lone quote becomes four.
INSTANTIATE_TEST_SUITE_P(
    cells, quote_csv_field_cases,
    ::testing::Values(
        t_csv_case{"separator", "a;b", "\"a;b\""},
        t_csv_case{"quote_doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
        t_csv_case{"only_a_quote", "\"", "\"\"\"\""},
        t_csv_case{"line_feed", "two\nlines", "\"two\nlines\""},
        t_csv_case{"carriage_return", "cr\r", "\"cr\r\""},
        t_csv_case{"plain", "Birch 18mm", "Birch 18mm"},
        t_csv_case{"comma_is_no_separator", "1,5", "1,5"},
        t_csv_case{"empty", "", ""},
        t_csv_case{"leading_zero_without_separator", "0123", "0123"},
        t_csv_case{"leading_zero_with_separator", "0;5", "\"0;5\""},
        t_csv_case{"leading_zero_with_quote", "0\"", "\"0\"\"\""},
        t_csv_case{"leading_zero_with_line_break", "0\n1", "\"0\n1\""},
        t_csv_case{"non_ascii_kept", "\xC3\x96l;\xE2\x82\xAC", "\"\xC3\x96l;\xE2\x82\xAC\""}),
    [](const ::testing::TestParamInfo<t_csv_case>& info) { return std::string(info.param.name); });

TEST(quote_csv_field, quoted_cell_reads_back_as_one_field)
{
    // Splitting a row at ';' outside quotes, and undoubling quotes, gives back the texts.
    const char* texts[] = {"a;b", "say \"hi\";", "0;5", "plain", "\";\""};
    std::string row;
    for (const char* text : texts) {
        std::string cell = text;
        quote_csv_field(cell);
        // Every cell, the last included, ends with ';', so the reader below stores the final field
        // without an extra step after its loop.
        row += cell + ";";
    }
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted) {
            // A doubled quote has to be tested before a single one, or its first half would end
            // the field. For the text ";" with its quotes, the cell is """;""": the first quote
            // opens, two give one quote, ';' is kept as text, two give another, and the last
            // closes.
            if (c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // Must hold before the loop, which uses the field count to index the texts.
    ASSERT_EQ(fields.size(), std::size(texts));
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i], texts[i]);
}

}  // namespace
