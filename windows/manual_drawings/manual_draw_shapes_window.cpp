// The shape editor's construction, canvas (paint, fit, zoom, pan, hover, selection) and button
// states. The commands are in manual_draw_toolbar_commands.cpp and manual_draw_shape_commands.cpp.
#include "windows/manual_drawings/manual_draw_shapes_window.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "drawing/canvas_math.h"
#include "drawing/sheet_drawing.h"
#include "drawing/wx/renderer.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"
#include "windows/manual_drawings/state/manual_draw_commands.h"

// The data flows one way: contours holds the shapes, drawing is the picture derived from them, and
// view says how the picture lies on the canvas. Code that changes contours updates the bounding
// box, rebuilds the drawing, adjusts the view and then calls Refresh, so that on_canvas_paint only
// has to read. The mouse handlers change the view, the hovered contour and the selection, and
// rebuild for the last two. on_show repeats the whole chain at each showing, because the caller
// exchanges contours in between.
t_manual_draw_shapes_window* g_manual_draw_window = nullptr;

namespace {

wxString text(const char* slot)
{
    return wxString::FromUTF8(slot);
}

// Asked afresh on each call and not cached here, so a changed setting counts from the next fit on.
double margin()
{
    return current_interface_settings().image_margin_2d;
}

// Painting, hit testing, panning and the wheel must all get this same flag. If one of them used
// another value, the contour picked would not be the one seen under the cursor.
bool mirror()
{
    return current_interface_settings().mirror;
}

}  // namespace

t_manual_draw_shapes_window::t_manual_draw_shapes_window(wxWindow* parent, const wxString& title,
                                                         const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER, "dialog")
{
    drawing.update_bounds();
    contours.update_bounding_box();
    // Size events can arrive while the layout runs, as on_canvas_size is bound by then. With no
    // contours loaded yet, that handler leaves the view alone.
    create_controls();
    importer = std::make_unique<t_dxf_importer>();
    dragging = false;
}

t_manual_draw_shapes_window::~t_manual_draw_shapes_window()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture. The
    // canvas still exists here, since child windows go only in the base class destructor.
    if (canvas && canvas->HasCapture())
        canvas->ReleaseMouse();
    contours.destroy();
    drawing.clear();
    // The comparison keeps the destruction of another instance from clearing the pointer to the
    // shared one.
    if (g_manual_draw_window == this)
        g_manual_draw_window = nullptr;
}

