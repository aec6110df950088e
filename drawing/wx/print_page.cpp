#include "drawing/wx/print_page.h"

#include "drawing/wx/renderer.h"

t_print_page_metrics print_page_metrics(wxPrintout& printout)
{
    t_print_page_metrics page;
    wxDC* dc = printout.GetDC();
    if (dc == nullptr)
        return page;
    dc->GetSize(&page.width, &page.height);
    int printer_x = 0;
    int printer_y = 0;
    printout.GetPPIPrinter(&printer_x, &printer_y);
    printout.GetPPIScreen(&page.screen_ppi_x, &page.screen_ppi_y);
    // On paper the context is the page; a preview's context is a picture of the page, and the
    // printer's pixels shrink with it.
    int page_width = 0;
    int page_height = 0;
    printout.GetPageSizePixels(&page_width, &page_height);
    page.device_ppi_y = page_height > 0 ? static_cast<double>(printer_y) * page.height / page_height
                                        : static_cast<double>(printer_y);
    return page;
}

void draw_print_fit(wxDC& dc, const t_drawing& drawing, const t_print_fit& fit, const t_print_page_metrics& page,
                    bool y_up)
{
    if (!fit.printable)
        return;
    // The turned renderer lays the layout's y across the page and its x down it: that
    // exchange of the axes is itself a mirror image, which its flip of x undoes. The screen
    // with y up is the mirror image of the one with y down, so the flip is needed exactly when
    // y points down.
    // Either way the layout keeps its place at the top of the page; only the renderers that
    // count from the page's bottom edge take the offset from there.
    if (fit.turned)
        draw_drawing_for_print(dc, drawing, page.width, page.height, fit.zoom, fit.text_scale, fit.offset_x,
                               y_up ? fit.offset_y : fit.offset_y_from_bottom, !y_up);
    else
        draw_drawing(dc, drawing, 0, 0, page.width, page.height, fit.zoom, fit.text_scale, fit.offset_x,
                     y_up ? fit.offset_y_from_bottom : fit.offset_y, y_up, false);
}
