// Opening a project (load_project) of many part rows: parsing, the value checks, reading the
// rows and the check that the sections read could be written again within the file bound.
//
//   load_project/demo_rows/<n>: n part rows, the parts of examples/true_shape_demo.xml over and
//     over (circles with holes, outlines with arcs), with the demo's stock and parameters.
//   load_project/plain_rows/<n>: n rows without an outline of their own (sizes, label,
//     material, customer).
//   load_project/brief_rows/<n>: n rows as another program may write them, each with its
//     sizes, quantity and an outline of eight vertices whose four arcs are given by their bulges
//     alone: the program writes such a row back at several times its bytes.
//
// Each file is written once under the system's temporary folder and kept there, so that a
// second run of the program measures the loads alone, also for its peak memory:
//
//   velmora_bench_project_file --benchmark_filter=demo_rows        (writes the file)
//   /usr/bin/time -v velmora_bench_project_file --benchmark_filter=demo_rows
//
// Every load is checked to have read all its rows; a failed load ends the benchmark with an error.
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "project/project_file.h"

namespace {

namespace fs = std::filesystem;

struct t_project {
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list true_shape;
};

int32_t load(const std::string& path, t_project& p)
{
    return load_project(path, p.parts, true, p.stock, true, p.parameters, true, p.rectangular, true, p.linear,
                        p.true_shape, true, nullptr, false);
}

// The file of `rows` part rows made from the demo's rows (or plain rows), written when missing.
std::string rows_file(const char* kind, int rows)
{
    const fs::path path = fs::temp_directory_path() /
                          ("velmora_bench_project_" + std::string(kind) + "_" + std::to_string(rows) + ".xml");
    if (fs::exists(path))
        return path.string();
    t_project demo;
    if (load(std::string(VELMORA_EXAMPLES_DIR) + "/true_shape_demo.xml", demo) != 1)
        return "";
    t_parts_list parts;
    for (int i = 0; i < rows; ++i) {
        t_part_row row = demo.parts.items[static_cast<std::size_t>(i) % demo.parts.items.size()];
        if (std::string(kind) == "plain") {
            row.shape.reset();
            row.length = t_mixed_number::from_double(100.0 + i % 900);
            row.width = t_mixed_number::from_double(50.0 + i % 450);
        }
        row.label = t_wide_string::from_utf8("Part " + std::to_string(i));
        parts.items.push_back(std::move(row));
    }
    // The file appears whole or not at all, also to another run that makes it at the same time.
    if (!save_project(path.string(), parts, true, demo.stock, true, demo.parameters, true, nullptr, nullptr, nullptr,
                      false, nullptr, nullptr))
        return "";
    return path.string();
}

// Rows a hand or another program wrote: no element the reader can do without.
std::string brief_rows_file(int rows)
{
    const fs::path path = fs::temp_directory_path() / ("velmora_bench_project_brief_" + std::to_string(rows) + ".xml");
    if (fs::exists(path))
        return path.string();
    std::string text = "<?xml version=\"1.0\"?>\n<data><parts>";
    for (int i = 0; i < rows; ++i) {
        const std::string size = std::to_string(100 + i % 900);
        text += "<row><shape><main_shape><polygon>"
                "<vertex><x>10</x><y>0</y></vertex><vertex><x>90</x><y>0</y><bulge>0.414214</bulge></vertex>"
                "<vertex><x>100</x><y>10</y></vertex><vertex><x>100</x><y>" + size +
                "</y><bulge>0.414214</bulge></vertex><vertex><x>90</x><y>" + std::to_string(110 + i % 900) +
                "</y></vertex><vertex><x>10</x><y>" + std::to_string(110 + i % 900) +
                "</y><bulge>0.414214</bulge></vertex><vertex><x>0</x><y>" + size +
                "</y></vertex><vertex><x>0</x><y>10</y><bulge>0.414214</bulge></vertex>"
                "</polygon></main_shape></shape><length>100</length><width>" + std::to_string(110 + i % 900) +
                "</width><quantity>2</quantity></row>";
    }
    text += "</parts><stock><row><length>3000</length><width>1500</width></row></stock></data>\n";
    if (!replace_with_text(path.string(), text))
        return "";
    return path.string();
}

void load_rows(benchmark::State& state, const char* kind)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string path = std::string(kind) == "brief" ? brief_rows_file(rows) : rows_file(kind, rows);
    if (path.empty()) {
        state.SkipWithError("cannot write the project file");
        return;
    }
    for (auto _ : state) {
        t_project p;
        if (load(path, p) != 1 || p.parts.count() != rows) {
            state.SkipWithError("the project did not load whole");
            return;
        }
        benchmark::DoNotOptimize(p.parts.items.data());
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / (1 << 20);
}

void load_project_demo_rows(benchmark::State& state) { load_rows(state, "demo"); }
void load_project_plain_rows(benchmark::State& state) { load_rows(state, "plain"); }
void load_project_brief_rows(benchmark::State& state) { load_rows(state, "brief"); }

BENCHMARK(load_project_demo_rows)->Name("load_project/demo_rows")->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(load_project_plain_rows)->Name("load_project/plain_rows")->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(load_project_brief_rows)->Name("load_project/brief_rows")->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
