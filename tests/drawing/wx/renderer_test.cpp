// The renderers on a real memory device context (gui label), and the 800 x 600 pictures of
// a labelled true-shape sheet and a rectangular sheet that the build keeps in
// gui-screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "drawing/nested_labels.h"
#include "drawing/rectangular_labels.h"
#include "drawing/sheet_drawing.h"
#include "drawing/wx/renderer.h"
#include "project/project_file.h"
#include "settings/interface_settings.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/test_shapes.h"
#include "ui_texts/language.h"

using namespace gui_test;

namespace {

// Renders through `paint` into a white bitmap of the size and returns its pixels.
template <class t_paint>
wxImage render(int width, int height, t_paint paint, wxBitmap* keep = nullptr)
{
    wxBitmap bitmap(width, height, 24);
    {
        // The inner scope ends the device context before the bitmap is copied or converted: a
        // wxMemoryDC keeps its bitmap selected until it is destroyed, and the pixels should be
        // read only after that.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);  // anything the renderer leaves is visible
        dc.Clear();
        paint(dc);
    }
    if (keep)
        *keep = bitmap;
    // The pixels come back as a wxImage, so the checks can read single colour channels; a caller
    // that also wants to save the picture passes `keep`.
    return bitmap.ConvertToImage();
}

// The bounds are not updated here; the caller passes a fixed zoom and offsets to the renderer and
// does not go through fit().
t_drawing one_rectangle(double x, double y, double w, double h)
{
    t_drawing drawing;
    drawing.add_layer("a");
    drawing.add_rectangle(x, y, w, h, k_colour_black, k_fill_solid);
    return drawing;
}

const t_font_spec k_font{"DejaVu Sans", 10, false, false};

// The canvas fit: the zoom that shows the whole drawing inside a margin, and the offsets that
// put its minimum corner at the margin.
struct t_fit {
    // Pixels per drawing unit, the same for both axes.
    double zoom;
    int x_offset;
    int y_offset;
};

// Needs a drawing whose bounds are set and whose width and height are not zero, as both are
// divisors. A 2440 x 1220 drawing on 800 x 600 with margin 40 gives min(720 / 2440, 520 / 1220),
// about 0.295, so the width limits. The offsets are cut toward zero: with min_x = 100 the x offset
// is int(40 - 29.5) = 10.
t_fit fit(const t_drawing& drawing, int width, int height, int margin)
{
    const double zoom = std::min((width - 2.0 * margin) / drawing.width, (height - 2.0 * margin) / drawing.height);
    return {zoom, static_cast<int>(margin - drawing.min_x * zoom), static_cast<int>(margin - drawing.min_y * zoom)};
}

}  // namespace

TEST(renderer, a_drawing_without_layers_is_a_white_clip_rectangle)
{
    const t_drawing empty;
    const wxImage image = render(200, 100, [&](wxDC& dc) {
        // The last argument asks for the axes glyph, yet without a layer not even that may appear.
        draw_drawing(dc, empty, 0, 0, 200, 100, 1.0, 1.0, 0, 0, false, true);
    });
    // The bitmap starts red, so a white pixel here was painted by the renderer; checking each one
    // shows that the whole clip is covered, edges included.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_TRUE(is_white(image, x, y)) << x << "," << y;
}

TEST(renderer, y_up_puts_the_bottom_of_the_world_at_the_bottom_of_the_clip)
{
    // World y runs from 0 to 10, so with y up the rectangle takes the lowest ten rows of the 100,
    // 90 to 99; x runs from 10 to 60, which puts column 30 well inside.
    const t_drawing drawing = one_rectangle(10, 0, 50, 10);
    const wxImage image = render(200, 100, [&](wxDC& dc) {
        draw_drawing(dc, drawing, 0, 0, 200, 100, 1.0, 1.0, 0, 0, true, false);
    });
    for (int y = 90; y < 100; ++y)
        EXPECT_TRUE(is_dark(image, 30, y)) << y;
    // Row 88 and not 89, which leaves one row of play for the outline along the rectangle's upper
    // edge.
    EXPECT_TRUE(is_white(image, 30, 88));
    EXPECT_TRUE(is_white(image, 100, 95));
}

