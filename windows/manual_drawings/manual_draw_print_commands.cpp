// Print and Preview of the shape editor: the drawing on one page, turned as the direction
// dialog says, through the system's printer or in the preview frame.
#include <wx/log.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/print_direction_selector_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/statistics/printout_cad_window.h"

namespace {

// Both commands act only on a drawing with a contour, and only after the direction dialog's OK.
bool drawing_direction(wxWindow* parent, const t_contour_set& contours, t_print_direction& direction)
{
    if (contours.count() == 0)
        return false;
    return ask_print_direction(parent, wxString::FromUTF8(txt_print), direction);
}

}  // namespace

void t_manual_draw_shapes_window::OnPrintImage_button_Clicked(wxCommandEvent&)
{
    t_print_direction direction = t_print_direction::automatic;
    if (!drawing_direction(this, contours, direction))
        return;
    t_printout_cad_window printout("Print", direction, &drawing);
    if (!printer(this, printout))
        wxLogError("There was a problem printing. Perhaps your current printer is not set correctly?");
}

void t_manual_draw_shapes_window::on_print_preview_image_button_clicked(wxCommandEvent&)
{
    t_print_direction direction = t_print_direction::automatic;
    if (!drawing_direction(this, contours, direction))
        return;
    show_print_preview(this, new t_printout_cad_window("My printout", direction, &drawing),
                       new t_printout_cad_window("My printout", direction, &drawing));
}
