// The sections dialog's Results rule, the default project name and the extension rule.
#include <gtest/gtest.h>

#include <ctime>

#include "ui_texts/language.h"
#include "windows/main/state/project_sections.h"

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

TEST(project_sections, default_name_carries_the_project_text_and_the_time_stamp)
{
    std::tm time{};
    ASSERT_NE(strptime("2024-03-05 14:07:09", "%Y-%m-%d %H:%M:%S", &time), nullptr);
    EXPECT_EQ(default_project_file_name("Project", time), "Project_TOLQ_2024_03_05_14_07_09");
    EXPECT_EQ(default_project_file_name("Projekt", time), "Projekt_TOLQ_2024_03_05_14_07_09");
}

struct t_extension_case {
    const char* typed;
    const char* saved;
};

class project_extension : public testing::TestWithParam<t_extension_case> {};

TEST_P(project_extension, is_added_only_when_the_name_has_none)
{
    EXPECT_EQ(with_project_extension(GetParam().typed), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(project_sections, project_extension,
                         testing::Values(t_extension_case{"/tmp/abc", "/tmp/abc.xml"},
                                         t_extension_case{"/tmp/abc.csv", "/tmp/abc.csv"},
                                         t_extension_case{"/tmp/abc.xml", "/tmp/abc.xml"},
                                         t_extension_case{"/tmp/abc.", "/tmp/abc.xml"},
                                         t_extension_case{"/tmp/my.projects/abc", "/tmp/my.projects/abc.xml"},
                                         t_extension_case{"/tmp/.hidden", "/tmp/.hidden.xml"},
                                         t_extension_case{"abc", "abc.xml"}));

// A load refused for a value names it as the grids name a cell they refuse; any other failure
// says only that the file cannot be opened.
TEST(project_sections, a_refused_load_names_the_value_and_its_row)
{
    set_language("English");
    t_project_read_result read;
    read.status = t_project_read_status::malformed;
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read), "Cannot open file: /p/x.xml");
    read.status = t_project_read_status::value_refused;
    read.refused = {"parts", 2, "quantity", "-1"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nInvalid number: PIECES| row 2| quantity: -1");
    read.refused = {"stock", 1, "width", "nan"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nInvalid number: STOCK| row 1| width: nan");
    read.refused = {"technical_parameters", 0, "resolution", "0"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nInvalid number: Technical| resolution: 0");
}

}  // namespace
