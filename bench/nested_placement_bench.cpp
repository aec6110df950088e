// Whether a dropped true-shape piece stands where the engine could have put it
// (nested_piece_fits), which every drag, Insert piece and Properties of a true-shape sheet asks
// before it changes the sheet.
//
//   drop_on_a_full_sheet/<n>: a sheet of n pieces, one to a 30 mm cell of a square grid with a
//     cutter of 2 (gaps of 4 between pieces): squares of 24, every tenth a frame holding a disc
//     in its round hole. The piece of the middle cell moved by 1 mm within its cell is checked
//     against all the others. Counter: pieces.
//   drop_of_a_fine_outline/<v>: a disc of v straight edges in a cell of a sheet of 100 such
//     discs, moved by 1 mm. Counter: vertices.
//   drop_along_a_fine_outline/<v>: squares of v edges, no cutter; one moved to lie along its
//     neighbour, every edge of that side touching. Counter: vertices.
//
// Before timing, each case checks that the move fits and that the same piece moved 3 mm
// further toward its neighbour does not; a wrong answer ends the benchmark with an error.
//
//   velmora_bench_nested_placement
// Build with -DCMAKE_BUILD_TYPE=Release: a sanitised build measures the sanitiser.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/arc_geometry.h"
#include "core/geometry.h"
#include "project/nested_sheet.h"
#include "tests/core/geometry_test_shapes.h"
#include "windows/main/state/nested_placement.h"

namespace {

constexpr double k_pitch = 30.0;

t_shape polygon_of(const std::vector<t_point>& points)
{
    t_polygon polygon(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        polygon.vertices[i].x = points[i].x;
        polygon.vertices[i].y = points[i].y;
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    return polygon_shape(polygon);
}

t_shape square_shape(double x, double y, double side) { return rectangle_shape(x, y, side, side); }

t_shape fine_disc(double cx, double cy, double r, int32_t vertices)
{
    std::vector<t_point> points;
    for (int32_t i = 0; i < vertices; ++i) {
        const double angle = 2.0 * k_pi * i / vertices;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return polygon_of(points);
}

t_true_shape_parameters cutter()
{
    t_true_shape_parameters p;
    p.cutter_type = 0;
    p.cutter_diameter = 2.0;
    p.allow_part_in_part = 1;
    return p;
}

// A sheet of `columns` x `columns` cells, its pieces from `make(x, y, cell)`, 2 mm from its border.
template <class t_make>
t_nested_sheet grid_sheet(int32_t n, t_make make)
{
    const auto columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    t_nested_sheet sheet;
    sheet.main_shape = square_shape(0, 0, columns * k_pitch + 4.0);
    for (int32_t cell = 0; cell < n; ++cell)
        make(2.0 + k_pitch * (cell % columns), 2.0 + k_pitch * (cell / columns), cell, sheet);
    return sheet;
}

// Checks the answers, then times the 1 mm move of piece `p`.
void time_the_drop(benchmark::State& state, const t_nested_sheet& sheet, int32_t p)
{
    const t_true_shape_parameters parameters = cutter();
    t_nested_piece moved = sheet.pieces[static_cast<size_t>(p)];
    moved.translate(1.0, 0.0);
    t_nested_piece too_far = moved;
    too_far.translate(3.0, 0.0);
    if (!nested_piece_fits(sheet, moved, p, parameters) || nested_piece_fits(sheet, too_far, p, parameters)) {
        state.SkipWithError("the check answers wrongly");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(nested_piece_fits(sheet, moved, p, parameters));
}

void drop_on_a_full_sheet(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const t_nested_sheet sheet = grid_sheet(n, [](double x, double y, int32_t cell, t_nested_sheet& s) {
        t_nested_piece piece;
        if (cell % 10 == 3) {
            piece.main_shape = square_shape(x, y, 24);
            t_hole hole;
            hole.shape = circle_shape(x + 12, y + 12, 9);
            piece.holes.push_back(hole);
            s.pieces.push_back(piece);
            t_nested_piece disc;
            disc.main_shape = circle_shape(x + 12, y + 12, 6);
            s.pieces.push_back(disc);
            return;
        }
        piece.main_shape = square_shape(x, y, 24);
        s.pieces.push_back(piece);
    });
    // A plain square in the middle of the sheet.
    int32_t p = sheet.num_pieces() / 2;
    const auto plain = [&](int32_t i) {
        const t_nested_piece& piece = sheet.pieces[static_cast<size_t>(i)];
        return piece.holes.empty() && !piece.main_shape.circle;
    };
    while (!plain(p))
        ++p;
    time_the_drop(state, sheet, p);
    state.counters["pieces"] = static_cast<double>(sheet.num_pieces());
}

void drop_of_a_fine_outline(benchmark::State& state)
{
    const auto vertices = static_cast<int32_t>(state.range(0));
    const t_nested_sheet sheet = grid_sheet(100, [&](double x, double y, int32_t, t_nested_sheet& s) {
        t_nested_piece piece;
        piece.main_shape = fine_disc(x + 12, y + 12, 12, vertices);
        s.pieces.push_back(piece);
    });
    time_the_drop(state, sheet, 55);
    state.counters["vertices"] = static_cast<double>(vertices);
}

// Two squares of side 24 whose sides are cut into v / 4 edges each, side by side 30 apart
// (rows and columns of 10); without a cutter the middle one moves 6 mm to lie along its right
// neighbour all the way: every edge of that side touches it.
void drop_along_a_fine_outline(benchmark::State& state)
{
    const auto vertices = static_cast<int32_t>(state.range(0));
    const auto fine_square = [&](double x, double y) {
        std::vector<t_point> points;
        const int32_t per_side = std::max(1, vertices / 4);
        const double corners[5][2] = {{x, y}, {x + 24, y}, {x + 24, y + 24}, {x, y + 24}, {x, y}};
        for (int32_t side = 0; side < 4; ++side)
            for (int32_t k = 0; k < per_side; ++k) {
                const double t = static_cast<double>(k) / per_side;
                points.push_back({corners[side][0] + t * (corners[side + 1][0] - corners[side][0]),
                                  corners[side][1] + t * (corners[side + 1][1] - corners[side][1])});
            }
        return polygon_of(points);
    };
    const t_nested_sheet sheet = grid_sheet(100, [&](double x, double y, int32_t, t_nested_sheet& s) {
        t_nested_piece piece;
        piece.main_shape = fine_square(x, y);
        s.pieces.push_back(piece);
    });
    t_true_shape_parameters parameters = cutter();
    parameters.cutter_diameter = 0.0;
    t_nested_piece moved = sheet.pieces[55];
    moved.translate(6.0, 0.0);
    t_nested_piece too_far = moved;
    too_far.translate(0.5, 0.0);
    if (!nested_piece_fits(sheet, moved, 55, parameters) || nested_piece_fits(sheet, too_far, 55, parameters)) {
        state.SkipWithError("the check answers wrongly");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(nested_piece_fits(sheet, moved, 55, parameters));
    state.counters["vertices"] = static_cast<double>(vertices);
}

}  // namespace

BENCHMARK(drop_on_a_full_sheet)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(drop_of_a_fine_outline)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(drop_along_a_fine_outline)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
