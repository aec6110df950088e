#pragma once
// Rectangular result sheets (real units, board frame) as layouts of the independent validator.
// Header only: it reads the project's result records, which the support library does not link.
#include <vector>

#include "project/part_row.h"
#include "project/rectangular_result.h"
#include "tests/support/rect_layout_validator.h"

namespace rect_results {

// One demand per part row (its quantity); sizes as the engine saw them when `band` subtracts
// the edge bands (the caller passes what the run's settings did).
inline t_rv_problem problem_of(const std::vector<t_part_row>& parts, double kerf) {
    t_rv_problem problem;
    problem.kerf = kerf;
    problem.eps = 1e-6;
    for (const t_part_row& row : parts) {
        t_rv_demand d;
        d.length = row.length.to_double();
        d.width = row.width.to_double();
        d.can_rotate = row.allow_rotation;
        d.grain = row.grain;
        d.quantity = row.quantity;
        problem.demands.push_back(d);
    }
    return problem;
}

// The board frame: trims at x = 0 (left), y = 0 (top), x = length (right), y = width (bottom);
// the cuts start from the board less its left and top trims (and the far ones when everything
// was trimmed first).
inline t_rv_layout layout_of(const t_rectangular_sheet_result& sheet, bool trim_everything_first) {
    t_rv_layout v;
    const t_board_stock& b = sheet.board;
    v.sheet.length = b.length.to_double();
    v.sheet.width = b.width.to_double();
    v.sheet.trim_x0 = b.trim_left.to_double();
    v.sheet.trim_y0 = b.trim_top.to_double();
    v.sheet.trim_xl = b.trim_right.to_double();
    v.sheet.trim_yw = b.trim_bottom.to_double();
    v.sheet.grain = b.grain;
    v.sheet.cut_region = {v.sheet.trim_x0, v.sheet.trim_y0,
                          v.sheet.length - (trim_everything_first ? v.sheet.trim_xl : 0.0),
                          v.sheet.width - (trim_everything_first ? v.sheet.trim_yw : 0.0)};
    for (const t_placed_part& p : sheet.pieces)
        v.pieces.push_back({{p.top.x.to_double(), p.top.y.to_double(), p.bottom.x.to_double(), p.bottom.y.to_double()},
                            p.row_index,
                            p.rotated != 0});
    for (const t_cut_record& c : sheet.cuts)
        v.cuts.push_back({c.top.x.to_double(), c.top.y.to_double(), c.bottom.x.to_double(), c.bottom.y.to_double(),
                          c.thickness.to_double()});
    for (const t_waste_record& w : sheet.wastes)
        v.free_rects.push_back({w.top.x.to_double(), w.top.y.to_double(), w.bottom.x.to_double(), w.bottom.y.to_double()});
    v.quantity = sheet.quantity;
    return v;
}

// `with_cuts` false: layouts of the strategy "Follow the contour of the pieces", which have none.
inline t_rv_report validate(const std::vector<t_part_row>& parts, const std::vector<t_rectangular_sheet_result>& sheets,
                            double kerf, bool trim_everything_first, bool with_cuts = true) {
    std::vector<t_rv_layout> layouts;
    for (const t_rectangular_sheet_result& s : sheets) {
        layouts.push_back(layout_of(s, trim_everything_first));
        layouts.back().has_cuts = with_cuts;
    }
    return validate_rect_layouts(problem_of(parts, kerf), layouts);
}

}  // namespace rect_results
