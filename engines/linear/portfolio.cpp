/*
 * Solves a bar-cutting problem by running one heuristic after another into a scratch solution and
 * copying it to the result when the step's keep rule allows. The steps share the optimizer's
 * state, above all heuristic_completed, the bar filler's dp_limit and winning_step, so their order
 * matters. Patterns found for angled pieces are pooled as the steps run and recombined by the last
 * one. A separate pass solves with lengthened square pieces, then restores the true angles with
 * place_sequence before comparing. Short angled patterns are finally tried in each order of their
 * pieces.
 */
#include "engines/linear/portfolio.h"

#include <cmath>
#include <string>

#include "engines/linear/heuristics.h"
#include "engines/linear/linear_optimizer.h"
#include "engines/linear/pattern_methods.h"

namespace {

constexpr double k_pi = 3.141592653589793;
constexpr int32_t k_full_dp_limit = 1000000000;
constexpr size_t k_large_piece_count = 30000;

// `always` replaces the result even with a worse solution, which suits a first step. `completed`
// asks for a better solution and also for heuristic_completed to be 1.
enum class t_keep { always, better, completed };

// Divides the full limit among the fills a step may need: 3 bar lengths and 200 pieces give
// 1000000000 / 600 = 1666666. A divisor of 0 leaves the limit whole, and a very large one brings
// it down to 0.
int32_t dp_share(double divisor) {
    return divisor > 0.0 ? static_cast<int32_t>(k_full_dp_limit / divisor) : k_full_dp_limit;
}

bool is_angled(const t_linear_input_piece& p, double tolerance) {
    return std::fabs(p.angle_1 - 90.0) > tolerance || std::fabs(p.angle_2 - 90.0) > tolerance;
}

// Runs the portfolio's steps with their common frame: progress hook, stop test, fresh scratch
// solution, reseeding, the step's keep rule and the pattern pool.
class t_portfolio {
public:
    t_portfolio(t_linear_optimizer& e, t_linear_solution& out, bool pooling)
        : e_(e), out_(out), pooling_(pooling) {
        C_.working_bar_count = out.working_bar_count;
        C_.working_piece_count = out.working_piece_count;
        C_.bar_count = out.bar_count;
        C_.piece_count = out.piece_count;
    }

    // A negative dp_limit leaves the filler's current limit in place, while 0 is a real limit. A
    // limit set here also stays in force for later steps that pass a negative one.
    template <class t_heuristic>
    void step(const char* name, bool call_hook, t_keep keep, int32_t dp_limit, bool pool,
              t_heuristic&& run) {
        if (!begin(call_hook)) return;
        reset_linear_solution(C_);
        e_.seed_random();
        if (dp_limit >= 0) e_.bar_filler->dp_limit = dp_limit;
        run(C_);
        const bool better = is_better_linear_solution(C_, out_, e_.optimization_type, e_.tolerance);
        // heuristic_completed is not reset between steps, so a step that does not set it is judged
        // by the value left from before.
        if (keep == t_keep::always || (keep == t_keep::better && better) ||
            (keep == t_keep::completed && better && e_.heuristic_completed == 1)) {
            copy_linear_solution(out_, C_);
            e_.winning_step = name;
        }
        if (pool && pooling_) {
            // Patterns enter the pool even when the step's solution lost. Their sequence numbers
            // are shifted by the pool's size so that steps do not reuse each other's: with 12
            // patterns pooled, number 1 becomes 13.
            const int32_t shift = static_cast<int32_t>(pool_.size());
            for (const t_linear_pattern& p : C_.patterns) {
                pool_.push_back(p);
                pool_.back().sequence += shift;
            }
        }
    }
    // A step whose keep rule depends on something known only afterwards.
    template <class t_heuristic, class t_keeps>
    void step_if(const char* name, bool call_hook, t_heuristic&& run, t_keeps&& keeps) {
        if (!begin(call_hook)) return;
        reset_linear_solution(C_);
        e_.seed_random();
        run(C_);
        // keeps() is asked after the run because its answer may depend on the flag as the
        // heuristic left it.
        if (keeps() && is_better_linear_solution(C_, out_, e_.optimization_type, e_.tolerance)) {
            copy_linear_solution(out_, C_);
            e_.winning_step = name;
        }
    }

    std::vector<t_linear_pattern>& pool() { return pool_; }

private:
    // The progress report before a step; once a stop has been seen every later step is
    // skipped, its report included.
    bool begin(bool call_hook) {
        if (stopped_) return false;
        if (call_hook) e_.hook_3();
        // Tested after the hook, so a stop that arises during the progress report already prevents
        // this step. The result is latched, and later steps do not ask again.
        stopped_ = e_.is_idle();
        return !stopped_;
    }

