/*
 * Checks how the technical parameters are read from XML, written, saved and reset, with the fixed
 * values that stand in for absent keys and the report of texts that could not be taken as written.
 * A typical test starts from a record filled with distinctive numbers, reads a document into it
 * and compares fields, so a field the read left alone stands out. Several later suites send a text
 * through a project file and a parameters file, and what is saved must read back the same. Shared
 * tables try one text on many settings.
 */
#include "project/technical_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "project/project_file.h"
#include "project/record_files.h"
#include "project/value_checks.h"
#include "project/xml_values.h"
#include "project_test_support.h"
#include "ui_texts/language.h"

namespace {

using namespace project_test;

// Wraps the body in the element the reader expects and returns that element. The node refers to
// memory owned by the document, so the caller keeps the document alive for as long as it uses the
// node. Loading again into the same document discards the earlier tree. A body that does not parse
// is reported with its text, but the calling test goes on.
pugi::xml_node load(pugi::xml_document& document, const std::string& body)
{
    EXPECT_TRUE(document.load_string(("<technical_parameters>" + body + "</technical_parameters>").c_str())) << body;
    return document.child("technical_parameters");
}

// A record whose every field differs from both the defaults and the missing-key values, so a
// test sees which fields a read sets and which it keeps.
t_technical_parameters unusual()
{
    // The numbers 9 and 55 are easy to recognise in a failure message: if one turns up after a
    // read, the field was kept. A test that checks another field for being kept should give that
    // field a distinctive value here first.
    t_technical_parameters p;
    p.price_per_what = 5;
    p.round_to_fractional_index = 0;
    p.linear.optimization_level = 55;
    p.linear.cutter_thickness = d(9);
    p.linear.num_threads = 9;
    p.linear.precision = 9;
    p.rectangular.optimization_level = 55;
    p.rectangular.number_of_stages = 9;
    p.rectangular.max_digits_after_comma = 9;
    p.rectangular.first_direction_multi_stages = 1;
    p.rectangular.waste_type = 2;
    p.rectangular.cutter_thickness = d(9);
    p.rectangular.precision = 9;
    p.true_shape.optimization_level = 55;
    p.true_shape.num_threads = 9;
    p.true_shape.starting_corner = 3;
    p.true_shape.resolution = 9;
    p.dxf.allow_mix_layers = 0;
    p.dxf.linking_distance = 9;
    return p;
}

// The values a rectangular group takes when its keys are absent. They are not the constructor
// defaults: the level is 1 here and 100 there, the number of stages 3 and 0, the digits after the
// comma 1 and 3. Changing one set must not be taken as a reason to change the other.
void expect_rectangular_missing_values(const t_rectangular_parameters& r)
{
    EXPECT_TRUE(same_fields(r.cutter_thickness, d(0)));
    EXPECT_EQ(r.use_the_same_cutter_thickness_for_all_materials, 1);
    EXPECT_EQ(r.optimization_level, 1);
    EXPECT_EQ(r.first_direction_multi_stages, 0);
    EXPECT_EQ(r.number_of_stages, 3);
    EXPECT_EQ(r.waste_type, 0);
    EXPECT_DOUBLE_EQ(r.precision, 1e-6);
    EXPECT_EQ(r.num_threads, 2);
    EXPECT_EQ(r.max_digits_after_comma, 1);
    EXPECT_EQ(r.force_waste_to_fractional, 1);
    EXPECT_EQ(r.random_seed, 0);
}

// The same for the bar group. Its level also falls back to 1 although the constructor gives 100,
// and its precision falls back to 0.001, where the rectangular group uses 1e-6.
void expect_linear_missing_values(const t_linear_parameters& l)
{
    EXPECT_EQ(l.optimization_level, 1);
    EXPECT_TRUE(same_fields(l.cutter_thickness, d(0)));
    EXPECT_EQ(l.use_the_same_cutter_thickness_for_all_materials, 1);
    EXPECT_DOUBLE_EQ(l.precision, 0.001);
    EXPECT_EQ(l.force_waste_to_fractional, 1);
    EXPECT_EQ(l.ox_rotation_allowed, 1);
    EXPECT_EQ(l.oy_rotation_allowed, 1);
    EXPECT_EQ(l.oz_rotation_allowed, 1);
    EXPECT_EQ(l.num_threads, 2);
}

TEST(technical_parameters_xml, defaults_read_back_with_the_documented_differences)
{
    // Fields not touched here are written with their constructor values. Reading them into a
    // record from unusual() then proves that each checked value came from the document, since a
    // key lost on the way would leave a 9 or 55 or bring up the missing-key value.
    t_technical_parameters written;
    written.rectangular.random_seed = 17;
    written.rectangular.cutter_thickness = t_mixed_number{1, 8, 3.0};
    written.rectangular.minimal_useful_size = d(150.5);
    written.true_shape.random_seed = 4;
    written.true_shape.cutter_diameter = 2.5;
    written.dxf.linking_distance = 0.05;
    // The flags, the integers and the precision of this group get values other than their
    // missing-key values, for example 3 threads against 2 and precision 0.01 against 0.001. A key
    // dropped by the writer or misspelled in the reader therefore cannot pass as one that was
    // stored.
    t_linear_parameters& linear = written.linear;
    linear.optimization_level = 20;
    linear.cutter_thickness = t_mixed_number{1, 4, 3.0};
    linear.use_the_same_cutter_thickness_for_all_materials = 0;
    linear.max_pieces_per_bar = 6;
    linear.minimal_useful_size = d(500);
    linear.waste_less_equal_to = d(20.5);
    linear.waste_greater_equal_to = d(300);
    linear.precision = 0.01;
    linear.subtract_band_thickness_from_part_size = 1;
    linear.add_grinding_thickness_to_part_size = 1;
    linear.force_waste_to_fractional = 0;
    linear.optimization_type = 1;
    linear.random_seed = 9;
    linear.ox_rotation_allowed = 0;
    linear.oy_rotation_allowed = 0;
    linear.oz_rotation_allowed = 0;
    linear.use_global_rotation_for_all_materials = 1;
    linear.num_threads = 3;
    pugi::xml_document document;
    write_technical_parameters_xml(written, document.append_child("technical_parameters"));

    t_technical_parameters read = unusual();
    read_technical_parameters_xml(read, document.child("technical_parameters"));

    EXPECT_EQ(read.price_per_what, 0);
    EXPECT_EQ(read.round_to_fractional_index, 3);
    const t_rectangular_parameters& r = read.rectangular;
    EXPECT_EQ(r.random_seed, 17);
    EXPECT_TRUE(same_fields(r.cutter_thickness, t_mixed_number{1, 8, 3.0}));
    EXPECT_TRUE(same_fields(r.minimal_useful_size, d(150.5)));
    // 100 is the constructor's level, stored and read unchanged because it lies between 1 and 200.
    // An absent key would have given 1.
    EXPECT_EQ(r.optimization_level, 100);
    EXPECT_EQ(r.number_of_stages, 1) << "a stored 0 reads as 1";
    // Likewise the constructor's 3, where an absent key would give 1.
    EXPECT_EQ(r.max_digits_after_comma, 3);
    EXPECT_DOUBLE_EQ(r.precision, 1e-6);
    EXPECT_EQ(r.num_threads, 2);
    EXPECT_EQ(r.force_waste_to_fractional, 1);
    EXPECT_EQ(r.use_the_same_cutter_thickness_for_all_materials, 1);

    const t_true_shape_parameters& t = read.true_shape;
    EXPECT_EQ(t.optimization_level, 1);
    EXPECT_EQ(t.rotation_center, 1);
    EXPECT_DOUBLE_EQ(t.precision, 1e-6);
    EXPECT_DOUBLE_EQ(t.resolution, 1.0);
    EXPECT_DOUBLE_EQ(t.cutter_diameter, 2.5);
    EXPECT_EQ(t.random_seed, 4);
    EXPECT_EQ(t.allow_part_in_part, 1);
    // The constructor's thread count, which shows that the writer stores it; a missing key would
    // read as 2.
    EXPECT_EQ(t.num_threads, 4);
    EXPECT_EQ(t.starting_corner, 0);

    EXPECT_EQ(read.dxf.allow_mix_layers, 1);
    EXPECT_DOUBLE_EQ(read.dxf.linking_distance, 0.05);

    // The bar engine's group comes back whole.
    const t_linear_parameters& l = read.linear;
    EXPECT_EQ(l.optimization_level, 20);
    EXPECT_TRUE(same_fields(l.cutter_thickness, linear.cutter_thickness));
    EXPECT_EQ(l.use_the_same_cutter_thickness_for_all_materials, 0);
    EXPECT_EQ(l.max_pieces_per_bar, 6);
    EXPECT_TRUE(same_fields(l.minimal_useful_size, d(500)));
    EXPECT_TRUE(same_fields(l.waste_less_equal_to, d(20.5)));
    EXPECT_TRUE(same_fields(l.waste_greater_equal_to, d(300)));
    EXPECT_DOUBLE_EQ(l.precision, 0.01);
    EXPECT_EQ(l.subtract_band_thickness_from_part_size, 1);
    EXPECT_EQ(l.add_grinding_thickness_to_part_size, 1);
    EXPECT_EQ(l.force_waste_to_fractional, 0);
    EXPECT_EQ(l.optimization_type, 1);
    EXPECT_EQ(l.random_seed, 9);
    EXPECT_EQ(l.ox_rotation_allowed, 0);
    EXPECT_EQ(l.oy_rotation_allowed, 0);
    EXPECT_EQ(l.oz_rotation_allowed, 0);
    EXPECT_EQ(l.use_global_rotation_for_all_materials, 1);
    EXPECT_EQ(l.num_threads, 3);
}

// An absent group element means two different things. The rectangular and linear groups are then
// looked up among the keys directly under technical_parameters, find nothing there and take their
// missing-key values. The true_shape and dxf groups have no such flat form, so the read leaves
// them as they were.
TEST(technical_parameters_xml, missing_keys_take_fixed_values_and_missing_groups_keep_theirs)
{
    pugi::xml_document document;
    t_technical_parameters p = unusual();
    read_technical_parameters_xml(p, load(document, ""));
    EXPECT_EQ(p.price_per_what, 0);
    EXPECT_EQ(p.round_to_fractional_index, 3);
    expect_rectangular_missing_values(p.rectangular);
    expect_linear_missing_values(p.linear);
    EXPECT_EQ(p.true_shape.optimization_level, 55) << "no true_shape element: the group is kept";
    EXPECT_EQ(p.true_shape.num_threads, 9);
    EXPECT_EQ(p.dxf.allow_mix_layers, 0) << "no dxf element: the group is kept";
    EXPECT_DOUBLE_EQ(p.dxf.linking_distance, 9);

    // Now the four elements exist but are empty. That is enough for true_shape and dxf to be read,
    // so their absent keys take fixed values: the true-shape level goes from 55 to 1 and the
    // linking distance from 9 to 0.01.
    pugi::xml_document with_groups;
    p = unusual();
    read_technical_parameters_xml(p, load(with_groups, "<rectangular/><linear/><true_shape/><dxf/>"));
    expect_rectangular_missing_values(p.rectangular);
    expect_linear_missing_values(p.linear);
    EXPECT_EQ(p.true_shape.optimization_level, 1);
    EXPECT_EQ(p.true_shape.num_threads, 2) << "missing: 2, not the constructor's 4";
    EXPECT_EQ(p.true_shape.rotation_center, 1);
    EXPECT_DOUBLE_EQ(p.true_shape.resolution, 1.0);
    EXPECT_EQ(p.dxf.allow_mix_layers, 1);
    EXPECT_DOUBLE_EQ(p.dxf.linking_distance, 0.01);
}

// The check is a function, since the cases look at different groups and different numbers of
// fields. It gets the record after the read and makes its own expectations.
struct t_parameter_case {
    const char* name;
    const char* body;
    std::function<void(const t_technical_parameters&)> check;
};

class parameter_reading : public ::testing::TestWithParam<t_parameter_case> {};

TEST_P(parameter_reading, reads_each_key_by_its_rule)
{
    const t_parameter_case& c = GetParam();
    pugi::xml_document document;
    // Starting from unusual() lets a case tell three outcomes apart: the value from the text, the
    // missing-key value, and the old value kept.
    t_technical_parameters p = unusual();
    read_technical_parameters_xml(p, load(document, c.body));
    c.check(p);
}

INSTANTIATE_TEST_SUITE_P(
    cases, parameter_reading,
    ::testing::Values(
        t_parameter_case{"stages_missing", "<rectangular/>",
                         [](const t_technical_parameters& p) { EXPECT_EQ(p.rectangular.number_of_stages, 3); }},
        t_parameter_case{"stages_zero", "<rectangular><number_of_stages>0</number_of_stages></rectangular>",
                         [](const t_technical_parameters& p) { EXPECT_EQ(p.rectangular.number_of_stages, 1); }},
        t_parameter_case{"stages_negative", "<rectangular><number_of_stages>-4</number_of_stages></rectangular>",
                         [](const t_technical_parameters& p) { EXPECT_EQ(p.rectangular.number_of_stages, 1); }},
        t_parameter_case{"stages_two", "<rectangular><number_of_stages>2</number_of_stages></rectangular>",
                         [](const t_technical_parameters& p) { EXPECT_EQ(p.rectangular.number_of_stages, 2); }},
        t_parameter_case{"threads_zero", "<true_shape><num_threads>0</num_threads></true_shape>",
                         [](const t_technical_parameters& p) { EXPECT_EQ(p.true_shape.num_threads, 2); }},
        t_parameter_case{"threads_eight", "<true_shape><num_threads>8</num_threads></true_shape>",
                         [](const t_technical_parameters& p) { EXPECT_EQ(p.true_shape.num_threads, 8); }},
        t_parameter_case{"precision_below_six_decimals",
                         "<true_shape><precision>0.000000</precision></true_shape>",
                         [](const t_technical_parameters& p) { EXPECT_DOUBLE_EQ(p.true_shape.precision, 0.0); }},
        t_parameter_case{"digit_choice_empty_keeps_the_field",
                         "<rectangular><waste_type/><first_direction_multi_stages></first_direction_multi_stages>"
                         "</rectangular><true_shape><starting_corner/></true_shape>",
                         [](const t_technical_parameters& p) {
                             // An empty element is not the same as an absent one for these
                             // one-digit choices. The 2, 1 and 3 set by unusual() stay in place,
                             // whereas with the key absent waste_type and
                             // first_direction_multi_stages would both become 0.
                             EXPECT_EQ(p.rectangular.waste_type, 2);
                             EXPECT_EQ(p.rectangular.first_direction_multi_stages, 1);
                             EXPECT_EQ(p.true_shape.starting_corner, 3);
                         }},
        t_parameter_case{"digit_choice_whole_text",
                         "<rectangular><waste_type>12</waste_type></rectangular>"
                         "<true_shape><starting_corner>2</starting_corner><cutter_type>1</cutter_type></true_shape>",
                         [](const t_technical_parameters& p) {
                             // waste_type knows the choices 0 to 2. The text is judged as a whole:
                             // reading its first digit would give 1, and skipping it would leave
                             // the 2 from unusual().
                             EXPECT_EQ(p.rectangular.waste_type, 0) << "12 names no choice: the default";
                             EXPECT_EQ(p.true_shape.starting_corner, 2);
                             EXPECT_EQ(p.true_shape.cutter_type, 1);
                         }},
        // A flag is 0 or 1; any other number names neither and is the default (earlier releases
        // took any number above 0 as 1); an empty text reads as 0, as it always has.
        t_parameter_case{"flags_other_than_0_or_1_are_the_default",
                         "<rectangular><cut_all_strips_first>5</cut_all_strips_first>"
                         "<use_the_same_cutter_thickness_for_all_materials/>"
                         "<force_waste_to_fractional>-1</force_waste_to_fractional></rectangular>",
                         [](const t_technical_parameters& p) {
                             // The defaults differ from flag to flag: 5 becomes 0 for
                             // cut_all_strips_first, while -1 becomes 1 for
                             // force_waste_to_fractional. The empty flag between them reads as 0
                             // even though its own default is 1, so empty, absent and invalid
                             // texts have to be kept apart.
                             EXPECT_EQ(p.rectangular.cut_all_strips_first, 0);
                             EXPECT_EQ(p.rectangular.use_the_same_cutter_thickness_for_all_materials, 0);
                             EXPECT_EQ(p.rectangular.force_waste_to_fractional, 1);
                         }},
        t_parameter_case{"flat_suffixed_keys_carry_both_groups",
                         "<cutter_thickness_2d>3</cutter_thickness_2d><cutter_thickness_1d>4</cutter_thickness_1d>",
                         [](const t_technical_parameters& p) {
                             // With no group elements the suffix decides who gets a flat key: _2d
                             // goes to the rectangular group and _1d to the linear one.
                             EXPECT_TRUE(same_fields(p.rectangular.cutter_thickness, d(3)));
                             EXPECT_TRUE(same_fields(p.linear.cutter_thickness, d(4)));
                         }},
        t_parameter_case{"plain_key_wins_over_suffixed_ones",
                         "<cutter_thickness_2d>3</cutter_thickness_2d><cutter_thickness>5</cutter_thickness>"
                         "<cutter_thickness_1d>4</cutter_thickness_1d>",
                         [](const t_technical_parameters& p) {
                             // The plain key stands between the two suffixed ones, so neither the
                             // first nor the last key in the document wins by its position. Its 5
                             // goes to both groups.
                             EXPECT_TRUE(same_fields(p.rectangular.cutter_thickness, d(5)));
                             EXPECT_TRUE(same_fields(p.linear.cutter_thickness, d(5)));
                         }},
        t_parameter_case{"group_elements_win_over_flat_keys",
                         "<cutter_thickness_2d>3</cutter_thickness_2d><cutter_thickness_1d>4</cutter_thickness_1d>"
                         "<rectangular><minimal_useful_size_2d>7</minimal_useful_size_2d></rectangular>",
                         [](const t_technical_parameters& p) {
                             // Once the rectangular element exists, its group no longer looks
                             // among the flat keys: the cutter thickness is absent inside it and
                             // becomes 0, not the flat 3. The choice is made for each group on its
                             // own, so linear, which has no element, still takes the flat 4. A
                             // suffixed name is also understood inside the element.
                             EXPECT_TRUE(same_fields(p.rectangular.cutter_thickness, d(0)));
                             EXPECT_TRUE(same_fields(p.rectangular.minimal_useful_size, d(7)));
                             EXPECT_TRUE(same_fields(p.linear.cutter_thickness, d(4)));
                         }},
        t_parameter_case{"linear_group_element",
                         "<linear><optimization_level>3</optimization_level><waste_less_equal_to>5</waste_less_equal_to>"
                         "<waste_greater_equal_to_1d>6</waste_greater_equal_to_1d><num_threads>3</num_threads>"
                         "<oz_rotation_allowed>0</oz_rotation_allowed></linear>",
                         [](const t_technical_parameters& p) {
                             // Plain and suffixed keys may be mixed within one element:
                             // waste_less_equal_to and waste_greater_equal_to_1d are both found.
                             EXPECT_EQ(p.linear.optimization_level, 3);
                             EXPECT_TRUE(same_fields(p.linear.waste_less_equal_to, d(5)));
                             EXPECT_TRUE(same_fields(p.linear.waste_greater_equal_to, d(6)));
                             EXPECT_EQ(p.linear.num_threads, 3);
                             EXPECT_EQ(p.linear.oz_rotation_allowed, 0);
                             EXPECT_EQ(p.rectangular.optimization_level, 1) << "flat: from the element itself";
                         }},
        // The settings slider runs from 1 to 200; a level beyond it, which a true-shape run would
        // search for without end, is taken at the bound, in both groups the slider sets.
        t_parameter_case{"levels_beyond_the_slider_are_taken_at_its_bounds",
                         "<rectangular><optimization_level>2147483648</optimization_level></rectangular>"
                         "<true_shape><optimization_level>201</optimization_level></true_shape>"
                         "<linear><optimization_level>0</optimization_level></linear>",
                         [](const t_technical_parameters& p) {
                             // 2147483648 is one more than a 32-bit integer can hold. The bound
                             // has to be applied before the number is narrowed, because a value
                             // wrapped to negative would end at 1 and not at 200.
                             EXPECT_EQ(p.rectangular.optimization_level, 200);
                             EXPECT_EQ(p.true_shape.optimization_level, 200);
                             EXPECT_EQ(p.linear.optimization_level, 0) << "no slider; the bar feeding bounds it";
                         }},
        t_parameter_case{"levels_below_the_slider_are_taken_at_its_bounds",
                         "<rectangular><optimization_level>0</optimization_level></rectangular>"
                         "<true_shape><optimization_level>-2147483649</optimization_level></true_shape>",
                         [](const t_technical_parameters& p) {
                             // The mirror case: -2147483649 is one less than a 32-bit integer can
                             // hold, and if it wrapped to a large positive number it would end at
                             // 200 and not at 1.
                             EXPECT_EQ(p.rectangular.optimization_level, 1);
                             EXPECT_EQ(p.true_shape.optimization_level, 1);
                         }},
        t_parameter_case{"levels_on_the_slider_stay",
                         "<rectangular><optimization_level>200</optimization_level></rectangular>"
                         "<true_shape><optimization_level>1</optimization_level></true_shape>",
                         [](const t_technical_parameters& p) {
                             // Both bounds belong to the range, so 200 and 1 pass as they are.
                             EXPECT_EQ(p.rectangular.optimization_level, 200);
                             EXPECT_EQ(p.true_shape.optimization_level, 1);
                         }},
        t_parameter_case{"hostile_texts_give_clean_values",
                         "<price_per_what>abc</price_per_what><round_to_fractional_index>99999999999</round_to_fractional_index>"
                         "<rectangular><precision>x</precision><cutter_thickness>1/0</cutter_thickness>"
                         "<optimization_level>-99999999999</optimization_level></rectangular>",
                         [](const t_technical_parameters& p) {
                             // A text with no number gives 0 for price_per_what and for the
                             // precision, which is not the precision's missing-key value of 1e-6.
                             // An integer that is too large stops at the 32-bit limit. For 1/0 the
                             // test asks just that no zero denominator is stored, since later
                             // arithmetic would divide by it.
                             EXPECT_EQ(p.price_per_what, 0);
                             EXPECT_EQ(p.round_to_fractional_index, 2147483647);
                             EXPECT_DOUBLE_EQ(p.rectangular.precision, 0);
                             EXPECT_EQ(p.rectangular.optimization_level, 1) << "the slider's bound";
                             EXPECT_NE(p.rectangular.cutter_thickness.denominator, 0);
                         }}),
    [](const ::testing::TestParamInfo<t_parameter_case>& info) { return std::string(info.param.name); });

TEST(technical_parameters_file, flat_layout_of_a_related_product)
{
    // A flat file has one set of keys for both groups. Level 7 and precision 0.01 therefore show
    // up in the rectangular and the linear group alike, while the cutter thickness and the minimal
    // useful size differ between them. Starting from unusual() shows that the two groups without a
    // flat form are kept.
    t_technical_parameters p = unusual();
    ASSERT_TRUE(load_technical_parameters(p, data_file("flat_technical_parameters.xml")));
    EXPECT_EQ(p.price_per_what, 1);
    EXPECT_EQ(p.round_to_fractional_index, 3);
    EXPECT_TRUE(same_fields(p.rectangular.cutter_thickness, t_mixed_number{1, 8, 3.0}));
    EXPECT_TRUE(same_fields(p.rectangular.minimal_useful_size, d(150)));
    EXPECT_EQ(p.rectangular.optimization_level, 7);
    EXPECT_EQ(p.rectangular.number_of_stages, 2);
    EXPECT_EQ(p.rectangular.waste_type, 2) << "at the end of the sheet, as the file format defines it";
    EXPECT_DOUBLE_EQ(p.rectangular.precision, 0.01);
    EXPECT_TRUE(same_fields(p.rectangular.edge_band_tollerance, d(0.5)));
    EXPECT_EQ(p.rectangular.max_digits_after_comma, 1);

    EXPECT_TRUE(same_fields(p.linear.cutter_thickness, d(4)));
    EXPECT_TRUE(same_fields(p.linear.minimal_useful_size, d(300.5)));
    EXPECT_TRUE(same_fields(p.linear.waste_less_equal_to, d(10)));
    EXPECT_TRUE(same_fields(p.linear.waste_greater_equal_to, d(20)));
    EXPECT_EQ(p.linear.optimization_level, 7);
    EXPECT_EQ(p.linear.max_pieces_per_bar, 12);
    EXPECT_DOUBLE_EQ(p.linear.precision, 0.01);
    EXPECT_EQ(p.linear.ox_rotation_allowed, 0);
    EXPECT_EQ(p.linear.oy_rotation_allowed, 1);

    EXPECT_EQ(p.true_shape.optimization_level, 55) << "no true_shape element: kept";
    EXPECT_EQ(p.dxf.allow_mix_layers, 0) << "no dxf element: kept";
}

TEST(technical_parameters_init, resets_every_group_to_the_constructor_defaults)
{
    t_technical_parameters p = unusual();
    // A reset gives the constructor values and not the missing-key ones: level 100 and not 1, four
    // true-shape threads and not two. The 0 stages are a value a file cannot give back, since a
    // stored 0 reads as 1.
    init_technical_parameters(p);
    EXPECT_EQ(p.rectangular.optimization_level, 100);
    EXPECT_EQ(p.rectangular.number_of_stages, 0);
    EXPECT_EQ(p.rectangular.max_digits_after_comma, 3);
    EXPECT_EQ(p.linear.optimization_level, 100);
    EXPECT_EQ(p.true_shape.num_threads, 4);
    EXPECT_EQ(p.round_to_fractional_index, 3);
    EXPECT_DOUBLE_EQ(p.dxf.linking_distance, 0.01);
}

// Decimal parameters with more than six decimals, at and near the bounds the settings dialog and
// the project load hold them to: what is written reads back as the same number, through a
// project file (whose load refuses a raster height in (0, 1e-6]) and through the technical
// parameters file. Six decimals would write 0.0000012 as 0.000001, a height the load refuses.
struct t_decimal_round_trip_case {
    const char* name;
    // Returns a reference, so one accessor serves both to set the value before saving and to look
    // at it after loading. The reference points into the record passed in and must not outlive it.
    std::function<double&(t_technical_parameters&)> field;
    double value;
};
// GoogleTest finds this function through the type of its argument and uses it to print the
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const t_decimal_round_trip_case& c, std::ostream* out) { *out << c.name; }

