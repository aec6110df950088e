#pragma once
// Builders shared by the true-shape engine tests: parts and sheets described through the
// engine's own input operations, and a way to run only the preparation of a run so that the
// prepared records can be inspected before a run would free them.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/polygon_operations.h"
#include "engines/true_shape/run_preparation.h"
#include "engines/true_shape/true_shape_optimizer.h"

namespace true_shape_test {

using t_outline = std::vector<t_point>;

inline t_outline rectangle(double length, double width, double x = 0.0, double y = 0.0) {
    return {{x, y}, {x + length, y}, {x + length, y + width}, {x, y + width}};
}

// An L: length x width without the cut_length x cut_width corner at the far end (6 vertices,
// counter-clockwise).
inline t_outline l_shape(double length, double width, double cut_length, double cut_width) {
    return {{0, 0},
            {length, 0},
            {length, width - cut_width},
            {length - cut_length, width - cut_width},
            {length - cut_length, width},
            {0, width}};
}

inline t_outline reversed(t_outline outline) {
    return t_outline(outline.rbegin(), outline.rend());
}

inline t_polygon make_polygon(const t_outline& outline) {
    t_polygon polygon(static_cast<int32_t>(outline.size()));
    for (size_t i = 0; i < outline.size(); ++i)
        polygon.vertices[i] = t_vertex{outline[i].x, outline[i].y, static_cast<int32_t>(i)};
    polygon.update_bounding_box();
    polygon.area = polygon_area(polygon);
    return polygon;
}

// Polygon part p with straight edges; tags are the vertex numbers.
inline void polygon_part(t_true_shape_optimizer& engine, int32_t p, const t_outline& outline,
                         double rotation_step = 0.0, uint8_t mirror_allowed = 0,
                         int32_t part_tag = 0, int32_t n_holes = 0) {
    engine.set_part(p, 0, static_cast<int32_t>(outline.size()), 0, 0, 0, n_holes, rotation_step,
                    0, 0, mirror_allowed, 0, part_tag);
    for (size_t i = 0; i < outline.size(); ++i)
        engine.set_part_vertex(p, static_cast<int32_t>(i), outline[i].x, outline[i].y,
                               static_cast<int32_t>(i));
}

// Polygon part p with an explicit angle table.
inline void polygon_part_with_angles(t_true_shape_optimizer& engine, int32_t p,
                                     const t_outline& outline, const std::vector<double>& angles,
                                     uint8_t mirror_allowed = 0, int32_t part_tag = 0) {
    engine.set_part_rotation_table(p, 0, static_cast<int32_t>(outline.size()), 0, 0, 0, 0,
                                   static_cast<int32_t>(angles.size()), 0, 0, mirror_allowed, 0,
                                   part_tag);
    for (size_t i = 0; i < outline.size(); ++i)
        engine.set_part_vertex(p, static_cast<int32_t>(i), outline[i].x, outline[i].y,
                               static_cast<int32_t>(i));
    for (size_t k = 0; k < angles.size(); ++k)
        engine.set_part_rotation(p, static_cast<int32_t>(k), angles[k]);
}

inline void polygon_hole(t_true_shape_optimizer& engine, int32_t p, int32_t k,
                         const t_outline& outline, uint8_t parts_inside_allowed = 0) {
    engine.set_part_hole(p, k, 0, static_cast<int32_t>(outline.size()), 0, 0, 0,
                         parts_inside_allowed, k);
    for (size_t i = 0; i < outline.size(); ++i)
        engine.set_part_hole_vertex(p, k, static_cast<int32_t>(i), outline[i].x, outline[i].y,
                                    static_cast<int32_t>(i));
}

inline void circle_part(t_true_shape_optimizer& engine, int32_t p, double cx, double cy,
                        double radius, double rotation_step = 0.0, uint8_t mirror_allowed = 0,
                        int32_t n_holes = 0, int32_t part_tag = 0) {
    engine.set_part(p, 1, 0, cx, cy, radius, n_holes, rotation_step, 0, 0, mirror_allowed, 0,
                    part_tag);
}

inline void polygon_sheet(t_true_shape_optimizer& engine, int32_t s, const t_outline& outline,
                          int32_t sheet_tag = 0, int32_t n_holes = 0) {
    engine.set_sheet(s, 0, static_cast<int32_t>(outline.size()), 0, 0, 0, n_holes, sheet_tag);
    for (size_t i = 0; i < outline.size(); ++i)
        engine.set_sheet_vertex(s, static_cast<int32_t>(i), outline[i].x, outline[i].y,
                                static_cast<int32_t>(i));
}

inline void sheet_hole(t_true_shape_optimizer& engine, int32_t s, int32_t k,
                       const t_outline& outline) {
    engine.set_sheet_hole(s, k, 0, static_cast<int32_t>(outline.size()), 0, 0, 0, 0, k);
    for (size_t i = 0; i < outline.size(); ++i)
        engine.set_sheet_hole_vertex(s, k, static_cast<int32_t>(i), outline[i].x, outline[i].y,
                                     static_cast<int32_t>(i));
}

// Runs only the preparation of a run on the engine's records (as optimize would, with the
// engine marked running), then marks the engine idle again so that the records stay for
// inspection. Returns what the preparation returned.
inline bool prepare_only(t_true_shape_optimizer& engine) {
    engine.solver.stop_requested.store(0);
    engine.solver.idle.store(0);
    engine.solver.random.seed(static_cast<uint32_t>(engine.solver.parameters.random_seed));
    const bool prepared = prepare_true_shape_run(engine.solver, engine.progress_function);
    engine.solver.stop_requested.store(1);
    engine.solver.idle.store(1);
    return prepared;
}

}  // namespace true_shape_test
