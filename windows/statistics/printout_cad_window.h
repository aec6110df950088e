#pragma once
// The printout of the shape editor's drawing: one page, the drawing's bounds fitted inside a
// free band of one print-font line plus 10 pixels at every edge, upright, turned or whichever
// of the two is larger (drawing/print_layout.h). Nothing is added to the drawing and nothing
// in it changes; its bounds are used as its owner last computed them. The y axis points up
// on the page when the interface setting `mirror` says so, as on the screen.
//
// Build it for one Print or Preview command (a preview takes two: one to show, one to print
// from the preview), hand it to a wxPrinter or wxPrintPreview, destroy it afterwards. The
// title is the document name the printing system shows for the job.
#include <wx/print.h>

#include "drawing/drawing.h"
#include "drawing/print_layout.h"

class t_printout_cad_window : public wxPrintout {
public:
    // `drawing` is not owned and must outlive the printout; a null drawing prints an empty page.
    t_printout_cad_window(const wxString& title, t_print_direction direction, t_drawing* drawing);

    bool OnBeginDocument(int start_page, int end_page) override;
    // Always 1, 1, 1, 1.
    void GetPageInfo(int* min_page, int* max_page, int* first_page, int* last_page) override;
    // Page 1 only.
    bool HasPage(int page) override;
    // False, drawing nothing, without a device context or for a page other than 1. A drawing
    // without width and height prints nothing on its page.
    bool OnPrintPage(int page) override;

    // How the last printed page placed the drawing (not printable before the first page).
    const t_print_fit& last_fit() const { return last_fit_; }

    t_print_direction direction;
    t_drawing* drawing;

private:
    t_print_fit last_fit_;
};
