#pragma once
// The one top-level frame of the windowed program: the top toolbar, the outer splitter with
// the data side (parts above stock, each with its toolbar, column check boxes and grid) and
// the results side, and the notebook that holds both halves in the two-panel mode.
//
// Its commands live in one file per concern beside this header (run, results view, canvas,
// grid editing, project, parts and stock toolbars, close, printing, statistics, shapes).
#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/scrolwin.h>
#include <wx/tglbtn.h>
#include <wx/wrapsizer.h>

#include <vector>

#include "drawing/screen_shapes.h"
#include "optimizer/nesting_thread.h"
#include "engines/rectangular/rect_layout_editor.h"
#include "windows/grids/parts_grid.h"
#include "windows/grids/stock_grid.h"
#include "settings/interface_settings.h"
#include "ui_texts/language.h"
#include "windows/dialogs/state/project_sections.h"
#include "windows/grids/rows/column_widths.h"
#include "windows/main/state/column_boxes.h"
#include "windows/main/state/project_file_name.h"
#include "windows/main/state/sheet_buttons.h"
#include "windows/main/state/unsaved_parts.h"
#include "windows/statistics/print_commands.h"

// Fixed ids of the popup menu commands; the frame dispatches them by id alone.
enum t_main_menu_id : int {
    k_menu_delete_piece = 1000,
    k_menu_insert_piece = 1001,
    k_menu_piece_properties = 1002,
    k_menu_delete_cut = 1003,
    k_menu_change_cut_direction = 1004,
    k_menu_parts_copy = 1013,
    k_menu_parts_paste = 1014,
    k_menu_stock_copy = 1015,
    k_menu_stock_paste = 1016,
    k_menu_parts_delete_row = 1100,
    k_menu_stock_delete_row = 1101,
};

// The toolkit events of the worker thread: progress (no data) and the end of the run.
wxDECLARE_EVENT(g_nesting_progress_wx_event, wxThreadEvent);
wxDECLARE_EVENT(g_nesting_done_wx_event, wxThreadEvent);

