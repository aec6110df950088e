// The manager's side of the rectangular engine: parameters, loading, the results hook, the
// summaries and a whole run, its result sheets judged by the independent layout validator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "optimizer/rectangular_feeding.h"
#include "project/parts_csv.h"
#include "optimizer/run_driver.h"
#include "tests/optimizer/optimizer_test_support.h"
#include "tests/support/rect_result_layouts.h"

namespace {

using namespace optimizer_test;

// Loads without running: strategy setting 3 selects no strategy, so the engine keeps its input.
t_rectangular_optimizer& load_only(t_optimization_manager& m, double scale) {
    // The caller's scale goes both to the manager and to the engine parameters, and the parameters
    // are set before the rows are loaded.
    m.technical_parameters.rectangular.which_optimization_engine = 3;
    m.rectangular_scale = scale;
    set_rectangular_engine_parameters(m, scale);
    // The loader takes the row totals as counts of single items, not of rows: one row of quantity
    // 2 becomes two engine pieces.
    int32_t parts = 0, stock = 0;
    for (const t_part_row& r : m.parts.items) parts += r.quantity;
    for (const t_stock_row& r : m.stock.items) stock += r.quantity;
    load_rectangular_engine(m, m.parts, parts, m.stock, stock);
    return *m.rectangular_engine;
}

// A row with a fractional length and settings below zero shows what reaches the engine. At scale 2
// the length 1000 1/2 becomes 2001 and the width 300 becomes 600.
TEST(RectangularFeeding, SizesAreScaledAndRoundedHalfUp) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 0, 300, 2));
    m.parts.items[0].length = fraction(1000, 1, 2);
    add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
    m.technical_parameters.rectangular.minimal_useful_size = d(-1);
    m.technical_parameters.rectangular.cutter_thickness = d(-2);
    m.technical_parameters.rectangular.first_direction_multi_stages = -3;
    const t_rectangular_optimizer& engine = load_only(m, 2);
    ASSERT_EQ(engine.piece_count(), 2);
    EXPECT_EQ(engine.pieces[0].length, 2001);
    EXPECT_EQ(engine.pieces[1].width, 600);
    // Both copies of a row keep that row's index as their id, so the second piece still has id 0.
    EXPECT_EQ(engine.pieces[1].id, 0);
    // Negative settings are not all treated alike: a kerf of -2 is raised to 0 and a first
    // direction of -3 comes out as 2, while the minimal useful size below keeps its sign.
    EXPECT_EQ(engine.parameters.kerf, 0);
    EXPECT_EQ(engine.parameters.first_direction, 2);
    // Only the parameters are set again, now at scale 10, so the minimal useful size of -1 arrives
    // as -10.
    set_rectangular_engine_parameters(m, 10);
    EXPECT_EQ(m.rectangular_engine->parameters.min_useful_size, -10);
}

// The first row states a grain and leaves its rotation as the helper made it, which puts the whole
// list under grain rules. The explicit 0 of the second row then no longer counts: it is loaded as
// 255 like the first, and its own grain 2 is what limits it.
TEST(RectangularFeeding, TheFirstRowDecidesBetweenGrainAndRotation) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 100, 50, 1));
    add_part(m, rectangle_part("wood", 80, 40, 1));
    m.parts.items[0].grain = 1;
    m.parts.items[1].allow_rotation = 0;
    m.parts.items[1].grain = 2;
    add_stock(m, rectangle_sheet("wood", 1000, 1000, 1));
    const t_rectangular_optimizer& engine = load_only(m, 1);
    EXPECT_EQ(engine.pieces[0].can_rotate, 255);
    EXPECT_EQ(engine.pieces[0].grain, 1);
    EXPECT_EQ(engine.pieces[1].can_rotate, 255);
    EXPECT_EQ(engine.pieces[1].grain, 2);
}

