#pragma once
// The shape parameter dialogs of the shape editor (circle, rectangle, regular polygon, L and
// J) without the toolkit: how a value is written into a field, how OK judges the fields and
// how a caller reads a field back.
//
// The dialogs hold their numbers only as the texts of their fields. Numbers are written with
// "%g" (six significant digits: 12.3456789 shows as 12.3457) and read with the C runtime, both
// in the calling thread's numeric locale, which on the interface thread is the user's: a
// German user types and sees "12,5".
//
// Each check takes the field texts in the order of the dialog's fields (the keyboard order)
// and gives back either acceptance or the one message to show with the field that gets the
// focus. Messages are UTF-8 and built from the current language's texts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The judgement of one press of OK.
struct t_shape_dialog_check {
    bool accepted = false;
    int field = -1;        // the field that failed and gets the focus; -1 when accepted
    std::string message;   // the message box text (caption "Message"); empty when accepted
};

// Field order of each dialog, as the checks number them.
enum t_circle_field : int { k_circle_center_x, k_circle_center_y, k_circle_radius, k_circle_fields };
enum t_rectangle_field : int { k_rectangle_x, k_rectangle_y, k_rectangle_length, k_rectangle_width, k_rectangle_fields };
enum t_regular_polygon_field : int {
    k_regular_polygon_vertices,
    k_regular_polygon_radius,
    k_regular_polygon_start_angle,
    k_regular_polygon_fields
};
enum t_l_j_field : int {
    k_l_j_x,
    k_l_j_y,
    k_l_j_length,
    k_l_j_width,
    k_l_j_length_interior,
    k_l_j_width_interior,
    k_l_j_fields
};

// The vertex count of a regular polygon: at least a triangle, and at most this many vertices,
// which keeps the outline (one vertex and one edge record per vertex) a reasonable size.
inline constexpr long k_regular_polygon_min_vertices = 3;
inline constexpr long k_regular_polygon_max_vertices = 10000;
// The messages of a count out of that range (shown alone, caption "Message").
inline constexpr const char* k_too_few_vertices_message = ">=3";
inline constexpr const char* k_too_many_vertices_message = ">=3, <=10000";

// The values a caller writes before a new shape is drawn (and the dialogs' first contents).
inline constexpr std::array<double, 3> k_circle_defaults = {0.0, 0.0, 10.0};
inline constexpr std::array<double, 4> k_rectangle_defaults = {0.0, 0.0, 10.0, 20.0};
inline constexpr double k_regular_polygon_default_radius = 10.0;
inline constexpr double k_regular_polygon_default_start_angle = 0.0;
inline constexpr std::array<double, 6> k_l_j_defaults = {0.0, 0.0, 60.0, 100.0, 40.0, 80.0};

// A value as a field shows it: "%g" (10 -> "10", 0.5 -> "0.5", 1234567 -> "1.23457e+06").
std::string shape_field_text(double value);

// The text without the white space at its end (blanks, tabs, line ends); leading blanks stay.
std::string_view trim_trailing_blanks(std::string_view text);

// The checks OK runs, each in three steps: (1) any field that is exactly empty is an invalid
// number with nothing after the colon; (2) field by field, the text without its trailing
// blanks must be a finite number as a whole (leading blanks allowed; blanks alone read as 0),
// and a size that must be positive is tested right after it was read; a coordinate or size
// beyond the largest coordinate a file holds (coordinate_within_bounds, core/value_bounds.h:
// "2e15") is an invalid number; (3) the dialog's own comparisons; last, a shape whose far side
// (the corner plus or less the size, the centre plus and less the radius) lies beyond that
// bound is refused at the size that takes it there (the files the drawing is saved to would
// hold an outline their readers refuse), and so is a shape whose box, as its row takes it for
// Length and Width, is wider or higher than a row's size may be (shape_extent_within_bounds,
// core/shape_bounds.h: a circle of radius 1e15 about the origin, 2e15 wide), so that what the
// dialogs take the grids, Start and the batch take too. Both say "The shape reaches past the
// largest coordinate (1e+15): " and the size's text.
//   circle: Radius > 0.
//   rectangle: Length > 0 and Width > 0, as in the other dialogs: a rectangle without
//     extent is no outline, and one with a negative extent would run backwards.
//   regular polygon: the count a whole number from 3 to k_regular_polygon_max_vertices,
//     Radius > 0, the start angle a number.
//   L and J: Length, Width and both interior sizes > 0; then Length (Interior) < Length and
//     Width (Interior) < Width. The L runs from x towards +x, the J (mirrored) towards -x.
t_shape_dialog_check check_circle_fields(const std::array<std::string_view, k_circle_fields>& texts);
t_shape_dialog_check check_rectangle_fields(const std::array<std::string_view, k_rectangle_fields>& texts);
t_shape_dialog_check check_regular_polygon_fields(const std::array<std::string_view, k_regular_polygon_fields>& texts);
t_shape_dialog_check check_l_j_fields(const std::array<std::string_view, k_l_j_fields>& texts);
t_shape_dialog_check check_j_fields(const std::array<std::string_view, k_l_j_fields>& texts);

// Reading a field back after OK: the text without its trailing blanks, as a whole, as a number.
// When it is not one (or is empty) `target` keeps its value, so callers start from the value
// they want kept (0 for a new shape, the shape's own value when editing). True when `target`
// was written.
bool read_shape_field(std::string_view text, double& target);
// The same for the vertex count (base 10).
bool read_shape_field(std::string_view text, long& target);
