#pragma once
// The update dialog shown when the maker's version file names a newer version: the current
// and the new version, and Download, which opens the download page. It has no OK button; the
// close box ends it.
#include <string>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "windows/dialogs/state/update_check.h"
#include "windows/dialogs/state/version_request.h"

class t_updates_window : public wxDialog {
public:
    // The icon is taken from the parent.
    t_updates_window(wxWindow* parent, const wxString& title);
    ~t_updates_window() override;

    wxStaticText* current_version_label = nullptr;
    wxStaticText* new_version_label = nullptr;
    wxButton* download_button = nullptr;
    wxString download_page;

private:
    void on_download_button(wxCommandEvent& event);
    // The button's text in the current language, at every showing.
    void on_show(wxShowEvent& event);
};

// Created on first use with the main window as parent, kept until the main window goes.
extern t_updates_window* g_updates_window;

// One request for the version file (version_request.h) on a thread of its own while the
// window keeps drawing itself: the calling (GUI) thread shows the busy cursor, keeps every
// window disabled so no command starts under the request, and handles only the toolkit's
// drawing and sizing events until the answer is in, for at most k_update_timeout_seconds and a
// second's grace for the host name look-up, which the deadline cannot cut short.
t_version_file_answer fetch_version_file(const t_http_address& address);
