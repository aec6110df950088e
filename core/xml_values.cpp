#include "core/xml_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "core/platform/c_locale.h"

std::string int_text(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}

std::string double_text(double value)
{
    t_scoped_c_numeric_locale c_locale;
    // "%lf" of the largest double has 309 digits before the point; never cut the text,
    // or a large value would read back as a different number.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%lf", value);
    return buffer;
}

std::string exact_double_text(double value)
{
    std::string text = double_text(value);
    if (!std::isfinite(value) || parse_double_text(text.c_str()) == value)
        return text;
    // The fixed form of the smallest double has some 330 characters.
    char buffer[400];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc{})
        return text;
    return std::string(buffer, written.ptr);
}

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Past the blanks and the one sign a number may start with; `negative` tells the sign.
const char* after_blanks_and_sign(const char* p, bool& negative)
{
    while (is_blank(*p))
        ++p;
    negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    return p;
}

// atoi's reading: the leading digits after blanks and one sign, clamped to int32_t.
int32_t integer_prefix_value(const char* text)
{
    bool negative = false;
    const char* p = after_blanks_and_sign(text, negative);
    // Accumulate as a negative number so that INT32_MIN is reachable; stop growing once
    // the value is clamped.
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    for (; is_digit(*p); ++p) {
        if (value > lowest)
            value = value * 10 - (*p - '0');
    }
    if (value < lowest)
        value = lowest;
    if (negative)
        return static_cast<int32_t>(value);
    const int64_t positive = -value;
    return positive > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(positive);
}

}  // namespace

std::optional<int64_t> whole_number_value(const char* text, char decimal_point)
{
    if (text == nullptr)
        return std::nullopt;
    bool negative = false;
    const char* p = after_blanks_and_sign(text, negative);
    // The significant digits of integral part and fraction together (those after the leading
    // zeros): how many, where the last that is not 0 stands, and the first few, which are all a
    // value within 64 bits has. The value is digits * 10^(exponent - fraction_digits).
    constexpr int64_t kept = 20;
    char head[kept];
    int64_t significant = 0;
    int64_t last_nonzero = 0;  // 1 for the first significant digit; 0 when every digit is 0
    int64_t fraction_digits = 0;
    bool any_digit = false;
    bool written_plain = true;
    const auto take_digit = [&](char c) {
        any_digit = true;
        if (significant == 0 && c == '0')
            return;
        if (significant < kept)
            head[significant] = c;
        ++significant;
        if (c != '0')
            last_nonzero = significant;
    };
    for (; is_digit(*p); ++p)
        take_digit(*p);
    if (*p == decimal_point) {
        written_plain = false;
        for (++p; is_digit(*p); ++p) {
            take_digit(*p);
            ++fraction_digits;
        }
    }
    if (!any_digit)
        return std::nullopt;
    int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        written_plain = false;
        ++p;
        bool negative_exponent = false;
        if (*p == '+' || *p == '-') {
            negative_exponent = *p == '-';
            ++p;
        }
        if (!is_digit(*p))
            return std::nullopt;
        // Held far beyond any value a double holds, so that it never overflows.
        constexpr int64_t far = 1'000'000'000;
        for (; is_digit(*p); ++p)
            exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), far);
        if (negative_exponent)
            exponent = -exponent;
    }
    while (is_blank(*p))
        ++p;
    if (*p != '\0')
        return std::nullopt;
    if (last_nonzero == 0)
        return 0;  // "0.0", "-0", "0e5"
    // The power of ten of the last digit that is not 0, and of the first digit.
    const int64_t last_power = exponent - fraction_digits + (significant - last_nonzero);
    const int64_t first_power = exponent - fraction_digits + significant - 1;
    if (last_power < 0)
        return std::nullopt;  // a fraction remains
    if (!written_plain && first_power >= 309)
        return std::nullopt;  // beyond every double
    constexpr uint64_t largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t bound = negative ? largest + 1 : largest;
    uint64_t magnitude = bound;  // 10^19 and above are beyond it
    if (first_power < 19) {
        // At most 19 digits, the first of them from `head`, the rest of them 0 where it ends.
        magnitude = 0;
        for (int64_t i = 0; i <= first_power; ++i)
            magnitude = magnitude * 10 + (i < std::min(significant, kept) ? static_cast<uint64_t>(head[i] - '0') : 0);
        magnitude = std::min(magnitude, bound);
    }
    if (!negative)
        return static_cast<int64_t>(magnitude);
    return magnitude == largest + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
}

