/*
 * Translates model geometry into layered drawing primitives, choosing the colour, fill and layer
 * for each shape but painting nothing itself. The part, contour and true-shape builders pass every
 * outline through one helper that picks circle or polygon, while the rectangular builder converts
 * corner pairs into rectangles. Layers are addressed by number, so each builder adds its layers
 * before its shapes and relies on receiving a drawing without any.
 */
#include "drawing/sheet_drawing.h"

#include <algorithm>

#include "core/contour_set.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"

namespace {

// A circle takes precedence when a shape carries both forms, and a shape with neither adds
// nothing.
void add_shape(t_drawing& drawing, int32_t layer, const t_shape& shape, int32_t pen, int32_t fill, int32_t style)
{
    if (shape.circle)
        drawing.add_circle(layer, shape.circle->centre_x, shape.circle->centre_y, shape.circle->radius, pen, fill,
                           style);
    else if (shape.polygon)
        drawing.add_polygon(layer, *shape.polygon, pen, fill, style);
}

// Turns two corners into an origin and a size. The subtraction happens in the mixed type and only
// its result becomes a double: x from 10 to 35 gives origin 10 and width 25.
void add_mixed_rectangle(t_drawing& drawing, const t_mixed_point& top, const t_mixed_point& bottom, int32_t fill,
                         int32_t style)
{
    drawing.add_rectangle(top.x.to_double(), top.y.to_double(), bottom.x.subtract(top.x).to_double(),
                          bottom.y.subtract(top.y).to_double(), fill, style);
}

}  // namespace

std::string depth_layer_name(char kind, int depth)
{
    // The character must become a string first; adding it to the literal directly would be pointer
    // arithmetic.
    return std::string(1, kind) + "#" + std::to_string(depth);
}

void drawing_from_part_shape(const t_part_shape& shape, t_drawing& drawing)
{
    if (!shape.main_shape)
        return;
    drawing.add_layer("first layer");
    add_shape(drawing, 0, *shape.main_shape, k_colour_black, k_colour_white, k_fill_none);
    if (shape.holes)
        for (const t_shape& hole : *shape.holes)
            add_shape(drawing, 0, hole, k_colour_black, k_colour_white, k_fill_none);
    drawing.update_bounds();
}

void drawing_from_contour_set(const t_contour_set& contours, t_drawing& drawing)
{
    if (contours.contours.empty())
        return;
    drawing.add_layer("first layer");
    for (const auto& contour : contours.contours) {
        int32_t pen = k_colour_black;
        // The current contour is tested before the selection, so one that is both shows red. Both
        // tests compare addresses, not geometry.
        if (contour.get() == contours.current)
            pen = k_colour_red;
        else if (std::find(contours.selection.begin(), contours.selection.end(), contour.get()) !=
                 contours.selection.end())
            pen = k_colour_green;
        add_shape(drawing, 0, contour->shape, pen, k_colour_white, k_fill_none);
    }
    drawing.update_bounds();
}

void drawing_from_nested_sheet(const t_nested_sheet& sheet, t_drawing& drawing, const t_interface_settings& settings)
{
    const bool colour = settings.show_info_2d.show_color_pieces_2d;
    drawing.add_layer("sheet");
    // Starting at 0 gives the p#0 and h#0 layers even to a sheet without pieces, and keeps the
    // sheet_holes number valid.
    int32_t deepest = 0;
    for (const t_nested_piece& piece : sheet.pieces)
        deepest = std::max(deepest, piece.inside_other_part);
    if (colour) {
        // The order of these calls fixes the numbers used below. With deepest 1 they are sheet 0,
        // p#0 1, h#0 2, p#1 3, h#1 4 and sheet_holes 5, which is 2 * 1 + 3.
        for (int32_t depth = 0; depth <= deepest; ++depth) {
            drawing.add_layer(depth_layer_name('p', depth));
            drawing.add_layer(depth_layer_name('h', depth));
        }
        drawing.add_layer("sheet_holes");
    }
    add_shape(drawing, 0, sheet.main_shape, k_colour_black, k_colour_white, k_fill_none);
    if (colour) {
        for (const t_nested_piece& piece : sheet.pieces) {
            // A negative depth counts as 0; otherwise -1 would give layer -1 for the piece.
            const int32_t depth = std::max(piece.inside_other_part, 0);
            add_shape(drawing, 2 * depth + 1, piece.main_shape, k_colour_black, piece.color, k_fill_solid);
            for (const t_hole& hole : piece.holes)
                add_shape(drawing, 2 * depth + 2, hole.shape, k_colour_blue, k_colour_white, k_fill_solid);
        }
        for (const t_hole& hole : sheet.holes)
            add_shape(drawing, 2 * deepest + 3, hole.shape, k_colour_red, k_colour_white, k_fill_solid);
    } else {
        for (const t_nested_piece& piece : sheet.pieces) {
            add_shape(drawing, 0, piece.main_shape, k_colour_black, k_colour_white, k_fill_none);
            for (const t_hole& hole : piece.holes)
                add_shape(drawing, 0, hole.shape, k_colour_blue, k_colour_white, k_fill_none);
        }
        // Sharing layer 0 with the pieces is enough here: the renderer paints a layer's fills
        // before its outlines, so this white cannot cover a piece's outline.
        for (const t_hole& hole : sheet.holes)
            add_shape(drawing, 0, hole.shape, k_colour_red, k_colour_white, k_fill_solid);
    }
    drawing.update_bounds();
}

void drawing_from_rectangular_sheet(const t_rectangular_sheet_result& sheet, t_drawing& drawing,
                                    const t_interface_settings& settings)
{
    const bool colour = settings.show_info_2d.show_color_pieces_2d;
    drawing.add_layer("draw");
    drawing.add_rectangle(0.0, 0.0, sheet.board.length.to_double(), sheet.board.width.to_double(), k_colour_white,
                          k_fill_none);
    // Cuts are added before the parts yet stay visible, because the renderer draws a layer's lines
    // after its shapes.
    for (const t_cut_record& cut : sheet.cuts)
        drawing.add_line(0, cut.top.x.to_double(), cut.top.y.to_double(), cut.bottom.x.to_double(),
                         cut.bottom.y.to_double(), k_colour_green);
    for (const t_placed_part& part : sheet.pieces)
        add_mixed_rectangle(drawing, part.top, part.bottom, colour ? part.color : k_colour_white, k_fill_solid);
    // With colours off the parts are plain white, so the hatch is what tells waste from parts.
    for (const t_waste_record& waste : sheet.wastes)
        add_mixed_rectangle(drawing, waste.top, waste.bottom, colour ? k_colour_light_grey : k_colour_black,
                            colour ? k_fill_solid : k_fill_hatch);
    drawing.update_bounds();
}
