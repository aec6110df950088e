#include "project/nested_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "core/arc_geometry.h"
#include "core/contour_set.h"
#include "core/outline_crossings.h"
#include "core/platform/c_locale.h"
#include "core/polygon_operations.h"
#include "core/shape_xml.h"
#include "core/tolerances.h"
#include "project/xml_values.h"

namespace {

// Polygon first: a hand-made file may give a shape both, and the polygon is what every
// writer and comparison looks at.
enum class t_shape_kind { none, polygon, circle };

t_shape_kind kind_of(const t_shape& shape)
{
    if (shape.polygon)
        return t_shape_kind::polygon;
    if (shape.circle)
        return t_shape_kind::circle;
    return t_shape_kind::none;
}

bool outlines_equal(const t_shape& a, const t_shape& b, double tolerance)
{
    const t_shape_kind kind = kind_of(a);
    if (kind != kind_of(b))
        return false;
    switch (kind) {
    case t_shape_kind::polygon:
        return a.polygon->equals(*b.polygon, tolerance);
    case t_shape_kind::circle:
        return a.circle->equals(*b.circle, tolerance);
    case t_shape_kind::none:
        break;
    }
    return false;  // an empty outline equals nothing
}

bool holes_equal(const std::vector<t_hole>& a, const std::vector<t_hole>& b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].parts_inside_allowed != b[i].parts_inside_allowed)
            return false;
        if (a[i].shape.empty() && b[i].shape.empty())
            continue;
        if (!outlines_equal(a[i].shape, b[i].shape, tolerance))
            return false;
    }
    return true;
}

struct t_box {
    double width = 0.0;
    double height = 0.0;
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
};

// A hole's stored box and the index of the piece it belongs to.
struct t_held_box {
    t_box box;
    std::size_t owner = 0;
};

// Whether a hole's stored box holds a piece's stored box: sizes not larger, sides within
// b = 2 x tolerance of the hole's.
bool box_holds(const t_box& hole, const t_box& piece, double b)
{
    return piece.width <= hole.width && piece.height <= hole.height && piece.min_x >= hole.min_x - b &&
           piece.max_x <= hole.max_x + b && piece.min_y >= hole.min_y - b && piece.max_y <= hole.max_y + b;
}

// The holes of a sheet filed by where they may hold a piece, so that each piece is tried
// against the few holes near it instead of every hole of the sheet.
//
// If box_holds(hole, piece) and the piece's box is not inverted, the piece's lower-left corner
// lies in the hole's box grown by b on every side. Every hole whose grown box is finite and
// not inverted is filed in each cell of a uniform grid that this grown box touches, and a
// piece looks only in the cell of its lower-left corner. Cells are found by a
// non-decreasing map from coordinates (the same expressions for holes and pieces), so a
// corner inside a grown box always lands in one of its cells: the grid changes how many
// holes are tried, never which ones count. A grown box with an infinite side goes to
// `unbounded`, tried for every piece; an inverted or NaN one can hold no piece with a proper
// box and is filed nowhere.
//
// The cells are about as many as the holes and no narrower than the mean hole, so holes of
// pieces that do not overlap one another (those of one depth are apart) are filed in a few
// cells each, and a cell holds a few holes: the work grows with the number of pieces and
// holes and the depth of nesting, not with their product.
struct t_hole_grid {
    double origin_x = 0.0;
    double origin_y = 0.0;
    double scale_x = 0.0;  // cells per unit
    double scale_y = 0.0;
    std::size_t columns = 1;
    std::size_t rows = 1;
    std::vector<std::size_t> starts;  // cell c's holes are filed[starts[c] .. starts[c + 1])
    std::vector<std::size_t> filed;
    std::vector<std::size_t> unbounded;

