// Start rules: which orientation entries a rule marks for the first placement pass.
#include "engines/true_shape/start_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engines/true_shape/true_shape_fixtures.h"

using namespace true_shape_test;

namespace {

// A prepared part as the orientation builder leaves it: one rotated outline (a w x h box) per
// kept rotation, its angle, and entries by rotation with the mirror image right after.
t_true_shape_part synthetic_part(const std::vector<double>& widths,
                                 const std::vector<double>& heights,
                                 const std::vector<double>& angles, bool mirror,
                                 uint8_t kind = 0) {
    t_true_shape_part part;
    part.kind = kind;
    part.mirror_allowed = mirror ? 1 : 0;
    part.rotation_count = int32_t(angles.size());
    part.kept_angles = angles;
    int32_t raster = 0;
    for (size_t r = 0; r < angles.size(); ++r) {
        if (kind == 0) part.rotated_outlines.push_back(make_polygon(rectangle(widths[r], heights[r])));
        part.orientations.push_back({raster++, int32_t(r), 0});
        if (mirror) part.orientations.push_back({raster++, int32_t(r), 1});
    }
    part.orientation_count = int32_t(part.orientations.size());
    return part;
}

struct t_rule_case {
    std::string name;
    std::vector<double> widths;
    std::vector<double> heights;
    std::vector<double> angles;
    bool mirror;
    int32_t rule;
    std::vector<uint8_t> expected;
    uint8_t kind = 0;
};

void PrintTo(const t_rule_case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<t_rule_case> rule_cases() {
    const std::vector<double> quarter = {0, 90, 180, 270};
    std::vector<t_rule_case> cases;
    // One rotation without a mirror: every choice is entry 0; no half or quarter turn exists.
    for (int32_t rule = 0; rule <= 19; ++rule)
        cases.push_back({"single_rotation_rule_" + std::to_string(rule), {4}, {2}, {0}, false,
                         rule, {1}});
    // One rotation with its mirror image.
    const std::vector<std::vector<uint8_t>> single_mirrored = {
        {1, 0}, {1, 1},  // flattest
        {0, 1}, {0, 1},  // narrowest: searched from entry 1, so the mirror image of rotation 0
        {1, 0}, {1, 1},  // most compact
    };
    for (int32_t rule = 0; rule <= 17; ++rule)
        cases.push_back({"single_rotation_mirrored_rule_" + std::to_string(rule), {4}, {2}, {0},
                         true, rule, single_mirrored[size_t(rule % 6)]});
    cases.push_back({"single_rotation_mirrored_rule_18", {4}, {2}, {0}, true, 18, {1, 0}});
    cases.push_back({"single_rotation_mirrored_rule_19", {4}, {2}, {0}, true, 19, {1, 1}});

    // A 2:1 rectangle lying flat at 0: flattest is rotation 0, narrowest rotation 90.
    cases.push_back({"flat_rectangle_rule_0", {10, 5}, {5, 10}, {0, 90}, false, 0, {1, 0}});
    cases.push_back({"flat_rectangle_rule_2", {10, 5}, {5, 10}, {0, 90}, false, 2, {0, 1}});
    cases.push_back({"flat_rectangle_rule_1_mirrored", {10, 5}, {5, 10}, {0, 90}, true, 1,
                     {1, 1, 0, 0}});
    cases.push_back({"flat_rectangle_rule_3_mirrored", {10, 5}, {5, 10}, {0, 90}, true, 3,
                     {0, 0, 1, 1}});
    cases.push_back({"flat_rectangle_rule_2_mirrored", {10, 5}, {5, 10}, {0, 90}, true, 2,
                     {0, 0, 1, 0}});

    // Quarter turns.
    cases.push_back({"rule_12_from_0", {10, 5, 10, 5}, {5, 10, 5, 10}, quarter, false, 12,
                     {1, 1, 1, 1}});
    cases.push_back({"rule_12_from_90_never_wraps", {5, 10, 5, 10}, {10, 5, 10, 5}, quarter,
                     false, 12, {0, 1, 1, 1}});
    cases.push_back({"rule_12_without_180", {10, 5, 5}, {5, 10, 10}, {0, 90, 270}, false, 12,
                     {1, 1, 0}});
    cases.push_back({"rule_13_mirrored", {10, 5, 10, 5}, {5, 10, 5, 10}, quarter, true, 13,
                     {1, 1, 1, 1, 1, 1, 1, 1}});
    cases.push_back({"rule_12_mirrored_skips_twins", {10, 5, 10, 5}, {5, 10, 5, 10}, quarter,
                     true, 12, {1, 0, 1, 0, 1, 0, 1, 0}});
    cases.push_back({"rule_14_narrowest_chain", {10, 5, 10, 5}, {5, 10, 5, 10}, quarter, false,
                     14, {0, 1, 1, 1}});
    cases.push_back({"rule_16_compact_chain", {10, 6, 6, 10}, {5, 6, 6, 5}, quarter, false, 16,
                     {0, 1, 1, 1}});

    // Half turns.
    cases.push_back({"rule_6_half_turn", {10, 5, 10, 5}, {5, 10, 5, 10}, quarter, false, 6,
                     {1, 0, 1, 0}});
    cases.push_back({"rule_6_no_half_turn", {10, 5}, {5, 10}, {0, 90}, false, 6, {1, 0}});
    cases.push_back({"rule_7_mirrored", {10, 5, 10, 5}, {5, 10, 5, 10}, quarter, true, 7,
                     {1, 1, 0, 0, 1, 1, 0, 0}});
    cases.push_back({"rule_8_narrowest_half_turn", {10, 5, 10, 5}, {5, 10, 5, 10}, quarter,
                     false, 8, {0, 1, 0, 1}});
    cases.push_back({"rule_10_compact_half_turn", {10, 6, 6, 10}, {5, 6, 6, 5}, quarter, false,
                     10, {0, 1, 0, 1}});
    cases.push_back({"rule_11_compact_half_turn_mirrored", {10, 6, 6, 10}, {5, 6, 6, 5}, quarter,
                     true, 11, {0, 0, 1, 1, 0, 0, 1, 1}});
    // An unsorted table: the half turn of 0 lies before it and is not found.
    cases.push_back({"unsorted_table_misses_half_turn", {5, 10}, {10, 5}, {180, 0}, false, 6,
                     {0, 1}});

    // Most compact: strictly smaller box area only.
    cases.push_back({"rule_4_first_of_equal_boxes", {10, 6, 6}, {5, 6, 6}, {0, 90, 180}, false,
                     4, {0, 1, 0}});
    cases.push_back({"rule_5_mirrored", {10, 6}, {5, 6}, {0, 90}, true, 5, {0, 0, 1, 1}});

    // Heights within the tolerance count as equal: the first wins.
    cases.push_back({"flattest_within_tolerance", {4, 4}, {5, 5 - 5e-7}, {0, 90}, false, 0,
                     {1, 0}});
    cases.push_back({"flattest_beyond_tolerance", {4, 4}, {5, 5 - 5e-6}, {0, 90}, false, 0,
                     {0, 1}});

    cases.push_back({"rule_18_unmirrored_only", {10, 5}, {5, 10}, {0, 90}, true, 18,
                     {1, 0, 1, 0}});
    cases.push_back({"rule_19_all", {10, 5}, {5, 10}, {0, 90}, true, 19, {1, 1, 1, 1}});

    // Circles: rotation 0 is every choice; with holes the turns still count.
    t_rule_case circle{"circle_with_holes_rule_12", {}, {}, quarter, false, 12, {1, 1, 1, 1}};
    circle.kind = 1;
    cases.push_back(circle);
    t_rule_case circle_narrowest{"circle_mirrored_rule_2", {}, {}, {0}, true, 2, {0, 1}};
    circle_narrowest.kind = 1;
    cases.push_back(circle_narrowest);
    return cases;
}

class StartRule : public testing::TestWithParam<t_rule_case> {};

TEST_P(StartRule, MarksTheRuleEntries) {
    const t_rule_case& c = GetParam();
    const t_true_shape_part part = synthetic_part(c.widths, c.heights, c.angles, c.mirror, c.kind);
    // Start from a mask full of ones: rules 0..17 must clear what they do not mark.
    std::vector<uint8_t> mask(size_t(part.orientation_count), 1);
    t_crt_random random;
    random.seed(1);
    set_start_mask(part, c.rule, 1e-6, mask, random);
    EXPECT_EQ(mask, c.expected);
    // Only rule 20 draws random numbers.
    EXPECT_EQ(random.next(), 41);
}

INSTANTIATE_TEST_SUITE_P(Rules, StartRule, testing::ValuesIn(rule_cases()),
                         [](const testing::TestParamInfo<t_rule_case>& info) {
                             return info.param.name;
                         });

TEST(StartRules, RandomRuleDrawsOneNumberPerEntry) {
    const t_true_shape_part part =
        synthetic_part({10, 5}, {5, 10}, {0, 90}, true);  // four entries
    std::vector<uint8_t> mask(4, 7);
    t_crt_random random;
    random.seed(1);  // 41, 18467, 6334, 26500, 19169 ...
    set_start_mask(part, 20, 1e-6, mask, random);
    EXPECT_EQ(mask, (std::vector<uint8_t>{1, 1, 0, 0}));
    EXPECT_EQ(random.next(), 19169);
}

TEST(StartRules, UnknownRuleLeavesTheMask) {
    const t_true_shape_part part = synthetic_part({10, 5}, {5, 10}, {0, 90}, true);
    for (const int32_t rule : {-1, 21, 100}) {
        std::vector<uint8_t> mask = {1, 0, 0, 1};
        t_crt_random random;
        set_start_mask(part, rule, 1e-6, mask, random);
        EXPECT_EQ(mask, (std::vector<uint8_t>{1, 0, 0, 1})) << "rule " << rule;
    }
}

// A part without orientations (it has no shape) gets an empty mask, and a mask shorter than
// the entries is never written past its end.
TEST(StartRules, NeverWritesPastTheMask) {
    t_true_shape_part empty;
    std::vector<uint8_t> none;
    t_crt_random random;
    for (int32_t rule = 0; rule <= 20; ++rule) set_start_mask(empty, rule, 1e-6, none, random);

    const t_true_shape_part part =
        synthetic_part({10, 5, 10, 5}, {5, 10, 5, 10}, {0, 90, 180, 270}, true);
    for (int32_t rule = 0; rule <= 20; ++rule) {
        std::vector<uint8_t> storage(5, 9);
        set_start_mask(part, rule, 1e-6, std::span<uint8_t>(storage.data(), 3), random);
        EXPECT_EQ(storage[3], 9) << "rule " << rule;
        EXPECT_EQ(storage[4], 9) << "rule " << rule;
    }
}

// The rules on a part prepared by the engine itself: a 2:1 rectangle with step 90 and mirror
// images, under start direction 1 (the transform turns it upright first).
TEST(StartRules, OnAPreparedPart) {
    for (const uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
        t_true_shape_optimizer engine;
        engine.set_starting_direction(direction);
        engine.set_part_count(1);
        polygon_part(engine, 0, rectangle(10, 5), 90, 1);
        engine.set_sheet_count(1);
        polygon_sheet(engine, 0, rectangle(100, 100));
        ASSERT_TRUE(prepare_only(engine));
        const t_true_shape_part& part = engine.solver.parts[0];
        ASSERT_EQ(part.orientation_count, 4);
        std::vector<uint8_t> mask(4, 0);
        set_start_mask(part, 0, 1e-6, mask, engine.solver.random);
        // Flattest: lying flat. Direction 1 turns the input upright, so rotation 90 lies flat.
        const std::vector<uint8_t> flat =
            direction == 0 ? std::vector<uint8_t>{1, 0, 0, 0} : std::vector<uint8_t>{0, 0, 1, 0};
        EXPECT_EQ(mask, flat) << "direction " << int(direction);
    }
}

}  // namespace
