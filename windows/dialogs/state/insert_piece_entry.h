#pragma once
// The checks of the insert-piece dialog and the parts row its contents make, without the toolkit.
#include <cstdint>
#include <string>

#include "project/part_row.h"

struct t_insert_piece_entry {
    std::string length;  // UTF-8 as typed
    std::string width;
    std::string label;
    uint32_t colour = 0xFFFFFF;  // red in the lowest byte
    bool allow_rotation = true;
};

// The OK press: both sizes parsed as positive measures (fractions rounded to the grid of
// `fraction_index`); each rejected one shows the invalid-number warning. Accepted sizes come
// back in their normalised texts.
struct t_insert_piece_check {
    bool length_ok = false;
    bool width_ok = false;
    std::string length_text;
    std::string width_text;
    // The field that takes the focus: 0 length, 1 width, -1 none (both valid).
    int focus = -1;
    bool ok() const { return length_ok && width_ok; }
};
t_insert_piece_check check_insert_piece_entry(const t_insert_piece_entry& entry, int fraction_index);

// Fills `row` from the dialog's contents: sizes, label (blank gives ""), colour and rotation
// (step 90 when allowed). Leaves the row unchanged and returns false when a size is blank.
bool read_insert_piece_entry(const t_insert_piece_entry& entry, t_part_row& row);