    bool stopped_ = false;
    t_linear_optimizer& e_;
    t_linear_solution& out_;
    bool pooling_;
    t_linear_solution C_;
    std::vector<t_linear_pattern> pool_;
};

}  // namespace

// An empty array counts as square.
bool has_only_square_ends(const t_piece_array& F) {
    for (const t_linear_input_piece& p : F)
        if (is_angled(p, 1e-5)) return false;
    return true;
}

// Takes one of three routes. With waste limits set, only the W steps run. Otherwise the N steps
// run unless there are too many pieces, followed by the F steps for square ends, or by the pooled
// patterns and the reordering for angled ones. The caller provides the arrays in the orders made
// by prepare_bar_arrays.
void run_linear_heuristics(t_linear_optimizer& e, t_linear_solution& out, const t_piece_array& F,
                           const t_bar_array& J, const t_bar_array& H, const t_bar_array& I,
                           const t_bar_array& G) {
    const size_t n = F.size();
    const bool square = has_only_square_ends(F);
    e.heuristic_completed = 0;
    // Counts changes of length between neighbours in J, so bars of 6000, 6000 and 7000 give 2.
    // With no bars the count is 0 and neither the single-length nor the multi-length steps run.
    int32_t runs = 0;
    for (size_t i = 0; i < J.size(); ++i)
        if (i == 0 || J[i].length != J[i - 1].length) ++runs;
    // Pooling is needed for angled pieces alone, since the step that reads the pool is on their
    // route.
    t_portfolio steps(e, out, !square);
    const int32_t shared = dp_share(static_cast<double>(runs) * static_cast<double>(n));
    const bool large = n > k_large_piece_count;
    // With a large piece count the N steps are skipped, so a better pattern solution is accepted
    // there without the completion flag.
    auto pattern_step_keeps = [&] { return e.heuristic_completed == 1 || large; };
    auto apply = [&](t_linear_solution& C) {
        apply_patterns(C, F, J, e.cutter_thickness, e.level, e.waste_less_equal_to,
                       e.waste_greater_equal_to, e);
    };

    if (e.waste_less_equal_to != 0 || e.waste_greater_equal_to != 0) {
        if (runs == 1)
            steps.step("W1", true, t_keep::always, k_full_dp_limit, true,
                       [&](t_linear_solution& C) { fill_bars_sequentially(e, C, J, F); });
        if (runs > 1) {
            steps.step("W2", true, t_keep::always, k_full_dp_limit, true, [&](t_linear_solution& C) {
                fill_best_bar_least_remainder(e, C, F, J, k_full_dp_limit);
            });
            // Raised between the steps because W3 does not set it, and the pattern step below
            // reads it in its keep rule.
            if (!e.is_idle()) e.heuristic_completed = 1;
            steps.step("W3", true, t_keep::better, shared, true, [&](t_linear_solution& C) {
                fill_best_bar_most_used(e, C, F, J, e.bar_filler->dp_limit);
            });
        }
        if (square && e.max_pieces_per_bar == 0) steps.step_if("W-patterns", true, apply, pattern_step_keeps);
        if (!square) reorder_short_patterns(e, out);
        return;
    }

    if (!large) {
        // With a single bar length the limit is shared among the pieces alone, which leaves each
        // fill a larger part than `shared` would with several lengths.
        const int32_t single = dp_share(static_cast<double>(n));
        if (runs == 1) {
            steps.step("N1", true, t_keep::always, single, true,
                       [&](t_linear_solution& C) { fill_bars_sequentially(e, C, J, F); });
            // Repeats the sequential fill with a limit of 0. The flag is raised inside the run, so
            // the result can be kept unless the heuristic lowers the flag itself.
            steps.step("N2", true, t_keep::completed, 0, true, [&](t_linear_solution& C) {
                e.heuristic_completed = 1;
                fill_bars_sequentially(e, C, J, F);
            });
            steps.step("N3", true, t_keep::completed, 0, true, [&](t_linear_solution& C) {
                e.heuristic_completed = 1;
                fill_bars_sequentially_quick(e, C, J, F);
            });
        }
        if (runs > 1) {
            // The limit goes to the heuristic as an argument, so the step passes -1 and leaves the
            // filler's own value alone.
            steps.step("N4", true, t_keep::always, -1, true, [&](t_linear_solution& C) {
                fill_best_bar_least_remainder(e, C, F, J, shared);
            });
            if (!e.is_idle()) e.heuristic_completed = 1;
            // Runs without a progress report of its own, though the stop test still applies.
            steps.step("N5", false, t_keep::better, -1, true, [&](t_linear_solution& C) {
                fill_best_bar_most_used(e, C, F, J, shared);
            });
            steps.step("N6", false, t_keep::completed, -1, true, [&](t_linear_solution& C) {
                fill_best_bar_least_remainder(e, C, F, H, shared);
            });
            steps.step("N7", true, t_keep::completed, -1, true, [&](t_linear_solution& C) {
                fill_best_bar_least_remainder(e, C, F, H, 0);
            });
            steps.step("N8", true, t_keep::completed, shared, true, [&](t_linear_solution& C) {
                e.heuristic_completed = 1;
                fill_bars_in_order(e, C, F, J);
            });
            steps.step("N9", true, t_keep::completed, shared, true,
                       [&](t_linear_solution& C) { fill_bars_in_order(e, C, F, H); });
            if (e.optimization_type == 1 && e.all_bar_prices_equal == 0) {
                steps.step("N10", true, t_keep::completed, shared, true, [&](t_linear_solution& C) {
                    e.heuristic_completed = 1;
                    fill_bars_in_order(e, C, F, I);
                });
                steps.step("N11", true, t_keep::completed, shared, true, [&](t_linear_solution& C) {
                    e.heuristic_completed = 1;
                    fill_bars_in_order(e, C, F, G);
                });
            }
        }
    }

    if (square) {
        if (e.max_pieces_per_bar == 0)
            steps.step_if("F1", true, [&](t_linear_solution& C) {
                e.hook_3();
                apply(C);
            }, pattern_step_keeps);
        if (e.optimization_type == 2 && !large)
            steps.step("F2", true, t_keep::completed, -1, false, [&](t_linear_solution& C) {
                // The search starts with a fresh count and no bar or piece marked as used. The
                // buffers are sized by the input, one element for each bar or piece.
                e.enumeration_count = 0;
                std::vector<uint8_t> bar_used(J.size(), 0);
                std::vector<int32_t> order(J.size(), 0);
                std::vector<uint8_t> scratch(F.size(), 0);
                search_bar_orders(e, C, 0, J, bar_used, order, F, scratch);
                // Set before the step's comparison, which runs as soon as this function returns.
                C.waste_total = static_cast<double>(C.used_length - C.cut_length);
            });
        if (!large)
            steps.step("F3", true, t_keep::completed, -1, false, [&](t_linear_solution& C) {
                place_first_fit(C, F, J, e.max_pieces_per_bar, e.cutter_thickness);
            });
        // With a single bar length H and J are in the same order, and first fit over H would
        // repeat F3.
        if (!large && !H.empty() && H.front().length != H.back().length)
            steps.step("F4", true, t_keep::better, -1, false, [&](t_linear_solution& C) {
                place_first_fit(C, F, H, e.max_pieces_per_bar, e.cutter_thickness);
            });
        // The level bounds the problem size: level 5 admits up to 500 bars and pieces together
        // here, and up to 50 bars in the next step. The 64-bit arithmetic keeps the products from
        // overflowing.
        if (static_cast<int64_t>(J.size() + n) <= int64_t{e.level} * 100)
            steps.step("F5", true, t_keep::completed, -1, false,
                       [&](t_linear_solution& C) { place_best_fit(e, C, F, J); });
        if (static_cast<int64_t>(J.size()) <= int64_t{e.level} * 10)
            steps.step("F6", true, t_keep::completed, -1, false,
                       [&](t_linear_solution& C) { place_first_fit_rebuilding_map(e, C, F, J); });
        return;
    }
    steps.step("pooled", true, t_keep::better, -1, false, [&](t_linear_solution& C) {
        apply_pooled_patterns(C, F, J, e.cutter_thickness, e, steps.pool());
    });
    reorder_short_patterns(e, out);
}

