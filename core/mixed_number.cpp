#include "core/mixed_number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/platform/utf.h"
#include "core/tolerances.h"

namespace {

// 128 bits hold any product of two 64-bit numerators or denominators, so fractions are
// combined exactly and only the reduced result has to fit 64 bits again.
using t_wide_int = __int128;

constexpr t_wide_int k_int64_min = std::numeric_limits<int64_t>::min();
constexpr t_wide_int k_int64_max = std::numeric_limits<int64_t>::max();

// Doubles of this magnitude or more do not convert to a 64-bit integer.
constexpr double k_int64_bound = 9223372036854775808.0;  // 2^63

// The sign factor of a whole part: a whole part within the size tolerance of zero counts as
// not negative, so "0 1/2" is +0.5.
bool whole_is_negative(double whole)
{
    return whole < -k_size_tolerance;
}

bool fits_int64(t_wide_int v)
{
    return v >= k_int64_min && v <= k_int64_max;
}

int64_t saturate_to_int64(t_wide_int v)
{
    if (v < k_int64_min)
        return std::numeric_limits<int64_t>::min();
    if (v > k_int64_max)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
}

// Truncation toward zero without undefined behaviour: NaN gives 0, out-of-range values
// saturate.
int64_t truncate_to_int64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= k_int64_bound)
        return std::numeric_limits<int64_t>::max();
    if (v <= -k_int64_bound)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

t_wide_int magnitude(t_wide_int v)
{
    return v < 0 ? -v : v;
}

