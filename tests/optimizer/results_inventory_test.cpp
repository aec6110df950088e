// Accepting results takes the cut parts and the used stock off the lists and adds the
// reusable offcuts; undoing it gives both lists back as they were, down to their XML.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "optimizer/results_inventory.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "project/row_xml.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;

namespace {

// Both lists go through the project's own row writers into one document, so two states compare as
// plain strings. A change in row order, or in a field those writers put out, makes the strings
// differ.
std::string lists_xml(const t_optimization_manager& m) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("data");
    write_parts_xml(m.parts, root.append_child("parts"));
    write_stock_xml(m.stock, root.append_child("stock"));
    std::ostringstream out;
    document.save(out);
    return out.str();
}

// Copies the row's size, grain, label, customer, color and bands but leaves row_index alone. A
// result built from this therefore names its part by these properties, which is what lets one
// piece draw on several equal rows in PartsTakenOff.
t_placed_part placed(const t_part_row& row) {
    t_placed_part part;
    part.length = row.length;
    part.width = row.width;
    part.grain = row.grain;
    part.label = row.label;
    part.customer = row.customer;
    part.color = static_cast<int32_t>(row.color);
    part.edge_band = row.edge_band;
    return part;
}

// Takes size and material from the stock row but sets no price or grain on the board, so tests
// expecting those on an offcut rely on the stock row that stock_index points to. The id 7 is a
// marker that the offcut test looks for again on the new stock row.
t_rectangular_sheet_result rect_sheet(const t_stock_row& stock, int32_t stock_index, int32_t quantity) {
    t_rectangular_sheet_result sheet;
    sheet.board.length = stock.length;
    sheet.board.width = stock.width;
    sheet.board.material = stock.material;
    sheet.board.stock_index = stock_index;
    sheet.board.id = 7;
    sheet.quantity = quantity;
    return sheet;
}

t_waste_record waste(double length, double width) {
    t_waste_record record;
    record.length = d(length);
    record.width = d(width);
    return record;
}

// Keeps list order, so comparing the result checks which rows were removed and in what order the
// rest stand, not just the total.
std::vector<int32_t> quantities(const t_parts_list& parts) {
    std::vector<int32_t> result;
    for (const t_part_row& row : parts.items) result.push_back(row.quantity);
    return result;
}

// ---- small fixtures, one rule each ----

struct t_part_case {
    const char* name;
    std::vector<int32_t> row_quantities;  // equal rows of one part, in list order
    int32_t sheet_quantity;
    int32_t pieces_on_sheet;
    std::vector<int32_t> expected;  // the rows left, in order
};

// GoogleTest finds this overload by argument lookup and prints the case name on failure; without
// it the parameter would appear as a dump of bytes.
void PrintTo(const t_part_case& c, std::ostream* out) { *out << c.name; }

class PartsTakenOff : public testing::TestWithParam<t_part_case> {};

TEST_P(PartsTakenOff, RowsLoseThePlacedCountInListOrder) {
    const t_part_case& c = GetParam();
    t_optimization_manager m;
    for (int32_t q : c.row_quantities) add_part(m, rectangle_part("oak", 500, 300, q));
    add_part(m, rectangle_part("pine", 500, 300, 20));  // same part, another material
    add_stock(m, rectangle_sheet("oak", 2800, 2070, 50));
    t_rectangular_sheet_result sheet = rect_sheet(m.stock.items[0], 0, c.sheet_quantity);
    // Each copy stands for one piece on every one of the equal sheets, so the demand is
    // sheet_quantity times pieces_on_sheet: 3 sheets with 2 pieces take 6 parts. All copies come
    // from row 0, even when that row has quantity 0.
    for (int i = 0; i < c.pieces_on_sheet; ++i) sheet.pieces.push_back(placed(m.parts.items[0]));
    m.rectangular_results.push_back(sheet);

    apply_results_to_inventory(m);
    std::vector<int32_t> expected = c.expected;
    // The pine row has the same size and stands last, so it must stay at 20 even when the oak rows
    // run out.
    expected.push_back(20);
    EXPECT_EQ(quantities(m.parts), expected);
    // Index 0 still names the oak board here because no case uses more than 3 of the 50 sheets, so
    // the row is never emptied and removed.
    EXPECT_EQ(m.stock.items[0].quantity, 50 - c.sheet_quantity);
    EXPECT_EQ(m.rectangular_results[0].applied, 1);
}

