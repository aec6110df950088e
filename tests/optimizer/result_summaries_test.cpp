// Summaries of the true-shape results: used stock, used parts and per-material totals.
#include <gtest/gtest.h>

#include "optimizer/material_summary.h"
#include "optimizer/result_summaries.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;

namespace {

// A nested sheet of a material cut from stock row `stock_index`, with one piece per entry of
// `part_indices`, on an outline of the given area.
t_nested_sheet nested_sheet(const char* material, int32_t stock_index, int32_t quantity,
                            std::vector<int32_t> part_indices, double outline_area = 1000000.0,
                            double area_covered = 0.75) {
    t_nested_sheet sheet;
    sheet.material = w(material);
    sheet.index = stock_index;
    sheet.quantity = quantity;
    sheet.area_covered = area_covered;
    sheet.main_shape.polygon = polygon({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    sheet.main_shape.polygon->area = outline_area;
    for (int32_t index : part_indices) sheet.pieces.emplace_back().index = index;
    return sheet;
}

TEST(MaterialSummary, NestedSheetsAddTheirCoveredAreaStockAndPieces) {
    t_material_summary_list list;
    add_nested_sheet_to_material_summary(list, nested_sheet("steel", 0, 4, {0, 0, 1}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].material, w("steel"));
    EXPECT_DOUBLE_EQ(list[0].used.to_double(), 3000000.0);
    EXPECT_DOUBLE_EQ(list[0].stock_total.to_double(), 4000000.0);
    EXPECT_EQ(list[0].pieces, 12);

    // A later sheet of the same material adds the same way as the first one did.
    add_nested_sheet_to_material_summary(list, nested_sheet("brass", 0, 1, {0}));
    t_nested_sheet again = nested_sheet("steel", 0, 2, {0}, 500000.0, 0.5);
    again.solution_cost = 3.5;
    add_nested_sheet_to_material_summary(list, again);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_DOUBLE_EQ(list[0].used.to_double(), 3000000.0 + 500000.0);
    EXPECT_DOUBLE_EQ(list[0].stock_total.to_double(), 4000000.0 + 1000000.0);
    EXPECT_EQ(list[0].pieces, 14);
    EXPECT_DOUBLE_EQ(list[0].value, 7.0);
    EXPECT_EQ(list[0].used.numerator, 0);  // kept as a plain decimal
    EXPECT_EQ(list[1].material, w("brass"));
    // Nested sheets leave the waste, cut and width totals alone.
    EXPECT_EQ(list[0].reusable_waste.to_double(), 0.0);
    EXPECT_EQ(list[0].scrap.to_double(), 0.0);
    EXPECT_EQ(list[0].cut_length.to_double(), 0.0);
    EXPECT_EQ(list[0].width.to_double(), 0.0);
}

TEST(MaterialSummary, ACircularOutlineCountsWithTheCirclesArea) {
    t_material_summary_list list;
    t_nested_sheet sheet = nested_sheet("steel", 0, 2, {0}, 0.0, 0.5);
    sheet.main_shape.polygon.reset();
    sheet.main_shape.circle = circle(0, 0, 100);
    add_nested_sheet_to_material_summary(list, sheet);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0].stock_total.to_double(), 2 * sheet.main_shape.circle->area);
    EXPECT_DOUBLE_EQ(list[0].used.to_double(), sheet.main_shape.circle->area);
}

// The covered share is a share of the area pieces can take, the outline less its holes: the
// used area must not count the holes as covered.
TEST(MaterialSummary, UsedAreaLeavesTheSheetsHolesOut) {
    t_material_summary_list list;
    t_nested_sheet sheet = nested_sheet("steel", 0, 2, {0, 1}, 1000000.0, 0.75);
    sheet.holes.emplace_back().shape.polygon = polygon({{100, 100}, {600, 100}, {600, 600}, {100, 600}});
    sheet.holes.emplace_back().shape.circle = circle(800, 800, 50);
    add_nested_sheet_to_material_summary(list, sheet);
    ASSERT_EQ(list.size(), 1u);
    const double net = 1000000.0 - 250000.0 - sheet.holes[1].shape.circle->area;
    EXPECT_NEAR(list[0].used.to_double(), 2 * 0.75 * net, 1e-6);
    EXPECT_DOUBLE_EQ(list[0].stock_total.to_double(), 2000000.0);
}

class TrueShapeSummary : public ::testing::Test {
protected:
    void SetUp() override {
        t_part_row bracket = shaped_part("steel", polygon_shape(l_outline()), 10);
        bracket.label = w("bracket");
        add_part(m, bracket);
        add_part(m, rectangle_part("steel", 100, 50, 10, 45.0));
        add_stock(m, rectangle_sheet("steel", 500, 300, 5));
        add_stock(m, rectangle_sheet("steel", 600, 300, 5));
        t_stock_row same_as_first = rectangle_sheet("steel", 500, 300, 5);
        add_stock(m, same_as_first);
    }

