/*
 * Applies hand edits to a finished sheet and keeps its figures in step. On rectangular sheets the
 * covered area is adjusted by the part's own area and the cost is reckoned anew from it. On nested
 * sheets a new or changed piece must fit before anything is altered, and then the sheet and the
 * run's summaries are refigured.
 */
#include "windows/main/state/layout_edit.h"

#include <string>
#include <utility>

#include "optimizer/rectangular_feeding.h"
#include "optimizer/result_summaries.h"
#include "optimizer/true_shape_feeding.h"
#include "ui_texts/ui_texts.h"
#include "windows/main/state/nested_placement.h"

namespace {

// Reads area_covered, so the area must be brought up to date first.
void follow_cost(t_rectangular_sheet_result& sheet, int32_t price_per_what) {
    sheet.solution_cost =
        rectangular_parts_cost(sheet.area_covered.to_double(), sheet.board.sheet_price, sheet.board, price_per_what);
}

}  // namespace

void remove_placed_part(t_rectangular_sheet_result& sheet, int p, int32_t price_per_what) {
    if (p < 0 || p >= sheet.num_pieces()) return;
    // A copy, because the slot is overwritten next and the sizes are still needed for the area.
    const t_placed_part removed = sheet.pieces[static_cast<size_t>(p)];
    // The last part fills the gap, so its index changes: with five parts, removing 1 moves part 4
    // to 1. Indexes held elsewhere must be renewed.
    sheet.pieces[static_cast<size_t>(p)] = sheet.pieces.back();
    sheet.pieces.pop_back();
    sheet.area_covered = sheet.area_covered.subtract(removed.length.multiply(removed.width));
    follow_cost(sheet, price_per_what);
}

// Leaves area and cost alone; add_inserted_area() accounts for them.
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

// Tries the unturned piece first. At (100, 50) a 30 by 20 piece reaches (130, 70), turned (120,
// 80). The far corner is cut to whole units.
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

// Call it once the pieces are final; the summaries come last, after the sheet's own figures.
void follow_nested_sheet_edit(t_optimization_manager& manager, t_nested_sheet& sheet) {
    refigure_nested_sheet(sheet, manager.stock, manager.technical_parameters.price_per_what);
    sheet.count_parts_in_holes(manager.technical_parameters.true_shape.precision);
    summarize_true_shape_results(manager);
}

void delete_nested_piece(t_optimization_manager& manager, t_nested_sheet& sheet, int p) {
    if (p < 0 || p >= sheet.num_pieces()) return;
    if (p != sheet.num_pieces() - 1) sheet.pieces[static_cast<size_t>(p)] = std::move(sheet.pieces.back());
    sheet.pieces.pop_back();
    follow_nested_sheet_edit(manager, sheet);
}

bool insert_nested_piece(t_optimization_manager& manager, t_nested_sheet& sheet, t_nested_piece piece) {
    // The piece is not on the sheet yet, so -1 stands where replace_nested_piece() passes the
    // index of the piece being replaced.
    if (!nested_piece_fits(sheet, piece, -1, manager.technical_parameters.true_shape)) return false;
    sheet.pieces.push_back(std::move(piece));
    follow_nested_sheet_edit(manager, sheet);
    return true;
}

bool replace_nested_piece(t_optimization_manager& manager, t_nested_sheet& sheet, int p, t_nested_piece moved) {
    if (p < 0 || p >= sheet.num_pieces()) return false;
    // A piece that stays as it is (a click without a move, Properties confirmed unchanged) is
    // no edit to refuse, even where an older file left it out of place.
    const bool unchanged = moved.equals(sheet.pieces[static_cast<size_t>(p)], 0.0);
    // An unchanged piece skips only the fit check; it is still stored and the figures are renewed.
    if (!unchanged && !nested_piece_fits(sheet, moved, p, manager.technical_parameters.true_shape)) return false;
    sheet.pieces[static_cast<size_t>(p)] = std::move(moved);
    follow_nested_sheet_edit(manager, sheet);
    return true;
}

t_message piece_does_not_fit_message() {
    return {"Message", std::string(ui_text_utf8(txt_piece_does_not_fit)), k_message_ok | k_message_centre};
}
