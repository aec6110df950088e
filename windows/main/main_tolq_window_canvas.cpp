// The result canvas's mouse: fitting on resize, the wheel zoom, panning, the coordinates
// under the mouse, dragging and turning pieces, and the right-click menus. The arithmetic
// lives in drawing/canvas_math.h; here the events are read and the answers applied.
//
// The canvas takes mouse edits and zoom only while results are on hand (the manager idle and
// at least one result sheet), so nothing here runs beside a worker thread writing results.

#include "core/message_sink.h"
#include "drawing/canvas_math.h"
#include "drawing/sheet_view.h"
#include "drawing/wx/renderer.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/rect_layout_editor_bridge.h"
#include "optimizer/rectangular_feeding.h"
#include "settings/app_state.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/layout_edit.h"
#include "windows/main/state/results_view_state.h"

namespace {

bool sheet_shown()
{
    return g_sheet_view.shown_nested_sheet || g_sheet_view.shown_rectangular_sheet;
}

bool results_on_hand()
{
    const t_optimization_manager* manager = g_optimization_manager.get();
    return manager && manager->is_stopped() && results_exist(*manager);
}

// Whether the user may move pieces of the shown sheet.
bool editable()
{
    const t_sheet_view& view = g_sheet_view;
    return current_interface_settings().move_pieces && !view.results_from_file &&
           !(view.shown_rectangular_sheet && view.shown_rectangular_sheet->applied) &&
           !(view.shown_nested_sheet && view.shown_nested_sheet->applied);
}

// Parts and cuts of a rectangular sheet are picked only where the layout editor can change the
// sheet: by how it was made (its cuts), whatever the strategy setting reads now.
bool rectangular_parts_editable(t_main_tolq_window& window)
{
    return g_sheet_view.shown_rectangular_sheet && window.load_shown_sheet_into_editor() &&
           layout_editor_can_edit(*window.rect_layout_editor);
}

t_screen_transform canvas_transform(const wxWindow* canvas)
{
    return {g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y, current_interface_settings().mirror,
            canvas->GetClientSize().GetHeight()};
}

void release_capture(wxWindow* canvas)
{
    if (canvas->HasCapture())
        canvas->ReleaseMouse();
}

void capture(wxWindow* canvas)
{
    if (!canvas->HasCapture())
        canvas->CaptureMouse();
}

void refresh_boxes(t_nested_piece& piece)
{
    // The turn leaves the stored boxes where they were, and the depth count, the labels and
    // the next fit read those boxes.
    piece.main_shape.update_bounding_box();
    for (t_hole& hole : piece.holes)
        hole.shape.update_bounding_box();
}

void drop_nested_piece(t_main_tolq_window& window)
{
    t_sheet_view& view = g_sheet_view;
    t_nested_sheet& sheet = *view.shown_nested_sheet;
    const double turned = window.drag_shape ? window.drag_shape->accumulated_angle : 0.0;
    const t_nested_drop drop = nested_drop(view.press_x, view.press_y, window.last_mouse_x, window.last_mouse_y, turned,
                                           canvas_transform(window.sheet_view_canvas));
    bool refused = false;
    if (view.selected_piece >= 0 && view.selected_piece < sheet.num_pieces()) {
        t_nested_piece piece = sheet.pieces[static_cast<size_t>(view.selected_piece)];
        piece.rotate(drop.centre, drop.angle);
        piece.translate(drop.dx, drop.dy);
        refresh_boxes(piece);
        // The stored angle follows the turn: Properties shows it, a typed angle turns the piece
        // from it, and Save writes it.
        if (drop.angle != 0.0)
            piece.rotated_angle = angle_within_full_turn(piece.rotated_angle + drop.angle);
        refused = !replace_nested_piece(*g_optimization_manager, sheet, view.selected_piece, std::move(piece));
    }
    window.rebuild_sheet_drawing(true);
    window.write_sheet_labels();
    // The piece stays where it was; the canvas shows it there before the message says why.
    if (refused) {
        window.sheet_view_canvas->Refresh(false);
        show_message(piece_does_not_fit_message());
    }
}

void drop_rectangular_part(t_main_tolq_window& window)
{
    t_sheet_view& view = g_sheet_view;
    t_placed_part& part = *view.dragged_part;
    const t_editor_rect rect =
        rectangular_drop(part, window.drag_rect, window.last_mouse_x - view.press_x, window.last_mouse_y - view.press_y,
                         canvas_transform(window.sheet_view_canvas), view.editor_scale);
    const int piece = static_cast<int>(&part - view.shown_rectangular_sheet->pieces.data());
    if (window.rect_layout_editor->move_piece(piece, rect.x1, rect.y1, rect.x2, rect.y2,
                                              static_cast<uint8_t>(rect.orientation), 0)) {
        part.rotated = static_cast<uint8_t>(rect.orientation);
        part.manually_rotated = 0;
        summarize_rectangular_phase(*g_optimization_manager);
        window.rebuild_sheet_drawing();
        window.write_sheet_labels();
    } else {
        part.manually_rotated = 0;
    }
}

// Starts dragging the piece under the press, when there is one.
void pick_piece(t_main_tolq_window& window, const t_screen_transform& transform)
{
    t_sheet_view& view = g_sheet_view;
    view.selected_piece = -1;
    if (view.shown_rectangular_sheet && rectangular_parts_editable(window)) {
        t_rectangular_sheet_result& sheet = *view.shown_rectangular_sheet;
        view.selected_piece = first_placed_part_hit(sheet, view.press_x, view.press_y, transform);
        if (view.selected_piece < 0)
            return;
        window.load_shown_sheet_into_editor();
        view.dragged_part = &sheet.pieces[static_cast<size_t>(view.selected_piece)];
        window.drag_rect = map_rect_to_screen(*view.dragged_part, transform);
    } else if (view.shown_nested_sheet) {
        view.selected_piece = pick_nested_piece(*view.shown_nested_sheet, view.press_x, view.press_y, transform);
        if (view.selected_piece < 0)
            return;
        const t_shape& outline = view.shown_nested_sheet->pieces[static_cast<size_t>(view.selected_piece)].main_shape;
        if (outline.circle)
            make_screen_circle(window.drag_shape, *outline.circle, transform);
        else
            make_screen_polygon(window.drag_shape, *outline.polygon, transform);
    } else {
        return;
    }
    window.drag_x = view.press_x;
    window.drag_y = view.press_y;
    capture(window.sheet_view_canvas);
}

}  // namespace

