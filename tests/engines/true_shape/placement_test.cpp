// Placement on the sheet raster: the collision test, the lowest fit with hints, the two placers,
// merging, and the evaluation of a whole sequence on prepared rasters.
#include "engines/true_shape/placement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engines/true_shape/part_orientations.h"
#include "engines/true_shape/population_search.h"
#include "tests/engines/true_shape/evaluation_fixtures.h"
#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {

using t_rows = std::vector<std::vector<t_raster_interval>>;

t_raster_shape make_raster(const t_rows& rows, int32_t width, std::vector<t_vertex_cell> cells = {}) {
    t_raster_shape raster;
    raster.rows.resize(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) raster.rows[r].intervals = rows[r];
    raster.width = width;
    raster.vertex_cells = std::move(cells);
    for (const auto& row : rows)
        if (!row.empty()) raster.max_end_column = std::max(raster.max_end_column, row.back().end);
    return raster;
}

// A sheet of `rows` rows and `width` columns, blocked only at both borders (sheet form).
t_raster_shape open_sheet(int32_t rows, int32_t width) {
    return make_raster(t_rows(size_t(rows), {{0, 0}, {width, width}}), width);
}

// ---- test_position ----

struct t_position_case {
    std::string name;
    t_raster_shape sheet;
    t_raster_shape piece;
    int32_t x;
    int32_t row;
    bool blocked;
    bool exhausted;
    int32_t resume;
};

void PrintTo(const t_position_case& c, std::ostream* os) { *os << c.name; }

class TestPosition : public testing::TestWithParam<t_position_case> {};

TEST_P(TestPosition, BlockedResumeAndExhausted) {
    const t_position_case& c = GetParam();
    int32_t resume = -7;
    bool exhausted = true;
    EXPECT_EQ(test_position(c.sheet, c.piece, c.x, c.row, resume, exhausted), c.blocked);
    EXPECT_EQ(exhausted, c.exhausted);
    if (c.blocked && !c.exhausted) {
        EXPECT_EQ(resume, c.resume);
    }
}

// Sheet rows: border [0,0], an obstacle [20,30] in row 1, border [100,100].
t_raster_shape obstacle_sheet() {
    return make_raster({{{0, 0}, {100, 100}}, {{0, 0}, {20, 30}, {100, 100}}, {{0, 0}, {100, 100}}}, 100);
}

// Six rows with the obstacle [20,30] from row 2 on.
t_raster_shape obstacle_from_row_2() {
    t_rows rows(6, std::vector<t_raster_interval>{{0, 0}, {20, 30}, {100, 100}});
    rows[0] = rows[1] = {{0, 0}, {100, 100}};
    return make_raster(rows, 100);
}

// A 2-row piece covering [0, 10] in both rows.
t_raster_shape block_piece() { return make_raster({{{0, 10}}, {{0, 10}}}, 10); }

INSTANTIATE_TEST_SUITE_P(
    Placement, TestPosition,
    testing::Values(
        t_position_case{"free", obstacle_sheet(), block_piece(), 40, 0, false, false, 0},
        // Intervals that share only an end column touch, which is allowed.
        t_position_case{"touching_obstacle_left", obstacle_sheet(), block_piece(), 10, 0, false, false, 0},
        t_position_case{"one_column_into_obstacle", obstacle_sheet(), block_piece(), 11, 0, true, false, 30},
        t_position_case{"overlapping_obstacle", obstacle_sheet(), block_piece(), 25, 0, true, false, 30},
        t_position_case{"touching_obstacle_right", obstacle_sheet(), block_piece(), 30, 1, false, false, 0},
        t_position_case{"touching_left_border", obstacle_sheet(), block_piece(), 0, 0, false, false, 0},
        // Past the border nothing further right can fit either.
        t_position_case{"into_the_right_border", obstacle_sheet(), block_piece(), 91, 0, true, true, 0},
        t_position_case{"past_the_right_border", obstacle_sheet(), block_piece(), 101, 0, true, true, 0},
        t_position_case{"row_without_intervals", make_raster({{}, {}}, 100), block_piece(), 5, 0, true, true, 0},
        // The piece's second interval meets the obstacle; at 24 (that interval moved past
        // it) the first one meets it, so the jump goes on to 30, where the row fits.
        t_position_case{"second_interval_of_a_row", obstacle_sheet(), make_raster({{{0, 2}, {6, 8}}}, 8),
                        14, 1, true, false, 30},
        // A gap too narrow for the piece is jumped over in the same test.
        t_position_case{"narrow_gap_jumped",
                        make_raster({{{0, 0}, {20, 30}, {35, 50}, {100, 100}}}, 100),
                        make_raster({{{0, 10}}}, 10), 15, 0, true, false, 50},
        // The piece's first row lands below the obstacle and is free; the vertex cell in row 2
        // rejects before the other rows are compared (a row would jump to 30, the cell jumps
        // by its own column).
        t_position_case{"vertex_cell_quick_rejection", obstacle_from_row_2(),
                        make_raster(t_rows(5, std::vector<t_raster_interval>{{0, 4}}), 4, {{2, 4}}),
                        20, 0, true, false, 26},
        // The row that blocked last is compared first: its jump wins over the vertex cell's.
        t_position_case{"blocking_row_before_vertex_cells",
                        make_raster(t_rows(6, std::vector<t_raster_interval>{{0, 0}, {20, 30}, {100, 100}}), 100),
                        make_raster(t_rows(5, std::vector<t_raster_interval>{{0, 4}}), 4, {{2, 4}}),
                        20, 0, true, false, 30}),
    [](const auto& info) { return info.param.name; });

