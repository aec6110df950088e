/*
 * Turns the interface settings and the label print settings into pugixml elements and back. The
 * writers append children to an element the caller supplies; the readers look children up by name,
 * so the order in the file does not matter to them. Two kinds of absence are kept apart: a missing
 * sub-element leaves its whole record alone, while a missing key inside an element that is there
 * mostly takes a fixed fallback. The interface and label functions set the numeric locale for
 * everything they call; the smaller functions set none and rely on their caller for it.
 */
#include "settings/interface_settings_xml.h"

#include <cstring>
#include <string>

#include "core/platform/c_locale.h"
#include "core/xml_values.h"

namespace {

// A language name longer than the field allows is cut at a character boundary, so the
// stored name stays valid UTF-8.
std::string bounded_language_name(const char* text)
{
    // `text` must be a non-null, zero-terminated string, because strlen reads up to the
    // terminator. The length is in bytes, not characters.
    std::size_t length = std::strlen(text);
    if (length <= k_language_max_bytes)
        return std::string(text, length);
    // text[cut] is the first byte that would be dropped, and it exists because the text is longer
    // than the limit. While that byte is a UTF-8 continuation byte (binary 10xxxxxx), the cut lies
    // inside a character and moves back. Example: if the two bytes C3 A9 straddle the limit,
    // text[cut] is A9, the cut moves back by one to C3, and the result is one byte shorter than
    // the limit. With valid UTF-8 it moves by at most three bytes; the test for zero stops it on
    // text made of continuation bytes alone.
    std::size_t cut = k_language_max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text, cut);
}

// Reads a record-valued key: a missing element leaves the whole sub-record unchanged.
template <typename t_record, typename t_reader>
void read_sub_record(pugi::xml_node element, const char* key, t_record& record, t_reader reader,
                     t_keys_taken* taken)
{
    // pugixml returns the first child of that name, or a null handle when there is none. If an
    // element is repeated, the later ones are not looked at.
    const pugi::xml_node child = element.child(key);
    // The test is needed because the readers put fallbacks in for absent keys: called on a null
    // handle, they would reset the record instead of keeping it. Example: a font of size 14 stays
    // at 14 when "font" is missing, but becomes 10 when "font" is there without a "size". Each
    // reader passed in must accept the record, the element and `taken`, in that order.
    if (child)
        reader(record, child, taken);
}

// One side of the page margins: the percentage and the absolute margin are read as a pair.
void read_margin_pair(pugi::xml_node element, const char* percent_key, const char* plain_key,
                      int32_t& percent, int32_t& plain, t_keys_taken* taken)
{
    // The percentage key decides which case applies, so it has to be tried first. With
    // "top_percent" 7 and "top" 12 the side becomes 7 and 12.
    if (read_int_key(element, percent_key, percent, taken)) {
        // The result is not tested, because the percentage alone already settles the case; the
        // defaults below are not applied to the absolute margin here.
        read_int_key(element, plain_key, plain, taken);
        return;
    }
    // Read into a local, since the number found under the plain key belongs in `percent`. Reading
    // straight into `plain` would overwrite the margin that has to stay. Example: with "left" 12
    // alone and an absolute margin of 10, the side ends as 12 percent and 10.
    int32_t plain_value = 0;
    if (read_int_key(element, plain_key, plain_value, taken)) {
        // A side written with its plain key alone: that value is the percentage, and the
        // absolute margin stays as it was.
        percent = plain_value;
        return;
    }
    // Neither key gave a value, so the side gets both defaults, whatever it held before.
    percent = 5;
    plain = 10;
}

}  // namespace

// Shared by the three interface fonts and the label font, so a change of keys here changes all of
// these elements. The name is read back as UTF-8 and has to be held that way in the record.
void write_font_spec_xml(const t_font_spec& font, pugi::xml_node element)
{
    append_text_element(element, "name", font.name);
    append_int_element(element, "size", font.size);
    append_bool_element(element, "bold", font.bold);
    append_bool_element(element, "italic", font.italic);
}

