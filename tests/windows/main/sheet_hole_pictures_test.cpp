// Every hole the machine cuts shows in every picture of a result sheet: on the screen, in an
// exported picture and on the printed page (which the print preview shows), upright and turned,
// with the colour pieces on and off. Two frames carry a hole inside their window: one a circle
// inside a square window, listed after it; one a square listed before a square window. Each
// picture is judged by its own pixels: the holes' outlines are blue, so every hole is a blue
// ring of pixels, and a ring lying within another ring's box is a hole inside a window; inside
// it the picture is white, not the frame's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "drawing/sheet_view.h"
#include "drawing/wx/image_export.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "tests/gui/x_window_watch.h"
#include "tests/drawing/drawing_test_support.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/main/main_tolq_window.h"
#include "windows/statistics/printout_sheets_window.h"

namespace {

using namespace main_window_test;
using drawing_test::circle_shape;
using drawing_test::hole_of;
using drawing_test::rectangle_shape;
using namespace std::chrono_literals;

constexpr int32_t k_frame_a_colour = 0x3080C0;
constexpr int32_t k_frame_b_colour = 0x30C080;

// A sheet of 300 × 150 with two frames of 100 × 100 and a window of 80 × 80 each. Frame A's
// second hole is a circle of radius 6 in the middle of its window; frame B's first hole is a
// square of 12 in the middle of its window, listed before the window.
t_nested_sheet island_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape = rectangle_shape(0, 0, 300, 150);
    t_nested_piece a;
    a.main_shape = rectangle_shape(20, 25, 120, 125);
    a.holes.push_back(hole_of(rectangle_shape(30, 35, 110, 115)));
    a.holes.push_back(hole_of(circle_shape(70, 75, 6)));
    a.color = k_frame_a_colour;
    a.label = t_wide_string::from_utf8("A");
    t_nested_piece b;
    b.main_shape = rectangle_shape(170, 25, 270, 125);
    b.holes.push_back(hole_of(rectangle_shape(214, 69, 226, 81)));
    b.holes.push_back(hole_of(rectangle_shape(180, 35, 260, 115)));
    b.color = k_frame_b_colour;
    b.label = t_wide_string::from_utf8("B");
    sheet.pieces = {a, b};
    for (std::size_t i = 0; i < sheet.pieces.size(); ++i)
        sheet.pieces[i].index = static_cast<int32_t>(i);
    sheet.quantity = 1;
    sheet.count_parts_in_holes(1e-6);
    return sheet;
}

// A hole's outline: blue, or blue blended with what lies beside it.
bool is_hole_pen(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y);
    const int g = image.GetGreen(x, y);
    const int b = image.GetBlue(x, y);
    return b - std::max(r, g) >= 100;
}

struct t_ring {
    int x0, y0, x1, y1;  // the box of its pixels

    bool within(const t_ring& other) const
    {
        return x0 > other.x0 && y0 > other.y0 && x1 < other.x1 && y1 < other.y1;
    }
};

// The boxes of the 8-connected groups of hole-pen pixels in `area` of `image`.
std::vector<t_ring> hole_rings(const wxImage& image, const wxRect& area)
{
    const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    std::vector<char> seen(static_cast<std::size_t>(image.GetWidth()) * image.GetHeight(), 0);
    const auto at = [&](int x, int y) -> char& { return seen[static_cast<std::size_t>(y) * image.GetWidth() + x]; };
    std::vector<t_ring> rings;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
            if (at(x, y) || !is_hole_pen(image, x, y))
                continue;
            t_ring ring{x, y, x, y};
            std::vector<wxPoint> stack{{x, y}};
            at(x, y) = 1;
            while (!stack.empty()) {
                const wxPoint p = stack.back();
                stack.pop_back();
                ring = {std::min(ring.x0, p.x), std::min(ring.y0, p.y), std::max(ring.x1, p.x), std::max(ring.y1, p.y)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x + dx;
                        const int ny = p.y + dy;
                        if (inside.Contains(nx, ny) && !at(nx, ny) && is_hole_pen(image, nx, ny)) {
                            at(nx, ny) = 1;
                            stack.push_back({nx, ny});
                        }
                    }
            }
            rings.push_back(ring);
        }
    return rings;
}

// What one picture shows of the holes: how many windows and how many holes lie inside a
// window, and how many of those are white in their middle.
struct t_holes_seen {
    int windows = 0;
    int inner = 0;
    int inner_white = 0;
};