// Random rasters against a brute-force reference: whatever row the test starts with, a position
// is blocked exactly when some covered interval overlaps a blocked one by more than an end
// column (or lies beyond the row's last blocked interval), every column the test jumps over
// is blocked too, and a row reported exhausted has no free column further right.
bool reference_blocked(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t x, int32_t row) {
    for (int32_t j = 0; j < piece.row_count(); ++j) {
        for (const t_raster_interval& c : piece.rows[size_t(j)].intervals) {
            const auto& blocked = sheet.rows[size_t(row + j)].intervals;
            bool beyond = true;
            for (const t_raster_interval& b : blocked) {
                if (b.end > x + c.start) beyond = false;
                if (b.start < x + c.end && b.end > x + c.start) return true;
            }
            if (beyond) return true;
        }
    }
    return false;
}

TEST(Placement, TestPositionAgreesWithBruteForce) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int trial = 0; trial < 300; ++trial) {
        const int32_t width = 60;
        t_rows sheet_rows(8);
        for (auto& row : sheet_rows) {
            int32_t at = -3;
            while (true) {
                at += 2 + coin(rng) * 3;
                if (at >= width - 4) break;
                const int32_t end = at + coin(rng);
                row.push_back({std::max(at, 0), end});
                at = end;
            }
            row.push_back({width, width});
        }
        t_rows piece_rows(size_t(1 + coin(rng)));
        std::vector<t_vertex_cell> cells;
        for (size_t j = 0; j < piece_rows.size(); ++j) {
            const int32_t s0 = coin(rng);
            const int32_t e0 = s0 + 1 + coin(rng);
            piece_rows[j].push_back({s0, e0});
            if (coin(rng) == 0) piece_rows[j].push_back({e0 + 2, e0 + 3 + coin(rng)});
            cells.push_back({int32_t(j), s0 + 1});
        }
        const t_raster_shape sheet = make_raster(sheet_rows, width);
        const t_raster_shape piece = make_raster(piece_rows, piece_rows[0].back().end, coin(rng) ? cells : std::vector<t_vertex_cell>{});
        for (int32_t row = 0; row + piece.row_count() <= sheet.row_count(); ++row) {
            for (int32_t x = 0; x <= width; ++x) {
                const bool expected = reference_blocked(sheet, piece, x, row);
                for (int32_t first = 0; first < piece.row_count(); ++first) {
                    int32_t start_row = first;
                    int32_t resume = 0;
                    bool exhausted = false;
                    const bool blocked = test_position(sheet, piece, x, row, resume, exhausted, start_row);
                    ASSERT_EQ(blocked, expected) << "trial " << trial << " x " << x << " row " << row << " first " << first;
                    if (blocked && exhausted) {
                        for (int32_t later = x + 1; later <= width + 2; ++later)
                            ASSERT_TRUE(reference_blocked(sheet, piece, later, row))
                                << "trial " << trial << " x " << x << " exhausted, but " << later << " is free";
                    }
                    if (!blocked || exhausted) continue;
                    ASSERT_GT(resume, x) << "trial " << trial;
                    for (int32_t skipped = x + 1; skipped < resume && skipped <= width; ++skipped)
                        ASSERT_TRUE(reference_blocked(sheet, piece, skipped, row))
                            << "trial " << trial << " x " << x << " skips free " << skipped;
                }
            }
        }
    }
}

