// The layout editor: inserting, moving and deleting pieces, deleting and turning cuts, and the
// cut rules they share. Sheet 1000 x 500 and kerf 4 unless a case says otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/rectangular/rect_layout_editor.h"

namespace {

// Corners of a piece or a free rectangle. The defaulted comparison lets whole vectors be checked
// with one EXPECT_EQ, so a test also pins the order of the list.
struct t_box {
    int32_t x1, y1, x2, y2;
    bool operator==(const t_box&) const = default;
};

// A cut as a line plus its thickness. The line is the low edge of the cut and the material removed
// lies above it: a cut at x = 300 with thickness 4 takes 300 to 304, so the neighbour on the right
// starts at 304.
struct t_line {
    int32_t x1, y1, x2, y2, thickness;
    bool operator==(const t_line&) const = default;
};

// Both printing operators sit in the same namespace as their types, which is how gtest finds them
// and prints coordinates instead of raw bytes when a comparison fails.
std::ostream& operator<<(std::ostream& os, const t_box& b) {
    return os << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}
std::ostream& operator<<(std::ostream& os, const t_line& c) {
    return os << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")/" << c.thickness;
}

// Starting state for make_editor. Nothing here derives one list from another, so a case that sets
// pieces or cuts must also set the free rectangles that go with them; the default is one free
// rectangle over the whole 1000 x 500 sheet.
struct t_setup {
    int32_t length = 1000, width = 500, kerf = 4;
    int32_t trim_bottom = 0, trim_left = 0, trim_top = 0, trim_right = 0;
    std::vector<t_box> pieces;
    std::vector<t_line> cuts;
    std::vector<t_box> free = {{0, 0, 1000, 500}};
};

// Loads a setup through the editor's own setters. Each count is set before its elements, so the
// indices written afterwards lie within the list. The trims are passed in the order bottom, left,
// top, right.
t_rect_layout_editor make_editor(const t_setup& s) {
    t_rect_layout_editor e;
    e.set_sheet(s.length, s.width, s.trim_bottom, s.trim_left, s.trim_top, s.trim_right);
    e.set_kerf(s.kerf);
    e.set_piece_count(static_cast<int32_t>(s.pieces.size()));
    for (size_t i = 0; i < s.pieces.size(); ++i)
        e.set_piece(static_cast<int32_t>(i), s.pieces[i].x1, s.pieces[i].y1, s.pieces[i].x2, s.pieces[i].y2, 0,
                    static_cast<int32_t>(i));
    e.set_free_rect_count(static_cast<int32_t>(s.free.size()));
    for (size_t i = 0; i < s.free.size(); ++i)
        e.set_free_rect(static_cast<int32_t>(i), s.free[i].x1, s.free[i].y1, s.free[i].x2, s.free[i].y2);
    e.set_cut_count(static_cast<int32_t>(s.cuts.size()));
    for (size_t i = 0; i < s.cuts.size(); ++i)
        e.set_cut(static_cast<int32_t>(i), s.cuts[i].x1, s.cuts[i].y1, s.cuts[i].x2, s.cuts[i].y2,
                  s.cuts[i].thickness);
    return e;
}

// This and the two functions below copy the editor's lists in their stored order, dropping the
// fields that the tests compare separately, such as the row.
std::vector<t_box> pieces_of(const t_rect_layout_editor& e) {
    std::vector<t_box> out;
    for (const t_rect_piece& p : e.layout->pieces) out.push_back({p.x1, p.y1, p.x2, p.y2});
    return out;
}
std::vector<t_box> free_of(const t_rect_layout_editor& e) {
    std::vector<t_box> out;
    for (const t_free_rect& r : e.layout->free_rects) out.push_back({r.x1, r.y1, r.x2, r.y2});
    return out;
}
std::vector<t_line> cuts_of(const t_rect_layout_editor& e) {
    std::vector<t_line> out;
    for (const t_rect_cut& c : e.layout->cuts) out.push_back({c.x1, c.y1, c.x2, c.y2, c.thickness});
    return out;
}

// ---- inserting ----

struct t_insert_case {
    std::string name;
    t_setup setup;
    // The requested place, which need not be where the piece ends up: the editor moves it into a
    // corner of the free rectangle, and the request may even reach past the sheet.
    int32_t x, y, length, width;
    // 0 makes the cut along y first, across the whole free rectangle, and 1 the cut along x. With
    // 2 the editor chooses, and in the cases here it comes out along y.
    uint8_t first_cut;
    t_box piece;
    std::vector<t_line> cuts;
    std::vector<t_box> free;
    // Index of the free rectangle that takes the piece, counted in the list as it was before the
    // insertion.
    int32_t free_index;
};

class EditorInsert : public testing::TestWithParam<t_insert_case> {};

// Asks can_insert_piece first with the same corners, so the query and the insertion must agree.
// The row 7 differs from every list index in the cases, which shows that it is carried through and
// not derived.
TEST_P(EditorInsert, PlacesThePieceWithItsCutsAndRemainders) {
    const t_insert_case& c = GetParam();
    t_rect_layout_editor e = make_editor(c.setup);
    int hooks = 0;
    e.read_back_hook = [&] { ++hooks; };
    ASSERT_TRUE(e.can_insert_piece(c.x, c.y, c.x + c.length, c.y + c.width, c.first_cut));
    const t_insert_outcome out = e.insert_piece(c.x, c.y, c.x + c.length, c.y + c.width, 0, c.first_cut, 7);
    EXPECT_EQ(out.free_index, c.free_index);
    EXPECT_TRUE(out.placed_within_cut_length);
    ASSERT_EQ(e.piece_count(), static_cast<int32_t>(c.setup.pieces.size()) + 1);
    EXPECT_EQ(pieces_of(e).back(), c.piece);
    EXPECT_EQ(e.layout->pieces.back().row, 7);
    EXPECT_EQ(cuts_of(e), c.cuts);
    EXPECT_EQ(free_of(e), c.free);
    // One insertion reads back once, however many cuts and remainders it adds.
    EXPECT_EQ(hooks, 1);
}

// Free rectangles that match their cuts: the cut at x = 300 makes the right side start at 304, and
// the cut at y = 250 makes its upper half start at 254.
t_setup three_free() {
    t_setup s;
    s.cuts = {{300, 0, 300, 500, 4}, {304, 250, 1000, 250, 4}};
    s.free = {{0, 0, 300, 500}, {304, 0, 1000, 250}, {304, 254, 1000, 500}};
    return s;
}

// Four different trims, so that a mix-up of two sides would show in the expected coordinates. The
// free rectangle still covers the full sheet.
t_setup trimmed() {
    t_setup s;
    s.trim_bottom = 10;
    s.trim_left = 20;
    s.trim_top = 30;
    s.trim_right = 40;
    return s;
}

// In the corner case the 300 x 200 piece goes to (700,300), and its cuts lie one kerf below it, at
// 700 - 4 = 696 and 300 - 4 = 296. With trims it starts at (20,10), and two more cuts at 16 and 6
// separate the trims, whose strips stay in the free list. In the last case the rectangle used,
// index 1, leaves the list and its two remainders are appended, so the rectangle behind it moves
// down by one.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorInsert,
    testing::Values(
        t_insert_case{"bottom_left_first_cut_along_y",
                      {},
                      10, 10, 300, 200, 0,
                      {0, 0, 300, 200},
                      {{300, 0, 300, 500, 4}, {0, 200, 300, 200, 4}},
                      {{304, 0, 1000, 500}, {0, 204, 300, 500}},
                      0},
        t_insert_case{"top_right_corner",
                      {},
                      990, 490, 300, 200, 0,
                      {700, 300, 1000, 500},
                      {{696, 0, 696, 500, 4}, {700, 296, 1000, 296, 4}},
                      {{0, 0, 696, 500}, {700, 0, 1000, 296}},
                      0},
        t_insert_case{"first_cut_along_x",
                      {},
                      10, 10, 300, 200, 1,
                      {0, 0, 300, 200},
                      {{0, 200, 1000, 200, 4}, {300, 0, 300, 200, 4}},
                      {{0, 204, 1000, 500}, {304, 0, 1000, 200}},
                      0},
        t_insert_case{"trims_on_every_side",
                      trimmed(),
                      10, 10, 300, 200, 2,
                      {20, 10, 320, 210},
                      {{320, 0, 320, 500, 4}, {0, 210, 320, 210, 4}, {16, 0, 16, 210, 4}, {20, 6, 320, 6, 4}},
                      {{324, 0, 1000, 500}, {0, 214, 320, 500}, {0, 0, 16, 210}, {20, 0, 320, 6}},
                      0},
        t_insert_case{"second_of_three_free_rectangles",
                      three_free(),
                      900, 100, 200, 100, 0,
                      {800, 0, 1000, 100},
                      {{300, 0, 300, 500, 4}, {304, 250, 1000, 250, 4}, {796, 0, 796, 250, 4},
                       {800, 100, 1000, 100, 4}},
                      {{0, 0, 300, 500}, {304, 254, 1000, 500}, {304, 0, 796, 250}, {800, 104, 1000, 250}},
                      1}),
    [](const testing::TestParamInfo<t_insert_case>& info) { return info.param.name; });

