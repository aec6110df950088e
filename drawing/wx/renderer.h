#pragma once
// Painting a display list onto a toolkit device context, and measuring label texts.
//
// draw_drawing serves the screen (canvas, shape editor, grid cells, image export, upright
// printouts); draw_drawing_for_print exchanges the world axes so that a printout can turn a
// drawing by a quarter turn. Layers paint in their order; within a layer the fills of the
// filled shapes go first, then every shape's outline over all of them, then lines and texts, so
// an outline the machine cuts is never covered by a fill of its own layer. Each shape is stroked
// once. Nothing is cached between calls: fonts are made per text, and a shape's pen and brush
// whenever they differ from the shape's before it. GUI thread only.
#include <cstdint>
#include <string_view>

#include <wx/dc.h>

#include "drawing/drawing.h"
#include "drawing/text_measurer.h"

// The font of a text: its description with the point size times `scale` (truncated).
wxFont label_font(const t_font_spec& font, double scale);

// Pixel height and width of the text's extent in its scaled font; the font stays set on the
// device context.
int32_t label_text_height(wxDC& dc, const t_drawing_text& text, double scale);
int32_t label_text_width(wxDC& dc, const t_drawing_text& text, double scale);

// The measurer the label writers use, over a device context.
class t_dc_text_measurer : public t_text_measurer {
public:
    explicit t_dc_text_measurer(wxDC& dc) : dc_(dc) {}
    int32_t text_width(std::u16string_view text, const t_font_spec& font, double scale) override;
    int32_t text_height(std::u16string_view text, const t_font_spec& font, double scale) override;

private:
    wxDC& dc_;
};

// Clears the clip rectangle to white and, when the drawing has layers, draws the axes glyph
// (when `axes`) and every layer. Device x = clip_x + trunc(x * zoom) + x_offset; device y =
// clip_y + y_offset + trunc(y * zoom), or with `y_up` clip_y + clip_height - trunc(y * zoom)
// - y_offset. Texts keep their colour.
void draw_drawing(wxDC& dc, const t_drawing& drawing, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                  int32_t clip_height, double zoom, double font_scale, int32_t x_offset, int32_t y_offset, bool y_up,
                  bool axes);

// The print mapping: device x = x_offset + trunc(y * zoom), device y = y_offset +
// trunc(x * zoom), or with `flip` clip_height - trunc(x * zoom) - y_offset. Every text prints
// black; a text at exactly 90 degrees comes out horizontal, any other turned by a further 90.
void draw_drawing_for_print(wxDC& dc, const t_drawing& drawing, int32_t clip_width, int32_t clip_height, double zoom,
                            double font_scale, int32_t x_offset, int32_t y_offset, bool flip);
