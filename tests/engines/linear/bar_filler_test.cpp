// The single-bar filler: candidate filter, greedy and exact filling, the choice between them
// and the recording of repeated copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/linear/bar_filler.h"

namespace {

t_linear_input_piece input_piece(int32_t length, double a1 = 90.0, double a2 = 90.0) {
    t_linear_input_piece p;
    p.length = length;
    p.angle_1 = a1;
    p.angle_2 = a2;
    return p;
}

// Builds candidates whose filler index equals their position, so results can be read back against
// the input list. The pieces are square at both ends.
t_candidates candidates_of(const std::vector<int32_t>& lengths) {
    t_candidates c;
    for (size_t i = 0; i < lengths.size(); ++i) {
        c.pieces.push_back(input_piece(lengths[i]));
        c.filler_index.push_back(static_cast<int32_t>(i));
    }
    return c;
}

// A filler with its own random generator and the limits a case needs. The filler keeps a pointer
// to that generator, so the fixture must stay where it was built while the filler is in use.
struct t_filler_fixture {
    t_crt_random random;
    t_bar_filler f;
    t_filler_fixture(int32_t bar_length, int32_t kerf, int32_t small = 0, int32_t large = 0) {
        f.random = &random;
        f.bar_length = bar_length;
        f.kerf = kerf;
        f.waste_less_equal_to = small;
        f.waste_greater_equal_to = large;
    }
    void hand_over(const std::vector<t_linear_input_piece>& pieces) {
        // The count is set first because the loop then writes the pieces by index.
        set_piece_count(f, static_cast<int32_t>(pieces.size()));
        for (size_t i = 0; i < pieces.size(); ++i) f.pieces[i] = pieces[i];
    }
    // Lengths of the pattern's pieces, in pattern order (candidate indices map to lengths).
    std::vector<int32_t> pattern_lengths(const t_candidates& c) const {
        // The pattern vector is sized for all candidates; only its first pattern_size entries
        // belong to the result.
        std::vector<int32_t> lengths;
        for (int32_t j = 0; j < f.pattern_size; ++j)
            lengths.push_back(c.pieces[static_cast<size_t>(f.pattern[static_cast<size_t>(j)].piece_index)].length);
        return lengths;
    }
};

struct t_subset_case {
    std::string name;
    int32_t bar_length;
    int32_t kerf;
    int32_t small;
    int32_t large;
    std::vector<int32_t> candidates;
    std::vector<int32_t> pattern;  // end to start
    // Remainder and waste differ by the kerfs. 600 and 395 with kerf 5 end exactly at 1000, so the
    // remainder is 0, while the waste is 1000 - 995 = 5.
    double remainder;
    // The kerf charged behind the last piece, which is 0 when that piece ends at the bar end.
    int32_t last_kerf;
    double waste;
};

class SubsetSum : public ::testing::TestWithParam<t_subset_case> {};

// Runs the exact method directly on each case. For 500 and 480 with kerf 10, the bar is used up as
// 500 + 10 + 480 + 10, so the remainder is 0, the last kerf 10 and the waste 20; the 990 piece
// would also reach the end but comes later. A lone 500 with kerf 4 leaves 496, between the limits
// 50 and 900, so the bar stays empty with remainder 996 and the full 1000 as waste.
TEST_P(SubsetSum, FillsTheBarFurthestWithAnAcceptableRemainder) {
    const t_subset_case& k = GetParam();
    t_filler_fixture fx(k.bar_length, k.kerf, k.small, k.large);
    t_candidates c = candidates_of(k.candidates);
    // The pattern needs a slot for each candidate before the call, since the method is run here
    // without fill_bar around it.
    fx.f.pattern.assign(c.pieces.size(), t_pattern_piece{});
    fill_bar_subset_sum(fx.f, c);
    EXPECT_EQ(fx.pattern_lengths(c), k.pattern);
    EXPECT_DOUBLE_EQ(fx.f.remainder, k.remainder);
    EXPECT_EQ(fx.f.last_kerf, k.last_kerf);
    EXPECT_DOUBLE_EQ(fx.f.waste, k.waste);
    // A chosen candidate is marked with state 1, which tells used pieces from free ones.
    for (int32_t j = 0; j < fx.f.pattern_size; ++j)
        EXPECT_EQ(c.pieces[static_cast<size_t>(fx.f.pattern[static_cast<size_t>(j)].piece_index)].state, 1);
}

// Waste limits 50 and 200 with ends at 950 and 900 reachable (kerf 0): 950 leaves 50, taken.
// With only 900 and 600 reachable, 900 leaves 100 (refused) and 600 leaves 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubsetSum,
    ::testing::Values(
        t_subset_case{"exact_fill_stops_the_search", 1000, 0, 0, 0, {300, 300, 300, 100}, {100, 300, 300, 300}, 0, 0, 0},
        t_subset_case{"last_piece_within_a_kerf_of_the_end", 1000, 5, 0, 0, {600, 395}, {395, 600}, 0, 0, 5},
        t_subset_case{"first_pass_to_reach_an_end_decides", 1000, 10, 0, 0, {500, 480, 990}, {480, 500}, 0, 10, 20},
        t_subset_case{"acceptable_remainder_at_the_top", 1000, 0, 50, 200, {950, 900}, {950}, 50, 0, 50},
        t_subset_case{"refused_remainder_goes_lower", 1000, 0, 50, 200, {900, 600}, {600}, 400, 0, 400},
        t_subset_case{"no_acceptable_end_leaves_the_bar_empty", 1000, 4, 50, 900, {500}, {}, 996, 4, 1000}),
    [](const auto& info) { return info.param.name; });

