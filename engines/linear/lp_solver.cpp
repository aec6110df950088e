/*
 * Solves the cutting-stock relaxation with a dense two-phase simplex and extends the pattern list
 * by column generation. The driver at the end builds simple starting patterns, solves the master
 * and hands its duals to the pricing: a quick greedy fill first, then a knapsack over bar
 * positions. A pattern worth more than its bar becomes a new column, and the master is solved
 * again from scratch. The solver workspace carries only memory from one solve to the next, since
 * each solve refills the tableau. The pricing tables stay allocated per thread between calls.
 */
#include "engines/linear/lp_solver.h"

#include <cmath>
#include <new>

#include "engines/linear/working_arrays.h"

namespace {

constexpr double k_eps = 1e-6;
constexpr int32_t k_pivot_limit = 201;
constexpr size_t k_max_added_patterns = 300;

// Sets up the phase-one start: the artificials form the basis, and each row reads patterns -
// surplus + artificial = demand. Demands must be non-negative for that basis to be feasible. For
// one kind with demand 3 and one pattern of two pieces at price 5, the row is 2, -1, 1 with
// right-hand side 3, phase_one is 2, -1, 0, phase_two is 5, 0, 0 and the basic column is 2.
void build_tableau(t_lp_solver& s, const t_pattern_list& patterns, int32_t n,
                   const std::vector<double>& prices, const std::vector<double>& demands) {
    const int32_t m = static_cast<int32_t>(patterns.size());
    s.rows = n;
    s.columns = m + 2 * n;
    // Column generation adds one column per solve: grow the storage geometrically so that a
    // solve does not allocate (and fault in) a fresh tableau every time.
    const size_t cells = static_cast<size_t>(n) * s.columns;
    if (s.a.capacity() < cells) s.a.reserve(2 * cells);
    s.a.assign(cells, 0.0);
    s.phase_one.assign(static_cast<size_t>(s.columns), 0.0);
    s.phase_two.assign(static_cast<size_t>(s.columns), 0.0);
    s.rhs.assign(static_cast<size_t>(n) + 2, 0.0);
    s.basis.assign(static_cast<size_t>(n), 0);
    double total = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        for (int32_t j = 0; j < m; ++j) {
            const double c = patterns[static_cast<size_t>(j)].counts[static_cast<size_t>(k)];
            s.at(k, j) = c;
            // The phase-one entry sums the column over all rows, so it tells how much one unit of
            // the column lowers the total unmet demand. The artificials stay at 0 because they are
            // basic at the start.
            s.phase_one[static_cast<size_t>(j)] += c;
        }
        s.at(k, m + k) = -1.0;
        s.at(k, m + n + k) = 1.0;
        s.phase_one[static_cast<size_t>(m + k)] = -1.0;
        s.rhs[static_cast<size_t>(k)] = demands[static_cast<size_t>(k)];
        total += demands[static_cast<size_t>(k)];
        s.basis[static_cast<size_t>(k)] = m + n + k;
    }
    for (int32_t j = 0; j < m; ++j) s.phase_two[static_cast<size_t>(j)] = prices[static_cast<size_t>(j)];
    s.rhs[static_cast<size_t>(n)] = 0.0;
    s.rhs[static_cast<size_t>(n) + 1] = total;
}

// Phase one takes the largest positive entry, phase two the most negative one; -1 means no column
// improves and the phase is done. Near-ties go opposite ways: phase one accepts a later column
// within 1e-6 of the best so far, phase two wants it better by at least 1e-6. Entries 4, 4 thus
// pick the second column, and -4, -4 the first.
int32_t choose_entering_column(const t_lp_solver& s, bool phase_one) {
    double best = 0.0;
    int32_t chosen = -1;
    const std::vector<double>& row = phase_one ? s.phase_one : s.phase_two;
    for (int32_t j = 0; j < s.columns; ++j) {
        const double v = row[static_cast<size_t>(j)];
        if (phase_one) {
            if (v >= k_eps && v >= best - k_eps) {
                chosen = j;
                best = v;
            }
        } else if (v <= k_eps && v <= best - k_eps) {
            chosen = j;
            best = v;
        }
    }
    return chosen;
}

