/*
 * Turns fractional pattern repeats into whole bars of a solution. Both methods group pieces and
 * bars into kinds, get a list of patterns with repeats, cut the whole part of those repeats, and
 * give what is left to a constructive filler. The kinds are the shared state: cutting advances
 * their first index and lowers their count, and filtering then removes kinds that are of no more
 * use. Patterns refer to kinds by position, so a list is valid only until the next filtering.
 */
#include "engines/linear/pattern_methods.h"

#include <algorithm>

#include "engines/linear/cutting_patterns.h"
#include "engines/linear/heuristics.h"
#include "engines/linear/linear_optimizer.h"
#include "engines/linear/lp_solver.h"

// Adding the kerf to pieces and bars alike lets a plain sum test the fit, with no cut needed
// behind the last piece. With kerf 4, two pieces of 48 fit a bar of 100 exactly: 2 * 52 = 104 =
// 100 + 4.
t_pattern_kinds::t_pattern_kinds(const t_piece_array& P, const t_bar_array& B, int32_t kerf, bool maps) {
    pieces = group_piece_kinds(P, maps ? &piece_map : nullptr);
    bars = group_bar_kinds(B, maps ? &bar_map : nullptr);
    for (t_piece_kind& k : pieces) k.length += kerf;
    for (t_bar_kind& k : bars) k.length += kerf;
}

// Each kind's free items are the count entries of P or B from first on, so these must lie side by
// side there. With repeats 3.7, five bars, and two pieces per bar of a kind with 5 left, n starts
// at 3, drops to 5 / 2 = 2, and leaves repeats at 1.7 and one piece free.
int32_t apply_cutting_pattern(t_linear_solution& S, const t_piece_array& P, const t_bar_array& B,
                              t_pattern_kinds& kinds, t_cutting_pattern& pattern, int32_t kerf,
                              bool pooled) {
    if (pattern.repeats < 1.0 || pattern.bar_kind < 0) return 0;
    t_bar_kind& bar_kind = kinds.bars[static_cast<size_t>(pattern.bar_kind)];
    int64_t n = std::min<int64_t>(bar_kind.count, static_cast<int64_t>(pattern.repeats));
    for (size_t k = 0; k < kinds.pieces.size(); ++k) {
        const int64_t c = pattern.counts[k];
        if (c > 0 && kinds.pieces[k].count < n * c) n = kinds.pieces[k].count / c;
    }
    if (n <= 0) return 0;
    // Taken before the first copy is added, so all copies of this call share one sequence number.
    const int32_t sequence = S.pattern_count();
    int32_t piece_total = 0;
    for (int32_t c : pattern.counts) piece_total += c;
    const double r = pattern.remaining;
    for (int64_t copy = 0; copy < n; ++copy) {
        const t_linear_input_bar& bar = B[static_cast<size_t>(bar_kind.first + copy)];
        t_linear_pattern record;
        if (pooled) {
            // The copy keeps the source bar's layout and lengths, but its piece indices belong to
            // an earlier solution. The kind must be looked up from the old index before that is
            // overwritten, and the value is summed again because pieces of one kind may differ in
            // it.
            record = *pattern.source_bar;
            // Each entry takes a free piece of its own kind, in entry order.
            std::vector<int32_t> taken(kinds.pieces.size(), 0);
            record.value = 0.0;
            for (t_pattern_piece& entry : record.pieces) {
                const size_t k = static_cast<size_t>(kinds.piece_map[static_cast<size_t>(entry.piece_index)]);
                const t_linear_input_piece& piece =
                    P[static_cast<size_t>(kinds.pieces[k].first + copy * pattern.counts[k] + taken[k]++)];
                entry.piece_index = piece.index;
                record.value += piece.value;
            }
        } else {
            record.pieces.reserve(static_cast<size_t>(piece_total));
            // The kinds' lengths include the kerf, so it is taken off again here, once for the bar
            // and once per piece. For a bar of 100, kerf 4 and two pieces of 47, used is 102 and r
            // is 2: the cut length is 94, the remainder 0, the last kerf only 2 and the waste 6.
            record.bar_length = bar_kind.length - kerf;
            record.cut_length = static_cast<int32_t>(pattern.used) - kerf * piece_total;
            record.remainder = r - kerf >= 0.0 ? r - kerf : 0.0;
            record.last_kerf = r >= kerf ? kerf : r;
            record.price = bar_kind.price;
            for (size_t k = 0; k < kinds.pieces.size(); ++k)
                for (int32_t t = 0; t < pattern.counts[k]; ++t) {
                    const t_linear_input_piece& piece =
                        P[static_cast<size_t>(kinds.pieces[k].first + copy * pattern.counts[k] + t)];
                    record.pieces.push_back({0, 0, 0, piece.index});
                    record.value += piece.value;
                }
            // The bar's waste as the filler counts it: what the pieces leave of the bar.
            record.waste = record.bar_length - record.cut_length;
        }
        record.bar_index = bar.index;
        record.sequence = sequence;
        // By now the entries carry the new piece indices in both branches, so one loop records
        // them all.
        for (const t_pattern_piece& entry : record.pieces)
            S.bar_of_piece[static_cast<size_t>(entry.piece_index)] = bar.index;
        S.pattern_of_bar[static_cast<size_t>(bar.index)] = S.pattern_count();
        S.cut_length += record.cut_length;
        S.used_length += record.bar_length;
        if (record.remainder > 1e-6) ++S.remainder_count;
        S.remainder_total += record.remainder;
        S.waste_total += record.waste;
        S.price_total += record.price;
        S.value_total += record.value;
        S.patterns.push_back(std::move(record));
    }
    // first moves only after all copies are made, because the copies index from the old value:
    // copy 1 of a pattern with two pieces of a kind takes first + 2 and first + 3.
    for (size_t k = 0; k < kinds.pieces.size(); ++k) {
        const int64_t c = pattern.counts[k];
        if (c <= 0) continue;
        kinds.pieces[k].first += static_cast<int32_t>(n * c);
        kinds.pieces[k].count -= static_cast<int32_t>(n * c);
        if (kinds.pieces[k].count == 0) kinds.piece_ran_out = true;
    }
    pattern.repeats -= static_cast<double>(n);
    bar_kind.count -= static_cast<int32_t>(n);
    if (bar_kind.count == 0) kinds.bar_ran_out = true;
    bar_kind.first += static_cast<int32_t>(n);
    return static_cast<int32_t>(n);
}

