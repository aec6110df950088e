// Comparing and combining solutions.
#include <gtest/gtest.h>

#include <string>

#include "engines/linear/linear_solution.h"

namespace {

// Builds small solutions by hand and checks how they are ranked, copied and joined. The helper
// takes the totals as given and adds one pattern per remainder, counting only the nonzero ones, so
// a case must keep its totals in step with its list. Each ranking case is compared in both
// directions, which catches an order that calls both sides better. The last two tests cover
// copying a solution onto itself and appending one to another.
t_linear_solution solution(int64_t cut, int64_t used, double remainder_total,
                           std::vector<double> remainders, double price = 0.0) {
    t_linear_solution s;
    s.cut_length = cut;
    s.used_length = used;
    s.remainder_total = remainder_total;
    s.price_total = price;
    for (double r : remainders) {
        t_linear_pattern p;
        p.remainder = r;
        s.patterns.push_back(p);
        s.remainder_count += r != 0.0 ? 1 : 0;
    }
    return s;
}

// When both flags are false the two solutions tie. The name becomes part of the test's name, so it
// must be unique and use only letters, digits and underscores.
struct t_better_case {
    std::string name;
    t_linear_solution a;
    t_linear_solution b;
    int32_t type;
    bool a_better;
    bool b_better;
};

class BetterSolution : public ::testing::TestWithParam<t_better_case> {};

TEST_P(BetterSolution, LexicographicOrder) {
    const t_better_case& k = GetParam();
    EXPECT_EQ(is_better_linear_solution(k.a, k.b, k.type, 1e-5), k.a_better);
    EXPECT_EQ(is_better_linear_solution(k.b, k.a, k.type, 1e-5), k.b_better);
}

// Each case makes one rule decide against a later one. A cut of 5000 beats 4000 although it uses
// 12000 against 6000. For type 1 a price of 9 beats 10 although 7000 is used against 6000. In the
// last case the totals and the number of remainders are equal, and 6000 beats 3500 as the longest
// single one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BetterSolution,
    ::testing::Values(
        t_better_case{"two_empty_solutions_tie", {}, {}, 0, false, false},
        t_better_case{"any_pattern_beats_none", solution(0, 6000, 6000, {6000}), {}, 0, true, false},
        t_better_case{"more_cut_length_wins", solution(5000, 12000, 7000, {1000, 6000}), solution(4000, 6000, 2000, {2000}), 0, true, false},
        // Rule 5 does not decide within the tolerance; rule 6 (fewer remainders) does.
        t_better_case{"remainder_total_within_tolerance", solution(5000, 6000, 300, {300}), solution(5000, 6000, 300.000001, {150, 150.000001}), 0, true, false},
        // Prices within the tolerance: the used length decides.
        t_better_case{"type_one_prices_within_tolerance", solution(5000, 6000, 1000, {1000}, 10.0), solution(5000, 7000, 2000, {2000}, 10.000001), 1, true, false},
        t_better_case{"type_one_cheaper_wins_before_length", solution(5000, 7000, 2000, {2000}, 9.0), solution(5000, 6000, 1000, {1000}, 10.0), 1, true, false},
        t_better_case{"longest_single_remainder", solution(5000, 12000, 7000, {6000, 1000}), solution(5000, 12000, 7000, {3500, 3500}), 0, true, false}),
    [](const auto& info) { return info.param.name; });

// A copy that cleared the target before reading the source would lose the pattern here.
TEST(LinearSolution, CopyOntoItselfChangesNothing) {
    t_linear_solution s = solution(10, 20, 5, {5});
    copy_linear_solution(s, s);
    EXPECT_EQ(s.pattern_count(), 1);
    EXPECT_EQ(s.cut_length, 10);
}

TEST(LinearSolution, AppendRenumbersAfterTheTargetsLastSequence) {
    t_linear_solution target;
    target.piece_count = 2;
    target.bar_count = 3;
    reset_linear_solution(target);
    target.patterns.resize(1);
    target.patterns[0].sequence = 4;
    target.pattern_of_bar[0] = 0;
    target.cut_length = 100;
    // Copying the target gives the source the same piece and bar counts, so their arrays line up
    // entry by entry.
    t_linear_solution source = target;
    source.patterns.assign(2, t_linear_pattern{});
    source.patterns[0].sequence = 0;
    source.patterns[1].sequence = 1;
    source.pattern_of_bar = {-1, 0, 1};
    source.bar_of_piece = {1, 2};
    source.cut_length = 50;
    append_linear_solution(target, source);
    ASSERT_EQ(target.pattern_count(), 3);
    // The source's sequences 0 and 1 continue after the target's 4. Its pattern numbers move up by
    // the one pattern already there, so 0 and 1 become 1 and 2, while its -1 leaves the target's
    // own entry for bar 0 alone. The cut lengths add up to 150, and the source is left without
    // patterns.
    EXPECT_EQ(target.patterns[1].sequence, 5);
    EXPECT_EQ(target.patterns[2].sequence, 6);
    EXPECT_EQ(target.pattern_of_bar, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(target.bar_of_piece, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(target.cut_length, 150);
    EXPECT_TRUE(source.patterns.empty());
}

}  // namespace
