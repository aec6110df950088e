// Fitting a drawn sheet into the canvas.
#include <gtest/gtest.h>

#include "drawing/sheet_view_math.h"

namespace {

struct t_fit_case {
    const char* name;
    double width, height, margin;
    double min_x, min_y, max_x, max_y;
    double zoom;
    int pan_x, pan_y;
};

class fit_sheet : public testing::TestWithParam<t_fit_case> {};

TEST_P(fit_sheet, zoom_is_the_smaller_axis_and_the_corner_sits_at_the_margin)
{
    const t_fit_case& c = GetParam();
    const t_sheet_fit fit = fit_sheet_view(c.width, c.height, c.margin, c.min_x, c.min_y, c.max_x, c.max_y);
    EXPECT_DOUBLE_EQ(fit.zoom, c.zoom);
    EXPECT_EQ(fit.pan_x, c.pan_x);
    EXPECT_EQ(fit.pan_y, c.pan_y);
}

INSTANTIATE_TEST_SUITE_P(
    cases, fit_sheet,
    testing::Values(
        // (800 - 40) / 200 = 3.8 against (600 - 40) / 100 = 5.6.
        t_fit_case{"width_limits", 800, 600, 20, 0, 0, 200, 100, 3.8, 20, 20},
        // (800 - 40) / 100 = 7.6 against (600 - 40) / 200 = 2.8.
        t_fit_case{"height_limits", 800, 600, 20, 0, 0, 100, 200, 2.8, 20, 20},
        // pan = int(20 - 10 * 2.8) = int(-8) and int(20 - (-5) * 2.8) = int(34).
        t_fit_case{"offset_corner", 800, 600, 20, 10, -5, 110, 195, 2.8, -8, 34},
        // int() truncates toward zero: 20 - 3 * 1.8 = 14.6, 20 - 7 * 1.8 = 7.4, 20 - 13 * 1.8 = -3.4.
        t_fit_case{"pan_truncates", 400, 1000, 20, 3, 7, 203, 107, 1.8, 14, 7},
        t_fit_case{"negative_pan_truncates", 400, 1000, 20, 13, 7, 213, 107, 1.8, -3, 7},
        // A canvas smaller than its margins counts as one pixel of room.
        t_fit_case{"canvas_smaller_than_margins", 30, 30, 20, 0, 0, 100, 50, 0.01, 20, 20},
        // An axis without extent does not limit the zoom; neither axis: zoom 1.
        t_fit_case{"flat_drawing", 800, 600, 20, 0, 5, 100, 5, 7.6, 20, 20},
        t_fit_case{"empty_drawing", 800, 600, 20, 1e308, 1e308, -1e308, -1e308, 1.0, 20, 20}),
    [](const testing::TestParamInfo<t_fit_case>& info) { return info.param.name; });

TEST(fit_sheet_drawing, reads_the_drawing_bounds)
{
    t_drawing drawing;
    drawing.add_layer("draw");
    drawing.add_rectangle(10, 20, 100, 50, 0xFFFFFF, 0);
    drawing.update_bounds();
    const t_sheet_fit fit = fit_sheet_view(240, 140, 20, drawing);
    EXPECT_DOUBLE_EQ(fit.zoom, 2.0);
    EXPECT_EQ(fit.pan_x, 0);
    EXPECT_EQ(fit.pan_y, -20);
    const t_sheet_fit empty = fit_sheet_view(240, 140, 20, t_drawing{});
    EXPECT_DOUBLE_EQ(empty.zoom, 1.0);
    EXPECT_EQ(empty.pan_x, 20);
}

}  // namespace
