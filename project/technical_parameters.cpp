#include "project/technical_parameters.h"

#include <algorithm>
#include <optional>

#include "core/platform/c_locale.h"
#include "core/value_bounds.h"
#include "project/xml_values.h"

namespace {

// ---- readers of one key; a missing key gives `missing` ----

// 1 when the integer text is above 0, else 0.
uint8_t read_positive_flag(const pugi::xml_node& parent, const char* key, uint8_t missing)
{
    const char* text = xml_key_text(parent, key);
    return text ? static_cast<uint8_t>(integer_prefix(text) > 0 ? 1 : 0) : missing;
}

constexpr const t_choice_setting& choice_setting(std::string_view key)
{
    for (const t_choice_setting& setting : k_choice_settings) {
        if (setting.key == key)
            return setting;
    }
    throw "not a choice setting";  // a compile-time error where the reader names it
}

// A choice stored as one digit: a text that names none of its choices gives the missing-key
// value; an empty text keeps the field as it was.
void read_choice(const pugi::xml_node& parent, const t_choice_setting& setting, int8_t& field)
{
    const char* text = xml_key_text(parent, setting.key.data());
    if (text == nullptr) {
        field = setting.missing;
    } else if (text[0] != '\0') {
        const int32_t value = choice_text_value(text, setting.count);
        field = value >= 0 ? static_cast<int8_t>(value) : setting.missing;
    }
}

// The rectangular strategy: 0 for a missing or empty text (as the leading digits of nothing
// always read), and for a text that names no strategy.
int32_t read_rectangular_strategy(const pugi::xml_node& parent)
{
    const char* text = xml_key_text(parent, "which_optimization_engine");
    if (text == nullptr || text[0] == '\0')
        return 0;
    return std::max(rectangular_strategy_text_value(text), 0);
}

// A length under `key`, else under `second_key` (when given); 0 when both are missing.
t_mixed_number read_size(const pugi::xml_node& parent, const char* key, const char* second_key = nullptr)
{
    const char* text = xml_key_text(parent, key);
    if (text == nullptr && second_key != nullptr)
        text = xml_key_text(parent, second_key);
    return text ? mixed_number_value(text) : t_mixed_number{};
}

void write_int(pugi::xml_node parent, const char* key, int value)
{
    append_text_element(parent, key, format_int(value));
}

// A decimal the settings took is written so that it reads back as itself: six decimals would
// turn a raster height of 0.0000012 into 0.000001, which the project load refuses, and a
// cutter of 0.0000004 into 0.
void write_double(pugi::xml_node parent, const char* key, double value)
{
    append_text_element(parent, key, exact_double_text(value));
}

void write_size(pugi::xml_node parent, const char* key, const t_mixed_number& value)
{
    append_text_element(parent, key, mixed_number_to_text(value));
}

// The group's own child, or the element itself in the flat layout.
pugi::xml_node group_or_self(const pugi::xml_node& element, const char* name)
{
    const pugi::xml_node child = element.child(name);
    return child ? child : element;
}

constexpr const t_choice_setting& k_first_direction = choice_setting("first_direction_multi_stages");
constexpr const t_choice_setting& k_waste_type = choice_setting("waste_type");
constexpr const t_choice_setting& k_rotation_center = choice_setting("rotation_center");
constexpr const t_choice_setting& k_starting_corner = choice_setting("starting_corner");
constexpr const t_choice_setting& k_starting_direction = choice_setting("starting_direction");
constexpr const t_choice_setting& k_cutter_type = choice_setting("cutter_type");

}  // namespace

int32_t choice_text_value(const char* text, int8_t count)
{
    const std::optional<int64_t> value = whole_number_value(text);
    return value && *value >= 0 && *value < count ? static_cast<int32_t>(*value) : -1;
}

int32_t rectangular_strategy_text_value(const char* text)
{
    const std::optional<int64_t> value = whole_number_value(text);
    if (!value || *value < 0 || *value >= k_rectangular_strategy_count)
        return -1;
    return static_cast<int32_t>(*value);
}

