// The arithmetic of saving sheets as pictures: format by name, size and placement, numbered
// names, and the sizes refused before any bitmap is made.
#include <gtest/gtest.h>

#include "drawing/image_export.h"
#include "ui_texts/language.h"

namespace {

// Builds a drawing whose single rectangle runs from (min_x, min_y) to (min_x + length, min_y +
// width). Length lies along x and width along y, so it is a case's width that gets scaled to the
// picture's height.
t_drawing sheet(double min_x, double min_y, double length, double width)
{
    t_drawing drawing;
    drawing.add_layer("sheet");
    drawing.add_rectangle(min_x, min_y, length, width, 0xFFFFFF, 0);
    // The bounds are brought up to date after the rectangle is in, so that they cover it.
    drawing.update_bounds();
    return drawing;
}

struct t_format_case {
    const char* path;
    t_image_format format;
};

class ImageFormat : public testing::TestWithParam<t_format_case> {};

TEST_P(ImageFormat, ByTheExtensionInAnyCase)
{
    // The path is added to the failure text because t_format_case has no PrintTo, and googletest
    // would show the parameter as raw bytes.
    EXPECT_EQ(image_format_of(GetParam().path), GetParam().format) << GetParam().path;
}

// The dot in "/tmp.png/plan" belongs to a directory, so that file has no extension. A trailing dot
// with nothing after it and an unsupported extension give none as well.
INSTANTIATE_TEST_SUITE_P(Cases, ImageFormat,
                         testing::Values(t_format_case{"/tmp/plan.png", t_image_format::png},
                                         t_format_case{"/tmp/plan.JPG", t_image_format::jpeg},
                                         t_format_case{"plan.jpeg", t_image_format::jpeg},
                                         t_format_case{"/a/b/plan.Bmp", t_image_format::bmp},
                                         t_format_case{"/tmp/plan", t_image_format::none},
                                         t_format_case{"/tmp/plan.", t_image_format::none},
                                         t_format_case{"/tmp/plan.gif", t_image_format::none},
                                         t_format_case{"/tmp.png/plan", t_image_format::none}));

struct t_frame_case {
    const char* name;
    double min_x, min_y, length, width;
    // Requested picture height in pixels, with both margins included.
    int32_t height;
    double margin;
    t_image_frame_status status;
    // Expected width in pixels, margins included. It is compared for fits and too_large; the 0 in
    // the other cases is a filler.
    int32_t image_width;
    double zoom;
    int32_t offset_x, offset_y;
};

// googletest finds this overload by argument-dependent lookup and shows the case name instead of
// the bytes of the struct.
void PrintTo(const t_frame_case& c, std::ostream* out) { *out << c.name; }

class ImageFrame : public testing::TestWithParam<t_frame_case> {};

TEST_P(ImageFrame, SizeAndPlacement)
{
    const t_frame_case& c = GetParam();
    const t_image_frame frame = image_frame(sheet(c.min_x, c.min_y, c.length, c.width), c.height, c.margin);
    // An ASSERT, because the numbers below mean nothing once the status differs.
    ASSERT_EQ(frame.status, c.status);
    if (c.status != t_image_frame_status::fits && c.status != t_image_frame_status::too_large)
        return;
    EXPECT_EQ(frame.width, c.image_width);
    EXPECT_EQ(frame.height, c.height);
    // A frame that is too large still reports its size, which the error message shows, but its
    // zoom and offsets are not compared.
    if (c.status != t_image_frame_status::fits)
        return;
    EXPECT_NEAR(frame.zoom, c.zoom, 1e-12);
    EXPECT_EQ(frame.offset_x, c.offset_x);
    EXPECT_EQ(frame.offset_y, c.offset_y);
}

// With height 720 and margin 20, 680 pixels remain for the 1000 units of sheet width: zoom 0.68,
// picture width 2000 * 0.68 + 40 = 1400. The shifted sheet moves the offsets to 20 + 100 * 0.68 =
// 88 and 20 - 50 * 0.68 = -14. Where the width would run to millions of pixels, 32768 is reported
// instead. The memory case has zoom 4056 / 814, which gives 19971 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFrame,
    testing::Values(
        t_frame_case{"wide_sheet", 0, 0, 2000, 1000, 720, 20, t_image_frame_status::fits, 1400, 0.68, 20, 20},
        t_frame_case{"tall_sheet_is_narrow", 0, 0, 500, 1000, 720, 20, t_image_frame_status::fits, 380, 0.68, 20, 20},
        t_frame_case{"shifted_sheet", -100, 50, 2000, 1000, 720, 20, t_image_frame_status::fits, 1400, 0.68, 88, -14},
        t_frame_case{"height_at_twice_the_margin", 0, 0, 2000, 1000, 40, 20,
                     t_image_frame_status::height_within_margins, 0, 0, 0, 0},
        t_frame_case{"height_below_the_margins", 0, 0, 2000, 1000, 30, 20,
                     t_image_frame_status::height_within_margins, 0, 0, 0, 0},
        t_frame_case{"flat_sheet", 0, 0, 2000, 0, 720, 20, t_image_frame_status::empty_drawing, 0, 0, 0, 0},
        // A bar-like sheet: 100000 wide at 680 pixels per unit of height.
        t_frame_case{"wider_than_a_bitmap", 0, 0, 100000, 1, 720, 20, t_image_frame_status::too_large, 32768, 0, 0, 0},
        // 20000 pixels wide fits a bitmap but 20000 x 4096 x 4 bytes is too much memory.
        t_frame_case{"more_memory_than_allowed", 0, 0, 4000, 814, 4096, 20, t_image_frame_status::too_large, 19971, 0,
                     0, 0}));

