// The sections dialog's Results rule.
#include <gtest/gtest.h>

#include "windows/dialogs/state/project_sections.h"

namespace {

constexpr t_section_box on{true, true};
constexpr t_section_box off{false, false};
constexpr t_section_box locked_checked{false, true};
constexpr t_section_box free_clear{true, false};

struct t_opening_case {
    const char* name;
    t_section_flags available;
    t_section_boxes expected;
};

class section_boxes_when_opened : public testing::TestWithParam<t_opening_case> {};

TEST_P(section_boxes_when_opened, follow_the_file_and_the_results_rule)
{
    const t_opening_case& c = GetParam();
    EXPECT_EQ(initial_section_boxes(c.available), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    project_sections, section_boxes_when_opened,
    testing::Values(
        // Loading a file without results, or saving without result sheets.
        t_opening_case{"no_results", {true, true, true, false}, {on, on, on, off}},
        // Results pre-checked: the data they were made from is checked and locked.
        t_opening_case{"everything", {true, true, true, true}, {locked_checked, locked_checked, locked_checked, on}},
        // A file with results but without parameters: that box stays clear.
        t_opening_case{"results_without_parameters", {true, true, false, true},
                       {locked_checked, locked_checked, off, on}},
        // The comment command: nothing to choose.
        t_opening_case{"comment_only", {}, {off, off, off, off}},
        t_opening_case{"stock_only", {false, true, false, false}, {off, on, off, off}}),
    [](const testing::TestParamInfo<t_opening_case>& info) { return std::string(info.param.name); });

TEST(project_sections, unchecking_results_frees_the_boxes_by_the_kept_flags_and_keeps_their_checks)
{
    const t_section_flags available{true, false, true, true};
    t_section_boxes boxes = initial_section_boxes(available);
    EXPECT_EQ(boxes[k_section_parts], locked_checked);
    EXPECT_EQ(boxes[k_section_stock], off);

    boxes[k_section_results].checked = false;
    apply_results_rule(boxes, available);
    EXPECT_EQ(boxes[k_section_parts], on);
    EXPECT_EQ(boxes[k_section_stock], off) << "a section the file lacks stays disabled";
    EXPECT_EQ(boxes[k_section_parameters], on);

    // The user clears parts, then checks results again: parts comes back checked and locked.
    boxes[k_section_parts].checked = false;
    boxes[k_section_results].checked = true;
    apply_results_rule(boxes, available);
    EXPECT_EQ(boxes[k_section_parts], locked_checked);
    EXPECT_EQ(boxes[k_section_parameters], locked_checked);
    EXPECT_EQ(checked_sections(boxes), (t_section_flags{true, false, true, true}));

    // Cleared again, a box the user had cleared before comes back enabled but keeps the check
    // the rule gave it.
    boxes[k_section_results].checked = false;
    apply_results_rule(boxes, available);
    EXPECT_EQ(boxes[k_section_parts], on);
    EXPECT_EQ(checked_sections(boxes), (t_section_flags{true, false, true, false}));
}

TEST(project_sections, unchecked_parts_stay_free_while_results_are_clear)
{
    const t_section_flags available{true, true, true, false};
    t_section_boxes boxes = initial_section_boxes(available);
    boxes[k_section_parts].checked = false;
    apply_results_rule(boxes, available);
    EXPECT_EQ(boxes[k_section_parts], free_clear);
    EXPECT_EQ(checked_sections(boxes), (t_section_flags{false, true, true, false}));
}

}  // namespace