// With rows 5 and 10 and a demand of 6, the first row gives 5 and disappears, and the second gives
// the remaining 1 and keeps 9. With rows 2 and 1 and a demand of 4, both end at zero and are
// removed, and the missing piece is dropped. A row that starts at 0 is gone afterwards as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartsTakenOff,
    testing::Values(t_part_case{"row_keeps_the_rest", {10}, 3, 2, {4}},
                    t_part_case{"row_used_up_is_removed_rest_from_next", {5, 10}, 3, 2, {9}},
                    t_part_case{"demand_beyond_every_row_stops_at_zero", {2, 1}, 2, 2, {}},
                    t_part_case{"empty_rows_are_skipped", {0, 7}, 1, 1, {6}}),
    [](const auto& info) { return std::string(info.param.name); });

struct t_stock_case {
    const char* name;
    int32_t stock_quantity;
    int32_t sheet_quantity;
    std::vector<int32_t> expected;  // quantities of the stock rows left
};

void PrintTo(const t_stock_case& c, std::ostream* out) { *out << c.name; }

class StockTakenOff : public testing::TestWithParam<t_stock_case> {};

// The sheet carries no pieces and no wastes, so only the subtraction from the stock row can change
// the list.
TEST_P(StockTakenOff, UsedSheetsLeaveTheStock) {
    const t_stock_case& c = GetParam();
    t_optimization_manager m;
    add_part(m, rectangle_part("oak", 500, 300, 100));
    add_stock(m, rectangle_sheet("oak", 2800, 2070, c.stock_quantity));
    m.rectangular_results.push_back(rect_sheet(m.stock.items[0], 0, c.sheet_quantity));
    apply_results_to_inventory(m);
    std::vector<int32_t> left;
    for (const t_stock_row& row : m.stock.items) left.push_back(row.quantity);
    EXPECT_EQ(left, c.expected);
}

