// Strategy "Multiple stages" and its strip fillers; every layout goes through the validator.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engines/rectangular/multi_stage.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "tests/engines/rectangular/rect_test_support.h"

namespace {

using rect_test::t_piece_spec;

using rect_test::copies;
using rect_test::entry;
using rect_test::sheet_of;

// Checks the strip fillers on single sheets and then the whole strategy through the engine. fill
// prepares a candidate, counts its runs and calls one of the two fillers; the result holds the
// candidate with its counts next to the piece, cut and free rectangle arrays the filler wrote.
// Those arrays are sized for the largest need, so they are read only up to the counts in the
// candidate. The engine tests use run_multi, which turns the strategy on for one run and leaves
// the validator's report in captured.
struct t_stage_fill {
    t_stage_candidate c;
    std::vector<t_rect_piece> pieces;
    std::vector<t_rect_cut> cuts;
    std::vector<t_free_rect> frees;

    // The cuts array is longer than what the filler used. Entries from cut_count on are not part
    // of the layout, so tests loop over this copy instead.
    std::vector<t_rect_cut> made_cuts() const { return {cuts.begin(), cuts.begin() + c.cut_count}; }
};

// Does the preparation a filler expects: pieces in list order, unturned and unplaced, run lists of
// full length, and output arrays large enough. With single set it runs the filler for strips of
// one piece, otherwise the block filler, which also needs the divisor table.
t_stage_fill fill(const std::vector<t_rect_input_piece>& list, const t_rect_input_sheet& sheet,
              const t_guillotine_parameters& prm, bool single) {
    t_stage_fill f;
    const auto n = static_cast<int32_t>(list.size());
    f.c.sheet_length = sheet.length;
    f.c.sheet_width = sheet.width;
    f.c.piece_count = n;
    f.c.capacity = n;
    f.c.order.resize(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) f.c.order[static_cast<size_t>(k)] = k;
    f.c.turned.assign(static_cast<size_t>(n), 0);
    f.c.placed.assign(static_cast<size_t>(n), -1);
    f.c.run_same.assign(static_cast<size_t>(n), 1);
    f.c.run_turnable.assign(static_cast<size_t>(n), 1);
    // Needs the order and the run lists in place already, and has to come before either filler is
    // called.
    count_stage_runs(f.c, list);
    t_divisor_table divisors;
    divisors.grow(n);
    f.pieces.resize(static_cast<size_t>(n));
    // Room grows with the piece count: for 6 pieces there are 3 * 6 + 2 = 20 cuts and 4 * 6 + 4 =
    // 28 free rectangles.
    f.cuts.resize(3 * static_cast<size_t>(n) + 2);
    f.frees.resize(4 * static_cast<size_t>(n) + 4);
    if (single) fill_single_piece_strips(f.c, list, sheet, prm, f.pieces, f.cuts, f.frees);
    else fill_stage_blocks(f.c, list, sheet, divisors, prm, f.pieces, f.cuts, f.frees);
    return f;
}

// All other parameters keep their defaults. Direction 0 gives horizontal first strips and 1
// vertical ones, as the first two filler tests show.
t_guillotine_parameters stages(int32_t n, uint8_t direction = 0) {
    t_guillotine_parameters p;
    p.stages = n;
    p.first_direction = direction;
    return p;
}

TEST(StageFiller, HorizontalFirstRowAtTheOrigin) {
    const auto list = copies(3, 200, 100);
    const t_stage_fill f = fill(list, sheet_of(1000, 500), stages(3), true);
    ASSERT_EQ(f.c.placed_count, 3);
    EXPECT_EQ(f.pieces[0].x1, 0);
    EXPECT_EQ(f.pieces[0].y1, 0);
    // With no kerf set the pieces stand edge to edge, so the third starts at 2 * 200 = 400.
    EXPECT_EQ(f.pieces[2].x1, 400);
    EXPECT_EQ(f.pieces[2].y1, 0);
    bool strip_cut = false;
    for (const t_rect_cut& c : f.made_cuts()) {
        // The cut that frees the strip runs the full length of 1000 and belongs to the first
        // stage, level 0. Cuts that stay within the strip, ending at y = 100 or below, separate
        // pieces and are one level deeper.
        if (cut_runs_along_x(c) && c.y1 == 100 && c.x1 == 0 && c.x2 == 1000) strip_cut = c.level == 0;
        if (!cut_runs_along_x(c) && c.y2 <= 100) {
            EXPECT_EQ(c.level, 1);
        }
    }
    EXPECT_TRUE(strip_cut);
}

// Sheet, pieces and direction are all exchanged against the horizontal test, so the expected
// values swap their axes: the third piece stands at y = 400 and the strip cut at x = 100 runs the
// full 1000.
TEST(StageFiller, VerticalIsTheSameTurned) {
    const auto list = copies(3, 100, 200);
    const t_stage_fill f = fill(list, sheet_of(500, 1000), stages(3, 1), true);
    ASSERT_EQ(f.c.placed_count, 3);
    EXPECT_EQ(f.pieces[2].x1, 0);
    EXPECT_EQ(f.pieces[2].y1, 400);
    bool strip_cut = false;
    for (const t_rect_cut& c : f.made_cuts())
        if (!cut_runs_along_x(c) && c.x1 == 100 && c.y1 == 0 && c.y2 == 1000) strip_cut = c.level == 0;
    EXPECT_TRUE(strip_cut);
}

TEST(StageFiller, OneStageHoldsOneRowPerStrip) {
    auto list = copies(4, 300, 100);
    // The added pieces continue the numbering of the first four: after the push the list has 5 and
    // then 6 entries, which gives index and id 4 and 5, matching their places in the list.
    for (auto& e : copies(2, 200, 150)) list.push_back(e), list.back().index = list.back().id = static_cast<int32_t>(list.size()) - 1;
    const t_stage_fill f = fill(list, sheet_of(1000, 600), stages(1), true);
    EXPECT_EQ(f.c.placed_count, 6);
    // Each strip (one y range) holds pieces of one size only.
    for (int32_t a = 0; a < f.c.placed_count; ++a)
        for (int32_t b = 0; b < f.c.placed_count; ++b)
            if (f.pieces[static_cast<size_t>(a)].y1 == f.pieces[static_cast<size_t>(b)].y1) {
                // Equal y1 means the same strip. With a single stage there is no later cut to trim
                // a lower piece, so heights within a strip must agree.
                EXPECT_EQ(f.pieces[static_cast<size_t>(a)].height, f.pieces[static_cast<size_t>(b)].height);
            }
}

TEST(StageFiller, SameHeightOnlyInTheLastStage) {
    t_guillotine_parameters p = stages(1);
    p.same_size_only = 1;
    const auto list = copies(2, 200, 100);
    // Pieces 100 high do not match the sheet width of 500, so nothing may be placed. On a sheet
    // 100 wide the height matches exactly and both pieces go in, 2 * 200 being well within 1000.
    EXPECT_EQ(fill(list, sheet_of(1000, 500), p, false).c.placed_count, 0);
    EXPECT_EQ(fill(list, sheet_of(1000, 100), p, false).c.placed_count, 2);
}

TEST(StageFiller, ACutBesideAThinRemainderTakesItsThickness) {
    t_guillotine_parameters p = stages(3);
    p.kerf = 5;
    const auto list = copies(1, 998, 100, 0);
    const t_stage_fill f = fill(list, sheet_of(1000, 500), p, false);
    ASSERT_EQ(f.c.placed_count, 1);
    for (const t_rect_cut& c : f.made_cuts()) {
        if (!cut_runs_along_x(c)) {
            EXPECT_EQ(c.x1, 998);
            // Behind the piece only 1000 - 998 = 2 is left, less than the kerf of 5. The cut
            // therefore starts at 998 and is 2 thick, which ends it at the sheet edge instead of
            // at 1003.
            EXPECT_EQ(c.thickness, 2);
        }
    }
}

TEST(StageFiller, PiecesStartBehindALeftTrim) {
    t_guillotine_parameters p = stages(3);
    p.kerf = 4;
    p.min_break_length = 10;
    t_rect_input_sheet sheet = sheet_of(1000, 500);
    sheet.trim_left = 20;
    sheet.trim_right = 20;
    // Both fillers have to treat the trim alike. The cut starts one kerf before the usable area,
    // at 20 - 4 = 16, so the trim rectangle ends at 16 and the first piece starts at 20.
    for (bool single : {true, false}) {
        const t_stage_fill f = fill(copies(2, 200, 100), sheet, p, single);
        ASSERT_EQ(f.c.placed_count, 2);
        EXPECT_EQ(f.pieces[0].x1, 20);
        bool trim_rect = false, trim_cut = false;
        for (int32_t k = 0; k < f.c.free_rect_count; ++k) trim_rect = trim_rect || f.frees[static_cast<size_t>(k)].x2 == 16;
        for (const t_rect_cut& c : f.made_cuts()) trim_cut = trim_cut || (!cut_runs_along_x(c) && c.x1 == 16);
        EXPECT_TRUE(trim_rect);
        EXPECT_TRUE(trim_cut);
    }
}

TEST(StageFiller, FirstDirectionTwoPlacesWhatItCounts) {
    const auto list = copies(5, 200, 100);
    const t_stage_fill f = fill(list, sheet_of(1000, 500), stages(3, 2), true);
    EXPECT_EQ(f.c.placed_count, 5);
    // The used area has to agree with the number of pieces placed, 5 * 20000 = 100000, so no piece
    // is counted without being placed or placed twice.
    EXPECT_DOUBLE_EQ(f.c.used_area, 5 * 200 * 100);
}

TEST(StageCompare, UnfilledAreaThenExtentThenFreeAreas) {
    t_stage_candidate a, b;
    for (t_stage_candidate* c : {&a, &b}) {
        c->sheet_length = 1000;
        c->sheet_width = 500;
        c->used_area = 100;
    }
    a.largest_free = 10;
    b.largest_free = 20;
    // A result of 1 means the second candidate is better, -1 the first. Used areas are equal here,
    // so the larger largest_free, 20 against 10, decides for b.
    EXPECT_EQ(compare_stage_candidates(a, b), 1);
    a.waste_type = 1;
    a.extent_y = 100;
    b.extent_y = 200;
    // With waste_type set on a and the extents filled in, the smaller extent of 100 beats the
    // larger free rectangle of b.
    EXPECT_EQ(compare_stage_candidates(a, b), -1);
    a.used_area = 99;
    // Filling less area loses before anything else is compared: 99 against 100 outweighs the
    // better extent of a.
    EXPECT_EQ(compare_stage_candidates(a, b), 1);
}

// ---- through the engine ----

void run_multi(t_rectangular_optimizer& engine, rect_test::t_captured& captured) {
    // The plain capture hook is enough here, unlike in the contour tests, because these layouts
    // have cuts that the validator should check. As there, the engine pointer is set before the
    // run and the flag is cleared after it.
    captured.engine = &engine;
    engine.multi_stage = 1;
    optimize_rectangular(engine, {}, {rect_test::capture_results, &captured});
    engine.multi_stage = 0;
}

TEST(MultiStageEngine, LoneBottomTrimComesBackAtTheBottom) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, {{300, 200, 4}}, 1000, 500, 1);
    engine.sheets[0].trim_bottom = 15;
    engine.parameters.kerf = 4;
    engine.parameters.stages = 3;
    rect_test::t_captured captured;
    run_multi(engine, captured);
    // One sheet is enough: three pieces take 3 * 300 + 2 * 4 = 908 of the length, and two rows
    // need 15 + 200 + 4 + 200 = 419 of the width.
    ASSERT_EQ(captured.layouts.size(), 1u);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
    int32_t lowest = 500;
    for (const t_rect_piece& p : captured.layouts[0].pieces) lowest = std::min(lowest, p.y1);
    EXPECT_GE(lowest, 15);
    // The sheet must be reported with its trim where the caller put it, and the pieces must agree
    // with that by staying at y = 15 or above.
    EXPECT_EQ(captured.sheets[0].trim_bottom, 15);
    EXPECT_EQ(captured.sheets[0].trim_top, 0);
    // With a bottom trim the cuts stay in the order they were made, which the layout says.
    EXPECT_EQ(captured.layouts[0].cuts_ordered, 0);
}

