#pragma once
// The values of a parts, stock or parameters section held to the bounds the window's grids and
// dialogs hold typed values to (core/value_bounds.h), before the section is read: a file may
// carry nothing the window would refuse. The readers themselves never fail; a caller that must
// not take such a file asks here first.
//
// Checked, each where the element is present:
//   part and stock rows: "length", "width", "height" (sizes: finite numbers, not below 0),
//     "quantity" (not below 0); stock rows also the four trims and "price" (finite, not below 0);
//     the outline and holes of "shape": finite vertex and arc centre coordinates, circles with a
//     finite centre and a radius above 0;
//   parameters: the rectangular and linear cut widths and the other rectangular sizes (sizes),
//     the true-shape "cutter_diameter" and "precision" (finite, not below 0) and "resolution"
//     (a size above k_size_tolerance, as the settings dialog asks).
// Texts are read under the "C" numeric locale, as the readers read them.
#include <cstdint>
#include <string>

#include <pugixml.hpp>

// The first value a section holds that the window would refuse. Empty (false) when there is
// none.
struct t_refused_value {
    std::string section;  // "parts", "stock" or "technical_parameters"
    int32_t row = 0;      // 1 for the section's first "row"; 0 for the parameters
    std::string key;      // the element that holds the value, e.g. "quantity"
    std::string text;     // its text as the file has it

    explicit operator bool() const { return !key.empty(); }
};

t_refused_value refused_parts_value(const pugi::xml_node& section);
t_refused_value refused_stock_value(const pugi::xml_node& section);
t_refused_value refused_parameters_value(const pugi::xml_node& section);

// "parts row 3: quantity -1": where the value stands and what it is, for messages that name
// the file's own element names.
std::string refused_value_place(const t_refused_value& refused);
