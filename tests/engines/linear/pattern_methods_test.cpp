// Cutting patterns: the exact searches, the pricing routines and how the pattern methods cut
// bars from repeats.
#include <gtest/gtest.h>

#include <vector>

#include "engines/linear/cutting_patterns.h"
#include "engines/linear/linear_optimizer.h"
#include "engines/linear/lp_solver.h"
#include "engines/linear/pattern_methods.h"
#include "tests/engines/linear/linear_test_support.h"

namespace {

t_piece_kind piece_kind(int32_t length, int32_t count) { return {length, count, 0, 90.0, 90.0}; }
t_bar_kind bar_kind(int32_t length, int32_t count, double price) { return {length, count, price, 0}; }

TEST(Enumeration, OneKindFittingTwiceGivesOnePatternCoveredThreeTimes) {
    t_pattern_list list;
    ASSERT_TRUE(generate_patterns_by_enumeration({piece_kind(400, 5)}, {bar_kind(1000, 10, 1000)}, list, 1));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].counts[0], 2);
    EXPECT_EQ(list[0].repeats, 3.0);
}

TEST(Enumeration, AKindNoBarHoldsGetsNoRepeatsButTheSearchSucceeds) {
    t_pattern_list list;
    EXPECT_TRUE(generate_patterns_by_enumeration({piece_kind(2000, 1)}, {bar_kind(1000, 3, 1000)}, list, 1));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].repeats, 0.0);
}

TEST(Enumeration, TheCoverSearchIsRunOnlyUpToItsSizeBound) {
    // One pattern per single-piece cut: demand d of one kind fitting once per bar gives
    // patterns {1} and {0}; the product of ranges is (d + 1) × 1.
    for (const auto& [demand, expected] : {std::pair{99999, true}, std::pair{100000, false}}) {
        t_pattern_list list;
        EXPECT_EQ(generate_patterns_by_enumeration({piece_kind(600, demand)}, {bar_kind(1000, 1, 1000)}, list, 1),
                  expected)
            << demand;
    }
}

TEST(Enumeration, EqualCostCoversKeepTheFirst) {
    // Two bar kinds of equal price and length differ only by position. The search tries 0
    // repeats of the first pattern before 1, so the cover found first (and kept) uses the
    // second.
    t_pattern_list list;
    ASSERT_TRUE(generate_patterns_by_enumeration({piece_kind(500, 2)},
                                                 {bar_kind(1000, 5, 1000), bar_kind(1000, 5, 1000)}, list, 1));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].repeats, 0.0);
    EXPECT_EQ(list[1].repeats, 1.0);
}

TEST(MaxCut, APatternOverProducingOrWithoutBarsTakesNoRepeats) {
    t_pattern_list list;
    t_cutting_pattern p;
    p.bar_kind = 0;
    p.counts = {3};
    list.push_back(p);
    p.counts = {1};
    list.push_back(p);
    search_max_cut_length({piece_kind(300, 2)}, {bar_kind(1000, 5, 1000)}, list, 1);
    EXPECT_EQ(list[0].repeats, 0.0);
    EXPECT_EQ(list[1].repeats, 2.0);
}

TEST(DpPricing, LeftoversOutsideTheRefusedBandAreAllowed) {
    // Bar 1000, pieces 330, kerf 0, limits 10 and 300: three pieces leave 10, two 340, one
    // 670, all allowed; the best value takes three.
    t_cutting_pattern pattern;
    double value = 0.0;
    ASSERT_TRUE(price_pattern_dp({1.0}, {piece_kind(330, 9)}, bar_kind(1000, 1, 1.5), pattern, value, 10, 300, 0));
    EXPECT_EQ(pattern.counts[0], 3);
    // A piece of 425: two leave 150, inside the refused band; one leaves 575.
    ASSERT_TRUE(price_pattern_dp({1.0}, {piece_kind(425, 9)}, bar_kind(1000, 1, 0.5), pattern, value, 10, 300, 0));
    EXPECT_EQ(pattern.counts[0], 1);
}

TEST(Pricing, NoPositiveDualBuildsNoPattern) {
    t_cutting_pattern pattern;
    double value = 0.0;
    EXPECT_FALSE(price_pattern_greedy({1e-7}, {piece_kind(300, 3)}, bar_kind(1000, 1, 0.0), pattern, value));
    EXPECT_FALSE(price_pattern_dp({1e-7}, {piece_kind(300, 3)}, bar_kind(1000, 1, 0.0), pattern, value, 0, 0, 0));
}

