/*
 * Turns the shape editor's presses, dialog values and chosen files into contour selections,
 * finished shapes and messages for the user. A new shape starts empty, gets either a polygon or a
 * circle, and has its derived box (for polygons the edges too) refreshed last, so callers receive
 * it ready to append. Loading picks a reader by file extension, fills the caller's contour set and
 * collects what was dropped or changed as separate texts in one result. Failures are reported
 * through empty shapes, enum values or message strings.
 */
#include "windows/manual_drawings/state/manual_draw_commands.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/path_names.h"
#include "core/polygon_operations.h"
#include "core/shape_xml.h"
#include "ui_texts/ui_texts.h"

namespace {

// A shape whose polygon `lay_out` sets, its edges and box then brought up to date.
template <class t_lay_out>
t_shape drawn_polygon(t_lay_out lay_out)
{
    t_shape shape;
    // The polygon has to exist before `lay_out` gets a reference to it.
    shape.polygon.emplace();
    lay_out(*shape.polygon);
    // Edges and box follow from the vertices, so both are refreshed after `lay_out`; any later
    // change of the vertices needs them again.
    shape.polygon->update_edges();
    shape.polygon->update_bounding_box();
    return shape;
}

}  // namespace

// Contours are compared by address. With A and B selected, a plain press on B leaves nothing, a
// toggle on B leaves A, and a plain press on C leaves only C.
void press_selection(std::vector<t_contour*>& selection, t_contour* hovered, bool toggle)
{
    if (!hovered) {
        selection.clear();
        return;
    }
    const auto at = std::find(selection.begin(), selection.end(), hovered);
    // Erasing and appending keep the order of the others, which matters because the first entry is
    // the one `edit_dialog_for` looks at.
    if (toggle) {
        if (at != selection.end())
            selection.erase(at);
        else
            selection.push_back(hovered);
        return;
    }
    // Remembered before the clear, which invalidates `at`.
    const bool was_selected = at != selection.end();
    selection.clear();
    if (!was_selected)
        selection.push_back(hovered);
}

// With three contours and none selected, clear and shapes are on while edit and remove are off;
// selecting one turns shapes off and the other two on.
t_manual_draw_buttons button_states(int32_t contour_count, std::size_t selected)
{
    t_manual_draw_buttons buttons;
    buttons.clear = contour_count > 0;
    buttons.edit = buttons.remove = selected > 0;
    buttons.shapes = selected == 0;
    return buttons;
}

t_edit_dialog edit_dialog_for(const t_contour_set& contours, double precision)
{
    // The emptiness test comes first because `front()` on an empty vector is undefined; a null
    // entry also opens no dialog.
    if (contours.selection.empty() || !contours.selection.front())
        return t_edit_dialog::none;
    const t_shape& shape = contours.selection.front()->shape;
    // The polygon is asked about first, so a shape holding both would be edited as a polygon.
    if (shape.polygon)
        return is_axis_parallel_rectangle(*shape.polygon, precision) ? t_edit_dialog::rectangle
                                                                     : t_edit_dialog::vertex_table;
    if (shape.circle)
        return t_edit_dialog::circle;
    return t_edit_dialog::none;
}

void set_circle(t_circle& circle, double x, double y, double radius)
{
    circle.centre_x = x;
    circle.centre_y = y;
    circle.radius = radius;
    // The box depends on centre and radius, so it comes after all three are set.
    circle.update_bounding_box();
}

t_shape drawn_circle(double x, double y, double radius)
{
    t_shape shape;
    shape.circle.emplace();
    set_circle(*shape.circle, x, y, radius);
    return shape;
}

void set_rectangle_box(t_polygon& polygon, double x, double y, double length, double width)
{
    // `set_rectangle` takes the sizes before the position, the reverse of this function's order.
    // All are doubles, so the compiler would not notice a swap.
    polygon.set_rectangle(length, width, x, y);
    polygon.update_edges();
    polygon.update_bounding_box();
}

t_shape drawn_rectangle(double x, double y, double length, double width)
{
    t_shape shape;
    shape.polygon.emplace();
    // The same routine serves editing in place, so a new rectangle and an edited one get their
    // vertices alike.
    set_rectangle_box(*shape.polygon, x, y, length, width);
    return shape;
}

