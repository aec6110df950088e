#pragma once
// The XML form of the import column orders ("columns") and of the window layout
// ("interface_layout") inside the interface settings file. Keys and values follow the rules
// of settings/interface_settings_xml.h: one child element per field, integers "%d", the
// first child of a name counts, integers and flags by the one rule of whole numbers (a text
// that names none taken at the field's value before the read, or a flag's missing value, and
// said to `taken` when given).
#include <pugixml.hpp>

#include "core/xml_values.h"

#include "settings/column_settings.h"

// "columns": the five import orders, each a "count" and one child i0, i1, ... per entry.
void write_column_settings_xml(const t_column_settings& columns, pugi::xml_node element);
// Each order found under `element` is replaced: `count` entries (a negative count gives an
// empty order, a larger one than k_import_order_max_entries is cut to it), each -1 unless its
// i<n> child gives a value. An order that is missing stays as it was.
void read_column_settings_xml(t_column_settings& columns, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "interface_layout": two_panels, the 17 written column flags, the three panel sizes, the
// width lists in use (PartsColsWidth, StockColsWidth and ManualPolygonColsWidth always,
// the statistics lists only when their count is not 0; w0, w1, ... per entry) and the three
// filter indices. show_parts_angles_columns and the 1D lists are never written.
void write_interface_layout_xml(const t_interface_layout& layout, pugi::xml_node element);
// Present values replace the fields; a missing flag takes its fixed value (most columns
// shown), a missing size, index or width list is unchanged. A width list sets only its
// entries below its current count; its count never changes. An empty `element` applies the
// missing-flag values only.
void read_interface_layout_xml(t_interface_layout& layout, pugi::xml_node element, t_keys_taken* taken = nullptr);
