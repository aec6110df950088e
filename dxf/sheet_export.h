#pragma once
// Result sheets as DXF drawings: true-shape sheets (t_nested_sheet) and rectangular sheets
// (t_rectangular_sheet_result) drawn into a t_dxf_drawing under the DXF export options, one
// sheet per drawing or all stacked upwards in one, and written with write_dxf.
//
// Drawing rules:
//   - a true-shape sheet is moved so its box starts at (0, y0); its outline (layer
//     sheet_layer_name, colour 0) and holes (colour 1) only with export_sheet, its label
//     always (when it has text); pieces on parts_layer_name, outlines colour 0, holes colour 5;
//   - a rectangular sheet is the rectangle (0, y0)-(L, W + y0) with its label, both only with
//     export_sheet; each placed part a rectangle with up to three text lines (size, label,
//     customer) about its middle height: one at -0.5 h, two at +0.1 h and -1.1 h, three at
//     +0.6 h, -0.5 h and -1.6 h;
//   - texts go on text_layer_name with the options' font height h; a sheet label stands at
//     (0, top of the sheet + 0.2 h); stacked sheets are 1.4 h apart.
// Sizes in texts are written as people read them: mixed numbers in the calling thread's
// numeric locale (the user's, on the interface thread). Every number of the file itself is
// locale-free.
#include <string>
#include <string_view>

#include "dxf/dxf_drawing.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"

inline constexpr double k_dxf_text_factor = 1.2;

void add_nested_sheet_to_dxf(t_dxf_drawing& drawing, const t_nested_sheet& sheet,
                             const t_dxf_export_options& options, double y0, double k);
void add_rectangular_sheet_to_dxf(t_dxf_drawing& drawing, const t_rectangular_sheet_result& sheet,
                                  const t_dxf_export_options& options, double y0, double k);

// One sheet with units and bounds set (the sheet's box; (0, 0)-(L, W) for a rectangular one).
void dxf_from_nested_sheet(t_dxf_drawing& drawing, const t_nested_sheet& sheet,
                           const t_dxf_export_options& options);
void dxf_from_rectangular_sheet(t_dxf_drawing& drawing, const t_rectangular_sheet_result& sheet,
                                const t_dxf_export_options& options);
// Every sheet stacked upwards: true-shape sheets first, then rectangular ones.
void dxf_from_all_sheets(t_dxf_drawing& drawing, const t_nested_sheet_list& nested,
                         const t_rectangular_sheet_list& rectangular, const t_dxf_export_options& options);

// What an export of result sheets did. A default-constructed result is a failure.
struct t_dxf_export_result {
    bool ok = false;
    int written = 0;           // files written completely, before the failure when there is one
    int failed_sheet = -1;     // the sheet whose file failed, numbered from 0 across both lists
                               // with true-shape sheets first (as the sheet buttons count them);
                               // -1 when none failed or all sheets went to one file
    std::string failed_path;   // the file that could not be written (UTF-8), "" on success

    explicit operator bool() const { return ok; }
};

// Writes base + ".dxf" (export_all_diagrams_in_one_file) or one file per sheet: true-shape
// sheets base_1.dxf .. base_N.dxf, rectangular sheets base_0.dxf .. base_(M-1).dxf when there
// is no true-shape sheet, else base_(N+1).dxf onwards, so one export never overwrites its
// own files. Stops at the first file that cannot be written; the files written before it
// stay, that file keeps its former content (write_dxf).
t_dxf_export_result export_results_dxf(std::string_view base_utf8, const t_nested_sheet_list& nested,
                                       const t_rectangular_sheet_list& rectangular,
                                       const t_dxf_export_options& options);
