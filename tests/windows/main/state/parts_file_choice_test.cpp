// The parts Save commands' names and formats.
#include <gtest/gtest.h>

#include "windows/main/state/parts_file_choice.h"

namespace {

struct t_path_case {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and hold
    // only letters, digits and underscores.
    const char* name;
    const char* chosen;
    t_parts_file_format format;
};

class parts_file_path : public testing::TestWithParam<t_path_case> {};

TEST_P(parts_file_path, has_the_format_of_its_extension)
{
    EXPECT_EQ(parts_file_format(GetParam().chosen), GetParam().format);
}

// The expected formats depend on the last extension of the last path component, whatever its case:
// "a.xml.bak" ends in .bak and gives none, and the dot in "/tmp/v1.2/parts" belongs to a folder,
// so that gives none too.
INSTANTIATE_TEST_SUITE_P(
    cases, parts_file_path,
    testing::Values(t_path_case{"xml", "/tmp/a.xml", t_parts_file_format::xml},
                    t_path_case{"capital_xml", "/tmp/a.XML", t_parts_file_format::xml},
                    t_path_case{"csv_any_case", "/tmp/a.Csv", t_parts_file_format::csv},
                    t_path_case{"txt_is_refused", "/tmp/a.txt", t_parts_file_format::none},
                    t_path_case{"no_extension", "/tmp/PIECES_2024", t_parts_file_format::none},
                    t_path_case{"dot_in_folder_only", "/tmp/v1.2/parts", t_parts_file_format::none},
                    t_path_case{"xml_inside_the_name", "/tmp/a.xml.bak", t_parts_file_format::none}),
    [](const testing::TestParamInfo<t_path_case>& info) { return info.param.name; });

TEST(parts_file_name, caption_underscore_stamp_without_extension)
{
    // The stamp is passed in as text, so the expected name does not depend on the clock.
    EXPECT_EQ(default_parts_file_name("PIECES", "2024_03_05_14_07_09"), "PIECES_2024_03_05_14_07_09");
}

}  // namespace