// The row with the smallest ratio leaves, which keeps the right-hand sides from going negative.
// Entries below 1e-6 do not limit the entering column, and skipping them also keeps the pivot
// divisor away from zero; -1 means no row limits it.
int32_t choose_leaving_row(t_lp_solver& s, int32_t c) {
    double best = 1.7e308;
    int32_t chosen = -1;
    for (int32_t i = 0; i < s.rows; ++i) {
        const double v = s.at(i, c);
        if (v < k_eps) continue;
        const double ratio = s.rhs[static_cast<size_t>(i)] / v;
        if (ratio <= best - k_eps) {
            chosen = i;
            best = ratio;
        } else if (chosen >= 0 && std::fabs(ratio - best) <= k_eps &&
                   s.basis[static_cast<size_t>(i)] < s.basis[static_cast<size_t>(chosen)]) {
            // On a tie the row with the lower basic column leaves, whatever the row order. best
            // stays as it was, so a run of ties cannot drift away from the first ratio.
            chosen = i;
        }
    }
    return chosen;
}

// Turns column c into a unit column with its 1 in row r. The pivot row is divided by p only at the
// end, because every factor already contains that division. With the row 2, -1, 1 and right-hand
// side 3, phase_two 5, 0, 0 gets f = 2.5 and becomes 0, 2.5, -2.5, its objective cell becomes
// -7.5, and the row ends as 1, -0.5, 0.5 with 1.5.
void pivot_tableau(t_lp_solver& s, int32_t r, int32_t c) {
    const double p = s.at(r, c);
    const int32_t n = s.rows;
    const double* pivot_row = &s.a[static_cast<size_t>(r) * s.columns];
    // Subtracting a multiple of a zero entry changes nothing (but the sign of a zero, which no
    // test reads), so a sparse pivot row is applied at its non-zero columns only.
    std::vector<int32_t>& nonzero = s.nonzero;
    nonzero.clear();
    for (int32_t j = 0; j < s.columns; ++j)
        if (pivot_row[j] != 0.0) nonzero.push_back(j);
    // A mostly filled pivot row is cheaper to apply whole (the plain loop vectorises).
    const bool dense = nonzero.size() * 3 > static_cast<size_t>(s.columns);
    for (int32_t i = 0; i < n; ++i) {
        if (i == r) continue;
        const double f = s.at(i, c) / p;
        if (f == 0.0) continue;
        double* row = &s.a[static_cast<size_t>(i) * s.columns];
        if (dense)
            for (int32_t j = 0; j < s.columns; ++j) row[j] -= f * pivot_row[j];
        else
            for (const int32_t j : nonzero) row[j] -= f * pivot_row[j];
        s.rhs[static_cast<size_t>(i)] -= f * s.rhs[static_cast<size_t>(r)];
    }
    // The phase-one cell counts the unmet demand down towards 0, while the phase-two cell holds
    // the cost negated. Phase one reduces the price row as well, so phase two can start from the
    // basis it finds.
    auto reduce = [&](std::vector<double>& cost, size_t cell) {
        const double f = cost[static_cast<size_t>(c)] / p;
        if (f == 0.0) return;
        for (const int32_t j : nonzero) cost[static_cast<size_t>(j)] -= f * pivot_row[j];
        s.rhs[cell] -= f * s.rhs[static_cast<size_t>(r)];
    };
    reduce(s.phase_one, static_cast<size_t>(n) + 1);
    reduce(s.phase_two, static_cast<size_t>(n));
    double* row = &s.a[static_cast<size_t>(r) * s.columns];
    for (const int32_t j : nonzero) row[j] /= p;
    s.rhs[static_cast<size_t>(r)] /= p;
}

