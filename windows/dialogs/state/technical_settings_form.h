#pragma once
// The technical settings dialog without the toolkit: what its controls hold, how the
// parameters fill them, how OK checks and normalises the typed values, and how the values go
// back into the parameters.
//
// The form is a plain record with one field per control: texts as UTF-8, radio boxes and the
// fraction box as selection indices, check boxes as flags, spin controls and the slider as
// integers. The window copies its controls into a form, lets `check_technical_settings_form`
// judge it, copies the normalised texts back, and on success calls
// `apply_technical_settings_form`.
//
// The controls cannot show every value the parameters files hold: a first direction of 2 (both
// directions) or a waste type of 2 (at the end of the sheet) has no radio item, one stage or 50
// lies outside the stages spin, a level or thread count of the rectangular group may differ
// from the true-shape one the shared control shows, "%g" keeps six digits of a decimal. So OK
// writes only the parameters of the controls the user changed (t_technical_controls); every
// other parameter keeps the value it had, whatever its control shows.
//
// Numbers: plain decimals (the true-shape fields, the linking distance) are written with "%g"
// and read with the C runtime in the user's numeric locale, the locale the user types in;
// sizes are mixed numbers (core/mixed_number.h). GUI thread only (the messages are modal).
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value_bounds.h"
#include "project/technical_parameters.h"

// The starting-corner items, the same in every language (selection 0 to 3).
inline constexpr std::array<const char*, 4> k_starting_corner_items = {"bottom-left", "bottom_right", "top-right",
                                                                       "top-left"};
// The fraction box's items: selection k rounds typed fractions to 1/2^(k+1).
inline constexpr std::array<const char*, 5> k_fraction_items = {"1/2", "1/4", "1/8", "1/16", "1/32"};
// The fixed English label of the thread count.
inline constexpr const char* k_parallel_computations_label = "Number of parallel computations";

// The slider's bounds are those the parameters readers keep a level within.
inline constexpr int k_level_min = k_min_optimization_level;
inline constexpr int k_level_max = k_max_optimization_level;
inline constexpr int k_stages_min = 2;
inline constexpr int k_stages_max = 10;

// The range of the thread count: 1 to the processor count; a system that cannot tell its
// count (`processors` below 1, the toolkit's -1) counts as 2 processors.
struct t_int_range {
    int min = 1;
    int max = 1;
};
t_int_range threads_range(int processors);

// The fields OK checks, in the order it checks them.
enum class t_technical_field : int {
    rect_cut_thickness,
    min_break,
    max_cut_length,
    min_useful_size,
    height_tolerance,
    ts_cut_thickness,
    ts_resolution,
    ts_precision,
    linking_distance,
    threads,
};

// The controls, each writing its own parameters on OK.
enum class t_technical_control : int {
    ts_cut_thickness,
    ts_resolution,
    ts_precision,
    cuts_overlap,
    part_in_part,
    starting_corner,
    starting_direction,
    rect_cut_thickness,
    min_break,
    fraction,
    max_cut_length,
    min_useful_size,
    waste_type,
    optimization_type,
    first_direction,
    stages,
    same_height,
    height_tolerance,
    single_piece_strips,
    linking_distance,
    mix_layers,
    level,
    threads,
    count
};
// A set of controls, indexed by t_technical_control.
using t_technical_controls = std::bitset<static_cast<std::size_t>(t_technical_control::count)>;

inline t_technical_controls every_technical_control()
{
    return t_technical_controls().set();
}

inline bool holds(const t_technical_controls& controls, t_technical_control control)
{
    return controls.test(static_cast<std::size_t>(control));
}

