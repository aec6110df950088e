// The run driver: units check, code 10, clearing, phase order, timing, stop between phases
// and how the phase codes combine.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;

namespace {

struct t_units_case {
    std::string name;
    std::function<void(t_optimization_manager&)> setup;
    int32_t decimal_index;
    double decimal_value;  // checked only when an index is expected
    int32_t fraction_index;
    t_mixed_number fraction_value;
};

void PrintTo(const t_units_case& c, std::ostream* out) { *out << c.name; }

// One part row and one stock row with integral sizes, both in use.
void plain_rows(t_optimization_manager& m) {
    add_part(m, rectangle_part("wood", 300, 200, 1));
    add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
}

class UnitsCheck : public ::testing::TestWithParam<t_units_case> {};

TEST_P(UnitsCheck, FindsTheFirstDecimalAndTheFirstFraction) {
    const t_units_case& c = GetParam();
    t_optimization_manager m;
    c.setup(m);
    // The out values keep what they held when nothing is found.
    double decimal = -7.0;
    t_mixed_number fraction_found = fraction(-7, 1, 3);
    find_first_decimal_value(m, decimal);
    find_first_fraction_value(m, fraction_found);
    EXPECT_EQ(m.first_decimal_index, c.decimal_index);
    EXPECT_EQ(m.first_fraction_index, c.fraction_index);
    if (c.decimal_index == -100)
        EXPECT_EQ(decimal, -7.0);
    else
        EXPECT_DOUBLE_EQ(decimal, c.decimal_value);
    if (c.fraction_index == -100) {
        EXPECT_EQ(fraction_found.whole, -7.0);
    } else {
        EXPECT_EQ(fraction_found.numerator, c.fraction_value.numerator);
        EXPECT_EQ(fraction_found.denominator, c.fraction_value.denominator);
        EXPECT_EQ(fraction_found.whole, c.fraction_value.whole);
    }
}

const t_mixed_number k_none;

INSTANTIATE_TEST_SUITE_P(
    RunDriver, UnitsCheck,
    ::testing::Values(
        t_units_case{"integral sizes only", plain_rows, -100, 0, -100, k_none},
        t_units_case{"fraction in a part, decimal in a stock row",
                     [](t_optimization_manager& m) {
                         add_part(m, rectangle_part("wood", 300, 200, 1));
                         m.parts.items[0].length = fraction(1, 1, 2);
                         add_stock(m, rectangle_sheet("wood", 2800, 1000.5, 1));
                     },
                     1, 1000.5, 0, fraction(1, 1, 2)},
        t_units_case{"second stock row",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         add_stock(m, rectangle_sheet("wood", 2.5, 100, 1));
                     },
                     2, 2.5, -100, k_none},
        t_units_case{"a row out of use still counts",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         t_part_row row = rectangle_part("glass", 10, 7.25, 1);
                         row.use_it = 0;
                         add_part(m, row);
                     },
                     1, 7.25, -100, k_none},
        t_units_case{"within the rectangular precision is integral",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.rectangular.precision = 0.001;
                         m.parts.items[0].length = d(2.0000001);
                     },
                     -100, 0, -100, k_none},
        t_units_case{"beyond the rectangular precision has decimals",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.rectangular.precision = 0.001;
                         m.parts.items[0].width = d(2.01);
                     },
                     0, 2.01, -100, k_none},
        t_units_case{"decimal grinding: right is tested before bottom",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.parts.items[0].grinding.right_thick = d(0.5);
                         m.parts.items[0].grinding.bottom_thick = d(0.25);
                     },
                     0, 0.5, -100, k_none},
        t_units_case{"fractional grinding: bottom is tested before right",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.parts.items[0].grinding.right_thick = fraction(0, 1, 8);
                         m.parts.items[0].grinding.bottom_thick = fraction(0, 1, 4);
                     },
                     -100, 0, 0, fraction(0, 1, 4)},
        t_units_case{"decimal trims: right is tested before bottom",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.stock.items[0].trim_right = d(0.5);
                         m.stock.items[0].trim_bottom = d(0.25);
                     },
                     1, 0.5, -100, k_none},
        t_units_case{"fractional trims: bottom is tested before right",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.stock.items[0].trim_right = fraction(0, 1, 8);
                         m.stock.items[0].trim_bottom = fraction(0, 1, 4);
                     },
                     -100, 0, 1, fraction(0, 1, 4)},
        t_units_case{"band thicknesses are not tested",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.parts.items[0].edge_band.top_thick = d(0.5);
                         m.parts.items[0].edge_band.left_thick = fraction(0, 1, 2);
                     },
                     -100, 0, -100, k_none},
        t_units_case{"rows come before the parameters",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.rectangular.cutter_thickness = d(0.5);
                         m.stock.items[0].trim_top = d(1.5);
                     },
                     1, 1.5, -100, k_none},
        t_units_case{"rectangular cutter thickness",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.rectangular.cutter_thickness = d(4.4);
                         m.technical_parameters.rectangular.edge_band_tollerance = d(0.5);
                     },
                     -1, 4.4, -100, k_none},
        t_units_case{"rectangular minimal useful size as a fraction",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.rectangular.minimal_useful_size = fraction(100, 1, 2);
                     },
                     -100, 0, -4, fraction(100, 1, 2)},
        t_units_case{"rectangular edge band tolerance",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.rectangular.edge_band_tollerance = d(0.3);
                     },
                     -6, 0.3, -100, k_none},
        t_units_case{"linear waste limit",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.linear.waste_greater_equal_to = d(2.5);
                     },
                     -14, 2.5, -100, k_none},
        t_units_case{"linear values use the linear precision",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.linear.precision = 1.0;
                         m.technical_parameters.linear.cutter_thickness = d(2.5);
                         m.technical_parameters.linear.minimal_useful_size = d(3.25);
                     },
                     -100, 0, -100, k_none},
        t_units_case{"parameters outside the check",
                     [](t_optimization_manager& m) {
                         plain_rows(m);
                         m.technical_parameters.rectangular.minimal_break_length_2d = d(0.5);
                         m.technical_parameters.true_shape.cutter_diameter = 0.5;
                     },
                     -100, 0, -100, k_none}),
    [](const ::testing::TestParamInfo<t_units_case>& info) {
        std::string name;
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A manager holding some of everything a run clears, and an accepted result's undo copies.
void fill_previous_run(t_optimization_manager& m) {
    m.true_shape_results.emplace_back().quantity = 1;
    m.rectangular_results.emplace_back().quantity = 1;
    m.linear_results.emplace_back().quantity = 1;
    m.used_parts_true_shape.items.emplace_back();
    m.used_stock_true_shape.items.emplace_back();
    m.true_shape_material_summaries.emplace_back();
    m.rectangular_usable_wastes.emplace_back();
    m.parts_backup = std::make_unique<t_parts_list>();
    m.stock_backup = std::make_unique<t_stock_list>();
    m.true_shape_seconds = 5.0;
}

TEST(RunDriver, MixedUnitsEndTheRunBeforeAnyPhase) {
    t_optimization_manager m;
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 2));
    m.parts.items[0].length = fraction(1, 1, 2);
    add_stock(m, rectangle_sheet("steel", 2800, 1000.5, 1));
    fill_previous_run(m);

    int reports = 0;
    const t_run_result result = run_optimization(m, [&] { ++reports; });
    EXPECT_EQ(result.code, 10);
    EXPECT_EQ(result.indices[0], 1);  // the stock row (n = 1)
    EXPECT_EQ(result.indices[1], 0);  // the part row
    EXPECT_EQ(result.reals[0], 1000.5);
    EXPECT_EQ(result.values[0].numerator, 1);
    EXPECT_EQ(result.values[0].denominator, 2);
    EXPECT_EQ(result.values[0].whole, 1.0);
    EXPECT_EQ(m.last_run_result, result);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_EQ(m.rectangular_seconds, 0.0);
    EXPECT_EQ(m.linear_seconds, 0.0);
    EXPECT_EQ(m.true_shape_seconds, 0.0);
    // Nothing of the previous run survives, and no phase produced anything.
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_TRUE(m.rectangular_results.empty());
    EXPECT_TRUE(m.linear_results.empty());
    EXPECT_EQ(m.used_parts_true_shape.count(), 0);
    EXPECT_EQ(m.used_stock_true_shape.count(), 0);
    EXPECT_TRUE(m.true_shape_material_summaries.empty());
    EXPECT_TRUE(m.rectangular_usable_wastes.empty());
    EXPECT_FALSE(m.parts_backup);
    EXPECT_FALSE(m.stock_backup);
}

