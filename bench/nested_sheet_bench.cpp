// Counting which pieces of a true-shape sheet lie in other pieces' holes
// (t_nested_sheet::count_parts_in_holes), which runs after every project load, every run's
// sheet and every drag or edit of a piece on the sheet shown.
//
//   parts_in_holes/<n>: one sheet of n small pieces, one to a 30 mm cell of a square grid;
//     every tenth cell holds a frame whose hole holds a smaller frame whose hole holds a
//     square (depths 0, 1, 2), every twentieth a square with a round hole holding a disc, the
//     other cells a plain square. Counters: pieces, holes.
//   parts_in_holes_without_holes/<n>: the same sheet of n plain squares, no piece with a hole.
//
// Each layout's counts are checked against the depths it was built with before it is timed;
// a wrong count ends the benchmark with an error.
//
//   velmora_bench_nested_sheet
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "project/nested_sheet.h"

namespace {

constexpr double k_pitch = 30.0;
constexpr double k_tolerance = 1e-6;

t_shape rectangle_shape(double x0, double y0, double x1, double y1)
{
    t_polygon polygon(4);
    const double xs[4] = {x0, x1, x1, x0};
    const double ys[4] = {y0, y0, y1, y1};
    for (size_t i = 0; i < 4; ++i) {
        polygon.vertices[i].x = xs[i];
        polygon.vertices[i].y = ys[i];
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    t_shape shape;
    shape.polygon = std::move(polygon);
    return shape;
}

t_shape circle_shape(double cx, double cy, double r)
{
    t_shape shape;
    shape.circle.emplace();
    shape.circle->centre_x = cx;
    shape.circle->centre_y = cy;
    shape.circle->radius = r;
    shape.circle->update_bounding_box();
    return shape;
}

t_nested_piece piece_of(t_shape outline, int32_t depth, std::vector<int32_t>& depths)
{
    t_nested_piece piece;
    piece.main_shape = std::move(outline);
    depths.push_back(depth);
    return piece;
}

t_hole hole_of(t_shape shape)
{
    t_hole hole;
    hole.shape = std::move(shape);
    return hole;
}

// The sheet described above, and the depth each piece was built at.
t_nested_sheet make_sheet(int32_t n, bool with_holes, std::vector<int32_t>& depths)
{
    t_nested_sheet sheet;
    sheet.pieces.reserve(static_cast<size_t>(n));
    depths.clear();
    const auto columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int32_t cell = 0; sheet.num_pieces() < n; ++cell) {
        const double x = k_pitch * (cell % columns);
        const double y = k_pitch * (cell / columns);
        const int32_t left = n - sheet.num_pieces();
        if (with_holes && cell % 10 == 0 && left >= 3) {
            t_nested_piece outer = piece_of(rectangle_shape(x, y, x + 28, y + 28), 0, depths);
            outer.holes.push_back(hole_of(rectangle_shape(x + 3, y + 3, x + 25, y + 25)));
            t_nested_piece inner = piece_of(rectangle_shape(x + 5, y + 5, x + 23, y + 23), 1, depths);
            inner.holes.push_back(hole_of(rectangle_shape(x + 8, y + 8, x + 20, y + 20)));
            sheet.pieces.push_back(std::move(outer));
            sheet.pieces.push_back(std::move(inner));
            sheet.pieces.push_back(piece_of(rectangle_shape(x + 10, y + 10, x + 18, y + 18), 2, depths));
        } else if (with_holes && cell % 20 == 5 && left >= 2) {
            t_nested_piece ring = piece_of(rectangle_shape(x, y, x + 28, y + 28), 0, depths);
            ring.holes.push_back(hole_of(circle_shape(x + 14, y + 14, 10)));
            sheet.pieces.push_back(std::move(ring));
            sheet.pieces.push_back(piece_of(circle_shape(x + 14, y + 14, 6), 1, depths));
        } else {
            sheet.pieces.push_back(piece_of(rectangle_shape(x, y, x + 28, y + 28), 0, depths));
        }
    }
    return sheet;
}

void run(benchmark::State& state, bool with_holes)
{
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<int32_t> depths;
    t_nested_sheet sheet = make_sheet(n, with_holes, depths);
    int64_t holes = 0;
    for (const t_nested_piece& piece : sheet.pieces)
        holes += piece.hole_count();

    sheet.count_parts_in_holes(k_tolerance);
    for (size_t i = 0; i < sheet.pieces.size(); ++i) {
        if (sheet.pieces[i].inside_other_part != depths[i]) {
            state.SkipWithError("a piece's count differs from the depth it was built at");
            return;
        }
    }

    for (auto _ : state) {
        sheet.count_parts_in_holes(k_tolerance);
        benchmark::DoNotOptimize(sheet.pieces.data());
        benchmark::ClobberMemory();
    }
    state.counters["pieces"] = static_cast<double>(n);
    state.counters["holes"] = static_cast<double>(holes);
}

void parts_in_holes(benchmark::State& state) { run(state, true); }
void parts_in_holes_without_holes(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(parts_in_holes)->Arg(10'000)->Arg(40'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(parts_in_holes_without_holes)
    ->Arg(10'000)
    ->Arg(40'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
