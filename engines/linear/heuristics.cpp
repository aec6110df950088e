/*
 * Builds linear cutting solutions in several ways: filling bars through the engine's bar filler,
 * placing pieces straight into open bars, and trying bar orders with an enumerated piece subset
 * per bar. The filler-based loops share one cycle: set hooks and bar, offer the unplaced pieces,
 * call fill_bar, and let the result hook record or evaluate the outcome. The solution's
 * bar_of_piece tells which pieces are still free, so a recorded pattern takes its pieces out of
 * the next offer. Direct placement opens a pattern on every bar and drops the empty ones at the
 * end.
 */
#include "engines/linear/heuristics.h"

#include <algorithm>
#include <limits>

#include "engines/linear/linear_optimizer.h"

namespace {

t_linear_optimizer& engine_of(void* data) { return *static_cast<t_linear_optimizer*>(data); }
t_fill_context& context_of(void* context) { return *static_cast<t_fill_context*>(context); }

// The piece's own index addresses bar_of_piece, not its position in P, so P may be in any order as
// long as its indexes lie within that array.
bool is_remaining(const t_linear_solution& S, const t_linear_input_piece& p) {
    return S.bar_of_piece[static_cast<size_t>(p.index)] == -1;
}

int32_t count_remaining(const t_linear_solution& S, const t_piece_array& P) {
    int32_t n = 0;
    for (const t_linear_input_piece& p : P) n += is_remaining(S, p) ? 1 : 0;
    return n;
}

// Hands the remaining pieces that fit a bar of length L to the filler, in P's order, and
// notes where each came from. Returns how many were offered.
int32_t offer_pieces(t_linear_optimizer& e, const t_linear_solution& S, const t_piece_array& P,
                     int32_t L, t_fill_context& ctx) {
    // Counted first because the filler is given its piece count before the slots are written. If P
    // has five pieces, 0 and 3 are placed and 4 is too long, k is 2 and piece_map becomes 1, 2.
    int32_t k = 0;
    for (const t_linear_input_piece& p : P) k += is_remaining(S, p) && p.length <= L ? 1 : 0;
    t_bar_filler& f = *e.bar_filler;
    set_piece_count(f, k);
    ctx.piece_map.assign(static_cast<size_t>(k), -1);
    int32_t n = 0;
    for (size_t i = 0; i < P.size() && n < k; ++i) {
        if (!is_remaining(S, P[i]) || P[i].length > L) continue;
        f.pieces[static_cast<size_t>(n)] = P[i];
        f.pieces[static_cast<size_t>(n)].state = 0;
        ctx.piece_map[static_cast<size_t>(n)] = static_cast<int32_t>(i);
        ++n;
    }
    return k;
}

// Copies the bar and the engine's cutting settings into the filler. It leaves repeat_pattern and
// dp_limit alone, so a caller that depends on them must set them itself.
void set_bar(t_linear_optimizer& e, const t_linear_input_bar& bar) {
    t_bar_filler& f = *e.bar_filler;
    f.bar_length = bar.length;
    f.bar_price = bar.price;
    f.random_seed = static_cast<uint32_t>(e.random_seed);
    f.ox_rotation_allowed = e.ox_rotation_allowed;
    f.oy_rotation_allowed = e.oy_rotation_allowed;
    f.oz_rotation_allowed = e.oz_rotation_allowed;
    f.profile_height = e.profile_height;
    f.kerf = e.cutter_thickness;
    f.max_pieces_per_bar = e.max_pieces_per_bar;
    f.waste_less_equal_to = e.waste_less_equal_to;
    f.waste_greater_equal_to = e.waste_greater_equal_to;
}

// The filler keeps the address of ctx, which the loops here create anew in every round. The hooks
// therefore have to be set again before each fill, and ctx must live until fill_bar has returned.
void set_hooks(t_linear_optimizer& e, t_fill_context& ctx, t_filler_hook generation,
               t_filler_hook result) {
    t_bar_filler& f = *e.bar_filler;
    f.generation_hook = generation;
    f.generation_hook_data = &e;
    f.generation_hook_context = &ctx;
    f.result_hook = result;
    f.result_hook_data = &e;
    f.result_hook_context = &ctx;
}

// The filler's copy i as a pattern of the context's solution.
void record_copy(t_linear_optimizer& e, t_fill_context& ctx, int32_t i, int32_t sequence) {
    const t_bar_filler& f = *e.bar_filler;
    t_linear_solution& S = *ctx.solution;
    // Copy i goes to the bar i places after first_bar in the context's bar array, so callers must
    // keep that sum within the array.
    const t_linear_input_bar& bar = (*ctx.bars)[static_cast<size_t>(ctx.first_bar + i)];
    t_linear_pattern pattern;
    pattern.pieces.resize(static_cast<size_t>(f.pattern_size));
    pattern.bar_length = f.bar_length;
    pattern.last_kerf = f.last_kerf;
    const std::vector<t_pattern_piece>& copy = f.patterns[static_cast<size_t>(i)];
    for (int32_t j = 0; j < f.pattern_size; ++j) {
        const t_pattern_piece& entry = copy[static_cast<size_t>(j)];
        // Two translations: the filler's piece position leads through piece_map to a position in
        // P, and the piece found there supplies the index stored in the solution.
        const t_linear_input_piece& piece =
            (*ctx.pieces)[static_cast<size_t>(ctx.piece_map[static_cast<size_t>(entry.piece_index)])];
        pattern.pieces[static_cast<size_t>(j)] = {entry.flip, entry.turn, entry.swap, piece.index};
        // Marks the piece as placed. Without this the next offer would hand it out again.
        S.bar_of_piece[static_cast<size_t>(piece.index)] = bar.index;
        pattern.cut_length += piece.length;
    }
    pattern.bar_index = bar.index;
    pattern.remainder = f.remainder;
    pattern.price = f.bar_price;
    pattern.value = f.value_total;
    pattern.waste = f.waste;
    pattern.sequence = sequence;
    // The running totals grow here with the pattern, while used_length and waste_total are left to
    // finish_totals.
    S.cut_length += pattern.cut_length;
    S.remainder_total += pattern.remainder;
    S.price_total += pattern.price;
    S.value_total += pattern.value;
    if (pattern.remainder > 0.0) ++S.remainder_count;
    S.patterns.push_back(std::move(pattern));
    S.pattern_of_bar[static_cast<size_t>(bar.index)] = S.pattern_count() - 1;
}

void record_bars(void* data, void* context, bool summing) {
    t_linear_optimizer& e = engine_of(data);
    t_fill_context& ctx = context_of(context);
    // Read once before the loop, so copies of the same pattern share one sequence number although
    // the pattern count grows as they are added.
    const int32_t s = ctx.solution->pattern_count();
    const int32_t room = static_cast<int32_t>(ctx.bars->size()) - ctx.first_bar;
    // The filler may report more copies than there are bars left; the surplus is dropped and its
    // pieces stay unplaced.
    const int32_t n = std::min(e.bar_filler->pattern_count, room);
    for (int32_t i = 0; i < n; ++i) {
        record_copy(e, ctx, i, s);
        if (summing) e.trial_remainder += ctx.solution->patterns.back().remainder;
    }
}

// Recomputes both sums from the patterns, so it can be called however the loop ended, including
// after a stop or with no pattern at all.
void finish_totals(t_linear_solution& S) {
    S.used_length = 0;
    S.waste_total = 0.0;
    for (const t_linear_pattern& p : S.patterns) {
        S.used_length += p.bar_length;
        S.waste_total += p.waste;
    }
}

// The bar-by-bar loop shared by the two sequential heuristics.
void fill_sequentially(t_linear_optimizer& e, t_linear_solution& S, const t_bar_array& B,
                       const t_piece_array& P, bool quick) {
    S.cut_length = 0;
    if (quick) e.trial_remainder = 0.0;
    while (S.pattern_count() < static_cast<int32_t>(B.size())) {
        e.hook_1();
        if (e.is_idle()) {
            if (quick) e.heuristic_completed = 0;
            break;
        }
        // Patterns are recorded on bars in B's order, so the number of patterns so far is also the
        // position of the next free bar.
        t_fill_context ctx{&S, &P, &B, {}, S.pattern_count()};
        set_hooks(e, ctx, quick ? stop_after_first_generation : stop_after_stagnant_generations,
                  quick ? record_pattern_bars_summing_remainder : record_pattern_bars);
        set_bar(e, B.front());
        e.bar_filler->repeat_pattern = 1;
        if (count_remaining(S, P) == 0) break;
        const int32_t offered = offer_pieces(e, S, P, B.front().length, ctx);
        if (offered == 0) break;
        e.no_improvement_count = 0;
        const int32_t before = S.pattern_count();
        fill_bar(*e.bar_filler);
        // A fill that recorded nothing would be repeated with the same offer, so the loop has to
        // end here.
        if (S.pattern_count() == before) break;
        // When the last pattern holds as many pieces as were offered, nothing that fits this bar
        // length is left, and another round would have no pieces to offer.
        if (S.patterns.back().piece_count() == offered ||
            S.pattern_count() >= static_cast<int32_t>(B.size()))
            break;
    }
    finish_totals(S);
}

enum class t_choice { least_remainder, most_used };

// In each round, tries the unused bars without touching the solution, picks one by the rule, then
// fills that bar again and records it. With trial remainders of 50 on a 1000 bar and 20 on a 600
// bar, least_remainder takes the 600 bar, while most_used takes the 1000 bar because 950 used is
// more than 580.
void fill_best_bar(t_linear_optimizer& e, t_linear_solution& S, const t_piece_array& P,
                   const t_bar_array& B, int32_t dp_limit, t_choice rule) {
    S.cut_length = 0;
    const int32_t nb = static_cast<int32_t>(B.size());
    // For a position in B: -1 while the bar is free, the position of its pattern once filled, or
    // k_unfillable.
    std::vector<int32_t> used(static_cast<size_t>(nb), -1);
    constexpr int32_t k_unfillable = -2;  // chosen, but its final fill added nothing
    while (S.pattern_count() < nb && !e.is_idle()) {
        int32_t chosen = -1;
        double g = std::numeric_limits<int32_t>::max();
        double h = 0.0;
        int32_t last_length = -1;
        bool any_tried = false;
        for (int32_t i = 0; i < nb; ++i) {
            const t_linear_input_bar& bar = B[static_cast<size_t>(i)];
            if (used[static_cast<size_t>(i)] != -1) continue;
            // Equal lengths next to each other are tried once per round, by their first free bar.
            // Equal lengths that are apart in B are tried again.
            if (any_tried && bar.length == last_length) continue;
            if (e.is_idle()) break;
            any_tried = true;
            last_length = bar.length;
            t_fill_context ctx{&S, &P, &B, {}, std::max(chosen, 0)};
            // This result hook stores the outcome in the engine's trial fields and leaves S as it
            // is, so the next bar is offered the same free pieces.
            set_hooks(e, ctx, stop_after_stagnant_generations, take_bar_evaluation);
            set_bar(e, bar);
            e.bar_filler->dp_limit = dp_limit;
            e.bar_filler->repeat_pattern = 0;
            if (count_remaining(S, P) == 0) break;
            offer_pieces(e, S, P, bar.length, ctx);
            e.no_improvement_count = 0;
            fill_bar(*e.bar_filler);
            const double t = e.trial_remainder;
            if (rule == t_choice::least_remainder) {
                // A trial without pieces must not win. The tolerance makes a later bar win by a
                // clear margin, so the earlier of near-equal bars stays chosen.
                if (g > t + e.tolerance && e.trial_piece_count > 0) {
                    chosen = i;
                    g = t;
                }
            } else {
                const double v = bar.length - t;
                if (v - e.tolerance > h) {
                    chosen = i;
                    h = v;
                    g = t;
                } else if (!(h > v + e.tolerance) && g > t + e.tolerance &&
                           e.trial_piece_count > 0) {
                    chosen = i;
                    g = t;
                }
            }
        }
        if (chosen < 0 || e.is_idle()) break;
        const t_linear_input_bar& bar = B[static_cast<size_t>(chosen)];
        t_fill_context ctx{&S, &P, &B, {}, chosen};
        // The trial's pattern was not kept, so the chosen bar is filled once more, now with a hook
        // that records it. dp_limit still holds the value set for the trials.
        set_hooks(e, ctx, stop_after_stagnant_generations, record_single_bar);
        set_bar(e, bar);
        e.bar_filler->repeat_pattern = 0;
        offer_pieces(e, S, P, bar.length, ctx);
        const int32_t before = S.pattern_count();
        fill_bar(*e.bar_filler);
        if (S.pattern_count() == before) {
            // The trial placed something the final fill did not: leave the bar and go on, so
            // the step cannot repeat forever.
            used[static_cast<size_t>(chosen)] = k_unfillable;
            continue;
        }
        used[static_cast<size_t>(chosen)] = S.pattern_count() - 1;
        S.patterns.back().bar_index = bar.index;
        S.pattern_of_bar[static_cast<size_t>(bar.index)] = S.pattern_count() - 1;
    }
    finish_totals(S);
}

// ---- direct placement ----

// Largest remainder over ranges of patterns (a max segment tree), so that the first pattern
// with room for a piece is found without scanning the list; a full pattern counts as -1.
class t_first_fit_index {
public:
    // Leaves start at size_, a power of two, and unused ones stay at -1. Values 5, 9, 4 give size_
    // 4, leaves 5, 9, 4, -1, inner nodes 9 and 4, and 9 at the root.
    explicit t_first_fit_index(const std::vector<double>& values) {
        size_ = 1;
        while (size_ < values.size()) size_ *= 2;
        tree_.assign(2 * size_, -1.0);
        for (size_t i = 0; i < values.size(); ++i) tree_[size_ + i] = values[i];
        // Runs from high to low because a node needs both of its children finished.
        for (size_t i = size_ - 1; i >= 1; --i) tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
    }
    void set(size_t i, double value) {
        i += size_;
        tree_[i] = value;
        // Just the ancestors of the changed leaf can differ, so an update costs one step per tree
        // level.
        for (i /= 2; i >= 1; i /= 2) tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
    }
    // First position whose value is at least d, or -1.
    int32_t first_at_least(double d) const {
        if (tree_.size() < 2 || tree_[1] < d) return -1;
        // Goes left whenever the left half holds a large enough value, which yields the lowest
        // position; otherwise the right half must hold one, since the parent did. With 5, 9, 4 and
        // d = 6 the descent ends at position 1. For d of zero or more, the -1 leaves cannot be
        // returned.
        size_t i = 1;
        while (i < size_) i = tree_[2 * i] >= d ? 2 * i : 2 * i + 1;
        return static_cast<int32_t>(i - size_);
    }

private:
    size_t size_ = 1;
    std::vector<double> tree_;
};

// Books every bar as if it were used, with its full length as remainder and its price in the
// total; close_patterns takes the unused ones out again. Until then, position i in S.patterns is
// position i in B, provided S came in without patterns.
void open_patterns(t_linear_solution& S, const t_bar_array& B) {
    S.value_total = 0.0;
    S.patterns.reserve(B.size());
    for (size_t i = 0; i < B.size(); ++i) {
        t_linear_pattern p;
        p.bar_index = B[i].index;
        p.bar_length = B[i].length;
        p.remainder = B[i].length;
        p.price = B[i].price;
        p.sequence = static_cast<int32_t>(i);
        S.patterns.push_back(std::move(p));
        S.remainder_total += B[i].length;
        S.price_total += B[i].price;
        ++S.remainder_count;
    }
}

// The caller must have checked that the remainder is at least the piece length; the kerf need not
// fit. With kerf 5 and a piece of 100, a remainder of 110 becomes 5 with a full last kerf, while a
// remainder of 103 becomes 0 with a last kerf of 3.
void place_piece(t_linear_solution& S, t_linear_pattern& p, const t_linear_input_piece& piece,
                 int32_t kerf) {
    const double d = piece.length;
    if (p.remainder >= d + kerf) {
        p.remainder -= d + kerf;
        S.remainder_total -= d + kerf;
        p.last_kerf = kerf;
    } else {
        S.remainder_total -= p.remainder;
        p.last_kerf = p.remainder - d;
        p.remainder = 0.0;
    }
    p.value += piece.value;
    S.value_total += piece.value;
    p.cut_length += piece.length;
    // The exact comparison works because the remainder is built from whole-number lengths, which a
    // double holds without rounding.
    if (p.remainder == 0.0) --S.remainder_count;
    S.bar_of_piece[static_cast<size_t>(piece.index)] = p.bar_index;
    p.pieces.push_back({0, 0, 0, piece.index});
}

// Removes the bars that received no piece and reverses what open_patterns booked for them.
// cut_length and used_length are added to, not reset, so they must be zero on entry.
void close_patterns(t_linear_solution& S) {
    std::fill(S.pattern_of_bar.begin(), S.pattern_of_bar.end(), -1);
    std::vector<t_linear_pattern> kept;
    kept.reserve(S.patterns.size());
    for (t_linear_pattern& p : S.patterns) {
        if (p.pieces.empty()) {
            S.remainder_total -= p.remainder;
            S.price_total -= p.price;
            --S.remainder_count;
            continue;
        }
        // Dropping empty patterns shifts the later ones, so the position is taken from the kept
        // list. A pattern's sequence still refers to the bar's place in B.
        S.pattern_of_bar[static_cast<size_t>(p.bar_index)] = static_cast<int32_t>(kept.size());
        S.cut_length += p.cut_length;
        S.used_length += p.bar_length;
        // Waste counts everything that is not piece length, so kerf is included along with the
        // remainder.
        p.waste = p.bar_length - p.cut_length;
        kept.push_back(std::move(p));
    }
    S.patterns = std::move(kept);
    S.waste_total = static_cast<double>(S.used_length - S.cut_length);
}

// A limit of 0 means no limit on the pieces per bar.
bool has_room(const t_linear_pattern& p, int32_t max_pieces) {
    return max_pieces == 0 || p.piece_count() < max_pieces;
}

// ---- bar orders ----

struct t_subset_search {
    t_linear_optimizer& e;
    const t_piece_array& P;
    std::vector<t_pattern_piece>& chosen;
    std::vector<int32_t> chosen_at;  // positions in P of the chosen pieces
    std::vector<int32_t> best_at;    // positions of the subset R holds
    int64_t budget;

