#pragma once
// Linking the loose lines, arcs and open polylines of a drawing into closed contours.
//
// Closed polylines are taken whole. Everything else is chained greedily: a contour starts from
// the first remaining line (else arc, else polyline) and repeatedly takes the segment whose
// free end lies nearest to one of its two ends, as long as that distance is at most the
// linking distance; equal distances go to the earliest segment (lines before arcs before
// polylines, list order within a kind). When nothing is in reach the contour closes if its
// two ends are at most the linking distance apart.
//
// Every piece keeps its arcs wherever it joins: an ARC, or an open polyline's bulged edges,
// run forward or, joined by their far end, backward. The last vertex of an open polyline starts
// no edge of its own. A contour is a t_dxf_polyline closed implicitly (flags 0), with the layer
// of the segment it started from. A closed chain that encloses no area (run along a line and
// back, an arc drawn twice) is no outline and is counted with the short ones.
#include <cstdint>
#include <vector>

#include "dxf/dxf_records.h"

struct t_link_options {
    double linking_distance = 0.0;
    // 2: an open contour ends the linking's usefulness (result 3, its gap reported); any other
    // value discards open contours silently.
    int32_t open_contour_policy = 0;
    bool all_layers = false;  // segments of different layers may be linked
    // The spatial index gives the same contours as the plain scan of every segment; false
    // scans (kept as the reference the index is tested against).
    bool use_index = true;
};

struct t_link_result {
    int32_t result = 0;          // 3 when policy 2 met an open contour, else 0
    double open_gap = 0.0;       // with result 3: the gap of the last open contour
    int32_t open_contours = 0;   // chains discarded because their ends stayed apart
    int32_t short_contours = 0;  // closed chains (or closed polylines) too short to be an outline
                                 // or enclosing no area
    // False when the linking gave up (far too many segment ends to look at): the contours are
    // incomplete and must not be used.
    bool complete = true;
};

// Appends the finished contours to `contours`. Every line, arc and polyline is used up: the
// three lists are empty afterwards. A closed polyline, or a linked chain once closed, needs
// three vertices, or two with an arc edge, not all on one point, to be taken: fewer enclose
// nothing.
t_link_result link_contours(std::vector<t_dxf_line>& lines, std::vector<t_dxf_arc>& arcs,
                            std::vector<t_dxf_polyline>& polylines,
                            std::vector<t_dxf_polyline>& contours, const t_link_options& options);
