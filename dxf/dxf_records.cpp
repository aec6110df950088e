/*
 * Edits a polyline's vertex chain by index and turns a vertex's outgoing edge into an arc.
 */
#include "dxf/dxf_records.h"

void t_dxf_polyline::insert_vertex_at(size_t index, const t_dxf_vertex& vertex) {
    if (index >= vertices.size()) {
        vertices.push_back(vertex);
        return;
    }
    // Invalidates iterators into the deque, so callers must fetch them again.
    vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(index), vertex);
}

void t_dxf_polyline::remove_vertex_at(size_t index) {
    if (index >= vertices.size()) return;
    // The preceding vertex keeps its arc fields, although its edge now runs to a different vertex.
    vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(index));
}

void t_dxf_vertex::take_arc(const t_arc& arc) {
    is_arc = 1;
    centre_x = arc.centre.x;
    centre_y = arc.centre.y;
    radius = arc.radius;
    start_angle = arc.start_angle;
    end_angle = arc.end_angle;
    sweep_angle = arc.sweep_angle;
    direction = arc.direction;
}
