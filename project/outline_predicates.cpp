/*
 * Classifies outlines: whether one is an axis-parallel rectangle, is empty, encloses no area,
 * exceeds the coordinate limit or has a hole that leaves it. Small predicates feed
 * row_outline_fault, which returns the first fault it meets as a kind plus the numbers that kind
 * needs. The two text functions then turn that record into words, one in fixed English and one
 * from the UI texts. Nothing here changes a shape or keeps state between calls.
 */
#include "project/outline_predicates.h"

#include <algorithm>
#include <cmath>

#include "core/outline_containment.h"
#include "core/number_text.h"
#include "core/outline_crossings.h"
#include "core/shape_bounds.h"
#include "core/tolerances.h"
#include "core/value_bounds.h"
#include "ui_texts/ui_texts.h"

namespace {

bool near(double a, double b) { return std::fabs(a - b) <= k_size_tolerance; }

bool is_positive_size(const t_mixed_number& size)
{
    // A size within k_size_tolerance of zero counts as zero, so a tiny positive remainder is not a
    // positive size.
    const double value = size.to_double();
    return value > 0.0 && !near(value, 0.0);
}

// A main shape holding neither a circle nor a polygon with a vertex.
bool draws_nothing(const t_shape& main)
{
    return !main.circle && (!main.polygon || main.polygon->empty());
}

// A hole that draws no edge (drawn_edges_of, core/outline_containment.h): no shape, a polygon
// of no vertex as earlier releases wrote an emptied hole, a circle of radius 0. Nothing is cut.
bool hole_draws_nothing(const t_shape& hole)
{
    return (!hole.polygon || hole.polygon->empty()) && !(hole.circle && hole.circle->radius > 0.0);
}

}  // namespace

bool is_plain_rectangle_outline(const t_part_shape& shape)
{
    if (!shape.main_shape)
        return false;
    const t_shape& main = *shape.main_shape;
    if (main.circle)
        return false;
    // The count has to be settled before v[0] to v[3] are indexed below.
    if (!main.polygon || main.polygon->count() != 4)
        return false;
    if (shape.hole_count() > 0)
        return false;
    const t_polygon& polygon = *main.polygon;
    for (const t_arc& edge : polygon.edges)
        if (edge.is_arc)
            return false;
    const std::vector<t_vertex>& v = polygon.vertices;
    // The first edge may run either way, so both orders are tried. For (0,0), (0,5), (10,5),
    // (10,0) the x values 0=0 and 10=10 and the y values 5=5 and 0=0 match, which is
    // vertical_first. A rectangle turned by 45 degrees matches neither.
    const bool vertical_first = near(v[0].x, v[1].x) && near(v[1].y, v[2].y) && near(v[2].x, v[3].x) &&
                                near(v[3].y, v[0].y);
    const bool horizontal_first = near(v[0].y, v[1].y) && near(v[1].x, v[2].x) &&
                                  near(v[2].y, v[3].y) && near(v[3].x, v[0].x);
    return vertical_first || horizontal_first;
}

bool is_quarter_turn_step(double step)
{
    // The step is not reduced to one turn first: 360 needs its own test, and -90 or 450 gives
    // false.
    return near(step, 0.0) || near(step, 90.0) || near(step, 180.0) || near(step, 270.0) ||
           near(step, 360.0);
}

bool has_positive_sizes(const t_mixed_number& length, const t_mixed_number& width)
{
    return is_positive_size(length) && is_positive_size(width);
}

bool is_outline_of_nothing(const std::optional<t_part_shape>& shape)
{
    // An absent shape or absent main_shape gives false; only an outline that is present but empty
    // counts.
    return shape && shape->main_shape && draws_nothing(*shape->main_shape);
}

bool outline_encloses_no_area(const t_shape& outline)
{
    const t_outline_edges edges = outline_edges_of(outline);
    if (edges.empty())
        return true;
    const double width = edges.max_x - edges.min_x;
    const double height = edges.max_y - edges.min_y;
    // Written as negated comparisons so that a NaN extent also counts as enclosing no area.
    if (!(width > k_size_tolerance) || !(height > k_size_tolerance))
        return true;
    if (!outline.polygon || outline.polygon->empty())
        return false;  // a circle as wide as that encloses area
    const double extent = std::max(width, height);
    // Beyond the largest coordinate a file holds, the area's products leave the range of a double
    // (an outline of 1e300 gives inf - inf): there a box wide and high enough decides alone.
    if (!(extent <= k_max_coordinate))
        return false;
    // The threshold grows with the square of the longer side, so the verdict depends on
    // proportions, not on scale. An outline of 100 x 1 covering 100 is compared with
    // k_flat_area_ratio * 10000, that is, as a ratio of 0.01.
    return !(outline_covered_area(*outline.polygon) > k_flat_area_ratio * extent * extent);
}

