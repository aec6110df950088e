/*
 * Turns a placed piece into the texts of its properties dialog, and edited texts back into a move
 * and a turn. Both directions start from the box stored in the main shape, so that box has to be
 * current beforehand. Edited texts become a placement, which can be tried on a copy against the
 * bounds; applying it changes the piece itself and refreshes its boxes.
 */
#include "windows/dialogs/state/piece_properties.h"

#include <cstdio>

#include "core/shape_bounds.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/state/dialog_checks.h"

namespace {

std::string number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

struct t_box {
    double min_x = 0.0;
    double min_y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// The stored box is copied, not worked out from the outline. A polygon wins when both shapes are
// present, and a piece with neither gets a box of zeros.
t_box box_of(const t_nested_piece& piece)
{
    if (piece.main_shape.polygon) {
        const t_polygon& p = *piece.main_shape.polygon;
        return {p.min_x, p.min_y, p.width, p.height};
    }
    if (piece.main_shape.circle) {
        const t_circle& c = *piece.main_shape.circle;
        return {c.min_x, c.min_y, c.width, c.height};
    }
    return {};
}

}  // namespace

std::array<std::string, k_piece_property_rows> piece_property_texts(const t_nested_piece& piece)
{
    const t_box box = box_of(piece);
    const bool circle = !piece.main_shape.polygon && piece.main_shape.circle;
    char mirror[16];
    std::snprintf(mirror, sizeof mirror, "%d", static_cast<int>(static_cast<signed char>(piece.mirrored)));
    // The order is tied to the row constants: x, y and angle must stay at indices 1, 2 and 6,
    // where piece_placement_from_texts looks them up.
    return {std::string(ui_text_utf8(circle ? txt_circle : txt_polygon)),
            number(box.min_x),
            number(box.min_y),
            number(box.width),
            number(box.height),
            number(piece.rotation_step),
            number(piece.rotated_angle),
            mirror};
}

t_point piece_box_corner(const t_nested_piece& piece)
{
    const t_box box = box_of(piece);
    return {box.min_x, box.min_y};
}

t_piece_placement piece_placement_from_texts(const t_nested_piece& piece, std::string_view x, std::string_view y,
                                             std::string_view angle)
{
    const auto shown = piece_property_texts(piece);
    const t_point corner = piece_box_corner(piece);
    // Only a text equal to the shown one keeps the stored value. For a corner at 1234.5678 shown
    // as "1234.57", typing "1234.57 " still gives 1234.5678, while "1234.570" is read as a new
    // number and moves the piece by 0.0022.
    const auto taken = [](std::string_view typed, const std::string& shown_text, double own) {
        while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t'))
            typed.remove_suffix(1);
        return typed == shown_text ? own : piece_property_value(typed);
    };
    return {taken(x, shown[k_piece_property_row_x], corner.x), taken(y, shown[k_piece_property_row_y], corner.y),
            taken(angle, shown[k_piece_property_row_angle], piece.rotated_angle)};
}

bool apply_piece_properties(t_nested_piece& piece, double x, double y, double angle)
{
    // Read before the new angle overwrites it, since the turn is the difference: from a stored 90
    // to a requested 120 the piece turns by 30.
    const double old_angle = piece.rotated_angle;
    const t_point corner = piece_box_corner(piece);
    // A move by nothing and a turn by nothing still round every coordinate ((v - c) + c need
    // not be v): the piece that stays is left alone.
    const bool moves = x != corner.x || y != corner.y;
    const bool turns = angle != old_angle;
    if (!moves && !turns)
        return false;
    piece.rotated_angle = angle;
    if (moves)
        piece.translate(x - corner.x, y - corner.y);
    if (turns) {
        t_point centre{};
        if (piece.main_shape.polygon) {
            const t_polygon& p = *piece.main_shape.polygon;
            centre = {p.min_x + p.width / 2.0, p.min_y + p.height / 2.0};
        } else if (piece.main_shape.circle) {
            centre = {piece.main_shape.circle->centre_x, piece.main_shape.circle->centre_y};
        }
        piece.rotate(centre, angle - old_angle);
    }
    // The move and the turn leave the stored boxes behind; the labels, the next fit and the
    // next showing of these properties read them.
    piece.main_shape.update_bounding_box();
    for (t_hole& hole : piece.holes)
        hole.shape.update_bounding_box();
    return true;
}

namespace {

// The piece is taken by value, so the trial moves and turns a copy.
bool placed_within_bounds(t_nested_piece piece, double x, double y, double angle)
{
    apply_piece_properties(piece, x, y, angle);
    if (!shape_within_bounds(piece.main_shape))
        return false;
    for (const t_hole& hole : piece.holes)
        if (!shape_within_bounds(hole.shape))
            return false;
    return true;
}

}  // namespace

int piece_placement_beyond_bounds(const t_nested_piece& piece, const t_piece_placement& placement)
{
    if (placed_within_bounds(piece, placement.x, placement.y, placement.angle))
        return -1;
    const t_point corner = piece_box_corner(piece);
    // The second trial changes x alone. If that stays within bounds, the y row is named even when
    // the angle is what carries the piece out.
    return placed_within_bounds(piece, placement.x, corner.y, piece.rotated_angle) ? k_piece_property_row_y
                                                                                   : k_piece_property_row_x;
}
