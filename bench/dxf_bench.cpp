// DXF import of drawings made of many loose segments (the contour linking) and of many nested
// contours (the containment sorting). The drawings are generated here as DXF text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dxf/dxf_import.h"

namespace {

std::string group(int code, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d\n%.6f\n", code, value);
    return buffer;
}

std::string line(double x1, double y1, double x2, double y2) {
    return "0\nLINE\n8\n0\n" + group(10, x1) + group(20, y1) + group(11, x2) + group(21, y2);
}

std::string wrap(const std::string& entities) {
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Squares of four LINEs on a grid, the lines shuffled and half of them reversed.
std::string loose_squares(int segments) {
    struct t_l {
        double x1, y1, x2, y2;
    };
    std::vector<t_l> lines;
    const int squares = segments / 4;
    const int per_row = 100;
    for (int k = 0; k < squares; ++k) {
        const double x = (k % per_row) * 20.0, y = (k / per_row) * 20.0;
        lines.push_back({x, y, x + 10, y});
        lines.push_back({x + 10, y, x + 10, y + 10});
        lines.push_back({x + 10, y + 10, x, y + 10});
        lines.push_back({x, y + 10, x, y});
    }
    std::mt19937 rng(42);
    std::shuffle(lines.begin(), lines.end(), rng);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        const t_l& l = lines[i];
        text += i % 2 ? line(l.x1, l.y1, l.x2, l.y2) : line(l.x2, l.y2, l.x1, l.y1);
    }
    return wrap(text);
}

// Concentric closed squares, innermost first: every pass can only take the outermost one.
std::string nested_squares(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        const double h = 1.0 + k;
        text += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n" + group(10, -h) + group(20, -h) + group(10, h) +
                group(20, -h) + group(10, h) + group(20, h) + group(10, -h) + group(20, h);
    }
    return wrap(text);
}

void run_import(benchmark::State& state, const std::string& text, size_t expected_parts) {
    size_t parts = 0;
    for (auto _ : state) {
        t_dxf_importer importer;
        importer.linking_distance = 0.001;
        importer.on_done = [&parts](t_dxf_importer& done) {
            parts = 0;
            for (const auto& l : done.layers) parts += l.parts.size();
        };
        import_dxf_shapes_from_memory(importer, text);
        if (parts != expected_parts) state.SkipWithError("unexpected part count");
    }
    state.counters["parts"] = static_cast<double>(parts);
}

void BM_ImportLooseSegments(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    run_import(state, loose_squares(segments), static_cast<size_t>(segments / 4));
}
BENCHMARK(BM_ImportLooseSegments)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ImportNestedContours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Every other square is a part, the ones between are its holes.
    run_import(state, nested_squares(count), static_cast<size_t>((count + 1) / 2));
}
BENCHMARK(BM_ImportNestedContours)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
