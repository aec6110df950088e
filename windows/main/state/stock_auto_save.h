#pragma once
// The stock auto-save without the toolkit: which stock it writes, the name of its backup copy
// and the writing of "stock.xml" and of that copy. The main window calls it at every close,
// project load, Accept, Undo and stock import; it shows the failures this returns.
#include <ctime>
#include <string>
#include <vector>

#include "project/stock_row.h"
#include "settings/column_settings.h"
#include "windows/grids/rows/cell_table.h"
#include "windows/grids/rows/grid_rows.h"

// "stock_<year>_<month>_<day>_<hour>_<minute>_<second>.xml", every number in decimal without
// leading zeros (month 1 to 12, hour 0 to 23). Two saves within one second share the name.
std::string stock_backup_file_name(const std::tm& local_time);

// Takes the stock grid into the list before it is saved. A grid that has not been edited since
// it was loaded is taken as it is. An edited grid is taken only when every row passes the stock
// checks, run silently on a copy: typed stock is then not lost at close, and a half-typed row
// never replaces the stock list. True when the list was refilled from the grid; otherwise
// `refusal` (when given) holds what the checks say of the first row that fails and the cell
// they point at, which the caller shows: the grid's rows are not kept between runs, and the
// user is told which row kept them out (a row the checks refuse would otherwise vanish from the
// stock at the next start).
bool take_stock_grid_into_list(const t_cell_table& grid, const t_stock_columns& columns, int k, bool grid_modified,
                               t_stock_list& list, t_grid_refusal* refusal = nullptr);

// What would keep the grid out of the stock list (take_stock_grid_into_list, the list left
// alone): the refusal of the first row of an edited grid that fails the stock checks; none for
// a grid not edited since it was loaded, or whose rows all pass. The close asks it before
// anything else: such a grid keeps the window open, the user taken to that row, since closing
// would lose it and every stock row typed since the last save.
t_grid_refusal stock_grid_refusal(const t_cell_table& grid, const t_stock_columns& columns, int k, bool grid_modified);

// The box's text when the grid's stock is not kept: "Cannot save the file: <path>" and, on the
// next line, the refusal of the row that kept it out.
std::string stock_not_kept_message(const std::string& stock_path, const std::string& refusal);

// Writes the list to `path` in full before it replaces the file there, so a failed write (a
// full disk, a missing folder) leaves the former file whole. `list.unchanged` becomes 1 after a
// success and 0 after a failure, so the next auto-save tries again.
bool replace_stock_file(t_stock_list& list, const std::string& path);

// The files of one auto-save: `stock_path` when the list changed since its last successful
// save, then always a backup copy named for `local_time` in `backup_dir`. The copy does not
// count as saving the list: a failed "stock.xml" stays due however the copy went. An empty
// path or folder (no product folder was set up) writes nothing there. Returns the paths that
// could not be written, in that order.
std::vector<std::string> write_stock_files(t_stock_list& list, const std::string& stock_path,
                                           const std::string& backup_dir, const std::tm& local_time);
