/*
 * Converts between the texts of XML child elements and the numbers, bytes, flags and strings of a
 * record. The keyed readers go through xml_key_text, whose null means that no such child exists
 * and selects the caller's missing value, while a text that is present goes on to a parser. Values
 * taken otherwise than written pass through t_taken_values, or straight from read_result_byte,
 * into a list the caller may leave null to get no report.
 */
#include "project/xml_values.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "project/value_checks.h"

const char* xml_text(const pugi::xml_node& element)
{
    return element.child_value();  // "" for a null node or one without text
}

const char* xml_key_text(const pugi::xml_node& parent, const char* key)
{
    // A lookup that finds nothing yields a null node, which tests false. The test is needed
    // because xml_text gives "" both for a null node and for an empty element.
    const pugi::xml_node child = parent.child(key);
    return child ? xml_text(child) : nullptr;
}

int32_t integer_prefix(const char* text)
{
    return parse_int_text(text);
}

double decimal_number(const char* text)
{
    // strtod must not be handed a null pointer, so null reads as 0 here, like an empty text.
    if (text == nullptr)
        return 0.0;
    return std::strtod(text, nullptr);
}

t_mixed_number mixed_number_value(const char* text)
{
    t_mixed_number value;
    parse_mixed_number(value, text);
    return value;
}

std::string format_int(int value)
{
    return int_text(value);
}

std::string format_long(long value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters and a terminator, so 32
    // bytes never cut it.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

std::string format_double(double value)
{
    return double_text(value);
}

std::string format_signed_byte(uint8_t value)
{
    // The cast maps 128 to 255 onto -128 to -1: 255 is written "-1" and 200 "-56". byte_text_value
    // undoes this.
    return format_int(static_cast<int8_t>(value));
}

std::optional<uint8_t> byte_text_value(const char* text)
{
    const std::optional<int64_t> value = whole_number_value(text);
    // The range joins the signed and the unsigned spelling of a byte, so both "-1" and "255" are
    // accepted.
    if (!value || *value < -128 || *value > 255)
        return std::nullopt;
    // Keeping the low eight bits folds negative numbers onto their byte: -1 gives 255 and -56
    // gives 200.
    return static_cast<uint8_t>(static_cast<int32_t>(*value) & 0xFF);
}

std::optional<uint8_t> flag_text_value(const char* text)
{
    const std::optional<uint8_t> value = byte_text_value(text);
    if (value && (*value == 0 || *value == 1))
        return value;
    return std::nullopt;
}

std::optional<uint8_t> flag_or_none_text_value(const char* text)
{
    const std::optional<uint8_t> value = byte_text_value(text);
    if (value && (*value == 0 || *value == 1 || *value == 255))
        return value;
    return std::nullopt;
}

void t_taken_values::at_default(const char* key, const char* text, int32_t value, std::string taken_text)
{
    // The true marks a value replaced by a default; at_bound passes false for one moved to the end
    // of its range.
    if (list_ != nullptr)
        list_->push_back({group_, key, text, value, true, 0, std::move(taken_text)});
}

void t_taken_values::at_bound(const char* key, const char* text, int32_t value)
{
    if (list_ != nullptr)
        list_->push_back({group_, key, text, value, false});
}

int32_t t_taken_values::said(const char* key, const char* text, const t_whole_taken& taken)
{
    // The fallback is tested first, so a value is reported at most once, and one taken as written
    // is not reported.
    if (taken.at_fallback)
        at_default(key, text, taken.value);
    else if (!taken.as_written)
        at_bound(key, text, taken.value);
    return taken.value;
}

int32_t read_whole(const pugi::xml_node& parent, const char* key, int32_t missing, const t_whole_field& field,
                   t_taken_values& taken)
{
    const char* text = xml_key_text(parent, key);
    // The missing value is returned as it stands, neither checked against the field's rule nor
    // reported.
    if (text == nullptr)
        return missing;
    // Read as 0, as the first digits of nothing always were.
    return taken.said(key, text, whole_field_value(text[0] == '\0' ? "0" : text, field));
}

int32_t read_int(const pugi::xml_node& parent, const char* key, int32_t missing)
{
    const char* text = xml_key_text(parent, key);
    return text ? integer_prefix(text) : missing;
}

double read_double(const pugi::xml_node& parent, const char* key, double missing)
{
    const char* text = xml_key_text(parent, key);
    return text ? decimal_number(text) : missing;
}

t_mixed_number read_mixed(const pugi::xml_node& parent, const char* key)
{
    const char* text = xml_key_text(parent, key);
    return text ? mixed_number_value(text) : t_mixed_number{};
}

uint8_t read_result_byte(const pugi::xml_node& parent, const char* key, uint8_t missing,
                         std::optional<uint8_t> (*value_of)(const char*), std::vector<t_clamped_value>* taken)
{
    const char* text = xml_key_text(parent, key);
    // An empty text counts as a missing child and goes unreported, whereas read_whole reads it as
    // "0".
    if (text == nullptr || *text == '\0')
        return missing;
    if (const std::optional<uint8_t> value = value_of(text))
        return *value;
    // The signed cast reports a missing value of 255 as -1, the form in which format_signed_byte
    // writes it.
    if (taken != nullptr)
        taken->push_back({"results", key, text, static_cast<int8_t>(missing), true, 0, {}});
    return missing;
}

int32_t read_result_int(const pugi::xml_node& parent, const char* key, int32_t missing, int32_t fallback,
                        std::vector<t_clamped_value>* taken)
{
    t_taken_values said("results", taken);
    return read_whole(parent, key, missing, whole_int32_field(fallback), said);
}

void read_text(t_wide_string& field, const pugi::xml_node& parent, const char* key)
{
    // An element that is present but empty still assigns its empty text; only an absent one leaves
    // the field alone.
    if (const char* text = xml_key_text(parent, key))
        field.assign_utf8(text);
}
