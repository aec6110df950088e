/*
 * Reuses the J dialog whole, swapping in the L's field check once the base is built, and keeps its
 * own global pointer.
 */
#include "windows/manual_drawings/manual_L_window.h"

t_manual_L_window* g_manual_L_window = nullptr;

t_manual_L_window::t_manual_L_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                     const wxSize& size)
    : t_manual_J_window(parent, title, position, size)
{
    check_ = check_l_j_fields;
}

t_manual_L_window::~t_manual_L_window()
{
    if (g_manual_L_window == this)
        g_manual_L_window = nullptr;
}