void read_font_spec_xml(t_font_spec& font, pugi::xml_node element, t_keys_taken* taken)
{
    // The name is the one key here that is given no fallback; size, bold and italic each have one.
    read_utf8_key(element, "name", font.name);
    // The fallback replaces the current value instead of keeping it. A "font" element that holds
    // only a name turns a bold font of size 14 into a plain one of size 10.
    read_int_key_or(element, "size", font.size, 10, taken);
    read_bool_key_or(element, "bold", font.bold, false, taken);
    read_bool_key_or(element, "italic", font.italic, false, taken);
}

void write_company_xml(const t_company_info& company, pugi::xml_node element)
{
    append_wide_element(element, "name", company.name);
    append_wide_element(element, "address_line1", company.address_line1);
    append_wide_element(element, "address_line2", company.address_line2);
    append_wide_element(element, "city", company.city);
    append_wide_element(element, "zip", company.zip);
    append_wide_element(element, "email", company.email);
    append_wide_element(element, "phone", company.phone);
}

// The list parameter is unused but has to stay in the signature, because read_sub_record calls
// every reader with the same three arguments.
void read_company_xml(t_company_info& company, pugi::xml_node element, t_keys_taken* /*taken: texts only*/)
{
    read_wide_key_or(element, "name", company.name, "");
    read_wide_key_or(element, "address_line1", company.address_line1, "");
    read_wide_key_or(element, "address_line2", company.address_line2, "");
    read_wide_key_or(element, "city", company.city, "");
    read_wide_key_or(element, "zip", company.zip, "");
    read_wide_key_or(element, "email", company.email, "");
    read_wide_key_or(element, "phone", company.phone, "");
}

// The key names are the only link to read_diagram_labels_1d_xml. A key renamed on one side alone
// would no longer be found on loading, and its flag would quietly take the fallback instead of the
// saved value.
void write_diagram_labels_1d_xml(const t_diagram_labels_1d& labels, pugi::xml_node element)
{
    append_bool_element(element, "show_part_size_1d", labels.show_part_size_1d);
    append_bool_element(element, "show_waste_size_1d", labels.show_waste_size_1d);
    append_bool_element(element, "show_part_label_1d", labels.show_part_label_1d);
    append_bool_element(element, "show_customer_name_1d", labels.show_customer_name_1d);
    append_bool_element(element, "group_identical_parts_1d", labels.group_identical_parts_1d);
    append_bool_element(element, "as_text", labels.as_text);
}

// An element without any keys gives a usable diagram: part size and part label are on, and the
// other four flags are off.
void read_diagram_labels_1d_xml(t_diagram_labels_1d& labels, pugi::xml_node element, t_keys_taken* taken)
{
    read_bool_key_or(element, "show_part_size_1d", labels.show_part_size_1d, true, taken);
    read_bool_key_or(element, "show_waste_size_1d", labels.show_waste_size_1d, false, taken);
    read_bool_key_or(element, "show_part_label_1d", labels.show_part_label_1d, true, taken);
    read_bool_key_or(element, "show_customer_name_1d", labels.show_customer_name_1d, false, taken);
    read_bool_key_or(element, "group_identical_parts_1d", labels.group_identical_parts_1d, false, taken);
    read_bool_key_or(element, "as_text", labels.as_text, false, taken);
}

void write_diagram_labels_2d_xml(const t_diagram_labels_2d& labels, pugi::xml_node element)
{
    append_bool_element(element, "show_part_size_2d", labels.show_part_size_2d);
    append_bool_element(element, "show_waste_size_2d", labels.show_waste_size_2d);
    append_bool_element(element, "show_part_label_2d", labels.show_part_label_2d);
    append_bool_element(element, "show_waste_label_2d", labels.show_waste_label_2d);
    append_bool_element(element, "horizontal_labels_always", labels.horizontal_labels_always);
    append_bool_element(element, "show_cut_length", labels.show_cut_length);
    append_bool_element(element, "show_customer_name_2d", labels.show_customer_name_2d);
    append_bool_element(element, "show_color_pieces_2d", labels.show_color_pieces_2d);
    append_bool_element(element, "show_edge_band", labels.show_edge_band);
    append_bool_element(element, "show_cut_index", labels.show_cut_index);
    append_bool_element(element, "show_piece_index", labels.show_piece_index);
    append_bool_element(element, "show_edge_band_color", labels.show_edge_band_color);
    append_wide_element(element, "custom_text_for_parts", labels.custom_text_for_parts);
}

