// The result sheets printed into a memory device context of a fixed page size and
// resolution: one page per sheet, true-shape sheets first and bars never, each sheet fitted
// to its page in the chosen direction with the print font's margin and text scale, and a
// printed rectangular and true-shape page as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/dcmemory.h>

#include "drawing/sheet_drawing.h"
#include "drawing/wx/renderer.h"
#include "optimizer/optimization_manager.h"
#include "project/project_file.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/test_shapes.h"
#include "windows/statistics/printout_sheets_window.h"

namespace {

t_mixed_number mixed(double v)
{
    return t_mixed_number::from_double(v);
}

// A dark pixel at (x, y) or next to it.
bool dark_near(const wxImage& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < image.GetWidth() && y + dy < image.GetHeight() &&
                gui_test::is_dark(image, x + dx, y + dy))
                return true;
    return false;
}

// A board of `length` × `width` with one labelled part of half its size in its corner.
t_rectangular_sheet_result board(double length, double width)
{
    t_rectangular_sheet_result sheet;
    sheet.board.length = mixed(length);
    sheet.board.width = mixed(width);
    sheet.board.bottom = {mixed(length), mixed(width)};
    t_placed_part part;
    part.length = mixed(length / 2);
    part.width = mixed(width / 2);
    part.bottom = {mixed(length / 2), mixed(width / 2)};
    part.label = t_wide_string::from_utf8("door");
    sheet.pieces.push_back(part);
    sheet.quantity = 1;
    return sheet;
}

// A true-shape sheet of 300 × 900 holding one square piece.
t_nested_sheet tall_nested_sheet()
{
    t_nested_sheet sheet;
    sheet.main_shape.polygon = test_shapes::polygon_of({{0, 0}, {300, 0}, {300, 900}, {0, 900}});
    t_nested_piece piece;
    piece.main_shape.polygon = test_shapes::polygon_of({{10, 10}, {110, 10}, {110, 110}, {10, 110}});
    piece.label = t_wide_string::from_utf8("P");
    sheet.pieces.push_back(piece);
    sheet.quantity = 1;
    return sheet;
}

// The demo's one true-shape result sheet.
t_nested_sheet demo_nested_sheet()
{
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rects;
    t_bar_result_list bars;
    t_nested_sheet_list sheets;
    EXPECT_EQ(load_project(std::string(VELMORA_TEST_DATA_DIR) + "/drawing/true_shape_demo_result.xml", parts, false,
                           stock, false, parameters, false, rects, false, bars, sheets, true, nullptr, false),
              1);
    return sheets.empty() ? t_nested_sheet{} : sheets.front();
}

class sheets_printout : public testing::Test {
protected:
    void SetUp() override
    {
        state_.interface_settings.font_print = t_font_spec{"DejaVu Sans", 10, false, false};
        g_app_state = &state_;
        g_optimization_manager = std::make_unique<t_optimization_manager>();
    }
    void TearDown() override
    {
        g_optimization_manager.reset();
        g_app_state = nullptr;
    }

    // Two true-shape sheets, three rectangular ones of different proportions, and a bar.
    void five_sheets_and_a_bar()
    {
        t_optimization_manager& m = *g_optimization_manager;
        m.true_shape_results.push_back(demo_nested_sheet());
        m.true_shape_results.push_back(tall_nested_sheet());
        m.rectangular_results.push_back(board(1000, 500));
        m.rectangular_results.push_back(board(600, 600));
        m.rectangular_results.push_back(board(400, 1200));
        m.linear_results.emplace_back();
    }

    // A page of `width` × `height` pixels at 600 dpi from a 96 dpi screen.
    void attach(t_printout_sheets_window& printout, int width, int height)
    {
        page_ = wxBitmap(width, height);
        dc_.SelectObject(page_);
        dc_.SetBackground(*wxWHITE_BRUSH);
        dc_.Clear();
        gui_test::attach_printer_page(printout, dc_, wxSize(width, height), 600);
    }
    wxImage picture()
    {
        dc_.SelectObject(wxNullBitmap);
        return page_.ConvertToImage();
    }

    // The extent of a sheet's drawing, as the page fits it.
    static wxRealPoint extent(const t_drawing& drawing)
    {
        return {drawing.max_x - drawing.min_x, drawing.max_y - drawing.min_y};
    }

    t_app_state state_;
    wxBitmap page_{10, 10};
    wxMemoryDC dc_;
};

}  // namespace

