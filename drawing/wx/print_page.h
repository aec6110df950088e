#pragma once
// A layout on a printed page: the page a printout draws on, and the drawing put on it as a
// fit of drawing/print_layout.h says. The sheet and drawing printouts share these; in a
// print preview the same calls draw into the preview's picture of the page. GUI thread only.
#include <wx/dc.h>
#include <wx/print.h>

#include "drawing/print_layout.h"

// The printout's device context's size and resolutions; a page of 0 × 0 without a context.
t_print_page_metrics print_page_metrics(wxPrintout& printout);

// Upright through draw_drawing, turned through draw_drawing_for_print, both without the axes
// sign, texts at the fit's text scale. `y_up` is the axes option the screen and the pictures
// follow: upright the page shows the layout as the screen does, turned it shows the screen's
// picture turned by a quarter turn, never its mirror image. An unprintable fit draws nothing.
void draw_print_fit(wxDC& dc, const t_drawing& drawing, const t_print_fit& fit, const t_print_page_metrics& page,
                    bool y_up);
