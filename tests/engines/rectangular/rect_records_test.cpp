// Layout records, the fit test, the divisor table, the orders and the generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/rectangular/piece_orders.h"
#include "engines/rectangular/rect_layout.h"

namespace {

// Width and height are stored beside the corners and not computed from them, so both must be
// filled in consistently.
t_free_rect rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    t_free_rect r;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.width = x2 - x1;
    r.height = y2 - y1;
    return r;
}

struct t_fit_case {
    std::string name;
    int32_t length;
    // The trim is set on the sheet only; the area keeps its full size, and the fit test has to
    // find out whether the trim reaches into it.
    int32_t trim_right;
    t_free_rect area;
    bool fits;
};

class FitTest : public testing::TestWithParam<t_fit_case> {};

// Sheet 1000 x 500, kerf 3, minimal break length 10, a piece 50 high.
TEST_P(FitTest, LeavesRoomForCutAndBreakOrFillsWithinOneKerf) {
    // The piece is as high as each rectangle, 50, so the height always fits exactly and the length
    // alone decides.
    const t_fit_case& c = GetParam();
    t_rect_input_sheet sheet;
    sheet.length = 1000;
    sheet.width = 500;
    sheet.trim_right = c.trim_right;
    t_guillotine_parameters p;
    p.kerf = 3;
    p.min_break_length = 10;
    EXPECT_EQ(piece_fits_in_free_rect(c.length, 50, c.area, 0, sheet, p), c.fits);
    // The same piece turned by its orientation argument.
    EXPECT_EQ(piece_fits_in_free_rect(50, c.length, c.area, 1, sheet, p), c.fits);
}

// Each rectangle is 100 long, so the leftover must be at most the kerf of 3, or at least 3 + 10 =
// 13. Length 87 leaves exactly 13 and fits; 90 leaves 10 and does not. The trim of 20 counts only
// where the rectangle ends at the sheet's edge, 1000: there 80 leaves just the trim, while 98
// would run into it. The rectangle ending at 900 ignores the trim, and 98 fits again.
INSTANTIATE_TEST_SUITE_P(
    Rect, FitTest,
    testing::Values(t_fit_case{"fills_exactly", 100, 0, rect(0, 0, 100, 50), true},
                    t_fit_case{"within_one_kerf", 98, 0, rect(0, 0, 100, 50), true},
                    t_fit_case{"leaves_cut_and_break", 87, 0, rect(0, 0, 100, 50), true},
                    t_fit_case{"leftover_too_small_for_a_break", 90, 0, rect(0, 0, 100, 50), false},
                    t_fit_case{"far_trim_leaves_its_width", 80, 20, rect(900, 0, 1000, 50), true},
                    t_fit_case{"may_not_run_into_the_far_trim", 98, 20, rect(900, 0, 1000, 50), false},
                    t_fit_case{"trim_ignored_away_from_its_edge", 98, 20, rect(800, 0, 900, 50), true},
                    t_fit_case{"longer_than_the_rectangle", 101, 0, rect(0, 0, 100, 50), false}),
    [](const testing::TestParamInfo<t_fit_case>& info) { return info.param.name; });

// Without this rule a length of zero would pass as a piece that leaves plenty of room, and a
// negative width likewise.
TEST(RectRecords, PiecesWithoutExtentFitNowhere) {
    t_rect_input_sheet sheet;
    sheet.length = 1000;
    sheet.width = 500;
    const t_guillotine_parameters p;
    EXPECT_FALSE(piece_fits_in_free_rect(0, 50, rect(0, 0, 1000, 500), 0, sheet, p));
    EXPECT_FALSE(piece_fits_in_free_rect(100, -4, rect(0, 0, 1000, 500), 0, sheet, p));
}