// Only a row that ends at exactly zero is removed. Using 3 sheets of 2 leaves a row with -1, so
// the overuse stays visible in the list.
INSTANTIATE_TEST_SUITE_P(Cases, StockTakenOff,
                         testing::Values(t_stock_case{"used_up_is_removed", 2, 2, {}},
                                         t_stock_case{"overused_stays_negative", 2, 3, {-1}},
                                         t_stock_case{"rest_stays", 5, 2, {3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultsInventory, RectangularOffcutsBecomePricedStockRows) {
    t_optimization_manager m;
    m.technical_parameters.rectangular.minimal_useful_size = d(300);
    add_part(m, rectangle_part("oak", 500, 300, 100));
    t_stock_row board = rectangle_sheet("oak", 2800, 2070, 10);
    board.price = 100;
    board.grain = 1;
    add_stock(m, board);
    t_rectangular_sheet_result sheet = rect_sheet(board, 0, 2);
    // Both sides must reach the minimal size of 300: 600 x 400 passes, 600 x 200 fails on its
    // width, and 300 x 300 sits right on the limit. That makes two offcut rows beside the board,
    // hence the count of 3 below.
    sheet.wastes = {waste(600, 400), waste(600, 200), waste(300, 300)};
    m.rectangular_results.push_back(sheet);

    apply_results_to_inventory(m);
    ASSERT_EQ(m.stock.count(), 3);
    EXPECT_EQ(m.stock.items[0].quantity, 8);
    const t_stock_row& offcut = m.stock.items[1];
    EXPECT_DOUBLE_EQ(offcut.length.to_double(), 600);
    EXPECT_DOUBLE_EQ(offcut.width.to_double(), 400);
    // A waste is recorded once for a group of equal sheets, so 2 sheets yield 2 offcuts of this
    // size.
    EXPECT_EQ(offcut.quantity, 2);
    EXPECT_EQ(offcut.kind, 2);
    EXPECT_EQ(offcut.grain, 1);
    EXPECT_EQ(offcut.row_index, 0);
    EXPECT_EQ(offcut.id, 7);
    EXPECT_EQ(offcut.material, w("oak"));
    // The price follows the area share of the parent board: 240000 of 5796000 times 100 is about
    // 4.14 for one offcut.
    EXPECT_DOUBLE_EQ(offcut.price, 100.0 * 600 * 400 / (2800.0 * 2070));
    // Exactly the minimal size on both sides still counts.
    EXPECT_DOUBLE_EQ(m.stock.items[2].length.to_double(), 300);
}

// Covers two kinds of merging: an offcut that equals a row already in stock raises that row's
// quantity, and equal offcuts from different sheets end in one new row. New rows come after the
// existing ones, so the 700 x 500 offcut is expected at index 2.
TEST(ResultsInventory, EqualOffcutsAndStockRowsMerge) {
    t_optimization_manager m;
    m.technical_parameters.rectangular.minimal_useful_size = d(100);
    add_part(m, rectangle_part("oak", 500, 300, 100));
    add_stock(m, rectangle_sheet("oak", 2800, 2070, 10));
    add_stock(m, rectangle_sheet("oak", 600, 400, 5));  // a free-priced offcut already in stock
    t_rectangular_sheet_result first = rect_sheet(m.stock.items[0], 0, 2);
    first.wastes = {waste(700, 500), waste(600, 400)};
    t_rectangular_sheet_result second = rect_sheet(m.stock.items[0], 0, 3);
    second.wastes = {waste(700, 500)};
    second.pieces.push_back(placed(m.parts.items[0]));  // only to make the sheets differ
    m.rectangular_results = {first, second};

    apply_results_to_inventory(m);
    ASSERT_EQ(m.stock.count(), 3);
    // Both sheet groups draw on the same board row: 10 - 2 - 3 = 5.
    EXPECT_EQ(m.stock.items[0].quantity, 5);
    EXPECT_DOUBLE_EQ(m.stock.items[1].length.to_double(), 600);
    EXPECT_EQ(m.stock.items[1].quantity, 7);  // 5 in stock + 2 cut
    EXPECT_DOUBLE_EQ(m.stock.items[2].length.to_double(), 700);
    EXPECT_EQ(m.stock.items[2].quantity, 5);  // 2 + 3 from two sheets
}

struct t_bar_case {
    const char* name;
    double stock_length;
    double waste;
    double expected_price;  // < 0: no offcut
};

void PrintTo(const t_bar_case& c, std::ostream* out) { *out << c.name; }

class BarOffcuts : public testing::TestWithParam<t_bar_case> {};

// Two pieces on each of 2 equal bars take 4 of the 10 parts and leave 6, while the stock row drops
// from 4 to 2. The leftover of 800 from a 6000 bar priced at 30 is worth 30 * 800 / 6000 = 4.
TEST_P(BarOffcuts, PricedByTheirShareOfTheBar) {
    const t_bar_case& c = GetParam();
    t_optimization_manager m;
    m.technical_parameters.linear.minimal_useful_size = d(500);
    t_part_row piece_row = bar_piece("steel", 1000, 40, 10);
    piece_row.label = w("rail");
    add_part(m, piece_row);
    t_stock_row stock = bar("steel", c.stock_length, 40, 4);
    stock.price = 30;
    add_stock(m, stock);
    t_bar_result result;
    result.material = w("steel");
    result.length = d(c.stock_length);
    result.width = d(40);
    result.waste = d(c.waste);
    result.quantity = 2;
    result.stock_index = 0;
    t_bar_piece piece;
    piece.length = d(1000);
    piece.label = w("rail");
    piece.color = 0xFFFFFF;
    result.pieces = {piece, piece};
    m.linear_results.push_back(result);

    apply_results_to_inventory(m);
    ASSERT_EQ(m.parts.count(), 1);
    EXPECT_EQ(m.parts.items[0].quantity, 6);
    EXPECT_EQ(m.linear_results[0].applied, 1);
    // A negative expected price marks a case without an offcut, so only the stock bar itself may
    // remain.
    ASSERT_EQ(m.stock.count(), c.expected_price < 0 ? 1 : 2);
    EXPECT_EQ(m.stock.items[0].quantity, 2);
    // Without an offcut there is no second stock row, and reading items[1] below would run past
    // the end of the list.
    if (c.expected_price < 0) return;
    const t_stock_row& offcut = m.stock.items[1];
    EXPECT_EQ(offcut.kind, 1);
    EXPECT_DOUBLE_EQ(offcut.length.to_double(), c.waste);
    EXPECT_EQ(offcut.quantity, 2);
    EXPECT_DOUBLE_EQ(offcut.price, c.expected_price);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarOffcuts,
                         testing::Values(t_bar_case{"share_of_the_length", 6000, 800, 4.0},
                                         t_bar_case{"below_the_minimal_size", 6000, 499, -1.0},
                                         // A stock row without a length gives no price, not a division by 0.
                                         t_bar_case{"stock_row_of_length_zero", 0, 800, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultsInventory, EdgeBandTotalsAreBookedAndGivenBack) {
    t_optimization_manager m;
    t_part_row banded = rectangle_part("oak", 500, 300, 4);
    banded.edge_band.top_name = w("A");
    banded.edge_band.bottom_name = w("A");
    banded.edge_band.left_name = w("B");
    add_part(m, banded);
    add_stock(m, rectangle_sheet("oak", 2800, 2070, 10));
    t_rectangular_sheet_result sheet = rect_sheet(m.stock.items[0], 0, 2);
    // One banded piece on each of 2 sheets uses A along top and bottom, 2 * 500 * 2 = 2000, and B
    // along the left side, 300 * 2 = 600. These are the totals expected below with a minus sign.
    sheet.pieces.push_back(placed(banded));
    m.rectangular_results.push_back(sheet);
    for (const t_placed_part& part : sheet.pieces)
        m.named_totals.add_edge_bands(part.edge_band, part.length, part.width, sheet.quantity);
    // This entry shares the name A with a band but is kept in a separate list. Acceptance must
    // move it to named_amounts as -50 and empty named_counts, without mixing it into the 2000 of
    // band A.
    t_named_count pending;
    pending.name = w("A");
    pending.amount = d(50);
    m.named_counts.entries.push_back(pending);

    apply_results_to_inventory(m);
    ASSERT_EQ(m.named_quantities.count(), 2);
    EXPECT_EQ(m.named_quantities.entries[0].name, w("A"));
    EXPECT_DOUBLE_EQ(m.named_quantities.entries[0].amount.to_double(), -2000);
    EXPECT_DOUBLE_EQ(m.named_quantities.entries[1].amount.to_double(), -600);
    ASSERT_EQ(m.named_amounts.count(), 1);
    EXPECT_DOUBLE_EQ(m.named_amounts.entries[0].amount.to_double(), -50);
    EXPECT_EQ(m.named_counts.count(), 0);

    // Undo has to empty the booked lists, bring the pending 50 back and release both backups,
    // since a leftover backup would outlive the acceptance it belongs to.
    undo_results_to_inventory(m);
    EXPECT_EQ(m.named_quantities.count(), 0);
    EXPECT_EQ(m.named_amounts.count(), 0);
    ASSERT_EQ(m.named_counts.count(), 1);
    EXPECT_DOUBLE_EQ(m.named_counts.entries[0].amount.to_double(), 50);
    EXPECT_FALSE(m.named_quantities_backup);
    EXPECT_FALSE(m.named_amounts_backup);
}

// Indices outside the lists, 5 and -1 for stock and 9 for parts, must be passed over without
// reading beyond the rows or falling back to another row. Undo must still work after an acceptance
// that took nothing off.
TEST(ResultsInventory, ResultsNamingNoRowTakeNothingOff) {
    t_optimization_manager m;
    add_part(m, rectangle_part("oak", 500, 300, 4));
    add_stock(m, rectangle_sheet("oak", 2800, 2070, 10));
    t_rectangular_sheet_result sheet = rect_sheet(m.stock.items[0], 5, 2);  // no stock row 5
    m.rectangular_results.push_back(sheet);
    t_nested_sheet nested;
    nested.material = w("oak");
    nested.quantity = 1;
    nested.index = -1;
    nested.pieces.emplace_back().index = 9;  // no part row 9
    m.true_shape_results.push_back(nested);
    const std::string before = lists_xml(m);
    apply_results_to_inventory(m);
    EXPECT_EQ(m.stock.items[0].quantity, 10);
    EXPECT_EQ(m.parts.items[0].quantity, 4);
    undo_results_to_inventory(m);
    EXPECT_EQ(lists_xml(m), before);
}

// ---- real runs ----

struct t_run_case {
    const char* name;
    const char* file;  // in examples/
};

void PrintTo(const t_run_case& c, std::ostream* out) { *out << c.name; }

// Loads an example project, runs the optimizer on it and leaves a manager whose results are ready
// to accept. A failed ASSERT in SetUp makes GoogleTest skip the test body, so the body can rely on
// a completed run.
class AcceptRealRun : public testing::TestWithParam<t_run_case> {
protected:
    void SetUp() override {
        // Bar results from the file land in this local list and are discarded, so they never reach
        // the manager.
        t_bar_result_list bars;
        const std::filesystem::path path = std::filesystem::path(VELMORA_EXAMPLES_DIR) / GetParam().file;
        ASSERT_EQ(load_project(path.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                               m.rectangular_results, true, bars, m.true_shape_results, true, nullptr, false),
                  1);
        // Makes row_index equal to the list position in both lists. The test body looks up its
        // counts by position, so the indices carried by the results have to mean the same thing.
        for (int32_t r = 0; r < m.parts.count(); ++r) m.parts.items[static_cast<size_t>(r)].row_index = r;
        for (int32_t r = 0; r < m.stock.count(); ++r) m.stock.items[static_cast<size_t>(r)].row_index = r;
        m.technical_parameters.true_shape.optimization_level = 1;
        m.technical_parameters.rectangular.optimization_level = 2;
        // Fewer parts than the stock holds room for, so rows remain after the acceptance.
        for (t_part_row& row : m.parts.items) row.quantity = (row.quantity + 1) / 2;
        ASSERT_EQ(run_optimization(m, nullptr).code, 0);
        // With no sheet from either engine, the checks in the body would have nothing to compare.
        ASSERT_FALSE(m.rectangular_results.empty() && m.true_shape_results.empty());
        // Extra demand the run did not see: the rows keep what was not cut.
        for (t_part_row& row : m.parts.items) row.quantity += 3;
    }

    t_optimization_manager m;
};

TEST_P(AcceptRealRun, ListsLoseWhatWasUsedAndUndoRestoresTheirXml) {
    const std::string before = lists_xml(m);
    // Acceptance removes and adds rows in the manager, so the old row positions are only
    // meaningful in these copies.
    const t_parts_list parts_before = m.parts;
    const t_stock_list stock_before = m.stock;

    // What the results use, counted from the results themselves.
    std::map<int32_t, int32_t> cut;   // part row -> pieces
    std::map<int32_t, int32_t> used;  // stock row -> sheets
    double offcut_area = 0.0;
    const double minimum = m.technical_parameters.rectangular.minimal_useful_size.to_double();
    for (const t_nested_sheet& sheet : m.true_shape_results) {
        used[sheet.index] += sheet.quantity;
        // A nested sheet is stored once with a count, so each of its pieces stands for
        // sheet.quantity cut parts.
        for (const t_nested_piece& piece : sheet.pieces) cut[piece.index] += sheet.quantity;
    }
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results) {
        used[sheet.board.stock_index] += sheet.quantity;
        for (const t_placed_part& part : sheet.pieces) cut[part.row_index] += sheet.quantity;
        // Only rectangular sheets contribute offcut area; the true-shape sheets above are counted
        // as used stock and nothing more, so the area check also fails if they add stock rows.
        for (const t_waste_record& w : sheet.wastes) {
            // The small tolerance keeps a waste of exactly the minimal size on the counted side
            // despite rounding.
            if (w.length.to_double() >= minimum - 1e-6 && w.width.to_double() >= minimum - 1e-6)
                offcut_area += w.length.to_double() * w.width.to_double() * sheet.quantity;
        }
    }

    apply_results_to_inventory(m);
    std::vector<int32_t> expected_parts;
    for (int32_t r = 0; r < parts_before.count(); ++r) {
        // Looking up a row that no sheet used inserts a zero into the map, so untouched rows keep
        // their full quantity.
        const int32_t left = parts_before.items[static_cast<size_t>(r)].quantity - cut[r];
        ASSERT_GE(left, 0) << "row " << r;
        if (left > 0) expected_parts.push_back(left);
    }
    EXPECT_EQ(quantities(m.parts), expected_parts);

    // Every stock row loses its sheets; the offcuts add exactly their area.
    double expected_area = offcut_area;
    for (int32_t r = 0; r < stock_before.count(); ++r) {
        const t_stock_row& row = stock_before.items[static_cast<size_t>(r)];
        const int32_t left = row.quantity - used[r];
        // Added before the zero check and with its sign, so an overused row would lower the
        // expected area just as its negative quantity lowers the actual one.
        expected_area += left * row.length.to_double() * row.width.to_double();
        if (left == 0) continue;
        bool found = false;
        // The quantity may be larger than what is left because an offcut equal to this row is
        // merged into it.
        for (const t_stock_row& now : m.stock.items) found = found || (now.equals(row) && now.quantity >= left);
        EXPECT_TRUE(found) << "stock row " << r;
    }
    double area = 0.0;
    for (const t_stock_row& row : m.stock.items) {
        EXPECT_NE(row.quantity, 0);
        area += row.quantity * row.length.to_double() * row.width.to_double();
        // Compares each row with all the others by address and content: two separate rows that are
        // equal would mean a merge was missed.
        for (const t_stock_row& other : m.stock.items) EXPECT_TRUE(&other == &row || !other.equals(row));
    }
    // The tolerance is relative to the total, since sums of sheet areas are too large for a fixed
    // small margin.
    EXPECT_NEAR(area, expected_area, 1e-6 * expected_area);

    const std::string applied = lists_xml(m);
    // Guards the later comparisons: if acceptance changed nothing, the undo check would pass
    // without proving anything.
    EXPECT_NE(applied, before);
    // Every accepted sheet is locked, whichever engine made it.
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results) EXPECT_EQ(sheet.applied, 1);
    for (const t_nested_sheet& sheet : m.true_shape_results) EXPECT_EQ(sheet.applied, 1);
    // The sheets are already marked as applied, so a repeated call must neither subtract them
    // again nor replace the saved lists with the reduced ones, which would spoil the undo below.
    apply_results_to_inventory(m);  // a second acceptance changes nothing
    EXPECT_EQ(lists_xml(m), applied);

    undo_results_to_inventory(m);
    EXPECT_EQ(lists_xml(m), before);
    EXPECT_FALSE(results_are_applied(m));
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results) EXPECT_EQ(sheet.applied, 0);
    for (const t_nested_sheet& sheet : m.true_shape_results) EXPECT_EQ(sheet.applied, 0);
    // The first undo has cleared the applied marks, so another call must leave the restored lists
    // as they are.
    undo_results_to_inventory(m);  // nothing left to undo
    EXPECT_EQ(lists_xml(m), before);
}

INSTANTIATE_TEST_SUITE_P(Examples, AcceptRealRun,
                         testing::Values(t_run_case{"sample", "sample_project.xml"},
                                         t_run_case{"rectangular_demo", "rectangular_demo.xml"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
