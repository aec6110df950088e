// The filler's method for pieces with slanted ends: a random search over piece orders, each
// order evaluated by the angled-end placement.
#include <algorithm>
#include <array>

#include "engines/linear/bar_filler.h"

namespace {

struct t_evaluated {
    t_piece_sequence sequence;
    int32_t count = 0;
};

// The longer placed length wins outright. On a tie, the sequence that ends earlier by more than
// the tolerance wins: with 900 placed by both, a used length of 910 beats 915. Equal results give
// false, so the sequence already held stays.
bool better(const t_piece_sequence& a, const t_piece_sequence& b, double tolerance) {
    if (a.placed_length != b.placed_length) return a.placed_length > b.placed_length;
    return b.used_length - a.used_length > tolerance;
}

// Both draws may hit the same place, which leaves the order unchanged. m must be at least 1
// because it is the divisor.
void exchange(t_crt_random& random, std::vector<int32_t>& order, int32_t m) {
    const int32_t i = random.next() % m;
    const int32_t j = random.next() % m;
    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
}

}  // namespace

// Eight sequences evolve independently by random exchanges, and the best one found so far is kept
// in f. The draws restart from f.random_seed on entry. f.idle must be 0 on entry, as fill_bar sets
// it, or the search stops after the first generation.
void fill_bar_angled_random(t_bar_filler& f, t_candidates& c) {
    t_crt_random fallback;
    t_crt_random& random = f.random ? *f.random : fallback;
    random.seed(f.random_seed);
    const int32_t m = c.count();
    std::vector<t_pattern_piece> work(static_cast<size_t>(m));
    std::vector<int32_t> identity(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) identity[static_cast<size_t>(i)] = i;

    std::array<t_piece_sequence, 8> population;
    t_piece_sequence best;
    double best_used = 0.0;
    // Copies the entries out of work, so it has to run before the next place_sequence call
    // overwrites them.
    auto take = [&](const t_piece_sequence& s, int32_t count) {
        best = s;
        best_used = s.used_length;
        double waste = 0.0;
        f.remainder = remainder_after_last_cut(f.bar_length, f.kerf, s, waste);
        f.waste = waste;
        f.pattern_size = count;
        std::copy(work.begin(), work.begin() + count, f.pattern.begin());
    };
    for (int32_t k = 0; k < 8; ++k) {
        t_piece_sequence& s = population[static_cast<size_t>(k)];
        s.order = identity;
        s.start_flag = 0;
        // The first member keeps the candidates' own order; the others get m / 2 exchanges, which
        // is none for a single candidate.
        if (k > 0)
            for (int32_t x = 0; x < m / 2; ++x) exchange(random, s.order, m);
        int32_t count = 0;
        place_sequence(f, m, c.pieces, s, count, work);
        if (k == 0 || better(s, best, f.tolerance)) take(s, count);
    }
    // Raised only around the hook call, so the hook can tell whether the best has changed since
    // the previous call.
    f.improved = 1;
    if (f.generation_hook) f.generation_hook(f.generation_hook_data, f.generation_hook_context);
    else f.idle = 1;  // without a hook the search ends after the first generation
    f.improved = 0;

    t_piece_sequence trial;
    while (f.idle == 0) {
        for (int32_t k = 0; k < 8; ++k) {
            t_piece_sequence& s = population[static_cast<size_t>(k)];
            trial.order = s.order;
            trial.start_flag = s.start_flag;
            // Always at least one exchange, and three for 25 candidates, so a trial stays close to
            // its parent.
            for (int32_t x = 0; x < m / 10 + 1; ++x) exchange(random, trial.order, m);
            if (random.next() / 32767.0 <= 0.1) trial.start_flag = trial.start_flag ? 0 : 1;
            int32_t count = 0;
            place_sequence(f, m, c.pieces, trial, count, work);
            if (!better(trial, s, f.tolerance)) continue;
            s = trial;
            if (better(s, best, f.tolerance)) {
                f.improved = 1;
                take(s, count);
            }
        }
        if (f.generation_hook) f.generation_hook(f.generation_hook_data, f.generation_hook_context);
        else f.idle = 1;
        f.improved = 0;
    }
    f.value_total = 0.0;
    // The entries still hold candidate indices here; fill_bar translates them and carries the
    // states over to f.pieces.
    for (int32_t j = 0; j < f.pattern_size; ++j) {
        t_linear_input_piece& p = c.pieces[static_cast<size_t>(f.pattern[static_cast<size_t>(j)].piece_index)];
        p.state = 1;
        f.value_total += p.value;
    }
    // This method prices no cut after the last piece; keep the width that fits there.
    f.last_kerf = static_cast<int32_t>(
        std::min<double>(f.kerf, std::max(0.0, f.bar_length - best_used)));
}