t_wide_int wide_gcd(t_wide_int a, t_wide_int b)
{
    a = magnitude(a);
    b = magnitude(b);
    while (b != 0) {
        const t_wide_int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// The signed fraction of a value, s * numerator / denominator, with a positive denominator.
// valid is false for a zero denominator: such a value has no exact fraction.
struct t_signed_fraction {
    t_wide_int p = 0;
    t_wide_int q = 1;
    bool valid = true;
};

t_signed_fraction signed_fraction(const t_mixed_number& v)
{
    t_signed_fraction f;
    if (v.denominator == 0) {
        f.valid = false;
        return f;
    }
    f.p = v.numerator;
    f.q = v.denominator;
    if (f.q < 0) {
        f.p = -f.p;
        f.q = -f.q;
    }
    if (whole_is_negative(v.whole))
        f.p = -f.p;
    return f;
}

// The normal form of whole + p/q (q > 0): whole multiples of q carried into the whole part,
// the rest reduced, and written with the sign factor of the new whole part.
t_mixed_number normal_form(double whole, t_wide_int p, t_wide_int q)
{
    t_wide_int k = p / q;
    t_wide_int r = p % q;
    if (r < 0) {  // floor division: 0 <= r < q
        r += q;
        k -= 1;
    }
    double w = whole + static_cast<double>(k);
    if (r == 0)
        return {0, 1, w};

    t_wide_int n = r;  // value = w + r/q
    if (whole_is_negative(w)) {
        // w + r/q = (w + 1) - (q - r)/q. When w + 1 is still negative the sign factor
        // supplies the minus; otherwise (values between -1 and 0) the numerator carries it.
        w += 1.0;
        n = whole_is_negative(w) ? q - r : -(q - r);
    }
    const t_wide_int g = wide_gcd(n, q);
    n /= g;
    q /= g;
    if (!fits_int64(n) || !fits_int64(q)) {
        const double value = w + (whole_is_negative(w) ? -1.0 : 1.0) * static_cast<double>(n) /
                                     static_cast<double>(q);
        return {0, 1, value};
    }
    return {static_cast<int64_t>(n), static_cast<int64_t>(q), w};
}

// p1/q1 + p2/q2 in normal form, or the decimal value when even 128 bits overflow.
t_mixed_number add_fractions(double whole, const t_signed_fraction& a, const t_signed_fraction& b)
{
    t_wide_int left = a.p * b.q;
    t_wide_int right = b.p * a.q;
    t_wide_int p;
    if (__builtin_add_overflow(left, right, &p)) {
        const double value = whole + static_cast<double>(a.p) / static_cast<double>(a.q) +
                             static_cast<double>(b.p) / static_cast<double>(b.q);
        return {0, 1, value};
    }
    return normal_form(whole, p, a.q * b.q);
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// strtod over [begin, end) of a zero-terminated text. read is whether any character was
// used, full whether the whole range was, finite whether the number is usable.
struct t_read_double {
    double value = 0.0;
    bool read = false;
    bool full = false;
    bool finite = false;
};

t_read_double read_double(const char* begin, const char* end)
{
    t_read_double r;
    char* stop = nullptr;
    r.value = std::strtod(begin, &stop);
    r.read = stop != begin;
    r.full = r.read && stop == end;
    r.finite = std::isfinite(r.value);
    return r;
}

// strtoll (base 10) over [begin, end); ok when the whole, non-empty range is an integer in
// the 64-bit range.
struct t_read_integer {
    int64_t value = 0;
    bool ok = false;
};

t_read_integer read_integer(const char* begin, const char* end)
{
    t_read_integer r;
    char* stop = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &stop, 10);
    const bool in_range = errno != ERANGE;
    r.value = value;
    r.ok = stop != begin && stop == end && in_range;
    return r;
}

}  // namespace

bool t_mixed_number::normalize()
{
    if (denominator < 1)
        return false;
    const t_mixed_number before = *this;
    const t_signed_fraction f = signed_fraction(*this);
    *this = normal_form(whole, f.p, f.q);
    return numerator != before.numerator || denominator != before.denominator ||
           whole != before.whole;
}

t_mixed_number t_mixed_number::add(const t_mixed_number& other) const
{
    const t_signed_fraction a = signed_fraction(*this);
    const t_signed_fraction b = signed_fraction(other);
    if (!a.valid || !b.valid) {
        // No exact fraction: keep the fraction as computed, unreduced.
        const int64_t sa = whole_is_negative(whole) ? -1 : 1;
        const int64_t sb = whole_is_negative(other.whole) ? -1 : 1;
        const t_wide_int n = t_wide_int(sa) * numerator * other.denominator +
                             t_wide_int(sb) * other.numerator * denominator;
        return {saturate_to_int64(n), saturate_to_int64(t_wide_int(denominator) * other.denominator),
                whole + other.whole};
    }
    return add_fractions(whole + other.whole, a, b);
}

t_mixed_number t_mixed_number::subtract(const t_mixed_number& other) const
{
    t_signed_fraction a = signed_fraction(*this);
    t_signed_fraction b = signed_fraction(other);
    if (!a.valid || !b.valid) {
        const t_wide_int n =
            t_wide_int(numerator) * other.denominator - t_wide_int(other.numerator) * denominator;
        return {saturate_to_int64(n), saturate_to_int64(t_wide_int(denominator) * other.denominator),
                whole - other.whole};
    }
    b.p = -b.p;
    return add_fractions(whole - other.whole, a, b);
}

t_mixed_number t_mixed_number::multiply(const t_mixed_number& other) const
{
    const t_signed_fraction a = signed_fraction(*this);
    const t_signed_fraction b = signed_fraction(other);
    const double w = whole * other.whole;
    if (!a.valid || !b.valid) {
        const double n = static_cast<double>(numerator) * other.whole * static_cast<double>(other.denominator) +
                         static_cast<double>(other.numerator) * whole * static_cast<double>(denominator) +
                         static_cast<double>(numerator) * static_cast<double>(other.numerator);
        return {truncate_to_int64(n), saturate_to_int64(t_wide_int(denominator) * other.denominator), w};
    }
    // (wa + fa)(wb + fb) = wa*wb + (wa*pb*qa + wb*pa*qb + pa*pb) / (qa*qb). The cross terms
    // are integers when the whole parts are; a decimal whole part leaves a fractional rest
    // that goes into the whole part rather than being dropped.
    const double cross = whole * static_cast<double>(b.p) * static_cast<double>(a.q) +
                         other.whole * static_cast<double>(a.p) * static_cast<double>(b.q);
    const double q_double = static_cast<double>(a.q) * static_cast<double>(b.q);
    if (!std::isfinite(cross) || std::fabs(cross) >= 0x1p100) {
        return {0, 1, w + cross / q_double +
                          static_cast<double>(a.p) * static_cast<double>(b.p) / q_double};
    }
    const double cross_whole = std::trunc(cross);
    const double rest = (cross - cross_whole) / q_double;
    const t_wide_int cross_int = static_cast<t_wide_int>(cross_whole);
    t_wide_int p;
    if (__builtin_add_overflow(cross_int, a.p * b.p, &p)) {
        return {0, 1, w + rest + cross_whole / q_double +
                          static_cast<double>(a.p) * static_cast<double>(b.p) / q_double};
    }
    return normal_form(w + rest, p, a.q * b.q);
}

t_mixed_number t_mixed_number::multiply_by_int(int k) const
{
    const t_signed_fraction a = signed_fraction(*this);
    const double w = k * whole;
    if (!a.valid)
        return {saturate_to_int64(t_wide_int(k) * numerator), denominator, w};
    return normal_form(w, t_wide_int(k) * a.p, a.q);
}

t_mixed_number t_mixed_number::multiply_by_double(double x) const
{
    return from_double(to_double() * x);
}

t_mixed_number& t_mixed_number::add_assign(const t_mixed_number& other)
{
    if (&other == this)
        *this = from_double(2.0 * to_double());
    else
        *this = add(other);
    return *this;
}

t_mixed_number& t_mixed_number::subtract_assign(const t_mixed_number& other)
{
    if (&other == this)
        *this = t_mixed_number{};
    else
        *this = subtract(other);
    return *this;
}

bool t_mixed_number::is_equal(const t_mixed_number& other) const
{
    return compare_with_tolerance(to_double(), other.to_double(), k_size_tolerance) == 0;
}

bool t_mixed_number::is_less(const t_mixed_number& other) const
{
    return compare_with_tolerance(to_double(), other.to_double(), k_size_tolerance) == -1;
}

bool t_mixed_number::is_greater_or_equal(const t_mixed_number& other) const
{
    return compare_with_tolerance(to_double(), other.to_double(), k_size_tolerance) >= 0;
}

bool t_mixed_number::is_less_or_equal_double(const double& x) const
{
    return compare_with_tolerance(to_double(), x, k_size_tolerance) <= 0;
}

bool t_mixed_number::is_greater_double(const double& x) const
{
    return compare_with_tolerance(to_double(), x, k_size_tolerance) == 1;
}

bool t_mixed_number::round_to_fraction(int N)
{
    normalize();
    if (numerator == 0 || denominator == N)
        return false;
    // Without a usable grid or denominator the search below would never end.
    if (N < 1 || denominator < 1)
        return false;

    // The magnitude of the fraction is rounded up, away from zero; after normalize() it is
    // below 1, so i stays within 1 .. N. i is the smallest i >= 1 with f <= i / N, compared
    // exactly; the estimate from f * N is corrected by the same comparison.
    const bool fraction_negative = numerator < 0;
    const double f = std::fabs(static_cast<double>(numerator)) / static_cast<double>(denominator);
    const double n_grid = static_cast<double>(N);
    int64_t i = static_cast<int64_t>(std::ceil(f * n_grid));
    if (i < 1)
        i = 1;
    if (i > N)
        i = N;
    while (i > 1 && f <= static_cast<double>(i - 1) / n_grid)
        --i;
    while (f > static_cast<double>(i) / n_grid)
        ++i;

    if (i >= N) {
        // A whole unit away from zero; the denominator is left at N.
        const bool value_negative = fraction_negative || whole_is_negative(whole);
        numerator = 0;
        denominator = N;
        whole += value_negative ? -1.0 : 1.0;
        return true;
    }
    numerator = fraction_negative ? -i : i;
    denominator = N;
    normalize();
    return true;
}

void t_mixed_number::decimal_to_fraction(double D)
{
    if (numerator != 0)
        return;
    // A denominator below 1 would give a value of 0/0.
    if (!(D >= 1.0) || D >= k_int64_bound)
        return;
    const double v = to_double();
    if (!std::isfinite(v))
        return;
    const double t = std::trunc(v);
    const int64_t m = truncate_to_int64(std::floor(std::fabs(v - t) * D + 0.5));
    whole = t;
    denominator = static_cast<int64_t>(D);
    // The sign of a negative value's fraction comes from the whole part when that is
    // negative, else (values between -1 and 0) from the numerator.
    numerator = (v < 0 && !whole_is_negative(t)) ? -m : m;
    normalize();
}

bool is_on_fraction_grid(t_mixed_number v, double D, int N)
{
    if (v.numerator != 0)
        return true;
    if (N < 1 || !(D >= 1.0) || D >= k_int64_bound)
        return false;
    const double value = v.to_double();
    if (!std::isfinite(value))
        return false;
    // Negative values are judged by their magnitude, like positive ones.
    const double t = std::trunc(value);
    const t_wide_int n = truncate_to_int64(std::floor(std::fabs(value - t) * D + 0.5));
    const t_wide_int d = static_cast<int64_t>(D);
    const t_wide_int g = wide_gcd(d, n % d);
    const t_wide_int reduced_d = d / g;
    const t_wide_int reduced_n = (n / g) % reduced_d;  // a fraction rounding to d/d becomes 0
    const double fraction = static_cast<double>(reduced_n) / static_cast<double>(reduced_d);

    // Only the grid points next to fraction * N can be within the tolerance.
    const int64_t centre = static_cast<int64_t>(std::llround(fraction * N));
    for (int64_t i = centre - 1; i <= centre + 1; ++i) {
        if (i < 0 || i >= N)
            continue;
        if (std::fabs(static_cast<double>(i) / N - fraction) <= k_size_tolerance)
            return true;
    }
    return false;
}

namespace {

// The whole part as an integer when it is within k_text_integral_tolerance of one, else with
// the fewest decimals; integral_limit is the largest magnitude written as an integer.
std::string whole_text(double whole, double integral_limit)
{
    if (std::isfinite(whole) && std::fabs(whole) < integral_limit) {
        const long long w = static_cast<long long>(whole);
        if (std::fabs(whole - static_cast<double>(w)) <= k_text_integral_tolerance) {
            char buffer[32];
            const int length = std::snprintf(buffer, sizeof buffer, "%lld", w);
            return std::string(buffer, static_cast<std::size_t>(length));
        }
    }
    return format_minimal_decimals(whole);
}

std::string append_fraction(std::string text, const t_mixed_number& value)
{
    if (value.numerator != 0) {
        char buffer[50];
        const int length = std::snprintf(buffer, sizeof buffer, " %lld/%lld",
                                         static_cast<long long>(value.numerator),
                                         static_cast<long long>(value.denominator));
        text.append(buffer, static_cast<std::size_t>(length));
    }
    return text;
}

}  // namespace

std::string mixed_number_to_text(const t_mixed_number& value)
{
    return append_fraction(whole_text(value.whole, k_int64_bound), value);
}

std::u16string mixed_number_to_wide_text(const t_mixed_number& value)
{
    // The integral test of the UTF-16 form is limited to the 32-bit range; beyond it the
    // decimal form writes the same digits.
    return utf8_to_utf16(append_fraction(whole_text(value.whole, 2147483648.0), value));
}

bool parse_mixed_number(t_mixed_number& target, const char* text)
{
    if (text == nullptr)
        return true;
    return parse_mixed_number(target, std::string_view(text));
}

bool parse_mixed_number(t_mixed_number& target, std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && is_blank(text[end - 1]))
        --end;
    std::size_t begin = 0;
    while (begin < end && is_blank(text[begin]))
        ++begin;
    if (begin == end)
        return true;  // empty or blank: nothing typed, nothing changed

    // strtod and strtoll need a zero-terminated text; a zero byte inside the text ends
    // their reading early and so makes the text invalid.
    const std::string work(text.substr(begin, end - begin));
    const char* const first = work.c_str();
    const char* const last = first + work.size();
    target = t_mixed_number{};

    const std::size_t slash = work.find('/');
    if (slash == std::string::npos) {
        const t_read_double whole = read_double(first, last);
        if (whole.finite)
            target.whole = whole.value;
        return whole.full && whole.finite;
    }

    bool ok = true;
    const t_read_integer denominator = read_integer(first + slash + 1, last);
    if (denominator.value != 0)
        target.denominator = denominator.value;
    ok = ok && denominator.ok && denominator.value != 0;

    // The text before the '/', without its trailing blanks.
    std::size_t before_end = slash;
    while (before_end > 0 && is_blank(work[before_end - 1]))
        --before_end;
    const std::size_t space = work.find(' ');
    if (space != std::string::npos && space < before_end) {
        // "whole numerator/denominator": whatever follows the whole number up to the space
        // is ignored, but there must be a number ("- 1/2" is not +1/2).
        const t_read_double whole = read_double(first, first + space);
        if (whole.finite)
            target.whole = whole.value;
        ok = ok && whole.read && whole.finite;
        const t_read_integer numerator = read_integer(first + space + 1, first + before_end);
        target.numerator = numerator.value;
        ok = ok && numerator.ok;
    } else {
        const t_read_integer numerator = read_integer(first, first + before_end);
        target.numerator = numerator.value;
        ok = ok && numerator.ok;
    }
    return ok;
}

int64_t greatest_common_divisor(int64_t a, int64_t b)
{
    while (b != 0) {
        const int64_t r = b == -1 ? 0 : a % b;  // INT64_MIN % -1 would overflow
        a = b;
        b = r;
    }
    return a;
}