// ---- the widest gaps of a sheet row ----

struct t_gap_case {
    std::string name;
    std::vector<t_raster_interval> row;
    int32_t widest;
};

void PrintTo(const t_gap_case& c, std::ostream* os) { *os << c.name; }

class WidestGap : public testing::TestWithParam<t_gap_case> {};

TEST_P(WidestGap, OfOneRow) {
    const t_gap_case& c = GetParam();
    std::vector<int32_t> gaps;
    compute_widest_gaps(make_raster({c.row}, 100), 0, 1, gaps);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0], c.widest);
}

INSTANTIATE_TEST_SUITE_P(
    Placement, WidestGap,
    testing::Values(t_gap_case{"open_row", {{0, 0}, {100, 100}}, 100},
                    t_gap_case{"obstacle", {{0, 0}, {20, 30}, {100, 100}}, 70},
                    // From column 0 to the first blocked interval is room too.
                    t_gap_case{"room_left_of_the_first_interval", {{45, 50}, {60, 100}}, 45},
                    t_gap_case{"full_row", {{0, 100}}, 0},
                    // A row without intervals has nothing available (the collision test says so).
                    t_gap_case{"no_intervals", {}, -1}),
    [](const auto& info) { return info.param.name; });

// Random sheets and pieces: the lowest fit with the widest-gap row skip finds exactly what it
// finds without, from any hint; and the placers with it choose what the plain scan chooses
// (SmallestBoxPruningNeverChangesTheChoice below).
TEST(Placement, WidestGapSkipNeverChangesTheLowestFit) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int trial = 0; trial < 400; ++trial) {
        const int32_t width = 60;
        t_rows sheet_rows(12);
        for (auto& row : sheet_rows) {
            int32_t at = -3;
            while (true) {
                at += 2 + coin(rng) * 4;
                if (at >= width - 4) break;
                const int32_t end = at + coin(rng) * 3;
                row.push_back({std::max(at, 0), end});
                at = end;
            }
            row.push_back({width, width});
        }
        t_rows piece_rows(size_t(1 + coin(rng)));
        for (auto& row : piece_rows) {
            const int32_t s0 = coin(rng);
            row.push_back({s0, s0 + 1 + coin(rng) * 3});
            if (coin(rng) == 0) row.push_back({row[0].end + 1, row[0].end + 2 + coin(rng)});
        }
        const t_raster_shape sheet = make_raster(sheet_rows, width);
        t_raster_shape piece = make_raster(piece_rows, 0);
        piece.width = piece.max_end_column;
        find_widest_row(piece);
        ASSERT_GE(piece.widest_row, 0);
        std::vector<int32_t> gaps;
        compute_widest_gaps(sheet, 0, sheet.row_count(), gaps);
        const int32_t highest = sheet.row_count() - piece.row_count();
        for (int32_t hint_row = -1; hint_row <= highest; ++hint_row) {
            t_position_hint plain_hint{hint_row < 0 ? 0 : int32_t(coin(rng)), hint_row};
            t_position_hint skip_hint = plain_hint;
            int32_t plain_x = -1, plain_row = -1, plain_last = highest;
            int32_t skip_x = -1, skip_row = -1, skip_last = highest;
            const bool plain = find_lowest_fit(sheet, piece, plain_x, plain_row, plain_last, plain_hint);
            const bool skip = find_lowest_fit(sheet, piece, skip_x, skip_row, skip_last, skip_hint, gaps.data());
            ASSERT_EQ(skip, plain) << "trial " << trial << " hint row " << hint_row;
            if (!plain) continue;
            EXPECT_EQ(skip_x, plain_x) << "trial " << trial << " hint row " << hint_row;
            EXPECT_EQ(skip_row, plain_row) << "trial " << trial << " hint row " << hint_row;
        }
    }
}

// ---- find_lowest_fit ----