t_whole_taken whole_field_value(const char* text, const t_whole_field& field)
{
    const std::optional<int64_t> value = whole_number_value(text);
    if (!value)
        return {field.fallback, false, true};
    if (*value >= field.low && *value <= field.high)
        return {static_cast<int32_t>(*value), true, false};
    if (field.beyond_at_fallback)
        return {field.fallback, false, true};
    return {static_cast<int32_t>(std::clamp<int64_t>(*value, field.low, field.high)), false, false};
}

int32_t parse_int_text(const char* text, char decimal_point)
{
    if (text == nullptr)
        return 0;
    if (const std::optional<int64_t> whole = whole_number_value(text, decimal_point))
        return static_cast<int32_t>(
            std::clamp<int64_t>(*whole, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return integer_prefix_value(text);
}

bool parse_bool_text(const char* text)
{
    return parse_int_text(text) > 0;
}

double parse_double_text(const char* text)
{
    if (text == nullptr)
        return 0.0;
    t_scoped_c_numeric_locale c_locale;
    const double value = std::strtod(text, nullptr);
    return std::isfinite(value) ? value : 0.0;
}

pugi::xml_node append_text_element(pugi::xml_node parent, const char* name, std::string_view text)
{
    pugi::xml_node element = parent.append_child(name);
    element.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
    return element;
}

void append_int_element(pugi::xml_node parent, const char* name, int32_t value)
{
    append_text_element(parent, name, int_text(value));
}

void append_bool_element(pugi::xml_node parent, const char* name, bool value)
{
    append_text_element(parent, name, int_text(value ? 1 : 0));
}

void append_double_element(pugi::xml_node parent, const char* name, double value)
{
    append_text_element(parent, name, double_text(value));
}

void append_wide_element(pugi::xml_node parent, const char* name, const t_wide_string& value)
{
    append_text_element(parent, name, value.to_utf8());
}

const char* element_text(pugi::xml_node element)
{
    return element.child_value();
}

std::string element_place(pugi::xml_node element)
{
    std::string place;
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent()) {
        // The document's root element is the file's own, the same for every key.
        if (node.parent() && node.parent().type() == pugi::node_document && node != element)
            break;
        place = place.empty() ? std::string(node.name()) : std::string(node.name()) + "/" + place;
    }
    return place;
}

namespace {

// The value of a present key by `field`'s rule; one taken otherwise than written goes to `taken`.
int32_t whole_key_value(pugi::xml_node child, const t_whole_field& field, t_keys_taken* taken)
{
    const char* text = element_text(child);
    // Read as 0, as the first digits of nothing always were.
    const t_whole_taken value = whole_field_value(text[0] == '\0' ? "0" : text, field);
    if (!value.as_written && taken != nullptr)
        taken->push_back({element_place(child), text, value.value, value.at_fallback});
    return value.value;
}

}  // namespace

bool read_int_key(pugi::xml_node element, const char* key, int32_t& field, t_keys_taken* taken)
{
    const pugi::xml_node child = element.child(key);
    if (!child)
        return false;
    field = whole_key_value(child, whole_int32_field(field), taken);
    return true;
}

bool read_bool_key(pugi::xml_node element, const char* key, bool& field, t_keys_taken* taken)
{
    const pugi::xml_node child = element.child(key);
    if (!child)
        return false;
    field = whole_key_value(child, whole_flag_field(field ? 1 : 0), taken) != 0;
    return true;
}

bool read_double_key(pugi::xml_node element, const char* key, double& field)
{
    const pugi::xml_node child = element.child(key);
    if (!child)
        return false;
    field = parse_double_text(element_text(child));
    return true;
}

bool read_wide_key(pugi::xml_node element, const char* key, t_wide_string& field)
{
    const pugi::xml_node child = element.child(key);
    if (!child)
        return false;
    field.assign_utf8(element_text(child));
    return true;
}

bool read_utf8_key(pugi::xml_node element, const char* key, std::string& field)
{
    const pugi::xml_node child = element.child(key);
    if (!child)
        return false;
    field = element_text(child);
    return true;
}

void read_int_key_or(pugi::xml_node element, const char* key, int32_t& field, int32_t missing, t_keys_taken* taken)
{
    // A text that is no whole number takes the missing key's value, not the one held.
    field = missing;
    read_int_key(element, key, field, taken);
}

void read_bool_key_or(pugi::xml_node element, const char* key, bool& field, bool missing, t_keys_taken* taken)
{
    field = missing;
    read_bool_key(element, key, field, taken);
}

void read_double_key_or(pugi::xml_node element, const char* key, double& field, double missing)
{
    if (!read_double_key(element, key, field))
        field = missing;
}

void read_wide_key_or(pugi::xml_node element, const char* key, t_wide_string& field, const char* missing)
{
    if (!read_wide_key(element, key, field))
        field.assign_utf8(missing);
}
