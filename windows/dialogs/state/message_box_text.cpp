#include "windows/dialogs/state/message_box_text.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// A byte that starts no valid UTF-8 sequence, or a sequence cut short: one character of its own,
// of this code, which no table below holds.
constexpr char32_t k_not_a_character = 0xFFFFFFFF;

// The combining marks below U+3000 (Unicode 15.0, general category Mn, Mc or Me), as ranges of
// code points; a range runs on over code points not yet assigned. Characters from U+3000 on
// never reach the breaking below: the toolkit breaks those texts itself.
constexpr std::array<std::pair<char32_t, char32_t>, 122> k_combining_marks = {{
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711}, {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3},
    {0x07FD, 0x07FD}, {0x0816, 0x0819}, {0x081B, 0x0823}, {0x0825, 0x0827}, {0x0829, 0x082D}, {0x0859, 0x085B},
    {0x0898, 0x089F}, {0x08CA, 0x08E1}, {0x08E3, 0x0903}, {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0981, 0x0983}, {0x09BC, 0x09BC}, {0x09BE, 0x09CD}, {0x09D7, 0x09D7}, {0x09E2, 0x09E3},
    {0x09FE, 0x0A03}, {0x0A3C, 0x0A51}, {0x0A70, 0x0A71}, {0x0A75, 0x0A75}, {0x0A81, 0x0A83}, {0x0ABC, 0x0ABC},
    {0x0ABE, 0x0ACD}, {0x0AE2, 0x0AE3}, {0x0AFA, 0x0B03}, {0x0B3C, 0x0B3C}, {0x0B3E, 0x0B57}, {0x0B62, 0x0B63},
    {0x0B82, 0x0B82}, {0x0BBE, 0x0BCD}, {0x0BD7, 0x0BD7}, {0x0C00, 0x0C04}, {0x0C3C, 0x0C3C}, {0x0C3E, 0x0C56},
    {0x0C62, 0x0C63}, {0x0C81, 0x0C83}, {0x0CBC, 0x0CBC}, {0x0CBE, 0x0CD6}, {0x0CE2, 0x0CE3}, {0x0CF3, 0x0D03},
    {0x0D3B, 0x0D3C}, {0x0D3E, 0x0D4D}, {0x0D57, 0x0D57}, {0x0D62, 0x0D63}, {0x0D81, 0x0D83}, {0x0DCA, 0x0DDF},
    {0x0DF2, 0x0DF3}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC},
    {0x0EC8, 0x0ECE}, {0x0F18, 0x0F19}, {0x0F35, 0x0F35}, {0x0F37, 0x0F37}, {0x0F39, 0x0F39}, {0x0F3E, 0x0F3F},
    {0x0F71, 0x0F84}, {0x0F86, 0x0F87}, {0x0F8D, 0x0FBC}, {0x0FC6, 0x0FC6}, {0x102B, 0x103E}, {0x1056, 0x1059},
    {0x105E, 0x1060}, {0x1062, 0x1064}, {0x1067, 0x106D}, {0x1071, 0x1074}, {0x1082, 0x108D}, {0x108F, 0x108F},
    {0x109A, 0x109D}, {0x135D, 0x135F}, {0x1712, 0x1715}, {0x1732, 0x1734}, {0x1752, 0x1753}, {0x1772, 0x1773},
    {0x17B4, 0x17D3}, {0x17DD, 0x17DD}, {0x180B, 0x180D}, {0x180F, 0x180F}, {0x1885, 0x1886}, {0x18A9, 0x18A9},
    {0x1920, 0x193B}, {0x1A17, 0x1A1B}, {0x1A55, 0x1A7F}, {0x1AB0, 0x1B04}, {0x1B34, 0x1B44}, {0x1B6B, 0x1B73},
    {0x1B80, 0x1B82}, {0x1BA1, 0x1BAD}, {0x1BE6, 0x1BF3}, {0x1C24, 0x1C37}, {0x1CD0, 0x1CD2}, {0x1CD4, 0x1CE8},
    {0x1CED, 0x1CED}, {0x1CF4, 0x1CF4}, {0x1CF7, 0x1CF9}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20F0}, {0x2CEF, 0x2CF1},
    {0x2D7F, 0x2D7F}, {0x2DE0, 0x2DFF}
}};

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A character from U+3000 on (the scripts written without blanks: kana, ideographs, hangul, the
// full-width forms): the toolkit breaks a line beside any of them, as it does at a blank, so a
// run ends there and the character goes through as it is.
bool is_wide_lead(char c)
{
    return static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xF7;
}

// A Thai letter, vowel or mark: the toolkit breaks Thai between its words, which it finds by a
// dictionary; a line end put in between would split a word. Thai digits are a number, which the
// toolkit does not break: a run of them is broken as any other run is.
bool is_thai(char32_t c)
{
    return c >= 0x0E00 && c <= 0x0E7F && !(c >= 0x0E50 && c <= 0x0E59);
}

// A mark written on or beside the letter before it, or a joiner between two letters: a line
// starting with it would show it alone, away from its letter.
bool is_combining_mark(char32_t c)
{
    if (c == 0x200C || c == 0x200D)  // zero-width non-joiner and joiner
        return true;
    const auto after = std::upper_bound(k_combining_marks.begin(), k_combining_marks.end(), c,
                                        [](char32_t code, const std::pair<char32_t, char32_t>& range) {
                                            return code < range.first;
                                        });
    return after != k_combining_marks.begin() && c <= std::prev(after)->second;
}

// The byte length of the UTF-8 character that starts with `lead`; a stray continuation byte or
// an invalid lead counts as one character of its own.
std::size_t character_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

struct t_character {
    std::size_t at = 0;  // byte offset in the run
    char32_t code = k_not_a_character;
};

// The characters of `run` with their code points.
std::vector<t_character> characters_of(std::string_view run)
{
    std::vector<t_character> out;
    for (std::size_t at = 0; at < run.size();) {
        const auto lead = static_cast<unsigned char>(run[at]);
        const std::size_t length = character_length(lead);
        t_character c{at, k_not_a_character};
        if (length == 1 && lead < 0x80) {
            c.code = lead;
        } else if (length > 1 && at + length <= run.size()) {
            char32_t code = lead & (0x7F >> length);
            bool valid = true;
            for (std::size_t k = 1; k < length && valid; ++k) {
                const auto next = static_cast<unsigned char>(run[at + k]);
                valid = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            if (valid)
                c.code = code;
        }
        out.push_back(c);
        at += length;
    }
    return out;
}

// The bytes of characters [first, last) of `run`.
std::string_view bytes_of(std::string_view run, const std::vector<t_character>& characters, std::size_t first,
                          std::size_t last)
{
    const std::size_t begin = first < characters.size() ? characters[first].at : run.size();
    const std::size_t end = last < characters.size() ? characters[last].at : run.size();
    return run.substr(begin, end - begin);
}

// Characters [first, last) of `run`, which the toolkit cannot break, in lines of at most
// k_message_line_characters. A line ends before the letter of the combining marks that would
// start the next one; where one letter and its marks fill more than a line, after its marks.
void append_lines(std::string& out, std::string_view run, const std::vector<t_character>& characters,
                  std::size_t first, std::size_t last)
{
    std::size_t line = first;
    while (last - line > k_message_line_characters) {
        std::size_t end = line + k_message_line_characters;
        while (end > line && is_combining_mark(characters[end].code))
            --end;
        if (end == line) {
            end = line + k_message_line_characters;
            while (end < last && is_combining_mark(characters[end].code))
                ++end;
        }
        out.append(bytes_of(run, characters, line, end));
        line = end;
        if (line == last)
            return;
        out += '\n';
    }
    out.append(bytes_of(run, characters, line, last));
}

// One run of characters without a blank, as the box shows it.
void append_run(std::string& out, std::string_view run)
{
    std::vector<t_character> characters = characters_of(run);
    std::string shortened;
    if (characters.size() > k_message_run_characters) {
        // Each half ends and starts with a whole letter: the marks of a letter cut off go with it.
        const std::size_t half = k_message_run_characters / 2;
        std::size_t head_end = half;
        while (head_end > 0 && is_combining_mark(characters[head_end].code))
            --head_end;
        std::size_t tail_start = characters.size() - half;
        while (tail_start < characters.size() && is_combining_mark(characters[tail_start].code))
            ++tail_start;
        shortened.append(bytes_of(run, characters, 0, head_end));
        shortened.append("\xE2\x80\xA6");  // …
        shortened.append(bytes_of(run, characters, tail_start, characters.size()));
        run = shortened;
        characters = characters_of(run);
    }
    // Thai goes through as it is; the stretches between are broken into lines.
    std::size_t at = 0;
    while (at < characters.size()) {
        std::size_t end = at;
        if (is_thai(characters[at].code)) {
            while (end < characters.size() && is_thai(characters[end].code))
                ++end;
            out.append(bytes_of(run, characters, at, end));
        } else {
            while (end < characters.size() && !is_thai(characters[end].code))
                ++end;
            append_lines(out, run, characters, at, end);
        }
        at = end;
    }
}

}  // namespace

std::string message_box_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (is_blank(text[at])) {
            out += text[at++];
            continue;
        }
        if (is_wide_lead(text[at])) {
            const std::size_t length = std::min(character_length(static_cast<unsigned char>(text[at])), text.size() - at);
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !is_blank(text[end]) && !is_wide_lead(text[end]))
            ++end;
        append_run(out, text.substr(at, end - at));
        at = end;
    }
    return out;
}
