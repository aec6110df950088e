#pragma once
// Helpers shared by the settings tests: a flat listing of an XML tree, records whose every
// field differs from its default, and serialising a document through text and back.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "settings/interface_settings.h"

namespace settings_test {

// Every leaf element as "path=text" in document order, the path relative to `element`
// ("show_info_1d/as_text=1"). A settings element carries no attributes and its leaves
// hold at most one text: anything else is reported as a line of its own so that the
// comparison fails visibly.
inline void flatten_into(pugi::xml_node element, const std::string& prefix, std::vector<std::string>& lines)
{
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) {
            lines.push_back(prefix + "!unexpected node");
            continue;
        }
        if (child.first_attribute())
            lines.push_back(prefix + child.name() + "!attribute");
        const std::string path = prefix + child.name();
        if (child.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) {
            flatten_into(child, path + "/", lines);
            continue;
        }
        int texts = 0;
        for (pugi::xml_node value : child.children())
            texts += value.type() == pugi::node_pcdata || value.type() == pugi::node_cdata;
        if (texts > 1)
            lines.push_back(path + "!several texts");
        lines.push_back(path + "=" + child.child_value());
    }
}

inline std::vector<std::string> flatten(pugi::xml_node element)
{
    std::vector<std::string> lines;
    flatten_into(element, "", lines);
    return lines;
}

// Saves the document with the default format and parses the text again, so that escaping
// and the file encoding take part in a round trip.
inline bool reparse(const pugi::xml_document& source, pugi::xml_document& target)
{
    std::ostringstream text;
    source.save(text);
    return static_cast<bool>(target.load_string(text.str().c_str()));
}

inline std::string saved_text(const pugi::xml_node& node)
{
    std::ostringstream text;
    node.print(text);
    return text.str();
}

// Switches the whole process to a German locale (decimal comma) for the length of a test,
// the way a user's environment would, and restores the previous one.
class t_german_locale {
public:
    t_german_locale() : previous_(std::setlocale(LC_ALL, nullptr))
    {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
        if (active_) {
            char check[16];
            std::snprintf(check, sizeof check, "%.1f", 2.5);
            active_ = std::string(check) == "2,5";
        }
    }
    ~t_german_locale() { std::setlocale(LC_ALL, previous_.c_str()); }
    t_german_locale(const t_german_locale&) = delete;
    t_german_locale& operator=(const t_german_locale&) = delete;
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

inline t_font_spec different_font(const char* face, int size)
{
    return t_font_spec{face, size, true, true};
}

// A record in which every field differs from its default (and, where a boolean allows it,
// from the value a reader gives for a missing key), so a test sees which fields a reader
// touched.
inline t_interface_settings all_different_interface_settings()
{
    t_interface_settings s;
    s.language = "Deutsch?";
    s.show_info_2d = t_diagram_labels_2d{false, false, true, false, false, true, true,
                                         t_wide_string::from_utf8("custom"), true, true, true, true, true, true};
    s.show_info_1d = t_diagram_labels_1d{false, false, true, true, true, false};
    s.line_thickness_cuts = 7;
    s.line_thickness_edge_bands = 8;
    s.my_company.name.assign_utf8("ACME");
    s.my_company.address_line1.assign_utf8("Line 1");
    s.my_company.address_line2.assign_utf8("Line 2");
    s.my_company.city.assign_utf8("City");
    s.my_company.zip.assign_utf8("12345");
    s.my_company.email.assign_utf8("a@b.c");
    s.my_company.phone.assign_utf8("+1");
    s.font = different_font("Arial", 9);
    s.font_grid = different_font("Courier", 11);
    s.font_print = different_font("Verdana", 13);
    s.group_similar_layout = false;
    s.show_edge_band_setting_in_new_window = true;
    s.show_trim_setting_in_new_window = true;
    s.group_parts_after_loading_from_file = true;
    s.show_grinding_setting_in_new_window = true;
    s.group_identical_parts_in_a_single_row = true;
    s.same_grinding_for_all_edges = true;
    s.same_edge_bands_for_all_edges = true;
    s.same_trim_for_all_edges = true;
    s.print_options = t_print_options{3, 4, 55.5, true, false, t_print_margins{1, 2, 3, 4, 6, 7, 8, 9}};
    const t_statistics_print_options flipped{true, false, false, false, false, false,
                                             false, false, false, false, false, false};
    s.print_statistics_options_1d = flipped;
    s.print_statistics_options_2d = flipped;
    s.print_statistics_options_true_shape = flipped;
    s.print_statistics_options_extra = flipped;
    s.image_margin_2d = 33;
    s.image_margin_1d = 34;
    s.cell_margin = 35;
    s.design_margin = 36;
    s.mirror = false;
    s.move_pieces = true;
    s.display_the_size_for_small_waste = false;
    s.image_size_to_file = 1080;
    s.save_all_images = true;
    s.save_image_filter_index = 2;
    s.dxf_export_options.export_all_diagrams = true;
    s.dxf_export_options.export_all_diagrams_in_one_file = true;
    s.dxf_export_options.export_sheet_size = false;
    s.dxf_export_options.export_sheet_label = false;
    s.dxf_export_options.export_sheet = false;
    s.dxf_export_options.export_sheet_quantity = false;
    s.dxf_export_options.export_customer_name = false;
    s.dxf_export_options.export_parts_size = false;
    s.dxf_export_options.export_parts_label = true;
    s.dxf_export_options.measurement_unit = 6;
    s.dxf_export_options.font_height = 2.5;
    s.dxf_export_options.text_layer_name.assign_utf8("TEXT");
    s.dxf_export_options.parts_layer_name.assign_utf8("PARTS");
    s.dxf_export_options.sheet_layer_name.assign_utf8("SHEET");
    return s;
}

inline t_label_print_settings all_different_label_print_settings()
{
    t_label_print_settings l;
    l.print_1d = true;
    l.print_2d = false;
    l.num_rows = 11;
    l.num_cols = 12;
    l.distance_between_rows = 13;
    l.paper_top_margin_percent = 2.25;
    l.paper_left_margin_percent = 3.25;
    l.paper_right_margin_percent = 4.25;
    l.paper_bottom_margin_percent = 5.25;
    l.label_margin_percent = 6.25;
    l.paper_top_margin = 7.25;
    l.paper_left_margin = 8.25;
    l.paper_right_margin = 9.25;
    l.paper_bottom_margin = 10.25;
    l.label_margin = 11.25;
    l.show_company = false;
    l.show_customer = false;
    l.show_label = false;
    l.show_size = false;
    l.show_edge_band = false;
    l.show_material = false;
    l.show_date = false;
    l.show_custom_text1 = false;
    l.text1.assign_utf8("label text");
    l.print_all_parts = false;
    l.font = different_font("Arial", 9);
    return l;
}

}  // namespace settings_test