    t_optimization_manager m;
};

TEST_F(TrueShapeSummary, SheetsAndPiecesAreCountedTimesTheirQuantity) {
    m.true_shape_results.push_back(nested_sheet("steel", 0, 2, {0, 0, 1}));
    m.true_shape_results.push_back(nested_sheet("steel", 1, 1, {1}));
    m.true_shape_results.push_back(nested_sheet("steel", 0, 3, {0}));
    // Stock row 2 equals row 0: one used row for both.
    m.true_shape_results.push_back(nested_sheet("steel", 2, 1, {1}));
    summarize_true_shape_results(m);

    ASSERT_EQ(m.used_stock_true_shape.count(), 2);
    EXPECT_EQ(m.used_stock_true_shape.items[0].length.to_double(), 500.0);
    EXPECT_EQ(m.used_stock_true_shape.items[0].quantity, 2 + 3 + 1);
    EXPECT_EQ(m.used_stock_true_shape.items[1].length.to_double(), 600.0);
    EXPECT_EQ(m.used_stock_true_shape.items[1].quantity, 1);
    EXPECT_EQ(m.used_stock_true_shape.unchanged, 0);

    ASSERT_EQ(m.used_parts_true_shape.count(), 2);
    EXPECT_EQ(m.used_parts_true_shape.items[0].label, w("bracket"));
    EXPECT_EQ(m.used_parts_true_shape.items[0].quantity, 2 * 2 + 3);
    EXPECT_EQ(m.used_parts_true_shape.items[1].quantity, 2 + 1 + 1);
    EXPECT_EQ(m.used_parts_true_shape.items[1].material, w("steel"));

    ASSERT_EQ(m.true_shape_material_summaries.size(), 1u);
    EXPECT_EQ(m.true_shape_material_summaries[0].pieces, 2 * 3 + 1 + 3 + 1);
}

TEST_F(TrueShapeSummary, UsedPartsTakeTheSheetsMaterial) {
    m.true_shape_results.push_back(nested_sheet("brass", 0, 1, {0}));
    summarize_true_shape_results(m);
    ASSERT_EQ(m.used_parts_true_shape.count(), 1);
    EXPECT_EQ(m.used_parts_true_shape.items[0].material, w("brass"));
}

TEST_F(TrueShapeSummary, ASummaryReplacesThePreviousOne) {
    m.true_shape_results.push_back(nested_sheet("steel", 0, 2, {0}));
    summarize_true_shape_results(m);
    summarize_true_shape_results(m);
    ASSERT_EQ(m.used_stock_true_shape.count(), 1);
    EXPECT_EQ(m.used_stock_true_shape.items[0].quantity, 2);
    EXPECT_EQ(m.used_parts_true_shape.items[0].quantity, 2);
    EXPECT_EQ(m.true_shape_material_summaries.size(), 1u);
}

// Results whose rows the lists no longer hold (the lists were edited after the run).
TEST_F(TrueShapeSummary, AnIndexOutsideTheListsEmptiesTheUsedListsOnly) {
    struct t_case {
        const char* name;
        int32_t stock_index;
        int32_t part_index;
        size_t summaries;  // material entries left: those of the sheets before the bad one
    };
    const t_case cases[] = {
        {"part row past the end", 0, 2, 1},
        {"negative part row", 0, -2, 1},  // -1 is a piece cut for no row, below
        {"stock row past the end", 3, 0, 1},
        {"negative stock row", -1, 0, 1},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        m.true_shape_results.clear();
        m.true_shape_results.push_back(nested_sheet("steel", 0, 1, {0}));
        m.true_shape_results.push_back(nested_sheet("brass", c.stock_index, 1, {1, c.part_index}));
        m.true_shape_results.push_back(nested_sheet("copper", 1, 1, {1}));
        summarize_true_shape_results(m);
        EXPECT_EQ(m.used_stock_true_shape.count(), 0);
        EXPECT_EQ(m.used_parts_true_shape.count(), 0);
        EXPECT_EQ(m.true_shape_material_summaries.size(), c.summaries);
    }
}

// A piece cut for no part row (index -1: one drawn and inserted by hand) counts as a part of
// its own shape: upright and at the origin, so that moving or turning it changes nothing, and
// pieces of the same shape share a row.
TEST_F(TrueShapeSummary, APieceCutForNoRowIsAPartOfItsOwnShape) {
    t_nested_sheet sheet = nested_sheet("steel", 0, 3, {0});
    const auto drawn = [](double x, double y, double angle) {
        t_nested_piece piece;
        piece.main_shape.polygon = polygon({{0, 0}, {40, 0}, {40, 10}, {0, 10}});
        t_hole& hole = piece.holes.emplace_back();
        hole.shape.circle = circle(5, 5, 2);
        piece.rotate({0, 0}, angle);
        piece.rotated_angle = angle;
        piece.translate(x, y);
        piece.label = w("drawn");
        piece.color = 0x00FF00;
        return piece;
    };
    sheet.pieces.push_back(drawn(100, 200, 0));
    sheet.pieces.push_back(drawn(500, 300, 30));
    m.true_shape_results.push_back(sheet);
    summarize_true_shape_results(m);
    ASSERT_EQ(m.used_stock_true_shape.count(), 1);
    ASSERT_EQ(m.used_parts_true_shape.count(), 2);
    const t_part_row& row = m.used_parts_true_shape.items[1];
    EXPECT_EQ(row.quantity, 2 * 3);
    EXPECT_EQ(row.label, w("drawn"));
    EXPECT_EQ(row.color, 0x00FF00u);
    EXPECT_EQ(row.material, w("steel"));
    EXPECT_NEAR(row.length.to_double(), 40.0, 1e-9);
    EXPECT_NEAR(row.width.to_double(), 10.0, 1e-9);
    ASSERT_TRUE(row.has_main_shape());
    ASSERT_TRUE(row.shape->main_shape->polygon);
    EXPECT_NEAR(row.shape->main_shape->polygon->min_x, 0.0, 1e-9);
    EXPECT_NEAR(row.shape->main_shape->polygon->min_y, 0.0, 1e-9);
    ASSERT_EQ(row.shape->hole_count(), 1u);
    ASSERT_TRUE((*row.shape->holes)[0].circle);
    EXPECT_NEAR((*row.shape->holes)[0].circle->centre_x, 5.0, 1e-9);
    EXPECT_NEAR((*row.shape->holes)[0].circle->centre_y, 5.0, 1e-9);
}

TEST(UsedStock, EqualRowsShareOneEntryAndTheListGrowsAsNeeded) {
    t_stock_list used;
    used.items.reserve(1);
    add_used_stock_row(used, rectangle_sheet("steel", 500, 300, 9), 2);
    add_used_stock_row(used, rectangle_sheet("steel", 600, 300, 9), 1);
    add_used_stock_row(used, rectangle_sheet("brass", 500, 300, 9), 4);
    add_used_stock_row(used, rectangle_sheet("steel", 500, 300, 1), 3);
    ASSERT_EQ(used.count(), 3);
    EXPECT_EQ(used.items[0].quantity, 5);
    EXPECT_EQ(used.items[1].quantity, 1);
    EXPECT_EQ(used.items[2].quantity, 4);
    EXPECT_EQ(used.unchanged, 0);
}

}  // namespace
