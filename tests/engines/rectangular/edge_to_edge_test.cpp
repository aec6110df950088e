// The edge-to-edge filler and search, alone and through the engine; every layout goes through
// the independent validator.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engines/rectangular/edge_to_edge.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "tests/engines/rectangular/rect_test_support.h"

namespace {

using rect_test::t_piece_spec;

using rect_test::copies;
using rect_test::entry;
using rect_test::sheet_of;

// Holds the filler's full-size buffers next to the candidate. Only the first placed_count pieces,
// cut_count cuts and free_rect_count rectangles have meaning, so tests read them through the
// accessors and not from the vectors directly.
struct t_filled {
    t_edge_candidate candidate;
    std::vector<t_rect_piece> pieces;
    std::vector<t_rect_cut> cuts;
    std::vector<t_free_rect> free_rects;

    std::vector<t_rect_piece> placed() const {
        return {pieces.begin(), pieces.begin() + candidate.placed_count};
    }
    std::vector<t_rect_cut> made_cuts() const { return {cuts.begin(), cuts.begin() + candidate.cut_count}; }
    // Rectangles without width or height are passed over, so an empty result means that no usable
    // area is left, even if free_rect_count is above zero.
    std::vector<t_free_rect> free() const {
        std::vector<t_free_rect> out;
        for (int32_t k = 0; k < candidate.free_rect_count; ++k)
            if (free_rects[static_cast<size_t>(k)].width > 0 && free_rects[static_cast<size_t>(k)].height > 0)
                out.push_back(free_rects[static_cast<size_t>(k)]);
        return out;
    }
};

// Decodes the identity genome (no turns, the given cut direction genes, auto or gene rater).
t_filled fill(const std::vector<t_rect_input_piece>& list, const t_rect_input_sheet& sheet,
              const t_guillotine_parameters& prm, uint8_t scorer = 1, uint8_t gene = 0, uint8_t try_both = 0) {
    t_filled f;
    const auto n = static_cast<int32_t>(list.size());
    init_edge_candidate(f.candidate, sheet.length, sheet.width, n, n, prm.waste_type, false);
    for (int32_t k = 0; k < n; ++k) {
        // Gene k names piece k, so the pieces are decoded in list order and a test can tell which
        // one comes first.
        f.candidate.order[static_cast<size_t>(k)] = k;
        f.candidate.cut_direction[static_cast<size_t>(k)] = gene;
    }
    f.candidate.scorer = scorer;
    f.candidate.try_both = try_both;
    count_runs(f.candidate, list);
    t_divisor_table divisors;
    divisors.grow(n);
    f.pieces.resize(static_cast<size_t>(n));
    // The buffers get their full size before the call, and the filler reports through the
    // candidate how much it used. Twenty pieces get room for 122 cuts and 164 free rectangles.
    f.cuts.resize(6 * static_cast<size_t>(n) + 2);
    f.free_rects.resize(8 * static_cast<size_t>(n) + 4);
    fill_edge_to_edge(f.candidate, list, sheet, divisors, prm, f.pieces, f.cuts, f.free_rects);
    return f;
}

// Rebuilds the layout in the validator's own types. The kerf must be the one given to fill,
// because t_filled does not keep the parameters.
t_rv_report validate(const t_filled& f, const std::vector<t_rect_input_piece>& list,
                     const t_rect_input_sheet& sheet, int32_t kerf) {
    t_rv_layout layout;
    layout.sheet = rect_test::validator_sheet(sheet);
    for (const t_rect_piece& p : f.placed()) layout.pieces.push_back(rect_test::validator_piece(p, p.index));
    for (const t_rect_cut& c : f.made_cuts()) layout.cuts.push_back(rect_test::validator_cut(c));
    for (const t_free_rect& r : f.free()) layout.free_rects.push_back(rect_test::validator_rect(r));
    layout.has_cuts = true;
    layout.cuts_ordered = false;  // the filler's cuts are in making order, not cutting order
    return validate_rect_layouts(rect_test::validator_problem(list, kerf), {layout});
}

// Ten columns of two pieces fill the sheet exactly. Nine cuts along y part the columns and one cut
// at y = 50 halves each of the ten, which makes 19; the block ends on the sheet edges, so no cut
// is needed there.
TEST(EdgeFiller, TwentyEqualPiecesMakeOneBlock) {
    const auto list = copies(20, 100, 50);
    const t_rect_input_sheet sheet = sheet_of(1000, 100);
    const t_guillotine_parameters prm;
    const t_filled f = fill(list, sheet, prm);
    EXPECT_EQ(f.candidate.placed_count, 20);
    int along_y = 0, along_x_at_50 = 0;
    for (const t_rect_cut& c : f.made_cuts()) {
        if (cut_runs_along_x(c)) along_x_at_50 += c.y1 == 50 ? 1 : 0;
        else ++along_y;
    }
    EXPECT_EQ(f.candidate.cut_count, 19);
    EXPECT_EQ(along_y, 9);
    EXPECT_EQ(along_x_at_50, 10);
    EXPECT_TRUE(f.free().empty());
    EXPECT_DOUBLE_EQ(f.candidate.utilisation, 100.0);
    EXPECT_TRUE(validate(f, list, sheet, 0).valid());
}

// The piece of 1200 exceeds both sheet sides, so turning cannot help. It is marked -1 and decoding
// goes on: the 300 × 300 piece still fits into the 400 left beside the first one.
TEST(EdgeFiller, APieceTooLargeForEveryRectangleIsSkipped) {
    std::vector<t_rect_input_piece> list{entry(600, 300, 0), entry(1200, 100, 1), entry(300, 300, 2)};
    const t_rect_input_sheet sheet = sheet_of(1000, 500);
    const t_filled f = fill(list, sheet, t_guillotine_parameters{});
    EXPECT_EQ(f.candidate.placed_count, 2);
    EXPECT_EQ(f.candidate.placed[1], -1);
    EXPECT_EQ(f.candidate.placed[2], 0);
    EXPECT_TRUE(validate(f, list, sheet, 0).valid());
}

TEST(EdgeFiller, AFullBlockLeavesNoCutOnTheSheetEdge) {
    const auto list = copies(4, 250, 500);
    const t_rect_input_sheet sheet = sheet_of(1000, 500);
    t_guillotine_parameters prm;
    prm.kerf = 4;
    // 1000 = 4 x 250 only without kerf: with kerf 4 three fit, the last cut takes the rest.
    const t_filled f = fill(list, sheet, prm);
    // Four pieces would need 4 × 250 + 3 × 4 = 1012. Three pieces with a kerf after each take 762
    // and leave 238, so the last cut lies inside the sheet and has real thickness.
    for (const t_rect_cut& c : f.made_cuts()) {
        EXPECT_LT(c.x1, 1000);
        EXPECT_GT(c.thickness, 0);
    }
    EXPECT_TRUE(validate(f, list, sheet, 4).valid());
}

// The left trim of 10 is less than the smallest strip that may be broken off, 20. The strip is
// therefore widened to 20, the cut lies at x = 20, and its kerf of 4 puts the first piece at x =
// 24.
TEST(EdgeFiller, ANearTrimStripIsCutOffBehindTheBlock) {
    const auto list = copies(1, 300, 200);
    t_rect_input_sheet sheet = sheet_of(1000, 500);
    sheet.trim_left = 10;
    sheet.trim_right = 10;
    t_guillotine_parameters prm;
    prm.kerf = 4;
    prm.min_break_length = 20;
    for (uint8_t gene : {uint8_t{0}, uint8_t{1}}) {
        const t_filled f = fill(list, sheet, prm, 0, gene);
        ASSERT_EQ(f.candidate.placed_count, 1);
        EXPECT_EQ(f.pieces[0].x1, 24);  // max(10, 4 + 20)
        bool strip_cut = false;
        for (const t_rect_cut& c : f.made_cuts())
            if (!cut_runs_along_x(c) && c.x1 == 20) {
                strip_cut = true;
                // The cut direction gene decides at which level the strip is cut off, which is why
                // both gene values are tried.
                EXPECT_EQ(c.level, f.candidate.cut_direction[0] == 1 ? 2 : 0);
            }
        EXPECT_TRUE(strip_cut);
        bool strip_rect = false;
        // The strip stays a free rectangle from 0 to 20; the kerf from 20 to 24 belongs neither to
        // it nor to the piece.
        for (const t_free_rect& r : f.free()) strip_rect = strip_rect || (r.x1 == 0 && r.x2 == 20);
        EXPECT_TRUE(strip_rect);
        EXPECT_TRUE(validate(f, list, sheet, 4).valid());
    }
}

// An edge-to-edge cut crosses the whole rectangle it divides, so the first cut on this sheet would
// be 500 or 1000 long, above the limit of 400 either way.
TEST(EdgeFiller, MaximalCutLengthKeepsBlocksOutOfLargerRectangles) {
    const auto list = copies(6, 200, 100);
    const t_rect_input_sheet sheet = sheet_of(1000, 500);
    t_guillotine_parameters prm;
    prm.max_cut_length = 400;
    const t_filled f = fill(list, sheet, prm);
    // The whole sheet is wider and higher than 400: nothing can go into it.
    EXPECT_EQ(f.candidate.placed_count, 0);
}

TEST(EdgeFiller, TurnsOnlyWhatMustTurnAndNeverASquare) {
    std::vector<t_rect_input_piece> tall{entry(400, 100, 0)};
    const t_rect_input_sheet narrow = sheet_of(100, 1000);
    // The piece is 400 long on a sheet 100 wide, so it fits only when turned to 100 × 400. The
    // filler does this without try_both and records it both in the candidate and in the placed
    // piece.
    const t_filled f = fill(tall, narrow, t_guillotine_parameters{});
    ASSERT_EQ(f.candidate.placed_count, 1);
    EXPECT_EQ(f.candidate.turned[0], 1);
    EXPECT_EQ(f.pieces[0].rotated, 1);
    EXPECT_EQ(f.pieces[0].height, 400);
    std::vector<t_rect_input_piece> square{entry(100, 100, 0)};
    // try_both is on here, but turning a square changes nothing, so the gene must stay 0.
    const t_filled g = fill(square, sheet_of(1000, 1000), t_guillotine_parameters{}, 1, 0, 1);
    EXPECT_EQ(g.candidate.turned[0], 0);
    // A piece that may not turn stays out.
    std::vector<t_rect_input_piece> fixed{entry(400, 100, 0, 0)};
    EXPECT_EQ(fill(fixed, narrow, t_guillotine_parameters{}).candidate.placed_count, 0);
}

// Two rectangles share the largest area: the second place must repeat 100 and not skip to the next
// smaller value, 50.
TEST(EdgeFiller, FreeRectangleMeasures) {
    t_edge_candidate c;
    std::vector<t_free_rect> rects(3);
    for (size_t k = 0; k < 3; ++k) {
        rects[k].width = 10;
        rects[k].height = k < 2 ? 10 : 5;
    }
    c.free_rect_count = 3;
    measure_free_rects(c, rects);
    EXPECT_EQ(c.largest_free_area, 100);
    EXPECT_EQ(c.second_free_area, 100);
    EXPECT_EQ(c.third_free_area, 50);
    EXPECT_EQ(c.free_area, 250);
}

// A result of -1 means the first layout is better. Used areas are equal, so the waste type
// decides: with type 1 the smaller extent_x, 300 against 400, wins for a; with type 0 the larger
// free area wins for b.
TEST(EdgeCompare, WasteAtTheMarginPrefersTheSmallerExtent) {
    t_edge_candidate a, b;
    for (t_edge_candidate* c : {&a, &b}) {
        c->sheet_length = 1000;
        c->sheet_width = 500;
        c->used_area = 1000;
        c->waste_type = 1;
    }
    a.extent_x = 300;
    b.extent_x = 400;
    a.largest_free_area = 0;
    b.largest_free_area = 99999;
    EXPECT_EQ(compare_sheet_layouts(a, b), -1);
    a.waste_type = b.waste_type = 0;
    EXPECT_EQ(compare_sheet_layouts(a, b), 1);
}

// ---- through the engine ----

TEST(EdgeToEdgeEngine, FourPiecesFillOneSheetInCuttingOrder) {
    t_rectangular_optimizer engine;
    // The areas add up to 250000 + 125000 + 2 × 62500 = 500000, exactly one sheet, so two of the
    // three sheets must stay unused.
    rect_test::load(engine, {{500, 500, 1}, {500, 250, 1}, {250, 250, 2}}, 1000, 500, 3);
    engine.parameters.kerf = 0;
    engine.parameters.seed = 0;
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    ASSERT_EQ(captured.layouts.size(), 1u);
    // The streamed message is evaluated only when the check fails, so front() is not called on the
    // empty list of a valid report.
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
    const t_rect_layout& layout = captured.layouts[0];
    EXPECT_DOUBLE_EQ(layout.utilisation, 100.0);
    std::vector<std::array<int32_t, 4>> rects;
    for (const t_rect_piece& p : layout.pieces) rects.push_back({p.x1, p.y1, p.x2, p.y2});
    // The order in which pieces are listed is not part of the expectation, so they are sorted by
    // corner. The cuts below are compared unsorted, because their order is what is tested.
    std::sort(rects.begin(), rects.end());
    const std::vector<std::array<int32_t, 4>> expected{
        {0, 0, 500, 500}, {500, 0, 1000, 250}, {500, 250, 750, 500}, {750, 250, 1000, 500}};
    EXPECT_EQ(rects, expected);
    ASSERT_EQ(layout.cuts.size(), 3u);
    // Each cut spans a part left by the cuts before it: x = 500 halves the sheet, y = 250 halves
    // the right part, and x = 750 divides the upper half of that.
    const std::vector<std::array<int32_t, 4>> cuts{{500, 0, 500, 500}, {500, 250, 1000, 250}, {750, 250, 750, 500}};
    for (size_t k = 0; k < 3; ++k) {
        const t_rect_cut& c = layout.cuts[k];
        EXPECT_EQ((std::array<int32_t, 4>{c.x1, c.y1, c.x2, c.y2}), cuts[k]) << k;
    }
}

TEST(EdgeToEdgeEngine, AFullSheetEndsWithoutGenerations) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, {{250, 250, 8}}, 1000, 500, 2);
    int reports = 0;
    // The lambda captures nothing and reaches the counter through the hook's data pointer, so
    // reports must outlive the run.
    auto count = [](void* n) { ++*static_cast<int*>(n); };
    rect_test::t_captured captured;
    rect_test::run(engine, captured, {count, &reports});
    ASSERT_EQ(captured.layouts.size(), 1u);
    // Each search reports once after seeding and starts no generation on a full sheet.
    EXPECT_EQ(reports, engine.sequence_runs);
}

