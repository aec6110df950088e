#pragma once
// Character sets a language record can state as its `allowed` predicate, and a strict UTF-8
// decoder to feed them. A record's predicate is a plain function pointer, so a record builds it
// from these pieces with a captureless lambda, for instance
//     [](char32_t c) { return is_ascii_text(c) || is_among(c, U"êëï"); }
#include <cstddef>
#include <optional>
#include <string_view>

// ---- ASCII ----

inline constexpr bool is_ascii_letter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

inline constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The blank, the digits and the ASCII punctuation: what a text in any script may borrow.
inline constexpr bool is_ascii_non_letter(char32_t c)
{
    return c >= 0x20 && c <= 0x7E && !is_ascii_letter(c);
}

// Every printable ASCII character, the blank included.
inline constexpr bool is_ascii_text(char32_t c) { return c >= 0x20 && c <= 0x7E; }

// `c` is one of the characters of `set`.
inline constexpr bool is_among(char32_t c, std::u32string_view set)
{
    return set.find(c) != std::u32string_view::npos;
}

// ---- scripts ----

inline constexpr bool is_cyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }

inline constexpr bool is_greek(char32_t c) { return c >= 0x0370 && c <= 0x03FF; }

// The Arabic block: letters, vowel signs, Arabic punctuation (U+060C comma, U+061F question mark)
// and the Arabic-Indic digits.
inline constexpr bool is_arabic(char32_t c) { return c >= 0x0600 && c <= 0x06FF; }

inline constexpr bool is_hebrew(char32_t c) { return c >= 0x0590 && c <= 0x05FF; }

inline constexpr bool is_thai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

inline constexpr bool is_devanagari(char32_t c) { return c >= 0x0900 && c <= 0x097F; }

// Hangul syllables and jamo.
inline constexpr bool is_hangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// The unified CJK ideographs and their first extension: the characters of Chinese texts, simplified
// and traditional alike (the two differ in which characters they use, not in where they lie).
inline constexpr bool is_cjk_ideograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// The CJK punctuation ("。", "、", "「") and the full-width forms ("：", "，", "（", "！", "？").
inline constexpr bool is_cjk_punctuation(char32_t c)
{
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65);
}

// Latin letters beyond ASCII: Latin-1 Supplement letters, Latin Extended-A and -B, and Latin
// Extended Additional (the Vietnamese letters with two marks).
inline constexpr bool is_latin_extended_letter(char32_t c)
{
    return (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x1E00 && c <= 0x1EFF);
}

// The zero-width space, which some texts hold on purpose.
inline constexpr char32_t k_zero_width_space = 0x200B;

// ---- decoding ----

// The code points of `text`, or nothing if it is not well-formed UTF-8: no overlong form, no
// surrogate, nothing above U+10FFFF, no truncated sequence. `bad_offset` receives the offset of
// the first byte that is not.
inline std::optional<std::u32string> decode_utf8_strictly(std::string_view text, std::size_t* bad_offset = nullptr)
{
    std::u32string decoded;
    std::size_t i = 0;
    const auto fail = [&](std::size_t at) -> std::optional<std::u32string> {
        if (bad_offset)
            *bad_offset = at;
        return std::nullopt;
    };
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            decoded.push_back(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            return fail(i);
        }
        if (i + length > text.size())
            return fail(i);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return fail(i + k);
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return fail(i);
        decoded.push_back(c);
        i += length;
    }
    return decoded;
}