// The tables are kept between calls for the same bar length. Marks left from the first call could
// lead the second to positions that its own candidates cannot reach.
TEST(SubsetSumTables, ASecondCallOnTheSameLengthStartsFromClearedTables) {
    t_filler_fixture fx(1000, 0);
    t_candidates first = candidates_of({700, 200});
    fx.f.pattern.assign(2, t_pattern_piece{});
    fill_bar_subset_sum(fx.f, first);
    ASSERT_EQ(fx.f.dp_table_length, 1000);
    t_candidates second = candidates_of({300});
    fill_bar_subset_sum(fx.f, second);
    EXPECT_EQ(fx.pattern_lengths(second), (std::vector<int32_t>{300}));
    // With kerf 0 the first call reaches 200, 700 and 200 + 700 = 900. None of these can be made
    // from the single 300 piece, so they must be back at 0 and -1.
    for (int32_t p : {200, 700, 900}) {
        EXPECT_EQ(fx.f.dp_reachable[static_cast<size_t>(p)], 0) << p;
        EXPECT_EQ(fx.f.dp_last_piece[static_cast<size_t>(p)], -1) << p;
    }
}

struct t_greedy_case {
    std::string name;
    int32_t bar_length;
    int32_t kerf;
    int32_t small;
    int32_t large;
    std::vector<int32_t> candidates;
    std::vector<int32_t> pattern;
    double remainder;
    double waste;
    int32_t last_kerf;
};

class Greedy : public ::testing::TestWithParam<t_greedy_case> {};

// Candidates are taken in list order, and one that does not fit is skipped without undoing earlier
// choices. The single exception is a last piece given back because its remainder is refused.
TEST_P(Greedy, FirstFitWithoutBacktracking) {
    const t_greedy_case& k = GetParam();
    t_filler_fixture fx(k.bar_length, k.kerf, k.small, k.large);
    t_candidates c = candidates_of(k.candidates);
    fx.f.pattern.assign(c.pieces.size(), t_pattern_piece{});
    fill_bar_greedy(fx.f, c);
    EXPECT_EQ(fx.pattern_lengths(c), k.pattern);
    EXPECT_DOUBLE_EQ(fx.f.remainder, k.remainder);
    EXPECT_DOUBLE_EQ(fx.f.waste, k.waste);
    EXPECT_EQ(fx.f.last_kerf, k.last_kerf);
}

// With 600 placed, 1000 - 600 - 4 = 396 is left, so the 400 piece is passed. 500 + 4 + 496 ends
// exactly at 1000 and charges no last kerf. When the 376 piece is taken back, its kerf goes too,
// leaving 1000 - 500 - 4 = 496.
INSTANTIATE_TEST_SUITE_P(
    Cases, Greedy,
    ::testing::Values(
        t_greedy_case{"a_piece_that_overflows_is_passed", 1000, 4, 0, 0, {600, 400}, {600}, 396, 400, 4},
        t_greedy_case{"a_piece_ending_at_the_bar_end_needs_no_kerf", 1000, 4, 0, 0, {500, 496}, {500, 496}, 0, 4, 0},
        // 500 + 4 + 376 leaves 120, between the limits: the last piece is taken back once.
        t_greedy_case{"a_refused_remainder_takes_the_last_piece_back", 1000, 4, 50, 300, {500, 376}, {500}, 496, 500, 4}),
    [](const auto& info) { return info.param.name; });

TEST(CandidateFilter, OnlyAsManyIdenticalPiecesAsFitTogether) {
    t_filler_fixture fx(1000, 0);
    fx.hand_over(std::vector<t_linear_input_piece>(12, input_piece(300)));
    t_candidates c;
    effective_piece_lengths(fx.f, c);
    // Three pieces take 900 and a fourth would need 1200, so nine of the twelve equal pieces are
    // dropped before the search and the first three stay.
    EXPECT_EQ(c.filler_index, (std::vector<int32_t>{0, 1, 2}));
}

// What fill_bar recorded, as its result hook saw it.
struct t_recorded {
    int32_t calls = 0;
    int32_t pattern_count = 0;
    int32_t pattern_size = 0;
    std::vector<std::vector<int32_t>> copies;  // filler piece indices per copy
};

