/*
 * Prints one drawing on one page through the wxPrintout callbacks. OnPrintPage measures the
 * upright and the turned placement, has chosen_print_fit pick one by the direction, and draws it.
 * The placement stays in last_fit_ for a caller to ask about afterwards.
 */
#include "windows/statistics/printout_cad_window.h"

#include "drawing/wx/print_page.h"
#include "drawing/wx/renderer.h"
#include "settings/app_state.h"

t_printout_cad_window::t_printout_cad_window(const wxString& title, t_print_direction direction_,
                                             t_drawing* drawing_)
    : wxPrintout(title), direction(direction_), drawing(drawing_)
{
}

bool t_printout_cad_window::OnBeginDocument(int start_page, int end_page)
{
    return wxPrintout::OnBeginDocument(start_page, end_page);
}

void t_printout_cad_window::GetPageInfo(int* min_page, int* max_page, int* first_page, int* last_page)
{
    *min_page = 1;
    *max_page = 1;
    *first_page = 1;
    *last_page = 1;
}

bool t_printout_cad_window::HasPage(int page)
{
    return page == 1;
}

bool t_printout_cad_window::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (dc == nullptr || page != 1)
        return false;
    // Reset before the null check, so that an empty page does not report the placement of an
    // earlier one. The true returned for it lets the job go on, where false would cancel it.
    last_fit_ = t_print_fit{};
    if (drawing == nullptr)
        return true;
    const t_interface_settings& settings = current_interface_settings();
    const t_print_page_metrics metrics = print_page_metrics(*this);
    t_dc_text_measurer measurer(*dc);
    const t_print_fit upright = upright_print_fit(*drawing, metrics, measurer, settings.font_print);
    const t_print_fit turned = turned_print_fit(*drawing, metrics, measurer, settings.font_print);
    last_fit_ = chosen_print_fit(direction, upright, turned);
    draw_print_fit(*dc, *drawing, last_fit_, metrics, settings.mirror);
    return true;
}