TEST(renderer, axes_glyph_at_the_top_left_with_y_down)
{
    // A layer that holds no shapes is enough for the glyph to be drawn, and any dark pixel in
    // these pictures then belongs to the glyph.
    t_drawing drawing;
    drawing.add_layer("empty");
    const wxImage down = render(200, 100, [&](wxDC& dc) {
        draw_drawing(dc, drawing, 0, 0, 200, 100, 1.0, 1.0, 0, 0, false, true);
    });
    // The horizontal arm runs along row 5 from the corner at (5, 5); the check at (5, 12) below
    // finds the vertical arm.
    for (int x = 6; x < 19; ++x)
        EXPECT_TRUE(is_dark(down, x, 5)) << x;
    EXPECT_TRUE(is_dark(down, 5, 12));
    const wxImage up = render(200, 100, [&](wxDC& dc) {
        draw_drawing(dc, drawing, 0, 0, 200, 100, 1.0, 1.0, 0, 0, true, true);
    });
    // With y up the glyph moves to the lower left corner: its horizontal arm is now on row 100 - 5
    // = 95, and its former place is white.
    EXPECT_TRUE(is_white(up, 12, 5));
    EXPECT_TRUE(is_dark(up, 12, 95));
}

TEST(renderer, fills_and_hatches)
{
    t_drawing drawing;
    drawing.add_layer("a");
    drawing.add_circle(0, 50, 50, 30, k_colour_black, k_colour_white, k_fill_none);
    drawing.add_polygon(0, test_shapes::polygon_of({{110, 20}, {190, 20}, {190, 80}, {110, 80}}), k_colour_black,
                        k_colour_blue, k_fill_solid);
    const wxImage image = render(200, 100, [&](wxDC& dc) {
        draw_drawing(dc, drawing, 0, 0, 200, 100, 1.0, 1.0, 0, 0, false, false);
    });
    EXPECT_TRUE(is_white(image, 50, 50)) << "unfilled circle";
    // The circle's top is at y = 50 - 30 = 20; the stroke may fall on that row or the next,
    // depending on rounding.
    EXPECT_TRUE(is_dark(image, 50, 20) || is_dark(image, 50, 21)) << "its outline";
    // (150, 50) is the middle of the polygon, far from its black outline, so it shows the pure
    // fill colour.
    EXPECT_EQ(image.GetBlue(150, 50), 255);
    EXPECT_EQ(image.GetRed(150, 50), 0);
}

// Shapes apart from each other look as the device draws each with its fill and its 1-pixel
// outline in one call: the fill lies under the outline, not beside it, and the outline is
// stroked once (a second stroke darkens the blended pixels along a curved or slanting edge).
TEST(renderer, a_shape_apart_looks_as_the_device_draws_it_with_its_outline)
{
    const int32_t green = 0x30C080;
    // The corners are whole pixels kept as wxPoint, so that the renderer (through `world`) and the
    // device calls below get exactly the same coordinates at zoom 1 and offset 0.
    const std::vector<wxPoint> slanted{{110, 15}, {185, 30}, {170, 85}, {120, 70}};
    const std::vector<wxPoint> triangle{{210, 20}, {280, 10}, {265, 85}};
    const auto world = [](const std::vector<wxPoint>& points) {
        std::vector<t_point> result;
        for (const wxPoint& p : points)
            result.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
        return test_shapes::polygon_of(result);
    };
    // The shapes take separate ranges of x (the circles 17 to 83 and 375 to 395, the polygons 110
    // to 185 and 210 to 280, the rectangle 300 to 360), so the order in which they are drawn
    // cannot change the result.
    t_drawing drawing;
    drawing.add_layer("a");
    drawing.add_rectangle(300, 20, 60, 50, green, k_fill_solid);
    drawing.add_circle(0, 50, 50, 33, k_colour_black, green, k_fill_solid);
    drawing.add_circle(0, 385, 50, 10, k_colour_red, k_colour_white, k_fill_none);
    drawing.add_polygon(0, world(slanted), k_colour_blue, green, k_fill_solid);
    drawing.add_polygon(0, world(triangle), k_colour_black, k_colour_red, k_fill_hatch);
    const wxImage drawn = render(400, 100, [&](wxDC& dc) {
        draw_drawing(dc, drawing, 0, 0, 400, 100, 1.0, 1.0, 0, 0, false, false);
    });

    // Colours are packed with red in the lowest byte: 0x30C080 is red 128, green 192, blue 48.
    const auto colour = [](int32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    const auto pen = [&](int32_t c) { return wxPen(colour(c), 1, wxPENSTYLE_SOLID); };
    const wxImage expected = render(400, 100, [&](wxDC& dc) {
        // render() cleared the bitmap to red; draw_drawing paints its own white ground, so the
        // reference has to do the same before its shapes.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(pen(k_colour_black));
        dc.SetBrush(wxBrush(colour(green)));
        dc.DrawRectangle(300, 20, 60, 50);
        // DrawEllipse takes the upper left corner and the size of the box, not centre and radius:
        // 50 - 33 = 17 and 2 * 33 = 66.
        dc.DrawEllipse(50 - 33, 50 - 33, 66, 66);
        dc.SetPen(pen(k_colour_red));
        // An unfilled circle must let the ground through, hence a transparent brush and not one in
        // the circle's white fill colour.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipse(385 - 10, 50 - 10, 20, 20);
        dc.SetPen(pen(k_colour_blue));
        dc.SetBrush(wxBrush(colour(green)));
        dc.DrawPolygon(static_cast<int>(slanted.size()), slanted.data(), 0, 0, wxODDEVEN_RULE);
        dc.SetPen(pen(k_colour_black));
        dc.SetBrush(wxBrush(colour(k_colour_red), wxBRUSHSTYLE_BDIAGONAL_HATCH));
        dc.DrawPolygon(static_cast<int>(triangle.size()), triangle.data(), 0, 0, wxODDEVEN_RULE);
    });

    // A rectangle's corner pixels may differ by a few levels where its stroke starts.
    int differing = 0;
    wxPoint first;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x) {
            // The largest difference of the three channels counts, so a shift in one colour alone
            // is not averaged away.
            const int difference = std::max({std::abs(drawn.GetRed(x, y) - expected.GetRed(x, y)),
                                             std::abs(drawn.GetGreen(x, y) - expected.GetGreen(x, y)),
                                             std::abs(drawn.GetBlue(x, y) - expected.GetBlue(x, y))});
            // The count rises only for pixels over the threshold, and `first` is set when it was
            // still zero, so it keeps the first such pixel in row order for the message.
            if (difference > 24 && differing++ == 0)
                first = {x, y};
        }
    EXPECT_EQ(differing, 0) << "pixels unlike the device's own drawing, the first at " << first.x << "," << first.y;
}

