#include "project/value_checks.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/platform/c_locale.h"
#include "core/shape_xml.h"
#include "core/value_bounds.h"
#include "project/nested_sheet.h"
#include "project/technical_parameters.h"
#include "project/xml_values.h"
#include "ui_texts/ui_texts.h"

namespace {

// The number a text starts with, as the C library reads it: 0 for a text that starts with none.
// A reader that stores this number takes "nan" as it is, so such a text is refused.
double leading_number(const char* text)
{
    return std::strtod(text, nullptr);
}

// A size as the readers take it: what the mixed-number parser reads of the text, also of one
// that does not parse whole ("100,5" is 100, "500 mm" is 500, a blank text 0). The parser keeps
// no infinite or undefined whole part, so such a text ("inf", "nan", "1e999") is judged by its
// leading number.
bool size_text_accepted(const char* text)
{
    return std::isfinite(leading_number(text)) && size_within_bounds(mixed_number_value(text).to_double());
}

// A decimal as the readers take it: the number the text starts with (0 for none, as "abc").
template <class t_bound>
bool decimal_text_accepted(const char* text, t_bound accepted)
{
    return accepted(leading_number(text));
}

// The raster row height, as the reader takes it (resolution_from_file): the engine takes one
// of 0 or below as its default height, and files of earlier releases hold a height their
// settings dialog took below 5e-7 as "0.000000" and one up to 1.5e-6 as "0.000001", which reads
// as the finest height the dialog takes; any other height above 0 but within k_size_tolerance
// of it is one the dialog refuses, and no file the program writes holds (the writer keeps every
// decimal that six decimals would change).
bool resolution_within_bounds(double v)
{
    v = resolution_from_file(v);
    return std::isfinite(v) && (v <= 0.0 || v > k_size_tolerance);
}

// Walks the checks of one section; the first refusal is kept and ends every further check,
// unless every refusal is asked for (`every`), which then go to every_refused().
class t_checker {
public:
    explicit t_checker(const char* section, bool every = false) : every_(every) { refused_.section = section; }

    bool done() const { return !every_ && static_cast<bool>(refused_); }
    t_refused_value result() const { return refused_; }
    std::vector<t_refused_value> every_refused() const { return every_refused_; }
    std::vector<pugi::xml_node> every_element() const { return every_element_; }
    void at_row(int32_t row) { row_ = row; }

    void refuse(const char* key, std::string text)
    {
        if (done())
            return;
        refused_.row = row_;
        refused_.vertex = 0;
        refused_.key = key;
        refused_.text = std::move(text);
        if (every_)
            every_refused_.push_back(refused_);
    }

    template <class t_accepts>
    void check(const pugi::xml_node& parent, const char* key, t_accepts accepts)
    {
        if (done())
            return;
        if (const char* text = xml_key_text(parent, key); text != nullptr && !accepts(text)) {
            refuse(key, text);
            if (every_)
                every_element_.push_back(parent.child(key));
        }
    }

    void size(const pugi::xml_node& parent, const char* key) { check(parent, key, size_text_accepted); }
    void decimal(const pugi::xml_node& parent, const char* key)
    {
        check(parent, key, [](const char* text) { return decimal_text_accepted(text, decimal_within_bounds); });
    }
    void resolution(const pugi::xml_node& parent)
    {
        check(parent, "resolution", [](const char* text) { return decimal_text_accepted(text, resolution_within_bounds); });
    }
    // A price: any finite number.
    void finite_decimal(const pugi::xml_node& parent, const char* key)
    {
        check(parent, key, [](const char* text) { return std::isfinite(leading_number(text)); });
    }

    // An outline element's fault (core/shape_xml.h), as the section's refused value.
    void outline(const t_outline_fault& fault)
    {
        if (done() || !fault)
            return;
        refuse(fault.key.c_str(), fault.text);
        refused_.missing = fault.missing;
        refused_.vertex = fault.vertex;
    }

