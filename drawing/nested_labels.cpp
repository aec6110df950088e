/*
 * Writes the caption and piece labels of a true-shape sheet into a new layer. Text is measured in
 * device pixels and divided by the zoom, so the results hold only for the zoom they were made
 * with. Circles get a centred label after a simple width test, while polygons are rasterised and
 * searched for the first spot wide enough.
 */
#include "drawing/nested_labels.h"

#include <algorithm>
#include <cmath>

#include "core/raster_shape.h"
#include "drawing/label_writer.h"
#include "project/nested_sheet.h"
#include "settings/interface_settings.h"

namespace {

// Rows closer than this to a vertex count as passing through it; the scan takes it only up to a
// millionth of a row, here half a line (raster_scan_tolerance).
constexpr double k_label_raster_tolerance = 0.0001;
constexpr int32_t k_dark_luminance = 101;

// The inside spans of a sheet-form raster row: the gaps between consecutive outside runs.
template <class t_visit>
bool for_each_inside_span(const t_raster_row& row, t_visit visit)
{
    // Each gap lies between two outside runs, so a row with fewer than two runs has no inside
    // span. The walk stops at the first span the visitor accepts.
    for (std::size_t k = 1; k < row.intervals.size(); ++k)
        if (visit(row.intervals[k - 1].end, row.intervals[k].start))
            return true;
    return false;
}

}  // namespace

double nested_utilisation(double area_covered)
{
    const double scaled = area_covered * 100000.0;
    // Tested before the cast, because converting NaN, infinity or an out-of-range value to int is
    // undefined. A fraction of 0.87654321 becomes 87654 and then 87.654.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 2e9)
        return 0.0;
    return static_cast<int>(scaled) / 1000.0;
}

bool is_dark_colour(int32_t colour)
{
    const int red = colour & 0xFF;
    const int green = (colour >> 8) & 0xFF;
    const int blue = (colour >> 16) & 0xFF;
    // Green weighs most: pure red gives 76 and counts as dark, pure green gives 149 and does not.
    return static_cast<int>(0.587 * green + 0.2989 * red + 0.114 * blue) < k_dark_luminance;
}

t_label_position find_piece_label_position(const t_nested_piece& piece, int32_t label_pixels, double line_height,
                                           double zoom)
{
    if (!piece.main_shape.polygon || piece.main_shape.polygon->empty())
        return {};
    const t_polygon& outline = *piece.main_shape.polygon;
    t_raster_shape raster;
    if (!rasterize_shape(raster, &outline, nullptr, 0, piece.holes, line_height / 2.0, k_label_raster_tolerance,
                         k_raster_sheet_form, zoom))
        return {};
    // Widened to 64 bits so that the span subtractions below cannot overflow.
    const int64_t a = label_pixels;
    // A label needs two neighbouring rows of half a line each, so a raster with a single row
    // yields no place.
    for (int32_t i = 0; i + 1 < raster.row_count(); ++i) {
        const t_raster_row& lower = raster.rows[static_cast<std::size_t>(i)];
        const t_raster_row& upper = raster.rows[static_cast<std::size_t>(i) + 1];
        int32_t found_start = 0;
        const bool found = for_each_inside_span(lower, [&](int32_t d, int32_t e) {
            if (int64_t{e} - d < a)
                return false;
            return for_each_inside_span(upper, [&](int32_t f, int32_t g) {
                if (int64_t{g} - f < a)
                    return false;
                // Two wide spans may still be shifted against each other. For a label of 40, spans
                // 10 to 60 and 30 to 80 share only 30 and are refused.
                if (int64_t{std::min(e, g)} - std::max(d, f) < a)
                    return false;
                found_start = d;
                return true;
            });
        });
        if (found)
            return {true, found_start / zoom, outline.min_y + i * line_height / 2.0};
    }
    return {};
}

void add_nested_sheet_texts(t_text_measurer& measurer, const t_nested_sheet& sheet, t_drawing& drawing, double zoom,
                            const t_font_spec& font, const t_interface_settings& settings, double font_scale)
{
    const double lh = measurer.text_height(u"W", font, font_scale) / zoom;
    drawing.add_layer("text");
    // The layer must already be appended, since its index is taken from the current count.
    const t_label_writer out{drawing, drawing.layer_count() - 1, font, lh};

    const std::u16string caption =
        sheet_caption(sheet.quantity, nested_utilisation(sheet.area_covered), sheet.label.view(), sheet.num_pieces());
    const double g = measurer.text_width(caption, font, font_scale) / zoom;
    // A sheet with neither polygon nor circle keeps this zero box, which puts the caption at the
    // origin.
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    if (sheet.main_shape.polygon) {
        const t_polygon& p = *sheet.main_shape.polygon;
        min_x = p.min_x, min_y = p.min_y, max_x = p.max_x, max_y = p.max_y;
    } else if (sheet.main_shape.circle) {
        const t_circle& c = *sheet.main_shape.circle;
        min_x = c.min_x, min_y = c.min_y, max_x = c.max_x, max_y = c.max_y;
    }
    // The caption runs along the longer side, horizontally on a tie, and is centred on it.
    if (max_x - min_x >= max_y - min_y)
        out.horizontal(caption, (min_x + max_x) / 2.0 - g / 2.0, max_y);
    else
        out.vertical(caption, g, max_x, (min_y + max_y) / 2.0 + g / 2.0);

    // Only piece labels depend on this setting; the caption is already stored.
    if (!settings.show_info_2d.show_part_label_2d)
        return;
    for (const t_nested_piece& piece : sheet.pieces) {
        if (piece.label.is_empty())
            continue;
        const int32_t a = measurer.text_width(piece.label.view(), font, font_scale);
        const int32_t colour = settings.show_info_2d.show_color_pieces_2d && is_dark_colour(piece.color)
                                   ? k_colour_white
                                   : k_colour_black;
        if (piece.main_shape.circle) {
            const t_circle& c = *piece.main_shape.circle;
            // The comparison is strict, so a label exactly as wide as the circle is left out.
            if (a / zoom < c.width)
                out.horizontal(piece.label.view(), c.min_x + c.width / 2.0 - (a / zoom) / 2.0,
                               c.min_y + c.height / 2.0 - lh / 2.0, colour);
            continue;
        }
        // A polygon with no suitable place simply goes unlabelled.
        const t_label_position place = find_piece_label_position(piece, a, lh, zoom);
        if (place.found)
            out.horizontal(piece.label.view(), place.x, place.y, colour);
    }
}