    // The count lives in the engine and is not reset here, so successive searches draw on the same
    // budget.
    bool budget_lasts() const { return e.enumeration_count < budget; }

    // Depth-first search over subsets of the free pieces; chosen up to depth is the current subset
    // and used its length with kerfs. Non-empty subsets are compared and counted, so R may hold
    // the best of a partial search once the budget runs out.
    void run(t_linear_pattern& R, int32_t depth, int32_t from, std::vector<uint8_t>& used_flags,
             int32_t L, int64_t used, double value) {
        if (depth > 0) {
            // A strict comparison keeps the first subset among equal values. The emptiness test
            // lets a first subset in even if its value does not exceed the one R starts with.
            if (R.pieces.empty() || value > R.value) {
                R.pieces.assign(chosen.begin(), chosen.begin() + depth);
                best_at.assign(chosen_at.begin(), chosen_at.begin() + depth);
                R.remainder = static_cast<double>(L - used);
                R.value = value;
            }
            ++e.enumeration_count;
        }
        if (!budget_lasts() || (e.max_pieces_per_bar != 0 && depth >= e.max_pieces_per_bar) ||
            used >= L)
            return;
        const int64_t k = e.cutter_thickness;
        for (int32_t i = from; i < static_cast<int32_t>(P.size()) && budget_lasts(); ++i) {
            if (used_flags[static_cast<size_t>(i)]) continue;
            const t_linear_input_piece& piece = P[static_cast<size_t>(i)];
            const int64_t n = piece.length;
            int64_t next = 0;
            // The last piece may fit without its full kerf, and the bar then counts as full. With
            // L 1000, kerf 5 and 605 used, a piece of 393 would need 1003 with kerf but 998
            // without, so next is 1000.
            if (L >= used + n + k) next = used + n + k;
            else if (L >= used + n) next = L;
            else continue;
            chosen[static_cast<size_t>(depth)] = {0, 0, 0, piece.index};
            chosen_at[static_cast<size_t>(depth)] = i;
            used_flags[static_cast<size_t>(i)] = 1;
            // Continuing at i + 1 keeps positions ascending, so a set of pieces is visited once
            // and not in each of its orders.
            run(R, depth + 1, i + 1, used_flags, L, next, value + piece.value);
            used_flags[static_cast<size_t>(i)] = 0;
        }
    }
};

}  // namespace