uint8_t run_cutter_type(int32_t stored)
{
    return stored == 1 ? 1 : 0;
}

void init_technical_parameters(t_technical_parameters& parameters)
{
    parameters = t_technical_parameters{};
}

bool write_rectangular_parameters_xml(const t_rectangular_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    write_int(e, "random_seed", p.random_seed);
    write_double(e, "precision", p.precision);
    write_size(e, "cutter_thickness", p.cutter_thickness);
    write_int(e, "use_the_same_cutter_thickness_for_all_materials", p.use_the_same_cutter_thickness_for_all_materials);
    write_size(e, "minimal_break_width", p.minimal_break_width);
    write_size(e, "minimal_break_length_2d", p.minimal_break_length_2d);
    write_size(e, "size_tolerance", p.size_tolerance);
    write_size(e, "maximal_cut_length", p.maximal_cut_length);
    write_size(e, "minimal_useful_size", p.minimal_useful_size);
    write_int(e, "optimization_level", p.optimization_level);
    write_int(e, "cut_all_strips_first", p.cut_all_strips_first);
    write_int(e, "first_direction_multi_stages", p.first_direction_multi_stages);
    write_int(e, "number_of_stages", p.number_of_stages);
    write_int(e, "only_pieces_of_the_same_size_in_a_strip", p.only_pieces_of_the_same_size_in_a_strip);
    write_int(e, "single_piece_strips", p.single_piece_strips);
    write_int(e, "waste_type", p.waste_type);
    write_int(e, "which_optimization_engine", p.which_optimization_engine);
    write_int(e, "subtract_band_thickness_from_part_size", p.subtract_band_thickness_from_part_size);
    write_int(e, "add_grinding_thickness_to_part_size", p.add_grinding_thickness_to_part_size);
    write_size(e, "edge_band_tollerance", p.edge_band_tollerance);
    write_int(e, "trim_everything_from_beginning", p.trim_everything_from_beginning);
    write_int(e, "max_digits_after_comma", p.max_digits_after_comma);
    write_int(e, "force_waste_to_fractional", p.force_waste_to_fractional);
    write_int(e, "num_threads", p.num_threads);
    return true;
}

bool read_rectangular_parameters_xml(t_rectangular_parameters& p, const pugi::xml_node& e)
{
    t_scoped_c_numeric_locale c_locale;
    p.cutter_thickness = read_size(e, "cutter_thickness", "cutter_thickness_2d");
    p.use_the_same_cutter_thickness_for_all_materials =
        read_positive_flag(e, "use_the_same_cutter_thickness_for_all_materials", 1);
    p.minimal_break_width = read_size(e, "minimal_break_width");
    p.minimal_break_length_2d = read_size(e, "minimal_break_length_2d");
    p.optimization_level = optimization_level_from_file(read_int(e, "optimization_level", 1));
    p.cut_all_strips_first = read_positive_flag(e, "cut_all_strips_first", 0);
    read_choice(e, k_first_direction, p.first_direction_multi_stages);
    p.size_tolerance = read_size(e, "size_tolerance");
    p.maximal_cut_length = read_size(e, "maximal_cut_length");
    p.minimal_useful_size = read_size(e, "minimal_useful_size", "minimal_useful_size_2d");
    p.number_of_stages = read_int(e, "number_of_stages", 3);
    if (p.number_of_stages <= 0)
        p.number_of_stages = 1;
    p.only_pieces_of_the_same_size_in_a_strip = read_positive_flag(e, "only_pieces_of_the_same_size_in_a_strip", 0);
    p.single_piece_strips = read_positive_flag(e, "single_piece_strips", 0);
    read_choice(e, k_waste_type, p.waste_type);
    p.precision = read_double(e, "precision", 1e-6);
    p.num_threads = read_int(e, "num_threads", 2);
    p.which_optimization_engine = read_rectangular_strategy(e);
    p.max_digits_after_comma = read_int(e, "max_digits_after_comma", 1);
    p.force_waste_to_fractional = read_positive_flag(e, "force_waste_to_fractional", 1);
    p.subtract_band_thickness_from_part_size = read_positive_flag(e, "subtract_band_thickness_from_part_size", 0);
    p.add_grinding_thickness_to_part_size = read_positive_flag(e, "add_grinding_thickness_to_part_size", 0);
    p.edge_band_tollerance = read_size(e, "edge_band_tollerance");
    p.trim_everything_from_beginning = read_positive_flag(e, "trim_everything_from_beginning", 0);
    p.random_seed = read_int(e, "random_seed", 0);
    return true;
}

