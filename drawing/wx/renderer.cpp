#include "drawing/wx/renderer.h"

#include <algorithm>
#include <vector>

#include <wx/brush.h>
#include <wx/graphics.h>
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

wxString text_of(std::u16string_view text)
{
    return wxString::FromUTF8(utf16_to_utf8(text));
}

// Draws the shapes of one layer, each as its fill alone or its outline alone, and hands the
// pen and the brush to the device only when they change: a layer's outlines mostly share one
// colour, and its holes one white fill.
//
// With a 1-pixel pen the toolkit's graphics context moves a shape by half a pixel, so that
// its outline covers whole pixels, and draws a rectangle one pixel smaller; a shape drawn
// without a pen stays where it is. A fill drawn alone through the device would so lie half a
// pixel off its outline, its rim showing beside a curved or slanting edge. Where the device
// draws through a graphics context, a fill alone goes to the context instead, with a pen set
// that is never stroked, and lies where the fill of the shape drawn with its outline lies.
class t_shape_painter {
public:
    explicit t_shape_painter(wxDC& dc) : dc_(dc), context_(dc.GetGraphicsContext()) {}

    // The next shapes draw their fill in `colour` and `style`, and no outline.
    void fill(int32_t colour, int32_t style)
    {
        set_pen(context_ ? k_colour_black : k_none);
        set_brush(style == k_fill_none ? k_none : rgb(colour) | (style == k_fill_solid ? 0 : k_hatched), colour, style);
        filling_ = true;
    }
    // The next shapes draw their outline in `colour`, and no fill.
    void outline(int32_t colour)
    {
        set_pen(rgb(colour));
        set_brush(k_none, 0, k_fill_none);
        filling_ = false;
    }

    // A rectangle between two device corners, in whichever order they come.
    void rectangle(t_device_point a, t_device_point b)
    {
        const int32_t x = std::min(a.x, b.x);
        const int32_t y = std::min(a.y, b.y);
        const int32_t width = std::abs(b.x - a.x);
        const int32_t height = std::abs(b.y - a.y);
        if (!filling_in_context()) {
            dc_.DrawRectangle(x, y, width, height);
            return;
        }
        if (width < 2 || height < 2)
            return;
        wxGraphicsPath path = context_->CreatePath();
        path.AddRectangle(x, y, width - 1, height - 1);
        context_->FillPath(path);
    }
    void circle(t_device_point centre, int32_t radius)
    {
        if (!filling_in_context()) {
            dc_.DrawEllipse(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
            return;
        }
        if (radius < 1)
            return;
        wxGraphicsPath path = context_->CreatePath();
        path.AddEllipse(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
        context_->FillPath(path);
    }
    void polygon(const std::vector<t_device_point>& points)
    {
        if (points.empty())
            return;
        if (!filling_in_context()) {
            device_.resize(points.size());
            std::transform(points.begin(), points.end(), device_.begin(),
                           [](t_device_point p) { return wxPoint(p.x, p.y); });
            dc_.DrawPolygon(static_cast<int>(device_.size()), device_.data(), 0, 0, wxODDEVEN_RULE);
            return;
        }
        if (points.size() < 3)
            return;
        wxGraphicsPath path = context_->CreatePath();
        path.MoveToPoint(points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i)
            path.AddLineToPoint(points[i].x, points[i].y);
        context_->FillPath(path, wxODDEVEN_RULE);
    }

private:
    static constexpr int64_t k_unset = -2;
    static constexpr int64_t k_none = -1;
    static constexpr int64_t k_hatched = int64_t{1} << 24;

    static int64_t rgb(int32_t colour) { return colour & 0xFFFFFF; }

    bool filling_in_context() const { return filling_ && context_; }

    void set_pen(int64_t pen)
    {
        if (pen == pen_)
            return;
        dc_.SetPen(pen == k_none ? *wxTRANSPARENT_PEN
                                 : wxPen(colour_of(static_cast<int32_t>(pen)), 1, wxPENSTYLE_SOLID));
        pen_ = pen;
    }
    void set_brush(int64_t brush, int32_t colour, int32_t style)
    {
        if (brush == brush_)
            return;
        dc_.SetBrush(brush_of(colour, style));
        brush_ = brush;
    }

    wxDC& dc_;
    wxGraphicsContext* context_;
    int64_t pen_ = k_unset;
    int64_t brush_ = k_unset;
    bool filling_ = false;
    std::vector<wxPoint> device_;
};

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

// Paints one layer: first the fill of every filled shape (rectangles, circles, polygons), then
// the outline of every shape, then the lines and the texts. Shapes of one layer may lie inside
// each other: a hole of a piece inside another of its holes, or a piece under a sheet hole's
// white. A fill painted later must not cover an outline the machine cuts, so every outline goes
// over every fill of its layer; each shape is still stroked once, as a fill and its outline
// drawn together would be. `at` maps a world point to the device, `outline` expands a polygon
// into device points and `text` draws one text; the two renderers differ only in these.
template <class t_at, class t_outline, class t_text>
void draw_layer(wxDC& dc, const t_drawing_layer& layer, double zoom, t_at at, t_outline outline, t_text text)
{
    std::vector<t_screen_polygon> polygons(layer.polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i)
        outline(polygons[i], layer.polygons[i].polygon);
    t_shape_painter painter(dc);
    for (const bool filling : {true, false}) {
        // Whether a shape draws in this sweep; its brush or its pen is set when it does.
        const auto set = [&](const auto& shape) {
            if (!filling) {
                painter.outline(shape.pen_colour);
                return true;
            }
            if (shape.fill_style == k_fill_none)
                return false;
            painter.fill(shape.fill_colour, shape.fill_style);
            return true;
        };
        for (const t_drawing_rectangle& r : layer.rectangles)
            if (set(r))
                painter.rectangle(at(r.x, r.y), at(r.x + r.width, r.y + r.height));
        for (const t_drawing_circle& c : layer.circles)
            if (set(c))
                painter.circle(at(c.centre_x, c.centre_y), scale_to_device(c.radius, zoom));
        for (std::size_t i = 0; i < polygons.size(); ++i)
            if (set(layer.polygons[i]))
                painter.polygon(polygons[i].points);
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