// Entry n lists the pairs whose product is n, by ascending first factor, so 3 x 4 and 4 x 3 both
// appear but 3 x 3 only once. Entry 0 exists and is empty, which lets a number be its own index.
TEST(RectRecords, DivisorTableListsFactorPairsAndOnlyGrows) {
    t_divisor_table table;
    table.grow(12);
    EXPECT_TRUE(table.entries[0].empty());
    const std::vector<std::pair<int32_t, int32_t>> twelve{{1, 12}, {2, 6}, {3, 4}, {4, 3}, {6, 2}, {12, 1}};
    EXPECT_EQ(table.entries[12], twelve);
    const std::vector<std::pair<int32_t, int32_t>> nine{{1, 9}, {3, 3}, {9, 1}};
    EXPECT_EQ(table.entries[9], nine);
    table.grow(5);
    // A smaller request leaves the table as it is, so the count stays at 12, the highest number
    // listed.
    EXPECT_EQ(table.count(), 12);
    // Every entry against a scan of all divisors.
    table.grow(200);
    // The table went from 12 to 200 in one step, so the scan covers both the old entries and the
    // added ones.
    for (int32_t i = 1; i <= 200; ++i) {
        std::vector<std::pair<int32_t, int32_t>> scan;
        for (int32_t j = 1; j <= i; ++j)
            if (i % j == 0) scan.emplace_back(j, i / j);
        ASSERT_EQ(table.entries[static_cast<size_t>(i)], scan) << i;
    }
}

// Clearing empties the lists and resets the used area but is no full reset: whoever reuses the
// record must set the extents and the waste area anew, or the old values remain.
TEST(RectRecords, LayoutClearKeepsSizeExtentsTotalsAndSheet) {
    t_rect_layout layout;
    layout.sheet_length = 1000;
    layout.extent_x = 300;
    layout.waste_area = 5;
    layout.sheet_index = 2;
    layout.used_area = 7;
    layout.pieces.resize(3);
    layout.clear();
    EXPECT_EQ(layout.piece_count(), 0);
    EXPECT_EQ(layout.used_area, 0.0);
    EXPECT_EQ(layout.sheet_length, 1000);
    EXPECT_EQ(layout.extent_x, 300);
    EXPECT_EQ(layout.waste_area, 5.0);
    EXPECT_EQ(layout.sheet_index, 2);
}

t_rect_input_sheet sheet_of(int32_t length, int32_t width, int32_t priority, int32_t index) {
    t_rect_input_sheet s;
    s.length = length;
    s.width = width;
    s.priority = priority;
    s.index = index;
    return s;
}

// The areas are 500000, 480000, 90000 and 500000. Sheet 1 leads with the smallest area of priority
// 0, sheets 0 and 3 tie and follow by index, and sheet 2 comes last for its priority 1 although it
// is the smallest.
TEST(PieceOrders, SheetsByPriorityThenAreaThenIndex) {
    std::vector<t_rect_input_sheet> sheets{sheet_of(1000, 500, 0, 0), sheet_of(800, 600, 0, 1),
                                           sheet_of(300, 300, 1, 2), sheet_of(500, 1000, 0, 3)};
    // The bounds are the first and the last index, both included, so four sheets are 0 to 3 and
    // not 0 to 4.
    sort_sheets(sheets.data(), 0, 3);
    std::vector<int32_t> order;
    for (const t_rect_input_sheet& s : sheets) order.push_back(s.index);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 0, 3, 2}));
}

t_rect_input_piece piece_of(int32_t length, int32_t width, int32_t fits, int32_t index) {
    t_rect_input_piece p;
    p.length = length;
    p.width = width;
    p.fits = fits;
    p.index = index;
    return p;
}

std::vector<int32_t> indices(const std::vector<t_rect_input_piece>& pieces) {
    std::vector<int32_t> out;
    for (const t_rect_input_piece& p : pieces) out.push_back(p.index);
    return out;
}

