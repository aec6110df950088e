/*
 * Checks the sizes typed for a new piece and turns the entry into a parts row. The check parses
 * both sizes even when the first fails, so each gets its own warning. Filling the row is a
 * separate step that parses the original texts again and tests only for blank sizes, so the check
 * belongs before it.
 */
#include "windows/dialogs/state/insert_piece_entry.h"

#include <string_view>

#include "core/measure_parsing.h"

namespace {

std::string_view trim_end(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool blank(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\t') return false;
    return true;
}

}  // namespace

t_insert_piece_check check_insert_piece_entry(const t_insert_piece_entry& entry, int fraction_index) {
    t_insert_piece_check check;
    t_mixed_number value;
    // A blank field is tested as well: the parser rejects it with the same warning.
    check.length_ok = parse_positive_measure_or_warn(trim_end(entry.length), fraction_index, value,
                                                     check.length_text) == k_measure_accepted;
    // Reset so that nothing parsed from the length carries over into the width.
    value = t_mixed_number{};
    check.width_ok = parse_positive_measure_or_warn(trim_end(entry.width), fraction_index, value,
                                                    check.width_text) == k_measure_accepted;
    // When both sizes are rejected, the length takes the focus.
    check.focus = !check.length_ok ? 0 : !check.width_ok ? 1 : -1;
    return check;
}

bool read_insert_piece_entry(const t_insert_piece_entry& entry, t_part_row& row) {
    const std::string_view length = trim_end(entry.length);
    const std::string_view width = trim_end(entry.width);
    // Tested before the first write, which is what leaves the row untouched on failure.
    if (length.empty() || width.empty()) return false;
    parse_mixed_number(row.length, length);
    parse_mixed_number(row.width, width);
    row.label = blank(entry.label) ? t_wide_string{} : t_wide_string::from_utf8(entry.label);
    row.color = entry.colour;
    row.allow_rotation = entry.allow_rotation ? 1 : 0;
    // Without rotation the row keeps whatever step it already had.
    if (entry.allow_rotation) row.rotation_step = 90.0;
    return true;
}
