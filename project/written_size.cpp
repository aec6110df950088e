#include "project/written_size.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "core/shape_xml.h"
#include "project/outline_predicates.h"
#include "project/row_xml.h"

namespace {

// The longest texts of integral values: "%d" of an int32 ("-2147483648") and "%ld" of a
// 64-bit long.
constexpr std::uintmax_t k_longest_int_text = 11;
constexpr std::uintmax_t k_longest_long_text = 20;
// A mixed number's fraction: a blank, two 64-bit integers and the slash.
constexpr std::uintmax_t k_longest_fraction_text = 42;
// "%lg" of any double ("-1.79769e+308"), and the blank the rotation table puts after each.
constexpr std::uintmax_t k_longest_lg_text = 14;
// Beyond six decimals, exact_double_text adds at most the digits a double holds.
constexpr std::uintmax_t k_exact_extra_digits = 17;
// The depths of the elements: the root "data" at 0, a section at 1, a row or sheet at 2 or 3.
constexpr int k_row_depth = 2;
constexpr int k_sheet_depth = 3;

// "<name>text</name>\n" at `depth` tabs.
std::uintmax_t text_line(int depth, const char* name, std::uintmax_t text)
{
    return static_cast<std::uintmax_t>(depth) + 2 * std::strlen(name) + text + 6;
}

// "<name>\n" and "</name>\n" around children, at `depth` tabs.
std::uintmax_t open_close(int depth, const char* name)
{
    return 2 * static_cast<std::uintmax_t>(depth) + 2 * std::strlen(name) + 7;
}

// The longest "%lf" text of the value: its sign, integral digits (one more than log10 finds,
// for a value that rounds up to the next power of ten or a log10 that rounds down), the point
// and six decimals; "-nan" or "-inf" when it is not finite.
std::uintmax_t most_lf_text(double value)
{
    if (!std::isfinite(value))
        return 4;
    const double magnitude = std::fabs(value);
    const std::uintmax_t digits = magnitude < 1.0 ? 2 : static_cast<std::uintmax_t>(std::log10(magnitude)) + 2;
    return 1 + digits + 7;
}

std::uintmax_t most_exact_text(double value)
{
    const double magnitude = std::fabs(value);
    // A small value's leading zeros come before the digits that make it read back whole.
    const std::uintmax_t zeros = magnitude > 0.0 && magnitude < 1.0 && std::isfinite(magnitude)
                                     ? static_cast<std::uintmax_t>(-std::log10(magnitude)) + 1
                                     : 0;
    return most_lf_text(value) + zeros + k_exact_extra_digits;
}

// The whole part, then a fraction only where the numerator is not 0.
std::uintmax_t most_mixed_text(const t_mixed_number& value)
{
    return most_lf_text(value.whole) + (value.numerator != 0 ? k_longest_fraction_text : 0);
}

// The UTF-8 bytes of the text as the document writer writes them: a character it escapes
// ("&amp;", a control character as "&#31;") takes five, a unit outside ASCII three (a lone
// surrogate becomes U+FFFD; a pair writes four bytes for its two units).
std::uintmax_t most_text(const t_wide_string& text)
{
    std::uintmax_t bytes = 0;
    for (const char16_t unit : text.view()) {
        if (unit >= 0x80)
            bytes += unit < 0x800 ? 2 : 3;
        else if (unit < 0x20 || unit == u'&' || unit == u'<' || unit == u'>' || unit == u'"' || unit == u'\'')
            bytes += 5;
        else
            bytes += 1;
    }
    return bytes;
}

// The most the polygon writer (core/shape_xml.h) writes for the polygon element at `depth`:
// its vertex count, each vertex with its coordinates, a bulge where the edge has one and an
// arc's record where it is an arc, every number at the longest text of the largest magnitude
// among them. One pass without a logarithm a number: the least count of an outline costs more.
std::uintmax_t most_polygon_bytes(const t_polygon& polygon, int depth)
{
    double largest = 0.0;
    const auto weigh = [&](double v) {
        if (std::fabs(v) > largest && std::isfinite(v))
            largest = std::fabs(v);
    };
    std::uintmax_t bulges = 0;
    std::uintmax_t arcs = 0;
    for (const t_vertex& vertex : polygon.vertices) {
        weigh(vertex.x);
        weigh(vertex.y);
    }
    for (std::size_t i = 0; i < polygon.edges.size() && i < polygon.vertices.size(); ++i) {
        const t_arc& edge = polygon.edges[i];
        if (std::fabs(edge.bulge) > 1e-6) {
            ++bulges;
            weigh(edge.bulge);
        }
        if (edge.is_arc) {
            ++arcs;
            for (const double v : {edge.centre.x, edge.centre.y, edge.radius, edge.start_angle, edge.end_angle,
                                   edge.sweep_angle})
                weigh(v);
        }
    }
    const std::uintmax_t number = most_lf_text(largest);
    const std::uintmax_t n = polygon.vertices.size();
    return open_close(depth, "polygon") + text_line(depth + 1, "num_vertices", k_longest_int_text) +
           n * (open_close(depth + 1, "vertex") + 2 * text_line(depth + 2, "x", number)) +
           bulges * text_line(depth + 2, "bulge", number) +
           arcs * (text_line(depth + 2, "is_arc", k_longest_int_text) + open_close(depth + 2, "arc") +
                   text_line(depth + 3, "direction", k_longest_int_text) +
                   6 * text_line(depth + 3, "sweep_angle", number));
}

// One outline's bounds with its "polygon" or "circle" element at `depth`; its least only when
// asked for.
void add_shape(t_written_size_bounds& bounds, const t_shape& shape, int depth, bool count_least)
{
    // A polygon without a vertex is left out (write_shape_xml): it costs nothing at least.
    if (shape.polygon) {
        if (count_least && !shape.polygon->empty())
            bounds.least += least_polygon_xml_size(*shape.polygon, depth);
        bounds.most += most_polygon_bytes(*shape.polygon, depth);
    }
    if (shape.circle) {
        bounds.most += open_close(depth, "circle") + text_line(depth + 1, "center_x", most_lf_text(shape.circle->centre_x)) +
                       text_line(depth + 1, "center_y", most_lf_text(shape.circle->centre_y)) +
                       text_line(depth + 1, "radius", most_lf_text(shape.circle->radius));
    }
}

// What part and stock rows share: the "row" element, its "shape" (main shape and holes),
// "length", "width", "quantity", "label" and "material".
template <class t_row>
void add_row_head(t_written_size_bounds& bounds, const t_row& row, bool count_least)
{
    constexpr int child = k_row_depth + 1;
    bounds.most += open_close(k_row_depth, "row");
    if (row_writes_shape(row.shape, row.length, row.width)) {
        bounds.most += open_close(child, "shape") + open_close(child + 1, "main_shape");
        // An outline of nothing is written as a polygon of no vertex, whatever the main shape holds.
        if (is_outline_of_nothing(row.shape))
            bounds.most += most_polygon_bytes(t_polygon{}, child + 2);
        else
            add_shape(bounds, *row.shape->main_shape, child + 2, count_least);
        if (row.shape->holes && !row.shape->holes->empty()) {
            bounds.most += open_close(child + 1, "holes");
            for (const t_shape& hole : *row.shape->holes) {
                bounds.most += open_close(child + 2, "hole");
                add_shape(bounds, hole, child + 3, count_least);
            }
        }
    }
    bounds.most += text_line(child, "length", most_mixed_text(row.length)) +
                   text_line(child, "width", most_mixed_text(row.width)) +
                   text_line(child, "quantity", k_longest_int_text) + text_line(child, "label", most_text(row.label)) +
                   text_line(child, "material", most_text(row.material));
}

// Every element the part row writer may write; the optional ones (texts, edge band, grinding,
// end angles, rotation table) are counted whether written or not.
void add_part_row(t_written_size_bounds& bounds, const t_part_row& row, bool count_least)
{
    constexpr int child = k_row_depth + 1;
    add_row_head(bounds, row, count_least);
    bounds.most += text_line(child, "allow_rotation", k_longest_int_text) +
                   text_line(child, "allow_mirror", k_longest_int_text) +
                   text_line(child, "rotation_step", most_lf_text(row.rotation_step)) +
                   text_line(child, "rotation_table", k_longest_lg_text * row.rotation_table.size()) +
                   text_line(child, "customer", most_text(row.customer)) +
                   text_line(child, "color", k_longest_int_text) + text_line(child, "id", k_longest_long_text) +
                   text_line(child, "use_it", k_longest_int_text) +
                   text_line(child, "utilized_in_optimization", k_longest_int_text) +
                   text_line(child, "angle_1", most_lf_text(row.angle_1)) +
                   text_line(child, "angle_2", most_lf_text(row.angle_2));
    // The four names and thicknesses each counted under the longest of their element names.
    const t_edge_band& band = row.edge_band;
    bounds.most += open_close(child, "edge_band");
    for (const t_wide_string* name : {&band.top_name, &band.left_name, &band.bottom_name, &band.right_name})
        bounds.most += text_line(child + 1, "bottom_name", most_text(*name));
    for (const t_mixed_number* thick : {&band.top_thick, &band.left_thick, &band.bottom_thick, &band.right_thick})
        bounds.most += text_line(child + 1, "bottom_thick", most_mixed_text(*thick));
    const t_grinding& grinding = row.grinding;
    bounds.most += open_close(child, "grinding");
    for (const t_mixed_number* thick :
         {&grinding.top_thick, &grinding.left_thick, &grinding.bottom_thick, &grinding.right_thick})
        bounds.most += text_line(child + 1, "bottom_thick", most_mixed_text(*thick));
}

void add_stock_row(t_written_size_bounds& bounds, const t_stock_row& row, bool count_least)
{
    constexpr int child = k_row_depth + 1;
    add_row_head(bounds, row, count_least);
    bounds.most += text_line(child, "price", most_lf_text(row.price)) +
                   text_line(child, "priority", k_longest_int_text) + text_line(child, "id", k_longest_long_text) +
                   text_line(child, "use_it", k_longest_int_text) + text_line(child, "grain", k_longest_int_text) +
                   open_close(child, "trim");
    for (const t_mixed_number* thick : {&row.trim_top, &row.trim_left, &row.trim_bottom, &row.trim_right})
        bounds.most += text_line(child + 1, "bottom_thick", most_mixed_text(*thick));
}

// A "main_shape" and a "holes" list (its "count" and one "hole" each) at `depth`.
void add_outline_and_holes(t_written_size_bounds& bounds, const t_shape& main_shape, const std::vector<t_hole>& holes,
                           int depth, bool count_least)
{
    bounds.most += open_close(depth, "main_shape");
    add_shape(bounds, main_shape, depth + 1, count_least);
    bounds.most += open_close(depth, "holes") + text_line(depth + 1, "count", k_longest_int_text);
    for (const t_hole& hole : holes) {
        bounds.most += open_close(depth + 1, "hole");
        add_shape(bounds, hole.shape, depth + 2, count_least);
    }
}

void add_sheet(t_written_size_bounds& bounds, const t_nested_sheet& sheet, bool count_least)
{
    constexpr int child = k_sheet_depth + 1;
    bounds.most += open_close(k_sheet_depth, "sheet_true_shape");
    add_outline_and_holes(bounds, sheet.main_shape, sheet.holes, child, count_least);
    bounds.most += open_close(child, "pieces");
    for (const t_nested_piece& piece : sheet.pieces) {
        constexpr int piece_child = child + 2;
        bounds.most += open_close(child + 1, "piece");
        add_outline_and_holes(bounds, piece.main_shape, piece.holes, piece_child, count_least);
        bounds.most += text_line(piece_child, "offset_x", most_lf_text(piece.offset_x)) +
                       text_line(piece_child, "offset_y", most_lf_text(piece.offset_y)) +
                       text_line(piece_child, "rotated_angle", most_lf_text(piece.rotated_angle)) +
                       text_line(piece_child, "mirrored", k_longest_int_text) +
                       text_line(piece_child, "label", most_text(piece.label)) +
                       text_line(piece_child, "customer", most_text(piece.customer)) +
                       text_line(piece_child, "index", k_longest_int_text) +
                       text_line(piece_child, "color", k_longest_int_text);
    }
    bounds.most += text_line(child, "trim", most_lf_text(sheet.trim)) +
                   text_line(child, "num_pieces", k_longest_int_text) +
                   text_line(child, "area_covered", most_exact_text(sheet.area_covered)) +
                   text_line(child, "quantity", k_longest_int_text) +
                   text_line(child, "material", most_text(sheet.material)) +
                   text_line(child, "label", most_text(sheet.label)) +
                   text_line(child, "priority", k_longest_int_text) +
                   text_line(child, "solution_cost", most_lf_text(sheet.solution_cost)) +
                   text_line(child, "index", k_longest_long_text);
}

// A row's outlines counted at the depth of a row's main outline, the shallowest any outline of
// a project has (data, parts, row, shape, main_shape, polygon).
template <class t_row>
std::uintmax_t least_row_outline_bytes(const t_row& row)
{
    constexpr int depth = k_row_depth + 3;
    const std::optional<t_part_shape>& shape = row.shape;
    if (!row_writes_shape(shape, row.length, row.width))
        return 0;
    std::uintmax_t bytes = 0;
    if (shape->main_shape->polygon && !shape->main_shape->polygon->empty())
        bytes += least_polygon_xml_size(*shape->main_shape->polygon, depth);
    if (shape->holes)
        for (const t_shape& hole : *shape->holes)
            if (hole.polygon && !hole.polygon->empty())
                bytes += least_polygon_xml_size(*hole.polygon, depth);
    return bytes;
}

}  // namespace

