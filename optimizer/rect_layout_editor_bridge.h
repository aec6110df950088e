#pragma once
// Between a rectangular result sheet (real units) and the layout editor (integer units): the
// load that hands the sheet to the editor and the read-back that writes each edit into it.
//
// Real to integer: floor(value x scale + 0.5). Integer to real: value / scale, rounded to the
// shown number of decimals in decimal mode, else made a fraction over the scale.
#include <functional>

#include "core/mixed_number.h"
#include "engines/rectangular/rect_layout_editor.h"
#include "project/rectangular_result.h"
#include "project/technical_parameters.h"

struct t_rect_editor_session {
    double scale = 1.0;        // the sheet view's power-of-ten editor scale
    int digits = 3;            // decimals shown in decimal mode
    bool decimal_mode = true;  // false: sizes are fractions
    t_mixed_number minimal_useful_size;
    // Asked at each read-back: the placed part that receives the editor's last piece (the
    // moved or inserted one); -1 none.
    std::function<int()> target_piece;
};

// Loads `sheet` into `editor` (mode 0, the board's trims, the rectangular cutting parameters) and
// installs the read-back to it. Does nothing and returns false while a run is active.
bool load_rect_layout_editor(t_rect_layout_editor& editor, t_rectangular_sheet_result& sheet,
                             const t_rectangular_parameters& parameters, const t_rect_editor_session& session,
                             bool run_active);

// Whether the editor may change the layout it holds: with at most one piece, or when its cuts,
// replayed in an order a saw can follow, leave every piece in a plate of its own. The edits
// keep such a layout a guillotine layout; a layout without those cuts (the strategy "Follow the
// contour of the pieces" makes none) they would cross. False when nothing is loaded.
bool layout_editor_can_edit(const t_rect_layout_editor& editor);

// Writes the editor's cuts (in cutting order, level 0, cut_length their extents), its free
// rectangles with room (as wastes, waste_surface their area as the run sums it, garbage_waste
// from those below the minimal useful size) and, when the session names one, the target placed
// part's corners and sizes into `sheet`. The list of placed parts, the covered area and the
// cost stay as they were: the command that edited keeps them, and rebuilds the summaries.
void read_rect_layout_editor(const t_rect_layout_editor& editor, t_rectangular_sheet_result& sheet,
                             const t_rect_editor_session& session);

// floor(v x scale + 0.5), the editor's rounding.
int32_t to_editor_units(double value, double scale);