// The icon is a small stock picture above the label; the label carries the meaning.
wxButton* t_manual_draw_shapes_window::add_button(wxSizer* box, const char* label, const wxArtID& icon,
                                                  void (t_manual_draw_shapes_window::*handler)(wxCommandEvent&))
{
    auto* button = new wxButton(this, wxID_ANY, wxString::FromUTF8(label), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    // Bound on the button itself, so wxID_ANY is enough and no two buttons can be confused.
    button->Bind(wxEVT_BUTTON, handler, this);
    button->SetBitmap(wxArtProvider::GetBitmap(icon, wxART_BUTTON, wxSize(16, 16)));
    button->SetBitmapPosition(wxTOP);
    box->Add(button, 0, wxEXPAND, 0);
    return button;
}

// These labels only last until the first showing, when update_labels puts the texts of the user's
// language in their place.
void t_manual_draw_shapes_window::create_toolbar_buttons(wxSizer* box)
{
    load_button = add_button(box, "Load", wxART_FILE_OPEN, &t_manual_draw_shapes_window::on_load_button);
    clear_button = add_button(box, "Clear", wxART_NEW, &t_manual_draw_shapes_window::on_clear_button);
    edit_button = add_button(box, "Edit", wxART_EDIT, &t_manual_draw_shapes_window::on_edit_button);
    delete_button = add_button(box, "Delete", wxART_DELETE, &t_manual_draw_shapes_window::on_delete_button);
    centering_button = add_button(box, "Original", wxART_GOTO_FIRST, &t_manual_draw_shapes_window::on_centering_button);
    save_button = add_button(box, "Save", wxART_FILE_SAVE, &t_manual_draw_shapes_window::on_save_button);
    print_button = add_button(box, "Print", wxART_PRINT, &t_manual_draw_shapes_window::OnPrintImage_button_Clicked);
    preview_button = add_button(box, "Preview", wxART_FIND, &t_manual_draw_shapes_window::on_print_preview_image_button_clicked);
}

// L and J keep these labels for good, as update_labels does not touch them. update_button_states
// switches the six buttons together.
void t_manual_draw_shapes_window::create_shape_buttons(wxSizer* box)
{
    circle_button = add_button(box, "Circle", wxART_PLUS, &t_manual_draw_shapes_window::on_circle_button);
    rectangle_button = add_button(box, "Rectangle", wxART_PLUS, &t_manual_draw_shapes_window::on_rectangle_button);
    regular_polygon_button =
        add_button(box, "Regular polygon", wxART_PLUS, &t_manual_draw_shapes_window::on_regular_polygon_button);
    polygon_button = add_button(box, "Polygon", wxART_LIST_VIEW, &t_manual_draw_shapes_window::on_polygon_button);
    l_button = add_button(box, "L", wxART_PLUS, &t_manual_draw_shapes_window::on_l_button);
    j_button = add_button(box, "J", wxART_PLUS, &t_manual_draw_shapes_window::on_j_button);
}

void t_manual_draw_shapes_window::create_controls()
{
    // The cast gives null both for a missing parent and for one that is no top-level window; the
    // dialog then keeps its default icon.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(GetParent()); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    auto* toolbar_box = new wxBoxSizer(wxHORIZONTAL);
    create_toolbar_buttons(toolbar_box);
    auto* shape_box = new wxBoxSizer(wxHORIZONTAL);
    create_shape_buttons(shape_box);

    canvas = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(800, 450), wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    canvas->SetDoubleBuffered(true);
    canvas->SetCursor(wxCursor(wxCURSOR_CROSS));
    // wxAutoBufferedPaintDC requires this style. It also stops the background from being erased
    // before a paint, so on_canvas_paint has to cover the whole client area itself.
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    canvas->Bind(wxEVT_PAINT, &t_manual_draw_shapes_window::on_canvas_paint, this);
    canvas->Bind(wxEVT_LEFT_DOWN, &t_manual_draw_shapes_window::on_canvas_left_down, this);
    canvas->Bind(wxEVT_LEFT_UP, &t_manual_draw_shapes_window::on_canvas_left_up, this);
    canvas->Bind(wxEVT_MOTION, &t_manual_draw_shapes_window::on_canvas_motion, this);
    canvas->Bind(wxEVT_MOUSEWHEEL, &t_manual_draw_shapes_window::on_canvas_wheel, this);
    canvas->Bind(wxEVT_SIZE, &t_manual_draw_shapes_window::on_canvas_size, this);
    // wxWidgets expects a window that captures the mouse to handle this event, as the system can
    // take the capture away at any time.
    canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, &t_manual_draw_shapes_window::on_canvas_capture_lost, this);

    auto* status_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* status_box = new wxBoxSizer(wxHORIZONTAL);
    // Stays blank until the mouse moves over a canvas that has at least one contour.
    coordinates_text = new wxStaticText(status_panel, wxID_ANY, "         ", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    status_box->Add(coordinates_text, 0, wxEXPAND, 0);
    status_panel->SetSizer(status_box);

    wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL);
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(toolbar_box, 0, wxEXPAND, 0);
    box->Add(shape_box, 0, wxEXPAND | wxTOP, 10);
    // The only item with a proportion above zero: extra height goes to the canvas alone, which
    // then refits through on_canvas_size.
    box->Add(canvas, 1, wxEXPAND, 0);
    box->Add(status_panel, 0, wxEXPAND, 0);
    if (buttons)
        box->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Besides fitting the window, this sets its minimum size, so the user cannot drag it smaller
    // than the layout needs.
    SetSizerAndFit(box);

    // Only OK has a handler here; Cancel is left to wxDialog. Nothing in this window restores the
    // contours on Cancel, so the result of ShowModal is what tells the caller whether to use them.
    Bind(wxEVT_BUTTON, &t_manual_draw_shapes_window::on_ok, this, wxID_OK);
    Bind(wxEVT_ACTIVATE, &t_manual_draw_shapes_window::on_activate, this);
    Bind(wxEVT_SHOW, &t_manual_draw_shapes_window::on_show, this);
    create_file_dialogs();
}

