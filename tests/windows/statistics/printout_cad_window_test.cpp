// The shape editor's drawing printed into a memory device context of a fixed page size and
// resolution: exactly one page, the drawing inside the margins upright or turned, the Y axis
// as the interface setting says, a preview's smaller picture of the page, and a drawing
// without extent that prints nothing.
#include <gtest/gtest.h>

#include <cmath>

#include <wx/dcmemory.h>

#include "drawing/wx/renderer.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "windows/statistics/printout_cad_window.h"

namespace {

// A drawing of the shape editor: an outline of `width` × `height` and, at its corner with
// the smaller coordinates, a filled black square of a tenth of the width.
t_drawing editor_drawing(double width, double height)
{
    t_drawing drawing;
    drawing.add_layer("first layer");
    drawing.add_rectangle(0, 0, width, height, k_colour_white, k_fill_none);
    drawing.add_rectangle(0, 0, width / 10, width / 10, k_colour_black, k_fill_solid);
    drawing.update_bounds();
    return drawing;
}

class cad_printout : public testing::Test {
protected:
    void SetUp() override
    {
        state_.interface_settings.font_print = t_font_spec{"DejaVu Sans", 10, false, false};
        g_app_state = &state_;
    }
    void TearDown() override { g_app_state = nullptr; }

    // A page of `width` × `height` printer pixels at 300 dpi from a 96 dpi screen, drawn into
    // a picture of the same size (as on paper) or of `picture_scale` of it (as a preview).
    wxImage print(t_printout_cad_window& printout, int width, int height, double picture_scale = 1.0)
    {
        const int picture_width = static_cast<int>(width * picture_scale);
        const int picture_height = static_cast<int>(height * picture_scale);
        wxBitmap page(picture_width, picture_height);
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        gui_test::attach_printer_page(printout, dc, wxSize(width, height), 300);
        EXPECT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
        dc.SelectObject(wxNullBitmap);
        return page.ConvertToImage();
    }

    t_app_state state_;
};

}  // namespace