// For absent keys the part size, the part label and the coloured pieces are on, and the other
// switches are off. These fallbacks apply only when "show_info_2d" itself exists; without it
// read_sub_record never gets here.
void read_diagram_labels_2d_xml(t_diagram_labels_2d& labels, pugi::xml_node element, t_keys_taken* taken)
{
    read_bool_key_or(element, "show_part_size_2d", labels.show_part_size_2d, true, taken);
    read_bool_key_or(element, "show_waste_size_2d", labels.show_waste_size_2d, false, taken);
    read_bool_key_or(element, "show_part_label_2d", labels.show_part_label_2d, true, taken);
    read_bool_key_or(element, "show_waste_label_2d", labels.show_waste_label_2d, false, taken);
    read_bool_key_or(element, "horizontal_labels_always", labels.horizontal_labels_always, false, taken);
    read_bool_key_or(element, "show_cut_length", labels.show_cut_length, false, taken);
    read_bool_key_or(element, "show_customer_name_2d", labels.show_customer_name_2d, false, taken);
    read_bool_key_or(element, "show_color_pieces_2d", labels.show_color_pieces_2d, true, taken);
    read_bool_key_or(element, "show_edge_band", labels.show_edge_band, false, taken);
    read_bool_key_or(element, "show_cut_index", labels.show_cut_index, false, taken);
    read_bool_key_or(element, "show_piece_index", labels.show_piece_index, false, taken);
    read_bool_key_or(element, "show_edge_band_color", labels.show_edge_band_color, false, taken);
    read_wide_key_or(element, "custom_text_for_parts", labels.custom_text_for_parts, "");
    read_bool_key_or(element, "show_custom_text_for_parts", labels.show_custom_text_for_parts, false, taken);
}

// One format serves four separate elements, for 1D, 2D, true shape and the extra options. A key
// added here appears in all of them and needs its counterpart in the reader.
void write_statistics_print_options_xml(const t_statistics_print_options& options, pugi::xml_node element)
{
    append_bool_element(element, "utilized_parts", options.utilized_parts);
    append_bool_element(element, "utilized_stock", options.utilized_stock);
    append_bool_element(element, "garbage_waste", options.garbage_waste);
    append_bool_element(element, "reused_waste", options.reused_waste);
    append_bool_element(element, "materials", options.materials);
    append_bool_element(element, "cuts", options.cuts);
    append_bool_element(element, "misc", options.misc);
    append_bool_element(element, "summary", options.summary);
    append_bool_element(element, "title", options.title);
    append_bool_element(element, "edge_bands", options.edge_bands);
    append_bool_element(element, "extra_components", options.extra_components);
    append_bool_element(element, "price", options.price);
}

// Here every fallback is on, so an item is left out only when the file says so. Example: an
// element that holds just "price" with 0 switches the price off and the other eleven items on.
void read_statistics_print_options_xml(t_statistics_print_options& options, pugi::xml_node element, t_keys_taken* taken)
{
    read_bool_key_or(element, "utilized_parts", options.utilized_parts, true, taken);
    read_bool_key_or(element, "utilized_stock", options.utilized_stock, true, taken);
    read_bool_key_or(element, "garbage_waste", options.garbage_waste, true, taken);
    read_bool_key_or(element, "reused_waste", options.reused_waste, true, taken);
    read_bool_key_or(element, "materials", options.materials, true, taken);
    read_bool_key_or(element, "cuts", options.cuts, true, taken);
    read_bool_key_or(element, "misc", options.misc, true, taken);
    read_bool_key_or(element, "summary", options.summary, true, taken);
    read_bool_key_or(element, "title", options.title, true, taken);
    read_bool_key_or(element, "edge_bands", options.edge_bands, true, taken);
    read_bool_key_or(element, "extra_components", options.extra_components, true, taken);
    read_bool_key_or(element, "price", options.price, true, taken);
}