TEST_F(sheets_printout, five_sheets_give_five_pages_true_shape_first_and_no_bar)
{
    five_sheets_and_a_bar();
    t_printout_sheets_window printout("Print", t_print_direction::automatic);
    attach(printout, 2100, 3000);
    int pages[4] = {};
    printout.GetPageInfo(&pages[0], &pages[1], &pages[2], &pages[3]);
    EXPECT_EQ(std::vector<int>(pages, pages + 4), (std::vector<int>{1, 5, 1, 5}));
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_FALSE(printout.HasPage(6)) << "the bar has no page";

    // Each page shows its own sheet: the zoom it was fitted with belongs to that sheet's
    // extent (the five extents differ).
    const t_optimization_manager& m = *g_optimization_manager;
    std::vector<wxRealPoint> extents;
    for (const t_nested_sheet& sheet : m.true_shape_results) {
        t_drawing drawing;
        drawing_from_nested_sheet(sheet, drawing, state_.interface_settings);
        extents.push_back(extent(drawing));
    }
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results) {
        t_drawing drawing;
        drawing_from_rectangular_sheet(sheet, drawing, state_.interface_settings);
        extents.push_back(extent(drawing));
    }
    const std::vector<t_sheet_page> expected = {{t_sheet_page_kind::nested, 0},
                                                {t_sheet_page_kind::nested, 1},
                                                {t_sheet_page_kind::rectangular, 0},
                                                {t_sheet_page_kind::rectangular, 1},
                                                {t_sheet_page_kind::rectangular, 2}};
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        ASSERT_TRUE(printout.HasPage(page));
        ASSERT_TRUE(printout.OnPrintPage(page));
        EXPECT_EQ(printout.last_page().kind, expected[page - 1].kind);
        EXPECT_EQ(printout.last_page().index, expected[page - 1].index);
        const t_print_fit& fit = printout.last_fit();
        ASSERT_TRUE(fit.printable);
        const wxRealPoint e = extents[page - 1];
        const double across = fit.turned ? e.y : e.x;
        const double down = fit.turned ? e.x : e.y;
        const double room = 2100 - 2.0 * fit.margin;
        const double room_down = 3000 - 2.0 * fit.margin;
        EXPECT_NEAR(fit.zoom, std::min(room / across, room_down / down), 1e-9);
    }
}

