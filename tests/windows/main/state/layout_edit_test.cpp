// The records around the canvas edits (placed parts, covered areas, costs, the true-shape
// sheets' figures and summaries).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/polygon_operations.h"
#include "optimizer/result_summaries.h"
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

// A true-shape sheet after a hand edit (a piece deleted, a piece drawn and inserted, a piece
// moved or turned as Properties does): the sheet's covered share and cost and every true-shape
// summary are those of the sheets as they now are, as a run builds them. The expected sheet
// figures come from the pieces' exact areas (discs, rings and squares, worked out here), the
// expected summaries from a manager that holds the edited sheets with those figures and has
// summarized them from scratch.
// An insert or a move onto a place the engine could not have used (over a ring, off the
// sheet) is refused and leaves the sheet and the summaries as they were.
enum class t_true_shape_edit {
    delete_disc,
    delete_ring,
    insert_square,
    insert_and_turn,
    move_disc_into_ring,
    refused_insert_over_a_ring,
    refused_move_off_the_sheet
};

struct t_true_shape_edit_case {
    const char* name;
    t_true_shape_edit edit;
    int32_t price_per_what;
    double stock_hole_side;  // 0: a sheet without a hole
};

t_shape disc(double x, double y, double r) {
    t_shape s;
    t_circle& c = s.circle.emplace();
    c.centre_x = x;
    c.centre_y = y;
    c.radius = r;
    c.update_bounding_box();
    return s;
}

t_nested_piece piece(t_shape outline, int32_t index, const char* label, double hole_radius = 0.0) {
    t_nested_piece p;
    p.main_shape = std::move(outline);
    if (hole_radius > 0.0) {
        t_hole& hole = p.holes.emplace_back();
        hole.shape = disc(p.main_shape.circle->centre_x, p.main_shape.circle->centre_y, hole_radius);
    }
    p.index = index;
    p.label = t_wide_string::from_utf8(label);
    return p;
}

