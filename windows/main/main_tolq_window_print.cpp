// Print and Preview of the result sheets: the direction dialog, then every result sheet on a
// page of its own through the system's printer or in the preview frame.
#include <wx/log.h>

#include "drawing/sheet_view.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/print_direction_selector_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/statistics/printout_sheets_window.h"

namespace {

// Both commands act only while a sheet is shown, and only after the direction dialog's OK.
bool sheet_direction(wxWindow* parent, t_print_direction& direction)
{
    if (!g_sheet_view.shown_nested_sheet && !g_sheet_view.shown_rectangular_sheet)
        return false;
    return ask_print_direction(parent, wxString::FromUTF8(txt_print), direction);
}

}  // namespace

void t_main_tolq_window::OnPrintImage_button_clicked(wxCommandEvent&)
{
    t_print_direction direction = t_print_direction::automatic;
    if (!sheet_direction(this, direction))
        return;
    t_printout_sheets_window printout("Print", direction);
    if (!sheet_printer(this, printout))
        wxLogError("There was a problem printing. Perhaps your current printer is not set correctly?");
}

void t_main_tolq_window::on_print_preview_image_button_clicked(wxCommandEvent&)
{
    t_print_direction direction = t_print_direction::automatic;
    if (!sheet_direction(this, direction))
        return;
    show_print_preview(this, new t_printout_sheets_window("My printout", direction),
                       new t_printout_sheets_window("My printout", direction));
}