// Copies the result out while fill_bar is still running. The first argument is the fixture; the
// t_recorded is reached through the filler's own context field, so fill must have set it. Only the
// first pattern_size entries of a copy are read.
void record(void* data, void* /*context*/) {
    auto& fx = *static_cast<t_filler_fixture*>(data);
    auto& seen = *static_cast<t_recorded*>(fx.f.result_hook_context);
    ++seen.calls;
    seen.pattern_count = fx.f.pattern_count;
    seen.pattern_size = fx.f.pattern_size;
    for (const auto& copy : fx.f.patterns) {
        std::vector<int32_t> indices;
        for (int32_t j = 0; j < fx.f.pattern_size; ++j) indices.push_back(copy[static_cast<size_t>(j)].piece_index);
        seen.copies.push_back(indices);
    }
}

// Runs fill_bar with the recording hook installed. The context points at a local, so the hook is
// valid only during this call; another run has to go through fill again to install a new one.
t_recorded fill(t_filler_fixture& fx) {
    t_recorded seen;
    fx.f.result_hook = record;
    fx.f.result_hook_data = &fx;
    fx.f.result_hook_context = &seen;
    fill_bar(fx.f);
    return seen;
}

TEST(FillBar, RepeatsThePatternAsLongAsCompleteCopiesRemain) {
    t_filler_fixture fx(1000, 0);
    fx.hand_over(std::vector<t_linear_input_piece>(10, input_piece(300)));
    fx.f.repeat_pattern = 1;
    const t_recorded seen = fill(fx);
    // The hook fires once for the whole result, not once per copy.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.pattern_size, 3);
    EXPECT_EQ(seen.pattern_count, 3);  // the tenth piece cannot complete a fourth copy
    // Counts how often each handed-over piece appears across the copies. Three copies of three use
    // nine pieces, so one counter stays at 0 and none may exceed 1, which would mean the same
    // piece cut twice.
    std::vector<int32_t> used(10, 0);
    for (const auto& copy : seen.copies)
        for (int32_t i : copy) ++used[static_cast<size_t>(i)];
    for (int32_t u : used) EXPECT_LE(u, 1);
}

TEST(FillBar, NothingHandedOverStillRecordsOneEmptyBarOnce) {
    t_filler_fixture fx(1000, 4);
    set_piece_count(fx.f, 0);
    fx.f.repeat_pattern = 0;
    const t_recorded seen = fill(fx);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.pattern_count, 1);
    EXPECT_EQ(seen.pattern_size, 0);
    // No kerf is charged on this empty bar although the kerf is 4. The exact method, when it
    // refuses every end, reports 996 instead.
    EXPECT_DOUBLE_EQ(fx.f.remainder, 1000);
    EXPECT_DOUBLE_EQ(fx.f.waste, 1000);
    EXPECT_EQ(fx.f.value_total, 0.0);
}

TEST(FillBar, TheExactMethodServesBarsUpToTheDpLimit) {
    // 600 first: greedy keeps 600 alone, the exact method finds 500 + 500.
    for (const auto& [limit, expected] : {std::pair{1000, 2}, std::pair{999, 1}}) {
        t_filler_fixture fx(1000, 0);
        // The limit is inclusive: a 1000 bar is filled exactly at limit 1000 and greedily at 999.
        // Greedy takes the 600, and neither 500 fits in the 400 left.
        fx.f.dp_limit = limit;
        fx.f.repeat_pattern = 0;
        fx.hand_over({input_piece(600), input_piece(500), input_piece(500)});
        EXPECT_EQ(fill(fx).pattern_size, expected) << limit;
    }
}

TEST(FillBar, MorePiecesThanAllowedFallsBackToGreedy) {
    t_filler_fixture fx(1000, 0);
    fx.f.max_pieces_per_bar = 4;
    fx.f.repeat_pattern = 0;
    // Exact: 5 × 200 fill the bar; greedy stops at four.
    fx.hand_over({input_piece(200), input_piece(200), input_piece(200), input_piece(200), input_piece(200)});
    fx.f.pieces[4].value = 1.0;  // not identical to its neighbour, so all five are candidates
    // The cap holds in the greedy method too: four pieces leave 200, room enough for the fifth,
    // which is still not placed.
    EXPECT_EQ(fill(fx).pattern_size, 4);
}

TEST(FillBar, AnAngledPieceAnywhereSendsTheBarToTheRandomisedMethod) {
    t_filler_fixture fx(1000, 0);
    fx.f.repeat_pattern = 0;
    fx.f.generation_hook = [](void* data, void*) { static_cast<t_bar_filler*>(data)->idle = 1; };
    fx.f.generation_hook_data = &fx.f;
    int calls = 0;
    fx.f.generation_hook_context = &calls;
    // The 2000 piece is rejected by the filter but its angle still counts.
    fx.hand_over({input_piece(400), input_piece(300), input_piece(2000, 45.0, 90.0)});
    // Setting idle ends the randomised search after its first generation, and the counter arrives
    // through the context pointer.
    fx.f.generation_hook = [](void* data, void* context) {
        static_cast<t_bar_filler*>(data)->idle = 1;
        ++*static_cast<int*>(context);
    };
    fill(fx);
    // Greedy and exact filling run no generations, so a single call shows that the randomised
    // method was chosen, even though the two pieces that fit are square.
    EXPECT_EQ(calls, 1);
}

}  // namespace