double& resolution_field(t_technical_parameters& p) { return p.true_shape.resolution; }
double& cutter_field(t_technical_parameters& p) { return p.true_shape.cutter_diameter; }
double& true_shape_precision_field(t_technical_parameters& p) { return p.true_shape.precision; }
double& rectangular_precision_field(t_technical_parameters& p) { return p.rectangular.precision; }
double& linear_precision_field(t_technical_parameters& p) { return p.linear.precision; }
double& linking_distance_field(t_technical_parameters& p) { return p.dxf.linking_distance; }

class decimal_parameter_round_trip : public ::testing::TestWithParam<t_decimal_round_trip_case> {};

TEST_P(decimal_parameter_round_trip, reads_back_as_written_from_a_project_and_a_parameters_file)
{
    const t_decimal_round_trip_case& c = GetParam();
    t_technical_parameters written;
    // Just one field departs from the constructor values, so if the project is refused, this value
    // is the likely cause, and the message names the place.
    c.field(written) = c.value;
    const t_temp_dir dir;

    t_parts_list parts;
    t_stock_list stock;
    ASSERT_TRUE(save_project(dir.file("project.xml"), parts, true, stock, true, written, true, nullptr,
                             nullptr, nullptr, false, nullptr, nullptr));
    // The target starts from other numbers, so a load that skips the parameters cannot pass. The
    // parts and stock lists are empty and no results are saved, which keeps the test to the
    // parameters alone.
    t_technical_parameters from_project = unusual();
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list true_shape;
    t_project_read_result detail;
    ASSERT_EQ(load_project(dir.file("project.xml"), parts, true, stock, true, from_project, true, rectangular, false,
                           linear, true_shape, false, nullptr, false, &detail),
              1)
        << refused_value_place(detail.refused);
    // The comparison is exact on purpose. A tolerance would hide a writer that drops digits:
    // 0.0000012 and 0.000001 are only 2e-7 apart, yet one is accepted as a raster height and the
    // other is refused.
    EXPECT_EQ(c.field(from_project), c.value) << read_file(dir.file("project.xml"));

    // The same record goes through the parameters file as well, as it is saved and loaded by other
    // functions than the project.
    ASSERT_TRUE(save_technical_parameters(written, dir.file("technical.xml")));
    t_technical_parameters from_file = unusual();
    ASSERT_TRUE(load_technical_parameters(from_file, dir.file("technical.xml")));
    EXPECT_EQ(c.field(from_file), c.value) << read_file(dir.file("technical.xml"));
}