// The outcome holds indices into the lists after the insertion. The used area is 300 x 200 =
// 60000, and the larger remainder is 696 x 500 against 300 x 296 for the other.
TEST(EditorInsert, ReportsRemaindersAndAreas) {
    t_rect_layout_editor e = make_editor({});
    const t_insert_outcome out = e.insert_piece(10, 10, 310, 210, 0, 0, 0);
    EXPECT_EQ(out.first_remainder, 0);
    EXPECT_EQ(out.second_remainder, 1);
    EXPECT_EQ(out.first_cut, 0);
    EXPECT_EQ(out.second_cut, 1);
    EXPECT_DOUBLE_EQ(e.layout->used_area, 60000.0);
    EXPECT_DOUBLE_EQ(e.layout->largest_free_area, 696.0 * 500.0);
}

// A cut that takes a leftover narrower than the kerf removes only that leftover, and no free
// rectangle without room is left behind.
TEST(EditorInsert, LeftoverBelowTheKerfLeavesNoEmptyFreeRectangle) {
    // The piece is 300 long on a sheet of 302, so 2 is left beside it, less than the kerf of 4.
    // The cut at 300 therefore gets thickness 2, while the cut above the piece keeps the full 4.
    t_setup s;
    s.length = 302;
    s.free = {{0, 0, 302, 500}};
    t_rect_layout_editor e = make_editor(s);
    e.insert_piece(10, 10, 310, 210, 0, 2, 0);
    EXPECT_EQ(cuts_of(e), (std::vector<t_line>{{300, 0, 300, 500, 2}, {0, 200, 300, 200, 4}}));
    EXPECT_EQ(free_of(e), (std::vector<t_box>{{0, 204, 300, 500}}));
    for (const t_free_rect& r : e.layout->free_rects) EXPECT_GT(r.width, 0);
    // Deleting the piece gives the whole sheet back.
    e.delete_piece(0);
    EXPECT_TRUE(e.layout->cuts.empty());
    EXPECT_EQ(free_of(e), (std::vector<t_box>{{0, 0, 302, 500}}));
}

