#include "windows/dialogs/progress_dialog_window.h"

#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/state/progress_gauge.h"

t_progress_dialog_window* g_progress_dialog_window = nullptr;

t_progress_dialog_window::t_progress_dialog_window(wxTopLevelWindow* owner, const wxString& title,
                                                   const wxPoint& position, const wxSize& size)
    : wxDialog(owner, wxID_ANY, title, position, size, wxCAPTION)
{
    if (owner)
        SetIcons(owner->GetIcons());  // the application icon
    gauge = new wxGauge(this, wxID_ANY, k_progress_gauge_range, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    stop_button = new wxButton(this, wxID_ANY, wxString::FromUTF8(txt_stop), wxDefaultPosition,
                               wxDefaultSize, wxBORDER_NONE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(gauge, 1, wxEXPAND, 0);
    sizer->Add(stop_button, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);  // the dialog keeps its given size
    Bind(wxEVT_SHOW, &t_progress_dialog_window::on_show, this);
    Bind(wxEVT_SIZE, &t_progress_dialog_window::on_size, this);
    Bind(wxEVT_CLOSE_WINDOW, &t_progress_dialog_window::on_close, this);
    Bind(wxEVT_TIMER, &t_progress_dialog_window::on_timer, this, k_progress_timer_id);
    stop_button->Bind(wxEVT_BUTTON, &t_progress_dialog_window::on_stop_button, this);
}

t_progress_dialog_window::~t_progress_dialog_window()
{
    destroy_timer();
    if (g_progress_dialog_window == this)
        g_progress_dialog_window = nullptr;
}

void t_progress_dialog_window::destroy_timer()
{
    if (timer) {
        timer->Stop();
        delete timer;
        timer = nullptr;
    }
}

void t_progress_dialog_window::on_show(wxShowEvent& event)
{
    if (!event.IsShown()) {
        event.Skip();
        return;
    }
    // The texts are read at every showing, so a change of language shows at the next run.
    SetTitle(wxString::FromUTF8(txt_optimizing_please_wait));
    stop_button->SetLabel(wxString::FromUTF8(txt_stop));
    tick = 0;
    destroy_timer();
    timer = new wxTimer(this, k_progress_timer_id);
    progress_arrived = false;
    gauge->SetValue(0);
    timer->Start(100, wxTIMER_CONTINUOUS);
    // Centred again once it is up, and for the size it comes to, it stays over the main window.
    centring_.shown(*this);
}

void t_progress_dialog_window::on_size(wxSizeEvent& event)
{
    centring_.resized(*this);
    event.Skip();
}

void t_progress_dialog_window::on_timer(wxTimerEvent&)
{
    int value = 0;
    if (progress_gauge_tick(tick, progress_arrived, value))
        gauge->SetValue(value);
}

void t_progress_dialog_window::on_stop_button(wxCommandEvent&)
{
    // The worker is not waited for: Start asks the run to stop once the modal loop has ended,
    // and the controls stay locked until the run's end-of-run event.
    if (timer)
        timer->Stop();
    if (IsModal())
        EndModal(wxID_CANCEL);
}

void t_progress_dialog_window::on_close(wxCloseEvent& event)
{
    destroy_timer();
    event.Skip();  // the toolkit's close ends the modal loop with wxID_CANCEL, or hides the dialog
}