TEST(EdgeToEdgeEngine, ALoneLeftTrimIsSearchedAtTheFarEdgeAndMirroredBack) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, {{300, 200, 3}}, 1000, 500, 1);
    // Only the left side is trimmed, and it is set after loading because load supplies the sheets.
    engine.sheets[0].trim_left = 30;
    engine.parameters.kerf = 4;
    rect_test::t_captured captured;
    rect_test::run(engine, captured);
    ASSERT_EQ(captured.layouts.size(), 1u);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
    int32_t least_x = 1000;
    for (const t_rect_piece& p : captured.layouts[0].pieces) least_x = std::min(least_x, p.x1);
    // Without mirroring back, the trim would be kept free at the far edge and pieces could start
    // at x below 30.
    EXPECT_GE(least_x, 30);
    EXPECT_EQ(engine.sheets.size(), 0u);  // the run consumed its input
}

TEST(EdgeToEdgeEngine, SameInputAndSeedSameLayouts) {
    // Each call builds its own engine, so equal results cannot come from state kept between runs;
    // input, parameters and seed are all that the two share.
    auto run_once = [] {
        t_rectangular_optimizer engine;
        rect_test::load(engine, {{310, 170, 7}, {260, 190, 5}, {120, 90, 13}, {400, 55, 4}}, 1000, 600, 6);
        engine.parameters.kerf = 3;
        engine.parameters.level = 8;
        engine.parameters.seed = 17;
        rect_test::t_captured captured;
        rect_test::run(engine, captured);
        return captured;
    };
    const rect_test::t_captured a = run_once();
    const rect_test::t_captured b = run_once();
    ASSERT_EQ(a.layouts.size(), b.layouts.size());
    EXPECT_TRUE(a.report.valid()) << a.report.violations.front();
    // The demand is 7 + 5 + 13 + 4 = 29, so the comparison covers a complete cutting plan.
    EXPECT_EQ(a.placed, 29);
    for (size_t j = 0; j < a.layouts.size(); ++j) {
        ASSERT_EQ(a.layouts[j].pieces.size(), b.layouts[j].pieces.size());
        for (size_t k = 0; k < a.layouts[j].pieces.size(); ++k) {
            EXPECT_EQ(a.layouts[j].pieces[k].x1, b.layouts[j].pieces[k].x1);
            EXPECT_EQ(a.layouts[j].pieces[k].y1, b.layouts[j].pieces[k].y1);
            EXPECT_EQ(a.layouts[j].pieces[k].index, b.layouts[j].pieces[k].index);
        }
    }
}

