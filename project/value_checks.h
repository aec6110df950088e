#pragma once
// The values of a parts, stock, parameters or results section that are plain faults, found
// before the section is read: a number that is not finite, a negative size, an outline that
// would be lost or read as another. Only such faults: a value the reader has always taken
// stays loadable with the value it gave (a size text that does not parse whole, "500 mm",
// gives what could be read, 500; a stock count below 0, which accepting a result leaves; a
// raster height of 0, which a run takes as its default). An outline is held to more: it must
// say the shape it is read as, whole numbers within bounds included. The readers themselves
// never fail; a caller that must not take such a file asks here first.
//
// Checked, each where the element is present, on the value the reader takes from the text:
//   part and stock rows: "length", "width", "height" (sizes: finite, not below 0), "quantity"
//     (a whole number, whole_number_value in core/xml_values.h, "6" or "6.0" alike: the reader
//     takes one beyond its bounds at the bound and says so, see read_part_row_xml); stock rows also the four
//     trims (sizes) and "price" (finite); the outline and holes of "shape" as
//     part_shape_xml_fault (core/shape_xml.h) finds them: a "num_vertices" (where present)
//     that says how many "vertex" elements follow, at least one vertex (but for the polygon
//     of no vertex earlier releases wrote, "num_vertices" 0), vertices with both
//     coordinates, arc edges with their whole "arc" or a bulge to take the arc from, numbers
//     that are whole number texts within their bounds, circles with their centre and radius,
//     and a main shape that holds a polygon or a circle (but for a main shape that is absent
//     or an element of nothing, "<main_shape/>": the row is then the rectangle of its sizes,
//     or, with holes, the outline of nothing that holds them, see row_xml.h);
//   results: the outlines of the true-shape sheets and of their pieces, and their holes
//     (nested_sheet_outline_fault, project/nested_sheet.h);
//   parameters: the rectangular and linear cut widths and the other rectangular sizes (sizes),
//     the true-shape "cutter_diameter" and "precision" (finite, not below 0) and "resolution"
//     (finite, and 0 or below, or above k_size_tolerance as the settings dialog asks); the same
//     checks hold "technical.xml" (check_parameters_values), which takes the default instead.
// Texts are read under the "C" numeric locale, as the readers read them.
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/xml_values.h"

// The first value out of bounds a section holds. Empty (false) when there is none.
struct t_refused_value {
    std::string section;  // "parts", "stock", "technical_parameters" or "results"
    int32_t row = 0;      // 1 for the section's first "row" (of results: "sheet_true_shape"); 0 for the parameters
    std::string key;      // the element that holds the value, e.g. "quantity"
    std::string text;     // its text as the file has it ("" when it is missing)
    bool missing = false; // the element is required and absent (a vertex's "x" or "y", an arc's "arc", a circle's "radius" …)
    int32_t vertex = 0;   // of a bulge whose arc lies beyond the bounds, its vertex in its outline (1 for the first)

    explicit operator bool() const { return !key.empty(); }
};

// The rows of a "parts" or "stock" section, wherever it stands: the project file, the parts
// file and the stock file ("stock.xml" too) are held to the same checks, so that whatever
// opens in the window is saved in a project that opens again.
t_refused_value refused_parts_value(const pugi::xml_node& section);
t_refused_value refused_stock_value(const pugi::xml_node& section);
t_refused_value refused_parameters_value(const pugi::xml_node& section);