t_written_size_bounds rows_and_sheets_written_size(const t_parts_list& parts, bool write_parts,
                                                   const t_stock_list& stock, bool write_stock,
                                                   const t_nested_sheet_list& sheets, bool count_least)
{
    t_written_size_bounds bounds;
    if (write_parts) {
        bounds.most += open_close(1, "parts");
        for (const t_part_row& row : parts.items)
            add_part_row(bounds, row, count_least);
    }
    if (write_stock) {
        bounds.most += open_close(1, "stock");
        for (const t_stock_row& row : stock.items)
            add_stock_row(bounds, row, count_least);
    }
    if (!sheets.empty()) {
        bounds.most += open_close(1, "results") + open_close(2, "true_shape");
        for (const t_nested_sheet& sheet : sheets)
            add_sheet(bounds, sheet, count_least);
    }
    return bounds;
}

std::uintmax_t least_run_result_size(const t_parts_list& parts, const t_stock_list& stock)
{
    std::uintmax_t bytes = 0;
    for (const t_part_row& row : parts.items)
        bytes += least_row_outline_bytes(row);
    for (const t_stock_row& row : stock.items)
        bytes += least_row_outline_bytes(row);
    return bytes;
}

t_refused_value largest_outline(const t_parts_list& parts, const t_stock_list& stock,
                                const t_nested_sheet_list& sheets)
{
    t_refused_value largest;
    std::uintmax_t most_bytes = 0;
    // One outline by itself, its "polygon" element at `depth`: the count named is that one
    // outline's, never a sum over a row or a sheet.
    const auto weigh = [&](const char* section, std::size_t index, const t_shape& shape, int depth) {
        if (!shape.polygon || shape.polygon->empty())
            return;
        const std::uintmax_t bytes = least_polygon_xml_size(*shape.polygon, depth);
        if (bytes > most_bytes) {
            most_bytes = bytes;
            largest = {section, static_cast<int32_t>(index + 1), "num_vertices",
                       std::to_string(shape.polygon->vertices.size())};
        }
    };
    const auto weigh_row = [&](const char* section, std::size_t index, const auto& row) {
        const std::optional<t_part_shape>& shape = row.shape;
        if (!row_writes_shape(shape, row.length, row.width))
            return;
        weigh(section, index, *shape->main_shape, k_row_depth + 3);
        if (shape->holes)
            for (const t_shape& hole : *shape->holes)
                weigh(section, index, hole, k_row_depth + 4);
    };
    for (std::size_t i = 0; i < parts.items.size(); ++i)
        weigh_row("parts", i, parts.items[i]);
    for (std::size_t i = 0; i < stock.items.size(); ++i)
        weigh_row("stock", i, stock.items[i]);
    constexpr int sheet_child = k_sheet_depth + 1;
    constexpr int piece_child = sheet_child + 2;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        weigh("results", i, sheets[i].main_shape, sheet_child + 1);
        for (const t_hole& hole : sheets[i].holes)
            weigh("results", i, hole.shape, sheet_child + 2);
        for (const t_nested_piece& piece : sheets[i].pieces) {
            weigh("results", i, piece.main_shape, piece_child + 1);
            for (const t_hole& hole : piece.holes)
                weigh("results", i, hole.shape, piece_child + 2);
        }
    }
    return largest;
}
