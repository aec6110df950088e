/*
 * Books the results of a run into the parts and stock lists and can take that booking back.
 * Applying saves copies of the lists, deducts what the rectangular, nested and bar results
 * consumed, adds the useful offcuts as stock and then books the named amounts. Undoing puts the
 * saved copies back whole. The saved parts list doubles as the mark that results are applied, so
 * the two operations can only alternate.
 */
#include "optimizer/results_inventory.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/mixed_number.h"
#include "optimizer/optimization_manager.h"

namespace {

// Sizes within this of 0 count as 0 when they divide a price.
constexpr double k_size_tolerance = 1e-6;

// Gives null for an index outside the list, which callers take as "no source row": nothing is
// deducted, or the offcut stays without grain and price.
t_stock_row* stock_row_at(t_stock_list& stock, int32_t index) {
    if (index < 0 || index >= stock.count()) return nullptr;
    return &stock.items[static_cast<size_t>(index)];
}

// Takes up to `demand` pieces off the rows that `matches` accepts, in list order.
template <typename t_match>
void take_parts(t_parts_list& parts, int32_t demand, const t_match& matches) {
    for (t_part_row& row : parts.items) {
        if (demand <= 0) break;
        if (!matches(row)) continue;
        // A row gives at most what it holds, so a demand of 5 over matching rows of 3 and 4 leaves
        // 0 and 2. Demand still open after the last row is dropped.
        const int32_t taken = std::min(row.quantity, demand);
        if (taken <= 0) continue;
        row.quantity -= taken;
        demand -= taken;
    }
}

void take_rectangular_results(t_optimization_manager& m) {
    for (t_rectangular_sheet_result& sheet : m.rectangular_results) {
        sheet.applied = 1;
        if (t_stock_row* row = stock_row_at(m.stock, sheet.board.stock_index)) row->quantity -= sheet.quantity;
        for (const t_placed_part& part : sheet.pieces) {
            // One placed piece stands for as many parts as there are copies of the sheet, hence
            // the sheet's quantity as the demand.
            take_parts(m.parts, sheet.quantity, [&](const t_part_row& row) {
                return placed_part_matches_row(part, row) && row.material == sheet.board.material;
            });
        }
    }
}

void take_true_shape_results(t_optimization_manager& m) {
    for (t_nested_sheet& sheet : m.true_shape_results) {
        // Locked like the other kinds: the lists now count its pieces, so an edit would part
        // the sheet from them.
        sheet.applied = 1;
        if (t_stock_row* row = stock_row_at(m.stock, sheet.index)) row->quantity -= sheet.quantity;
        for (const t_nested_piece& piece : sheet.pieces) {
            // Pieces that name no part row, such as those with index -1, take nothing from the
            // parts list.
            if (piece.index < 0 || piece.index >= m.parts.count()) continue;
            // A copy: the rows it is compared with lose quantity (which equals ignores).
            const t_part_row cut_for = m.parts.items[static_cast<size_t>(piece.index)];
            // The demand goes to equal rows in list order, not straight to the indexed row, so an
            // equal row further up is used first.
            take_parts(m.parts, sheet.quantity, [&](const t_part_row& row) {
                return row.equals(cut_for) && row.material == sheet.material;
            });
        }
    }
}

void take_linear_results(t_optimization_manager& m) {
    for (t_bar_result& bar : m.linear_results) {
        bar.applied = 1;
        for (const t_bar_piece& piece : bar.pieces) {
            take_parts(m.parts, bar.quantity, [&](const t_part_row& row) {
                // A bar piece is matched by its properties, not by an index; the angles are
                // doubles and are compared with a small tolerance.
                return piece.length.is_equal(row.length) && piece.label == row.label &&
                       piece.customer == row.customer && std::abs(piece.original_a1 - row.angle_1) <= 1e-6 &&
                       std::abs(piece.original_a2 - row.angle_2) <= 1e-6 &&
                       static_cast<uint32_t>(piece.color) == row.color && row.material == bar.material;
            });
        }
        if (t_stock_row* row = stock_row_at(m.stock, bar.stock_index)) row->quantity -= bar.quantity;
    }
}

// price × part / whole, or 0 when the whole is (nearly) 0: a stock row without a size gives
// its offcuts no price rather than an infinite or undefined one.
double share_of_price(double price, double part, double whole) {
    if (std::abs(whole) <= k_size_tolerance) return 0.0;
    return price * part / whole;
}

// The offcuts at least the minimal useful size, as new stock rows; `stock` is the list after
// the used rows were taken off (grain, price and sizes do not change with that).
t_stock_list offcut_rows(t_optimization_manager& m) {
    // Collected in a list of their own, so the stock rows that `source` points to are not moved by
    // an append while they are being read.
    t_stock_list offcuts;
    const t_mixed_number& rect_minimum = m.technical_parameters.rectangular.minimal_useful_size;
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results) {
        const t_stock_row* source = stock_row_at(m.stock, sheet.board.stock_index);
        for (const t_waste_record& waste : sheet.wastes) {
            // Both sides must reach the minimum. The next test still refuses an empty waste when
            // the minimum itself is 0.
            if (!waste.length.is_greater_or_equal(rect_minimum) || !waste.width.is_greater_or_equal(rect_minimum)) continue;
            if (!(waste.length.to_double() > 0.0) || !(waste.width.to_double() > 0.0)) continue;
            t_stock_row& row = offcuts.items.emplace_back();
            row.length = waste.length;
            row.width = waste.width;
            // One offcut of this size is left by each copy of the sheet.
            row.quantity = sheet.quantity;
            row.row_index = sheet.board.stock_index;
            row.id = sheet.board.id;
            row.kind = 2;
            row.material = sheet.board.material;
            if (source) {
                row.grain = source->grain;
                // Priced by area: a 500 x 1000 offcut of a 2000 x 1000 board costing 40 gets 10.
                row.price = share_of_price(source->price, waste.length.to_double() * waste.width.to_double(),
                                           source->length.to_double() * source->width.to_double());
            }
        }
    }
    const t_mixed_number& bar_minimum = m.technical_parameters.linear.minimal_useful_size;
    for (const t_bar_result& bar : m.linear_results) {
        if (!bar.waste.is_greater_or_equal(bar_minimum) || !(bar.waste.to_double() > 0.0)) continue;
        const t_stock_row* source = stock_row_at(m.stock, bar.stock_index);
        t_stock_row& row = offcuts.items.emplace_back();
        row.length = bar.waste;
        row.width = bar.width;
        row.quantity = bar.quantity;
        row.row_index = bar.stock_index;
        row.kind = 1;
        row.material = bar.material;
        if (source) {
            row.grain = source->grain;
            // A bar is priced by length alone: 1500 left of a 6000 bar costing 30 gets 7.5.
            row.price = share_of_price(source->price, bar.waste.to_double(), source->length.to_double());
        }
    }
    return offcuts;
}

