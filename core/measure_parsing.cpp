/*
 * Turns typed text into numbers and finds the power of ten that makes a list of sizes whole. The
 * measure parsers share one path of parsing, range test, rounding and text output, and two of them
 * report a rejection through show_message. The scale search carries one scale and digit count from
 * size to size.
 */
#include "core/measure_parsing.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/message_sink.h"
#include "core/number_text.h"
#include "core/tolerances.h"
#include "core/value_bounds.h"
#include "ui_texts/ui_texts.h"

bool parse_int_strict(const char* text, int& out)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0')
        return false;
    // Where long has 64 bits the two bounds do the work; where it has 32, only ERANGE shows an
    // overflow.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool parse_double_strict(const char* text, double& out)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    out = std::strtod(text, &end);
    return *end == '\0';
}

namespace {

// Fractions are rounded to halves (k = 0) up to 32nds (k = 4); a stored index outside that
// range is taken at the nearer end, so no shift overflows.
int fraction_grid(int k)
{
    if (k < 0)
        k = 0;
    if (k > 4)
        k = 4;
    return 1 << (k + 1);
}

enum class t_range { positive, nonnegative };

int parse_measure(std::string_view typed, int k, t_mixed_number& value, std::string& text_out, t_range range)
{
    const std::string text(typed);
    if (!parse_mixed_number(value, text.c_str()))
        return k_measure_not_a_number;
    const double v = value.to_double();
    if (!std::isfinite(v))
        return k_measure_not_a_number;
    if (!(range == t_range::positive ? positive_size_within_bounds(v) : size_within_bounds(v)))
        return k_measure_out_of_range;
    // Rounding goes away from zero, so an accepted positive size cannot become zero here. With k =
    // 1 the grid is 4 and 1 3/10 becomes 1 1/2; a typed 1.3 has no numerator and stays as it is.
    value.round_to_fraction(fraction_grid(k));
    text_out = mixed_number_to_text(value);
    return k_measure_accepted;
}

void warn_invalid_number(std::string_view typed)
{
    t_message message;
    message.caption = "Message";
    message.text = std::string(ui_text_utf8(txt_invalid_number));
    message.text += ": ";
    message.text += typed;
    message.style = k_message_ok | k_message_centre;
    show_message(message);
}

// The value `v` within 1e-6 of a whole number.
bool is_whole(double v) { return std::fabs(v - round_to_decimals(v, 0)) <= k_size_tolerance; }

}  // namespace

int parse_positive_measure(std::string_view typed, int k, t_mixed_number& value, std::string& text_out)
{
    return parse_measure(typed, k, value, text_out, t_range::positive);
}

int parse_nonnegative_measure_or_warn(std::string_view typed, int k, t_mixed_number& value, std::string& text_out)
{
    const int code = parse_measure(typed, k, value, text_out, t_range::nonnegative);
    if (code != k_measure_accepted)
        warn_invalid_number(typed);
    return code;
}

int parse_positive_measure_or_warn(std::string_view typed, int k, t_mixed_number& value, std::string& text_out)
{
    const int code = parse_measure(typed, k, value, text_out, t_range::positive);
    if (code != k_measure_accepted)
        warn_invalid_number(typed);
    return code;
}

// Continues from the scale earlier sizes reached: at scale 10, 2.125 starts as 21.25 and needs two
// more steps, to scale 1000. A size that is already whole returns before any limit test, so
// check_scaled_limit must follow.
bool extend_integer_scale(const t_mixed_number& value, double& scale, int& digits, t_mixed_number& offending)
{
    double v = value.to_double() * scale;
    if (is_whole(v))
        return true;
    // One third never becomes whole, so its loop ends when the scale reaches 10^9; the negated
    // comparison also ends it for NaN.
    for (;;) {
        scale *= 10.0;
        v *= 10.0;
        ++digits;
        // The limit holds for either sign: a negative size must fit the engines' integers too.
        if (scale > k_max_scaled_size || !(std::fabs(v) <= k_max_scaled_size)) {
            offending = value;
            return false;
        }
        if (is_whole(v))
            return true;
    }
}

bool check_scaled_limit(const t_mixed_number& value, double scale, t_mixed_number& offending)
{
    if (std::fabs(value.to_double() * scale) <= k_max_scaled_size)
        return true;
    offending = value;
    return false;
}

bool search_integer_scale(std::span<const t_mixed_number> values, double& scale, int& digits,
                          t_mixed_number& offending)
{
    scale = 1.0;
    digits = 0;
    for (const t_mixed_number& value : values)
        if (!extend_integer_scale(value, scale, digits, offending))
            return false;
    // 300000 passes at scale 1, but a later 0.0001 raises the scale to 10000, and 3e9 is over the
    // limit.
    for (const t_mixed_number& value : values)
        if (!check_scaled_limit(value, scale, offending))
            return false;
    return true;
}