// ---- angled ends ----

double sharpest_end_angle(const t_linear_input_piece& p, double tolerance) {
    const double candidates[] = {p.angle_1, 180.0 - p.angle_1, p.angle_2, 180.0 - p.angle_2};
    double sharpest = candidates[0];
    for (int i = 1; i < 4; ++i)
        if (candidates[i] < sharpest - tolerance) sharpest = candidates[i];
    return sharpest;
}

// The square solver charges a straight kerf for each cut, so only the excess of the slanted kerf
// is added to the piece. With a kerf of 4 and a sharpest end of 45 the slanted kerf is 5.66,
// rounded up to 6, and a length of 1000 becomes 1002.
int32_t square_approximated_length(const t_linear_optimizer& e, const t_linear_input_piece& p) {
    const double k = e.cutter_thickness;
    double extra = 0.0;
    if (k != 0.0) {
        const double s = sharpest_end_angle(p, e.tolerance);
        extra = k / std::cos((90.0 - s) * k_pi / 180.0);
        const double whole = std::floor(extra);
        // A value within the tolerance above a whole number is taken as that number. At 30 degrees
        // a kerf of 4 gives 8, and rounding noise must not raise it to 9.
        extra = extra - whole <= e.tolerance ? whole : std::ceil(extra);
    }
    // An end cut almost along the bar asks for an unbounded length: such a piece fits no bar.
    const double length = p.length - k + extra;
    // The negated comparison also catches a NaN, and it comes before the cast because converting
    // an out-of-range double to int32_t is undefined.
    if (!(length < 2147483647.0)) return 2147483647;
    return static_cast<int32_t>(length);
}

