// The commands of the stock panel and the stock auto-save.
#include <ctime>
#include <string>
#include <vector>

#include <wx/msgdlg.h>

#include "optimizer/optimization_manager.h"
#include "project/program_paths.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/grid_settings.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/stock_auto_save.h"

void show_cannot_save_the_file(const std::string& path)
{
    std::string text(ui_text_utf8(txt_cannot_save_the_file));
    text += ": ";
    text += path;
    const std::string_view caption = ui_text_utf8(txt_error);
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption.data(), caption.size()), wxOK | wxICON_ERROR);
}

void t_main_tolq_window::save_stock_auto()
{
    if (!g_optimization_manager)
        return;
    t_stock_list& stock = g_optimization_manager->stock;
    const t_stock_columns& columns = grid_columns().stock_columns;
    const t_grid_cell_table cells(*stock_grid, columns.shape, -1);
    take_stock_grid_into_list(cells, columns, grid_fraction_index(), stock_grid->modified, stock);
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    for (const std::string& path : write_stock_files(stock, g_stock_file_path, g_backup_dir, local_time))
        show_cannot_save_the_file(path);
}
