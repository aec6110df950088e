#pragma once
// The stock grid of the main window: one filled row per stock item, in the scheme of the
// parts grid (windows/grids/parts_grid.h) without colours, mirroring, rotation or customer.
#include <wx/grid.h>

#include "project/stock_row.h"
#include "windows/grids/grid_cell_table.h"

class t_stock_grid : public wxGrid {
public:
    t_stock_grid(wxWindow* parent, wxWindowID id) : wxGrid(parent, id) {}

    // 50 rows and one column per "StockColsWidth" entry less one, the column editors and
    // renderers, Use it "1", the grid font.
    void setup_stock_grid();
    void set_stock_grid_labels();
    bool validate_stock_grid();
    // See validate_stock_outlines: at Start, after the sizes.
    bool validate_stock_outlines();
    void stock_grid_to_list(t_stock_list& list);
    void clear_stock_grid();
    void write_stock_row(const t_stock_row& stock, int row);
    void load_stock_grid(const t_stock_list& list);

    // Set by every user change of the rows; read by the automatic stock saving.
    bool modified = false;

private:
    t_grid_cell_table table();
};
