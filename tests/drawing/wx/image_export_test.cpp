// The picture writers where the picture cannot or must not replace the file: a full disk, a
// picture nobody may write, a link planted under the sibling's name. Each format (PNG, JPEG,
// BMP) is checked by the bytes left on the disk and by decoding what was written.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/sheet_drawing.h"
#include "drawing/wx/image_export.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/sibling_tags/scripted_sibling_tags.h"
#include "tests/support/small_disk.h"

namespace {

namespace fs = std::filesystem;

struct t_format_case {
    const char* name;
    const char* extension;
    wxBitmapType type;
};

void PrintTo(const t_format_case& c, std::ostream* out) { *out << c.name; }

using gui_test::bytes_of;

t_drawing rectangle_of_width(double width)
{
    t_drawing drawing;
    drawing.add_layer("a");
    drawing.add_rectangle(0, 0, width, 50, k_colour_black, k_fill_solid);
    drawing.update_bounds();
    return drawing;
}

// A fresh folder per case, removed with what it holds; the picture in it is "plan.<format>".
class picture_writers : public testing::TestWithParam<t_format_case> {
protected:
    void SetUp() override
    {
        std::random_device seed;
        folder_ = fs::temp_directory_path() / ("velmora_image_export_test_" + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string picture_name() const { return std::string("plan.") + GetParam().extension; }

    // The picture of a rectangle `width` wide, `height` pixels high.
    t_image_export_status export_picture(const fs::path& path, double width, int32_t height = 200) const
    {
        t_drawing drawing = rectangle_of_width(width);
        return export_drawing_image(drawing, path.string(), height, 10, false).status;
    }

    // The size of the picture as its format's reader decodes it; empty when it does not.
    wxSize decoded_size(const fs::path& path) const
    {
        wxImage image;
        if (!image.LoadFile(wxString::FromUTF8(path.string()), GetParam().type))
            return wxSize();
        return image.GetSize();
    }

    static std::vector<std::string> names_in(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

// A 64 KB disk that the old picture and a filler fill: the write is reported as failed (the
// toolkit's own PNG and JPEG writers would call it a success), the old picture keeps every
// byte and no sibling is left.
TEST_P(picture_writers, keep_the_old_picture_on_a_full_disk)
{
    const fs::path disk_folder = folder_ / "disk";
    small_disk::t_small_disk disk(disk_folder);
    if (!disk.refusal().empty())
        GTEST_SKIP() << disk.refusal();
    const fs::path picture = disk_folder / picture_name();
    // Small enough for the disk in every format (BMP is not compressed).
    ASSERT_EQ(export_picture(picture, 100, 40), t_image_export_status::written);
    const std::string old_bytes = bytes_of(picture);
    ASSERT_TRUE(disk.fill());

    EXPECT_EQ(export_picture(picture, 300), t_image_export_status::write_failed);
    EXPECT_EQ(bytes_of(picture), old_bytes);
    EXPECT_EQ(names_in(disk_folder), (std::vector<std::string>{"filler", picture_name()}));
}

// A picture nobody may write (mode 0444) is refused and stays as it was, also for root.
TEST_P(picture_writers, refuse_a_picture_nobody_may_write)
{
    const fs::path picture = folder_ / picture_name();
    ASSERT_EQ(export_picture(picture, 100), t_image_export_status::written);
    const std::string old_bytes = bytes_of(picture);
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(picture, read_only);

    EXPECT_EQ(export_picture(picture, 300), t_image_export_status::write_failed);
    EXPECT_EQ(bytes_of(picture), old_bytes);
    EXPECT_EQ(fs::status(picture).permissions() & fs::perms::all, read_only);
    EXPECT_EQ(names_in(folder_), std::vector<std::string>{picture_name()});
}

// A link planted under the name the save gives its sibling (its tag scripted, so the test knows
// the name before the save) is neither written through nor removed: the save takes the next
// name, the file the link names keeps its bytes and the new picture, whole, takes the old one's
// place.
TEST_P(picture_writers, never_write_through_a_planted_sibling_link)
{
    const fs::path picture = folder_ / picture_name();
    ASSERT_EQ(export_picture(picture, 100), t_image_export_status::written);
    const fs::path victim = folder_ / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "the victim's own bytes";
    const t_scripted_sibling_tags tags(42);
    const fs::path planted = tags.name(picture.string(), 0);
    fs::create_symlink(victim, planted);

    EXPECT_EQ(export_picture(picture, 300), t_image_export_status::written);
    EXPECT_GE(tags.given(), 2) << "the planted name, then one of the save's own";
    EXPECT_EQ(bytes_of(victim), "the victim's own bytes");
    EXPECT_FALSE(fs::is_symlink(picture));
    const t_drawing wider = rectangle_of_width(300);
    EXPECT_EQ(decoded_size(picture), wxSize(image_frame(wider, 200, 10).width, 200)) << "the new, wider picture";
    EXPECT_EQ(fs::read_symlink(planted), victim) << "the planted link stays";
    EXPECT_EQ(names_in(folder_), (std::vector<std::string>{picture_name(), planted.filename().string(), "victim.txt"}));
}

INSTANTIATE_TEST_SUITE_P(formats, picture_writers,
                         testing::Values(t_format_case{"png", "png", wxBITMAP_TYPE_PNG},
                                         t_format_case{"jpeg", "jpg", wxBITMAP_TYPE_JPEG},
                                         t_format_case{"bmp", "bmp", wxBITMAP_TYPE_BMP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
