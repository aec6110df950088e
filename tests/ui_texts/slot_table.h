/*
 * Ties the live text buffers of the catalogue to hand-written expectations, and reads, copies or
 * overwrites those buffers through one constant table. The table is fixed at compile time, but it
 * holds pointers to the buffers, so the helpers see whatever the last loader or fill left there.
 * One helper gives the text a buffer shows, one copies the raw bytes of all listed buffers, and
 * one fills them. The buffers are shared by the whole program: a fill stays in place until
 * something writes over it, so a snapshot must be taken before the next load or fill if the old
 * state is still wanted.
 */
#pragma once
// Every slot of the text catalogue with the size it must have and its English text, written out
// independently of the catalogue so that a wrong size, a wrong text or a missing slot shows.
#include "ui_texts/ui_texts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// One row of the table, an aggregate filled by position. The macro below passes its values in
// exactly this member order. Because size and capacity have the same type, as do name and english,
// swapping such a pair in only one of the two places would still compile and would quietly
// exchange their meanings.
struct t_slot_row {
    // The spelling of the variable itself, txt_ prefix included. The language records refer to
    // slots by this string, and the lookup in the conformance test takes the first row that
    // matches, so a name must appear in one row only.
    std::string_view name;
    // Points at the catalogue's own array, not at a copy. A const row protects only the pointer,
    // so the bytes can still be written through it, and the fills depend on that.
    char* slot;
    // Measured by the compiler, so it bounds each read and write in this header. If it ever
    // differs from capacity, the helpers still stay inside the real array.
    std::size_t size;      // sizeof the slot as declared
    // Stated by hand and never used to reach memory here. It counts bytes with the closing NUL
    // included: 24 leaves room for 23 bytes of text, which is seven characters of three UTF-8
    // bytes each with two bytes left over.
    std::size_t capacity;  // the size it must have
    // A view of a string literal, so it stays valid for the whole run and its length leaves out
    // the NUL: "About" has length 5 and takes 6 bytes in a slot.
    std::string_view english;
};

