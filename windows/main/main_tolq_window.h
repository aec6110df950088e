#pragma once
// The one top-level frame of the windowed program: the top toolbar, the outer splitter with
// the data side (parts above stock, each with its toolbar, column check boxes and grid) and
// the results side, and the notebook that holds both halves in the two-panel mode.
//
// Built so far: the frame, the top toolbar, the data side with both grids, the two-panel
// switch, the show handler's filling of the grids and the size handler's sash placement. The
// results side is an empty panel, and the commands of the toolbars, grids and menus are
// bound to empty handlers until their features land.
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

#include "windows/grids/parts_grid.h"
#include "windows/grids/stock_grid.h"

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

class t_main_tolq_window : public wxFrame {
public:
    t_main_tolq_window(const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_main_tolq_window() override;

    // Moves both halves into the notebook pages "Data" and "Results" (on) or back into the
    // outer splitter (off; nothing when the notebook has no pages).
    void set_two_panels(bool on);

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

private:
    void build_layout();
    void build_top_toolbar(wxPanel* panel);
    void build_data_side();  // main_tolq_window_data_side.cpp
    void build_parts_toolbar();
    void build_stock_toolbar();

    void on_show(wxShowEvent& event);
    void on_size(wxSizeEvent& event);
    void on_two_panels_check(wxCommandEvent& event);
    // Commands whose features have not landed yet.
    void on_command_not_built(wxCommandEvent& event);
    void on_grid_event_not_built(wxGridEvent& event);
};

// The main window while it exists (the toolkit destroys it after its close).
extern t_main_tolq_window* g_main_window;
