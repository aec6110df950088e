#include "windows/main/state/layout_edit.h"

#include <cmath>

#include "core/polygon_operations.h"
#include "optimizer/rectangular_feeding.h"

namespace {

constexpr double k_pi = 3.14159265358979323846;

double shape_area(const t_shape& shape) {
    if (shape.polygon) return std::fabs(polygon_area(*shape.polygon));
    if (shape.circle) return k_pi * shape.circle->radius * shape.circle->radius;
    return 0.0;
}

void follow_cost(t_rectangular_sheet_result& sheet, int32_t price_per_what) {
    sheet.solution_cost =
        rectangular_parts_cost(sheet.area_covered.to_double(), sheet.board.sheet_price, sheet.board, price_per_what);
}

// The net sheet area the covered area is a share of.
double sheet_reference(const t_nested_sheet& sheet) {
    if (sheet.sheet_reference_value > 0.0) return sheet.sheet_reference_value;
    double area = shape_area(sheet.main_shape);
    for (const t_hole& hole : sheet.holes) area -= shape_area(hole.shape);
    return area;
}

}  // namespace

void remove_placed_part(t_rectangular_sheet_result& sheet, int p, int32_t price_per_what) {
    if (p < 0 || p >= sheet.num_pieces()) return;
    const t_placed_part removed = sheet.pieces[static_cast<size_t>(p)];
    sheet.pieces[static_cast<size_t>(p)] = sheet.pieces.back();
    sheet.pieces.pop_back();
    sheet.area_covered = sheet.area_covered.subtract(removed.length.multiply(removed.width));
    follow_cost(sheet, price_per_what);
}

void append_inserted_part(t_rectangular_sheet_result& sheet, const t_part_row& row, int parts_row_index,
                          bool turned) {
    t_placed_part part;
    // A placed part's length runs along x: a turned part's is the row's width.
    part.length = turned ? row.width : row.length;
    part.width = turned ? row.length : row.width;
    part.allow_rotation = row.allow_rotation;
    part.label = row.label;
    part.color = static_cast<int32_t>(row.color);
    part.row_index = parts_row_index;
    part.rotated = turned ? 1 : 0;
    sheet.pieces.push_back(std::move(part));
}

void add_inserted_area(t_rectangular_sheet_result& sheet, const t_part_row& row, int32_t price_per_what) {
    sheet.area_covered = sheet.area_covered.add(row.length.multiply(row.width));
    follow_cost(sheet, price_per_what);
}

t_inserted_piece_place place_inserted_piece(t_rect_layout_editor& editor, int32_t x, int32_t y, double length,
                                            double width, bool may_turn) {
    for (const bool turned : {false, true}) {
        if (turned && !may_turn) break;
        t_inserted_piece_place place;
        place.turned = turned;
        place.x2 = static_cast<int32_t>(x + (turned ? width : length));
        place.y2 = static_cast<int32_t>(y + (turned ? length : width));
        place.fits = editor.can_insert_piece(x, y, place.x2, place.y2, 0);
        if (place.fits) return place;
    }
    return {};
}

double nested_piece_area(const t_nested_piece& piece) {
    double area = shape_area(piece.main_shape);
    for (const t_hole& hole : piece.holes) area -= shape_area(hole.shape);
    return area;
}

void remove_nested_sheet_from_material_summary(t_material_summary_list& list, const t_nested_sheet& sheet) {
    // The sheet's share as the adding side computes it (the covered share of the outline less
    // its holes), so that a removal and a later addition of the same sheet cancel exactly.
    t_material_summary_list share_list;
    add_nested_sheet_to_material_summary(share_list, sheet);
    const t_material_summary& share = share_list.front();
    for (t_material_summary& entry : list) {
        if (entry.material != sheet.material) continue;
        entry.used = t_mixed_number::from_double(entry.used.to_double() - share.used.to_double());
        entry.stock_total = t_mixed_number::from_double(entry.stock_total.to_double() - share.stock_total.to_double());
        entry.value -= share.value;
        entry.pieces -= share.pieces;
        return;
    }
}

void delete_nested_piece(t_nested_sheet& sheet, int p, t_material_summary_list& totals) {
    if (p < 0 || p >= sheet.num_pieces()) return;
    remove_nested_sheet_from_material_summary(totals, sheet);
    const double reference = sheet_reference(sheet);
    if (reference > 0.0)
        sheet.area_covered = std::max(0.0, sheet.area_covered - nested_piece_area(sheet.pieces[static_cast<size_t>(p)]) / reference);
    sheet.pieces[static_cast<size_t>(p)] = sheet.pieces.back();
    sheet.pieces.pop_back();
    add_nested_sheet_to_material_summary(totals, sheet);
}

void insert_nested_piece(t_nested_sheet& sheet, t_nested_piece piece, t_material_summary_list& totals) {
    remove_nested_sheet_from_material_summary(totals, sheet);
    const double reference = sheet_reference(sheet);
    if (reference > 0.0) sheet.area_covered += nested_piece_area(piece) / reference;
    sheet.pieces.push_back(std::move(piece));
    add_nested_sheet_to_material_summary(totals, sheet);
}
