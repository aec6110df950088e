/*
 * Runs the linear engine for one group and turns its patterns into results. feed_linear_group
 * copies the parameters, then load_linear_engine expands part and stock rows into one scaled
 * integer record per copy and starts the run. on_linear_results reads the patterns back, follows
 * the row indexes stored in those records to the manager's own parts and stock, and merges the
 * bars into linear_results. summarize_linear_results later derives the lists and totals from those
 * bars alone. Loading and reading back must use the same linear_scale, or lengths and positions
 * come out wrong.
 */
#include "optimizer/linear_feeding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "optimizer/result_summaries.h"

namespace {

int32_t to_int32(double v) {
    // NaN is the one value unequal to itself; std::clamp would let it through, and converting it
    // to an integer is undefined.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

int32_t scaled(const t_mixed_number& v, double scale) {
    // Halves round upward, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    return to_int32(std::floor(v.to_double() * scale + 0.5));
}

int32_t scaled_non_negative(const t_mixed_number& v, double scale) {
    return std::max(0, scaled(v, scale));
}

// Squeezes a parameter into 0 or 1: negatives give 0 and anything above 1 gives 1.
uint8_t flag(int32_t v) { return v > 1 ? 1 : static_cast<uint8_t>(std::max(v, 0)); }

bool in_range(int32_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

// Both limits are exclusive, so 0 and 180 fail, and so does NaN because its comparisons are false.
bool angle_is_usable(double a) { return a > 1e-6 && a < 179.999999; }

// Among pieces with both end angles equal (within 1e-6) the longer come first; pieces of
// equal angles and equal length keep their order along the bar, pieces of other angles keep
// their places. Each piece keeps its start_x.
void order_bar_pieces(std::vector<t_bar_piece>& pieces) {
    const size_t n = pieces.size();
    std::vector<uint8_t> done(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // A piece already taken into an earlier group is skipped; each group is measured against
        // its first piece, not against neighbours.
        if (done[i]) continue;
        std::vector<size_t> places;
        for (size_t j = i; j < n; ++j)
            if (!done[j] && std::fabs(pieces[j].a1 - pieces[i].a1) <= 1e-6 &&
                std::fabs(pieces[j].a2 - pieces[i].a2) <= 1e-6) {
                places.push_back(j);
                done[j] = 1;
            }
        std::vector<t_bar_piece> members;
        members.reserve(places.size());
        for (size_t at : places) members.push_back(pieces[at]);
        std::stable_sort(members.begin(), members.end(), [](const t_bar_piece& a, const t_bar_piece& b) {
            return a.length.to_double() - b.length.to_double() > 1e-6;
        });
        // The sorted members return only to the places their group held. With angles A, B, A and
        // lengths 300, 500, 700 the bar becomes 700, 500, 300: the A pieces swap and B stays.
        for (size_t k = 0; k < places.size(); ++k) pieces[places[k]] = std::move(members[k]);
    }
}

// The waste cut to n decimals toward zero, through 64 bits.
double truncated(double waste, int32_t digits) {
    const double p = std::pow(10.0, std::clamp(digits, 0, 15));
    const double shifted = waste * p;
    // Beyond this size the shifted value may not fit in 64 bits, so the waste is returned uncut.
    // Otherwise 12.3478 with 2 digits becomes 1234.78, then 1234, then 12.34.
    if (std::fabs(shifted) >= 9.2e18) return waste;
    return static_cast<double>(static_cast<int64_t>(shifted)) / p;
}

void add_linear_waste(t_waste_summary_list& list, const t_mixed_number& w,
                      const t_mixed_number& u, const t_wide_string& material, int32_t quantity,
                      const t_mixed_number& width, double price, bool scrap) {
    // The lookup comes first, so a repeated offcut only raises the count; the entry's value is for
    // one offcut and needs no change.
    for (t_waste_summary& entry : list)
        if (entry.material == material && entry.length.is_equal(w)) {
            entry.count += quantity;
            return;
        }
    if (w.to_double() < -1e-6) return;
    // With a minimal useful size of 100, a waste of 80 qualifies for the scrap list only and a
    // waste of 100 for the usable list only.
    const bool qualifies = scrap ? w.is_less(u) : w.is_greater_or_equal(u);
    if (!qualifies) return;
    t_waste_summary entry;
    entry.length = w;
    entry.width = width;
    entry.count = quantity;
    entry.material = material;
    entry.grain = 0;
    entry.value = w.to_double() * price;
    list.push_back(std::move(entry));
}

}  // namespace

void set_linear_engine_parameters(t_optimization_manager& m, double scale) {
    t_linear_optimizer& e = *m.linear_engine;
    const t_linear_parameters& p = m.technical_parameters.linear;
    e.random_seed = p.random_seed;
    if (!e.is_idle()) return;
    e.cutter_thickness = scaled_non_negative(p.cutter_thickness, scale);
    e.waste_less_equal_to = scaled_non_negative(p.waste_less_equal_to, scale);
    e.waste_greater_equal_to = scaled_non_negative(p.waste_greater_equal_to, scale);
    e.max_pieces_per_bar = std::max(0, p.max_pieces_per_bar);
    // Types other than 0, 1 and 2 fall back to 0.
    e.optimization_type = p.optimization_type >= 0 && p.optimization_type <= 2 ? p.optimization_type : 0;
    // A level of 0 or less leaves the engine's current level in place, while 500 is cut to 200.
    if (p.optimization_level > 0) e.level = std::min(p.optimization_level, 200);
    // Without global rotation the flags are left alone here; load_linear_engine sets all three to
    // 1 just before the run.
    if (p.use_global_rotation_for_all_materials != 0) {
        e.ox_rotation_allowed = flag(p.ox_rotation_allowed);
        e.oy_rotation_allowed = flag(p.oy_rotation_allowed);
        e.oz_rotation_allowed = flag(p.oz_rotation_allowed);
    }
}

void load_linear_engine(t_optimization_manager& m, const t_parts_list& parts,
                        int32_t part_quantity, const t_stock_list& stock, int32_t stock_quantity) {
    if (part_quantity <= 0 || stock_quantity <= 0 || parts.items.empty()) return;
    t_linear_optimizer& e = *m.linear_engine;
    // The input arrays are rebuilt below, which must not happen while the engine is still working
    // on them.
    if (!e.is_idle()) return;
    const double scale = m.linear_scale;
    const t_linear_parameters& params = m.technical_parameters.linear;
    // The first row's width stands for the whole group, so the caller must pass rows of one width;
    // the emptiness check above makes front() valid.
    const int32_t width = scaled(parts.items.front().width, scale);
    e.profile_height = width < 1 ? 0 : width;

    e.pieces.assign(static_cast<size_t>(part_quantity), t_linear_input_piece{});
    e.piece_count = part_quantity;
    int32_t k = 0;
    for (const t_part_row& row : parts.items) {
        t_mixed_number length = row.length;
        // Only the left and right grinding thicknesses count here, since they lie at the two ends
        // of the length.
        if (params.add_grinding_thickness_to_part_size)
            length = length.add(row.grinding.left_thick).add(row.grinding.right_thick);
        // One unusable angle discards both: 45 and 0 are loaded as 90 and 90.
        const bool angled = angle_is_usable(row.angle_1) && angle_is_usable(row.angle_2);
        // k runs on across rows, so quantities 3 and 2 fill records 0 to 2 and 3 to 4. The bound
        // on piece_count keeps writes inside the array when the rows hold more copies than
        // part_quantity announced.
        for (int32_t c = 0; c < row.quantity && k < e.piece_count; ++c, ++k) {
            t_linear_input_piece& piece = e.pieces[static_cast<size_t>(k)];
            piece.length = scaled(length, scale);
            piece.angle_1 = angled ? row.angle_1 : 90.0;
            piece.angle_2 = angled ? row.angle_2 : 90.0;
            // This index is the way back to the part: on_linear_results uses it as a position in
            // the manager's parts list.
            piece.part_row = row.row_index;
            piece.index = k;
        }
    }

    set_bar_count(e, stock_quantity);
    k = 0;
    for (const t_stock_row& row : stock.items) {
        const t_mixed_number usable = row.length.subtract(row.trim_left).subtract(row.trim_right);
        const int32_t length = scaled(usable, scale);
        for (int32_t c = 0; c < row.quantity && k < e.bar_count; ++c, ++k) {
            // Trims larger than the bar, such as 60 and 50 on a length of 100, give a negative
            // length. The record is not filled, but k still advances, so the slots are counted as
            // used.
            if (length < 0) continue;
            t_linear_input_bar& bar = e.bars[static_cast<size_t>(k)];
            bar.length = length;
            bar.group = row.priority;
            bar.stock_row = row.row_index;
            bar.index = k;
            bar.price = row.price;
        }
    }
    // No per-material rotation table exists: without global rotation every turn is allowed,
    // so a global run's flags do not linger into the next group.
    if (params.use_global_rotation_for_all_materials == 0)
        e.ox_rotation_allowed = e.oy_rotation_allowed = e.oz_rotation_allowed = 1;
    optimize_linear(e);
}

bool feed_linear_group(t_optimization_manager& m, const t_parts_list& parts, int32_t part_quantity,
                       const t_stock_list& stock, int32_t stock_quantity) {
    if (part_quantity <= 0 || stock_quantity <= 0) return false;
    // The parameters must go in first, because load_linear_engine ends by starting the run.
    set_linear_engine_parameters(m, m.linear_scale);
    load_linear_engine(m, parts, part_quantity, stock, stock_quantity);
    return true;
}

void on_linear_results(void* user_data) {
    t_optimization_manager& m = *static_cast<t_optimization_manager*>(user_data);
    t_linear_optimizer& e = *m.linear_engine;
    // A busy engine has no settled patterns to read, so the counts drop to 0 and linear_results
    // stays as it was.
    if (!e.is_idle()) {
        m.linear_pattern_count = 0;
        m.linear_placed_count = 0;
        return;
    }
    m.linear_pattern_count = e.best.pattern_count();
    m.linear_placed_count = e.pieces_cut;
    const double scale = m.linear_scale;
    const t_technical_parameters& tp = m.technical_parameters;
    const bool fractions = m.first_fraction_index != k_index_none;
    for (int32_t p = 0; p < m.linear_pattern_count; ++p) {
        const t_linear_pattern* pattern = get_linear_pattern(e, p);
        // The index is checked because it addresses the bar records filled by the loader; a
        // pattern without a valid bar yields no result.
        if (!pattern || !in_range(pattern->bar_index, e.bars.size())) continue;
        const t_linear_input_bar& B = e.bars[static_cast<size_t>(pattern->bar_index)];
        t_bar_result bar;
        bar.quantity = 1;
        bar.pattern_value = pattern->sequence;
        bar.stock_index = B.stock_row;
        bar.bar_price = B.price;
        bar.length = t_mixed_number::from_double(B.length / scale);
        if (in_range(B.stock_row, m.stock.items.size())) {
            const t_stock_row& R = m.stock.items[static_cast<size_t>(B.stock_row)];
            bar.id = R.id;
            bar.priority = R.priority;
            bar.width = R.width;
            bar.label = R.label;
            bar.trim_left = R.trim_left;
            bar.trim_right = R.trim_right;
            // The engine saw the bar without its trims, so they are added back. At scale 100 a bar
            // of 3000 with two trims of 10 was loaded as 298000, returns as 2980 and ends at 3000
            // again.
            bar.length = bar.length.add(R.trim_left).add(R.trim_right);
        }
        bar.pieces.resize(pattern->pieces.size());
        for (int32_t j = 0; j < pattern->piece_count(); ++j) {
            const t_pattern_piece& E = pattern->pieces[static_cast<size_t>(j)];
            t_bar_piece& piece = bar.pieces[static_cast<size_t>(j)];
            piece.rotated_ox = E.flip;
            piece.rotated_oy = E.turn;
            piece.rotated_oz = E.swap;
            double start = 0.0;
            double end = 0.0;
            get_piece_position(e, p, j, start, end);
            piece.start_x = t_mixed_number::from_double(start / scale);
            // A piece without a valid input record keeps its turns and start position but adds
            // nothing to the used length.
            if (!in_range(E.piece_index, e.pieces.size())) continue;
            const t_linear_input_piece& I = e.pieces[static_cast<size_t>(E.piece_index)];
            piece.original_a1 = I.angle_1;
            piece.original_a2 = I.angle_2;
            // The angles as placed go to a1 and a2, which order_bar_pieces groups by; the
            // originals are kept for the used parts list.
            oriented_angles(I.angle_1, I.angle_2, E, piece.a1, piece.a2);
            piece.row_index = I.part_row;
            if (in_range(I.part_row, m.parts.items.size())) {
                t_part_row& P = m.parts.items[static_cast<size_t>(I.part_row)];
                piece.id = P.id;
                // The length comes from the part row, not from the scaled record, so integer
                // rounding and any grinding allowance stay out of the used length.
                piece.length = P.length;
                piece.label = P.label;
                piece.customer = P.customer;
                piece.color = static_cast<int32_t>(P.color);
                // P refers to the manager's own row, so this mark outlasts the hook.
                P.utilized_in_optimization = 1;
            }
            bar.utilized_length = bar.utilized_length.add(piece.length);
        }
        // Sorting has to wait until the loop is done, because get_piece_position is asked by the
        // pattern's own piece number j.
        order_bar_pieces(bar.pieces);
        const double utilized = bar.utilized_length.to_double();
        // With 1 the price is per unit of length; otherwise it is for the whole bar and charged by
        // the share used. For 1500 used of a 3000 bar priced 30, the cost is 45000 or 15. A zero
        // length costs 0 instead of dividing by it.
        if (tp.price_per_what == 1) bar.solution_cost = utilized * bar.bar_price;
        else {
            const double length = bar.length.to_double();
            bar.solution_cost = length != 0.0 ? utilized * bar.bar_price / length : 0.0;
        }
        const double waste = pattern->waste / scale;
        const int32_t digits = tp.rectangular.max_digits_after_comma;
        t_mixed_number w = t_mixed_number::from_double(truncated(waste, digits));
        if (fractions) {
            const t_mixed_number exact = t_mixed_number::from_double(waste);
            // The grid doubles with each index, so index 3 gives 1 << 4 = 16 parts; the clamp
            // keeps the shift within a 32-bit int.
            const int grid = 1 << std::clamp(tp.round_to_fractional_index + 1, 0, 30);
            // The untruncated waste replaces the decimal one only when it lies on the fraction
            // grid; otherwise the truncated value stands.
            if (is_on_fraction_grid(exact, scale, grid)) {
                w = exact;
                w.decimal_to_fraction(scale);
            }
        }
        bar.waste = w;
        // Below the minimal useful size the whole waste counts as garbage.
        // add_bar_to_material_summary relies on this to separate scrap from reusable waste.
        if (w.to_double() < tp.linear.minimal_useful_size.to_double() - 1e-6) bar.garbage_waste = w;
        merge_bar_result(m.linear_results, std::move(bar));
    }
}

void add_bar_to_material_summary(t_material_summary_list& list, const t_bar_result& bar) {
    const int32_t q = bar.quantity;
    const t_mixed_number used = bar.utilized_length.multiply_by_int(q);
    // For a bar whose waste of 80 is all garbage the reusable part is 80 - 80 = 0, and the 80 goes
    // to scrap, each times the quantity.
    const t_mixed_number reusable = bar.waste.subtract(bar.garbage_waste).multiply_by_int(q);
    const t_mixed_number scrap = bar.garbage_waste.multiply_by_int(q);
    const t_mixed_number stock = bar.length.multiply_by_int(q);
    for (t_material_summary& entry : list) {
        if (entry.material != bar.material || !entry.width.is_equal(bar.width)) continue;
        entry.used.add_assign(used);
        entry.reusable_waste.add_assign(reusable);
        entry.scrap.add_assign(scrap);
        entry.stock_total.add_assign(stock);
        entry.value += q * bar.solution_cost;
        entry.pieces += bar.num_pieces() * q;
        return;
    }
    t_material_summary entry;
    entry.material = bar.material;
    entry.used = used;
    entry.reusable_waste = reusable;
    entry.scrap = scrap;
    entry.stock_total = stock;
    entry.width = bar.width;
    entry.value = q * bar.solution_cost;
    entry.pieces = bar.num_pieces() * q;
    list.push_back(std::move(entry));
}

void add_scrap_linear_waste(t_waste_summary_list& list, const t_mixed_number& waste,
                            const t_mixed_number& u, const t_wide_string& material,
                            int32_t quantity, const t_mixed_number& width, double price) {
    add_linear_waste(list, waste, u, material, quantity, width, price, true);
}

void add_usable_linear_waste(t_waste_summary_list& list, const t_mixed_number& waste,
                             const t_mixed_number& u, const t_wide_string& material,
                             int32_t quantity, const t_mixed_number& width, double price) {
    add_linear_waste(list, waste, u, material, quantity, width, price, false);
}

void summarize_linear_results(t_optimization_manager& m) {
    int64_t bars = 0;
    for (const t_bar_result& bar : m.linear_results) bars += bar.quantity;
    m.used_stock_linear.clear();
    m.used_stock_linear.items.reserve(std::max<size_t>(m.stock.items.size(),
                                                       static_cast<size_t>(std::clamp<int64_t>(bars, 0, 1 << 20))));
    m.used_parts_linear.clear();
    // The helpers below add to whatever entries they find, so without clearing first a second call
    // would count each bar twice.
    clear_waste_summaries(m.linear_usable_wastes);
    clear_waste_summaries(m.linear_scrap_wastes);
    clear_material_summaries(m.linear_material_summaries);
    const t_linear_parameters& p = m.technical_parameters.linear;
    for (const t_bar_result& bar : m.linear_results) {
        const int32_t k = bar.quantity;
        for (const t_bar_piece& piece : bar.pieces) {
            t_part_row row;
            row.kind = 1;
            row.length = piece.length;
            row.width = bar.width;
            row.quantity = 1;
            row.label = piece.label;
            row.customer = piece.customer;
            row.row_index = piece.row_index;
            // The used part is listed with the angles it was loaded with, not as it was turned on
            // the bar.
            row.angle_1 = piece.original_a1;
            row.angle_2 = piece.original_a2;
            row.use_it = 1;
            row.material = bar.material;
            m.used_parts_linear.add(row, k);
        }
        // Wastes smaller than the precision enter neither list, though the material totals below
        // still include them.
        if (bar.waste.to_double() >= p.precision) {
            // Both lists are offered the same waste and the same limit; the opposite comparisons
            // in add_linear_waste decide which one takes it.
            add_scrap_linear_waste(m.linear_scrap_wastes, bar.waste, p.minimal_useful_size,
                                   bar.material, k, bar.width, bar.bar_price);
            add_usable_linear_waste(m.linear_usable_wastes, bar.waste, p.minimal_useful_size,
                                    bar.material, k, bar.width, bar.bar_price);
        }
        t_stock_row row;
        row.kind = 2;
        row.length = bar.length;
        row.width = bar.width;
        row.quantity = 1;
        row.grain = 0;
        row.label = bar.label;
        row.material = bar.material;
        row.price = bar.bar_price;
        row.trim_top = bar.trim_top;
        row.trim_left = bar.trim_left;
        row.trim_bottom = bar.trim_bottom;
        row.trim_right = bar.trim_right;
        row.priority = bar.priority;
        row.row_index = bar.stock_index;
        row.id = bar.id;
        row.use_it = 1;
        add_used_stock_row(m.used_stock_linear, row, k);
        add_bar_to_material_summary(m.linear_material_summaries, bar);
    }
}