// Both the percentage and the absolute margin go out for each side. On loading, read_margin_pair
// therefore takes its first branch for these elements; its other branches serve files that lack
// some of the keys.
void write_print_margins_xml(const t_print_margins& margins, pugi::xml_node element)
{
    append_int_element(element, "top_percent", margins.top_percent);
    append_int_element(element, "left_percent", margins.left_percent);
    append_int_element(element, "bottom_percent", margins.bottom_percent);
    append_int_element(element, "right_percent", margins.right_percent);
    append_int_element(element, "top", margins.top);
    append_int_element(element, "left", margins.left);
    append_int_element(element, "bottom", margins.bottom);
    append_int_element(element, "right", margins.right);
}

void read_print_margins_xml(t_print_margins& margins, pugi::xml_node element, t_keys_taken* taken)
{
    // Each side is settled by itself, so one element may mix the forms. With "top_percent" 7,
    // "top" 12 and only "left" 9, the top becomes 7 and 12, while the 9 is taken as the left
    // percentage.
    read_margin_pair(element, "top_percent", "top", margins.top_percent, margins.top, taken);
    read_margin_pair(element, "left_percent", "left", margins.left_percent, margins.left, taken);
    read_margin_pair(element, "bottom_percent", "bottom", margins.bottom_percent, margins.bottom, taken);
    read_margin_pair(element, "right_percent", "right", margins.right_percent, margins.right, taken);
}

void write_print_options_xml(const t_print_options& options, pugi::xml_node element)
{
    append_int_element(element, "sheets_per_page_horizontal", options.sheets_per_page_horizontal);
    append_int_element(element, "sheets_per_page_vertical", options.sheets_per_page_vertical);
    append_bool_element(element, "print_only_usable_parts", options.print_only_usable_parts);
    append_bool_element(element, "fill_wastes", options.fill_wastes);
    append_double_element(element, "print_magnification", options.print_magnification);
    // The margins get an element of their own, which lets the reader tell "no margins stored" from
    // "margins stored with keys missing".
    write_print_margins_xml(options.print_margins, element.append_child("print_margins"));
}

void read_print_options_xml(t_print_options& options, pugi::xml_node element, t_keys_taken* taken)
{
    // One sheet across and one down, so a missing key gives a single sheet per page. The fallback
    // covers absence only: this function does no range check on a number that is present, such as
    // 0.
    read_int_key_or(element, "sheets_per_page_horizontal", options.sheets_per_page_horizontal, 1, taken);
    read_int_key_or(element, "sheets_per_page_vertical", options.sheets_per_page_vertical, 1, taken);
    read_bool_key_or(element, "print_only_usable_parts", options.print_only_usable_parts, false, taken);
    read_bool_key_or(element, "fill_wastes", options.fill_wastes, true, taken);
    // Double values are read without the `taken` list, so nothing about the magnification is noted
    // there, unlike the integers and flags around it.
    read_double_key_or(element, "print_magnification", options.print_magnification, 100.0);
    // Absence works level by level. Without "print_options" this function is not called and
    // everything stays. With it but without "print_margins", the keys above take their fallbacks
    // and the margins stay. With an empty "print_margins", every side becomes 5 percent and 10.
    read_sub_record(element, "print_margins", options.print_margins, read_print_margins_xml, taken);
}

