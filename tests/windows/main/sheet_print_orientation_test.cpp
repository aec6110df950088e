// A result sheet is the same cutting plan wherever it is shown: on the screen, in an exported
// picture and on a printed page, upright or turned by a quarter turn, with either setting of
// the axes. Three pieces of pure red, green and blue mark the sheet; in each picture the turn
// from the red piece to the blue one to the green one is either clockwise or counter-clockwise,
// and a mirror image, unlike a turn of the page, reverses it. Upright, the marks also keep
// their places against each other: left stays left and top stays top.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "drawing/sheet_view.h"
#include "drawing/wx/image_export.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "tests/gui/x_window_watch.h"
#include "tests/support/test_shapes.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/main/main_tolq_window.h"
#include "windows/statistics/printout_cad_window.h"
#include "windows/statistics/printout_sheets_window.h"

namespace {

using namespace main_window_test;
using namespace std::chrono_literals;

// Colours as the drawings keep them: red in the lowest byte.
constexpr int32_t k_pure_red = 0x0000FF;
constexpr int32_t k_pure_green = 0x00FF00;
constexpr int32_t k_pure_blue = 0xFF0000;

t_nested_piece coloured_piece(double x0, double y0, double x1, double y1, int32_t colour, const char* label)
{
    t_nested_piece piece;
    piece.main_shape.polygon = test_shapes::polygon_of({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    piece.color = colour;
    piece.label = t_wide_string::from_utf8(label);
    return piece;
}

// A sheet of 600 × 300: red at the origin's corner, blue at the far end of the x axis, green
// at the far end of the y axis.
t_nested_sheet marked_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape.polygon = test_shapes::polygon_of({{0, 0}, {600, 0}, {600, 300}, {0, 300}});
    sheet.pieces.push_back(coloured_piece(20, 20, 140, 140, k_pure_red, "R"));
    sheet.pieces.push_back(coloured_piece(440, 20, 580, 100, k_pure_blue, "B"));
    sheet.pieces.push_back(coloured_piece(30, 190, 130, 280, k_pure_green, "G"));
    sheet.quantity = 1;
    return sheet;
}

// The centre of the pixels of exactly `colour` in `area` of `image`; none when there are none.
std::optional<wxRealPoint> centre_of(const wxImage& image, int32_t colour, const wxRect& area)
{
    const unsigned char r = colour & 0xFF;
    const unsigned char g = (colour >> 8) & 0xFF;
    const unsigned char b = (colour >> 16) & 0xFF;
    double sum_x = 0;
    double sum_y = 0;
    long count = 0;
    for (int y = std::max(0, area.GetTop()); y <= std::min(image.GetHeight() - 1, area.GetBottom()); ++y)
        for (int x = std::max(0, area.GetLeft()); x <= std::min(image.GetWidth() - 1, area.GetRight()); ++x)
            if (image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b) {
                sum_x += x;
                sum_y += y;
                ++count;
            }
    if (count < 20)
        return std::nullopt;
    return wxRealPoint(sum_x / count, sum_y / count);
}

// Where the three marks lie in a picture, in its pixels (y down).
struct t_marks {
    wxRealPoint red;
    wxRealPoint green;
    wxRealPoint blue;
};

std::optional<t_marks> marks_of(const wxImage& image, const wxRect& area)
{
    const auto red = centre_of(image, k_pure_red, area);
    const auto green = centre_of(image, k_pure_green, area);
    const auto blue = centre_of(image, k_pure_blue, area);
    if (!red || !green || !blue)
        return std::nullopt;
    return t_marks{*red, *green, *blue};
}

std::optional<t_marks> marks_of(const wxImage& image)
{
    return marks_of(image, wxRect(0, 0, image.GetWidth(), image.GetHeight()));
}

// +1 when red, blue, green follow each other clockwise as the picture is looked at, −1
// counter-clockwise.
int turn_of(const t_marks& m)
{
    const double cross = (m.blue.x - m.red.x) * (m.green.y - m.red.y) - (m.blue.y - m.red.y) * (m.green.x - m.red.x);
    return cross > 0 ? 1 : -1;
}

// Upright pictures of one plan: which mark is further left and which higher.
struct t_places {
    bool blue_right_of_red;
    bool green_above_red;
};

t_places places_of(const t_marks& m)
{
    return {m.blue.x > m.red.x, m.green.y < m.red.y};
}

class sheet_print_orientation : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        state_.interface_settings.mirror = GetParam();
        state_.interface_settings.show_info_2d.show_color_pieces_2d = true;
        g_optimization_manager->true_shape_results.push_back(marked_sheet());
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), k_window_size);
        window_->Show();
        gui_test::settle();
    }
    void TearDown() override
    {
        window_->Destroy();
        wxYield();
        tear_down_records();
    }

    // The sheet as the results view shows it, read back from the X server once painted.
    std::optional<t_marks> screen_marks()
    {
        wxWindow* canvas = window_->sheet_view_canvas;
        std::optional<t_marks> marks;
        wxImage screen;
        gui_test::wait_until(
            [&] {
                canvas->Refresh();
                canvas->Update();
                gui_test::settle();
                screen = gui_test::x_picture().image();
                marks = screen.IsOk() ? marks_of(screen, canvas->GetScreenRect()) : std::nullopt;
                return marks.has_value();
            },
            30s);
        if (screen.IsOk())
            screen.SaveFile(gui_test::screenshot_path(name("screen")), wxBITMAP_TYPE_PNG);
        return marks;
    }

    // The sheet saved as a picture by the results view's Save.
    std::optional<t_marks> exported_marks()
    {
        const std::filesystem::path path = std::filesystem::path(gui_test::screenshot_path(name("exported")));
        export_nested_sheet_image(&g_optimization_manager->true_shape_results[0], path.string(),
                                  state_.interface_settings);
        wxImage picture;
        if (!picture.LoadFile(path.string(), wxBITMAP_TYPE_PNG))
            return std::nullopt;
        return marks_of(picture);
    }

    // The sheet's page of the sheet printout, on an A4 page at 150 dpi.
    std::optional<t_marks> printed_marks(t_print_direction direction, bool& turned)
    {
        t_printout_sheets_window printout("Print", direction);
        wxBitmap page(1240, 1754);
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        gui_test::attach_printer_page(printout, dc, wxSize(1240, 1754), 150);
        EXPECT_TRUE(printout.OnPrintPage(1));
        turned = printout.last_fit().turned;
        printout.SetDC(nullptr);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = page.ConvertToImage();
        image.SaveFile(gui_test::screenshot_path(name(turned ? "printed_turned" : "printed_upright")),
                       wxBITMAP_TYPE_PNG);
        return marks_of(image);
    }

    static std::string name(const char* what)
    {
        return std::string("sheet_orientation_") + what + (GetParam() ? "_y_up.png" : "_y_down.png");
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

}  // namespace