// With six decimals 1.0000001e-6 and 1.4999999e-6 would both become 0.000001, and 4e-7, 1e-7 and
// 1e-300 would become 0. The value 0.25 fits into six decimals and guards the ordinary path, while
// 1e300 covers the large end. The value 0.123456789012345 needs fifteen decimals to come back as
// the same double.
INSTANTIATE_TEST_SUITE_P(
    values, decimal_parameter_round_trip,
    ::testing::Values(t_decimal_round_trip_case{"resolution_of_the_report", resolution_field, 0.0000012},
                      t_decimal_round_trip_case{"resolution_just_above_the_bound", resolution_field,
                                                1.0000001e-6},
                      t_decimal_round_trip_case{"resolution_below_the_rounding_up", resolution_field,
                                                1.4999999e-6},
                      t_decimal_round_trip_case{"resolution_with_many_digits", resolution_field,
                                                0.123456789012345},
                      t_decimal_round_trip_case{"resolution_six_decimals", resolution_field, 0.25},
                      t_decimal_round_trip_case{"resolution_huge", resolution_field, 1e300},
                      t_decimal_round_trip_case{"cutter_below_six_decimals", cutter_field, 4e-7},
                      t_decimal_round_trip_case{"true_shape_precision_below_six_decimals",
                                                true_shape_precision_field, 1e-7},
                      t_decimal_round_trip_case{"rectangular_precision_tiny", rectangular_precision_field,
                                                1e-300},
                      t_decimal_round_trip_case{"linear_precision_with_eight_decimals",
                                                linear_precision_field, 0.00012345},
                      t_decimal_round_trip_case{"linking_distance_half_a_millionth", linking_distance_field,
                                                5e-7}),
    [](const ::testing::TestParamInfo<t_decimal_round_trip_case>& info) { return std::string(info.param.name); });