// The numbers rely on the locale guard that write_interface_settings_xml holds while it calls this
// function. A direct call from elsewhere needs a guard of its own, or the decimal sign of the font
// height may follow the user's locale.
void write_dxf_export_options_xml(const t_dxf_export_options& options, pugi::xml_node element)
{
    append_bool_element(element, "export_sheet_size", options.export_sheet_size);
    append_bool_element(element, "export_parts_size", options.export_parts_size);
    append_bool_element(element, "export_parts_label", options.export_parts_label);
    append_bool_element(element, "export_sheet_label", options.export_sheet_label);
    append_bool_element(element, "export_sheet", options.export_sheet);
    append_bool_element(element, "export_sheet_quantity", options.export_sheet_quantity);
    append_int_element(element, "measurement_unit", options.measurement_unit);
    append_double_element(element, "font_height", options.font_height);
    append_wide_element(element, "text_layer_name", options.text_layer_name);
    append_wide_element(element, "sheet_layer_name", options.sheet_layer_name);
    append_wide_element(element, "parts_layer_name", options.parts_layer_name);
    append_bool_element(element, "export_all_diagrams", options.export_all_diagrams);
    append_bool_element(element, "export_all_diagrams_in_one_file", options.export_all_diagrams_in_one_file);
    append_bool_element(element, "export_customer_name", options.export_customer_name);
}

// The fallbacks are not uniform: the part labels and the two switches for exporting all diagrams
// are off when absent, and the remaining flags are on. Check the single line before copying one
// for a new key.
void read_dxf_export_options_xml(t_dxf_export_options& options, pugi::xml_node element, t_keys_taken* taken)
{
    read_bool_key_or(element, "export_sheet_size", options.export_sheet_size, true, taken);
    read_bool_key_or(element, "export_parts_size", options.export_parts_size, true, taken);
    read_bool_key_or(element, "export_parts_label", options.export_parts_label, false, taken);
    read_bool_key_or(element, "export_sheet_label", options.export_sheet_label, true, taken);
    read_bool_key_or(element, "export_sheet", options.export_sheet, true, taken);
    read_bool_key_or(element, "export_sheet_quantity", options.export_sheet_quantity, true, taken);
    read_int_key_or(element, "measurement_unit", options.measurement_unit, 4, taken);
    read_double_key_or(element, "font_height", options.font_height, 50.0);
    // Layer "0" exists in every DXF drawing, so a missing name still points to a layer that is
    // there.
    read_wide_key_or(element, "text_layer_name", options.text_layer_name, "0");
    read_wide_key_or(element, "sheet_layer_name", options.sheet_layer_name, "0");
    read_wide_key_or(element, "parts_layer_name", options.parts_layer_name, "0");
    read_bool_key_or(element, "export_all_diagrams", options.export_all_diagrams, false, taken);
    read_bool_key_or(element, "export_all_diagrams_in_one_file", options.export_all_diagrams_in_one_file, false, taken);
    read_bool_key_or(element, "export_customer_name", options.export_customer_name, true, taken);
}

