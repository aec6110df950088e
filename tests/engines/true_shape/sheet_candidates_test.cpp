// Candidates of a sheet, repetition of a layout on identical sheets, and the hint cache.
#include "engines/true_shape/sheet_candidates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {

// One part description: `copies` identical part records of this outline (or circle radius).
struct t_part_batch {
    t_outline outline;  // empty: a circle of `radius`
    double radius = 0;
    int32_t copies = 1;
    double step = 0;
};

// Defines the parts (copies consecutive) and `sheets` identical 10 x 10 sheets, prepares the
// run and sets up an empty placement state.
void prepare_run(t_true_shape_optimizer& engine, const std::vector<t_part_batch>& batches,
                 int32_t sheets = 1, double sheet_length = 10) {
    int32_t total = 0;
    for (const t_part_batch& batch : batches) total += batch.copies;
    engine.set_part_count(total);
    int32_t p = 0;
    for (const t_part_batch& batch : batches) {
        for (int32_t i = 0; i < batch.copies; ++i, ++p) {
            if (batch.outline.empty()) circle_part(engine, p, 0, 0, batch.radius, batch.step, 0, 0, 10 + p);
            else polygon_part(engine, p, batch.outline, batch.step, 0, 10 + p);
        }
    }
    engine.set_sheet_count(sheets);
    for (int32_t s = 0; s < sheets; ++s) polygon_sheet(engine, s, rectangle(sheet_length, 10), 70 + s);
    ASSERT_TRUE(prepare_only(engine));
    reset_result_sheets(engine.solver);
}

struct t_candidate_case {
    std::string name;
    std::vector<t_part_batch> parts;
    std::vector<int32_t> placed;  // part numbers already on a sheet
    std::vector<int32_t> expected_candidates;
    std::vector<int32_t> expected_remaining;
    uint8_t expected_all_circles;
    uint8_t expected_single_rotation;
};

void PrintTo(const t_candidate_case& c, std::ostream* os) {
    *os << c.name;
}

class Candidates : public testing::TestWithParam<t_candidate_case> {};

TEST_P(Candidates, AreaLimitPerGroup) {
    const t_candidate_case& c = GetParam();
    t_true_shape_optimizer engine;
    prepare_run(engine, c.parts);
    t_true_shape_solver& solver = engine.solver;
    ASSERT_NEAR(solver.sheets[0].net_area, 100, 1e-9);
    for (const int32_t p : c.placed) solver.sheet_of_part[size_t(p)] = 0;
    t_sheet_candidates out;
    out.candidates = {99};  // replaced, not appended to
    collect_sheet_candidates(solver, solver.parts_by_box, 0, solver.parameters.precision, out);
    EXPECT_EQ(out.candidates, c.expected_candidates);
    EXPECT_EQ(out.remaining, c.expected_remaining);
    EXPECT_EQ(out.count(), int32_t(c.expected_candidates.size()));
    EXPECT_EQ(out.all_circles, c.expected_all_circles);
    EXPECT_EQ(out.single_rotation, c.expected_single_rotation);
}

std::vector<t_candidate_case> candidate_cases() {
    return {
        {"five_parts_of_30", {{rectangle(6, 5), 0, 5}}, {}, {0, 1, 2}, {3, 2, 1}, 0, 1},
        {"two_groups_of_60",
         {{rectangle(10, 6), 0, 2}, {rectangle(12, 5), 0, 2}},
         {},
         {0, 2},
         {1, 1},
         0,
         1},
        {"area_equal_to_the_sheet", {{rectangle(10, 10), 0, 2}}, {}, {0}, {1}, 0, 1},
        {"area_within_precision", {{rectangle(10.00000005, 10), 0, 1}}, {}, {0}, {1}, 0, 1},
        {"area_beyond_precision", {{rectangle(10.001, 10), 0, 1}}, {}, {}, {}, 0, 1},
        {"placed_parts_skipped", {{rectangle(6, 5), 0, 5}}, {0, 1, 3}, {2, 4}, {2, 1}, 0, 1},
        {"all_placed", {{rectangle(6, 5), 0, 2}}, {0, 1}, {}, {}, 1, 1},
        {"only_circles", {{{}, 2, 3}, {{}, 1, 2}}, {}, {0, 1, 2, 3, 4}, {3, 2, 1, 2, 1}, 1, 1},
        {"placed_polygon_group_does_not_count",
         {{rectangle(3, 3), 0, 1, 90}, {{}, 1, 2}},
         {0},
         {1, 2},
         {2, 1},
         1,
         1},
        {"turnable_rectangle", {{rectangle(2, 1), 0, 2, 90}}, {}, {0, 1}, {2, 1}, 0, 0},
        // A square with a 90 degree step keeps one rotation.
        {"square_keeps_one_rotation", {{rectangle(2, 2), 0, 2, 90}}, {}, {0, 1}, {2, 1}, 0, 1},
    };
}

