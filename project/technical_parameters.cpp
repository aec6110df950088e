/*
 * Moves the technical settings between records and XML, group by group. A reader looks up a key's
 * text, turns it into a value of the field and stores it, or stores the missing-key value when the
 * key is absent; integers, flags and choices taken otherwise than written are reported through a
 * t_taken_values made for the group. Writers and readers are tied together by the key names alone,
 * so a key renamed on one side must be renamed on the other. The top-level pair handles two
 * settings itself, hands the rest to the group functions and adds the flat layout, in which one
 * element serves two groups.
 */
#include "project/technical_parameters.h"

#include <algorithm>
#include <cstddef>

#include "core/platform/c_locale.h"
#include "core/value_bounds.h"
#include "project/value_checks.h"
#include "project/xml_values.h"

namespace {

// ---- readers of one key; a missing key gives `missing`, and a text that is no value of the
// field is taken at the default or a bound and said to `taken` (read_whole) ----

uint8_t read_flag(const pugi::xml_node& parent, const char* key, uint8_t missing, t_taken_values& taken)
{
    // `missing` is used twice: as the result for an absent key, and inside the field rule as the
    // default for a text that is no flag. With `missing` 1, an absent key and "7" both give 1, and
    // "0" gives 0.
    return static_cast<uint8_t>(read_whole(parent, key, missing, whole_flag_field(missing), taken));
}

int32_t read_integer(const pugi::xml_node& parent, const char* key, int32_t missing, t_taken_values& taken)
{
    // The field spans the whole 32-bit range, so "3000000000" is taken at the bound 2147483647,
    // while "abc" gives `missing`.
    return read_whole(parent, key, missing, whole_int32_field(missing), taken);
}

// A count that has always read a stored 0 or less as `instead`, without a word; one taken at a
// bound below is said to be taken as `instead`.
int32_t read_positive_count(const pugi::xml_node& parent, const char* key, int32_t missing, int32_t instead,
                            t_taken_values& taken)
{
    const char* text = xml_key_text(parent, key);
    if (text == nullptr)
        return missing;
    // An empty text is replaced by "0" so that it falls under the test below like a stored 0. For
    // number_of_stages (`missing` 3, `instead` 1) an absent key gives 3, the texts "", "0" and
    // "-4" give 1, "5" gives 5 and "abc" gives 3.
    t_whole_taken value = whole_field_value(text[0] == '\0' ? "0" : text, whole_int32_field(missing));
    // This must come before said(), so that a report names the value really taken: "-3000000000"
    // is first held at the lower 32-bit bound and then becomes `instead`.
    if (value.value <= 0)
        value.value = instead;
    return taken.said(key, text, value);
}

// A level within the settings slider (optimization_level_from_file): a missing one is 1.
int32_t read_level(const pugi::xml_node& parent, t_taken_values& taken)
{
    // The braces give the lowest value, the highest value and the default. choice_field also sets
    // a fourth member to true; it is left out here, and a level beyond the slider goes to the
    // nearer bound and not to the default: 500 is taken as 200, "abc" as 1.
    return read_whole(parent, "optimization_level", 1, {k_min_optimization_level, k_max_optimization_level, 1},
                      taken);
}

constexpr const t_choice_setting& choice_setting(std::string_view key)
{
    // The result refers to an entry of k_choice_settings itself. That array lives as long as the
    // program, so the constants below may keep the reference.
    for (const t_choice_setting& setting : k_choice_settings) {
        if (setting.key == key)
            return setting;
    }
    throw "not a choice setting";  // a compile-time error where the reader names it
}

// A choice stored as one digit: a text that names none of its choices gives the missing-key
// value; an empty text keeps the field as it was.
void read_choice(const pugi::xml_node& parent, const t_choice_setting& setting, int8_t& field, t_taken_values& taken)
{
    const char* text = xml_key_text(parent, setting.key.data());
    if (text == nullptr) {
        // For starting_corner, with four choices and the missing-key value 0, "3" gives 3, while
        // "4" and an absent key give 0. An empty text reaches neither branch, so the result then
        // depends on what the caller's record already held.
        field = setting.missing;
    } else if (text[0] != '\0') {
        // The narrowing loses nothing: the field rule keeps the value within 0 to count - 1, and
        // the largest count in the table is 4.
        field = static_cast<int8_t>(
            taken.said(setting.key.data(), text, whole_field_value(text, choice_field(setting))));
    }
}

// The rectangular strategy: 0 for a missing or empty text (as the leading digits of nothing
// always read), and for a text that names no strategy.
int32_t read_rectangular_strategy(const pugi::xml_node& parent, t_taken_values& taken)
{
    const char* text = xml_key_text(parent, "which_optimization_engine");
    // Differs from read_choice, where an empty text keeps the old value: here an empty text
    // overwrites the field with 0, just as an absent key does, and neither is reported.
    if (text == nullptr || text[0] == '\0')
        return 0;
    return taken.said("which_optimization_engine", text, whole_field_value(text, k_rectangular_strategy_field));
}

// A length under `key`, else under `second_key` (when given); 0 when both are missing.
t_mixed_number read_size(const pugi::xml_node& parent, const char* key, const char* second_key = nullptr)
{
    const char* text = xml_key_text(parent, key);
    // The second key is tried when the first is absent, not when it is present but empty. An
    // element with an empty "cutter_thickness" therefore does not fall through to
    // "cutter_thickness_2d".
    if (text == nullptr && second_key != nullptr)
        text = xml_key_text(parent, second_key);
    return text ? mixed_number_value(text) : t_mixed_number{};
}

void write_int(pugi::xml_node parent, const char* key, int value)
{
    // Flags and choices are 8-bit fields that widen to int at the call, so they are formatted as
    // numbers and not as single characters: a flag of 1 is stored as the digit 1.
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
    // A missing child is a null node, which tests false. Returning the element itself lets
    // read_technical_parameters_xml recognise the flat layout later by comparing the two nodes it
    // got.
    return child ? child : element;
}

// Each constant gives read_choice the key, the number of choices and the missing-key value from
// one table entry, so these cannot drift apart. The lookup is done at compile time.
constexpr const t_choice_setting& k_first_direction = choice_setting("first_direction_multi_stages");
constexpr const t_choice_setting& k_waste_type = choice_setting("waste_type");
constexpr const t_choice_setting& k_rotation_center = choice_setting("rotation_center");
constexpr const t_choice_setting& k_starting_corner = choice_setting("starting_corner");
constexpr const t_choice_setting& k_starting_direction = choice_setting("starting_direction");
constexpr const t_choice_setting& k_cutter_type = choice_setting("cutter_type");

}  // namespace

