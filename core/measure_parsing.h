#pragma once
// Between what users type and what the engines compute with.
//
// Measure parsing turns a typed size into a t_mixed_number, rejects what is not a number or
// not in range, rounds a typed fraction up to the fraction grid of the technical parameters
// and gives back the normalised text for the cell or field. Typed texts and the texts
// handed back are UTF-8 (the GUI converts its strings at the edge); numbers follow the
// calling thread's numeric locale, which for typed input is the user's.
//
// Integer scaling finds the power of ten that makes every size of a rectangular or linear
// run whole, because those engines work on 32-bit integers; no scaled size may exceed
// k_max_scaled_size in magnitude, and the first size that cannot be scaled is reported.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/mixed_number.h"

// One tenth of the largest 32-bit integer, rounded down: the engines add and compare scaled
// sizes and need the headroom.
inline constexpr double k_max_scaled_size = 214748364.0;

// Results of the measure parsers.
enum t_measure_code : int {
    k_measure_accepted = 0,
    k_measure_not_a_number = 1,
    k_measure_out_of_range = 2,
};

// strtol / strtod of the whole text (blanks before it are skipped, any character after it
// makes the result false). A null text is false; an empty text is true with 0. An integer
// outside the range of int is false (out is then unspecified).
bool parse_int_strict(const char* text, int& out);
bool parse_double_strict(const char* text, double& out);

// Parses `typed` into `value` and, when it is accepted, rounds a fraction up to the grid of
// 1/2^(k+1) (k = round_to_fractional_index, taken within 0 .. 4) and writes the value's text
// form into `text_out`. A blank text leaves `value` as it was and tests that. Codes:
// k_measure_not_a_number for a text that is no number (or no finite one),
// k_measure_out_of_range for a value that is zero (within 1e-6) or negative. On a
// rejection `text_out` is untouched and `value` may hold what was read so far.
int parse_positive_measure(std::string_view typed, int k, t_mixed_number& value, std::string& text_out);

// The same with zero allowed (a value within 1e-6 of zero counts as zero); on a rejection
// the user is shown the "Invalid number" text, ": " and the typed text (caption "Message").
int parse_nonnegative_measure_or_warn(std::string_view typed, int k, t_mixed_number& value,
                                      std::string& text_out);
// parse_positive_measure that shows the same message on a rejection.
int parse_positive_measure_or_warn(std::string_view typed, int k, t_mixed_number& value,
                                   std::string& text_out);

// Raises `scale` by powers of ten (counting them in `digits`) until value × scale is whole
// within 1e-6. False, with `offending` = value, when the scale or |value × scale| passes
// k_max_scaled_size first.
bool extend_integer_scale(const t_mixed_number& value, double& scale, int& digits, t_mixed_number& offending);

// |value × scale| <= k_max_scaled_size; otherwise false with `offending` = value.
bool check_scaled_limit(const t_mixed_number& value, double scale, t_mixed_number& offending);

// The scale search every run and every recomputed sheet uses. The caller lists the sizes
// the engine will see, in a fixed order; pass 1 grows the scale from 1 over all of them,
// pass 2 checks each against the limit with the final scale (a size that was whole early may
// be too large after later growth). True with scale = 10^digits (digits <= 8). On false,
// `offending` is the first size that failed, and scale and digits are what was reached.
bool search_integer_scale(std::span<const t_mixed_number> values, double& scale, int& digits,
                          t_mixed_number& offending);
