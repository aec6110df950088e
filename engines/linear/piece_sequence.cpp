// Placing an order of pieces on one bar so that slanted ends share cuts where they can.
#include <algorithm>
#include <cmath>

#include "engines/linear/bar_filler.h"

namespace {

constexpr double k_pi = 3.141592653589793;

// An angle and its mirror image fold to the same value of at most 90, so 135 and 45 both give 45.
double fold(double a) { return a <= 90.0 ? a : 180.0 - a; }
double radians(double degrees) { return degrees * k_pi / 180.0; }

// A leading angle nests with the trailing angle before it when they lean opposite ways.
bool nests(double trailing, double leading) {
    return (trailing > 90.0 && leading < 90.0) || (trailing < 90.0 && leading > 90.0);
}

// The blunter of the two folded ends limits the overlap. With a profile height of 50, ends folding
// to 45 and 60 save 50 / tan 60, about 28.9, while two 45-degree ends save 50. A square end on
// either side brings the saving to 0.
double nested_saving(const t_bar_filler& f, double trailing, double leading) {
    const double m = std::max(fold(trailing), fold(leading));
    if (std::fabs(m - 90.0) <= f.tolerance) return 0.0;
    return f.profile_height / std::tan(radians(m));
}

// A slanted cut takes more length out of the bar than a straight one: a kerf of 4 grows to about
// 5.66 at a folded angle of 45 and stays 4 at 90.
double slanted_kerf(const t_bar_filler& f, double trailing) {
    return f.kerf / std::cos(radians(90.0 - fold(trailing)));
}

// With `mirror` the flags turn any slanted leading end to the nesting side, so place_sequence
// takes the saving without testing the lean. With `plain` the ends may still lean the same way and
// have to be tested.
enum class t_style { plain, mirror };

// Which flags realise an option: `a` when the raw angle already nests, `b` when it does not.
struct t_option_flags {
    bool offered = false;
    t_pattern_piece when_nesting;
    t_pattern_piece otherwise;
};

// Option `a` leads with the angle_1 end and option `b` with the angle_2 end, as given or mirrored.
// A default-built `b` is not offered, which leaves the piece one way round.
struct t_variant {
    t_style style;
    t_option_flags a;
    t_option_flags b;
};

constexpr t_pattern_piece flags(uint8_t flip, uint8_t turn, uint8_t swap) {
    return {flip, turn, swap, -1};
}

// Each permitted rotation is one bit of the key: 4 allows flip, 2 turn and 1 swap. Flag sets must
// agree with oriented_angles; for key 6, flip plus turn brings angle_2 to the front just as swap
// would.
t_variant variant_of(const t_bar_filler& f) {
    const int key = (f.ox_rotation_allowed ? 4 : 0) | (f.oy_rotation_allowed ? 2 : 0) |
                    (f.oz_rotation_allowed ? 1 : 0);
    const t_pattern_piece none = flags(0, 0, 0);
    switch (key) {
        case 4:  // flip
            return {t_style::mirror, {true, none, flags(1, 0, 0)}, {}};
        case 2:  // turn
            return {t_style::plain, {true, none, none}, {true, flags(0, 1, 0), flags(0, 1, 0)}};
        case 1:  // swap
            return {t_style::plain, {true, none, none}, {true, flags(0, 0, 1), flags(0, 0, 1)}};
        case 5:  // flip and swap
            return {t_style::mirror, {true, none, flags(1, 0, 0)},
                    {true, flags(0, 0, 1), flags(1, 0, 1)}};
        case 6:  // flip and turn
            return {t_style::mirror, {true, none, flags(1, 0, 0)},
                    {true, flags(1, 1, 0), flags(0, 1, 0)}};
        case 3:  // turn and swap
            return {t_style::mirror, {true, none, flags(0, 1, 1)},
                    {true, flags(0, 0, 1), flags(0, 1, 0)}};
        case 7:  // all three
            return {t_style::mirror, {true, none, flags(1, 0, 0)},
                    {true, flags(0, 0, 1), flags(0, 1, 0)}};
        default:  // fixed
            return {t_style::plain, {true, none, none}, {}};
    }
}

// With one rotation the caller decides through start_flag. With two or three, the sharper end is
// put at the back, where the next piece can nest against it: angles 45 and 60 under key 6 are
// turned, so the trailing angle becomes 135, which folds to 45.
t_pattern_piece first_piece_flags(const t_bar_filler& f, const t_linear_input_piece& p,
                                  uint8_t start_flag) {
    const double s = fold(p.angle_1);
    const double e = fold(p.angle_2);
    const int key = (f.ox_rotation_allowed ? 4 : 0) | (f.oy_rotation_allowed ? 2 : 0) |
                    (f.oz_rotation_allowed ? 1 : 0);
    switch (key) {
        case 4: return flags(start_flag, 0, 0);
        case 2: return flags(0, start_flag, 0);
        case 1: return flags(0, 0, start_flag);
        case 5: return s <= e ? flags(1, 0, 1) : flags(0, 0, 0);
        case 6:
        case 3: return s <= e ? flags(0, 1, 0) : flags(0, 0, 0);
        case 7: return s < e ? flags(0, 1, 0) : flags(0, 0, 0);
        default: return flags(0, 0, 0);
    }
}

struct t_priced {
    bool usable = false;
    t_pattern_piece flags;
    double add = 0.0;
    double saving = 0.0;
};

}  // namespace