struct t_technical_settings_form {
    // Page "Polygons, circles": the true-shape group.
    std::string ts_cut_thickness = "0";
    std::string ts_resolution = "1";
    std::string ts_precision = "0";
    int cuts_overlap = 0;  // 0 No, 1 Yes
    bool part_in_part = false;
    int starting_corner = 0;     // index into k_starting_corner_items
    int starting_direction = 0;  // 0 horizontal, 1 vertical
    // Page "Rectangular".
    std::string rect_cut_thickness = "0";
    std::string min_break = "0";
    int fraction_index = 3;  // index into k_fraction_items
    std::string max_cut_length = "0";
    std::string min_useful_size = "0";
    int waste_type = 0;         // 0 maximal area, 1 at the sheet margin
    int optimization_type = 0;  // 0 edge to edge, 1 piece contour, 2 multiple stages
    int first_direction = 0;    // 0 horizontal, 1 vertical
    int stages = k_stages_min;
    bool same_height = false;
    std::string height_tolerance = "0";
    bool single_piece_strips = false;
    // Page "DXF".
    std::string linking_distance = "0.01";
    bool mix_layers = false;
    // Page "Others": shared by the true-shape and rectangular groups.
    int level = k_level_min;
    int threads = 1;

    friend bool operator==(const t_technical_settings_form&, const t_technical_settings_form&) = default;
};

// The form as the dialog shows `parameters`. Every selection and count is brought into the
// range its control accepts (a stored starting direction of 2 or more, or any other value
// the radio box has no item for, shows the first item; a thread count outside
// `threads_range(processors)` shows the nearest end), so the controls never receive a value
// they cannot hold. What such a control shows is not written back unless the user changes it.
t_technical_settings_form technical_settings_form(const t_technical_parameters& parameters, int processors);

// The controls whose value in `form` differs from `shown`, the form the dialog opened with. A
// control the user set back to what it showed is not among them: the window adds the controls
// the user touched.
t_technical_controls changed_technical_controls(const t_technical_settings_form& form,
                                                const t_technical_settings_form& shown);

// A plain decimal as the dialog writes it: "%g" in the user's numeric locale.
std::string decimal_field_text(double value);

// OK's check of the fields among `changed` (a field left as shown keeps its parameter, which
// needs no check: a value the readers took that "%g" shows as "1e-06" would be refused). In
// field order: an empty size field (after trailing blanks are cut) becomes
// "0"; every size must be a mixed number or decimal of at least 0 and is rounded up to the
// chosen fraction and written back normalised ("1 1/3" with 1/16 gives "1 3/8"). The three
// true-shape decimals must be numbers of at least 0 with nothing after them; an empty one
// passes (the parameter keeps its value). The resolution must moreover be a size above
// k_size_tolerance (core/value_bounds.h, the bound the file readers hold it to too), and no
// field may be infinite or not a number: the engine divides by the resolution and rasters
// with it, and the project load refuses a smaller height. The linking distance is held as
// those three are, to linking_distance_within_bounds (0 to k_max_coordinate), the bound the
// parameters reader keeps it within: a negative or undefined one would leave every chained
// contour of a drawing out, a larger one join all of them. The thread count must lie in `threads_range(processors)`.
// Every failing field shows its own message ("Invalid number: " and the field's text,
// caption "Message") through the message sink, so one check can show several. Returns the
// failing fields in order: empty when the form may be applied. The form's size texts are
// normalised whether or not another field fails.
std::vector<t_technical_field> check_technical_settings_form(
    t_technical_settings_form& form, int processors, const t_technical_controls& changed = every_technical_control());

// Writes the controls among `changed` of a form that passed the check into `parameters`: the
// fraction index, the rectangular group (sizes with parse_mixed_number; the minimal break into
// both break sizes), the true-shape group and the DXF group. A decimal field from which no
// number can be read at all (an empty text) keeps the parameter's value; a number followed by
// other characters gives that number. The level and the thread count go to both groups.
// Nothing else changes.
void apply_technical_settings_form(const t_technical_settings_form& form, const t_technical_controls& changed,
                                   t_technical_parameters& parameters);

// Whether the Multiple stages group is enabled for an optimisation type selection.
inline bool multi_stage_group_enabled(int optimization_type)
{
    return optimization_type == 2;
}
