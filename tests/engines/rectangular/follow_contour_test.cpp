// Strategy "Follow the contour of the pieces": contour placement, waste rectangles and the
// strategy through the engine; layouts have no cuts and are judged by the validator without the
// guillotine checks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engines/rectangular/follow_contour.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "tests/engines/rectangular/rect_test_support.h"

namespace {

using rect_test::copies;
using rect_test::entry;
using rect_test::t_piece_spec;

// Tests contour placement in two layers. The direct tests build a candidate by hand, let
// place_along_contour fill its pieces, and then let collect_waste_rects turn the remaining area
// into free rectangles, so collecting has to follow placing. The engine tests go through
// run_contour, which switches the strategy on for one run and validates the captured layouts as
// layouts without cuts. candidate_for supplies the common start: pieces in list order, none
// turned, none placed, and a piece array as long as the list, because the placement writes its
// results there.
t_contour_candidate candidate_for(const std::vector<t_rect_input_piece>& list, int32_t length, int32_t width) {
    t_contour_candidate c;
    c.sheet_length = length;
    c.sheet_width = width;
    c.piece_count = static_cast<int32_t>(list.size());
    c.capacity = c.piece_count;
    for (int32_t k = 0; k < c.piece_count; ++k) c.order.push_back(k);
    c.turned.assign(list.size(), 0);
    c.placed.assign(list.size(), -1);
    c.pieces.resize(list.size());
    return c;
}

// The third piece would start at 2 * 405 = 810 and end at 1210, past the length of 1000, so it
// goes back to x = 0 at y = 100 + 5 = 105.
TEST(ContourPlacement, FirstAtTheOriginThenBesideOrOnTop) {
    const auto list = copies(3, 400, 100, 0);
    t_contour_candidate c = candidate_for(list, 1000, 500);
    place_along_contour(c, list, 5, c.pieces);
    ASSERT_EQ(c.placed_count, 3);
    EXPECT_EQ(c.pieces[0].x1, 0);
    EXPECT_EQ(c.pieces[0].y1, 0);
    EXPECT_EQ(c.pieces[1].x1, 405);  // beside, one kerf apart
    EXPECT_EQ(c.pieces[1].y1, 0);
    EXPECT_EQ(c.pieces[2].x1, 0);  // no room beside: on top
    EXPECT_EQ(c.pieces[2].y1, 105);
}

// Both directions are tight. A kerf behind the piece would need 1005 of the 1000 available, and
// the width of 205 is exactly 100 + 5 + 100, so the second piece has no room for a kerf above it
// either.
TEST(ContourPlacement, APieceAsLongAsTheAreaNeedsNoKerfAfterIt) {
    const auto list = copies(2, 1000, 100, 0);
    t_contour_candidate c = candidate_for(list, 1000, 205);
    place_along_contour(c, list, 5, c.pieces);
    ASSERT_EQ(c.placed_count, 2);
    EXPECT_EQ(c.pieces[1].y1, 105);
}

// Unturned, the 400 side exceeds the length of 200. Turned, the piece takes 100 by 400 and ends at
// y = 400. The candidate starts with turned[0] = 0, so the placement itself has to set the flag,
// both in the candidate and on the placed piece.
TEST(ContourPlacement, APieceThatFitsOnlyTurnedIsTurned) {
    const auto list = copies(1, 400, 100, 1);
    t_contour_candidate c = candidate_for(list, 200, 500);
    place_along_contour(c, list, 0, c.pieces);
    ASSERT_EQ(c.placed_count, 1);
    EXPECT_EQ(c.turned[0], 1);
    EXPECT_EQ(c.pieces[0].rotated, 1);
    EXPECT_EQ(c.pieces[0].y2, 400);
}

// Collects from a fresh candidate with no placement before it: 1000 * 500 = 500000 must come back
// as a single rectangle, with no kerf taken off at the sheet edges.
TEST(ContourWaste, AnEmptyAreaIsOneWasteRectangle) {
    t_contour_candidate c = candidate_for({}, 1000, 500);
    collect_waste_rects(c, 4);
    ASSERT_EQ(c.free_rect_count, 1);
    EXPECT_EQ(c.free_rects[0].width, 1000);
    EXPECT_EQ(c.free_rects[0].height, 500);
    EXPECT_DOUBLE_EQ(c.free_area, 500000);
}

TEST(ContourWaste, WastesCoverTheRestWithoutTouchingPieces) {
    const auto list = std::vector<t_rect_input_piece>{entry(400, 300, 0, 0), entry(300, 100, 1, 0)};
    t_contour_candidate c = candidate_for(list, 1000, 500);
    place_along_contour(c, list, 4, c.pieces);
    collect_waste_rects(c, 4);
    // The validator layout is put together by hand because no engine run is involved. Only the
    // first placed_count pieces and free_rect_count rectangles are copied, since the counts and
    // not the array sizes say what is in use.
    t_rv_layout layout;
    layout.sheet.length = 1000;
    layout.sheet.width = 500;
    layout.has_cuts = false;
    for (int32_t i = 0; i < c.placed_count; ++i) layout.pieces.push_back(rect_test::validator_piece(c.pieces[static_cast<size_t>(i)], i));
    for (int32_t i = 0; i < c.free_rect_count; ++i) layout.free_rects.push_back(rect_test::validator_rect(c.free_rects[static_cast<size_t>(i)]));
    t_rv_problem problem = rect_test::validator_problem(list, 4);
    const t_rv_report report = validate_rect_layouts(problem, {layout});
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty violation list.
    EXPECT_TRUE(report.valid()) << report.violations.front();
    // Waste and pieces (each with its kerf) account for the whole area but the kerf strips.
    double waste = 0;
    for (int32_t i = 0; i < c.free_rect_count; ++i) waste += double(c.free_rects[static_cast<size_t>(i)].width) * c.free_rects[static_cast<size_t>(i)].height;
    // The bound is 500000 - 120000 - 30000 - 10000 = 340000, where the last 10000 is the allowance
    // for kerf strips. The validator alone would accept wastes that are too small, so this check
    // catches lost area.
    EXPECT_GT(waste, 500000 - 400 * 300 - 300 * 100 - 10000);
}

// Two wastes side by side of different heights: the kerf comes off the one starting higher.
TEST(ContourWaste, TheHigherStartingWasteGivesUpTheKerf) {
    // A piece 400 x 300 at the origin: the waste above it (x 0..404) starts higher than the
    // waste right of it (x 404.. from y 0), so the one above gives up the kerf at x = 404.
    const auto list = std::vector<t_rect_input_piece>{entry(400, 300, 0, 0)};
    t_contour_candidate c = candidate_for(list, 1000, 500);
    place_along_contour(c, list, 4, c.pieces);
    collect_waste_rects(c, 4);
    ASSERT_EQ(c.free_rect_count, 2);
    // The test does not rely on the order in which the wastes are reported. The one starting at y
    // = 0 is the right one, the other lies above the piece.
    const t_free_rect& right = c.free_rects[0].y1 == 0 ? c.free_rects[0] : c.free_rects[1];
    const t_free_rect& above = c.free_rects[0].y1 == 0 ? c.free_rects[1] : c.free_rects[0];
    EXPECT_EQ(right.x1, 404);
    EXPECT_EQ(right.y2, 500);
    EXPECT_EQ(above.y1, 304);
    // The right waste starts at 400 + 4 = 404 and keeps the full height, so the upper one ends one
    // kerf earlier, at 404 - 4 = 400.
    EXPECT_EQ(above.x2, 400);
}

TEST(ClearOfLaterPieces, NeedsTheKerfToEveryLaterPiece) {
    // The first piece is tried at new positions while the second, later in the list, occupies x 0
    // to 100. With a kerf of 4 the nearest allowed x is 104; at 103 only 3 would remain between
    // them.
    std::vector<t_rect_piece> placed{{500, 0, 600, 100, 100, 100, 0, 0, 0}, {0, 0, 100, 100, 100, 100, 0, 1, 1}};
    EXPECT_TRUE(clear_of_later_pieces(placed, 2, 0, 104, 0, 4));
    EXPECT_FALSE(clear_of_later_pieces(placed, 2, 0, 103, 0, 4));
    EXPECT_TRUE(clear_of_later_pieces(placed, 2, 1, 0, 0, 4));  // nothing after the last piece
}

// ---- through the engine ----

void run_contour(t_rectangular_optimizer& engine, rect_test::t_captured& captured) {
    // Has to be set before the run, because the hook reads the kerf through this pointer while
    // optimize_rectangular is working. The engine must therefore outlive the use of captured.
    captured.engine = &engine;
    engine.follow_contour = 1;
    // The hook validates without cuts: contour layouts have none.
    optimize_rectangular(engine, {},
                         {[](void* user_data) {
                              auto& cap = *static_cast<rect_test::t_captured*>(user_data);
                              // Runs first, since the loop below reads the layouts and sheets it
                              // captured. The report is then assigned again from layouts marked as
                              // having no cuts.
                              rect_test::capture_results(user_data);
                              std::vector<t_rv_layout> layouts;
                              // Layouts and sheets are parallel lists: entry j of one belongs to
                              // entry j of the other.
                              for (size_t j = 0; j < cap.layouts.size(); ++j) {
                                  layouts.push_back(rect_test::validator_layout(cap.layouts[j], cap.sheets[j]));
                                  layouts.back().has_cuts = false;
                              }
                              cap.report = validate_rect_layouts(rect_test::validator_problem(cap.input, cap.engine->parameters.kerf), layouts);
                          },
                          &captured});
    // The flag is set only for the length of the run, so the engine goes back to the caller with
    // the strategy off.
    engine.follow_contour = 0;
}

TEST(FollowContourEngine, LayoutsHaveNoCutsAndWastesAsFreeRectangles) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, {{400, 300, 3}, {250, 120, 5}}, 1000, 600, 3);
    engine.parameters.kerf = 4;
    rect_test::t_captured captured;
    run_contour(engine, captured);
    ASSERT_FALSE(captured.layouts.empty());
    // All 3 + 5 pieces have to be placed.
    EXPECT_EQ(captured.placed, 8);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
    for (const t_rect_layout& layout : captured.layouts) {
        EXPECT_TRUE(layout.cuts.empty());
        // No sheet can be filled completely: the pieces cover 3 * 120000 + 5 * 30000 = 510000
        // together and one sheet has 600000, so every layout must report some waste.
        EXPECT_FALSE(layout.free_rects.empty());
    }
}

