// The phases of a run: which materials each phase takes, which rows form a group, the codes
// 8 and 9, and the walk's progress and stop behaviour. The true-shape engine's input is
// captured from its prepared hook, so routing is observed without a search.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "optimizer/run_phases.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;

namespace {

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised case, so
// each other character becomes an underscore: "strategy -1" turns into "strategy__1". Names within
// one suite must still differ after this, since GoogleTest refuses duplicates.
std::string test_name(const std::string& text) {
    std::string name;
    // The cast matters because std::isalnum is undefined for a negative char value.
    for (char ch : text) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// One project for a phase and what the phase must report. The setup fills a freshly built manager;
// expect_phase does the running and checking for the rectangular and linear suites alike.
struct t_phase_case {
    std::string name;
    std::function<void(t_optimization_manager&)> setup;
    int32_t code;
    // Compared in every case, so leaving it at 0.0 also asserts that the phase put no value into
    // the result.
    double value = 0.0;                  // values[0]
    // Left empty, the scale is not checked at all. Each case that sets it has a single group, so
    // there is no doubt whose scale remains after the walk.
    std::optional<double> scale = {};    // the phase's scale after the walk
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const t_phase_case& c, std::ostream* out) { *out << c.name; }

// A part length that makes scaling fail with code 8. The same number comes back as values[0],
// which shows that the length of the part is reported.
constexpr double k_unscalable_length = 300000000.0;

// Runs one phase on the case's project and checks its code, first value and scale.
template <class t_scale>
void expect_phase(const t_phase_case& c,
                  t_run_result (*phase)(t_optimization_manager&, const t_progress_callback&),
                  t_scale t_optimization_manager::*scale) {
    // The scale is passed as a pointer to member, so one helper can read either phase's scale
    // whatever its type.
    t_optimization_manager m;
    c.setup(m);
    // A new manager starts out stopped. Without this store the walk would end at its first row and
    // report code 0 for every project.
    m.stopped.store(0);
    const t_run_result result = phase(m, nullptr);
    EXPECT_EQ(result.code, c.code);
    // An exact comparison is sound here: the expected values are whole numbers that a double holds
    // without rounding.
    EXPECT_EQ(result.values[0].to_double(), c.value);
    if (c.scale) {
        EXPECT_EQ(m.*scale, *c.scale);
    }
}

// Works on its own copy of the row and returns it, so a builder call can be wrapped directly
// inside add_part.
t_part_row unused(t_part_row row) {
    row.use_it = 0;
    return row;
}

// ---- rectangular phase ----

class RectangularPhase : public ::testing::TestWithParam<t_phase_case> {};

TEST_P(RectangularPhase, Codes) {
    expect_phase(GetParam(), optimize_rectangular_parts, &t_optimization_manager::rectangular_scale);
}

// Code 0 covers two outcomes, everything placed or nothing for this phase to do. Cases that test
// the second mostly have no usable stock, so a group opened by mistake would show up as code 9.
INSTANTIATE_TEST_SUITE_P(
    RunPhases, RectangularPhase,
    ::testing::Values(
        t_phase_case{"rectangles with rectangular stock",
                     [](t_optimization_manager& m) {
                         // Whole-number sizes need no scaling, hence scale 1.
                         add_part(m, rectangle_part("wood", 300, 200, 2));
                         add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
                     },
                     0, 0.0, 1.0},
        t_phase_case{"decimal sizes set the group's scale",
                     [](t_optimization_manager& m) {
                         // The one decimal of 300.5 calls for a factor of 10, which makes the
                         // sizes 3005 and 2000.
                         add_part(m, rectangle_part("wood", 300.5, 200, 2));
                         add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
                     },
                     0, 0.0, 10.0},
        t_phase_case{"no rectangular sheet of the material",
                     [](t_optimization_manager& m) {
                         // The stock misses in two ways: the pine sheet has the wrong material,
                         // and the wood bar has the right one but is no sheet.
                         add_part(m, rectangle_part("wood", 300, 200, 2));
                         add_stock(m, rectangle_sheet("pine", 2800, 2070, 1));
                         add_stock(m, bar("wood", 6000, 40, 1));
                     },
                     9},
        t_phase_case{"a shaped sheet leaves the material to the true-shape phase",
                     [](t_optimization_manager& m) {
                         // No rectangular sheet of wood exists, yet the code is 0 and not 9: the
                         // phase skips the whole material instead of finding its stock lacking.
                         add_part(m, rectangle_part("wood", 300, 200, 2));
                         add_stock(m, shaped_sheet("wood", polygon_shape(l_outline()), 1));
                     },
                     0},
        t_phase_case{"a shaped part leaves the material to the true-shape phase",
                     [](t_optimization_manager& m) {
                         // One shaped part is enough to take the plain rectangles of its material
                         // away from this phase. With no stock in the project, code 0 can only
                         // mean that they were skipped.
                         add_part(m, rectangle_part("wood", 300, 200, 2));
                         add_part(m, shaped_part("wood", polygon_shape(l_outline()), 1));
                     },
                     0},
        t_phase_case{"a rectangle turned by 45 degrees is a true shape",
                     [](t_optimization_manager& m) {
                         add_part(m, rectangle_part("wood", 300, 200, 2, 45.0));
                     },
                     0},
        t_phase_case{"bar pieces are not rectangular pieces",
                     [](t_optimization_manager& m) { add_part(m, bar_piece("alu", 300, 40, 2)); },
                     0},
        t_phase_case{"a material used only by stock",
                     [](t_optimization_manager& m) {
                         // Groups come from part rows, so the pine sheet opens none and has no
                         // effect on the code.
                         add_part(m, rectangle_part("wood", 300, 200, 2));
                         add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
                         add_stock(m, rectangle_sheet("pine", 2800, 2070, 1));
                     },
                     0},
        t_phase_case{"a size the engine cannot take",
                     [](t_optimization_manager& m) {
                         // The sheet is longer than the part, so the failure is not a lack of
                         // room. The reported value is the part's 300000000, not the sheet's
                         // 400000000.
                         add_part(m, rectangle_part("wood", k_unscalable_length, 200, 2));
                         add_stock(m, rectangle_sheet("wood", 400000000, 2070, 1));
                     },
                     8, k_unscalable_length},
        t_phase_case{"a later material without stock replaces code 8",
                     [](t_optimization_manager& m) {
                         // Wood fails to scale first and sets code 8 with its length; glass then
                         // finds no stock and sets code 9. Only the code is replaced: values[0]
                         // still holds the wood length, because one result is carried through all
                         // groups.
                         add_part(m, rectangle_part("wood", k_unscalable_length, 200, 2));
                         add_stock(m, rectangle_sheet("wood", 400000000, 2070, 1));
                         add_part(m, rectangle_part("glass", 100, 100, 1));
                     },
                     9, k_unscalable_length},
        t_phase_case{"a later scaling failure replaces code 9",
                     [](t_optimization_manager& m) {
                         // The same two failures in the opposite order. Glass sets code 9, then
                         // wood overwrites it with code 8 and its own length of 500000000.
                         add_part(m, rectangle_part("glass", 100, 100, 1));
                         add_part(m, rectangle_part("wood", 500000000, 200, 2));
                         add_stock(m, rectangle_sheet("wood", 600000000, 2070, 1));
                     },
                     8, 500000000.0},
        t_phase_case{"the second of two scaling failures is reported",
                     [](t_optimization_manager& m) {
                         // Both groups fail with code 8, so only the value tells them apart:
                         // 500000000 belongs to glass, the later one.
                         add_part(m, rectangle_part("wood", k_unscalable_length, 200, 2));
                         add_stock(m, rectangle_sheet("wood", 400000000, 2070, 1));
                         add_part(m, rectangle_part("glass", 500000000, 200, 2));
                         add_stock(m, rectangle_sheet("glass", 600000000, 2070, 1));
                     },
                     8, 500000000.0},
        t_phase_case{"a row out of use opens its material's group",
                     [](t_optimization_manager& m) {
                         // The second row must still be gathered although the first wood row is
                         // out of use. Its piece has no stock, which gives code 9; dropping the
                         // material at the unused row would give 0.
                         add_part(m, unused(rectangle_part("wood", 300, 200, 2)));
                         add_part(m, rectangle_part("wood", 100, 50, 1));
                     },
                     9},
        t_phase_case{"rows out of use never count",
                     [](t_optimization_manager& m) {
                         // The 100 by 100 glass sheet could hold the 10 by 10 piece, so code 9
                         // shows that a sheet out of use is not counted as stock.
                         add_part(m, unused(rectangle_part("wood", 300, 200, 2)));
                         t_stock_row sheet = rectangle_sheet("glass", 100, 100, 1);
                         sheet.use_it = 0;
                         add_stock(m, sheet);
                         add_part(m, rectangle_part("glass", 10, 10, 1));
                     },
                     9}),
    [](const ::testing::TestParamInfo<t_phase_case>& info) { return test_name(info.param.name); });

// ---- a strategy setting that selects none ----

// A rectangular group whose strategy setting selects no strategy runs nothing and ends with code
// 9, the setting and its value named (indices[0], indices[1]) instead of the stock; a run whose
// groups never reach the engine says nothing of it.
struct t_strategy_case {
    std::string name;
    int32_t strategy;  // which_optimization_engine
    std::function<void(t_optimization_manager&)> setup;
    int32_t code;
    // Read only when the expected code is k_run_not_all_placed; the other cases carry a 0 that
    // nothing checks.
    int32_t cause;  // indices[0] of a code 9
};

void PrintTo(const t_strategy_case& c, std::ostream* out) { *out << c.name; }

class RectangularStrategy : public ::testing::TestWithParam<t_strategy_case> {};

// Covers how an unknown strategy ranks against the other outcomes of the rectangular phase: it
// overrides missing stock, gives way to a scaling failure, and stays unmentioned when no group
// needs the engine.
TEST_P(RectangularStrategy, NamesTheSettingThatRanNothing) {
    const t_strategy_case& c = GetParam();
    t_optimization_manager m;
    c.setup(m);
    // Set after the setup has run, so the value of the case is the one in force when the phase
    // starts.
    m.technical_parameters.rectangular.which_optimization_engine = c.strategy;
    m.stopped.store(0);
    const t_run_result result = optimize_rectangular_parts(m, nullptr);
    EXPECT_EQ(result.code, c.code);
    if (c.code == k_run_not_all_placed) {
        EXPECT_EQ(result.indices[0], c.cause);
        // The second index carries the setting only when the setting is the cause, so strategy 255
        // gives 255 there. When pieces lack stock it stays 0.
        EXPECT_EQ(result.indices[1], c.cause == k_unplaced_no_strategy ? c.strategy : 0);
    }
    // Holds whatever the code is: with an unknown strategy no group may leave a layout behind, not
    // even in the cases that end with code 0 or a scaling failure.
    if (!rectangular_strategy_known(c.strategy))
        EXPECT_TRUE(m.rectangular_results.empty());
}

// A group that can be placed completely, as strategy 2 shows below. When it ends with pieces
// missing, the strategy is therefore the only possible cause.
void rectangles_with_stock(t_optimization_manager& m) {
    add_part(m, rectangle_part("wood", 300, 200, 2));
    add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
}

// The unknown values lie on both sides of the known ones used here, 0 and 2: one is negative, one
// follows directly after 2 and one is far above.
INSTANTIATE_TEST_SUITE_P(
    RunPhases, RectangularStrategy,
    ::testing::Values(
        t_strategy_case{"strategy 3", 3, rectangles_with_stock, k_run_not_all_placed, k_unplaced_no_strategy},
        t_strategy_case{"strategy -1", -1, rectangles_with_stock, k_run_not_all_placed, k_unplaced_no_strategy},
        t_strategy_case{"strategy 255", 255, rectangles_with_stock, k_run_not_all_placed, k_unplaced_no_strategy},
        t_strategy_case{"strategy 2 places them", 2, rectangles_with_stock, k_run_ok, 0},
        t_strategy_case{"no stock with a known strategy names the stock", 0,
                        [](t_optimization_manager& m) { add_part(m, rectangle_part("wood", 300, 200, 2)); },
                        k_run_not_all_placed, k_unplaced_pieces},
        t_strategy_case{"the setting after a material without stock", 3,
                        [](t_optimization_manager& m) {
                            // Glass lacks stock first, then wood reaches the unknown strategy. The
                            // later cause takes over, so the user is told about the setting.
                            add_part(m, rectangle_part("glass", 100, 100, 1));
                            rectangles_with_stock(m);
                        },
                        k_run_not_all_placed, k_unplaced_no_strategy},
        t_strategy_case{"the setting before a material without stock", 3,
                        [](t_optimization_manager& m) {
                            // In the reverse order the setting is recorded first and the missing
                            // glass stock does not replace it. Together with the case above this
                            // makes the outcome independent of row order.
                            rectangles_with_stock(m);
                            add_part(m, rectangle_part("glass", 100, 100, 1));
                        },
                        k_run_not_all_placed, k_unplaced_no_strategy},
        t_strategy_case{"no piece asked for", 3,
                        [](t_optimization_manager& m) {
                            // A quantity of 0 leaves nothing to place, so the group never gets as
                            // far as the strategy and the run is a success.
                            add_part(m, rectangle_part("wood", 300, 200, 0));
                            add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
                        },
                        k_run_ok, 0},
        t_strategy_case{"only true shapes", 3,
                        [](t_optimization_manager& m) {
                            // The shaped part hands wood to the true-shape phase, so the setting
                            // of the rectangular phase is never consulted.
                            add_part(m, shaped_part("wood", polygon_shape(l_outline()), 1));
                            add_stock(m, rectangle_sheet("wood", 2800, 2070, 1));
                        },
                        k_run_ok, 0},
        t_strategy_case{"a scaling failure stays the message", 3,
                        [](t_optimization_manager& m) {
                            // Glass fails to scale, then wood meets the unknown strategy. Unlike
                            // missing stock, which replaces code 8 when it comes later, the
                            // setting leaves the scaling failure in place.
                            add_part(m, rectangle_part("glass", 500000000, 200, 2));
                            add_stock(m, rectangle_sheet("glass", 600000000, 2070, 1));
                            rectangles_with_stock(m);
                        },
                        k_run_scale_failed, 0}),
    [](const ::testing::TestParamInfo<t_strategy_case>& info) { return test_name(info.param.name); });

// ---- linear phase ----

class LinearPhase : public ::testing::TestWithParam<t_phase_case> {};

// Uses the same helper as the rectangular suite, with the linear phase and its own scale member.
TEST_P(LinearPhase, Codes) {
    expect_phase(GetParam(), optimize_linear_parts, &t_optimization_manager::linear_scale);
}

// A linear group is a material together with a width, so these cases vary the width where the
// rectangular ones vary the material.
INSTANTIATE_TEST_SUITE_P(
    RunPhases, LinearPhase,
    ::testing::Values(
        t_phase_case{"pieces with bars of their width",
                     [](t_optimization_manager& m) {
                         // The two pieces need 600 of the 6000 length, so one bar is enough, and
                         // whole lengths keep the scale at 1.
                         add_part(m, bar_piece("alu", 300, 40, 2));
                         add_stock(m, bar("alu", 6000, 40, 1));
                     },
                     0, 0.0, 1.0},
        t_phase_case{"each width is its own group",
                     [](t_optimization_manager& m) {
                         // The pieces of width 40 have their bar, those of width 60 have none. One
                         // group without stock is enough to give the whole phase code 9.
                         add_part(m, bar_piece("alu", 300, 40, 2));
                         add_part(m, bar_piece("alu", 300, 60, 2));
                         add_stock(m, bar("alu", 6000, 40, 1));
                     },
                     9},
        t_phase_case{"widths match exactly",
                     [](t_optimization_manager& m) {
                         // There is no tolerance: a bar of 40.0000001 is another width than 40, so
                         // the pieces count as having no stock.
                         add_part(m, bar_piece("alu", 300, 40, 2));
                         add_stock(m, bar("alu", 6000, 40.0000001, 1));
                     },
                     9},
        t_phase_case{"a row without a shape and of length 0 is linear",
                     [](t_optimization_manager& m) {
                         // With no stock in the project, code 9 proves that the row was taken as a
                         // linear piece; a skipped row would have given 0.
                         add_part(m, rectangle_part("alu", 0, 40, 2));
                     },
                     9},
        // It is fed to the engine like any bar, which cuts nothing from it.
        t_phase_case{"a stock row of length 0 is a bar",
                     [](t_optimization_manager& m) {
                         add_part(m, bar_piece("alu", 300, 40, 2));
                         add_stock(m, rectangle_sheet("alu", 0, 40, 1));
                     },
                     9},
        t_phase_case{"sheets and shaped parts are not linear",
                     [](t_optimization_manager& m) {
                         // Neither row has stock, so code 0 shows that neither opened a linear
                         // group. The rectangle has the same 300 by 40 size as the bar pieces used
                         // above, so size alone does not make a row linear.
                         add_part(m, shaped_part("alu", polygon_shape(l_outline()), 1));
                         add_part(m, rectangle_part("alu", 300, 40, 1));
                     },
                     0},
        t_phase_case{"a length the engine cannot take",
                     [](t_optimization_manager& m) {
                         // As in the rectangular phase, the value reported is the length of the
                         // piece and not that of the longer bar.
                         add_part(m, bar_piece("alu", k_unscalable_length, 40, 2));
                         add_stock(m, bar("alu", 400000000, 40, 1));
                     },
                     8, k_unscalable_length},
        t_phase_case{"decimal lengths set the group's scale",
                     [](t_optimization_manager& m) {
                         // Two decimals need a factor of 100, which turns 300.25 into 30025.
                         add_part(m, bar_piece("alu", 300.25, 40, 2));
                         add_stock(m, bar("alu", 6000, 40, 1));
                     },
                     0, 0.0, 100.0}),
    [](const ::testing::TestParamInfo<t_phase_case>& info) { return test_name(info.param.name); });

// ---- true-shape phase: routing ----

std::vector<int32_t> part_tags(const t_engine_input& input) {
    // The engine gets one record per piece, each tagged with the index of its part row. A row at
    // index 1 with quantity 2 therefore appears as 1, 1.
    std::vector<int32_t> tags;
    for (const t_true_shape_part& part : input.parts) tags.push_back(part.part_tag);
    return tags;
}

// The counterpart for stock: the tag is the index of the stock row, repeated once for each sheet
// of its quantity.
std::vector<int32_t> sheet_tags(const t_engine_input& input) {
    std::vector<int32_t> tags;
    for (const t_true_shape_sheet& sheet : input.sheets) tags.push_back(sheet.sheet_tag);
    return tags;
}

// The order in the expected lists counts, both between engine runs and inside each tag list. An
// empty list of runs means that the engine must not be fed at all.
struct t_routing_case {
    std::string name;
    std::function<void(t_optimization_manager&)> setup;
    // Per engine run: the part tags and sheet tags fed, in order.
    std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> runs;
    int32_t code;
};

void PrintTo(const t_routing_case& c, std::ostream* out) { *out << c.name; }

class TrueShapeRouting : public ::testing::TestWithParam<t_routing_case> {};

// Runs the true-shape phase with a capture in place and compares what the engine was fed with the
// case. No layout is checked, since no search takes place.
TEST_P(TrueShapeRouting, FeedsWholeMaterialsWithATrueShape) {
    const t_routing_case& c = GetParam();
    t_optimization_manager m;
    c.setup(m);
    t_input_capture capture;
    // Has to be attached before the phase runs, because the input is recorded while the engine
    // prepares.
    capture.attach(m);
    m.stopped.store(0);
    const t_run_result result = optimize_true_shape_parts(m, nullptr);
    // An ASSERT and not an EXPECT: the loop indexes capture.runs by the expected count and would
    // read past its end if fewer runs had been recorded.
    ASSERT_EQ(capture.runs.size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
        SCOPED_TRACE("engine run " + std::to_string(i));
        EXPECT_EQ(part_tags(capture.runs[i]), c.runs[i].first);
        EXPECT_EQ(sheet_tags(capture.runs[i]), c.runs[i].second);
    }
    EXPECT_EQ(result.code, c.code);
    // The phase must not return while the engine is still busy, even though each run was stopped
    // early.
    EXPECT_TRUE(m.true_shape_engine->is_idle());
}

INSTANTIATE_TEST_SUITE_P(
    RunPhases, TrueShapeRouting,
    ::testing::Values(
        // The capture stops each engine run before its search, so every fed group ends with
        // pieces missing (code 9).
        t_routing_case{"rectangles of a material with a true shape go along",
                       [](t_optimization_manager& m) {
                           // Part row 0 has one piece and row 1 has two, giving 0, 1, 1. The
                           // single stock row holds two sheets, giving 0, 0.
                           add_part(m, rectangle_part("steel", 100, 50, 1));
                           add_part(m, shaped_part("steel", polygon_shape(l_outline()), 2));
                           add_stock(m, rectangle_sheet("steel", 500, 300, 2));
                       },
                       {{{0, 1, 1}, {0, 0}}},
                       9},
        t_routing_case{"a shaped sheet takes a material of rectangles",
                       [](t_optimization_manager& m) {
                           // No part has a true shape here; the shaped sheet alone moves the
                           // material to this phase. The rectangular sheet is fed along with it,
                           // hence sheet tags 0 and 1.
                           add_part(m, rectangle_part("steel", 100, 50, 2));
                           add_stock(m, rectangle_sheet("steel", 500, 300, 1));
                           add_stock(m, shaped_sheet("steel", polygon_shape(l_outline()), 1));
                       },
                       {{{0, 0}, {0, 1}}},
                       9},
        t_routing_case{"a rectangle turned by 45 degrees",
                       [](t_optimization_manager& m) {
                           // The rotation alone makes the part a true shape, so it is fed although
                           // part and sheet are both plain rectangles.
                           add_part(m, rectangle_part("steel", 100, 50, 1, 45.0));
                           add_stock(m, rectangle_sheet("steel", 500, 300, 1));
                       },
                       {{{0}, {0}}},
                       9},
        t_routing_case{"materials without a true shape are left alone",
                       [](t_optimization_manager& m) {
                           add_part(m, rectangle_part("wood", 100, 50, 1));
                           add_part(m, bar_piece("alu", 100, 40, 1));
                           add_stock(m, rectangle_sheet("wood", 500, 300, 1));
                           add_stock(m, bar("alu", 6000, 40, 1));
                       },
                       {},
                       0},
        t_routing_case{"one engine run per material, rows of a material gathered in order",
                       [](t_optimization_manager& m) {
                           // Steel is met first and gathers part rows 0 and 3 with sheet row 1;
                           // brass follows with part row 2 and sheet row 0. The runs follow the
                           // first part row of each material, not the stock order, and wood is
                           // passed over for having no true shape.
                           add_part(m, shaped_part("steel", polygon_shape(l_outline()), 1));
                           add_part(m, rectangle_part("wood", 100, 50, 1));
                           add_part(m, shaped_part("brass", polygon_shape(l_outline()), 1));
                           add_part(m, rectangle_part("steel", 100, 50, 1));
                           add_stock(m, rectangle_sheet("brass", 500, 300, 1));
                           add_stock(m, rectangle_sheet("steel", 500, 300, 1));
                           add_stock(m, rectangle_sheet("wood", 500, 300, 1));
                       },
                       {{{0, 3}, {1}}, {{2}, {0}}},
                       9},
        t_routing_case{"stock out of use, bars and other materials' sheets are not fed",
                       [](t_optimization_manager& m) {
                           // Only the last of the four stock rows qualifies. Its tag is 3 and not
                           // 0, because skipped rows still count towards the index that leads back
                           // to the project's row.
                           add_part(m, shaped_part("steel", polygon_shape(l_outline()), 1));
                           t_stock_row unused_sheet = rectangle_sheet("steel", 500, 300, 1);
                           unused_sheet.use_it = 0;
                           add_stock(m, unused_sheet);
                           add_stock(m, bar("steel", 6000, 40, 1));
                           add_stock(m, rectangle_sheet("brass", 500, 300, 1));
                           add_stock(m, rectangle_sheet("steel", 400, 300, 1));
                       },
                       {{{0}, {3}}},
                       9},
        t_routing_case{"parts out of use and bar pieces are not fed",
                       [](t_optimization_manager& m) {
                           // Part tags keep the project's numbering too: rows 0 and 1 are skipped
                           // and the remaining part is fed as 2.
                           add_part(m, unused(shaped_part("steel", polygon_shape(l_outline()), 1)));
                           add_part(m, bar_piece("steel", 100, 40, 1));
                           add_part(m, shaped_part("steel", polygon_shape(l_outline()), 1));
                           add_stock(m, rectangle_sheet("steel", 500, 300, 1));
                       },
                       {{{2}, {0}}},
                       9},
        t_routing_case{"no stock: code 9 and no engine run",
                       [](t_optimization_manager& m) {
                           // The only sheet is of another material. The phase reports the missing
                           // pieces itself instead of starting the engine with no sheets.
                           add_part(m, shaped_part("steel", polygon_shape(l_outline()), 4));
                           add_stock(m, rectangle_sheet("wood", 500, 300, 1));
                       },
                       {},
                       9},
        t_routing_case{"a material with only a shaped sheet and no parts",
                       [](t_optimization_manager& m) {
                           // A shaped sheet affects its own material only, and steel has no part
                           // to open a group. Wood stays with the rectangular phase, so there is
                           // nothing to feed and nothing missing.
                           add_part(m, rectangle_part("wood", 100, 50, 1));
                           add_stock(m, rectangle_sheet("wood", 500, 300, 1));
                           add_stock(m, shaped_sheet("steel", polygon_shape(l_outline()), 1));
                       },
                       {},
                       0},
        t_routing_case{"rows of quantity 0 give no engine records",
                       [](t_optimization_manager& m) {
                           // Row 0 of each table contributes no record, while the rows after it
                           // keep index 1: two parts tagged 1 and one sheet tagged 1.
                           add_part(m, shaped_part("steel", polygon_shape(l_outline()), 0));
                           add_part(m, shaped_part("steel", polygon_shape(l_outline()), 2));
                           add_stock(m, rectangle_sheet("steel", 500, 300, 0));
                           add_stock(m, rectangle_sheet("steel", 600, 300, 1));
                       },
                       {{{1, 1}, {1}}},
                       9}),
    [](const ::testing::TestParamInfo<t_routing_case>& info) { return test_name(info.param.name); });

// ---- a row below 0 asks for nothing ----

// A row of quantity -1 ahead of a row of 3 pieces: the group asks for exactly the 3 and gets
// them, in each phase. Summed in, the -1 would have cut the group's total to 2 and left the
// other row one piece short.
struct t_negative_row_case {
    // Handed to GoogleTest unchanged, without test_name, so it may contain only letters, digits
    // and underscores.
    std::string name;
    t_part_row negative;
    t_part_row wanted;  // 3 pieces
    t_stock_row stock;
};

void PrintTo(const t_negative_row_case& c, std::ostream* out) { *out << c.name; }

class NegativeQuantityRow : public ::testing::TestWithParam<t_negative_row_case> {};

// All three phases run on each project, and only the one that the material belongs to has work to
// do. The same checks therefore serve every case without naming a phase.
TEST_P(NegativeQuantityRow, TakesNoPieceFromAnotherRow) {
    const t_negative_row_case& c = GetParam();
    t_optimization_manager m;
    // Added first so that the wanted pieces sit in row 1, which the tag check further down relies
    // on.
    add_part(m, c.negative);
    add_part(m, c.wanted);
    add_stock(m, c.stock);
    t_input_capture capture;
    capture.attach(m);
    m.stopped.store(0);
    // A phase with nothing to do returns 0 as well, so this holds for all cases, including those
    // meant for another phase.
    EXPECT_EQ(optimize_rectangular_parts(m, nullptr).code, 0);
    EXPECT_EQ(optimize_linear_parts(m, nullptr).code, 0);
    const t_run_result true_shape = optimize_true_shape_parts(m, nullptr);
    int32_t placed = 0;
    // A result stands for a number of identical sheets, so its pieces are multiplied by its
    // quantity. Summing sheets and bars together works because each case fills at most one of the
    // two lists.
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results) placed += sheet.num_pieces() * sheet.quantity;
    for (const t_bar_result& bar : m.linear_results) placed += bar.num_pieces() * bar.quantity;
    // The capture is filled only when the true-shape engine was fed. An empty one means that the
    // rectangular or linear phase did the work, and its layouts can be counted.
    if (capture.runs.empty()) {
        EXPECT_EQ(true_shape.code, 0);
        EXPECT_EQ(placed, 3);
    } else {
        // The true-shape engine is stopped once fed: what it was given is what counts.
        ASSERT_EQ(capture.runs.size(), 1u);
        // The parentheses keep the macro from splitting the braced list at its commas. Three tags
        // of 1 mean that the row of 3 was fed in full and the negative row gave no record.
        EXPECT_EQ(part_tags(capture.runs[0]), (std::vector<int32_t>{1, 1, 1}));
    }
}

t_part_row with_quantity(t_part_row row, int32_t quantity) {
    row.quantity = quantity;
    return row;
}

// In each case both rows share a material, and for the bars a width too, so they fall into one
// group, where a negative quantity could affect the other row.
INSTANTIATE_TEST_SUITE_P(
    RunPhases, NegativeQuantityRow,
    ::testing::Values(
        t_negative_row_case{"rectangular", with_quantity(rectangle_part("wood", 400, 300, 1), -1),
                            rectangle_part("wood", 300, 200, 3), rectangle_sheet("wood", 2800, 2070, 1)},
        t_negative_row_case{"linear", with_quantity(bar_piece("alu", 500, 40, 1), -1), bar_piece("alu", 300, 40, 3),
                            bar("alu", 6000, 40, 1)},
        t_negative_row_case{"true_shape", with_quantity(shaped_part("steel", polygon_shape(l_outline()), 1), -1),
                            shaped_part("steel", polygon_shape(polygon({{0, 0}, {60, 0}, {0, 40}})), 3),
                            rectangle_sheet("steel", 500, 300, 1)}),
    [](const ::testing::TestParamInfo<t_negative_row_case>& info) { return info.param.name; });

// A stop ends the walk at the next part row; the phase still summarises and reports its end.
TEST(RunPhases, AStopEndsTheWalkAtTheNextRow) {
    // Three materials, each with a shaped part and a sheet of its own, make three groups that
    // would each start an engine run if nothing stopped the walk.
    t_optimization_manager m;
    for (const char* material : {"steel", "brass", "copper"}) {
        add_part(m, shaped_part(material, polygon_shape(l_outline()), 1));
        add_stock(m, rectangle_sheet(material, 500, 300, 1));
    }
    t_input_capture capture;
    capture.attach(m);
    m.stopped.store(0);
    int reports_after_stop = 0;
    // The count comes before the request, so the call that asks for the stop does not count
    // itself. Only later calls show what the phase still reports once stopped.
    const t_run_result result = optimize_true_shape_parts(m, [&] {
        if (m.is_stopped()) ++reports_after_stop;
        // Everything here runs on this thread: the capture stops each engine run before its
        // search, so no evaluation thread calls back.
        if (capture.runs.size() == 1) m.request_stop();
    });
    // Steel alone reached the engine; brass and copper had parts and stock ready but were never
    // fed.
    ASSERT_EQ(capture.runs.size(), 1u);
    EXPECT_EQ(part_tags(capture.runs[0]), std::vector<int32_t>{0});
    // The row that saw the stop and the phase's end.
    EXPECT_GE(reports_after_stop, 2);
    EXPECT_EQ(result.code, 9);  // the first group lost its search to the capture
}

TEST(RunPhases, AStoppedManagerEndsEveryWalkAtItsFirstRow) {
    t_optimization_manager m;  // stopped = 1, as between runs
    // Neither row has stock, so a walk that went on would end with code 9 in the rectangular and
    // true-shape phases. The zeros below therefore show that no group was examined.
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 1));
    add_part(m, rectangle_part("glass", 10, 10, 1));
    t_input_capture capture;
    capture.attach(m);
    int reports = 0;
    // One counter is shared by the three phases, so the number checked below is their sum.
    const auto count = [&] { ++reports; };
    EXPECT_EQ(optimize_rectangular_parts(m, count).code, 0);
    EXPECT_EQ(optimize_linear_parts(m, count).code, 0);
    EXPECT_EQ(optimize_true_shape_parts(m, count).code, 0);
    // Each of the three phases reports twice: once at the row where it sees the stop and once at
    // its end.
    EXPECT_EQ(reports, 3 * 2);
    EXPECT_TRUE(capture.runs.empty());
    EXPECT_TRUE(static_cast<bool>(m.progress_callback));  // the phases keep the run's callback
}

}  // namespace