TEST(Placement, LowestFitSearchesRowsFromTheBottomAndKeepsAHint) {
    // Row 0 and 1 are full up to column 95; row 2 is free.
    const t_raster_shape sheet = make_raster(
        {{{0, 95}, {100, 100}}, {{0, 95}, {100, 100}}, {{0, 0}, {100, 100}}, {{0, 0}, {100, 100}}}, 100);
    const t_raster_shape piece = make_raster({{{0, 10}}, {{0, 10}}}, 10);
    t_position_hint hint;
    int32_t x = -1, row = -1, last = 2;
    ASSERT_TRUE(find_lowest_fit(sheet, piece, x, row, last, hint));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(x, 0);  // touching the border column is allowed
    EXPECT_EQ(last, 2);
    EXPECT_EQ(hint.row, 2);
    EXPECT_EQ(hint.x, 0);

    // Not above the last row allowed; the hint stays.
    last = 1;
    hint = {};
    EXPECT_FALSE(find_lowest_fit(sheet, piece, x, row, last, hint));
    EXPECT_EQ(hint.row, -1);

    // A hint starts the search at its row and column: everything before counts as blocked.
    hint = {50, 2};
    last = 2;
    ASSERT_TRUE(find_lowest_fit(sheet, piece, x, row, last, hint));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(x, 50);
    // A hint row above the limit finds nothing.
    hint = {0, 3};
    EXPECT_FALSE(find_lowest_fit(sheet, piece, x, row, last, hint));
}

TEST(Placement, HintsPackRowAndColumn) {
    t_index_cache cache;
    reset_index_cache(cache, 3);
    EXPECT_EQ(read_hint(cache, 1).x, -1);
    EXPECT_EQ(read_hint(cache, 1).row, -1);
    reset_hints(cache, 3);
    EXPECT_EQ(read_hint(cache, 2).x, 0);
    EXPECT_EQ(read_hint(cache, 2).row, -1);
    write_hint(cache, 1, {123456789, 4567});
    EXPECT_EQ(read_hint(cache, 1).x, 123456789);
    EXPECT_EQ(read_hint(cache, 1).row, 4567);
    EXPECT_EQ(read_hint(cache, 0).row, -1);
    // Out of range: nothing written, the default read.
    write_hint(cache, 3, {1, 1});
    EXPECT_EQ(read_hint(cache, 3).row, -1);
    reset_hints(cache, 5);
    EXPECT_EQ(cache.entries.size(), 5u);
}

// ---- merging ----

TEST(Placement, MergeSkipsRowsBelowTheSheetAndStopsAtItsTop) {
    t_raster_shape sheet = open_sheet(3, 100);
    const t_raster_shape piece = make_raster({{{0, 5}}, {{0, 5}}, {{0, 5}}, {{0, 5}}}, 5);
    t_raster_row scratch;
    merge_piece(sheet, piece, 40, -1, 0, scratch);
    ASSERT_EQ(sheet.row_count(), 3);
    EXPECT_EQ(sheet.rows[0].intervals, (std::vector<t_raster_interval>{{0, 0}, {40, 45}, {100, 100}}));
    EXPECT_EQ(sheet.rows[2].intervals, (std::vector<t_raster_interval>{{0, 0}, {40, 45}, {100, 100}}));
    merge_piece(sheet, piece, 45, 1, 0, scratch);
    EXPECT_EQ(sheet.rows[0].intervals.size(), 3u);
    EXPECT_EQ(sheet.rows[1].intervals, (std::vector<t_raster_interval>{{0, 0}, {40, 50}, {100, 100}}));
}

// Placed pieces are merged a column wider on each side, so the next piece cannot share a column
// with them; the widened intervals of one row that meet are one interval.
TEST(Placement, MergeWidensByTheClearance) {
    t_raster_shape sheet = open_sheet(1, 100);
    const t_raster_shape piece = make_raster({{{0, 3}, {5, 8}}}, 8);
    t_raster_row scratch;
    merge_piece(sheet, piece, 50, 0, 1, scratch);
    EXPECT_EQ(sheet.rows[0].intervals, (std::vector<t_raster_interval>{{0, 0}, {49, 59}, {100, 100}}));
    merge_piece(sheet, make_raster({{{0, 1}}}, 1), 1, 0, 1, scratch);
    EXPECT_EQ(sheet.rows[0].intervals.front(), (t_raster_interval{0, 3}));
}

TEST(Placement, CutterShiftInWholeRows) {
    t_nesting_parameters parameters;
    parameters.cutter_type = 1;
    parameters.resolution = 1.0;
    for (const auto& [diameter, rows] : std::vector<std::pair<double, int32_t>>{
             {2.5, 3}, {3.0000000001, 3}, {3.0, 3}, {0.2, 1}, {0.0, 0}}) {
        parameters.cutter_diameter = diameter;
        EXPECT_EQ(cutter_shift_rows(parameters), rows) << diameter;
    }
}

