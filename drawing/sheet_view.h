#pragma once
// What the result canvas keeps between events: the drawing of the shown result sheet, which
// sheet it is, the zoom and pan, and the Accept state that the results toolbar shows.
//
// The shown-sheet pointers (and the dragged part) point into the optimisation manager's
// result lists; whatever empties or replaces those lists resets them first. The canvas
// changes the shown sheet in place when the user moves a piece.
#include "drawing/drawing.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"

struct t_sheet_view {
    t_drawing drawing;
    // The part of the shown rectangular sheet being dragged; null otherwise.
    t_placed_part* dragged_part = nullptr;
    t_rectangular_sheet_result* shown_rectangular_sheet = nullptr;
    t_nested_sheet* shown_nested_sheet = nullptr;
    // The piece picked by the left button (index into the shown sheet's parts or pieces)
    // while it is dragged; -1 otherwise.
    int selected_piece = -1;
    // What the last right click hit: a piece, and a waste (rectangular) or the free stock
    // area (0, true-shape); -1 for nothing. The canvas menu commands read them.
    int context_piece = -1;
    int context_item = -1;
    // 0 nothing to accept, 1 results can be applied to the stock, 2 applied (the next press
    // undoes); -1 until the main window is built.
    int accept_state = -1;
    double editor_scale = 1.0;
    int editor_digits = 3;
    bool results_from_file = false;
    int pan_x = 0;
    int pan_y = 0;
    int press_pan_y = 0;
    int press_pan_x = 0;
    int press_x = 0;
    int press_y = 0;
    double zoom = 1.0;
    double fit_zoom = 1.0;
};

extern t_sheet_view g_sheet_view;