class t_main_tolq_window : public wxFrame, public t_nesting_event_handler {
public:
    t_main_tolq_window(const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_main_tolq_window() override;

    // Moves both halves into the notebook pages "Data" and "Results" (on) or back into the
    // outer splitter (off; nothing when the notebook has no pages).
    void set_two_panels(bool on);
    // The texts of the current language on every label, tooltip and menu item that has one.
    void apply_ui_texts();  // main_tolq_window_texts.cpp
    // The Accept button from the sheet view's accept state.
    void update_results_button();  // main_tolq_window_results_side.cpp
    // The results buttons and view options enabled exactly when result sheets exist.
    void enable_results_buttons();
    // The stored column widths and shown columns, the column check boxes and the two-panel mode.
    void apply_column_widths();
    // The view options, the grids' font and the axes picture from the interface settings.
    void apply_grid_fonts();

    // The results view (main_tolq_window_results_view.cpp).
    // Empties the manager's result lists and summaries, forgets the shown sheet, sets the
    // true-shape random seed to 0, removes the sheet buttons, clears the canvas and greys the
    // unused parts again. Whatever empties or replaces a result list calls this first.
    void reset_results_view();
    // What every change of the parts, the stock or the settings does to the results:
    // reset_results_view, enable_results_buttons, accept state 0, update_results_button.
    // (The grid's own `modified` flag is the caller's.)
    void discard_results();
    // One toggle button per result sheet (true-shape sheets first), sheet 0 shown.
    void build_sheet_buttons();
    // Results the window did not make itself (a project opened at start-up or loaded): in
    // the two-panel mode the Results page with the sheet buttons when sheets exist, the Data
    // page otherwise; in one panel the sheet buttons.
    void show_result_sheets();
    // Makes sheet n (numbered across both lists, true-shape first) the shown sheet and draws
    // it fitted into the canvas; an index beyond the sheets shows nothing.
    void draw_current_sheet(int sheet);
    // Fits the shown sheet's drawing into the canvas (zoom and fit zoom, labels for that zoom,
    // pan with the sheet's corner at the margin) and repaints; on showing a sheet and on
    // every size change of the canvas.
    void fit_shown_sheet();
    // The shown sheet's labels written again for the current zoom (texts are sized in pixels).
    void write_sheet_labels();
    // The shown sheet's drawing built again from its sheet, without texts; with
    // `keep_bounds` the drawing keeps the bounds it was fitted by, so the view does not jump
    // when a piece is moved to the sheet's edge.
    void rebuild_sheet_drawing(bool keep_bounds = false);

    // Parts files (toolbar_parts_events.cpp).
    // Saves the grid to the current parts file, or asks for a name when there is none; how it
    // ended: saved, the file dialog cancelled, or the file refused or not written (reported).
    t_parts_save_outcome save_parts();
    // Writes the grid to g_current_file_path in the format of its extension (xml or csv).
    bool save_parts_file();
    // Asks for a parts file name (proposing a stamped one) and saves there; a name with an
    // extension other than xml or csv is refused before it becomes the current file.
    t_parts_save_outcome save_parts_as();
    // The save question of `command` (windows/main/state/unsaved_parts.h), asked only while the
    // parts grid holds unsaved parts, Yes saving through save_parts. True when the command may
    // go on; false when the user cancelled a step or the save failed: nothing may be replaced.
    // `before_save` runs just before that save (the close waits for the worker there).
    bool settle_unsaved_parts(t_unsaved_parts_command command, const std::function<void()>& before_save = {});

    // The run (main_tolq_window_run.cpp): the Start command and the two worker-thread events.
    void start();
    void on_nesting_progress(wxThreadEvent& event);
    void on_nesting_done(wxThreadEvent& event);
    // The ten controls locked during a run, in the order they are disabled and enabled.
    std::vector<wxWindow*> run_locked_controls() const;
    // The worker thread of the current run; its destructor empties the slot.
    t_worker_thread_slot worker_thread;

    // Stock auto-save (toolbar_stock_events.cpp): "stock.xml" when the stock list changed,
    // and always a time-stamped copy in the backup folder.
    void save_stock_auto();
    // When an edited stock grid holds a row the stock checks refuse (stock_grid_refusal), names
    // it in an Error box and puts the grid cursor on its cell: true. The close asks it first.
    bool show_refused_stock_row();

    // Grid editing (main_tolq_window_grid_edit.cpp). Each change of a row discards the results
    // and sets the grid's `modified` flag.
    // Hands the row's shape to the shape editor and writes what comes back: one part into the
    // row and each further drawn part into the rows below (appended when missing).
    void draw_part_shape(int row);
    void draw_stock_shape(int row);
    // Use it: "1" <-> empty, the row normal or grey; Mirroring: "1" <-> empty.
    void toggle_part_use_it(int row);
    void toggle_part_mirroring(int row);
    void toggle_stock_use_it(int row);
    // The clipboard's text pasted at the grid's cursor (Ctrl+V and the menus' Paste), then the
    // grid validated and the results discarded; the parts also count as changed.
    void paste_parts();
    void paste_stock();
    // The row under the mouse at the last right click in either grid (wxNOT_FOUND below the
    // last row); the Delete row commands act on it.
    int context_row = wxNOT_FOUND;

    // The project commands (main_tolq_window_project.cpp): Load, Save (chosen sections),
    // Save everything (with the interface settings) and the comment.
    void load_project_dialog();
    void save_project_with_options();
    void save_project_as();
    void edit_project_comment();
    // The local time that default project names carry; tests fix it.
    std::tm (*project_clock)() = local_time_now;
    // How the Interface command shows the chosen language: English first, then that
    // language's texts; tests put a marker table in its place.
    void (*interface_language_loader)(const char* name) = apply_language;
    // How Print hands the result sheets' printout to the printer (main_tolq_window_print.cpp):
    // the system's print dialog and printer; tests put a printer of their own in its place.
    // False only when printing failed.
    bool (*sheet_printer)(wxWindow* parent, wxPrintout& printout) = print_with_dialog;

    wxButton* start_button = nullptr;
    wxButton* project_button = nullptr;
    wxButton* settings_button = nullptr;
    wxButton* interface_button = nullptr;
    wxButton* about_button = nullptr;
    wxButton* updates_button = nullptr;
    wxCheckBox* two_panels_check = nullptr;
    wxBoxSizer* top_toolbar_sizer = nullptr;

    wxSplitterWindow* outer_splitter = nullptr;
    wxPanel* data_panel = nullptr;
    wxPanel* results_panel = nullptr;
    wxNotebook* notebook = nullptr;
    wxImageList* notebook_images = nullptr;

    wxSplitterWindow* data_splitter = nullptr;
    wxPanel* parts_panel = nullptr;
    wxPanel* stock_panel = nullptr;
    t_parts_grid* parts_grid = nullptr;
    t_stock_grid* stock_grid = nullptr;
    wxStaticText* parts_caption = nullptr;
    wxStaticText* stock_caption = nullptr;
    wxStaticText* parts_file_label = nullptr;
    wxButton* parts_shape_button = nullptr;
    wxButton* parts_clear_button = nullptr;
    wxButton* parts_open_button = nullptr;
    wxButton* parts_save_button = nullptr;
    wxButton* parts_save_as_button = nullptr;
    wxButton* parts_print_button = nullptr;
    wxButton* stock_shape_button = nullptr;
    wxButton* stock_clear_button = nullptr;
    wxButton* stock_print_button = nullptr;
    wxButton* stock_import_button = nullptr;
    wxCheckBox* parts_shape_check = nullptr;
    wxCheckBox* parts_sizes_check = nullptr;
    wxCheckBox* parts_mirror_check = nullptr;
    wxCheckBox* parts_customer_check = nullptr;
    wxCheckBox* parts_color_check = nullptr;
    wxCheckBox* parts_use_it_check = nullptr;
    wxCheckBox* stock_shape_check = nullptr;
    wxCheckBox* stock_sizes_check = nullptr;
    wxCheckBox* stock_priority_check = nullptr;
    wxCheckBox* stock_use_it_check = nullptr;
    wxMenu* parts_menu = nullptr;
    wxMenu* stock_menu = nullptr;
    wxFileDialog* parts_open_dialog = nullptr;
    wxFileDialog* stock_import_dialog = nullptr;
    wxFileDialog* parts_save_dialog = nullptr;
    wxFileDialog* project_open_dialog = nullptr;
    wxFileDialog* project_save_dialog = nullptr;
    wxBoxSizer* parts_toolbar_sizer = nullptr;
    wxBoxSizer* parts_header_sizer = nullptr;
    wxBoxSizer* stock_toolbar_sizer = nullptr;
    wxBoxSizer* stock_columns_sizer = nullptr;
    wxBoxSizer* stock_commands_sizer = nullptr;
    wxBoxSizer* stock_header_sizer = nullptr;

    // The results side (main_tolq_window_results_side.cpp).
    wxButton* accept_button = nullptr;
    wxButton* save_image_button = nullptr;
    wxButton* export_button = nullptr;
    wxButton* print_sheets_button = nullptr;
    wxButton* preview_button = nullptr;
    wxButton* statistics_button = nullptr;
    wxButton* axes_button = nullptr;
    wxBitmap* axes_up_bitmap = nullptr;    // owned; Y up, origin bottom left
    wxBitmap* axes_down_bitmap = nullptr;  // owned; Y down, origin top left
    wxBoxSizer* results_toolbar_sizer = nullptr;
    wxCheckBox* view_sizes_check = nullptr;
    wxCheckBox* view_waste_check = nullptr;
    wxCheckBox* view_label_check = nullptr;
    wxCheckBox* view_customer_check = nullptr;
    wxCheckBox* view_color_check = nullptr;
    wxCheckBox* move_piece_check = nullptr;
    wxButton* centering_button = nullptr;
    wxBoxSizer* view_options_sizer = nullptr;
    // The strip of sheet buttons: a few rows in view, the others reached by its scroll bar
    // (windows/main/state/sheet_buttons.h lays the rows out).
    wxScrolledWindow* sheet_button_strip = nullptr;
    // The sheet buttons in the order of their sheets (button i shows sheet i); their widths
    // and the rows they stand in.
    std::vector<wxToggleButton*> sheet_buttons;
    std::vector<int> sheet_button_widths;
    t_sheet_strip_layout sheet_strip_layout;
    // The pressed sheet button; meaningful only while sheet buttons exist.
    wxToggleButton* current_sheet_button = nullptr;
    wxPanel* sheet_view_canvas = nullptr;
    wxStaticText* coordinates_label = nullptr;
    wxMenu* piece_menu = nullptr;  // the three canvas menus are owned
    wxMenu* free_area_menu = nullptr;
    wxMenu* cut_menu = nullptr;  // Delete cut and Change direction
    wxMenuItem* delete_piece_item = nullptr;
    wxMenuItem* piece_properties_item = nullptr;
    wxMenuItem* insert_piece_item = nullptr;
    wxMenuItem* delete_cut_item = nullptr;
    wxMenuItem* change_direction_item = nullptr;
    wxFileDialog* image_save_dialog = nullptr;
    wxFileDialog* dxf_save_dialog = nullptr;

    // The canvas (main_tolq_window_canvas.cpp).
    int last_mouse_x = 0;  // the last motion position; also the point of a cut-direction click
    int last_mouse_y = 0;
    int drag_x = 0;  // the mouse while a piece is dragged
    int drag_y = 0;
    std::unique_ptr<t_screen_shape> drag_shape;  // the outline of the dragged true-shape piece
    t_device_rect drag_rect;  // the dragged rectangular part at the press
    int context_cut = -1;     // the cut under the last right click
    // The one layout editor of rectangular sheets; every edit loads the shown sheet first.
    std::unique_ptr<t_rect_layout_editor> rect_layout_editor = std::make_unique<t_rect_layout_editor>();

    // Editing the shown sheet (main_tolq_window_layout_edit.cpp).
    // Loads the shown rectangular sheet into the editor with the read-back to it; false (and
    // nothing loaded) when no rectangular sheet is shown or a run is active.
    bool load_shown_sheet_into_editor();
    // Inserts a piece for `row` at the last right click on the shown rectangular sheet: finds
    // the editor scale for the sheet and the part, and, when the piece fits there (turned, when
    // it does only so and the row allows rotation), places it, adds its parts row and marks the
    // parts changed. False when nothing was inserted.
    bool insert_rectangular_piece(t_part_row row);
    // The shown sheet drawn again at the current zoom and pan.
    void redraw_shown_sheet();
    // The canvas menu the last right click opened (null: none yet).
    wxMenu* last_canvas_menu = nullptr;
    // The outline of the dragged piece, drawn over the sheet by the paint handler.
    void paint_drag_outline(wxDC& dc);

    // The parts and stock panels' commands (toolbar_parts_events.cpp, toolbar_stock_events.cpp).
    // Open: the save question, the file dialog, then an xml or csv parts file (any letter case)
    // replaces the parts; a file that cannot be read is reported and changes nothing.
    void open_parts();
    // Clear: the save question, then an empty grid without a current file or results.
    void clear_parts();
    // Stock Clear: asks every time; Yes empties the grid only (the stock list stays).
    void clear_stock();
    // Stock Import: auto-save, the file dialog, the stock file read into the list and the grid,
    // auto-save again.
    void import_stock();
    // A column check box: its layout flag, and its columns hidden (width 0, the width kept) or
    // shown again with the width they had.
    void show_columns(t_column_box box, bool shown);
    // The grid cursor to row 0 of the leftmost shown column, scrolled into view.
    static void put_grid_cursor_on_first_shown_column(wxGrid& grid);
    // The widths of the columns each grid's check boxes hid.
    t_hidden_column_widths parts_hidden_widths;
    t_hidden_column_widths stock_hidden_widths;

protected:
    // Worker side: queues the event to this window through the toolkit's thread-safe queue.
    void queue_nesting_event(t_nesting_event_type type) override;
    // Starts the run's worker thread on the manager; false when the system refused it.
    virtual bool start_worker_thread();

private:
    struct t_control_handler {
        wxWindow* control;
        void (t_main_tolq_window::*handler)(wxCommandEvent&);
    };
    // Binds each control's command event to its handler and, with a sizer, adds the controls
    // to it in the same order.
    static void bind_all(t_main_tolq_window* window, const wxEventTypeTag<wxCommandEvent>& type,
                         std::initializer_list<t_control_handler> controls, wxSizer* sizer);

    void build_layout();
    void build_top_toolbar(wxPanel* panel);
    void build_data_side();  // main_tolq_window_data_side.cpp
    void build_parts_toolbar();
    void build_stock_toolbar();
    void build_results_side();
    void build_results_toolbar(wxPanel* panel);
    void build_view_options_bar(wxPanel* panel);
    void on_sheet_view_paint(wxPaintEvent& event);
    void on_sheet_button(wxCommandEvent& event);  // main_tolq_window_results_view.cpp
    // Arrows, Page Up/Down, Home and End on a sheet button show the sheet they move to.
    void on_sheet_button_key(wxKeyEvent& event);
    // `button` pressed and its sheet shown, its button scrolled into view.
    void press_sheet_button(wxToggleButton* button);
    void destroy_sheet_buttons();
    // The strip's rows and height for the results side's size: the buttons placed, the
    // strip's height bounded, the pressed button kept in view.
    void fit_sheet_strip();
    void scroll_to_current_sheet_button();
    void on_results_panel_size(wxSizeEvent& event);
    // The strip's height with no button, and one row of buttons.
    int sheet_strip_least_height = 0;
    int sheet_button_row_height = 0;
    // The width the buttons were last placed for (the scroll bar's taken off), and how many.
    int sheet_strip_placed_width = -1;
    std::size_t sheet_strip_placed_count = 0;
    void enable_run_controls(bool on);            // main_tolq_window_run.cpp
    void report_run_result(const t_run_result& result);

    void on_show(wxShowEvent& event);
    void on_size(wxSizeEvent& event);
    void on_two_panels_check(wxCommandEvent& event);
    // The close (main_tolq_window_close.cpp): vetoes it or destroys the window itself.
    void OnMainWindowClose(wxCloseEvent& event);
    // Column widths, sashes, the ten column flags and two_panels into the interface layout.
    // The sashes are left as stored while their placement after the maximise is still queued:
    // a close then (an exit right after the start) would store the splitters' interim positions.
    void store_window_layout();
    bool sash_placement_pending = false;
    // Saves the grids' parts and stock with the chosen sections under a name the user picks;
    // the interface settings are written when given.
    void save_project_sections(const t_section_flags& chosen, const t_interface_settings* interface_settings);
    // Command handlers, each defined in the file of its concern.
    void on_start_button(wxCommandEvent& event);
    void on_project_button(wxCommandEvent& event);
    void on_settings_button(wxCommandEvent& event);
    void on_interface_button(wxCommandEvent& event);
    void on_about_button(wxCommandEvent& event);
    void on_updates_button(wxCommandEvent& event);
    void on_parts_shape_button(wxCommandEvent& event);
    void on_parts_clear_button(wxCommandEvent& event);
    void on_parts_open_button(wxCommandEvent& event);
    void on_parts_save_button(wxCommandEvent& event);
    void on_parts_save_as_button(wxCommandEvent& event);
    void on_print_parts_button_clicked(wxCommandEvent& event);
    void on_parts_shape_column_check(wxCommandEvent& event);
    void on_parts_sizes_column_check(wxCommandEvent& event);
    void on_parts_mirror_column_check(wxCommandEvent& event);
    void on_parts_customer_column_check(wxCommandEvent& event);
    void on_parts_color_column_check(wxCommandEvent& event);
    void on_parts_use_it_column_check(wxCommandEvent& event);
    void on_parts_delete_row(wxCommandEvent& event);
    void on_parts_copy(wxCommandEvent& event);
    void on_parts_paste(wxCommandEvent& event);
    void on_stock_shape_button(wxCommandEvent& event);
    void on_stock_clear_button(wxCommandEvent& event);
    void on_print_stock_button_clicked(wxCommandEvent& event);
    void on_stock_import_button(wxCommandEvent& event);
    void on_stock_shape_column_check(wxCommandEvent& event);
    void on_stock_sizes_column_check(wxCommandEvent& event);
    void on_stock_priority_column_check(wxCommandEvent& event);
    void on_stock_use_it_column_check(wxCommandEvent& event);
    void on_stock_delete_row(wxCommandEvent& event);
    void on_stock_copy(wxCommandEvent& event);
    void on_stock_paste(wxCommandEvent& event);
    void on_accept_button(wxCommandEvent& event);
    void on_save_image_button(wxCommandEvent& event);
    void on_export_button(wxCommandEvent& event);
    void OnPrintImage_button_clicked(wxCommandEvent& event);
    void on_print_preview_image_button_clicked(wxCommandEvent& event);
    void on_statistics_button(wxCommandEvent& event);
    void on_axes_button(wxCommandEvent& event);
    void on_sizes_view_check(wxCommandEvent& event);
    void on_waste_view_check(wxCommandEvent& event);
    void on_label_view_check(wxCommandEvent& event);
    void on_customer_view_check(wxCommandEvent& event);
    void on_color_view_check(wxCommandEvent& event);
    void on_move_piece_check(wxCommandEvent& event);
    void on_centering_button(wxCommandEvent& event);
    void on_delete_piece(wxCommandEvent& event);
    void on_piece_properties(wxCommandEvent& event);
    void on_insert_piece(wxCommandEvent& event);
    void on_delete_cut(wxCommandEvent& event);
    void on_change_cut_direction(wxCommandEvent& event);
    void on_parts_cell_left_click(wxGridEvent& event);
    void on_parts_cell_right_click(wxGridEvent& event);
    void on_parts_cell_changed(wxGridEvent& event);
    void on_stock_cell_changed(wxGridEvent& event);
    void on_stock_cell_left_click(wxGridEvent& event);
    void on_stock_cell_right_click(wxGridEvent& event);
    void on_sheet_view_motion(wxMouseEvent& event);
    void on_sheet_view_wheel(wxMouseEvent& event);
    void on_sheet_view_left_down(wxMouseEvent& event);
    void on_sheet_view_left_up(wxMouseEvent& event);
    void on_sheet_view_right_up(wxMouseEvent& event);
    void on_sheet_view_capture_lost(wxMouseCaptureLostEvent& event);
    void on_sheet_view_size(wxSizeEvent& event);
    // Keys of the grids: Down on the last row adds a row, Ctrl+C copies, Ctrl+V pastes once;
    // every key but Ctrl+C and Ctrl+V then goes on to the grid as usual.
    void on_parts_grid_key(wxKeyEvent& event);
    void on_stock_grid_key(wxKeyEvent& event);
};

// Lets the user choose the colour of the part in the row; the part's placed pieces in the
// results take it too and the shown sheet is drawn again. The results stay.
void edit_part_colour(t_main_tolq_window& window, int row);

// The main window while it exists (the toolkit destroys it after its close).
extern t_main_tolq_window* g_main_window;

// "Cannot save the file: <path>" in a box captioned "Error" (toolbar_stock_events.cpp).
void show_cannot_save_the_file(const std::string& path);

// "Cannot open file: <path>" in a box captioned "Error", and the value a refused file holds
// when `refused` names one; for an XML file without the `section` ("parts" or "stock") the
// command reads, "Not a parts file: <path>" or "Not a stock file: <path>"
// (record_file_failure_message; toolbar_parts_events.cpp).
void show_cannot_open_file(wxWindow* parent, const std::string& path, const t_refused_value& refused,
                           const char* section);
// The values of an opened file its readers took otherwise than written (a level or a row's
// quantity at its bound, a choice or a row's flag at its default; values_taken_message) in a
// box captioned "Info"; nothing when every value was taken as written. Every way a project, a
// parts file or a stock file opens (the Project command's Load, the start-up's argument and
// stock.xml, the parts Open, the stock Import) tells them so, since its next save writes what
// was taken (main_tolq_window_project.cpp).
void show_values_taken(wxWindow* parent, const std::string& path, const std::vector<t_clamped_value>& taken);
void show_values_taken(wxWindow* parent, const std::string& path, const t_project_read_result& read);
// Prints the grid through the system's print dialog, with `title` (a catalogue text) as the
// job's name. False only when printing failed; a cancelled dialog is no failure.
bool print_grid(wxWindow* parent, wxGrid& grid, const char* title);