// Ends when no column improves, when no row limits the column, at the pivot limit or on a stop,
// and does not tell which. The caller therefore has to judge phase one by its objective cell and
// its basis.
void run_phase(t_lp_solver& s, bool phase_one, const t_stop_poll& stop) {
    for (int32_t pivots = 0; pivots < k_pivot_limit && !stop.asked(); ++pivots) {
        const int32_t c = choose_entering_column(s, phase_one);
        if (c < 0) return;
        const int32_t r = choose_leaving_row(s, c);
        if (r < 0) return;
        s.basis[static_cast<size_t>(r)] = c;
        pivot_tableau(s, r, c);
    }
}

// Drops the artificial columns (the last n) from A and both cost rows.
void drop_artificials(t_lp_solver& s, int32_t m) {
    const int32_t n = s.rows;
    // Rows are packed in place: with m = 3 and n = 2 the width falls from 7 to 5, and row 1 moves
    // from cell 7 to cell 5. A target never lies past its source, so the ascending copy overwrites
    // no unread cell. s.columns must keep the old stride until the loop is done.
    const int32_t kept = m + n;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < kept; ++j)
            s.a[static_cast<size_t>(i) * kept + j] = s.a[static_cast<size_t>(i) * s.columns + j];
    s.columns = kept;
    s.a.resize(static_cast<size_t>(n) * kept);
    s.phase_one.resize(static_cast<size_t>(kept));
    s.phase_two.resize(static_cast<size_t>(kept));
}

bool run_two_phase_simplex(t_lp_solver& s, int32_t m, const t_stop_poll& stop) {
    const int32_t n = s.rows;
    run_phase(s, true, stop);
    // Unmet demand is left when the patterns cannot cover it, or when phase one ended early.
    if (std::fabs(s.rhs[static_cast<size_t>(n) + 1]) > k_eps) return false;
    // An artificial that is still basic, even at value 0, rejects the solve: dropping its column
    // would leave that row without a basic column.
    for (int32_t i = 0; i < n; ++i)
        if (s.basis[static_cast<size_t>(i)] >= m + n) return false;
    drop_artificials(s, m);
    s.rhs[static_cast<size_t>(n) + 1] = s.rhs[static_cast<size_t>(n)];
    run_phase(s, false, stop);
    // A stopped solve has no optimum to report.
    return !stop.asked();
}


}  // namespace

// A failed solve touches neither duals nor repeats. Callers that solve the same list again must
// zero the repeats first, or a pattern that has left the basis keeps its old number.
bool solve_master(t_lp_solver& s, t_pattern_list& patterns, int32_t n,
                  const std::vector<double>& prices, const std::vector<double>& demands,
                  std::vector<double>& duals, const t_stop_poll& stop) {
    const int32_t m = static_cast<int32_t>(patterns.size());
    if (n <= 0) return false;
    build_tableau(s, patterns, n, prices, demands);
    const bool solved = run_two_phase_simplex(s, m, stop);
    if (solved) {
        duals.assign(static_cast<size_t>(n), 0.0);
        // A surplus column has price 0 and a single -1, so its reduced cost is the dual of its
        // demand row. In the example at build_tableau the dual is 2.5 and the pattern repeats 1.5
        // times; 2.5 * 3 and 5 * 1.5 both give the cost 7.5.
        for (int32_t k = 0; k < n; ++k) duals[static_cast<size_t>(k)] = s.phase_two[static_cast<size_t>(m + k)];
        for (int32_t i = 0; i < n; ++i) {
            const int32_t c = s.basis[static_cast<size_t>(i)];
            const double value = s.rhs[static_cast<size_t>(i)];
            if (c < m && value >= k_eps) patterns[static_cast<size_t>(c)].repeats = value;
        }
    }
    return solved;
}