// ---- placers on prepared rasters ----

TEST(Placement, PieceLargerThanTheSheetStaysUnplaced) {
    t_prepared p;
    p.engine.set_part_count(2);
    polygon_part(p.engine, 0, rectangle(5, 30), 90);  // fits only turned, exactly as wide
    polygon_part(p.engine, 1, rectangle(31, 31), 90);
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(30, 20));
    p.prepare();
    const t_true_shape_solution s = p.evaluate(p.solution(0, 1));
    EXPECT_EQ(s.evaluated, 1);
    ASSERT_EQ(s.placed_count, 1);
    EXPECT_EQ(s.placements[0].part_index, 0);
    EXPECT_EQ(p.engine.solver.parts[0].kept_angles[size_t(s.placements[0].rotation)], 90.0);
    EXPECT_DOUBLE_EQ(s.placed_area, 150.0);
}

// Two orientations reaching the same lowest row: the one that makes the smaller box with what
// is placed wins, the earlier one on equal boxes.
TEST(Placement, EqualLowestRowPrefersTheSmallerBox) {
    t_prepared p;
    p.engine.set_part_count(2);
    polygon_part(p.engine, 0, rectangle(20, 4));
    polygon_part(p.engine, 1, rectangle(6, 4), 90);  // 6 x 4 flat, 4 x 6 upright
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(40, 30));
    p.prepare();
    const t_true_shape_solution s = p.evaluate(p.solution(0, 1));
    ASSERT_EQ(s.placed_count, 2);
    // Both orientations of the small part fit at row 0 beside the long one; lying flat keeps
    // the box 4 high.
    EXPECT_EQ(p.engine.solver.parts[1].kept_angles[size_t(s.placements[1].rotation)], 0.0);
    EXPECT_DOUBLE_EQ(s.placements[1].y, 0.0);
    EXPECT_NEAR(s.max_y, 4.0, 1e-9);
}

// Mask bytes all 0: the piece is tried only in the second pass, after every other piece.
TEST(Placement, MaskZeroWaitsForTheSecondPass) {
    t_prepared p;
    p.engine.set_part_count(2);
    polygon_part(p.engine, 0, rectangle(10, 10));
    polygon_part(p.engine, 1, rectangle(5, 5));
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(40, 40));
    p.prepare();
    t_true_shape_solution s = p.solution(0, 1);
    s.orientation_masks[0][0] = 0;
    s = p.evaluate(s);
    ASSERT_EQ(s.placed_count, 2);
    EXPECT_EQ(s.placements[0].part_index, 1);
    EXPECT_EQ(s.placements[1].part_index, 0);
    EXPECT_DOUBLE_EQ(s.placements[0].x, 0.0);
    EXPECT_GE(s.placements[1].x, 5.0);
}

// Pieces that fill the sheet exactly fit (touching the border and each other); a third one
// finds no room.
TEST(Placement, ExactFitsAndAFullSheet) {
    t_prepared p;
    p.engine.set_part_count(3);
    for (int32_t k = 0; k < 3; ++k) polygon_part(p.engine, k, rectangle(4, 5));
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(8.00001, 5));
    p.prepare();
    const t_true_shape_solution s = p.evaluate(p.solution());
    EXPECT_EQ(s.placed_count, 2);
    for (int i = 0; i < s.placed_count; ++i) EXPECT_DOUBLE_EQ(s.placements[size_t(i)].y, 0.0);
}

// With cutter type 1 (d = 2.5, resolution 1, so 3 rows) the grown raster is merged 3 rows lower
// and 3 units further left than the plain piece: neighbours stand exactly one cut apart.
TEST(Placement, CutterType1MergesTheGrownRasterShifted) {
    t_prepared p;
    p.engine.set_cutter_type(1);
    p.engine.set_cutter_diameter(2.5);
    p.engine.set_part_count(2);
    polygon_part(p.engine, 0, rectangle(10, 10));
    polygon_part(p.engine, 1, rectangle(10, 10));
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(40, 10));
    p.prepare();
    const t_true_shape_solution s = p.evaluate(p.solution());
    ASSERT_EQ(s.placed_count, 2);
    EXPECT_DOUBLE_EQ(s.placements[0].x, 0.0);
    EXPECT_DOUBLE_EQ(s.placements[0].y, 0.0);
    // The grown piece (16 wide) starts 3 left of the first plain piece: the next plain piece
    // starts after it, 13 from 0 (and the clearance column).
    EXPECT_NEAR(s.placements[1].x, 13.0, 1e-5);
    EXPECT_DOUBLE_EQ(s.placements[1].y, 0.0);
    const t_raster_shape& work = p.workspace.work_raster;
    // Row 0 of the working raster holds the first grown piece from column -3 (clipped by the
    // border interval) and the second from 10.
    const double scale = p.engine.solver.column_scale;
    ASSERT_GE(work.rows[0].count(), 2);
    EXPECT_NEAR(work.rows[0].intervals.back().start / scale, 40.0, 1e-6);
    EXPECT_NEAR(work.rows[0].intervals[0].end / scale, 26.0, 1e-5);
}