// With the flag off, one trim per axis is taken off at loading (2800 - 10 = 2790) and the trims
// stay on the engine sheet. With it on, both trims of an axis go at once (2800 - 20 = 2780) and
// the engine sheet's trims become 0, so they are not taken twice.
TEST(RectangularFeeding, TrimsComeOffTheSizeAndGoBackOnTheBoard) {
    for (uint8_t everything : {uint8_t{0}, uint8_t{1}}) {
        t_optimization_manager m;
        add_part(m, rectangle_part("wood", 500, 400, 1));
        t_stock_row sheet = rectangle_sheet("wood", 2800, 2070, 1);
        sheet.trim_top = sheet.trim_left = sheet.trim_bottom = sheet.trim_right = d(10);
        add_stock(m, sheet);
        m.technical_parameters.rectangular.trim_everything_from_beginning = everything;
        const t_rectangular_optimizer& engine = load_only(m, 1);
        // This refers to the engine's own sheet, so its values are checked before the run below
        // uses the same manager.
        const t_rect_input_sheet& s = engine.sheets[0];
        EXPECT_EQ(s.length, everything ? 2780 : 2790);
        EXPECT_EQ(s.width, everything ? 2050 : 2060);
        EXPECT_EQ(s.trim_top, everything ? 0 : 10);
        EXPECT_EQ(s.trim_right, everything ? 0 : 10);

        // Loading left the strategy at 3, which places nothing, so a real one has to be chosen
        // before the run.
        m.technical_parameters.rectangular.which_optimization_engine = 0;
        m.technical_parameters.rectangular.cutter_thickness = d(4);
        const t_run_result result = run_optimization(m, nullptr);
        EXPECT_EQ(result.code, 0);
        ASSERT_EQ(m.rectangular_results.size(), 1u);
        const t_rectangular_sheet_result& r = m.rectangular_results[0];
        // The result carries the full board again, whichever way the trims were taken off for the
        // engine.
        EXPECT_DOUBLE_EQ(r.board.length.to_double(), 2800);
        EXPECT_DOUBLE_EQ(r.board.width.to_double(), 2070);
        // The kerf of 4 and the trim flag must match the settings of the run, because the
        // validator judges the layout by the values passed here.
        const t_rv_report report = rect_results::validate(m.parts.items, m.rectangular_results, 4, everything);
        // The message is evaluated only when the check fails, so front() is not called on the
        // empty list of a valid layout.
        EXPECT_TRUE(report.valid()) << report.violations.front();
        // Parts sit in the board frame, off the left and top trims.
        EXPECT_GE(r.pieces[0].top.x.to_double(), 10);
        EXPECT_GE(r.pieces[0].top.y.to_double(), 10);
    }
}

// The sheet has ample room for three pieces of 500 x 400, so the missing strategy alone explains
// code 9 and the empty results. The next test gets the same code when only some of the pieces are
// left over.
TEST(RectangularFeeding, NoStrategyLeavesThePiecesUnplaced) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 500, 400, 3));
    add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
    m.technical_parameters.rectangular.which_optimization_engine = 3;
    EXPECT_EQ(run_optimization(m, nullptr).code, 9);
    EXPECT_TRUE(m.rectangular_results.empty());
}

