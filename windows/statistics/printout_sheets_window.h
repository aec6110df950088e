#pragma once
// The printout of the last optimisation's result sheets, one sheet per page: first every
// true-shape sheet, then every rectangular one, each with its caption and labels in the print
// font (`font_print`); bars are not printed. Each sheet is fitted to its page upright, turned
// or whichever is larger (drawing/print_layout.h), with the y axis pointing down.
//
// It owns nothing: each page is built from the optimisation manager's result lists when the
// toolkit asks for it, so the lists must not change while a print or a preview lives (the
// modal print dialog and the application-modal preview frame see to that). Build it for one
// Print or Preview command, hand it to a wxPrinter or wxPrintPreview, destroy it afterwards.
#include <wx/print.h>

#include "drawing/print_layout.h"

class t_printout_sheets_window : public wxPrintout {
public:
    t_printout_sheets_window(const wxString& title, t_print_direction direction);

    bool OnBeginDocument(int start_page, int end_page) override;
    // 1, sheets, 1, sheets (so 1, 0, 1, 0 without a sheet: no page at all).
    void GetPageInfo(int* min_page, int* max_page, int* first_page, int* last_page) override;
    // 1 <= page <= the number of result sheets now.
    bool HasPage(int page) override;
    // False, drawing nothing, without a device context or for a page without a sheet.
    bool OnPrintPage(int page) override;

    // What the last printed page showed and how it was placed (kind none before any page).
    const t_sheet_page& last_page() const { return last_page_; }
    const t_print_fit& last_fit() const { return last_fit_; }

    t_print_direction direction;

private:
    t_sheet_page last_page_;
    t_print_fit last_fit_;
};