// Makes one pattern for each piece kind that some bar accepts, on the first such bar in list
// order. Without waste limits the fill starts at that kind and wraps around through the others,
// each up to its count. A bar of 100 with kinds 40 (5 wanted) and 25 (3 wanted) gives one pattern
// of two 40s and one of three 25s.
void build_initial_patterns(const std::vector<t_piece_kind>& pieces,
                            const std::vector<t_bar_kind>& bars, t_pattern_list& list,
                            int32_t small, int32_t large) {
    const bool limited = small != 0 || large != 0;
    const size_t nk = pieces.size();
    for (size_t i = 0; i < nk; ++i) {
        int32_t chosen = -1;
        for (size_t j = 0; j < bars.size() && chosen < 0; ++j) {
            const int64_t left = int64_t{bars[j].length} - pieces[i].length;
            if (left < 0 || left < large) continue;
            if (small != 0 && left > small) continue;
            chosen = static_cast<int32_t>(j);
        }
        if (chosen < 0) continue;
        t_cutting_pattern p;
        p.bar_kind = chosen;
        p.counts.assign(nk, 0);
        const int64_t length = bars[static_cast<size_t>(chosen)].length;
        int64_t used = 0;
        for (size_t v = 0; v < nk; ++v) {
            const size_t k = (i + v) % nk;
            const int64_t kl = pieces[k].length;
            // A kind without length would divide by zero; it takes no room, so its whole count
            // goes in.
            const int64_t fit = kl > 0 ? (length - used) / kl : pieces[k].count;
            int64_t count = std::min<int64_t>(std::max<int64_t>(fit, 0), pieces[k].count);
            // Under a waste limit the bar was accepted for what a single piece of kind i leaves
            // over, so the pattern stops at that piece; filling on would change the leftover.
            if (limited) {
                count = std::min<int64_t>(count, 1);
                p.counts[k] = static_cast<int32_t>(count);
                used = count * kl;
                break;
            }
            p.counts[k] = static_cast<int32_t>(count);
            used += count * kl;
        }
        p.used = static_cast<double>(used);
        p.remaining = static_cast<double>(length - used);
        list.push_back(std::move(p));
    }
}

