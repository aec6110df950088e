// The bar checker itself: it must catch what it is there to catch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/linear_checker.h"

namespace {

struct t_checker_case {
    std::string name;
    std::vector<t_checked_piece> pieces;
    double kerf;
    double height;
    // One entry is enough, since every piece in the cases has kind 0.
    std::vector<int64_t> demand;
    bool passes;
};

class LinearChecker : public ::testing::TestWithParam<t_checker_case> {};

TEST_P(LinearChecker, Judges) {
    const t_checker_case& c = GetParam();
    // `all_cut` and the tolerance keep their defaults, which is why a single piece against a
    // demand of 2 must fail.
    t_linear_check_problem problem;
    problem.demand = c.demand;
    problem.kerf = c.kerf;
    problem.height = c.height;
    t_checked_bar bar;
    bar.usable_length = 1000;
    bar.pieces = c.pieces;
    EXPECT_EQ(check_linear_bars(problem, {bar}).empty(), c.passes);
}

// At height 0 every reach is 0, so the square cases test plain lengths: 804 + 200 ends at 1004,
// past 1000. At height 100 the first piece's 135 degree end has its lower corner at 400, so a
// start of 403 leaves 3, below the kerf of 4. With 45 degrees instead, that corner sits at 500 and
// overlaps the next piece by 94.343.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearChecker,
    ::testing::Values(
        t_checker_case{"square_pieces_a_kerf_apart", {{0, 0, 300}, {0, 304, 200}}, 4, 0, {2}, true},
        t_checker_case{"gap_below_the_kerf", {{0, 0, 300}, {0, 303, 200}}, 4, 0, {2}, false},
        t_checker_case{"past_the_usable_end", {{0, 0, 300}, {0, 804, 200}}, 4, 0, {2}, false},
        t_checker_case{"cut_more_often_than_asked", {{0, 0, 300}, {0, 304, 200}}, 4, 0, {1}, false},
        t_checker_case{"piece_missing", {{0, 0, 300}}, 4, 0, {2}, false},
        // 500 ending at 135, then 400 starting at 45 on a profile of 100: the slanted cut
        // leaves 5.657 along the bar at both edges.
        t_checker_case{"nested_mitres", {{0, 0, 500, 90, 135}, {0, 405.657, 400, 45, 90}}, 4, 100, {2}, true},
        t_checker_case{"mitres_overlapping", {{0, 0, 500, 90, 135}, {0, 403, 400, 45, 90}}, 4, 100, {2}, false},
        t_checker_case{"same_lean_cannot_nest", {{0, 0, 500, 90, 45}, {0, 405.657, 400, 45, 90}}, 4, 100, {2}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
