// Whole runs of the engine: the main loop over the sheets, the circle grids, repetition on
// identical sheets, parts inside holes, and the independent validator on every layout.
#include "engines/true_shape/result_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "engines/true_shape/true_shape_optimizer.h"
#include "tests/engines/true_shape/nesting_run.h"
#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {

struct t_run_settings {
    int32_t level = 1;
    int32_t threads = 2;
    int32_t seed = 0;
    double resolution = 1.0;
    uint8_t cutter_type = 0;
    double cutter = 0.0;
    uint8_t corner = 0;
    uint8_t direction = 0;
};

void apply(t_true_shape_optimizer& engine, const t_run_settings& settings) {
    engine.set_optimization_level(settings.level);
    engine.set_num_threads(settings.threads);
    engine.set_random_seed(settings.seed);
    engine.set_resolution(settings.resolution);
    engine.set_cutter_type(settings.cutter_type);
    engine.set_cutter_diameter(settings.cutter);
    engine.set_starting_corner(settings.corner);
    engine.set_starting_direction(settings.direction);
}

// Runs the engine on what `describe` defines and returns what the results hook saw.
nesting_run::t_captured_run run_engine(const t_run_settings& settings,
                                       const std::function<void(t_true_shape_optimizer&)>& describe) {
    t_true_shape_optimizer engine;
    nesting_run::t_captured_run run;
    nesting_run::attach_capture(engine, run);
    apply(engine, settings);
    describe(engine);
    engine.optimize();
    run.engine = nullptr;
    return run;
}

std::string verdict(const nesting_run::t_captured_run& run, const t_run_settings& settings) {
    return nesting_run::validate_run(run, cutter_gap_options(settings.cutter_type, settings.cutter));
}

int total_pieces(const nesting_run::t_captured_run& run) {
    int n = 0;
    for (const auto& sheet : run.sheets) n += sheet.result.piece_count;
    return n;
}

// ---- the documented examples ----

// Cutter type 0 grows each 10 x 10 square by 0.5 on every side: two grown squares of 11 just
// fit side by side on 22.01, so the squares stand 0.5 from the border and 1 from each other.
TEST(ResultSheets, TwoSquaresWithCutterGap) {
    const t_run_settings settings{.level = 1, .cutter_type = 0, .cutter = 0.5};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(2);
        polygon_part(e, 0, rectangle(10, 10));
        polygon_part(e, 1, rectangle(10, 10));
        e.set_sheet_count(1);
        polygon_sheet(e, 0, rectangle(22.01, 11.01));
    });
    ASSERT_EQ(run.sheets.size(), 1u);
    ASSERT_EQ(run.sheets[0].result.piece_count, 2);
    std::vector<double> left;
    for (const auto& placement : run.sheets[0].result.placements) {
        ASSERT_TRUE(placement.outline);
        left.push_back(placement.outline->min_x);
        EXPECT_NEAR(placement.outline->min_y, 0.5, 1e-6);
    }
    std::sort(left.begin(), left.end());
    EXPECT_NEAR(left[0], 0.5, 1e-6);
    EXPECT_NEAR(left[1], 11.5, 1e-6);
    EXPECT_EQ(verdict(run, settings), "valid");
}

// Staggered rows of radius-10 circles on 100 x 100: 5 + 4 + 5 + 4 + 5 = 23.
TEST(ResultSheets, TwentyThreeCirclesOnOneSheet) {
    const t_run_settings settings{.level = 1};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(23);
        for (int32_t p = 0; p < 23; ++p) circle_part(e, p, 50, 50, 10);
        e.set_sheet_count(1);
        polygon_sheet(e, 0, rectangle(100, 100));
    });
    ASSERT_EQ(run.sheets.size(), 1u);
    EXPECT_EQ(run.sheets[0].result.piece_count, 23);
    EXPECT_EQ(run.placed_piece_count, 23);
    EXPECT_EQ(verdict(run, settings), "valid");
}

