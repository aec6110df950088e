// The text a message box shows: a value quoted without a blank is broken into lines and, when
// very long, shortened, so that the box stays within the screen; any other text is kept. Thai is
// left whole for the toolkit to break between its words, and no line starts with a combining mark.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// The code point of one character as characters() gives it.
char32_t code_of(const std::string& c)
{
    const auto lead = static_cast<unsigned char>(c[0]);
    char32_t code = c.size() == 1 ? lead : lead & (0x7F >> c.size());
    for (std::size_t k = 1; k < c.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(c[k]) & 0x3F);
    return code;
}

// The combining marks of the scripts these cases write (Unicode's general category M), written
// down from the code charts: Latin's combining diacritics, Thai's vowel signs above and below
// and its tone marks, Lao's, Khmer's and Devanagari's vowel signs and marks, the Hebrew points,
// the Arabic vowel marks, the Cyrillic enclosing marks and the enclosing circle; and the joiners.
bool is_mark(char32_t c)
{
    const std::pair<char32_t, char32_t> marks[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x05B0, 0x05BD}, {0x064B, 0x065F}, {0x0900, 0x0903},
        {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0E31, 0x0E31},
        {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECE},
        {0x17B4, 0x17D3}, {0x17DD, 0x17DD}, {0x200C, 0x200D}, {0x20D0, 0x20F0}};
    return std::any_of(std::begin(marks), std::end(marks),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// Thai letters, vowels and marks: the toolkit breaks a line between Thai words, which it finds
// itself. Thai digits are a number, which it does not break.
bool is_thai(char32_t c)
{
    return c >= 0x0E01 && c <= 0x0E4F;
}

// The lines of `text` as lists of characters.
std::vector<std::vector<std::string>> lines_of(const std::string& text)
{
    std::vector<std::vector<std::string>> lines(1);
    for (const std::string& c : characters(text)) {
        if (c == "\n")
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

// The longest stretch of a line the toolkit cannot break: no blank, no character from U+3000 on
// and no Thai in it.
std::size_t longest_unbreakable(const std::vector<std::string>& line)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const std::string& c : line) {
        const char32_t code = code_of(c);
        const bool breaks = code == ' ' || code == '\t' || code >= 0x3000 || is_thai(code);
        run = breaks ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// A refusal quoting a row's label, as Start words it.
std::string refusal_quoting(const std::string& label)
{
    return "Invalid number: PIECES| Shape: row 1 \"" + label + "\": The shape encloses no area";
}

// Thai of the cutting shop, without a blank as Thai is written: a wardrobe set with sliding
// mirror doors, made to order for the large bedroom upstairs; white matt 18 mm plywood panels.
// Quoted by refusal_quoting, the character after the first 64 of its run is a vowel sign
// (MAI HAN-AKAT).
const std::string k_thai_label =
    "ชุดตู้เสื้อผ้าบานเลื่อนกระจกเงาแบบสั่งทำพิเศษสำหรับห้องนอนใหญ่ชั้นสองของบ้านเลขที่หนึ่งร้อยยี่สิบสาม"
    "แผ่นไม้อัดหนาสิบแปดมิลลิเมตรสีขาวด้าน";

// Thai words with their tone marks and vowel signs above and below: "wardrobe", "sliding",
// "mirror", "bedroom", "upstairs".
const std::string k_thai_words = "ตู้เสื้อผ้าบานเลื่อนกระจกเงาห้องนอนชั้นสอง";

// Lao, written without blanks as Thai is: "the Lao language leaves no space between words".
const std::string k_lao_words = "ພາສາລາວບໍ່ມີການຍະຫວ່າງລະຫວ່າງຄໍາ";

// Khmer, likewise: "Khmer leaves no space between words".
const std::string k_khmer_words = "ភាសាខ្មែរមិនមានដកឃ្លារវាងពាក្យ";

struct t_script_case {
    std::string name;
    std::string text;
    bool kept = false;                       // comes back as it is
    bool letter_longer_than_a_line = false;  // one letter with more marks than a line holds
};

void PrintTo(const t_script_case& c, std::ostream* out) { *out << c.name; }

class message_box_script_case : public testing::TestWithParam<t_script_case> {};

std::string repeated_to(const std::string& piece, std::size_t characters_wanted)
{
    std::string text;
    while (characters(text).size() < characters_wanted)
        text += piece;
    return text;
}

std::vector<t_script_case> script_cases()
{
    std::vector<t_script_case> cases = {
        {"a_quoted_thai_label", refusal_quoting(k_thai_label), true},
        {"a_thai_label_of_many_lines", refusal_quoting(repeated_to(k_thai_words, 400)), true},
        {"thai_and_digits",
         refusal_quoting(k_thai_words + k_thai_words + std::string(150, '7') + k_thai_words + "12"), false},
        {"thai_beside_ideographs",
         refusal_quoting(k_thai_words + "\xE6\x97\xA0\xE6\x95\x88" + k_thai_words + k_thai_words), true},
        {"ideographs", refusal_quoting(repeated("\xE6\x97\xA0\xE6\x95\x88\xE7\x9A\x84\xE6\x95\xB0", 40)), true},
        {"thai_digits_are_a_number", refusal_quoting(repeated("\xE0\xB9\x97", 150)), false},
        // The toolkit finds no place to break Lao or Khmer: a long run of them is broken.
        {"a_long_lao_label", refusal_quoting(repeated(k_lao_words, 5)), false},
        {"a_long_khmer_label", refusal_quoting(repeated(k_khmer_words, 5)), false},
        {"one_letter_with_more_marks_than_a_line",
         "Invalid number: " + std::string(40, 'x') + "a" + repeated("\xCC\x81", 80) + std::string(40, 'y'), false,
         true},
    };
    // A Thai tone mark (MAI EK, MAI THO) or vowel sign (SARA I, SARA UEE, MAI HAN-AKAT) on each
    // position of a quoted label from just before the end of a line to just after.
    const char* const thai_marks[] = {"\xE0\xB9\x88", "\xE0\xB9\x89", "\xE0\xB8\xB4", "\xE0\xB8\xB7",
                                      "\xE0\xB8\xB1"};
    for (int at = 56; at <= 72; ++at)
        for (const char* mark : thai_marks) {
            // The run of the label starts with its opening quote: letter `at` - 1 of it carries the mark.
            const std::string label = repeated("\xE0\xB8\x81", at - 1) + mark + repeated("\xE0\xB8\x99", 60);
            cases.push_back({"thai_mark_" + std::to_string(code_of(mark)) + "_at_" + std::to_string(at),
                             refusal_quoting(label), true});
        }
    // Latin letters with combining accents (acute; acute and dot below) on each position near the
    // end of a line, in a value quoted without a blank.
    const char* const accents[] = {"\xCC\x81", "\xCC\x81\xCC\xA3"};
    for (int at = 60; at <= 68; ++at)
        for (std::size_t a = 0; a < std::size(accents); ++a)
            cases.push_back({"latin_accent_" + std::to_string(a + 1) + "_at_" + std::to_string(at),
                             "Invalid number: " + std::string(static_cast<std::size_t>(at - 1), 'e') + "e" + accents[a] +
                                 repeated("e" + std::string(accents[a]), 40),
                             false});
    // A mark of another script at the end of a line: a Devanagari vowel sign (spacing), a Hebrew
    // point, an Arabic fatha, a Cyrillic enclosing mark, the enclosing circle and the joiner.
    const struct {
        const char* name;
        const char* base;
        const char* mark;
    } others[] = {
        {"devanagari_vowel_sign_i", "\xE0\xA4\x95", "\xE0\xA4\xBF"},
        {"hebrew_qamats", "\xD7\x91", "\xD6\xB8"},
        {"arabic_fatha", "\xD8\xA8", "\xD9\x8E"},
        {"cyrillic_hundred_thousands_sign", "\xD0\x90", "\xD2\x88"},
        {"enclosing_circle", "A", "\xE2\x83\x9D"},
        {"zero_width_joiner", "\xD8\xA8", "\xE2\x80\x8D"},
    };
    for (const auto& other : others)
        cases.push_back({std::string("mark_at_the_line_end_") + other.name,
                         "Invalid number: " + repeated(other.base, 64) + other.mark + repeated(other.base, 30), false});
    return cases;
}

}  // namespace

// A line end goes neither into Thai, which the toolkit breaks between its words, nor before a
// combining mark, which would stand alone at the start of a line; every stretch the toolkit
// cannot break is still at most k_message_line_characters long on a line.
TEST_P(message_box_script_case, breaks_no_word_of_thai_and_no_mark_from_its_letter)
{
    const t_script_case& c = GetParam();
    const std::string shown = message_box_text(c.text);
    ASSERT_FALSE(characters(shown).empty()) << "valid UTF-8";
    EXPECT_EQ(without_line_ends_added(shown), without_line_ends_added(c.text)) << "nothing but line ends added";
    if (c.kept)
        EXPECT_EQ(shown, c.text);
    const std::vector<std::vector<std::string>> lines = lines_of(shown);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        if (k > 0) {
            ASSERT_FALSE(lines[k].empty());
            ASSERT_FALSE(lines[k - 1].empty());
            EXPECT_FALSE(is_mark(code_of(lines[k].front()))) << "a line starts with a combining mark";
            EXPECT_FALSE(is_thai(code_of(lines[k - 1].back())) && is_thai(code_of(lines[k].front())))
                << "a line end inside Thai";
        }
        if (!c.letter_longer_than_a_line)
            EXPECT_LE(longest_unbreakable(lines[k]), k_message_line_characters);
    }
    if (!c.kept)
        EXPECT_GT(lines.size(), 1u) << "a run the toolkit cannot break is broken";
}

INSTANTIATE_TEST_SUITE_P(table, message_box_script_case, testing::ValuesIn(script_cases()),
                         [](const testing::TestParamInfo<t_script_case>& info) { return info.param.name; });

// A run shortened where a letter carries marks: the text before "…" is a start of the run that
// ends before a letter, not between a letter and its marks, and the text after it an end of the
// run that starts with a letter, not with a mark left from the letter cut off.
TEST(message_box_text_shortened, cuts_between_letters_and_never_between_a_letter_and_its_marks)
{
    // An accented e on every other position: the middle of the run is cut on a mark, both ends.
    const std::string run = "x" + repeated("e\xCC\x81", 500) + "y";
    const std::string joined = without_line_ends_added(message_box_text("Invalid number: " + run));
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::size_t at = joined.find(ellipsis);
    ASSERT_NE(at, std::string::npos);
    const std::string head = joined.substr(std::string("Invalid number: ").size(), at - std::string("Invalid number: ").size());
    const std::string tail = joined.substr(at + ellipsis.size());
    ASSERT_EQ(run.compare(0, head.size(), head), 0) << "the start of the run";
    ASSERT_GE(run.size(), tail.size());
    ASSERT_EQ(run.compare(run.size() - tail.size(), tail.size(), tail), 0) << "the end of the run";
    const std::vector<std::string> rest = characters(run.substr(head.size()));
    ASSERT_FALSE(rest.empty());
    EXPECT_FALSE(is_mark(code_of(rest.front()))) << "the start keeps every mark of its last letter";
    const std::vector<std::string> tail_characters = characters(tail);
    ASSERT_FALSE(tail_characters.empty());
    EXPECT_FALSE(is_mark(code_of(tail_characters.front()))) << "the end starts with a letter";
    EXPECT_LE(characters(head).size() + characters(tail).size(), k_message_run_characters);
    EXPECT_GE(characters(head).size() + characters(tail).size(), k_message_run_characters - 2);
}