// The only free rectangle is 200 x 100 and the piece 300 x 200. The refusal shows as free index
// -1, and there is no read-back because nothing changed.
TEST(EditorInsert, NoRoomChangesNothing) {
    t_setup s;
    s.free = {{0, 0, 200, 100}};
    t_rect_layout_editor e = make_editor(s);
    int hooks = 0;
    e.read_back_hook = [&] { ++hooks; };
    EXPECT_FALSE(e.can_insert_piece(10, 10, 310, 210, 0));
    const t_insert_outcome out = e.insert_piece(10, 10, 310, 210, 0, 0, 0);
    EXPECT_EQ(out.free_index, -1);
    EXPECT_EQ(e.piece_count(), 0);
    EXPECT_EQ(free_of(e), s.free);
    EXPECT_EQ(hooks, 0);
}

TEST(EditorInsert, CutLengthLimitRefusesAndZeroMeansTheLongerSide) {
    t_rect_layout_editor e = make_editor({});
    e.set_max_cut_length(400);
    EXPECT_FALSE(e.can_insert_piece(10, 10, 310, 210, 2));  // the first cut would be 500 long
    // Zero does not stay in the parameters as zero: it is replaced by the longer side of the
    // sheet, here 1000, which the 500 long cut meets.
    e.set_max_cut_length(0);
    EXPECT_TRUE(e.can_insert_piece(10, 10, 310, 210, 2));
    EXPECT_EQ(e.parameters.max_cut_length, 1000);
}

