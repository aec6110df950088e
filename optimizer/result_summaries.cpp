#include "optimizer/result_summaries.h"

namespace {

bool in_range(int32_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

}  // namespace

void add_used_stock_row(t_stock_list& used, const t_stock_row& row, int32_t k) {
    used.unchanged = 0;
    for (t_stock_row& existing : used.items) {
        if (existing.equals(row)) {
            existing.quantity += k;
            return;
        }
    }
    t_stock_row& copy = used.items.emplace_back(row);
    copy.quantity = k;
}

void summarize_true_shape_results(t_optimization_manager& manager) {
    t_stock_list& used_stock = manager.used_stock_true_shape;
    t_parts_list& used_parts = manager.used_parts_true_shape;
    used_stock.clear();
    used_stock.items.reserve(manager.stock.items.size());
    used_parts.clear();
    clear_material_summaries(manager.true_shape_material_summaries);

    auto abandon = [&] {
        used_stock.clear();
        used_parts.clear();
    };
    for (const t_nested_sheet& sheet : manager.true_shape_results) {
        const int32_t k = sheet.quantity;
        for (const t_nested_piece& piece : sheet.pieces) {
            if (!in_range(piece.index, manager.parts.items.size())) return abandon();
            t_part_row row = manager.parts.items[static_cast<size_t>(piece.index)];
            row.material = sheet.material;
            used_parts.add(row, k);
        }
        if (!in_range(sheet.index, manager.stock.items.size())) return abandon();
        add_used_stock_row(used_stock, manager.stock.items[static_cast<size_t>(sheet.index)], k);
        add_nested_sheet_to_material_summary(manager.true_shape_material_summaries, sheet);
    }
}
