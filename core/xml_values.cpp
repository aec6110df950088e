#include "core/xml_values.h"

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

int32_t parse_int_text(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate as a negative number so that INT32_MIN is reachable; stop growing once
    // the value is clamped.
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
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

bool read_int_key(pugi::xml_node element, const char* key, int32_t& field)
{
    const pugi::xml_node child = element.child(key);
    if (!child)
        return false;
    field = parse_int_text(element_text(child));
    return true;
}

bool read_bool_key(pugi::xml_node element, const char* key, bool& field)
{
    const pugi::xml_node child = element.child(key);
    if (!child)
        return false;
    field = parse_bool_text(element_text(child));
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

void read_int_key_or(pugi::xml_node element, const char* key, int32_t& field, int32_t missing)
{
    if (!read_int_key(element, key, field))
        field = missing;
}

void read_bool_key_or(pugi::xml_node element, const char* key, bool& field, bool missing)
{
    if (!read_bool_key(element, key, field))
        field = missing;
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
