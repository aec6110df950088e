#pragma once
// Whole runs of the true-shape engine for tests, the engine driver and the benchmark: the
// benchmark instances of bench/data/nesting described as engine input, the result sheets captured inside the
// results hook (the only place where they exist), and their check by the independent geometric
// validator (Boost.Geometry on true shapes, never the engine's rasters).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "engines/true_shape/true_shape_optimizer.h"
#include "tests/support/nesting_instance.h"
#include "tests/support/nesting_validator.h"

namespace nesting_run {

// One filled sheet as the results hook saw it: the engine's result sheet (placed shapes in the
// caller's frame) and the input shape of the sheet it lies on.
struct t_captured_sheet {
    t_true_shape_result_sheet result;
    t_shape outline;
    std::vector<t_hole> holes;
    int32_t sheet_tag = -1;
    double net_area = 0.0;
    // get_result_piece for every piece, as the manager reads them.
    std::vector<t_result_piece> pieces;
};

struct t_captured_run {
    t_true_shape_optimizer* engine = nullptr;
    bool results_seen = false;
    std::vector<t_captured_sheet> sheets;
    int32_t placed_piece_count = 0;
    double placed_area_total = 0.0;
    int32_t part_count = 0;
};

inline void capture_results(void* data) {
    auto* run = static_cast<t_captured_run*>(data);
    t_true_shape_optimizer& engine = *run->engine;
    const t_true_shape_solver& solver = engine.solver;
    run->results_seen = true;
    run->placed_piece_count = solver.placed_piece_count;
    run->placed_area_total = solver.placed_area_total;
    run->part_count = solver.part_count;
    int32_t number = 0;
    for (const t_true_shape_result_sheet& result : solver.result_sheets) {
        t_captured_sheet sheet;
        sheet.result = result;
        if (result.sheet_index >= 0 && static_cast<size_t>(result.sheet_index) < solver.sheets.size()) {
            const t_true_shape_sheet& record = solver.sheets[static_cast<size_t>(result.sheet_index)];
            if (record.kind == 1 && record.circle) sheet.outline.circle = record.circle;
            else if (record.outline) sheet.outline.polygon = record.outline;
            sheet.holes = record.holes;
            sheet.sheet_tag = record.sheet_tag;
            sheet.net_area = record.net_area;
        }
        for (int32_t j = 0; j < result.piece_count; ++j) {
            t_result_piece piece;
            engine.get_result_piece(number, j, piece);
            sheet.pieces.push_back(piece);
        }
        run->sheets.push_back(std::move(sheet));
        ++number;
    }
}

// Makes the engine's results hook fill `run` (which must outlive the engine's next run).
inline void attach_capture(t_true_shape_optimizer& engine, t_captured_run& run) {
    run = t_captured_run{};
    run.engine = &engine;
    engine.results_hook = {capture_results, &run};
}

// Coordinates are rounded to a grid of 1e-12 before they are validated. The engine's quarter
// turns leave noise of the order of 1e-16 (a piece on the sheet's edge x = 0 may end at
// x = -3e-16), and Boost.Geometry's difference (Boost 1.74) then reports the whole piece as
// lying outside the sheet. The rounding is far below every tolerance checked.
inline double snapped(double v) {
    const double r = std::round(v * 1e12) / 1e12;
    return r == 0.0 ? 0.0 : r;
}

inline void snap(t_layout_shape& shape) {
    for (t_layout_point& p : shape.vertices) p = {snapped(p.x), snapped(p.y)};
    for (t_layout_edge& e : shape.edges) e.centre = {snapped(e.centre.x), snapped(e.centre.y)};
    shape.centre = {snapped(shape.centre.x), snapped(shape.centre.y)};
}

inline t_layout_piece layout_piece_of(const t_true_shape_placement& placement) {
    t_shape shape;
    if (placement.outline) shape.polygon = placement.outline;
    else if (placement.circle) shape.circle = placement.circle;
    t_layout_piece piece = layout_piece_from(shape, placement.holes);
    snap(piece.outline);
    for (t_layout_hole& hole : piece.holes) snap(hole.shape);
    return piece;
}

// Every violation of one captured sheet.
inline t_validation_report validate_sheet(const t_captured_sheet& sheet,
                                          const t_validation_options& options = {}) {
    std::vector<t_layout_piece> pieces;
    for (const t_true_shape_placement& placement : sheet.result.placements)
        pieces.push_back(layout_piece_of(placement));
    t_layout_sheet layout = layout_sheet_from(sheet.outline, sheet.holes);
    snap(layout.outline);
    for (t_layout_shape& hole : layout.holes) snap(hole);
    return validate_nesting(layout, pieces, options);
}

// "valid", or one line per violation with the sheet number.
inline std::string validate_run(const t_captured_run& run, const t_validation_options& options = {}) {
    std::string text;
    for (size_t i = 0; i < run.sheets.size(); ++i) {
        const t_validation_report report = validate_sheet(run.sheets[i], options);
        if (!report.valid()) text += "sheet " + std::to_string(i) + ": " + report.describe() + "\n";
    }
    return text.empty() ? "valid" : text;
}

// How a benchmark instance becomes sheets: `sheet_count` rectangles of sheet_width (x) by
// sheet_height (y), the strip height being the x side.
struct t_sheet_plan {
    double sheet_width = 0.0;
    double sheet_height = 0.0;
    int32_t sheet_count = 1;
};

// Many small sheets: the strip height wide, 1.5 x the longest part side high, as many as the
// pieces could need one by one.
inline t_sheet_plan bin_plan(const t_nesting_instance& instance) {
    double longest = 0.0;
    for (const t_instance_item& item : instance.items) {
        double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
        for (const t_instance_point& p : item.polygon) {
            min_x = std::min(min_x, p.x);
            min_y = std::min(min_y, p.y);
            max_x = std::max(max_x, p.x);
            max_y = std::max(max_y, p.y);
        }
        if (!item.polygon.empty()) longest = std::max({longest, max_x - min_x, max_y - min_y});
    }
    return {instance.strip_height, 1.5 * longest, std::max(1, instance.piece_count())};
}

// One long sheet emulating the strip: the strip height wide and three times as high as the
// pieces' total area needs.
inline t_sheet_plan strip_plan(const t_nesting_instance& instance) {
    const t_sheet_plan bins = bin_plan(instance);
    const double needed = instance.strip_height > 0 ? instance.total_area() / instance.strip_height : 0;
    return {instance.strip_height, 3.0 * needed + bins.sheet_height, 1};
}

// Describes every piece of the instance (items in file order, copies one after another; part
// tag = item position) and the planned sheets (sheet tag = sheet number).
inline void describe_instance(t_true_shape_optimizer& engine, const t_nesting_instance& instance,
                              const t_sheet_plan& plan, uint8_t mirror_allowed = 0) {
    engine.set_part_count(instance.piece_count());
    int32_t p = 0;
    for (size_t item_number = 0; item_number < instance.items.size(); ++item_number) {
        const t_instance_item& item = instance.items[item_number];
        const int32_t vertex_count = static_cast<int32_t>(item.polygon.size());
        const int32_t angle_count = static_cast<int32_t>(item.allowed_orientations.size());
        for (int copy = 0; copy < item.demand; ++copy, ++p) {
            engine.set_part_rotation_table(p, 0, vertex_count, 0, 0, 0, 0, std::max(angle_count, 1),
                                           0, 0, mirror_allowed, 0,
                                           static_cast<int32_t>(item_number));
            for (int32_t k = 0; k < angle_count; ++k)
                engine.set_part_rotation(p, k, item.allowed_orientations[static_cast<size_t>(k)]);
            if (angle_count == 0) engine.set_part_rotation(p, 0, 0.0);
            for (int32_t i = 0; i < vertex_count; ++i)
                engine.set_part_vertex(p, i, item.polygon[static_cast<size_t>(i)].x,
                                       item.polygon[static_cast<size_t>(i)].y, i);
        }
    }
    engine.set_sheet_count(plan.sheet_count);
    for (int32_t s = 0; s < plan.sheet_count; ++s) {
        engine.set_sheet(s, 0, 4, 0, 0, 0, 0, s);
        engine.set_sheet_vertex(s, 0, 0, 0, 0);
        engine.set_sheet_vertex(s, 1, plan.sheet_width, 0, 1);
        engine.set_sheet_vertex(s, 2, plan.sheet_width, plan.sheet_height, 2);
        engine.set_sheet_vertex(s, 3, 0, plan.sheet_height, 3);
    }
}

// Highest y over every placed outline of the first sheet (the strip length used).
inline double highest_placed_y(const t_captured_run& run) {
    double top = 0.0;
    if (run.sheets.empty()) return top;
    for (const t_true_shape_placement& placement : run.sheets.front().result.placements) {
        if (placement.outline) top = std::max(top, placement.outline->max_y);
        else if (placement.circle) top = std::max(top, placement.circle->centre_y + placement.circle->radius);
    }
    return top;
}

// Placed part area over the area of the sheets used.
inline double utilisation(const t_captured_run& run) {
    double used = 0.0;
    for (const t_captured_sheet& sheet : run.sheets) used += sheet.net_area;
    return used > 0.0 ? run.placed_area_total / used : 0.0;
}

// Peak resident memory of the process in KiB (VmHWM), and its reset to the current use (Linux;
// 0 and no effect elsewhere), so a benchmark can measure the peak of one run.
inline void reset_peak_memory() {
    std::ofstream clear("/proc/self/clear_refs");
    if (clear) clear << "5";
}

inline long peak_memory_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

}  // namespace nesting_run
