#pragma once
// The XML form of part rows and stock rows: one "row" element per row inside the section
// element the caller supplies ("parts" or "stock", in the parts, stock and project files),
// one child element per field, the value as its text.
//
// Writers write every field their reader reads, each key left out only where its absence
// reads back as the same value. Readers fill a freshly constructed row, look keys up by exact
// name (the first child of a name counts, the order does not), also accept the keys of
// related products ("height", "useit", flat trims), and give every missing or unreadable key
// a fixed value: they never fail.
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
#include <pugixml.hpp>

#include "project/part_row.h"
#include "project/stock_row.h"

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
bool read_parts_xml(t_parts_list& list, const pugi::xml_node& section);

bool write_stock_xml(const t_stock_list& list, pugi::xml_node section);
bool read_stock_xml(t_stock_list& list, const pugi::xml_node& section);

// One row into / from a "row" element. The readers start from a freshly constructed row.
bool write_part_row_xml(const t_part_row& row, pugi::xml_node element);
bool read_part_row_xml(t_part_row& row, const pugi::xml_node& element);
bool write_stock_row_xml(const t_stock_row& row, pugi::xml_node element);
bool read_stock_row_xml(t_stock_row& row, const pugi::xml_node& element);

// "top_name" … "right_name" set a band name when present (a missing one keeps the name);
// "top_thick" … "right_thick" set the thickness (missing: 0). `rotated` is not read.
bool read_edge_band_xml(t_edge_band& band, const pugi::xml_node& element);
// "top_thick", "left_thick", "bottom_thick", "right_thick" into the four side values (a
// missing key sets 0). Serves grinding allowances and stock trims.
bool read_grinding_xml(t_mixed_number& top, t_mixed_number& left, t_mixed_number& bottom,
                       t_mixed_number& right, const pugi::xml_node& element);
bool read_grinding_xml(t_grinding& grinding, const pugi::xml_node& element);
