/*
 * Chooses pieces for one bar, then finds how many further bars the same pattern can fill. fill_bar
 * drives this: it narrows the pieces to candidates, lets one of three methods pick among them, and
 * translates the choice back to filler indices before it looks for copies. The methods leave their
 * results in the shared t_bar_filler and mark chosen candidates with state 1; at the end the
 * states of the filler's pieces turn into bar numbers. The recorded patterns last only until the
 * result hook returns.
 */
#include "engines/linear/bar_filler.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double k_pi = 3.141592653589793;

// Tables past this many positions (about 1.2 GB) are taken as impossible to allocate: the
// bar is filled greedily instead (a waste-limited run allows bars of 1e9 units).
constexpr int64_t k_max_table_positions = int64_t{1} << 27;

bool is_angled(const t_linear_input_piece& p, double tolerance) {
    return std::fabs(p.angle_1 - 90.0) > tolerance || std::fabs(p.angle_2 - 90.0) > tolerance;
}

// Mirrors an angle above 90 to the other side, 135 becoming 45, so a slant counts the same
// whichever way it leans and its tangent does not turn negative.
double fold(double a) { return a <= 90.0 ? a : 180.0 - a; }

// Makes sure the exact method's tables serve a bar of length L and are clear; false when they
// cannot be had.
bool prepare_tables(t_bar_filler& f, int32_t L) {
    // The last run wrote only at the positions listed in dp_reached, so resetting those is enough
    // and spares wiping the whole tables.
    if (f.dp_table_length == L) {
        for (int32_t i = 0; i < f.dp_reached_count; ++i) {
            const int32_t p = f.dp_reached[static_cast<size_t>(i)];
            f.dp_last_piece[static_cast<size_t>(p)] = -1;
            f.dp_reachable[static_cast<size_t>(p)] = 0;
        }
        return true;
    }
    f.dp_reachable = {};
    f.dp_last_piece = {};
    f.dp_reached = {};
    // Set before allocating, so that a failure below does not leave the old length standing for
    // tables that are gone.
    f.dp_table_length = -1;
    f.dp_reached_count = 0;
    // Room for the positions 0 to L and one more entry in dp_reached, since a zero-length piece
    // can list position 0 a second time.
    const int64_t n = int64_t{L} + 2;
    if (L < 0 || n > k_max_table_positions) return false;
    try {
        f.dp_reachable.assign(static_cast<size_t>(n), 0);
        f.dp_last_piece.assign(static_cast<size_t>(n), -1);
        f.dp_reached.assign(static_cast<size_t>(n), -1);
    } catch (const std::bad_alloc&) {
        f.dp_reachable = {};
        f.dp_last_piece = {};
        f.dp_reached = {};
        return false;
    }
    f.dp_table_length = L;
    return true;
}

// A position is where the last placed piece ends, with a kerf between pieces but none before the
// first. With L = 100, kerf 3 and pieces of 40 and 30, the positions are 40, then 73 (40 + 3 + 30)
// and 30. last keeps the first piece to reach each position, which is what the walk back relies
// on.
bool exact_subset_sum(t_bar_filler& f, t_candidates& c) {
    const int32_t L = f.bar_length;
    const int64_t k = f.kerf;
    if (!prepare_tables(f, L)) return false;
    uint8_t* reachable = f.dp_reachable.data();
    int32_t* last = f.dp_last_piece.data();
    int32_t* reached = f.dp_reached.data();
    reached[0] = 0;
    f.dp_reached_count = 1;
    reachable[0] = 1;
    int32_t top = 0;
    bool full = false;
    for (int32_t i = 0; i < c.count() && !full; ++i) {
        const int64_t n = c.pieces[static_cast<size_t>(i)].length;
        // The start index is fixed before this piece adds positions, so they are not extended in
        // the same pass and no piece is used twice.
        for (int32_t r = f.dp_reached_count - 1; r >= 0; --r) {
            const int64_t p = reached[r];
            const int64_t q = p == 0 ? n : p + k + n;
            if (q > L || last[q] != -1) continue;
            reachable[q] = 1;
            last[q] = i;
            reached[f.dp_reached_count++] = static_cast<int32_t>(q);
            top = std::max(top, static_cast<int32_t>(q));
            if (q == L) {
                full = true;
                break;
            }
        }
    }
    for (t_linear_input_piece& p : c.pieces) p.state = 0;
    f.pattern_size = 0;
    int32_t end = 0;
    // Takes the furthest position whose remainder passes the waste limits. In the example above
    // with limits 5 and 50, position 73 leaves 24 and is refused, while 40 leaves 57 and is taken.
    // If none passes, end stays 0 and the pattern is empty.
    for (int32_t p = top; p >= 1; --p)
        if (reachable[p] && f.remainder_acceptable(static_cast<double>(L - k - p))) {
            end = p;
            break;
        }
    f.remainder = static_cast<double>(L - k - end);
    f.value_total = 0.0;
    int64_t placed = 0;
    // Walks back piece by piece, so the pattern lists the piece at the far end first: from 73 the
    // piece of 30 leads to 40, then the piece of 40 leads to -3, which ends the loop.
    for (int64_t position = end; position > 0;) {
        const int32_t i = last[position];
        if (i < 0) break;
        t_linear_input_piece& piece = c.pieces[static_cast<size_t>(i)];
        piece.state = 1;
        f.pattern[static_cast<size_t>(f.pattern_size++)] = {0, 0, 0, i};
        f.value_total += piece.value;
        placed += piece.length;
        const int64_t next = position - (piece.length + k);
        if (next >= position) break;  // a zero-length piece without kerf ends the walk
        position = next;
    }
    // The cut after the last piece runs past the bar's end, so it is only as wide as what is left:
    // with L = 100, kerf 3 and end 98, last_kerf is 2.
    if (f.remainder < 0.0) {
        f.remainder = 0.0;
        f.last_kerf = L - end;
    } else {
        f.last_kerf = f.kerf;
    }
    // Counts the kerfs as waste too, unlike the remainder.
    f.waste = static_cast<double>(L - placed);
    return true;
}

}  // namespace

