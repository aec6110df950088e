#pragma once
// Every optimisation setting, in four groups (linear, rectangular, true shape, DXF import),
// plus the price basis and the rounding of typed fractions.
//
// One record belongs to the optimisation manager; the technical settings dialog edits it;
// it is stored in "technical.xml" and in every project file as "technical_parameters".
//
// The reader gives every missing key a fixed value, which is not always the constructor's
// default: a file without a "linear" element (as this program wrote them before it wrote the
// group) reads the linear group as its missing-key values (optimization_level 1, not 100); a
// missing rectangular optimization_level is 1, number_of_stages 3 (a stored 0 or less reads as 1),
// max_digits_after_comma 1; a missing true-shape num_threads is 2 (the constructor has 4).
// A file without "true_shape" or "dxf" leaves that group as it was. The rectangular and true-shape
// optimization_level are taken within the settings slider's 1 to 200 (optimization_level_from_file,
// core/value_bounds.h): a level far beyond it would make a true-shape run search without end.
// A setting stored as one digit is read as one of its choices (k_choice_settings): a text that
// names none of them ("nan", "7", "-1", "12") gives the missing-key value, the default. So does a
// which_optimization_engine that names no strategy (k_rectangular_strategy_field: "3", "-1",
// "abc") and a linking distance outside linking_distance_within_bounds (core/value_bounds.h:
// "nan", "-1", "inf", "1e308"), which would otherwise run nothing, or join nothing or everything.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/mixed_number.h"
#include "core/xml_values.h"

struct t_clamped_value;

// The bar engine's settings.
struct t_linear_parameters {
    int32_t optimization_level = 100;
    t_mixed_number cutter_thickness;
    uint8_t use_the_same_cutter_thickness_for_all_materials = 1;
    int32_t max_pieces_per_bar = 0;
    t_mixed_number minimal_useful_size;
    t_mixed_number waste_less_equal_to;
    t_mixed_number waste_greater_equal_to;
    double precision = 0.001;
    uint8_t subtract_band_thickness_from_part_size = 0;
    uint8_t add_grinding_thickness_to_part_size = 0;
    uint8_t force_waste_to_fractional = 1;
    int32_t optimization_type = 0;
    int32_t random_seed = 0;
    uint8_t ox_rotation_allowed = 1;
    uint8_t oy_rotation_allowed = 1;
    uint8_t oz_rotation_allowed = 1;
    uint8_t use_global_rotation_for_all_materials = 0;
    int32_t num_threads = 2;
};

// The guillotine engine's settings.
struct t_rectangular_parameters {
    t_mixed_number cutter_thickness;
    uint8_t use_the_same_cutter_thickness_for_all_materials = 1;
    t_mixed_number minimal_break_width;
    t_mixed_number minimal_break_length_2d;
    int32_t optimization_level = 100;
    uint8_t cut_all_strips_first = 0;
    int8_t first_direction_multi_stages = 0;  // 0 horizontal, 1 vertical
    t_mixed_number size_tolerance;
    t_mixed_number maximal_cut_length;
    t_mixed_number minimal_useful_size;
    int32_t number_of_stages = 0;
    uint8_t only_pieces_of_the_same_size_in_a_strip = 0;
    uint8_t single_piece_strips = 0;
    // 0 "Maximal area", 1 "At the margin of the sheet", 2 at the end of the sheet (a value the
    // file format defines, which the engine takes as "keep the waste type of the last run")
    int8_t waste_type = 0;
    double precision = 1e-6;
    int32_t num_threads = 2;
    // 0 from edge to edge, 1 following the contour of the pieces, 2 multiple stages; the engine
    // runs nothing for any other value (rectangular_strategy_known)
    int32_t which_optimization_engine = 0;
    int32_t max_digits_after_comma = 3;
    uint8_t force_waste_to_fractional = 1;
    uint8_t subtract_band_thickness_from_part_size = 0;
    uint8_t add_grinding_thickness_to_part_size = 0;
    t_mixed_number edge_band_tollerance;
    uint8_t trim_everything_from_beginning = 0;
    int32_t random_seed = 0;
};

// The nesting engine's settings.
struct t_true_shape_parameters {
    int32_t optimization_level = 1;
    double precision = 1e-6;
    double cutter_diameter = 0.0;
    int8_t rotation_center = 1;
    double resolution = 1.0;
    int8_t starting_corner = 0;     // 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left
    int8_t starting_direction = 0;  // 0 horizontal, 1 vertical
    int8_t cutter_type = 0;         // 0 cuts may not overlap, 1 cuts may overlap
    int32_t random_seed = 0;
    uint8_t allow_part_in_part = 1;
    int32_t num_threads = 4;
};

// The linking distance of a file without one, or with one out of bounds.
inline constexpr double k_default_linking_distance = 0.01;

// DXF import settings.
struct t_dxf_parameters {
    uint8_t allow_mix_layers = 1;  // take the entities of all layers of a drawing
    // largest gap between segment ends joined into an outline (linking_distance_within_bounds)
    double linking_distance = k_default_linking_distance;
};

struct t_technical_parameters {
    t_linear_parameters linear;
    t_rectangular_parameters rectangular;
    t_true_shape_parameters true_shape;
    int32_t price_per_what = 0;  // 0: a stock price is per piece, 1: per unit of area
    // Typed fractions are rounded to 1/2^(k+1) for k = 0 .. 4 (1/2 .. 1/32; 3 = sixteenths).
    int32_t round_to_fractional_index = 3;
    t_dxf_parameters dxf;
};

// ---- the settings stored as one digit ----

