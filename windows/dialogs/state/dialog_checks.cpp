/*
 * Validates text typed into small dialogs and converts it to numbers, names or codes. Each check
 * returns either acceptance or a ready message, while a separate reader parses the text again to
 * get the value. The readers do not report errors, so a dialog should run the check first. Checks
 * and readers share the same parsing helpers, which keeps their idea of a valid number the same.
 */
#include "windows/dialogs/state/dialog_checks.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui_texts/ui_texts.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string without_trailing_blanks(std::string_view text)
{
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string message(const char* slot_text, std::string_view value)
{
    std::string text(slot_text);
    text += ": ";
    text += value;
    return text;
}

t_typed_check refused(std::string_view problem, std::string_view value)
{
    // The copy gives the view a terminating null, which message needs for its C string. The field
    // stays at -1 unless the caller sets it.
    return {false, message(std::string(problem).c_str(), value)};
}

// strtod of the whole text; false for an empty text or one with anything after the number.
bool whole_double(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod skips leading blanks but stops at trailing ones, so "12 " fails the end test below
    // unless the caller trims it. An overflowing "1e999" gives infinity and fails too.
    value = std::strtod(text.c_str(), &end);
    // "inf" and "nan" read as numbers but make no size, position or angle.
    return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

}  // namespace

t_typed_check check_image_height(std::string_view text)
{
    if (text.empty())
        return refused(ui_text_utf8(txt_invalid_number), text);
    const std::string trimmed = without_trailing_blanks(text);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(trimmed.c_str(), &end, 10);
    // A text of blanks is empty after trimming: strtol stops at its terminator with 0, so it
    // passes here and is refused by the next test.
    if (*end != '\0')
        return refused(ui_text_utf8(txt_invalid_number), trimmed);
    if (value <= 0)
        return refused(ui_text_utf8(txt_value_greater_than_zero), trimmed);
    // strtol clamps a number too large for a long to LONG_MAX, which lands here as well.
    if (value > k_max_image_height)
        return refused(ui_text_utf8(txt_number_too_big), trimmed);
    return {true, {}};
}

long image_height_of(std::string_view text)
{
    return std::strtol(without_trailing_blanks(text).c_str(), nullptr, 10);
}

t_typed_check check_dxf_font_height(std::string_view text)
{
    double value = 0.0;
    // The text is parsed untrimmed, so "2.5 " is refused although the message shows "2.5".
    if (!whole_double(std::string(text), value))
        return refused(ui_text_utf8(txt_invalid_number), without_trailing_blanks(text));
    if (!(value > 0.0))
        return {false, std::string(ui_text_utf8(txt_value_greater_than_zero))};
    return {true, {}};
}

double dxf_font_height_of(std::string_view text)
{
    double value = 0.0;
    return whole_double(std::string(text), value) ? value : 0.0;
}

// Clamping comes before the cast because converting a double outside the int range is undefined.
// The negated comparison also catches NaN, which becomes 0. The longest result, "-2147483648",
// fits the buffer with its terminator.
std::string dxf_font_height_text(double height)
{
    // The whole part; a stored value beyond an int shows as its nearest end.
    if (!(height > INT_MIN))
        height = std::isnan(height) ? 0.0 : INT_MIN;
    if (height > INT_MAX)
        height = INT_MAX;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(height));
    return buffer;
}

t_wide_string dxf_layer_name_of(const t_wide_string& typed)
{
    // One non-blank character is enough to keep the whole name, including blanks around it.
    for (char16_t c : typed.view())
        if (!(c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'))
            return typed;
    return t_wide_string::from_wide(u"0");
}

int dxf_unit_code(std::string_view item)
{
    // The match is exact and case-sensitive, and the position is the code: "Feet" gives 2.
    for (int code = 0; code < static_cast<int>(std::size(k_dxf_unit_names)); ++code)
        if (item == k_dxf_unit_names[code])
            return code;
    return -1;
}

t_typed_check check_piece_properties(std::string_view x, std::string_view y, std::string_view angle)
{
    // Counts the values that passed, so it is the index of the one being read. For "10", "abc "
    // and "0" it is 1 at the refusal, and the message ends in "abc".
    int field = 0;
    for (std::string_view text : {x, y, angle}) {
        const std::string trimmed = without_trailing_blanks(text);
        double value = 0.0;
        if (!whole_double(trimmed, value)) {
            t_typed_check check = refused(ui_text_utf8(txt_invalid_number), trimmed);
            check.field = field;
            return check;
        }
        ++field;
    }
    return {true, {}};
}

double piece_property_value(std::string_view text)
{
    double value = 0.0;
    return whole_double(without_trailing_blanks(text), value) ? value : 0.0;
}
