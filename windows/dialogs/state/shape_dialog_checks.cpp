#include "windows/dialogs/state/shape_dialog_checks.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "core/geometry.h"
#include "core/measure_parsing.h"
#include "core/shape_bounds.h"
#include "core/value_bounds.h"
#include "project/outline_predicates.h"
#include "ui_texts/ui_texts.h"

namespace {

// What step 2 asks of one field: a number (an angle), a coordinate (a corner or a centre) and
// a size above 0, the last two within the largest coordinate a file holds.
enum class t_rule { number, coordinate, positive, vertex_count };

t_shape_dialog_check failure(int field, std::string message)
{
    t_shape_dialog_check check;
    check.field = field;
    check.message = std::move(message);
    return check;
}

std::string slot_message(std::string_view slot_text, std::string_view value)
{
    std::string message(slot_text);
    message += ": ";
    message += value;
    return message;
}

// The whole text as a finite number (strtod in the thread's locale). Infinities and NaN are
// refused: a shape built from them has no box to fit or draw.
bool finite_number(const std::string& text, double& value)
{
    if (!parse_double_strict(text.c_str(), value))
        return false;
    return std::isfinite(value);
}

t_shape_dialog_check check_fields(std::span<const std::string_view> texts, std::span<const t_rule> rules)
{
    const std::string_view invalid = ui_text_utf8(txt_invalid_number);
    // Emptiness first, over every field: an empty Radius is reported even when an earlier
    // field holds something that is no number.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].empty())
            return failure(static_cast<int>(i), slot_message(invalid, ""));

    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string trimmed(trim_trailing_blanks(texts[i]));
        const int field = static_cast<int>(i);
        if (rules[i] == t_rule::vertex_count) {
            int count = 0;
            if (!parse_int_strict(trimmed.c_str(), count))
                return failure(field, slot_message(invalid, trimmed));
            if (count < k_regular_polygon_min_vertices)
                return failure(field, k_too_few_vertices_message);
            if (count > k_regular_polygon_max_vertices)
                return failure(field, k_too_many_vertices_message);
            continue;
        }
        double value = 0.0;
        if (!finite_number(trimmed, value))
            return failure(field, slot_message(invalid, trimmed));
        if (rules[i] == t_rule::positive && !(value > 0.0))
            return failure(field, slot_message(ui_text_utf8(txt_value_greater_than_zero), trimmed));
        if (rules[i] != t_rule::number && !coordinate_within_bounds(value))
            return failure(field, slot_message(invalid, trimmed));
    }
    t_shape_dialog_check accepted;
    accepted.accepted = true;
    return accepted;
}

// "Length > Length (Interior)" in the current language.
std::string interior_message(std::string_view size_slot)
{
    std::string message(size_slot);
    message += " > ";
    message += size_slot;
    message += " (";
    message += ui_text_utf8(txt_interior);
    message += ")";
    return message;
}

double field_value(std::string_view text)
{
    double value = 0.0;
    read_shape_field(text, value);
    return value;
}

t_shape_dialog_check accepted_check()
{
    t_shape_dialog_check accepted;
    accepted.accepted = true;
    return accepted;
}

// "The shape reaches past the largest coordinate (1e+15): 1e15": the refusal of a size that
// takes the shape past the bound, with the size's text as typed.
t_shape_dialog_check past_the_bound(std::span<const std::string_view> texts, int size_field)
{
    return failure(size_field, slot_message(past_largest_coordinate_words(),
                                            trim_trailing_blanks(texts[static_cast<std::size_t>(size_field)])));
}

// The far side of a drawn shape: `size` from the corner or centre in `corner_field`, one way
// (`sign` +1 or -1) or both (0). A side beyond the largest coordinate a file holds would be
// written into the outline and refused when the file is read: the size's field is refused.
t_shape_dialog_check reach_check(std::span<const std::string_view> texts, int corner_field, int size_field, int sign)
{
    const double corner = field_value(texts[static_cast<std::size_t>(corner_field)]);
    const double size = field_value(texts[static_cast<std::size_t>(size_field)]);
    const bool beyond = (sign >= 0 && !coordinate_within_bounds(corner + size)) ||
                        (sign <= 0 && !coordinate_within_bounds(corner - size));
    return beyond ? past_the_bound(texts, size_field) : accepted_check();
}

// The shape as drawn, its box as its row takes it for Length and Width: wider or higher than a
// row's size may be, and the grids would refuse the row the editor writes (a circle of radius
// 1e15 about the origin is 2e15 wide), so the size's field is refused here.
t_shape_dialog_check extent_check(std::span<const std::string_view> texts, const t_shape& drawn, int size_field)
{
    return shape_extent_within_bounds(drawn) ? accepted_check() : past_the_bound(texts, size_field);
}

t_shape polygon_shape(t_polygon polygon)
{
    t_shape shape;
    polygon.update_edges();
    shape.polygon = std::move(polygon);
    return shape;
}

// The drawn outline's box as its row takes it for Length and Width: too wide refuses the field
// of its length, too high that of its width.
t_shape_dialog_check box_check(std::span<const std::string_view> texts, t_polygon polygon, int length_field,
                               int width_field)
{
    const t_box_size box = shape_box_size(polygon_shape(std::move(polygon)));
    if (!extent_within_bounds(box.width))
        return past_the_bound(texts, length_field);
    return extent_within_bounds(box.height) ? accepted_check() : past_the_bound(texts, width_field);
}

