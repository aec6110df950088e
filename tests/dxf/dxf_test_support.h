/*
 * Composes DXF text from pairs of group code and value, so that a test can state a whole drawing
 * in one expression. The entity helpers return plain strings to be joined in file order, while
 * layer_table() and blocks() wrap theirs in sections of their own, which go to drawing() as the
 * text before the entities. parse() stops at the parser, whereas import_text() runs the import and
 * copies out what its callback delivers together with the importer's final state.
 */
#pragma once
// Small DXF texts written in the tests, and helpers that read them through the parser or the
// whole import.
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <dl_dxf.h>

#include "dxf/dxf_import.h"
#include "dxf/dxf_parser.h"
#include "dxf/dxf_text.h"

namespace dxf_test {

// Seventeen significant digits name a double uniquely, so the text stands for exactly the value
// the test gave, be it tan(pi / 8) or 1e308.
inline std::string num(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

inline std::string group(int code, const std::string& value) {
    return std::to_string(code) + "\n" + value + "\n";
}

inline std::string line(double x1, double y1, double x2, double y2, const std::string& layer = "0") {
    return group(0, "LINE") + group(8, layer) + group(10, num(x1)) + group(20, num(y1)) + group(30, "0") +
           group(11, num(x2)) + group(21, num(y2)) + group(31, "0");
}

// Angles are in degrees and a DXF arc runs counter-clockwise from a1 to a2. The extra groups go in
// before the two angles, still inside this entity.
inline std::string arc(double cx, double cy, double r, double a1, double a2, const std::string& layer = "0",
                       const std::string& extra = "") {
    return group(0, "ARC") + group(8, layer) + group(10, num(cx)) + group(20, num(cy)) + group(30, "0") +
           group(40, num(r)) + extra + group(50, num(a1)) + group(51, num(a2));
}

inline std::string circle(double cx, double cy, double r, const std::string& layer = "0",
                          const std::string& extra = "") {
    return group(0, "CIRCLE") + group(8, layer) + group(10, num(cx)) + group(20, num(cy)) + group(30, "0") +
           group(40, num(r)) + extra;
}

// The bulge belongs to the edge from this vertex to the next: the tangent of a quarter of the
// arc's angle, positive for counter-clockwise. So 1 is a half circle and 0 a straight edge.
struct t_pv {
    double x, y, bulge = 0.0;
};

inline std::string lwpolyline(const std::vector<t_pv>& points, int flags, const std::string& layer = "0",
                              const std::string& extra = "") {
    std::string s = group(0, "LWPOLYLINE") + group(8, layer) + group(90, std::to_string(points.size())) +
                    group(70, std::to_string(flags)) + extra;
    for (const t_pv& p : points) {
        s += group(10, num(p.x)) + group(20, num(p.y));
        // Group 42 applies to the vertex whose 10 and 20 came just before it, so it has to be
        // written inside this loop.
        if (p.bulge != 0.0) s += group(42, num(p.bulge));
    }
    return s;
}

// Four separate lines, counter-clockwise from the lower left corner. Each starts on the very
// numbers the previous one ended on, so the ends meet without any gap.
inline std::string square_lines(double x, double y, double size, const std::string& layer = "0") {
    return line(x, y, x + size, y, layer) + line(x + size, y, x + size, y + size, layer) +
           line(x + size, y + size, x, y + size, layer) + line(x, y + size, x, y, layer);
}

inline std::string layer_table(const std::vector<std::string>& names) {
    std::string s = group(0, "SECTION") + group(2, "TABLES") + group(0, "TABLE") + group(2, "LAYER");
    for (const std::string& n : names) s += group(0, "LAYER") + group(2, n) + group(70, "0") + group(62, "7");
    return s + group(0, "ENDTAB") + group(0, "ENDSEC");
}

inline std::string blocks(const std::string& content) {
    return group(0, "SECTION") + group(2, "BLOCKS") + content + group(0, "ENDSEC");
}

inline std::string block(const std::string& name, const std::string& content, double bx = 0, double by = 0) {
    return group(0, "BLOCK") + group(8, "0") + group(2, name) + group(70, "0") + group(10, num(bx)) +
           group(20, num(by)) + group(30, "0") + content + group(0, "ENDBLK") + group(8, "0");
}

inline std::string insert(const std::string& name, double x, double y, double rotation = 0, double sx = 1,
                          double sy = 1, const std::string& layer = "0", const std::string& extra = "") {
    return group(0, "INSERT") + group(8, layer) + group(2, name) + group(10, num(x)) + group(20, num(y)) +
           group(30, "0") + group(41, num(sx)) + group(42, num(sy)) + group(50, num(rotation)) + extra;
}

// A drawing: optional tables and blocks, then the entities.
inline std::string drawing(const std::string& entities, const std::string& before = "") {
    return before + group(0, "SECTION") + group(2, "ENTITIES") + entities + group(0, "ENDSEC") + "0\nEOF\n";
}

// Reads DXF text through the guard and dxflib into a parser.
inline void parse(const std::string& text, t_dxf_parser& parser) {
    std::string normal;
    // A text the guard refuses leaves the parser as it was: neither the reader nor finish() runs.
    if (!normalize_dxf_text(text, normal)) return;
    std::istringstream stream(normal);
    DL_Dxf reader;
    reader.in(stream, &parser);
    parser.finish();
}

// What one import handed to on_done.
struct t_outcome {
    int calls = 0;
    // Starts at -1 so that an import that did not call on_done cannot pass for one that reported
    // 0.
    int32_t result = -1;
    std::vector<t_imported_layer> layers;
    t_dxf_importer importer;  // after the import
};

inline t_outcome import_text(const std::string& text, double linking_distance = 0.001, int policy = 0,
                             int all_layers = 0) {
    t_outcome out;
    t_dxf_importer importer;
    importer.linking_distance = linking_distance;
    importer.open_contour_policy = policy;
    importer.all_layers = all_layers;
    importer.on_done = [&out](t_dxf_importer& done) {
        ++out.calls;
        out.result = done.result;
        out.layers = done.layers;
    };
    import_dxf_shapes_from_memory(importer, text);
    out.importer = importer;
    // The copied callback still refers to the local out, which may be gone once this function
    // returns.
    out.importer.on_done = nullptr;
    return out;
}

inline size_t part_count(const t_outcome& o) {
    size_t n = 0;
    for (const auto& l : o.layers) n += l.parts.size();
    return n;
}

}  // namespace dxf_test