// Direction 0 fills rows along x, direction 1 columns along y.
TEST(ResultSheets, ThreePiecesFollowTheDirection) {
    for (const uint8_t direction : {0, 1}) {
        const t_run_settings settings{.level = 1, .direction = direction};
        const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
            e.set_part_count(3);
            for (int32_t p = 0; p < 3; ++p) polygon_part(e, p, rectangle(10, 20));
            e.set_sheet_count(1);
            polygon_sheet(e, 0, rectangle(100, 100));
        });
        ASSERT_EQ(run.sheets.size(), 1u) << int(direction);
        ASSERT_EQ(run.sheets[0].result.piece_count, 3) << int(direction);
        std::vector<t_point> corners;
        for (const auto& placement : run.sheets[0].result.placements)
            corners.push_back({placement.outline->min_x, placement.outline->min_y});
        std::sort(corners.begin(), corners.end(),
                  [](const t_point& a, const t_point& b) { return a.x + a.y < b.x + b.y; });
        for (size_t i = 0; i < corners.size(); ++i) {
            const double along = 10.0 * static_cast<double>(i) * (direction == 0 ? 1.0 : 2.0);
            // Neighbours keep one raster column (1e-6 here) free between them.
            EXPECT_NEAR(corners[i].x, direction == 0 ? along : 0.0, 1e-5) << int(direction) << " " << i;
            EXPECT_NEAR(corners[i].y, direction == 0 ? 0.0 : along, 1e-5) << int(direction) << " " << i;
        }
        EXPECT_EQ(verdict(run, settings), "valid") << int(direction);
    }
}

// A frame (30 x 30 with a 20 x 20 hole) on a sheet that has no room beside it: the small
// squares fit only into the frame's hole, and go there only when parts inside are allowed.
TEST(ResultSheets, PartsInsideAFrameOnlyWhenAllowed) {
    for (const uint8_t allowed : {0, 1}) {
        const t_run_settings settings{.level = 1};
        const auto run = run_engine(settings, [allowed](t_true_shape_optimizer& e) {
            e.set_part_count(5);
            polygon_part(e, 0, rectangle(30, 30), 0, 0, 0, 1);
            polygon_hole(e, 0, 0, rectangle(20, 20, 5, 5), allowed);
            for (int32_t p = 1; p < 5; ++p) polygon_part(e, p, rectangle(4, 4), 0, 0, p);
            e.set_sheet_count(1);
            polygon_sheet(e, 0, rectangle(32, 32));
        });
        ASSERT_EQ(run.sheets.size(), 1u) << int(allowed);
        EXPECT_EQ(run.sheets[0].result.piece_count, allowed ? 5 : 1) << int(allowed);
        EXPECT_EQ(verdict(run, settings), "valid") << int(allowed);
        if (allowed) {
            for (const auto& placement : run.sheets[0].result.placements) {
                if (placement.part_index == 0) continue;
                EXPECT_GE(placement.outline->min_x, 5.0 - 1e-6);
                EXPECT_LE(placement.outline->max_x, 25.0 + 1e-6);
            }
        }
    }
}

// Columns are rounded to the nearest: a piece 10.00000049 wide on a sheet of 1e6 columns per
// unit covers columns up to 10000000 only, though its edge lies half a column further. A
// neighbour merely touching that column would overlap it by 4.9e-7 along the whole height
// (area 4.9e-6); placed pieces are therefore merged a column wider.
TEST(ResultSheets, NeighboursDoNotOverlapByAColumn) {
    const t_run_settings settings{.level = 1};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(3);
        for (int32_t p = 0; p < 3; ++p) polygon_part(e, p, rectangle(10.00000049, 10));
        e.set_sheet_count(1);
        polygon_sheet(e, 0, rectangle(100, 10));
    });
    ASSERT_EQ(run.sheets.size(), 1u);
    EXPECT_EQ(run.sheets[0].result.piece_count, 3);
    EXPECT_EQ(verdict(run, settings), "valid");
}

// Every orientation of a part, placed at a raster position and turned into a result piece, lies
// inside the raster it was tested with there: the result shapes are where the tests and the
// merges had them. Mirrored rasters are mirrored within their own whole columns and rows, which
// the result has to follow (a row's worth for top-bottom mirrors under direction 1).
struct t_raster_frame_case {
    std::string name;
    uint8_t direction;
    uint8_t cutter_type;
    double cutter;
};

