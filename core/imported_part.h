#pragma once
// What a drawing import hands to the geometry core: closed parts with their holes, grouped by
// the drawing's layers, and the closed chains of segments its contour linking produces. The
// importer fills these; the contour set (core/contour_set.h) reads them. Kept in the core so
// the core never depends on the importer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"

// One imported closed part: its outline (a polygon when is_circle is 0, a circle when 1) and
// its holes.
struct t_imported_part {
    uint8_t is_circle = 0;
    std::vector<t_hole> holes;
    std::optional<t_polygon> polygon;  // set when is_circle is 0
    std::optional<t_circle> circle;    // set when is_circle is 1

    int32_t hole_count() const { return static_cast<int32_t>(holes.size()); }
};

// One layer of an import: its name (UTF-8, layers are told apart by it) and its parts in
// import order.
struct t_imported_layer {
    std::string name;
    std::vector<t_imported_part> parts;

    int32_t part_count() const { return static_cast<int32_t>(parts.size()); }
};

// One segment of a linked contour: the start point of the segment and, for an arc, the arc
// from there to the next segment's start (angles in degrees, direction 1 = clockwise).
struct t_contour_segment {
    uint8_t is_arc = 0;
    double x = 0.0;
    double y = 0.0;
    double centre_x = 0.0;
    double centre_y = 0.0;
    double radius = 0.0;
    double start_angle = 0.0;
    double end_angle = 0.0;
    double sweep_angle = 0.0;
    uint8_t direction = 0;
};

// A closed chain of segments in chain order (the last one runs back to the first).
struct t_linked_contour {
    std::vector<t_contour_segment> segments;

    int32_t segment_count() const { return static_cast<int32_t>(segments.size()); }
};
