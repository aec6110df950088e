// The default project name.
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

}  // namespace