TEST(renderer, the_print_renderer_writes_black_and_turns_texts)
{
    t_drawing drawing;
    drawing.add_layer("a");
    // The text is stored in red so that black print can only come from the print renderer
    // overriding the colour.
    drawing.add_text(0, u"MMMMMMMM", 20, 20, 0.0, k_font, k_colour_red, 12);
    const wxImage turned = render(200, 200, [&](wxDC& dc) {
        draw_drawing_for_print(dc, drawing, 200, 200, 1.0, 1.0, 0, 0, false);
    });
    const t_pixel_box horizontal_source = dark_box(turned);
    // A box whose left lies beyond its right means that no dark pixel was found; comparing its
    // sides would then say nothing.
    ASSERT_LE(horizontal_source.left, horizontal_source.right) << "no text drawn";
    EXPECT_GT(horizontal_source.bottom - horizontal_source.top, horizontal_source.right - horizontal_source.left)
        << "a horizontal text prints turned";
    // High red with low green matches neither white nor black. It catches red text and also any
    // part of the page left in the red that render() starts with.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_FALSE(turned.GetRed(x, y) > 200 && turned.GetGreen(x, y) < 100) << "red at " << x << "," << y;

    drawing.layers[0].texts[0].angle = 90.0;
    // The x offset of 100 makes room: a text at 90 degrees runs back from its anchor by its width,
    // here from 100 + 20 - w to 120, and with offset 0 it would run off the left edge.
    const wxImage flat = render(200, 200, [&](wxDC& dc) {
        draw_drawing_for_print(dc, drawing, 200, 200, 1.0, 1.0, 100, 0, false);
    });
    const t_pixel_box box = dark_box(flat);
    ASSERT_LE(box.left, box.right);
    EXPECT_GT(box.right - box.left, box.bottom - box.top) << "a text at 90 degrees prints horizontal";
}

