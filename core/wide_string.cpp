/*
 * Builds, converts and joins the UTF-16 text a t_wide_string owns, and quotes cells for
 * ';'-separated files. The from_utf8 and from_wide functions start with an empty string and hand
 * over to the matching assign function, so the rule for null lives there. Numbers are formatted
 * into a local buffer first and then take the same UTF-8 conversion as other text. The concat
 * functions work on a new string, while append and the assign functions change text_ in place.
 */
#include "core/wide_string.h"

#include <cstdio>

#include "core/platform/utf.h"

namespace {

// A negative length is snprintf's error result; the cast to size_t would turn it into a huge
// count, so it gives the empty text.
std::u16string ascii_to_utf16(const char* text, int length)
{
    // snprintf output: ASCII except for a locale's decimal separator, so go through UTF-8.
    if (length <= 0)
        return {};
    return utf8_to_utf16(std::string_view(text, static_cast<std::size_t>(length)));
}

bool needs_csv_quotes(char32_t c)
{
    return c == '\n' || c == '\r' || c == ';' || c == '"';
}

template <typename t_view>
bool needs_csv_quoting(t_view text)
{
    for (auto c : text) {
        // A byte of a multi-byte UTF-8 character is never equal to one of the four ASCII
        // characters, so UTF-8 can be scanned byte by byte.
        if (needs_csv_quotes(static_cast<char32_t>(c)))
            return true;
    }
    return false;
}

// The text enclosed in '"' with every '"' doubled.
template <typename t_text, typename t_view>
t_text csv_quoted(t_view text)
{
    t_text quoted;
    // Room for the worst case, a text of nothing but quotes: a"b reserves 8 and becomes "a""b", 6
    // characters.
    quoted.reserve(text.size() * 2 + 2);
    quoted.push_back('"');
    for (auto c : text) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace

t_wide_string t_wide_string::from_utf8(const char* text)
{
    t_wide_string s;
    s.assign_utf8(text);
    return s;
}

t_wide_string t_wide_string::from_utf8(std::string_view text)
{
    t_wide_string s;
    s.assign_utf8(text);
    return s;
}

t_wide_string t_wide_string::from_wide(const char16_t* text)
{
    t_wide_string s;
    s.assign_wide(text);
    return s;
}

t_wide_string t_wide_string::from_int(int value)
{
    char buffer[24];
    const int length = std::snprintf(buffer, sizeof buffer, "%d", value);
    return t_wide_string(ascii_to_utf16(buffer, length));
}

t_wide_string t_wide_string::from_double(double value)
{
    // "%lf" of the largest double is 316 characters; the buffer leaves room for a
    // multi-byte decimal separator.
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, "%lf", value);
    return t_wide_string(ascii_to_utf16(buffer, length));
}

void t_wide_string::assign(const t_wide_string& other)
{
    if (&other != this)
        text_ = other.text_;
}

void t_wide_string::assign_wide(const char16_t* text)
{
    if (text == nullptr)
        text_.clear();
    else
        text_.assign(text);
}

void t_wide_string::assign_wide(std::u16string_view text)
{
    text_.assign(text);
}

void t_wide_string::assign_utf8(const char* text)
{
    if (text == nullptr)
        text_.clear();
    else
        text_ = utf8_to_utf16(text);
}

void t_wide_string::assign_utf8(std::string_view text)
{
    text_ = utf8_to_utf16(text);
}

t_wide_string t_wide_string::concat(const t_wide_string& other) const
{
    std::u16string joined;
    joined.reserve(text_.size() + other.text_.size());
    joined.append(text_).append(other.text_);
    return t_wide_string(std::move(joined));
}

t_wide_string t_wide_string::concat_utf8(const char* text) const
{
    // Tested before the view is made, since building a string_view from null is undefined.
    if (text == nullptr)
        return *this;
    return concat_utf8(std::string_view(text));
}

t_wide_string t_wide_string::concat_utf8(std::string_view text) const
{
    std::u16string joined = text_;
    joined.append(utf8_to_utf16(text));
    return t_wide_string(std::move(joined));
}

void t_wide_string::append(const t_wide_string& other)
{
    if (&other == this) {
        // The copy keeps the source unchanged while text_ grows: "ab" becomes "abab".
        const std::u16string copy = text_;
        text_.append(copy);
    } else {
        text_.append(other.text_);
    }
}

std::string t_wide_string::to_utf8() const
{
    return utf16_to_utf8(text_);
}

int t_wide_string::find_char(char16_t c) const
{
    const std::size_t at = text_.find(c);
    // The index counts UTF-16 code units, so a character beyond U+FFFF ahead of the match counts
    // as two.
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// Call this once per cell: the added quotes need quoting themselves, so a second call would wrap
// the cell again.
void quote_csv_field(t_wide_string& field)
{
    if (needs_csv_quoting(field.view()))
        field = t_wide_string(csv_quoted<std::u16string>(field.view()));
}

void quote_csv_field(std::string& utf8_field)
{
    if (needs_csv_quoting(std::string_view(utf8_field)))
        utf8_field = csv_quoted<std::string>(std::string_view(utf8_field));
}
