#pragma once
// The texts of a rectangular result sheet: its size along two edges, a caption beyond its far
// edge, and inside every placed part and waste the texts that fit (sizes, label, customer).
// Texts are measured in device pixels at the zoom and stored in world units, so they keep
// their screen size; the canvas rewrites them after every zoom or resize. All texts are
// black and go into the drawing's first layer.
//
// For each part a fixed list of arrangements is tried in order and the first whose room
// conditions hold is written; when none holds fewer texts are tried, so the sizes win over
// label and customer and a part too small for any arrangement gets no text.
#include <cstdint>
#include <string>

#include "drawing/drawing.h"
#include "drawing/text_measurer.h"

struct t_rectangular_sheet_result;
struct t_interface_settings;

// The room of one part or waste, world units: its extent along x and y, its corner with the
// smaller coordinates (x0, y0) and its far y (y1).
struct t_label_room {
    double length = 0.0;
    double width = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
};

// A text with its width in world units.
struct t_sized_text {
    std::u16string text;
    double width = 0.0;
};

// One character's width (cw, of "W") and one line's height (lh), world units, and the font.
struct t_label_metrics {
    double char_width = 0.0;
    double line_height = 0.0;
    const t_font_spec& font;
};

// Utilisation of a sheet in percent, truncated to three decimals:
// int(area / (length * width / 100000)) / 1000; 0 for a sheet without area.
double rectangular_utilisation(double area_covered, double length, double width);

// The sheet's texts. The measurer only measures; zoom is device pixels per world unit and
// font_scale multiplies the font size (1 on the screen).
void add_rectangular_sheet_texts(t_text_measurer& measurer, const t_rectangular_sheet_result& sheet,
                                 t_drawing& drawing, double zoom, const t_interface_settings& settings,
                                 const t_font_spec& font, double font_scale);

// The placers: each writes the first arrangement whose room conditions hold and returns
// true, or writes nothing and returns false.
bool place_part_size_and_text(t_drawing& drawing, const t_label_room& room, const t_sized_text& length_text,
                              const t_sized_text& width_text, const t_sized_text& extra,
                              const t_label_metrics& metrics);
bool place_part_size_texts(t_drawing& drawing, const t_label_room& room, const t_sized_text& length_text,
                           const t_sized_text& width_text, const t_label_metrics& metrics);
bool place_waste_size_texts(t_drawing& drawing, const t_label_room& room, const t_sized_text& length_text,
                            const t_sized_text& width_text, const t_label_metrics& metrics);
bool place_part_size_label_customer(t_drawing& drawing, const t_label_room& room, const t_sized_text& length_text,
                                    const t_sized_text& width_text, const t_sized_text& label,
                                    const t_sized_text& customer, const t_label_metrics& metrics);
bool place_part_label_and_customer(t_drawing& drawing, const t_label_room& room, const t_sized_text& label,
                                   const t_sized_text& customer, const t_label_metrics& metrics);
bool place_part_single_text(t_drawing& drawing, const t_label_room& room, const t_sized_text& text,
                            const t_label_metrics& metrics);