// The print renderer turned, with the layout's x down the page or (flipped) up it: a text keeps
// the box it has on the layout, from its anchor along the layout's x by its width (a vertical
// text by its height) and along the layout's y by its height (a vertical text: back by its
// width), wherever the flip puts that box on the page.
TEST(renderer, the_print_renderer_keeps_each_text_in_its_box)
{
    struct t_case {
        double angle;
        bool flip;
    };
    for (const t_case c : {t_case{0.0, false}, t_case{0.0, true}, t_case{90.0, false}, t_case{90.0, true}}) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << (c.flip ? ", flipped" : ""));
        wxBitmap probe(10, 10);
        // The measurer needs a device context with a bitmap selected; the bitmap's size does not
        // matter, as nothing is drawn on it.
        wxMemoryDC measure(probe);
        t_dc_text_measurer measurer(measure);
        const int32_t w = measurer.text_width(u"MMMMMMMM", k_font, 1.0);
        const int32_t h = measurer.text_height(u"MMMMMMMM", k_font, 1.0);
        t_drawing drawing;
        drawing.add_layer("a");
        // Anchor at layout (60, 150); the stored height as the label writers store it.
        drawing.add_text(0, u"MMMMMMMM", 60, 150, c.angle, k_font, k_colour_black, c.angle == 90.0 ? -w : h);
        const int page = 400;
        const int x_offset = 10;
        const int y_offset = 20;
        const wxImage image = render(page, page, [&](wxDC& dc) {
            draw_drawing_for_print(dc, drawing, page, page, 1.0, 1.0, x_offset, y_offset, c.flip);
        });
        // Along the layout's x (down the page, or up it when flipped) and its y (across).
        const int along_x = c.angle == 90.0 ? h : w;
        // Layout x = 60 lands on row 20 + 60 = 80, or when flipped on 400 - 60 - 20 = 320.
        const int anchor_down = c.flip ? page - 60 - y_offset : y_offset + 60;
        // A flipped layout runs up the page, so the anchor is the lower end of the box and its top
        // lies along_x above it.
        const int top = c.flip ? anchor_down - along_x : anchor_down;
        // Layout y = 150 lands on column 10 + 150 = 160. A horizontal text starts there; a
        // vertical one ends there and starts w to the left.
        const int left = c.angle == 90.0 ? x_offset + 150 - w : x_offset + 150;
        const int across = c.angle == 90.0 ? w : h;
        const t_pixel_box ink = dark_box(image);
        ASSERT_LE(ink.left, ink.right) << "no text drawn";
        // Two pixels of play on each side for rounding and blended glyph edges.
        EXPECT_GE(ink.top, top - 2);
        EXPECT_LE(ink.bottom, top + along_x + 2);
        EXPECT_GE(ink.left, left - 2);
        EXPECT_LE(ink.right, left + across + 2);
        // The bounds above would also accept a small speck of ink; this asks for more than half of
        // the box's length.
        EXPECT_GT(ink.bottom - ink.top, along_x / 2) << "the text fills its box";
    }
}

TEST(renderer, measures_texts_in_their_scaled_font)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    t_dc_text_measurer measurer(dc);
    const int32_t narrow = measurer.text_width(u"WWWW", k_font, 1.0);
    const int32_t wide = measurer.text_width(u"WWWW", k_font, 2.0);
    EXPECT_GT(narrow, 0);
    // Glyph widths are fitted to pixels at each size, so double the scale gives only about double
    // the width; a quarter of the narrow width is allowed.
    EXPECT_NEAR(wide, 2 * narrow, narrow / 4.0);
    t_drawing_text text;
    text.text = u"WWWW";
    text.font = k_font;
    // The label functions must agree exactly with the measurer for the same text, font and scale,
    // or labels would be placed by one size and drawn by another.
    EXPECT_EQ(label_text_width(dc, text, 1.0), narrow);
    EXPECT_EQ(label_text_height(dc, text, 1.0), measurer.text_height(u"WWWW", k_font, 1.0));
}

TEST(renderer, a_face_the_system_lacks_still_measures_and_draws)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    t_dc_text_measurer measurer(dc);
    // Font matching substitutes another face for an unknown name, so the width must still be
    // positive and the font usable.
    EXPECT_GT(measurer.text_width(u"WWWW", t_font_spec{"NoSuchFace", 10, true, false}, 1.0), 0);
    EXPECT_TRUE(label_font(t_font_spec{"NoSuchFace", 10, false, false}, 2.0).IsOk());
}

TEST(renderer_pictures, labelled_true_shape_sheet)
{
    set_language("English");
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    // Only the flag after `nested` is true, and only `nested` is used afterwards; the other lists
    // just fill the parameters.
    ASSERT_EQ(load_project(std::string(VELMORA_TEST_DATA_DIR) + "/drawing/true_shape_demo_result.xml", parts, false,
                           stock, false, parameters, false, rectangular, false, linear, nested, true, nullptr, false),
              1);
    ASSERT_FALSE(nested.empty());
    nested[0].count_parts_in_holes(1e-6);
    const t_interface_settings settings;
    t_drawing drawing;
    drawing_from_nested_sheet(nested[0], drawing, settings);
    // The order matters: the drawing has to be built before fit() can read its bounds, and the
    // zoom has to be known before the texts are added, since they are measured for it.
    const t_fit f = fit(drawing, 800, 600, 30);
    wxBitmap bitmap;
    const wxImage image = render(
        800, 600,
        [&](wxDC& dc) {
            // The texts are added inside the callback because measuring needs the live device
            // context. `drawing` is captured by reference, so they are still in it for the count
            // below.
            t_dc_text_measurer measurer(dc);
            add_nested_sheet_texts(measurer, nested[0], drawing, f.zoom, k_font, settings, 1.0);
            draw_drawing(dc, drawing, 0, 0, 800, 600, f.zoom, 1.0, f.x_offset, f.y_offset, settings.mirror, true);
        },
        &bitmap);
    ASSERT_TRUE(save_png(bitmap, "true_shape_sheet.png"));
    int labels = 0;
    // Counts the horizontal texts of the last layer; each comparison adds 0 or 1.
    for (const t_drawing_text& t : drawing.layers.back().texts)
        labels += t.angle == 0.0;
    EXPECT_GT(labels, 10) << "most pieces carry their label";
    // The margin is 30 pixels, so column 5 lies outside the sheet, and row 300 is far from the
    // corners where the axes glyph may stand.
    EXPECT_TRUE(is_white(image, 5, 300)) << "margin left of the sheet";
}

