#pragma once
// The results of a true-shape run: one t_nested_sheet per distinct sheet layout (the stock
// sheet's outline, the pieces placed on it and how many identical sheets to cut) and one
// t_nested_piece per placed piece.
//
// The conversion of the engine's results builds the sheets and merges identical ones
// (merge_nested_sheet); the optimisation manager keeps them in a t_nested_sheet_list; the
// project file writes and reads them as "sheet_true_shape" elements; the sheet view moves and
// turns pieces in place.
//
// Records are values: a sheet owns its pieces, shapes, holes and texts, and copies are deep.
// Counts are the sizes of the arrays (num_pieces(), hole_count()).
//
// XML: every value is the text of a child element. Numbers are written with "%d", "%ld" and
// "%lf", each cut to at most 24 characters, except a sheet's area_covered, written with the
// digits it needs to read back whole (exact_double_text: the statistics multiply it by the
// sheet's area, so six decimals would move the figures after a reload); one-byte values are written as
// signed integers and read back whole, so 255 survives as "-1". Readers look keys up by exact name (the
// first child of a name counts, the order does not), give every missing key a fixed value
// and never fail. Not written, and so back at their constructed values after a reload: a
// piece's second shape, rotation_step, inside_other_part and engine part number, and a
// sheet's engine sheet number, applied flag, stock number and sheet reference value
// (load_project counts inside_other_part again).
#include <cstdint>
#include <vector>

#include <pugixml.hpp>

#include "core/geometry.h"
#include "core/shape_xml.h"
#include "core/wide_string.h"
#include "project/value_checks.h"

struct t_contour_set;

struct t_nested_piece {
    t_shape main_shape;    // the outline in sheet coordinates, as placed
    t_shape second_shape;  // carried with the piece: copied with it, never written, compared or moved
    double rotated_angle = 0.0;  // degrees, one of the part's allowed angles
    double offset_x = 0.0;       // placement offset
    double offset_y = 0.0;
    uint8_t mirrored = 1;        // mirror flag of the placement as the engine returns it
    t_wide_string label;
    t_wide_string customer;
    int32_t engine_part_number = 0;  // the engine's number of the part; not written
    double rotation_step = 0.0;      // the sheet view turns a dragged piece by this; not written
    int32_t color = 0xFFFFFF;        // the part row's colour
    // How many other pieces of the sheet hold this one in a hole: the drawing's depth level.
    // Recomputed by t_nested_sheet::count_parts_in_holes (after a run, an edit and a project
    // load); not written.
    int32_t inside_other_part = 0;
    std::vector<t_hole> holes;  // placed like the outline; only their shapes are written
    int32_t index = -1;         // the part row the piece was cut for; -1 = none

    int32_t hole_count() const { return static_cast<int32_t>(holes.size()); }

    // Deep copy (both shapes, texts, holes with their flags, index and value). Assigning a
    // piece to itself changes nothing.
    t_nested_piece& assign(const t_nested_piece& source)
    {
        if (this != &source)
            *this = source;
        return *this;
    }

    // Same outline (same kind, polygon or circle, equal within `tolerance`; an empty outline
    // equals nothing), same hole count, customer, label, colour, rotated_angle and
    // rotation_step (within `tolerance`), mirrored, and pairwise equal holes (same kind, same
    // parts_inside_allowed flag, equal shapes; two empty hole shapes are equal). Offsets,
    // index, inside_other_part, the engine part number and the second shape do not count.
    bool equals(const t_nested_piece& other, double tolerance) const;

    // Moves the outline and every hole (boxes included); offsets and the second shape stay.
    void translate(double dx, double dy);
    // Turns the outline and every hole counter-clockwise about `centre` by `angle` degrees.
    // Bounding boxes and rotated_angle are left as they were.
    void rotate(const t_point& centre, double angle);

    // Makes the piece from a drawing: refreshes every contour's box, takes (a deep copy of)
    // the contour with the largest box area (> 0; the first of equals) as the outline and
    // every other contour, in order, as a hole (flags 0, index -1, value 0), replacing the
    // holes the piece had. Contours without a shape count as area 0 and give no hole. When
    // no contour has a positive box area nothing changes. Always returns true.
    bool set_shape_from_contours(t_contour_set& contours);
};

struct t_nested_sheet {
    double area_covered = 0.0;  // placed area / net sheet area
    std::vector<t_nested_piece> pieces;  // in the order the engine placed them
    int32_t quantity = 0;  // identical sheets this record stands for (1 for a new sheet)
    int32_t engine_sheet_number = 0;  // not written
    uint8_t applied = 0;  // set: the sheet view does not let the user move pieces; not written
    t_shape main_shape;   // outline of the stock sheet used
    std::vector<t_hole> holes;  // holes of the stock sheet; only their shapes are written
    t_wide_string material;
    t_wide_string label;
    double trim = 0.0;
    int32_t stock_number = 0;  // stock row index as the engine's sheet record gives it; not written
    int32_t index = -1;        // the stock row the sheet was cut from; -1 = none
    double solution_cost = 0.0;
    double sheet_reference_value = 0.0;  // net sheet area area_covered was divided by; not written
    int32_t priority = 0;

    int32_t num_pieces() const { return static_cast<int32_t>(pieces.size()); }
    int32_t hole_count() const { return static_cast<int32_t>(holes.size()); }

    t_nested_sheet& assign(const t_nested_sheet& source)
    {
        if (this != &source)
            *this = source;
        return *this;
    }

    // Same stock outline (as for pieces), hole count, piece count, material, label, trim and
    // solution_cost (within `tolerance`), priority, pairwise equal stock holes, and piece i
    // equal to the other's piece i for every i (matched by position). area_covered, quantity
    // and index do not count.
    bool equals(const t_nested_sheet& other, double tolerance) const;