// Mirrored orientations carry their own max_end_column: the smallest-box placer sees the
// mirrored L as wide as it is.
TEST(Placement, SmallestBoxKeepsInsideTheCurrentBox) {
    t_prepared p;
    p.engine.set_part_count(3);
    polygon_part(p.engine, 0, rectangle(20, 20));
    polygon_part(p.engine, 1, rectangle(3, 3));
    polygon_part(p.engine, 2, l_shape(10, 10, 6, 6), 90, 1);
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(60, 60));
    p.prepare();
    for (const t_true_shape_part& part : p.engine.solver.parts) {
        for (const t_orientation_entry& entry : part.orientations) {
            const t_raster_shape& raster = p.engine.solver.occupancy_rasters.rasters[size_t(entry.raster)];
            EXPECT_GT(raster.max_end_column, 0);
            EXPECT_LE(raster.max_end_column, raster.width + 1);
        }
    }
    const t_true_shape_solution s = p.evaluate(p.solution(1, 1));
    ASSERT_EQ(s.placed_count, 3);
    // The small square and the L fit beside or above the big square without growing the
    // box beyond what the first two pieces need.
    EXPECT_LE(s.max_x, 30.0 + 1e-6);
    EXPECT_LE(s.max_y, 30.0 + 1e-6);
}

// The smallest-box placer as a plain scan: every row up to the best box's top, the leftmost fit
// of each (found with the collision test's jumps, checked on their own above), no pruning and
// no hints. The placer skips rows and stops row scans early where no position can
// beat the best box; it must choose exactly what this scan chooses.
bool plain_smallest_box(const t_raster_shape& work, const t_piece_request& piece, int pass,
                        const t_evaluation_context& context, const t_solution_box& box,
                        t_piece_choice& out) {
    const double resolution = context.parameters->resolution;
    const double precision = context.parameters->precision;
    const double scale = context.column_scale;
    const t_raster_array& table = context.collision_rasters();
    double extent_x = 0.0, extent_y = 0.0;
    for (int32_t k = 0; k < piece.orientation_count; ++k) {
        const t_raster_shape& raster = table.rasters[size_t(piece.first_raster + k)];
        extent_x = std::max(extent_x, raster.max_end_column / scale);
        extent_y = std::max(extent_y, raster.row_count() * resolution);
    }
    extent_x += 1.0;
    extent_y += 1.0;
    t_solution_box limit{box.min_x > extent_x ? 0.0 : box.min_x, box.min_y > extent_y ? 0.0 : box.min_y,
                         box.max_x + extent_x < 0.0 ? extent_x : box.max_x + extent_x,
                         box.max_y + extent_y < 0.0 ? extent_y : box.max_y + extent_y};
    double best = (limit.max_x - limit.min_x) * (limit.max_y - limit.min_y);
    bool taken = false;
    for (int32_t k = 0; k < piece.orientation_count; ++k) {
        if (piece.mask[size_t(k)] != (pass == 0 ? 1 : 0)) continue;
        const t_raster_shape& raster = table.rasters[size_t(piece.first_raster + k)];
        for (int32_t row = 0; row <= work.row_count() - raster.row_count(); ++row) {
            if ((row + raster.row_count()) * resolution > limit.max_y) break;
            // Columns are fine (about 1e8 across the sheet): jump as the collision test allows.
            for (int32_t x = 0; x <= work.width - raster.width;) {
                int32_t resume = 0;
                bool exhausted = false;
                if (test_position(work, raster, x, row, resume, exhausted)) {
                    if (exhausted) break;
                    x = resume;
                    continue;
                }
                const double x0 = x / scale, y0 = row * resolution;
                const double x1 = x0 + raster.max_end_column / scale;
                const double y1 = y0 + raster.row_count() * resolution;
                const t_solution_box combined{std::min(box.min_x, x0), std::min(box.min_y, y0),
                                              std::max(box.max_x, x1), std::max(box.max_y, y1)};
                const double area = (combined.max_x - combined.min_x) * (combined.max_y - combined.min_y);
                if (area < best) {
                    out = {x, row, k};
                    best = area;
                    limit = combined;
                    taken = true;
                }
                break;
            }
            const bool inside = taken && limit.max_x - limit.min_x <= box.max_x - box.min_x &&
                                limit.max_y - limit.min_y <= box.max_y - box.min_y &&
                                std::fabs(limit.min_x - box.min_x) <= 2.0 * precision &&
                                std::fabs(limit.max_x - box.max_x) <= 2.0 * precision &&
                                std::fabs(limit.min_y - box.min_y) <= 2.0 * precision &&
                                std::fabs(limit.max_y - box.max_y) <= 2.0 * precision;
            if (inside) break;
        }
    }
    return taken;
}

