// DXF import of drawings made of many loose segments (the contour linking) and of many nested
// contours (the containment sorting), generated here as DXF text; and the export of many
// result sheets into one file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/contour_set.h"
#include "core/outline_containment.h"
#include "dxf/contour_linking.h"
#include "dxf/dxf_import.h"
#include "dxf/dxf_parser.h"
#include "dxf/dxf_text.h"
#include "dxf/sheet_export.h"

#include <dl_dxf.h>
#include <sstream>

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

// The shape editor's OK over a loaded drawing: the containment of every pair of contours and
// the parts made of them. Nested squares are the worst case (every pair's boxes nest); a grid
// of plates, each with a hole of two half arcs and a round island in it, the common one. The
// plates stand in 30 columns; `row_shift` moves each row that much further right than the one
// below, so that no two rows share a left edge.
std::string plates_with_islands(int count, double row_shift = 0.0) {
    std::string text;
    const int plates = count / 3;
    for (int k = 0; k < plates; ++k) {
        const double x = (k % 30) * 120.0 + (k / 30) * row_shift, y = (k / 30) * 120.0;
        text += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n" + group(10, x) + group(20, y) + group(10, x + 100) +
                group(20, y) + group(42, 0.3) + group(10, x + 100) + group(20, y + 100) + group(10, x) +
                group(20, y + 100);
        text += "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n1\n" + group(10, x + 10) + group(20, y + 50) + group(42, 1.0) +
                group(10, x + 90) + group(20, y + 50) + group(42, 1.0);
        text += "0\nCIRCLE\n8\n0\n" + group(10, x + 50) + group(20, y + 50) + group(40, 30);
    }
    return wrap(text);
}

void run_confirm(benchmark::State& state, const std::string& text, size_t expected_parts) {
    t_contour_set loaded;
    t_dxf_importer importer;
    importer.linking_distance = 0.001;
    importer.on_done = [&loaded](t_dxf_importer& done) { add_dxf_contours(done.layers, loaded); };
    import_dxf_shapes_from_memory(importer, text);
    size_t parts = 0;
    for (auto _ : state) {
        build_containment_matrix(loaded);
        loaded.reset_used_flags();
        parts = 0;
        t_part_shape part;
        while (build_part_from_contours(loaded, part)) {
            ++parts;
            part = t_part_shape{};
        }
        if (parts != expected_parts) state.SkipWithError("unexpected part count");
    }
    state.counters["contours"] = static_cast<double>(loaded.count());
    state.counters["parts"] = static_cast<double>(parts);
}

void BM_ConfirmNestedContours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    run_confirm(state, nested_squares(count), static_cast<size_t>((count + 1) / 2));
}
BENCHMARK(BM_ConfirmNestedContours)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ConfirmPlatesWithIslands(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Each plate and each island: two parts of every three contours.
    run_confirm(state, plates_with_islands(count), static_cast<size_t>(count / 3 * 2));
}
BENCHMARK(BM_ConfirmPlatesWithIslands)->Arg(2001)->Unit(benchmark::kMillisecond);

