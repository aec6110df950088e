// The linear phase through the manager: what the loader gives the engine, what the results
// hook makes of the patterns, and the phase's summaries.
#include <gtest/gtest.h>

#include <string>

#include "optimizer/engine_hooks.h"
#include "optimizer/linear_feeding.h"
#include "optimizer/run_phases.h"
#include "tests/optimizer/optimizer_test_support.h"
#include "core/platform/crt_random.h"
#include "tests/optimizer/linear_results_check.h"

using namespace optimizer_test;

namespace {

// Exercises the linear phase at three depths. Whole runs go through run_linear_phase, which holds
// the manager's stopped flag at 0 while the phase works and sets it to 1 afterwards. Loader tests
// go through load, which swaps the engine's results hook for one that copies the scaled input
// records. Results tests skip the engine's search: they write one pattern into its best solution
// and call on_linear_results themselves. What comes out is compared with hand-worked numbers or
// passed to the independent checker.
t_run_result run_linear_phase(t_optimization_manager& m) {
    m.stopped.store(0);
    const t_run_result r = optimize_linear_parts(m, nullptr);
    m.stopped.store(1);
    return r;
}

// The price is the same 1.0 whatever the length, so price never tells two of these rows apart.
t_stock_row priced_bar(const char* material, double length, double width, int32_t quantity,
                       int32_t priority) {
    t_stock_row row = bar(material, length, width, quantity);
    row.priority = priority;
    row.price = 1.0;
    return row;
}

// Each 1000 bar holds one 900 piece, so the two bars of priority 1 take two of the four. The other
// two 900 pieces join the 5000 pieces on two 6000 bars, 5900 of 6000 each.
TEST(LinearPhase, CutsTheShortBarsOfTheFirstPriorityFirst) {
    t_optimization_manager m;
    add_part(m, bar_piece("alu", 900, 40, 4));
    add_part(m, bar_piece("alu", 5000, 40, 2));
    add_stock(m, priced_bar("alu", 1000, 40, 2, 1));
    add_stock(m, priced_bar("alu", 6000, 40, 10, 2));
    const t_run_result r = run_linear_phase(m);
    EXPECT_EQ(r.code, 0);
    int32_t placed = 0;
    // Equal bars share one entry, so its pieces count once per bar: 1 * 2 on the short bars plus 2
    // * 2 on the long ones makes the 6 pieces asked for.
    for (const t_bar_result& b : m.linear_results) placed += b.num_pieces() * b.quantity;
    EXPECT_EQ(placed, 6);
    ASSERT_EQ(m.linear_results.size(), 2u);
    const t_bar_result& small = m.linear_results[0];
    EXPECT_EQ(small.length.to_double(), 1000.0);
    EXPECT_EQ(small.quantity, 2);
    ASSERT_EQ(small.pieces.size(), 1u);
    EXPECT_EQ(small.pieces[0].length.to_double(), 900.0);
    const t_bar_result& large = m.linear_results[1];
    EXPECT_EQ(large.length.to_double(), 6000.0);
    EXPECT_EQ(large.quantity, 2);
    ASSERT_EQ(large.pieces.size(), 2u);
    // The piece list is not sorted by position: the 5000 piece comes first although it starts at
    // 900, behind the shorter piece at 0. Code that needs the order along the bar must go by
    // start_x.
    EXPECT_EQ(large.pieces[0].length.to_double(), 5000.0);
    EXPECT_EQ(large.pieces[0].start_x.to_double(), 900.0);
    EXPECT_EQ(large.pieces[1].length.to_double(), 900.0);
    EXPECT_EQ(large.pieces[1].start_x.to_double(), 0.0);
    EXPECT_EQ(large.material, w("alu"));
    EXPECT_TRUE(check_linear_bars(bar_problem(m, 40, true), checked_bar_results(m.linear_results)).empty());
    // This is 1 although four pieces of the row were cut, so it marks the row as used and does not
    // count pieces.
    EXPECT_EQ(m.parts.items[0].utilized_in_optimization, 1);
}

// The loader's records, seen through a results hook that only copies them.
struct t_loaded {
    std::vector<t_linear_input_piece> pieces;
    std::vector<t_linear_input_bar> bars;
    uint8_t rotations[3] = {0, 0, 0};
};

// Replaces the manager's own results hook, so nothing reaches m.linear_results here. The hook's
// user data points at a local of this call, and each call installs a new one, which lets a test
// change the parameters and load the same manager again.
t_loaded load(t_optimization_manager& m) {
    t_loaded seen;
    struct t_capture {
        t_optimization_manager* m;
        t_loaded* seen;
    } capture{&m, &seen};
    m.linear_engine->hook_2 = {[](void* data) {
                                   auto& c = *static_cast<t_capture*>(data);
                                   const t_linear_optimizer& e = *c.m->linear_engine;
                                   c.seen->pieces = e.pieces;
                                   c.seen->bars = e.bars;
                                   c.seen->rotations[0] = e.ox_rotation_allowed;
                                   c.seen->rotations[1] = e.oy_rotation_allowed;
                                   c.seen->rotations[2] = e.oz_rotation_allowed;
                               },
                               &capture};
    // The loader gets copies of the rows together with the total number of pieces and bars, summed
    // over the row quantities, not the number of rows.
    t_parts_list parts;
    int32_t np = 0;
    for (const t_part_row& row : m.parts.items) {
        parts.items.push_back(row);
        np += row.quantity;
    }
    t_stock_list stock;
    int32_t nk = 0;
    for (const t_stock_row& row : m.stock.items) {
        stock.items.push_back(row);
        nk += row.quantity;
    }
    // The scale is read from the manager at this point, so a test has to set linear_scale before
    // calling load.
    set_linear_engine_parameters(m, m.linear_scale);
    load_linear_engine(m, parts, np, stock, nk);
    return seen;
}

TEST(LinearLoader, ScalesLengthsAnglesAndTrims) {
    t_optimization_manager m;
    m.linear_scale = 2.0;
    t_part_row half = bar_piece("alu", 0, 40, 1);
    half.length = fraction(1000, 1, 2);
    add_part(m, half);
    t_part_row odd = bar_piece("alu", 300, 40, 1);
    odd.angle_1 = 45.0;
    odd.angle_2 = 0.0;
    add_part(m, odd);
    t_stock_row trimmed = bar("alu", 6000, 40, 1);
    trimmed.trim_left = d(10);
    trimmed.trim_right = d(10);
    add_stock(m, trimmed);
    const t_loaded seen = load(m);
    ASSERT_EQ(seen.pieces.size(), 2u);
    // 1000 1/2 times the scale of 2 is 2001, a whole number of engine units.
    EXPECT_EQ(seen.pieces[0].length, 2001);
    // The 0 at one end makes both ends arrive as square cuts: the 45 of angle_1 is replaced as
    // well, not only the zero.
    EXPECT_EQ(seen.pieces[1].angle_1, 90.0);
    EXPECT_EQ(seen.pieces[1].angle_2, 90.0);
    ASSERT_EQ(seen.bars.size(), 1u);
    // The trims come off before scaling: (6000 - 10 - 10) * 2 = 11960.
    EXPECT_EQ(seen.bars[0].length, 11960);
    // The profile height is the row width of 40, scaled like the lengths.
    EXPECT_EQ(m.linear_engine->profile_height, 80);
}

TEST(LinearLoader, RotationIsFreeUnlessGlobal) {
    t_optimization_manager m;
    add_part(m, bar_piece("alu", 300, 40, 1));
    add_stock(m, bar("alu", 6000, 40, 1));
    m.technical_parameters.linear.use_global_rotation_for_all_materials = 1;
    m.technical_parameters.linear.ox_rotation_allowed = 0;
    // Any nonzero setting has to reach the engine as 1, which the 7 shows.
    m.technical_parameters.linear.oy_rotation_allowed = 7;
    m.technical_parameters.linear.oz_rotation_allowed = 0;
    t_loaded seen = load(m);
    EXPECT_EQ(seen.rotations[0], 0);
    EXPECT_EQ(seen.rotations[1], 1);
    EXPECT_EQ(seen.rotations[2], 0);
    // The three settings above stay as they are. With the global switch off they are ignored, and
    // all three rotations are allowed, hence the sum of 3.
    m.technical_parameters.linear.use_global_rotation_for_all_materials = 0;
    seen = load(m);
    EXPECT_EQ(seen.rotations[0] + seen.rotations[1] + seen.rotations[2], 3);
}

TEST(LinearResults, TrimsComeBackOnTheBar) {
    t_optimization_manager m;
    add_part(m, bar_piece("alu", 2000, 40, 2));
    t_stock_row trimmed = bar("alu", 6000, 40, 1);
    trimmed.trim_left = d(10);
    trimmed.trim_right = d(10);
    add_stock(m, trimmed);
    run_linear_phase(m);
    ASSERT_EQ(m.linear_results.size(), 1u);
    EXPECT_EQ(m.linear_results[0].length.to_double(), 6000.0);
    // The bar is reported at its full 6000, but its waste leaves the trims out: 6000 - 20 - 2 *
    // 2000 = 1980.
    EXPECT_EQ(m.linear_results[0].waste.to_double(), 1980.0);
}

// The turn flags given to a piece and the end angles expected afterwards; name becomes the suffix
// of the test's name.
struct t_turn_case {
    std::string name;
    uint8_t ox, oy, oz;
    double a1, a2;
};

class LinearTurns : public ::testing::TestWithParam<t_turn_case> {};

// The end angles as a piece of 30/60 lies after its turn flags.
TEST_P(LinearTurns, AnglesFollowTheFlags) {
    const t_turn_case& c = GetParam();
    t_optimization_manager m;
    // The solution is written by hand, so the hook sees exactly one pattern whose single piece
    // carries the flags of this case, whatever the search would have chosen.
    t_linear_optimizer& e = *m.linear_engine;
    e.pieces.assign(1, t_linear_input_piece{});
    e.pieces[0].length = 100;
    e.pieces[0].angle_1 = 30.0;
    e.pieces[0].angle_2 = 60.0;
    e.piece_count = 1;
    set_bar_count(e, 1);
    e.bars[0].length = 1000;
    // The part and stock rows repeat the engine's piece and bar, so the results hook has matching
    // project rows for the pattern.
    add_part(m, bar_piece("alu", 100, 40, 1));
    add_stock(m, bar("alu", 1000, 40, 1));
    e.best.piece_count = 1;
    e.best.bar_count = 1;
    reset_linear_solution(e.best);
    t_linear_pattern pattern;
    pattern.bar_length = 1000;
    pattern.pieces = {{c.ox, c.oy, c.oz, 0}};
    e.best.patterns = {pattern};
    on_linear_results(&m);
    clear_linear_solution(e.best);
    ASSERT_EQ(m.linear_results.size(), 1u);
    EXPECT_DOUBLE_EQ(m.linear_results[0].pieces[0].a1, c.a1);
    EXPECT_DOUBLE_EQ(m.linear_results[0].pieces[0].a2, c.a2);
    // The angle before turning is kept beside the turned one and stays 30 in every case.
    EXPECT_DOUBLE_EQ(m.linear_results[0].pieces[0].original_a1, 30.0);
}

// From 30/60, x replaces each angle by its supplement: 180 - 30 = 150 and 180 - 60 = 120. z swaps
// the ends to 60/30. y does both, giving 120/150, and so x with z together must match y.
// GoogleTest allows only letters, digits and underscores in the names.
INSTANTIATE_TEST_SUITE_P(Cases, LinearTurns,
                         ::testing::Values(t_turn_case{"x", 1, 0, 0, 150, 120},
                                           t_turn_case{"y", 0, 1, 0, 120, 150},
                                           t_turn_case{"z", 0, 0, 1, 60, 30},
                                           t_turn_case{"x_and_z", 1, 0, 1, 120, 150}),
                         [](const auto& info) { return info.param.name; });

TEST(LinearResults, WasteIsTruncatedToTheShownDigits) {
    // 0.1239 is the telling case: rounding to three digits would give 0.124, cutting off gives
    // 0.123. The other value gives 0.123 either way.
    for (const double waste : {0.123456, 0.1239}) {
        t_optimization_manager m;
        m.linear_scale = 1000000.0;
        // The digit limit is taken from the rectangular settings even though the results are
        // linear.
        m.technical_parameters.rectangular.max_digits_after_comma = 3;
        add_part(m, bar_piece("alu", 1, 40, 1));
        add_stock(m, bar("alu", 2, 40, 1));
        t_linear_optimizer& e = *m.linear_engine;
        e.pieces.assign(1, t_linear_input_piece{});
        e.pieces[0].length = 1000000;
        e.piece_count = 1;
        set_bar_count(e, 1);
        e.bars[0].length = 2000000;
        e.best.piece_count = 1;
        e.best.bar_count = 1;
        reset_linear_solution(e.best);
        t_linear_pattern pattern;
        pattern.bar_length = 2000000;
        // The waste is set apart from the geometry, where a piece of 1 on a bar of 2 would leave
        // 1. Getting 0.123 back shows that the hook takes the pattern's own figure, divided by the
        // scale.
        pattern.waste = waste * 1000000.0;
        pattern.pieces = {{0, 0, 0, 0}};
        e.best.patterns = {pattern};
        on_linear_results(&m);
        clear_linear_solution(e.best);
        ASSERT_EQ(m.linear_results.size(), 1u);
        EXPECT_DOUBLE_EQ(m.linear_results[0].waste.to_double(), 0.123) << waste;
    }
}

TEST(LinearSummaries, OneEntryPerMaterialAndWidth) {
    t_optimization_manager m;
    add_part(m, bar_piece("alu", 1000, 40, 2));
    add_part(m, bar_piece("alu", 1000, 60, 2));
    add_stock(m, bar("alu", 3000, 40, 2));
    add_stock(m, bar("alu", 3000, 60, 2));
    m.technical_parameters.linear.minimal_useful_size = d(1000);
    EXPECT_EQ(run_linear_phase(m).code, 0);
    ASSERT_EQ(m.linear_material_summaries.size(), 2u);
    EXPECT_EQ(m.linear_material_summaries[0].width.to_double(), 40.0);
    EXPECT_EQ(m.linear_material_summaries[1].width.to_double(), 60.0);
    EXPECT_EQ(m.linear_material_summaries[0].pieces, 2);
    // Two pieces of 1000 fit on one bar of 3000, so the second bar of each width stays unused and
    // is not part of the total.
    EXPECT_EQ(m.linear_material_summaries[0].stock_total.to_double(), 3000.0);
    // Each bar leaves 1000, exactly the minimal useful size: a usable offcut, no scrap.
    EXPECT_TRUE(m.linear_scrap_wastes.empty());
    // The offcuts of the two widths share one entry with a count of 2, unlike the material
    // summaries, which keep the widths apart.
    ASSERT_EQ(m.linear_usable_wastes.size(), 1u);
    EXPECT_EQ(m.linear_usable_wastes[0].count, 2);
    EXPECT_EQ(m.used_parts_linear.items.size(), 2u);
    EXPECT_EQ(m.used_parts_linear.items[0].kind, 1);
    EXPECT_EQ(m.used_stock_linear.items.size(), 2u);
}

}  // namespace

