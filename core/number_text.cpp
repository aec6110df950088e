#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/tolerances.h"

namespace {

// 10^n built by repeated multiplication: exact for n <= 22, unlike some pow implementations.
double power_of_ten(int n)
{
    double result = 1.0;
    if (n >= 0) {
        for (int i = 0; i < n; ++i)
            result *= 10.0;
    } else {
        for (int i = 0; i > n; --i)
            result /= 10.0;
    }
    return result;
}

// The format for n decimals, and "%lf" (six) beyond six.
const char* minimal_decimals_format(double value)
{
    static const char* const k_formats[] = {"%.0lf", "%.1lf", "%.2lf", "%.3lf",
                                            "%.4lf", "%.5lf", "%.6lf"};
    const int n = count_decimals(value, k_size_tolerance);
    return n >= 0 && n <= 6 ? k_formats[n] : "%lf";
}

}  // namespace

double round_to_decimals(double x, int n)
{
    // From 2^52 on a double has no fraction left, and scaling a value near the top of the
    // range would overflow to infinity.
    if (n >= 0 && !(std::fabs(x) < 0x1p52))
        return x;
    const double scaled = x * power_of_ten(n + 1);
    const double y = (x >= 0 ? scaled + 5.0 : scaled - 5.0) / 10.0;
    return std::trunc(y) / power_of_ten(n);
}

int compare_with_tolerance(double a, double b, double tolerance)
{
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

int count_decimals(double value, double tolerance)
{
    // The running product, not value * 10^n: that is what the decimal places of the text
    // correspond to. "> tolerance" is false for NaN, which ends the loop for NaN and for
    // infinities (inf - inf).
    int n = 0;
    while (std::fabs(value - round_to_decimals(value, 0)) > tolerance) {
        value *= 10.0;
        ++n;
    }
    return n;
}

void format_minimal_decimals(double value, char* buffer, std::size_t size)
{
    if (size == 0)
        return;
    std::snprintf(buffer, size, minimal_decimals_format(value), value);
}

std::string format_minimal_decimals(double value)
{
    const char* format = minimal_decimals_format(value);
    char small[64];
    const int length = std::snprintf(small, sizeof small, format, value);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof small)
        return std::string(small, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

std::string format_timestamp(const std::tm& local_time)
{
    char buffer[100];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y_%m_%d_%H_%M_%S", &local_time);
    return std::string(buffer, length);
}

std::string timestamp_text()
{
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    return format_timestamp(local_time);
}

std::string megabytes_text(std::uintmax_t bytes)
{
    constexpr std::uintmax_t k_megabyte = std::uintmax_t{1} << 20;
    return std::to_string(bytes / k_megabyte + (bytes % k_megabyte != 0 ? 1 : 0)) + " MB";
}

std::string shortest_number_text(double value)
{
    char buffer[64];  // the longest shortest form of a double is 24 characters
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}
