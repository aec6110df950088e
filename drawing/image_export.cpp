/*
 * Plans a saved picture before anything is drawn: the format from the file name, the pixel size
 * and placement from the drawing's bounds, the numbered names for several sheets, and the text for
 * a failure. The functions share no state and report problems through return values. The frame
 * calculation sets its status at each exit, so a caller has to look at that before using the zoom
 * or offsets.
 */
#include "drawing/image_export.h"

#include <cmath>

#include "core/path_names.h"
#include "ui_texts/ui_texts.h"

t_image_format image_format_of(std::string_view path)
{
    const std::string extension = lowercase_extension(path);
    if (extension == "png")
        return t_image_format::png;
    if (extension == "jpeg" || extension == "jpg")
        return t_image_format::jpeg;
    if (extension == "bmp")
        return t_image_format::bmp;
    return t_image_format::none;
}

t_image_frame image_frame(const t_drawing& drawing, int32_t height, double margin)
{
    t_image_frame frame;
    frame.height = height;
    const double dx = drawing.max_x - drawing.min_x;
    const double dy = drawing.max_y - drawing.min_y;
    // Written as a negated comparison so that a NaN margin is refused too. A height of 100 with a
    // margin of 50 is refused, since no row would remain.
    if (!(height > 2.0 * margin)) {
        frame.status = t_image_frame_status::height_within_margins;
        return frame;
    }
    // A zero width passes, but a zero height does not, because the zoom divides by it. The
    // inverted bounds of a drawing without shapes give negative extents and stop here.
    if (drawing.layers.empty() || !(dx >= 0.0) || !(dy > 0.0) || !std::isfinite(dx) || !std::isfinite(dy)) {
        frame.status = t_image_frame_status::empty_drawing;
        return frame;
    }
    frame.zoom = (height - 2.0 * margin) / dy;
    // Kept as a double until the limit is checked, as converting an out-of-range value to int32_t
    // is undefined. With height 1000, margin 20 and extents 1000 by 480, the zoom is 2 and the
    // width 2040.
    const double width = std::trunc(dx * frame.zoom + 2.0 * margin);
    frame.width = width > k_max_image_side ? k_max_image_side + 1 : static_cast<int32_t>(width);
    // The product is taken in double, so it cannot overflow an integer. 8192 x 8192 pixels use
    // exactly the allowed memory and still pass.
    if (width > k_max_image_side || width * height * 4.0 > k_max_image_bytes) {
        frame.status = t_image_frame_status::too_large;
        return frame;
    }
    if (frame.width < 1)
        frame.width = 1;
    frame.offset_x = static_cast<int32_t>(std::trunc(margin - drawing.min_x * frame.zoom));
    frame.offset_y = static_cast<int32_t>(std::trunc(margin - drawing.min_y * frame.zoom));
    frame.status = t_image_frame_status::fits;
    return frame;
}

std::vector<std::string> numbered_image_paths(std::string_view path, std::size_t count)
{
    // The folder with its separator, then the file name split at its last dot (a leading dot
    // belongs to the name).
    const std::size_t slash = path.find_last_of('/');
    const std::string folder(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
    const std::string file(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Searching the file name alone keeps dots in folder names out of the split:
    // "out.d/plan.v2.png" becomes "out.d/plan.v2_1.png", "out.d/plan.v2_2.png" and so on.
    const std::size_t dot = file.find_last_of('.');
    const bool has_dot = dot != std::string::npos && dot > 0;
    const std::string name = has_dot ? file.substr(0, dot) : file;
    const std::string extension = has_dot ? file.substr(dot + 1) : std::string();
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t n = 1; n <= count; ++n)
        paths.push_back(folder + name + "_" + std::to_string(n) + "." + extension);
    return paths;
}

std::string image_export_message(const t_image_export_result& result, double margin)
{
    switch (result.status) {
    case t_image_export_status::written:
    case t_image_export_status::no_sheet:
        return {};
    case t_image_export_status::unknown_format:
    case t_image_export_status::write_failed:
        return std::string(ui_text_utf8(txt_cannot_save_the_file)) + ": " + result.path;
    case t_image_export_status::height_within_margins:
        return "The image height must be greater than twice the margin (" +
               std::to_string(static_cast<long long>(std::ceil(2.0 * margin))) +
               " pixels): " + std::to_string(result.height);
    case t_image_export_status::too_large:
        return "The image would be too large: " + std::to_string(result.width) + " x " +
               std::to_string(result.height) + " pixels";
    }
    return {};
}
