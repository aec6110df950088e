#include "drawing/wx/renderer.h"

#include <algorithm>
#include <vector>

#include <wx/brush.h>
#include <wx/pen.h>

#include "core/platform/utf.h"
#include "drawing/screen_shapes.h"
#include "settings/wx/font_conversion.h"

namespace {

wxColour colour_of(int32_t colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

wxBrush brush_of(int32_t fill_colour, int32_t fill_style)
{
    if (fill_style == k_fill_solid)
        return wxBrush(colour_of(fill_colour), wxBRUSHSTYLE_SOLID);
    if (fill_style == k_fill_none)
        return *wxTRANSPARENT_BRUSH;
    return wxBrush(colour_of(fill_colour), wxBRUSHSTYLE_BDIAGONAL_HATCH);
}

void set_pen_and_brush(wxDC& dc, int32_t pen_colour, int32_t fill_colour, int32_t fill_style)
{
    dc.SetBrush(brush_of(fill_colour, fill_style));
    dc.SetPen(wxPen(colour_of(pen_colour), 1, wxPENSTYLE_SOLID));
}

wxString text_of(std::u16string_view text)
{
    return wxString::FromUTF8(utf16_to_utf8(text));
}

// A rectangle between two device corners, in whichever order they come.
void draw_box(wxDC& dc, t_device_point a, t_device_point b)
{
    dc.DrawRectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void draw_polygon_points(wxDC& dc, const std::vector<t_device_point>& points)
{
    if (points.empty())
        return;
    std::vector<wxPoint> device(points.size());
    std::transform(points.begin(), points.end(), device.begin(), [](t_device_point p) { return wxPoint(p.x, p.y); });
    dc.DrawPolygon(static_cast<int>(device.size()), device.data(), 0, 0, wxODDEVEN_RULE);
}

void begin(wxDC& dc, int32_t x, int32_t y, int32_t width, int32_t height)
{
    dc.SetClippingRegion(x, y, width, height);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetBackground(*wxWHITE_BRUSH);
    // Only the clip rectangle is cleared: a grid cell must not wipe its neighbours.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(x, y, width, height);
}

void draw_axes(wxDC& dc, bool y_up, int32_t h)
{
    if (!y_up) {
        dc.DrawLine(5, 5, 20, 5);
        dc.DrawLine(5, 5, 5, 20);
        dc.DrawLine(0, 15, 5, 20);
        dc.DrawLine(5, 20, 10, 15);
        dc.DrawLine(15, 0, 20, 5);
        dc.DrawLine(20, 5, 15, 10);
        return;
    }
    const int32_t t = h - 5;
    dc.DrawLine(5, t, 20, t);
    dc.DrawLine(5, t, 5, h - 20);
    dc.DrawLine(0, h - 15, 5, h - 20);
    dc.DrawLine(5, h - 20, 10, h - 15);
    dc.DrawLine(15, h, 20, t);
    dc.DrawLine(20, t, 15, h - 10);
}

// Paints one layer: first every filled shape (rectangles, circles, polygons, each with its
// outline), then the outline of every shape, then the lines and the texts. Shapes of one layer
// may lie inside each other: a hole of a piece inside another of its holes, or a piece under a
// sheet hole's white. A fill painted later must not cover an outline the machine cuts, so
// every outline goes over every fill of its layer. `at` maps a world point to the device,
// `outline` expands a polygon into device points and `text` draws one text; the two renderers
// differ only in these.
template <class t_at, class t_outline, class t_text>
void draw_layer(wxDC& dc, const t_drawing_layer& layer, double zoom, t_at at, t_outline outline, t_text text)
{
    std::vector<t_screen_polygon> polygons(layer.polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i)
        outline(polygons[i], layer.polygons[i].polygon);
    const auto circle = [&](const t_drawing_circle& c) {
        const t_device_point centre = at(c.centre_x, c.centre_y);
        const int32_t radius = scale_to_device(c.radius, zoom);
        dc.DrawEllipse(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    };
    const auto rectangle = [&](const t_drawing_rectangle& r) {
        draw_box(dc, at(r.x, r.y), at(r.x + r.width, r.y + r.height));
    };
    for (const bool filling : {true, false}) {
        // The fill sweep draws each filled shape as it always looks, outline and all; the
        // outline sweep strokes every shape again over whatever the fills covered.
        const auto style = [filling](int32_t fill_style) { return filling ? fill_style : k_fill_none; };
        for (const t_drawing_rectangle& r : layer.rectangles)
            if (!filling || r.fill_style != k_fill_none) {
                set_pen_and_brush(dc, r.pen_colour, r.fill_colour, style(r.fill_style));
                rectangle(r);
            }
        for (const t_drawing_circle& c : layer.circles)
            if (!filling || c.fill_style != k_fill_none) {
                set_pen_and_brush(dc, c.pen_colour, c.fill_colour, style(c.fill_style));
                circle(c);
            }
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            const t_drawing_polygon& p = layer.polygons[i];
            if (!filling || p.fill_style != k_fill_none) {
                set_pen_and_brush(dc, p.pen_colour, p.fill_colour, style(p.fill_style));
                draw_polygon_points(dc, polygons[i].points);
            }
        }
    }
    for (const t_drawing_line& l : layer.lines) {
        dc.SetPen(wxPen(colour_of(l.colour), 1, wxPENSTYLE_SOLID));
        const t_device_point a = at(l.x1, l.y1);
        const t_device_point b = at(l.x2, l.y2);
        dc.DrawLine(a.x, a.y, b.x, b.y);
    }
    for (const t_drawing_text& t : layer.texts)
        text(t);
}

}  // namespace

wxFont label_font(const t_font_spec& font, double scale)
{
    wxFont result(wxFontInfo(12));
    font_spec_to_wxfont_scaled(result, font, scale);
    if (result.IsOk())
        return result;
    // A face the system lacks (a drawing font that start-up has not repaired yet): the same
    // size, weight and style in the default face rather than no text at all.
    t_font_spec fallback = font;
    fallback.name.clear();
    wxFont repaired(wxFontInfo(12));
    font_spec_to_wxfont_scaled(repaired, fallback, scale);
    return repaired.IsOk() ? repaired : wxFont(wxFontInfo(12));
}

int32_t label_text_height(wxDC& dc, const t_drawing_text& text, double scale)
{
    dc.SetFont(label_font(text.font, scale));
    return dc.GetTextExtent(text_of(text.text)).GetHeight();
}

int32_t label_text_width(wxDC& dc, const t_drawing_text& text, double scale)
{
    dc.SetFont(label_font(text.font, scale));
    return dc.GetTextExtent(text_of(text.text)).GetWidth();
}

int32_t t_dc_text_measurer::text_width(std::u16string_view text, const t_font_spec& font, double scale)
{
    dc_.SetFont(label_font(font, scale));
    return dc_.GetTextExtent(text_of(text)).GetWidth();
}

int32_t t_dc_text_measurer::text_height(std::u16string_view text, const t_font_spec& font, double scale)
{
    dc_.SetFont(label_font(font, scale));
    return dc_.GetTextExtent(text_of(text)).GetHeight();
}

void draw_drawing(wxDC& dc, const t_drawing& drawing, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                  int32_t clip_height, double zoom, double font_scale, int32_t x_offset, int32_t y_offset, bool y_up,
                  bool axes)
{
    begin(dc, clip_x, clip_y, clip_width, clip_height);
    if (drawing.layers.empty()) {
        dc.DestroyClippingRegion();
        return;
    }
    dc.SetPen(*wxBLACK_PEN);
    if (axes)
        draw_axes(dc, y_up, clip_height);

    const t_screen_transform transform{zoom, x_offset, y_offset, y_up, clip_height};
    const auto at = [&](double x, double y) {
        const t_device_point p = device_point(transform, x, y);
        return t_device_point{p.x + clip_x, p.y + clip_y};
    };
    for (const t_drawing_layer& layer : drawing.layers)
        draw_layer(
            dc, layer, zoom, at,
            [&](t_screen_polygon& screen, const t_polygon& polygon) {
                build_screen_polygon(screen, polygon, transform, clip_y, clip_x);
            },
            [&](const t_drawing_text& t) {
                dc.SetPen(wxPen(colour_of(t.colour), 1, wxPENSTYLE_SOLID));
                dc.SetTextForeground(colour_of(t.colour));
                dc.SetFont(label_font(t.font, font_scale));
                // With y up the stored height moves the anchor to the text's top edge.
                const t_device_point anchor = at(t.x, y_up ? t.y + t.height : t.y);
                dc.DrawRotatedText(text_of(t.text), anchor.x, anchor.y, t.angle);
            });
    dc.DestroyClippingRegion();
}

void draw_drawing_for_print(wxDC& dc, const t_drawing& drawing, int32_t clip_width, int32_t clip_height, double zoom,
                            double font_scale, int32_t x_offset, int32_t y_offset, bool flip)
{
    begin(dc, 0, 0, clip_width, clip_height);
    if (drawing.layers.empty()) {
        dc.DestroyClippingRegion();
        return;
    }
    dc.SetPen(*wxBLACK_PEN);
    // The world x runs along the device y and the world y along the device x.
    const t_screen_transform transform{zoom, x_offset, y_offset, flip, clip_height};
    const auto at = [&](double x, double y) {
        return t_device_point{x_offset + scale_to_device(y, zoom), device_y(transform, x)};
    };
    for (const t_drawing_layer& layer : drawing.layers)
        draw_layer(
            dc, layer, zoom, at,
            [&](t_screen_polygon& screen, const t_polygon& polygon) {
                build_screen_polygon_swapped(screen, polygon, transform);
            },
            [&](const t_drawing_text& t) {
                dc.SetPen(*wxBLACK_PEN);
                dc.SetTextForeground(*wxBLACK);
                dc.SetFont(label_font(t.font, font_scale));
                const wxSize extent = dc.GetTextExtent(text_of(t.text));
                const t_device_point anchor = at(t.x, t.y);
                // The text keeps its box on the layout: from the anchor along the layout's x
                // by its width (a vertical text: by its height). With `flip` the layout's x
                // runs up the page, so the box ends at the anchor instead of starting there.
                if (t.angle == 90.0)
                    dc.DrawText(text_of(t.text), anchor.x - extent.GetWidth(),
                                flip ? anchor.y - extent.GetHeight() : anchor.y);
                else
                    dc.DrawRotatedText(text_of(t.text), anchor.x, flip ? anchor.y : anchor.y + extent.GetWidth(),
                                       t.angle + 90.0);
            });
    dc.DestroyClippingRegion();
}