TEST(FollowContourEngine, TrimmedSheetsAreFilledInsideTheTrims) {
    t_rectangular_optimizer engine;
    rect_test::load(engine, {{300, 200, 6}}, 1000, 600, 2, 10, 10);
    for (t_rect_input_sheet& s : engine.sheets) s.trim_left = s.trim_bottom = 10;
    engine.parameters.kerf = 3;
    rect_test::t_captured captured;
    run_contour(engine, captured);
    EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
    for (const t_rect_layout& layout : captured.layouts)
        for (const t_rect_piece& p : layout.pieces) {
            // Piece positions count from the corner of the untrimmed sheet, so a trim of 10 shows
            // up as a smallest coordinate of 10 and not 0.
            EXPECT_GE(p.x1, 10);
            EXPECT_GE(p.y1, 10);
        }
}

TEST(FollowContourEngine, RandomInstancesGiveValidLayouts) {
    // A fixed seed makes a failure repeatable with the same standard library. The distributions
    // may map the same generator output to other numbers in another library.
    std::mt19937 rng(11);
    for (int instance = 0; instance < 16; ++instance) {
        SCOPED_TRACE("instance " + std::to_string(instance) + " of seed 11");
        std::uniform_int_distribution<int32_t> size(20, 500), count(1, 5), kerf(0, 5), trim(0, 12);
        std::vector<t_piece_spec> pieces;
        for (int r = 0; r < 1 + instance % 5; ++r)
            pieces.push_back({size(rng), size(rng), count(rng), static_cast<uint8_t>(rng() % 2)});
        t_rectangular_optimizer engine;
        rect_test::load(engine, pieces, 1200, 800, 30, trim(rng), trim(rng));
        // Every third instance gets a left trim of 9. These are also the instances with level 1,
        // because both follow instance % 3.
        for (t_rect_input_sheet& s : engine.sheets) s.trim_left = instance % 3 == 0 ? 9 : 0;
        engine.parameters.kerf = kerf(rng);
        engine.parameters.level = 1 + instance % 3;
        engine.parameters.seed = instance;
        engine.parameters.min_useful_size = 50;
        rect_test::t_captured captured;
        run_contour(engine, captured);
        EXPECT_TRUE(captured.report.valid()) << captured.report.violations.front();
        int32_t total = 0;
        for (const t_piece_spec& p : pieces) total += p.quantity;
        // At most 5 kinds of 5 pieces, 25 in all, are drawn against 30 sheets, and the largest,
        // 500 by 500, fits a trimmed sheet. Sheets therefore cannot run out and an unplaced piece
        // is an error.
        EXPECT_EQ(captured.placed, total);
    }
}

}  // namespace