uint8_t run_cutter_type(int32_t stored)
{
    return stored == 1 ? 1 : 0;
}

void init_technical_parameters(t_technical_parameters& parameters)
{
    // These are not the values that reading an element without keys gives: max_digits_after_comma
    // becomes 3 here, while the reader sets it to 1.
    parameters = t_technical_parameters{};
}

bool write_rectangular_parameters_xml(const t_rectangular_parameters& p, pugi::xml_node e)
{
    // The object lives until the return, so the numbers in between are formatted under the "C"
    // numeric locale, whose decimal sign is a point. Under a locale with a decimal comma, 0.5
    // could come out as 0,5 and not read back.
    t_scoped_c_numeric_locale c_locale;
    // The order of the children does not matter to the reader, which looks keys up by name.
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
    // The spelling is part of the file format. Correcting it in the writer alone would make the
    // reader miss the key and take the size as 0.
    write_size(e, "edge_band_tollerance", p.edge_band_tollerance);
    write_int(e, "trim_everything_from_beginning", p.trim_everything_from_beginning);
    write_int(e, "max_digits_after_comma", p.max_digits_after_comma);
    write_int(e, "force_waste_to_fractional", p.force_waste_to_fractional);
    write_int(e, "num_threads", p.num_threads);
    return true;
}

