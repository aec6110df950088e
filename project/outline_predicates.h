#pragma once
// The shape and size tests that decide which engine may take a part row or a stock row.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/geometry.h"
#include "core/mixed_number.h"

// The part shape's main shape is a polygon of exactly 4 vertices, without arcs and holes,
// whose vertices form an axis-parallel rectangle within 1e-6 in either winding. A circle
// (also one beside a polygon), an empty main shape or a missing one give false.
bool is_plain_rectangle_outline(const t_part_shape& shape);

// `step` is within 1e-6 of 0, 90, 180, 270 or 360 degrees.
bool is_quarter_turn_step(double step);

// Both sizes are above 0, a value within 1e-6 of 0 counting as 0.
bool has_positive_sizes(const t_mixed_number& length, const t_mixed_number& width);

// The shape states an outline that draws nothing: a main shape holding neither a circle nor a
// polygon with a vertex (earlier releases wrote an outline an edit had emptied as a polygon of
// no vertex, which the readers keep, holes and all, giving the row the sizes of its empty box,
// 0 x 0). Such a row has nothing to cut round its holes: the parts and stock grids refuse its
// Length 0 at Start, and the batch run refuses it before it runs.
bool is_outline_of_nothing(const std::optional<t_part_shape>& shape);

// What keeps a row's outline from being cut as drawn, so that a run must not take the row:
// checked in this order, the first found named.
enum class t_outline_fault_kind : uint8_t {
    none = 0,
    nothing,       // an outline of nothing (is_outline_of_nothing)
    no_area,       // the outline encloses no area (outline_encloses_no_area)
    too_large,     // the outline's box is wider or higher than a row's Length or Width may be
                   // (shape_extent_within_bounds, core/shape_bounds.h: a circle of radius 1e15)
    hole_outside,  // a hole does not lie wholly inside the outline: outside it, or across its edge
};
struct t_row_outline_fault {
    t_outline_fault_kind kind = t_outline_fault_kind::none;
    size_t hole = 0;  // hole_outside: 1 for the row's first hole (empty holes counted too)
    double width = 0.0;   // too_large: the outline's box, the Length and Width its row shows
    double height = 0.0;

    explicit operator bool() const { return kind != t_outline_fault_kind::none; }
};

// Whether an outline encloses no area: it draws nothing, its box is no wider or no higher than
// k_size_tolerance (the least Length and Width a grid row takes; a circle of radius 0 or 1e-7,
// a polygon of equal vertices), or the area it covers is below k_flat_area_ratio of the square
// of its larger side (vertices on a line, a chain run forth and back). A real part however
// small (a slot of 0.4 x 2) encloses one.
bool outline_encloses_no_area(const t_shape& outline);

// The fault of a part or stock row's shape (see t_outline_fault_kind); none for a row without
// a main shape (the rectangle of its sizes). A hole of a main shape that encloses area must lie
// inside it as t_shape::is_inside decides with k_containment_tolerance (a hole that touches the
// outline from inside passes): a hole outside would be cut through the pieces nested beside
// the part, and one across its edge along the stretch that runs outside. Holes that draw no
// edge (none, a polygon of no vertex, a circle of radius 0), which nothing cuts, pass. The window refuses such a row at Start and the batch before its run.
t_row_outline_fault row_outline_fault(const t_part_shape& shape);
t_row_outline_fault row_outline_fault(const std::optional<t_part_shape>& shape);

// What the row has, in words that follow its name ("parts row 2 \"Flange\" ..."): "has no
// outline, only 2 holes", "has an outline that encloses no area", "has an outline of 2e+15 x
// 2e+15, past the largest coordinate 1e+15", "has hole 3 of 3 outside its outline or across
// it". `hole_count` is the row's (hole_count()). Sizes are written in the fewest digits that read
// back as they are (one a rounding past 1e15 as "1000000000000000.1").
std::string row_outline_fault_text(const t_row_outline_fault& fault, size_t hole_count);

// The same fault as the windows name it, in the current language (the catalogue's texts): "The
// shape encloses no area" (an outline of nothing too), "The shape reaches past the largest
// coordinate (1e+15): 2e+15 x 2e+15" (past_largest_coordinate_text), "A hole lies outside the
// shape or across its edge: 3/5" (the hole and the row's count of holes). The batch keeps the
// fixed English words of row_outline_fault_text on its standard error.
std::string row_outline_fault_ui_text(const t_row_outline_fault& fault, size_t hole_count);

// "The shape reaches past the largest coordinate (1e+15): 2e+15 x 10" in the current language: a
// shape's box wider or higher than a row's Length or Width may be, its sizes in the fewest digits
// that read back as they are (one a rounding past the bound as "1000000000000000.1").
std::string past_largest_coordinate_text(double width, double height);
// "The shape reaches past the largest coordinate (1e+15)" in the current language: the words
// before what reaches past it, a box's sizes above or a size typed in a shape dialog.
std::string past_largest_coordinate_words();
