// Fitting a layout to a printed page: the text scale and margin from the resolutions and the
// print font, the zoom and offsets of the upright and the turned placement, which one each
// direction takes, layouts with nothing to fit, and which result sheet each page shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/print_layout.h"

namespace {

// A "W" 3 pixels high per unit of text scale, plus 1 (19 pixels at 6.25, 16 at 5); remembers
// what it was asked to measure.
class t_probe_measurer : public t_text_measurer {
public:
    int32_t text_width(std::u16string_view text, const t_font_spec&, double scale) override
    {
        return static_cast<int32_t>(text.size() * 2 * scale);
    }
    int32_t text_height(std::u16string_view text, const t_font_spec& font, double scale) override
    {
        texts.emplace_back(text);
        fonts.push_back(font.name);
        scales.push_back(scale);
        return static_cast<int32_t>(scale * 3) + 1;
    }
    std::vector<std::u16string> texts;
    std::vector<std::string> fonts;
    std::vector<double> scales;
};

// A drawing whose bounds are one rectangle (the first layer's).
t_drawing box_drawing(double x, double y, double width, double height)
{
    t_drawing drawing;
    drawing.add_layer("draw");
    drawing.add_rectangle(x, y, width, height, k_colour_white, k_fill_solid);
    drawing.update_bounds();
    return drawing;
}

// 600 dpi from a 96 dpi screen.
t_print_page_metrics page_of(int32_t width, int32_t height)
{
    return {width, height, 600.0, 96, 96};
}

const t_font_spec k_print_font{"DejaVu Serif", 12, true, false};

}  // namespace

TEST(print_fit, text_scale_and_margin_come_from_the_resolutions_and_the_w_of_the_print_font)
{
    t_probe_measurer measurer;
    const t_drawing drawing = box_drawing(0, 0, 2000, 1000);
    const t_print_fit upright = upright_print_fit(drawing, page_of(2100, 3000), measurer, k_print_font);
    EXPECT_DOUBLE_EQ(upright.text_scale, 6.25);
    EXPECT_EQ(upright.margin, 29) << "a W of 19 pixels plus 10";
    ASSERT_FALSE(measurer.texts.empty());
    EXPECT_EQ(measurer.texts.back(), u"W");
    EXPECT_EQ(measurer.fonts.back(), "DejaVu Serif") << "measured in the print font";
    EXPECT_DOUBLE_EQ(measurer.scales.back(), 6.25);

    // The turned placement scales by the screen's horizontal resolution, the upright one by
    // its vertical resolution.
    const t_print_page_metrics uneven{2100, 3000, 600.0, 96, 120};
    EXPECT_DOUBLE_EQ(upright_print_fit(drawing, uneven, measurer, k_print_font).text_scale, 5.0);
    EXPECT_EQ(upright_print_fit(drawing, uneven, measurer, k_print_font).margin, 26);
    EXPECT_DOUBLE_EQ(turned_print_fit(drawing, uneven, measurer, k_print_font).text_scale, 6.25);
    EXPECT_EQ(turned_print_fit(drawing, uneven, measurer, k_print_font).margin, 29);
}

struct t_direction_case {
    const char* name;
    int32_t page_width;
    int32_t page_height;
    t_print_direction direction;
    bool turned;
    double zoom;
    double layout_width = 2000;
    double layout_height = 1000;
};

class print_direction_choice : public testing::TestWithParam<t_direction_case> {};

// A sheet twice as long as wide (2000 × 1000) with margins of 29: on a portrait page of
// 2100 × 3000 the upright zoom is 2042 / 2000, the turned one 2942 / 2000; on a landscape
// page the other way round. A sheet twice as tall as wide (1000 × 2000) swaps the two, and
// its turned zoom is bound by the page width instead of its height.
TEST_P(print_direction_choice, picks_the_placement_and_its_zoom)
{
    const t_direction_case& c = GetParam();
    t_probe_measurer measurer;
    const t_drawing drawing = box_drawing(0, 0, c.layout_width, c.layout_height);
    const t_print_page_metrics page = page_of(c.page_width, c.page_height);
    const t_print_fit upright = upright_print_fit(drawing, page, measurer, k_print_font);
    const t_print_fit turned = turned_print_fit(drawing, page, measurer, k_print_font);
    const t_print_fit& chosen = chosen_print_fit(c.direction, upright, turned);
    EXPECT_TRUE(chosen.printable);
    EXPECT_EQ(chosen.turned, c.turned);
    EXPECT_DOUBLE_EQ(chosen.zoom, c.zoom);
}

