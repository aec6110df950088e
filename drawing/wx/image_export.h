#pragma once
// Result sheets saved as pictures: each sheet drawn off screen into a memory bitmap by the
// renderer that draws the canvas, at the height `image_size_to_file` with the margin
// `image_margin_2d`, labels in the drawing font, and written as PNG, JPEG or BMP by the
// extension of its name. The arithmetic is drawing/image_export.h's.
//
// A picture goes to a file beside its target first and replaces the target only once it was
// written in full, so a failed write leaves no half-written picture (and any former file
// whole). GUI thread only (device contexts).
#include <string>

#include "drawing/image_export.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"

// One sheet to `path` (UTF-8); a null sheet writes nothing (status no_sheet).
t_image_export_result export_nested_sheet_image(const t_nested_sheet* sheet, const std::string& path,
                                                const t_interface_settings& settings);
t_image_export_result export_rectangular_sheet_image(const t_rectangular_sheet_result* sheet, const std::string& path,
                                                     const t_interface_settings& settings);
// Every sheet, true-shape sheets first, to the numbered names of numbered_image_paths. Stops
// at the first picture that cannot be written and returns its result; the last written one
// otherwise (no_sheet when there are no sheets).
t_image_export_result export_all_images(const std::string& path, const t_nested_sheet_list& nested,
                                        const t_rectangular_sheet_list& rectangular,
                                        const t_interface_settings& settings);
