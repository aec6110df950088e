// Empty handlers of the main window, bound now so that each feature only fills its body.
#include "windows/main/main_tolq_window.h"

void t_main_tolq_window::on_parts_shape_button(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_shape_button(wxCommandEvent&) {}

void t_main_tolq_window::on_accept_button(wxCommandEvent&) {}

void t_main_tolq_window::on_save_image_button(wxCommandEvent&) {}

void t_main_tolq_window::on_export_button(wxCommandEvent&) {}

void t_main_tolq_window::OnPrintImage_button_clicked(wxCommandEvent&) {}

void t_main_tolq_window::on_print_preview_image_button_clicked(wxCommandEvent&) {}

void t_main_tolq_window::on_statistics_button(wxCommandEvent&) {}

void t_main_tolq_window::on_axes_button(wxCommandEvent&) {}

void t_main_tolq_window::on_sizes_view_check(wxCommandEvent&) {}

void t_main_tolq_window::on_waste_view_check(wxCommandEvent&) {}

void t_main_tolq_window::on_label_view_check(wxCommandEvent&) {}

void t_main_tolq_window::on_customer_view_check(wxCommandEvent&) {}

void t_main_tolq_window::on_color_view_check(wxCommandEvent&) {}

void t_main_tolq_window::on_move_piece_check(wxCommandEvent&) {}

void t_main_tolq_window::on_centering_button(wxCommandEvent&) {}

void t_main_tolq_window::on_piece_properties(wxCommandEvent&) {}