// Exact areas: a circle's pi r^2, a straight polygon's shoelace.
double exact_area(const t_shape& s) {
    if (s.circle) return 3.14159265358979323846 * s.circle->radius * s.circle->radius;
    if (!s.polygon) return 0.0;
    double twice = 0.0;
    const std::vector<t_vertex>& v = s.polygon->vertices;
    for (size_t i = 0; i < v.size(); ++i) {
        const t_vertex& a = v[i];
        const t_vertex& b = v[(i + 1) % v.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

double exact_piece_area(const t_nested_piece& p) {
    double area = exact_area(p.main_shape);
    for (const t_hole& hole : p.holes) area -= exact_area(hole.shape);
    return area;
}

class TrueShapeEdits : public testing::TestWithParam<t_true_shape_edit_case> {
protected:
    // Parts: 0 a ring (radius 30, hole 20), 1 a disc (radius 10). Stock: 0 a 200 x 200 sheet
    // priced 42 (with a square hole when the case asks), 1 a 100 x 100 sheet priced 10. Sheet
    // 0 (two identical copies) holds a ring with a disc in its hole, a free disc and a second
    // ring; sheet 1 one disc.
    void SetUp() override {
        const t_true_shape_edit_case& c = GetParam();
        m.technical_parameters.price_per_what = c.price_per_what;
        t_part_row ring;
        ring.label = t_wide_string::from_utf8("ring");
        ring.length = ring.width = num(60);
        ring.quantity = 4;
        t_part_row disc_row;
        disc_row.label = t_wide_string::from_utf8("disc");
        disc_row.length = disc_row.width = num(20);
        disc_row.quantity = 6;
        m.parts.items = {ring, disc_row};
        t_stock_row big;
        big.length = big.width = num(200);
        big.price = 42.0;
        big.label = t_wide_string::from_utf8("big");
        t_stock_row small = big;
        small.length = small.width = num(100);
        small.price = 10.0;
        small.label = t_wide_string::from_utf8("small");
        m.stock.items = {big, small};
        for (int32_t i = 0; i < 2; ++i) m.stock.items[static_cast<size_t>(i)].row_index = i;

        t_nested_sheet a;
        a.quantity = 2;
        a.index = 0;
        a.material = t_wide_string::from_utf8("steel");
        a.main_shape = square(0, 0, 200);
        if (c.stock_hole_side > 0) {
            t_hole hole;
            hole.shape = square(90, 0, c.stock_hole_side);
            a.holes.push_back(std::move(hole));
        }
        a.pieces.push_back(piece(disc(50, 50, 30), 0, "ring", 20));
        a.pieces.push_back(piece(disc(50, 50, 10), 1, "disc"));
        a.pieces.push_back(piece(disc(150, 150, 10), 1, "disc"));
        a.pieces.push_back(piece(disc(150, 60, 30), 0, "ring", 20));
        t_nested_sheet b;
        b.quantity = 1;
        b.index = 1;
        b.material = a.material;
        b.main_shape = square(0, 0, 100);
        b.pieces.push_back(piece(disc(50, 50, 10), 1, "disc"));
        m.true_shape_results = {a, b};
        for (t_nested_sheet& sheet : m.true_shape_results) set_expected_figures(sheet, m);
        summarize_true_shape_results(m);
    }

    // The figures a run gives the sheet, worked out from the exact areas: the covered share
    // of the sheet less its holes, and the cost at its stock row's price.
    static void set_expected_figures(t_nested_sheet& sheet, const t_optimization_manager& manager) {
        double covered = 0.0;
        for (const t_nested_piece& p : sheet.pieces) covered += exact_piece_area(p);
        const double outline = exact_area(sheet.main_shape);
        double net = outline;
        for (const t_hole& hole : sheet.holes) net -= exact_area(hole.shape);
        const double price = manager.stock.items.at(static_cast<size_t>(sheet.index)).price;
        sheet.area_covered = covered / net;
        sheet.solution_cost =
            manager.technical_parameters.price_per_what == 1 ? covered * price : covered / outline * price;
    }

    void edit() {
        t_nested_sheet& a = m.true_shape_results[0];
        switch (GetParam().edit) {
            case t_true_shape_edit::delete_disc: delete_nested_piece(m, a, 2); break;
            case t_true_shape_edit::delete_ring: delete_nested_piece(m, a, 0); break;
            case t_true_shape_edit::insert_square:
                EXPECT_TRUE(insert_nested_piece(m, a, piece(square(100, 120, 20), -1, "")));
                break;
            case t_true_shape_edit::insert_and_turn: {
                EXPECT_TRUE(insert_nested_piece(m, a, piece(square(100, 120, 20), -1, "drawn")));
                t_nested_piece added = a.pieces.back();
                added.rotate({110, 130}, 30.0);
                added.rotated_angle = 30.0;
                added.translate(-20, 5);
                EXPECT_TRUE(replace_nested_piece(m, a, a.num_pieces() - 1, added));
                break;
            }
            case t_true_shape_edit::move_disc_into_ring: {
                t_nested_piece free_disc = a.pieces[2];
                free_disc.translate(0, -90);  // into the hole of the ring at (150, 60)
                EXPECT_TRUE(replace_nested_piece(m, a, 2, free_disc));
                break;
            }
            case t_true_shape_edit::refused_insert_over_a_ring: {
                const t_nested_sheet before = a;
                EXPECT_FALSE(insert_nested_piece(m, a, piece(square(171, 55, 8), -1, "")));  // on the rim of the ring at (150, 60)
                EXPECT_TRUE(a.equals(before, 0.0));
                break;
            }
            case t_true_shape_edit::refused_move_off_the_sheet: {
                const t_nested_sheet before = a;
                t_nested_piece free_disc = a.pieces[2];
                free_disc.translate(50, 0);  // three quarters of it beyond the right edge
                EXPECT_FALSE(replace_nested_piece(m, a, 2, free_disc));
                EXPECT_FALSE(replace_nested_piece(m, a, 7, free_disc)) << "no piece 7";
                EXPECT_TRUE(a.equals(before, 0.0));
                // Out of place as an older file may leave it, the disc is not refused where it
                // stands (a click without a move), and moves back onto the sheet.
                a.pieces[2] = free_disc;
                EXPECT_TRUE(replace_nested_piece(m, a, 2, free_disc));
                EXPECT_TRUE(replace_nested_piece(m, a, 2, before.pieces[2]));
                EXPECT_TRUE(a.equals(before, 0.0));
                break;
            }
        }
    }

    t_optimization_manager m;
};

// The parts of the used list by label, with their counts.
std::map<std::string, int32_t> used_counts(const t_parts_list& used) {
    std::map<std::string, int32_t> counts;
    for (const t_part_row& row : used.items) counts[row.label.to_utf8()] += row.quantity;
    return counts;
}

TEST_P(TrueShapeEdits, LeaveTheSheetAndEverySummaryAsARunBuildsThem) {
    edit();

    // The pieces each sheet holds, counted here.
    std::map<std::string, int32_t> placed;
    for (const t_nested_sheet& sheet : m.true_shape_results)
        for (const t_nested_piece& p : sheet.pieces) placed[p.label.to_utf8()] += sheet.quantity;
    EXPECT_EQ(used_counts(m.used_parts_true_shape), placed) << "Utilized parts counts every piece shown";

    t_optimization_manager scratch;
    scratch.parts = m.parts;
    scratch.stock = m.stock;
    scratch.technical_parameters = m.technical_parameters;
    scratch.true_shape_results = m.true_shape_results;
    for (t_nested_sheet& sheet : scratch.true_shape_results) set_expected_figures(sheet, scratch);
    summarize_true_shape_results(scratch);

    for (size_t s = 0; s < m.true_shape_results.size(); ++s) {
        const t_nested_sheet& shown = m.true_shape_results[s];
        const t_nested_sheet& expected = scratch.true_shape_results[s];
        EXPECT_NEAR(shown.area_covered, expected.area_covered, 1e-12) << "sheet " << s;
        EXPECT_NEAR(shown.solution_cost, expected.solution_cost, 1e-9 * std::max(1.0, expected.solution_cost))
            << "sheet " << s;
    }
    ASSERT_EQ(m.used_parts_true_shape.count(), scratch.used_parts_true_shape.count());
    for (size_t i = 0; i < scratch.used_parts_true_shape.items.size(); ++i) {
        const t_part_row& shown = m.used_parts_true_shape.items[i];
        const t_part_row& expected = scratch.used_parts_true_shape.items[i];
        EXPECT_TRUE(shown.equals(expected)) << "used part " << i;
        EXPECT_EQ(shown.quantity, expected.quantity) << "used part " << i;
    }
    ASSERT_EQ(m.used_stock_true_shape.count(), scratch.used_stock_true_shape.count());
    for (size_t i = 0; i < scratch.used_stock_true_shape.items.size(); ++i)
        EXPECT_EQ(m.used_stock_true_shape.items[i].quantity, scratch.used_stock_true_shape.items[i].quantity);
    ASSERT_EQ(m.true_shape_material_summaries.size(), 1u);
    ASSERT_EQ(scratch.true_shape_material_summaries.size(), 1u);
    const t_material_summary& shown = m.true_shape_material_summaries[0];
    const t_material_summary& expected = scratch.true_shape_material_summaries[0];
    EXPECT_NEAR(shown.used.to_double(), expected.used.to_double(), 1e-9 * expected.used.to_double());
    EXPECT_NEAR(shown.stock_total.to_double(), expected.stock_total.to_double(), 1e-9);
    EXPECT_NEAR(shown.value, expected.value, 1e-9 * std::max(1.0, expected.value));
    EXPECT_EQ(shown.pieces, expected.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    LayoutEditRecords, TrueShapeEdits,
    testing::Values(
        t_true_shape_edit_case{"DeleteADiscPricedPerSheet", t_true_shape_edit::delete_disc, 0, 0},
        t_true_shape_edit_case{"DeleteADiscFromASheetWithAHolePricedPerArea", t_true_shape_edit::delete_disc, 1, 20},
        t_true_shape_edit_case{"DeleteARingHoldingADiscPricedPerSheet", t_true_shape_edit::delete_ring, 0, 20},
        t_true_shape_edit_case{"InsertASquarePricedPerSheet", t_true_shape_edit::insert_square, 0, 20},
        t_true_shape_edit_case{"InsertASquarePricedPerArea", t_true_shape_edit::insert_square, 1, 0},
        t_true_shape_edit_case{"InsertAndTurnASquare", t_true_shape_edit::insert_and_turn, 0, 0},
        t_true_shape_edit_case{"MoveADiscIntoARing", t_true_shape_edit::move_disc_into_ring, 1, 20},
        t_true_shape_edit_case{"RefusedInsertOverARing", t_true_shape_edit::refused_insert_over_a_ring, 0, 20},
        t_true_shape_edit_case{"RefusedMoveOffTheSheet", t_true_shape_edit::refused_move_off_the_sheet, 1, 0}),
    [](const testing::TestParamInfo<t_true_shape_edit_case>& info) { return info.param.name; });

}  // namespace