// A value the reader takes otherwise than the file gives it: a level or a count at its bound, or
// a setting, a flag or a code whose text names none of its values at its default.
struct t_clamped_value {
    std::string group;  // "rectangular", "linear", "true_shape", "dxf", "" outside them; of a row its section, "parts" or "stock"; "results"; "interface"
    std::string key;    // "optimization_level", "cutter_type", "use_it", "quantity" ...
    std::string text;   // its text as the file has it
    int32_t taken = 0;  // the value read, as the writer writes it (a grain of none: -1)
    bool default_taken = false;  // the default was taken (a choice), not the nearest bound (a level)
    int32_t row = 0;    // of a row's value, 1 for the section's first "row"; of a result's, its "sheet"; 0 for the parameters
    std::string taken_text = {};  // the value read when it is no whole number ("0.01"), as the writer writes it; else empty
};
// The value read, as the writer writes it: taken_text, else `taken` ("0.01", "200", "-1").
std::string clamped_taken_text(const t_clamped_value& clamped);
// The values the interface settings readers took otherwise than written (t_keys_taken,
// core/xml_values.h), appended to `list` in the group "interface", each keyed by its place below
// the file's root element ("interface_settings/show_info_2d/show_cut_index").
void append_interface_values_taken(std::vector<t_clamped_value>& list, const t_keys_taken& taken);

// Every check of a "technical_parameters" section, for the project load and for the technical
// parameters file alike: `refused` holds every value a project load refuses, in the order
// refused_parameters_value checks them (it gives the first); `clamped` every value the reader
// takes otherwise than written, as read_technical_parameters_xml says them
// (project/technical_parameters.h), which earlier releases read as written or by their first
// digits and may have saved so: a level outside the settings slider's 1 to 200, an integer beyond
// the 32-bit range, at the bound; a flag, a setting stored as one digit (k_choice_settings) or a
// strategy whose text names none of its values, any integer that is no whole number, and a DXF
// linking_distance outside linking_distance_within_bounds (a project whose drawing setting is
// damaged still opens: no result depends on it), at the default.
struct t_parameters_check {
    std::vector<t_refused_value> refused;
    std::vector<pugi::xml_node> refused_elements;  // the element of each refused value, in the section's document
    std::vector<t_clamped_value> clamped;
};
t_parameters_check check_parameters_values(const pugi::xml_node& section);
// The outlines of the true-shape sheets of a "results" section, row = the sheet's place among
// the "sheet_true_shape" elements (1 for the first).
t_refused_value refused_results_value(const pugi::xml_node& section);

// "parts row 3: quantity -1" ("parts row 3: y missing", "results sheet 2: x abc", "parts row 1:
// bulge 1e15 (vertex 1)", the largest
// outline of a result sheet named by largest_outline: "results sheet 2: num_vertices 90000"): where the
// value stands and what it is, for messages that name the file's own element names.
std::string refused_value_place(const t_refused_value& refused);
// What a refused value is, in the words the window uses for it, then where it stands: "Invalid
// number: parts row 1: quantity 12.5" (a number the file does not say, or one beyond its
// bounds), "Missing value: parts row 2: y missing" (an element the file lacks). For the batch
// run, which names the file's own elements.
std::string refused_value_reason(const t_refused_value& refused);

// How a value taken at its bound is named to the user, in the current language: "Invalid
// number: Technical| optimization_level: 2147483648; The nearest value is used: 200"; an
// interface setting's with its place: "Invalid number: Interface| interface_settings/mirror: 300;
// The default value is used"; one taken
// at its default as the refused values of technical.xml are: "Invalid number: Technical|
// cutter_type: nan; The default value is used"; a row's value with its section and row as a
// refused one is named ("Invalid number: PIECES| row 6| use_it: true; The default value is
// used"), a result's with its sheet ("Invalid number: Results| Sheet 2| grain: 300; The default
// value is used"). The start-up says so of technical.xml, of stock.xml and of the project it opens, the
// window's Open of a project, a parts file and a stock file.
std::string clamped_value_line(const t_clamped_value& clamped);
// Where a value taken otherwise stands and what the file says, in the file's own names, for the
// batch run's standard error: "technical_parameters: true_shape optimization_level 2147483648"
// ("technical_parameters: price_per_what abc" outside a group),
// "parts row 6: use_it true", "results sheet 2: grain 300", "interface_settings/mirror 300".
std::string clamped_value_place(const t_clamped_value& clamped);