t_row_outline_fault row_outline_fault(const std::optional<t_part_shape>& shape)
{
    return shape ? row_outline_fault(*shape) : t_row_outline_fault{};
}

// The order of the checks decides which fault is reported, and later checks build on earlier ones:
// holes are compared only with an outline that has edges, area and a box within bounds. A shape
// without main_shape has no fault.
t_row_outline_fault row_outline_fault(const t_part_shape& shape)
{
    if (!shape.main_shape)
        return {};
    const t_shape& main = *shape.main_shape;
    if (draws_nothing(main))
        return {t_outline_fault_kind::nothing};
    if (outline_encloses_no_area(main))
        return {t_outline_fault_kind::no_area};
    // An outline longer than k_max_coordinate gets this far because outline_encloses_no_area
    // answers false for it unless its box is too narrow.
    if (const t_box_size box = shape_box_size(main); !box_size_within_bounds(box))
        return {.kind = t_outline_fault_kind::too_large, .width = box.width, .height = box.height};
    if (shape.hole_count() == 0)
        return {};
    // The outline's edges are collected once and reused for every hole.
    const t_outline_edges edges = outline_edges_of(main);
    for (size_t k = 0; k < shape.holes->size(); ++k) {
        const t_shape& hole = (*shape.holes)[k];
        // The search stops at the first offending hole, numbered from 1 for the messages. Holes
        // that draw nothing are skipped but still counted, so the number matches the position in
        // the list.
        if (!hole_draws_nothing(hole) && !shape_inside(hole, main, edges, k_containment_tolerance))
            return {t_outline_fault_kind::hole_outside, k + 1};
    }
    return {};
}

// Returns a phrase without a subject, for the caller to put one in front; no fault gives an empty
// string. The count must belong to the same shape as the fault: hole 2 with a count of 3 reads
// "has hole 2 of 3 outside its outline or across it".
std::string row_outline_fault_text(const t_row_outline_fault& fault, size_t hole_count)
{
    const std::string holes = std::to_string(hole_count) + (hole_count == 1 ? " hole" : " holes");
    switch (fault.kind) {
    case t_outline_fault_kind::nothing:
        return hole_count > 0 ? "has no outline, only " + holes : "has no outline";
    case t_outline_fault_kind::no_area:
        return "has an outline that encloses no area";
    case t_outline_fault_kind::too_large:
        return "has an outline of " + shortest_number_text(fault.width) + " x " + shortest_number_text(fault.height) +
               ", past the largest coordinate " + shortest_number_text(k_max_coordinate);
    case t_outline_fault_kind::hole_outside:
        return "has hole " + std::to_string(fault.hole) + " of " + std::to_string(hole_count) +
               " outside its outline or across it";
    case t_outline_fault_kind::none:
        break;
    }
    return "";
}

std::string row_outline_fault_ui_text(const t_row_outline_fault& fault, size_t hole_count)
{
    switch (fault.kind) {
    // An empty outline and a flat one share one message here, while row_outline_fault_text tells
    // them apart.
    case t_outline_fault_kind::nothing:
    case t_outline_fault_kind::no_area:
        return std::string(ui_text_utf8(txt_shape_encloses_no_area));
    case t_outline_fault_kind::too_large:
        return past_largest_coordinate_text(fault.width, fault.height);
    case t_outline_fault_kind::hole_outside:
        return std::string(ui_text_utf8(txt_hole_outside_shape)) + ": " + std::to_string(fault.hole) + "/" +
               std::to_string(hole_count);
    case t_outline_fault_kind::none:
        break;
    }
    return "";
}

std::string past_largest_coordinate_words()
{
    return std::string(ui_text_utf8(txt_shape_past_largest_coordinate)) + " (" +
           shortest_number_text(k_max_coordinate) + ")";
}

std::string past_largest_coordinate_text(double width, double height)
{
    return past_largest_coordinate_words() + ": " + shortest_number_text(width) + " x " + shortest_number_text(height);
}
