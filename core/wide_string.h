#pragma once
// Owned UTF-16 text: the labels, materials, customers, identifiers and file names held by
// part rows, stock rows and result records. Files and toolkit strings are UTF-8 and convert
// at the edges (core/platform/utf.h).
//
// A t_wide_string is never "null": an empty string is "", and every operation that is given
// a null source produces the empty string. Copies are deep; equality compares the texts
// code unit by code unit.
//
// Malformed input never loses text: invalid UTF-8 bytes and unpaired surrogates become
// U+FFFD and the rest of the text is kept.
#include <cstddef>
#include <string>
#include <string_view>

class t_wide_string {
public:
    t_wide_string() = default;
    explicit t_wide_string(std::u16string text) : text_(std::move(text)) {}
    explicit t_wide_string(std::u16string_view text) : text_(text) {}

    // Null gives the empty string.
    static t_wide_string from_utf8(const char* text);
    static t_wide_string from_utf8(std::string_view text);
    static t_wide_string from_wide(const char16_t* text);

    // The text of value formatted with "%d" / "%lf" (six decimals, the calling thread's
    // numeric locale).
    static t_wide_string from_int(int value);
    static t_wide_string from_double(double value);

    bool is_empty() const { return text_.empty(); }

    // Deep copy; assigning a string to itself changes nothing.
    void assign(const t_wide_string& other);
    // Replace the text; null gives the empty string.
    void assign_wide(const char16_t* text);
    void assign_wide(std::u16string_view text);
    void assign_utf8(const char* text);
    void assign_utf8(std::string_view text);

    // A new string: this text followed by the other; this string is unchanged. A null
    // UTF-8 pointer adds nothing.
    t_wide_string concat(const t_wide_string& other) const;
    t_wide_string concat_utf8(const char* text) const;
    t_wide_string concat_utf8(std::string_view text) const;

    // Appends the other text to this one in place (appending a string to itself doubles it).
    void append(const t_wide_string& other);

    // The text as UTF-8; unpaired surrogates become U+FFFD, the rest is kept.
    std::string to_utf8() const;

    // Index of the first occurrence of c, -1 when absent.
    int find_char(char16_t c) const;

    // Zero-terminated, valid until the string is next changed.
    const char16_t* c_str() const { return text_.c_str(); }
    std::u16string_view view() const { return text_; }
    const std::u16string& str() const { return text_; }
    std::size_t length() const { return text_.size(); }

    friend bool operator==(const t_wide_string&, const t_wide_string&) = default;

private:
    std::u16string text_;
};

// Prepares one cell of a ';'-separated file: a text holding a line feed, a carriage return,
// a ';' or a '"' is enclosed in '"' with every '"' doubled; any other text is unchanged.
// Every text that needs it is quoted, whatever it begins with (an unquoted "0;5" would
// split the row).
void quote_csv_field(t_wide_string& field);
// The same rule for a UTF-8 cell.
void quote_csv_field(std::string& utf8_field);