t_holes_seen holes_seen(const wxImage& image, const wxRect& area)
{
    const std::vector<t_ring> rings = hole_rings(image, area);
    t_holes_seen seen;
    for (const t_ring& ring : rings) {
        const bool inner =
            std::any_of(rings.begin(), rings.end(), [&](const t_ring& other) { return ring.within(other); });
        if (!inner) {
            ++seen.windows;
            continue;
        }
        ++seen.inner;
        if (gui_test::is_white(image, (ring.x0 + ring.x1) / 2, (ring.y0 + ring.y1) / 2))
            ++seen.inner_white;
    }
    return seen;
}

t_holes_seen holes_seen(const wxImage& image)
{
    return holes_seen(image, wxRect(0, 0, image.GetWidth(), image.GetHeight()));
}

struct t_hole_picture_case {
    const char* name;
    bool colour;
    bool mirror;
    wxSize window = k_window_size;
};

void PrintTo(const t_hole_picture_case& c, std::ostream* out)
{
    *out << c.name;
}

class sheet_hole_pictures : public testing::TestWithParam<t_hole_picture_case> {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        state_.interface_settings.mirror = GetParam().mirror;
        state_.interface_settings.show_info_2d.show_color_pieces_2d = GetParam().colour;
        g_optimization_manager->true_shape_results.push_back(island_sheet());
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), GetParam().window);
        window_->Show();
        gui_test::settle();
    }
    void TearDown() override
    {
        window_->Destroy();
        wxYield();
        tear_down_records();
    }

    std::string name(const char* what) const { return std::string("sheet_holes_") + GetParam().name + "_" + what + ".png"; }

    // The canvas as the X server shows it, once both frames' windows are on it.
    t_holes_seen on_screen()
    {
        wxWindow* canvas = window_->sheet_view_canvas;
        wxImage screen;
        t_holes_seen seen;
        gui_test::wait_until(
            [&] {
                canvas->Refresh();
                canvas->Update();
                gui_test::settle();
                screen = gui_test::x_picture().image();
                seen = screen.IsOk() ? holes_seen(screen, canvas->GetScreenRect()) : t_holes_seen{};
                return seen.windows >= 2;
            },
            30s);
        if (screen.IsOk())
            screen.GetSubImage(canvas->GetScreenRect()).SaveFile(gui_test::screenshot_path(name("screen")),
                                                                 wxBITMAP_TYPE_PNG);
        return seen;
    }

    t_holes_seen exported()
    {
        const std::string path = gui_test::screenshot_path(name("exported"));
        export_nested_sheet_image(&g_optimization_manager->true_shape_results[0], path, state_.interface_settings);
        wxImage picture;
        if (!picture.LoadFile(path, wxBITMAP_TYPE_PNG))
            return {};
        return holes_seen(picture);
    }

    // The sheet's page of the sheet printout on an A4 page at 150 dpi, as the preview draws it.
    t_holes_seen printed(t_print_direction direction)
    {
        t_printout_sheets_window printout("Print", direction);
        wxBitmap page(1240, 1754);
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        gui_test::attach_printer_page(printout, dc, wxSize(1240, 1754), 150);
        EXPECT_TRUE(printout.OnPrintPage(1));
        const bool turned = printout.last_fit().turned;
        EXPECT_EQ(turned, direction == t_print_direction::rotated);
        printout.SetDC(nullptr);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = page.ConvertToImage();
        image.SaveFile(gui_test::screenshot_path(name(turned ? "printed_turned" : "printed_upright")),
                       wxBITMAP_TYPE_PNG);
        return holes_seen(image);
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

}  // namespace

TEST_P(sheet_hole_pictures, every_picture_shows_the_hole_inside_a_window)
{
    ASSERT_EQ(g_sheet_view.shown_nested_sheet, &g_optimization_manager->true_shape_results[0]);
    const struct {
        const char* picture;
        t_holes_seen seen;
    } pictures[] = {
        {"screen", on_screen()},
        {"exported picture", exported()},
        {"upright page", printed(t_print_direction::as_it_is)},
        {"turned page", printed(t_print_direction::rotated)},
    };
    for (const auto& p : pictures) {
        EXPECT_EQ(p.seen.windows, 2) << p.picture << ": both frames' windows";
        EXPECT_EQ(p.seen.inner, 2) << p.picture << ": the hole inside each window";
        EXPECT_EQ(p.seen.inner_white, 2) << p.picture << ": nothing of the frame inside those holes";
    }
}

INSTANTIATE_TEST_SUITE_P(views, sheet_hole_pictures,
                         testing::Values(t_hole_picture_case{"colour_y_down", true, false},
                                         t_hole_picture_case{"colour_y_up", true, true},
                                         t_hole_picture_case{"outlines_y_down", false, false},
                                         t_hole_picture_case{"outlines_y_up", false, true},
                                         t_hole_picture_case{"colour_1024x768", true, false, wxSize(1024, 768)}),
                         [](const testing::TestParamInfo<t_hole_picture_case>& info) { return info.param.name; });
