#pragma once
// Importing a DXF drawing as part shapes: the file is read with dxflib (through t_dxf_parser),
// polyline bulges become arc edges, loose segments are linked into closed contours, and
// contours and circles are sorted into parts with holes, grouped by layer.
//
// The caller owns one t_dxf_importer, sets its options and on_done, and calls
// import_dxf_shapes; the outcome is in `result` and the counters, and the parts exist only
// during on_done (copy what you keep). Runs on the calling thread; no locale is changed (dxflib
// reads numbers through the global C++ locale, which nothing in the program sets).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/imported_part.h"
#include "dxf/dxf_parser.h"

enum : int32_t {
    k_dxf_import_done = 0,
    k_dxf_import_unreadable = 1,   // missing, empty, not DXF text, or dxflib failed
    k_dxf_import_open_contour = 3, // policy 2 met a contour it could not close
    k_dxf_import_too_large = 4,    // over k_dxf_max_items after expanding blocks, or a
                                   // drawing whose linking or sorting would not end in
                                   // reasonable time
};

// A contour of the last import whose edges cross or touch (outline_edges_meet): the layer of
// the part it belongs to (valid UTF-8) and a point where its edges meet. The part is still
// imported: it covers each of its lobes (outline_covered_area).
struct t_crossing_contour {
    std::string layer;
    t_point where;
};

struct t_dxf_importer {
    double linking_distance = 0.0;  // largest gap that still links segment ends or closes a contour
    std::string version = "2022.12.15.0";
    int32_t result = 0;             // of the last import (the k_dxf_import_ codes)
    double open_gap = 0.0;          // with result 3: the gap of the open contour
    double bulge_tolerance = 1e-5;  // a vertex whose |bulge| is greater starts an arc edge
    int32_t open_contour_policy = 0;  // 2: an open contour gives result 3 and no parts
    // The layers of the import with their parts: the LAYER table's entries in file order
    // (a name listed twice gives two entries, parts go to the first), then layers used by
    // parts but missing from the table, in order of first use. Names are valid UTF-8.
    // Filled only during on_done.
    std::vector<t_imported_layer> layers;
    uint8_t ready = 1;     // 0 while an import runs: a nested call does nothing
    int32_t all_layers = 0;  // nonzero: link across layers, holes may lie on another layer
    std::function<void(t_dxf_importer&)> on_done;  // called once at the end of every import
    t_dxf_hooks hooks;

    // What the last import dropped or found.
    int32_t open_contours = 0;     // chains whose ends stayed apart
    int32_t short_contours = 0;    // closed chains too short to be an outline or without area
    int32_t repeated_contours = 0;  // contours and circles drawn again over one kept, left out
    // The imported outlines and hole outlines whose edges cross or touch, in the order of the
    // parts, each part's outline before its holes.
    std::vector<t_crossing_contour> crossing_contours;
    // Pairs of contours kept, neither inside the other nor one drawn twice, that cross or touch
    // each other (sort_into_parts' meetings): the layer of the one listed first and a point
    // where they meet. Both are still imported, each as if they lay apart.
    std::vector<t_crossing_contour> contours_meeting;
    // Entities not read (see t_dxf_parser), and polylines whose arcs reach beyond
    // k_dxf_max_coordinate: the caller tells the user how many were left out.
    int32_t skipped_entities = 0;
    int32_t drawing_units = -1;    // $INSUNITS; -1 when the drawing states none
};

// Imports the file named by the UTF-8 path. A file that read_whole_file refuses (no regular
// file, larger than k_largest_read_file) is unreadable, as a missing one is.
void import_dxf_shapes(t_dxf_importer& importer, std::string_view utf8_path);
// Imports DXF text held in memory.
void import_dxf_shapes_from_memory(t_dxf_importer& importer, std::string_view bytes);

// Fills the vertex's arc fields from its bulge for the edge to `next`: radius, centre, sweep,
// direction (1 = clockwise for a negative bulge) and the angles of both ends; is_arc 1. An
// edge whose ends coincide (chord <= 1e-9) has no arc and stays straight.
void bulge_to_arc(t_dxf_vertex& vertex, const t_point& next);