    // Recounts inside_other_part of every piece: the number of other pieces with a hole whose
    // stored bounding box holds the piece's stored box (sizes not larger, sides within
    // 2 × tolerance). Each other piece counts once. Pieces without an outline count 0 and
    // hold nothing; holes without a shape hold nothing. A sheet without holes costs one pass;
    // otherwise each piece is tried only against the holes filed near its box, so a sheet of
    // pieces that do not overlap costs about as much as its pieces and holes.
    void count_parts_in_holes(double tolerance);
};

// The manager's list of true-shape results, in the order they were found.
using t_nested_sheet_list = std::vector<t_nested_sheet>;

// Adds a new result sheet the way a run keeps its results: the first sheet of the list that
// equals it (tolerance 1e-6) gains one in quantity and `sheet` is dropped; otherwise `sheet`
// is appended unchanged (the caller sets its quantity, 1 for a new sheet). Returns the index
// of the record that now stands for the sheet.
int32_t merge_nested_sheet(t_nested_sheet_list& list, t_nested_sheet&& sheet);

// Appends the piece's children to `element` (which the caller names "piece"): "main_shape"
// (left out for a piece without an outline, which reads back as such), "offset_x", "offset_y", "rotated_angle", "mirrored", "label", "customer", "index",
// "color", "holes" ("count", then one "hole" per hole). Returns true.
bool write_nested_piece_xml(const t_nested_piece& piece, pugi::xml_node element);
// Reads a "piece" element into `piece`, which the caller has freshly constructed. Missing
// keys: "mirrored" 0 (not the constructor's 1), "color" 16777215, "index" -1, others 0 or
// "". "mirrored" is 0, 1 or 255 ("-1", as the writer writes 255) in any form of a whole
// number (flag_or_none_text_value, project/xml_values.h); an empty text or any other ("2",
// "300", "abc") is 0 too, which goes to `taken` when given (group "results", row 0 for the
// caller to number the sheet). "color" and "index" are whole numbers in any form (read_result_int,
// project/xml_values.h: "2.0", "1e3"); any other text ("2.5", "abc") is the missing value, said
// to `taken` alike. "holes" gives one hole per "hole" child, in order, when it has
// a "count" child (whatever that count says: it is not trusted), and no holes without one.
// Returns true.
bool read_nested_piece_xml(t_nested_piece& piece, const pugi::xml_node& element,
                           std::vector<t_clamped_value>* taken = nullptr);

// Appends the sheet's children to `element` (which the caller names "sheet_true_shape"):
// "main_shape" (left out as a piece's is), "holes", "trim", "num_pieces", "pieces" (one "piece" each), "area_covered",
// "quantity", "material", "label", "priority", "solution_cost", "index". Returns true.
bool write_nested_sheet_xml(const t_nested_sheet& sheet, pugi::xml_node element);
// Reads a "sheet_true_shape" element into a freshly constructed `sheet`. The pieces are the
// "piece" children of "pieces" ("num_pieces" is not read), as read_nested_piece_xml reads
// them (a "mirrored" that is no flag goes to `taken` when given). Missing keys: "index" -1,
// others 0 or "". "quantity", "priority" and "index" are whole numbers in any form
// (read_result_int); any other text is the missing value but for a quantity, which is 1 (0 would
// drop the sheet's copies from the statistics), said to `taken` when given. Returns true.
bool read_nested_sheet_xml(t_nested_sheet& sheet, const pugi::xml_node& element,
                           std::vector<t_clamped_value>* taken = nullptr);

// The first fault of the outlines read_nested_sheet_xml reads from a "sheet_true_shape"
// element: the sheet's "main_shape" and holes, then every piece's "main_shape" and holes
// (shape_xml_fault, core/shape_xml.h). A main shape that holds elements must hold a
// polygon or a circle; an absent one, an empty one ("<main_shape/>", which earlier releases
// wrote for a sheet or piece without an outline) and a "hole" holding neither read as they
// always have, and so does a polygon of no vertex as those releases wrote it, as an outline
// or a hole (polygon_xml_of_no_vertex).
// Only the holes the reader takes are looked at (those of a "holes" with a "count").
t_outline_fault nested_sheet_outline_fault(const pugi::xml_node& element);

// ---- areas ----
//
// The figures a sheet's covered share and its totals are made of, taken from the geometry so
// that a run's sheet, an edited one and one read back from a file give the same figures.

// Areas from the geometry are the areas the outlines cover as the engine places them
// (outline_covered_area, arcs included): an outline whose edges cross counts each lobe.
//
// The area of a sheet's outline or hole: the stored area field when it holds one (a run's
// conversion fills it), else from the geometry (an outline read from a file leaves the field
// 0). 0 for an empty shape.
double nested_outline_area(const t_shape& outline);
// A placed piece's area: its outline less its holes, from the geometry (an edit may leave a
// piece's area field behind).
double nested_piece_area(const t_nested_piece& piece);
// The area pieces can cover: the sheet's outline less its holes; 0 when that is not positive.
double nested_sheet_net_area(const t_nested_sheet& sheet);
// What the pieces cover of that net area, as a run computes area_covered (the placed pieces'
// area over the net area); 0 for a sheet without net area.
double nested_covered_share(const t_nested_sheet& sheet);

// An owned array with its count, as the project-loading command keeps one in a local.
template <class T>
struct t_counted_array {
    int32_t count = 0;
    std::vector<T> items;
};

// Releases the array: no items, count 0.
template <class T>
void free_counted_array(t_counted_array<T>& holder)
{
    holder.items.clear();
    holder.items.shrink_to_fit();
    holder.count = 0;
}
