#pragma once
// The DXF export document and its writer. A t_dxf_drawing collects closed polylines (straight
// and arc edges), circles and single-line texts on named layers, with the drawing's bounds
// and unit code; write_dxf writes it as an ASCII DXF drawing of release AC1021 (AutoCAD 2007):
// a fixed template (header, classes, tables, blocks, objects) around the entities.
//
// What the writer guarantees:
//   - numbers are written with a point and six decimals whatever the locale (std::to_chars);
//   - texts and layer names cannot break the group structure: control characters become
//     blanks; layer names also lose the characters DXF forbids in names (< > / \ " : ; ? * |
//     = `), which become '_', and a blank layer name becomes "0";
//   - the file is written beside the target and renamed over it only when every byte was
//     written: a failed write returns false and leaves any previous file of that name as it
//     was; a document holding a non-finite number is refused (false, no file).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/dxf_records.h"

struct t_dxf_text {
    std::string layer;  // UTF-8
    std::string text;   // UTF-8
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    double rotation = 0.0;  // degrees
};

struct t_dxf_drawing {
    std::vector<t_dxf_circle> circles;      // written as CIRCLE entities
    std::vector<t_dxf_polyline> polylines;  // written as closed LWPOLYLINE entities
    std::vector<t_dxf_text> texts;          // written as TEXT entities
    double min_x = 0.0;  // bounds, for the initial view
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
    int32_t units = 0;   // $INSUNITS; a code outside 0..20 is written as 0
    std::string version = "2023.2.1.0";

    // Empties the three lists so the document can be filled again (bounds and units stay).
    void clear();

    // A closed polyline, colour 0, through (x1, y1), (x1, y2), (x2, y2), (x2, y1).
    void add_rectangle(std::string_view layer, double x1, double y1, double x2, double y2);
    void add_rectangle(std::u16string_view layer, double x1, double y1, double x2, double y2);
    void add_circle(std::string_view layer, double cx, double cy, double radius, int32_t colour);
    void add_circle(std::u16string_view layer, double cx, double cy, double radius, int32_t colour);
    // A polyline without vertices; add_vertex fills it.
    void add_polyline(std::string_view layer, int32_t colour);
    void add_polyline(std::u16string_view layer, int32_t colour);
    // Appends a vertex to the last polyline (nothing without one). For an arc edge the sweep
    // follows from the two angles in its direction; equal angles give 360.
    void add_vertex(double x, double y, bool is_arc, bool clockwise, double start_angle, double end_angle);
    void add_text(std::string_view layer, std::string_view text, double x, double y, double height,
                  double rotation);
    void add_text(std::u16string_view layer, std::u16string_view text, double x, double y, double height,
                  double rotation);
};

// The drawing as DXF text. False (text unspecified) when the document holds a non-finite
// number.
bool dxf_text(const t_dxf_drawing& drawing, std::string& text);

// Writes the drawing to the file named by the UTF-8 path (see the guarantees above).
bool write_dxf(const t_dxf_drawing& drawing, std::string_view utf8_path);

// First entity handle (hexadecimal 292): every handle of the template lies below it.
inline constexpr uint32_t k_dxf_first_entity_handle = 0x292;

// The $HANDSEED written for a drawing of that many entities: the template's 100000, or, for a
// drawing whose handles would reach it (over a million entities), the handle after the last,
// so the seed always lies above every handle in the file. Lower-case hexadecimal.
std::string dxf_handle_seed(size_t entity_count);