    // The outline and the holes of a row's "shape", as the row reader takes them. A shape
    // without a main shape, or with one that holds nothing ("<main_shape/>", which earlier
    // releases wrote for a row without an outline), passes: without holes the row is the
    // rectangle of its sizes; its holes are read, and must hold what they say.
    void part_shape(const pugi::xml_node& row)
    {
        if (const pugi::xml_node shape_element = row.child("shape"))
            outline(part_shape_xml_fault(shape_element));
    }

    // A count: a whole number (whole_number_value: "6", "6.0", "1e3"), which the reader takes
    // within its bounds; any other text ("abc", "nan", "1e999", "12.5", "") would be read as a
    // count the file does not say, 0 or its first digits.
    void whole_number(const pugi::xml_node& parent, const char* key)
    {
        check(parent, key, [](const char* text) { return whole_number_value(text).has_value(); });
    }

    // Sizes, outline and quantity: what part and stock rows share.
    void shared_row_values(const pugi::xml_node& row)
    {
        size(row, "length");
        size(row, "width");
        size(row, "height");
        part_shape(row);
        whole_number(row, "quantity");
    }

private:
    bool every_ = false;
    t_refused_value refused_;
    std::vector<t_refused_value> every_refused_;
    std::vector<pugi::xml_node> every_element_;  // of each checked value refused (check)
    int32_t row_ = 0;
};

template <class t_row_check>
t_refused_value check_rows(const char* name, const pugi::xml_node& section, t_row_check row_check)
{
    const t_scoped_c_numeric_locale c_locale;
    t_checker checker(name);
    int32_t index = 0;
    for (pugi::xml_node row = section.child("row"); row && !checker.done(); row = row.next_sibling("row")) {
        checker.at_row(++index);
        row_check(checker, row);
    }
    return checker.result();
}

pugi::xml_node group_or_self(const pugi::xml_node& element, const char* name)
{
    const pugi::xml_node child = element.child(name);
    return child ? child : element;
}

}  // namespace

t_refused_value refused_parts_value(const pugi::xml_node& section)
{
    return check_rows("parts", section, [](t_checker& checker, const pugi::xml_node& row) {
        checker.shared_row_values(row);
    });
}

t_refused_value refused_stock_value(const pugi::xml_node& section)
{
    return check_rows("stock", section, [](t_checker& checker, const pugi::xml_node& row) {
        checker.shared_row_values(row);
        checker.finite_decimal(row, "price");
        const pugi::xml_node trim = row.child("trim");
        for (const char* key : {"top_thick", "left_thick", "bottom_thick", "right_thick"})
            checker.size(trim, key);
        for (const char* key : {"trim_top", "trim_left", "trim_bottom", "trim_right"})
            checker.size(row, key);
    });
}

t_refused_value refused_results_value(const pugi::xml_node& section)
{
    const t_scoped_c_numeric_locale c_locale;
    t_checker checker("results");
    int32_t index = 0;
    for (pugi::xml_node sheet = section.child("true_shape").child("sheet_true_shape"); sheet && !checker.done();
         sheet = sheet.next_sibling("sheet_true_shape")) {
        checker.at_row(++index);
        checker.outline(nested_sheet_outline_fault(sheet));
    }
    return checker.result();
}

