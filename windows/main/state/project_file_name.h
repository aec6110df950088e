#pragma once
// The names the project commands give a saved project, without the toolkit: the default name
// (a typed name without an extension gets the dialog's "xml" through save_choice); and what a
// load that failed says.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_file.h"

// The suggested name of a saved project: the project text of the current language, "_TOLQ_"
// and the time stamp of `local_time` ("Project_TOLQ_2024_03_05_14_07_09" in English).
std::string default_project_file_name(std::string_view project_text, const std::tm& local_time);

// The local time now, as default file names take it.
std::tm local_time_now();

// What a file refused for a value out of bounds tells the user: "Cannot open file: " and the
// path, then, when `refused` names a value, a second line that names it as the grids do:
// "Invalid number", the section's name ("PIECES", "STOCK", "Technical" or "Results"), the row
// ("row 2"; of results the sheet, "Sheet 2") and the file's own element name with its text
// ("Invalid number: PIECES| row 2| length: -1"); an element the file lacks is named missing
// ("Missing value: PIECES| row 2| y" for a vertex without its y). For the parts and stock files
// as for a project.
std::string refused_file_message(std::string_view path, const t_refused_value& refused);

// What a parts or stock file that did not open tells the user (`section`: "parts" for the parts
// Open, "stock" for the stock Import): refused_file_message, except for well-formed XML without
// that section (xml_file_lacks_section, project/record_files.h), which opens but is a file of
// another kind: "Not a parts file: " or "Not a stock file: " and the path.
std::string record_file_failure_message(std::string_view path, const t_refused_value& refused, const char* section);

// What a project load that failed tells the user: "Cannot open file: " and the path; for a file
// larger than a project may be, a second line says so with its size and the bound, both in
// megabytes ("The file is larger than a project may be: 283 MB > 256 MB"); for a file
// that holds a value out of bounds, a second line names it as the grids do: "Invalid number",
// the section's name ("PIECES", "STOCK" or "Technical"), the row and the file's own element
// name with its text ("Invalid number: PIECES| row 2| length: -1"), as refused_file_message. For
// a project too large to be saved, a second line says so with at least the megabytes it would
// write and the bound ("The project is too large to be saved: 302 MB > 256 MB") and a third names
// the row or result sheet of the most outline ("PIECES| row 1| Number of vertices: 1000000",
// "Results| Sheet 2| Number of vertices: 3000000").
std::string project_load_failure_message(std::string_view path, const t_project_read_result& read);

// What a file that opened tells the user of the values its readers took otherwise than the
// file gives them (an optimisation level beyond the settings slider, or a row's quantity beyond
// its bounds, at the bound; a setting stored as one digit whose text names none of its choices,
// or a row's flag or grain that names none of its values, at its default): the path, then
// one line per value as the start-up names those of the technical parameters file
// (clamped_value_line: "Invalid number: Technical| optimization_level: 2147483648; The nearest
// value is used: 200", "Invalid number: Technical| cutter_type: nan; The default value is
// used", "Invalid number: PIECES| row 6| use_it: true; The default value is used"); empty when
// every value was taken as written. For a project, a parts file and a stock file alike.
std::string values_taken_message(std::string_view path, const std::vector<t_clamped_value>& taken);
std::string project_clamped_values_message(std::string_view path, const t_project_read_result& read);

// What a project save that failed tells the user: "Cannot save the file" in the current
// language, ": " and the path; for a project refused because it would take more than a project
// file may hold (`refused_size`, at least its bytes; 0 for any other failure), the two lines a
// load of such a project adds: "The project is too large to be saved: 302 MB > 256 MB" and,
// when `largest` names one, the row or result sheet of the most outline.
std::string project_save_failure_message(std::string_view path, std::uintmax_t refused_size,
                                         const t_refused_value& largest);
