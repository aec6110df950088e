// A project file holds no value the window's grids and dialogs would refuse: a load names the
// first such value (section, row, element and text) and takes nothing from the file.
#include "project/value_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "project/project_file.h"
#include "tests/support/scratch_folder.h"
#include "ui_texts/language.h"

namespace {

namespace fs = std::filesystem;

// Two part rows, one stock row and the true-shape parameters of a plain project; each case
// replaces one text of it.
const std::string k_project =
    "<?xml version=\"1.0\"?>\n<data>"
    "<parts>"
    "<row><length>300</length><width>200</width><quantity>2</quantity></row>"
    "<row><shape><main_shape><polygon><num_vertices>3</num_vertices>"
    "<vertex><x>0</x><y>0</y></vertex><vertex><x>60</x><y>0</y></vertex>"
    "<vertex><x>0</x><y>40</y><is_arc>0</is_arc></vertex></polygon></main_shape>"
    "<holes><hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole></holes>"
    "</shape><quantity>1</quantity></row>"
    "</parts>"
    "<stock><row><length>2800</length><width>2070</width><quantity>1</quantity><price>12.5</price>"
    "<trim><top_thick>10</top_thick></trim></row></stock>"
    "<technical_parameters><rectangular><cutter_thickness>4</cutter_thickness></rectangular>"
    "<true_shape><resolution>1</resolution><cutter_diameter>0</cutter_diameter><precision>0.01</precision>"
    "</true_shape></technical_parameters>"
    "</data>\n";

const char* const k_triangle =
    "<polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex><vertex><x>60</x><y>0</y></vertex>"
    "<vertex><x>0</x><y>40</y><is_arc>0</is_arc></vertex></polygon>";
const char* const k_main_triangle =
    "<main_shape><polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex><vertex><x>60</x><y>0</y>"
    "</vertex><vertex><x>0</x><y>40</y><is_arc>0</is_arc></vertex></polygon></main_shape>";

std::string replaced(const std::string& what, const std::string& with)
{
    std::string text = k_project;
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

bool write_project(const fs::path& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

struct t_value_refusal_case {
    const char* name;
    const char* replace;
    const char* with;
    const char* section;
    int32_t row;
    const char* key;
    const char* text;
};

void PrintTo(const t_value_refusal_case& c, std::ostream* out) { *out << c.name; }

class RefusedValue : public testing::TestWithParam<t_value_refusal_case> {};

TEST_P(RefusedValue, LoadNamesItAndTakesNothing)
{
    const t_value_refusal_case& c = GetParam();
    const fs::path path = scratch::run_folder() / ("velmora_value_checks_" + std::string(c.name) + ".xml");
    ASSERT_TRUE(write_project(path, replaced(c.replace, c.with)));
    t_parts_list parts;
    parts.items.resize(1);
    parts.items[0].quantity = 7;
    t_stock_list stock;
    t_technical_parameters parameters;
    parameters.true_shape.resolution = 0.5;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    t_project_read_result detail;
    EXPECT_EQ(load_project(path.string(), parts, true, stock, true, parameters, true, rectangular, true, linear,
                           nested, true, nullptr, false, &detail),
              0);
    fs::remove(path);
    EXPECT_EQ(detail.status, t_project_read_status::value_refused);
    EXPECT_EQ(detail.refused.section, c.section);
    EXPECT_EQ(detail.refused.row, c.row);
    EXPECT_EQ(detail.refused.key, c.key);
    EXPECT_EQ(detail.refused.text, c.text);
    // The cases without a text are those of an element the file lacks, and say so.
    EXPECT_EQ(detail.refused.missing, std::string(c.text).empty());
    ASSERT_EQ(parts.count(), 1);
    EXPECT_EQ(parts.items[0].quantity, 7);
    EXPECT_EQ(parameters.true_shape.resolution, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    ValueChecks, RefusedValue,
    testing::Values(
        t_value_refusal_case{"negative_length", "<length>300</length>", "<length>-300</length>", "parts", 1, "length",
                       "-300"},
        t_value_refusal_case{"negative_length_with_a_unit", "<length>300</length>", "<length>-300 mm</length>", "parts",
                       1, "length", "-300 mm"},
        t_value_refusal_case{"length_not_a_number", "<length>300</length>", "<length>nan</length>", "parts", 1, "length",
                       "nan"},
        t_value_refusal_case{"length_beyond_every_double", "<length>300</length>", "<length>1e999</length>", "parts", 1,
                       "length", "1e999"},
        t_value_refusal_case{"infinite_width", "<width>200</width>", "<width>inf</width>", "parts", 1, "width", "inf"},
        t_value_refusal_case{"vertex_not_a_number", "<x>60</x>", "<x>nan</x>", "parts", 2, "x", "nan"},
        t_value_refusal_case{"vertex_count_above_its_vertices", "<num_vertices>3</num_vertices>",
                       "<num_vertices>4</num_vertices>", "parts", 2, "num_vertices", "4"},
        t_value_refusal_case{"vertex_count_below_its_vertices", "<num_vertices>3</num_vertices>",
                       "<num_vertices>2</num_vertices>", "parts", 2, "num_vertices", "2"},
        t_value_refusal_case{"vertex_count_far_above_its_vertices", "<num_vertices>3</num_vertices>",
                       "<num_vertices>2000000000</num_vertices>", "parts", 2, "num_vertices", "2000000000"},
        t_value_refusal_case{"vertex_count_negative", "<num_vertices>3</num_vertices>", "<num_vertices>-5</num_vertices>",
                       "parts", 2, "num_vertices", "-5"},
        t_value_refusal_case{"vertex_count_no_number", "<num_vertices>3</num_vertices>",
                       "<num_vertices>three</num_vertices>", "parts", 2, "num_vertices", "three"},
        t_value_refusal_case{"hole_vertex_count_above_its_vertices",
                       "<hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole>",
                       "<hole><polygon><num_vertices>4</num_vertices><vertex><x>1</x><y>1</y></vertex>"
                       "<vertex><x>2</x><y>1</y></vertex><vertex><x>1</x><y>2</y></vertex></polygon></hole>",
                       "parts", 2, "num_vertices", "4"},
        // A vertex the reader cannot take would cost the row its whole outline.
        t_value_refusal_case{"vertex_without_x", "<x>60</x>", "", "parts", 2, "x", ""},
        t_value_refusal_case{"vertex_without_y", "<x>60</x><y>0</y>", "<x>60</x>", "parts", 2, "y", ""},
        t_value_refusal_case{"arc_without_record_or_bulge", "<is_arc>0</is_arc>", "<is_arc>1</is_arc>", "parts", 2, "arc",
                       ""},
        t_value_refusal_case{"arc_with_half_a_record_and_no_bulge", "<is_arc>0</is_arc>",
                       "<is_arc>1</is_arc><arc><direction>0</direction><center_x>0</center_x></arc>", "parts", 2,
                       "arc", ""},
        t_value_refusal_case{"hole_vertex_without_y",
                       "<hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole>",
                       "<hole><polygon><vertex><x>1</x><y>1</y></vertex><vertex><x>2</x></vertex>"
                       "<vertex><x>1</x><y>2</y></vertex></polygon></hole>",
                       "parts", 2, "y", ""},
        t_value_refusal_case{"hole_radius_negative", "<radius>2</radius>", "<radius>-2</radius>", "parts", 2, "radius",
                       "-2"},
        // A circle without one of its values would be read at (0, 0) or with radius 0.
        t_value_refusal_case{"hole_without_radius", "<radius>2</radius>", "", "parts", 2, "radius", ""},
        t_value_refusal_case{"hole_without_centre_x", "<center_x>10</center_x>", "", "parts", 2, "center_x", ""},
        t_value_refusal_case{"hole_without_centre_y", "<center_y>10</center_y>", "", "parts", 2, "center_y", ""},
        t_value_refusal_case{"hole_circle_empty",
                       "<circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle>", "<circle/>",
                       "parts", 2, "center_x", ""},
        t_value_refusal_case{"main_circle_without_radius", k_triangle,
                       "<circle><center_x>10</center_x><center_y>10</center_y></circle>", "parts", 2, "radius", ""},
        t_value_refusal_case{"sheet_circle_without_radius", "<stock><row>",
                       "<stock><row><shape><main_shape><circle><center_x>500</center_x><center_y>500</center_y>"
                       "</circle></main_shape></shape>",
                       "stock", 1, "radius", ""},
        // An outline of nothing would be placed with nothing to cut, or as the row's box.
        t_value_refusal_case{"polygon_without_vertices", k_triangle, "<polygon></polygon>", "parts", 2, "vertex", ""},
        t_value_refusal_case{"polygon_empty", k_triangle, "<polygon/>", "parts", 2, "vertex", ""},
        t_value_refusal_case{"polygon_of_a_count_no_number_without_vertices", k_triangle,
                       "<polygon><num_vertices>none</num_vertices></polygon>", "parts", 2, "vertex", ""},
        t_value_refusal_case{"hole_polygon_without_vertices",
                       "<hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole>",
                       "<hole><polygon/></hole>", "parts", 2, "vertex", ""},
        t_value_refusal_case{"main_shape_of_unknown_elements", k_main_triangle, "<main_shape><square/></main_shape>",
                       "parts", 2, "polygon", ""},
        // A number the file does not say: no number, more than a number, or one out of bounds.
        t_value_refusal_case{"coordinate_no_number", "<x>60</x>", "<x>abc</x>", "parts", 2, "x", "abc"},
        t_value_refusal_case{"coordinate_with_a_unit", "<x>60</x>", "<x>60 mm</x>", "parts", 2, "x", "60 mm"},
        t_value_refusal_case{"coordinate_with_a_decimal_comma", "<x>60</x>", "<x>60,5</x>", "parts", 2, "x", "60,5"},
        t_value_refusal_case{"coordinate_far", "<x>60</x>", "<x>1e300</x>", "parts", 2, "x", "1e300"},
        t_value_refusal_case{"coordinate_just_beyond_the_bound", "<y>40</y>", "<y>-1.0000001e15</y>", "parts", 2, "y",
                       "-1.0000001e15"},
        t_value_refusal_case{"coordinate_infinite", "<x>60</x>", "<x>inf</x>", "parts", 2, "x", "inf"},
        t_value_refusal_case{"hole_centre_far", "<center_x>10</center_x>", "<center_x>1e16</center_x>", "parts", 2,
                       "center_x", "1e16"},
        t_value_refusal_case{"radius_no_number", "<radius>2</radius>", "<radius>two</radius>", "parts", 2, "radius", "two"},
        t_value_refusal_case{"radius_far", "<radius>2</radius>", "<radius>1e300</radius>", "parts", 2, "radius", "1e300"},
        t_value_refusal_case{"bulge_infinite_without_record", "<is_arc>0</is_arc>", "<bulge>inf</bulge><is_arc>1</is_arc>",
                       "parts", 2, "bulge", "inf"},
        t_value_refusal_case{"bulge_not_a_number", "<is_arc>0</is_arc>", "<bulge>nan</bulge><is_arc>0</is_arc>", "parts",
                       2, "bulge", "nan"},
        t_value_refusal_case{"arc_flag_no_number", "<is_arc>0</is_arc>", "<is_arc>yes</is_arc>", "parts", 2, "is_arc",
                       "yes"},
        t_value_refusal_case{"arc_direction_no_number", "<is_arc>0</is_arc>",
                       "<is_arc>1</is_arc><arc><direction>cw</direction><center_x>30</center_x><center_y>20</center_y>"
                       "<radius>36.055513</radius><start_angle>146.309932</start_angle><end_angle>213.690068</end_angle>"
                       "<sweep_angle>67.380135</sweep_angle></arc>",
                       "parts", 2, "direction", "cw"},
        // An arc's flag and direction, and a vertex count, are whole numbers: read by their first
        // digits, "1.5" turned an edge into an arc and "3.5" counted three vertices.
        t_value_refusal_case{"arc_direction_a_fraction", "<is_arc>0</is_arc>",
                       "<is_arc>1</is_arc><arc><direction>1.5</direction><center_x>30</center_x><center_y>20</center_y>"
                       "<radius>36.055513</radius><start_angle>146.309932</start_angle><end_angle>213.690068</end_angle>"
                       "<sweep_angle>67.380135</sweep_angle></arc>",
                       "parts", 2, "direction", "1.5"},
        t_value_refusal_case{"arc_direction_hexadecimal", "<is_arc>0</is_arc>",
                       "<is_arc>1</is_arc><arc><direction>0x1</direction><center_x>30</center_x><center_y>20</center_y>"
                       "<radius>36.055513</radius><start_angle>146.309932</start_angle><end_angle>213.690068</end_angle>"
                       "<sweep_angle>67.380135</sweep_angle></arc>",
                       "parts", 2, "direction", "0x1"},
        t_value_refusal_case{"arc_flag_a_fraction", "<is_arc>0</is_arc>", "<bulge>0.5</bulge><is_arc>1.5</is_arc>",
                       "parts", 2, "is_arc", "1.5"},
        t_value_refusal_case{"vertex_count_a_fraction", "<num_vertices>3</num_vertices>",
                       "<num_vertices>3.5</num_vertices>", "parts", 2, "num_vertices", "3.5"},
        t_value_refusal_case{"arc_centre_far", "<is_arc>0</is_arc>",
                       "<is_arc>1</is_arc><arc><direction>0</direction><center_x>1e300</center_x><center_y>20</center_y>"
                       "<radius>1</radius><start_angle>0</start_angle><end_angle>90</end_angle>"
                       "<sweep_angle>90</sweep_angle></arc>",
                       "parts", 2, "center_x", "1e300"},
        t_value_refusal_case{"sheet_width_infinite", "<width>2070</width>", "<width>-inf</width>", "stock", 1, "width",
                       "-inf"},
        t_value_refusal_case{"negative_trim", "<top_thick>10</top_thick>", "<top_thick>-10</top_thick>", "stock", 1,
                       "top_thick", "-10"},
        t_value_refusal_case{"price_not_a_number", "<price>12.5</price>", "<price>nan</price>", "stock", 1, "price", "nan"},
        // A count the file does not say: read by its first digits it drops the row (0) or
        // gives one piece of 1e999.
        t_value_refusal_case{"quantity_no_number", "<quantity>2</quantity>", "<quantity>abc</quantity>", "parts", 1,
                             "quantity", "abc"},
        t_value_refusal_case{"quantity_not_a_number", "<quantity>2</quantity>", "<quantity>nan</quantity>", "parts", 1,
                             "quantity", "nan"},
        t_value_refusal_case{"quantity_infinite", "<quantity>2</quantity>", "<quantity>inf</quantity>", "parts", 1,
                             "quantity", "inf"},
        t_value_refusal_case{"quantity_beyond_every_double", "<quantity>2</quantity>", "<quantity>1e999</quantity>",
                             "parts", 1, "quantity", "1e999"},
        t_value_refusal_case{"quantity_with_decimals", "<quantity>1</quantity></row></parts>",
                             "<quantity>2.5</quantity></row></parts>", "parts", 2, "quantity", "2.5"},
        t_value_refusal_case{"sheet_quantity_with_a_unit", "<quantity>1</quantity><price>",
                             "<quantity>3 pcs</quantity><price>", "stock", 1, "quantity", "3 pcs"},
        t_value_refusal_case{"sheet_quantity_of_two_signs", "<quantity>1</quantity><price>",
                             "<quantity>--1</quantity><price>", "stock", 1, "quantity", "--1"},
        // Holes beside a main shape of nothing are read (row_xml.h), and so are checked.
        t_value_refusal_case{"hole_without_radius_beside_a_main_shape_of_nothing",
                             "<main_shape><polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex>"
                             "<vertex><x>60</x><y>0</y></vertex><vertex><x>0</x><y>40</y><is_arc>0</is_arc></vertex>"
                             "</polygon></main_shape><holes><hole><circle><center_x>10</center_x>"
                             "<center_y>10</center_y><radius>2</radius>",
                             "<main_shape/><holes><hole><circle><center_x>10</center_x><center_y>10</center_y>",
                             "parts", 2, "radius", ""},
        t_value_refusal_case{"negative_kerf", "<cutter_thickness>4</cutter_thickness>",
                       "<cutter_thickness>-4</cutter_thickness>", "technical_parameters", 0, "cutter_thickness", "-4"},
        t_value_refusal_case{"negative_cutter_diameter", "<cutter_diameter>0</cutter_diameter>",
                       "<cutter_diameter>-5</cutter_diameter>", "technical_parameters", 0, "cutter_diameter", "-5"},
        t_value_refusal_case{"resolution_not_a_number", "<resolution>1</resolution>", "<resolution>nan</resolution>",
                       "technical_parameters", 0, "resolution", "nan"},
        t_value_refusal_case{"resolution_minus_infinity", "<resolution>1</resolution>", "<resolution>-inf</resolution>",
                       "technical_parameters", 0, "resolution", "-inf"},
        t_value_refusal_case{"resolution_tiny", "<resolution>1</resolution>", "<resolution>1e-300</resolution>",
                       "technical_parameters", 0, "resolution", "1e-300"},
        t_value_refusal_case{"resolution_below_the_dialogs_bound", "<resolution>1</resolution>",
                       "<resolution>1e-7</resolution>", "technical_parameters", 0, "resolution", "1e-7"},
        t_value_refusal_case{"resolution_just_below_the_dialogs_bound", "<resolution>1</resolution>",
                       "<resolution>0.0000009</resolution>", "technical_parameters", 0, "resolution", "0.0000009"},
        t_value_refusal_case{"precision_infinite", "<precision>0.01</precision>", "<precision>inf</precision>",
                       "technical_parameters", 0, "precision", "inf"}),
    [](const testing::TestParamInfo<t_value_refusal_case>& info) { return std::string(info.param.name); });


// What a load took from the file, for the cases below.
struct t_loaded_values {
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
};

// A file an earlier release opened, with a value the window would not take as typed: it opens
// again and gives the value the reader has always taken from it.
struct t_loads_case {
    const char* name;
    const char* replace;
    const char* with;
    double (*value)(const t_loaded_values&);
    double expected;
};

void PrintTo(const t_loads_case& c, std::ostream* out) { *out << c.name; }

class LoadsAsBefore : public testing::TestWithParam<t_loads_case> {};

// Loads the project `text` (written under `name`) into `loaded`: 1 when it opens.
int32_t load_text(const std::string& name, const std::string& text, t_loaded_values& loaded,
                  t_project_read_result& detail)
{
    const fs::path path = scratch::run_folder() / ("velmora_value_checks_" + name + ".xml");
    EXPECT_TRUE(write_project(path, text));
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    const int32_t read = load_project(path.string(), loaded.parts, true, loaded.stock, true, loaded.parameters, true,
                                      rectangular, true, linear, nested, true, nullptr, false, &detail);
    fs::remove(path);
    return read;
}

TEST_P(LoadsAsBefore, OpensWithTheValueTheReaderTakes)
{
    const t_loads_case& c = GetParam();
    t_loaded_values loaded;
    t_project_read_result detail;
    ASSERT_EQ(load_text("loads_" + std::string(c.name), replaced(c.replace, c.with), loaded, detail), 1)
        << refused_value_place(detail.refused);
    ASSERT_EQ(loaded.parts.count(), 2);
    ASSERT_EQ(loaded.stock.count(), 1);
    EXPECT_EQ(c.value(loaded), c.expected);
}

double first_part_length(const t_loaded_values& v) { return v.parts.items[0].length.to_double(); }
double first_part_quantity(const t_loaded_values& v) { return v.parts.items[0].quantity; }
double sheet_quantity(const t_loaded_values& v) { return v.stock.items[0].quantity; }
double sheet_width(const t_loaded_values& v) { return v.stock.items[0].width.to_double(); }
double sheet_price(const t_loaded_values& v) { return v.stock.items[0].price; }
double resolution(const t_loaded_values& v) { return v.parameters.true_shape.resolution; }
// -1 when the row has no outline.
double outline_vertices(const t_loaded_values& v)
{
    const auto& shape = v.parts.items[1].shape;
    if (!shape || !shape->main_shape || !shape->main_shape->polygon)
        return -1;
    return static_cast<double>(shape->main_shape->polygon->vertices.size());
}
double second_vertex_x(const t_loaded_values& v)
{
    const auto& shape = v.parts.items[1].shape;
    if (!shape || !shape->main_shape || !shape->main_shape->polygon || shape->main_shape->polygon->count() < 2)
        return -1;
    return shape->main_shape->polygon->vertices[1].x;
}
double hole_count(const t_loaded_values& v)
{
    const auto& shape = v.parts.items[1].shape;
    return shape && shape->holes ? static_cast<double>(shape->holes->size()) : -1;
}
double hole_radius(const t_loaded_values& v)
{
    const auto& shape = v.parts.items[1].shape;
    if (!shape || !shape->holes || shape->holes->empty() || !shape->holes->front().circle)
        return -1;
    return shape->holes->front().circle->radius;
}

INSTANTIATE_TEST_SUITE_P(
    ValueChecks, LoadsAsBefore,
    testing::Values(
        // Accepting a result takes the sheets it used off their rows, also below 0.
        t_loads_case{"sheet_quantity_negative", "<quantity>1</quantity><price>", "<quantity>-2</quantity><price>",
                     sheet_quantity, -2},
        // A part row below 0 asks for no piece: taken as 0 and said so (TakenOtherwise below).
        t_loads_case{"part_quantity_negative", "<quantity>2</quantity>", "<quantity>-1</quantity>",
                     first_part_quantity, 0},
        // A height the settings dialog once took below 1e-6, as the file writes it; 0 and below
        // give the engine's default height.
        t_loads_case{"resolution_written_as_zero", "<resolution>1</resolution>", "<resolution>0.000000</resolution>",
                     resolution, 0.0},
        t_loads_case{"resolution_zero", "<resolution>1</resolution>", "<resolution>0</resolution>", resolution, 0.0},
        t_loads_case{"resolution_negative", "<resolution>1</resolution>", "<resolution>-1</resolution>", resolution,
                     -1.0},
        t_loads_case{"resolution_just_above_the_bound", "<resolution>1</resolution>",
                     "<resolution>0.0000011</resolution>", resolution, 0.0000011},
        // What an earlier release wrote, with six decimals, of a height from 5e-7 up to 1.5e-6 (it
        // held 0.0000012): the nearest height the settings dialog takes and shows as it is.
        t_loads_case{"resolution_at_the_dialogs_bound", "<resolution>1</resolution>",
                     "<resolution>0.000001</resolution>", resolution, 1.00001e-6},
        // Texts that do not parse whole give what the reader could read of them.
        t_loads_case{"length_with_a_decimal_comma", "<length>300</length>", "<length>100,5</length>",
                     first_part_length, 100.0},
        t_loads_case{"length_with_a_unit", "<length>300</length>", "<length>500 mm</length>", first_part_length,
                     500.0},
        t_loads_case{"sheet_width_no_number", "<width>2070</width>", "<width>wide</width>", sheet_width, 0.0},
        t_loads_case{"price_with_a_decimal_comma", "<price>12.5</price>", "<price>12,5</price>", sheet_price, 12.0},
        t_loads_case{"price_with_a_currency", "<price>12.5</price>", "<price>12.5 EUR</price>", sheet_price, 12.5},
        t_loads_case{"price_no_number", "<price>12.5</price>", "<price>free</price>", sheet_price, 0.0},
        t_loads_case{"price_negative", "<price>12.5</price>", "<price>-1</price>", sheet_price, -1.0},
        t_loads_case{"hole_radius_zero", "<radius>2</radius>", "<radius>0</radius>", hole_radius, 0.0},
        // A count written otherwise than "%d" that still says how many vertices follow.
        t_loads_case{"vertex_count_with_blanks_and_decimals", "<num_vertices>3</num_vertices>",
                     "<num_vertices> 3.0 </num_vertices>", outline_vertices, 3},
        // The polygon of no vertex earlier releases wrote for an emptied outline, as the outline
        // (the row takes the sizes of its empty box) and as a hole, is read as they read it.
        t_loads_case{"polygon_of_count_0_without_vertices", k_triangle,
                     "<polygon><num_vertices>0</num_vertices></polygon>", outline_vertices, 0},
        t_loads_case{"hole_polygon_of_count_0_without_vertices",
                     "<hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole>",
                     "<hole><polygon><num_vertices>0</num_vertices></polygon></hole>", hole_count, 1},
        // A polygon without a count takes the vertices it holds.
        t_loads_case{"vertex_count_absent_before_vertices", "<num_vertices>3</num_vertices>", "", outline_vertices,
                     3},
        // An arc without its record is the arc its bulge gives.
        t_loads_case{"arc_without_record_but_with_bulge", "<is_arc>0</is_arc>",
                     "<bulge>0.5</bulge><is_arc>1</is_arc>", outline_vertices, 3},
        // A whole number with blanks about it, as a hand-laid file may hold one, and the
        // farthest coordinate an outline may have.
        t_loads_case{"coordinate_with_blanks", "<x>60</x>", "<x>\n  60.5 </x>", second_vertex_x, 60.5},
        t_loads_case{"coordinate_at_the_bound", "<x>60</x>", "<x>1e15</x>", second_vertex_x, 1e15},
        // The radius and angles of an arc's record are never taken: the centre and the vertices
        // give them.
        t_loads_case{"arc_record_with_a_radius_no_number", "<is_arc>0</is_arc>",
                     "<is_arc>1</is_arc><arc><direction>0</direction><center_x>30</center_x><center_y>20</center_y>"
                     "<radius>abc</radius><start_angle></start_angle><end_angle>x</end_angle>"
                     "<sweep_angle>inf</sweep_angle></arc>",
                     outline_vertices, 3},
        // A main shape of nothing, as earlier releases wrote a row without an outline, reads
        // as it did then: no outline, the row the rectangle of its sizes; but beside a hole, the
        // outline of nothing that keeps it, as a polygon of no vertex.
        t_loads_case{"main_shape_empty", k_main_triangle, "<main_shape/>", outline_vertices, -1},
        t_loads_case{"main_shape_empty_beside_a_hole", k_main_triangle, "<main_shape/>", hole_count, 1},
        t_loads_case{"main_shape_absent_beside_a_hole", k_main_triangle, "", hole_count, 1},
        t_loads_case{"sheet_main_shape_empty", "<stock><row>", "<stock><row><shape><main_shape/></shape>",
                     sheet_width, 2070},
        // A hole that holds neither a polygon nor a circle cuts nothing, and reads as it always has.
        t_loads_case{"hole_of_nothing",
                     "<hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole>",
                     "<hole/>", hole_count, 1}),
    [](const testing::TestParamInfo<t_loads_case>& info) { return std::string(info.param.name); });

// The plain project itself loads, and so does every value the window takes or a bar needs: 0
// pieces, a size of 0, the finest raster height a file can hold.
TEST(ValueChecks, ValuesTheWindowTakesPass)
{
    for (const auto& [what, with] : {std::pair{"<length>300</length>", "<length>300</length>"},
                                     std::pair{"<quantity>2</quantity>", "<quantity>0</quantity>"},
                                     std::pair{"<width>200</width>", "<width>0</width>"},
                                     std::pair{"<width>200</width>", "<width>1 1/2</width>"},
                                     std::pair{"<resolution>1</resolution>", "<resolution>0.000002</resolution>"},
                                     std::pair{"<price>12.5</price>", "<price></price>"}}) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(replaced(what, with).c_str()));
        const pugi::xml_node root = document.child("data");
        EXPECT_FALSE(refused_parts_value(root.child("parts"))) << with;
        EXPECT_FALSE(refused_stock_value(root.child("stock"))) << with;
        EXPECT_FALSE(refused_parameters_value(root.child("technical_parameters"))) << with;
    }
}

// The parameters' check gives every value out of bounds, each once (a key the flat layout's
// one element holds for both groups is one value), in the order the project load names the
// first; levels beyond the settings slider are taken at its bounds, not refused.
TEST(ValueChecks, ParametersAreCheckedWhole)
{
    const auto keys = [](const std::vector<t_refused_value>& refused) {
        std::string text;
        for (const t_refused_value& value : refused)
            text += value.key + "=" + value.text + " ";
        return text;
    };
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<technical_parameters><cutter_thickness>-3</cutter_thickness><minimal_useful_size_1d>nan"
        "</minimal_useful_size_1d><optimization_level>900</optimization_level><true_shape><precision>inf</precision>"
        "<optimization_level>-2147483649</optimization_level><cutter_diameter>2</cutter_diameter>"
        "</true_shape></technical_parameters>"));
    const pugi::xml_node section = document.child("technical_parameters");
    const t_parameters_check check = check_parameters_values(section);
    EXPECT_EQ(keys(check.refused), "cutter_thickness=-3 minimal_useful_size_1d=nan precision=inf ");
    ASSERT_EQ(check.refused_elements.size(), check.refused.size());
    EXPECT_EQ(check.refused_elements[2], section.child("true_shape").child("precision"));
    ASSERT_EQ(check.clamped.size(), 2U);
    EXPECT_EQ(check.clamped[0].group, "rectangular");
    EXPECT_EQ(check.clamped[0].text, "900");
    EXPECT_EQ(check.clamped[0].taken, 200);
    EXPECT_EQ(check.clamped[1].group, "true_shape");
    EXPECT_EQ(check.clamped[1].taken, 1);
    EXPECT_EQ(refused_parameters_value(section).key, "cutter_thickness");
}

