/*
 * Feeds a group of parts and stock to the rectangular engine, runs the chosen strategy and turns
 * the layouts into result sheets, costs and summaries. Sizes go in multiplied by a power of ten
 * and come back divided by m.rectangular_scale, so the parameters, the load and the results
 * callback must all work with the same scale. The callback adds each layout to
 * m.rectangular_results, and the summaries are rebuilt from that list alone, so they belong after
 * the last group.
 */
#include "optimizer/rectangular_feeding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/number_text.h"
#include "optimizer/result_summaries.h"

namespace {

// The hooks are registered with the manager itself as their user data; a hook given any other
// pointer must not reach this cast.
t_optimization_manager& manager_of(void* user_data) {
    return *static_cast<t_optimization_manager*>(user_data);
}

// floor(v x scale + 0.5), truncated into int32 (saturating: the units check keeps sizes in
// range, this only keeps an out-of-range value from being undefined).
int32_t scaled(const t_mixed_number& v, double scale) {
    const double x = std::floor(v.to_double() * scale + 0.5);
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends here and never reaches the cast.
    if (!(x > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (x >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

int32_t scaled_not_negative(const t_mixed_number& v, double scale) {
    return std::max(scaled(v, scale), 0);
}

// The sign is tested before the conversion to an unsigned type, so an index of -1 counts as no
// row.
bool in_range(int32_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

}  // namespace

void set_rectangular_engine_parameters(t_optimization_manager& m, double scale) {
    t_rectangular_optimizer& engine = *m.rectangular_engine;
    // Parameters are left untouched while the engine is busy, so a run keeps the values it started
    // with.
    if (!engine.is_idle()) return;
    const t_rectangular_parameters& r = m.technical_parameters.rectangular;
    t_guillotine_parameters& p = engine.parameters;
    // Kerf, trims and sizes must share one scale: a cutter of 3.2 at scale 10 becomes 32, next to
    // a part length of 600 that becomes 6000.
    p.kerf = scaled_not_negative(r.cutter_thickness, scale);
    p.min_break_width = scaled_not_negative(r.minimal_break_width, scale);
    p.min_break_length = scaled_not_negative(r.minimal_break_length_2d, scale);
    // Zero or a negative level becomes 1; in the same way a missing number of stages becomes 2
    // below.
    p.level = r.optimization_level <= 0 ? 1 : r.optimization_level;
    p.seed = r.random_seed;
    p.cut_all_strips_first = r.cut_all_strips_first;
    // A file's "-1" and any other value outside 0 .. 2 mean "both directions" (2).
    p.first_direction = (r.first_direction_multi_stages < 0 || r.first_direction_multi_stages > 2)
                            ? uint8_t{2}
                            : static_cast<uint8_t>(r.first_direction_multi_stages);
    p.single_piece_strips = r.single_piece_strips;
    // Any other value leaves the engine's waste type from the previous call in place.
    if (r.waste_type == 0 || r.waste_type == 1) p.waste_type = static_cast<uint8_t>(r.waste_type);
    p.same_size_only = r.only_pieces_of_the_same_size_in_a_strip != 0 ? 1 : 0;
    p.stages = r.number_of_stages <= 0 ? 2 : r.number_of_stages;
    p.size_tolerance = scaled_not_negative(r.size_tolerance, scale);
    p.max_cut_length = scaled_not_negative(r.maximal_cut_length, scale);
    // Unlike the other lengths this one is not raised to 0, so a negative setting reaches the
    // engine as it is.
    p.min_useful_size = scaled(r.minimal_useful_size, scale);
}

void load_rectangular_engine(t_optimization_manager& m, const t_parts_list& parts,
                             int32_t part_copies, const t_stock_list& stock, int32_t stock_copies) {
    // With nothing to place or nothing to cut from, the engine is not touched and no results
    // callback follows, so the manager's placed count keeps its earlier value. A caller that
    // compares it with the demand must reset it first.
    if (part_copies <= 0 || stock_copies <= 0 || parts.items.empty()) return;
    t_rectangular_optimizer& engine = *m.rectangular_engine;
    const t_rectangular_parameters& r = m.technical_parameters.rectangular;
    const double scale = m.rectangular_scale;
    // The first part decides for the whole group, so a group should not mix the two kinds. In
    // grain mode each piece gets 255 and its row's grain; otherwise it gets its own rotation flag
    // and 255 as grain.
    const bool grain_mode = parts.items.front().allow_rotation == 255;

    // part_copies should be the sum of the rows' quantities. The loop stops at that number:
    // quantities 3 and 2 with part_copies 4 give pieces 0 to 2 from the first row and only piece 3
    // from the second.
    set_rect_piece_count(engine, part_copies);
    int32_t c = 0;
    for (const t_part_row& row : parts.items) {
        t_mixed_number length = row.length;
        t_mixed_number width = row.width;
        // Left and right bands change the length, top and bottom the width. A length of 600 with
        // bands of 2 on both sides becomes 596, and grinding of 1 on both sides makes it 598. Both
        // steps use real units, so the result is rounded only once, when it is scaled.
        if (r.subtract_band_thickness_from_part_size) {
            length = length.subtract(row.edge_band.left_thick).subtract(row.edge_band.right_thick);
            width = width.subtract(row.edge_band.top_thick).subtract(row.edge_band.bottom_thick);
        }
        if (r.add_grinding_thickness_to_part_size) {
            length = length.add(row.grinding.left_thick).add(row.grinding.right_thick);
            width = width.add(row.grinding.top_thick).add(row.grinding.bottom_thick);
        }
        const int32_t l = scaled(length, scale);
        const int32_t w = scaled(width, scale);
        const uint8_t can_rotate = grain_mode ? uint8_t{255} : row.allow_rotation;
        const uint8_t grain = grain_mode ? row.grain : uint8_t{255};
        // The row index travels with every copy. convert_layout uses it as a position in m.parts
        // to find the label, bands and grinding again, so it must refer to that list and not to
        // the group's.
        for (int32_t q = 0; q < row.quantity && c < part_copies; ++q)
            set_rect_piece(engine, c++, l, w, can_rotate, grain, row.row_index);
    }

    set_rect_sheet_count(engine, stock_copies);
    int32_t k = 0;
    // The left and top trims come off in both modes, which puts the engine's origin at the inner
    // corner. The far trims are either taken off the size or handed over separately: a length of
    // 2800 with 10 at each end gives 2780 and 0, or 2790 and a far trim of 10.
    const bool trim_all = r.trim_everything_from_beginning != 0;
    for (const t_stock_row& row : stock.items) {
        t_mixed_number length = row.length.subtract(row.trim_left);
        t_mixed_number width = row.width.subtract(row.trim_top);
        int32_t far_top = 0;
        int32_t far_right = 0;
        if (trim_all) {
            length = length.subtract(row.trim_right);
            width = width.subtract(row.trim_bottom);
        } else {
            // The edge y = width of the engine's sheet is the row's bottom edge.
            far_top = scaled(row.trim_bottom, scale);
            far_right = scaled(row.trim_right, scale);
        }
        const int32_t l = scaled(length, scale);
        const int32_t w = scaled(width, scale);
        // As with the pieces, stock_copies limits the loop and should equal the sum of the
        // quantities. The row index is the position in m.stock that the conversion looks up later.
        for (int32_t q = 0; q < row.quantity && k < stock_copies; ++q)
            set_rect_sheet(engine, k++, l, w, far_top, far_right, row.row_index, row.priority,
                           row.grain, row.price);
    }

    // A pointer to the chosen flag, so that the same flag is set before the run and cleared after
    // it.
    uint8_t t_rectangular_optimizer::*strategy = nullptr;
    switch (r.which_optimization_engine) {
        case 0: strategy = &t_rectangular_optimizer::edge_to_edge; break;
        case 1: strategy = &t_rectangular_optimizer::follow_contour; break;
        case 2: strategy = &t_rectangular_optimizer::multi_stage; break;
        // An unknown strategy returns after the pieces and sheets have been loaded but before any
        // run, so no results arrive.
        default: return;
    }
    engine.*strategy = 1;
    engine.reset_layout_cursor();
    optimize_rectangular(engine, engine.progress_hook, engine.results_hook);
    // Cleared for the next group, which may choose another strategy; otherwise two flags would be
    // set at once.
    engine.*strategy = 0;
}

namespace {

// Undoes the loader's scaling. Lengths are divided by the scale once and areas twice: at scale 10,
// 12345 is a length of 1234.5 or an area of 123.45. In fraction mode the results become fractions
// over the scale, or over its square for areas.
struct t_unscaler {
    double scale = 1.0;
    bool fractions = false;
    int digits = 0;

    t_mixed_number length(double v) const {
        t_mixed_number x = t_mixed_number::from_double(v / scale);
        if (fractions) x.decimal_to_fraction(scale);
        return x;
    }
    t_mixed_number area(double v) const {
        t_mixed_number x = t_mixed_number::from_double(v / scale / scale);
        if (fractions) x.decimal_to_fraction(scale * scale);
        return x;
    }
    // A size taken as the difference of two corners.
    t_mixed_number difference(const t_mixed_number& high, const t_mixed_number& low) const {
        // Subtracting two corners as doubles can leave a tail such as 0.30000000000000004.
        // Rounding to the group's digits removes it before the size is shown, compared or made a
        // fraction.
        t_mixed_number x =
            t_mixed_number::from_double(round_to_decimals(high.subtract(low).to_double(), digits));
        if (fractions) x.decimal_to_fraction(scale);
        return x;
    }
    void to_fraction(t_mixed_number& x) const {
        if (fractions) x.decimal_to_fraction(scale);
    }
};

// Moves the four edges by a quarter turn: top 1, right 2, bottom 3, left 4 become 2, 3, 4, 1. The
// old top is saved because it is overwritten first. Each call with a non-zero flag turns again, so
// it must be applied once to values fresh from the part row.
void turn_grinding(t_grinding& g, uint8_t rotated) {
    if (rotated) {
        const t_mixed_number top = g.top_thick;
        g.top_thick = g.right_thick;
        g.right_thick = g.bottom_thick;
        g.bottom_thick = g.left_thick;
        g.left_thick = top;
    }
    g.rotated = rotated;
}

// One layout of the engine as a result sheet in real units; parts, wastes and cuts sit in the
// board's frame (shifted by the left and top trims the loader took off).
t_rectangular_sheet_result convert_layout(const t_optimization_manager& m,
                                          const t_rect_layout& layout,
                                          const t_rect_input_sheet& kind, const t_unscaler& u) {
    const t_rectangular_parameters& rp = m.technical_parameters.rectangular;
    t_rectangular_sheet_result sheet;
    sheet.quantity = 1;
    t_board_stock& board = sheet.board;
    board.stock_index = kind.stock_row;
    board.priority = kind.priority;
    board.grain = kind.grain;
    // Null when the index is outside the stock list. The board then keeps default trims, id and
    // label, while its size and cost still come from the engine's sheet.
    const t_stock_row* row =
        in_range(kind.stock_row, m.stock.items.size()) ? &m.stock.items[static_cast<size_t>(kind.stock_row)] : nullptr;
    if (row) {
        board.id = row->id;
        board.trim_top = row->trim_top;
        board.trim_left = row->trim_left;
        board.trim_bottom = row->trim_bottom;
        board.trim_right = row->trim_right;
        board.sheet_price = row->price;
        board.label = row->label;
    }
    // Rebuilds the full board from what the loader passed on. With 10 trimmed at each end of 2800,
    // the engine's 2780 gets both trims back; when only the left one was taken off, 2790 already
    // contains the right trim and gets just the left.
    board.length = t_mixed_number::from_double(kind.length / u.scale).add(board.trim_left);
    board.width = t_mixed_number::from_double(kind.width / u.scale).add(board.trim_top);
    if (rp.trim_everything_from_beginning) {
        board.width = board.width.add(board.trim_bottom);
        board.length = board.length.add(board.trim_right);
    }
    u.to_fraction(board.trim_bottom);
    u.to_fraction(board.trim_right);
    u.to_fraction(board.length);
    u.to_fraction(board.width);
    board.top = {};
    board.bottom = {board.length, board.width};
    sheet.waste_surface = u.area(layout.waste_area);
    sheet.cut_length = u.length(layout.cut_length);

    const t_mixed_number left = board.trim_left;
    const t_mixed_number top = board.trim_top;
    // Adds the trims before any conversion to fractions: x = 5000 at scale 10 with a left trim of
    // 10 becomes 510.
    auto point = [&](int32_t x, int32_t y) {
        t_mixed_point p{t_mixed_number::from_double(x / u.scale).add(left),
                        t_mixed_number::from_double(y / u.scale).add(top)};
        u.to_fraction(p.x);
        u.to_fraction(p.y);
        return p;
    };

    t_mixed_number covered;
    sheet.pieces.resize(layout.pieces.size());
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
        const t_rect_piece& piece = layout.pieces[i];
        t_placed_part& part = sheet.pieces[i];
        part.top = point(piece.x1, piece.y1);
        part.bottom = point(piece.x2, piece.y2);
        part.row_index = piece.row;
        part.rotated = piece.rotated;
        // A piece whose row cannot be found keeps its position and size but has no label,
        // customer, bands or grinding.
        if (in_range(piece.row, m.parts.items.size())) {
            const t_part_row& p = m.parts.items[static_cast<size_t>(piece.row)];
            part.label = p.label;
            part.customer = p.customer;
            part.color = static_cast<int32_t>(p.color);
            part.allow_rotation = p.allow_rotation;
            part.grain = p.grain;
            part.edge_band.assign(p.edge_band);
            part.grinding.assign(p.grinding);
        }
        // The bands and the grinding come from the part as entered, so they are turned to match
        // the edges of the piece as it lies on the board.
        part.edge_band.set_rotated(piece.rotated);
        turn_grinding(part.grinding, piece.rotated);
        // Sizes are those of the piece as placed: width along y, length along x. A rotated piece
        // therefore shows its row's two sizes swapped.
        part.width = u.difference(part.bottom.y, part.top.y);
        part.length = u.difference(part.bottom.x, part.top.x);
        covered.add_assign(part.length.multiply(part.width));
    }
    // The cost uses the covered area before it is made a fraction, and the full board size
    // including trims.
    sheet.solution_cost =
        rectangular_parts_cost(covered.to_double(), kind.price, board, m.technical_parameters.price_per_what);
    if (u.fractions) covered.decimal_to_fraction(u.scale * u.scale);
    sheet.area_covered = covered;

    sheet.wastes.resize(layout.free_rects.size());
    for (size_t i = 0; i < layout.free_rects.size(); ++i) {
        const t_free_rect& r = layout.free_rects[i];
        t_waste_record& waste = sheet.wastes[i];
        waste.top = point(r.x1, r.y1);
        waste.bottom = point(r.x2, r.y2);
        waste.width = u.difference(waste.bottom.y, waste.top.y);
        waste.length = u.difference(waste.bottom.x, waste.top.x);
        // A waste counts as garbage when either side is below the limit; a side equal to it still
        // passes. waste_surface comes from the engine's own total, not from this loop.
        if (waste.width.is_less(rp.minimal_useful_size) || waste.length.is_less(rp.minimal_useful_size))
            sheet.garbage_waste.add_assign(waste.width.multiply(waste.length));
    }

    sheet.cuts.resize(layout.cuts.size());
    for (size_t i = 0; i < layout.cuts.size(); ++i) {
        const t_rect_cut& c = layout.cuts[i];
        t_cut_record& cut = sheet.cuts[i];
        cut.top = point(c.x1, c.y1);
        cut.bottom = point(c.x2, c.y2);
        cut.thickness = u.length(c.thickness);
        cut.level = c.level;
    }
    return sheet;
}

}  // namespace

// Called by the engine through its results hook. It stores the two counts first, so the phase can
// compare the placed pieces with the demand even if a layout is skipped below.
void on_rectangular_results(void* user_data) {
    t_optimization_manager& m = manager_of(user_data);
    t_rectangular_optimizer& engine = *m.rectangular_engine;
    m.rectangular_layout_count = engine.layout_count();
    m.rectangular_placed_count = engine.placed_total();
    // One fraction found by the units check switches all sizes of these results to fractions.
    const t_unscaler u{m.rectangular_scale, m.first_fraction_index != k_index_none,
                       m.rectangular_digits};
    for (int32_t j = 0; j < m.rectangular_layout_count; ++j) {
        const t_rect_layout* layout = engine.layout(j);
        if (!layout) continue;
        const t_rect_input_sheet* kind = engine.layout_sheet(*layout);
        if (!kind) continue;
        // Each layout arrives with quantity 1 and goes through the merge, so later code must
        // multiply by the sheet's quantity and not count list entries as sheets.
        merge_rectangular_sheet_result(m.rectangular_results, convert_layout(m, *layout, *kind, u));
    }
}

double rectangular_parts_cost(double covered_area, double price, const t_board_stock& board,
                              int32_t price_per_what) {
    // With 1 the price applies per unit of area: 2 covered at 10 costs 20. Otherwise it is the
    // price of the whole board, and the pieces bear their share: 3 covered on a board of area 6 at
    // 60 costs 30. A board without area costs 0, which avoids a division by zero.
    if (price_per_what == 1) return covered_area * price;
    const double area = board.length.to_double() * board.width.to_double();
    return area != 0.0 ? covered_area * price / board.length.to_double() / board.width.to_double() : 0.0;
}

void add_rectangular_sheet_to_material_summary(t_material_summary_list& list,
                                               const t_rectangular_sheet_result& sheet) {
    // One entry can stand for several equal boards, so every figure added below is multiplied by
    // this number.
    const int q = sheet.quantity;
    const t_wide_string& material = sheet.board.material;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const t_material_summary& e) { return e.material == material; });
    if (it == list.end()) {
        t_material_summary& entry = list.emplace_back();
        entry.material = material;
        // Adding an entry invalidates the old iterator, so it is taken again from the end.
        it = list.end() - 1;
    }
    t_material_summary& e = *it;
    e.used.add_assign(sheet.area_covered.multiply_by_int(q));
    // waste_surface includes the garbage, so only the difference is reusable. A sheet with waste
    // 1.5, of which 0.4 is garbage, and quantity 3 adds 3.3 here and 1.2 to the scrap.
    e.reusable_waste.add_assign(sheet.waste_surface.subtract(sheet.garbage_waste).multiply_by_int(q));
    e.scrap.add_assign(sheet.garbage_waste.multiply_by_int(q));
    e.stock_total.add_assign(sheet.board.length.multiply(sheet.board.width).multiply_by_int(q));
    e.cut_length.add_assign(sheet.cut_length.multiply_by_int(q));
    e.value += q * sheet.solution_cost;
    e.pieces += sheet.num_pieces() * q;
}

namespace {

// Shared by the scrap and usable lists. Entries match on material, length and width only, so a
// waste of another grain or price is counted in the first entry, whose grain and value stay.
// Length and width are not interchangeable: 300 x 200 and 200 x 300 make two entries.
void add_rectangular_waste(t_waste_summary_list& list, const t_waste_record& waste,
                           const t_wide_string& material, uint8_t grain, int32_t quantity,
                           double price, bool qualifies) {
    for (t_waste_summary& entry : list) {
        if (entry.material == material && entry.length.is_equal(waste.length) &&
            entry.width.is_equal(waste.width)) {
            entry.count += quantity;
            return;
        }
    }
    // Tested only after the search: a waste equal to a listed entry is counted there, and
    // `qualifies` decides just whether a new entry may be opened.
    if (!qualifies) return;
    t_waste_summary& entry = list.emplace_back();
    entry.length = waste.length;
    entry.width = waste.width;
    entry.count = quantity;
    entry.material = material;
    entry.grain = grain;
    // The value of a single piece, area times price; it does not grow with the count.
    entry.value = waste.width.to_double() * price * waste.length.to_double();
}

}  // namespace

void add_scrap_rectangular_waste(t_waste_summary_list& list, const t_waste_record& waste,
                                 const t_mixed_number& u, const t_wide_string& material,
                                 uint8_t grain, int32_t quantity, double price) {
    // A width of at most 1e-6 means that there is no width, and the length alone decides. With u =
    // 100, a 300 x 50 waste is scrap, 300 x 100 is not, and neither is 300 x 0.
    const bool scrap = waste.length.is_less(u) || (waste.width.is_less(u) && waste.width.is_greater_double(1e-6));
    add_rectangular_waste(list, waste, material, grain, quantity, price, scrap);
}

void add_usable_rectangular_waste(t_waste_summary_list& list, const t_waste_record& waste,
                                  const t_mixed_number& u, const t_wide_string& material,
                                  uint8_t grain, int32_t quantity, double price) {
    // The exact opposite of the scrap test, so a waste qualifies for one of the two lists. Change
    // both conditions together, or wastes will be listed twice or not at all.
    const bool usable = waste.length.is_greater_or_equal(u) &&
                        (waste.width.is_greater_or_equal(u) || waste.width.is_less_or_equal_double(1e-6));
    add_rectangular_waste(list, waste, material, grain, quantity, price, usable);
}

// Clears all its lists before filling them from the result sheets, so it can be called again after
// the results have changed without counting anything twice.
void summarize_rectangular_results(t_optimization_manager& m) {
    const t_rectangular_parameters& rp = m.technical_parameters.rectangular;
    m.used_stock_rectangular.clear();
    m.used_stock_rectangular.items.reserve(m.stock.items.size());
    m.used_parts_rectangular.clear();
    clear_waste_summaries(m.rectangular_usable_wastes);
    clear_waste_summaries(m.rectangular_scrap_wastes);
    clear_material_summaries(m.rectangular_material_summaries);
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results) {
        const int32_t k = sheet.quantity;
        const t_board_stock& board = sheet.board;
        for (const t_placed_part& part : sheet.pieces) {
            t_part_row row;
            // Gets the same two settings that made the loader change the part's size for bands and
            // grinding.
            placed_part_to_part_row(part, row, rp.subtract_band_thickness_from_part_size != 0,
                                    rp.add_grinding_thickness_to_part_size != 0);
            row.material = board.material;
            m.used_parts_rectangular.add(row, k);
        }
        for (const t_waste_record& waste : sheet.wastes) {
            // Leaves out wastes without area; the negated form also drops a size that is not a
            // number.
            if (!(waste.width.to_double() > 0.0) || !(waste.length.to_double() > 0.0)) continue;
            // Every waste is offered to both lists, and the conditions inside the two functions
            // pick the one it belongs to.
            add_scrap_rectangular_waste(m.rectangular_scrap_wastes, waste, rp.minimal_useful_size,
                                        board.material, board.grain, k, board.sheet_price);
            add_usable_rectangular_waste(m.rectangular_usable_wastes, waste, rp.minimal_useful_size,
                                         board.material, board.grain, k, board.sheet_price);
        }
        // The row is built from the board stored in the result, not from m.stock, so the summary
        // shows the stock as it was when the result was made.
        t_stock_row row;
        row.kind = 2;
        row.length = board.length;
        row.width = board.width;
        row.grain = board.grain;
        row.label = board.label;
        row.material = board.material;
        row.price = board.sheet_price;
        row.trim_top = board.trim_top;
        row.trim_left = board.trim_left;
        row.trim_bottom = board.trim_bottom;
        row.trim_right = board.trim_right;
        row.priority = board.priority;
        row.id = board.id;
        // The row has no position in the stock list; an index of -1 fails the range check used for
        // look-ups.
        row.row_index = -1;
        row.quantity = 1;
        row.use_it = 1;
        add_used_stock_row(m.used_stock_rectangular, row, k);
        add_rectangular_sheet_to_material_summary(m.rectangular_material_summaries, sheet);
    }
}

void rebuild_named_totals(t_optimization_manager& m) {
    // Cleared first, so the totals always reflect the current sheets only. The placed length and
    // width fit the bands, because the conversion turned the bands together with the piece.
    m.named_totals.clear();
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results)
        for (const t_placed_part& part : sheet.pieces)
            m.named_totals.add_edge_bands(part.edge_band, part.length, part.width, sheet.quantity);
}

// Both steps read the result sheets and neither uses the other's output. Call this once the list
// is complete, and again after it changes, or the summaries and band totals will no longer match
// the sheets.
void summarize_rectangular_phase(t_optimization_manager& m) {
    summarize_rectangular_results(m);
    rebuild_named_totals(m);
}