    t_hole_grid(const std::vector<t_held_box>& holes, double b)
    {
        struct t_grown {
            double lo_x, lo_y, hi_x, hi_y;
            std::size_t hole;
        };
        std::vector<t_grown> grown;
        for (std::size_t h = 0; h < holes.size(); ++h) {
            const t_box& box = holes[h].box;
            const t_grown g{box.min_x - b, box.min_y - b, box.max_x + b, box.max_y + b, h};
            if (!(g.lo_x <= g.hi_x && g.lo_y <= g.hi_y))
                continue;
            if (std::isfinite(g.lo_x) && std::isfinite(g.lo_y) && std::isfinite(g.hi_x) && std::isfinite(g.hi_y))
                grown.push_back(g);
            else
                unbounded.push_back(h);
        }
        starts.assign(2, 0);
        if (grown.empty())
            return;

        origin_x = grown[0].lo_x;
        origin_y = grown[0].lo_y;
        double end_x = grown[0].hi_x;
        double end_y = grown[0].hi_y;
        double mean_width = 0.0;
        double mean_height = 0.0;
        for (const t_grown& g : grown) {
            origin_x = std::min(origin_x, g.lo_x);
            origin_y = std::min(origin_y, g.lo_y);
            end_x = std::max(end_x, g.hi_x);
            end_y = std::max(end_y, g.hi_y);
            mean_width += (g.hi_x - g.lo_x) / static_cast<double>(grown.size());
            mean_height += (g.hi_y - g.lo_y) / static_cast<double>(grown.size());
        }
        const double extent_x = end_x - origin_x;
        const double extent_y = end_y - origin_y;
        // Square cells of the sheet's area shared by the holes: columns × rows <= holes.
        const double side = std::sqrt(extent_x * extent_y / static_cast<double>(grown.size()));
        columns = cells_along(extent_x, std::max(side, mean_width), grown.size());
        rows = cells_along(extent_y, std::max(side, mean_height), grown.size());
        scale_x = static_cast<double>(columns) / extent_x;
        scale_y = static_cast<double>(rows) / extent_y;

        starts.assign(columns * rows + 1, 0);
        for (const t_grown& g : grown)
            for_cells(g, [&](std::size_t cell) { ++starts[cell + 1]; });
        for (std::size_t c = 1; c < starts.size(); ++c)
            starts[c] += starts[c - 1];
        filed.resize(starts.back());
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (const t_grown& g : grown)
            for_cells(g, [&](std::size_t cell) { filed[next[cell]++] = g.hole; });
    }

    // How many cells of `cell` fit in `extent`: at least 1, at most `limit`.
    static std::size_t cells_along(double extent, double cell, std::size_t limit)
    {
        if (!(extent > 0.0) || !std::isfinite(extent))
            return 1;
        const double n = std::floor(extent / cell);
        if (!(n >= 1.0))
            return 1;
        return static_cast<std::size_t>(std::min(n, static_cast<double>(limit)));
    }

    // The column (row) of a coordinate: non-decreasing in the coordinate, clamped to the grid.
    static std::size_t index_of(double v, double origin, double scale, std::size_t count)
    {
        if (count == 1)
            return 0;
        const double i = std::floor((v - origin) * scale);
        return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(count - 1)));
    }

    template <class T, class F>
    void for_cells(const T& g, F&& f) const
    {
        const std::size_t x0 = index_of(g.lo_x, origin_x, scale_x, columns);
        const std::size_t x1 = index_of(g.hi_x, origin_x, scale_x, columns);
        const std::size_t y0 = index_of(g.lo_y, origin_y, scale_y, rows);
        const std::size_t y1 = index_of(g.hi_y, origin_y, scale_y, rows);
        for (std::size_t y = y0; y <= y1; ++y)
            for (std::size_t x = x0; x <= x1; ++x)
                f(y * columns + x);
    }

    std::span<const std::size_t> cell_at(double x, double y) const
    {
        const std::size_t cell =
            index_of(y, origin_y, scale_y, rows) * columns + index_of(x, origin_x, scale_x, columns);
        return std::span<const std::size_t>(filed).subspan(starts[cell], starts[cell + 1] - starts[cell]);
    }
};

// The box stored in the shape, as it is (not refreshed). False for an empty shape.
bool stored_box(const t_shape& shape, t_box& box)
{
    if (shape.polygon) {
        const t_polygon& p = *shape.polygon;
        box = {p.width, p.height, p.min_x, p.min_y, p.max_x, p.max_y};
        return true;
    }
    if (shape.circle) {
        const t_circle& c = *shape.circle;
        box = {c.width, c.height, c.min_x, c.min_y, c.max_x, c.max_y};
        return true;
    }
    return false;
}

void translate_shape(t_shape& shape, double dx, double dy)
{
    if (shape.polygon)
        shape.polygon->translate(dx, dy);
    if (shape.circle) {
        t_circle& c = *shape.circle;
        c.centre_x += dx;
        c.centre_y += dy;
        c.min_x += dx;
        c.min_y += dy;
        c.max_x += dx;
        c.max_y += dy;
    }
}

