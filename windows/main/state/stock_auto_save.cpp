/*
 * Moves the stock grid into the stock list and writes that list to disk, leaving every message box
 * to the caller. A save first takes the grid, whose rows are checked only if it was edited, and
 * then writes the main file and a dated copy. The list's `unchanged` flag ties these steps
 * together: at 0 the main file is due. The refusal query runs the same checks without touching the
 * real list.
 */
#include "windows/main/state/stock_auto_save.h"

#include <filesystem>
#include <string_view>

#include "project/record_files.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/rows/grid_rows.h"

std::string stock_backup_file_name(const std::tm& t)
{
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions: tm_year 124, tm_mon 2,
    // day 5, 09:07:02 gives "stock_2024_3_5_9_7_2.xml".
    std::string name = "stock";
    for (const int number : {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec})
        name += "_" + std::to_string(number);
    return name + ".xml";
}

bool take_stock_grid_into_list(const t_cell_table& grid, const t_stock_columns& columns, int k, bool grid_modified,
                               t_stock_list& list, t_grid_refusal* refusal)
{
    if (!grid_modified) {
        stock_rows_to_list(grid, columns, list);
        return true;
    }
    return stock_rows_to_list_if_valid(grid, columns, k, list, refusal);
}

t_grid_refusal stock_grid_refusal(const t_cell_table& grid, const t_stock_columns& columns, int k, bool grid_modified)
{
    t_grid_refusal refusal;
    if (!grid_modified)
        return refusal;
    // The checks fill a list as they go, so they get a scratch one that is dropped on return.
    t_stock_list checked;
    stock_rows_to_list_if_valid(grid, columns, k, checked, &refusal);
    return refusal;
}

std::string stock_not_kept_message(const std::string& stock_path, const std::string& refusal)
{
    return std::string(ui_text_utf8(txt_cannot_save_the_file)) + ": " + stock_path + "\n" + refusal;
}

bool replace_stock_file(t_stock_list& list, const std::string& path)
{
    // The stock writer itself replaces the file only by a complete copy and sets `unchanged`.
    return save_stock_file(list, path);
}

std::vector<std::string> write_stock_files(t_stock_list& list, const std::string& stock_path,
                                           const std::string& backup_dir, const std::tm& local_time)
{
    std::vector<std::string> failed;
    if (!stock_path.empty() && list.unchanged == 0 && !replace_stock_file(list, stock_path))
        failed.push_back(stock_path);
    if (backup_dir.empty())
        return failed;
    const std::string backup_path =
        (std::filesystem::path(backup_dir) / stock_backup_file_name(local_time)).string();
    // Writing the copy also sets `unchanged`. If the main file failed (0) and the copy went well
    // (1), keeping the 1 would make the next auto-save skip the main file.
    const auto unchanged = list.unchanged;
    if (!replace_stock_file(list, backup_path))
        failed.push_back(backup_path);
    list.unchanged = unchanged;
    return failed;
}
