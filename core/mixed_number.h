#pragma once
// Sizes as mixed numbers: a plain decimal (12.5) or a whole number with a fraction (12 3/8),
// so that users who measure in fractions type, see and store exact fractions.
//
// Value = whole + s * numerator / denominator, where the sign factor s is -1 when
// whole < -1e-6 and +1 otherwise: the text "-3 1/2" is whole -3, fraction 1/2, value -3.5.
//
// Normal form, produced by every arithmetic operation: 0 <= numerator < denominator, the
// fraction reduced, whole multiples of the denominator carried into whole, numerator 0 and
// denominator 1 when nothing is left of the fraction. The one exception is a value strictly
// between -1 and 0 with an integral whole part: the sign factor gives it no form with a
// non-negative numerator, so it keeps whole 0 and a negative numerator (-1/2 is {-1, 2, 0}),
// which is also what parsing "-1/2" gives. Parsing does not normalise.
//
// Arithmetic is exact for fractions of either sign (64-bit numerators and denominators,
// computed in 128 bits and reduced). A fraction that no longer fits 64 bits after
// reduction degrades to the nearest decimal value instead of wrapping around.
// Operands whose denominator is 0 are left unreduced, as computed.
//
// The text forms are part of the file formats: XML sizes are written with
// mixed_number_to_text and read with parse_mixed_number. Both follow the numeric locale of
// the calling thread; file code holds a t_scoped_c_numeric_locale around them.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "core/tolerances.h"

struct t_mixed_number {
    int64_t numerator = 0;    // 0: no fraction
    int64_t denominator = 1;  // 1 when there is no fraction
    double whole = 0.0;       // carries the entire value when there is no fraction

    constexpr t_mixed_number() = default;
    constexpr t_mixed_number(int64_t numerator_, int64_t denominator_, double whole_)
        : numerator(numerator_), denominator(denominator_), whole(whole_)
    {
    }

    // The decimal value w: {0, 1, w}.
    static constexpr t_mixed_number from_double(double w) { return {0, 1, w}; }

    double to_double() const
    {
        const double sign = whole < -k_size_tolerance ? -1.0 : 1.0;
        return whole + sign * static_cast<double>(numerator) / static_cast<double>(denominator);
    }

    // Reduces the fraction and carries whole multiples of the denominator into whole.
    // Returns whether any field changed. A denominator below 1 changes nothing (false).
    // {0, 4, 3.0} -> {0, 1, 3.0} (true); {6, 4, 1.0} -> {1, 2, 2.0} (true).
    bool normalize();

    t_mixed_number add(const t_mixed_number& other) const;
    t_mixed_number subtract(const t_mixed_number& other) const;
    t_mixed_number multiply(const t_mixed_number& other) const;
    t_mixed_number multiply_by_int(int k) const;
    // A decimal value (numerator 0): to_double() * x.
    t_mixed_number multiply_by_double(double x) const;

    // this += other. Adding a value to itself (other is *this) gives the decimal value
    // 2 * to_double(): (1 1/2) += itself is {0, 1, 3.0}.
    t_mixed_number& add_assign(const t_mixed_number& other);
    // this -= other. Subtracting a value from itself gives zero.
    t_mixed_number& subtract_assign(const t_mixed_number& other);

    // Comparisons of to_double() with a tolerance of 1e-6 (k_size_tolerance).
    bool is_equal(const t_mixed_number& other) const;
    bool is_less(const t_mixed_number& other) const;               // not equal and below
    bool is_greater_or_equal(const t_mixed_number& other) const;   // equal or above
    bool is_less_or_equal_double(const double& x) const;           // equal or below
    bool is_greater_double(const double& x) const;                 // not equal and above

    // Rounds the fraction up to the grid of 1/N (N a power of two: 2 halves, 16 sixteenths).
    // A fraction below 1/N becomes 1/N; one that rounds to N/N leaves numerator 0 and
    // carries one into whole (away from zero), with the denominator left at N.
    // Returns false, changing nothing but normalising, when there is no fraction or the
    // denominator already is N (or N < 1); otherwise true, also when the value did not
    // change (1/2 with N = 16).
    bool round_to_fraction(int N);

    // Turns a decimal value into a whole number and a fraction over D (the integer scale of
    // a run), rounding to the nearest 1/D: 2.3 with D = 16 becomes 2 5/16. A value that
    // already has a fraction is left alone.
    void decimal_to_fraction(double D);
};

// Whether a decimal result v can be shown as a fraction on the grid of 1/N, given the
// run's integer scale D: v's fraction rounded to 1/D must lie within 1e-6 of some i/N.
// A value with a fraction, or an integral value, always is. N < 1 gives false.
// With D = 16, N = 8: 2.25 is on the grid, 2.3 (5/16) is not.
bool is_on_fraction_grid(t_mixed_number v, double D, int N);

// The UTF-8 text form: the whole part (as an integer when within 1e-7 of one, otherwise
// with the fewest decimals up to six), then " numerator/denominator" when there is a
// fraction. {3, 8, 12.0} -> "12 3/8"; {0, 1, 2.5} -> "2.5"; {1, 2, 0.0} -> "0 1/2";
// {1, 2, -3.0} -> "-3 1/2"; {0, 1, 0.1234567} -> "0.123457".
std::string mixed_number_to_text(const t_mixed_number& value);

// The same text as UTF-16, for drawings, printouts and grid renderers.
std::u16string mixed_number_to_wide_text(const t_mixed_number& value);

// Reads "12", "2.5", "3 1/2", "7/4", "-3 1/2" (blanks around the text are ignored).
// Returns false for an invalid text: anything left over after a number, a denominator of
// 0, a numerator or denominator that is not fully an integer (or is out of the 64-bit
// range), a whole part that is infinite or not a number, and no number before the space
// of "whole numerator/denominator" (text after that number, up to the space, is ignored).
// A null, empty or blank text returns true and leaves target unchanged. Otherwise target is
// first set to zero and receives every field read successfully, also when the result is
// false (some readers of files keep what was read); a zero denominator is never stored.
// The fraction is stored as typed: "7/4" is {7, 4, 0.0}, "-1/2" is {-1, 2, 0.0}.
bool parse_mixed_number(t_mixed_number& target, const char* text);
bool parse_mixed_number(t_mixed_number& target, std::string_view text);

// Euclid with the remainder taking the dividend's sign: greatest_common_divisor(x, 0) = x.
// The result may be negative when an argument is.
int64_t greatest_common_divisor(int64_t a, int64_t b);

// A point of two mixed numbers, x then y: the corners of placed parts, cuts and wastes of
// rectangular results.
struct t_mixed_point {
    t_mixed_number x;
    t_mixed_number y;

    // Both coordinates equal within the size tolerance.
    bool is_equal(const t_mixed_point& other) const
    {
        return x.is_equal(other.x) && y.is_equal(other.y);
    }
};
