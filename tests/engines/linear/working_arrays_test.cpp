// The working arrays: the one quicksort's order of equal keys, and what prepare_bar_arrays
// keeps and how it orders it.
#include <gtest/gtest.h>

#include <vector>

#include "engines/linear/linear_optimizer.h"
#include "engines/linear/working_arrays.h"

namespace {

// Every bar gets the price 1.0, unlike its length, so a test can see whether prepare_bar_arrays
// replaced the price. The index records the input position, which lets a test follow bars through
// a sort.
t_bar_array bars_of(const std::vector<int32_t>& lengths) {
    t_bar_array bars;
    for (size_t i = 0; i < lengths.size(); ++i) {
        t_linear_input_bar b;
        b.length = lengths[i];
        b.price = 1.0;
        b.index = static_cast<int32_t>(i);
        bars.push_back(b);
    }
    return bars;
}

std::vector<int32_t> indices(const t_bar_array& bars) {
    std::vector<int32_t> out;
    for (const auto& b : bars) out.push_back(b.index);
    return out;
}

// The sort is not stable, and the exact order of equal keys is pinned here. A stable sort would
// give 0, 2, 4, 1, 3 for the first array and leave the second as it was.
TEST(Quicksort, EqualKeysEndWhereTheExchangesLeaveThem) {
    t_bar_array bars = bars_of({6000, 5000, 6000, 5000, 6000});
    sort_bars_by_length_desc(bars, 1e-5);
    EXPECT_EQ(indices(bars), (std::vector<int32_t>{2, 4, 0, 3, 1}));

    t_bar_array same = bars_of({100, 100, 100, 100, 100});
    sort_bars_by_length_desc(same, 1e-5);
    EXPECT_EQ(indices(same), (std::vector<int32_t>{3, 4, 2, 0, 1}));
}

struct t_prepared {
    t_bar_array J, H, I, G;
    t_piece_array F;
};

// The engine is passed by reference because prepare_bar_arrays also writes to it, as the check of
// all_bar_prices_equal shows. F is shortened in place, so the result holds the pieces that were
// kept.
t_prepared prepare(t_linear_optimizer& e, const std::vector<int32_t>& pieces) {
    t_prepared p;
    for (size_t i = 0; i < pieces.size(); ++i) {
        t_linear_input_piece piece;
        piece.length = pieces[i];
        piece.index = static_cast<int32_t>(i);
        p.F.push_back(piece);
    }
    sort_pieces_by_length(p.F);
    prepare_bar_arrays(e, p.J, p.H, p.I, p.G, p.F);
    return p;
}

// The count must be set first: it sizes e.bars, which the loop then fills by index.
void set_bars(t_linear_optimizer& e, const t_bar_array& bars) {
    set_bar_count(e, static_cast<int32_t>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) e.bars[i] = bars[i];
}

// Each bar in use holds at least one piece, so two pieces can never need a third identical bar.
TEST(PrepareBarArrays, KeepsNoMoreIdenticalBarsThanPieces) {
    t_linear_optimizer e;
    set_bars(e, bars_of({6000, 6000, 6000}));
    EXPECT_EQ(prepare(e, {1000, 2000}).J.size(), 2u);
}

// The piece of 7000 exceeds the longest bar and the bar of 500 is below the shortest piece. Two
// pieces remain for two bars of 6000, so the limit on identical bars removes nothing more.
TEST(PrepareBarArrays, DropsPiecesLongerThanEveryBarAndBarsShorterThanEveryPiece) {
    t_linear_optimizer e;
    set_bars(e, bars_of({6000, 500, 6000}));
    const t_prepared p = prepare(e, {7000, 1000, 2000});
    ASSERT_EQ(p.F.size(), 2u);
    EXPECT_EQ(p.F[0].length, 2000);  // longest first
    EXPECT_EQ(p.J.size(), 2u);
    for (const auto& b : p.J) EXPECT_EQ(b.length, 6000);

    t_linear_optimizer short_bars;
    set_bars(short_bars, bars_of({400, 300}));
    EXPECT_TRUE(prepare(short_bars, {500}).J.empty());
}

// Prices 1 and 9 would keep the two bars distinct. Priced by length they are the same, and a
// single piece then leaves only one of them.
TEST(PrepareBarArrays, LengthIsThePriceOfTypesZeroAndTwo) {
    t_linear_optimizer e;
    t_bar_array bars = bars_of({6000, 6000});
    bars[1].price = 9.0;
    set_bars(e, bars);
    const t_prepared p = prepare(e, {1000});
    ASSERT_EQ(p.J.size(), 1u);  // identical once priced by length
    EXPECT_EQ(p.J[0].price, 6000.0);
    EXPECT_TRUE(p.I.empty());
}

// Both bars survive although there is one piece, because they differ in length and the limit
// counts identical bars only.
TEST(PrepareBarArrays, TypeOneWithEqualPricesFillsIAndG) {
    t_linear_optimizer e;
    e.optimization_type = 1;
    set_bars(e, bars_of({6000, 5000}));
    const t_prepared p = prepare(e, {1000});
    EXPECT_EQ(p.I.size(), 2u);
    EXPECT_EQ(p.G.size(), 2u);
    EXPECT_EQ(e.all_bar_prices_equal, 1);
}

// The bar of group 1 is entered second, so keeping the input order would fail here.
TEST(PrepareBarArrays, LowerPriorityGroupsComeFirst) {
    t_linear_optimizer e;
    t_bar_array bars = bars_of({5000, 6000});
    bars[0].group = 2;
    bars[1].group = 1;
    set_bars(e, bars);
    const t_prepared p = prepare(e, {1000});
    ASSERT_EQ(p.J.size(), 2u);
    EXPECT_EQ(p.J[0].group, 1);
    EXPECT_EQ(p.H[0].group, 1);
}

}  // namespace
