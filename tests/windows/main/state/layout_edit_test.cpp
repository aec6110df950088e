// The records around the canvas edits (placed parts, covered areas, costs, the true-shape
// totals).
#include <gtest/gtest.h>

#include "core/polygon_operations.h"
#include "windows/main/state/layout_edit.h"

namespace {

t_mixed_number num(double v) { return t_mixed_number::from_double(v); }

t_placed_part part(double length, double width, const char* label) {
    t_placed_part p;
    p.length = num(length);
    p.width = num(width);
    p.label = t_wide_string::from_utf8(label);
    return p;
}

TEST(LayoutEditRecords, DeletingAPartMovesTheLastIntoItsPlaceAndFollowsTheArea) {
    t_rectangular_sheet_result sheet;
    sheet.board.sheet_price = 0.5;
    sheet.pieces = {part(100, 50, "a"), part(30, 20, "b"), part(10, 10, "c")};
    sheet.area_covered = num(5000 + 600 + 100);
    remove_placed_part(sheet, 0);
    ASSERT_EQ(sheet.num_pieces(), 2);
    EXPECT_EQ(sheet.pieces[0].label.to_utf8(), "c");
    EXPECT_EQ(sheet.pieces[1].label.to_utf8(), "b");
    EXPECT_NEAR(sheet.area_covered.to_double(), 700.0, 1e-9);
    EXPECT_NEAR(sheet.solution_cost, 350.0, 1e-9);
    remove_placed_part(sheet, 5);  // out of range: nothing
    EXPECT_EQ(sheet.num_pieces(), 2);
    remove_placed_part(sheet, 1);
    remove_placed_part(sheet, 0);
    EXPECT_EQ(sheet.num_pieces(), 0);
    EXPECT_NEAR(sheet.area_covered.to_double(), 0.0, 1e-9);
    EXPECT_NEAR(sheet.solution_cost, 0.0, 1e-9);
}

TEST(LayoutEditRecords, AnInsertedPartCarriesTheRowAndAddsItsArea) {
    t_rectangular_sheet_result sheet;
    sheet.board.sheet_price = 2.0;
    t_part_row row;
    row.length = t_mixed_number{1, 2, 12.0};  // 12 1/2
    row.width = num(4);
    row.color = 0x123456;
    row.label = t_wide_string::from_utf8("new");
    row.allow_rotation = 1;
    append_inserted_part(sheet, row, 7);
    add_inserted_area(sheet, row);
    ASSERT_EQ(sheet.num_pieces(), 1);
    EXPECT_EQ(sheet.pieces[0].row_index, 7);
    EXPECT_EQ(sheet.pieces[0].color, 0x123456);
    EXPECT_EQ(sheet.pieces[0].label.to_utf8(), "new");
    EXPECT_TRUE(sheet.area_covered.is_equal(num(50)));
    EXPECT_NEAR(sheet.solution_cost, 100.0, 1e-9);
}

t_shape square(double x, double y, double side) {
    t_shape s;
    s.polygon.emplace(4);
    const double xs[] = {x, x + side, x + side, x}, ys[] = {y, y, y + side, y + side};
    for (int i = 0; i < 4; ++i) {
        s.polygon->vertices[static_cast<size_t>(i)].x = xs[i];
        s.polygon->vertices[static_cast<size_t>(i)].y = ys[i];
    }
    return s;
}

// Deleting and inserting true-shape pieces: the covered area follows the pieces and the
// material's totals hold exactly the sheet as it is afterwards, beside what another sheet of
// the material brought. The covered share is a share of the sheet less its holes, so a hole
// in the stock sheet must not change what the pieces count for.
struct t_true_shape_edit_case {
    const char* name;
    double stock_hole_side;  // 0: a sheet without a hole
};

class TrueShapeEdits : public testing::TestWithParam<t_true_shape_edit_case> {};

TEST_P(TrueShapeEdits, KeepCoveredAreaAndTotals) {
    const double hole_side = GetParam().stock_hole_side;
    t_nested_sheet sheet;
    sheet.quantity = 2;
    sheet.material = t_wide_string::from_utf8("steel");
    sheet.main_shape = square(0, 0, 100);
    if (hole_side > 0) {
        t_hole stock_hole;
        stock_hole.shape = square(30, 0, hole_side);
        sheet.holes.push_back(std::move(stock_hole));
    }
    const double net = 10000.0 - hole_side * hole_side;
    t_nested_piece framed;
    framed.main_shape = square(0, 0, 20);
    t_hole hole;
    hole.shape = square(5, 5, 10);
    framed.holes.push_back(std::move(hole));
    t_nested_piece plain;
    plain.main_shape = square(50, 50, 10);
    sheet.pieces.push_back(std::move(framed));
    sheet.pieces.push_back(std::move(plain));
    EXPECT_NEAR(nested_piece_area(sheet.pieces[0]), 300.0, 1e-9);
    sheet.area_covered = 400.0 / net;
    t_nested_sheet other;
    other.quantity = 1;
    other.material = sheet.material;
    other.main_shape = square(0, 0, 50);
    other.pieces.push_back(plain);
    other.area_covered = 100.0 / 2500.0;
    t_material_summary_list totals;
    add_nested_sheet_to_material_summary(totals, other);
    add_nested_sheet_to_material_summary(totals, sheet);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_NEAR(totals[0].used.to_double(), 100.0 + 2 * 400.0, 1e-9);

    delete_nested_piece(sheet, 0, totals);
    ASSERT_EQ(sheet.num_pieces(), 1);
    EXPECT_NEAR(sheet.area_covered, 100.0 / net, 1e-12);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_NEAR(totals[0].used.to_double(), 100.0 + 2 * 100.0, 1e-9);
    EXPECT_NEAR(totals[0].stock_total.to_double(), 2500.0 + 2 * 10000.0, 1e-9);
    EXPECT_EQ(totals[0].pieces, 1 + 2);

    t_nested_piece added;
    added.main_shape = square(70, 70, 20);
    insert_nested_piece(sheet, std::move(added), totals);
    EXPECT_NEAR(sheet.area_covered, 500.0 / net, 1e-12);
    EXPECT_NEAR(totals[0].used.to_double(), 100.0 + 2 * 500.0, 1e-9);
    EXPECT_NEAR(totals[0].stock_total.to_double(), 2500.0 + 2 * 10000.0, 1e-9);
    EXPECT_EQ(totals[0].pieces, 1 + 4);
}

INSTANTIATE_TEST_SUITE_P(LayoutEditRecords, TrueShapeEdits,
                         testing::Values(t_true_shape_edit_case{"SheetWithoutHole", 0},
                                         t_true_shape_edit_case{"SheetWithAHole", 20}),
                         [](const testing::TestParamInfo<t_true_shape_edit_case>& info) { return info.param.name; });

}  // namespace
