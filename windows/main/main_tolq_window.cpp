/*
 * Builds the main frame and keeps its two halves, data and results, in either a splitter or a
 * notebook. The constructor creates the controls through build_layout and then binds the frame's
 * own events and the menu ids. Being shown fills the grids from the optimization manager, and the
 * first size event of the maximised frame queues the placing of the sashes. The same two panels
 * move between splitter and notebook, so what they hold survives a change of mode.
 */
#include "windows/main/main_tolq_window.h"

#include <utility>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/wrapsizer.h>

#include "drawing/wx/renderer.h"

#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"

t_main_tolq_window* g_main_window = nullptr;

namespace {

// The sashes are placed once per run, at the first size event of the maximised frame.
bool g_sash_placed = false;

wxBitmap toolbar_icon(const wxArtID& id, int size)
{
    return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(size, size));
}

wxButton* icon_button(wxWindow* parent, const wxString& label, const wxArtID& icon, int size, wxDirection where)
{
    auto* button = new wxButton(parent, wxID_ANY, label);
    button->SetBitmap(toolbar_icon(icon, size), where);
    return button;
}

const t_interface_layout* layout()
{
    // Null both without an application state and without a layout in it, so callers need a single
    // test.
    return g_app_state && g_app_state->layout ? g_app_state->layout.get() : nullptr;
}

}  // namespace

t_main_tolq_window::t_main_tolq_window(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size)
{
    // The sheet view is a global and not part of the frame, so a new frame begins by making it
    // show no sheet.
    g_sheet_view.shown_nested_sheet = nullptr;
    g_sheet_view.shown_rectangular_sheet = nullptr;
    // The lines below use the grid, the save button and the canvas, which exist only after this
    // call.
    build_layout();
    // The button takes the flag's value before the next line clears it; on_show sets both again
    // once the rows are loaded.
    parts_save_button->Enable(parts_grid->modified);
    parts_grid->modified = false;
    if (g_app_state) {
        // The margin around drawings is one label line and 10 pixels, whatever the file said.
        wxClientDC dc(sheet_view_canvas);
        t_drawing_text w;
        w.text = u"W";
        w.font = g_app_state->interface_settings.font;
        w.height = -1;
        g_app_state->interface_settings.image_margin_2d = label_text_height(dc, w, 1.0) + 10;
    }
    Bind(wxEVT_SHOW, &t_main_tolq_window::on_show, this);
    Bind(wxEVT_SIZE, &t_main_tolq_window::on_size, this);
    Bind(wxEVT_CLOSE_WINDOW, &t_main_tolq_window::OnMainWindowClose, this);
    Bind(g_nesting_progress_wx_event, &t_main_tolq_window::on_nesting_progress, this);
    Bind(g_nesting_done_wx_event, &t_main_tolq_window::on_nesting_done, this);
    // The popup menus' commands reach the frame by id, whichever menu sent them.
    const std::pair<int, void (t_main_tolq_window::*)(wxCommandEvent&)> menu_commands[] = {
        {k_menu_parts_delete_row, &t_main_tolq_window::on_parts_delete_row},
        {k_menu_parts_copy, &t_main_tolq_window::on_parts_copy},
        {k_menu_parts_paste, &t_main_tolq_window::on_parts_paste},
        {k_menu_stock_delete_row, &t_main_tolq_window::on_stock_delete_row},
        {k_menu_stock_copy, &t_main_tolq_window::on_stock_copy},
        {k_menu_stock_paste, &t_main_tolq_window::on_stock_paste},
        {k_menu_delete_piece, &t_main_tolq_window::on_delete_piece},
        {k_menu_piece_properties, &t_main_tolq_window::on_piece_properties},
        {k_menu_insert_piece, &t_main_tolq_window::on_insert_piece},
        {k_menu_delete_cut, &t_main_tolq_window::on_delete_cut},
        {k_menu_change_cut_direction, &t_main_tolq_window::on_change_cut_direction},
    };
    for (const auto& [id, handler] : menu_commands)
        Bind(wxEVT_MENU, handler, this, id);
    // The initialiser of a static runs once per process, so a second frame does not register the
    // image handlers again.
    static const bool image_handlers = (wxInitAllImageHandlers(), true);
    (void)image_handlers;
    // Set last, so that code finding the pointer meets a frame whose controls and bindings are in
    // place.
    g_main_window = this;
}