bool read_linear_parameters_xml(t_linear_parameters& p, const pugi::xml_node& e)
{
    t_scoped_c_numeric_locale c_locale;
    p.optimization_level = read_int(e, "optimization_level", 1);
    p.cutter_thickness = read_size(e, "cutter_thickness", "cutter_thickness_1d");
    p.use_the_same_cutter_thickness_for_all_materials =
        read_positive_flag(e, "use_the_same_cutter_thickness_for_all_materials", 1);
    p.max_pieces_per_bar = read_int(e, "max_pieces_per_bar", 0);
    p.minimal_useful_size = read_size(e, "minimal_useful_size", "minimal_useful_size_1d");
    p.waste_less_equal_to = read_size(e, "waste_less_equal_to", "waste_less_equal_to_1d");
    p.waste_greater_equal_to = read_size(e, "waste_greater_equal_to", "waste_greater_equal_to_1d");
    p.precision = read_double(e, "precision", 0.001);
    p.subtract_band_thickness_from_part_size = read_positive_flag(e, "subtract_band_thickness_from_part_size", 0);
    p.add_grinding_thickness_to_part_size = read_positive_flag(e, "add_grinding_thickness_to_part_size", 0);
    p.force_waste_to_fractional = read_positive_flag(e, "force_waste_to_fractional", 1);
    p.optimization_type = read_int(e, "optimization_type", 0);
    p.random_seed = read_int(e, "random_seed", 0);
    p.ox_rotation_allowed = read_positive_flag(e, "ox_rotation_allowed", 1);
    p.oy_rotation_allowed = read_positive_flag(e, "oy_rotation_allowed", 1);
    p.oz_rotation_allowed = read_positive_flag(e, "oz_rotation_allowed", 1);
    p.use_global_rotation_for_all_materials = read_positive_flag(e, "use_global_rotation_for_all_materials", 0);
    p.num_threads = read_int(e, "num_threads", 2);
    return true;
}

bool write_linear_parameters_xml(const t_linear_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    write_int(e, "optimization_level", p.optimization_level);
    write_size(e, "cutter_thickness", p.cutter_thickness);
    write_int(e, "use_the_same_cutter_thickness_for_all_materials", p.use_the_same_cutter_thickness_for_all_materials);
    write_int(e, "max_pieces_per_bar", p.max_pieces_per_bar);
    write_size(e, "minimal_useful_size", p.minimal_useful_size);
    write_size(e, "waste_less_equal_to", p.waste_less_equal_to);
    write_size(e, "waste_greater_equal_to", p.waste_greater_equal_to);
    write_double(e, "precision", p.precision);
    write_int(e, "subtract_band_thickness_from_part_size", p.subtract_band_thickness_from_part_size);
    write_int(e, "add_grinding_thickness_to_part_size", p.add_grinding_thickness_to_part_size);
    write_int(e, "force_waste_to_fractional", p.force_waste_to_fractional);
    write_int(e, "optimization_type", p.optimization_type);
    write_int(e, "random_seed", p.random_seed);
    write_int(e, "ox_rotation_allowed", p.ox_rotation_allowed);
    write_int(e, "oy_rotation_allowed", p.oy_rotation_allowed);
    write_int(e, "oz_rotation_allowed", p.oz_rotation_allowed);
    write_int(e, "use_global_rotation_for_all_materials", p.use_global_rotation_for_all_materials);
    write_int(e, "num_threads", p.num_threads);
    return true;
}

