// Empty handlers of the main window, bound now so that each feature only fills its body.
#include "windows/main/main_tolq_window.h"

void t_main_tolq_window::on_settings_button(wxCommandEvent&) {}

void t_main_tolq_window::on_interface_button(wxCommandEvent&) {}

void t_main_tolq_window::on_about_button(wxCommandEvent&) {}

void t_main_tolq_window::on_updates_button(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_shape_button(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_clear_button(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_open_button(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_save_button(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_save_as_button(wxCommandEvent&) {}

void t_main_tolq_window::on_print_parts_button_clicked(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_shape_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_sizes_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_mirror_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_customer_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_color_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_parts_use_it_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_shape_button(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_clear_button(wxCommandEvent&) {}

void t_main_tolq_window::on_print_stock_button_clicked(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_import_button(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_shape_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_sizes_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_priority_column_check(wxCommandEvent&) {}

void t_main_tolq_window::on_stock_use_it_column_check(wxCommandEvent&) {}

void t_main_tolq_window::OnPrintImage_button_clicked(wxCommandEvent&) {}

void t_main_tolq_window::on_print_preview_image_button_clicked(wxCommandEvent&) {}

void t_main_tolq_window::on_statistics_button(wxCommandEvent&) {}

void t_main_tolq_window::on_delete_piece(wxCommandEvent&) {}

void t_main_tolq_window::on_insert_piece(wxCommandEvent&) {}

void t_main_tolq_window::on_delete_cut(wxCommandEvent&) {}

void t_main_tolq_window::on_change_cut_direction(wxCommandEvent&) {}