t_main_tolq_window::~t_main_tolq_window()
{
    // Popup menus hang on no menu bar, so the toolkit does not delete them; deleting a null
    // pointer does nothing.
    delete parts_menu;
    delete stock_menu;
    for (wxMenu* menu : {piece_menu, free_area_menu, cut_menu})
        delete menu;
    delete axes_up_bitmap;
    delete axes_down_bitmap;
    // Child windows are destroyed after this body, so the notebook is still alive and must let go
    // of the list before it is deleted.
    notebook->SetImageList(nullptr);  // the notebook does not own its images
    delete notebook_images;
    if (g_main_window == this)
        g_main_window = nullptr;
}

void t_main_tolq_window::build_layout()
{
    outer_splitter = new wxSplitterWindow(this, wxID_ANY);
    outer_splitter->SetSplitMode(wxSPLIT_VERTICAL);
    // A minimum above zero also stops the user from removing a pane by dragging the sash to the
    // edge.
    outer_splitter->SetMinimumPaneSize(100);
    data_panel = new wxPanel(outer_splitter, wxID_ANY);
    results_panel = new wxPanel(outer_splitter, wxID_ANY);
    build_data_side();
    build_results_side();

    auto* top_toolbar = new wxPanel(this, wxID_ANY);
    build_top_toolbar(top_toolbar);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Picture 0 belongs to the Data page and picture 1 to the Results page, the indices
    // set_two_panels passes to AddPage, so the two Add calls must keep their order.
    notebook_images = new wxImageList(16, 16, true, 2);
    notebook_images->Add(toolbar_icon(wxART_REPORT_VIEW, 16));
    notebook_images->Add(toolbar_icon(wxART_EXECUTABLE_FILE, 16));
    // Without a layout the data side starts 500 pixels wide; with one, on_size places the sash
    // again when the frame has its maximised size.
    outer_splitter->SplitVertically(data_panel, results_panel, layout() ? layout()->BasicDataWidth : 500);
    notebook = new wxNotebook(this, wxID_ANY);
    notebook->SetImageList(notebook_images);
    notebook->Hide();
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [](wxBookCtrlEvent&) {});
    sizer->Add(top_toolbar, 0, wxEXPAND, 0);
    sizer->Add(notebook, 0, wxEXPAND | wxTOP, 1);
    sizer->Add(outer_splitter, 1, wxEXPAND, 0);
    SetSizer(sizer);
    g_sheet_view.accept_state = 0;
    update_results_button();
    enable_results_buttons();

    project_open_dialog = new wxFileDialog(this, "Open files", "", "", "XML files (.xml)|*.xml",
                                           wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    project_save_dialog = new wxFileDialog(this, "Save files", "", "", "XML files (.xml)|*.xml",
                                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

void t_main_tolq_window::build_top_toolbar(wxPanel* panel)
{
    // Creation order is the tab order; the sizer order is what the user sees.
    start_button = icon_button(panel, "Start", wxART_GO_FORWARD, 32, wxTOP);
    settings_button = icon_button(panel, " ", wxART_EXECUTABLE_FILE, 32, wxTOP);
    interface_button = icon_button(panel, " ", wxART_LIST_VIEW, 32, wxTOP);
    about_button = icon_button(panel, " ", wxART_INFORMATION, 32, wxTOP);
    updates_button = icon_button(panel, " ", wxART_GO_DOWN, 32, wxTOP);
    project_button = icon_button(panel, " ", wxART_FOLDER_OPEN, 32, wxTOP);
    two_panels_check = new wxCheckBox(panel, wxID_ANY, "2 Panels");
    start_button->Bind(wxEVT_BUTTON, &t_main_tolq_window::on_start_button, this);
    settings_button->Bind(wxEVT_BUTTON, &t_main_tolq_window::on_settings_button, this);
    interface_button->Bind(wxEVT_BUTTON, &t_main_tolq_window::on_interface_button, this);
    about_button->Bind(wxEVT_BUTTON, &t_main_tolq_window::on_about_button, this);
    updates_button->Bind(wxEVT_BUTTON, &t_main_tolq_window::on_updates_button, this);
    project_button->Bind(wxEVT_BUTTON, &t_main_tolq_window::on_project_button, this);
    two_panels_check->Bind(wxEVT_CHECKBOX, &t_main_tolq_window::on_two_panels_check, this);
    // Buttons that do not fit the frame's width wrap onto a further row.
    top_toolbar_sizer = new wxWrapSizer(wxHORIZONTAL, 0);
    for (wxButton* button : {start_button, project_button, settings_button, interface_button, about_button,
                             updates_button})
        top_toolbar_sizer->Add(button, 0, wxEXPAND, 0);
    top_toolbar_sizer->Add(two_panels_check, 0, wxEXPAND | wxLEFT, 10);
    panel->SetSizer(top_toolbar_sizer);
}

void t_main_tolq_window::set_two_panels(bool on)
{
    if (on) {
        // The page count tells the mode: pages present mean the panels have already moved, and
        // going on would add them twice.
        if (notebook->GetPageCount() != 0)
            return;
        // A notebook page has to be a child of the notebook, so both panels change parent before
        // AddPage.
        data_panel->Reparent(notebook);
        results_panel->Reparent(notebook);
        outer_splitter->Hide();
        notebook->Show();
        notebook->AddPage(data_panel, "Data", true, 0);
        notebook->AddPage(results_panel, "Results", false, 1);
        results_panel->Layout();
        Layout();
        return;
    }
    if (notebook->GetPageCount() == 0)
        return;
    // RemovePage takes a page off without destroying its window. The pages behind it move up, so
    // removing index 0 twice takes Data and then Results.
    notebook->RemovePage(0);
    notebook->RemovePage(0);
    data_panel->Reparent(outer_splitter);
    results_panel->Reparent(outer_splitter);
    notebook->Hide();
    outer_splitter->Show();
    // The notebook hides the page that is not selected, so both panels are shown explicitly before
    // they stand side by side.
    data_panel->Show();
    results_panel->Show();
    outer_splitter->SplitVertically(data_panel, results_panel, 0);
    Layout();
}

void t_main_tolq_window::on_show(wxShowEvent& event)
{
    event.Skip();
    // The event also comes when the frame is hidden, and without a manager there are no lists to
    // load.
    if (!event.IsShown() || !g_optimization_manager)
        return;
    apply_ui_texts();
    apply_column_widths();
    apply_grid_fonts();
    // Loading leaves the rows below the list as they are, so the grid is emptied first: 3 parts
    // loaded over 5 old rows would otherwise leave the last 2 old ones standing.
    parts_grid->clear_parts_grid();
    parts_grid->load_parts_grid(g_optimization_manager->parts);
    // The marks go on rows the load has just written, so this call has to follow it.
    parts_grid->mark_unplaced_parts_of_loaded_results();
    stock_grid->clear_stock_grid();
    stock_grid->load_stock_grid(g_optimization_manager->stock);
    // Set after loading, so it overrides whatever the load did to the flag. One part in the list
    // already counts as unsaved and enables the Save button below; an empty list leaves both off.
    parts_grid->modified = g_optimization_manager->parts.count() > 0;
    stock_grid->modified = false;
    parts_caption->SetToolTip("");
    parts_file_label->SetLabel("");
    update_results_button();
    show_result_sheets();
    // Reset after the sheets are shown, so the button is updated from state 0 whatever showing
    // them left there.
    g_sheet_view.accept_state = 0;
    update_results_button();
    enable_results_buttons();
    parts_save_button->Enable(parts_grid->modified);
}

void t_main_tolq_window::on_size(wxSizeEvent& event)
{
    event.Skip();
    // Returning before the flag is set leaves the placement to a later size event, when the frame
    // is maximised and a layout exists.
    if (!IsMaximized() || g_sash_placed || !layout())
        return;
    g_sash_placed = true;
    // Raised before the call is queued and dropped as its last step, so it covers the whole wait.
    sash_placement_pending = true;
    // The splitters take their new size in the default handling of this event: a sash set
    // now would be clamped to the old, small size.
    CallAfter([this] {
        // The frame's layout runs first, to give the splitters the size that the stored sash
        // positions have to fit into.
        Layout();
        data_splitter->SetSashPosition(layout()->PartsPanelHeight, true);
        // In the two-panel mode the outer splitter is hidden, so only the data side's sash is
        // placed.
        if (!layout()->two_panels)
            outer_splitter->SetSashPosition(layout()->BasicDataWidth, true);
        sash_placement_pending = false;
    });
}

void t_main_tolq_window::on_two_panels_check(wxCommandEvent&)
{
    set_two_panels(two_panels_check->GetValue());
}
