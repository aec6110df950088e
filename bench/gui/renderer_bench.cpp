// One paint of a full true-shape sheet (the labelled result of examples/true_shape_demo.xml)
// into an 800 x 600 memory bitmap, at the fit zoom and at the largest zoom the canvas allows
// (ten times fit), as the canvas paints it. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "drawing/nested_labels.h"
#include "drawing/sheet_drawing.h"
#include "drawing/wx/renderer.h"
#include "project/project_file.h"
#include "settings/interface_settings.h"
#include "ui_texts/language.h"

namespace {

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
    const t_interface_settings settings;
    t_drawing drawing;
    drawing_from_nested_sheet(nested[0], drawing, settings);
    const double fit = std::min((800.0 - 40) / drawing.width, (600.0 - 40) / drawing.height);
    const double zoom = fit * static_cast<double>(state.range(0));
    const t_font_spec font{"DejaVu Sans", 10, false, false};
    wxBitmap bitmap(800, 600, 24);
    wxMemoryDC dc(bitmap);
    t_dc_text_measurer measurer(dc);
    add_nested_sheet_texts(measurer, nested[0], drawing, zoom, font, settings, 1.0);
    const int offset = static_cast<int>(20 - drawing.min_x * zoom);
    for (auto _ : state)
        draw_drawing(dc, drawing, 0, 0, 800, 600, zoom, 1.0, offset, offset, settings.mirror, true);
}

}  // namespace

BENCHMARK(draw_full_sheet)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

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