// ---- hooks ----

void record_pattern_bars(void* data, void* context) { record_bars(data, context, false); }

void record_pattern_bars_summing_remainder(void* data, void* context) {
    record_bars(data, context, true);
}

// Ignores its context on purpose: the choice between bars needs just the piece count and
// remainder, which fill_best_bar reads after fill_bar returns.
void take_bar_evaluation(void* data, void* /*context*/) {
    t_linear_optimizer& e = engine_of(data);
    e.trial_piece_count = e.bar_filler->pattern_size;
    e.trial_remainder = e.bar_filler->remainder;
}

void record_single_bar(void* data, void* context) {
    t_linear_optimizer& e = engine_of(data);
    t_fill_context& ctx = context_of(context);
    // An empty result leaves the solution unchanged. The callers notice this by comparing the
    // pattern count before and after the fill.
    if (e.bar_filler->pattern_size <= 0) return;
    record_copy(e, ctx, 0, ctx.solution->pattern_count());
}

void stop_after_stagnant_generations(void* data, void* /*context*/) {
    t_linear_optimizer& e = engine_of(data);
    t_bar_filler& f = *e.bar_filler;
    // Counts generations in a row without improvement. With a limit of 3, an improvement followed
    // by three generations without one stops the filler at the third of them.
    e.no_improvement_count = f.improved == 1 ? 0 : e.no_improvement_count + 1;
    if (e.no_improvement_count == e.no_improvement_limit || e.is_idle()) {
        f.idle = 1;
        e.no_improvement_count = 0;
    }
}