namespace {

// Drops used-up kinds, pieces longer than the last bar kind in stock and, once a bar kind has run
// out, bars shorter than the last piece kind still wanted. These bounds hold only while that bar
// kind is the longest and that piece kind the shortest left.
void filter_kinds(t_pattern_kinds& kinds) {
    const t_bar_kind* last_bar = nullptr;
    for (const t_bar_kind& b : kinds.bars)
        if (b.count > 0) last_bar = &b;
    const t_piece_kind* last_piece = nullptr;
    for (const t_piece_kind& p : kinds.pieces)
        if (p.count > 0) last_piece = &p;
    // The lengths are copied out because last_bar and last_piece point into vectors that are
    // replaced below; afterwards last_piece is only tested for null.
    const int32_t bar_length = last_bar ? last_bar->length : 0;
    const int32_t piece_length = last_piece ? last_piece->length : 0;
    bool any_piece_left = last_piece != nullptr;
    if (last_bar && (kinds.piece_ran_out || any_piece_left)) {
        std::vector<t_piece_kind> kept;
        for (const t_piece_kind& p : kinds.pieces)
            if (p.count > 0 && p.length <= bar_length) kept.push_back(p);
        kinds.pieces = std::move(kept);
    }
    if (kinds.bar_ran_out && last_piece) {
        std::vector<t_bar_kind> kept;
        for (const t_bar_kind& b : kinds.bars)
            if (b.count > 0 && b.length >= piece_length) kept.push_back(b);
        kinds.bars = std::move(kept);
    }
    kinds.piece_ran_out = false;
    kinds.bar_ran_out = false;
}

enum class t_residual { best_bar, first_fit };

// Expands the remaining counts back into single pieces and bars and fills them into a separate
// solution, which is then appended to S. The entries come straight from P and B, without the kerf
// that the kinds' lengths carry. Kinds with count 0 add nothing, so unfiltered kinds are fine
// here.
void residual_step(t_linear_solution& S, const t_piece_array& P, const t_bar_array& B,
                   const t_pattern_kinds& kinds, int32_t kerf, t_linear_optimizer& e, t_residual how) {
    t_piece_array pieces;
    for (const t_piece_kind& k : kinds.pieces)
        for (int32_t i = 0; i < k.count; ++i) pieces.push_back(P[static_cast<size_t>(k.first + i)]);
    if (pieces.empty()) return;
    t_bar_array bars;
    for (const t_bar_kind& k : kinds.bars)
        for (int32_t i = 0; i < k.count; ++i) bars.push_back(B[static_cast<size_t>(k.first + i)]);
    if (bars.empty()) return;
    sort_bars_by_group_unit_price(bars, 1e-6);
    t_linear_solution T = fresh_linear_solution(S);
    if (how == t_residual::best_bar) fill_best_bar_least_remainder(e, T, pieces, bars, 1000000000);
    else place_first_fit(T, pieces, bars, 0, kerf);
    append_linear_solution(S, T);
}

}  // namespace

