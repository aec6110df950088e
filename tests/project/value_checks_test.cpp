// A project file holds no value the window's grids and dialogs would refuse: a load names the
// first such value (section, row, element and text) and takes nothing from the file.
#include "project/value_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "project/project_file.h"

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

struct t_refusal_case {
    const char* name;
    const char* replace;
    const char* with;
    const char* section;
    int32_t row;
    const char* key;
    const char* text;
};

void PrintTo(const t_refusal_case& c, std::ostream* out) { *out << c.name; }

class RefusedValue : public testing::TestWithParam<t_refusal_case> {};

TEST_P(RefusedValue, LoadNamesItAndTakesNothing)
{
    const t_refusal_case& c = GetParam();
    const fs::path path = fs::temp_directory_path() / ("velmora_value_checks_" + std::string(c.name) + ".xml");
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
        t_refusal_case{"negative_length", "<length>300</length>", "<length>-300</length>", "parts", 1, "length",
                       "-300"},
        t_refusal_case{"negative_length_with_a_unit", "<length>300</length>", "<length>-300 mm</length>", "parts",
                       1, "length", "-300 mm"},
        t_refusal_case{"length_not_a_number", "<length>300</length>", "<length>nan</length>", "parts", 1, "length",
                       "nan"},
        t_refusal_case{"length_beyond_every_double", "<length>300</length>", "<length>1e999</length>", "parts", 1,
                       "length", "1e999"},
        t_refusal_case{"infinite_width", "<width>200</width>", "<width>inf</width>", "parts", 1, "width", "inf"},
        t_refusal_case{"vertex_not_a_number", "<x>60</x>", "<x>nan</x>", "parts", 2, "x", "nan"},
        t_refusal_case{"vertex_count_above_its_vertices", "<num_vertices>3</num_vertices>",
                       "<num_vertices>4</num_vertices>", "parts", 2, "num_vertices", "4"},
        t_refusal_case{"vertex_count_below_its_vertices", "<num_vertices>3</num_vertices>",
                       "<num_vertices>2</num_vertices>", "parts", 2, "num_vertices", "2"},
        t_refusal_case{"vertex_count_far_above_its_vertices", "<num_vertices>3</num_vertices>",
                       "<num_vertices>2000000000</num_vertices>", "parts", 2, "num_vertices", "2000000000"},
        t_refusal_case{"vertex_count_negative", "<num_vertices>3</num_vertices>", "<num_vertices>-5</num_vertices>",
                       "parts", 2, "num_vertices", "-5"},
        t_refusal_case{"vertex_count_no_number", "<num_vertices>3</num_vertices>",
                       "<num_vertices>three</num_vertices>", "parts", 2, "num_vertices", "three"},
        t_refusal_case{"hole_vertex_count_above_its_vertices",
                       "<hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole>",
                       "<hole><polygon><num_vertices>4</num_vertices><vertex><x>1</x><y>1</y></vertex>"
                       "<vertex><x>2</x><y>1</y></vertex><vertex><x>1</x><y>2</y></vertex></polygon></hole>",
                       "parts", 2, "num_vertices", "4"},
        // A vertex the reader cannot take would cost the row its whole outline.
        t_refusal_case{"vertex_without_x", "<x>60</x>", "", "parts", 2, "x", ""},
        t_refusal_case{"vertex_without_y", "<x>60</x><y>0</y>", "<x>60</x>", "parts", 2, "y", ""},
        t_refusal_case{"arc_without_record_or_bulge", "<is_arc>0</is_arc>", "<is_arc>1</is_arc>", "parts", 2, "arc",
                       ""},
        t_refusal_case{"arc_with_half_a_record_and_no_bulge", "<is_arc>0</is_arc>",
                       "<is_arc>1</is_arc><arc><direction>0</direction><center_x>0</center_x></arc>", "parts", 2,
                       "arc", ""},
        t_refusal_case{"hole_vertex_without_y",
                       "<hole><circle><center_x>10</center_x><center_y>10</center_y><radius>2</radius></circle></hole>",
                       "<hole><polygon><vertex><x>1</x><y>1</y></vertex><vertex><x>2</x></vertex>"
                       "<vertex><x>1</x><y>2</y></vertex></polygon></hole>",
                       "parts", 2, "y", ""},
        t_refusal_case{"hole_radius_negative", "<radius>2</radius>", "<radius>-2</radius>", "parts", 2, "radius",
                       "-2"},
        t_refusal_case{"sheet_width_infinite", "<width>2070</width>", "<width>-inf</width>", "stock", 1, "width",
                       "-inf"},
        t_refusal_case{"negative_trim", "<top_thick>10</top_thick>", "<top_thick>-10</top_thick>", "stock", 1,
                       "top_thick", "-10"},
        t_refusal_case{"price_not_a_number", "<price>12.5</price>", "<price>nan</price>", "stock", 1, "price", "nan"},
        t_refusal_case{"negative_kerf", "<cutter_thickness>4</cutter_thickness>",
                       "<cutter_thickness>-4</cutter_thickness>", "technical_parameters", 0, "cutter_thickness", "-4"},
        t_refusal_case{"negative_cutter_diameter", "<cutter_diameter>0</cutter_diameter>",
                       "<cutter_diameter>-5</cutter_diameter>", "technical_parameters", 0, "cutter_diameter", "-5"},
        t_refusal_case{"resolution_not_a_number", "<resolution>1</resolution>", "<resolution>nan</resolution>",
                       "technical_parameters", 0, "resolution", "nan"},
        t_refusal_case{"resolution_minus_infinity", "<resolution>1</resolution>", "<resolution>-inf</resolution>",
                       "technical_parameters", 0, "resolution", "-inf"},
        t_refusal_case{"resolution_tiny", "<resolution>1</resolution>", "<resolution>1e-300</resolution>",
                       "technical_parameters", 0, "resolution", "1e-300"},
        t_refusal_case{"resolution_below_the_dialogs_bound", "<resolution>1</resolution>",
                       "<resolution>1e-7</resolution>", "technical_parameters", 0, "resolution", "1e-7"},
        t_refusal_case{"resolution_just_below_the_dialogs_bound", "<resolution>1</resolution>",
                       "<resolution>0.0000009</resolution>", "technical_parameters", 0, "resolution", "0.0000009"},
        t_refusal_case{"precision_infinite", "<precision>0.01</precision>", "<precision>inf</precision>",
                       "technical_parameters", 0, "precision", "inf"}),
    [](const testing::TestParamInfo<t_refusal_case>& info) { return std::string(info.param.name); });