INSTANTIATE_TEST_SUITE_P(Sheets, Candidates, testing::ValuesIn(candidate_cases()),
                         [](const testing::TestParamInfo<t_candidate_case>& info) {
                             return info.param.name;
                         });

TEST(SheetCandidates, PositionOutsideTheSheetOrderGivesNone) {
    t_true_shape_optimizer engine;
    prepare_run(engine, {{rectangle(1, 1), 0, 2}});
    t_sheet_candidates out;
    for (const int32_t a : {-1, 1, 5}) {
        collect_sheet_candidates(engine.solver, engine.solver.parts_by_box, a, 1e-6, out);
        EXPECT_EQ(out.count(), 0) << a;
    }
}

// ---- repetition ----

// A result sheet for the sheet at position 0 holding the given parts (as the loop leaves it:
// the parts are placed, the sheet appended, the counters raised).
const t_true_shape_result_sheet& lay_first_sheet(t_true_shape_solver& solver,
                                                  const std::vector<int32_t>& parts) {
    t_true_shape_result_sheet sheet;
    sheet.sheet_index = solver.sheet_order[0];
    sheet.piece_count = int32_t(parts.size());
    for (const int32_t p : parts) {
        t_true_shape_placement placement;
        placement.part_index = p;
        placement.part_tag = solver.parts[size_t(p)].part_tag;
        placement.holes = solver.parts[size_t(p)].holes;
        placement.n_holes = int32_t(placement.holes.size());
        placement.outline = solver.parts[size_t(p)].rotated_outlines[0];
        sheet.placements.push_back(placement);
        sheet.placed_area += solver.parts[size_t(p)].net_area;
        solver.sheet_of_part[size_t(p)] = solver.sheet_order[0];
    }
    solver.result_of_sheet[size_t(solver.sheet_order[0])] = 0;
    solver.placed_piece_count += sheet.piece_count;
    solver.placed_area_total += sheet.placed_area;
    solver.result_sheets.push_back(sheet);
    return solver.result_sheets.back();
}

// Four identical sheets, a layout of two squares on the first and three squares left: one
// more copy fits, the next one finds only one square and is undone.
TEST(RepeatOnIdenticalSheets, StopsWhenTheIdenticalPartsRunOut) {
    t_true_shape_optimizer engine;
    engine.set_part_count(5);
    for (int32_t p = 0; p < 5; ++p) {
        polygon_part(engine, p, rectangle(4, 4), 0, 0, 10 + p, 1);
        // The same hole in every copy, with an index of its own.
        engine.set_part_hole(p, 0, 1, 0, 2, 2, 1, 0, 100 + p);
    }
    engine.set_sheet_count(4);
    for (int32_t s = 0; s < 4; ++s) polygon_sheet(engine, s, rectangle(10, 10), 70 + s);
    ASSERT_TRUE(prepare_only(engine));
    t_true_shape_solver& solver = engine.solver;
    reset_result_sheets(solver);
    const t_true_shape_result_sheet& first = lay_first_sheet(solver, {0, 1});

    EXPECT_EQ(repeat_on_identical_sheets(solver, first, 4, 0), 2);
    ASSERT_EQ(solver.result_sheet_count(), 2);
    const t_true_shape_result_sheet& copy = solver.result_sheets[1];
    EXPECT_EQ(copy.sheet_index, 1);
    ASSERT_EQ(copy.piece_count, 2);
    EXPECT_EQ(copy.placements[0].part_index, 2);
    EXPECT_EQ(copy.placements[1].part_index, 3);
    EXPECT_EQ(copy.placements[0].part_tag, 12);
    EXPECT_EQ(copy.placements[1].part_tag, 13);
    EXPECT_EQ(copy.placements[0].holes[0].index, 102);
    EXPECT_EQ(copy.placements[1].holes[0].index, 103);
    ASSERT_TRUE(copy.placements[0].outline);  // the placed shapes come along
    EXPECT_EQ(solver.sheet_of_part, (std::vector<int32_t>{0, 0, 1, 1, 4}));
    EXPECT_EQ(solver.result_of_sheet, (std::vector<int32_t>{0, 1, 4, 4}));
    EXPECT_EQ(solver.placed_piece_count, 4);
    EXPECT_NEAR(solver.placed_area_total, 4 * (16 - 3.141592653589793), 1e-9);
    // The first layout itself is untouched.
    EXPECT_EQ(solver.result_sheets[0].placements[0].part_index, 0);
    EXPECT_EQ(solver.result_sheets[0].sheet_index, 0);
}