// The settings stored as one digit, each with the choices the settings dialog and the engines
// know and its default: a text that names one of them is read as it, any other is taken as the
// default and named (a project's Open and the start-up tell the user), and what is then saved
// reads back the same, without a word. Earlier releases read the first character less '0':
// "nan" became 62, was saved so and read back as 6.
struct t_choice_field {
    const char* group;
    const char* key;
    int8_t count;     // the choices are 0 .. count - 1
    int8_t fallback;  // the default
    std::function<int8_t&(t_technical_parameters&)> field;
};

// The text cases are shared by all rows, which limits count to 2 up to 9: the text 1 must name a
// choice of every field, and the text 9 must name none. A setting with more choices would need its
// own texts. The list is built on the first call and then kept, so the returned reference stays
// valid.
const std::vector<t_choice_field>& choice_fields()
{
    static const std::vector<t_choice_field> fields = {
        {"rectangular", "first_direction_multi_stages", 3, 0,
         [](t_technical_parameters& p) -> int8_t& { return p.rectangular.first_direction_multi_stages; }},
        {"rectangular", "waste_type", 3, 0,
         [](t_technical_parameters& p) -> int8_t& { return p.rectangular.waste_type; }},
        {"true_shape", "rotation_center", 2, 1,
         [](t_technical_parameters& p) -> int8_t& { return p.true_shape.rotation_center; }},
        {"true_shape", "starting_corner", 4, 0,
         [](t_technical_parameters& p) -> int8_t& { return p.true_shape.starting_corner; }},
        {"true_shape", "starting_direction", 2, 0,
         [](t_technical_parameters& p) -> int8_t& { return p.true_shape.starting_direction; }},
        {"true_shape", "cutter_type", 2, 0,
         [](t_technical_parameters& p) -> int8_t& { return p.true_shape.cutter_type; }},
    };
    return fields;
}

// Text and expected choice depend on the number of choices, so both are functions of it. For a
// field of three choices the last one is written as 2, for a field of four as 3.
struct t_choice_text_case {
    const char* name;
    // The text for a field of `count` choices, and the choice it names (-1: none).
    std::function<std::string(int8_t count)> text;
    std::function<int32_t(int8_t count)> names;
};
void PrintTo(const t_choice_text_case& c, std::ostream* out) { *out << c.name; }

// For texts that are no choice of any field, whatever its count; the test turns -1 into the
// field's own fallback.
int32_t names_none(int8_t) { return -1; }

// Builds a document with a single setting in it; the other keys are absent and read silently at
// their missing-key values. The outer data element lets the same file be opened as a project and
// as a parameters file. The text goes in without escaping, so it must not contain markup
// characters.
std::string parameters_document(const t_choice_field& field, const std::string& text)
{
    return std::string("<?xml version=\"1.0\"?>\n<data><technical_parameters><") + field.group + "><" + field.key +
           ">" + text + "</" + field.key + "></" + field.group + "></technical_parameters></data>\n";
}

// A record whose every choice is neither its default nor read from the file's other choices.
t_technical_parameters away_from_the_defaults()
{
    t_technical_parameters p;
    // Takes the last choice, or the first where the last is the default. With three choices and
    // default 0 this gives 2; rotation_center, with two choices and default 1, gets 0. A read that
    // leaves the field alone thus cannot look like one that took the default.
    for (const t_choice_field& field : choice_fields())
        field.field(p) = static_cast<int8_t>(field.count - 1 == field.fallback ? 0 : field.count - 1);
    return p;
}

class choice_setting_text : public ::testing::TestWithParam<t_choice_text_case> {};