t_shape drawn_regular_polygon(long vertices, double radius, double start_angle)
{
    // Written as `!(radius > 0.0)` so that NaN is refused too; infinity needs the separate test.
    // The vertex range is checked while the count is still a `long`, which makes the narrowing to
    // `int32_t` below lossless.
    if (vertices < 3 || vertices > k_max_regular_vertices || !(radius > 0.0) || !std::isfinite(radius) ||
        !std::isfinite(start_angle))
        return t_shape{};
    return drawn_polygon([&](t_polygon& polygon) {
        polygon.construct_regular(static_cast<int32_t>(vertices), radius, start_angle);
    });
}

t_shape drawn_l_shape(double x, double y, double length, double width, double interior_length, double interior_width)
{
    // Capturing by reference is fine here: `drawn_polygon` runs the lambda before it returns and
    // does not keep it.
    return drawn_polygon([&](t_polygon& polygon) {
        polygon.set_l_shape(x, y, length, width, interior_length, interior_width);
    });
}

t_shape drawn_j_shape(double x, double y, double length, double width, double interior_length, double interior_width)
{
    return drawn_polygon([&](t_polygon& polygon) {
        polygon.set_j_shape(x, y, length, width, interior_length, interior_width);
    });
}

// Only the name decides, not the content: "PLAN.DXF" gives dxf, whatever the file holds.
t_load_kind load_kind_of(std::string_view path)
{
    const std::string extension = lowercase_extension(path);
    if (extension == "dxf")
        return t_load_kind::dxf;
    if (extension == "xml")
        return t_load_kind::polygon_file;
    return t_load_kind::other;
}

namespace {

std::string cannot_open(const std::string& path)
{
    return "Cannot open file: " + path;
}

// "The edges of the polygon cross or touch: layer 0 at (33.333333, 66.666667)", one line per
// contour (or "Contours cross or touch one another: …" per pair of contours), so the user finds
// the contour to mend in the drawing; past k_crossing_contours_listed, `count_line` with how
// many there are.
std::string crossing_contours_message(const std::vector<t_crossing_contour>& crossing,
                                      const char (&text)[k_ui_text_capacity],
                                      const char* count_line)
{
    std::string message;
    // With 12 entries, ten are listed and the closing line gives the total of 12, not the two left
    // over. An empty list yields an empty message.
    const std::size_t listed = std::min(crossing.size(), k_crossing_contours_listed);
    for (std::size_t i = 0; i < listed; ++i) {
        const t_crossing_contour& contour = crossing[i];
        if (!message.empty())
            message += "\n";
        message += std::string(ui_text_utf8(text)) + ": layer " + contour.layer + " at (" +
                   format_minimal_decimals(contour.where.x) + ", " + format_minimal_decimals(contour.where.y) + ")";
    }
    if (crossing.size() > listed)
        message += "\n" + std::to_string(crossing.size()) + count_line;
    return message;
}

// The path, then a line per flag: "Invalid number: direction: 6 (vertex 3); The nearest value is
// used: 1"; empty when there is none.
std::string flags_taken_message(const std::string& path, const std::vector<t_vertex_flag_taken>& flags)
{
    // Without this return the path alone would make the message non-empty, and the caller would
    // have something to show for a file without corrections.
    if (flags.empty())
        return {};
    std::string message = path;
    for (const t_vertex_flag_taken& flag : flags)
        message += "\n" + std::string(ui_text_utf8(txt_invalid_number)) + ": " + flag.key + ": " + flag.text +
                   " (vertex " + std::to_string(flag.vertex) + "); " + std::string(ui_text_utf8(txt_nearest_value_used)) +
                   ": " + std::to_string(flag.taken);
    return message;
}

void load_dxf(t_contour_set& contours, t_dxf_importer& importer, const std::string& path, double linking_distance,
              int32_t allow_mix_layers, t_load_result& result)
{
    importer.linking_distance = linking_distance;
    // Policy 0: an open contour is left out and counted, the others still come in.
    importer.open_contour_policy = 0;
    // The layer mode changes only while the importer is ready; a value such as 2 becomes 0.
    if (importer.ready)
        importer.all_layers = allow_mix_layers == 0 || allow_mix_layers == 1 ? allow_mix_layers : 0;
    // The callback refers to the caller's set, so it is removed once the import returns. Left in
    // place, a later import could append to this set, or to one that no longer exists.
    importer.on_done = [&contours](t_dxf_importer& done) { add_imported_shapes_to_contour_set(done.layers, contours); };
    import_dxf_shapes(importer, path);
    importer.on_done = nullptr;
    // Both failures return before the counts below are read, so an error comes without notes on
    // contours left out.
    if (importer.result == k_dxf_import_unreadable) {
        result.error = cannot_open(path);
        return;
    }
    if (importer.result == k_dxf_import_too_large) {
        result.error = "The drawing is too large to import: " + path;
        return;
    }
    // Each finding has its own field, so one import can report several of them side by side.
    if (importer.open_contours > 0)
        result.open_contours = std::string(ui_text_utf8(txt_polygon_not_closed)) + "\n" +
                               std::to_string(importer.open_contours) + " open contour(s) left out.";
    if (importer.short_contours > 0)
        result.flat_contours = std::string(ui_text_utf8(txt_polygon_encloses_no_area)) + "\n" +
                               std::to_string(importer.short_contours) + " closed contour(s) left out.";
    if (importer.repeated_contours > 0)
        result.repeated_contours = std::string(ui_text_utf8(txt_polygon_drawn_twice)) + "\n" +
                                   std::to_string(importer.repeated_contours) + " duplicate contour(s) left out.";
    result.crossing_contours = crossing_contours_message(importer.crossing_contours, txt_polygon_edges_cross,
                                                         " contours cross or touch themselves.");
    result.contours_meeting = crossing_contours_message(importer.contours_meeting, txt_contours_cross_each_other,
                                                        " pairs of contours cross or touch one another.");
    if (importer.skipped_entities > 0)
        result.skipped = std::to_string(importer.skipped_entities) + " drawing entities could not be read and were left out.";
}

}  // namespace

