// Empty handlers of the main window, bound now so that each feature only fills its body.
#include "windows/main/main_tolq_window.h"

void t_main_tolq_window::on_statistics_button(wxCommandEvent&) {}
