#pragma once
// The XML form of part rows and stock rows: one "row" element per row inside the section
// element the caller supplies ("parts" or "stock", in the parts, stock and project files),
// one child element per field, the value as its text.
//
// Writers write every field their reader reads, each key left out only where its absence
// reads back as the same value. Readers fill a freshly constructed row, look keys up by exact
// name (the first child of a name counts, the order does not), also accept the keys of
// related products ("height", "useit", flat trims), and give every missing or unreadable key
// a fixed value: they never fail. Callers that read a file first hold its rows to
// refused_parts_value or refused_stock_value (project/value_checks.h).
//
// Flags ("allow_mirror", "use_it", "utilized_in_optimization") are the whole number 0 or 1,
// blanks around it allowed, in any form of a whole number ("1", "1.0", "1e0": whole_number_value,
// core/xml_values.h); a grain is a whole number from -128 to 255, the byte it names (-1 and 255:
// none); a part row's "allow_rotation" 0, 1 or not stated (-1 or 255). Any other text of these
// takes the key's missing value, the default (for "allow_rotation" what its step gives; earlier
// releases read a flag by its first character less '0', so " 0" gave 240 and "false" 54, and
// saved that, and the rotation by its first digits wrapped to a byte, so "258" allowed turning).
// An empty text is no value: a flag and a grain take their missing value, a part row's
// "allow_rotation" 1, but a stock row's "use_it" 0. A quantity is a whole number (one that is none is refused before the
// reader runs) taken within its bounds: a part row's 0 to 2147483647 (below 0 it asks for no
// piece, as a run takes it), a stock row's the 32-bit range (accepting a result leaves a row
// below 0). A part row's "color" and "id" and a stock row's "priority" and "id" are whole numbers
// of the 32-bit range (beyond it at the nearer end; "1.5", "abc" or "0x10", which earlier releases
// read by their first digits, at the missing value: white, -1, 0); an empty text reads as 0, as
// it always has. An "is_arc" or an arc's "direction" of the outline read that is a whole number
// other than 0 or 1 is taken at the nearer of them (part_shape_flags_taken, core/shape_xml.h).
// Each value so taken otherwise than written goes to the readers' `taken` list, when
// given (appended; the row numbered from 1 in the list readers, 0 by the row readers), so that
// the caller can name it; the writers write what was taken.
//
// Part row keys written, in order: "shape" (when row_writes_shape), "length",
// "width", "quantity", "label", "material" (when not empty), "grain" (when it reads back with
// the row's rotation) or else "allow_rotation" (when the step alone would not give it),
// "allow_mirror", "rotation_step", "rotation_table" (when the row has one), "customer" (when
// not empty), "color", "id", "use_it", "utilized_in_optimization", "edge_band" (with
// "top_name" … "right_name" and "top_thick" … "right_thick", when a name or a thickness is
// set), "grinding" (with "top_thick" … "right_thick", when one is not 0), "angle_1" and
// "angle_2" (when one is not 90).
// Stock row keys written, in order: "shape" (when row_writes_shape), "length", "width", "quantity",
// "label", "material" (when not empty), "price", "priority", "id", "use_it", "grain",
// "trim" (with "top_thick", "left_thick", "bottom_thick", "right_thick").
//
// Sizes are written in the mixed-number text form, integers "%d", identifiers "%ld", doubles
// "%lf", rotation angles "%lg"; a grain of 255 ("none") is written as "-1" and read back as
// 255. All functions hold the "C" numeric locale while they work.
#include <vector>

#include <pugixml.hpp>

#include "project/part_row.h"
#include "project/stock_row.h"
#include "project/value_checks.h"

// A "shape" whose main shape is absent or holds nothing ("<main_shape/>", which earlier releases
// wrote for a row without an outline) leaves the row the rectangle of its sizes. With a hole
// that draws something beside it, the row is read as the outline of nothing that holds those
// holes, with the sizes of its empty box (0 x 0), as a polygon of no vertex is: the rectangle
// would be cut without its holes, and the run refuses such a row, in the window as in the batch
// (is_outline_of_nothing, project/outline_predicates.h).
//
// Whether the row writers write a row's "shape": a main shape with an outline, with its holes;
// and an outline of nothing (is_outline_of_nothing, project/outline_predicates.h) on a row of
// 0 x 0, the sizes the readers give it, as earlier releases wrote it (a polygon of no vertex,
// "<num_vertices>0</num_vertices>") with its holes, so that a row read so is saved as it was
// read and a run refuses it again. An outline of nothing on a row of sizes of its own is left
// out, holes and all: it reads back as the rectangle of its sizes.
bool row_writes_shape(const std::optional<t_part_shape>& shape, const t_mixed_number& length,
                      const t_mixed_number& width);

// Appends one "row" per part row, in list order, to `section`. A null section writes
// nothing. Returns true.
bool write_parts_xml(const t_parts_list& list, pugi::xml_node section);
// Replaces the list's rows by one row per direct "row" child of `section`, in document
// order, with row_index 0, 1, 2, ...; other children are ignored. A null section or one
// without "row" children gives an empty list. `unchanged` is not touched. Returns true.
bool read_parts_xml(t_parts_list& list, const pugi::xml_node& section,
                    std::vector<t_clamped_value>* taken = nullptr);

bool write_stock_xml(const t_stock_list& list, pugi::xml_node section);
bool read_stock_xml(t_stock_list& list, const pugi::xml_node& section,
                    std::vector<t_clamped_value>* taken = nullptr);

// One row into / from a "row" element. The readers start from a freshly constructed row.
bool write_part_row_xml(const t_part_row& row, pugi::xml_node element);
bool read_part_row_xml(t_part_row& row, const pugi::xml_node& element, std::vector<t_clamped_value>* taken = nullptr);
bool write_stock_row_xml(const t_stock_row& row, pugi::xml_node element);
bool read_stock_row_xml(t_stock_row& row, const pugi::xml_node& element,
                        std::vector<t_clamped_value>* taken = nullptr);

// A part row's quantity as the readers take a whole number the file gives (whole_number_value,
// core/xml_values.h): 0 to 2147483647. The parts file of text columns takes it so too.
int32_t part_quantity_taken(int64_t written);

// "top_name" … "right_name" set a band name when present (a missing one keeps the name);
// "top_thick" … "right_thick" set the thickness (missing: 0). `rotated` is not read.
bool read_edge_band_xml(t_edge_band& band, const pugi::xml_node& element);
// "top_thick", "left_thick", "bottom_thick", "right_thick" into the four side values (a
// missing key sets 0). Serves grinding allowances and stock trims.
bool read_grinding_xml(t_mixed_number& top, t_mixed_number& left, t_mixed_number& bottom,
                       t_mixed_number& right, const pugi::xml_node& element);
bool read_grinding_xml(t_grinding& grinding, const pugi::xml_node& element);
