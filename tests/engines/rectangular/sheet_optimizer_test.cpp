// The sheet preparation, repetitions, cutting orders and mirroring of the working layout.
#include <gtest/gtest.h>

#include <vector>

#include "engines/rectangular/sheet_optimizer.h"

namespace {

t_rect_input_piece entry(int32_t length, int32_t width, uint8_t can_rotate = 1) {
    t_rect_input_piece p;
    p.length = length;
    p.width = width;
    p.can_rotate = can_rotate;
    return p;
}

// The free rectangle's width runs along x and takes the sheet's length, its height along y the
// sheet's width. Trims are not taken off.
t_free_rect whole(const t_rect_input_sheet& s) {
    t_free_rect r;
    r.x2 = r.width = s.length;
    r.y2 = r.height = s.width;
    return r;
}

t_rect_input_sheet sheet(int32_t length, int32_t width) {
    t_rect_input_sheet s;
    s.length = length;
    s.width = width;
    return s;
}

TEST(SelectSheetPieces, KeepsWhatFitsTheAreaAndBoundsTheCount) {
    const t_rect_input_sheet s = sheet(250, 250);
    const t_guillotine_parameters p;
    std::vector<t_rect_input_piece> out;
    int32_t capacity = -1;
    // The bound goes by area, not by arrangement: 62500 / 10000 = 6.25 keeps six of the ten
    // pieces, though only four fit side by side. The capacity is an upper bound and may lie above
    // what fits.
    select_sheet_pieces(std::vector<t_rect_input_piece>(10, entry(100, 100)), whole(s), out, capacity, s, p);
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(capacity, 7);

    std::vector<t_rect_input_piece> list(4, entry(100, 100));
    list.push_back(entry(50, 50));
    for (int i = 0; i < 4; ++i) list.push_back(entry(100, 100));
    // Neither run of four reaches the bound of six, so both stay whole: 4 + 1 + 4 = 9. The small
    // piece and six large ones have exactly the sheet's area, 2500 + 60000, hence seven.
    select_sheet_pieces(list, whole(s), out, capacity, s, p);
    EXPECT_EQ(out.size(), 9u);  // two runs of 100 x 100 on either side of the small piece
    EXPECT_EQ(capacity, 7);
}

TEST(SelectSheetPieces, ListsAPieceThatFitsOnlyTurnedAsTurned) {
    const t_rect_input_sheet s = sheet(500, 1000);
    const t_guillotine_parameters p;
    std::vector<t_rect_input_piece> out;
    int32_t capacity = 0;
    // A length of 800 exceeds the sheet's 500, but turned the piece is 300 by 800 and fits 500 by
    // 1000.
    select_sheet_pieces({entry(800, 300, 1)}, whole(s), out, capacity, s, p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].length, 300);
    EXPECT_EQ(out[0].width, 800);
    EXPECT_EQ(out[0].pre_rotated, 1);
    // The list still holds the first call's piece, so finding it empty also shows that the
    // selection starts afresh.
    select_sheet_pieces({entry(800, 300, 0)}, whole(s), out, capacity, s, p);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(capacity, 0);
}

// Lists three different pieces and then `further` copies of them in turn, so entry 3 matches entry
// 0, and places only the first three as the pattern. The capacity must be set before allocate(),
// and covers the records the repetitions add.
t_sheet_optimizer& pattern_of_three(t_sheet_optimizer& so, int further) {
    so.pieces = {entry(100, 50), entry(80, 40), entry(60, 30)};
    for (int i = 0; i < further; ++i) so.pieces.push_back(so.pieces[static_cast<size_t>(i % 3)]);
    so.work.capacity = static_cast<int32_t>(so.pieces.size());
    so.work.allocate();
    for (int32_t k = 0; k < 3; ++k) {
        so.work.pieces[static_cast<size_t>(k)].index = k;
        so.work.repeat_of[static_cast<size_t>(k)] = 0;
    }
    so.work.piece_count = 3;
    return so;
}

TEST(CountLayoutRepeats, OneRepetitionPerCompleteSetOfUnplacedPieces) {
    t_sheet_optimizer three;
    // Three of the six pieces are left, one complete set; the count of 2 includes the pattern
    // itself.
    count_layout_repeats(pattern_of_three(three, 3));
    EXPECT_EQ(three.repeat_count, 2);
    t_sheet_optimizer five;
    count_layout_repeats(pattern_of_three(five, 5));
    EXPECT_EQ(five.repeat_count, 2);
    // Repetitions are numbered from 0. After one full set, 100 x 50 and 80 x 40 are left without a
    // 60 x 30, so the unfinished repetition 2 must leave no record behind.
    for (int32_t r : five.work.repeat_of) EXPECT_NE(r, 2);
    // The repetition's records point at the matching entries.
    EXPECT_EQ(five.work.pieces[3].index, 3);
    EXPECT_EQ(five.work.pieces[5].index, 5);
}