TEST_P(choice_setting_text, is_read_as_its_choice_or_as_the_default_with_a_word_and_saved_so)
{
    const t_choice_text_case& c = GetParam();
    // All fields run within one test, so a failed ASSERT ends it and the fields after it are not
    // tried. The trace below adds the key and the text to each failure, which is how to tell which
    // field it was.
    for (const t_choice_field& field : choice_fields()) {
        const std::string text = c.text(field.count);
        SCOPED_TRACE(std::string(field.key) + " \"" + text + "\"");
        const int32_t named = c.names(field.count);
        // A negative result means that the text names no choice, and the field's default is
        // expected. For the text 9 that is 1 for rotation_center and 0 for the other fields.
        const int8_t expected = named >= 0 ? static_cast<int8_t>(named) : field.fallback;
        // Checks the report that goes with the value. An ASSERT inside the lambda leaves only the
        // lambda, so the test goes on after it; the size is asserted first because the lines after
        // it index the first entry.
        const auto expect_named = [&](const std::vector<t_clamped_value>& clamped) {
            if (named >= 0) {
                EXPECT_TRUE(clamped.empty()) << "a choice is taken without a word";
                return;
            }
            ASSERT_EQ(clamped.size(), 1U);
            EXPECT_EQ(clamped[0].group, field.group);
            EXPECT_EQ(clamped[0].key, field.key);
            // The entry keeps the text as it stood in the file, so the user can find it there.
            EXPECT_EQ(clamped[0].text, text);
            EXPECT_EQ(clamped[0].taken, field.fallback);
            EXPECT_TRUE(clamped[0].default_taken);
        };
        const t_temp_dir dir;
        write_file(dir.file("in.xml"), parameters_document(field, text));

        // A project.
        t_parts_list parts;
        t_stock_list stock;
        t_rectangular_sheet_list rectangular;
        t_bar_result_list linear;
        t_nested_sheet_list true_shape;
        t_technical_parameters from_project = away_from_the_defaults();
        t_project_read_result detail;
        // A text that names no choice does not make the load fail: the result is still 1, and the
        // replacement is listed in detail.clamped. Refused values are a separate matter, and their
        // place is printed if the load fails.
        ASSERT_EQ(load_project(dir.file("in.xml"), parts, true, stock, true, from_project, true, rectangular, false,
                               linear, true_shape, false, nullptr, false, &detail),
                  1)
            << refused_value_place(detail.refused);
        EXPECT_EQ(field.field(from_project), expected);
        expect_named(detail.clamped);
        ASSERT_TRUE(save_project(dir.file("saved.xml"), parts, true, stock, true, from_project, true, nullptr, nullptr,
                                 nullptr, false, nullptr, nullptr));
        // The second read starts from a record away from the defaults again. Had the save left an
        // unusable value in the file, the value or the report of this read would show it.
        t_technical_parameters reopened = away_from_the_defaults();
        // The same detail object is passed in again, so the empty report expected below also
        // requires the load to drop the entries of the first read.
        ASSERT_EQ(load_project(dir.file("saved.xml"), parts, true, stock, true, reopened, true, rectangular, false,
                               linear, true_shape, false, nullptr, false, &detail),
                  1);
        EXPECT_EQ(field.field(reopened), expected) << read_file(dir.file("saved.xml"));
        EXPECT_TRUE(detail.clamped.empty()) << "the saved project opens without a word";

        // The technical parameters file.
        t_technical_parameters from_file = away_from_the_defaults();
        t_parameters_check check;
        // Reads the very file that was opened as a project above. Both loaders must agree on the
        // value and on the report, or a setting would change with the way it is loaded.
        ASSERT_TRUE(load_technical_parameters(from_file, dir.file("in.xml"), &check));
        EXPECT_EQ(field.field(from_file), expected);
        EXPECT_TRUE(check.refused.empty());
        expect_named(check.clamped);
        ASSERT_TRUE(save_technical_parameters(from_file, dir.file("technical.xml")));
        t_technical_parameters read_back = away_from_the_defaults();
        // The check object is reused too, so an entry left from the first read would make the last
        // expectation fail.
        ASSERT_TRUE(load_technical_parameters(read_back, dir.file("technical.xml"), &check));
        EXPECT_EQ(field.field(read_back), expected) << read_file(dir.file("technical.xml"));
        EXPECT_TRUE(check.clamped.empty()) << "the saved file reads without a word";
    }
}

// What counts is the number and not its spelling: blanks, a leading zero, a sign, an exponent or a
// zero fraction still name a choice, while 1.5, 1,0 and 1 x do not. For starting_corner, with four
// choices, one_past_the_last_choice writes 4 and expects 0; for rotation_center, with two, it
// writes 2 and expects 1.
INSTANTIATE_TEST_SUITE_P(
    cases, choice_setting_text,
    ::testing::Values(
        t_choice_text_case{"the_first_choice", [](int8_t) { return std::string("0"); }, [](int8_t) { return 0; }},
        t_choice_text_case{"the_last_choice", [](int8_t count) { return std::to_string(count - 1); },
                           [](int8_t count) { return count - 1; }},
        t_choice_text_case{"blanks_around_a_choice", [](int8_t) { return std::string(" 1\n"); },
                           [](int8_t) { return 1; }},
        t_choice_text_case{"leading_zero", [](int8_t) { return std::string("01"); }, [](int8_t) { return 1; }},
        t_choice_text_case{"not_a_number", [](int8_t) { return std::string("nan"); }, names_none},
        t_choice_text_case{"a_letter", [](int8_t) { return std::string("b"); }, names_none},
        t_choice_text_case{"a_capital_letter", [](int8_t) { return std::string("Z"); }, names_none},
        t_choice_text_case{"one_past_the_last_choice", [](int8_t count) { return std::to_string(count); },
                           names_none},
        t_choice_text_case{"digit_nine", [](int8_t) { return std::string("9"); }, names_none},
        t_choice_text_case{"negative_one", [](int8_t) { return std::string("-1"); }, names_none},
        // Whole numbers in any form name their choice, as other programs write them.
        t_choice_text_case{"negative_zero", [](int8_t) { return std::string("-0"); }, [](int8_t) { return 0; }},
        t_choice_text_case{"a_sign", [](int8_t) { return std::string("+1"); }, [](int8_t) { return 1; }},
        t_choice_text_case{"an_exponent", [](int8_t) { return std::string("1e0"); }, [](int8_t) { return 1; }},
        t_choice_text_case{"zero_with_decimals", [](int8_t) { return std::string("0.000"); },
                           [](int8_t) { return 0; }},
        t_choice_text_case{"a_whole_decimal_past_the_last_choice",
                           [](int8_t count) { return std::to_string(count) + ".0"; }, names_none},
        t_choice_text_case{"a_fraction", [](int8_t) { return std::string("1.5"); }, names_none},
        t_choice_text_case{"a_comma_fraction", [](int8_t) { return std::string("1,0"); }, names_none},
        t_choice_text_case{"two_digits", [](int8_t) { return std::string("10"); }, names_none},
        t_choice_text_case{"a_choice_then_digits", [](int8_t) { return std::string("12"); }, names_none},
        t_choice_text_case{"what_62_was_saved_as", [](int8_t) { return std::string("62"); }, names_none},
        t_choice_text_case{"a_decimal", [](int8_t) { return std::string("1.0"); }, [](int8_t) { return 1; }},
        t_choice_text_case{"a_choice_then_a_word", [](int8_t) { return std::string("1 x"); }, names_none},
        t_choice_text_case{"far_beyond_int", [](int8_t) { return std::string("99999999999999999999"); },
                           names_none}),
    [](const ::testing::TestParamInfo<t_choice_text_case>& info) { return std::string(info.param.name); });

// The counterpart of the round-trip tests: extra digits are for values that need them. A number
// that fits into six decimals keeps that form, so files with ordinary settings look the same as
// before.
TEST(technical_parameters_xml, values_of_six_decimals_keep_their_written_form)
{
    t_technical_parameters p;
    p.true_shape.resolution = 0.5;
    p.true_shape.cutter_diameter = 2;
    pugi::xml_document document;
    write_technical_parameters_xml(p, document.append_child("technical_parameters"));
    const pugi::xml_node true_shape = document.child("technical_parameters").child("true_shape");
    // Compared as text, because reading the number back would not tell 0.5 from 0.500000.
    EXPECT_STREQ(true_shape.child_value("resolution"), "0.500000");
    EXPECT_STREQ(true_shape.child_value("cutter_diameter"), "2.000000");
    EXPECT_STREQ(true_shape.child_value("precision"), "0.000001");
}

// The rectangular strategy and the DXF linking distance, as technical.xml and a project give
// them: a strategy outside 0 to 2 ran nothing for every rectangular group and "abc" ran strategy
// 0, both without a word; a linking distance that is negative or not a number joined no segment
// ends, so a drawing's chained contours were all left out as open, and an infinite or huge one
// joined a frame's lines and its window's into one outline crossing itself. Each is now read at
// its default and named, and what is saved then reads back without a word.
struct t_setting_text_case {
    const char* name;
    const char* group;
    const char* key;
    const char* text;
    double read;       // the value the field takes
    bool named;        // taken at the default, and said so
    const char* line;  // what the start-up and a project's Open show ("" when nothing is named)
};
void PrintTo(const t_setting_text_case& c, std::ostream* out) { *out << c.name; }

// Any key other than linking_distance is answered with the strategy, so a case for a third setting
// needs its own branch here.
double setting_value(const t_technical_parameters& p, const std::string& key)
{
    return key == "linking_distance" ? p.dxf.linking_distance : p.rectangular.which_optimization_engine;
}

