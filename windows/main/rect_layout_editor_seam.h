#pragma once
// What the result canvas asks of the rectangular layout editor: load the shown sheet, move a
// placed part, and whether a cut may be deleted or turned. The editor itself is not built
// yet; until it is, these answers refuse every move and allow no cut edit, so a dropped
// part stays where it was and a click on a cut opens no menu. Coordinates are the editor's
// integer units (world units times the sheet view's editor_scale).
struct t_rectangular_sheet_result;

class t_rect_layout_editor_seam {
public:
    virtual ~t_rect_layout_editor_seam() = default;

    // Takes the sheet as the layout the following questions and moves are about.
    virtual void load(t_rectangular_sheet_result& /*sheet*/, double /*editor_scale*/, int /*editor_digits*/) {}
    // Moves placed part `piece` to the rectangle (x1, y1)-(x2, y2) with the orientation
    // (0 or 1); true when the move was made and written back into the loaded sheet (whose
    // share of its material's totals the write-back takes out first, so the caller adds it
    // again); the sheet stays unchanged otherwise. The canvas passes flag 0.
    virtual bool move_piece(int /*piece*/, int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*orientation*/,
                            int /*flag*/)
    {
        return false;
    }
    virtual bool can_delete_cut(int /*cut*/) { return false; }
    // Whether cut `cut` can be turned at the point (x, y).
    virtual bool can_change_cut_direction(int /*cut*/, int /*x*/, int /*y*/) { return false; }
};
