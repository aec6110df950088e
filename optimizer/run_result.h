#pragma once
// The outcome of one optimisation run: a code and the indices and values the main window's
// messages show. A plain value; it owns nothing.
//
// Codes:
//   0  every qualifying piece of every material was placed (also a run ended by a stop)
//   8  the sizes of one material group cannot be made integral for the rectangular or linear
//      engine; values[0] is the size that failed
//   9  a material has qualifying parts but no qualifying stock, or an engine placed fewer
//      pieces than its group asked for: indices[0] is k_unplaced_pieces; or the rectangular
//      "which_optimization_engine" selects no strategy, so a rectangular group with pieces ran
//      nothing: indices[0] is k_unplaced_no_strategy and indices[1] the setting's value
//  10  the input holds both a value with decimals and one written as a fraction; indices[0]
//      names the first decimal value, indices[1] the first fraction, reals[0] is the decimal
//      value (its whole part) and values[0] the fraction
//  11  the run is larger than memory allows, or no result of it could be kept in a project
//      file, and was refused before any phase allocated: indices[0] is k_too_large_pieces for
//      the copies of the parts in use, k_too_large_stock for the sheets and bars in use (reals[0]
//      their count, reals[1] the bound k_max_run_items), k_too_large_result for the bytes the
//      outlines of the parts and stock, which every saved result holds, write at least
//      (reals[0] those bytes, reals[1] the bound k_largest_read_file), k_too_large_orientations
//      for the orientations one part row asks for (indices[1] the row, 0-based, reals[0] the
//      count, reals[1] the bound k_max_part_orientations)
//
// Index encoding of the units check (indices[] and the manager's first_decimal_index /
// first_fraction_index): 0 .. n-1 part row, n .. n+k-1 stock row (index - n), a negative
// number one technical parameter (see t_unit_check_index), -100 nothing found.
#include <array>
#include <cstdint>
#include <string>

#include "core/mixed_number.h"

inline constexpr int32_t k_run_ok = 0;
inline constexpr int32_t k_run_scale_failed = 8;
inline constexpr int32_t k_run_not_all_placed = 9;
inline constexpr int32_t k_run_mixed_units = 10;
inline constexpr int32_t k_run_too_large = 11;

// Why a code-9 run left pieces unplaced (indices[0]).
inline constexpr int32_t k_unplaced_pieces = 0;
inline constexpr int32_t k_unplaced_no_strategy = 1;

// What a code-11 run exceeds (indices[0]).
inline constexpr int32_t k_too_large_pieces = 0;
inline constexpr int32_t k_too_large_stock = 1;
inline constexpr int32_t k_too_large_result = 2;
inline constexpr int32_t k_too_large_orientations = 3;

// The most part copies, and the most sheets and bars, one run takes. The engines hold a record
// per copy (and the phases count them in 32 bits); far beyond any real order, this bound keeps
// a mistyped quantity (2147483647) from asking for tens of gigabytes.
inline constexpr int64_t k_max_run_items = 10'000'000;

// The most orientations (rotations, and their mirror images) one part of a true-shape run is
// prepared in. Each is a grown outline with its rasters, made before the first placement and
// tried at every placement: the 3,600 of a step of 0.1 degrees take the demo 44 s, the 36,000 of
// 0.01 degrees would run for hours, 0.001 for days. The grid's step is any decimal, so such a
// run is refused up front rather than left to run without end. Steps of 0.1 degrees, mirrored
// too, stay within it. Parts are bounded one by one: a run of many parts in a few orientations
// each is as large as its parts list, which the other bounds hold.
inline constexpr int64_t k_max_part_orientations = 10'000;

// The technical parameters the units check tests, by their index.
enum t_unit_check_index : int32_t {
    k_index_rectangular_cutter_thickness = -1,
    k_index_rectangular_maximal_cut_length = -2,
    k_index_rectangular_minimal_break_width = -3,
    k_index_rectangular_minimal_useful_size = -4,
    k_index_rectangular_size_tolerance = -5,
    k_index_rectangular_edge_band_tollerance = -6,
    k_index_linear_cutter_thickness = -11,
    k_index_linear_minimal_useful_size = -12,
    k_index_linear_waste_less_equal_to = -13,
    k_index_linear_waste_greater_equal_to = -14,
    k_index_none = -100,
};

struct t_run_result {
    int32_t code = k_run_ok;
    std::array<int32_t, 5> indices{};
    std::array<t_mixed_number, 5> values{};
    std::array<double, 5> reals{};

    friend bool operator==(const t_run_result& a, const t_run_result& b);
};

// The English text of a code-11 result, e.g. "The run is too large: 2147483647 pieces, at
// most 10000000 at once. Lower the quantities." ("sheets and bars" for k_too_large_stock;
// "The run is too large: its result would take at least 301989888 bytes, at most 268435456
// in a project file, for the outlines of its parts and stock alone. Shorten them." for
// k_too_large_result; "The run is too large: part row 2 asks for 72000 orientations, at most
// 10000. Raise its rotation step." for k_too_large_orientations).
std::string too_large_run_text(const t_run_result& result);

// The English text of a code-9 result: "a material has no stock, or not all parts were placed",
// or for k_unplaced_no_strategy "the rectangular setting which_optimization_engine is 3, which
// selects no strategy (0, 1 or 2): no rectangular group was run".
std::string not_all_placed_text(const t_run_result& result);

// A copy of every field.
t_run_result copy_run_result(const t_run_result& source);
// target := source, every field; assigning a result to itself leaves it unchanged.
void assign_run_result(t_run_result& target, const t_run_result& source);
