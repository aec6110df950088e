// Whether a hand-edited true-shape piece stands where the engine could have put it, judged
// against the Boost.Geometry validator of nested layouts: a table of named placements on a
// sheet like the true-shape demo's (1000 x 600 with a round hole, cutter 2), then random
// placements of discs, rings, squares and rounded plates, and every piece of a real run in its
// own place.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "optimizer/run_driver.h"
#include "optimizer/true_shape_feeding.h"
#include "project/project_file.h"
#include "tests/core/geometry_test_shapes.h"
#include "tests/support/nesting_validator.h"
#include "tests/support/test_shapes.h"
#include "windows/main/state/nested_placement.h"

namespace {

t_shape disc_at(double x, double y, double r) { return circle_shape(x, y, r); }

t_shape rectangle(double x, double y, double length, double width) { return rectangle_shape(x, y, length, width); }

// A plate with two round ends: straight top and bottom, a half circle at each end (arc edges).
t_shape stadium(double x, double y, double length, double width)
{
    t_shape s;
    s.polygon = test_shapes::polygon_with_bulges(
        {{x, y}, {x + length, y}, {x + length, y + width}, {x, y + width}}, {0.0, 1.0, 0.0, 1.0});
    return s;
}

t_nested_piece piece(t_shape outline, std::vector<t_shape> holes = {})
{
    t_nested_piece p;
    p.main_shape = std::move(outline);
    for (t_shape& shape : holes) {
        t_hole hole;
        hole.shape = std::move(shape);
        p.holes.push_back(std::move(hole));
    }
    return p;
}

t_nested_piece ring(double x, double y, double r, double hole) { return piece(disc_at(x, y, r), {disc_at(x, y, hole)}); }

// The demo's sheet: 1000 x 600, a round hole of radius 60 at its middle.
t_nested_sheet demo_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape = rectangle(0, 0, 1000, 600);
    t_hole hole;
    hole.shape = disc_at(500, 300, 60);
    sheet.holes.push_back(hole);
    return sheet;
}

t_true_shape_parameters cutter(int8_t type, double diameter, bool part_in_part = true)
{
    t_true_shape_parameters p;
    p.cutter_type = type;
    p.cutter_diameter = diameter;
    p.allow_part_in_part = part_in_part ? 1 : 0;
    return p;
}

// The validator's verdict on `piece` put on `sheet` beside its pieces (piece `skip` left out):
// the violations that concern the piece, described; empty when it stands where it may.
std::string oracle(const t_nested_sheet& sheet, const t_nested_piece& piece, int skip,
                   const t_true_shape_parameters& p, double slack = 0.0)
{
    std::vector<t_layout_piece> pieces;
    const auto add = [&](const t_nested_piece& q) {
        t_layout_piece layout = layout_piece_from(q.main_shape, q.holes);
        for (t_layout_hole& hole : layout.holes)
            hole.parts_inside_allowed = p.allow_part_in_part != 0;
        pieces.push_back(std::move(layout));
    };
    for (int i = 0; i < sheet.num_pieces(); ++i)
        if (i != skip)
            add(sheet.pieces[static_cast<size_t>(i)]);
    add(piece);
    const int self = static_cast<int>(pieces.size()) - 1;
    t_validation_options options = cutter_gap_options(p.cutter_type, p.cutter_diameter);
    // Polylines within 1e-5 of the arcs: the verdicts here turn on a tenth of a unit or more,
    // or on exact contact, which the validator measures on circles exactly.
    options.arc_deviation = 1e-5;
    // A slack below zero asks for more than the engine's gaps and allows no touching; above
    // zero, a little less.
    for (double* gap : {&options.gap_between_pieces, &options.gap_to_sheet, &options.gap_to_piece_hole})
        if (*gap > 0.0 || slack < 0.0)
            *gap = std::max(0.0, *gap - slack);
    if (slack > 0.0) {
        options.containment_tolerance = slack;
        options.overlap_area_tolerance = slack * slack;
    }
    const t_validation_report report =
        validate_nesting(layout_sheet_from(sheet.main_shape, sheet.holes), pieces, options);
    std::string concerning;
    for (const t_violation& v : report.violations) {
        const bool between_pieces = v.kind == t_violation_kind::overlap || v.kind == t_violation_kind::in_piece_hole ||
                                    v.kind == t_violation_kind::gap_between_pieces ||
                                    v.kind == t_violation_kind::gap_to_piece_hole;
        if (v.piece == self || (between_pieces && v.other == self))
            concerning += std::string(violation_kind_name(v.kind)) + "; ";
    }
    return concerning;
}