// The dialogs are children of this window and are also owned by unique_ptr. That is no double
// delete: members are destroyed before the base class, and each dialog leaves its parent's list of
// children as it goes.
void t_manual_draw_shapes_window::create_file_dialogs()
{
    open_dxf_dialog = std::make_unique<wxFileDialog>(this, wxGetTranslation("Open files"), "", "",
                                                     "DXF files (.dxf)|*.dxf", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                                     wxDefaultPosition, wxDefaultSize, "filedlg");
    save_image_dialog = std::make_unique<wxFileDialog>(
        this, wxGetTranslation("Save picture"), "", "", "PNG (.png)|*.png|JPEG (.jpeg)|*.jpeg|BMP (.bmp)|*.bmp",
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
}

void t_manual_draw_shapes_window::update_labels()
{
    load_button->SetLabel(text(txt_open) + " DXF");
    clear_button->SetLabel(text(txt_clear));
    edit_button->SetLabel(text(txt_edit));
    delete_button->SetLabel(text(txt_delete));
    centering_button->SetLabel(text(txt_centering));
    save_button->SetLabel(text(txt_save));
    print_button->SetLabel(text(txt_print));
    preview_button->SetLabel(text(txt_preview));
    circle_button->SetLabel(text(txt_circle));
    rectangle_button->SetLabel(text(txt_rectangle));
    regular_polygon_button->SetLabel(text(txt_regular_polygon));
    polygon_button->SetLabel(text(txt_polygon));
    // New texts change the widths the buttons need, so the sizers must place them again.
    Layout();
}

// ---- operations ----

void t_manual_draw_shapes_window::rebuild_drawing()
{
    // Clearing first keeps nothing of the earlier contours in the picture. Hover and selection are
    // shown through the drawing too, which is why the mouse handlers call this although no shape
    // has changed.
    drawing.clear();
    drawing_from_contour_set(contours, drawing);
}

// Works from the drawing, not from contours, so rebuild_drawing must have run after the last
// change. It also needs the canvas at its final size.
void t_manual_draw_shapes_window::fit_view()
{
    const wxSize client = canvas->GetClientSize();
    ::fit_view(view, drawing, client.x, client.y, margin());
}

void t_manual_draw_shapes_window::update_button_states()
{
    // Save, Print and Preview are not switched here; their handlers return at once when there is
    // no contour.
    const t_manual_draw_buttons buttons = button_states(contours.count(), contours.selection.size());
    clear_button->Enable(buttons.clear);
    edit_button->Enable(buttons.edit);
    delete_button->Enable(buttons.remove);
    for (wxButton* button : {polygon_button, regular_polygon_button, circle_button, rectangle_button, l_button, j_button})
        button->Enable(buttons.shapes);
}

void t_manual_draw_shapes_window::show_added_contour(t_shape shape)
{
    // The set takes over the shape. The steps after it depend on their order: the drawing is built
    // from the extended set, and the fit is computed from that drawing.
    contours.append(std::move(shape));
    contours.update_bounding_box();
    rebuild_drawing();
    fit_view();
    view.press_x = 0;
    view.press_y = 0;
    canvas->Refresh(false);
    update_button_states();
}

void t_manual_draw_shapes_window::refresh_after_edit()
{
    contours.update_bounding_box();
    rebuild_drawing();
    const wxSize client = canvas->GetClientSize();
    // Unlike show_added_contour, this does not move the origin, so an edited shape does not jump
    // to another place. The zoom is computed from the drawing, which therefore has to be rebuilt
    // first.
    refit_zoom_keeping_origin(view, drawing, client.x, client.y, margin());
    canvas->Refresh(true);
    update_button_states();
}

void t_manual_draw_shapes_window::show_message(const std::string& message, const char* caption)
{
    // Compares the address, not the text: only the slot txt_info itself gives the information
    // icon. A copy with the same wording would get the error icon.
    const long icon = caption == txt_info ? wxICON_INFORMATION : wxICON_ERROR;
    wxMessageBox(wxString::FromUTF8(message), text(caption), wxOK | icon, this);
}

// ---- canvas ----

void t_manual_draw_shapes_window::on_canvas_paint(wxPaintEvent&)
{
    // Must be created even if nothing is to be drawn, because on Windows a paint event that is not
    // answered with a paint DC keeps coming back.
    wxAutoBufferedPaintDC dc(canvas);
    const wxSize client = canvas->GetClientSize();
    if (contours.count() == 0) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        return;
    }
    draw_drawing(dc, drawing, 0, 0, client.x, client.y, view.zoom, 1.0, view.origin_x, view.origin_y, mirror(), true);
}

