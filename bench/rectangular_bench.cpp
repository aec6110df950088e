// The edge-to-edge filler, the decoder every candidate of the rectangular search runs through,
// and one whole rectangular run.
#include <benchmark/benchmark.h>

#include <vector>

#include "engines/rectangular/edge_to_edge.h"
#include "engines/rectangular/rectangular_optimizer.h"

namespace {

// The caller fills the list, the sheet and the parameters first; prepare then derives the
// candidate and the buffers from them.
struct t_fill_case {
    std::vector<t_rect_input_piece> list;
    t_rect_input_sheet sheet;
    t_guillotine_parameters parameters;
    t_divisor_table divisors;
    t_edge_candidate candidate;
    std::vector<t_rect_piece> pieces;
    std::vector<t_rect_cut> cuts;
    std::vector<t_free_rect> free_rects;

    void prepare(uint32_t seed) {
        const auto n = static_cast<int32_t>(list.size());
        // Pieces made by piece() have no number of their own, and equal ones are plain copies, so
        // each takes its position in the list.
        for (int32_t k = 0; k < n; ++k) list[static_cast<size_t>(k)].index = list[static_cast<size_t>(k)].id = k;
        divisors.grow(n);
        init_edge_candidate(candidate, sheet.length, sheet.width, n, n, 0, false);
        t_lfsr113 generator;
        // A fixed seed gives the same candidate on every run. The order is drawn first, then a
        // turn and a cut direction for each piece in turn, so adding or moving a draw changes the
        // candidate and makes timings incomparable with earlier ones.
        seed_lfsr113(generator, seed);
        random_group_order(list.data(), candidate.order.data(), n, generator);
        for (int32_t k = 0; k < n; ++k) {
            candidate.turned[static_cast<size_t>(k)] = lfsr113_next(generator) > 0.5 ? 1 : 0;
            candidate.cut_direction[static_cast<size_t>(k)] = lfsr113_next(generator) > 0.5 ? 1 : 0;
        }
        candidate.scorer = 1;
        count_runs(candidate, list);
        // The buffers are sized here, outside the timed loop, from the number of pieces: 500
        // pieces give 3002 cuts and 4004 free rectangles.
        pieces.resize(static_cast<size_t>(n));
        cuts.resize(6 * static_cast<size_t>(n) + 2);
        free_rects.resize(8 * static_cast<size_t>(n) + 4);
    }
};

t_rect_input_piece piece(int32_t length, int32_t width) {
    t_rect_input_piece p;
    p.length = length;
    p.width = width;
    p.can_rotate = 1;
    return p;
}

void run_fills(benchmark::State& state, t_fill_case& c) {
    // Kept aside so that every pass starts from the same turns; without it, a pass would begin
    // with what the previous fill left and time different work.
    const std::vector<uint8_t> turned = c.candidate.turned;
    for (auto _ : state) {
        c.candidate.turned = turned;  // the filler turns what it places turned
        fill_edge_to_edge(c.candidate, c.list, c.sheet, c.divisors, c.parameters, c.pieces, c.cuts, c.free_rects);
        benchmark::DoNotOptimize(c.candidate.used_area);
    }
    state.counters["placed"] = c.candidate.placed_count;
    state.counters["fills/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FillEqualPieces(benchmark::State& state) {
    t_fill_case c;
    // A sheet of 2800 x 2070 has room for at most 96 of these by area, so the fill ends with most
    // pieces unplaced.
    c.list.assign(500, piece(300, 200));
    c.sheet.length = 2800;
    c.sheet.width = 2070;
    c.prepare(987654321u);
    run_fills(state, c);
}
BENCHMARK(BM_FillEqualPieces);

// Cabinet parts: sides, shelves, doors, backs, drawer fronts and bottoms.
void BM_FillFurnitureMix(benchmark::State& state) {
    t_fill_case c;
    const struct {
        int32_t length, width, count;
    } rows[] = {{720, 560, 12}, {764, 560, 10}, {1196, 396, 8}, {716, 296, 14}, {564, 496, 16}, {896, 80, 20},
                {396, 176, 18}, {1800, 600, 4},  {550, 450, 9},  {300, 300, 12}, {1000, 100, 10}, {640, 220, 7}};
    // Expands the rows to 140 pieces, whose area is more than one sheet can hold.
    for (const auto& r : rows)
        for (int32_t k = 0; k < r.count; ++k) c.list.push_back(piece(r.length, r.width));
    c.sheet.length = 2780;
    c.sheet.width = 2050;
    // The trims leave 2760 x 2030 of the sheet for pieces.
    c.sheet.trim_left = c.sheet.trim_bottom = c.sheet.trim_right = c.sheet.trim_top = 10;
    c.parameters.kerf = 4;
    c.prepare(12345u);
    run_fills(state, c);
}
BENCHMARK(BM_FillFurnitureMix);

// A whole run at level 1: 150 mixed pieces on sheets of 2800 x 2070.
void BM_RectangularRunLevel1(benchmark::State& state) {
    for (auto _ : state) {
        // The engine is built anew in each pass so that no result carries over, which puts its
        // setup inside the measured time.
        t_rectangular_optimizer engine;
        const int32_t sizes[][2] = {{720, 560}, {1196, 396}, {564, 496}, {396, 176}, {550, 450}, {300, 300}};
        set_rect_piece_count(engine, 150);
        for (int32_t i = 0; i < 150; ++i) set_rect_piece(engine, i, sizes[i % 6][0], sizes[i % 6][1], 1, 255, i % 6);
        set_rect_sheet_count(engine, 30);
        // The pieces cover about 39.1 million square units and a sheet 5.8 million, so at least 7
        // sheets are needed and 30 leave ample room.
        for (int32_t k = 0; k < 30; ++k) set_rect_sheet(engine, k, 2800, 2070, 0, 0, 0, 0, 255, 0.0);
        engine.parameters.kerf = 4;
        engine.edge_to_edge = 1;
        int32_t placed = 0;
        // The lambda captures nothing and receives the address of placed as its argument, so
        // placed must outlive the call.
        optimize_rectangular(engine, {}, {[](void* p) { benchmark::DoNotOptimize(p); }, &placed});
        benchmark::DoNotOptimize(engine.placed_total());
    }
}
BENCHMARK(BM_RectangularRunLevel1)->Unit(benchmark::kMillisecond);

}  // namespace
