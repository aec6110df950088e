// The text a message box shows: a value quoted without a blank is broken into lines and, when
// very long, shortened, so that the box stays within the screen; any other text is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/dialogs/state/message_box_text.h"

namespace {

// The characters (code points) of a UTF-8 text, each as its bytes; empty when the text is no
// valid UTF-8.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > text.size())
            return {};
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
                return {};
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

// The longest stretch of characters between blanks, counting no character from U+3000 on (the
// toolkit breaks beside those).
std::size_t longest_run(const std::string& text)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const std::string& c : characters(text)) {
        const bool breaks = c == " " || c == "\n" || c == "\t" || static_cast<unsigned char>(c[0]) >= 0xE3;
        run = breaks ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

std::string without_line_ends_added(std::string text)
{
    std::erase(text, '\n');
    return text;
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int k = 0; k < times; ++k)
        text += piece;
    return text;
}

// 1e300 as a file of "%f" holds it: 301 digits and six decimals.
std::string digits_of_1e300()
{
    return "1" + std::string(300, '0') + ".000000";
}

struct t_message_case {
    const char* name;
    std::string text;
    bool kept;       // comes back as it is
    bool shortened;  // loses the middle of a run
};

void PrintTo(const t_message_case& c, std::ostream* out) { *out << c.name; }

class message_box_text_case : public testing::TestWithParam<t_message_case> {};

}  // namespace

// Every line of the box is at most k_message_line_characters wide wherever the toolkit cannot
// break it; the text stays valid UTF-8; nothing but line ends is added to a run the box shows
// whole, and a shortened run keeps its first and last characters.
TEST_P(message_box_text_case, keeps_every_line_within_the_box)
{
    const t_message_case& c = GetParam();
    const std::string shown = message_box_text(c.text);
    ASSERT_FALSE(characters(shown).empty());
    EXPECT_LE(longest_run(shown), k_message_line_characters);
    if (c.kept)
        EXPECT_EQ(shown, c.text);
    if (!c.shortened) {
        EXPECT_EQ(without_line_ends_added(shown), without_line_ends_added(c.text));
        return;
    }
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos);
    EXPECT_LT(characters(shown).size(), characters(c.text).size());
    const std::string joined = without_line_ends_added(shown);
    const std::size_t half = k_message_run_characters / 2;
    const std::vector<std::string> original = characters(c.text);
    std::string start;
    std::string end;
    for (std::size_t k = 0; k < half; ++k) {
        start += original[k];
        end += original[original.size() - half + k];
    }
    EXPECT_NE(joined.find(start), std::string::npos) << "the run's start is shown";
    EXPECT_NE(joined.find(end), std::string::npos) << "the run's end is shown";
}

INSTANTIATE_TEST_SUITE_P(
    table, message_box_text_case,
    testing::Values(
        t_message_case{"a_short_refusal", "Invalid number: 2e15", true, false},
        t_message_case{"words_and_line_ends", "Cannot open file: /home/user/parts.xml\nInvalid number: PIECES| row 1| x",
                       true, false},
        t_message_case{"a_run_of_the_line_length", "Invalid number: " + std::string(k_message_line_characters, '9'), true,
                       false},
        t_message_case{"the_radius_of_1e300", "Invalid number: PIECES| row 1| radius " + digits_of_1e300(), false, false},
        t_message_case{"a_run_one_past_the_line_length",
                       "Invalid number: " + std::string(k_message_line_characters + 1, '9'), false, false},
        t_message_case{"accented_letters_broken_between_characters", "Invalid number: " + repeated("\xC3\xA9", 200), false,
                       false},
        t_message_case{"ideographs_the_toolkit_breaks", repeated("\xE6\x97\xA0\xE6\x95\x88\xE7\x9A\x84\xE6\x95\xB0", 60),
                       true, false},
        t_message_case{"a_run_of_the_longest_shown_whole",
                       "Invalid number: " + std::string(k_message_run_characters, '7'), false, false},
        t_message_case{"a_run_of_ten_thousand_digits", "Invalid number: " + std::string(10000, '8') + "12345 more words",
                       false, true},
        t_message_case{"a_long_run_of_accented_letters", repeated("\xC3\xA9" "a", 1000), false, true}),
    [](const testing::TestParamInfo<t_message_case>& info) { return std::string(info.param.name); });