void stop_after_first_generation(void* data, void* /*context*/) {
    engine_of(data).bar_filler->idle = 1;
}

// ---- bar by bar ----

void fill_bars_sequentially(t_linear_optimizer& e, t_linear_solution& S, const t_bar_array& B,
                            const t_piece_array& P) {
    fill_sequentially(e, S, B, P, false);
}

void fill_bars_sequentially_quick(t_linear_optimizer& e, t_linear_solution& S,
                                  const t_bar_array& B, const t_piece_array& P) {
    fill_sequentially(e, S, B, P, true);
}

// Gives each bar one fill in B's order, at its own length and price. A bar that no free piece
// fits, or whose fill records nothing, is passed over and the next one is tried.
void fill_bars_in_order(t_linear_optimizer& e, t_linear_solution& S, const t_piece_array& P,
                        const t_bar_array& B) {
    S.cut_length = 0;
    for (size_t i = 0; i < B.size(); ++i) {
        e.hook_1();
        if (e.is_idle()) {
            e.heuristic_completed = 0;
            break;
        }
        // The bar's position goes into the context because skipped bars make it differ from the
        // pattern count.
        t_fill_context ctx{&S, &P, &B, {}, static_cast<int32_t>(i)};
        set_hooks(e, ctx, stop_after_stagnant_generations, record_single_bar);
        set_bar(e, B[i]);
        e.bar_filler->repeat_pattern = 0;
        if (count_remaining(S, P) == 0) break;
        if (offer_pieces(e, S, P, B[i].length, ctx) == 0) continue;
        e.no_improvement_count = 0;
        const int32_t before = S.pattern_count();
        fill_bar(*e.bar_filler);
        if (S.pattern_count() == before) continue;
        S.patterns.back().bar_index = B[i].index;
        S.pattern_of_bar[static_cast<size_t>(B[i].index)] = S.pattern_count() - 1;
    }
    finish_totals(S);
}