void set_piece_count(t_bar_filler& f, int32_t n) {
    // Refused while a fill runs, because fill_bar and its methods hold indices into these arrays.
    if (f.idle == 0) return;
    if (n <= 0) {
        f.piece_count = 0;
        f.pieces.clear();
        f.pattern.clear();
        return;
    }
    f.piece_count = n;
    f.pieces.assign(static_cast<size_t>(n), t_linear_input_piece{});
}

// t adds up a run of identical neighbours and restarts at the first different piece, so equal
// pieces must stand next to each other for the filter to work. On a bar of 1000, square pieces of
// 400 give 400, 800 and 1200, and the third is left out. Kerfs are not counted here; the methods
// account for them.
void effective_piece_lengths(const t_bar_filler& f, t_candidates& c) {
    c.pieces.clear();
    c.filler_index.clear();
    double t = 0.0;
    for (int32_t j = 0; j < f.piece_count; ++j) {
        const t_linear_input_piece& p = f.pieces[static_cast<size_t>(j)];
        const double s = fold(p.angle_1);
        const double e = fold(p.angle_2);
        double saving = 0.0;
        // A slanted end saves the height over the tangent of its angle: 50 for a height of 50 at
        // 45 degrees.
        if (std::fabs(s - 90.0) > f.tolerance) saving += f.profile_height / std::tan(s * k_pi / 180.0);
        if (std::fabs(e - 90.0) > f.tolerance) saving += f.profile_height / std::tan(e * k_pi / 180.0);
        const t_linear_input_piece* prev = j > 0 ? &f.pieces[static_cast<size_t>(j - 1)] : nullptr;
        const bool same = prev && prev->length == p.length &&
                          std::fabs(prev->angle_1 - p.angle_1) <= 1e-6 &&
                          std::fabs(prev->angle_2 - p.angle_2) <= 1e-6 &&
                          std::fabs(prev->value - p.value) <= 1e-6;
        t = same ? t + p.length - saving : p.length - saving;
        if (t <= f.bar_length) {
            t_linear_input_piece candidate = p;
            candidate.state = 0;
            c.pieces.push_back(candidate);
            c.filler_index.push_back(j);
        }
    }
}

void fill_bar_greedy(t_bar_filler& f, t_candidates& c) {
    const int64_t L = f.bar_length;
    f.pattern_size = 0;
    f.value_total = 0.0;
    for (t_linear_input_piece& p : c.pieces) p.state = 0;
    f.last_kerf = 0;
    int64_t placed = 0;
    int64_t used = 0;
    int32_t last_placed = -1;
    for (int32_t i = 0; i < c.count(); ++i) {
        if (f.max_pieces_per_bar > 0 && f.pattern_size >= f.max_pieces_per_bar) continue;
        t_linear_input_piece& p = c.pieces[static_cast<size_t>(i)];
        const int64_t n = p.length;
        if (used + n > L) continue;
        const bool full = used + n == L;
        // Each piece is charged the cut behind it, narrowed to the space left when the full kerf
        // does not fit, so used never exceeds L.
        f.last_kerf = full ? 0 : static_cast<int32_t>(std::min<int64_t>(f.kerf, L - used - n));
        used = full ? L : used + n + f.last_kerf;
        p.state = 1;
        f.pattern[static_cast<size_t>(f.pattern_size++)] = {0, 0, 0, i};
        f.value_total += p.value;
        placed += n;
        last_placed = i;
        if (full) break;
    }
    const int64_t r = L - used;
    // A remainder strictly between the limits gives back the last piece with its cut. With L =
    // 100, kerf 3, limits 5 and 50 and pieces of 40 and 30, the remainder of 24 becomes 57.
    if (f.pattern_size > 0 && f.waste_less_equal_to < r && r < f.waste_greater_equal_to) {
        t_linear_input_piece& p = c.pieces[static_cast<size_t>(last_placed)];
        --f.pattern_size;
        f.pattern[static_cast<size_t>(f.pattern_size)] = t_pattern_piece{};
        used -= p.length + f.last_kerf;
        f.last_kerf = f.kerf;
        placed -= p.length;
        f.value_total -= p.value;
        p.state = 0;
    }
    f.remainder = static_cast<double>(L - used);
    f.waste = static_cast<double>(L - placed);
}