t_parameters_check check_parameters_values(const pugi::xml_node& section)
{
    const t_scoped_c_numeric_locale c_locale;
    t_checker checker("technical_parameters", true);
    const pugi::xml_node rectangular = group_or_self(section, "rectangular");
    for (const char* key : {"cutter_thickness", "cutter_thickness_2d", "minimal_break_width", "minimal_break_length_2d",
                            "size_tolerance", "maximal_cut_length", "minimal_useful_size", "minimal_useful_size_2d"})
        checker.size(rectangular, key);
    const pugi::xml_node linear = group_or_self(section, "linear");
    for (const char* key : {"cutter_thickness", "cutter_thickness_1d", "minimal_useful_size", "minimal_useful_size_1d",
                            "waste_less_equal_to", "waste_less_equal_to_1d", "waste_greater_equal_to",
                            "waste_greater_equal_to_1d"}) {
        // In the flat layout both groups are the one element: a key they share is checked once.
        const bool shared = std::string_view(key) == "cutter_thickness" || std::string_view(key) == "minimal_useful_size";
        if (!(shared && linear == rectangular))
            checker.size(linear, key);
    }
    const pugi::xml_node true_shape = section.child("true_shape");
    if (true_shape) {
        checker.decimal(true_shape, "cutter_diameter");
        checker.decimal(true_shape, "precision");
        checker.resolution(true_shape);
    }

    t_parameters_check check;
    check.refused = checker.every_refused();
    check.refused_elements = checker.every_element();
    // What the reader takes otherwise than written, as it says it.
    t_technical_parameters read;
    read_technical_parameters_xml(read, section, &check.clamped);
    return check;
}

t_refused_value refused_parameters_value(const pugi::xml_node& section)
{
    const t_parameters_check check = check_parameters_values(section);
    return check.refused.empty() ? t_refused_value{} : check.refused.front();
}

std::string refused_value_place(const t_refused_value& refused)
{
    std::string place = refused.section;
    if (refused.row > 0)
        place += (refused.section == "results" ? " sheet " : " row ") + std::to_string(refused.row);
    if (refused.missing)
        return place + ": " + refused.key + " missing";
    place += ": " + refused.key + " " + refused.text;
    if (refused.vertex > 0)
        place += " (vertex " + std::to_string(refused.vertex) + ")";
    return place;
}

std::string refused_value_reason(const t_refused_value& refused)
{
    return std::string(ui_text_utf8(refused.missing ? txt_missing_value : txt_invalid_number)) + ": " +
           refused_value_place(refused);
}

std::string clamped_value_line(const t_clamped_value& clamped)
{
    std::string place;
    if (clamped.group == "results")
        place = std::string(ui_text_utf8(txt_results)) + "| " + std::string(ui_text_utf8(txt_sheet)) + " " +
                std::to_string(clamped.row) + "| ";
    else if (clamped.group == "interface")
        place = std::string(ui_text_utf8(txt_interface)) + "| ";
    else if (clamped.row > 0)
        place = std::string(ui_text_utf8(clamped.group == "stock" ? txt_stock_caps : txt_pieces_caps)) + "| " +
                std::string(ui_text_utf8(txt_row)) + " " + std::to_string(clamped.row) + "| ";
    else
        place = std::string(ui_text_utf8(txt_technical)) + "| ";
    const std::string line =
        std::string(ui_text_utf8(txt_invalid_number)) + ": " + place + clamped.key + ": " + clamped.text + "; ";
    if (clamped.default_taken)
        return line + std::string(ui_text_utf8(txt_default_value_used));
    return line + std::string(ui_text_utf8(txt_nearest_value_used)) + ": " + std::to_string(clamped.taken);
}

std::string clamped_taken_text(const t_clamped_value& clamped)
{
    return clamped.taken_text.empty() ? std::to_string(clamped.taken) : clamped.taken_text;
}

std::string clamped_value_place(const t_clamped_value& clamped)
{
    if (clamped.group == "results")
        return "results sheet " + std::to_string(clamped.row) + ": " + clamped.key + " " + clamped.text;
    if (clamped.group == "interface")
        return clamped.key + " " + clamped.text;
    if (clamped.row > 0)
        return clamped.group + " row " + std::to_string(clamped.row) + ": " + clamped.key + " " + clamped.text;
    const std::string group = clamped.group.empty() ? "" : clamped.group + " ";
    return "technical_parameters: " + group + clamped.key + " " + clamped.text;
}

void append_interface_values_taken(std::vector<t_clamped_value>& list, const t_keys_taken& taken)
{
    for (const t_key_taken& key : taken)
        list.push_back({"interface", key.key, key.text, key.value, key.at_default});
}
