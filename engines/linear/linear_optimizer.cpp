/*
 * Runs one cutting job from the input records to the results hook. The working pieces are copied,
 * filtered and sorted, the bars are split into priority groups, and the portfolio fills each group
 * with the pieces that earlier groups left over. The `idle` byte is the gate: a run refuses to
 * start while it is 0, and the pattern readers return nothing until it is 1 again. The patterns
 * live in `best` only until hook 2 returns, because `best` is cleared right after, so positions
 * have to be read inside that hook.
 */
#include "engines/linear/linear_optimizer.h"

#include <algorithm>
#include <cmath>

#include "engines/linear/lp_solver.h"
#include "engines/linear/portfolio.h"
#include "engines/linear/working_arrays.h"

// The filler keeps the address of this engine's generator, so both draw from one sequence. The
// address stays valid because the engine can be neither copied nor moved.
t_linear_optimizer::t_linear_optimizer() : bar_filler(std::make_unique<t_bar_filler>()) {
    bar_filler->random = &random;
}

void set_bar_count(t_linear_optimizer& e, int32_t n) {
    if (!e.is_idle()) return;
    e.bars.clear();
    e.bar_count = 0;
    if (n <= 0) return;
    e.bars.assign(static_cast<size_t>(n), t_linear_input_bar{});
    e.bar_count = n;
}

namespace {

// Both ends are inclusive: first 2 and last 4 give three bars. An empty array gives an empty slice
// whatever the range.
t_bar_array slice(const t_bar_array& a, int32_t first, int32_t last) {
    if (a.empty() || first > last) return {};
    return t_bar_array(a.begin() + first, a.begin() + last + 1);
}

// Empties the vector and gives its memory back: assigning {} keeps the capacity.
template <class t_item>
void release_vector(std::vector<t_item>& items) {
    std::vector<t_item>().swap(items);
}

}  // namespace

void optimize_linear(t_linear_optimizer& e) {
    if (!e.is_idle()) return;
    e.cursor_index = -1;
    e.cursor_node = -1;
    e.stop_requested.store(0);
    e.bar_group_ends.clear();
    e.winning_step.clear();
    e.idle.store(0);
    // get_piece_position leaves the engine's tolerance in the filler; a run starts from the
    // filler's own, so that running the same input twice gives the same result.
    e.bar_filler->tolerance = 1e-6;
    // A count larger than its array is cut down to it, so the loops below cannot index past the
    // last record.
    e.piece_count = std::min<int32_t>(e.piece_count, static_cast<int32_t>(e.pieces.size()));
    e.bar_count = std::min<int32_t>(e.bar_count, static_cast<int32_t>(e.bars.size()));

    // Solutions name pieces and bars by their position; the copies carry it whatever the
    // caller wrote into `index`.
    t_piece_array F(e.pieces.begin(), e.pieces.begin() + std::max(0, e.piece_count));
    for (size_t i = 0; i < F.size(); ++i) {
        F[i].index = static_cast<int32_t>(i);
        F[i].state = 0;
        e.pieces[i].index = static_cast<int32_t>(i);
    }
    for (int32_t i = 0; i < e.bar_count; ++i) e.bars[static_cast<size_t>(i)].index = i;
    // A negative length (a damaged part row) cannot be cut; the filler's tables index by length.
    F.erase(std::remove_if(F.begin(), F.end(), [](const t_linear_input_piece& p) { return p.length < 0; }),
            F.end());
    e.seed_random();
    e.bar_filler->random_seed = static_cast<uint32_t>(e.random_seed);
    if (F.size() > 1) sort_pieces_by_length(F);
    t_bar_array J, H, I, G;
    prepare_bar_arrays(e, J, H, I, G, F);

    e.bar_group_count = 0;
    // A group ends where the next bar has another group or the array stops: groups 0, 0, 1, 2, 2
    // give the ends 1, 2, 4. This relies on bars of one group being adjacent in J.
    for (size_t i = 0; i < J.size(); ++i) {
        if (i > 0 && J[i].group != J[i - 1].group) ++e.bar_group_count;
        if (i + 1 == J.size() || J[i + 1].group != J[i].group) e.bar_group_ends.push_back(static_cast<int32_t>(i));
    }
    e.bar_group_count = static_cast<int32_t>(e.bar_group_ends.size());

    // The counts go in between the clear and the reset, because the reset sizes both maps from
    // them. The maps are indexed by engine index, so they need the full counts and not the sizes
    // of J and F.
    clear_linear_solution(e.best);
    e.best.working_bar_count = static_cast<int32_t>(J.size());
    e.best.working_piece_count = static_cast<int32_t>(F.size());
    e.best.bar_count = e.bar_count;
    e.best.piece_count = e.piece_count;
    reset_linear_solution(e.best);

    if (!J.empty() && !F.empty()) {
        if (e.bar_group_count == 1) {
            run_linear_heuristics(e, e.best, F, J, H, I, G);
            run_square_end_pass(e, e.best, F, J, H, I, G);
        } else {
            int32_t first = 0;
            for (int32_t l = 0; l < e.bar_group_count; ++l) {
                // Only pieces that no earlier group has cut go on to this group. Once none are
                // left, the bars of later groups stay unused.
                t_piece_array R;
                for (const t_linear_input_piece& p : F)
                    if (e.best.bar_of_piece[static_cast<size_t>(p.index)] == -1) R.push_back(p);
                if (R.empty()) break;
                const int32_t last = e.bar_group_ends[static_cast<size_t>(l)];
                // One range of positions cuts all the bar arrays, so each must hold its groups at
                // the same positions as J.
                const t_bar_array Jl = slice(J, first, last);
                const t_bar_array Hl = slice(H, first, last);
                const t_bar_array Il = e.optimization_type == 1 ? slice(I, first, last) : t_bar_array{};
                const t_bar_array Gl = e.optimization_type == 1 ? slice(G, first, last) : t_bar_array{};
                first = last + 1;
                t_linear_solution C = fresh_linear_solution(e.best);
                run_linear_heuristics(e, C, R, Jl, Hl, Il, Gl);
                run_square_end_pass(e, C, R, Jl, Hl, Il, Gl);

                t_linear_solution& best = e.best;
                // Taken before the patterns are moved over: C numbers its patterns from 0, so with
                // 5 patterns already in `best`, its pattern 2 becomes 7. The bar map needs this
                // shift; the piece map holds engine bar indices and is copied as it is.
                const int32_t before = best.pattern_count();
                add_linear_solution_totals(best, C);
                for (size_t i = 0; i < C.bar_of_piece.size(); ++i)
                    if (C.bar_of_piece[i] != -1) best.bar_of_piece[i] = C.bar_of_piece[i];
                for (size_t b = 0; b < C.pattern_of_bar.size(); ++b)
                    if (C.pattern_of_bar[b] != -1) best.pattern_of_bar[b] = C.pattern_of_bar[b] + before;
                for (t_linear_pattern& p : C.patterns) best.patterns.push_back(std::move(p));
            }
        }
    }

    // Must come before hook 2, since get_linear_pattern returns null while `idle` is 0.
    e.idle.store(1);
    e.pieces_cut = 0;
    for (const t_linear_pattern& p : e.best.patterns) e.pieces_cut += p.piece_count();
    e.hook_2();
    clear_linear_solution(e.best);
    e.cursor_index = -1;
    e.cursor_node = -1;
    release_linear_run_memory(e);
}