// A setting that picks one of `count` choices, 0 .. count - 1: a radio box or list of the
// technical settings dialog. Earlier releases read the first character's code less that of
// '0', so a file may hold any text ("nan" was read as 62 and saved so).
struct t_choice_setting {
    std::string_view group;  // "rectangular" or "true_shape"
    std::string_view key;    // a literal: key.data() is the element name as a C string
    int8_t count;
    int8_t missing;  // the value of a missing key, also taken for a text that names no choice
};

// first_direction_multi_stages keeps a third choice, 2 (both directions), which the dialog does
// not offer but the rectangular engine runs and parameters files hold; so does waste_type, 2
// (at the end of the sheet), which the files define and the engine leaves as it was.
inline constexpr std::array<t_choice_setting, 6> k_choice_settings = {{
    {"rectangular", "first_direction_multi_stages", 3, 0},
    {"rectangular", "waste_type", 3, 0},
    {"true_shape", "rotation_center", 2, 1},
    {"true_shape", "starting_corner", 4, 0},
    {"true_shape", "starting_direction", 2, 0},
    {"true_shape", "cutter_type", 2, 0},
}};

// How a choice takes a non-empty text (whole_field_value, core/xml_values.h): a whole number from 0
// to below `count`, blanks around it allowed ("1", " 3 ", "01", "1.0", "+1"), names its choice;
// any other text ("nan", "12", "-1", "1.5") names none and is the default.
constexpr t_whole_field choice_field(const t_choice_setting& setting)
{
    return {0, setting.count - 1, setting.missing, true};
}

// The strategies of the rectangular engine "which_optimization_engine" selects, 0 to 2.
inline constexpr int32_t k_rectangular_strategy_count = 3;

inline bool rectangular_strategy_known(int32_t which_optimization_engine)
{
    return which_optimization_engine >= 0 && which_optimization_engine < k_rectangular_strategy_count;
}

// How a non-empty "which_optimization_engine" text names a strategy: a whole number of 0 to 2; any
// other text ("3", "-1", "255", "abc", "nan") names none and is the default, 0. Earlier releases
// took the text's leading digits, so "abc" ran strategy 0 and "3" ran nothing, without a word.
inline constexpr t_whole_field k_rectangular_strategy_field = {0, k_rectangular_strategy_count - 1, 0, true};

// The cutter type a true-shape run nests with: 1 (neighbouring cuts may overlap) for a stored 1,
// else the default 0 (cuts may not overlap). The engine feeding and the gaps of hand edits
// (nested_cutter_gaps) both take it from here, so an edit keeps the gap the run kept.
uint8_t run_cutter_type(int32_t stored);

// Sets every field to its constructor default.
void init_technical_parameters(t_technical_parameters& parameters);

// Writes the children of `element` (which the caller names "technical_parameters"):
// "price_per_what", "round_to_fractional_index", "rectangular", "true_shape", "dxf" and
// "linear", every field its reader reads. Decimals are written with six decimals, or with as
// many more as it takes to read back as the same number (exact_double_text). Returns true.
bool write_technical_parameters_xml(const t_technical_parameters& parameters, pugi::xml_node element);
// Reads into an existing record. The rectangular and linear groups come from the children
// "rectangular" and "linear", or, when such a child is missing, from `element` itself (the
// flat layout of related products, whose suffixed keys "cutter_thickness_2d",
// "cutter_thickness_1d", … let one element carry both groups; a key both groups read is said
// once, of "rectangular"). Never fails: returns true.
// Every value taken otherwise than written goes to `taken` when given (appended, in the order
// read: "price_per_what" and "round_to_fractional_index" with the group "", then the groups
// "rectangular", "linear", "true_shape", "dxf"): a flag (0 or 1) or a choice whose text names
// none of its values, and any integer that is no whole number ("1.5", "abc", "0x10", "1e400"),
// at the missing-key value, the default; a level beyond the slider, or an integer beyond the
// 32-bit range, at the bound; the strategy and the linking distance as said above. Whole numbers
// in any form ("1.0", "1e1", "+2") read as written, and an empty text as 0 (a choice: as it was),
// as it always has, without a word (whole_field_value, core/xml_values.h).
bool read_technical_parameters_xml(t_technical_parameters& parameters, const pugi::xml_node& element,
                                   std::vector<t_clamped_value>* taken = nullptr);

// One group each; the readers set every field of their group (from its key or to the
// missing-key value) and append what they took otherwise than written to `taken` when given.
bool write_rectangular_parameters_xml(const t_rectangular_parameters& parameters, pugi::xml_node element);
bool read_rectangular_parameters_xml(t_rectangular_parameters& parameters, const pugi::xml_node& element,
                                     std::vector<t_clamped_value>* taken = nullptr);
bool write_linear_parameters_xml(const t_linear_parameters& parameters, pugi::xml_node element);
bool read_linear_parameters_xml(t_linear_parameters& parameters, const pugi::xml_node& element,
                                std::vector<t_clamped_value>* taken = nullptr);
bool write_true_shape_parameters_xml(const t_true_shape_parameters& parameters, pugi::xml_node element);
bool read_true_shape_parameters_xml(t_true_shape_parameters& parameters, const pugi::xml_node& element,
                                    std::vector<t_clamped_value>* taken = nullptr);
bool write_dxf_parameters_xml(const t_dxf_parameters& parameters, pugi::xml_node element);
bool read_dxf_parameters_xml(t_dxf_parameters& parameters, const pugi::xml_node& element,
                             std::vector<t_clamped_value>* taken = nullptr);