// ---- best bar ----

void fill_best_bar_least_remainder(t_linear_optimizer& e, t_linear_solution& S,
                                   const t_piece_array& P, const t_bar_array& B, int32_t dp_limit) {
    fill_best_bar(e, S, P, B, dp_limit, t_choice::least_remainder);
}

void fill_best_bar_most_used(t_linear_optimizer& e, t_linear_solution& S, const t_piece_array& P,
                             const t_bar_array& B, int32_t dp_limit) {
    fill_best_bar(e, S, P, B, dp_limit, t_choice::most_used);
}

// ---- direct placement ----

void place_first_fit(t_linear_solution& S, const t_piece_array& P, const t_bar_array& B,
                     int32_t max_pieces, int32_t kerf) {
    open_patterns(S, B);
    std::vector<double> room(S.patterns.size());
    for (size_t i = 0; i < room.size(); ++i) room[i] = S.patterns[i].remainder;
    t_first_fit_index index(room);
    for (const t_linear_input_piece& piece : P) {
        const int32_t at = index.first_at_least(piece.length);
        if (at < 0) continue;
        t_linear_pattern& p = S.patterns[static_cast<size_t>(at)];
        place_piece(S, p, piece, kerf);
        // A pattern that has reached its piece limit is entered as -1, which hides it from later
        // lookups whatever length it has left.
        index.set(static_cast<size_t>(at), has_room(p, max_pieces) ? p.remainder : -1.0);
    }
    close_patterns(S);
}