void release_linear_run_memory(t_linear_optimizer& e) {
    t_bar_filler& f = *e.bar_filler;
    release_vector(f.dp_reachable);
    release_vector(f.dp_last_piece);
    release_vector(f.dp_reached);
    // The scalars are reset with the vectors so that they do not describe tables that are gone.
    f.dp_table_length = -1;
    f.dp_reached_count = 0;
    release_vector(f.pattern);
    release_vector(f.patterns);
    release_vector(f.pieces);
    f.piece_count = 0;
    release_pricing_buffers();
}

const t_linear_pattern* get_linear_pattern(t_linear_optimizer& e, int32_t p) {
    if (!e.is_idle() || p < 0 || p >= e.best.pattern_count()) return nullptr;
    if (p != e.cursor_index) {
        // The patterns sit in an array, so the step from the cursor or from the head is direct.
        e.cursor_node = p;
        e.cursor_index = p;
    }
    return &e.best.patterns[static_cast<size_t>(e.cursor_node)];
}

// Positions are not stored; each call lays out the whole pattern again and picks piece j, so
// reading all k pieces costs k layouts. The call also overwrites the filler's bar length, limits,
// kerf and tolerance.
void get_piece_position(t_linear_optimizer& e, int32_t p, int32_t j, double& start, double& end) {
    start = 0.0;
    end = 0.0;
    const t_linear_pattern* pattern = get_linear_pattern(e, p);
    if (!pattern || j < 0 || j >= pattern->piece_count()) return;
    t_bar_filler& f = *e.bar_filler;
    f.bar_length = pattern->bar_length;
    f.max_pieces_per_bar = e.max_pieces_per_bar;
    f.kerf = e.cutter_thickness;
    f.profile_height = e.profile_height;
    f.tolerance = e.tolerance;
    const int32_t k = pattern->piece_count();
    t_piece_sequence seq;
    seq.order.reserve(static_cast<size_t>(k) + 1);
    for (const t_pattern_piece& entry : pattern->pieces) seq.order.push_back(entry.piece_index);
    seq.order.push_back(-1);
    // The layout gets a copy of the entries, so the stored pattern keeps its own turns and order.
    std::vector<t_pattern_piece> entries = pattern->pieces;
    std::vector<double> starts(static_cast<size_t>(k));
    std::vector<double> ends(static_cast<size_t>(k));
    int32_t count = k;
    lay_out_pattern(f, e.pieces, seq, count, entries, starts, ends);
    start = starts[static_cast<size_t>(j)];
    end = ends[static_cast<size_t>(j)];
}

void clear_linear_optimizer(t_linear_optimizer& e) {
    release_linear_run_memory(e);
    release_vector(e.pieces);
    e.piece_count = 0;
    release_vector(e.bars);
    e.bar_count = 0;
    release_vector(e.bar_group_ends);
    clear_linear_solution(e.best);
}