// The exact method fails only before it has touched the candidates or the results, so the greedy
// fill can simply take over.
void fill_bar_subset_sum(t_bar_filler& f, t_candidates& c) {
    if (!exact_subset_sum(f, c)) fill_bar_greedy(f, c);
}

void fill_bar(t_bar_filler& f) {
    for (t_linear_input_piece& p : f.pieces) p.state = 0;
    f.patterns.clear();
    f.pattern_count = 0;
    f.pattern_size = 0;
    f.idle = 0;
    f.pattern.assign(static_cast<size_t>(f.piece_count), t_pattern_piece{});

    t_candidates c;
    effective_piece_lengths(f, c);
    if (c.pieces.empty()) {
        f.remainder = f.bar_length;
        f.waste = f.bar_length;
        f.value_total = 0.0;
        f.last_kerf = 0;
    } else {
        bool angled = false;
        // Looks at all handed-over pieces, not just the candidates, so a single slanted end is
        // enough to select the random search.
        for (const t_linear_input_piece& p : f.pieces)
            if (is_angled(p, f.tolerance)) angled = true;
        if (angled) {
            fill_bar_angled_random(f, c);
        } else if (f.bar_length > f.dp_limit) {
            fill_bar_greedy(f, c);
        } else {
            fill_bar_subset_sum(f, c);
            // The exact method does not know the piece limit, so a pattern above it is discarded
            // and the bar filled again by the greedy method, which does.
            if (f.max_pieces_per_bar > 0 && f.pattern_size > f.max_pieces_per_bar) {
                for (t_linear_input_piece& p : c.pieces) p.state = 0;
                std::fill(f.pattern.begin(), f.pattern.end(), t_pattern_piece{});
                f.pattern_size = 0;
                fill_bar_greedy(f, c);
            }
        }
        for (t_linear_input_piece& p : f.pieces) p.state = 0;
        for (int32_t i = 0; i < c.count(); ++i)
            if (c.pieces[static_cast<size_t>(i)].state == 1)
                f.pieces[static_cast<size_t>(c.filler_index[static_cast<size_t>(i)])].state = 1;
        // Candidate indices become filler indices: with filler_index 0, 1, 3, candidate 2 is piece
        // 3.
        for (int32_t j = 0; j < f.pattern_size; ++j) {
            t_pattern_piece& e = f.pattern[static_cast<size_t>(j)];
            e.piece_index = c.filler_index[static_cast<size_t>(e.piece_index)];
        }
    }
    f.idle = 1;

    // The copies: states become the number of the copy that cuts each piece, or -1.
    if (f.repeat_pattern == 0) {
        // Chosen pieces go from 1 to 0, the number of the first bar, and the others from 0 to -1,
        // meaning still uncut.
        for (t_linear_input_piece& p : f.pieces) p.state -= 1;
        f.patterns.push_back(f.pattern);
        f.pattern_count = 1;
    } else if (f.pattern_size > 0) {
        for (t_linear_input_piece& p : f.pieces) p.state -= 1;
        f.patterns.reserve(static_cast<size_t>(f.piece_count / f.pattern_size + 1));
        f.patterns.push_back(f.pattern);
        f.pattern_count = 1;
        // Each round needs an uncut piece of the same length and angles for every entry; values
        // are not compared. The non-empty pattern checked above makes the loop end, since each
        // full copy uses up pieces.
        for (int32_t copy = 1;; ++copy) {
            std::vector<t_pattern_piece> next(f.pattern.size());
            bool complete = true;
            for (int32_t j = 0; j < f.pattern_size && complete; ++j) {
                const t_pattern_piece& e = f.pattern[static_cast<size_t>(j)];
                const t_linear_input_piece& model = f.pieces[static_cast<size_t>(e.piece_index)];
                complete = false;
                for (int32_t i = 0; i < f.piece_count; ++i) {
                    t_linear_input_piece& p = f.pieces[static_cast<size_t>(i)];
                    if (p.state != -1 || p.length != model.length ||
                        std::fabs(p.angle_1 - model.angle_1) > f.tolerance ||
                        std::fabs(p.angle_2 - model.angle_2) > f.tolerance)
                        continue;
                    p.state = copy;
                    next[static_cast<size_t>(j)] = {e.flip, e.turn, e.swap, i};
                    complete = true;
                    break;
                }
            }
            // A copy that cannot be completed releases what it took. Seven equal pieces at three
            // per bar give two bars, and the seventh goes back to -1.
            if (!complete) {
                for (t_linear_input_piece& p : f.pieces)
                    if (p.state == copy) p.state = -1;
                break;
            }
            f.patterns.push_back(std::move(next));
            f.pattern_count = copy + 1;
        }
    }
    // The hook must copy what it needs from the patterns, which are cleared right after it. Only
    // the first pattern_size entries of each are meaningful, as the vectors are piece_count long.
    if (f.result_hook) f.result_hook(f.result_hook_data, f.result_hook_context);
    f.pattern.clear();
    f.patterns.clear();
}
