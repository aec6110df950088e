// The records around the canvas edits (placed parts, covered areas, costs, the true-shape
// totals).
#include <gtest/gtest.h>

#include "core/polygon_operations.h"
#include "tests/support/rect_layout_validator.h"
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

// The cost a sheet's parts carry as the run prices them: a price per board charges the covered
// share of the board (a 200 x 100 board priced 8 costs 8 x covered / 20000), a price per unit
// of area the covered area itself; a board without area costs nothing.
struct t_pricing_case {
    const char* name;
    int32_t price_per_what;
    double board_length;
    double board_width;
    double cost_of_700;  // the cost of a covered area of 700 at the price 8
};

class RectangularEditCosts : public testing::TestWithParam<t_pricing_case> {
protected:
    t_rectangular_sheet_result sheet() const {
        t_rectangular_sheet_result s;
        s.board.length = num(GetParam().board_length);
        s.board.width = num(GetParam().board_width);
        s.board.sheet_price = 8.0;
        return s;
    }
};

TEST_P(RectangularEditCosts, DeletingAPartMovesTheLastIntoItsPlaceAndFollowsTheArea) {
    const t_pricing_case& c = GetParam();
    t_rectangular_sheet_result s = sheet();
    s.pieces = {part(100, 50, "a"), part(30, 20, "b"), part(10, 10, "c")};
    s.area_covered = num(5000 + 600 + 100);
    remove_placed_part(s, 0, c.price_per_what);
    ASSERT_EQ(s.num_pieces(), 2);
    EXPECT_EQ(s.pieces[0].label.to_utf8(), "c");
    EXPECT_EQ(s.pieces[1].label.to_utf8(), "b");
    EXPECT_NEAR(s.area_covered.to_double(), 700.0, 1e-9);
    EXPECT_NEAR(s.solution_cost, c.cost_of_700, 1e-9);
    remove_placed_part(s, 5, c.price_per_what);  // out of range: nothing
    EXPECT_EQ(s.num_pieces(), 2);
    remove_placed_part(s, 1, c.price_per_what);
    remove_placed_part(s, 0, c.price_per_what);
    EXPECT_EQ(s.num_pieces(), 0);
    EXPECT_NEAR(s.area_covered.to_double(), 0.0, 1e-9);
    EXPECT_NEAR(s.solution_cost, 0.0, 1e-9);
}