TEST(Pricing, GreedyFillsBeyondTheDemand) {
    t_cutting_pattern pattern;
    double value = 0.0;
    ASSERT_TRUE(price_pattern_greedy({0.5}, {piece_kind(300, 1)}, bar_kind(1000, 1, 1.0), pattern, value));
    EXPECT_EQ(pattern.counts[0], 3);
}

// apply_patterns on one piece kind and one bar kind, as the engine's portfolio calls it.
struct t_applied {
    t_linear_optimizer e;
    t_linear_solution S;
};

void apply(t_applied& a, const std::vector<int32_t>& pieces, const std::vector<int32_t>& bars, int32_t kerf) {
    const t_piece_array P = pieces_of(pieces);
    const t_bar_array B = bars_of(bars);
    a.S = fresh_solution(P.size(), B.size());
    a.e.idle.store(0);
    apply_patterns(a.S, P, B, kerf, 1, 0, 0, a.e);
    a.e.idle.store(1);
}

TEST(ApplyPatterns, RemainderAndLastKerfFollowTheLeftover) {
    struct t_case {
        int32_t piece;
        double remainder;
        double last_kerf;
    };
    for (const t_case& c : {t_case{498, 0, 0}, t_case{497, 0, 2}, t_case{493, 6, 4}}) {
        t_applied a;
        apply(a, {c.piece, c.piece}, {1000}, 4);
        ASSERT_EQ(a.S.pattern_count(), 1) << c.piece;
        EXPECT_EQ(a.S.patterns[0].cut_length, 2 * c.piece);
        EXPECT_DOUBLE_EQ(a.S.patterns[0].remainder, c.remainder) << c.piece;
        EXPECT_DOUBLE_EQ(a.S.patterns[0].last_kerf, c.last_kerf) << c.piece;
        EXPECT_DOUBLE_EQ(a.S.patterns[0].waste, 1000 - 2 * c.piece);
    }
}

TEST(ApplyPatterns, BarsOfOneCuttingPatternShareASequence) {
    t_applied a;
    apply(a, std::vector<int32_t>(6, 500), std::vector<int32_t>(3, 1000), 0);
    ASSERT_EQ(a.S.pattern_count(), 3);
    for (const auto& p : a.S.patterns) EXPECT_EQ(p.sequence, 0);
    EXPECT_EQ(a.S.cut_length, 3000);
}

TEST(ApplyPatterns, WhenTheLastBarKindIsUsedUpThereIsNoResidualStep) {
    t_applied a;
    apply(a, std::vector<int32_t>(5, 500), std::vector<int32_t>(2, 1000), 0);
    EXPECT_EQ(a.S.pattern_count(), 2);
    EXPECT_EQ(a.S.cut_length, 2000);
}

}  // namespace

namespace {

struct t_repeats_case {
    double repeats;
    int32_t bars_left;
    int32_t bars_cut;
    double repeats_after;
};

// One piece kind of 500 (demand 10), bars of 1000: a pattern of two pieces per bar.
TEST(ApplyCuttingPattern, TruncatedRepeatsWithinTheBarsLeft) {
    for (const t_repeats_case& c : {t_repeats_case{2.7, 10, 2, 0.7}, t_repeats_case{0.9, 10, 0, 0.9},
                                    t_repeats_case{5.0, 3, 3, 2.0}}) {
        const t_piece_array P = pieces_of(std::vector<int32_t>(10, 500));
        const t_bar_array B = bars_of(std::vector<int32_t>(static_cast<size_t>(c.bars_left), 1000));
        t_pattern_kinds kinds(P, B, 0, false);
        t_cutting_pattern pattern;
        pattern.bar_kind = 0;
        pattern.counts = {2};
        pattern.used = 1000;
        pattern.repeats = c.repeats;
        t_linear_solution S = fresh_solution(10, B.size());
        EXPECT_EQ(apply_cutting_pattern(S, P, B, kinds, pattern, 0, false), c.bars_cut) << c.repeats;
        EXPECT_EQ(S.pattern_count(), c.bars_cut);
        EXPECT_NEAR(pattern.repeats, c.repeats_after, 1e-12);
        EXPECT_EQ(kinds.bar_ran_out, c.bars_cut == c.bars_left);
    }
}

}  // namespace