TEST_F(sheets_printout, without_sheets_or_a_device_context_nothing_is_printed)
{
    t_printout_sheets_window printout("Print", t_print_direction::automatic);
    g_optimization_manager->linear_results.emplace_back();  // bars alone are no sheets
    int pages[4] = {};
    printout.GetPageInfo(&pages[0], &pages[1], &pages[2], &pages[3]);
    EXPECT_EQ(std::vector<int>(pages, pages + 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_FALSE(printout.HasPage(1));
    attach(printout, 2100, 3000);
    EXPECT_FALSE(printout.OnPrintPage(1));

    g_optimization_manager->rectangular_results.push_back(board(1000, 500));
    t_printout_sheets_window without_dc("Print", t_print_direction::automatic);
    EXPECT_TRUE(without_dc.HasPage(1)) << "pages are counted afresh";
    EXPECT_FALSE(without_dc.OnPrintPage(1));
}

struct t_sheet_direction_case {
    const char* name;
    int page_width;
    int page_height;
    t_print_direction direction;
    bool turned;
};

class sheets_printout_direction : public sheets_printout, public testing::WithParamInterface<t_sheet_direction_case> {};

// A board twice as long as wide: "Automatic" turns it on a portrait page and keeps it upright
// on a landscape page; the other two choices always obey. The printed board's box shows it.
TEST_P(sheets_printout_direction, turns_the_sheet_as_chosen)
{
    const t_sheet_direction_case& c = GetParam();
    g_optimization_manager->rectangular_results.push_back(board(2000, 1000));
    t_printout_sheets_window printout("Print", c.direction);
    attach(printout, c.page_width, c.page_height);
    ASSERT_TRUE(printout.OnPrintPage(1));
    const t_print_fit& fit = printout.last_fit();
    EXPECT_EQ(fit.turned, c.turned);
    EXPECT_DOUBLE_EQ(fit.text_scale, 6.25);
    const wxImage image = picture();

    // The board's four edges lie where the fit puts them: its near edges on the margin, its
    // length across the page upright and down the page turned.
    const double across = (c.turned ? 1000 : 2000) * fit.zoom;
    const double down = (c.turned ? 2000 : 1000) * fit.zoom;
    const int left = fit.margin;
    const int top = fit.margin;
    const int right = static_cast<int>(fit.margin + across);
    const int bottom = static_cast<int>(fit.margin + down);
    const int middle_x = (left + right) / 2;
    const int middle_y = (top + bottom) / 2;
    EXPECT_TRUE(dark_near(image, left, middle_y)) << "left edge";
    EXPECT_TRUE(dark_near(image, right, middle_y)) << "right edge";
    EXPECT_TRUE(dark_near(image, middle_x, top)) << "top edge";
    EXPECT_TRUE(dark_near(image, middle_x, bottom)) << "bottom edge";
    EXPECT_LE(right, c.page_width - fit.margin + 1);
    EXPECT_LE(bottom, c.page_height - fit.margin + 1);
    EXPECT_TRUE(c.turned ? down > across : across > down);

    // The sizes and the caption take the print font's line of the margin; its last 10 pixels
    // stay free.
    const gui_test::t_pixel_box box = gui_test::dark_box(image);
    EXPECT_GE(box.left, k_print_margin_extra);
    EXPECT_GE(box.top, k_print_margin_extra);
    EXPECT_LT(box.right, c.page_width - k_print_margin_extra);
    EXPECT_LT(box.bottom, c.page_height - k_print_margin_extra);
}

INSTANTIATE_TEST_SUITE_P(
    cases, sheets_printout_direction,
    testing::Values(t_sheet_direction_case{"automatic_portrait", 2100, 3000, t_print_direction::automatic, true},
                    t_sheet_direction_case{"automatic_landscape", 3000, 2100, t_print_direction::automatic, false},
                    t_sheet_direction_case{"as_it_is_portrait", 2100, 3000, t_print_direction::as_it_is, false},
                    t_sheet_direction_case{"rotated_landscape", 3000, 2100, t_print_direction::rotated, true}),
    [](const testing::TestParamInfo<t_sheet_direction_case>& info) { return std::string(info.param.name); });

TEST_F(sheets_printout, text_scale_and_margin_follow_the_printer_and_the_print_font)
{
    g_optimization_manager->rectangular_results.push_back(board(1000, 500));
    t_printout_sheets_window printout("Print", t_print_direction::as_it_is);
    attach(printout, 2100, 3000);
    ASSERT_TRUE(printout.OnPrintPage(1));
    t_drawing_text probe;
    probe.text = u"W";
    probe.font = state_.interface_settings.font_print;
    probe.height = -1;
    EXPECT_DOUBLE_EQ(printout.last_fit().text_scale, 6.25);
    EXPECT_EQ(printout.last_fit().margin, label_text_height(dc_, probe, 6.25) + 10);
}

// Pictures to look at: an A4 page at 150 dpi of a rectangular sheet (upright on a landscape
// page) and of the demo's true-shape sheet (portrait, automatic), captions and labels in the
// print font, everything inside the margins.
TEST_F(sheets_printout, printed_pages_as_pictures)
{
    t_optimization_manager& m = *g_optimization_manager;
    m.true_shape_results.push_back(demo_nested_sheet());
    t_rectangular_sheet_result sheet = board(2800, 2070);
    t_placed_part second;
    second.length = mixed(1000);
    second.width = mixed(700);
    second.top = {mixed(1400), mixed(0)};
    second.bottom = {mixed(2400), mixed(700)};
    second.label = t_wide_string::from_utf8("shelf");
    sheet.pieces.push_back(second);
    t_waste_record waste;
    waste.top = {mixed(1400), mixed(1035)};
    waste.bottom = {mixed(2800), mixed(2070)};
    sheet.wastes.push_back(waste);
    m.rectangular_results.push_back(sheet);

    struct t_picture {
        int page;
        int width;
        int height;
        const char* name;
    };
    for (const t_picture& p : {t_picture{1, 1240, 1754, "printed_true_shape_page.png"},
                               t_picture{2, 1754, 1240, "printed_rectangular_page.png"}}) {
        t_printout_sheets_window printout("Print", t_print_direction::automatic);
        page_ = wxBitmap(p.width, p.height);
        dc_.SelectObject(page_);
        dc_.SetBackground(*wxWHITE_BRUSH);
        dc_.Clear();
        gui_test::attach_printer_page(printout, dc_, wxSize(p.width, p.height), 150);
        ASSERT_TRUE(printout.OnPrintPage(p.page));
        const wxImage image = picture();
        EXPECT_TRUE(gui_test::save_png(page_, p.name));
        const gui_test::t_pixel_box box = gui_test::dark_box(image);
        ASSERT_LE(box.left, box.right) << p.name << ": something is printed";
        EXPECT_GE(box.left, k_print_margin_extra) << p.name;
        EXPECT_GE(box.top, k_print_margin_extra) << p.name;
        EXPECT_LT(box.right, p.width - k_print_margin_extra) << p.name;
        EXPECT_LT(box.bottom, p.height - k_print_margin_extra) << p.name;
    }
}

// A sheet whose drawing has neither width nor height has no finite zoom: its page is there
// and stays empty, and the pages around it print as usual.
TEST_F(sheets_printout, a_sheet_without_extent_leaves_its_page_empty)
{
    g_optimization_manager->rectangular_results.push_back(board(0, 0));
    g_optimization_manager->rectangular_results.push_back(board(1000, 500));
    t_printout_sheets_window printout("Print", t_print_direction::automatic);
    attach(printout, 2100, 3000);
    ASSERT_TRUE(printout.OnPrintPage(1));
    EXPECT_FALSE(printout.last_fit().printable);
    const gui_test::t_pixel_box empty = gui_test::dark_box(picture());
    EXPECT_GT(empty.left, empty.right) << "nothing drawn";

    attach(printout, 2100, 3000);
    ASSERT_TRUE(printout.OnPrintPage(2));
    EXPECT_TRUE(printout.last_fit().printable);
    const gui_test::t_pixel_box drawn = gui_test::dark_box(picture());
    EXPECT_LE(drawn.left, drawn.right);
}