// Every field away from what any case reads, so a read that keeps the field shows.
t_technical_parameters away_from_every_case()
{
    t_technical_parameters p;
    p.rectangular.which_optimization_engine = 1;
    // No linking case expects 0.7, so finding it after a read means that the distance was not set.
    p.dxf.linking_distance = 0.7;
    return p;
}

class strategy_and_linking_text : public ::testing::TestWithParam<t_setting_text_case> {
protected:
    // Runs once before the first case of the suite. The expected lines are English texts, so the
    // comparison depends on this language being set.
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_P(strategy_and_linking_text, is_read_within_bounds_or_at_the_default_and_named)
{
    const t_setting_text_case& c = GetParam();
    const t_temp_dir dir;
    write_file(dir.file("in.xml"), std::string("<?xml version=\"1.0\"?>\n<data><technical_parameters><") + c.group +
                                       "><" + c.key + ">" + c.text + "</" + c.key + "></" + c.group +
                                       "></technical_parameters></data>\n");
    // Used for both loaders, so the same wording is required of the parameters file and of the
    // project. The place always holds the section, the group, the key and the text as written.
    const auto expect_named = [&](const std::vector<t_clamped_value>& clamped) {
        if (!c.named) {
            // GoogleTest evaluates the streamed message only when the check fails, and then the
            // list has a first element. In the passing case front() is not called on an empty
            // list.
            EXPECT_TRUE(clamped.empty()) << clamped_value_line(clamped.front());
            return;
        }
        ASSERT_EQ(clamped.size(), 1U);
        EXPECT_EQ(clamped_value_line(clamped[0]), c.line);
        EXPECT_EQ(clamped_value_place(clamped[0]), std::string("technical_parameters: ") + c.group + " " + c.key +
                                                       " " + c.text);
    };

    // technical.xml at start-up.
    t_technical_parameters from_file = away_from_every_case();
    t_parameters_check check;
    ASSERT_TRUE(load_technical_parameters(from_file, dir.file("in.xml"), &check));
    // Compared exactly: 0.050000 must give the double 0.05, and a replaced distance must be the
    // double 0.01.
    EXPECT_EQ(setting_value(from_file, c.key), c.read);
    EXPECT_TRUE(check.refused.empty());
    expect_named(check.clamped);
    ASSERT_TRUE(save_technical_parameters(from_file, dir.file("technical.xml")));
    // Reads the saved file into a fresh record. A replaced text such as 3 was saved as 0, so this
    // read has nothing left to report.
    t_technical_parameters read_back = away_from_every_case();
    ASSERT_TRUE(load_technical_parameters(read_back, dir.file("technical.xml"), &check));
    EXPECT_EQ(setting_value(read_back, c.key), c.read) << read_file(dir.file("technical.xml"));
    EXPECT_TRUE(check.clamped.empty()) << "the saved file reads without a word";

    // A project holding them opens: no result depends on either.
    t_parts_list parts;
    t_stock_list stock;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list true_shape;
    t_technical_parameters from_project = away_from_every_case();
    t_project_read_result detail;
    // The unusable strategy or distance must not keep a project from opening. The load returns 1,
    // takes the same value as the parameters file did and reports it in detail.
    ASSERT_EQ(load_project(dir.file("in.xml"), parts, true, stock, true, from_project, true, rectangular, false,
                           linear, true_shape, false, nullptr, false, &detail),
              1)
        << refused_value_place(detail.refused);
    EXPECT_EQ(setting_value(from_project, c.key), c.read);
    expect_named(detail.clamped);
}

// A value out of range falls to the default and not to the nearest bound: strategy 3 becomes 0 and
// not 2, and a distance of 2e15 becomes 0.01 and not 1e15. The bounds themselves are valid, so 0
// and 1e15 pass without a report. An empty strategy reads as 0 and is not reported, unlike abc,
// which gives the same 0 but is named.
INSTANTIATE_TEST_SUITE_P(
    cases, strategy_and_linking_text,
    ::testing::Values(
        t_setting_text_case{"strategy_edge_to_edge", "rectangular", "which_optimization_engine", "0", 0, false, ""},
        t_setting_text_case{"strategy_multiple_stages", "rectangular", "which_optimization_engine", "2", 2, false, ""},
        t_setting_text_case{"strategy_with_blanks", "rectangular", "which_optimization_engine", " 1 ", 1, false, ""},
        t_setting_text_case{"strategy_empty_reads_as_ever", "rectangular", "which_optimization_engine", "", 0, false,
                            ""},
        t_setting_text_case{"strategy_three", "rectangular", "which_optimization_engine", "3", 0, true,
                            "Invalid number: Technical| which_optimization_engine: 3; The default value is used"},
        t_setting_text_case{"strategy_negative", "rectangular", "which_optimization_engine", "-1", 0, true,
                            "Invalid number: Technical| which_optimization_engine: -1; The default value is used"},
        t_setting_text_case{"strategy_a_byte", "rectangular", "which_optimization_engine", "255", 0, true,
                            "Invalid number: Technical| which_optimization_engine: 255; The default value is used"},
        t_setting_text_case{"strategy_a_word", "rectangular", "which_optimization_engine", "abc", 0, true,
                            "Invalid number: Technical| which_optimization_engine: abc; The default value is used"},
        t_setting_text_case{"strategy_an_exponent", "rectangular", "which_optimization_engine", "1e3", 0, true,
                            "Invalid number: Technical| which_optimization_engine: 1e3; The default value is used"},
        // Other programs write whole numbers with a decimal point and zeros.
        t_setting_text_case{"strategy_two_as_a_decimal", "rectangular", "which_optimization_engine", "2.0", 2, false,
                            ""},
        t_setting_text_case{"strategy_a_fraction", "rectangular", "which_optimization_engine", "1.5", 0, true,
                            "Invalid number: Technical| which_optimization_engine: 1.5; The default value is used"},
        t_setting_text_case{"linking_as_written", "dxf", "linking_distance", "0.050000", 0.05, false, ""},
        t_setting_text_case{"linking_zero_joins_meeting_ends", "dxf", "linking_distance", "0", 0, false, ""},
        t_setting_text_case{"linking_at_the_largest_coordinate", "dxf", "linking_distance", "1e15", 1e15, false, ""},
        t_setting_text_case{"linking_not_a_number", "dxf", "linking_distance", "nan", 0.01, true,
                            "Invalid number: Technical| linking_distance: nan; The default value is used"},
        t_setting_text_case{"linking_negative", "dxf", "linking_distance", "-1", 0.01, true,
                            "Invalid number: Technical| linking_distance: -1; The default value is used"},
        t_setting_text_case{"linking_infinite", "dxf", "linking_distance", "inf", 0.01, true,
                            "Invalid number: Technical| linking_distance: inf; The default value is used"},
        t_setting_text_case{"linking_huge", "dxf", "linking_distance", "1e308", 0.01, true,
                            "Invalid number: Technical| linking_distance: 1e308; The default value is used"},
        t_setting_text_case{"linking_beyond_any_drawing", "dxf", "linking_distance", "2e15", 0.01, true,
                            "Invalid number: Technical| linking_distance: 2e15; The default value is used"}),
    [](const ::testing::TestParamInfo<t_setting_text_case>& info) { return std::string(info.param.name); });

// The batch run says what it took: the linking distance as the writer writes it.
TEST(strategy_and_linking_taken, the_batch_names_the_value_taken_as_the_writer_writes_it)
{
    pugi::xml_document document;
    // The section is a node inside document, which therefore has to stay alive until the check is
    // done.
    const pugi::xml_node section =
        load(document, "<rectangular><which_optimization_engine>3</which_optimization_engine></rectangular>"
                       "<dxf><linking_distance>nan</linking_distance></dxf>");
    // Here the values are checked straight from the XML node, without filling a record. The
    // entries come in the order rectangular, dxf, on which the two indexes below rely.
    const std::vector<t_clamped_value> clamped = check_parameters_values(section).clamped;
    ASSERT_EQ(clamped.size(), 2U);
    EXPECT_EQ(clamped_taken_text(clamped[0]), "0");
    // The default 0.01 appears with six decimals, the form in which it would stand in a saved
    // file, while the strategy above is a plain integer.
    EXPECT_EQ(clamped_taken_text(clamped[1]), "0.010000");
}

}  // namespace