// Changes `current` only when the refilled solution is better. With nothing angled, or after a
// stop, it does nothing. The heuristics see square pieces throughout, so they take the square
// route with its F steps.
void run_square_end_pass(t_linear_optimizer& e, t_linear_solution& current, const t_piece_array& P,
                         const t_bar_array& J, const t_bar_array& H, const t_bar_array& I,
                         const t_bar_array& G) {
    if (has_only_square_ends(P) || e.is_idle()) return;
    t_piece_array squared = P;
    for (t_linear_input_piece& p : squared) {
        p.length = square_approximated_length(e, p);
        p.angle_1 = 90.0;
        p.angle_2 = 90.0;
    }
    t_linear_solution S = fresh_linear_solution(current);
    // The inner run overwrites winning_step, so the name is saved for the case where this pass
    // loses. A win by N4 is recorded as SN4.
    const std::string winner = e.winning_step;
    run_linear_heuristics(e, S, squared, J, H, I, G);
    // Has to come before the comparison: until then the figures of S describe the lengthened
    // pieces, not the real ones.
    refill_patterns_with_angles(e, S, P);
    if (is_better_linear_solution(S, current, 0, e.tolerance)) {
        current = std::move(S);
        e.winning_step = "S" + e.winning_step;
    } else {
        e.winning_step = winner;
    }
}

namespace {

// Loads the shared bar filler with one pattern's bar, replacing what a heuristic left there. The
// rotations are set separately, once per call, because they do not vary between patterns.
void set_pattern_bar(t_linear_optimizer& e, const t_linear_pattern& p) {
    t_bar_filler& f = *e.bar_filler;
    f.bar_length = p.bar_length;
    f.max_pieces_per_bar = e.max_pieces_per_bar;
    f.kerf = e.cutter_thickness;
    f.profile_height = e.profile_height;
    f.tolerance = e.tolerance;
}

void set_rotations(t_linear_optimizer& e) {
    t_bar_filler& f = *e.bar_filler;
    f.ox_rotation_allowed = e.ox_rotation_allowed;
    f.oy_rotation_allowed = e.oy_rotation_allowed;
    f.oz_rotation_allowed = e.oz_rotation_allowed;
}

// The closing -1 is the end mark at which place_sequence stops.
t_piece_sequence sequence_of(const t_linear_pattern& p) {
    t_piece_sequence s;
    s.order.reserve(p.pieces.size() + 1);
    for (const t_pattern_piece& entry : p.pieces) s.order.push_back(entry.piece_index);
    s.order.push_back(-1);
    return s;
}

}  // namespace