INSTANTIATE_TEST_SUITE_P(
    cases, print_direction_choice,
    testing::Values(
        t_direction_case{"automatic_portrait_turns", 2100, 3000, t_print_direction::automatic, true, 2942.0 / 2000},
        t_direction_case{"automatic_landscape_stays_upright", 3000, 2100, t_print_direction::automatic, false,
                         2942.0 / 2000},
        t_direction_case{"as_it_is_portrait_stays_upright", 2100, 3000, t_print_direction::as_it_is, false,
                         2042.0 / 2000},
        t_direction_case{"as_it_is_landscape", 3000, 2100, t_print_direction::as_it_is, false, 2942.0 / 2000},
        t_direction_case{"rotated_landscape_turns_smaller", 3000, 2100, t_print_direction::rotated, true,
                         2042.0 / 2000},
        t_direction_case{"rotated_portrait", 2100, 3000, t_print_direction::rotated, true, 2942.0 / 2000},
        // A square layout on a square page: equal zooms, and a tie prints upright.
        t_direction_case{"automatic_tie_on_a_square_page", 2000, 2000, t_print_direction::automatic, false,
                         1942.0 / 2000},
        t_direction_case{"automatic_portrait_keeps_a_tall_layout_upright", 2100, 3000, t_print_direction::automatic,
                         false, 2942.0 / 2000, 1000, 2000},
        t_direction_case{"rotated_portrait_tall_layout_fills_the_width", 2100, 3000, t_print_direction::rotated, true,
                         2042.0 / 2000, 1000, 2000},
        t_direction_case{"automatic_landscape_turns_a_tall_layout", 3000, 2100, t_print_direction::automatic, true,
                         2942.0 / 2000, 1000, 2000}),
    [](const testing::TestParamInfo<t_direction_case>& info) { return std::string(info.param.name); });

// Wherever the layout lies in its own coordinates, its bounds land on the margin at the top
// and left and stay inside the margin at the right and bottom, in both placements.
TEST(print_fit, the_bounds_keep_the_margin_from_every_edge)
{
    struct t_case {
        double x, y, width, height;
        int32_t page_width, page_height;
    };
    const t_case cases[] = {
        {100, 50, 2000, 1000, 2100, 3000},   {-300, -700, 1000, 2000, 2100, 3000}, {0, 0, 1, 1, 4961, 7016},
        {1e6, 2e6, 3000, 250, 3000, 2100},   {12.5, 0.25, 70, 30, 600, 850},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.width << " x " << c.height << " on "
                                        << c.page_width << " x " << c.page_height);
        t_probe_measurer measurer;
        const t_drawing drawing = box_drawing(c.x, c.y, c.width, c.height);
        const t_print_page_metrics page = page_of(c.page_width, c.page_height);

        const t_print_fit up = upright_print_fit(drawing, page, measurer, k_print_font);
        ASSERT_TRUE(up.printable);
        EXPECT_NEAR(up.offset_x + c.x * up.zoom, up.margin, 1.0);
        EXPECT_NEAR(up.offset_y + c.y * up.zoom, up.margin, 1.0);
        EXPECT_LE(up.offset_x + (c.x + c.width) * up.zoom, c.page_width - up.margin + 1.0);
        EXPECT_LE(up.offset_y + (c.y + c.height) * up.zoom, c.page_height - up.margin + 1.0);
        // Counted from the page's bottom edge (y up), the layout's far end stays at the top
        // margin: the same place on the page.
        EXPECT_NEAR(c.page_height - up.offset_y_from_bottom - (c.y + c.height) * up.zoom, up.margin, 1.0);

        // Turned: the layout's y across the page, its x down the page.
        const t_print_fit tu = turned_print_fit(drawing, page, measurer, k_print_font);
        ASSERT_TRUE(tu.printable);
        EXPECT_TRUE(tu.turned);
        EXPECT_NEAR(tu.offset_x + c.y * tu.zoom, tu.margin, 1.0);
        EXPECT_NEAR(tu.offset_y + c.x * tu.zoom, tu.margin, 1.0);
        EXPECT_LE(tu.offset_x + (c.y + c.height) * tu.zoom, c.page_width - tu.margin + 1.0);
        EXPECT_LE(tu.offset_y + (c.x + c.width) * tu.zoom, c.page_height - tu.margin + 1.0);
        EXPECT_NEAR(c.page_height - tu.offset_y_from_bottom - (c.x + c.width) * tu.zoom, tu.margin, 1.0);
    }
}