TEST(renderer_pictures, labelled_rectangular_sheet)
{
    set_language("English");
    const auto at = [](double x, double y) {
        return t_mixed_point{t_mixed_number::from_double(x), t_mixed_number::from_double(y)};
    };
    t_rectangular_sheet_result sheet;
    sheet.board.length = t_mixed_number::from_double(2440);
    sheet.board.width = t_mixed_number::from_double(1220);
    sheet.board.label = t_wide_string::from_utf8("Birch 18");
    sheet.quantity = 2;
    // Each piece is given by two opposite corners, x along the 2440 side and y along the 1220
    // side. The pieces do not overlap, and the last has an empty label, so the unlabelled case is
    // drawn too.
    const struct {
        double x0, y0, x1, y1;
        const char* label;
        int32_t colour;
    } parts[] = {{0, 0, 800, 600, "Door", 0x3070C0}, {0, 600, 800, 1200, "Door", 0x3070C0},
                 {800, 0, 1400, 400, "Shelf", 0x40B040}, {800, 400, 1400, 800, "Shelf", 0x40B040},
                 {1400, 0, 1700, 1220, "Side", 0x202080}, {800, 800, 1000, 900, "", 0xA0A0FF}};
    // As no pieces overlap, the plain sum is the covered area: 960000 for the doors, 480000 for
    // the shelves, 366000 for the side and 20000 for the small piece, 1826000 in all.
    double area = 0;
    for (const auto& p : parts) {
        t_placed_part part;
        part.top = at(p.x0, p.y0);
        part.bottom = at(p.x1, p.y1);
        part.length = t_mixed_number::from_double(p.x1 - p.x0);
        part.width = t_mixed_number::from_double(p.y1 - p.y0);
        part.label = t_wide_string::from_utf8(p.label);
        part.color = p.colour;
        sheet.pieces.push_back(part);
        area += (p.x1 - p.x0) * (p.y1 - p.y0);
    }
    sheet.area_covered = t_mixed_number::from_double(area);
    // Three cuts across the full width of the board, at the right edges of the door, shelf and
    // side columns.
    for (const double x : {800.0, 1400.0, 1700.0}) {
        t_cut_record cut;
        cut.top = at(x, 0);
        cut.bottom = at(x, 1220);
        sheet.cuts.push_back(cut);
    }
    // The strip right of the last cut: 2440 - 1700 = 740 long and the full 1220 wide.
    t_waste_record waste;
    waste.top = at(1700, 0);
    waste.bottom = at(2440, 1220);
    waste.length = t_mixed_number::from_double(740);
    waste.width = t_mixed_number::from_double(1220);
    sheet.wastes.push_back(waste);

    t_interface_settings settings;
    t_drawing drawing;
    drawing_from_rectangular_sheet(sheet, drawing, settings);
    const t_fit f = fit(drawing, 800, 600, 40);
    wxBitmap bitmap;
    // The returned image is not needed here; the callback's lasting results are the bitmap to save
    // and the texts added to `drawing`.
    render(
        800, 600,
        [&](wxDC& dc) {
            t_dc_text_measurer measurer(dc);
            add_rectangular_sheet_texts(measurer, sheet, drawing, f.zoom, settings, k_font, 1.0);
            draw_drawing(dc, drawing, 0, 0, 800, 600, f.zoom, 1.0, f.x_offset, f.y_offset, settings.mirror, true);
        },
        &bitmap);
    ASSERT_TRUE(save_png(bitmap, "rectangular_sheet.png"));
    // The sheet has six pieces, so more than ten texts means that the layer holds more than one
    // text per piece.
    EXPECT_GT(drawing.layers[0].texts.size(), 10u);
}