TEST(ImageFrame, EmptyDrawingIsNotDrawn)
{
    // A drawing without layers gets the same status as the flat sheet above, whose zero width
    // allows no finite zoom.
    EXPECT_EQ(image_frame(t_drawing{}, 720, 20).status, t_image_frame_status::empty_drawing);
}

TEST(NumberedImagePaths, TrueShapeFirstThenRectangularWithoutAGap)
{
    const std::vector<std::string> expected{"/tmp/out/plan_1.png", "/tmp/out/plan_2.png", "/tmp/out/plan_3.png",
                                            "/tmp/out/plan_4.png", "/tmp/out/plan_5.png"};
    // Numbers start at 1 and go between the name and the extension; the function sees a count, not
    // the kinds of sheet.
    EXPECT_EQ(numbered_image_paths("/tmp/out/plan.png", 5), expected);
    EXPECT_EQ(numbered_image_paths("/tmp/plan.JPG", 1), std::vector<std::string>{"/tmp/plan_1.JPG"});
    // Without an extension the dot is still written after the number.
    EXPECT_EQ(numbered_image_paths("/tmp/plan", 1), std::vector<std::string>{"/tmp/plan_1."});
    // The last dot splits the name, so "v2" and the dot in the directory stay as they are.
    EXPECT_EQ(numbered_image_paths("/tmp/a.b/plan.v2.bmp", 1), std::vector<std::string>{"/tmp/a.b/plan.v2_1.bmp"});
    EXPECT_TRUE(numbered_image_paths("/tmp/plan.png", 0).empty());
}

TEST(ImageExportMessage, SaysWhatWentWrong)
{
    // The expected messages are English, so the language is set before the first one is built.
    set_language("English");
    t_image_export_result failed{t_image_export_status::write_failed, "/nowhere/plan.png", 0, 0};
    EXPECT_EQ(image_export_message(failed, 20), "Cannot save the file: /nowhere/plan.png");
    // An unknown format shares the wording of a failed write; just the path differs.
    failed.status = t_image_export_status::unknown_format;
    failed.path = "/tmp/plan";
    EXPECT_EQ(image_export_message(failed, 20), "Cannot save the file: /tmp/plan");
    // The height equals twice the margin, 2 * 20 = 40, which is already refused: the limit itself
    // does not fit.
    const t_image_export_result small{t_image_export_status::height_within_margins, "/tmp/a.png", 0, 40};
    EXPECT_EQ(image_export_message(small, 20), "The image height must be greater than twice the margin (40 pixels): 40");
    const t_image_export_result large{t_image_export_status::too_large, "/tmp/a.png", 40000, 720};
    EXPECT_EQ(image_export_message(large, 20), "The image would be too large: 40000 x 720 pixels");
    // Success has no message, so an empty string means there is nothing to report.
    EXPECT_EQ(image_export_message({t_image_export_status::written, "/tmp/a.png", 1, 1}, 20), "");
}

}  // namespace
