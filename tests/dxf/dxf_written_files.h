/*
 * Serialises a t_dxf_drawing by hand as JSON beside the DXF of the same name, so that another
 * program can compare the two. write_checked_file() writes both, write_expectations() only the
 * JSON for a drawing that is already in the folder. Both return without writing when
 * VELMORA_DXF_WRITTEN_DIR is not defined, because written_dir() is then empty. The first call of
 * written_dir() deletes the folder, so it must come before anything is written there, and the
 * folder has to be created again afterwards.
 */
#pragma once
// Writes a drawing for the independent reader (tests/dxf/check_written_dxf.py, run by CTest
// after this program): <name>.dxf and <name>.expect.json with what the drawing holds, as the
// document was filled (the reader applies the documented clean-up of names itself).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dxf/dxf_drawing.h"

inline std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Expects a finite value: infinity and NaN would be printed as words that JSON does not know.
inline std::string json_number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// The folder, emptied once per run so no file of an earlier run is checked.
inline std::string written_dir() {
#ifdef VELMORA_DXF_WRITTEN_DIR
    // A static of an inline function is shared by every source file of the program, so the folder
    // is removed once per process.
    static const bool emptied = [] {
        std::filesystem::remove_all(VELMORA_DXF_WRITTEN_DIR);
        return true;
    }();
    (void)emptied;
    return VELMORA_DXF_WRITTEN_DIR;
#else
    return {};
#endif
}

// Expectations of an export file written elsewhere (by export_results_dxf).
inline void write_expectations(const std::string& name, const t_dxf_drawing& d) {
    const std::string dir = written_dir();
    if (dir.empty()) return;
    std::string json = "{\"units\": " + std::to_string(d.units) + ", \"entities\": [";
    bool first = true;
    // The three loops below fill one array, so they share the flag that decides on the comma.
    auto next = [&] {
        if (!first) json += ", ";
        first = false;
    };
    for (const t_dxf_polyline& p : d.polylines) {
        next();
        json += "{\"type\": \"LWPOLYLINE\", \"layer\": " + json_string(p.layer) +
                ", \"colour\": " + std::to_string(p.colour) + ", \"vertices\": [";
        for (size_t k = 0; k < p.vertices.size(); ++k) {
            const t_dxf_vertex& v = p.vertices[k];
            json += (k ? ", [" : "[") + json_number(v.x) + ", " + json_number(v.y) + ", " +
                    std::to_string(v.is_arc) + ", " + std::to_string(v.direction) + ", " + json_number(v.start_angle) +
                    ", " + json_number(v.end_angle) + "]";
        }
        json += "]}";
    }
    for (const t_dxf_circle& c : d.circles) {
        next();
        json += "{\"type\": \"CIRCLE\", \"layer\": " + json_string(c.layer) + ", \"colour\": " +
                std::to_string(c.colour) + ", \"centre\": [" + json_number(c.centre_x) + ", " +
                json_number(c.centre_y) + "], \"radius\": " + json_number(c.radius) + "}";
    }
    for (const t_dxf_text& t : d.texts) {
        next();
        json += "{\"type\": \"TEXT\", \"layer\": " + json_string(t.layer) + ", \"text\": " + json_string(t.text) +
                ", \"insert\": [" + json_number(t.x) + ", " + json_number(t.y) + "], \"height\": " +
                json_number(t.height) + ", \"rotation\": " + json_number(t.rotation) + "}";
    }
    json += "]}\n";
    std::ofstream(dir + "/" + name + ".expect.json") << json;
}

inline void write_checked_file(const std::string& name, const t_dxf_drawing& d) {
    const std::string dir = written_dir();
    if (dir.empty()) return;
    std::filesystem::create_directories(dir);
    // A failed write returns from this helper before the JSON is written, but the calling test
    // goes on.
    ASSERT_TRUE(write_dxf(d, dir + "/" + name + ".dxf"));
    write_expectations(name, d);
}