t_load_result load_contours(t_contour_set& contours, t_dxf_importer& importer, const std::string& path,
                            double linking_distance, int32_t allow_mix_layers)
{
    t_load_result result;
    // The kind is settled before anything is cleared, so an unsupported file leaves the contours
    // in place.
    result.kind = load_kind_of(path);
    if (result.kind == t_load_kind::dxf) {
        contours.clear();
        load_dxf(contours, importer, path, linking_distance, allow_mix_layers, result);
    } else if (result.kind == t_load_kind::polygon_file) {
        contours.clear();
        t_shape shape;
        shape.polygon.emplace();
        std::vector<t_vertex_flag_taken> flags;
        // A file that loads but holds no vertices counts as a failure and gets the same message as
        // an unreadable one. Flags gathered by a failed load are dropped, since they are turned
        // into text only on success.
        if (shape.polygon->load_polygon_file(path, &flags) && shape.polygon->count() > 0) {
            contours.append(std::move(shape));
            result.flags_taken = flags_taken_message(path, flags);
        } else {
            result.error = cannot_open(path);
        }
    }
    // Runs after failures as well, because the set may just have been emptied and its old box
    // would no longer fit.
    contours.update_bounding_box();
    return result;
}

t_picture_plan picture_plan(const t_drawing& drawing, int32_t height, double margin)
{
    t_picture_plan plan;
    plan.frame = image_frame(drawing, height, margin);
    // When the picture fits, `refusal` stays empty, and that is how the caller tells success; the
    // frame is returned in either case.
    switch (plan.frame.status) {
    case t_image_frame_status::fits:
        break;
    case t_image_frame_status::height_within_margins:
        plan.refusal = image_export_message({t_image_export_status::height_within_margins, {}, 0, height}, margin);
        break;
    case t_image_frame_status::too_large:
        plan.refusal =
            image_export_message({t_image_export_status::too_large, {}, plan.frame.width, height}, margin);
        break;
    case t_image_frame_status::empty_drawing:
        // This text is written here, while the other two refusals come from
        // `image_export_message`.
        plan.refusal = "The drawing has no height to scale the picture by.";
        break;
    }
    return plan;
}