void rotate_shape(t_shape& shape, const t_point& centre, double angle)
{
    if (shape.polygon)
        shape.polygon->rotate(centre, angle);
    if (shape.circle) {
        t_circle& c = *shape.circle;
        t_point p{c.centre_x, c.centre_y};
        rotate_point(p, centre, angle);
        c.centre_x = p.x;
        c.centre_y = p.y;
    }
}

// Refreshes the shape's box and returns its area (0 for an empty shape).
double refreshed_box_area(t_shape& shape)
{
    shape.update_bounding_box();
    t_box box;
    if (!stored_box(shape, box))
        return 0.0;
    return box.width * box.height;
}

// ---- XML ----

void append_shape(pugi::xml_node parent, const char* key, const t_shape& shape)
{
    write_shape_xml(shape, parent.append_child(key));
}

// A sheet or piece without an outline is written without "main_shape": it reads back as the
// same empty shape, and no reader has to tell an empty element from a lost outline.
void append_main_shape(pugi::xml_node parent, const t_shape& shape)
{
    if (!shape_without_outline(shape))
        append_shape(parent, "main_shape", shape);
}

void write_holes(pugi::xml_node parent, const std::vector<t_hole>& holes)
{
    pugi::xml_node element = parent.append_child("holes");
    append_text_element(element, "count", format_int(static_cast<int>(holes.size())));
    for (const t_hole& hole : holes)
        append_shape(element, "hole", hole.shape);
}

// The hole array is sized by the "hole" children present: "count" only has to exist, its
// value is never used to size or index anything, so a lying count cannot reach past the
// array.
void read_holes(std::vector<t_hole>& holes, const pugi::xml_node& parent)
{
    const pugi::xml_node element = parent.child("holes");
    if (!element)
        return;
    holes.clear();
    if (!element.child("count"))
        return;
    std::size_t n = 0;
    for (pugi::xml_node h = element.child("hole"); h; h = h.next_sibling("hole"))
        ++n;
    holes.resize(n);
    std::size_t i = 0;
    for (pugi::xml_node h = element.child("hole"); h; h = h.next_sibling("hole"))
        read_shape_xml(holes[i++].shape, h);
}

// The fault of the holes read_holes takes.
t_outline_fault holes_fault(const pugi::xml_node& parent)
{
    const pugi::xml_node element = parent.child("holes");
    if (!element.child("count"))
        return {};
    for (pugi::xml_node h = element.child("hole"); h; h = h.next_sibling("hole"))
        if (t_outline_fault fault = shape_xml_fault(h, false))
            return fault;
    return {};
}

// The fault of an element's main shape, when it has one, then of its holes.
t_outline_fault main_shape_and_holes_fault(const pugi::xml_node& element)
{
    if (const pugi::xml_node shape = element.child("main_shape"))
        if (t_outline_fault fault = shape_xml_fault(shape, true))
            return fault;
    return holes_fault(element);
}

void append_wide(pugi::xml_node parent, const char* key, const t_wide_string& text)
{
    append_text_element(parent, key, text.to_utf8());
}

void write_piece(const t_nested_piece& piece, pugi::xml_node element)
{
    append_main_shape(element, piece.main_shape);
    append_text_element(element, "offset_x", format_double(piece.offset_x));
    append_text_element(element, "offset_y", format_double(piece.offset_y));
    append_text_element(element, "rotated_angle", format_double(piece.rotated_angle));
    append_text_element(element, "mirrored", format_signed_byte(piece.mirrored));
    append_wide(element, "label", piece.label);
    append_wide(element, "customer", piece.customer);
    append_text_element(element, "index", format_int(piece.index));
    append_text_element(element, "color", format_int(piece.color));
    write_holes(element, piece.holes);
}

void read_piece(t_nested_piece& piece, const pugi::xml_node& element, std::vector<t_clamped_value>* taken)
{
    if (const pugi::xml_node shape = element.child("main_shape"))
        read_shape_xml(piece.main_shape, shape);
    piece.offset_x = read_double(element, "offset_x");
    piece.offset_y = read_double(element, "offset_y");
    piece.rotated_angle = read_double(element, "rotated_angle");
    piece.rotation_step = read_double(element, "rotation_step");
    piece.mirrored = read_result_byte(element, "mirrored", 0, flag_or_none_text_value, taken);
    piece.color = read_result_int(element, "color", 0xFFFFFF, 0xFFFFFF, taken);
    read_text(piece.label, element, "label");
    read_text(piece.customer, element, "customer");
    piece.index = read_result_int(element, "index", -1, -1, taken);
    read_holes(piece.holes, element);
    piece.inside_other_part = read_int(element, "inside_other_part", 0);
}

}  // namespace