TEST(RunDriver, RunsOnTheGlobalManager) {
    ASSERT_FALSE(g_optimization_manager);
    g_optimization_manager = std::make_unique<t_optimization_manager>();
    add_part(*g_optimization_manager, rectangle_part("wood", 10.5, 10, 1));
    add_stock(*g_optimization_manager, rectangle_sheet("wood", 100, 1, 1));
    g_optimization_manager->stock.items[0].width = fraction(0, 1, 2);
    const t_run_result result = run_optimization(nullptr);
    EXPECT_EQ(result.code, 10);
    EXPECT_EQ(g_optimization_manager->last_run_result.code, 10);
    g_optimization_manager.reset();
}

// Every phase reports at every part row and once at its end; a run without true shapes and
// without engine work is three walks. No rectangular strategy is selected, so the rectangular
// engine does not run (and reports nothing) and its pieces stay unplaced.
TEST(RunDriver, EveryPhaseReportsAtEachRowAndAtItsEnd) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 300, 200, 2));
    add_part(m, rectangle_part("wood", 100, 50, 1));
    add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
    m.technical_parameters.rectangular.which_optimization_engine = 3;
    fill_previous_run(m);
    int reports = 0;
    bool stopped_while_reporting = true;
    const t_run_result result = run_optimization(m, [&] {
        ++reports;
        stopped_while_reporting = stopped_while_reporting && m.is_stopped();
    });
    EXPECT_EQ(result.code, 9);
    EXPECT_EQ(reports, 3 * (2 + 1));
    EXPECT_FALSE(stopped_while_reporting);  // the run is active while it reports
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_FALSE(m.parts_backup);
    EXPECT_GE(m.rectangular_seconds, 0.0);
}