struct t_placement_case {
    const char* name;
    std::vector<t_nested_piece> others;
    t_nested_piece piece;
    t_true_shape_parameters parameters;
    bool fits;
};

void PrintTo(const t_placement_case& c, std::ostream* out) { *out << c.name; }

// Beside the sheet: a ring (radius 60, hole 25) at (200, 200) and a plate 100 x 50 at (600, 450).
std::vector<t_nested_piece> demo_pieces() { return {ring(200, 200, 60, 25), piece(rectangle(600, 450, 100, 50))}; }

const t_placement_case k_cases[] = {
    {"far_off_the_sheet", demo_pieces(), piece(disc_at(5000, 5000, 30)), cutter(0, 2), false},
    {"disc_at_the_sheet_corner", demo_pieces(), piece(disc_at(0, 0, 30)), cutter(0, 2), false},
    {"plate_above_the_top_edge", demo_pieces(), piece(rectangle(300, 580, 100, 50)), cutter(0, 2), false},
    {"disc_4_4_into_the_ring", demo_pieces(), piece(disc_at(200 + 60 + 20 - 4.4, 200, 20)), cutter(0, 2), false},
    {"free_place", demo_pieces(), piece(disc_at(800, 150, 40)), cutter(0, 2), true},
    {"in_the_rings_hole", demo_pieces(), piece(disc_at(200, 200, 20)), cutter(0, 2), true},
    {"in_the_rings_hole_without_part_in_part", demo_pieces(), piece(disc_at(200, 200, 20)), cutter(0, 2, false), false},
    {"in_the_rings_hole_closer_than_the_cutter", demo_pieces(), piece(disc_at(204, 200, 20)), cutter(0, 2), false},
    {"over_the_sheets_hole", demo_pieces(), piece(rectangle(480, 280, 40, 40)), cutter(0, 2), false},
    {"beside_the_sheets_hole_closer_than_the_cutter", demo_pieces(), piece(rectangle(561, 280, 40, 40)), cutter(0, 2),
     false},
    {"beside_the_sheets_hole", demo_pieces(), piece(rectangle(563, 280, 40, 40)), cutter(0, 2), true},
    {"a_ring_around_the_sheets_hole", demo_pieces(), ring(500, 300, 100, 63), cutter(0, 2), true},
    {"a_ring_around_the_sheets_hole_too_tight", demo_pieces(), ring(500, 300, 100, 61), cutter(0, 2), false},
    {"within_two_cutters_of_the_plate", demo_pieces(), piece(rectangle(703, 450, 50, 50)), cutter(0, 2), false},
    {"two_cutters_from_the_plate", demo_pieces(), piece(rectangle(704.5, 450, 50, 50)), cutter(0, 2), true},
    {"one_cutter_from_the_plate_with_overlapping_cuts", demo_pieces(), piece(rectangle(702.5, 450, 50, 50)),
     cutter(1, 2), true},
    {"within_one_cutter_of_the_border", demo_pieces(), piece(rectangle(1, 20, 50, 50)), cutter(0, 2), false},
    {"on_the_border_with_overlapping_cuts", demo_pieces(), piece(rectangle(0, 20, 50, 50)), cutter(1, 2), true},
    {"along_the_plate_without_a_cutter", demo_pieces(), piece(rectangle(700, 450, 50, 50)), cutter(0, 0), true},
    {"half_a_unit_into_the_plate", demo_pieces(), piece(rectangle(699.5, 450, 50, 50)), cutter(0, 0), false},
    {"on_top_of_the_plate", demo_pieces(), piece(rectangle(600, 450, 100, 50)), cutter(0, 0), false},
    {"filling_the_rings_hole", demo_pieces(), piece(disc_at(200, 200, 25)), cutter(0, 0), true},
    {"around_the_plate", demo_pieces(), ring(650, 475, 90, 70), cutter(0, 2), true},
    {"rounded_plate_clear_of_the_ring", demo_pieces(), piece(stadium(240, 280, 100, 40)), cutter(0, 2), true},
    {"rounded_plate_side_into_the_ring", demo_pieces(), piece(stadium(150, 258, 100, 40)), cutter(0, 2), false},
    {"rounded_end_within_the_cutter_of_the_left_border", demo_pieces(), piece(stadium(31, 100, 100, 60)),
     cutter(0, 2), false},
    {"rounded_end_clear_of_the_left_border", demo_pieces(), piece(stadium(33, 100, 100, 60)), cutter(0, 2), true},
    {"straight_side_within_the_cutter_of_the_top", demo_pieces(), piece(stadium(40, 530, 100, 69)), cutter(0, 2),
     false},
};

