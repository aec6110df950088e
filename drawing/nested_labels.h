#pragma once
// The texts of a true-shape result sheet: a caption beyond the sheet's far edge and each
// piece's label inside the piece, in a layer "text" appended last so they paint over every
// shape. Texts are sized in device pixels at the zoom and stored in world units; the canvas
// rewrites them after every zoom or resize. Customer names are not written on these sheets.
#include <cstdint>

#include "drawing/drawing.h"
#include "drawing/text_measurer.h"

struct t_nested_sheet;
struct t_nested_piece;
struct t_interface_settings;

// The covered fraction as a percentage truncated to three decimals:
// int(area_covered * 100000) / 1000.
double nested_utilisation(double area_covered);

// Whether a colour (0x00BBGGRR) is dark enough for a white label:
// int(0.587 g + 0.2989 r + 0.114 b) below 101.
bool is_dark_colour(int32_t colour);

// The caption and, when `show_part_label_2d` is set, the labels of the pieces whose label is
// not empty (white on dark pieces while pieces are drawn in colour).
void add_nested_sheet_texts(t_text_measurer& measurer, const t_nested_sheet& sheet, t_drawing& drawing, double zoom,
                            const t_font_spec& font, const t_interface_settings& settings, double font_scale);

// Where a label `label_pixels` wide fits inside a polygon piece: the piece is rasterised in
// rows of half a line (line_height, world units) with columns of one device pixel, and the
// first pair of neighbouring rows with an inside span at least that wide in both (and
// overlapping by that much) gives the place: x at the lower row's span start, y at the
// lower row. A span never crosses a hole. False for a circle, an empty piece or no place.
struct t_label_position {
    bool found = false;
    double x = 0.0;
    double y = 0.0;
};
t_label_position find_piece_label_position(const t_nested_piece& piece, int32_t label_pixels, double line_height,
                                           double zoom);