// The element must be fresh. Nothing already in it is looked for or removed, so a second call on
// the same element would append a second "font" and so on, and loading would still find the first,
// older ones. An xml_node is only a handle: passed by value, it still writes into the caller's
// document, which has to outlive the call.
void write_interface_settings_xml(const t_interface_settings& settings, pugi::xml_node element)
{
    // Held until the function returns, so it also covers the nested writers, which set no guard.
    // The file-level save holds one too; this one lets the function be called without it.
    t_scoped_c_numeric_locale c_locale;
    append_int_element(element, "line_thickness_cuts", settings.line_thickness_cuts);
    append_int_element(element, "line_thickness_edge_bands", settings.line_thickness_edge_bands);
    write_diagram_labels_1d_xml(settings.show_info_1d, element.append_child("show_info_1d"));
    write_diagram_labels_2d_xml(settings.show_info_2d, element.append_child("show_info_2d"));
    append_bool_element(element, "display_the_size_for_small_waste", settings.display_the_size_for_small_waste);
    write_font_spec_xml(settings.font, element.append_child("font"));
    write_font_spec_xml(settings.font_grid, element.append_child("font_grid"));
    write_font_spec_xml(settings.font_print, element.append_child("font_print"));
    append_bool_element(element, "group_similar_layout", settings.group_similar_layout);
    append_bool_element(element, "show_edge_band_setting_in_new_window", settings.show_edge_band_setting_in_new_window);
    append_bool_element(element, "show_trim_setting_in_new_window", settings.show_trim_setting_in_new_window);
    append_bool_element(element, "group_parts_after_loading_from_file", settings.group_parts_after_loading_from_file);
    append_bool_element(element, "show_grinding_setting_in_new_window", settings.show_grinding_setting_in_new_window);
    append_bool_element(element, "same_grinding_for_all_edges", settings.same_grinding_for_all_edges);
    append_bool_element(element, "same_edge_bands_for_all_edges", settings.same_edge_bands_for_all_edges);
    append_bool_element(element, "same_trim_for_all_edges", settings.same_trim_for_all_edges);
    append_bool_element(element, "mirror", settings.mirror);
    append_bool_element(element, "move_pieces", settings.move_pieces);
    append_int_element(element, "image_margin_2d", settings.image_margin_2d);
    append_int_element(element, "image_margin_1d", settings.image_margin_1d);
    append_int_element(element, "image_size_to_file", settings.image_size_to_file);
    append_int_element(element, "save_image_filter_index", settings.save_image_filter_index);
    append_bool_element(element, "save_all_images", settings.save_all_images);
    append_int_element(element, "cell_margin", settings.cell_margin);
    append_int_element(element, "design_margin", settings.design_margin);
    append_bool_element(element, "group_identical_parts_in_a_single_row", settings.group_identical_parts_in_a_single_row);
    // The text goes out as it is held. The byte limit is applied on the way in, by
    // bounded_language_name.
    append_text_element(element, "language", settings.language);
    write_company_xml(settings.my_company, element.append_child("my_company"));
    write_statistics_print_options_xml(settings.print_statistics_options_1d,
                                       element.append_child("print_statistics_options_1d"));
    write_statistics_print_options_xml(settings.print_statistics_options_2d,
                                       element.append_child("print_statistics_options_2d"));
    write_statistics_print_options_xml(settings.print_statistics_options_true_shape,
                                       element.append_child("print_statistics_options_true_shape"));
    write_statistics_print_options_xml(settings.print_statistics_options_extra,
                                       element.append_child("print_statistics_options_extra"));
    write_print_options_xml(settings.print_options, element.append_child("print_options"));
    write_dxf_export_options_xml(settings.dxf_export_options, element.append_child("dxf_export_options"));
}

