// Direct placement and the bar-by-bar and best-bar heuristics on small inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/linear/heuristics.h"
#include "engines/linear/linear_optimizer.h"
#include "tests/engines/linear/linear_test_support.h"

namespace {

// Piece lengths per pattern, in pattern order.
std::vector<std::vector<int32_t>> layout(const t_linear_solution& s, const t_piece_array& P) {
    // Holds one inner list per pattern; each entry's piece_index is looked up in P, so P must be
    // the array the heuristic was given.
    std::vector<std::vector<int32_t>> out;
    for (const auto& pattern : s.patterns) {
        std::vector<int32_t> lengths;
        for (const auto& e : pattern.pieces) lengths.push_back(P[static_cast<size_t>(e.piece_index)].length);
        out.push_back(lengths);
    }
    return out;
}

using t_layout = std::vector<std::vector<int32_t>>;

// The two zeros passed to place_first_fit are the piece limit and the kerf; the tests below pass 1
// and 5 in those places. The 4000 opens bar 0, the 3000 does not fit in the 2000 left and opens
// bar 1, and the 2000 goes back to bar 0 and fills it. That uses 12000 and leaves 3000 as waste.
TEST(DirectPlacement, FirstFitAndBestFitOnTwoBars) {
    const t_piece_array P = pieces_of({4000, 3000, 2000});
    const t_bar_array B = bars_of({6000, 6000});
    t_linear_solution first = fresh_solution(3, 2);
    place_first_fit(first, P, B, 0, 0);
    EXPECT_EQ(layout(first, P), (t_layout{{4000, 2000}, {3000}}));
    EXPECT_EQ(first.used_length, 12000);
    EXPECT_DOUBLE_EQ(first.waste_total, 3000);

    // Best fit gets an engine instead of a limit and a kerf. The 2000 would leave 0 on the first
    // bar and 1000 on the second, so it reaches the same layout as first fit.
    t_linear_optimizer e;
    t_linear_solution best = fresh_solution(3, 2);
    place_best_fit(e, best, P, B);
    EXPECT_EQ(layout(best, P), (t_layout{{4000, 2000}, {3000}}));
    EXPECT_DOUBLE_EQ(best.patterns[1].remainder, 3000);
}

// By length all three pieces would share the first bar (300 of 6000), so three patterns can only
// come from the limit of 1.
TEST(DirectPlacement, OnePiecePerBarWithAPieceLimitOfOne) {
    const t_piece_array P = pieces_of({100, 100, 100});
    t_linear_solution s = fresh_solution(3, 3);
    place_first_fit(s, P, bars_of({6000, 6000, 6000}), 1, 0);
    EXPECT_EQ(s.pattern_count(), 3);
}

TEST(DirectPlacement, APieceFillingTheRestNeedsNoFullKerf) {
    // 600 and a kerf leave 395: the second piece takes exactly that.
    const t_piece_array P = pieces_of({600, 395});
    // 600 + 5 + 395 is exactly 1000, while a second full kerf would need 1005. The cut after the
    // last piece therefore takes 0, the remainder is 0 and is not counted, and the waste of 5 is
    // the one kerf between the pieces.
    t_linear_solution s = fresh_solution(2, 1);
    place_first_fit(s, P, bars_of({1000}), 0, 5);
    ASSERT_EQ(s.pattern_count(), 1);
    ASSERT_EQ(s.patterns[0].piece_count(), 2);
    EXPECT_DOUBLE_EQ(s.patterns[0].remainder, 0);
    EXPECT_DOUBLE_EQ(s.patterns[0].last_kerf, 0);
    EXPECT_EQ(s.remainder_count, 0);
    EXPECT_DOUBLE_EQ(s.patterns[0].waste, 5);
}

// A bar without a pattern keeps -1 in pattern_of_bar and adds nothing to used_length, which stays
// at one bar of 6000.
TEST(DirectPlacement, UnusedBarsLeaveNoPattern) {
    const t_piece_array P = pieces_of({100});
    t_linear_solution s = fresh_solution(1, 3);
    place_first_fit(s, P, bars_of({6000, 6000, 6000}), 0, 0);
    EXPECT_EQ(s.pattern_count(), 1);
    EXPECT_EQ(s.used_length, 6000);
    EXPECT_EQ(s.pattern_of_bar, (std::vector<int32_t>{0, -1, -1}));
}

// Puts the engine in the running state while a heuristic is called directly, without a whole run
// around it. With idle at 1 the heuristic would see a stop, which is what the stop test below
// relies on. The destructor body sets it back before the engine member is destroyed.
struct t_engine_fixture {
    t_linear_optimizer e;
    t_engine_fixture() { e.idle.store(0); }
    ~t_engine_fixture() { e.idle.store(1); }
};

// Six pieces of 1000 fill the first bar and four go on the second: 10000 cut out of 12000 used.
TEST(BarByBar, TenPiecesOfOneMetreOnSixMetreBars) {
    t_engine_fixture fx;
    const t_piece_array P = pieces_of(std::vector<int32_t>(10, 1000));
    const t_bar_array B = bars_of(std::vector<int32_t>(10, 6000));
    t_linear_solution s = fresh_solution(10, 10);
    // The bars come before the pieces here, while fill_bars_in_order takes the pieces first.
    fill_bars_sequentially(fx.e, s, B, P);
    EXPECT_EQ(s.pattern_count(), 2);
    EXPECT_EQ(s.cut_length, 10000);
    EXPECT_EQ(s.used_length, 12000);
    EXPECT_EQ(s.patterns[0].sequence, 0);
    EXPECT_EQ(s.patterns[0].piece_count(), 6);
}

TEST(BarByBar, AStopBeforeTheFirstBarLeavesTheSolutionEmpty) {
    t_engine_fixture fx;
    // A lambda without captures is needed for a plain function pointer, so the engine reaches it
    // through the data pointer. Both pieces would fit on the first bar; the empty result shows
    // that the flag is read after the hook and before a bar is filled.
    fx.e.hook_1 = {[](void* data) { static_cast<t_linear_optimizer*>(data)->idle.store(1); }, &fx.e};
    t_linear_solution s = fresh_solution(2, 2);
    fill_bars_in_order(fx.e, s, pieces_of({100, 200}), bars_of({1000, 1000}));
    EXPECT_EQ(s.pattern_count(), 0);
    EXPECT_EQ(fx.e.heuristic_completed, 0);
}

// The 500 bar cannot hold the 800 piece and must leave no empty pattern behind. bar_index counts
// in the bar array, so the first pattern carries index 1.
TEST(BarByBar, InOrderSkipsABarTooShortForEveryPiece) {
    t_engine_fixture fx;
    const t_piece_array P = pieces_of({800});
    t_linear_solution s = fresh_solution(1, 2);
    fill_bars_in_order(fx.e, s, P, bars_of({500, 1000}));
    ASSERT_EQ(s.pattern_count(), 1);
    EXPECT_EQ(s.patterns[0].bar_index, 1);
}

// The 5500 piece fits only the 6000 bar, so that bar must be chosen although it is second. The two
// 2500 pieces fit on either bar and leave 1000 on the 6000 and 0 on the 5000, so the shorter bar
// wins although it is listed last.
TEST(BestBar, LeastRemainderAndMostUsedChooseDifferently) {
    t_engine_fixture fx;
    const t_piece_array P = pieces_of({5500});
    const t_bar_array B = bars_of({5000, 6000});
    {
        t_linear_solution s = fresh_solution(1, 2);
        fill_best_bar_most_used(fx.e, s, P, B, 1000000);
        ASSERT_EQ(s.pattern_count(), 1);
        EXPECT_EQ(s.patterns[0].bar_length, 6000);
    }
    const t_piece_array exact = pieces_of({2500, 2500});
    t_linear_solution s = fresh_solution(2, 2);
    fill_best_bar_least_remainder(fx.e, s, exact, bars_of({6000, 5000}), 1000000);
    ASSERT_EQ(s.pattern_count(), 1);
    EXPECT_EQ(s.patterns[0].bar_length, 5000);  // remainder 0 against 1000
}

// With 7000 against 6000 no bar qualifies, and the search must end without a pattern instead of
// trying the same bar again.
TEST(BestBar, NoPieceFitsAnyFreeBar) {
    t_engine_fixture fx;
    t_linear_solution s = fresh_solution(1, 1);
    fill_best_bar_least_remainder(fx.e, s, pieces_of({7000}), bars_of({6000}), 1000000);
    EXPECT_EQ(s.pattern_count(), 0);
}

// By length three pieces of 300 would fit on a bar and the limit allows two, yet one piece per bar
// is expected here, leaving two of the four uncut.
TEST(BarOrders, AllValuesZeroGiveTheFirstFreePieceThatFits) {
    t_engine_fixture fx;
    fx.e.max_pieces_per_bar = 2;
    const t_piece_array P = pieces_of({300, 300, 300, 300});
    const t_bar_array B = bars_of({1000, 1000});
    t_linear_solution s = fresh_solution(4, 2);
    // The flags and the order have one entry per bar, the scratch array one per piece; the search
    // starts at depth 0 with no bar taken.
    std::vector<uint8_t> used(2, 0);
    std::vector<int32_t> order(2, 0);
    std::vector<uint8_t> scratch(4, 0);
    fx.e.enumeration_count = 0;
    search_bar_orders(fx.e, s, 0, B, used, order, P, scratch);
    ASSERT_EQ(s.pattern_count(), 2);
    for (const auto& p : s.patterns) EXPECT_EQ(p.piece_count(), 1);
}

}  // namespace