void t_main_tolq_window::on_sheet_view_size(wxSizeEvent& event)
{
    event.Skip();
    if (sheet_shown())
        fit_shown_sheet();
}

void t_main_tolq_window::on_sheet_view_wheel(wxMouseEvent& event)
{
    event.Skip();
    if (current_interface_settings().move_pieces || !results_on_hand())
        return;
    t_sheet_view& view = g_sheet_view;
    const t_wheel_zoom step =
        wheel_zoom(view.zoom, view.fit_zoom, view.pan_x, view.pan_y, event.GetWheelRotation(), event.GetX(),
                   event.GetY(), sheet_view_canvas->GetClientSize().GetHeight(), current_interface_settings().mirror);
    view.zoom = step.zoom;
    view.pan_x = step.pan_x;
    view.pan_y = step.pan_y;
    write_sheet_labels();
    sheet_view_canvas->Refresh(false);
}

void t_main_tolq_window::on_sheet_view_left_down(wxMouseEvent& event)
{
    event.Skip();
    if (!results_on_hand())
        return;
    t_sheet_view& view = g_sheet_view;
    view.press_x = event.GetX();
    view.press_y = event.GetY();
    view.press_pan_x = view.pan_x;
    view.press_pan_y = view.pan_y;
    if (!current_interface_settings().move_pieces) {
        capture(sheet_view_canvas);  // panning starts
        return;
    }
    if (editable())
        pick_piece(*this, canvas_transform(sheet_view_canvas));
}