void PrintTo(const t_raster_frame_case& c, std::ostream* os) { *os << c.name; }

class ResultInRaster : public testing::TestWithParam<t_raster_frame_case> {};

TEST_P(ResultInRaster, EveryOrientation) {
    const t_raster_frame_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_resolution(0.7);
    engine.set_starting_direction(c.direction);
    engine.set_cutter_type(c.cutter_type);
    engine.set_cutter_diameter(c.cutter);
    engine.set_part_count(1);
    polygon_part(engine, 0, {{0, 0}, {10, 0}, {0, 6.5}, {0, 3}}, 90, 1);  // 6.5 and 10 are no whole rows
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(40, 40));
    ASSERT_TRUE(prepare_only(engine));
    t_true_shape_solver& solver = engine.solver;
    reset_result_sheets(solver);
    const t_true_shape_part& part = solver.parts[0];
    const t_true_shape_sheet& sheet = solver.sheets[0];
    const t_raster_array& table = c.cutter_type != 0 ? solver.test_rasters : solver.occupancy_rasters;
    const double scale = solver.column_scale;
    const double resolution = solver.parameters.resolution;
    const int32_t column = 1234567;
    const int32_t row = 5;
    ASSERT_EQ(part.orientation_count, 8);
    for (const t_orientation_entry& entry : part.orientations) {
        const std::vector<int32_t> candidates{0};
        t_true_shape_solution solution;
        solution.set_up(solver.parts, candidates);
        solution.placed_count = 1;
        solution.placed_area = part.net_area;
        solution.placements[0].part_index = 0;
        solution.placements[0].rotation = entry.rotation;
        solution.placements[0].mirrored = entry.mirrored;
        solution.placements[0].x = column / scale;
        solution.placements[0].y = row * resolution;
        t_true_shape_result_sheet result;
        fill_result_sheet(solution, solver, result, 0);
        ASSERT_EQ(result.piece_count, 1);
        const t_polygon& outline = *result.placements[0].outline;
        const t_raster_shape& raster = table.rasters[size_t(entry.raster)];
        // Vertices and edge midpoints in the raster's frame must fall into a covered interval
        // (a point on a row boundary may use either row; a column of slack for the rounding).
        std::vector<t_point> points;
        for (int32_t i = 0; i < outline.count(); ++i) {
            const t_vertex& a = outline.vertices[size_t(i)];
            const t_vertex& b = outline.vertices[size_t((i + 1) % outline.count())];
            points.push_back({a.x, a.y});
            points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
        }
        for (const t_point& p : points) {
            const double local_x = p.x - sheet.work_outline->min_x;
            const double local_y = p.y - sheet.work_outline->min_y;
            const double rel_column = local_x * scale - column;
            const double rel_row = (local_y - row * resolution) / resolution;
            bool covered = false;
            for (const double probe : {rel_row - 1e-6, rel_row + 1e-6}) {
                const int32_t r = static_cast<int32_t>(std::floor(probe));
                if (r < 0 || r >= raster.row_count()) continue;
                for (const t_raster_interval& interval : raster.rows[size_t(r)].intervals)
                    if (rel_column >= interval.start - 1.0 && rel_column <= interval.end + 1.0) covered = true;
            }
            EXPECT_TRUE(covered) << "rotation " << entry.rotation << " mirrored " << int(entry.mirrored)
                                 << " point (" << p.x << ", " << p.y << ") raster row " << rel_row
                                 << " column " << rel_column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ResultSheets, ResultInRaster,
    testing::Values(t_raster_frame_case{"direction_0", 0, 0, 0.0},
                    t_raster_frame_case{"direction_1", 1, 0, 0.0},
                    t_raster_frame_case{"direction_1_cutter_type_0", 1, 0, 0.45},
                    t_raster_frame_case{"direction_1_cutter_type_1", 1, 1, 0.45},
                    t_raster_frame_case{"direction_0_cutter_type_1", 0, 1, 0.45}),
    [](const auto& info) { return info.param.name; });

// ---- the main loop ----

TEST(ResultSheets, NothingFitsLeavesTheListEmpty) {
    const t_run_settings settings{};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(2);
        polygon_part(e, 0, rectangle(50, 50));
        polygon_part(e, 1, rectangle(60, 5));
        e.set_sheet_count(3);
        for (int32_t s = 0; s < 3; ++s) polygon_sheet(e, s, rectangle(40, 40));
    });
    EXPECT_TRUE(run.results_seen);
    EXPECT_TRUE(run.sheets.empty());
    EXPECT_EQ(run.placed_piece_count, 0);
}