// Fills the bar by falling dual per unit of length, each kind as often as it fits and without
// regard to its demand. It can miss a paying pattern: on a bar of 100 at price 1, with lengths 40
// and 25 worth 0.5 and 0.3, it takes two 40s for 1.0 and returns false, though four 25s are worth
// 1.2. pattern and value are overwritten even then.
bool price_pattern_greedy(const std::vector<double>& duals, const std::vector<t_piece_kind>& pieces,
                          const t_bar_kind& bar, t_cutting_pattern& pattern, double& value) {
    struct t_key {
        double key;
        int32_t position;
    };
    std::vector<t_key> keys;
    keys.reserve(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        keys.push_back({pieces[k].length > 0 ? duals[k] / pieces[k].length : 0.0, static_cast<int32_t>(k)});
    if (keys.size() > 1)
        linear_quicksort(keys.data(), 0, static_cast<int32_t>(keys.size()) - 1,
                         [](const t_key& a, const t_key& b) {
                             if (std::fabs(a.key - b.key) > 1e-10) return a.key > b.key;
                             return a.position < b.position;
                         });
    pattern = t_cutting_pattern{};
    pattern.counts.assign(pieces.size(), 0);
    value = 0.0;
    const int64_t L = bar.length;
    int64_t used = 0;
    for (const t_key& key : keys) {
        if (used >= L) break;
        const size_t k = static_cast<size_t>(key.position);
        const int64_t kl = pieces[k].length;
        // A kind that no longer fits is passed over without ending the fill, since a shorter one
        // may follow.
        if (kl <= 0 || used + kl > L) continue;
        if (duals[k] <= k_eps) continue;
        const int64_t count = (L - used) / kl;
        pattern.counts[k] = static_cast<int32_t>(count);
        value += static_cast<double>(count) * duals[k];
        used += count * kl;
    }
    pattern.used = static_cast<double>(used);
    pattern.remaining = static_cast<double>(L - used);
    // Patterns already in the basis are worth about their bar's price, so without the margin
    // rounding alone could bring one back as a new column.
    return value > bar.price + k_eps;
}

namespace {

// Empties the vector and gives its memory back: assigning {} keeps the capacity.
template <class t_item>
void release_vector(std::vector<t_item>& items) {
    std::vector<t_item>().swap(items);
}

// The pricing's tables, kept per thread between calls: pricing runs once per bar kind and
// generated column. Up to 2^27 entries each; released when a run ends.
struct t_pricing_buffers {
    std::vector<double> best;
    std::vector<int32_t> pred;
    std::vector<int32_t> reached;
};

t_pricing_buffers& pricing_buffers() {
    thread_local t_pricing_buffers buffers;
    return buffers;
}

}  // namespace

void release_pricing_buffers() {
    t_pricing_buffers& b = pricing_buffers();
    release_vector(b.best);
    release_vector(b.pred);
    release_vector(b.reached);
}

size_t pricing_buffer_bytes() {
    const t_pricing_buffers& b = pricing_buffers();
    return b.best.capacity() * sizeof(double) + b.pred.capacity() * sizeof(int32_t) +
           b.reached.capacity() * sizeof(int32_t);
}

// Knapsack with unlimited pieces over the positions 0 to L: best[t] is the value found for pieces
// that fill exactly t, pred[t] the kind added last, and reached lists the positions in the order
// they were first filled. A stop or a failed allocation returns false like a bar that does not
// pay, with pattern and value untouched.
bool price_pattern_dp(const std::vector<double>& duals, const std::vector<t_piece_kind>& pieces,
                      const t_bar_kind& bar, t_cutting_pattern& pattern, double& value,
                      int32_t small, int32_t large, int32_t kerf, const t_stop_poll& stop) {
    const int64_t L = bar.length;
    // Each position costs 8 + 4 + 4 bytes over the three tables, so the cap holds them to about 2
    // GiB per thread; it also keeps positions within int32_t.
    if (L < 0 || L + 1 > (int64_t{1} << 27)) return false;
    std::vector<double>& best = pricing_buffers().best;
    std::vector<int32_t>& pred = pricing_buffers().pred;
    std::vector<int32_t>& reached = pricing_buffers().reached;
    reached.clear();
    try {
        // -1 marks an unreached position. Reached values are sums of positive duals starting from
        // 0, so they cannot be mistaken for it.
        best.assign(static_cast<size_t>(L) + 1, -1.0);
        pred.assign(static_cast<size_t>(L) + 1, -1);
        reached.reserve(static_cast<size_t>(L) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto unreached = [&](int64_t t) { return std::fabs(best[static_cast<size_t>(t)] + 1.0) <= k_eps; };
    best[0] = 0.0;
    reached.push_back(0);
    int64_t end = -1;
    double best_value = -1.0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (stop.asked()) return false;
        const int64_t kl = pieces[k].length;
        if (duals[k] <= k_eps || kl <= 0) continue;
        // reached grows while it is walked, which lets a kind be used more than once: with length
        // 30 and L = 100, position 0 adds 30, 30 adds 60 and 60 adds 90. The size must be read
        // afresh on each round for this to work.
        for (size_t r = 0; r < reached.size(); ++r) {
            const int64_t s = reached[r];
            const int64_t t = s + kl;
            if (t > L) continue;
            const bool was_unreached = unreached(t);
            if (was_unreached) reached.push_back(static_cast<int32_t>(t));
            const double candidate = best[static_cast<size_t>(s)] + duals[k];
            if (was_unreached || (candidate > best[static_cast<size_t>(t)] &&
                                  std::fabs(candidate - best[static_cast<size_t>(t)]) > k_eps)) {
                best[static_cast<size_t>(t)] = candidate;
                pred[static_cast<size_t>(t)] = static_cast<int32_t>(k);
                // Bar and piece lengths both include a kerf here, so this is what is left behind
                // the cut after the last piece: a bar of 100, kerf 3 and two pieces of 30 give 103
                // - 66 - 3 = 34. A position that fails the waste test cannot end the pattern but
                // still serves as a step to longer ones.
                const int64_t leftover = L - t - kerf;
                if (candidate > best_value && (leftover >= large || leftover <= small)) {
                    end = t;
                    best_value = candidate;
                }
            }
        }
    }
    if (end < 0 || !(best_value > bar.price + 1e-5)) return false;
    pattern = t_cutting_pattern{};
    pattern.counts.assign(pieces.size(), 0);
    value = best[static_cast<size_t>(end)];
    int64_t used = 0;
    // Walks back from end, taking off the last added piece each time. Kinds without length never
    // enter pred, so t shrinks on every round.
    for (int64_t t = end; t > 0;) {
        const int32_t k = pred[static_cast<size_t>(t)];
        if (k < 0) break;
        ++pattern.counts[static_cast<size_t>(k)];
        used += pieces[static_cast<size_t>(k)].length;
        t -= pieces[static_cast<size_t>(k)].length;
    }
    pattern.used = static_cast<double>(used);
    pattern.remaining = static_cast<double>(L - used);
    return true;
}

void generate_patterns_by_column_generation(const std::vector<t_piece_kind>& pieces,
                                            const std::vector<t_bar_kind>& bars,
                                            t_pattern_list& list, int32_t level, int32_t small,
                                            int32_t large, int32_t kerf, const t_stop_poll& stop) {
    bool generation = true;
    if (list.size() > 1000 || small != 0 || large != 0) {
        list.clear();
        build_initial_patterns(pieces, bars, list, small, large);
    } else {
        // A list of at most 1000 patterns gets no new columns: the search handles it, and only a
        // result of at least level * 10000 leads on to a single master solve.
        if (search_max_cut_length(pieces, bars, list, level, stop) < static_cast<double>(level) * 10000.0)
            return;
        generation = false;
    }
    if (list.empty()) return;
    const int32_t n = static_cast<int32_t>(pieces.size());
    std::vector<double> demands(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) demands[k] = pieces[k].count;
    for (t_cutting_pattern& p : list) p.repeats = 0.0;
    t_lp_solver solver;
    std::vector<double> prices;
    std::vector<double> duals(pieces.size(), 0.0);
    size_t added = 0;
    while (!stop.asked()) {
        prices.resize(list.size());
        for (size_t j = 0; j < list.size(); ++j) prices[j] = bars[static_cast<size_t>(list[j].bar_kind)].price;
        if (!solve_master(solver, list, n, prices, demands, duals, stop)) break;
        if (!generation) break;
        t_cutting_pattern fresh;
        double value = 0.0;
        int32_t winner = -1;
        // The greedy fill does not check the leftover, so it runs only without waste limits. Both
        // loops go from the last bar kind down and take the first bar that pays, not the best one;
        // the costlier knapsack runs only if the greedy fill found nothing on any bar.
        if (small == 0 && large == 0)
            for (int32_t b = static_cast<int32_t>(bars.size()) - 1; b >= 0 && winner < 0; --b)
                if (price_pattern_greedy(duals, pieces, bars[static_cast<size_t>(b)], fresh, value)) winner = b;
        for (int32_t b = static_cast<int32_t>(bars.size()) - 1; b >= 0 && winner < 0; --b)
            if (price_pattern_dp(duals, pieces, bars[static_cast<size_t>(b)], fresh, value, small, large, kerf, stop))
                winner = b;
        if (winner < 0) break;
        // The pricing replaces the whole pattern, so its bar kind can only be set afterwards.
        fresh.bar_kind = winner;
        fresh.pricing_value = value;
        list.push_back(std::move(fresh));
        // The 301st added pattern ends the loop without another solve. Leaving before the reset
        // below keeps the repeats of the last solve.
        if (++added > k_max_added_patterns) break;
        for (t_cutting_pattern& p : list) p.repeats = 0.0;
    }
}
