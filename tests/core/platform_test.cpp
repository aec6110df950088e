/*
 * Compares three platform pieces with literal expected values: a seeded random generator,
 * UTF-8/UTF-16 conversion in both directions, and a guard that gives one thread the C numeric
 * format. The generator and conversion tests keep their data local. The locale test instead
 * changes the numeric locale of the whole process, reads it through format_half on two threads,
 * and must put it back at the end.
 */
#include "core/platform/c_locale.h"
#include "core/platform/crt_random.h"
#include "core/platform/utf.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(crt_random, reproduces_the_classic_sequence)
{
    struct t_case {
        uint32_t seed;
        std::vector<int> expected;
    };
    const t_case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238}},
    };
    for (const t_case& c : cases) {
        t_crt_random random;
        random.seed(c.seed);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(random.next(), c.expected[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(crt_random, unseeded_behaves_as_seed_one_and_stays_in_range)
{
    // No seed call here on purpose: 41 is also the first draw listed for seed 1 above.
    t_crt_random unseeded;
    EXPECT_EQ(unseeded.next(), 41);
    t_crt_random random;
    random.seed(12345);
    for (int i = 0; i < 100000; ++i) {
        const int value = random.next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, t_crt_random::k_max);
    }
}

TEST(utf, round_trips_every_plane)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
    const std::u16string wide = utf8_to_utf16(text);
    // Five characters become six units, because U+1F600 needs a surrogate pair: 0x1F600 - 0x10000
    // = 0xF600, whose top ten bits give 0xD83D and low ten bits 0xDE00.
    EXPECT_EQ(wide, (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(utf16_to_utf8(wide), text);
}

TEST(utf, malformed_input_becomes_replacement_and_keeps_the_rest)
{
    struct t_case {
        const char* name;
        std::string utf8;
        std::u16string expected;
    };
    // A bad sequence yields one U+FFFD however many bytes it spans, and the z that cuts a sequence
    // short survives. C0 AF would decode to 0x2F, ED A0 80 to 0xD800 and F4 90 80 80 to 0x110000.
    const t_case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence", "a\xE2\x82z", u"a\uFFFDz"},
        {"truncated at end", "ab\xF0\x9F", u"ab\uFFFD"},
        {"overlong slash", "a\xC0\xAFz", u"a\uFFFDz"},
        {"encoded surrogate", "a\xED\xA0\x80z", u"a\uFFFDz"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80z", u"a\uFFFDz"},
        {"invalid lead", "a\xFFz", u"a\uFFFDz"},
        {"empty", "", u""},
    };
    for (const t_case& c : cases)
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.expected) << c.name;
}

TEST(utf, unpaired_surrogates_become_replacement_and_keep_the_rest)
{
    const std::u16string lone_high{u'a', 0xD800, u'b'};
    const std::u16string lone_low{u'a', 0xDC00, u'b'};
    const std::u16string high_at_end{u'a', u'b', 0xD83D};
    // The literal is split because a hex escape takes every hex digit that follows, so the b would
    // join \xBD.
    EXPECT_EQ(utf16_to_utf8(lone_high), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16_to_utf8(lone_low), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16_to_utf8(high_at_end), "ab\xEF\xBF\xBD");
}

std::string format_half()
{
    char buffer[32];
    // 0.5 is exact in binary, so only the locale's decimal separator can change the text.
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    return buffer;
}

// The guard must give '.' under a comma locale and must not leak to other threads.
TEST(c_locale, scoped_c_locale_is_per_thread_and_restored)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(format_half(), "0,5");
    {
        t_scoped_c_numeric_locale c_locale;
        EXPECT_EQ(format_half(), "0.5");
        std::string other_thread;
        std::thread([&] { other_thread = format_half(); }).join();
        EXPECT_EQ(other_thread, "0,5");
        {
            t_scoped_c_numeric_locale nested;
            EXPECT_EQ(format_half(), "0.5");
        }
        // The inner guard must restore what it found, which is the outer guard's format and not
        // the comma.
        EXPECT_EQ(format_half(), "0.5");
    }
    EXPECT_EQ(format_half(), "0,5");
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