TEST(ResultSheets, EndsWhenEveryPieceIsPlaced) {
    const t_run_settings settings{};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(3);
        for (int32_t p = 0; p < 3; ++p) polygon_part(e, p, rectangle(5, 5));
        e.set_sheet_count(4);
        for (int32_t s = 0; s < 4; ++s) polygon_sheet(e, s, rectangle(40, 40), s);
    });
    ASSERT_EQ(run.sheets.size(), 1u);
    EXPECT_EQ(run.placed_piece_count, 3);
    EXPECT_EQ(run.sheets[0].result.sheet_index, 0);
}

// Ten identical sheets that each hold two pieces, and five pieces: the layout of the first
// sheet is repeated on the second; the fifth piece needs a new search on the third sheet.
TEST(ResultSheets, RepeatsTheLayoutOnIdenticalSheets) {
    const t_run_settings settings{.level = 1};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(5);
        for (int32_t p = 0; p < 5; ++p) polygon_part(e, p, rectangle(10, 10), 0, 0, 40 + p);
        e.set_sheet_count(10);
        for (int32_t s = 0; s < 10; ++s) polygon_sheet(e, s, rectangle(20.5, 10), 100 + s);
    });
    ASSERT_EQ(run.sheets.size(), 3u);
    EXPECT_EQ(run.placed_piece_count, 5);
    const auto& first = run.sheets[0].result;
    const auto& second = run.sheets[1].result;
    ASSERT_EQ(first.piece_count, 2);
    ASSERT_EQ(second.piece_count, 2);
    EXPECT_EQ(run.sheets[2].result.piece_count, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(first.placements[i].offset_x, second.placements[i].offset_x);
        EXPECT_DOUBLE_EQ(first.placements[i].offset_y, second.placements[i].offset_y);
        EXPECT_NE(first.placements[i].part_index, second.placements[i].part_index);
        EXPECT_EQ(second.placements[i].part_tag, 40 + second.placements[i].part_index);
    }
    EXPECT_EQ(run.sheets[0].sheet_tag, 100);
    EXPECT_EQ(run.sheets[1].sheet_tag, 101);
    EXPECT_EQ(run.sheets[2].sheet_tag, 102);
    EXPECT_EQ(verdict(run, settings), "valid");
}

// A sheet too small for anything takes the identical sheets after it along; the next,
// different sheet is searched.
TEST(ResultSheets, AFailedSheetSkipsItsGroup) {
    const t_run_settings settings{};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(1);
        polygon_part(e, 0, rectangle(8, 8));
        e.set_sheet_count(3);
        polygon_sheet(e, 0, rectangle(5, 5), 0);
        polygon_sheet(e, 1, rectangle(5, 5), 1);
        polygon_sheet(e, 2, rectangle(9, 9), 2);
    });
    ASSERT_EQ(run.sheets.size(), 1u);
    EXPECT_EQ(run.sheets[0].result.sheet_index, 2);
}

// ---- circle grids ----

struct t_grid_case {
    std::string name;
    uint8_t cutter_type;
    double cutter;
    double radius;
    double sheet;
    bool square;
    int expected;  // circles placed of 100 offered
    struct t_at {
        int index;
        double x, y;
    };
    std::vector<t_at> positions;  // some placements and where they must be
};

void PrintTo(const t_grid_case& c, std::ostream* os) { *os << c.name; }

class CircleGrid : public testing::TestWithParam<t_grid_case> {};