// Random instances with kerf, trims, turning and a cut length limit: every layout valid and
// every piece placed (each piece fits a sheet on its own).
TEST(EdgeToEdgeEngine, RandomInstancesGiveValidLayouts) {
    // One generator feeds all instances in turn, so an extra draw changes every later one. The
    // standard fixes the output of mt19937 but not that of the distributions, so another standard
    // library may produce other instances from the same seed.
    std::mt19937 rng(42);
    for (int instance = 0; instance < 25; ++instance) {
        SCOPED_TRACE("instance " + std::to_string(instance) + " of seed 42");
        std::uniform_int_distribution<int32_t> size(20, 600), count(1, 6), kerf(0, 5), trim(0, 15);
        std::vector<t_piece_spec> pieces;
        const int rows = 1 + instance % 7;
        for (int r = 0; r < rows; ++r)
            pieces.push_back({size(rng), size(rng), count(rng), static_cast<uint8_t>(rng() % 2)});
        t_rectangular_optimizer engine;
        // The top trim is drawn before the right one; swapping the two changes the instance.
        const int32_t top = trim(rng), right = trim(rng);
        rect_test::load(engine, pieces, 1200, 800, 40, top, right);
        for (t_rect_input_sheet& s : engine.sheets) s.trim_left = instance % 3 == 0 ? 12 : 0;
        engine.parameters.kerf = kerf(rng);
        // The options follow the instance number with different periods, so they meet in varying
        // combinations. Instance 9 has them all: left trim 12, minimum breaks of 5, cut limit 900
        // and waste type 1, at level 1.
        engine.parameters.min_break_width = engine.parameters.min_break_length = instance % 2 ? 5 : -1;
        // The limit of 900 lies between the sheet sides: a cut across the 800 is allowed, one
        // along the full 1200 is not.
        engine.parameters.max_cut_length = instance % 5 == 4 ? 900 : 0;
        engine.parameters.waste_type = static_cast<uint8_t>(instance % 4 == 1);
        engine.parameters.level = 1 + instance % 3;
        engine.parameters.seed = instance;
        rect_test::t_captured captured;
        rect_test::run(engine, captured);
        EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
        int32_t total = 0;
        for (const t_piece_spec& p : pieces) total += p.quantity;
        // Valid layouts alone would not show a piece that was left out, so the number placed is
        // compared with the demand as well.
        EXPECT_EQ(captured.placed, total);
    }
}

}  // namespace
