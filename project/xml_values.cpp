#include "project/xml_values.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

const char* xml_text(const pugi::xml_node& element)
{
    return element.child_value();  // "" for a null node or one without text
}

const char* xml_key_text(const pugi::xml_node& parent, const char* key)
{
    const pugi::xml_node child = parent.child(key);
    return child ? xml_text(child) : nullptr;
}

int32_t integer_prefix(const char* text)
{
    if (text == nullptr)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    while (*p >= '0' && *p <= '9') {
        if (magnitude < limit)
            magnitude = magnitude * 10 + (*p - '0');
        ++p;
    }
    if (magnitude > limit)
        magnitude = limit;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int first_character_digit(const char* text)
{
    return static_cast<int>(static_cast<unsigned char>(text[0])) - '0';
}

double decimal_number(const char* text)
{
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

void append_text_element(pugi::xml_node parent, const char* key, std::string_view text)
{
    pugi::xml_node child = parent.append_child(key);
    child.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

namespace {

constexpr std::size_t k_number_buffer = 25;  // 24 characters and the terminator

}  // namespace

std::string format_int(int value)
{
    char buffer[k_number_buffer];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string format_long(long value)
{
    char buffer[k_number_buffer];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

std::string format_double(double value)
{
    char buffer[k_number_buffer];
    std::snprintf(buffer, sizeof buffer, "%lf", value);
    return buffer;
}

std::string format_signed_byte(uint8_t value)
{
    return format_int(static_cast<int8_t>(value));
}

uint8_t byte_from_integer_text(const char* text)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(integer_prefix(text)));
}