TEST_P(CircleGrid, PitchRowsAndCount) {
    const t_grid_case& c = GetParam();
    t_true_shape_optimizer engine;
    engine.set_cutter_type(c.cutter_type);
    engine.set_cutter_diameter(c.cutter);
    engine.set_part_count(100);
    for (int32_t p = 0; p < 100; ++p) circle_part(engine, p, 0, 0, c.radius);
    engine.set_sheet_count(1);
    polygon_sheet(engine, 0, rectangle(c.sheet, c.sheet));
    ASSERT_TRUE(prepare_only(engine));
    reset_result_sheets(engine.solver);
    std::vector<int32_t> candidates(100);
    for (int32_t p = 0; p < 100; ++p) candidates[size_t(p)] = p;
    t_true_shape_solution solution;
    solution.set_up(engine.solver.parts, candidates);
    ASSERT_TRUE(pack_identical_circles(solution, engine.solver, engine.solver.sheets[0],
                                       candidates, c.square));
    EXPECT_EQ(solution.evaluated, 1);
    EXPECT_EQ(solution.placed_count, c.expected);
    for (const auto& at : c.positions) {
        ASSERT_LT(at.index, solution.placed_count);
        EXPECT_NEAR(solution.placements[size_t(at.index)].x, at.x, 1e-9) << at.index;
        EXPECT_NEAR(solution.placements[size_t(at.index)].y, at.y, 1e-9) << at.index;
    }
    EXPECT_NEAR(solution.placed_area, c.expected * k_pi * c.radius * c.radius, 1e-6);
}

const double k_row = 10.0 * std::sqrt(3.0);

INSTANTIATE_TEST_SUITE_P(
    ResultSheets, CircleGrid,
    testing::Values(
        t_grid_case{"staggered_no_cutter", 0, 0.0, 10, 100, false, 23,
                    {{0, 0, 0}, {1, 20, 0}, {4, 80, 0}, {5, 10, k_row}, {8, 70, k_row},
                     {9, 0, 2 * k_row}, {22, 80, 4 * k_row}}},
        t_grid_case{"square_no_cutter", 0, 0.0, 10, 100, true, 25,
                    {{0, 0, 0}, {4, 80, 0}, {5, 0, 20}, {24, 80, 80}}},
        // Type 1, r 10, d 2: pitch 22, rows 11 sqrt 3 apart, odd rows from x = 11.
        t_grid_case{"staggered_cutter_type_1", 1, 2.0, 10, 100, false, 20,
                    {{0, 0, 0}, {3, 66, 0}, {4, 11, 11 * std::sqrt(3.0)},
                     {7, 77, 11 * std::sqrt(3.0)}, {8, 0, 22 * std::sqrt(3.0)}}},
        // Type 0 grows every circle by d: pitch 2 (r + d) = 24.
        t_grid_case{"square_cutter_type_0", 0, 2.0, 10, 100, true, 16,
                    {{0, 0, 0}, {1, 24, 0}, {3, 72, 0}, {4, 0, 24}}},
        t_grid_case{"sheet_smaller_than_a_circle", 0, 0.0, 10, 15, false, 0, {}},
        // Circles without size and no cutter: no pitch, so no grid (and no endless rows).
        t_grid_case{"zero_pitch_places_nothing", 0, 0.0, 0, 100, false, 0, {}}),
    [](const auto& info) { return info.param.name; });

// The grids compete with the search by the fitness order: with 23 circles the staggered grid
// ends lower (top 89.3) than the square grid (top 100) and the search.
TEST(ResultSheets, StaggeredGridWinsWithALowerTop) {
    const t_run_settings settings{.level = 5};
    const auto run = run_engine(settings, [](t_true_shape_optimizer& e) {
        e.set_part_count(23);
        for (int32_t p = 0; p < 23; ++p) circle_part(e, p, 0, 0, 10);
        e.set_sheet_count(1);
        polygon_sheet(e, 0, rectangle(100, 100));
    });
    ASSERT_EQ(run.sheets.size(), 1u);
    double top = 0;
    for (const auto& placement : run.sheets[0].result.placements)
        top = std::max(top, placement.circle->centre_y + placement.circle->radius);
    EXPECT_NEAR(top, 4 * k_row + 20, 1e-6);
}

