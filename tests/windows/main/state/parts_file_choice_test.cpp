// The parts Save commands' names and formats.
#include <gtest/gtest.h>

#include "windows/main/state/parts_file_choice.h"

namespace {

struct t_path_case {
    const char* name;
    const char* chosen;
    const char* saved_as;  // after the default extension
    t_parts_file_format format;
};

class parts_file_path : public testing::TestWithParam<t_path_case> {};

TEST_P(parts_file_path, gets_its_extension_and_format)
{
    const t_path_case& c = GetParam();
    const std::string path = with_default_parts_extension(c.chosen);
    EXPECT_EQ(path, c.saved_as);
    EXPECT_EQ(parts_file_format(path), c.format);
}

INSTANTIATE_TEST_SUITE_P(
    cases, parts_file_path,
    testing::Values(t_path_case{"bare_name", "/tmp/PIECES_2024", "/tmp/PIECES_2024.xml", t_parts_file_format::xml},
                    t_path_case{"xml", "/tmp/a.xml", "/tmp/a.xml", t_parts_file_format::xml},
                    t_path_case{"capital_xml", "/tmp/a.XML", "/tmp/a.XML", t_parts_file_format::xml},
                    t_path_case{"csv_any_case", "/tmp/a.Csv", "/tmp/a.Csv", t_parts_file_format::csv},
                    t_path_case{"txt_is_refused", "/tmp/a.txt", "/tmp/a.txt", t_parts_file_format::none},
                    t_path_case{"dot_in_folder_only", "/tmp/v1.2/parts", "/tmp/v1.2/parts.xml",
                                t_parts_file_format::xml},
                    t_path_case{"xml_inside_the_name", "/tmp/a.xml.bak", "/tmp/a.xml.bak", t_parts_file_format::none}),
    [](const testing::TestParamInfo<t_path_case>& info) { return info.param.name; });

TEST(parts_file_name, caption_underscore_stamp_without_extension)
{
    EXPECT_EQ(default_parts_file_name("PIECES", "2024_03_05_14_07_09"), "PIECES_2024_03_05_14_07_09");
}

}  // namespace