// The three flags can be combined, and the order in which they are applied does not change the
// result. Angles 45 and 60 with flip and turn become 135 and 120, then 60 and 45.
void oriented_angles(double a1, double a2, const t_pattern_piece& e, double& start, double& end) {
    double s = a1;
    double t = a2;
    if (e.flip) {
        s = 180.0 - s;
        t = 180.0 - t;
    }
    if (e.turn) {
        const double ns = 180.0 - t;
        t = 180.0 - s;
        s = ns;
    }
    if (e.swap) std::swap(s, t);
    start = s;
    end = t;
}

// The remainder gives up one more straight kerf to cut it free and is clamped at 0: a bar of 6000
// with 5900 used and a kerf of 4 leaves 96. The waste is taken from effective_length, which holds
// no kerfs, so it includes them.
double remainder_after_last_cut(int32_t bar_length, int32_t kerf, const t_piece_sequence& seq,
                                double& waste) {
    waste = bar_length - seq.effective_length;
    return std::max(0.0, bar_length - seq.used_length - kerf);
}

// Walks seq.order greedily, orienting each piece against the one before it, then falls back to the
// last state whose remainder was acceptable. `entries` needs a slot for every piece that may be
// placed, and only its first `count` elements are meaningful afterwards. If no state was
// acceptable, count and the lengths end at 0.
void place_sequence(const t_bar_filler& f, int32_t n,
                    const std::vector<t_linear_input_piece>& candidates, t_piece_sequence& seq,
                    int32_t& count, std::vector<t_pattern_piece>& entries) {
    const t_variant v = variant_of(f);
    count = 0;
    seq.placed_length = 0;
    seq.effective_length = 0.0;
    seq.used_length = 0.0;
    int32_t kept_count = 0;
    int32_t kept_placed = 0;
    double kept_effective = 0.0;
    double kept_used = 0.0;
    const int32_t limit = std::min<int32_t>(n, static_cast<int32_t>(seq.order.size()));
    for (int32_t i = 0; i < limit; ++i) {
        const int32_t c = seq.order[static_cast<size_t>(i)];
        // A negative index ends the order early.
        if (c < 0) break;
        const t_linear_input_piece& p = candidates[static_cast<size_t>(c)];
        if (count == 0) {
            t_pattern_piece e = first_piece_flags(f, p, seq.start_flag);
            e.piece_index = c;
            entries[0] = e;
            seq.used_length += p.length;
            seq.effective_length += p.length;
            seq.placed_length += p.length;
            count = 1;
        } else {
            if (f.max_pieces_per_bar > 0 && count >= f.max_pieces_per_bar) continue;
            const t_pattern_piece& last = entries[static_cast<size_t>(count - 1)];
            const t_linear_input_piece& prev = candidates[static_cast<size_t>(last.piece_index)];
            double prev_start = 0.0;
            double t = 0.0;
            oriented_angles(prev.angle_1, prev.angle_2, last, prev_start, t);
            // Prices one option against the trailing angle `t` of the last placed piece. A length
            // of 500 with kerf 4, height 50 and two nesting 45-degree ends adds 500 + 5.66 - 50 =
            // 455.66. An addition of 0 or less is refused, because the used length has to grow
            // with each piece.
            auto price = [&](const t_option_flags& o, double raw) {
                t_priced r;
                r.flags = nests(t, raw) ? o.when_nesting : o.otherwise;
                double lead = 0.0;
                double trail = 0.0;
                oriented_angles(p.angle_1, p.angle_2, r.flags, lead, trail);
                double kerf = f.kerf;
                if (v.style == t_style::mirror) {
                    r.saving = nested_saving(f, t, lead);
                    kerf = slanted_kerf(f, t);
                } else if (nests(t, lead)) {
                    r.saving = nested_saving(f, t, lead);
                    kerf = slanted_kerf(f, t);
                }
                r.add = p.length + kerf - r.saving;
                r.usable = seq.used_length + kerf + p.length - r.saving <= f.bar_length && r.add > 0.0;
                return r;
            };
            const double s1 = fold(p.angle_1);
            const double e1 = fold(p.angle_2);
            t_priced a = price(v.a, p.angle_1);
            t_priced b;
            // In mirror style the price depends on the folded angles alone, so a piece with equal
            // folded ends cannot gain from its other end and `b` is skipped.
            if (v.b.offered && (v.style == t_style::plain || std::fabs(s1 - e1) > f.tolerance))
                b = price(v.b, p.angle_2);
            const t_priced* chosen = nullptr;
            if (a.usable && b.usable) {
                // `b` has to win by more than the tolerance. When it is cheaper by less, or equal,
                // the option that leaves the sharper end trailing is taken, since that end can
                // save more with the next piece.
                if (a.add < b.add) chosen = &a;
                else if (a.add - b.add > f.tolerance) chosen = &b;
                else chosen = s1 < e1 ? &b : &a;
            } else if (a.usable) {
                chosen = &a;
            } else if (b.usable) {
                chosen = &b;
            }
            // A piece that does not fit is passed over, not a reason to stop, as a shorter one
            // later in the order may still fit.
            if (!chosen) continue;
            seq.used_length += chosen->add;
            seq.effective_length += p.length - chosen->saving;
            seq.placed_length += p.length;
            t_pattern_piece e = chosen->flags;
            e.piece_index = c;
            entries[static_cast<size_t>(count)] = e;
            ++count;
        }
        // Checked after each placement, because a further piece can turn an unacceptable remainder
        // into an acceptable one.
        double waste = 0.0;
        if (f.remainder_acceptable(remainder_after_last_cut(f.bar_length, f.kerf, seq, waste))) {
            kept_count = count;
            kept_placed = seq.placed_length;
            kept_effective = seq.effective_length;
            kept_used = seq.used_length;
        }
    }
    count = kept_count;
    seq.placed_length = kept_placed;
    seq.effective_length = kept_effective;
    seq.used_length = kept_used;
}