// ---- the validator on synthetic sets: arcs, circles, holes, cutters, corners ----

// Parts of every kind the engine takes: polygons with arcs (convex and concave), L shapes,
// circles, circles and polygons with holes (some allowing parts inside), random sizes.
void describe_synthetic(t_true_shape_optimizer& e, std::mt19937& rng, bool sheet_holes,
                        bool open_part_holes) {
    std::uniform_real_distribution<double> size(2.0, 9.0);
    std::uniform_int_distribution<int> kind(0, 5);
    const int32_t n = 24;
    e.set_part_count(n);
    for (int32_t p = 0; p < n; ++p) {
        const double a = size(rng);
        const double b = size(rng);
        switch (kind(rng)) {
            case 0:
                polygon_part(e, p, rectangle(a, b), 90, 1, p);
                break;
            case 1:
                polygon_part(e, p, l_shape(a + 2, b + 2, a / 2, b / 2), 90, 1, p);
                break;
            case 2: {
                // A slot: a rectangle with a half-circle cap on the right.
                const t_outline slot = {{0, 0}, {a, 0}, {a, b}, {0, b}};
                polygon_part(e, p, slot, 45, 0, p);
                e.set_part_arc(p, 1, a, b / 2, 0, 1);
                break;
            }
            case 3: {
                // A rectangle with a concave (clockwise) bite out of its top edge.
                const double w = a + 2;
                const double h = b + 3;
                const t_outline bitten = {{0, 0}, {w, 0}, {w, h}, {w * 0.75, h}, {w * 0.25, h}, {0, h}};
                polygon_part(e, p, bitten, 180, 1, p);
                e.set_part_arc(p, 3, w / 2, h, 1, 3);
                break;
            }
            case 4:
                circle_part(e, p, a, b, std::min(a, b) / 2 + 0.5, 90, 1, p % 2, p);
                if (p % 2)
                    e.set_part_hole(p, 0, 1, 0, a + 0.3, b, std::min(a, b) / 5, open_part_holes, 0);
                break;
            default: {
                const double w = a + 4;
                const double h = b + 4;
                polygon_part(e, p, rectangle(w, h), 90, 0, p, 1);
                polygon_hole(e, p, 0, rectangle(w - 3, h - 3, 1.5, 1.5), open_part_holes && p % 3 != 0);
                break;
            }
        }
    }
    e.set_sheet_count(3);
    for (int32_t s = 0; s < 3; ++s) {
        polygon_sheet(e, s, rectangle(30, 25), s, sheet_holes ? 1 : 0);
        if (sheet_holes) sheet_hole(e, s, 0, rectangle(4, 3, 13, 10));
    }
}

// The cutter gaps are checked from all of a piece's material, the rims of its holes
// included. The engine grows only the outer outlines, so a sheet hole that lies in an open hole
// of a piece is kept clear of that hole's rim but not by the cutter's gap (the kerf of the rim
// would fall into the sheet hole, which is empty anyway). Cases with a cutter therefore have
// either sheet holes or open part holes.
struct t_synthetic_case {
    std::string name;
    t_run_settings settings;
    bool sheet_holes;
    bool open_part_holes;
};

void PrintTo(const t_synthetic_case& c, std::ostream* os) { *os << c.name; }

class SyntheticValidity : public testing::TestWithParam<t_synthetic_case> {};