// A parts list read from a spreadsheet's CSV, whose first row says its rotation in a word or
// not at all: a 400 x 900 row written 0 may not turn, and unturned it does not fit a 1000 x 500
// sheet, so it stays unplaced. Read as "not stated", the first row put the whole list under
// grain rules, where with no grain on the sheet every row may turn, and that row was cut turned.
TEST(RectangularFeeding, ARowOfAReadPartsTextThatMayNotTurnIsNotTurned) {
    // The five rows state the rotation as true, false, another word, an unknown word and not at
    // all. The part is a 100 x 100 square, so its own placement does not depend on how that field
    // is read.
    const std::string first_rows[] = {"100;100;1;wood;TRUE;\n", "100;100;1;wood;FALSE;\n", "100;100;1;wood;no;\n",
                                      "100;100;1;wood;maybe;\n", "100;100;1;wood;\n"};
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("velmora_rotation_words_" + std::to_string(::getpid()) + ".csv");
    for (const std::string& first : first_rows) {
        SCOPED_TRACE(first);
        {
            // The stream lives in its own block so that it is flushed and closed before the import
            // opens the file.
            std::ofstream out(file, std::ios::binary);
            out << first << "400;900;1;wood;0;\n";
        }
        t_optimization_manager m;
        ASSERT_TRUE(import_parts_text(m.parts, file.string()));
        // Two sheets are in stock, so a shortage of material cannot be why the second row stays
        // unplaced. Turned to 900 x 400 it would fit either of them.
        add_stock(m, rectangle_sheet("wood", 1000, 500, 2));
        EXPECT_EQ(run_optimization(m, nullptr).code, 9) << "the 400 x 900 row may not turn";
        int32_t placed = 0;
        for (const t_rectangular_sheet_result& sheet : m.rectangular_results)
            for (const t_placed_part& piece : sheet.pieces) {
                ++placed;
                EXPECT_NE(piece.row_index, 1) << "placed turned";
            }
        // The square from the first row must still be cut, which rules out a run that simply
        // placed nothing.
        EXPECT_EQ(placed, 1);
    }
    std::filesystem::remove(file);
}

// A manager whose engine holds one finished solution of the given layouts, as a results hook
// finds it.
void hand_layouts(t_optimization_manager& m, const std::vector<t_rect_layout>& layouts, int32_t length,
                  int32_t width) {
    // The manager already has its engine, so no run or loading is needed before the layouts are
    // put in.
    t_rectangular_optimizer& engine = *m.rectangular_engine;
    // The sheet count is set first because the loop below fills the sheets by index. Their sizes
    // are in engine units, already multiplied by the scale.
    set_rect_sheet_count(engine, static_cast<int32_t>(layouts.size()));
    for (int32_t k = 0; k < static_cast<int32_t>(layouts.size()); ++k)
        set_rect_sheet(engine, k, length, width, 0, 0, 0, 0, 255, 10.0);
    engine.best_solution.layouts = layouts;
    // Layout k is tied to sheet k here, whatever index it was built with, so equal layouts still
    // name different sheets.
    for (size_t k = 0; k < layouts.size(); ++k) engine.best_solution.layouts[k].sheet_index = static_cast<int32_t>(k);
}

t_rect_layout layout_with(std::vector<t_free_rect> wastes) {
    t_rect_layout layout;
    // The piece covers 300 x 200 from the origin and the cut runs along its edge at 300 with a
    // thickness of 4, which is why a waste beside it starts at 304.
    layout.pieces = {{0, 0, 300, 200, 300, 200, 0, 0, 0}};
    layout.free_rects = std::move(wastes);
    layout.cuts = {{300, 0, 300, 200, 4, 0, 0, 0}};
    return layout;
}

t_free_rect waste(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    t_free_rect r;
    // Width and height are derived from the corners so that the two descriptions of the rectangle
    // cannot disagree.
    r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2, r.width = x2 - x1, r.height = y2 - y1;
    return r;
}

// The limit is 50 and a waste exactly that wide is still useful. A strip 30 wide and 500 long
// counts as 30 * 500 = 15000 of garbage, one 50 wide as 0.
TEST(RectangularResults, GarbageIsTheWasteBelowTheMinimalUsefulSize) {
    for (const auto& [wide, garbage] : {std::pair{30, 15000.0}, std::pair{50, 0.0}}) {
        t_optimization_manager m;
        add_part(m, rectangle_part("wood", 300, 200, 1));
        add_stock(m, rectangle_sheet("wood", 1000, 1000, 1));
        m.technical_parameters.rectangular.minimal_useful_size = d(50);
        hand_layouts(m, {layout_with({waste(304, 0, 304 + wide, 500)})}, 1000, 1000);
        on_rectangular_results(&m);
        ASSERT_EQ(m.rectangular_results.size(), 1u);
        EXPECT_DOUBLE_EQ(m.rectangular_results[0].garbage_waste.to_double(), garbage);
    }
}