// A layout without width and height has no finite zoom, and a page no larger than its two
// margins has no room: nothing is printed rather than something at an infinite or negative
// scale. A layout flat along one axis still fits by the other.
TEST(print_fit, nothing_to_fit_prints_nothing)
{
    struct t_case {
        const char* name;
        t_drawing drawing;
        t_print_page_metrics page;
        bool printable;
    };
    t_drawing point = box_drawing(5, 5, 0, 0);
    t_drawing empty;
    t_drawing emptied = box_drawing(0, 0, 10, 10);
    emptied.layers.front().rectangles.clear();
    emptied.update_bounds();
    const t_case cases[] = {
        {"a point", point, page_of(2100, 3000), false},
        {"an empty drawing", empty, page_of(2100, 3000), false},
        {"a drawing whose shapes were removed", emptied, page_of(2100, 3000), false},
        {"a page within its margins", box_drawing(0, 0, 10, 10), page_of(58, 3000), false},
        {"no printer resolution", box_drawing(0, 0, 10, 10), t_print_page_metrics{2100, 3000, 0.0, 96, 96}, false},
        {"no screen resolution", box_drawing(0, 0, 10, 10), t_print_page_metrics{2100, 3000, 600.0, 0, 0}, false},
        {"a flat line along x", box_drawing(0, 0, 100, 0), page_of(2100, 3000), true},
        {"a flat line along y", box_drawing(0, 0, 0, 100), page_of(2100, 3000), true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_probe_measurer measurer;
        const t_print_fit up = upright_print_fit(c.drawing, c.page, measurer, k_print_font);
        const t_print_fit tu = turned_print_fit(c.drawing, c.page, measurer, k_print_font);
        for (const t_print_direction direction :
             {t_print_direction::as_it_is, t_print_direction::rotated, t_print_direction::automatic}) {
            const t_print_fit& fit = chosen_print_fit(direction, up, tu);
            EXPECT_EQ(fit.printable, c.printable);
            if (fit.printable) {
                EXPECT_TRUE(std::isfinite(fit.zoom));
                EXPECT_GT(fit.zoom, 0.0);
            }
        }
    }
}

TEST(print_fit, a_flat_line_fills_the_page_along_its_length)
{
    t_probe_measurer measurer;
    const t_print_fit up = upright_print_fit(box_drawing(0, 0, 100, 0), page_of(2100, 3000), measurer, k_print_font);
    EXPECT_DOUBLE_EQ(up.zoom, (2100.0 - 58) / 100);
}

TEST(print_direction, dialog_items_map_to_directions)
{
    EXPECT_EQ(print_direction_from_index(0), t_print_direction::as_it_is);
    EXPECT_EQ(print_direction_from_index(1), t_print_direction::rotated);
    EXPECT_EQ(print_direction_from_index(2), t_print_direction::automatic);
    EXPECT_EQ(print_direction_from_index(-1), t_print_direction::automatic) << "no selection";
}

// Two true-shape and three rectangular sheets: pages 1–2 the true-shape sheets, 3–5 the
// rectangular ones, each in list order; nothing before page 1 or after the last.
TEST(sheet_pages, true_shape_sheets_come_first_then_rectangular_ones)
{
    EXPECT_EQ(sheet_page_count(2, 3), 5u);
    struct t_expected {
        int32_t page;
        t_sheet_page_kind kind;
        std::size_t index;
    };
    const t_expected expected[] = {
        {0, t_sheet_page_kind::none, 0},        {1, t_sheet_page_kind::nested, 0},
        {2, t_sheet_page_kind::nested, 1},      {3, t_sheet_page_kind::rectangular, 0},
        {4, t_sheet_page_kind::rectangular, 1}, {5, t_sheet_page_kind::rectangular, 2},
        {6, t_sheet_page_kind::none, 0},        {-3, t_sheet_page_kind::none, 0},
    };
    for (const t_expected& e : expected) {
        const t_sheet_page page = sheet_page(e.page, 2, 3);
        EXPECT_EQ(page.kind, e.kind) << "page " << e.page;
        if (e.kind != t_sheet_page_kind::none) {
            EXPECT_EQ(page.index, e.index) << "page " << e.page;
        }
    }
}

TEST(sheet_pages, one_kind_alone_or_none)
{
    EXPECT_EQ(sheet_page_count(0, 0), 0u);
    EXPECT_EQ(sheet_page(1, 0, 0).kind, t_sheet_page_kind::none);
    EXPECT_EQ(sheet_page(1, 0, 2).kind, t_sheet_page_kind::rectangular);
    EXPECT_EQ(sheet_page(2, 0, 2).index, 1u);
    EXPECT_EQ(sheet_page(3, 0, 2).kind, t_sheet_page_kind::none);
    EXPECT_EQ(sheet_page(2, 2, 0).kind, t_sheet_page_kind::nested);
    EXPECT_EQ(sheet_page(3, 2, 0).kind, t_sheet_page_kind::none);
}
