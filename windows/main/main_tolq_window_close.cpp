// Closing the main window: stop a run, stay open at a typed stock row the stock checks refuse,
// offer to save the parts, wait for the worker thread, save the parts and the stock, store the
// window arrangement, and only then destroy the window.
#include <chrono>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "settings/own_column_width.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/grids/header_widths.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/column_width_store.h"

namespace {

// The modal dialog whose event loop is running now (the progress dialog of a run), if any.
wxDialog* running_modal_dialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Row labels, then each column's width; a hidden column counts as 0 wherever the toolkit
// keeps its former width.
void store_grid_widths(const wxGrid& grid, t_column_widths& list)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.GetNumberCols(); ++c)
        widths.push_back(grid.IsColShown(c) ? column_width_to_store(grid.GetColSize(c), k_standard_column_width,
                                                                     header_fitted_width(grid, c, k_standard_column_width))
                                            : 0);
    store_column_widths(list, grid.GetRowLabelSize(), widths);
}

}  // namespace

void t_main_tolq_window::OnMainWindowClose(wxCloseEvent& event)
{
    if (g_optimization_manager)
        g_optimization_manager->request_stop();

    // A close that arrives while the progress dialog runs its modal loop (a session logout, a
    // programmatic Close; the close box itself is inert then) must not destroy the window
    // under that loop: end the dialog and close again once its loop has returned.
    if (wxDialog* dialog = running_modal_dialog()) {
        // The progress dialog's own close drops its timer before it ends the loop.
        if (dialog == g_progress_dialog_window)
            dialog->Close();
        else
            dialog->EndModal(wxID_CANCEL);
        const bool force = !event.CanVeto();
        CallAfter([this, force] { Close(force); });
        if (event.CanVeto())
            event.Veto();
        return;
    }

    // An edited stock grid is saved only when every row passes the stock checks. Where a row
    // does not (a sheet drawn past the largest coordinate), closing would lose it and every
    // stock row typed since the last save: the close is called off, the row named and the
    // cursor put on it, to be mended or deleted. Nothing has changed yet. A close that cannot be
    // called off (the session ends) keeps the stock list as it was and names the row.
    if (event.CanVeto() && show_refused_stock_row()) {
        event.Veto();
        return;
    }

    // The run reads the manager's parts and stock lists until it returns, and both saves below
    // rewrite them from the grids: wait for the worker first. It ends at its next progress
    // report. The stop is asked again at every look, because a run that had not yet begun when
    // the first request came resets the flag as it begins. The slot's lock is held only for
    // each look, never while sleeping: the thread's own end takes it to empty the slot.
    const auto wait_for_worker = [this] {
        while (worker_thread.is_occupied()) {
            if (g_optimization_manager)
                g_optimization_manager->request_stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    // Cancel on the question, a cancelled or failed parts save keeps the window: closing would
    // lose the parts the user has just chosen to keep. The question comes before the wait, so
    // a Cancel leaves a run that is still ending alone.
    if (!settle_unsaved_parts(t_unsaved_parts_command::close, wait_for_worker) && event.CanVeto()) {
        event.Veto();
        return;
    }
    wait_for_worker();
    save_stock_auto();
    store_window_layout();

    // Progress and end-of-run events the worker queued before it ended must never reach the
    // window that is going away. The toolkit's DeletePendingEvents leaves the window on the
    // application's list of handlers with events, and the application would then spin for
    // ever on a handler with none: take it off that list as well.
    if (wxTheApp)
        wxTheApp->RemovePendingEventHandler(this);
    DeletePendingEvents();
    // The results go with the window, but the search seed is a setting that the exit writes
    // to the technical settings file: the next start goes on from it, not from 0.
    const int32_t seed =
        g_optimization_manager ? g_optimization_manager->technical_parameters.true_shape.random_seed : 0;
    reset_results_view();
    if (g_optimization_manager)
        g_optimization_manager->technical_parameters.true_shape.random_seed = seed;
    // The menus, bitmaps and images the window owns outside the toolkit's tree are freed by
    // the destructor, once, whatever destroyed the window.
    Destroy();
}

void t_main_tolq_window::store_window_layout()
{
    if (!g_app_state || !g_app_state->layout)
        return;
    t_interface_layout& layout = *g_app_state->layout;
    store_grid_widths(*parts_grid, layout.PartsColsWidth);
    store_grid_widths(*stock_grid, layout.StockColsWidth);
    if (!sash_placement_pending) {
        layout.BasicDataWidth = outer_splitter->GetSashPosition();
        layout.PartsPanelHeight = data_splitter->GetSashPosition();
    }
    layout.show_stock_shape_column = stock_shape_check->GetValue();
    layout.show_stock_size_columns = stock_sizes_check->GetValue();
    layout.show_stock_priority_column = stock_priority_check->GetValue();
    layout.show_stock_use_it_column = stock_use_it_check->GetValue();
    layout.show_parts_shape_column = parts_shape_check->GetValue();
    layout.show_parts_size_columns = parts_sizes_check->GetValue();
    layout.show_parts_mirror_column = parts_mirror_check->GetValue();
    layout.show_parts_customer_column = parts_customer_check->GetValue();
    layout.show_parts_color_column = parts_color_check->GetValue();
    layout.show_parts_use_it_column = parts_use_it_check->GetValue();
    layout.two_panels = two_panels_check->GetValue();
}