// The two layouts differ only in their sheet index, which does not keep them apart. The layout
// count stays at 2 because it counts sheets before merging, while the result list holds one entry
// of quantity 2.
TEST(RectangularResults, EqualLayoutsMergeIntoOneSheet) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 300, 200, 2));
    add_stock(m, rectangle_sheet("wood", 1000, 1000, 2));
    hand_layouts(m, {layout_with({}), layout_with({})}, 1000, 1000);
    on_rectangular_results(&m);
    ASSERT_EQ(m.rectangular_results.size(), 1u);
    EXPECT_EQ(m.rectangular_results[0].quantity, 2);
    EXPECT_EQ(m.rectangular_layout_count, 2);
}

TEST(RectangularResults, FractionModeWritesFractionsOverTheScale) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 300, 200, 1));
    add_stock(m, rectangle_sheet("wood", 10, 10, 1));
    // An index other than k_index_none switches the results to fractions. Lengths are divided by
    // the scale, 25000 / 10000 = 2 1/2, and areas by its square, 62500000 / 10000^2 = 5/8.
    m.first_fraction_index = 0;
    m.rectangular_scale = 10000;
    m.rectangular_digits = 4;
    t_rect_layout layout;
    layout.pieces = {{0, 0, 25000, 25000, 25000, 25000, 0, 0, 0}};
    layout.waste_area = 62500000;
    hand_layouts(m, {layout}, 100000, 100000);
    on_rectangular_results(&m);
    ASSERT_EQ(m.rectangular_results.size(), 1u);
    const t_rectangular_sheet_result& r = m.rectangular_results[0];
    EXPECT_EQ(r.pieces[0].length.whole, 2.0);
    EXPECT_EQ(r.pieces[0].length.numerator, 1);
    EXPECT_EQ(r.pieces[0].length.denominator, 2);
    EXPECT_EQ(r.waste_surface.whole, 0.0);
    EXPECT_EQ(r.waste_surface.numerator, 5);
    EXPECT_EQ(r.waste_surface.denominator, 8);
    // Without a fraction index the same layout gives the plain decimal 2.5 with numerator 0. The
    // old results are cleared first so that entry 0 can only come from the second call.
    m.first_fraction_index = k_index_none;
    m.rectangular_results.clear();
    hand_layouts(m, {layout}, 100000, 100000);
    on_rectangular_results(&m);
    EXPECT_EQ(m.rectangular_results[0].pieces[0].length.numerator, 0);
    EXPECT_DOUBLE_EQ(m.rectangular_results[0].pieces[0].length.to_double(), 2.5);
}

// A 600 x 400 sheet holds just one 500 x 300 part, so three parts need three equal sheets, which
// merge into one entry. Each summary must multiply by that quantity instead of counting the entry
// once.
TEST(RectangularSummaries, MergedSheetsCountTheirQuantity) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 500, 300, 3));
    m.parts.items[0].edge_band.top_name = w("A");
    m.parts.items[0].edge_band.bottom_name = w("A");
    m.parts.items[0].edge_band.left_name = w("B");
    add_stock(m, rectangle_sheet("wood", 600, 400, 5));
    m.technical_parameters.rectangular.minimal_useful_size = d(50);
    ASSERT_EQ(run_optimization(m, nullptr).code, 0);
    ASSERT_EQ(m.rectangular_results.size(), 1u);
    const t_rectangular_sheet_result& sheet = m.rectangular_results[0];
    EXPECT_EQ(sheet.quantity, 3);
    ASSERT_EQ(m.used_stock_rectangular.items.size(), 1u);
    // Used stock counts the three sheets cut, not the five available.
    EXPECT_EQ(m.used_stock_rectangular.items[0].quantity, 3);
    ASSERT_EQ(m.used_parts_rectangular.items.size(), 1u);
    EXPECT_EQ(m.used_parts_rectangular.items[0].quantity, 3);
    ASSERT_EQ(m.rectangular_material_summaries.size(), 1u);
    const t_material_summary& summary = m.rectangular_material_summaries[0];
    EXPECT_DOUBLE_EQ(summary.used.to_double(), 3 * 500 * 300);
    EXPECT_DOUBLE_EQ(summary.stock_total.to_double(), 3 * 600 * 400);
    EXPECT_EQ(summary.pieces, 3);
    // The named totals: A on two sides of length 500, B on one side of width 300, three times.
    ASSERT_EQ(m.named_totals.count(), 2);
    EXPECT_EQ(m.named_totals.entries[0].name, w("A"));
    EXPECT_DOUBLE_EQ(m.named_totals.entries[0].amount.to_double(), 3000);
    EXPECT_DOUBLE_EQ(m.named_totals.entries[1].amount.to_double(), 900);
}