// Random part-filled sheets and solution boxes (empty, around the placed pieces, off to one
// side): the placer, with its pruning and its position hints, and the plain scan choose the
// same position and orientation.
TEST(Placement, SmallestBoxPruningNeverChangesTheChoice) {
    t_prepared p;
    p.engine.set_resolution(0.5);
    p.engine.set_part_count(4);
    polygon_part(p.engine, 0, rectangle(6, 3), 90, 1);
    polygon_part(p.engine, 1, l_shape(7, 5, 4, 2), 90, 1);
    polygon_part(p.engine, 2, rectangle(2.5, 2.5), 90);
    polygon_part(p.engine, 3, l_shape(4, 9, 2, 5), 45);
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(30, 24));
    p.prepare();
    const t_true_shape_solver& solver = p.engine.solver;
    const t_raster_shape& sheet = solver.sheet_rasters.rasters[size_t(solver.sheets[0].raster_index)];
    const double scale = p.context.column_scale;
    const double resolution = solver.parameters.resolution;
    std::mt19937 rng(7);
    int32_t compared = 0;
    for (int trial = 0; trial < 400; ++trial) {
        t_raster_shape work;
        work.assign(sheet);
        t_raster_row scratch;
        t_solution_box placed;
        if (trial % 3 == 0) {  // a full-width floor: the hints then move up row by row
            const int32_t floor_rows = 1 + int32_t(rng() % 8);
            merge_piece(work, make_raster(t_rows(size_t(floor_rows), {{0, work.width}}), work.width), 0, 0, 0,
                        scratch);
            placed.min_x = 0.0;
            placed.min_y = 0.0;
            placed.max_x = work.width / scale;
            placed.max_y = floor_rows * resolution;
        }
        const int pieces = int(rng() % 6);
        for (int i = 0; i < pieces; ++i) {
            const t_true_shape_part& part = solver.parts[rng() % solver.parts.size()];
            const int32_t raster = part.orientations[rng() % part.orientations.size()].raster;
            const t_raster_shape& grown = solver.occupancy_rasters.rasters[size_t(raster)];
            const int32_t row = int32_t(rng() % uint32_t(std::max(1, work.row_count() - grown.row_count())));
            const int32_t x = int32_t(rng() % uint32_t(std::max(1, work.width - grown.width)));
            merge_piece(work, grown, x, row, k_column_clearance, scratch);
            placed.min_x = std::min(placed.min_x, x / scale);
            placed.min_y = std::min(placed.min_y, row * resolution);
            placed.max_x = std::max(placed.max_x, (x + grown.max_end_column) / scale);
            placed.max_y = std::max(placed.max_y, (row + grown.row_count()) * resolution);
        }
        t_solution_box box = placed;
        if (trial % 4 == 3 && pieces > 0) {  // a box that does not hold what the raster has
            box.min_x += 3.0;
            box.max_y -= 2.0;
            if (box.max_y < box.min_y) box.max_y = box.min_y;
        }
        const t_true_shape_part& part = solver.parts[size_t(trial) % solver.parts.size()];
        std::vector<uint8_t> mask(size_t(part.orientation_count));
        for (uint8_t& byte : mask) byte = uint8_t(rng() % 2);
        t_piece_request request;
        request.kind = part.kind;
        request.orientation_count = part.orientation_count;
        request.first_raster = part.orientations[0].raster;
        request.mask = mask;
        // The hints the placer leaves must hold for later calls of the same evaluation, also
        // after further pieces filled the raster: the second round asks again with the hints
        // of the first, the third merges one more piece first.
        t_index_cache hints;
        reset_hints(hints, solver.occupancy_rasters.count);
        for (int round = 0; round < 3; ++round) {
            if (round == 2) {
                const t_raster_shape& grown = solver.occupancy_rasters.rasters[rng() % solver.parts.size()];
                merge_piece(work, grown, int32_t(rng() % uint32_t(std::max(1, work.width - grown.width))),
                            int32_t(rng() % uint32_t(std::max(1, work.row_count() - grown.row_count()))),
                            k_column_clearance, scratch);
            }
            for (int pass = 0; pass < 2; ++pass) {
                t_piece_choice pruned, plain;
                std::vector<int32_t> gaps;
                compute_widest_gaps(work, 0, work.row_count(), gaps);
                const bool found =
                    place_piece_smallest_box(work, request, pass, p.context, hints, box, pruned, gaps.data());
                ASSERT_EQ(found, plain_smallest_box(work, request, pass, p.context, box, plain))
                    << "trial " << trial << " round " << round;
                if (!found) continue;
                ++compared;
                EXPECT_EQ(pruned.x, plain.x) << "trial " << trial << " round " << round;
                EXPECT_EQ(pruned.row, plain.row) << "trial " << trial << " round " << round;
                EXPECT_EQ(pruned.orientation, plain.orientation) << "trial " << trial << " round " << round;
            }
        }
    }
    EXPECT_GT(compared, 300);  // the table really exercised the placer
}