class NestedPlacement : public testing::TestWithParam<t_placement_case> {};

TEST_P(NestedPlacement, FitsWhereTheValidatorFindsNothingToSay)
{
    const t_placement_case& c = GetParam();
    t_nested_sheet sheet = demo_sheet();
    sheet.pieces = c.others;
    const std::string verdict = oracle(sheet, c.piece, -1, c.parameters);
    EXPECT_EQ(verdict.empty(), c.fits) << "the case's own expectation disagrees with the validator: " << verdict;
    EXPECT_EQ(nested_piece_fits(sheet, c.piece, -1, c.parameters), c.fits) << verdict;
    // The same piece moving there from a place of its own (itself left out).
    sheet.pieces.push_back(piece(disc_at(900, 500, 10)));
    EXPECT_EQ(nested_piece_fits(sheet, c.piece, sheet.num_pieces() - 1, c.parameters), c.fits);
}

INSTANTIATE_TEST_SUITE_P(Placements, NestedPlacement, testing::ValuesIn(k_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame stored with its window and an island of the window as two holes (as drawings were once
// confirmed): the island is cut inside the window, in the slug, so no piece may stand in the
// window, as a run keeps it closed; the same frame without the island takes the piece. The
// piece and the island both clear of each other by far.
TEST(NestedPlacementMoves, AWindowHoldingAnotherHoleOfItsPartStaysClosed)
{
    t_nested_sheet sheet = demo_sheet();
    const t_nested_piece frame_with_island =
        piece(rectangle(600, 100, 200, 200), {rectangle(620, 120, 160, 160), disc_at(700, 200, 5)});
    const t_nested_piece frame = piece(rectangle(600, 100, 200, 200), {rectangle(620, 120, 160, 160)});
    const t_nested_piece disc = piece(disc_at(650, 250, 20));
    const t_true_shape_parameters p = cutter(0, 2);
    sheet.pieces = {frame};
    EXPECT_TRUE(nested_piece_fits(sheet, disc, -1, p)) << "the window of a frame without an island";
    sheet.pieces = {frame_with_island};
    EXPECT_FALSE(nested_piece_fits(sheet, disc, -1, p)) << "the window that holds the island";
    EXPECT_TRUE(nested_piece_fits(sheet, piece(disc_at(900, 500, 20)), -1, p)) << "a free place beside it";
}

// A piece already out of place (as an older file may hold it) moves to a free place; a piece
// moving onto it does not.
TEST(NestedPlacementMoves, APieceOutOfPlaceMayMoveToAFreePlace)
{
    t_nested_sheet sheet = demo_sheet();
    sheet.pieces = {piece(rectangle(300, 580, 100, 50)), piece(rectangle(320, 560, 100, 50))};
    const t_true_shape_parameters p = cutter(0, 2);
    EXPECT_TRUE(nested_piece_fits(sheet, piece(rectangle(300, 100, 100, 50)), 0, p));
    EXPECT_FALSE(nested_piece_fits(sheet, piece(rectangle(300, 520, 100, 50)), 0, p)) << "onto the other";
    EXPECT_FALSE(nested_piece_fits(sheet, piece(t_shape{}), -1, p)) << "no outline";
}

// A corner arc whose record misses its end vertex, as the sample's third part has it: the arc
// about (80, 60) through (100, 80) ends on its circle at (80, 88.28), and a straight edge goes on
// to the vertex (80, 100), as the engine places the piece and the screen and the cut file draw
// it. A neighbour across that straight edge overlaps the piece, one beside it stands within the
// cutter's gap; one beyond it is clear.
TEST(NestedPlacementMoves, AnArcThatMissesItsEndVertexIsJudgedWithItsStraightTail)
{
    t_shape corner;
    corner.polygon = test_shapes::polygon_of({{0, 0}, {100, 0}, {100, 80}, {80, 100}, {0, 100}});
    corner.polygon->edges[2].is_arc = 1;
    corner.polygon->edges[2].centre = {80, 60};
    corner.polygon->update_edges();
    t_nested_sheet sheet = demo_sheet();
    sheet.pieces = {piece(corner)};
    const t_true_shape_parameters p = cutter(0, 0);
    EXPECT_FALSE(nested_piece_fits(sheet, piece(rectangle(78, 92, 4, 4)), -1, p)) << "across the straight tail";
    EXPECT_FALSE(nested_piece_fits(sheet, piece(rectangle(74, 92, 4, 4)), -1, p)) << "inside, beside the tail";
    EXPECT_TRUE(nested_piece_fits(sheet, piece(rectangle(82, 92, 4, 4)), -1, p)) << "beyond the tail";
    // The cutter keeps its gap to the tail as to any edge: 1 beside it is too near, 8 is not.
    const t_true_shape_parameters gap = cutter(0, 2);
    EXPECT_FALSE(nested_piece_fits(sheet, piece(rectangle(81, 93, 3, 2)), -1, gap)) << "within the gap of the tail";
    EXPECT_TRUE(nested_piece_fits(sheet, piece(rectangle(88, 92, 3, 2)), -1, gap)) << "clear of the tail";
}

// Random discs, rings, squares and rounded plates, turned at random, dropped on a sheet already
// holding a few: the check agrees with the validator wherever the validator's verdict does not
// turn on a hair (the same with the gaps and tolerances a little looser and a little stricter).
TEST(NestedPlacementRandom, AgreesWithTheValidator)
{
    const unsigned seed = 42;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto random_piece = [&](double x, double y) {
        const double size = 20 + 80 * unit(rng);
        const int kind = static_cast<int>(unit(rng) * 4);
        t_nested_piece p;
        if (kind == 0)
            p = piece(disc_at(x, y, size / 2));
        else if (kind == 1)
            p = ring(x, y, size / 2, size / 4);
        else if (kind == 2)
            p = piece(rectangle(x - size / 2, y - size / 3, size, size * 2 / 3));
        else
            p = piece(stadium(x - size / 2, y - size / 4, size, size / 2));
        p.rotate({x, y}, 360 * unit(rng));
        p.main_shape.update_bounding_box();
        return p;
    };
    int compared = 0, fitted = 0;
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
        const t_true_shape_parameters p = cutter(static_cast<int8_t>(trial % 2), trial % 3 == 0 ? 0.0 : 2.0);
        t_nested_sheet sheet = demo_sheet();
        sheet.pieces = demo_pieces();
        for (int k = 0; k < 4; ++k)
            sheet.pieces.push_back(random_piece(1000 * unit(rng), 600 * unit(rng)));
        const t_nested_piece candidate = random_piece(-50 + 1100 * unit(rng), -50 + 700 * unit(rng));
        const bool loose = oracle(sheet, candidate, -1, p, 1e-3).empty();
        const bool strict = oracle(sheet, candidate, -1, p, -1e-3).empty();
        if (loose != strict)
            continue;
        ++compared;
        fitted += strict ? 1 : 0;
        EXPECT_EQ(nested_piece_fits(sheet, candidate, -1, p), strict) << oracle(sheet, candidate, -1, p);
    }
    EXPECT_GT(compared, 100);
    EXPECT_GT(fitted, 5) << "some placements are free";
    EXPECT_GT(compared - fitted, 5) << "some are not";
}

// Every piece a run placed stands where the engine put it: the check judges each piece of a
// run's sheets in its own place as the validator judges the whole sheet (a piece fits when no
// violation concerns it), whatever the shapes: flanges with holes, brackets with arcs, arches
// and gussets (the true-shape demo), rings of clockwise arcs, rings and discs in their holes,
// a sheet hole with bulged sides and a thick cutter.
struct t_run_case {
    const char* name;
    const char* path;
};

void PrintTo(const t_run_case& c, std::ostream* out) { *out << c.name; }

class NestedPlacementOfARun : public testing::TestWithParam<t_run_case> {};

TEST_P(NestedPlacementOfARun, EveryPieceIsJudgedInItsOwnPlaceAsTheValidatorJudgesTheSheet)
{
    t_optimization_manager manager;
    t_bar_result_list bars;
    ASSERT_EQ(load_project(GetParam().path, manager.parts, true, manager.stock, true, manager.technical_parameters,
                           true, manager.rectangular_results, false, bars, manager.true_shape_results, false, nullptr,
                           false),
              1);
    manager.technical_parameters.true_shape.optimization_level = 1;
    ASSERT_EQ(run_optimization(manager, nullptr).code, 0);
    ASSERT_FALSE(manager.true_shape_results.empty());
    const t_true_shape_parameters& p = manager.technical_parameters.true_shape;
    int pieces = 0, fitting = 0;
    for (const t_nested_sheet& sheet : manager.true_shape_results) {
        std::vector<t_layout_piece> layout;
        for (const t_nested_piece& piece : sheet.pieces) {
            layout.push_back(layout_piece_from(piece.main_shape, piece.holes));
            for (t_layout_hole& hole : layout.back().holes)
                hole.parts_inside_allowed = p.allow_part_in_part != 0;
        }
        t_validation_options options = cutter_gap_options(p.cutter_type, p.cutter_diameter);
        options.arc_deviation = 1e-6;  // a tenth of the gap tolerance still
        const t_validation_report report =
            validate_nesting(layout_sheet_from(sheet.main_shape, sheet.holes), layout, options);
        for (int i = 0; i < sheet.num_pieces(); ++i) {
            // A piece (or a sheet) the validator cannot measure is not judged: its arcs' ends
            // miss their circle, or its polylines cross themselves.
            bool measured = true;
            for (const t_violation& v : report.violations)
                measured = measured && !(v.kind == t_violation_kind::invalid_shape && (v.piece == i || v.piece < 0));
            if (!measured)
                continue;
            ++pieces;
            bool valid = true;
            for (const t_violation& v : report.violations)
                valid = valid && v.piece != i &&
                        !(v.other == i && (v.kind == t_violation_kind::overlap ||
                                           v.kind == t_violation_kind::in_piece_hole ||
                                           v.kind == t_violation_kind::gap_between_pieces ||
                                           v.kind == t_violation_kind::gap_to_piece_hole));
            const bool fits = nested_piece_fits(sheet, sheet.pieces[static_cast<size_t>(i)], i, p);
            fitting += fits ? 1 : 0;
            EXPECT_EQ(fits, valid) << "piece " << i << " (" << sheet.pieces[static_cast<size_t>(i)].label.to_utf8()
                                   << "): " << report.describe();
        }
    }
    EXPECT_GT(pieces, 5) << "the validator measures the run's pieces";
    EXPECT_GT(fitting, pieces / 2) << "a run's pieces stand where the engine may put them";
}

INSTANTIATE_TEST_SUITE_P(
    Projects, NestedPlacementOfARun,
    testing::Values(t_run_case{"true_shape_demo", VELMORA_EXAMPLES_DIR "/true_shape_demo.xml"},
                    t_run_case{"sample", VELMORA_EXAMPLES_DIR "/sample_project.xml"},
                    t_run_case{"rings_and_discs", VELMORA_TEST_DATA_DIR "/project/rings_and_discs.xml"},
                    t_run_case{"ring_arc_records", VELMORA_TEST_DATA_DIR "/app/ring_arc_records.xml"},
                    t_run_case{"sheet_hole_gap", VELMORA_TEST_DATA_DIR "/optimizer/sheet_hole_gap.xml"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The gaps a cutter keeps, stated from the engine's rule and not from either program's code:
// with type 0 the piece being placed is tested grown by the cutter diameter d against pieces
// that stand grown by d, inside a sheet that is not grown; with type 1 the piece is tested as
// drawn against pieces grown by d; a piece's holes are never shrunk. So type 0 keeps 2d between
// pieces and d to the sheet's border and holes and to the rim of a piece hole; type 1 keeps d
// between pieces and nothing else; no cutter keeps nothing. A stored type the rule does not name
// (a parameters file's "nan" was read as 62 and written so) runs as the default, type 0. The
// placement check and the test validator must both say so.
struct t_gap_case {
    const char* name;
    int32_t cutter_type;
    double diameter;
    double between_pieces;
    double to_sheet;
    double to_piece_hole;
};

void PrintTo(const t_gap_case& c, std::ostream* out) { *out << c.name; }

class CutterGaps : public testing::TestWithParam<t_gap_case> {};

TEST_P(CutterGaps, PlacementCheckAndValidatorKeepTheRulesGaps)
{
    const t_gap_case& c = GetParam();
    const t_nested_gaps gaps = nested_cutter_gaps(c.cutter_type, c.diameter);
    EXPECT_EQ(gaps.between_pieces, c.between_pieces);
    EXPECT_EQ(gaps.to_sheet, c.to_sheet);
    EXPECT_EQ(gaps.to_piece_hole, c.to_piece_hole);
    const t_validation_options options = cutter_gap_options(c.cutter_type, c.diameter);
    EXPECT_EQ(options.gap_between_pieces, c.between_pieces);
    EXPECT_EQ(options.gap_to_sheet, c.to_sheet);
    EXPECT_EQ(options.gap_to_piece_hole, c.to_piece_hole);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, CutterGaps,
    testing::Values(t_gap_case{"grown_cutter_3", 0, 3.0, 6.0, 3.0, 3.0},
                    t_gap_case{"grown_cutter_half", 0, 0.5, 1.0, 0.5, 0.5},
                    t_gap_case{"overlapping_cuts_3", 1, 3.0, 3.0, 0.0, 0.0},
                    t_gap_case{"overlapping_cuts_half", 1, 0.5, 0.5, 0.0, 0.0},
                    t_gap_case{"type_2_runs_as_0", 2, 3.0, 6.0, 3.0, 3.0},
                    t_gap_case{"type_6_runs_as_0", 6, 2.0, 4.0, 2.0, 2.0},
                    t_gap_case{"type_62_runs_as_0", 62, 2.0, 4.0, 2.0, 2.0},
                    t_gap_case{"type_minus_1_runs_as_0", -1, 2.0, 4.0, 2.0, 2.0},
                    t_gap_case{"type_127_runs_as_0", 127, 0.5, 1.0, 0.5, 0.5},
                    t_gap_case{"no_cutter", 0, 0.0, 0.0, 0.0, 0.0},
                    t_gap_case{"negative_diameter", 0, -2.0, 0.0, 0.0, 0.0},
                    t_gap_case{"diameter_not_a_number", 1, std::nan(""), 0.0, 0.0, 0.0}));

// The hand edits keep the gaps of the type the engine is given for the stored value, whatever
// type the engine ran with before (its setter keeps the last type for a value it does not take).
TEST(CutterGaps, HandEditsKeepTheGapsOfTheTypeTheEngineRunsWith)
{
    for (const int8_t stored : {int8_t{0}, int8_t{1}, int8_t{2}, int8_t{6}, int8_t{62}, int8_t{-1}, int8_t{127}}) {
        for (const int8_t before : {int8_t{0}, int8_t{1}}) {
            SCOPED_TRACE("stored " + std::to_string(stored) + " after a run at " + std::to_string(before));
            t_optimization_manager m;
            m.technical_parameters.true_shape.cutter_diameter = 2.0;
            m.technical_parameters.true_shape.cutter_type = before;
            set_true_shape_engine_parameters(m);
            m.technical_parameters.true_shape.cutter_type = stored;
            set_true_shape_engine_parameters(m);
            const uint8_t engine_type = m.true_shape_engine->solver.parameters.cutter_type;
            EXPECT_EQ(engine_type, stored == 1 ? 1 : 0) << "the run's type: 1 as stored, any other the default";
            const t_nested_gaps edit = nested_cutter_gaps(stored, 2.0);
            const t_nested_gaps run = nested_cutter_gaps(engine_type, 2.0);
            EXPECT_EQ(edit.between_pieces, run.between_pieces);
            EXPECT_EQ(edit.to_sheet, run.to_sheet);
            EXPECT_EQ(edit.to_piece_hole, run.to_piece_hole);
        }
    }
}

}  // namespace