TEST_P(SyntheticValidity, EveryLayoutIsValid) {
    const t_synthetic_case& c = GetParam();
    for (const uint32_t seed : {42u, 7u}) {
        std::mt19937 rng(seed);
        const auto run = run_engine(c.settings, [&](t_true_shape_optimizer& e) {
            describe_synthetic(e, rng, c.sheet_holes, c.open_part_holes);
        });
        EXPECT_GT(run.placed_piece_count, 0) << "seed " << seed;
        EXPECT_EQ(total_pieces(run), run.placed_piece_count) << "seed " << seed;
        EXPECT_EQ(verdict(run, c.settings), "valid") << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ResultSheets, SyntheticValidity,
    testing::Values(
        t_synthetic_case{"plain", {.level = 3, .resolution = 0.25}, false, true},
        t_synthetic_case{"sheet_holes", {.level = 3, .resolution = 0.25}, true, true},
        t_synthetic_case{"cutter_type_0_sheet_holes", {.level = 3, .resolution = 0.25, .cutter_type = 0, .cutter = 0.3}, true, false},
        t_synthetic_case{"cutter_type_0_parts_in_holes", {.level = 3, .resolution = 0.25, .cutter_type = 0, .cutter = 0.3}, false, true},
        t_synthetic_case{"cutter_type_1_sheet_holes", {.level = 3, .resolution = 0.25, .cutter_type = 1, .cutter = 0.3}, true, false},
        t_synthetic_case{"cutter_type_1_parts_in_holes", {.level = 3, .resolution = 0.25, .cutter_type = 1, .cutter = 0.3}, false, true},
        t_synthetic_case{"one_thread", {.level = 3, .threads = 1, .resolution = 0.25}, true, true},
        t_synthetic_case{"corner_2_direction_1", {.level = 3, .resolution = 0.25, .corner = 2, .direction = 1}, true, true},
        t_synthetic_case{"corner_3_direction_0", {.level = 3, .resolution = 0.25, .corner = 3}, true, true},
        t_synthetic_case{"corner_1_cutter_1", {.level = 3, .resolution = 0.25, .cutter_type = 1, .cutter = 0.4, .corner = 1}, false, true}),
    [](const auto& info) { return info.param.name; });

// ---- the benchmark instances of bench/data/nesting ----

struct t_instance_case {
    std::string name;
    std::string instance;
    t_run_settings settings;
    bool strip;
};

void PrintTo(const t_instance_case& c, std::ostream* os) { *os << c.name; }

class SharedInstances : public testing::TestWithParam<t_instance_case> {};

TEST_P(SharedInstances, AllPiecesPlacedAndValid) {
    const t_instance_case& c = GetParam();
    t_nesting_instance instance;
    ASSERT_TRUE(read_nesting_instance(nesting_instance_path(c.instance), instance));
    const auto plan = c.strip ? nesting_run::strip_plan(instance) : nesting_run::bin_plan(instance);
    const auto run = run_engine(c.settings, [&](t_true_shape_optimizer& e) {
        nesting_run::describe_instance(e, instance, plan);
    });
    EXPECT_EQ(run.placed_piece_count, instance.piece_count());
    EXPECT_EQ(total_pieces(run), instance.piece_count());
    EXPECT_EQ(verdict(run, c.settings), "valid");
    if (c.strip) {
        ASSERT_EQ(run.sheets.size(), 1u);
        // A strip at least as long as the pieces' area needs, and not absurdly longer.
        const double length = nesting_run::highest_placed_y(run);
        EXPECT_GE(length, instance.total_area() / instance.strip_height - 1e-6);
        EXPECT_LE(length, 2.0 * instance.total_area() / instance.strip_height + 15.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ResultSheets, SharedInstances,
    testing::Values(
        t_instance_case{"jakobs1_bins", "jakobs1", {.level = 2, .resolution = 0.32}, false},
        t_instance_case{"jakobs1_strip_cutter_1", "jakobs1", {.level = 2, .resolution = 0.32, .cutter_type = 1, .cutter = 0.2}, true},
        t_instance_case{"shapes0_bins_cutter_0", "shapes0", {.level = 2, .resolution = 0.32, .cutter_type = 0, .cutter = 0.1}, false},
        t_instance_case{"shirts_seed_1", "shirts", {.level = 2, .seed = 1, .resolution = 0.32}, false},
        t_instance_case{"shirts_seed_2_strip", "shirts", {.level = 2, .seed = 2, .resolution = 0.32}, true},
        t_instance_case{"shirts_seed_3_corner_3", "shirts", {.level = 2, .seed = 3, .resolution = 0.32, .corner = 3, .direction = 1}, false}),
    [](const auto& info) { return info.param.name; });

// ---- determinism and threads ----

std::vector<std::string> placement_lines(const nesting_run::t_captured_run& run) {
    std::vector<std::string> lines;
    for (const auto& sheet : run.sheets) {
        for (const auto& piece : sheet.pieces) {
            char line[200];
            std::snprintf(line, sizeof line, "%d %d %d %.17g %d %.17g %.17g", piece.sheet_index,
                          piece.part_index, piece.part_tag, piece.angle, piece.mirrored,
                          piece.offset_x, piece.offset_y);
            lines.emplace_back(line);
        }
    }
    return lines;
}

// Evaluations are pure: a seed gives the same placements for 2, 4 and 8 threads, and again on
// a second run. (One thread takes the sequential path with reuse and may differ.)
TEST(ResultSheets, SameSeedSameResultForEveryThreadCount) {
    t_nesting_instance instance;
    ASSERT_TRUE(read_nesting_instance(nesting_instance_path("shirts"), instance));
    for (const int32_t seed : {5, 11}) {
        std::vector<std::string> reference;
        for (const int32_t threads : {2, 4, 8, 2}) {
            const t_run_settings settings{.level = 12, .threads = threads, .seed = seed, .resolution = 0.4};
            const auto run = run_engine(settings, [&](t_true_shape_optimizer& e) {
                nesting_run::describe_instance(e, instance, nesting_run::bin_plan(instance), 1);
            });
            const auto lines = placement_lines(run);
            ASSERT_FALSE(lines.empty());
            if (reference.empty()) reference = lines;
            else EXPECT_EQ(lines, reference) << "seed " << seed << ", " << threads << " threads";
        }
    }
}

// The smoke run of a full search: level 42 on eight threads (kept small for the sanitizers).
TEST(ResultSheets, Level42OnEightThreadsSmoke) {
    t_nesting_instance instance;
    ASSERT_TRUE(read_nesting_instance(nesting_instance_path("jakobs1"), instance));
    const t_run_settings settings{.level = 42, .threads = 8, .seed = 3, .resolution = 0.4};
    t_true_shape_optimizer engine;
    nesting_run::t_captured_run run;
    nesting_run::attach_capture(engine, run);
    apply(engine, settings);
    nesting_run::describe_instance(engine, instance, nesting_run::bin_plan(instance), 1);
    engine.optimize();
    EXPECT_EQ(run.placed_piece_count, instance.piece_count());
    EXPECT_GE(engine.solver.evaluation_count, 84);  // the parents and at least one generation
    EXPECT_EQ(verdict(run, settings), "valid");
}

// A stop requested from the progress callback (as the manager's relay does, here from the
// evaluation threads) ends the run early; whatever it placed is a valid layout.
TEST(ResultSheets, StopDuringTheSearchKeepsValidResults) {
    t_nesting_instance instance;
    ASSERT_TRUE(read_nesting_instance(nesting_instance_path("shirts"), instance));
    for (const int stop_after : {1, 40, 400, 4000}) {
        // The progress hook is what the search calls (from the evaluation threads too); the
        // manager's hook passes its stop on just like this.
        struct t_stopper {
            t_true_shape_optimizer* engine;
            std::atomic<int> calls{0};
            int stop_after;
        };
        t_true_shape_optimizer engine;
        t_stopper stopper{&engine, {}, stop_after};
        nesting_run::t_captured_run run;
        nesting_run::attach_capture(engine, run);
        const t_run_settings settings{.level = 42, .threads = 4, .resolution = 0.4};
        apply(engine, settings);
        engine.progress_hook = {[](void* data) {
                                        auto* s = static_cast<t_stopper*>(data);
                                        if (++s->calls == s->stop_after) s->engine->request_stop();
                                    },
                                    &stopper};
        nesting_run::describe_instance(engine, instance, nesting_run::bin_plan(instance));
        engine.optimize();
        EXPECT_TRUE(engine.is_idle()) << stop_after;
        EXPECT_TRUE(run.results_seen) << stop_after;
        if (stop_after <= 40) {
            EXPECT_LT(run.placed_piece_count, instance.piece_count()) << stop_after;
        }
        EXPECT_EQ(total_pieces(run), run.placed_piece_count) << stop_after;
        EXPECT_EQ(verdict(run, settings), "valid") << stop_after;
    }
}

}  // namespace
