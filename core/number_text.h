#pragma once
// Small numeric helpers shared by the text form of sizes, the grids and the statistics:
// rounding, tolerant comparison, and writing a number with as few decimals as it needs.
//
// Formatting follows the numeric locale of the calling thread (snprintf honours uselocale):
// writers of XML hold a t_scoped_c_numeric_locale around their work, the grids use the
// user's locale. Nothing here switches a locale.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// x rounded to n decimals, halves away from zero: 2.345 -> 2.35, -2.345 -> -2.35.
// Works on the scaled value x * 10^(n+1) in double precision (no integer conversion), so
// values of any magnitude are safe; infinities and NaN come back unchanged in kind.
double round_to_decimals(double x, int n);

// 0 when |a - b| <= tolerance, -1 when a < b, else 1 (also when either side is NaN).
int compare_with_tolerance(double a, double b, double tolerance);

// The number of decimals after which value lies within tolerance of a whole number.
// The tolerance is absolute and is not scaled as the value is multiplied by ten, so each
// decimal place is tested against the same tolerance: count_decimals(1.1, 1e-6) is 1.
// Always ends: a finite value has no fraction left after ~22 steps, and infinities and
// NaN give 0.
int count_decimals(double value, double tolerance);

// Writes value with the fewest decimals it needs (count_decimals with 1e-6), at most six:
// "%.0lf" ... "%.6lf", and "%lf" (six decimals) when it needs more. 1.1 -> "1.1",
// 0.1234567 -> "0.123457", -2.5 -> "-2.5", 12.0 -> "12".
// snprintf semantics: at most size - 1 characters and a terminating zero; the text is cut
// when it is longer. size 0 writes nothing (buffer may then be null).
void format_minimal_decimals(double value, char* buffer, std::size_t size);

// The same text, never cut.
std::string format_minimal_decimals(double value);

// The shortest text that reads back as the value ("2e+15", "1000000000000000.1", "inf"): a
// value a rounding beyond a bound must not be shown rounded into it, as "%g" would show it.
std::string shortest_number_text(double value);

// A local time formatted as "%Y_%m_%d_%H_%M_%S", e.g. 2023_01_02_13_04_05. Default file
// names carry this stamp.
std::string format_timestamp(const std::tm& local_time);

// The local time now as format_timestamp writes it. Two stamps taken within the same
// second are equal.
std::string timestamp_text();

// A file size in whole megabytes (2^20 bytes, in which the file bound is a round 256),
// rounded up, so a size just above the bound never shows as the bound itself: "283 MB".
std::string megabytes_text(std::uintmax_t bytes);