// Places a piece where it leaves the least length, looking at the bars up to one past a, the
// highest position used so far. Bars further on are not considered, so a piece that fits none of
// these stays unplaced.
void place_best_fit(const t_linear_optimizer& e, t_linear_solution& S, const t_piece_array& P,
                    const t_bar_array& B) {
    open_patterns(S, B);
    const int32_t nb = static_cast<int32_t>(B.size());
    int32_t longest = 0;
    for (const t_linear_input_bar& b : B) longest = std::max(longest, b.length);
    int32_t a = -1;
    for (const t_linear_input_piece& piece : P) {
        const double d = piece.length;
        int32_t chosen = -1;
        // Until a piece has been placed, the first bar with room is taken. That may be a later bar
        // when the front ones are too short.
        if (a == -1) {
            for (int32_t i = 0; i < nb && chosen < 0; ++i) {
                const t_linear_pattern& p = S.patterns[static_cast<size_t>(i)];
                if (p.remainder >= d && has_room(p, e.max_pieces_per_bar)) chosen = i;
            }
        } else {
            const int32_t last = a + 1 < nb ? a + 1 : nb - 1;
            // Larger than any possible leftover, so the first bar with room is accepted. With
            // remainders 120, 250 and 1000 and a piece of 100, the leftovers are 20, 150 and 900
            // and the first bar wins; a tie keeps the earlier bar.
            double bound = static_cast<double>(longest) + 1.0;
            for (int32_t i = 0; i <= last; ++i) {
                const t_linear_pattern& p = S.patterns[static_cast<size_t>(i)];
                if (p.remainder < d || !has_room(p, e.max_pieces_per_bar)) continue;
                if (p.remainder - d < bound) {
                    bound = p.remainder - d;
                    chosen = i;
                }
            }
        }
        if (chosen < 0) continue;
        place_piece(S, S.patterns[static_cast<size_t>(chosen)], piece, e.cutter_thickness);
        a = std::max(a, chosen);
    }
    close_patterns(S);
}

