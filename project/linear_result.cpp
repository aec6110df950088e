/*
 * Compares finished bars, merges equal ones and writes them as XML. A new bar goes through
 * merge_bar_result, which asks t_bar_result::equals about the stored bars in turn, and that
 * compares the pieces pairwise with pieces_alike. Writing is separate: write_bar_result_xml writes
 * the bar's own values and calls write_bar_piece_xml for its pieces. The functions share no state
 * beyond the list or XML node passed in.
 */
#include "project/linear_result.h"

#include <cmath>
#include <utility>

#include "core/platform/c_locale.h"
#include "core/tolerances.h"
#include "project/rectangular_result.h"
#include "project/xml_values.h"

namespace {

// The limit itself still counts as equal. Closeness does not carry over: a may match b and b match
// c while a and c differ by more than the tolerance.
bool values_within(const t_mixed_number& a, const t_mixed_number& b)
{
    return std::fabs(a.to_double() - b.to_double()) <= k_size_tolerance;
}

// The row index counts, so pieces of the same size and label from two part rows are not alike, and
// bars holding them stay separate.
bool pieces_alike(const t_bar_piece& a, const t_bar_piece& b)
{
    return values_within(a.length, b.length) && a.label == b.label &&
           std::fabs(a.a1 - b.a1) <= k_size_tolerance && std::fabs(a.a2 - b.a2) <= k_size_tolerance &&
           a.customer == b.customer && a.row_index == b.row_index;
}

void append_mixed(pugi::xml_node parent, const char* key, const t_mixed_number& value)
{
    append_text_element(parent, key, mixed_number_to_text(value));
}

void append_wide(pugi::xml_node parent, const char* key, const t_wide_string& text)
{
    append_text_element(parent, key, text.to_utf8());
}

}  // namespace

bool t_bar_result::equals(const t_bar_result& other) const
{
    // The piece counts must agree here, because the loop below indexes both lists with the same i.
    if (material != other.material || !values_within(length, other.length) ||
        !values_within(width, other.width) || !values_within(utilized_length, other.utilized_length) ||
        pieces.size() != other.pieces.size() || label != other.label)
        return false;
    if (!trim_top.is_equal(other.trim_top) || !trim_left.is_equal(other.trim_left) ||
        !trim_bottom.is_equal(other.trim_bottom) || !trim_right.is_equal(other.trim_right))
        return false;
    if (std::fabs(bar_price - other.bar_price) > k_size_tolerance)
        return false;
    // Position matters: a bar cut as 500, 300 does not equal one cut as 300, 500.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces_alike(pieces[i], other.pieces[i]))
            return false;
    }
    return true;
}

// Searches from the front, so the earliest equal bar wins. New bars go at the end, which keeps the
// indexes returned earlier valid.
int32_t merge_bar_result(t_bar_result_list& list, t_bar_result&& bar)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].equals(bar)) {
            // Adds exactly one, whatever quantity the incoming bar holds, so a bar should arrive
            // standing for a single one. The stored record keeps its own values in the fields that
            // equals ignores, such as waste and start_x.
            ++list[i].quantity;
            return static_cast<int32_t>(i);
        }
    }
    list.push_back(std::move(bar));
    return static_cast<int32_t>(list.size() - 1);
}

bool write_bar_piece_xml(const t_bar_piece& piece, pugi::xml_node element)
{
    // Keeps the C numeric locale while the numbers are formatted, so decimals get a point whatever
    // the user's locale. Taken here as well as in write_bar_result_xml because this function can
    // also be called on its own.
    const t_scoped_c_numeric_locale c_locale;
    append_mixed(element, "length", piece.length);
    append_text_element(element, "a1", format_double(piece.a1));
    append_text_element(element, "original_a1", format_double(piece.original_a1));
    append_text_element(element, "a2", format_double(piece.a2));
    append_text_element(element, "original_a2", format_double(piece.original_a2));
    append_text_element(element, "rotated_ox", format_signed_byte(piece.rotated_ox));
    append_text_element(element, "rotated_oy", format_signed_byte(piece.rotated_oy));
    append_text_element(element, "rotated_oz", format_signed_byte(piece.rotated_oz));
    append_text_element(element, "priority", format_int(piece.priority));
    append_wide(element, "label", piece.label);
    append_wide(element, "customer", piece.customer);
    append_text_element(element, "color", format_int(piece.color));
    append_text_element(element, "id", format_long(piece.id));
    append_mixed(element, "start_x", piece.start_x);
    return true;
}

bool write_bar_result_xml(const t_bar_result& bar, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    append_mixed(element, "length", bar.length);
    append_mixed(element, "width", bar.width);
    // Taken from the size of the piece list, so it agrees with the number of piece elements that
    // follow.
    append_text_element(element, "num_pieces", format_int(bar.num_pieces()));
    pugi::xml_node pieces = element.append_child("pieces");
    for (const t_bar_piece& piece : bar.pieces)
        write_bar_piece_xml(piece, pieces.append_child("piece"));
    append_mixed(element, "utilized_length", bar.utilized_length);
    append_text_element(element, "quantity", format_int(bar.quantity));
    if (!bar.material.is_empty())
        append_wide(element, "material", bar.material);
    if (!bar.label.is_empty())
        append_wide(element, "label", bar.label);
    append_text_element(element, "priority", format_int(bar.priority));
    append_mixed(element, "waste", bar.waste);
    append_mixed(element, "garbage_waste", bar.garbage_waste);
    append_text_element(element, "bar_price", format_double(bar.bar_price));
    append_text_element(element, "solution_cost", format_double(bar.solution_cost));
    append_text_element(element, "id", format_long(bar.id));
    // All four trims have the same type, so the compiler would not notice a swapped pair; the
    // order is top, left, bottom, right.
    write_trims_xml(bar.trim_top, bar.trim_left, bar.trim_bottom, bar.trim_right, element.append_child("trim"));
    return true;
}
