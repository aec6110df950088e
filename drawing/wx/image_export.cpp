/*
 * Renders a drawing into an off-screen bitmap and saves it in the format its file name asks for.
 * The sheet exporters build a drawing from the model and hand it to the common export with a
 * callback that adds labels once the zoom is known. The batch export runs them over both lists and
 * stops at the first real failure. Outcomes travel back as a status in the result.
 */
#include "drawing/wx/image_export.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <cstdio>

#include "core/file_io.h"
#include "drawing/nested_labels.h"
#include "drawing/rectangular_labels.h"
#include "drawing/sheet_drawing.h"
#include "drawing/wx/renderer.h"

namespace {

wxBitmapType bitmap_type(t_image_format format)
{
    switch (format) {
    case t_image_format::jpeg:
        return wxBITMAP_TYPE_JPEG;
    case t_image_format::bmp:
        return wxBITMAP_TYPE_BMP;
    // Also catches the none format, which the export refuses before it gets here.
    default:
        return wxBITMAP_TYPE_PNG;
    }
}

// Must run before an image is saved, since wxImage needs a registered handler for the type.
// Looking each one up first avoids duplicates on repeated exports; wxImage takes ownership of the
// new handlers.
void add_image_handlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
}

// The picture's bytes into the sibling's stream. The toolkit's PNG and JPEG writers do not look
// at the result of a write and report success on a full disk, so the stream keeps the failure
// itself and the picture counts as written only when none occurred.
class t_checked_file_output : public wxOutputStream {
public:
    // Borrows the open file and does not close it.
    explicit t_checked_file_output(std::FILE* file) : file_(file) {}

    bool failed() const { return failed_; }

protected:
    // A short write sets a flag that is never cleared, so a later successful write cannot hide it.
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        const size_t written = std::fwrite(buffer, 1, size, file_);
        if (written != size) {
            failed_ = true;
            m_lasterror = wxSTREAM_WRITE_ERROR;
        }
        return written;
    }

private:
    std::FILE* file_;
    bool failed_ = false;
};

}  // namespace

t_image_export_result export_drawing_image(t_drawing& drawing, const std::string& path, int32_t height, double margin,
                                           bool mirror, const t_image_label_writer& labels)
{
    t_image_export_result result;
    result.path = path;
    result.height = height;
    // Format and frame are settled before any bitmap is allocated or file touched, so these
    // refusals cost nothing and leave the target as it was.
    const t_image_format format = image_format_of(path);
    if (format == t_image_format::none) {
        result.status = t_image_export_status::unknown_format;
        return result;
    }
    const t_image_frame frame = image_frame(drawing, height, margin);
    // Stored before the status is examined, so a refused picture still reports the width it would
    // have had.
    result.width = frame.width;
    switch (frame.status) {
    case t_image_frame_status::fits:
        break;
    case t_image_frame_status::height_within_margins:
        result.status = t_image_export_status::height_within_margins;
        return result;
    case t_image_frame_status::too_large:
        result.status = t_image_export_status::too_large;
        return result;
    case t_image_frame_status::empty_drawing:
        result.status = t_image_export_status::no_sheet;
        return result;
    }

    wxBitmap bitmap(frame.width, frame.height);
    // A frame that passed the size check can still fail here, when the toolkit cannot allocate the
    // bitmap.
    if (!bitmap.IsOk()) {
        result.status = t_image_export_status::too_large;
        return result;
    }
    wxMemoryDC dc;
    dc.SelectObject(bitmap);
    t_dc_text_measurer measurer(dc);
    // Labels come after the frame, whose zoom they need for measuring, and before drawing, because
    // they become part of the drawing. They are measured in the same context that paints them.
    if (labels)
        labels(measurer, drawing, frame.zoom);
    draw_drawing(dc, drawing, 0, 0, frame.width, frame.height, frame.zoom, 1.0, frame.offset_x, frame.offset_y, mirror,
                 false);
    // The bitmap has to be released from the context before its pixels are read, or the conversion
    // may miss what was drawn.
    dc.SelectObject(wxNullBitmap);

    add_image_handlers();
    const wxImage image = bitmap.ConvertToImage();
    // The callback's return value decides whether the new file counts as complete.
    const bool saved = replace_file_by_sibling(path, [&](std::FILE* file) {
        // The caller reports a failure in its own words; the toolkit's log stays quiet.
        wxLogNull quiet;
        t_checked_file_output stream(file);
        // The order matters: the stream's flag says something about the picture only after
        // SaveFile has run.
        return image.SaveFile(stream, bitmap_type(format)) && !stream.failed();
    });
    result.status = saved ? t_image_export_status::written : t_image_export_status::write_failed;
    return result;
}

t_image_export_result export_nested_sheet_image(const t_nested_sheet* sheet, const std::string& path,
                                                const t_interface_settings& settings)
{
    if (!sheet)
        return {t_image_export_status::no_sheet, path, 0, 0};
    t_drawing drawing;
    drawing_from_nested_sheet(*sheet, drawing, settings);
    // The callback captures the sheet and settings by reference, which holds because the export
    // calls it before returning.
    return export_drawing_image(drawing, path, settings.image_size_to_file, settings.image_margin_2d, settings.mirror,
                                [&](t_text_measurer& measurer, t_drawing& d, double zoom) {
                                    add_nested_sheet_texts(measurer, *sheet, d, zoom, settings.font, settings, 1.0);
                                });
}

t_image_export_result export_rectangular_sheet_image(const t_rectangular_sheet_result* sheet, const std::string& path,
                                                     const t_interface_settings& settings)
{
    if (!sheet)
        return {t_image_export_status::no_sheet, path, 0, 0};
    t_drawing drawing;
    drawing_from_rectangular_sheet(*sheet, drawing, settings);
    return export_drawing_image(drawing, path, settings.image_size_to_file, settings.image_margin_2d, settings.mirror,
                                [&](t_text_measurer& measurer, t_drawing& d, double zoom) {
                                    add_rectangular_sheet_texts(measurer, *sheet, d, zoom, settings, settings.font, 1.0);
                                });
}

// Both lists draw on one run of names through a shared index: with 2 true-shape and 3 rectangular
// sheets, the first take paths 0 and 1 and the others 2 to 4.
t_image_export_result export_all_images(const std::string& path, const t_nested_sheet_list& nested,
                                        const t_rectangular_sheet_list& rectangular,
                                        const t_interface_settings& settings)
{
    const std::vector<std::string> paths = numbered_image_paths(path, nested.size() + rectangular.size());
    t_image_export_result last{t_image_export_status::no_sheet, path, 0, 0};
    std::size_t n = 0;
    // A sheet with nothing to draw reports no_sheet and does not stop the batch, though it still
    // uses up its name. If it comes last, no_sheet is also what the caller receives, even when
    // earlier pictures were written.
    const auto failed = [&last]() {
        return last.status != t_image_export_status::written && last.status != t_image_export_status::no_sheet;
    };
    for (const t_nested_sheet& sheet : nested) {
        last = export_nested_sheet_image(&sheet, paths[n++], settings);
        if (failed())
            return last;
    }
    for (const t_rectangular_sheet_result& sheet : rectangular) {
        last = export_rectangular_sheet_image(&sheet, paths[n++], settings);
        if (failed())
            return last;
    }
    return last;
}
