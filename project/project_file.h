#pragma once
// The project file: everything the user works on in one XML document, so that a project and
// the results of its last run can be saved, reloaded and shown later.
//
// Layout: a UTF-8 document whose root "data" holds, in this order and each only when asked
// for, "parts", "stock", "technical_parameters", "interface_settings", "results" (with
// "rectangular", "linear" and "true_shape", each only when its list is not empty) and, last,
// the header elements of the project information ("demand_file_name" … "comments").
// The bars under "linear" are written for other programs and never read back; of the header
// only "comments" is read back. Readers ignore every element they do not look for.
//
// File names are UTF-8. Numbers are written and read under the "C" numeric locale of the
// calling thread. Nothing is shown to the user here: the callers report failures.
// Call on the GUI thread (or the batch thread) while no run is active.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/wide_string.h"
#include "project/linear_result.h"
#include "project/nested_sheet.h"
#include "project/part_row.h"
#include "project/rectangular_result.h"
#include "project/stock_row.h"
#include "project/technical_parameters.h"
#include "project/value_checks.h"
#include "settings/interface_settings.h"
#include "settings/project_info.h"

// Why a project file could not be read. A default-constructed result is a failure.
enum class t_project_read_status : int {
    not_read = 0,
    ok,
    cannot_open,    // missing, unreadable, empty, or no regular file
    file_too_large, // more than k_largest_read_file bytes (file_size), told by its size alone
    malformed,      // not well-formed XML (offset tells where)
    no_data_root,   // well-formed, but without a top-level "data" element
    value_refused,  // a section asked for holds a value out of bounds (refused tells which)
    too_large_to_save,  // the sections read, written again, would exceed k_largest_read_file
                        // (written_size: at least how many bytes; refused: the single outline
                        // that writes the most, by its row or result sheet, see largest_outline)
};

struct t_project_read_result {
    t_project_read_status status = t_project_read_status::not_read;
    std::ptrdiff_t offset = 0;  // byte offset of the parse error of a malformed file
    t_refused_value refused;    // the value of a value_refused file
    std::uintmax_t written_size = 0;  // at least the bytes a too_large_to_save file's sections would write
    std::uintmax_t file_size = 0;     // the size of a file_too_large file
    // Of a file read: the values the readers took otherwise than written, for the caller to
    // tell: of the rows (read_parts_xml, read_stock_xml: a flag or a grain at its default, a
    // quantity at its bound), then of the parameters (check_parameters_values), then of the
    // interface settings when read (group "interface", append_interface_values_taken), then of the
    // rectangular results (read_rectangular_sheet_xml: a grain or a flag at its default, row =
    // the sheet), then of the true-shape results (read_nested_sheet_xml: a mirror flag).
    std::vector<t_clamped_value> clamped;

    explicit operator bool() const { return status == t_project_read_status::ok; }
};

// Writes the chosen sections to `path`, replacing the file only by a complete copy
// (replace_file_by_sibling). The result lists may be null; "results" is written when
// `write_results` is set and some given list is not empty. `interface_settings` and
// `project_info` are written when given. True when the file now holds the project; on false
// a file that was there is as it was.
// A project that would take more than k_largest_read_file bytes is refused before anything
// is written, since no load would take it back; `refused_size`, when given, receives at least
// the bytes it would take (0 for every other outcome). Its document is not even built when
// the outlines of its rows and true-shape sheets alone exceed the bound (written_size.h): the
// document of such a result can take gigabytes.
bool save_project(std::string_view path,
                  const t_parts_list& parts, bool write_parts,
                  const t_stock_list& stock, bool write_stock,
                  const t_technical_parameters& parameters, bool write_parameters,
                  const t_rectangular_sheet_list* rectangular_results,
                  const t_bar_result_list* linear_results,
                  const t_nested_sheet_list* true_shape_results, bool write_results,
                  const t_project_info* project_info,
                  const t_interface_settings* interface_settings,
                  std::uintmax_t* refused_size = nullptr);

// The bytes save_project would write for the same arguments, counted without writing.
std::uintmax_t project_written_size(const t_parts_list& parts, bool write_parts,
                                    const t_stock_list& stock, bool write_stock,
                                    const t_technical_parameters& parameters, bool write_parameters,
                                    const t_rectangular_sheet_list* rectangular_results,
                                    const t_bar_result_list* linear_results,
                                    const t_nested_sheet_list* true_shape_results, bool write_results,
                                    const t_project_info* project_info,
                                    const t_interface_settings* interface_settings);

// Reads the chosen sections of the project at `path`. Returns 1 on success and 0 when the
// file cannot be opened or parsed, has no "data" root, a parts, stock or parameters section
// or the true-shape results asked for hold a value out of bounds (project/value_checks.h: a
// number that is not finite, a size below 0, a vertex count that disagrees with its vertices, a
// vertex without a coordinate, a circle without its radius, an outline of nothing …), or the
// sections read, as save_project would write them again (with the
// comments of g_project_info and the interface settings read), would make a file larger than
// k_largest_read_file: a project that opens can always be saved and read back. On 0 nothing
// passed in has changed (the whole file is read into temporaries first and only then taken
// over).
// On success:
//   - parts / stock (when asked for): the list is cleared and filled from its section; a
//     file without the section leaves it empty;
//   - parameters / interface settings (when asked for and the section exists): read into the
//     record as their readers do (missing keys take their fixed values); without the section
//     the record is untouched. A null `interface_settings` reads none;
//   - the three result lists are always emptied; the rectangular and true-shape sheets are
//     then read when asked for; the bars never are; the pieces of every true-shape sheet
//     that lie in other pieces' holes are counted again (count_parts_in_holes with the
//     true-shape precision of the parameters in force after the load);
//   - the comments of g_project_info, when that exists, are taken from the file.
// The "adhesive_labels" child that interface settings files carry is not taken from a
// project: the label print settings are the user's, not the project's.
// `detail`, when given, receives why a file was refused.
int32_t load_project(std::string_view path,
                     t_parts_list& parts, bool read_parts,
                     t_stock_list& stock, bool read_stock,
                     t_technical_parameters& parameters, bool read_parameters,
                     t_rectangular_sheet_list& rectangular_results, bool read_rectangular_results,
                     t_bar_result_list& linear_results,
                     t_nested_sheet_list& true_shape_results, bool read_true_shape_results,
                     t_interface_settings* interface_settings, bool read_interface_settings,
                     t_project_read_result* detail = nullptr);

// Which sections the file at `path` holds, for the load dialog. The four flags are set to
// false first. True for a readable file with a "data" root: the flags tell whether the root
// has "parts", "stock", "technical_parameters" and "results", and `comments` receives the
// text of "comments" ("" when there is none). On false `comments` is untouched.
bool probe_project_file(std::string_view path, bool& has_parts, bool& has_stock, bool& has_parameters,
                        bool& has_results, t_wide_string& comments, t_project_read_result* detail = nullptr);