// ---- t_nested_piece ----

bool t_nested_piece::equals(const t_nested_piece& other, double tolerance) const
{
    return outlines_equal(main_shape, other.main_shape, tolerance) &&
           holes.size() == other.holes.size() && customer == other.customer && label == other.label &&
           color == other.color && std::fabs(rotated_angle - other.rotated_angle) <= tolerance &&
           std::fabs(rotation_step - other.rotation_step) <= tolerance && mirrored == other.mirrored &&
           holes_equal(holes, other.holes, tolerance);
}

void t_nested_piece::translate(double dx, double dy)
{
    translate_shape(main_shape, dx, dy);
    for (t_hole& hole : holes)
        translate_shape(hole.shape, dx, dy);
}

void t_nested_piece::rotate(const t_point& centre, double angle)
{
    rotate_shape(main_shape, centre, angle);
    for (t_hole& hole : holes)
        rotate_shape(hole.shape, centre, angle);
}

bool t_nested_piece::set_shape_from_contours(t_contour_set& contours)
{
    int32_t outline = -1;
    double largest = 0.0;
    for (int32_t i = 0; i < contours.count(); ++i) {
        const double area = refreshed_box_area(contours.contours[i]->shape);
        if (area > largest) {
            largest = area;
            outline = i;
        }
    }
    if (outline < 0)
        return true;

    main_shape = contours.contours[outline]->shape;
    holes.clear();
    for (int32_t i = 0; i < contours.count(); ++i) {
        if (i == outline || contours.contours[i]->shape.empty())
            continue;
        t_hole hole;
        hole.shape = contours.contours[i]->shape;
        holes.push_back(std::move(hole));
    }
    return true;
}

// ---- t_nested_sheet ----

bool t_nested_sheet::equals(const t_nested_sheet& other, double tolerance) const
{
    if (!outlines_equal(main_shape, other.main_shape, tolerance) || holes.size() != other.holes.size() ||
        pieces.size() != other.pieces.size() || material != other.material || label != other.label ||
        std::fabs(trim - other.trim) > tolerance ||
        std::fabs(solution_cost - other.solution_cost) > tolerance || priority != other.priority ||
        !holes_equal(holes, other.holes, tolerance))
        return false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].equals(other.pieces[i], tolerance))
            return false;
    }
    return true;
}

void t_nested_sheet::count_parts_in_holes(double tolerance)
{
    for (t_nested_piece& piece : pieces)
        piece.inside_other_part = 0;

    std::vector<t_held_box> holes;
    for (std::size_t q = 0; q < pieces.size(); ++q) {
        for (const t_hole& hole : pieces[q].holes) {
            t_box box;
            if (stored_box(hole.shape, box))
                holes.push_back({box, q});
        }
    }
    if (holes.empty())
        return;

    const double b = 2.0 * tolerance;
    const t_hole_grid grid(holes, b);
    // The piece each owner was last counted for: an owner counts once per piece however many
    // of its holes hold the piece.
    std::vector<std::size_t> counted_for(pieces.size(), pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        t_nested_piece& piece = pieces[p];
        t_box box;
        if (!stored_box(piece.main_shape, box))
            continue;
        const auto try_hole = [&](std::size_t h) {
            const t_held_box& held = holes[h];
            if (held.owner == p || counted_for[held.owner] == p || !box_holds(held.box, box, b))
                return;
            counted_for[held.owner] = p;
            ++piece.inside_other_part;
        };
        if (box.min_x <= box.max_x && box.min_y <= box.max_y) {
            for (const std::size_t h : grid.cell_at(box.min_x, box.min_y))
                try_hole(h);
            for (const std::size_t h : grid.unbounded)
                try_hole(h);
        } else {
            // An inverted box (never refreshed: the empty box) or one with a NaN side has no
            // corner that a holding hole must cover; such a piece is tried against every hole.
            for (std::size_t h = 0; h < holes.size(); ++h)
                try_hole(h);
        }
    }
}

int32_t merge_nested_sheet(t_nested_sheet_list& list, t_nested_sheet&& sheet)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].equals(sheet, k_size_tolerance)) {
            ++list[i].quantity;
            return static_cast<int32_t>(i);
        }
    }
    list.push_back(std::move(sheet));
    return static_cast<int32_t>(list.size() - 1);
}

// ---- XML ----