// What a load took otherwise than the file says, each with its place, as the window names it
// ("Invalid number: PIECES| row 2| use_it: true; The default value is used") and the batch run
// ("parts row 2: use_it true"): a row's flag or grain that names none of its values at its
// default, a quantity beyond its bounds at the bound, the rows before the parameters.
struct t_taken_case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;  // each text of the plain project replaced
    std::vector<std::string> lines;   // clamped_value_line of each value taken, in order
    std::vector<std::string> places;  // clamped_value_place of each
};

void PrintTo(const t_taken_case& c, std::ostream* out) { *out << c.name; }

class TakenOtherwise : public testing::TestWithParam<t_taken_case> {};

TEST_P(TakenOtherwise, LoadNamesEachValueWithItsPlace)
{
    set_language("English");
    const t_taken_case& c = GetParam();
    std::string project = k_project;
    for (const auto& [what, with] : c.edits) {
        const size_t at = project.find(what);
        ASSERT_NE(at, std::string::npos) << what;
        project.replace(at, what.size(), with);
    }
    t_loaded_values loaded;
    t_project_read_result detail;
    ASSERT_EQ(load_text("taken_" + std::string(c.name), project, loaded, detail), 1)
        << refused_value_place(detail.refused);
    std::vector<std::string> lines;
    std::vector<std::string> places;
    for (const t_clamped_value& taken : detail.clamped) {
        lines.push_back(clamped_value_line(taken));
        places.push_back(clamped_value_place(taken));
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(places, c.places);
}

INSTANTIATE_TEST_SUITE_P(
    ValueChecks, TakenOtherwise,
    testing::Values(
        t_taken_case{"flags_of_blanks_and_digits",
                     {{"<quantity>2</quantity>", "<quantity> 2</quantity><use_it> 0</use_it><allow_mirror>1 "
                                                 "</allow_mirror>"}},
                     {},
                     {}},
        t_taken_case{"part_use_it_true",
                     {{"<quantity>1</quantity></row></parts>", "<quantity>1</quantity><use_it>true</use_it></row></parts>"}},
                     {"Invalid number: PIECES| row 2| use_it: true; The default value is used"},
                     {"parts row 2: use_it true"}},
        t_taken_case{"part_quantity_below_zero_and_mirror",
                     {{"<quantity>2</quantity>", "<quantity>-3</quantity><allow_mirror>false</allow_mirror>"}},
                     {"Invalid number: PIECES| row 1| quantity: -3; The nearest value is used: 0",
                      "Invalid number: PIECES| row 1| allow_mirror: false; The default value is used"},
                     {"parts row 1: quantity -3", "parts row 1: allow_mirror false"}},
        t_taken_case{"sheet_grain_and_use_it",
                     {{"<quantity>1</quantity><price>",
                       "<quantity>1</quantity><use_it>yes</use_it><grain>2147483648</grain><price>"}},
                     {"Invalid number: STOCK| row 1| grain: 2147483648; The default value is used",
                      "Invalid number: STOCK| row 1| use_it: yes; The default value is used"},
                     {"stock row 1: grain 2147483648", "stock row 1: use_it yes"}},
        t_taken_case{"rows_before_parameters",
                     {{"<resolution>1</resolution>", "<resolution>1</resolution><cutter_type>nan</cutter_type>"},
                      {"<quantity>1</quantity><price>", "<quantity>1</quantity><useit>-1</useit><price>"}},
                     {"Invalid number: STOCK| row 1| useit: -1; The default value is used",
                      "Invalid number: Technical| cutter_type: nan; The default value is used"},
                     {"stock row 1: useit -1", "technical_parameters: true_shape cutter_type nan"}},
        // Whole numbers written as decimals are the numbers, without a word.
        t_taken_case{"whole_numbers_with_decimals",
                     {{"<quantity>2</quantity>", "<quantity>2.0</quantity><use_it>0.0</use_it><allow_mirror>1e0"
                                                 "</allow_mirror><grain>-1.0</grain>"},
                      {"<quantity>1</quantity><price>", "<quantity>+1.00</quantity><use_it>1.0</use_it><price>"}},
                     {},
                     {}},
        // A rotation that states none, and the grain of a rectangular result's board and piece
        // that names no byte (they were wrapped to one: 300 as 44), after the parameters.
        t_taken_case{"rotation_and_result_grains",
                     {{"<quantity>2</quantity>", "<quantity>2</quantity><allow_rotation>258</allow_rotation>"},
                      {"</technical_parameters>",
                       "</technical_parameters><results><rectangular><sheet><board><grain>1</grain></board></sheet>"
                       "<sheet><board><grain>300</grain></board><pieces><piece><grain>a</grain></piece>"
                       "<piece><grain>1.0</grain></piece></pieces></sheet></rectangular></results>"}},
                     {"Invalid number: PIECES| row 1| allow_rotation: 258; The default value is used",
                      "Invalid number: Results| Sheet 2| grain: 300; The default value is used",
                      "Invalid number: Results| Sheet 2| grain: a; The default value is used"},
                     {"parts row 1: allow_rotation 258", "results sheet 2: grain 300", "results sheet 2: grain a"}},
        // A row's colour, id and priority: whole numbers in any form, as written; any other text
        // (read by its first digits until now: "1.5" as 1, "0x10" and "abc" as 0, "1e400" as 1)
        // at the default, one beyond 32 bits at the bound.
        t_taken_case{"row_integers_as_other_programs_write_them",
                     {{"<quantity>2</quantity>", "<quantity>2</quantity><color>255.0</color><id>+3</id>"},
                      {"<quantity>1</quantity><price>", "<quantity>1</quantity><priority>2e0</priority><id>7</id><price>"}},
                     {},
                     {}},
        t_taken_case{"row_integers_by_their_first_digits",
                     {{"<quantity>2</quantity>", "<quantity>2</quantity><color>1.5</color><id>abc</id>"},
                      {"<quantity>1</quantity><price>",
                       "<quantity>1</quantity><priority>0x10</priority><id>1e400</id><price>"}},
                     {"Invalid number: PIECES| row 1| color: 1.5; The default value is used",
                      "Invalid number: PIECES| row 1| id: abc; The default value is used",
                      "Invalid number: STOCK| row 1| priority: 0x10; The default value is used",
                      "Invalid number: STOCK| row 1| id: 1e400; The default value is used"},
                     {"parts row 1: color 1.5", "parts row 1: id abc", "stock row 1: priority 0x10",
                      "stock row 1: id 1e400"}},
        t_taken_case{"row_priority_beyond_32_bits",
                     {{"<quantity>1</quantity><price>", "<quantity>1</quantity><priority>1e10</priority><price>"}},
                     {"Invalid number: STOCK| row 1| priority: 1e10; The nearest value is used: 2147483647"},
                     {"stock row 1: priority 1e10"}},
        // An arc's direction (or flag) other than 0 or 1 is read at the nearer of them, as it
        // always was (6 clockwise), and named: a direction turned so can put a hole outside its
        // outline, which a run then blames on the hole.
        t_taken_case{"arc_direction_and_flag_beyond_their_values",
                     {{"<is_arc>0</is_arc>",
                       "<is_arc>2</is_arc><arc><direction>6.0</direction><center_x>30</center_x>"
                       "<center_y>20</center_y><radius>36.055513</radius><start_angle>146.309932</start_angle>"
                       "<end_angle>213.690068</end_angle><sweep_angle>67.380135</sweep_angle></arc>"},
                      {"<stock><row>",
                       "<stock><row><shape><main_shape><polygon><vertex><x>0</x><y>0</y></vertex>"
                       "<vertex><x>2800</x><y>0</y><is_arc>1</is_arc><arc><direction>-1</direction>"
                       "<center_x>2800</center_x><center_y>1035</center_y><radius>1035</radius>"
                       "<start_angle>-90</start_angle><end_angle>90</end_angle><sweep_angle>180</sweep_angle></arc>"
                       "</vertex><vertex><x>2800</x><y>2070</y></vertex><vertex><x>0</x><y>2070</y></vertex>"
                       "</polygon></main_shape></shape>"}},
                     {"Invalid number: PIECES| row 2| is_arc: 2; The nearest value is used: 1",
                      "Invalid number: PIECES| row 2| direction: 6.0; The nearest value is used: 1",
                      "Invalid number: STOCK| row 1| direction: -1; The nearest value is used: 0"},
                     {"parts row 2: is_arc 2", "parts row 2: direction 6.0", "stock row 1: direction -1"}},
        t_taken_case{"arc_direction_as_written",
                     {{"<is_arc>0</is_arc>",
                       "<is_arc>1.0</is_arc><arc><direction>1.0</direction><center_x>30</center_x>"
                       "<center_y>20</center_y><radius>36.055513</radius><start_angle>146.309932</start_angle>"
                       "<end_angle>213.690068</end_angle><sweep_angle>67.380135</sweep_angle></arc>"}},
                     {},
                     {}}),
    [](const testing::TestParamInfo<t_taken_case>& info) { return std::string(info.param.name); });

// A coordinate or a quantity whose element holds no text is no number, and is named with its
// empty text, not as missing.
TEST(ValueChecks, CoordinateWithoutATextIsRefused)
{
    for (const auto& [what, with, place] : {std::tuple{"<x>60</x>", "<x></x>", "parts row 2: x "},
                                            std::tuple{"<quantity>2</quantity>", "<quantity/>", "parts row 1: quantity "}}) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(replaced(what, with).c_str()));
        const t_refused_value refused = refused_parts_value(document.child("data").child("parts"));
        EXPECT_EQ(refused_value_place(refused), place);
        EXPECT_FALSE(refused.missing) << place;
    }
}

