#pragma once
// The modal dialog shown while a run works: a gauge that moves while progress events arrive
// and a Stop button. It has no close box; it ends through Stop (ShowModal returns wxID_CANCEL)
// or through Close when the run's end-of-run event arrives. Created on the first Start with
// the main window as its owner and kept; the toolkit destroys it with its owner.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include "windows/dialogs/centred_once_up.h"

// The gauge timer's window id.
inline constexpr int k_progress_timer_id = 1300;

class t_progress_dialog_window : public wxDialog {
public:
    // `owner` is the dialog's parent and lends it its icons; null leaves it without either.
    t_progress_dialog_window(wxTopLevelWindow* owner, const wxString& title, const wxPoint& position,
                             const wxSize& size);
    ~t_progress_dialog_window() override;

    wxTimer* timer = nullptr;       // owned; made anew at each showing, destroyed on close
    int tick = 0;                   // the next gauge value, 0 to 100
    bool progress_arrived = false;  // set by each progress event, cleared by the timer
    wxGauge* gauge = nullptr;
    wxButton* stop_button = nullptr;

    void on_show(wxShowEvent& event);
    void on_size(wxSizeEvent& event);
    void on_stop_button(wxCommandEvent& event);
    void on_close(wxCloseEvent& event);
    void on_timer(wxTimerEvent& event);

private:
    void destroy_timer();

    t_centred_once_up centring_;
};

// The one progress dialog, null until the first Start and again once it is destroyed.
extern t_progress_dialog_window* g_progress_dialog_window;