namespace {

// A mitred frame: eight pieces cut 45/135 from a 50 wide profile with a 3 kerf.
TEST(LinearPhase, MitredPiecesPassTheAngledChecker) {
    t_optimization_manager m;
    t_part_row mitre = bar_piece("alu", 730, 50, 8);
    mitre.angle_1 = 45.0;
    mitre.angle_2 = 135.0;
    add_part(m, mitre);
    // The pieces add up to 5840 against 18000 of stock, so none should be left over and the run
    // has to end with code 0.
    add_stock(m, bar("alu", 3000, 50, 6));
    m.technical_parameters.linear.cutter_thickness = d(3);
    EXPECT_EQ(run_linear_phase(m).code, 0);
    // The real width matters for slanted ends: a 45 degree cut across a 50 wide profile reaches 50
    // along the bar, which decides how close two neighbours may lie.
    const auto faults = check_linear_bars(bar_problem(m, 50, true), checked_bar_results(m.linear_results));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace

namespace {

// Random bar projects (decimal sizes, trims, priorities, angles, kerf, waste limits) through
// the linear phase: the bars pass the checker and every cut piece is counted once.
TEST(LinearPhase, RandomProjectsPassTheChecker) {
    t_crt_random random;
    // The fixed seed repeats the same sequence of draws. All trials share the generator, so one
    // draw more or less changes every project after it.
    random.seed(99);
    const double angles[] = {90.0, 45.0, 135.0, 60.0};
    for (int t = 0; t < 12; ++t) {
        t_optimization_manager m;
        const int kinds = 1 + random.next() % 4;
        for (int k = 0; k < kinds; ++k) {
            // Lengths run from 300 to 2299.75 in quarter steps, so many are not whole numbers and
            // depend on the phase's scaling.
            t_part_row row = bar_piece("alu", 300 + random.next() % 2000 + (random.next() % 4) * 0.25, 40,
                                       1 + random.next() % 5);
            row.angle_1 = angles[random.next() % 4];
            row.angle_2 = angles[random.next() % 4];
            add_part(m, row);
        }
        const int stock = 1 + random.next() % 3;
        for (int s = 0; s < stock; ++s) {
            t_stock_row row = bar("alu", 2500 + random.next() % 4000, 40, 1 + random.next() % 6);
            row.priority = random.next() % 2;
            // Trims are at most 14 on each side, so even the shortest bar keeps 2500 - 28 = 2472,
            // more than the longest piece.
            row.trim_left = d(random.next() % 15);
            row.trim_right = d(random.next() % 15);
            add_stock(m, row);
        }
        m.technical_parameters.linear.cutter_thickness = d((random.next() % 8) * 0.5);
        // Every third trial, starting with trial 2, also runs with the waste limits set.
        if (t % 3 == 2) {
            m.technical_parameters.linear.waste_less_equal_to = d(20);
            m.technical_parameters.linear.waste_greater_equal_to = d(300);
        }
        const t_run_result r = run_linear_phase(m);
        const auto faults =
            check_linear_bars(bar_problem(m, 40, r.code == 0), checked_bar_results(m.linear_results));
        EXPECT_TRUE(faults.empty()) << "trial " << t << ": " << faults.front();
    }
}

}  // namespace