void place_first_fit_rebuilding_map(const t_linear_optimizer& e, t_linear_solution& S,
                                    const t_piece_array& P, const t_bar_array& B) {
    place_first_fit(S, P, B, e.max_pieces_per_bar, e.cutter_thickness);
    // Clears entries that S may have brought in, so after the rebuild a piece counts as placed
    // exactly when a kept pattern contains it.
    std::fill(S.bar_of_piece.begin(), S.bar_of_piece.end(), -1);
    for (const t_linear_pattern& p : S.patterns)
        for (const t_pattern_piece& entry : p.pieces)
            S.bar_of_piece[static_cast<size_t>(entry.piece_index)] = p.bar_index;
}

// ---- bar orders ----

void best_subset_for_bar(t_linear_optimizer& e, t_linear_pattern& R, int32_t depth,
                         const t_piece_array& P, std::vector<t_pattern_piece>& chosen,
                         std::vector<uint8_t>& piece_used, int32_t L, int64_t used, double value) {
    // Pieces chosen before depth have no known position in P, hence the -1 entries. The caller
    // must have flagged them in piece_used, because the search starts at position 0 and would
    // otherwise pick them again.
    t_subset_search search{e, P, chosen, std::vector<int32_t>(P.size() + 1, -1), {},
                           int64_t{e.level} * 1000};
    search.run(R, depth, 0, piece_used, L, used, value);
}