void t_manual_draw_shapes_window::on_canvas_motion(wxMouseEvent& event)
{
    if (contours.count() == 0) {
        event.Skip();
        return;
    }
    const int32_t height = canvas->GetClientSize().y;
    const t_point world = canvas_to_world(view, event.GetX(), event.GetY(), height, mirror());
    // A press on an empty canvas also sets dragging but takes no capture. The tests for the button
    // and the capture keep such a press from moving the view.
    if (dragging && event.LeftIsDown()) {
        if (canvas->HasCapture()) {
            drag_pan(view, event.GetX(), event.GetY(), mirror());
            canvas->Refresh(false);
        }
    } else {
        t_contour* const before = contours.current;
        contours.current = hit_test_contours(contours, world, hover_distance(view), 1e-6);
        // Rebuilds when a contour was hovered before or is hovered now. Moving from nothing to
        // nothing skips the work; entering, leaving and staying on a contour do not.
        if (before || contours.current) {
            rebuild_drawing();
            canvas->Refresh(false);
        }
    }
    // The leading colons reach the free function, which the member of the same name hides.
    coordinates_text->SetLabel(wxString::FromUTF8(::coordinates_text(world)));
    event.Skip();
}

void t_manual_draw_shapes_window::on_canvas_left_down(wxMouseEvent& event)
{
    if (contours.count() > 0) {
        start_pan(view, event.GetX(), event.GetY());
        // Selects what the last mouse move found under the cursor, with no hit test of its own;
        // current is null over empty space. Ctrl and Shift have the same effect.
        press_selection(contours.selection, contours.current, event.ControlDown() || event.ShiftDown());
        rebuild_drawing();
        canvas->Refresh(false);
        update_button_states();
        // The capture lets a pan go on outside the canvas and brings the release back here.
        // wxWidgets stacks captures, so taking a second one would need a second release.
        if (!canvas->HasCapture())
            canvas->CaptureMouse();
    }
    dragging = true;
    event.Skip();
}

void t_manual_draw_shapes_window::on_canvas_left_up(wxMouseEvent& event)
{
    // A release can arrive without a press on this canvas. Without the capture there is no pan to
    // end, and ReleaseMouse must not be called.
    if (contours.count() > 0 && canvas->HasCapture()) {
        end_pan(view, event.GetX(), event.GetY(), mirror());
        canvas->ReleaseMouse();
    }
    dragging = false;
    event.Skip();
}

void t_manual_draw_shapes_window::on_canvas_capture_lost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so it must not be released again. The view stays where the pan
    // had brought it.
    dragging = false;
}

void t_manual_draw_shapes_window::on_canvas_wheel(wxMouseEvent& event)
{
    wheel_step(view, event.GetWheelRotation(), event.GetX(), event.GetY(), canvas->GetClientSize().y, mirror());
    canvas->Refresh(false);
    event.Skip();
}

void t_manual_draw_shapes_window::on_canvas_size(wxSizeEvent& event)
{
    // A resize fits the drawing again, so zoom and pan set by hand are given up.
    if (contours.count() > 0) {
        fit_view();
        canvas->Refresh(false);
    }
    event.Skip();
}

// ---- the window ----

// OK takes the drawing as it is: an empty one means "no shape" to the caller.
void t_manual_draw_shapes_window::on_ok(wxCommandEvent&)
{
    // OK can also be triggered from the keyboard during a pan, and a hidden window must not keep
    // the mouse.
    if (canvas->HasCapture())
        canvas->ReleaseMouse();
    dragging = false;
    // EndModal is only allowed during a modal run; a window shown with Show is just hidden.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

void t_manual_draw_shapes_window::on_activate(wxActivateEvent& event)
{
    if (event.GetActive())
        canvas->Refresh(false);
}

void t_manual_draw_shapes_window::on_show(wxShowEvent& event)
{
    // The same event is sent on hiding, when there is nothing to prepare. The labels come first
    // below, because their widths decide how large the window has to be.
    if (!event.IsShown())
        return;
    update_labels();
    // Longer texts than those it was made with widen it: it grows, never shrinks below the size
    // the user gave it.
    fit_centred_on_owner(*this, GetSize());
    update_button_states();
    // The caller may have filled or emptied contours since the last showing, so everything derived
    // from them is renewed. The fit comes after the resizing above, as it needs the canvas's final
    // size.
    contours.update_bounding_box();
    rebuild_drawing();
    fit_view();
    canvas->Refresh(false);
    event.Skip();
}
