#pragma once
// The L dialog of the shape editor: the J dialog's fields, checks and set_values under its own
// class and title ("Manual L"); the caller builds an L outline from the values.
#include "windows/manual_drawings/manual_J_window.h"

class t_manual_L_window : public t_manual_J_window {
public:
    t_manual_L_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_manual_L_window() override;
};

// Created on first use by the shape editor; null before.
extern t_manual_L_window* g_manual_L_window;
// The same pointer under its lower-case spelling.
inline t_manual_L_window*& g_manual_l_window = g_manual_L_window;