void search_bar_orders(t_linear_optimizer& e, t_linear_solution& S, int32_t depth,
                       const t_bar_array& B, std::vector<uint8_t>& bar_used,
                       std::vector<int32_t>& order, const t_piece_array& P,
                       std::vector<uint8_t>& scratch) {
    // The same engine counter limits the subsets tried over all bar orders together, not per
    // order.
    const int64_t budget = int64_t{e.level} * 1000;
    const int32_t nb = static_cast<int32_t>(B.size());
    if (depth < nb && e.enumeration_count < budget) {
        for (int32_t i = 0; i < nb; ++i) {
            if (bar_used[static_cast<size_t>(i)]) continue;
            // Swapping bars of equal length would give the same order of lengths, so a bar waits
            // until its equal left neighbour is in use. Lengths 600, 600, 400 give 3 orders
            // instead of 6; this relies on equal lengths being adjacent in B.
            if (i != 0 && B[static_cast<size_t>(i - 1)].length == B[static_cast<size_t>(i)].length &&
                !bar_used[static_cast<size_t>(i - 1)])
                continue;
            bar_used[static_cast<size_t>(i)] = 1;
            order[static_cast<size_t>(depth)] = i;
            search_bar_orders(e, S, depth + 1, B, bar_used, order, P, scratch);
            bar_used[static_cast<size_t>(i)] = 0;
        }
    }
    if (depth != nb || e.enumeration_count >= budget) return;

    // A complete order is evaluated in a separate solution, so S stays intact unless the result
    // proves better.
    t_linear_solution T = fresh_linear_solution(S);
    std::fill(scratch.begin(), scratch.end(), 0);
    std::vector<t_pattern_piece> chosen(P.size() + 1);
    t_subset_search search{e, P, chosen, std::vector<int32_t>(P.size() + 1, -1), {}, budget};
    size_t taken = 0;
    // Bars are served in the given order, and each takes the most valuable subset found among the
    // pieces its predecessors left.
    for (int32_t j = 0; j < nb && taken < P.size() && search.budget_lasts(); ++j) {
        const t_linear_input_bar& b = B[static_cast<size_t>(order[static_cast<size_t>(j)])];
        t_linear_pattern R;
        R.bar_index = b.index;
        R.bar_length = b.length;
        R.price = b.price;
        R.sequence = j;
        search.best_at.clear();
        search.run(R, 0, 0, scratch, b.length, 0, 0.0);
        if (R.pieces.empty()) continue;
        // The search clears the flags it set while recursing, so the winning subset has to be
        // flagged here to keep its pieces from the following bars.
        for (int32_t at : search.best_at) scratch[static_cast<size_t>(at)] = 1;
        for (const t_pattern_piece& entry : R.pieces) {
            T.bar_of_piece[static_cast<size_t>(entry.piece_index)] = b.index;
            // A pattern entry carries no length, so it is looked up through best_at, which runs
            // parallel to R.pieces. The pointer difference is the entry's position.
            R.cut_length += P[static_cast<size_t>(search.best_at[static_cast<size_t>(&entry - R.pieces.data())])].length;
        }
        taken += R.pieces.size();
        R.waste = R.bar_length - R.cut_length;
        T.pattern_of_bar[static_cast<size_t>(b.index)] = T.pattern_count();
        T.cut_length += R.cut_length;
        T.used_length += R.bar_length;
        T.remainder_total += R.remainder;
        T.value_total += R.value;
        T.price_total += R.price;
        if (R.remainder > 0.0) ++T.remainder_count;
        T.patterns.push_back(std::move(R));
    }
    // If the budget ran out, the last subset may not be the best one and bars may be unfilled, so
    // the order is discarded instead of compared.
    if (search.budget_lasts() && is_better_linear_solution(T, S, e.optimization_type, e.tolerance))
        copy_linear_solution(S, T);
}