// What `settings` holds on entry matters: records whose element is missing keep those values,
// while most plain keys are overwritten by the file or by their fallback. Reading into a used
// record can therefore mix old and new values. Nothing is returned, and absent keys do not stop
// the reading.
void read_interface_settings_xml(t_interface_settings& settings, pugi::xml_node element, t_keys_taken* taken)
{
    t_scoped_c_numeric_locale c_locale;
    // Example of the fallback rule: a record that holds thickness 3 goes to 1 when the file lacks
    // this key, it does not stay at 3.
    read_int_key_or(element, "line_thickness_cuts", settings.line_thickness_cuts, 1, taken);
    read_int_key_or(element, "line_thickness_edge_bands", settings.line_thickness_edge_bands, 1, taken);
    read_sub_record(element, "show_info_1d", settings.show_info_1d, read_diagram_labels_1d_xml, taken);
    read_sub_record(element, "show_info_2d", settings.show_info_2d, read_diagram_labels_2d_xml, taken);
    read_bool_key_or(element, "display_the_size_for_small_waste", settings.display_the_size_for_small_waste, true, taken);
    read_sub_record(element, "font", settings.font, read_font_spec_xml, taken);
    read_sub_record(element, "font_grid", settings.font_grid, read_font_spec_xml, taken);
    read_sub_record(element, "font_print", settings.font_print, read_font_spec_xml, taken);
    read_bool_key_or(element, "group_similar_layout", settings.group_similar_layout, true, taken);
    read_bool_key_or(element, "show_edge_band_setting_in_new_window", settings.show_edge_band_setting_in_new_window, false, taken);
    read_bool_key_or(element, "show_trim_setting_in_new_window", settings.show_trim_setting_in_new_window, false, taken);
    read_bool_key_or(element, "group_parts_after_loading_from_file", settings.group_parts_after_loading_from_file, false, taken);
    read_bool_key_or(element, "show_grinding_setting_in_new_window", settings.show_grinding_setting_in_new_window, false, taken);
    read_bool_key_or(element, "same_grinding_for_all_edges", settings.same_grinding_for_all_edges, false, taken);
    read_bool_key_or(element, "same_edge_bands_for_all_edges", settings.same_edge_bands_for_all_edges, false, taken);
    read_bool_key_or(element, "same_trim_for_all_edges", settings.same_trim_for_all_edges, false, taken);
    // Together with the small-waste size and the grouping of similar layouts, this is one of the
    // switches that are on when absent; the other flags read directly in this function are off.
    read_bool_key_or(element, "mirror", settings.mirror, true, taken);
    read_bool_key_or(element, "move_pieces", settings.move_pieces, false, taken);
    // The two image margins are read without a fallback, unlike the other integers of this
    // function. Turning these calls into the form with a default would reset the margins for a
    // file that lacks the keys.
    read_int_key(element, "image_margin_2d", settings.image_margin_2d, taken);
    read_int_key(element, "image_margin_1d", settings.image_margin_1d, taken);
    read_int_key_or(element, "image_size_to_file", settings.image_size_to_file, 720, taken);
    read_int_key_or(element, "save_image_filter_index", settings.save_image_filter_index, 0, taken);
    read_bool_key_or(element, "save_all_images", settings.save_all_images, false, taken);
    // "cell_margin" and "design_margin" are written for older readers but never read back:
    // the running program's values stand.
    read_bool_key_or(element, "group_identical_parts_in_a_single_row",
                     settings.group_identical_parts_in_a_single_row, false, taken);
    // The presence of the element decides, not its content: "English" is chosen only when there is
    // no "language" element at all.
    if (const pugi::xml_node language = element.child("language"))
        settings.language = bounded_language_name(element_text(language));
    else
        settings.language = "English";
    read_sub_record(element, "my_company", settings.my_company, read_company_xml, taken);
    // The four statistics blocks share a reader but are looked up separately, so a file with only
    // the 1D block changes that one and leaves the other three as they were.
    read_sub_record(element, "print_statistics_options_1d", settings.print_statistics_options_1d,
                    read_statistics_print_options_xml, taken);
    read_sub_record(element, "print_statistics_options_2d", settings.print_statistics_options_2d,
                    read_statistics_print_options_xml, taken);
    read_sub_record(element, "print_statistics_options_true_shape", settings.print_statistics_options_true_shape,
                    read_statistics_print_options_xml, taken);
    read_sub_record(element, "print_statistics_options_extra", settings.print_statistics_options_extra,
                    read_statistics_print_options_xml, taken);
    read_sub_record(element, "print_options", settings.print_options, read_print_options_xml, taken);
    read_sub_record(element, "dxf_export_options", settings.dxf_export_options, read_dxf_export_options_xml, taken);
}

// Used once for each kind of label, with a different record and element, so nothing in here may
// depend on which of them is being written.
void write_label_print_settings_xml(const t_label_print_settings& labels, pugi::xml_node element)
{
    // The labels are written by a separate call, outside write_interface_settings_xml and after
    // its guard has ended, so the many double values below need their own.
    t_scoped_c_numeric_locale c_locale;
    write_font_spec_xml(labels.font, element.append_child("font"));
    append_double_element(element, "paper_top_margin_percent", labels.paper_top_margin_percent);
    append_double_element(element, "paper_left_margin_percent", labels.paper_left_margin_percent);
    append_double_element(element, "paper_bottom_margin_percent", labels.paper_bottom_margin_percent);
    append_double_element(element, "paper_right_margin_percent", labels.paper_right_margin_percent);
    append_double_element(element, "label_margin_percent", labels.label_margin_percent);
    append_double_element(element, "paper_top_margin", labels.paper_top_margin);
    append_double_element(element, "paper_left_margin", labels.paper_left_margin);
    append_double_element(element, "paper_bottom_margin", labels.paper_bottom_margin);
    append_double_element(element, "paper_right_margin", labels.paper_right_margin);
    append_double_element(element, "label_margin", labels.label_margin);
    append_int_element(element, "num_rows", labels.num_rows);
    append_int_element(element, "num_cols", labels.num_cols);
    append_bool_element(element, "show_company", labels.show_company);
    append_bool_element(element, "show_customer", labels.show_customer);
    append_bool_element(element, "show_label", labels.show_label);
    append_bool_element(element, "show_size", labels.show_size);
    append_bool_element(element, "show_edge_band", labels.show_edge_band);
    append_bool_element(element, "show_material", labels.show_material);
    append_bool_element(element, "show_date", labels.show_date);
    append_bool_element(element, "show_custom_text1", labels.show_custom_text1);
    append_bool_element(element, "print_1d", labels.print_1d);
    append_bool_element(element, "print_2d", labels.print_2d);
    append_wide_element(element, "text1", labels.text1);
    append_bool_element(element, "print_all_parts", labels.print_all_parts);
    append_int_element(element, "distance_between_rows", labels.distance_between_rows);
}

