#pragma once
// The catalogue of user-visible texts: one global slot per text, each a fixed-size byte array
// holding a NUL-terminated UTF-8 text in the current language.
//
// Code that shows a text names its slot directly (`txt_info`, `txt_stop` ...) and reads it at the
// moment it shows it, with `ui_text` (UTF-16, for the toolkit) or `ui_text_utf8`; it never keeps
// the converted text across a language change and never writes a slot.
//
// Only language loaders write slots, through `write_ui_text`. A loader writes the slots it has a
// text for and leaves every other slot as it was; since the English texts are always loaded
// before another language, a slot that language lacks shows English.
//
// Storage is static and zero-filled at program start (every text empty); nothing is allocated
// or freed. Thread rule: slots are read and written on the GUI thread only; there is no locking.
#include "core/platform/utf.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Size in bytes, terminating NUL included, of every slot that has no smaller or larger size of
// its own.
inline constexpr std::size_t k_ui_text_capacity = 352;

// Writes `text` with its terminating NUL from the slot's first byte and nothing else: the bytes
// after that NUL keep what they held, readers stop at the NUL. `text` must be a string literal;
// a text that does not fit the slot with its NUL does not compile, so no language can overflow
// or truncate a slot. Allocates nothing and cannot fail.
template <std::size_t capacity, std::size_t size>
    requires(size >= 1 && size <= capacity)
inline void write_ui_text(char (&slot)[capacity], const char (&text)[size]) noexcept
{
    std::memcpy(slot, text, size);
}

// The same for u8"..." literals, so a translation may spell its texts either way.
template <std::size_t capacity, std::size_t size>
    requires(size >= 1 && size <= capacity)
inline void write_ui_text(char (&slot)[capacity], const char8_t (&text)[size]) noexcept
{
    std::memcpy(slot, text, size);
}

// The slot's current text as UTF-8, up to its first NUL (or its whole capacity, should the NUL be
// missing). The view reads the slot itself: use it at once, a later loader changes it.
template <std::size_t capacity>
[[nodiscard]] inline std::string_view ui_text_utf8(const char (&slot)[capacity]) noexcept
{
    const char* end = std::char_traits<char>::find(slot, capacity, '\0');
    return {slot, end ? static_cast<std::size_t>(end - slot) : capacity};
}

// The slot's current text converted to UTF-16, the form the windows show.
template <std::size_t capacity>
[[nodiscard]] inline std::u16string ui_text(const char (&slot)[capacity])
{
    return utf8_to_utf16(ui_text_utf8(slot));
}

