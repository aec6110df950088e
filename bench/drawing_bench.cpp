// The labels of a full true-shape sheet: 500 labelled pieces (rectangles, L shapes with a
// hole, circles) on one sheet, written at the fit zoom of an 800 x 600 canvas and at ten
// times that zoom. Fixed text metrics stand in for a device context, so only the placement
// (one raster per labelled piece) is measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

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

t_polygon outline(std::initializer_list<t_point> points)
{
    t_polygon p;
    for (const t_point& q : points)
        p.vertices.push_back({q.x, q.y, 0});
    p.edges.assign(p.vertices.size(), t_arc{});
    p.update_bounding_box();
    return p;
}

t_nested_sheet full_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape.polygon = outline({{0, 0}, {5000, 0}, {5000, 2500}, {0, 2500}});
    sheet.quantity = 1;
    for (int i = 0; i < 500; ++i) {
        const double x = (i % 25) * 200.0 + 10;
        const double y = (i / 25) * 125.0 + 10;
        t_nested_piece piece;
        piece.label = t_wide_string::from_utf8("Part " + std::to_string(i));
        piece.color = 0x30A0E0 + i;
        if (i % 3 == 0) {
            piece.main_shape.polygon = outline({{x, y}, {x + 180, y}, {x + 180, y + 105}, {x, y + 105}});
        } else if (i % 3 == 1) {
            piece.main_shape.polygon =
                outline({{x, y}, {x + 180, y}, {x + 180, y + 40}, {x + 60, y + 40}, {x + 60, y + 105}, {x, y + 105}});
            t_hole hole;
            hole.shape.polygon = outline({{x + 10, y + 50}, {x + 40, y + 50}, {x + 40, y + 90}, {x + 10, y + 90}});
            piece.holes.push_back(hole);
        } else {
            t_circle c;
            c.radius = 50;
            c.centre_x = x + 90;
            c.centre_y = y + 52;
            c.update_bounding_box();
            piece.main_shape.circle = c;
        }
        sheet.pieces.push_back(std::move(piece));
    }
    return sheet;
}

void nested_sheet_labels(benchmark::State& state)
{
    set_language("English");
    const t_nested_sheet sheet = full_sheet();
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
