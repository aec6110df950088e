#pragma once
// What the label writers of both sheet kinds share: the caption text, the utilisation
// figure and the small helper that stores horizontal and vertical texts in a drawing.
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/drawing.h"

// "Quantity=<q>; Utilization=<u>%[; <label>]; Pieces=<n>" in the current language, the
// utilisation with three decimals in the calling thread's numeric locale; an empty label is
// left out with its "; ".
std::u16string sheet_caption(int32_t quantity, double utilisation_percent, std::u16string_view stock_label,
                             int32_t pieces);

// Stores label texts into one layer of a drawing, black, in one font: horizontal texts with
// the line height as their height, vertical ones (angle 90) with their negated width.
struct t_label_writer {
    t_drawing& drawing;
    int32_t layer = 0;
    const t_font_spec& font;
    double line_height = 0.0;  // lh, world units

    void horizontal(std::u16string_view text, double x, double y, int32_t colour = k_colour_black) const
    {
        drawing.add_text(layer, text, x, y, 0.0, font, colour, line_height);
    }
    void vertical(std::u16string_view text, double text_width, double x, double y) const
    {
        drawing.add_text(layer, text, x, y, 90.0, font, k_colour_black, -text_width);
    }
};