// Recomputes positions and lengths for orientations already chosen in `entries`. On entry `count`
// is the number of entries to lay out, on return the number that fitted. Entries are compacted in
// place, which works because the write position is not ahead of the entry being read.
void lay_out_pattern(const t_bar_filler& f, const std::vector<t_linear_input_piece>& pieces,
                     t_piece_sequence& seq, int32_t& count, std::vector<t_pattern_piece>& entries,
                     std::vector<double>& starts, std::vector<double>& ends) {
    const int32_t n = count;
    std::fill(starts.begin(), starts.end(), 0.0);
    std::fill(ends.begin(), ends.end(), 0.0);
    count = 0;
    seq.placed_length = 0;
    seq.effective_length = 0.0;
    seq.used_length = 0.0;
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(seq.order.size()); ++i) {
        const int32_t index = seq.order[static_cast<size_t>(i)];
        if (index < 0 || static_cast<size_t>(index) >= pieces.size()) continue;
        const t_linear_input_piece& p = pieces[static_cast<size_t>(index)];
        t_pattern_piece e = entries[static_cast<size_t>(i)];
        double lead = 0.0;
        double trail = 0.0;
        oriented_angles(p.angle_1, p.angle_2, e, lead, trail);
        e.piece_index = index;
        if (count == 0) {
            entries[0] = e;
            starts[0] = 0.0;
            ends[0] = p.length;
            seq.used_length = seq.effective_length = p.length;
            seq.placed_length = p.length;
            count = 1;
            continue;
        }
        if (f.max_pieces_per_bar > 0 && count >= f.max_pieces_per_bar) continue;
        const t_pattern_piece& last = entries[static_cast<size_t>(count - 1)];
        const t_linear_input_piece& prev = pieces[static_cast<size_t>(last.piece_index)];
        double prev_start = 0.0;
        double t = 0.0;
        oriented_angles(prev.angle_1, prev.angle_2, last, prev_start, t);
        double saving = 0.0;
        double kerf = f.kerf;
        if (nests(t, lead)) {
            saving = nested_saving(f, t, lead);
            kerf = slanted_kerf(f, t);
        }
        if (seq.used_length + kerf + p.length - saving > f.bar_length || p.length + kerf - saving <= 0.0)
            continue;
        // A saving larger than the kerf starts a piece before the previous one ends. After a piece
        // of 500, a piece of 300 with kerf 5.66 and saving 50 runs from 455.66 to 755.66.
        starts[static_cast<size_t>(count)] = ends[static_cast<size_t>(count - 1)] + kerf - saving;
        ends[static_cast<size_t>(count)] = seq.used_length + p.length + kerf - saving;
        seq.used_length = ends[static_cast<size_t>(count)];
        seq.effective_length += p.length - saving;
        entries[static_cast<size_t>(count)] = e;
        seq.placed_length += p.length;
        ++count;
    }
}