// ---- the cut rules ----

struct t_after_case {
    int32_t piece;
    // The answer is a code and not a width: a leftover of 2 and a leftover of 20 both give 2.
    int32_t expected;
};

// The space is 100 long, the kerf 3 and the smallest break 10. Piece 100 leaves nothing and gives
// 0. Piece 98 leaves 2, which the cut consumes, and gives 2. Piece 90 leaves 10, more than the
// kerf but less than 3 + 10 = 13, and gives 0. Piece 80 leaves 20, enough for cut and break, and
// gives 2.
TEST(EditorRules, CutAfterPieceFollowsKerfAndBreak) {
    t_rect_layout_editor e;
    e.set_kerf(3);
    e.set_min_break_width(10);
    for (const t_after_case c : {t_after_case{100, 0}, {98, 2}, {90, 0}, {80, 2}})
        EXPECT_EQ(e.cut_after_piece(c.piece, 100, 0, 0, 0, 0), c.expected) << "piece " << c.piece;
}

TEST(EditorRules, MergeAcrossARemovedCutJoinsBothSides) {
    t_setup s;
    s.free = {{0, 0, 100, 40}, {0, 43, 100, 100}};
    t_rect_layout_editor e = make_editor(s);
    // The cut is built by hand and never enters the layout's list; the merge works from its
    // geometry alone. Its thickness of 3 is the gap between y = 40 and y = 43, although the
    // editor's kerf is 4.
    t_rect_cut cut;
    cut.x1 = 0;
    cut.x2 = 100;
    cut.y1 = cut.y2 = 40;
    cut.thickness = 3;
    e.merge_free_rects_across_cut(cut);
    EXPECT_EQ(free_of(e), (std::vector<t_box>{{0, 0, 100, 100}}));
}

TEST(EditorRules, SuperfluousCutsGoEachAfterTheCutsEndingOnIt) {
    // An along-y cut ends on an along-x cut; no piece lies along either. The along-x cut
    // comes first in the list, so it can go only once the along-y cut has gone.
    t_setup s;
    s.pieces = {{700, 0, 1000, 500}};
    // The cut at x = 300 starts at 204, the far edge of the cut at y = 200. Removing it joins the
    // two upper rectangles into (0,204)-(696,500); only then do both sides of the other cut have
    // the same length and join to the full height. The cut at 696 stays because the piece starts
    // right behind it at 700.
    s.cuts = {{696, 0, 696, 500, 4}, {0, 200, 696, 200, 4}, {300, 204, 300, 500, 4}};
    s.free = {{0, 0, 696, 200}, {0, 204, 300, 500}, {304, 204, 696, 500}};
    t_rect_layout_editor e = make_editor(s);
    EXPECT_FALSE(e.can_delete_cut(1));
    e.remove_superfluous_cuts();
    EXPECT_EQ(cuts_of(e), (std::vector<t_line>{{696, 0, 696, 500, 4}}));
    EXPECT_EQ(free_of(e), (std::vector<t_box>{{0, 0, 696, 500}}));
}

// Both cuts of the inserted piece touch one of its sides. A refused delete_cut must leave the list
// as it was, since removing such a cut would leave the piece without its edge.
TEST(EditorRules, CutWithAPieceAlongItCannotBeDeleted) {
    t_rect_layout_editor e = make_editor({});
    e.insert_piece(10, 10, 310, 210, 0, 0, 0);
    for (int32_t i = 0; i < e.cut_count(); ++i) EXPECT_FALSE(e.can_delete_cut(i)) << "cut " << i;
    const std::vector<t_line> before = cuts_of(e);
    e.delete_cut(0);
    EXPECT_EQ(cuts_of(e), before);
}