void apply_patterns(t_linear_solution& S, const t_piece_array& P, const t_bar_array& B,
                    int32_t kerf, int32_t level, int32_t small, int32_t large,
                    t_linear_optimizer& e) {
    if (P.empty() || B.empty()) return;
    t_pattern_kinds kinds(P, B, kerf, false);
    if (kinds.pieces.empty()) return;
    const bool limited = small != 0 || large != 0;
    const t_residual residual = limited ? t_residual::best_bar : t_residual::first_fit;
    const t_stop_poll stop = e.stop_poll();
    t_pattern_list list;
    bool used_up_before = false;
    // Each pass builds new patterns for what is still uncut. The returns inside the loop skip the
    // residual step because no bars or no pieces are left for it.
    while (!stop.asked()) {
        if (kinds.bars.empty()) return;
        list.clear();
        // The enumeration takes no waste limits, so with limits set column generation is used
        // directly; otherwise it steps in when the enumeration returns false.
        if (limited || !generate_patterns_by_enumeration(kinds.pieces, kinds.bars, list, level, stop))
            generate_patterns_by_column_generation(kinds.pieces, kinds.bars, list, level, small, large, kerf, stop);
        int32_t added = 0;
        for (t_cutting_pattern& pattern : list)
            added += apply_cutting_pattern(S, P, B, kinds, pattern, kerf, false);
        if (added == 0) break;
        bool repeats_left = false;
        for (const t_cutting_pattern& pattern : list) repeats_left = repeats_left || pattern.repeats >= 1.0;
        // Cutting takes the whole part off the repeats, so a pattern keeps 1 or more only if stock
        // or demand cut it short. One pass that uses up all its patterns may be followed by
        // another; the second such pass ends the loop.
        if (!repeats_left) {
            if (used_up_before) break;
            used_up_before = true;
        }
        filter_kinds(kinds);
        // Filtering has renumbered the kinds, so the old patterns' counts and bar kinds no longer
        // match.
        list.clear();
        if (kinds.pieces.empty()) return;
    }
    list.clear();
    // A stopped step still cuts every piece it can, by the quick first fit: the slower
    // residual fill would stop at once and leave pieces uncut.
    residual_step(S, P, B, kinds, kerf, e, stop.asked() ? t_residual::first_fit : residual);
}

void apply_pooled_patterns(t_linear_solution& S, const t_piece_array& P, const t_bar_array& B,
                           int32_t kerf, t_linear_optimizer& e, std::vector<t_linear_pattern>& pool) {
    if (P.empty() || B.empty() || pool.empty()) {
        pool.clear();
        return;
    }
    t_pattern_kinds kinds(P, B, kerf, true);
    t_pattern_list list;
    for (t_linear_pattern& bar : pool) {
        // A pooled bar is used only if its bar and all its pieces belong to kinds of this call;
        // otherwise it is skipped and goes when the pool is cleared.
        if (bar.bar_index < 0 || static_cast<size_t>(bar.bar_index) >= kinds.bar_map.size() ||
            kinds.bar_map[static_cast<size_t>(bar.bar_index)] < 0)
            continue;
        t_cutting_pattern pattern;
        pattern.counts.assign(kinds.pieces.size(), 0);
        bool known = true;
        for (const t_pattern_piece& entry : bar.pieces) {
            const int32_t i = entry.piece_index;
            if (i < 0 || static_cast<size_t>(i) >= kinds.piece_map.size() ||
                kinds.piece_map[static_cast<size_t>(i)] < 0) {
                known = false;
                break;
            }
            ++pattern.counts[static_cast<size_t>(kinds.piece_map[static_cast<size_t>(i)])];
        }
        if (!known) continue;
        pattern.remaining = bar.remainder;
        pattern.used = bar.cut_length;
        pattern.bar_kind = kinds.bar_map[static_cast<size_t>(bar.bar_index)];
        // Moved last, since the counts, lengths and bar kind above are read from it. Cutting later
        // copies this bar once per repeat.
        pattern.source_bar = std::move(bar);
        list.push_back(std::move(pattern));
    }
    pool.clear();
    if (!list.empty()) {
        const int32_t n = static_cast<int32_t>(kinds.pieces.size());
        std::vector<double> demands(kinds.pieces.size());
        for (size_t k = 0; k < kinds.pieces.size(); ++k) demands[k] = kinds.pieces[k].count;
        std::vector<double> prices(list.size());
        for (size_t j = 0; j < list.size(); ++j)
            prices[j] = kinds.bars[static_cast<size_t>(list[j].bar_kind)].price;
        // One solve over the pooled patterns sets their repeats; no columns are generated, so the
        // duals go unused.
        t_lp_solver solver;
        std::vector<double> duals(kinds.pieces.size(), 0.0);
        solve_master(solver, list, n, prices, demands, duals, e.stop_poll());
    }
    int32_t added = 0;
    for (t_cutting_pattern& pattern : list)
        added += apply_cutting_pattern(S, P, B, kinds, pattern, kerf, true);
    // If nothing was cut, the counts have not changed and the kinds are passed on as they are.
    if (added > 0) filter_kinds(kinds);
    residual_step(S, P, B, kinds, kerf, e, e.stop_poll().asked() ? t_residual::first_fit : t_residual::best_bar);
}