// Ties keep the order the one quicksort leaves, which the results depend on.
TEST(PieceOrders, WorkingPiecesFollowTheQuicksortOnTies) {
    // All three areas are 100, from 10 x 10, 5 x 20 and 4 x 25, and the input order comes out
    // reversed. A stable sort would give 0, 1, 2 and change later results.
    std::vector<t_rect_input_piece> equal{piece_of(10, 10, 1, 0), piece_of(5, 20, 1, 1), piece_of(4, 25, 1, 2)};
    sort_working_pieces(equal.data(), 0, 2);
    EXPECT_EQ(indices(equal), (std::vector<int32_t>{2, 1, 0}));  // E, B, A
    // The lower fits value goes first, ahead of area: the piece of area 100 precedes the three of
    // area 900. Its exchange to the front is what leaves the equal ones as 2, 0, 1.
    std::vector<t_rect_input_piece> mixed{piece_of(30, 30, 2, 0), piece_of(30, 30, 2, 1), piece_of(30, 30, 2, 2),
                                          piece_of(20, 5, 1, 3)};
    sort_working_pieces(mixed.data(), 0, 3);
    EXPECT_EQ(indices(mixed), (std::vector<int32_t>{3, 2, 0, 1}));  // D, C, A, B
    // With equal fits the larger area goes first, and a difference of one is already enough to
    // decide.
    std::vector<t_rect_input_piece> near{piece_of(10, 10, 1, 0), piece_of(101, 1, 1, 1)};
    sort_working_pieces(near.data(), 0, 1);
    EXPECT_EQ(indices(near), (std::vector<int32_t>{1, 0}));  // 101 and 100 do not tie
}

// Neighbouring pieces of the same size form a run that stays together in its inner order. By area
// B leads with 50, and the runs of C and A, whose pieces have 10 each, follow in that order. By
// size the runs of three, two and one piece come longest first.
TEST(PieceOrders, GroupOrdersMoveWholeRuns) {
    // A, A, B, C, C, C with areas A 10, B 50, C 10.
    std::vector<t_rect_input_piece> list{piece_of(2, 5, 0, 0), piece_of(2, 5, 0, 1), piece_of(5, 10, 0, 2),
                                         piece_of(1, 10, 0, 3), piece_of(1, 10, 0, 4), piece_of(1, 10, 0, 5)};
    std::vector<int32_t> order(6);
    order_by_group_area(list.data(), order.data(), nullptr, 6);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 4, 5, 0, 1}));
    order_by_group_size(list.data(), order.data(), nullptr, 6);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 5, 0, 1, 2}));
}

TEST(PieceOrders, RandomGroupOrderSwapsNeighbouringRuns) {
    t_lfsr113 generator;
    seed_lfsr113(generator, 12345);
    // Four equal pieces make a single run, so there is no neighbour to swap with. Their index
    // fields are all 0, and the expected 0 to 3 shows that the order holds positions in the list.
    std::vector<t_rect_input_piece> same(4, piece_of(3, 3, 0, 0));
    std::vector<int32_t> order(4);
    const t_lfsr113 before = generator;
    random_group_order(same.data(), order.data(), 4, generator);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(generator.z1, before.z1);  // nothing drawn
    std::vector<t_rect_input_piece> two{piece_of(3, 3, 0, 0), piece_of(3, 3, 0, 1), piece_of(4, 4, 0, 2)};
    std::vector<int32_t> order2(3);
    // The first call drew nothing, so this one starts from the freshly seeded state. The run of
    // two, positions 0 and 1, moves as a whole behind position 2.
    random_group_order(two.data(), order2.data(), 3, generator);
    EXPECT_EQ(order2, (std::vector<int32_t>{2, 0, 1}));
}

// The values are fixed to 1e-12 because a given seed has to produce the same sequence, and with it
// the same layouts, each time.
TEST(PieceOrders, Lfsr113FromEqualWords) {
    EXPECT_EQ(strategy_seed(0), 987654321u);
    t_lfsr113 g;
    seed_lfsr113(g, strategy_seed(0));
    EXPECT_NEAR(lfsr113_next(g), 0.920277928002, 1e-12);
    EXPECT_NEAR(lfsr113_next(g), 0.277764570899, 1e-12);
    EXPECT_NEAR(lfsr113_next(g), 0.564335070085, 1e-12);
    seed_lfsr113(g, strategy_seed(1));
    EXPECT_NEAR(lfsr113_next(g), 0.515518400818, 1e-12);
    // Shifts and exclusive ors of zero words give zero again, so a generator seeded with 0 never
    // leaves that state and returns 0.0 each time.
    seed_lfsr113(g, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lfsr113_next(g), 0.0);
    // The seed arithmetic wraps in 32 bits.
    EXPECT_EQ(strategy_seed(5000), static_cast<uint32_t>(5000u * 1000000u + 987654321u));
}

}  // namespace
