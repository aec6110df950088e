// The commands of the stock panel and the stock auto-save.
#include <ctime>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "optimizer/optimization_manager.h"
#include "project/program_paths.h"
#include "project/record_files.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/file_dialog_answer.h"
#include "windows/grids/grid_settings.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/stock_auto_save.h"

void show_cannot_save_the_file(const std::string& path)
{
    std::string text(ui_text_utf8(txt_cannot_save_the_file));
    text += ": ";
    text += path;
    // A string_view need not end in a null character, so the caption is passed with its length.
    const std::string_view caption = ui_text_utf8(txt_error);
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption.data(), caption.size()), wxOK | wxICON_ERROR);
}

namespace {

// "Cannot save the file: <stock.xml>" and what the stock checks say of the row that kept the
// grid's stock out, in an Error box.
void show_stock_not_kept(const std::string& refusal, wxWindow* parent)
{
    const std::string_view caption = ui_text_utf8(txt_error);
    wxMessageBox(wxString::FromUTF8(stock_not_kept_message(g_stock_file_path, refusal)),
                 wxString::FromUTF8(caption.data(), caption.size()), wxOK | wxICON_ERROR, parent);
}

}  // namespace

// Takes the grid into the stock list, writes the files that are due and shows a box for each one
// that failed. Without a manager there is no list, and nothing is written.
void t_main_tolq_window::save_stock_auto()
{
    if (!g_optimization_manager)
        return;
    t_stock_list& stock = g_optimization_manager->stock;
    // While the stock file stands as refused, an unedited grid with an empty list writes nothing,
    // so the file on disk is not replaced by an empty stock. An edit or a filled list lifts this,
    // and saving goes on as usual.
    if (g_stock_file_refused) {
        if (!stock_grid->modified && stock.items.empty())
            return;
        g_stock_file_refused = false;
    }
    const t_stock_columns& columns = grid_columns().stock_columns;
    const t_grid_cell_table cells(*stock_grid, columns.shape);
    t_grid_refusal refusal;
    // A refused row does not end the save: the list keeps its former stock, which is still written
    // if due and copied to the backup folder.
    if (!take_stock_grid_into_list(cells, columns, grid_fraction_index(), stock_grid->modified, stock, &refusal) &&
        !refusal.text.empty())
        show_stock_not_kept(refusal.text, nullptr);
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    for (const std::string& path : write_stock_files(stock, g_stock_file_path, g_backup_dir, local_time))
        show_cannot_save_the_file(path);
}

// Tells the user which stock row fails the checks and moves to its cell. True means there was such
// a row; the list and the files are not touched.
bool t_main_tolq_window::show_refused_stock_row()
{
    const t_stock_columns& columns = grid_columns().stock_columns;
    t_grid_cell_table cells(*stock_grid, columns.shape);
    const t_grid_refusal refusal = stock_grid_refusal(cells, columns, grid_fraction_index(), stock_grid->modified);
    if (!refusal)
        return false;
    show_stock_not_kept(refusal.text, this);
    // The message box is modal, so the move to the cell comes after the user has closed it.
    cells.point_at(refusal.row, refusal.column);
    return true;
}

void t_main_tolq_window::clear_stock()
{
    if (wxMessageBox(wxString::FromUTF8(txt_delete_the_data_question), wxString::FromUTF8(txt_info), wxYES_NO,
                     this) != wxYES)
        return;
    stock_grid->clear_stock_grid();
    put_grid_cursor_on_first_shown_column(*stock_grid);
    discard_results();
    // Only the grid is emptied: the stock list and "stock.xml" keep the stock until a run
    // or an import takes the grid.
    stock_grid->modified = true;
}

// Replaces the stock by that of a chosen file, with an auto-save before and after.
void t_main_tolq_window::import_stock()
{
    // Edited rows that pass the checks reach the list and the files here, before the import can
    // replace them. This happens even if the dialog is then cancelled.
    save_stock_auto();
    if (stock_import_dialog->ShowModal() != wxID_OK || !g_optimization_manager)
        return;
    const std::string path = opened_path(*stock_import_dialog);
    t_refused_value refused;
    std::vector<t_clamped_value> taken;
    if (load_stock_file(g_optimization_manager->stock, path, &refused, &taken)) {
        stock_grid->clear_stock_grid();
        stock_grid->load_stock_grid(g_optimization_manager->stock);
        discard_results();
        // Has to be cleared before the closing save, which then takes the grid as loaded instead
        // of running the checks for typed rows on it.
        stock_grid->modified = false;
        show_values_taken(this, path, taken);
    } else {
        // The stock list is unchanged; the grid keeps what it shows, typed rows included,
        // rather than being reloaded from the list over them.
        show_cannot_open_file(this, path, refused, "stock");
    }
    // Runs after a failed import too; the grid's typed rows are then still marked as modified and
    // go through the checks again.
    save_stock_auto();
}

void t_main_tolq_window::on_stock_clear_button(wxCommandEvent&)
{
    clear_stock();
}

void t_main_tolq_window::on_stock_import_button(wxCommandEvent&)
{
    import_stock();
}

void t_main_tolq_window::on_print_stock_button_clicked(wxCommandEvent&)
{
    if (!print_grid(this, *stock_grid, txt_stock_caps))
        wxLogError("There was a problem printing. Perhaps your current printer is not set correctly?");
}

void t_main_tolq_window::on_stock_shape_column_check(wxCommandEvent&)
{
    // The box already has its new state when the event arrives, so its value says whether to show
    // the columns.
    show_columns(t_column_box::stock_shape, stock_shape_check->GetValue());
}

void t_main_tolq_window::on_stock_sizes_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::stock_sizes, stock_sizes_check->GetValue());
}

void t_main_tolq_window::on_stock_priority_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::stock_priority, stock_priority_check->GetValue());
}

void t_main_tolq_window::on_stock_use_it_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::stock_use_it, stock_use_it_check->GetValue());
}