TEST_P(sheet_print_orientation, printouts_show_the_plan_of_the_screen_and_the_pictures)
{
    ASSERT_EQ(g_sheet_view.shown_nested_sheet, &g_optimization_manager->true_shape_results[0]);
    const std::optional<t_marks> screen = screen_marks();
    ASSERT_TRUE(screen) << "the three marks on the screen";
    const std::optional<t_marks> exported = exported_marks();
    ASSERT_TRUE(exported) << "the three marks in the exported picture";

    // The screen and the picture agree with each other and with the axes option: with y up
    // the green piece (at the far end of the y axis) stands above the red one.
    EXPECT_EQ(places_of(*screen).green_above_red, GetParam());
    EXPECT_TRUE(places_of(*screen).blue_right_of_red);
    EXPECT_EQ(turn_of(*exported), turn_of(*screen));
    EXPECT_EQ(places_of(*exported).green_above_red, places_of(*screen).green_above_red);
    EXPECT_EQ(places_of(*exported).blue_right_of_red, places_of(*screen).blue_right_of_red);

    bool turned = true;
    const std::optional<t_marks> upright = printed_marks(t_print_direction::as_it_is, turned);
    ASSERT_TRUE(upright) << "the three marks on the upright page";
    EXPECT_FALSE(turned);
    EXPECT_EQ(turn_of(*upright), turn_of(*screen)) << "the upright page is the mirror image of the screen";
    EXPECT_EQ(places_of(*upright).green_above_red, places_of(*screen).green_above_red);
    EXPECT_EQ(places_of(*upright).blue_right_of_red, places_of(*screen).blue_right_of_red);

    const std::optional<t_marks> rotated = printed_marks(t_print_direction::rotated, turned);
    ASSERT_TRUE(rotated) << "the three marks on the turned page";
    EXPECT_TRUE(turned);
    EXPECT_EQ(turn_of(*rotated), turn_of(*screen)) << "the turned page is the mirror image of the screen";
    // Turned, the sheet's long side (red to blue) runs down the page.
    EXPECT_GT(std::abs(rotated->blue.y - rotated->red.y), std::abs(rotated->blue.x - rotated->red.x));
}