namespace {

// Every flag and integer of the settings, each with its kind and the default a text that is no
// value of it is taken at (the missing-key value).
enum class t_whole_kind { flag, integer, level };

// One row per setting. The expected result of a text is worked out from kind, fallback and
// zero_reads_as, so a new flag or integer is covered by every text as soon as it has a row here.
struct t_whole_setting {
    const char* group;  // "" for the keys outside the groups
    const char* key;
    t_whole_kind kind;
    // The missing-key value, which can differ from the constructor's: the true-shape thread count
    // has 2 here, while a new record starts with 4.
    int32_t fallback;
    // A 0 in this column means that there is no such rule and that 0 or a negative number is kept.
    // Only the number of stages, the two slider levels and the true-shape thread count have
    // another value.
    int32_t zero_reads_as;  // what a stored 0 (or less) has always read as
    // Widened to 64 bits, so flags and integers of different field types can be compared in the
    // same way.
    std::function<int64_t(const t_technical_parameters&)> value;
};

const std::vector<t_whole_setting>& whole_settings()
{
    using k = t_whole_kind;
    using p = const t_technical_parameters&;
    // A group has to be empty or one of the four names in every_setting_document. A row with any
    // other name would not be written to the document, and its field would be read as missing. The
    // key random_seed appears in three groups, so a setting is identified by group and key
    // together.
    static const std::vector<t_whole_setting> settings = {
        {"", "price_per_what", k::integer, 0, 0, [](p t) { return t.price_per_what; }},
        {"", "round_to_fractional_index", k::integer, 3, 0, [](p t) { return t.round_to_fractional_index; }},
        {"rectangular", "use_the_same_cutter_thickness_for_all_materials", k::flag, 1, 0,
         [](p t) { return t.rectangular.use_the_same_cutter_thickness_for_all_materials; }},
        {"rectangular", "optimization_level", k::level, 1, 1, [](p t) { return t.rectangular.optimization_level; }},
        {"rectangular", "cut_all_strips_first", k::flag, 0, 0, [](p t) { return t.rectangular.cut_all_strips_first; }},
        {"rectangular", "number_of_stages", k::integer, 3, 1, [](p t) { return t.rectangular.number_of_stages; }},
        {"rectangular", "only_pieces_of_the_same_size_in_a_strip", k::flag, 0, 0,
         [](p t) { return t.rectangular.only_pieces_of_the_same_size_in_a_strip; }},
        {"rectangular", "single_piece_strips", k::flag, 0, 0, [](p t) { return t.rectangular.single_piece_strips; }},
        {"rectangular", "num_threads", k::integer, 2, 0, [](p t) { return t.rectangular.num_threads; }},
        {"rectangular", "max_digits_after_comma", k::integer, 1, 0,
         [](p t) { return t.rectangular.max_digits_after_comma; }},
        {"rectangular", "force_waste_to_fractional", k::flag, 1, 0,
         [](p t) { return t.rectangular.force_waste_to_fractional; }},
        {"rectangular", "subtract_band_thickness_from_part_size", k::flag, 0, 0,
         [](p t) { return t.rectangular.subtract_band_thickness_from_part_size; }},
        {"rectangular", "add_grinding_thickness_to_part_size", k::flag, 0, 0,
         [](p t) { return t.rectangular.add_grinding_thickness_to_part_size; }},
        {"rectangular", "trim_everything_from_beginning", k::flag, 0, 0,
         [](p t) { return t.rectangular.trim_everything_from_beginning; }},
        {"rectangular", "random_seed", k::integer, 0, 0, [](p t) { return t.rectangular.random_seed; }},
        {"linear", "optimization_level", k::integer, 1, 0, [](p t) { return t.linear.optimization_level; }},
        {"linear", "use_the_same_cutter_thickness_for_all_materials", k::flag, 1, 0,
         [](p t) { return t.linear.use_the_same_cutter_thickness_for_all_materials; }},
        {"linear", "max_pieces_per_bar", k::integer, 0, 0, [](p t) { return t.linear.max_pieces_per_bar; }},
        {"linear", "subtract_band_thickness_from_part_size", k::flag, 0, 0,
         [](p t) { return t.linear.subtract_band_thickness_from_part_size; }},
        {"linear", "add_grinding_thickness_to_part_size", k::flag, 0, 0,
         [](p t) { return t.linear.add_grinding_thickness_to_part_size; }},
        {"linear", "force_waste_to_fractional", k::flag, 1, 0, [](p t) { return t.linear.force_waste_to_fractional; }},
        {"linear", "optimization_type", k::integer, 0, 0, [](p t) { return t.linear.optimization_type; }},
        {"linear", "random_seed", k::integer, 0, 0, [](p t) { return t.linear.random_seed; }},
        {"linear", "ox_rotation_allowed", k::flag, 1, 0, [](p t) { return t.linear.ox_rotation_allowed; }},
        {"linear", "oy_rotation_allowed", k::flag, 1, 0, [](p t) { return t.linear.oy_rotation_allowed; }},
        {"linear", "oz_rotation_allowed", k::flag, 1, 0, [](p t) { return t.linear.oz_rotation_allowed; }},
        {"linear", "use_global_rotation_for_all_materials", k::flag, 0, 0,
         [](p t) { return t.linear.use_global_rotation_for_all_materials; }},
        {"linear", "num_threads", k::integer, 2, 0, [](p t) { return t.linear.num_threads; }},
        {"true_shape", "optimization_level", k::level, 1, 1, [](p t) { return t.true_shape.optimization_level; }},
        {"true_shape", "random_seed", k::integer, 0, 0, [](p t) { return t.true_shape.random_seed; }},
        {"true_shape", "allow_part_in_part", k::flag, 1, 0, [](p t) { return t.true_shape.allow_part_in_part; }},
        {"true_shape", "num_threads", k::integer, 2, 2, [](p t) { return t.true_shape.num_threads; }},
        {"dxf", "allow_mix_layers", k::flag, 1, 0, [](p t) { return t.dxf.allow_mix_layers; }},
    };
    return settings;
}

// What a setting of each kind takes from one text: the value, and whether it is named (taken at
// the default or a bound); k_taken_default stands for the setting's default.
constexpr int64_t k_taken_default = std::numeric_limits<int64_t>::min();
// The expected value is 64 bits wide, so the marker for the default, the smallest 64-bit number,
// cannot be mistaken for a real result, which fits into 32 bits. It also tells a default from a
// bound when the two happen to be equal.
struct t_taken_as {
    int64_t value;
    bool named;
};

// One text with its three expectations. The same text may be fine for one kind and not for
// another: 300 is a valid integer, no flag, and a level that is cut to 200.
struct t_whole_text_case {
    const char* name;
    const char* text;
    t_taken_as flag;
    t_taken_as integer;
    t_taken_as level;
};
void PrintTo(const t_whole_text_case& c, std::ostream* out) { *out << c.name; }

// Writes the same text into every setting of the table, so one file tests them all at once. The
// keys without a group come first, directly under technical_parameters. The text is not escaped
// and must not contain markup characters.
std::string every_setting_document(const std::string& text)
{
    std::string groups[4];
    std::string outside;
    const char* names[4] = {"rectangular", "linear", "true_shape", "dxf"};
    for (const t_whole_setting& setting : whole_settings()) {
        const std::string element = std::string("<") + setting.key + ">" + text + "</" + setting.key + ">";
        if (setting.group[0] == '\0')
            outside += element;
        for (int i = 0; i < 4; ++i)
            if (std::string(setting.group) == names[i])
                groups[i] += element;
    }
    std::string body = outside;
    // All four group elements are written. Without a rectangular or linear element the reader
    // would look for that group's keys among the flat ones, and without a true_shape or dxf
    // element it would leave the group unread.
    for (int i = 0; i < 4; ++i)
        body += std::string("<") + names[i] + ">" + groups[i] + "</" + names[i] + ">";
    return "<?xml version=\"1.0\"?>\n<data><technical_parameters>" + body + "</technical_parameters></data>\n";
}

class whole_setting_text : public ::testing::TestWithParam<t_whole_text_case> {
protected:
    // The lines compared below are in English, so the language is set before the first case runs.
    static void SetUpTestSuite() { set_language("English"); }
};

}  // namespace