TEST(RectangularSummaries, EdgeBandsOfOnePartOnASheetOfTwo) {
    t_named_total_array totals;
    t_edge_band bands;
    bands.top_name = w("A");
    bands.bottom_name = w("A");
    bands.left_name = w("B");
    // The last argument multiplies every side: A gets 500 twice for top and bottom, times 2, and B
    // gets 300 times 2.
    totals.add_edge_bands(bands, d(500), d(300), 2);
    ASSERT_EQ(totals.count(), 2);
    EXPECT_DOUBLE_EQ(totals.entries[0].amount.to_double(), 2000);
    EXPECT_DOUBLE_EQ(totals.entries[1].amount.to_double(), 600);
}

// One side below the minimum of 50 is enough for scrap, whichever side it is, and exactly 50 is
// usable. A width of practically zero is not taken as a side that is too small, so that record
// goes to the usable list.
TEST(RectangularSummaries, WastesGoToExactlyOneList) {
    struct t_case {
        double width, length;
        bool scrap;
    };
    for (const t_case& c : {t_case{40, 600, true}, t_case{600, 40, true}, t_case{50, 600, false},
                            t_case{0.0000005, 600, false}}) {
        t_waste_summary_list scrap, usable;
        t_waste_record record;
        record.width = d(c.width);
        record.length = d(c.length);
        // Both functions get the same record and each decides for itself whether to take it, so
        // their conditions must stay exact opposites or a waste is lost or counted twice.
        add_scrap_rectangular_waste(scrap, record, d(50), w("wood"), 0, 1, 1.0);
        add_usable_rectangular_waste(usable, record, d(50), w("wood"), 0, 1, 1.0);
        EXPECT_EQ(scrap.size(), c.scrap ? 1u : 0u) << c.width << " x " << c.length;
        EXPECT_EQ(usable.size(), c.scrap ? 0u : 1u) << c.width << " x " << c.length;
    }
}

// The wood rows stand on either side of the oak row, yet all ten wood parts share one sheet:
// pieces are grouped by material, not by neighbouring rows. The sheets come in the order wood,
// oak, as in both lists.
TEST(RectangularRun, TwoMaterialsGiveTwoSheetsAndValidLayouts) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 600, 400, 1));
    add_part(m, rectangle_part("oak", 600, 400, 1));
    add_part(m, rectangle_part("wood", 250, 120, 9));
    add_stock(m, rectangle_sheet("wood", 1000, 800, 3));
    add_stock(m, rectangle_sheet("oak", 1000, 800, 3));
    m.technical_parameters.rectangular.cutter_thickness = d(3);
    ASSERT_EQ(run_optimization(m, nullptr).code, 0);
    ASSERT_EQ(m.rectangular_results.size(), 2u);
    EXPECT_EQ(m.rectangular_results[0].board.material, w("wood"));
    EXPECT_EQ(m.rectangular_results[1].board.material, w("oak"));
    const t_rv_report report = rect_results::validate(m.parts.items, m.rectangular_results, 3, false);
    EXPECT_TRUE(report.valid()) << report.violations.front();
    // One wood part, one oak part and nine small wood parts make 11, so nothing was dropped or
    // placed twice.
    EXPECT_EQ(report.placed, 11);
}

}  // namespace