INSTANTIATE_TEST_SUITE_P(axes, sheet_print_orientation, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "y_up" : "y_down"; });

namespace {

// The shape editor's drawing with the same three marks: red at the origin, blue along x,
// green along y.
t_drawing marked_drawing()
{
    t_drawing drawing;
    drawing.add_layer("first layer");
    drawing.add_rectangle(0, 0, 600, 300, k_colour_black, k_fill_none);
    drawing.add_rectangle(20, 20, 120, 120, k_pure_red, k_fill_solid);
    drawing.add_rectangle(440, 20, 140, 80, k_pure_blue, k_fill_solid);
    drawing.add_rectangle(30, 190, 100, 90, k_pure_green, k_fill_solid);
    drawing.update_bounds();
    return drawing;
}

}  // namespace

// The shape editor's printout turned is its upright page turned, never the mirror image of it,
// with either setting of the axes; upright, y grows upwards on the page when it does on the screen.
TEST(cad_print_orientation, the_turned_page_is_the_upright_page_turned)
{
    t_app_state state;
    state.interface_settings.font_print = t_font_spec{"DejaVu Sans", 10, false, false};
    g_app_state = &state;
    for (const bool y_up : {false, true}) {
        SCOPED_TRACE(y_up ? "y up" : "y down");
        state.interface_settings.mirror = y_up;
        t_drawing drawing = marked_drawing();
        std::optional<t_marks> pages[2];
        for (const t_print_direction direction : {t_print_direction::as_it_is, t_print_direction::rotated}) {
            t_printout_cad_window printout("Manual Draw", direction, &drawing);
            wxBitmap page(1050, 1500);
            wxMemoryDC dc(page);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            gui_test::attach_printer_page(printout, dc, wxSize(1050, 1500), 300);
            EXPECT_TRUE(printout.OnPrintPage(1));
            EXPECT_EQ(printout.last_fit().turned, direction == t_print_direction::rotated);
            printout.SetDC(nullptr);
            dc.SelectObject(wxNullBitmap);
            pages[direction == t_print_direction::rotated ? 1 : 0] = marks_of(page.ConvertToImage());
        }
        ASSERT_TRUE(pages[0] && pages[1]) << "the three marks on both pages";
        EXPECT_EQ(places_of(*pages[0]).green_above_red, y_up);
        EXPECT_TRUE(places_of(*pages[0]).blue_right_of_red);
        EXPECT_EQ(turn_of(*pages[1]), turn_of(*pages[0])) << "the turned page is the mirror image of the upright one";
    }
    g_app_state = nullptr;
}
