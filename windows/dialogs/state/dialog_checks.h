#pragma once
// The checks and value rules of the small dialogs of the results commands, without the
// toolkit: the picture height of the image size dialog, the text height and layer names of
// the DXF options dialog and the three editable values of the piece properties dialog.
// Numbers with decimals are read in the calling thread's numeric locale, the user's on the
// interface thread, as the user types them.
#include <string>
#include <string_view>

#include "core/wide_string.h"

// One typed value checked: accepted, or the message that keeps the dialog open (UTF-8, the
// problem text, ": " and the offending text). A check of several values says which one it
// refused (`field`, counted from 0 in the order it reads them; -1 for a check of one value),
// the place the dialog then puts the user.
struct t_typed_check {
    bool accepted = false;
    std::string message;
    int field = -1;
};

// The picture height: 1 to 4096 whole pixels. Trailing blanks are dropped, leading blanks and
// a sign allowed; an empty text or one with anything after the number is an invalid number,
// 0 or less (a text of blanks reads as 0) must be greater than zero, above 4096 (a number too
// large for a long included) is too big.
inline constexpr long k_max_image_height = 4096;
t_typed_check check_image_height(std::string_view text);
// The height of a text that passed the check.
long image_height_of(std::string_view text);

// The DXF text height: a number greater than zero. A text that is no number as a whole
// (empty, trailing characters) is an invalid number, shown without its trailing blanks.
t_typed_check check_dxf_font_height(std::string_view text);
// The number of a text that passed the check.
double dxf_font_height_of(std::string_view text);
// How the dialog shows a stored height: its whole part ("%d"), so 12.7 shows as 12.
std::string dxf_font_height_text(double height);
// A layer field as stored: "0" when it is empty or holds only blanks, otherwise as typed.
t_wide_string dxf_layer_name_of(const t_wide_string& typed);

// The drawing-units items of the DXF options, in the order of their codes (0 "Unitless" …
// 6 "Meters"); never translated.
inline constexpr const char* k_dxf_unit_names[] = {"Unitless",    "Inches",      "Feet",  "Miles",
                                                   "Millimeters", "Centimeters", "Meters"};
// The code of an item text; −1 for a text that is no item.
int dxf_unit_code(std::string_view item);

// The piece properties X, Y and rotation angle, checked in this order: each must be a number
// as a whole once trailing blanks are dropped; the first that is not gives the message and its
// field (0 X, 1 Y, 2 the angle).
t_typed_check check_piece_properties(std::string_view x, std::string_view y, std::string_view angle);
// A checked value as a number (a text that is no number gives 0).
double piece_property_value(std::string_view text);