void t_main_tolq_window::on_sheet_view_motion(wxMouseEvent& event)
{
    event.Skip();
    if (!results_on_hand())
        return;
    t_sheet_view& view = g_sheet_view;
    const bool mirror = current_interface_settings().mirror;
    if (view.selected_piece != -1) {
        drag_x = event.GetX();
        drag_y = event.GetY();
        sheet_view_canvas->Refresh(false);
    } else if (!current_interface_settings().move_pieces && sheet_view_canvas->HasCapture() && event.Dragging() && event.LeftIsDown()) {
        const t_pan pan = pan_from_drag(view.press_pan_x, view.press_pan_y, view.press_x, view.press_y, event.GetX(),
                                        event.GetY(), mirror);
        view.pan_x = pan.x;
        view.pan_y = pan.y;
        sheet_view_canvas->Refresh(false);
    }
    const t_point world =
        canvas_world_point(event.GetX(), event.GetY(), canvas_transform(sheet_view_canvas), sheet_shown());
    coordinates_label->SetLabel(wxString::FromUTF8(coordinates_text(world)));
    last_mouse_x = event.GetX();
    last_mouse_y = event.GetY();
}

void t_main_tolq_window::on_sheet_view_left_up(wxMouseEvent& event)
{
    event.Skip();
    t_sheet_view& view = g_sheet_view;
    if (!results_on_hand()) {
        // The results went while the button was down (a grid edit by keyboard discards
        // them): whatever the press started ends here, or the canvas would keep the mouse.
        release_capture(sheet_view_canvas);
        view.selected_piece = -1;
        view.dragged_part = nullptr;
        return;
    }
    if (view.selected_piece == -1) {
        if (sheet_view_canvas->HasCapture()) {
            const t_pan pan = pan_from_drag(view.press_pan_x, view.press_pan_y, view.press_x, view.press_y,
                                            event.GetX(), event.GetY(), current_interface_settings().mirror);
            view.press_pan_x = pan.x;
            view.press_pan_y = pan.y;
        }
        // A capture kept past the button would hold the mouse for good.
        release_capture(sheet_view_canvas);
        return;
    }
    release_capture(sheet_view_canvas);
    sheet_view_canvas->SetCursor(*wxCROSS_CURSOR);
    if (view.dragged_part && view.shown_rectangular_sheet)
        drop_rectangular_part(*this);
    else if (view.shown_nested_sheet)
        drop_nested_piece(*this);
    view.dragged_part = nullptr;
    view.selected_piece = -1;
    sheet_view_canvas->Refresh(false);
}

