// The labels of a full true-shape sheet: 500 labelled pieces (rectangles, L shapes with a
// hole, circles) on one sheet, written at the fit zoom of an 800 x 600 canvas and at ten
// times that zoom. Fixed text metrics stand in for a device context, so only the placement
// (one raster per labelled piece) is measured.
#include <benchmark/benchmark.h>

#include "bench/sheet_of_pieces.h"
#include "drawing/nested_labels.h"
#include "drawing/sheet_drawing.h"
#include "project/nested_sheet.h"
#include "settings/interface_settings.h"
#include "ui_texts/language.h"

namespace {

class t_fixed_measurer : public t_text_measurer {
public:
    int32_t text_width(std::u16string_view text, const t_font_spec&, double) override
    {
        return static_cast<int32_t>(text.size()) * 7;
    }
    int32_t text_height(std::u16string_view, const t_font_spec&, double) override { return 15; }
};

void nested_sheet_labels(benchmark::State& state)
{
    set_language("English");
    const t_nested_sheet sheet = bench_sheet::sheet_of_pieces(500, 25);
    const t_interface_settings settings;
    t_drawing drawing;
    drawing_from_nested_sheet(sheet, drawing, settings);
    const double fit = std::min((800.0 - 40) / drawing.width, (600.0 - 40) / drawing.height);
    const double zoom = fit * static_cast<double>(state.range(0));
    t_fixed_measurer measurer;
    const t_font_spec font{"DejaVu Sans", 10, false, false};
    std::size_t labels = 0;
    for (auto _ : state) {
        drawing.clear_texts();
        add_nested_sheet_texts(measurer, sheet, drawing, zoom, font, settings, 1.0);
        labels = drawing.layers.back().texts.size();
        drawing.layers.pop_back();
        benchmark::DoNotOptimize(labels);
    }
    state.counters["texts"] = static_cast<double>(labels);
}

}  // namespace

BENCHMARK(nested_sheet_labels)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
