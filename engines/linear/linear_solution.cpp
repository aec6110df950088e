/*
 * Keeps the bookkeeping of cutting answers: resetting, copying, joining and ranking them. A
 * solution has to have its counts set before it is reset, because they give the sizes of the two
 * maps. Patterns are named by position, so joining two solutions shifts the source's positions,
 * while piece and bar indices are the engine's and stay as they are.
 */
#include "engines/linear/linear_solution.h"

#include <algorithm>
#include <cmath>

void reset_linear_solution(t_linear_solution& s) {
    s.patterns.clear();
    // A negative count gives an empty map; converted directly to size_t it would ask for a huge
    // one.
    s.bar_of_piece.assign(static_cast<size_t>(std::max(s.piece_count, 0)), -1);
    s.pattern_of_bar.assign(static_cast<size_t>(std::max(s.bar_count, 0)), -1);
    s.cut_length = 0;
    s.used_length = 0;
    s.remainder_count = 0;
    s.remainder_total = 0.0;
    s.price_total = 0.0;
    s.value_total = 0.0;
    s.waste_total = 0.0;
}

t_linear_solution fresh_linear_solution(const t_linear_solution& counts_of) {
    t_linear_solution s;
    s.working_bar_count = counts_of.working_bar_count;
    s.working_piece_count = counts_of.working_piece_count;
    s.bar_count = counts_of.bar_count;
    s.piece_count = counts_of.piece_count;
    reset_linear_solution(s);
    return s;
}

void clear_linear_solution(t_linear_solution& s) { s = t_linear_solution{}; }

void copy_linear_solution(t_linear_solution& target, const t_linear_solution& source) {
    if (&target == &source) return;
    target = source;
}

// The source is used up: its patterns are moved out, while its maps and totals stay behind. Where
// both maps have an entry, the target's wins.
void append_linear_solution(t_linear_solution& target, t_linear_solution& source) {
    const int32_t before = target.pattern_count();
    if (before > 0) {
        // If the target's last sequence is 4, the shift is 5 and the source's 0, 1 become 5, 6. An
        // empty target leaves the source's numbers alone.
        const int32_t shift = target.patterns.back().sequence + 1;
        for (t_linear_pattern& p : source.patterns) p.sequence += shift;
    }
    for (size_t b = 0; b < target.pattern_of_bar.size() && b < source.pattern_of_bar.size(); ++b)
        if (target.pattern_of_bar[b] == -1 && source.pattern_of_bar[b] != -1)
            target.pattern_of_bar[b] = source.pattern_of_bar[b] + before;
    for (size_t i = 0; i < target.bar_of_piece.size() && i < source.bar_of_piece.size(); ++i)
        if (target.bar_of_piece[i] == -1) target.bar_of_piece[i] = source.bar_of_piece[i];
    for (t_linear_pattern& p : source.patterns) target.patterns.push_back(std::move(p));
    source.patterns.clear();
    add_linear_solution_totals(target, source);
}

void add_linear_solution_totals(t_linear_solution& target, const t_linear_solution& source) {
    target.cut_length += source.cut_length;
    target.used_length += source.used_length;
    target.remainder_count += source.remainder_count;
    target.remainder_total += source.remainder_total;
    target.price_total += source.price_total;
    target.value_total += source.value_total;
    target.waste_total += source.waste_total;
}

namespace {

double largest_remainder(const t_linear_solution& s) {
    double largest = 0.0;
    for (const t_linear_pattern& p : s.patterns) largest = std::max(largest, p.remainder);
    return largest;
}

}  // namespace

// The criteria are tried in strict order, and a later one counts only when all earlier ones tie.
// For type 1, a plan that cuts 900 beats a cheaper one that cuts 800, since price is looked at
// only for equal cut length. Whole-number totals are compared exactly, doubles only beyond the
// tolerance.
bool is_better_linear_solution(const t_linear_solution& a, const t_linear_solution& b,
                               int32_t type, double tolerance) {
    // This test comes first, so an empty a is not better even than an empty b.
    if (a.patterns.empty()) return false;
    if (b.patterns.empty()) return true;
    if (a.cut_length != b.cut_length) return a.cut_length > b.cut_length;
    if (type == 1 && std::fabs(a.price_total - b.price_total) > tolerance)
        return a.price_total < b.price_total;
    if (type == 2 && std::fabs(a.value_total - b.value_total) > tolerance)
        return a.value_total > b.value_total;
    if (a.used_length != b.used_length) return a.used_length < b.used_length;
    if (std::fabs(a.remainder_total - b.remainder_total) > tolerance)
        return a.remainder_total > b.remainder_total;
    if (a.remainder_count != b.remainder_count) return a.remainder_count < b.remainder_count;
    // With equal totals, one long leftover beats several short ones: remainders 50 and 10 win over
    // 30 and 30.
    const double ra = largest_remainder(a);
    const double rb = largest_remainder(b);
    if (std::fabs(ra - rb) > tolerance) return ra > rb;
    return false;
}
