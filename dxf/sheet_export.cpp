#include "dxf/sheet_export.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/arc_geometry.h"
#include "core/mixed_number.h"
#include "core/platform/utf.h"
#include "core/polygon_operations.h"

namespace {

struct t_box {
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    double width() const { return max_x - min_x; }
    double height() const { return max_y - min_y; }
};

// The box of the shape as it stands (recomputed: a stored box may be stale).
t_box box_of(const t_shape& shape) {
    if (shape.polygon) {
        t_polygon p = *shape.polygon;
        p.update_bounding_box();
        return {p.min_x, p.min_y, p.max_x, p.max_y};
    }
    if (shape.circle) {
        const t_circle& c = *shape.circle;
        return {c.centre_x - c.radius, c.centre_y - c.radius, c.centre_x + c.radius, c.centre_y + c.radius};
    }
    return {};
}

bool any_arc_misses_its_end(const t_polygon& p) {
    const size_t n = p.vertices.size();
    if (p.edges.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (p.edges[i].is_arc && arc_misses_its_end(p.edges[i], p.vertices[i].point(), p.vertices[(i + 1) % n].point()))
            return true;
    return false;
}

// A polygon as it is cut: a bulge runs from one vertex to the next, so an arc that misses its
// end vertex is written as the arc the layout was made with, ended on its circle, and a straight
// edge on to the vertex (split_arcs_that_miss_their_end).
void add_shape(t_dxf_drawing& d, const t_shape& shape, std::u16string_view layer, int32_t colour, double dx,
               double dy) {
    if (shape.polygon) {
        // Copied only where an arc misses its end: most outlines are written as they are.
        std::optional<t_polygon> split;
        if (any_arc_misses_its_end(*shape.polygon)) {
            split = *shape.polygon;
            split_arcs_that_miss_their_end(*split);
        }
        const t_polygon& p = split ? *split : *shape.polygon;
        d.add_polyline(layer, colour);
        const size_t n = p.vertices.size();
        for (size_t k = 0; k < n; ++k) {
            const t_arc& e = p.edges[k];
            const t_point from = p.vertices[k].point();
            if (!e.is_arc) {
                d.add_vertex(from.x + dx, from.y + dy, false, false, 0.0, 0.0);
                continue;
            }
            // The bulge takes the arc's sweep from the directions of its two vertices: the
            // record's angles put an end within 2.6e-4 degrees of an axis of the circle on the
            // axis (direction_angle), which turned an arc a hair short of a full turn into a full
            // one, written with no bulge, or moved it by its radius times that share of its gap.
            d.add_vertex(from.x + dx, from.y + dy, true, e.direction == 1, direction_angle(from, e.centre),
                         direction_angle(p.vertices[(k + 1) % n].point(), e.centre));
        }
    } else if (shape.circle) {
        const t_circle& c = *shape.circle;
        d.add_circle(layer, c.centre_x + dx, c.centre_y + dy, c.radius, colour);
    }
}

// Texts for people: in the calling thread's numeric locale, the user's on the interface
// thread, as on screen.
std::string size_text(const t_mixed_number& a, const t_mixed_number& b) {
    return mixed_number_to_text(a) + "x" + mixed_number_to_text(b);
}

void append_field(std::string& text, std::string_view field) {
    if (!text.empty()) text += ';';
    text += field;
}

std::string quantity_text(int32_t quantity) { return std::to_string(quantity) + "x"; }

}  // namespace

void add_nested_sheet_to_dxf(t_dxf_drawing& d, const t_nested_sheet& sheet, const t_dxf_export_options& o,
                             double y0, double k) {
    const t_box box = box_of(sheet.main_shape);
    const double dx = -box.min_x, dy = y0 - box.min_y;
    const double h = o.font_height;
    if (o.export_sheet) {
        add_shape(d, sheet.main_shape, o.sheet_layer_name.view(), 0, dx, dy);
        for (const t_hole& hole : sheet.holes) add_shape(d, hole.shape, o.sheet_layer_name.view(), 1, dx, dy);
    }
    std::string label;
    if (o.export_sheet_label && !sheet.label.is_empty()) label = sheet.label.to_utf8();
    if (o.export_sheet_quantity) append_field(label, quantity_text(sheet.quantity));
    if (!label.empty())
        d.add_text(utf16_to_utf8(o.text_layer_name.view()), label, 0, y0 + box.height() + (k - 1) * h, h, 0);
    for (const t_nested_piece& piece : sheet.pieces) {
        add_shape(d, piece.main_shape, o.parts_layer_name.view(), 0, dx, dy);
        for (const t_hole& hole : piece.holes) add_shape(d, hole.shape, o.parts_layer_name.view(), 5, dx, dy);
    }
}

void add_rectangular_sheet_to_dxf(t_dxf_drawing& d, const t_rectangular_sheet_result& sheet,
                                  const t_dxf_export_options& o, double y0, double k) {
    const double length = sheet.board.length.to_double(), width = sheet.board.width.to_double();
    const double h = o.font_height;
    const std::string text_layer = utf16_to_utf8(o.text_layer_name.view());
    if (o.export_sheet) {
        d.add_rectangle(o.sheet_layer_name.view(), 0, width + y0, length, y0);
        std::string label;
        if (o.export_sheet_size) label = size_text(sheet.board.length, sheet.board.width);
        if (o.export_sheet_label && !sheet.board.label.is_empty()) append_field(label, sheet.board.label.to_utf8());
        if (o.export_sheet_quantity) append_field(label, quantity_text(sheet.quantity));
        if (!label.empty()) d.add_text(text_layer, label, 0, width + (k - 1) * h + y0, h, 0);
    }
    for (const t_placed_part& part : sheet.pieces) {
        const double top_x = part.top.x.to_double(), top_y = part.top.y.to_double();
        const double bottom_x = part.bottom.x.to_double(), bottom_y = part.bottom.y.to_double();
        d.add_rectangle(o.parts_layer_name.view(), top_x, top_y + y0, bottom_x, bottom_y + y0);
        std::vector<std::string> lines;
        if (o.export_parts_size) lines.push_back(size_text(part.length, part.width));
        if (o.export_parts_label && !part.label.is_empty()) lines.push_back(part.label.to_utf8());
        if (o.export_customer_name && !part.customer.is_empty()) lines.push_back(part.customer.to_utf8());
        if (lines.empty()) continue;
        const double yc = (top_y + bottom_y) / 2.0 + y0;
        // Baselines in text heights from the part's middle height, by the number of lines.
        static constexpr double k_baselines[3][3] = {{-0.5}, {0.1, -1.1}, {0.6, -0.5, -1.6}};
        for (size_t i = 0; i < lines.size(); ++i)
            d.add_text(text_layer, lines[i], top_x, yc + k_baselines[lines.size() - 1][i] * h, h, 0);
    }
}

void dxf_from_nested_sheet(t_dxf_drawing& d, const t_nested_sheet& sheet, const t_dxf_export_options& o) {
    d.units = o.measurement_unit;
    const t_box box = box_of(sheet.main_shape);
    d.min_x = box.min_x, d.min_y = box.min_y, d.max_x = box.max_x, d.max_y = box.max_y;
    add_nested_sheet_to_dxf(d, sheet, o, 0.0, k_dxf_text_factor);
}

void dxf_from_rectangular_sheet(t_dxf_drawing& d, const t_rectangular_sheet_result& sheet,
                                const t_dxf_export_options& o) {
    d.units = o.measurement_unit;
    d.min_x = 0, d.min_y = 0;
    d.max_x = sheet.board.length.to_double();
    d.max_y = sheet.board.width.to_double();
    add_rectangular_sheet_to_dxf(d, sheet, o, 0.0, k_dxf_text_factor);
}

void dxf_from_all_sheets(t_dxf_drawing& d, const t_nested_sheet_list& nested,
                         const t_rectangular_sheet_list& rectangular, const t_dxf_export_options& o) {
    d.units = o.measurement_unit;
    double y = 0.0, width = 0.0;
    const double h = o.font_height;
    for (const t_nested_sheet& sheet : nested) {
        add_nested_sheet_to_dxf(d, sheet, o, y, k_dxf_text_factor);
        const t_box box = box_of(sheet.main_shape);
        y += box.height() + 1.4 * h;
        width = std::max(width, box.width());
    }
    for (const t_rectangular_sheet_result& sheet : rectangular) {
        add_rectangular_sheet_to_dxf(d, sheet, o, y, k_dxf_text_factor);
        y += sheet.board.width.to_double() + 1.4 * h;
        width = std::max(width, sheet.board.length.to_double());
    }
    d.min_x = 0, d.min_y = 0, d.max_x = width, d.max_y = y;
}

t_dxf_export_result export_results_dxf(std::string_view base_utf8, const t_nested_sheet_list& nested,
                                       const t_rectangular_sheet_list& rectangular, const t_dxf_export_options& o) {
    const std::string base(base_utf8);
    t_dxf_export_result result;
    t_dxf_drawing d;
    if (o.export_all_diagrams_in_one_file) {
        dxf_from_all_sheets(d, nested, rectangular, o);
        const std::string path = base + ".dxf";
        result.ok = write_dxf(d, path);
        if (result.ok)
            result.written = 1;
        else
            result.failed_path = path;
        return result;
    }
    // Writes the drawing as the next sheet's file; false, with the failure noted, when it cannot.
    int number = 1;
    auto write_next = [&](const std::string& path) {
        if (write_dxf(d, path)) {
            ++result.written;
            return true;
        }
        result.failed_sheet = result.written;
        result.failed_path = path;
        return false;
    };
    for (const t_nested_sheet& sheet : nested) {
        d.clear();
        dxf_from_nested_sheet(d, sheet, o);
        if (!write_next(base + "_" + std::to_string(number++) + ".dxf")) return result;
    }
    // Rectangular sheets count from 0 alone, and on after the true-shape sheets otherwise.
    if (nested.empty()) number = 0;
    for (const t_rectangular_sheet_result& sheet : rectangular) {
        d.clear();
        dxf_from_rectangular_sheet(d, sheet, o);
        if (!write_next(base + "_" + std::to_string(number++) + ".dxf")) return result;
    }
    result.ok = true;
    return result;
}
