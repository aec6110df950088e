#pragma once
// The shape editor's decisions, without the toolkit: what a click does to the selection,
// which buttons are enabled, which dialog Edit opens, the shapes the shape buttons add, what
// Load reads and says, and whether a picture can be saved.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/contour_set.h"
#include "core/geometry.h"
#include "drawing/drawing.h"
#include "drawing/image_export.h"
#include "dxf/dxf_import.h"

// ---- selection and buttons ----

// A left press with `hovered` under the mouse (null: empty space). Empty space empties the
// selection. Ctrl or Shift (`toggle`) adds the contour at the end or takes it out, leaving
// the others. A plain press selects the contour alone, unless it was selected already: then
// the whole selection empties, not only that contour.
void press_selection(std::vector<t_contour*>& selection, t_contour* hovered, bool toggle);

struct t_manual_draw_buttons {
    bool clear = false;   // Clear: while a contour exists
    bool edit = false;    // Edit and Delete: while a contour is selected
    bool remove = false;
    bool shapes = true;   // the six shape buttons: while nothing is selected
};

// Edit works on the first selected contour; with more than one selected it stays enabled
// and the shape buttons stay off, as after growing the selection one contour at a time.
t_manual_draw_buttons button_states(int32_t contour_count, std::size_t selected);

// ---- Edit ----

enum class t_edit_dialog {
    none,          // nothing selected
    rectangle,     // an axis-parallel rectangle (within `precision`)
    vertex_table,  // any other polygon
    circle,
};

// The dialog Edit opens for the first selected contour.
t_edit_dialog edit_dialog_for(const t_contour_set& contours, double precision);

// ---- the shapes of the shape buttons ----

// A circle of `radius` about (x, y) with its box.
t_shape drawn_circle(double x, double y, double radius);
// The rectangle from (x, y) to (x + length, y + width), four vertices counter-clockwise for
// positive sizes, with its box.
t_shape drawn_rectangle(double x, double y, double length, double width);
// A regular polygon about the origin with its box; none (an empty shape) for a vertex count
// outside [3, k_max_regular_vertices] or a radius not above 0, which the dialog refuses.
inline constexpr long k_max_regular_vertices = 10000;
t_shape drawn_regular_polygon(long vertices, double radius, double start_angle);
// L and J outlines with their boxes: the length x width rectangle at (x, y) without the
// interior rectangle at its far corner (the J mirrored about the vertical through x).
t_shape drawn_l_shape(double x, double y, double length, double width, double interior_length, double interior_width);
t_shape drawn_j_shape(double x, double y, double length, double width, double interior_length, double interior_width);

// A rectangle polygon edited in place: its vertices from the new box, the box refreshed.
void set_rectangle_box(t_polygon& polygon, double x, double y, double length, double width);
// A circle edited in place: centre, radius and box.
void set_circle(t_circle& circle, double x, double y, double radius);

// ---- Load ----

enum class t_load_kind { dxf, polygon_file, other };
// By the extension of the file name (after its last dot), in any letter case: "dxf" and "xml"
// (a polygon file); anything else leaves the drawing as it was.
t_load_kind load_kind_of(std::string_view path);

struct t_load_result {
    t_load_kind kind = t_load_kind::other;
    // What to tell the user (UTF-8), one message each, empty when nothing: the file could not
    // be read ("Cannot open file: " and the path, caption "Error"); contours were dropped
    // because they stayed open (the open-polygon text, caption "Error"); closed contours were
    // dropped because they cover no area, a line drawn there and back or an arc drawn twice
    // ("The polygon encloses no area" and how many, caption "Error"); contours and circles
    // drawn again over one kept, left out so that each counts once ("The same outline is drawn
    // more than once" and how many, caption "Info"); contours whose edges
    // cross or touch, which still load: one line each, "The edges of the polygon cross or
    // touch: ", its layer and a point where its edges meet, the first
    // k_crossing_contours_listed of them and then how many there are in all (caption "Info");
    // pairs of contours, neither inside the other, that cross or touch each other, which still
    // load as if they lay apart: one line each, "Contours cross or touch one another: ", the
    // layer and a point where they meet, listed and counted alike (caption "Info"); entities
    // the import could not read; of a polygon file, the path and a line per arc flag or
    // direction taken otherwise than written, which still loads at the nearer of 0 and 1
    // ("Invalid number: direction: 6 (vertex 3); The nearest value is used: 1", caption "Info").
    std::string error;
    std::string open_contours;
    std::string flat_contours;
    std::string repeated_contours;
    std::string crossing_contours;
    std::string contours_meeting;
    std::string skipped;
    std::string flags_taken;
};

inline constexpr std::size_t k_crossing_contours_listed = 10;

// Load of `path` (UTF-8) into `contours`: a DXF or polygon file replaces them (an unreadable
// one leaves the set empty), any other file leaves them. The importer takes the linking
// distance and, while it is idle, the layer mode (`allow_mix_layers` 0 or 1; anything else
// counts as 0); its completion appends the imported outlines and holes. The bounding box is
// refreshed in every case.
t_load_result load_contours(t_contour_set& contours, t_dxf_importer& importer, const std::string& path,
                            double linking_distance, int32_t allow_mix_layers);

// ---- Save ----

// The picture of the drawing at `height` pixels with `margin` (image_frame), and the message
// when it cannot be made (UTF-8; empty when it fits): a height not above twice the margin, a
// drawing without height to scale, or a picture too large.
struct t_picture_plan {
    t_image_frame frame;
    std::string refusal;
};
t_picture_plan picture_plan(const t_drawing& drawing, int32_t height, double margin);
