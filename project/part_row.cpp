/*
 * Decides when two part rows are the same part and which engine may take a row, and keeps the
 * parts list that rests on those answers. Adding to the list merges a row into the first one equal
 * to it, so whatever the comparison ignores is kept from the row already there. The engine tests
 * let a main shape, where there is one, override the typed sizes, and the list asks them per
 * material. Changes to the list set its flag to 0 and nothing here sets it back to 1.
 */
#include "project/part_row.h"

#include <cmath>
#include <utility>

#include "core/tolerances.h"
#include "project/outline_predicates.h"

bool t_edge_band::equals(const t_edge_band& other) const
{
    return top_name == other.top_name && left_name == other.left_name &&
           bottom_name == other.bottom_name && right_name == other.right_name;
}

void t_edge_band::set_rotated(uint8_t flag)
{
    // Each turn moves the sides one step from where they are now, so repeating it for the same
    // flag would put the bands on the wrong sides.
    if (flag == rotated)
        return;
    // Names A, B, C, D on top, left, bottom, right become D, A, B, C. The thicknesses go through
    // the same three swaps, so each stays with its name.
    if (flag != 0) {
        // new top = old right, new left = old top, new bottom = old left, new right = old bottom
        std::swap(top_name, right_name);     // top = R, right = T
        std::swap(right_name, bottom_name);  // right = B, bottom = T
        std::swap(bottom_name, left_name);   // bottom = L, left = T
        std::swap(top_thick, right_thick);
        std::swap(right_thick, bottom_thick);
        std::swap(bottom_thick, left_thick);
    } else {
        // new top = old left, new left = old bottom, new bottom = old right, new right = old top
        std::swap(top_name, left_name);      // top = L, left = T
        std::swap(left_name, bottom_name);   // left = B, bottom = T
        std::swap(bottom_name, right_name);  // bottom = R, right = T
        std::swap(top_thick, left_thick);
        std::swap(left_thick, bottom_thick);
        std::swap(bottom_thick, right_thick);
    }
    rotated = flag;
}

// Turns one step from the sides as they stand, even if the source was already turned. Reading from
// an untouched source needs no swaps.
t_edge_band t_edge_band::rotated_copy(const t_edge_band& source)
{
    t_edge_band band;
    band.top_name = source.right_name;
    band.left_name = source.top_name;
    band.bottom_name = source.left_name;
    band.right_name = source.bottom_name;
    band.top_thick = source.right_thick;
    band.left_thick = source.top_thick;
    band.bottom_thick = source.left_thick;
    band.right_thick = source.bottom_thick;
    band.rotated = 1;
    return band;
}

bool t_grinding::differs(const t_grinding& other) const
{
    return !top_thick.is_equal(other.top_thick) || !left_thick.is_equal(other.left_thick) ||
           !bottom_thick.is_equal(other.bottom_thick) || !right_thick.is_equal(other.right_thick);
}

namespace {

bool within_size_tolerance(double a, double b) { return std::fabs(a - b) <= k_size_tolerance; }

bool equal_optional_shapes(const std::optional<t_part_shape>& a, const std::optional<t_part_shape>& b)
{
    // An absent shape equals only another absent one, so a plain 600 x 400 row and a row with that
    // rectangle drawn as its shape stay separate.
    if (!a || !b)
        return !a && !b;
    return equal_part_shapes(*a, *b);
}

}  // namespace

bool t_part_row::equals(const t_part_row& other) const
{
    if (!length.is_equal(other.length) || !width.is_equal(other.width))
        return false;
    if (grain != other.grain || allow_rotation != other.allow_rotation || use_it != other.use_it)
        return false;
    if (!(material == other.material) || !(label == other.label) || !(customer == other.customer))
        return false;
    if (!edge_band.equals(other.edge_band) || grinding.differs(other.grinding))
        return false;
    if (allow_mirror != other.allow_mirror)
        return false;
    if (!within_size_tolerance(rotation_step, other.rotation_step) ||
        !within_size_tolerance(angle_1, other.angle_1) || !within_size_tolerance(angle_2, other.angle_2))
        return false;
    if (color != other.color)
        return false;
    if (!equal_optional_shapes(shape, other.shape))
        return false;
    // Must come before the loop, which indexes both tables by this row's count. Angles are
    // compared by position: 0, 90 differs from 90, 0.
    if (rotation_table.size() != other.rotation_table.size())
        return false;
    for (size_t i = 0; i < rotation_table.size(); ++i)
        if (!within_size_tolerance(rotation_table[i], other.rotation_table[i]))
            return false;
    return true;
}

bool t_part_row::is_rectangular_piece() const
{
    if (kind == 1)
        return false;
    // The typed sizes are not looked at once a main shape exists; a shape without one falls
    // through to them. With a step of 45 a 600 x 400 row fails here but passes
    // is_rectangular_shape.
    if (has_main_shape()) {
        return is_plain_rectangle_outline(*shape) && is_quarter_turn_step(rotation_step);
    }
    return has_positive_sizes(length, width) && is_quarter_turn_step(rotation_step);
}

bool t_part_row::is_rectangular_shape() const
{
    if (kind == 1)
        return false;
    if (has_main_shape())
        return is_plain_rectangle_outline(*shape);
    return has_positive_sizes(length, width);
}

bool t_part_row::is_nestable() const
{
    if (kind == 1)
        return false;
    if (has_main_shape())
        return true;
    // An exact test: a length of 1e-7 passes here, while has_positive_sizes counts it as 0.
    return length.to_double() != 0.0 && width.to_double() != 0.0;
}

void delete_part_rows(std::vector<t_part_row>& rows)
{
    // Destroy front to back, then give the memory back.
    for (t_part_row& row : rows)
        row = t_part_row{};
    rows.clear();
    rows.shrink_to_fit();
}

void t_parts_list::clear()
{
    // Has to be asked before the rows are deleted, when the list can still tell whether it held
    // any.
    if (!items.empty())
        unchanged = 0;
    delete_part_rows(items);
}

void t_parts_list::assign(const t_parts_list& other)
{
    if (&other == this)
        return;
    items = other.items;
    unchanged = 0;
}

// Adding a row of quantity 7 with n = 3 to an empty list stores 3 and returns 0; adding it again
// makes 6, still at index 0.
int32_t t_parts_list::add(const t_part_row& row, int32_t n)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].equals(row)) {
            items[i].quantity += n;
            unchanged = 0;
            return static_cast<int32_t>(i);
        }
    }
    t_part_row added = row;  // a copy first: `row` may be one of our own rows
    added.quantity = n;
    items.push_back(std::move(added));
    unchanged = 0;
    return static_cast<int32_t>(items.size() - 1);
}

bool t_part_row::is_shaped_piece() const
{
    if (use_it == 0 || kind == 1)
        return false;
    // Without this, a 0 x 400 row with no main shape would count as shaped merely because it is no
    // rectangular piece.
    const bool has_extent = has_main_shape() || (length.to_double() != 0.0 && width.to_double() != 0.0);
    return has_extent && !is_rectangular_piece();
}

bool t_parts_list::has_shaped_part(const t_wide_string& material) const
{
    for (const t_part_row& row : items)
        if (row.material == material && row.is_shaped_piece())
            return true;
    return false;
}