void merge_equal_stock_rows(t_stock_list& stock) {
    std::vector<t_stock_row>& rows = stock.items;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row at 0 must not collect from later ones. Emptied rows stay in place until the loops
        // end, so the positions i and j remain valid.
        if (rows[i].quantity == 0) continue;
        for (size_t j = i + 1; j < rows.size(); ++j) {
            if (!rows[i].equals(rows[j])) continue;
            rows[i].quantity += rows[j].quantity;
            rows[j].quantity = 0;
        }
    }
    // Removes both the rows merged into an earlier one and those the results used up: equal rows
    // of 2, 0 and 3 end as a single row of 5.
    std::erase_if(rows, [](const t_stock_row& row) { return row.quantity == 0; });
}

void book_named_amounts(t_optimization_manager& m) {
    // The copies are made before anything is subtracted or cleared, as undo restores from them.
    // The named totals are only read, so they need no copy.
    m.named_counts_backup = std::make_unique<t_named_count_list>();
    m.named_counts_backup->unchanged = m.named_counts.unchanged;
    for (const t_named_count& entry : m.named_counts.entries)
        m.named_counts_backup->entries.push_back(copy_named_amount(entry));
    m.named_amounts_backup = std::make_unique<t_named_amount_list>(m.named_amounts);
    for (const t_named_count& entry : m.named_counts.entries) subtract_named_amount(m.named_amounts, entry.name, entry.amount);
    clear_named_counts(m.named_counts);

    m.named_quantities_backup = std::make_unique<t_named_quantity_list>(m.named_quantities);
    for (const t_named_total& total : m.named_totals.entries) m.named_quantities.subtract(total.name, total.amount);
}

}  // namespace

bool results_are_applied(const t_optimization_manager& manager) { return manager.parts_backup != nullptr; }

void apply_results_to_inventory(t_optimization_manager& m) {
    // A second call must do nothing: it would deduct the same results twice and overwrite the
    // saved lists with already reduced ones.
    if (m.parts_backup) return;
    m.parts_backup = std::make_unique<t_parts_list>();
    m.parts_backup->assign(m.parts);
    m.stock_backup = std::make_unique<t_stock_list>();
    m.stock_backup->assign(m.stock);

    // The three steps only lower quantities and remove no row, because the results refer to parts
    // and stock by position in these lists.
    take_rectangular_results(m);
    take_true_shape_results(m);
    take_linear_results(m);
    // Has to run before the stock is merged, which removes rows and would leave the sheets' stock
    // indexes pointing at other rows.
    t_stock_list offcuts = offcut_rows(m);

    // Used-up part rows go only now, after the nested pieces have looked up their rows by index.
    std::erase_if(m.parts.items, [](const t_part_row& row) { return row.quantity == 0; });
    m.stock.append(offcuts);
    merge_equal_stock_rows(m.stock);
    book_named_amounts(m);
    m.parts.unchanged = 0;
    m.stock.unchanged = 0;
}

void undo_results_to_inventory(t_optimization_manager& m) {
    if (!m.parts_backup) return;
    m.parts.unchanged = 0;
    m.stock.unchanged = 0;
    delete_part_rows(m.parts.items);
    // The saved rows replace the current ones outright, so changes made to the lists since
    // applying are lost as well. Positions are again those the results were booked against.
    m.parts.items = std::move(m.parts_backup->items);
    // From here on the results count as not applied, and they can be applied again.
    m.parts_backup.reset();
    delete_stock_rows(m.stock.items);
    if (m.stock_backup) m.stock.items = std::move(m.stock_backup->items);
    m.stock_backup.reset();
    // Clears the marks set when the quantities were taken, which unlocks the sheets and bars.
    for (t_rectangular_sheet_result& sheet : m.rectangular_results) sheet.applied = 0;
    for (t_nested_sheet& sheet : m.true_shape_results) sheet.applied = 0;
    for (t_bar_result& bar : m.linear_results) bar.applied = 0;
    // The counts were cleared into the amounts, so the two are restored together; bringing back
    // one alone would count those entries twice or not at all.
    if (m.named_amounts_backup) {
        if (m.named_counts_backup) m.named_counts = std::move(*m.named_counts_backup);
        m.named_amounts = std::move(*m.named_amounts_backup);
        m.named_counts_backup.reset();
        m.named_amounts_backup.reset();
    }
    if (m.named_quantities_backup) {
        m.named_quantities = std::move(*m.named_quantities_backup);
        m.named_quantities_backup.reset();
    }
}
