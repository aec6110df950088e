#pragma once
// The parts list, the stock list and the technical parameters as XML files of their own:
// the parts toolbar's Save and Open, "stock.xml" with its backups, "technical.xml".
//
// Each file is one UTF-8 document without byte-order mark: an XML declaration, then the
// root "data" holding one section: "parts", "stock" or "technical_parameters". The project
// file uses the same root and section names, so these readers also take their section out
// of a project file and ignore the rest.
//
// File names are UTF-8. Numbers are written and read under the "C" numeric locale of the
// calling thread only. Nothing is shown to the user here: the callers decide.
#include <string_view>
#include <vector>

#include "project/part_row.h"
#include "project/stock_row.h"
#include "project/technical_parameters.h"
#include "project/value_checks.h"
#include "core/file_io.h"

// Writers: true when the file now holds the record. Each replaces the file only by a complete
// copy (replace_file_by_sibling): on false a file that was there is as it was. The list writers
// store the result in the list's `unchanged` (1 after a successful save, 0 after a failed
// one, so the next automatic save tries again).
bool export_parts_file(t_parts_list& list, std::string_view file_name);
bool save_stock_file(t_stock_list& list, std::string_view file_name);
bool save_technical_parameters(const t_technical_parameters& parameters, std::string_view file_name);

// Readers: false, with the record untouched, when the file cannot be opened or parsed or
// lacks "data" or the section, or when its rows hold a value a project load refuses
// (refused_parts_value, refused_stock_value, project/value_checks.h: a negative or
// non-finite size or price, an outline at fault; the row, element and text go to `refused`
// when given; it is cleared otherwise); else the section replaces the list's rows (or updates the
// parameters as read_technical_parameters_xml does) and the result is true.
// The values the row readers took otherwise than written (a flag or a grain at its default, a
// quantity at its bound; project/row_xml.h) go to `taken` when given (cleared first).
// import_parts_file sets the list's `unchanged` to 1 before anything else, also on failure.
bool import_parts_file(t_parts_list& list, std::string_view file_name, t_refused_value* refused = nullptr,
                       std::vector<t_clamped_value>* taken = nullptr);
bool load_stock_file(t_stock_list& list, std::string_view file_name, t_refused_value* refused = nullptr,
                     std::vector<t_clamped_value>* taken = nullptr);
// Whether `file_name` is well-formed XML without `section` ("parts" or "stock") under a "data"
// root: a file of another kind (a parts file given to the stock import, a stock or settings file
// to the parts Open), which a reader above refuses as it refuses a file it cannot read. Only for
// naming the fault after such a refusal: it reads the file again.
bool xml_file_lacks_section(std::string_view file_name, const char* section);
// load_technical_parameters holds the parameters to the checks of a project load
// (check_parameters_values) without refusing the file: each value a load refuses is read as
// if its element were missing (the default: 0 for a size or the cutter, 1e-6 for the
// precision, 1 for the raster height), a level beyond the settings slider at its bound; what
// was found goes to `check` when given (cleared first; its refused_elements left empty), so
// that the caller can name it. A project saved with these parameters opens again.
bool load_technical_parameters(t_technical_parameters& parameters, std::string_view file_name,
                               t_parameters_check* check = nullptr);