bool read_rectangular_parameters_xml(t_rectangular_parameters& p, const pugi::xml_node& e,
                                     std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    // Reports are appended as the fields are read, so moving a line below also moves its report in
    // the caller's list.
    t_taken_values said("rectangular", taken);
    // The plain key wins over the suffixed one. In a flat element without the plain key,
    // "cutter_thickness_2d" 4 and "cutter_thickness_1d" 3 give this group 4 and the linear group
    // 3.
    p.cutter_thickness = read_size(e, "cutter_thickness", "cutter_thickness_2d");
    p.use_the_same_cutter_thickness_for_all_materials =
        read_flag(e, "use_the_same_cutter_thickness_for_all_materials", 1, said);
    p.minimal_break_width = read_size(e, "minimal_break_width");
    p.minimal_break_length_2d = read_size(e, "minimal_break_length_2d");
    p.optimization_level = read_level(e, said);
    p.cut_all_strips_first = read_flag(e, "cut_all_strips_first", 0, said);
    read_choice(e, k_first_direction, p.first_direction_multi_stages, said);
    p.size_tolerance = read_size(e, "size_tolerance");
    p.maximal_cut_length = read_size(e, "maximal_cut_length");
    p.minimal_useful_size = read_size(e, "minimal_useful_size", "minimal_useful_size_2d");
    // The default record holds 0 stages.
    p.number_of_stages = read_positive_count(e, "number_of_stages", 3, 1, said);
    p.only_pieces_of_the_same_size_in_a_strip = read_flag(e, "only_pieces_of_the_same_size_in_a_strip", 0, said);
    p.single_piece_strips = read_flag(e, "single_piece_strips", 0, said);
    read_choice(e, k_waste_type, p.waste_type, said);
    p.precision = read_double(e, "precision", 1e-6);
    p.num_threads = read_integer(e, "num_threads", 2, said);
    p.which_optimization_engine = read_rectangular_strategy(e, said);
    p.max_digits_after_comma = read_integer(e, "max_digits_after_comma", 1, said);
    p.force_waste_to_fractional = read_flag(e, "force_waste_to_fractional", 1, said);
    p.subtract_band_thickness_from_part_size = read_flag(e, "subtract_band_thickness_from_part_size", 0, said);
    p.add_grinding_thickness_to_part_size = read_flag(e, "add_grinding_thickness_to_part_size", 0, said);
    p.edge_band_tollerance = read_size(e, "edge_band_tollerance");
    p.trim_everything_from_beginning = read_flag(e, "trim_everything_from_beginning", 0, said);
    p.random_seed = read_integer(e, "random_seed", 0, said);
    return true;
}

