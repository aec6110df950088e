/*
 * Prints the result sheets of the optimisation manager, one to a page. sheet_page turns a page
 * number and the lengths of the two result lists into a kind and an index, and the lengths are
 * read anew in each callback. OnPrintPage then builds the shapes of that sheet, chooses a
 * placement, adds the labels sized for it and draws the whole.
 */
#include "windows/statistics/printout_sheets_window.h"

#include "drawing/nested_labels.h"
#include "drawing/rectangular_labels.h"
#include "drawing/sheet_drawing.h"
#include "drawing/wx/print_page.h"
#include "drawing/wx/renderer.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"

namespace {

// A missing manager counts as an empty list, so no page leads to a sheet and OnPrintPage returns
// before it uses the manager.
std::size_t nested_count()
{
    return g_optimization_manager ? g_optimization_manager->true_shape_results.size() : 0;
}

std::size_t rectangular_count()
{
    return g_optimization_manager ? g_optimization_manager->rectangular_results.size() : 0;
}

}  // namespace

t_printout_sheets_window::t_printout_sheets_window(const wxString& title, t_print_direction direction_)
    : wxPrintout(title), direction(direction_)
{
}

bool t_printout_sheets_window::OnBeginDocument(int start_page, int end_page)
{
    return wxPrintout::OnBeginDocument(start_page, end_page);
}

void t_printout_sheets_window::GetPageInfo(int* min_page, int* max_page, int* first_page, int* last_page)
{
    const int count = static_cast<int>(sheet_page_count(nested_count(), rectangular_count()));
    *min_page = 1;
    *max_page = count;
    *first_page = 1;
    *last_page = count;
}

bool t_printout_sheets_window::HasPage(int page)
{
    return sheet_page(page, nested_count(), rectangular_count()).kind != t_sheet_page_kind::none;
}

bool t_printout_sheets_window::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (dc == nullptr)
        return false;
    // With 2 nested and 3 rectangular sheets, page 2 is the second nested sheet and page 3 the
    // first rectangular one.
    const t_sheet_page sheet = sheet_page(page, nested_count(), rectangular_count());
    if (sheet.kind == t_sheet_page_kind::none)
        return false;
    // Kept before the placement is known, so last_page() names the sheet even when it turns out
    // not to be printable.
    last_page_ = sheet;

    const t_interface_settings& settings = current_interface_settings();
    const t_print_page_metrics metrics = print_page_metrics(*this);
    t_dc_text_measurer measurer(*dc);
    // The two placements differ only in the labels, which are sized for the zoom and the text
    // scale they are drawn at: the shapes are built once, the labels for the chosen placement.
    t_drawing drawing;
    // Exactly one of the two pointers is set below, and it later decides which labels are added.
    // Both point into the manager's lists, which must not change before the page is done.
    const t_nested_sheet* nested = nullptr;
    const t_rectangular_sheet_result* rectangular = nullptr;
    if (sheet.kind == t_sheet_page_kind::nested) {
        nested = &g_optimization_manager->true_shape_results[sheet.index];
        drawing_from_nested_sheet(*nested, drawing, settings);
    } else {
        rectangular = &g_optimization_manager->rectangular_results[sheet.index];
        drawing_from_rectangular_sheet(*rectangular, drawing, settings);
    }
    const t_print_fit upright = upright_print_fit(drawing, metrics, measurer, settings.font_print);
    const t_print_fit turned = turned_print_fit(drawing, metrics, measurer, settings.font_print);
    last_fit_ = chosen_print_fit(direction, upright, turned);
    // The page stays empty but counts as printed, so the sheets after it still come out; false
    // would cancel the job.
    if (!last_fit_.printable)
        return true;
    if (nested)
        add_nested_sheet_texts(measurer, *nested, drawing, last_fit_.zoom, settings.font_print, settings,
                               last_fit_.text_scale);
    else
        add_rectangular_sheet_texts(measurer, *rectangular, drawing, last_fit_.zoom, settings, settings.font_print,
                                    last_fit_.text_scale);
    // The sheet prints as the screen and the pictures show it, with the same axes.
    draw_print_fit(*dc, drawing, last_fit_, metrics, settings.mirror);
    return true;
}
