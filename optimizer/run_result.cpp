/*
 * Compares, copies and words the outcome of a run. Equality takes the plain fields first and then
 * the mixed numbers by form, so it tells whether a copy is exact. The two text functions choose
 * their sentence from indices[0] alone and do not look at code, so the caller must pick the
 * function by code first: 1 means no strategy to one and sheets and bars to the other.
 */
#include "optimizer/run_result.h"

#include <cstdio>

namespace {

// Field-for-field equality of mixed numbers (not the 1e-6 value comparison): a copy must
// carry the exact form, fraction included.
bool same_form(const t_mixed_number& a, const t_mixed_number& b) {
    // 1/2 and 2/4 have the same value but differ here, by numerator 1 against 2.
    return a.numerator == b.numerator && a.denominator == b.denominator && a.whole == b.whole;
}

}  // namespace

bool operator==(const t_run_result& a, const t_run_result& b) {
    // The reals are compared exactly, so a NaN makes a result unequal even to its own copy.
    if (a.code != b.code || a.indices != b.indices || a.reals != b.reals) return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (!same_form(a.values[i], b.values[i])) return false;
    return true;
}

std::string not_all_placed_text(const t_run_result& result) {
    if (result.indices[0] == k_unplaced_no_strategy)
        return "the rectangular setting which_optimization_engine is " + std::to_string(result.indices[1]) +
               ", which selects no strategy (0, 1 or 2): no rectangular group was run";
    return "a material has no stock, or not all parts were placed";
}

std::string too_large_run_text(const t_run_result& result) {
    char text[256];
    // The last branch also takes a reason not listed here and words it as sheets and bars. Rows
    // are stored from 0 and shown from 1.
    if (result.indices[0] == k_too_large_result)
        std::snprintf(text, sizeof text,
                      "The run is too large: its result would take at least %.0f bytes, at most %.0f in a project "
                      "file, for the outlines of its parts and stock alone. Shorten them.",
                      result.reals[0], result.reals[1]);
    else if (result.indices[0] == k_too_large_orientations)
        std::snprintf(text, sizeof text,
                      "The run is too large: part row %d asks for %.0f orientations, at most %.0f. Raise its rotation "
                      "step.",
                      result.indices[1] + 1, result.reals[0], result.reals[1]);
    else
        std::snprintf(text, sizeof text, "The run is too large: %.0f %s, at most %.0f at once. Lower the quantities.",
                      result.reals[0], result.indices[0] == k_too_large_pieces ? "pieces" : "sheets and bars",
                      result.reals[1]);
    return text;
}

t_run_result copy_run_result(const t_run_result& source) { return source; }

void assign_run_result(t_run_result& target, const t_run_result& source) {
    if (&target == &source) return;
    target = source;
}
