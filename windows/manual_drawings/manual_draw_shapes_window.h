#pragma once
// "Manual Draw": the modal shape editor in which the user composes the shape of one part or
// stock sheet as a set of closed contours. The caller loads (or empties) `contours` before
// ShowModal and reads it back after OK; the window never empties it on closing.
//
// The canvas arithmetic, the selection rule, the button states and the commands' decisions
// live in windows/manual_drawings/state/. GUI thread only.
#include <memory>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "core/contour_set.h"
#include "drawing/drawing.h"
#include "dxf/dxf_import.h"
#include "windows/manual_drawings/state/manual_draw_view.h"
#include "windows/statistics/print_commands.h"

class t_manual_draw_shapes_window : public wxDialog {
public:
    // Every caller passes the title "Manual Draw", (50, 50) and 450 x 340; the layout then
    // grows the window to the canvas's 800 x 450 minimum.
    t_manual_draw_shapes_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_manual_draw_shapes_window() override;

    // Operations the commands share.
    void rebuild_drawing();
    void fit_view();
    void update_button_states();
    void update_labels();

    wxButton* load_button = nullptr;
    wxButton* clear_button = nullptr;
    wxButton* edit_button = nullptr;
    wxButton* delete_button = nullptr;
    wxButton* centering_button = nullptr;
    wxButton* print_button = nullptr;
    wxButton* preview_button = nullptr;
    wxButton* save_button = nullptr;
    wxButton* polygon_button = nullptr;
    wxButton* circle_button = nullptr;
    wxButton* rectangle_button = nullptr;
    wxButton* regular_polygon_button = nullptr;
    wxButton* l_button = nullptr;
    wxButton* j_button = nullptr;
    wxStaticText* coordinates_text = nullptr;
    wxPanel* canvas = nullptr;
    std::unique_ptr<t_dxf_importer> importer;
    // True from a left press on the canvas until the button goes up or the capture is lost.
    bool dragging = false;
    std::unique_ptr<wxFileDialog> open_dxf_dialog;
    std::unique_ptr<wxFileDialog> save_image_dialog;
    t_manual_draw_view view;
    t_drawing drawing;  // built from `contours` after every visible change
    t_contour_set contours;
    // Print hands its printout here: the system's print dialog and printer (tests put a
    // recorder in its place). False when printing failed; a cancelled dialog is no failure.
    bool (*printer)(wxWindow* parent, wxPrintout& printout) = print_with_dialog;

    // The commands (the toolbar and the shape row).
    void on_load_button(wxCommandEvent& event);
    void on_clear_button(wxCommandEvent& event);
    void on_edit_button(wxCommandEvent& event);
    void on_delete_button(wxCommandEvent& event);
    void on_centering_button(wxCommandEvent& event);
    void on_save_button(wxCommandEvent& event);
    void OnPrintImage_button_Clicked(wxCommandEvent& event);
    void on_print_preview_image_button_clicked(wxCommandEvent& event);
    void on_circle_button(wxCommandEvent& event);
    void on_rectangle_button(wxCommandEvent& event);
    void on_regular_polygon_button(wxCommandEvent& event);
    void on_polygon_button(wxCommandEvent& event);
    void on_l_button(wxCommandEvent& event);
    void on_j_button(wxCommandEvent& event);

    // Loads `path` (UTF-8) as Load does after its file dialog, messages included.
    void load_file(const std::string& path);
    // Writes the picture as Save does after its dialogs; false when a message was shown.
    bool save_picture(const std::string& path, int32_t height);

private:
    void create_controls();
    void create_toolbar_buttons(wxSizer* box);
    void create_shape_buttons(wxSizer* box);
    void create_file_dialogs();
    wxButton* add_button(wxSizer* box, const char* label, const wxArtID& icon,
                         void (t_manual_draw_shapes_window::*handler)(wxCommandEvent&));

    // After a contour was added: the drawing again, fitted, the buttons.
    void show_added_contour(t_shape shape);
    // After an edit: the drawing again at its new fit zoom around the old origin.
    void refresh_after_edit();
    void show_message(const std::string& text, const char* caption);

    void on_canvas_paint(wxPaintEvent& event);
    void on_canvas_left_down(wxMouseEvent& event);
    void on_canvas_left_up(wxMouseEvent& event);
    void on_canvas_motion(wxMouseEvent& event);
    void on_canvas_wheel(wxMouseEvent& event);
    void on_canvas_size(wxSizeEvent& event);
    void on_canvas_capture_lost(wxMouseCaptureLostEvent& event);
    void on_ok(wxCommandEvent& event);
    void on_activate(wxActivateEvent& event);
    void on_show(wxShowEvent& event);
};

// The one shape editor window, null until first use; it clears itself when destroyed with
// its parent.
extern t_manual_draw_shapes_window* g_manual_draw_window;
