#pragma once
// The records a DXF import collects and the export document is made of: polyline vertices
// with their arc data, polylines (also the linked contours), lines, arcs, circles and block
// definitions. All are values; every record owns its layer text.
//
// Coordinates are the drawing's own units (no unit is converted), angles are degrees
// counter-clockwise from +x. Layer texts are the bytes the file holds (not re-encoded).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/imported_part.h"

// One polyline vertex: the fields of a linked contour's segment (is_arc, x, y, centre, radius,
// start, end and sweep angles, direction 1 = clockwise) and the DXF bulge of the edge from it
// (0 for a straight edge). The reader fills x, y and bulge; the arc fields describe the edge
// to the following vertex and are filled from the bulge by the import or by the linking.
struct t_dxf_vertex : t_contour_segment {
    double bulge = 0.0;

    // The edge from this vertex becomes the arc: is_arc 1, its centre, radius, angles, sweep
    // and direction (position and bulge stay).
    void take_arc(const t_arc& arc);
};

// A chain of vertices: a polyline as read, a linked contour (closed implicitly: the last
// vertex runs back to the first) or a polyline of the export document. A deque, because the
// linking grows contours at both ends.
struct t_dxf_polyline {
    std::deque<t_dxf_vertex> vertices;
    std::string layer;
    int32_t colour = 0;  // 0 on import; group 62 on export
    int32_t flags = 0;   // DXF group 70; bit value 1 = closed

    int32_t count() const { return static_cast<int32_t>(vertices.size()); }
    void append_vertex(const t_dxf_vertex& vertex) { vertices.push_back(vertex); }
    // Index 0 puts the vertex in front; an index at or above the count appends.
    void insert_vertex_at(size_t index, const t_dxf_vertex& vertex);
    // An index at or above the count does nothing.
    void remove_vertex_at(size_t index);
};

struct t_dxf_line {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    std::string layer;
};

// A DXF arc: the fields of a polygon edge (is_arc 0, direction 0 = counter-clockwise, the
// direction of every DXF arc, bulge 0), then its layer.
struct t_dxf_arc : t_arc {
    std::string layer;
};

// A DXF circle: the fields of a t_circle (the reader fills radius and centre only), its layer
// and a colour (0 on import; group 62 on export).
struct t_dxf_circle : t_circle {
    std::string layer;
    int32_t colour = 0;
};

// An INSERT met inside a block definition: expanded whenever the block itself is inserted.
struct t_dxf_insert {
    std::string block_name;
    double x = 0.0;  // insertion point
    double y = 0.0;
    double scale_x = 1.0;
    double scale_y = 1.0;
    double rotation = 0.0;  // degrees
    int32_t columns = 1;
    int32_t rows = 1;
    double column_spacing = 0.0;
    double row_spacing = 0.0;
    bool mirrored = false;  // extrusion (0, 0, -1): x is mirrored after the transform
};

// One block definition: its records in the order they were read, per kind.
struct t_dxf_block {
    std::string name;
    double base_x = 0.0;
    double base_y = 0.0;
    std::vector<t_dxf_line> lines;
    std::vector<t_dxf_arc> arcs;
    std::vector<t_dxf_circle> circles;
    std::vector<t_dxf_polyline> polylines;
    std::vector<t_dxf_insert> inserts;
    int32_t skipped = 0;  // entities of the definition that are skipped, per placement
};