TEST_P(RectangularEditCosts, AnInsertedPartCarriesTheRowAndAddsItsArea) {
    const t_pricing_case& c = GetParam();
    t_rectangular_sheet_result s = sheet();
    s.area_covered = num(650);
    t_part_row row;
    row.length = t_mixed_number{1, 2, 12.0};  // 12 1/2
    row.width = num(4);
    row.color = 0x123456;
    row.label = t_wide_string::from_utf8("new");
    row.allow_rotation = 1;
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "as typed");
        t_rectangular_sheet_result inserted = s;
        append_inserted_part(inserted, row, 7, turned);
        add_inserted_area(inserted, row, c.price_per_what);
        ASSERT_EQ(inserted.num_pieces(), 1);
        EXPECT_EQ(inserted.pieces[0].row_index, 7);
        EXPECT_EQ(inserted.pieces[0].color, 0x123456);
        EXPECT_EQ(inserted.pieces[0].label.to_utf8(), "new");
        EXPECT_EQ(inserted.pieces[0].rotated, turned ? 1 : 0);
        // Length along x, as a run writes a turned part.
        EXPECT_TRUE(inserted.pieces[0].length.is_equal(turned ? row.width : row.length));
        EXPECT_TRUE(inserted.pieces[0].width.is_equal(turned ? row.length : row.width));
        EXPECT_TRUE(inserted.area_covered.is_equal(num(700)));
        EXPECT_NEAR(inserted.solution_cost, c.cost_of_700, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(LayoutEditRecords, RectangularEditCosts,
                         testing::Values(t_pricing_case{"PricePerBoard", 0, 200, 100, 0.28},
                                         t_pricing_case{"PricePerUnitOfArea", 1, 200, 100, 5600.0},
                                         t_pricing_case{"BoardWithoutArea", 0, 0, 100, 0.0}),
                         [](const testing::TestParamInfo<t_pricing_case>& info) { return info.param.name; });

// Insert piece at (800, 100) on a sheet 1000 x 1390 (kerf 4) whose only free area is 256 x 1390,
// right of a part 740 x 1390: a piece goes in as typed when it fits so, turned when only that
// fits and it may turn, and not at all otherwise. Whatever goes in, the independent validator
// accepts the layout with the piece at its typed size, turned or not.
struct t_insert_case {
    const char* name;
    double length;
    double width;
    bool may_turn;
    bool fits;
    bool turned;
};

class InsertedPiecePlace : public testing::TestWithParam<t_insert_case> {};

TEST_P(InsertedPiecePlace, TurnsThePieceOnlyWhereThatIsWhatFits) {
    const t_insert_case& c = GetParam();
    t_rect_layout_editor editor;
    editor.set_sheet(1000, 1390, 0, 0, 0, 0);
    editor.set_kerf(4);
    editor.set_piece_count(1);
    editor.set_piece(0, 0, 0, 740, 1390, 0, 0);
    editor.set_cut_count(1);
    editor.set_cut(0, 740, 0, 740, 1390, 4);
    editor.set_free_rect_count(1);
    editor.set_free_rect(0, 744, 0, 1000, 1390);

    const t_inserted_piece_place place = place_inserted_piece(editor, 800, 100, c.length, c.width, c.may_turn);
    ASSERT_EQ(place.fits, c.fits);
    if (!c.fits) return;
    EXPECT_EQ(place.turned, c.turned);
    EXPECT_EQ(place.x2 - 800, static_cast<int32_t>(c.turned ? c.width : c.length));
    EXPECT_EQ(place.y2 - 100, static_cast<int32_t>(c.turned ? c.length : c.width));
    editor.insert_piece(800, 100, place.x2, place.y2, place.turned ? 1 : 0, 0, 0);
    ASSERT_EQ(editor.piece_count(), 2);

    t_rv_layout layout;
    layout.sheet.length = 1000;
    layout.sheet.width = 1390;
    for (const t_rect_piece& p : editor.layout->pieces)
        layout.pieces.push_back({{double(p.x1), double(p.y1), double(p.x2), double(p.y2)},
                                 p.x2 - p.x1 == 740 ? 0 : 1,
                                 p.rotated != 0});
    for (const t_rect_cut& k : editor.layout->cuts)
        layout.cuts.push_back({double(k.x1), double(k.y1), double(k.x2), double(k.y2), double(k.thickness)});
    for (const t_free_rect& r : editor.layout->free_rects)
        layout.free_rects.push_back({double(r.x1), double(r.y1), double(r.x2), double(r.y2)});
    t_rv_problem problem;
    problem.kerf = 4;
    problem.demands = {{740, 1390, 0, 255, 1}, {c.length, c.width, uint8_t(c.may_turn ? 1 : 0), 255, 1}};
    const t_rv_report report = validate_rect_layouts(problem, {layout});
    for (const std::string& v : report.violations) ADD_FAILURE() << v;
    EXPECT_EQ(report.placed, 2);
}

INSTANTIATE_TEST_SUITE_P(LayoutEditRecords, InsertedPiecePlace,
                         testing::Values(t_insert_case{"TurnedWhereOnlyTurnedFits", 600, 200, true, true, true},
                                         t_insert_case{"NotTurnedWithoutRotation", 600, 200, false, false, false},
                                         t_insert_case{"AsTypedWhereThatFits", 200, 600, true, true, false},
                                         t_insert_case{"AsTypedEvenWhenTurnedWouldFit", 200, 250, true, true, false},
                                         t_insert_case{"NeitherWay", 600, 300, true, false, false}),
                         [](const testing::TestParamInfo<t_insert_case>& info) { return info.param.name; });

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
