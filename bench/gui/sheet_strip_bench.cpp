// Showing the results of many sheet groups in the main window at 1024 x 768, as a finished run
// or an opened project shows them: the strip of sheet buttons built and laid out, and the
// first sheet drawn on the canvas (measured up to the canvas's paint). Needs a display: run
// under xvfb-run (with a window manager for the window's size, as the GUI tests run).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "ui_texts/language.h"
#include "windows/main/main_tolq_window.h"

namespace {

t_mixed_number size_of(double value)
{
    return t_mixed_number::from_double(value);
}

// `count` sheet groups of one board each, 1000 x 1000 with one part of its own size in its
// corner, as a run of parts of distinct sizes leaves them.
std::vector<t_rectangular_sheet_result> sheet_groups(int count)
{
    std::vector<t_rectangular_sheet_result> sheets;
    for (int i = 0; i < count; ++i) {
        t_rectangular_sheet_result sheet;
        sheet.board.length = size_of(1000);
        sheet.board.width = size_of(1000);
        sheet.board.bottom = {size_of(1000), size_of(1000)};
        t_placed_part part;
        part.length = size_of(560 + i % 391);
        part.width = size_of(950 - i % 391);
        part.bottom = {part.length, part.width};
        sheet.pieces.push_back(part);
        sheet.quantity = 1;
        sheets.push_back(sheet);
    }
    return sheets;
}

void pump()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->Yield(true);
}

void show_sheet_groups(benchmark::State& state)
{
    set_language("English");
    t_app_state app_state;
    create_start_up_layout(app_state);
    g_app_state = &app_state;
    app_state.interface_settings.font = t_font_spec{"DejaVu Sans", 10, false, false};
    app_state.interface_settings.font_grid = t_font_spec{"DejaVu Sans", 11, false, false};
    g_optimization_manager = std::make_unique<t_optimization_manager>();
    const std::vector<t_rectangular_sheet_result> groups = sheet_groups(static_cast<int>(state.range(0)));

    auto* window = new t_main_tolq_window("Velmora", wxPoint(0, 0), wxSize(1024, 768));
    window->Show();
    for (int i = 0; i < 50; ++i) {
        pump();
        wxMilliSleep(10);
    }
    bool painted = false;
    window->sheet_view_canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    });
    for (auto _ : state) {
        state.PauseTiming();
        window->reset_results_view();
        g_optimization_manager->rectangular_results.assign(groups.begin(), groups.end());
        pump();
        painted = false;
        state.ResumeTiming();
        window->build_sheet_buttons();
        while (!painted)
            pump();
    }
    if (!g_sheet_view.shown_rectangular_sheet)
        state.SkipWithError("no sheet shown");
    window->reset_results_view();
    window->Destroy();
    pump();
    g_sheet_view.shown_rectangular_sheet = nullptr;
    g_optimization_manager.reset();
    g_app_state = nullptr;
}

}  // namespace

BENCHMARK(show_sheet_groups)->Arg(80)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
