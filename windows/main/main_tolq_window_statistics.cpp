// The results toolbar's Statistics command.
#include "settings/app_state.h"
#include "windows/main/main_tolq_window.h"
#include "windows/statistics/statistics_tolq_window.h"

void t_main_tolq_window::on_statistics_button(wxCommandEvent&)
{
    if (!g_statistics_window)
        g_statistics_window = new t_statistics_tolq_window(this, "Statistics", wxPoint(50, 50), wxSize(450, 340));
    g_statistics_window->Centre(wxBOTH);
    // Only OK keeps the widths the user gave the columns; Cancel and the close box leave the
    // layout as the showing left it.
    if (g_statistics_window->ShowModal() == wxID_OK && g_app_state && g_app_state->layout)
        g_statistics_window->store_statistics_column_widths(*g_app_state->layout);
}