// The slot is passed as a bare identifier because it is used three ways: # turns its spelling into
// the name, the plain use decays to a pointer, and sizeof sees the whole array. Given a pointer
// instead of an array, sizeof would yield the size of the pointer. A misspelt slot does not
// compile, so the name and the buffer in a row cannot drift apart.
#define VELMORA_SLOT_ROW(slot_name, capacity, english) \
    t_slot_row { #slot_name, slot_name, sizeof(slot_name), capacity, english }

// The element count is deduced from the rows, so adding one needs no other change here. The
// helpers below walk this table and nothing else, so a slot is copied or filled only if it has a
// row. The position of a row matters too: catalogue_bytes returns its strings in this order, and
// the conformance test uses one index for both. The rows can be constant although the texts
// change, because only the addresses of the buffers are stored, not their contents.
inline constexpr std::array k_slot_rows = {
    VELMORA_SLOT_ROW(txt_about, 352, "About"),
    VELMORA_SLOT_ROW(txt_accept, 352, "Accept"),
    VELMORA_SLOT_ROW(txt_all_discarded_scrap, 352, "All discarded scrap"),
    VELMORA_SLOT_ROW(txt_all_reused_waste, 352, "All reused waste"),
    VELMORA_SLOT_ROW(txt_allow_part_in_part, 112, "Allow part in part"),
    VELMORA_SLOT_ROW(txt_allow_rotation, 352, "Allow rotation"),
    VELMORA_SLOT_ROW(txt_append, 352, "Append"),
    VELMORA_SLOT_ROW(txt_area_of_utilized_sheets, 352, "Area of utilized sheets"),
    VELMORA_SLOT_ROW(txt_as_it_is, 64, "As it is"),
    VELMORA_SLOT_ROW(txt_at_sheet_margin, 352, "At the margin of the sheet"),
    VELMORA_SLOT_ROW(txt_automatic, 64, "Automatic"),
    VELMORA_SLOT_ROW(txt_cannot_connect_to_internet, 352, "Cannot connect to the Internet! Please visit our website from a browser."),
    VELMORA_SLOT_ROW(txt_cannot_mix_fractional_and_real, 352, "You cannot mix fractional values with real values!"),
    VELMORA_SLOT_ROW(txt_cannot_save_the_file, 352, "Cannot save the file"),
    VELMORA_SLOT_ROW(txt_center, 352, "Center"),
    VELMORA_SLOT_ROW(txt_centering, 112, "Centering"),
    VELMORA_SLOT_ROW(txt_change_cut_direction, 352, "Change cut direction"),
    VELMORA_SLOT_ROW(txt_circle, 352, "Circle"),
    VELMORA_SLOT_ROW(txt_clear, 352, "Clear"),
    VELMORA_SLOT_ROW(txt_clockwise, 352, "Clockwise"),
    VELMORA_SLOT_ROW(txt_color, 352, "Color"),
    VELMORA_SLOT_ROW(txt_comment, 352, "Comment"),
    VELMORA_SLOT_ROW(txt_consider_all_layers, 160, "Consider entities from all layers"),
    VELMORA_SLOT_ROW(txt_contours_cross_each_other, 352, "Contours cross or touch one another"),
    VELMORA_SLOT_ROW(txt_current_version, 112, "Current version"),
    VELMORA_SLOT_ROW(txt_customer, 352, "Customer"),
    VELMORA_SLOT_ROW(txt_cut_thickness, 352, "Cut thickness"),
    VELMORA_SLOT_ROW(txt_cuts, 352, "Cuts"),
    VELMORA_SLOT_ROW(txt_cuts_may_overlap, 112, "Cuts may overlap"),
    VELMORA_SLOT_ROW(txt_default_value_used, 352, "The default value is used"),
    VELMORA_SLOT_ROW(txt_delete, 352, "Delete"),
    VELMORA_SLOT_ROW(txt_delete_piece, 352, "Delete piece"),
    VELMORA_SLOT_ROW(txt_delete_row, 352, "Delete row"),
    VELMORA_SLOT_ROW(txt_delete_the_data_question, 352, "Do you want to delete the data?"),
    VELMORA_SLOT_ROW(txt_direction, 352, "Direction"),
    VELMORA_SLOT_ROW(txt_disposed_scrap, 352, "Disposed scrap"),
    VELMORA_SLOT_ROW(txt_download, 112, "Download"),
    VELMORA_SLOT_ROW(txt_drawing, 352, "Drawing"),
    VELMORA_SLOT_ROW(txt_edit, 352, "Edit"),
    VELMORA_SLOT_ROW(txt_error, 56, "Error"),
    VELMORA_SLOT_ROW(txt_export, 352, "Export"),
    VELMORA_SLOT_ROW(txt_export_all_diagrams, 352, "Export all diagrams"),
    VELMORA_SLOT_ROW(txt_export_all_to_single_file, 352, "Export all to a single file"),
    VELMORA_SLOT_ROW(txt_file_too_large, 352, "The file is larger than a project may be"),
    VELMORA_SLOT_ROW(txt_files_written, 352, "Files written"),
    VELMORA_SLOT_ROW(txt_first_cut_direction, 352, "First cut direction for multiple stage optimization."),
    VELMORA_SLOT_ROW(txt_follow_piece_contour, 352, "Follow the contour of the pieces"),
    VELMORA_SLOT_ROW(txt_from_edge_to_edge, 352, "From edge to edge"),
    VELMORA_SLOT_ROW(txt_height, 352, "Height"),
    VELMORA_SLOT_ROW(txt_hole_outside_shape, 352, "A hole lies outside the shape or across its edge"),
    VELMORA_SLOT_ROW(txt_horizontal, 40, "Horizontal"),
    VELMORA_SLOT_ROW(txt_image, 352, "Image"),
    VELMORA_SLOT_ROW(txt_image_size, 352, "Image size"),
    VELMORA_SLOT_ROW(txt_import, 112, "Import"),
    VELMORA_SLOT_ROW(txt_info, 32, "Info"),
    VELMORA_SLOT_ROW(txt_insert, 352, "Insert"),
    VELMORA_SLOT_ROW(txt_insert_piece, 352, "Insert piece"),
    VELMORA_SLOT_ROW(txt_interface, 352, "Interface"),
    VELMORA_SLOT_ROW(txt_interface_settings, 352, "Interface settings"),
    VELMORA_SLOT_ROW(txt_interior, 112, "Interior"),
    VELMORA_SLOT_ROW(txt_invalid_number, 352, "Invalid number"),
    VELMORA_SLOT_ROW(txt_is_arc, 352, "Is arc"),
    VELMORA_SLOT_ROW(txt_label, 352, "Label"),
    VELMORA_SLOT_ROW(txt_labels, 352, "Labels"),
    VELMORA_SLOT_ROW(txt_latest_version_installed, 352, "You already have the latest version installed!"),
    VELMORA_SLOT_ROW(txt_layer_name, 208, "Layer's name"),
    VELMORA_SLOT_ROW(txt_length, 352, "Length"),
    VELMORA_SLOT_ROW(txt_length_of_the_cut, 352, "The length of the cut"),
    VELMORA_SLOT_ROW(txt_material, 352, "Material"),
    VELMORA_SLOT_ROW(txt_max_distance_between_segments, 208, "Maximum distance between 2 connected segments"),
    VELMORA_SLOT_ROW(txt_maximal_area, 352, "Maximal area"),
    VELMORA_SLOT_ROW(txt_maximal_cut_length, 352, "Maximal cut length"),
    VELMORA_SLOT_ROW(txt_measurement_unit, 112, "Measurement unit"),
    VELMORA_SLOT_ROW(txt_minimal_break_size, 352, "Minimal break size"),
    VELMORA_SLOT_ROW(txt_minimal_useful_size, 352, "Minimal useful size"),
    VELMORA_SLOT_ROW(txt_mirror, 352, "Mirror"),
    VELMORA_SLOT_ROW(txt_mirroring, 352, "Mirroring"),
    VELMORA_SLOT_ROW(txt_missing_value, 352, "Missing value"),
    VELMORA_SLOT_ROW(txt_more_than_one_shape_detected, 304, "More than one shape was detected. Therefore, the subsequent rows will be overwritten. Continue?"),
    VELMORA_SLOT_ROW(txt_move_piece, 352, "Move piece"),
    VELMORA_SLOT_ROW(txt_multiple_stages, 352, "Multiple stages"),
    VELMORA_SLOT_ROW(txt_nearest_value_used, 352, "The nearest value is used"),
    VELMORA_SLOT_ROW(txt_new_version, 112, "New version"),
    VELMORA_SLOT_ROW(txt_no, 352, "No"),
    VELMORA_SLOT_ROW(txt_not_all_pieces_optimized, 1008, "Not all pieces have been optimized. Possible causes: There are not enough pieces in the Stock. Pieces are not enabled. Material of the pieces and Stock are different. Other parameters have been incorrectly set."),
    VELMORA_SLOT_ROW(txt_number_of_stages, 352, "Number of stages"),
    VELMORA_SLOT_ROW(txt_number_of_utilized_parts, 352, "Number of utilized parts"),
    VELMORA_SLOT_ROW(txt_number_of_vertices, 208, "Number of vertices"),
    VELMORA_SLOT_ROW(txt_number_too_big, 112, "The number is too big!"),
    VELMORA_SLOT_ROW(txt_number_too_big_or_too_many_decimals, 352, "The number is too big or it has too many digits after the decimal separator!"),
    VELMORA_SLOT_ROW(txt_open, 352, "Open"),
    VELMORA_SLOT_ROW(txt_optimization, 352, "Optimization"),
    VELMORA_SLOT_ROW(txt_optimization_type, 352, "Optimization type"),
    VELMORA_SLOT_ROW(txt_optimizing_please_wait, 208, "Optimizing ... please wait."),
    VELMORA_SLOT_ROW(txt_options, 112, "Options"),
    VELMORA_SLOT_ROW(txt_other_statistics, 352, "Other statistics"),
    VELMORA_SLOT_ROW(txt_others, 352, "Others"),
    VELMORA_SLOT_ROW(txt_parameter_is_fractional, 352, "An optimization parameter is a fractional number."),
    VELMORA_SLOT_ROW(txt_parameter_is_real, 352, "An optimization parameter is a real number."),
    VELMORA_SLOT_ROW(txt_parts_changed_save_them, 352, "The parts have been changed. Do you want to save them?"),
    VELMORA_SLOT_ROW(txt_piece_does_not_fit, 352, "The piece does not fit in the free area."),
    VELMORA_SLOT_ROW(txt_pieces, 352, "Pieces"),
    VELMORA_SLOT_ROW(txt_pieces_caps, 352, "PIECES"),
    VELMORA_SLOT_ROW(txt_polygon, 352, "Polygon"),
    VELMORA_SLOT_ROW(txt_polygon_drawn_twice, 352, "The same outline is drawn more than once"),
    VELMORA_SLOT_ROW(txt_polygon_edges_cross, 352, "The edges of the polygon cross or touch"),
    VELMORA_SLOT_ROW(txt_polygon_encloses_no_area, 352, "The polygon encloses no area"),
    VELMORA_SLOT_ROW(txt_polygon_not_closed, 352, "The polygon is not closed! Try increasing DXF linking distance parameter."),
    VELMORA_SLOT_ROW(txt_polygons_circles, 112, "Polygons, circles"),
    VELMORA_SLOT_ROW(txt_precision, 352, "Precision"),
    VELMORA_SLOT_ROW(txt_preview, 112, "Preview"),
    VELMORA_SLOT_ROW(txt_price, 352, "Price"),
    VELMORA_SLOT_ROW(txt_print, 352, "Print"),
    VELMORA_SLOT_ROW(txt_printing, 112, "Printing"),
    VELMORA_SLOT_ROW(txt_priority, 352, "Priority"),
    VELMORA_SLOT_ROW(txt_project, 352, "Project"),
    VELMORA_SLOT_ROW(txt_project_too_large, 352, "The project is too large to be saved"),
    VELMORA_SLOT_ROW(txt_properties, 352, "Properties"),
    VELMORA_SLOT_ROW(txt_quantity, 352, "Quantity"),
    VELMORA_SLOT_ROW(txt_radius, 352, "Radius"),
    VELMORA_SLOT_ROW(txt_range_for_waste, 352, "The range for waste"),
    VELMORA_SLOT_ROW(txt_rectangle, 112, "Rectangle"),
    VELMORA_SLOT_ROW(txt_rectangular, 352, "Rectangular"),
    VELMORA_SLOT_ROW(txt_regular_polygon, 208, "Regular polygon"),
    VELMORA_SLOT_ROW(txt_resolution, 56, "Resolution"),
    VELMORA_SLOT_ROW(txt_results, 352, "Results"),
    VELMORA_SLOT_ROW(txt_reused_waste, 352, "Reused waste"),
    VELMORA_SLOT_ROW(txt_rotated, 56, "Rotated"),
    VELMORA_SLOT_ROW(txt_rotation, 352, "Rotation"),
    VELMORA_SLOT_ROW(txt_rotation_angle, 352, "Rotation angle"),
    VELMORA_SLOT_ROW(txt_rotation_step, 352, "Rotation step"),
    VELMORA_SLOT_ROW(txt_round_fractional_values_to, 352, "The fractional values must be rounded to"),
    VELMORA_SLOT_ROW(txt_row, 352, "row"),
    VELMORA_SLOT_ROW(txt_running_time, 352, "Running time"),
    VELMORA_SLOT_ROW(txt_same_height_in_last_stage, 352, "Pieces of the same height in the last stage"),
    VELMORA_SLOT_ROW(txt_save, 352, "Save"),
    VELMORA_SLOT_ROW(txt_save_all_images, 352, "Save all images"),
    VELMORA_SLOT_ROW(txt_save_as, 352, "Save as"),
    VELMORA_SLOT_ROW(txt_save_everything, 352, "Save everything"),
    VELMORA_SLOT_ROW(txt_save_the_current_image, 352, "Save the current image"),
    VELMORA_SLOT_ROW(txt_save_the_parts_question, 352, "Do you want to save the parts?"),
    VELMORA_SLOT_ROW(txt_set_origin_and_axes, 304, "Set the origin and the direction of the axes of coordinates."),
    VELMORA_SLOT_ROW(txt_settings, 352, "Settings"),
    VELMORA_SLOT_ROW(txt_shape, 352, "Shape"),
    VELMORA_SLOT_ROW(txt_shape_encloses_no_area, 352, "The shape encloses no area"),
    VELMORA_SLOT_ROW(txt_shape_past_largest_coordinate, 352, "The shape reaches past the largest coordinate"),
    VELMORA_SLOT_ROW(txt_sheet, 352, "Sheet"),
    VELMORA_SLOT_ROW(txt_sizes, 352, "Sizes"),
    VELMORA_SLOT_ROW(txt_starting_angle, 208, "Starting angle"),
    VELMORA_SLOT_ROW(txt_starting_corner, 112, "Starting corner"),
    VELMORA_SLOT_ROW(txt_starting_direction, 112, "Starting direction"),
    VELMORA_SLOT_ROW(txt_statistics, 352, "Statistics"),
    VELMORA_SLOT_ROW(txt_statistics_per_material, 352, "Statistics for each type of material"),
    VELMORA_SLOT_ROW(txt_stock_caps, 352, "STOCK"),
    VELMORA_SLOT_ROW(txt_stop, 24, "Stop"),
    VELMORA_SLOT_ROW(txt_stripes_of_one_piece, 352, "Stripes of one piece"),
    VELMORA_SLOT_ROW(txt_tables, 352, "Tables"),
    VELMORA_SLOT_ROW(txt_technical, 352, "Technical"),
    VELMORA_SLOT_ROW(txt_text, 112, "Text"),
    VELMORA_SLOT_ROW(txt_title, 352, "Title"),
    VELMORA_SLOT_ROW(txt_tolerance_for_edge_bands, 352, "Tolerance for edge bands"),
    VELMORA_SLOT_ROW(txt_tolerance_for_height, 352, "Tolerance for height"),
    VELMORA_SLOT_ROW(txt_total_used_area, 352, "Total used area"),
    VELMORA_SLOT_ROW(txt_two_panels, 352, "2 panels"),
    VELMORA_SLOT_ROW(txt_type, 352, "Type"),
    VELMORA_SLOT_ROW(txt_type_of_waste, 352, "Type of waste"),
    VELMORA_SLOT_ROW(txt_undo_accept, 352, "Undo Accept"),
    VELMORA_SLOT_ROW(txt_updates, 112, "Updates"),
    VELMORA_SLOT_ROW(txt_use_it, 352, "Use it"),
    VELMORA_SLOT_ROW(txt_utilization, 112, "Utilization"),
    VELMORA_SLOT_ROW(txt_utilized_parts, 352, "Utilized parts"),
    VELMORA_SLOT_ROW(txt_utilized_sheets, 352, "Utilized sheets"),
    VELMORA_SLOT_ROW(txt_value, 352, "Value"),
    VELMORA_SLOT_ROW(txt_value_greater_than_zero, 352, "The value must be greater than zero"),
    VELMORA_SLOT_ROW(txt_vertical, 40, "Vertical"),
    VELMORA_SLOT_ROW(txt_waste, 352, "Waste"),
    VELMORA_SLOT_ROW(txt_width, 352, "Width"),
    VELMORA_SLOT_ROW(txt_yes, 352, "Yes"),
};

#undef VELMORA_SLOT_ROW

// A byte no English text holds: a slot full of it stands for another language's text.
inline constexpr char k_foreign_fill = '#';
// Checked while compiling and only against the english column, since the live buffers cannot be
// read then. Adding a row whose English text contains the fill byte stops the build, where
// otherwise a slot showing that text could be mistaken for one still holding the fill.
static_assert(std::ranges::none_of(k_slot_rows, [](const t_slot_row& row) {
    // npos means the byte was not found, so this is true for a row that breaks the rule, and
    // none_of demands that no row does.
    return row.english.find(k_foreign_fill) != std::string_view::npos;
}));

// The text a slot shows: up to its first NUL, never past its last byte.
inline std::string_view slot_text(const t_slot_row& row)
{
    // The search is limited to the size of the slot and gives a null pointer when there is no NUL.
    // A strlen here would run on past the array after a fill that covers the last byte as well, as
    // fill_catalogue in the conformance test does.
    const char* end = std::char_traits<char>::find(row.slot, row.size, '\0');
    // With "Stop" in the slot the NUL is at offset 4, so the view has 4 bytes; a NUL at offset 0
    // gives an empty view, and no NUL gives the whole slot. The view looks into the live buffer,
    // so its characters change with the next load or fill.
    return {row.slot, end ? static_cast<std::size_t>(end - row.slot) : row.size};
}

// Every byte of every slot, to compare whole catalogue states.
inline std::vector<std::string> catalogue_bytes()
{
    // Owned copies rather than views, so a state taken before a load can still be compared with
    // one taken after it.
    std::vector<std::string> bytes;
    // One string per row, so the final count is known and the vector need not grow in the loop.
    bytes.reserve(k_slot_rows.size());
    // Pointer and length are passed together so that the copy runs through NULs to the end of the
    // slot. From the pointer alone the string would stop at the first NUL, and a change behind the
    // text would go unnoticed.
    for (const t_slot_row& row : k_slot_rows)
        bytes.emplace_back(row.slot, row.size);
    // Element i belongs to row i of k_slot_rows and is as long as that slot, not as long as its
    // text.
    return bytes;
}

// Fills every slot with `fill` bytes up to its last byte, which stays NUL: the longest text each
// slot can hold, standing in for a language whose texts are longer than the English ones.
inline void fill_every_slot(char fill)
{
    // The row is const, yet its buffer is written: the constness covers the pointer, not the bytes
    // it points to.
    for (const t_slot_row& row : k_slot_rows) {
        // Relies on a size of at least 1, which every array has; a size of 0 would wrap round to a
        // huge count. For a slot of 24 bytes this sets bytes 0 to 22.
        std::memset(row.slot, fill, row.size - 1);
        // Ends the text at the last byte, byte 23 of 24, so slot_text then returns 23 fill bytes.
        // That holds for any fill but NUL, which would leave the slot empty instead of full.
        row.slot[row.size - 1] = '\0';
    }
}
