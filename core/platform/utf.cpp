/*
 * Converts text between UTF-8 and UTF-16, one code point at a time. Towards UTF-16, decode_utf8
 * reads a code point and the caller writes it as one or two units; towards UTF-8, surrogate pairs
 * are joined first and append_utf8 writes the bytes. The decoder advances the caller's index
 * itself, by at least one byte per call, which is what ends the loop in utf8_to_utf16.
 */
#include "core/platform/utf.h"

#include <cstdint>

namespace {

constexpr char32_t k_replacement = 0xFFFD;

// Decodes one code point starting at text[i]; advances i past what was consumed.
// Overlong forms, surrogates encoded in UTF-8 and values above U+10FFFF are invalid.
char32_t decode_utf8(std::string_view text, size_t& i)
{
    // Where char is signed, a byte such as 0xC3 would be negative without this cast and pass for
    // ASCII.
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length;
    char32_t value;
    // Smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is rejected as
    // overlong.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;  // stray continuation byte or invalid lead byte
        return k_replacement;
    }
    size_t k = 1;
    for (; k < length; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80)
            break;
        // E2 82 AC: 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (k < length) {
        i += k;  // a truncated sequence: resume at the byte that broke it
        return k_replacement;
    }
    // A complete but invalid sequence is consumed whole and gives one replacement.
    i += length;
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return k_replacement;
    return value;
}

// Does not check cp: the caller must already have replaced lone surrogates.
void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, as no code point takes more units than bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = decode_utf8(text, i);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600: v is 0xF600, giving D83D DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                // Without this step the low half would be read again as unpaired.
                ++i;
            } else {
                cp = k_replacement;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            cp = k_replacement;
        }
        append_utf8(out, cp);
    }
    return out;
}