bool read_linear_parameters_xml(t_linear_parameters& p, const pugi::xml_node& e, std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    t_taken_values said("linear", taken);
    // Read without the slider's bounds, unlike the other two optimization_level fields: a stored
    // 500 stays 500 here, while the rectangular reader takes it as 200.
    p.optimization_level = read_integer(e, "optimization_level", 1, said);
    p.cutter_thickness = read_size(e, "cutter_thickness", "cutter_thickness_1d");
    p.use_the_same_cutter_thickness_for_all_materials =
        read_flag(e, "use_the_same_cutter_thickness_for_all_materials", 1, said);
    p.max_pieces_per_bar = read_integer(e, "max_pieces_per_bar", 0, said);
    // In a flat element an unsuffixed "minimal_useful_size" reaches both groups; the suffixed keys
    // are what lets them differ.
    p.minimal_useful_size = read_size(e, "minimal_useful_size", "minimal_useful_size_1d");
    p.waste_less_equal_to = read_size(e, "waste_less_equal_to", "waste_less_equal_to_1d");
    p.waste_greater_equal_to = read_size(e, "waste_greater_equal_to", "waste_greater_equal_to_1d");
    // The missing-key value is 0.001 here and 1e-6 in the rectangular group, so a flat element
    // without "precision" still gives the two groups different values.
    p.precision = read_double(e, "precision", 0.001);
    p.subtract_band_thickness_from_part_size = read_flag(e, "subtract_band_thickness_from_part_size", 0, said);
    p.add_grinding_thickness_to_part_size = read_flag(e, "add_grinding_thickness_to_part_size", 0, said);
    p.force_waste_to_fractional = read_flag(e, "force_waste_to_fractional", 1, said);
    p.optimization_type = read_integer(e, "optimization_type", 0, said);
    p.random_seed = read_integer(e, "random_seed", 0, said);
    // Absent keys switch these three flags on and the global one below off, which matches a
    // freshly constructed record.
    p.ox_rotation_allowed = read_flag(e, "ox_rotation_allowed", 1, said);
    p.oy_rotation_allowed = read_flag(e, "oy_rotation_allowed", 1, said);
    p.oz_rotation_allowed = read_flag(e, "oz_rotation_allowed", 1, said);
    p.use_global_rotation_for_all_materials = read_flag(e, "use_global_rotation_for_all_materials", 0, said);
    p.num_threads = read_integer(e, "num_threads", 2, said);
    return true;
}

bool write_linear_parameters_xml(const t_linear_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    // A field left out of this list would cause no error. The reader would quietly use its
    // missing-key value, and a level of 100 would be 1 after saving and loading.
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
    // The cutter is a plain double in this group, while the rectangular and linear groups hold a
    // mixed number; hence write_double here and read_double in the reader.
    write_double(e, "cutter_diameter", p.cutter_diameter);
    write_int(e, "random_seed", p.random_seed);
    write_int(e, "allow_part_in_part", p.allow_part_in_part);
    append_text_element(e, "num_threads", format_long(p.num_threads));
    return true;
}

bool read_true_shape_parameters_xml(t_true_shape_parameters& p, const pugi::xml_node& e,
                                    std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    t_taken_values said("true_shape", taken);
    p.optimization_level = read_level(e, said);
    p.precision = read_double(e, "precision", 1e-6);
    p.cutter_diameter = read_double(e, "cutter_diameter", 0.0);
    // The missing-key value comes from the table entry: 1 for rotation_center, 0 for the three
    // choices read below.
    read_choice(e, k_rotation_center, p.rotation_center, said);
    // Whatever read_double yields, including the 1.0 of an absent key, passes through
    // resolution_from_file, so that function decides which resolutions the record can hold.
    p.resolution = resolution_from_file(read_double(e, "resolution", 1.0));
    read_choice(e, k_starting_corner, p.starting_corner, said);
    read_choice(e, k_starting_direction, p.starting_direction, said);
    read_choice(e, k_cutter_type, p.cutter_type, said);
    p.random_seed = read_integer(e, "random_seed", 0, said);
    p.allow_part_in_part = read_flag(e, "allow_part_in_part", 1, said);
    // Both fallbacks are 2, so an absent key, an empty text, "0" and "-1" all give 2. The
    // num_threads of the other two groups goes through read_integer and keeps a stored 0.
    p.num_threads = read_positive_count(e, "num_threads", 2, 2, said);
    return true;
}

bool write_dxf_parameters_xml(const t_dxf_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    write_double(e, "linking_distance", p.linking_distance);
    write_int(e, "allow_mix_layers", p.allow_mix_layers);
    return true;
}

bool read_dxf_parameters_xml(t_dxf_parameters& p, const pugi::xml_node& e, std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    t_taken_values said("dxf", taken);
    p.allow_mix_layers = read_flag(e, "allow_mix_layers", 1, said);
    p.linking_distance = read_double(e, "linking_distance", k_default_linking_distance);
    if (!linking_distance_within_bounds(p.linking_distance)) {
        p.linking_distance = k_default_linking_distance;
        // The text is looked up again because read_double handed back just the number, and the
        // report needs what the file said. A stored "-1" parses, fails the bounds test, and is
        // replaced by 0.01.
        said.at_default("linking_distance", xml_key_text(e, "linking_distance"), 0,
                        exact_double_text(k_default_linking_distance));
    }
    return true;
}

