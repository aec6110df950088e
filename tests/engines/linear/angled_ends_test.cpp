// Angled ends: placing a piece sequence, the randomised fill, the square approximation and
// the reordering of short patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engines/linear/bar_filler.h"
#include "engines/linear/heuristics.h"
#include "engines/linear/linear_optimizer.h"
#include "engines/linear/portfolio.h"
#include "tests/engines/linear/linear_test_support.h"

namespace {

t_linear_input_piece piece(int32_t length, double a1, double a2) {
    t_linear_input_piece p;
    p.length = length;
    p.angle_1 = a1;
    p.angle_2 = a2;
    return p;
}

// Holds the filler together with the sequence, count and entries that place_sequence fills in. The
// filler points at the fixture's own random member, so a copied fixture would still draw from the
// generator of the one it was copied from.
struct t_sequence_fixture {
    t_crt_random random;
    t_bar_filler f;
    t_piece_sequence seq;
    std::vector<t_pattern_piece> entries;
    int32_t count = 0;
    t_sequence_fixture(uint8_t ox, uint8_t oy, uint8_t oz) {
        f.random = &random;
        f.profile_height = 100;
        f.kerf = 4;
        f.bar_length = 1000;
        f.tolerance = 1e-6;
        f.ox_rotation_allowed = ox;
        f.oy_rotation_allowed = oy;
        f.oz_rotation_allowed = oz;
    }
    // Places the pieces in the order given, starting from blank entries so that one fixture can be
    // used several times. The order list is closed by -1, and entries has one slot more than there
    // are pieces to match it.
    void place(const std::vector<t_linear_input_piece>& pieces) {
        seq.order.clear();
        for (size_t i = 0; i < pieces.size(); ++i) seq.order.push_back(static_cast<int32_t>(i));
        seq.order.push_back(-1);
        entries.assign(pieces.size() + 1, t_pattern_piece{});
        place_sequence(f, static_cast<int32_t>(pieces.size()), pieces, seq, count, entries);
    }
};

TEST(PlaceSequence, FixedNestingSavesTheProfileLessTheSlantedKerf) {
    t_sequence_fixture fx(0, 0, 0);
    fx.place({piece(300, 90, 135), piece(200, 45, 90)});
    ASSERT_EQ(fx.count, 2);
    // The 135 end meets the 45 start, so the pieces overlap by 100 * tan(45°) = 100 while the kerf
    // widens to 4 / cos(45°) = 5.657. The sum is 500 + 5.657 - 100 = 405.657.
    EXPECT_NEAR(fx.seq.used_length, 300 + 200 - 94.343, 1e-3);
    fx.place({piece(300, 90, 45), piece(200, 45, 90)});
    // With rotation forbidden, a 45 end against a 45 start does not nest and costs the plain kerf.
    EXPECT_NEAR(fx.seq.used_length, 300 + 200 + 4, 1e-9);
    fx.place({piece(300, 90, 90), piece(200, 90, 90), piece(100, 90, 90)});
    // Three square pieces have two joints, 600 + 2 * 4, so used_length holds no kerf behind the
    // last piece.
    EXPECT_NEAR(fx.seq.used_length, 608, 1e-9);
}

// These are the two pieces that cost 504 without rotation. Allowing the ox rotation lets the
// second one be flipped, which brings the length down to 405.657.
TEST(PlaceSequence, FlipMakesTheLeadingEndNest) {
    t_sequence_fixture fx(1, 0, 0);
    fx.place({piece(300, 90, 45), piece(200, 45, 90)});
    ASSERT_EQ(fx.count, 2);
    EXPECT_EQ(fx.entries[1].flip, 1);
    EXPECT_EQ(fx.entries[1].turn, 0);
    EXPECT_EQ(fx.entries[1].swap, 0);
    EXPECT_NEAR(fx.seq.used_length, 300 + 200 + 4 / std::cos(M_PI / 4) - 100, 1e-9);
}

// As given, a 60 end meets a 60 start. Swapping the second piece brings its 120 end to the joint,
// 30° from square: the kerf becomes 4 / cos(30°) = 4.619 and the overlap 100 * tan(30°) = 57.735.
TEST(PlaceSequence, SwapTakesTheNestingOption) {
    t_sequence_fixture fx(0, 0, 1);
    fx.place({piece(300, 90, 60), piece(200, 60, 120)});
    ASSERT_EQ(fx.count, 2);
    EXPECT_EQ(fx.entries[1].swap, 1);
    EXPECT_NEAR(fx.seq.used_length, 500 + 4.619 - 57.735, 1e-3);
}

TEST(PlaceSequence, KeepsTheLongestPrefixWithAnAcceptableRemainder) {
    t_sequence_fixture fx(0, 0, 0);
    // Without a kerf the remainder is simply 1000 minus the lengths placed so far.
    fx.f.kerf = 0;
    // A remainder is acceptable at 50 or less, or at 300 or more; anything between is refused.
    fx.f.waste_less_equal_to = 50;
    fx.f.waste_greater_equal_to = 300;
    // Remainders 500, 200, 40: the third placement is acceptable again.
    fx.place({piece(500, 90, 90), piece(300, 90, 90), piece(160, 90, 90)});
    EXPECT_EQ(fx.count, 3);
    // Remainders 500, 200, 200: only the first placement stands.
    fx.place({piece(500, 90, 90), piece(300, 90, 90), piece(0, 90, 90)});
    // The zero-length piece leaves the remainder at 200, so count falls back past two placed
    // pieces to the last acceptable point.
    EXPECT_EQ(fx.count, 1);
}

TEST(PlaceSequence, PieceLimitAndEarlyEnd) {
    t_sequence_fixture fx(0, 0, 0);
    fx.f.max_pieces_per_bar = 2;
    fx.place({piece(100, 90, 90), piece(100, 90, 90), piece(100, 90, 90)});
    EXPECT_EQ(fx.count, 2);
    // Zero does not mean a limit of no pieces: one is still placed below.
    fx.f.max_pieces_per_bar = 0;
    const std::vector<t_linear_input_piece> pieces{piece(100, 90, 90), piece(100, 90, 90)};
    // The -1 in the middle ends the sequence, so piece 1 behind it stays unplaced although the
    // call passes 3.
    fx.seq.order = {0, -1, 1};
    fx.entries.assign(3, t_pattern_piece{});
    place_sequence(fx.f, 3, pieces, fx.seq, fx.count, fx.entries);
    EXPECT_EQ(fx.count, 1);
}

// The randomised fill with its generation hooks, counted through the engine's filler.
int count_generations(t_linear_optimizer& e, t_filler_hook hook) {
    // Wraps the hook under test: it counts the call, then forwards to the hook with the engine as
    // its data, which is what the engine's own hooks expect.
    struct t_counting {
        t_linear_optimizer* e;
        t_filler_hook inner;
        int calls = 0;
    } counting{&e, hook};
    t_bar_filler& f = *e.bar_filler;
    f.generation_hook = [](void* data, void*) {
        auto& c = *static_cast<t_counting*>(data);
        ++c.calls;
        c.inner(c.e, nullptr);
    };
    // The counter lives in this function's frame, so the installed hook must not run after
    // count_generations returns. The tests use a new engine for each count.
    f.generation_hook_data = &counting;
    f.result_hook = nullptr;
    f.bar_length = 3000;
    f.kerf = 4;
    f.profile_height = 50;
    f.repeat_pattern = 0;
    // No turning and only one slanted piece: no joint nests, so every order is as good as
    // the first and no generation improves.
    f.ox_rotation_allowed = f.oy_rotation_allowed = f.oz_rotation_allowed = 0;
    // The lengths add up to 2750, which leaves 250 of the 3000 bar for the kerfs, so the four
    // pieces fit in any order.
    set_piece_count(f, 4);
    f.pieces[0] = piece(700, 90, 90);
    f.pieces[1] = piece(650, 90, 90);
    f.pieces[2] = piece(900, 90, 90);
    f.pieces[3] = piece(500, 45, 45);
    fill_bar(f);
    return counting.calls;
}

TEST(RandomisedFill, GenerationHooksDecideHowLongItSearches) {
    {
        t_linear_optimizer e;
        EXPECT_EQ(count_generations(e, stop_after_first_generation), 1);
    }
    {
        // Everything fits in the first generation: ten generations without improvement.
        t_linear_optimizer e;
        e.idle.store(0);  // as during a run
        // The first generation sets the best result and ten more fail to improve it, hence 11
        // calls.
        EXPECT_EQ(count_generations(e, stop_after_stagnant_generations), 11);
        e.idle.store(1);
    }
    {
        t_linear_optimizer e;
        // With idle set, the same hook ends the search after one generation instead of waiting for
        // ten stagnant ones.
        e.idle.store(1);
        EXPECT_EQ(count_generations(e, stop_after_stagnant_generations), 1);
    }
}

TEST(SquareApproximation, LengthGrowsByTheSlantedKerf) {
    t_linear_optimizer e;
    e.cutter_thickness = 4;
    // The slanted kerf exceeds the plain one by 5.657 - 4 = 1.657, which becomes 2 in whole units.
    // At 60° the excess is 0.619, which becomes 1.
    EXPECT_EQ(square_approximated_length(e, piece(1000, 45, 90)), 1002);
    EXPECT_EQ(square_approximated_length(e, piece(1000, 90, 60)), 1001);
    EXPECT_EQ(square_approximated_length(e, piece(1000, 90, 90)), 1000);
    // At 0° the cosine term is zero and the slanted kerf has no finite width, so the result is the
    // largest int32_t value.
    EXPECT_EQ(square_approximated_length(e, piece(1000, 0, 90)), 2147483647);
    e.cutter_thickness = 0;
    EXPECT_EQ(square_approximated_length(e, piece(1000, 45, 90)), 1000);
}

// Pins the row order as well as the contents: it is not lexicographic, since {1, 0, 2} comes
// before {0, 2, 1}.
TEST(Reordering, PermutationTableOrder) {
    const std::vector<std::vector<int32_t>> first_six{{0, 1, 2}, {1, 0, 2}, {0, 2, 1},
                                                      {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(permutation_row(3, r), first_six[static_cast<size_t>(r)]);
}

TEST(Reordering, MatchedAndLongPatternsAreLeftAlone) {
    t_linear_optimizer e;
    e.cutter_thickness = 4;
    e.profile_height = 100;
    e.pieces = {piece(300, 90, 45), piece(300, 45, 30), piece(300, 30, 90)};
    // Pattern entries name a piece by its position, the last of their four values, so index is set
    // to agree with it.
    for (int32_t i = 0; i < 3; ++i) e.pieces[static_cast<size_t>(i)].index = i;
    e.piece_count = 3;
    t_linear_solution s;
    t_linear_pattern matched;
    matched.bar_length = 2000;
    matched.pieces = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 2}};
    s.patterns = {matched};
    // The ends that meet have equal angles, 45 to 45 and 30 to 30, so the pattern counts as
    // matched and is left as it is.
    EXPECT_FALSE(reorder_short_patterns(e, s));

    e.pieces.assign(6, piece(100, 45, 135));
    // piece_count is kept apart from the vector and has to be updated whenever pieces is replaced.
    e.piece_count = 6;
    t_linear_pattern six;
    six.bar_length = 2000;
    for (int32_t i = 0; i < 6; ++i) six.pieces.push_back({0, 0, 0, i});
    s.patterns = {six};
    EXPECT_FALSE(reorder_short_patterns(e, s));
}

TEST(Reordering, AShorterOrderReplacesTheEntries) {
    t_linear_optimizer e;
    e.cutter_thickness = 4;
    e.profile_height = 100;
    // With no rotation allowed, a gain can come only from the order of the pieces.
    e.ox_rotation_allowed = e.oy_rotation_allowed = e.oz_rotation_allowed = 0;
    // 90/45 then 90/135: no joint nests; 90/135 then 45/90 ... the other order nests.
    e.pieces = {piece(300, 45, 90), piece(300, 90, 135)};
    e.pieces[1].index = 1;
    e.piece_count = 2;
    t_linear_solution s;
    t_linear_pattern p;
    p.bar_length = 2000;
    p.pieces = {{0, 0, 0, 0}, {0, 0, 0, 1}};
    s.patterns = {p};
    // In the given order two square ends meet: 600 + 4 = 604. With piece 1 first, its 135 end
    // nests with the 45 start of piece 0, giving 600 + 5.657 - 100 = 505.657.
    EXPECT_TRUE(reorder_short_patterns(e, s));
    EXPECT_EQ(s.patterns[0].pieces[0].piece_index, 1);
}

// A mitre run: every piece 45/135 on a 50 wide profile, kerf 3; the checker judges the
// slanted joints geometrically.
TEST(AngledRun, MitredPiecesPassTheChecker) {
    t_linear_optimizer e;
    e.cutter_thickness = 3;
    e.profile_height = 50;
    const std::vector<t_piece_row> rows{{800, 8, 45.0, 135.0}, {450, 5, 45.0, 45.0}};
    load_rows(e, rows, {{3000, 10}});
    const t_seen_run run = run_and_capture(e);
    // The rows ask for 8 + 5 pieces with a total length of 8650, far less than the stock offers,
    // so none may be left uncut.
    EXPECT_EQ(run.pieces_cut, 13);
    const auto faults = check_linear_bars(problem_of(e, rows), checked_bars(e, run));
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