// ---- deleting and moving pieces ----

TEST(EditorPieces, DeletingTheLastPieceGivesTheWholeSheetBack) {
    t_rect_layout_editor e = make_editor({});
    e.insert_piece(10, 10, 310, 210, 0, 0, 0);
    e.insert_piece(990, 490, 1190, 590, 0, 0, 1);
    // The later piece goes first, so index 0 still names the first piece in the next call.
    e.delete_piece(1);
    e.delete_piece(0);
    EXPECT_EQ(e.piece_count(), 0);
    EXPECT_TRUE(e.layout->cuts.empty());
    EXPECT_EQ(free_of(e), (std::vector<t_box>{{0, 0, 1000, 500}}));
    EXPECT_DOUBLE_EQ(e.layout->used_area, 0.0);
}

// A move takes the piece out before it looks for room, so a failed one has to put everything back.
// The second piece lies at (600,0)-(1000,300) and covers the whole target.
TEST(EditorPieces, MoveThatDoesNotFitRestoresEverything) {
    t_rect_layout_editor e = make_editor({});
    e.insert_piece(10, 10, 310, 210, 0, 0, 0);
    e.insert_piece(990, 10, 1390, 310, 0, 0, 1);
    const auto pieces = pieces_of(e);
    const auto cuts = cuts_of(e);
    const auto free = free_of(e);
    const double used = e.layout->used_area;
    int hooks = 0;
    e.read_back_hook = [&] { ++hooks; };
    // Onto the other piece: there is no free rectangle there after the delete.
    EXPECT_FALSE(e.move_piece(0, 650, 50, 950, 250, 0, 0));
    // The lists are compared in order: the piece must return to its old index, although a
    // successful move puts it at the end.
    EXPECT_EQ(pieces_of(e), pieces);
    EXPECT_EQ(cuts_of(e), cuts);
    EXPECT_EQ(free_of(e), free);
    EXPECT_DOUBLE_EQ(e.layout->used_area, used);
    EXPECT_EQ(hooks, 0);
}

// The target reaches past the top edge, so the piece of height 200 ends at 500 and starts at 300.
// The move counts as one read-back although it removes and inserts, and the area of both pieces,
// 60000 and 20000, is unchanged.
TEST(EditorPieces, MovedPieceGoesLastWithItsRow) {
    t_rect_layout_editor e = make_editor({});
    e.insert_piece(10, 10, 310, 210, 0, 0, 5);
    e.insert_piece(990, 10, 1190, 110, 0, 0, 6);
    int hooks = 0;
    e.read_back_hook = [&] { ++hooks; };
    ASSERT_TRUE(e.move_piece(0, 10, 490, 310, 690, 0, 0));
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(pieces_of(e).back(), (t_box{0, 300, 300, 500}));
    EXPECT_EQ(e.layout->pieces.back().row, 5);
    EXPECT_DOUBLE_EQ(e.layout->used_area, 60000.0 + 20000.0);
}

// ---- turning cuts ----

TEST(EditorCuts, SwapCrossingJoinsTheCollinearCutsAndSplitsTheCrossedOne) {
    t_setup s;
    s.kerf = 3;
    // Pieces along every part the swap leaves, so that none of them is superfluous.
    s.pieces = {{0, 0, 100, 200}, {103, 203, 400, 500}};
    s.cuts = {{100, 0, 100, 500, 3}, {0, 200, 100, 200, 3}, {103, 200, 400, 200, 3}};
    // The pieces occupy the area around the crossing, so the default free rectangle over the whole
    // sheet would overlap them.
    s.free.clear();
    t_rect_layout_editor e = make_editor(s);
    const t_swapped_crossing out = e.swap_crossing(0, 1, 2);
    ASSERT_TRUE(out.swapped);
    // The three results reuse the three old places in the list: the joined cut takes that of the
    // first collinear cut, the low part that of the crossed cut and the high part that of the
    // second collinear cut. The indices of other cuts need not change.
    EXPECT_EQ(out.through, 1);
    EXPECT_EQ(out.low, 0);
    EXPECT_EQ(out.high, 2);
    EXPECT_EQ(cuts_of(e),
              (std::vector<t_line>{{100, 0, 100, 200, 3}, {0, 200, 400, 200, 3}, {100, 203, 100, 500, 3}}));
}