TEST(MultiStageEngine, VerticalGetsABoundaryCutAtTheFarEdge) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, {{1000, 200, 2, 0}}, 1000, 500, 1);
    engine.parameters.first_direction = 1;
    engine.parameters.stages = 3;
    rect_test::t_captured captured;
    run_multi(engine, captured);
    ASSERT_EQ(captured.layouts.size(), 1u);
    bool boundary = false;
    for (const t_rect_cut& c : captured.layouts[0].cuts)
        boundary = boundary || (c.x1 == 1000 && c.x2 == 1000 && c.y1 == 0 && c.y2 == 500 && c.thickness == 0 && c.level == 0);
    EXPECT_TRUE(boundary);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
}

TEST(MultiStageEngine, PiecesThatMayNotTurnNeverTurn) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, {{300, 120, 9, 0}, {250, 90, 7, 0}}, 1000, 500, 5);
    engine.parameters.stages = 2;
    engine.parameters.level = 3;
    rect_test::t_captured captured;
    run_multi(engine, captured);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
    for (const t_rect_layout& layout : captured.layouts)
        for (const t_rect_piece& p : layout.pieces) EXPECT_EQ(p.rotated, 0);
}

// Random instances with kerf, trims, turning, stage counts, strips of one piece, the strips-first
// order and a cut length limit: every layout valid, every piece placed, the cut sequence built.
TEST(MultiStageEngine, RandomInstancesGiveValidLayouts) {
    std::mt19937 rng(7);
    for (int instance = 0; instance < 24; ++instance) {
        SCOPED_TRACE("instance " + std::to_string(instance) + " of seed 7");
        std::uniform_int_distribution<int32_t> size(20, 500), count(1, 6), kerf(0, 5), trim(0, 15);
        std::vector<t_piece_spec> pieces;
        for (int r = 0; r < 1 + instance % 6; ++r)
            pieces.push_back({size(rng), size(rng), count(rng), static_cast<uint8_t>(rng() % 2)});
        t_rectangular_optimizer engine;
        rect_test::load(engine, pieces, 1200, 800, 40, trim(rng), trim(rng));
        // The settings below cycle with different periods so that they meet in many combinations.
        // Instance 7, for example, has 4 stages, direction 1 and break sizes of 4. Settings that
        // share a period stay together: the left trim of 25 comes with one stage only.
        for (t_rect_input_sheet& s : engine.sheets) s.trim_left = instance % 4 == 0 ? 25 : 0;
        engine.parameters.kerf = kerf(rng);
        engine.parameters.min_break_width = engine.parameters.min_break_length = instance % 2 ? 4 : -1;
        engine.parameters.stages = 1 + instance % 4;
        engine.parameters.first_direction = static_cast<uint8_t>(instance % 3);
        engine.parameters.single_piece_strips = static_cast<uint8_t>(instance % 5 == 1);
        engine.parameters.cut_all_strips_first = static_cast<uint8_t>(instance % 6 == 2);
        // Applies to instances 3, 10 and 17. The limit of 1000 is shorter than the sheet length of
        // 1200, so cuts along the whole sheet are not allowed.
        engine.parameters.max_cut_length = instance % 7 == 3 ? 1000 : 0;
        engine.parameters.waste_type = static_cast<uint8_t>(instance % 4 == 1);
        engine.parameters.level = 1 + instance % 3;
        engine.parameters.seed = instance;
        rect_test::t_captured captured;
        run_multi(engine, captured);
        EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
        int32_t total = 0;
        for (const t_piece_spec& p : pieces) total += p.quantity;
        // Under a cut length limit some pieces may have no permitted place, so the count is
        // checked only without one. Otherwise at most 6 * 6 = 36 pieces meet 40 sheets, and all
        // must be placed.
        if (engine.parameters.max_cut_length == 0) {
            EXPECT_EQ(captured.placed, total);
        }
        // The cutting sequence must name as many entries as there are cuts, in layouts with few
        // stages as well as many.
        for (const t_rect_layout& layout : captured.layouts) EXPECT_EQ(layout.cut_order.size(), layout.cuts.size());
    }
}

}  // namespace
