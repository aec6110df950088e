#pragma once
// The parts grid of the main window: one filled row per part. Cells hold texts, the Shape
// cell's renderer an optional true shape, the Color cell's background the part's colour. The
// row logic lives in windows/grids/rows/grid_rows.h; this class adapts it to the toolkit and
// takes columns, fonts and the fraction setting from the application's records.
#include <wx/grid.h>

#include "project/part_row.h"
#include "windows/grids/grid_cell_table.h"

class t_parts_grid : public wxGrid {
public:
    t_parts_grid(wxWindow* parent, wxWindowID id) : wxGrid(parent, id) {}

    // Large window variant, 50 rows and one column per "PartsColsWidth" entry less one, the
    // column editors and renderers, Use it "1", the grid font.
    void setup_parts_grid();
    // Column headers from the current texts.
    void set_parts_grid_labels();
    // See validate_parts_rows; the fraction setting comes from the manager's parameters.
    bool validate_parts_grid();
    // See validate_parts_outlines: at Start, after the sizes.
    bool validate_parts_outlines();
    void parts_grid_to_list(t_parts_list& list);
    void grey_unused_parts();
    // Red for the parts the manager's results do not place completely.
    void mark_unplaced_parts();
    // The same after a load, for results that leave some part in use unplaced
    // (results_leave_parts_unplaced): loaded rows look as the run that made the results left them.
    // Also after a piece is deleted from a true-shape sheet, so that the rows look as they will
    // when the project saved then is opened again.
    void mark_unplaced_parts_of_loaded_results();
    void clear_parts_grid();
    void write_part_row(const t_part_row& part, int row);
    void load_parts_grid(const t_parts_list& list);
    int add_part_row(const t_part_row& part);

    // Set by every user change of the rows; enables the parts Save button.
    bool modified = false;

private:
    t_grid_cell_table table();
};