// A circle piece counts only its lowest row; circles fill the sheet bottom up.
TEST(Placement, CirclesTakeTheLowestRow) {
    t_prepared p;
    p.engine.set_resolution(0.25);
    p.engine.set_part_count(3);
    for (int32_t k = 0; k < 3; ++k) circle_part(p.engine, k, 0, 0, 5);
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(25, 40));
    p.prepare();
    const t_true_shape_solution s = p.evaluate(p.solution());
    ASSERT_EQ(s.placed_count, 3);
    EXPECT_DOUBLE_EQ(s.placements[0].y, 0.0);
    EXPECT_DOUBLE_EQ(s.placements[1].y, 0.0);
    EXPECT_GT(s.placements[2].y, 0.0);
    EXPECT_LT(s.placements[2].y, 10.0);  // in the dip between the first two
}

// A stop seen before the next piece ends the evaluation; what was placed stays and the solution
// counts as evaluated.
TEST(Placement, StopEndsTheEvaluationEarly) {
    t_prepared p;
    p.engine.set_part_count(4);
    for (int32_t k = 0; k < 4; ++k) polygon_part(p.engine, k, rectangle(5, 5));
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(40, 40));
    p.prepare();
    struct t_counter {
        std::atomic<uint8_t>* stop;
        int calls = 0;
    } counter{&p.engine.solver.stop_requested};
    // Progress is reported before every piece and every orientation tried: the third call
    // comes before the second piece.
    p.context.progress_function = {[](void* data) {
                                       auto* c = static_cast<t_counter*>(data);
                                       if (++c->calls == 3) c->stop->store(1);
                                   },
                                   &counter};
    const t_true_shape_solution s = p.evaluate(p.solution());
    EXPECT_EQ(s.evaluated, 1);
    EXPECT_EQ(s.placed_count, 1);
}

// Identical single-orientation pieces after one that did not fit are skipped.
TEST(Placement, IdenticalPieceAfterAFailedOneIsSkipped) {
    t_prepared p;
    p.engine.set_part_count(3);
    polygon_part(p.engine, 0, rectangle(30, 10));
    polygon_part(p.engine, 1, rectangle(30, 10));
    polygon_part(p.engine, 2, rectangle(30, 10));
    p.engine.set_sheet_count(1);
    polygon_sheet(p.engine, 0, rectangle(31, 10));
    p.prepare();
    int calls = 0;
    p.context.progress_hook = {[](void* data) { ++*static_cast<int*>(data); }, &calls};
    const t_true_shape_solution s = p.evaluate(p.solution());
    EXPECT_EQ(s.placed_count, 1);
    // Pass 0: piece 0 (one call before the piece, one before its orientation), piece 1 (two
    // calls, fails), piece 2 skipped; pass 1 tries only mask-0 orientations: none here, so one
    // call per piece that is not skipped.
    EXPECT_EQ(calls, 2 + 2 + 1);
}

}  // namespace
