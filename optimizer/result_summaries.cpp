/*
 * Turns a phase's nested sheets back into list rows: the pieces feed the used parts, the sheet's
 * stock row feeds the used stock, and the sheet then enters the material totals. Rows are fetched
 * from the manager's lists by index, so the results must still fit those lists. A piece without a
 * part row gets a row built from its own geometry instead.
 */
#include "optimizer/result_summaries.h"

namespace {

bool in_range(int32_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

// The lowest corner of the outline's box (refreshed first: a turn leaves it behind).
t_point box_corner(t_shape& outline) {
    outline.update_bounding_box();
    if (outline.polygon) return {outline.polygon->min_x, outline.polygon->min_y};
    if (outline.circle) return {outline.circle->min_x, outline.circle->min_y};
    // An outline with neither polygon nor circle gives the origin, so the move that follows shifts
    // nothing.
    return {};
}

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
    // The copied row brings its stock quantity along, which is replaced by the number used: sheets
    // of quantity 3 and 2 from one row end at 5.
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
            if (piece.index == -1) {
                used_parts.add(nested_piece_part_row(piece, sheet.material), k);
                continue;
            }
            if (!in_range(piece.index, manager.parts.items.size())) return abandon();
            // Works on a copy, because the sheet's material replaces the row's own and the
            // manager's list must keep its value.
            t_part_row row = manager.parts.items[static_cast<size_t>(piece.index)];
            row.material = sheet.material;
            used_parts.add(row, k);
        }
        if (!in_range(sheet.index, manager.stock.items.size())) return abandon();
        add_used_stock_row(used_stock, manager.stock.items[static_cast<size_t>(sheet.index)], k);
        // Reached only once the sheet's pieces and stock row have been resolved, so a sheet that
        // ends the summary adds nothing to the material totals.
        add_nested_sheet_to_material_summary(manager.true_shape_material_summaries, sheet);
    }
}

t_part_row nested_piece_part_row(const t_nested_piece& piece, const t_wide_string& material) {
    t_nested_piece upright = piece;
    // The turn comes before the corner is taken, since the box of a turned outline has other sides
    // and another corner.
    upright.rotate({0.0, 0.0}, -piece.rotated_angle);
    const t_point corner = box_corner(upright.main_shape);
    upright.translate(-corner.x, -corner.y);
    for (t_hole& hole : upright.holes) hole.shape.update_bounding_box();
    upright.main_shape.update_bounding_box();

    t_part_row row;
    // The sizes are read here, before the outline is moved into the row's shape below and can no
    // longer be used.
    if (upright.main_shape.polygon) {
        row.length = t_mixed_number::from_double(upright.main_shape.polygon->width);
        row.width = t_mixed_number::from_double(upright.main_shape.polygon->height);
    } else if (upright.main_shape.circle) {
        row.length = t_mixed_number::from_double(upright.main_shape.circle->width);
        row.width = t_mixed_number::from_double(upright.main_shape.circle->height);
    }
    t_part_shape shape;
    shape.main_shape = std::move(upright.main_shape);
    for (t_hole& hole : upright.holes) shape.holes->push_back(std::move(hole.shape));
    row.shape = std::move(shape);
    row.label = piece.label;
    row.customer = piece.customer;
    row.color = static_cast<uint32_t>(piece.color);
    row.rotation_step = piece.rotation_step;
    row.material = material;
    return row;
}