// ---- the results of a project ----

// The true-shape demo as the batch wrote it: one sheet (a rectangle with a circular hole) of
// 46 pieces, the first a Flange (a circle with five circular holes).
std::string demo_result()
{
    std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/drawing/true_shape_demo_result.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with the first `what` after the first `after` replaced by `with`.
std::string replaced_after(std::string text, const std::string& after, const std::string& what,
                           const std::string& with)
{
    const size_t from = text.find(after);
    const size_t at = from == std::string::npos ? from : text.find(what, from);
    EXPECT_NE(at, std::string::npos) << what << " after " << after;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The first element named `name` after the first `after`, replaced whole by `with`.
std::string element_replaced_after(const std::string& text, const std::string& after, const std::string& name,
                                   const std::string& with)
{
    const size_t from = text.find(after);
    const size_t begin = from == std::string::npos ? from : text.find("<" + name + ">", from);
    const std::string close = "</" + name + ">";
    const size_t end = begin == std::string::npos ? begin : text.find(close, begin);
    EXPECT_NE(end, std::string::npos) << name << " after " << after;
    if (end == std::string::npos)
        return text;
    return text.substr(0, begin) + with + text.substr(end + close.size());
}

// The result with its sheet twice, so that the second sheet can be named.
std::string two_sheets(const std::string& text)
{
    const size_t begin = text.find("<sheet_true_shape>");
    const std::string close = "</sheet_true_shape>";
    const size_t end = text.find(close);
    std::string twice = text;
    twice.insert(end + close.size(), text.substr(begin, end + close.size() - begin));
    return twice;
}

std::string sheet_hole_without_radius(const std::string& t)
{
    return element_replaced_after(t, "<results>", "radius", "");
}
std::string sheet_outline_count_far_above(const std::string& t)
{
    return replaced_after(t, "<results>", "<num_vertices>4</num_vertices>", "<num_vertices>2147483647</num_vertices>");
}
std::string piece_circle_without_radius(const std::string& t) { return element_replaced_after(t, "<pieces>", "radius", ""); }
std::string piece_circle_empty(const std::string& t)
{
    return element_replaced_after(t, "<pieces>", "circle", "<circle/>");
}
std::string piece_main_shape_empty(const std::string& t)
{
    return element_replaced_after(t, "<pieces>", "main_shape", "<main_shape/>");
}
std::string piece_polygon_empty(const std::string& t)
{
    return element_replaced_after(t, "<pieces>", "polygon", "<polygon/>");
}
// The text without the first element `name` found after the markers, each looked for after
// the one before.
std::string without_first_after(const std::string& text, std::initializer_list<const char*> markers,
                                const std::string& name)
{
    size_t at = 0;
    for (const char* marker : markers)
        at = at == std::string::npos ? at : text.find(marker, at + (at == 0 ? 0 : 1));
    const size_t begin = at == std::string::npos ? at : text.find("<" + name + ">", at);
    const std::string close = "</" + name + ">";
    const size_t end = begin == std::string::npos ? begin : text.find(close, begin);
    EXPECT_NE(end, std::string::npos) << name;
    if (end == std::string::npos)
        return text;
    return text.substr(0, begin) + text.substr(end + close.size());
}

std::string piece_vertex_without_y(const std::string& t) { return without_first_after(t, {"<pieces>", "<polygon>"}, "y"); }
std::string piece_hole_vertex_count_one_more(const std::string& t);
std::string piece_coordinate_no_number(const std::string& t)
{
    return element_replaced_after(t, "<pieces>", "x", "<x>abc</x>");
}
std::string second_sheet_piece_vertex_without_y(const std::string& t)
{
    return without_first_after(two_sheets(t), {"<sheet_true_shape>", "<sheet_true_shape>", "<pieces>", "<polygon>"},
                               "y");
}

// Every section of the file at `path`, the true-shape results only when asked for.
int32_t load_with_results(const fs::path& path, t_loaded_values& into, t_nested_sheet_list& nested, bool results,
                          t_project_read_result& detail)
{
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    return load_project(path.string(), into.parts, true, into.stock, true, into.parameters, true, rectangular, results,
                        linear, nested, results, nullptr, false, &detail);
}

struct t_result_case {
    const char* name;
    std::string (*broken)(const std::string&);
    int32_t sheet;
    const char* key;
    const char* text;
};

void PrintTo(const t_result_case& c, std::ostream* out) { *out << c.name; }

class RefusedResult : public testing::TestWithParam<t_result_case> {};

// A result outline the reader cannot take whole would leave a piece, a sheet or a hole of
// nothing, gone from the drawing and from every export: the load names it (section "results",
// the sheet, the element) and takes nothing. Unasked for, the results are not read and do not
// stand in the way, as in a batch run.
TEST_P(RefusedResult, LoadNamesTheSheetAndTakesNothing)
{
    const t_result_case& c = GetParam();
    const fs::path path = scratch::run_folder() / ("velmora_value_checks_result_" + std::string(c.name) + ".xml");
    const std::string text = c.broken(demo_result());
    ASSERT_TRUE(write_project(path, text));
    t_loaded_values loaded;
    t_nested_sheet_list nested(2);
    t_project_read_result detail;
    EXPECT_EQ(load_with_results(path, loaded, nested, true, detail), 0);
    EXPECT_EQ(detail.status, t_project_read_status::value_refused);
    EXPECT_EQ(detail.refused.section, "results");
    EXPECT_EQ(detail.refused.row, c.sheet);
    EXPECT_EQ(detail.refused.key, c.key);
    EXPECT_EQ(detail.refused.text, c.text);
    EXPECT_EQ(nested.size(), 2u) << "nothing taken";
    EXPECT_EQ(loaded.parts.count(), 0);

    EXPECT_EQ(load_with_results(path, loaded, nested, false, detail), 1) << refused_value_place(detail.refused);
    EXPECT_EQ(loaded.parts.count(), 5);
    fs::remove(path);
}

std::string piece_hole_vertex_count_one_more(const std::string& t)
{
    // The first piece with a polygon hole: its hole's count, one more than its vertices.
    const size_t pieces = t.find("<pieces>");
    size_t hole = t.find("<hole>\n", pieces);
    while (hole != std::string::npos && t.find("<polygon>", hole) > t.find("</hole>", hole))
        hole = t.find("<hole>\n", hole + 1);
    const size_t count = t.find("<num_vertices>", hole) + std::string("<num_vertices>").size();
    const size_t end = t.find('<', count);
    const int n = std::stoi(t.substr(count, end - count));
    return t.substr(0, count) + std::to_string(n + 1) + t.substr(end);
}

INSTANTIATE_TEST_SUITE_P(
    ValueChecks, RefusedResult,
    testing::Values(
        t_result_case{"sheet_hole_without_radius", sheet_hole_without_radius, 1, "radius", ""},
        t_result_case{"sheet_outline_count_far_above_its_vertex", sheet_outline_count_far_above, 1, "num_vertices",
                      "2147483647"},
        t_result_case{"piece_circle_without_radius", piece_circle_without_radius, 1, "radius", ""},
        t_result_case{"piece_circle_empty", piece_circle_empty, 1, "center_x", ""},
        t_result_case{"piece_polygon_empty", piece_polygon_empty, 1, "vertex", ""},
        t_result_case{"piece_vertex_without_y", piece_vertex_without_y, 1, "y", ""},
        t_result_case{"piece_coordinate_no_number", piece_coordinate_no_number, 1, "x", "abc"},
        t_result_case{"second_sheet_piece_vertex_without_y", second_sheet_piece_vertex_without_y, 2, "y", ""}),
    [](const testing::TestParamInfo<t_result_case>& info) { return std::string(info.param.name); });

// A piece's hole whose vertex count says one more than the vertices it holds.
TEST(ValueChecks, PieceHoleWithOneVertexFewerThanItsCountIsRefused)
{
    const std::string text = piece_hole_vertex_count_one_more(demo_result());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str()));
    const t_refused_value refused = refused_results_value(document.child("data").child("results"));
    EXPECT_EQ(refused.section, "results");
    EXPECT_EQ(refused.key, "num_vertices");
}

