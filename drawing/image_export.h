#pragma once
// The arithmetic of saving a result sheet as a picture, without the toolkit: the file format
// a name asks for, the picture's size and placement for a pixel height and margin, the names
// of the numbered files of "save all" and the texts of what went wrong. drawing/wx/
// image_export.h draws and writes the pictures.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing.h"

enum class t_image_format { none, png, jpeg, bmp };

// By the extension of the path's file name (after its last dot, any letter case): "png",
// "jpeg" or "jpg", "bmp"; anything else, no extension included, is none.
t_image_format image_format_of(std::string_view path);

// The widest picture the toolkit's bitmaps hold (cairo surfaces stop at 32767 pixels a side),
// and the most memory one picture may take at 4 bytes a pixel.
inline constexpr int32_t k_max_image_side = 32767;
inline constexpr double k_max_image_bytes = 256.0 * 1024 * 1024;

enum class t_image_frame_status {
    fits,
    height_within_margins,  // the height leaves no room between the margins
    empty_drawing,          // nothing with an extent to draw
    too_large,              // wider than a bitmap holds, or more memory than allowed
};

// Where a drawing goes in a picture of `height` pixels: the sheet's height fills the picture
// less `margin` above and below, the width follows from the sheet's proportions, and the
// drawing's smallest corner lies `margin` pixels in from the picture's corner.
struct t_image_frame {
    t_image_frame_status status = t_image_frame_status::empty_drawing;
    double zoom = 0.0;     // pixels per world unit
    int32_t width = 0;     // trunc(extent x × zoom + 2 margin); meaningful with `fits` and `too_large`
    int32_t height = 0;
    int32_t offset_x = 0;  // trunc(margin − min x × zoom)
    int32_t offset_y = 0;
};

t_image_frame image_frame(const t_drawing& drawing, int32_t height, double margin);

// "Save all": for the path folder/name.ext, folder/name_1.ext … folder/name_count.ext, the
// extension as typed (a name without one gives names ending in a dot).
std::vector<std::string> numbered_image_paths(std::string_view path, std::size_t count);

enum class t_image_export_status {
    written,
    no_sheet,         // nothing to draw: nothing written, nothing to say
    unknown_format,   // the name asks for no format the export writes
    height_within_margins,
    too_large,
    write_failed,
};

struct t_image_export_result {
    t_image_export_status status = t_image_export_status::no_sheet;
    std::string path;  // UTF-8: the file written, or the one that failed
    int32_t width = 0;
    int32_t height = 0;
};

// The message for a failed export (UTF-8), "" for written and no_sheet. A write that fails or
// a name without a known format: "Cannot save the file: " and the path; a size refused: what
// was wrong and the numbers.
std::string image_export_message(const t_image_export_result& result, double margin);
