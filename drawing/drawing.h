#pragma once
// The display list: a bounding box and an ordered list of named layers, each holding
// circles, polygons (with arc edges), lines, texts and rectangles in world units (the units
// of part and sheet sizes). Every picture of a sheet or a shape is first built into a
// t_drawing (sheet_drawing.h), labelled (rectangular_labels.h, nested_labels.h) and then
// rendered onto a device (drawing/wx/renderer.h).
//
// The drawing owns its layers and items; copies are deep. The renderer draws layer by layer
// in list order and, inside a layer, the fills of rectangles, circles and polygons, then their
// outlines in that order, then lines and texts, so a later layer paints over an earlier one.
//
// Colours are 0x00BBGGRR ints (red in the low byte). Fill styles: k_fill_solid,
// k_fill_none, anything else a backward-diagonal hatch (the builders use k_fill_hatch).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "settings/font_record.h"

inline constexpr int32_t k_colour_black = 0;
inline constexpr int32_t k_colour_white = 0xFFFFFF;
inline constexpr int32_t k_colour_red = 255;
inline constexpr int32_t k_colour_green = 65280;
inline constexpr int32_t k_colour_blue = 0xFF0000;
inline constexpr int32_t k_colour_light_grey = 0xE0E0E0;

inline constexpr int32_t k_fill_solid = 0;
inline constexpr int32_t k_fill_hatch = 1;
inline constexpr int32_t k_fill_none = 2;

struct t_drawing_rectangle {
    double x = 0.0;  // the corner with the smaller coordinates
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    int32_t pen_width = 1;
    int32_t pen_colour = k_colour_black;
    int32_t fill_colour = k_colour_white;
    int32_t fill_style = k_fill_solid;
};

struct t_drawing_circle {
    double centre_x = 0.0;
    double centre_y = 0.0;
    double radius = 0.0;
    int32_t pen_width = 1;
    int32_t pen_colour = k_colour_black;
    int32_t fill_colour = k_colour_white;
    int32_t fill_style = k_fill_solid;
};

struct t_drawing_line {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    int32_t pen_width = 1;
    int32_t colour = k_colour_black;
};

struct t_drawing_polygon {
    int32_t pen_width = 1;
    int32_t pen_colour = k_colour_black;
    int32_t fill_colour = k_colour_white;
    int32_t fill_style = k_fill_solid;
    t_polygon polygon;     // a copy, with its arc edges and box
    bool has_arc = false;  // at least one edge is an arc
};

struct t_drawing_text {
    std::u16string text;  // empty: draws nothing visible
    double x = 0.0;       // anchor, world units
    double y = 0.0;
    double angle = 0.0;   // degrees, counter-clockwise
    t_font_spec font{k_default_font_face, 12, false, false};
    int32_t pen_width = 1;
    int32_t colour = k_colour_black;
    int32_t background = k_colour_white;  // stored, not drawn
    // World height of the text: moves the anchor to the text's top edge when the y axis
    // points up. A vertical text stores its negated width here.
    double height = 0.0;
};

struct t_drawing_layer {
    std::string name;
    std::vector<t_drawing_circle> circles;
    std::vector<t_drawing_polygon> polygons;
    std::vector<t_drawing_line> lines;
    std::vector<t_drawing_text> texts;
    std::vector<t_drawing_rectangle> rectangles;
};

// Lines and texts do not count in the bounds; rectangles, circles and polygons do.
struct t_drawing {
    double width = 0.0;
    double height = 0.0;
    double min_x = k_empty_box_min;
    double min_y = k_empty_box_min;
    double max_x = k_empty_box_max;
    double max_y = k_empty_box_max;
    std::vector<t_drawing_layer> layers;

    int32_t layer_count() const { return static_cast<int32_t>(layers.size()); }

    // Appends an empty layer; its index is its position, from 0.
    void add_layer(std::string_view name);
    // The adders ignore a layer index outside the list (and add_rectangle a drawing without
    // layers). add_rectangle always goes to the first layer, pen black.
    void add_rectangle(double x, double y, double width, double height, int32_t fill_colour, int32_t fill_style);
    void add_circle(int32_t layer, double x, double y, double radius, int32_t pen_colour, int32_t fill_colour,
                    int32_t fill_style);
    void add_polygon(int32_t layer, const t_polygon& polygon, int32_t pen_colour, int32_t fill_colour,
                     int32_t fill_style);
    void add_line(int32_t layer, double x1, double y1, double x2, double y2, int32_t colour);
    void add_text(int32_t layer, std::u16string_view text, double x, double y, double angle, const t_font_spec& font,
                  int32_t colour, double height);

    // Removes every layer and item; the bounds become those of an empty drawing. Harmless
    // on an empty drawing; the drawing can be rebuilt.
    void clear();
    // Removes every text of every layer; layers, other items and bounds stay. The canvas
    // calls it before it writes the labels for a new zoom or size.
    void clear_texts();
    // The box over every rectangle, circle and polygon (its stored box), layer by layer.
    // With none of them the box stays empty and width and height become -3.59538e307.
    void update_bounds();
};