// Replaces the square-end figures of each pattern and rebuilds the totals of S from zero. Piece
// indices refer to e.pieces, whose lengths and angles are the real ones.
void refill_patterns_with_angles(t_linear_optimizer& e, t_linear_solution& S,
                                 const t_piece_array& /*P*/) {
    if (S.patterns.empty()) return;
    set_rotations(e);
    const std::vector<t_linear_input_piece> pieces(e.pieces.begin(),
                                                   e.pieces.begin() + e.piece_count);
    S.cut_length = 0;
    S.remainder_count = 0;
    S.remainder_total = 0.0;
    S.waste_total = 0.0;
    const t_bar_filler& f = *e.bar_filler;
    for (t_linear_pattern& p : S.patterns) {
        set_pattern_bar(e, p);
        t_piece_sequence seq = sequence_of(p);
        const int32_t k = p.piece_count();
        std::vector<t_pattern_piece> entries(static_cast<size_t>(k) + 1);
        int32_t count = 0;
        place_sequence(f, k, pieces, seq, count, entries);
        // The count also falls short when place_sequence gave up trailing pieces because the
        // remainder they left was not acceptable.
        if (count == k) {
            std::copy(entries.begin(), entries.begin() + k, p.pieces.begin());
        } else {
            // The angle-aware placement lost a piece: keep the square heuristic's entries,
            // which fit because the approximation reserved every slanted kerf, and take the
            // bar's figures from their layout.
            std::vector<t_pattern_piece> kept = p.pieces;
            std::vector<double> starts(static_cast<size_t>(k));
            std::vector<double> ends(static_cast<size_t>(k));
            int32_t laid = k;
            lay_out_pattern(f, pieces, seq, laid, kept, starts, ends);
            // The pattern keeps its whole piece list, so the placed length is summed over that
            // list and not over what the layout accepted.
            seq.placed_length = 0;
            for (const t_pattern_piece& entry : p.pieces)
                seq.placed_length += pieces[static_cast<size_t>(entry.piece_index)].length;
        }
        S.cut_length += seq.placed_length;
        double waste = 0.0;
        p.remainder = remainder_after_last_cut(p.bar_length, e.cutter_thickness, seq, waste);
        p.waste = waste;
        S.remainder_total += p.remainder;
        S.waste_total += p.waste;
        if (p.remainder > 1e-6) ++S.remainder_count;
    }
}

// Builds the row by inserting the largest index into a row for k - 1 pieces. The quotient r / (k -
// 1)! gives its distance from the end and the rest selects the smaller row. For k = 3 and r = 4
// the quotient is 2 and the smaller row is {0, 1}, giving {2, 0, 1}. Row 0 is the identity, and r
// must be below k! for the insert position to be valid.
std::vector<int32_t> permutation_row(int32_t k, int32_t r) {
    if (k <= 1) return {0};
    int32_t f = 1;
    for (int32_t i = 2; i < k; ++i) f *= i;
    std::vector<int32_t> row = permutation_row(k - 1, r % f);
    const int32_t q = r / f;
    row.insert(row.begin() + (k - 1 - q), k - 1);
    return row;
}

// Tries up to 120 orders for each pattern of 2 to 5 pieces and stores the one that uses the least
// bar. Returns whether any pattern was replaced.
bool reorder_short_patterns(t_linear_optimizer& e, t_linear_solution& S) {
    set_rotations(e);
    const std::vector<t_linear_input_piece> pieces(e.pieces.begin(),
                                                   e.pieces.begin() + e.piece_count);
    const t_bar_filler& f = *e.bar_filler;
    const double tol = e.tolerance;
    bool changed = false;
    for (t_linear_pattern& p : S.patterns) {
        const int32_t k = p.piece_count();
        if (k < 2 || k > 5) continue;
        bool matched = true;
        // The start of the bar counts as a square end. A pattern is left alone when its first
        // piece starts square and each later start angle equals the end angle before it.
        double previous_end = 90.0;
        for (int32_t i = 0; i < k && matched; ++i) {
            const t_pattern_piece& entry = p.pieces[static_cast<size_t>(i)];
            const t_linear_input_piece& piece = pieces[static_cast<size_t>(entry.piece_index)];
            double start = 0.0;
            double end = 0.0;
            oriented_angles(piece.angle_1, piece.angle_2, entry, start, end);
            matched = std::fabs(start - previous_end) <= tol;
            previous_end = end;
        }
        if (matched) continue;
        // Starting from the bar length means an order has to leave more than the tolerance free to
        // be taken at all.
        double h = p.bar_length;
        std::vector<t_pattern_piece> remembered;
        int32_t rows = 1;
        for (int32_t i = 2; i <= k; ++i) rows *= i;
        std::vector<t_pattern_piece> entries(static_cast<size_t>(k) + 1);
        for (int32_t r = 0; r < rows; ++r) {
            const std::vector<int32_t> perm = permutation_row(k, r);
            set_pattern_bar(e, p);
            t_piece_sequence seq;
            for (int32_t i : perm) seq.order.push_back(p.pieces[static_cast<size_t>(i)].piece_index);
            seq.order.push_back(-1);
            int32_t count = 0;
            place_sequence(f, k, pieces, seq, count, entries);
            // Orders that lose a piece are refused. An improvement has to exceed the tolerance, so
            // among equally good orders the earliest row stays.
            if (count == k && seq.used_length < h - tol) {
                remembered.assign(entries.begin(), entries.begin() + k);
                h = seq.used_length;
            }
        }
        if (!remembered.empty()) {
            p.pieces = remembered;
            changed = true;
        }
    }
    return changed;
}
