// The layout judge (tests/app/layout_judgement.h) on parts whose arc record misses its end
// vertex. The program cuts such an arc to the end vertex's angle and goes on straight to the
// vertex; the judge must take that outline too: its cut paths (path_samples) and its material
// (the even-odd test and the distance to the rim of tests/support/shape_containment.h). Taken
// without the straight join, a pocket under the arc read as material 16.4 deep and the path ran
// 0.015 off the outline into a piece beside it: right layouts were counted as pieces cutting into
// each other. Stored layouts judge the judge whatever the engine places; the batch's own layouts
// of the same projects follow.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/app/batch_test_support.h"
#include "tests/app/layout_judgement.h"

using namespace batch_test;

namespace {

std::string listed(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    return text;
}

// A written layout under tests/data/app and what the judge must find in it: the pairs of pieces
// whose cut paths run into each other (and that overlap), and how deep the deepest point of a
// path lies in another piece's material.
struct t_stored_layout_case {
    const char* name;
    const char* file;
    int pairs;
    double deepest;
};

void PrintTo(const t_stored_layout_case& c, std::ostream* out) { *out << c.name; }

class StoredLayoutBesideAStraightJoin : public ::testing::TestWithParam<t_stored_layout_case> {};

TEST_P(StoredLayoutBesideAStraightJoin, CountsOnlyWhatIsCut) {
    const t_stored_layout_case& c = GetParam();
    const t_loaded_project loaded = load_project_file(data_dir() / c.file);
    ASSERT_TRUE(loaded.ok) << c.file;
    t_layout_judge judge;
    judge.tolerance = 1e-6;
    const t_layout_measures m =
        judge_layout(loaded.manager->true_shape_results, loaded.manager->technical_parameters, judge);
    EXPECT_EQ(m.pairs_cutting_in, c.pairs) << listed(m.problems);
    EXPECT_EQ(m.overlapping_pairs, c.pairs) << listed(m.problems);
    EXPECT_NEAR(m.deepest_path_inside, c.deepest, 1e-3);
    if (c.pairs == 0) EXPECT_TRUE(m.valid()) << listed(m.problems);
}

const t_stored_layout_case k_stored_layouts[] = {
    // The bar touches the straight join from above.
    {"bar_on_the_ledge", "judge_bar_on_ledge_layout.xml", 0, 0.0},
    // The block lies in the pocket under the arc, 1 clear of the join.
    {"block_in_the_pocket", "judge_pocket_under_arc_layout.xml", 0, 0.0},
    // Moved by hand into the material beside the join: 0.5 down, 2 to the right.
    {"bar_moved_into_the_strip_under_the_join", "judge_bar_on_ledge_bar_in_strip.xml", 1, 0.5},
    {"block_moved_into_the_strip_beside_the_join", "judge_pocket_under_arc_block_in_strip.xml", 1, 1.0},
};

INSTANTIATE_TEST_SUITE_P(LayoutJudgement, StoredLayoutBesideAStraightJoin, ::testing::ValuesIn(k_stored_layouts),
                         [](const ::testing::TestParamInfo<t_stored_layout_case>& info) {
                             return std::string(info.param.name);
                         });

// The batch's layouts of the sample project (its second part's arc misses its end vertex) and of
// the two projects above, judged at their own precision: right, with no cut path into a piece.
struct t_batch_case {
    const char* name;
    fs::path file;
    int64_t pieces;
};

void PrintTo(const t_batch_case& c, std::ostream* out) { *out << c.name; }

class BatchLayoutBesideAStraightJoin : public ::testing::TestWithParam<t_batch_case> {};

TEST_P(BatchLayoutBesideAStraightJoin, HoldsNoCutIntoAPiece) {
    const t_batch_case& c = GetParam();
    t_scratch_dir dir;
    write_file(dir / "in.xml", read_file(c.file));
    const t_loaded_project loaded = run_placing_every_piece(dir.path(), "in.xml", "out.xml", c.pieces);
    ASSERT_TRUE(loaded.ok);
    t_layout_judge judge;
    judge.tolerance = loaded.manager->technical_parameters.true_shape.precision;
    const t_layout_measures m =
        judge_layout(loaded.manager->true_shape_results, loaded.manager->technical_parameters, judge);
    EXPECT_EQ(m.pairs_cutting_in, 0) << listed(m.problems);
    EXPECT_TRUE(m.valid()) << listed(m.problems);
}

INSTANTIATE_TEST_SUITE_P(LayoutJudgement, BatchLayoutBesideAStraightJoin,
                         ::testing::Values(t_batch_case{"sample_project", examples_dir() / "sample_project.xml", 155},
                                           t_batch_case{"bar_on_ledge", data_dir() / "judge_bar_on_ledge.xml", 2},
                                           t_batch_case{"pocket_under_arc", data_dir() / "judge_pocket_under_arc.xml", 2}),
                         [](const ::testing::TestParamInfo<t_batch_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
