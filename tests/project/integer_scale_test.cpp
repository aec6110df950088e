/*
 * Checks that find_integer_scale picks the power of ten that turns the sizes an engine will use
 * into whole numbers, and that it fails with the offending size when none fits. A table drives one
 * test body: a case fills a new set of parts, stock and parameters through its callback, the
 * search runs on them, and the result is compared with the expected scale and digit count, or with
 * the expected offending number. Many cases also plant a value that would change the answer if it
 * were counted, so an unchanged answer shows that it was skipped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "project/part_row.h"
#include "project/stock_row.h"
#include "project/technical_parameters.h"
#include "project_test_support.h"

namespace {

using namespace project_test;

// Sets the two sizes and leaves quantity and use_it at their defaults. The cases rely on those
// defaults making the row count.
t_part_row part(t_mixed_number length, t_mixed_number width)
{
    t_part_row row;
    row.length = length;
    row.width = width;
    return row;
}

t_stock_row sheet(t_mixed_number length, t_mixed_number width)
{
    t_stock_row row;
    row.length = length;
    row.width = width;
    return row;
}

// Built anew for each case. The default parameters must need no decimals of their own, since cases
// with only whole sizes expect scale 1.
struct t_run {
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
};

struct t_scale_case {
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Selects which parameter group is scanned: 2 takes the rectangular one, 1 the linear one, and
    // 3 neither.
    int engine_type;
    std::function<void(t_run&)> build;
    bool ok;
    // In passing cases this is 10 to the power of digits, such as 1000 with 3. In failing cases
    // neither is compared, so both are written as 0.
    double scale;
    int digits;
    t_mixed_number offending;  // for !ok
};

class run_integer_scale : public ::testing::TestWithParam<t_scale_case> {};

TEST_P(run_integer_scale, covers_exactly_the_sizes_the_engine_will_see)
{
    const t_scale_case& c = GetParam();
    t_run run;
    c.build(run);
    // No case expects -1, so a successful call that leaves an output unwritten fails the
    // comparison. The 7s below do the same for failing calls.
    double scale = -1;
    int digits = -1;
    t_mixed_number offending{7, 7, 7.0};
    const bool ok = run.parts.find_integer_scale(run.stock, run.parameters, c.engine_type, scale, digits, offending);
    // Must stop the test on a mismatch, because the branch below reads the case fields that belong
    // to the expected outcome.
    ASSERT_EQ(ok, c.ok);
    if (ok) {
        EXPECT_DOUBLE_EQ(scale, c.scale);
        EXPECT_EQ(digits, c.digits);
    } else {
        EXPECT_TRUE(same_fields(offending, c.offending));
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, run_integer_scale,
    ::testing::Values(
        t_scale_case{"part_and_stock_sizes", 2,
                     [](t_run& r) {
                         // 12.5 needs a scale of 10 and 0.25 needs 100. The larger wins, giving
                         // 1250 and 25.
                         r.parts.items.push_back(part(d(1000), d(12.5)));
                         r.stock.items.push_back(sheet(d(2800), d(0.25)));
                     },
                     true, 100, 2, {}},
        t_scale_case{"third_fails_with_its_value", 2,
                     [](t_run& r) { r.parts.items.push_back(part(d(1000), t_mixed_number{1, 3, 1.0})); }, false, 0, 0,
                     t_mixed_number{1, 3, 1.0}},
        t_scale_case{"too_large_unscaled", 1, [](t_run& r) { r.stock.items.push_back(sheet(d(300000000), d(0))); },
                     false, 0, 0, d(300000000)},
        t_scale_case{"rows_without_quantity_are_skipped", 2,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(500), d(300)));
                         // Both sizes of this row would make the search fail, so success with
                         // scale 1 depends on the zero quantity.
                         r.parts.items.push_back(part(t_mixed_number{1, 3, 1.0}, d(900000000)));
                         r.parts.items.back().quantity = 0;
                         r.stock.items.push_back(sheet(d(0.001), d(1e12)));
                         r.stock.items.back().quantity = 0;
                     },
                     true, 1, 0, {}},
        t_scale_case{"rows_not_in_use_are_skipped", 1,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(500.5), d(300)));
                         r.parts.items.push_back(part(t_mixed_number{1, 3, 1.0}, d(900000000)));
                         // Quantity keeps its default here, so use_it alone has to exclude the
                         // row. The scale of 10 comes from 500.5 above.
                         r.parts.items.back().use_it = 0;
                         r.stock.items.push_back(sheet(d(6000), d(0)));
                         r.stock.items.push_back(sheet(d(0.001), d(1e12)));
                         r.stock.items.back().use_it = 0;
                     },
                     true, 10, 1, {}},
        t_scale_case{"negative_quantity_still_counts", 2,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(500.25), d(300)));
                         // Only a quantity of exactly zero drops a row, so 500.25 still demands
                         // two digits.
                         r.parts.items.back().quantity = -1;
                     },
                     true, 100, 2, {}},
        t_scale_case{"stock_trims_are_scaled", 2,
                     [](t_run& r) {
                         r.stock.items.push_back(sheet(d(2800), d(2070)));
                         // The sheet's own sizes are whole, so the three digits come from this
                         // trim: 0.125 * 1000 = 125.
                         r.stock.items.back().trim_bottom = d(0.125);
                     },
                     true, 1000, 3, {}},
        t_scale_case{"trims_right_before_bottom", 2,
                     [](t_run& r) {
                         r.stock.items.push_back(sheet(d(2800), d(2070)));
                         // Neither trim can be made whole by a power of ten. The right one is
                         // expected although it is assigned second, which pins the order of the
                         // scan.
                         r.stock.items.back().trim_bottom = t_mixed_number{1, 3, 0.0};
                         r.stock.items.back().trim_right = t_mixed_number{2, 3, 0.0};
                     },
                     false, 0, 0, t_mixed_number{2, 3, 0.0}},
        t_scale_case{"bands_only_when_subtracted", 2,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(500), d(300)));
                         r.parts.items.back().edge_band.left_thick = d(0.5);
                         // Counting this would raise the scale to 100. The expected 10 comes from
                         // the 0.5 band, since only the band switch is on.
                         r.parts.items.back().grinding.top_thick = d(0.05);
                         r.parameters.rectangular.subtract_band_thickness_from_part_size = 1;
                     },
                     true, 10, 1, {}},
        t_scale_case{"grinding_only_when_added", 2,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(500), d(300)));
                         r.parts.items.back().edge_band.left_thick = d(0.5);
                         r.parts.items.back().grinding.top_thick = d(0.05);
                         r.parameters.rectangular.add_grinding_thickness_to_part_size = 1;
                     },
                     true, 100, 2, {}},
        t_scale_case{"bands_and_grinding_never_for_bars", 1,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(500), d(0)));
                         r.parts.items.back().edge_band.left_thick = d(0.5);
                         r.parts.items.back().grinding.top_thick = d(0.05);
                         // All three switches are on, yet the scale stays 1: with engine type 1,
                         // neither thickness is taken into account, not even through the linear
                         // switch.
                         r.parameters.rectangular.subtract_band_thickness_from_part_size = 1;
                         r.parameters.rectangular.add_grinding_thickness_to_part_size = 1;
                         r.parameters.linear.subtract_band_thickness_from_part_size = 1;
                     },
                     true, 1, 0, {}},
        t_scale_case{"rectangular_parameters", 2,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(500), d(300)));
                         r.parameters.rectangular.minimal_useful_size = d(0.5);
                         r.parameters.rectangular.maximal_cut_length = d(0.25);
                         // Belongs to the group that engine type 2 ignores. It would push the
                         // scale to 1000, while 0.25 above needs just 100.
                         r.parameters.linear.cutter_thickness = d(0.001);
                     },
                     true, 100, 2, {}},
        t_scale_case{"rectangular_cutter_first", 2,
                     [](t_run& r) {
                         r.parameters.rectangular.cutter_thickness = t_mixed_number{1, 3, 0.0};
                         r.parameters.rectangular.size_tolerance = t_mixed_number{1, 7, 0.0};
                     },
                     false, 0, 0, t_mixed_number{1, 3, 0.0}},
        t_scale_case{"linear_parameters", 1,
                     [](t_run& r) {
                         r.parameters.linear.waste_greater_equal_to = d(0.125);
                         r.parameters.rectangular.cutter_thickness = d(0.001);
                     },
                     true, 1000, 3, {}},
        t_scale_case{"linear_parameter_order", 1,
                     [](t_run& r) {
                         // Assigned first but scanned later: the expected failure is the 1/7 of
                         // waste_less_equal_to.
                         r.parameters.linear.minimal_useful_size = t_mixed_number{1, 3, 0.0};
                         r.parameters.linear.waste_less_equal_to = t_mixed_number{1, 7, 0.0};
                     },
                     false, 0, 0, t_mixed_number{1, 7, 0.0}},
        t_scale_case{"other_engine_types_take_no_parameters", 3,
                     [](t_run& r) {
                         r.parts.items.push_back(part(d(2.5), d(1)));
                         // Either cutter would need 1000, so the result of 10 rests on the part's
                         // 2.5 alone.
                         r.parameters.rectangular.cutter_thickness = d(0.001);
                         r.parameters.linear.cutter_thickness = d(0.001);
                     },
                     true, 10, 1, {}},
        t_scale_case{"growth_pushes_an_earlier_size_past_the_limit", 2,
                     [](t_run& r) {
                         // The later 0.5 raises the scale to 10, which turns 30000000 into
                         // 300000000, a magnitude already rejected unscaled above. Sizes accepted
                         // earlier must therefore be held against the limit at the final scale,
                         // and the failure names the sheet length, not the cutter that caused the
                         // growth.
                         r.stock.items.push_back(sheet(d(30000000), d(2000)));
                         r.parameters.rectangular.cutter_thickness = d(0.5);
                     },
                     false, 0, 0, d(30000000)},
        t_scale_case{"negative_sizes_obey_the_limit", 2,
                     [](t_run& r) { r.parts.items.push_back(part(d(-300000000), d(5))); }, false, 0, 0,
                     d(-300000000)}),
    [](const ::testing::TestParamInfo<t_scale_case>& info) { return std::string(info.param.name); });

}  // namespace
