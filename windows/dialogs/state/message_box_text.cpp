#include "windows/dialogs/state/message_box_text.h"

#include <algorithm>
#include <vector>

namespace {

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

// The byte offsets where the characters of `run` start.
std::vector<std::size_t> character_starts(std::string_view run)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < run.size();) {
        starts.push_back(at);
        at += character_length(static_cast<unsigned char>(run[at]));
    }
    return starts;
}

// One run of characters without a blank, as the box shows it.
void append_run(std::string& out, std::string_view run)
{
    std::vector<std::size_t> starts = character_starts(run);
    std::string shortened;
    if (starts.size() > k_message_run_characters) {
        const std::size_t half = k_message_run_characters / 2;
        shortened.append(run.substr(0, starts[half]));
        shortened.append("\xE2\x80\xA6");  // …
        shortened.append(run.substr(starts[starts.size() - half]));
        run = shortened;
        starts = character_starts(run);
    }
    for (std::size_t k = 0; k < starts.size(); k += k_message_line_characters) {
        if (k > 0)
            out += '\n';
        const std::size_t end = k + k_message_line_characters < starts.size() ? starts[k + k_message_line_characters]
                                                                             : run.size();
        out.append(run.substr(starts[k], end - starts[k]));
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
