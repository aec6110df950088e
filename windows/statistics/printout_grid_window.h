#pragma once
// The printout of one grid control over as many pages as its rows need: the parts grid, the
// stock grid and each table of the statistics window print with it. Build it on the stack for
// one print command, hand it to a wxPrinter (or a wxPrintPreview) and destroy it afterwards.
//
// What it prints, from the grid as it stands:
// - the columns whose width is above 0, in order (hide a column with wxGrid::HideCol and it
//   leaves no gap and prints no label); the column labels repeat on every page;
// - the row labels, and rows 0 to the last row with content: a row has content when one of
//   its cells that is not drawn as a check box (wxGridCellBoolRenderer) holds text other than
//   white space. Rows after it (the empty rows at the end of an editable grid) never print;
//   rows of height 0 take no room;
// - every cell through its own renderer with its font scaled, so shapes, check marks and
//   colours come out as on screen (windows/grids/print_grid_page.h).
// Sizes scale from the screen to the printer by the ratio of their vertical resolutions; a
// page keeps a margin of one hundredth of its height at each edge and is shrunk further, in
// proportion, when the table is wider than the page. A row taller than a page prints alone on
// its page, whole. A grid without a content row has no page to print.
//
// The title is the document name that the printing system shows for the job.
#include <vector>

#include <wx/grid.h>
#include <wx/print.h>

#include "windows/grids/rows/grid_print_layout.h"

class t_printout_grid_window : public wxPrintout {
public:
    // `grid` is not owned and must outlive the printout; the last content row is counted here,
    // once.
    t_printout_grid_window(wxGrid& grid, const wxString& title);

    bool OnBeginDocument(int start_page, int end_page) override;
    // 1, page count, 1, page count; 1, 1, 1, 1 when no row has content (no page is printed).
    void GetPageInfo(int* min_page, int* max_page, int* first_page, int* last_page) override;
    // 1 <= page <= the count of the last GetPageInfo.
    bool HasPage(int page) override;
    // False, drawing nothing, without pages or without a device context.
    bool OnPrintPage(int page) override;

    // -1 when no row has content.
    int last_row() const { return last_row_; }
    int page_count() const { return page_count_; }
    // The pages on the printout's device context, as GetPageInfo counts and OnPrintPage prints
    // them; empty without a device context or content.
    std::vector<t_print_page> pages();

private:
    // Puts the grid's label font into the context and works out scale, margin and header.
    t_print_geometry geometry(wxDC& dc);

    wxGrid& grid_;
    int last_row_ = -1;
    int page_count_ = 0;
};