// A piece written without an outline by earlier releases ("<main_shape/>") reads as it did
// then, a piece of no outline, as one whose "main_shape" is absent does.
TEST(ValueChecks, PieceWithAMainShapeOfNothingLoadsAsBefore)
{
    const fs::path path = fs::temp_directory_path() / "velmora_value_checks_piece_main_shape_empty.xml";
    ASSERT_TRUE(write_project(path, piece_main_shape_empty(demo_result())));
    t_loaded_values loaded;
    t_nested_sheet_list nested;
    t_project_read_result detail;
    ASSERT_EQ(load_with_results(path, loaded, nested, true, detail), 1) << refused_value_place(detail.refused);
    fs::remove(path);
    ASSERT_EQ(nested.size(), 1u);
    ASSERT_EQ(nested[0].num_pieces(), 46);
    EXPECT_TRUE(nested[0].pieces[0].main_shape.empty());
    EXPECT_FALSE(nested[0].pieces[1].main_shape.empty());
}

// The demo's result itself, as the program wrote it, loads with its sheet whole.
TEST(ValueChecks, TheProgramsOwnResultLoads)
{
    const fs::path path = scratch::run_folder() / "velmora_value_checks_demo_result.xml";
    ASSERT_TRUE(write_project(path, demo_result()));
    t_loaded_values loaded;
    t_nested_sheet_list nested;
    t_project_read_result detail;
    ASSERT_EQ(load_with_results(path, loaded, nested, true, detail), 1) << refused_value_place(detail.refused);
    fs::remove(path);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].num_pieces(), 46);
    for (const t_nested_piece& piece : nested[0].pieces)
        EXPECT_FALSE(piece.main_shape.empty());
}

// The projects and parameters files the tests, the benchmarks and the examples stand on hold
// every technical parameter as the reader takes it: a test of a long run, of a cutter type or of
// a waste type means the value its file gives, not one the reader puts in its place.
TEST(ValueChecks, EveryFixturesParametersAreReadAsWritten)
{
    int32_t checked = 0;
    for (const char* folder : {VELMORA_TEST_DATA_DIR, VELMORA_BENCH_DATA_DIR, VELMORA_EXAMPLES_DIR}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".xml")
                continue;
            pugi::xml_document document;
            if (!document.load_file(entry.path().c_str()))
                continue;
            const pugi::xml_node section = document.child("data").child("technical_parameters");
            if (!section)
                continue;
            ++checked;
            const t_parameters_check check = check_parameters_values(section);
            for (const t_refused_value& refused : check.refused)
                ADD_FAILURE() << entry.path() << ": " << refused.key << " " << refused.text << " is refused";
            for (const t_clamped_value& clamped : check.clamped)
                ADD_FAILURE() << entry.path() << ": " << clamped.group << " " << clamped.key << " " << clamped.text
                              << " is taken as " << clamped.taken;
        }
    }
    EXPECT_GT(checked, 0) << "no fixture was found";
}

}  // namespace
