// The default project name and the extension rule.
#include <gtest/gtest.h>

#include <ctime>

#include "windows/main/state/project_file_name.h"

namespace {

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

}  // namespace