// A large drawing of plates with islands, as the import sorts it: in columns, where every
// contour of a column shares its left edge with a thousand others, and with each row shifted
// by 0.001 (`shifted` 1), where none does.
void BM_ImportPlatesInColumns(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const double shift = state.range(1) != 0 ? 0.001 : 0.0;
    run_import(state, plates_with_islands(count, shift), static_cast<size_t>(count / 3 * 2));
}
BENCHMARK(BM_ImportPlatesInColumns)
    ->ArgNames({"contours", "shifted"})
    ->Args({100002, 0})
    ->Args({100002, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The search for contours drawn twice (core's mark_repeated_contours, as OK and the import run
// it) over the contours of plates with islands: `again` 0 draws nothing twice, 1 draws each
// plate's window of two half arcs again as a circle (a copy in another form), 2 draws it again
// as it was.
void BM_FindContoursDrawnTwice(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int again = static_cast<int>(state.range(1));
    // The contours the import hands to OK, and the windows drawn again after them.
    t_contour_set loaded;
    t_dxf_importer importer;
    importer.linking_distance = 0.001;
    importer.on_done = [&loaded](t_dxf_importer& done) { add_dxf_contours(done.layers, loaded); };
    import_dxf_shapes_from_memory(importer, plates_with_islands(count));
    const int plates = count / 3;
    for (int k = 0; k < plates && again > 0; ++k) {
        const t_contour& window = *loaded.contours[static_cast<size_t>(3 * k + 1)];
        if (again == 2) {
            loaded.append(window.shape);
            continue;
        }
        t_shape circle;
        circle.circle.emplace();
        circle.circle->radius = 40;
        circle.circle->centre_x = (k % 30) * 120.0 + 50;
        circle.circle->centre_y = (k / 30) * 120.0 + 50;
        loaded.append(circle);
    }
    loaded.update_bounding_box();
    std::vector<const t_shape*> shapes;
    std::vector<t_outline_edges> edges(loaded.contours.size());
    for (size_t i = 0; i < loaded.contours.size(); ++i) {
        shapes.push_back(&loaded.contours[i]->shape);
        outline_edges_of(loaded.contours[i]->shape, edges[i]);
    }
    std::vector<uint8_t> copies;
    int32_t found = 0;
    for (auto _ : state) {
        found = mark_repeated_contours(shapes, edges, copies);
        benchmark::DoNotOptimize(found);
    }
    state.counters["contours"] = static_cast<double>(shapes.size());
    state.counters["copies"] = static_cast<double>(found);
}
BENCHMARK(BM_FindContoursDrawnTwice)
    ->ArgNames({"contours", "again"})
    ->Args({2001, 0})
    ->Args({2001, 1})
    ->Args({2001, 2})
    ->Unit(benchmark::kMillisecond);

// The linking alone, with the index and with the plain scan of every segment (which must
// agree).
std::vector<t_dxf_line> parsed_lines(const std::string& text) {
    std::string normal;
    normalize_dxf_text(text, normal);
    std::istringstream stream(normal);
    t_dxf_parser parser;
    DL_Dxf reader;
    reader.in(stream, &parser);
    return parser.lines;
}

size_t link_lines(std::vector<t_dxf_line> lines, bool use_index) {
    std::vector<t_dxf_arc> arcs;
    std::vector<t_dxf_polyline> polylines, contours;
    t_link_options options;
    options.linking_distance = 0.001;
    options.use_index = use_index;
    link_contours(lines, arcs, polylines, contours, options);
    size_t vertices = 0;
    for (const auto& c : contours) vertices += c.vertices.size();
    return contours.size() * 100000 + vertices;
}

void BM_LinkLooseSegments(benchmark::State& state) {
    const std::vector<t_dxf_line> lines = parsed_lines(loose_squares(static_cast<int>(state.range(0))));
    const bool use_index = state.range(1) != 0;
    if (link_lines(lines, true) != link_lines(lines, false)) state.SkipWithError("index and scan disagree");
    for (auto _ : state) benchmark::DoNotOptimize(link_lines(lines, use_index));
}
BENCHMARK(BM_LinkLooseSegments)->ArgNames({"segments", "index"})->Args({10000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// ---- export ----

t_mixed_number mixed(double v) { return t_mixed_number::from_double(v); }

// 100 true-shape sheets of 500 pieces: rounded rectangles with a hole each.
t_nested_sheet_list nested_sheets(int sheets, int pieces) {
    t_nested_sheet sheet;
    sheet.quantity = 1;
    sheet.label = t_wide_string::from_utf8("S");
    t_polygon outline(4);
    outline.set_rectangle(3000, 2000, 0, 0);
    sheet.main_shape.polygon = outline;
    for (int k = 0; k < pieces; ++k) {
        const double x = (k % 25) * 120.0, y = (k / 25) * 100.0;
        t_polygon p(4);
        p.set_rectangle(100, 80, x, y);
        p.edges[1].bulge = 0.4;
        p.edges[3].bulge = -0.4;
        p.update_edges();
        t_nested_piece piece;
        piece.main_shape.polygon = p;
        t_hole hole;
        hole.shape.circle.emplace();
        hole.shape.circle->centre_x = x + 50;
        hole.shape.circle->centre_y = y + 40;
        hole.shape.circle->radius = 10;
        piece.holes.push_back(hole);
        sheet.pieces.push_back(piece);
    }
    return t_nested_sheet_list(static_cast<size_t>(sheets), sheet);
}

t_rectangular_sheet_list rectangular_sheets(int sheets, int parts) {
    t_rectangular_sheet_result sheet;
    sheet.board.length = mixed(2800);
    sheet.board.width = mixed(2070);
    sheet.quantity = 1;
    for (int k = 0; k < parts; ++k) {
        t_placed_part p;
        const double x = (k % 25) * 110.0, y = (k / 25) * 100.0;
        p.top = {mixed(x), mixed(y)};
        p.bottom = {mixed(x + 100), mixed(y + 90)};
        p.length = mixed(100);
        p.width = mixed(90);
        p.label = t_wide_string::from_utf8("part");
        sheet.pieces.push_back(p);
    }
    return t_rectangular_sheet_list(static_cast<size_t>(sheets), sheet);
}

void run_export(benchmark::State& state, const t_nested_sheet_list& nested, const t_rectangular_sheet_list& rect) {
    t_dxf_export_options options;
    options.export_all_diagrams_in_one_file = true;
    options.export_parts_label = true;
    const std::string base = (std::filesystem::temp_directory_path() / "velmora_bench_export").string();
    for (auto _ : state) {
        if (!export_results_dxf(base, nested, rect, options)) state.SkipWithError("write failed");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(base + ".dxf")) / 1e6;
    std::filesystem::remove(base + ".dxf");
}

void BM_ExportTrueShapeSheets(benchmark::State& state) {
    run_export(state, nested_sheets(100, 500), {});
}
BENCHMARK(BM_ExportTrueShapeSheets)->Unit(benchmark::kMillisecond);

void BM_ExportRectangularSheets(benchmark::State& state) {
    run_export(state, {}, rectangular_sheets(100, 500));
}
BENCHMARK(BM_ExportRectangularSheets)->Unit(benchmark::kMillisecond);

}  // namespace