const char* const k_triangle =
    "<polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex><vertex><x>60</x><y>0</y></vertex>"
    "<vertex><x>0</x><y>40</y><is_arc>0</is_arc></vertex></polygon>";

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

TEST_P(LoadsAsBefore, OpensWithTheValueTheReaderTakes)
{
    const t_loads_case& c = GetParam();
    const fs::path path = fs::temp_directory_path() / ("velmora_value_checks_loads_" + std::string(c.name) + ".xml");
    ASSERT_TRUE(write_project(path, replaced(c.replace, c.with)));
    t_loaded_values loaded;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    t_project_read_result detail;
    const int32_t read = load_project(path.string(), loaded.parts, true, loaded.stock, true, loaded.parameters, true,
                                      rectangular, true, linear, nested, true, nullptr, false, &detail);
    fs::remove(path);
    ASSERT_EQ(read, 1) << refused_value_place(detail.refused);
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
        t_loads_case{"part_quantity_negative", "<quantity>2</quantity>", "<quantity>-1</quantity>",
                     first_part_quantity, -1},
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
        // A polygon without a count takes the vertices it holds.
        t_loads_case{"vertex_count_absent_and_no_vertices", k_triangle, "<polygon></polygon>", outline_vertices, 0},
        t_loads_case{"vertex_count_absent_before_vertices", "<num_vertices>3</num_vertices>", "", outline_vertices,
                     3},
        // An arc without its record is the arc its bulge gives.
        t_loads_case{"arc_without_record_but_with_bulge", "<is_arc>0</is_arc>",
                     "<bulge>0.5</bulge><is_arc>1</is_arc>", outline_vertices, 3}),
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

}  // namespace