TEST(RunDriver, AStopDuringTheFirstPhaseSkipsTheOthers) {
    t_optimization_manager m;
    add_part(m, rectangle_part("wood", 300, 200, 1));
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 4));
    add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
    add_stock(m, rectangle_sheet("steel", 500, 300, 1));
    t_input_capture capture;
    capture.attach(m);
    int reports = 0;
    const t_run_result result = run_optimization(m, [&] {
        ++reports;
        m.request_stop();
    });
    // The first row's report ends the walk; the phase still reports its end.
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(capture.runs.empty());  // the true-shape engine never ran
    EXPECT_EQ(m.linear_seconds, 0.0);
    EXPECT_EQ(m.true_shape_seconds, 0.0);
    EXPECT_EQ(m.stopped.load(), 1);
}

struct t_combination_case {
    std::string name;
    std::function<void(t_optimization_manager&)> setup;
    int32_t code;
    double value;  // values[0]
};

void PrintTo(const t_combination_case& c, std::ostream* out) { *out << c.name; }

// Sizes beyond what the integer engines can take (a code 8).
constexpr double k_unscalable = 300000000.0;

void rectangular_scale_failure(t_optimization_manager& m) {
    add_part(m, rectangle_part("wood", k_unscalable, 10, 1));
    add_stock(m, rectangle_sheet("wood", 400000000, 100, 1));
}
void rectangular_without_stock(t_optimization_manager& m) {
    add_part(m, rectangle_part("glass", 100, 100, 1));
}
void linear_scale_failure(t_optimization_manager& m) {
    add_part(m, bar_piece("alu", k_unscalable, 40, 1));
    add_stock(m, bar("alu", 400000000, 40, 1));
}
void true_shape_without_stock(t_optimization_manager& m) {
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 1));
}

class PhaseCombination : public ::testing::TestWithParam<t_combination_case> {};