// As with the interface settings, the caller has to pass an existing element. A null one would not
// be noticed here, and the margins, the grid and the flags would all go to their fallbacks.
void read_label_print_settings_xml(t_label_print_settings& labels, pugi::xml_node element, t_keys_taken* taken)
{
    t_scoped_c_numeric_locale c_locale;
    read_sub_record(element, "font", labels.font, read_font_spec_xml, taken);
    // The ten margin values are independent, and the pairing rule of the page margins does not
    // apply to them. Example: "paper_top_margin" 12 without its percentage gives an absolute
    // margin of 12 and a percentage of 0, not 12 percent.
    read_double_key_or(element, "paper_top_margin_percent", labels.paper_top_margin_percent, 0.0);
    read_double_key_or(element, "paper_left_margin_percent", labels.paper_left_margin_percent, 0.0);
    read_double_key_or(element, "paper_bottom_margin_percent", labels.paper_bottom_margin_percent, 0.0);
    read_double_key_or(element, "paper_right_margin_percent", labels.paper_right_margin_percent, 0.0);
    read_double_key_or(element, "label_margin_percent", labels.label_margin_percent, 0.0);
    read_double_key_or(element, "paper_top_margin", labels.paper_top_margin, 0.0);
    read_double_key_or(element, "paper_left_margin", labels.paper_left_margin, 0.0);
    read_double_key_or(element, "paper_bottom_margin", labels.paper_bottom_margin, 0.0);
    read_double_key_or(element, "paper_right_margin", labels.paper_right_margin, 0.0);
    read_double_key_or(element, "label_margin", labels.label_margin, 0.0);
    // Without the keys the grid is 8 rows by 3 columns, that is 24 cells. A number that is present
    // is not checked for range here, so code that divides by it has to allow for 0.
    read_int_key_or(element, "num_rows", labels.num_rows, 8, taken);
    read_int_key_or(element, "num_cols", labels.num_cols, 3, taken);
    read_bool_key_or(element, "show_company", labels.show_company, true, taken);
    read_bool_key_or(element, "show_customer", labels.show_customer, true, taken);
    read_bool_key_or(element, "show_label", labels.show_label, true, taken);
    read_bool_key_or(element, "show_size", labels.show_size, true, taken);
    read_bool_key_or(element, "show_edge_band", labels.show_edge_band, true, taken);
    read_bool_key_or(element, "show_material", labels.show_material, true, taken);
    read_bool_key_or(element, "show_date", labels.show_date, true, taken);
    read_bool_key_or(element, "show_custom_text1", labels.show_custom_text1, true, taken);
    // The two print switches are off when absent, while the show flags above and "print_all_parts"
    // below are on.
    read_bool_key_or(element, "print_1d", labels.print_1d, false, taken);
    read_bool_key_or(element, "print_2d", labels.print_2d, false, taken);
    read_wide_key_or(element, "text1", labels.text1, "");
    read_bool_key_or(element, "print_all_parts", labels.print_all_parts, true, taken);
    read_int_key_or(element, "distance_between_rows", labels.distance_between_rows, 0, taken);
}