TEST(RepeatOnIdenticalSheets, AllCopiesFilled) {
    t_true_shape_optimizer engine;
    prepare_run(engine, {{rectangle(4, 4), 0, 6}}, 3);
    t_true_shape_solver& solver = engine.solver;
    const t_true_shape_result_sheet& first = lay_first_sheet(solver, {0, 1});
    EXPECT_EQ(repeat_on_identical_sheets(solver, first, 3, 0), 3);
    EXPECT_EQ(solver.result_sheet_count(), 3);
    EXPECT_EQ(solver.sheet_of_part, (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(solver.placed_piece_count, 6);
}

// A layout with two kinds of pieces needs both: when one kind is missing the copy is undone
// and the parts it had taken are unplaced again.
TEST(RepeatOnIdenticalSheets, MissingKindUndoesTheCopy) {
    t_true_shape_optimizer engine;
    prepare_run(engine, {{rectangle(4, 4), 0, 3}, {rectangle(2, 1), 0, 1}}, 2);
    t_true_shape_solver& solver = engine.solver;
    // Parts 0..2 are squares, part 3 the small rectangle.
    const t_true_shape_result_sheet& first = lay_first_sheet(solver, {0, 3});
    EXPECT_EQ(repeat_on_identical_sheets(solver, first, 2, 0), 1);
    EXPECT_EQ(solver.result_sheet_count(), 1);
    EXPECT_EQ(solver.sheet_of_part, (std::vector<int32_t>{0, 2, 2, 0}));
    EXPECT_EQ(solver.placed_piece_count, 2);
}

TEST(RepeatOnIdenticalSheets, EmptyLayoutIsNotRepeated) {
    t_true_shape_optimizer engine;
    prepare_run(engine, {{rectangle(4, 4), 0, 2}}, 3);
    t_true_shape_solver& solver = engine.solver;
    const t_true_shape_result_sheet& first = lay_first_sheet(solver, {});
    EXPECT_EQ(repeat_on_identical_sheets(solver, first, 3, 0), 1);
    EXPECT_EQ(solver.result_sheet_count(), 1);
    EXPECT_EQ(repeat_on_identical_sheets(solver, first, 1, 0), 1);
}

// ---- hint cache ----

TEST(IndexCache, ResetAndRelease) {
    t_index_cache cache;
    reset_index_cache(cache, 3);
    EXPECT_EQ(cache.count, 3);
    EXPECT_EQ(cache.entries, (std::vector<int64_t>{-1, -1, -1}));
    cache.entries[1] = 42;
    reset_index_cache(cache, 2);
    EXPECT_EQ(cache.entries, (std::vector<int64_t>{-1, -1}));
    reset_index_cache(cache, 0);
    EXPECT_EQ(cache.count, 0);
    EXPECT_TRUE(cache.entries.empty());
    reset_index_cache(cache, -2);
    EXPECT_EQ(cache.count, -2);
    EXPECT_TRUE(cache.entries.empty());
    release_index_cache(cache);
    EXPECT_EQ(cache.count, 0);
}

}  // namespace
