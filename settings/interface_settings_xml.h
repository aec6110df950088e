#pragma once
// The XML form of the interface settings and of the adhesive-label settings. The same
// writers and readers serve the interface settings file and the "interface_settings"
// section of project files.
//
// Writers: given the record and the element their caller has already appended under the
// record's key, they append one child per field, in a fixed order (golden files rely on
// it). They cannot fail.
//
// Readers: given the record and the element found under the key, possibly an empty node,
// they look every key up by name in any order (the first child of that name counts).
// A key that is missing either takes a fixed value or leaves its field unchanged, per
// field; a record-valued key that is missing leaves the whole sub-record unchanged, and an
// empty element makes every key count as missing. They cannot fail. Integers and flags are
// read by the one rule of whole numbers (read_int_key, core/xml_values.h): "6.0" and "1e3" are
// the numbers they spell; a flag other than 0 or 1 and an integer that is no whole number
// ("1.5", "abc", "0x10") take the key's missing value (a key without one: the field's value)
// and go to `taken` when given, named by their place below the file's root element.
//
// Numbers are written and read with '.' as the decimal point whatever the user's locale.
// The interface settings element never holds the adhesive labels here: the settings file
// adds them as a child of its own ("adhesive_labels"), and read_interface_settings_xml
// ignores that child.
#include <pugixml.hpp>

#include "core/xml_values.h"

#include "settings/interface_settings.h"

void write_interface_settings_xml(const t_interface_settings& settings, pugi::xml_node element);
void read_interface_settings_xml(t_interface_settings& settings, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "demand_labels" and "inventory_labels".
void write_label_print_settings_xml(const t_label_print_settings& labels, pugi::xml_node element);
void read_label_print_settings_xml(t_label_print_settings& labels, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "font", "font_grid", "font_print". A missing "size" reads as 10, not the default 12;
// a missing "name" keeps the face.
void write_font_spec_xml(const t_font_spec& font, pugi::xml_node element);
void read_font_spec_xml(t_font_spec& font, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "my_company".
void write_company_xml(const t_company_info& company, pugi::xml_node element);
void read_company_xml(t_company_info& company, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "show_info_1d".
void write_diagram_labels_1d_xml(const t_diagram_labels_1d& labels, pugi::xml_node element);
void read_diagram_labels_1d_xml(t_diagram_labels_1d& labels, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "show_info_2d". "show_custom_text_for_parts" is read but never written, so it reads 0
// from every file this program writes.
void write_diagram_labels_2d_xml(const t_diagram_labels_2d& labels, pugi::xml_node element);
void read_diagram_labels_2d_xml(t_diagram_labels_2d& labels, pugi::xml_node element, t_keys_taken* taken = nullptr);

// The four "print_statistics_options_*" elements. Every missing flag reads as 1, "title"
// included.
void write_statistics_print_options_xml(const t_statistics_print_options& options, pugi::xml_node element);
void read_statistics_print_options_xml(t_statistics_print_options& options, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "print_options".
void write_print_options_xml(const t_print_options& options, pugi::xml_node element);
void read_print_options_xml(t_print_options& options, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "print_margins". The sides are read as pairs (S_percent, S): a file holding only the
// plain key S fills S_percent from it and keeps S; with both keys missing S_percent
// becomes 5 and S becomes 10.
void write_print_margins_xml(const t_print_margins& margins, pugi::xml_node element);
void read_print_margins_xml(t_print_margins& margins, pugi::xml_node element, t_keys_taken* taken = nullptr);

// "dxf_export_options".
void write_dxf_export_options_xml(const t_dxf_export_options& options, pugi::xml_node element);
void read_dxf_export_options_xml(t_dxf_export_options& options, pugi::xml_node element, t_keys_taken* taken = nullptr);
