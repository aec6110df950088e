// The run as the main window sees it: the Start command, the progress dialog and the two
// events of the worker thread.
#include <climits>

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/results_view_state.h"
#include "windows/main/state/run_messages.h"

wxDEFINE_EVENT(g_nesting_progress_wx_event, wxThreadEvent);
wxDEFINE_EVENT(g_nesting_done_wx_event, wxThreadEvent);

namespace {

// The results name their part and stock rows by their position in the run's lists
// (row_index), which the grids' conversion leaves unset; without it every piece would lose
// its part: its colour, its label and its count among the placed copies.
void number_rows(t_optimization_manager& manager)
{
    for (size_t i = 0; i < manager.parts.items.size(); ++i)
        manager.parts.items[i].row_index = static_cast<int32_t>(i);
    for (size_t j = 0; j < manager.stock.items.size(); ++j)
        manager.stock.items[j].row_index = static_cast<int32_t>(j);
}

}  // namespace

void t_main_tolq_window::queue_nesting_event(t_nesting_event_type type)
{
    wxQueueEvent(this, new wxThreadEvent(type == t_nesting_event_type::progress ? g_nesting_progress_wx_event
                                                                               : g_nesting_done_wx_event));
}

bool t_main_tolq_window::start_worker_thread()
{
    return t_nesting_thread::start(*g_optimization_manager, *this, worker_thread);
}

std::vector<wxWindow*> t_main_tolq_window::run_locked_controls() const
{
    return {start_button,       settings_button, interface_button,   project_button,      parts_clear_button,
            parts_open_button, parts_grid,      stock_clear_button, stock_import_button, stock_grid};
}

void t_main_tolq_window::enable_run_controls(bool on)
{
    for (wxWindow* control : run_locked_controls())
        control->Enable(on);
    SetCursor(wxCursor(on ? wxCURSOR_ARROW : wxCURSOR_WAIT));
}

void t_main_tolq_window::on_start_button(wxCommandEvent&)
{
    start();
}

void t_main_tolq_window::start()
{
    if (!g_optimization_manager)
        return;
    t_optimization_manager& manager = *g_optimization_manager;
    // Start is enabled again by the end-of-run handler a moment before the worker thread
    // itself ends: a press in between asks that run to stop, the next one starts.
    if (worker_thread.is_occupied()) {
        manager.request_stop();
        return;
    }
    // Each check shows its own message; the results, the lists and the seed stay as they are.
    if (!parts_grid->validate_parts_grid() || !stock_grid->validate_stock_grid())
        return;
    // A row whose outline encloses no area, or holds a hole outside it, would be cut through
    // the pieces nested beside it; the batch refuses the same rows (row_outline_fault).
    if (!parts_grid->validate_parts_outlines() || !stock_grid->validate_stock_outlines())
        return;

    // Repeated Starts search from the next seed; a discard of the results in between sets it
    // to 0, so the first Start after a change of the data runs with seed 1.
    const int32_t seed = manager.technical_parameters.true_shape.random_seed;
    reset_results_view();
    enable_results_buttons();
    manager.parts.clear();
    parts_grid->parts_grid_to_list(manager.parts);
    manager.stock.clear();
    stock_grid->stock_grid_to_list(manager.stock);
    number_rows(manager);
    g_sheet_view.accept_state = 0;
    update_results_button();
    g_sheet_view.results_from_file = false;
    manager.technical_parameters.true_shape.random_seed = seed < INT32_MAX ? seed + 1 : 1;

    if (!start_worker_thread()) {
        // Nothing runs and no end-of-run event will come: the window stays usable.
        wxLogError("Can't create the analyzer!");
        return;
    }
    if (!g_progress_dialog_window)
        g_progress_dialog_window =
            new t_progress_dialog_window(this, wxString::FromUTF8(txt_optimizing_please_wait),
                                         wxPoint(50, 50), wxSize(550, 340));
    enable_run_controls(false);
    g_progress_dialog_window->Centre(wxBOTH);
    // The event loop keeps running inside: the progress and end-of-run events arrive here.
    if (g_progress_dialog_window->ShowModal() == wxID_CANCEL)
        manager.request_stop();
    start_button->SetFocus();
}

void t_main_tolq_window::on_nesting_progress(wxThreadEvent&)
{
    progress_event_taken();  // first, so that the next report queues a new event
    if (g_progress_dialog_window)
        g_progress_dialog_window->progress_arrived = true;
}

void t_main_tolq_window::on_nesting_done(wxThreadEvent&)
{
    // Ends the modal loop (after Stop the dialog is already hidden and only drops its timer).
    if (g_progress_dialog_window)
        g_progress_dialog_window->Close();
    g_sheet_view.results_from_file = false;
    if (!g_optimization_manager)
        return;
    t_optimization_manager& manager = *g_optimization_manager;
    const bool sheets = results_exist(manager);
    if (sheets) {
        build_sheet_buttons();
        g_sheet_view.dragged_part = nullptr;
        g_sheet_view.accept_state = 1;
    } else {
        g_sheet_view.accept_state = 0;
    }
    update_results_button();
    enable_run_controls(true);
    report_run_result(copy_run_result(manager.last_run_result));
    if (notebook->GetPageCount() == 2) {
        if (sheets)
            notebook->SetSelection(1);
        draw_current_sheet(0);
    }
    enable_results_buttons();
    start_button->SetFocus();
}

void t_main_tolq_window::report_run_result(const t_run_result& result)
{
    const t_run_message message =
        run_result_message(result, g_optimization_manager->parts.count(), g_optimization_manager->stock.count());
    if (!message.shown)
        return;
    wxMessageBox(wxString::FromUTF8(message.text.to_utf8()), wxString::FromUTF8(txt_info),
                 wxOK | wxICON_INFORMATION);
    // Marked only once the box is closed, so the user reads why before the rows turn red.
    if (message.mark_unplaced)
        parts_grid->mark_unplaced_parts();
}
