// One paint of a full true-shape sheet into an 800 x 600 memory bitmap, at the fit zoom and at
// the largest zoom the canvas allows (ten times fit), as the canvas paints it: the labelled
// result of examples/true_shape_demo.xml, and a sheet of 2,024 labelled pieces. And that sheet
// of 2,024 pieces exported as a PNG picture, drawing and file. Needs a display: run under
// xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "bench/sheet_of_pieces.h"
#include "drawing/nested_labels.h"
#include "drawing/sheet_drawing.h"
#include "drawing/wx/image_export.h"
#include "drawing/wx/renderer.h"
#include "project/project_file.h"
#include "settings/interface_settings.h"
#include "ui_texts/language.h"

namespace {

// Paints `sheet` with its labels as the canvas does, once per iteration.
void paint_sheet(benchmark::State& state, const t_nested_sheet& sheet)
{
    const t_interface_settings settings;
    t_drawing drawing;
    drawing_from_nested_sheet(sheet, drawing, settings);
    const double fit = std::min((800.0 - 40) / drawing.width, (600.0 - 40) / drawing.height);
    const double zoom = fit * static_cast<double>(state.range(0));
    const t_font_spec font{"DejaVu Sans", 10, false, false};
    wxBitmap bitmap(800, 600, 24);
    wxMemoryDC dc(bitmap);
    t_dc_text_measurer measurer(dc);
    add_nested_sheet_texts(measurer, sheet, drawing, zoom, font, settings, 1.0);
    const int offset = static_cast<int>(20 - drawing.min_x * zoom);
    for (auto _ : state)
        draw_drawing(dc, drawing, 0, 0, 800, 600, zoom, 1.0, offset, offset, settings.mirror, true);
}

void draw_full_sheet(benchmark::State& state)
{
    set_language("English");
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    if (load_project(VELMORA_DRAWING_DATA "/true_shape_demo_result.xml", parts, false, stock, false, parameters, false,
                     rectangular, false, linear, nested, true, nullptr, false) != 1 ||
        nested.empty()) {
        state.SkipWithError("cannot read the result project");
        return;
    }
    paint_sheet(state, nested[0]);
}

constexpr int k_many_pieces = 2024;

void draw_sheet_of_many_pieces(benchmark::State& state)
{
    set_language("English");
    paint_sheet(state, bench_sheet::sheet_of_pieces(k_many_pieces, 46));
}

void export_sheet_of_many_pieces(benchmark::State& state)
{
    set_language("English");
    const t_nested_sheet sheet = bench_sheet::sheet_of_pieces(k_many_pieces, 46);
    const t_interface_settings settings;
    const std::string base = wxFileName::CreateTempFileName("velmora_bench").ToStdString();
    const std::string path = base + ".png";
    for (auto _ : state)
        if (export_nested_sheet_image(&sheet, path, settings).status != t_image_export_status::written) {
            state.SkipWithError("the picture was not written");
            break;
        }
    std::remove(path.c_str());
    std::remove(base.c_str());
}

}  // namespace

BENCHMARK(draw_full_sheet)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(draw_sheet_of_many_pieces)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(export_sheet_of_many_pieces)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp());
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