void t_main_tolq_window::on_sheet_view_right_up(wxMouseEvent& event)
{
    if (!results_on_hand())
        return;
    t_sheet_view& view = g_sheet_view;
    if (view.dragged_part) {
        if (view.dragged_part->allow_rotation != 0)
            view.dragged_part->manually_rotated ^= 1;
        sheet_view_canvas->Refresh(false);
        event.Skip();
        return;
    }
    if (view.selected_piece != -1) {
        if (drag_shape && view.shown_nested_sheet) {
            const double step = view.shown_nested_sheet->pieces[static_cast<size_t>(view.selected_piece)].rotation_step;
            drag_shape->rotate(view.press_x, view.press_y, -step);
            drag_shape->accumulated_angle += step;
        }
        sheet_view_canvas->Refresh(false);
        event.Skip();
        return;
    }
    if (!editable()) {
        event.Skip();
        return;
    }
    const int x = event.GetX();
    const int y = event.GetY();
    const t_screen_transform transform = canvas_transform(sheet_view_canvas);
    view.context_piece = -1;
    view.context_item = -1;
    const bool rectangular_editable = rectangular_parts_editable(*this);
    bool nested_free_area = false;
    if (rectangular_editable) {
        t_rectangular_sheet_result& sheet = *view.shown_rectangular_sheet;
        context_cut = first_cut_hit(sheet, x, y, transform);
        if (context_cut >= 0) {
            // A click on a cut is this handler's alone: the event goes no further. Most cuts of
            // a run's layout allow neither command (a part lies along them, or no junction can
            // turn); the menu still opens, with what cannot be done greyed.
            load_shown_sheet_into_editor();
            const t_editor_point at = editor_point(x, y, transform, view.editor_scale);
            delete_cut_item->Enable(rect_layout_editor->can_delete_cut(context_cut));
            change_direction_item->Enable(rect_layout_editor->can_change_cut_direction(context_cut, at.x, at.y));
            last_mouse_x = x;  // the turn's junction is the one nearest the click
            last_mouse_y = y;
            last_canvas_menu = cut_menu;
            sheet_view_canvas->PopupMenu(cut_menu, x, y);
            return;
        }
        view.context_piece = first_placed_part_hit(sheet, x, y, transform);
    } else if (view.shown_nested_sheet) {
        const t_nested_context target = nested_context_target(*view.shown_nested_sheet, x, y, transform);
        view.context_piece = target.piece;
        nested_free_area = target.free_area;
    }
    wxMenu* menu = nullptr;
    if (view.context_piece >= 0) {
        piece_properties_item->Enable(view.shown_nested_sheet != nullptr);
        menu = piece_menu;
    } else if (view.shown_nested_sheet) {
        if (nested_free_area) {
            view.context_item = 0;
            menu = free_area_menu;
        }
    } else if (rectangular_editable) {
        // Insert piece goes through the layout editor like the other edits.
        view.context_item = first_waste_hit(*view.shown_rectangular_sheet, x, y, transform);
        if (view.context_item >= 0)
            menu = free_area_menu;
    }
    if (menu) {
        view.press_x = x;
        view.press_y = y;
        last_canvas_menu = menu;
        sheet_view_canvas->PopupMenu(menu, x, y);
    }
    event.Skip();
}

void t_main_tolq_window::on_sheet_view_capture_lost(wxMouseCaptureLostEvent&)
{
    t_sheet_view& view = g_sheet_view;
    if (view.selected_piece == -1)
        return;
    // The part's quarter-turn toggle stays as it was; the next drop clears it.
    if (view.shown_rectangular_sheet)
        view.dragged_part = nullptr;
    sheet_view_canvas->Refresh(false);
    sheet_view_canvas->SetCursor(*wxCROSS_CURSOR);
    view.selected_piece = -1;
}

void t_main_tolq_window::paint_drag_outline(wxDC& dc)
{
    const t_sheet_view& view = g_sheet_view;
    if (view.selected_piece == -1)
        return;
    // Plain copy mode: GTK's cairo contexts have no exclusive-or, and every paint draws the
    // whole sheet again, so the outline needs no erasing.
    dc.SetPen(*wxBLACK_DASHED_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const int dx = drag_x - view.press_x;
    const int dy = drag_y - view.press_y;
    if (view.dragged_part) {
        const bool turned = view.dragged_part->manually_rotated != 0;
        dc.DrawRectangle(drag_rect.x + dx, drag_rect.y + dy, turned ? drag_rect.height : drag_rect.width,
                         turned ? drag_rect.width : drag_rect.height);
    } else if (const auto* polygon = dynamic_cast<const t_screen_polygon*>(drag_shape.get())) {
        std::vector<wxPoint> points;
        points.reserve(polygon->points.size());
        for (const t_device_point& p : polygon->points)
            points.emplace_back(p.x, p.y);
        if (!points.empty())
            dc.DrawPolygon(static_cast<int>(points.size()), points.data(), dx, dy, wxODDEVEN_RULE);
    } else if (const auto* circle = dynamic_cast<const t_screen_circle*>(drag_shape.get())) {
        dc.DrawCircle(circle->centre_x + dx, circle->centre_y + dy, circle->radius);
    }
}