bool write_true_shape_parameters_xml(const t_true_shape_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    write_int(e, "optimization_level", p.optimization_level);
    write_int(e, "rotation_center", p.rotation_center);
    write_int(e, "starting_corner", p.starting_corner);
    write_int(e, "starting_direction", p.starting_direction);
    write_int(e, "cutter_type", p.cutter_type);
    write_double(e, "precision", p.precision);
    write_double(e, "resolution", p.resolution);
    write_double(e, "cutter_diameter", p.cutter_diameter);
    write_int(e, "random_seed", p.random_seed);
    write_int(e, "allow_part_in_part", p.allow_part_in_part);
    append_text_element(e, "num_threads", format_long(p.num_threads));
    return true;
}

bool read_true_shape_parameters_xml(t_true_shape_parameters& p, const pugi::xml_node& e)
{
    t_scoped_c_numeric_locale c_locale;
    p.optimization_level = optimization_level_from_file(read_int(e, "optimization_level", 1));
    p.precision = read_double(e, "precision", 1e-6);
    p.cutter_diameter = read_double(e, "cutter_diameter", 0.0);
    read_choice(e, k_rotation_center, p.rotation_center);
    p.resolution = resolution_from_file(read_double(e, "resolution", 1.0));
    read_choice(e, k_starting_corner, p.starting_corner);
    read_choice(e, k_starting_direction, p.starting_direction);
    read_choice(e, k_cutter_type, p.cutter_type);
    p.random_seed = read_int(e, "random_seed", 0);
    p.allow_part_in_part = read_positive_flag(e, "allow_part_in_part", 1);
    p.num_threads = read_int(e, "num_threads", 2);
    if (p.num_threads <= 0)
        p.num_threads = 2;
    return true;
}

bool write_dxf_parameters_xml(const t_dxf_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    write_double(e, "linking_distance", p.linking_distance);
    write_int(e, "allow_mix_layers", p.allow_mix_layers);
    return true;
}

bool read_dxf_parameters_xml(t_dxf_parameters& p, const pugi::xml_node& e)
{
    t_scoped_c_numeric_locale c_locale;
    p.allow_mix_layers = read_positive_flag(e, "allow_mix_layers", 1);
    p.linking_distance = read_double(e, "linking_distance", k_default_linking_distance);
    if (!linking_distance_within_bounds(p.linking_distance))
        p.linking_distance = k_default_linking_distance;
    return true;
}

bool write_technical_parameters_xml(const t_technical_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    write_int(e, "price_per_what", p.price_per_what);
    write_int(e, "round_to_fractional_index", p.round_to_fractional_index);
    write_rectangular_parameters_xml(p.rectangular, e.append_child("rectangular"));
    write_true_shape_parameters_xml(p.true_shape, e.append_child("true_shape"));
    write_dxf_parameters_xml(p.dxf, e.append_child("dxf"));
    write_linear_parameters_xml(p.linear, e.append_child("linear"));
    return true;
}

bool read_technical_parameters_xml(t_technical_parameters& p, const pugi::xml_node& e)
{
    t_scoped_c_numeric_locale c_locale;
    p.price_per_what = read_int(e, "price_per_what", 0);
    p.round_to_fractional_index = read_int(e, "round_to_fractional_index", 3);
    read_rectangular_parameters_xml(p.rectangular, group_or_self(e, "rectangular"));
    read_linear_parameters_xml(p.linear, group_or_self(e, "linear"));
    if (const pugi::xml_node true_shape = e.child("true_shape"))
        read_true_shape_parameters_xml(p.true_shape, true_shape);
    if (const pugi::xml_node dxf = e.child("dxf"))
        read_dxf_parameters_xml(p.dxf, dxf);
    return true;
}
