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
    {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string text = replaced(c.replace, c.with);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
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
    ASSERT_EQ(parts.count(), 1);
    EXPECT_EQ(parts.items[0].quantity, 7);
    EXPECT_EQ(parameters.true_shape.resolution, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    ValueChecks, RefusedValue,
    testing::Values(
        t_refusal_case{"negative_quantity", "<quantity>2</quantity>", "<quantity>-1</quantity>", "parts", 1,
                       "quantity", "-1"},
        t_refusal_case{"negative_quantity_second_row", "<quantity>1</quantity></row></parts>",
                       "<quantity>-3</quantity></row></parts>", "parts", 2, "quantity", "-3"},
        t_refusal_case{"negative_length", "<length>300</length>", "<length>-300</length>", "parts", 1, "length",
                       "-300"},
        t_refusal_case{"length_not_a_number", "<length>300</length>", "<length>nan</length>", "parts", 1, "length",
                       "nan"},
        t_refusal_case{"infinite_width", "<width>200</width>", "<width>inf</width>", "parts", 1, "width", "inf"},
        t_refusal_case{"vertex_not_a_number", "<x>60</x>", "<x>nan</x>", "parts", 2, "x", "nan"},
        t_refusal_case{"hole_radius_zero", "<radius>2</radius>", "<radius>0</radius>", "parts", 2, "radius", "0"},
        t_refusal_case{"hole_radius_negative", "<radius>2</radius>", "<radius>-2</radius>", "parts", 2, "radius",
                       "-2"},
        t_refusal_case{"sheet_quantity_negative", "<quantity>1</quantity><price>", "<quantity>-2</quantity><price>",
                       "stock", 1, "quantity", "-2"},
        t_refusal_case{"sheet_width_infinite", "<width>2070</width>", "<width>-inf</width>", "stock", 1, "width",
                       "-inf"},
        t_refusal_case{"negative_trim", "<top_thick>10</top_thick>", "<top_thick>-10</top_thick>", "stock", 1,
                       "top_thick", "-10"},
        t_refusal_case{"negative_price", "<price>12.5</price>", "<price>-1</price>", "stock", 1, "price", "-1"},
        t_refusal_case{"negative_kerf", "<cutter_thickness>4</cutter_thickness>",
                       "<cutter_thickness>-4</cutter_thickness>", "technical_parameters", 0, "cutter_thickness", "-4"},
        t_refusal_case{"negative_cutter_diameter", "<cutter_diameter>0</cutter_diameter>",
                       "<cutter_diameter>-5</cutter_diameter>", "technical_parameters", 0, "cutter_diameter", "-5"},
        t_refusal_case{"resolution_zero", "<resolution>1</resolution>", "<resolution>0</resolution>",
                       "technical_parameters", 0, "resolution", "0"},
        t_refusal_case{"resolution_not_a_number", "<resolution>1</resolution>", "<resolution>nan</resolution>",
                       "technical_parameters", 0, "resolution", "nan"},
        t_refusal_case{"resolution_tiny", "<resolution>1</resolution>", "<resolution>1e-300</resolution>",
                       "technical_parameters", 0, "resolution", "1e-300"},
        t_refusal_case{"precision_infinite", "<precision>0.01</precision>", "<precision>inf</precision>",
                       "technical_parameters", 0, "precision", "inf"}),
    [](const testing::TestParamInfo<t_refusal_case>& info) { return std::string(info.param.name); });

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