TEST_P(PhaseCombination, FirstNonZeroOfRectangularTrueShapeLinear) {
    const t_combination_case& c = GetParam();
    t_optimization_manager m;
    c.setup(m);
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.values[0].to_double(), c.value);
    EXPECT_EQ(m.last_run_result, result);
    EXPECT_EQ(m.stopped.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    RunDriver, PhaseCombination,
    ::testing::Values(
        t_combination_case{"rectangular 8 hides true shape 9",
                           [](t_optimization_manager& m) {
                               true_shape_without_stock(m);
                               rectangular_scale_failure(m);
                           },
                           8, k_unscalable},
        t_combination_case{"true shape 9 hides linear 8",
                           [](t_optimization_manager& m) {
                               linear_scale_failure(m);
                               true_shape_without_stock(m);
                           },
                           9, 0.0},
        t_combination_case{"linear 8 alone",
                           [](t_optimization_manager& m) { linear_scale_failure(m); }, 8,
                           k_unscalable},
        t_combination_case{"rectangular 9 with true shape 9",
                           [](t_optimization_manager& m) {
                               true_shape_without_stock(m);
                               rectangular_without_stock(m);
                           },
                           9, 0.0},
        t_combination_case{"rectangular 9 hides linear 8",
                           [](t_optimization_manager& m) {
                               linear_scale_failure(m);
                               rectangular_without_stock(m);
                           },
                           9, 0.0}),
    [](const ::testing::TestParamInfo<t_combination_case>& info) {
        std::string name;
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

}  // namespace

// ---- the size of a run ----

struct t_size_case {
    std::string name;
    std::vector<int32_t> part_quantities;  // rows of 100 x 50 parts in use
    std::vector<int32_t> stock_quantities;  // rows of 1000 x 500 sheets in use
    int32_t unused_part_quantity;          // one more part row, not in use (0: none)
    int32_t code;
    int32_t by;       // indices[0] when refused
    double counted;   // reals[0] when refused
};

void PrintTo(const t_size_case& c, std::ostream* out) { *out << c.name; }

class RunSize : public ::testing::TestWithParam<t_size_case> {};

// A run larger than memory allows is refused before any phase allocates: the result says what
// was counted, nothing of a previous run survives, and no phase reports.
TEST_P(RunSize, IsRefusedBeforeAnyPhaseBeyondTheBound) {
    const t_size_case& c = GetParam();
    t_optimization_manager m;
    for (const int32_t quantity : c.part_quantities) add_part(m, rectangle_part("wood", 100, 50, quantity));
    if (c.unused_part_quantity > 0) {
        t_part_row unused = rectangle_part("wood", 100, 50, c.unused_part_quantity);
        unused.use_it = 0;
        add_part(m, unused);
    }
    for (const int32_t quantity : c.stock_quantities) add_stock(m, rectangle_sheet("wood", 1000, 500, quantity));
    EXPECT_EQ(check_run_size(m).code, c.code);
    if (c.code == k_run_ok) return;  // the run itself would be long: the check alone decides

    fill_previous_run(m);
    int reports = 0;
    const t_run_result result = run_optimization(m, [&] { ++reports; });
    EXPECT_EQ(result.code, k_run_too_large);
    EXPECT_EQ(result.indices[0], c.by);
    EXPECT_EQ(result.reals[0], c.counted);
    EXPECT_EQ(result.reals[1], static_cast<double>(k_max_run_items));
    EXPECT_EQ(m.last_run_result, result);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_TRUE(m.rectangular_results.empty());
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_TRUE(m.linear_results.empty());
    EXPECT_NE(too_large_run_text(result).find(c.by == 0 ? " pieces," : " sheets and bars,"), std::string::npos)
        << too_large_run_text(result);
}

constexpr int32_t k_int32_max = 2147483647;
constexpr int32_t k_bound = static_cast<int32_t>(k_max_run_items);

INSTANTIATE_TEST_SUITE_P(
    Table, RunSize,
    ::testing::Values(
        t_size_case{"largest_quantity", {k_int32_max}, {1}, 0, k_run_too_large, 0, 2147483647.0},
        // Two rows whose sum wraps a 32-bit count to a small negative number.
        t_size_case{"sum_beyond_32_bits", {k_int32_max, k_int32_max}, {1}, 0, k_run_too_large, 0, 4294967294.0},
        t_size_case{"one_beyond_the_bound", {k_bound, 1}, {1}, 0, k_run_too_large, 0, k_max_run_items + 1.0},
        t_size_case{"sheets_beyond_the_bound", {4}, {k_bound, 1}, 0, k_run_too_large, 1, k_max_run_items + 1.0},
        t_size_case{"exactly_the_bound", {k_bound}, {k_bound}, 0, k_run_ok, 0, 0.0},
        t_size_case{"parts_not_in_use_do_not_count", {4}, {1}, k_int32_max, k_run_ok, 0, 0.0}),
    [](const auto& info) { return info.param.name; });

// ---- a run of too many part orientations ----

namespace {

struct t_orientation_case {
    std::string name;
    std::function<void(t_optimization_manager&)> rows;  // parts and sheets
    bool refused;
    int32_t row = 0;  // of a refused run: the part row named (0-based)
};

void PrintTo(const t_orientation_case& c, std::ostream* out) { *out << c.name; }

class RunOrientations : public ::testing::TestWithParam<t_orientation_case> {};

void l_part(t_optimization_manager& m, const char* material, double step, uint8_t mirror = 0) {
    t_part_row row = shaped_part(material, polygon_shape(l_outline()), 3, step);
    row.allow_mirror = mirror;
    add_part(m, row);
    add_stock(m, rectangle_sheet(material, 1000, 500, 2));
}

}  // namespace

// A run whose part asks by its rotation step for more orientations than a part is prepared in
// is refused before any phase, as a run of too many pieces is, naming the row; a run within the
// bound goes on, also one of many parts.
TEST_P(RunOrientations, AreRefusedBeyondTheBoundBeforeAnyPhase) {
    const t_orientation_case& c = GetParam();
    t_optimization_manager m;
    c.rows(m);
    const t_run_result checked = check_run_size(m);
    if (!c.refused) {
        EXPECT_EQ(checked.code, k_run_ok);
        return;  // the run itself would be long: the check alone decides
    }
    fill_previous_run(m);
    int reports = 0;
    const t_run_result result = run_optimization(m, [&] { ++reports; });
    EXPECT_EQ(result.code, k_run_too_large);
    EXPECT_EQ(result.indices[0], k_too_large_orientations);
    EXPECT_EQ(result.indices[1], c.row);
    EXPECT_GT(result.reals[0], static_cast<double>(k_max_part_orientations));
    EXPECT_EQ(result.reals[1], static_cast<double>(k_max_part_orientations));
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_NE(too_large_run_text(result).find("part row " + std::to_string(c.row + 1) + " asks for "),
              std::string::npos)
        << too_large_run_text(result);
    EXPECT_NE(too_large_run_text(result).find(" orientations, at most 10000. Raise its rotation step."),
              std::string::npos)
        << too_large_run_text(result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunOrientations,
    ::testing::Values(
        t_orientation_case{"a_hundredth_of_a_degree", [](t_optimization_manager& m) { l_part(m, "steel", 0.01); },
                           true},
        t_orientation_case{"a_thousandth_of_a_degree", [](t_optimization_manager& m) { l_part(m, "steel", 0.001); },
                           true},
        t_orientation_case{"a_tenth_of_a_degree_mirrored",
                           [](t_optimization_manager& m) { l_part(m, "steel", 0.1, 1); }, false},
        t_orientation_case{"rows_count_apart",
                           [](t_optimization_manager& m) {
                               l_part(m, "steel", 0.05);
                               l_part(m, "steel", 0.05);
                           },
                           false},
        t_orientation_case{"the_row_asking_most_is_named",
                           [](t_optimization_manager& m) {
                               l_part(m, "steel", 90);
                               l_part(m, "steel", 0.05, 1);
                           },
                           true, 1},
        t_orientation_case{"a_plain_disc_turns_once",
                           [](t_optimization_manager& m) {
                               add_part(m, shaped_part("steel", circle_shape(circle(50, 50, 50)), 2, 0.001));
                               add_stock(m, rectangle_sheet("steel", 1000, 500, 1));
                           },
                           false},
        t_orientation_case{"a_disc_with_a_hole_turns",
                           [](t_optimization_manager& m) {
                               add_part(m, shaped_part("steel",
                                                       circle_shape(circle(50, 50, 50), {hole(polygon({{30, 40}, {40, 40}, {40, 60}}))}),
                                                       2, 0.001));
                               add_stock(m, rectangle_sheet("steel", 1000, 500, 1));
                           },
                           true},
        t_orientation_case{"a_row_not_in_use",
                           [](t_optimization_manager& m) {
                               l_part(m, "steel", 90);
                               t_part_row unused = shaped_part("steel", polygon_shape(l_outline()), 1, 0.001);
                               unused.use_it = 0;
                               add_part(m, unused);
                           },
                           false},
        t_orientation_case{"a_rotation_table_before_the_step",
                           [](t_optimization_manager& m) {
                               t_part_row row = shaped_part("steel", polygon_shape(l_outline()), 1, 0.001);
                               row.rotation_table = {0.0, 90.0, 180.0};
                               add_part(m, row);
                               add_stock(m, rectangle_sheet("steel", 1000, 500, 1));
                           },
                           false},
        // A rectangle that turns by other than quarter turns is nested as any outline.
        t_orientation_case{"a_rectangle_turned_finely",
                           [](t_optimization_manager& m) {
                               add_part(m, rectangle_part("wood", 100, 50, 2, 0.001));
                               add_stock(m, rectangle_sheet("wood", 1000, 500, 1));
                           },
                           true},
        t_orientation_case{"many_parts_in_few_orientations_each",
                           [](t_optimization_manager& m) {
                               for (int i = 0; i < 3000; ++i) add_part(m, rectangle_part("wood", 100 + i, 50, 2, 45));
                               add_stock(m, rectangle_sheet("wood", 1000, 500, 1));
                           },
                           false}),
    [](const auto& info) { return info.param.name; });

// ---- a run whose result could not be saved ----

namespace {

// A disc of n straight edges of radius r about (r, r): coordinates of ten characters for r 240.
t_polygon disc(int n, double r) {
    t_polygon outline(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        outline.vertices[static_cast<size_t>(i)] = {r + r * std::cos(a), r + r * std::sin(a)};
    }
    outline.update_edges();
    outline.update_bounding_box();
    return outline;
}

// A polygon of n vertices whose coordinates all write 308 characters ("%lf" of 1e300): under a
// row (polygon at depth 5) each vertex writes at least "<vertex>" (6 tabs, 15 bytes), two
// coordinate lines (7 tabs, 7 + 7 + 308 + 1 = 323 bytes each) and "</vertex>" (16 bytes).
constexpr std::uintmax_t k_far_vertex_bytes = 15 + 2 * 323 + 16;
t_polygon far_outline(int n) {
    t_polygon outline(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        outline.vertices[static_cast<size_t>(i)] = {1e300 * (2 + std::cos(a)), 1e300 * (2 + std::sin(a))};
    }
    outline.update_edges();
    outline.update_bounding_box();
    return outline;
}

// A result as the true-shape phase leaves it: `count` sheets of the first stock row alike, each
// holding `per_sheet` pieces of the first part row side by side, written once with their count.
t_nested_sheet_list identical_sheets(const t_optimization_manager& m, int per_sheet, int32_t count) {
    t_nested_sheet sheet;
    sheet.main_shape.polygon = polygon({{0, 0}, {1000, 0}, {1000, 600}, {0, 600}});
    sheet.quantity = count;
    const t_polygon& outline = *m.parts.items[0].shape->main_shape->polygon;
    for (int i = 0; i < per_sheet; ++i) {
        t_nested_piece piece;
        piece.main_shape.polygon = outline;
        piece.offset_x = 1.25 + i * (outline.width + 2.5);
        piece.offset_y = 1.25;
        piece.main_shape.polygon->translate(piece.offset_x, piece.offset_y);
        sheet.pieces.push_back(piece);
    }
    return {sheet};
}

std::uintmax_t written_project(const t_optimization_manager& m, const t_nested_sheet_list& sheets) {
    return project_written_size(m.parts, true, m.stock, true, m.technical_parameters, true, nullptr, nullptr, &sheets,
                                true, nullptr, nullptr);
}

struct t_result_size_case {
    std::string name;
    std::function<void(t_optimization_manager&)> fill;
    // Runs: a result this run may leave whose project, as the writer writes it, fits the bound.
    std::function<t_nested_sheet_list(const t_optimization_manager&)> fitting_result;
    // Refused: the bytes the rows' outlines write at least, counted by hand (0 for a run).
    std::uintmax_t counted = 0;
};

void PrintTo(const t_result_size_case& c, std::ostream* out) { *out << c.name; }

class RunResultSize : public ::testing::TestWithParam<t_result_size_case> {};

// A run is refused before it starts only where no result of it could be saved: the outlines of
// its parts and stock, which every saved project of it holds, take more than a project file
// may. Judged from both sides without the bound's own count: a run that passes has a result,
// measured as the project writer writes it, that fits; a refused one has rows whose outlines
// take more than the bound by a count of bytes made by hand. A refused run ends before any
// phase, with code 11, the bytes and the bound, and nothing of a previous run left.
TEST_P(RunResultSize, IsRefusedOnlyWhereNoResultCouldBeSaved) {
    const t_result_size_case& c = GetParam();
    t_optimization_manager m;
    c.fill(m);
    if (c.fitting_result) {
        EXPECT_LE(written_project(m, c.fitting_result(m)), k_largest_read_file);
        EXPECT_EQ(check_run_size(m).code, k_run_ok);
        return;  // the run itself would be long: the check alone decides
    }
    ASSERT_GT(c.counted, k_largest_read_file);
    fill_previous_run(m);
    int reports = 0;
    const t_run_result result = run_optimization(m, [&] { ++reports; });
    EXPECT_EQ(result.code, k_run_too_large);
    EXPECT_EQ(result.indices[0], k_too_large_result);
    EXPECT_GE(result.reals[0], static_cast<double>(c.counted));
    EXPECT_EQ(result.reals[1], static_cast<double>(k_largest_read_file));
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_EQ(too_large_run_text(result),
              "The run is too large: its result would take at least " + std::to_string(std::uintmax_t(result.reals[0])) +
                  " bytes, at most 268435456 in a project file, for the outlines of its parts and stock alone. "
                  "Shorten them.");
}

// Two discs of 20,000 edges a sheet of 1000 x 600: however many, the sheets are alike and are
// written once.
void discs(t_optimization_manager& m, int32_t quantity) {
    add_part(m, shaped_part("steel", polygon_shape(disc(20000, 240)), quantity));
    add_stock(m, rectangle_sheet("steel", 1000, 600, 1000));
}

constexpr int k_far_vertices = 100000;

INSTANTIATE_TEST_SUITE_P(
    Table, RunResultSize,
    ::testing::Values(
        t_result_size_case{"identical_sheets_are_written_once",
                           [](t_optimization_manager& m) { discs(m, 160); },
                           [](const t_optimization_manager& m) { return identical_sheets(m, 2, 80); }},
        t_result_size_case{"thousands_of_pieces_on_identical_sheets",
                           [](t_optimization_manager& m) { discs(m, 4000); },
                           [](const t_optimization_manager& m) { return identical_sheets(m, 2, 2000); }},
        // A disc no sheet holds stays unplaced, whatever its quantity.
        t_result_size_case{"pieces_no_sheet_holds",
                           [](t_optimization_manager& m) {
                               add_part(m, shaped_part("steel", polygon_shape(disc(20000, 2000)), 100000));
                               add_stock(m, rectangle_sheet("steel", 1000, 600, 1000));
                           },
                           [](const t_optimization_manager&) { return t_nested_sheet_list{}; }},
        // Four rows whose outlines alone take more than a file holds, one of them out of use
        // (its row is written all the same) and one asking for no piece.
        t_result_size_case{"parts_alone_exceed_the_bound",
                           [](t_optimization_manager& m) {
                               for (int32_t quantity : {1, 0, 1, 1})
                                   add_part(m, shaped_part("steel", polygon_shape(far_outline(k_far_vertices)),
                                                           quantity));
                               m.parts.items[2].use_it = 0;
                               add_stock(m, rectangle_sheet("steel", 1000, 600, 1));
                           },
                           nullptr, 4 * k_far_vertex_bytes * k_far_vertices},
        t_result_size_case{"parts_and_stock_together_exceed_the_bound",
                           [](t_optimization_manager& m) {
                               for (int i = 0; i < 2; ++i) {
                                   add_part(m, shaped_part("steel", polygon_shape(far_outline(k_far_vertices)), 1));
                                   add_stock(m, shaped_sheet("steel", polygon_shape(far_outline(k_far_vertices)), 1));
                               }
                           },
                           nullptr, 4 * k_far_vertex_bytes * k_far_vertices}),
    [](const auto& info) { return info.param.name; });

}  // namespace