bool write_technical_parameters_xml(const t_technical_parameters& p, pugi::xml_node e)
{
    t_scoped_c_numeric_locale c_locale;
    write_int(e, "price_per_what", p.price_per_what);
    write_int(e, "round_to_fractional_index", p.round_to_fractional_index);
    // A pugixml node is a light handle to the document's own data, so passing the new child by
    // value still lets the group writer fill the real element.
    write_rectangular_parameters_xml(p.rectangular, e.append_child("rectangular"));
    write_true_shape_parameters_xml(p.true_shape, e.append_child("true_shape"));
    write_dxf_parameters_xml(p.dxf, e.append_child("dxf"));
    write_linear_parameters_xml(p.linear, e.append_child("linear"));
    return true;
}

bool read_technical_parameters_xml(t_technical_parameters& p, const pugi::xml_node& e,
                                   std::vector<t_clamped_value>* taken)
{
    t_scoped_c_numeric_locale c_locale;
    // This reporter serves the two settings that stand outside the groups; each group reader makes
    // its own.
    t_taken_values said("", taken);
    p.price_per_what = read_integer(e, "price_per_what", 0, said);
    p.round_to_fractional_index = read_integer(e, "round_to_fractional_index", 3, said);
    // The two groups fall back separately. With a "rectangular" child but no "linear" one, the
    // linear reader gets `e` itself, finds no optimization_level there and sets 1.
    const pugi::xml_node rectangular = group_or_self(e, "rectangular");
    const pugi::xml_node linear = group_or_self(e, "linear");
    // Positions are kept as counts because later appends may reallocate the vector and invalidate
    // iterators. Entries the caller already had lie before this mark and are left alone.
    const size_t rectangular_said = taken != nullptr ? taken->size() : 0;
    read_rectangular_parameters_xml(p.rectangular, rectangular, taken);
    const size_t linear_said = taken != nullptr ? taken->size() : 0;
    read_linear_parameters_xml(p.linear, linear, taken);
    // In the flat layout both groups read the one element: a key they share is said once.
    if (taken != nullptr && linear == rectangular) {
        // Suppose the caller's list held 2 entries and the rectangular reader added waste_type and
        // num_threads at positions 2 and 3, so linear_said is 4. If the linear reader then adds
        // max_pieces_per_bar and num_threads at 4 and 5, the second num_threads matches position 3
        // and is dropped, leaving 5 entries.
        const auto said_of_rectangular = [&](const t_clamped_value& value) {
            return std::any_of(taken->begin() + static_cast<std::ptrdiff_t>(rectangular_said),
                               taken->begin() + static_cast<std::ptrdiff_t>(linear_said),
                               [&](const t_clamped_value& earlier) { return earlier.key == value.key; });
        };
        // remove_if shifts entries from linear_said onwards, while the predicate searches the
        // range that ends there, so the search is not disturbed by the moves. The entries that
        // stay keep their order.
        taken->erase(std::remove_if(taken->begin() + static_cast<std::ptrdiff_t>(linear_said), taken->end(),
                                    said_of_rectangular),
                     taken->end());
    }
    // There is no fallback to `e` for this group or for DXF. With a flat element both keep what
    // the record held, so a caller that wants constructor defaults there must set them before
    // reading.
    if (const pugi::xml_node true_shape = e.child("true_shape"))
        read_true_shape_parameters_xml(p.true_shape, true_shape, taken);
    if (const pugi::xml_node dxf = e.child("dxf"))
        read_dxf_parameters_xml(p.dxf, dxf, taken);
    return true;
}