TEST(CountLayoutRepeats, ATurnedMatchFlipsTheRotation) {
    t_sheet_optimizer so;
    // The second piece equals the first only when turned, so its record gets the opposite of the
    // pattern's rotation, here 1.
    so.pieces = {entry(100, 50), entry(50, 100)};
    so.work.capacity = 2;
    so.work.allocate();
    so.work.pieces[0].index = 0;
    so.work.repeat_of[0] = 0;
    so.work.piece_count = 1;
    count_layout_repeats(so);
    EXPECT_EQ(so.repeat_count, 2);
    EXPECT_EQ(so.work.pieces[1].rotated, 1);
}

t_rect_cut cut(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t t, int32_t level = 0) {
    return {x1, y1, x2, y2, t, level, 0, 0};
}

// The count is kept apart from the vector and must match it.
void set_cuts(t_sheet_layout& layout, const std::vector<t_rect_cut>& cuts) {
    layout.cuts = cuts;
    layout.cut_count = static_cast<int32_t>(cuts.size());
}

TEST(OrderCuts, FullWidthCutFirstThenTheCutsAboveIt) {
    t_sheet_layout layout;
    // The upright cut starts at 404, just past the 4 removed from 400 on, so it spans a region
    // only once the long cut is made.
    set_cuts(layout, {cut(300, 404, 300, 800, 4), cut(0, 400, 1000, 400, 4)});
    EXPECT_TRUE(layout.order_cuts(1000, 800));
    EXPECT_EQ(layout.cuts[0].y1, 400);
    EXPECT_EQ(layout.cuts[1].x1, 300);
}

TEST(OrderCuts, ACutSpanningNoRegionLeavesTheCutsAsTheyWere) {
    t_sheet_layout layout;
    // From 100 to 700 the upright cut spans neither the full 800 nor a part on either side of 400.
    // The long cut alone could be placed, but a failed ordering must not leave a partly changed
    // list.
    set_cuts(layout, {cut(300, 100, 300, 700, 4), cut(0, 400, 1000, 400, 4)});
    EXPECT_FALSE(layout.order_cuts(1000, 800));
    EXPECT_EQ(layout.cuts[0].x1, 300);
    EXPECT_EQ(layout.cuts[1].y1, 400);
}

TEST(OrderCutsStripsFirst, StripsBeforeTheCutsInsideThem) {
    // Two strips along x, each cut into two pieces along y.
    t_sheet_layout layout;
    set_cuts(layout, {cut(500, 0, 500, 400, 0), cut(0, 400, 1000, 400, 0), cut(300, 400, 300, 800, 0)});
    layout.order_cuts_strips_first(1000, 800, 0);
    EXPECT_EQ(layout.cuts[0].y1, 400);
    EXPECT_EQ(layout.cuts[1].x1, 500);
    EXPECT_EQ(layout.cuts[2].x1, 300);
    // Direction 2 starts along x as well.
    set_cuts(layout, {cut(500, 0, 500, 400, 0), cut(0, 400, 1000, 400, 0)});
    layout.order_cuts_strips_first(1000, 800, 2);
    EXPECT_EQ(layout.cuts[0].y1, 400);
    // A cut no pair of placed cuts bounds ends the list instead of looping.
    set_cuts(layout, {cut(0, 400, 600, 400, 0), cut(500, 0, 500, 800, 0)});
    // The cut at 400 stops at 600, short of the sheet's edge and across the one at 500. Only the
    // upright cut spans the sheet, so it goes first and the other is left at the end.
    layout.order_cuts_strips_first(1000, 800, 0);
    EXPECT_EQ(layout.cuts[0].x1, 500);
    EXPECT_EQ(layout.cuts[1].y1, 400);
}

TEST(MirrorLayout, KeepsTheMaterialEachCutRemoves) {
    t_sheet_layout layout;
    layout.capacity = 1;
    layout.allocate();
    layout.pieces[0] = {0, 0, 200, 100, 200, 100, 0, 0, 0};
    layout.piece_count = 1;
    set_cuts(layout, {cut(200, 0, 200, 100, 4), cut(0, 100, 204, 100, 4)});
    layout.mirror_x(1000);
    EXPECT_EQ(layout.pieces[0].x1, 800);
    EXPECT_EQ(layout.pieces[0].x2, 1000);
    // The strip removed from 200 to 204 becomes 796 to 800, so the new position is 1000 - 200 - 4.
    // Without the thickness the cut would run into the mirrored piece, which starts at 800.
    EXPECT_EQ(layout.cuts[0].x1, 796);
    EXPECT_EQ(layout.cuts[0].x2, 796);
    // This cut runs along x, so its ends are mirrored and swapped without the thickness: 1000 -
    // 204 and 1000 - 0.
    EXPECT_EQ(layout.cuts[1].x1, 796);
    EXPECT_EQ(layout.cuts[1].x2, 1000);
    layout.mirror_y(500);
    EXPECT_EQ(layout.pieces[0].y1, 400);
    // Across y the thickness counts for this cut: 500 - 100 - 4 = 396.
    EXPECT_EQ(layout.cuts[1].y1, 396);
}

}  // namespace