// ---- the slots, in the alphabetical order of their names ----
inline char txt_about[k_ui_text_capacity]{};
inline char txt_accept[k_ui_text_capacity]{};
inline char txt_all_discarded_scrap[k_ui_text_capacity]{};
inline char txt_all_reused_waste[k_ui_text_capacity]{};
inline char txt_allow_part_in_part[112]{};
inline char txt_allow_rotation[k_ui_text_capacity]{};
inline char txt_append[k_ui_text_capacity]{};
inline char txt_area_of_utilized_sheets[k_ui_text_capacity]{};
inline char txt_as_it_is[64]{};
inline char txt_at_sheet_margin[k_ui_text_capacity]{};
inline char txt_automatic[64]{};
inline char txt_cannot_connect_to_internet[k_ui_text_capacity]{};
inline char txt_cannot_mix_fractional_and_real[k_ui_text_capacity]{};
inline char txt_cannot_save_the_file[k_ui_text_capacity]{};
inline char txt_center[k_ui_text_capacity]{};
inline char txt_centering[112]{};
inline char txt_change_cut_direction[k_ui_text_capacity]{};
inline char txt_circle[k_ui_text_capacity]{};
inline char txt_clear[k_ui_text_capacity]{};
inline char txt_clockwise[k_ui_text_capacity]{};
inline char txt_color[k_ui_text_capacity]{};
inline char txt_comment[k_ui_text_capacity]{};
inline char txt_consider_all_layers[160]{};
inline char txt_contours_cross_each_other[k_ui_text_capacity]{};
inline char txt_current_version[112]{};
inline char txt_customer[k_ui_text_capacity]{};
inline char txt_cut_thickness[k_ui_text_capacity]{};
inline char txt_cuts[k_ui_text_capacity]{};
inline char txt_cuts_may_overlap[112]{};
inline char txt_default_value_used[k_ui_text_capacity]{};
inline char txt_delete[k_ui_text_capacity]{};
inline char txt_delete_piece[k_ui_text_capacity]{};
inline char txt_delete_row[k_ui_text_capacity]{};
inline char txt_delete_the_data_question[k_ui_text_capacity]{};
inline char txt_direction[k_ui_text_capacity]{};
inline char txt_disposed_scrap[k_ui_text_capacity]{};
inline char txt_download[112]{};
inline char txt_drawing[k_ui_text_capacity]{};
inline char txt_edit[k_ui_text_capacity]{};
inline char txt_error[56]{};
inline char txt_export[k_ui_text_capacity]{};
inline char txt_export_all_diagrams[k_ui_text_capacity]{};
inline char txt_export_all_to_single_file[k_ui_text_capacity]{};
inline char txt_file_too_large[k_ui_text_capacity]{};
inline char txt_files_written[k_ui_text_capacity]{};
inline char txt_first_cut_direction[k_ui_text_capacity]{};
inline char txt_follow_piece_contour[k_ui_text_capacity]{};
inline char txt_from_edge_to_edge[k_ui_text_capacity]{};
inline char txt_height[k_ui_text_capacity]{};
inline char txt_hole_outside_shape[k_ui_text_capacity]{};
inline char txt_horizontal[40]{};
inline char txt_image[k_ui_text_capacity]{};
inline char txt_image_size[k_ui_text_capacity]{};
inline char txt_import[112]{};
inline char txt_info[32]{};
inline char txt_insert[k_ui_text_capacity]{};
inline char txt_insert_piece[k_ui_text_capacity]{};
inline char txt_interface[k_ui_text_capacity]{};
inline char txt_interface_settings[k_ui_text_capacity]{};
inline char txt_interior[112]{};
inline char txt_invalid_number[k_ui_text_capacity]{};
inline char txt_is_arc[k_ui_text_capacity]{};
inline char txt_label[k_ui_text_capacity]{};
inline char txt_labels[k_ui_text_capacity]{};
inline char txt_latest_version_installed[k_ui_text_capacity]{};
inline char txt_layer_name[208]{};
inline char txt_length[k_ui_text_capacity]{};
inline char txt_length_of_the_cut[k_ui_text_capacity]{};
inline char txt_material[k_ui_text_capacity]{};
inline char txt_max_distance_between_segments[208]{};
inline char txt_maximal_area[k_ui_text_capacity]{};
inline char txt_maximal_cut_length[k_ui_text_capacity]{};
inline char txt_measurement_unit[112]{};
inline char txt_minimal_break_size[k_ui_text_capacity]{};
inline char txt_minimal_useful_size[k_ui_text_capacity]{};
inline char txt_mirror[k_ui_text_capacity]{};
inline char txt_mirroring[k_ui_text_capacity]{};
inline char txt_missing_value[k_ui_text_capacity]{};
inline char txt_more_than_one_shape_detected[304]{};
inline char txt_move_piece[k_ui_text_capacity]{};
inline char txt_multiple_stages[k_ui_text_capacity]{};
inline char txt_nearest_value_used[k_ui_text_capacity]{};
inline char txt_new_version[112]{};
inline char txt_no[k_ui_text_capacity]{};
inline char txt_not_all_pieces_optimized[1008]{};
inline char txt_number_of_stages[k_ui_text_capacity]{};
inline char txt_number_of_utilized_parts[k_ui_text_capacity]{};
inline char txt_number_of_vertices[208]{};
inline char txt_number_too_big[112]{};
inline char txt_number_too_big_or_too_many_decimals[k_ui_text_capacity]{};
inline char txt_open[k_ui_text_capacity]{};
inline char txt_optimization[k_ui_text_capacity]{};
inline char txt_optimization_type[k_ui_text_capacity]{};
inline char txt_optimizing_please_wait[208]{};
inline char txt_options[112]{};
inline char txt_other_statistics[k_ui_text_capacity]{};
inline char txt_others[k_ui_text_capacity]{};
inline char txt_parameter_is_fractional[k_ui_text_capacity]{};
inline char txt_parameter_is_real[k_ui_text_capacity]{};
inline char txt_parts_changed_save_them[k_ui_text_capacity]{};
inline char txt_piece_does_not_fit[k_ui_text_capacity]{};
inline char txt_pieces[k_ui_text_capacity]{};
inline char txt_pieces_caps[k_ui_text_capacity]{};
inline char txt_polygon[k_ui_text_capacity]{};
inline char txt_polygon_drawn_twice[k_ui_text_capacity]{};
inline char txt_polygon_edges_cross[k_ui_text_capacity]{};
inline char txt_polygon_encloses_no_area[k_ui_text_capacity]{};
inline char txt_polygon_not_closed[k_ui_text_capacity]{};
inline char txt_polygons_circles[112]{};
inline char txt_precision[k_ui_text_capacity]{};
inline char txt_preview[112]{};
inline char txt_price[k_ui_text_capacity]{};
inline char txt_print[k_ui_text_capacity]{};
inline char txt_printing[112]{};
inline char txt_priority[k_ui_text_capacity]{};
inline char txt_project[k_ui_text_capacity]{};
inline char txt_project_too_large[k_ui_text_capacity]{};
inline char txt_properties[k_ui_text_capacity]{};
inline char txt_quantity[k_ui_text_capacity]{};
inline char txt_radius[k_ui_text_capacity]{};
inline char txt_range_for_waste[k_ui_text_capacity]{};
inline char txt_rectangle[112]{};
inline char txt_rectangular[k_ui_text_capacity]{};
inline char txt_regular_polygon[208]{};
inline char txt_resolution[56]{};
inline char txt_results[k_ui_text_capacity]{};
inline char txt_reused_waste[k_ui_text_capacity]{};
inline char txt_rotated[56]{};
inline char txt_rotation[k_ui_text_capacity]{};
inline char txt_rotation_angle[k_ui_text_capacity]{};
inline char txt_rotation_step[k_ui_text_capacity]{};
inline char txt_round_fractional_values_to[k_ui_text_capacity]{};
inline char txt_row[k_ui_text_capacity]{};
inline char txt_running_time[k_ui_text_capacity]{};
inline char txt_same_height_in_last_stage[k_ui_text_capacity]{};
inline char txt_save[k_ui_text_capacity]{};
inline char txt_save_all_images[k_ui_text_capacity]{};
inline char txt_save_as[k_ui_text_capacity]{};
inline char txt_save_everything[k_ui_text_capacity]{};
inline char txt_save_the_current_image[k_ui_text_capacity]{};
inline char txt_save_the_parts_question[k_ui_text_capacity]{};
inline char txt_set_origin_and_axes[304]{};
inline char txt_settings[k_ui_text_capacity]{};
inline char txt_shape[k_ui_text_capacity]{};
inline char txt_shape_encloses_no_area[k_ui_text_capacity]{};
inline char txt_shape_past_largest_coordinate[k_ui_text_capacity]{};
inline char txt_sheet[k_ui_text_capacity]{};
inline char txt_sizes[k_ui_text_capacity]{};
inline char txt_starting_angle[208]{};
inline char txt_starting_corner[112]{};
inline char txt_starting_direction[112]{};
inline char txt_statistics[k_ui_text_capacity]{};
inline char txt_statistics_per_material[k_ui_text_capacity]{};
inline char txt_stock_caps[k_ui_text_capacity]{};
inline char txt_stop[24]{};
inline char txt_stripes_of_one_piece[k_ui_text_capacity]{};
inline char txt_tables[k_ui_text_capacity]{};
inline char txt_technical[k_ui_text_capacity]{};
inline char txt_text[112]{};
inline char txt_title[k_ui_text_capacity]{};
inline char txt_tolerance_for_edge_bands[k_ui_text_capacity]{};
inline char txt_tolerance_for_height[k_ui_text_capacity]{};
inline char txt_total_used_area[k_ui_text_capacity]{};
inline char txt_two_panels[k_ui_text_capacity]{};
inline char txt_type[k_ui_text_capacity]{};
inline char txt_type_of_waste[k_ui_text_capacity]{};
inline char txt_undo_accept[k_ui_text_capacity]{};
inline char txt_updates[112]{};
inline char txt_use_it[k_ui_text_capacity]{};
inline char txt_utilization[112]{};
inline char txt_utilized_parts[k_ui_text_capacity]{};
inline char txt_utilized_sheets[k_ui_text_capacity]{};
inline char txt_value[k_ui_text_capacity]{};
inline char txt_value_greater_than_zero[k_ui_text_capacity]{};
inline char txt_vertical[40]{};
inline char txt_waste[k_ui_text_capacity]{};
inline char txt_width[k_ui_text_capacity]{};
inline char txt_yes[k_ui_text_capacity]{};
