// Print and Preview of the shape editor. They wait for the drawing's printout and do nothing
// yet.
#include "windows/manual_drawings/manual_draw_shapes_window.h"

void t_manual_draw_shapes_window::OnPrintImage_button_Clicked(wxCommandEvent&) {}

void t_manual_draw_shapes_window::on_print_preview_image_button_clicked(wxCommandEvent&) {}