// Every flag and integer of the settings, in a project and in technical.xml, by the rule of the
// row counts and flags: a whole number in any form reads as written, without a word; a flag that
// is not 0 or 1, a level beyond the slider and an integer beyond 32 bits are taken at the default
// or the bound, and so is any text that is no whole number, which earlier releases read by its
// first digits ("1.5" as 1, "0x10" and "abc" as 0, "1e400" as 1) without a word, and saved so.
// Each is named, with where it stands; what is saved then reads back without a word.
TEST_P(whole_setting_text, is_read_as_written_or_named_and_saved_as_taken)
{
    const t_whole_text_case& c = GetParam();
    const t_temp_dir dir;
    write_file(dir.file("in.xml"), every_setting_document(c.text));
    // Goes through the whole table and checks one record against the current text. With a null
    // report only the values are checked; that is for the second reads, where the values must
    // match but nothing may be named.
    const auto expect_read = [&](const t_technical_parameters& p, const std::vector<t_clamped_value>* said) {
        size_t named = 0;
        for (const t_whole_setting& setting : whole_settings()) {
            SCOPED_TRACE(std::string(setting.group) + " " + setting.key + " \"" + c.text + "\"");
            // Picks the column for the setting's kind; a new kind would fall into the level column
            // unless it is added here.
            const t_taken_as& as = setting.kind == t_whole_kind::flag      ? c.flag
                                   : setting.kind == t_whole_kind::integer ? c.integer
                                                                           : c.level;
            // For example, 1.5 gives the default: 3 for round_to_fractional_index and for
            // number_of_stages, 1 for a rotation flag, 0 for a random seed.
            int64_t expected = as.value == k_taken_default ? setting.fallback : as.value;
            // Applied after the bounds. The text -2147483649 is first held at -2147483648 and then
            // reads as 1 for number_of_stages and as 2 for the true-shape threads. A plain 0 is
            // lifted in the same way, but without a report for these two integers.
            if (setting.zero_reads_as != 0 && expected <= 0)
                expected = setting.zero_reads_as;
            EXPECT_EQ(setting.value(p), expected);
            if (said == nullptr)
                continue;
            // Searched by group and key, so the test does not depend on the order in which the
            // settings are reported.
            const auto entry = std::find_if(said->begin(), said->end(), [&](const t_clamped_value& v) {
                return v.group == setting.group && v.key == setting.key;
            });
            // Both directions matter: a replaced value without an entry and an entry for a value
            // taken as written are equally wrong.
            EXPECT_EQ(entry != said->end(), as.named);
            if (entry == said->end())
                continue;
            ++named;
            EXPECT_EQ(entry->text, c.text);
            // The entry must hold the value the field really ended up with, including the lift
            // from 0, and not the bound reached in between.
            EXPECT_EQ(entry->taken, expected);
            // Tells the default from a bound. For a level, the text abc and the text 0 both end at
            // 1, but the first is reported as the default and the second as the nearest value.
            EXPECT_EQ(entry->default_taken, as.value == k_taken_default);
            // A key outside the groups gets no extra space, so the place reads
            // technical_parameters: price_per_what 1.5, and within a group technical_parameters:
            // linear random_seed 1.5.
            const std::string place = std::string(setting.group) + (setting.group[0] == '\0' ? "" : " ") +
                                      setting.key + " " + c.text;
            EXPECT_EQ(clamped_value_place(*entry), "technical_parameters: " + place);
            EXPECT_EQ(clamped_value_line(*entry),
                      std::string("Invalid number: Technical| ") + setting.key + ": " + c.text + "; " +
                          (entry->default_taken ? std::string("The default value is used")
                                                : "The nearest value is used: " + std::to_string(expected)));
        }
        // Each expected entry was counted above. A larger report would hold a setting that is not
        // in the table or one that is named twice.
        if (said != nullptr)
            EXPECT_EQ(said->size(), named) << "nothing else is named";
    };

    // A project.
    t_parts_list parts;
    t_stock_list stock;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list true_shape;
    t_technical_parameters from_project = unusual();
    t_project_read_result detail;
    // The project opens with every setting of the table holding the same text, even abc. None of
    // these values is a reason to refuse it.
    ASSERT_EQ(load_project(dir.file("in.xml"), parts, true, stock, true, from_project, true, rectangular, false, linear,
                           true_shape, false, nullptr, false, &detail),
              1)
        << refused_value_place(detail.refused);
    expect_read(from_project, &detail.clamped);
    // Saves the values as taken and not the texts as read. For 1e3 the file then holds 200 for a
    // level and 1000 for an integer, which read back without a report.
    ASSERT_TRUE(save_project(dir.file("saved.xml"), parts, true, stock, true, from_project, true, nullptr, nullptr,
                             nullptr, false, nullptr, nullptr));
    t_technical_parameters reopened = unusual();
    ASSERT_EQ(load_project(dir.file("saved.xml"), parts, true, stock, true, reopened, true, rectangular, false, linear,
                           true_shape, false, nullptr, false, &detail),
              1);
    // The expectations still describe the first text, which works because the saved values must
    // equal the values taken from it. The report is not passed, since the named column would ask
    // for entries that must be gone by now; its emptiness is checked next.
    expect_read(reopened, nullptr);
    EXPECT_TRUE(detail.clamped.empty()) << clamped_value_place(detail.clamped.front());

    // technical.xml.
    t_technical_parameters from_file = unusual();
    t_parameters_check check;
    ASSERT_TRUE(load_technical_parameters(from_file, dir.file("in.xml"), &check));
    EXPECT_TRUE(check.refused.empty());
    // The parameters file is held to the same table and the same wording as the project, so the
    // two loaders cannot drift apart unnoticed.
    expect_read(from_file, &check.clamped);
    ASSERT_TRUE(save_technical_parameters(from_file, dir.file("technical.xml")));
    t_technical_parameters read_back = unusual();
    // This reuses check, so the load must also clear the entries of the first read for the last
    // expectation to hold.
    ASSERT_TRUE(load_technical_parameters(read_back, dir.file("technical.xml"), &check));
    expect_read(read_back, nullptr);
    EXPECT_TRUE(check.clamped.empty()) << clamped_value_place(check.clamped.front());
}

// The three pairs after the text are for flag, integer and level, in that order. The text 1e3 is
// no flag, the integer 1000 and a level cut to 200; 1e10 is a whole number and so goes to the
// bound 2147483647. The text 1e400 does not fit into a double and gives the default and not the
// bound. An empty text reads as 0, which only the levels report, since 0 lies below their range.
INSTANTIATE_TEST_SUITE_P(
    cases, whole_setting_text,
    ::testing::Values(
        // As every earlier release wrote them.
        t_whole_text_case{"zero", "0", {0, false}, {0, false}, {1, true}},
        t_whole_text_case{"one", "1", {1, false}, {1, false}, {1, false}},
        t_whole_text_case{"two", "2", {k_taken_default, true}, {2, false}, {2, false}},
        t_whole_text_case{"ten", "10", {k_taken_default, true}, {10, false}, {10, false}},
        t_whole_text_case{"empty_reads_as_zero_as_ever", "", {0, false}, {0, false}, {1, true}},
        // Whole numbers as other programs write them.
        t_whole_text_case{"one_with_decimals", "1.0", {1, false}, {1, false}, {1, false}},
        t_whole_text_case{"one_with_a_sign", "+1", {1, false}, {1, false}, {1, false}},
        t_whole_text_case{"one_by_an_exponent", "1e0", {1, false}, {1, false}, {1, false}},
        t_whole_text_case{"zero_with_decimals", " 0.000 ", {0, false}, {0, false}, {1, true}},
        t_whole_text_case{"six_with_decimals", "6.0", {k_taken_default, true}, {6, false}, {6, false}},
        t_whole_text_case{"a_thousand_by_an_exponent", "1e3", {k_taken_default, true}, {1000, false}, {200, true}},
        // Beyond the values.
        t_whole_text_case{"a_byte_and_more", "256", {k_taken_default, true}, {256, false}, {200, true}},
        t_whole_text_case{"three_hundred", "300", {k_taken_default, true}, {300, false}, {200, true}},
        t_whole_text_case{"beyond_32_bits", "1e10", {k_taken_default, true}, {2147483647, true}, {200, true}},
        t_whole_text_case{"below_32_bits", "-2147483649", {k_taken_default, true}, {-2147483648LL, true}, {1, true}},
        // No whole number: read by their first digits until now.
        t_whole_text_case{"a_fraction", "1.5", {k_taken_default, true}, {k_taken_default, true},
                          {k_taken_default, true}},
        t_whole_text_case{"hexadecimal", "0x10", {k_taken_default, true}, {k_taken_default, true},
                          {k_taken_default, true}},
        t_whole_text_case{"a_word", "abc", {k_taken_default, true}, {k_taken_default, true}, {k_taken_default, true}},
        t_whole_text_case{"beyond_every_double", "1e400", {k_taken_default, true}, {k_taken_default, true},
                          {k_taken_default, true}},
        t_whole_text_case{"a_number_then_a_unit", "4 threads", {k_taken_default, true}, {k_taken_default, true},
                          {k_taken_default, true}}),
    [](const ::testing::TestParamInfo<t_whole_text_case>& info) { return std::string(info.param.name); });

// A key both groups read in the flat layout of related products is named once.
TEST(whole_setting_text_flat, a_key_both_groups_read_is_named_once)
{
    // The keys stand directly under technical_parameters, with no group elements. Both the
    // rectangular and the linear group read random_seed from there, so a check made separately for
    // each group would report the same text twice.
    pugi::xml_document document;
    const pugi::xml_node section = load(document, "<random_seed>1.5</random_seed><ox_rotation_allowed>2</ox_rotation_allowed>");
    const std::vector<t_clamped_value> clamped = check_parameters_values(section).clamped;
    ASSERT_EQ(clamped.size(), 2U);
    // The shared key is reported under the rectangular group. The rotation flag belongs to the
    // linear group alone and is reported there, with 2 being neither 0 nor 1.
    EXPECT_EQ(clamped_value_place(clamped[0]), "technical_parameters: rectangular random_seed 1.5");
    EXPECT_EQ(clamped_value_place(clamped[1]), "technical_parameters: linear ox_rotation_allowed 2");
}