// The checks of the L and J, whose length runs from x one way (`sign`).
t_shape_dialog_check check_l_or_j_fields(const std::array<std::string_view, k_l_j_fields>& texts, int sign)
{
    static constexpr t_rule rules[] = {t_rule::coordinate, t_rule::coordinate, t_rule::positive,
                                       t_rule::positive,   t_rule::positive,   t_rule::positive};
    t_shape_dialog_check check = check_fields(texts, rules);
    if (!check.accepted)
        return check;
    if (!(field_value(texts[k_l_j_length_interior]) < field_value(texts[k_l_j_length])))
        return failure(k_l_j_length_interior, interior_message(ui_text_utf8(txt_length)));
    if (!(field_value(texts[k_l_j_width_interior]) < field_value(texts[k_l_j_width])))
        return failure(k_l_j_width_interior, interior_message(ui_text_utf8(txt_width)));
    check = reach_check(texts, k_l_j_x, k_l_j_length, sign);
    if (check.accepted)
        check = reach_check(texts, k_l_j_y, k_l_j_width, +1);
    if (!check.accepted)
        return check;
    t_polygon polygon;
    const double x = field_value(texts[k_l_j_x]);
    const double y = field_value(texts[k_l_j_y]);
    const double length = field_value(texts[k_l_j_length]);
    const double width = field_value(texts[k_l_j_width]);
    const double length_interior = field_value(texts[k_l_j_length_interior]);
    const double width_interior = field_value(texts[k_l_j_width_interior]);
    if (sign > 0)
        polygon.set_l_shape(x, y, length, width, length_interior, width_interior);
    else
        polygon.set_j_shape(x, y, length, width, length_interior, width_interior);
    return box_check(texts, std::move(polygon), k_l_j_length, k_l_j_width);
}

}  // namespace

std::string shape_field_text(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string_view trim_trailing_blanks(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

t_shape_dialog_check check_circle_fields(const std::array<std::string_view, k_circle_fields>& texts)
{
    static constexpr t_rule rules[] = {t_rule::coordinate, t_rule::coordinate, t_rule::positive};
    t_shape_dialog_check check = check_fields(texts, rules);
    if (check.accepted)
        check = reach_check(texts, k_circle_center_x, k_circle_radius, 0);
    if (check.accepted)
        check = reach_check(texts, k_circle_center_y, k_circle_radius, 0);
    if (!check.accepted)
        return check;
    t_shape circle;
    circle.circle.emplace();
    circle.circle->centre_x = field_value(texts[k_circle_center_x]);
    circle.circle->centre_y = field_value(texts[k_circle_center_y]);
    circle.circle->radius = field_value(texts[k_circle_radius]);
    return extent_check(texts, circle, k_circle_radius);
}

t_shape_dialog_check check_rectangle_fields(const std::array<std::string_view, k_rectangle_fields>& texts)
{
    static constexpr t_rule rules[] = {t_rule::coordinate, t_rule::coordinate, t_rule::positive, t_rule::positive};
    t_shape_dialog_check check = check_fields(texts, rules);
    if (check.accepted)
        check = reach_check(texts, k_rectangle_x, k_rectangle_length, +1);
    if (check.accepted)
        check = reach_check(texts, k_rectangle_y, k_rectangle_width, +1);
    if (!check.accepted)
        return check;
    t_polygon polygon;
    polygon.set_rectangle(field_value(texts[k_rectangle_length]), field_value(texts[k_rectangle_width]),
                          field_value(texts[k_rectangle_x]), field_value(texts[k_rectangle_y]));
    return box_check(texts, std::move(polygon), k_rectangle_length, k_rectangle_width);
}

t_shape_dialog_check check_regular_polygon_fields(const std::array<std::string_view, k_regular_polygon_fields>& texts)
{
    // The polygon stands about the origin: its radius is its reach, and its box, up to twice the
    // radius as the count and the start angle place its vertices, the row's sizes.
    static constexpr t_rule rules[] = {t_rule::vertex_count, t_rule::positive, t_rule::number};
    const t_shape_dialog_check check = check_fields(texts, rules);
    if (!check.accepted)
        return check;
    long count = 0;
    read_shape_field(texts[k_regular_polygon_vertices], count);
    t_polygon polygon;
    polygon.construct_regular(static_cast<int32_t>(count), field_value(texts[k_regular_polygon_radius]),
                              field_value(texts[k_regular_polygon_start_angle]));
    return extent_check(texts, polygon_shape(std::move(polygon)), k_regular_polygon_radius);
}

t_shape_dialog_check check_l_j_fields(const std::array<std::string_view, k_l_j_fields>& texts)
{
    return check_l_or_j_fields(texts, +1);
}

t_shape_dialog_check check_j_fields(const std::array<std::string_view, k_l_j_fields>& texts)
{
    return check_l_or_j_fields(texts, -1);
}

bool read_shape_field(std::string_view text, double& target)
{
    const std::string trimmed(trim_trailing_blanks(text));
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    if (end == trimmed.c_str() || *end != '\0')
        return false;
    target = value;
    return true;
}

bool read_shape_field(std::string_view text, long& target)
{
    const std::string trimmed(trim_trailing_blanks(text));
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(trimmed.c_str(), &end, 10);
    if (end == trimmed.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    target = value;
    return true;
}
