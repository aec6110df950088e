#pragma once
// Helpers of the rectangular engine tests: building engine input and handing the engine's
// layouts to the independent layout validator (which knows nothing of the engine).
#include <cstdint>
#include <vector>

#include "engines/rectangular/rectangular_optimizer.h"
#include "tests/support/rect_layout_validator.h"

namespace rect_test {

inline t_rv_sheet validator_sheet(const t_rect_input_sheet& s) {
    t_rv_sheet v;
    v.length = s.length;
    v.width = s.width;
    v.trim_x0 = s.trim_left;
    v.trim_y0 = s.trim_bottom;
    v.trim_xl = s.trim_right;
    v.trim_yw = s.trim_top;
    v.grain = s.grain;
    return v;
}

inline t_rv_piece validator_piece(const t_rect_piece& p, int32_t demand) {
    return {{double(p.x1), double(p.y1), double(p.x2), double(p.y2)}, demand, p.rotated != 0};
}

inline t_rv_cut validator_cut(const t_rect_cut& c) {
    return {double(c.x1), double(c.y1), double(c.x2), double(c.y2), double(c.thickness)};
}

inline t_rv_rect validator_rect(const t_free_rect& r) {
    return {double(r.x1), double(r.y1), double(r.x2), double(r.y2)};
}

// One demand per input piece record (quantity 1 each): no record may be placed twice.
inline t_rv_problem validator_problem(const std::vector<t_rect_input_piece>& pieces, int32_t kerf) {
    t_rv_problem problem;
    problem.kerf = kerf;
    for (const t_rect_input_piece& p : pieces)
        problem.demands.push_back({double(p.length), double(p.width), p.can_rotate, p.grain, 1});
    return problem;
}

inline t_rv_layout validator_layout(const t_rect_layout& layout, const t_rect_input_sheet& sheet) {
    t_rv_layout v;
    v.sheet = validator_sheet(sheet);
    for (const t_rect_piece& p : layout.pieces) v.pieces.push_back(validator_piece(p, p.index));
    for (const t_rect_cut& c : layout.cuts) v.cuts.push_back(validator_cut(c));
    for (const t_free_rect& r : layout.free_rects) v.free_rects.push_back(validator_rect(r));
    v.cuts_ordered = layout.cuts_ordered != 0;
    return v;
}

// A piece list entry that is its own list position and part row.
inline t_rect_input_piece entry(int32_t length, int32_t width, int32_t index, uint8_t can_rotate = 1) {
    t_rect_input_piece p;
    p.length = length;
    p.width = width;
    p.can_rotate = can_rotate;
    p.index = index;
    p.id = index;
    return p;
}

inline std::vector<t_rect_input_piece> copies(int32_t n, int32_t length, int32_t width, uint8_t can_rotate = 1) {
    std::vector<t_rect_input_piece> list;
    for (int32_t i = 0; i < n; ++i) list.push_back(entry(length, width, i, can_rotate));
    return list;
}

inline t_rect_input_sheet sheet_of(int32_t length, int32_t width) {
    t_rect_input_sheet s;
    s.length = length;
    s.width = width;
    return s;
}

// Engine input for tests: sheets of one size with a quantity, pieces listed per copy.
struct t_piece_spec {
    int32_t length = 0;
    int32_t width = 0;
    int32_t quantity = 1;
    uint8_t can_rotate = 1;
};

inline void load(t_rectangular_optimizer& engine, const std::vector<t_piece_spec>& pieces,
                 int32_t sheet_length, int32_t sheet_width, int32_t sheet_count,
                 int32_t trim_top = 0, int32_t trim_right = 0) {
    int32_t total = 0;
    for (const t_piece_spec& p : pieces) total += p.quantity;
    set_rect_piece_count(engine, total);
    int32_t i = 0;
    for (size_t row = 0; row < pieces.size(); ++row)
        for (int32_t q = 0; q < pieces[row].quantity; ++q)
            set_rect_piece(engine, i++, pieces[row].length, pieces[row].width, pieces[row].can_rotate, 255,
                           static_cast<int32_t>(row));
    set_rect_sheet_count(engine, sheet_count);
    for (int32_t k = 0; k < sheet_count; ++k)
        set_rect_sheet(engine, k, sheet_length, sheet_width, trim_top, trim_right, 0, 0, 255, 0.0);
}

// What a results hook of a test keeps: copies of the best layouts, their sheets and the
// validator's verdict over them.
struct t_captured {
    std::vector<t_rect_layout> layouts;
    std::vector<t_rect_input_sheet> sheets;
    int32_t placed = 0;
    int32_t calls = 0;
    t_rv_report report;
    std::vector<t_rect_input_piece> input;  // the engine's pieces as the hook saw them
    t_rectangular_optimizer* engine = nullptr;
};

inline void capture_results(void* user_data) {
    auto& captured = *static_cast<t_captured*>(user_data);
    t_rectangular_optimizer& engine = *captured.engine;
    ++captured.calls;
    captured.placed = engine.placed_total();
    captured.input = engine.pieces;
    for (int32_t j = 0; j < engine.layout_count(); ++j) {
        const t_rect_layout* layout = engine.layout(j);
        captured.layouts.push_back(*layout);
        captured.sheets.push_back(*engine.layout_sheet(*layout));
    }
    std::vector<t_rv_layout> layouts;
    for (size_t j = 0; j < captured.layouts.size(); ++j)
        layouts.push_back(validator_layout(captured.layouts[j], captured.sheets[j]));
    captured.report = validate_rect_layouts(validator_problem(engine.pieces, engine.parameters.kerf), layouts);
}

inline void run(t_rectangular_optimizer& engine, t_captured& captured,
                t_engine_callback progress = {}) {
    captured.engine = &engine;
    engine.edge_to_edge = 1;
    optimize_rectangular(engine, progress, {capture_results, &captured});
    engine.edge_to_edge = 0;
}

}  // namespace rect_test
