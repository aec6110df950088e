// A save dialog's answer: the selected filter's extension given to a bare name, a typed
// extension kept, names that cannot be a file refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "windows/dialogs/state/file_dialog_choice.h"

namespace {

namespace fs = std::filesystem;

// Two tables cover how a save dialog's answer becomes a path. The first takes the extension of the
// selected filter from a wildcard string, in which descriptions and patterns alternate between '|'
// signs, and expects an empty text where there is no definite extension. The second passes
// save_choice a path inside a folder made for each test, because some refusals depend on a folder
// that really exists. It is given the extension directly, so neither table relies on the other's
// function.
constexpr const char* k_pictures = "PNG (.png)|*.png|JPEG (.jpeg)|*.jpeg|BMP (.bmp)|*.bmp";

// The index counts pairs of description and pattern from 0: in k_pictures, index 1 selects "JPEG
// (.jpeg)|*.jpeg" and gives "jpeg".
struct t_filter_case {
    const char* name;
    const char* wildcard;
    int index;
    const char* extension;
};

class filter_extension : public testing::TestWithParam<t_filter_case> {};

TEST_P(filter_extension, is_the_first_pattern_after_its_star_dot)
{
    EXPECT_EQ(wildcard_extension(GetParam().wildcard, GetParam().index), GetParam().extension);
}

// An index outside the pairs, here 3 or -1, gives an empty text. So does a pattern whose extension
// is missing or holds a wildcard, such as "*.x?", and a description without a pattern, even if it
// mentions an extension. Of several patterns, the first counts.
INSTANTIATE_TEST_SUITE_P(
    cases, filter_extension,
    testing::Values(t_filter_case{"first", k_pictures, 0, "png"}, t_filter_case{"middle", k_pictures, 1, "jpeg"},
                    t_filter_case{"last", k_pictures, 2, "bmp"}, t_filter_case{"past_the_end", k_pictures, 3, ""},
                    t_filter_case{"negative", k_pictures, -1, ""},
                    t_filter_case{"one_filter", "AutoCad DXF(.dxf)|*.dxf", 0, "dxf"},
                    t_filter_case{"second_of_two", "XML files (.xml)|*.xml|CSV files (.csv)|*.csv", 1, "csv"},
                    t_filter_case{"several_patterns", "Pictures|*.png;*.bmp", 0, "png"},
                    t_filter_case{"any_file", "All files|*", 0, ""}, t_filter_case{"any_extension", "All|*.*", 0, ""},
                    t_filter_case{"wildcard_extension", "Some|*.x?", 0, ""},
                    t_filter_case{"description_only", "PNG (.png)", 0, ""}, t_filter_case{"empty", "", 0, ""}),
    [](const testing::TestParamInfo<t_filter_case>& info) { return info.param.name; });

struct t_choice_case {
    const char* name;
    const char* returned;    // under the test's folder; "" alone stands for an empty answer
    const char* extension;   // of the selected filter
    bool accepted;
    const char* path;        // under the test's folder
    // Can be true for a refused choice as well, when the completed name is what gets refused.
    bool extension_added;
};

class save_choice_of : public testing::TestWithParam<t_choice_case> {
protected:
    // Leftovers of an earlier run that ended before TearDown are removed first. "plans.png" is
    // made as a folder, despite its name, so that a completed name can run into it.
    void SetUp() override
    {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "folder");
        fs::create_directories(folder_ / "plans.png");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Joining keeps a trailing separator or dot, so "folder/" and "folder/." reach save_choice as
    // they were typed.
    std::string under(const char* relative) const { return (folder_ / relative).string(); }

    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path folder_ = fs::temp_directory_path() / ("velmora_save_choice_" + std::to_string(getpid()));
};

TEST_P(save_choice_of, gets_the_filter_extension_or_is_refused)
{
    const t_choice_case& c = GetParam();
    // An empty answer is passed as it is: under("") would give the test's folder itself, which is
    // a different case.
    const std::string returned = *c.returned == '\0' ? std::string() : under(c.returned);
    const t_save_choice choice = save_choice(returned, c.extension);
    EXPECT_EQ(choice.accepted, c.accepted);
    EXPECT_EQ(choice.path, *c.path == '\0' ? std::string() : under(c.path));
    EXPECT_EQ(choice.extension_added, c.extension_added);
}

// A trailing dot is not doubled: "plan." becomes "plan.png". A dot in a folder's name does not
// count as an extension, so "v1.2/parts" still gets one. "plans" is first completed to "plans.png"
// and then refused because that is a folder, which leaves the completed path and the added flag in
// the result. The other refusals leave the path as it was returned.
INSTANTIATE_TEST_SUITE_P(
    cases, save_choice_of,
    testing::Values(
        t_choice_case{"offered_picture_name", "Sheet_2026_12_15_10_30_00", "png", true,
                      "Sheet_2026_12_15_10_30_00.png", true},
        t_choice_case{"jpeg_filter", "plan", "jpeg", true, "plan.jpeg", true},
        t_choice_case{"dxf_export", "DXF_2026_12_15_10_30_00", "dxf", true, "DXF_2026_12_15_10_30_00.dxf", true},
        t_choice_case{"trailing_dot", "plan.", "png", true, "plan.png", true},
        t_choice_case{"typed_extension_kept", "plan.bmp", "png", true, "plan.bmp", false},
        t_choice_case{"typed_capitals_kept", "parts.CSV", "xml", true, "parts.CSV", false},
        t_choice_case{"unknown_typed_extension_kept", "plan.gif", "png", true, "plan.gif", false},
        t_choice_case{"dot_in_folder_only", "v1.2/parts", "xml", true, "v1.2/parts.xml", true},
        t_choice_case{"no_filter_extension", "notes", "", true, "notes", false},
        t_choice_case{"empty_answer", "", "csv", false, "", false},
        t_choice_case{"folder_typed_with_separator", "folder/", "csv", false, "folder/", false},
        t_choice_case{"existing_folder", "folder", "csv", false, "folder", false},
        t_choice_case{"extension_alone", "folder/.png", "png", false, "folder/.png", false},
        t_choice_case{"dot_alone", "folder/.", "png", false, "folder/.", false},
        t_choice_case{"completed_name_is_a_folder", "plans", "png", false, "plans.png", true}),
    [](const testing::TestParamInfo<t_choice_case>& info) { return info.param.name; });

}  // namespace
