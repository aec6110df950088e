// The run as the main window sees it: the Start command, the progress dialog and the two
// events of the worker thread.
#include <wx/thread.h>

#include "windows/main/main_tolq_window.h"

wxDEFINE_EVENT(g_nesting_progress_wx_event, wxThreadEvent);
wxDEFINE_EVENT(g_nesting_done_wx_event, wxThreadEvent);

void t_main_tolq_window::queue_nesting_event(t_nesting_event_type type)
{
    wxQueueEvent(this, new wxThreadEvent(type == t_nesting_event_type::progress ? g_nesting_progress_wx_event
                                                                               : g_nesting_done_wx_event));
}

void t_main_tolq_window::start() {}

void t_main_tolq_window::on_nesting_progress(wxThreadEvent&)
{
    progress_event_taken();
}

void t_main_tolq_window::on_nesting_done(wxThreadEvent&) {}
