/*
 * Supports an update check: it splits the address to fetch from, reads dotted version numbers and
 * decides whether a fetched text names a newer version than the program's own. The judgement reads
 * the remote number first and stops if that is incomplete; only then does it read the own version
 * and compare the two part by part. Nothing here does any network access, and results go back by
 * value or through out parameters.
 */
#include "windows/dialogs/state/update_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace {

// A fixed set, so the answer does not depend on the locale as std::isspace does.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%d" on the part: blanks skipped, an optional sign, at least one digit. A number beyond
// the 32-bit range is held at its end rather than wrapped.
bool read_part(std::string_view part, int32_t& out)
{
    std::size_t i = 0;
    while (i < part.size() && is_blank(part[i]))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    const std::size_t first_digit = i;
    int64_t value = 0;
    // One more than the largest int32_t, 2147483648, so that after negation the smallest value,
    // -2147483648, can still be reached. Capping at every digit also keeps the multiplication by
    // ten far from overflowing 64 bits.
    constexpr int64_t k_bound = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    while (i < part.size() && part[i] >= '0' && part[i] <= '9') {
        value = std::min<int64_t>(value * 10 + (part[i] - '0'), k_bound);
        ++i;
    }
    // Digits must follow the sign, but what comes after them is ignored: "12beta" reads as 12.
    if (i == first_digit)
        return false;
    if (negative)
        value = -value;
    out = static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
    return true;
}

}  // namespace

// The path and port may already be filled when a later test fails, so callers must look at ok
// before using any of them.
t_http_address parse_http_address(std::string_view address)
{
    t_http_address result;
    constexpr std::string_view k_scheme = "http://";
    if (address.size() < k_scheme.size())
        return result;
    for (std::size_t i = 0; i < k_scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != k_scheme[i])
            return result;
    std::string_view rest = address.substr(k_scheme.size());
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    result.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (authority.find('@') != std::string_view::npos)
        return result;
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        // Five digits at most keep the sum below 100000, so the int cannot overflow before the
        // range test.
        if (digits.empty() || digits.size() > 5)
            return result;
        int port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return result;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return result;
        result.port = static_cast<uint16_t>(port);
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        return result;
    // The path is split off at the first slash only, so a query written straight after the host
    // ends up here and is refused.
    for (char c : authority)
        if (is_blank(c) || c == '?' || c == '#')
            return result;
    result.host = std::string(authority);
    result.ok = true;
    return result;
}

std::string version_file_address(const char* built_in)
{
    // Only a missing variable falls through to the built-in address; one that is set but empty
    // still wins.
    if (const char* forced = std::getenv(k_update_address_variable))
        return forced;
    return built_in ? built_in : "";
}

bool read_version_number(std::string_view text, t_version_number& out)
{
    std::size_t start = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < out.size(); ++i) {
        // A dot right at the start of a part does not end it. In "1..2" the second part becomes
        // ".2", where read_part finds no digit, so the number is refused.
        if (text[i] != '.' || i == start)
            continue;
        if (!read_part(text.substr(start, i - start), out[count]))
            return false;
        ++count;
        start = i + 1;
    }
    // The last part has no dot after it and is read here; a line end behind it does no harm.
    if (count < out.size() && start <= text.size() && read_part(text.substr(start), out[count]))
        ++count;
    return count == out.size();
}

// The first differing part decides, compared as numbers, so 1.10 is newer than 1.9.
bool is_newer_version(const t_version_number& remote, const t_version_number& own)
{
    for (std::size_t i = 0; i < remote.size(); ++i)
        if (remote[i] != own[i])
            return remote[i] > own[i];
    return false;
}

std::string version_number_text(const t_version_number& version)
{
    std::string text;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(version[i]);
    }
    return text;
}

t_update_verdict judge_version_file(std::string_view body, std::string_view own_version)
{
    t_update_verdict verdict;
    if (!read_version_number(body, verdict.remote)) {
        verdict.outcome = t_update_outcome::incomplete;
        return verdict;
    }
    t_version_number own{};
    // A failed read may have filled some parts already; resetting them compares the remote number
    // against all zeros.
    if (!read_version_number(own_version, own))
        own = {};
    verdict.outcome = is_newer_version(verdict.remote, own) ? t_update_outcome::newer : t_update_outcome::latest;
    return verdict;
}

std::string incomplete_version_message(std::string_view support_address)
{
    return "Incomplete version number! Please contact us at " + std::string(support_address);
}