TEST(EditorCuts, TurningMakesTheMissingPartnerAndPassesThrough) {
    // Two pieces on the left of a cut at x = 300, one above the other; the right side free.
    t_setup s;
    s.pieces = {{0, 0, 300, 200}, {0, 204, 300, 500}};
    // The cut at y = 200 reaches the cut at x = 300 only from the left. Turning needs a partner on
    // the right, from 304 to 1000, which the editor must make first; that also splits the free
    // rectangle at 200 and 204.
    s.cuts = {{300, 0, 300, 500, 4}, {0, 200, 300, 200, 4}};
    s.free = {{304, 0, 1000, 500}};
    t_rect_layout_editor e = make_editor(s);
    EXPECT_FALSE(e.can_delete_cut(0));
    // The point (300,190) lies on the cut close to the crossing at y = 200. Pieces along the cut
    // forbid deleting it but not turning it.
    ASSERT_TRUE(e.can_change_cut_direction(0, 300, 190));
    int hooks = 0;
    e.read_back_hook = [&] { ++hooks; };
    EXPECT_TRUE(e.change_cut_direction(0, 300, 190));
    EXPECT_EQ(hooks, 1);
    // The through cut spans the sheet; each part of the old cut stays where a piece lies.
    EXPECT_EQ(cuts_of(e),
              (std::vector<t_line>{{300, 0, 300, 200, 4}, {0, 200, 1000, 200, 4}, {300, 204, 300, 500, 4}}));
    EXPECT_EQ(free_of(e), (std::vector<t_box>{{304, 0, 1000, 200}, {304, 204, 1000, 500}}));
}

TEST(EditorCuts, OutOfRangeIndicesChangeNothingButStillReadBack) {
    t_rect_layout_editor e = make_editor({});
    e.insert_piece(10, 10, 310, 210, 0, 0, 0);
    const auto cuts = cuts_of(e);
    int hooks = 0;
    e.read_back_hook = [&] { ++hooks; };
    for (const int32_t i : {-1, 2, 99}) {
        e.delete_cut(i);
        // There are two cuts but only one piece, so the first index past the end is 2 for cuts and
        // 1 for pieces.
        e.delete_piece(i == 2 ? 1 : i);
        EXPECT_FALSE(e.change_cut_direction(i, 0, 0));
        EXPECT_FALSE(e.can_change_cut_direction(i, 0, 0));
        EXPECT_FALSE(e.can_delete_cut(i));
    }
    EXPECT_EQ(cuts_of(e), cuts);
    EXPECT_EQ(e.piece_count(), 1);
    // Three indices times the three changing calls, delete_cut, delete_piece and
    // change_cut_direction. The two queries add nothing. A refused insertion or move, in contrast,
    // does not read back.
    EXPECT_EQ(hooks, 9);
}

TEST(EditorCuts, CutOrderFollowsThePlatesItDivides) {
    std::vector<t_rect_cut> cuts(3);
    cuts[0] = {300, 0, 300, 200, 4};
    cuts[1] = {0, 200, 1000, 200, 4};
    cuts[2] = {300, 204, 300, 500, 4};
    // The cut at y = 200 is the only one that crosses the whole 1000 x 500 plate, so it must come
    // first. It leaves two plates, and the cut of the lower one precedes that of the upper one,
    // which starts at 204.
    order_cuts_for_cutting(cuts, 0, 0, 1000, 500);
    EXPECT_EQ(cuts[0].y1, 200);
    EXPECT_EQ(cuts[1].y2, 200);
    EXPECT_EQ(cuts[2].y1, 204);
}

}  // namespace
