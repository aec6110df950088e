#pragma once
// The parts list as ';'-separated text: a nine-column export and a fifteen-column import.
// The two layouts differ, so an exported file does not read back into the same rows.
//
// Both work in the user's numeric locale (sizes and the rotation step use its decimal
// separator) and take UTF-8 file names; the files are UTF-8 without byte-order mark.
//
// Export, one line per part, no header, every field followed by ';', then "\n":
//   length; width; quantity; material; rotation step ("%lf"); mirroring; label; customer;
//   colour ("%d", 16777215 for white)
// A material, label or customer holding ';', '"' or a line break is enclosed in '"' with
// every '"' doubled, so it cannot shift the columns.
//
// Import, one part per line (LF or CR LF), fields separated by ';':
//   length; width; quantity; material; allow rotation (1 when the whole part of the number,
//   with the user's decimal separator, is above 0, else 0; empty 0; a text that is no number,
//   "TRUE", "yes", "0x10", leaves the rotation not stated, 255, and is named in `taken`);
//   label; top, left, bottom, right edge-band names; top, left, bottom, right grinding;
//   customer
// Later columns are ignored; unset fields keep the row defaults; numbers that cannot be
// read give what the parsers make of them, but for a quantity (see import_parts_text). A field ends at ';' or the line end; the last
// field of a line that has neither after it is not stored. A line is read in pieces of at
// most 9999 characters (a longer line gives several rows), and pieces shorter than 5
// characters, line end included, are skipped. Quotes are not interpreted.
#include <string_view>
#include <vector>

#include "project/part_row.h"
#include "project/value_checks.h"

// False when the file cannot be written completely; the file is replaced only by a complete
// copy (replace_file_by_sibling), so a file that was there is then as it was. The list is not
// changed.
bool export_parts_csv(const t_parts_list& list, std::string_view file_name);

// False, with the list untouched, when the file cannot be opened, or when a row's length or
// width is below 0 or its quantity no whole number (whole_number_value, core/xml_values.h, with
// the user's decimal separator: "12,0" is 12 in German), which a project load refuses (the row, "length", "width" or "quantity" and the field's text go
// to `refused` when given; it is cleared otherwise); else replaces the list's rows with the rows
// read and returns true. A quantity is taken within its bounds (part_quantity_taken,
// project/row_xml.h); one taken otherwise than written, and a rotation that is no number
// ("allow_rotation", its default taken: -1, not stated), go to `taken` when given (cleared
// first). `unchanged` is not changed.
bool import_parts_text(t_parts_list& list, std::string_view file_name, t_refused_value* refused = nullptr,
                       std::vector<t_clamped_value>* taken = nullptr);
