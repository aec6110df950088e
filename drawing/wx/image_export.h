#pragma once
// Drawings saved as pictures (result sheets, the shape editor's drawing): drawn off screen into
// a memory bitmap by the renderer that draws the canvas and written as PNG, JPEG or BMP by the
// extension of the name. Result sheets take the height `image_size_to_file`, the margin
// `image_margin_2d` and their labels in the drawing font. The arithmetic is
// drawing/image_export.h's.
//
// A picture goes to a file beside its target first and replaces the target only once it was
// written in full, so a failed write leaves no half-written picture (and any former file
// whole). GUI thread only (device contexts).
#include <cstdint>
#include <functional>
#include <string>

#include "drawing/image_export.h"
#include "drawing/text_measurer.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"

// Writes texts into the drawing for a picture at `zoom` pixels per unit, measured in the
// picture's own device context, before the drawing is drawn.
using t_image_label_writer = std::function<void(t_text_measurer&, t_drawing&, double zoom)>;

// `drawing` (its shapes built) as a picture `height` pixels high with `margin` (image_frame),
// mirrored or not, to `path` (UTF-8) in the format its extension names ("jpg" is JPEG). A
// name without a known format is refused before the size is looked at; a picture that does
// not fit, or whose bitmap the toolkit cannot make (too_large), writes nothing; nor does a
// drawing without height to scale by, reported as no_sheet, which has no message (a caller
// that must explain it asks image_frame first). `labels`, when given, adds the texts. The
// result's width is the picture's (with too_large the refused one).
t_image_export_result export_drawing_image(t_drawing& drawing, const std::string& path, int32_t height, double margin,
                                           bool mirror, const t_image_label_writer& labels = {});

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