TEST_F(cad_printout, has_exactly_one_page)
{
    t_drawing drawing = editor_drawing(2000, 1000);
    t_printout_cad_window printout("Manual Draw", t_print_direction::automatic, &drawing);
    int pages[4] = {};
    printout.GetPageInfo(&pages[0], &pages[1], &pages[2], &pages[3]);
    EXPECT_EQ(std::vector<int>(pages, pages + 4), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_FALSE(printout.HasPage(2));
    EXPECT_FALSE(printout.OnPrintPage(1)) << "no device context: nothing printed";
    EXPECT_EQ(printout.GetTitle(), "Manual Draw");

    wxBitmap page(300, 400);
    wxMemoryDC dc(page);
    gui_test::attach_printer_page(printout, dc, wxSize(300, 400), 300);
    EXPECT_FALSE(printout.OnPrintPage(2)) << "there is no second page";
    printout.SetDC(nullptr);
}

struct t_placement_case {
    const char* name;
    t_print_direction direction;
    bool mirror;  // Y up
    bool turned;
    bool square_at_top;   // the black square's side of the page
    bool square_at_left;
};

class cad_printout_placement : public cad_printout, public testing::WithParamInterface<t_placement_case> {};

// A drawing twice as long as wide on a portrait page of 1050 × 1500: upright it spans the
// page's width, turned its height. The black square marks the drawing's origin: upright it
// lies top left with Y down and bottom left with Y up; turned, the page shows the upright
// picture turned by a quarter turn (never its mirror image): with Y down x runs up the page
// and the square comes to the bottom left, with Y up x runs down it and the square comes to
// the top left.
TEST_P(cad_printout_placement, puts_the_drawing_inside_the_margins)
{
    const t_placement_case& c = GetParam();
    state_.interface_settings.mirror = c.mirror;
    t_drawing drawing = editor_drawing(2000, 1000);
    const t_drawing before = drawing;
    t_printout_cad_window printout("Manual Draw", c.direction, &drawing);
    const wxImage image = print(printout, 1050, 1500);
    const t_print_fit& fit = printout.last_fit();
    ASSERT_TRUE(fit.printable);
    EXPECT_EQ(fit.turned, c.turned);
    EXPECT_DOUBLE_EQ(fit.text_scale, 3.125);

    // The outline fills the room between the margins along one side of the page.
    const gui_test::t_pixel_box box = gui_test::dark_box(image);
    const int m = fit.margin;
    EXPECT_GE(box.left, m - 1);
    EXPECT_GE(box.top, m - 1);
    EXPECT_LE(box.right, 1050 - m + 1);
    EXPECT_LE(box.bottom, 1500 - m + 1);
    const double across = c.turned ? 1000 : 2000;
    const double down = c.turned ? 2000 : 1000;
    EXPECT_NEAR(box.right - box.left, across * fit.zoom, 2.0);
    EXPECT_NEAR(box.bottom - box.top, down * fit.zoom, 2.0);

    // The square: a solid patch a little inside the corner it belongs to.
    const int inset = static_cast<int>(100 * fit.zoom / 2);
    const int x = c.square_at_left ? box.left + inset : box.right - inset;
    const int y = c.square_at_top ? box.top + inset : box.bottom - inset;
    EXPECT_TRUE(gui_test::is_dark(image, x, y)) << "the square at " << x << ", " << y;
    const int other_y = c.square_at_top ? box.bottom - inset : box.top + inset;
    EXPECT_FALSE(gui_test::is_dark(image, x, other_y)) << "and not at the other end";

    EXPECT_EQ(drawing.layers.size(), before.layers.size()) << "the drawing is not changed";
    EXPECT_EQ(drawing.layers[0].rectangles.size(), before.layers[0].rectangles.size());
    EXPECT_EQ(drawing.max_x, before.max_x);
    EXPECT_EQ(drawing.max_y, before.max_y);
}

INSTANTIATE_TEST_SUITE_P(
    cases, cad_printout_placement,
    testing::Values(t_placement_case{"upright_y_down", t_print_direction::as_it_is, false, false, true, true},
                    t_placement_case{"upright_y_up", t_print_direction::as_it_is, true, false, false, true},
                    t_placement_case{"rotated_y_down", t_print_direction::rotated, false, true, false, true},
                    t_placement_case{"rotated_y_up", t_print_direction::rotated, true, true, true, true},
                    t_placement_case{"automatic_turns_on_a_portrait_page", t_print_direction::automatic, false, true,
                                     false, true}),
    [](const testing::TestParamInfo<t_placement_case>& info) { return std::string(info.param.name); });

TEST_F(cad_printout, margin_is_the_w_of_the_print_font_plus_ten)
{
    t_drawing drawing = editor_drawing(200, 100);
    t_printout_cad_window printout("Manual Draw", t_print_direction::as_it_is, &drawing);
    print(printout, 1050, 1500);
    wxBitmap probe_page(10, 10);
    wxMemoryDC dc(probe_page);
    t_drawing_text probe;
    probe.text = u"W";
    probe.font = state_.interface_settings.font_print;
    probe.height = -1;
    EXPECT_EQ(printout.last_fit().margin, label_text_height(dc, probe, 3.125) + 10);
    EXPECT_GT(printout.last_fit().margin, 10);
}

// The preview draws the page into a picture smaller than the printer's page: the drawing,
// the text scale and the margin shrink with it, so the picture shows the page as printed.
TEST_F(cad_printout, a_preview_picture_of_half_the_page_scales_by_half)
{
    t_drawing drawing = editor_drawing(2000, 1000);
    t_printout_cad_window paper("Manual Draw", t_print_direction::as_it_is, &drawing);
    print(paper, 1050, 1500);
    t_printout_cad_window preview("Manual Draw", t_print_direction::as_it_is, &drawing);
    const wxImage image = print(preview, 1050, 1500, 0.5);
    EXPECT_DOUBLE_EQ(preview.last_fit().text_scale, paper.last_fit().text_scale / 2);
    const gui_test::t_pixel_box box = gui_test::dark_box(image);
    EXPECT_LE(box.right, 525 - preview.last_fit().margin + 1) << "inside the picture's margin";
    EXPECT_NEAR(box.right - box.left, 2000 * preview.last_fit().zoom, 2.0);
}

// A drawing without width and height has no finite zoom: its page stays empty, and so does
// the page of a null drawing.
TEST_F(cad_printout, a_drawing_without_extent_prints_an_empty_page)
{
    t_drawing point;
    point.add_layer("first layer");
    point.add_circle(0, 40, 40, 0, k_colour_black, k_colour_black, k_fill_solid);
    point.update_bounds();
    ASSERT_EQ(point.max_x - point.min_x, 0.0);
    ASSERT_EQ(point.max_y - point.min_y, 0.0);
    t_drawing empty;
    for (t_drawing* drawing : {&point, &empty, static_cast<t_drawing*>(nullptr)}) {
        t_printout_cad_window printout("Manual Draw", t_print_direction::automatic, drawing);
        const wxImage image = print(printout, 1050, 1500);
        EXPECT_FALSE(printout.last_fit().printable);
        const gui_test::t_pixel_box box = gui_test::dark_box(image);
        EXPECT_GT(box.left, box.right) << "nothing drawn";
    }
}