bool write_nested_piece_xml(const t_nested_piece& piece, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    write_piece(piece, element);
    return true;
}

bool read_nested_piece_xml(t_nested_piece& piece, const pugi::xml_node& element, std::vector<t_clamped_value>* taken)
{
    const t_scoped_c_numeric_locale c_locale;
    read_piece(piece, element, taken);
    return true;
}

bool write_nested_sheet_xml(const t_nested_sheet& sheet, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    append_main_shape(element, sheet.main_shape);
    write_holes(element, sheet.holes);
    append_text_element(element, "trim", format_double(sheet.trim));
    append_text_element(element, "num_pieces", format_int(sheet.num_pieces()));
    pugi::xml_node pieces = element.append_child("pieces");
    for (const t_nested_piece& piece : sheet.pieces)
        write_piece(piece, pieces.append_child("piece"));
    append_text_element(element, "area_covered", exact_double_text(sheet.area_covered));
    append_text_element(element, "quantity", format_int(sheet.quantity));
    append_wide(element, "material", sheet.material);
    append_wide(element, "label", sheet.label);
    append_text_element(element, "priority", format_int(sheet.priority));
    append_text_element(element, "solution_cost", format_double(sheet.solution_cost));
    append_text_element(element, "index", format_long(sheet.index));
    return true;
}

bool read_nested_sheet_xml(t_nested_sheet& sheet, const pugi::xml_node& element, std::vector<t_clamped_value>* taken)
{
    const t_scoped_c_numeric_locale c_locale;
    if (const pugi::xml_node shape = element.child("main_shape"))
        read_shape_xml(sheet.main_shape, shape);
    sheet.trim = read_double(element, "trim");
    sheet.solution_cost = read_double(element, "solution_cost");
    sheet.area_covered = read_double(element, "area_covered");

    if (const pugi::xml_node pieces = element.child("pieces")) {
        std::size_t n = 0;
        for (pugi::xml_node p = pieces.child("piece"); p; p = p.next_sibling("piece"))
            ++n;
        sheet.pieces.clear();
        sheet.pieces.resize(n);
        std::size_t i = 0;
        for (pugi::xml_node p = pieces.child("piece"); p; p = p.next_sibling("piece"))
            read_piece(sheet.pieces[i++], p, taken);
    }

    read_text(sheet.label, element, "label");
    read_text(sheet.material, element, "material");
    // A quantity that is no whole number stands for one sheet at least: 0 would drop the sheet's
    // copies from every count.
    sheet.quantity = read_result_int(element, "quantity", 0, 1, taken);
    sheet.priority = read_result_int(element, "priority", 0, 0, taken);
    sheet.index = read_result_int(element, "index", -1, -1, taken);
    read_holes(sheet.holes, element);
    return true;
}

t_outline_fault nested_sheet_outline_fault(const pugi::xml_node& element)
{
    if (t_outline_fault fault = main_shape_and_holes_fault(element))
        return fault;
    for (pugi::xml_node p = element.child("pieces").child("piece"); p; p = p.next_sibling("piece"))
        if (t_outline_fault fault = main_shape_and_holes_fault(p))
            return fault;
    return {};
}

namespace {

double geometric_area(const t_shape& shape)
{
    if (shape.polygon)
        return outline_covered_area(*shape.polygon);
    if (shape.circle)
        return k_pi * shape.circle->radius * shape.circle->radius;
    return 0.0;
}

}  // namespace

double nested_outline_area(const t_shape& outline)
{
    if (outline.polygon && outline.polygon->area > 0.0)
        return outline.polygon->area;
    if (!outline.polygon && outline.circle && outline.circle->area > 0.0)
        return outline.circle->area;
    return geometric_area(outline);
}

double nested_piece_area(const t_nested_piece& piece)
{
    double area = geometric_area(piece.main_shape);
    for (const t_hole& hole : piece.holes)
        area -= geometric_area(hole.shape);
    return area;
}

double nested_sheet_net_area(const t_nested_sheet& sheet)
{
    double area = nested_outline_area(sheet.main_shape);
    for (const t_hole& hole : sheet.holes)
        area -= nested_outline_area(hole.shape);
    return area > 0.0 ? area : 0.0;
}

double nested_covered_share(const t_nested_sheet& sheet)
{
    const double net = nested_sheet_net_area(sheet);
    if (!(net > 0.0))
        return 0.0;
    double placed = 0.0;
    for (const t_nested_piece& piece : sheet.pieces)
        placed += nested_piece_area(piece);
    return placed / net;
}
